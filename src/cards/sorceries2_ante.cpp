#include "cards/sorceries2_ante.h"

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

int first_free_ante_entry(int player)
{
    for (int i = 0; i < DUEL_ANTE_ENTRIES; ++i)
        if (global_ante_cards[player][i] == -1) return i;
    return -1;
}

void to_graveyard_end(int player, int end, int internal_card_id)
{
    global_graveyard_slots[player][end] = internal_card_id;
    if (card_valid_row(internal_card_id)) g_graveyard_card_types[player] |= global_cards_data[internal_card_id].type;
}

}  // namespace

int move_ante_to_graveyard(int player, int index)
{
    if (player != 0 && player != 1) return 1;
    if (index < -1 || index >= DUEL_ANTE_ENTRIES) return 1;
    int32_t* graveyard = global_graveyard_slots[player];
    int32_t* ante = global_ante_cards[player];
    int end = 0;
    while (end < DUEL_ZONE_ENTRIES && graveyard[end] != -1) ++end;
    if (end == DUEL_ZONE_ENTRIES) return 2;
    if (index != -1) {
        if (ante[index] == -1) return 3;
        to_graveyard_end(player, end, ante[index]);
        for (int k = index; k + 1 < DUEL_ANTE_ENTRIES; ++k) ante[k] = ante[k + 1];
        ante[DUEL_ANTE_ENTRIES - 1] = -1;
        return 0;
    }
    int moved = 0;
    while (moved < DUEL_ANTE_ENTRIES && ante[moved] != -1 && end + moved < DUEL_ZONE_ENTRIES) {
        to_graveyard_end(player, end + moved, ante[moved]);
        ++moved;
    }
    // What found no room in the graveyard stays staked rather than vanishing.
    for (int k = 0; k < DUEL_ANTE_ENTRIES; ++k) ante[k] = k + moved < DUEL_ANTE_ENTRIES ? ante[k + moved] : -1;
    return 0;
}

int put_card_into_ante(int ante_player, int player, int card)
{
    if (ante_player != 0 && ante_player != 1) return 0;
    const int entry = first_free_ante_entry(ante_player);
    if (entry == -1) return 0;
    CardInstance* instance = card_instance_at(player, card);
    if (instance == nullptr || (instance->flags & FLAG_NO_GRAVEYARD)) return 0;
    // The adventure reads the ante after the duel: it must hold a card of the catalogue, not a row made
    // during the duel.
    const int printed = instance->base_internal_card_id;
    if (!card_valid_row(printed) || printed >= CARD_FIXED_ROWS) return 0;
    global_ante_cards[ante_player][entry] = printed;
    instance->flags |= FLAG_LEAVE_WITHOUT_TRACE;
    kill_card(player, card, KILL_RULE);
    return 1;
}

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
            const int top = global_library[player][0];
            self->amount = top;
            remove_card_from_deck(player, 0);
            for (int k = 0; k < DUEL_ANTE_ENTRIES && global_ante_cards[target][k] != -1; ++k) {
                real_put_on_top_of_deck(player, global_ante_cards[target][k]);
                global_ante_cards[target][k] = -1;
            }
            global_ante_cards[target][0] = top;
            if (!duel_in_simulation()) {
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
