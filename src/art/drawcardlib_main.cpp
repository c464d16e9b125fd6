// The card drawing library's start, its resources and the card backgrounds.
#include "art/drawcardlib_main.h"

#include <SDL3/SDL_log.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "art/cardartlib_main.h"
#include "art/catalog.h"
#include "art/haar.h"
#include "art/palette.h"
#include "art/pic.h"
#include "data/card_db.h"
#include "win32/data_file_message.h"
#include "win32/font_faces.h"
#include "win32/file_io.h"
#include "win32/gdi_compat.h"
#include "win32/winbase_compat.h"

// Builds and owns what the cards are drawn with: card names, fonts, pictures, palette colours, a
// pen and the background frames, held in globals that the drawing code reads directly. A start
// copies the root folder, lets read_cfg set up the art library and the names, then lets
// prepare_fonts_and_imgs make the rest; the second step needs the folder and palette left by the
// first. A failure in either step releases what was made. Frames are loaded later, at the first
// card that needs one, and smaller cuts of the fonts are made on demand and kept until the fonts
// themselves are freed.
char g_drawcardlib_base_directory[kDrawCardLibFolderBytes];
char global_cardart_directory[kDrawCardLibFolderBytes + 8];
char global_dual_dat_filename[kDrawCardLibFolderBytes + 24];
char g_cardNames[kCardNameSlots][kCardNameBytes];

HBITMAP global_ManaSymbols = nullptr;
HBITMAP global_CardSets = nullptr;
HBITMAP global_CardBack = nullptr;

HFONT g_bigCardTitleFont = nullptr;
HFONT g_bigCardSubtitleFont = nullptr;
HFONT g_bigCardPowerToughnessFont = nullptr;
HFONT g_bigCardTextFont = nullptr;
HFONT g_bigCardTextItalicFont = nullptr;
HFONT g_smallCardTitleFont = nullptr;

COLORREF g_defaultCardFrameColor = 0;
COLORREF g_alternateCardFrameColor = 0;
COLORREF g_cardTextShadowColor = 0;
COLORREF g_cardTitleTextColor = 0;
COLORREF g_rulesTextColor = 0;
COLORREF g_smallCardTitleColor = 0;
COLORREF g_smallCardTitleAltColor = 0;
COLORREF g_smallCardTitleFallbackColor = 0;
COLORREF g_smallCardTitleBackgroundColor = 0;
HPEN g_cardBorderPen = nullptr;

// The order must match CardBackgroundId, because GetCardBackgroundPointer indexes this table with
// the enum. The names double as file names: LoadCardBackground adds ".pic" to them.
CardBackground g_cardBackgrounds[kCardBackgroundCount] = {
    {"CARDBK_Special", nullptr},      {"CARDBK_Black", nullptr},         {"CARDBK_Blue", nullptr},
    {"CARDBK_Gold", nullptr},         {"CARDBK_Green", nullptr},         {"CARDBK_Red", nullptr},
    {"CARDBK_White", nullptr},        {"CARDBK_Artifact", nullptr},      {"CARDBK_VestrimonLand", nullptr},
    {"CARDBK_QuoraneLand", nullptr},  {"CARDBK_VosklandsLand", nullptr}, {"CARDBK_HalveryLand", nullptr},
    {"CARDBK_CindermoorLand", nullptr}, {"CARDBK_BlackLand", nullptr},   {"CARDBK_WhiteLand", nullptr},
    {"CARDBK_RedLand", nullptr},      {"CARDBK_GreenLand", nullptr},     {"CARDBK_BlueLand", nullptr},
};

// By the names the data folder holds them under, which is how a report names a missing one (the file layer finds a
// file in any letter case).
const char* const g_cardFontFiles[7] = {kFontFileCondensed, "Tolva___.TTF", kFontFileDialog, kFontFileSchoolbook,
                                        kFontFileSans, kFontFileZurichItalic, kFontFileZurichBold};

