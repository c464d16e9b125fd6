/*
 * Draws the common parts of a visit screen: the framed view with its markers, full-screen
 * pictures, captions on dark plates, icon buttons, and the lines that tell of lost or refused
 * cards. Page 0 is what the player sees, while page 1 holds a clean copy of the view, overlays
 * included, from which RestoreVisitBackdrop wipes whatever was drawn over the view. One of the
 * backdrop loaders therefore has to run before a restore means anything. ShowFullScreenPicture and
 * CutCaptionedButtonFaces load their pictures onto page 1 as well, so a caller that still needs
 * the view brackets them with KeepVisitBackdrop and PutBackVisitBackdrop. The icon sprites live in
 * two shared sets that are loaded and released together.
 */
#include "adventure/screen_kit.h"
#include "adventure/visit_screen.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "adventure/adventure_input.h"
#include "adventure/adventure_text_files.h"
#include "adventure/adventure_card_drawing.h"
#include "adventure/adventure_ui.h"
#include "adventure/world_interface.h"
#include "adventure/world_panels.h"
#include "adventure/world_records.h"
#include "adventure/words_beside_card.h"
#include "adventure/screen_opening.h"
#include "art/cardartlib_main.h"
#include "art/drawcardlib_main.h"
#include "art/fileio.h"
#include "art/opt57_valdrenne_core.h"
#include "art/opt57_valdrenne_ui_fx.h"
#include "art/text.h"
#include "data/carddata.h"
#include "data/checked_format.h"
#include "duel/duel_support.h"
#include "win32/clock.h"
#include "win32/winbase_compat.h"

// While this is 0, DrawTownMenuIconWithTooltip draws the icon and its frame but leaves out the
// label plank.
int32_t g_town_menu_show_tooltips = 0;
SpriteFileSet g_town_icon_sprites;
// Two groups of four pieces, 0-3 for state 0 and 4-7 for the other drawn states. Within a group
// the order is frame, plank middle, left cap, right cap.
SpriteFileSet g_town_icon_frame_sprites;

