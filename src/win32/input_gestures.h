// When a double click is one, and which screen each press and release of a mouse gesture belongs to, for every pump.
//
// When. Two presses of one button are a double click when they were given at most VALDRENNE_DOUBLE_CLICK_MS apart and
// VALDRENNE_DOUBLE_CLICK_DISTANCE pixels apart on each axis. "Given" means the input device's own time: on X11 the X
// server's time of each press, which SDL's X11 event hook hands over with every XEvent just before SDL turns it into an
// event of its own. SDL counts quick presses by when the program reads them, so a program busy between the two
// presses of a double click would see two single clicks, and one that reads two presses seconds apart in one batch a
// double click. The layer counts the presses by the device's times and writes that count into each button event
// before SDL queues it, so that every reader (the pumps, the double-click messages of the window modes, the
// adventure's record of presses) sees one count. Where no device time exists (the dummy video driver, scripted
// input, events a test pushes) SDL's own count stands.
//
// Which screen. The layer keeps a count of the screens a player has seen. It changes wherever the screen a player sees
// changes, in the places every screen passes through: a mode begins or ends (the duel, the deck builder, the portrait
// editor), a dialog's loop begins or ends, a message box is shown, a popup menu opens or closes, and in the adventure a
// screen opens (its first wait for input), a one-shot wait for a key or click begins or ends, a text menu or a panel of
// controls comes or goes, the screen fades to black or is cleared, and a load replaces the game. A press is taken by
// the screen that takes it (the adventure's snapshot delivers it, a window mode's pump reads it) under the count of
// that moment; then:
//   - the second press of a double click is no click of its own for another screen than the one that took its first
//     press: taken under another count than its first press, it is dropped, and its release with it;
//   - a release is dropped when its press was taken under another count: the click that opened or closed a screen
//     ends there, and its release reaches nothing beneath (but the window holding the capture, which waits for it,
//     and ImGui, which would see the button held for good, get it).
// A window mode's pump hands each event on as it reads it, and the messages and ImGui's queued copies made of it are
// judged again when a loop takes them (a dialog may have opened or closed in between). Within one screen every press
// is a click: two quick presses on one screen are two clicks, as Windows gives them.
#pragma once

#include <SDL3/SDL.h>

#include <cstdint>

// The double click of the whole program: two presses of one button at most this far apart in time (milliseconds,
// also `ValdrenneGetDoubleClickTime`) and in place (pixels on each axis), whatever reads the mouse: the layer's count
// of quick presses, SDL's (where no device time exists), and ImGui's (a list's double click, the deck builder's
// overlay), which the bridge sets to the device's count where there is one.
#define VALDRENNE_DOUBLE_CLICK_MS 500
#define VALDRENNE_DOUBLE_CLICK_DISTANCE 6
// The player's own double-click time, as Windows keeps it: the value "DoubleClickSpeed" (milliseconds, a string) of
// the key below in the player's registry, 1 to 5000 as Windows takes it; without it, VALDRENNE_DOUBLE_CLICK_MS.
#define VALDRENNE_MOUSE_SETTINGS_KEY "Control Panel\\Mouse"
// The double-click time in force: read from the registry once, when SDL's settings are given (or on the first ask).
int valdrenne_input_double_click_ms();

// Gives SDL the double click above, and has it keep a press that comes with the window's taking the keyboard; called
// once before SDL's video starts.
void valdrenne_input_apply_mouse_settings();
// Has the layer count the presses of every button event SDL queues from now on (an event filter of SDL's), by the
// device times the X11 event hook hands over (input_x11_times.cpp); called once SDL's video is up.
void valdrenne_input_count_clicks_by_device_time();
// SDL's X11 event hook notes the X server's time of each press and release (input_x11_times.cpp); the call above
// makes it.
void valdrenne_input_listen_to_x11_event_times();
// The device's time (milliseconds, wrapping as X's does) of the next button event SDL makes: SDL's button number (1
// left, 2 middle, 3 right), press or release, and the place in the window's pixels. A time noted for an event SDL
// makes none of waits for the next event of the same button, press and place.
void valdrenne_input_note_device_button(int button, int down, float x, float y, uint32_t time_ms);
// The device's time (milliseconds, as above) of the X event SDL reads next: each key's and button's press and release
// (the hook notes it; noting a button's above notes it too). Every input event SDL makes of it carries it (below).
void valdrenne_input_note_device_time(uint32_t time_ms);
// The device's time of an input event (a button's or key's press or release, a wheel step, typed text) as the event
// filter wrote it into the event's spare header word when SDL queued it; 0 when it had none (the dummy video driver,
// scripted input, an event SDL made of no X event of input).
uint32_t valdrenne_input_event_device_time(const SDL_Event* event);
// Counts the press or release the event is by the device time noted for it (when one was) and writes the count into
// event->button.clicks, and into the event's spare byte (event->button.padding) whether that count is the device's;
// any other event is left alone. The event filter calls it for every event SDL queues.
void valdrenne_input_count_clicks(SDL_Event* event);

