// Expansion creatures that stand between damage and its target, or between destruction and an artifact.
//
// All of them work on pending damage: Damage instances that hold their amount, their target (attached-to;
// card -1 a player) and their source, and that the engine deals after its prevention step. A behaviour
// prevents by lowering the amount and redirects by rewriting the target.
//
// The two protectors take on themselves the damage about to be dealt to their controller: one the combat
// damage of attackers in the opponent's turn, the other damage from artifacts at any time. They act when the
// engine closes its prevention step (trigger 225, raised while a card of a row with flag 0x40000 is in play);
// the first to act puts its controller's other protectors to rest (their scratch2) until the end of the turn.
#pragma once

int card_020(int player, int card, int event);  // takes its controller's combat damage from attackers
int card_356(int player, int card, int event);  // takes its controller's damage from artifacts
int card_066(int player, int card, int event);  // its controller's artifacts that are no creatures endure
int card_289(int player, int card, int event);  // no damage from the ramparts land to itself or its band
int card_435(int player, int card, int event);  // no damage from the ramparts land; unblockable while they stand
int card_372(int player, int card, int event);  // no damage from artifacts; artifacts may not block it
int card_373(int player, int card, int event);  // no damage from artifacts
int card_353(int player, int card, int event);  // prevents up to 2 damage to artifact creatures
int card_041(int player, int card, int event);  // its heads (counters) take damage in place of its body

// CardVisitorFunctions of the protectors: another protector in play (g_event_result 1, the walk stops); a
// damage the protector (player, card) takes (scratch amount 126: redirected to it; 125: g_event_result 2 and
// the walk stops); the other protectors of the caller's player put to rest (always 0).
int card_020_or_card_356_present(int player, int card, int visited_player, int visited_card,
                                 int visited_internal_card_id);
int card_020_prevent_damage_callback(int player, int card, int visited_player, int visited_card,
                                     int visited_internal_card_id);
int card_020_mark_other_protectors(int player, int card, int visited_player, int visited_card,
                                   int visited_internal_card_id);
// A CardVisitorFunction: an aura on one of the caller's player's artifacts that are no creatures is destroyed.
// Always 0.
int card_066_destroy_attached_aura(int player, int card, int visited_player, int visited_card,
                                   int visited_internal_card_id);
