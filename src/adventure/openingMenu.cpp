/*
 * Runs three modal menus on three graphics pages: page 0 is the screen, pages 1 and 2 hold
 * backgrounds and work in progress. Each Run function loads its texts and pictures, scales its
 * layout, and passes a control table and a draw function to run_wait_loop. That loop polls input
 * until a callback writes g_menu_selection_value, which the Run function then turns into its own
 * answer. The event callbacks repaint a control in the look they are given, and look 2 also
 * activates it. The entry painters rely on the page contents their Run function prepared, so they
 * work only while that menu is up.
 */
#include "adventure/openingMenu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "adventure/adventure_input.h"
#include "adventure/adventure_save.h"
#include "adventure/adventure_sound.h"
#include "adventure/adventure_ui.h"
#include "adventure/iniFile.h"
#include "adventure/valdrenne.h"
#include "art/fileio.h"
#include "art/gfx_palette.h"
#include "art/opt57_valdrenne_core.h"
#include "art/sprite.h"
#include "art/text.h"

int32_t g_menu_selection_value = -1;
int32_t g_opening_menu_entry_enabled[4] = {1, 1, 1, 1};
// Indexed by the menu value less one: the second row has value 2, so entry 1 gives 5, white.
const int32_t g_color_menu_selection_to_deck_color[5] = {4, 5, 1, 3, 2};
const char kValdrenneVersionText[] = "Valdrenne 1.0";

// The rectangle is written twice, into the first four fields and the next four. In the opening,
// difficulty and colour rows aux is the row index the painters use, while value is what a press
// stores.
#define MENU_ROW(x, y, w, h, callback, activate, value, aux, select, press, code) \
    {x, y, w, h, x, y, w, h, callback, activate, value, aux, select, press, code, 0, {nullptr, nullptr, nullptr, nullptr}}

// clang-format off
MenuControl g_opening_menu_controls[4] = {
    MENU_ROW(184, 289, 277, 40, HandleOpeningMenuControlEvent, HandleOpeningMenuControlActivate, 1, 0, "Ss", nullptr, 0),
    MENU_ROW(184, 330, 277, 40, HandleOpeningMenuControlEvent, HandleOpeningMenuControlActivate, 2, 1, "Ll", nullptr, 0),
    MENU_ROW(184, 371, 277, 40, HandleOpeningMenuControlEvent, HandleOpeningMenuControlActivate, 3, 2, "rR", nullptr, 0),
    MENU_ROW(184, 412, 277, 40, HandleOpeningMenuControlEvent, HandleOpeningMenuControlActivate, 5, 3, "Ee\x1B", "\x1B", 0),
};

// Values are the level plus one, so that the Escape row's 0 becomes -1 when RunDifficultyMenu
// subtracts one. The Escape row lies at -1 with no area to point at and is reached by its key.
MenuControl g_difficulty_menu_controls[5] = {
    MENU_ROW(280, 80, 270, 84, HandleDifficultyMenuControlEvent, HandleDifficultyMenuControlActivate, 1, 0, nullptr, nullptr, 0),
    MENU_ROW(280, 180, 270, 84, HandleDifficultyMenuControlEvent, HandleDifficultyMenuControlActivate, 2, 1, nullptr, nullptr, 0),
    MENU_ROW(280, 280, 270, 84, HandleDifficultyMenuControlEvent, HandleDifficultyMenuControlActivate, 3, 2, nullptr, nullptr, 0),
    MENU_ROW(280, 380, 270, 84, HandleDifficultyMenuControlEvent, HandleDifficultyMenuControlActivate, 4, 3, nullptr, nullptr, 0),
    MENU_ROW(-1, -1, -1, -1, HandleEscControlEvent, ActivateSelectedMenuValue, 0, 0, "\x1B", "\x1B", 0),
};

