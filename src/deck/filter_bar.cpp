// The filter bar: square picture buttons that decide which cards the library lists offer, their menus of
// finer choices, the cue texts of the buttons, and the test every card of the database passes through.
#include <cstdio>
#include <cstring>

#include "art/cardartlib_main.h"
#include "art/palette.h"
#include "data/card_csv.h"
#include "data/card_db.h"
#include "data/carddata.h"
#include "deck/checks.h"
#include "deck/deck_model.h"
#include "deck/deck_text.h"
#include "deck/deck_windows.h"
#include "deck/deckdll.h"
#include "deck/dialog_resources.h"
#include "deck/filtermenus.h"
#include "deck/library_lists.h"
#include "win32/gdi_compat.h"
#include "win32/text_copy.h"
#include "win32/winbase_compat.h"
#include "win32/windialog_compat.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_timers.h"

// Keeps one settings record and turns clicks, menu commands and drawing into reads and writes of
// its bits. In most fields bit 0 or a bit of its own is the button, and the bits beside it are the
// finer choices of that button's menu, so switching a button off keeps the choices. The window
// procedure routes clicks to filter_toggle_button and menu ids to filter_command; both change
// global_filters, refill the lists and redraw. check_filters reads the same record for one card at
// a time. The bar's picture lives in a memory DC that exists only after DECK_MSG_GET_EXPAND; until
// then drawing does nothing.
CardFilterSettings global_filters = deck_initial_filters();
// artist_index searches these by halving, so the first global_num_artists names must stay in
// ascending strcmp order. The position of a name is also its bit number in the artists mask.
char global_artist_names[DECK_ARTISTS_MAX][100];
int global_num_artists = 0;

