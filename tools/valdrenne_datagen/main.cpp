// valdrenne_datagen --out DIR [--seed N] [--only family,family...] [--list]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "datagen.h"
#include "file_bytes.h"
#include "win32/gdi_compat.h"

namespace fs = std::filesystem;

// Runs the registered generator families over one output folder: options are parsed, the shared
// family list is sorted by order, the requested names are checked, then the chosen families run
// one after another with the same context. Relative names resolve under out_dir for writing and
// under content_dir for reading. A family that fails is reported and counted while the rest still
// run; the exit status is 2 for bad arguments, 1 for failed families and 0 otherwise.
std::vector<DatagenFamily>& datagen_families()
{
    // Built on the first call, so a static initialiser in another source file gets a constructed
    // list whatever the initialisation order.
    static std::vector<DatagenFamily> families;
    return families;
}

std::string datagen_path(const DatagenContext& ctx, const std::string& relative)
{
    return ctx.out_dir + "/" + relative;
}

bool datagen_write(const DatagenContext& ctx, const std::string& relative, std::string_view bytes)
{
    const std::string path = datagen_path(ctx, relative);
    if (write_file_bytes(path, bytes)) return true;
    std::fprintf(stderr, "valdrenne_datagen: cannot write %s\n", path.c_str());
    return false;
}

bool datagen_read_content(const DatagenContext& ctx, const std::string& relative, std::string* bytes)
{
    // Prints nothing on failure, unlike datagen_write, and then leaves *bytes untouched.
    return read_file_bytes(ctx.content_dir + "/" + relative, bytes);
}

static int usage()
{
    std::fprintf(stderr, "usage: valdrenne_datagen --out DIR [--seed N] [--only family,...] [--content DIR] [--list]\n");
    return 2;
}

int main(int argc, char** argv)
{
    DatagenContext ctx;
    ctx.content_dir = std::string(VALDRENNE_SOURCE_DIR) + "/content";
    std::set<std::string> only;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--list") {
            list = true;
            continue;
        }
        // Every other option takes a value.
        if (i + 1 >= argc) return usage();
        // Steps past the value too, so the loop's own increment lands on the next option.
        const char* v = argv[++i];
        if (arg == "--out") {
            ctx.out_dir = v;
        } else if (arg == "--seed") {
            // Base 0 reads the prefix: 0x10 gives 16, 010 gives 8, and text without digits gives
            // 0.
            ctx.seed = static_cast<uint32_t>(std::strtoul(v, nullptr, 0));
        } else if (arg == "--content") {
            ctx.content_dir = v;
        } else if (arg == "--only") {
            std::stringstream names(v);
            std::string name;
            while (std::getline(names, name, ',')) only.insert(name);
        } else {
            return usage();
        }
    }
    auto& families = datagen_families();
    // Stable, so families of equal order keep their registration order; "fonts" (0) runs before
    // "host" (1).
    std::stable_sort(families.begin(), families.end(),
                     [](const DatagenFamily& a, const DatagenFamily& b) { return a.order < b.order; });
    // Answered before the out_dir check, so --list works without --out.
    if (list) {
        for (const auto& f : families) std::printf("%d %s\n", f.order, f.name.c_str());
        return 0;
    }
    if (ctx.out_dir.empty()) return usage();
    // Names are checked before the folder is created, so a mistyped one stops the run with nothing
    // written.
    for (const auto& name : only) {
        bool known = std::any_of(families.begin(), families.end(), [&](const DatagenFamily& f) { return f.name == name; });
        if (!known) {
            std::fprintf(stderr, "valdrenne_datagen: unknown family %s\n", name.c_str());
            return 2;
        }
    }
    std::error_code ec;
    fs::create_directories(ctx.out_dir, ec);
    // The fonts are the folder's own, as for the program: the family "host" writes them first, and every screen
    // DC a later family makes takes its default font from there.
    valdrenne_set_default_font_root(ctx.out_dir.c_str());
    int failed = 0;
    for (const auto& family : families) {
        // An empty set means no filter: every family runs.
        if (!only.empty() && only.count(family.name) == 0) continue;
        if (!family.run(ctx)) {
            std::fprintf(stderr, "valdrenne_datagen: family %s failed\n", family.name.c_str());
            ++failed;
        }
    }
    if (failed != 0) return 1;
    std::printf("valdrenne_datagen: wrote %s\n", ctx.out_dir.c_str());
    return 0;
}