namespace {

int S(int v)
{
    return ScaleUiCoordinate(v);
}

// The resolution's set: 0 for 640-wide screens and others, 1 for 800, 2 for 1024.
int resolution_set()
{
    return global_screen_width == 1024 ? 2 : global_screen_width == 800 ? 1 : 0;
}

// A rectangle of a page's pixels, kept while something is composed over it and put back when this goes.
class PageRows {
public:
    // Clips the rectangle to the page and copies its rows into one packed buffer. A page number
    // outside 0-9, a page without pixels or a rectangle wholly off the page keeps nothing, and the
    // destructor then does nothing.
    PageRows(int page, int x, int y, int w, int h)
    {
        page_ = page >= 0 && page < 10 ? g_graphics_pages[page] : nullptr;
        if (page_ == nullptr || page_->pixels == nullptr || page_->bits_per_pixel <= 0) return;
        const int bytes = page_->bits_per_pixel / 8;
        // Left and right are byte offsets within a row, top and bottom are row numbers. At 16 bits
        // per pixel, x = 10 and w = 20 give bytes 20 to 60.
        left_ = std::max(0, x) * bytes;
        right_ = std::min(page_->width, x + w) * bytes;
        top_ = std::max(0, y);
        bottom_ = std::min(page_->height, y + h);
        // Rows lie a full stride apart, padding included, though only the bytes between left and
        // right are kept.
        stride_ = page_->width * bytes + page_->padding;
        for (int row = top_; row < bottom_ && left_ < right_; ++row) {
            const uint8_t* from = page_->pixels + static_cast<size_t>(row) * static_cast<size_t>(stride_);
            kept_.insert(kept_.end(), from + left_, from + right_);
        }
    }
    // Writes the rows back in the order they were read. The page and its pixel buffer must still
    // be the ones seen by the constructor, since only the pointer to the page is held.
    ~PageRows()
    {
        // An empty buffer also covers the cases where the page is null or right is not beyond
        // left, so neither reaches the copy below.
        if (kept_.empty()) return;
        size_t at = 0;
        for (int row = top_; row < bottom_; ++row) {
            std::memcpy(page_->pixels + static_cast<size_t>(row) * static_cast<size_t>(stride_) + left_, kept_.data() + at,
                        static_cast<size_t>(right_ - left_));
            at += static_cast<size_t>(right_ - left_);
        }
    }
    // A copy would put the same pixels back a second time, at a moment its holder does not expect.
    PageRows(const PageRows&) = delete;
    PageRows& operator=(const PageRows&) = delete;

private:
    GraphicsPage* page_ = nullptr;
    int left_ = 0, right_ = 0, top_ = 0, bottom_ = 0, stride_ = 0;
    std::vector<uint8_t> kept_;
};

void backdrop_rect(int* x, int* y, int* w, int* h)
{
    *x = S(VISIT_BACKDROP_X);
    *y = S(VISIT_BACKDROP_Y);
    *w = S(VISIT_BACKDROP_W);
    *h = S(VISIT_BACKDROP_H);
}

// The picture at the bottom of page 1, stretched into the backdrop rectangle of page 1 (the clean copy).
void load_backdrop_into_page1(const char* picture)
{
    // The unstretched picture sits flush with the foot of the page, and the stretch below reads it
    // from this same row.
    const int top = global_screen_height - VISIT_BACKDROP_H;
    LoadPcxResource(1, 0, top, picture, nullptr);
    int x, y, w, h;
    backdrop_rect(&x, &y, &w, &h);
    ScreenKitStretch(1, 0, top, VISIT_BACKDROP_W, VISIT_BACKDROP_H, 1, x, y, w, h);
}

// FormatMessageA reads its inserts from a va_list of pointer-sized values.
int format_message(char* out, size_t size, const char* format, ...)
{
    va_list list;
    va_start(list, format);
    const DWORD n = FormatMessageA(0, format, 0, 0, out, static_cast<DWORD>(size), &list);
    va_end(list);
    return static_cast<int>(n);
}

// Pumps until at least ms of the program's clock have passed (one pump at least).
void pump_for(uint32_t ms)
{
    const uint64_t start = valdrenne_clock_ms();
    do {
        RunAdventureHostPump();
    } while (valdrenne_clock_ms() - start < ms);
}

}  // namespace

// ---- pages -----------------------------------------------------------------------------------------------------------

void ShowFullScreenPicture(const char* picture, int reveal_tile)
{
    const int top = global_screen_height - 480;
    LoadPcxResource(1, 0, top, picture, nullptr);
    ScreenKitStretch(1, 0, top, 640, 480, 1, 0, 0, global_screen_width, global_screen_height);
    const GraphicsPage* one = g_graphics_pages[1];
    if (reveal_tile > 0 && one != nullptr && global_main_hdc != nullptr) {
        // The picture dissolving in brings a screen whose words or card come over it once it is whole.
        PlayScreenOpening(SCREEN_OPENING_PICTURE_DISSOLVE, [](const void* tile) {
            // The lambda captures nothing; the tile size reaches it through the context pointer,
            // which refers to this call's own parameter.
            const int t = *static_cast<const int*>(tile);
            const GraphicsPage* page = g_graphics_pages[1];
            BlitRectByRandomTileOrderInPlace(global_main_hdc, 0, 0, global_screen_width, global_screen_height, t, t, page->dc);
        }, &reveal_tile);
    } else {
        // Reached when no dissolve is asked for (a tile of 0 or less), and also when the page or
        // the device context for one is absent.
        ScreenKitCopy(1, 0, 0, global_screen_width, global_screen_height, 0, 0, 0);
    }
}

// A negative creature type leaves out the line about the creature; the hint to go on is drawn
// either way.
void ShowDefeatNotice(int creature_type)
{
    PageBounds screen = ScreenKitPage(0, 4);
    // What happened across the top of the picture, the way on across its foot (design bands 72 and 60 high).
    if (creature_type >= 0) {
        char line[256];
        checked_sprintf(line, sizeof line, AdvLine(g_adv_encounter_postduel, 32), BuildCreatureNameWithArticle(creature_type));
        const PageTextBox top(&screen, 0, 0, global_screen_width, S(72));
        DrawTextAt(&screen, 255, 320, 36, "%s", line);
    }
    ShowGoOnHint();
}

