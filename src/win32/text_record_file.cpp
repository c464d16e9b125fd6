/*
 * Saves a list of TextSeen records to a file and loads it back. The writer puts down a heading, a
 * count, then per text the byte lengths, the raw strings, the figures and the ink pixels; the
 * reader takes them in the same order. The two functions have to change together, because no field
 * is labelled. The reader gathers into a list of its own and hands it over at the end, so a file
 * broken halfway leaves the caller's list empty.
 */
#include "win32/text_record_file.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// The reader compares the whole heading line with this, so a change of the format needs a new
// number here to have older files refused.
constexpr const char* kHeading = "valdrenne text record 3";

void put_rect(std::ostream& out, const RECT& r)
{
    out << ' ' << r.left << ' ' << r.top << ' ' << r.right << ' ' << r.bottom;
}

bool get_rect(std::istream& in, RECT* r)
{
    LONG v[4];
    // Parsed into locals first: a rectangle that ends early leaves *r as it was.
    if (!(in >> v[0] >> v[1] >> v[2] >> v[3])) return false;
    *r = RECT{v[0], v[1], v[2], v[3]};
    return true;
}

}  // namespace

int valdrenne_text_record_write_file(const char* path, const std::vector<TextSeen>& texts)
{
    if (path == nullptr) return 0;
    std::ofstream out(path, std::ios::binary);
    if (!out) return 0;
    out << kHeading << '\n' << texts.size() << '\n';
    for (const TextSeen& t : texts) {
        // The strings first, by their lengths (they may hold blanks and line breaks), then the figures.
        out << t.text.size() << ' ' << t.window_name.size() << '\n' << t.text << t.window_name << '\n';
        out << t.source << ' ' << static_cast<unsigned long>(t.colour) << ' '
            << static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(t.window));
        put_rect(out, t.window_rect);
        put_rect(out, t.root_rect);
        put_rect(out, t.ink);
        put_rect(out, t.given);
        out << ' ' << t.line << ' ' << t.word << ' ' << t.reference << ' ' << t.seen << ' ' << t.twice << ' ' << t.cut
            << ' ' << t.line_height << ' ' << t.letter_rows << ' ' << t.pixels.size() << '\n';
        // Contrast and seen go out through int because a stream writes uint8_t as a character: 45
        // would come out as '-'.
        for (const TextInkPixel& p : t.pixels)
            out << p.x << ' ' << p.y << ' ' << static_cast<int>(p.contrast) << ' ' << static_cast<int>(p.seen) << '\n';
    }
    return out.good() ? 1 : 0;
}

int valdrenne_text_record_read_file(const char* path, std::vector<TextSeen>* texts)
{
    if (path == nullptr || texts == nullptr) return 0;
    texts->clear();
    std::ifstream in(path, std::ios::binary);
    std::string heading;
    if (!std::getline(in, heading) || heading != kHeading) return 0;
    size_t count = 0;
    if (!(in >> count)) return 0;
    std::vector<TextSeen> read;
    for (size_t k = 0; k < count; ++k) {
        TextSeen t;
        size_t text_bytes = 0, name_bytes = 0;
        // Exactly one line break is taken here. Skipping blanks instead would eat those a text
        // begins with and shift all that follows.
        if (!(in >> text_bytes >> name_bytes) || in.get() != '\n') return 0;
        t.text.resize(text_bytes);
        t.window_name.resize(name_bytes);
        if (!in.read(t.text.data(), static_cast<std::streamsize>(text_bytes)) ||
            !in.read(t.window_name.data(), static_cast<std::streamsize>(name_bytes)))
            return 0;
        unsigned long colour = 0;
        unsigned long long window = 0;
        size_t pixels = 0;
        if (!(in >> t.source >> colour >> window) || !get_rect(in, &t.window_rect) || !get_rect(in, &t.root_rect) ||
            !get_rect(in, &t.ink) ||
            !get_rect(in, &t.given) ||
            !(in >> t.line >> t.word >> t.reference >> t.seen >> t.twice >> t.cut >> t.line_height >> t.letter_rows >> pixels))
            return 0;
        t.colour = static_cast<COLORREF>(colour);
        t.window = reinterpret_cast<HWND>(static_cast<uintptr_t>(window));
        t.pixels.resize(pixels);
        for (TextInkPixel& p : t.pixels) {
            // Read as int for the same reason: >> into a uint8_t takes one character, not a
            // number.
            int x = 0, y = 0, contrast = 0, seen = 0;
            if (!(in >> x >> y >> contrast >> seen)) return 0;
            p = TextInkPixel{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint8_t>(contrast),
                             static_cast<uint8_t>(seen)};
        }
        read.push_back(std::move(t));
    }
    *texts = std::move(read);
    return 1;
}
