// The last auras and enchantments of the first batch: two regeneration auras (the computer's combat
// simulation recognises them by identity, so each stays a distinct function), attacking without tapping,
// flying, a land that becomes the basic type its caster names, a land that makes an extra grove mana, crags
// that are meadows while an upkeep is paid, and two enchantments that counter spells of one colour.
#pragma once

int card_114(int player, int card, int event);  // one green: regenerate the creature
int card_497(int player, int card, int event);  // +1/+0; three red: regenerate the creature
int card_498(int player, int card, int event);  // the creature attacks without tapping
int card_107(int player, int card, int event);  // flying
int card_105(int player, int card, int event);  // the land is the basic type chosen
int card_113(int player, int card, int event);  // the land tapped for mana makes one more green
int card_146(int player, int card, int event);  // crags are meadows; upkeep two white
int card_118(int player, int card, int event);  // two green: counter a black spell
int card_540(int player, int card, int event);  // two black: counter a green spell
