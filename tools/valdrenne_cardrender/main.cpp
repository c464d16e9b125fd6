// valdrenne_cardrender: draws cards of a data folder to PNG with the program's own card drawing, so that
// anyone can look at the catalogue as players will see it.
//
//   valdrenne_cardrender --data DIR --card ID [--small] [--size WxH] [--version V] [--expand] --out FILE.png
//   valdrenne_cardrender --data DIR --sheet FIRST COUNT [--small] [--columns N] [--size WxH] --out FILE.png
//   valdrenne_cardrender --data DIR --picture NAME [--scale N] --out FILE.png
//
// One card is drawn full (200 x 300 unless --size says otherwise) or small (128 x 128). A sheet draws COUNT
// cards from card id FIRST on, skipping ids without a card, in a grid (8 columns unless --columns says
// otherwise) on a dark ground. --expand lets a long text grow the text box; --version picks an art version.
// --picture draws one picture of the card-art folder ("ManaSymbols.pic", "Abilities.pic", ...) enlarged N
// times (4 unless --scale says otherwise) with the card-art palette, as the card drawing shows it.
// The data folder needs the card files, the card art, the card frames and symbols and the fonts that
// valdrenne_datagen writes.
#include <SDL3/SDL.h>
#include <SDL3_image/SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "art/cardartlib_main.h"
#include "art/drawcardlib_main.h"
#include "art/drawing.h"
#include "art/pic.h"
#include "data/card_db.h"
#include "data/global_state.h"
#include "data/global_strings.h"
#include "win32/asset_manager.h"
#include "win32/gdi_compat.h"

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: valdrenne_cardrender --data DIR --card ID [--small] [--size WxH] [--version V] [--expand] --out FILE.png\n"
                 "       valdrenne_cardrender --data DIR --sheet FIRST COUNT [--small] [--columns N] [--size WxH] --out FILE.png\n"
                 "       valdrenne_cardrender --data DIR --picture NAME [--scale N] --out FILE.png\n");
    return 2;
}

struct Options {
    std::string data;
    std::string out;
    int card = -1;
    int sheet_first = -1;
    int sheet_count = 0;
    bool small = false;
    int width = 0;
    int height = 0;
    int version = 0;
    bool expand = false;
    int columns = 8;
    std::string picture;
    int scale = 4;
};

bool number(const char* text, int* out)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < -1000000 || value > 1000000) return false;
    *out = static_cast<int>(value);
    return true;
}

bool parse(int argc, char** argv, Options* o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char** out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        if (arg == "--small") {
            o->small = true;
        } else if (arg == "--expand") {
            o->expand = true;
        } else if (arg == "--data") {
            if (!value(&v)) return false;
            o->data = v;
        } else if (arg == "--out") {
            if (!value(&v)) return false;
            o->out = v;
        } else if (arg == "--card") {
            if (!value(&v) || !number(v, &o->card)) return false;
        } else if (arg == "--version") {
            if (!value(&v) || !number(v, &o->version)) return false;
        } else if (arg == "--picture") {
            if (!value(&v)) return false;
            o->picture = v;
        } else if (arg == "--scale") {
            if (!value(&v) || !number(v, &o->scale) || o->scale < 1 || o->scale > 16) return false;
        } else if (arg == "--columns") {
            if (!value(&v) || !number(v, &o->columns) || o->columns < 1) return false;
        } else if (arg == "--size") {
            if (!value(&v) || std::sscanf(v, "%dx%d", &o->width, &o->height) != 2 || o->width < 8 || o->height < 8 ||
                o->width > 4000 || o->height > 4000)
                return false;
        } else if (arg == "--sheet") {
            if (i + 2 >= argc || !number(argv[i + 1], &o->sheet_first) || !number(argv[i + 2], &o->sheet_count)) return false;
            i += 2;
        } else {
            return false;
        }
    }
    if (o->data.empty() || o->out.empty()) return false;
    // Exactly one of --card, --sheet and --picture.
    if ((o->card >= 0) + (o->sheet_first >= 0) + !o->picture.empty() != 1) return false;
    if (o->width == 0) {
        o->width = o->small ? 128 : 200;
        o->height = o->small ? 128 : 300;
    }
    return o->sheet_first < 0 || o->sheet_count > 0;
}

// A card the catalogue defines: a record with a name other than the filler "Blank".
bool has_card(int id)
{
    if (id < 0 || id >= global_available_slots) return false;
    const char* name = global_raw_cards_storage[id].name;
    return name != nullptr && name[0] != '\0' && std::strcmp(name, "Blank") != 0;
}

void fill(HDC dc, int left, int top, int right, int bottom, COLORREF colour)
{
    HBRUSH brush = ValdrenneCreateSolidBrush(colour);
    const RECT rect{left, top, right, bottom};
    ValdrenneFillRect(dc, &rect, brush);
    ValdrenneDeleteObject(brush);
}

void draw_card(HDC dc, const RECT& rect, int id, const Options& o, const char* artist_format)
{
    const RawCardRecord* record = &global_raw_cards_storage[id];
    if (o.small) {
        DrawSmallCard(dc, &rect, record, o.version, 1);
    } else {
        DrawFullCard(dc, &rect, record, o.version, kFullCardArtLoadExact, o.expand ? 1 : 0, artist_format);
    }
}

