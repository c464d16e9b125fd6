#include "adventure/name_entry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "adventure/adventure_input.h"
#include "adventure/adventure_ui.h"
#include "adventure/offered_text.h"
#include "adventure/screen_kit.h"
#include "adventure/valdrenne.h"
#include "adventure/world_records.h"
#include "art/fileio.h"
#include "art/opt57_valdrenne_core.h"
#include "art/page_access.h"
#include "art/sprite.h"
#include "art/text.h"
#include "data/global_strings.h"
#include "portrait/visagerie_flow_hook.h"
#include "win32/text_copy.h"

char g_name_entry_buffer[NAME_ENTRY_BUFFER_BYTES] = "Arlen";
EncodedSprite* g_name_entry_portrait_sprite = nullptr;
int32_t g_name_entry_cursor = 0;
int32_t g_name_entry_insert_mode = 0;
int32_t g_name_entry_text_offered = 0;
char g_player_name[PLAYER_NAME_BYTES] = "Arlen";

namespace {

// Wider than the 276 pixels of the older panel: a name of 25 of the widest letters fits its field at the smallest
// size that keeps its capitals 7 pixels high.
constexpr int kPanelW = 360;
constexpr int kPanelH = 106;
constexpr int kCleanY = 200;
// The name and its caret on the panel's light field: a dark ink that reads there.
constexpr int kNameInk = 237;
// A selected name: the light ink the panel's question is drawn in.
constexpr int kSelectedNameInk = 180;
// The light field of "namepick.pic" (panel pixels) and the room the name keeps inside it: the name is centred on the
// field, the caret (kCaretW wide) after it.
constexpr int kFieldX = 20, kFieldW = 320, kFieldY = 40, kFieldH = 36;
constexpr int kFieldMargin = 6;
constexpr int kCaretW = 8;
constexpr int kSmallestNameSize = 10;
// The panel inside its frame, above the field, where the question stands (page 1 pixels from the panel's top left).
constexpr RECT kQuestionPlace{5, 5, kPanelW - 5, 40};

int S(int v)
{
    return ScaleUiCoordinate(v);
}

EncodedSprite* g_done_sprites[8];
int g_done_sprite_count = 0;

void load_done_sprites()
{
    if (g_done_sprite_count > 0) FreeSpriteBlob(g_done_sprites[0]);
    g_done_sprite_count = 0;
    std::memset(g_done_sprites, 0, sizeof g_done_sprites);
    g_done_sprite_count = ReadSpriteEntryPointersWithLimit(g_done_sprites, "BuyButtons.spr", 8);
}

const EncodedSprite* done_sprite(int look)
{
    static const int kEntries[3] = {3, 4, 4};
    const int entry = kEntries[look < 0 || look > 2 ? 0 : look];
    return entry < g_done_sprite_count ? g_done_sprites[entry] : nullptr;
}

PageBounds page_one()
{
    const GraphicsPage* p = g_graphics_pages[1];
    return PageBounds{1, 0, 0, p != nullptr ? p->width : 0, p != nullptr ? p->height : 0, 1, 15, 4, g_page0_window_bounds.font_slot};
}

// The panel (page 1 rows 200-305) onto the screen; pixels of colour 0 leave the screen as it is.
void show_panel()
{
    GraphicsPage* page = ArtMemoryPage(1);
    if (page == nullptr) return;
    const PageBounds one = page_one();
    const PageBounds screen{0, 0, 0, global_screen_width, global_screen_height, 1, 15, 4, 0};
    const int left = (global_screen_width - kPanelW) / 2, top = S(300);
    for (int y = 0; y < kPanelH; ++y) {
        const uint8_t* row = ArtPageRow(page, kCleanY + y);
        if (row == nullptr) continue;
        for (int x = 0; x < kPanelW;) {
            while (x < kPanelW && row[x] == 0) ++x;
            const int start = x;
            while (x < kPanelW && row[x] != 0) ++x;
            if (x > start) BlitGraphicsRect(&one, start, kCleanY + y, x - start, 1, &screen, left + start, top + y);
        }
    }
    // The field is opaque: copied whole, so that a letter's smoothed edge that took colour 0 is not left out.
    BlitGraphicsRect(&one, kFieldX, kCleanY + kFieldY, kFieldW, kFieldH, &screen, left + kFieldX, top + kFieldY);
}

// The panel's font made smaller while a long name, centred, would leave no room for the caret after it inside the
// field (the longest names are wider than the field in the panel's own size); the size is put back on leaving.
class NameFont {
public:
    explicit NameFont(const char* name) : slot_(g_page0_window_bounds.font_slot), kept_(GetFontStyleSize(slot_))
    {
        const PageBounds one = page_one();
        const int length = static_cast<int>(std::strlen(name));
        for (int size = kept_; size > kSmallestNameSize;) {
            if (MeasureTextSpanWidth(&one, name, length) + 2 * kCaretW <= kFieldW - 2 * kFieldMargin) break;
            if (SetFontStyleSize(slot_, --size) == 0) break;
        }
    }
    ~NameFont()
    {
        if (GetFontStyleSize(slot_) != kept_) SetFontStyleSize(slot_, kept_);
    }
    NameFont(const NameFont&) = delete;
    NameFont& operator=(const NameFont&) = delete;

private:
    int slot_;
    int kept_;
};

// The text in the field; a selected one (the name still offered whole) stands in light ink on a band of the dark
// ink, as a selection does, so that the player sees that typing replaces it.
void draw_name_on_panel(const char* name, bool selected)
{
    // Drawn within the field: the name belongs to it, and nothing of it can reach the panel's wood.
    PageBounds one = page_one();
    one.clip_left = kFieldX;
    one.clip_top = kCleanY + kFieldY;
    one.clip_right = kFieldX + kFieldW;
    one.clip_bottom = kCleanY + kFieldY + kFieldH;
    const NameFont font(name);
    const PageTextBox field(&one, kFieldX, kCleanY + kFieldY, kFieldW, kFieldH);
    if (selected && name[0] != '\0') {
        const int width = MeasureTextSpanWidth(&one, name, static_cast<int>(std::strlen(name)));
        const int line = GetFontLineHeight(one.font_slot);
        FillGraphicsRect(&one, kFieldX + kFieldW / 2 - width / 2 - 2, kCleanY + 56 - line / 2 - 1, width + 4, line + 2, kNameInk);
    }
    DrawFormattedTextNoShadowCentered(&one, selected ? kSelectedNameInk : kNameInk, kFieldX + kFieldW / 2, kCleanY + 56, "%s", name);
}

void restore_panel(const char* text, bool selected)
{
    const PageBounds one = page_one();
    BlitGraphicsRect(&one, 0, 0, kPanelW, kPanelH, &one, 0, kCleanY);
    draw_name_on_panel(text, selected);
    show_panel();
}

void draw_done_button()
{
    int rect[4];
    GetNameEntryDoneButtonRect(rect);
    const bool over = g_mouse_x >= rect[0] && g_mouse_x < rect[0] + rect[2] && g_mouse_y >= rect[1] && g_mouse_y < rect[1] + rect[3];
    const int look = !over ? 0 : (g_mouse_button_down_mask & 1) != 0 ? 2 : 1;
    PageBounds screen{0, 0, 0, global_screen_width, global_screen_height, 1, 15, 4, g_page0_window_bounds.font_slot};
    // The button file's looks carry their caption; only the plain stand-in needs one written on it.
    if (const EncodedSprite* sprite = done_sprite(look)) {
        DrawEncodedImageUnscaledClipped(&screen, rect[0], rect[1], sprite);
        ScreenKitPictureCaption(&screen, g_done_text_table_entry, rect[0], rect[1], rect[2], rect[3],
                                look == 0 ? PictureCaption::Plain : PictureCaption::Lit);
        return;
    }
    FillGraphicsRect(&screen, rect[0], rect[1], rect[2], rect[3], look == 0 ? 24 : 27);
    const PageTextBox box(&screen, rect[0], rect[1], rect[2], rect[3]);
    DrawFormattedTextShadowedCentered(&screen, look == 0 ? 180 : 24, rect[0] + rect[2] / 2, rect[1] + rect[3] / 2, "%s",
                                      g_done_text_table_entry);
}

}  // namespace

