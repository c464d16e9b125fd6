// The shipped data a deck builder's dialog draws with, made ready as a visit makes it ready and put away again: the
// card database, the card art's palette, the statistics dialog's stone picture and the dialogs' resources.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "art/cardartlib_main.h"
#include "art/palette.h"
#include "art/pic.h"
#include "data/card_db.h"
#include "deck/deckdll.h"
#include "deck/dialog_resources.h"
#include "win32/gdi_compat.h"

namespace deckdialogs {

// Call through ASSERT_NO_FATAL_FAILURE: a failed step stops the caller's set-up.
inline void start_dialog_data(const std::string& root)
{
    std::snprintf(deckdll_base_directory, sizeof deckdll_base_directory, "%s", root.c_str());
    global_available_slots = read_db_guts((root + "/CARDS.DAT").c_str());
    ASSERT_GT(global_available_slots, 900);
    // The dialogs' pictures in the card art's palette, as a visit draws them.
    ASSERT_EQ(CardArtLib_InitializeFromRoot(root.c_str()), 1);
    ASSERT_EQ(SetupDuelPalette(), 1);
    deckdll_pictures[27] = load_pic((root + "/DBART/statbak1.pic").c_str());
    ASSERT_NE(deckdll_pictures[27], nullptr);
    deck_register_dialog_resources();
}

inline void stop_dialog_data()
{
    if (deckdll_pictures[27] != nullptr) ValdrenneDeleteObject(deckdll_pictures[27]);
    deckdll_pictures[27] = nullptr;
    DestroyCardArtPalette();
    CardArtLib_Shutdown();
}

}  // namespace deckdialogs