namespace {

// The size of one record in the file and the place of its name offset within it. Record 2, for
// example, keeps its name offset at byte 2 * 152 + 4 = 308 of the records.
constexpr int kCardRecordBytes = 152;
constexpr int kNameOffset = 4;
constexpr char kFontsSection[] = "Fonts";
constexpr char kDefaultFace[] = "MS Sans Serif";

HINSTANCE g_drawcardlib_instance = nullptr;
LOGFONTA global_temp_font;
// Which font files were added, so that only those are removed.
bool g_font_file_added[7] = {};
// The data folder's file that stopped the last start, as the player finds it there.
char g_failed_file[64] = "";

// Keeps the first name it is given and ignores later ones, so a start with several bad files
// answers the one met first. With a font file and a picture both missing that is the font file,
// since those are added before the pictures are loaded.
void note_failed_file(const char* name)
{
    if (g_failed_file[0] == '\0') std::snprintf(g_failed_file, sizeof g_failed_file, "%s", name);
}

// The paths are built the system's way, with backslashes; a report writes them with one kind of slash.
std::string with_slashes(const char* path)
{
    return valdrenne_forward_slashes(path);
}

// Only logs. The caller passes the short name to note_failed_file itself, because the log shows
// the full path and the player is told the name inside the data folder.
void report_missing(const char* what, const char* path)
{
    SDL_Log("valdrenne: card drawing library: missing %s %s", what, with_slashes(path).c_str());
}

void clear_names()
{
    std::memset(g_cardNames, 0, sizeof g_cardNames);
}

// The names of the records of "CARDS.DAT"; 1 only when the whole file was read.
int read_card_names(const char* path)
{
    // Cleared before the file is opened, so that a failed read leaves no names from an earlier
    // start.
    clear_names();
    FILE* file = valdrenne_fopen(path, "rb");
    if (file == nullptr) {
        report_missing("card file", path);
        note_failed_file("CARDS.DAT");
        return 0;
    }
    // The file is a record count, the byte length of the name blob, the fixed-size records, then
    // the blob of NUL-terminated names.
    int32_t count = 0;
    uint32_t blob_length = 0;
    // Both numbers are checked before they size a buffer: a negative count would turn into a huge
    // size_t, and the blob must stay below 2^26 = 67,108,864 bytes. The && chain stops at the
    // first failed read, so an unread value is not tested.
    bool ok = std::fread(&count, sizeof count, 1, file) == 1 && std::fread(&blob_length, sizeof blob_length, 1, file) == 1 &&
              count >= 0 && count <= CARD_DB_MAX_RECORDS && blob_length < (1u << 26);
    // After a bad header both buffers stay empty. Otherwise the blob gets one byte more than the
    // file holds, for the terminator set below; that byte exists even when the blob length is 0.
    std::vector<uint8_t> records(ok ? static_cast<size_t>(count) * kCardRecordBytes : 0);
    std::vector<char> blob(ok ? static_cast<size_t>(blob_length) + 1 : 0);
    // Each block is read as a single item, so fread answers 1 only for the complete block. Empty
    // blocks are skipped because fread answers 0 for a size of 0, which would look like a failure.
    ok = ok && (records.empty() || std::fread(records.data(), records.size(), 1, file) == 1) &&
         (blob_length == 0 || std::fread(blob.data(), blob_length, 1, file) == 1);
    valdrenne_fclose(file);
    if (!ok) {
        SDL_Log("valdrenne: card drawing library: %s is damaged or too short", with_slashes(path).c_str());
        note_failed_file("CARDS.DAT");
        return 0;
    }
    // Ends a last name that the file left without its NUL; the copy below would otherwise run off
    // the buffer.
    blob[blob_length] = '\0';
    // Records beyond the 1024 slots are read but get no name here.
    for (int32_t i = 0; i < count && i < kCardNameSlots; ++i) {
        uint32_t offset = 0;
        // Copied bytewise because the records are a plain byte buffer, with no promise that the
        // field is aligned for a uint32_t.
        std::memcpy(&offset, records.data() + static_cast<size_t>(i) * kCardRecordBytes + kNameOffset, sizeof offset);
        // A name outside the blob stays empty rather than reading past it.
        if (offset < blob_length) std::snprintf(g_cardNames[i], kCardNameBytes, "%s", blob.data() + offset);
    }
    return 1;
}

// Adds one font file of the base folder; a missing file fails the start.
bool add_font_file(int index)
{
    char path[kDrawCardLibFolderBytes + 24];
    std::snprintf(path, sizeof path, "%s\\%s", g_drawcardlib_base_directory, g_cardFontFiles[index]);
    // Only the yes or no is used, with no buffer for the resolved path. The test lets a missing
    // file be reported differently from one that AddFontResourceA refuses.
    if (!valdrenne_resolve_existing_path(path, nullptr, 0)) {
        report_missing("font file", path);
        note_failed_file(g_cardFontFiles[index]);
        return false;
    }
    // AddFontResourceA answers the number of fonts added, so 0 is a failure. The flag is what
    // remove_font_files goes by later.
    g_font_file_added[index] = AddFontResourceA(path) != 0;
    if (!g_font_file_added[index]) {
        SDL_Log("valdrenne: card drawing library: the font file %s is damaged", with_slashes(path).c_str());
        note_failed_file(g_cardFontFiles[index]);
    }
    return g_font_file_added[index];
}

// Each flag is cleared as its file is removed, so a repeated call does nothing and a start that
// stopped halfway removes only what it had added.
void remove_font_files()
{
    for (int i = 0; i < 7; ++i) {
        if (!g_font_file_added[i]) continue;
        char path[kDrawCardLibFolderBytes + 24];
        std::snprintf(path, sizeof path, "%s\\%s", g_drawcardlib_base_directory, g_cardFontFiles[i]);
        RemoveFontResourceA(path);
        g_font_file_added[i] = false;
    }
}

// The caller owns the picture. A failure answers null and is noted as the player sees it, for
// example "CardArt/CardSets.pic".
HBITMAP load_card_art_picture(const char* name_of_picture)
{
    char path[kDrawCardLibFolderBytes + 48];
    std::snprintf(path, sizeof path, "%s\\%s", global_cardart_directory, name_of_picture);
    HBITMAP picture = load_pic(path);
    if (picture == nullptr) {
        report_missing("picture", path);
        char name[64];
        std::snprintf(name, sizeof name, "CardArt/%s", name_of_picture);
        note_failed_file(name);
    }
    return picture;
}

// A failure is printed but not noted as a failed file, since no single file is known to be at
// fault. Whether a null font stops the start is left to prepare_fonts_and_imgs.
HFONT create_font(const char* name, int italic)
{
    // LoadFontFromIni answers one shared record, so the font is made from it at once, before the
    // next call overwrites it.
    HFONT font = CreateFontIndirectA(LoadFontFromIni(name, italic));
    if (font == nullptr) std::fprintf(stderr, "valdrenne: card drawing library: the font %s could not be made\n", name);
    return font;
}

// Takes the address of the global so that it can be set to null as well; a second cleanup then
// finds nothing to delete.
void delete_font(HFONT* font)
{
    if (*font != nullptr) ValdrenneDeleteObject(*font);
    *font = nullptr;
}

void delete_picture(HBITMAP* picture)
{
    DeleteAndCloseObject(*picture);
    *picture = nullptr;
}

// The card fonts made at other heights: a text that does not fit its place at the font's own height is drawn
// in a smaller one. A card uses a few heights of four fonts; the table holds those of many cards.
struct SizedCardFont {
    // The font the smaller one was derived from. It serves as a search key only and is not owned
    // by the table.
    HFONT base;
    // Without sign, as callers ask for it; the sign the font was made with follows its base font.
    int height;
    HFONT font;
};
// A slot with a null font is free. Entries are not replaced one by one: they stay until
// delete_sized_card_fonts empties the whole table.
SizedCardFont g_sized_card_fonts[48];

// Must go together with the base fonts. The entries are found by handle, and a later font that
// received the same handle value would be answered cuts of the old one.
void delete_sized_card_fonts()
{
    for (SizedCardFont& sized : g_sized_card_fonts) {
        if (sized.font != nullptr) ValdrenneDeleteObject(sized.font);
        sized = SizedCardFont{};
    }
}

}  // namespace

