/*
 * Expands a small printf-like format without handing it to printf. A first pass checks the whole
 * format against the argument list; only a format that passes is expanded by a second pass, which
 * walks it the same way and so needs no checks of its own. Formatted and plain output both go
 * through one bounded append that keeps the buffer terminated.
 */
#include "duel/duel_text.h"

#include <cstdio>
#include <cstring>

namespace {

bool format_matches(const char* format, const DuelFormatArg* args, int count)
{
    int used = 0;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        if (used >= count) return false;
        if (*p == 's' && args[used].text != nullptr) {
            ++used;
            continue;
        }
        if (*p == 'd' && args[used].text == nullptr) {
            ++used;
            continue;
        }
        // A lone '%' at the very end is refused here or by the count check above, so the loop
        // never steps past the terminator.
        return false;
    }
    return true;
}

void append(char* out, size_t size, size_t* length, const char* text, size_t text_length)
{
    // Leaving here when full also keeps the unsigned subtraction below from wrapping. With size 8
    // and length 5 the room is 2.
    if (*length + 1 >= size) return;
    const size_t room = size - 1 - *length;
    const size_t n = text_length < room ? text_length : room;
    std::memcpy(out + *length, text, n);
    *length += n;
    out[*length] = '\0';
}

}  // namespace

size_t duel_format_checked(char* out, size_t size, const char* format, const DuelFormatArg* args, int count)
{
    if (out == nullptr || size == 0) return 0;
    out[0] = '\0';
    if (format == nullptr) return 0;
    size_t length = 0;
    if (!format_matches(format, args, count)) {
        append(out, size, &length, format, std::strlen(format));
        return length;
    }
    int used = 0;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            append(out, size, &length, p, 1);
            continue;
        }
        ++p;
        if (*p == '%') {
            append(out, size, &length, "%", 1);
        } else if (*p == 's') {
            const char* text = args[used++].text;
            append(out, size, &length, text, std::strlen(text));
        } else {
            char number[16];
            const int n = std::snprintf(number, sizeof(number), "%d", args[used++].number);
            append(out, size, &length, number, static_cast<size_t>(n));
        }
    }
    return length;
}
