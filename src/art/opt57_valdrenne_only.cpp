// The adventure's key-input queue, mouse-release bits and cursor switches.
#include "art/opt57_valdrenne_only.h"

#include <algorithm>
#include <cstring>

#include "win32/gdi_compat.h"

int32_t g_key_input_queue[VALDRENNE_KEY_QUEUE_ENTRIES];
int32_t g_key_input_queue_count = 0;
int32_t g_mouse_button_released_mask = 0;
int32_t g_frontbuffer_direct_blit_enabled = 1;

namespace {

// The count as far as the array holds it, whatever a caller stored.
int32_t queued()
{
    return std::clamp(g_key_input_queue_count, 0, VALDRENNE_KEY_QUEUE_ENTRIES);
}

}  // namespace

void QueueKeyInputFromMessage(int32_t key, LPARAM info)
{
    const int32_t repeat = std::max<int32_t>(1, static_cast<int32_t>(info & 0xFFFF));
    const int32_t count = queued();
    const int32_t room = VALDRENNE_KEY_QUEUE_ENTRIES - count;
    const int32_t n = std::min(repeat, room);
    for (int32_t i = 0; i < n; ++i) g_key_input_queue[count + i] = key;
    g_key_input_queue_count = count + std::max<int32_t>(n, 0);
}

int HasQueuedKeyInput()
{
    return queued() > 0 ? 1 : 0;
}

int32_t PopQueuedKeyInput()
{
    const int32_t count = queued();
    if (count == 0) {
        g_key_input_queue_count = 0;
        return 0;
    }
    const int32_t key = g_key_input_queue[0];
    std::memmove(g_key_input_queue, g_key_input_queue + 1, static_cast<size_t>(count - 1) * sizeof(int32_t));
    g_key_input_queue_count = count - 1;
    return key;
}

int32_t ConsumeMouseButtonReleaseMask()
{
    const int32_t mask = g_mouse_button_released_mask;
    g_mouse_button_released_mask = 0;
    return mask;
}

int ShowMouseCursor()
{
    return ShowCursor(TRUE);
}

int HideMouseCursor()
{
    return ShowCursor(FALSE);
}

int InitializeLegacyMouseStub()
{
    return -1;
}

int ShutdownLegacyMouseStub()
{
    return -1;
}

void NoopSetSpecialSprite() {}