namespace {

// Names the member of CardFilterSettings that holds a button's bit. field_bits and store_bits must
// both know a new value, or its button reads as off and cannot be switched on.
enum Field { kSet, kColour, kType, kCost, kPower, kTough, kAbility, kRarity, kArtist, kNone };

// One picture button. The field and bit pair is its whole state, so drawing, clicks and cue
// queries read the settings and cannot disagree with them.
struct Button {
    int picture;      // index into deckdll_pictures
    const char* cue;  // the "cuecards" section
    Field field;
    uint32_t bit;
    int shown_bit;  // set buttons: the bit of the set buttons shown; 0 for the others
};

// Indexes 5 to 28.
const Button kButtons[24] = {
    {13, "PELLORAN", kSet, 0x002, 0x01},     {14, "NIMBRA", kSet, 0x004, 0x02},
    {15, "QUORANE", kSet, 0x008, 0x04},      {16, "VESTRIMON", kSet, 0x010, 0x08},
    {17, "HALVERY", kSet, 0x100, 0x40},      {18, "VOSK", kSet, 0x040, 0x10},
    {20, "WHITE", kColour, 0x02, 0},         {21, "BLUE", kColour, 0x20, 0},
    {22, "BLACK", kColour, 0x10, 0},         {23, "RED", kColour, 0x08, 0},
    {19, "GREEN", kColour, 0x04, 0},         {6, "LAND", kType, 0x1, 0},
    {0, "ARTIFACT", kType, 0x10, 0},         {2, "CREATURE", kType, 0x80, 0},
    {3, "ENCHANTMENT", kType, 0x1000, 0},    {4, "INSTANT", kType, 0x80000, 0},
    {5, "INTERRUPT", kType, 0x100000, 0},    {8, "SORCERY", kType, 0x200000, 0},
    {1, "CASTCOST", kCost, 0x1, 0},          {7, "POWER", kPower, 0x1, 0},
    {9, "TOUGHNESS", kTough, 0x1, 0},        {12, "ABILITY", kAbility, 0x1, 0},
    {11, "RARITY", kRarity, 0x1, 0},         {10, "ARTIST", kArtist, 0x1, 0},
};

// Turns a button index into its table row. Null covers both -1 from a missed hit test and the hit
// places past the last button, which have no picture or bit, so callers must test for it.
const Button* button(int index)
{
    return index >= FILTER_BUTTON_FIRST && index <= FILTER_BUTTON_LAST ? &kButtons[index - FILTER_BUTTON_FIRST] : nullptr;
}

uint16_t g_cardsets_shown = 0;  // global_filter_cardsets_flags
// The index under the press in progress, or -1 when there is none.
int g_pressed = -1;
// Turns false when the pointer leaves the pressed place and stays false until the next press, so
// coming back does not revive the click.
bool g_press_can_activate = false;
// Kept for the hold timer, since WM_TIMER carries no mouse position and the menu has to open where
// the press began.
POINT g_press_point{};
// The creature kinds (bits 0x700 of types) put aside while the subtype list is in force; 0 means
// nothing is put aside.
uint32_t g_stored_creature_kinds = 0;
// The memory DC and the bitmap selected into it hold the finished bar, and WM_PAINT merely copies
// them. Both belong to this window and are released in rebuild_picture or WM_DESTROY.
HDC g_bar_dc = nullptr;
HBITMAP g_bar_bitmap = nullptr;
RECT g_bar_rect{};

enum MenuIndex { kMenuFilters, kMenuBase, kMenuLand, kMenuArtifact, kMenuCreature, kMenuEnchant, kMenuCost, kMenuPower,
                 kMenuTough, kMenuAbility, kMenuRarity, kMenuArtist, kMenuCount };
HMENU g_menus[kMenuCount];

// A bit of a field of the settings.
uint32_t* field_bits(Field field, uint32_t* scratch)
{
    // The members have different widths, so the value is widened into the caller's scratch word.
    // The returned pointer is that copy: writing through it leaves the settings as they were, and
    // a change has to go through store_bits.
    CardFilterSettings& f = global_filters;
    switch (field) {
    case kSet: *scratch = f.sets; break;
    case kColour: *scratch = f.colours; break;
    case kType: *scratch = f.types; break;
    case kCost: *scratch = f.cost_mode; break;
    case kPower: *scratch = f.power_mode; break;
    case kTough: *scratch = f.toughness_mode; break;
    case kAbility: *scratch = f.abilities; break;
    case kRarity: *scratch = f.rarities; break;
    case kArtist: *scratch = f.artist_button; break;
    default: *scratch = 0; break;
    }
    return scratch;
}

// Writes a whole field back, cut to the width of its member. Callers pass the old value with one
// bit changed, so the finer choices in the other bits survive.
void store_bits(Field field, uint32_t value)
{
    CardFilterSettings& f = global_filters;
    switch (field) {
    case kSet: f.sets = static_cast<uint16_t>(value); break;
    case kColour: f.colours = static_cast<uint8_t>(value); break;
    case kType: f.types = value; break;
    case kCost: f.cost_mode = static_cast<uint8_t>(value); break;
    case kPower: f.power_mode = static_cast<uint8_t>(value); break;
    case kTough: f.toughness_mode = static_cast<uint8_t>(value); break;
    case kAbility: f.abilities = static_cast<uint16_t>(value); break;
    case kRarity: f.rarities = static_cast<uint8_t>(value); break;
    case kArtist: f.artist_button = static_cast<uint8_t>(value); break;
    default: break;
    }
}

bool button_shown(int index)
{
    const Button* b = button(index);
    // Places past the last button have no row but still count as shown, so that the hit test finds
    // them; indexes below the first button do not.
    if (b == nullptr) return index > FILTER_BUTTON_LAST && index <= FILTER_HIT_LAST;
    if (b->shown_bit == 0) return true;
    // Set buttons appear only when the host did not launch the deck builder and WM_CREATE enabled
    // them. Hiding them does not touch the sets field, which goes on filtering with its initial
    // bits.
    return !deckdll_host_launched() && (g_cardsets_shown & b->shown_bit) != 0;
}

// ---- the card test --------------------------------------------------------------------------------------------------
bool compare(uint8_t mode, int value, int number)
{
    // Bits 0x2, 0x4 and 0x8 ask for at least, at most and exactly the number. With mode 0x03,
    // value 4 and number 3 the first test passes. A mode with none of the three bits, such as
    // 0x11, rejects every value.
    return ((mode & 0x2) && value >= number) || ((mode & 0x4) && value <= number) || ((mode & 0x8) && value == number);
}

// Maps a card's frame colour code to the bit of its colour button. Codes 0, 3 and 6 belong to no
// colour button and pass whatever the buttons say; a code outside the list fails.
bool passes_colour(int colour)
{
    const uint8_t c = global_filters.colours;
    switch (colour) {
    case 0: case 3: case 6: return true;
    case 1: return c & 0x10;
    case 2: return c & 0x20;
    case 5: return c & 0x04;
    case 7: return c & 0x08;
    case 8: return c & 0x02;
    default: return false;
    }
}

bool passes_set(int card_id)
{
    // The card must be available in at least one of the three kinds asked for before its set is
    // looked at.
    if (!IsCardAvailable(card_id, 0) && !IsCardAvailable(card_id, 1) && !IsCardAvailable(card_id, 2)) return false;
    const DeckBuilderCardRow& row = global_origrarities[card_id];
    const int set = row.bytes[0];
    if (set == 255) return false;
    const CardFilterSettings& f = global_filters;
    // The first set button has a menu of editions, and a card passes if one ticked edition holds
    // it. Two of them are read from their own columns, where '-' means absent, so a card whose
    // main set is another one can still pass here.
    if ((f.sets & 0x002) && (((f.base_edition & 0x0002) && row.bytes[3] != '-') ||
                             ((f.base_edition & 0x0020) && row.bytes[2] != '-') ||
                             ((f.base_edition & 0x1000) && set == 6)))
        return true;
    // The remaining sets go by the row's main set code alone. Codes 2 and 5 share one button.
    return (set == 1 && (f.sets & 0x008)) || (set == 0 && (f.sets & 0x010)) ||
           ((set == 2 || set == 5) && (f.sets & 0x004)) || (set == 3 && (f.sets & 0x040)) ||
           (set == 4 && (f.sets & 0x100));
}

// Tries each type button in turn and lets the card in on the first match, so a card that fits two
// buttons is listed while either is on. A button's own bit must be set before its finer choices
// count.
bool passes_type(const RawCardRecord& r)
{
    const uint32_t t = global_filters.types;
    const bool mana = r.word_a == 10;
    const int type = r.kind_code;
    const int sub = r.subtype_code;
    // Splits on two facts, type code 5 and word_a equal to 10. Both together need bit 0x2, type 5
    // alone 0x4, and word_a alone 0x8. The last case reaches cards of other types, which may also
    // pass through their own button below.
    if ((t & 0x1) && ((mana && type != 5 && (t & 0x8)) || (type == 5 && !mana && (t & 0x4)) ||
                      (type == 5 && mana && (t & 0x2))))
        return true;
    // Subtype 44 divides type 1 between the two lines of this menu. The same cards can also come
    // in through the creature button by bit 0x400.
    if (type == 1 && (t & 0x10) && ((sub == 44 && (t & 0x20)) || (sub != 44 && (t & 0x40)))) return true;
    if (t & 0x80) {
        const bool kind = (type == 8 && (t & 0x200)) || (type == 7 && (t & 0x100)) ||
                          (type == 1 && sub == 44 && (t & 0x400));
        // With the subtype list in force a chosen subtype is enough, and a ticked kind still lets
        // its cards in as well. That is why filter_command puts the kinds aside when the list is
        // switched on.
        if (t & 0x800) {
            // Subtypes count from 1 and the bits from 0, 32 to a word: subtype 33 is word 1, bit
            // 0. The range test keeps the index inside the words of the list.
            if (sub >= 1 && sub <= 224 &&
                (global_filters.creature_types[(sub - 1) / 32] & (1u << ((sub - 1) % 32))) != 0)
                return true;
            if (kind) return true;
        } else if (kind) {
            return true;
        }
    }
    // Subtype 197 needs nothing but the button. The others listed need their own menu bit as well,
    // and a subtype outside the list is not offered.
    if (type == 2 && (t & 0x1000)) {
        switch (sub) {
        case 197: return true;
        case 68: return t & 0x40000;
        case 11: return t & 0x20000;
        case 44: return t & 0x10000;
        case 108: return t & 0x8000;
        case 205: return t & 0x4000;
        case 211: return t & 0x2000;
        default: return false;
        }
    }
    if (type == 6) return t & 0x200000;
    if (type == 4) return t & 0x100000;
    if (type == 3) return t & 0x80000;
    return false;
}

// Passes a card if one of its four ability codes matches a ticked ability in a ticked column. Bit
// 0x2 turns on the first column of codes and bit 0x4 the second, so with both off nothing can
// match.
bool passes_abilities(const RawCardRecord& r)
{
    const uint16_t a = global_filters.abilities;
    if (!(a & 0x6)) return false;
    struct Codes {
        uint16_t bit;
        int first[7];
        int second[6];
    };
    // Each row ties an ability bit to its codes in the two columns. Unused places are filled with
    // 0, which the loops skip. With bits 0x8 and 0x4 set, code 24 passes and code 4 does not,
    // because 4 stands in the first column.
    static const Codes kCodes[] = {
        {0x8, {4}, {24}},       {0x10, {3}, {23}},        {0x20, {20}, {41}},
        {0x40, {17}, {38}},     {0x80, {1}, {22}},        {0x100, {12, 13, 14}, {30, 31, 32, 33, 34, 35}},
        {0x200, {2, 5, 7, 8, 9, 10, 19}, {25, 27, 28, 29, 40}},
        {0x400, {11}, {}},      {0x800, {16}, {37}},      {0x1000, {21}, {42}},
        {0x2000, {18}, {39}},   {0x4000, {6}, {26}},      {0x8000, {15}, {36}},
    };
    for (int k = 0; k < 4; ++k) {
        const int code = r.bytes_n[k];
        if (code == 0) continue;
        for (const Codes& c : kCodes) {
            if (!(a & c.bit)) continue;
            if (a & 0x2)
                for (int v : c.first)
                    if (v != 0 && v == code) return true;
            if (a & 0x4)
                for (int v : c.second)
                    if (v != 0 && v == code) return true;
        }
    }
    return false;
}

int artist_index(const char* name)
{
    int low = 0, high = global_num_artists - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const int order = std::strcmp(name, global_artist_names[mid]);
        if (order == 0) return mid;
        if (order < 0) high = mid - 1;
        else low = mid + 1;
    }
    // A name that is not found gives 255. check_filters takes it modulo 64, which is bit 63, and
    // the initial artists mask leaves that bit clear.
    return 255;
}

