/*
 * Carries one visit to the deck builder from start-up to the return to its caller. DllMain has to
 * run first: it reads the options, sets the folder paths, reads the card database and registers
 * the window classes that DeckBuilderMain relies on. DeckBuilderMain then looks up the host's
 * exports, makes or borrows the palette, pictures, fonts and brushes, checks the texts, opens the
 * windows and pumps messages until the quit message. A failure before the begin hook ends in
 * free_visit_resources, a later one in fail_after_begin, and a normal end in delete_resources.
 * Text sections all pass through the shared text_lines, so a loaded line is good only until the
 * next load.
 */
#include "deck/deckdll.h"

#include <SDL3/SDL_log.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "art/cardartlib_main.h"
#include "art/palette.h"
#include "art/pic.h"
#include "art/shared_resources.h"
#include "data/card_csv.h"
#include "data/card_db.h"
#include "deck/deck_model.h"
#include "deck/deck_pool.h"
#include "deck/deck_text.h"
#include "deck/deck_windows.h"
#include "win32/buttonclass.h"
#include "win32/data_file_message.h"
#include "win32/file_io.h"
#include "win32/gdi_compat.h"
#include "win32/legacy_io.h"
#include "win32/magsnd_sdl_adapter.h"
#include "win32/sdl.h"
#include "win32/text_copy.h"
#include "win32/winbase_compat.h"
#include "win32/winmenu_compat.h"
#include "win32/winreg_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_timers.h"

// Null until a host sets them, so each use here tests for null first. The begin and end hooks are
// called for host-launched visits and come as a pair: once begin has run, both the normal end and
// fail_after_begin call end.
DeckBuilderHostHook deckdll_begin_hook = nullptr;
DeckBuilderHostHook deckdll_end_hook = nullptr;
DeckMinimumSizeHook deckdll_minimum_size_hook = nullptr;
DeckDebugCardPicker deckdll_debug_card_picker = nullptr;
DeckCardSortKey deckdll_card_sort_key = nullptr;

// Refilled by deckdll_lookup_host_exports at the start of each visit; an entry stays null when the
// host exports no such name.
DeckHostExports deckdll_host;
DeckBuilderConfig global_cfg;
uint8_t global_cfg_consolidate = 1;

HINSTANCE deckdll_global_hinstance = nullptr;
int global_db_flags_1 = 0;
int global_db_flags_2 = 0;

// Folder paths are kept without a closing backslash; whoever appends a file name adds the
// separator.
char deckdll_base_directory[DECKDLL_PATH_BYTES];
char deckdll_playdeck_path[DECKDLL_PATH_BYTES];
char deckdll_global_duelart_path[DECKDLL_PATH_BYTES];
char global_dbart_path[DECKDLL_PATH_BYTES];
char deckdll_ui_strings_filename[261];
char global_artistline[128];

HWND deckdll_global_main_hwnd = nullptr;
HWND global_cuecard_hwnd = nullptr;
HWND global_decksurface_hwnd = nullptr;
HWND global_titlestrip_hwnd = nullptr;
HWND global_fullcard_hwnd = nullptr;
HWND global_listbox_hwnd = nullptr;
HWND global_horzlist_hwnd = nullptr;

// The shared memory DC and the 800 x 800 bitmap selected into it. They live for one visit:
// DeckBuilderMain makes them and free_visit_resources deletes them.
HDC global_hdc = nullptr;
HBITMAP global_hbmp = nullptr;
HBRUSH global_create_brush[DECKDLL_BRUSHES];

// Runs parallel to deckdll_pictures: the picture at index i is loaded from the name at index i, so
// a name that moves here moves its picture's index too.
const char* const deckdll_picture_names[DECKDLL_PICTURES] = {
    "Artifact.pic", "CastCost.pic", "Creature.pic",  "Enchant.pic",  "Instant.pic",  "Interrupt.pic", "Land.pic",
    "Power.pic",    "Sorcery.pic",  "Tough.pic",     "Artist.pic",   "Rarity.pic",   "Ability.pic",   "All-Butn.pic",
    "Nimbra.pic",   "Quoranex.pic", "Vestrimo.pic",  "Halvery.pic",  "Vosk.pic",     "Green.pic",     "Yellow.pic",
    "Blue.pic",     "Grey.pic",     "Red.pic",       "dektile4.pic", "dekbar1.pic",  "dektit1.pic",   "statbak1.pic",
    "bldr01c.pic",  "bldr02c.pic",  "bldr03c.pic",   "bldr04c.pic",  "bldr05c.pic",
};
// An entry can be null during a visit when its picture is one deckdll_picture_optional lets go
// missing.
HBITMAP deckdll_pictures[DECKDLL_PICTURES];

