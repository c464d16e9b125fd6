// The creatures' art: for every creature type with world sprites its body and shadow sprite files in the
// 1024-wide sprite folder (8 headings x 5 steps, the foot marked beside each cell), a portrait of every type
// 1-57 and the human's default duel face in "faces", and the creature sheets of the statistics screen (one cell a type, 8 to a row).
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "adventure/world_lair_monster_slots.h"
#include "adventure/world_records.h"
#include "adventure_files.h"
#include "adventure_motifs.h"
#include "duelscreen/duel_face_window.h"
#include "creature_art.h"
#include "datagen.h"

namespace {

// The wizard colours a type serves (the creature table's colour masks), first and second.
std::pair<int, int> type_colours(int type)
{
    const int mask = type >= 1 && type < WORLD_CREATURE_TYPES ? g_valdrenne_monster_definitions[type].colours & 0xFF : 1;
    int first = 0, second = 0;
    for (int c = 1; c <= 5; ++c) {
        if ((mask & (1 << c)) == 0 || mask == 0xff) continue;
        if (first == 0) {
            first = c;
        } else if (second == 0) {
            second = c;
        }
    }
    return {first, second};
}

Figure figure_of_suffix(const std::string& name, int type)
{
    auto has = [&](const char* s) { return name.find(s) != std::string::npos; };
    if (has("FWZ")) return Figure::FemaleWizard;
    if (has("MWZ")) return Figure::MaleWizard;
    if (has("KHT")) return Figure::Knight;
    if (has("LRD")) return Figure::Lord;
    if (has("AMG")) return Figure::Archmage;
    if (has("WRM")) return Figure::Wyrm;
    if (has("SFR")) return Figure::Sorceress;
    if (has("TRL") || has("TROLL")) return Figure::Troll;
    if (has("TSK")) return Figure::Tusker;
    if (has("APE")) return Figure::Ape;
    if (has("CEN")) return Figure::Centaur;
    if (has("FNG")) return Figure::Fungus;
    if (has("DJN")) return Figure::Djinn;
    if (has("DG_")) return Figure::Dragon;
    if (has("WG")) return Figure::Winged;
    // A creature without a body of its own (the wizards' own champions): a lord or a sorceress, by its gender, so
    // that "the Dusk Lord" is not drawn as a woman.
    if (type >= 1 && type < WORLD_CREATURE_TYPES) return g_valdrenne_monster_definitions[type].gender == 'f' ? Figure::Sorceress : Figure::Lord;
    return type % 2 == 0 ? Figure::Archmage : Figure::Sorceress;
}

}  // namespace

CreatureArt creature_art(int type)
{
    CreatureArt art;
    const char* body_file = CreatureBodySpriteFile(type);
    const std::string body = body_file != nullptr ? body_file : "";
    art.figure = figure_of_suffix(body, type);
    if (type == 0) art.figure = Figure::Troll;
    if (type >= 55) art.figure = Figure::Dragon;
    const auto [first, second] = type_colours(type);
    const Rgb main = first == 0 ? Rgb{110, 60, 140} : wizard_colour(first);
    const Rgb accent = second == 0 ? shade(main, 0.7) : wizard_colour(second);
    art.look = {art.figure, main, accent, 100};
    switch (art.figure) {
    case Figure::Dragon: art.cell_w = 190; art.cell_h = 150; art.look.height = 140; break;
    case Figure::Wyrm: art.cell_w = 150; art.cell_h = 110; art.look.height = 100; break;
    case Figure::Winged: art.cell_w = 140; art.cell_h = 120; art.look.height = 100; break;
    case Figure::Troll: case Figure::Ape: art.cell_w = 120; art.cell_h = 130; art.look.height = 118; break;
    case Figure::Tusker: case Figure::Centaur: art.cell_w = 130; art.cell_h = 120; art.look.height = 108; break;
    default: art.cell_w = 90; art.cell_h = 130; art.look.height = 118; break;
    }
    return art;
}

std::vector<SpriteCell> creature_sprite_cells(const CreatureArt& art, bool shadow)
{
    std::vector<SpriteCell> cells;
    for (int set = 0; set < 8; ++set) {
        for (int step = 0; step < 5; ++step) {
            SpriteCell cell{Canvas(art.cell_w, art.cell_h), art.cell_h - 4};
            const double foot = art.cell_h - 4;
            if (shadow) {
                figure_shadow(cell.canvas, art.cell_w / 2.0, foot, art.look.height * (art.figure == Figure::Dragon ? 0.7 : 0.45));
            } else {
                figure(cell.canvas, art.cell_w / 2.0, foot, art.look, set, step);
            }
            cells.push_back(std::move(cell));
        }
    }
    mark_common_foot(&cells);
    return cells;
}

