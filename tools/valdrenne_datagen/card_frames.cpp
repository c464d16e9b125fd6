// Card frames and symbols of the card-art folder, drawn in the card-art palette: the eighteen card backgrounds
// "CARDBK_<name>.pic", the card back "CardBack.pic", the set symbols "CardSets.pic" and the mana symbols
// "ManaSymbols.pic".
//
// A background is the card face inside the card's thin outer border, 282 x 432 pixels (1.5 pixels to a unit of
// the full card's 188 x 288 background area). Its panels sit where the card drawing puts its texts: a dark title
// bar at the top, the picture window, a dark type bar, a light text box (7.3%-93% across, 60.5%-92.5% down, the
// area the drawing copies when it grows the box) and the frame's own texture along the bottom, where the
// artist line and the power and toughness are written in light letters. Each kind of frame has its colour
// ramp and its texture: cracked stone for black, waves for blue, leaves for green, rising flames for red,
// clouds for white, brushed gold for several colours, riveted metal for artifacts, strata for lands and
// starlight for the special cards.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "card_art_painter.h"
#include "datagen.h"
#include "indexed_canvas.h"

namespace {

using canvas::Canvas;
using canvas::Point;
using canvas::Rgb;

constexpr int kBackgroundWidth = 282;
constexpr int kBackgroundHeight = 432;
constexpr char kBoldFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

enum Ramp { kRampBlack, kRampBlue, kRampGreen, kRampRed, kRampWhite, kRampGold, kRampArtifact, kRampLand, kRampSpecial };

Rgb shade(int ramp, float t)
{
    const PaletteColour c = card_art_detail::ramp_shade(card_art_detail::kFrameRamps[ramp], canvas::clamp01(t));
    return canvas::rgb(c.red, c.green, c.blue);
}

enum class Texture { Stone, Waves, Leaves, Flames, Clouds, Brushed, Metal, Strata, Stars };

struct FrameTheme {
    const char* name;
    int body_ramp;
    int box_ramp;
    Texture texture;
    float body_low, body_high;  // ramp shades of the frame's texture
    float bar;                  // shade of the title and type bars
    float box;                  // shade of the text box
};

const FrameTheme kThemes[] = {
    {"CARDBK_Special", kRampSpecial, kRampSpecial, Texture::Stars, 0.22f, 0.52f, 0.18f, 0.93f},
    {"CARDBK_Black", kRampBlack, kRampBlack, Texture::Stone, 0.12f, 0.45f, 0.08f, 0.90f},
    {"CARDBK_Blue", kRampBlue, kRampBlue, Texture::Waves, 0.28f, 0.55f, 0.18f, 0.92f},
    {"CARDBK_Gold", kRampGold, kRampGold, Texture::Brushed, 0.35f, 0.62f, 0.20f, 0.93f},
    {"CARDBK_Green", kRampGreen, kRampGreen, Texture::Leaves, 0.22f, 0.52f, 0.15f, 0.92f},
    {"CARDBK_Red", kRampRed, kRampRed, Texture::Flames, 0.25f, 0.55f, 0.16f, 0.93f},
    {"CARDBK_White", kRampWhite, kRampWhite, Texture::Clouds, 0.55f, 0.75f, 0.16f, 0.97f},
    {"CARDBK_Artifact", kRampArtifact, kRampArtifact, Texture::Metal, 0.30f, 0.55f, 0.18f, 0.92f},
    {"CARDBK_VestrimonLand", kRampLand, kRampLand, Texture::Strata, 0.25f, 0.52f, 0.16f, 0.88f},
    {"CARDBK_QuoraneLand", kRampArtifact, kRampLand, Texture::Strata, 0.28f, 0.55f, 0.16f, 0.88f},
    {"CARDBK_VosklandsLand", kRampBlack, kRampLand, Texture::Strata, 0.18f, 0.48f, 0.10f, 0.88f},
    {"CARDBK_HalveryLand", kRampGold, kRampLand, Texture::Strata, 0.28f, 0.52f, 0.16f, 0.88f},
    {"CARDBK_CindermoorLand", kRampRed, kRampLand, Texture::Strata, 0.12f, 0.35f, 0.10f, 0.86f},
    {"CARDBK_BlackLand", kRampBlack, kRampLand, Texture::Strata, 0.14f, 0.42f, 0.10f, 0.88f},
    {"CARDBK_WhiteLand", kRampWhite, kRampLand, Texture::Strata, 0.32f, 0.52f, 0.14f, 0.90f},
    {"CARDBK_RedLand", kRampRed, kRampLand, Texture::Strata, 0.25f, 0.50f, 0.16f, 0.88f},
    {"CARDBK_GreenLand", kRampGreen, kRampLand, Texture::Strata, 0.22f, 0.50f, 0.15f, 0.88f},
    {"CARDBK_BlueLand", kRampBlue, kRampLand, Texture::Strata, 0.25f, 0.52f, 0.16f, 0.88f},
};

// The texture's value at a pixel, 0..1.
float texture_value(Texture texture, float x, float y, uint32_t seed)
{
    using canvas::fractal_noise;
    using canvas::value_noise;
    switch (texture) {
    case Texture::Stone: {
        const float n = fractal_noise(x, y, 48, seed);
        const float vein = 1.0f - std::fabs(2.0f * value_noise(x, y, 26, seed + 7) - 1.0f);
        return canvas::clamp01(0.75f * n + 0.35f * std::pow(vein, 6.0f));
    }
    case Texture::Waves: {
        const float warp = 3.0f * fractal_noise(x, y, 40, seed);
        return canvas::clamp01(0.5f + 0.32f * std::sin(y * 0.16f + x * 0.03f + warp) + 0.25f * (fractal_noise(x, y, 20, seed + 3) - 0.5f));
    }
    case Texture::Leaves: {
        const float blobs = canvas::smoothstep(0.45f, 0.6f, value_noise(x, y, 11, seed));
        return canvas::clamp01(0.35f * blobs + 0.65f * fractal_noise(x, y, 30, seed + 5));
    }
    case Texture::Flames: {
        const float n = fractal_noise(x * 2.2f, y * 0.7f, 40, seed);
        return canvas::clamp01(n * 1.2f - 0.1f + 0.25f * (1.0f - y / kBackgroundHeight));
    }
    case Texture::Clouds: return fractal_noise(x, y, 70, seed);
    case Texture::Brushed: {
        const float band = 0.5f + 0.5f * std::sin((x + y) * 0.06f + 2.0f * value_noise(x, y, 60, seed));
        return canvas::clamp01(0.55f * band + 0.45f * fractal_noise(x * 0.3f, y * 3.0f, 30, seed + 9));
    }
    case Texture::Metal: return canvas::clamp01(0.3f + 0.7f * fractal_noise(x * 0.15f, y * 2.0f, 24, seed));
    case Texture::Strata: {
        const float warp = 4.0f * fractal_noise(x, y, 60, seed);
        const float band = 0.5f + 0.5f * std::sin(y * 0.11f + warp);
        return canvas::clamp01(0.5f * band + 0.5f * fractal_noise(x, y, 18, seed + 2));
    }
    case Texture::Stars: {
        const float n = fractal_noise(x, y, 50, seed);
        const float sparkle = canvas::lattice(static_cast<int>(x / 3), static_cast<int>(y / 3), seed + 11) > 0.985f ? 0.6f : 0.0f;
        return canvas::clamp01(n + sparkle);
    }
    }
    return 0.5f;
}

// A panel: a rounded box filled by the function, with a light upper-left and dark lower-right edge and a dark
// outline.
void panel(Canvas& c, float x0, float y0, float x1, float y1, float radius, const std::function<Rgb(float, float)>& colour,
           const Rgb& outline, bool sunken)
{
    auto box = [=](float x, float y) { return canvas::sd_box(x, y, x0, y0, x1, y1, radius); };
    c.fill_shaded(box, [&](float x, float y) {
        Rgb base = colour(x, y);
        // A bevel two pixels deep: raised panels are lit from the top left, sunken ones from the bottom right.
        const float top = canvas::clamp01(1.0f - (y - y0) / 2.5f);
        const float left = canvas::clamp01(1.0f - (x - x0) / 2.5f);
        const float bottom = canvas::clamp01(1.0f - (y1 - y) / 2.5f);
        const float right = canvas::clamp01(1.0f - (x1 - x) / 2.5f);
        const float light = std::max(top, left);
        const float dark = std::max(bottom, right);
        const Rgb white = canvas::rgb(255, 250, 235);
        const Rgb black = canvas::rgb(0, 0, 0);
        if (sunken) {
            base = canvas::mix(base, black, 0.35f * light);
            base = canvas::mix(base, white, 0.25f * dark);
        } else {
            base = canvas::mix(base, white, 0.30f * light);
            base = canvas::mix(base, black, 0.35f * dark);
        }
        return base;
    });
    c.stroke(box, 1.2f, outline);
}

Canvas paint_background(const FrameTheme& theme, uint32_t seed)
{
    Canvas c(kBackgroundWidth, kBackgroundHeight);
    const float w = kBackgroundWidth, h = kBackgroundHeight;
    c.shade([&](float x, float y) {
        const float t = texture_value(theme.texture, x, y, seed);
        Rgb body = shade(theme.body_ramp, theme.body_low + (theme.body_high - theme.body_low) * t);
        // Darker towards the outer edge, so the face reads as set into the card's border.
        const float edge = std::min(std::min(x, w - x), std::min(y, h - y));
        return canvas::mix(body, canvas::rgb(0, 0, 0), 0.35f * canvas::clamp01(1.0f - edge / 6.0f));
    });
    const Rgb outline = shade(theme.body_ramp, 0.02f);
    if (theme.texture == Texture::Metal) {
        // Rivets at the top corners of the frame, beside the type bar and beside the text box: the border below
        // the text box is where the artist line is written, and a rivet there joins its letters.
        for (const Point p : {Point{10, 12}, Point{w - 10, 12}, Point{10, h - 52}, Point{w - 10, h - 52}, Point{8, 251},
                              Point{w - 8, 251}}) {
            c.fill_shaded([=](float x, float y) { return canvas::sd_circle(x, y, p.x, p.y, 3.2f); }, [&](float x, float y) {
                const float lit = canvas::clamp01(0.5f - ((x - p.x) + (y - p.y)) / 6.0f);
                return canvas::mix(shade(kRampArtifact, 0.25f), shade(kRampArtifact, 0.95f), lit);
            });
            c.stroke([=](float x, float y) { return canvas::sd_circle(x, y, p.x, p.y, 3.2f); }, 0.8f, outline);
        }
    }

    // Title bar.
    const Rgb bar = shade(theme.body_ramp, theme.bar);
    const Rgb bar_light = shade(theme.body_ramp, theme.bar + 0.12f);
    panel(c, 4, 3, w - 4, 26, 5, [&](float, float y) { return canvas::mix(bar_light, bar, canvas::clamp01((y - 3) / 23.0f)); },
          outline, false);
    // Picture window: a dark sunken frame the picture fills.
    panel(c, 19, 25.5f, w - 17, 240, 2, [&](float, float) { return shade(theme.body_ramp, 0.04f); }, outline, true);
    // Type bar.
    panel(c, 8, 242, w - 8, 261, 4, [&](float, float y) { return canvas::mix(bar_light, bar, canvas::clamp01((y - 242) / 19.0f)); },
          outline, false);
    // Text box: light paper with a soft grain.
    const Rgb box_colour = shade(theme.box_ramp, theme.box);
    const Rgb box_shadow = shade(theme.box_ramp, theme.box - 0.10f);
    panel(c, 20, 262.5f, w - 18, 398, 3,
          [&](float x, float y) { return canvas::mix(box_colour, box_shadow, 0.35f * canvas::fractal_noise(x, y, 30, seed + 17)); },
          outline, true);
    return c;
}

// ---- card back --------------------------------------------------------------------------------------------------

// A deep blue field with a gold double border, corner knots and an eight-pointed star in a ring.
Canvas paint_card_back(uint32_t seed)
{
    const int width = 188, height = 288;
    Canvas c(width, height);
    const float cx = width / 2.0f, cy = height / 2.0f;
    c.shade([&](float x, float y) {
        const float d = std::hypot((x - cx) / width, (y - cy) / height) * 1.8f;
        const float n = canvas::fractal_noise(x, y, 40, seed);
        return canvas::mix(shade(kRampBlue, 0.42f + 0.15f * n), shade(kRampSpecial, 0.05f), canvas::clamp01(d));
    });
    const Rgb gold = shade(kRampGold, 0.62f);
    const Rgb gold_dark = shade(kRampGold, 0.25f);
    auto border = [&](float inset, float thickness) {
        c.stroke([=](float x, float y) { return canvas::sd_box(x, y, inset, inset, width - inset, height - inset, 8); }, thickness, gold);
    };
    border(6, 2.5f);
    border(12, 1.2f);
    for (const Point p : {Point{14, 14}, Point{width - 14.0f, 14}, Point{14, height - 14.0f}, Point{width - 14.0f, height - 14.0f}}) {
        c.fill([=](float x, float y) { return canvas::sd_circle(x, y, p.x, p.y, 5); }, gold);
        c.fill([=](float x, float y) { return canvas::sd_circle(x, y, p.x, p.y, 2.2f); }, gold_dark);
    }
    // The oval and the star.
    c.fill([=](float x, float y) { return std::hypot((x - cx) / 70.0f, (y - cy) / 100.0f) * 70.0f - 70.0f; }, shade(kRampBlue, 0.12f));
    c.stroke([=](float x, float y) { return std::hypot((x - cx) / 70.0f, (y - cy) / 100.0f) * 70.0f - 70.0f; }, 3.0f, gold);
    c.stroke([=](float x, float y) { return std::hypot((x - cx) / 62.0f, (y - cy) / 92.0f) * 62.0f - 62.0f; }, 1.2f, gold_dark);
    std::vector<Point> star;
    for (int k = 0; k < 16; ++k) {
        const float angle = k * 3.14159265f / 8.0f - 3.14159265f / 2.0f;
        const float r = k % 2 == 0 ? (k % 4 == 0 ? 58.0f : 40.0f) : 16.0f;
        star.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle) * 1.3f});
    }
    c.fill_shaded([&](float x, float y) { return canvas::sd_polygon(x, y, star); }, [&](float x, float y) {
        const float lit = canvas::clamp01(0.5f - ((x - cx) + (y - cy)) / 80.0f);
        return canvas::mix(gold_dark, shade(kRampGold, 0.85f), lit);
    });
    c.stroke([&](float x, float y) { return canvas::sd_polygon(x, y, star); }, 1.0f, shade(kRampGold, 0.1f));
    c.fill([=](float x, float y) { return canvas::sd_circle(x, y, cx, cy, 9); }, shade(kRampBlue, 0.6f));
    c.stroke([=](float x, float y) { return canvas::sd_circle(x, y, cx, cy, 9); }, 1.5f, gold);
    return c;
}

