// The three decks of the card pool as the whole game keeps them: one pool, one number for the deck that plays, read
// by the world's count, the deck builder and the duel. A seeded run plays the game's own code across those seams
// (deck builder visits of each kind through the window messages a player's mouse makes, deck switches, drags both
// ways, sales from the strip, the deck and the title strip, cards won into the collection and into the deck that plays,
// cards lost as antes, given to a lair's spirit, handed over for a wise man's task and traded away in a duel, the next
// duel's promises made, carried through a dungeon's dice and way out and a castle, and spent by a duel, saves and loads
// in the running game and after a restart) and compares, after every step, the pool and every count each part of the
// game shows or uses with one model of the player's cards. The model is the game as a player counts it: how many
// copies of each card the collection holds and how many of them each deck holds, and what the next duel was promised.
// A table of save-and-load round trips checks that the deck builder always opens on the deck the world counts.
//
// VALDRENNE_DECKS_STEPS sets the run's length (a few hundred by default); VALDRENNE_DECKS_SEED its seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "adventure/location_kit.h"

#include "adventure/adventure_debug_menu.h"
#include "adventure/adventure_save_variables.h"
#include "adventure/duel_launch.h"
#include "adventure/dungeonEncounter.h"
#include "adventure/dungeon_maze.h"
#include "adventure/visitLocation.h"
#include "adventure/visit_screen.h"
#include "adventure/lair_events.h"
#include "adventure/wiseman_quests.h"
#include "adventure/world_panels.h"
#include "adventure/world_records.h"
#include "adventure/world_lair_monster_encounter.h"
#include "cards/artifacts_shared.h"
#include "cards/creatures_graveyard.h"
#include "data/card_csv.h"
#include "data/card_pool_hooks.h"
#include "data/card_pool_removal.h"
#include "data/carddata.h"
#include "data/checked_format.h"
#include "data/savegame.h"
#include "deck/card_moves.h"
#include "deck/deck_model.h"
#include "deck/deck_text.h"
#include "deck/deck_windows.h"
#include "deck/deckdll.h"
#include "deck/dialog_resources.h"
#include "deck/filtermenus.h"
#include "duel/duel_card_state.h"
#include "duel/duel_entry.h"
#include "duel/duel_globals.h"
#include "duel/duel_handoff.h"
#include "duel/duel_pool_account.h"
#include "duel/next_duel_promises.h"
#include "host/tolva_runtime.h"
#include "support/test_support.h"
#include "win32/winbase_compat.h"
#include "win32/windialog_compat.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_pump.h"
#include "win32/winuser_runtime.h"

// The adventure's data for its boards and their creatures, and the deck builder's.
ADVENTURE_TEST_FILE("host,page_fonts,adventure_screens,adventure_sprites,world_sprites,world_data,text,adventure_texts,"
                    "sounds,dungeon_sprites,creature_pictures,creature_sprites,creature_decks,cards,card_palette,"
                    "card_frames,card_overlays,duel_fonts,deck_pictures");

namespace {

using advtest::script;
using advtest::set_developer_switch;
using loctest::g_set_duel_result;

// ---- the player's cards as a player counts them -------------------------------------------------------------------

// How many copies of a card the collection holds, and of them how many each deck holds.
struct Holding {
    int copies = 0;
    std::array<int, 3> decks{};
    bool operator==(const Holding&) const = default;
};

struct Model {
    std::map<int, Holding> cards;  // internal card id: its copies
    int active = 0;                // the deck that plays
    int gold = 0;
    // What the next duel was promised: life over the friendly cities', the first turn, a card in play (-1 none).
    int life = 0;
    bool first = false;
    int card = -1;

