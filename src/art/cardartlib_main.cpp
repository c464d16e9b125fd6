// The card art library's start and end, the art-version counts, and its GDI resources: the card-art palette,
// the shared off-screen DC and the blits through it. The caches are in cardartlib_cache.cpp.
#include "art/cardartlib_main.h"

#include <SDL3/SDL_log.h>

#include <cstdio>
#include <cstring>

#include "art/catalog.h"
#include "art/haar.h"
#include "art/palette.h"
#include "win32/data_file_message.h"
#include "win32/file_io.h"
#include "win32/gdi_compat.h"

// Holds zeros until the first start; CardArtLib_ArtVersionCount answers 1 for such entries.
int32_t g_cardPicCounts[kCardArtCardIds];
char g_cardartlib_base_directory[kCardArtFolderBytes];
// "/CardArt" is eight characters, so the longest root that fits the base folder's buffer still
// fits here with its NUL.
char global_cartart_directory[kCardArtFolderBytes + 8];

HDC global_screen_dc = nullptr;
HBITMAP g_offscreen_bitmap = nullptr;
CRITICAL_SECTION global_critical_section_for_drawing;
CRITICAL_SECTION global_critical_section_for_small_art;
CRITICAL_SECTION global_critical_section_for_big_art;

namespace {

// Non-empty means that the palette file itself was refused. CardArtLib_InitializeFromRoot uses
// this to tell a bad file from a failed GDI call.
char g_duel_palette_refusal[96] = "";

// "CARDS.DAT": two header words, then records of 152 bytes whose i32 at offset 68 is the art-version count.
constexpr int kCardRecordBytes = 152;
constexpr int kArtVersionsOffset = 68;

// The data folder's file that stopped the last start.
const char* g_cardartlib_failed_file = "";

// The shared DC's previous bitmap, selected back before the DC is deleted.
HGDIOBJ g_offscreen_previous = nullptr;

void set_all_counts_to_one()
{
    for (int32_t& count : g_cardPicCounts) count = 1;
}

// 1 when the counts were read or the file is missing (every count 1); 0 when the file is short.
int read_art_version_counts()
{
    // Done before the file is opened, so a missing file, and card ids past the last record, end
    // with one version.
    set_all_counts_to_one();
    char path[kCardArtFolderBytes + 16];
    std::snprintf(path, sizeof path, "%s/CARDS.DAT", g_cardartlib_base_directory);
    FILE* file = valdrenne_fopen(path, "rb");
    if (file == nullptr) return 1;
    int32_t header[2];
    int ok = std::fread(header, sizeof header, 1, file) == 1;
    // The count is clamped to the table: a header of 2500 reads 2000 records, and a negative one
    // reads none and still succeeds. The second header word is only read past.
    const int32_t count = ok ? (header[0] < 0 ? 0 : header[0] > kCardArtCardIds ? kCardArtCardIds : header[0]) : 0;
    uint8_t record[kCardRecordBytes];
    for (int32_t card = 0; ok && card < count; ++card) {
        if (std::fread(record, sizeof record, 1, file) != 1) {
            ok = 0;
            break;
        }
        int32_t versions;
        // Copied out byte by byte because the record is a plain byte buffer with no int32_t object
        // in it. A stored 0 or negative count becomes 1 below.
        std::memcpy(&versions, record + kArtVersionsOffset, sizeof versions);
        g_cardPicCounts[card] = versions <= 0 ? 1 : versions;
    }
    valdrenne_fclose(file);
    if (!ok) {
        SDL_Log("valdrenne: card art library: %s is too short for its record count", valdrenne_forward_slashes(std::string(path)).c_str());
        // Drops the counts already taken from the records before the cut, so a failed read never
        // leaves a mix of read and default values.
        set_all_counts_to_one();
    }
    return ok;
}

void release_offscreen_dc()
{
    // GDI does not delete a bitmap while it is selected into a DC, so the earlier bitmap goes back
    // first. The handles are cleared afterwards because a null global_screen_dc is what makes
    // InitCardArtGdiResources build a new one.
    if (global_screen_dc != nullptr && g_offscreen_previous != nullptr)
        ValdrenneSelectObject(global_screen_dc, g_offscreen_previous);
    checked_DeleteDC_DeleteObject(global_screen_dc, g_offscreen_bitmap);
    global_screen_dc = nullptr;
    g_offscreen_bitmap = nullptr;
    g_offscreen_previous = nullptr;
}

// Writes both outputs on either path, so callers that ignore the answer still get 0 x 0 for a bad
// handle.
int bitmap_size(HBITMAP bitmap, int* width, int* height)
{
    BITMAP info{};
    if (bitmap == nullptr || valdrenne_GetObjectA(bitmap, sizeof info, &info) == 0) {
        *width = 0;
        *height = 0;
        return 0;
    }
    *width = info.bmWidth;
    *height = info.bmHeight;
    return 1;
}

}  // namespace

