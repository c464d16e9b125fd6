// The motifs the adventure's placeholder art is composed of: skies, hills, water, trees, rocks, houses, towers,
// castles of the five wizard colours, parchment, stone and wood panels, buttons with their labels, and figures
// (wizards, knights, lords, beasts, dragons) that face eight ways and walk in four steps. Each painter draws
// into a Canvas at a position and size, with colours from the adventure palette's range. Header-only.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "art_canvas.h"

using Points = std::vector<std::pair<double, double>>;

// ---- the world's colours ----------------------------------------------------------------------------------------

// The wizard colours 1-5 (black, blue, green, red, white) as the art shows them; 0 is neutral stone.
inline Rgb wizard_colour(int colour)
{
    // Numbers outside 1-5, negatives included, all land in the default, so callers such as castle
    // can pass a colour without a range check.
    switch (colour) {
    case 1: return {70, 60, 80};
    case 2: return {50, 90, 190};
    case 3: return {50, 140, 60};
    case 4: return {190, 45, 40};
    case 5: return {235, 225, 200};
    default: return {130, 120, 110};
    }
}

inline const Rgb kSkin{225, 180, 140};
inline const Rgb kStone{140, 132, 122};
// Shared by trunks, doors, staffs, clubs and panels, so a change here shows in landscape,
// buildings and figures at once.
inline const Rgb kWood{120, 80, 45};
inline const Rgb kGold{220, 175, 60};
inline const Rgb kParchment{225, 205, 160};
// The light ink of captions painted into the pictures: palette colour 183, the colour the screens write figures in.
inline const Rgb kCaptionInk{242, 232, 212};
inline const Rgb kGrass{80, 140, 60};
inline const Rgb kWater{50, 95, 170};

// ---- landscape -----------------------------------------------------------------------------------------------

inline void sky(Canvas& c, double bottom, Rgb top, Rgb horizon)
{
    // The gradient starts at row 0, so bottom is both its height and the row where the horizon
    // colour is reached.
    c.vgradient(0, 0, c.w, bottom, top, horizon);
}

// A band of rolling hills from the base line down to the canvas bottom, lighter toward the top.
inline void hills(Canvas& c, double base, double amplitude, Rgb colour, uint32_t seed, double waves = 3.0)
{
    // The hash times 6.28 becomes an angle, so the seed slides the ridge sideways and the same
    // seed gives the same hills again.
    const double phase = art_hash(1, 2, seed) * 6.28;
    for (int x = 0; x < c.w; ++x) {
        const double t = x / static_cast<double>(c.w);
        // The two waves weigh 0.6 and 0.4, so together they keep the ridge within amplitude of
        // base: base 200 and amplitude 30 stay between 170 and 230. The second wave runs at a
        // different rate, which keeps the crests from looking evenly spaced.
        const double top = base - amplitude * (0.6 * std::sin(t * waves * 3.14159 + phase) +
                                               0.4 * std::sin(t * waves * 7.1 + 2 * phase));
        // A crest above the canvas starts at row 0, and a ridge below the last row leaves the
        // column untouched.
        for (int y = std::max(0, static_cast<int>(top)); y < c.h; ++y) {
            // Zero at the ridge and near 1 at the bottom row, taking the brightness from about
            // 1.15 down to 0.70. The floor of 1 keeps the divisor from reaching zero when the
            // ridge meets the bottom edge.
            const double depth = (y - top) / std::max(1.0, c.h - top);
            c.set(x, y, shade(colour, 1.15 - 0.45 * depth + 0.08 * (art_smooth(x / 23.0, y / 17.0, seed) - 0.5)));
        }
    }
}

// A sun or moon with a soft halo over the sky behind it.
inline void sun(Canvas& c, double x, double y, double r, Rgb colour)
{
    // Six discs, from 1.72 down to 1.12 times r, each blend in a little colour. Close to the sun
    // all six overlap and leave about 0.92^6 = 0.61 of the sky, while the outer rim gets one pass.
    // Transparent pixels are skipped, so the sky has to be painted first for the halo to show.
    for (int k = 6; k >= 1; --k) {
        const double rr = r * (1 + 0.12 * k);
        const int x0 = static_cast<int>(x - rr), x1 = static_cast<int>(x + rr), y0 = static_cast<int>(y - rr), y1 = static_cast<int>(y + rr);
        for (int py = y0; py <= y1; ++py)
            for (int px = x0; px <= x1; ++px)
                if (c.opaque(px, py) && std::hypot(px - x, py - y) < rr) c.blend(px, py, colour, 0.08);
    }
    // Drawn after the halo so that the disc itself is plain colour, without the blended rings on
    // top.
    c.ball(x, y, r, r, colour);
}

inline void cloud(Canvas& c, double x, double y, double s, Rgb colour)
{
    // The three balls have different centres and heights, but each ends 0.55 * s below y, which
    // gives the cloud a level underside. Its width runs from 1.4 * s left of x to 1.45 * s right.
    c.ball(x, y, s, s * 0.55, colour);
    c.ball(x + s * 0.7, y + s * 0.1, s * 0.75, s * 0.45, colour);
    c.ball(x - s * 0.7, y + s * 0.15, s * 0.7, s * 0.4, colour);
}

// Oak, Birch and Autumn share the default branch of tree(), so a new kind added without a case of
// its own is drawn as an oak.
enum class TreeKind { Oak, Pine, Palm, Dead, Birch, Autumn, Bush, Reed, Flower, Mushroom };