namespace {

constexpr const char* kOptionsKey = "Software\\Brannoquil\\Tolvagrand\\DeckBuilderOptions";
constexpr const char* kProductKey = "Software\\Brannoquil\\Tolvagrand";
constexpr const char* kDuelOptionsKey = "Software\\Brannoquil\\Tolvagrand\\DuelOptions";
constexpr DWORD kKeyAllAccess = 0xF003F;

uint8_t g_owns_card_art_palette = 0;  // this visit made the card-art palette and destroys it
uint8_t g_made_small_card_fonts = 0;  // this visit made the small-card fonts (no host had made them)
// Where the process stood before the visit; empty means there is no folder to go back to.
char g_previous_directory[DECKDLL_PATH_BYTES];

// The cue-card tracking of process_cue_cards.
POINT g_cue_last_point{-1000, -1000};
// The window the pointer was last tracked over. The cue card is hidden when the pointer moves on
// to a different one.
HWND g_cue_last_window = nullptr;

// Reads a text value: 1 with the value in out, 0 when it is missing or does not fit.
int query_text(HKEY key, const char* name, char* out, DWORD size)
{
    DWORD type = 0;
    // Goes in as the size of the buffer. A value that needs more makes the query fail, so an
    // overlong value counts as missing instead of being cut.
    DWORD length = size;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(out), &length) != ERROR_SUCCESS) return 0;
    // Stored text may fill the buffer without a terminating zero, so the last byte is given up to
    // guarantee that out ends within its size.
    out[size - 1] = '\0';
    return 1;
}

// A switch stored as text: the default when missing, 0 when it holds no number.
int8_t query_switch(HKEY key, const char* name, int8_t missing)
{
    // Room for nine characters and the terminator; a longer stored value counts as missing and
    // gives the default.
    char text[10];
    if (!query_text(key, name, text, sizeof text)) return missing;
    int value = 0;
    // Stored "1" gives 1, while "abc" or an empty text gives 0 and not the default: the default
    // stands in only for a value that could not be read at all.
    if (std::sscanf(text, "%d", &value) != 1) return 0;
    return static_cast<int8_t>(value);
}

// Writes the number as decimal text, the form query_switch reads back. The length passed on counts
// the terminating zero, as REG_SZ data requires, and 16 bytes hold the longest 32-bit number,
// "-2147483648".
void set_switch(HKEY key, const char* name, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   static_cast<DWORD>(std::strlen(text) + 1));
}

// Sets each entry to null after deleting it, so a second call does nothing. That happens when
// load_pictures fails: it frees the pictures itself, and DeckBuilderMain then calls
// free_visit_resources.
void free_pictures()
{
    for (HBITMAP& picture : deckdll_pictures) {
        if (picture != nullptr) ValdrenneDeleteObject(picture);
        picture = nullptr;
    }
}

// May run twice for the same reason as free_pictures: make_brushes cleans up after its own failure
// before the visit does.
void free_brushes()
{
    for (HBRUSH& brush : global_create_brush) {
        if (brush != nullptr) ValdrenneDeleteObject(brush);
        brush = nullptr;
    }
}

// What every visit made, whether it ran or failed on the way. Small-card fonts a host-launched visit made stay for
// the duel screen, which shares them; a visit of its own frees its own.
void free_visit_resources()
{
    free_pictures();
    free_brushes();
    // Both conditions count: fonts found ready made were not made by this visit, and fonts made
    // under a host are left for it. The mark is cleared either way, so the next visit decides
    // afresh.
    if (g_made_small_card_fonts && !deckdll_host_launched()) deckdll_destroy_create_fonts_resources();
    g_made_small_card_fonts = 0;
    if (g_owns_card_art_palette) {
        DestroyCardArtPalette();
        g_owns_card_art_palette = 0;
    }
    // The DC goes first because GDI does not delete a bitmap that is still selected into a DC, and
    // global_hbmp stays selected for the whole visit.
    if (global_hdc != nullptr) ValdrenneDeleteDC(global_hdc);
    if (global_hbmp != nullptr) ValdrenneDeleteObject(global_hbmp);
    global_hdc = nullptr;
    global_hbmp = nullptr;
    // DeckBuilderMain moved the process to the data folder; since each way out of a visit passes
    // through here, the caller gets its own current folder back.
    if (g_previous_directory[0] != '\0') valdrenne_chdir(g_previous_directory);
}

// Joins folder and leaf with a backslash: "C:\Game" and "DBART" give "C:\Game\DBART". Out must
// hold DECKDLL_PATH_BYTES bytes; each piece is given the room the earlier ones left, so a path
// that is too long is cut at the end.
void set_path(char* out, const char* folder, const char* leaf)
{
    size_t used = valdrenne_copy_cut(out, DECKDLL_PATH_BYTES, folder);
    used += valdrenne_copy_cut(out + used, DECKDLL_PATH_BYTES - used, "\\");
    valdrenne_copy_cut(out + used, DECKDLL_PATH_BYTES - used, leaf);
}

