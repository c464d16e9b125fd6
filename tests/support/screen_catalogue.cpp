/*
 * Turns one catalogue row into a test result. run_row reaches the screen through reach_screen with
 * the record of drawn text on, and gets back a Visit whose Look holds pixels and texts. That Look
 * is saved, then passed to judge for the text checks, to leftovers for the comparison with a fresh
 * drawing, and to read_with_ocr when OCR is wanted. These three return faults, which run_row
 * reports together at the end. The look_at functions fill a Look from a DC, a frame in memory or
 * recorded files, with pixels as tightly packed RGBA so that later steps can index them by width
 * alone. The clean page callback is state shared by the rows and has to be set before they run.
 */
#include "support/screen_catalogue.h"

#include <SDL3/SDL.h>
#include <SDL3_image/SDL_image.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "support/ocr_reading.h"
#include "support/test_support.h"
#include "win32/text_record_file.h"

namespace catalogue {

namespace {

// Empty until set_clean_page is called; reach_screen then skips the fill.
std::function<void()> g_clean_page;

// The result of mkdir is ignored because the folder normally exists after the first call. Only the
// last level is made, so the artifact folder itself must be there already.
std::string folder_path()
{
    const std::string dir = vtest::artifact_dir() + "/catalogue";
    mkdir(dir.c_str(), 0755);
    return dir;
}

}  // namespace

// The pixels are asked for only to learn whether the DC has any. Without them the look comes back
// untaken, with width and height 0, and the bitmap is not touched.
Look look_at_screen_texts(HDC screen)
{
    Look look;
    int stride = 0;
    if (valdrenne_dc_pixels(screen, &stride) == nullptr) return look;
    look.width = screen->bitmap->width;
    look.height = screen->bitmap->height;
    TextRecordFrame frame;
    frame.screen = screen;
    look.taken = valdrenne_text_record_snapshot(&frame, &look.texts) == 1;
    return look;
}

// Matches a part of a text, case included, where find_text wants the whole string. Each call takes
// a new snapshot, so a wait can call it repeatedly.
bool screen_shows(HDC screen, const std::string& text)
{
    for (const TextSeen& t : look_at_screen_texts(screen).texts)
        if (t.text.find(text) != std::string::npos) return true;
    return false;
}

Look look_at_screen_dc(HDC screen)
{
    Look look = look_at_screen_texts(screen);
    int stride = 0;
    // When there are no pixels the look is already untaken and of size 0, so it can be returned as
    // it stands.
    const uint8_t* bgra = valdrenne_dc_pixels(screen, &stride);
    if (bgra == nullptr) return look;
    look.rgba.resize(static_cast<size_t>(look.width) * static_cast<size_t>(look.height) * 4);
    // A pixel at a time, whole: blue and red change places and the fourth byte is opaque.
    for (int y = 0; y < look.height; ++y) {
        const uint8_t* row = bgra + static_cast<size_t>(y) * static_cast<size_t>(stride);
        uint8_t* out = &look.rgba[static_cast<size_t>(y) * static_cast<size_t>(look.width) * 4];
        for (int x = 0; x < look.width; ++x) {
            uint32_t p;
            // Copied through memcpy rather than a cast pointer, so neither buffer needs to be
            // aligned for 32-bit access.
            std::memcpy(&p, row + 4 * static_cast<size_t>(x), 4);
            // On a little-endian machine the bytes 10 20 30 00 (blue, green, red, unused) load as
            // 0x00302010. The swap gives 0xFF102030, stored as 30 20 10 FF: red, green, blue,
            // opaque.
            const uint32_t q = (p & 0xFFu) << 16 | (p & 0xFF00u) | (p >> 16 & 0xFFu) | 0xFF000000u;
            std::memcpy(out + 4 * static_cast<size_t>(x), &q, 4);
        }
    }
    return look;
}

namespace {

// RGBA rows of `pitch` bytes packed four bytes a pixel.
std::vector<uint8_t> packed(const uint8_t* rgba, int width, int height, int pitch)
{
    // A source row may be longer than its pixels. With width 3 and pitch 16, row 1 is read from
    // byte 16 and written at byte 12, dropping 4 bytes of padding.
    std::vector<uint8_t> out(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y)
        std::copy(rgba + static_cast<size_t>(y) * static_cast<size_t>(pitch),
                  rgba + static_cast<size_t>(y) * static_cast<size_t>(pitch) + 4 * static_cast<size_t>(width),
                  out.begin() + static_cast<long>(static_cast<size_t>(y) * static_cast<size_t>(width) * 4));
    return out;
}

}  // namespace

Look look_at_frame(const uint8_t* rgba, int width, int height, int pitch)
{
    Look look;
    look.width = width;
    look.height = height;
    look.rgba = packed(rgba, width, height, pitch);
    TextRecordFrame frame;
    // The snapshot is given the packed copy, not the caller's buffer, which is why the pitch below
    // is width * 4 whatever pitch came in.
    frame.rgba = look.rgba.data();
    frame.width = width;
    frame.height = height;
    frame.pitch = width * 4;
    look.taken = valdrenne_text_record_snapshot(&frame, &look.texts) == 1;
    return look;
}

Look look_at_recorded(const std::string& path)
{
    Look look;
    SDL_Surface* read = IMG_Load((path + ".png").c_str());
    // Converted to RGBA byte order whatever format the PNG loaded as, since packed copies four
    // bytes a pixel unchanged.
    SDL_Surface* rgba = read != nullptr ? SDL_ConvertSurface(read, SDL_PIXELFORMAT_RGBA32) : nullptr;
    if (rgba != nullptr && valdrenne_text_record_read_file(path.c_str(), &look.texts) == 1) {
        look.width = rgba->w;
        look.height = rgba->h;
        look.rgba = packed(static_cast<const uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch);
        look.taken = true;
    }
    // Both surfaces can go here because packed has copied the pixels. SDL accepts null, so the
    // failed paths need no branch of their own.
    SDL_DestroySurface(rgba);
    SDL_DestroySurface(read);
    return look;
}

const TextSeen* find_text(const Look& look, const std::string& text)
{
    for (const TextSeen& t : look.texts)
        if (t.text == text) return &t;
    return nullptr;
}

void keep(const std::string& folder, const std::string& name, const Look& look)
{
    const std::string base = folder_path() + "/" + folder + "_" + name;
    // A look with no pixels, such as a screen that was not reached, still gets its text file but
    // no picture.
    if (!look.rgba.empty())
        vtest::save_rgba_png(base + ".png", reinterpret_cast<const uint32_t*>(look.rgba.data()), look.width, look.height,
                             look.width * 4);
    std::ofstream out(base + ".txt");
    out << textcheck::describe(look.texts);
}

void set_clean_page(std::function<void()> clean)
{
    g_clean_page = std::move(clean);
}

void fill_clean(HDC dc)
{
    if (dc == nullptr || dc->bitmap == nullptr) return;
    // Right and bottom are exclusive in a RECT, so this covers the bitmap to its last row and
    // column.
    const RECT all{0, 0, dc->bitmap->width, dc->bitmap->height};
    HBRUSH brush = ValdrenneCreateSolidBrush(RGB(kCleanPage[0], kCleanPage[1], kCleanPage[2]));
    ValdrenneFillRect(dc, &all, brush);
    ValdrenneDeleteObject(brush);
}

std::vector<textcheck::Fault> judge(const std::string& screen, const Visit& visit, const Screen& row)
{
    const std::vector<TextSeen>& texts = visit.look.texts;
    std::vector<textcheck::Fault> found = textcheck::check_texts(screen, texts, row.declared);
    for (textcheck::Fault& f : textcheck::check_shown(screen, texts, visit.meant)) found.push_back(f);
    // The rectangles the screen declares: each text they name is boxed by them, 2 pixels clear of their edges.
    std::vector<const TextSeen*> boxed;
    // With a margin of 2, a rectangle from 100 to 200 across accepts ink whose left is at least
    // 102 and whose right is at most 198.
    const int margin = textcheck::Rules().margin;
    for (const Within& w : visit.within)
        for (const TextSeen& t : texts) {
            const bool named = w.whole ? t.text == w.text : t.text.find(w.text) != std::string::npos;
            if (!named) continue;
            // Noted before the inside test, so a text that leaves its rectangle is boxed too. The
            // pointers refer to the visit's own texts, which stay in place for the whole call. A
            // text named by two rectangles is checked against both.
            boxed.push_back(&t);
            const bool inside = t.ink.left >= w.rect.left + margin && t.ink.top >= w.rect.top + margin &&
                                t.ink.right <= w.rect.right - margin && t.ink.bottom <= w.rect.bottom - margin;
            if (inside) continue;
            found.push_back(textcheck::Fault{textcheck::kOutsideGiven, t.text,
                                             screen + ": \"" + t.text + "\" " + textcheck::kOutsideGiven + ": its ink " +
                                                 textcheck::describe(t.ink) + " leaves " + w.what + " " +
                                                 textcheck::describe(w.rect) + " or comes nearer than " +
                                                 std::to_string(margin) + " pixels to its edge"});
        }
    // Has to follow the loop above, which fills boxed.
    for (textcheck::Fault& f : textcheck::check_rectangles(screen, texts, row.anywhere, boxed)) found.push_back(f);
    return found;
}

namespace {

// Here i counts pixels, not bytes. The fourth byte is not compared.
bool clean_page_at(const Look& look, size_t i)
{
    const uint8_t* p = &look.rgba[i * 4];
    return p[0] == kCleanPage[0] && p[1] == kCleanPage[1] && p[2] == kCleanPage[2];
}

// The connected regions (pixels 2 apart joined, so that a letter's strokes make one) of the marked pixels, each with
// its box and its count of pixels.
struct Region {
    // Right and bottom lie one past the last pixel, as in other RECTs.
    RECT box;
    int pixels;
};
// A flood fill with its own stack instead of recursion, so a region as large as the screen cannot
// exhaust the call stack. The marks must hold width * height entries, row by row.
std::vector<Region> regions_of(const std::vector<uint8_t>& marked, int width, int height)
{
    std::vector<Region> out;
    std::vector<uint8_t> seen(marked.size(), 0);
    std::vector<int> stack;
    for (int start = 0; start < width * height; ++start) {
        if (marked[static_cast<size_t>(start)] == 0 || seen[static_cast<size_t>(start)] != 0) continue;
        // The box starts inside out, so the first pixel sets all four sides: a pixel at (5, 7)
        // makes it 5, 7, 6, 8.
        Region r{RECT{width, height, 0, 0}, 0};
        stack.push_back(start);
        seen[static_cast<size_t>(start)] = 1;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % width, y = at / width;
            ++r.pixels;
            r.box = RECT{std::min<LONG>(r.box.left, x), std::min<LONG>(r.box.top, y), std::max<LONG>(r.box.right, x + 1),
                         std::max<LONG>(r.box.bottom, y + 1)};
            // Pixels at x 10 and 12 of one row join across the gap between them; 10 and 13 do not,
            // unless another marked pixel links them.
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                    const size_t n = static_cast<size_t>(ny) * static_cast<size_t>(width) + static_cast<size_t>(nx);
                    if (marked[n] == 0 || seen[n] != 0) continue;
                    // Marked when pushed, not when popped. Otherwise a pixel with several marked
                    // neighbours would be stacked and counted more than once.
                    seen[n] = 1;
                    stack.push_back(static_cast<int>(n));
                }
        }
        out.push_back(r);
    }
    return out;
}

