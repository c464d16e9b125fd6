#include "duel/duel_entry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/global_duel_ui_ids.h"
#include "data/savegame_files.h"
#include "duel/duel.h"
#include "duel/duel_ai.h"
#include "duel/duel_card_state.h"
#include "duel/duel_effects.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_handoff.h"
#include "duel/duel_lands.h"
#include "duel/duel_main_phase.h"
#include "duel/duel_mana.h"
#include "duel/duel_pool_account.h"
#include "duel/duel_responses.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_stack.h"
#include "duel/duel_starting_cards.h"
#include "duel/duel_support.h"
#include "duel/duel_turn.h"
#include "duel/duel_question_guard.h"
#include "win32/rng.h"
#include "win32/sdl.h"
#include "win32/winbase_compat.h"
#include "win32/winuser_timers.h"

int g_duel_creature_type = -1;
int g_player_starting_life = 0;
int g_starting_player_was_random = 0;
int g_first_turn_draw_pending = 0;
int g_restore_deck_after_duel = 0;
// With the initial 0 a duel without a creature starts with the human and no coin; the launch must
// store -1 to get the toss.
int g_preset_starting_player = 0;
int g_ante_from_deck_lists = 0;
int g_random_seed_initialized = 0;
int g_duel_use_previous_backdrop_colors = 0;
const char* g_duel_prompt_text_pointer = nullptr;
int g_saved_stop_phase = -1;
int g_saved_stop_phase_player = -1;
int g_response_prompt_enabled = 0;
int g_duel_initialized = 0;