// The file a failed check stopped on, as a message names it to the player: "DBART/Land.pic is damaged", or
// "Menus.txt is missing from the data folder" for a file at the top of the data folder (folder nullptr).
std::string file_failure(const char* folder, const char* name)
{
    // Forward slashes throughout, because the search for the file's own name below looks for the
    // last "/".
    const std::string path =
        valdrenne_forward_slashes(std::string(folder != nullptr ? folder : deckdll_base_directory) + "/" + name);
    // The file as the folder holds it, in whatever letter case.
    char found[DECKDLL_PATH_BYTES + 300];
    // The name as the code spells it, kept when no file can be resolved, as for a missing one.
    std::string shown = name;
    if (valdrenne_resolve_existing_path(path.c_str(), found, sizeof found) && std::strrchr(found, '/') != nullptr)
        shown = std::strrchr(found, '/') + 1;
    if (folder != nullptr) shown = valdrenne_data_file_shown_name(folder, shown.c_str());
    // The wording of the state matters to a caller: check_menus_text searches the result for "is
    // damaged" to decide whether to name the section.
    return shown + " " + valdrenne_data_file_state(path.c_str());
}

// The picture that could not be read is named: the player can put that one file back.
int load_pictures(std::string* failure)
{
    // All or nothing for the required pictures: the first one that fails frees those already
    // loaded. An optional one leaves its entry null and the loop goes on.
    for (int i = 0; i < DECKDLL_PICTURES; ++i) {
        char path[DECKDLL_PATH_BYTES + 32];
        std::snprintf(path, sizeof path, "%s\\%s", global_dbart_path, deckdll_picture_names[i]);
        deckdll_pictures[i] = load_pic(path);
        if (deckdll_pictures[i] == nullptr && !deckdll_picture_optional(i)) {
            *failure = file_failure(global_dbart_path, deckdll_picture_names[i]);
            free_pictures();
            return 0;
        }
    }
    return 1;
}

// Every section of the captions file the deck builder reads: one that cannot be read would leave its buttons and
// titles blank, so the visit stops naming the file instead.
constexpr const char* kMenusSections[] = {
    "DECKFACES",     "NEWDECK",          "GOLDTITLE",       "MAINMENU_STANDALONE", "MAINMENU_GAUNTLET",
    "MAINMENU_ADVENTURE", "DECKINFO",    "STATS",           "EXIT",                "DECKNUMBERS",
    "SAVE",          "DECKBUILDER",      "VIEWONLY",        "DECKLOADERROR",       "NAMEYOURDECK",
    "TOOFEWCARDS",   "TOOMANYCARDS",     "DECKEXISTS",      "SAVED",               "DECKSAVEERROR",
    "OKCANCEL",      "TITLEDIALOG",      "GROUPMOVE",       "EXTRACARDSDIALOG",    "LOADDECKDIALOG",
    "STATSDIALOG",   "NUMBERTOMOVE",     "NUMBERTOSELL",    "PRICE",               "SELLCARD",
    "NOSALE",        "DECKLOSESCOPY",
    "FULLCARD",      "DECKCLEAR_RESTORE", "DECKSURFACE_STANDALONE", "DECKSURFACE_GAUNTLET", "DECKSURFACE_ADVENTURE",
    "FILTERDIALOGTITLE", "LONGLIST",     "POWERTOUGHNESSCC", "FILTERS",            "LAND",
    "ARTIFACT",      "CREATURE",         "ENCHANTMENT",     "CASTCOST",            "POWER",
    "TOUGHNESS",     "ABILITY",          "RARITY",          "ARTIST",
};

int check_menus_text(std::string* failure)
{
    // Each pass overwrites text_lines, so whatever a caller had loaded there before is gone after
    // this check.
    for (const char* section : kMenusSections) {
        // A section with no lines, or with lines that are all blank, draws as nothing as well.
        const int lines = deckdll_load_text("menus", section);
        // Starts true only when there are lines to look at, and the first character other than a
        // space or tab clears it. Two lines "  " and "OK" stay blank through the first and are
        // cleared by the "O". A count of -1 or 0 skips the scan and fails the test below.
        bool blank = lines >= 1;
        for (int i = 0; i < lines && blank; ++i)
            for (const char* c = text_lines[i]; *c != '\0'; ++c)
                if (*c != ' ' && *c != '\t') blank = false;
        if (lines >= 1 && !blank) continue;
        *failure = file_failure(nullptr, "Menus.txt");
        // The section is added only when the file is there but damaged; for a missing file its
        // name would tell the player nothing.
        if (failure->find("is damaged") != std::string::npos)
            *failure += std::string(" (its section ") + section + " cannot be read)";
        return 0;
    }
    return 1;
}

// Brush 0 has a colour of its own and the others share one. When one cannot be made, those before
// it are freed, so the array is either complete or empty.
int make_brushes()
{
    for (int i = 0; i < DECKDLL_BRUSHES; ++i) {
        global_create_brush[i] = ValdrenneCreateSolidBrush(i == 0 ? 0x024A3230 : 0x02508080);
        if (global_create_brush[i] == nullptr) {
            free_brushes();
            return 0;
        }
    }
    return 1;
}

