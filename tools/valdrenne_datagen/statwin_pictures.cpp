// The stats window's pictures: PNG files with transparency in "statwin_sdl", beside the defeat animations and the
// ending movie of the movies family. The standings background (a torch-lit hall), the five wizards' figures at the
// sizes of their places, the strength bars (an empty tube and its red fill), the five mana symbols whose pieces a
// wizard's towns reveal, the skull bands (one band per wizard's place, 1 to 12 skulls) and the five wizards' rooms
// behind the defeat animations.
#include <SDL3/SDL.h>
#include <SDL3_image/SDL_image.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "adventure_motifs.h"
#include "art_canvas.h"
#include "datagen.h"

namespace {

// Display index 0-4 (white, red, blue, green, black) to the wizard colour of the art (5, 4, 2, 3, 1).
constexpr int kColourOf[5] = {5, 4, 2, 3, 1};
constexpr const char* kShort[5] = {"W", "R", "BU", "G", "BK"};
constexpr const char* kSprite[5] = {"WHT", "RED", "BLU", "GRN", "BLK"};
constexpr const char* kMana[5] = {"W", "R", "U", "G", "B"};
constexpr int kFigureW[5] = {104, 136, 160, 104, 124};
constexpr int kBar[5][2] = {{60, 252}, {60, 260}, {80, 300}, {60, 300}, {60, 324}};
// The places overlap: a bar's place lies over its own figure's place and over its neighbour's. Each bar's tube runs
// along its place's outer edge, in a gap between two figures, and each figure stands in the part of its place that
// no tube crosses (a figure 190 high reaches 38 left of its centre line and 52 right, its staff's knob included).
constexpr double kFigureHeight = 190;
constexpr int kFigureCentre[5] = {42, 67, 72, 45, 52};  // in the figure's own picture
constexpr int kTubeLeft[5] = {45, 45, 3, 3, 45};       // in the bar's own picture
constexpr int kTubeWidth = 12;
constexpr int kSkullBand[5][2] = {{260, 120}, {380, 140}, {0, 140}, {140, 120}, {520, 120}};
// The figures' and the bars' places on the standings' background (left edges), by display index.
constexpr int kFigureX[5] = {272, 376, 0, 160, 516};
constexpr int kBarX[5] = {330, 468, 0, 140, 580};

// A wizard's bar stands right of its figure (else left of it): its skulls pile up on the same side.
bool bar_on_the_right(int d)
{
    return kBarX[d] + kTubeLeft[d] + kTubeWidth / 2 > kFigureX[d] + kFigureCentre[d];
}

bool write_png(const DatagenContext& ctx, const std::string& name, const Canvas& c)
{
    SDL_Surface* surface = SDL_CreateSurface(c.w, c.h, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return false;
    for (int y = 0; y < c.h; ++y) {
        uint8_t* row = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
        for (int x = 0; x < c.w; ++x) {
            const Rgb p = c.at(x, y);
            row[4 * x] = static_cast<uint8_t>(p.r);
            row[4 * x + 1] = static_cast<uint8_t>(p.g);
            row[4 * x + 2] = static_cast<uint8_t>(p.b);
            row[4 * x + 3] = c.opaque(x, y) ? 255 : 0;
        }
    }
    SDL_IOStream* io = SDL_IOFromDynamicMem();
    bool ok = io != nullptr && IMG_SavePNG_IO(surface, io, false);
    std::string bytes;
    if (ok) {
        const Sint64 size = SDL_GetIOSize(io);
        bytes.resize(static_cast<size_t>(size > 0 ? size : 0));
        ok = size > 0 && SDL_SeekIO(io, 0, SDL_IO_SEEK_SET) == 0 && SDL_ReadIO(io, bytes.data(), bytes.size()) == bytes.size();
    }
    if (io != nullptr) SDL_CloseIO(io);
    SDL_DestroySurface(surface);
    if (!ok) {
        std::fprintf(stderr, "valdrenne_datagen: %s: the PNG encoder failed\n", name.c_str());
        return false;
    }
    return datagen_write(ctx, "statwin_sdl/" + name, bytes);
}

void torch(Canvas& c, double x, double y)
{
    c.rect(x - 4, y, 8, 30, Rgb{90, 60, 35});
    c.ellipse(x, y - 8, 9, 14, Rgb{255, 170, 50});
    c.ellipse(x, y - 6, 4, 8, Rgb{255, 240, 170});
}

Canvas hall()
{
    Canvas c(640, 480);
    stone_wall(c, 0, 0, 640, 360, {72, 66, 70}, 41, 32);
    c.rect(0, 360, 640, 120, [](double u, double v) { return shade({96, 64, 40}, 1.1 - 0.4 * v + 0.05 * std::sin(u * 60)); });
    c.rect(0, 356, 640, 6, Rgb{40, 30, 26});
    for (int k = 0; k < 4; ++k) torch(c, 70 + 166 * k, 150);
    c.text("The Wizards", 320, 24, 26, {255, 214, 110}, 1, true, true, 2, {40, 20, 10}, true);
    return c;
}

Canvas wizard_figure(int d)
{
    Canvas c(kFigureW[d], 300);
    const int colour = kColourOf[d];
    const bool feminine = colour == 2 || colour == 4;
    const FigureLook look{feminine ? Figure::Sorceress : Figure::MaleWizard, wizard_colour(colour), shade(wizard_colour(colour), 1.4),
                          kFigureHeight};
    figure(c, kFigureCentre[d], 296, look, 0, 0);
    return c;
}

Canvas bar(int d, bool fill)
{
    const int w = kBar[d][0], h = kBar[d][1];
    Canvas c(w, h);
    const double x = kTubeLeft[d], bw = kTubeWidth;
    if (!fill) {
        c.rect(x - 3, 0, bw + 6, h, Rgb{120, 100, 50});
        c.rect(x, 3, bw, h - 6, Rgb{30, 26, 24});
    } else {
        c.rect(x, 3, bw, h - 6, [](double u, double) { return shade({210, 40, 30}, 1.25 - 0.5 * u); });
    }
    return c;
}

// The colour's symbol on a 48 x 48 sheet; the pieces the towns reveal cover it.
Canvas mana_symbol(int d)
{
    Canvas c(48, 48);
    const int colour = kColourOf[d];
    const Rgb base = wizard_colour(colour);
    c.ball(24, 24, 22, 22, shade(base, colour == 1 ? 1.6 : 0.9));
    switch (colour) {
    case 5:  // a sun
        for (int k = 0; k < 8; ++k)
            c.line(24, 24, 24 + 18 * std::cos(k * 0.785), 24 + 18 * std::sin(k * 0.785), 3, Rgb{250, 230, 150});
        c.ball(24, 24, 9, 9, Rgb{255, 245, 200});
        break;
    case 4:  // a flame
        c.polygon({{24, 6}, {36, 30}, {30, 42}, {18, 42}, {12, 30}}, Rgb{255, 140, 40});
        c.polygon({{24, 20}, {30, 34}, {24, 40}, {18, 34}}, Rgb{255, 230, 120});
        break;
    case 2:  // a drop
        c.polygon({{24, 6}, {36, 30}, {24, 42}, {12, 30}}, Rgb{140, 200, 255});
        break;
    case 3:  // a tree
        c.rect(21, 28, 6, 14, Rgb{110, 70, 40});
        c.ellipse(24, 20, 13, 12, Rgb{120, 210, 90});
        break;
    default:  // a skull
        c.ball(24, 21, 12, 12, Rgb{230, 225, 210});
        c.rect(18, 28, 12, 8, Rgb{230, 225, 210});
        c.ellipse(19, 21, 3, 4, Rgb{20, 18, 22});
        c.ellipse(29, 21, 3, 4, Rgb{20, 18, 22});
        break;
    }
    return c;
}

void skull(Canvas& c, double x, double y, double s)
{
    c.ball(x, y, s, s * 0.95, Rgb{235, 230, 215});
    c.rect(x - s * 0.5, y + s * 0.6, s, s * 0.5, Rgb{235, 230, 215});
    c.ellipse(x - s * 0.4, y, s * 0.25, s * 0.3, Rgb{25, 20, 25});
    c.ellipse(x + s * 0.4, y, s * 0.25, s * 0.3, Rgb{25, 20, 25});
}

// n skulls in every wizard's band, piled from the band's foot, from the end on its bar's side.
Canvas skulls(int n)
{
    Canvas c(640, 240);
    for (int d = 0; d < 5; ++d) {
        const int* band = kSkullBand[d];
        const int per_row = band[1] / 24;
        for (int k = 0; k < n; ++k) {
            const int row = k / per_row, col = k % per_row;
            const double in = 14 + col * 24 + (row % 2) * 12;
            const double x = bar_on_the_right(d) ? band[0] + band[1] - in : band[0] + in;
            skull(c, x, 220 - row * 22, 9);
        }
    }
    return c;
}

Canvas room(int d)
{
    Canvas c(640, 480);
    const int colour = kColourOf[d];
    const Rgb wall = mix(wizard_colour(colour), Rgb{60, 56, 60}, 0.6);
    stone_wall(c, 0, 0, 640, 380, wall, 50 + static_cast<uint32_t>(d), 30);
    c.rect(0, 380, 640, 100, [](double, double v) { return shade({80, 60, 45}, 1.0 - 0.4 * v); });
    // The empty throne of the beaten wizard and two banners of the colour.
    c.rect(280, 230, 80, 150, shade(wall, 0.5));
    c.rect(290, 200, 60, 60, shade(wizard_colour(colour), 0.8));
    for (int k = 0; k < 2; ++k) {
        const double x = k == 0 ? 120 : 480;
        c.rect(x, 60, 50, 160, wizard_colour(colour));
        c.polygon({{x, 220}, {x + 25, 200}, {x + 50, 220}}, shade(wall, 0.8));
    }
    torch(c, 230, 180);
    torch(c, 410, 180);
    return c;
}

bool write_statwin_pictures(const DatagenContext& ctx)
{
    bool ok = write_png(ctx, "WIZBG.PNG", hall());
    for (int d = 0; d < 5 && ok; ++d) {
        ok = write_png(ctx, std::string(kSprite[d]) + "-SPRT.PNG", wizard_figure(d)) &&
             write_png(ctx, std::string("S-") + kShort[d] + "WIZY.PNG", bar(d, false)) &&
             write_png(ctx, std::string("S-") + kShort[d] + "WIZR.PNG", bar(d, true)) &&
             write_png(ctx, std::string(kMana[d]) + "-MANA.PNG", mana_symbol(d)) &&
             write_png(ctx, std::string("ROOM-") + kSprite[d] + ".PNG", room(d));
    }
    static const int kSkulls[7] = {1, 2, 3, 4, 5, 8, 12};
    for (int n : kSkulls)
        if (ok) ok = write_png(ctx, std::to_string(n) + "SKULLS.PNG", skulls(n));
    return ok;
}

}  // namespace

DATAGEN_FAMILY("statwin_pictures", 62, write_statwin_pictures);
