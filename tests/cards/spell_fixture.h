// The board of the instant and sorcery tests: the card fixture, plus a spell waiting on the stack as the
// engine leaves one while the other player may respond, the human's answers to the card lists (one pick,
// several picks, the damage list) scripted and recorded, and the count of the test rows (they take
// catalogue rows from row 400 on, and the spells of these tests lie from row 408 on).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "card_fixture.h"
#include "cards/card_frame.h"
#include "cards/instants_shared_spells.h"
#include "duel/duel_mana.h"

namespace cardfx {

// The card lists the human is shown, scripted.
struct CardLists {
    std::deque<int> picks;                 // show_selectable_cardlist answers; the first entry when empty
    std::deque<std::vector<int>> multiple; // select_multiple_cards answers; every pickable entry when empty
    std::deque<int> damage_picks;          // show_damage_assignment_cardlist answers; 0 when empty
    std::vector<std::vector<int>> shown;   // the lists shown (up to their count)
    std::vector<std::vector<int>> selectable_shown;
    std::vector<std::string> titles;

    static CardLists*& current()
    {
        static CardLists* lists = nullptr;
        return lists;
    }
    void note(const int* ids, const int* selectable, int count, const char* title)
    {
        CardScreen::note();
        shown.emplace_back(ids, ids + count);
        selectable_shown.emplace_back();
        if (selectable != nullptr) selectable_shown.back().assign(selectable, selectable + count);
        titles.push_back(title != nullptr ? title : "");
    }
    static int one(int, const int* ids, const int* selectable, int count, const char* title, const char*)
    {
        CardLists* self = current();
        self->note(ids, selectable, count, title);
        if (self->picks.empty()) return count > 0 ? 0 : -1;
        const int answer = self->picks.front();
        self->picks.pop_front();
        return answer;
    }
    static int several(int, const int* ids, const int* selectable, int count, const char* const* prompts, int,
                       int* out, int max_picks)
    {
        CardLists* self = current();
        self->note(ids, selectable, count, prompts != nullptr && prompts[0] != nullptr ? prompts[0] : "");
        std::vector<int> answer;
        if (!self->multiple.empty()) {
            answer = self->multiple.front();
            self->multiple.pop_front();
        } else {
            for (int i = 0; i < count; ++i)
                if (selectable == nullptr || selectable[i]) answer.push_back(i);
        }
        int n = 0;
        for (int index : answer)
            if (n < max_picks) out[n++] = index;
        return n;
    }
    static int damage(int, const int* ids, const int* amounts, int count, const char* title)
    {
        CardLists* self = current();
        self->note(ids, amounts, count, title);
        if (self->damage_picks.empty()) return count > 0 ? 0 : -1;
        const int answer = self->damage_picks.front();
        self->damage_picks.pop_front();
        return answer;
    }
    void install(CardScreen& screen)
    {
        current() = this;
        screen.table.show_selectable_cardlist = &CardLists::one;
        screen.table.select_multiple_cards_from_card_list = &CardLists::several;
        screen.table.show_damage_assignment_cardlist = &CardLists::damage;
        duel_screen_install(&screen.table);
    }
};

class SpellTest : public CardTest {
protected:
    CardLists lists;

    void SetUp() override
    {
        CardTest::SetUp();
        lists.install(screen);
        // The record count is the start-up's to keep; the behaviours read the records by it.
        if (global_available_slots <= 0)
            global_available_slots = read_db_guts((generated_card_data() + "/CARDS.DAT").c_str());
        g_current_spell_player = g_current_spell_card = -1;
    }
    void TearDown() override
    {
        EXPECT_LE(next_test_row(), 408) << "a test row took the place of a spell these tests use";
        g_current_spell_player = g_current_spell_card = -1;
        g_land_can_be_played = 0;
        CardLists::current() = nullptr;
        CardTest::TearDown();
    }

