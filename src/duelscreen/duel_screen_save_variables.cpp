/*
 * Ties four globals of the duel screen to their save variables, each with its size and, where
 * needed, a check or a fix-up function. The three numbers are range-checked from their stored
 * bytes; the name has no check and relies on terminate_name instead.
 */
#include "duelscreen/duel_screen_save_variables.h"

#include <cstring>

#include "data/savegame.h"
#include "duelscreen/duel_host.h"
#include "duelscreen/duel_main_window.h"

namespace {

// The colours pick the backdrop art of the next duel: 1-5.
int check_colour(const uint8_t* bytes)
{
    const int32_t v = save_stored<int32_t>(bytes, 0);
    return v >= 1 && v <= 5;
}

// The computer's territory backdrop type: 0-2.
int check_backdrop(const uint8_t* bytes)
{
    const int32_t v = save_stored<int32_t>(bytes, 0);
    return v >= 0 && v <= 2;
}

void terminate_name()
{
    // A stored name may fill the whole array; forcing the last byte to zero keeps it a valid C
    // string.
    g_saved_player_name[sizeof g_saved_player_name - 1] = '\0';
}

}  // namespace

void bind_duel_screen_save_variables()
{
    const SaveVariableBinding bindings[] = {
        {SAVE_VAR_LAST_DUEL_PLAYER_COLOR, &g_last_duel_player_primary_color, sizeof(int), check_colour, nullptr, nullptr},
        {SAVE_VAR_LAST_DUEL_OPPONENT_COLOR, &g_last_duel_enemy_primary_color, sizeof(int), check_colour, nullptr, nullptr},
        {SAVE_VAR_LAST_DUEL_RESULT, &g_last_duel_result_state, sizeof(int), check_backdrop, nullptr, nullptr},
        {SAVE_VAR_SAVED_PLAYER_NAME, g_saved_player_name, sizeof g_saved_player_name, nullptr, nullptr, terminate_name},
    };
    save_bind_variables(bindings, static_cast<int>(sizeof bindings / sizeof bindings[0]));
}
