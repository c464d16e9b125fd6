// The instants and interrupts of the expansion: an attack pump, a forced block, two spells of the
// damage-prevention window, a library reorder, a blast that burns its caster too, the artifact-damage life
// gain, the unblockable-or-harmless spell, the artifact counter and the sacrifice for black mana.
#pragma once

int card_259(int player, int card, int event);  // the turn player's attackers +2/+0
int card_144(int player, int card, int event);  // a defending creature blocks every attacker it can
int card_205(int player, int card, int event);  // X of one Damage card prevented, then pay 1 to prevent 1
int card_427(int player, int card, int event);  // the top three of a library reordered, or shuffled
int card_211(int player, int card, int event);  // 4 damage to a target, 2 to the caster
int card_357(int player, int card, int event);  // twice an artifact's damage to the caster as life
int card_458(int player, int card, int event);  // an attacker unblockable or a blocker harmless
int card_369(int player, int card, int event);  // counter an artifact spell
int card_232(int player, int card, int event);  // a creature sacrificed for black mana of its cost

// card_259's visitor: an attacking creature gets +2/+0 from the calling card. Always 0.
int card_259_pump_creature(int player, int card, int visited_player, int visited_card, int visited_internal_card_id);
