// The portrait editor's art: "FaceData.txt" naming the face sets, each set's pictures ("FaceArt/<file>.pcx",
// then "<file>a.pcx", "<file>b.pcx") of eight 138 x 170 cells on the transparent key colour 109 - the base
// face, then groups of layers (backdrops, hair, eyes, mouths, beards or jewels, cloaks, hats...) each closed by an
// empty cell, the set closed by two - the editor's button sheet "FaceArt/facebut1.pcx" (112 x 96 cells, five to a
// row, on colour 0), its captions and the save dialog's texts "FaceButtons.txt", the
// slot background "FaceArt/Facfrsh2New.pcx" and the screen's background "FaceArt/Facebk0New.pcx".
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "adventure_files.h"
#include "adventure_motifs.h"
#include "datagen.h"

namespace {

constexpr int kCellW = 138, kCellH = 170;
constexpr double kFaceX = 68, kFaceY = 78;

struct FaceSet {
    const char* name;
    const char* file;
    char letter;
    Rgb skin;
    Rgb hair;
    bool feminine;
    int extra_groups;  // 0: six groups; 2: nine (the editor then scrolls its slots)
};

const FaceSet kSets[] = {
    {"Wanderer", "wander", 'm', {225, 180, 140}, {90, 60, 35}, false, 0},
    {"Wayfarer", "wayfar", 'f', {235, 195, 160}, {150, 80, 40}, true, 0},
    {"Elder of the Crag", "elder", 'm', {200, 160, 125}, {200, 200, 200}, false, 2},
    {"Grove Seer", "seer", 'f', {170, 120, 90}, {40, 30, 25}, true, 2},
};

using Layer = std::function<void(Canvas&)>;

void base_face(Canvas& c, const FaceSet& s)
{
    c.polygon({{10, 170}, {30, 132}, {106, 132}, {128, 170}}, [&](double u, double) { return shade({110, 80, 60}, 1.1 - 0.3 * u); });
    c.rect(kFaceX - 12, kFaceY + 40, 24, 20, shade(s.skin, 0.85));
    c.ellipse(kFaceX, kFaceY, 36, 46, [&](double u, double v) { return shade(s.skin, 1.08 - 0.15 * u - 0.1 * v * v); });
    c.ellipse(kFaceX - 36, kFaceY + 2, 6, 10, shade(s.skin, 0.9));
    c.ellipse(kFaceX + 36, kFaceY + 2, 6, 10, shade(s.skin, 0.9));
    c.line(kFaceX, kFaceY - 2, kFaceX - 3, kFaceY + 16, 3, shade(s.skin, 0.75));
}

// A backdrop around the figure: painted everywhere the base face leaves open, so the face stays in front of it.
Layer backdrop(const FaceSet& s, std::function<Rgb(double, double)> paint)
{
    return [&s, paint](Canvas& c) {
        Canvas figure(c.w, c.h);
        base_face(figure, s);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                if (!figure.opaque(x, y)) c.rect(x, y, 1, 1, paint(static_cast<double>(x) / c.w, static_cast<double>(y) / c.h));
    };
}

std::vector<std::vector<Layer>> groups_of(const FaceSet& s)
{
    std::vector<std::vector<Layer>> groups;
    // Backdrops: a dusk sky, the Grove's leaves, a Crag's stone wall, the sea off an Isle.
    groups.push_back({
        backdrop(s, [](double, double v) { return mix({60, 50, 120}, {230, 140, 90}, v); }),
        backdrop(s, [](double u, double v) {
            const double leaf = std::sin(u * 37.0 + std::cos(v * 23.0) * 2.0) * std::cos(v * 31.0 + u * 5.0);
            return shade({60, 130, 50}, 0.55 + 0.35 * leaf);
        }),
        backdrop(s, [](double u, double v) {
            const int row = static_cast<int>(v * 9.0);
            const double brick_u = u * 4.0 + (row % 2) * 0.5;
            const bool mortar = std::fabs(v * 9.0 - std::round(v * 9.0)) < 0.08 || std::fabs(brick_u - std::round(brick_u)) < 0.04;
            return mortar ? Rgb{70, 66, 62} : shade({120, 112, 104}, 0.9 + 0.2 * std::sin(row * 1.7 + brick_u));
        }),
        backdrop(s, [](double u, double v) {
            if (v < 0.55) return mix({150, 190, 230}, {90, 140, 210}, v / 0.55);
            return shade({40, 110, 150}, 0.8 + 0.15 * std::sin(u * 40.0 + v * 60.0));
        }),
    });
    // Hair: short, long, tied, wild.
    groups.push_back({
        [&](Canvas& c) { c.ellipse(kFaceX, kFaceY - 30, 38, 20, s.hair); },
        [&](Canvas& c) {
            c.ellipse(kFaceX, kFaceY - 28, 40, 22, s.hair);
            c.rect(kFaceX - 42, kFaceY - 30, 12, 80, s.hair);
            c.rect(kFaceX + 30, kFaceY - 30, 12, 80, s.hair);
        },
        [&](Canvas& c) {
            c.ellipse(kFaceX, kFaceY - 32, 37, 18, s.hair);
            c.ball(kFaceX, kFaceY - 54, 12, 10, s.hair);
        },
        [&](Canvas& c) {
            for (int k = 0; k < 7; ++k) c.ellipse(kFaceX - 36 + 12 * k, kFaceY - 36 + 6 * std::fabs(k - 3.0), 10, 14, shade(s.hair, 0.9 + 0.05 * (k % 3)));
        },
    });
    // Eyes in four colours.
    const Rgb irises[4] = {{60, 100, 170}, {70, 130, 70}, {110, 70, 40}, {90, 90, 100}};
    std::vector<Layer> eyes;
    for (const Rgb& iris : irises) {
        eyes.push_back([iris](Canvas& c) {
            for (int side = -1; side <= 1; side += 2) {
                c.ellipse(kFaceX + side * 14, kFaceY - 6, 8, 5, Rgb{245, 245, 240});
                c.ellipse(kFaceX + side * 14, kFaceY - 6, 4, 4, iris);
                c.line(kFaceX + side * 14 - 9, kFaceY - 15, kFaceX + side * 14 + 9, kFaceY - 16, 2.5, Rgb{60, 40, 30});
            }
        });
    }
    groups.push_back(eyes);
    // Mouths: calm, downcast, smiling, open in speech.
    groups.push_back({
        [](Canvas& c) { c.line(kFaceX - 12, kFaceY + 27, kFaceX + 12, kFaceY + 27, 3, Rgb{150, 70, 60}); },
        [](Canvas& c) {
            for (int k = -12; k < 12; k += 2)
                c.line(kFaceX + k, kFaceY + 25 + 0.03 * k * k, kFaceX + k + 2, kFaceY + 25 + 0.03 * (k + 2) * (k + 2), 3, Rgb{160, 60, 55});
        },
        [](Canvas& c) {
            for (int k = -12; k < 12; k += 2)
                c.line(kFaceX + k, kFaceY + 30 - 0.03 * k * k, kFaceX + k + 2, kFaceY + 30 - 0.03 * (k + 2) * (k + 2), 3, Rgb{130, 60, 50});
        },
        [](Canvas& c) { c.ellipse(kFaceX, kFaceY + 28, 8, 5, Rgb{150, 60, 55}); c.ellipse(kFaceX, kFaceY + 29, 5, 3, Rgb{70, 20, 20}); },
    });
    // Beards (or, for the feminine sets, jewels at the throat).
    if (s.feminine) {
        groups.push_back({
            [](Canvas& c) { c.ball(kFaceX, kFaceY + 62, 6, 6, wizard_colour(2)); },
            [](Canvas& c) { c.ball(kFaceX, kFaceY + 62, 6, 6, wizard_colour(4)); c.line(kFaceX - 20, kFaceY + 50, kFaceX + 20, kFaceY + 50, 2, kGold); },
            [](Canvas& c) { c.polygon({{kFaceX, kFaceY + 54}, {kFaceX + 7, kFaceY + 63}, {kFaceX, kFaceY + 72}, {kFaceX - 7, kFaceY + 63}}, wizard_colour(3)); },
        });
    } else {
        groups.push_back({
            [&](Canvas& c) { c.ellipse(kFaceX, kFaceY + 36, 30, 22, s.hair); c.line(kFaceX - 12, kFaceY + 27, kFaceX + 12, kFaceY + 27, 3, Rgb{150, 70, 60}); },
            [&](Canvas& c) { c.polygon({{kFaceX - 26, kFaceY + 20}, {kFaceX + 26, kFaceY + 20}, {kFaceX, kFaceY + 80}}, s.hair); },
            [&](Canvas& c) { c.line(kFaceX - 18, kFaceY + 20, kFaceX - 4, kFaceY + 22, 5, s.hair); c.line(kFaceX + 4, kFaceY + 22, kFaceX + 18, kFaceY + 20, 5, s.hair); },
        });
    }
    // Cloaks over the shoulders, one layer a group member.
    groups.push_back({
        [](Canvas& c) { c.polygon({{4, 170}, {24, 128}, {50, 138}, {68, 170}}, wizard_colour(4)); c.polygon({{134, 170}, {112, 128}, {86, 138}, {70, 170}}, wizard_colour(4)); },
        [](Canvas& c) { c.polygon({{4, 170}, {24, 128}, {50, 138}, {68, 170}}, wizard_colour(3)); c.polygon({{134, 170}, {112, 128}, {86, 138}, {70, 170}}, wizard_colour(3)); },
        [](Canvas& c) {
            c.polygon({{2, 170}, {22, 126}, {116, 126}, {136, 170}}, wizard_colour(2));
            c.polygon({{58, 126}, {68, 150}, {78, 126}}, kGold);
        },
    });
    if (s.extra_groups >= 2) {
        // Hats: a wizard's hat, a hood, a circlet.
        groups.push_back({
            [](Canvas& c) {
                c.ellipse(kFaceX, kFaceY - 40, 52, 10, wizard_colour(2));
                c.polygon({{kFaceX - 32, kFaceY - 42}, {kFaceX + 10, kFaceY - 110}, {kFaceX + 32, kFaceY - 42}}, wizard_colour(2));
            },
            [](Canvas& c) {
                c.ellipse(kFaceX, kFaceY - 6, 46, 60, Rgb{90, 70, 50});
                c.ellipse(kFaceX, kFaceY + 4, 34, 44, Rgb{0, 0, 0});
            },
            [](Canvas& c) { c.rect(kFaceX - 34, kFaceY - 40, 68, 6, kGold); c.ball(kFaceX, kFaceY - 38, 5, 5, wizard_colour(4)); },
        });
        groups.push_back({
            [](Canvas& c) { c.ball(kFaceX - 36, kFaceY + 14, 3, 3, kGold); c.ball(kFaceX + 36, kFaceY + 14, 3, 3, kGold); },
            [](Canvas& c) { c.ball(kFaceX - 36, kFaceY + 16, 4, 6, wizard_colour(2)); c.ball(kFaceX + 36, kFaceY + 16, 4, 6, wizard_colour(2)); },
        });
        groups.push_back({
            [](Canvas& c) { c.line(kFaceX + 16, kFaceY + 4, kFaceX + 26, kFaceY + 22, 2, Rgb{150, 80, 70}); },
            [](Canvas& c) {
                for (int k = 0; k < 3; ++k) c.line(kFaceX - 30 + k * 5, kFaceY + 2, kFaceX - 24 + k * 5, kFaceY + 14, 2, Rgb{60, 90, 150});
            },
            [](Canvas& c) { c.ellipse(kFaceX - 20, kFaceY + 12, 4, 3, Rgb{190, 120, 110}); c.ellipse(kFaceX + 20, kFaceY + 12, 4, 3, Rgb{190, 120, 110}); },
        });
    }
    return groups;
}

// The cells of a set in order: the base face, each group's layers followed by an empty cell, one more empty
// cell ending the set.
std::vector<Canvas> set_cells(const FaceSet& s)
{
    std::vector<Canvas> cells;
    Canvas base(kCellW - 1, kCellH - 1);
    base_face(base, s);
    cells.push_back(std::move(base));
    for (const auto& group : groups_of(s)) {
        for (const Layer& paint : group) {
            Canvas layer(kCellW - 1, kCellH - 1);
            paint(layer);
            // The hood's opening is painted black and cut out.
            for (int y = 0; y < layer.h; ++y)
                for (int x = 0; x < layer.w; ++x)
                    if (layer.opaque(x, y) && layer.at(x, y).r == 0 && layer.at(x, y).g == 0 && layer.at(x, y).b == 0) layer.clear(x, y);
            cells.push_back(std::move(layer));
        }
        cells.emplace_back(kCellW - 1, kCellH - 1);
    }
    cells.emplace_back(kCellW - 1, kCellH - 1);
    return cells;
}

bool write_face_sets(const DatagenContext& ctx)
{
    std::string face_data;
    for (const FaceSet& s : kSets) {
        face_data += std::string(s.name) + ", " + s.file + ", " + s.letter + "\n";
        const std::vector<Canvas> cells = set_cells(s);
        for (size_t picture = 0; picture * 8 < cells.size(); ++picture) {
            Canvas sheet(556, 344);
            for (size_t k = 0; k < 8 && picture * 8 + k < cells.size(); ++k)
                sheet.paste(cells[picture * 8 + k], static_cast<int>(k % 4) * kCellW, static_cast<int>(k / 4) * kCellH);
            const std::string suffix = picture == 0 ? "" : std::string(1, static_cast<char>('a' + picture - 1));
            if (!write_adventure_pcx(ctx, std::string("FaceArt/") + s.file + suffix + ".pcx", sheet, kFaceTransparentIndex)) return false;
        }
    }
    if (!datagen_write(ctx, "FaceData.txt", face_data)) return false;

    // The editor's buttons: compose and accept faces (86 x 33), the arrows (37 x 29), the unused top-left
    // control, the two labels (64 x 29), the small arrow and the divider, each at its cell's top-left.
    Canvas sheet(560, 480);
    auto cell = [&](int m, Canvas piece) { sheet.paste(piece, (m % 5) * 112, (m / 5) * 96); };
    for (int look = 0; look < 4; ++look) {
        Canvas compose(86, 33), accept(86, 33), minus(37, 29), plus(37, 29);
        button(compose, 0, 0, 86, 33, look, "");
        button(accept, 0, 0, 86, 33, look, "", {70, 90, 60});
        button(minus, 0, 0, 37, 29, look, "");
        button(plus, 0, 0, 37, 29, look, "");
        const Rgb ink = look == 3 ? Rgb{140, 140, 140} : Rgb{245, 230, 190};
        minus.polygon({{10, 14.5}, {26, 6}, {26, 23}}, ink);
        plus.polygon({{27, 14.5}, {11, 6}, {11, 23}}, ink);
        cell(look, std::move(compose));
        cell(4 + look, std::move(accept));
        cell(8 + look, std::move(minus));
        cell(12 + look, std::move(plus));
    }
    for (int look = 0; look < 3; ++look) {
        Canvas top(64, 32);
        button(top, 0, 0, 64, 32, look, "");
        cell(16 + look, std::move(top));
    }
    for (int k = 0; k < 4; ++k) {
        Canvas label(64, 29);
        label.bevel(0, 0, 64, 29, k % 2 ? Rgb{120, 95, 60} : Rgb{95, 75, 50}, 2, true);
        cell(19 + k, std::move(label));
    }
    Canvas small(9, 29), divider(3, 29);
    small.polygon({{1, 6}, {8, 14.5}, {1, 23}}, Rgb{230, 200, 120});
    divider.rect(0, 0, 3, 29, Rgb{150, 120, 70});
    cell(23, std::move(small));
    cell(24, std::move(divider));
    if (!write_adventure_pcx(ctx, "FaceArt/facebut1.pcx", sheet)) return false;
    // The save dialog's title and filter name, the captions of accept, compose and the two labels, then the
    // captions' font slot and their sizes for the plain, lit, pressed and disabled looks.
    if (!datagen_write(ctx, "FaceButtons.txt",
                       "Save the portrait\nPortraits\nAccept\nCompose\nFace\nParts\n7 15,15,15,14\n"))
        return false;

    Canvas slot(138, 172);
    slot.rect(0, 0, 138, 172, [](double u, double v) { return mix({70, 60, 80}, {30, 26, 36}, std::hypot(u - 0.5, v - 0.45)); });
    ornate_frame(slot, 0, 0, 138, 172, 4);
    if (!write_adventure_pcx(ctx, "FaceArt/Facfrsh2New.pcx", slot)) return false;

    // The editor's screen: the preview at (13, 36) and six slots, over a dark study.
    Canvas screen(640, 480);
    wood_panel(screen, 0, 0, 640, 480, 41);
    screen.text("Portrait", 320, 14, 20, {240, 215, 140}, 1, true, true, 1, {20, 10, 5}, true);
    auto framed = [&](double x, double y) { ornate_frame(screen, x - 4, y - 4, 146, 179, 5); };
    framed(13, 36);
    for (int k = 0; k < 6; ++k) framed(((k + 2) % 4) * 159 + 13, ((k + 2) / 4) * 223 + 36);
    return write_adventure_pcx(ctx, "FaceArt/Facebk0New.pcx", screen);
}

}  // namespace

DATAGEN_FAMILY("face_sets", 76, write_face_sets);