// A tree standing with its foot at (x, foot); height is the whole tree's.
inline void tree(Canvas& c, double x, double foot, double height, TreeKind kind, uint32_t seed)
{
    // Trunk thickness, from which several kinds take their line widths. Of all the kinds only
    // Flower reads the seed; the others look the same for any seed.
    const double trunk = height * 0.08;
    switch (kind) {
    case TreeKind::Pine:
        c.rect(x - trunk / 2, foot - height * 0.25, trunk, height * 0.25, kWood);
        // The tiers span 1.00-0.45, 0.78-0.30 and 0.56-0.15 of the height and widen downward. Each
        // starts above the end of the one before, so no gap opens between them, and only the
        // lowest 0.15 of the trunk stays visible.
        for (int k = 0; k < 3; ++k) {
            const double top = foot - height * (1.0 - k * 0.22), bottom = foot - height * (0.45 - k * 0.15);
            const double half = height * (0.22 + 0.08 * k);
            c.polygon({{x, top}, {x + half, bottom}, {x - half, bottom}},
                      [&](double u, double v) { return shade({40, 105, 55}, 0.75 + 0.5 * (1 - u) * (1 - v * 0.5)); });
        }
        break;
    case TreeKind::Palm: {
        // The trunk leans right by 0.12 of the height, and hx, hy repeat its upper end so that the
        // fronds and the ball hang from it. Keep the two in step.
        c.line(x, foot, x + height * 0.12, foot - height * 0.8, trunk * 1.2, {150, 110, 60});
        const double hx = x + height * 0.12, hy = foot - height * 0.8;
        // Six fronds about 60 degrees apart (1.047 radians). The sine is scaled far less than the
        // cosine, so the ring of tips is flattened as if seen from the side.
        for (int k = 0; k < 6; ++k) {
            const double a = k * 1.047 + 0.3;
            c.line(hx, hy, hx + std::cos(a) * height * 0.35, hy + std::sin(a) * height * 0.12 - height * 0.05,
                   height * 0.06, {60, 150, 60});
        }
        c.ball(hx, hy + height * 0.04, height * 0.05, height * 0.05, {120, 80, 40});
        break;
    }
    case TreeKind::Dead:
        c.line(x, foot, x, foot - height * 0.85, trunk * 1.2, {90, 75, 60});
        c.line(x, foot - height * 0.5, x - height * 0.25, foot - height * 0.8, trunk * 0.6, {90, 75, 60});
        c.line(x, foot - height * 0.6, x + height * 0.22, foot - height * 0.9, trunk * 0.5, {90, 75, 60});
        break;
    case TreeKind::Reed:
        // Five stems fan out from the foot, their tips 1.6 times as far from x as their roots. k %
        // 3 varies the heights: 0.60, 0.68, 0.76, 0.60, 0.68.
        for (int k = 0; k < 5; ++k) {
            const double dx = (k - 2) * height * 0.08;
            c.line(x + dx, foot, x + dx * 1.6, foot - height * (0.6 + 0.08 * (k % 3)), 2, {110, 120, 60});
            // The centre repeats the stem's end point, so both expressions must change together.
            // The head is a fixed 2.5 by 6 and does not scale with height.
            c.ellipse(x + dx * 1.6, foot - height * (0.6 + 0.08 * (k % 3)), 2.5, 6, Rgb{100, 70, 40});
        }
        break;
    case TreeKind::Bush:
        // Each ball's vertical radius equals its centre's distance above foot, so both rest
        // exactly on the ground.
        c.ball(x - height * 0.25, foot - height * 0.3, height * 0.35, height * 0.3, {60, 125, 50});
        c.ball(x + height * 0.2, foot - height * 0.35, height * 0.35, height * 0.35, {70, 140, 55});
        break;
    case TreeKind::Flower:
        // A patch of seven blooms rather than one plant: height is the width they scatter over,
        // and they rise at most half of it above foot. Stems hang a quarter of height below each
        // bloom, so those of low blooms end below foot.
        for (int k = 0; k < 7; ++k) {
            const double fx = x + (art_hash(k, 1, seed) - 0.5) * height, fy = foot - art_hash(k, 2, seed) * height * 0.5;
            c.line(fx, fy, fx, fy + height * 0.25, 2, {70, 130, 50});
            const Rgb petals[4] = {{230, 200, 60}, {220, 90, 120}, {240, 240, 230}, {150, 100, 200}};
            // Adding the unsigned seed makes the sum unsigned, so the remainder is a valid index
            // 0-3 even if the addition wraps.
            c.ball(fx, fy, height * 0.09, height * 0.09, petals[(k + seed) % 4]);
        }
        break;
    case TreeKind::Mushroom:
        c.rect(x - height * 0.08, foot - height * 0.45, height * 0.16, height * 0.45, {230, 220, 200});
        // The lower part of the cap is pale and the upper part striped. fmod keeps the sign of its
        // argument, and a negative result would always pass the < 0.3 test; the + 5 keeps the
        // argument positive for u down to -1.
        c.ellipse(x, foot - height * 0.45, height * 0.35, height * 0.25,
                  [](double u, double v) { return v > 0.1 ? Rgb{240, 230, 210} : (std::fmod(u * 3 + 5, 1.0) < 0.3 ? Rgb{250, 250, 240} : Rgb{190, 50, 50}); });
        break;
    default: {
        const Rgb crown = kind == TreeKind::Autumn ? Rgb{200, 110, 40} : kind == TreeKind::Birch ? Rgb{120, 170, 70} : Rgb{55, 125, 50};
        const Rgb bark = kind == TreeKind::Birch ? Rgb{230, 225, 215} : kWood;
        // The trunk reaches 0.45 of the height and the main crown comes down to 0.35, so the
        // crown, painted afterwards, hides the trunk's upper end.
        c.rect(x - trunk / 2, foot - height * 0.45, trunk, height * 0.45, bark);
        if (kind == TreeKind::Birch)
            for (int k = 1; k < 5; ++k) c.rect(x - trunk / 2, foot - height * 0.09 * k, trunk * 0.6, 2, Rgb{40, 40, 40});
        c.ball(x, foot - height * 0.65, height * 0.32, height * 0.3, crown);
        c.ball(x - height * 0.18, foot - height * 0.52, height * 0.2, height * 0.18, shade(crown, 0.9));
        c.ball(x + height * 0.2, foot - height * 0.55, height * 0.2, height * 0.18, shade(crown, 1.05));
        break;
    }
    }
}