bool in_changing(const std::vector<Changing>& changing, int x, int y)
{
    for (const Changing& c : changing)
        if (x >= c.rect.left && x < c.rect.right && y >= c.rect.top && y < c.rect.bottom) return true;
    return false;
}

// Fewer differing pixels than this are a smoothed edge drawn a shade apart, not a thing left behind (a panel's stud
// is some 40).
constexpr int kLeftoverPixels = 12;

}  // namespace

std::vector<textcheck::Fault> leftovers(const std::string& screen, const Look& look, const Look* fresh,
                                        const std::vector<Changing>& changing)
{
    std::vector<textcheck::Fault> faults;
    if (look.rgba.empty()) return faults;
    const size_t n = static_cast<size_t>(look.width) * static_cast<size_t>(look.height);
    std::vector<uint8_t> bare(n, 0), differs(n, 0);
    // Comparing needs a fresh look of the same size that carries pixels, not the texts alone as
    // look_at_screen_texts gives.
    const bool compare = fresh != nullptr && fresh->taken && fresh->width == look.width && fresh->height == look.height;
    // A fresh drawing that was asked for but cannot be compared is a fault in itself. The search
    // for clean page pixels still runs.
    if (fresh != nullptr && !compare)
        faults.push_back(textcheck::Fault{kLeftover, "", screen + ": the screen drawn fresh was not taken, or not at the look's size"});
    for (size_t i = 0; i < n; ++i) {
        const int x = static_cast<int>(i % static_cast<size_t>(look.width)), y = static_cast<int>(i / static_cast<size_t>(look.width));
        // Skips both tests, so a changing region is not searched for the clean page either.
        if (in_changing(changing, x, y)) continue;
        bare[i] = clean_page_at(look, i);
        if (!compare) continue;
        const uint8_t* p = &look.rgba[i * 4];
        const uint8_t* q = &fresh->rgba[i * 4];
        // Each colour is compared alone: 100 against 116 counts as equal, 100 against 117 as
        // different.
        differs[i] = std::abs(p[0] - q[0]) > 16 || std::abs(p[1] - q[1]) > 16 || std::abs(p[2] - q[2]) > 16;
    }
    // No smallest size applies here: a single pixel of the clean page is a fault.
    for (const Region& r : regions_of(bare, look.width, look.height))
        faults.push_back(textcheck::Fault{kLeftover, "",
                                          screen + ": " + kLeftover + ": the screen never draws " + textcheck::describe(r.box) +
                                              " (" + std::to_string(r.pixels) +
                                              " pixels of the clean page show): a player sees there what the screen before it left"});
    for (const Region& r : regions_of(differs, look.width, look.height)) {
        // A region of 11 pixels is dropped, one of 12 is reported.
        if (r.pixels < kLeftoverPixels) continue;
        faults.push_back(textcheck::Fault{kLeftover, "",
                                          screen + ": " + kLeftover + ": " + textcheck::describe(r.box) + " (" +
                                              std::to_string(r.pixels) +
                                              " pixels) differs from the screen drawn fresh from its state: the way there left it"});
    }
    return faults;
}

