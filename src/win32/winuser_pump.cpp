#include "win32/winuser_pump.h"

PumpProc g_pump_proc = nullptr;
int32_t g_pump_depth = 0;

void valdrenne_win32_set_pump_proc(PumpProc pump)
{
    g_pump_proc = pump;
}

int32_t valdrenne_win32_pump(int32_t wait)
{
    PumpProc pump = g_pump_proc;
    if (!pump) return 1;
    g_pump_depth++;
    int32_t result = pump(wait);
    g_pump_depth--;
    return result;
}
