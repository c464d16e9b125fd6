/*
 * Links the adventure's globals to the saved game and sorts them by what a load does with them.
 * BindAdventureSaveVariables pairs each save id with a global's address and size and, where
 * needed, a check of the stored bytes and functions that run before or after the bytes move.
 * DeriveTailOfOlderSave works out two values from the town and creature slots, so those must be in
 * place first. A second table lists the state as saved, derived, reset or the program's;
 * ResetAdventureStateForLoad walks it to clear what the game before left behind, using bytes
 * copied when the program started.
 */
#include "adventure/adventure_save_variables.h"

#include <cstring>
#include <vector>

#include "adventure/adventure_debug_menu.h"
#include "adventure/adventure_input.h"
#include "adventure/adventure_save.h"
#include "adventure/card_shop.h"
#include "adventure/dungeonEncounter.h"
#include "adventure/name_entry.h"
#include "adventure/new_game.h"
#include "adventure/valdrenne.h"
#include "adventure/visitLocation.h"
#include "adventure/wiseman_advice.h"
#include "adventure/wiseman_quests.h"
#include "adventure/world_lair_monster_slots.h"
#include "adventure/world_panels.h"
#include "adventure/world_records.h"
#include "adventure/world_travel.h"
#include "adventure/world_view.h"
#include "art/page_access.h"
#include "data/card_pool_hooks.h"
#include "data/carddata.h"
#include "data/global_other.h"
#include "data/savegame.h"
#include "duel/duel_handoff.h"
#include "duel/duel_save_variables.h"
#include "duelscreen/duel_main_window.h"
#include "duelscreen/duel_screen_save_variables.h"
#include "win32/rng.h"
#include "win32/text_copy.h"

