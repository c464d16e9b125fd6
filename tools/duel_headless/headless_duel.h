// Whole duels without a screen: two decks of {card id, count} pairs, the duel's globals set as the duel
// launch sets them, the headless duel-screen table with a seeded chooser in the human's place, and a readable
// transcript (turns, phases, casts, attacks, blocks, damage, life) built from what the board shows at each
// phase display. Used by the duel_headless command and by the whole-duel benchmark.
//
// Everything here is deterministic for a given seed: the engine is seeded through VALDRENNE_SEED, the clock
// is virtual (the engine's 2-second prompts cost nothing) and the chooser has its own generator, so that it
// never shifts the engine's random sequence.
#pragma once

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "data/card_pool_hooks.h"
#include "data/carddata.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_other.h"
#include "data/savegame_files.h"
#include "duel/duel.h"
#include "duel/duel_card_state.h"
#include "duel/duel_entry.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_handoff.h"
#include "duel/duel_main_phase.h"
#include "duel/duel_main_phase_combat_damage.h"
#include "duel/duel_mana.h"
#include "duel/duel_play_observer.h"
#include "duel/duel_pool_account.h"
#include "duel/duel_queries.h"
#include "duel/duel_question_guard.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"
#include "duel/duel_turn.h"
#include "combat_check.h"
#include "decision_times.h"
#include "greedy_chooser.h"
#include "win32/clock.h"

namespace headless {

// ---- a small generator of its own ------------------------------------------------------------------------------------
struct Random {
    uint64_t state;
    explicit Random(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    uint32_t next()
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return static_cast<uint32_t>((state * 0x2545F4914F6CDD1Dull) >> 32);
    }
    int below(int n) { return n <= 1 ? 0 : static_cast<int>(next() % static_cast<uint32_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }
};

inline uint64_t mix_seed(uint64_t seed, uint64_t game, uint64_t stream)
{
    uint64_t x = seed * 0x100000001B3ull ^ (game + 1) * 0x9E3779B97F4A7C15ull ^ (stream + 7) * 0xC2B2AE3D27D4EB4Full;
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 29;
    return x;
}

// The card table as the program builds it at its start: the catalogue's rows, each pointing at its behaviour. Set
// again before each deck is dealt and each duel played, not once per process: whatever ran before in the process
// (a test's own rows, a card database read over the names, a table reset and left unbound) is not what a duel of
// the tool plays with.
inline void use_catalogue_table()
{
    ResetCardTableFromCatalogue();
    bind_card_behaviours();
}

// ---- decks ----------------------------------------------------------------------------------------------------------
struct Deck {
    std::string name;
    std::vector<std::pair<int, int>> pairs;  // {card id, count}
    int cards() const
    {
        int n = 0;
        for (const auto& pair : pairs) n += pair.second;
        return n;
    }
};

// Rows from here on are never dealt: tokens, the land's creature form, the spare, data and effect rows.
constexpr int FIRST_UNDEALT_ROW = CARD_FIXED_ROWS - 57;

// A row that can stand in a deck list: a card row below the undealt rows that is the first row of its card
// id (a deck list names card ids).
inline bool deckable_row(int row)
{
    if (row < 0 || row >= FIRST_UNDEALT_ROW) return false;
    const CardData& data = global_cards_data[row];
    if (data.type == 0 || (data.type & CARD_TYPE_EFFECT)) return false;
    return data.card_id >= 0 && CardTypeFromID(data.card_id) == row;
}

// The rows a seeded deck may hold: basic lands and creatures whose whole behaviour is in their row (their
// function is card_dummy once the table is bound), with a plain cost and printed power and toughness, that a
// deck can hold (the tokens are such creatures too, but only cards make them). The catalogue decides which
// rows those are, so the list is read from the compiled table.
inline bool playable_plain_creature(int row)
{
    if (!deckable_row(row)) return false;
    const CardData& data = global_cards_data[row];
    if (data.function != card_dummy || !(data.type & CARD_TYPE_CREATURE)) return false;
    if (data.type & ~(CARD_TYPE_CREATURE | CARD_TYPE_ARTIFACT)) return false;
    if (data.card_id < 0 || CardTypeFromID(data.card_id) != row) return false;
    if (data.generic_cost < 0 || data.colored_cost + data.generic_cost > 7) return false;
    if ((data.power | data.toughness) & CARD_VARIABLE_VALUE) return false;
    if (data.toughness < 1) return false;
    const int colors = data.colors & 0x3e;
    return colors == 0 ? (data.type & CARD_TYPE_ARTIFACT) != 0 : (colors & (colors - 1)) == 0;
}

// A deck of about 40 cards in one or two colours: 17 basic lands and plain creatures.
inline Deck build_seeded_deck(uint64_t seed, const char* name)
{
    use_catalogue_table();
    Random random(seed);
    std::vector<int> by_color[6];
    for (int row = 0; row < FIRST_UNDEALT_ROW; ++row) {
        if (!playable_plain_creature(row)) continue;
        const int colors = global_cards_data[row].colors & 0x3e;
        int index = 0;
        for (int c = 1; c <= 5; ++c)
            if (colors & (1 << c)) index = c;
        by_color[index].push_back(row);
    }
    std::vector<int> colors;
    for (int c = 1; c <= 5; ++c)
        if (!by_color[c].empty()) colors.push_back(c);
    Deck deck;
    deck.name = name;
    std::vector<int> chosen;
    if (colors.empty()) {
        chosen.push_back(COLOR_GREEN);
    } else {
        const int first = colors[random.below(static_cast<int>(colors.size()))];
        chosen.push_back(first);
        if (colors.size() > 1 && random.chance(50)) {
            int second = first;
            while (second == first) second = colors[random.below(static_cast<int>(colors.size()))];
            chosen.push_back(second);
        }
    }
    std::vector<int> pool = by_color[0];
    for (int c : chosen) pool.insert(pool.end(), by_color[c].begin(), by_color[c].end());
    const int land_total = 17;
    for (size_t i = 0; i < chosen.size(); ++i) {
        const int count = land_total / static_cast<int>(chosen.size()) + (i == 0 ? land_total % static_cast<int>(chosen.size()) : 0);
        deck.pairs.push_back({global_cards_data[chosen[i] - 1].card_id, count});
    }
    int creatures = 0;
    while (creatures < 23 && !pool.empty() && static_cast<int>(deck.pairs.size()) < DUEL_DECK_LIST_PAIRS) {
        const int pick = random.below(static_cast<int>(pool.size()));
        const int row = pool[pick];
        pool.erase(pool.begin() + pick);
        int count = 1 + random.below(4);
        if (creatures + count > 23) count = 23 - creatures;
        deck.pairs.push_back({global_cards_data[row].card_id, count});
        creatures += count;
    }
    return deck;
}

// The deck's line of a transcript: its name, size and cards.
inline void print_deck(FILE* out, const char* side, const Deck& deck)
{
    std::fprintf(out, "%s deck \"%s\", %d cards:", side, deck.name.c_str(), deck.cards());
    for (const auto& pair : deck.pairs) {
        const int row = CardTypeFromID(pair.first);
        std::fprintf(out, " %dx %s", pair.second, row != -1 ? global_cards_data[row].short_name : "(unknown card)");
    }
    std::fprintf(out, "\n");
}

// Reads a deck file in the layout of the creature deck files: the first line is the deck's name, lines that
// do not start with '.' are header lines, ".v" lines mark colour and variant sections, and ". <card id>
// <count>" lines are cards. The base deck (the card lines before the first section marker) is taken. At most
// 200 pairs and 500 cards are read; lines are cut at 500 bytes. Answers false when the file cannot be read.
inline bool read_creature_deck_file(const char* path, Deck* out)
{
    FILE* file = std::fopen(path, "r");
    if (file == nullptr) return false;
    Deck deck;
    char line[500];
    bool first = true;
    int total = 0;
    while (std::fgets(line, sizeof(line), file) != nullptr) {
        line[std::strcspn(line, "\r\n")] = '\0';
        if (first) {
            deck.name = line;
            first = false;
            continue;
        }
        if (line[0] != '.') continue;
        if (line[1] == 'v' || line[1] == 'V') break;
        char* end = nullptr;
        const long card_id = std::strtol(line + 1, &end, 10);
        if (end == line + 1) continue;
        char* end2 = nullptr;
        const long count = std::strtol(end, &end2, 10);
        if (end2 == end || card_id < 0 || count <= 0) continue;
        if (static_cast<int>(deck.pairs.size()) >= DUEL_DECK_LIST_PAIRS || total + count > DUEL_ZONE_ENTRIES) break;
        deck.pairs.push_back({static_cast<int>(card_id), static_cast<int>(count)});
        total += static_cast<int>(count);
    }
    std::fclose(file);
    if (deck.name.empty()) deck.name = path;
    *out = deck;
    return true;
}

inline void load_deck_list(int list, const Deck& deck)
{
    for (int i = 0; i < DUEL_DECK_LIST_PAIRS; ++i) {
        g_initial_library[list][i][0] = -1;
        g_initial_library[list][i][1] = 0;
    }
    for (size_t i = 0; i < deck.pairs.size() && i < static_cast<size_t>(DUEL_DECK_LIST_PAIRS); ++i) {
        g_initial_library[list][i][0] = deck.pairs[i].first;
        g_initial_library[list][i][1] = deck.pairs[i].second;
    }
}

// ---- the seeded chooser ------------------------------------------------------------------------------------------------
// Answers the human's requests from what the engine offers: the available-action code of each card (2 needs
// attention, 4 castable, 8 can be activated, 16 can attack, 32 can block) and the state of the turn; the
// targets of its spells and abilities at random. A spell the other side casts is answered, now and then, with an
// interrupt from the hand that the engine offers against it (a counter-spell).
class Chooser {
public:
    explicit Chooser(uint64_t seed) : random_(seed) {}

