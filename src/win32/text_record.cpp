// The record of drawn text (text_record.h). Each text lives with the bitmap its pixels are in, as a mask over its
// ink: per pixel the contrast its colour had with what lay under it when drawn, and the raw pixel value the
// drawing left there. A copy builds the same mask in the destination from the source's pixels that still show
// the text; an opaque write clears the mask where it lands; a pixel whose value changed behind the layer's back
// (a picture decoded into a page, a sprite's rows) no longer matches and counts as covered when the record asks.
#include "win32/text_record.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

#include "win32/colour_contrast.h"
#include "win32/gdi_internal.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_geometry.h"

GdiTextObserver g_text_observer = nullptr;
static void* g_text_observer_user = nullptr;
// The text being drawn, told to the observer once its pixels are there.
static GdiDrawnText g_observed;
static bool g_observed_pending = false;
TextRecordState* g_text_record = nullptr;

namespace {

// A text's pixels on one bitmap.
struct Mask {
    RECT box{0, 0, 0, 0};
    std::vector<uint8_t> laid;     // 1 where the text's ink was put, whatever covered it since
    std::vector<uint8_t> code;     // 0: not ink now; else the contrast of the ink with what was under it, times 10
    std::vector<uint32_t> expect;  // the raw pixel the text left, where code is not 0
    std::vector<COLORREF> ground;  // what lay under the ink when it was drawn (its own shadow left out)

    int width() const { return box.right - box.left; }
    int height() const { return box.bottom - box.top; }
    size_t at(int x, int y) const { return (size_t)(y - box.top) * (size_t)width() + (size_t)(x - box.left); }
    bool holds(int x, int y) const { return x >= box.left && x < box.right && y >= box.top && y < box.bottom; }
    void reset(const RECT& r)
    {
        box = r;
        const size_t n = r.right > r.left && r.bottom > r.top ? (size_t)(r.right - r.left) * (size_t)(r.bottom - r.top) : 0;
        laid.assign(n, 0);
        code.assign(n, 0);
        expect.assign(n, 0);
        ground.assign(n, 0);
    }
    int laid_count() const
    {
        int n = 0;
        for (uint8_t c : laid) n += c;
        return n;
    }
};

struct Record {
    uint64_t id = 0;
    uint64_t origin = 0;  // the id of the draw this is a copy of (its own id for the draw itself)
    std::string text;     // UTF-8
    COLORREF colour = 0;  // RGB
    int source = 0;
    RECT ink{};    // the whole ink, on this bitmap
    RECT given{};  // the rectangle it was given, on this bitmap
    int row = 0;   // device top of the drawn line (words of one line share it)
    double line_height = 0;  // the font's line, in this bitmap's pixels
    int line = 0, word = 0;
    int twice = 0;
    int cut = 0;
    // How much of the whole ink's box the bitmap received: a text copied in pieces (a dissolve's tiles, a panel's
    // rows) is whole once its pieces cover the box, and a copy of part of it leaves it cut.
    int64_t ink_area = 0;
    int64_t covered = 0;
    Mask mask;
};

// The texts a bitmap holds, and a box round all of them (never smaller than their masks) that lets the writes
// far from every text pass at the cost of one test.
struct Surface {
    std::vector<Record> records;
    RECT bounds{0, 0, 0, 0};
};

struct FrameItem {
    bool is_text = false;
    // a placement
    HWND window = nullptr;
    const GdiBitmap* bitmap = nullptr;
    RECT source{}, screen{}, clip{};
    // a text on the screen
    TextRecordScreenText text;
    int twice = 0;
    uint64_t order = 0;
};

}  // namespace

struct TextRecordState {
    std::unordered_map<const GdiBitmap*, Surface> surfaces;
    uint64_t next_id = 1;
    // the text being drawn
    bool pending = false;
    const GdiBitmap* pending_surface = nullptr;
    Record pending_record;
    // a word announced for the next text of a DC, and the last word drawn
    HDC word_dc = nullptr;
    int next_line = 1;
    const GdiBitmap* last_word_surface = nullptr;
    uint64_t last_word_id = 0;
    int last_word_line = 0, last_word_row = 0, last_word_index = 0;
    // a rectangle announced for the next text of a DC (device coordinates)
    HDC given_dc = nullptr;
    RECT given{};
    // the boxes the texts of a DC are meant to stand in (device coordinates), innermost last, each with whether it
    // holds against the boxes pushed inside it
    std::unordered_map<HDC, std::vector<std::pair<RECT, bool>>> boxes;
    std::vector<FrameItem> frame;
    uint64_t frame_serial = 0;
};

