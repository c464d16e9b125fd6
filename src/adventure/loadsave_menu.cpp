#include "adventure/loadsave_menu.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "adventure/adventure_input.h"
#include "adventure/adventure_save.h"
#include "adventure/adventure_sound.h"
#include "adventure/adventure_text_files.h"
#include "adventure/adventure_ui.h"
#include "adventure/name_entry.h"
#include "adventure/offered_text.h"
#include "adventure/openingMenu.h"
#include "adventure/screen_kit.h"
#include "adventure/valdrenne.h"
#include "art/fileio.h"
#include "art/gfx_palette.h"
#include "art/opt57_valdrenne_core.h"
#include "art/text.h"
#include "data/savegame.h"
#include "win32/file_io.h"
#include "win32/file_replace.h"
#include "win32/text_copy.h"

char g_loadsave_slot_descriptions[LOADSAVE_SLOTS][LOADSAVE_DESCRIPTION_BYTES];
int32_t g_loadsave_slot_has_data[LOADSAVE_SLOTS];
int32_t g_loadsave_menu_selection = -1;
int32_t g_loadsave_edit_active = 0;
int32_t g_loadsave_cursor_index = 0;
int32_t g_loadsave_insert_mode = 0;
int32_t g_loadsave_text_offered = 0;

#define SLOT_ROW(i)                                                                                                 \
    {44, 85 + 30 * (i), 360, 27, 44, 85 + 30 * (i), 360, 27, HandleLoadSaveSlotControlEvent,                        \
     ActivateLoadSaveSlotControl, LOADSAVE_FIRST_SLOT + (i), i, nullptr, nullptr, 0, 0, {nullptr, nullptr, nullptr, nullptr}}
MenuControl g_loadsave_menu_controls[LOADSAVE_SLOTS + 1] = {
    SLOT_ROW(0), SLOT_ROW(1), SLOT_ROW(2), SLOT_ROW(3), SLOT_ROW(4),
    SLOT_ROW(5), SLOT_ROW(6), SLOT_ROW(7), SLOT_ROW(8), SLOT_ROW(9),
    {180, 416, 89, 35, 180, 416, 89, 35, RenderLoadSaveCancelButton, ActivateLoadSaveEscControl, LOADSAVE_CANCEL_VALUE,
     0, "\x1B", "\x1B", 0, 0, {nullptr, nullptr, nullptr, nullptr}},
};
#undef SLOT_ROW