// Values 1 to 5 count the swatches from the top, and 0 is Escape, which RunColorMenu's range check
// turns into -1.
MenuControl g_color_menu_controls[6] = {
    MENU_ROW(51, 67, 270, 75, HandleColorMenuControlEvent, HandleColorMenuControlActivate, 1, 0, nullptr, nullptr, 0),
    MENU_ROW(51, 142, 270, 75, HandleColorMenuControlEvent, HandleColorMenuControlActivate, 2, 1, nullptr, nullptr, 0),
    MENU_ROW(51, 217, 270, 75, HandleColorMenuControlEvent, HandleColorMenuControlActivate, 3, 2, nullptr, nullptr, 0),
    MENU_ROW(51, 292, 270, 75, HandleColorMenuControlEvent, HandleColorMenuControlActivate, 4, 3, nullptr, nullptr, 0),
    MENU_ROW(51, 367, 270, 75, HandleColorMenuControlEvent, HandleColorMenuControlActivate, 5, 4, nullptr, nullptr, 0),
    MENU_ROW(-1, -1, -1, -1, HandleEscControlEvent, ActivateSelectedMenuValue, 0, 0, "\x1B", "\x1B", 0),
};
// clang-format on
#undef MENU_ROW

namespace {

// The tables of these start in 640 x 480 design units and are overwritten with screen units the
// first time their menu runs.
struct Rect {
    int x, y, w, h;
};

// ---- shared ------------------------------------------------------------------------------------------------------

// Each table once per process; NULL when the file has no such table.
char** text_table(char**& table, bool& loaded, const char* name)
{
    // The flag and not the pointer tells whether the table was asked for: a missing table stays
    // NULL, and testing the pointer would load it and report the fault again on each showing.
    if (!loaded) {
        char scratch[INI_LINE_BYTES] = "";
        table = LoadIniEscapedStringTable(g_advbuttons_ini_file, name, scratch);
        SayIniTableFault(name);
        loaded = true;
    }
    return table;
}

// Describes a whole page for the drawing calls. The clip is the page's own size, or the screen's
// when the page slot is empty.
PageBounds bounds_of(int page, int font_slot)
{
    PageBounds b{page, 0, 0, global_screen_width, global_screen_height, 1, 15, 4, font_slot};
    if (GraphicsPage* p = g_graphics_pages[page]) {
        b.clip_right = p->width;
        b.clip_bottom = p->height;
    }
    return b;
}

void copy_rect(int from, int sx, int sy, int w, int h, int to, int dx, int dy)
{
    const PageBounds a = bounds_of(from, 0), b = bounds_of(to, 0);
    BlitGraphicsRect(&a, sx, sy, w, h, &b, dx, dy);
}

void stretch_rect(int from, int sx, int sy, int sw, int sh, int to, int dx, int dy, int dw, int dh)
{
    const PageBounds a = bounds_of(from, 0), b = bounds_of(to, 0);
    StretchBlitGraphicsRect(&a, sx, sy, sw, sh, &b, dx, dy, dw, dh);
}

// Registers the controls on a new level and waits until one of them stores the selection.
int run_wait_loop(MenuControl* controls, int n, void (*draw)())
{
    // -1 is the waiting mark, so no control run through this loop may have -1 as its value, or its
    // press would never end the wait. It is set before the controls are registered, so that an
    // answer from an earlier menu cannot end this one at once.
    g_menu_selection_value = -1;
    const int level = BeginMenuContext();
    ResetMenuContext(level);
    AddMenuControlsToContext(controls, n, level);
    if (draw != nullptr) draw();
    // What the screen before left (the release of a click it took on its press: the portrait editor's) must not
    // choose here.
    ClearInputAndWaitForMouseRelease();
    // Nothing in the loop writes the selection directly: the control callbacks do, called from
    // within the two updates.
    while (g_menu_selection_value == -1) {
        UpdateMouseSnapshot();
        UpdateMenuControlSelection();
    }
    EndMenuContext();
    // Once the menu has ended, the level just above the current one is cleared, so that its
    // controls do not linger. If that index would pass the last level, the level this menu was
    // given is cleared instead.
    ResetMenuContext(g_menu_context_index + 1 < MENU_CONTEXT_LEVELS ? g_menu_context_index + 1 : level);
    return g_menu_selection_value;
}

// The hit test of the three drawing event callbacks. While g_menu_render_guard is set it lets each
// control through, so that a menu can paint its entries wherever the pointer is.
bool pointer_outside(const MenuControl* control)
{
    return !g_menu_render_guard && !MenuControlContainsPoint(control, g_mouse_x, g_mouse_y);
}

void play_button_sound()
{
    PlaySoundEffectOnChannel("x:sound\\button2.wav", 15, 100, 100, 0);
}

// ---- the opening menu --------------------------------------------------------------------------------------------

char** g_opening_texts = nullptr;
bool g_opening_texts_loaded = false;
// The opening menu's board ends inside its frame at this design x; below the board the program's name and version
// stand on the picture's foot, a few units up from the screen's edge.
constexpr int kOpeningBoardRight = 465;
constexpr int kOpeningBoardBottom = 460;
// Rows are 41 units apart: 289, 330, 371, 412. The control rectangles in g_opening_menu_controls
// start at the same corners, so a change to one table needs the same change in the other.
Rect g_opening_menu_entry_rects[4] = {{184, 289, 265, 41}, {184, 330, 265, 41}, {184, 371, 265, 41}, {184, 412, 265, 41}};
int g_opening_menu_entry_height = 41;
int g_opening_menu_icon_size = 24;
bool g_opening_menu_scaled = false;
EncodedSprite* g_opening_sprites[SPRITE_FILE_MAX_ENTRIES];
int g_opening_sprite_count = 0;

// A disabled entry's ink: a muted grey that still reads on the menu's dark wood.
constexpr PALETTEENTRY kDisabledEntryInk = {150, 138, 120, 0};

// The index of the palette in force whose colour is nearest the given one.
int palette_index_nearest(const PALETTEENTRY& want)
{
    // The greatest possible distance is 3 * 255 * 255 = 195075, far below 1 << 30, so entry 0
    // always replaces the starting value. On a tie the lower index stays. The search runs at each
    // drawing of a disabled entry, because the palette may have changed since the last.
    int best = 0, best_distance = 1 << 30;
    for (int i = 0; i < 256; ++i) {
        const PALETTEENTRY& e = g_palette_entries[i];
        const int dr = e.peRed - want.peRed, dg = e.peGreen - want.peGreen, db = e.peBlue - want.peBlue;
        const int d = dr * dr + dg * dg + db * db;
        if (d < best_distance) {
            best_distance = d;
            best = i;
        }
    }
    return best;
}

const EncodedSprite* opening_icon(int look)
{
    // Looks 1 to 3 give entries 15 to 17, and any other look gives the normal icon, 14. A sprite
    // file with too few entries gives a null icon instead of a read past the loaded pointers.
    const int index = 14 + (look >= 1 && look <= 3 ? look : 0);
    return index < g_opening_sprite_count ? g_opening_sprites[index] : nullptr;
}

const char* opening_text(int row)
{
    // The exit row takes its text from entry 4, skipping entry 3. This matches its control value
    // 5, which RunOpeningMenu also answers as 4.
    return IniStringTableEntry(g_opening_texts, row == 3 ? 4 : row);
}

// Builds the row away from the screen to avoid flicker: the clean background comes from page 2 to
// page 1, icon and words are drawn there, and the finished strip goes to page 0. Starting from the
// clean background also wipes the previous look.
void DrawOpeningMenuEntry(int row, int look)
{
    const Rect& e = g_opening_menu_entry_rects[row];
    // The strip is 45 units high while rows are 41 apart, so it reaches 4 units into the next row.
    // That row's icon begins 8 units down, so it is not cut.
    const int strip_w = global_screen_width - e.x, strip_h = ScaleUiCoordinate(45);
    copy_rect(2, e.x, e.y, strip_w, strip_h, 1, e.x, e.y);
    // The margin that centres the icon in the row, used on the left as well: (41 - 24) / 2 = 8 in
    // design units.
    const int f = (g_opening_menu_entry_height - g_opening_menu_icon_size) / 2;
    // The pressed look moves the icon down and to the right by half of two scaled units; the words
    // stay where they are.
    const int shift = look == 2 ? ScaleUiCoordinate(2) / 2 : 0;
    PageBounds one = bounds_of(1, 6);
    DrawEncodedImageResampled(&one, e.x + f + shift, e.y + f + shift, g_opening_menu_icon_size,
                              g_opening_menu_icon_size, opening_icon(look));
    // Centres the text on the icon's middle. With design sizes and font size 20 that is 8 + 12 -
    // 10 = 10 units below the row's top.
    const int text_y = e.y + f + g_opening_menu_icon_size / 2 - GetFontStyleSize(6) / 2;
    // The entry's row of the board, from its left edge to the board's frame (x 465).
    const PageTextBox box(&one, e.x, e.y, ScaleUiCoordinate(kOpeningBoardRight) - e.x, g_opening_menu_entry_height);
    // A disabled entry's words are dimmed with its grey button, so that they do not read as a choice the player
    // can make.
    const int ink = look == 3 ? palette_index_nearest(kDisabledEntryInk) : 156;
    DrawFormattedTextShadowed(&one, ink, e.x + f + ScaleUiCoordinate(36), text_y, "%s", opening_text(row));
    copy_rect(1, e.x, e.y, strip_w, strip_h, 0, e.x, e.y);
}

void scale_opening_menu_once()
{
    for (MenuControl& c : g_opening_menu_controls) ScaleMenuControlOnce(&c);
    // The rectangles and sizes are scaled in place, so a second pass would scale them twice. The
    // flag keeps them as they are when the menu is shown again.
    if (g_opening_menu_scaled) return;
    for (Rect& r : g_opening_menu_entry_rects)
        r = {ScaleUiCoordinate(r.x), ScaleUiCoordinate(r.y), ScaleUiCoordinate(r.w), ScaleUiCoordinate(r.h)};
    g_opening_menu_entry_height = ScaleUiCoordinate(g_opening_menu_entry_height);
    g_opening_menu_icon_size = ScaleUiCoordinate(g_opening_menu_icon_size);
    g_opening_menu_scaled = true;
}

void draw_opening_menu()
{
    // Each entry is painted once through its own event callback path; the disabled branch also
    // sets the state that makes the callback refuse later events.
    for (int row = 0; row < 4; ++row) {
        MenuControl* c = &g_opening_menu_controls[row];
        if (g_opening_menu_entry_enabled[row])
            RenderAdvMenuControlNormally(c);
        else
            RenderAdvMenuControlDisabled(c);
    }
}

// A slot that lost one of its files is still a save: the load screen lists it and names the file it lacks.
bool any_player_save()
{
    // Slots 4 to 13 count here. Slot 3 is left out because it has its own row, the continue entry,
    // so a game in slot 3 alone leaves the load row disabled.
    for (int slot = 4; slot <= 13; ++slot)
        if (SaveSlotHoldsGame(slot)) return true;
    return false;
}

// ---- the difficulty menu -------------------------------------------------------------------------------------------

char** g_diff_caption = nullptr;
bool g_diff_caption_loaded = false;
char** g_diff_texts = nullptr;
bool g_diff_texts_loaded = false;
Rect g_difficulty_menu_preview_rects[4] = {{455, 75, 122, 92}, {455, 175, 122, 92}, {455, 275, 122, 92}, {455, 375, 122, 92}};
bool g_difficulty_menu_scaled = false;

// Takes the normal picture from page 1 and the lit one from page 2, both already lying at their
// screen position, so looks 0 and 1 are plain copies with the same coordinates on both sides.
void DrawDifficultyMenuEntry(int level, int look)
{
    const Rect& r = g_difficulty_menu_preview_rects[level];
    if (look == 1) {
        copy_rect(2, r.x, r.y, r.w, r.h, 0, r.x, r.y);
    } else if (look == 2) {
        // The kept column sits at (200, 0) of page 1; the piece behind the picture goes to page 1's corner, the lit
        // picture is stretched into it shifted by 4 pixels, and the result goes to the picture's place.
        copy_rect(1, 200 + r.x - ScaleUiCoordinate(433), r.y - ScaleUiCoordinate(67), r.w, r.h, 1, 0, 0);
        // The size is reduced by the same 4 pixels as the shift, so the picture still ends at the
        // rectangle's edge and the strip of background shows only at the top and left.
        stretch_rect(2, r.x, r.y, r.w, r.h, 1, 4, 4, r.w - 4, r.h - 4);
        copy_rect(1, 0, 0, r.w, r.h, 0, r.x, r.y);
    } else {
        copy_rect(1, r.x, r.y, r.w, r.h, 0, r.x, r.y);
    }
}

void draw_difficulty_pictures()
{
    for (int level = 0; level < 4; ++level) DrawDifficultyMenuEntry(level, 0);
}

// ---- the colour menu ---------------------------------------------------------------------------------------------------

char** g_color_caption = nullptr;
bool g_color_caption_loaded = false;
char** g_color_names = nullptr;
bool g_color_names_loaded = false;
char** g_color_flavour = nullptr;
bool g_color_flavour_loaded = false;
Rect g_color_menu_swatch_rects[5] = {{51, 67, 70, 75}, {51, 142, 70, 75}, {51, 217, 70, 75}, {51, 292, 70, 75}, {51, 367, 70, 75}};
bool g_color_menu_scaled = false;
// The first index is the picture set (0 normal, 1 highlighted or pressed), the second the row. The
// pointers are valid only while RunColorMenu is waiting.
EncodedSprite* g_color_swatches[2][5];

void DrawColorMenuEntry(int row, int look)
{
    const Rect& r = g_color_menu_swatch_rects[row];
    const EncodedSprite* swatch = g_color_swatches[look == 1 || look == 2 ? 1 : 0][row];
    // The pressed swatch is drawn 2 pixels smaller on each side over page 2, which holds the
    // picture without texts. Drawn straight to the screen, it would leave the rim of the larger
    // swatch visible around it.
    if (look == 2) {
        PageBounds two = bounds_of(2, 0);
        DrawEncodedImageResampled(&two, r.x + 2, r.y + 2, r.w - 4, r.h - 4, swatch);
        copy_rect(2, r.x, r.y, r.w, r.h, 0, r.x, r.y);
    } else {
        PageBounds screen = bounds_of(0, 0);
        DrawEncodedImageResampled(&screen, r.x, r.y, r.w, r.h, swatch);
    }
}

void draw_color_swatches()
{
    for (int row = 0; row < 5; ++row) DrawColorMenuEntry(row, 0);
}

}  // namespace

