#include "duelscreen/duel_face_window.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "art/cardartlib_main.h"
#include "art/drawcardlib_main.h"
#include "art/mana_symbols.h"
#include "art/gfx_palette.h"
#include "art/palette.h"
#include "art/pic.h"
#include "art/shared_resources.h"
#include "data/global_other.h"
#include "data/global_state.h"
#include "data/global_strings.h"
#include "duelscreen/duel_host.h"
#include "duelscreen/duel_life_window.h"
#include "duelscreen/duel_main_window.h"
#include "duelscreen/duel_requests.h"
#include "duelscreen/duel_screen_windows.h"
#include "duelscreen/duel_ui_support.h"
#include "duelscreen/duel_window_support.h"
#include "duelscreen/duel_zone_helpers.h"
#include "win32/buttonclass.h"
#include "win32/file_io.h"
#include "win32/gdi_compat.h"
#include "win32/text_copy.h"
#include "win32/winbase_compat.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

namespace {

constexpr int kMenuTextChars = 55;
constexpr int kHideFace = 100;
constexpr int kHelp = 101;
constexpr int kBackdrops = 6;  // by colour index: 0 several colours, 1 black .. 5 white
// The window's data: the portrait in the pointer store at 0, whether it belongs to someone else at 4.
constexpr int kPortrait = 0, kBorrowed = 4;

struct FaceClass {
    HMENU menu = nullptr;
    char hide_text[kMenuTextChars + 1] = "";
    char help_text[kMenuTextChars + 1] = "";
    HBITMAP backdrops[kBackdrops] = {};
    HFONT font = nullptr;
};
FaceClass g_face_class;

const char* const kBackdropFiles[kBackdrops] = {"FACE_MULTI.pic", "FACE_BLACK.pic", "FACE_BLUE.pic",
                                                "FACE_GREEN.pic", "FACE_RED.pic",   "FACE_WHITE.pic"};
const COLORREF kNameColour = PALETTERGB(247, 247, 246);
const COLORREF kNameShadow = PALETTERGB(86, 86, 86);

int side_of(HWND window)
{
    return window == g_duel_windows.face[1] ? 1 : 0;
}

HBITMAP portrait_of(HWND window)
{
    return window != nullptr ? reinterpret_cast<HBITMAP>(ValdrenneGetWindowLongPtrA(window, kPortrait)) : nullptr;
}

void set_portrait(HWND window, HBITMAP picture, int borrowed)
{
    HBITMAP old = portrait_of(window);
    if (old != nullptr && old != picture && GetWindowLongA(window, kBorrowed) == 0) delete_and_close_object(old);
    ValdrenneSetWindowLongPtrA(window, kPortrait, reinterpret_cast<LONG_PTR>(picture));
    SetWindowLongA(window, kBorrowed, borrowed != 0 ? 1 : 0);
}

// A caption in the name font, its shadow one pixel down and right: the name centred on the bottom edge, or
// (top_left) the life total in the top left corner.
void draw_caption(HDC dc, const RECT& r, const char* name, bool top_left = false)
{
    if (name == nullptr || name[0] == '\0') return;
    const int rw = r.right - r.left, rh = r.bottom - r.top;
    if (rw <= 0 || rh <= 0) return;
    const int saved = SaveDC(dc);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, rw, 100, nullptr);
    SetViewportExtEx(dc, rw, rh, nullptr);
    if (g_face_class.font != nullptr) ValdrenneSelectObject(dc, g_face_class.font);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, top_left ? TA_LEFT | TA_TOP : TA_CENTER | TA_BOTTOM);
    const int length = static_cast<int>(std::strlen(name));
    // The font follows the window's height; a name wider than the window is drawn in a smaller cut of it, so that
    // the longest names keep inside their window. Letters do not narrow in step with the cut's height (each cut
    // rounds its glyphs to whole pixels): the cut is taken smaller until the name measured in it fits.
    SIZE extent{};
    ValdrenneGetTextExtentPoint32A(dc, name, length, &extent);
    const int room = rw - 8;
    for (int units = 100, tries = 0; room > 0 && extent.cx > room && tries < 16; ++tries) {
        units = std::max(units + 1, static_cast<int>(static_cast<long long>(units) * extent.cx / room));
        SetWindowExtEx(dc, rw, units, nullptr);
        ValdrenneGetTextExtentPoint32A(dc, name, length, &extent);
    }
    // The name stands on the frame's lower border, not across it: the backdrop's gold line runs some twentieth of
    // the window's height above its edge, and a name in the full cut reached down through it.
    POINT at = top_left ? POINT{r.left + 4, r.top + 2} : POINT{(r.left + r.right) / 2, r.bottom - rh / 16};
    DPtoLP(dc, &at, 1);
    SetTextColor(dc, kNameShadow);
    TextOutA(dc, at.x + 1, at.y + 1, name, length);
    SetTextColor(dc, kNameColour);
    TextOutA(dc, at.x, at.y, name, length);
    RestoreDC(dc, saved);
}

