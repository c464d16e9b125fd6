#include "adventure/card_browser.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "adventure/adventure_input.h"
#include "adventure/adventure_sound.h"
#include "adventure/adventure_card_drawing.h"
#include "adventure/creature_decks.h"
#include "adventure/duel_launch.h"
#include "adventure/adventure_text_files.h"
#include "adventure/adventure_ui.h"
#include "adventure/card_shop.h"
#include "adventure/new_game.h"
#include "adventure/valdrenne.h"
#include "adventure/screen_kit.h"
#include "adventure/visit_screen.h"
#include "adventure/world_records.h"
#include "art/fileio.h"
#include "art/text.h"
#include "data/card_csv.h"
#include "data/carddata.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel_card_state.h"

int32_t g_card_browser_color_filter = 1;
int32_t g_card_browser_type_filter = 1;
int32_t g_card_browser_hover_card = -1;
int32_t g_card_browser_selected_card = -1;
int32_t g_card_browser_done_button_value = 0;
const char* g_card_browser_hint = nullptr;

MenuControl g_card_browser_done_button = {
    272, 5, 97, 27, 272, 5, 97, 27, RenderCardBrowserDoneButton, HandleCardBrowserDoneButton, 1, 0, " Dd\r\x1B", " Dd\r\x1B",
    0, 0, {nullptr, nullptr, nullptr, nullptr}};

