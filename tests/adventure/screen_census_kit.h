// Input given as every screen comes: wherever the program changes the screen a player sees (the input layer's count
// of screens: a screen's first wait, a box or a panel coming or going, a fade, a load), a player who presses Escape and
// Enter and clicks where the pointer stands at that moment has given them to what showed before, and none of it may
// answer the screen that comes; so too while an animation that brings a screen plays (at its first frame and its
// end). A route run under the census gets that input at each such moment on its way, and must end as it does without
// it. The moments are the program's own: a screen or an animation added to a route joins the census.
#pragma once

#include "adventure/adventure_input.h"
#include "art/opt57_valdrenne_only.h"
#include "host/input_translate.h"
#include "win32/input_gestures.h"

namespace census {

// The screens and the animations input was given at since the census began.
inline int g_screens = 0;
inline int g_animations = 0;

inline void give_escape_enter_and_a_click()
{
    QueueArrivedKeyInput(KEYCODE_ESCAPE, 0);
    QueueArrivedKeyInput(KEYCODE_ENTER, 0);
    RecordAdventureMouseButton(1, 1, g_mouse_x, g_mouse_y);
    RecordAdventureMouseButton(1, 0, g_mouse_x, g_mouse_y);
}

inline void give_as_the_screen_comes()
{
    // A screen counted while an animation plays is given to at the animation's moments.
    if (valdrenne_input_animation_playing()) return;
    ++g_screens;
    give_escape_enter_and_a_click();
}

inline void give_as_the_animation_plays(int frame)
{
    if (frame > 1) return;
    ++g_animations;
    give_escape_enter_and_a_click();
}

// The census while it lives, however the route ends.
class Scope {
public:
    Scope()
    {
        g_screens = 0;
        g_animations = 0;
        valdrenne_input_set_screen_changed_hook(give_as_the_screen_comes);
        valdrenne_input_set_animation_hook(give_as_the_animation_plays);
    }
    ~Scope()
    {
        valdrenne_input_set_screen_changed_hook(nullptr);
        valdrenne_input_set_animation_hook(nullptr);
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

}  // namespace census