    // A card of the player waiting on the stack while the other player may respond: cast (entering), not yet
    // resolved, and named as the spell being cast.
    static int spell_on_stack(int player, int row)
    {
        const int slot = add_card_to_hand(player, row);
        if (slot == -1) return -1;
        card(player, slot).state |= STATE_ON_STACK;
        g_current_spell_player = player;
        g_current_spell_card = slot;
        return slot;
    }
    // The spell has left the stack: nothing is being cast any more.
    static void spell_done()
    {
        g_current_spell_player = g_current_spell_card = -1;
    }
    // A spell of the player standing on the stack with its targets already chosen, ready for its 113.
    static int resolving(int player, int row, std::initializer_list<CardTargetPair> targets, int amount = 0)
    {
        const int slot = add_card_to_hand(player, row);
        CardInstance& self = card(player, slot);
        self.state |= STATE_ON_STACK;
        int i = 0;
        for (const CardTargetPair& target : targets) self.targets[i++] = target;
        self.target_count = static_cast<uint8_t>(i);
        self.amount = amount;
        return slot;
    }
    // Resolves a spell as the engine does: in play, not entering, then 113.
    static void resolve(int player, int card_slot)
    {
        CardInstance& self = card(player, card_slot);
        self.state = (self.state & ~STATE_ON_STACK) | STATE_IN_PLAY;
        g_spell_fizzled = 0;
        send(player, card_slot, EVENT_RESOLVE);
    }
    // The 108 broadcast about the card as the engine sends it while casting (on the stack, payment done).
    static int cast_event(int player, int card_slot)
    {
        card(player, card_slot).state |= STATE_ON_STACK;
        g_spell_fizzled = -1;
        return broadcast(player, card_slot, EVENT_CAST);
    }
    // A player's floating mana.
    static void float_mana(int player, int color, int n)
    {
        produce_mana(player, color, n);
    }
    static int floating(int player, int color = COLOR_ANY)
    {
        return g_raw_mana_available[player][color];
    }
    static int tapped_count(int player, int first, int n)
    {
        int count = 0;
        for (int c = first; c < first + n; ++c) count += tapped(player, c);
        return count;
    }
    static bool in_graveyard(int player, int row)
    {
        for (int i = 0; i < DUEL_ZONE_ENTRIES && global_graveyard_slots[player][i] != -1; ++i)
            if (global_graveyard_slots[player][i] == row) return true;
        return false;
    }
    // A test row of the given type and colour, cost colored + generic.
    static int spell_row(uint8_t type, uint8_t colors, int colored = 1, int generic = 0)
    {
        CardRecipe recipe;
        recipe.type = type;
        recipe.colors = colors;
        recipe.colored_cost = static_cast<uint8_t>(colored);
        recipe.generic_cost = static_cast<int8_t>(generic);
        recipe.function = card_dummy;
        recipe.function_name = "card_dummy";
        return define_card(recipe);
    }
    static int creature_row(int16_t p, int16_t t, uint8_t colors = CARD_COLOR_GREEN, uint32_t abilities_bits = 0)
    {
        CardRecipe recipe;
        recipe.power = p;
        recipe.toughness = t;
        recipe.colors = colors;
        recipe.abilities = abilities_bits;
        recipe.function = card_dummy;
        recipe.function_name = "card_dummy";
        return define_card(recipe);
    }
    // The Damage cards in play aimed at (player, card), their amounts added.
    static int pending_damage(int player, int target_card)
    {
        int total = 0;
        for (int p = 0; p < DUEL_PLAYERS; ++p)
            for (int c = 0; c < g_active_cards_count[p]; ++c) {
                const CardInstance& d = global_card_instances[p][c];
                if (d.internal_card_id != g_damage_card_internal_card_id || !(d.state & STATE_IN_PLAY)) continue;
                if (d.attached_to_player == player && d.attached_to_card == target_card) total += d.amount;
            }
        return total;
    }
};

}  // namespace cardfx