    static DuelChoiceAnswer answer(void* context, const DuelChoiceRequest* request)
    {
        return static_cast<Chooser*>(context)->choose(*request);
    }
    int dialog_option(int default_option, const char* text)
    {
        int options = 0;
        for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) options += *p == '\n';
        if (options <= 0) return default_option;
        ++requests_;
        return random_.below(options);
    }
    int requests() const { return requests_; }

private:
    Random random_;
    int requests_ = 0;
    int pending_blocker_ = -1;

    static DuelChoiceAnswer done() { return DuelChoiceAnswer{-2, -1, -1, -1, 0}; }
    // The Done of a payment that may end as it stands (an X paid at least 1).
    static DuelChoiceAnswer finish() { return DuelChoiceAnswer{-2, -1, -2, -1, 0}; }
    static DuelChoiceAnswer pick(int player, int card) { return DuelChoiceAnswer{0, player, card, -1, 1}; }

    std::vector<int> cards_with(int player, int action, bool in_hand) const
    {
        std::vector<int> found;
        for (int c = 0; c < g_active_cards_count[player]; ++c) {
            const CardInstance& instance = global_card_instances[player][c];
            if (instance.internal_card_id == -1 || instance.available_actions != action) continue;
            if (in_hand != !(instance.state & (STATE_IN_PLAY | STATE_ON_STACK))) continue;
            found.push_back(c);
        }
        return found;
    }

    int random_of(const std::vector<int>& cards) { return cards[random_.below(static_cast<int>(cards.size()))]; }

    DuelChoiceAnswer pay(int player)
    {
        for (int c = 0; c < g_active_cards_count[player]; ++c) {
            const CardInstance& instance = global_card_instances[player][c];
            if (instance.internal_card_id == -1 || !is_in_play(player, c) || (instance.state & STATE_TAPPED)) continue;
            if (global_cards_data[instance.internal_card_id].flags & CARD_FLAG_MANA_SOURCE) return pick(player, c);
        }
        return done();
    }

