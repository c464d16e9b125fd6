/*
 * Breaks texts into lines by measured pixel width and builds and shows the hint a town gives about
 * one or two cards. Both wrappers walk the text word by word, gather a line in a WrapOutput and
 * copy it to the caller's buffer, cutting what does not fit. The popup builds the message from a
 * card sentence and a line read from "hints.txt", wraps it, centres it on a panel and waits for
 * input. Widths are measured with page 0's window bounds, so its font must be set before wrapping.
 */
#include "adventure/hintText.h"

#include <cstdio>
#include <cstring>

#include "adventure/adventure_input.h"
#include "adventure/adventure_text_files.h"
#include "adventure/adventure_ui.h"
#include "adventure/card_shop.h"
#include "adventure/new_game.h"
#include "adventure/visit_screen.h"
#include "art/text.h"
#include "data/carddata.h"
#include "data/checked_format.h"
#include "duel/duel_globals.h"
#include "win32/file_io.h"

namespace {

// Appends up to n characters of text to out, always keeping it terminated within size.
void append(char* out, size_t size, size_t* used, const char* text, size_t n)
{
    // used leaves out the terminator, whose byte is held back: with size 10 and used 7, two more
    // characters fit. A full buffer is left as it is.
    if (*used + 1 >= size) return;
    const size_t room = size - 1 - *used;
    const size_t take = n < room ? n : room;
    std::memcpy(out + *used, text, take);
    *used += take;
    out[*used] = '\0';
}

void append_char(char* out, size_t size, size_t* used, char c)
{
    append(out, size, used, &c, 1);
}

// The line being built, cut at WRAP_LINE_BYTES - 1 characters.
struct LineBuffer {
    char text[WRAP_LINE_BYTES] = "";
    size_t length = 0;
    void add(const char* p, size_t n)
    {
        // length stays at most WRAP_LINE_BYTES - 1, so room cannot wrap below zero; characters
        // beyond it are dropped.
        const size_t room = sizeof text - 1 - length;
        const size_t take = n < room ? n : room;
        std::memcpy(text + length, p, take);
        length += take;
        text[length] = '\0';
    }
    void clear()
    {
        length = 0;
        text[0] = '\0';
    }
};

// The output of a wrap and the line being built.
struct WrapOutput {
    WrapOutput(char* o, size_t n) : out(o), size(n) {}
    char* out;
    size_t size;
    size_t used = 0;
    LineBuffer line;
    // Pixels, not characters. flush_line leaves it standing and end_line sets it to 0; the drop
    // cap wrapper still needs the old width after a flush.
    int line_width = 0;
    // The line goes out; the next starts empty.
    void flush_line()
    {
        append(out, size, &used, line.text, line.length);
        line.clear();
    }
    // The line and a line break go out.
    void end_line()
    {
        flush_line();
        append_char(out, size, &used, '\n');
        line_width = 0;
    }
};

int measure(const char* text, size_t n)
{
    return MeasureTextSpanWidth(&g_page0_window_bounds, text, static_cast<int>(n));
}

// The word at p: its leading blanks and the characters up to a blank, a line break or the end.
const char* word_end(const char* p)
{
    while (*p == ' ') ++p;
    while (*p != '\0' && *p != ' ' && *p != '\n') ++p;
    return p;
}

const char* skip_blanks(const char* p, const char* end)
{
    while (p < end && *p == ' ') ++p;
    return p;
}

// An id without a table row gives an empty name, so the sentence is still built.
const char* card_name_by_id(int card_id)
{
    const int row = CardTypeFromID(card_id);
    return row >= 0 ? global_cards_data[row].short_name : "";
}

}  // namespace

// For "  ab cd" the answer points at the blank after "ab". Null means only blanks were left. At a
// line break the answer is the break itself, so a caller that loops must step over it.
const char* FindTextWordBreak(const char* text)
{
    if (text == nullptr) return nullptr;
    while (*text == ' ') ++text;
    if (*text == '\0') return nullptr;
    while (*text != '\0' && *text != ' ' && *text != '\n') ++text;
    return text;
}

// Breaks in the text are kept, and a word that would pass the width starts a new line: at 80 of
// 100 pixels, a word of 30 goes down. Words are not split, even one wider than the width.
char* WrapTextToWidthForPopup(const char* text, char* out, size_t size, int width)
{
    if (out == nullptr || size == 0) return nullptr;
    out[0] = '\0';
    if (text == nullptr) return out;
    WrapOutput w(out, size);
    const char* p = text;
    while (*p != '\0') {
        if (*p == '\n') {
            w.end_line();
            ++p;
            continue;
        }
        // A word carries its leading blanks, so the spacing is measured with it. p is at neither a
        // break nor the end here, so the word has at least one character and the loop advances.
        const char* end = word_end(p);
        const int word_width = measure(p, static_cast<size_t>(end - p));
        const char* from = p;
        if (w.line_width + word_width > width) {
            w.end_line();
            // Blanks that parted the word from the line above would indent the new line, so they
            // are left out.
            from = skip_blanks(p, end);
        }
        w.line.add(from, static_cast<size_t>(end - from));
        w.line_width += word_width;
        p = end;
    }
    w.flush_line();
    return out;
}

