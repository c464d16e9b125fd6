#include "adventure/cityInfoScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "adventure/adventure_input.h"
#include "adventure/adventure_save.h"
#include "adventure/adventure_text_files.h"
#include "adventure/adventure_ui.h"
#include "adventure/mapScreen.h"
#include "adventure/openingMenu.h"
#include "adventure/screen_kit.h"
#include "adventure/valdrenne.h"
#include "adventure/world_interface.h"
#include "adventure/world_panels.h"
#include "adventure/world_records.h"
#include "adventure/world_view.h"
#include "art/fileio.h"
#include "art/gfx_palette.h"
#include "art/text.h"
#include "duel/duel_card_state.h"

#define CITY_ROW(x, y, w, h, render, activate, value, aux, keys, code)                                               \
    {x, y, w, h, x, y, w, h, render, activate, value, aux, keys, keys, code, 0, {nullptr, nullptr, nullptr, nullptr}}
// clang-format off
MenuControl g_city_info_controls[5] = {
    CITY_ROW(27, 171, 17, 58, RenderCityInfoScrollButton, ActivateCityInfoScrollButton, -2, 0, nullptr, 0x4900),
    CITY_ROW(27, 230, 17, 58, RenderCityInfoScrollButton, ActivateCityInfoScrollButton, -1, 1, nullptr, 0x4800),
    CITY_ROW(27, 289, 17, 58, RenderCityInfoScrollButton, ActivateCityInfoScrollButton, 1, 2, nullptr, 0x5000),
    CITY_ROW(27, 348, 17, 58, RenderCityInfoScrollButton, ActivateCityInfoScrollButton, 2, 3, nullptr, 0x5100),
    CITY_ROW(544, 28, 58, 26, RenderCityInfoDoneButton, ActivateCityInfoDoneButton, 0, 0, " \rDd\x1B", 0),
};
// clang-format on
#undef CITY_ROW
std::vector<int32_t> g_city_info_towns;
int32_t g_city_info_top = 0;

