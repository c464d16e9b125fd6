/*
 * Holds the shared window handles and the render lock. The ready flag makes repeated init or
 * delete calls harmless, and turns locking and unlocking into no-ops while the critical section
 * does not exist.
 */
#include "duelscreen/duel_screen_windows.h"

#include "win32/gdi_compat.h"

DuelScreenWindows g_duel_windows;
CRITICAL_SECTION g_duel_render_lock;

namespace {
bool g_lock_ready = false;
}

void duel_render_lock_init()
{
    if (g_lock_ready) return;
    InitializeCriticalSection(&g_duel_render_lock);
    g_lock_ready = true;
}

void duel_render_lock_delete()
{
    if (!g_lock_ready) return;
    ValdrenneDeleteCriticalSection(&g_duel_render_lock);
    g_lock_ready = false;
}

void duel_render_lock()
{
    if (g_lock_ready) ValdrenneEnterCriticalSection(&g_duel_render_lock);
}

void duel_render_unlock()
{
    if (g_lock_ready) ValdrenneLeaveCriticalSection(&g_duel_render_lock);
}