void ShowGoOnHint(int y)
{
    // On a dark plate of its own: the pictures it stands on are as often light at their foot as dark.
    DrawWordsOnDarkPlate(4, 255, 320, y, AdvLine(g_adv_encounter_postduel, 33));
}

// Takes the centre of the plate in design units, but measures the words in the pixels of the
// chosen font. The margins of 16 and 6 are therefore scaled before they are added, and x and y are
// scaled for the plate while DrawTextAt gets them unscaled.
void DrawWordsOnDarkPlate(int font_slot, int colour, int x, int y, const char* text)
{
    PageBounds screen = ScreenKitPage(0, font_slot);
    const int w = MeasureTextSpanWidth(&screen, text, static_cast<int>(std::strlen(text))) + ScaleUiCoordinate(16);
    const int h = GetFontLineHeight(screen.font_slot) + ScaleUiCoordinate(6);
    FillGraphicsRect(&screen, ScaleUiCoordinate(x) - w / 2, ScaleUiCoordinate(y) - h / 2, w, h, 0);
    const PageTextBox plate(&screen, ScaleUiCoordinate(x) - w / 2, ScaleUiCoordinate(y) - h / 2, w, h);
    // The words go in through "%s", so a percent sign in them is printed and not read as a format.
    DrawTextAt(&screen, colour, x, y, "%s", text);
}

// Bit k of the mask stands for deck k + 1, and only bits 0 to 2 are looked at. A mask of 5 gives
// two lines, for decks 1 and 3, each ended by a line break; a mask of 0 gives an empty string.
std::string PoolLossWords(unsigned other_decks)
{
    std::string words;
    for (int k = 0; k < 3; ++k) {
        if ((other_decks & (1u << k)) == 0) continue;
        char line[128];
        checked_sprintf(line, sizeof line, AdvLine(g_adv_encounter_postduel, 35), k + 1);
        words += std::string(line) + "\n";
    }
    return words;
}

// Draws the card first, then asks for the screen rectangle it takes up, so that the lines can be
// kept in the room beside it. The mask is read as in PoolLossWords.
void ShowLostAnteCard(int card, int x, int y, const char* caption, unsigned other_decks)
{
    DrawAdventureCard(card, x, y, 1, caption);
    // Right of a card at the left, as the first lost card stands; beside a later one, on the roomier side of it.
    int r[4];
    AdventureCardScreenRect(x, y, 80, 112, 1, r);
    const WordsRoom room = WordsRoomBesideCard(r);
    int line_y = 240;
    for (int k = 0; k < 3; ++k) {
        if ((other_decks & (1u << k)) == 0) continue;
        char line[128];
        checked_sprintf(line, sizeof line, AdvLine(g_adv_encounter_postduel, 35), k + 1);
        DrawWordsOnDarkPlateWithin(4, 255, 430, line_y, line, room);
        // Moves down only after a line was drawn, so skipped decks leave no gap: a mask of 6 puts
        // deck 2 at 240 and deck 3 at 276.
        line_y += 36;
    }
}

// Scales a height or row of the 240-line grid to the screen and drops the fraction. Parts scaled
// one by one can thus fall short of their scaled sum: at 768 lines, 1 gives 3 and 4 gives 12, but
// 5 gives 16.
int ScaleUiY240(int y)
{
    return y * global_screen_height / 240;
}

uint8_t* DetachSpriteEncodeSession()
{
    // The block's address is read before the session is ended and is then the caller's to keep,
    // because the encoded sprites lie inside that block.
    uint8_t* block = g_sprite_blob_base;
    ScreenKitEndEncodeSession();
    return block;
}