// A rock or crag with its foot at (x, foot).
inline void rock(Canvas& c, double x, double foot, double width, double height, Rgb colour, uint32_t seed)
{
    // Ten points from left to right. The sine is zero at both ends, so the outline starts and ends
    // on the foot line and closes along a flat base, whatever the seed does to the bumps between.
    Points p;
    const int n = 9;
    for (int k = 0; k <= n; ++k) {
        const double t = k / static_cast<double>(n);
        const double bump = 0.75 + 0.25 * art_hash(k, 7, seed);
        p.push_back({x - width / 2 + width * t, foot - height * bump * std::sin(t * 3.14159)});
    }
    c.polygon(p, [&](double u, double v) { return shade(colour, 1.25 - 0.5 * u - 0.3 * v); });
}

inline void mountain(Canvas& c, double x, double foot, double width, double height, Rgb colour, bool snow)
{
    // The peak is at the middle of the width, so switching tone at u = 0.5 gives one lit and one
    // shaded slope that meet at the summit.
    c.polygon({{x - width / 2, foot}, {x, foot - height}, {x + width / 2, foot}},
              [&](double u, double) { return shade(colour, u < 0.5 ? 1.2 : 0.8); });
    // The cap's corners lie exactly on the slopes: at 0.76 of the height the remaining half width
    // is 0.24 * 0.5 = 0.12 of the width. Changing one number without the other makes the snow
    // overhang or leaves a strip of rock beside it.
    if (snow) c.polygon({{x - width * 0.12, foot - height * 0.76}, {x, foot - height}, {x + width * 0.12, foot - height * 0.76}}, Rgb{245, 245, 250});
}

// ---- buildings ------------------------------------------------------------------------------------------------

inline void house(Canvas& c, double x, double foot, double width, Rgb roof)
{
    // Everything scales from the width: walls 0.6 of it high, roof another 0.45, so a house 40
    // wide stands 42 tall, and the eaves reach 4 past the walls on each side.
    const double h = width * 0.6;
    c.rect(x - width / 2, foot - h, width, h, [&](double u, double) { return shade({215, 195, 160}, u < 0.6 ? 1.05 : 0.85); });
    c.polygon({{x - width * 0.6, foot - h}, {x, foot - h - width * 0.45}, {x + width * 0.6, foot - h}},
              [&](double u, double) { return shade(roof, u < 0.5 ? 1.15 : 0.8); });
    c.rect(x - width * 0.1, foot - h * 0.5, width * 0.2, h * 0.5, kWood);
    c.rect(x + width * 0.22, foot - h * 0.75, width * 0.14, width * 0.14, {250, 220, 120});
}

inline void tower(Canvas& c, double x, double foot, double width, double height, Rgb wall, Rgb roof)
{
    // height covers the wall alone; the roof adds 1.1 widths, so a tower 20 wide and 60 high
    // reaches 82 above foot. The wall is a faint checker of courses 8 high and columns 10 wide: 20
    // down and 35 across is row 2, column 3, an odd sum, so slightly darker.
    c.rect(x - width / 2, foot - height, width, height,
           [&](double u, double v) { return shade(wall, 1.15 - 0.35 * u + ((static_cast<int>(v * height) / 8 + static_cast<int>(u * width / 10)) % 2 == 0 ? 0.04 : -0.04)); });
    c.polygon({{x - width * 0.65, foot - height}, {x, foot - height - width * 1.1}, {x + width * 0.65, foot - height}},
              [&](double u, double) { return shade(roof, u < 0.5 ? 1.1 : 0.75); });
    c.rect(x - width * 0.12, foot - height * 0.7, width * 0.24, width * 0.35, {30, 25, 30});
}

// A castle of a wizard colour: curtain wall, two towers and a keep with a banner.
inline void castle(Canvas& c, double x, double foot, double width, int colour, bool ruined = false)
{
    // Only a quarter of the wizard colour tints the walls, so they still read as stone; roofs and
    // banner carry it in full.
    const Rgb wall = mix(kStone, wizard_colour(colour), 0.25);
    const Rgb roof = wizard_colour(colour);
    const double wall_h = width * 0.32;
    c.rect(x - width * 0.42, foot - wall_h, width * 0.84, wall_h, [&](double u, double v) {
        // Bricks are 12 wide in courses 7 high, and odd courses add half a brick before the cut to
        // int, so joints do not line up. At 126 across, 126 / 12 = 10.5 is brick 10 on an even
        // course and brick 11 on an odd one.
        const int bx = static_cast<int>(u * width * 0.84 / 12 + (static_cast<int>(v * wall_h / 7) % 2) * 0.5);
        return shade(wall, 1.1 - 0.3 * u + ((bx + static_cast<int>(v * wall_h / 7)) % 3 == 0 ? 0.06 : 0.0));
    });
    // Nine equal slots with the even ones filled give five merlons, one at each end of the wall.
    for (int k = 0; k < 9; ++k)
        if (k % 2 == 0) c.rect(x - width * 0.42 + k * width * 0.84 / 9, foot - wall_h - width * 0.04, width * 0.84 / 9, width * 0.04, wall);
    c.rect(x - width * 0.07, foot - wall_h * 0.55, width * 0.14, wall_h * 0.55, {40, 30, 25});
    c.ellipse(x, foot - wall_h * 0.55, width * 0.07, width * 0.06, Rgb{40, 30, 25});
    // The side towers span 0.30 to 0.46 of the width from the centre and the wall ends at 0.42, so
    // painting them after it covers its corners.
    tower(c, x - width * 0.38, foot, width * 0.16, wall_h * 1.6, wall, roof);
    tower(c, x + width * 0.38, foot, width * 0.16, wall_h * 1.6, wall, roof);
    if (!ruined) {
        tower(c, x, foot - wall_h * 0.6, width * 0.24, wall_h * 1.3, wall, roof);
        // The keep's roof tip: its base at 0.6 plus its height of 1.3 gives 1.9 wall heights, and
        // its roof adds 1.1 * 0.24, about 0.26 of the width. Changing the keep's size means
        // changing this too, or the pole floats. With the banner a castle 100 wide stands about
        // 103 tall.
        const double pole = foot - wall_h * 1.9 - width * 0.26;
        c.line(x, pole, x, pole - width * 0.16, 2, {60, 50, 40});
        c.polygon({{x, pole - width * 0.16}, {x + width * 0.14, pole - width * 0.12}, {x, pole - width * 0.08}}, roof);
    } else {
        // In a ruin a dark, jagged stump on top of the wall takes the place of keep and banner;
        // the side towers stay.
        c.polygon({{x - width * 0.12, foot - wall_h}, {x - width * 0.05, foot - wall_h * 1.8}, {x + width * 0.08, foot - wall_h * 1.5},
                   {x + width * 0.12, foot - wall_h}},
                  shade(wall, 0.7));
    }
}