    int in_deck(int deck_number) const
    {
        int n = 0;
        for (const auto& [card, held] : cards) n += held.decks[static_cast<size_t>(deck_number)];
        return n;
    }
    int total() const
    {
        int n = 0;
        for (const auto& [card, held] : cards) n += held.copies;
        return n;
    }
    int outside(int card_id) const
    {
        const auto it = cards.find(card_id);
        return it == cards.end() ? 0 : it->second.copies - it->second.decks[static_cast<size_t>(active)];
    }
    void drop_empty()
    {
        for (auto it = cards.begin(); it != cards.end();) it = it->second.copies == 0 ? cards.erase(it) : std::next(it);
    }
    // A card leaves the pool out of the deck `leaving` (-1: out of the collection, no deck): the collection holds one
    // copy fewer and the leaving deck one fewer; every other deck keeps its count, unless it held every copy, and then
    // it loses one and the player is told. Answers the decks told of (bit k: deck k).
    unsigned remove(int card_id, int leaving)
    {
        Holding& held = cards[card_id];
        unsigned told = 0;
        if (held.copies > 0) {
            held.copies -= 1;
            if (leaving >= 0 && held.decks[static_cast<size_t>(leaving)] > 0) held.decks[static_cast<size_t>(leaving)] -= 1;
            for (int k = 0; k < 3; ++k) {
                int& in = held.decks[static_cast<size_t>(k)];
                if (k != leaving && in > held.copies) {
                    in -= 1;
                    told |= 1u << k;
                }
            }
        }
        drop_empty();
        return told;
    }
};

std::string describe(const Model& m)
{
    std::ostringstream out;
    out << "deck " << m.active + 1 << " plays, " << m.gold << " gold, promised " << m.life << " life"
        << (m.first ? ", the first turn" : "") << (m.card != -1 ? ", card " + std::to_string(m.card) : "") << ";";
    for (const auto& [card, held] : m.cards)
        out << " " << card << ":" << held.copies << "(" << held.decks[0] << "," << held.decks[1] << "," << held.decks[2] << ")";
    return out.str();
}

// Which decks hold each copy of a card (bit k: deck k), in pool order: the pool as the game lays it out, which the
// model does not hold.
using Layout = std::map<int, std::vector<unsigned>>;

void count_copy(Model& m, int card, unsigned decks)
{
    Holding& held = m.cards[card];
    held.copies += 1;
    for (int k = 0; k < 3; ++k) held.decks[static_cast<size_t>(k)] += (decks >> k) & 1;
}

Model counted(const Layout& layout, int active, int gold)
{
    Model m;
    m.active = active;
    m.gold = gold;
    for (const auto& [card, list] : layout)
        for (unsigned decks : list) count_copy(m, card, decks);
    return m;
}

// The pool as the host holds it, read by the one rule: the deck that plays holds the entries without 0x4000, every
// other deck the entries with its bit; and the promises the keeper holds.
Model pool_as_kept()
{
    Model m;
    m.active = g_current_deck_number;
    m.gold = Gold;
    for (int32_t entry : deck) {
        if (entry == -1) continue;
        unsigned decks = static_cast<unsigned>(entry >> 16) & 7u;
        const unsigned bit = 1u << m.active;
        decks = (entry & CARD_POOL_OUTSIDE_DECK) ? decks & ~bit : decks | bit;
        count_copy(m, entry & 0xFFF, decks);
    }
    m.life = NextDuelPromisedLife();
    m.first = NextDuelPromisedFirstTurn() != 0;
    m.card = NextDuelPromisedCard();
    return m;
}

// The pool as a visit of the deck builder holds it while it runs.
Model pool_in_visit(const Model& promised)
{
    Model m;
    m.active = global_current_deck;
    m.gold = Gold;
    for (int i = 0; i < global_deck_num_entries; ++i)
        count_copy(m, global_deck[i].internal_card_id, static_cast<unsigned>(global_deck[i].deck_bits) & 7u);
    m.life = promised.life;
    m.first = promised.first;
    m.card = promised.card;
    return m;
}

bool same_game(const Model& a, const Model& b)
{
    return a.cards == b.cards && a.active == b.active && a.gold == b.gold && a.life == b.life && a.first == b.first &&
           a.card == b.card;
}

// The town's price of a card in these runs: what the pool and the model agree on is not the price.
int price_of(int internal)
{
    return 5 + internal % 7 * 5;
}

// Cards whose card id names their row alone, so that the deck builder's card ids and the pool's rows count alike.
std::vector<int> plain_cards()
{
    std::vector<int> out;
    for (int row = 5; row < CARD_FIXED_ROWS && out.size() < 14; row += 17) {
        const int id = CardIDFromType(row);
        if (id < 0 || CardTypeFromID(id) != row || deck_card_unmovable(id)) continue;
        out.push_back(row);
    }
    return out;
}

std::string stats_caption(int cards)
{
    char caption[DECK_TEXT_LINE_BYTES];
    deckdll_format_line_number("menus", "STATS", cards, caption, sizeof caption);
    return caption;
}

POINT centre(HWND window)
{
    RECT r{};
    ValdrenneGetWindowRect(window, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

bool answer_first(const SDL_MessageBoxData* box, int* button);

// ---- the game around the deck builder ---------------------------------------------------------------------------------

class ThreeDecks : public loctest::LocationTest {
protected:
    void SetUp() override
    {
        LocationTest::SetUp();
        valdrenne_set_message_box_presenter(answer_first);
        start_program();
        BindAdventureSaveVariables();
        g_valdrenne_difficulty = 0;
        SpendNextDuelPromises();
        duel_pool_account_open(1);  // the trades the model plays are of the player's own deck
        self_ = this;
    }
    void TearDown() override
    {
        self_ = nullptr;
        valdrenne_win32_set_pump_proc(nullptr);
        valdrenne_set_message_box_presenter(nullptr);
        valdrenne_runtime_shutdown();
        for (int32_t& e : deck) e = -1;
        g_current_deck_number = 0;
        SpendNextDuelPromises();
        LocationTest::TearDown();
    }

    // The runtime as the program starts it, on the adventure's data folder, the deck builder's frames run by the
    // test's pump; the town pays price_of for a card.
    void start_program()
    {
        ASSERT_EQ(valdrenne_runtime_init(advtest::AdventureEnvironment::data_path().c_str()), 1) << valdrenne_runtime_failed_step();
        deck_set_host_pump_hooks(nullptr, nullptr);
        valdrenne_win32_register_proc("SellPrice", reinterpret_cast<void*>(&price_of));
        valdrenne_win32_set_pump_proc(pump);
    }
    // A new process: the game's memory as a start leaves it, the runtime started again.
    void restart()
    {
        valdrenne_win32_set_pump_proc(nullptr);
        valdrenne_runtime_shutdown();
        for (int32_t& e : deck) e = -1;
        g_current_deck_number = 0;
        Gold = 0;
        SpendNextDuelPromises();
        for (WorldMagicShopEntry& e : Scards) e = WorldMagicShopEntry{};
        start_program();
    }

    // Writes the layout into the pool as the game would hold it: each copy's deck bits, 0x4000 on the copies outside
    // the deck that plays; nothing promised. Answers the model of it.
    static Model install(const Layout& layout, int active, int gold)
    {
        for (int32_t& e : deck) e = -1;
        int i = 0;
        for (const auto& [card, list] : layout)
            for (unsigned decks : list) {
                const bool in = (decks >> active) & 1;
                deck[i++] = static_cast<int32_t>(decks << 16) | (in ? 0 : CARD_POOL_OUTSIDE_DECK) | card;
            }
        g_current_deck_number = active;
        Gold = gold;
        SpendNextDuelPromises();
        Scards[5].town = 7;  // the world magic that lifts the copy limit is not owned
        return counted(layout, active, gold);
    }

    // ---- what the game shows, against the model ----

    // Every count outside a visit: the pool, the deck that plays, the gold, the world's "Deck n/m", the duel's library.
    void check_game(const std::string& step)
    {
        if (HasFailure()) return;
        const Model kept = pool_as_kept();
        EXPECT_TRUE(same_game(kept, model_)) << step << "\n pool:  " << describe(kept) << "\n model: " << describe(model_);
        RecountDeckCardTotals();
        EXPECT_EQ(g_deck_active_card_count, model_.in_deck(model_.active)) << step << ": the world's count of the deck";
        EXPECT_EQ(g_deck_total_card_count, model_.total()) << step << ": the world's count of the cards";
        // The duel's library: every card drawn for the player, each kept out once drawn, as the duel deals.
        std::map<int, int> drawn, expected;
        for (int card = draw_random_unmarked_deck_card(); card != -1; card = draw_random_unmarked_deck_card()) ++drawn[card];
        for (int32_t& e : deck)
            if (e != -1) e &= ~CARD_POOL_KEPT_OUT;
        for (const auto& [card, held] : model_.cards)
            if (held.decks[static_cast<size_t>(model_.active)] > 0) expected[card] = held.decks[static_cast<size_t>(model_.active)];
        EXPECT_EQ(drawn, expected) << step << ": the duel's library";
    }

    // Every count a visit shows while it runs: its rows, the deck it edits, "Cards: N", the gold, the strip's cards.
    void check_visit(const std::string& step)
    {
        if (HasFailure()) return;
        const Model seen = pool_in_visit(model_);
        EXPECT_TRUE(same_game(seen, model_)) << step << "\n visit: " << describe(seen) << "\n model: " << describe(model_);
        const int cards = model_.in_deck(model_.active);
        EXPECT_EQ(global_edited_deck.total, cards) << step;
        char caption[DECK_TEXT_LINE_BYTES] = "";
        GetWindowTextA(ValdrenneGetDlgItem(deckdll_global_main_hwnd, DECK_STATS_BUTTON_ID), caption, sizeof caption);
        EXPECT_EQ(std::string(caption), stats_caption(cards)) << step;
        std::vector<int> listed, outside;
        for (int i = 0, n = static_cast<int>(SendMessageA(global_horzlist_hwnd, LB_GETCOUNT, 0, 0)); i < n; ++i)
            listed.push_back(CardTypeFromID(static_cast<int>(SendMessageA(global_horzlist_hwnd, LB_GETITEMDATA, static_cast<WPARAM>(i), 0))));
        for (const auto& [card, held] : model_.cards)
            if (model_.outside(card) > 0) outside.push_back(card);
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, outside) << step << ": the strip lists the cards with a copy outside the deck";
    }

    // ---- a visit of the deck builder, played through its window messages ----

    using Step = std::function<void()>;

    // Runs a visit in the mode: the builder opens (it must open on the deck the world counts), the steps run one
    // each time the builder's loop waits, each checked; then the player leaves. The visit must end.
    void visit(int mode, std::vector<Step> steps, const std::string& what)
    {
        mode_ = mode;
        steps_ = std::move(steps);
        next_ = 0;
        closing_ = 0;
        visit_name_ = what;
        messages_.clear();
        RecountDeckCardTotals();
        const int counted = g_deck_active_card_count;
        steps_.insert(steps_.begin(), [this, counted] {
            // Every card the filters can offer is offered.
            filter_command(global_filterbar_hwnd, 102);
            EXPECT_EQ(global_current_deck, model_.active) << visit_name_ << ": the deck builder opens on the deck that plays";
            EXPECT_EQ(global_edited_deck.total, counted) << visit_name_ << ": the deck builder counts the world's deck";
            check_visit(visit_name_ + ", opened");
        });
        const int answer = DeckBuilderMain(nullptr, 1, mode);
        EXPECT_EQ(answer, 0) << what;
        EXPECT_LE(closing_, kCloseWaits) << what << ": the visit could not be left";
        EXPECT_EQ(next_, steps_.size()) << what << ": the visit ended before its steps";
        if (!(mode & DECK_MODE_EDIT)) {
            EXPECT_TRUE(messages_.empty()) << what << ": a visit that only shows asks nothing";
        }
        check_game(what + ", left");
    }

    static int32_t pump(int32_t)
    {
        ThreeDecks* t = self_;
        if (t == nullptr) return 1;
        if (HWND dialog = valdrenne_win32_active_dialog()) {
            t->answer(dialog);
            return 1;
        }
        if (t->in_step_ || deckdll_global_main_hwnd == nullptr || !IsWindow(deckdll_global_main_hwnd)) return 1;
        if (t->next_ < t->steps_.size()) {
            t->in_step_ = true;
            t->steps_[t->next_++]();
            t->in_step_ = false;
            return 1;
        }
        // Once asked to close, the visit must end: waiting on and on means it kept the player.
        if (t->closing_ == 0) {
            t->closing_ = 1;
            t->leave();
        } else if (++t->closing_ > kCloseWaits) {
            ValdrenneDestroyWindow(deckdll_global_main_hwnd);
        }
        return 1;
    }

    // A number dialog takes the step's number; any other dialog (the cards over the copy limit) its OK.
    void answer(HWND dialog)
    {
        if (ValdrenneGetDlgItem(dialog, DECK_NUMBER_EDIT_ID) != nullptr)
            SetDlgItemTextA(dialog, DECK_NUMBER_EDIT_ID, std::to_string(number_).c_str());
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    }

    // Leaving, by Escape or by the exit button: in a visit that edits, an empty deck takes a card first (the builder
    // keeps the player until it holds one), and the cards over the copy limit leave the deck.
    void leave()
    {
        if ((mode_ & DECK_MODE_EDIT) && global_edited_deck.total == 0 && global_deck_num_entries > 0) {
            double_click_strip(0);
            check_visit(visit_name_ + ", a card for the empty deck");
        }
        if (mode_ & DECK_MODE_EDIT) settle_excess();
        if (pick(2) == 0) PostMessageA(deckdll_global_main_hwnd, WM_KEYDOWN, 27, 0);
        else PostMessageA(deckdll_global_main_hwnd, WM_COMMAND, DECK_EXIT_BUTTON_ID, 0);
        model_.active = global_current_deck;
    }

    // The model of the copy limit the builder checks on leaving: a card's copies above the allowance leave the deck.
    void settle_excess()
    {
        const int allowance = model_.in_deck(model_.active) < 59 ? 3 : 4;
        for (auto& [card, held] : model_.cards) {
            if (card < 5) continue;  // a basic land
            int& in = held.decks[static_cast<size_t>(model_.active)];
            in = std::min(in, allowance);
        }
    }

    // ---- the player's gestures inside a visit ----

    // The press and release a drag of the window from `from` to the screen point `to` makes, as the overlay replays it.
    static void drag(HWND window, POINT from, POINT to, bool shift, bool twice = false)
    {
        valdrenne_win32_set_cursor_position(from.x, from.y);
        valdrenne_win32_set_system_drag_endpoint(to.x, to.y);
        POINT local = from;
        ValdrenneScreenToClient(window, &local);
        const WPARAM keys = MK_LBUTTON | (shift ? MK_SHIFT : 0);
        SendMessageA(window, twice ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, keys, MAKELPARAM(local.x, local.y));
        valdrenne_win32_clear_system_drag_endpoint();
        valdrenne_win32_set_cursor_position(to.x, to.y);
        if (IsWindow(window)) {
            local = to;
            ValdrenneScreenToClient(window, &local);
            SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(local.x, local.y));
        }
    }

    // The screen point on the card of strip item i, scrolled into view.
    static POINT strip_point(int item)
    {
        SendMessageA(global_horzlist_hwnd, LB_SETCURSEL, static_cast<WPARAM>(item), 0);
        RECT cell{};
        horzlist_prep_rectangle(global_horzlist_hwnd, item, &cell);
        POINT p{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
        ValdrenneClientToScreen(global_horzlist_hwnd, &p);
        return p;
    }
    static int strip_count() { return static_cast<int>(SendMessageA(global_horzlist_hwnd, LB_GETCOUNT, 0, 0)); }
    static int strip_card(int item)
    {
        return static_cast<int>(SendMessageA(global_horzlist_hwnd, LB_GETITEMDATA, static_cast<WPARAM>(item), 0));
    }
    static std::vector<HWND> small_cards()
    {
        std::vector<HWND> out;
        for (HWND c = ValdrenneGetWindow(global_decksurface_hwnd, GW_CHILD); c != nullptr; c = ValdrenneGetWindow(c, GW_HWNDNEXT))
            out.push_back(c);
        return out;
    }
    static POINT surface_point()
    {
        RECT r{};
        ValdrenneGetWindowRect(global_decksurface_hwnd, &r);
        return POINT{r.right - 60, r.bottom - 40};
    }
    static POINT nowhere_point()
    {
        RECT r{};
        ValdrenneGetWindowRect(global_filterbar_hwnd, &r);
        return POINT{r.right - 10, (r.top + r.bottom) / 2};
    }

    // ---- the model's rules for each gesture ----

    // n copies outside the deck that is edited go into it.
    void model_into_deck(int internal, int n)
    {
        Holding& held = model_.cards[internal];
        int& in = held.decks[static_cast<size_t>(model_.active)];
        in += std::min(n, held.copies - in);
    }
    // n copies of the deck that is edited leave it for the collection.
    void model_out_of_deck(int internal, int n)
    {
        int& in = model_.cards[internal].decks[static_cast<size_t>(model_.active)];
        in -= std::min(n, in);
    }
    // n copies sold out of the deck (from_deck) or out of the collection, each at the town's price; answers the copies
    // each deck lost that the player must be told of.
    std::array<int, 3> model_sold(int internal, int n, bool from_deck)
    {
        std::array<int, 3> told{};
        for (int k = 0; k < n && model_.cards.count(internal) != 0; ++k) {
            const unsigned decks = model_.remove(internal, from_deck ? model_.active : -1);
            for (int d = 0; d < 3; ++d) told[static_cast<size_t>(d)] += static_cast<int>((decks >> d) & 1u);
            model_.gold += price_of(internal);
        }
        return told;
    }
    int outside_copies(int internal) const { return model_.outside(internal); }

    // The words the deck builder's box shows for the copies each deck lost, a line each: one copy by the section's
    // first line, more by its second with their number; "" none.
    static std::string told_words(const std::array<int, 3>& told)
    {
        std::string words;
        for (int k = 0; k < 3; ++k) {
            const int copies = told[static_cast<size_t>(k)];
            if (copies == 0) continue;
            char format[DECK_TEXT_LINE_BYTES], line[DECK_TEXT_LINE_BYTES];
            deckdll_text_line("menus", "DECKLOSESCOPY", copies == 1 ? 1 : 2, format, sizeof format);
            checked_sprintf(line, sizeof line, format, k + 1, copies);
            words += (words.empty() ? "" : "\n") + std::string(line);
        }
        return words;
    }
    // The box the sale showed, if any, against the decks the model tells of.
    void check_told(const std::array<int, 3>& told, const std::string& step)
    {
        char line[DECK_TEXT_LINE_BYTES];
        deckdll_format_line_number("menus", "DECKLOSESCOPY", 1, line, sizeof line);
        const std::string mark = std::string(line).substr(0, std::string(line).find('1'));
        std::string shown;
        for (auto it = messages_.begin(); it != messages_.end();) {
            if (it->rfind(mark, 0) == 0) {
                shown += *it;
                it = messages_.erase(it);
            } else {
                ++it;
            }
        }
        EXPECT_EQ(shown, told_words(told)) << step << ": the decks that lost a copy, as the box names them";
    }

    // ---- the gestures, each with the model's answer ----

    void double_click_strip(int item)
    {
        if (item >= strip_count()) return;
        const int internal = CardTypeFromID(strip_card(item));
        drag(global_horzlist_hwnd, strip_point(item), strip_point(item), false, true);
        model_into_deck(internal, 1);
    }

    std::mt19937 random_;
    int pick(int n) { return n <= 1 ? 0 : static_cast<int>(random_() % static_cast<unsigned>(n)); }

    // One random gesture of a visit that edits (and, in a town, sells); its name for the failure's message.
    std::string random_gesture()
    {
        const bool town = (mode_ & DECK_MODE_SELL) != 0;
        const int roll = pick(town ? 100 : 70);
        if (roll < 10) {
            const int k = pick(3);
            SendMessageA(deckdll_global_main_hwnd, WM_COMMAND, 21 + k, 0);
            model_.active = k;
            return "deck " + std::to_string(k + 1);
        }
        if (roll < 35 && strip_count() > 0) {
            const int item = pick(strip_count());
            const int internal = CardTypeFromID(strip_card(item));
            const bool shift = pick(4) == 0;
            number_ = pick(5);
            const POINT from = strip_point(item);
            if (roll < 15) {
                double_click_strip(item);
                return "a double click on the strip's " + std::to_string(internal);
            }
            drag(global_horzlist_hwnd, from, roll < 32 ? surface_point() : nowhere_point(), shift);
            if (roll < 32) model_into_deck(internal, shift ? std::min(number_, outside_copies(internal)) : 1);
            return std::string(shift ? "a Shift-drag of " : "a drag of ") + std::to_string(internal) + " from the strip";
        }
        const std::vector<HWND> cards = small_cards();
        if (roll < 70 && !cards.empty()) {
            HWND card = cards[static_cast<size_t>(pick(static_cast<int>(cards.size())))];
            const int internal = CardTypeFromID(static_cast<int>(SendMessageA(card, DECK_MSG_CARD, 0, 0)));
            const int stands_for = static_cast<int>(SendMessageA(card, DECK_MSG_GET_EXPAND, 0, 0));
            const bool shift = pick(4) == 0;
            number_ = pick(5);
            const int moved = shift ? std::min(number_, stands_for) : 1;
            const POINT from = centre(card);
            if (roll < 45) {
                drag(card, from, strip_point(0), shift);
                model_out_of_deck(internal, moved);
                return "a drag of " + std::to_string(internal) + " from the deck to the strip";
            }
            if (roll < 52) {
                drag(card, from, from, false, true);
                model_out_of_deck(internal, 1);
                return "a double click on the deck's " + std::to_string(internal);
            }
            drag(card, from, roll < 61 ? surface_point() : nowhere_point(), shift);
            return "a drag of " + std::to_string(internal) + " within the deck";
        }
        if (!town) return "nothing to do";
        if (roll < 80 && !cards.empty()) {
            HWND card = cards[static_cast<size_t>(pick(static_cast<int>(cards.size())))];
            const int internal = CardTypeFromID(static_cast<int>(SendMessageA(card, DECK_MSG_CARD, 0, 0)));
            const int stands_for = static_cast<int>(SendMessageA(card, DECK_MSG_GET_EXPAND, 0, 0));
            number_ = 1 + pick(4);
            if (roll < 74) {
                drag(card, centre(card), centre(global_titlestrip_hwnd), stands_for > 1 && number_ > 1);
                const std::string what = "a drag of " + std::to_string(internal) + " from the deck to the title strip";
                check_told(model_sold(internal, stands_for > 1 && number_ > 1 ? std::min(number_, stands_for) : 1, true), what);
                return what;
            }
            POINT p{10, 10};
            SendMessageA(card, WM_RBUTTONDOWN, 0, MAKELPARAM(p.x, p.y));
            valdrenne_win32_dismiss_popup();
            SendMessageA(card, WM_COMMAND, 1, 0);
            const std::string what = "the deck's " + std::to_string(internal) + " sold by its menu";
            check_told(model_sold(internal, stands_for > 1 ? std::min(number_, stands_for) : 1, true), what);
            return what;
        }
        if (strip_count() > 0) {
            const int item = pick(strip_count());
            const int internal = CardTypeFromID(strip_card(item));
            number_ = 1 + pick(3);
            if (roll < 88) {
                drag(global_horzlist_hwnd, strip_point(item), centre(global_titlestrip_hwnd), false);
                const std::string what = "a drag of " + std::to_string(internal) + " from the strip to the title strip";
                check_told(model_sold(internal, 1, false), what);
                return what;
            }
            POINT p = strip_point(item);
            ValdrenneScreenToClient(global_horzlist_hwnd, &p);
            SendMessageA(global_horzlist_hwnd, WM_RBUTTONDOWN, 0, MAKELPARAM(p.x, p.y));
            valdrenne_win32_dismiss_popup();
            const int available = outside_copies(internal);
            SendMessageA(global_horzlist_hwnd, WM_COMMAND, 1, 0);
            const std::string what = "the strip's " + std::to_string(internal) + " sold by its menu";
            check_told(model_sold(internal, available > 1 ? std::min(number_, available) : 1, false), what);
            return what;
        }
        return "nothing to sell";
    }

    // A visit's steps: n random gestures, each checked, in a visit that edits; in one that only shows, presses that
    // move nothing.
    std::vector<Step> random_steps(int mode, int n)
    {
        std::vector<Step> steps;
        for (int i = 0; i < n; ++i)
            steps.push_back([this, mode, i] {
                if (!(mode & DECK_MODE_EDIT)) {
                    // Refused with a word why; nothing moves.
                    if (strip_count() > 0) drag(global_horzlist_hwnd, strip_point(0), surface_point(), false);
                    const std::vector<HWND> cards = small_cards();
                    if (!cards.empty()) drag(cards.front(), centre(cards.front()), strip_point(0), false);
                    SendMessageA(deckdll_global_main_hwnd, WM_COMMAND, 21 + (model_.active + 1) % 3, 0);
                    check_visit(visit_name_ + ", presses where the deck is only shown");
                    messages_.clear();
                    return;
                }
                const std::string what = random_gesture();
                check_visit(visit_name_ + ", gesture " + std::to_string(i + 1) + ": " + what);
            });
        return steps;
    }

    // ---- the game between visits ----

    // A pool of the five basic lands and a dozen spells spread over the three decks, some copies in no deck, some shared.
    static Layout starting_layout(unsigned seed, int* active)
    {
        std::mt19937 r(seed);
        Layout layout;
        for (int land = 0; land < 5; ++land)
            for (int k = 0; k < 6; ++k) layout[land].push_back(static_cast<unsigned>(r() % 8));
        for (int card : plain_cards())
            for (int k = 0, n = 1 + static_cast<int>(r() % 3); k < n; ++k) layout[card].push_back(static_cast<unsigned>(r() % 8));
        *active = static_cast<int>(r() % 3);
        return layout;
    }

    // A card added as the adventure adds it: won or bought into the collection (outside every deck), or, as a freed
    // town's card, into the deck that plays.
    void win_card(int internal, bool into_the_deck)
    {
        AddCardToDeckSorted(internal | (into_the_deck ? 0 : CARD_POOL_OUTSIDE_DECK));
        Holding& held = model_.cards[internal];
        held.copies += 1;
        if (into_the_deck) held.decks[static_cast<size_t>(model_.active)] += 1;
    }

    // A card the model holds, drawn at random: one of the deck that plays (spells only, as an ante is), or any.
    int held_card(bool in_the_deck_that_plays)
    {
        std::vector<int> cards;
        for (const auto& [card, held] : model_.cards)
            if (!in_the_deck_that_plays || (card >= 5 && held.decks[static_cast<size_t>(model_.active)] > 0)) cards.push_back(card);
        return cards.empty() ? -1 : cards[static_cast<size_t>(pick(static_cast<int>(cards.size())))];
    }

    // ---- the ways a card leaves the pool outside the deck builder, each with the model's answer ----

    // A card given up or taken away: through the game's own way of the kind. Answers its name for the failure's
    // message, "" when the pool holds no card it could take.
    std::string lose_card()
    {
        static const int kAntes[] = {POOL_REMOVAL_ANTE_CREATURE, POOL_REMOVAL_ANTE_RIDDLE, POOL_REMOVAL_ANTE_DUNGEON,
                                     POOL_REMOVAL_ANTE_CASTLE, POOL_REMOVAL_ANTE_HELD_TOWN};
        const int way = pick(4);
        if (way == 0 || way == 1) {
            // An ante lost, or a card traded away in a duel: it leaves the deck that played.
            const int card = held_card(true);
            if (card < 0) return "";
            int told = 0;
            if (way == 0) {
                told = RemoveCardFromDeckById(card, kAntes[pick(5)]);
            } else {
                remove_card_from_valdrenne_deck_by_id(card);
                told = static_cast<int>(TakeUntoldDuelTradeLosses());
            }
            const std::string what = std::string(way == 0 ? "an ante lost: " : "a card traded away: ") + std::to_string(card);
            EXPECT_EQ(told, static_cast<int>(model_.remove(card, model_.active))) << what << ": the other decks told of";
            return what;
        }
        if (way == 2) {
            // The lair spirit's bargain: a card out of the collection for five more life in the next duel.
            const int card = held_card(false);
            if (card < 0) return "";
            const int told = GiveCardToLairSpirit(card);
            const std::string what = "a card given to a lair's spirit: " + std::to_string(card);
            EXPECT_EQ(told, static_cast<int>(model_.remove(card, -1))) << what << ": the other decks told of";
            model_.life += 5;
            return what;
        }
        // The spell a wise man's task asks for: a card of a colour and a kind, out of the collection.
        const int wanted = held_card(false);
        if (wanted < 0) return "";
        const CardData& row = global_cards_data[wanted];
        int colour = 1;
        while (colour <= 5 && (row.colors & (1 << colour)) == 0) ++colour;
        const int kind = row.type & -row.type;
        if (colour > 5 || kind == 0) return "";
        int given = -1;
        const int told = TakeQuestSpellCard(colour, kind, &given);
        const std::string what = "a spell handed over for a task: " + std::to_string(given);
        EXPECT_GE(told, 0) << what << ": the collection holds such a card";
        EXPECT_EQ(model_.cards.count(given), 1u) << what << ": a card of the collection";
        EXPECT_EQ(told, static_cast<int>(model_.remove(given, -1))) << what << ": the other decks told of";
        return what;
    }

    // ---- the next duel's promises, each with the model's answer ----

    // A promise of a won duel's reward: life adds to life; a card in play or the first turn, once promised, stays
    // until a duel, and a second such promise is not taken.
    std::string promise()
    {
        const int kind = pick(3);
        if (kind == 0) {
            const int life = 1 + pick(4);
            PromiseNextDuelLife(life);
            model_.life += life;
            return "a promise of " + std::to_string(life) + " life";
        }
        const bool free = model_.card == -1 && !model_.first;
        if (kind == 1) {
            EXPECT_EQ(PromiseNextDuelFirstTurn(), model_.card == -1 ? 1 : 0) << "the first turn promised";
            if (model_.card == -1) model_.first = true;
            return "a promise of the first turn";
        }
        const int card = 6 + pick(CARD_FIXED_ROWS - 6);
        EXPECT_EQ(PromiseNextDuelCard(card), free ? 1 : 0) << "a card promised";
        if (free) model_.card = card;
        return "a promise of card " + std::to_string(card);
    }

    // A castle or a dungeon visited and left by its way out without a duel; on a dungeon's board the figure steps onto
    // the dice first. The dice promise the next duel a creature or artifact of the deck that plays in play, where no
    // card or first turn is promised yet, or else 1 to 3 life.
    std::string visit_board(bool castle, bool dice)
    {
        const int slot = castle ? pick(5) : 5 + pick(10);
        script().wait(300);
        script().key(loctest::kEnter);  // the intro
        script().wait(100);
        if (dice) {
            script().call([] {
                g_dungeon_grid[g_dungeon_player_x][g_dungeon_player_y - 1] = DUNGEON_CELL_OPEN | DUNGEON_CELL_REVEALED | DUNGEON_EVENT_DICE << 4;
            });
            script().key(0x4700);  // north, onto the dice
            for (int k = 0; k < 2; ++k) {
                script().wait(300);
                script().key(loctest::kEnter);  // the dice's words
            }
            script().wait(300);
        }
        script().key(loctest::kEscape);  // the way out
        EnterCastleDungeon(slot);
        script().reset();
        const std::string what = std::string(castle ? "a castle" : dice ? "a dungeon's dice" : "a dungeon") + " visited and left";
        if (!dice) return what;
        const int life = NextDuelPromisedLife(), card = NextDuelPromisedCard();
        const bool first = NextDuelPromisedFirstTurn() != 0;
        const bool gave_card = model_.card == -1 && !model_.first && card >= 6 && (global_cards_data[card].type & 0x42) != 0 &&
                               model_.cards.count(card) != 0 && model_.cards[card].decks[static_cast<size_t>(model_.active)] > 0 &&
                               life == model_.life && !first;
        const bool gave_life = card == model_.card && first == model_.first && life - model_.life >= 1 && life - model_.life <= 3;
        EXPECT_TRUE(gave_card || gave_life) << what << ": the dice promised life " << life << ", card " << card
                                            << (first ? ", the first turn" : "") << " after " << describe(model_);
        model_.life = life;
        model_.card = card;
        model_.first = first;
        return what;
    }

    // A duel: it starts with every promise (life over the friendly cities', the first turn or the card in play) and
    // spends them all.
    std::string duel()
    {
        loctest::g_set_duel_result = 1;
        loctest::g_duel_starting_life = -1;
        loctest::g_duel_starting_card = -2;
        RunDuelEngine(nullptr, 1);
        EXPECT_EQ(loctest::g_duel_starting_life, CountDuelPoolEligibleTowns() + model_.life) << "the duel's starting life";
        EXPECT_EQ(loctest::g_duel_starting_card, model_.first ? 0 : model_.card) << "the duel's first turn or card in play";
        model_.life = 0;
        model_.first = false;
        model_.card = -1;
        return "a duel";
    }

    std::vector<uint8_t> save_game()
    {
        std::vector<uint8_t> image;
        EXPECT_EQ(save_write_block_image(g_save_block_v1, &image), 1);
        return image;
    }
    void load_game(std::vector<uint8_t> image) { EXPECT_EQ(save_commit_block_v1_image(&image), 1); }

    static constexpr int kCloseWaits = 50;

    vtest::ScopedChdir keep_folder_{std::filesystem::current_path().string()};  // the runtime moves into the data folder
    Model model_;
    int mode_ = 0;
    std::vector<Step> steps_;
    size_t next_ = 0;
    int closing_ = 0;
    bool in_step_ = false;
    int number_ = 1;
    std::string visit_name_;

public:
    static inline ThreeDecks* self_ = nullptr;
    std::vector<std::string> messages_;  // the message boxes the visit showed
};

bool answer_first(const SDL_MessageBoxData* box, int* button)
{
    if (ThreeDecks::self_ != nullptr) ThreeDecks::self_->messages_.push_back(box->message != nullptr ? box->message : "");
    *button = box->numbuttons > 0 ? box->buttons[0].buttonID : -1;
    return true;
}

// Each visit of the deck builder draws its whole screen: the run is kept to a few seconds.
constexpr int kDefaultSteps = 200;

int env_number(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr && text[0] != '\0' ? std::atoi(text) : fallback;
}

// ---- the runs -----------------------------------------------------------------------------------------------------------

TEST_F(ThreeDecks, EveryCountTheGameShowsIsThePoolsAfterEveryStep)
{
    const unsigned seed = static_cast<unsigned>(env_number("VALDRENNE_DECKS_SEED", 3));
    const int steps = env_number("VALDRENNE_DECKS_STEPS", kDefaultSteps);
    random_.seed(seed);
    int active = 0;
    const Layout layout = starting_layout(seed, &active);
    model_ = install(layout, active, 500);
    check_game("the starting game");
    const std::vector<int> cards = plain_cards();
    std::vector<uint8_t> saved = save_game();
    Model saved_model = model_;
    static const char* const kinds[] = {"the world's deck builder", "an amulet's deck builder", "a town's deck builder",
                                        "the deck builder before the final duel"};
    static const int modes[] = {0, DECK_MODE_EDIT, DECK_MODE_EDIT | DECK_MODE_SELL, DECK_MODE_EDIT | DECK_MODE_FINAL};
    for (int step = 1; step <= steps && !HasFailure();) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step));
        const int roll = pick(100);
        std::string what;
        if (roll < 26) {
            const int kind = roll < 5 ? 0 : roll < 9 ? 1 : roll < 21 ? 2 : 3;
            const int gestures = kind == 0 ? 1 : 4 + pick(7);
            what = std::string(kinds[kind]) + " (step " + std::to_string(step) + ")";
            visit(modes[kind], random_steps(modes[kind], gestures), what);
            step += gestures + 1;
            continue;
        }
        if (roll < 38) {
            const int card = pick(5) == 0 ? pick(5) : cards[static_cast<size_t>(pick(static_cast<int>(cards.size())))];
            const bool into_the_deck = roll >= 34;
            win_card(card, into_the_deck);
            what = std::string(into_the_deck ? "a freed town's card " : "a card won or bought ") + std::to_string(card);
        } else if (roll < 52) {
            if (model_.total() < 20) continue;
            what = lose_card();
            if (what.empty()) continue;
        } else if (roll < 58) {
            what = promise();
        } else if (roll < 66) {
            what = visit_board(roll >= 64, roll < 62);
        } else if (roll < 71) {
            what = duel();
        } else if (roll < 81) {
            saved = save_game();
            saved_model = model_;
            what = "a save";
        } else if (roll < 91) {
            load_game(saved);
            model_ = saved_model;
            what = "a load in the running game";
        } else {
            restart();
            load_game(saved);
            model_ = saved_model;
            what = "a load after a restart";
        }
        check_game(what + " (step " + std::to_string(step) + ")");
        ++step;
    }
}