// ---- set symbols ------------------------------------------------------------------------------------------------

constexpr int kSetCell = 32;

// The five symbols in strip order (cells 0, 2, 4, 6, 8; each followed by its mask): a keep, a leaf, a
// crescent, a crown and a four-pointed star.
void paint_set_symbol(Canvas& c, int symbol)
{
    const Rgb ink = canvas::rgb(1, 1, 1);
    std::function<float(float, float)> shape;
    Rgb fill;
    switch (symbol) {
    case 0: {  // a keep: a tower with battlements
        std::vector<Point> keep = {{8, 29}, {8, 9}, {11, 9}, {11, 5}, {14, 5}, {14, 9}, {18, 9}, {18, 5}, {21, 5}, {21, 9}, {24, 9}, {24, 29}};
        shape = [keep](float x, float y) { return canvas::sd_polygon(x, y, keep); };
        fill = shade(kRampArtifact, 0.72f);
        break;
    }
    case 1: {  // a leaf with its stem
        shape = [](float x, float y) {
            const float u = (x - 16) * 0.7071f + (y - 16) * 0.7071f;
            const float v = -(x - 16) * 0.7071f + (y - 16) * 0.7071f;
            const float leaf = std::hypot(u / 13.0f, v / 6.5f) * 6.5f - 6.5f;
            return std::min(leaf, canvas::sd_segment(x, y, 22, 22, 28, 28, 2.5f));
        };
        fill = shade(kRampGreen, 0.55f);
        break;
    }
    case 2:  // a crescent
        shape = [](float x, float y) { return std::max(canvas::sd_circle(x, y, 16, 16, 12), -canvas::sd_circle(x, y, 21, 12, 10)); };
        fill = shade(kRampBlue, 0.72f);
        break;
    case 3: {  // a crown
        std::vector<Point> crown = {{5, 26}, {4, 9}, {10, 16}, {16, 5}, {22, 16}, {28, 9}, {27, 26}};
        shape = [crown](float x, float y) { return canvas::sd_polygon(x, y, crown); };
        fill = shade(kRampGold, 0.62f);
        break;
    }
    default: {  // a four-pointed star
        std::vector<Point> star = {{16, 3}, {19.5f, 12.5f}, {29, 16}, {19.5f, 19.5f}, {16, 29}, {12.5f, 19.5f}, {3, 16}, {12.5f, 12.5f}};
        shape = [star](float x, float y) { return canvas::sd_polygon(x, y, star); };
        fill = shade(kRampSpecial, 0.62f);
        break;
    }
    }
    c.fill(shape, fill, 1.0f, true);
    c.stroke(shape, 2.0f, ink, true);
}

