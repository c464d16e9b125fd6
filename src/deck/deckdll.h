// The deck builder as a module: its start-up (DllMain), the hooks the host installs, the entry of one visit
// (DeckBuilderMain) with its message loop and cue-card timer, the options kept in the registry, the folders it
// reads from, the host's functions and variables it finds by name, and the report of a failed start.
//
// The deck builder reaches the host only through the named-export table (looked up anew at every visit) and
// through the four hooks below; it never includes a host header.
#pragma once

#include <cstdint>

#include "win32/file_io.h"
#include "win32/win32_compat.h"

// ---- run flags (global_db_flags_1) and run mode (global_db_flags_2) ---------------------------------------------
constexpr int DECK_RUN_HOST = 0x01;        // opened by the adventure: its pool, its gold, its hooks
constexpr int DECK_RUN_STANDALONE = 0x02;  // standalone menus
constexpr int DECK_RUN_CLOSE_ASKS = 0x04;  // with 0x02 or 0x08: a close asks to save an edited deck
constexpr int DECK_RUN_GAUNTLET = 0x08;    // gauntlet menus; loading a deck empties the pool rows
constexpr int DECK_RUN_FIRST_ITEM = 0x20;  // library of pool cards; after a move the lists go back to item 0
constexpr int DECK_RUN_HOST_FED = 0x40;    // like 0x01 for the exports, the pool and the library
constexpr int DECK_MODE_EDIT = 0x01;       // cards can be moved and the three decks switched
constexpr int DECK_MODE_SELL = 0x02;       // a card dropped on the title strip is sold to the town
constexpr int DECK_MODE_FINAL = 0x04;      // the visit before the final duel: leaving it starts the duel

// ---- hooks the host installs before DllMain -------------------------------------------------------------------------
typedef void (*DeckBuilderHostHook)();
typedef int (*DeckMinimumSizeHook)();
typedef int (*DeckDebugCardPicker)(HWND owner);
typedef int (*DeckCardSortKey)(int internal_card_id);

// The setters only store the pointers. begin runs after a visit's resources are made and before its main
// window; end after its loop and clean-up; both only in host-launched visits.
void deck_set_host_pump_hooks(DeckBuilderHostHook begin, DeckBuilderHostHook end);
void deck_set_minimum_deck_size_hook(DeckMinimumSizeHook hook);
void deck_set_debug_card_picker(DeckDebugCardPicker picker, DeckCardSortKey sort_key);

extern DeckBuilderHostHook deckdll_begin_hook;
extern DeckBuilderHostHook deckdll_end_hook;
extern DeckMinimumSizeHook deckdll_minimum_size_hook;
extern DeckDebugCardPicker deckdll_debug_card_picker;
extern DeckCardSortKey deckdll_card_sort_key;

// The fewest cards the edited deck may hold when a host-launched visit closes: the hook's answer, 40 without one.
int deckdll_minimum_deck_size();

// ---- the host's exports ---------------------------------------------------------------------------------------------
// The host's world-magic shop record (the "Scards" export is 12 of them); only the town field is read.
struct DeckShopEntry {
    int32_t card_id;
    int32_t price;
    int32_t town;  // 0 once the player owns the world magic
    int32_t countdown;
};
static_assert(sizeof(DeckShopEntry) == 16, "the host's shop record is four 32-bit fields");

// The ten exports, looked up at each visit; null where the host registered nothing under the name.
struct DeckHostExports {
    int (*CardIDFromType)(int pool_entry_or_internal_id);  // -1 for -1
    int (*CardTypeFromID)(int card_id);                    // internal card id, -1 for none
    void* CardInDeck;                                      // required, never called
    void* SetCardInDeck;                                   // required, never called
    int (*SellPrice)(int internal_card_id);                // gold the current town pays for one copy
    int32_t* deck;                                         // the card pool, 500 entries
    int32_t* Gold;
    DeckShopEntry* Scards;
    char* szDeckName;  // 260 bytes
    int32_t* currentDeck;
};
extern DeckHostExports deckdll_host;

// Fills deckdll_host from the named-export table.
void deckdll_lookup_host_exports();
// The exports the run flags require and that are missing, each preceded by a blank, in the order the check
// names them: flags & 0x41 need all but "CardTypeFromID" and "szDeckName"; else flags & 0x0C need
// "CardIDFromType", "CardTypeFromID", "CardInDeck", "SetCardInDeck", "Gold" and "szDeckName"; else nothing.
// Answers 1 when nothing is missing.
int deckdll_check_host_exports(int flags, char* missing, size_t size);

// ---- options (registry) -----------------------------------------------------------------------------------------------
struct DeckBuilderConfig {
    int8_t consolidate;  // identical cards shown as one small card with a count
    int8_t music;
    int8_t effects;
    char name[80];   // the player's name, the creator of new decks
    char email[80];  // the player's e-mail
    int8_t expand_text_on_big_card;
};
static_assert(sizeof(DeckBuilderConfig) == 164, "three switches, two 80-byte texts, one switch");

extern DeckBuilderConfig global_cfg;
// The copy of Consolidate that the editing code reads and the consolidate command toggles.
extern uint8_t global_cfg_consolidate;

// Reads the options: "Consolidate", "Music", "Effects" of the DeckBuilderOptions key (missing key or value 1, a
// value that is not a number 0), "Name" and "Email" of the product key ("User", "User E-Mail" when missing) and
// "ExpandTextOnBigCard" of the DuelOptions key (0 when missing).
void deckdll_read_options();
// Writes Consolidate, Music and Effects, then ExpandTextOnBigCard, as text values; a key that cannot be
// created is skipped.
void deckdll_write_options();

