// The shared small-card resources of the duel screen and the deck builder, and owner-drawn buttons.
#include "art/shared_resources.h"

#include <SDL3/SDL_log.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "art/drawcardlib_main.h"
#include "art/mana_symbols.h"
#include "art/palette.h"
#include "art/pic.h"
#include "win32/data_file_message.h"
#include "win32/file_io.h"
#include "win32/gdi_compat.h"
#include "win32/winbase_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_runtime.h"

// Builds and releases the pictures, fonts, colours and pen that are held here in globals, and
// paints owner-drawn buttons. Creation adds the font files, loads the pictures, and goes on to the
// fonts and the pen only while nothing has failed; a failure releases everything and leaves the
// first bad file's name to be asked for afterwards. Both path globals must be filled before
// creation, and the card-art path must stay the same until destruction, which rebuilds the font
// file paths from it. Button drawing uses none of these globals and works from the handles it is
// passed.
char deckdll_global_cardart_path[kDeckDllPathBytes];
char deckdll_global_duel_dat_path[kDeckDllPathBytes];

HBITMAP global_damage_pic = nullptr;
HBITMAP global_card_counters_pic = nullptr;
HBITMAP global_mana_symbols_pic = nullptr;
HBITMAP global_abilities_pic = nullptr;
HBITMAP global_mana_stripes_pic = nullptr;
HBITMAP global_summon_pic = nullptr;
HBITMAP global_dying_pic = nullptr;
HBITMAP global_target_pic = nullptr;
HBITMAP global_cant_target_pic = nullptr;
HBITMAP global_will_untap_pic = nullptr;

HFONT global_smallcard_pt_font = nullptr;
HFONT global_damage_font = nullptr;
HFONT global_idtag_font = nullptr;
// The one buffer behind the pointer deckdll_LoadFontFromIni returns; the next call overwrites it,
// so use or copy the result first.
LOGFONTA global_font_from_ini;

// The hexadecimal suffix is the palette index the colour is read from, so c9 is 201. These are
// plain values with nothing to release, and destruction leaves them as they are.
COLORREF global_palette_col_c9 = 0;
COLORREF global_palette_col_9e_a = 0;
COLORREF global_palette_col_9e_b = 0;
COLORREF global_palette_col_7c = 0;
COLORREF global_palette_col_2f = 0;
COLORREF global_palette_col_bf = 0;
COLORREF global_palette_col_1f = 0;
HPEN global_pen_palette_5d = nullptr;

// Becomes 3 once the font files have been gone through, even when one failed; destruction does not
// reset it.
int global_fonts_init_state = 0;