namespace {

// The highest card row the stored card numbers may name. The checks below also let -1 through, so
// a card field runs from -1 to this row, both included.
constexpr int kLastRow = CARD_SAVED_TABLE_ROWS - 1;
// World positions count 32 units to a tile: tile 2 covers 64 to 95, and the last tile ends one
// unit short of WORLD_TILES * 32. A creature's or the player's position is checked against this, a
// town's against WORLD_TILES - 1, because towns are kept in whole tiles.
constexpr int kLastWorldUnit = WORLD_TILES * 32 - 1;

// Judges the stored bytes and not Scards itself, so a refused file leaves the shop entries in
// memory as they were. A town of -1 passes; beyond that it must be an index into the town slots.
int check_world_magic_shop(const uint8_t* bytes)
{
    // The first entry out of range refuses the whole block; there is no repair of single entries.
    for (int k = 0; k < WORLD_MAGIC_COUNT; ++k)
        if (!save_in_range(save_stored<WorldMagicShopEntry>(bytes, k).town, -1, WORLD_TOWN_SLOTS - 1)) return 0;
    return 1;
}

// The duel shows the name as entered: after it moved, in both directions, the duel's copy is taken from it.
void copy_entered_name()
{
    // The buffer moves as a plain block of bytes, so a file may fill it to the end without a
    // closing zero. The zero must be set before the copy below, which reads the buffer as text.
    g_name_entry_buffer[NAME_ENTRY_BUFFER_BYTES - 1] = '\0';
    valdrenne_copy_cut(g_player_name, sizeof g_player_name, g_name_entry_buffer);
}

// Runs after the name's bytes have moved. The field has a fixed size, so a stored name that fills
// it to the last byte loses its last character here and cannot run on into the memory behind it.
void terminate_player_name()
{
    g_player_name[sizeof g_player_name - 1] = '\0';
}

// The deck number comes after the card pool: both are in place when it has moved.
void settle_loaded_deck()
{
    // Functions set to run after a move are called for a write as well as for a read. While
    // saving, the deck number is already settled and must be left alone, hence the test.
    if (global_saveload_loading) SettleLoadedCurrentDeck();
}

// The random generator's state, as the tail moves it: taken from the generator before a write, given back to it
// after a read.
uint32_t g_saved_random_state = 0;

void take_random_state()
{
    // A binding needs an address, and the generator hands out its state only as a value, so the
    // state passes through g_saved_random_state. On a load nothing is taken, since the file's
    // bytes are about to fill the variable.
    if (!global_saveload_loading) g_saved_random_state = valdrenne_rand_state();
}

void give_random_state()
{
    // On a load the generator goes on from where it stood at the save, so the same draws follow
    // each time the same game is loaded. A write gives nothing back and leaves the generator
    // undisturbed.
    if (global_saveload_loading) valdrenne_rand_set_state(g_saved_random_state);
}

// Makes a row with no function before or after the move. The size comes from sizeof, so the
// variable must be the array itself; a pointer to it would save the pointer's few bytes. A check
// with commas in its template arguments, such as save_check_ints<1, -1, 5>, needs parentheses
// round it, or the preprocessor splits it into several macro arguments.
#define BIND(name, variable, check) \
    {SAVE_VAR_##name, &(variable), static_cast<int32_t>(sizeof(variable)), check, nullptr, nullptr}

}  // namespace

// Answers 1 when every town record in the stored bytes can be used, 0 at the first that cannot.
// The live g_town_slots is not read or changed.
int AdventureSaveCheckTownSlots(const uint8_t* bytes)
{
    for (int i = 0; i < WORLD_TOWN_SLOTS; ++i) {
        const TownSlot town = save_stored<TownSlot>(bytes, i);
        // A kind of -1 marks an unused slot, and its other fields are not looked at, so whatever
        // an empty slot still holds cannot refuse a save.
        if (town.kind == -1) continue;
        // Only kinds 1 to 5 are left as valid here: a kind of 0 is refused, although it lies
        // between the empty mark and the first real kind. Tiles must lie on the map, so -1 is
        // refused for them, unlike in the castle and dungeon slots.
        if (!save_in_range(town.kind, 1, 5) || !save_in_range(town.tile_x, 0, WORLD_TILES - 1) ||
            !save_in_range(town.tile_y, 0, WORLD_TILES - 1) || town.holder_colour > 5)
            return 0;
        // Each stock entry is a card row or -1. One bad card refuses the whole save, even when the
        // rest of the town is sound.
        for (int32_t card : town.shop_cards)
            if (!save_in_range(card, -1, kLastRow)) return 0;
    }
    return 1;
}

// Checks the stored creature slots in the same way as the towns: an empty slot is passed over, and
// the first bad one answers 0.
int AdventureSaveCheckCreatureSlots(const uint8_t* bytes)
{
    for (int i = 0; i < WORLD_CREATURE_SLOTS; ++i) {
        const LairMonsterSlot slot = save_stored<LairMonsterSlot>(bytes, i);
        // Slots with creature type -1 are empty and may hold leftover positions and colours.
        if (slot.creature_type == -1) continue;
        // Positions are in world units: x may be at most kLastWorldUnit, and one more would lie
        // past the last tile. The colour runs to 7 here, while the town and castle checks stop at
        // 5.
        if (!save_in_range(slot.creature_type, 0, WORLD_CREATURE_TYPES - 1) || !save_in_range(slot.x, 0, kLastWorldUnit) ||
            !save_in_range(slot.y, 0, kLastWorldUnit) || !save_in_range(slot.colour, 0, 7))
            return 0;
    }
    return 1;
}

// Unlike towns and creatures, these slots have no mark that skips the rest, so each one is checked
// in full. For that reason -1 is allowed for the tile, the nearest city and the reward cards.
int AdventureSaveCheckCastleDungeonSlots(const uint8_t* bytes)
{
    for (int i = 0; i < WORLD_CASTLE_DUNGEON_SLOTS; ++i) {
        const CastleDungeonSlot slot = save_stored<CastleDungeonSlot>(bytes, i);
        for (int32_t card : slot.reward_cards)
            if (!save_in_range(card, -1, kLastRow)) return 0;
        // The tile's x and y are judged separately, so -1 in one does not require -1 in the other.
        // The nearest city is an index into the town slots.
        if (!save_in_range(slot.tile_x, -1, WORLD_TILES - 1) || !save_in_range(slot.tile_y, -1, WORLD_TILES - 1) ||
            !save_in_range(slot.nearest_city, -1, WORLD_TOWN_SLOTS - 1) || slot.colour > 5)
            return 0;
    }
    return 1;
}

// Binds the duel's variables, the duel screen's and the adventure's own in one call, so one call
// covers the whole game. A variable added here usually also needs a row of kind saved in kPieces
// below.
void BindAdventureSaveVariables()
{
    bind_duel_save_variables();
    bind_duel_screen_save_variables();
    // A row without a check takes whatever value is stored. In save_check_ints the numbers are the
    // count, the lowest and the highest value allowed: <1, -1, 5> lets -1 and 5 through and
    // refuses 6. The journal count may equal JOURNAL_CAPACITY because it is a count and not an
    // index, and the siege count refuses only negative numbers. Rows written out in full are those
    // that need a function before or after the move.
    const SaveVariableBinding bindings[] = {
        BIND(ENCOUNTER_OPENING_HAND_SIZE_MODIFIER, g_encounter_opening_hand_size_modifier, nullptr),
        BIND(OPPONENT_DECK_COLOR_FILTER_BY_COLOR, g_opponent_deck_color_filter_by_color, nullptr),
        BIND(SELECTED_WIZARD_COLOR, g_selected_wizard_color, (save_check_ints<1, -1, 5>)),
        BIND(DECK_COLOR_BITMAP, g_deck_color_bitmap, nullptr),
        BIND(DIFFICULTY, g_valdrenne_difficulty, (save_check_ints<1, 0, 3>)),
        BIND(SKIP_NEW_GAME_SETUP, g_skip_new_game_state_initialization, nullptr),
        BIND(CREATURE_SLOTS, g_lair_or_monster_slots, AdventureSaveCheckCreatureSlots),
        BIND(PLAYER_X, g_world_player_x, (save_check_ints<1, 0, kLastWorldUnit>)),
        BIND(PLAYER_Y, g_world_player_y, (save_check_ints<1, 0, kLastWorldUnit>)),
        BIND(WORLD_FRAME_COUNTER, g_monster_timer, nullptr),
        BIND(TOWN_SLOTS, g_town_slots, AdventureSaveCheckTownSlots),
        BIND(QUEST_KIND, g_current_quest_type, nullptr),
        BIND(QUEST_DESTINATION, g_current_quest_destination, (save_check_ints<1, -1, WORLD_TOWN_SLOTS - 1>)),
        BIND(QUEST_COLOR, g_current_quest_color, nullptr),
        BIND(QUEST_DATA, g_current_quest_data, nullptr),
        BIND(QUEST_DEADLINE, g_current_quest_deadline, nullptr),
        BIND(AMULETS, g_amulet_inventory, nullptr),
        BIND(GOLD, Gold, nullptr),
        BIND(FOOD, g_food, nullptr),
        BIND(DUEL_VICTORY_LOG, g_duel_victory_log, nullptr),
        BIND(WORLD_MAGIC_BITMAP, g_world_magic_bitmap, nullptr),
        BIND(WORLD_MAGIC_SHOP, Scards, check_world_magic_shop),
        BIND(DEFEATED_WIZARDS, g_defeated_wizards_bitmap, nullptr),
        BIND(CASTLE_DUNGEON_SLOTS, g_castle_dungeon_slots, AdventureSaveCheckCastleDungeonSlots),
        BIND(SIEGE_STEP_COUNTER, g_siege_timer, nullptr),
        BIND(LAIRS_EXPLORED, g_lairs_explored, nullptr),
        BIND(TRAVEL_DAY_COUNTER, g_quest_restock_timer, nullptr),
        BIND(PLAYER_IS_MALE, g_player_is_male, nullptr),
        BIND(STARTING_COLOR, g_starting_color, nullptr),
        {SAVE_VAR_CURRENT_DECK_NUMBER, &g_current_deck_number, static_cast<int32_t>(sizeof g_current_deck_number), nullptr,
         nullptr, settle_loaded_deck},
        BIND(JOURNAL, g_journal_entries, nullptr),
        BIND(JOURNAL_COUNT, g_journal_entry_count, (save_check_ints<1, 0, JOURNAL_CAPACITY>)),
        {SAVE_VAR_ENTERED_PLAYER_NAME, g_name_entry_buffer, NAME_ENTRY_BUFFER_BYTES, nullptr, nullptr, copy_entered_name},
        BIND(SIEGE_UNDER_WAY, g_siege_indicator, nullptr),
        {SAVE_VAR_PLAYER_NAME, g_player_name, PLAYER_NAME_BYTES, nullptr, nullptr, terminate_player_name},
        BIND(QUEST_GIVER, g_current_quest_giver_town_index, (save_check_ints<1, -1, WORLD_TOWN_SLOTS - 1>)),
        BIND(WIZARD_SIEGE_COUNT, g_wizard_siege_count, (save_check_ints<1, 0, 0x7FFFFFFF>)),
        {SAVE_VAR_RANDOM_STATE, &g_saved_random_state, 4, nullptr, take_random_state, give_random_state},
    };
    save_bind_variables(bindings, static_cast<int>(sizeof bindings / sizeof bindings[0]));
}

// Fills in the quest giver and the siege count for a game saved without a tail. Both come from
// g_town_slots and g_lair_or_monster_slots, so call it after the game block has been moved into
// the globals; earlier it would count the towns of the game before.
void DeriveTailOfOlderSave()
{
    // Stays -1 when no town qualifies, which the check on the saved quest giver also accepts.
    g_current_quest_giver_town_index = -1;
    // The search takes the town with the latest quest stamp, and a stamp must be above -1000 to
    // count at all. With stamps 40, 75 and 75 in that order the second town is chosen: an equal
    // stamp does not replace the one already found.
    int32_t latest = -1000;
    for (int i = 0; i < WORLD_TOWN_SLOTS; ++i) {
        const TownSlot& town = g_town_slots[i];
        // Passes over unused slots, whose stamp may be left over from earlier.
        if (town.kind <= 0 || town.quest_stamp <= latest) continue;
        latest = town.quest_stamp;
        g_current_quest_giver_town_index = i;
    }
    // Set to zero first because the lines below add to it, and the game before may have left a
    // count.
    g_wizard_siege_count = 0;
    // A town in use with a holder colour other than 0 adds two, and an occupied creature slot 7
    // adds one. Three held towns with slot 7 occupied give 3 * 2 + 1 = 7; the same towns with that
    // slot empty give 6.
    for (const TownSlot& town : g_town_slots)
        if (town.kind > 0 && town.holder_colour != 0) g_wizard_siege_count += 2;
    if (g_lair_or_monster_slots[7].creature_type != -1) g_wizard_siege_count += 1;
}

// ---- the adventure's state ------------------------------------------------------------------------------------------

namespace {

using K = AdventureStateKind;

// The portrait is the game's, kept on its page out of the page table: its pixels are the piece.
void portrait_bytes(std::string* out)
{
    const GraphicsPage* page = g_visagerie_page4_dib;
    // A word stands in for the pixels when there is no portrait, so that a missing portrait still
    // leaves bytes behind and differs from a real one.
    if (page == nullptr || page->pixels == nullptr) {
        out->append("none");
        return;
    }
    // Goes row by row and takes exactly the page's width from each, so bytes that may lie between
    // two rows do not become part of the piece.
    for (int y = 0; y < page->height; ++y)
        out->append(reinterpret_cast<const char*>(ArtPageRow(const_cast<GraphicsPage*>(page), y)), static_cast<size_t>(page->width));
}

void random_bytes(std::string* out)
{
    // Asks the generator itself and not g_saved_random_state, which is brought up to date only
    // when a save or load moves it.
    const uint32_t state = valdrenne_rand_state();
    out->append(reinterpret_cast<const char*>(&state), sizeof state);
}

// Lists a variable under its own name with its address and full size. The casts drop const so that
// constants can be listed too; such a row must not be given the kind reset, because
// ResetAdventureStateForLoad writes through this pointer.
#define PIECE(variable, kind) \
    {#variable, const_cast<void*>(static_cast<const void*>(&(variable))), sizeof(variable), kind, false, 0, nullptr}
// For a global that must hold a chosen value after a load, whatever a new process starts with. The
// value is used only for a variable of four bytes; one of another size gets its starting bytes
// back.
#define RESET_TO(variable, value) \
    {#variable, const_cast<void*>(static_cast<const void*>(&(variable))), sizeof(variable), K::reset, true, value, nullptr}

// clang-format off
const AdventureStatePiece kPieces[] = {
    // ---- saved: the whole-game block and its tail ----
    PIECE(g_opponent_initial_library_index, K::saved), PIECE(g_selected_wizard_color, K::saved),
    PIECE(g_deck_color_bitmap, K::saved), PIECE(g_valdrenne_difficulty, K::saved),
    PIECE(g_skip_new_game_state_initialization, K::saved), PIECE(g_lair_or_monster_slots, K::saved),
    PIECE(g_world_player_x, K::saved), PIECE(g_world_player_y, K::saved), PIECE(g_monster_timer, K::saved),
    PIECE(g_town_slots, K::saved), PIECE(g_current_quest_type, K::saved), PIECE(g_current_quest_destination, K::saved),
    PIECE(g_current_quest_color, K::saved), PIECE(g_current_quest_data, K::saved),
    PIECE(g_current_quest_deadline, K::saved), PIECE(g_amulet_inventory, K::saved), PIECE(Gold, K::saved),
    PIECE(g_food, K::saved), PIECE(g_duel_victory_log, K::saved), PIECE(g_world_magic_bitmap, K::saved),
    PIECE(Scards, K::saved), PIECE(g_defeated_wizards_bitmap, K::saved), PIECE(g_castle_dungeon_slots, K::saved),
    PIECE(g_siege_timer, K::saved), PIECE(g_lairs_explored, K::saved), PIECE(g_quest_restock_timer, K::saved),
    PIECE(g_player_is_male, K::saved), PIECE(g_starting_color, K::saved), PIECE(g_next_duel_life_delta, K::saved),
    PIECE(g_next_duel_card_id, K::saved), PIECE(g_current_deck_number, K::saved), PIECE(g_journal_entries, K::saved),
    PIECE(g_journal_entry_count, K::saved),
    PIECE(g_duel_interface_options.player_territory_color, K::saved),
    PIECE(g_duel_interface_options.player_territory_type, K::saved),
    PIECE(g_last_duel_player_primary_color, K::saved), PIECE(g_last_duel_enemy_primary_color, K::saved),
    PIECE(g_last_duel_result_state, K::saved), PIECE(g_name_entry_buffer, K::saved), PIECE(g_siege_indicator, K::saved),
    PIECE(deck, K::saved), PIECE(g_encounter_opening_hand_size_modifier, K::saved),
    PIECE(g_opponent_deck_color_filter_by_color, K::saved),
    PIECE(g_current_quest_giver_town_index, K::saved), PIECE(g_wizard_siege_count, K::saved),
    {"the random generator", nullptr, 0, K::saved, false, 0, random_bytes},
    {"g_visagerie_page4_dib", nullptr, 0, K::saved, false, 0, portrait_bytes},

    // ---- derived at load from the saved pieces ----
    PIECE(g_player_name, K::derived), PIECE(g_deck_active_card_count, K::derived),
    PIECE(g_deck_total_card_count, K::derived), PIECE(g_world_magic_town_flags, K::derived),
    PIECE(g_world_player_tile_x, K::derived), PIECE(g_world_player_tile_y, K::derived),

    // ---- reset at load: the world's transients, and what screens of the game before kept ----
    PIECE(g_world_move_dir_index, K::reset), PIECE(g_world_player_animation_frame, K::reset),
    PIECE(g_world_player_animation_direction, K::reset), PIECE(g_world_location_entry_latched, K::reset),
    PIECE(g_world_location_music_town_index, K::reset), PIECE(g_world_location_music_track_id, K::reset),
    PIECE(g_pending_ui_action_code, K::reset), PIECE(g_loadsave_skip_esc, K::reset),
    PIECE(g_mouse_button_down_mask, K::reset), PIECE(g_mouse_button_mask_snapshot, K::reset),
    RESET_TO(g_world_scene_force_redraw, 1), PIECE(g_world_scene_reveal_effect_pending, K::reset),
    RESET_TO(g_advfac64_load_state, 0), PIECE(g_adventure_ui_layout_dirty, K::reset),
    PIECE(g_world_ui_cached_next_duel_card_id, K::reset), PIECE(g_world_ui_cached_next_duel_life_delta, K::reset),
    PIECE(g_world_ui_cached_siege_entry_type, K::reset), PIECE(g_world_ui_stats_color_index, K::reset),
    PIECE(g_wizard_news_text, K::reset),
    PIECE(g_pending_quest_type, K::reset), PIECE(g_pending_quest_destination, K::reset),
    PIECE(g_pending_quest_color, K::reset), PIECE(g_wiseman_advice_stage, K::reset),
    PIECE(g_wiseman_general_block_index, K::reset), PIECE(g_wiseman_city_block_index, K::reset),
    PIECE(g_wiseman_city_block_color_index, K::reset), PIECE(g_wiseman_city_block_world_magic_slot_index, K::reset),
    PIECE(g_wiseman_city_block_subst_a, K::reset), PIECE(g_wiseman_city_block_subst_b, K::reset),
    PIECE(g_wiseman_city_block_active_town_count, K::reset), PIECE(g_wiseman_city_block_town_choice_index_a, K::reset),
    PIECE(g_wiseman_city_block_town_choice_index_b, K::reset),
    PIECE(g_current_town_slot_index, K::reset), PIECE(g_active_town_services_town_index, K::reset),
    PIECE(g_last_town_services_town_index, K::reset), PIECE(g_town_menu_result_state, K::reset),
    PIECE(g_town_button_labels, K::reset), PIECE(g_town_preferred_magic_color, K::reset),
    PIECE(g_world_magic_offer_slot_index, K::reset),
    PIECE(g_town_shop_cache_town_index, K::reset), PIECE(g_town_food_price, K::reset),
    PIECE(g_town_hint_pair_index, K::reset), PIECE(g_town_hint_offer_slot_index, K::reset),
    PIECE(g_town_shop_card_ids, K::reset), PIECE(g_town_shop_card_prices, K::reset),
    PIECE(g_dungeon_creature_types, K::reset), PIECE(g_dungeon_slot_index, K::reset),
    PIECE(g_dungeon_move_direction, K::reset), PIECE(g_dungeon_figure_half_step, K::reset),
    PIECE(g_duel_special_rules_by_color, K::reset), PIECE(g_last_matching_deck_card_index, K::reset),
    PIECE(g_debug_lair_event_type, K::reset),

    // ---- the program's: kept by a load ----
    PIECE(g_valdrenne_monster_definitions, K::program), PIECE(g_creature_encounter_sound_is_first, K::program),
    PIECE(g_world_lair_monster_sprite_widths, K::program), PIECE(g_world_lair_monster_sprite_heights, K::program),
    PIECE(g_world_lair_monster_sprite_top_clips, K::program),
    PIECE(g_legacy_mouse_active, K::program), PIECE(g_mouse_x, K::program), PIECE(g_mouse_y, K::program),
    PIECE(g_mouse_x_snapshot, K::program), PIECE(g_mouse_y_snapshot, K::program),
    PIECE(g_advbuttons_ini_file, K::program), PIECE(g_advinter_picture_name, K::program),
    PIECE(g_app_instance, K::program), PIECE(g_done_text_table_entry, K::program),
    PIECE(g_loader_thread_handle, K::program), PIECE(g_main_thread_handle, K::program),
    PIECE(g_main_window_hwnd, K::program), PIECE(g_timer_event_handle, K::program),
    PIECE(g_town_icon_menu_controls, K::program), PIECE(g_town_main_menu_controls, K::program),
    PIECE(g_creature_name_with_article_buffer, K::program), PIECE(g_world_ui_text_scratch_buffer, K::program),
    PIECE(g_quest_panel_text, K::program),
    PIECE(g_selected_save_slot_index, K::program),
    PIECE(g_name_entry_cursor, K::program), PIECE(g_name_entry_insert_mode, K::program),
    PIECE(g_name_entry_text_offered, K::program),
    PIECE(g_name_entry_portrait_sprite, K::program), PIECE(kNameEntryRefusedText, K::program),
    PIECE(g_hint_card_pairs, K::program), PIECE(g_hint_text_offsets, K::program),
    PIECE(g_hint_difficulty_masks, K::program), PIECE(g_hint_count, K::program),
    PIECE(g_debug_encounter_targets, K::program),
    // The world view's drawing state: its camera, caches and draw queue follow the figure every frame the view is
    // drawn afresh, which the load asks for.
    PIECE(g_world_camera_viewport_width_pixels, K::program), PIECE(g_world_camera_viewport_height_pixels, K::program),
    PIECE(g_world_camera_minimap_panel_x, K::program), PIECE(g_world_camera_minimap_panel_y, K::program),
    PIECE(g_world_ui_top_offset, K::program), PIECE(g_world_player_world_x_cached, K::program),
    PIECE(g_world_player_world_y_cached, K::program), PIECE(g_world_camera_anchor_world_x, K::program),
    PIECE(g_world_camera_anchor_world_y, K::program), PIECE(g_world_camera_last_anchor_x, K::program),
    PIECE(g_world_camera_last_anchor_y, K::program), PIECE(g_world_camera_origin_screen_x, K::program),
    PIECE(g_world_camera_origin_screen_y, K::program), PIECE(g_world_scroll_x, K::program),
    PIECE(g_world_scroll_y, K::program), PIECE(g_world_camera_viewport_left, K::program),
    PIECE(g_world_camera_viewport_top, K::program), PIECE(g_world_camera_viewport_width_scaled, K::program),
    PIECE(g_world_camera_viewport_height_scaled, K::program), PIECE(g_world_camera_scroll_limit_left, K::program),
    PIECE(g_world_camera_scroll_limit_right, K::program), PIECE(g_world_camera_scroll_limit_top, K::program),
    PIECE(g_world_camera_scroll_limit_bottom, K::program), PIECE(g_world_camera_initialized, K::program),
    PIECE(g_world_scroll_cache_ready, K::program), PIECE(g_world_tile_screen_x_cache, K::program),
    PIECE(g_world_tile_screen_y_cache, K::program), PIECE(g_hide_world_map_overlays, K::program),
    PIECE(g_world_cache_rebuild_count, K::program), PIECE(g_world_cache_strip_count, K::program),
    PIECE(g_world_draw_screen_x, K::program), PIECE(g_world_draw_screen_y, K::program),
    PIECE(g_world_draw_depth_sort_keys, K::program), PIECE(g_world_draw_sprites, K::program),
    PIECE(g_world_draw_next_index, K::program), PIECE(g_world_draw_head_index, K::program),
    PIECE(g_world_draw_entry_count, K::program),
};
// clang-format on
#undef PIECE
#undef RESET_TO

// What a new process holds in each reset piece, taken as the program starts: every such global is constant-initialised,
// so its bytes are in place before any code runs.
struct FreshValues {
    // Holds one entry for each row of kPieces, at the same index. Rows that are not reset get an
    // empty string, which keeps the two lists in step.
    std::vector<std::string> bytes;
    FreshValues()
    {
        // The length is passed along with the pointer because the pieces are raw bytes: without it
        // the string would end at the first zero byte, and most of a zeroed table would be lost.
        for (const AdventureStatePiece& piece : kPieces)
            bytes.emplace_back(piece.kind == K::reset && piece.data != nullptr ? static_cast<const char*>(piece.data) : "",
                               piece.kind == K::reset && piece.data != nullptr ? piece.size : 0);
    }
};
// Built once, before main runs, and const from then on. A reset piece added to the table must be
// constant-initialised: if its value were computed at start-up in another source file, the order
// of the two would not be fixed and the copy could be taken too early.
const FreshValues g_fresh_values;

}  // namespace

// A view of the table itself, which lasts as long as the program, so the caller may keep it. The
// rows keep the order in which they are written above.
std::span<const AdventureStatePiece> AdventureStateTable()
{
    return kPieces;
}

// Adds to the end of the string and does not clear it, so several pieces can be gathered into one.
// A piece with an address gives its memory as it stands; one without gives what its digest
// function builds, and one with neither adds nothing.
void AdventureStatePieceBytes(const AdventureStatePiece& piece, std::string* out)
{
    if (piece.data != nullptr)
        out->append(static_cast<const char*>(piece.data), piece.size);
    else if (piece.digest != nullptr)
        piece.digest(out);
}

// Touches only the rows of kind reset, so saved, derived and program state stays as it is. Without
// it a loaded game would go on with such things as the pending quest or the town shop's prices
// from the game played before.
void ResetAdventureStateForLoad()
{
    // Counts by index because the same number finds both the row and its starting bytes in
    // g_fresh_values.
    for (size_t i = 0; i < std::size(kPieces); ++i) {
        const AdventureStatePiece& piece = kPieces[i];
        if (piece.kind != K::reset || piece.data == nullptr) continue;
        // A chosen value wins over the starting bytes. The redraw flag is listed with 1 so that
        // the view is drawn afresh after the load; its starting bytes could not be relied on for
        // that.
        if (piece.explicit_reset && piece.size == sizeof(int32_t))
            std::memcpy(piece.data, &piece.reset_to, sizeof piece.reset_to);
        else
            std::memcpy(piece.data, g_fresh_values.bytes[i].data(), piece.size);
    }
}