bool save_png(HDC dc, int width, int height, const std::string& path)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    if (!valdrenne_dc_copy_rgba(dc, pixels.data(), width * 4, height)) return false;
    SDL_Surface* surface = SDL_CreateSurfaceFrom(width, height, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4);
    if (surface == nullptr) return false;
    const bool saved = IMG_SavePNG(surface, path.c_str());
    SDL_DestroySurface(surface);
    return saved;
}

// One picture of the card-art folder, enlarged, on a grey ground that shows its black and white apart.
int draw_picture(const Options& o)
{
    const std::string path = std::string(global_cardart_directory) + "\\" + o.picture;
    HBITMAP picture = load_pic(path.c_str());
    if (picture == nullptr) {
        std::fprintf(stderr, "valdrenne_cardrender: cannot read the picture %s\n", path.c_str());
        return 1;
    }
    int width = 0, height = 0;
    CardArt_BitmapSize(picture, &width, &height);
    const int w = width * o.scale + 16, h = height * o.scale + 16;
    int status = 1;
    HDC dc = valdrenne_create_screen_dc(w, h);
    if (dc != nullptr) {
        fill(dc, 0, 0, w, h, RGB(128, 128, 136));
        const RECT rect{8, 8, 8 + width * o.scale, 8 + height * o.scale};
        DrawBitmapToRect(dc, &rect, picture);
        if (save_png(dc, w, h, o.out)) {
            std::printf("valdrenne_cardrender: wrote %s (%s, %d x %d)\n", o.out.c_str(), o.picture.c_str(), width, height);
            status = 0;
        }
        valdrenne_destroy_screen_dc(dc);
    }
    DeleteAndCloseObject(picture);
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse(argc, argv, &o)) return usage();
    const char* root = o.data.c_str();
    const std::string too_long = valdrenne_folder_path_fault("the data folder", root);
    if (!too_long.empty()) {
        std::fprintf(stderr, "valdrenne_cardrender: %s\n", too_long.c_str());
        return 1;
    }
    valdrenne_assets_set_root(root);
    valdrenne_set_default_font_root(root);
    std::snprintf(global_base_directory, sizeof global_base_directory, "%s", root);
    if (!CardArtLib_InitializeFromRoot(root)) {
        std::fprintf(stderr, "valdrenne_cardrender: the card art library did not start on %s\n", root);
        return 1;
    }
    if (!DrawCardLib_InitializeFromRoot(root)) {
        std::fprintf(stderr, "valdrenne_cardrender: the card drawing library did not start on %s\n", root);
        CardArtLib_Shutdown();
        return 1;
    }
    if (!o.picture.empty()) {
        const int status = draw_picture(o);
        DrawCardLib_Shutdown();
        CardArtLib_Shutdown();
        return status;
    }
    const std::string cards = o.data + "/CARDS.DAT";
    global_available_slots = read_db_guts(cards.c_str());
    char artist_format[TEXT_LINE_BYTES] = "Illus. %s";
    if (load_text("UIStrings.txt", "ARTISTLINE") > 0) std::snprintf(artist_format, sizeof artist_format, "%s", g_text_lines[0]);

    std::vector<int> ids;
    if (o.card >= 0) {
        if (!has_card(o.card)) {
            std::fprintf(stderr, "valdrenne_cardrender: no card %d in %s\n", o.card, cards.c_str());
        } else {
            ids.push_back(o.card);
        }
    } else {
        for (int id = o.sheet_first; id < global_available_slots && static_cast<int>(ids.size()) < o.sheet_count; ++id)
            if (has_card(id)) ids.push_back(id);
    }
    int status = 1;
    if (!ids.empty()) {
        const int gap = o.card >= 0 ? 0 : 8;
        const int columns = o.card >= 0 ? 1 : std::min<int>(o.columns, static_cast<int>(ids.size()));
        const int rows = (static_cast<int>(ids.size()) + columns - 1) / columns;
        const int width = columns * (o.width + gap) + gap;
        const int height = rows * (o.height + gap) + gap;
        HDC dc = valdrenne_create_screen_dc(width, height);
        if (dc != nullptr) {
            fill(dc, 0, 0, width, height, RGB(40, 40, 46));
            for (size_t k = 0; k < ids.size(); ++k) {
                const int x = gap + static_cast<int>(k % columns) * (o.width + gap);
                const int y = gap + static_cast<int>(k / columns) * (o.height + gap);
                const RECT rect{x, y, x + o.width, y + o.height};
                draw_card(dc, rect, ids[k], o, artist_format);
            }
            if (save_png(dc, width, height, o.out)) {
                std::printf("valdrenne_cardrender: wrote %s (%zu card%s)\n", o.out.c_str(), ids.size(), ids.size() == 1 ? "" : "s");
                status = 0;
            } else {
                std::fprintf(stderr, "valdrenne_cardrender: cannot write %s: %s\n", o.out.c_str(), SDL_GetError());
            }
            valdrenne_destroy_screen_dc(dc);
        }
    }
    FreeBaseTextBuffer();
    DrawCardLib_Shutdown();
    CardArtLib_Shutdown();
    return status;
}