namespace {

// A figure from the waist up (a beast whole) on a lit oval, framed: the portrait of a creature or a player.
void paint_portrait(Canvas& c, const CreatureArt& art, double x, double y, double w, double h)
{
    // Painted on a canvas of its own, so that the figure never spills over the portrait's edges.
    const int pw = static_cast<int>(w), ph = static_cast<int>(h);
    Canvas p(pw, ph);
    p.rect(0, 0, pw, ph, [&](double, double v) { return mix(shade(art.look.main, 0.45), shade(art.look.second, 0.25), v); });
    p.ellipse(pw * 0.5, ph * 0.35, pw * 0.45, ph * 0.35, [&](double u, double v) {
        return mix(shade(art.look.main, 0.75), shade(art.look.main, 0.45), std::sqrt(u * u + v * v));
    });
    FigureLook look = art.look;
    // Upright figures show from the waist up with their hats; beasts show whole.
    const bool whole = art.figure == Figure::Dragon || art.figure == Figure::Wyrm || art.figure == Figure::Tusker ||
                       art.figure == Figure::Centaur || art.figure == Figure::Winged || art.figure == Figure::Fungus;
    look.height = ph * (whole ? 0.95 : 1.2);
    figure(p, pw / 2.0, ph + look.height * (whole ? -0.02 : 0.22), look, 0, 0);
    p.frame(0, 0, pw, ph, 2, {60, 45, 25});
    c.paste(p, static_cast<int>(x), static_cast<int>(y));
}

}  // namespace

void paint_creature_portrait(Canvas& c, int type, double x, double y, double w, double h)
{
    paint_portrait(c, creature_art(type), x, y, w, h);
}

namespace {

bool write_creature_sprites(const DatagenContext& ctx)
{
    std::set<std::string> written;
    for (int type = 1; type < WORLD_CREATURE_TYPES; ++type) {
        if (CreatureBodySpriteFile(type) == nullptr) continue;
        const CreatureArt art = creature_art(type);
        for (int shadow = 0; shadow < 2; ++shadow) {
            const std::string name = std::string("spr1024/") + (shadow ? CreatureShadowSpriteFile(type) : CreatureBodySpriteFile(type)) + ".spr";
            if (!written.insert(name).second) continue;
            if (!write_sprite_file(ctx, name, creature_sprite_cells(art, shadow != 0))) return false;
        }
    }
    return true;
}

bool write_creature_pictures(const DatagenContext& ctx)
{
    // Each portrait holds the picture in its left half and, for the duel's face window, its mask in the right
    // half (black: the whole picture shows); the adventure cuts the left 138 x 170.
    for (int type = 1; type <= 57; ++type) {
        Canvas portrait(276, 170);
        paint_creature_portrait(portrait, type, 0, 0, 138, 170);
        char name[32];
        std::snprintf(name, sizeof name, "faces/%03d.pic", type);
        if (!write_adventure_picture(ctx, name, portrait)) return false;
    }
    // The human's face in a duel that no adventure started (no portrait was composed): a hero in a
    // travelling cloak, laid out as the creatures' portraits and as the portrait editor's face.pic.
    {
        CreatureArt hero;
        hero.figure = Figure::Hero;
        hero.look = {Figure::Hero, Rgb{70, 96, 150}, Rgb{176, 142, 70}, 100};
        Canvas portrait(276, 170);
        paint_portrait(portrait, hero, 0, 0, 138, 170);
        if (!write_adventure_picture(ctx, std::string("faces/") + DUEL_DEFAULT_FACE_PICTURE, portrait)) return false;
    }
    // The statistics screen's sheets, one per screen width, eight cells to a row.
    const struct {
        const char* name;
        int w, h;
    } sheets[] = {{"creatures640.pic", 80, 64}, {"creatures800.pic", 100, 80}, {"creatures1024.pic", 128, 102}};
    for (const auto& sheet : sheets) {
        Canvas c(sheet.w * 8, sheet.h * 8);
        c.fill({30, 24, 20});
        for (int type = 1; type <= 57; ++type) {
            const int col = (type - 1) % 8, row = (type - 1) / 8;
            paint_creature_portrait(c, type, col * sheet.w + 1, row * sheet.h + 4, sheet.w - 2, sheet.h - 5);
        }
        if (!write_adventure_picture(ctx, sheet.name, c)) return false;
    }
    return true;
}

}  // namespace

DATAGEN_FAMILY("creature_sprites", 72, write_creature_sprites);
DATAGEN_FAMILY("creature_pictures", 73, write_creature_pictures);
