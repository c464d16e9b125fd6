// The small pieces the later batch's cards are written with, beside the creature frame they share with the
// first pool: the land types and sounds they name, the card database record of a row, the computer's recorded
// choice for a question that is no target pick, the walk bit of a land type and the colour bit of a colour as a
// card's text reads them now, two-option dialog texts, a refusal shown for a while, and the single target kept
// by a card.
#pragma once

#include <cstdio>

#include "cards/creatures_ability_frame.h"
#include "data/card_db.h"
#include "data/global_strings.h"
#include "duel/duel_ai_support.h"
#include "duel/duel_computer_choice.h"
#include "duel/duel_lands.h"
#include "duel/duel_queries.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"

namespace quorane {

// Basic land types (the colour index of the mana each makes); 7 counts every land.
constexpr int FEN = 1;
constexpr int ISLE = 2;
constexpr int GROVE = 3;
constexpr int CRAG = 4;
constexpr int MEADOW = 5;
constexpr int ALL_LANDS = 7;

constexpr int SOUND_SACRIFICE = 15;
constexpr int SOUND_COLOUR_SET = 39;

// The colours a colour choice offers: black to white.
constexpr int FIVE_COLOURS_MASK = 0x3e;
// Type mask of "a permanent": land, creature, enchantment, artifact, or a token.
constexpr int PERMANENT_TYPES = CARD_TYPE_LAND | CARD_TYPE_CREATURE | CARD_TYPE_ENCHANTMENT | CARD_TYPE_ARTIFACT |
                                TARGET_TYPE_TOKENS;

// The card database record of a row's card id, or null.
inline const RawCardRecord* card_record(int internal_card_id)
{
    if (!card_valid_row(internal_card_id)) return nullptr;
    const int card_id = global_cards_data[internal_card_id].card_id;
    if (card_id < 0 || card_id >= CARD_DB_MAX_RECORDS) return nullptr;
    return &global_raw_cards_storage[card_id];
}

// The record's subtype code of the card's current row (-1 for no card or no record).
inline int record_subtype_code(int player, int card)
{
    const CardInstance* instance = card_instance_at(player, card);
    const RawCardRecord* record = instance != nullptr ? card_record(instance->internal_card_id) : nullptr;
    return record != nullptr ? record->subtype_code : -1;
}

// A summoning-sick creature: either sickness bit, and the row it uses now is a creature.
inline bool sick_creature(const CardInstance& self)
{
    return (self.state & CREATURE_SICK) && (card_instance_type(self) & CARD_TYPE_CREATURE);
}

// The computer's side, whose questions are answered by its search rather than by a person.
inline bool is_computer(int player)
{
    return player == g_other_player;
}

// A choice among n options that is no target pick, for anyone the program chooses for: during the simulation a
// random option, recorded; in real play the recorded option is replayed (a random one when the search kept
// none, or kept one out of range).
inline int recorded_choice(int n)
{
    if (n <= 1) return 0;
    // The card has no preference among its options, so neither has the evaluator: drawn as the search draws.
    ComputerQuestion q;
    q.options = n;
    q.best = [](void*, int options) { return internal_rand(options); };
    return computer_choice(q);
}

// The landwalk bit of a land type as the card's text names it now (0 for a type out of range).
inline int landwalk_bit(int player, int card, int land_type)
{
    const int land = get_hacked_color(player, card, land_type);
    return land >= 1 && land <= 5 ? 1 << (land - 1) : 0;
}

// The colour bit of a colour index as the card's text names it now.
inline int colour_bit(int player, int card, int color_index)
{
    return 1 << get_sleighted_color(player, card, color_index);
}

// A dialog text of a title-less two-option question (" first\n second").
inline void two_options(char* out, size_t size, const char* first, const char* second)
{
    std::snprintf(out, size, " %.299s\n %.299s", first, second);
}

// The card keeps one target (card -1: a player).
inline void keep_single_target(CardInstance& self, int target_player, int target_card)
{
    self.targets[0].player = target_player;
    self.targets[0].card = target_card;
    self.target_count = 1;
}

// The player picks a player (the description's sides; the human either, the computer its opponent by default)
// into out; false when none was picked.
inline bool pick_player(int player, const char* prompt, int whose_computer, CardTargetPair* out)
{
    TargetDescription d = make_target_description(player, 2, whose_computer, TARGET_KIND_PLAYERS, 0);
    int pair[2] = {-1, -1};
    if (!select_target_by_description(d, duel_in_simulation() ? "" : prompt, 1, pair) || (pair[0] != 0 && pair[0] != 1))
        return false;
    out->player = pair[0];
    out->card = -1;
    return true;
}

// The card's abilities now: the cached word, asked again when it is marked stale.
inline uint32_t current_abilities(int player, int card)
{
    const CardInstance* instance = card_instance_at(player, card);
    if (instance == nullptr) return 0;
    uint32_t abilities = instance->abilities;
    if (abilities & ABILITY_MARK_ABILITIES) abilities = static_cast<uint32_t>(C_get_abilities(player, card, EVENT_ABILITIES, -1));
    return abilities & ~ABILITY_MARKS_ALL;
}

// The first colour index a colour byte holds in the order black, blue, green, red, white; 0 when none.
inline int first_colour(uint8_t colour_bits)
{
    for (int c = COLOR_BLACK; c <= COLOR_WHITE; ++c)
        if (colour_bits & (1 << c)) return c;
    return 0;
}

}  // namespace quorane
