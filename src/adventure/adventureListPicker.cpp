/*
 * Shows a list of cards as a grid of icons with a large preview of the hovered one, and answers
 * the index of the chosen entry or -1. The layout turns the entries into icon positions, and the
 * same positions serve both drawing and the hit test. Outside mode 0 a click or key on a card
 * opens a yes/no box, and a no returns to the grid. Page 0 is the screen; page 1 is scratch,
 * holding in turn the background, the button faces and the screen area under the box.
 */
#include "adventure/adventureListPicker.h"

#include <cstring>

#include "adventure/adventure_card_drawing.h"
#include "adventure/adventure_input.h"
#include "adventure/visit_screen.h"
#include "adventure/adventure_text_files.h"
#include "adventure/adventure_ui.h"
#include "adventure/screen_kit.h"
#include "adventure/valdrenne.h"
#include "art/fileio.h"
#include "art/gfx_palette.h"
#include "art/opt57_valdrenne_core.h"
#include "art/opt57_valdrenne_ui_fx.h"
#include "art/sprite.h"
#include "art/text.h"
#include "cards/instants_shared_spells.h"

namespace {

// Icon places are in 320 x 240 units, unlike the box below. Columns are 56 apart, which leaves 8
// units between icons 48 wide.
constexpr int kColumnX[CARD_PICKER_COLUMNS] = {100, 156, 212, 268};
constexpr int kFirstRowY = 16;
constexpr int kIconSize = 48;
constexpr int kFullRowStep = 84;
// The confirmation box, in 640 x 480 units.
constexpr int kBoxX = 220, kBoxY = 52, kBoxW = 197, kBoxH = 271;
constexpr int kButtonsY = kBoxY + kBoxH + 8;

// Multiplies before dividing to keep the precision: 324 on a screen 800 wide gives 405, where 800
// / 640 alone would round down to 1.
int design_x(int v)
{
    return v * global_screen_width / 640;
}

int design_y(int v)
{
    return v * global_screen_height / 480;
}

struct Button {
    int left, top, right, bottom;  // screen pixels, edges inside
    bool holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// Owns the captured faces and frees them when it goes out of scope. Pass it by pointer or
// reference, as a copy would free the same faces again.
struct Faces {
    TrueColorSprite* face[3] = {nullptr, nullptr, nullptr};
    ~Faces()
    {
        for (TrueColorSprite* f : face) FreeTrueColorSprite(f);
    }
};

// The three button faces of "smBuybttn.pic" in the colours of "buycards.pic", whatever palette is in force.
void capture_faces(Faces* faces)
{
    // The palette in force is set aside here and put back at the end, so the loads between cannot
    // change the colours of the screen behind the box.
    uint8_t kept[PALETTE_DATA_BYTES];
    std::memcpy(kept, g_palette_data_words, sizeof kept);
    LoadPcxIntoPageNoPalette(1, "smBuybttn.pic");
    uint8_t palette[PALETTE_DATA_BYTES] = {};
    LoadPcxPalette("buycards.pic", palette);
    const PageBounds one = ScreenKitPage(1, 1);
    // The faces stand side by side, 90 pixels apart from x = 1, so they start at 1, 91 and 181.
    // Their order is the state number draw_button takes.
    for (int i = 0; i < 3; ++i)
        faces->face[i] = CaptureTrueColorSprite(&one, 1 + 90 * i, 1, 89, 35, palette + PALETTE_CHUNK_HEADER_BYTES);
    std::memcpy(g_palette_data_words, kept, sizeof kept);
}

// State 0 is idle, 1 hovered and 2 pressed; any other value gets the idle face. A face that could
// not be captured is replaced by a filled rectangle, so the button still shows.
void draw_button(const Faces& faces, const Button& b, int state, const char* label)
{
    PageBounds screen = ScreenKitPage(0, 1);
    const int w = b.right - b.left, h = b.bottom - b.top;
    if (const TrueColorSprite* face = faces.face[state < 0 || state > 2 ? 0 : state])
        DrawTrueColorSpriteResampled(&screen, b.left, b.top, w, h, face);
    else
        FillGraphicsRect(&screen, b.left, b.top, w, h, state == 0 ? 24 : 27);
    // A pressed label moves right and down by one design unit, which is 2 pixels on a screen 1280
    // wide.
    const int shift = state == 2 ? design_x(1) : 0;
    DrawFormattedTextNoShadowCentered(&screen, state == 0 ? 27 : 26, b.left + w / 2 + shift, b.top + h / 2 + shift, "%s", label);
}

// The yes/no box over the hovered card: true for yes. The screen under it comes back after a no.
bool confirm_card(int card, EncodedSprite* const* box_sprites, int box_sprite_count)
{
    Faces faces;
    // Must come before the screen is saved below: it loads its picture into page 1, the page that
    // then holds the saved area.
    capture_faces(&faces);
    const int face_w = faces.face[0] != nullptr ? faces.face[0]->width : 89;
    const int face_h = faces.face[0] != nullptr ? faces.face[0]->height : 35;
    const Button yes{design_x(320 - 4 - face_w), design_y(kButtonsY), design_x(320 - 4), design_y(kButtonsY + face_h)};
    const Button no{design_x(324), design_y(kButtonsY), design_x(324 + face_w), design_y(kButtonsY + face_h)};

    const PageBounds screen = ScreenKitPage(0, 1);
    const PageBounds one = ScreenKitPage(1, 1);
    const int save_x = design_x(kBoxX), save_y = design_y(kBoxY);
    // The saved area reaches past the box down to the buttons' last row, hence the + 1 for an
    // inclusive edge. At 640 x 480 it covers rows 52 to 366, and its width of 197 also spans both
    // buttons, 227 to 413.
    const int save_w = design_x(kBoxW), save_h = yes.bottom + 1 - save_y;
    BlitGraphicsRect(&screen, save_x, save_y, save_w, save_h, &one, save_x, save_y);

    if (box_sprite_count > 0 && box_sprites[0] != nullptr)
        DrawEncodedImageResampled(&screen, save_x, save_y, design_x(kBoxW), design_y(kBoxH), box_sprites[0]);
    DrawAdventureCardSized(card, 122, 41, 75, 112, 1, nullptr);
    PageBounds text = ScreenKitPage(0, 1);
    g_page0_window_bounds.font_slot = 1;
    DrawFormattedTextNoShadow(&text, 27, 118 * global_screen_width / 320, 32 * global_screen_height / 240, "%s",
                              g_adv_showlist[0]);

    // Without this wait the press that opened the box could also answer it.
    ClearInputAndWaitForMouseRelease();
    bool answer = false;
    for (;;) {
        const bool down = (g_mouse_button_down_mask & 1) != 0;
        // The box compares g_mouse_x and g_mouse_y with buttons in screen pixels, not the
        // snapshot, which the picker rescales to 320 x 240.
        const int yes_state = !yes.holds(g_mouse_x, g_mouse_y) ? 0 : down ? 2 : 1;
        const int no_state = !no.holds(g_mouse_x, g_mouse_y) ? 0 : down ? 2 : 1;
        draw_button(faces, yes, yes_state, "Yes");
        draw_button(faces, no, no_state, "No");
        if (down && (yes_state != 0 || no_state != 0)) {
            answer = yes_state != 0;
            break;
        }
        if (HasQueuedKeyInput()) {
            const int32_t key = PopNormalizedQueuedKeyInput();
            // A key means yes only if it occurs in the second line of g_adv_showlist; any other
            // key means no. Zero must be excluded because strchr would find it as the string's
            // terminator.
            answer = key > 0 && key < 256 && std::strchr(g_adv_showlist[1], static_cast<char>(key)) != nullptr;
            break;
        }
        UpdateMouseSnapshot();
    }
    if (!answer) {
        BlitGraphicsRect(&one, save_x, save_y, save_w, save_h, &screen, save_x, save_y);
        // Keeps the press that said no from opening the box again in the picker's loop.
        ClearInputAndWaitForMouseRelease();
    }
    return answer;
}

}  // namespace

// The step shrinks as icons are added: 84 up to 10 icons, 42 from 11 and 28 from 16. The early
// return also avoids a division by zero for 5 icons or fewer.
int CardPickerRowStep(int icons)
{
    if (icons <= 5) return kFullRowStep;
    return kFullRowStep / ((icons - 1) / 5);
}

int LayOutCardPickerIcons(const int* entries, int count, CardPickerIcon* icons)
{
    if (entries == nullptr || icons == nullptr || count <= 0) return 0;
    if (count > CARD_PICKER_MOST_ENTRIES) count = CARD_PICKER_MOST_ENTRIES;
    int n = 0;
    for (int i = 0; i < count; ++i) {
        // Only neighbouring equal entries share an icon, so equal cards must stand together in the
        // list: 7, 7, -1, 7 gives two icons, with entries 0 and 3.
        if (entries[i] == -1 || (i > 0 && entries[i] == entries[i - 1])) continue;
        icons[n++].entry = i;
    }
    const int step = CardPickerRowStep(n);
    for (int k = 0; k < n; ++k) {
        icons[k].x = kColumnX[k % CARD_PICKER_COLUMNS];
        icons[k].y = kFirstRowY + (k / CARD_PICKER_COLUMNS) * step;
    }
    return n;
}

int CardPickerIconAt(const CardPickerIcon* icons, int n, int x, int y)
{
    // Rows closer than 48 units overlap, and later icons are drawn over earlier ones, so the
    // search runs on and the last match wins.
    int hit = -1;
    for (int k = 0; k < n; ++k)
        if (x >= icons[k].x && x < icons[k].x + kIconSize && y >= icons[k].y && y < icons[k].y + kIconSize) hit = k;
    return hit;
}

int RunAdventureCardPicker(const int* entries, int count, const char* title, int mode)
{
    static CardPickerIcon icons[CARD_PICKER_MOST_ENTRIES];
    const int n = LayOutCardPickerIcons(entries, count, icons);
    // A list without a card has nothing to look at or to pick.
    if (n == 0) return -1;

    ReadPaletteFileIntoGraphicsPalette("todpal.tr");
    const PageBounds screen = ScreenKitPage(0, 1);
    FillGraphicsRect(&screen, 0, 0, global_screen_width, global_screen_height, 0);
    LoadPcxPalette("advfac64.pic", PALETTE_TARGET_APPLY);
    LoadPcxResource(1, 0, 0, "seedeck.pic", g_palette_data_words);
    const PageBounds one = ScreenKitPage(1, 1);
    StretchBlitGraphicsRect(&one, 0, 0, 640, 480, &screen, 0, 0, global_screen_width, global_screen_height);
    PageBounds text = ScreenKitPage(0, g_page0_window_bounds.font_slot);
    const int title_x = 160 * global_screen_width / 320, title_y = 2 * global_screen_height / 240;
    // The title is drawn twice, first in colour 0 one pixel lower as a shadow, then in colour 255
    // on top.
    DrawFormattedTextNoShadow(&text, 0, title_x - MeasureMultilineTextWidth(&text, title != nullptr ? title : "") / 2,
                              title_y + 1, "%s", title != nullptr ? title : "");
    DrawFormattedTextNoShadow(&text, 255, title_x - MeasureMultilineTextWidth(&text, title != nullptr ? title : "") / 2,
                              title_y, "%s", title != nullptr ? title : "");

    EncodedSprite* box[8] = {};
    const int box_count = ReadSpriteEntryPointersWithLimit(box, "BuyButtons.spr", 8);
    for (int k = 0; k < n; ++k) DrawAdventureCard(entries[icons[k].entry] & 0xFFF, icons[k].x, icons[k].y, 0, nullptr);

    int previewed = -1;
    bool previewed_any = false;
    int result = -1;
    ClearInputAndWaitForMouseRelease();
    for (;;) {
        UpdateMouseSnapshot();
        // Rescales the snapshot in place to the icons' units, so it must follow a fresh update on
        // each pass. On a screen 640 wide, x = 250 becomes 125, inside the first column.
        g_mouse_x_snapshot = g_mouse_x_snapshot * 320 / global_screen_width;
        g_mouse_y_snapshot = g_mouse_y_snapshot * 240 / global_screen_height;
        const int hovered = CardPickerIconAt(icons, n, g_mouse_x_snapshot, g_mouse_y_snapshot);
        // The preview is redrawn only when the hovered entry's value changes, and stays up when
        // the mouse leaves the icons.
        if (hovered != -1 && (!previewed_any || entries[icons[hovered].entry] != previewed)) {
            previewed = entries[icons[hovered].entry];
            previewed_any = true;
            DrawAdventureCard(previewed & 0xFFF, 8, 64, 1, nullptr);
        }
        const bool asked = g_mouse_button_mask_snapshot != 0 || HasQueuedKeyInput();
        // A key acted on stays queued (the caller reads it after a look) but is this screen's: the box's wait drops it.
        if (asked) MarkInputTaken();
        // In mode 0 the first click or key ends the screen, and off the cards it answers -1. In
        // the other modes it counts only over a card and needs a yes.
        if (mode == 0) {
            if (asked) {
                result = hovered != -1 ? icons[hovered].entry : -1;
                break;
            }
        } else if (asked && hovered != -1) {
            if (confirm_card(entries[icons[hovered].entry] & 0xFFF, box, box_count)) {
                result = icons[hovered].entry;
                break;
            }
        }
    }
    if (box_count > 0) FreeSpriteBlob(box[0]);
    DestroyCachedCardArt();
    return result;
}

void InstallAdventureCardPicker()
{
    set_adventure_card_picker(RunAdventureCardPicker);
}