// A visit that fails after the begin hook: its resources go, the host gets its screen back.
int fail_after_begin(const char* text, HWND window)
{
    if (window != nullptr) {
        fatal_err(text, window);
        // fatal_err sends WM_CLOSE, and handling it may already have destroyed the window; the
        // test keeps it from being destroyed a second time.
        if (IsWindow(window)) ValdrenneDestroyWindow(window);
    } else {
        // Without a window there is nothing to send a close message to, so the text is just
        // reported.
        deckdll_report_start_failure(text);
    }
    deckdll_global_main_hwnd = nullptr;
    global_cuecard_hwnd = nullptr;
    // Not delete_resources: a visit that failed here writes neither the options nor the host's
    // pool, it just lets go of what it made.
    free_visit_resources();
    if (deckdll_host_launched() && deckdll_end_hook != nullptr) deckdll_end_hook();
    return 0;
}

}  // namespace

// ---- hooks ---------------------------------------------------------------------------------------------------------------

void deck_set_host_pump_hooks(DeckBuilderHostHook begin, DeckBuilderHostHook end)
{
    // Passing null takes a hook out again, since the callers test for it.
    deckdll_begin_hook = begin;
    deckdll_end_hook = end;
}

void deck_set_minimum_deck_size_hook(DeckMinimumSizeHook hook)
{
    deckdll_minimum_size_hook = hook;
}

void deck_set_debug_card_picker(DeckDebugCardPicker picker, DeckCardSortKey sort_key)
{
    deckdll_debug_card_picker = picker;
    deckdll_card_sort_key = sort_key;
}

// Asks the hook afresh at each call, so the host may change its answer between calls; 40 when no
// hook is set.
int deckdll_minimum_deck_size()
{
    return deckdll_minimum_size_hook != nullptr ? deckdll_minimum_size_hook() : 40;
}

// ---- exports -----------------------------------------------------------------------------------------------------------------

void deckdll_lookup_host_exports()
{
    // A null name means the program that started the process, so the names are looked up among the
    // host executable's own exports.
    HMODULE module = GetModuleHandleA(nullptr);
    auto find = [module](const char* name) { return reinterpret_cast<void*>(ValdrenneGetProcAddress(module, name)); };
    deckdll_host.CardIDFromType = reinterpret_cast<int (*)(int)>(find("CardIDFromType"));
    deckdll_host.CardTypeFromID = reinterpret_cast<int (*)(int)>(find("CardTypeFromID"));
    // These two are kept as bare addresses without a function type; a caller has to cast them
    // before calling.
    deckdll_host.CardInDeck = find("CardInDeck");
    deckdll_host.SetCardInDeck = find("SetCardInDeck");
    deckdll_host.SellPrice = reinterpret_cast<int (*)(int)>(find("SellPrice"));
    deckdll_host.deck = static_cast<int32_t*>(find("deck"));
    deckdll_host.Gold = static_cast<int32_t*>(find("Gold"));
    deckdll_host.Scards = static_cast<DeckShopEntry*>(find("Scards"));
    deckdll_host.szDeckName = static_cast<char*>(find("szDeckName"));
    // The leading underscore is part of the exported name, and the list of missing names spells it
    // the same way.
    deckdll_host.currentDeck = static_cast<int32_t*>(find("_currentDeck"));
}

// Tests the exports the kind of run needs and answers 1 when all are there. Missing names go into
// the text buffer, which may be null when the caller wants just the answer. It reads deckdll_host,
// so deckdll_lookup_host_exports must have run before.
int deckdll_check_host_exports(int flags, char* missing, size_t size)
{
    struct Needed {
        const char* name;
        const void* address;
    };
    const DeckHostExports& h = deckdll_host;
    // Runs that work on the host's own pool: these need the deck, the prices and the shop entries,
    // but not CardTypeFromID or szDeckName.
    const Needed pool_run[] = {{"CardIDFromType", reinterpret_cast<const void*>(h.CardIDFromType)},
                               {"CardInDeck", h.CardInDeck},
                               {"SetCardInDeck", h.SetCardInDeck},
                               {"SellPrice", reinterpret_cast<const void*>(h.SellPrice)},
                               {"deck", h.deck},
                               {"Gold", h.Gold},
                               {"Scards", h.Scards},
                               {"_currentDeck", h.currentDeck}};
    // The other host runs need the deck's name and the conversion from card id to type, but no
    // prices, shop or deck index.
    const Needed file_run[] = {{"CardIDFromType", reinterpret_cast<const void*>(h.CardIDFromType)},
                               {"CardTypeFromID", reinterpret_cast<const void*>(h.CardTypeFromID)},
                               {"CardInDeck", h.CardInDeck},
                               {"SetCardInDeck", h.SetCardInDeck},
                               {"Gold", h.Gold},
                               {"szDeckName", h.szDeckName}};
    size_t used = 0;
    if (missing != nullptr && size > 0) missing[0] = '\0';
    int ok = 1;
    auto check = [&](const Needed* list, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            if (list[i].address != nullptr) continue;
            ok = 0;
            // Each name follows a space: with deck and Gold missing the buffer holds " deck Gold",
            // which the caller puts straight after "Functions:". When the buffer is full further
            // names are dropped, but the answer is still 0.
            if (missing != nullptr && used < size) {
                used += valdrenne_copy_cut(missing + used, size - used, " ");
                used += valdrenne_copy_cut(missing + used, size - used, list[i].name);
            }
        }
    };
    // The host flags win when flags of both groups are set. With none of the four set nothing is
    // checked and the answer is 1, so a run of its own needs no exports.
    if (flags & (DECK_RUN_HOST | DECK_RUN_HOST_FED)) check(pool_run, std::size(pool_run));
    else if (flags & (DECK_RUN_CLOSE_ASKS | DECK_RUN_GAUNTLET)) check(file_run, std::size(file_run));
    return ok;
}

