// The screen's services to the engine: the player directive's size and place (fixed or following the mouse,
// off in Layout 0), text widths with mana symbols, the engine's report of the current step and the window work
// it brings, previews sent to the full-card view, refresh requests, the opponent's short name (through the
// engine's forwarder too), the art version of a card instance, and an engine error reported without using
// its text as a format.
#include <gtest/gtest.h>

#include <SDL3/SDL_messagebox.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/card_db.h"
#include "data/global_other.h"
#include "data/global_state.h"
#include "duel/duel_globals.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_turn.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_requests.h"
#include "duelscreen/duel_screen_table.h"
#include "duelscreen/duel_ui_support.h"
#include "support/suite_folders.h"
#include "support/test_support.h"
#include "win32/winbase_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_timers.h"
#include "zone_kit.h"

DUELSCREEN_TEST_FILE();

namespace {

std::vector<zonekit::RecordedMessage>& g_seen = zonekit::recorded_messages();

class ServicesTest : public zonekit::BoardTest {
protected:
    void SetUp() override
    {
        zonekit::BoardTest::SetUp();
        g_seen.clear();
        g_duel_ai_mode_state = 0;
        g_duel_interface_options.directive_tracks_mouse = 0;
    }
    void TearDown() override
    {
        g_duel_ai_mode_state = 0;
        duelkit::ScreenTest::TearDown();
    }
    // Puts a recording window in the role: the full-card view or a phase display.
    HWND recorder(HWND* role) { return *role = zonekit::make_recording_window(main); }
    static RECT rect_of(HWND window)
    {
        RECT r{};
        ValdrenneGetWindowRect(window, &r);
        return r;
    }
};

TEST_F(ServicesTest, TheDirectiveSitsFixedOrFollowsTheMouseAndLayoutZeroTurnsItOff)
{
    HWND directive = g_duel_windows.player_directive;
    const char* text = "Choose a creature to attack with.";
    set_duel_tooltip_text(text);
    ASSERT_TRUE(IsWindowVisible(directive));
    RECT r = rect_of(directive);
    EXPECT_EQ(r.bottom - r.top, 23) << "3 x 768 / 100";
    EXPECT_EQ(r.top, (768 - 23) / 2);
    EXPECT_EQ(r.right, 1024 - 1024 / 5);
    EXPECT_EQ(r.right - r.left, get_tooltip_text_width(directive, text) + 2 * 23);
    char shown[200] = "";
    GetWindowTextA(directive, shown, sizeof(shown));
    EXPECT_STREQ(shown, text);

    // Following the mouse: 768 / 50 high, below the cursor, pushed back inside near the corner.
    g_duel_interface_options.directive_tracks_mouse = 1;
    valdrenne_win32_set_cursor_position(100, 200);
    set_duel_tooltip_text(text);
    r = rect_of(directive);
    EXPECT_EQ(r.bottom - r.top, 15);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 200);
    valdrenne_win32_set_cursor_position(1020, 765);
    set_duel_tooltip_text(text);
    r = rect_of(directive);
    EXPECT_EQ(r.right, 1024);
    EXPECT_EQ(r.bottom, 768);

    set_duel_tooltip_text(nullptr);
    EXPECT_FALSE(IsWindowVisible(directive));
    GetWindowTextA(directive, shown, sizeof(shown));
    EXPECT_STREQ(shown, "");
    g_duel_interface_options.layout = 0;
    set_duel_tooltip_text(text);
    EXPECT_FALSE(IsWindowVisible(directive)) << "Layout 0 shows no directive";
}

TEST_F(ServicesTest, ManaTokensCountTheFontsHeight)
{
    HDC dc = valdrenne_GetDC(g_duel_windows.player_directive);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    const int word = get_text_width_with_mana_symbols(dc, "Pay ");
    EXPECT_GT(word, 0);
    EXPECT_EQ(get_text_width_with_mana_symbols(dc, "Pay |2|G"), word + 2 * metrics.tmHeight);
    EXPECT_EQ(get_text_width_with_mana_symbols(dc, "Pay |10"), word + metrics.tmHeight) << "|10 is one symbol";
    EXPECT_GT(get_text_width_with_mana_symbols(dc, "Pay |Z"), word) << "an unknown token is text";
    EXPECT_EQ(get_text_width_with_mana_symbols(dc, nullptr), 0);
    ValdrenneReleaseDC(g_duel_windows.player_directive, dc);
    EXPECT_EQ(get_tooltip_text_width(nullptr, "x"), 0);
}

TEST_F(ServicesTest, TheEnginesStepReportUpdatesTheBarsAndStopsTheStillThinkingTimer)
{
    recorder(&g_duel_windows.phase_display);
    recorder(&g_duel_windows.attack_phase_display);
    ValdrenneSetTimer(main, DUEL_STILL_THINKING_TIMER, DUEL_STILL_THINKING_MS, nullptr);
    g_duel_current_selection_forced = 1;
    update_duel_selection_display_if_human(1, 21);
    EXPECT_FALSE(ValdrenneKillTimer(main, DUEL_STILL_THINKING_TIMER)) << "the timer was killed already";
    int player = -1, phase = -1;
    get_current_duel_selection(&player, &phase);
    EXPECT_EQ(player, 1);
    EXPECT_EQ(phase, 21);
    EXPECT_EQ(g_duel_current_selection_forced, 0);
    ASSERT_EQ(g_seen.size(), 2u) << "1074 to the bar and the attack bar";
    EXPECT_EQ(g_seen[0].message, DUEL_MSG_UPDATE);
    // The same step again changes nothing; during the simulation nothing happens at all.
    update_duel_selection_display_if_human(1, 21);
    EXPECT_EQ(g_seen.size(), 2u);
    g_duel_ai_mode_state = 1;
    update_duel_selection_display_if_human(0, 10);
    get_current_duel_selection(&player, &phase);
    EXPECT_EQ(phase, 21);
    EXPECT_EQ(g_seen.size(), 2u);
}