// ---- drawing --------------------------------------------------------------------------------------------------------
void draw_buttons()
{
    if (g_bar_dc == nullptr) return;
    RECT whole{0, 0, g_bar_rect.right - g_bar_rect.left, g_bar_rect.bottom - g_bar_rect.top};
    DrawBitmapToRect(g_bar_dc, &whole, deckdll_pictures[25]);
    static const int kOrder[] = {11, 14, 12, 15, 13, 16, 17, 18, 19, 20, 21, 22, 5, 6, 8, 10, 7, 9, 23, 24, 25, 26, 27, 28};
    int source_w = 0, source_h = 0;
    // The size of one picture serves as the source size for all buttons, so the button pictures
    // have to share it.
    CardArt_BitmapSize(deckdll_pictures[20], &source_w, &source_h);
    HBRUSH dark = static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH));
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    HBRUSH light = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    for (int index : kOrder) {
        if (!button_shown(index)) continue;
        RECT r = filter_button_rect(whole, index);
        RECT face{};
        // A button that is on looks pressed in: dark edges at the top and left and the face moved
        // down and right. One that is off has white edges there and dark ones at the right and
        // bottom.
        if (filter_button_on(index)) {
            RECT band{r.left + 1, r.top, r.right, r.top + 2};
            ValdrenneFillRect(g_bar_dc, &band, dark);
            RECT line{r.left, r.top, r.left + 1, r.bottom};
            ValdrenneFillRect(g_bar_dc, &line, dark);
            face = RECT{r.left + 3, r.top + 3, r.right, r.bottom};
        } else {
            RECT top{r.left, r.top, r.right, r.top + 1};
            RECT left{r.left, r.top, r.left + 1, r.bottom};
            ValdrenneFillRect(g_bar_dc, &top, white);
            ValdrenneFillRect(g_bar_dc, &left, white);
            RECT right{r.right - 2, r.top + 1, r.right, r.bottom};
            RECT bottom{r.left + 1, r.bottom - 2, r.right, r.bottom};
            ValdrenneFillRect(g_bar_dc, &right, dark);
            ValdrenneFillRect(g_bar_dc, &bottom, dark);
            face = RECT{r.left + 1, r.top + 1, r.right - 2, r.bottom - 2};
        }
        ValdrenneFillRect(g_bar_dc, &face, light);
        InflateRect(&face, -1, -1);
        DrawBitmapSubrectToRect(g_bar_dc, &face, deckdll_pictures[button(index)->picture], 0, 0, source_w, source_h);
    }
}