namespace {

// The Done button's faces: cut 27 rows high from row 1 of "tradbut1.pic", which is loaded into the top-left of page
// 1 (the page the screen's areas are restored from) and, with its rim, covers its first 29 rows.
constexpr int kDoneFaceHeight = 27;
constexpr int kDoneFacesRows = 1 + kDoneFaceHeight + 1;

constexpr int kListCapacity = CARD_FIXED_ROWS;
// The adventure palette's stone grey: the colour rows the caller rules out.
constexpr int kRuledOutInk = 174;
// The chosen rows of the two columns and the name under the pointer stand out in white from the other rows and
// names, which are drawn in a rose ink: next to the light cream the rows had, the white row was hard to tell.
constexpr int kLitInk = 27;
constexpr int kPlainInk = 84;
// A card the player holds all the copies of that the deck allows: greyed as the rows that cannot be chosen are, for
// it is listed all the same and must read on the dark panel as they do.
constexpr int kHeldInk = kRuledOutInk;

EncodedSprite* g_done_faces[3];
uint8_t* g_done_faces_blob = nullptr;

int S(int v)
{
    return ScaleUiCoordinate(v);
}

// The boards of the backdrop the texts are written on, inside their 3-unit frames (design units: x, y, w, h):
// the colours, the types, the two columns of names, the purse's stretches (the gold after its coin, each amulet's
// count after its ball) and the title's parchment strip.
struct Board {
    int x, y, w, h;
};
constexpr Board kColourBoard{27, 29, 160, 82};
constexpr Board kTypeBoard{453, 29, 160, 82};
constexpr Board kListBoards[2] = {{15, 145, 174, 298}, {451, 145, 174, 298}};
constexpr int kPurseTop = 453, kPurseHeight = 18;
constexpr int kPurseStretches[7] = {213, 287, 322, 357, 392, 427, 455};
constexpr Board kTitleStrip{198, 40, 244, 24};
// The middle of the hint's line, between the title's strip and the large card (which starts at 102).
constexpr int kHintY = 84;

PageTextBox on_board(const PageBounds* page, const Board& b)
{
    return PageTextBox(page, S(b.x), S(b.y), S(b.x + b.w) - S(b.x), S(b.y + b.h) - S(b.y));
}

int to_design_x(int px)
{
    return px * 640 / global_screen_width;
}

int to_design_y(int py)
{
    return py * 480 / global_screen_height;
}

const char* browse_text(int n)
{
    return AdvTextLine(g_adv_browse, n);
}

void free_done_faces()
{
    if (g_done_faces_blob != nullptr) FreeSpriteBlob(g_done_faces_blob);
    g_done_faces_blob = nullptr;
    std::memset(g_done_faces, 0, sizeof g_done_faces);
}

// The Done faces' captions, one a look.
constexpr FaceCaption kDoneCaptions[3] = {{50, 13, 26, 11}, {148, 13, 25, 11}, {246, 13, 25, 9}};

void cut_done_faces()
{
    free_done_faces();
    const FaceCaption* kCaptions = kDoneCaptions;
    g_done_faces_blob = CutCaptionedButtonFaces("tradbut1.pic", 97, kDoneFaceHeight, 98, kCaptions, g_done_text_table_entry, g_done_faces, nullptr);
}

// The BROWSE lines that name the type column's rows: the coloured column's, and the colourless column's (all cards,
// creatures, the artifacts of each rarity, lands).
constexpr int kColouredTypeLines[6] = {6, 7, 8, 9, 10, 11};
constexpr int kColourlessTypeLines[6] = {6, 7, 12, 13, 14, 16};
// Every card type a row of all cards lists.
constexpr int kAllTypes = CARD_TYPE_LAND | CARD_TYPE_CREATURE | CARD_TYPE_ENCHANTMENT | CARD_TYPE_SORCERY | CARD_TYPE_INSTANT |
                          CARD_TYPE_INTERRUPT | CARD_TYPE_ARTIFACT;
constexpr int kColouredRowTypes[6] = {kAllTypes, CARD_TYPE_CREATURE, CARD_TYPE_ENCHANTMENT, CARD_TYPE_SORCERY,
                                      CARD_TYPE_INSTANT | CARD_TYPE_INTERRUPT, CARD_TYPE_ARTIFACT};
constexpr int kColourlessRowTypes[6] = {kAllTypes, CARD_TYPE_CREATURE, CARD_TYPE_ARTIFACT, CARD_TYPE_ARTIFACT, CARD_TYPE_ARTIFACT,
                                        CARD_TYPE_LAND};

bool valid_row(int row)
{
    return row >= 0 && row < 6;
}

// A row the caller's fixed type leaves nothing in: greyed, and not to be chosen.
bool ruled_out_type_row(int colour_filter, int row, int fixed_mask)
{
    return fixed_mask != 0 && row != CARD_BROWSER_ALL_ROW && (CardBrowserRowTypes(colour_filter, row) & fixed_mask) == 0;
}

int first_colour_of(int mask)
{
    for (int c = 1; c <= 5; ++c)
        if (mask & (1 << c)) return c;
    return 0;
}

int pool_copies(int card)
{
    int n = 0;
    for (int32_t e : deck) n += e != -1 && (e & 0xFFF) == card;
    return n;
}

struct View {
    int caller_mask;
    int fixed_mask;
    int list[kListCapacity];
    int count;
    int column_top;       // pixels: the top of the colour and type columns
    int line_height_big;  // font 4
    int line_height;      // font 1
    int per_column;
};

// The ground of every text the pass draws: a text drawn again over itself thickens its shadow and its edges.
void restore_areas()
{
    auto restore = [](int x, int y, int w, int h, int dx) { ScreenKitCopy(1, S(x), S(y), S(w), S(h), 0, S(dx), S(y)); };
    restore(13, 140, 179, 306, 13);
    restore(13, 140, 179, 306, 448);
    restore(180, 447, 280, 29, 180);
    restore(233, 344, 212, 104, 233);
    restore(475, 16, 124, 94, 475);
    // The colours' column, below the rows of page 1 that the Done button's faces were loaded into: those rows hold
    // the faces, not the backdrop, and the text the restore clears lies well below them.
    const int top = std::max(S(16), kDoneFacesRows);
    ScreenKitCopy(1, S(45), top, S(124), S(16) + S(94) - top, 0, S(45), top);
    restore(228, 39, 184, 25, 228);
    restore(232, 343, 210, 102, 232);
}

void draw_pass(const char* title, View& v)
{
    restore_areas();
    PageBounds big = ScreenKitPage(0, 4);
    {
        const PageTextBox box = on_board(&big, kTitleStrip);
        DrawFormattedTextShadowedCentered(&big, 22, S(320), S(52), "%s", title != nullptr ? title : "");
    }
    for (int row = 0; row < 6; ++row) {
        const int y = v.column_top + row * v.line_height_big + v.line_height_big / 2;
        // A colour the caller rules out is greyed, not black: black on the dark panel could not be read.
        const int colour_ink = row == g_card_browser_color_filter ? kLitInk : v.caller_mask != 0 ? kRuledOutInk : kPlainInk;
        {
            const PageTextBox box = on_board(&big, kColourBoard);
            DrawFormattedTextShadowedCentered(&big, colour_ink, S(107), y, "%s", browse_text(row));
        }
        const PageTextBox box = on_board(&big, kTypeBoard);
        const int type_ink = row == g_card_browser_type_filter                                      ? kLitInk
                             : ruled_out_type_row(g_card_browser_color_filter, row, v.fixed_mask) ? kRuledOutInk
                                                                                                   : kPlainInk;
        DrawFormattedTextShadowedCentered(&big, type_ink, S(533), y, "%s", CardBrowserTypeLabel(g_card_browser_color_filter, row));
    }
    // Between the title and the large card, on a plate of its own over the sky: what a click on the card does.
    DrawWordsOnDarkPlate(1, kLitInk, 320, kHintY, g_card_browser_hint != nullptr ? g_card_browser_hint : browse_text(17));
    PageBounds small = ScreenKitPage(0, 1);
    const auto purse = [&](int k) {
        return on_board(&small, Board{kPurseStretches[k], kPurseTop, kPurseStretches[k + 1] - kPurseStretches[k], kPurseHeight});
    };
    {
        const PageTextBox box = purse(0);
        DrawFormattedTextShadowedCentered(&small, 255, S(254), S(462), "%d", Gold);
    }
    for (int c = 0; c < 5; ++c) {
        const PageTextBox box = purse(c + 1);
        DrawFormattedTextShadowedCentered(&small, 255, S(305 + 35 * c), S(462), "%d", g_amulet_inventory[c]);
    }

    v.count = BuildCardBrowserList(g_card_browser_color_filter, g_card_browser_type_filter, v.caller_mask, v.fixed_mask, v.list,
                                   kListCapacity);
    if (g_card_browser_hover_card == -1 && v.count > 0) g_card_browser_hover_card = v.list[0];
    // Two pixels between the lines, in a smaller cut of the font where the two columns would not hold the list so:
    // at the font's own line height a name's descenders met the capitals of the name under it.
    const int size = GetFontStyleSize(1);
    const int smallest = size > 4 ? size * 3 / 4 : size;
    auto step = [] { return (GetFontLineHeight(1) > 0 ? GetFontLineHeight(1) : 12) + 2; };
    for (int cut = size; v.count > 2 * (S(286) / step()) && cut > smallest;)
        if (SetFontStyleSize(1, --cut) == 0) break;
    v.line_height = step();
    v.per_column = S(286) / v.line_height;
    for (int i = 0; i < v.count; ++i) {
        const int card = v.list[i];
        const int column = i < v.per_column ? 0 : 1;
        const int line = column == 0 ? i : i - v.per_column;
        if (column == 1 && line >= v.per_column) break;
        char name[80];
        const int copies = pool_copies(card);
        // The count the player owns stands apart in brackets: joined by a hyphen it would read as part of the name
        // ("Fenmoor Thrall-1").
        if (copies != 0)
            std::snprintf(name, sizeof name, "%s (%d)", global_cards_data[card].short_name, copies);
        else
            std::snprintf(name, sizeof name, "%s", global_cards_data[card].short_name);
        int ink = kPlainInk;
        if (card == g_card_browser_hover_card)
            ink = kLitInk;
        else if (GetRemainingAllowedCardCopies(card) < 1)
            ink = kHeldInk;
        // Without a shadow: on the dark panel a name reads without one, and its shadow's extra row met the name
        // under it.
        const PageTextBox box = on_board(&small, kListBoards[column]);
        DrawFormattedTextNoShadowCentered(&small, ink, S(column == 0 ? 102 : 537), S(153) + line * v.line_height + v.line_height / 2,
                                          "%s", name);
    }
    if (GetFontStyleSize(1) != size) SetFontStyleSize(1, size);
    if (g_card_browser_hover_card != -1) {
        g_card_browser_selected_card = g_card_browser_hover_card;
        DrawAdventureCardSized(g_card_browser_selected_card, 123, 51, 75, 112, 1, "");
    }
}

// Puts the kept backdrop back into page 1 and copies the part that had changed (the question's frame) to the screen.
void put_back_backdrop(GraphicsPage* page, const std::vector<uint8_t>& clean)
{
    const size_t stride = clean.size() / static_cast<size_t>(page->height);
    const int bytes_per_pixel = std::max(1, page->bits_per_pixel / 8);
    int x0 = page->width, y0 = page->height, x1 = -1, y1 = -1;
    for (int row = 0; row < page->height; ++row) {
        const uint8_t* now = page->pixels + stride * static_cast<size_t>(row);
        const uint8_t* was = clean.data() + stride * static_cast<size_t>(row);
        const size_t used = static_cast<size_t>(page->width) * static_cast<size_t>(bytes_per_pixel);
        if (std::memcmp(now, was, used) == 0) continue;
        size_t first = 0, last = used - 1;
        while (now[first] == was[first]) ++first;
        while (now[last] == was[last]) --last;
        x0 = std::min(x0, static_cast<int>(first) / bytes_per_pixel);
        x1 = std::max(x1, static_cast<int>(last) / bytes_per_pixel);
        y0 = std::min(y0, row);
        y1 = row;
    }
    std::memcpy(page->pixels, clean.data(), clean.size());
    if (x1 >= x0 && y1 >= y0) ScreenKitCopy(1, x0, y0, x1 - x0 + 1, y1 - y0 + 1, 0, x0, y0);
}

}  // namespace