// ---- options ------------------------------------------------------------------------------------------------------------------

void deckdll_read_options()
{
    // Three registry keys are read independently of each other: one that cannot be opened leaves
    // its own settings at their defaults and does not stop the rest.
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kOptionsKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        global_cfg.consolidate = query_switch(key, "Consolidate", 1);
        global_cfg.music = query_switch(key, "Music", 1);
        global_cfg.effects = query_switch(key, "Effects", 1);
        ValdrenneRegCloseKey(key);
    } else {
        global_cfg.consolidate = global_cfg.music = global_cfg.effects = 1;
    }

    // The defaults go in first and are replaced only by a value that could be read, so a missing
    // or overlong name leaves "User".
    valdrenne_copy_cut(global_cfg.name, sizeof global_cfg.name, "User");
    valdrenne_copy_cut(global_cfg.email, sizeof global_cfg.email, "User E-Mail");
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kProductKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        char text[100];
        if (query_text(key, "Name", text, sizeof text)) valdrenne_copy_cut(global_cfg.name, sizeof global_cfg.name, text);
        if (query_text(key, "Email", text, sizeof text))
            valdrenne_copy_cut(global_cfg.email, sizeof global_cfg.email, text);
        ValdrenneRegCloseKey(key);
    }

    // Off unless stored. It sits under the duel's options key, not the deck builder's, and is
    // written back there.
    global_cfg.expand_text_on_big_card = 0;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kDuelOptionsKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        global_cfg.expand_text_on_big_card = query_switch(key, "ExpandTextOnBigCard", 0);
        ValdrenneRegCloseKey(key);
    }
}

void deckdll_write_options()
{
    // Takes the live switch back into the configuration first; otherwise the value read at
    // start-up would be saved again. Name and e-mail are read from the registry but not written
    // here.
    global_cfg.consolidate = static_cast<int8_t>(global_cfg_consolidate);
    HKEY key = nullptr;
    // Opens the key or creates it when it is not there yet, so the first save works on a registry
    // without these entries. A key that fails is skipped and the other is still written.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kOptionsKey, 0, nullptr, 0, kKeyAllAccess, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
        set_switch(key, "Consolidate", global_cfg.consolidate);
        set_switch(key, "Music", global_cfg.music);
        set_switch(key, "Effects", global_cfg.effects);
        // Forces the values out to the registry's storage now instead of at some later moment.
        RegFlushKey(key);
        ValdrenneRegCloseKey(key);
    }
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kDuelOptionsKey, 0, nullptr, 0, kKeyAllAccess, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
        set_switch(key, "ExpandTextOnBigCard", global_cfg.expand_text_on_big_card);
        RegFlushKey(key);
        ValdrenneRegCloseKey(key);
    }
}

// ---- folders and pictures -------------------------------------------------------------------------------------------------------

void deckdll_set_paths()
{
    char module[DECKDLL_PATH_BYTES];
    GetModuleFileNameA(nullptr, module, sizeof module);
    // Cuts the program's file name off: "C:\Game\Deck.exe" becomes "C:\Game". A path without a
    // backslash falls back to the current folder, ".".
    char* cut = std::strrchr(module, '\\');
    if (cut != nullptr) *cut = '\0';
    else valdrenne_copy_cut(module, sizeof module, ".");
    valdrenne_copy_cut(deckdll_base_directory, sizeof deckdll_base_directory, module);
    set_path(deckdll_playdeck_path, module, "PlayDeck");
    set_path(deckdll_global_cardart_path, module, "CARDART");
    set_path(deckdll_global_duelart_path, module, "DUELART");
    set_path(global_dbart_path, module, "DBART");
    // Built from the DUELART path, so it has to come after the line that sets that one.
    set_path(deckdll_global_duel_dat_path, deckdll_global_duelart_path, "Duel.dat");
    valdrenne_copy_cut(deckdll_ui_strings_filename, sizeof deckdll_ui_strings_filename, "UIStrings.txt");
}

// Goes by name and not by position, so reordering the table does not change which pictures may be
// missing. An index outside the table compares as an empty name and answers 0, meaning required.
int deckdll_picture_optional(int index)
{
    const char* name = index >= 0 && index < DECKDLL_PICTURES ? deckdll_picture_names[index] : "";
    return std::strcmp(name, "Quoranex.pic") == 0 || std::strcmp(name, "Vestrimo.pic") == 0 ||
                   std::strcmp(name, "Halvery.pic") == 0 || std::strcmp(name, "Vosk.pic") == 0
               ? 1
               : 0;
}