void redraw(HWND bar, BOOL erase)
{
    // Redraws the memory picture first and only then invalidates the window, so the next WM_PAINT
    // copies the new state.
    if (g_bar_dc != nullptr) {
        RECT whole{0, 0, g_bar_rect.right - g_bar_rect.left, g_bar_rect.bottom - g_bar_rect.top};
        ValdrenneFillRect(g_bar_dc, &whole, global_create_brush[5]);
    }
    draw_buttons();
    InvalidateRect(bar, nullptr, erase);
}

void refill(HWND)
{
    // Puts the horizontal list's selection back to the first entry before its contents change, so
    // an old position is not carried into the new list.
    SendMessageA(global_horzlist_hwnd, LB_SETCURSEL, 0, 0);
    filter_cards_in_lists(global_listbox_hwnd, global_horzlist_hwnd);
}

// Makes the memory picture anew for the present client size. It must run after each change of
// size, because drawing and WM_PAINT both take their measures from g_bar_rect.
void rebuild_picture(HWND bar)
{
    ValdrenneGetClientRect(bar, &g_bar_rect);
    // The DC goes first: GDI does not delete a bitmap that is still selected into a DC.
    if (g_bar_dc != nullptr) ValdrenneDeleteDC(g_bar_dc);
    if (g_bar_bitmap != nullptr) ValdrenneDeleteObject(g_bar_bitmap);
    HDC screen = valdrenne_GetDC(bar);
    g_bar_dc = ValdrenneCreateCompatibleDC(screen);
    // Made from the window's DC and not from the new memory DC, which starts with a monochrome
    // bitmap and would yield a monochrome one.
    g_bar_bitmap = ValdrenneCreateCompatibleBitmap(screen, g_bar_rect.right - g_bar_rect.left,
                                                   g_bar_rect.bottom - g_bar_rect.top);
    ValdrenneReleaseDC(bar, screen);
    ApplyCardArtPaletteToDc(g_bar_dc);
    ValdrenneSelectObject(g_bar_dc, g_bar_bitmap);
    redraw(bar, TRUE);
}

void build_menus()
{
    // The id of a menu line is first plus its line number, and filter_command and set_checks work
    // out the bit from that id. Lines added to a text section would run into the ids of the next
    // menu, so text, table and both functions must change together.
    struct Spec {
        MenuIndex menu;
        const char* file;
        const char* section;
        int first;
    };
    static const Spec kSpecs[] = {
        {kMenuFilters, "menus", "FILTERS", 102}, {kMenuBase, "menusx1", "PELLORAN", 104},
        {kMenuLand, "menus", "LAND", 4},         {kMenuArtifact, "menus", "ARTIFACT", 7},
        {kMenuCreature, "menus", "CREATURE", 9}, {kMenuEnchant, "menus", "ENCHANTMENT", 13},
        {kMenuCost, "menus", "CASTCOST", 19},    {kMenuPower, "menus", "POWER", 23},
        {kMenuTough, "menus", "TOUGHNESS", 26},  {kMenuAbility, "menus", "ABILITY", 29},
        {kMenuRarity, "menus", "RARITY", 44},    {kMenuArtist, "menus", "ARTIST", 49},
    };
    for (const Spec& spec : kSpecs) {
        g_menus[spec.menu] = nullptr;
        // Each section is loaded right before its menu is built because the lines arrive in the
        // shared text_lines. A section without lines leaves a null menu, which open_menu and
        // WM_DESTROY allow for.
        const int lines = deckdll_load_text(spec.file, spec.section);
        if (lines < 1) continue;
        HMENU menu = ValdrenneCreatePopupMenu();
        for (int i = 0; i < lines; ++i) {
            int id = spec.first + i;
            if (spec.menu == kMenuCreature && !(global_db_flags_1 & DECK_RUN_STANDALONE)) {
                // The skipped line still uses up its id, so the lines after it keep theirs: the
                // third line stays 11.
                if (i == 1) continue;  // the kind of type code 8 is offered only standalone
            }
            if (spec.menu == kMenuCreature && i == lines - 1) AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
            AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(id), text_lines[i]);
            if (spec.menu == kMenuAbility && i == 1) AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        }
        g_menus[spec.menu] = menu;
    }
}