namespace {

// Holds the address of the global, so one table drives both loading and release.
struct SharedPicture {
    HBITMAP* global;
    const char* file;
};
const SharedPicture kPictures[] = {
    {&global_damage_pic, "Damage.pic"},         {&global_card_counters_pic, "CardCounters.pic"},
    {&global_mana_symbols_pic, "ManaSymbols.pic"}, {&global_abilities_pic, "Abilities.pic"},
    {&global_mana_stripes_pic, "ManaStripes.pic"}, {&global_summon_pic, "Summon.pic"},
    {&global_dying_pic, "Dying.pic"},           {&global_target_pic, "Target.pic"},
    {&global_cant_target_pic, "CantTarget.pic"}, {&global_will_untap_pic, "WillUntap.pic"},
};

// True only for a file that was added, so destruction does not remove one that never was.
bool g_font_file_added[7] = {};

// The first file the last making stopped on, as the player reads it; empty when nothing was missing or damaged.
std::string g_making_failure;

// The last part of a path, in the letter case the folder holds it in where it is there, else as the path writes it.
std::string held_leaf(const std::string& path)
{
    char found[kDeckDllPathBytes + 64];
    const std::string held = valdrenne_resolve_existing_path(path.c_str(), found, sizeof found) ? found : path;
    const size_t slash = held.rfind('/');
    return slash == std::string::npos ? held : held.substr(slash + 1);
}

// A file the making could not read, named as the data folder holds it (a picture with its folder, a font file of the
// folder itself) with what is wrong with it. The path as opened is a detail.
void note_failed_file(const char* opened, bool with_folder)
{
    const std::string path = valdrenne_forward_slashes(std::string(opened));
    const char* state = valdrenne_data_file_state(path.c_str());
    SDL_Log("valdrenne: shared card resources: %s %s", path.c_str(), state);
    // Later failures are only logged; the message keeps the first.
    if (!g_making_failure.empty()) return;
    const size_t slash = path.rfind('/');
    std::string shown = held_leaf(path);
    // With its folder, "data/cards/Dying.pic" is shown as "cards/Dying.pic" followed by the state.
    if (with_folder && slash != std::string::npos) shown = held_leaf(path.substr(0, slash)) + "/" + shown;
    g_making_failure = shown + " " + state;
}

// The folder the font files are added from: the one above the card-art folder.
void font_path(int index, char* out, size_t size)
{
    char base[kDeckDllPathBytes];
    std::snprintf(base, sizeof base, "%s", deckdll_global_cardart_path);
    char* cut = std::strrchr(base, '\\');
    char* slash = std::strrchr(base, '/');
    // The later separator wins, as a path may mix both kinds: "data\art/cards" is cut to
    // "data\art". The path must not end in a separator, or the cut takes off that alone and the
    // card-art folder itself is used.
    if (slash != nullptr && (cut == nullptr || slash > cut)) cut = slash;
    if (cut != nullptr) {
        *cut = '\0';
        std::snprintf(out, size, "%s\\%s", base, g_cardFontFiles[index]);
    } else {
        // With no separator there is no folder above, so the bare file name is used.
        std::snprintf(out, size, "%s", g_cardFontFiles[index]);
    }
}

// Takes the handle's address so it can be nulled, which makes a repeated delete do nothing.
void delete_font(HFONT* font)
{
    if (*font != nullptr) ValdrenneDeleteObject(*font);
    *font = nullptr;
}

HFONT create_font(const char* name)
{
    HFONT font = CreateFontIndirectA(deckdll_LoadFontFromIni(name, 0));
    if (font == nullptr) std::fprintf(stderr, "valdrenne: shared card resources: the font %s could not be made\n", name);
    return font;
}

// LineTo leaves out the end point: a line from 0 to W colours pixels 0 to W - 1. The callers'
// coordinates count on this.
int line(HDC dc, int x0, int y0, int x1, int y1)
{
    MoveToEx(dc, x0, y0, nullptr);
    return LineTo(dc, x1, y1);
}

}  // namespace

// Carries on after a missing file so that one run logs every bad font file and picture. Answers 1,
// or 0 with everything released, including what an earlier creation had made.
int deckdll_create_fonts()
{
    bool ok = true;
    g_making_failure.clear();
    for (int i = 0; i < 7; ++i) {
        char path[kDeckDllPathBytes + 24];
        font_path(i, path, sizeof path);
        if (!valdrenne_resolve_existing_path(path, nullptr, 0)) {
            note_failed_file(path, false);
            ok = false;
            continue;
        }
        // AddFontResourceA answers the number of fonts added, so 0 means the file exists but could
        // not be used.
        g_font_file_added[i] = AddFontResourceA(path) != 0;
        if (!g_font_file_added[i]) {
            note_failed_file(path, false);
            ok = false;
        }
    }
    global_fonts_init_state = 3;
    for (const SharedPicture& picture : kPictures) {
        char path[kDeckDllPathBytes + 32];
        std::snprintf(path, sizeof path, "%s\\%s", deckdll_global_cardart_path, picture.file);
        // A second creation replaces the pictures of the first.
        delete_and_close_object(*picture.global);
        *picture.global = load_pic(path);
        if (*picture.global == nullptr) {
            note_failed_file(path, true);
            ok = false;
        }
    }
    // Comes after the font files because a configured face may be found only in one of them. The
    // old fonts go first so that a second creation does not leak them.
    if (ok) {
        delete_font(&global_smallcard_pt_font);
        delete_font(&global_damage_font);
        delete_font(&global_idtag_font);
        global_smallcard_pt_font = create_font("SmallCardPT");
        global_damage_font = create_font("Damage");
        global_idtag_font = create_font("IDTag");
        ok = global_smallcard_pt_font != nullptr && global_damage_font != nullptr && global_idtag_font != nullptr;
    }
    // Read from the palette as it is now; a later palette change does not reach these values until
    // the next creation.
    global_palette_col_c9 = GetPaletteColor(201);
    global_palette_col_9e_a = GetPaletteColor(158);
    global_palette_col_9e_b = GetPaletteColor(158);
    global_palette_col_7c = GetPaletteColor(124);
    global_palette_col_2f = GetPaletteColor(47);
    global_palette_col_bf = GetPaletteColor(191);
    global_palette_col_1f = GetPaletteColor(31);
    if (ok) {
        if (global_pen_palette_5d != nullptr) ValdrenneDeleteObject(global_pen_palette_5d);
        global_pen_palette_5d = CreatePen(PS_INSIDEFRAME, 2, GetPaletteColor(93));
        ok = global_pen_palette_5d != nullptr;
    }
    if (ok) return 1;
    deckdll_destroy_create_fonts_resources();
    return 0;
}

