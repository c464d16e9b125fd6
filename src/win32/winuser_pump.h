// The installed pump procedure. Every blocking point of the game logic (a message read, a sleep, a modal loop,
// the caption drag) calls the current mode's pump, which polls input, fires timers and presents a frame.
// g_pump_depth counts the pump calls in progress made through the layer, so a sleep reached from inside a pump
// does not pump again.
#pragma once

#include <cstdint>

// Answers nonzero while its mode runs; 0 tells every waiting loop that the mode has ended.
typedef int32_t (*PumpProc)(int32_t wait);

extern PumpProc g_pump_proc;
extern int32_t g_pump_depth;

void valdrenne_win32_set_pump_proc(PumpProc pump);
// Calls the installed pump with g_pump_depth raised around the call; 1 when none is installed.
int32_t valdrenne_win32_pump(int32_t wait);
