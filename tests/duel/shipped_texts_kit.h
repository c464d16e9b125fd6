// A duel fixture that reads the texts the generator ships (its "text" family), so that a test reads the prompts and
// refusals a person reads, not a fixture's.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>

#include "data/global_state.h"
#include "data/valdrenne_global_strings.h"
#include "duel/duel_texts.h"
#include "support/test_support.h"

template <class Base>
class WithShippedTexts : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        ASSERT_TRUE(vtest::generate_data(dir_.path(), "text"));
        std::snprintf(global_base_directory, sizeof(global_base_directory), "%s", dir_.path().c_str());
        load_global_ui_strings("UIStrings.txt");
        duel_texts_forget();
    }
    void TearDown() override
    {
        global_base_directory[0] = '\0';
        duel_texts_forget();
        Base::TearDown();
    }
    vtest::TempDir dir_;
};
