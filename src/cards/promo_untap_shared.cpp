#include "cards/promo_untap_shared.h"

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "duel/duel_kill.h"

int card_672(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    if (event != EVENT_ABOUT_TO_UNTAP || !card_event_is_about_attached(self)) return 0;
    // The untap step asks the card whether it untaps: this once it does not, and the effect is spent.
    if (CardInstance* attached = card_attached_instance(self)) attached->untap_status &= ~0x3u;
    kill_card(player, card, KILL_DESTROY);
    return 0;
}

namespace {

const CardBehaviourEntry kUntapBehaviours[] = {
    {"card_672", card_672},
};

}  // namespace

extern const CardBehaviourFamily g_promo_untap_shared_behaviours =
    card_behaviour_family("promo_untap_shared", kUntapBehaviours);