// The screen a player sees has changed (the places above call it; no screen's own code does). The new one is on view
// from the next frame presented (below).
void valdrenne_input_screen_changed();
// Test seam: called at the end of every valdrenne_input_screen_changed (none by default, and NULL puts none back): a
// test gives input there as a player would just as each screen comes.
void valdrenne_input_set_screen_changed_hook(void (*hook)());
// A message box, a window of its own over the game's, has gone: for the gesture rules another screen had the input
// (the second press of the double click that answered it is none of the screen's), but the game's window showed its
// screen all along, and what was given to that screen before the box came is still its.
void valdrenne_input_box_went();
// How many times that has happened.
uint32_t valdrenne_input_screen_count();

// The presses the layer keeps in its ledger: a press is known by its tag (never 0), and its release by the same tag.
// A press of one of SDL's buttons 1 to 3 read with its count of quick presses: its tag (0 for any other button).
uint32_t valdrenne_input_gesture_press(int button, int clicks);
// A screen takes the press (down) or the release of the press with this tag under the screen count of now: 1 when the
// rules above drop it, 0 when the screen takes it. An unknown tag (0, or one long forgotten) is taken.
int valdrenne_input_gesture_take(uint32_t tag, int down);
// How many presses screens have taken since the last reset: a test's look at whether a gesture's second press
// reached a screen, whatever lay under it.
uint32_t valdrenne_input_presses_taken();
// The press went to the screen before the one now showing, unanswered (the adventure drops what was given before the
// last input a screen took): a double click's second press that follows it is dropped with it.
void valdrenne_input_gesture_discard(uint32_t tag);

// For the pumps of the window modes, which read an event and hand it on at once: registers a press and takes it (and
// its release) as it is read. 1 when the event is dropped for every reader; else 0, with *tag the tag of the press
// the event belongs to (a button's, or a key's for its press, repeats, typed text and release; 0 for any other
// event), which the messages the event becomes carry (valdrenne_win32_set_input_tag). A button press, a key press
// (with its repeats and the text it types), typed text and a wheel step read before the screen showing now was on
// view (below) are dropped, and so are the repeats of a key whose press another screen took; a key's release goes
// on, as readers that saw its press must see it end.
int valdrenne_input_gesture_drops(const SDL_Event* event, uint32_t* tag = nullptr);
// Whether a button message made from the event of this tag is dropped when a window loop takes it from the queue,
// later than the pump read it: the screen may have changed in between (a dialog the first click closed).
int valdrenne_input_gesture_message_drops(uint32_t tag, int down);
// Whether the press of this tag was dropped (its release goes with it).
int valdrenne_input_gesture_press_dropped(uint32_t tag);
// The count of quick presses of the press of this tag by the device's times; 0 when it had none (ImGui's own count
// stands then).
int valdrenne_input_gesture_device_clicks(uint32_t tag);
// A message box, a window of its own, was answered now: it took the click that answered it, which the layer never saw.
// `by_click` says whether a click answered it, and (x, y) where, in the game window's pixels. The first press of the
// left button a window mode's pump reads after this is that click's second press when a device gave it (it has a
// device's time), SDL had it after the box was answered and within the double-click time, and it lies within the
// double-click distance of the answering click: dropped with its release. A box answered with a key leaves no second
// press. (No device time of the answering click exists: SDL's times of the answer and of the press stand in.)
void valdrenne_input_gesture_box_answered(int by_click, float x, float y);

