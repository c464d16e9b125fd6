// The duel screen's small services to the engine and the card behaviours: the player directive (a line of
// guidance shown as a tooltip, fixed near the bottom right or following the mouse), previews of a drawn card
// in the full-card view, refresh and shuffle requests to the board, the report of an internal error, the
// opponent's short name for texts and the art version a card instance shows. Every entry point that would
// show something does nothing while the computer opponent simulates.
#pragma once

#include "win32/win32_compat.h"

// ---- the player directive ------------------------------------------------------------------------------------------
// Shows the text in the player directive window, sized to it and placed by the DirectiveTracksMouse option;
// an empty or null text hides it. Nothing with the Layout option 0.
void set_duel_tooltip_text(const char* text);
// The width the directive needs for the text (the window's own text, at most 199 characters, when null): its
// width with mana symbols plus three times the font's height, measured with the window's font. 0 for no window.
int get_tooltip_text_width(HWND window, const char* text);
// The width of the text on the DC, a mana token counting the font's height.
int get_text_width_with_mana_symbols(HDC dc, const char* text);

// ---- previews and requests to the board ----------------------------------------------------------------------------
// When the full-card view is visible: shows the card (internal card id) there, with the card instance when
// player and slot are both given.
void show_duel_card_preview(int internal_card_id, int player, int card);
// During a duel and outside the simulation: shows the card in the visible full-card view.
void show_card_preview_if_human(int internal_card_id, int title_colour, const char* title);
// The display refresh (WM_DUEL_NOTIFY 255 to the main window); the first form not during the simulation.
void request_duel_display_refresh_if_human();
void request_duel_display_refresh();
// The engine's report of the turn player and phase: stored for the screen, then the phase displays and the
// attack window are brought up to date. Not during the simulation.
void update_duel_selection_display_if_human(int player, int phase);
// The library window of the player plays its shuffle.
void notify_library_shuffled(int player);

// ---- texts, errors, art ----------------------------------------------------------------------------------------------
// The opponent's display name up to its first '-' (the whole name without one); nothing for a null buffer.
// The buffer holds at least 50 bytes.
void duel_screen_opponent_name_prefix(char* buffer);
// Records the text in the assertion log and on standard error, without a message box; the duel goes on.
void show_duel_system_error(const char* text);
// The art version a card instance shows: (player + slot) modulo the card's art-version count when it has
// several and none of the three is -1, else 0.
int get_card_display_pic_num(int card_id, int player, int card);