// Picks the menu for a hit index. Buttons without finer choices, places past the last button and
// -1 for a miss all get the general menu.
HMENU menu_for(int index)
{
    switch (index) {
    case 5: return g_menus[kMenuBase];
    case 16: return g_menus[kMenuLand];
    case 17: return g_menus[kMenuArtifact];
    case 18: return g_menus[kMenuCreature];
    case 19: return g_menus[kMenuEnchant];
    case 23: return g_menus[kMenuCost];
    case 24: return g_menus[kMenuPower];
    case 25: return g_menus[kMenuTough];
    case 26: return g_menus[kMenuAbility];
    case 27: return g_menus[kMenuRarity];
    case 28: return g_menus[kMenuArtist];
    default: return g_menus[kMenuFilters];
    }
}

void open_menu(HWND bar, POINT p)
{
    RECT client{};
    ValdrenneGetClientRect(bar, &client);
    // The hit test needs client coordinates, so it comes before the point is converted for the
    // menu, which wants screen coordinates.
    HMENU menu = menu_for(filter_button_at(client, p));
    if (menu == nullptr) return;
    ValdrenneClientToScreen(bar, &p);
    // The choice comes back to the bar as WM_COMMAND, and WM_INITMENUPOPUP sets the ticks before
    // the menu shows.
    ValdrenneTrackPopupMenu(menu, TPM_RIGHTBUTTON, p.x, p.y, 0, bar, nullptr);
}

void check(HMENU menu, int id, bool on)
{
    ValdrenneCheckMenuItem(menu, static_cast<UINT>(id), on ? MF_CHECKED : MF_UNCHECKED);
}

// Serves every menu with one pass over all ids. Windows ignores a check for an id the menu does
// not hold, so there is no need to know which menu is opening.
void set_checks(HMENU menu)
{
    const CardFilterSettings& f = global_filters;
    if (menu == nullptr) return;
    check(menu, 104, f.base_edition & 0x1000);
    check(menu, 105, f.base_edition & 0x0020);
    check(menu, 106, f.base_edition & 0x0002);
    // Shifts mirror filter_command: id 4 + i stands for bit 0x2 << i, so id 6 shows bit 0x8. The
    // loops below follow the same pattern with their own first id and bit.
    for (int i = 0; i < 3; ++i) check(menu, 4 + i, f.types & (0x2u << i));
    check(menu, 7, f.types & 0x20);
    check(menu, 8, f.types & 0x40);
    for (int i = 0; i < 4; ++i) check(menu, 9 + i, f.types & (0x100u << i));
    for (int i = 0; i < 6; ++i) check(menu, 13 + i, f.types & (0x2000u << i));
    for (int i = 0; i < 4; ++i) check(menu, 19 + i, f.cost_mode & (0x2u << i));
    for (int i = 0; i < 3; ++i) check(menu, 23 + i, f.power_mode & (0x2u << i));
    for (int i = 0; i < 3; ++i) check(menu, 26 + i, f.toughness_mode & (0x2u << i));
    for (int i = 0; i < 15; ++i) check(menu, 29 + i, f.abilities & (0x2u << i));
    for (int i = 0; i < 5; ++i) check(menu, 44 + i, f.rarities & (0x2u << i));
}

// The number dialog for a cost, power or toughness value: 1 with the number in global_dlg_result.
int ask_value(int title_line, int current)
{
    char title[DECK_TEXT_LINE_BYTES];
    deckdll_text_line("menus", "POWERTOUGHNESSCC", title_line, title, sizeof title);
    valdrenne_copy_cut(global_ask_x_dlg_title, sizeof global_ask_x_dlg_title, title);
    // The dialog takes its start value and title from globals, so both are set before it opens.
    global_dlg_parameter = current;
    const INT_PTR answer =
        DialogBoxParamA(deckdll_global_hinstance, DECK_DIALOG_NUMBER, deckdll_global_main_hwnd, dlgproc_AskX, 0);
    if (answer < 0) {
        ValdrenneMessageBoxA(deckdll_global_main_hwnd, "Couldn't bring up the filter dialog box", "", MB_OK);
        return 0;
    }
    // Every answer but 1 counts as cancelled, and the callers then leave the settings alone.
    return answer == 1 ? 1 : 0;
}

}  // namespace

// Builds the starting settings, used for the global at startup and again at each WM_CREATE, so a
// new bar forgets earlier choices.
CardFilterSettings deck_initial_filters()
{
    CardFilterSettings f{};
    f.base_edition = 0x1022;
    f.colours = 0x3E;
    f.sets = 0x15E;
    // Sets the seven type buttons and most finer choices, but leaves out 0x8, 0x200, 0x400 and
    // 0x800. The subtype list therefore starts out of force, although every subtype in it is
    // ticked.
    f.types = 0x3FF1F7;
    for (uint32_t& word : f.creature_types) word = 0xFFFFFFFFu;
    // Bit 0 is clear here and in the ability, rarity and artist fields, so these six buttons start
    // off and do not filter. 0x02 preselects "at least", with the number 0.
    f.cost_mode = 0x02;
    f.power_mode = 0x02;
    f.toughness_mode = 0x02;
    f.abilities = 0xFFFE;
    f.rarities = 0x3E;
    f.artist_button = 0;
    f.artists = 0x0007FFFFFFFFFFFFull;
    return f;
}

