#include "support/screen_catalogue.h"

#include <SDL3/SDL.h>
#include <SDL3_image/SDL_image.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "support/ocr_reading.h"
#include "support/test_support.h"
#include "win32/text_record_file.h"

namespace catalogue {

namespace {

// A fault the catalogue finds that another change mends: the screen, the fault's number in that change, the kind of fault and a part
// of the text it names. Those found make their screen's test skip; once the mend is in, the test fails until the row
// is removed.
struct KnownFault {
    const char* screen;
    int item;  // its number in the change that mends it; 0 for a fault the catalogue found of itself
    const char* kind;
    const char* text;
    const char* what;
};

const std::vector<KnownFault>& known_faults()
{
    static const std::vector<KnownFault> faults = {
    };
    return faults;
}

std::string item_name(const KnownFault& k)
{
    return k.item > 0 ? "a fault mended elsewhere, number " + std::to_string(k.item) : std::string("a fault found by the catalogue");
}

bool is_known(const std::string& screen, const textcheck::Fault& f, const KnownFault** which)
{
    for (const KnownFault& k : known_faults())
        if (screen == k.screen && f.kind == k.kind && f.text.find(k.text) != std::string::npos) {
            *which = &k;
            return true;
        }
    return false;
}

std::string folder_path()
{
    const std::string dir = vtest::artifact_dir() + "/catalogue";
    mkdir(dir.c_str(), 0755);
    return dir;
}

}  // namespace

Look look_at_screen_dc(HDC screen)
{
    Look look;
    int stride = 0;
    const uint8_t* bgra = valdrenne_dc_pixels(screen, &stride);
    if (bgra == nullptr) return look;
    look.width = screen->bitmap->width;
    look.height = screen->bitmap->height;
    look.rgba.resize(static_cast<size_t>(look.width) * static_cast<size_t>(look.height) * 4);
    for (int y = 0; y < look.height; ++y)
        for (int x = 0; x < look.width; ++x) {
            const uint8_t* p = bgra + static_cast<size_t>(y) * static_cast<size_t>(stride) + 4 * static_cast<size_t>(x);
            uint8_t* q = &look.rgba[(static_cast<size_t>(y) * static_cast<size_t>(look.width) + static_cast<size_t>(x)) * 4];
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
            q[3] = 255;
        }
    TextRecordFrame frame;
    frame.screen = screen;
    look.taken = valdrenne_text_record_snapshot(&frame, &look.texts) == 1;
    return look;
}

namespace {

// RGBA rows of `pitch` bytes packed four bytes a pixel.
std::vector<uint8_t> packed(const uint8_t* rgba, int width, int height, int pitch)
{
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
    SDL_Surface* rgba = read != nullptr ? SDL_ConvertSurface(read, SDL_PIXELFORMAT_RGBA32) : nullptr;
    if (rgba != nullptr && valdrenne_text_record_read_file(path.c_str(), &look.texts) == 1) {
        look.width = rgba->w;
        look.height = rgba->h;
        look.rgba = packed(static_cast<const uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch);
        look.taken = true;
    }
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
    if (!look.rgba.empty())
        vtest::save_rgba_png(base + ".png", reinterpret_cast<const uint32_t*>(look.rgba.data()), look.width, look.height,
                             look.width * 4);
    std::ofstream out(base + ".txt");
    out << textcheck::describe(look.texts);
}

namespace {

// The faults found on a screen, the known ones (of the kind given, or of the record's kinds) set apart.
Verdict sort_out(const std::string& screen, const std::vector<textcheck::Fault>& found, const char* only_kind)
{
    Verdict v;
    std::vector<const KnownFault*> seen;
    for (const textcheck::Fault& f : found) {
        const KnownFault* k = nullptr;
        if (is_known(screen, f, &k)) {
            v.known.push_back(item_name(*k) + " (" + k->what + "): " + f.message);
            v.known_texts.push_back(f.text);
            seen.push_back(k);
        } else {
            v.faults.push_back(f);
        }
    }
    for (const KnownFault& k : known_faults()) {
        const bool ours = only_kind != nullptr ? std::string(k.kind) == only_kind : std::string(k.kind) != kOcr;
        if (ours && screen == k.screen && std::find(seen.begin(), seen.end(), &k) == seen.end())
            v.gone.push_back(item_name(k) + " (" + k.what + ") no longer shows on " + screen +
                             ": remove its row from known_faults()");
    }
    return v;
}

}  // namespace

Verdict judge(const std::string& screen, const Visit& visit, const std::vector<textcheck::DeclaredOverlap>& declared)
{
    std::vector<textcheck::Fault> found = textcheck::check_texts(screen, visit.look.texts, declared);
    for (textcheck::Fault& f : textcheck::check_shown(screen, visit.look.texts, visit.meant)) found.push_back(f);
    for (const Within& w : visit.within)
        for (const TextSeen& t : visit.look.texts) {
            const bool inside = t.ink.left >= w.rect.left && t.ink.top >= w.rect.top && t.ink.right <= w.rect.right &&
                                t.ink.bottom <= w.rect.bottom;
            const bool named = w.whole ? t.text == w.text : t.text.find(w.text) != std::string::npos;
            if (!named || inside) continue;
            found.push_back(textcheck::Fault{textcheck::kOutsideGiven, t.text,
                                             screen + ": \"" + t.text + "\" " + textcheck::kOutsideGiven + ": its ink " +
                                                 textcheck::describe(t.ink) + " leaves " + w.what + " " +
                                                 textcheck::describe(w.rect)});
        }
    return sort_out(screen, found, nullptr);
}

Reading read_with_ocr(const std::string& screen, const Look& look, const std::vector<OcrLimit>& limits)
{
    Reading r;
    std::vector<ocr::TextReading> readings;
    std::string error;
    if (!ocr::read_texts(look.rgba, look.width, look.height, look.texts, &readings, &error,
                         folder_path() + "/" + screen + "_ocr.png")) {
        r.faults.push_back(textcheck::Fault{kOcr, "", screen + ": " + error});
        return r;
    }
    for (const ocr::TextReading& t : readings) {
        const std::string& text = t.text->text;
        const int height = t.text->line_height > 0 ? t.text->line_height : t.text->ink.bottom - t.text->ink.top;
        const std::string what = screen + ": \"" + text + "\" at " + textcheck::describe(t.text->ink);
        if (t.joined.empty() && t.missing.empty()) continue;
        const std::vector<std::string> words = ocr::comparable_words(text);
        if (height < kSmallestReadHeight) {
            r.left_to_record.push_back(what + ", a font of " + std::to_string(height) + "-pixel lines (OCR read \"" +
                                       t.read + "\")");
            continue;
        }
        // A text partly hidden is no longer whole for anyone to read: whether anything may lie over it is the
        // record's to judge (an overlap the screen does not declare fails there).
        if (t.text->seen < t.text->reference * 0.97) {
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
        for (const OcrLimit& l : limits)
            if (text.find(l.text) != std::string::npos) limit = &l;
        if (limit != nullptr) {
            r.left_to_record.push_back(what + ", " + limit->reason + " (OCR read \"" + t.read + "\")");
            continue;
        }
        for (const std::string& j : t.joined) r.faults.push_back(textcheck::Fault{kOcr, text, what + ": two words read as one: " + j});
        if (t.missing.empty()) continue;
        std::string missing;
        for (const std::string& m : t.missing) missing += (missing.empty() ? "" : ", ") + m;
        r.faults.push_back(textcheck::Fault{kOcr, text, what + ": OCR does not find " + missing + " (it read there: \"" + t.read + "\")"});
    }
    return r;
}

std::string run_record_test(const std::string& folder, const Screen& screen, const std::function<void()>& before)
{
    valdrenne_text_record_start();
    Visit visit;
    if (before) before();
    screen.reach(visit);
    valdrenne_text_record_stop();
    keep(folder, screen.name, visit.look);
    if (!visit.look.taken) {
        ADD_FAILURE() << screen.name << ": the screen was not reached";
        return "";
    }
    if (visit.look.texts.empty()) ADD_FAILURE() << screen.name << ": the record saw no text on the screen";
    const Verdict v = judge(folder + "_" + screen.name, visit, screen.declared);
    for (const textcheck::Fault& f : v.faults) ADD_FAILURE() << f.message;
    // A row whose fault no longer shows would hide the fault should it come back: it must go.
    for (const std::string& g : v.gone) ADD_FAILURE() << g;
    if (!v.faults.empty()) std::printf("the texts of %s:\n%s", screen.name, textcheck::describe(visit.look.texts).c_str());
    if (v.known.empty() || !v.faults.empty()) return "";
    std::string message = "known faults, mended elsewhere:";
    for (const std::string& k : v.known) message += "\n  " + k;
    return message;
}

std::string run_ocr_test(const std::string& folder, const Screen& screen, const std::function<void()>& before)
{
    const std::string why = ocr::unavailable();
    if (!why.empty()) return why;
    valdrenne_text_record_start();
    Visit visit;
    if (before) before();
    screen.reach(visit);
    valdrenne_text_record_stop();
    if (!visit.look.taken) {
        ADD_FAILURE() << screen.name << ": the screen was not reached";
        return "";
    }
    const std::string name = folder + "_" + screen.name;
    const Reading r = read_with_ocr(name, visit.look, screen.ocr_limits);
    for (const std::string& s : r.left_to_record) std::printf("left to the record: %s\n", s.c_str());
    // A text the record knows a fault of (its contrast, a picture over part of it) is misread for that fault: OCR's
    // misreading is the same fault, not another. Which of such a text's words tesseract gets wrong changes with
    // whatever else the screen holds, so it is not listed apart.
    const Verdict record = judge(name, visit, screen.declared);
    std::vector<textcheck::Fault> unexplained;
    std::vector<std::string> explained;
    for (const textcheck::Fault& f : r.faults) {
        if (std::find(record.known_texts.begin(), record.known_texts.end(), f.text) == record.known_texts.end())
            unexplained.push_back(f);
        else
            explained.push_back("the record's known fault of the text: " + f.message);
    }
    Verdict v = sort_out(name, unexplained, kOcr);
    v.known.insert(v.known.end(), explained.begin(), explained.end());
    for (const textcheck::Fault& f : v.faults) ADD_FAILURE() << f.message;
    // A row whose fault no longer shows would hide the fault should it come back: it must go.
    for (const std::string& g : v.gone) ADD_FAILURE() << g;
    if (v.known.empty() || !v.faults.empty()) return "";
    std::string message = "known faults, mended elsewhere or reported:";
    for (const std::string& k : v.known) message += "\n  " + k;
    return message;
}

}  // namespace catalogue
