// The adventure's keyboard and mouse. Keys arrive as 32-bit codes of the legacy keyboard model in the 50-entry key
// queue of the graphics library (art/opt57_valdrenne_only.h): the typed character for plain keys, the scan code
// shifted left by 8 for cursor keys (Home 0x4700, Up 0x4800, Page Up 0x4900, Left 0x4B00, Right 0x4D00, End 0x4F00,
// Down 0x5000, Page Down 0x5100, Insert 0x5200, Delete 0x5300), both for Backspace 0x0E08, Tab 0x0F09 (Shift+Tab
// 0x0F0F), Enter 0x1C0D and Escape 0x011B; two held arrows give the diagonals; F1 0x3B00 to F6 0x4000 come only from
// the adventure's own command menu and panel buttons. The mouse is a record of presses the host's adventure pump
// fills and a few words the screens read.
//
// This file owns the operations the adventure adds on top of the queue, the key normalisation, the record of presses
// and the mouse snapshot every screen reads from it, the rule of what a screen's first wait drops, the waits that
// pump until input arrives, the mapping of a click on the world view to a
// movement key, the right-click command menu, and the world screen's command keys with the amulets and the
// world-magic countdowns. The travel step that follows the key dispatch belongs to the world.
#pragma once

#include <cstdint>

#include "art/opt57_valdrenne_only.h"

// A typed character that the game's code page (Windows-1252), and so its fonts, has no form for: the host queues it in
// the character's place, so that a field can say it was not taken rather than lose it without a word. Its low byte is
// 0, so the key normalisation leaves it as it is and no screen takes it for a character.
#define ADVENTURE_KEY_UNUSABLE_CHARACTER 0xFF00

// ---- the host's adventure pump ------------------------------------------------------------------------------------
// The adventure's input routines run one pump of the host's adventure mode per wait step (SDL events to key codes
// and mouse words, timers, the screen presented). The host installs it before the adventure starts; without one
// the installed pump procedure of the window layer runs instead (test programs install their own).
using AdventureHostPump = void (*)();
void SetAdventureHostPump(AdventureHostPump pump);
void RunAdventureHostPump();

// ---- the mouse -----------------------------------------------------------------------------------------------------
// Positions are pixels of the 1024 x 768 frame; buttons 1 left, 2 right. g_mouse_button_released_mask is the
// graphics library's.
//
// The pumps do not hand button events to the screens directly: they record each press and release, with where it
// happened, and a screen meets them one at a time, in order, as it takes its snapshots. A press is held, for the
// screens, from the snapshot that delivers it to the one that delivers its release, so a screen that acts while a
// button is held and one that acts on the release both see every click: a press and release that came in one
// poll, or a click given while a delay pumped (pumps that take no snapshot). Whether a screen takes an event is decided as the snapshot delivers it, by the
// gesture rules of the input layer (win32/input_gestures.h): the second press of a double click whose first press
// another screen took is dropped with its release, and so is the release of a press a screen that has since changed
// took; a press given before the screen was on view (win32/input_gestures.h) is dropped with its release. The first
// snapshot after the screen changed drops what the screens before were given (the keys and clicks given up to the last
// input a screen took), and ClearInputAndWaitForMouseRelease does so as a screen opens.
extern int32_t g_mouse_x;
extern int32_t g_mouse_y;
// The buttons held as the screens see them (above), 1 left, 2 right.
extern int32_t g_mouse_button_down_mask;
// Taken by UpdateMouseSnapshot: the position, and the buttons released since the last snapshot OR those held.
extern int32_t g_mouse_x_snapshot;
extern int32_t g_mouse_y_snapshot;
extern int32_t g_mouse_button_mask_snapshot;
// Nonzero when the mouse is used (set at start-up); 0 keeps every snapshot at zero.
extern int32_t g_legacy_mouse_active;

// The most button events the record keeps; a press past them is refused with its release.
#define ADVENTURE_RECORDED_BUTTON_EVENTS 64

// The pointer moved to (x, y): the screens' position follows it at once (hover looks need no click).
void RecordAdventureMouseMotion(int32_t x, int32_t y);
// A button (1 left, 2 right) went down (down nonzero) or up at (x, y); a press carries the input device's count of
// quick presses (2 for a double click's second).
void RecordAdventureMouseButton(int32_t button, int down, int32_t x, int32_t y, int clicks = 1);
// 1 when the front key was given after the button event the last snapshot delivered: a screen's step takes that
// event first, and the key waits for the next step (or the next screen, when the event closed this one).
int QueuedKeyCameAfterSnapshotButton();
// Button events recorded and not yet delivered to a screen.
int PendingAdventureMouseButtonEvents();
// Forgets the record and sets what the screens see from the buttons held now, with every arrival so far counted as
// taken: for the adventure coming back after another screen's pump (the duel, the deck builder, the portrait
// editor) had the mouse.
void ResetAdventureMouseRecord(int32_t held_buttons);

