#include "support/text_checks.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <sstream>

namespace textcheck {

namespace {

bool meet(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

std::string quoted(const TextSeen& t)
{
    return "\"" + t.text + "\" (" + t.window_name + ")";
}

std::string ratio(double r)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f:1", r);
    return text;
}

// The box of the pixels the text holds now.
RECT pixel_box(const TextSeen& t)
{
    RECT box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const TextInkPixel& p : t.pixels) {
        box.left = std::min<LONG>(box.left, p.x);
        box.top = std::min<LONG>(box.top, p.y);
        box.right = std::max<LONG>(box.right, p.x + 1);
        box.bottom = std::max<LONG>(box.bottom, p.y + 1);
    }
    return box.right > box.left ? box : RECT{0, 0, 0, 0};
}

bool declared_for(const std::vector<DeclaredOverlap>& declared, const TextSeen& a, const TextSeen* b)
{
    for (const DeclaredOverlap& d : declared) {
        auto holds = [](const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; };
        if (b == nullptr) {
            const bool under = d.over.right > d.over.left && meet(a.ink, d.over);
            if (d.other.empty() && (under || (d.over.right <= d.over.left && holds(a.text, d.text)))) return true;
            continue;
        }
        if (d.other.empty()) continue;
        if ((holds(a.text, d.text) && holds(b->text, d.other)) || (holds(b->text, d.text) && holds(a.text, d.other)))
            return true;
    }
    return false;
}

// Whether two texts' ink pixels meet or touch (one pixel apart in any of the eight directions).
bool inks_touch(const TextSeen& a, const TextSeen& b, RECT* where)
{
    RECT ba = pixel_box(a), bb = pixel_box(b);
    const RECT grown{ba.left - 1, ba.top - 1, ba.right + 1, ba.bottom + 1};
    if (!meet(grown, bb)) return false;
    const int w = ba.right - ba.left + 2, h = ba.bottom - ba.top + 2;
    std::vector<uint8_t> grid((size_t)w * (size_t)h, 0);
    for (const TextInkPixel& p : a.pixels) grid[(size_t)(p.y - ba.top + 1) * (size_t)w + (size_t)(p.x - ba.left + 1)] = 1;
    RECT hit{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    bool any = false;
    for (const TextInkPixel& p : b.pixels)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int gx = p.x + dx - ba.left + 1, gy = p.y + dy - ba.top + 1;
                if (gx < 0 || gy < 0 || gx >= w || gy >= h || grid[(size_t)gy * (size_t)w + (size_t)gx] == 0) continue;
                any = true;
                hit.left = std::min<LONG>(hit.left, p.x);
                hit.top = std::min<LONG>(hit.top, p.y);
                hit.right = std::max<LONG>(hit.right, p.x + 1);
                hit.bottom = std::max<LONG>(hit.bottom, p.y + 1);
            }
    if (any && where != nullptr) *where = hit;
    return any;
}

// The window a text ImGui drew stands on: its clip, which is that window's (a menu's, a dialog's).
struct Surface {
    RECT rect;
    size_t drawn;  // the index of its first text, in the order drawn
};

// Which ink pixels of each text lie under a window drawn after it: inside the clip of a window whose texts ImGui drew
// later and that the text does not stand on itself, where the frame shows mostly none of the text's ink. A menu or a
// dialog the player opened lies there over the text, as it is meant to: its letters there are hidden by design, and
// no letters to meet the window's own. Where the text's ink shows through the window's clip nothing covers it, and
// its letters there are judged as any other.
std::vector<std::vector<uint8_t>> under_later_windows(const std::vector<TextSeen>& texts)
{
    std::vector<Surface> surfaces;
    for (size_t k = 0; k < texts.size(); ++k) {
        if (texts[k].source != TEXT_SOURCE_IMGUI) continue;
        bool known = false;
        for (const Surface& s : surfaces) known |= std::memcmp(&s.rect, &texts[k].given, sizeof(RECT)) == 0;
        if (!known) surfaces.push_back(Surface{texts[k].given, k});
    }
    std::vector<std::vector<uint8_t>> under(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        const TextSeen& t = texts[i];
        under[i].assign(t.pixels.size(), 0);
        for (const Surface& s : surfaces) {
            if (s.drawn <= i || inside(t.given, s.rect) || !meet(t.ink, s.rect)) continue;
            int in = 0, shows = 0;
            for (const TextInkPixel& p : t.pixels)
                if (p.x >= s.rect.left && p.x < s.rect.right && p.y >= s.rect.top && p.y < s.rect.bottom) {
                    ++in;
                    shows += p.seen;
                }
            if (in == 0 || shows * 2 >= in) continue;
            for (size_t k = 0; k < t.pixels.size(); ++k) {
                const TextInkPixel& p = t.pixels[k];
                if (p.x >= s.rect.left && p.x < s.rect.right && p.y >= s.rect.top && p.y < s.rect.bottom) under[i][k] = 1;
            }
        }
    }
    return under;
}

bool has_capitals(const TextSeen& t)
{
    return t.text.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") != std::string::npos;
}

}  // namespace

