// The fuzz corpus tool: writes seed inputs for the libFuzzer targets of fuzz/. Each family of seeds lives in
// its own source file here and registers itself with FUZZ_CORPUS_FAMILY; main runs them all.
//
//   valdrenne_fuzz_corpus DIR [--seed N]   writes DIR/<target>/<seed files>
//
// <target> is the fuzz target's name without the "fuzz_" prefix (the file name of fuzz/<target>.cpp), which is
// where scripts/fuzz.sh looks for each target's corpus.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct FuzzCorpusContext {
    std::string out_dir;
    uint32_t seed = 1;  // seeds are deterministic for a given value
};

// Writes out_dir/target/name; answers false (with a message on stderr) on failure.
bool fuzz_corpus_write(const FuzzCorpusContext& ctx, const std::string& target, const std::string& name,
                       std::string_view bytes);

using FuzzCorpusFn = std::function<bool(const FuzzCorpusContext&)>;

struct FuzzCorpusFamily {
    std::string name;
    FuzzCorpusFn run;
};

std::vector<FuzzCorpusFamily>& fuzz_corpus_families();

struct FuzzCorpusRegistrar {
    FuzzCorpusRegistrar(const char* name, FuzzCorpusFn run) { fuzz_corpus_families().push_back({name, std::move(run)}); }
};

#define FUZZ_CORPUS_CONCAT_(a, b) a##b
#define FUZZ_CORPUS_CONCAT(a, b) FUZZ_CORPUS_CONCAT_(a, b)
// FUZZ_CORPUS_FAMILY("pictures", my_function) registers a family from its own source file.
#define FUZZ_CORPUS_FAMILY(name, fn) \
    static FuzzCorpusRegistrar FUZZ_CORPUS_CONCAT(fuzz_corpus_registrar_, __LINE__)(name, fn)
