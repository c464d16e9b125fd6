/*
 * Keeps the values an encounter leaves for the next duel, and answers the duel's questions about
 * the world through one table of function pointers. duel_set_encounter_world copies that table
 * into g_world, and the calls below test the pointer they need, so a partly filled table works and
 * an empty entry gives its default. Without an installed insertion, a won card goes by a sorted
 * insert straight into deck.
 */
#include "duel/duel_handoff.h"

#include <cstdio>

#include "data/card_pool_hooks.h"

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
int g_adventure_world_exit_requested = 0;
int g_world_location_music_active = 0;
int g_reveal_all_world_info = 0;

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
    // The fallback name lives in one static buffer, so the next fallback call overwrites the text
    // an earlier caller still points to.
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

int encounter_duel_starting_life()
{
    int life = duel_friendly_city_count() + g_next_duel_life_delta + g_dungeon_life_reward_delta;
    // Only 1-5 in the slot count as life: 3 cities, a delta of 2, no dungeon reward and slot 4
    // give 9, while slot 6 would leave 5.
    if (g_next_duel_card_id >= 1 && g_next_duel_card_id <= 5) life += g_next_duel_card_id;
    return life;
}

void duel_show_mouse_cursor_nested()
{
    if (g_world.show_mouse_cursor_nested != nullptr) g_world.show_mouse_cursor_nested();
}

void duel_hide_mouse_cursor_nested()
{
    if (g_world.hide_mouse_cursor_nested != nullptr) g_world.hide_mouse_cursor_nested();
}

int duel_add_card_to_card_pool(int internal_card_id)
{
    if (g_world.add_card_to_card_pool != nullptr) return g_world.add_card_to_card_pool(internal_card_id);
    return duel_card_pool_insert_by_id(internal_card_id);
}

int duel_card_pool_insert_by_id(int internal_card_id)
{
    // The first -1 ends the pool, so the entries in use must stand together at the front.
    int used = 0;
    while (used < CARD_POOL_ENTRIES && deck[used] != -1) ++used;
    if (used == CARD_POOL_ENTRIES) return -1;
    int position = 0;
    while (position < used && (deck[position] & 0xfff) <= (internal_card_id & 0xfff)) ++position;
    // Moving from the end keeps each entry until it has been copied. With ids 5, 9, 9, 12, a new 9
    // takes position 3 and 12 moves to 4; the flag bits above bit 11 are stored but do not affect
    // the order.
    for (int i = used; i > position; --i) deck[i] = deck[i - 1];
    deck[position] = internal_card_id;
    return position;
}
