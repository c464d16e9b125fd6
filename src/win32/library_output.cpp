#include "win32/library_output.h"

#include <SDL3/SDL_log.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

LibraryOutputAside::LibraryOutputAside(const char* what) : what_(what)
{
    // An unnamed file rather than a pipe: a library that writes more than a pipe holds must not block on it.
    char name[] = "/tmp/valdrenne-library-output-XXXXXX";
    const char* folder = std::getenv("TMPDIR");
    std::string pattern = folder != nullptr && folder[0] != '\0' ? std::string(folder) + "/valdrenne-library-output-XXXXXX" : name;
    aside_ = ::mkstemp(pattern.data());
    if (aside_ < 0) return;
    ::unlink(pattern.c_str());
    std::fflush(stderr);
    kept_ = ::dup(STDERR_FILENO);
    if (kept_ < 0 || ::dup2(aside_, STDERR_FILENO) < 0) {
        if (kept_ >= 0) ::close(kept_);
        kept_ = -1;
        ::close(aside_);
        aside_ = -1;
    }
}

LibraryOutputAside::~LibraryOutputAside()
{
    if (kept_ < 0) return;
    std::fflush(stderr);
    ::dup2(kept_, STDERR_FILENO);
    ::close(kept_);
    std::string said;
    if (::lseek(aside_, 0, SEEK_SET) == 0) {
        char chunk[4096];
        ssize_t n;
        // What a library says in a start is a few lines; a flood is cut rather than held whole.
        while ((n = ::read(aside_, chunk, sizeof chunk)) > 0 && said.size() < (1u << 16)) said.append(chunk, static_cast<size_t>(n));
    }
    ::close(aside_);
    size_t at = 0;
    while (at < said.size()) {
        size_t end = said.find('\n', at);
        if (end == std::string::npos) end = said.size();
        if (end > at) SDL_Log("%s: %.*s", what_, static_cast<int>(end - at), said.data() + at);
        at = end + 1;
    }
}
