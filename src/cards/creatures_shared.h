// Routines of the creature behaviours that cards of every family share, and that the engine itself asks
// (the protections of a source): protection, auras falling off a protected card, the renewal of the delayed
// damage effect, regeneration, and the choose-then-deal pair of every card that damages one target.
#pragma once

// The ability bits that protect a target from (player, card) as a source: 0x800 << (colour index - 1) for its
// first colour in the order black, blue, green, red, white (its colour byte), and 0x10000 artifact, 0x20000
// enchantment, 0x40000 instant, 0x80000 interrupt, 0x100000 sorcery by its row's type. An Activation proxy
// (and an instance without a row) is judged by the row of the card behind it. 0 for no card.
int get_protections_from(int player, int card);

// Destroys every aura of the colour (read through the card's colour-word change) attached to (player, card).
void destroy_attached_auras_of_color(int player, int card, int color_index);

// The delayed damage effect (player, card) has dealt its damage: a fresh copy of it is planted on the player
// its stored-player field names. Always 0; nothing when that player has no free slot.
int create_damage_effect_copy_for_target_player(int player, int card);

// The whole ability "pay amount of colour: regenerate this creature" for events 109, 114, 115 and 144; 0 for
// every other event. Usable only inside the engine's regeneration window, once per destruction.
int generic_regeneration_ability(int player, int card, int event, int color_index, int amount);

// Regenerates (player, card): it stays in play tapped, undamaged and out of combat. Nothing when an effect
// forbidding regeneration is attached to it.
void regenerate_card(int player, int card);

// The card's controller picks what the card's damage goes to (a creature in play without protection from it,
// or a player) and the card keeps it as its only target. The prompt is what the caller left in g_text_lines.
// 1 when a target was stored, 0 when not (g_spell_fizzled 1).
int select_damage_target(int player, int card);

// Deals amount to the card's stored target when it is still legal: 1 when dealt, 0 otherwise (g_spell_fizzled
// 1 for a target that became illegal). On 114 the damage comes from the card behind the Activation proxy.
int deal_damage_to_selected_target(int player, int card, int event, int amount);