    DuelChoiceAnswer block(int human)
    {
        const int attacker_player = 1 - human;
        if (pending_blocker_ != -1) {
            const int blocker = pending_blocker_;
            pending_blocker_ = -1;
            std::vector<int> targets;
            for (int a = 0; a < g_active_cards_count[attacker_player]; ++a)
                if (is_in_play(attacker_player, a) &&
                    (global_card_instances[attacker_player][a].state & STATE_ATTACKING) &&
                    can_block_attacker_with_landwalk_checks(human, blocker, attacker_player, a))
                    targets.push_back(a);
            if (targets.empty()) return done();
            return pick(attacker_player, random_of(targets));
        }
        std::vector<int> blockers;
        for (int c = 0; c < g_active_cards_count[human]; ++c) {
            const CardInstance& instance = global_card_instances[human][c];
            if (!is_in_play(human, c) || (instance.state & (STATE_TAPPED | STATE_BLOCKING))) continue;
            if (!(global_cards_data[instance.internal_card_id].type & CARD_TYPE_CREATURE)) continue;
            blockers.push_back(c);
        }
        if (blockers.empty() || !random_.chance(60)) return done();
        pending_blocker_ = random_of(blockers);
        return pick(human, pending_blocker_);
    }

    // A target the engine asks for (the only request with no colour filter): a card in play or a player at
    // random; the engine explains an illegal pick and asks again, a bounded number of times.
    DuelChoiceAnswer target()
    {
        std::vector<std::pair<int, int>> candidates = {{0, -1}, {1, -1}};
        for (int p = 0; p < DUEL_PLAYERS; ++p)
            for (int c = 0; c < g_active_cards_count[p]; ++c)
                if (is_in_play(p, c) && global_card_instances[p][c].internal_card_id < CARD_FIRST_EFFECT_ROW)
                    candidates.push_back({p, c});
        const std::pair<int, int> pick = candidates[random_.below(static_cast<int>(candidates.size()))];
        return DuelChoiceAnswer{0, pick.first, pick.second, -1, 0};
    }

    // The spell in its window, waiting on the stack, is the other side's: the moment an interrupt answers it.
    static bool answering_a_spell(int human)
    {
        if (!(g_land_can_be_played & TURN_CASTING_WINDOW) || g_current_spell_player != 1 - human) return false;
        if (!duel_valid_card(g_current_spell_player, g_current_spell_card)) return false;
        const CardInstance& spell = global_card_instances[g_current_spell_player][g_current_spell_card];
        return spell.internal_card_id != -1 && (spell.state & STATE_ON_STACK) != 0;
    }

    // The interrupts in the human's hand that the engine offers to cast now.
    std::vector<int> interrupts_to_cast(int human) const
    {
        std::vector<int> found;
        for (int c : cards_with(human, ACTION_CAST, true))
            if (global_cards_data[global_card_instances[human][c].internal_card_id].type & CARD_TYPE_INTERRUPT)
                found.push_back(c);
        return found;
    }

    // The human's cards in play whose ability may be used now, mana sources left out.
    std::vector<int> abilities_to_use(int human) const
    {
        std::vector<int> found;
        for (int c : cards_with(human, ACTION_ACTIVATE, false))
            if (!(global_cards_data[global_card_instances[human][c].internal_card_id].flags & CARD_FLAG_MANA_SOURCE))
                found.push_back(c);
        return found;
    }

    DuelChoiceAnswer choose(const DuelChoiceRequest& request)
    {
        ++requests_;
        const int human = request.player;
        if (human != 0 && human != 1) return done();
        if (request.color_mask == -1) return target();
        // As the duel screen does before it asks: the available-action code of every card is brought up to date.
        TENTATIVE_reassess_all_cards(0, 0);
        if (request.request_mode == 1) return pay(human);
        // An X paid at least 1: now and then more, else Done.
        if (request.request_mode == 3) {
            const DuelChoiceAnswer more = random_.chance(50) ? pay(human) : finish();
            return more.status == 0 ? more : finish();
        }
        const std::vector<int> attention = cards_with(human, ACTION_ATTENTION, false);
        if (!attention.empty()) return pick(human, attention.front());
        if (g_current_phase == PHASE_DECLARE_BLOCKERS && g_current_player != human) return block(human);
        if (request.request_mode == 2 && answering_a_spell(human)) {
            const std::vector<int> interrupts = interrupts_to_cast(human);
            if (!interrupts.empty() && random_.chance(70)) return pick(human, random_of(interrupts));
        }
        if (!(g_land_can_be_played & TURN_HUMAN_CHOOSING)) return done();
        if (g_current_phase == PHASE_DECLARE_ATTACKERS) {
            const std::vector<int> attackers = cards_with(human, ACTION_ATTACK, false);
            if (attackers.empty() || !random_.chance(65)) return done();
            return pick(human, random_of(attackers));
        }
        if (g_current_phase != PHASE_MAIN && g_current_phase != PHASE_MAIN_AFTER_COMBAT) return done();
        const std::vector<int> usable = abilities_to_use(human);
        if (!usable.empty() && random_.chance(25)) return pick(human, random_of(usable));
        const std::vector<int> castable = cards_with(human, ACTION_CAST, true);
        if (castable.empty()) return done();
        for (int c : castable)
            if (global_cards_data[global_card_instances[human][c].internal_card_id].type & CARD_TYPE_LAND)
                return pick(human, c);
        if (!random_.chance(85)) return done();
        return pick(human, random_of(castable));
    }
};

// The computer's side played by a seeded chooser in place of its search (for the whole-duel benchmark): it
// plays a land when it may, casts a creature it can pay for, picks the targets of what it casts, attacks and
// blocks at random.
class ComputerChooser {
public:
    explicit ComputerChooser(uint64_t seed) : random_(seed) {}

    ComputerSideChooser seam()
    {
        return ComputerSideChooser{&ComputerChooser::main_phase_action, &ComputerChooser::attackers,
                                   &ComputerChooser::blockers, this, &ComputerChooser::target};
    }
    int decisions() const { return decisions_; }

private:
    Random random_;
    int decisions_ = 0;