namespace {

constexpr int OPENING_HAND_CARDS = 7;
constexpr int PLACEHOLDER_LIBRARY_CARDS = 60;
constexpr int MIRROR_LIBRARY_CARDS = 250;
constexpr int MUSIC_SOUND_SLOT = 16;
// Indexed by difficulty(), whose answer stays within 0 to 3, so the table needs exactly four
// entries.
constexpr int MINIMUM_DECK_BY_DIFFICULTY[4] = {30, 35, 40, 40};
// play_duel copies these with a loop that runs to a literal 7, so the length here and that bound
// must change together.
constexpr int BASIC_LAND_CARD_IDS[7] = {0, 239, 126, 91, 164, 188, 0};

void reassess()
{
    TENTATIVE_reassess_all_cards(0, 0);
}

// The level clamped to 0 to 3, so that it can index a table and scale life totals: -1 counts as 0
// and 7 as 3.
int difficulty()
{
    return g_valdrenne_difficulty < 0 ? 0 : (g_valdrenne_difficulty > 3 ? 3 : g_valdrenne_difficulty);
}

// An entry that passes may still be kept out of this duel, so code that deals cards tests
// CARD_POOL_KEPT_OUT as well.
bool in_active_deck(int32_t entry)
{
    return entry != -1 && !(entry & CARD_POOL_OUTSIDE_DECK);
}

// Only the two row numbers are cleared: the rest of each record keeps its old content, and
// g_active_cards_count is left to the caller.
void free_all_slots(int player)
{
    for (int c = 0; c < DUEL_USABLE_SLOTS; ++c) {
        global_card_instances[player][c].internal_card_id = -1;
        global_card_instances[player][c].base_internal_card_id = -1;
    }
}

// The libraries hold stand-in cards while the opening dialogs run, so that the library windows show a pile.
void fill_placeholder_library(int player, int count)
{
    // Row 0 stands in for each card and -1 fills the rest; a count of 0 gives an empty library,
    // and one above the zone size simply fills it.
    for (int i = 0; i < DUEL_ZONE_ENTRIES; ++i) global_library[player][i] = i < count ? 0 : -1;
}

// A list is an array of pairs, card id and number of copies. Pairs {5, 4}, {-1, 9} and {7, 0}
// count as 4 cards; a list number out of range counts as 0.
int deck_list_card_count(int list)
{
    if (list < 0 || list >= DUEL_PLAYERS) return 0;
    int total = 0;
    for (int i = 0; i < DUEL_DECK_LIST_PAIRS; ++i)
        if (g_initial_library[list][i][0] != -1 && g_initial_library[list][i][1] > 0)
            total += g_initial_library[list][i][1];
    return total;
}

int draw_from_list(int list)
{
    return DrawRandomCardFromInitialLibrary(list);
}

// The library from the deck list, in list order (shuffled afterwards); the counts are used up. A pair whose
// card id is in no row of the card table is left out: it would otherwise end the library at its place.
void build_library_from_deck_list(int player, int list)
{
    int n = 0;
    if (list >= 0 && list < DUEL_PLAYERS) {
        for (int i = 0; i < DUEL_DECK_LIST_PAIRS; ++i) {
            int32_t* pair = g_initial_library[list][i];
            if (pair[0] == -1) continue;
            const int iid = CardTypeFromID(pair[0]);
            // The running n is shared by all pairs, so {a, 3} and {b, 2} fill places 0 to 2 and 3
            // to 4. Copies beyond the size of the zone are dropped.
            for (int k = 0; k < pair[1] && n < DUEL_ZONE_ENTRIES && iid != -1; ++k) global_library[player][n++] = iid;
            pair[1] = 0;
        }
    }
    for (int i = n; i < DUEL_ZONE_ENTRIES; ++i) global_library[player][i] = -1;
}

void shuffle_libraries_quietly()
{
    // The mode is put back after both shuffles because first_turn_player reads the same variable
    // as the start code: a -10 must still be there.
    const int saved = g_duel_ai_mode_state;
    g_duel_ai_mode_state = 1;
    shuffle_duel_library(0, 0);
    shuffle_duel_library(1, 1);
    g_duel_ai_mode_state = saved;
}

// Cuts the name to 50 characters; a null name leaves an empty text.
void copy_name(const char* name)
{
    std::snprintf(g_duel_message_text, sizeof(g_duel_message_text), "%.50s", name != nullptr ? name : "");
}

// The first card-pool entry of the active deck holding the card, not kept out yet, is kept out of the duel.
void keep_ante_card_out(int internal_card_id)
{
    if (internal_card_id == -1) return;
    for (int i = 0; i < CARD_POOL_ENTRIES; ++i) {
        // Passing over marked entries lets two stakes of the same card claim two different copies
        // in the pool.
        if (!in_active_deck(deck[i]) || (deck[i] & CARD_POOL_KEPT_OUT)) continue;
        // The low 12 bits of a pool entry are the internal card id; the flags lie above them and
        // must be masked off before comparing.
        if ((deck[i] & 0xfff) == internal_card_id) {
            deck[i] |= CARD_POOL_KEPT_OUT;
            return;
        }
    }
}

// Every card the player has at stake is kept out of the duel, at the set-up and again with a new hand: a card a loss
// takes is never also dealt into the duel it is at stake in, where it could be played or traded away as well.
void keep_stakes_out()
{
    int stakes[DUEL_ANTE_ENTRIES];
    const int n = duel_stakes(0, stakes);
    for (int k = 0; k < n; ++k) keep_ante_card_out(stakes[k]);
}

// List -1 means the human plays from the card pool, where each draw marks its entry as kept out;
// any other value names a deck list.
int human_encounter_card(int list)
{
    return list == -1 ? draw_random_unmarked_deck_card() : draw_from_list(list);
}

void deal_human_encounter_hand()
{
    const int list = g_selected_wizard_color;
    for (int i = 0; i < OPENING_HAND_CARDS; ++i) add_card_to_hand(0, human_encounter_card(list));
}

void deal_computer_encounter_hand()
{
    if (g_opponent_initial_library_index == -1) return;
    // When the human plays from the pool, list 0 is free and serves as the computer's working
    // copy. A redraw copies the list again and so starts from the full deck, which is why the ante
    // card is taken out after each copy.
    if (g_selected_wizard_color == -1) {
        copy_initial_library_to_player_zero(g_opponent_initial_library_index);
        if (global_ante_cards[1][0] != -1) remove_iid_from_initial_library(0, global_ante_cards[1][0]);
    }
    const int list = g_selected_wizard_color == -1 ? 0 : 1;
    for (int i = 0; i < OPENING_HAND_CARDS; ++i) add_card_to_hand(1, draw_from_list(list));
}

// The computer's life in an encounter duel.
int encounter_computer_life(int creature_type)
{
    const int d = difficulty();
    // The life added per difficulty level. Type 14 at level 2 gains 2 * 5 = 10 and type 56 at
    // level 3 gains 150; type 49 is a multiple of 7 but above 36, so it gets 2 per level.
    int k = 2;
    if (creature_type % 7 == 0 && creature_type <= 36)
        k = 5;
    else if (creature_type >= 37 && creature_type <= 54)
        k = 2;
    else if (creature_type >= 55)
        k = 50;
    int life = duel_monster_duel_life(creature_type) + d * k;
    switch (duel_monster_kind(creature_type)) {
    // The creature's own life is dropped here: 100 at level 0, 400 at level 3.
    case 13: life = 100 * d + 100; break;
    case 12: {
        int entries = 0;
        int matching = 0;
        // The log ends at its first zero byte or at the end of the array. The high four bits of
        // each byte are compared with the encounter's colour, so each matching entry costs the
        // creature one life.
        while (entries < DUEL_VICTORY_LOG_BYTES && g_duel_victory_log[entries] != 0) {
            if ((g_duel_victory_log[entries] >> 4) == g_current_encounter_color) ++matching;
            ++entries;
        }
        // The triple-ante creature grows with every town its wizard holds.
        const int towns = duel_towns_held_by_wizard(g_current_encounter_color);
        // life already holds the addition per level. With life 40, level 2, 3 matching entries and
        // 4 towns: 40 + 10 - 3 + 8 = 55, above the lower bound of 5 * 2 + 20 = 30, so 55 stands.
        const int value = life + 10 - matching + d * towns;
        const int floor = 5 * d + 20;
        life = value > floor ? value : floor;
        break;
    }
    case 11:
        // One life for each set bit among the lowest ten: a bitmap of 0x0B adds 3.
        for (int bit = 0; bit < 10; ++bit)
            if (g_world_magic_bitmap & (1 << bit)) ++life;
        break;
    default: break;
    }
    return life;
}

// The opening dialogs' inputs and outputs.
struct Opening {
    int preselected = 0;
    int flip_coin = 0;
    // Stays 0 when the dialogs are skipped, so the human begins unless a start code in
    // first_turn_player decides otherwise.
    int starting_player = 0;
    int human_redraw = 0;
    int computer_redraw = 0;
    int human_code = 0;
    int computer_code = 0;
    // 1 for a hand of at most one or at least six lands, which is wider than the two special land
    // codes.
    int computer_bad = 0;
};

void run_opening_dialogs(Opening& opening)
{
    // The hands must be dealt by now: the land codes are read from the card slots and are inputs
    // of the dialogs, which write the starter and the redraws back through the pointers.
    evaluate_opening_hand_land_counts(&opening.human_code, &opening.computer_code, &opening.computer_bad);
    duel_screen()->run_duel_coin_flip_dialogs(&opening.starting_player, &opening.human_redraw, opening.preselected,
                                              opening.flip_coin, global_ante_cards[1][0], global_ante_cards[0][0],
                                              opening.human_code, opening.computer_code, opening.computer_bad,
                                              &opening.computer_redraw);
}

// No land or seven lands always means a new hand. One or six lands still has the normal code and
// is exchanged only when the human redraws too.
bool computer_takes_new_hand(const Opening& opening)
{
    return opening.computer_code != OPENING_HAND_NORMAL || (opening.human_redraw && opening.computer_bad);
}

// Steps 9 to 19: both sides from the deck lists. Answers false when the resume flag skips the set-up.
bool prepare_deck_list_duel(Opening& opening)
{
    g_life[0] = 20;
    g_life[1] = 20;
    copy_opponent_name_prefix(g_duel_message_text);
    g_hand_count_adjustment = 0;
    g_current_encounter_color = -1;
    g_encounter_color_match_mode = 1;
    g_random_seed_initialized = 1;

    if (g_preset_starting_player != -1) {
        opening.preselected = g_preset_starting_player;
        opening.flip_coin = 0;
    } else {
        // At level 0 the test stops before internal_rand is called, so the human is preselected
        // and no random number is asked for.
        opening.preselected = (g_valdrenne_difficulty != 0 && internal_rand(2) == 1 && !duel_in_simulation()) ? 1 : 0;
        opening.flip_coin = 1;
    }
    g_starting_player_was_random = 1;
    // Only life, name and starter are set at this point. play_duel ignores the answer and goes on
    // to first_turn_player either way.
    if (g_duel_use_previous_backdrop_colors) return false;

    fill_placeholder_library(0, PLACEHOLDER_LIBRARY_CARDS);
    fill_placeholder_library(1, PLACEHOLDER_LIBRARY_CARDS);
    reassess();
    const int human_list = g_selected_wizard_color;
    const int computer_list = g_opponent_initial_library_index;
    // -1 means no ante, and the dialogs are handed entry 0 of both sides even when no ante is
    // drawn, so old values must go first.
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int i = 0; i < DUEL_ANTE_ENTRIES; ++i) global_ante_cards[p][i] = -1;
    if (g_ante_from_deck_lists) {
        global_ante_cards[0][0] = draw_from_list(human_list);
        global_ante_cards[1][0] = draw_from_list(computer_list);
    }
    for (int i = 0; i < OPENING_HAND_CARDS; ++i) {
        add_card_to_hand(0, draw_from_list(human_list));
        add_card_to_hand(1, draw_from_list(computer_list));
    }
    // The fixed piles give way to what the lists still hold, so the dialogs show the size the
    // libraries are going to have.
    fill_placeholder_library(0, deck_list_card_count(human_list));
    fill_placeholder_library(1, deck_list_card_count(computer_list));
    // The screen learns of the libraries at a reassessment: without one the piles would show the first stand-ins
    // through the opening dialogs.
    reassess();