// Keys. A key's press belongs to the screen that takes it, and its auto-repeats (and the keys the pump makes of a
// change of held arrows) are only ever that screen's: a screen that opens while the key is held takes none of them,
// only a new press answers it. Each key a reader keeps (the adventure's queue) carries a tag: a press gets a tag of
// its own, a repeat its press's tag (0 when no press of the key is known). The key is told by its code as the reader
// keeps it. A key that tells how keys already held go on (the arrow still held when another is let go) is no press
// either: `repeat` VALDRENNE_KEY_HELD_ON gives it the newest press's tag.
#define VALDRENNE_KEY_HELD_ON 2
uint32_t valdrenne_input_key_given(int32_t key, int repeat);
// A screen took the press of this tag under the screen count of now.
void valdrenne_input_key_taken(uint32_t tag);
// The press of this tag was left with the screen before, untaken: its repeats go with it.
void valdrenne_input_key_discard(uint32_t tag);
// The press of this tag answered a question of a screen that asks one after another (the duel's prompt): the press is
// spent on it, and nothing more of the key (its repeats, the characters they type, its release) answers the question
// after it, which waits for a press of its own as a screen opened under a held key does.
void valdrenne_input_key_answered(uint32_t tag);
// Whether a repeat of the press of this tag is refused now: its press was taken by another screen than the one
// showing, or left with the screen before, or is unknown. A repeat whose press still waits to be taken is not.
int valdrenne_input_key_repeat_refused(uint32_t tag);
// A key's messages in a window mode (its press, repeats, characters and release, however they were made: posted by
// the pump or translated by a loop) carry its press's tag, and are its own: a character belongs to the key that typed
// it. Whether a message of the key press of this tag is dropped when a loop takes it from the queue: the press was
// taken by another screen than the one showing now (the box the key answered has gone, or the key was given before
// the box came), or was left with the screen before. An unknown tag (0, or one long forgotten) is kept.
int valdrenne_input_key_message_drops(uint32_t tag);
// For a screen that reads SDL's key events itself (the stats window): a key press is taken as it is read; 1 when the
// event is an auto-repeat of a key pressed before this screen took any press of it (refused), else 0.
int valdrenne_input_key_event_refused(const SDL_Event* event);

// ---- the view: what a player could see when the input was given -----------------------------------------------------
// A screen answers only input given to it. It is on view from the first frame presented that shows what answers the
// input (its buttons, its card, its words); a key or a click given before that (while the screen before showed,
// closed or answered, while this one was made, or while an animation brought it) was given to what the player saw
// then, and answers nothing on it, as a held key's repeats already do. Input given once it is on view is its own,
// whenever the screen reads it.
//
// "Given before" is told by the frames, as the player sees them: every pump reads the input that came, then presents
// its frame, so input a pump reads was given before that pump's frame was on view. Each input read carries the count
// of frames presented when it was read (its stamp); input whose stamp is below the number of the frame the screen
// showing now came on view with was given before it.
//
// A screen comes wherever the count of screens above changes (valdrenne_input_screen_changed): it is on view from the
// next frame presented, its controls being drawn by then (the places that count a screen are its waits and panels).
// A screen that an animation brings (a zoom, a dissolve) is not on view during the animation's frames, which show a
// picture without what will answer: it is on view from the first frame presented once it waits for input (its first
// wait, its panel, or its first look for input, whichever comes first).
//
// Every pump calls this once it has presented its frame (whether or not it had one to present): the count moves.
void valdrenne_input_frame_presented();
// Frames presented so far: the stamp of input read now.
uint32_t valdrenne_input_frames_presented();
// The frames presented from now on show the screen anew, with what answers its input (what the frames before showed
// is gone, as after a wait whose frames showed the screen before it opened): it is on view from the next one.
void valdrenne_input_view_changed();
// An animation that brings a screen (its zoom or dissolve) presents its frames from now until the matching end: no
// input given while it plays answers anything, and the screen it brings is on view only once it waits for input
// (above). Animations may nest; the outermost end counts.
void valdrenne_input_animation_begins();
void valdrenne_input_animation_ends();
// 1 while an animation plays.
int valdrenne_input_animation_playing();
// A screen looks for input (its snapshot of the mouse, its key queue): a screen an animation brought, whose wait had
// not begun, waits from here, and is on view from the next frame presented.
void valdrenne_input_screen_reads();
// Test seam: called at each frame an animation presents, with its number in the animation (1, 2, ...), and at the
// animation's end with 0, after its last frame and before the screen it brings is drawn whole (none by default; NULL
// puts none back): a test gives input there as a player would while the animation plays.
void valdrenne_input_set_animation_hook(void (*hook)(int frame));
// 1 when input read with this stamp was given before the screen showing now was on view.
int valdrenne_input_given_before_view(uint32_t stamp);
// 1 while the screen showing now is not on view: whatever is given now was given before it showed (a script, which
// gives input to what it sees, waits).
int valdrenne_input_view_pending();

// Forgets every press and every count (tests; a process that starts a new run).
void valdrenne_input_gestures_reset();
