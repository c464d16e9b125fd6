// The duel's opening dialogs: the coin toss (still and animated, and the ShowCoinFlips option through a card's
// coin flip), the toss winner's play-or-draw choice answered by the human's button and keys, by the computer
// and, with nobody in the human's seat, by its fallback, the opening-hand dialog with and without a new hand,
// and the whole opening as the engine calls it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cards/card_support.h"
#include "duel/duel_entry.h"
#include "duel/duel_screen_iface.h"
#include "duelscreen/duel_coin_flip_dialogs.h"
#include "duelscreen/duel_dialog_look.h"
#include "duelscreen/duel_screen_table.h"
#include "opening_kit.h"
#include "win32/text_record.h"
#include "win32/vfw_compat.h"
#include "win32/winuser_imgui_bridge.h"

// Opens each opening dialog modally and drives it from a per-frame callback, then checks what it
// showed, when it closed and what it handed back. A test installs the callback with on_each_frame
// before the call that opens the dialog, because that call returns only once the dialog is closed.
// Inside the callback the test reads controls by id and answers with posted messages, presses or
// keys; locals captured by reference carry the findings out to the assertions. Options and duel
// state are globals, so they are set before the dialog opens. Expected texts are fetched with
// line_of by section and line number, which ties the tests to the choice of line and not to its
// wording.
DUELSCREEN_TEST_FILE();