    run_opening_dialogs(opening);
    if (opening.human_redraw) {
        perform_player_mulligan(0, human_list);
        reassess();
    }
    if (computer_takes_new_hand(opening)) {
        perform_player_mulligan(1, computer_list);
        reassess();
    }
    // Building zeroes the lists' counts, so it must follow both redraws: a mulligan puts the old
    // hand back into its list and draws from it.
    build_library_from_deck_list(0, human_list);
    build_library_from_deck_list(1, computer_list);
    g_selected_wizard_color = -1;
    shuffle_libraries_quietly();
    return true;
}

// The computer starts as a copy of the human: the first 250 cards of the human's library, shuffled, and the
// human's card records.
void mirror_human_for_computer()
{
    // A human library shorter than the limit brings its own -1 filling along.
    for (int i = 0; i < DUEL_ZONE_ENTRIES; ++i)
        global_library[1][i] = i < MIRROR_LIBRARY_CARDS ? global_library[0][i] : -1;
    const int saved = g_duel_ai_mode_state;
    g_duel_ai_mode_state = 1;
    shuffle_duel_library(1, 1);
    g_duel_ai_mode_state = saved;
    // This replaces whatever hand the computer was dealt. Free slots are copied as well and
    // skipped in the loop below; used ones still carry the human's ownership and must be corrected
    // there.
    std::memcpy(global_card_instances[1], global_card_instances[0], sizeof(global_card_instances[1]));
    g_active_cards_count[1] = g_active_cards_count[0];
    for (int c = 0; c < DUEL_USABLE_SLOTS; ++c) {
        CardInstance& copy = global_card_instances[1][c];
        if (copy.internal_card_id == -1) continue;
        copy.state |= STATE_OWNER_IS_PLAYER1;
        // A copied record still names the human's entry of the event order; it needs its own to hear events.
        copy.timestamp_index = -1;
        TENTATIVE_set_timestamps(1, c);
    }
    g_hand_count_adjustment = 0;
}

