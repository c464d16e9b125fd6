/*
 * Bounded string copies around one memmove routine: the cutting and whole copies measure the text
 * and hand it on, and the path copy then swaps slashes inside the finished buffer.
 */
#include "win32/text_copy.h"

#include <cerrno>
#include <cstring>

size_t valdrenne_copy_cut(char* out, size_t size, const char* text)
{
    return valdrenne_copy_cut_n(out, size, text, text == nullptr ? 0 : std::strlen(text));
}

size_t valdrenne_copy_cut_n(char* out, size_t size, const char* text, size_t length)
{
    if (out == nullptr || size == 0) return 0;
    if (text == nullptr) length = 0;
    // With size 4 and length 10, three characters are kept and the NUL goes to out[3].
    if (length > size - 1) length = size - 1;
    if (length > 0) std::memmove(out, text, length);
    out[length] = '\0';
    return length;
}

void valdrenne_copy_with_slashes(char* out, size_t size, const char* text)
{
    if (out == nullptr || size == 0) return;
    size_t i = 0;
    if (text != nullptr) {
        for (; text[i] != '\0' && i + 1 < size; ++i) out[i] = text[i] == '\\' ? '/' : text[i];
    }
    out[i] = '\0';
}

int valdrenne_copy_whole(char* out, size_t size, const char* text)
{
    const size_t length = text == nullptr ? 0 : std::strlen(text);
    // Testing size == 0 first keeps size - 1 from wrapping to a huge limit that would let any
    // length through.
    if (out == nullptr || size == 0 || length > size - 1) {
        if (out != nullptr && size > 0) out[0] = '\0';
        errno = ENAMETOOLONG;
        return 0;
    }
    valdrenne_copy_cut_n(out, size, text, length);
    return 1;
}

int valdrenne_copy_path(char* out, size_t size, const char* path)
{
    if (!valdrenne_copy_whole(out, size, path)) return 0;
    // Source and target are the same buffer here, which works because each index is read before it
    // is written.
    valdrenne_copy_with_slashes(out, size, out);
    return 1;
}
