// Input given as every screen comes: wherever the program changes the screen a player sees (the input layer's count
// of screens: a screen's first wait, a box or a panel coming or going, a fade, a load), a player who presses Escape and
// Enter and clicks where the pointer stands at that moment has given them to what showed before, and none of it may
// answer the screen that comes. A route run under the census gets that input at each such moment on its way, and must
// end as it does without it. The moments are the program's own: a screen added to a route joins the census.
#pragma once

#include "adventure/adventure_input.h"
#include "art/opt57_valdrenne_only.h"
#include "host/input_translate.h"
#include "win32/input_gestures.h"

namespace census {

// The screens input was given to since the census began.
inline int g_screens = 0;

inline void give_as_the_screen_comes()
{
    // A screen an opening animation has brought on view is made on while it shows: input given then is its own.
    if (!valdrenne_input_view_pending()) return;
    ++g_screens;
    QueueArrivedKeyInput(KEYCODE_ESCAPE, 0);
    QueueArrivedKeyInput(KEYCODE_ENTER, 0);
    RecordAdventureMouseButton(1, 1, g_mouse_x, g_mouse_y);
    RecordAdventureMouseButton(1, 0, g_mouse_x, g_mouse_y);
}

// The census while it lives, however the route ends.
class Scope {
public:
    Scope()
    {
        g_screens = 0;
        valdrenne_input_set_screen_changed_hook(give_as_the_screen_comes);
    }
    ~Scope() { valdrenne_input_set_screen_changed_hook(nullptr); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

}  // namespace census
