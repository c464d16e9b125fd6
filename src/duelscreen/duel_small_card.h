// One card of the displayed duel state painted into a rectangle: the small card of the card drawing
// library from a copy of the card's database record, and what the duel adds on top (mana stripes, power and
// toughness, the summoning-sickness, phased-out, dying and will-untap overlays, ability icons, damage,
// counters, the title bar, the protect frame, target marks, the highlight frame and id tags), and the two
// pseudo-card variants: the special-effect card (Damage, a colour- or land-word change, a lasting effect,
// Hunting, multiblock) and the activation card (an ability on the stack).
//
// Coordinates are device units of the target rectangle: L, T, R, B its edges, W = R - L, H = B - T, and
// "p% of W" is W x p / 100 in integers. The cue-card hit test uses the same rectangle routines, so a cue
// text answers for the mark drawn at that place. A null device context or rectangle draws nothing.
#pragma once

#include <cstdint>

#include "win32/win32_compat.h"

// The 17 ability bits in the order their icons are placed and their cue words are numbered.
constexpr int SMALL_CARD_ABILITY_COUNT = 17;
extern const uint32_t g_small_card_ability_bits[SMALL_CARD_ABILITY_COUNT];

// The whole ordinary card. The title flags put the activation or the upkeep title in place of the name.
// with_power_toughness false leaves out the creature's figures (a card whose corner another card covers).
void draw_cardclass_small_card(HDC dc, const RECT* rect, int player, int card, int activation_title, int upkeep_title,
                               bool with_power_toughness = true);
// The same card with or without its name, and the name alone as the title bar writes it: a tapped card turns its
// body and writes its name level again, where the next card of a stack leaves its top in view.
void draw_cardclass_small_card_titled(HDC dc, const RECT* rect, int player, int card, int activation_title,
                                      int upkeep_title, bool titled, bool with_power_toughness = true);
void draw_cardclass_small_card_name(HDC dc, const RECT* rect, int player, int card);
void draw_special_effect_small_card(HDC dc, const RECT* rect, int card_id, int player, int card);
void draw_activation_small_card(HDC dc, const RECT* rect, int card_id, int player, int card, int source_player,
                                int source_card);
// The title bar of the pseudo-cards, and the text it shows, for the card window's title-only repaint.
void format_special_effect_small_card_title(char* out, int out_size, int card_id, int player, int card);
// The device x where the name the board writes in the card's title band ends, the card drawn over `rect`: what a
// player reads of the band (a card of a stack shows its band alone), which a window may not lie over. The
// rectangle's right edge where there is nothing to measure it by.
int cardclass_small_card_name_right(HDC dc, const RECT* rect, int player, int card);

// The frame colour code a card is drawn with: 4 (gold) for two colours or more, else the code of its one
// colour bit (0x2 black 1, 0x4 blue 2, 0x8 green 5, 0x10 red 7, 0x20 white 8), else the record's own code.
int small_card_frame_color(int colour_byte, int record_frame);
// "power/toughness", each "*" when its variable bit 0x4000 is set (a negative value is written as a number).
void format_small_card_power_toughness(char* out, int out_size, int power, int toughness);

// The card's mana marks at the right of its title band, or just below the band where they would stand over the
// name, whose ink ends at the device x `title_right` (0: no name to keep clear of).
void draw_manastripes(HDC dc, const RECT* rect, int player, int card, int title_right = 0);
// The right end of the card's mana marks: the card's edge, or left of its tag when the tag is shown.
int manastripes_right(const RECT* rect, int player, int card);
void draw_powertoughness_on_smallcard(HDC dc, const RECT* rect, int power, int toughness);
// The plate the figures stand on, in the coordinates of the card rectangle (upright).
void get_small_card_figures_rect(RECT* out, const RECT* rect, int power, int toughness);
int draw_damage(HDC dc, const RECT* rect, int amount);
// 0 when the strip is not one of a card's own counters (above 23, or -1) or the picture is missing.
int draw_special_counter_icons(HDC dc, const RECT* rect, int strip, int count);
// 1 when every count is 0 or after drawing; 0 when the counters picture is missing.
int draw_standard_counters(HDC dc, const RECT* counters_rect, int kind1, int kind2, int kind3, int kind4, int kind5);
void draw_ability_icons_on_smallcard(HDC dc, const RECT* rect, uint32_t ability_word);
void draw_summoning_sickness_overlay(HDC dc, const RECT* rect);
void draw_dying_overlay(HDC dc, const RECT* rect);
void draw_card_ui_flag_20_overlay(HDC dc, const RECT* rect);  // phased out: a grey hatch
void draw_will_untap_overlay(HDC dc, const RECT* rect, uint32_t untap_status);
int draw_target_canttarget(HDC dc, const RECT* rect, int targeted, int may_be_targeted);
void draw_card_highlight_frame(HDC dc, const RECT* rect, int flag);
// Only for a card in play of player 0 or 1, and only with show nonzero.
void draw_id_tag(HDC dc, const RECT* rect, int player, int card, int show);
// 1 when the card shows an id tag: the option is on and the card is in play.
int id_tag_shown(int player, int card);
// The id tag's place on a card rectangle.
void get_id_tag_rect(RECT* out, const RECT* card_rect);
void draw_card_debug_id_tag(HDC dc, const RECT* rect, int player, int card);

// Rectangles of the marks; each writes an empty rectangle for a null card rectangle.
void get_damage_overlay_rect(RECT* out, const RECT* card_rect);
void get_special_counter_icons_rect(RECT* out, const RECT* card_rect, int count);
// The place of the bit's icon among the icons of the word; empty when the word lacks the bit.
void get_ability_icon_rect(RECT* out, uint32_t bit, const RECT* card_rect, uint32_t ability_word);
void get_will_untap_overlay_rect(RECT* out, const RECT* card_rect);

// The CardCounters strip that shows a card's own counters, by card id; -1 for a card without one.
int get_card_special_counter_icon(int card_id);