// Returns 1 only if the card gets through every stage. Colour, set and type always apply; cost,
// power, toughness, rarity, ability and artist apply only while bit 0 of their field is set.
int check_filters(int card_id)
{
    if (!deck_card_known(card_id)) return 0;
    const RawCardRecord& r = global_raw_cards_storage[card_id];
    if (std::strcmp(r.name, "Blank") == 0) return 0;
    // In these runs the player chooses from a given pool, so a card must also be present in the
    // deck array with the library as its place.
    if (global_db_flags_1 & (DECK_RUN_HOST | DECK_RUN_FIRST_ITEM | DECK_RUN_HOST_FED)) {
        bool in_library = false;
        for (int i = 0; i < global_deck_num_entries && !in_library; ++i)
            in_library = global_deck[i].card_id == card_id && global_deck[i].place == POOL_PLACE_LIBRARY;
        if (!in_library) return 0;
    }
    const CardFilterSettings& f = global_filters;
    if (!passes_colour(r.frame_color)) return 0;
    if (!passes_set(card_id)) return 0;
    if (!passes_type(r)) return 0;
    if (f.cost_mode & 0x1) {
        // Cost code 40 passes only in mode 0x10. Other cards fail in that mode, because compare
        // finds none of its three bits; with "at least 3", a card whose cost parts add up to 4
        // passes.
        if (r.cost[0] == 40) {
            if (!(f.cost_mode & 0x10)) return 0;
        } else {
            const int sum = static_cast<int8_t>(r.cost[0]) + static_cast<int8_t>(r.cost[1]) +
                            static_cast<int8_t>(r.cost[2]) + static_cast<int8_t>(r.cost[5]) +
                            static_cast<int8_t>(r.cost[7]) + static_cast<int8_t>(r.cost_byte8);
            if (!compare(f.cost_mode, sum, f.cost_value)) return 0;
        }
    }
    // Only the low 12 bits are the number; what lies above them is dropped, so 0x1003 compares as
    // 3.
    if ((f.power_mode & 0x1) && !compare(f.power_mode, r.power & 0xFFF, f.power_value)) return 0;
    if ((f.toughness_mode & 0x1) && !compare(f.toughness_mode, r.toughness & 0xFFF, f.toughness_value)) return 0;
    // An impossible rarity is a fault of the card database: the card is never listed. It is reported once per
    // card rather than in a box at every refill, which would stop the player at each click.
    if (r.rarity >= 5 || r.rarity < 0) {
        static bool reported[CARD_DB_MAX_RECORDS];
        if (!reported[card_id]) {
            reported[card_id] = true;
            std::fprintf(stderr, "deck: Card Number %d does not have a valid rarity value!\n", card_id);
        }
        return 0;
    }
    if (f.rarities & 0x1) {
        // The ticked lines are alternatives: a restricted card passes by bit 0x10 even if the line
        // for its rarity is not ticked.
        const bool pass = ((f.rarities & 0x2) && r.rarity < 2) || ((f.rarities & 0x4) && r.rarity == 4) ||
                          ((f.rarities & 0x8) && r.rarity == 2) || ((f.rarities & 0x10) && check_restricted(card_id)) ||
                          ((f.rarities & 0x20) && check_banned(card_id));
        if (!pass) return 0;
    }
    if ((f.abilities & 0x1) && !passes_abilities(r)) return 0;
    // A card without an artist name is refused even while the artist button is off.
    if (r.artist_name == nullptr || r.artist_name[0] == '\0') return 0;
    if (f.artist_button & 0x1) {
        const int index = artist_index(r.artist_name);
        if (!(f.artists & (1ull << (index % 64)))) return 0;
    }
    return 1;
}

// Places a button from the bar's height alone. A hidden or invalid index gets a rectangle at -100,
// which callers recognise by its left edge.
RECT filter_button_rect(const RECT& bar, int index)
{
    if (index < 0 || index > FILTER_HIT_LAST || !button_shown(index) || index < FILTER_BUTTON_FIRST)
        return RECT{-100, -100, -100, -100};
    const int h = bar.bottom - bar.top;
    // Buttons are h - 2 wide and follow one another at that step, with wider gaps between groups.
    // In a bar 30 high starting at 0, index 5 is at 1, index 11 at 1 + 28 * 6 + 6 = 175 and index
    // 18 at 1 + 28 * 13 + 12 = 377. A hidden button leaves its gap, since the place depends on the
    // index.
    int x = bar.left + 1 + (h - 2) * (index - 5);
    if (index >= 11 && index <= 17) x += 6;
    else if (index >= 18 && index <= 22) x += 12;
    else if (index >= 23) x += 20;
    return RECT{x, bar.top + 1, x + h - 2, bar.top + 1 + h - 3};
}

int filter_button_at(const RECT& bar, POINT point)
{
    for (int i = 0; i <= FILTER_HIT_LAST; ++i) {
        const RECT r = filter_button_rect(bar, i);
        if (r.left != -100 && ValdrennePtInRect(&r, point)) return i;
    }
    return -1;
}

int filter_button_on(int index)
{
    const Button* b = button(index);
    if (b == nullptr) return 0;
    uint32_t scratch = 0;
    return (*field_bits(b->field, &scratch) & b->bit) != 0 ? 1 : 0;
}

// Flips the button's bit and returns the new state, or 0 for an index without a button. It neither
// redraws nor refills; that is left to the caller.
int filter_toggle_button(int index)
{
    const Button* b = button(index);
    if (b == nullptr) return 0;
    uint32_t scratch = 0;
    store_bits(b->field, *field_bits(b->field, &scratch) ^ b->bit);
    return filter_button_on(index);
}