// ---- the key queue -------------------------------------------------------------------------------------------------
// Inserts the code at the front (read next), so a key pushed by a command is read before everything already
// queued. On a full queue the key that would be read last falls off.
void PushQueuedKeyInput(int32_t code);
// Pops the next key, pumping (one PumpOpeningMenuWait per empty poll) until one arrives, and normalises it:
// Escape 0x1B, Enter 0x0D, Tab 0x09, Shift+Tab 0x0F, Backspace 0x08; F1-F6, Insert, Delete and the cursor codes keep
// their value.
int32_t PopNormalizedQueuedKeyInput();
// The normalisation alone.
int32_t NormalizeKeyCode(int32_t code);
// The front key without removing it; 0 when empty.
int32_t PeekQueuedKeyInput();
// -1 when the queue is empty, else 0.
int IsKeyInputQueueEmpty();
// Drops every queued key.
void ClearQueuedKeyInput();
// The first wait of a screen that opens (the screen a player sees changes here), or of one a box or screen opened
// from it has closed back to. Drops what the screen before left: the keys and the presses given up to the last key or
// click a screen took (with the presses' releases), the repeats of a held key, a release already delivered, and the
// release of a button whose press was delivered, pumping until it comes. The screen is on view from the next frame
// presented: a key or click given before that (while the screen before showed or closed, while this one was made, or
// while the animation that brought it, a zoom or a dissolve, played) answers nothing on it, and the screens drop it
// as they read; one given once it is on view is its own. The second press of a double click whose
// first press went to the screen before is none of its either: a double click is one gesture.
void ClearInputAndWaitForMouseRelease();
// The same between two steps of one screen that goes on (the board's walk, a list clicked again): the screen is the
// same, so a double click's second press is a click of its own for it.
void ClearStepInputAndWaitForMouseRelease();
// One host pump, then the snapshot, which delivers the next recorded button event.
void UpdateMouseSnapshot();
// 0 at once while the computer opponent simulates. Otherwise pumps until a button shows in the snapshot or a key
// is queued; answers the snapshot's buttons, or when there are none the next normalised key; then waits for the
// buttons' release and drops every queued key. The wait is a screen of its own: a notice, an intro, a card shown.
int WaitForInputEvent();
// 0 while the computer opponent simulates or a duel runs; else WaitForInputEvent().
int WaitForInputEventUnlessBlocked();

// ---- the world screen --------------------------------------------------------------------------------------------
// The direction the figure walks: 0 still, 1-8 the map directions (1 north, clockwise).
extern int32_t g_world_move_dir_index;
// 1 only while the load menu runs from the world screen.
extern int32_t g_loadsave_skip_esc;

// A pending panel command becomes its key (answer 0); otherwise one pump, and a click on the world screen becomes
// a movement key or opens the command menu (answer 1).
int QueuePendingMenuActionInput();
// The movement key of a click at screen (x, y): the screen direction from the figure in sectors of 45 degrees; 32
// (space, stop) on the figure; -1 outside the world view.
int MapWorldClickToMovementKey(int x, int y);
// The command menu button at the top right of the world view: {x, y, width, height}.
void GetAdventureRightClickMenuButtonRect(int* rect);
// 1 when (x, y) lies in that button (left and top edges inside, right and bottom outside).
int IsAdventureRightClickMenuButtonHit(int x, int y);
// The command menu: the chosen command's key goes to the front of the queue. Answers the option + 1, 0 when
// cancelled.
int RunRightClickMenuAndQueueInput();
// The world screen's input and travel step, once a frame: one key acted on, the travel step, the card pool
// recounted, the rest of the queue dropped.
void UpdateAdventureWorldInputAndMovement();
// Counts the world magics' active effects down, once a frame.
void TickWorldMagicSlotTimers();
// The command the world screen performs for a normalised key (the dispatch of UpdateAdventureWorldInputAndMovement).
void DispatchAdventureWorldCommandKey(int32_t key);
// The power of the amulet of colour 1-5 (keys "1"-"5").
void UseWorldAmulet(int colour);