// The pointer holds until the next creation, which clears the string. The text is also empty when
// creation failed on a font or the pen, since only files are noted.
const char* deckdll_create_fonts_failure()
{
    return g_making_failure.c_str();
}

// Also clears up a half-finished creation: each step passes over what was not made, and handles
// are nulled so that a second call finds nothing to do.
void deckdll_destroy_create_fonts_resources()
{
    for (int i = 0; i < 7; ++i) {
        if (!g_font_file_added[i]) continue;
        char path[kDeckDllPathBytes + 24];
        font_path(i, path, sizeof path);
        RemoveFontResourceA(path);
        g_font_file_added[i] = false;
    }
    for (const SharedPicture& picture : kPictures) {
        delete_and_close_object(*picture.global);
        *picture.global = nullptr;
    }
    delete_font(&global_smallcard_pt_font);
    delete_font(&global_damage_font);
    delete_font(&global_idtag_font);
    if (global_pen_palette_5d != nullptr) ValdrenneDeleteObject(global_pen_palette_5d);
    global_pen_palette_5d = nullptr;
}

// Accepts null. The handle is passed by value, so the caller must null or replace its own copy.
void delete_and_close_object(HGDIOBJ object)
{
    // No file mapping stands behind a picture here, so deleting it is all there is to do.
    if (object != nullptr) ValdrenneDeleteObject(object);
}

// The name is a suffix to three keys: "Damage" reads sizeDamage, boldDamage and fontDamage.
// Missing entries give height 20, normal weight and MS Sans Serif.
LOGFONTA* deckdll_LoadFontFromIni(const char* name, int italic)
{
    global_font_from_ini = LOGFONTA{};
    global_font_from_ini.lfWeight = FW_NORMAL;
    const char* n = name != nullptr ? name : "";
    char key[96];
    std::snprintf(key, sizeof key, "size%s", n);
    global_font_from_ini.lfHeight = static_cast<LONG>(GetPrivateProfileIntA("Fonts", key, 20, deckdll_global_duel_dat_path));
    std::snprintf(key, sizeof key, "bold%s", n);
    if (GetPrivateProfileIntA("Fonts", key, 0, deckdll_global_duel_dat_path) != 0) global_font_from_ini.lfWeight = FW_BOLD;
    global_font_from_ini.lfItalic = italic != 0 ? 1 : 0;
    std::snprintf(key, sizeof key, "font%s", n);
    GetPrivateProfileStringA("Fonts", key, "MS Sans Serif", global_font_from_ini.lfFaceName, LF_FACESIZE,
                             deckdll_global_duel_dat_path);
    global_font_from_ini.lfFaceName[LF_FACESIZE - 1] = '\0';
    return &global_font_from_ini;
}