namespace {

constexpr int kInk = 128;  // coverage from which a pixel is the text's ink

bool meet(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

RECT cut(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

RECT join(const RECT& a, const RECT& b)
{
    if (a.right <= a.left || a.bottom <= a.top) return b;
    if (b.right <= b.left || b.bottom <= b.top) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

int64_t area(const RECT& r)
{
    return r.right > r.left && r.bottom > r.top ? (int64_t)(r.right - r.left) * (r.bottom - r.top) : 0;
}

LONG clamp_long(int64_t v)
{
    return (LONG)std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2);
}

RECT bitmap_rect(const GdiBitmap* b)
{
    return RECT{0, 0, b->width, b->height};
}

// The device rectangle a DC writes to: its bitmap, cut by its clip when that is on.
RECT writable(const DeviceContext* dc)
{
    const GdiArea a = gdi_writable_area(dc);
    return RECT{(LONG)a.left, (LONG)a.top, (LONG)a.right, (LONG)a.bottom};
}

uint32_t raw_pixel(const GdiBitmap* b, int x, int y)
{
    const uint8_t* p = gdi_pixel_address(b, x, y);
    if (b->bits_per_pixel >= 24) return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16;
    return p[0];
}

// A raw pixel of a 24- or 32-bit bitmap as RGB.
COLORREF rgb_of_raw(uint32_t raw)
{
    return RGB((raw >> 16) & 0xFF, (raw >> 8) & 0xFF, raw & 0xFF);
}

double luminance(COLORREF c) { return valdrenne_relative_luminance(c); }

uint8_t contrast_code(COLORREF a, COLORREF b)
{
    const double ratio = valdrenne_contrast_ratio(a, b);
    return (uint8_t)std::clamp<long>(std::lround(ratio * 10), 10, 210);
}

std::string utf8_of(const char* text, size_t length)
{
    std::string out;
    utf8_from_windows_text(text, (int)std::min<size_t>(length, INT32_MAX), &out);
    return out;
}

std::vector<Record>* records_of(const GdiBitmap* b)
{
    auto it = g_text_record->surfaces.find(b);
    return it == g_text_record->surfaces.end() ? nullptr : &it->second.records;
}

void keep(const GdiBitmap* b, Record&& r)
{
    Surface& surface = g_text_record->surfaces[b];
    surface.bounds = join(surface.bounds, r.mask.box);
    surface.records.push_back(std::move(r));
}

// The share of a record's ink that still shows what the text left on its bitmap.
double showing(const Record& r, const GdiBitmap* b)
{
    int ink = 0, same = 0;
    const Mask& m = r.mask;
    for (int y = m.box.top; y < m.box.bottom; ++y)
        for (int x = m.box.left; x < m.box.right; ++x) {
            const size_t i = m.at(x, y);
            if (m.code[i] == 0) continue;
            ++ink;
            same += raw_pixel(b, x, y) == m.expect[i];
        }
    return ink > 0 ? (double)same / ink : 0.0;
}

// Before a new text is drawn over the ones the bitmap holds: a text whose ink no longer shows is gone; the same
// text in the same place is the new one drawn again over itself; the same text a pixel or two away in another
// colour was its shadow (the new one's background now), and in the same colour the other half of a bold stroke.
// What a text drawn now finds of itself under it: its own earlier drawing in its colour, and its shadow.
struct Under {
    Mask self;
    Mask shadow;
};

Under settle_under(Record& fresh, const GdiBitmap* b)
{
    Under found;
    std::vector<Record>* records = records_of(b);
    if (records == nullptr) return found;
    for (size_t k = 0; k < records->size();) {
        Record& old = (*records)[k];
        if (!meet(old.mask.box, fresh.ink)) {
            ++k;
            continue;
        }
        // The same text in the same place keeps its claim while a quarter of it shows: its own shadow, drawn
        // again first, covers the rest.
        const bool same_place = old.text == fresh.text && old.ink.left == fresh.ink.left && old.ink.top == fresh.ink.top;
        if (showing(old, b) < (same_place ? 0.25 : 0.5)) {
            records->erase(records->begin() + (long)k);
            continue;
        }
        if (old.text == fresh.text) {
            const long dx = fresh.ink.left - old.ink.left, dy = fresh.ink.top - old.ink.top;
            if (dx == 0 && dy == 0) {
                fresh.twice += old.twice + 1;
                (old.colour == fresh.colour ? found.self : found.shadow) = std::move(old.mask);
                records->erase(records->begin() + (long)k);
                continue;
            }
            // A shadow lies below and right of its text, up to three pixels off, more under a large text; a text above
            // and left of this one in another colour is the one this is a shadow for, drawn before it (a text drawn
            // again each frame over its old self).
            const bool shadow = old.colour != fresh.colour && dx <= 0 && dy <= 0;
            const long reach = std::max<long>(3, (fresh.ink.bottom - fresh.ink.top) / 10);
            if (std::labs(dx) <= reach && std::labs(dy) <= reach && (old.colour == fresh.colour || shadow)) {
                fresh.twice += old.twice;
                (shadow ? found.shadow : found.self) = std::move(old.mask);
                records->erase(records->begin() + (long)k);
                continue;
            }
        }
        ++k;
    }
    return found;
}

// The rectangle a text of the DC was meant to stand in: the box its screen set round it (the panel, where the
// call's rectangle is where its lines are laid out), else the one its call gave.
RECT boxed(HDC dc, const RECT& given)
{
    const auto found = g_text_record->boxes.find(dc);
    if (found == g_text_record->boxes.end() || found->second.empty()) return given;
    for (const auto& [box, holds] : found->second)
        if (holds) return box;
    return found->second.back().first;
}

void clear_words_if(const GdiBitmap* b)
{
    if (g_text_record->last_word_surface == b) g_text_record->last_word_surface = nullptr;
}

// A text about to be drawn: its mask from the coverage, with the contrast against the pixels under it now.
void begin_text(DeviceContext* dc, std::string text, const RECT& ink, const uint8_t* coverage, int stride,
                COLORREF colour, const RECT& given, const RECT& limit, int row, double line_height, int source)
{
    TextRecordState& s = *g_text_record;
    const GdiBitmap* b = dc->bitmap;
    Record r;
    r.id = r.origin = s.next_id++;
    r.text = std::move(text);
    r.colour = colour & 0xFFFFFF;
    r.source = source;
    r.ink = ink;
    r.given = given;
    r.row = row;
    r.line_height = line_height;
    const RECT drawable = cut(cut(ink, limit), writable(dc));
    r.mask.reset(drawable);
    // The text drawn again where it stands lies on what lay under its first drawing. Its own shadow, drawn first,
    // lies under part of its ink: there the ink is measured against the ground under the shadow. A shadow one
    // pixel off outlines only two sides of a stroke; light letters on a light picture stay hard to read with it
    // (and under dark letters on a light page it is part of their dark shape, not their ground).
    const Under before = settle_under(r, b);
    auto in = [](const Mask& m, int x, int y) { return m.holds(x, y) && m.laid[m.at(x, y)] != 0; };
    int outside = 0;
    for (int y = ink.top; y < ink.bottom; ++y)
        for (int x = ink.left; x < ink.right; ++x) {
            const uint8_t a = coverage[(size_t)(y - ink.top) * (size_t)stride + (size_t)(x - ink.left)];
            if (a < kInk) continue;
            if (!r.mask.holds(x, y)) {
                ++outside;
                continue;
            }
            const size_t i = r.mask.at(x, y);
            r.mask.laid[i] = 1;
            if (in(before.self, x, y)) {
                r.mask.ground[i] = before.self.ground[before.self.at(x, y)];
                r.mask.code[i] = contrast_code(r.colour, r.mask.ground[i]);
                continue;
            }
            COLORREF under = read_pixel_color(dc, x, y);
            if (under == CLR_INVALID) under = 0;
            r.mask.ground[i] = under;
            r.mask.code[i] = contrast_code(r.colour, under);
            if (in(before.shadow, x, y)) {
                r.mask.ground[i] = before.shadow.ground[before.shadow.at(x, y)];
                r.mask.code[i] = contrast_code(r.colour, r.mask.ground[i]);
            }
        }
    r.cut = outside > 0;
    r.ink_area = r.covered = area(ink);
    s.pending = true;
    s.pending_surface = b;
    s.pending_record = std::move(r);
}

void end_text(DeviceContext* dc)
{
    TextRecordState& s = *g_text_record;
    if (!s.pending || dc->bitmap != s.pending_surface) return;
    s.pending = false;
    Record r = std::move(s.pending_record);
    const GdiBitmap* b = dc->bitmap;
    for (int y = r.mask.box.top; y < r.mask.box.bottom; ++y)
        for (int x = r.mask.box.left; x < r.mask.box.right; ++x) {
            const size_t i = r.mask.at(x, y);
            if (r.mask.code[i] != 0) r.mask.expect[i] = raw_pixel(b, x, y);
        }
    if (s.word_dc == (HDC)dc) {
        s.word_dc = nullptr;
        if (s.last_word_surface == b && s.last_word_row == r.row) {
            bool last_alive = false;
            if (auto* records = records_of(b))
                for (const Record& other : *records) last_alive |= other.id == s.last_word_id;
            if (last_alive) {
                r.line = s.last_word_line;
                r.word = ++s.last_word_index;
            }
        }
        if (r.line == 0) {
            r.line = s.next_line++;
            r.word = 0;
            s.last_word_index = 0;
        }
        s.last_word_surface = b;
        s.last_word_id = r.id;
        s.last_word_line = r.line;
        s.last_word_row = r.row;
    }
    if (r.mask.laid_count() == 0) return;
    keep(b, std::move(r));
}

// An opaque write over [left, right) x [top, bottom) of the bitmap.
void cover_rect(const GdiBitmap* b, const RECT& area)
{
    auto it = g_text_record->surfaces.find(b);
    if (it == g_text_record->surfaces.end() || !meet(it->second.bounds, area)) return;
    std::vector<Record>* records = &it->second.records;
    for (size_t k = 0; k < records->size();) {
        Record& r = (*records)[k];
        if (!meet(r.mask.box, area)) {
            ++k;
            continue;
        }
        const RECT hit = cut(r.mask.box, area);
        bool left = false;
        for (int y = hit.top; y < hit.bottom; ++y)
            for (int x = hit.left; x < hit.right; ++x) r.mask.code[r.mask.at(x, y)] = 0;
        for (uint8_t c : r.mask.code) left |= c != 0;
        if (!left)
            records->erase(records->begin() + (long)k);
        else
            ++k;
    }
}

std::string window_name(HWND window)
{
    if (window == nullptr) return "screen";
    char name[96] = "", caption[128] = "";
    GetClassNameA(window, name, sizeof name);
    GetWindowTextA(window, caption, sizeof caption);
    std::string out = name;
    if (caption[0] != '\0') out += std::string(" \"") + utf8_of(caption, std::strlen(caption)) + "\"";
    return out;
}

HWND root_of(HWND window)
{
    HWND desktop = ValdrenneGetDesktopWindow();
    while (window != nullptr) {
        HWND parent = GetParent(window);
        if (parent == nullptr || parent == desktop) return window;
        window = parent;
    }
    return nullptr;
}

bool near_colour(const uint8_t* rgba, COLORREF c, int tolerance)
{
    return std::abs(rgba[0] - GetRValue(c)) <= tolerance && std::abs(rgba[1] - GetGValue(c)) <= tolerance &&
           std::abs(rgba[2] - GetBValue(c)) <= tolerance;
}

int channel_distance(COLORREF a, COLORREF b)
{
    return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                     std::abs(GetBValue(a) - GetBValue(b))});
}

// Whether a text holds a letter or sign that reaches below the baseline.
bool descends(const std::string& text)
{
    return text.find_first_of("gjpqyQ,;()[]{}|_") != std::string::npos;
}

// The rows from the top of a text's letters to its baseline. A text with nothing that reaches below the baseline
// stands on its lowest row. Else the baseline is the row most of its columns end on, among the lower rows: a T's or
// a 7's bar ends high, a descender's tail low and in a few columns only. (That count alone would put an X's or a 4's
// baseline where its strokes cross, as their slanted or single feet end few columns on the lowest row.)
int letter_rows(const std::vector<std::pair<int, int>>& points, bool descending)
{
    if (points.empty()) return 0;
    if (!descending) {
        const auto [low, high] = std::minmax_element(points.begin(), points.end(),
                                                     [](const auto& a, const auto& b) { return a.second < b.second; });
        return high->second - low->second + 1;
    }
    std::unordered_map<int, int> lowest;  // column: its lowest row
    int top = INT_MAX, bottom = INT_MIN;
    for (const auto& [x, y] : points) {
        auto [at, fresh] = lowest.emplace(x, y);
        if (!fresh) at->second = std::max(at->second, y);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    std::map<int, int> ending;
    for (const auto& [x, y] : lowest)
        if ((y - top) * 5 >= (bottom - top) * 2) ++ending[y];
    int baseline = bottom, most = 0;
    for (const auto& [y, n] : ending)
        if (n > most) most = n, baseline = y;
    return baseline - top + 1;
}

int letter_rows_of(const Mask& m, bool descending)
{
    std::vector<std::pair<int, int>> points;
    for (int y = m.box.top; y < m.box.bottom; ++y)
        for (int x = m.box.left; x < m.box.right; ++x)
            if (m.laid[m.at(x, y)] != 0) points.emplace_back(x, y);
    return letter_rows(points, descending);
}

TextSeen seen_of(const Record& r)
{
    TextSeen t;
    t.text = r.text;
    t.source = r.source;
    t.colour = r.colour;
    t.line = r.line;
    t.word = r.word;
    t.reference = r.mask.laid_count();
    t.twice = r.twice;
    t.cut = r.cut || r.covered < r.ink_area;
    t.line_height = (int)std::lround(r.line_height);
    t.letter_rows = letter_rows_of(r.mask, descends(r.text));
    return t;
}

bool enough(const TextSeen& t)
{
    return t.seen >= 3 && t.seen * 100 >= t.reference * 15;
}

// The texts of a bitmap that is the screen itself.
void snapshot_screen(const DeviceContext* screen, std::vector<TextSeen>* out)
{
    const GdiBitmap* b = screen->bitmap;
    std::vector<Record>* records = records_of(b);
    if (records == nullptr) return;
    for (const Record& r : *records) {
        TextSeen t = seen_of(r);
        t.window_name = "screen";
        t.window_rect = bitmap_rect(b);
        t.root_rect = t.window_rect;
        t.ink = r.ink;
        t.given = r.given;
        for (int y = r.mask.box.top; y < r.mask.box.bottom; ++y)
            for (int x = r.mask.box.left; x < r.mask.box.right; ++x) {
                const size_t i = r.mask.at(x, y);
                if (r.mask.code[i] == 0) continue;
                const uint8_t shows = raw_pixel(b, x, y) == r.mask.expect[i];
                t.pixels.push_back(TextInkPixel{(int16_t)x, (int16_t)y, r.mask.code[i], shows});
                t.seen += shows;
            }
        if (enough(t)) out->push_back(std::move(t));
    }
}

// A rectangle of a placed bitmap on the screen.
RECT place_rect(const FrameItem& p, const RECT& r)
{
    const double fx = (double)(p.screen.right - p.screen.left) / std::max<LONG>(1, p.source.right - p.source.left);
    const double fy = (double)(p.screen.bottom - p.screen.top) / std::max<LONG>(1, p.source.bottom - p.source.top);
    return RECT{clamp_long(p.screen.left + (int64_t)std::floor((r.left - p.source.left) * fx)),
                clamp_long(p.screen.top + (int64_t)std::floor((r.top - p.source.top) * fy)),
                clamp_long(p.screen.left + (int64_t)std::ceil((r.right - p.source.left) * fx)),
                clamp_long(p.screen.top + (int64_t)std::ceil((r.bottom - p.source.top) * fy))};
}

void snapshot_placement(const FrameItem& p, const TextRecordFrame& frame, std::vector<TextSeen>* out)
{
    std::vector<Record>* records = records_of(p.bitmap);
    if (records == nullptr || p.bitmap->bits_per_pixel < 24) return;
    const RECT shown = cut(cut(p.screen, p.clip), RECT{0, 0, frame.width, frame.height});
    const double fx = (double)(p.screen.right - p.screen.left) / std::max<LONG>(1, p.source.right - p.source.left);
    const double fy = (double)(p.screen.bottom - p.screen.top) / std::max<LONG>(1, p.source.bottom - p.source.top);
    HWND root = root_of(p.window);
    RECT root_rect{0, 0, frame.width, frame.height};
    RECT bounds{};
    if (root != nullptr && ValdrenneGetWindowRect(root, &bounds)) root_rect = cut(bounds, root_rect);
    for (const Record& r : *records) {
        TextSeen t = seen_of(r);
        t.line_height = (int)std::lround(r.line_height * fy);
        t.letter_rows = (int)std::lround(t.letter_rows * fy);
        t.window = root;
        t.window_name = window_name(root);
        t.window_rect = shown;
        t.root_rect = root_rect;
        t.ink = place_rect(p, r.ink);
        t.given = cut(place_rect(p, r.given), shown);
        for (int y = r.mask.box.top; y < r.mask.box.bottom; ++y)
            for (int x = r.mask.box.left; x < r.mask.box.right; ++x) {
                const size_t i = r.mask.at(x, y);
                if (r.mask.code[i] == 0) continue;
                const int sx = p.screen.left + (int)std::floor((x + 0.5 - p.source.left) * fx);
                const int sy = p.screen.top + (int)std::floor((y + 0.5 - p.source.top) * fy);
                uint8_t shows = 0;
                if (sx >= shown.left && sx < shown.right && sy >= shown.top && sy < shown.bottom) {
                    const uint8_t* px = frame.rgba + (size_t)sy * (size_t)frame.pitch + 4 * (size_t)sx;
                    shows = near_colour(px, rgb_of_raw(r.mask.expect[i]), 24);
                }
                t.pixels.push_back(TextInkPixel{(int16_t)sx, (int16_t)sy, r.mask.code[i], shows});
                t.seen += shows;
            }
        if (enough(t)) out->push_back(std::move(t));
    }
}

COLORREF frame_rgb(const TextRecordFrame& f, int x, int y)
{
    const uint8_t* p = f.rgba + (size_t)y * (size_t)f.pitch + 4 * (size_t)x;
    return RGB(p[0], p[1], p[2]);
}

// A text ImGui drew on the screen: what lies under its ink is read from the frame around its glyphs (the pixels of
// its box its glyphs leave bare, column band by column band, so a picture behind the text counts).
void snapshot_screen_text(const FrameItem& item, const std::vector<FrameItem>& frame_items,
                          const TextRecordFrame& frame, std::vector<TextSeen>* out)
{
    const TextRecordScreenText& s = item.text;
    TextSeen t;
    t.text = s.text;
    t.source = TEXT_SOURCE_IMGUI;
    t.line_height = s.line_height;
    t.colour = RGB(s.colour & 0xFF, (s.colour >> 8) & 0xFF, (s.colour >> 16) & 0xFF);
    t.ink = s.ink;
    t.given = s.clip;
    t.cut = s.cut;
    t.twice = item.twice;
    // The window it belongs to: the window under its middle (a caption's strip is its window's, though the
    // window's picture is drawn below it), else the last window picture drawn under it.
    const int cx = (s.ink.left + s.ink.right) / 2, cy = (s.ink.top + s.ink.bottom) / 2;
    HWND window = WindowFromPoint(POINT{cx, cy});
    RECT window_rect{0, 0, frame.width, frame.height};
    if (window == nullptr || window == ValdrenneGetDesktopWindow()) {
        window = nullptr;
        for (const FrameItem& p : frame_items) {
            if (p.is_text || p.order > item.order) continue;
            const RECT shown = cut(p.screen, p.clip);
            if (cx >= shown.left && cx < shown.right && cy >= shown.top && cy < shown.bottom) window = p.window;
        }
    }
    t.window = root_of(window);
    t.window_name = window_name(t.window);
    RECT bounds{};
    if (t.window != nullptr && ValdrenneGetWindowRect(t.window, &bounds)) window_rect = cut(bounds, window_rect);
    t.window_rect = window_rect;
    t.root_rect = window_rect;
    const int w = s.ink.right - s.ink.left, h = s.ink.bottom - s.ink.top;
    if (w <= 0 || h <= 0 || (int)s.coverage.size() < w * h) return;
    std::vector<std::pair<int, int>> letters;
    for (int y = s.ink.top; y < s.ink.bottom; ++y)
        for (int x = s.ink.left; x < s.ink.right; ++x)
            if (s.coverage[(size_t)(y - s.ink.top) * (size_t)w + (size_t)(x - s.ink.left)] >= kInk) letters.emplace_back(x, y);
    t.letter_rows = letter_rows(letters, descends(t.text));
    const RECT screen{0, 0, frame.width, frame.height};
    const double alpha = ((s.colour >> 24) & 0xFF) / 255.0;
    const int band = std::max(4, h);
    for (int b0 = s.ink.left; b0 < s.ink.right; b0 += band) {
        const RECT area = cut(RECT{b0 - 1, s.ink.top - 1, std::min<LONG>(b0 + band, s.ink.right) + 1, s.ink.bottom + 1}, screen);
        std::vector<std::pair<double, COLORREF>> bare;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                const bool inside = x >= s.ink.left && x < s.ink.right && y >= s.ink.top && y < s.ink.bottom;
                if (inside && s.coverage[(size_t)(y - s.ink.top) * (size_t)w + (size_t)(x - s.ink.left)] != 0) continue;
                const COLORREF c = frame_rgb(frame, x, y);
                bare.emplace_back(luminance(c), c);
            }
        COLORREF ground = 0;
        if (!bare.empty()) {
            std::nth_element(bare.begin(), bare.begin() + (long)(bare.size() / 2), bare.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            ground = bare[bare.size() / 2].second;
        }
        const COLORREF ink = RGB((int)std::lround(GetRValue(t.colour) * alpha + GetRValue(ground) * (1 - alpha)),
                                 (int)std::lround(GetGValue(t.colour) * alpha + GetGValue(ground) * (1 - alpha)),
                                 (int)std::lround(GetBValue(t.colour) * alpha + GetBValue(ground) * (1 - alpha)));
        const uint8_t code = contrast_code(ink, ground);
        for (int y = s.ink.top; y < s.ink.bottom; ++y)
            for (int x = b0; x < std::min<LONG>(b0 + band, s.ink.right); ++x) {
                if (s.coverage[(size_t)(y - s.ink.top) * (size_t)w + (size_t)(x - s.ink.left)] < 200) continue;
                ++t.reference;
                uint8_t shows = 0;
                // ImGui smooths its glyphs from an atlas drawn at its own density, so a stroke may land a pixel
                // off where the atlas puts it: the ink shows when the pixel or one next to it lies nearer the ink
                // than half the way from the ground.
                const int tolerance = std::max(24, channel_distance(ink, ground) / 2);
                for (int dy = -1; dy <= 1 && !shows; ++dy)
                    for (int dx = -1; dx <= 1 && !shows; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= frame.width || ny >= frame.height) continue;
                        shows = near_colour(frame.rgba + (size_t)ny * (size_t)frame.pitch + 4 * (size_t)nx, ink, tolerance);
                    }
                t.pixels.push_back(TextInkPixel{(int16_t)x, (int16_t)y, code, shows});
                t.seen += shows;
            }
    }
    if (enough(t)) out->push_back(std::move(t));
}

}  // namespace

