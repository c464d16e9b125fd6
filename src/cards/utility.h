// The engine's own effect rows: pseudo-cards (type 0x80, never in a deck) that the engine and the card
// behaviours create to carry damage, lasting effects and abilities on the stack. Most follow the
// lasting-effect pattern: a card makes an instance with create_legacy_effect(player, source card, row,
// target player, target card), writes its amount or options into it, and the row's function answers the
// events about the attached card and ends itself.
//
// Instance fields the rows read: attached-to player and card (the affected card; card -1 = a player), source
// player and card, the amount (the texts' "scratch amount"), power and toughness bonus, flags word, kill mode
// byte, base internal card id (the creator's row, for rows that act by their creator).
#pragma once

#include <cstdint>

// Flags-word options of the effect rows.
constexpr uint32_t EFFECT_LASTING = 0x20;               // 34 and 199 do not end it
constexpr uint32_t GENERIC_EXTRA_TURN = 0x100;
constexpr uint32_t GENERIC_BASIC_LAND_TYPE = 0x1000;    // the attached land is a basic land of a chosen type
constexpr uint32_t GENERIC_POWER_AND_ABILITIES = 0x4000;
constexpr uint32_t GENERIC_ENDS_WITH_SOURCE = 0x10000;  // with GENERIC_BASIC_LAND_TYPE
constexpr uint32_t GENERIC_ATTACK_RESTRICTION = 0x400000;
constexpr uint32_t GENERIC_NO_REGENERATION = 0x800000;
// A kill mode byte of 5 on a Generic or AddAbility instance: destroy the attached creature at the end of the
// turn of its controller.
constexpr int EFFECT_KILL_AT_END_OF_TURN = 5;
// Bit of a PowerUp's amount: the effect follows its source's running boost (low byte power, next toughness).
constexpr int POWER_UP_FOLLOWS_SOURCE = 0x80000;

int card_damage(int player, int card, int event);         // 661 Damage
int card_power_up(int player, int card, int event);       // 662 PowerUp
int card_unblockable(int player, int card, int event);    // 663 Unblockable
int card_add_ability(int player, int card, int event);    // 664 AddAbility
int card_stoning(int player, int card, int event);        // 667 Stoning
int card_take_ability(int player, int card, int event);   // 668 TakeAbility
int card_no_attack(int player, int card, int event);      // 669 NoAttack
int card_draw_card(int player, int card, int event);      // 670 DrawCard
int card_generic(int player, int card, int event);        // 676 Generic
int card_graveyard(int player, int card, int event);      // 679 Graveyard
int card_activation(int player, int card, int event);     // 680 Activation
int card_damage_legacy(int player, int card, int event);  // 686 Damage Legacy
