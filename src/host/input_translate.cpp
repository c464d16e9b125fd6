/*
 * Turns SDL key codes and typed UTF-8 into the numbers the game logic reads, with a separate
 * mapping for each keyboard model. The adventure mapping is the one with memory: a press and a
 * release both update the shared held arrows first, then derive their code from the result, so
 * calls must arrive in event order. The other two key mappings depend on their argument alone.
 * Both text conversions walk their input through one UTF-8 decoder and one Windows-1252 lookup,
 * and differ in what they do with a character that has no byte.
 */
#include "host/input_translate.h"

#include "adventure/adventure_input.h"

// Outlives each call: an arrow pressed stays set until its release is passed to
// adventure_key_up_code, and until then it can turn other presses into diagonals.
HeldArrows g_held_arrows;

namespace {

// Gives press and release the same flag to write, or null for a key that is no arrow. An arrow and
// its keypad twin share one flag, so releasing either clears the direction.
uint8_t* held_flag(SDL_Keycode key)
{
    switch (key) {
    case SDLK_UP:
    case SDLK_KP_8:
        return &g_held_arrows.up;
    case SDLK_DOWN:
    case SDLK_KP_2:
        return &g_held_arrows.down;
    case SDLK_LEFT:
    case SDLK_KP_4:
        return &g_held_arrows.left;
    case SDLK_RIGHT:
    case SDLK_KP_6:
        return &g_held_arrows.right;
    default:
        return nullptr;
    }
}

// Two held arrows make a diagonal, tested in this order.
int32_t held_diagonal()
{
    // The order matters with three arrows held: up, left and right give Home, because up with left
    // is tested first. Opposite arrows alone make no diagonal.
    const HeldArrows& h = g_held_arrows;
    if (h.up && h.left) return KEYCODE_HOME;
    if (h.up && h.right) return KEYCODE_PAGE_UP;
    if (h.left && h.down) return KEYCODE_END;
    if (h.right && h.down) return KEYCODE_PAGE_DOWN;
    return 0;
}

}  // namespace

int32_t adventure_key_down_code(SDL_Keycode key, SDL_Keymod modifiers)
{
    // The flag is set before the diagonal test so that the second arrow completes the pair: with
    // Up held, pressing Right answers 0x4900, not 0x4D00.
    if (uint8_t* flag = held_flag(key)) *flag = 1;
    if (int32_t diagonal = held_diagonal()) return diagonal;
    switch (key) {
    case SDLK_BACKSPACE:
        return KEYCODE_BACKSPACE;
    case SDLK_TAB:
        return (modifiers & SDL_KMOD_SHIFT) ? KEYCODE_SHIFT_TAB : KEYCODE_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KEYCODE_ENTER;
    case SDLK_ESCAPE:
        return KEYCODE_ESCAPE;
    case SDLK_DELETE:
        return KEYCODE_DELETE;
    case SDLK_INSERT:
        return KEYCODE_INSERT;
    case SDLK_HOME:
    case SDLK_KP_7:
        return KEYCODE_HOME;
    case SDLK_PAGEUP:
    case SDLK_KP_9:
        return KEYCODE_PAGE_UP;
    case SDLK_END:
    case SDLK_KP_1:
        return KEYCODE_END;
    case SDLK_PAGEDOWN:
    case SDLK_KP_3:
        return KEYCODE_PAGE_DOWN;
    case SDLK_RIGHT:
    case SDLK_KP_6:
        return KEYCODE_RIGHT;
    case SDLK_LEFT:
    case SDLK_KP_4:
        return KEYCODE_LEFT;
    case SDLK_DOWN:
    case SDLK_KP_2:
        return KEYCODE_DOWN;
    case SDLK_UP:
    case SDLK_KP_8:
        return KEYCODE_UP;
    default:
        return 0;
    }
}

int32_t adventure_key_up_code(SDL_Keycode key)
{
    // Cleared before the tests, so with Up and Right held, releasing Right answers Up's 0x4800.
    if (uint8_t* flag = held_flag(key)) *flag = 0;
    if (int32_t diagonal = held_diagonal()) return diagonal;
    // No diagonal is left here, so at most two opposite arrows are held; up wins over down, and
    // left over right.
    if (g_held_arrows.up) return KEYCODE_UP;
    if (g_held_arrows.down) return KEYCODE_DOWN;
    if (g_held_arrows.left) return KEYCODE_LEFT;
    if (g_held_arrows.right) return KEYCODE_RIGHT;
    return 0;
}