// ---- the draw log ------------------------------------------------------------------------------------------------

GdiTextObserver valdrenne_set_gdi_text_observer(GdiTextObserver observer, void* user)
{
    const GdiTextObserver previous = g_text_observer;
    g_text_observer = observer;
    g_text_observer_user = user;
    return previous;
}

// ---- on and off ------------------------------------------------------------------------------------------------------

void valdrenne_text_record_start()
{
    valdrenne_text_record_stop();
    g_text_record = new TextRecordState();
}

void valdrenne_text_record_stop()
{
    delete g_text_record;
    g_text_record = nullptr;
}

int valdrenne_text_record_active()
{
    return g_text_record != nullptr;
}

// ---- the layer's hooks --------------------------------------------------------------------------------------------

void text_record_text(DeviceContext* dc, const char* text, size_t length, const void* argb, int pitch, int width,
                      int height, int64_t x, int64_t y, int64_t right_limit, int64_t bottom_limit, const RECT* given,
                      int line_height)
{
    // The box of the covered pixels.
    RECT box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    const auto* rows = static_cast<const uint8_t*>(argb);
    for (int sy = 0; sy < height; ++sy)
        for (int sx = 0; sx < width; ++sx)
            if (rows[(size_t)pitch * (size_t)sy + 4 * (size_t)sx + 3] != 0) {
                box.left = std::min<LONG>(box.left, sx);
                box.top = std::min<LONG>(box.top, sy);
                box.right = std::max<LONG>(box.right, sx + 1);
                box.bottom = std::max<LONG>(box.bottom, sy + 1);
            }
    const bool inked = box.right > box.left;
    const RECT ink = inked ? RECT{clamp_long(x + box.left), clamp_long(y + box.top), clamp_long(x + box.right),
                                  clamp_long(y + box.bottom)}
                           : RECT{0, 0, 0, 0};
    RECT limit{0, 0, clamp_long(std::min<int64_t>(right_limit, dc->bitmap->width)),
               clamp_long(std::min<int64_t>(bottom_limit, dc->bitmap->height))};
    if (dc->clip_on) limit = cut(limit, RECT{dc->clip_left, dc->clip_top, dc->clip_right, dc->clip_bottom});
    if (g_text_observer != nullptr) {
        GdiDrawnText drawn{};
        drawn.dc = dc;
        drawn.text = text;
        drawn.length = (int)std::min<size_t>(length, INT32_MAX);
        drawn.drawn = RECT{clamp_long(x), clamp_long(y), clamp_long(x + width), clamp_long(y + height)};
        drawn.ink = ink;
        drawn.limit = limit;
        g_observed = drawn;
        g_observed_pending = true;
    }
    if (g_text_record == nullptr) return;
    TextRecordState& s = *g_text_record;
    RECT wanted = given != nullptr ? *given : writable(dc);
    if (given == nullptr && s.given_dc == (HDC)dc) wanted = s.given;
    s.given_dc = nullptr;
    wanted = boxed(dc, wanted);
    if (!inked) {
        if (s.word_dc == (HDC)dc) s.word_dc = nullptr;
        return;
    }
    std::vector<uint8_t> coverage((size_t)(ink.right - ink.left) * (size_t)(ink.bottom - ink.top));
    for (int sy = box.top; sy < box.bottom; ++sy)
        for (int sx = box.left; sx < box.right; ++sx)
            coverage[(size_t)(sy - box.top) * (size_t)(ink.right - ink.left) + (size_t)(sx - box.left)] =
                rows[(size_t)pitch * (size_t)sy + 4 * (size_t)sx + 3];
    begin_text(dc, utf8_of(text, length), ink, coverage.data(), ink.right - ink.left,
               valdrenne_dc_resolve_color(dc, dc->text_color), wanted, limit, clamp_long(y), line_height, TEXT_SOURCE_GDI);
}