// Cuts three button faces, side by side in the picture, from page 1 and returns the block that
// holds them. Both `faces` and, when given, `blank` need room for three entries. The picture
// overwrites the top left of page 1.
uint8_t* CutCaptionedButtonFaces(const char* picture, int w, int h, int step, const FaceCaption* captions, const char* text,
                                 EncodedSprite** faces, EncodedSprite** blank)
{
    LoadPcxResource(1, 0, 0, picture, nullptr);
    BeginSpriteEncodeSession();
    // The blank faces have to be encoded before the captions are drawn, as both are cut from the
    // same pixels. Face k starts at column 1 + step * k, so a step of 50 gives columns 1, 51 and
    // 101.
    if (blank != nullptr)
        for (int k = 0; k < 3; ++k) blank[k] = EncodeSpriteFromPage(1, 1 + step * k, 1, w, h);
    PageBounds one = ScreenKitPage(1, 7);
    // Font slot 7 is shared, and each caption may set its own size; the size found here is put
    // back once the three are drawn.
    const int saved = GetFontStyleSize(7);
    for (int k = 0; k < 3; ++k) {
        SetFontStyleSize(7, captions[k].size);
        // The caption's x and y are positions on the page, not within its face. A null text draws
        // nothing but still yields three faces.
        DrawFormattedTextNoShadowCentered(&one, captions[k].colour, captions[k].x, captions[k].y, "%s", text != nullptr ? text : "");
    }
    SetFontStyleSize(7, saved);
    for (int k = 0; k < 3; ++k) faces[k] = EncodeSpriteFromPage(1, 1 + step * k, 1, w, h);
    return DetachSpriteEncodeSession();
}

PageTextBox VisitViewTextBox(const PageBounds* bounds)
{
    int x, y, w, h;
    backdrop_rect(&x, &y, &w, &h);
    return PageTextBox(bounds, x, y, w, h);
}

// The caption of a cut face is part of the sprite's pixels, so drawing the sprite passes no text
// along; this records the words for the rectangle separately. Null or empty text records nothing.
void RecordFaceCaption(const PageBounds* bounds, const char* text, const FaceCaption& caption, int x, int y, int w, int h)
{
    if (text != nullptr && text[0] != '\0') RecordPagePictureText(bounds, text, x, y, w, h, PALETTEINDEX(caption.colour), 24);
}

void RedrawAdventureInterface()
{
    RefreshAdventureInterfaceLayout();
    DrawAdventureInterfaceLayout(1);
}

// ---- the backdrop ----------------------------------------------------------------------------------------------------

void DrawVisitScreenOverlays(PageBounds* bounds)
{
    if (bounds == nullptr) return;
    int x, y, w, h;
    backdrop_rect(&x, &y, &w, &h);
    RECT saved{};
    PushGraphicsClipRect(&saved, bounds, x, y, w, h);
    // The quest-news marker the world view's frame carries too; entry 1 is the quest panel's ground, not a marker.
    if (const EncodedSprite* news = g_questnew_sprite_entries[2])
        DrawEncodedImageUiScaled(bounds, 385, 309, news, news->width * 640 / 1024, news->height * 640 / 1024);
    // Pixel positions by resolution set, for sprites drawn without scaling. They are listed
    // because they are not exact multiples: 72 at 640 would scale to 115 at 1024, but the row says
    // 114.
    static const int kFrame[3][2] = {{64, 72}, {80, 90}, {102, 114}};
    static const int kIcons[3][2][2] = {{{203, 47}, {431, 47}}, {{253, 60}, {538, 60}}, {{323, 77}, {688, 77}}};
    const int r = resolution_set();
    if (g_tips_frame_sprite != nullptr) DrawEncodedImageUnscaledClipped(bounds, kFrame[r][0], kFrame[r][1], g_tips_frame_sprite);
    if (g_tips_icon_sprite != nullptr)
        for (int k = 0; k < 2; ++k) DrawEncodedImageUnscaledClipped(bounds, kIcons[r][k][0], kIcons[r][k][1], g_tips_icon_sprite);
    PushGraphicsClipRect(nullptr, bounds, saved.left, saved.top, saved.right, saved.bottom);
}

