// The duel's opening as the player meets it, played by the engine on the duel screen from the call the
// adventure's launch makes: the coin toss, the play-or-draw question and the opening hand, each drawn by the
// ImGui bridge over the window tree at 1024x768. While each dialog is up the two library piles say how many
// cards the libraries will hold, the counts the duel then starts with (the decks less the opening hands), read
// where each pile writes its number and seen on the frame; and the opening-hand dialog leaves every hand that
// shows its cards as it is, pixel for pixel, whether a new hand is offered or not.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "data/card_db.h"
#include "data/carddata.h"
#include "data/card_pool_hooks.h"
#include "data/global_other.h"
#include "duel/duel_card_state.h"
#include "duel/duel_entry.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_handoff.h"
#include "duelscreen/duel_coin_flip_dialogs.h"
#include "duelscreen/duel_dialog_templates.h"
#include "duelscreen/duel_hand_window.h"
#include "duelscreen/duel_host.h"
#include "duelscreen/duel_phase_display.h"
#include "dialog_drive_kit.h"
#include "opening_kit.h"
#include "win32/gdi_compat.h"
#include "win32/text_record.h"
#include "win32/winuser_imgui_bridge.h"

DIALOG_DRIVE_TEST_FILE();

namespace {

constexpr long kOpeningFrameBudget = 20000;

// ---- the decks ------------------------------------------------------------------------------------------------

// `creatures` plain creatures of the colour costing at most 5 (each row twice in turn), after `lands` of its
// basic land: the rows in the order a deck list or the card pool would hold them.
std::vector<int> deck_rows(int colour, int lands, int creatures)
{
    std::vector<int> rows(static_cast<size_t>(lands), colour - 1);
    std::vector<int> kinds;
    for (int row = 0; row < CARD_FIRST_EFFECT_ROW; ++row) {
        const CardData& data = global_cards_data[row];
        if (data.function != card_dummy || data.type != CARD_TYPE_CREATURE || data.card_id < 0) continue;
        if ((data.colors & 0x3e) != (1 << colour) || data.colored_cost + data.generic_cost > 5) continue;
        if (CardTypeFromID(data.card_id) == row) kinds.push_back(row);
    }
    for (int i = 0; i < creatures && !kinds.empty(); ++i) rows.push_back(kinds[static_cast<size_t>(i / 2) % kinds.size()]);
    return rows;
}

void load_deck_list(int list, const std::vector<int>& rows)
{
    for (int i = 0; i < DUEL_DECK_LIST_PAIRS; ++i) {
        g_initial_library[list][i][0] = -1;
        g_initial_library[list][i][1] = 0;
    }
    int pairs = 0;
    for (int row : rows) {
        const int id = global_cards_data[row].card_id;
        int k = 0;
        while (k < pairs && g_initial_library[list][k][0] != id) ++k;
        if (k == pairs) {
            g_initial_library[list][pairs][0] = id;
            g_initial_library[list][pairs++][1] = 0;
        }
        ++g_initial_library[list][k][1];
    }
}

void load_card_pool(const std::vector<int>& rows)
{
    for (int i = 0; i < CARD_POOL_ENTRIES; ++i) deck[i] = i < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(i)] : -1;
}

// ---- what the screen shows ------------------------------------------------------------------------------------

// The last number each library pile wrote, and where its ink went on the screen.
struct PileCount {
    std::string text;
    RECT ink{};
};

PileCount g_piles[2];

void observe_piles(const GdiDrawnText* drawn, void*)
{
    for (int side = 0; side < 2; ++side) {
        HWND pile = g_duel_windows.library[side];
        if (pile == nullptr || drawn->dc != valdrenne_window_backing_dc(pile) || drawn->ink.right <= drawn->ink.left)
            continue;
        RECT placed{};
        ValdrenneGetWindowRect(pile, &placed);
        g_piles[side].text.assign(drawn->text, static_cast<size_t>(drawn->length));
        g_piles[side].ink = drawn->ink;
        OffsetRect(&g_piles[side].ink, placed.left, placed.top);
    }
}