// Carries out one menu line and returns 1 if the id is known, also when its dialog was cancelled.
// Without a bar window the settings change but nothing is redrawn or refilled.
int filter_command(HWND bar, int command)
{
    CardFilterSettings& f = global_filters;
    int on_before = 1;  // whether the command's button was on: the lists are refilled only then
    switch (command) {
    case 102:
        // These masks are exactly the button bits of the three fields, so switching everything on
        // or off leaves the finer choices in types as they were.
        f.colours |= 0x3E;
        f.sets |= 0x15E;
        f.types |= 0x381091;
        break;
    case 103:
        f.colours &= 0xC1;
        f.sets = 0;
        f.types &= ~0x381091u;
        break;
    case 104: case 105: case 106: {
        const uint16_t bit = command == 104 ? 0x1000 : command == 105 ? 0x0020 : 0x0002;
        on_before = (f.sets & 0x002) != 0;
        if (!(f.base_edition & bit)) f.base_edition |= bit;
        else if (f.base_edition & ~bit & 0x1022) f.base_edition &= static_cast<uint16_t>(~bit);
        break;
    }
    case 4: case 5: case 6:
        on_before = (f.types & 0x1) != 0;
        f.types ^= 0x2u << (command - 4);
        break;
    case 7: case 8:
        on_before = (f.types & 0x10) != 0;
        f.types ^= 0x20u << (command - 7);
        break;
    case 9: case 10: case 11:
        on_before = (f.types & 0x80) != 0;
        f.types ^= 0x100u << (command - 9);
        // Choosing a kind takes the subtype list out of force.
        f.types &= ~0x800u;
        break;
    case 12:
        on_before = (f.types & 0x80) != 0;
        if (!show_dialog_filter_subtype(1)) return 1;
        // Once the list is in force, the kinds are moved aside, since passes_type would otherwise
        // admit whole kinds next to the chosen subtypes. With types at 0x980, 0x100 is stored and
        // 0x880 remains. When the list is no longer in force the stored kinds are put back.
        if ((f.types & 0x800) && g_stored_creature_kinds == 0) {
            g_stored_creature_kinds = f.types & 0x700;
            f.types &= ~0x700u;
        } else if (!(f.types & 0x800)) {
            f.types |= g_stored_creature_kinds;
            g_stored_creature_kinds = 0;
        }
        break;
    case 49:
        on_before = (f.artist_button & 0x1) != 0;
        if (!show_dialog_filter_subtype(0)) return 1;
        break;
    case 13: case 14: case 15: case 16: case 17: case 18:
        on_before = (f.types & 0x1000) != 0;
        f.types ^= 0x2000u << (command - 13);
        break;
    case 19: case 20: case 21:
        on_before = (f.cost_mode & 0x1) != 0;
        if (!ask_value(1, f.cost_value)) return 1;
        f.cost_value = static_cast<int16_t>(global_dlg_result);
        // Keeps the button bit and replaces the rest, so exactly one comparison is in force: id 21
        // with the button on gives 0x1 | 0x8 = 0x9. Power and toughness work the same way.
        f.cost_mode = static_cast<uint8_t>((f.cost_mode & 0x1) | (0x2 << (command - 19)));
        break;
    case 22:
        on_before = (f.cost_mode & 0x1) != 0;
        f.cost_mode = static_cast<uint8_t>((f.cost_mode & 0x1) | 0x10);
        break;
    case 23: case 24: case 25:
        on_before = (f.power_mode & 0x1) != 0;
        if (!ask_value(2, f.power_value)) return 1;
        f.power_value = static_cast<int16_t>(global_dlg_result);
        f.power_mode = static_cast<uint8_t>((f.power_mode & 0x1) | (0x2 << (command - 23)));
        break;
    case 26: case 27: case 28:
        on_before = (f.toughness_mode & 0x1) != 0;
        if (!ask_value(3, f.toughness_value)) return 1;
        f.toughness_value = static_cast<int16_t>(global_dlg_result);
        f.toughness_mode = static_cast<uint8_t>((f.toughness_mode & 0x1) | (0x2 << (command - 26)));
        break;
    default:
        if (command >= 29 && command <= 43) {
            on_before = (f.abilities & 0x1) != 0;
            f.abilities ^= static_cast<uint16_t>(0x2u << (command - 29));
        } else if (command >= 44 && command <= 48) {
            on_before = (f.rarities & 0x1) != 0;
            f.rarities ^= static_cast<uint8_t>(0x2u << (command - 44));
        } else {
            return 0;
        }
        break;
    }
    if (bar != nullptr) {
        redraw(bar, FALSE);
        // While the button is off its finer choices do not affect the lists, so the costly refill
        // is left out.
        if (on_before) refill(bar);
    }
    return 1;
}