TEST_F(ServicesTest, PreviewsAndRefreshesReachTheirWindows)
{
    recorder(&g_duel_windows.full_card);
    const int row = duelkit::row_with_type(2);
    g_duel_active = 1;
    show_duel_card_preview(row, 0, 7);
    show_duel_card_preview(row, -1, 7);
    show_card_preview_if_human(row, 246, "You draw this card.");
    ASSERT_EQ(g_seen.size(), 3u);
    EXPECT_EQ(g_seen[0].message, 1025u);
    EXPECT_EQ(static_cast<int>(g_seen[0].wparam), CardIDFromType(row));
    EXPECT_TRUE(g_seen[0].with_pair);
    EXPECT_EQ(g_seen[0].pair[0], 0);
    EXPECT_EQ(g_seen[0].pair[1], 7);
    EXPECT_FALSE(g_seen[1].with_pair) << "no pair without a slot";
    EXPECT_FALSE(g_seen[2].with_pair);
    // A hidden view, the computer's simulation: nothing is shown.
    g_duel_ai_mode_state = 1;
    show_card_preview_if_human(row, 246, "");
    g_duel_ai_mode_state = 0;
    ValdrenneShowWindow(g_duel_windows.full_card, SW_HIDE);
    show_duel_card_preview(row, 0, 7);
    EXPECT_EQ(g_seen.size(), 3u);
    g_duel_active = 0;

    // A refresh request copies the engine's state into the displayed state.
    g_life[1] = 13;
    request_duel_display_refresh_if_human();
    EXPECT_EQ(g_duel_displayed.life[1], 13);
    g_life[1] = 4;
    g_duel_ai_mode_state = 1;
    request_duel_display_refresh_if_human();
    EXPECT_EQ(g_duel_displayed.life[1], 13) << "not during the simulation";
    request_duel_display_refresh();
    EXPECT_EQ(g_duel_displayed.life[1], 4);
}

TEST_F(ServicesTest, TheOpponentsShortNameAndTheArtVersion)
{
    char name[64] = "?";
    std::snprintf(g_saved_player_name, sizeof g_saved_player_name, "%s", "Grimble-of-the-Marsh");
    duel_screen_opponent_name_prefix(name);
    EXPECT_STREQ(name, "Grimble");
    std::snprintf(g_saved_player_name, sizeof g_saved_player_name, "%s", "The Gnarled Warden");
    duel_screen_opponent_name_prefix(name);
    EXPECT_STREQ(name, "The Gnarled Warden");
    duel_screen_opponent_name_prefix(nullptr);
    // The engine's texts reach the same name through the screen's table, and the headless one without it.
    duel_screen_install(duel_screen_table());
    copy_opponent_name_prefix(name);
    EXPECT_STREQ(name, "The Gnarled Warden");
    duel_screen_install(nullptr);
    {
        const vtest::TempDir no_texts;
        const vtest::ScopedProgramFolder base(vtest::Folder::Data, no_texts.path());
        copy_opponent_name_prefix(name);
    }
    EXPECT_STREQ(name, "Opponent") << "no UI strings here: the headless default";

    const int saved_slots = global_available_slots;
    global_available_slots = 10;
    global_raw_cards_storage[3].art_versions = 3;
    global_raw_cards_storage[4].art_versions = 1;
    struct Case {
        int card, player, slot, version;
    };
    const Case cases[] = {{3, 1, 4, 2}, {3, 0, 4, 1}, {3, 1, 5, 0}, {4, 1, 4, 0}, {3, -1, 4, 0}, {3, 1, -1, 0},
                          {-1, 1, 4, 0}, {40, 1, 4, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(get_card_display_pic_num(c.card, c.player, c.slot), c.version) << c.card << " " << c.player << " " << c.slot;
    global_available_slots = saved_slots;
}

std::vector<std::string> g_boxes;
bool record_box(const SDL_MessageBoxData* box, int* button)
{
    g_boxes.push_back(box->message);
    *button = 1;
    return true;
}

// An engine error the duel goes on after is logged with its text; no box stops the game for it.
TEST_F(ServicesTest, AnEngineErrorIsLoggedAsItsTextAndTheDuelGoesOnWithoutABox)
{
    vtest::TempDir folder;
    std::snprintf(global_base_directory, sizeof global_base_directory, "%s", folder.path().c_str());
    g_boxes.clear();
    valdrenne_set_message_box_presenter(record_box);
    show_duel_system_error("AddCard error: 100% full %s %n");
    valdrenne_set_message_box_presenter(nullptr);
    global_base_directory[0] = '\0';
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front();
    ASSERT_TRUE(folder.exists("assertFile.txt"));
    const std::string log = folder.read("assertFile.txt");
    EXPECT_NE(log.find("Minit"), std::string::npos);
    EXPECT_NE(log.find("1899"), std::string::npos);
    EXPECT_NE(log.find("100% full %s %n"), std::string::npos);
}

}  // namespace
