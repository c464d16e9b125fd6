// Duels the engine plays for the adventure's launch, without the duel screen: the runner the launch calls (in place
// of the screen's entry) runs the engine's own set-up on the hand-off globals (the hands and libraries dealt from the
// card pool or a deck list, the lands lent to a deck under the level's minimum, the ante kept out), then acts once, at
// the first question the duel asks the player (a card of either side brought into play and used, or the top cards of
// the player's library put at stake), and ends the duel there with the result the test names. Everything
// the launch does around the duel (the clean-up of the pool, the words over the world) is the launch's own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "../../tools/duel_headless/row_decks.h"
#include "adventure/duel_launch.h"
#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "data/card_db.h"
#include "data/card_pool_hooks.h"
#include "data/carddata.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_other.h"
#include "data/savegame_files.h"
#include "duel/duel.h"
#include "duel/duel_card_routines.h"
#include "duel/duel_card_state.h"
#include "duel/duel_draw.h"
#include "duel/duel_entry.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_handoff.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_stack.h"
#include "duelscreen/duel_main_window.h"

namespace engineduel {

// The card table as a duel plays it (the catalogue's rows with their behaviours bound and the records' codes), for a
// scope; the table the scope found is put back afterwards for the program's other tests.
class EngineCards {
public:
    EngineCards()
        : rows_(global_cards_data, global_cards_data + CARD_TABLE_ROWS),
          names_(g_card_function_names, g_card_function_names + CARD_TABLE_ROWS),
          records_(global_raw_cards_storage, global_raw_cards_storage + CARD_DB_MAX_RECORDS)
    {
        ResetCardTableFromCatalogue();
        InitializeDuelUiGlobalIds();
        bind_card_behaviours();
        headless::fill_card_record_codes_from_catalogue();
        duel_screen_install(nullptr);
        headless_duel_screen_set_chooser(nullptr, nullptr);
    }
    ~EngineCards()
    {
        headless_duel_screen_set_chooser(nullptr, nullptr);
        reset_duel_state_tables();
        std::copy(rows_.begin(), rows_.end(), global_cards_data);
        std::copy(names_.begin(), names_.end(), g_card_function_names);
        std::copy(records_.begin(), records_.end(), global_raw_cards_storage);
    }
    EngineCards(const EngineCards&) = delete;
    EngineCards& operator=(const EngineCards&) = delete;

