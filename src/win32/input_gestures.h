// Which screen a mouse gesture belongs to, for every pump: a double click is one gesture, so the second press of a
// double click whose first press went to a screen that has since closed (or under a box or dialog that has since
// opened) is not a click of its own for the screen that now shows. The input device counts the presses of a double
// click (SDL's click count), with the double-click time and distance below; the pumps ask here before they hand a
// mouse button event on, and the screens say here when one closes or opens.
#pragma once

#include <SDL3/SDL.h>

#include <cstdint>

// The double click of the whole program: two presses of one button at most this far apart in time (milliseconds,
// also `ValdrenneGetDoubleClickTime`) and in place (pixels on each axis), whatever reads the mouse: SDL's click
// count, the ImGui bridge and the deck builder's overlay.
#define VALDRENNE_DOUBLE_CLICK_MS 500
#define VALDRENNE_DOUBLE_CLICK_DISTANCE 6

// Gives SDL the double click above; called once SDL is up, before the first event.
void valdrenne_input_apply_double_click_settings();

// A screen closed or opened (a mode switch, an adventure screen, a dialog, a box, a popup menu): a press of a double
// click begun before this belongs to the screen before.
void valdrenne_input_screen_changed();
// How many times that has happened; a press keeps the count it was given under.
uint32_t valdrenne_input_screen_count();

// Whether the pump drops the event: 1 for the second press of a double click whose first press was given under an
// earlier screen count, and for that press's release; 0 for every other event, which the call also notes (a press's
// screen count, a release that ends a gesture).
int valdrenne_input_gesture_drops(const SDL_Event* event);
// The same for a button event given as SDL's button number (1 left, 2 middle, 3 right), down or up, and a press's
// click count.
int valdrenne_input_gesture_drops_button(int button, int down, int clicks);

// Forgets every press (tests; a process that starts a new run).
void valdrenne_input_gestures_reset();