int CompareCardNamesForQsort(const void* a, const void* b)
{
    const int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
    return std::strcoll(global_cards_data[x].short_name, global_cards_data[y].short_name);
}

const char* CardRarityWord(int rarity)
{
    return browse_text(11 + (rarity < 1 ? 1 : rarity > 4 ? 4 : rarity));
}

int CardBrowserRowTypes(int colour_filter, int type_row)
{
    if (!valid_row(type_row)) return 0;
    return colour_filter == 0 ? kColourlessRowTypes[type_row] : kColouredRowTypes[type_row];
}

const char* CardBrowserTypeLabel(int colour_filter, int type_row)
{
    if (!valid_row(type_row)) return "";
    return browse_text(colour_filter == 0 ? kColourlessTypeLines[type_row] : kColouredTypeLines[type_row]);
}

int CardBrowserRowForFixedType(int colour_filter, int fixed_type_mask)
{
    for (int row = 1; row < 6; ++row) {
        // The colourless column's artifact rows list one rarity each: none of them is the artifacts' own row.
        if (colour_filter == 0 && row >= 2 && row <= 4) continue;
        if (CardBrowserRowTypes(colour_filter, row) == fixed_type_mask) return row;
    }
    return CARD_BROWSER_ALL_ROW;
}

int BuildCardBrowserList(int colour_filter, int type_row, int caller_colour_mask, int fixed_type_mask, int* out,
                         int capacity)
{
    int n = 0;
    const int last = g_card_count - 58;
    const int colour_bit = colour_filter == 0 ? CARD_COLOR_COLORLESS : 1 << colour_filter;
    for (int i = 0; i <= last && i < CARD_FIXED_ROWS && n < capacity; ++i) {
        const CardData& row = global_cards_data[i];
        const int colours = row.colors != 0 ? row.colors : CARD_COLOR_COLORLESS;
        if ((colours & colour_bit) == 0) continue;
        if ((row.type & CardBrowserRowTypes(colour_filter, type_row)) == 0) continue;
        if (colour_filter == 0 && type_row >= 2 && type_row <= 4) {
            // The colourless column's rarity rows: the artifacts that are no creatures, by rarity (above rare as rare).
            if ((row.type & CARD_TYPE_CREATURE) != 0) continue;
            int rarity = GetCardRarity(i);
            rarity = rarity < 1 ? 1 : rarity > 3 ? 3 : rarity;
            if (rarity != type_row - 1) continue;
        }
        if ((row.flags & 0x900) != 0 && !g_reveal_all_world_info) continue;
        if (GetCardAvailabilityMask(i) == 0) continue;
        if (caller_colour_mask != 0 && (colours & caller_colour_mask) == 0) continue;
        if (fixed_type_mask != 0 && (row.type & fixed_type_mask) == 0) continue;
        out[n++] = i;
    }
    std::qsort(out, static_cast<size_t>(n), sizeof *out, CompareCardNamesForQsort);
    return n;
}