std::string describe(const RECT& r)
{
    std::ostringstream out;
    out << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
    return out.str();
}

double lowest_contrast(const TextSeen& t, RECT* where)
{
    const int height = std::max<int>(4, t.ink.bottom - t.ink.top);
    std::map<int, std::vector<uint8_t>> stretches;
    for (const TextInkPixel& p : t.pixels)
        if (p.seen) stretches[(p.x - t.ink.left) / height].push_back(p.contrast);
    double lowest = 21.0;
    auto median = [](std::vector<uint8_t>& codes) {
        std::nth_element(codes.begin(), codes.begin() + (long)(codes.size() / 2), codes.end());
        return codes[codes.size() / 2] / 10.0;
    };
    for (auto& [k, codes] : stretches) {
        // A stretch of a few pixels (the tail of a letter) is judged with its neighbour.
        if (codes.size() < 6) continue;
        const double r = median(codes);
        if (r < lowest) {
            lowest = r;
            if (where != nullptr)
                *where = RECT{t.ink.left + k * height, t.ink.top, std::min<LONG>(t.ink.left + (k + 1) * height, t.ink.right), t.ink.bottom};
        }
    }
    return lowest;
}

std::vector<Fault> check_texts(const std::string& screen, const std::vector<TextSeen>& texts,
                               const std::vector<DeclaredOverlap>& declared, const Rules& rules)
{
    std::vector<Fault> faults;
    auto fault = [&](const char* kind, const TextSeen& t, const std::string& what) {
        faults.push_back(Fault{kind, t.text, screen + ": " + quoted(t) + " " + kind + ": " + what});
    };
    // The pixels where each window shows a text's ink: a text's pixel under another text's is that overlap, not a
    // picture hiding it.
    std::map<HWND, std::set<std::pair<int, int>>> shown;
    for (const TextSeen& t : texts)
        for (const TextInkPixel& p : t.pixels)
            if (p.seen) shown[t.window].insert({p.x, p.y});
    const std::vector<std::vector<uint8_t>> under_window = under_later_windows(texts);
    // The letters as a player sees them, for the checks of texts that meet: the ink that shows, and the ink another
    // text's ink lies over (that overlap is the fault to find). Ink a picture or a window drawn later hides is
    // no letter to meet another's: the check of hidden letters judges it.
    std::vector<TextSeen> visible = texts;
    for (size_t i = 0; i < visible.size(); ++i) {
        const auto& others = shown[texts[i].window];
        std::vector<TextInkPixel> kept;
        for (size_t k = 0; k < texts[i].pixels.size(); ++k) {
            const TextInkPixel& p = texts[i].pixels[k];
            if (under_window[i][k] == 0 && (p.seen != 0 || others.count({p.x, p.y}) != 0)) kept.push_back(p);
        }
        visible[i].pixels = std::move(kept);
    }
    // Words drawn one by one share their line's font: a word of small letters only (a "white" beside "Protection")
    // stands as high as its line's capitals, which its own ascenders, a row shorter in many fonts, do not show.
    std::map<std::tuple<HWND, LONG, LONG, LONG, LONG, int, int>, int> line_capitals;
    auto line_of = [](const TextSeen& t) {
        return std::make_tuple(t.window, t.given.left, t.given.top, t.given.right, t.given.bottom, t.line, t.line_height);
    };
    for (const TextSeen& t : texts)
        if (t.line > 0 && has_capitals(t) && t.letter_rows > 0) {
            int& most = line_capitals[line_of(t)];
            most = std::max(most, t.letter_rows);
        }
    for (size_t i = 0; i < texts.size(); ++i) {
        const TextSeen& t = texts[i];
        int under_text = 0, under_opened = 0;
        if (t.seen < t.reference) {
            const auto& others = shown[t.window];
            for (size_t k = 0; k < t.pixels.size(); ++k) {
                const TextInkPixel& p = t.pixels[k];
                if (p.seen) continue;
                if (under_window[i][k] != 0)
                    ++under_opened;
                else
                    under_text += others.count({p.x, p.y}) != 0;
            }
        }
        if (!inside(t.ink, t.window_rect))
            fault(kOutsideWindow, t, "its ink " + describe(t.ink) + " leaves the window " + describe(t.window_rect));
        // Where the letters are: the pixels the text covers at least half (a smoothed edge's faint pixels are the
        // paper's as much as the letter's).
        const RECT letters = pixel_box(t);
        // ImGui places glyphs at fractions of a pixel: a smoothed edge may fall one pixel past the clip.
        const LONG slack = t.source == TEXT_SOURCE_IMGUI ? 1 : 0;
        const RECT given{t.given.left - slack, t.given.top - slack, t.given.right + slack, t.given.bottom + slack};
        const RECT kept{t.given.left + rules.margin, t.given.top + rules.margin, t.given.right - rules.margin,
                        t.given.bottom - rules.margin};
        if (!inside(t.ink, given) || t.cut)
            fault(kOutsideGiven, t, "its ink " + describe(t.ink) + " leaves the rectangle it was given " + describe(t.given) +
                                        (t.cut ? ", and part of it is cut away" : ""));
        else if (letters.right > letters.left && !inside(letters, kept))
            fault(kMargin, t, "its letters " + describe(letters) + " come nearer than " + std::to_string(rules.margin) +
                                  " pixels to an edge of the rectangle it was given " + describe(t.given));
        int glyphs = glyph_height(t);
        if (glyphs != 0 && !has_capitals(t)) {
            const auto line = line_capitals.find(line_of(t));
            if (t.line > 0 && line != line_capitals.end()) glyphs = line->second;
        }
        if (glyphs != 0 && glyphs < rules.min_glyph_height)
            fault(kSmall, t, "its capitals and figures stand " + std::to_string(glyphs) + " pixels high at " +
                                 describe(letters) + ", fewer than " + std::to_string(rules.min_glyph_height));
        if (t.twice > 0)
            fault(kDrawnTwice, t, "drawn " + std::to_string(t.twice + 1) + " times over itself at " + describe(t.ink));
        // A pixel or two of a small text is the noise of a smoothed edge, not a cover.
        const double hidden = t.reference - t.seen - under_text - under_opened;
        if (hidden > std::max(2.0, t.reference * (1 - rules.whole)) && !declared_for(declared, t, nullptr))
            fault(kHidden, t, "only " + std::to_string(t.seen) + " of its " + std::to_string(t.reference) +
                                  " ink pixels show at " + describe(t.ink) + " (something drawn later covers it)");
        RECT where{};
        const double c = lowest_contrast(t, &where);
        if (c < rules.min_contrast)
            fault(kContrast, t, "ink against what lies under it at " + describe(where) + " stands " + ratio(c) + ", below " +
                                    ratio(rules.min_contrast));
    }
    // Pairs of one window.
    for (size_t i = 0; i < visible.size(); ++i)
        for (size_t j = i + 1; j < visible.size(); ++j) {
            const TextSeen& a = visible[i];
            const TextSeen& b = visible[j];
            if (a.window != b.window || a.pixels.empty() || b.pixels.empty()) continue;
            if (a.line != 0 && a.line == b.line) continue;  // words of one line: the next rule
            RECT where{};
            if (!inks_touch(a, b, &where) || declared_for(declared, a, &b)) continue;
            fault(kOverlap, b, "its ink " + describe(b.ink) + " meets the ink of " + quoted(a) + " " + describe(a.ink) +
                                   " at " + describe(where));
        }
    // Lines one above the other: each line (the words of one, or a text) and the one above it that shares
    // columns with it keep a clean row between them.
    struct Row {
        const TextSeen* text;  // the line's first word, or the text
        RECT box;
    };
    std::vector<Row> rows;
    std::map<int, size_t> row_of_line;
    for (const TextSeen& t : visible) {
        const RECT box = pixel_box(t);
        if (box.right <= box.left) continue;
        if (t.line == 0) {
            rows.push_back(Row{&t, box});
            continue;
        }
        const auto found = row_of_line.find(t.line);
        if (found == row_of_line.end()) {
            row_of_line[t.line] = rows.size();
            rows.push_back(Row{&t, box});
        } else {
            RECT& r = rows[found->second].box;
            r = RECT{std::min(r.left, box.left), std::min(r.top, box.top), std::max(r.right, box.right), std::max(r.bottom, box.bottom)};
        }
    }
    for (const Row& below : rows)
        for (const Row& above : rows) {
            const TextSeen& a = *above.text;
            const TextSeen& b = *below.text;
            if (&a == &b || a.window != b.window) continue;
            const RECT& ra = above.box;
            const RECT& rb = below.box;
            const bool shares_columns = ra.left < rb.right && rb.left < ra.right;
            const bool is_above = ra.top < rb.top && (ra.top + ra.bottom) / 2 < rb.top;
            if (!shares_columns || !is_above || rb.top - ra.bottom >= rules.min_line_gap) continue;
            // Letters that meet are the overlap's to name.
            if (inks_touch(a, b, nullptr) || declared_for(declared, a, &b)) continue;
            fault(kLinesTouch, b, "its letters " + describe(rb) + " keep " + std::to_string(rb.top - ra.bottom) +
                                      " clean rows below the letters of " + quoted(a) + " " + describe(ra) + ", fewer than " +
                                      std::to_string(rules.min_line_gap));
        }
    // Words of one line, in the order they stand.
    std::map<int, std::vector<const TextSeen*>> lines;
    for (const TextSeen& t : texts)
        if (t.line != 0) lines[t.line].push_back(&t);
    for (auto& [line, words] : lines) {
        std::sort(words.begin(), words.end(), [](const TextSeen* a, const TextSeen* b) { return a->word < b->word; });
        for (size_t k = 1; k < words.size(); ++k) {
            const TextSeen& a = *words[k - 1];
            const TextSeen& b = *words[k];
            const RECT ba = pixel_box(a), bb = pixel_box(b);
            const long gap = bb.left - ba.right;
            if (gap < rules.min_word_gap)
                fault(kTouchingWords, b, "\"" + a.text + "\" " + describe(ba) + " and \"" + b.text + "\" " + describe(bb) +
                                             " keep " + std::to_string(gap) + " columns between them, fewer than " +
                                             std::to_string(rules.min_word_gap));
        }
    }
    return faults;
}

