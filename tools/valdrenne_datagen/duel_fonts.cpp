// The fonts of the card drawing and the duel windows: the section "Fonts" of "DuelArt/Duel.dat" (for each
// font name "size<Name>", "bold<Name>" and "font<Name>") and the one TrueType file the card libraries add
// that the host's fonts do not already provide, "Tolva___.TTF" (the other six come from the family "host").
//
// Sizes are in the units the fonts are drawn in: the full card's fonts in its 200 x 300 space, the small
// card's in its 200 x 280 space, the damage and id-tag fonts in spaces 20 units high, the life number in a
// space 100 units high, the mana pool's amounts in one 40 units high per row, the other duel windows' fonts
// in pixels. The faces are names the font layer maps to its files (win32/font_faces.h): the condensed Zurich
// cut for titles and numbers, the schoolbook face for rules text (with its synthetic italic for flavour).
#include <cstdio>
#include <string>

#include "datagen.h"
#include "file_bytes.h"
#include "win32/font_faces.h"

namespace {

struct FontEntry {
    const char* name;
    int size;
    int bold;
    const char* face;
};

const FontEntry kFonts[] = {
    {"BigCardTitle", 14, 1, kZurichCondensedFaceName},
    {"BigCardSubtitle", 11, 1, kZurichCondensedFaceName},
    {"BigCardPT", 16, 1, kZurichCondensedFaceName},
    {"BigCardText", 10, 0, kZurichCondensedFaceName},
    {"SmallCardTitle", 24, 1, kZurichCondensedFaceName},
    {"SmallCardPT", 40, 1, kZurichCondensedFaceName},
    {"Damage", 17, 1, kZurichCondensedFaceName},
    {"IDTag", 15, 1, kZurichCondensedFaceName},
    {"Chat", 14, 0, kDialogFaceName},
    {"CueCard", 13, 0, kDialogFaceName},
    {"Face", 14, 1, kZurichCondensedFaceName},
    {"Hand", 14, 1, kZurichCondensedFaceName},
    {"Life", 56, 1, kZurichCondensedFaceName},
    {"ManaPool", 34, 1, kZurichCondensedFaceName},
    {"TellUser", 16, 0, kDialogFaceName},
};

bool write_duel_fonts(const DatagenContext& ctx)
{
    std::string text = "; Fonts of the card drawing and the duel windows\r\n[Fonts]\r\n";
    for (const FontEntry& f : kFonts) {
        char lines[256];
        std::snprintf(lines, sizeof lines, "size%s=%d\r\nbold%s=%d\r\nfont%s=%s\r\n", f.name, f.size, f.name, f.bold, f.name, f.face);
        text += lines;
    }
    if (!datagen_write(ctx, "DuelArt/Duel.dat", text)) return false;
    std::string font;
    const char* source = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
    if (!read_file_bytes(source, &font)) {
        std::fprintf(stderr, "valdrenne_datagen: cannot read %s (fonts-dejavu-core)\n", source);
        return false;
    }
    return datagen_write(ctx, "Tolva___.TTF", font);
}

}  // namespace

DATAGEN_FAMILY("duel_fonts", 34, write_duel_fonts);