// Copies the view from page 1 to the same place on page 0. Words, cards and buttons drawn over the
// view disappear, so they must be drawn again after it.
void RestoreVisitBackdrop()
{
    int x, y, w, h;
    backdrop_rect(&x, &y, &w, &h);
    ScreenKitCopy(1, x, y, w, h, 0, x, y);
}

// Keeps all of page 1, not just the view's rectangle, as another picture may overwrite it
// anywhere. The result is empty when the page has no pixels.
std::vector<uint8_t> KeepVisitBackdrop()
{
    const GraphicsPage* page = g_graphics_pages[1];
    if (page == nullptr || page->pixels == nullptr || page->byte_size <= 0) return {};
    return std::vector<uint8_t>(page->pixels, page->pixels + page->byte_size);
}

void PutBackVisitBackdrop(const std::vector<uint8_t>& kept)
{
    GraphicsPage* page = g_graphics_pages[1];
    // The bytes go back only if the page still has the size it was kept at; otherwise page 1 stays
    // as it is. The view is shown from page 1 in both cases.
    if (page != nullptr && page->pixels != nullptr && !kept.empty() && static_cast<size_t>(page->byte_size) == kept.size())
        std::memcpy(page->pixels, kept.data(), kept.size());
    RestoreVisitBackdrop();
}

// Shows the view at once, without an opening. The overlays go onto page 1 before the copy, so page
// 0 and every later restore show them.
void LoadVisitBackdropAndCopyToPage0(const char* picture)
{
    load_backdrop_into_page1(picture);
    PageBounds one = ScreenKitPage(1, 0);
    DrawVisitScreenOverlays(&one);
    RestoreVisitBackdrop();
}

namespace {

// Grows the picture out from a fixed centre in seven frames, from 2/8 of its size to full size,
// each held for at least 16 ms. On a 480-line screen the full height is 280 and the centre row
// 188, so the first frame is 70 high and starts at row 153.
void zoom_backdrop_in(const char* picture)
{
    const int top = global_screen_height - VISIT_BACKDROP_H;
    LoadPcxResource(1, 0, top, picture, nullptr);
    const int full_w = ScaleUiCoordinateFrom320(256), full_h = ScaleUiY240(140), centre_y = ScaleUiY240(94);
    const int centre_x = global_screen_width / 2;
    int x, y, w, h;
    backdrop_rect(&x, &y, &w, &h);
    for (int i = 2; i <= 8; ++i) {
        // The full size lands on the backdrop rectangle itself (the 320 x 240 grid rounds it a pixel aside), the
        // rectangle the screen is restored from later.
        if (i < 8) {
            const int zw = full_w * i / 8, zh = full_h * i / 8;
            ScreenKitStretch(1, 0, top, VISIT_BACKDROP_W, VISIT_BACKDROP_H, 0, centre_x - zw / 2, centre_y - zh / 2, zw, zh);
        } else {
            ScreenKitStretch(1, 0, top, VISIT_BACKDROP_W, VISIT_BACKDROP_H, 0, x, y, w, h);
        }
        pump_for(16);
    }
    // The clean copy is made only after the last frame, because it is written to the page from
    // which the frames read their picture.
    ScreenKitStretch(1, 0, top, VISIT_BACKDROP_W, VISIT_BACKDROP_H, 1, x, y, w, h);
    // The overlays go into the clean copy too: a screen restored from it later shows them as the zoom left them.
    PageBounds one = ScreenKitPage(1, 0);
    DrawVisitScreenOverlays(&one);
    RestoreVisitBackdrop();
}

// Page 1 must be complete, overlays included, before the sweep, which takes its tiles straight
// from that page.
void sweep_wizard_backdrop_in(const char* picture)
{
    load_backdrop_into_page1(picture);
    PageBounds one = ScreenKitPage(1, 0);
    DrawVisitScreenOverlays(&one);
    int x, y, w, h;
    backdrop_rect(&x, &y, &w, &h);
    const GraphicsPage* page = g_graphics_pages[1];
    if (page != nullptr && global_main_hdc != nullptr)
        BlitRectByStaggeredRandomTileOrder(global_main_hdc, x, y, w, h, 32, 3, 8, 8, page->dc);
    // Brings page 0 in line with page 1 after the sweep, and is what shows the view when there is
    // no device context to sweep on.
    RestoreVisitBackdrop();
}

}  // namespace

