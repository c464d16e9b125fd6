// How well a mark stands out on the screen: the contrast ratio of two colours as the web's accessibility rules
// measure it (1 to 21, 3 the least for large or bold marks, 4.5 for text), and the ratio a mark's strokes reach
// against what lies behind them, leaving out its blended edges.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace vtest {

using Rgb = std::array<int, 3>;

inline double relative_luminance(const Rgb& c)
{
    const double weights[3] = {0.2126, 0.7152, 0.0722};
    double sum = 0;
    for (size_t i = 0; i < 3; ++i) {
        const double v = c[i] / 255.0;
        sum += weights[i] * (v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
    }
    return sum;
}

inline double contrast_ratio(const Rgb& a, const Rgb& b)
{
    const double la = relative_luminance(a), lb = relative_luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Each pair is a pixel of the mark as shown and the same pixel without the mark. The answer is the contrast
// that the best `share` of the pairs reaches (0 for none): the strokes, not the edges blended into the ground.
inline double stroke_contrast(const std::vector<std::pair<Rgb, Rgb>>& pixels, double share)
{
    std::vector<double> ratios;
    ratios.reserve(pixels.size());
    for (const auto& [shown, behind] : pixels) ratios.push_back(contrast_ratio(shown, behind));
    if (ratios.empty()) return 0;
    std::sort(ratios.begin(), ratios.end(), std::greater<double>());
    const size_t strokes = std::max<size_t>(1, static_cast<size_t>(static_cast<double>(ratios.size()) * share));
    return ratios[strokes - 1];
}

}  // namespace vtest