void text_record_text_drawn(DeviceContext* dc)
{
    if (g_text_record != nullptr) end_text(dc);
    if (g_observed_pending && g_text_observer != nullptr && g_observed.dc == dc) {
        g_observed_pending = false;
        g_text_observer(&g_observed, g_text_observer_user);
    }
}

void text_record_copied(DeviceContext* dst, const DeviceContext* src, const TextRecordCopy* c)
{
    if (g_text_record == nullptr || dst->bitmap == nullptr || src->bitmap == nullptr) return;
    if (c->j0 >= c->j1 || c->i0 >= c->i1 || c->n <= 0 || c->m <= 0) return;
    const GdiBitmap* d = dst->bitmap;
    const GdiBitmap* b = src->bitmap;
    // Where each written column and row samples the source.
    std::vector<int64_t> column((size_t)(c->j1 - c->j0)), line((size_t)(c->i1 - c->i0));
    for (int64_t j = c->j0; j < c->j1; ++j)
        column[(size_t)(j - c->j0)] = c->sx + c->sw * (c->mirror_x ? c->n - 1 - j : j) / c->n;
    for (int64_t i = c->i0; i < c->i1; ++i)
        line[(size_t)(i - c->i0)] = c->sy + c->sh * (c->mirror_y ? c->m - 1 - i : i) / c->m;
    const RECT written{clamp_long(c->left + c->j0), clamp_long(c->top + c->i0), clamp_long(c->left + c->j1),
                       clamp_long(c->top + c->i1)};
    const int64_t src_lo_x = std::min(column.front(), column.back()), src_hi_x = std::max(column.front(), column.back()) + 1;
    const int64_t src_lo_y = std::min(line.front(), line.back()), src_hi_y = std::max(line.front(), line.back()) + 1;
    const RECT sampled{clamp_long(src_lo_x), clamp_long(src_lo_y), clamp_long(src_hi_x), clamp_long(src_hi_y)};
    // A source rectangle on the destination (whole pixels, outward).
    auto carry = [&](const RECT& r) {
        auto map_x = [&](int64_t x) {
            const double v = (double)(x - c->sx) * (double)c->n / (double)c->sw;
            return c->mirror_x ? (double)c->n - v : v;
        };
        auto map_y = [&](int64_t y) {
            const double v = (double)(y - c->sy) * (double)c->m / (double)c->sh;
            return c->mirror_y ? (double)c->m - v : v;
        };
        const double x0 = map_x(r.left), x1 = map_x(r.right), y0 = map_y(r.top), y1 = map_y(r.bottom);
        return RECT{clamp_long(c->left + (int64_t)std::floor(std::min(x0, x1))),
                    clamp_long(c->top + (int64_t)std::floor(std::min(y0, y1))),
                    clamp_long(c->left + (int64_t)std::ceil(std::max(x0, x1))),
                    clamp_long(c->top + (int64_t)std::ceil(std::max(y0, y1)))};
    };
    TextRecordState& s = *g_text_record;
    std::vector<Record> carried;
    if (std::vector<Record>* records = records_of(b)) {
        for (size_t k = 0; k < records->size();) {
            Record& r = (*records)[k];
            if (!meet(r.mask.box, sampled)) {
                ++k;
                continue;
            }
            // A text whose pixels were overwritten behind the layer's back is gone from its bitmap.
            if (showing(r, b) < 0.15) {
                records->erase(records->begin() + (long)k);
                continue;
            }
            Record copy;
            copy.id = s.next_id++;
            copy.origin = r.origin;
            copy.text = r.text;
            copy.colour = r.colour;
            copy.source = r.source;
            copy.line = r.line;
            copy.word = r.word;
            copy.twice = r.twice;
            // A text the source holds only in part stays cut wherever it is copied.
            copy.cut = r.cut || r.covered < r.ink_area;
            copy.row = r.row;
            copy.line_height = r.line_height * (double)c->m / (double)c->sh;
            copy.ink = carry(r.ink);
            // The rectangle it was meant for goes with it whole: what the copy leaves out of the text is its cut.
            copy.given = carry(r.given);
            copy.ink_area = area(copy.ink);
            copy.covered = area(cut(copy.ink, written));
            RECT box = cut(carry(r.mask.box), written);
            copy.mask.reset(box);
            int kept = 0;
            for (int y = box.top; y < box.bottom; ++y) {
                const int64_t sy = line[(size_t)(y - c->top - c->i0)];
                for (int x = box.left; x < box.right; ++x) {
                    const int64_t sx = column[(size_t)(x - c->left - c->j0)];
                    if (!r.mask.holds((int)sx, (int)sy)) continue;
                    const size_t at = r.mask.at((int)sx, (int)sy);
                    if (r.mask.laid[at] == 0) continue;
                    // Ink covered on the page stays covered on the screen.
                    copy.mask.laid[copy.mask.at(x, y)] = 1;
                    if (r.mask.code[at] == 0 || raw_pixel(b, (int)sx, (int)sy) != r.mask.expect[at]) continue;
                    copy.mask.code[copy.mask.at(x, y)] = r.mask.code[at];
                    ++kept;
                }
            }
            if (kept > 0) carried.push_back(std::move(copy));
            ++k;
        }
    }
    // Whatever the copy wrote over is covered; then the carried texts take their place.
    cover_rect(d, written);
    if (carried.empty()) return;
    Surface& surface = s.surfaces[d];
    std::vector<Record>& into = surface.records;
    for (Record& r : carried) {
        for (int y = r.mask.box.top; y < r.mask.box.bottom; ++y)
            for (int x = r.mask.box.left; x < r.mask.box.right; ++x) {
                const size_t i = r.mask.at(x, y);
                if (r.mask.code[i] != 0) r.mask.expect[i] = raw_pixel(d, x, y);
            }
        // A copy made in pieces (a dissolve's tiles) builds one text again.
        Record* same = nullptr;
        for (Record& e : into)
            if (e.origin == r.origin && std::memcmp(&e.ink, &r.ink, sizeof(RECT)) == 0) same = &e;
        surface.bounds = join(surface.bounds, r.mask.box);
        if (same == nullptr) {
            into.push_back(std::move(r));
            continue;
        }
        Mask merged;
        merged.reset(join(same->mask.box, r.mask.box));
        for (const Mask* part : {&same->mask, &r.mask})
            for (int y = part->box.top; y < part->box.bottom; ++y)
                for (int x = part->box.left; x < part->box.right; ++x) {
                    const size_t i = part->at(x, y);
                    if (part->laid[i] == 0) continue;
                    merged.laid[merged.at(x, y)] = 1;
                    if (part->code[i] == 0) continue;
                    merged.code[merged.at(x, y)] = part->code[i];
                    merged.expect[merged.at(x, y)] = part->expect[i];
                }
        same->mask = std::move(merged);
        same->given = join(same->given, r.given);
        same->covered += r.covered;
    }
}