void AnimateVisitBackdropZoomIn(const char* picture)
{
    // The place's buttons or words come once the zoom is over: its frames answer nothing.
    PlayScreenOpening(SCREEN_OPENING_BACKDROP_ZOOM, [](const void* what) { zoom_backdrop_in(static_cast<const char*>(what)); },
                      picture);
}

void ShowWizardVisitBackdrop(const char* picture)
{
    // The wizard's words come once the sweep is over (it plays within the call, presenting no frame of its own).
    PlayScreenOpening(SCREEN_OPENING_WIZARD_SWEEP, [](const void* what) { sweep_wizard_backdrop_in(static_cast<const char*>(what)); },
                      picture);
}

// ---- the town's icons ------------------------------------------------------------------------------------------------

void SpriteFileSet::load(const char* path, int limit)
{
    release();
    count = ReadSpriteEntryPointersWithLimit(entries, path, limit);
}

void SpriteFileSet::release()
{
    // The entries point into one block that begins at the first of them, so freeing that one frees
    // them all. Pointers taken from the set are dead from here on; with the count at 0 a second
    // release frees nothing.
    if (count > 0) FreeSpriteBlob(entries[0]);
    count = 0;
    std::memset(entries, 0, sizeof entries);
}

void LoadTownIconSprites()
{
    g_town_icon_sprites.load("icons.spr");
    g_town_icon_frame_sprites.load("iconb.spr");
}

void FreeTownIconSprites()
{
    g_town_icon_sprites.release();
    g_town_icon_frame_sprites.release();
}

// Draws one icon button around the point (x, y), with its label plank if labels are on. State 3
// draws nothing, state 0 takes the first group of frame pieces and the others take the second.
// State 2 is the pressed look: picture and frame move two pixels right and down, and the picture
// shrinks by 4 x 2.
void DrawTownMenuIconWithTooltip(int x, int y, int icon, int state, const char* label)
{
    if (state == 3) return;
    const int set = state == 0 ? 0 : 4;
    auto frame_piece = [&](int k) { return g_town_icon_frame_sprites.at(set + k); };
    const EncodedSprite* picture = g_town_icon_sprites.at(icon);
    PageBounds zero = ScreenKitPage(0, g_page0_window_bounds.font_slot);
    if (state == 2) {
        // Composed over the clean backdrop of page 1, which gets its pixels back after: a button whose action keeps
        // the screen (the food) restores the view from it later.
        const EncodedSprite* frame = frame_piece(0);
        const int fw = frame != nullptr ? frame->width : 86, fh = frame != nullptr ? frame->height : 76;
        // Everything the composition draws on page 1: the frame sits two pixels in from the rectangle copied.
        const int pw = picture != nullptr ? picture->width : 0, ph = picture != nullptr ? picture->height : 0;
        // With x = y = 100, a frame of 86 x 76 and a picture of 70 x 60, right is 145 and bottom
        // 140, so 88 x 78 pixels are kept from (57, 62). That is two more each way than the area
        // copied to page 0.
        const int right = std::max(x - 41 + fw, x - 33 + pw), bottom = std::max(y - 36 + fh, y - 30 + ph);
        // Must come before the first drawing on page 1 and live past the copy to page 0: its
        // destructor, at the end of this block, removes the composition from page 1.
        const PageRows kept(1, x - 43, y - 38, right - (x - 43), bottom - (y - 38));
        PageBounds one = ScreenKitPage(1, 0);
        if (picture != nullptr)
            DrawEncodedImageResampled(&one, x - 33, y - 30, picture->width - 4, picture->height - 2, picture);
        DrawEncodedImageUnscaledClipped(&one, x - 41, y - 36, frame);
        ScreenKitCopy(1, x - 43, y - 38, fw, fh, 0, x - 43, y - 38);
    } else {
        DrawEncodedImageUnscaledClipped(&zero, x - 35, y - 32, picture);
        DrawEncodedImageUnscaledClipped(&zero, x - 43, y - 38, frame_piece(0));
    }
    if (!g_town_menu_show_tooltips || label == nullptr || label[0] == '\0') return;
    const int text_width = MeasureTextSpanWidth(&zero, label, static_cast<int>(std::strlen(label)));
    int width = text_width + 32;
    // The lower limit of 96 also keeps the plank wider than one 64-pixel tile, on which the tiling
    // below relies.
    width = width < 96 ? 96 : width > 999 ? 999 : width;
    const int top = y + 18;
    const int height = S(GetFontLineHeight(zero.font_slot) + 8);
    const EncodedSprite* middle = frame_piece(1);
    const int left = x - width / 2;
    if (middle != nullptr) {
        // Lays 64-pixel tiles from the left and then sets a last one flush with the right end,
        // overlapping its neighbour where the width is no multiple of 64. For x = 200 and a width
        // of 150 the tiles start at 125, 189 and 211, and the last ends at 275.
        for (int px = left; px < x + width / 2 - 64; px += 64)
            DrawEncodedImageResampled(&zero, px, top, 64, height, middle);
        DrawEncodedImageResampled(&zero, x + width / 2 - 64, top, 64, height, middle);
    }
    if (const EncodedSprite* cap = frame_piece(2)) DrawEncodedImageResampled(&zero, left - 8, top, cap->width, height, cap);
    if (const EncodedSprite* cap = frame_piece(3)) DrawEncodedImageResampled(&zero, x + width / 2, top, cap->width, height, cap);
    const PageTextBox plank(&zero, left, top, width, height);
    DrawFormattedTextShadowedCentered(&zero, 255, x, top + height / 2, "%s", label);
}

