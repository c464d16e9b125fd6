// The save blocks: the whole-game block (the duel engine's state, then the adventure's), the duel-mode block and
// the five duel-mode ints, as ordered lists of variables, and the variables this library owns: the card table's
// dynamic rows in their stored form, the card pool, the territory options and the ints no other code touches.
#include <array>
#include <cstring>

#include "data/card_pool_hooks.h"
#include "data/carddata.h"
#include "data/global_other.h"
#include "data/savegame.h"
#include "data/savegame_files.h"

namespace {

// Describes what a saved game holds and ties the items to the memory they live in. The lists fix
// which variables make up a block and in what order, while the bindings give the save library the
// address, size, check and hooks of the variables kept here. Saving and loading share one path:
// save_move_layout walks a list, and global_saveload_loading tells the hooks which way the bytes
// go. Checks look at a file's bytes before anything moves; hooks prepare or finish a variable
// around its move. The bindings have to be in place before a layout is moved.
#define V(name) SAVE_VAR_##name

// clang-format off
constexpr SaveVariable kBlockV1[SAVE_BLOCK_V1_ITEMS] = {
    V(DYNAMIC_CARD_ROWS), V(INITIAL_LIBRARY), V(TARGET_PLAYER_CHOICE), V(RECORDED_ACTION_CONTROLLER),
    V(RECORDED_ACTION_PHASE), V(STOP_PHASE), V(STOP_PHASE_PLAYER), V(RECORDED_ACTION_PLAYER), V(AI_DECISION_CLEARED),
    V(PHASE_STOP_SUPPRESSED), V(AI_ACTION_REPLAY_AVAILABLE), V(AI_COMBAT_SIMULATION_ACTIVE), V(RESPONSE_CARD_TYPE_MASK),
    V(RESPONSE_ACTION_MASK), V(RESPONSE_SELECTION_IN_PROGRESS), V(ATTACK_ACTION_AVAILABLE), V(UNUSED_INT_A),
    V(RESPONSE_ACTION_SELECTED), V(RESPONSE_WINDOW_SERIAL), V(EVENT_PLAYER), V(RESPONSE_WINDOW_DEPTH),
    V(SPECIAL_MANA_POOL), V(RAW_MANA_AVAILABLE_HEX), V(MANA_COLOR_CONVERSIONS), V(MANA_POOL_COLORLESS_COMPONENTS),
    V(RAW_MANA_AVAILABLE), V(BASIC_LAND_TYPES_CONTROLLED), V(NEXT_DUEL_LIFE_DELTA), V(PLAYER_STARTING_LIFE),
    V(ONE_DECK_MODE), V(DUEL_ACTIVE), V(HAND_COUNT_ADJUSTMENT), V(ENCOUNTER_OPENING_HAND_SIZE_MODIFIER),
    V(DUEL_DECK_UNRESTRICTED), V(CARD_POOL), V(CARD_INSTANCES), V(DAMAGE_ACCUMULATORS), V(GRAVEYARDS), V(EXILE),
    V(LIBRARIES), V(ANTE_CARDS), V(EXTRA_TURN_REQUEST), V(DUEL_EXTRA_TURN_PLAYER), V(AI_RECORDED_CHOICE),
    V(AI_RECORDED_ACTION), V(DUEL_SUMMARY), V(UNUSED_INT_PAIR), V(MANA_CHARGE), V(DUEL_START_MARK),
    V(AI_COMBAT_VALUE_WEIGHTS), V(SPELL_FIZZLED), V(ACTIVE_CARDS_COUNT), V(AI_SEARCH_FLAGS), V(DUEL_MESSAGE_TEXT),
    V(LIFE), V(POISON_COUNTERS), V(PLAY_LOOP_PAIR), V(GLOBAL_STATS_BONUS), V(CURRENT_PLAYER),
    V(CURRENT_ENCOUNTER_COLOR), V(AI_MODIFIER), V(CURRENT_PHASE), V(LAND_CAN_BE_PLAYED), V(ATTACKING_CREATURE_COUNT),
    V(RESPONSE_PROCESSING_FLAGS), V(ENCOUNTER_COLOR_MATCH_MODE), V(CURRENT_ENCOUNTER_STRENGTH), V(X_VALUE),
    V(MAX_X_VALUE), V(ACTIVE_PLAYER), V(OTHER_PLAYER), V(AFFECTED_CARD_CONTROLLER), V(AFFECTED_CARD),
    V(AFFECTED_INTERNAL_CARD_ID), V(AFFECTED_CARD_COLOR), V(ATTACKING_CARD_CONTROLLER), V(ATTACKING_CARD),
    V(EVENT_RESULT), V(AI_SEARCH_FORCE_PASS), V(AI_SEARCH_TARGET_DEPTH), V(CURRENT_CASTING_PLAYER),
    V(CURRENT_CASTING_INTERNAL_CARD_ID), V(MAIN_PHASE_FLAGS), V(PRODUCED_MANA_CARD), V(PRODUCED_MANA_COLOR_VALID),
    V(PRODUCED_MANA_COLOR), V(CURRENT_SPELL_PLAYER), V(CURRENT_SPELL_CARD), V(RESPONDING_PLAYER),
    V(TRIGGER_CONDITION), V(TRIGGER_CAUSE_CONTROLLER), V(TRIGGER_CAUSE), V(CARD_ON_STACK_CONTROLLER),
    V(CARD_ON_STACK), V(CURRENT_TURN), V(CURRENT_ACTION_EVENT_CODE), V(OPPONENT_STARTING_CARD_ID_2),
    V(OPPONENT_STARTING_CARD_ID_1), V(DUEL_START_FLAGS), V(AI_ACTION_SCORE_TABLE), V(AI_TRIAL_ACTION_COUNT),
    V(AI_SIDE_SCORES), V(NESTED_TRIGGER_STACK), V(AI_SEARCH_BEST_SCORE), V(CURRENT_SPELL_STATE), V(TURN_COUNT),
    V(RECORDED_ACTION_CURSOR), V(ACTIVATION_DISPATCH_FLAGS), V(DUEL_STATE_CURRENT_CARD), V(AI_SEARCH_RESULT),
    V(ADVENTURE_WORLD_STATE), V(CREATURE_POWER_BY_COLOR), V(CREATURE_TOUGHNESS_BY_COLOR), V(AI_MANA_DEMAND_BY_COLOR),
    V(CARD_TYPES_IN_PLAY), V(CREATURE_COUNT_SUMMARY), V(STACK_PUT_MARK), V(AI_SEARCH_TIME_LIMIT),
    V(AI_DECISION_CODE), V(GRAVEYARD_CARD_TYPES), V(OPPONENT_DECK_COLOR_FILTER_BY_COLOR), V(DUEL_INITIALIZED),
    V(REQUIRED_MANA_COLOR_MASK), V(FIRST_TURN_DRAW_PENDING), V(STARTING_PLAYER_WAS_RANDOM),
    V(PLAYER_SPECIAL_EFFECT_FLAGS), V(STACK_DATA), V(STACK_CARDS), V(STACK_DAMAGE_TARGETS),
    V(STACK_TRIGGER_CONDITION), V(STACK_PROMPT_FLAGS), V(STACK_SIZE), V(ACTIVATION_EVENT_FLAGS),
    V(AI_SEARCH_RETRY_STATE), V(OPPONENT_STARTING_CARD_ID_3), V(LAST_SINGLE_CARD_EVENT_RESULT),
    V(AI_DECISION_PARAMETER), V(UPKEEP_PAYMENT_COMPLETED), V(AI_SEARCH_TRY_COUNT), V(TIMESTAMP_PLAYER),
    V(TIMESTAMP_CARD), V(AI_SPECULATION_DEPTH), V(DRAW_REPLACED), V(COMBAT_ASSIGNMENT_CANCELLED),
    V(TRIGGER_DISPATCH_DEPTH), V(MAX_TRIGGER_DISPATCH_DEPTH), V(NESTED_TRIGGER_DEPTH), V(RESPONSE_ACTION_TAKEN),
    // 149: the adventure
    V(OPPONENT_INITIAL_LIBRARY_INDEX), V(SELECTED_WIZARD_COLOR), V(DECK_COLOR_BITMAP), V(DIFFICULTY),
    V(SKIP_NEW_GAME_SETUP), V(CREATURE_SLOTS), V(PLAYER_X), V(PLAYER_Y), V(WORLD_FRAME_COUNTER), V(TOWN_SLOTS),
    V(QUEST_KIND), V(QUEST_DESTINATION), V(QUEST_COLOR), V(QUEST_DATA), V(QUEST_DEADLINE), V(AMULETS), V(GOLD),
    V(FOOD), V(DUEL_VICTORY_LOG), V(WORLD_MAGIC_BITMAP), V(WORLD_MAGIC_SHOP), V(DEFEATED_WIZARDS),
    V(CASTLE_DUNGEON_SLOTS), V(SIEGE_STEP_COUNTER), V(LAIRS_EXPLORED), V(TRAVEL_DAY_COUNTER), V(PLAYER_IS_MALE),
    V(STARTING_COLOR), V(NEXT_DUEL_LIFE_DELTA), V(NEXT_DUEL_CARD_ID), V(CURRENT_DECK_NUMBER), V(JOURNAL),
    V(JOURNAL_COUNT), V(TERRITORY_COLOR), V(TERRITORY_TYPE), V(LAST_DUEL_PLAYER_COLOR), V(LAST_DUEL_OPPONENT_COLOR),
    V(LAST_DUEL_RESULT), V(ENTERED_PLAYER_NAME), V(SIEGE_UNDER_WAY),
};

// The duel-mode block: items 1-56 of the whole-game block, the life-gain draw state, its items 57-153, its items
// 182-186, then the duel modes' own.
constexpr std::array<SaveVariable, SAVE_BLOCK_V2_ITEMS> make_block_v2()
{
    // Built from kBlockV1 rather than written out, so the shared items keep the same order in both
    // blocks. Inserting, removing or reordering an item in the copied ranges of kBlockV1 therefore
    // changes the duel-mode file as well.
    std::array<SaveVariable, SAVE_BLOCK_V2_ITEMS> v2{};
    int n = 0;
    for (int i = 0; i < 56; ++i) v2[n++] = kBlockV1[i];
    // The extra item lands at index 56, between POISON_COUNTERS (item 56 of the whole-game block)
    // and PLAY_LOOP_PAIR (its item 57).
    v2[n++] = V(CARD_431_ACTIVE);
    // Item numbers count from 1 and indexes from 0, so items 57-153 are indexes 56-152. The range
    // ends with SKIP_NEW_GAME_SETUP, just before CREATURE_SLOTS.
    for (int i = 56; i < 153; ++i) v2[n++] = kBlockV1[i];
    // Indexes 181-185 run from TERRITORY_COLOR to LAST_DUEL_RESULT; the player name entered in the
    // adventure and SIEGE_UNDER_WAY stay out.
    for (int i = 181; i < 186; ++i) v2[n++] = kBlockV1[i];
    for (SaveVariable v : {V(PLAYER_FACE), V(OPPONENT_FACE), V(OPPONENT_PORTRAIT_PATH), V(PLAYER_PORTRAIT_PATH),
                           V(SAVED_PLAYER_NAME), V(PLAYER_NAME), V(OPPONENT_DECK_BLOCK), V(PLAYER_DECK_BLOCK)})
        v2[n++] = v;
    return v2;
}
constexpr std::array<SaveVariable, SAVE_BLOCK_V2_ITEMS> kBlockV2 = make_block_v2();
// Pins the seams between the copied ranges: 56 + 1 + 97 = 154 items come before TERRITORY_COLOR,
// and 5 + 8 more make 167, so the last index is 166. An item slipped into kBlockV1 ahead of
// TERRITORY_COLOR stops the build here instead of silently shifting the file format.
static_assert(kBlockV2[56] == V(CARD_431_ACTIVE) && kBlockV2[154] == V(TERRITORY_COLOR) && kBlockV2[166] == V(PLAYER_DECK_BLOCK));

// The version leads the list, and its binding accepts one value only, so a tail with another
// version is refused.
const SaveVariable kGameTail[] = {V(GAME_TAIL_VERSION), V(QUEST_GIVER), V(WIZARD_SIEGE_COUNT), V(RANDOM_STATE)};

const SaveVariable kDuelModeState[5] = {
    V(DUEL_MODE_UNUSED), V(ANTE_CARD_COUNT), V(CREATURE_COUNT_TOTAL), V(OPPONENT_DECK_COLOR_FILTER_COUNT),
    V(ANTE_FROM_DECK_LISTS),
};
// clang-format on
#undef V

// ---- the variables of this library ----------------------------------------------------------------------------------

// The ints the blocks keep a place for that no code of the program reads or writes any more.
int32_t g_save_decision_cleared = 0;
// These ints are local to this file and are reached only through their bindings. A save therefore
// writes back what the last load brought in, or the starting value given here if nothing was
// loaded.
int32_t g_save_unused_int = 0;
int32_t g_save_unused_pair[2] = {0, 0};
int32_t g_save_duel_start_mark = -1;
int32_t g_save_main_phase_flags = 0;
int32_t g_save_duel_start_flags = 0;
int32_t g_save_stack_put_mark = 0;
int32_t g_save_play_loop_pair[2] = {0, 0};
int32_t g_save_duel_mode_unused = 0;
int32_t g_ante_card_count = 0;
int32_t g_creature_count_total = 0;
int32_t g_opponent_deck_color_filter_count = 0;
// The tail's version as a file holds it: written as the version this program writes, checked when read.
int32_t g_save_game_tail_version = SAVE_GAME_TAIL_VERSION;

// A load leaves the file's number in the variable, so it is set afresh before each save takes its
// bytes.
void write_current_tail_version()
{
    if (!global_saveload_loading) g_save_game_tail_version = SAVE_GAME_TAIL_VERSION;
}

// The stored format keeps the first dynamic rows only; the rest hold nothing outside a duel.
StoredCardRow g_save_dynamic_rows[CARD_SAVED_DYNAMIC_ROWS];

// Hook run before the move: it converts the live rows into g_save_dynamic_rows, the memory that is
// actually bound. Stored row i is table row CARD_FIRST_DYNAMIC_ROW + i, and unpack_dynamic_rows
// relies on the same mapping.
void pack_dynamic_rows()
{
    // On a load the stored rows are filled from the file, not from the table, so there is nothing
    // to pack.
    if (global_saveload_loading) return;
    for (int i = 0; i < CARD_SAVED_DYNAMIC_ROWS; ++i)
        card_data_to_stored(&global_cards_data[CARD_FIRST_DYNAMIC_ROW + i], &g_save_dynamic_rows[i]);
}

// A row read back keeps the behaviour function it had: only the loaders that need the functions derive them.
// The rows past the stored ones are freed, so that nothing of the game before the load stays in them.
void unpack_dynamic_rows()
{
    // Without this test a save would also free the live rows past the stored ones in the middle of
    // a duel.
    if (!global_saveload_loading) return;
    for (int i = 0; i < CARD_SAVED_DYNAMIC_ROWS; ++i)
        card_data_from_stored(&g_save_dynamic_rows[i], &global_cards_data[CARD_FIRST_DYNAMIC_ROW + i]);
    set_dynamic_rows_written(CARD_SAVED_DYNAMIC_ROWS);
}

// Looks only at the file's bytes, so a refusal leaves the card table as it was. An id of -1 marks
// an empty row and passes; -2 and 2000 are both refused, and one bad row is enough to refuse the
// file.
int check_dynamic_rows(const uint8_t* bytes)
{
    for (int i = 0; i < CARD_SAVED_DYNAMIC_ROWS; ++i) {
        const StoredCardRow row = save_stored<StoredCardRow>(bytes, i);
        // A card id indexes the card records (at most 2000) wherever the row is drawn.
        if (row.card_id < -1 || row.card_id >= 2000) return 0;
    }
    return 1;
}

// An entry is either -1 for none or a non-negative int whose low 12 bits are a row of the saved
// card table. For example 0x1005 is judged by its low part, 5; the bits above are not looked at.
int check_card_pool(const uint8_t* bytes)
{
    for (int i = 0; i < CARD_POOL_ENTRIES; ++i) {
        const int32_t entry = save_stored<int32_t>(bytes, i);
        // The -1 case has to be let through first: it is negative, and its low 12 bits would read
        // as row 4095.
        if (entry != -1 && (entry < 0 || (entry & 0xFFF) >= CARD_SAVED_TABLE_ROWS)) return 0;
    }
    return 1;
}

// Hook run after either portrait path has moved. Both bindings need it: the opponent's path is
// loaded first, so an ending put on the player's path at that moment is overwritten when that
// path's own bytes arrive.
void terminate_texts()
{
    if (!global_saveload_loading) return;
    // A path that fills all 260 bytes in the file loses its last character here, but later string
    // calls stop inside the array.
    g_opponent_portrait_path[sizeof g_opponent_portrait_path - 1] = '\0';
    g_player_portrait_path[sizeof g_player_portrait_path - 1] = '\0';
}

bool g_data_variables_bound = false;

// Registers the variables kept here, once per run. Items of the lists without a row below, such as
// LIFE or GOLD, need a binding from elsewhere before their block can be moved.
void bind_data_variables()
{
    if (g_data_variables_bound) return;
    g_data_variables_bound = true;
// Address and size come from the same name, so they can't drift apart when a type changes. The
// name must be a real object or array: for a pointer, sizeof would give the size of the pointer
// and not of its data.
#define OWN(name, variable, check) {SAVE_VAR_##name, &(variable), static_cast<int32_t>(sizeof(variable)), check, nullptr, nullptr}
    // The fields are the variable, its address, its size in bytes, the check of the file's bytes,
    // the hook before the move and the hook after it.
    const SaveVariableBinding bindings[] = {
        {SAVE_VAR_DYNAMIC_CARD_ROWS, g_save_dynamic_rows, static_cast<int32_t>(sizeof g_save_dynamic_rows),
         check_dynamic_rows, pack_dynamic_rows, unpack_dynamic_rows},
        OWN(AI_DECISION_CLEARED, g_save_decision_cleared, nullptr),
        OWN(UNUSED_INT_A, g_save_unused_int, nullptr),
        OWN(UNUSED_INT_PAIR, g_save_unused_pair, nullptr),
        OWN(DUEL_START_MARK, g_save_duel_start_mark, nullptr),
        OWN(MAIN_PHASE_FLAGS, g_save_main_phase_flags, nullptr),
        OWN(DUEL_START_FLAGS, g_save_duel_start_flags, nullptr),
        OWN(STACK_PUT_MARK, g_save_stack_put_mark, nullptr),
        OWN(PLAY_LOOP_PAIR, g_save_play_loop_pair, nullptr),
        OWN(CARD_POOL, deck, check_card_pool),
        {SAVE_VAR_GAME_TAIL_VERSION, &g_save_game_tail_version, 4, save_check_ints<1, SAVE_GAME_TAIL_VERSION, SAVE_GAME_TAIL_VERSION>,
         write_current_tail_version, nullptr},
        OWN(TERRITORY_COLOR, g_duel_interface_options.player_territory_color, nullptr),
        OWN(TERRITORY_TYPE, g_duel_interface_options.player_territory_type, nullptr),
        OWN(DUEL_MODE_UNUSED, g_save_duel_mode_unused, nullptr),
        OWN(ANTE_CARD_COUNT, g_ante_card_count, nullptr),
        OWN(CREATURE_COUNT_TOTAL, g_creature_count_total, nullptr),
        OWN(OPPONENT_DECK_COLOR_FILTER_COUNT, g_opponent_deck_color_filter_count, nullptr),
        OWN(PLAYER_FACE, _PlayerFace, nullptr),
        OWN(OPPONENT_FACE, _OpponFace, nullptr),
        {SAVE_VAR_OPPONENT_PORTRAIT_PATH, g_opponent_portrait_path, static_cast<int32_t>(sizeof g_opponent_portrait_path),
         nullptr, nullptr, terminate_texts},
        {SAVE_VAR_PLAYER_PORTRAIT_PATH, g_player_portrait_path, static_cast<int32_t>(sizeof g_player_portrait_path),
         nullptr, nullptr, terminate_texts},
        OWN(OPPONENT_DECK_BLOCK, g_savegame_opponent_deck_block, nullptr),
        OWN(PLAYER_DECK_BLOCK, g_savegame_player_deck_block, nullptr),
        OWN(SOLO_BEST_OF, g_solo_duel_options.best_of, nullptr),
        OWN(SOLO_ALLOW_SIDEBOARDING, g_solo_duel_options.allow_sideboarding, nullptr),
        OWN(GAUNTLET_BEST_OF, g_gauntlet_options.best_of, nullptr),
        OWN(GAUNTLET_ALLOW_SIDEBOARDING, g_gauntlet_options.allow_sideboarding, nullptr),
        OWN(GAUNTLET_LENGTH, g_gauntlet_options.gauntlet_length, nullptr),
        OWN(GAUNTLET_RUN, g_gauntlet_run_state, nullptr),
        OWN(SEALED_BEST_OF, g_sealed_deck_options.best_of, nullptr),
    };
#undef OWN
    save_bind_variables(bindings, static_cast<int>(sizeof bindings / sizeof bindings[0]));
    // The sealed-deck data is moved from wherever its pointer points, so it is bound when a file moves it.
}

}  // namespace

