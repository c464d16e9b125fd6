// Enchantments that change what a card is or where it is: the aura that brings a creature back from a
// graveyard, the aura that makes an artifact a creature, the song that makes every other artifact a creature
// without abilities, the enchantment that becomes a copy of an artifact, and the aura that lets a wall attack.
// They use the dynamic card-table rows and answer the identity query in its first pass.
#pragma once

// Callbacks for dispatch_three_arg_callback_to_cards_in_play: every song-animation effect in play counts one
// song more (or fewer) in its stored-player field. Always 0.
int card_545_count_animations(int player, int card, int internal_card_id);
int card_545_uncount_animations(int player, int card, int internal_card_id);

int card_306(int player, int card, int event);  // a creature from a graveyard, while the aura stays
int card_110(int player, int card, int event);  // the artifact is an artifact creature
int card_545(int player, int card, int event);  // every non-creature artifact is a creature without abilities
int card_106(int player, int card, int event);  // a copy of an artifact that stays an enchantment
int card_442(int player, int card, int event);  // the wall may attack