    // The row whose behaviour is the named function, -1 none.
    static int row_of(const char* behaviour)
    {
        for (int row = 0; row < CARD_FIXED_ROWS; ++row)
            if (g_card_function_names[row] != nullptr && std::string(g_card_function_names[row]) == behaviour) return row;
        return -1;
    }
    // The first plain creature (no behaviour of its own) whose card id names its row alone, after the row `after`.
    static int plain_creature_after(int after)
    {
        for (int row = std::max(after + 1, 5); row < CARD_FIRST_EFFECT_ROW; ++row) {
            const CardData& d = global_cards_data[row];
            if (d.function == card_dummy && d.type == CARD_TYPE_CREATURE && d.card_id >= 0 && CardTypeFromID(d.card_id) == row)
                return row;
        }
        return -1;
    }

private:
    std::vector<CardData> rows_;
    std::vector<const char*> names_;
    std::vector<RawCardRecord> records_;
};

// What the player does at the duel's first question, and the result the duel then ends with.
inline std::function<void()> g_act;
inline int g_result = 1;
// Lands lent to the duel, counted in the pool when the player acted (-1: the duel never asked the player).
inline int g_lent_in_duel = -1;
inline bool g_acting = false;

inline int lent_entries()
{
    int n = 0;
    for (int32_t e : deck) n += e != -1 && (e & CARD_POOL_LENT) != 0;
    return n;
}

inline DuelChoiceAnswer at_first_question(void*, const DuelChoiceRequest*)
{
    // The act itself may ask (a response to it): those questions pass.
    if (g_acting) return DuelChoiceAnswer{-2, -1, -2, -1, 0};
    g_acting = true;
    g_lent_in_duel = lent_entries();
    if (g_act) g_act();
    g_acting = false;
    exit_duel_thread(g_result);
}

// The launch's runner: the duel the hand-off globals describe, for the creature type the launch passes.
inline int engine_duel(int creature_type)
{
    g_duel_mode_flags = 1;
    g_duel_network_state = 0;
    g_duel_ai_mode_state = 0;
    g_duel_use_previous_backdrop_colors = 0;
    g_duel_run_mode = 4;
    g_duel_creature_type = creature_type;
    g_lent_in_duel = -1;
    g_acting = false;
    duel_screen_install(nullptr);
    headless_duel_screen_set_chooser(&at_first_question, nullptr);
    const int result = start_duel_thread(nullptr);
    headless_duel_screen_set_chooser(nullptr, nullptr);
    g_duel_exit_code = result;
    return result;
}

// A deck list (0 or 1): `count` copies of one card.
inline void deck_list_of(int list, int row, int count)
{
    for (auto& pair : g_initial_library[list]) {
        pair[0] = -1;
        pair[1] = 0;
    }
    g_initial_library[list][0][0] = global_cards_data[row].card_id;
    g_initial_library[list][0][1] = count;
}

// The computer's deck list: `count` copies of one card.
inline void computer_plays(int row, int count)
{
    deck_list_of(1, row, count);
    g_opponent_initial_library_index = 1;
    g_selected_wizard_color = -1;
}

// The player duels with another creature's deck, as the random-deck event hands it over (deck list 0, which the
// player draws from): `count` copies of one card. Nothing of the player's pool is dealt. After computer_plays.
inline void player_plays_another_deck(int row, int count)
{
    deck_list_of(0, row, count);
    g_selected_wizard_color = 0;
}

// A player's card of the row as the duel dealt it, brought into play ready to act: from the hand, or from the
// library into the hand first. Answers its slot, -1 when the duel holds none.
inline int bring_into_play(int row, int player = 0)
{
    int slot = -1;
    for (int c = 0; c < g_active_cards_count[player] && slot == -1; ++c)
        if (global_card_instances[player][c].internal_card_id == row && !is_in_play(player, c)) slot = c;
    if (slot == -1) {
        int32_t* library = global_library[player];
        for (int i = 0; i < DUEL_ZONE_ENTRIES && library[i] != -1 && slot == -1; ++i)
            if (library[i] == row) {
                std::copy(library + i + 1, library + DUEL_ZONE_ENTRIES, library + i);
                library[DUEL_ZONE_ENTRIES - 1] = -1;
                slot = add_card_to_hand(player, row);
            }
    }
    if (slot == -1) return -1;
    duel_card_routines().card_enters_play(player, slot);
    global_card_instances[player][slot].state &= ~(STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2 | STATE_TAPPED);
    return slot;
}

// A player's Pactbroker Imp (the player's by default), which the duel dealt, trades: its ability's trade, answered as
// the default answers it, hands the Imp to the other player for good and takes a random card of that player's hand.
inline void trade_with_imp(int imp_row, int player = 0)
{
    const int imp = bring_into_play(imp_row, player);
    ASSERT_GE(imp, 0) << "the duel dealt player " << player << " an Imp";
    TENTATIVE_reassess_all_cards(0, 0);
    g_spell_fizzled = 0;
    ASSERT_EQ(activate(player, player, imp), 1) << "the Imp's ability is activated";
    resolve_activated_ability(player, imp);
}

// The top cards of the player's library go into the player's ante, as a card that makes each player ante the top
// card of the library puts them (every one of them stays at stake until the duel ends).
inline void ante_top_cards(int count)
{
    for (int k = 0; k < count; ++k) ASSERT_EQ(ante_drawn_card(0), 1) << "the top card went into the ante";
}

}  // namespace engineduel
