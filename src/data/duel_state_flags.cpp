/*
 * Defines two plain int duel flags, both starting at zero.
 */
#include "data/duel_state_flags.h"

int g_duel_active = 0;
int g_duel_ai_mode_state = 0;