LRESULT wndproc_CardListFilterClass(HWND bar, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        g_pressed = -1;
        g_press_can_activate = false;
        g_stored_creature_kinds = 0;
        // The settings are reset before the lists are filled, so that the first fill does not use
        // the choices of an earlier bar.
        global_filters = deck_initial_filters();
        g_cardsets_shown =
            (global_db_flags_1 & (DECK_RUN_STANDALONE | DECK_RUN_CLOSE_ASKS | DECK_RUN_GAUNTLET | DECK_RUN_HOST_FED))
                ? 0x5F
                : 0;
        global_filterbar_hwnd = bar;
        filter_cards_in_lists(global_listbox_hwnd, global_horzlist_hwnd);
        build_menus();
        return 0;
    case WM_DESTROY:
        if (g_bar_dc != nullptr) ValdrenneDeleteDC(g_bar_dc);
        if (g_bar_bitmap != nullptr) ValdrenneDeleteObject(g_bar_bitmap);
        g_bar_dc = nullptr;
        g_bar_bitmap = nullptr;
        for (HMENU& menu : g_menus) {
            if (menu != nullptr) ValdrenneDestroyMenu(menu);
            menu = nullptr;
        }
        global_filterbar_hwnd = nullptr;
        // A window destroyed in the middle of a press still has to stop its timer and give up the
        // capture, which the next case does.
        [[fallthrough]];
    case WM_CANCELMODE:
        ValdrenneKillTimer(bar, 1);
        if (GetCapture() == bar) ValdrenneReleaseCapture();
        g_pressed = -1;
        g_press_can_activate = false;
        return 0;
    case DECK_MSG_GET_EXPAND:
        rebuild_picture(bar);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        // Called even when there is no picture yet, because BeginPaint validates the window;
        // without it WM_PAINT would keep coming.
        HDC dc = ValdrenneBeginPaint(bar, &ps);
        if (g_bar_dc != nullptr)
            ValdrenneBitBlt(dc, 0, 0, g_bar_rect.right - g_bar_rect.left, g_bar_rect.bottom - g_bar_rect.top, g_bar_dc, 0,
                            0, SRCCOPY);
        ValdrenneEndPaint(bar, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // The picture covers the whole client area, so erasing first would only make the bar
        // flicker.
        return 1;
    case WM_LBUTTONDOWN: {
        RECT client{};
        ValdrenneGetClientRect(bar, &client);
        const POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        const int index = filter_button_at(client, p);
        if (index < 0) return 0;
        g_pressed = index;
        g_press_point = p;
        g_press_can_activate = true;
        // Capture brings the release here even if it happens outside the bar. The timer turns a
        // press held for half a second into a menu.
        ValdrenneSetCapture(bar);
        ValdrenneSetTimer(bar, 1, 500, nullptr);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (g_pressed >= 0 && g_press_can_activate) {
            RECT client{};
            ValdrenneGetClientRect(bar, &client);
            if (filter_button_at(client, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}) != g_pressed) {
                g_press_can_activate = false;
                ValdrenneKillTimer(bar, 1);
            }
        }
        return 0;
    case WM_LBUTTONUP: {
        ValdrenneKillTimer(bar, 1);
        if (GetCapture() == bar) ValdrenneReleaseCapture();
        // Takes copies before the state is cleared. After the hold timer has fired, g_pressed is
        // -1 and the release does nothing.
        const int pressed = g_pressed;
        const bool may = g_press_can_activate;
        g_pressed = -1;
        g_press_can_activate = false;
        RECT client{};
        ValdrenneGetClientRect(bar, &client);
        if (pressed < 0 || !may || filter_button_at(client, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}) != pressed)
            return 0;
        const bool was_on = filter_button_on(pressed) != 0;
        if (button(pressed) != nullptr) filter_toggle_button(pressed);
        // Sound 4 marks a button switched on; 5 marks one switched off or a click on a place
        // without a button.
        if (global_cfg.effects) play_sound(was_on || button(pressed) == nullptr ? 5 : 4, 400, 100, 0);
        SendMessageA(global_horzlist_hwnd, LB_SETCURSEL, 0, 0);
        filter_cards_in_lists(global_listbox_hwnd, global_horzlist_hwnd);
        redraw(bar, FALSE);
        return 0;
    }
    case WM_TIMER:
        if (wparam == 1 && g_pressed >= 0 && g_press_can_activate) {
            // The timer and the press are cleared before the menu opens, because the menu runs its
            // own message loop, in which a further tick would try to open it again. The capture is
            // released so that the menu can take the mouse.
            ValdrenneKillTimer(bar, 1);
            g_pressed = -1;
            g_press_can_activate = false;
            if (GetCapture() == bar) ValdrenneReleaseCapture();
            open_menu(bar, g_press_point);
        }
        return 0;
    case WM_RBUTTONDOWN:
        open_menu(bar, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
        return 0;
    case WM_INITMENUPOPUP:
    case WM_INITMENU:
        set_checks(reinterpret_cast<HMENU>(wparam));
        return 0;
    case WM_COMMAND:
        filter_command(bar, LOWORD(wparam));
        return 0;
    case DECK_MSG_CUE_QUERY: {
        RECT client{};
        ValdrenneGetClientRect(bar, &client);
        // The halves are read as signed, so a point left of or above the bar stays negative and
        // misses the buttons.
        const POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
        static const int kCueOrder[] = {11, 15, 14, 13, 12, 10, 7, 8, 6, 9, 5, 16, 17, 18, 19, 20, 21, 22,
                                        23, 24, 25, 26, 27, 28};
        for (int index : kCueOrder) {
            const RECT r = filter_button_rect(client, index);
            if (r.left == -100 || !ValdrennePtInRect(&r, p)) continue;
            // The cue text is left in the shared text lines for the sender. The result says how to
            // show it: 1 for a button that is on, 2 for one that is off and 0 for no cue.
            if (deckdll_load_text("cuecards", button(index)->cue) < 1) return 0;
            return filter_button_on(index) ? 1 : 2;
        }
        return 0;
    }
    default:
        return DefWindowProcA(bar, message, wparam, lparam);
    }
}