// ---- start and end ----------------------------------------------------------------------------------------

int DrawCardLib_InitializeFromRoot(const char* root)
{
    // Refused before anything is changed, so the resources of an earlier start stay as they are.
    if (root == nullptr || root[0] == '\0') return 0;
    // A root exactly as long as the array is refused too, because the NUL needs the last byte.
    if (std::strlen(root) >= sizeof g_drawcardlib_base_directory) {
        std::fprintf(stderr, "valdrenne: card drawing library: the data folder name is longer than %zu characters\n",
                     sizeof g_drawcardlib_base_directory - 1);
        return 0;
    }
    std::snprintf(g_drawcardlib_base_directory, sizeof g_drawcardlib_base_directory, "%s", root);
    // Emptied before loading begins, because note_failed_file does not replace a name that is
    // already there.
    g_failed_file[0] = '\0';
    // The order matters: read_cfg builds the card-art folder path and starts the art library whose
    // palette prepare_fonts_and_imgs reads. When it fails, the second step is not tried.
    if (read_cfg(nullptr) && prepare_fonts_and_imgs()) return 1;
    // Works after a failure at either step, since null handles and unset flags are passed over.
    DestroyAllResources();
    ShutdownCardArtGdiResources();
    // read_cfg makes the critical section before anything in it can fail, so it exists on both
    // ways here.
    ValdrenneDeleteCriticalSection(&global_critical_section_for_catalog);
    return 0;
}

