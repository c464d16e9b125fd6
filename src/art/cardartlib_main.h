// The card art library: turns a card id and an art version into a 24-bit DIB section of the size a card needs,
// keeps such pictures in three caches, and owns the GDI resources every card and dialog picture of the duel
// screen and the deck builder is drawn through (the card-art palette, a shared off-screen DC and the
// stretch-blit routines).
//
// Pictures come from "CardArt/MedArt.cat" (big art, for full cards) and "CardArt/SmallArt.cat" (small art,
// for small cards). Names inside the catalogs are "%04d.WVL" and, for version v >= 1 of a card with two or
// more versions, "%04d%c.WVL" with the letter 'a' + v - 1.
//
// Caches:
// - small art: one slot per card id (0-1999) for cards with one version;
// - versioned small art: 100 pictures of cards with several versions, keyed (card, version), oldest first;
//   a full cache drops its oldest picture to make room;
// - big art: 20 pictures of any card, keyed (card, version), oldest first; a full cache drops its oldest.
// A picture cached at another size than asked is replaced. The adventure empties the caches at town visits,
// purchases and duel starts; nothing else ages them.
//
// Every load sets global_color_depth (haar.h) from the desktop's depth first, so every picture is reduced to
// the colours of the display it is shown on, whichever cache it goes to.
//
// One thread runs all of this; the locks are kept for the shape of the code and have no effect.
#pragma once

#include <cstdint>

#include "win32/file_io.h"
#include "win32/win32_compat.h"

constexpr int kCardArtCardIds = 2000;
constexpr int kVersionedSmallArtSlots = 100;
constexpr int kVersionedBigArtSlots = 20;
constexpr int kCardArtFolderBytes = VALDRENNE_PATH_BUFFER;  // any folder the program takes, and the NUL

// One cached picture: a top-down 24-bit DIB section, rows padded to 4 bytes. card and version are the key of
// the versioned caches (card -1: the entry is free).
struct ArtCacheEntry {
    HBITMAP bitmap;
    uint8_t* pixels;
    int32_t width;
    int32_t height;
    int32_t card;
    int32_t version;
};

// Number of art versions by card id (at least 1), read from "CARDS.DAT" at the library's start.
extern int32_t g_cardPicCounts[kCardArtCardIds];
extern ArtCacheEntry g_SmallArtCache[kCardArtCardIds];
extern ArtCacheEntry g_versionedSmallArtCache[kVersionedSmallArtSlots];
extern int g_versionedSmallArtCount;
extern ArtCacheEntry g_versionedBigArtCache[kVersionedBigArtSlots];
extern int g_versionedBigArtCount;

// The library's base folder (its own copy of the program root) and its card-art folder (base + "/CardArt").
extern char g_cardartlib_base_directory[kCardArtFolderBytes];
extern char global_cartart_directory[kCardArtFolderBytes + 8];

// The shared off-screen DC (a 10 x 10, 32-bit DIB section selected into it) that pictures are selected into
// for blitting, and the lock that brackets each use of it.
extern HDC global_screen_dc;
extern HBITMAP g_offscreen_bitmap;
extern CRITICAL_SECTION global_critical_section_for_drawing;
extern CRITICAL_SECTION global_critical_section_for_small_art;
extern CRITICAL_SECTION global_critical_section_for_big_art;

// ---- start and end ----------------------------------------------------------------------------------------
// Starts the library for the program root: 1, or 0 for a null or empty root, missing GDI resources (the
// palette file "DUELPALall.TR" among them) or a "CARDS.DAT" whose header or records cannot all be read. A
// missing "CARDS.DAT" leaves every card with one version. Empties the caches and selects dither kernel 3.
int CardArtLib_InitializeFromRoot(const char* root);
// The data folder's file that made the last start answer 0 ("DUELPALall.TR", "CARDS.DAT"); "" when none was.
const char* CardArtLib_FailedFile();
// Empties every cache, releases the GDI resources and the art catalogs.
void CardArtLib_Shutdown();
// The card's number of art versions: 1 for a card id outside 0-1999.
int CardArtLib_ArtVersionCount(int card);