void free_class_resources()
{
    if (g_face_class.menu != nullptr) ValdrenneDestroyMenu(g_face_class.menu);
    g_face_class.menu = nullptr;
    for (HBITMAP& picture : g_face_class.backdrops) {
        delete_and_close_object(picture);
        picture = nullptr;
    }
    if (g_face_class.font != nullptr) ValdrenneDeleteObject(g_face_class.font);
    g_face_class.font = nullptr;
}

void show(HWND window, bool visible)
{
    if (window != nullptr) ValdrenneShowWindow(window, visible ? SW_SHOW : SW_HIDE);
}

}  // namespace

namespace {

char g_player_portrait_path[VALDRENNE_PATH_BUFFER] = "";

// Brings the picture's pixels from the palette they were drawn in into the card-art palette.
void remap_portrait(HBITMAP picture, const PaletteChunk& block)
{
    if (picture == nullptr || block.tag[0] != 'M' || global_cart_art_hpalette == nullptr) return;
    BYTE table[256 * 3];
    for (int i = 0; i < 256; ++i) {
        table[3 * i] = g_cardArtPalette[i].rgbRed;
        table[3 * i + 1] = g_cardArtPalette[i].rgbGreen;
        table[3 * i + 2] = g_cardArtPalette[i].rgbBlue;
    }
    // A block of six-bit colours ("M0") scales them to eight bits.
    const bool six_bits = block.tag[1] == '0';
    uint8_t remap[256];
    for (int i = 0; i < 256; ++i) {
        if (i > block.last) {
            remap[i] = static_cast<uint8_t>(i);
            continue;
        }
        int rgb[3];
        for (int c = 0; c < 3; ++c) rgb[c] = six_bits ? block.colours[i][c] * 255 / 63 : block.colours[i][c];
        remap[i] = static_cast<uint8_t>(Palette_FindNearestEntryIndex(rgb[0], rgb[1], rgb[2], table));
    }
    DIBSECTION section{};
    if (valdrenne_GetObjectA(picture, sizeof(section), &section) < static_cast<int>(sizeof(section)) ||
        section.dsBm.bmBits == nullptr || section.dsBm.bmBitsPixel != 8)
        return;
    uint8_t* row = static_cast<uint8_t*>(section.dsBm.bmBits);
    const int height = section.dsBm.bmHeight < 0 ? -section.dsBm.bmHeight : section.dsBm.bmHeight;
    for (int y = 0; y < height; ++y, row += section.dsBm.bmWidthBytes)
        for (int x = 0; x < section.dsBm.bmWidth; ++x) row[x] = remap[row[x]];
}

// The 256-colour palette a PCX file keeps at its end (a 12 and 768 bytes) as a palette block; false when the
// file is missing or has none. Read here rather than through the picture loader, which would also make it
// the adventure's palette.
bool read_pcx_palette(const char* path, PaletteChunk* block)
{
    FILE* file = valdrenne_fopen(path, "rb");
    if (file == nullptr) return false;
    uint8_t tail[769];
    const bool read = std::fseek(file, -769, SEEK_END) == 0 && std::fread(tail, 1, sizeof(tail), file) == sizeof(tail);
    valdrenne_fclose(file);
    if (!read || tail[0] != 12) return false;
    *block = PaletteChunk{};
    block->tag[0] = 'M';
    block->tag[1] = '1';
    block->length = 770;
    block->first = 0;
    block->last = 255;
    std::memcpy(block->colours, tail + 1, 768);
    return true;
}

HBITMAP load_portrait_picture(const char* path, PaletteChunk* block)
{
    HBITMAP picture = LoadPicFile(0, 0, 0, path, block);
    if (picture != nullptr) global_dibSurface.section = nullptr;  // the caller owns the picture, as with load_pic
    return picture;
}

}  // namespace

HBITMAP load_duel_portrait(const char* path)
{
    PaletteChunk block{};
    HBITMAP picture = load_portrait_picture(path, &block);
    remap_portrait(picture, block);
    char found[VALDRENNE_PATH_BUFFER];
    if (picture == nullptr && path != nullptr && valdrenne_resolve_existing_path(path, found, sizeof found)) {
        // A portrait there but not whole would be drawn as streaks: it is left out, and named once for the run, by
        // its folder and name as they are on the disk ("faces/002.pic").
        static std::set<std::string> reported;
        std::string shown = found;
        const size_t name = shown.rfind('/');
        const size_t folder = name == std::string::npos || name == 0 ? std::string::npos : shown.rfind('/', name - 1);
        if (folder != std::string::npos) shown = shown.substr(folder + 1);
        if (reported.insert(shown).second)
            std::fprintf(stderr, "valdrenne: %s is damaged; the duel shows no portrait in its place\n", shown.c_str());
    }
    return picture;
}