namespace {

// The slot whose new description waits for its save (-1 none), and the description it had.
int g_loadsave_pending_slot = -1;
char g_loadsave_pending_old[LOADSAVE_DESCRIPTION_BYTES];

constexpr int kMaxLength = LOADSAVE_DESCRIPTION_BYTES - 1;
constexpr int kButtonWidth = 360;
constexpr int kButtonHeight = 26;
constexpr int kEmptySlotGrey = 17;  // the lightest shade of the palette's grey ramp
// A selected description's ink, on a band of the pressed slot's light text colour: the palette's dark brown.
constexpr int kSelectedDescriptionInk = 237;
// The title's plate: a dark brown of the adventure palette edged in black, a margin round the title's line.
constexpr int kTitlePlate = 237, kTitlePlateEdge = 0;
constexpr int kTitleMarginX = 12, kTitleMarginY = 4;

enum Piece {
    kTopCentre, kTopLeft, kTopRight, kBottomLeft, kBottomRight, kTopEdge, kRightEdge, kBottomEdge, kLeftEdge,
    kSlotNormal, kSlotPressed = kSlotNormal + 3, kPieceCount = kSlotPressed + 3
};
struct Cell {
    int x, y, w, h;
};
// clang-format off
const Cell kCells[kPieceCount] = {
    {1, 1, 64, 25}, {66, 1, 14, 14}, {131, 1, 14, 14}, {1, 29, 14, 14}, {66, 29, 14, 14},
    {131, 29, 8, 11}, {1, 57, 11, 8}, {66, 57, 8, 11}, {131, 57, 11, 8},
    {1, 85, 30, 27}, {66, 85, 30, 27}, {131, 85, 30, 27},
    {1, 113, 30, 27}, {66, 113, 30, 27}, {131, 113, 30, 27},
};
// clang-format on

EncodedSprite* g_loadsave_frame_sprites[kPieceCount];
EncodedSprite* g_cancel_looks[8];
int g_cancel_look_count = 0;
int g_current_save_mode = 0;

int S(int v)
{
    return ScaleUiCoordinate(v);
}

void cut_sprites()
{
    LoadPcxIntoPage(1, "optbox.pic");
    BeginSpriteEncodeSession();
    for (int i = 0; i < kPieceCount; ++i)
        g_loadsave_frame_sprites[i] = EncodeSpriteFromPage(1, kCells[i].x, kCells[i].y, kCells[i].w, kCells[i].h);
    ScreenKitEndEncodeSession();
}

void free_sprites()
{
    if (g_loadsave_frame_sprites[0] != nullptr) FreeSpriteBlob(g_loadsave_frame_sprites[0]);
    std::memset(g_loadsave_frame_sprites, 0, sizeof g_loadsave_frame_sprites);
    if (g_cancel_look_count > 0) FreeSpriteBlob(g_cancel_looks[0]);
    std::memset(g_cancel_looks, 0, sizeof g_cancel_looks);
    g_cancel_look_count = 0;
}

void load_cancel_looks()
{
    if (g_cancel_look_count > 0) return;
    g_cancel_look_count = ReadSpriteEntryPointersWithLimit(g_cancel_looks, "BuyButtons.spr", 8);
}

const EncodedSprite* cancel_look(int look)
{
    static const int kEntries[3] = {3, 4, 4};
    const int entry = kEntries[look < 0 || look > 2 ? 0 : look];
    return entry < g_cancel_look_count ? g_cancel_looks[entry] : nullptr;
}

void draw_piece(const PageBounds* bounds, int piece, int x, int y)
{
    if (const EncodedSprite* sprite = g_loadsave_frame_sprites[piece])
        DrawEncodedImageResampled(bounds, x, y, S(kCells[piece].w), S(kCells[piece].h), sprite);
}

// The slot's button on page 1 at the origin, stretched onto the control's rectangle on the screen.
void show_slot_button(const MenuControl* control, int look, bool pressed)
{
    const int index = control->aux;
    PageBounds one = ScreenKitPage(1, 4);
    DrawLoadSaveButton(&one, &g_loadsave_frame_sprites[pressed ? kSlotPressed : kSlotNormal], kButtonWidth, kButtonHeight,
                       g_loadsave_slot_descriptions[index], 4, look);
    const PageBounds screen = ScreenKitPage(0, 4);
    StretchBlitGraphicsRect(&one, 0, 0, S(kButtonWidth), S(kButtonHeight), &screen, control->x, control->y,
                            control->width, control->height);
}

// The button below the list in the look: the cancel button's face with the Done caption.
void draw_button_below(const MenuControl* control, int look)
{
    PageBounds screen = ScreenKitPage(0, 4);
    if (const EncodedSprite* sprite = cancel_look(look)) {
        // The button's looks carry their caption.
        DrawEncodedImageResampled(&screen, control->x, control->y, control->width, control->height, sprite);
        return;
    }
    FillGraphicsRect(&screen, control->x, control->y, control->width, control->height, look == 0 ? 24 : 27);
    DrawFormattedTextShadowedCentered(&screen, look == 0 ? 180 : 255, control->x + control->width / 2,
                                      control->y + control->height / 2, "%s", g_done_text_table_entry);
}

// The title stands on a dark plate above the frame: on the picture's book spines its letters would be lost in their
// colours.
void draw_title(PageBounds* screen, const char* title)
{
    const int w = MeasureTextSpanWidth(screen, title, static_cast<int>(std::strlen(title))) + 2 * kTitleMarginX;
    const int h = GetFontLineHeight(screen->font_slot) + 2 * kTitleMarginY;
    const int x = S(224) - w / 2, y = S(52) - h / 2;
    FillGraphicsRect(screen, x - 1, y - 1, w + 2, h + 2, kTitlePlateEdge);
    FillGraphicsRect(screen, x, y, w, h, kTitlePlate);
    const PageTextBox plate(screen, x, y, w, h);
    ScreenKitCentredText(screen, title, S(224), S(52), 255);
}

void draw_frame_and_caption(int save)
{
    PageBounds screen = ScreenKitPage(0, 4);
    DrawLoadSaveFrame(&screen, 28, 69, 392, 329);
    draw_title(&screen, g_adv_loadsave[save ? 0 : 1] != nullptr ? g_adv_loadsave[save ? 0 : 1] : "");
}

// The screen as the menu opened it, without its buttons (the list draws them).
void draw_backdrop(int save)
{
    LoadPcxIntoPageNoPalette(1, "menopt.pic");
    const PageBounds one = ScreenKitPage(1, 4);
    const PageBounds screen = ScreenKitPage(0, 4);
    StretchBlitGraphicsRect(&one, 0, 0, 640, 480, &screen, 0, 0, global_screen_width, global_screen_height);
    draw_frame_and_caption(save);
}

void draw_list(bool offer_cancel);

// The question before a save replaces the game a slot holds, naming it by its description: 1 replace, 0 keep it. The
// screen and its list are drawn again behind the question's box: what the save shows next (its failure's box, say)
// stands over the list, not over an empty frame.
int replace_question(const char* old_description, int slot, int save)
{
    char name[LOADSAVE_DESCRIPTION_BYTES + 16];
    if (old_description[0] != '\0')
        std::snprintf(name, sizeof name, "%s", old_description);
    else
        std::snprintf(name, sizeof name, "Save Slot %d", slot - 3);
    std::snprintf(g_ui_message_buffer, UI_MESSAGE_BUFFER_BYTES, "Replace the saved game \"%s\"?\n No, keep it\n Yes, replace it\n",
                  name);
    g_page0_window_bounds.font_slot = 4;
    const int answer = RunTextMenuAtScaled(g_ui_message_buffer, 100, 80);
    draw_backdrop(save);
    draw_list(true);
    return answer == 1 ? 1 : 0;
}

// A game is never named by the text of an empty slot: a held slot whose line holds it is named after its number.
bool is_empty_slot_text(const char* description)
{
    return description[0] != '\0' && std::strcmp(description, LoadSaveEmptySlotText()) == 0;
}


// The edit of slot index; 1 committed, 0 given up with Escape.
int edit_description(int index)
{
    MenuControl* slot = &g_loadsave_menu_controls[index];
    MenuControl* below = &g_loadsave_menu_controls[LOADSAVE_SLOTS];
    char old[LOADSAVE_DESCRIPTION_BYTES];
    std::memcpy(old, g_loadsave_slot_descriptions[index], sizeof old);
    char text[LOADSAVE_DESCRIPTION_BYTES] = "";
    if (std::strcmp(old, LoadSaveEmptySlotText()) != 0) std::memcpy(text, old, sizeof text);
    text[kMaxLength] = '\0';
    OfferText(text, &g_loadsave_cursor_index, &g_loadsave_text_offered);
    g_loadsave_edit_active = 1;
    ClearInputAndWaitForMouseRelease();
    int result = 0;
    for (;;) {
        std::memcpy(g_loadsave_slot_descriptions[index], text, sizeof text);
        show_slot_button(slot, 2, true);
        if (!HasQueuedKeyInput()) {
            UpdateMouseSnapshot();
            const bool over = MenuControlContainsPoint(below, g_mouse_x, g_mouse_y) != 0;
            draw_button_below(below, !over ? 0 : (g_mouse_button_down_mask & 1) != 0 ? 2 : 1);
            if ((g_mouse_button_mask_snapshot & 1) != 0 && (g_mouse_button_down_mask & 1) == 0 &&
                MenuControlContainsPoint(below, g_mouse_x_snapshot, g_mouse_y_snapshot)) {
                ScreenKitButtonSound();
                result = 1;
                break;
            }
            continue;
        }
        const int outcome = ApplyLoadSaveDescriptionKey(text, PopQueuedKeyInput());
        if (outcome != 0) {
            result = outcome > 0 ? 1 : 0;
            break;
        }
    }
    g_loadsave_edit_active = 0;
    if (result == 1) {
        // The text as shown is what is kept: a description too wide for its button was cut while drawing it.
        std::memcpy(text, g_loadsave_slot_descriptions[index], sizeof text);
        CommitLoadSaveDescription(LOADSAVE_FIRST_SLOT + index, text);
        // Written only once the save is: a save that fails leaves the slot's old game, listed under its old name.
        g_loadsave_pending_slot = LOADSAVE_FIRST_SLOT + index;
        std::memcpy(g_loadsave_pending_old, old, sizeof old);
    } else {
        std::memcpy(g_loadsave_slot_descriptions[index], old, sizeof old);
    }
    return result;
}

void draw_list(bool offer_cancel)
{
    for (int i = 0; i < LOADSAVE_SLOTS; ++i) {
        MenuControl* c = &g_loadsave_menu_controls[i];
        if (g_loadsave_slot_has_data[i])
            RenderAdvMenuControlNormally(c);
        else
            RenderAdvMenuControlDisabled(c);
    }
    if (offer_cancel) RenderAdvMenuControlNormally(&g_loadsave_menu_controls[LOADSAVE_SLOTS]);
}

void leave_menu()
{
    free_sprites();
    AnimatePaletteToColor(nullptr, g_default_palette_fade_steps);
}

}  // namespace