void GetNameEntryDoneButtonRect(int* rect)
{
    const EncodedSprite* normal = done_sprite(0);
    const int w = normal != nullptr ? normal->width : 89, h = normal != nullptr ? normal->height : 35;
    rect[0] = (global_screen_width - w) / 2;
    rect[1] = S(300) + 112;
    rect[2] = w;
    rect[3] = h;
}

void GetNameEntryCaretRect(const char* name, int cursor, int* rect)
{
    // The caret stands after the characters before it as the panel's font draws them: the font is proportional, so
    // a fixed 8 pixels a character would put it over the last letters of a long name. Blanks typed past the end
    // (Right, Tab) are not in the name yet and keep 8 pixels each.
    const PageBounds one = page_one();
    const NameFont font(name);
    const int length = static_cast<int>(std::strlen(name));
    const int before = std::clamp(cursor, 0, length);
    const int past = std::clamp(cursor, 0, NAME_ENTRY_MAX_LENGTH) > length ? std::clamp(cursor, 0, NAME_ENTRY_MAX_LENGTH) - length : 0;
    // The name is drawn centred on the panel, and the panel centred on the screen.
    const int panel_left = (global_screen_width - kPanelW) / 2;
    const int left = panel_left + kFieldX + kFieldW / 2 - MeasureTextSpanWidth(&one, name, length) / 2;
    // Blanks typed past the end with Tab keep the caret inside the field, at its end at most.
    rect[0] = std::min(left + MeasureTextSpanWidth(&one, name, before) + 8 * past, panel_left + kFieldX + kFieldW - kFieldMargin - kCaretW);
    // Under the name, at the foot of its line: across the middle of a line of this taller font, where the fixed
    // design places it, the caret would read as a hyphen typed after the name. The name's line is centred 56 rows
    // into the panel.
    rect[1] = S(300) + 56 + GetFontLineHeight(one.font_slot) / 2 + 1;
    rect[2] = kCaretW;
    rect[3] = 2;
}

