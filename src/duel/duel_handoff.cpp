#include "duel/duel_handoff.h"

#include <cstdio>

int g_selected_wizard_color = -1;
int g_opponent_initial_library_index = 1;
int g_next_duel_card_id = -1;
int g_next_duel_life_delta = 0;
int g_dungeon_life_reward_delta = 0;
int g_force_opponent_starts_duel = 0;
int g_one_deck_mode = 0;
int g_valdrenne_difficulty = 0;
int g_world_magic_bitmap = 0;
int g_monster_timer = 0;
uint8_t g_duel_victory_log[DUEL_VICTORY_LOG_BYTES] = {};

namespace {

DuelEncounterWorld g_world = {};

}  // namespace

void duel_set_encounter_world(const DuelEncounterWorld* world)
{
    g_world = world != nullptr ? *world : DuelEncounterWorld{};
}

const char* duel_monster_name(int creature_type)
{
    if (g_world.creature_name != nullptr) return g_world.creature_name(creature_type);
    static char name[50];
    std::snprintf(name, sizeof(name), "Creature %d", creature_type);
    return name;
}

int duel_monster_duel_life(int creature_type)
{
    return g_world.creature_duel_life != nullptr ? g_world.creature_duel_life(creature_type) : 20;
}

int duel_monster_kind(int creature_type)
{
    return g_world.creature_kind != nullptr ? g_world.creature_kind(creature_type) : 0;
}

int duel_monster_flags(int creature_type)
{
    return g_world.creature_encounter_flags != nullptr ? g_world.creature_encounter_flags(creature_type) : 0;
}

int duel_towns_held_by_wizard(int colour)
{
    return g_world.towns_held_by_wizard != nullptr ? g_world.towns_held_by_wizard(colour) : 0;
}

int duel_friendly_city_count()
{
    return g_world.friendly_cities != nullptr ? g_world.friendly_cities() : 0;
}
