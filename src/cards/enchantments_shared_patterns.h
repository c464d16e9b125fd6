// The shapes the enchantments of the first batch share: choosing, checking and attaching to a permanent of one
// type (the aura's life from 116 to 113), the forced upkeep form of the cards that act in an upkeep without a
// real cost, and the computer's sense of how a player's life total presses it.
#pragma once

#include "duel/duel_types.h"

// ---- auras on a permanent of one type -----------------------------------------------------------------------------
// The description every such aura checks at resolution and answers 116 with: a card in play of either player of
// one of the types in type_mask, without the protections (player, card) as a source meets.
int enchantment_target_available(int player, int card, int type_mask);
int enchantment_target_valid(int player, int card, int type_mask, int target_player, int target_card);

// The aura's choice on its own 108: whose_computer is the side the computer picks from (2 either, or a player);
// the human picks any. The prompt is the first line of g_text_lines. A pick becomes the aura's first stored
// target (count 1): 1; nothing picked: 0 and the count 0.
int enchantment_choose_target(int player, int card, int whose_computer, int type_mask);

// The aura's resolution: its first stored target checked again; legal: the aura is attached to it (1); not
// legal: the aura is destroyed and the spell fizzles (0). The target count is 0 afterwards either way.
int enchantment_attach_or_fizzle(int player, int card, int type_mask);

// The whole frame of a creature aura: 116, the choice on 108 (the prompt section of "prompts.txt" loaded first,
// the creature picked with select_target_creature_and_store on side: a player, or 2 either), the attachment on
// 113. Answers true when the event was one of the three; *answer is 116's answer, *chosen tells whether 108
// chose a creature (a cast that chose none fizzles).
bool creature_aura_frame(int player, int card, int event, const char* prompt, int side, int* answer, bool* chosen);

// A pick of C_real_select_target (its answer, and the pair it wrote to out) kept as the card's one stored
// target; nothing picked, or a pair that names no card, cancels the cast or ability (g_spell_fizzled 1).
void keep_picked_target(CardInstance& self, int picked, const int out[2]);

// ---- the forced upkeep form --------------------------------------------------------------------------------------
// A card acting in an upkeep without a real cost declares a cost that is paid without asking, answers its
// payment as not made and acts when the engine sends 134 to its proxy. Bit 0x1 of its amount marks the upkeep
// as handled until the end of the turn. A payment answered as not made costs nothing, the mark set as it is
// answered included: the engine's cost flags, set once the payment is over, say that the upkeep is under way or
// handled.
constexpr int UPKEEP_HANDLED_MARK = 0x1;

// 115: in the upkeep, for the player whose turn it is and whose response window it is, when victim_ok and the
// upkeep is neither handled nor under way: the cost is declared due and forced (1); else 0.
int forced_upkeep_offer(int player, int card, bool victim_ok);
// 4 about itself: handled for this turn, resolved without a window, counted as not paid.
void forced_upkeep_payment(int player, int card);
// The forced-upkeep events such a card answers alike (the offer when victim_ok, the payment, the mark cleared at
// the turn's end): true with *answer set when the event was one of them.
bool forced_upkeep_frame(int player, int card, int event, bool victim_ok, int* answer);
// The aura is on a permanent of the player the event is about.
bool attached_is_event_player(const CardInstance& self);

// ---- the computer's hints ----------------------------------------------------------------------------------------
// How much a loss of life presses a player at life L: 24 x (24 - L) below 23, else 24.
int life_pressure(int life);

// At the turn's end of the computer's simulation: the life pressure of the player whose permanent the aura is
// on, counted for the human and against the computer. Nothing when the aura is not in play or on nothing.
void hint_enchanted_players_life(int player, int card);

// The card the event is about is the human's (g_active_player) or the computer's (g_other_player).
bool is_human(int player);

// ---- activated abilities ------------------------------------------------------------------------------------------
// The card whose ability is resolving: on the events the Activation proxy forwards (114, 126, 134) the card
// the proxy stands for, otherwise (player, card) itself.
CardTargetPair ability_source_of(int player, int card);

// The aura (source) deals 1 damage to the player whose permanent it is on (its upkeep left unpaid).
void aura_damages_enchanted_player(CardTargetPair source);

// The extra generic mana a card's abilities cost by the colour of its colour byte (0 none).
int colour_cost_modifier(int player, int card);

// Whether the colour's cost modifier, if any, can be paid for the card's ability (always when there is none).
bool colour_cost_modifier_payable(int player, int card);
// Pays the colour's cost modifier when there is one; false when the payment was refused.
bool pay_colour_cost_modifier(int player, int card);

// The end of a turn as a card hears it: 34 sent to the card alone, or the simulation's 199 to everyone.
bool turn_ends_for(int player, int card, int event);

// A random choice of the computer among n (0 to n - 1): drawn and recorded during its simulation, replayed in
// real play from its kept line (a missing or unfitting entry is drawn anew). 0 when n is below 2.
int ai_recorded_random(int n);
