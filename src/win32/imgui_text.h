// Text between the game logic and Dear ImGui: window texts, labels and menu items are Windows-1252, ImGui
// draws and edits UTF-8. Also the mnemonic markers of button, static and menu labels ("&&" shows one "&", a
// single "&" is not shown).
//
// Every function writes into a caller's buffer and never allocates: the bridge converts the labels of every
// visible control on every frame.
#pragma once

#include <cstddef>
#include <cstdint>

// Holds the UTF-8 form of any Windows-1252 text of up to 1023 characters (3 bytes each at most) and its NUL.
#define VALDRENNE_IMGUI_TEXT_BUFFER 4096

// Converts Windows-1252 text (a NULL text is empty) into UTF-8 in out, cut at a character boundary when out is
// too small; always NUL-terminated when size > 0. Answers the bytes written without the NUL.
size_t imgui_text_from_windows(const char* text, char* out, size_t size);

// Converts UTF-8 into Windows-1252 in out, at most max_characters characters; characters without a
// Windows-1252 form and malformed bytes are dropped. Always NUL-terminated when size > 0. Answers the bytes
// written without the NUL.
size_t windows_text_from_imgui(const char* utf8, char* out, size_t size, size_t max_characters);

// The Windows-1252 byte of a Unicode code point, or -1 when it has none (0 has none either).
int windows_byte_for_code_point(uint32_t code_point);

// Copies text into out without its mnemonic markers: "&&" gives one "&", a single "&" is dropped (also one at
// the end). At most max_characters characters are read from text. Always NUL-terminated when size > 0.
// Answers the bytes written without the NUL.
size_t strip_mnemonic_markers(const char* text, size_t max_characters, char* out, size_t size);