namespace {

// The portrait handed over as pixels, and its size; empty when none was.
std::vector<uint8_t> g_player_portrait_pixels;
int g_player_portrait_width = 0;
int g_player_portrait_height = 0;

// The portrait editor writes no palette block: its faces are drawn in the palette of its sets.
void remap_editor_portrait(HBITMAP picture, PaletteChunk block)
{
    if (block.tag[0] != 'M') {
        char sets[VALDRENNE_PATH_BUFFER + 32];
        std::snprintf(sets, sizeof(sets), "%s\\%s", global_base_directory, DUEL_PORTRAIT_PALETTE_PICTURE);
        if (!read_pcx_palette(sets, &block)) block.tag[0] = '\0';
    }
    remap_portrait(picture, block);
}

// The handed-over pixels as a new 8-bit bitmap, owned by the caller, as a picture file would give them.
HBITMAP portrait_from_pixels()
{
    GraphicsPage* surface = CreateDIBSurface(g_player_portrait_width, g_player_portrait_height, 8);
    if (surface == nullptr || surface->pixels == nullptr) return nullptr;
    const size_t stride = static_cast<size_t>(surface->width) + static_cast<size_t>(surface->padding);
    for (int y = 0; y < g_player_portrait_height; ++y)
        std::memcpy(surface->pixels + static_cast<size_t>(y) * stride,
                    g_player_portrait_pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(g_player_portrait_width),
                    static_cast<size_t>(g_player_portrait_width));
    HBITMAP picture = surface->bitmap;
    global_dibSurface.section = nullptr;  // the caller owns the picture, as with load_pic
    return picture;
}

}  // namespace

void duel_screen_set_player_portrait_pixels(const uint8_t* pixels, int width, int height)
{
    if (pixels == nullptr || width <= 0 || height <= 0) {
        g_player_portrait_pixels.clear();
        g_player_portrait_width = g_player_portrait_height = 0;
        return;
    }
    g_player_portrait_pixels.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height));
    g_player_portrait_width = width;
    g_player_portrait_height = height;
}

void duel_screen_set_player_portrait(const char* path)
{
    // Whole or not at all: a portrait path cut short would name another file.
    valdrenne_copy_whole(g_player_portrait_path, sizeof(g_player_portrait_path), path);
}

HBITMAP load_duel_player_portrait()
{
    if (!g_player_portrait_pixels.empty()) {
        if (HBITMAP picture = portrait_from_pixels()) {
            remap_editor_portrait(picture, PaletteChunk{});
            return picture;
        }
    }
    if (g_player_portrait_path[0] != '\0') {
        PaletteChunk block{};
        HBITMAP picture = load_portrait_picture(g_player_portrait_path, &block);
        if (picture != nullptr) {
            remap_editor_portrait(picture, block);
            return picture;
        }
    }
    char path[VALDRENNE_PATH_BUFFER + 16];
    std::snprintf(path, sizeof(path), "%s\\%s", global_faces_path, DUEL_DEFAULT_FACE_PICTURE);
    return load_duel_portrait(path);
}

RECT fit_face_portrait(const RECT* rect, int width, int height)
{
    if (rect == nullptr || width <= 0 || height <= 0) return RECT{0, 0, 0, 0};
    const int rw = rect->right - rect->left, rh = rect->bottom - rect->top;
    // The larger scale that keeps both sides inside: compared as cross products, so no rounding decides.
    int fw = rw, fh = rw * height / width;
    if (static_cast<long long>(rw) * height > static_cast<long long>(rh) * width) {
        fh = rh;
        fw = rh * width / height;
    }
    const int left = rect->left + (rw - fw) / 2, top = rect->top + (rh - fh) / 2;
    return RECT{left, top, left + fw, top + fh};
}