namespace {

// Half-way to a warm white (0x00BBGGRR): the box behind a dark label on the rows' dark ground.
constexpr uint32_t kLightBoxTint = 0x00E6F0F8;

int S(int v)
{
    return ScreenKitScale(v);
}

// The Done faces, one a look: where on the face picture the caption is written, its colour and size.
constexpr struct {
    int x, colour, size;
} kDoneFaces[3] = {{73, 72, 10}, {133, 63, 10}, {193, 64, 9}};

EncodedSprite* g_scroll_faces[16];
EncodedSprite* g_done_faces[3];

int row_height()
{
    return S(42);
}

int rows_left()
{
    return (48 * global_screen_width + global_screen_width / 2) / 640;
}

void cut_faces()
{
    LoadPcxIntoPage(1, "infobar.pic");
    PageBounds one = ScreenKitPage(1, 7);
    const int kept_size = GetFontStyleSize(7);
    const char* done = ScreenKitButtonText("done", 0);
    for (const auto& f : kDoneFaces) {
        SetFontStyleSize(7, f.size);
        DrawFormattedTextNoShadowCentered(&one, f.colour, f.x, 14, "%s", done);
    }
    SetFontStyleSize(7, kept_size);
    BeginSpriteEncodeSession();
    for (int r = 0; r < 4; ++r)
        for (int s = 0; s < 4; ++s) g_scroll_faces[4 * r + s] = EncodeSpriteFromPage(1, 43 + 18 * s, 28 + 49 * r, 17, 47);
    for (int s = 0; s < 3; ++s) g_done_faces[s] = EncodeSpriteFromPage(1, 43 + 60 * s, 1, 58, 24);
    ScreenKitEndEncodeSession();
}

void free_faces()
{
    if (g_scroll_faces[0] != nullptr) FreeSpriteBlob(g_scroll_faces[0]);
    std::memset(g_scroll_faces, 0, sizeof g_scroll_faces);
    std::memset(g_done_faces, 0, sizeof g_done_faces);
}

void draw_face(const MenuControl* control, const EncodedSprite* sprite)
{
    const PageBounds screen = ScreenKitPage(0, 0);
    if (sprite != nullptr) DrawEncodedImageResampled(&screen, control->x, control->y, control->width, control->height, sprite);
}


// Page 1's nine rows laid with the row ground kept in page 2 from pixel row 128.
void lay_row_grounds()
{
    for (int k = 0; k < CITY_INFO_ROWS; ++k)
        ScreenKitCopy(2, 0, 128, S(561), row_height(), 1, rows_left(), S(82) + k * row_height());
}

void show_rows()
{
    lay_row_grounds();
    const int n = static_cast<int>(g_city_info_towns.size());
    for (int k = 0; k < CITY_INFO_ROWS && g_city_info_top + k < n; ++k)
        DrawCityInfoTownRow(nullptr, g_city_info_towns[static_cast<size_t>(g_city_info_top + k)], 48, S(104) + k * row_height());
    ScreenKitCopy(1, rows_left(), S(82), S(561), CITY_INFO_ROWS * row_height(), 0, rows_left(), S(82));
}

// A line move slides the list by one row before the rows are drawn again: page 1 from pixel row 0 holds the row
// above the first shown one (when there is one), the nine shown rows and the row below (when there is one), and
// successive windows of it are copied to the screen, each step shown by one pump. Page 1's rows are laid again by
// show_rows afterwards, so the buffer may overlap them.
void slide_rows(int direction)
{
    const int n = static_cast<int>(g_city_info_towns.size());
    const int h = row_height();
    const int first = std::max(g_city_info_top - 1, 0);
    const int last = std::min(g_city_info_top + CITY_INFO_ROWS, n - 1);
    for (int t = first; t <= last; ++t) {
        const int y = (t - first) * h;
        ScreenKitCopy(2, 0, 128, S(561), h, 1, rows_left(), y);
        DrawCityInfoTownRow(nullptr, g_city_info_towns[static_cast<size_t>(t)], 48, y + S(104) - S(82));
    }
    const int shown = (g_city_info_top - first) * h;
    for (int i = 0; i < S(43); i += 3) {
        const int from = shown + S(3) + (direction > 0 ? i : -i);
        ScreenKitCopy(1, rows_left(), from, S(561), CITY_INFO_ROWS * h - S(5), 0, rows_left(), S(82) + S(3));
        RunAdventureHostPump();
    }
}

void set_scroll_states()
{
    const int n = static_cast<int>(g_city_info_towns.size());
    for (int i = 0; i < 4; ++i) {
        MenuControl& c = g_city_info_controls[i];
        const bool up = c.value < 0;
        const bool disabled = n < 10 || (up && g_city_info_top == 0) || (!up && g_city_info_top == n - CITY_INFO_ROWS);
        c.state = disabled ? MENU_CONTROL_DISABLED : 0;
    }
}

void draw_controls()
{
    set_scroll_states();
    for (MenuControl& c : g_city_info_controls) {
        if (c.state == MENU_CONTROL_DISABLED)
            draw_face(&c, g_scroll_faces[4 * c.aux + 3]);
        else
            RenderAdvMenuControlNormally(&c);
    }
    set_scroll_states();
}

// The rows' ground is dark, for the light label colours; the towns of the black and the white wizard are written
// in black and in dark grey, and each of their texts gets a light box of its own.
bool dark_label(int colour)
{
    return colour == 0 || colour == 3;
}

// The columns of a row, design units from the row's left: each text keeps to its column's stretch (from half-way
// to the column before to half-way to the next) or, on a light box, to its box.
constexpr int kColumnEdges[6] = {0, 87, 194, 333, 468, 561};
enum Column { kNameColumn, kLandsColumn, kWantsColumn, kMagicColumn, kFriendColumn };

void row_text(PageBounds* one, const char* text, int x, int y, int colour, int row_left, int column)
{
    if (text == nullptr || text[0] == '\0') return;
    const int w = MeasureMultilineTextWidth(one, text), line = GetFontLineHeight(one->font_slot);
    if (dark_label(colour)) ScreenKitDimBox(one, x - w / 2, y - line / 2, w, line, kLightBoxTint, 1);
    const int left = S(row_left + kColumnEdges[column]), right = S(row_left + kColumnEdges[column + 1]);
    const int half = S(42) / 2;
    const PageTextBox box = dark_label(colour) ? PageTextBox(one, x - w / 2 - 2, y - line / 2 - 2, w + 4, line + 5)
                                               : PageTextBox(one, left, y - half, right - left, 2 * half);
    ScreenKitCentredText(one, text, x, y, colour);
}

// A blank line after the name's two lines, the block centred on y, as a table row shows it.
void draw_name(PageBounds* one, int town, int x, int y, int colour, int row_left)
{
    const TownSlot& t = g_town_slots[town];
    char first[128], second[128];
    SplitMapTooltipTextIntoTwoLines(t.kind == 4 ? g_adv_cityname_castle : BuildTownDisplayName(town), first, second, sizeof first);
    const int line = GetFontLineHeight(one->font_slot);
    const int lines = second[0] != '\0' ? 3 : 2;
    const int top = y - lines * line / 2;
    row_text(one, first, x, top + line / 2, colour, row_left, kNameColumn);
    if (second[0] != '\0') row_text(one, second, x, top + line + line / 2, colour, row_left, kNameColumn);
}

}  // namespace

