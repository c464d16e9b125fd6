// The three keyboard models the game logic reads, made from SDL key events: the adventure's key codes (with
// the held-arrow diagonals), the virtual-key messages of the duel and the deck builder, and the portrait
// editor's key messages; and the conversion of typed text to the program's Windows-1252.
#pragma once

#include <SDL3/SDL_keyboard.h>

#include <cstddef>
#include <cstdint>

// ---- adventure key codes -------------------------------------------------------------------------------------
// The scan code shifted left by 8 for cursor and editing keys, scan code and character together for
// Backspace, Tab, Enter and Escape.
#define KEYCODE_BACKSPACE 0x0E08
#define KEYCODE_TAB 0x0F09
#define KEYCODE_SHIFT_TAB 0x0F0F
#define KEYCODE_ENTER 0x1C0D
#define KEYCODE_ESCAPE 0x011B
#define KEYCODE_DELETE 0x5300
#define KEYCODE_INSERT 0x5200
#define KEYCODE_HOME 0x4700  // also up and left held
#define KEYCODE_PAGE_UP 0x4900  // also up and right held
#define KEYCODE_END 0x4F00  // also left and down held
#define KEYCODE_PAGE_DOWN 0x5100  // also right and down held
#define KEYCODE_RIGHT 0x4D00
#define KEYCODE_LEFT 0x4B00
#define KEYCODE_DOWN 0x5000
#define KEYCODE_UP 0x4800

// The arrows the adventure pump remembers as held between calls (keypad 8, 2, 4, 6 count as arrows).
struct HeldArrows {
    uint8_t up;
    uint8_t down;
    uint8_t left;
    uint8_t right;
};
extern HeldArrows g_held_arrows;

// A key press: marks a pressed arrow as held, then answers the code to push: a diagonal while two arrows make
// one (whatever key was pressed), else the key's own code; 0 pushes nothing (letters, digits and the like
// arrive through text input; function keys give nothing).
int32_t adventure_key_down_code(SDL_Keycode key, SDL_Keymod modifiers);
// A key release of any key: forgets a released arrow, then answers the code of the arrows still held (a
// diagonal, else the single arrow), or 0 when none is held.
int32_t adventure_key_up_code(SDL_Keycode key);

// ---- virtual keys of the duel and the deck builder --------------------------------------------------------------
// The wParam of WM_KEYDOWN / WM_KEYUP for a key, or -1 when the key is not forwarded (F7, F11, Insert, the
// keypad, and the other keys above 255).
int32_t forward_key_virtual_code(SDL_Keycode key);

// ---- portrait editor --------------------------------------------------------------------------------------------
// The wParam of the portrait editor's key messages: arrows as virtual keys, every key value from 1 to 255
// unchanged (letters stay lower case), or -1 for a key that is dropped.
int32_t visagerie_key_code(SDL_Keycode key);

// ---- typed text --------------------------------------------------------------------------------------------------
// Converts UTF-8 to Windows-1252 into out (always NUL-terminated when size > 0). Characters without a
// Windows-1252 form (and malformed bytes) are dropped, as is what does not fit. Answers the bytes written
// without the NUL.
size_t valdrenne_utf8_to_windows_1252(const char* text, char* out, size_t size);
// Each character of typed UTF-8 text as one adventure key code, in order: its Windows-1252 byte, or
// ADVENTURE_KEY_UNUSABLE_CHARACTER for a character the code page has no form for (a malformed byte counts as one).
// Answers the number of codes written, at most max.
size_t adventure_typed_text_codes(const char* text, int32_t* codes, size_t max);