// ---- start-up -----------------------------------------------------------------------------------------------------------------------

int DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    // Reason 1 is the process attach; thread and detach notices have nothing to do here.
    if (reason != 1) return 1;
    deckdll_global_hinstance = instance;
    deckdll_read_options();
    // Has to follow deckdll_read_options, which fills the value copied here.
    global_cfg_consolidate = static_cast<uint8_t>(global_cfg.consolidate);
    global_deck_was_edited = 0;
    global_current_deck = 0;
    // Must come before the text and database reads below, which build their file names from the
    // base directory.
    deckdll_set_paths();
    if (deckdll_load_text(deckdll_ui_strings_filename, "ARTISTLINE") >= 1)
        valdrenne_copy_cut(global_artistline, sizeof global_artistline, text_lines[0]);
    char path[DECKDLL_PATH_BYTES + 16];
    std::snprintf(path, sizeof path, "%s\\CARDS.DAT", deckdll_base_directory);
    // The number of card slots read, with 0 standing for failure. A failure is reported, but
    // start-up carries on and still answers 1.
    global_available_slots = read_db_guts(path);
    // Whether the file is gone or there but unreadable is what the player can act on.
    // The game's own start reads the same file and stops naming it: the deck builder's box says it too, its line on
    // the error output is a detail.
    if (global_available_slots == 0)
        deckdll_report_start_failure(
            ("WinMain: Couldn't read the card database: " + file_failure(nullptr, "CARDS.DAT")).c_str(), false);
    InitCommonControls();
    if (!deck_register_window_classes(instance)) deckdll_report_start_failure("WinMain: Couldn't register the classes");
    return 1;
}

int DllEntryPoint(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    DllMain(instance, reason, reserved);
    return 1;
}

// ---- the visit -----------------------------------------------------------------------------------------------------------------------