// ---- callbacks -------------------------------------------------------------------------------------------------------

int HandleOpeningMenuControlEvent(MenuControl* control, int look)
{
    // Answering 0 leaves the entry unpainted and unpressed. The state is tested as well as the
    // pointer, so a disabled row does not light up when the pointer crosses it.
    if (pointer_outside(control) || control->state == MENU_CONTROL_DISABLED) return 0;
    DrawOpeningMenuEntry(control->aux, look);
    // The pressed look is painted before the activation, so the player sees the press before the
    // stored value ends the wait.
    if (look == 2 && control->activate != nullptr) control->activate(control);
    return 1;
}

int HandleDifficultyMenuControlEvent(MenuControl* control, int look)
{
    if (pointer_outside(control) || control->state == MENU_CONTROL_DISABLED) return 0;
    DrawDifficultyMenuEntry(control->aux, look);
    if (look == 2 && control->activate != nullptr) control->activate(control);
    return 1;
}

int HandleColorMenuControlEvent(MenuControl* control, int look)
{
    if (pointer_outside(control) || control->state == MENU_CONTROL_DISABLED) return 0;
    DrawColorMenuEntry(control->aux, look);
    if (look == 2 && control->activate != nullptr) control->activate(control);
    return 1;
}

int HandleOpeningMenuControlActivate(MenuControl* control)
{
    play_button_sound();
    g_menu_selection_value = control->value;
    return 1;
}