    static int main_phase_action(void* context, int player)
    {
        ComputerChooser* self = static_cast<ComputerChooser*>(context);
        ++self->decisions_;
        if (g_current_phase != PHASE_MAIN && g_current_phase != PHASE_MAIN_AFTER_COMBAT) return -1;
        TENTATIVE_reassess_all_cards(0, 0);
        std::vector<int> castable;
        for (int c = 0; c < g_active_cards_count[player]; ++c) {
            const CardInstance& instance = global_card_instances[player][c];
            if (instance.internal_card_id == -1 || (instance.state & (STATE_IN_PLAY | STATE_ON_STACK | STATE_CAST)))
                continue;
            const CardData& row = global_cards_data[instance.internal_card_id];
            if (row.type & CARD_TYPE_LAND) {
                if (!(g_land_can_be_played & TURN_LAND_PLAYED)) return c;
                continue;
            }
            if ((row.type & (CARD_TYPE_CREATURE | CARD_TYPE_ARTIFACT)) && can_pay_card_mana_cost(player, player, c))
                castable.push_back(c);
        }
        if (castable.empty() || !self->random_.chance(85)) return -1;
        return castable[self->random_.below(static_cast<int>(castable.size()))];
    }

    // Its own pick among the legal targets, at random: no search recorded one for it to replay.
    static int target(void* context, const CardTargetPair*, int count)
    {
        ComputerChooser* self = static_cast<ComputerChooser*>(context);
        ++self->decisions_;
        return self->random_.below(count);
    }

    static int attackers(void* context, int player)
    {
        ComputerChooser* self = static_cast<ComputerChooser*>(context);
        ++self->decisions_;
        int declared = 0;
        for (int c = 0; c < g_active_cards_count[player]; ++c) {
            CardInstance& instance = global_card_instances[player][c];
            if (!is_in_play(player, c) || !(global_cards_data[instance.internal_card_id].type & CARD_TYPE_CREATURE))
                continue;
            if (instance.state & (STATE_TAPPED | STATE_SUMMONING_SICK | STATE_ATTACKING)) continue;
            if (!can_attack(player, c) || !self->random_.chance(50)) continue;
            instance.state |= STATE_ATTACKING;
            instance.combat_link = 255;
            ++declared;
        }
        return declared;
    }

    static void blockers(void* context, int attacking_player)
    {
        ComputerChooser* self = static_cast<ComputerChooser*>(context);
        ++self->decisions_;
        const int defender = 1 - attacking_player;
        for (int b = 0; b < g_active_cards_count[defender]; ++b) {
            CardInstance& blocker = global_card_instances[defender][b];
            if (!is_in_play(defender, b) || (blocker.state & (STATE_TAPPED | STATE_BLOCKING))) continue;
            if (!(global_cards_data[blocker.internal_card_id].type & CARD_TYPE_CREATURE)) continue;
            if (!self->random_.chance(50)) continue;
            std::vector<int> attackers;
            for (int a = 0; a < g_active_cards_count[attacking_player]; ++a)
                if (is_in_play(attacking_player, a) &&
                    (global_card_instances[attacking_player][a].state & STATE_ATTACKING) &&
                    can_block_attacker_with_landwalk_checks(defender, b, attacking_player, a))
                    attackers.push_back(a);
            if (attackers.empty()) continue;
            const int target = attackers[self->random_.below(static_cast<int>(attackers.size()))];
            if (!assign_blocker_to_attacker(defender, b, attacking_player, target)) continue;
            const uint8_t link = global_card_instances[attacking_player][target].combat_link;
            blocker.combat_link = link == 255 ? static_cast<uint8_t>(target) : link;
            blocker.state |= STATE_BLOCKING;
        }
    }
};

// ---- the transcript ---------------------------------------------------------------------------------------------------
// What the transcript remembers of the board between two phase displays.
struct BoardView {
    int life[2] = {0, 0};
    int turn = 0;
    int phase = -1;
    int row[2][DUEL_USABLE_SLOTS];
    uint32_t state[2][DUEL_USABLE_SLOTS];
    int hand[2] = {0, 0};
    int library[2] = {0, 0};
    int graveyard[2] = {0, 0};
};

inline const char* player_name(int player)
{
    return player == 0 ? "Human" : "Computer";
}

inline const char* phase_name(int phase)
{
    switch (phase) {
    case 0: return "start of turn";
    case 1: return "untap";
    case 2: return "upkeep triggers";
    case 4: return "upkeep";
    case 10: return "draw";
    case 20: return "main phase";
    case 21: return "declare attackers";
    case 22: return "after the attack";
    case 23: return "declare blockers";
    case 24: return "after the blocks";
    case 25: return "first-strike damage";
    case 26: return "combat damage";
    case 27: return "combat resolved";
    case 30: return "main phase after combat";
    case 31: return "discard";
    case 32: return "end of turn";
    case 34: return "cleanup";
    default: return "phase";
    }
}

// The transcript: a line for each card played, cast, activated, coming into play, leaving play, changing control
// or changing what it is, each attack (and each called off), block, draw, card milled and change of life, at the
// moment the engine does it (the engine tells what is cast, used, drawn, called off and leaves play; what the
// board shows between two such moments is compared with the board remembered), so that a rules checker can
// follow the game; and at the end every card still in play. It also keeps, even when no text is wanted, which
// rows were cast or played and whether the duel stalled.
class Transcript {
public:
    bool enabled = true;
    std::string text;
    std::vector<int> phases;   // every phase display, in order (for tests)
    int turn_limit = 0;        // 0: none; past it the duel is left without a winner
    bool turn_limit_reached = false;
    // A duel in which neither life changes for this many turns has stalled (0: never): it is stopped without a
    // winner, with the cards each side cast in those turns.
    int stall_turns = 0;
    bool stalled = false;
    int stall_casts[2] = {0, 0};
    std::vector<int> rows_cast;  // the rows cast or played, each once, in the order first met

    void line(const char* format, ...)
    {
        if (!enabled) return;
        char buffer[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof(buffer), format, args);
        va_end(args);
        text += buffer;
        text += '\n';
    }

    void begin()
    {
        phases.clear();
        rows_cast.clear();
        turn_limit_reached = false;
        stalled = false;
        view_ = BoardView{};
        capture(view_);
        view_.phase = -1;
        view_.turn = 0;
        calm_since_ = 1;
        calm_life_[0] = g_life[0];
        calm_life_[1] = g_life[1];
        casts_[0] = casts_[1] = 0;
        drawn_[0] = drawn_[1] = 0;
        for (auto& side : announced_)
            for (int& row : side) row = -1;
    }

