// The instants that deal damage, answer damage while it is being prevented, or undo this turn's damage: a
// bolt, a blast at everything, a sting for attackers, random toughness counters, the damage sent back, the
// damage turned into life, the damage moved onto one's own creature, the prevention potions and the
// regeneration spell.
#pragma once

int card_221(int player, int card, int event);  // 3 damage to a creature or player
int card_222(int player, int card, int event);  // 6 damage to every player and creature
int card_284(int player, int card, int event);  // 1 damage to each attacking creature
int card_452(int player, int card, int event);  // X toughness counters on random creatures
int card_412(int player, int card, int event);  // damage to the caster dealt to its source's controller too
int card_251(int player, int card, int event);  // damage to the caster turned into life
int card_225(int player, int card, int event);  // damage to the caster moved onto one of its creatures
int card_209(int player, int card, int event);  // gain 3 life or prevent 3 damage
int card_210(int player, int card, int event);  // gain X life or prevent X damage
int card_206(int player, int card, int event);  // regenerate a creature being destroyed

// The shared body of the two potions: outside the damage-prevention window a player gains `amount` life;
// inside it `amount` points of pending damage to one target are prevented, one per chosen Damage card.
int gain_life_or_prevent_damage(int player, int card, int event, int amount);

// The visitor of card_284: 1 damage from the calling card to a visited card that is attacking. Always 0.
int card_284_damage_attacking_creature(int player, int card, int visited_player, int visited_card,
                                       int visited_internal_card_id);