// Answers the result of the last drawing call made, or 0 without an item or a device context. The
// brush takes precedence over the tile; with neither, the background stays as it was.
int draw_item(const DRAWITEMSTRUCT* item, HBRUSH brush, HBITMAP tile, HPEN highlight, HPEN shadow, COLORREF text_colour,
              int show_focus, UINT format)
{
    if (item == nullptr || item->hDC == nullptr) return 0;
    HDC dc = item->hDC;
    // Captions longer than 49 characters are cut.
    char caption[50] = "";
    GetWindowTextA(item->hwndItem, caption, sizeof caption);
    ApplyCardArtPaletteToDc(dc);
    // The restore at the end undoes the moved origin and deselects the caller's pens and font. The
    // palette was applied before the save, so the restore does not undo it.
    const int saved = SaveDC(dc);
    // The button's own coordinates: its rectangle moved to (0, 0).
    OffsetViewportOrgEx(dc, item->rcItem.left, item->rcItem.top, nullptr);
    const int W = item->rcItem.right - item->rcItem.left;
    const int H = item->rcItem.bottom - item->rcItem.top;
    RECT whole{0, 0, W, H};
    int result = 0;
    if (brush != nullptr) {
        result = ValdrenneFillRect(dc, &whole, brush);
    } else if (tile != nullptr) {
        result = TileBitmapIntoRect(dc, &whole, tile);
    }
    RECT text_rect = whole;
    // Bit 0x1 is the selected state: a sunken edge, with the caption moved 2 pixels down and
    // right.
    if (item->itemState & 0x1) {
        ValdrenneSelectObject(dc, GetStockObject(BLACK_PEN));
        line(dc, 0, 0, W, 0);
        line(dc, 0, 0, 0, H);
        // A null pen leaves the previous one selected, here the black pen.
        if (shadow != nullptr) ValdrenneSelectObject(dc, shadow);
        line(dc, 1, 1, W - 1, 1);
        line(dc, 1, 1, 1, H - 1);
        if (highlight != nullptr) ValdrenneSelectObject(dc, highlight);
        line(dc, W - 1, 1, W - 1, H);
        result = line(dc, 1, H - 1, W, H - 1);
        OffsetRect(&text_rect, 2, 2);
    } else {
        // The raised edge is two pixels thick on each side. With W = 80, the right side's shadow
        // fills columns 79 and 78, each starting one row further down to give a slanted corner.
        if (highlight != nullptr) ValdrenneSelectObject(dc, highlight);
        line(dc, 0, 0, W, 0);
        line(dc, 0, 0, 0, H);
        line(dc, 1, 1, W - 1, 1);
        line(dc, 1, 1, 1, H - 1);
        if (shadow != nullptr) ValdrenneSelectObject(dc, shadow);
        line(dc, W - 1, 1, W - 1, H);
        line(dc, 1, H - 1, W, H - 1);
        line(dc, W - 2, 2, W - 2, H - 1);
        result = line(dc, 2, H - 2, W - 1, H - 2);
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text_colour);
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(item->hwndItem, WM_GETFONT, 0, 0));
    // Must come before the caption is drawn and measured, or the focus frame would be sized for
    // another font.
    if (font != nullptr) ValdrenneSelectObject(dc, font);
    if (caption[0] != '\0') result = DrawTextA(dc, caption, -1, &text_rect, format);
    // Bit 0x10 is the focus state. The frame is centred on the button with a 3-pixel margin round
    // the text: W = 80 and a text width of 40 give left 17 and right 63.
    if (show_focus && (item->itemState & 0x10)) {
        SIZE extent{};
        ValdrenneGetTextExtentPoint32A(dc, caption, -1, &extent);
        const int left = (W / 2 - extent.cx / 2) - 3;
        const int top = (H / 2 - extent.cy / 2) - 3;
        const RECT focus{left, top, left + 3 + extent.cx + 3, top + 3 + extent.cy + 3};
        result = DrawFocusRect(dc, &focus);
    }
    RestoreDC(dc, saved);
    return result;
}