// ---- mana symbols -----------------------------------------------------------------------------------------------

constexpr int kManaCell = 32;
constexpr int kManaCells = 19;  // 18 symbols and the mask

enum ManaGlyph { GlyphText, GlyphSun, GlyphFlame, GlyphDrop, GlyphSkull, GlyphTree, GlyphTap };

void paint_mana_glyph(Canvas& c, ManaGlyph glyph, const std::string& text)
{
    const Rgb ink = canvas::rgb(12, 10, 8);
    auto fill = [&](const std::function<float(float, float)>& shape) { c.fill(shape, ink, 1.0f, true); };
    switch (glyph) {
    case GlyphText: c.text(kBoldFont, text.size() > 1 ? 17.0f : 22.0f, text, 16, 16, ink, true); break;
    case GlyphSun:
        fill([](float x, float y) { return canvas::sd_circle(x, y, 16, 16, 5.5f); });
        for (int k = 0; k < 8; ++k) {
            const float a = k * 3.14159265f / 4;
            fill([a](float x, float y) {
                return canvas::sd_segment(x, y, 16 + 8.5f * std::cos(a), 16 + 8.5f * std::sin(a), 16 + 12 * std::cos(a), 16 + 12 * std::sin(a), 2.4f);
            });
        }
        break;
    case GlyphFlame: {
        std::vector<Point> flame = {{16, 4}, {20, 11}, {24, 15}, {24, 21}, {21, 27}, {16, 28}, {11, 27}, {8, 21}, {9, 15}, {12, 17}, {13, 10}};
        fill([flame](float x, float y) { return canvas::sd_polygon(x, y, flame); });
        break;
    }
    case GlyphDrop: {
        fill([](float x, float y) {
            const std::vector<Point> tip = {{16, 4}, {23.5f, 17}, {8.5f, 17}};
            return std::min(canvas::sd_circle(x, y, 16, 19.5f, 8), canvas::sd_polygon(x, y, tip));
        });
        break;
    }
    case GlyphSkull:
        fill([](float x, float y) {
            const float head = canvas::sd_circle(x, y, 16, 14, 9);
            const float jaw = canvas::sd_box(x, y, 11, 18, 21, 27, 2);
            const float eyes = std::min(canvas::sd_circle(x, y, 12.5f, 14.5f, 2.8f), canvas::sd_circle(x, y, 19.5f, 14.5f, 2.8f));
            const float teeth = std::min(canvas::sd_box(x, y, 14.2f, 22, 15.2f, 27.5f), canvas::sd_box(x, y, 16.8f, 22, 17.8f, 27.5f));
            return std::max(std::min(head, jaw), -std::min(eyes, teeth));
        });
        break;
    case GlyphTree:
        fill([](float x, float y) {
            const float crown = std::min(std::min(canvas::sd_circle(x, y, 16, 11, 7), canvas::sd_circle(x, y, 11, 16, 5.5f)),
                                         canvas::sd_circle(x, y, 21, 16, 5.5f));
            return std::min(crown, canvas::sd_box(x, y, 14.3f, 16, 17.7f, 28));
        });
        break;
    case GlyphTap:
        // A quarter-turn arrow: an arc with its head.
        fill([](float x, float y) { return canvas::sd_arc(x, y, 14, 18, 8, 3.2f, -3.14159265f / 2, 3.14159265f * 0.7f); });
        fill([](float x, float y) {
            const std::vector<Point> head = {{10, 5}, {18, 10}, {10, 15}};
            return canvas::sd_polygon(x, y, head);
        });
        break;
    }
}