int DeckBuilderMain(HWND parent, int flags, int mode)
{
    global_db_flags_1 = flags;
    global_db_flags_2 = mode;
    // Cleared at the start so that delete_resources cannot write rows left from an earlier visit
    // over the host's pool.
    deckdll_pool_was_read = 0;
    // Emptied before the query: if that fails, free_visit_resources sees an empty text and does
    // not go to the folder of an earlier visit.
    g_previous_directory[0] = '\0';
    GetCurrentDirectoryA(sizeof g_previous_directory, g_previous_directory);
    valdrenne_chdir(deckdll_base_directory);

    deckdll_lookup_host_exports();
    char missing[256];
    if (!deckdll_check_host_exports(flags, missing, sizeof missing)) {
        char text[320];
        std::snprintf(text, sizeof text, "Deck Builder WinMain: Couldn't find External Functions:%s", missing);
        deckdll_report_start_failure(text);
        free_visit_resources();
        return 0;
    }

    // A palette the host already has is borrowed and must outlive the visit. The ownership mark is
    // set only for one made here, and it alone decides whether free_visit_resources destroys it.
    if (deckdll_host_launched() && global_cart_art_hpalette != nullptr) {
        g_owns_card_art_palette = 0;
    } else if (SetupDuelPalette()) {
        g_owns_card_art_palette = 1;
    } else {
        deckdll_report_start_failure("WinMain: Couldn't create the palette");
        free_visit_resources();
        return 0;
    }
    if (deckdll_uses_host_pool() && deckdll_host.currentDeck != nullptr) {
        const int32_t current = *deckdll_host.currentDeck;
        // The host's index is not taken on trust: a value below 0 or from DECK_DECKS up selects
        // deck 0.
        global_current_deck = current >= 0 && current < DECK_DECKS ? current : 0;
    }

    HDC desktop = valdrenne_GetDC(nullptr);
    global_hdc = ValdrenneCreateCompatibleDC(desktop);
    // Made to match the desktop DC and not global_hdc: a fresh memory DC holds a one-pixel
    // monochrome bitmap, and a bitmap compatible with it would be monochrome as well.
    global_hbmp = ValdrenneCreateCompatibleBitmap(desktop, 800, 800);
    ValdrenneReleaseDC(nullptr, desktop);
    if (global_hdc == nullptr || global_hbmp == nullptr) {
        deckdll_report_start_failure("WinMain: Couldn't create the app-wide memory DC or bitmap");
    } else {
        SelectPalette(global_hdc, global_cart_art_hpalette, FALSE);
        ValdrenneSelectObject(global_hdc, global_hbmp);
    }

    std::string failure;
    // When the card-art set-up fails the pictures are not tried, so failure stays empty and the
    // message ends without a file name.
    if (!InitCardArtGdiResources() || !load_pictures(&failure)) {
        deckdll_report_start_failure(
            ("WinMain: Couldn't load deck builder bitmaps" + (failure.empty() ? "" : ": " + failure)).c_str());
        free_visit_resources();
        return 0;
    }
    // The same borrowing rule as for the palette: fonts that exist already under a host are used
    // as they are and not marked as this visit's.
    if (deckdll_host_launched() && global_smallcard_pt_font != nullptr) {
        g_made_small_card_fonts = 0;
    } else if (deckdll_create_fonts()) {
        g_made_small_card_fonts = 1;
    } else {
        deckdll_report_start_failure("WinMain: Couldn't load the card background bitmaps");
        free_visit_resources();
        return 0;
    }
    if (!make_brushes()) {
        deckdll_report_start_failure("WinMain: Couldn't create the window background bitmaps");
        free_visit_resources();
        return 0;
    }
    if (!check_menus_text(&failure)) {
        deckdll_report_start_failure(("WinMain: Couldn't load the deck builder's texts: " + failure).c_str());
        free_visit_resources();
        return 0;
    }
    char csv[DECKDLL_PATH_BYTES + 32];
    std::snprintf(csv, sizeof csv, "%s\\DeckBuilder.csv", deckdll_base_directory);
    // Without the card sets of this file the set filter passes no card, and the player's whole collection would be
    // listed as empty.
    if (!ReadDeckbuilderCsv(csv, global_origrarities)) {
        deckdll_report_start_failure(
            ("WinMain: Couldn't read the card sets: " + file_failure(nullptr, "DeckBuilder.csv")).c_str());
        free_visit_resources();
        return 0;
    }

    // Called after all the loading on purpose: the failures above can return without an end hook,
    // while from here on each failure has to go through fail_after_begin.
    if (deckdll_host_launched() && deckdll_begin_hook != nullptr) deckdll_begin_hook();

    deckdll_global_main_hwnd =
        ValdrenneCreateWindowExA(0, "DIRAZEZED_MainClass", "Deck Maker", 0x90040000, 0, 0, ValdrenneGetSystemMetrics(0),
                                 ValdrenneGetSystemMetrics(1), parent, nullptr, deckdll_global_hinstance, nullptr);
    if (deckdll_global_main_hwnd == nullptr) return fail_after_begin("WinMain: Couldn't create the main window", nullptr);
    global_cuecard_hwnd = ValdrenneCreateWindowExA(0, "CueCardClass", "", 0x80000000, 0, 0, 0, 0,
                                                   deckdll_global_main_hwnd, nullptr, deckdll_global_hinstance, nullptr);
    // The main window exists from this point, so it is passed along to be closed and destroyed.
    if (global_cuecard_hwnd == nullptr)
        return fail_after_begin("WinMain: Couldn't create the cue card window", deckdll_global_main_hwnd);
    HACCEL accelerators = LoadAcceleratorsA(deckdll_global_hinstance, MAKEINTRESOURCEA(102));
    if (accelerators == nullptr)
        return fail_after_begin("WinMain: Couldn't load the accelerator table", deckdll_global_main_hwnd);

    ValdrenneShowWindow(deckdll_global_main_hwnd, SW_SHOWNORMAL);
    // Timer 0 belongs to the cue cards. Starting it here lets one appear even when the pointer has
    // not moved since the window opened.
    ValdrenneSetTimer(deckdll_global_main_hwnd, 0, 500, nullptr);
    ValdrenneSetForegroundWindow(deckdll_global_main_hwnd);

    MSG msg{};
    // Ends at the quit message, whose wParam becomes the answer of the visit.
    while (ValdrenneGetMessageA(&msg, nullptr, 0, 0)) {
        // Escape over an open menu closes the menu only; it must not go on to leave the deck builder.
        if (msg.message == WM_KEYDOWN && msg.wParam == 27 && valdrenne_win32_active_popup(nullptr, nullptr, nullptr)) {
            valdrenne_win32_dismiss_popup();
            continue;
        }
        // Tested before the accelerators so that the table cannot claim Escape first. In a
        // host-launched visit it asks the main window to close; in a run of its own it goes on to
        // the table like other keys.
        if (deckdll_host_launched() && msg.message == WM_KEYDOWN && msg.wParam == 27) {
            SendMessageA(deckdll_global_main_hwnd, WM_CLOSE, 0, 0);
            continue;
        }
        if (TranslateAcceleratorA(deckdll_global_main_hwnd, accelerators, &msg)) continue;
        // Answers 1 just for its own timer message, which is then not dispatched; mouse messages
        // are looked at and still reach their window.
        if (process_cue_cards(&msg)) continue;
        ValdrenneTranslateMessage(&msg);
        DispatchMessageA(&msg);
    }

    // Saves and frees before the end hook below, so the host resumes with its pool already
    // updated.
    delete_resources();
    if (!deckdll_host_launched()) {
        ShutdownCardArtGdiResources();
        deckdll_destroy_create_fonts_resources();
    }
    deckdll_global_main_hwnd = nullptr;
    global_cuecard_hwnd = nullptr;
    if (deckdll_host_launched() && deckdll_end_hook != nullptr) deckdll_end_hook();
    return static_cast<int>(msg.wParam);
}

int deckbuilder_main(HWND parent, int flags, int mode)
{
    return DeckBuilderMain(parent, flags, mode);
}

