// The ante view (dialog 235): both players' ante cards as full cards, the opponent's row above the human's,
// each under a labelled plate; a row of many cards overlaps them more and more. Any key, left click or command
// closes it.
#pragma once

#include "win32/win32_compat.h"

INT_PTR dlgproc_ViewAntes(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// The rectangle of ante card k of the opponent's row (opponent nonzero) or the human's, in the dialog's
// client coordinates; the empty rectangle for k at or past the row's count.
void get_view_antes_card_rect(RECT* out, HWND dialog, int opponent, int k);
// The card id of the ante card under a client point, the human's row before the opponent's and each row
// from its last card; -1 for none.
int view_antes_card_at(HWND dialog, POINT point);
