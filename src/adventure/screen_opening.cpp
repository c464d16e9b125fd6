/*
 * Runs an animation callback as a screen opening, bracketed by the input layer's begin and end
 * calls, with the kind published in g_screen_opening_playing meanwhile. A null callback still goes
 * through both calls.
 */
#include "adventure/screen_opening.h"

#include "win32/input_gestures.h"

const char* const g_screen_opening_names[SCREEN_OPENING_KINDS] = {
    "a picture zooming into the view", "a full-screen picture dissolving in", "a lair dissolving into the view",
    "a wizard's picture sweeping into the view", "a companion's portrait dissolving in"};

int32_t g_screen_opening_playing = -1;

void PlayScreenOpening(int32_t kind, void (*animate)(const void* what), const void* what)
{
    // Ended however the animation leaves (a test's hung run throws out of a pump).
    struct Playing {
        // Read before the constructor body overwrites the global, so an opening started inside
        // another gives the outer kind back when it ends.
        int32_t outer = g_screen_opening_playing;
        explicit Playing(int32_t k)
        {
            g_screen_opening_playing = k;
            valdrenne_input_animation_begins();
        }
        ~Playing()
        {
            valdrenne_input_animation_ends();
            g_screen_opening_playing = outer;
        }
        Playing(const Playing&) = delete;
        Playing& operator=(const Playing&) = delete;
    } playing(kind);
    if (animate != nullptr) animate(what);
}