int ApplyNameEntryKey(char* name, int key, int max)
{
    if (ApplyOfferedTextKey(name, key, &g_name_entry_cursor, &g_name_entry_text_offered)) return 0;
    int length = static_cast<int>(std::strlen(name));
    int& caret = g_name_entry_cursor;
    if (caret < 0) caret = 0;
    if (caret > max) caret = max;
    switch (key) {
    case 0x0E08:
    case 0x08:
        if (caret > 0) {
            --caret;
            if (caret < length) std::memmove(name + caret, name + caret + 1, static_cast<size_t>(length - caret));
        }
        return 0;
    case 0x0F09:
    case 0x09: caret = caret + 8 > max ? max : caret + 8; return 0;
    case 0x0F0F:
    case 0x0F: caret = caret < 9 ? 0 : caret - 8; return 0;
    case 0x1C0D:
    case 0x0D: return 1;
    case 0x4700: caret = 0; return 0;
    case 0x4B00: caret = caret > 0 ? caret - 1 : 0; return 0;
    case 0x4D00:
        if (caret < max) {
            if (caret >= length) {
                name[length] = ' ';
                name[length + 1] = '\0';
            }
            ++caret;
        }
        return 0;
    case 0x4F00: caret = length; return 0;
    case 0x5200: g_name_entry_insert_mode ^= 1; return 0;
    case 0x5300:
        if (caret < length) std::memmove(name + caret, name + caret + 1, static_cast<size_t>(length - caret));
        return 0;
    default: break;
    }
    if ((key & ~0xFF) != 0) return 0;
    const int c = key & 0xFF;
    if (!IsNameCharacter(c) || length >= max) return 0;
    if (g_name_entry_insert_mode && caret < length) {
        std::memmove(name + caret + 1, name + caret, static_cast<size_t>(length - caret + 1));
        ++length;
    }
    // A caret moved past the end with Tab leaves blanks before the new character.
    while (length < caret) name[length++] = ' ';
    name[caret] = static_cast<char>(c);
    if (caret >= length) name[caret + 1] = '\0';
    ++caret;
    return 0;
}

const char* const kNameEntryRefusedText = "That character cannot be used";

