/*
 * Carries out two sorceries that move cards between libraries and the ante. One picks a player
 * while being cast and, on resolving, trades the top card of the caster's library for that
 * player's whole ante; the other makes both players ante a card. The lists handled here hold row
 * numbers and end at -1, so a move has to leave that ending in place.
 */
#include "cards/sorceries2_ante.h"

#include "cards/zelk_ante_shared.h"

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/instants_shared_spells.h"
#include "data/global_strings.h"
#include "duel/duel_draw.h"
#include "duel/duel_kill.h"
#include "duel/duel_screen_iface.h"

namespace {

// The flags-word mark of a display instance that only shows a card in a dialog.
constexpr uint32_t SHOWN_ONLY = 0x10000;

}  // namespace

int card_419(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_419");
        pick_player_target(player, card, 2, g_text_lines[0]);
        return 0;
    case EVENT_RESOLVE: {
        const int target = self->target_count > 0 ? self->targets[0].player : -1;
        if ((target == 0 || target == 1) && global_library[player][0] != -1) {
            // The top card is saved and removed before the ante goes onto the library; afterwards
            // index 0 would be one of the ante cards.
            const int top = global_library[player][0];
            self->amount = top;
            remove_card_from_deck(player, 0);
            // Cards go up one by one, so an ante of A then B leaves B on top. The entries become
            // -1, and writing the staked card at entry 0 leaves a list of one.
            for (int k = 0; k < DUEL_ANTE_ENTRIES && global_ante_cards[target][k] != -1; ++k) {
                real_put_on_top_of_deck(player, global_ante_cards[target][k]);
                global_ante_cards[target][k] = -1;
            }
            global_ante_cards[target][0] = top;
            if (!duel_in_simulation()) {
                // This hand instance exists for the dialog alone: its row is set to -1 afterwards,
                // otherwise the caster would keep a second copy of the staked card.
                const int shown = add_card_to_hand(player, top);
                load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_419");
                const char* text = g_text_lines[player == g_active_player ? 1 : 2];
                if (shown != -1) global_card_instances[player][shown].flags |= SHOWN_ONLY;
                duel_screen()->do_dialog(player, player, card, player, shown, text, 0);
                if (shown != -1) global_card_instances[player][shown].internal_card_id = -1;
            }
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

int card_421(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_RESOLVE:
        ante_drawn_card(player);
        ante_drawn_card(1 - player);
        end_spell(player, card, KILL_DESTROY);
        return 0;
    default: return 0;
    }
}

namespace {
const CardBehaviourEntry kSorceries2AnteBehaviours[] = {
    {"card_419", card_419},
    {"card_421", card_421},
};
}  // namespace
extern const CardBehaviourFamily g_sorceries2_ante_behaviours =
    card_behaviour_family("sorceries2_ante", kSorceries2AnteBehaviours);
