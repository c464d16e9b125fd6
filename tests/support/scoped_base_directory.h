// The program's data folder named for the length of a scope.
#pragma once

#include <string>

#include "data/global_state.h"
#include "win32/text_copy.h"

namespace vtest {

// Names the program's data folder (global_base_directory) until the end of scope, then the one named before: a test
// that reads from a folder of its own does not take the one an earlier test of its process left named.
class ScopedBaseDirectory {
public:
    explicit ScopedBaseDirectory(const std::string& path) : old_(global_base_directory)
    {
        valdrenne_copy_cut(global_base_directory, sizeof global_base_directory, path.c_str());
    }
    ~ScopedBaseDirectory() { valdrenne_copy_cut(global_base_directory, sizeof global_base_directory, old_.c_str()); }
    ScopedBaseDirectory(const ScopedBaseDirectory&) = delete;
    ScopedBaseDirectory& operator=(const ScopedBaseDirectory&) = delete;

private:
    std::string old_;
};

}  // namespace vtest