    void phase(int player, int phase)
    {
        phases.push_back(phase);
        // The first display of a duel only takes the board as the set-up left it.
        if (view_.turn == 0) {
            capture(view_);
            drawn_[0] = drawn_[1] = 0;  // the opening hands
        } else {
            report_changes();
        }
        if (g_duel_result != view_.turn) {
            line("Turn %d: %s (life %d / %d)", g_duel_result, player_name(player), g_life[0], g_life[1]);
            if (turn_limit > 0 && g_duel_result > turn_limit) {
                turn_limit_reached = true;
                g_adventure_world_exit_requested = 1;
            }
            watch_for_stall();
        }
        if (phase != view_.phase) line("  %s", phase_name(phase));
        view_.phase = phase;
        view_.turn = g_duel_result;
    }

    void finish()
    {
        report_changes();
        for (int p = 0; p < DUEL_PLAYERS; ++p)
            for (int c = 0; c < DUEL_USABLE_SLOTS; ++c)
                if ((view_.state[p][c] & STATE_IN_PLAY) && real_card(view_.row[p][c]))
                    line("  In play at the end: %s's %s", player_name(p), row_name(view_.row[p][c]));
    }

    // The engine's report of a card cast, an ability used or a card leaving play.
    static void observe(void* context, const DuelPlayEvent& event)
    {
        static_cast<Transcript*>(context)->play(event);
    }

    static const char* row_name(int row)
    {
        return row >= 0 && row < CARD_TABLE_ROWS ? global_cards_data[row].short_name : "?";
    }

private:
    BoardView view_;
    int calm_since_ = 1;      // the turn since which neither life has changed
    int calm_life_[2] = {0, 0};
    int casts_[2] = {0, 0};   // cards each side cast since then
    int drawn_[2] = {0, 0};   // cards each side drew since the board was last compared
    // The row of a spell the transcript has named as cast, until it comes into play or leaves the stack.
    int announced_[2][DUEL_USABLE_SLOTS];

    static bool valid_row(int row)
    {
        return row >= 0 && row < CARD_TABLE_ROWS;
    }
    static bool is_land(int row)
    {
        return valid_row(row) && (global_cards_data[row].type & CARD_TYPE_LAND) != 0;
    }
    // A card a player uses by name: not an effect, damage, data or activation row.
    static bool named_card(int row)
    {
        return valid_row(row) && !(global_cards_data[row].type & CARD_TYPE_EFFECT) &&
               (row < CARD_FIRST_EFFECT_ROW || row >= CARD_FIXED_ROWS);
    }

    void play(const DuelPlayEvent& event)
    {
        const int p = event.player;
        const int c = event.card;
        if (p < 0 || p >= DUEL_PLAYERS || c < 0 || c >= DUEL_USABLE_SLOTS) return;
        if (event.kind == DuelPlay::Cast && valid_row(event.row)) {
            if (std::find(rows_cast.begin(), rows_cast.end(), event.row) == rows_cast.end())
                rows_cast.push_back(event.row);
            if (!is_land(event.row)) ++casts_[p];
        }
        if (!enabled) return;
        // A draw is told once the card is in the hand: the board compared next says what else left the library.
        if (event.kind == DuelPlay::Drew) {
            ++drawn_[p];
            return;
        }
        if (event.kind == DuelPlay::LeftPlay && event.moved && note_control_change(event)) return;
        // What changed on the board before this, in its place.
        report_changes();
        const char* name = row_name(event.row);
        switch (event.kind) {
        case DuelPlay::Cast:
            line("    %s %s %s", player_name(p), is_land(event.row) ? "plays" : "casts", name);
            announced_[p][c] = event.row;
            break;
        case DuelPlay::Activated:
            if (named_card(event.row)) line("    %s activates %s", player_name(p), name);
            break;
        case DuelPlay::ManaPaid:
            if (named_card(event.row)) line("    %s taps %s for mana", player_name(p), name);
            break;
        case DuelPlay::UpkeepPaid:
            if (named_card(event.row)) line("    %s pays the upkeep of %s", player_name(p), name);
            break;
        case DuelPlay::UntapPaid:
            if (named_card(event.row)) line("    %s pays to untap %s", player_name(p), name);
            break;
        case DuelPlay::AttackCalledOff:
            line("    %s's attack with %s is called off", player_name(p), name);
            break;
        case DuelPlay::Drew: break;
        case DuelPlay::LeftPlay:
            if (event.from_stack) {
                if (announced_[p][c] == event.row) line("    %s's %s is countered", player_name(p), name);
                announced_[p][c] = -1;
                break;
            }
            if (!real_card(event.row) || view_.row[p][c] != event.row || !(view_.state[p][c] & STATE_IN_PLAY)) break;
            line("    %s's %s %s", player_name(p), name, leaving_words(event));
            view_.row[p][c] = -1;
            view_.state[p][c] = 0;
            break;
        }
    }

    static const char* leaving_words(const DuelPlayEvent& event)
    {
        if (event.moved) return "leaves play";
        switch (event.kill_mode) {
        case KILL_SACRIFICE: return "is sacrificed";
        case KILL_REMOVE: return "is removed from the game";
        default: return (global_cards_data[event.row].type & CARD_TYPE_CREATURE) ? "dies" : "is destroyed";
        }
    }

    // A card leaving its slot without a trace for a slot of the other player, where it already stands in play:
    // a change of control. Answers whether it was one.
    bool note_control_change(const DuelPlayEvent& event)
    {
        const int to = 1 - event.player;
        for (int c = 0; c < DUEL_USABLE_SLOTS; ++c) {
            const CardInstance& moved = global_card_instances[to][c];
            const bool new_there = view_.row[to][c] != event.row || !(view_.state[to][c] & STATE_IN_PLAY);
            if (moved.internal_card_id != event.row || !(moved.state & STATE_IN_PLAY) || !new_there) continue;
            // The new slot is taken as it stands, so that it is not reported as a card coming into play.
            view_.row[to][c] = moved.internal_card_id;
            view_.state[to][c] = moved.state;
            report_changes();
            if (real_card(event.row)) line("    %s gains control of %s", player_name(to), row_name(event.row));
            view_.row[event.player][event.card] = -1;
            view_.state[event.player][event.card] = 0;
            return true;
        }
        return false;
    }

