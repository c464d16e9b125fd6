// The full card view (TOLVAGAME_FullCardClass, title "Full-size card"): one card of the duel at full size,
// the card the human points at, the card of a dialog, or a pseudo-card built from texts for a lasting effect,
// a damage source, a creature-type choice, a multiple block or an activated ability. With the Advanced layout
// (Layout 2) the window tree's view is a popup that a card opens and a short click or twelve idle seconds
// close; with any other layout it is a fixed panel whose content follows the mouse. A long press toggles the
// expanded rules text. The three drawing routines also draw the large card of the duel's card dialogs.
//
// Window extra bytes (five 32-bit values): the card id shown (-1 none), its player and slot (-1 without an
// instance), and the counters value and colour index as last painted.
#pragma once

#include "win32/win32_compat.h"

struct RawCardRecord;

// ---- messages the view takes --------------------------------------------------------------------------------
constexpr UINT FULL_CARD_MSG_SHOW = 1025;      // wParam: a card id or -1; lParam: null or int[2] {player, slot}
constexpr UINT FULL_CARD_MSG_WITHDRAW = 1035;  // wParam: int[2] {player, slot}; 1 when that was the card shown
constexpr UINT FULL_CARD_MSG_REFRESH = 1074;   // the displayed state changed: repaint when what is shown did
constexpr UINT FULL_CARD_MSG_REPAINT = 1075;
constexpr UINT FULL_CARD_MSG_REPAINT_ALL = 1076;
constexpr UINT FULL_CARD_MSG_CUE_TEXT = 1079;  // the view gives no cue text

// Its commands (WM_COMMAND low word) and timers.
constexpr int FULL_CARD_CMD_EXPAND_TEXT = 1;
constexpr int FULL_CARD_CMD_HELP = 100;
constexpr int FULL_CARD_CMD_MORE_HELP = 101;
constexpr UINT_PTR FULL_CARD_TIMER_POPUP = 1;  // the Advanced layout's popup closes when the pointer is elsewhere
constexpr UINT_PTR FULL_CARD_TIMER_PRESS = 2;  // a press held this long is a long press
constexpr UINT FULL_CARD_POPUP_PERIOD_MS = 12000;
constexpr int FULL_CARD_PRESS_SLOP = 8;        // pixels the pointer may wander before a press stops being long

// Extra-byte offsets.
constexpr int FULL_CARD_OFFSET_CARD = 0;
constexpr int FULL_CARD_OFFSET_PLAYER = 4;
constexpr int FULL_CARD_OFFSET_SLOT = 8;
constexpr int FULL_CARD_OFFSET_PAINTED_COUNTERS = 12;
constexpr int FULL_CARD_OFFSET_PAINTED_COLOUR = 16;
constexpr int FULL_CARD_EXTRA_BYTES = 20;

// Help contexts the popup menu asks for beyond the card's own id.
constexpr int FULL_CARD_HELP_CARD_BACK = 3099;
constexpr int FULL_CARD_HELP_MORE = 2023;

// The popup menu of the class (made by the first registration, kept by later ones).
extern HMENU g_tolvagame_full_card_menu;

// Registers the class (black background, arrow cursor, 20 extra bytes), makes the popup menu when there is
// none and loads its three texts ("MENU_FULLCARD" lines 1-3). 1 when the class was registered, else 0.
int register_TOLVAGAME_FullCardClass(const char* class_name);
// Destroys the popup menu.
void destroy_TOLVAGAME_FullCardClass(const char* class_name);
LRESULT wndproc_TOLVAGAME_FullCardClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Draws the card of a displayed instance with its current colour (card background) and its colour-word and
// land-word changes. The record is only checked for null: the instance's current card decides what is drawn.
// DrawFullCard's answer; 0 with nothing drawn for a null DC, rectangle or record, a player other than 0/1, a
// slot above 150, a free slot or a row without a card id.
int draw_displayed_full_card(HDC dc, const RECT* rect, const RawCardRecord* record, int player, int slot,
                             int art_flags, int expand_text);
// Draws the card whose ability a displayed activation proxy stands for (the card without its word changes).
int draw_displayed_card_overlaid_full_card(HDC dc, const RECT* rect, int player, int slot);
// Draws a pseudo-card (display ids 901, 902, 903, 905, 907) of a valid displayed instance, built from texts.
int draw_special_effect_full_card(HDC dc, const RECT* rect, int display_id, int player, int slot);

// The pseudo-card's record as it is drawn: title (at most 51 characters) and rules text, over the
// instance's current state. Its texts point into the given buffers, which must outlive the record.
constexpr int FULL_CARD_TITLE_BYTES = 52;
constexpr int FULL_CARD_RULES_BYTES = 1000;
struct SpecialEffectCard {
    char title[FULL_CARD_TITLE_BYTES];
    char rules[FULL_CARD_RULES_BYTES];
    int art_version;
};
// Fills card and record for the display id and instance; 0 (nothing filled) for a null argument.
int compose_special_effect_card(SpecialEffectCard* card, RawCardRecord* record, int display_id, int player, int slot);

// The card background class (RawCardRecord::frame_color) for colour bits: several colours multicoloured (4),
// else black 1, white 8, green 5, red 7, blue 2 in that order; no colour: the given value.
int full_card_colour_class(int colour_bits, int own_class);
// Brings a size to the card's 2:3 aspect: only when the two corrections sum to 5 or more pixels, the width
// shrinks to match the height, or else the height grows or shrinks to match the width.
void full_card_view_aspect(int* width, int* height);

// The view's counters value and colour index of an instance, as painting records them.
int full_card_view_counters_value(int card_id, int player, int slot);
int full_card_view_colour_index(int player, int slot);

// Sends the card (with its instance when player and slot are both given) to a view; nothing for no view.
void show_card_in_full_card_view(HWND view, int card_id, int player, int slot);