// Answers the library's own buffer rather than a copy; the text changes with the next start.
const char* DrawCardLib_FailedFile()
{
    return g_failed_file;
}

// Frees no GDI resources when it fails; that is left to DrawCardLib_InitializeFromRoot.
int read_cfg(HINSTANCE instance)
{
    g_drawcardlib_instance = instance;
    InitializeCriticalSection(&global_critical_section_for_catalog);
    std::snprintf(global_cardart_directory, sizeof global_cardart_directory, "%s\\CardArt", g_drawcardlib_base_directory);
    global_dither_kernel_id = 3;
    global_color_depth = 16;
    const int gdi = InitCardArtGdiResources();
    char path[kDrawCardLibFolderBytes + 16];
    std::snprintf(path, sizeof path, "%s\\CARDS.DAT", g_drawcardlib_base_directory);
    // Read before either result is tested, so that a bad "CARDS.DAT" is reported even when the GDI
    // start has failed as well.
    const int names = read_card_names(path);
    if (gdi && names) return 1;
    // Needed when the names were read but the GDI start failed; a failed read has left the table
    // empty already.
    clear_names();
    return 0;
}

int prepare_fonts_and_imgs()
{
    // A second start replaces what the first made instead of losing it.
    DestroyAllResources();
    // Set before any font is made, because LoadFontFromIni reads its entries from this path.
    std::snprintf(global_dual_dat_filename, sizeof global_dual_dat_filename, "%s\\DuelArt\\Duel.dat",
                  g_drawcardlib_base_directory);
    bool ok = true;
    // The call stands left of && so that all seven files are tried and each bad one is reported;
    // the other way round the loop would add nothing after the first failure.
    for (int i = 0; i < 7; ++i) ok = add_font_file(i) && ok;
    // Loaded even when a font file has failed, so that one start reports every missing picture
    // too.
    global_ManaSymbols = load_card_art_picture("ManaSymbols.pic");
    global_CardSets = load_card_art_picture("CardSets.pic");
    global_CardBack = load_card_art_picture("CardBack.pic");
    ok = ok && global_ManaSymbols != nullptr && global_CardSets != nullptr && global_CardBack != nullptr;
    // Made only once the font files are in, since the faces named in the settings can come from
    // them.
    if (ok) {
        g_bigCardTitleFont = create_font("BigCardTitle", 0);
        g_bigCardSubtitleFont = create_font("BigCardSubtitle", 0);
        // The power-and-toughness font alone may be missing: the card is then drawn without those numbers.
        g_bigCardPowerToughnessFont = create_font("BigCardPT", 0);
        g_bigCardTextFont = create_font("BigCardText", 0);
        g_bigCardTextItalicFont = create_font("BigCardText", 1);
        g_smallCardTitleFont = create_font("SmallCardTitle", 0);
        // The power-and-toughness font is left out of this test on purpose; DrawFullCard checks it
        // for null before using it.
        ok = g_bigCardTitleFont != nullptr && g_bigCardSubtitleFont != nullptr && g_bigCardTextFont != nullptr &&
             g_bigCardTextItalicFont != nullptr && g_smallCardTitleFont != nullptr;
    }
    // Read from the palette whether or not the loading succeeded. They are plain values, so
    // DestroyAllResources has nothing to free for them.
    g_defaultCardFrameColor = GetPaletteColor(190);
    g_alternateCardFrameColor = GetPaletteColor(202);
    g_cardTextShadowColor = GetPaletteColor(201);
    g_cardTitleTextColor = GetPaletteColor(191);
    g_rulesTextColor = GetPaletteColor(201);
    g_smallCardTitleColor = GetPaletteColor(191);
    g_smallCardTitleAltColor = GetPaletteColor(216);
    g_smallCardTitleFallbackColor = GetPaletteColor(49);
    g_smallCardTitleBackgroundColor = GetPaletteColor(196);
    if (ok) {
        // A GDI pen of width 0 is one device pixel wide under any mapping, so the border stays a
        // hairline however large the card is drawn.
        g_cardBorderPen = CreatePen(PS_SOLID, 0, GetPaletteColor(196));
        ok = g_cardBorderPen != nullptr;
    }
    if (ok) return 1;
    DestroyAllResources();
    return 0;
}

