/*
 * Two behaviours that ignore their arguments and answer 0, published under their names so that
 * rows naming them can be bound.
 */
#include "cards/card_frame.h"

#include "cards/card_registry.h"

int card_dummy(int, int, int)
{
    return 0;
}

int card_data_card(int, int, int)
{
    return 0;
}

namespace {

const CardBehaviourEntry kFrameBehaviours[] = {
    {"card_dummy", card_dummy},
    {"card_data_card", card_data_card},
};

}  // namespace

extern const CardBehaviourFamily g_card_frame_behaviours = card_behaviour_family("card_frame", kFrameBehaviours);