// ---- start and end ----------------------------------------------------------------------------------------

int CardArtLib_InitializeFromRoot(const char* root)
{
    if (root == nullptr || root[0] == '\0') return 0;
    // The limit leaves room for the NUL. The check stands before the copies, so a refused root
    // leaves the folders of an earlier start unchanged.
    if (std::strlen(root) >= sizeof g_cardartlib_base_directory) {
        std::fprintf(stderr, "valdrenne: card art library: the data folder name is longer than %zu characters\n",
                     sizeof g_cardartlib_base_directory - 1);
        return 0;
    }
    std::snprintf(g_cardartlib_base_directory, sizeof g_cardartlib_base_directory, "%s", root);
    std::snprintf(global_cartart_directory, sizeof global_cartart_directory, "%s/CardArt", root);
    InitializeCriticalSection(&global_critical_section_for_small_art);
    InitializeCriticalSection(&global_critical_section_for_big_art);
    InitializeCriticalSection(&global_critical_section_for_catalog);
    // The catalogs open from the folder of the first picture asked for: a start on another root reopens them.
    Wvl_ForgetCatalogs();
    g_cardartlib_failed_file = "";
    // Needs the base folder set above, since the palette file is read from it. When a GDI call
    // fails instead of the file, the refusal text is empty and no file is named.
    if (!InitCardArtGdiResources()) {
        if (g_duel_palette_refusal[0] != '\0') g_cardartlib_failed_file = "DUELPALall.TR";
        return 0;
    }
    if (!read_art_version_counts()) {
        g_cardartlib_failed_file = "CARDS.DAT";
        return 0;
    }
    // The caches are keyed by card and version, not by folder, so pictures left from another root
    // would otherwise be taken for this one's.
    DestroyAllSmallArts();
    DestroyAllBigArts();
    global_dither_kernel_id = 3;
    return 1;
}

void CardArtLib_Shutdown()
{
    DestroyAllSmallArts();
    DestroyAllBigArts();
    ShutdownCardArtGdiResources();
    Wvl_ForgetCatalogs();
    // The locks go last, after the caches and catalogs they belong to are emptied. The drawing
    // lock is not among them: ShutdownCardArtGdiResources deletes it together with the shared DC.
    ValdrenneDeleteCriticalSection(&global_critical_section_for_small_art);
    ValdrenneDeleteCriticalSection(&global_critical_section_for_big_art);
    ValdrenneDeleteCriticalSection(&global_critical_section_for_catalog);
    // The data folder goes too: a picture asked for after the shutdown is not read from the folder of the last start.
    g_cardartlib_base_directory[0] = '\0';
    global_cartart_directory[0] = '\0';
}

const char* CardArtLib_FailedFile()
{
    return g_cardartlib_failed_file;
}

int CardArtLib_ArtVersionCount(int card)
{
    if (card < 0 || card >= kCardArtCardIds) return 1;
    return g_cardPicCounts[card] < 1 ? 1 : g_cardPicCounts[card];
}

// ---- GDI resources ----------------------------------------------------------------------------------------

const char* SetupDuelPalette_LastRefusal()
{
    return g_duel_palette_refusal;
}