// The cards an encounter's library will hold once the opening is over and the libraries are drawn: the human's
// from the card pool or its deck list, the computer's from the list it plays from, or the human's copied when
// it mirrors the human. The stand-in libraries of the opening dialogs show these counts, not a fixed pile.
int encounter_library_count(int player, int creature_type)
{
    int human = 0;
    if (g_selected_wizard_color == -1) {
        // Stakes and dealt cards are marked already and do not count: 40 active cards less one
        // stake and seven in hand show as 32.
        for (int i = 0; i < CARD_POOL_ENTRIES; ++i)
            if (in_active_deck(deck[i]) && !(deck[i] & CARD_POOL_KEPT_OUT)) ++human;
    } else {
        human = deck_list_card_count(g_selected_wizard_color);
    }
    human = std::min(human, DUEL_ZONE_ENTRIES);
    if (player == 0) return human;
    // This condition must stay the same as the one that guards mirror_human_for_computer in
    // prepare_encounter_duel, or the pile shown would not match the library that follows.
    if ((duel_monster_flags(creature_type) & 2) && g_monster_timer % 3 == 0) return std::min(human, MIRROR_LIBRARY_CARDS);
    const int list = g_selected_wizard_color == -1 ? 0 : g_opponent_initial_library_index;
    return std::min(deck_list_card_count(list), DUEL_ZONE_ENTRIES);
}

