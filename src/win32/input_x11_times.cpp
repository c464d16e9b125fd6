// The X server's time of every press and release of the program's windows, handed to the layer's count of quick
// presses and to the input events SDL makes (input_gestures.h). SDL's X11 event hook sees each XEvent just before SDL turns it into an event of its
// own, which it queues through the layer's event filter: the time noted here is the one that event is counted by.
// Under the X input extension a press comes as a device event (the physical device's, then its master's copy, which
// SDL passes over); without it, as a core button event. Both carry the server's time of the press.
#include "win32/input_gestures.h"

#include <SDL3/SDL.h>

// Xlib last: its macros (None, Bool, Status) would change names of the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace {

// SDL's button of an X button: 1 left, 2 middle, 3 right; 0 for the wheel and the others, which no double click
// concerns.
int sdl_button(unsigned int x_button)
{
    return x_button >= 1 && x_button <= 3 ? static_cast<int>(x_button) : 0;
}

bool SDLCALL x11_event(void*, XEvent* event)
{
    if (event == nullptr) return true;
    if (event->type == KeyPress || event->type == KeyRelease) {
        valdrenne_input_note_device_time(static_cast<uint32_t>(event->xkey.time));
    } else if (event->type == ButtonPress || event->type == ButtonRelease) {
        const XButtonEvent& b = event->xbutton;
        valdrenne_input_note_device_time(static_cast<uint32_t>(b.time));
        if (const int button = sdl_button(b.button))
            valdrenne_input_note_device_button(button, event->type == ButtonPress ? 1 : 0, static_cast<float>(b.x),
                                               static_cast<float>(b.y), static_cast<uint32_t>(b.time));
    } else if (event->type == GenericEvent) {
        const XGenericEventCookie& cookie = event->xcookie;
        if (cookie.data != nullptr && (cookie.evtype == XI_KeyPress || cookie.evtype == XI_KeyRelease))
            valdrenne_input_note_device_time(static_cast<uint32_t>(static_cast<const XIDeviceEvent*>(cookie.data)->time));
        if (cookie.data != nullptr && (cookie.evtype == XI_ButtonPress || cookie.evtype == XI_ButtonRelease)) {
            const XIDeviceEvent* d = static_cast<const XIDeviceEvent*>(cookie.data);
            valdrenne_input_note_device_time(static_cast<uint32_t>(d->time));
            if (const int button = sdl_button(static_cast<unsigned int>(d->detail)))
                valdrenne_input_note_device_button(button, cookie.evtype == XI_ButtonPress ? 1 : 0,
                                                   static_cast<float>(d->event_x), static_cast<float>(d->event_y),
                                                   static_cast<uint32_t>(d->time));
        }
    }
    return true;
}

}  // namespace

void valdrenne_input_listen_to_x11_event_times()
{
    SDL_SetX11EventHook(x11_event, nullptr);
}
