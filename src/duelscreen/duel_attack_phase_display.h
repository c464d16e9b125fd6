// The attack phase display: while a combat is shown it stands in the phase bar's place and lists only the
// steps of combat for the side whose turn it is, lights the current step, marks the steps the duel stops at
// for the human, and lets the human run on to a step or set and clear stops, by click or popup menu.
#pragma once

#include "win32/win32_compat.h"

int register_TOLVAGAME_AttackPhaseDisplayClass(const char* class_name);
void destroy_TOLVAGAME_AttackPhaseDisplayClass();
LRESULT wndproc_TOLVAGAME_AttackPhaseDisplayClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The row of a combat step in a client area w x h: full width, h / 19 high; steps 26 and 27 share the
// normal-damage row; every other step, 28 and 29 included, has the empty rectangle.
void get_attack_phase_display_phase_rect(RECT* out, int step, int w, int h);
// The step of the row under the point (the normal-damage row answers 27), or -1.
int hit_test_attack_phase_display(POINT point, const RECT* client, int* out_step);
