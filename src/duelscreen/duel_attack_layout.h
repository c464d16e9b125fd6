// Where the attack window stands and what surrounds its cards: whether it is shown at all, its groups laid
// out in two rows with the scroll bar between them, its size from its content and its place just above the
// human's territory with the sword-and-shield strip at its left, or where the two cover the least of the board
// (duel_board_cover.h); the frames of both in the colours of the
// side whose turn it is; and minimising it to a bar over the phase display.
#pragma once

#include "win32/win32_compat.h"

// Shows or hides the attack window and places everything.
void layout_attack_phase_window(HWND attack_window);

LRESULT wndproc_AttackSwordShield(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The frame of the attack window, or of the strip (borders on its left, top and bottom, no button).
void draw_attack_window_frame(HWND window, HDC dc, bool strip);
void paint_attack_window_frame(HWND window, bool strip);

HWND attack_sword_shield_strip(HWND attack_window);
HWND attack_minimised_bar(HWND attack_window);