// Shows the cue card once the pointer rests. A move restarts a 500 ms timer; when it fires, the
// window under the pointer is asked which text line belongs to that point, and the line is handed
// to the cue card window. A mouse button calls it off.
int process_cue_cards(const MSG* message)
{
    if (message == nullptr) return 0;
    const UINT kind = message->message;
    if (kind == WM_MOUSEMOVE) {
        POINT cursor{};
        ValdrenneGetCursorPos(&cursor);
        // Horizontal and vertical distance added up, so that jitter does not restart the wait:
        // from (100,100) to (101,100) is 1 and ignored, to (101,101) is 2 and counts. The stored
        // point is not moved by an ignored step, so slow drift adds up until it counts.
        if (std::abs(cursor.x - g_cue_last_point.x) + std::abs(cursor.y - g_cue_last_point.y) >= 2) {
            g_cue_last_point = cursor;
            // Setting a timer with the same window and id replaces the running one, so the half
            // second starts over.
            ValdrenneSetTimer(deckdll_global_main_hwnd, 0, 500, nullptr);
            if (message->hwnd != g_cue_last_window) {
                g_cue_last_window = message->hwnd;
                if (global_cuecard_hwnd != nullptr) ValdrenneShowWindow(global_cuecard_hwnd, SW_HIDE);
            }
        }
        return 0;
    }
    if (kind == WM_TIMER && message->hwnd == deckdll_global_main_hwnd && message->wParam == 0) {
        POINT cursor{};
        ValdrenneGetCursorPos(&cursor);
        // Makes the timer fire once per rest; the next counted move sets it again.
        ValdrenneKillTimer(deckdll_global_main_hwnd, 0);
        HWND under = WindowFromPoint(cursor);
        POINT local = cursor;
        ValdrenneScreenToClient(under, &local);
        // The answer is a line number from 1 in whichever section text_lines holds when the query
        // returns. 0 means no cue for that point, and the range test below drops it.
        const LRESULT line = SendMessageA(under, 1125, 0, MAKELPARAM(local.x, local.y));
        if (line >= 1 && line <= DECK_TEXT_LINES)
            SendMessageA(global_cuecard_hwnd, 1024, MAKELONG(cursor.x + 5, cursor.y + 15),
                         reinterpret_cast<LPARAM>(text_lines[line - 1]));
        return 1;
    }
    // 513 to 521 are the press, release and double-click messages of the left, right and middle
    // buttons. The wheel begins at 522 and leaves the card alone.
    if (kind >= WM_LBUTTONDOWN && kind <= 521) deckdll_hide_cue_card();
    return 0;
}

void deckdll_hide_cue_card()
{
    // Hiding alone would not do: a timer still running would bring the card back after the click.
    if (deckdll_global_main_hwnd != nullptr) ValdrenneKillTimer(deckdll_global_main_hwnd, 0);
    if (global_cuecard_hwnd != nullptr) ValdrenneShowWindow(global_cuecard_hwnd, SW_HIDE);
}

void delete_resources()
{
    // The options are saved on each normal end, also when the pool is not written back.
    deckdll_write_options();
    // Rows that were never read from the host (a visit whose main window did not come up) must not replace
    // the host's pool.
    if (deckdll_uses_host_pool() && deckdll_pool_was_read) deckdll_write_pool_back();
    free_visit_resources();
}

void fatal_err(const char* text, HWND window)
{
    const char* shown = text != nullptr ? text : "";
    std::printf("deck: fatal: %s\n", shown);
    // The message box waits for the player, so the line is pushed out before it and not after.
    std::fflush(stdout);
    ValdrenneMessageBoxA(nullptr, shown, "", MB_ICONSTOP | MB_SYSTEMMODAL);
    // With a window the close goes through its own handling; without one the quit message is
    // posted with exit code 1, which ends a running message loop.
    if (window != nullptr) SendMessageA(window, WM_CLOSE, 0, 0);
    else PostQuitMessage(1);
}

// Reports and returns, unlike fatal_err, which also closes a window or posts the quit message.
// Freeing what was made and leaving are up to the caller.
void deckdll_report_start_failure(const char* text, bool own_line)
{
    const char* shown = text != nullptr ? text : "";
    // On the error output with the program's other reports, where a run without a screen still says it.
    if (own_line)
        std::fprintf(stderr, "deck: fatal: %s\n", shown);
    else
        SDL_Log("deck: fatal: %s", shown);
    ValdrenneMessageBoxA(nullptr, shown, "", MB_ICONSTOP | MB_SYSTEMMODAL);
}

void play_sound(int slot, int volume, int pitch_percent, int pan)
{
    // A host-launched visit plays nothing through this function.
    if (deckdll_host_launched()) return;
    SoundParams params{};
    params.volume = volume * 4;
    // Multiplied before dividing so that whole-number arithmetic keeps the percentage: 100 gives
    // 22050 and 50 gives 11025, while dividing first would turn 50 percent into 0.
    params.frequency = 22050 * pitch_percent / 100;
    params.pan = pan * 4;
    sound_play(slot, &params);
}
