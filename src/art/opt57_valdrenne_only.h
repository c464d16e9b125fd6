// The adventure's input and cursor services on the graphics side: the 50-entry key-input queue that the
// window procedures fill from key messages, the mouse-button release bits the adventure's pump collects, the
// cursor switches, the legacy mouse that this system does not have, and the direct-copy switch of
// CopyGraphicsRect.
#pragma once

#include <cstdint>

#include "win32/win32_compat.h"

#define VALDRENNE_KEY_QUEUE_ENTRIES 50

// The oldest key is at position 0.
extern int32_t g_key_input_queue[VALDRENNE_KEY_QUEUE_ENTRIES];
extern int32_t g_key_input_queue_count;
// Button-release bits collected by the adventure's pump (1 left, 2 right).
extern int32_t g_mouse_button_released_mask;
// 1 at start; the adventure's start-up and the portrait editor clear it, the world screen's 'U' key toggles it.
extern int32_t g_frontbuffer_direct_blit_enabled;

// Appends the key (low 16 bits of info) times, at least once, as far as the queue has room.
void QueueKeyInputFromMessage(int32_t key, LPARAM info);
int HasQueuedKeyInput();
// Removes and answers the oldest key; 0 when the queue is empty.
int32_t PopQueuedKeyInput();
// Answers the release bits and clears them.
int32_t ConsumeMouseButtonReleaseMask();
// ShowCursor(TRUE) (answering the display count) and ShowCursor(FALSE).
int ShowMouseCursor();
int HideMouseCursor();
// This system has no legacy mouse: both answer -1 and do nothing.
int InitializeLegacyMouseStub();
int ShutdownLegacyMouseStub();
void NoopSetSpecialSprite();
