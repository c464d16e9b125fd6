#include "cards/fx_land_animation_shared.h"

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "duel/duel_card_state.h"
#include "duel/duel_events.h"
#include "duel/duel_kill.h"
#include "duel/duel_lands.h"

namespace {

// The effect ends; its land is asked what it is at its next query.
void end_animation(int player, int card)
{
    CardInstance& self = global_card_instances[player][card];
    if (CardInstance* land = card_attached_instance(self)) land->abilities |= ABILITY_MARKS_ALL;
    kill_card(player, card, KILL_RULE);
}

}  // namespace

int card_701(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (self.internal_card_id == -1) return 0;
    // The creator changed the land type it stands for (or is gone): this animation is over.
    const CardInstance* source = card_source_instance(self);
    if (source == nullptr || source->amount != self.amount) {
        end_animation(player, card);
        return 0;
    }
    if (event != EVENT_IDENTITY || !card_event_is_about_attached(self) ||
        !(g_land_can_be_played & TURN_IDENTITY_SECOND_PASS))
        return 0;
    if (!is_basic_land_internal_card_id_of_color(g_event_result, self.amount)) {
        end_animation(player, card);
        return 0;
    }
    if (!is_in_play(self.attached_to_player, self.attached_to_card)) return 0;
    // Without a dynamic row (all were taken when it was made) the land stays what it is.
    if (self.scratch < CARD_FIRST_DYNAMIC_ROW || self.scratch >= CARD_TABLE_ROWS ||
        global_cards_data[self.scratch].card_id == -1)
        return 0;
    g_event_result = self.scratch;
    global_card_instances[self.attached_to_player][self.attached_to_card].flags |= FLAG_ANIMATED;
    return 0;
}

namespace {

const CardBehaviourEntry kLandAnimationBehaviours[] = {
    {"card_701", card_701},
};

}  // namespace

extern const CardBehaviourFamily g_fx_land_animation_shared_behaviours =
    card_behaviour_family("fx_land_animation_shared", kLandAnimationBehaviours);
