// The marks the duel screen and the deck builder draw over small cards, in the card-art folder and the
// card-art palette, each drawn masked (image cells black outside their shape, mask cells black where the shape
// shows and white elsewhere):
// - "Damage.pic": a red burst the damage number is written on;
// - "Summon.pic": dazed stars over the picture (summoning sickness);
// - "Dying.pic": a red cross over the card;
// - "Target.pic": a red sight; "CantTarget.pic": a grey sight struck through;
// - "WillUntap.pic": a green turning arrow;
// - "Poison.pic": a green drop;
//   these six and Poison: image in the left half, mask in the right half;
// - "CardCounters.pic": 24 counter tokens and their shared mask, one column of 25 strips (strip 21 the +1/+1
//   token, 22 the -1/-1 token, 20 a gold coin, 18 a blue gem; the rest the counters of particular cards);
// - "Abilities.pic": 17 ability badges and their shared mask, one column of 18 strips, in the strip order of
//   the small-card drawing (0 Grovewalk, 1 Cragwalk, 2 Islewalk, 3 Fenwalk, 4 Meadowwalk, 5-10 protection from
//   green, red, blue, black, white and artifacts, 11 flying, 12 trample, 13 banding, 14 first strike,
//   15 regeneration, 16 can block flyers);
// - "ManaStripes.pic": six slanted stripes (white, blue, black, red, green, colourless), each with its mask.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "card_art_painter.h"
#include "datagen.h"
#include "indexed_canvas.h"