int RunFramedQuestionOverBrowser(const char* text, int x, int y)
{
    // The browsers' callers set an empty frame for their screens; a question without one floated on the picture.
    // The frame is drawn into page 1, the clean backdrop the browser restores its areas from: the backdrop is
    // kept and put back when the question is answered, and the screen where the frame stood with it, or the
    // frame would stay on the browser and come back with every restore.
    GraphicsPage* backdrop = g_graphics_pages[1];
    std::vector<uint8_t> clean;
    if (backdrop != nullptr && backdrop->pixels != nullptr && backdrop->byte_size > 0)
        clean.assign(backdrop->pixels, backdrop->pixels + backdrop->byte_size);
    const DialogFrameFunction frame = g_town_dialog_callback;
    g_town_dialog_callback = DrawTiledDialogBoxFrame;
    const int answer = RunTextMenuAt(text, x, y);
    g_town_dialog_callback = frame;
    if (!clean.empty() && g_graphics_pages[1] == backdrop && backdrop->pixels != nullptr && backdrop->height > 0 &&
        static_cast<size_t>(backdrop->byte_size) == clean.size())
        put_back_backdrop(backdrop, clean);
    return answer;
}

int AskCardBrowserChoice(const char* options)
{
    char text[512];
    std::snprintf(text, sizeof text, "%s\n", options != nullptr ? options : "");
    int answer;
    do {
        answer = RunFramedQuestionOverBrowser(text, S(244) + 10, S(348) + 10);
    } while (answer < 0);
    return answer;
}