enum class Step { Toss, PlayOrDraw, OpeningHand, Other };

const char* name_of(Step step)
{
    return step == Step::Toss ? "the coin toss" : step == Step::PlayOrDraw ? "the play-or-draw question" : "the opening hand";
}

Step step_of(HWND dialog)
{
    if (dialog == nullptr) return Step::Other;
    if (ValdrenneGetDlgItem(dialog, COIN_TOSS_CAPTION) != nullptr) return Step::Toss;
    if (ValdrenneGetDlgItem(dialog, PLAY_OR_DRAW_PLAY) != nullptr) return Step::PlayOrDraw;
    if (ValdrenneGetDlgItem(dialog, OPENING_HAND_MULLIGAN) != nullptr) return Step::OpeningHand;
    return Step::Other;
}

// What was read while one of the opening dialogs stood on the screen.
struct Seen {
    bool shown = false;
    PileCount piles[2];
    int white_in_count[2] = {0, 0};  // white pixels of each count's ink on the frame
    bool offered = false;            // the opening hand offered a new hand
    std::vector<std::string> covered;  // hands the opening-hand dialog changed a pixel of
};

struct OpeningRun {
    const char* pictures = nullptr;
    long frames = 0;
    HWND dialog = nullptr;
    Step step = Step::Other;
    int frames_in_dialog = 0;
    bool opening_done = false;
    bool closed = false;
    bool budget_spent = false;
    Seen seen[3];
};
OpeningRun* g_run = nullptr;

bool is_white(const std::array<int, 3>& c)
{
    return c[0] > 230 && c[1] > 230 && c[2] > 230;
}

// The hands that show their cards: the human's, and the computer's while it is shown face up.
std::vector<HWND> hands_showing_cards()
{
    std::vector<HWND> hands;
    for (HWND hand : g_duel_windows.hand) {
        HWND cards[HAND_MAX_CARDS];
        const int n = hand != nullptr && IsWindowVisible(hand) ? hand_card_windows(hand, cards, HAND_MAX_CARDS) : 0;
        bool shown = false;
        for (int i = 0; i < n; ++i) {
            RECT r{};
            ValdrenneGetClientRect(cards[i], &r);
            shown = shown || r.right > 0;
        }
        if (shown) hands.push_back(hand);
    }
    return hands;
}

// Reads the screen under one of the opening dialogs: the piles are painted afresh (their numbers observed), the
// frame taken; under the opening hand a second frame without the dialog shows what it hides of the hands.
void read_screen(OpeningRun& run, Step step)
{
    Seen& seen = run.seen[static_cast<int>(step)];
    seen.shown = true;
    g_piles[0] = g_piles[1] = PileCount{};
    valdrenne_set_gdi_text_observer(observe_piles, nullptr);
    for (HWND pile : g_duel_windows.library) {
        InvalidateRect(pile, nullptr, TRUE);
        UpdateWindow(pile);
    }
    valdrenne_set_gdi_text_observer(nullptr, nullptr);
    const char* names[3] = {"_toss.png", "_play_or_draw.png", "_hand.png"};
    const std::string picture = run.pictures != nullptr ? run.pictures + std::string(names[static_cast<int>(step)]) : "";
    const dialogkit::Shot frame = dialogkit::take_shot(run.pictures != nullptr ? picture.c_str() : nullptr);
    for (int side = 0; side < 2; ++side) {
        seen.piles[side] = g_piles[side];
        const RECT& ink = g_piles[side].ink;
        for (int y = ink.top; y < ink.bottom; ++y)
            for (int x = ink.left; x < ink.right; ++x) seen.white_in_count[side] += is_white(frame.at(x, y)) ? 1 : 0;
    }
    if (step != Step::OpeningHand) return;
    seen.offered = IsWindowVisible(ValdrenneGetDlgItem(run.dialog, OPENING_HAND_MULLIGAN)) != 0;
    ValdrenneShowWindow(run.dialog, SW_HIDE);
    const dialogkit::Shot bare = dialogkit::take_shot(nullptr);
    ValdrenneShowWindow(run.dialog, SW_SHOW);
    for (HWND hand : hands_showing_cards()) {
        RECT r{};
        ValdrenneGetWindowRect(hand, &r);
        int changed = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) changed += frame.at(x, y) != bare.at(x, y) ? 1 : 0;
        if (changed > 0)
            seen.covered.push_back(std::string(hand == g_duel_windows.hand[0] ? "the human's" : "the computer's") +
                                   " hand (" + std::to_string(changed) + " pixels)");
    }
}

