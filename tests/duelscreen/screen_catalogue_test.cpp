// The duel's screens in the catalogue (support/screen_catalogue.h), as a player meets them in a duel of the
// adventure: the duel's main window and its child windows over a generated data folder, both sides' cards on the
// board, the player under the longest name a player can give and the opponent under the longest name the shipped
// creatures have. Each screen is reached once by a route that cannot wander (a scripted state, a fixed request):
// the board, the player's and the opponent's faces, the full card view showing a card whose rules name a generic
// cost, the prompt strip with both buttons, the attack window, the spell chain, the territory's menu with its
// submenu open, the big-card choice (the human's, the computer's, and the computer's announcement of an X spell),
// card picking, a library a card searches, the graveyard's list, the duel's end, the save notice, and each of the
// duel's dialogs opened over the board; every frame drawn by the ImGui bridge as the duel's pump draws it, and read
// by the record of drawn text (the Record tests) and by OCR (the Ocr tests).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "cards/card_support.h"
#include "cards/creatures_graveyard.h"
#include "cards/instants_shared_spells.h"
#include "data/card_db.h"
#include "data/checked_format.h"
#include "data/global_other.h"
#include "data/global_strings.h"
#include "data/savegame_files.h"
#include "duel/duel.h"
#include "duel/duel_card_state.h"
#include "duel/duel_globals.h"
#include "duel/duel_events.h"
#include "duel/duel_stack.h"
#include "duel/duel_texts.h"
#include "duel/duel_turn.h"
#include "duel_dialog_kit.h"
#include "duelscreen/duel_card_picking.h"
#include "duelscreen/duel_face_window.h"
#include "duelscreen/duel_full_card_view.h"
#include "duelscreen/duel_graveyard_window.h"
#include "duelscreen/duel_host.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_main_window.h"
#include "duelscreen/duel_prompt_window.h"
#include "duelscreen/duel_requests.h"
#include "duelscreen/duel_save_notice.h"
#include "duelscreen/duel_text_choice.h"
#include "support/screen_catalogue.h"
#include "win32/winuser_runtime.h"

DIALOG_DRIVE_TEST_FILE();

