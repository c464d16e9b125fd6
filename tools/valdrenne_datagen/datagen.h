// The data generator: writes every file the program reads into one data folder, from the hand-written
// content in content/ and from procedural drawing and synthesis, using the program's own encoders.
// Each family of files lives in its own source file here and registers itself with DATAGEN_FAMILY; main
// runs the families in their order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct DatagenContext {
    std::string out_dir;      // the data folder being written
    std::string content_dir;  // the project's content/ folder
    uint32_t seed = 1;        // every procedural choice derives from it, so a folder is reproducible
};

// Writes bytes to out_dir/relative, creating folders; answers false (with a message on stderr) on failure.
bool datagen_write(const DatagenContext& ctx, const std::string& relative, std::string_view bytes);
// Reads a file of content/; answers false when it is missing.
bool datagen_read_content(const DatagenContext& ctx, const std::string& relative, std::string* bytes);
// Full path of a file in the data folder.
std::string datagen_path(const DatagenContext& ctx, const std::string& relative);

using DatagenFamilyFn = std::function<bool(const DatagenContext&)>;

struct DatagenFamily {
    std::string name;
    int order;  // families run in increasing order (a family may read what an earlier one wrote)
    DatagenFamilyFn run;
};

std::vector<DatagenFamily>& datagen_families();

struct DatagenRegistrar {
    DatagenRegistrar(const char* name, int order, DatagenFamilyFn run)
    {
        datagen_families().push_back({name, order, std::move(run)});
    }
};

#define DATAGEN_CONCAT_(a, b) a##b
#define DATAGEN_CONCAT(a, b) DATAGEN_CONCAT_(a, b)
// DATAGEN_FAMILY("cards", 10, my_function) registers a family from its own source file.
#define DATAGEN_FAMILY(name, order, fn) \
    static DatagenRegistrar DATAGEN_CONCAT(datagen_registrar_, __LINE__)(name, order, fn)
