// The adventure's input and cursor services on the graphics side: the 50-entry key-input queue that the
// window procedures fill from key messages, the count of input arrivals that tells a screen's input from the
// next one's, the mouse-button release bits the adventure's pump collects, the cursor switches, the legacy mouse
// that this system does not have, and the direct-copy switch of CopyGraphicsRect.
#pragma once

#include <cstdint>

#include "win32/win32_compat.h"

#define VALDRENNE_KEY_QUEUE_ENTRIES 50

// The oldest key is at position 0.
extern int32_t g_key_input_queue[VALDRENNE_KEY_QUEUE_ENTRIES];
extern int32_t g_key_input_queue_count;

// Every key and mouse-button event the pumps record is counted as it arrives, and each queued key keeps its
// count. A screen that takes a key or a click sets the mark to the count: what arrived up to the mark was given
// while that screen showed, what arrived after it was given once that screen was done with, and belongs to the
// next screen that reads input, however long the screens between take to close and open.
extern uint32_t g_input_arrival_count;
extern uint32_t g_input_taken_mark;
// The arrival of each queued key, and whether it is a held key's repeat rather than a press of its own.
extern uint32_t g_key_input_arrival[VALDRENNE_KEY_QUEUE_ENTRIES];
extern uint8_t g_key_input_repeat[VALDRENNE_KEY_QUEUE_ENTRIES];
// The input layer's tag of each queued key's press (a repeat carries its press's; 0 for a key the program put in):
// a held key's repeats reach only the screen that took its press (win32/input_gestures.h), and the queue drops the
// others before any screen sees them.
extern uint32_t g_key_input_tag[VALDRENNE_KEY_QUEUE_ENTRIES];
// The input layer's stamp of each queued key: the frames presented when it was read (win32/input_gestures.h). A key
// given before the screen reading the queue was on view is no key of its: the queue drops it before any screen sees
// it. A key the program put in carries VALDRENNE_KEY_FROM_PROGRAM and is always the screen's.
extern uint32_t g_key_input_given[VALDRENNE_KEY_QUEUE_ENTRIES];
#define VALDRENNE_KEY_FROM_PROGRAM 0xFFFFFFFFu

// Counts one arrival and answers its number.
uint32_t CountInputArrival();
// A screen took a key or a click: everything that has arrived so far was given to it.
void MarkInputTaken();
// A screen took the input of this arrival: it and everything that arrived before it were given to that screen; what
// arrived after it was given once the screen had its answer, and is the next screen's.
void MarkInputTakenUpTo(uint32_t arrival);
// Button-release bits collected by the adventure's pump (1 left, 2 right).
extern int32_t g_mouse_button_released_mask;
// 1 at start; the adventure's start-up and the portrait editor clear it, the world screen's 'U' key toggles it.
extern int32_t g_frontbuffer_direct_blit_enabled;

// Appends the key (low 16 bits of info) times, at least once, as far as the queue has room; each is an arrival,
// the copies after the first (and every copy when bit 30 says the key was already down) repeats.
void QueueKeyInputFromMessage(int32_t key, LPARAM info);
// Appends one key that has just arrived, as the host's pump reads it; dropped when the queue is full.
void QueueArrivedKeyInput(int32_t key, int repeat);
// Inserts a key the program itself puts in front (read next), counted as arrived up to now, not after; on a full
// queue the key that would be read last falls off.
void InsertQueuedKeyInputAtFront(int32_t key);
int HasQueuedKeyInput();
// Removes and answers the oldest key, which a screen has taken (the mark moves up to it); 0 when the queue is empty.
int32_t PopQueuedKeyInput();
// Empties the queue.
void DropAllQueuedKeyInput();
// Drops the keys the screen before left: those that arrived up to the mark, and the repeats of a held key (a key
// held down past a screen's end is not typed again for the next one). Keys pressed after the mark stay.
void DropStaleQueuedKeyInput();
// Answers the release bits and clears them.
int32_t ConsumeMouseButtonReleaseMask();
// ShowCursor(TRUE) (answering the display count) and ShowCursor(FALSE).
int ShowMouseCursor();
int HideMouseCursor();
// This system has no legacy mouse: both answer -1 and do nothing.
int InitializeLegacyMouseStub();
int ShutdownLegacyMouseStub();
void NoopSetSpecialSprite();
