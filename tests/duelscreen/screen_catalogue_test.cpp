// The duel's board and its dialogs in the catalogue (support/screen_catalogue.h): the duel's main window and its
// child windows over a generated data folder, a creature of the computer in play and two cards in its ante, the
// player named as long as a name may be, and each dialog opened as the duel opens it over the board; every frame
// drawn by the ImGui bridge as the duel's pump draws it, and read by the record of drawn text (the Record tests)
// and by OCR (the Ocr tests).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "duel_dialog_kit.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_main_window.h"
#include "support/screen_catalogue.h"

namespace {

using catalogue::Visit;
using dialogkit::Script;

// The fixture of the test running, for the rows' reaching functions.
class DuelScreens;
DuelScreens* g_current = nullptr;

class DuelScreens : public dialogkit::DuelDialogFixture {
protected:
    void SetUp() override
    {
        DuelDialogFixture::SetUp();
        std::snprintf(g_saved_player_name, sizeof g_saved_player_name, "%s", catalogue::kLongestName);
        g_current = this;
    }
    void TearDown() override
    {
        g_current = nullptr;
        DuelDialogFixture::TearDown();
    }

public:
    using DuelDialogFixture::duel_dialogs;
    using DuelDialogFixture::put_creature;
};

void look(Visit& v)
{
    const dialogkit::Shot shot = dialogkit::take_shot(nullptr);
    v.look = catalogue::look_at_frame(shot.rgba.data(), shot.width, shot.height, shot.width * 4);
}

// The board as the duel's start leaves it (laid out, both sides' backdrops, both hands shown), a creature of the
// computer in play, a few frames on.
void board(Visit& v)
{
    HWND main = g_duel_windows.main;
    for (HWND side : g_duel_windows.territory) reset_battlefield_layout_positions(side);
    apply_duel_backdrop_art(1, 4, 1);
    apply_duel_backdrop_art(0, 3, 2);
    ValdrenneShowWindow(main, SW_SHOW);
    for (HWND hand : g_duel_windows.hand) ValdrenneShowWindow(hand, SW_SHOW);
    g_current->put_creature();
    notify_duel_action(nullptr, 255);
    for (int k = 0; k < 3; ++k) dialogkit::frame();
    look(v);
}

// A dialog over the board, looked at once it is open, then closed as its Cancel or Escape closes it.
void dialog(Visit& v, const char* name)
{
    for (const auto& c : g_current->duel_dialogs()) {
        if (std::string(c.name) != name) continue;
        bool opened = false;
        Script::start({dialogkit::idle, dialogkit::idle, dialogkit::idle,
                       [&] {
                           HWND d = valdrenne_win32_active_dialog();
                           if (d == nullptr) return;
                           opened = true;
                           look(v);
                       }},
                      2);
        c.open();
        Script::stop();
        EXPECT_TRUE(opened) << name << " opened";
    }
}

std::vector<catalogue::Screen> screens()
{
    std::vector<catalogue::Screen> table = {{"board", board}};
    for (const char* name : {"colour_choice", "word_change", "land_word_change", "number_entry", "mana_burn",
                             "duel_options", "damage_split", "coin_toss", "play_or_draw", "card_list", "opening_hand"})
        table.push_back({name, [name](Visit& v) { dialog(v, name); }});
    table.push_back({"ante_view", [](Visit& v) { dialog(v, "ante_view"); },
                     {{"The paths it takes", "", "the ante's cards lie in a fan, each over the right of the one before"}}});
    return table;
}

VALDRENNE_SCREEN_CATALOGUE(DuelCatalogue, DuelScreens, "duel", screens());

}  // namespace
