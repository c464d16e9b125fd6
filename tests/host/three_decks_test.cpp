// The three decks of the card pool as the whole game keeps them: one pool, one number for the deck that plays, read
// by the world's count, the deck builder and the duel. A seeded run plays the game's own code across those seams
// (deck builder visits of each kind through the window messages a player's mouse makes, deck switches, drags both
// ways, sales from the strip, the deck and the title strip, cards won into the collection and into the deck that plays,
// cards lost, saves and loads in the running game and after a restart) and compares, after every step, the pool and
// every count each part of the game shows or uses with one model of the player's cards. A table of save-and-load round
// trips checks that the deck builder always opens on the deck the world counts.
//
// VALDRENNE_DECKS_STEPS sets the run's length (a few hundred by default); VALDRENNE_DECKS_SEED its seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "adventure/adventure_save_variables.h"
#include "adventure/duel_launch.h"
#include "adventure/world_records.h"
#include "data/card_pool_hooks.h"
#include "data/carddata.h"
#include "data/savegame.h"
#include "deck/card_moves.h"
#include "deck/deck_model.h"
#include "deck/deck_text.h"
#include "deck/deck_windows.h"
#include "deck/deckdll.h"
#include "deck/dialog_resources.h"
#include "deck/filtermenus.h"
#include "duel/duel_entry.h"
#include "duel/duel_handoff.h"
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

namespace {

// ---- the player's cards as the game must keep them -----------------------------------------------------------------

// Each copy of a card is the set of decks it belongs to (bit k: deck k), the copies of one card in the order the pool
// keeps them (every rule that takes "the first copy" takes the first of these).
struct Model {
    std::map<int, std::vector<unsigned>> copies;  // internal card id: each copy's decks
    int active = 0;                               // the deck that plays
    int gold = 0;

    int in_deck(int deck_number) const
    {
        int n = 0;
        for (const auto& [card, list] : copies)
            for (unsigned decks : list) n += (decks >> deck_number) & 1;
        return n;
    }
    int total() const
    {
        int n = 0;
        for (const auto& [card, list] : copies) n += static_cast<int>(list.size());
        return n;
    }
    void drop_empty()
    {
        for (auto it = copies.begin(); it != copies.end();) it = it->second.empty() ? copies.erase(it) : std::next(it);
    }
};

std::string describe(const Model& m)
{
    std::ostringstream out;
    out << "deck " << m.active + 1 << " plays, " << m.gold << " gold;";
    for (const auto& [card, list] : m.copies) {
        out << " " << card << ":";
        for (unsigned decks : list) out << decks;
    }
    return out.str();
}

// The pool as the host holds it, read by the one rule: the deck that plays holds the entries without 0x4000, every
// other deck the entries with its bit.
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
        m.copies[entry & 0xFFF].push_back(decks);
    }
    return m;
}

// The pool as a visit of the deck builder holds it while it runs.
Model pool_in_visit()
{
    Model m;
    m.active = global_current_deck;
    m.gold = Gold;
    for (int i = 0; i < global_deck_num_entries; ++i)
        m.copies[global_deck[i].internal_card_id].push_back(static_cast<unsigned>(global_deck[i].deck_bits) & 7u);
    return m;
}