// Only the pictures go; the table entries stay, so a pointer from GetCardBackgroundPointer remains
// valid. Its picture is null afterwards, and LoadCardBackground must be called again before it is
// drawn, as both card drawings do.
void DestroyAllCardBackgrounds()
{
    for (CardBackground& background : g_cardBackgrounds) delete_picture(&background.picture);
}

// May be called at any time and repeatedly, as each handle is set to null and each font flag
// cleared once released. The card names, colours and folder paths are left alone.
void DestroyAllResources()
{
    remove_font_files();
    delete_picture(&global_ManaSymbols);
    delete_picture(&global_CardSets);
    delete_picture(&global_CardBack);
    DestroyAllCardBackgrounds();
    delete_font(&g_bigCardTitleFont);
    delete_font(&g_bigCardSubtitleFont);
    delete_font(&g_bigCardPowerToughnessFont);
    delete_font(&g_bigCardTextFont);
    delete_font(&g_bigCardTextItalicFont);
    delete_font(&g_smallCardTitleFont);
    delete_sized_card_fonts();
    if (g_cardBorderPen != nullptr) ValdrenneDeleteObject(g_cardBorderPen);
    g_cardBorderPen = nullptr;
}

// The folder names are emptied last, because removing the font files builds their paths from the
// base folder.
void DrawCardLib_Shutdown()
{
    // The fonts, pictures and pen go with the GDI resources, so that nothing the library made outlives it.
    DestroyAllResources();
    ShutdownCardArtGdiResources();
    // The data folder goes too: a card drawn after the shutdown loads nothing from the folder of the last start.
    g_drawcardlib_base_directory[0] = '\0';
    global_cardart_directory[0] = '\0';
}

int CardFontHeight(HFONT font)
{
    LOGFONTA description{};
    if (font == nullptr || valdrenne_GetObjectA(font, sizeof description, &description) == 0) return 0;
    // GDI uses a negative height for the letters alone and a positive one for the whole cell. Only
    // the size is answered: -20 and 20 both give 20.
    return description.lfHeight < 0 ? -description.lfHeight : description.lfHeight;
}