struct ManaSymbolSpec {
    int ramp;
    float shade;
    ManaGlyph glyph;
    const char* text;
};

// Cells 0-17: X, zero, one to nine, ten, W, R, U, B, G, T.
const ManaSymbolSpec kManaSymbols[18] = {
    {kRampArtifact, 0.80f, GlyphText, "X"}, {kRampArtifact, 0.80f, GlyphText, "0"}, {kRampArtifact, 0.80f, GlyphText, "1"},
    {kRampArtifact, 0.80f, GlyphText, "2"}, {kRampArtifact, 0.80f, GlyphText, "3"}, {kRampArtifact, 0.80f, GlyphText, "4"},
    {kRampArtifact, 0.80f, GlyphText, "5"}, {kRampArtifact, 0.80f, GlyphText, "6"}, {kRampArtifact, 0.80f, GlyphText, "7"},
    {kRampArtifact, 0.80f, GlyphText, "8"}, {kRampArtifact, 0.80f, GlyphText, "9"}, {kRampArtifact, 0.80f, GlyphText, "10"},
    {kRampWhite, 0.90f, GlyphSun, ""},      {kRampRed, 0.62f, GlyphFlame, ""},      {kRampBlue, 0.62f, GlyphDrop, ""},
    {kRampBlack, 0.55f, GlyphSkull, ""},    {kRampGreen, 0.58f, GlyphTree, ""},     {kRampArtifact, 0.80f, GlyphTap, ""},
};

