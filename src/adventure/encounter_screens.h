// What the encounter's screens share: the creature's definition, the game texts formatted with the values of the
// call site, the message box that waits for a key or a click, and the full-screen pictures of the pre-duel and
// after-duel screens. Header-only.
#pragma once

#include <string>

#include "adventure/adventure_ui.h"
#include "adventure/screen_kit.h"
#include "adventure/world_records.h"
#include "art/fileio.h"
#include "art/gfx_palette.h"
#include "art/text.h"
#include "data/checked_format.h"

// The left edge that centres a text menu of this text on the screen (its box is the widest line, in page 0's font,
// and 16 pixels).
inline int CenteredTextMenuLeft(const char* text)
{
    int widest = 0, width = 0;
    for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
        if (*p == '\n') {
            widest = width > widest ? width : widest;
            width = 0;
            continue;
        }
        width += GetFontCharWidth(g_page0_window_bounds.font_slot, static_cast<unsigned char>(*p));
    }
    widest = width > widest ? width : widest;
    const int left = (global_screen_width - widest - 16) / 2;
    return left > 0 ? left : 0;
}

// The creature type's definition; an empty one outside the table.
inline const MonsterDefinition& EncounterCreature(int type)
{
    static const MonsterDefinition none{};
    return type >= 0 && type < WORLD_CREATURE_TYPES ? g_valdrenne_monster_definitions[type] : none;
}

// A line of the game texts with the texts and numbers the call site supplies (checked_format's rules).
template <typename... Args>
std::string EncounterLine(const char* format, const Args&... args)
{
    char buffer[1024];
    checked_sprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// The text in a box until a key or a click, its top-left at (x, y) of the 640 x 480 design; x below 0 centres it.
inline void ShowEncounterMessage(const std::string& text, int x640, int y640)
{
    const std::string box = text + "\n";
    RunTextMenuAt(box.c_str(), x640 < 0 ? CenteredTextMenuLeft(box.c_str()) : ScaleUiCoordinate(x640), ScaleUiCoordinate(y640));
}

// A 640 x 480 picture over the whole screen, with its palette.
inline void ShowEncounterBackground(const char* picture)
{
    LoadPcxResource(1, 0, 0, picture, PALETTE_TARGET_APPLY);
    const PageBounds one = ScreenKitPage(1, 1);
    const PageBounds screen = ScreenKitPage(0, 1);
    StretchBlitGraphicsRect(&one, 0, 0, 640, 480, &screen, 0, 0, global_screen_width, global_screen_height);
}
