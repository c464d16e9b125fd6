// "fonts.cv", the bitmap font collection the adventure and the portrait editor load into font slots 1-7 before
// their TrueType faces replace some of them: DejaVu faces rasterised with SDL3_ttf into one-bit glyph strips
// (ink where a glyph's coverage is at least half) and written with the program's own collection writer.
#include <SDL3/SDL_surface.h>
#include <SDL3_ttf/SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "art/text.h"
#include "datagen.h"

namespace {

struct FaceRecipe {
    const char* file;  // under the DejaVu folder
    int pixels;        // the size SDL3_ttf opens the face at
    bool fixed;        // every character advances by the widest
    uint8_t spacing;
    uint8_t line_gap;
};

// Slots 1-7: small and normal interface text, a fixed-pitch face for numbers, headings, titles and a serif.
constexpr FaceRecipe kRecipes[] = {
    {"DejaVuSansCondensed.ttf", 12, false, 1, 2},      {"DejaVuSansCondensed.ttf", 10, false, 1, 1},
    {"DejaVuSansMono.ttf", 13, true, 0, 2},            {"DejaVuSansCondensed.ttf", 16, false, 1, 2},
    {"DejaVuSans-Bold.ttf", 22, false, 1, 3},          {"DejaVuSansCondensed-Bold.ttf", 28, false, 2, 3},
    {"DejaVuSerif.ttf", 16, false, 1, 2},
};

constexpr char kDejaVuFolder[] = "/usr/share/fonts/truetype/dejavu/";

// One rendered glyph: its coverage above one half, as rows of booleans, and its advance.
struct Glyph {
    int width = 0;
    int advance = 0;
    std::vector<uint8_t> ink;  // height rows of width
};

bool rasterise(const FaceRecipe& recipe, BitmapFontImage* font, std::string* error)
{
    if (!TTF_WasInit() && !TTF_Init()) {
        *error = "SDL_ttf cannot start";
        return false;
    }
    const std::string path = std::string(kDejaVuFolder) + recipe.file;
    TTF_Font* face = TTF_OpenFont(path.c_str(), static_cast<float>(recipe.pixels));
    if (face == nullptr) {
        *error = "cannot open " + path + " (fonts-dejavu-core, fonts-dejavu-extra)";
        return false;
    }
    const int height = std::min(255, TTF_GetFontHeight(face));
    std::vector<Glyph> glyphs;
    int widest = 0;
    for (int c = ' '; c <= '~'; ++c) {
        Glyph g;
        int minx = 0, maxx = 0, miny = 0, maxy = 0;
        TTF_GetGlyphMetrics(face, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &g.advance);
        const char text[2] = {static_cast<char>(c), '\0'};
        SDL_Surface* raw = c == ' ' ? nullptr : TTF_RenderText_Blended(face, text, 1, SDL_Color{255, 255, 255, 255});
        SDL_Surface* argb = raw != nullptr ? SDL_ConvertSurface(raw, SDL_PIXELFORMAT_ARGB8888) : nullptr;
        if (raw != nullptr) SDL_DestroySurface(raw);
        g.width = argb != nullptr ? argb->w : 0;
        g.ink.assign(static_cast<size_t>(g.width) * height, 0);
        if (argb != nullptr) {
            for (int y = 0; y < std::min(height, argb->h); ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(argb->pitch) * y);
                for (int x = 0; x < g.width; ++x) g.ink[static_cast<size_t>(y) * g.width + x] = (row[x] >> 24) >= 128;
            }
            SDL_DestroySurface(argb);
        }
        widest = std::max({widest, g.advance, g.width});
        glyphs.push_back(std::move(g));
    }
    TTF_CloseFont(face);

    font->first = ' ';
    font->last = '~';
    font->height = static_cast<uint8_t>(height);
    font->spacing = recipe.spacing;
    font->line_gap = recipe.line_gap;
    font->fixed_advance = recipe.fixed ? static_cast<uint8_t>(widest) : 0;
    // A glyph's cell holds its ink and the blit of its advance and spacing, which must not reach the next glyph.
    const int cell_bits = std::max(widest, widest + recipe.spacing);
    font->glyph_width = static_cast<uint8_t>((cell_bits + 7) / 8);
    const int characters = static_cast<int>(glyphs.size());
    const size_t row_bytes = static_cast<size_t>(characters) * font->glyph_width;
    font->strip.assign(row_bytes * height, 0);
    font->widths.clear();
    for (int k = 0; k < characters; ++k) {
        const Glyph& g = glyphs[static_cast<size_t>(k)];
        if (!recipe.fixed) font->widths.push_back(static_cast<uint8_t>(std::max(1, g.advance)));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < std::min(g.width, font->glyph_width * 8); ++x) {
                if (!g.ink[static_cast<size_t>(y) * g.width + x]) continue;
                const size_t bit = static_cast<size_t>(k) * font->glyph_width * 8 + static_cast<size_t>(x);
                font->strip[static_cast<size_t>(y) * row_bytes + bit / 8] |= static_cast<uint8_t>(0x80 >> (bit % 8));
            }
        }
    }
    return true;
}

bool write_page_fonts(const DatagenContext& ctx)
{
    std::vector<BitmapFontImage> fonts;
    for (const FaceRecipe& recipe : kRecipes) {
        BitmapFontImage font;
        std::string error;
        if (!rasterise(recipe, &font, &error)) {
            std::fprintf(stderr, "valdrenne_datagen: fonts.cv: %s\n", error.c_str());
            return false;
        }
        fonts.push_back(std::move(font));
    }
    std::string error;
    const std::vector<uint8_t> bytes = EncodeFontCollection(fonts, &error);
    if (bytes.empty()) {
        std::fprintf(stderr, "valdrenne_datagen: fonts.cv: %s\n", error.c_str());
        return false;
    }
    return datagen_write(ctx, "fonts.cv", std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

DATAGEN_FAMILY("page_fonts", 2, write_page_fonts);