// ---- panels and buttons ------------------------------------------------------------------------------------------

// A sheet of parchment whose rim darkens over `rim` units in from its edges.
inline void parchment(Canvas& c, double x, double y, double w, double h, uint32_t seed, double rim = 8)
{
    c.rect(x, y, w, h, [&](double u, double v) {
        // The nearest edge's fraction is scaled by the shorter side, so the rim widens along the
        // longer axis: on a 200 by 100 sheet a rim of 8 reaches 8 in from top and bottom but 16 in
        // from left and right.
        const double edge = std::min({u, v, 1 - u, 1 - v}) * std::min(w, h);
        // Rises from 0.75 at the edge to 0.99 at the rim's inner limit, so there is hardly a step
        // to the full tone. A rim of 0 makes the test fail and the division is not reached.
        const double burn = edge < rim ? 0.75 + 0.24 * edge / rim : 1.0;
        return shade(kParchment, burn * (0.95 + 0.1 * art_smooth(u * w / 40.0, v * h / 30.0, seed)));
    });
}

// Dressed stone blocks.
inline void stone_wall(Canvas& c, double x, double y, double w, double h, Rgb colour, uint32_t seed, double block = 24)
{
    // Courses are 0.6 of a block high and odd ones shift by half a block. With block 24, the point
    // (30, 20) is in row 1, so bx is 42: block 1 of that row, 18 past its joint. Hashing block and
    // row, not the pixel, gives a whole stone one tone.
    c.rect(x, y, w, h, [&](double u, double v) {
        const double px = u * w, py = v * h;
        const int row = static_cast<int>(py / (block * 0.6));
        const double bx = px + (row % 2) * block / 2;
        const bool joint = std::fmod(py, block * 0.6) < 2 || std::fmod(bx, block) < 2;
        const double tone = 0.85 + 0.25 * art_hash(static_cast<int>(bx / block), row, seed);
        return joint ? shade(colour, 0.55) : shade(colour, tone);
    });
}

inline void wood_panel(Canvas& c, double x, double y, double w, double h, uint32_t seed)
{
    c.rect(x, y, w, h, [&](double u, double v) {
        // The sine runs down the panel, so the grain lies horizontally, about 7 units from line to
        // line. The noise that bends it changes slowly across and quickly down, which makes long,
        // shallow waves.
        const double grain = std::sin((v * h + 6 * art_smooth(u * w / 60.0, v * h / 8.0, seed)) * 0.9);
        // Planks are 22 high whatever the panel's size, and the first seam falls on the top edge.
        const bool seam = std::fmod(v * h, 22) < 1.5;
        return seam ? shade(kWood, 0.5) : shade(kWood, 0.95 + 0.12 * grain);
    });
}

// A framed button face in one of four looks: 0 normal, 1 highlighted, 2 pressed, 3 disabled.
inline void button(Canvas& c, double x, double y, double w, double h, int look, const std::string& label,
                   Rgb face = {110, 80, 50})
{
    // Looks 0 and 2 keep the plain face; a pressed button differs by its bevel flag and by the
    // label moving one pixel right and down. Any other number is drawn as normal.
    Rgb f = face;
    if (look == 1) f = shade(face, 1.3);
    if (look == 3) f = mix(face, Rgb{120, 120, 120}, 0.7);
    // The bevel is a twelfth of the height but at least 2, because the outline painted next takes
    // the outermost pixel and a bevel of 1 would vanish under it.
    c.bevel(x, y, w, h, f, std::max(2, static_cast<int>(h / 12)), look == 2);
    c.frame(x, y, w, h, 1, {30, 20, 10});
    if (!label.empty()) {
        const Rgb ink = look == 3 ? Rgb{150, 150, 150} : look == 1 ? Rgb{255, 225, 110} : Rgb{245, 235, 210};
        // The size follows the height alone, 20 for a button 40 high and never under 8. The label
        // is not measured here, so the caller must make w wide enough for it.
        const int size = std::max(8, static_cast<int>(h * 0.5));
        c.text(label, x + w / 2 + (look == 2 ? 1 : 0), y + h / 2 + (look == 2 ? 1 : 0), size, ink, 1, true, true, 1);
    }
}