void DrawLoadSaveMenu(int save)
{
    draw_backdrop(save);
    draw_list(save || g_loadsave_skip_esc);
}

const char* LoadSaveEmptySlotText()
{
    return g_adv_loadsave[2] != nullptr ? g_adv_loadsave[2] : "";
}

int ApplyLoadSaveDescriptionKey(char* text, int key)
{
    if (ApplyOfferedTextKey(text, key, &g_loadsave_cursor_index, &g_loadsave_text_offered)) return 0;
    int length = static_cast<int>(std::strlen(text));
    int& caret = g_loadsave_cursor_index;
    if (caret < 0) caret = 0;
    if (caret > kMaxLength) caret = kMaxLength;
    switch (key) {
    case 0x011B: return -1;
    case 0x1C0D: return 1;
    case 0x0E08:
        if (caret > 0 && caret <= length) {
            std::memmove(text + caret - 1, text + caret, static_cast<size_t>(length - caret + 1));
            --caret;
        } else if (caret > length) {
            --caret;
        }
        return 0;
    case 0x0F09: caret = caret + 8 > kMaxLength ? kMaxLength : caret + 8; return 0;
    case 0x0F0F: caret = caret < 9 ? 0 : caret - 8; return 0;
    case 0x4700: caret = 0; return 0;
    case 0x4F00: caret = length; return 0;
    case 0x4B00: caret = caret > 0 ? caret - 1 : 0; return 0;
    case 0x4D00:
        if (caret >= length && length < kMaxLength) {
            text[length] = ' ';
            text[length + 1] = '\0';
        }
        caret = caret + 1 > kMaxLength ? kMaxLength : caret + 1;
        return 0;
    case 0x5200: g_loadsave_insert_mode = !g_loadsave_insert_mode; return 0;
    case 0x5300:
        if (caret < length) std::memmove(text + caret, text + caret + 1, static_cast<size_t>(length - caret));
        return 0;
    default: break;
    }
    const int c = key & 0xFF;
    if ((key & ~0xFF) != 0 || !IsNameCharacter(c)) return 0;
    const bool grows = g_loadsave_insert_mode || caret >= length;
    if (grows && (length >= kMaxLength || caret >= kMaxLength)) return 0;
    // A caret past the end (after Tab or Right) fills the gap with blanks so the text stays one piece.
    while (length < caret) text[length++] = ' ';
    text[length] = '\0';
    if (g_loadsave_insert_mode && caret < length)
        std::memmove(text + caret + 1, text + caret, static_cast<size_t>(length - caret + 1));
    else if (caret == length)
        text[length + 1] = '\0';
    text[caret] = static_cast<char>(c);
    caret = caret + 1 > kMaxLength ? kMaxLength : caret + 1;
    return 0;
}