namespace {

using canvas::Canvas;
using canvas::Point;
using canvas::Rgb;
using Shape = std::function<float(float, float)>;

constexpr float kPi = 3.14159265f;

// The index is used unchecked and must name an existing ramp; counter_tokens goes up to 8. The
// position is clamped, so callers may add or subtract an offset freely: the white mana stripe asks
// for 0.85 + 0.2 = 1.05 and gets the ramp's end at 1.
Rgb ramp(int index, float t)
{
    const PaletteColour c = card_art_detail::ramp_shade(card_art_detail::kFrameRamps[index], canvas::clamp01(t));
    return canvas::rgb(c.red, c.green, c.blue);
}
const Rgb kInk = canvas::rgb(14, 12, 10);
const Rgb kPale = canvas::rgb(250, 246, 232);

// A shape filled and outlined in dark ink; both count for the mask.
void inked(Canvas& c, const Shape& shape, const Rgb& fill, float outline = 1.6f)
{
    // The fill comes first so that the outline lies over its edge.
    c.fill(shape, fill, 1.0f, true);
    c.stroke(shape, outline, kInk, true);
}

// A shape filled with a colour lit from the top left.
void lit(Canvas& c, const Shape& shape, const Rgb& dark, const Rgb& light, float cx, float cy, float size)
{
    // The centre, cx and cy, and the size only place the light, not the shape. With centre (24,
    // 16) and size 30, the point (18, 10) gets 0.55 + 12/30 = 0.95, nearly the light colour, and
    // (30, 22) gets 0.15, nearly the dark one.
    c.fill_shaded(shape, [=](float x, float y) { return canvas::mix(dark, light, canvas::clamp01(0.55f - ((x - cx) + (y - cy)) / size)); }, true);
}

// The outline alternates between tips at the outer radius and notches at the inner one. With y
// growing downward, the first tip points straight up unless turn (in radians) rotates it. Five
// points give ten corners, 36 degrees apart.
Shape star_shape(float cx, float cy, float outer, float inner, int points, float turn = 0)
{
    std::vector<Point> p;
    for (int k = 0; k < 2 * points; ++k) {
        const float a = turn - kPi / 2 + k * kPi / points;
        const float r = k % 2 == 0 ? outer : inner;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    // The corner list is captured by value, because the returned shape is called after this
    // function's own vector is gone.
    return [p](float x, float y) { return canvas::sd_polygon(x, y, p); };
}

// ---- whole-card marks ----------------------------------------------------------------------------------------

Canvas damage_burst()
{
    Canvas c(48, 32);
    // An outer radius of 15.5 around row 16 takes the top spike to y = 0.5, so the burst already
    // uses the full height of the canvas; a larger radius would be cut off at the top.
    const Shape burst = star_shape(24, 16, 15.5f, 9.5f, 9);
    lit(c, burst, ramp(3, 0.25f), ramp(3, 0.62f), 24, 16, 30);
    c.stroke(burst, 1.4f, kInk, true);
    return c;
}

Canvas summon_stars()
{
    Canvas c(128, 128);
    // Dazed stars circling above the picture.
    for (int k = 0; k < 5; ++k) {
        // The angles run from 27 to 153 degrees in even steps, so the stars lie on the upper half
        // of a flat ellipse: the first near (30, 43), the middle one (k = 2) at the top, (64, 34),
        // and drawn larger, the last near (98, 43).
        const float a = kPi * (0.15f + 0.175f * k);
        const float x = 64 - 38 * std::cos(a), y = 50 - 16 * std::sin(a);
        const float size = k == 2 ? 10.0f : 8.0f;
        inked(c, star_shape(x, y, size, size * 0.42f, 5, 0.2f * k), ramp(5, 0.85f), 1.4f);
    }
    // The orbit line is an ellipse with half-axes 42 and 14. The value is exact only in scale with
    // the vertical axis: at the far right it takes 3 pixels sideways to change it by 1, so the
    // line comes out about three times as thick at the sides as at the top. It is drawn last and
    // passes over the stars.
    c.stroke([](float x, float y) { return std::hypot((x - 64) / 42.0f, (y - 46) / 14.0f) * 14.0f - 14.0f; }, 1.2f, ramp(5, 0.95f), true);
    return c;
}

Canvas dying_cross()
{
    Canvas c(128, 128);
    // The smaller of two signed distances is the distance to both shapes joined. Stroking the
    // joined cross gives one outline around it, with no ink lines where the bars meet.
    const Shape cross = [](float x, float y) {
        return std::min(canvas::sd_segment(x, y, 22, 22, 106, 106, 13), canvas::sd_segment(x, y, 106, 22, 22, 106, 13));
    };
    lit(c, cross, ramp(3, 0.30f), ramp(3, 0.60f), 64, 64, 120);
    c.stroke(cross, 2.5f, kInk, true);
    return c;
}

Canvas sight(bool struck)
{
    Canvas c(128, 128);
    const Rgb colour = struck ? ramp(6, 0.7f) : ramp(3, 0.55f);
    const Shape ring = [](float x, float y) { return canvas::sd_ring(x, y, 64, 64, 42, 7); };
    const Shape ticks = [](float x, float y) {
        // Starts far outside any shape, so that the first minimum takes the first tick's distance.
        float d = 1e9f;
        d = std::min(d, canvas::sd_segment(x, y, 64, 8, 64, 40, 6));
        d = std::min(d, canvas::sd_segment(x, y, 64, 88, 64, 120, 6));
        d = std::min(d, canvas::sd_segment(x, y, 8, 64, 40, 64, 6));
        d = std::min(d, canvas::sd_segment(x, y, 88, 64, 120, 64, 6));
        return std::min(d, canvas::sd_circle(x, y, 64, 64, 5));
    };
    // Ring, ticks and strike are inked one after the other rather than joined, so each keeps its
    // whole outline and covers what is below it: the ticks cross over the ring, and the red strike
    // lies over both.
    inked(c, ring, colour, 2.0f);
    inked(c, ticks, colour, 2.0f);
    if (struck) inked(c, [](float x, float y) { return canvas::sd_segment(x, y, 26, 102, 102, 26, 9); }, ramp(3, 0.5f), 2.0f);
    return c;
}

Canvas untap_arrow()
{
    Canvas c(64, 64);
    // The arc's start angle, -0.35 pi at radius 20, falls near (41, 14), which is inside the
    // triangle of the head. Moving the angle, the radius or the head alone would pull the arrow
    // apart.
    const Shape arc = [](float x, float y) { return canvas::sd_arc(x, y, 32, 32, 20, 8, -kPi * 0.35f, kPi * 1.25f); };
    const Shape head = [](float x, float y) {
        const std::vector<Point> p = {{39, 4}, {56, 18}, {35, 25}};
        return canvas::sd_polygon(x, y, p);
    };
    // Arc and head become one shape, so the light runs across both and the outline goes round the
    // whole arrow without a seam.
    const Shape arrow = [=](float x, float y) { return std::min(arc(x, y), head(x, y)); };
    lit(c, arrow, ramp(2, 0.35f), ramp(2, 0.75f), 32, 32, 50);
    c.stroke(arrow, 2.0f, kInk, true);
    return c;
}

Canvas poison_drop()
{
    Canvas c(30, 24);
    const Shape drop = [](float x, float y) {
        // The triangle's base at y = 13 runs from 8.5 to 21.5, and the circle is almost exactly as
        // wide there (8.46 to 21.54), so the point runs into the round part without a step. Change
        // the two together.
        const std::vector<Point> tip = {{15, 1.5f}, {21.5f, 13}, {8.5f, 13}};
        return std::min(canvas::sd_circle(x, y, 15, 15.5f, 7), canvas::sd_polygon(x, y, tip));
    };
    lit(c, drop, ramp(2, 0.30f), ramp(2, 0.80f), 15, 13, 16);
    c.stroke(drop, 1.3f, kInk, true);
    // The highlight lies wholly inside the drop, so it adds nothing to the mask.
    c.fill([](float x, float y) { return canvas::sd_circle(x, y, 12.5f, 14, 1.6f); }, kPale, 1.0f, true);
    return c;
}

// ---- counters -------------------------------------------------------------------------------------------------

constexpr int kToken = 24;

// Plus and Minus are kept for strips 21 and 22; counter_tokens deals the other six out in turn.
enum class TokenGlyph { Plus, Minus, Ring, Dot, Star, Diamond, Bar, Cross };

// Every token has the same disc, and each glyph stays within it, so the one mask that write_column
// makes for all strips fits each token exactly. A glyph reaching past the disc would widen the
// mask of every token.
Canvas counter_token(const Rgb& dark, const Rgb& light, TokenGlyph glyph)
{
    Canvas c(kToken, kToken);
    const Shape disc = [](float x, float y) { return canvas::sd_circle(x, y, 12, 12, 10.5f); };
    lit(c, disc, dark, light, 12, 12, 22);
    c.stroke(disc, 1.3f, kInk, true);
    const Rgb mark = canvas::rgb(250, 248, 240);
    // Stays empty until the switch sets it, and calling an empty std::function throws, so a new
    // TokenGlyph needs its own case.
    Shape shape;
    switch (glyph) {
    case TokenGlyph::Plus:
        shape = [](float x, float y) { return std::min(canvas::sd_box(x, y, 10.5f, 6, 13.5f, 18), canvas::sd_box(x, y, 6, 10.5f, 18, 13.5f)); };
        break;
    case TokenGlyph::Minus: shape = [](float x, float y) { return canvas::sd_box(x, y, 6, 10.5f, 18, 13.5f); }; break;
    case TokenGlyph::Ring: shape = [](float x, float y) { return canvas::sd_ring(x, y, 12, 12, 5, 2.2f); }; break;
    case TokenGlyph::Dot: shape = [](float x, float y) { return canvas::sd_circle(x, y, 12, 12, 3.5f); }; break;
    // The star's tips reach 7 up but only about 5.7 down, so its centre sits half a pixel low: it
    // spans y = 5.5 to about 18.2.
    case TokenGlyph::Star: shape = star_shape(12, 12.5f, 7, 3, 5); break;
    case TokenGlyph::Diamond: {
        const std::vector<Point> p = {{12, 5}, {18, 12}, {12, 19}, {6, 12}};
        shape = [p](float x, float y) { return canvas::sd_polygon(x, y, p); };
        break;
    }
    case TokenGlyph::Bar: shape = [](float x, float y) { return canvas::sd_box(x, y, 10.5f, 6, 13.5f, 18); }; break;
    case TokenGlyph::Cross:
        shape = [](float x, float y) { return std::min(canvas::sd_segment(x, y, 7.5f, 7.5f, 16.5f, 16.5f, 2.8f), canvas::sd_segment(x, y, 16.5f, 7.5f, 7.5f, 16.5f, 2.8f)); };
        break;
    }
    c.fill(shape, mark, 1.0f, true);
    return c;
}

std::vector<Canvas> counter_tokens()
{
    std::vector<Canvas> tokens;
    const TokenGlyph glyphs[] = {TokenGlyph::Dot, TokenGlyph::Star, TokenGlyph::Diamond, TokenGlyph::Ring, TokenGlyph::Bar, TokenGlyph::Cross};
    for (int strip = 0; strip < 24; ++strip) {
        // Colour repeats every 9 strips and glyph every 6, so a pair comes back after 18: strip 19
        // gets the same blue star as strip 1. The strips with a fixed meaning replace both values
        // below.
        int colour = strip % 9;
        TokenGlyph glyph = glyphs[strip % 6];
        float shade = 0.45f;
        if (strip == 21) {
            colour = 2;  // +1/+1: green
            glyph = TokenGlyph::Plus;
        } else if (strip == 22) {
            colour = 3;  // -1/-1: red
            glyph = TokenGlyph::Minus;
        } else if (strip == 20) {
            colour = 5;  // a gold coin
            glyph = TokenGlyph::Ring;
            shade = 0.55f;
        } else if (strip == 18) {
            colour = 1;  // a blue gem
            glyph = TokenGlyph::Diamond;
        }
        // The light runs from 0.2 below the shade to 0.25 above it: 0.25 to 0.70 for the usual
        // 0.45, and 0.35 to 0.80 for the coin.
        tokens.push_back(counter_token(ramp(colour, shade - 0.2f), ramp(colour, shade + 0.25f), glyph));
    }
    return tokens;
}

// ---- ability badges -------------------------------------------------------------------------------------------

constexpr int kBadge = 24;

// The glyph is filled last and without an outline, so its ink must stand out against the shade
// chosen for the box. The box is the same for every badge and so sets the shared mask; a glyph
// drawn beyond it would widen that mask for all badges.
Canvas badge(int colour, float shade, const Shape& glyph, const Rgb& ink)
{
    Canvas c(kBadge, kBadge);
    const Shape box = [](float x, float y) { return canvas::sd_box(x, y, 1.5f, 1.5f, 22.5f, 22.5f, 4); };
    lit(c, box, ramp(colour, shade - 0.15f), ramp(colour, shade + 0.2f), 12, 12, 24);
    c.stroke(box, 1.2f, kInk, true);
    c.fill(glyph, ink, 1.0f, true);
    return c;
}

Shape tree_glyph()
{
    return [](float x, float y) {
        const std::vector<Point> crown = {{12, 4}, {18, 13}, {15, 13}, {19, 18}, {5, 18}, {9, 13}, {6, 13}};
        // The trunk starts at y = 17, one pixel above the bottom of the crown, so the two join
        // without a gap.
        return std::min(canvas::sd_polygon(x, y, crown), canvas::sd_box(x, y, 10.8f, 17, 13.2f, 21));
    };
}

Shape peak_glyph()
{
    return [](float x, float y) {
        const std::vector<Point> p = {{3, 20}, {9, 9}, {12, 13}, {15.5f, 5}, {21, 20}};
        return canvas::sd_polygon(x, y, p);
    };
}

Shape wave_glyph()
{
    return [](float x, float y) {
        float d = 1e9f;
        for (int row = 0; row < 2; ++row) {
            const float base = 9.5f + row * 6.0f;
            // Each wave is a chain of 32 round dots of radius 1.4 along a sine curve, about one
            // pixel apart at its steepest, so they merge into a smooth line. A wider step would
            // show the dots.
            for (float t = 4; t < 20; t += 0.5f) d = std::min(d, std::hypot(x - t, y - (base + 2.2f * std::sin((t - 4) * 0.8f))));
        }
        return d - 1.4f;
    };
}

Shape reed_glyph()
{
    return [](float x, float y) {
        float d = canvas::sd_box(x, y, 4, 19, 20, 21);
        for (float stalk : {8.0f, 12.0f, 16.0f}) {
            d = std::min(d, canvas::sd_segment(x, y, stalk, 19, stalk, 8, 1.6f));
            // The reed's head is an ellipse around the top of the stalk, 1.9 to each side and 3.6
            // up and down, from y = 4.4 to 11.6. Its distance is approximate away from the edge,
            // which is enough for a plain fill.
            d = std::min(d, std::hypot((x - stalk) / 1.9f, (y - 8) / 3.6f) * 1.9f - 1.9f);
        }
        return d;
    };
}

Shape sun_glyph()
{
    return [](float x, float y) {
        float d = std::min(canvas::sd_circle(x, y, 12, 13, 4.2f), canvas::sd_box(x, y, 3, 19, 21, 21));
        for (int k = 0; k < 5; ++k) {
            // The angles go from pi to 2 pi, where the sine is zero or negative, so the five rays
            // fan out from left over the top to right and none points down at the horizon bar.
            // They start at radius 6.5, clear of the disc's 4.2.
            const float a = kPi + k * kPi / 4;
            d = std::min(d, canvas::sd_segment(x, y, 12 + 6.5f * std::cos(a), 13 + 6.5f * std::sin(a), 12 + 9 * std::cos(a), 13 + 9 * std::sin(a), 1.8f));
        }
        return d;
    };
}

Shape shield_glyph()
{
    return [](float x, float y) {
        const std::vector<Point> p = {{5, 4}, {19, 4}, {19, 12}, {12, 21}, {5, 12}};
        return canvas::sd_polygon(x, y, p);
    };
}

Shape wing_glyph(bool with_bar)
{
    return [with_bar](float x, float y) {
        const std::vector<Point> p = {{4, 8}, {20, 5}, {17, 9}, {20, 10}, {16, 13}, {18, 15}, {12, 17}, {4, 14}};
        float d = canvas::sd_polygon(x, y, p);
        // The bar begins at y = 19, below the wing's lowest point at 17, so a gap stays between
        // them. It is all that tells strip 16 from strip 11, which share colour and shade.
        if (with_bar) d = std::min(d, canvas::sd_box(x, y, 3, 19, 21, 21.5f));
        return d;
    };
}

Shape chevron_glyph()
{
    return [](float x, float y) {
        const std::vector<Point> p = {{4, 5}, {11, 5}, {19, 12}, {11, 19}, {4, 19}, {12, 12}};
        return canvas::sd_polygon(x, y, p);
    };
}

Shape rings_glyph()
{
    // The centres are 6 apart, less than a ring's diameter, so the rings overlap and look linked.
    return [](float x, float y) { return std::min(canvas::sd_ring(x, y, 9, 12, 5, 2.2f), canvas::sd_ring(x, y, 15, 12, 5, 2.2f)); };
}

Shape sword_glyph()
{
    return [](float x, float y) {
        const std::vector<Point> blade = {{18.5f, 3.5f}, {20.5f, 5.5f}, {10, 16}, {8, 14}};
        float d = canvas::sd_polygon(x, y, blade);
        // The guard crosses the blade's line at a right angle, and its middle, (8.5, 15.5), is
        // where the grip starts.
        d = std::min(d, canvas::sd_segment(x, y, 5.5f, 12.5f, 11.5f, 18.5f, 2.2f));
        return std::min(d, canvas::sd_segment(x, y, 8.5f, 15.5f, 4, 20, 2.4f));
    };
}

Shape heart_glyph()
{
    return [](float x, float y) {
        // At y = 11 the outer edges of the two circles are at about 4.8 and 19.2, just inside the
        // triangle's corners, so the sides run on smoothly to the point.
        const std::vector<Point> tip = {{4.6f, 11}, {19.4f, 11}, {12, 20}};
        return std::min(std::min(canvas::sd_circle(x, y, 8.5f, 9, 4.2f), canvas::sd_circle(x, y, 15.5f, 9, 4.2f)), canvas::sd_polygon(x, y, tip));
    };
}

// A badge's place in the vector becomes its strip in the file, so inserting one in the middle
// would shift every later badge away from the number the drawing uses.
std::vector<Canvas> ability_badges()
{
    const Rgb dark = kInk;
    const Rgb light = kPale;
    std::vector<Canvas> badges;
    badges.push_back(badge(2, 0.55f, tree_glyph(), dark));     // 0 Grovewalk
    badges.push_back(badge(3, 0.55f, peak_glyph(), dark));     // 1 Cragwalk
    badges.push_back(badge(1, 0.62f, wave_glyph(), dark));     // 2 Islewalk
    badges.push_back(badge(0, 0.55f, reed_glyph(), dark));     // 3 Fenwalk
    badges.push_back(badge(4, 0.75f, sun_glyph(), dark));      // 4 Meadowwalk
    badges.push_back(badge(2, 0.45f, shield_glyph(), light));  // 5 protection from green
    badges.push_back(badge(3, 0.45f, shield_glyph(), light));  // 6 protection from red
    badges.push_back(badge(1, 0.45f, shield_glyph(), light));  // 7 protection from blue
    badges.push_back(badge(0, 0.30f, shield_glyph(), light));  // 8 protection from black
    badges.push_back(badge(4, 0.80f, shield_glyph(), dark));   // 9 protection from white
    badges.push_back(badge(6, 0.55f, shield_glyph(), dark));   // 10 protection from artifacts
    badges.push_back(badge(1, 0.78f, wing_glyph(false), dark));  // 11 flying
    badges.push_back(badge(7, 0.50f, chevron_glyph(), light));   // 12 trample
    badges.push_back(badge(5, 0.60f, rings_glyph(), dark));      // 13 banding
    badges.push_back(badge(6, 0.72f, sword_glyph(), dark));      // 14 first strike
    badges.push_back(badge(2, 0.70f, heart_glyph(), canvas::rgb(150, 20, 20)));  // 15 regeneration
    badges.push_back(badge(1, 0.78f, wing_glyph(true), dark));   // 16 can block flyers
    return badges;
}

// ---- mana stripes ----------------------------------------------------------------------------------------------

constexpr int kStripeWidth = 20;
constexpr int kStripeHeight = 12;

Canvas mana_stripe(int colour, float shade)
{
    Canvas c(kStripeWidth, kStripeHeight);
    // The slanted bar takes up only the left 11 of the 20 columns; its top edge lies 3.5 pixels to
    // the right of its bottom edge. The rest of the strip stays outside the shape.
    const std::vector<Point> p = {{3, 11.5f}, {6.5f, 0.5f}, {11, 0.5f}, {7.5f, 11.5f}};
    const Shape bar = [p](float x, float y) { return canvas::sd_polygon(x, y, p); };
    lit(c, bar, ramp(colour, shade - 0.2f), ramp(colour, shade + 0.2f), 7, 6, 14);
    c.stroke(bar, 1.0f, kInk, true);
    return c;
}

// ---- writing ------------------------------------------------------------------------------------------------------

bool write(const DatagenContext& ctx, canvas::PaletteMapper& mapper, const std::string& name, const std::vector<uint8_t>& indices,
           int width, int height)
{
    const std::string bytes = canvas::encode_picture(mapper, indices, width, height);
    // An empty result means the encoding failed; nothing is written then, and the caller gets
    // false.
    if (bytes.empty()) {
        std::fprintf(stderr, "valdrenne_datagen: %s could not be encoded\n", name.c_str());
        return false;
    }
    return datagen_write(ctx, "CardArt/" + name, bytes);
}

// Image in the left half, mask in the right half.
bool write_halves(const DatagenContext& ctx, canvas::PaletteMapper& mapper, const std::string& name, const Canvas& mark)
{
    std::vector<uint8_t> image, mask;
    canvas::masked_pair(mapper, mark, &image, &mask);
    const int w = mark.width(), h = mark.height();
    // Rows are twice the mark's width, and that doubled width is also the stride both copies need:
    // the 48 x 32 burst becomes a 96 x 32 picture.
    std::vector<uint8_t> picture(static_cast<size_t>(2 * w) * h);
    canvas::blit_indices(&picture, 2 * w, image, w, h, 0, 0);
    canvas::blit_indices(&picture, 2 * w, mask, w, h, w, 0);
    return write(ctx, mapper, name, picture, 2 * w, h);
}

// One column of strips with one mask shared by all, in the last strip: the union of every strip's shape.
bool write_column(const DatagenContext& ctx, canvas::PaletteMapper& mapper, const std::string& name, const std::vector<Canvas>& strips)
{
    // There must be at least one strip, and all must have the size of the first, since it sets the
    // row stride and the bounds of the mask loop.
    const int w = strips.front().width(), h = strips.front().height();
    // One more than the strips given, for the mask: 24 tokens make 25 strips of 24 rows, 600 rows
    // in all.
    const int count = static_cast<int>(strips.size()) + 1;
    std::vector<uint8_t> picture(static_cast<size_t>(w) * h * count);
    Canvas shared(w, h);
    std::vector<uint8_t> image, mask;
    for (size_t k = 0; k < strips.size(); ++k) {
        canvas::masked_pair(mapper, strips[k], &image, &mask);
        canvas::blit_indices(&picture, w, image, w, h, 0, static_cast<int>(k) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) shared.mask_at(x, y) = std::max(shared.mask_at(x, y), strips[k].mask_at(x, y));
    }
    // Only the mask is taken from this pair. Nothing was ever painted on the shared canvas, so its
    // image is dropped.
    canvas::masked_pair(mapper, shared, &image, &mask);
    canvas::blit_indices(&picture, w, mask, w, h, 0, static_cast<int>(strips.size()) * h);
    return write(ctx, mapper, name, picture, w, h * count);
}

bool write_card_overlays(const DatagenContext& ctx)
{
    canvas::PaletteMapper mapper;
    bool ok = true;
    // The write stands before "&& ok" on each line, so it runs even after an earlier failure: one
    // bad picture does not keep the others from being written, but the result is still false.
    ok = write_halves(ctx, mapper, "Damage.pic", damage_burst()) && ok;
    ok = write_halves(ctx, mapper, "Summon.pic", summon_stars()) && ok;
    ok = write_halves(ctx, mapper, "Dying.pic", dying_cross()) && ok;
    ok = write_halves(ctx, mapper, "Target.pic", sight(false)) && ok;
    ok = write_halves(ctx, mapper, "CantTarget.pic", sight(true)) && ok;
    ok = write_halves(ctx, mapper, "WillUntap.pic", untap_arrow()) && ok;
    ok = write_halves(ctx, mapper, "Poison.pic", poison_drop()) && ok;
    ok = write_column(ctx, mapper, "CardCounters.pic", counter_tokens()) && ok;
    ok = write_column(ctx, mapper, "Abilities.pic", ability_badges()) && ok;

    // Stripes: 0 white, 1 blue, 2 black, 3 red, 4 green, 5 colourless; each strip its image and its mask.
    const struct {
        // A ramp index, not the stripe's number: stripe 0, white, uses ramp 4, and stripe 2,
        // black, uses ramp 0.
        int colour;
        float shade;
    } stripes[6] = {{4, 0.85f}, {1, 0.55f}, {0, 0.30f}, {3, 0.55f}, {2, 0.55f}, {6, 0.65f}};
    // Six rows of strips, each 40 x 12 with the image on the left and its own mask on the right,
    // make a 40 x 72 picture. The count of 6 also stands in the table, the loop and the final
    // height, and must change in all of them together.
    std::vector<uint8_t> picture(static_cast<size_t>(2 * kStripeWidth) * kStripeHeight * 6);
    for (int k = 0; k < 6; ++k) {
        std::vector<uint8_t> image, mask;
        canvas::masked_pair(mapper, mana_stripe(stripes[k].colour, stripes[k].shade), &image, &mask);
        canvas::blit_indices(&picture, 2 * kStripeWidth, image, kStripeWidth, kStripeHeight, 0, k * kStripeHeight);
        canvas::blit_indices(&picture, 2 * kStripeWidth, mask, kStripeWidth, kStripeHeight, kStripeWidth, k * kStripeHeight);
    }
    ok = write(ctx, mapper, "ManaStripes.pic", picture, 2 * kStripeWidth, 6 * kStripeHeight) && ok;
    return ok;
}

}  // namespace

DATAGEN_FAMILY("card_overlays", 33, write_card_overlays);