// Save and load round trips: a game saved with each deck playing (the three of different sizes), loaded in the running
// game while the program had each other deck on, and after a restart with the deck builder's number left at each
// other deck. Every time, the world counts the saved deck, and the world's deck builder opens on that deck with the
// world's count; leaving it changes nothing.
TEST_F(ThreeDecks, AfterEveryLoadTheDeckBuilderOpensOnTheDeckTheWorldCounts)
{
    const std::vector<int> spells = plain_cards();
    ASSERT_GE(spells.size(), 12u);
    Layout game;
    for (int land = 0; land < 5; ++land) game[land] = {0b111, 0b111, 0b011, 0b001, 0b000};
    for (size_t i = 0; i < 12; ++i) {
        std::vector<unsigned>& list = game[spells[i]];
        list = {0b001};
        if (i < 10) list.push_back(0b010);
        if (i < 7) list.push_back(0b100);
        if (i % 3 == 0) list.push_back(0);
    }
    const int sizes[3] = {32, 25, 17};
    for (int k = 0; k < 3; ++k) ASSERT_EQ(counted(game, 0, 300).in_deck(k), sizes[k]) << "the decks can be told apart by their sizes";

    for (int saved = 0; saved < 3; ++saved)
        for (int left = 0; left < 3; ++left)
            for (const bool restarted : {false, true}) {
                if (left == saved) continue;
                const std::string trip = "saved with deck " + std::to_string(saved + 1) + ", loaded " +
                                         (restarted ? "after a restart" : "in the running game") + " with deck " +
                                         std::to_string(left + 1) + " on";
                SCOPED_TRACE(trip);
                model_ = install(game, saved, 300);
                const std::vector<uint8_t> image = save_game();
                const Model saved_model = model_;
                if (restarted) {
                    restart();
                    g_current_deck_number = left;
                    global_current_deck = left;
                } else {
                    // The running program on the other deck, as a town's deck builder leaves it.
                    visit(DECK_MODE_EDIT | DECK_MODE_SELL,
                          {[this, left] {
                              SendMessageA(deckdll_global_main_hwnd, WM_COMMAND, 21 + left, 0);
                              model_.active = left;
                              check_visit("the other deck chosen");
                          }},
                          trip + ": the program on the other deck");
                    ASSERT_EQ(g_current_deck_number, left);
                }
                load_game(image);
                model_ = saved_model;
                check_game(trip + ": loaded");
                EXPECT_EQ(g_deck_active_card_count, sizes[saved]);
                visit(0, {}, trip + ": the world's deck builder");
                if (HasFailure()) return;
            }
}

