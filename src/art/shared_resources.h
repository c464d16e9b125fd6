// The resources the duel screen and the deck builder share for small cards: the overlay pictures (damage,
// counters, abilities, mana stripes, summoning sickness, dying, target marks, will-untap mark), three small
// fonts, a few palette colours and a pen; the picture release every duel window and deck-builder dialog uses;
// and owner-drawn push buttons with bevels.
//
// Picture layouts (all drawn masked: the mask part with AND, then the image part with OR):
// - "Damage.pic", "Summon.pic", "Dying.pic", "Target.pic", "CantTarget.pic", "WillUntap.pic": image in the left
//   half, mask in the right half;
// - "CardCounters.pic": one column of 25 strips of equal height, 0-23 icons, 24 the mask they share;
// - "Abilities.pic": one column of 18 strips, 0-16 icons, 17 the mask;
// - "ManaStripes.pic": 6 strips, each with its image in the left half and its mask in the right half.
// "ManaSymbols.pic" is loaded and freed here too, as the duel screen's start expects it present.
#pragma once

#include <cstdint>

#include "win32/file_io.h"
#include "win32/win32_compat.h"

constexpr int kDeckDllPathBytes = VALDRENNE_PATH_BUFFER;

// Set by the deck builder's start-up: the base folder + "\CARDART", and the base folder + "\DUELART\Duel.dat".
// The font files are added from the folder above the first.
extern char deckdll_global_cardart_path[kDeckDllPathBytes];
extern char deckdll_global_duel_dat_path[kDeckDllPathBytes];

extern HBITMAP global_damage_pic;
extern HBITMAP global_card_counters_pic;
extern HBITMAP global_mana_symbols_pic;
extern HBITMAP global_abilities_pic;
extern HBITMAP global_mana_stripes_pic;
extern HBITMAP global_summon_pic;
extern HBITMAP global_dying_pic;
extern HBITMAP global_target_pic;
extern HBITMAP global_cant_target_pic;
extern HBITMAP global_will_untap_pic;

extern HFONT global_smallcard_pt_font;  // "SmallCardPT"
extern HFONT global_damage_font;        // "Damage"
extern HFONT global_idtag_font;         // "IDTag"
extern LOGFONTA global_font_from_ini;

// Palette-relative colours of the card-art palette, named by their entry.
extern COLORREF global_palette_col_c9;    // 201
extern COLORREF global_palette_col_9e_a;  // 158
extern COLORREF global_palette_col_9e_b;  // 158
extern COLORREF global_palette_col_7c;    // 124
extern COLORREF global_palette_col_2f;    // 47
extern COLORREF global_palette_col_bf;    // 191
extern COLORREF global_palette_col_1f;    // 31
extern HPEN global_pen_palette_5d;        // inside-frame, width 2, entry 93

// 3 once the font files are added.
extern int global_fonts_init_state;

// 1 when every picture, font and the pen exist; otherwise everything is released and the answer is 0, the first
// file that is missing or damaged kept for deckdll_create_fonts_failure (each one, as opened, a detail of the
// application log). A second call without a release replaces them.
int deckdll_create_fonts();
// The file the last deckdll_create_fonts stopped on, as the data folder holds it and what is wrong with it
// ("CardArt/Damage.pic is missing from the data folder", "TT0298M_.TTF is damaged"); "" when it stopped on no file.
const char* deckdll_create_fonts_failure();
// Removes the font files and frees the pictures, fonts and pen, leaving every global null.
void deckdll_destroy_create_fonts_resources();
// Deletes a picture of load_pic (null allowed).
void delete_and_close_object(HGDIOBJ object);
// The LOGFONT of the "Fonts" entry name of the deck builder's Duel.dat (see LoadFontFromIni of the card drawing
// library; the same rules with this file). Answers global_font_from_ini.
LOGFONTA* deckdll_LoadFontFromIni(const char* name, int italic);

// Paints an owner-drawn push button: background from the brush or else tiled from the picture, a raised or
// (item state bit 0x1) pressed bevel in the two pens, the control's window text in the colour and the
// control's font with the DrawText format (moved 2 down and right when pressed), and with show_focus a focus
// rectangle around the text when the item has the focus (bit 0x10). Answers what its last drawing call did.
int draw_item(const DRAWITEMSTRUCT* item, HBRUSH brush, HBITMAP tile, HPEN highlight, HPEN shadow, COLORREF text_colour,
              int show_focus, UINT format);
