// The pieces the instants and sorceries are built from: aiming at the spell being cast, storing and checking
// a single target, the choice marks of spells that aim at several cards one after another, player targets,
// the computer's recorded choices, the copies count of X spells, and the duel-screen questions these spells
// ask (a card list, the damage split of the X spell, the word-change dialog) built on the screen's services.
#pragma once

#include "duel/duel_targeting.h"
#include "duel/duel_types.h"

// State bits a card carries while a spell that aims at several cards is choosing them: picked, and not to be
// picked again until the choosing ends.
constexpr uint32_t STATE_CHOICE_MARKS = 0x300000;

// The most targets a spell stores: the last pair of the 20 is kept for the source pair of proxies.
constexpr int SPELL_TARGETS_MAX = DUEL_TARGET_PAIRS - 1;

// How long a refusal stays in the prompt window.
constexpr int SPELL_REFUSAL_SHOWN_MS = 2500;

// ---- the spell being cast ---------------------------------------------------------------------------------------
// 1 while a spell is being cast (the engine names it in g_current_spell_player / g_current_spell_card).
bool spell_being_cast();
// The spell being cast as a target: either player's, no zone test, with one of the types (0 any) and one of
// the colours (0 any).
TargetDescription spell_being_cast_description(int chooser, int type_mask, int required_colors);
// 1 when a spell is being cast and it fits the description.
bool spell_being_cast_fits(const TargetDescription& description);

// ---- single targets ---------------------------------------------------------------------------------------------
// A description of cards in play: chooser, the human's side "either", the computer's side, the types, and the
// protections of (player, card) forbidden.
TargetDescription card_target_description(int player, int card, int whose_computer, int type_mask);
// The first stored target becomes (target player, target card) and the target count 1.
void store_first_target(int player, int card, int target_player, int target_card);
// 1 when the spell holds a first target and it still fits the description.
bool first_target_fits(int player, int card, const TargetDescription& description);
// The player picks a target by the description with the text as prompt and keeps it as the first target.
// 1 when picked; 0 when not (g_spell_fizzled 1).
int pick_first_target(int player, int card, const TargetDescription& description, const char* prompt);
// The player picks a player as the first target: the human either, the computer whose_computer (0 or 1).
int pick_player_target(int player, int card, int whose_computer, const char* prompt);
// The spell's end: no targets kept, then kill_card in the mode.
void end_spell(int player, int card, int mode);

// ---- several targets --------------------------------------------------------------------------------------------
// The outcome of one pick of a spell that aims at several cards.
enum class SpellPick { Picked, Ended, Cancelled };
// One more target by the description, appended to the spell's stored targets: a picked card carries the
// choice marks and the battlefield is reassessed so that it cannot be picked again. Cancelled (the human
// named nothing, or the computer found nothing) sets g_spell_fizzled; Ended is any other refusal and a full
// list.
SpellPick pick_marked_target(int player, int card, const TargetDescription& description, const char* prompt);
// Takes the choice marks off every card the spell has stored.
void clear_choice_marks(int player, int card);

// ---- the computer's choices -------------------------------------------------------------------------------------
// A choice among n (0 to n - 1) that the computer makes: drawn and recorded in its simulation, replayed in
// real play (drawn when nothing fitting was recorded). The human's choices never come here.
int ai_recorded_choice(int n);
// The same for a number the simulation has already worked out: recorded there, and the recorded value
// replayed in real play (the fallback when nothing was recorded).
int ai_record_value(int value, int fallback);

// ---- this turn's damage to a player --------------------------------------------------------------------------
// The sources that damaged the player this turn by the damage record, player 0's slots first: their rows (the
// row the source was created as when its slot is empty now), amounts and slots. only_artifacts: the sources
// the record marks as artifacts.
struct DamageSources {
    int count = 0;
    int rows[2 * DUEL_USABLE_SLOTS];
    int amounts[2 * DUEL_USABLE_SLOTS];
    CardTargetPair slots[2 * DUEL_USABLE_SLOTS];
};
void list_damage_sources(int damaged_player, bool only_artifacts, DamageSources& out);
// At resolution in the prevention window, a spell that turns damage aimed at its caster into life: the Damage
// card of its first target, while that still fits `aimed`, gives the caster its amount plus twice what its
// source has dealt the caster this turn, and then deals nothing; a target gone or no longer fitting fizzles the
// spell.
void prevent_aimed_damage_as_life(int player, int card, const TargetDescription& aimed);
// The entry the caster takes: the human picks in the damage list (title), the computer and the simulation take
// the largest amount, the first of equals. -1 when the list is empty or the human picked nothing.
int choose_damage_source(int caster, const DamageSources& sources, const char* title);
// The computer's score of life gained from damage: 1000 when the opponent is out of life, else the amount as a
// share of the opponent's life in hundredths, plus the offset.
int opponent_life_hint(int opponent, int amount, int offset);

// ---- counts -----------------------------------------------------------------------------------------------------
// 1 + the caster's slots holding the spell's row and not in play: an X spell divides its computer penalty by
// it, so that a hand of several copies is not scored as one.
int count_active_card_instances_plus_one(int player, int card);
// The cards in the player's hand: instances neither in play nor on the stack.
int cards_in_hand(int player);
// The cards of a library or graveyard list before its end.
int zone_list_length(const int32_t* list);
// The converted cost the sorceries count: coloured + generic, an X generic counting 0.
int row_mana_value(int internal_card_id);

// ---- questions --------------------------------------------------------------------------------------------------
// A card list of at most 500 entries (-1 empty) shown, or one entry picked: the index of the entry, -1 none.
// The computer picks a random entry that is not -1 (recorded in its search, replayed in real play); the human
// during the computer's search picks at random too, unrecorded; the human in a duel gets the screen's card list
// (read up to the first -1; every entry pickable; -1 when cancelled); the human outside a duel gets the picker
// the adventure installed (mode 0 looks only, any other picks), -1 when none is installed.
int show_deck(int player, const int* list, int count, const char* title, int mode, const char* button_text);
// The full-screen picker outside a duel: (entries, count, title, mode) -> the entry's index or -1.
using AdventureCardPicker = int (*)(const int* entries, int count, const char* title, int mode);
void set_adventure_card_picker(AdventureCardPicker picker);

// The human's damage split of the X spell: X from 1 to largest_x and the number of targets from 1 to
// possible_targets, each target taking (X - targets + 1) / targets, at least 1. 0 when cancelled (and always
// for the computer or in the simulation); 1 with the three outputs written. With the duel screen the human
// answers in its damage-split dialog instead, whose split may leave a target nothing.
int choose_card_159_options(int player, int internal_card_id, int largest_x, int possible_targets, int* x,
                            int* targets, int* damage_per_target);

// The human's word change: which word to replace (initial: 256 << index of the suggested word) and by which.
// kind 1 land words, 0 colour words. -1 when cancelled, else the word bit (1 << index) of the replaced word in
// the low byte and that of the new word in the next. The computer is not asked here (its choice is the
// caller's). With the duel screen the human answers in its word-change dialog, which also packs the word
// kind above the two bytes.
int choose_card_332_colors(int player, const int* target_pair, const char* title, int initial, int kind);

// The player is shown the text in the prompt window for a moment (outside the simulation; never there).
void show_spell_refusal(const char* text);
