// Formatting of texts that come from the game's data files. Such a text is never handed to printf as a
// format: the checked formatter accepts only the conversions the call site supplies, in order.
#pragma once

#include <cstddef>

struct DuelFormatArg {
    const char* text;  // for %s; null means the argument is the number
    int number;        // for %d
};
inline DuelFormatArg duel_arg(const char* text)
{
    return DuelFormatArg{text ? text : "", 0};
}
inline DuelFormatArg duel_arg(int number)
{
    return DuelFormatArg{nullptr, number};
}

// Writes format into out with its conversions replaced by the arguments: each %s takes the next text argument
// and each %d the next number, %% is a percent sign. When the format asks for anything else (another
// conversion, flags, a width, more arguments than given, or a kind other than the argument's) the format
// text is copied unformatted instead. out is always terminated; answers the length written.
size_t duel_format_checked(char* out, size_t size, const char* format, const DuelFormatArg* args, int count);