// move_parts in savegame_files.cpp recognises a block by the address of its list, so code that
// passes a block on has to use these objects and not a copy of the list.
const SaveLayout g_save_block_v1 = {kBlockV1, SAVE_BLOCK_V1_ITEMS};
const SaveLayout g_save_game_tail = {kGameTail, static_cast<int>(sizeof kGameTail / sizeof kGameTail[0])};
const SaveLayout g_save_block_v2 = {kBlockV2.data(), SAVE_BLOCK_V2_ITEMS};
const SaveLayout g_save_duel_mode_state = {kDuelModeState, 5};

void save_bind_data_variables()
{
    bind_data_variables();
}

// Leaves the functions of the dynamic rows alone, unlike save_or_load_ver2. A loader that needs
// them, such as load_gametype0, calls save_rebind_dynamic_row_functions itself afterwards.
int save_or_load_ver1()
{
    return save_move_layout(g_save_block_v1);
}

// Derives each occupied dynamic row's behaviour function from its card id: CardTypeFromID gives
// the fixed row of the same card, and that row's pointer is copied. It has to run after the ids
// are loaded.
void save_rebind_dynamic_row_functions()
{
    for (int row = CARD_FIRST_DYNAMIC_ROW; row < CARD_TABLE_ROWS; ++row) {
        CardData& data = global_cards_data[row];
        if (data.card_id == -1) continue;
        const int fixed = CardTypeFromID(data.card_id);
        // An id without a fixed row leaves the function pointer as it was, and the bounds keep the
        // lookup inside the fixed part of the table.
        if (fixed >= 0 && fixed < CARD_FIXED_ROWS) data.function = global_cards_data[fixed].function;
    }
}

int save_or_load_ver2()
{
    const int moved = save_move_layout(g_save_block_v2);
    // Only a load changes the card ids, and they are known only once the block has moved, hence
    // the order.
    if (global_saveload_loading) save_rebind_dynamic_row_functions();
    return moved;
}

int save_or_load_duel_mode_state()
{
    return save_move_layout(g_save_duel_mode_state);
}
