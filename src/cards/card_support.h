// Small services every behaviour file uses: reaching instances and rows safely, the prompt texts, and a card's
// coin flip and sound, which reach the screen only outside the computer's simulation.
#pragma once

#include "data/carddata.h"
#include "duel/duel_card_state.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_types.h"

// The prompt files of the behaviours.
constexpr const char* CARD_PROMPTS_FILE = "prompts.txt";
constexpr const char* CARD_PROMPTS_X1_FILE = "promptsX1.txt";
constexpr const char* CARD_PROMPTS_X2_FILE = "promptsX2.txt";

inline bool card_valid_row(int internal_card_id)
{
    return internal_card_id >= 0 && internal_card_id < CARD_TABLE_ROWS;
}

// The instance a (player, slot) pair names, or null when the pair names no card (free slot included).
inline CardInstance* card_instance_at(int player, int card)
{
    if (!duel_valid_card(player, card)) return nullptr;
    CardInstance& instance = global_card_instances[player][card];
    return instance.internal_card_id == -1 ? nullptr : &instance;
}

// The card an instance is attached to, or null.
inline CardInstance* card_attached_instance(const CardInstance& self)
{
    if (self.attached_to_player == 255) return nullptr;
    return card_instance_at(self.attached_to_player, self.attached_to_card);
}

// The card an instance names as its source, or null.
inline CardInstance* card_source_instance(const CardInstance& self)
{
    if (self.source_player == 255) return nullptr;
    return card_instance_at(self.source_player, self.source_card);
}

// While an ability resolves: the card whose ability it is. A card gone from its slot takes its ability with it:
// the ability is cancelled (g_spell_fizzled 1) and the answer is null, leaving the caller only to return.
inline CardInstance* ability_source_or_cancel()
{
    CardInstance* source = card_instance_at(g_card_on_stack_controller, g_card_on_stack);
    if (source == nullptr) g_spell_fizzled = 1;
    return source;
}

// The row type bits of what the instance is now (0 for a free slot or a bad row).
inline uint8_t card_instance_type(const CardInstance& instance)
{
    return card_valid_row(instance.internal_card_id) ? global_cards_data[instance.internal_card_id].type : 0;
}

inline uint8_t card_type_of(int player, int card)
{
    const CardInstance* instance = card_instance_at(player, card);
    return instance != nullptr ? card_instance_type(*instance) : 0;
}

// The row a card stands for: its current row, or the one it was created as when it has none (a slot freed as
// the card left play still names what it was).
inline int standing_row(const CardInstance& instance)
{
    return instance.internal_card_id != -1 ? instance.internal_card_id : instance.base_internal_card_id;
}

// True when a damage card's source is a card whose row is a creature; a source that left play counts by the
// row it stood for.
inline bool source_is_creature(const CardInstance& damage)
{
    if (damage.source_player == 255 || !duel_valid_card(damage.source_player, damage.source_card)) return false;
    const int row = standing_row(global_card_instances[damage.source_player][damage.source_card]);
    return card_valid_row(row) && (global_cards_data[row].type & CARD_TYPE_CREATURE);
}

// A card that changes slots keeps its ties: an instance attached to, sourced from or aiming at (player, card)
// names (new_player, new_card) instead.
inline void repoint_instance(CardInstance& instance, int player, int card, int new_player, int new_card)
{
    if (instance.attached_to_player == player && instance.attached_to_card == card) {
        instance.attached_to_player = static_cast<uint8_t>(new_player);
        instance.attached_to_card = new_card;
    }
    if (instance.source_player == player && instance.source_card == card) {
        instance.source_player = static_cast<uint8_t>(new_player);
        instance.source_card = new_card;
    }
    const int stored = instance.target_count < DUEL_TARGET_PAIRS ? instance.target_count : DUEL_TARGET_PAIRS;
    for (int t = 0; t < stored; ++t)
        if (instance.targets[t].player == player && instance.targets[t].card == card)
            instance.targets[t] = CardTargetPair{new_player, new_card};
}

// Loads a section of a prompt file into g_text_lines for the behaviour that shows it. Nothing is read while
// the computer simulates (answers 0). A file or section that is missing leaves the first lines empty rather
// than showing a text some earlier load left behind; answers load_text's count (-1 then).
int load_card_prompt(const char* file, const char* section);

// A fair coin for the player: 0 or 1 from the duel's random generator. Outside the simulation, when force is
// nonzero (a card's flip) or the duel options ask for coin flips to be shown, the screen shows the flip with
// the caption (the duel screen's coin-toss dialog, animated only when the option is on).
int coin_flip(int player, const char* caption, int force);

// Plays a duel sound, never during the computer's simulation.
void card_play_sound(int number);

// A card that counts cards gone to a graveyard, to be paid for or acted on when the to-graveyard trigger is offered
// ("whenever ..., you may pay", "whenever ..., deals damage"), or a record of one such trip that acts then, keeps the
// count (the record: what it deals) in its amount and the offer it is for in its scratch2. The count is answered at
// that offer or lapses: once the offer has ended (paid, refused, declined, or not made to the card at all: switched
// off then, or passed over while a triggered action resolved), the count is dropped, and a later offer for other
// cards finds nothing of it. Called before the card counts and before it reads its count.
inline void lapse_ended_graveyard_count(CardInstance& self)
{
    if (self.scratch2 == g_to_graveyard_offers_ended) return;
    self.amount = 0;
    self.scratch2 = g_to_graveyard_offers_ended;
}