Canvas paint_mana_symbol(const ManaSymbolSpec& spec)
{
    Canvas c(kManaCell, kManaCell);
    auto disc = [](float x, float y) { return canvas::sd_circle(x, y, 16, 16, 15.2f); };
    c.fill_shaded(disc, [&](float x, float y) {
        const float lit = canvas::clamp01(0.55f - ((x - 16) + (y - 16)) / 40.0f);
        return canvas::mix(shade(spec.ramp, spec.shade - 0.18f), shade(spec.ramp, spec.shade + 0.08f), lit);
    }, true);
    c.stroke([](float x, float y) { return canvas::sd_circle(x, y, 16, 16, 14.6f); }, 1.2f, canvas::rgb(20, 18, 16));
    paint_mana_glyph(c, spec.glyph, spec.text);
    return c;
}

// ---- writing ------------------------------------------------------------------------------------------------------

bool write_picture(const DatagenContext& ctx, canvas::PaletteMapper& mapper, const std::string& name,
                   const std::vector<uint8_t>& indices, int width, int height)
{
    const std::string bytes = canvas::encode_picture(mapper, indices, width, height);
    if (bytes.empty()) {
        std::fprintf(stderr, "valdrenne_datagen: %s could not be encoded\n", name.c_str());
        return false;
    }
    return datagen_write(ctx, "CardArt/" + name, bytes);
}