void TellOverCardBrowser(const std::string& words)
{
    RunFramedQuestionOverBrowser(words.c_str(), S(244) + 10, S(348) + 10);
}

int RenderCardBrowserDoneButton(MenuControl* control, int look)
{
    if (!g_menu_render_guard && !MenuControlContainsPoint(control, g_mouse_x, g_mouse_y)) return 0;
    if (control->state == MENU_CONTROL_DISABLED) return 0;
    PageBounds zero = ScreenKitPage(0, 0);
    const int shown = look >= 0 && look <= 2 ? look : 0;
    const EncodedSprite* face = g_done_faces[shown];
    if (look == 2) {
        PageBounds one = ScreenKitPage(1, 0);
        if (face != nullptr) {
            DrawEncodedImageResampled(&one, control->x, control->y, control->width, control->height, face);
            RecordFaceCaption(&one, g_done_text_table_entry, kDoneCaptions[shown], control->x, control->y, control->width, control->height);
        }
        ScreenKitCopy(1, control->x, control->y, control->width, control->height, 0, control->x, control->y);
        if (control->activate != nullptr) control->activate(control);
    } else if (face != nullptr) {
        DrawEncodedImageResampled(&zero, control->x, control->y, control->width, control->height, face);
        RecordFaceCaption(&zero, g_done_text_table_entry, kDoneCaptions[shown], control->x, control->y, control->width, control->height);
    }
    return 1;
}

int HandleCardBrowserDoneButton(MenuControl* control)
{
    PlaySoundEffectOnChannel("x:sound\\button2.wav", ADVENTURE_SOUND_EFFECT_SLOT, 100, 100, 0);
    g_card_browser_done_button_value = control != nullptr ? control->value : 1;
    return 0;
}