// One frame of the duel's pump: the timers, then the dialog in front is read once it has settled and answered
// as the player answers it (the toss clicked away, play first, the hand kept); after the opening the duel
// window is closed, which ends the duel at its next question.
int32_t opening_pump(int32_t)
{
    OpeningRun& run = *g_run;
    ++run.frames;
    valdrenne_clock_advance(20);
    dialogkit::frame();
    HWND dialog = valdrenne_win32_active_dialog();
    if (run.frames > kOpeningFrameBudget && !run.closed) {
        run.budget_spent = true;
        if (dialog != nullptr) PostMessageA(dialog, WM_CLOSE, 0, 0);
        if (g_duel_windows.main != nullptr) PostMessageA(g_duel_windows.main, WM_CLOSE, 0, 0);
        run.closed = true;
        return 1;
    }
    const Step step = step_of(dialog);
    if (dialog != run.dialog || step != run.step) {
        run.dialog = dialog;
        run.step = step;
        run.frames_in_dialog = 0;
    }
    if (dialog == nullptr) return 1;
    if (run.opening_done || step == Step::Other) {
        // Anything the duel shows after the opening is closed: the test ends the duel there.
        PostMessageA(dialog, WM_CLOSE, 0, 0);
        return 1;
    }
    if (++run.frames_in_dialog != 5) return 1;
    read_screen(run, step);
    switch (step) {
    case Step::Toss: PostMessageA(dialog, WM_CHAR, 'x', 0); break;
    case Step::PlayOrDraw:
        if (IsWindowVisible(ValdrenneGetDlgItem(dialog, PLAY_OR_DRAW_PLAY)))
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(PLAY_OR_DRAW_PLAY, BN_CLICKED),
                         reinterpret_cast<LPARAM>(ValdrenneGetDlgItem(dialog, PLAY_OR_DRAW_PLAY)));
        else
            PostMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        break;
    case Step::OpeningHand:
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ValdrenneGetDlgItem(dialog, IDOK)));
        run.opening_done = true;
        if (g_duel_windows.main != nullptr) PostMessageA(g_duel_windows.main, WM_CLOSE, 0, 0);
        run.closed = true;
        break;
    case Step::Other: break;
    }
    return 1;
}

class OpeningScreens : public ::testing::Test {
protected:
    vtest::TempDir user_;
    vtest::ScopedEnv user_folder_{"VALDRENNE_USER_DATA_DIR", user_.path().c_str()};
    vtest::ScopedVirtualClock clock_{1000, 0};

    void SetUp() override
    {
        valdrenne_win32_reset();
        ASSERT_TRUE(duelshot::use_data_folder(openkit::data_folder().c_str()));
        ASSERT_EQ(valdrenne_win32_sdl_compositor_init(dialogkit::VideoEnvironment::renderer()), 1);
        ASSERT_EQ(valdrenne_win32_imgui_init(dialogkit::VideoEnvironment::window(), dialogkit::VideoEnvironment::renderer()),
                  1);
        bind_card_behaviours();
        InitializeDuelUiGlobalIds();
        duel_register_dialog_resources();
        set_default_phase_stops(&g_duel_phase_stop_settings);
    }
    void TearDown() override
    {
        valdrenne_set_gdi_text_observer(nullptr, nullptr);
        valdrenne_win32_imgui_shutdown();
        valdrenne_win32_sdl_compositor_shutdown();
        duelshot::release_data_folder();
        valdrenne_win32_reset();
    }
};