// Shares the opening menu's action, since sound and stored value are the same; only the control's
// value differs.
int HandleDifficultyMenuControlActivate(MenuControl* control)
{
    return HandleOpeningMenuControlActivate(control);
}

int HandleColorMenuControlActivate(MenuControl* control)
{
    return HandleOpeningMenuControlActivate(control);
}

int HandleEscControlEvent(MenuControl* control, int look)
{
    // There is no pointer test, because this control has no place on the screen. Looks other than
    // the press are ignored.
    if (look == 2) g_menu_selection_value = control->value;
    return 0;
}

int ActivateSelectedMenuValue(MenuControl* control)
{
    g_menu_selection_value = control->value;
    return 1;
}

int SetSelectedMenuValue(MenuControl* control)
{
    g_menu_selection_value = control->value;
    return 1;
}

int RenderAdvMenuControlDisabled(MenuControl* control)
{
    const int32_t before = control->state;
    // Both settings are needed to get the picture drawn: the guard passes the hit test, and state
    // 0 passes the callback's test for a disabled control, which would otherwise stop an entry
    // already disabled by an earlier showing. The disabled state is set only after the drawing.
    g_menu_render_guard = 1;
    control->state = 0;
    if (control->callback != nullptr) control->callback(control, 3);
    g_menu_render_guard = 0;
    control->state = MENU_CONTROL_DISABLED;
    return before;
}