void text_record_covered(const DeviceContext* dc, int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    if (g_text_record == nullptr || dc->bitmap == nullptr) return;
    cover_rect(dc->bitmap, RECT{clamp_long(left), clamp_long(top), clamp_long(right), clamp_long(bottom)});
}

void text_record_forget_bitmap(const GdiBitmap* bitmap)
{
    if (g_text_record == nullptr) return;
    g_text_record->surfaces.erase(bitmap);
    if (g_text_record->pending_surface == bitmap) g_text_record->pending = false;
    clear_words_if(bitmap);
}

// ---- what higher layers tell the record -----------------------------------------------------------------------------

void valdrenne_text_record_word(HDC dc)
{
    if (g_text_record != nullptr) g_text_record->word_dc = dc;
}

void valdrenne_text_record_given(HDC dc, const RECT* rect)
{
    if (g_text_record == nullptr || !gdi_live_dc(dc) || rect == nullptr) return;
    g_text_record->given_dc = dc;
    g_text_record->given = RECT{gdi_map_x(dc, rect->left), gdi_map_y(dc, rect->top), gdi_map_x(dc, rect->right),
                                gdi_map_y(dc, rect->bottom)};
}

void valdrenne_text_record_glyphs(HDC dc, const char* text, int length, const RECT* ink, const uint8_t* coverage,
                                  int stride, COLORREF colour, const RECT* given)
{
    if (g_text_record == nullptr || !gdi_live_dc(dc) || dc->bitmap == nullptr || ink == nullptr || coverage == nullptr ||
        text == nullptr || ink->right <= ink->left || ink->bottom <= ink->top)
        return;
    const RECT wanted = boxed(dc, given != nullptr ? *given : writable(dc));
    begin_text(dc, utf8_of(text, length < 0 ? std::strlen(text) : (size_t)length), *ink, coverage, stride,
               valdrenne_dc_resolve_color(dc, colour), wanted, writable(dc), ink->top, ink->bottom - ink->top,
               TEXT_SOURCE_GLYPHS);
}