// ---- big art (MedArt.cat) ---------------------------------------------------------------------------------
// 1 when the picture is cached at width x height afterwards. Card -1 answers 0.
int LoadBigArt(int card, int version, int width, int height);
ArtCacheEntry* IsBigArtIn(int card, int version);
int IsBigArtRightSize(int card, int version, int width, int height);
void DestroyBigArt(int card, int version);
int ReloadBigArtIfWrongSize(int card, int version, int width, int height);
// Stretches the cached picture into the rectangle: 1; grey fill and 0 when it is not cached or the blit fails.
int DrawBigArt(HDC hdc, const RECT* rect, int card, int version);
void DestroyAllBigArts();

// ---- small art (SmallArt.cat) -----------------------------------------------------------------------------
// Cards with two or more versions go to the versioned cache; the others to their own slot, whatever version
// is asked.
int LoadSmallArt(int card, int version, int width, int height);
int LoadVersionedSmallArt(int card, int version, int width, int height);
int IsSmallArtIn(int card, int version);
ArtCacheEntry* IsVersionedSmallArtIn(int card, int version);
int DrawSmallArt(HDC hdc, const RECT* rect, int card, int version);
int DrawVersionedSmallArt(HDC hdc, const RECT* rect, int card, int version);
// 1 when the cached picture has the size or a new load succeeded. A single-version card keeps its old picture
// until the new one is loaded, and gets it back when the load fails (answer 0).
int ReloadSmallArtIfWrongSize(int card, int version, int width, int height);
int ReloadVersionedSmallArtIfWrongSize(int card, int version, int width, int height);
void DestroySmallArt(int card, int version);
void DestroyVersionedSmallArt(int card, int version);
void DestroyAllVersionedSmallArts();
void DestroyAllSmallArts();

// ---- GDI resources ----------------------------------------------------------------------------------------
// 1 when the card-art palette and the shared off-screen DC exist. The DC is made once; each call makes the
// palette again. On failure everything is released.
int InitCardArtGdiResources();
// Reads "<base>\DUELPALall.TR" (and the optional binary "<base>\DUEL.plogpal") into the card-art palette:
// entries 1-254 PC_NOCOLLAPSE, then 255 white, 191 (254,254,254) and 236-254 (1,1,1); copies the colours
// into g_cardArtPalette. 0 when the text file is missing or does not give all 256 colours (a cut or emptied file
// would make the duel and the deck builder black). An empty base folder stands for the current folder.
int SetupDuelPalette();
// Why the last SetupDuelPalette refused its file, naming it ("" after a good read).
const char* SetupDuelPalette_LastRefusal();
// A memory DC with a top-down DIB section of width x height selected into it, the card-art palette applied:
// 32 bits a pixel without header; with a header, the header is filled (24 bits) and followed. out_dc and
// out_bitmap are needed; previous and pixels are optional. 1, or 0 with nothing kept.
int CreateOffscreen32bppDibSection(int width, int height, HDC* out_dc, BITMAPINFO* header, HBITMAP* out_bitmap,
                                   HGDIOBJ* out_previous, void** out_pixels);
void ShutdownCardArtGdiResources();
// Deletes the DC and the object, each only when not null.
void checked_DeleteDC_DeleteObject(HDC dc, HGDIOBJ object);
void InitBitmapInfo24bppTopDown(BITMAPINFO* header, int width, int height);
// Stretches the whole bitmap into the rectangle: 0 for a null argument.
int DrawBitmapToRect(HDC hdc, const RECT* rect, HBITMAP bitmap);
// Stretches the source rectangle (sx, sy, min(bitmap width, sw) x min(bitmap height, sh)) into the rectangle
// of hdc. A right edge left of the left edge means the bitmap's own width; likewise for the height. 0 for a
// null argument, else 1.
int DrawBitmapSubrectToRect(HDC hdc, const RECT* rect, HBITMAP bitmap, int sx, int sy, int sw, int sh);
// Width and height of a bitmap; 0 and 0 for anything that is not one.
void CardArt_BitmapSize(HBITMAP bitmap, int* width, int* height);