void draw_duel_face_window(HDC dc, const RECT* rect, int opponent)
{
    if (dc == nullptr || rect == nullptr) return;
    const int side = opponent != 0 ? 1 : 0;
    int colour = side == 1 ? g_last_duel_enemy_primary_color : g_last_duel_player_primary_color;
    if (colour < 0 || colour >= kBackdrops) colour = 0;
    if (g_face_class.backdrops[colour] == nullptr) g_face_class.backdrops[colour] = load_duel_art_picture(kBackdropFiles[colour]);
    if (g_face_class.backdrops[colour] != nullptr)
        DrawBitmapToRect(dc, rect, g_face_class.backdrops[colour]);
    else
        ValdrenneFillRect(dc, rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));

    // The picture holds the image in its left half and its mask in its right half.
    HBITMAP portrait = portrait_of(g_duel_windows.face[side]);
    if (portrait != nullptr) {
        int pw = 0, ph = 0;
        CardArt_BitmapSize(portrait, &pw, &ph);
        const int w = pw / 2;
        const RECT fitted = fit_face_portrait(rect, w, ph);
        if (fitted.right > fitted.left) DrawMaskedBitmapToRect(dc, &fitted, portrait, w, ph, 0, 0, w, 0);
    }

    char name[64] = "";
    if (side == 1) {
        duel_screen_opponent_name_prefix(name);
        draw_caption(dc, *rect, name);
    } else {
        draw_caption(dc, *rect, duel_screen_player_name());
    }
}

void set_player_directive_value(int player, int shown)
{
    const int side = player != 0 ? 1 : 0;
    const DuelScreenWindows& w = g_duel_windows;
    if (shown != 0) {
        show(w.face[side], true);
        if (w.face[side] != nullptr) BringWindowToTop(w.face[side]);
        show(w.life[side], false);
        if (g_duel_interface_options.layout == 2) return;
        show(w.library[side], false);
        show(w.graveyard[side], false);
        show(w.mana[side], false);
        return;
    }
    show(w.life[side], true);
    show(w.library[side], true);
    show(w.graveyard[side], true);
    show(w.mana[side], true);
    show(w.face[side], false);
}

int register_TOLVAGAME_FaceClass(const char* class_name)
{
    const int registered = register_duel_window_class(class_name, wndproc_TOLVAGAME_FaceClass,
                                                      CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, 8,
                                                      static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), false);

    free_class_resources();
    g_face_class.menu = ValdrenneCreatePopupMenu();
    const int count = load_text_with_tab_escapes(duel_ui_strings_file(), "MENU_FACE");
    copy_loaded_text_line(g_face_class.hide_text, sizeof(g_face_class.hide_text), count, 2);
    copy_loaded_text_line(g_face_class.help_text, sizeof(g_face_class.help_text), count, 3);
    for (int i = 0; i < kBackdrops; ++i) g_face_class.backdrops[i] = load_duel_art_picture(kBackdropFiles[i]);
    g_face_class.font = CreateFontIndirectA(LoadFontFromIni("Face", 0));
    return registered;
}

void destroy_TOLVAGAME_FaceClass(const char*)
{
    free_class_resources();
}

LRESULT wndproc_TOLVAGAME_FaceClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        ValdrenneSetWindowLongPtrA(window, kPortrait, 0);
        SetWindowLongA(window, kBorrowed, 0);
        return 0;
    case WM_DESTROY:
        set_portrait(window, nullptr, 0);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ValdrenneBeginPaint(window, &ps);
        if (dc == nullptr) return 0;
        ApplyCardArtPaletteToDc(dc);
        RECT client{};
        ValdrenneGetClientRect(window, &client);
        // Without a portrait (a duel with no creature's face) the backdrop and the name still say whose
        // window it is: a black box would not.
        draw_duel_face_window(dc, &client, side_of(window));
        // The face stands where the life window was: the life total stays in sight while a player is chosen.
        char life[16];
        std::snprintf(life, sizeof(life), "%d", get_displayed_life(side_of(window)));
        draw_caption(dc, client, life, true);
        ValdrenneEndPaint(window, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Erased with the class's black brush, as a window without a portrait looks.
        return DefWindowProcA(window, message, wparam, lparam);
    case WM_COMMAND:
        if (LOWORD(wparam) == kHideFace) set_player_directive_value(side_of(window), 0);
        if (LOWORD(wparam) == kHelp) show_duel_help(g_duel_windows.main, 3039);
        return 0;
    case WM_INITMENU:
        AppendMenuA(g_face_class.menu, MF_STRING, kHideFace, g_face_class.hide_text);
        AppendMenuA(g_face_class.menu, MF_STRING, kHelp, g_face_class.help_text);
        return 0;
    case WM_LBUTTONDOWN:
        choose_player_by_click(window, side_of(window));
        return 0;
    case DUEL_MSG_PICTURE:
        set_portrait(window, reinterpret_cast<HBITMAP>(wparam), static_cast<int>(lparam));
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    default:
        return zone_window_default(window, g_face_class.menu, message, wparam, lparam);
    }
}