// A gold-edged frame around a rectangle, thickness pixels wide.
inline void ornate_frame(Canvas& c, double x, double y, double w, double h, double thickness)
{
    // The broad band goes first, since the two thin lines are painted on top of it.
    c.frame(x, y, w, h, thickness, {120, 90, 40});
    c.frame(x + 1, y + 1, w - 2, h - 2, 1, {230, 190, 90});
    // Sits 2 in from the band's inner edge: thickness 8 gives an inset of 6 on each side. At
    // thickness 3 its inset is 1, the same as the bright line's, and it covers that line, so both
    // show only from 4 up.
    c.frame(x + thickness - 2, y + thickness - 2, w - 2 * thickness + 4, h - 2 * thickness + 4, 1, {60, 40, 20});
}

// ---- figures --------------------------------------------------------------------------------------------------

enum class Figure {
    // figure() has a case for each of these and no default, so a new kind draws nothing until it
    // gets one.
    MaleWizard, FemaleWizard, Knight, Lord, Winged, Archmage, Wyrm, Sorceress, Troll, Tusker, Ape, Centaur,
    Fungus, Djinn, Dragon, Hero, Heroine
};

// Screen direction of each of the eight sets: set 0 faces down the screen, 2 left, 4 up, 6 right.
inline void facing_vector(int set, double* dx, double* dy)
{
    // Rows go clockwise on the screen, with y growing downward, and diagonals use 0.7 to keep
    // about the same length as the straight ones. The mask wraps the index, so 8 is set 0 and -1
    // is set 7.
    static const double v[8][2] = {{0, 1}, {-0.7, 0.7}, {-1, 0}, {-0.7, -0.7}, {0, -1}, {0.7, -0.7}, {1, 0}, {0.7, 0.7}};
    *dx = v[set & 7][0];
    *dy = v[set & 7][1];
}

// The painters measure nearly everything as a share of height, so one look scales freely. Hats,
// wings and tails go beyond it: an archmage's hat tip is at about 1.26 heights, 63 for a height of
// 50, and a dragon's wings span 1.1, so the canvas needs room to spare.
struct FigureLook {
    Figure kind;
    Rgb main;      // robe, armour, hide
    Rgb second;    // trim, cape, wings
    double height; // foot to top of head
};