namespace {

using catalogue::Visit;

// Where the list of the player's five graveyard cards lies on the board: from the board's left edge (the phase bar's
// right, clear of the full card view and the life totals), cards as large as a player reads them, three a row side
// by side, two rows, in a 5-pixel frame, moved up to end on the screen.
constexpr RECT kGraveyardList{298, 768 - (2 * 300 + 5 + 10), 298 + 200 + 2 * 205 + 10, 768};
using dialogkit::Script;

// The fixture of the test running, for the rows' reaching functions.
class DuelScreens;
DuelScreens* g_current = nullptr;

const char* player_name()
{
    return catalogue::kLongestName;
}

// Card table rows of the generated folder.
int creature_row(int n)
{
    int seen = 0;
    for (int row = 5; row < CARD_FIRST_EFFECT_ROW; ++row)
        if (global_cards_data[row].type == CARD_TYPE_CREATURE && global_cards_data[row].card_id > 0 && seen++ == n)
            return row;
    return -1;
}
int land_row(int colour)
{
    return colour;  // rows 0-4 are the basic lands
}
int row_of_type(uint8_t type, int n = 0)
{
    int seen = 0;
    for (int row = 5; row < CARD_FIRST_EFFECT_ROW; ++row)
        if ((global_cards_data[row].type & type) && global_cards_data[row].card_id > 0 && seen++ == n) return row;
    return -1;
}
// The first card whose rules text names a generic cost as a symbol.
int card_with_generic_cost_in_rules()
{
    for (int id = 0; id < global_available_slots; ++id) {
        const char* rules = global_raw_cards_storage[id].rules_text;
        if (rules == nullptr) continue;
        for (const char* p = std::strchr(rules, '|'); p != nullptr; p = std::strchr(p + 1, '|'))
            if (p[1] >= '1' && p[1] <= '9' && std::strstr(rules, "more") != nullptr) return id;
    }
    return -1;
}

class DuelScreens : public dialogkit::DuelDialogFixture {
protected:
    DuelScreenHostHooks hooks_{nullptr, nullptr, nullptr, player_name};
    void SetUp() override
    {
        // The screens show the duel's state: each row starts from a duel as it starts (empty zones, no mana, the
        // starting totals), whatever duel an earlier suite played, and sets what it shows over it.
        reset_duel_state_tables();
        for (int p = 0; p < DUEL_PLAYERS; ++p) {
            g_life[p] = 20;
            g_poison_counters[p] = 0;
            g_card_431_active[p] = 0;
        }
        DuelDialogFixture::SetUp();
        duel_screen_set_host_hooks(&hooks_);
        g_duel_run_mode = 4;  // a duel of the adventure
        // The opponent under the longest name of the shipped creatures, as the duel's start names it.
        std::string longest;
        for (int type = 1; type < 400; ++type) {
            char name[50] = "";
            duel_opponent_display_name(type, name, sizeof name);
            if (std::strlen(name) > longest.size()) longest = name;
        }
        ASSERT_FALSE(longest.empty());
        std::snprintf(g_saved_player_name, sizeof g_saved_player_name, "%s", longest.c_str());
        std::snprintf(g_duel_message_text, sizeof g_duel_message_text, "%s", longest.c_str());
        g_current = this;
    }
    void TearDown() override
    {
        g_current = nullptr;
        g_duel_modal_action_active = 0;
        g_attacking_creature_count = 0;
        for (int k = 0; k < DUEL_STACK_ENTRIES; ++k) global_stack_cards[k].player = -1;
        duel_screen_set_host_hooks(nullptr);
        DuelDialogFixture::TearDown();
    }

public:
    using DuelDialogFixture::duel_dialogs;
    using DuelDialogFixture::put_in_play;
};

// A prompt that tells the player to click one of the prompt strip's buttons names one the screen shows. The prompt's
// words are drawn one by one: its lines are read whole.
void expect_named_buttons_shown(const catalogue::Look& look)
{
    std::map<std::tuple<HWND, LONG, LONG, int>, std::map<int, std::string>> lines;
    std::vector<std::string> texts;
    for (const TextSeen& t : look.texts) {
        if (t.line > 0)
            lines[{t.window, t.given.left, t.given.top, t.line}][t.word] = t.text;
        else
            texts.push_back(t.text);
    }
    for (const auto& [where, words] : lines) {
        std::string line;
        for (const auto& [k, word] : words) line += (line.empty() ? "" : " ") + word;
        texts.push_back(line);
    }
    for (int k = 0; k < 2; ++k) {
        const std::string label = duel_text_line(DUEL_UI_STRINGS_FILE, "BUTTONLABELS", k);
        for (const std::string& text : texts) {
            if (text.find("click " + label) == std::string::npos) continue;
            EXPECT_NE(catalogue::find_text(look, label), nullptr) << "\"" << text << "\" names a button not shown";
        }
    }
}

// Looks at the frame, then draws it fresh: every window of the duel painted anew from the duel's state, in the next
// frame.
void look(Visit& v)
{
    const dialogkit::Shot shot = dialogkit::take_shot(nullptr);
    v.look = catalogue::look_at_frame(shot.rgba.data(), shot.width, shot.height, shot.width * 4);
    expect_named_buttons_shown(v.look);
    valdrenne_win32_repaint_every_window();
    const dialogkit::Shot fresh = dialogkit::take_shot(nullptr);
    v.fresh = catalogue::look_at_frame(fresh.rgba.data(), fresh.width, fresh.height, fresh.width * 4);
}

void frames(int n)
{
    for (int k = 0; k < n; ++k) dialogkit::frame();
}

// The board as a duel of the adventure shows it a few turns in: laid out, both sides' backdrops, both hands, lands
// and creatures on both sides, a few cards in the player's hand. A modal window is looked at on its own (shown
// false): what it covers of the board is no fault of either.
void set_board(bool shown = true)
{
    HWND main = g_duel_windows.main;
    for (HWND side : g_duel_windows.territory) reset_battlefield_layout_positions(side);
    apply_duel_backdrop_art(1, 4, 1);
    apply_duel_backdrop_art(0, 3, 2);
    if (shown) {
        ValdrenneShowWindow(main, SW_SHOW);
        for (HWND hand : g_duel_windows.hand) ValdrenneShowWindow(hand, SW_SHOW);
    }
    for (int p = 0; p < DUEL_PLAYERS; ++p) {
        for (int k = 0; k < 3; ++k) DuelScreens::put_in_play(p, k, land_row(p == 0 ? 3 : 4));
        for (int k = 0; k < 2; ++k) DuelScreens::put_in_play(p, 10 + k, creature_row(k + p));
    }
    for (int k = 0; k < 4; ++k) {
        DuelScreens::put_in_play(0, 40 + k, creature_row(2 + k));
        global_card_instances[0][40 + k].state = 0;  // in the hand
    }
    notify_duel_action(nullptr, 255);
    frames(3);
}

// The board and a look at it.
void board(Visit& v)
{
    set_board();
    look(v);
}

// A modal window the duel opens over the board, looked at once `ready` says it shows what a player meets, then
// ended. `open` runs the dialog's own loop.
void modal(Visit& v, const std::function<void()>& open, const std::function<bool()>& ready = [] { return true; },
           bool board = true)
{
    if (board) set_board(false);
    bool seen = false;
    std::vector<std::function<void()>> steps;
    for (int k = 0; k < 150; ++k)
        steps.push_back([&, k] {
            HWND d = valdrenne_win32_active_dialog();
            if (seen || d == nullptr || k < 3 || !ready()) return;
            seen = true;
            look(v);
            ValdrenneEndDialog(d, 0);
            PostMessageA(d, WM_NULL, 0, 0);
        });
    Script::start(steps, 5);
    open();
    Script::stop();
    EXPECT_TRUE(seen) << "the window was not seen ready";
}

// One of the duel's dialogs as the dialog kit opens it.
void dialog(Visit& v, const char* name, const std::function<bool()>& ready = [] { return true; })
{
    set_board(false);  // first: the kit's dialogs set what they show (the ante) over it
    for (const auto& c : g_current->duel_dialogs()) {
        if (std::string(c.name) != name) continue;
        modal(v, c.open, ready, false);
        return;
    }
    ADD_FAILURE() << "no dialog " << name;
}

// ---- the board's own windows --------------------------------------------------------------------------------------

// A player may be chosen: both faces stand in for their zone windows, each under its player's name.
void faces(Visit& v)
{
    set_board();
    set_player_directive_value(0, 1);
    set_player_directive_value(1, 1);
    set_duel_prompt_context(g_duel_windows.prompt, "Choose a player.", 1);
    frames(3);
    look(v);
    v.meant.push_back(player_name());
}

// The full card view shows a card whose rules text names a generic cost (its number drawn on a disc).
void full_card_view(Visit& v)
{
    set_board();
    const int card = card_with_generic_cost_in_rules();
    ASSERT_GE(card, 0);
    SendMessageA(g_duel_windows.full_card, FULL_CARD_MSG_SHOW, static_cast<WPARAM>(card), 0);
    frames(3);
    look(v);
}

// The prompt strip with the longest kind of line the duel asks with, its cost's symbols and both buttons.
void prompt_strip(Visit& v)
{
    set_board();
    set_duel_prompt_context(g_duel_windows.prompt,
                            "Casting: Challenge of the Stag King, Tap lands or other mana sources to pay|2|G|G", 3);
    frames(3);
    look(v);
}

// The computer attacks with both its creatures; the player blocks one, and is asked for more blockers.
void attack_window(Visit& v)
{
    set_board();
    for (int i = 0; i < 2; ++i) global_card_instances[1][10 + i].state |= 0x4;  // attacking
    global_card_instances[0][10].combat_link = 10;
    g_attacking_creature_count = 2;
    update_duel_selection_display(1, 23);
    notify_duel_action(nullptr, 255);
    // The prompt of the player's choice while the opponent attacks, with the button it names.
    set_duel_prompt_context(g_duel_windows.prompt, duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_MAIN", 7), PROMPT_BUTTON_SECOND);
    frames(3);
    // The steps' plaques are painted words; each must be read where its plaque stands.
    for (const char* word : {"Attack", "Block", "First", "Damage", "Main"}) v.meant.push_back(word);
    look(v);
}

// Four spells on the stack, the players in turn, each aimed at a creature of the other.
void spell_chain(Visit& v)
{
    set_board();
    const int trick = row_of_type(CARD_TYPE_INSTANT);
    ASSERT_GE(trick, 0);
    // Two spells, the players in turn, each aimed at one of the player's creatures. The opponent's creatures are out
    // of play: the chain stands at its own place then, over no card (with them in play it stands where it covers
    // the least of them, which the record would find partly hidden).
    for (int k = 10; k < 12; ++k) global_card_instances[1][k].internal_card_id = -1;
    for (int k = 0; k < 2; ++k) {
        const int player = k % 2;
        DuelScreens::put_in_play(player, 30 + k, trick);
        CardInstance& spell = global_card_instances[player][30 + k];
        spell.state = 0x20;
        spell.target_count = 1;
        spell.targets[0] = CardTargetPair{0, 10 + k};
        global_stack_cards[k] = CardTargetPair{player, 30 + k};
        g_stack_prompt_flags[k] = 1;
    }
    notify_duel_action(nullptr, 255);
    set_duel_prompt_context(g_duel_windows.prompt, "Interrupts may answer the spell.", 3);
    frames(3);
    look(v);
}

// The territory's menu, opened by the territory's lower right corner (where its button stands) while the duel waits
// for the player, its last entry's submenu open under the pointer.
void territory_menu(Visit& v)
{
    set_board();
    g_duel_modal_action_active = 1;
    HWND territory = g_duel_windows.territory[0];
    RECT r{};
    ValdrenneGetClientRect(territory, &r);
    // The player's second creature, which would lie under the menu, is not in play: the menu covers no text.
    global_card_instances[0][11].internal_card_id = -1;
    notify_duel_action(nullptr, 255);
    frames(3);
    SendMessageA(territory, WM_RBUTTONDOWN, 0, MAKELPARAM(r.right - 20, r.bottom - 35));
    frames(3);
    look(v);
    const TextSeen* more = catalogue::find_text(v.look, "More");
    ASSERT_NE(more, nullptr) << "the menu's submenu entry";
    const float x = static_cast<float>((more->ink.left + more->ink.right) / 2);
    const float y = static_cast<float>((more->ink.top + more->ink.bottom) / 2);
    dialogkit::feed(dialogkit::mouse_event(SDL_EVENT_MOUSE_MOTION, x, y));
    frames(30);  // ImGui opens a submenu after the pointer has rested on its entry
    look(v);
}

// The card's own menu, opened at the lower right of a creature of the computer: it opens over the ground between
// the territories (the player's lands are not yet in play), where it covers no text.
void card_menu(Visit& v)
{
    set_board();
    for (int k = 0; k < 3; ++k) global_card_instances[0][k].internal_card_id = -1;
    notify_duel_action(nullptr, 255);
    const int pair[2] = {1, 11};
    HWND card = nullptr;
    find_battlefield_card_window(g_duel_windows.territory[1], pair, nullptr, &card);
    ASSERT_NE(card, nullptr);
    SendMessageA(card, WM_RBUTTONDOWN, 0, MAKELPARAM(120, 120));
    SendMessageA(card, WM_RBUTTONUP, 0, MAKELPARAM(120, 120));
    frames(3);
    look(v);
}

// ---- the duel's questions and dialogs ------------------------------------------------------------------------------

// The player answers a card's question: the card large, a second card small, the question's lines to choose from.
void big_card_choice(Visit& v)
{
    modal(v, [] {
        do_dialog(0, 0, 10, 1, 10, "Pay the upkeep of this card?\n Pay 2 life.\n Sacrifice the creature.\n Do nothing.",
                  0);
    });
}

// The computer's answer to a card's question, its choice marked.
void computer_choice(Visit& v)
{
    modal(v, [] { do_dialog(1, 1, 10, -1, -1, "Pay the upkeep of this card?\n Pay 2 life.\n Do nothing.", 1); });
}

// The computer answers the choice a creature of the player's offers it, the card's own question: the three answers
// of the player's imp, its first (the longest) the computer's choice, marked on its white band.
void computer_choice_of_a_card(Visit& v)
{
    int imp = -1;
    for (int row = 5; row < CARD_FIRST_EFFECT_ROW && imp < 0; ++row)
        if (duel_row_behaviour_is(row, "card_537") && global_cards_data[row].card_id > 0) imp = row;
    ASSERT_GE(imp, 0) << "the card table holds the imp whose owner's opponent chooses";
    modal(v, [imp] {
        DuelScreens::put_in_play(0, 12, imp);
        card_537(0, 12, EVENT_ACTIVATE);
    });
}

// The computer casts a spell paid with X, a card whose cost holds X: the announcement's caption over that card.
void computer_casts(Visit& v)
{
    int spell = -1;
    for (int row = 5; row < CARD_FIRST_EFFECT_ROW && spell < 0; ++row)
        if (global_cards_data[row].generic_cost == -1 && global_cards_data[row].card_id > 0 &&
            (global_cards_data[row].type & CARD_TYPE_CREATURE) == 0)
            spell = row;
    ASSERT_GE(spell, 0) << "the card table holds a spell whose cost holds X";
    modal(v, [spell] {
        DuelScreens::put_in_play(1, 20, spell);
        const FormatArg args[2] = {format_arg(g_duel_message_text), format_arg(1)};
        char text[300];
        checked_format(text, sizeof text, duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_CAST1", 1), args);
        raw_do_dialog(1, 20, -1, -1, text, 0);
    });
}

// A card effect asks the player to pick two cards of a list.
void card_picking(Visit& v)
{
    modal(v, [] {
        const int cards[5] = {creature_row(0), creature_row(1), creature_row(2), creature_row(3), creature_row(4)};
        const char* prompts[2] = {"Choose the first card to return to your hand.", "Choose the second card."};
        int picks[2] = {-1, -1};
        select_multiple_cards_from_card_list(0, cards, 0, nullptr, 5, prompts, 2, picks, 1, 2);
    });
}

// A card that searches the player's library shows the library to pick from, under the card's own prompt.
void library_view(Visit& v)
{
    for (int i = 0; i < DUEL_ZONE_ENTRIES; ++i) global_library[0][i] = -1;
    for (int i = 0; i < 12; ++i) global_library[0][i] = creature_row(i);
    const int saved_active = g_duel_active;
    g_duel_active = 1;
    ASSERT_GT(load_card_prompt(CARD_PROMPTS_FILE, "CARD_307"), 0);
    const std::string prompt = g_text_lines[0];
    v.meant.push_back(prompt);
    modal(v, [&prompt] {
        show_deck(0, global_library[0], DUEL_ZONE_ENTRIES, prompt.c_str(), 1,
                  duel_text_line(DUEL_UI_STRINGS_FILE, "BUTTONLABELS", 0));
    });
    g_duel_active = saved_active;
    global_library[0][0] = -1;
}

// The player's graveyard, clicked: its five cards laid out over the board rightwards of the full card view, the
// newest first, until the next click (kGraveyardList); the pointer on the oldest, which the full card view shows
// whole beside the list.
void graveyard_list(Visit& v)
{
    set_board();
    // The player's creatures are out of play: under the list's lower row their figures would lie where its cards'
    // artist lines take the same colours, which the record cannot tell from figures showing through.
    for (int k = 10; k < 12; ++k) global_card_instances[0][k].internal_card_id = -1;
    for (int i = 0; i < 5; ++i) global_graveyard_slots[0][i] = creature_row(6 + i);
    global_graveyard_slots[0][5] = -1;
    notify_duel_action(nullptr, 255);
    frames(3);
    SendMessageA(g_duel_windows.graveyard[0], WM_LBUTTONDOWN, 0, MAKELPARAM(10, 10));
    HWND list = FindWindowExA(g_duel_windows.main, nullptr, "ExpandedGraveyard", nullptr);
    ASSERT_NE(list, nullptr);
    // The list's cards come to the top as they are made, the oldest last.
    HWND oldest = FindWindowExA(list, nullptr, "GraveyardCards", nullptr);
    ASSERT_NE(oldest, nullptr);
    ASSERT_EQ(GetWindowLongA(oldest, 0), global_cards_data[creature_row(6)].card_id);
    SendMessageA(oldest, DUEL_MSG_CUE_TEXT, 0, MAKELPARAM(20, 20));
    frames(3);
    // Its flavour text is the full card view's alone: the list's cards show name, cost and figures.
    const char* flavour = global_raw_cards_storage[global_cards_data[creature_row(6)].card_id].flavour_text;
    ASSERT_NE(flavour, nullptr);
    v.meant.push_back(flavour);
    look(v);
    SendMessageA(g_duel_windows.graveyard[0], GRAVEYARD_MSG_LIST, 0, 0);
    global_graveyard_slots[0][0] = -1;
}

// The duel's end: the player won, and the next draws are shown.
// The duel's end with both libraries as a duel leaves them, some twenty cards each: each side's next card shows.
void duel_end(Visit& v)
{
    for (int p = 0; p < DUEL_PLAYERS; ++p) {
        for (int k = 0; k < 20; ++k) global_library[p][k] = creature_row(3 + p + k % 3);
        global_library[p][20] = -1;
    }
    // The opponent's whole name: the duel names it up to its first '-', and no shipped creature's name holds one.
    char opponent[300];
    checked_sprintf(opponent, sizeof opponent, duel_text_line(DUEL_UI_STRINGS_FILE, "DIALOG_ENDDUEL", 0), g_saved_player_name);
    v.meant.push_back(opponent);
    modal(v, [] { show_post_duel_draws(1); });
    // Each next card shows whole and readable: its power and toughness in its corner, its title, its type line and
    // its rules, each text under the card's title (the catalogue's checks judge their size).
    for (int p = 0; p < DUEL_PLAYERS; ++p) {
        const CardData& next = global_cards_data[creature_row(3 + p)];
        const std::string figures = std::to_string(next.power) + "/" + std::to_string(next.toughness);
        EXPECT_NE(catalogue::find_text(v.look, figures), nullptr) << "the next card of side " << p << ", " << figures;
        const TextSeen* title = catalogue::find_text(v.look, next.short_name);
        ASSERT_TRUE(title != nullptr && title->seen == title->reference) << "the next card of side " << p << ": its title";
        bool type_line = false, rules = false;
        for (const TextSeen& t : v.look.texts) {
            const bool under = t.ink.top > title->ink.bottom && t.ink.left >= title->given.left && t.ink.right <= title->given.right;
            type_line |= under && t.text.rfind("Creature", 0) == 0;
            rules |= under && t.line > 0;  // the rules' words, drawn one by one
        }
        EXPECT_TRUE(type_line) << "the next card of side " << p << ": its type line";
        EXPECT_TRUE(rules) << "the next card of side " << p << ": its rules";
    }
    for (ZoneList& library : global_library) library[0] = -1;
}

// The duel's save command in a duel of the adventure: the notice that the adventure keeps the game.
void save_notice(Visit& v)
{
    modal(v, [] { SendMessageA(g_duel_windows.main, WM_COMMAND, 635, 0); });
}

// The coin toss once the coin has come to rest and the toss's result is written under it.
void coin_toss(Visit& v)
{
    dialog(v, "coin_toss", [] {
        HWND d = valdrenne_win32_active_dialog();
        HWND result = d != nullptr ? ValdrenneGetDlgItem(d, COIN_TOSS_RESULT) : nullptr;
        return result != nullptr && IsWindowVisible(result);
    });
}

// The opening hand with the two ante cards the duel dealt.
void opening_hand(Visit& v)
{
    static OpeningHandBlock block;
    block = duelkit::opening_block(0, global_cards_data[creature_row(1)].card_id, global_cards_data[creature_row(2)].card_id,
                                   0, 2, 0);
    modal(v, [] {
        DialogBoxParamA(nullptr, OPENING_HAND_DIALOG, g_duel_windows.main, dlgproc_duel_redraw_ante,
                        reinterpret_cast<LPARAM>(&block));
    });
}

std::vector<catalogue::Screen> screens()
{
    // The life totals head the sheet OCR reads of these boards, and it passes over their two big digits on the life
    // windows' pattern there (on the other boards' sheets it reads them); the record judges them on every board.
    const std::vector<catalogue::OcrLimit> life_totals = {
        {"20", "a life total at the head of the board's sheet, which OCR passes over although a player reads it"}};
    std::vector<catalogue::Screen> table = {
        {"board", board, {}, life_totals},
        {"faces", faces},
        {"full_card_view", full_card_view},
        {"prompt_strip", prompt_strip},
        {"attack_window", attack_window, {}, life_totals},
        {"spell_chain", spell_chain, {}, life_totals},
        {"territory_menu", territory_menu},
        {"card_menu", card_menu},
        {"big_card_choice", big_card_choice},
        {"computer_choice", computer_choice},
        {"computer_choice_of_a_card", computer_choice_of_a_card},
        {"computer_casts", computer_casts},
        {"card_picking", card_picking},
        {"library_view", library_view},
        {"graveyard_list",
         graveyard_list,
         {{"", "", "the board's texts lie under the graveyard's list until the next click", kGraveyardList}},
         life_totals},
        {"duel_end", duel_end},
        {"save_notice", save_notice},
        {"coin_toss", coin_toss},
        {"opening_hand", opening_hand},
    };
    for (const char* name : {"colour_choice", "word_change", "land_word_change", "number_entry", "mana_burn",
                             "duel_options", "damage_split", "play_or_draw", "card_list"})
        table.push_back({name, [name](Visit& v) { dialog(v, name); }});
    table.push_back({"ante_view", [](Visit& v) { dialog(v, "ante_view"); },
                     {{"The paths it takes", "", "the ante's cards lie in a fan, each over the right of the one before"}}});
    return table;
}

VALDRENNE_SCREEN_CATALOGUE(DuelCatalogue, DuelScreens, "duel", screens());

// The territory's menu opens where its submenu opens to its right, as the submenu entry's arrow points: by the
// screen's right edge the submenu opened to the left, over the menu it came from.
TEST_F(DuelScreens, TheTerritoryMenusSubmenuOpensToTheRightAsItsArrowPoints)
{
    valdrenne_text_record_start();
    Visit v;
    territory_menu(v);
    valdrenne_text_record_stop();
    const TextSeen* more = catalogue::find_text(v.look, "More");
    const TextSeen* concede = catalogue::find_text(v.look, "Concede the duel");
    ASSERT_NE(more, nullptr);
    ASSERT_NE(concede, nullptr) << "the submenu did not open";
    EXPECT_GT(concede->ink.left, more->ink.right) << "the submenu opened left of its entry";
}

}  // namespace
