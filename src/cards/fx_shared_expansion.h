// Small routines the lands, the promotional cards and the expansion's effect rows and enchantments share: a
// target pick that the card's own rule may still refuse (asked again, bounded), a refusal shown for a while,
// and the PowerUp of a turn.
#pragma once

#include "data/card_db.h"
#include "duel/duel_targeting.h"
#include "duel/duel_types.h"

// What the card's own rule says of a pick the target description accepted: null when it fits, else the text
// that tells a person why it was refused ("" for none).
using PickRefusal = const char* (*)(int target_player, int target_card, const void* context);

// The chooser of d picks a target that the card's rule accepts. A refused pick is drawn again in the computer's
// simulation (the refused draw leaves the trial's line); outside it the refusal text is shown for refusal_ms
// and the chooser is asked again. A chooser that answers at once is given the first fitting candidate once the
// bound is reached; a person is asked for as long as it picks. 1 and out = {player, card} when a fitting target
// was picked; 0 and g_spell_fizzled 1 when the pick was ended or nothing fits.
int pick_fitting_target(const TargetDescription& d, const char* prompt, PickRefusal refusal, const void* context,
                        int refusal_ms, int* out);

// Outside the computer's simulation the text stands in the prompt window for a while and is cleared again.
void show_refusal(const char* text, int milliseconds);

// A PowerUp (row 662) on (target player, target card) from (source player, source card) for the turn: answers its
// slot, -1 when none was made.
int make_power_up(int source_player, int source_card, int target_player, int target_card, int power, int toughness);


// The card database record of a card-table row (null for a row without one): its kind and creature type codes.
const RawCardRecord* card_record_of(int internal_card_id);
// The record's subtype code of the row, -1 without a record.
int card_subtype_code_of(int internal_card_id);
