// The runtime start-up and shutdown around the process entry: the data folder and the paths derived from it,
// the card-art and card-drawing libraries, the named exports through which the deck builder finds the host,
// the dialog builders, the deck builder's hooks and its attach; and the host callbacks the deck builder calls.
#pragma once

#include <cstdint>

#include "win32/win32_compat.h"

// The deck builder's deck name (handed back by its save command), exported to the deck builder by address. The
// export "_currentDeck" is the adventure's g_current_deck_number (adventure/world_records.h).
extern char szDeckName[260];

// The card-art and card-drawing libraries are up; the deck builder's start-up has run. Each runs once per
// process, however often the runtime start-up runs.
extern uint8_t g_card_libraries_initialized;
extern uint8_t g_deckbuilder_attached;

// root NULL or empty stands for ".". Sets the asset root, global_base_directory, the current folder, the module path
// "<root>/valdrenne.exe" and the font root; starts the card libraries; registers the ten named exports; registers
// the dialog builders, the duel screen's and the deck builder's hooks and the shared start-up's font hooks;
// attaches the deck builder.
// 1 on success; 0 when the root's path is too long (valdrenne_folder_path_fault; step "data folder", nothing
// started), or a card library, an export or the deck builder's start-up failed (the libraries started before stay
// up).
int32_t valdrenne_runtime_init(const char* root);
// Detaches the deck builder and shuts the card libraries down, each when it is up.
void valdrenne_runtime_shutdown();
// The step that made the last valdrenne_runtime_init answer 0 ("data folder", "card art library", "card drawing
// library", "named exports", "deck builder start-up"); "" after a success.
const char* valdrenne_runtime_failed_step();

// Registers a function or variable by name in the named-export table (a name already there gets the new
// address). 1 when stored; 0 for a NULL or empty name or when memory runs out.
int32_t valdrenne_win32_register_proc(const char* name, void* address);

// ---- host callbacks of the deck builder ---------------------------------------------------------------------------
// The fewest cards a deck may hold: 30 at difficulty 0, 35 at 1, 40 at 2 and at any other value.
int valdrenne_deck_minimum_size();
// The debug "add a card" picker: registers "TOLVAGAME_FullCardClass" and answers the internal card id picked in
// the duel's pick-a-card dialog titled "Add a card to your deck", or -1.
int valdrenne_pick_debug_deck_card(HWND owner);
// type byte x 256 + colour index x 32 + the first character of the short name (unsigned) of a fixed card-table
// row; -1 for a negative id or one not below g_card_count.
int valdrenne_deck_card_sort_key(int internal_card_id);

// ---- forwarders used by the shared start-up -----------------------------------------------------------------------
// The fonts and small-card pictures shared by the duel screen and the deck builder; valdrenne_runtime_init
// installs these two as the shared start-up's font hooks.
int create_fonts();
void destroy_create_fonts_resources();
// A picture's palette made the graphics palette (the picture itself goes to no page). Answers the loader's result.
int ValdrenneLoadPcxIntoPageNoPalette(const char* path);