// Steps 20 to 34: an encounter with creature type c. Answers false when a start code skips the set-up.
bool prepare_encounter_duel(int creature_type, Opening& opening)
{
    const int d = difficulty();
    const int life = encounter_duel_starting_life();
    g_player_starting_life = life;
    g_life[0] = life;
    g_next_duel_life_delta = 0;
    g_life[1] = encounter_computer_life(creature_type);
    copy_name(duel_monster_name(creature_type));
    g_hand_count_adjustment = 0;
    (void)ValdrenneGetTickCount();
    g_random_seed_initialized = 1;

    opening.preselected = (d != 0 && internal_rand(2) == 1 && g_duel_ai_mode_state == 0) ? 1 : 0;
    opening.flip_coin = 1;
    g_starting_player_was_random = 1;
    // Either condition cancels the coin: a forced start gives the computer the first turn, and a
    // next-duel card of 0 alone gives it to the human.
    if (g_force_opponent_starts_duel || g_next_duel_card_id == 0) {
        opening.preselected = g_force_opponent_starts_duel ? 1 : 0;
        opening.flip_coin = 0;
        g_starting_player_was_random = 0;
    }
    g_force_opponent_starts_duel = 0;
    // Any start code ends the set-up here, before lands are lent or cards are dealt; life, name
    // and starter are already set.
    if (g_duel_ai_mode_state != 0) return false;

    int active = 0;
    for (int i = 0; i < CARD_POOL_ENTRIES; ++i)
        if (in_active_deck(deck[i])) ++active;
    const int minimum = duel_minimum_deck_size();
    g_restore_deck_after_duel = 0;
    // A player who duels with another deck (the random-deck event) is dealt nothing from the pool: it lends nothing.
    if (active < minimum && duel_pool_account_pool_plays()) {
        // The lands are lent, marked so in the pool: the launch takes back exactly them, and a trade of the duel that
        // gives a land away gives a lent one first. Nothing else of the pool is copied aside, so whatever the duel
        // changes in the pool (a card traded away or won) stays changed.
        g_restore_deck_after_duel = 1;
        // With 32 active cards at level 1 the minimum is 35, so three random rows from 0 to 4 are
        // lent. An answer of -1 from the pool ends the lending early.
        for (int i = active; i < minimum; ++i)
            if (duel_add_card_to_card_pool(internal_rand(5) | CARD_POOL_LENT) == -1) break;
    }

    fill_placeholder_library(0, PLACEHOLDER_LIBRARY_CARDS);
    fill_placeholder_library(1, PLACEHOLDER_LIBRARY_CARDS);
    reassess();
    // The stakes must be marked before the first card is dealt, since a draw passes over marked
    // entries only.
    keep_stakes_out();
    deal_human_encounter_hand();
    deal_computer_encounter_hand();
    fill_placeholder_library(0, encounter_library_count(0, creature_type));
    fill_placeholder_library(1, encounter_library_count(1, creature_type));
    reassess();

    run_opening_dialogs(opening);
    if (opening.human_redraw) {
        free_all_slots(0);
        // This lifts the marks of the old hand and of the stakes alike, so the stakes are marked
        // again before dealing. Empty entries are skipped because clearing a bit of -1 would make
        // them look occupied.
        for (int i = 0; i < CARD_POOL_ENTRIES; ++i)
            if (deck[i] != -1) deck[i] &= ~CARD_POOL_KEPT_OUT;
        keep_stakes_out();
        deal_human_encounter_hand();
        reassess();
    }
    if (computer_takes_new_hand(opening)) {
        free_all_slots(1);
        deal_computer_encounter_hand();
        reassess();
    }

    // The computer's cards are in list 0 in this case. Its own list number is lost here, so no
    // redraw may follow.
    if (g_selected_wizard_color == -1) g_opponent_initial_library_index = 0;
    for (int i = 0; i < DUEL_ZONE_ENTRIES; ++i) {
        // Once the pool has no unmarked card left each draw answers -1, which fills the rest of
        // the library. Pool draws are random already, so no shuffle is needed.
        global_library[0][i] = human_encounter_card(g_selected_wizard_color);
        global_library[1][i] = draw_from_list(g_opponent_initial_library_index);
    }
    g_selected_wizard_color = -1;
    // Mirroring copies the human's library and hand, so both must be final before it runs.
    if ((duel_monster_flags(creature_type) & 2) && g_monster_timer % 3 == 0) mirror_human_for_computer();
    g_duel_ai_mode_state = 0;
    reset_duel_globals();

    put_duel_starting_cards_into_play();
    return true;
}

// Steps 35 and 36: the start code decides the first turn's player.
int first_turn_player(int coin_flip_starter)
{
    // Must come before any save is loaded, or it would wipe the state just restored.
    reset_duel_globals();
    // Loading can change g_duel_ai_mode_state, so the choice below works on this copy.
    const int code = g_duel_ai_mode_state;
    if (code == -1 || code == -2) {
        load_selected_duel_save_slot(code == -1 ? 0 : 1);
        // The first save may itself leave the mode at -2, which sends the loading on to the second
        // slot; code is still -1, so the computer takes the first turn.
        if (code == -1 && g_duel_ai_mode_state == -2) load_selected_duel_save_slot(1);
    }
    duel_show_mouse_cursor_nested();
    switch (code) {
    // The run mode picks the loader, 0 and below sharing one, and a value above 3 loads nothing.
    // The turn goes to whoever g_current_player names afterwards.
    case -10:
        if (g_duel_run_mode == 1)
            load_duel_run_mode_1_save(g_duel_prompt_text_pointer);
        else if (g_duel_run_mode == 2)
            load_duel_run_mode_2_save(g_duel_prompt_text_pointer);
        else if (g_duel_run_mode == 3)
            load_duel_run_mode_3_save(g_duel_prompt_text_pointer);
        else if (g_duel_run_mode <= 0)
            load_gametype0(g_duel_prompt_text_pointer);
        reassess();
        return g_current_player;
    case -2:
        g_first_turn_draw_pending = 0;
        reassess();
        return 0;
    case -1:
        g_first_turn_draw_pending = 0;
        reassess();
        return 1;
    // A new duel, without a save: the starter from the dialogs stands.
    default: g_first_turn_draw_pending = 1; return coin_flip_starter;
    }
}