// The answer belongs to the library, either as one of its base fonts or as an entry of the table,
// so callers must not delete it. A height of 0 or less answers the font unchanged.
HFONT CardFontAtHeight(HFONT font, int height)
{
    if (font == nullptr || height <= 0 || height == CardFontHeight(font)) return font;
    SizedCardFont* free_slot = nullptr;
    // One pass both looks for a cut made earlier and remembers the first free slot for a new one.
    for (SizedCardFont& sized : g_sized_card_fonts) {
        if (sized.base == font && sized.height == height) return sized.font;
        if (sized.font == nullptr && free_slot == nullptr) free_slot = &sized;
    }
    // With all 48 slots taken the text comes out at the font's own height. Callers that step down
    // through heights must therefore count the height themselves, as select_font_fitting does, and
    // not wait for the font to shrink.
    if (free_slot == nullptr) return font;
    LOGFONTA description{};
    valdrenne_GetObjectA(font, sizeof description, &description);
    // Keeps the sign of the base font, so that the height keeps its meaning: a base of -20 asked
    // for at 14 becomes -14, a base of 20 becomes 14.
    description.lfHeight = description.lfHeight < 0 ? -height : height;
    HFONT sized = CreateFontIndirectA(&description);
    // The failure is not stored, so the next request for this height tries again.
    if (sized == nullptr) return font;
    *free_slot = SizedCardFont{font, height, sized};
    return sized;
}

namespace {

// A font entry of the duel's settings file that is missing or not a number falls back to a default size and face:
// the text comes out in another font, so the file is named once for the run.
void check_duel_font_entry(const char* name)
{
    // Set by the first bad entry, whichever font it belongs to; from then on no entry is checked.
    static bool reported = false;
    if (reported) return;
    // Handed over as the default value: getting it back means the key is absent, which an ordinary
    // default could not show.
    constexpr char kAbsent[] = "\x01";
    bool whole = true;
    for (const char* field : {"size", "bold", "font"}) {
        char key[96];
        char value[LF_FACESIZE + 8];
        std::snprintf(key, sizeof key, "%s%s", field, name);
        GetPrivateProfileStringA(kFontsSection, key, kAbsent, value, sizeof value, global_dual_dat_filename);
        if (std::strcmp(value, kAbsent) == 0 || value[0] == '\0') whole = false;
        // Of the three fields only "font" begins with an f, so the digit test covers size and
        // bold. Values such as "12a" or "-12" count as not whole.
        if (field[0] != 'f')
            for (const char* c = value; *c != '\0'; ++c)
                if (*c < '0' || *c > '9') whole = false;
    }
    if (whole) return;
    reported = true;
    const std::string path = with_slashes(global_dual_dat_filename);
    // The font's name is added only when the state text is exactly "is damaged"; a change of that
    // wording elsewhere would silently drop it from the message.
    const std::string state = valdrenne_data_file_state(path.c_str());
    const std::string which = state == "is damaged" ? std::string(" (its font ") + name + " cannot be read)" : "";
    std::fprintf(stderr, "valdrenne: DuelArt/Duel.dat %s%s; the duel draws its texts in a default font\n",
                 state.c_str(), which.c_str());
}

}  // namespace

LOGFONTA* LoadFontFromIni(const char* name, int italic)
{
    check_duel_font_entry(name != nullptr ? name : "");
    // The record is shared by all calls, so it is reset in full before the new entry is filled in.
    global_temp_font = LOGFONTA{};
    global_temp_font.lfWeight = FW_NORMAL;
    char key[96];
    std::snprintf(key, sizeof key, "size%s", name != nullptr ? name : "");
    global_temp_font.lfHeight = static_cast<LONG>(GetPrivateProfileIntA(kFontsSection, key, 20, global_dual_dat_filename));
    std::snprintf(key, sizeof key, "bold%s", name != nullptr ? name : "");
    if (GetPrivateProfileIntA(kFontsSection, key, 0, global_dual_dat_filename) != 0) global_temp_font.lfWeight = FW_BOLD;
    global_temp_font.lfItalic = italic != 0 ? 1 : 0;
    std::snprintf(key, sizeof key, "font%s", name != nullptr ? name : "");
    GetPrivateProfileStringA(kFontsSection, key, kDefaultFace, global_temp_font.lfFaceName, LF_FACESIZE,
                             global_dual_dat_filename);
    global_temp_font.lfFaceName[LF_FACESIZE - 1] = '\0';
    return &global_temp_font;
}

void DeleteAndCloseObject(HGDIOBJ object)
{
    // No file mapping stands behind a picture here, so deleting it is all there is to do.
    if (object != nullptr) ValdrenneDeleteObject(object);
}

