// The animations that bring an adventure screen: the zoom of a place's picture, the dissolves of a full-screen
// picture, of a lair and of a creature's portrait, and the sweep of a wizard's picture. Their frames show a picture
// without what will answer the player (the buttons, the card, the words come once the animation is over), so every one
// plays through PlayScreenOpening: no key or click given while it plays answers anything, and the screen it brings is
// on view for input once it waits for input (the input layer's rule, win32/input_gestures.h).
#pragma once

#include <cstdint>

enum ScreenOpeningKind : int32_t {
    SCREEN_OPENING_BACKDROP_ZOOM,       // a town's, a wise man's, the news' picture zooming into the view
    SCREEN_OPENING_PICTURE_DISSOLVE,    // a full-screen picture dissolving in (a dungeon's treasure, the castles' ends)
    SCREEN_OPENING_LAIR_DISSOLVE,       // a lair's picture dissolving into the view, and the pause on it
    SCREEN_OPENING_WIZARD_SWEEP,        // a wizard's castle or tower sweeping into the view
    SCREEN_OPENING_PORTRAIT_DISSOLVE,   // a companion's portrait dissolving in over an encounter
    SCREEN_OPENING_KINDS
};

// What each kind is, in words (a test's report names them).
extern const char* const g_screen_opening_names[SCREEN_OPENING_KINDS];
// The kind playing now; -1 when none.
extern int32_t g_screen_opening_playing;

// Plays the animation `animate(what)` of this kind as an opening (above).
void PlayScreenOpening(int32_t kind, void (*animate)(const void* what), const void* what);