void PumpOpeningMenuWait()
{
    UpdateMouseSnapshot();
}

// ---- the menus -----------------------------------------------------------------------------------------------------------

int RunOpeningMenu()
{
    // The table is kept in g_opening_texts through the reference argument, which is why the
    // returned pointer is not used.
    text_table(g_opening_texts, g_opening_texts_loaded, "openingMenu");
    SetFontStyleSize(6, ScaleUiCoordinate(20));
    g_menu_selection_value = -1;
    AnimatePaletteToColor(nullptr, g_default_palette_fade_steps);
    LoadPcxIntoPage(1, "menubak.pic");
    // The picture goes to the screen and also to page 2, which stays untouched as the clean
    // background DrawOpeningMenuEntry starts from. Page 1 is free for composing after this.
    stretch_rect(1, 0, 0, 640, 480, 0, 0, 0, global_screen_width, global_screen_height);
    stretch_rect(1, 0, 0, 640, 480, 2, 0, 0, global_screen_width, global_screen_height);
    FadeInPaletteFromGray(0, g_default_palette_fade_steps);

    PageBounds version = bounds_of(0, 1);
    version.text_colour = 255;
    // The size less one leaves out the terminating zero, so 13 characters are measured.
    const int version_width =
        MeasureTextSpanWidth(&version, kValdrenneVersionText, static_cast<int>(sizeof kValdrenneVersionText - 1));
    const int foot = ScaleUiCoordinate(kOpeningBoardBottom);
    const PageTextBox below(&version, 0, foot, global_screen_width, global_screen_height - foot);
    // The line is on page 0 only. The lowest entry strip ends at 412 + 45 = 457, above the foot at
    // 460, so repainting the entries does not wipe it.
    DrawTextLine(&version, global_screen_width / 2 - version_width / 2,
                 global_screen_height - GetFontLineHeight(1) - ScaleUiCoordinate(2), kValdrenneVersionText);

    g_opening_menu_entry_enabled[0] = 1;
    g_opening_menu_entry_enabled[1] = any_player_save() ? 1 : 0;
    g_opening_menu_entry_enabled[2] = SaveSlotHoldsGame(3);
    g_opening_menu_entry_enabled[3] = 1;

    // The icons must be loaded before the wait, since its first drawing already uses them.
    g_opening_sprite_count = ReadSpriteEntryPointers(g_opening_sprites, "begin.spr");
    scale_opening_menu_once();
    const int selection = run_wait_loop(g_opening_menu_controls, 4, draw_opening_menu);
    // The entries are released through the first pointer, and the count goes to 0 so that
    // opening_icon answers null instead of a freed pointer.
    if (g_opening_sprite_count > 0) FreeSpriteBlob(g_opening_sprites[0]);
    g_opening_sprite_count = 0;
    // Values 1, 2, 3 and 5 become 0, 1, 2 and 4.
    return selection - 1;
}

