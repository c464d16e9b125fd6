#include "support/ocr_reading.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include "support/program_run.h"
#include "support/test_support.h"

namespace ocr {

namespace {

// A letter or two of noise: one edit in a word of up to four letters, two in a longer one.
int allowed_edits(const std::string& word)
{
    return word.size() <= 4 ? 1 : 2;
}

// The shapes OCR takes for one another without a word around them: 0 and o, 1 and l and i.
std::string folded(const std::string& word)
{
    std::string out = word;
    for (char& c : out) {
        if (c == 'o') c = '0';
        if (c == 'l' || c == 'i') c = '1';
    }
    return out;
}

bool matches(const std::string& expected_word, const std::string& read_word)
{
    const std::string expected = folded(expected_word), read = folded(read_word);
    if (expected.size() <= 2) return read == expected || (read.size() <= 3 && edit_distance(expected, read) <= 1);
    return edit_distance(expected, read) <= allowed_edits(expected);
}

double distance(const uint8_t* p, const uint8_t* q)
{
    const double r = p[0] - q[0], g = p[1] - q[1], b = p[2] - q[2];
    return std::sqrt(r * r + g * g + b * b);
}

// One text's place on the sheet.
struct Place {
    const TextSeen* text;
    int top, height;  // on the sheet
};

}  // namespace

std::vector<std::string> comparable_words(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    auto finish = [&] {
        if (!word.empty()) words.push_back(word);
        word.clear();
    };
    for (size_t i = 0; i < text.size();) {
        // One code point of the UTF-8 text.
        const unsigned char u = static_cast<unsigned char>(text[i]);
        uint32_t c = u;
        size_t n = 1;
        if (u >= 0xF0) n = 4, c = u & 0x07;
        else if (u >= 0xE0) n = 3, c = u & 0x0F;
        else if (u >= 0xC0) n = 2, c = u & 0x1F;
        for (size_t k = 1; k < n && i + k < text.size(); ++k) c = c << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += n;
        if (c < 0x80 && std::isalnum(static_cast<int>(c))) {
            word.push_back(static_cast<char>(std::tolower(static_cast<int>(c))));
        } else if (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7) {
            // A Latin letter with its mark, as its plain letter: OCR reads marks loosely.
            static const char kPlain[] = "aaaaaaaceeeeiiiidnooooo ouuuuyts"
                                         "aaaaaaaceeeeiiiidnooooo ouuuuyty";
            word.push_back(kPlain[c - 0xC0]);
        } else if (c == ' ' || c == '\n' || c == '\t') {
            finish();  // a line break parts words as a blank does ("Goat...\nPay" is two words)
        }
        // Punctuation and symbols are dropped where they stand: "Gold:" is the word "gold", "Crag-Hol" the word
        // "craghol", a quote mark OCR puts before a word is nothing.
    }
    finish();
    return words;
}

int edit_distance(const std::string& a, const std::string& b)
{
    std::vector<int> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<int>(j);
    for (size_t i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (size_t j = 1; j <= b.size(); ++j) {
            const int up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

std::string unavailable()
{
    if (vtest::find_program("tesseract").empty()) return "tesseract is not installed (Debian's tesseract-ocr)";
    return "";
}

TextReading compare(const TextSeen& text, const std::vector<std::string>& read)
{
    TextReading r{&text, "", {}, {}, false};
    for (const std::string& w : read) r.read += (r.read.empty() ? "" : " ") + w;
    const std::vector<std::string> expected = comparable_words(text.text);
    int found = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        const std::string& e = expected[i];
        bool seen = false;
        for (size_t k = 0; k < read.size() && !seen; ++k) {
            // A word may come back split in two (a wide gap inside it); that is not two words joined.
            seen = matches(e, read[k]) || (k + 1 < read.size() && e.size() > 3 && matches(e, read[k] + read[k + 1]));
        }
        found += seen;
        if (!seen) r.missing.push_back(e);
        if (i + 1 < expected.size()) {
            const std::string& next = expected[i + 1];
            const std::string both = e + next;
            for (const std::string& n : read) {
                bool a_word = false;  // a word the text has, read as it is
                for (const std::string& x : expected) a_word |= matches(x, n);
                if (!a_word && n.size() + 1 >= both.size() && edit_distance(both, n) <= allowed_edits(both))
                    r.joined.push_back(e + " " + next + " read as \"" + n + "\"");
            }
        }
    }
    r.unread = found == 0;
    return r;
}

bool read_texts(const std::vector<uint8_t>& rgba, int width, int height, const std::vector<TextSeen>& texts,
                std::vector<TextReading>* readings, std::string* error, const std::string& sheet_path)
{
    readings->clear();
    // The sheet: each text's place at twice its size, a white gap between places.
    constexpr int kGap = 24, kSide = 16;
    std::vector<Place> places;
    int sheet_width = 64, sheet_height = kGap;
    // Each place is drawn in grey by how far each pixel's colour lies from the text's own: the text's colour
    // black, what surrounds it (its median distance) white. Tesseract thresholds the whole sheet at once, and a
    // picture's light and dark patches around a text would otherwise read as letters; the contrast is the
    // record's to judge.
    struct Cut {
        RECT r;
        uint8_t ink[3];
        double ground;  // the median distance of the place's pixels from the ink
        double scale;
    };
    std::vector<Cut> cuts;
    for (const TextSeen& t : texts) {
        if (comparable_words(t.text).empty()) continue;
        const int h = std::max<int>(1, t.ink.bottom - t.ink.top);
        // The text's place: its ink with a margin, but no further than the rectangle it stands in (a label's plank,
        // a button's face), where a player's eye stops too: the busy picture round a small plank reads as letters.
        const bool boxed = t.given.left <= t.ink.left && t.given.top <= t.ink.top && t.given.right >= t.ink.right &&
                           t.given.bottom >= t.ink.bottom;
        const RECT limit = boxed ? t.given : RECT{0, 0, width, height};
        const RECT r{std::max<LONG>({0, limit.left, t.ink.left - std::max(4, h / 2)}),
                     std::max<LONG>({0, limit.top, t.ink.top - std::max(2, h / 6)}),
                     std::min<LONG>({width, limit.right, t.ink.right + std::max(4, h / 2)}),
                     std::min<LONG>({height, limit.bottom, t.ink.bottom + std::max(2, h / 6)})};
        if (r.right <= r.left || r.bottom <= r.top) continue;
        // The ink as the screenshot shows it (a palette may have changed since the text was drawn): the median of
        // each channel over the pixels the record says show the text.
        Cut cut{r, {static_cast<uint8_t>(GetRValue(t.colour)), static_cast<uint8_t>(GetGValue(t.colour)),
                    static_cast<uint8_t>(GetBValue(t.colour))},
                0, 2};
        std::vector<uint8_t> channel[3];
        for (const TextInkPixel& p : t.pixels)
            if (p.seen && p.x >= 0 && p.y >= 0 && p.x < width && p.y < height)
                for (int c = 0; c < 3; ++c)
                    channel[c].push_back(rgba[(static_cast<size_t>(p.y) * static_cast<size_t>(width) + static_cast<size_t>(p.x)) * 4 + c]);
        for (int c = 0; c < 3 && !channel[0].empty(); ++c) {
            std::nth_element(channel[c].begin(), channel[c].begin() + static_cast<long>(channel[c].size() / 2), channel[c].end());
            cut.ink[c] = channel[c][channel[c].size() / 2];
        }
        std::vector<double> around;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                around.push_back(distance(&rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4], cut.ink));
        std::nth_element(around.begin(), around.begin() + static_cast<long>(around.size() / 2), around.end());
        cut.ground = std::max(1.0, around[around.size() / 2]);
        // Twice its size, large headings less: tesseract reads the lines of one block best at one size. A text of
        // several lines is sized by its line, not by its block: a name in two lines is no heading.
        const int line = t.line_height > 0 ? std::min(h, t.line_height) : h;
        cut.scale = std::min(2.0, std::max(1.0, 48.0 / line));
        cuts.push_back(cut);
        const int w2 = static_cast<int>(cut.scale * (r.right - r.left)), h2 = static_cast<int>(cut.scale * (r.bottom - r.top));
        places.push_back(Place{&t, sheet_height, h2});
        sheet_width = std::max<int>(sheet_width, w2 + 2 * kSide);
        sheet_height += h2 + kGap;
    }
    if (places.empty()) return true;
    // Where each text's own ink lies: a neighbour's letters inside a place are not the text's and are left white
    // (whether texts meet is the record's to judge).
    std::vector<int> owner(static_cast<size_t>(width) * static_cast<size_t>(height), -1);
    for (size_t k = 0; k < places.size(); ++k)
        for (const TextInkPixel& p : places[k].text->pixels)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = p.x + dx, y = p.y + dy;
                    if (x < 0 || y < 0 || x >= width || y >= height) continue;
                    int& o = owner[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
                    o = o == -1 || o == static_cast<int>(k) ? static_cast<int>(k) : -2;
                }
    std::vector<uint32_t> sheet(static_cast<size_t>(sheet_width) * static_cast<size_t>(sheet_height), 0xFFFFFFFFu);
    for (size_t k = 0; k < places.size(); ++k) {
        const RECT& r = cuts[k].r;
        const double f = cuts[k].scale;
        const int w2 = static_cast<int>(f * (r.right - r.left)), h2 = places[k].height;
        for (int y = 0; y < h2; ++y)
            for (int x = 0; x < w2; ++x) {
                // Each new pixel between the four it lies among.
                const double fx = std::clamp((x + 0.5) / f - 0.5, 0.0, static_cast<double>(r.right - r.left - 1));
                const double fy = std::clamp((y + 0.5) / f - 0.5, 0.0, static_cast<double>(r.bottom - r.top - 1));
                const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
                const int x1 = std::min<int>(x0 + 1, r.right - r.left - 1), y1 = std::min<int>(y0 + 1, r.bottom - r.top - 1);
                auto at = [&](int xx, int yy) {
                    const size_t i = static_cast<size_t>(r.top + yy) * static_cast<size_t>(width) + static_cast<size_t>(r.left + xx);
                    if (owner[i] >= 0 && owner[i] != static_cast<int>(k)) return cuts[k].ground;
                    return distance(&rgba[i * 4], cuts[k].ink);
                };
                const double ax = fx - x0, ay = fy - y0;
                double v = (at(x0, y0) * (1 - ax) + at(x1, y0) * ax) * (1 - ay) + (at(x0, y1) * (1 - ax) + at(x1, y1) * ax) * ay;
                v = v / cuts[k].ground * 255;
                const uint32_t g = static_cast<uint32_t>(std::clamp(v, 0.0, 255.0));
                sheet[static_cast<size_t>(places[k].top + y) * static_cast<size_t>(sheet_width) + static_cast<size_t>(kSide + x)] =
                    g | g << 8 | g << 16 | 0xFFu << 24;
            }
    }
    // Tesseract reads the process's own copy of the sheet: the copy kept for a person to look at (sheet_path) has the
    // same name in every process, and another process reading the same screen (a program run several times at once,
    // at other levels, by scripts/test-orders.sh) may be writing it meanwhile.
    vtest::TempDir scratch;
    const std::string picture = scratch.file("sheet.png");
    if (!vtest::save_rgba_png(picture, sheet.data(), sheet_width, sheet_height, sheet_width * 4) ||
        (!sheet_path.empty() && !vtest::save_rgba_png(sheet_path, sheet.data(), sheet_width, sheet_height, sheet_width * 4))) {
        *error = "the sheet could not be written";
        return false;
    }
    // One block of lines, one a place; short lines (a figure) are read in it too.
    const vtest::ProgramRun run = vtest::run_program(vtest::find_program("tesseract"),
                                                     {picture, "stdout", "--psm", "6", "--dpi", "300", "-l", "eng", "tsv"},
                                                     {{"OMP_THREAD_LIMIT", "1"}}, scratch.path());
    if (run.status != 0) {
        *error = "tesseract ended with " + std::to_string(run.status) + ": " + run.err;
        return false;
    }
    std::vector<std::vector<std::pair<int, std::string>>> read(places.size());
    std::istringstream lines(run.out);
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::string field;
        std::istringstream cells(line);
        while (std::getline(cells, field, '\t')) fields.push_back(field);
        // level page block paragraph line word left top width height confidence text
        if (fields.size() < 12 || fields[0] != "5") continue;
        const int left = std::stoi(fields[6]), top = std::stoi(fields[7]), h = std::stoi(fields[9]);
        const int middle = top + h / 2;
        for (size_t k = 0; k < places.size(); ++k)
            if (middle >= places[k].top && middle < places[k].top + places[k].height) {
                // A capital I standing alone ("I accept") comes back as a bar, which has no letter to compare: it is
                // the letter l, which the comparison takes for an i as it does a 1.
                if (fields[11] == "|") read[k].push_back({left, "l"});
                // A capital X standing alone in a pixel font (the menus' "X costs only") comes back as a per cent
                // sign, its crossing strokes taken for the sign's stroke and rings: it is the letter x. Where no X
                // stands nothing is read, and the word is still missing.
                if (fields[11] == "%") read[k].push_back({left, "x"});
                for (const std::string& w : comparable_words(fields[11])) read[k].push_back({left, w});
            }
    }
    for (size_t k = 0; k < places.size(); ++k) {
        std::sort(read[k].begin(), read[k].end());
        std::vector<std::string> words;
        for (const auto& [x, w] : read[k]) words.push_back(w);
        readings->push_back(compare(*places[k].text, words));
    }
    return true;
}

}  // namespace ocr