int32_t forward_key_virtual_code(SDL_Keycode key)
{
    // SDL's Delete is 127: it must be caught before the rule that passes values up to 255 through.
    switch (key) {
    case SDLK_DELETE:
        return 0x2E;
    case SDLK_F1:
        return 0x70;
    case SDLK_F2:
        return 0x71;
    case SDLK_F3:
        return 0x72;
    case SDLK_F4:
        return 0x73;
    case SDLK_F5:
        return 0x74;
    case SDLK_F6:
        return 0x75;
    case SDLK_F8:
        return 0x77;
    case SDLK_F9:
        return 0x78;
    case SDLK_F10:
        return 0x79;
    case SDLK_F12:
        return 0x7B;
    case SDLK_HOME:
        return 0x24;
    case SDLK_PAGEUP:
        return 0x21;
    case SDLK_END:
        return 0x23;
    case SDLK_PAGEDOWN:
        return 0x22;
    case SDLK_LEFT:
        return 0x25;
    case SDLK_UP:
        return 0x26;
    case SDLK_RIGHT:
        return 0x27;
    case SDLK_DOWN:
        return 0x28;
    default:
        break;
    }
    // SDL's letter codes are the lower-case characters, while virtual keys use the capitals:
    // SDLK_D, 100, becomes 68. This must precede the pass-through below, which would let 100 out
    // unchanged.
    if (key >= SDLK_A && key <= SDLK_Z) return static_cast<int32_t>(key - SDLK_A + 'A');
    if (key >= 1 && key <= 255) return static_cast<int32_t>(key);
    return -1;
}

int32_t visagerie_key_code(SDL_Keycode key)
{
    // SDL's arrow codes lie far above 255, so without these cases they would be dropped at the
    // end.
    switch (key) {
    case SDLK_RIGHT:
        return 39;
    case SDLK_LEFT:
        return 37;
    case SDLK_DOWN:
        return 40;
    case SDLK_UP:
        return 38;
    default:
        break;
    }
    if (key >= 1 && key <= 255) return static_cast<int32_t>(key);
    return -1;
}

namespace {

// Code points of the Windows-1252 bytes 0x80-0x9F; 0 marks the five bytes the code page leaves unassigned.
constexpr uint16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The Windows-1252 byte of a code point, or -1 when the code page has none.
int windows_1252_byte(uint32_t code_point)
{
    // ASCII and 0xA0-0xFF have the same values in Unicode and Windows-1252. Code points 0x80-0x9F
    // are left to the table, which holds none of them, so they answer -1.
    if (code_point < 0x80 || (code_point >= 0xA0 && code_point <= 0xFF)) return static_cast<int>(code_point);
    for (int i = 0; i < 32; ++i)
        if (kWindows1252High[i] != 0 && kWindows1252High[i] == code_point) return 0x80 + i;
    return -1;
}

// Decodes one UTF-8 sequence at text; answers its length (at least 1) and the code point, or 0xFFFFFFFF for a
// malformed, overlong or surrogate sequence, whose first byte alone is then skipped.
size_t decode_utf8(const unsigned char* text, uint32_t* code_point)
{
    unsigned char lead = text[0];
    *code_point = 0xFFFFFFFFu;
    if (lead < 0x80) {
        *code_point = lead;
        return 1;
    }
    int extra;
    uint32_t value;
    uint32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        // A stray continuation byte, or a lead of 0xF8 and up, is used up alone so the caller
        // moves on.
        return 1;
    }
    for (int k = 1; k <= extra; ++k) {
        if ((text[k] & 0xC0) != 0x80) return 1;  // also stops at the NUL
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (text[k] & 0x3F);
    }
    if (value >= minimum && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF)) *code_point = value;
    // A complete sequence is consumed whole even if its value was refused: C0 80 gives 0, below
    // the minimum 0x80, and counts as one bad character of length 2.
    return static_cast<size_t>(extra) + 1;
}

}  // namespace

size_t valdrenne_utf8_to_windows_1252(const char* text, char* out, size_t size)
{
    if (out == nullptr || size == 0) return 0;
    size_t written = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text != nullptr ? text : "");
    // One byte is kept back for the NUL, so a size of 1 yields an empty string.
    while (*p != 0 && written + 1 < size) {
        uint32_t code_point;
        p += decode_utf8(p, &code_point);
        int byte = code_point == 0xFFFFFFFFu ? -1 : windows_1252_byte(code_point);
        if (byte > 0) out[written++] = static_cast<char>(byte);
    }
    out[written] = '\0';
    return written;
}

size_t adventure_typed_text_codes(const char* text, int32_t* codes, size_t max)
{
    if (codes == nullptr) return 0;
    size_t written = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text != nullptr ? text : "");
    while (*p != 0 && written < max) {
        uint32_t code_point;
        p += decode_utf8(p, &code_point);
        const int byte = code_point == 0xFFFFFFFFu ? -1 : windows_1252_byte(code_point);
        // Stored as int32_t without passing through char, so bytes from 0x80 up stay positive. No
        // terminator is written, so all max entries can hold codes.
        codes[written++] = byte > 0 ? byte : ADVENTURE_KEY_UNUSABLE_CHARACTER;
    }
    return written;
}