// ---- module state ----------------------------------------------------------------------------------------------------
extern HINSTANCE deckdll_global_hinstance;
extern int global_db_flags_1;  // run flags
extern int global_db_flags_2;  // run mode

// 1 in a host-launched visit (flag 0x01).
inline bool deckdll_host_launched()
{
    return (global_db_flags_1 & DECK_RUN_HOST) != 0;
}
// The line of "EXIT" that names leaving a host-launched visit: the visit before the final duel leads into the duel,
// every other one back to the adventure.
inline int deckdll_exit_line()
{
    return (global_db_flags_2 & DECK_MODE_FINAL) != 0 ? 3 : 1;
}
// 1 when the visit works on the host's pool (flags 0x41).
inline bool deckdll_uses_host_pool()
{
    return (global_db_flags_1 & (DECK_RUN_HOST | DECK_RUN_HOST_FED)) != 0;
}

// Folders, from the module path cut at its last backslash (backslash-separated, as the game logic names paths).
#define DECKDLL_PATH_BYTES VALDRENNE_PATH_BUFFER
extern char deckdll_base_directory[DECKDLL_PATH_BYTES];
extern char deckdll_playdeck_path[DECKDLL_PATH_BYTES];         // base + "\PlayDeck"
// The card-art folder and Duel.dat are defined by the shared card resources (art/shared_resources.h), which
// read them; this start-up sets them.
extern char deckdll_global_cardart_path[DECKDLL_PATH_BYTES];   // base + "\CARDART"
extern char deckdll_global_duelart_path[DECKDLL_PATH_BYTES];   // base + "\DUELART"
extern char global_dbart_path[DECKDLL_PATH_BYTES];             // base + "\DBART"
extern char deckdll_global_duel_dat_path[DECKDLL_PATH_BYTES];  // duel art folder + "\Duel.dat"
extern char deckdll_ui_strings_filename[261];                   // "UIStrings.txt"
extern char global_artistline[128];                            // the full card's artist caption

// Sets the folders from the module path.
void deckdll_set_paths();

// The windows of a visit; null outside one. The main window fills the child handles when it creates them.
extern HWND deckdll_global_main_hwnd;
extern HWND global_cuecard_hwnd;
extern HWND global_decksurface_hwnd;   // deck surface, control 7
extern HWND global_titlestrip_hwnd;    // title strip, control 1
extern HWND global_fullcard_hwnd;      // full card, control 2
extern HWND global_listbox_hwnd;       // hidden sorted list box, control 4
extern HWND global_horzlist_hwnd;      // card strip, control 5
constexpr int DECK_STATS_BUTTON_ID = 6;

// The app-wide memory device context (800 x 800 bitmap) and the visit's seven brushes.
extern HDC global_hdc;
extern HBITMAP global_hbmp;
constexpr int DECKDLL_BRUSHES = 7;
extern HBRUSH global_create_brush[DECKDLL_BRUSHES];

// The deck builder's pictures, loaded at each visit from the DBART folder, in this order.
constexpr int DECKDLL_PICTURES = 33;
extern const char* const deckdll_picture_names[DECKDLL_PICTURES];
extern HBITMAP deckdll_pictures[DECKDLL_PICTURES];
// 1 for the pictures a visit can do without.
int deckdll_picture_optional(int index);

// ---- start-up and the visit ---------------------------------------------------------------------------------------------
// Reason 1 (once per process): options, folders, the artist caption, the card database, common controls.
// Reason 0 does nothing. Always 1.
int DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
int DllEntryPoint(HINSTANCE instance, DWORD reason, LPVOID reserved);

// One whole visit; answers the exit code of its quit message (0 after a normal close), or 0 when the visit
// failed to start (reported in the fatal form; the pool is then not written back). The small-card fonts and
// pictures shared with the duel screen: a host-launched visit uses the host's, or makes them and leaves them
// made; a visit of its own makes them and frees them at its end.
int DeckBuilderMain(HWND parent, int flags, int mode);
int deckbuilder_main(HWND parent, int flags, int mode);

// Called for every message of the visit's loop: the cue-card timer and hiding. 1 when consumed.
int process_cue_cards(const MSG* message);
// What a mouse button does to the cue card: its timer stops and the card is hidden. The overlay calls it for a
// press it holds back until it knows whether a card is dragged, which the loop does not see as a button message.
void deckdll_hide_cue_card();
// The visit's end: options to the registry, the pool back to the host (flags 0x41), pictures, brushes, the
// small-card fonts of a visit of its own, the palette if the visit made it, the memory device context; back to
// the folder the visit started in.
void delete_resources();

// Prints "deck: fatal: <text>" and shows the text in a stop box; then WM_CLOSE to the window, or, without one,
// a quit message with code 1.
void fatal_err(const char* text, HWND window);
// The start-up form: the same print and box, and no quit message, so that the host's own loop is not ended
// by a visit that never started. own_line false writes the print as a detail to SDL's application log, for a failure
// the host's own start-up goes on to report.
void deckdll_report_start_failure(const char* text, bool own_line = true);

// Plays a loaded sound slot with volume x 4, pitch 22050 x percent / 100 Hz and pan x 4; nothing in a
// host-launched visit.
void play_sound(int slot, int volume, int pitch_percent, int pan);