int IsNameCharacter(int c)
{
    if (c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return 1;
    // Windows-1252's letters above ASCII: S, OE and Z with their accents and their small forms, Y with diaeresis, and
    // the Latin-1 letters but for the multiplication and division signs.
    switch (c) {
    case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F: return 1;
    default: break;
    }
    return c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7 ? 1 : 0;
}

int NameEntryRefusesCharacter(int key)
{
    if (key == ADVENTURE_KEY_UNUSABLE_CHARACTER) return 1;
    return (key & ~0xFF) == 0 && key >= 0x20 && key != 0x7F && !IsNameCharacter(key) ? 1 : 0;
}

void DrawBlinkingNameCaret(int colour, int x, int y, int cursor)
{
    const PageBounds screen{0, 0, 0, global_screen_width, global_screen_height, 1, 15, 4, 0};
    DrawBlinkingNameCaretOn(&screen, colour, x, y, cursor);
}

void DrawBlinkingNameCaretOn(const PageBounds* bounds, int colour, int x, int y, int cursor)
{
    const int tick = GetUiTickCount();
    // The caret is left out at every eighth tick: the screen changes again there, or at the tick after.
    WakeAtUiTick(tick % 8 == 0 ? tick + 1 : (tick / 8 + 1) * 8);
    if (tick % 8 == 0) return;
    const int caret_x = x + 8 * (cursor < 0 ? 0 : cursor > NAME_ENTRY_MAX_LENGTH ? NAME_ENTRY_MAX_LENGTH : cursor);
    FillGraphicsRect(bounds, caret_x, y + 5, 8, 2, colour);
}

int RunNameEntryDialog(char* name)
{
    OfferText(name, &g_name_entry_cursor, &g_name_entry_text_offered);
    LoadPcxIntoPage(1, "namepick.pic");
    load_done_sprites();
    PageBounds one = page_one();
    const int lines = LoadTextSectionLines("ADVstrings.txt", "STARTUP");
    const char* caption = lines >= 3 ? g_text_lines[2] : "";
    {
        const PageTextBox place(&one, kQuestionPlace.left, kQuestionPlace.top, kQuestionPlace.right - kQuestionPlace.left,
                                kQuestionPlace.bottom - kQuestionPlace.top);
        DrawFormattedTextNoShadowCentered(&one, 237, kPanelW / 2 + 1, 25, "%s", caption);
        DrawFormattedTextNoShadowCentered(&one, 180, kPanelW / 2, 24, "%s", caption);
    }
    BlitGraphicsRect(&one, 0, 0, kPanelW, kPanelH, &one, 0, kCleanY);
    draw_name_on_panel(name, g_name_entry_text_offered != 0);
    show_panel();
    draw_done_button();
    ClearInputAndWaitForMouseRelease();
    int answer = 1;
    bool refused = false;
    while (answer == 1) {
        UpdateMouseSnapshot();
        draw_done_button();
        int rect[4];
        GetNameEntryDoneButtonRect(rect);
        // The pump's snapshot holds the buttons released since the last one: a release over the button accepts.
        if ((g_mouse_button_mask_snapshot & 1) != 0 && (g_mouse_button_down_mask & 1) == 0 && g_mouse_x_snapshot >= rect[0] &&
            g_mouse_x_snapshot < rect[0] + rect[2] && g_mouse_y_snapshot >= rect[1] && g_mouse_y_snapshot < rect[1] + rect[3]) {
            answer = 0;
            break;
        }
        while (answer == 1 && HasQueuedKeyInput()) {
            const int key = PopQueuedKeyInput();
            if (key == 0x1C0D || key == 0x0D) {
                answer = 0;
            } else if (key == 0x011B || key == 0x1B) {
                answer = -1;
            } else if (NameEntryRefusesCharacter(key)) {
                // Said where the character would have gone, until the next key.
                refused = true;
                restore_panel(kNameEntryRefusedText, false);
                draw_done_button();
            } else {
                refused = false;
                ApplyNameEntryKey(name, key, NAME_ENTRY_MAX_LENGTH);
                restore_panel(name, g_name_entry_text_offered != 0);
                draw_done_button();
            }
        }
        if (answer == 1 && !refused) {
            int caret[4];
            GetNameEntryCaretRect(name, g_name_entry_cursor, caret);
            DrawBlinkingNameCaret(kNameInk, caret[0], caret[1] - 5, 0);
        }
    }
    return answer;
}

int RunVisagerieFlow()
{
    // The host runs the portrait editor, reads the portrait back and shows it on the pedestal before it asks for
    // the name here; a program without a host (the adventure's own tests) keeps the default portrait.
    if (VisagerieFlowHook flow = GetVisagerieFlowHook()) return flow() == 1 ? 1 : -1;
    // The pedestal of the player's colour under the portrait and the name panel.
    static const char* const kPedestals[6] = {"prdblk.pic", "prdblk.pic", "prdblu.pic", "prdgrn.pic", "prdrd.pic", "prdwt.pic"};
    const int colour = g_selected_wizard_color >= 1 && g_selected_wizard_color <= 5 ? g_selected_wizard_color : 0;
    LoadPcxPalette("pedstls.pic", PALETTE_TARGET_APPLY);
    const int x = global_screen_width - 640, y = global_screen_height - 480;
    LoadPcxResource(1, x, y, kPedestals[colour], nullptr);
    const PageBounds one = page_one();
    const PageBounds screen{0, 0, 0, global_screen_width, global_screen_height, 1, 15, 4, 0};
    StretchBlitGraphicsRect(&one, x, y, 640, 480, &screen, 0, 0, global_screen_width, global_screen_height);
    if (RunNameEntryDialog(g_name_entry_buffer) != 0) return -1;
    valdrenne_copy_cut(g_player_name, sizeof g_player_name, g_name_entry_buffer);
    g_player_is_male = 1;
    return 1;
}