// Reads and checks the file, builds a new palette object, overwrites its fixed entries, then reads
// the result back into g_cardArtPalette. A refused file returns before the current palette object
// is touched.
int SetupDuelPalette()
{
    char text_path[kCardArtFolderBytes + 24];
    char binary_path[kCardArtFolderBytes + 24];
    const char* base = g_cardartlib_base_directory;
    // With an empty base, a leading backslash would name the root of the drive instead of the
    // current folder.
    const char* separator = base[0] != '\0' ? "\\" : "";
    std::snprintf(text_path, sizeof text_path, "%s%sDUELPALall.TR", base, separator);
    std::snprintf(binary_path, sizeof binary_path, "%s%sDUEL.plogpal", base, separator);
    g_duel_palette_refusal[0] = '\0';
    // The pointer is only tested for null; the colours used below come from g_palette_log.
    LOGPALETTE* read = ReadPalette(text_path, binary_path);
    if (read == nullptr) {
        std::snprintf(g_duel_palette_refusal, sizeof g_duel_palette_refusal, "DUELPALall.TR is missing");
    } else if (Palette_LastEntryCount() < 256) {
        std::snprintf(g_duel_palette_refusal, sizeof g_duel_palette_refusal,
                      "DUELPALall.TR is damaged: it gives %d of the palette's 256 colours", Palette_LastEntryCount());
    }
    if (g_duel_palette_refusal[0] != '\0') {
        SDL_Log("valdrenne: card art library: %s", g_duel_palette_refusal);
        return 0;
    }
    // Works on a copy, so the header and flag changes stay out of g_palette_log.
    LogPalette256 palette = g_palette_log;
    palette.palVersion = 0x300;
    palette.palNumEntries = 256;
    // PC_NOCOLLAPSE asks Windows to give the colour its own system palette entry instead of
    // matching it to an existing one. Entries 0 and 255 keep the flags they were read with.
    for (int i = 1; i <= 254; ++i) palette.palPalEntry[i].peFlags = PC_NOCOLLAPSE;
    // Each call makes a new object, so the old one is deleted here or it would leak.
    if (global_cart_art_hpalette != nullptr) ValdrenneDeleteObject(global_cart_art_hpalette);
    global_cart_art_hpalette = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&palette));
    if (global_cart_art_hpalette == nullptr) return 0;
    // White is index 255 alone; the near-black block keeps text and frames that ask for black off index 0.
    const PALETTEENTRY white{255, 255, 255, 0};
    const PALETTEENTRY near_white{254, 254, 254, PC_NOCOLLAPSE};
    const PALETTEENTRY near_black{1, 1, 1, PC_NOCOLLAPSE};
    SetPaletteEntries(global_cart_art_hpalette, 255, 1, &white);
    SetPaletteEntries(global_cart_art_hpalette, 191, 1, &near_white);
    for (int i = 236; i <= 254; ++i) SetPaletteEntries(global_cart_art_hpalette, static_cast<UINT>(i), 1, &near_black);
    PALETTEENTRY entries[256] = {};
    // Read back from the palette object rather than copied from the file's colours, so that the
    // entries overwritten above are included. Entries GDI does not return become black.
    const UINT got = GetPaletteEntries(global_cart_art_hpalette, 0, 256, entries);
    for (UINT i = 0; i < 256; ++i) {
        const PALETTEENTRY e = i < got ? entries[i] : PALETTEENTRY{0, 0, 0, 0};
        // PALETTEENTRY stores red first and RGBQUAD blue first, so the channels are assigned one
        // by one.
        g_cardArtPalette[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
    }
    return 1;
}

int InitCardArtGdiResources()
{
    if (!SetupDuelPalette()) {
        ShutdownCardArtGdiResources();
        return 0;
    }
    // The DC handle also stands for its drawing lock: both are made while it is null, and
    // ShutdownCardArtGdiResources deletes both while it is not.
    if (global_screen_dc == nullptr) {
        InitializeCriticalSection(&global_critical_section_for_drawing);
        if (!CreateOffscreen32bppDibSection(10, 10, &global_screen_dc, nullptr, &g_offscreen_bitmap,
                                            &g_offscreen_previous, nullptr)) {
            ShutdownCardArtGdiResources();
            return 0;
        }
    }
    return 1;
}

