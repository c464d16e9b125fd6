/*
 * Lets a land tap for one mana of a fixed colour, with the five basic lands as thin callers that
 * supply only the colour. Untapped lands first declare their mana as available; activation turns
 * that declaration into produced mana and taps the land.
 */
#include "cards/lands.h"

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "duel/duel_globals.h"
#include "duel/duel_mana.h"
#include "duel/duel_screen_iface.h"

namespace {

// An animated land that came into play this turn is a summoning-sick creature: it cannot tap.
bool sick_creature(const CardInstance& self)
{
    // A land that is not a creature may tap on the turn it arrives, so the sickness bits alone do
    // not decide; the row is range-checked before the table is read.
    if (!(self.state & (STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2))) return false;
    const int row = self.internal_card_id;
    return row >= 0 && row < CARD_TABLE_ROWS && (global_cards_data[row].type & CARD_TYPE_CREATURE);
}

}  // namespace

int mana_producer_sound_on_resolve(int player, int card, int event, int color_index)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_DECLARE_MANA:
        if (card_event_is_about(player, card) && !(self.state & STATE_TAPPED) && !sick_creature(self))
            declare_mana_available(player, color_index, 1);
        return 0;
    case EVENT_ACTIVATE:
        // Neither the tapped state nor sickness is tested again here; EVENT_CAN_ACTIVATE has to be
        // asked first.
        undeclare_mana_available_and_produce_it(player, color_index, 1);
        self.state |= STATE_TAPPED;
        g_produced_mana_color = color_index;
        return 0;
    case EVENT_CAN_ACTIVATE:
        if (self.state & STATE_TAPPED) return 0;
        return sick_creature(self) ? 0 : 1;
    case EVENT_RESOLVE:
        // The sound number follows the colour: black, 1, plays 9 and white, 5, plays 13.
        if (!duel_in_simulation()) duel_screen()->play_sound_effect(color_index + 8);
        return 0;
    default: return 0;
    }
}

int card_000(int player, int card, int event)
{
    return mana_producer_sound_on_resolve(player, card, event, COLOR_BLACK);
}

int card_001(int player, int card, int event)
{
    return mana_producer_sound_on_resolve(player, card, event, COLOR_BLUE);
}

int card_002(int player, int card, int event)
{
    return mana_producer_sound_on_resolve(player, card, event, COLOR_GREEN);
}

int card_003(int player, int card, int event)
{
    return mana_producer_sound_on_resolve(player, card, event, COLOR_RED);
}

int card_004(int player, int card, int event)
{
    return mana_producer_sound_on_resolve(player, card, event, COLOR_WHITE);
}

namespace {

const CardBehaviourEntry kBasicLandBehaviours[] = {
    {"card_000", card_000}, {"card_001", card_001}, {"card_002", card_002},
    {"card_003", card_003}, {"card_004", card_004},
};

}  // namespace

extern const CardBehaviourFamily g_lands_behaviours =
    card_behaviour_family("lands", kBasicLandBehaviours);