Reading read_with_ocr(const std::string& screen, const Look& look, const std::vector<OcrLimit>& limits)
{
    Reading r;
    std::vector<ocr::TextReading> readings;
    std::string error;
    if (!ocr::read_texts(look.rgba, look.width, look.height, look.texts, &readings, &error,
                         folder_path() + "/" + screen + "_ocr.png")) {
        // When the OCR run itself fails, that is the only fault returned and no text is set aside.
        r.faults.push_back(textcheck::Fault{kOcr, "", screen + ": " + error});
        return r;
    }
    for (const ocr::TextReading& t : readings) {
        const std::string& text = t.text->text;
        // Falls back to the height of the ink when the record has no line height.
        const int height = t.text->line_height > 0 ? t.text->line_height : t.text->ink.bottom - t.text->ink.top;
        const std::string what = screen + ": \"" + text + "\" at " + textcheck::describe(t.text->ink);
        if (t.joined.empty() && t.missing.empty()) continue;
        const std::vector<std::string> words = ocr::comparable_words(text);
        // Lines of 12 pixels are set aside, lines of 13 go on to the next tests. Each test from
        // here to the limits ends the text's turn, so the first that applies gives the reason
        // printed.
        if (height < kSmallestReadHeight) {
            r.left_to_record.push_back(what + ", a font of " + std::to_string(height) + "-pixel lines (OCR read \"" +
                                       t.read + "\")");
            continue;
        }
        // A text partly hidden is no longer whole for anyone to read: whether anything may lie over it is the
        // record's to judge (an overlap the screen does not declare fails there).
        if (t.text->seen < t.text->reference * 0.97) {
            // With 200 reference pixels, 193 showing sets the text aside, while 195 keeps it for
            // OCR to answer for.
            r.left_to_record.push_back(what + ", partly hidden (" + std::to_string(t.text->seen) + " of " +
                                       std::to_string(t.text->reference) + " ink pixels show)");
            continue;
        }
        // A character standing alone (a count beside an amulet) is no line to tesseract: often not read at all.
        if (t.unread && words.size() == 1 && words[0].size() == 1) {
            r.left_to_record.push_back(what + ", a single character");
            continue;
        }
        const OcrLimit* limit = nullptr;
        // The loop does not stop at a match, so the last limit that fits gives the reason.
        for (const OcrLimit& l : limits)
            if (text.find(l.text) != std::string::npos) limit = &l;
        if (limit != nullptr) {
            r.left_to_record.push_back(what + ", " + limit->reason + " (OCR read \"" + t.read + "\")");
            continue;
        }
        // One fault for each pair of joined words, but a single fault below listing all the
        // missing words.
        for (const std::string& j : t.joined) r.faults.push_back(textcheck::Fault{kOcr, text, what + ": two words read as one: " + j});
        if (t.missing.empty()) continue;
        std::string missing;
        for (const std::string& m : t.missing) missing += (missing.empty() ? "" : ", ") + m;
        r.faults.push_back(textcheck::Fault{kOcr, text, what + ": OCR does not find " + missing + " (it read there: \"" + t.read + "\")"});
    }
    return r;
}