void valdrenne_text_record_box_push(HDC dc, const RECT* rect, int holds)
{
    if (g_text_record == nullptr || !gdi_live_dc(dc) || rect == nullptr) return;
    const RECT device{gdi_map_x(dc, rect->left), gdi_map_y(dc, rect->top), gdi_map_x(dc, rect->right),
                      gdi_map_y(dc, rect->bottom)};
    g_text_record->boxes[dc].emplace_back(device, holds != 0);
}

void valdrenne_text_record_box_pop(HDC dc)
{
    if (g_text_record == nullptr) return;
    const auto found = g_text_record->boxes.find(dc);
    if (found == g_text_record->boxes.end()) return;
    if (!found->second.empty()) found->second.pop_back();
    if (found->second.empty()) g_text_record->boxes.erase(found);
}

void valdrenne_text_record_picture(HDC dc, const char* text, const RECT* box, COLORREF ink, int tolerance,
                                   const RECT* given, int line_height)
{
    if (g_text_record == nullptr || !gdi_live_dc(dc) || dc->bitmap == nullptr || text == nullptr || box == nullptr) return;
    const GdiBitmap* b = dc->bitmap;
    auto device = [&](const RECT& r) {
        return RECT{gdi_map_x(dc, r.left), gdi_map_y(dc, r.top), gdi_map_x(dc, r.right), gdi_map_y(dc, r.bottom)};
    };
    const RECT area = cut(device(*box), bitmap_rect(b));
    if (area.right <= area.left || area.bottom <= area.top) return;
    const COLORREF colour = valdrenne_dc_resolve_color(dc, ink) & 0xFFFFFF;
    const int w = area.right - area.left, h = area.bottom - area.top;
    std::vector<COLORREF> pixels((size_t)w * (size_t)h);
    std::vector<uint8_t> is_ink((size_t)w * (size_t)h, 0);
    RECT inked{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const size_t i = (size_t)(y - area.top) * (size_t)w + (size_t)(x - area.left);
            COLORREF c = read_pixel_color(dc, x, y);
            if (c == CLR_INVALID) c = 0;
            pixels[i] = c;
            if (channel_distance(c, colour) > tolerance) continue;
            is_ink[i] = 1;
            inked = RECT{std::min<LONG>(inked.left, x), std::min<LONG>(inked.top, y), std::max<LONG>(inked.right, x + 1),
                         std::max<LONG>(inked.bottom, y + 1)};
        }
    if (inked.right <= inked.left) return;
    Record r;
    r.id = r.origin = g_text_record->next_id++;
    r.text = utf8_of(text, std::strlen(text));
    r.colour = colour;
    r.source = TEXT_SOURCE_PICTURE;
    r.ink = inked;
    r.given = boxed(dc, given != nullptr ? device(*given) : device(*box));
    r.row = inked.top;
    r.line_height = line_height > 0 ? (double)(gdi_map_y(dc, line_height) - gdi_map_y(dc, 0)) : (double)h;
    r.mask.reset(inked);
    // What lies under the ink: the box's other pixels, band by band as wide as the box is high, the median by
    // lightness of those, so that the blend at a letter's edge weighs no more than the face around it.
    const int band = std::max(4, h);
    for (int b0 = area.left; b0 < area.right; b0 += band) {
        std::vector<std::pair<double, COLORREF>> bare;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = b0; x < std::min<LONG>(b0 + band, area.right); ++x) {
                const size_t i = (size_t)(y - area.top) * (size_t)w + (size_t)(x - area.left);
                if (is_ink[i] == 0) bare.emplace_back(luminance(pixels[i]), pixels[i]);
            }
        COLORREF ground = 0;
        if (!bare.empty()) {
            std::nth_element(bare.begin(), bare.begin() + (long)(bare.size() / 2), bare.end(),
                             [](const auto& p, const auto& q) { return p.first < q.first; });
            ground = bare[bare.size() / 2].second;
        }
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = b0; x < std::min<LONG>(b0 + band, area.right); ++x) {
                const size_t i = (size_t)(y - area.top) * (size_t)w + (size_t)(x - area.left);
                if (is_ink[i] == 0) continue;
                const size_t at = r.mask.at(x, y);
                r.mask.laid[at] = 1;
                r.mask.code[at] = contrast_code(pixels[i], ground);
                r.mask.expect[at] = raw_pixel(b, x, y);
                r.mask.ground[at] = ground;
            }
    }
    // The picture drawn again where it stood (a button each frame) is the same caption, not a second one.
    if (std::vector<Record>* records = records_of(b))
        for (size_t k = 0; k < records->size();) {
            const Record& old = (*records)[k];
            if (old.text == r.text && std::memcmp(&old.ink, &r.ink, sizeof(RECT)) == 0)
                records->erase(records->begin() + (long)k);
            else
                ++k;
        }
    keep(b, std::move(r));
}