bool same_cards(const Model& a, const Model& b)
{
    return a.copies == b.copies && a.active == b.active && a.gold == b.gold;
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

class ThreeDecks : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        data_ = new vtest::TempDir();
        std::string log;
        generated_ = vtest::generate_data(data_->path(), "host,cards,card_palette,card_frames,card_overlays,duel_fonts,text,deck_pictures",
                                          -1, &log);
        if (!generated_) std::fprintf(stderr, "%s\n", log.c_str());
    }
    static void TearDownTestSuite()
    {
        delete data_;
        data_ = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(generated_);
        user_ = std::make_unique<vtest::ScopedEnv>("VALDRENNE_USER_DATA_DIR", scratch_.path().c_str());
        valdrenne_set_message_box_presenter(answer_first);
        start_program();
        BindAdventureSaveVariables();
        g_valdrenne_difficulty = 0;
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
    }

    // The runtime as the program starts it, the deck builder's frames run by the test's pump; the town pays
    // price_of for a card.
    void start_program()
    {
        ASSERT_EQ(valdrenne_runtime_init(data_->path().c_str()), 1) << valdrenne_runtime_failed_step();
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
        for (WorldMagicShopEntry& e : Scards) e = WorldMagicShopEntry{};
        start_program();
    }

    // Writes the model into the pool as the game would hold it: each copy's deck bits, 0x4000 on the copies outside
    // the deck that plays.
    static void install(const Model& m)
    {
        for (int32_t& e : deck) e = -1;
        int i = 0;
        for (const auto& [card, list] : m.copies)
            for (unsigned decks : list) {
                const bool in = (decks >> m.active) & 1;
                deck[i++] = static_cast<int32_t>(decks << 16) | (in ? 0 : CARD_POOL_OUTSIDE_DECK) | card;
            }
        g_current_deck_number = m.active;
        Gold = m.gold;
        Scards[5].town = 7;  // the world magic that lifts the copy limit is not owned
    }

    // ---- what the game shows, against the model ----

    // Every count outside a visit: the pool, the deck that plays, the gold, the world's "Deck n/m", the duel's library.
    void check_game(const std::string& step)
    {
        if (HasFailure()) return;
        const Model kept = pool_as_kept();
        EXPECT_TRUE(same_cards(kept, model_)) << step << "\n pool:  " << describe(kept) << "\n model: " << describe(model_);
        RecountDeckCardTotals();
        EXPECT_EQ(g_deck_active_card_count, model_.in_deck(model_.active)) << step << ": the world's count of the deck";
        EXPECT_EQ(g_deck_total_card_count, model_.total()) << step << ": the world's count of the cards";
        // The duel's library: every card drawn for the player, each kept out once drawn, as the duel deals.
        std::map<int, int> drawn, expected;
        for (int card = draw_random_unmarked_deck_card(); card != -1; card = draw_random_unmarked_deck_card()) ++drawn[card];
        for (int32_t& e : deck)
            if (e != -1) e &= ~CARD_POOL_KEPT_OUT;
        for (const auto& [card, list] : model_.copies)
            for (unsigned decks : list)
                if ((decks >> model_.active) & 1) ++expected[card];
        EXPECT_EQ(drawn, expected) << step << ": the duel's library";
    }

    // Every count a visit shows while it runs: its rows, the deck it edits, "Cards: N", the gold, the strip's cards.
    void check_visit(const std::string& step)
    {
        if (HasFailure()) return;
        const Model seen = pool_in_visit();
        EXPECT_TRUE(same_cards(seen, model_)) << step << "\n visit: " << describe(seen) << "\n model: " << describe(model_);
        const int cards = model_.in_deck(model_.active);
        EXPECT_EQ(global_edited_deck.total, cards) << step;
        char caption[DECK_TEXT_LINE_BYTES] = "";
        GetWindowTextA(ValdrenneGetDlgItem(deckdll_global_main_hwnd, DECK_STATS_BUTTON_ID), caption, sizeof caption);
        EXPECT_EQ(std::string(caption), stats_caption(cards)) << step;
        std::vector<int> listed, outside;
        for (int i = 0, n = static_cast<int>(SendMessageA(global_horzlist_hwnd, LB_GETCOUNT, 0, 0)); i < n; ++i)
            listed.push_back(CardTypeFromID(static_cast<int>(SendMessageA(global_horzlist_hwnd, LB_GETITEMDATA, static_cast<WPARAM>(i), 0))));
        for (const auto& [card, list] : model_.copies)
            if (std::any_of(list.begin(), list.end(), [&](unsigned d) { return !((d >> model_.active) & 1); })) outside.push_back(card);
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

    // The model of the copy limit the builder checks on leaving: a card's copies above the allowance leave the deck,
    // the first copies first.
    void settle_excess()
    {
        const int deck_bit = 1 << model_.active;
        const int allowance = model_.in_deck(model_.active) < 59 ? 3 : 4;
        for (auto& [card, list] : model_.copies) {
            if (card < 5) continue;  // a basic land
            int held = 0;
            for (unsigned d : list) held += (d & deck_bit) ? 1 : 0;
            for (unsigned& d : list)
                if (held > allowance && (d & deck_bit)) {
                    d &= ~static_cast<unsigned>(deck_bit);
                    --held;
                }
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

    // n copies outside the deck that is edited go into it: the first ones.
    void model_into_deck(int internal, int n)
    {
        const unsigned bit = 1u << model_.active;
        for (unsigned& d : model_.copies[internal])
            if (n > 0 && !(d & bit)) {
                d |= bit;
                --n;
            }
    }
    // n copies of the deck that is edited leave it (to the library), or are sold: the first ones.
    void model_out_of_deck(int internal, int n, bool sold)
    {
        const unsigned bit = 1u << model_.active;
        std::vector<unsigned>& list = model_.copies[internal];
        for (size_t i = 0; i < list.size() && n > 0;) {
            if (!(list[i] & bit)) {
                ++i;
                continue;
            }
            --n;
            if (sold) {
                list.erase(list.begin() + static_cast<long>(i));
                model_.gold += price_of(internal);
            } else {
                list[i++] &= ~bit;
            }
        }
        model_.drop_empty();
    }
    // n copies sold from the library: the spares first, then the first copies other decks hold.
    void model_sold_from_library(int internal, int n)
    {
        const unsigned bit = 1u << model_.active;
        std::vector<unsigned>& list = model_.copies[internal];
        for (; n > 0; --n) {
            auto it = std::find(list.begin(), list.end(), 0u);
            if (it == list.end()) it = std::find_if(list.begin(), list.end(), [bit](unsigned d) { return !(d & bit); });
            if (it == list.end()) break;
            list.erase(it);
            model_.gold += price_of(internal);
        }
        model_.drop_empty();
    }
    int outside_copies(int internal) const
    {
        const auto it = model_.copies.find(internal);
        if (it == model_.copies.end()) return 0;
        return static_cast<int>(std::count_if(it->second.begin(), it->second.end(), [this](unsigned d) { return !((d >> model_.active) & 1); }));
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
                model_out_of_deck(internal, moved, false);
                return "a drag of " + std::to_string(internal) + " from the deck to the strip";
            }
            if (roll < 52) {
                drag(card, from, from, false, true);
                model_out_of_deck(internal, 1, false);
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
                model_out_of_deck(internal, stands_for > 1 && number_ > 1 ? std::min(number_, stands_for) : 1, true);
                return "a drag of " + std::to_string(internal) + " from the deck to the title strip";
            }
            POINT p{10, 10};
            SendMessageA(card, WM_RBUTTONDOWN, 0, MAKELPARAM(p.x, p.y));
            valdrenne_win32_dismiss_popup();
            SendMessageA(card, WM_COMMAND, 1, 0);
            model_out_of_deck(internal, stands_for > 1 ? std::min(number_, stands_for) : 1, true);
            return "the deck's " + std::to_string(internal) + " sold by its menu";
        }
        if (strip_count() > 0) {
            const int item = pick(strip_count());
            const int internal = CardTypeFromID(strip_card(item));
            number_ = 1 + pick(3);
            if (roll < 88) {
                drag(global_horzlist_hwnd, strip_point(item), centre(global_titlestrip_hwnd), false);
                model_sold_from_library(internal, 1);
                return "a drag of " + std::to_string(internal) + " from the strip to the title strip";
            }
            POINT p = strip_point(item);
            ValdrenneScreenToClient(global_horzlist_hwnd, &p);
            SendMessageA(global_horzlist_hwnd, WM_RBUTTONDOWN, 0, MAKELPARAM(p.x, p.y));
            valdrenne_win32_dismiss_popup();
            const int available = outside_copies(internal);
            SendMessageA(global_horzlist_hwnd, WM_COMMAND, 1, 0);
            model_sold_from_library(internal, available > 1 ? std::min(number_, available) : 1);
            return "the strip's " + std::to_string(internal) + " sold by its menu";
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

    // A pool of the five basic lands and a dozen spells spread over the three decks, some copies in no deck.
    Model starting_game(unsigned seed)
    {
        std::mt19937 r(seed);
        Model m;
        for (int land = 0; land < 5; ++land)
            for (int k = 0; k < 6; ++k) m.copies[land].push_back(static_cast<unsigned>(r() % 8));
        for (int card : plain_cards())
            for (int k = 0, n = 1 + static_cast<int>(r() % 3); k < n; ++k) m.copies[card].push_back(static_cast<unsigned>(r() % 8));
        m.active = static_cast<int>(r() % 3);
        m.gold = 500;
        return m;
    }

    // A card added as the adventure adds it: won or bought into the collection (outside every deck), or, as a freed
    // town's card, into the deck that plays.
    void win_card(int internal, bool into_the_deck)
    {
        AddCardToDeckSorted(internal | (into_the_deck ? 0 : CARD_POOL_OUTSIDE_DECK));
        // The pool keeps a card's copies together, a new copy last.
        model_.copies[internal].push_back(into_the_deck ? 1u << model_.active : 0u);
    }
    // A card lost (an ante, a held town's duel): the first copy of it goes, whatever decks hold it.
    void lose_card(int internal)
    {
        RemoveCardFromDeckById(internal);
        std::vector<unsigned>& list = model_.copies[internal];
        if (!list.empty()) list.erase(list.begin());
        model_.drop_empty();
    }

    std::vector<uint8_t> save_game()
    {
        std::vector<uint8_t> image;
        EXPECT_EQ(save_write_block_image(g_save_block_v1, &image), 1);
        return image;
    }
    void load_game(std::vector<uint8_t> image) { EXPECT_EQ(save_commit_block_v1_image(&image), 1); }

    static constexpr int kCloseWaits = 50;
    static inline vtest::TempDir* data_ = nullptr;
    static inline bool generated_ = false;

    vtest::ScopedChdir keep_folder_{std::filesystem::current_path().string()};  // the runtime moves into the data folder
    vtest::TempDir scratch_;
    std::unique_ptr<vtest::ScopedEnv> user_;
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
    model_ = starting_game(seed);
    install(model_);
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
        if (roll < 36) {
            const int kind = roll < 7 ? 0 : roll < 12 ? 1 : roll < 30 ? 2 : 3;
            const int gestures = kind == 0 ? 1 : 4 + pick(7);
            what = std::string(kinds[kind]) + " (step " + std::to_string(step) + ")";
            visit(modes[kind], random_steps(modes[kind], gestures), what);
            step += gestures + 1;
            continue;
        }
        if (roll < 56) {
            const int card = pick(5) == 0 ? pick(5) : cards[static_cast<size_t>(pick(static_cast<int>(cards.size())))];
            const bool into_the_deck = roll >= 49;
            win_card(card, into_the_deck);
            what = std::string(into_the_deck ? "a freed town's card " : "a card won or bought ") + std::to_string(card);
        } else if (roll < 68) {
            std::vector<int> held;
            for (const auto& [card, list] : model_.copies) held.push_back(card);
            if (model_.total() < 20) continue;
            const int card = held[static_cast<size_t>(pick(static_cast<int>(held.size())))];
            lose_card(card);
            what = "a card lost " + std::to_string(card);
        } else if (roll < 80) {
            saved = save_game();
            saved_model = model_;
            what = "a save";
        } else if (roll < 90) {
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
    Model game;
    for (int land = 0; land < 5; ++land) game.copies[land] = {0b111, 0b111, 0b011, 0b001, 0b000};
    for (size_t i = 0; i < 12; ++i) {
        std::vector<unsigned>& list = game.copies[spells[i]];
        list = {0b001};
        if (i < 10) list.push_back(0b010);
        if (i < 7) list.push_back(0b100);
        if (i % 3 == 0) list.push_back(0);
    }
    game.gold = 300;
    const int sizes[3] = {32, 25, 17};
    for (int k = 0; k < 3; ++k) ASSERT_EQ(game.in_deck(k), sizes[k]) << "the decks can be told apart by their sizes";

    for (int saved = 0; saved < 3; ++saved)
        for (int left = 0; left < 3; ++left)
            for (const bool restarted : {false, true}) {
                if (left == saved) continue;
                const std::string trip = "saved with deck " + std::to_string(saved + 1) + ", loaded " +
                                         (restarted ? "after a restart" : "in the running game") + " with deck " +
                                         std::to_string(left + 1) + " on";
                SCOPED_TRACE(trip);
                model_ = game;
                model_.active = saved;
                install(model_);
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

}  // namespace
