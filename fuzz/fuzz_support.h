// Shared by the fuzz targets whose readers take a file name rather than bytes: each input is written to a file
// in a private temporary folder and read back through the program's own file layer.
#pragma once

#include <SDL3/SDL_log.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// Makes the folder (aborting when it cannot) and silences SDL's log: readers log every missing or bad name,
// and thousands of runs a second would drown the fuzzer's own output. Answers the folder with a trailing slash.
inline std::string fuzz_make_private_folder(const char* name)
{
    std::string pattern = std::string("/tmp/valdrenne-fuzz-") + name + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    SDL_SetLogOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
    return pattern + "/";
}

inline void fuzz_write_input(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    if (size != 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}