// ---- 320 x 240 drawing -----------------------------------------------------------------------------------------------

void DrawUiScaledCenteredText(const char* text, int x, int y, int colour)
{
    PageBounds zero = ScreenKitPage(0, g_page0_window_bounds.font_slot);
    DrawFormattedTextShadowedCentered(&zero, colour, ScaleUiCoordinateFrom320(x), ScaleUiY240(y), "%s", text != nullptr ? text : "");
}

// Position and size are scaled separately from the 320 x 240 grid, so sprites that touch on the
// grid can be a pixel apart on the screen. A null page or sprite is ignored.
void DrawUiScaledSprite(PageBounds* bounds, int x, int y, int width, int height, const EncodedSprite* sprite)
{
    if (bounds == nullptr || sprite == nullptr) return;
    DrawEncodedImageResampled(bounds, ScaleUiCoordinateFrom320(x), ScaleUiY240(y), ScaleUiCoordinateFrom320(width), ScaleUiY240(height), sprite);
}

// The rectangle lands at the same place on the target page; only the page changes.
void CopyUiScaledGraphicsRect(int from, int x, int y, int width, int height, int to)
{
    const int px = ScaleUiCoordinateFrom320(x), py = ScaleUiY240(y);
    ScreenKitCopy(from, px, py, ScaleUiCoordinateFrom320(width), ScaleUiY240(height), to, px, py);
}

void FillUiScaledGraphicsRect(PageBounds* bounds, int x, int y, int width, int height, int colour)
{
    if (bounds == nullptr) return;
    FillGraphicsRect(bounds, ScaleUiCoordinateFrom320(x), ScaleUiY240(y), ScaleUiCoordinateFrom320(width), ScaleUiY240(height), colour);
}

// ---- texts, creatures and the card pool ------------------------------------------------------------------------------

int IsWizardColorFeminine(int colour)
{
    return colour == 2 || colour == 4 ? 1 : 0;
}