// The counterpart of the test in check_duel_finished: 1 life and 9 poison counters is still alive.
// Change both together, or a finished duel could be reported without a loser.
bool player_alive(int player)
{
    return g_life[player] >= 1 && g_poison_counters[player] < 10;
}

// A separate flag, so that 0 remains a usable seed.
bool g_next_duel_seed_given = false;
uint32_t g_next_duel_seed = 0;

// Fits play_duel to the callback form that duel_call_with_exit_point takes, which is why the
// creature type travels in a global.
int duel_body(void*)
{
    return play_duel(nullptr, g_duel_creature_type);
}

}  // namespace

int duel_minimum_deck_size()
{
    return MINIMUM_DECK_BY_DIFFICULTY[difficulty()];
}

// ---- entry ------------------------------------------------------------------------------------------------------

void seed_duel_generator()
{
    // A given seed serves one duel: the flag drops as soon as it is used.
    if (g_next_duel_seed_given) {
        valdrenne_srand(g_next_duel_seed);
        g_next_duel_seed_given = false;
    } else {
        valdrenne_srand_default(ValdrenneGetTickCount());
    }
    int counter = 0;
    int bound = valdrenne_rand() % 50000;
    // The bound is drawn anew in each pass, so the loop ends when a fresh number from 0 to 49999
    // is not above the counter. That is usually after a few hundred passes and at the latest after
    // 49999.
    while (counter < bound) {
        (void)valdrenne_rand();
        ++counter;
        bound = valdrenne_rand() % 50000;
    }
}

void duel_set_next_seed(const uint32_t* seed)
{
    g_next_duel_seed_given = seed != nullptr;
    g_next_duel_seed = seed != nullptr ? *seed : 0;
}

int start_duel_thread(void*)
{
    seed_duel_generator();
    InitializeDuelUiGlobalIds();
    const int result = duel_call_with_exit_point(duel_body, nullptr);
    // The exit also carries 2 ("neither can go on"), which the launch does not know: nobody won.
    return result == DUEL_RESULT_WON || result == DUEL_RESULT_LOST ? result : DUEL_RESULT_NONE;
}

int play_duel(void*, int creature_type)
{
    if (g_world_location_music_active) {
        StopSnd(MUSIC_SOUND_SLOT);
        g_world_location_music_active = 0;
    }
    refill_ai_random_table();
    g_duel_active = 1;
    for (int p = 0; p < DUEL_PLAYERS; ++p) {
        for (int i = 0; i < DUEL_ZONE_ENTRIES; ++i) global_graveyard_slots[p][i] = global_exile[p][i] = -1;
        g_active_cards_count[p] = 0;
        free_all_slots(p);
    }
    for (int i = 0; i < 7; ++i) g_duel_special_land_card_ids[i] = BASIC_LAND_CARD_IDS[i];
    g_battlefield_extra_ability_flags = 0;
    g_card_431_active[0] = g_card_431_active[1] = 0;
    reset_duel_globals();
    reset_timestamp_players();
    duel_question_guard_reset();

    // The player's cards come from the card pool only in an encounter without another deck in the player's hands.
    duel_pool_account_open(creature_type >= 0 && g_selected_wizard_color == -1 ? 1 : 0);
    Opening opening;
    if (creature_type < 0)
        prepare_deck_list_duel(opening);
    else
        prepare_encounter_duel(creature_type, opening);

    int next = first_turn_player(opening.starting_player);
    for (;;) {
        if (g_adventure_world_exit_requested) {
            duel_hide_mouse_cursor_nested();
            break;
        }
        if (check_duel_finished()) {
            duel_hide_mouse_cursor_nested();
            break;
        }
        // An extra turn does not touch next, so the normal order resumes after it: with next at 1,
        // a request of 1 gives the human a turn and then the computer plays.
        if (g_extra_turn_request != 0) {
            const int request = g_extra_turn_request;
            // Cleared before the turn runs, so that a request made during that turn is kept for
            // the next pass.
            g_extra_turn_request = 0;
            // An odd request means the human, an even one the computer.
            const int extra = (request & 1) ? 0 : 1;
            // The marker lasts into the turn only when the extra turn falls to the player who was
            // due anyway.
            if (extra != next) g_duel_extra_turn_player = -1;
            run_duel_turn(extra);
            g_duel_extra_turn_player = -1;
            continue;
        }
        run_duel_turn(next);
        next = 1 - next;
    }

    release_duel_marks_and_bonuses();

    // Life and poison are untouched by the release above. Both alive, as after an exit request, or
    // both beaten gives no winner.
    const bool human = player_alive(0);
    const bool computer = player_alive(1);
    if (human && !computer) return DUEL_RESULT_WON;
    if (computer && !human) return DUEL_RESULT_LOST;
    return DUEL_RESULT_NONE;
}