int RunCardBrowser(const char* title, int colour_mask, int type, int keep, int done)
{
    ClearInputAndWaitForMouseRelease();
    if (keep) ShowFullScreenPicture("tradscrn.pic", 0);
    if (done) {
        cut_done_faces();
        ScaleMenuControlOnce(&g_card_browser_done_button);
        const int level = BeginMenuContext();
        ResetMenuContext(level);
        AddMenuControlsToContext(&g_card_browser_done_button, 1, level);
        RenderAdvMenuControlNormally(&g_card_browser_done_button);
    }
    g_card_browser_done_button_value = 0;

    static View v;  // the list is large; one browser runs at a time
    v.caller_mask = colour_mask;
    v.fixed_mask = 0;
    if (keep && colour_mask != 0) g_card_browser_color_filter = first_colour_of(colour_mask);
    if (type >= 0 && type <= 4) {
        v.fixed_mask = type == 4 ? CARD_TYPE_INSTANT | CARD_TYPE_INTERRUPT : 1 << type;
        // The row that lists the fixed type is the one lit.
        g_card_browser_type_filter = CardBrowserRowForFixedType(g_card_browser_color_filter, v.fixed_mask);
    } else if (keep) {
        g_card_browser_type_filter = CARD_BROWSER_CREATURE_ROW;
    }
    if (keep) g_card_browser_hover_card = -1;
    v.line_height_big = GetFontLineHeight(4);
    v.line_height = GetFontLineHeight(1);
    if (v.line_height_big <= 0) v.line_height_big = 16;
    if (v.line_height <= 0) v.line_height = 12;
    v.column_top = S(69) - 3 * v.line_height_big;
    v.per_column = S(286) / v.line_height;

    auto leave = [&](int answer) {
        if (done) {
            EndMenuContext();
            free_done_faces();
        }
        ClearInputAndWaitForMouseRelease();
        DestroyCachedCardArt();
        return answer;
    };

    for (;;) {
        draw_pass(title, v);
        ShowMouseCursorNested();
        for (;;) {
            UpdateMouseSnapshot();
            if (done) UpdateMenuControlSelection();
            if (g_card_browser_done_button_value != 0) break;
            if ((g_mouse_button_mask_snapshot & 3) != 0) break;
        }
        if (g_card_browser_done_button_value != 0) {
            HideMouseCursorNested();
            return leave(-1);
        }
        const int px = g_mouse_x_snapshot, py = g_mouse_y_snapshot;
        ClearStepInputAndWaitForMouseRelease();
        HideMouseCursorNested();
        const int x = to_design_x(px), y = to_design_y(py);
        if (x > 246 && x < 396 && y > 102 && y < 326) {
            if (g_card_browser_selected_card == -1) continue;
            return leave(g_card_browser_selected_card);
        }
        if (done && MenuControlContainsPoint(&g_card_browser_done_button, px, py)) return leave(-1);
        if (y < 109) {
            const int row = (py - v.column_top) / v.line_height_big;
            if (row < 0 || row > 5) continue;
            if (x < 172 && (colour_mask == 0 || colour_mask == (1 << row)) && row != g_card_browser_color_filter) {
                g_card_browser_color_filter = row;
                g_card_browser_hover_card = -1;
                // The rows' names differ between the columns: the fixed type's own row is lit in the new one.
                if (v.fixed_mask != 0) g_card_browser_type_filter = CardBrowserRowForFixedType(row, v.fixed_mask);
            } else if (x > 470 && row != g_card_browser_type_filter && !ruled_out_type_row(g_card_browser_color_filter, row, v.fixed_mask)) {
                g_card_browser_type_filter = row;
                g_card_browser_hover_card = -1;
            }
            continue;
        }
        if (y > 150) {
            const int column = px / (global_screen_width / 2);
            const int line = (py - S(153)) / v.line_height;
            const int index = column * v.per_column + line;
            if (line >= 0 && line < v.per_column && index >= 0 && index < v.count && v.list[index] != g_card_browser_hover_card) {
                g_card_browser_hover_card = v.list[index];
            }
        }
    }
}
