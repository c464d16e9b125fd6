// The effect rows that carry the lasting effect of one card or of a small group of cards. A creator makes the
// instance with create_legacy_effect and then fills the fields the row reads:
//
//   amount    the "scratch amount": a delta, a count option's land type or row, a pending-damage mark
//   scratch2  the "stored-player field": a second delta, or the options of the counting row 687
//   scratch   the animation row field of rows 681 and 683: the dynamic card-table row the effect made (-1 none);
//             the engine's end-of-turn clean-up keeps a dynamic row named there alive
//   power_bonus / toughness_bonus, flags (EFFECT_LASTING and the bits named below)
//
// Each row's function answers 0; the static queries are answered through g_event_result.
#pragma once

#include <cstdint>

// Options of the counting row 687 (its scratch2).
constexpr int COUNT_CONTROLLER = 0x1;       // count the attached card's controller's cards
constexpr int COUNT_OPPONENT = 0x2;         // count the opponent's
constexpr int COUNT_ANSWERS_POWER = 0x4;
constexpr int COUNT_ANSWERS_TOUGHNESS = 0x8;
constexpr int COUNT_KIND_SHIFT = 8;          // the kind digit, bits 8-11:
constexpr int COUNT_KIND_LANDS = 1;          //   lands of the basic land type in amount (after land-word changes)
constexpr int COUNT_KIND_CARDS = 2;          //   cards in play of the row in amount (or of the types in amount)
constexpr int COUNT_KIND_FIXED = 4;          //   fixed: power the low byte of amount, toughness the next
constexpr int COUNT_KIND_CREATURES = 8;      //   creatures in play that are not walls
constexpr int COUNT_CARDS_BY_TYPE = 0x100000;  // with COUNT_KIND_CARDS: amount holds type bits, not a row
// Flags-word bit of row 688: its fixed values override the count of a row 687 on the same card.
constexpr uint32_t OVERRIDE_ACTIVE = 0x1000000;

int card_673(int player, int card, int event);  // power (amount) and toughness (scratch2) change for the turn
int card_674(int player, int card, int event);  // creatures deal no combat damage this turn
int card_675(int player, int card, int event);  // life paid for colourless mana this turn
int card_677(int player, int card, int event);  // 1 damage at its player's draw unless 1 is paid
int card_681(int player, int card, int event);  // an artifact is a creature until the next upkeep
int card_682(int player, int card, int event);  // the creature deals and takes no combat damage this combat
int card_683(int player, int card, int event);  // an artifact is a creature of a dynamic row
int card_684(int player, int card, int event);  // no regeneration; removed from the game if it dies
int card_685(int player, int card, int event);  // the opponent's creatures must attack or die
int card_687(int player, int card, int event);  // power and toughness from a count
int card_688(int player, int card, int event);  // fixed power and toughness over the count of 687
int card_689(int player, int card, int event);  // at end of combat: 5 damage to its player, its source dies

// Visitor of card_683's end: an aura that can enchant only creatures falls off the card the effect animated
// once that card is no creature any more. Always 0.
int card_683_kill_invalid_animation(int player, int card, int visited_player, int visited_card,
                                    int visited_internal_card_id);
// Callback of card_685: a creature of the player whose turn it is must attack; the attack step is not skipped
// when it can. Always 0.
int card_417_attack_rating_callback(int player, int card, int internal_card_id);
