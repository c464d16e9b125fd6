// The suite's set-up: writes the shared data folder the tests copy their generated families from.
#include <cstdio>
#include <string>

#include "support/test_support.h"

int main()
{
    std::string log;
    if (!vtest::prepare_shared_data(&log)) {
        std::fprintf(stderr, "test_data_setup: %s\n", log.c_str());
        return 1;
    }
    std::printf("test_data_setup: %s/test-data/shared is current\n", vtest::build_dir().c_str());
    return 0;
}
