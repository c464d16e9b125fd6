// The adventure's key-input queue, mouse-release bits and cursor switches.
#include "art/opt57_valdrenne_only.h"

#include <algorithm>
#include <cstring>

#include "win32/gdi_compat.h"
#include "win32/input_gestures.h"

int32_t g_key_input_queue[VALDRENNE_KEY_QUEUE_ENTRIES];
int32_t g_key_input_queue_count = 0;
uint32_t g_input_arrival_count = 0;
uint32_t g_input_taken_mark = 0;
uint32_t g_key_input_arrival[VALDRENNE_KEY_QUEUE_ENTRIES];
uint8_t g_key_input_repeat[VALDRENNE_KEY_QUEUE_ENTRIES];
uint32_t g_key_input_tag[VALDRENNE_KEY_QUEUE_ENTRIES];
uint32_t g_key_input_given[VALDRENNE_KEY_QUEUE_ENTRIES];
int32_t g_mouse_button_released_mask = 0;
int32_t g_frontbuffer_direct_blit_enabled = 1;

namespace {

// The count as far as the array holds it, whatever a caller stored.
int32_t queued()
{
    return std::clamp(g_key_input_queue_count, 0, VALDRENNE_KEY_QUEUE_ENTRIES);
}

void append(int32_t key, uint32_t arrival, int repeat)
{
    // The input layer knows the key's press by its tag, even when the queue has no room for it.
    const uint32_t tag = valdrenne_input_key_given(key, repeat);
    const int32_t count = queued();
    if (count == VALDRENNE_KEY_QUEUE_ENTRIES) {
        g_key_input_queue_count = count;
        if (!repeat) valdrenne_input_key_discard(tag);
        return;
    }
    g_key_input_queue[count] = key;
    g_key_input_arrival[count] = arrival;
    g_key_input_repeat[count] = repeat != 0 ? 1 : 0;
    g_key_input_tag[count] = tag;
    g_key_input_given[count] = valdrenne_input_frames_presented();
    g_key_input_queue_count = count + 1;
}

void remove_at(int32_t index, int32_t count)
{
    const size_t after = static_cast<size_t>(count - index - 1);
    std::memmove(g_key_input_queue + index, g_key_input_queue + index + 1, after * sizeof(int32_t));
    std::memmove(g_key_input_arrival + index, g_key_input_arrival + index + 1, after * sizeof(uint32_t));
    std::memmove(g_key_input_repeat + index, g_key_input_repeat + index + 1, after * sizeof(uint8_t));
    std::memmove(g_key_input_tag + index, g_key_input_tag + index + 1, after * sizeof(uint32_t));
    std::memmove(g_key_input_given + index, g_key_input_given + index + 1, after * sizeof(uint32_t));
}

// A key given before the screen reading the queue was on view (a key the program put in never is).
bool given_before_view(int32_t index)
{
    return g_key_input_given[index] != VALDRENNE_KEY_FROM_PROGRAM && valdrenne_input_given_before_view(g_key_input_given[index]);
}

// The keys that are no input for the screen reading the queue go before it sees them (the input layer's rules): a key
// given before the screen was on view, with its repeats, and a held key's repeats once its press went to another
// screen: only a new press answers it.
void drop_keys_not_given_to_the_screen()
{
    valdrenne_input_screen_reads();
    int32_t count = queued();
    for (int32_t i = 0; i < count;) {
        const bool before = given_before_view(i);
        if (before && g_key_input_repeat[i] == 0) valdrenne_input_key_discard(g_key_input_tag[i]);
        if (before || (g_key_input_repeat[i] != 0 && valdrenne_input_key_repeat_refused(g_key_input_tag[i]))) {
            remove_at(i, count);
            --count;
        } else {
            ++i;
        }
    }
    g_key_input_queue_count = count;
}

}  // namespace

uint32_t CountInputArrival()
{
    return ++g_input_arrival_count;
}

void MarkInputTaken()
{
    g_input_taken_mark = g_input_arrival_count;
}

void MarkInputTakenUpTo(uint32_t arrival)
{
    // Arrival numbers only grow; the difference reads them right across a wrap of the count.
    if (static_cast<int32_t>(arrival - g_input_taken_mark) > 0) g_input_taken_mark = arrival;
}

void QueueKeyInputFromMessage(int32_t key, LPARAM info)
{
    const int32_t copies = std::max<int32_t>(1, static_cast<int32_t>(info & 0xFFFF));
    const bool was_down = (info & (LPARAM{1} << 30)) != 0;
    for (int32_t i = 0; i < copies && queued() < VALDRENNE_KEY_QUEUE_ENTRIES; ++i)
        append(key, CountInputArrival(), was_down || i > 0);
}

void QueueArrivedKeyInput(int32_t key, int repeat)
{
    append(key, CountInputArrival(), repeat);
}

void InsertQueuedKeyInputAtFront(int32_t key)
{
    int32_t count = queued();
    if (count == VALDRENNE_KEY_QUEUE_ENTRIES) --count;
    std::memmove(g_key_input_queue + 1, g_key_input_queue, static_cast<size_t>(count) * sizeof(int32_t));
    std::memmove(g_key_input_arrival + 1, g_key_input_arrival, static_cast<size_t>(count) * sizeof(uint32_t));
    std::memmove(g_key_input_repeat + 1, g_key_input_repeat, static_cast<size_t>(count) * sizeof(uint8_t));
    std::memmove(g_key_input_tag + 1, g_key_input_tag, static_cast<size_t>(count) * sizeof(uint32_t));
    std::memmove(g_key_input_given + 1, g_key_input_given, static_cast<size_t>(count) * sizeof(uint32_t));
    g_key_input_queue[0] = key;
    g_key_input_arrival[0] = g_input_arrival_count;
    g_key_input_repeat[0] = 0;
    g_key_input_tag[0] = 0;
    g_key_input_given[0] = VALDRENNE_KEY_FROM_PROGRAM;
    g_key_input_queue_count = count + 1;
}

int HasQueuedKeyInput()
{
    drop_keys_not_given_to_the_screen();
    return queued() > 0 ? 1 : 0;
}

int32_t PopQueuedKeyInput()
{
    drop_keys_not_given_to_the_screen();
    const int32_t count = queued();
    if (count == 0) {
        g_key_input_queue_count = 0;
        return 0;
    }
    const int32_t key = g_key_input_queue[0];
    const uint32_t arrival = g_key_input_arrival[0];
    if (g_key_input_repeat[0] == 0) valdrenne_input_key_taken(g_key_input_tag[0]);
    remove_at(0, count);
    g_key_input_queue_count = count - 1;
    MarkInputTakenUpTo(arrival);
    return key;
}

void DropAllQueuedKeyInput()
{
    const int32_t count = queued();
    for (int32_t i = 0; i < count; ++i)
        if (g_key_input_repeat[i] == 0) valdrenne_input_key_discard(g_key_input_tag[i]);
    g_key_input_queue_count = 0;
}

void DropStaleQueuedKeyInput()
{
    int32_t count = queued();
    for (int32_t i = 0; i < count;) {
        // Arrival numbers only grow; the difference reads them right across a wrap of the count.
        const bool before_mark = static_cast<int32_t>(g_key_input_arrival[i] - g_input_taken_mark) <= 0;
        if (before_mark || g_key_input_repeat[i] != 0) {
            if (g_key_input_repeat[i] == 0) valdrenne_input_key_discard(g_key_input_tag[i]);
            remove_at(i, count);
            --count;
        } else {
            ++i;
        }
    }
    g_key_input_queue_count = count;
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