void valdrenne_text_record_glyphs_drawn(HDC dc)
{
    if (g_text_record != nullptr && gdi_live_dc(dc) && dc->bitmap != nullptr) end_text(dc);
}

void valdrenne_text_record_cover(HDC dc, const RECT* rect)
{
    if (g_text_record == nullptr || !gdi_live_dc(dc) || dc->bitmap == nullptr || rect == nullptr) return;
    cover_rect(dc->bitmap, cut(*rect, bitmap_rect(dc->bitmap)));
}

int valdrenne_text_record_may_cover(HDC dc, const RECT* rect)
{
    if (g_text_record == nullptr || !gdi_live_dc(dc) || dc->bitmap == nullptr || rect == nullptr) return 0;
    const auto it = g_text_record->surfaces.find(dc->bitmap);
    if (it == g_text_record->surfaces.end() || !meet(it->second.bounds, *rect)) return 0;
    for (const Record& r : it->second.records)
        if (meet(r.mask.box, *rect)) return 1;
    return 0;
}

void valdrenne_text_record_copy(HDC dst, const RECT* rect, HDC src, int sx, int sy)
{
    if (g_text_record == nullptr || !gdi_live_dc(dst) || !gdi_live_dc(src) || dst->bitmap == nullptr ||
        src->bitmap == nullptr || rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top)
        return;
    TextRecordCopy c{};
    c.left = rect->left;
    c.top = rect->top;
    c.n = c.sw = rect->right - rect->left;
    c.m = c.sh = rect->bottom - rect->top;
    c.sx = sx;
    c.sy = sy;
    c.j0 = 0;
    c.j1 = c.n;
    c.i0 = 0;
    c.i1 = c.m;
    text_record_copied(dst, src, &c);
}