// ---- backgrounds ----------------------------------------------------------------------------------------------

CardBackground* GetCardBackgroundPointer(const RawCardRecord* record)
{
    // The answer is never null, but its picture may be: callers go through LoadCardBackground
    // before drawing it.
    if (record == nullptr) return &g_cardBackgrounds[CARDBK_Artifact];
    // Most codes lead straight to a frame. Code 6 leaves the switch for the land tests below, and
    // an unknown code gets the artifact frame.
    switch (record->frame_color) {
    case -1: return &g_cardBackgrounds[CARDBK_Special];
    case 1: return &g_cardBackgrounds[CARDBK_Black];
    case 2: return &g_cardBackgrounds[CARDBK_Blue];
    case 4: return &g_cardBackgrounds[CARDBK_Gold];
    case 5: return &g_cardBackgrounds[CARDBK_Green];
    case 7: return &g_cardBackgrounds[CARDBK_Red];
    case 8: return &g_cardBackgrounds[CARDBK_White];
    case 6: break;
    default: return &g_cardBackgrounds[CARDBK_Artifact];
    }
    // The first matching bit decides, so the order of the tests is a ranking. A mask of 0x22 meets
    // 0x2 first and gets CARDBK_VestrimonLand, although 0x20 is set as well.
    const int32_t flags = record->set_mask;
    if (flags & 0x2) return &g_cardBackgrounds[CARDBK_VestrimonLand];
    if (flags & 0x4) return &g_cardBackgrounds[CARDBK_QuoraneLand];
    if (flags & 0x20) return &g_cardBackgrounds[CARDBK_VosklandsLand];
    if (flags & 0x100) return &g_cardBackgrounds[CARDBK_HalveryLand];
    // Shares its frame with 0x2 but is tested after 0x20 and 0x100, so a mask of 0x28 gets
    // CARDBK_VosklandsLand.
    if (flags & 0x8) return &g_cardBackgrounds[CARDBK_VestrimonLand];
    // The numbers are slots of g_cardNames, that is, positions of records in "CARDS.DAT";
    // reordering that file would break the match.
    const struct {
        int card;
        CardBackgroundId background;
    } basic_lands[] = {{239, CARDBK_BlackLand}, {188, CARDBK_WhiteLand}, {164, CARDBK_RedLand},
                       {91, CARDBK_GreenLand},  {126, CARDBK_BlueLand}};
    const char* name = record->name != nullptr ? record->name : "";
    // Compares names rather than record numbers, so any land with the same name gets the frame.
    // The match is exact, including letter case.
    for (const auto& land : basic_lands) {
        if (std::strcmp(name, g_cardNames[land.card]) == 0) return &g_cardBackgrounds[land.background];
    }
    return &g_cardBackgrounds[CARDBK_VestrimonLand];
}

namespace {
// The frames named as missing or damaged in this run.
std::set<std::string> g_named_frames;
}  // namespace

void DrawCardLib_ForgetNamedFrames()
{
    g_named_frames.clear();
}

int LoadCardBackground(CardBackground* background)
{
    if (background == nullptr) return 0;
    // A picture loaded earlier is reused until DestroyAllCardBackgrounds frees it.
    if (background->picture != nullptr) return 1;
    char path[kDrawCardLibFolderBytes + 48];
    std::snprintf(path, sizeof path, "%s\\%s.pic", global_cardart_directory, background->name);
    // The table entry owns the picture. After a failure it stays null, so the next card of this
    // kind tries the file again.
    background->picture = load_pic(path);
    if (background->picture == nullptr) {
        // Asked again at every card of its kind: the frame is named once for the run, as the folder holds it.
        if (g_named_frames.insert(background->name).second) {
            const std::string file = std::string(background->name) + ".pic";
            std::fprintf(stderr, "valdrenne: %s %s; its cards are drawn without their frame\n",
                         valdrenne_data_file_shown_name(global_cardart_directory, file.c_str()).c_str(),
                         valdrenne_data_file_state(with_slashes(path).c_str()));
        }
    }
    return background->picture != nullptr ? 1 : 0;
}