// The range is tested before the table is read, so an unknown type counts as not feminine.
int IsCreatureTypeFeminine(int type)
{
    return type >= 0 && type < WORLD_CREATURE_TYPES && g_valdrenne_monster_definitions[type].gender == 'f' ? 1 : 0;
}

// Draws types at random until one has the tier and the colour, which gives each matching type the
// same chance. The number of draws is capped, so 0 can come back even though a match exists, and
// callers must handle it. Drawing starts at type 1, which keeps 0 free for that answer.
int PickRandomCreatureTypeForWizardTier(int colour, int tier)
{
    for (int draw = 0; draw < CREATURE_PICK_DRAWS; ++draw) {
        const int t = 1 + internal_rand(WORLD_CREATURE_TYPES - 1);
        const MonsterDefinition& d = g_valdrenne_monster_definitions[t];
        if (d.tier != tier) continue;
        // Colour 0 accepts a creature of any colour. Otherwise colour c is bit c of the creature's
        // mask, so colour 3 tests the value 8.
        if (colour != 0 && (static_cast<uint8_t>(d.colours) & (1 << colour)) == 0) continue;
        return t;
    }
    return 0;
}

// Bit k of the answer is set when the card is available in release set k: sets 0 and 2 give 5.
// Only the low 12 bits of `card` name its type, and a type without an id gives 0.
int GetCardAvailabilityMask(int card)
{
    const int id = CardIDFromType(card & 0xFFF);
    int mask = 0;
    for (int k = 0; k < CARD_RELEASE_SETS; ++k)
        if (id >= 0 && IsCardAvailable(id, k)) mask |= 1 << k;
    return mask;
}

void DestroyCachedCardArt()
{
    DestroyAllCardBackgrounds();
    DestroyAllBigArts();
    DestroyAllSmallArts();
}

const char* AdventureCardName(int card)
{
    // Drops the bits above the low 12, so 0x1005 is looked up as 5. The result cannot be negative,
    // which leaves only the upper bound to test; a number past the table gives an empty name.
    card &= 0xFFF;
    return card < CARD_TABLE_ROWS ? global_cards_data[card].short_name : "";
}

int FormatMessageInserts(char* out, size_t size, const char* format, const char* first, const char* second)
{
    if (out == nullptr || size == 0) return 0;
    // Ends the string before anything can fail, so a null format leaves an empty text in the
    // buffer.
    out[0] = '\0';
    if (format == nullptr) return 0;
    // Both inserts are passed whatever the format uses, and a null one becomes an empty string, so
    // the formatter never gets a null pointer for either.
    return format_message(out, size, format, first != nullptr ? first : "", second != nullptr ? second : "");
}

// Writes a line for each deck that lost copies of each card, card by card. Copies of {1, 0, 3}
// give two lines, the single-copy wording for deck 1 and the counted one for deck 3. A null list
// gives an empty string.
std::string DuelTradeLossWords(const DuelTradeLoss* losses, int n)
{
    std::string words;
    for (int k = 0; losses != nullptr && k < n; ++k)
        for (int d = 0; d < 3; ++d) {
            const int copies = losses[k].copies[d];
            if (copies <= 0) continue;
            char line[200];
            if (copies == 1)
                checked_sprintf(line, sizeof line, AdvLine(g_adv_encounter_postduel, 37), d + 1, AdventureCardName(losses[k].card));
            else
                checked_sprintf(line, sizeof line, AdvLine(g_adv_encounter_postduel, 38), d + 1, copies,
                                AdventureCardName(losses[k].card));
            words += std::string(line) + "\n";
        }
    return words;
}

// One line per entry of the list, so a card that stands in it twice is named twice. A null list or
// a count of 0 gives an empty string.
std::string CollectionFullWords(const int* cards, int n)
{
    std::string words;
    for (int k = 0; cards != nullptr && k < n; ++k) {
        char line[160];
        checked_sprintf(line, sizeof line, AdvLine(g_adv_encounter_postduel, 36), AdventureCardName(cards[k]));
        words += std::string(line) + "\n";
    }
    return words;
}