    void watch_for_stall()
    {
        if (g_life[0] != calm_life_[0] || g_life[1] != calm_life_[1]) {
            calm_since_ = g_duel_result;
            calm_life_[0] = g_life[0];
            calm_life_[1] = g_life[1];
            casts_[0] = casts_[1] = 0;
            return;
        }
        if (stall_turns > 0 && !stalled && g_duel_result - calm_since_ >= stall_turns) {
            stalled = true;
            stall_casts[0] = casts_[0];
            stall_casts[1] = casts_[1];
            g_adventure_world_exit_requested = 1;
        }
    }

    static int zone_count(const ZoneList& list)
    {
        int n = 0;
        while (n < DUEL_ZONE_ENTRIES && list[n] != -1) ++n;
        return n;
    }

    static void capture(BoardView& view)
    {
        for (int p = 0; p < DUEL_PLAYERS; ++p) {
            view.life[p] = g_life[p];
            view.hand[p] = 0;
            for (int c = 0; c < DUEL_USABLE_SLOTS; ++c) {
                const CardInstance& instance = global_card_instances[p][c];
                view.row[p][c] = instance.internal_card_id;
                view.state[p][c] = instance.state;
                if (instance.internal_card_id != -1 && !(instance.state & (STATE_IN_PLAY | STATE_ON_STACK)))
                    ++view.hand[p];
            }
            view.library[p] = zone_count(global_library[p]);
            view.graveyard[p] = zone_count(global_graveyard_slots[p]);
        }
    }

    // A card of the row that was not in a hand before and is now: one that left play went back there.
    bool back_in_a_hand(const BoardView& now, int row) const
    {
        for (int p = 0; p < DUEL_PLAYERS; ++p)
            for (int c = 0; c < DUEL_USABLE_SLOTS; ++c) {
                const bool in_hand_now =
                    now.row[p][c] == row && !(now.state[p][c] & (STATE_IN_PLAY | STATE_ON_STACK));
                const bool in_hand_before =
                    view_.row[p][c] == row && !(view_.state[p][c] & (STATE_IN_PLAY | STATE_ON_STACK));
                if (in_hand_now && !in_hand_before) return true;
            }
        return false;
    }

    // A card the player sees on the board as one of its own, named by its row: a copy creature's row is the
    // copy's; its data card, lasting effects and damage are shown on their host or not at all.
    static bool real_card(int row)
    {
        return is_shown_permanent_row(row) != 0;
    }

    // What left the player's library since the board was last compared: the cards drawn, as the engine told
    // them; of the rest, those the graveyard gained were milled, and any others were taken out some other way.
    void report_library(int p, const BoardView& now)
    {
        const int drawn = drawn_[p];
        drawn_[p] = 0;
        if (drawn > 0) line("    %s draws %d", player_name(p), drawn);
        const int left = view_.library[p] - now.library[p] - drawn;
        if (left <= 0) return;
        const int gained = now.graveyard[p] - view_.graveyard[p];
        const int milled = gained < 0 ? 0 : (gained < left ? gained : left);
        if (milled > 0) line("    %s mills %d", player_name(p), milled);
        if (left > milled) line("    %s takes %d from the library", player_name(p), left - milled);
    }

    void report_changes()
    {
        BoardView now;
        capture(now);
        for (int p = 0; p < DUEL_PLAYERS; ++p) {
            for (int c = 0; c < DUEL_USABLE_SLOTS; ++c) {
                const int row = now.row[p][c];
                const int old_row = view_.row[p][c];
                const bool was_in_play = real_card(old_row) && (view_.state[p][c] & STATE_IN_PLAY);
                const bool in_play = real_card(row) && (now.state[p][c] & STATE_IN_PLAY);
                if (was_in_play && in_play && old_row != row) {
                    // The same card, copied or changed: what it is now.
                    line("    %s's %s becomes %s", player_name(p), row_name(old_row), row_name(row));
                } else {
                    if (was_in_play && !(in_play && old_row == row))
                        line("    %s's %s %s", player_name(p), row_name(old_row),
                             back_in_a_hand(now, old_row) ? "returns to a hand" : "leaves play");
                    if (in_play && !(was_in_play && old_row == row)) {
                        // A land played was named when it was played (and what it became on its way in, if it
                        // changed); every other card says it comes into play.
                        const int played = announced_[p][c];
                        if (is_land(played) && played != row)
                            line("    %s's %s becomes %s", player_name(p), row_name(played), row_name(row));
                        else if (!(played == row && is_land(row)))
                            line("    %s's %s comes into play", player_name(p), row_name(row));
                        announced_[p][c] = -1;
                    }
                }
                if (in_play) {
                    // A card that became another is still the one that attacks or blocks: said once.
                    const uint32_t before = was_in_play ? view_.state[p][c] : 0;
                    if ((now.state[p][c] & STATE_ATTACKING) && !(before & STATE_ATTACKING))
                        line("    %s attacks with %s", player_name(p), row_name(row));
                    if ((now.state[p][c] & STATE_BLOCKING) && !(before & STATE_BLOCKING)) {
                        const int link = global_card_instances[p][c].combat_link;
                        const int blocked = link != 255 ? global_card_instances[1 - p][link].internal_card_id : -1;
                        line("    %s blocks %s with %s", player_name(p), row_name(blocked), row_name(row));
                    }
                }
            }
            if (view_.turn != 0) report_library(p, now);
            if (now.life[p] != view_.life[p])
                line("    %s life %d -> %d (%+d)", player_name(p), view_.life[p], now.life[p],
                     now.life[p] - view_.life[p]);
        }
        now.phase = view_.phase;
        now.turn = view_.turn;
        view_ = now;
    }
};

// Who plays the human's seat: the seeded random chooser or the greedy player.
enum class HumanPlayer { Random, Greedy };

// ---- one duel ----------------------------------------------------------------------------------------------------------
struct DuelSetup {
    uint64_t seed = 1;
    int game = 0;
    int difficulty = 0;
    int turn_limit = 400;
    int stall_turns = 60;                 // turns without a change of life that stop a duel as stalled (0 never)
    bool chooser_plays_computer = false;  // a seeded chooser in place of the computer opponent
    HumanPlayer human_player = HumanPlayer::Random;
    bool real_clock = false;              // the engine's clock runs on real time (searches not reproducible)
    int clock_step_ms = 1;                // virtual milliseconds per clock read
    DecisionTimes* times = nullptr;       // when given, hears the computer's searches and the human's waits
    CombatCheck* combat_check = nullptr;  // when given, judges every combat of the duel
    int engine_error_at_turn = 0;         // a test's engine error reported as this turn starts (0 none)
    DuelPlayObserver play_listener = nullptr;  // when given, hears every play event as the transcript does
    void* play_listener_context = nullptr;
    Deck human;
    Deck computer;
};

struct DuelOutcome {
    int result = DUEL_RESULT_NONE;
    int turns = 0;
    int life[2] = {0, 0};
    bool turn_limit_reached = false;
    bool stalled = false;             // stopped: no life changed for the setup's stall turns
    int stall_casts[2] = {0, 0};      // the cards each side cast in those turns
    std::vector<int> rows_cast;       // the rows either side cast or played, each once
    uint64_t behaviour_calls = 0;
    int chooser_requests = 0;
    int engine_errors = 0;            // error lines the engine reported (each also on standard error)
    int question_loops = 0;           // questions the loop guard found repeated on an unchanged board
    int most_question_repeats = 0;    // the most one question came back on an unchanged board in a step
    // Stopped by a bound of the tool rather than ended by the rules (a drawn duel ended).
    bool stopped() const { return turn_limit_reached || stalled; }
};

// The screen table of a headless duel: the headless one, with the phase display feeding the transcript and
// the dialogs answered by the player in the human's seat.
struct Screen {
    DuelScreenInterface table{};
    Transcript* transcript = nullptr;
    void* player = nullptr;
    int (*dialog_answer)(void* player, int default_option, const char* text) = nullptr;
    DuelChooser answer = nullptr;
    DecisionTimes* times = nullptr;  // when given, hears the waits between two questions to the human's seat
    HumanGapClock gaps;
    int engine_error_at_turn = 0;