void release_duel_marks_and_bonuses()
{
    // One-deck mode keeps the marks, so cards kept out in this duel stay out afterwards.
    if (!g_one_deck_mode) {
        for (int i = 0; i < CARD_POOL_ENTRIES; ++i)
            if (deck[i] != -1) deck[i] &= ~CARD_POOL_KEPT_OUT;
    } else {
        OutputDebugStringA("OneDeck ONEDECK ONE DECK\n");
    }
    g_next_duel_card_id = -1;
    g_opponent_starting_card_id_1 = -1;
    g_opponent_starting_card_id_2 = -1;
    g_duel_ai_mode_state = 0;
    for (int& weight : g_ai_combat_value_weights) weight = 8;
    g_duel_active = 0;
}

// Called before the hands are dealt, again once an encounter's libraries are drawn and again
// before the first turn, so it must never clear hands or libraries.
void reset_duel_globals()
{
    g_active_player = 0;
    g_other_player = 1;
    // The dynamic rows follow directly after the g_card_count ordinary ones; a card_id of -1
    // empties a row, and the bounds keep the loop inside the table.
    for (int row = g_card_count; row < g_card_count + CARD_DYNAMIC_ROWS && row < CARD_TABLE_ROWS; ++row)
        if (row >= 0) global_cards_data[row].card_id = -1;
    set_dynamic_rows_written(CARD_SAVED_DYNAMIC_ROWS);
    for (int p = 0; p < DUEL_PLAYERS; ++p) {
        g_poison_counters[p] = 0;
        for (int k = 0; k < MANA_POOL_SLOTS; ++k) g_raw_mana_available[p][k] = g_special_mana_pool[p][k] = 0;
        g_mana_pool_colorless_components[p] = 0;
        for (int32_t& entry : g_raw_mana_available_hex[p]) entry = -1;
        for (int32_t& entry : g_mana_color_conversions[p]) entry = -1;
        g_player_special_effect_flags[p] = 0;
    }
    for (int k = 0; k < MANA_POOL_SLOTS; ++k) g_mana_charge[k] = 0;
    g_stack_size = 0;
    global_stack_cards[0].player = global_stack_cards[0].card = -1;
    g_land_can_be_played = 0;
    g_stop_phase = g_stop_phase_player = -1;
    g_previous_stop_phase = g_previous_stop_phase_player = -1;
    g_saved_stop_phase = g_saved_stop_phase_player = -1;
    g_current_action_event_code = -1;
    g_activation_scan_flags = 0;
    g_battlefield_ui_flags = 0;
    g_response_prompt_enabled = 0;
    g_response_card_type_mask = 0x30;
    g_response_action_mask = -1;
    g_produced_mana_card = -1;
    g_produced_mana_color = -1;
    g_duel_network_state = 0;
    g_duel_initialized = 1;
    g_duel_action_pending = 0;
    g_phase_stop_suppressed = 0;
    g_phase_was_skipped = 0;
    g_attacking_creature_count = 0;
    g_duel_extra_turn_player = -1;
    g_extra_turn_request = 0;
    g_response_window_depth = 1;
    g_nested_trigger_depth = 0;
    g_trigger_dispatch_depth = 0;
    g_max_trigger_dispatch_depth = 0;
    g_max_x_value = -1;
    g_current_spell_player = -1;
    g_current_spell_card = -1;
    g_duel_result = 0;
    g_regenerate_or_graveyard_triggers_in_progress = 0;
    g_ai_search_flags = 0;
    forget_ai_search();
}

int check_duel_finished()
{
    bool over = false;
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        if (g_life[p] < 1 || g_poison_counters[p] > 9) over = true;
    if (!over) return 0;
    // The search must not end the real duel, so the loss by poison is turned into a life total of
    // -99 and play goes on.
    if (duel_in_simulation()) {
        for (int p = 0; p < DUEL_PLAYERS; ++p)
            if (g_poison_counters[p] >= 10) g_life[p] = -99;
        return 0;
    }
    reassess();
    return 1;
}

// ---- hands and deck lists ------------------------------------------------------------------------------------------