void CommitLoadSaveDescription(int slot, const char* text)
{
    const int index = slot - LOADSAVE_FIRST_SLOT;
    if (index < 0 || index >= LOADSAVE_SLOTS) return;
    char* description = g_loadsave_slot_descriptions[index];
    if (text == nullptr || text[0] == '\0')
        std::snprintf(description, LOADSAVE_DESCRIPTION_BYTES, "Save Slot %d", slot - 3);
    else if (text != description)
        std::snprintf(description, LOADSAVE_DESCRIPTION_BYTES, "%s", text);
}

void SettleLoadSaveDescription(int slot, int saved)
{
    const int pending = g_loadsave_pending_slot;
    g_loadsave_pending_slot = -1;
    if (pending < LOADSAVE_FIRST_SLOT || pending >= LOADSAVE_FIRST_SLOT + LOADSAVE_SLOTS) return;
    if (pending == slot && saved) return;
    std::memcpy(g_loadsave_slot_descriptions[pending - LOADSAVE_FIRST_SLOT], g_loadsave_pending_old,
                sizeof g_loadsave_pending_old);
}

int ReadLoadSaveDescriptions()
{
    std::memset(g_loadsave_slot_descriptions, 0, sizeof g_loadsave_slot_descriptions);
    FILE* file = valdrenne_fopen("saveDescs", "rt");
    if (file == nullptr) return 0;
    char line[LOADSAVE_DESCRIPTION_BYTES + 1];
    for (int i = 0; i < LOADSAVE_SLOTS && valdrenne_fgets(line, sizeof line, file) != nullptr; ++i) {
        size_t n = std::strlen(line);
        const bool whole = n > 0 && line[n - 1] == '\n';
        if (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
        valdrenne_copy_cut(g_loadsave_slot_descriptions[i], LOADSAVE_DESCRIPTION_BYTES, line);
        // A line longer than a description: the rest of it is dropped, not taken as the next slot's.
        if (!whole) {
            int c;
            while ((c = std::fgetc(file)) != EOF && c != '\n') {
            }
        }
    }
    valdrenne_fclose(file);
    return 1;
}

int LoadSaveDescriptionsForSave(int slot, SaveFileBytes* file)
{
    if (slot != g_loadsave_pending_slot || file == nullptr) return 0;
    file->path = "saveDescs";
    file->bytes.clear();
    for (int i = 0; i < LOADSAVE_SLOTS; ++i) {
        // A slot without a game keeps a blank line, never the empty-slot text the list shows for it: a game saved
        // there later would otherwise be named by that text.
        const int at = LOADSAVE_FIRST_SLOT + i;
        const char* description = g_loadsave_slot_descriptions[i];
        std::string line;
        if (at == slot || (SaveSlotHoldsGame(at) && !is_empty_slot_text(description)))
            line.assign(description, strnlen(description, LOADSAVE_DESCRIPTION_BYTES - 1));
        for (char& c : line)
            if (c == '\n' || c == '\r') c = ' ';
        file->bytes.insert(file->bytes.end(), line.begin(), line.end());
        file->bytes.push_back('\n');
    }
    return 1;
}

void DrawLoadSaveButton(const PageBounds* bounds, EncodedSprite* const* looks, int width, int height, char* text,
                        int font_slot, int look)
{
    const int w = S(width), h = S(height);
    const int cap_w = S(30);
    const auto draw = [&](int piece, int x, int pw) {
        if (looks != nullptr && looks[piece] != nullptr) DrawEncodedImageResampled(bounds, x, 0, pw, h, looks[piece]);
    };
    draw(0, 0, cap_w);
    for (int x = cap_w; x < w - cap_w; x += cap_w) draw(1, x, x + cap_w > w - cap_w ? w - cap_w - x : cap_w);
    draw(2, w - cap_w, cap_w);
    if (text == nullptr) return;
    PageBounds target = *bounds;
    target.font_slot = font_slot;
    const int margin = look == 2 ? 8 : 10;
    size_t length = std::strlen(text);
    while (length > 0 && MeasureMultilineTextWidth(&target, text) > w - 2 * margin) text[--length] = '\0';
    // An empty slot's text is greyed, but it is still read on the slot's brown: the light grey of the palette's
    // grey ramp (4:1 there) rather than its middle grey (2:1).
    const int colour = look == 3 ? kEmptySlotGrey : look == 0 ? 37 : 103;
    const int line = GetFontLineHeight(font_slot);
    const int y = h / 2 - line / 2 + (look == 2 ? 2 : 0);
    target.text_colour = colour;
    // The description still offered whole reads as a selection: the slot's colours swapped on a band under it.
    if (g_loadsave_edit_active && look == 2 && g_loadsave_text_offered && length > 0) {
        FillGraphicsRect(bounds, margin - 2, y - 1, MeasureTextSpanWidth(&target, text, static_cast<int>(length)) + 4, line + 2,
                         colour);
        target.text_colour = kSelectedDescriptionInk;
    }
    DrawTextLine(&target, margin, y, text);
    if (g_loadsave_edit_active && look == 2) {
        const int caret_x = MeasureTextSpanWidth(&target, text, g_loadsave_cursor_index < static_cast<int>(length)
                                                                      ? g_loadsave_cursor_index
                                                                      : static_cast<int>(length));
        // One character cell per blank typed past the end of the text.
        const int past = g_loadsave_cursor_index > static_cast<int>(length) ? g_loadsave_cursor_index - static_cast<int>(length) : 0;
        // At the foot of the line (the caret is drawn 5 rows under the y it is given): across the letters' middle
        // it would read as a dash typed after the text.
        DrawBlinkingNameCaretOn(bounds, colour, margin + caret_x + 8 * past, std::min(y + GetFontStyleSize(font_slot) - 3, h - 8), 0);
    }
}

void DrawLoadSaveFrame(const PageBounds* bounds, int x, int y, int w, int h)
{
    x = S(x);
    y = S(y);
    w = S(w);
    h = S(h);
    const auto pw = [](int piece) { return S(kCells[piece].w); };
    const auto ph = [](int piece) { return S(kCells[piece].h); };
    const int corner_w = pw(kTopLeft), corner_h = ph(kTopLeft);
    // The edges first, so that the corners and the centre piece lie over their ends.
    const int centre_left = x + w / 2 - pw(kTopCentre) / 2, centre_right = centre_left + pw(kTopCentre);
    for (int ex = centre_left - pw(kTopEdge); ex > x; ex -= pw(kTopEdge)) draw_piece(bounds, kTopEdge, ex, y);
    for (int ex = centre_right; ex < x + w - corner_w; ex += pw(kTopEdge)) draw_piece(bounds, kTopEdge, ex, y);
    for (int ey = y + corner_h; ey < y + h - corner_h; ey += ph(kLeftEdge)) {
        draw_piece(bounds, kLeftEdge, x, ey);
        draw_piece(bounds, kRightEdge, x + w - pw(kRightEdge), ey);
    }
    const int bottom = y + h - ph(kBottomEdge);
    for (int ex = x + corner_w; ex < x + w / 2; ex += pw(kBottomEdge)) draw_piece(bounds, kBottomEdge, ex, bottom);
    for (int ex = x + w - corner_w - pw(kBottomEdge); ex >= x + w / 2 - pw(kBottomEdge); ex -= pw(kBottomEdge))
        draw_piece(bounds, kBottomEdge, ex, bottom);
    draw_piece(bounds, kTopLeft, x, y);
    draw_piece(bounds, kTopRight, x + w - corner_w, y);
    draw_piece(bounds, kBottomLeft, x, y + h - corner_h);
    draw_piece(bounds, kBottomRight, x + w - corner_w, y + h - corner_h);
    draw_piece(bounds, kTopCentre, centre_left, y + ph(kTopEdge) - ph(kTopCentre));
}

int HandleLoadSaveSlotControlEvent(MenuControl* control, int look)
{
    if (control == nullptr || ScreenKitPointerOutside(control)) return 0;
    if (control->state == MENU_CONTROL_DISABLED) return 0;
    show_slot_button(control, look, look == 2);
    if (look == 2 && control->activate != nullptr) control->activate(control);
    return 1;
}

int ActivateLoadSaveSlotControl(MenuControl* control)
{
    ScreenKitButtonSound();
    g_loadsave_menu_selection = control->value;
    return 1;
}

int RenderLoadSaveCancelButton(MenuControl* control, int look)
{
    if (look == 3) return 0;
    if (control == nullptr || ScreenKitPointerOutside(control)) return 0;
    if (control->state == MENU_CONTROL_DISABLED) return 0;
    draw_button_below(control, look);
    if (look == 2 && control->activate != nullptr) control->activate(control);
    return 1;
}

int ActivateLoadSaveEscControl(MenuControl* control)
{
    g_loadsave_menu_selection = control->value;
    return 1;
}

int RunLoadSaveMenu(int save)
{
    g_current_save_mode = save;
    AnimatePaletteToColor(nullptr, g_default_palette_fade_steps);
    LoadPcxIntoPage(1, "menopt.pic");
    const PageBounds one = ScreenKitPage(1, 4);
    PageBounds screen = ScreenKitPage(0, 4);
    StretchBlitGraphicsRect(&one, 0, 0, 640, 480, &screen, 0, 0, global_screen_width, global_screen_height);
    FadeInPaletteFromGray(0, g_default_palette_fade_steps);
    cut_sprites();
    const bool offer_cancel = save || g_loadsave_skip_esc;
    if (offer_cancel) load_cancel_looks();
    draw_frame_and_caption(save);

    ReadLoadSaveDescriptions();
    bool holds_game[LOADSAVE_SLOTS];
    for (int i = 0; i < LOADSAVE_SLOTS; ++i) {
        // A slot with any of its files is a save, even one that lost a file: listed under its description, it is
        // refused on load naming the file it lacks rather than shown empty and saved over unasked.
        holds_game[i] = SaveSlotHoldsGame(LOADSAVE_FIRST_SLOT + i) != 0;
        g_loadsave_slot_has_data[i] = save || holds_game[i] ? 1 : 0;
        if (!holds_game[i])
            std::snprintf(g_loadsave_slot_descriptions[i], LOADSAVE_DESCRIPTION_BYTES, "%s", LoadSaveEmptySlotText());
        else if (g_loadsave_slot_descriptions[i][0] == '\0' || is_empty_slot_text(g_loadsave_slot_descriptions[i]))
            CommitLoadSaveDescription(LOADSAVE_FIRST_SLOT + i, "");
    }
    for (MenuControl& c : g_loadsave_menu_controls) ScaleMenuControlOnce(&c);

    // A load screen without its cancel button and without any saved slot could never be left.
    bool any = offer_cancel;
    for (int i = 0; i < LOADSAVE_SLOTS; ++i) any = any || g_loadsave_slot_has_data[i];
    if (!any) {
        leave_menu();
        return -1;
    }

    for (;;) {
        g_loadsave_menu_selection = -1;
        const int level = BeginMenuContext();
        ResetMenuContext(level);
        AddMenuControlsToContext(g_loadsave_menu_controls, offer_cancel ? LOADSAVE_SLOTS + 1 : LOADSAVE_SLOTS, level);
        draw_list(offer_cancel);
        while (g_loadsave_menu_selection == -1) {
            UpdateMouseSnapshot();
            UpdateMenuControlSelection();
        }
        EndMenuContext();
        const int value = g_loadsave_menu_selection;
        if (value == LOADSAVE_CANCEL_VALUE) {
            leave_menu();
            return -1;
        }
        if (value < LOADSAVE_FIRST_SLOT || value >= LOADSAVE_FIRST_SLOT + LOADSAVE_SLOTS) continue;
        if (!save) {
            leave_menu();
            return value;
        }
        const int index = value - LOADSAVE_FIRST_SLOT;
        if (!edit_description(index)) continue;
        if (holds_game[index] && !replace_question(g_loadsave_pending_old, value, save)) {
            // Kept: the slot keeps its game and the name it had.
            std::memcpy(g_loadsave_slot_descriptions[index], g_loadsave_pending_old, sizeof g_loadsave_pending_old);
            g_loadsave_pending_slot = -1;
            continue;
        }
        leave_menu();
        return value;
    }
}