int RunDifficultyMenu()
{
    text_table(g_diff_caption, g_diff_caption_loaded, "diffCaption");
    text_table(g_diff_texts, g_diff_texts_loaded, "diffs");
    AnimatePaletteToColor(nullptr, g_default_palette_fade_steps);
    LoadPcxIntoPage(1, "menu2.pic");
    stretch_rect(1, 0, 0, 640, 480, 0, 0, 0, global_screen_width, global_screen_height);

    PageBounds screen = bounds_of(0, 7);
    // The menu's sizes of font 7 are its own: the size the screens after it write with is put back.
    const int kept_size = GetFontStyleSize(7);
    SetFontStyleSize(7, ScaleUiCoordinate(27));
    {
        // The caption on the wall above the pictures' column (y 67).
        const PageTextBox wall(&screen, 0, 0, global_screen_width, ScaleUiCoordinate(67));
        DrawFormattedTextShadowedCentered(&screen, 118, ScaleUiCoordinate(320), ScaleUiCoordinate(45), "%s",
                                          IniStringTableEntry(g_diff_caption, 0));
    }
    SetFontStyleSize(7, ScaleUiCoordinate(22));
    for (int i = 0; i < 4; ++i) {
        // Each level's name and words on the wall left of its picture (the column begins at x 433), their lines a
        // few rows apart: at the font's line a descender met the capitals of the line below.
        const char* text = IniStringTableEntry(g_diff_texts, i);
        // The widest line sets the left edge, so the block ends at 432, just left of the picture
        // column, and its lines share that left edge.
        const int x = ScaleUiCoordinate(432) - MeasureMultilineTextWidth(&screen, text);
        const PageTextBox wall(&screen, 0, ScaleUiCoordinate(67 + 100 * i), ScaleUiCoordinate(433), ScaleUiCoordinate(100));
        const int step = GetFontLineHeight(7) + TextMenuLineLeading();
        const int lines = 1 + static_cast<int>(std::count(text, text + std::strlen(text), '\n'));
        // Centres the block on 117 + 100 * i, the middle of the level's band. For level 0 with two
        // lines and a step of 26 the first line is at 117 - 2 * 26 / 2 = 91 and the second at 117.
        int y = ScaleUiCoordinate(117 + 100 * i) - lines * step / 2;
        // Splits the text at its line breaks. The last piece has no break after it, so line
        // becomes null and the loop ends; an empty line still moves y down one step.
        for (const char* line = text; line != nullptr; y += step) {
            const char* end = std::strchr(line, '\n');
            const std::string one(line, end != nullptr ? static_cast<size_t>(end - line) : std::strlen(line));
            DrawFormattedTextShadowed(&screen, 123, x, y, "%s", one.c_str());
            line = end != nullptr ? end + 1 : nullptr;
        }
    }
    SetFontStyleSize(7, kept_size);

    // The column behind the pictures, kept at (200, 0) of page 1 for the pressed look. It passes through page 2 so
    // that the stretch never reads what it has already written.
    copy_rect(1, 433, 67, 164, 413, 2, 0, 0);
    stretch_rect(2, 0, 0, 164, 413, 1, 200, 0, ScaleUiCoordinate(164), ScaleUiCoordinate(413));
    FadeInPaletteFromGray(0, g_default_palette_fade_steps);

    const int px = ScaleUiCoordinate(433), py = ScaleUiCoordinate(67);
    const int pw = ScaleUiCoordinate(164), ph = ScaleUiCoordinate(413);
    // This picture is 164 wide and loads at the corner, so it stops short of the column kept at x
    // 200. It is then stretched to the screen position on the same page, where
    // DrawDifficultyMenuEntry looks for it.
    LoadPcxResource(1, 0, 0, "menu2-norm.pic", nullptr);
    stretch_rect(1, 0, 0, 164, 413, 1, px, py, pw, ph);
    LoadPcxResource(2, 0, 0, "menu2-hi.pic", nullptr);
    stretch_rect(2, 0, 0, 164, 413, 2, px, py, pw, ph);

    for (MenuControl& c : g_difficulty_menu_controls) ScaleMenuControlOnce(&c);
    if (!g_difficulty_menu_scaled) {
        for (Rect& r : g_difficulty_menu_preview_rects)
            r = {ScaleUiCoordinate(r.x), ScaleUiCoordinate(r.y), ScaleUiCoordinate(r.w), ScaleUiCoordinate(r.h)};
        g_difficulty_menu_scaled = true;
    }
    // Levels 1 to 4 become 0 to 3 and Escape's 0 becomes -1.
    return run_wait_loop(g_difficulty_menu_controls, 5, draw_difficulty_pictures) - 1;
}

