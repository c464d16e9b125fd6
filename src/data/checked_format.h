// The one way a line of a data file is used as a printf-style format.
//
// The game's texts carry "%s" and "%d" conversions that their call sites fill in. Since the texts are data,
// a text may ask for more, fewer or other conversions than the call site passes; handing it to printf would
// then read arguments that are not there. The formatter walks the format itself: the k-th conversion it
// meets is rendered only when the next unused argument the call site supplied is of its kind (an integer for
// d, i, u, x, X, o and c; a text for s); every other '%' sequence ("%n", "%p", "%f", "%*d", a conversion
// whose kind does not match, a conversion with no argument left) is copied to the output as it stands, and
// an argument nobody asked for is ignored. "%%" gives one '%'. The output is always cut to the buffer.
//
// Accepted between '%' and the conversion letter: the flags "-+ #0", a width and a ".precision" of at most
// three digits each, and the length modifiers hh, h, l, ll, z, j, t (ignored: the value is the one passed).
#pragma once

#include <array>
#include <cstddef>
#include <span>

// One argument a call site supplies.
struct FormatArg {
    enum Kind : unsigned char { kInt, kString };
    Kind kind;
    int int_value;
    const char* string_value;  // null prints as the empty text
};

inline FormatArg format_arg(int value)
{
    return FormatArg{FormatArg::kInt, value, nullptr};
}
inline FormatArg format_arg(const char* text)
{
    return FormatArg{FormatArg::kString, 0, text};
}

// Formats into out (size bytes; nothing is written when out is null or size is 0, otherwise the result is
// always NUL-terminated) and answers the number of characters written. *truncated (when given) tells
// whether the result was cut to fit.
int checked_format(char* out, size_t size, const char* format, std::span<const FormatArg> args,
                   bool* truncated = nullptr);

// The same, appended after the NUL-terminated text already in out; answers the new length of the whole
// text. A buffer without a NUL in its size is treated as full.
int checked_format_append(char* out, size_t size, const char* format, std::span<const FormatArg> args,
                          bool* truncated = nullptr);

// checked_format with the arguments written out: checked_sprintf(buffer, sizeof buffer, line, name, 3).
template <typename... Args>
int checked_sprintf(char* out, size_t size, const char* format, const Args&... args)
{
    const std::array<FormatArg, sizeof...(Args)> list{format_arg(args)...};
    return checked_format(out, size, format, std::span<const FormatArg>(list.data(), list.size()));
}

// The conversions the format asks for, in order, one letter each: 'd' for an integer conversion, 's' for a
// text, written into out (at most size - 1 letters, NUL-terminated). Answers the number of conversions, or
// -1 when the format holds a '%' sequence that is neither "%%" nor a conversion the formatter could ever
// render, so that a tool can insist that a text carries exactly the conversions its callers supply.
int format_conversion_signature(const char* format, char* out, size_t size);