namespace {

using openkit::item;
using openkit::key;
using openkit::line_of;
using openkit::press;
using openkit::shown;
using openkit::text_of;

// The name the expected lines are filled in with. The comparisons hold only while the dialogs fill
// in the same one, and no test here sets it.
constexpr const char* kName = "Grimble";

class CoinTossTest : public openkit::DialogTest {};

// Looks the movie up afresh on each call, since the window belongs to the dialog that is active at
// that moment. With no dialog open it gives null, and callers check the record they get from it
// before using it.
HWND movie_window()
{
    HWND dialog = valdrenne_win32_active_dialog();
    return dialog != nullptr ? find_child_window_by_class(dialog, VALDRENNE_MCI_CLASS) : nullptr;
}

TEST_F(CoinTossTest, WithoutAnimationTheResultAppearsAfterASecondAndTheDialogClosesAfterFifteen)
{
    g_duel_interface_options.show_coin_flips = 0;
    // Zero stands for "not yet". The first frame with the result in sight fixes result_shown_at,
    // while last_seen is overwritten each frame and so ends as the time of the last frame before
    // the dialog closed.
    uint64_t result_shown_at = 0, last_seen = 0;
    bool movie_still = false;
    std::string caption, result;
    RECT size{};
    on_each_frame([&](uint64_t ms) {
        last_seen = ms;
        if (result_shown_at == 0 && shown(COIN_TOSS_RESULT)) result_shown_at = ms;
        // Texts and size are read again on every frame because the controls are gone once the call
        // returns; the assertions below see the values of the last frame.
        caption = text_of(COIN_TOSS_CAPTION);
        result = text_of(COIN_TOSS_RESULT);
        MovieRecord* record = find_mci_record(movie_window());
        // A missing record leaves this false, so a dialog without any movie fails the test instead
        // of passing as one that stands still.
        movie_still = record != nullptr && !record->playing;
        ValdrenneGetWindowRect(valdrenne_win32_active_dialog(), &size);
    });
    show_coin_flip_dialog(0, "Call it!", 1);
    EXPECT_EQ(caption, "Call it!");
    EXPECT_EQ(result, line_of("DIALOG_COINFLIP", 1)) << "result 1 is tails";
    // The time seen is that of the first frame after the result appears, not the moment itself, so
    // the second is checked as a span from 1000 to just under 1100 ms.
    EXPECT_GE(result_shown_at, 1000u);
    EXPECT_LT(result_shown_at, 1100u);
    EXPECT_TRUE(movie_still) << "the other face's movie stands still";
    EXPECT_EQ(size.right - size.left, 377) << "the dialog keeps its size";
    EXPECT_GE(last_seen, 14900u);
    EXPECT_LT(last_seen, 15100u) << "the dialog closes after 15 s";
    EXPECT_EQ(valdrenne_win32_active_dialog(), nullptr);
}

TEST_F(CoinTossTest, AnimatedTheMoviePlaysInADialogOfItsSizeAndACharacterEndsIt)
{
    g_duel_interface_options.show_coin_flips = 1;
    bool played = false;
    int dialog_width = 0, movie_width = 0;
    uint64_t ended_by_char_at = 0;
    on_each_frame([&](uint64_t ms) {
        HWND movie = movie_window();
        MovieRecord* record = find_mci_record(movie);
        if (record != nullptr && record->playing && !played) {
            // The sizes are taken once, on the first frame that finds the movie playing. Client
            // rectangles start at 0, so their right edge is their width.
            played = true;
            RECT d{}, m{};
            ValdrenneGetClientRect(valdrenne_win32_active_dialog(), &d);
            ValdrenneGetClientRect(movie, &m);
            dialog_width = d.right;
            movie_width = m.right;
        }
        // The character is posted once. Waiting until 500 ms leaves the movie time to start and be
        // measured, and still lets the whole toss end within the 1000 ms checked below.
        if (ms >= 500 && ended_by_char_at == 0) {
            ended_by_char_at = ms;
            PostMessageA(valdrenne_win32_active_dialog(), WM_CHAR, 'x', 0);
        }
    });
    const uint64_t start = valdrenne_clock_ms();
    show_coin_flip_dialog(0, "Call it!", 0);
    EXPECT_TRUE(played) << "the movie starts 10 ms after the dialog opens";
    EXPECT_GT(movie_width, 0);
    EXPECT_EQ(dialog_width, movie_width) << "the dialog encloses the movie";
    EXPECT_LT(valdrenne_clock_ms() - start, 1000u) << "a character ends the toss at once";
}

// The option and the flip's force decide whether a card's flip is seen and whether it moves.
TEST_F(CoinTossTest, ACardsFlipIsShownByTheOptionOrByForceAndNeverInTheSimulation)
{
    // The rows amount to this: a dialog opens when the option or the force is set and no
    // simulation runs, and it moves only when the option is set. Force alone, as in {0, 1, 0},
    // gives the still toss; the simulation overrides both, as in {1, 1, 1}.
    struct Case {
        int option, force, simulation;
        bool dialog, animated;
    };
    const Case cases[] = {
        {0, 0, 0, false, false},
        {1, 0, 0, true, true},
        {0, 1, 0, true, false},
        {1, 1, 0, true, true},
        {1, 1, 1, false, false},
    };
    for (const Case& c : cases) {
        g_duel_interface_options.show_coin_flips = c.option;
        g_duel_ai_mode_state = c.simulation;
        bool dialog = false, animated = false;
        on_each_frame([&](uint64_t) {
            // Merely being called is the evidence that a dialog was open; in the rows that expect
            // none, the flag must stay false.
            dialog = true;
            MovieRecord* record = find_mci_record(movie_window());
            if (record != nullptr && record->playing) animated = true;
            // The toss is dismissed only after it has shown which kind it is: the movie was seen
            // playing, or the still result appeared. A character sent on the first frame could
            // close an animated toss before its movie starts and make it look still.
            if (animated || shown(COIN_TOSS_RESULT)) PostMessageA(valdrenne_win32_active_dialog(), WM_CHAR, 'x', 0);
        });
        const int flip = coin_flip(0, "Heads or tails?", c.force);
        // The flip is left to chance, so only its range is checked, in the rows without a dialog
        // as well.
        EXPECT_TRUE(flip == 0 || flip == 1);
        EXPECT_EQ(dialog, c.dialog) << "option " << c.option << " force " << c.force << " simulation " << c.simulation;
        EXPECT_EQ(animated, c.animated) << "option " << c.option << " force " << c.force;
    }
    // The last row leaves the simulation state at 1; it is put back so that later tests do not run
    // as if inside a simulation.
    g_duel_ai_mode_state = 0;
}

// ---- play or draw ---------------------------------------------------------------------------------------------

class PlayOrDrawTest : public openkit::DialogTest {
protected:
    // A member, because the dialog receives its address through the LPARAM and the tests read the
    // answer from it after the dialog has closed.
    PlayOrDrawBlock block{};
    INT_PTR run(int winner, int tossed)
    {
        // The block is rebuilt for every run with the answer at -1, so an answer left from the run
        // before cannot satisfy a check.
        block = PlayOrDrawBlock{winner, tossed, -1};
        return DialogBoxParamA(nullptr, PLAY_OR_DRAW_DIALOG, main, dlgproc_duel_coin_flip,
                               reinterpret_cast<LPARAM>(&block));
    }
};

TEST_F(PlayOrDrawTest, TheHumanAnswersWithTheButtonsOrTheKeys)
{
    struct Case {
        const char* how;
        std::vector<int> presses;    // buttons pressed, in turn
        std::vector<WPARAM> keys;    // keys to the focus, in turn
        int answer;
    };
    const Case cases[] = {
        {"Play first pressed", {PLAY_OR_DRAW_PLAY}, {}, 1},
        {"Draw first pressed", {PLAY_OR_DRAW_DRAW}, {}, 0},
        {"Enter on the default button", {}, {VK_RETURN}, 1},
        {"Tab to the second button, then Enter", {}, {VK_TAB, VK_RETURN}, 0},
    };
    for (const Case& c : cases) {
        bool checked = false;
        size_t step = 0;
        // The first frame checks the waiting dialog, posts the stray input and returns; the
        // answers start on later frames. If the stray click or character closed the dialog, no
        // answer would be given and the check on block.answer would fail.
        on_each_frame([&](uint64_t ms) {
            if (!checked) {
                checked = true;
                EXPECT_TRUE(shown(PLAY_OR_DRAW_PLAY) && shown(PLAY_OR_DRAW_DRAW)) << c.how;
                EXPECT_EQ(text_of(PLAY_OR_DRAW_HEADLINE), line_of("DIALOG_PLAYORDRAW", 3));
                EXPECT_EQ(text_of(PLAY_OR_DRAW_TEXT), line_of("DIALOG_PLAYORDRAW", 4));
                EXPECT_EQ(text_of(PLAY_OR_DRAW_DRAW), line_of("DIALOG_PLAYORDRAW", 6));
                EXPECT_EQ(ValdrenneGetFocus(), item(PLAY_OR_DRAW_PLAY)) << "the first button has the focus";
                // While the buttons wait, a click on the dialog or a character does not end it.
                PostMessageA(valdrenne_win32_active_dialog(), WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
                PostMessageA(valdrenne_win32_active_dialog(), WM_CHAR, 'x', 0);
                return;
            }
            // One step is taken at each whole 100 ms, so an input is handled before the next one
            // comes. In the Tab case the focus moves at 100 ms and Enter reaches the second button
            // at 200 ms, giving answer 0.
            if (ms < 100 || ms % 100 != 0) return;
            // A single counter runs through the presses and then the keys. With one press and two
            // keys, steps 1 and 2 would give key indexes 0 and 1; once both lists are used up
            // nothing more is sent.
            if (step < c.presses.size()) press(c.presses[step++]);
            else if (step < c.presses.size() + c.keys.size()) key(c.keys[step++ - c.presses.size()]);
        });
        EXPECT_EQ(run(0, 1), 1) << c.how;
        EXPECT_EQ(block.answer, c.answer) << c.how;
    }
}

TEST_F(PlayOrDrawTest, TheComputersChoiceAppearsAfterASecondAndTheDialogClosesByItself)
{
    for (int tossed : {1, 0}) {
        bool buttons = true;
        uint64_t text_at = 0, closed_at = 0;
        std::string headline, answer_text;
        bool headline_shown = false;
        on_each_frame([&](uint64_t ms) {
            buttons = shown(PLAY_OR_DRAW_PLAY) || shown(PLAY_OR_DRAW_DRAW);
            headline_shown = shown(PLAY_OR_DRAW_HEADLINE);
            headline = text_of(PLAY_OR_DRAW_HEADLINE);
            answer_text = text_of(PLAY_OR_DRAW_TEXT);
            // The text control holds its words whether or not it is visible, so the moment of
            // appearance is taken from its visibility and not from its text.
            if (text_at == 0 && shown(PLAY_OR_DRAW_TEXT)) text_at = ms;
            closed_at = ms;
        });
        EXPECT_EQ(run(1, tossed), 1);
        EXPECT_FALSE(buttons);
        EXPECT_GE(text_at, 1000u);
        EXPECT_LT(text_at, 1100u);
        // The text comes at about 1000 ms and stays for 3000, so the last frame falls near 4000;
        // 100 ms are allowed on either side.
        EXPECT_GE(closed_at, 3900u) << "shown for 3 s";
        EXPECT_LT(closed_at, 4100u);
        // Either answer is valid for the computer. It is asserted here because the expected line
        // is picked from it: a leftover -1 would otherwise be taken for "draw".
        ASSERT_TRUE(block.answer == 0 || block.answer == 1);
        if (tossed) {
            EXPECT_TRUE(headline_shown);
            EXPECT_EQ(headline, line_of("DIALOG_PLAYORDRAW", 0, kName));
            EXPECT_EQ(answer_text, line_of("DIALOG_PLAYORDRAW", block.answer == 1 ? 1 : 2));
        } else {
            EXPECT_FALSE(headline_shown);
            EXPECT_EQ(answer_text, line_of("DIALOG_PLAYORDRAW", block.answer == 1 ? 7 : 8, kName));
        }
    }
    // A click ends the computer's dialog without waiting.
    on_each_frame([&](uint64_t ms) {
        // The click comes at 200 ms, before the choice has even appeared, so finishing under 500
        // ms shows that neither the first second nor the three that follow are waited out.
        if (ms == 200) PostMessageA(valdrenne_win32_active_dialog(), WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
    });
    const uint64_t start = valdrenne_clock_ms();
    EXPECT_EQ(run(1, 1), 1);
    EXPECT_LT(valdrenne_clock_ms() - start, 500u);
}

TEST_F(PlayOrDrawTest, WithNobodyInTheHumansSeatTheHumansSidePlaysFirstWithoutWaiting)
{
    g_duel_network_state = 1;
    bool buttons = true;
    // The flag starts true and drops for good on the first frame that shows neither button. If no
    // frame ran at all it would stay true and fail the check.
    on_each_frame([&](uint64_t) { buttons = buttons && (shown(PLAY_OR_DRAW_PLAY) || shown(PLAY_OR_DRAW_DRAW)); });
    const uint64_t start = valdrenne_clock_ms();
    EXPECT_EQ(run(0, 1), 1);
    EXPECT_FALSE(buttons);
    EXPECT_EQ(block.answer, 1);
    // The bound leaves room for the one second and the three seconds of the computer's dialog,
    // with 200 ms to spare; a dialog waiting for a button would run past it.
    EXPECT_LT(valdrenne_clock_ms() - start, 4200u);
}

// ---- the opening hand -------------------------------------------------------------------------------------------

LRESULT record_hand_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Global because a window procedure can capture nothing. It outlives a test, so each user clears
// it before opening a dialog.
std::vector<UINT> g_hand_messages;
LRESULT record_hand_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Only messages from WM_USER up are kept. The ordinary window messages, such as those for
    // creation and painting, would otherwise mix in and the exact comparisons with a one-element
    // list would fail.
    if (message >= WM_USER) g_hand_messages.push_back(message);
    return DefWindowProcA(window, message, wparam, lparam);
}

class OpeningHandTest : public openkit::DialogTest {
protected:
    OpeningHandBlock block{};
    // The hand states come as human then computer, but opening_block takes the antes as computer
    // then human, ahead of the hands; keep the swap when changing either list. An ante of -1 means
    // that the side stakes nothing.
    INT_PTR run(int starter, int human, int computer, int redraws_too, int human_ante = 3, int computer_ante = 4)
    {
        block = duelkit::opening_block(starter, computer_ante, human_ante, human, computer, redraws_too);
        return DialogBoxParamA(nullptr, OPENING_HAND_DIALOG, main, dlgproc_duel_redraw_ante,
                               reinterpret_cast<LPARAM>(&block));
    }
};

TEST_F(OpeningHandTest, WithBothHandsNormalOnlyOkIsOfferedAndEnterKeepsTheHand)
{
    bool mulligan = true, checked = false;
    on_each_frame([&](uint64_t ms) {
        if (!checked) {
            checked = true;
            mulligan = shown(OPENING_HAND_MULLIGAN);
            EXPECT_EQ(ValdrenneGetFocus(), item(IDOK));
            EXPECT_EQ(text_of(OPENING_HAND_STARTER), line_of("DIALOG_MULLIGAN", 1));
            EXPECT_EQ(text_of(OPENING_HAND_COMPUTER), line_of("DIALOG_MULLIGAN", 7, kName));
            EXPECT_EQ(text_of(IDOK), line_of("DIALOG_MULLIGAN", 11));
            EXPECT_TRUE(shown(OPENING_HAND_COMPUTER_ANTE_LABEL) && shown(OPENING_HAND_HUMAN_ANTE_LABEL));
            EXPECT_FALSE(shown(OPENING_HAND_COMPUTER_ANTE)) << "the card frames are drawn over, not shown";
            RECT placed{};
            ValdrenneGetWindowRect(valdrenne_win32_active_dialog(), &placed);
            // The dialog is 790 wide on a screen of 1024, so centred it starts at 117.
            EXPECT_EQ(placed.left, (1024 - 790) / 2) << "no new hand offered: the dialog stays centred";
        }
        if (ms == 200) key(VK_RETURN);
    });
    EXPECT_EQ(run(0, 0, 0, 0), 0);
    EXPECT_FALSE(mulligan);
    EXPECT_EQ(block.result, 0);
}

TEST_F(OpeningHandTest, ANewHandClosesTheDialogTwoSecondsLaterAndTellsTheComputersHand)
{
    // The computer's hand window is swapped for one that records its messages. The real handle is
    // kept so that it can be put back at the end, after the recorder is destroyed.
    HWND computer_hand = g_duel_windows.hand[1];
    g_duel_windows.hand[1] = duelkit::stand_in_window("OpeningHandRecorder", record_hand_message);
    g_hand_messages.clear();
    uint64_t pressed_at = 0, after_text_at = 0, closed_at = 0;
    bool ok_hidden = false, mulligan_disabled = false, computer_line_hidden = false;
    int right = -1;
    ValdrenneShowWindow(g_duel_windows.hand[0], SW_SHOW);  // as the duel shows it
    RECT hand{};
    ValdrenneGetWindowRect(g_duel_windows.hand[0], &hand);
    on_each_frame([&](uint64_t ms) {
        // The opening state is read at 20 ms, well before the press at 200, since the press hides
        // OK and disables the new-hand button.
        if (ms == 20) {
            EXPECT_TRUE(shown(OPENING_HAND_MULLIGAN));
            EXPECT_EQ(ValdrenneGetFocus(), item(OPENING_HAND_MULLIGAN));
            EXPECT_EQ(text_of(OPENING_HAND_MULLIGAN), line_of("DIALOG_MULLIGAN", 10));
            computer_line_hidden = !shown(OPENING_HAND_COMPUTER);
            RECT placed{};
            ValdrenneGetWindowRect(valdrenne_win32_active_dialog(), &placed);
            right = placed.right;
        }
        if (ms == 200) {
            pressed_at = ms;
            press(OPENING_HAND_MULLIGAN);
        }
        if (pressed_at != 0 && after_text_at == 0 && shown(OPENING_HAND_AFTER)) {
            after_text_at = ms;
            EXPECT_EQ(text_of(OPENING_HAND_AFTER), line_of("DIALOG_MULLIGAN", 8, kName));
        }
        // Both states are read again on every frame until the dialog closes, so they must hold to
        // the end. The 20 ms give the press time to be handled.
        if (pressed_at != 0 && ms > pressed_at + 20) {
            ok_hidden = !shown(IDOK);
            mulligan_disabled = !IsWindowEnabled(item(OPENING_HAND_MULLIGAN));
        }
        closed_at = ms;
    });
    EXPECT_EQ(run(0, 1, 0, 1), 1);
    EXPECT_EQ(block.result, 1);
    EXPECT_TRUE(computer_line_hidden) << "only the human's hand is bad";
    EXPECT_EQ(right, hand.left - 5) << "a dialog offering a new hand moves left, clear of the hand";
    EXPECT_TRUE(ok_hidden);
    EXPECT_TRUE(mulligan_disabled);
    EXPECT_GE(after_text_at, pressed_at + 500);
    EXPECT_LT(after_text_at, pressed_at + 600);
    // Pressed at 200 ms, the line appears at about 700 and the dialog closes at about 2700.
    // Measured from the press that is 2500, checked as 2400 to just under 2700.
    EXPECT_GE(closed_at, pressed_at + 2400) << "half a second, then two";
    EXPECT_LT(closed_at, pressed_at + 2700);
    // The whole list is compared, so a second reset or another private message to the hand would
    // fail too.
    EXPECT_EQ(g_hand_messages, std::vector<UINT>{DUEL_MSG_RESET}) << "the computer draws again too";
    ValdrenneDestroyWindow(g_duel_windows.hand[1]);
    g_duel_windows.hand[1] = computer_hand;
}

TEST_F(OpeningHandTest, TheComputersHandAndTheMissingAnteCardAreReported)
{
    struct Case {
        int starter, computer;
        int starter_line, computer_line;
    };
    const Case cases[] = {{1, 1, 0, 4}, {1, 2, 0, 5}, {0, 3, 1, 6}};
    for (const Case& c : cases) {
        bool checked = false;
        on_each_frame([&](uint64_t ms) {
            if (!checked) {
                checked = true;
                EXPECT_EQ(text_of(OPENING_HAND_STARTER), line_of("DIALOG_MULLIGAN", c.starter_line, kName));
                EXPECT_TRUE(shown(OPENING_HAND_COMPUTER));
                EXPECT_EQ(text_of(OPENING_HAND_COMPUTER), line_of("DIALOG_MULLIGAN", c.computer_line, kName));
                EXPECT_TRUE(shown(OPENING_HAND_MULLIGAN)) << "the computer's bad hand offers a new hand too";
                EXPECT_FALSE(shown(OPENING_HAND_HUMAN_ANTE_LABEL)) << "the human antes nothing";
                EXPECT_TRUE(shown(OPENING_HAND_COMPUTER_ANTE_LABEL));
            }
            if (ms == 100) press(IDOK);
        });
        EXPECT_EQ(run(c.starter, 0, c.computer, 0, -1, 4), 0);
    }
}

// Cards of the card table with a name, as the page titles them: n card ids.
std::vector<int> named_card_ids(int n)
{
    // Ids are taken in rising order from 1, so none comes twice. The list is shorter than n when
    // the table runs out, which is why callers assert its size before indexing it.
    std::vector<int> ids;
    for (int id = 1; id < global_available_slots && static_cast<int>(ids.size()) < n; ++id) {
        const RawCardRecord& r = global_raw_cards_storage[id];
        if (r.name != nullptr && std::strlen(r.name) > 3 && CardTypeFromID(id) >= 5) ids.push_back(id);
    }
    return ids;
}

struct DrawnTitle {
    std::string text;
    RECT ink;
};

// Called for each text drawn while the observer is set. Only text drawn on the dialog's own
// backing surface and leaving ink is kept, and it is copied by its length into the vector passed
// as user data.
void record_title(const GdiDrawnText* drawn, void* seen)
{
    HWND dialog = valdrenne_win32_active_dialog();
    if (dialog == nullptr || drawn->dc != valdrenne_window_backing_dc(dialog) || drawn->ink.right <= drawn->ink.left) return;
    static_cast<std::vector<DrawnTitle>*>(seen)->push_back({std::string(drawn->text, static_cast<size_t>(drawn->length)), drawn->ink});
}

// What the open opening page shows of each side's stakes, read as a player reads it: the label over the side's
// place, and each card in the dialog with its title written inside it where no later card covers it; the point over
// that title names the card.
void check_stakes_on_page(const std::vector<int>& human, const std::vector<int>& computer)
{
    HWND dialog = valdrenne_win32_active_dialog();
    ASSERT_NE(dialog, nullptr);
    std::vector<DrawnTitle> titles;
    // The observer is set only around a forced repaint. UpdateWindow paints before it returns, so
    // the list is complete when the observer is removed, and it must be removed because it points
    // at a local vector.
    valdrenne_set_gdi_text_observer(record_title, &titles);
    InvalidateRect(dialog, nullptr, TRUE);
    UpdateWindow(dialog);
    valdrenne_set_gdi_text_observer(nullptr, nullptr);
    RECT client{};
    ValdrenneGetClientRect(dialog, &client);
    const std::vector<int>* sides[2] = {&human, &computer};
    for (int side = 0; side < 2; ++side) {
        const std::vector<int>& stakes = *sides[side];
        const int n = static_cast<int>(stakes.size());
        const int label = side == 0 ? OPENING_HAND_HUMAN_ANTE_LABEL : OPENING_HAND_COMPUTER_ANTE_LABEL;
        EXPECT_EQ(shown(label), n > 0) << "side " << side;
        if (n > 0) {
            EXPECT_EQ(text_of(label), side == 0 ? line_of("DIALOG_MULLIGAN", n > 1 ? 13 : 3)
                                                : line_of("DIALOG_MULLIGAN", n > 1 ? 12 : 2, kName));
        }
        const RECT slot = duel_dialog_control_rect(dialog, side == 0 ? OPENING_HAND_HUMAN_ANTE : OPENING_HAND_COMPUTER_ANTE);
        for (int k = 0; k < n; ++k) {
            const RECT card = opening_stake_rect(slot, n, k);
            EXPECT_TRUE(card.left == slot.left && card.right == slot.right && card.top >= slot.top)
                << "card " << k << " stands in its side's column";
            EXPECT_TRUE(card.bottom <= client.bottom) << "card " << k << " stands inside the dialog";
            const std::string name = global_raw_cards_storage[stakes[static_cast<size_t>(k)]].name;
            bool seen = false;
            // The same name may be drawn more than once, for example where both sides are searched
            // in one list, so drawings that lie outside this card or under the next are passed
            // over and one good one is enough.
            for (const DrawnTitle& t : titles) {
                if (t.text != name) continue;
                const RECT& ink = t.ink;
                const bool inside = ink.left >= card.left && ink.top >= card.top && ink.right <= card.right && ink.bottom <= card.bottom;
                bool clear = true;
                if (k + 1 < n) {
                    const RECT next = opening_stake_rect(slot, n, k + 1);
                    // The next card hides what lies below its top and right of its left edge, so
                    // the title is clear if its ink ends above the one or left of the other. The
                    // last card has nothing over it.
                    clear = ink.bottom <= next.top || ink.right <= next.left;
                }
                if (!inside || !clear) continue;
                seen = true;
                // The middle of the ink is where a reader would point. In a fan the rectangles
                // overlap, so this also checks that the hit test picks the right card among them.
                const POINT at{(ink.left + ink.right) / 2, (ink.top + ink.bottom) / 2};
                EXPECT_EQ(opening_stake_at(dialog, at), stakes[static_cast<size_t>(k)]) << "the point over " << name;
            }
            EXPECT_TRUE(seen) << "the title of " << name << " (side " << side << ", card " << k << ") is in sight";
        }
    }
}

// Every card at stake of each side stands on the opening page: one card is "this card", several are "these cards",
// and they fan down from their side's place with every title in sight.
TEST_F(OpeningHandTest, EveryCardAtStakeStandsOnThePageWithItsTitleInSight)
{
    // The longest case reaches ids[9], so ten are needed.
    const std::vector<int> ids = named_card_ids(10);
    ASSERT_EQ(ids.size(), 10u);
    const struct {
        const char* what;
        std::vector<int> human, computer;
    } cases[] = {
        {"one card each", {ids[0]}, {ids[1]}},
        {"two of the player's, as a held town stakes them", {ids[0], ids[2]}, {ids[1]}},
        {"three of the player's and none of the computer's", {ids[0], ids[2], ids[3]}, {}},
        {"three of the computer's", {}, {ids[4], ids[5], ids[6]}},
        {"six of the computer's: a fan longer than the dialog was", {ids[0]}, {ids[4], ids[5], ids[6], ids[7], ids[8], ids[9]}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool checked = false;
        on_each_frame([&](uint64_t ms) {
            if (!checked && ms >= 60) {
                checked = true;
                check_stakes_on_page(c.human, c.computer);
            }
            if (ms == 200) press(IDOK);
        });
        // The block is built here and not through run(), which takes a single card for each side.
        block = duelkit::opening_block(0, c.computer, c.human, 0, 0, 0);
        EXPECT_EQ(DialogBoxParamA(nullptr, OPENING_HAND_DIALOG, main, dlgproc_duel_redraw_ante, reinterpret_cast<LPARAM>(&block)), 0);
        EXPECT_TRUE(checked);
    }
}

// The opening as the engine calls it names what the duel's ante holds, every card of it: the page reads the ante, of
// which the engine's call passes only the first cards.
TEST_F(OpeningHandTest, TheOpeningAsTheEngineCallsItNamesEveryCardOfTheAnte)
{
    const std::vector<int> ids = named_card_ids(4);
    ASSERT_EQ(ids.size(), 4u);
    const std::vector<int> human = {ids[0], ids[1], ids[2]}, computer = {ids[3]};
    // The ante holds card types, not card ids, so the ids are converted on the way in; the page is
    // then expected to name the ids again.
    for (size_t k = 0; k < human.size(); ++k) global_ante_cards[0][k] = CardTypeFromID(human[k]);
    global_ante_cards[1][0] = CardTypeFromID(computer[0]);
    g_starting_player_was_random = 0;
    bool checked = false;
    on_each_frame([&](uint64_t ms) {
        if (!checked && ms >= 60) {
            checked = true;
            check_stakes_on_page(human, computer);
        }
        if (ms == 200) press(IDOK);
    });
    int starter = -1, mulligan = -1, other = -1;
    // The call passes the computer's first ante card before the human's. The human's second and
    // third cards are in the global ante only, so the page can show them only by reading it there.
    EXPECT_EQ(run_duel_coin_flip_dialogs(&starter, &mulligan, 0, 0, global_ante_cards[1][0], global_ante_cards[0][0], 0, 0, 0,
                                         &other),
              1);
    EXPECT_TRUE(checked);
}

// ---- the whole opening ----------------------------------------------------------------------------------------

class OpeningTest : public openkit::DialogTest {};

TEST_F(OpeningTest, TheWinnersChoiceDecidesWhoStartsAndANewHandIsPassedOn)
{
    int starter = -1, mulligan = -1, other = -1;
    // A null output pointer makes the call return 0. No callback has been installed yet that could
    // answer a dialog.
    EXPECT_EQ(run_duel_coin_flip_dialogs(nullptr, &mulligan, 0, 0, -1, -1, 0, 0, 0, &other), 0);
    EXPECT_EQ(run_duel_coin_flip_dialogs(&starter, nullptr, 0, 0, -1, -1, 0, 0, 0, &other), 0);

    // The given starter without a chance draw: no play-or-draw question.
    g_starting_player_was_random = 0;
    std::vector<int> dialogs;
    on_each_frame([&](uint64_t) {
        // The two numbers are only compared with each other here: a dialog with the play button
        // counts as 244, whatever else is open as 227. Repeats in a row are dropped, so the list
        // gives the order of dialogs and not the number of frames.
        const int kind = item(PLAY_OR_DRAW_PLAY) != nullptr ? 244 : 227;
        if (dialogs.empty() || dialogs.back() != kind) dialogs.push_back(kind);
        // OK is pressed only once the page says that the computer starts, so a page with the wrong
        // starter would not be answered.
        if (kind == 227 && text_of(OPENING_HAND_STARTER) == line_of("DIALOG_MULLIGAN", 0, kName)) press(IDOK);
    });
    EXPECT_EQ(run_duel_coin_flip_dialogs(&starter, &mulligan, 1, 0, -1, -1, 0, 0, 0, &other), 1);
    EXPECT_EQ(dialogs, std::vector<int>{227});
    EXPECT_EQ(starter, 1);
    EXPECT_EQ(mulligan, 0);
    EXPECT_EQ(other, 0);

    // The human starts by chance, draws first and takes a new hand: the computer starts, and the human's hand
    // is told to start over.
    g_starting_player_was_random = 1;
    dialogs.clear();
    HWND human_hand = g_duel_windows.hand[0];
    g_duel_windows.hand[0] = duelkit::stand_in_window("OpeningHumanHand", record_hand_message);
    g_hand_messages.clear();
    on_each_frame([&](uint64_t ms) {
        const int kind = item(PLAY_OR_DRAW_PLAY) != nullptr ? 244 : 227;
        if (dialogs.empty() || dialogs.back() != kind) dialogs.push_back(kind);
        if (ms % 200 != 0) return;
        if (kind == 244) press(PLAY_OR_DRAW_DRAW);
        // The button stays in sight but disabled for the two seconds after it is pressed, so
        // without the enabled check it would be pressed again every 200 ms.
        if (kind == 227 && shown(OPENING_HAND_MULLIGAN) && IsWindowEnabled(item(OPENING_HAND_MULLIGAN)))
            press(OPENING_HAND_MULLIGAN);
    });
    EXPECT_EQ(run_duel_coin_flip_dialogs(&starter, &mulligan, 0, 0, -1, -1, 1, 0, 0, &other), 1);
    EXPECT_EQ(dialogs, (std::vector<int>{244, 227}));
    // Side 0 won the chance draw and chose to draw, so the start passes to side 1.
    EXPECT_EQ(starter, 1) << "the winner drew first";
    EXPECT_EQ(mulligan, 1);
    g_starting_player_was_random = 0;
    // The hand was emptied before the dialogs returned, so before the engine deals the new hand; nothing of it
    // waits in the queue to come after those cards.
    EXPECT_EQ(g_hand_messages, std::vector<UINT>{DUEL_MSG_RESET});
    MSG msg{};
    // The filter admits just the reset message for this window. Finding one here would mean that
    // it had been posted and was still to come, after the new cards.
    EXPECT_FALSE(PeekMessageA(&msg, g_duel_windows.hand[0], DUEL_MSG_RESET, DUEL_MSG_RESET, PM_REMOVE));
    ValdrenneDestroyWindow(g_duel_windows.hand[0]);
    g_duel_windows.hand[0] = human_hand;
}

}  // namespace

namespace {

// The opening dialogs that go away by themselves go away at once on a click on their face: the coin toss, and
// the opening hand once its new hand was taken and no button is left.
TEST_F(OpeningHandTest, DialogsThatGoAwayByThemselvesGoAwayOnAClick)
{
    g_duel_interface_options.show_coin_flips = 0;
    on_each_frame([](uint64_t ms) {
        // The click comes at 300 ms, before the still result appears at one second, so the toss
        // can be left even before its outcome is shown.
        if (ms == 300) openkit::click_dialog_at(5, 5);
    });
    uint64_t start = valdrenne_clock_ms();
    show_coin_flip_dialog(0, "Call it!", 1);
    EXPECT_LT(valdrenne_clock_ms() - start, 1000u) << "the coin toss waits 15 s for nobody";

    uint64_t pressed_at = 0;
    on_each_frame([&](uint64_t ms) {
        if (ms == 200) {
            pressed_at = ms;
            openkit::press(OPENING_HAND_MULLIGAN);
        }
        // The new hand is taken at 200 ms and its line appears at about 700; the click at 1000
        // then cuts short a wait that would last until about 2700.
        if (ms == 1000) openkit::click_dialog_at(5, 5);
    });
    start = valdrenne_clock_ms();
    EXPECT_EQ(run(0, 1, 0, 0), 1);
    EXPECT_GT(pressed_at, 0u);
    EXPECT_LT(valdrenne_clock_ms() - start, 1500u) << "the opening hand waits 2 s after the new hand for nobody";

    // While its button waits for the person, a click on its face closes nothing.
    on_each_frame([](uint64_t ms) {
        // The click at 300 ms must leave the dialog open until OK is pressed at 3000; had it
        // closed the dialog, the elapsed time would be far below the 3000 ms required.
        if (ms == 300) openkit::click_dialog_at(5, 5);
        if (ms == 3000) openkit::press(IDOK);
    });
    start = valdrenne_clock_ms();
    run(0, 0, 0, 0);
    EXPECT_GE(valdrenne_clock_ms() - start, 3000u);
}

}  // namespace