int RunColorMenu()
{
    text_table(g_color_caption, g_color_caption_loaded, "colorCaption");
    text_table(g_color_names, g_color_names_loaded, "colorMenuColors");
    text_table(g_color_flavour, g_color_flavour_loaded, "colorMenuFlavor");
    AnimatePaletteToColor(nullptr, g_default_palette_fade_steps);
    if (g_graphics_bpp == 8) ClearGraphicsPageWithPaletteColor(0, 0);
    LoadPcxIntoPage(1, "menu3.pic");
    // The stretch goes to page 2 and the result is copied back, because stretching page 1 onto
    // itself would read pixels already overwritten. Page 2 keeps the picture without words for the
    // pressed swatches.
    stretch_rect(1, 0, 0, 640, 480, 2, 0, 0, global_screen_width, global_screen_height);
    copy_rect(2, 0, 0, global_screen_width, global_screen_height, 1, 0, 0);

    PageBounds one = bounds_of(1, 7);
    // The menu's sizes of font 7 are its own: the size the screens after it write with is put back.
    const int kept_size = GetFontStyleSize(7);
    SetFontStyleSize(7, ScaleUiCoordinate(27));
    {
        // The caption on the wood above the panel (y 59).
        const PageTextBox wood(&one, 0, 0, global_screen_width, ScaleUiCoordinate(59));
        DrawFormattedTextShadowedCentered(&one, 155, ScaleUiCoordinate(320), ScaleUiCoordinate(34), "%s",
                                          IniStringTableEntry(g_color_caption, 0));
    }
    // Each colour's name and words in its row of the panel, right of its swatch (x 120), up to the panel's frame.
    const auto row = [&](int i) {
        return PageTextBox(&one, ScaleUiCoordinate(120), ScaleUiCoordinate(64 + 76 * i), ScaleUiCoordinate(596) - ScaleUiCoordinate(120),
                           ScaleUiCoordinate(74));
    };
    SetFontStyleSize(7, ScaleUiCoordinate(18));
    for (int i = 0; i < 5; ++i) {
        const PageTextBox box = row(i);
        DrawFormattedTextShadowed(&one, 163, ScaleUiCoordinate(125), ScaleUiCoordinate(76 + 76 * i), "%s",
                                  IniStringTableEntry(g_color_names, i));
    }
    SetFontStyleSize(7, ScaleUiCoordinate(10));
    // A second pass, so that the font size is changed once and not for each row. The smaller text
    // starts 24 units below the name and 8 further right.
    for (int i = 0; i < 5; ++i) {
        const PageTextBox box = row(i);
        DrawFormattedTextShadowed(&one, 113, ScaleUiCoordinate(133), ScaleUiCoordinate(100 + 76 * i), "%s",
                                  IniStringTableEntry(g_color_flavour, i));
    }
    SetFontStyleSize(7, kept_size);

    AnimatePaletteToColor(nullptr, 4);
    // The words were composed on page 1 and reach the screen in one copy, between the two palette
    // animations. After this copy page 1 is no longer needed and serves to load the swatch files.
    copy_rect(1, 0, 0, global_screen_width, global_screen_height, 0, 0, 0);
    LoadPcxPalette("menu3.pic", PALETTE_TARGET_APPLY);
    FadeInPaletteFromGray(0, g_default_palette_fade_steps);

    RECT saved_clip;
    // The old clip of page 2 is kept in saved_clip and put back at the end, so the screens that
    // follow find it unchanged.
    PushGraphicsClipRect(&saved_clip, &g_page2_window_bounds, 0, 0, global_screen_width, global_screen_height);
    BeginSpriteEncodeSession();
    // Remembers the blob this menu's swatches are encoded into, so that the release below can tell
    // whether it is still the current one.
    uint8_t* const session = g_sprite_blob_base;
    static const char* const kSwatchFiles[2] = {"menu3-but1.pic", "menu3but.pic"};
    for (int set = 0; set < 2; ++set) {
        LoadPcxResource(1, 0, 0, kSwatchFiles[set], nullptr);
        // The swatches lie one below another, 75 apart, so row 2 is cut from y 150. They are
        // encoded at their file size and resampled at each drawing, so this needs no scaling.
        for (int i = 0; i < 5; ++i) g_color_swatches[set][i] = EncodeSpriteFromPage(1, 0, 75 * i, 70, 75);
    }

    for (MenuControl& c : g_color_menu_controls) ScaleMenuControlOnce(&c);
    if (!g_color_menu_scaled) {
        for (Rect& r : g_color_menu_swatch_rects)
            r = {ScaleUiCoordinate(r.x), ScaleUiCoordinate(r.y), ScaleUiCoordinate(r.w), ScaleUiCoordinate(r.h)};
        g_color_menu_scaled = true;
    }
    const int value = run_wait_loop(g_color_menu_controls, 6, draw_color_swatches);
    // Freed only while the base still points at this session's blob; if another has taken its
    // place, this one is not freed here. The swatch pointers are cleared in either case, so none
    // outlives the menu.
    if (g_sprite_blob_base == session) FreeSpriteBlob(session);
    for (auto& set : g_color_swatches)
        for (EncodedSprite*& s : set) s = nullptr;
    PushGraphicsClipRect(&saved_clip, &g_page2_window_bounds, saved_clip.left, saved_clip.top, saved_clip.right,
                         saved_clip.bottom);
    // The range check keeps Escape's 0 from indexing entry -1 of the table. Value 1 reads entry 0
    // and answers 4, red.
    return value >= 1 && value <= 5 ? g_color_menu_selection_to_deck_color[value - 1] : -1;
}