// Differs from the popup's wrapper in its last word, which is written straight to the output and
// ends the call.
char* WrapTextToWidthForDropCap(const char* text, char* out, size_t size, int width)
{
    if (out == nullptr || size == 0) return nullptr;
    out[0] = '\0';
    if (text == nullptr) return out;
    WrapOutput w(out, size);
    const char* p = text;
    while (*p != '\0') {
        if (*p == '\n') {
            w.flush_line();
            // A run of breaks is copied one for one, so empty lines between paragraphs survive.
            for (; *p == '\n'; ++p) append_char(out, size, &w.used, '\n');
            w.line_width = 0;
            continue;
        }
        const char* end = word_end(p);
        const size_t n = static_cast<size_t>(end - p);
        const int word_width = measure(p, n);
        if (*end == '\0') {
            // The text's last word is measured whole; a line it does not fit on ends before it.
            w.flush_line();
            // line_width still holds the width of the line just flushed, which is what the last
            // word has to fit beside.
            if (w.line_width + word_width > width) append_char(out, size, &w.used, '\n');
            append(out, size, &w.used, p, n);
            return out;
        }
        if (w.line_width + word_width <= width) {
            w.line.add(p, n);
            w.line_width += word_width;
        } else {
            w.end_line();
            const char* from = skip_blanks(p, end);
            w.line.add(from, static_cast<size_t>(end - from));
            w.line_width = word_width;
        }
        p = end;
    }
    w.flush_line();
    return out;
}

// out must already hold a terminated text, since the hint is added at its end. A hint without an
// offset, a missing file or a failed seek leaves it unchanged.
void AppendTownHintBodyText(int n, char* out, size_t size)
{
    if (out == nullptr || n < 0 || n >= HINT_CAPACITY || g_hint_text_offsets[n] < 0) return;
    FILE* file = valdrenne_fopen("hints.txt", "rt");
    if (file == nullptr) return;
    if (std::fseek(file, static_cast<long>(g_hint_text_offsets[n]), SEEK_SET) == 0) {
        char line[WRAP_LINE_BYTES + 1];
        while (valdrenne_fgets(line, sizeof line, file) != nullptr) {
            line[std::strcspn(line, "\r\n")] = '\0';
            // Empty lines at the offset are passed over; the first line with text is the whole
            // hint, and the loop ends there.
            if (line[0] == '\0') continue;
            const size_t used = std::strlen(out);
            if (used < size) {
                size_t at = used;
                append(out, size, &at, line, std::strlen(line));
            }
            break;
        }
    }
    valdrenne_fclose(file);
}

void BuildTownHintMessage(int n, char* out, size_t size)
{
    if (out == nullptr || size == 0) return;
    out[0] = '\0';
    if (n < 0 || n >= HINT_CAPACITY) return;
    const int a = g_hint_card_pairs[n][0], b = g_hint_card_pairs[n][1];
    if (b == -1) {
        checked_sprintf(out, size, g_adv_hinttext[1], card_name_by_id(a));
    } else {
        // The deck decides the order: for the pair (10, 20), a deck holding 10 puts 20 first and
        // 10 second; otherwise 10 comes first.
        const bool owns = DeckContainsCsvid(a) != 0;
        char first[64], second[64];
        std::snprintf(first, sizeof first, "%s", card_name_by_id(owns ? b : a));
        std::snprintf(second, sizeof second, "%s", card_name_by_id(owns ? a : b));
        FormatMessageInserts(out, size, g_adv_hinttext[0], first, second);
    }
    AppendTownHintBodyText(n, out, size);
    size_t used = std::strlen(out);
    // 0x94 is the closing double quote of Windows-1252. It goes in last, after the hint's own
    // words, and is dropped when the buffer is full.
    append_char(out, size, &used, static_cast<char>(0x94));
}

void ShowTownHintTextPopup(int n)
{
    char message[HINT_POPUP_TEXT_BYTES];
    BuildTownHintMessage(n, message, sizeof message);
    static SpriteFileSet panels;
    panels.load("BuyButtons.spr", 8);
    PageBounds zero = ScreenKitPage(0, g_page0_window_bounds.font_slot);
    if (const EncodedSprite* panel = panels.at(0)) DrawEncodedImageUiScaled(&zero, 220, 52, panel, 197, 271);
    // The lines stand on the panel's dark field, inside its gold line.
    const int field[4] = {ScaleUiCoordinate(234), ScaleUiCoordinate(67), ScaleUiCoordinate(404), ScaleUiCoordinate(308)};
    const PageTextBox box(&zero, field[0], field[1], field[2] - field[0], field[3] - field[1]);
    // The extra 64 bytes leave room for the breaks that wrapping inserts.
    char wrapped[HINT_POPUP_TEXT_BYTES + 64];
    WrapTextToWidthForPopup(message, wrapped, sizeof wrapped, ScaleUiCoordinate(133));
    // The lines a few rows apart, as a text menu's caption is set: at the font's own step a descender touched the
    // capitals of the line below.
    int lines = 0;
    // Counted before drawing, because the first line's height depends on the number of lines. A
    // break at the very end adds no line.
    for (const char* p = wrapped; *p != '\0'; ++lines) {
        const char* end = std::strchr(p, '\n');
        p = end != nullptr ? end + 1 : p + std::strlen(p);
    }
    const int step = GetFontLineHeight(zero.font_slot) + TextMenuLineLeading();
    // Spreads the lines evenly about 188: unscaled, four lines with a step of 20 stand at 158,
    // 178, 198 and 218.
    int y = ScaleUiCoordinate(188) - lines * step / 2 + step / 2;
    for (char* p = wrapped; *p != '\0'; y += step) {
        char* end = std::strchr(p, '\n');
        // Each break is overwritten with a terminator so that its line can be drawn as a string of
        // its own; wrapped cannot be counted again afterwards.
        if (end != nullptr) *end = '\0';
        DrawFormattedTextShadowedCentered(&zero, 254, ScaleUiCoordinate(320), y, "%s", p);
        p = end != nullptr ? end + 1 : p + std::strlen(p);
    }
    WaitForInputEventUnlessBlocked();
    panels.release();
}