// ---- every way a card leaves the pool ------------------------------------------------------------------------------

// A creature of one colour (the green a wise man's task in town 13 asks for), rare enough for a lair's spirit to ask
// for it, whose card id names its row alone: every way a card leaves the pool can take it.
int card_every_way_takes()
{
    for (int row = 20; row < CARD_FIXED_ROWS; ++row) {
        const CardData& d = global_cards_data[row];
        if ((d.type & CARD_TYPE_CREATURE) == 0 || d.colors != (1 << 3) || (d.flags & 0x100) != 0) continue;
        if (GetCardRarity(row) < 2 || GetCardAvailabilityMask(row) == 0) continue;
        const int id = CardIDFromType(row);
        if (id < 0 || CardTypeFromID(id) != row || deck_card_unmovable(id)) continue;
        return row;
    }
    return -1;
}

int g_traded_card = -1;

// A duel in which the opponent takes the card for good: its owner changes, as an exchange of the duel makes it.
int duel_that_trades(int)
{
    CardInstance moved{};
    moved.base_internal_card_id = g_traded_card;
    moved.internal_card_id = g_traded_card;
    g_active_player = 0;
    change_card_owner(moved, 1);
    g_duel_exit_code = 1;
    return 1;
}

// Every way the program has for a card to leave the pool (each names itself in PoolRemovalCause), played through the
// game's own screens on one pool: the card is in the deck that plays and in deck 2 on one copy, and a spare copy lies
// in no deck. A card that leaves the deck that plays takes that deck's mark, one that leaves the collection takes the
// spare; deck 2 keeps its copy every time, and no deck is named as having lost one.
TEST_F(ThreeDecks, EveryWayACardLeavesThePoolKeepsTheOtherDecksCount)
{
    const int card = card_every_way_takes();
    ASSERT_GE(card, 0);
    set_developer_switch("InstaWinDuels", "0");
    g_monster_timer = 4;  // no special rules in an encounter
    int encounter_colour = 0;  // a wizard whose creature beside the player is far from its castle: riddles are asked
    const int type = [] {
        for (int t = 1; t < WORLD_CREATURE_TYPES; ++t)
            if (g_valdrenne_monster_definitions[t].kind == 3) return t;
        return -1;
    }();
    ASSERT_GT(type, 0);
    int held_town = -1;  // a city whose holder antes one card
    for (int i = 0; i < WORLD_TOWN_SLOTS && held_town < 0; ++i)
        if ((g_town_slots[i].kind == 2 || g_town_slots[i].kind == 3) && g_town_slots[i].tile_x % 3 == 0) held_town = i;
    ASSERT_GE(held_town, 0);

    const auto meet = [type, &encounter_colour] {
        for (int colour = 1; colour <= 5 && encounter_colour == 0; ++colour) {
            g_lair_or_monster_slots[0] = LairMonsterSlot{type, g_world_player_x + 8, g_world_player_y, colour, 0, 0, {}, 0};
            if (EncounterPlaceClass(0, colour) == 0) encounter_colour = colour;
        }
        g_lair_or_monster_slots[0] = LairMonsterSlot{type, g_world_player_x + 8, g_world_player_y, encounter_colour, 0, 0, {}, 0};
        ASSERT_GT(encounter_colour, 0) << "a creature away from its castle";
    };
    const auto answers = [](std::vector<int32_t> keys) {
        for (int32_t key : keys) {
            script().wait(300);
            script().key(key);
        }
        script().set_idle_limit(2000);
    };
    const auto board_duel = [&answers](int slot) {
        g_dungeon_creature_types[0] = 1;
        g_set_duel_result = 0;
        answers({loctest::kEnter, loctest::kEnter, loctest::kEnter});
        RunDungeonMonsterDuel(slot, 0, 0);
    };
    // The deck builder of a town: the card sold from the strip or from the deck, by its menu or onto the title strip.
    const auto sale = [this, card](bool from_deck, bool menu) {
        visit(DECK_MODE_EDIT | DECK_MODE_SELL,
              {[this, card, from_deck, menu] {
                  const int id = CardIDFromType(card);
                  const std::string what = std::string(menu ? "sold by its menu from the " : "dropped on the title strip from the ") +
                                           (from_deck ? "deck" : "strip");
                  if (from_deck) {
                      HWND small = nullptr;
                      for (HWND c : small_cards())
                          if (SendMessageA(c, DECK_MSG_CARD, 0, 0) == id) small = c;
                      ASSERT_NE(small, nullptr) << "the card stands on the deck";
                      if (menu) {
                          SendMessageA(small, WM_RBUTTONDOWN, 0, MAKELPARAM(10, 10));
                          valdrenne_win32_dismiss_popup();
                          SendMessageA(small, WM_COMMAND, 1, 0);
                      } else {
                          drag(small, centre(small), centre(global_titlestrip_hwnd), false);
                      }
                  } else {
                      int item = -1;
                      for (int i = 0; i < strip_count(); ++i)
                          if (strip_card(i) == id) item = i;
                      ASSERT_GE(item, 0) << "the strip shows the spare";
                      if (menu) {
                          POINT p = strip_point(item);
                          ValdrenneScreenToClient(global_horzlist_hwnd, &p);
                          SendMessageA(global_horzlist_hwnd, WM_RBUTTONDOWN, 0, MAKELPARAM(p.x, p.y));
                          valdrenne_win32_dismiss_popup();
                          SendMessageA(global_horzlist_hwnd, WM_COMMAND, 1, 0);
                      } else {
                          drag(global_horzlist_hwnd, strip_point(item), centre(global_titlestrip_hwnd), false);
                      }
                  }
                  check_told(model_sold(card, 1, from_deck), what);
                  check_visit(what);
              }},
              "a town's deck builder");
    };

    struct Way {
        bool from_deck;  // the card leaves the deck that plays; otherwise the collection
        std::function<void()> play;
    };
    std::map<int, Way> ways = {
        {POOL_REMOVAL_SALE_STRIP_MENU, {false, [&] { sale(false, true); }}},
        {POOL_REMOVAL_SALE_STRIP_TO_TITLE, {false, [&] { sale(false, false); }}},
        {POOL_REMOVAL_SALE_DECK_MENU, {true, [&] { sale(true, true); }}},
        {POOL_REMOVAL_SALE_DECK_TO_TITLE, {true, [&] { sale(true, false); }}},
        {POOL_REMOVAL_ANTE_CREATURE, {true, [&] {
             meet();
             g_set_duel_result = 0;
             answers({loctest::kEnter, loctest::kEnter, loctest::kEnter, loctest::kEnter});
             RunWorldLairMonsterEncounter(0, encounter_colour);
         }}},
        {POOL_REMOVAL_ANTE_RIDDLE, {true, [&] {
             meet();
             g_valdrenne_difficulty = 0;
             g_duel_victory_log[0] = g_duel_victory_log[1] = static_cast<uint8_t>(16 * encounter_colour + 3);
             Gold = 0;  // no bribe: the riddle is the second choice
             answers({loctest::kDown, loctest::kEnter, 0x011B, loctest::kEnter, loctest::kEnter});
             RunWorldLairMonsterEncounter(0, encounter_colour);
         }}},
        {POOL_REMOVAL_ANTE_DUNGEON, {true, [&] { board_duel(5); }}},
        {POOL_REMOVAL_ANTE_CASTLE, {true, [&] { board_duel(0); }}},
        {POOL_REMOVAL_ANTE_HELD_TOWN, {true, [&] {
             g_town_slots[held_town].holder_colour = 3;
             g_set_duel_result = 0;
             script().wait(300);
             script().keys({loctest::kDown});  // the fight is the second answer
             answers({loctest::kEnter, loctest::kEnter, loctest::kEnter});
             VisitTownSlot(held_town);
         }}},
        {POOL_REMOVAL_SPELL_TASK, {false, [&] {
             TownSlot& town = g_town_slots[13];  // 13 mod 4 = 1: a creature is asked for
             town.kind = 2;
             town.flags &= ~0x01;
             g_current_quest_type = 1;
             g_current_quest_destination = 13;
             g_current_quest_color = 3;
             answers({loctest::kEnter});
             EXPECT_EQ(RunQuestHandIn(13), 1) << "the task is done";
         }}},
        {POOL_REMOVAL_LAIR_SPIRIT, {false, [&] {
             g_debug_lair_event_type = 17;
             script().wait(loctest::kBackdropPumps);
             answers({loctest::kEnter, loctest::kDown, loctest::kEnter});  // the lair's name, then the card given
             RunLairExplorationEvent(2);
             g_debug_lair_event_type = -1;
         }}},
        {POOL_REMOVAL_DUEL_TRADE, {true, [&] {
             g_traded_card = card;
             SetDuelScreenRunner(duel_that_trades);
             RunDuelEngine(nullptr, type);
             SetDuelScreenRunner(loctest::run_duel);
         }}},
    };

    // The pool: the five basic lands in the deck that plays, the card on one copy of deck 1 (which plays) and deck 2,
    // and a spare.
    Layout pool;
    for (int land = 0; land < 5; ++land) pool[land] = {0b001, 0b001, 0b001, 0b001};
    pool[card] = {0b011, 0b000};
    for (int cause = 0; cause < POOL_REMOVAL_CAUSES; ++cause) {
        SCOPED_TRACE("the way out of the pool numbered " + std::to_string(cause));
        const auto way = ways.find(cause);
        ASSERT_NE(way, ways.end()) << "a way a card leaves the pool that no row of the table plays";
        model_ = install(pool, 0, 500);
        ForgetLastPoolRemoval();
        messages_.clear();
        advtest::run_row("the way numbered " + std::to_string(cause), way->second.play);
        script().reset();
        const PoolRemovalRecord& last = LastPoolRemoval();
        EXPECT_EQ(last.cause, cause) << "the card left the pool by this way, through the pool's rule";
        EXPECT_EQ(last.other_decks_losing, 0u) << "no other deck was named as having lost a copy";
        Holding held;
        for (int32_t e : deck)
            if (e != -1 && (e & 0xFFF) == card) {
                held.copies += 1;
                held.decks[0] += (e & CARD_POOL_OUTSIDE_DECK) == 0 ? 1 : 0;
                held.decks[1] += (e >> 17) & 1;
                held.decks[2] += (e >> 18) & 1;
            }
        EXPECT_EQ(held.copies, 1) << "one copy left the pool";
        EXPECT_EQ(held.decks[1], 1) << "deck 2 keeps its copy";
        EXPECT_EQ(held.decks[0], way->second.from_deck ? 0 : 1) << "deck 1, which plays, "
                                                                << (way->second.from_deck ? "gives up its copy" : "keeps its copy");
        int lands = 0;
        for (int32_t e : deck) lands += e != -1 && (e & 0xFFF) < 5;
        EXPECT_EQ(lands, 20) << "no other card left the pool";
        // The game goes on as it was for the next row.
        g_duel_victory_log[0] = g_duel_victory_log[1] = 0;
        g_town_slots[held_town].holder_colour = 0;
        g_current_quest_destination = -1;
        g_current_quest_type = 0;
        g_lair_or_monster_slots[0].creature_type = -1;
        g_valdrenne_difficulty = 0;
        SpendNextDuelPromises();
    }
}

}  // namespace
