// The cue texts of a card window: the short text the cue card shows for the mark under the mouse (the
// will-untap mark, an ability icon, the damage, the card's own counters, the standard counters, the band of
// a card held by the other player, the target marks, dying, summoning sickness and phasing). The hit test
// uses the rectangles of the small-card drawing, so each text answers for the mark drawn at that place.
#pragma once

#include "win32/win32_compat.h"

// The caller's buffer of every cue text.
constexpr int CARD_CUE_TEXT_BYTES = 112;
constexpr int CARD_CUE_COUNTER_TEXTS = 24;

// The 24 counter texts: the first line of each "CUECARD_COUNTERS_card_<n>" section, read when the card window
// class is registered; 19 texts of cards with counters of their own, then the five standard kinds.
extern char g_card_cue_counter_texts[CARD_CUE_COUNTER_TEXTS][CARD_CUE_TEXT_BYTES];
void load_card_cue_counter_texts();

// Each writes into a buffer of CARD_CUE_TEXT_BYTES; nothing for a null buffer.
// The card's own-counter text formatted with the count; "" for a card id without one.
void format_special_counter_cuecard_text(char* buffer, int card_id, int count);
// The text of standard kind 1-5 formatted with the count; "" for a count of 0 or another index.
void format_standard_counter_cuecard_text(char* buffer, int index, int count);

// The card window's answer to message 1079: writes the text for the client point (x in the low 16 bits of
// point, y in the high 16 bits, both signed) and answers 1, or answers 0 with "" when there is none. Unless
// the Layout option is 2 the window then sends itself command 110, so that the full-card view follows the
// mouse.
LRESULT answer_card_cue_text_query(HWND card_window, char* buffer, LPARAM point);