    static Screen*& current()
    {
        static Screen* screen = nullptr;
        return screen;
    }
    static void phase_display(int player, int phase)
    {
        update_duel_selection_display(player, phase);
        if (current()->transcript != nullptr) current()->transcript->phase(player, phase);
        // The seam of the tests that a soak fails on an engine error line: one reported as the turn starts.
        if (phase == PHASE_START_OF_TURN && g_duel_result == current()->engine_error_at_turn) {
            current()->engine_error_at_turn = 0;
            duel_report_system_error("Engine error asked for by --engine-error-at-turn");
        }
    }
    static int dialog(int, int, int, int, int, const char* text, int default_option)
    {
        Screen* self = current();
        self->gaps.question_asked(self->times);
        const int option = self->dialog_answer(self->player, default_option, text);
        self->gaps.answered();
        return option;
    }
    static DuelChoiceAnswer timed_answer(void* context, const DuelChoiceRequest* request)
    {
        Screen* self = static_cast<Screen*>(context);
        self->gaps.question_asked(self->times);
        const DuelChoiceAnswer answer = self->answer(self->player, request);
        self->gaps.answered();
        return answer;
    }
    // The headless table answers a colour, a number or a card of a list at once; on the duel screen a person
    // answers them, so each one ends a wait as the dialogs and the picks do.
    template <class Ask>
    static auto timed_question(Ask ask)
    {
        Screen* self = current();
        self->gaps.question_asked(self->times);
        const auto answer = ask(headless_duel_screen());
        self->gaps.answered();
        return answer;
    }
    template <class Player>
    void install(Transcript* t, Player* p)
    {
        transcript = t;
        player = p;
        dialog_answer = [](void* context, int default_option, const char* text) {
            return static_cast<Player*>(context)->dialog_option(default_option, text);
        };
        table = *headless_duel_screen();
        table.update_duel_selection_display_if_human = &Screen::phase_display;
        table.do_dialog = &Screen::dialog;
        using Table = const DuelScreenInterface*;
        table.choose_a_color_dialog = [](int no_dialog, const char* text, int value, int color, int allowed) {
            return timed_question([&](Table t) { return t->choose_a_color_dialog(no_dialog, text, value, color, allowed); });
        };
        table.prompt_for_life_total = [](int no_dialog, const char* text, int value) {
            return timed_question([&](Table t) { return t->prompt_for_life_total(no_dialog, text, value); });
        };
        table.show_selectable_cardlist = [](int p, const int* ids, const int* selectable, int count, const char* title,
                                            const char* cancel) {
            return timed_question(
                [&](Table t) { return t->show_selectable_cardlist(p, ids, selectable, count, title, cancel); });
        };
        table.show_damage_assignment_cardlist = [](int p, const int* ids, const int* amounts, int count,
                                                   const char* title) {
            return timed_question(
                [&](Table t) { return t->show_damage_assignment_cardlist(p, ids, amounts, count, title); });
        };
        table.select_multiple_cards_from_card_list = [](int p, const int* ids, const int* selectable, int count,
                                                        const char* const* prompts, int prompt_count, int* picks,
                                                        int max_picks) {
            return timed_question([&](Table t) {
                return t->select_multiple_cards_from_card_list(p, ids, selectable, count, prompts, prompt_count, picks,
                                                               max_picks);
            });
        };
        current() = this;
        duel_screen_install(&table);
        answer = &Player::answer;
        headless_duel_screen_set_chooser(&Screen::timed_answer, this);
    }
    ~Screen()
    {
        if (current() == this) {
            headless_duel_screen_set_chooser(nullptr, nullptr);
            duel_screen_install(nullptr);
            current() = nullptr;
        }
    }
};

// What the adventure's launch puts back after every duel, also after a duel that ended through the exit.
inline void clean_up_after_duel()
{
    for (int i = 0; i < CARD_POOL_ENTRIES; ++i)
        if (deck[i] != -1) deck[i] &= ~CARD_POOL_KEPT_OUT;
    g_next_duel_card_id = -1;
    g_opponent_starting_card_id_1 = -1;
    g_opponent_starting_card_id_2 = -1;
    g_duel_ai_mode_state = 0;
    for (int& weight : g_ai_combat_value_weights) weight = 8;
    duel_pool_account_close(nullptr, 0);
    g_duel_active = 0;
    g_attacking_creature_count = 0;
    g_duel_extra_turn_player = -1;
    g_current_phase = 0;
    g_adventure_world_exit_requested = 0;
}

inline DuelOutcome play_one_duel(const DuelSetup& setup, Transcript* transcript)
{
    use_catalogue_table();
    Chooser chooser(mix_seed(setup.seed, static_cast<uint64_t>(setup.game), 2));
    GreedyChooser greedy;
    Transcript quiet;
    quiet.enabled = false;
    Transcript* sink = transcript != nullptr ? transcript : &quiet;
    sink->turn_limit = setup.turn_limit;
    sink->stall_turns = setup.stall_turns;
    Screen screen;
    screen.times = setup.times;
    screen.engine_error_at_turn = setup.engine_error_at_turn;
    if (setup.times != nullptr) ai_set_search_observer(&DecisionTimes::observe, setup.times);
    if (setup.human_player == HumanPlayer::Greedy)
        screen.install(sink, &greedy);
    else
        screen.install(sink, &chooser);
    ComputerChooser computer(mix_seed(setup.seed, static_cast<uint64_t>(setup.game), 5));
    const ComputerSideChooser seam = computer.seam();
    duel_set_computer_side_chooser(setup.chooser_plays_computer ? &seam : nullptr);

    const bool was_virtual = valdrenne_clock_is_virtual();
    if (!was_virtual && !setup.real_clock)
        valdrenne_clock_set_virtual(0, static_cast<uint32_t>(setup.clock_step_ms > 0 ? setup.clock_step_ms : 1));
    char seed_text[32];
    std::snprintf(seed_text, sizeof(seed_text), "%u",
                  static_cast<unsigned>(mix_seed(setup.seed, static_cast<uint64_t>(setup.game), 1) & 0xffffffffu));
    setenv("VALDRENNE_SEED", seed_text, 1);

    // As the duel launch sets them: an adventure duel without a creature, both sides from deck lists.
    g_duel_mode_flags = 1;
    g_duel_network_state = 0;
    g_duel_extra_turn_player = -1;
    g_duel_ai_mode_state = 0;
    g_duel_use_previous_backdrop_colors = 0;
    InitializeDuelUiGlobalIds();
    g_duel_run_mode = 4;
    g_duel_creature_type = -1;
    g_adventure_world_exit_requested = 0;
    g_valdrenne_difficulty = setup.difficulty;
    g_selected_wizard_color = 0;
    g_opponent_initial_library_index = 1;
    g_preset_starting_player = -1;
    g_ante_from_deck_lists = 0;
    std::memset(&g_duel_phase_stop_settings, 0, sizeof(g_duel_phase_stop_settings));
    set_default_phase_stops(&g_duel_phase_stop_settings);
    load_deck_list(0, setup.human);
    load_deck_list(1, setup.computer);

    sink->begin();
    // The play events go to the transcript and, when they watch, to the combat check and the setup's listener.
    struct PlayListeners {
        Transcript* transcript;
        CombatCheck* check;
        DuelPlayObserver other;
        void* other_context;
        static void observe(void* context, const DuelPlayEvent& event)
        {
            const PlayListeners* self = static_cast<const PlayListeners*>(context);
            Transcript::observe(self->transcript, event);
            if (self->check != nullptr) CombatCheck::observe(self->check, event);
            if (self->other != nullptr) self->other(self->other_context, event);
        }
    } listeners{sink, setup.combat_check, setup.play_listener, setup.play_listener_context};
    if (setup.combat_check != nullptr) setup.combat_check->install();
    duel_set_play_observer(&PlayListeners::observe, &listeners);
    const uint64_t calls_before = g_duel_behaviour_calls;
    const int errors_before = duel_system_error_count();
    DuelOutcome outcome;
    outcome.result = start_duel_thread(nullptr);
    outcome.engine_errors = duel_system_error_count() - errors_before;
    outcome.question_loops = duel_question_loops_caught();
    outcome.most_question_repeats = duel_question_most_repeats();
    duel_set_play_observer(nullptr, nullptr);
    if (setup.combat_check != nullptr) setup.combat_check->remove();
    sink->finish();
    outcome.turns = g_duel_result;
    outcome.life[0] = g_life[0];
    outcome.life[1] = g_life[1];
    outcome.turn_limit_reached = sink->turn_limit_reached;
    outcome.stalled = sink->stalled;
    outcome.stall_casts[0] = sink->stall_casts[0];
    outcome.stall_casts[1] = sink->stall_casts[1];
    outcome.rows_cast = sink->rows_cast;
    outcome.behaviour_calls = g_duel_behaviour_calls - calls_before;
    outcome.chooser_requests = chooser.requests() + greedy.requests() + computer.decisions();
    duel_set_computer_side_chooser(nullptr);
    if (setup.times != nullptr) ai_set_search_observer(nullptr, nullptr);
    clean_up_after_duel();
    if (!was_virtual && !setup.real_clock) valdrenne_clock_set_real();
    return outcome;
}

// Why a duel was stopped by the tool (", stopped at the turn limit", ...), "" when it ended by the rules.
inline std::string stop_text(const DuelOutcome& outcome, int stall_turns)
{
    if (outcome.turn_limit_reached) return ", stopped at the turn limit";
    if (!outcome.stalled) return "";
    return ", stalled: no life changed in " + std::to_string(stall_turns) + " turns, in which the human cast " +
           std::to_string(outcome.stall_casts[0]) + " cards and the computer " + std::to_string(outcome.stall_casts[1]);
}

inline const char* result_text(int result)
{
    switch (result) {
    case DUEL_RESULT_WON: return "the human won";
    case DUEL_RESULT_LOST: return "the computer won";
    default: return "nobody won";
    }
}

}  // namespace headless