// A strip of masked cells: each cell's image, then (when per_cell_mask) its own mask after it; with a shared
// mask, the mask of the last painted shape goes into the final cell.
bool write_strip(const DatagenContext& ctx, canvas::PaletteMapper& mapper, const std::string& name, const std::vector<Canvas>& cells,
                 bool per_cell_mask)
{
    const int cw = cells.front().width(), ch = cells.front().height();
    const int count = static_cast<int>(cells.size()) * (per_cell_mask ? 2 : 1) + (per_cell_mask ? 0 : 1);
    std::vector<uint8_t> strip(static_cast<size_t>(cw) * count * ch, 0);
    int x = 0;
    std::vector<uint8_t> image, mask;
    for (const Canvas& cell : cells) {
        canvas::masked_pair(mapper, cell, &image, &mask);
        canvas::blit_indices(&strip, cw * count, image, cw, ch, x, 0);
        x += cw;
        if (per_cell_mask) {
            canvas::blit_indices(&strip, cw * count, mask, cw, ch, x, 0);
            x += cw;
        }
    }
    if (!per_cell_mask) canvas::blit_indices(&strip, cw * count, mask, cw, ch, x, 0);
    return write_picture(ctx, mapper, name, strip, cw * count, ch);
}

bool write_card_frames(const DatagenContext& ctx)
{
    canvas::PaletteMapper mapper;
    bool ok = true;
    uint32_t salt = 0;
    for (const FrameTheme& theme : kThemes) {
        const Canvas background = paint_background(theme, ctx.seed * 7919u + ++salt * 104729u);
        ok = write_picture(ctx, mapper, std::string(theme.name) + ".pic", mapper.indices(background, 9.0f), kBackgroundWidth,
                           kBackgroundHeight) && ok;
    }
    const Canvas back = paint_card_back(ctx.seed);
    ok = write_picture(ctx, mapper, "CardBack.pic", mapper.indices(back, 8.0f), back.width(), back.height()) && ok;

    std::vector<Canvas> sets;
    for (int symbol = 0; symbol < 5; ++symbol) {
        sets.emplace_back(kSetCell, kSetCell);
        paint_set_symbol(sets.back(), symbol);
    }
    ok = write_strip(ctx, mapper, "CardSets.pic", sets, true) && ok;

    // Every mana symbol is the same disc, so the last cell's mask serves them all.
    std::vector<Canvas> symbols;
    for (const ManaSymbolSpec& spec : kManaSymbols) symbols.push_back(paint_mana_symbol(spec));
    for (Canvas& symbol : symbols) {
        for (int y = 0; y < kManaCell; ++y)
            for (int x = 0; x < kManaCell; ++x) symbol.mask_at(x, y) = canvas::coverage(canvas::sd_circle(x + 0.5f, y + 0.5f, 16, 16, 15.2f));
    }
    static_assert(kManaCells == 19);
    ok = write_strip(ctx, mapper, "ManaSymbols.pic", symbols, false) && ok;
    return ok;
}

}  // namespace

DATAGEN_FAMILY("card_frames", 32, write_card_frames);
