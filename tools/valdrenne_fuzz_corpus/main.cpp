// valdrenne_fuzz_corpus DIR [--seed N]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../valdrenne_datagen/file_bytes.h"
#include "corpus.h"

namespace fs = std::filesystem;

// Runs the registered seed families in name order and reports how many were written. The list is a
// local static, so it is built on the first call, even when that comes from another source file's
// initialiser before main. main fills the context first, then calls each family, and the families
// store their seeds through fuzz_corpus_write.
std::vector<FuzzCorpusFamily>& fuzz_corpus_families()
{
    static std::vector<FuzzCorpusFamily> families;
    return families;
}

bool fuzz_corpus_write(const FuzzCorpusContext& ctx, const std::string& target, const std::string& name,
                       std::string_view bytes)
{
    const fs::path path = fs::path(ctx.out_dir) / target / name;
    if (write_file_bytes(path, bytes)) return true;
    std::fprintf(stderr, "valdrenne_fuzz_corpus: cannot write %s\n", path.c_str());
    return false;
}

int main(int argc, char** argv)
{
    FuzzCorpusContext ctx;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // A --seed without a value falls through to the usage text, since the next branch refuses
        // a leading dash. Base 0 lets strtoul take 0x1F as 31 and 010 as 8.
        if (arg == "--seed" && i + 1 < argc) {
            ctx.seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 0));
        } else if (!arg.empty() && arg[0] != '-' && ctx.out_dir.empty()) {
            ctx.out_dir = arg;
        } else {
            std::fprintf(stderr, "usage: valdrenne_fuzz_corpus DIR [--seed N]\n");
            return 2;
        }
    }
    if (ctx.out_dir.empty()) {
        std::fprintf(stderr, "usage: valdrenne_fuzz_corpus DIR [--seed N]\n");
        return 2;
    }
    auto& families = fuzz_corpus_families();
    // Sorting makes the run order independent of the order of registration.
    std::sort(families.begin(), families.end(),
              [](const FuzzCorpusFamily& a, const FuzzCorpusFamily& b) { return a.name < b.name; });
    int failed = 0;
    for (const auto& family : families) {
        // A failed family is counted and the others still run; the exit status becomes 1 only
        // afterwards.
        if (!family.run(ctx)) {
            std::fprintf(stderr, "valdrenne_fuzz_corpus: family %s failed\n", family.name.c_str());
            ++failed;
        }
    }
    if (failed != 0) return 1;
    std::printf("valdrenne_fuzz_corpus: wrote %zu families into %s\n", families.size(), ctx.out_dir.c_str());
    return 0;
}
