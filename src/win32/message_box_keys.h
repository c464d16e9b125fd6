// The keyboard of a message box SDL shows on X11. SDL draws the box in a window of its own, from a process of its
// own, and nothing gives that window the keyboard: without a window manager (and under some, for a box that belongs
// to no window) the keys stay with the game's window, which refuses what comes while the box is up, and only a click
// answers the box. While the box is up, a watcher on a connection of its own hands the box the keyboard as soon as it
// shows, turns Space into the box's default (its Return default, the button a Windows box has the focus on), and
// gives the keyboard back to the window that had it as soon as a key answered the box (or once the box is gone). Enter
// and Escape the box answers itself. The box's window stands a while after its answer, and keys given meanwhile come
// to it: the watcher passes them on to the window that had the keyboard, as given. The box's process keeps none of
// the game's connections to the display and ends with the game: a game that dies while its box stands takes its
// windows and the box along, and lets go of the server if the watcher held it at that moment.
#pragma once

#include <SDL3/SDL.h>

// Starts the watcher for a box about to be shown (nothing on another video driver than X11, or when the X server
// cannot be reached): the handle to end it with, or NULL. The box is the first top-level window the X server shows
// that it did not show as this call was made.
void* valdrenne_message_box_keys_begin();
// The box has been answered: the watcher gives the keyboard back and ends. The X server's time of the key that
// answered the box (the release of Enter, Escape or Space given to it), 0 when no key did (a click, or no watcher).
uint32_t valdrenne_message_box_keys_end(void* watcher);
