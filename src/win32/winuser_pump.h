// The installed pump procedure. Every blocking point of the game logic (a message read, a sleep, a modal loop,
// the caption drag) calls the current mode's pump, which polls input, fires timers and presents a frame.
// g_pump_depth counts the pump calls in progress made through the layer, so a sleep reached from inside a pump
// does not pump again.
//
// Also what every loop that puts frames on the window shares (the pumps, and the statistics window's own loop): how a
// call rests before the next one, and when a frame must go up whatever the screen holds.
#pragma once

#include <SDL3/SDL_events.h>

#include <cstdint>

// Answers nonzero while its mode runs; 0 tells every waiting loop that the mode has ended.
typedef int32_t (*PumpProc)(int32_t wait);

extern PumpProc g_pump_proc;
extern int32_t g_pump_depth;

void valdrenne_win32_set_pump_proc(PumpProc pump);
// Calls the installed pump with g_pump_depth raised around the call; 1 when none is installed.
int32_t valdrenne_win32_pump(int32_t wait);

// ---- a pump call's rest -------------------------------------------------------------------------------------------
// A call that had work (input came, the screen's picture changed or is still settling, it posted messages)
// sleeps its pace, as pumps always did: 1 ms in the adventure, 8 ms for a window pump whose caller waits. A call that
// had none waits instead for the next input (an event ends the wait at once), and no longer than the next timer due,
// the screen's next frame due and what its caller waits for on the clock:
//  - a caller that said when it looks again (valdrenne_win32_pump_wake_at: a sleep's end, a mark's next blink) is
//    woken then;
//  - a caller that read the clock since the pump before without saying so waits on time for a moment the pump cannot
//    know (a delay, an animation's next step): the pump keeps its pace;
//  - any other caller waits for input (a screen standing on a question, a message loop), however long it stands.
// A run on a virtual clock, or fed by a script that has steps left, keeps its pace whatever happens: its frames are
// its pump calls, the same frame for frame wherever it runs, and a script's wait counts them.
//
// Every pump calls valdrenne_win32_pump_began first (before it reads the clock itself) and valdrenne_win32_pump_rest
// last. A pace of 0 rests not at all (a pump whose caller does not wait).
void valdrenne_win32_pump_began();
// frame_due_ms: when the screen's next frame falls due, SDL's milliseconds (0: none). A loop whose calls fire no timer
// (the statistics window's: nothing in it runs on one) waits for none: timers_fired 0.
void valdrenne_win32_pump_rest(uint32_t pace_ms, int had_work, uint64_t frame_due_ms, int timers_fired = 1);
// What a rest is made of, and when it ends (SDL's milliseconds) by the rules above, for a rest that begins at now_ms.
struct PumpRestCall {
    uint32_t pace_ms = 0;
    bool had_work = false;
    bool caller_timed = false;   // the caller read the clock since the call before
    uint64_t wake_at = 0;        // when the caller said it looks again; 0: it said nothing
    bool posted = false;         // the call posted messages
    uint64_t timer_due = UINT64_MAX;  // the next timer the loop fires; UINT64_MAX: none
    uint64_t frame_due = 0;      // the screen's next frame; 0: none
};
uint64_t valdrenne_win32_rest_until(uint64_t now_ms, const PumpRestCall& call);
// Set by a message wait (GetMessageA) around its second and later pump calls: nothing ran since the call before but
// the wait's look at the queue, which found nothing. A window pump's frame built then shows what the last one showed,
// unless the call itself brings something (input, a message, a frame due).
void valdrenne_win32_set_pump_repeats_wait(int repeats);
int valdrenne_win32_pump_repeats_wait();
// The caller next looks at ms of the program's clock: the next rest ends by then.
void valdrenne_win32_pump_wake_at(uint64_t ms);
// Set while a script feeds the pumps and has steps left or a frame to record (host/input_script.h).
void valdrenne_win32_set_scripted_pace(int scripted);
// 1 while calls keep their pace (a virtual clock, a script): a loop that puts frames up itself (the statistics
// window) puts one up at every round then, as a scripted run's screenshots expect.
int valdrenne_win32_paced();
// The longest a call with nothing to do waits: a loop that waits for what no input, timer or clock tells of (a sound
// that ends) still looks this often.
#define VALDRENNE_PUMP_LONGEST_WAIT_MS 250

// ---- when a frame must go up -----------------------------------------------------------------------------------------
// A screen puts a frame on the window when what it shows changed; and whatever it shows when it has put none up yet,
// when another screen's frames went up since (the duel's, the deck builder's, the statistics window's), when the
// window was shown, uncovered or resized since (the window system may have dropped its picture), and at least every
// VALDRENNE_FRAME_SHOWN_AGAIN_MS all the same, should a window system lose the picture unannounced.
#define VALDRENNE_FRAME_SHOWN_AGAIN_MS 1000
// What a screen keeps of the frame it put up last.
struct FrameShownRecord {
    uint64_t at = 0;             // SDL's milliseconds when it went up; 0: none yet
    uint32_t frames = 0;         // frames counted on view after its last call (win32/input_gestures.h)
    uint32_t window_events = 0;  // the window's events noted when it went up
};
// Every loop that reads SDL's events hands each one here: a window event makes a frame due on every screen.
void valdrenne_win32_note_window_event(const SDL_Event* event);
// 1 when the screen must put a frame up whatever it shows (above).
int valdrenne_win32_frame_forced(const FrameShownRecord* shown);
// Test seam: the period of the frame shown again all the same (0 puts VALDRENNE_FRAME_SHOWN_AGAIN_MS back). A test that
// counts the frames a standing screen puts up on the real clock sets one no stall of a loaded machine reaches.
void valdrenne_win32_set_frame_shown_again_ms(uint32_t ms);
// When the frame shown again falls due (SDL's milliseconds; a rest's frame_due_ms); 0 before the first frame.
uint64_t valdrenne_win32_frame_due_ms(const FrameShownRecord* shown);
// The screen put a frame up.
void valdrenne_win32_frame_put_up(FrameShownRecord* shown);
// The screen's call counted its frame on view (valdrenne_input_frame_presented), frame or not.
void valdrenne_win32_frame_counted(FrameShownRecord* shown);
