// The deck builder's dialogs built by their own builder and run modally: a scripted pump plays the player's part
// inside the open dialog (typing, ticking, selecting, pressing OK or Cancel).
#include "deck_fixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "deck/dialog_resources.h"
#include "deck/filtermenus.h"
#include "win32/windialog_compat.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_pump.h"
#include "win32/winuser_runtime.h"

using namespace decktest;

namespace {

// Tests that open a dialog and answer it from inside. The call that shows a dialog returns only
// once the dialog has ended, so the input has to be ready beforehand, as a script in g_player. The
// pump play_dialog finds the open dialog, hands it to that script once and remembers it in g_seen;
// the script changes controls and posts OK or Cancel. After the call the test checks the answer
// and the globals the dialog wrote. A test that opens a second dialog clears g_seen and sets a new
// script first.
std::function<void(HWND)> g_player;
HWND g_seen = nullptr;

// Acts once per dialog: the first time a pump finds it open.
int32_t play_dialog(int32_t)
{
    HWND dialog = valdrenne_win32_active_dialog();
    if (dialog == nullptr) return 0;
    if (dialog != g_seen) {
        // Marked before the script runs, so a pump called from within the script does not start it
        // a second time.
        g_seen = dialog;
        if (g_player) g_player(dialog);
    }
    return 1;
}

class DeckDialogs : public DeckTest {
protected:
    void SetUp() override
    {
        DeckTest::SetUp();
        valdrenne_win32_reset();
        deck_register_dialog_resources();
        valdrenne_win32_set_pump_proc(play_dialog);
        g_seen = nullptr;
        global_filters = deck_initial_filters();
        deckdll_global_main_hwnd = nullptr;
    }
    void TearDown() override
    {
        // A script may hold references to a test's locals, as the load dialog's does to its list,
        // and those are gone by now.
        g_player = nullptr;
        valdrenne_win32_set_pump_proc(nullptr);
        valdrenne_win32_reset();
    }
};

TEST_F(DeckDialogs, TheNumberDialogReadsAnEmptyEditAsNothing)
{
    g_player = [](HWND dialog) {
        SetDlgItemTextA(dialog, DECK_NUMBER_EDIT_ID, "");
        // Posted and not sent: the message waits in the queue until the script has returned, so
        // the dialog does not end underneath it.
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    EXPECT_EQ(show_dialog_askx("NUMBERTOMOVE", 4), 1);
    // The return value tells only that OK was pressed; the number itself comes back in
    // global_dlg_result.
    EXPECT_EQ(global_dlg_result, 0);
    // A window handle may be used again, and a second dialog with the first one's handle would
    // pass for one already played: nothing would then press OK.
    g_seen = nullptr;
    g_player = [](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDOK, 0); };
    EXPECT_EQ(show_dialog_askx("NUMBERTOMOVE", 4), 1);
    EXPECT_EQ(global_dlg_result, 4) << "the edit starts with the value given";
}

TEST_F(DeckDialogs, ADeckNameTypedWithDotsIsStoredWithoutThemAndNamesTheFile)
{
    std::snprintf(global_deckinfo.name, sizeof global_deckinfo.name, "Old name");
    global_deckinfo.face = 3;
    global_deck_name_changed = 0;
    global_deck_was_edited = 0;
    g_player = [](HWND dialog) {
        char shown[64] = "";
        GetDlgItemTextA(dialog, 1018, shown, sizeof shown);
        EXPECT_STREQ(shown, "Old name");
        SetDlgItemTextA(dialog, 1018, "G.r.o.v.e March.");
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    EXPECT_EQ(show_dialog_deckinfo(), 1);
    EXPECT_STREQ(global_deckinfo.name, "Grove March");
    EXPECT_EQ(global_deck_name_changed, 1);
    EXPECT_EQ(global_deck_was_edited, 1);
    const std::string path = global_deck_filename;
    // 16 characters: the backslash, the 11 of the name and the 4 of ".dck". The folder before them
    // is left out of the comparison.
    EXPECT_EQ(path.substr(path.size() - 16), "\\Grove March.dck");

    g_seen = nullptr;
    g_player = [](HWND dialog) {
        SetDlgItemTextA(dialog, 1018, "Never stored");
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    };
    EXPECT_EQ(show_dialog_deckinfo(), 0);
    EXPECT_STREQ(global_deckinfo.name, "Grove March");
}

TEST_F(DeckDialogs, TheGroupMoveOffersTheColoursPresentAndAnswersTheTickedOnes)
{
    global_dlg_parameter = DECK_BIT_BLUE | DECK_BIT_RED;
    g_player = [](HWND dialog) {
        EXPECT_FALSE(IsWindowEnabled(ValdrenneGetDlgItem(dialog, 1048))) << "black is not offered";
        EXPECT_TRUE(IsWindowEnabled(ValdrenneGetDlgItem(dialog, 1047)));
        CheckDlgButton(dialog, 1045, BST_CHECKED);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    EXPECT_EQ(show_dialog_groupmove(1), 1);
    // Blue was offered too but not ticked, so the answer is the ticked set and not the offered
    // one.
    EXPECT_EQ(global_dlg_result, DECK_BIT_RED);
    g_seen = nullptr;
    g_player = [](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDOK, 0); };
    EXPECT_EQ(show_dialog_groupmove(1), 1);
    EXPECT_EQ(global_dlg_result, 0) << "no box ticked moves nothing";
}

TEST_F(DeckDialogs, TheLoadDialogListsDecksWhoseFirstLineNamesAnExistingFile)
{
    const vtest::TempDir& dir = DataFolder::get().dir();
    dir.write("PlayDeck/Beta.dck", ";Beta\n;\n");
    dir.write("PlayDeck/copy of alpha.dck", ";Alpha\n;\n");  // no "Alpha.dck": not offered
    dir.write("PlayDeck/Gamma.dck", "Gamma\n");             // no ";": not a deck file
    std::vector<std::string> offered;
    g_player = [&offered](HWND dialog) {
        const int n = static_cast<int>(SendDlgItemMessageA(dialog, 1003, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char name[64] = "";
            SendDlgItemMessageA(dialog, 1003, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
            offered.push_back(name);
        }
        // The names were read from index 0 up, so a place in this list is also the combo box's own
        // index.
        const int beta = static_cast<int>(std::find(offered.begin(), offered.end(), "Beta") - offered.begin());
        SendDlgItemMessageA(dialog, 1003, CB_SETCURSEL, static_cast<WPARAM>(beta), 0);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    EXPECT_EQ(show_dialog_loaddeck(), 1);
    EXPECT_NE(std::find(offered.begin(), offered.end(), "Beta"), offered.end());
    EXPECT_EQ(std::find(offered.begin(), offered.end(), "Alpha"), offered.end());
    EXPECT_EQ(std::find(offered.begin(), offered.end(), "Gamma"), offered.end());
    const std::string path = global_deck_filename;
    EXPECT_EQ(path.substr(path.size() - 9), "\\Beta.dck");
}

TEST_F(DeckDialogs, ConfirmingTheArtistListSetsTheChosenArtistsBits)
{
    g_player = [](HWND dialog) {
        // Sent, so the selection is cleared before entry 40 is selected; one left over would add
        // its bit to the result.
        SendMessageA(dialog, WM_COMMAND, 1003, 0);  // select none
        SendDlgItemMessageA(dialog, 1001, LB_SETSEL, 1, 40);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    EXPECT_EQ(show_dialog_filter_subtype(0), 1);
    // Entry 40 of the list is bit 40 of the mask, hence the 64-bit constant.
    EXPECT_EQ(global_filters.artists, 1ull << 40);
}

TEST_F(DeckDialogs, TheCreatureListModeFlipsAtOnceEvenWhenCancelled)
{
    const uint32_t before = global_filters.types & 0x800;
    g_player = [](HWND dialog) {
        SendMessageA(dialog, WM_COMMAND, 1007, 0);
        SendMessageA(dialog, WM_COMMAND, 1003, 0);
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    };
    const uint32_t set_before = global_filters.creature_types[0];
    EXPECT_EQ(show_dialog_filter_subtype(1), 0);
    // The earlier value is 0 or 0x800, so this sees the flip in both directions.
    EXPECT_NE(global_filters.types & 0x800, before);
    EXPECT_EQ(global_filters.creature_types[0], set_before) << "a cancelled list keeps the set";
}

}  // namespace