namespace {

// Reaches a screen with the record on, from a clean page.
Visit reach_screen(const std::function<void(Visit&)>& reach)
{
    // The record is on before the clean page is filled and off once reach returns, so reach must
    // take its look itself, while the screen shows.
    valdrenne_text_record_start();
    if (g_clean_page) g_clean_page();
    Visit visit;
    reach(visit);
    valdrenne_text_record_stop();
    return visit;
}

}  // namespace

void run_row(const std::string& folder, const Screen& screen, bool ocr)
{
    const Visit visit = reach_screen(screen.reach);
    // Kept before anything is checked, so a row that fails early still leaves its artifacts.
    keep(folder, screen.name, visit.look);
    if (!visit.look.taken) {
        ADD_FAILURE() << screen.name << ": the screen was not reached";
        return;
    }
    if (visit.look.texts.empty()) ADD_FAILURE() << screen.name << ": the record saw no text on the screen";
    const std::string name = folder + "_" + screen.name;
    std::vector<textcheck::Fault> faults = judge(name, visit, screen);
    Look fresh = visit.fresh;
    // A fresh look taken during the visit wins. Otherwise the row's fresh function runs as a
    // second complete visit, clean page included, and only its look is used.
    if (!fresh.taken && screen.fresh) fresh = reach_screen(screen.fresh).look;
    if (!fresh.rgba.empty())
        vtest::save_rgba_png(folder_path() + "/" + name + "_fresh.png", reinterpret_cast<const uint32_t*>(fresh.rgba.data()),
                             fresh.width, fresh.height, fresh.width * 4);
    // Says that a fresh drawing was provided for, not that it succeeded. If the fresh function
    // took no look, leftovers still receives it and reports that.
    const bool drawn_fresh = visit.fresh.taken || screen.fresh;
    if (!drawn_fresh && screen.not_fresh.empty())
        ADD_FAILURE() << screen.name << ": the screen is not drawn fresh, and the row does not say why (not_fresh)";
    if (!drawn_fresh && !screen.not_fresh.empty()) std::printf("not drawn fresh: %s\n", screen.not_fresh.c_str());
    if (drawn_fresh && !screen.not_fresh.empty())
        ADD_FAILURE() << screen.name << ": the screen is drawn fresh, yet the row says why it is not: " << screen.not_fresh;
    std::vector<Changing> changing = screen.changing;
    // Joins the regions the row names in advance with those found on the way, whose place is known
    // only once the screen is reached.
    changing.insert(changing.end(), visit.changing.begin(), visit.changing.end());
    for (textcheck::Fault& f : leftovers(name, visit.look, drawn_fresh ? &fresh : nullptr, changing)) faults.push_back(f);
    if (ocr) {
        // An empty answer means OCR can run; otherwise it is the reason, which is printed without
        // failing the test.
        const std::string why = ocr::unavailable();
        if (why.empty()) {
            const Reading r = read_with_ocr(name, visit.look, screen.ocr_limits);
            for (const std::string& s : r.left_to_record) std::printf("left to the record: %s\n", s.c_str());
            faults.insert(faults.end(), r.faults.begin(), r.faults.end());
        } else {
            std::printf("OCR left out: %s\n", why.c_str());
        }
    }
    // ADD_FAILURE does not end the test, so one run reports all the faults found.
    for (const textcheck::Fault& f : faults) ADD_FAILURE() << f.message;
    if (!faults.empty()) std::printf("the texts of %s:\n%s", screen.name, textcheck::describe(visit.look.texts).c_str());
}

}  // namespace catalogue
