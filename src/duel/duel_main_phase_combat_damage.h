// Combat between the declarations and the damage: the rules of blocking and banding, the human's block
// declaration, the marking of blocked attackers, and the entry of combat damage.
#pragma once

// 1 when a card of the defender in play, untapped and not blocking yet can block an attacker of the other
// player.
int player_has_available_blocker(int defender);
// The human's blocks against the attacking player's attackers (nothing in the simulation).
void choose_blockers_human(int attacking_player);
// Every attacker that a card of the other player blocks gets state 0x200, and so does every member of its band.
void mark_blocked_attackers(int attacking_player);
// 1 when the card can attack and has banding (0x40), or 0x200000 while attacking.
int can_card_join_banding_group(int player, int card);
// can_block_attacker_with_abilities with the attacker's abilities and the blocker controller's landwalk mask.
int can_block_attacker_with_landwalk_checks(int blocker_player, int blocker_card, int attacker_player,
                                            int attacker_card);
// 1 when the block is legal; it is tested with the blocker's blocking bit and combat link cleared, which are
// put back when the block is refused.
int assign_blocker_to_attacker(int blocker_player, int blocker_card, int attacker_player, int attacker_card);

// Combat damage of one combat: the first-strike pass and the regular pass, damage cards for every point,
// damage prevention; g_current_phase is left at 26.
void resolve_combat_damage(int attacking_player);