int glyph_height(const TextSeen& t)
{
    // Capitals, figures and the letters that reach as high: a text of none has only a small letter's top to show.
    if (t.text.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789bdfhklt") == std::string::npos) return 0;
    return t.letter_rows;
}

std::vector<Fault> check_rectangles(const std::string& screen, const std::vector<TextSeen>& texts,
                                    const std::vector<Anywhere>& anywhere, const std::vector<const TextSeen*>& boxed)
{
    std::vector<Fault> faults;
    for (const TextSeen& t : texts) {
        if (!inside(t.root_rect, t.given) || std::find(boxed.begin(), boxed.end(), &t) != boxed.end()) continue;
        bool declared = false;
        for (const Anywhere& a : anywhere) declared |= t.text.find(a.text) != std::string::npos;
        if (declared) continue;
        faults.push_back(Fault{kNoRectangle, t.text,
                               screen + ": " + quoted(t) + " " + kNoRectangle + ": it was given its whole window " +
                                   describe(t.given) + ", so nothing tells whether it stands where it belongs (its ink " +
                                   describe(t.ink) + ")"});
    }
    return faults;
}

std::vector<Fault> check_shown(const std::string& screen, const std::vector<TextSeen>& texts,
                               const std::vector<std::string>& meant)
{
    // Each text, and each line of words joined by blanks.
    std::vector<std::string> readable;
    std::map<int, std::vector<const TextSeen*>> lines;
    for (const TextSeen& t : texts) {
        if (t.seen < t.reference * 0.97) continue;
        readable.push_back(t.text);
        if (t.line != 0) lines[t.line].push_back(&t);
    }
    for (auto& [line, words] : lines) {
        std::sort(words.begin(), words.end(), [](const TextSeen* a, const TextSeen* b) { return a->word < b->word; });
        std::string joined;
        for (const TextSeen* w : words) joined += (joined.empty() ? "" : " ") + w->text;
        readable.push_back(joined);
    }
    std::vector<Fault> faults;
    for (const std::string& m : meant) {
        bool found = false;
        for (const std::string& r : readable) found |= r == m;
        if (!found) faults.push_back(Fault{kMissing, m, screen + ": \"" + m + "\" " + kMissing + ": no text shows it whole"});
    }
    return faults;
}

std::string describe(const std::vector<TextSeen>& texts)
{
    std::ostringstream out;
    for (const TextSeen& t : texts) {
        out << "  " << quoted(t) << " ink " << describe(t.ink) << " given " << describe(t.given) << " seen " << t.seen << "/"
            << t.reference << " contrast " << ratio(lowest_contrast(t));
        if (t.line_height != 0) out << " lines of " << t.line_height;
        if (t.line != 0) out << " line " << t.line << " word " << t.word;
        if (t.twice != 0) out << " twice " << t.twice;
        out << "\n";
    }
    return out.str();
}

}  // namespace textcheck
