// How far two colours stand apart as a reader sees them: the relative luminance of a colour and the contrast ratio
// of two, as the web's accessibility rules define them (1:1 for the same colour, 21:1 for black on white). The text
// record, the duel's dialogs and the card drawing choose and judge their inks by it.
#pragma once

#include <algorithm>
#include <cmath>

#include "win32/win32_compat.h"

inline double valdrenne_relative_luminance(COLORREF c)
{
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) + 0.0722 * channel(GetBValue(c));
}

// The ratio of two relative luminances.
inline double valdrenne_luminance_contrast(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

inline double valdrenne_contrast_ratio(COLORREF a, COLORREF b)
{
    return valdrenne_luminance_contrast(valdrenne_relative_luminance(a), valdrenne_relative_luminance(b));
}