TEST_F(OpeningScreens, TheLibrariesCountTheirCardsAndTheOpeningHandLeavesTheHandsInSight)
{
    struct Case {
        const char* what;
        int creature_type;  // -1: both sides from the deck lists
        int layout;
        std::vector<int> human, computer;
        int human_library, computer_library;  // once the hands are dealt
        int offered;                          // a new hand offered: 1, 0, or -1 as the draw falls
        const char* pictures;                 // the frames' names in the artifacts, or none
    };
    const Case cases[] = {
        {"an encounter: the pool of 43 against a list of 47", 3, 1, deck_rows(3, 17, 26), deck_rows(4, 18, 29), 36, 40,
         -1, "opening_encounter"},
        {"an encounter in the Advanced layout, the pool all lands", 3, 2, deck_rows(3, 36, 0), deck_rows(4, 18, 29), 29,
         40, 1, "opening_advanced"},
        {"an encounter, the computer's list all lands: its hand shown", 12, 1, deck_rows(3, 17, 26), deck_rows(4, 40, 0),
         36, 33, 1, "opening_computer_hand_shown"},
        {"an encounter with a pool of 25, made up to 30 with lands", 3, 1, deck_rows(3, 10, 15), deck_rows(4, 18, 29), 23,
         40, -1, nullptr},
        // Six lands and six creatures: every opening hand holds a land and a spell, so no new hand is offered.
        {"a duel of two deck lists", -1, 1, deck_rows(3, 6, 6), deck_rows(4, 6, 6), 5, 5, 0, "opening_deck_lists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vtest::ScopedEnv seed("VALDRENNE_SEED", "61008");
        // The duel reads its options from the registry as it starts.
        g_duel_interface_options.layout = c.layout;
        g_duel_interface_options.show_coin_flips = 1;
        g_duel_interface_options.player_territory_color = -1;
        ASSERT_EQ(save_duel_interface_options_to_registry(), 0);
        g_valdrenne_difficulty = 0;
        g_next_duel_card_id = -1;
        g_force_opponent_starts_duel = 0;
        g_opponent_starting_card_id_1 = g_opponent_starting_card_id_2 = -1;
        g_preset_starting_player = -1;
        g_ante_from_deck_lists = 0;
        g_duel_ai_mode_state = 0;
        for (auto& side : global_ante_cards)
            for (int& card : side) card = -1;
        if (c.creature_type < 0) {
            g_selected_wizard_color = 0;
            load_deck_list(0, c.human);
        } else {
            g_selected_wizard_color = -1;
            load_card_pool(c.human);
        }
        g_opponent_initial_library_index = 1;
        load_deck_list(1, c.computer);
        OpeningRun run;
        run.pictures = c.pictures;
        g_run = &run;
        valdrenne_win32_set_pump_proc(opening_pump);
        RunDuelEngineThreadProc(c.creature_type);
        valdrenne_win32_set_pump_proc(nullptr);
        g_run = nullptr;

        EXPECT_FALSE(run.budget_spent);
        for (Step step : {Step::Toss, Step::PlayOrDraw, Step::OpeningHand}) {
            const Seen& seen = run.seen[static_cast<int>(step)];
            ASSERT_TRUE(seen.shown) << name_of(step) << " came";
            const int expected[2] = {c.human_library, c.computer_library};
            for (int side = 0; side < 2; ++side) {
                EXPECT_EQ(seen.piles[side].text, std::to_string(expected[side]))
                    << (side == 0 ? "the human's" : "the computer's") << " library during " << name_of(step);
                EXPECT_GT(seen.white_in_count[side], 5)
                    << (side == 0 ? "the human's" : "the computer's") << " count shows during " << name_of(step);
            }
        }
        const Seen& opening = run.seen[static_cast<int>(Step::OpeningHand)];
        for (const std::string& hand : opening.covered) ADD_FAILURE() << "the opening-hand dialog covers " << hand;
        if (c.offered >= 0) {
            EXPECT_EQ(opening.offered, c.offered == 1) << "a new hand is offered";
        }
    }
}

}  // namespace