std::vector<int32_t> BuildCityInfoTownList()
{
    std::vector<int32_t> towns;
    for (int i = 0; i < WORLD_TOWN_SLOTS; ++i) {
        const TownSlot& t = g_town_slots[i];
        if (t.kind == -1 || t.kind == 1) continue;
        if (g_reveal_all_world_info || (t.flags & 0x02) != 0) towns.push_back(i);
    }
    return towns;
}

int CityInfoTopAfterMove(int top, int n, int value)
{
    const int last = std::max(n - CITY_INFO_ROWS, 0);
    switch (value) {
    case 1: return top < last ? top + 1 : top;
    case -1: return top > 0 ? top - 1 : top;
    case 2: return std::min(top + 8, last);
    case -2: return std::max(top - 8, 0);
    default: return top;
    }
}

int CityInfoLabelColour(int town)
{
    static const int kHolders[5] = {0, 244, 206, 188, 3};
    const TownSlot& t = g_town_slots[town];
    if (t.holder_colour >= 1 && t.holder_colour <= 5) return kHolders[t.holder_colour - 1];
    return (t.flags & 0x01) != 0 ? 255 : 227;
}

void DrawCityInfoTownRow(void*, int town, int x, int y)
{
    if (town < 0 || town >= WORLD_TOWN_SLOTS) return;
    PageBounds one = ScreenKitPage(1, 1);
    const TownSlot& t = g_town_slots[town];
    const int colour = CityInfoLabelColour(town);
    draw_name(&one, town, S(x + 42), y, colour, x);
    if ((t.flags & 0x01) != 0) row_text(&one, "X", S(x + 524), y, colour, x, kFriendColumn);
    const int mask = GetWorldTileMagicMask(GetWorldTileType(t.tile_x, t.tile_y));
    const EncodedSprite* first = g_ttsprite_alt_sprite_entries[0];
    if (first != nullptr) {
        const int w = first->width, hs = first->height;
        int n = 0;
        for (int c = 1; c <= 5; ++c) n += (mask & (1 << c)) != 0;
        int left = x + 133 - 5 * n - (n * w) / 2;
        for (int c = 1; c <= 5; ++c) {
            if ((mask & (1 << c)) == 0) continue;
            if (const EncodedSprite* mark = g_ttsprite_alt_sprite_entries[c - 1])
                DrawEncodedImageResampled(&one, S(left), y - S(hs) / 2, S(w), S(hs), mark);
            left += w + 5;
        }
    }
    row_text(&one, GetTownCardDescription(town), S(x + 255), y, colour, x, kWantsColumn);
    if (town != 0) {
        std::string magics;
        for (int k = 0; k < WORLD_MAGIC_COUNT; ++k)
            if (Scards[k].town == town && g_adv_worldmagic_names[k] != nullptr) magics += g_adv_worldmagic_names[k];
        row_text(&one, magics.c_str(), S(x + 412), y, colour, x, kMagicColumn);
    }
}

int RenderCityInfoScrollButton(MenuControl* control, int state)
{
    if (ScreenKitControlInactive(control)) return 0;
    draw_face(control, g_scroll_faces[4 * control->aux + (state >= 0 && state <= 3 ? state : 0)]);
    if (state == 2 && control->activate != nullptr) control->activate(control);
    return 1;
}

int RenderCityInfoDoneButton(MenuControl* control, int state)
{
    if (ScreenKitControlInactive(control)) return 0;
    const int look = state >= 0 && state <= 2 ? state : 0;
    draw_face(control, g_done_faces[look]);
    const PageBounds screen = ScreenKitPage(0, 0);
    RecordPagePictureText(&screen, ScreenKitButtonText("done", 0), control->x, control->y, control->width, control->height,
                          PALETTEINDEX(kDoneFaces[look].colour), 24);
    if (state == 2 && control->activate != nullptr) control->activate(control);
    return 1;
}

int ActivateCityInfoScrollButton(MenuControl* control)
{
    return ScreenKitSelectWithSound(control);
}

