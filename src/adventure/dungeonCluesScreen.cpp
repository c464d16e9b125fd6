#include "adventure/dungeonCluesScreen.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "adventure/adventure_card_drawing.h"
#include "adventure/adventure_input.h"
#include "adventure/adventure_menu_controls.h"
#include "adventure/adventure_sound.h"
#include "adventure/visit_screen.h"
#include "adventure/adventure_text_files.h"
#include "adventure/adventure_ui.h"
#include "adventure/hintText.h"
#include "adventure/iniFile.h"
#include "adventure/screen_kit.h"
#include "adventure/valdrenne.h"
#include "adventure/world_interface.h"
#include "adventure/world_panels.h"
#include "adventure/world_records.h"
#include "adventure/world_view.h"
#include "art/fileio.h"
#include "art/gfx_palette.h"
#include "art/opt57_valdrenne_core.h"
#include "art/page_access.h"
#include "art/text.h"
#include "data/carddata.h"
#include "data/checked_format.h"
#include "data/global_strings.h"
#include "duel/duel_starting_cards.h"

namespace {

constexpr int kListTop = 74, kListBottom = 444;
constexpr int kRowHeight = 62;
// Room for an entry's name: the left column's up to the right column's icons, the right column's up to the list's
// right edge, each less a small gap.
constexpr int kLeftNameWidth = 347 - 148 - 4, kRightNameWidth = 600 - 411 - 6;
constexpr int kClueWidth = 190;  // design units: the lines end left of the land's view (S(244))
constexpr int kClueLifeCarriesLine = 23;
constexpr int kClueNoRulesLine = 20;
// The dark panel of the detail picture ends at this design y (its frame below); the lines stay above it, their font
// made smaller down to this size when a place's every clue is known.
constexpr int kCluePanelBottom = 230;
constexpr int kSmallestClueSize = 12;

int S(int v)
{
    return ScaleUiCoordinate(v);
}

int x320(int v)
{
    return v * global_screen_width / 320;
}

int y240(int v)
{
    return v * global_screen_height / 240;
}

const char* clue_text(int i)
{
    return ScreenKitButtonText("dunClues", i);
}

bool known(const CastleDungeonSlot& slot, int bit)
{
    return g_reveal_all_world_info || (slot.clue_bits & bit) != 0;
}

// A message with the inserts %1 and %2.
std::string insert_two(const char* format, const char* a, const char* b)
{
    std::string out;
    for (const char* p = format; *p != '\0'; ++p) {
        if (p[0] == '%' && (p[1] == '1' || p[1] == '2')) {
            out += p[1] == '1' ? a : b;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

// ---- the controls -----------------------------------------------------------------------------------------------

EncodedSprite* g_list_faces[12];
EncodedSprite* g_done_faces[3];
int g_chosen = 0;
bool g_chosen_set = false;
constexpr int kRowOfValue[3] = {0, 2, 1};  // value -1 up, 0 done, 1 down

int activate(MenuControl* control)
{
    ScreenKitButtonSound();
    g_chosen = control->value;
    g_chosen_set = true;
    return 1;
}

// The captions cut into the Done faces of the list and of a place's page, by look (normal, lit, pressed).
constexpr FaceCaption kListDone[3] = {{46, 13, 72, 10}, {106, 13, 63, 10}, {166, 13, 64, 9}};
constexpr FaceCaption kDetailDone[3] = {{46, 15, 58, 14}, {136, 15, 60, 14}, {226, 15, 60, 12}};

int render_list_button(MenuControl* control, int look)
{
    if (ScreenKitControlInactive(control)) return 0;
    const int row = kRowOfValue[control->value + 1];
    const int shown = look >= 0 && look <= 2 ? look : 0;
    const int face = row * 4 + shown;
    const PageBounds screen = ScreenKitPage(0, 1);
    if (face < 12 && g_list_faces[face] != nullptr) {
        DrawEncodedImageResampled(&screen, control->x, control->y, control->width, control->height, g_list_faces[face]);
        if (control->value == 0)
            RecordFaceCaption(&screen, clue_text(1), kListDone[shown], control->x, control->y, control->width, control->height);
    }
    if (look == 2 && control->activate != nullptr) control->activate(control);
    return 1;
}

int render_detail_done(MenuControl* control, int look)
{
    if (ScreenKitControlInactive(control)) return 0;
    const PageBounds screen = ScreenKitPage(0, 1);
    const PageBounds one = ScreenKitPage(1, 1);
    if (look == 2) {
        // The pressed face one pixel inside the saved background, then the whole onto the screen.
        BlitGraphicsRect(&one, 0, 0, control->width + 1, control->height + 1, &one, 0, 40);
        if (g_done_faces[2] != nullptr) DrawEncodedImageUnscaled(&one, 1, 41, g_done_faces[2]);
        BlitGraphicsRect(&one, 0, 40, control->width + 1, control->height + 1, &screen, control->x, control->y);
        RecordFaceCaption(&screen, clue_text(1), kDetailDone[2], control->x + 1, control->y + 1, control->width, control->height);
        if (control->activate != nullptr) control->activate(control);
    } else if (const EncodedSprite* face = g_done_faces[look == 1 ? 1 : 0]) {
        DrawEncodedImageUnscaled(&screen, control->x, control->y, face);
        RecordFaceCaption(&screen, clue_text(1), kDetailDone[look == 1 ? 1 : 0], control->x, control->y, face->width, face->height);
    }
    return 1;
}

MenuControl g_list_controls[3] = {
    {24, 219, 31, 36, 24, 219, 31, 36, render_list_button, activate, -1, 0, nullptr, nullptr, 0x4800, 0, {}},
    {24, 260, 31, 36, 24, 260, 31, 36, render_list_button, activate, 1, 0, nullptr, nullptr, 0x5000, 0, {}},
    {516, 29, 58, 26, 516, 29, 58, 26, render_list_button, activate, 0, 0, " Dd\r\x1b", " Dd\r\x1b", 0, 0, {}},
};
MenuControl g_detail_done = {22, 418, 89, 35, 22, 418, 89, 35, render_detail_done, activate, 1, 0, " \rDd\x1b", " \rDd\x1b", 0, 0, {}};

// Draws a label on page 1 in the font slot at the size, centred on (x, y) pixels.
void label(int x, int y, int colour, int size, const char* text)
{
    PageBounds one = ScreenKitPage(1, 7);
    const int before = GetFontStyleSize(7);
    SetFontStyleSize(7, size);
    DrawFormattedTextNoShadowCentered(&one, colour, x, y, "%s", text);
    SetFontStyleSize(7, before);
}

// The board picture stretched over page 1 from page 2's work rows (where it is loaded bottom-aligned).
void board_into_page1(const char* picture)
{
    const GraphicsPage* two = g_graphics_pages[2];
    const int top = two != nullptr ? two->height - 480 : 128;
    LoadPcxResource(2, 0, top, picture, nullptr);
    const PageBounds page2 = ScreenKitPage(2, 1);
    const PageBounds one = ScreenKitPage(1, 1);
    StretchBlitGraphicsRect(&page2, 0, top, 640, 480, &one, 0, 0, global_screen_width, global_screen_height);
    g_world_scroll_cache_ready = 0;
}

// ---- the list ---------------------------------------------------------------------------------------------------

struct ListEntry {
    int slot;
    EncodedSprite* icon;
};

// A castle's list name: CAVELIST's line with the castle's name and its mana castle's.
const char* cavelist_format()
{
    static char format[TEXT_LINE_BYTES] = "";
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        if (LoadTextSectionLines("ADVstrings.txt", "CAVELIST") >= 1) std::snprintf(format, sizeof format, "%s", g_text_lines[0]);
    }
    return format[0] != '\0' ? format : "%1";
}

std::string list_name(int slot)
{
    if (slot < 5) return insert_two(cavelist_format(), GetDungeonName(slot), g_adv_cityname_manacastle[slot + 1]);
    return GetDungeonName(slot);
}

void draw_entry_name(const ListEntry* entries, int n, int top, int index, int colour, bool on_page1)
{
    if (index < top || index >= n || index >= top + CLUE_LIST_PAGE_ENTRIES) return;
    const int k = index - top;
    PageBounds target = ScreenKitPage(on_page1 ? 1 : 0, 1);
    const std::string name = list_name(entries[index].slot);
    const int x = S(k % 2 == 0 ? 148 : 411);
    const int y = S(105 + kRowHeight * (k / 2));
    // A castle's name with its mana castle's can be wider than its column (it would run over the right column's
    // icons, or past the list's right edge): it is wrapped at blanks, the lines left-aligned and centred together
    // on the row.
    const int width = S(k % 2 == 0 ? kLeftNameWidth : kRightNameWidth);
    // The board's row right of the entry's icon, up to the right column's icons or the board's frame.
    const int cell_left = S(k % 2 == 0 ? 146 : 409), cell_right = S(k % 2 == 0 ? 347 : 596);
    const PageTextBox cell(&target, cell_left, S(73 + kRowHeight * (k / 2)), cell_right - cell_left, S(kRowHeight));
    const auto fits = [&](const std::string& t) { return MeasureTextSpanWidth(&target, t.c_str(), static_cast<int>(t.size())) <= width; };
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    // The name and its place read best split at the comma between them.
    const size_t comma = name.find(", ");
    if (!fits(name) && comma != std::string::npos && fits(name.substr(0, comma + 1)) && fits(name.substr(comma + 2))) {
        lines.push_back(name.substr(0, comma + 1));
        at = comma + 2;
    }
    while (at < name.size()) {
        const size_t blank = name.find(' ', at);
        const size_t end = blank == std::string::npos ? name.size() : blank;
        const std::string longer = line.empty() ? name.substr(at, end - at) : line + " " + name.substr(at, end - at);
        if (!line.empty() && !fits(longer)) {
            lines.push_back(line);
            line = name.substr(at, end - at);
        } else {
            line = longer;
        }
        at = end == name.size() ? end : end + 1;
    }
    if (!line.empty() || lines.empty()) lines.push_back(line);
    // A little leading, so that one line's descenders do not meet the next line's capitals.
    const int height = GetFontLineHeight(1) + S(2);
    int line_top = y - height * static_cast<int>(lines.size()) / 2;
    for (const std::string& l : lines) {
        DrawFormattedTextNoShadow(&target, colour, x, line_top, "%s", l.c_str());
        line_top += height;
    }
}

void draw_list_page(const ListEntry* entries, int n, int top)
{
    g_list_controls[0].state = n <= CLUE_LIST_PAGE_ENTRIES || top == 0 ? MENU_CONTROL_DISABLED : 0;
    g_list_controls[1].state = n <= CLUE_LIST_PAGE_ENTRIES || top + CLUE_LIST_PAGE_ENTRIES >= n ? MENU_CONTROL_DISABLED : 0;
    board_into_page1("dung_bd.pic");
    PageBounds one = ScreenKitPage(1, 1);
    for (int index = top; index < n && index < top + CLUE_LIST_PAGE_ENTRIES; ++index) {
        draw_entry_name(entries, n, top, index, 255, true);
        const int k = index - top;
        if (entries[index].icon != nullptr)
            DrawEncodedImageResampledFitBoxCentered(&one, S(k % 2 == 0 ? 84 : 347), S(73 + kRowHeight * (k / 2)), S(62), S(62),
                                                    entries[index].icon);
    }
    const PageBounds screen = ScreenKitPage(0, 1);
    BlitGraphicsRect(&one, S(80), S(70), S(520), S(378), &screen, S(80), S(70));
    // The arrows show their disabled faces; the framework draws only the live ones.
    for (int c = 0; c < 2; ++c) {
        const MenuControl& control = g_list_controls[c];
        const int face = c * 4 + (control.state == MENU_CONTROL_DISABLED ? 3 : 0);
        if (g_list_faces[face] != nullptr)
            DrawEncodedImageResampled(&screen, control.x, control.y, control.width, control.height, g_list_faces[face]);
    }
}

void draw_list_title()
{
    board_into_page1("dung_bd.pic");
    PageBounds one = ScreenKitPage(1, 6);
    const int before = GetFontStyleSize(6);
    SetFontStyleSize(6, S(24));
    {
        // On the wall above the board (which begins at y 70).
        const PageTextBox wall(&one, 0, 0, global_screen_width, S(70));
        DrawFormattedTextShadowedCentered(&one, 66, S(503) / 2, S(38), "%s", clue_text(0));
    }
    SetFontStyleSize(6, before);
    const PageBounds screen = ScreenKitPage(0, 1);
    BlitGraphicsRect(&one, 0, 0, global_screen_width, global_screen_height, &screen, 0, 0);
}


// One line of the clue texts: the font's line and a little leading, so that a shadowed line's descenders keep off
// the capitals of the line below.
int clue_step()
{
    return GetFontLineHeight(4) + S(2);
}

// The page's own line of text: a box's words waiting in the message buffer stay the box's while the page is drawn.
char g_clue_text[UI_MESSAGE_BUFFER_BYTES];

// The text of g_clue_text as a clue line at pixel y in the colour, drawn, or with draw off only measured;
// answers the next line's y.
int clue_line(int y, int colour, bool draw)
{
    PageBounds screen = ScreenKitPage(0, 4);
    const char* text = g_clue_text;
    const int line = clue_step();
    const int width = MeasureTextSpanWidth(&screen, text, static_cast<int>(std::strlen(text)));
    const int x = x320(16);
    if (width <= S(kClueWidth) || text[0] == '\0') {
        if (draw) DrawFormattedTextNoShadow(&screen, colour, x, y, "%s", text);
        return y + line;
    }
    // A drop capital: the first letter alone, the rest wrapped beside it.
    const char capital[2] = {text[0], '\0'};
    const int capital_width = MeasureTextSpanWidth(&screen, capital, 1);
    static char wrapped[1024];
    WrapTextToWidthForDropCap(text + 1, wrapped, sizeof wrapped, S(kClueWidth) - capital_width);
    if (draw) DrawFormattedTextShadowed(&screen, colour, x, y, "%s", capital);
    // Each wrapped line one line height below the last, the step the answer counts with.
    int lines = 0;
    for (const char* p = wrapped; p != nullptr; ++lines) {
        const char* end = std::strchr(p, '\n');
        const std::string one(p, end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p));
        if (draw) DrawFormattedTextShadowed(&screen, colour, x + capital_width, y + lines * line, "%s", one.c_str());
        p = end != nullptr ? end + 1 : nullptr;
    }
    return y + (lines > 2 ? lines : 2) * line;
}

// The texts of the detail screen, drawn (or, with draw off, only measured) in font slot 4; answers the y below the
// last line.
int draw_clue_texts(int slot, bool draw)
{
    CastleDungeonSlot& place = g_castle_dungeon_slots[slot];
    const auto heading = [draw](PageBounds* text, int y, const char* line) {
        if (draw) DrawFormattedTextNoShadow(text, 152, x320(12), y, "%s", line);
    };
    int y;
    PageBounds text = ScreenKitPage(0, 4);
    // The place's name where the lines below begin, inside the panel's frame.
    if (slot >= 5) {
        std::snprintf(g_clue_text, sizeof g_clue_text, "%s", GetDungeonName(slot));
        clue_line(y240(9), 58, draw);
        y = y240(28);
    } else {
        if (draw)
            DrawFormattedTextShadowed(&text, 58, x320(16), y240(9), "%s\n      (%s)", GetDungeonName(slot),
                                      g_adv_cityname_manacastle[slot + 1]);
        y = y240(36);
    }
    const int line = clue_step();
    const int colour = place.colour;
    if (known(place, 0x02)) {
        heading(&text, y, AdvLine(g_adv_cave_showclues, 0));
        y += line;
        if (slot < 5) place.level = static_cast<int8_t>(CastleGuardianLevel(g_defeated_wizards_bitmap));
        checked_sprintf(g_clue_text, sizeof g_clue_text, AdvLine(g_adv_cave_showclues, 1),
                        AdvLine(g_adv_cave_showclues, colour + (slot >= 5 ? 6 : 1)));
        y = clue_line(y, 171, draw);
    }
    if (known(place, 0x04)) {
        y += line;
        heading(&text, y, AdvLine(g_adv_cave_showclues, 12));
        y += line;
        int lines[8];
        const int n = CastleDungeonRuleLines(place.rules, place.opening_card, lines);
        for (int i = 0; i < n; ++i) {
            const char* format = AdvLine(g_adv_cave_showclues, lines[i]);
            if (lines[i] == 13) {
                checked_sprintf(g_clue_text, sizeof g_clue_text, format, g_adv_colorcards[colour >= 0 && colour <= 5 ? colour : 0]);
            } else if (lines[i] == 19) {
                const int row = FindCardIndexByCsvid(place.opening_card);
                checked_sprintf(g_clue_text, sizeof g_clue_text, format, row >= 0 ? global_cards_data[row].short_name : "");
            } else {
                checked_sprintf(g_clue_text, sizeof g_clue_text, format);
            }
            y = clue_line(y, 171, draw);
        }
    }
    if (known(place, 0x01)) {
        y += line;
        heading(&text, y, AdvLine(g_adv_cave_showclues, 21));
        y += line;
        const int city = place.nearest_city;
        const TownSlot* town = city >= 0 && city < WORLD_TOWN_SLOTS ? &g_town_slots[city] : nullptr;
        const int d = town != nullptr ? ClueDirectionIndex(town->tile_x, town->tile_y, place.tile_x, place.tile_y) : 0;
        const std::string where = insert_two(AdvLine(g_adv_cave_showclues, 22), g_adv_directions[d],
                                             town != nullptr ? BuildTownDisplayName(city) : "");
        std::snprintf(g_clue_text, sizeof g_clue_text, "%s", where.c_str());
        y = clue_line(y, 171, draw);
    }
    return y;
}
}  // namespace

// ---- shared pieces --------------------------------------------------------------------------------------------------

const char* GetDungeonName(int n)
{
    return AdvLine(g_adv_dungeon_names, n);
}

int ListKnownCastleDungeonSlots(int* slots)
{
    int n = 0;
    for (int slot = 0; slot < WORLD_CASTLE_DUNGEON_SLOTS; ++slot) {
        const CastleDungeonSlot& s = g_castle_dungeon_slots[slot];
        if (!g_reveal_all_world_info && s.clue_bits == 0) continue;
        if (slot >= 5 && s.reward_cards[0] == -1) continue;
        slots[n++] = slot;
    }
    return n;
}

int MoveClueListTop(int top, int step, int n)
{
    const int most = n - 10 > 0 ? (n - 10) & ~1 : 0;
    const int moved = top + step;
    return moved < 0 || moved > most ? top : moved;
}

int ClueListEntryAt(int x, int y)
{
    if (y < kListTop || y > kListBottom) return -1;
    const int k = ((y - 73) / 2) * 16913 / 262144;
    if (x >= 85 && x <= 334) return k & ~1;
    if (x >= 348 && x <= 599) return k | 1;
    return -1;
}

int CastleDungeonRuleLines(int rules, int opening_card, int* lines)
{
    int n = 0;
    static const struct {
        int bit, line;
    } kRules[6] = {{0x10, 13}, {0x20, 14}, {0x40, 15}, {0x80, 16}, {0x01, 17}, {0x02, 18}};
    for (const auto& r : kRules) {
        if ((rules & r.bit) != 0) lines[n++] = r.line;
        // Life carries from duel to duel only where no duel restores it: said beside the loss rule, one fact a line,
        // so that a castle's two rules (a loss ends the visit, life is restored) never read as a contradiction.
        if (r.bit == 0x01 && (rules & 0x03) == 0x01) lines[n++] = kClueLifeCarriesLine;
    }
    if (opening_card != -1 && CastleDungeonOpeningCardPromised(opening_card, -1))
        lines[n++] = 19;
    else if (rules == 0)
        lines[n++] = kClueNoRulesLine;
    return n;
}

int CastleDungeonOpeningCardPromised(int opening_card, int brought_card)
{
    if (opening_card == -1) return 0;
    const int card = FindCardIndexByCsvid(opening_card);
    const DuelStartingCard given[2] = {{1, card}, {0, brought_card}};
    return duel_starting_card_promised_among(given, brought_card > 5 ? 2 : 1, 1, card);
}

int CountCastleDungeonSpecialRules(int rules, int opening_card)
{
    int lines[8];
    const int n = CastleDungeonRuleLines(rules, opening_card, lines);
    int count = 0;
    for (int i = 0; i < n; ++i) count += lines[i] != kClueNoRulesLine;
    return count;
}

int ClueDirectionIndex(int tx, int ty, int px, int py)
{
    if (ty < py) return tx < px ? 1 : 2;
    return tx < px ? 0 : 3;
}

int CastleGuardianLevel(int defeated_wizards_bitmap)
{
    int defeated = 0;
    for (int bit = 0; bit < 6; ++bit) defeated += (defeated_wizards_bitmap >> bit) & 1;
    return 0x80 | (defeated + 1);
}

EncodedSprite* EncodeMergedDungeonIconSprite(const EncodedSprite* first, const EncodedSprite* second)
{
    if (first == nullptr) return nullptr;
    const PageBounds two = ScreenKitPage(2, 1);
    FillGraphicsRect(&two, 0, 128, first->width + 1, first->height + 1, 0);
    DrawEncodedImageUnscaled(&two, 0, 128, first);
    if (second != nullptr) DrawEncodedImageUnscaled(&two, 0, 128, second);
    int left = 1 << 30, right = 0, top = 1 << 30, bottom = 0;
    for (const EncodedSprite* s : {first, second}) {
        if (s == nullptr || s->row_count <= 0) continue;
        int a = 0, b = 0;
        GetEncodedImageSpanXExtents(s, &a, &b);
        left = a < left ? a : left;
        right = b > right ? b : right;
        top = s->first_row < top ? s->first_row : top;
        bottom = s->first_row + s->row_count > bottom ? s->first_row + s->row_count : bottom;
    }
    if (right <= left || bottom <= top) return nullptr;
    if (right > left + 250) right = left + 250;
    g_world_scroll_cache_ready = 0;
    return EncodeSpriteFromPage(2, left, 128 + top, right - left, bottom - top);
}

int DrawDungeonClueTextLine(const char* text, int y, int colour)
{
    std::snprintf(g_clue_text, sizeof g_clue_text, "%s", text != nullptr ? text : "");
    return clue_line(y, colour, true);
}

// ---- the screens ----------------------------------------------------------------------------------------------------

void ShowDungeonCluesScreen()
{
    clue_text(0);
    LoadOpeningMenuSpriteResources();
    LoadPcxIntoPage(1, "dun_bar.pic");
    BeginSpriteEncodeSession();
    uint8_t* const faces = g_sprite_blob_base;
    for (int i = 0; i < 8; ++i) g_list_faces[i] = EncodeSpriteFromPage(1, 16 + 32 * i, 28, 31, 36);
    for (int i = 0; i < 3; ++i) {
        label(kListDone[i].x, kListDone[i].y, kListDone[i].colour, kListDone[i].size, clue_text(1));
        g_list_faces[8 + i] = EncodeSpriteFromPage(1, 16 + 60 * i, 1, 59, 26);
    }
    ScreenKitEndEncodeSession();
    for (MenuControl& c : g_list_controls) ScaleMenuControlOnce(&c);
    draw_list_title();

    ListEntry entries[WORLD_CASTLE_DUNGEON_SLOTS];
    int slots[WORLD_CASTLE_DUNGEON_SLOTS];
    const int n = ListKnownCastleDungeonSlots(slots);
    BeginSpriteEncodeSession();
    uint8_t* const icons = g_sprite_blob_base;
    for (int k = 0; k < n; ++k) {
        entries[k] = {slots[k], nullptr};
        if (!known(g_castle_dungeon_slots[slots[k]], 0x01)) continue;
        static const int kCastle[5][2] = {{8, 9}, {2, 6}, {12, 16}, {14, 18}, {0, 4}};
        static const int kDungeon[10][2] = {{42, 48}, {63, 67}, {54, 60}, {53, 59}, {50, 56},
                                            {51, 57}, {78, 84}, {80, 86}, {79, 85}, {55, 61}};
        const int s = slots[k];
        const EncodedSprite* a = s < 5 ? g_castles_sprite_entries[kCastle[s][0]] : g_location_marker_sprite_entries[kDungeon[s - 5][0]];
        const EncodedSprite* b = s < 5 ? g_castles_sprite_entries[kCastle[s][1]] : g_location_marker_sprite_entries[kDungeon[s - 5][1]];
        entries[k].icon = EncodeMergedDungeonIconSprite(a, b);
    }
    ScreenKitEndEncodeSession();

    const int level = BeginMenuContext();
    ResetMenuContext(level);
    AddMenuControlsToContext(g_list_controls, 3, level);
    SetCurrentMenuContextArrowNavigation(0);
    int top = 0;
    draw_list_page(entries, n, top);
    RenderCurrentMenuContextControls();
    int hovered = -1;
    g_chosen_set = false;
    for (;;) {
        UpdateMouseSnapshot();
        const int dx = g_mouse_x_snapshot * 640 / global_screen_width, dy = g_mouse_y_snapshot * 480 / global_screen_height;
        const int at = ClueListEntryAt(dx, dy);
        const int index = at == -1 ? -1 : top + at;
        const bool on_entry = index != -1 && index < n && index < top + CLUE_LIST_PAGE_ENTRIES;
        if ((on_entry ? index : -1) != hovered) {
            draw_entry_name(entries, n, top, hovered, 255, false);
            hovered = on_entry ? index : -1;
            draw_entry_name(entries, n, top, hovered, 227, false);
        }
        if (on_entry && (g_mouse_button_mask_snapshot & 1) != 0) {
            draw_entry_name(entries, n, top, index, 190, false);
            ClearInputAndWaitForMouseRelease();
            ShowDungeonClueDetailScreen(entries[index].slot);
            draw_list_title();
            draw_list_page(entries, n, top);
            RenderCurrentMenuContextControls();
            hovered = -1;
            continue;
        }
        UpdateMenuControlSelection();
        if (!g_chosen_set) continue;
        g_chosen_set = false;
        if (g_chosen == 0) break;
        if (n > CLUE_LIST_PAGE_ENTRIES) {
            const int moved = MoveClueListTop(top, 2 * g_chosen, n);
            if (moved != top) {
                top = moved;
                draw_list_page(entries, n, top);
                RenderCurrentMenuContextControls();
                hovered = -1;
            }
        }
    }
    ClearInputAndWaitForMouseRelease();
    EndMenuContext();
    FreeSpriteBlob(faces);
    FreeSpriteBlob(icons);
    for (EncodedSprite*& f : g_list_faces) f = nullptr;
}

void DrawDungeonClueDetailPage(int slot)
{
    if (slot < 0 || slot >= WORLD_CASTLE_DUNGEON_SLOTS) return;
    const CastleDungeonSlot& place = g_castle_dungeon_slots[slot];
    board_into_page1("clueback.pic");
    const PageBounds one = ScreenKitPage(1, 1);
    const PageBounds screen = ScreenKitPage(0, 1);
    BlitGraphicsRect(&one, 0, 0, global_screen_width, global_screen_height, &screen, 0, 0);
    BlitGraphicsRect(&screen, g_detail_done.x, g_detail_done.y, S(90), S(36), &one, 0, 0);
    RenderCurrentMenuContextControls();
    g_page0_window_bounds.font_slot = 4;

    static const int kCardX[3] = {160, 201, 242}, kCardY[3] = {126, 122, 126};
    for (int i = 0; i < 3; ++i)
        if (place.reward_cards[i] != -1) DrawAdventureCard(place.reward_cards[i], kCardX[i], kCardY[i], 1, nullptr);

    // The lines in the panel's font, made smaller while they would run out of the panel onto the map below it.
    const int size = GetFontStyleSize(4);
    for (int fitted = size; fitted > kSmallestClueSize && draw_clue_texts(slot, false) > S(kCluePanelBottom);)
        if (SetFontStyleSize(4, --fitted) == 0) break;
    {
        // Every line stands on the leather panel at the picture's top left (design (8, 8), 392 x 228), inside its
        // frame (5 design units wide), left of the land's view when it is shown.
        const PageBounds text = ScreenKitPage(0, 4);
        const int frame = S(5);
        const PageTextBox panel(&text, S(8) + frame, S(8) + frame, (known(place, 0x01) ? S(244) : S(400)) - S(8) - 2 * frame,
                                S(236) - S(8) - 2 * frame);
        draw_clue_texts(slot, true);
    }
    SetFontStyleSize(4, size);
    if (known(place, 0x01)) {
        // The land around the place, from the world view, in a framed window.
        const PageBounds two = ScreenKitPage(2, 1);
        const int keep_w = global_screen_width / 4, keep_h = 50 * global_screen_height / 240;
        BlitGraphicsRect(&two, 0, 0, keep_w, keep_h, &two, keep_w, 0);
        g_town_dialog_callback(S(244) + 10, S(12) + 10, S(382) - 24, S(225) - 24, 0);
        UpdateWorldViewportBuffer(place.tile_x * 32 + 16, place.tile_y * 32 + 16);
        BlitGraphicsRect(&one, global_screen_width / 5, g_world_ui_top_offset * global_screen_height / 240, 179 * global_screen_width / 320,
                         100 * global_screen_height / 240, &screen, 127 * global_screen_width / 320, 11 * global_screen_height / 240);
        g_world_scroll_cache_ready = 0;
        BlitGraphicsRect(&two, keep_w, 0, keep_w, keep_h, &two, 0, 0);
    }
}

void ShowDungeonClueDetailScreen(int slot)
{
    if (slot < 0 || slot >= WORLD_CASTLE_DUNGEON_SLOTS) return;
    clue_text(0);
    AnimatePaletteToColor(nullptr, g_default_palette_fade_steps);
    LoadPcxPalette("advfac64.pic", PALETTE_TARGET_APPLY);
    LoadPcxIntoPage(1, "cluebutn.pic");
    BeginSpriteEncodeSession();
    uint8_t* const faces = g_sprite_blob_base;
    for (int i = 0; i < 3; ++i) {
        label(kDetailDone[i].x, kDetailDone[i].y, kDetailDone[i].colour, kDetailDone[i].size, clue_text(1));
        g_done_faces[i] = EncodeSpriteFromPage(1, 1 + 90 * i, 1, 89, 35);
    }
    ScreenKitEndEncodeSession();
    ScaleMenuControlOnce(&g_detail_done);
    const int level = BeginMenuContext();
    ResetMenuContext(level);
    AddMenuControlsToContext(&g_detail_done, 1, level);

    DrawDungeonClueDetailPage(slot);
    g_chosen_set = false;
    while (!g_chosen_set) {
        UpdateMouseSnapshot();
        UpdateMenuControlSelection();
    }
    DestroyCachedCardArt();
    EndMenuContext();
    FreeSpriteBlob(faces);
    for (EncodedSprite*& f : g_done_faces) f = nullptr;
}
