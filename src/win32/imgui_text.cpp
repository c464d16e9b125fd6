/*
 * Converts text in both directions between Windows-1252 and UTF-8 through one lookup table, and
 * strips "&" markers byte by byte. The table is filled at the first conversion that needs it and
 * only read afterwards; the reverse direction searches the same table. The three functions that
 * fill a buffer share one contract: a null or zero-sized buffer gets nothing and answers 0, and
 * the write loop holds back one byte for the NUL.
 */
#include "win32/imgui_text.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>
#include <string>

#include "win32/gdi_internal.h"

namespace {

// The code point of every Windows-1252 byte, taken once from the text layer's own conversion so that the two
// directions can never disagree.
struct CodePointTable {
    uint32_t of_byte[256];
    CodePointTable()
    {
        for (int byte = 0; byte < 256; ++byte) {
            of_byte[byte] = static_cast<uint32_t>(byte);
            const char single = static_cast<char>(byte);
            std::string utf8;
            // Byte 0 and a byte that fails to convert keep their own value as code point, set
            // above.
            if (byte == 0 || !utf8_from_windows_text(&single, 1, &utf8) || utf8.empty()) continue;
            unsigned int code_point = 0;
            ImTextCharFromUtf8(&code_point, utf8.data(), utf8.data() + utf8.size());
            of_byte[byte] = code_point;
        }
    }
};

const CodePointTable& code_points()
{
    static const CodePointTable table;
    return table;
}

size_t utf8_length(uint32_t code_point)
{
    if (code_point < 0x80) return 1;
    if (code_point < 0x800) return 2;
    if (code_point < 0x10000) return 3;
    return 4;
}

// Writes exactly utf8_length(code_point) bytes, with no NUL and no bounds check, so the caller
// reserves the room first. 0x20AC becomes E2 82 AC.
void put_utf8(uint32_t code_point, char* out)
{
    if (code_point < 0x80) {
        out[0] = static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out[0] = static_cast<char>(0xC0 | (code_point >> 6));
        out[1] = static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (code_point >> 12));
        out[1] = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out[0] = static_cast<char>(0xF0 | (code_point >> 18));
        out[1] = static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        out[2] = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out[3] = static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

}  // namespace

size_t imgui_text_from_windows(const char* text, char* out, size_t size)
{
    if (out == nullptr || size == 0) return 0;
    size_t written = 0;
    if (text != nullptr) {
        const CodePointTable& table = code_points();
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
            const uint32_t code_point = table.of_byte[*p];
            const size_t length = utf8_length(code_point);
            // With >= a byte stays free for the NUL: a three-byte character fits an empty buffer
            // of size 4, but not one of size 3.
            if (written + length >= size) break;
            put_utf8(code_point, out + written);
            written += length;
        }
    }
    out[written] = '\0';
    return written;
}

int windows_byte_for_code_point(uint32_t code_point)
{
    if (code_point == 0) return -1;
    // 0x80 to 0x9F is left to the table, since those bytes mostly stand for code points elsewhere:
    // 0x20AC is byte 0x80.
    if (code_point < 0x80 || (code_point >= 0xA0 && code_point < 0x100)) return static_cast<int>(code_point);
    const CodePointTable& table = code_points();
    for (int byte = 0x80; byte < 0xA0; ++byte)
        if (table.of_byte[byte] == code_point) return byte;
    return -1;
}

size_t windows_text_from_imgui(const char* utf8, char* out, size_t size, size_t max_characters)
{
    if (out == nullptr || size == 0) return 0;
    size_t written = 0;
    if (utf8 != nullptr) {
        const char* end = utf8 + std::strlen(utf8);
        for (const char* p = utf8; p < end && written + 1 < size && written < max_characters;) {
            unsigned int code_point = 0;
            const int used = ImTextCharFromUtf8(&code_point, p, end);
            // Advancing by at least one byte guarantees that the loop ends.
            p += used > 0 ? used : 1;
            const int byte = windows_byte_for_code_point(code_point);
            // Dropped characters do not count towards max_characters, because only written bytes
            // are counted.
            if (byte > 0) out[written++] = static_cast<char>(byte);
        }
    }
    out[written] = '\0';
    return written;
}

size_t strip_mnemonic_markers(const char* text, size_t max_characters, char* out, size_t size)
{
    if (out == nullptr || size == 0) return 0;
    size_t written = 0;
    if (text != nullptr) {
        for (size_t i = 0; i < max_characters && text[i] != '\0' && written + 1 < size; ++i) {
            if (text[i] != '&') {
                out[written++] = text[i];
                continue;
            }
            // Skipping the second marker keeps it from starting another pair: "A&&B&C" gives
            // "A&BC". A pair split by max_characters counts as a single marker and is dropped.
            if (i + 1 < max_characters && text[i + 1] == '&') {
                out[written++] = '&';
                ++i;
            }
        }
    }
    out[written] = '\0';
    return written;
}
