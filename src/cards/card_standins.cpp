/*
 * Supplies a weak definition that makes nothing and answers 0.
 */
#include "cards/card_standins.h"

__attribute__((weak)) int create_damage_effect_copy_for_target_player(int, int)
{
    return 0;
}