void InitBitmapInfo24bppTopDown(BITMAPINFO* header, int width, int height)
{
    if (header == nullptr) return;
    // Clears the header only; a colour table that the caller keeps behind it is left alone.
    std::memset(header, 0, sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER& h = header->bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    // A negative height makes the bitmap top-down: the first row in memory is the top row of the
    // picture.
    h.biHeight = -height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = BI_RGB;
    h.biClrUsed = 256;
    h.biClrImportant = 256;
}

int CreateOffscreen32bppDibSection(int width, int height, HDC* out_dc, BITMAPINFO* header, HBITMAP* out_bitmap,
                                   HGDIOBJ* out_previous, void** out_pixels)
{
    if (out_dc == nullptr || out_bitmap == nullptr || width <= 0 || height <= 0) return 0;
    BITMAPINFO local{};
    BITMAPINFO* info = header != nullptr ? header : &local;
    InitBitmapInfo24bppTopDown(info, width, height);
    // Only the local header is switched to 32 bits. A caller's header stays at 24 and describes
    // the pixels it gets back.
    if (header == nullptr) info->bmiHeader.biBitCount = 32;

    HDC screen = valdrenne_GetDC(nullptr);
    ApplyCardArtPaletteToDc(screen);
    HDC dc = ValdrenneCreateCompatibleDC(screen);
    void* pixels = nullptr;
    HBITMAP bitmap = dc != nullptr ? ValdrenneCreateDIBSection(dc, info, DIB_RGB_COLORS, &pixels, nullptr, 0) : nullptr;
    // Covers both failures, since the bitmap also stays null when no DC was made. The outputs have
    // not been written yet at this point.
    if (bitmap == nullptr) {
        if (dc != nullptr) ValdrenneDeleteDC(dc);
        ValdrenneReleaseDC(nullptr, screen);
        return 0;
    }
    HGDIOBJ previous = ValdrenneSelectObject(dc, bitmap);
    ApplyCardArtPaletteToDc(dc);
    ValdrenneReleaseDC(nullptr, screen);
    *out_dc = dc;
    *out_bitmap = bitmap;
    // The caller needs this handle to select its bitmap out again before deleting it. The pixels
    // belong to the bitmap and go away with it.
    if (out_previous != nullptr) *out_previous = previous;
    if (out_pixels != nullptr) *out_pixels = pixels;
    return 1;
}

void ShutdownCardArtGdiResources()
{
    // The null test allows repeated calls, and a call after a start that failed before the DC
    // existed. The DC goes before the palette that was applied to it.
    if (global_screen_dc != nullptr) {
        release_offscreen_dc();
        ValdrenneDeleteCriticalSection(&global_critical_section_for_drawing);
    }
    DestroyCardArtPalette();
}

void checked_DeleteDC_DeleteObject(HDC dc, HGDIOBJ object)
{
    // The DC is deleted first because the object may still be selected into it, and GDI would then
    // refuse to delete it.
    if (dc != nullptr) ValdrenneDeleteDC(dc);
    if (object != nullptr) ValdrenneDeleteObject(object);
}

void CardArt_BitmapSize(HBITMAP bitmap, int* width, int* height)
{
    int w = 0, h = 0;
    bitmap_size(bitmap, &w, &h);
    if (width != nullptr) *width = w;
    if (height != nullptr) *height = h;
}

int DrawBitmapToRect(HDC hdc, const RECT* rect, HBITMAP bitmap)
{
    if (hdc == nullptr || rect == nullptr || bitmap == nullptr) return 0;
    int width = 0, height = 0;
    bitmap_size(bitmap, &width, &height);
    return DrawBitmapSubrectToRect(hdc, rect, bitmap, 0, 0, width, height);
}

int DrawBitmapSubrectToRect(HDC hdc, const RECT* rect, HBITMAP bitmap, int sx, int sy, int sw, int sh)
{
    // Also answers 0 while there is no shared DC, that is before a start and after a shutdown.
    if (hdc == nullptr || rect == nullptr || bitmap == nullptr || global_screen_dc == nullptr) return 0;
    int width = 0, height = 0;
    bitmap_size(bitmap, &width, &height);
    // The shared DC holds one picture at a time, so the lock covers the whole span from selecting
    // the bitmap to putting the previous one back.
    ValdrenneEnterCriticalSection(&global_critical_section_for_drawing);
    HGDIOBJ previous = ValdrenneSelectObject(global_screen_dc, bitmap);
    // For a bitmap 200 wide, left 10 and right 110 give a width of 100, and left 10 and right 9
    // give 200. Equal edges give 0, not the bitmap's width.
    const int dw = rect->right < rect->left ? width : rect->right - rect->left;
    const int dh = rect->bottom < rect->top ? height : rect->bottom - rect->top;
    // SetupDuelPalette can replace the palette object while this DC lives on, so the palette is
    // applied for each blit.
    ApplyCardArtPaletteToDc(global_screen_dc);
    StretchBlt(hdc, rect->left, rect->top, dw, dh, global_screen_dc, sx, sy, width < sw ? width : sw,
               height < sh ? height : sh, SRCCOPY);
    // A bitmap can be selected into only one DC at a time, so it must leave the shared DC before
    // its owner can use it elsewhere or delete it.
    if (previous != nullptr) ValdrenneSelectObject(global_screen_dc, previous);
    ValdrenneLeaveCriticalSection(&global_critical_section_for_drawing);
    return 1;
}