int ActivateCityInfoDoneButton(MenuControl* control)
{
    return ScreenKitSelectWithSound(control);
}

void ShowCityInfoScreen()
{
    ScreenKitButtonTable("cityInfo");
    LoadPcxPalette("infobar.pic", PALETTE_TARGET_APPLY);
    cut_faces();
    for (MenuControl& c : g_city_info_controls) ScaleMenuControlOnce(&c);
    const int level = BeginMenuContext();
    ResetMenuContext(level);
    AddMenuControlsToContext(g_city_info_controls, 5, level);
    SetCurrentMenuContextArrowNavigation(0);

    const int page_height = g_graphics_pages[1] != nullptr ? g_graphics_pages[1]->height : global_screen_height;
    LoadPcxResource(1, 0, page_height - 480, "cityinfo.pic", nullptr);
    ScreenKitStretch(1, 0, page_height - 480, 640, 480, 1, 0, 0, global_screen_width, global_screen_height);
    PageBounds one = ScreenKitPage(1, 7);
    static const int kHeadingX[6] = {105, 84, 179, 304, 460, 575};
    for (int i = 0; i < 6; ++i) {
        // The title stands on the room's wall above the table's frame (y 48), left of the amulets (x 184); each
        // heading on the heading bar (y 56-82), over its column.
        static const int kHeadingColumn[6] = {-1, kNameColumn, kLandsColumn, kWantsColumn, kMagicColumn, kFriendColumn};
        const int c = kHeadingColumn[i];
        const int left = c < 0 ? 0 : std::max(40, 48 + kColumnEdges[c]), right = c < 0 ? 184 : std::min(600, 48 + kColumnEdges[c + 1]);
        const int top = c < 0 ? 0 : 56, bottom = c < 0 ? 48 : 82;
        const PageTextBox box(&one, S(left), S(top), S(right) - S(left), S(bottom) - S(top));
        ScreenKitCentredText(&one, ScreenKitButtonText("cityInfo", i), S(kHeadingX[i]), S(i == 0 ? 40 : 69), 200);
    }
    EnsureAdvfac64Loaded(1);
    g_page0_window_bounds.font_slot = 1;
    // The row ground goes into page 2 below the world map: the world view's cached terrain there is lost, and the
    // view is told to draw it again.
    const int page2_height = g_graphics_pages[2] != nullptr ? g_graphics_pages[2]->height : global_screen_height;
    LoadPcxResource(2, 0, page2_height - 46, "cinfopce.pic", nullptr);
    ScreenKitStretch(2, 0, page2_height - 44, 561, 42, 2, 0, 128, S(561), S(42));
    g_world_scroll_cache_ready = 0;
    lay_row_grounds();
    ScreenKitCopy(1, 0, 0, global_screen_width, global_screen_height, 0, 0, 0);
    g_city_info_towns = BuildCityInfoTownList();
    g_city_info_top = 0;
    PageBounds screen = ScreenKitPage(0, 4);
    for (int c = 1; c <= 5; ++c) {
        char count[16];
        std::snprintf(count, sizeof count, "%d", g_amulet_inventory[c - 1]);
        // Between its amulet and the next, on the wall above the frame.
        const PageTextBox box(&screen, S(195 + 42 * (c - 1)), S(28), S(227 + 42 * (c - 1)) - S(195 + 42 * (c - 1)), S(48) - S(28));
        ScreenKitCentredText(&screen, count, S(204 + 42 * (c - 1)), S(42), 254);
    }
    show_rows();

    const int n = static_cast<int>(g_city_info_towns.size());
    for (;;) {
        draw_controls();
        g_menu_selection_value = -1;
        while (g_menu_selection_value == -1) {
            UpdateMouseSnapshot();
            UpdateMenuControlSelection();
            // A key waiting after the step took its own (two typed in one poll) is the next step's: the controls are
            // drawn again and it is read, not dropped.
            if (g_menu_selection_value == -1 && HasQueuedKeyInput()) break;
        }
        const int value = g_menu_selection_value;
        if (value == -1) continue;
        if (value == 0 || n < 10) break;
        const int top = CityInfoTopAfterMove(g_city_info_top, n, value);
        if (top != g_city_info_top) {
            if (value == 1 || value == -1) slide_rows(value);
            g_city_info_top = top;
            show_rows();
        }
    }
    EndMenuContext();
    free_faces();
    ScreenKitWaitForRelease();
}
