// The card drawing library's start and end and the resources every card is drawn with: the card names of
// "CARDS.DAT", the fonts of the section "Fonts" of "DuelArt/Duel.dat", the three pictures of the card-art
// folder ("ManaSymbols.pic", "CardSets.pic", "CardBack.pic"), the eighteen card backgrounds "CARDBK_<name>.pic"
// (loaded on first use) and the palette colours of frames and texts. The drawing itself is in drawing.h, the
// mana symbols and rules text in mana_symbols.h.
//
// Start after the card art library (cardartlib_main.h): the palette and the shared off-screen DC are that
// library's, and the colours below are read from its palette.
#pragma once

#include <cstdint>

#include "win32/file_io.h"
#include "win32/win32_compat.h"

struct RawCardRecord;

constexpr int kDrawCardLibFolderBytes = VALDRENNE_PATH_BUFFER;  // any folder the program takes, and the NUL
constexpr int kCardNameSlots = 1024;
constexpr int kCardNameBytes = 100;

// Folders and files: the library's own copy of the program root, its card-art folder and its "Duel.dat".
extern char g_drawcardlib_base_directory[kDrawCardLibFolderBytes];
extern char global_cardart_directory[kDrawCardLibFolderBytes + 8];
extern char global_dual_dat_filename[kDrawCardLibFolderBytes + 24];

// Slot i: the name of record i of "CARDS.DAT", at most 99 characters (used to tell basic lands apart).
extern char g_cardNames[kCardNameSlots][kCardNameBytes];

extern HBITMAP global_ManaSymbols;
extern HBITMAP global_CardSets;
extern HBITMAP global_CardBack;

extern HFONT g_bigCardTitleFont;
extern HFONT g_bigCardSubtitleFont;
extern HFONT g_bigCardPowerToughnessFont;
extern HFONT g_bigCardTextFont;
extern HFONT g_bigCardTextItalicFont;
extern HFONT g_smallCardTitleFont;

// Palette-relative colours (GetPaletteColor) of the card-art palette, read at the start.
extern COLORREF g_defaultCardFrameColor;        // 190: cards of set flags 0x80 or 0x10
extern COLORREF g_alternateCardFrameColor;      // 202: every other card
extern COLORREF g_cardTextShadowColor;          // 201
extern COLORREF g_cardTitleTextColor;           // 191: title, type line, power and toughness, artist line
extern COLORREF g_rulesTextColor;               // 201: rules and flavour text
extern COLORREF g_smallCardTitleColor;          // 191
extern COLORREF g_smallCardTitleAltColor;       // 216
extern COLORREF g_smallCardTitleFallbackColor;  // 49
extern COLORREF g_smallCardTitleBackgroundColor;  // 196
extern HPEN g_cardBorderPen;                    // solid, width 0, colour 196

// The card backgrounds, in the order of their names below.
enum CardBackgroundId {
    CARDBK_Special,
    CARDBK_Black,
    CARDBK_Blue,
    CARDBK_Gold,
    CARDBK_Green,
    CARDBK_Red,
    CARDBK_White,
    CARDBK_Artifact,
    CARDBK_VestrimonLand,
    CARDBK_QuoraneLand,
    CARDBK_VosklandsLand,
    CARDBK_HalveryLand,
    CARDBK_CindermoorLand,
    CARDBK_BlackLand,
    CARDBK_WhiteLand,
    CARDBK_RedLand,
    CARDBK_GreenLand,
    CARDBK_BlueLand,
    kCardBackgroundCount
};
struct CardBackground {
    const char* name;  // "CARDBK_Black": the picture "<card-art folder>\CARDBK_Black.pic"
    HBITMAP picture;   // null until loaded
};
extern CardBackground g_cardBackgrounds[kCardBackgroundCount];

// The seven TrueType files added from the base folder while the library runs.
extern const char* const g_cardFontFiles[7];

// ---- start and end ----------------------------------------------------------------------------------------
// Starts the library for the program root: 1, or 0 (everything made freed) for a null or empty root, a
// missing or short "CARDS.DAT", or a missing picture, font file, font or pen; each missing file is named on a
// line of the standard error.
int DrawCardLib_InitializeFromRoot(const char* root);
// The data folder's file that made the last start answer 0, as the player finds it there ("CARDS.DAT",
// "Tt0298m_.TTF", "CardArt/CardBack.pic"); "" when no file was at fault.
const char* DrawCardLib_FailedFile();
// Forgets which card frames were named as missing or damaged, so that the next failure of each is named again (tests;
// a process that starts a new run).
void DrawCardLib_ForgetNamedFrames();
int read_cfg(HINSTANCE instance);
int prepare_fonts_and_imgs();
// Frees the fonts, the pictures, the backgrounds and the pen, and removes the font files.
void DestroyAllResources();
// Frees the eighteen backgrounds (the adventure calls it at town visits, purchases, card browsing and duel
// starts); they load again on use.
void DestroyAllCardBackgrounds();
// Frees everything the library made and the card art library's GDI resources.
void DrawCardLib_Shutdown();
// The LOGFONT of the "Fonts" entry name of Duel.dat: height "size<name>" (default 20), weight 700 when
// "bold<name>" is non-zero, else 400, face "font<name>" (default "MS Sans Serif", at most 31 characters).
// Every call overwrites the one static record it answers; the caller creates the font.
LOGFONTA* LoadFontFromIni(const char* name, int italic);
// Deletes a picture of load_pic. Null is allowed.
void DeleteAndCloseObject(HGDIOBJ object);
// One of the library's card fonts at another height (logical units): the font itself at its own height, else a
// font of the same description made on first need and kept until DestroyAllResources. The font itself when the
// smaller one cannot be made or the library keeps too many already.
HFONT CardFontAtHeight(HFONT font, int height);
// A font's height in logical units (its LOGFONT's, without sign); 0 for null.
int CardFontHeight(HFONT font);

// ---- backgrounds ----------------------------------------------------------------------------------------------
// The background of the record's colour code (lands by set flags, then by name).
CardBackground* GetCardBackgroundPointer(const RawCardRecord* record);
// 1 when the background's picture is (now) loaded.
int LoadCardBackground(CardBackground* background);