// A standing or walking figure with its feet at (x, foot): set 0-7 the way it faces, step 0 (standing) or 1-4.
inline void figure(Canvas& c, double x, double foot, const FigureLook& look, int set, int step)
{
    double fx, fy;
    facing_vector(set, &fx, &fy);
    const double H = look.height;
    // Steps 1 to 4 give 0.5, 0, -0.5 and 0 (nearly): one stride, legs together, the other stride,
    // legs together. Painters multiply this by their own reach.
    const double swing = step == 0 ? 0.0 : std::sin(step * 1.5708) * 0.5;
    // True for sets 3, 4 and 5, which face up the screen; most painters then leave out the eyes.
    const bool back = fy < -0.3;
    const Rgb dark = shade(look.main, 0.55);

    // The body shared by wizards, knights, lords, heroes and the djinn. It returns the head's
    // centre column and top, which callers use to place hats, crowns and hair. bulk widens the
    // limbs and enlarges the head but leaves hip and shoulder heights alone.
    auto humanoid = [&](bool robe, double bulk, Rgb head_colour) {
        const double hip = foot - H * 0.45, shoulder = foot - H * 0.75, head_r = H * 0.1 * bulk;
        // Legs swing across the way of walking.
        const double lx = fx * swing * H * 0.12, ly = std::fabs(fy) * swing * H * 0.03;
        // The legs get opposite offsets. Sideways the stride shows in x: height 60 in set 6 at
        // step 1 moves each foot 3.6. Toward or away from the viewer x stays put and the feet part
        // by under a pixel in y instead.
        c.line(x - H * 0.06 * bulk, hip, x - H * 0.06 * bulk - lx, foot - ly, H * 0.08 * bulk, dark);
        c.line(x + H * 0.06 * bulk, hip, x + H * 0.06 * bulk + lx, foot + ly, H * 0.08 * bulk, dark);
        if (robe) {
            // Painted over the legs and ending 0.06 of the height above foot, so only the feet
            // show. The hem drifts by half the leg offset to suggest movement.
            c.polygon({{x - H * 0.1 * bulk, shoulder}, {x + H * 0.1 * bulk, shoulder}, {x + H * 0.2 * bulk + lx * 0.5, foot - H * 0.06},
                       {x - H * 0.2 * bulk + lx * 0.5, foot - H * 0.06}},
                      [&](double u, double) { return shade(look.main, 1.2 - 0.5 * u); });
        } else {
            // The half height is 0.62 of the hip-to-shoulder distance, not 0.5, so the torso
            // overlaps both ends and leaves no gap at legs or neck.
            c.ellipse(x, (hip + shoulder) / 2, H * 0.13 * bulk, (hip - shoulder) * 0.62, [&](double u, double) { return shade(look.main, 1.15 - 0.35 * u); });
        }
        // Arms, the front one swinging against the legs.
        c.line(x - H * 0.13 * bulk, shoulder + H * 0.03, x - H * 0.18 * bulk + lx * 0.6, hip, H * 0.06 * bulk, shade(look.main, 0.85));
        c.line(x + H * 0.13 * bulk, shoulder + H * 0.03, x + H * 0.18 * bulk - lx * 0.6, hip, H * 0.06 * bulk, shade(look.main, 0.85));
        // The head leans slightly the way the figure faces, and its lower edge dips below the
        // shoulder line so that it joins the body.
        const double hx = x + fx * H * 0.02, hy = shoulder - head_r * 0.9;
        c.ball(hx, hy, head_r, head_r * 1.05, head_colour);
        if (!back) {
            const double ex = fx * head_r * 0.4;
            // Front and diagonal views get two eyes shifted toward the facing side; only the exact
            // profiles, sets 2 and 6, get a single one.
            if (std::fabs(fx) < 0.9) {
                c.ellipse(hx - head_r * 0.35 + ex, hy - head_r * 0.1, head_r * 0.12, head_r * 0.15, Rgb{30, 25, 25});
                c.ellipse(hx + head_r * 0.35 + ex, hy - head_r * 0.1, head_r * 0.12, head_r * 0.15, Rgb{30, 25, 25});
            } else {
                c.ellipse(hx + fx * head_r * 0.5, hy - head_r * 0.1, head_r * 0.12, head_r * 0.15, Rgb{30, 25, 25});
            }
        }
        return std::make_pair(hx, hy - head_r);
    };

    // Later shapes cover earlier ones, so each case paints from back to front; reordering calls
    // changes what lies in front.
    switch (look.kind) {
    case Figure::MaleWizard:
    case Figure::FemaleWizard:
    case Figure::Archmage:
    case Figure::Sorceress: {
        const bool female = look.kind == Figure::FemaleWizard || look.kind == Figure::Sorceress;
        // Long hair falls behind the head and shoulders.
        if (female) c.ellipse(x + fx * H * 0.02, foot - H * 0.8, H * 0.12, H * 0.15, Rgb{120, 70, 40});
        auto [hx, top] = humanoid(true, female ? 0.9 : 1.0, kSkin);
        // Seen from behind, the hair is painted again, because the head just drawn has covered the
        // first layer.
        if (female && back) c.ellipse(hx, top + H * 0.11, H * 0.1, H * 0.12, Rgb{120, 70, 40});
        const double hat = look.kind == Figure::Archmage ? 0.32 : 0.24;
        // The brim sits a little below the top of the head so no gap shows, and the tip leans the
        // way the figure faces.
        c.polygon({{hx - H * 0.13, top + H * 0.05}, {hx + fx * H * 0.06, top - H * hat}, {hx + H * 0.13, top + H * 0.05}},
                  [&](double u, double) { return shade(look.second, 1.1 - 0.4 * u); });
        // The staff is on the side the figure faces; straight up or down counts as right.
        const double sx = x + (fx >= 0 ? 1 : -1) * H * 0.22;
        c.line(sx, foot, sx, foot - H * 0.95, H * 0.035, kWood);
        c.ball(sx, foot - H * 0.97, H * 0.05, H * 0.05, look.kind == Figure::Archmage ? Rgb{150, 220, 255} : look.second);
        break;
    }
    case Figure::Knight:
    case Figure::Lord:
    case Figure::Hero:
    case Figure::Heroine: {
        const bool knight = look.kind == Figure::Knight;
        // The cape goes down before the body, which then covers its middle and leaves the edges
        // showing.
        if (!knight && !back) c.polygon({{x - H * 0.14, foot - H * 0.75}, {x + H * 0.14, foot - H * 0.75}, {x + H * 0.22, foot - H * 0.1}, {x - H * 0.22, foot - H * 0.1}}, shade(look.second, 0.8));
        auto [hx, top] = humanoid(look.kind == Figure::Heroine, 1.0, knight ? Rgb{170, 170, 180} : kSkin);
        if (knight) {
            c.rect(hx - H * 0.06, top + H * 0.08, H * 0.12, H * 0.02, Rgb{20, 20, 25});
            c.polygon({{hx - H * 0.02, top}, {hx, top - H * 0.08}, {hx + H * 0.02, top}}, look.second);
            // The shield is on the side away from the facing direction and the sword takes the
            // other, so the two never share a side.
            const double side = fx >= 0 ? -1 : 1;
            c.ellipse(x + side * H * 0.17, foot - H * 0.5, H * 0.1, H * 0.14, [&](double u, double v) {
                return (std::fabs(u) < 0.15 || std::fabs(v) < 0.12) ? kGold : look.second;
            });
            c.line(x - side * H * 0.2, foot - H * 0.45, x - side * H * 0.24, foot - H * 0.95, H * 0.03, Rgb{210, 210, 220});
        } else if (look.kind == Figure::Lord) {
            c.polygon({{hx - H * 0.08, top + H * 0.03}, {hx - H * 0.08, top - H * 0.06}, {hx - H * 0.03, top - H * 0.01}, {hx, top - H * 0.07},
                       {hx + H * 0.03, top - H * 0.01}, {hx + H * 0.08, top - H * 0.06}, {hx + H * 0.08, top + H * 0.03}},
                      kGold);
        } else {
            c.ellipse(hx, top + H * 0.03, H * 0.1, H * 0.05, look.kind == Figure::Heroine ? Rgb{180, 110, 50} : Rgb{90, 60, 35});
            c.line(x + H * 0.2, foot - H * 0.45, x + H * 0.24, foot - H * 0.85, H * 0.03, kWood);
        }
        break;
    }
    case Figure::Troll:
    case Figure::Ape: {
        const bool troll = look.kind == Figure::Troll;
        const double body = H * 0.32;
        // These two have a build of their own instead of humanoid(): legs part sideways with the
        // stride, while the arms below rise and fall in turn, whichever way the figure faces.
        c.line(x - H * 0.12, foot - H * 0.3, x - H * 0.14 - fx * swing * H * 0.1, foot, H * 0.13, dark);
        c.line(x + H * 0.12, foot - H * 0.3, x + H * 0.14 + fx * swing * H * 0.1, foot, H * 0.13, dark);
        c.ball(x, foot - H * 0.5, body, H * 0.28, look.main);
        c.line(x - body * 0.9, foot - H * 0.62, x - body * 1.1, foot - H * 0.12 - swing * H * 0.05, H * 0.1, shade(look.main, 0.85));
        c.line(x + body * 0.9, foot - H * 0.62, x + body * 1.1, foot - H * 0.12 + swing * H * 0.05, H * 0.1, shade(look.main, 0.85));
        const double hx = x + fx * H * 0.08, hy = foot - H * 0.8;
        c.ball(hx, hy, H * 0.13, H * 0.12, troll ? shade(look.main, 1.1) : Rgb{150, 110, 80});
        if (!back) {
            c.ellipse(hx - H * 0.05 + fx * H * 0.04, hy - H * 0.02, H * 0.025, H * 0.025, Rgb{250, 220, 60});
            c.ellipse(hx + H * 0.05 + fx * H * 0.04, hy - H * 0.02, H * 0.025, H * 0.025, Rgb{250, 220, 60});
        }
        // The club starts beside the right hand, so it has to follow any change to the right arm's
        // end.
        if (troll) c.line(x + body * 1.1, foot - H * 0.15, x + body * 1.4, foot - H * 0.75, H * 0.09, kWood);
        break;
    }
    case Figure::Tusker:
    case Figure::Centaur: {
        // How far the body is seen from the side. Its half length grows from 0.18 of the height
        // head-on to 0.40 in profile, and the leg swing is scaled the same way, so head-on the
        // legs stand still.
        const double along = std::fabs(fx);
        const double bx = H * (0.18 + 0.22 * along), by = H * 0.16;
        const double body_y = foot - H * 0.38;
        // k < 2 picks the left pair and the parity picks the leg within a pair; the two of a pair
        // swing in opposite directions. The body ball painted next hides their upper ends.
        for (int k = 0; k < 4; ++k) {
            const double lx = x + (k < 2 ? -1 : 1) * bx * 0.7 + (k % 2 == 0 ? -1 : 1) * H * 0.04;
            const double sw = (k % 2 == 0 ? 1 : -1) * swing * H * 0.08 * along;
            c.line(lx, body_y, lx + sw, foot, H * 0.07, dark);
        }
        c.ball(x, body_y, bx, by, look.main);
        if (look.kind == Figure::Centaur) {
            // The rider-like upper body stands at the end of the horse body that faces forward,
            // and moves to the middle when seen head-on.
            const double tx = x + fx * bx * 0.7;
            c.ellipse(tx, body_y - H * 0.25, H * 0.09, H * 0.17, kSkin);
            c.ball(tx + fx * H * 0.02, body_y - H * 0.47, H * 0.08, H * 0.08, kSkin);
            c.line(tx - H * 0.12, body_y - H * 0.55, tx + H * 0.12, body_y - H * 0.2, H * 0.025, kWood);
        } else {
            // The head sits at the leading end of the body, a little lower when facing the viewer
            // and a little higher when facing away.
            const double hx = x + fx * bx * 0.95, hy = body_y - H * 0.05 + fy * H * 0.05;
            c.ball(hx, hy, H * 0.13, H * 0.12, shade(look.main, 0.9));
            c.line(hx + fx * H * 0.05 - H * 0.05, hy + H * 0.05, hx + fx * H * 0.16 - H * 0.06, hy - H * 0.06, H * 0.035, Rgb{245, 240, 220});
            c.line(hx + fx * H * 0.05 + H * 0.05, hy + H * 0.05, hx + fx * H * 0.16 + H * 0.06, hy - H * 0.06, H * 0.035, Rgb{245, 240, 220});
        }
        break;
    }
    case Figure::Winged: {
        // The beat is 0.3 at rest and 0.8, 0.3, -0.2, 0.3 over the steps; the negative value puts
        // the wing tips below the shoulders for the downstroke.
        const double flap = step == 0 ? 0.3 : 0.3 + 0.5 * std::sin(step * 1.5708);
        const double cy = foot - H * 0.6;
        // The two wings use mirrored shading, each brightest where it meets the body, which is
        // painted after them to cover the joint.
        c.polygon({{x, cy}, {x - H * 0.5, cy - H * 0.35 * flap}, {x - H * 0.35, cy + H * 0.1}}, [&](double u, double) { return shade(look.second, 0.8 + 0.4 * u); });
        c.polygon({{x, cy}, {x + H * 0.5, cy - H * 0.35 * flap}, {x + H * 0.35, cy + H * 0.1}}, [&](double u, double) { return shade(look.second, 1.2 - 0.4 * u); });
        c.ball(x, cy + H * 0.05, H * 0.12, H * 0.2, look.main);
        c.ball(x + fx * H * 0.06, cy - H * 0.18, H * 0.08, H * 0.08, shade(look.main, 1.1));
        if (!back) c.ellipse(x + fx * H * 0.09, cy - H * 0.19, H * 0.02, H * 0.02, Rgb{255, 230, 60});
        c.line(x - H * 0.04, cy + H * 0.2, x - H * 0.06, foot, H * 0.02, dark);
        c.line(x + H * 0.04, cy + H * 0.2, x + H * 0.06, foot, H * 0.02, dark);
        break;
    }
    case Figure::Wyrm: {
        const int segments = 9;
        // From tail to head, so that each larger segment nearer the head covers the one behind it.
        // The wriggle fades out as the body turns sideways, and in sets 2 and 6 step changes
        // nothing.
        for (int k = segments - 1; k >= 0; --k) {
            const double t = k / static_cast<double>(segments - 1);
            const double px = x - fx * (t - 0.5) * H * 0.8 + std::sin(t * 6 + step) * H * 0.08 * (1 - std::fabs(fx));
            const double py = foot - H * 0.12 - fy * (t - 0.5) * H * 0.3 - (1 - t) * H * 0.35;
            c.ball(px, py, H * (0.14 - 0.06 * t), H * (0.12 - 0.05 * t), k % 2 == 0 ? look.main : shade(look.main, 0.85));
        }
        const double hx = x + fx * H * 0.4, hy = foot - H * 0.55;
        c.ball(hx, hy, H * 0.15, H * 0.12, shade(look.main, 1.1));
        if (!back) c.ellipse(hx + fx * H * 0.06, hy - H * 0.04, H * 0.025, H * 0.03, Rgb{250, 240, 80});
        c.polygon({{hx - H * 0.08, hy - H * 0.08}, {hx - H * 0.12, hy - H * 0.22}, {hx - H * 0.02, hy - H * 0.1}}, look.second);
        break;
    }
    case Figure::Dragon: {
        // Over the steps 0.8, 0.4, 0 and 0.4, with 0.4 at rest; at 0 the wing tips are level with
        // the wing roots.
        const double flap = step == 0 ? 0.4 : 0.4 + 0.4 * std::sin(step * 1.5708);
        const double by = foot - H * 0.35;
        // The tail points away from the facing direction and is painted first, so that wings, legs
        // and body lie over it.
        c.line(x - fx * H * 0.3, by, x - fx * H * 0.6, foot - H * 0.1, H * 0.08, shade(look.main, 0.8));
        c.polygon({{x - H * 0.05, by - H * 0.1}, {x - H * 0.55, by - H * 0.55 * flap - H * 0.1}, {x - H * 0.3, by + H * 0.05}},
                  [&](double u, double) { return shade(look.second, 0.8 + 0.4 * u); });
        c.polygon({{x + H * 0.05, by - H * 0.1}, {x + H * 0.55, by - H * 0.55 * flap - H * 0.1}, {x + H * 0.3, by + H * 0.05}},
                  [&](double u, double) { return shade(look.second, 1.2 - 0.4 * u); });
        for (int k = 0; k < 4; ++k) {
            const double lx = x + (k < 2 ? -1 : 1) * H * 0.15 + (k % 2 == 0 ? -1 : 1) * H * 0.04;
            c.line(lx, by, lx + (k % 2 == 0 ? 1 : -1) * swing * H * 0.06, foot, H * 0.07, shade(look.main, 0.6));
        }
        c.ball(x, by, H * 0.25, H * 0.17, look.main);
        const double hx = x + fx * H * 0.32, hy = by - H * 0.3;
        // The neck overlaps the body at one end and ends at the head's centre, so the head painted
        // next covers its tip.
        c.line(x + fx * H * 0.12, by - H * 0.1, hx, hy, H * 0.09, look.main);
        c.ball(hx, hy, H * 0.12, H * 0.09, shade(look.main, 1.1));
        if (!back) c.ellipse(hx + fx * H * 0.05, hy - H * 0.03, H * 0.025, H * 0.025, Rgb{255, 210, 40});
        c.polygon({{hx - H * 0.05, hy - H * 0.06}, {hx - H * 0.08, hy - H * 0.18}, {hx, hy - H * 0.07}}, Rgb{230, 220, 200});
        break;
    }
    case Figure::Djinn: {
        // Zero when standing; on steps 1 and 3 the tail's lower end moves 0.04 of the height to
        // either side.
        const double sway = std::sin(step * 1.5708) * H * 0.04;
        c.polygon({{x - H * 0.14, foot - H * 0.45}, {x + H * 0.14, foot - H * 0.45}, {x + sway + H * 0.04, foot - H * 0.05}, {x + sway - H * 0.04, foot}},
                  [&](double u, double v) { return mix(look.second, Rgb{200, 200, 230}, v * 0.8 + 0.1 * u); });
        auto [hx, top] = humanoid(true, 1.0, mix(kSkin, look.main, 0.4));
        (void)hx;
        // x + fx * H * 0.02 is the same column humanoid() returned as hx, so the turban and its
        // jewel stay centred on the head.
        c.ellipse(x + fx * H * 0.02, top + H * 0.02, H * 0.12, H * 0.07, look.second);
        c.ball(x + fx * H * 0.02, top - H * 0.03, H * 0.03, H * 0.03, Rgb{230, 40, 60});
        break;
    }
    case Figure::Fungus: {
        c.line(x - H * 0.08, foot - H * 0.3, x - H * 0.1 - fx * swing * H * 0.08, foot, H * 0.07, Rgb{200, 190, 160});
        c.line(x + H * 0.08, foot - H * 0.3, x + H * 0.1 + fx * swing * H * 0.08, foot, H * 0.07, Rgb{200, 190, 160});
        c.ellipse(x, foot - H * 0.45, H * 0.14, H * 0.2, Rgb{225, 215, 190});
        c.ellipse(x, foot - H * 0.68, H * 0.36, H * 0.22, [&](double, double v) { return shade(look.main, 1.15 - 0.35 * v); });
        // Offsets from the cap's centre in shares of the height. They are the same for every set,
        // so the spots do not turn with the figure.
        const double spots[4][2] = {{-0.2, -0.1}, {0.15, -0.14}, {0.02, -0.02}, {-0.05, -0.17}};
        for (const auto& sp : spots) c.ellipse(x + sp[0] * H, foot - H * 0.68 + sp[1] * H, H * 0.045, H * 0.035, Rgb{245, 240, 225});
        // The eyes come after the cap because their tops reach up to its lower edge and would be
        // cut off by it.
        if (!back) {
            c.ellipse(x - H * 0.05 + fx * H * 0.04, foot - H * 0.45, H * 0.025, H * 0.035, Rgb{30, 30, 30});
            c.ellipse(x + H * 0.05 + fx * H * 0.04, foot - H * 0.45, H * 0.025, H * 0.035, Rgb{30, 30, 30});
        }
        break;
    }
    }
}

// The figure's shadow: a dark flattened ellipse at its feet, longer toward the way it faces.
inline void figure_shadow(Canvas& c, double x, double foot, double width)
{
    // The shift is a tenth of the width to the right whichever way the figure faces, since no
    // direction is passed in: width 40 covers x - 18 to x + 26. The colour is solid, so the shadow
    // has to be painted before the figure or it covers the feet.
    c.ellipse(x + width * 0.1, foot - width * 0.05, width * 0.55, width * 0.18, Rgb{22, 22, 26});
}