// ---- frames --------------------------------------------------------------------------------------------------------

void valdrenne_text_record_frame_begin()
{
    if (g_text_record != nullptr) g_text_record->frame.clear();
}

void valdrenne_text_record_frame_place(HWND window, HDC dc, const RECT* source, const RECT* screen, const RECT* clip)
{
    if (g_text_record == nullptr || !gdi_live_dc(dc) || dc->bitmap == nullptr || source == nullptr || screen == nullptr)
        return;
    FrameItem item;
    item.window = window;
    item.bitmap = dc->bitmap;
    item.source = *source;
    item.screen = *screen;
    item.clip = clip != nullptr ? *clip : *screen;
    item.order = g_text_record->frame_serial++;
    g_text_record->frame.push_back(std::move(item));
}

void valdrenne_text_record_frame_text(const TextRecordScreenText* text)
{
    if (g_text_record == nullptr || text == nullptr) return;
    // The same label a pixel or two from one drawn before it in this frame: in another colour that one was its
    // shadow, which the frame's pixels now show as its background; in the same colour the other half of a bold
    // stroke. In the same place it is drawn twice.
    std::vector<FrameItem>& frame = g_text_record->frame;
    int twice = 0;
    for (size_t k = 0; k < frame.size();) {
        const FrameItem& old = frame[k];
        const long dx = old.is_text ? text->ink.left - old.text.ink.left : 99;
        const long dy = old.is_text ? text->ink.top - old.text.ink.top : 99;
        if (old.is_text && old.text.text == text->text && std::labs(dx) <= 2 && std::labs(dy) <= 2) {
            if (dx == 0 && dy == 0 && old.text.colour == text->colour) ++twice;
            frame.erase(frame.begin() + (long)k);
            continue;
        }
        ++k;
    }
    FrameItem item;
    item.is_text = true;
    item.text = *text;
    item.twice = twice;
    item.order = g_text_record->frame_serial++;
    g_text_record->frame.push_back(std::move(item));
}

int valdrenne_text_record_snapshot(const TextRecordFrame* frame, std::vector<TextSeen>* out)
{
    if (g_text_record == nullptr || frame == nullptr || out == nullptr) return 0;
    out->clear();
    if (frame->screen != nullptr) {
        if (!gdi_live_dc(frame->screen) || frame->screen->bitmap == nullptr) return 0;
        snapshot_screen(frame->screen, out);
        return 1;
    }
    if (frame->rgba == nullptr || frame->width <= 0 || frame->height <= 0) return 0;
    const std::vector<FrameItem>& items = g_text_record->frame;
    for (size_t k = 0; k < items.size(); ++k) {
        const FrameItem& item = items[k];
        if (item.is_text) {
            snapshot_screen_text(item, items, *frame, out);
            continue;
        }
        // A picture drawn again later in the frame in the same place (a modal dialog above the other windows) is
        // seen once, as the later one.
        bool again = false;
        for (size_t j = k + 1; j < items.size() && !again; ++j)
            again = !items[j].is_text && items[j].bitmap == item.bitmap && std::memcmp(&items[j].screen, &item.screen, sizeof(RECT)) == 0;
        if (!again) snapshot_placement(item, *frame, out);
    }
    return 1;
}