int draw_random_unmarked_deck_card()
{
    // Two passes: the first counts the candidates so that one number can pick among them, the
    // second walks to it. With a pick of 2, the third candidate is taken.
    int candidates = 0;
    for (int i = 0; i < CARD_POOL_ENTRIES; ++i)
        if (in_active_deck(deck[i]) && !(deck[i] & CARD_POOL_KEPT_OUT)) ++candidates;
    if (candidates == 0) return -1;
    int pick = internal_rand(candidates);
    for (int i = 0; i < CARD_POOL_ENTRIES; ++i) {
        if (!in_active_deck(deck[i]) || (deck[i] & CARD_POOL_KEPT_OUT)) continue;
        if (pick-- == 0) {
            // Marking before returning is what keeps the same entry from being drawn twice.
            deck[i] |= CARD_POOL_KEPT_OUT;
            return deck[i] & 0xfff;
        }
    }
    return -1;
}

void copy_initial_library_to_player_zero(int list)
{
    // List 0 is the target itself, so there is nothing to copy; any other list replaces its whole
    // content.
    if (list <= 0 || list >= DUEL_PLAYERS) return;
    std::memcpy(g_initial_library[0], g_initial_library[list], sizeof(g_initial_library[0]));
}

void remove_iid_from_initial_library(int list, int internal_card_id)
{
    if (list < 0 || list >= DUEL_PLAYERS || internal_card_id == -1) return;
    for (int i = 0; i < DUEL_DECK_LIST_PAIRS; ++i) {
        int32_t* pair = g_initial_library[list][i];
        if (pair[0] == -1 || pair[1] <= 0) continue;
        // Lists hold card ids while the caller passes a table row, so the id is translated before
        // the comparison.
        if (CardTypeFromID(pair[0]) == internal_card_id) {
            --pair[1];
            return;
        }
    }
}

void perform_player_mulligan(int player, int list)
{
    if (player != 0 && player != 1) return;
    // Every occupied slot counts as part of the hand, so this is only right during the opening,
    // before anything else is in the slots.
    for (int c = 0; c < DUEL_USABLE_SLOTS; ++c) {
        CardInstance& instance = global_card_instances[player][c];
        if (instance.internal_card_id == -1) continue;
        if (list >= 0 && list < DUEL_PLAYERS) {
            for (int i = 0; i < DUEL_DECK_LIST_PAIRS; ++i) {
                int32_t* pair = g_initial_library[list][i];
                // The count is not tested, as the pair may be down to 0 copies by now and must
                // still take its card back.
                if (pair[0] != -1 && CardTypeFromID(pair[0]) == instance.internal_card_id) {
                    ++pair[1];
                    break;
                }
            }
        }
        instance.internal_card_id = -1;
    }
    // Dealt only after the whole old hand is back in the list, so the same cards can come again.
    for (int i = 0; i < OPENING_HAND_CARDS; ++i) add_card_to_hand(player, draw_from_list(list));
}

void evaluate_opening_hand_land_counts(int* human_code, int* computer_code, int* computer_hand_bad)
{
    int lands[DUEL_PLAYERS] = {0, 0};
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < OPENING_HAND_CARDS; ++c) {
            // Reads the first seven slots and relies on the opening hand lying there. An empty
            // slot has row -1 and counts as no land.
            const int row = global_card_instances[p][c].internal_card_id;
            if (row >= 0 && row < CARD_TABLE_ROWS && (global_cards_data[row].type & CARD_TYPE_LAND)) ++lands[p];
        }
    int codes[DUEL_PLAYERS];
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        codes[p] = lands[p] == OPENING_HAND_CARDS ? OPENING_HAND_ALL_LANDS
                                                  : (lands[p] == 0 ? OPENING_HAND_NO_LAND : OPENING_HAND_NORMAL);
    if (human_code != nullptr) *human_code = codes[0];
    if (computer_code != nullptr) *computer_code = codes[1];
    if (computer_hand_bad != nullptr)
        *computer_hand_bad = lands[1] <= 1 || lands[1] >= OPENING_HAND_CARDS - 1 ? 1 : 0;
}

// ---- the engine's part of the opening dialogs ------------------------------------------------------------------------

int duel_opening_toss_winner()
{
    return valdrenne_rand() % 2 == 0 ? 1 : 0;
}

int duel_opening_computer_plays_first()
{
    return internal_rand(2);
}

int duel_opening_starting_player(int winner, int plays_first)
{
    // The computer starts if it won and plays first, or if the human won and chose to draw: winner
    // 0 with plays_first 0 gives 1, winner 1 with plays_first 0 gives 0.
    return (winner == 1 && plays_first == 1) || (winner == 0 && plays_first == 0) ? 1 : 0;
}

void duel_opening_shuffle_libraries()
{
    // The mode is left as it stands here, whereas shuffle_libraries_quietly sets it to 1 around
    // the same two calls.
    shuffle_duel_library(0, 0);
    shuffle_duel_library(1, 1);
    TENTATIVE_reassess_all_cards(0, 48);
}
