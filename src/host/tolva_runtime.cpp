/*
 * Brings the services shared by the whole program up before its run and takes them down after it.
 * The start-up points the file, path and font layers at one data folder, starts the two card
 * libraries, publishes host addresses by name and installs callbacks. The deck builder is attached
 * last, when what it looks up is already in place. A step that fails leaves its name behind for
 * the caller to read, and two flags record what is up, so that a repeated start-up skips it and
 * the shutdown undoes no more than that.
 */
#include "adventure/card_shop.h"
#include "duelscreen/duel_card_picking.h"
#include "host/tolva_runtime.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "art/cardartlib_main.h"
#include "art/drawcardlib_main.h"
#include "art/fileio.h"
#include "art/shared_resources.h"
#include "cards/card_registry.h"
#include "data/card_pool_hooks.h"
#include "data/carddata.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_state.h"
#include "data/shared_startup.h"
#include "adventure/name_entry.h"
#include "adventure/valdrenne.h"
#include "adventure/world_records.h"
#include "deck/deckdll.h"
#include "deck/dialog_resources.h"
#include "duel/duel_card_state.h"
#include "duelscreen/duel_dialog_templates.h"
#include "duelscreen/duel_full_card_view.h"
#include "duelscreen/duel_host.h"
#include "host/pumps.h"
#include "win32/asset_manager.h"
#include "win32/file_io.h"
#include "win32/gdi_compat.h"
#include "win32/legacy_io.h"
#include "win32/winbase_compat.h"

char szDeckName[260];
uint8_t g_card_libraries_initialized = 0;
uint8_t g_deckbuilder_attached = 0;

namespace {

const char* g_failed_step = "";

// Keeps the pointer, not a copy, so the step must be a string literal or live as long as the
// process. The 0 it answers is the start-up's own failure value, which lets a caller write "return
// fail(...)".
int32_t fail(const char* step)
{
    g_failed_step = step;
    return 0;
}

// The exports in the order the deck builder's start-up expects to find them.
struct NamedExport {
    // The lookup key, which need not be the C++ identifier: "_currentDeck" stands for
    // g_current_deck_number.
    const char* name;
    void* address;
};

}  // namespace

int32_t valdrenne_win32_register_proc(const char* name, void* address)
{
    return valdrenne_register_proc_export(name, address);
}

int32_t valdrenne_runtime_init(const char* root_argument)
{
    // Cleared first, so that a success after an earlier failure does not still report the old
    // step.
    g_failed_step = "";
    const char* root = root_argument != nullptr && root_argument[0] != '\0' ? root_argument : ".";
    // A folder whose paths the program could not hold whole is refused, not cut into another folder's name.
    if (!valdrenne_folder_path_fault("the data folder", root).empty()) return fail("data folder");
    valdrenne_assets_set_root(root);
    std::snprintf(global_base_directory, sizeof global_base_directory, "%s", root);
    valdrenne_chdir(global_base_directory);
    const std::string module_path = std::string(root) + "/valdrenne.exe";
    valdrenne_win32_set_module_path(module_path.c_str());
    valdrenne_set_default_font_root(root);
    // The player's files (portrait, registry, saves) are written there from the first menu on; a folder named
    // for a first run does not exist yet.
    const char* user_data = valdrenne_user_data_root();
    // "." is the current folder, which needs no making. A failure here is reported but does not
    // stop the start-up.
    if (std::strcmp(user_data, ".") != 0 && !valdrenne_make_folders(user_data))
        std::fprintf(stderr, "valdrenne: the user-data folder %s could not be made: %s\n", user_data,
                     std::strerror(errno));
    // The card table names its behaviours; they are attached here, before anything can start a duel.
    bind_card_behaviours();

    // The flag is set when both libraries are up. If the second fails, the first is shut down
    // again, so a later call starts the pair from the beginning.
    if (!g_card_libraries_initialized) {
        if (!CardArtLib_InitializeFromRoot(root)) return fail("card art library");
        if (!DrawCardLib_InitializeFromRoot(root)) {
            CardArtLib_Shutdown();
            return fail("card drawing library");
        }
        g_card_libraries_initialized = 1;
    }

    const NamedExport exports[] = {
        {"CardIDFromType", reinterpret_cast<void*>(&CardIDFromType)},
        {"CardTypeFromID", reinterpret_cast<void*>(&CardTypeFromID)},
        {"CardInDeck", reinterpret_cast<void*>(&CardInDeck)},
        {"SetCardInDeck", reinterpret_cast<void*>(&SetCardInDeck)},
        {"SellPrice", reinterpret_cast<void*>(&SellPrice)},
        {"deck", static_cast<void*>(deck)},
        {"Gold", static_cast<void*>(&Gold)},
        {"Scards", static_cast<void*>(Scards)},
        {"szDeckName", static_cast<void*>(szDeckName)},
        // One keeper of the deck that plays: the deck builder reads and writes the game's own number, which the saves
        // keep and a load sets, rather than a copy of its own.
        {"_currentDeck", static_cast<void*>(&g_current_deck_number)},
    };
    int registered = 1;
    for (const NamedExport& e : exports)
        if (!valdrenne_win32_register_proc(e.name, e.address)) registered = 0;  // every one is still attempted
    // The card libraries stay up on this path with their flag set, so valdrenne_runtime_shutdown
    // still releases them.
    if (!registered) return fail("named exports");

    deck_register_dialog_resources();
    duel_register_dialog_resources();
    // Static, so the address handed over stays valid after this function returns. The lambdas read
    // the window handle and the player's name at the time of the call, so later changes to either
    // are seen.
    static const DuelScreenHostHooks duel_hooks = {valdrenne_host_begin_duel, valdrenne_host_end_duel,
                                                   [] { return g_main_window_hwnd; },
                                                   []() -> const char* { return g_player_name; }};
    duel_screen_set_host_hooks(&duel_hooks);
    deck_set_host_pump_hooks(valdrenne_host_begin_deckbuilder, valdrenne_host_end_deckbuilder);
    deck_set_minimum_deck_size_hook(valdrenne_deck_minimum_size);
    deck_set_debug_card_picker(valdrenne_pick_debug_deck_card, valdrenne_deck_card_sort_key);
    static const SharedStartupFontHooks font_hooks = {create_fonts, destroy_create_fonts_resources,
                                                      deckdll_create_fonts_failure};
    shared_startup_set_font_hooks(&font_hooks);

    if (!g_deckbuilder_attached) {
        // The second argument is the Win32 reason code: 1 attaches, and the shutdown's 0 detaches.
        // The instance handle is just the number 1, not a loaded module.
        if (!DllMain(reinterpret_cast<HINSTANCE>(1), 1, nullptr)) return fail("deck builder start-up");
        g_deckbuilder_attached = 1;
    }
    return 1;
}

void valdrenne_runtime_shutdown()
{
    // Takes things down in the reverse of the start-up order, the deck builder before the
    // libraries. Clearing each flag makes a second call harmless and lets a later start-up bring
    // the parts up again.
    if (g_deckbuilder_attached) {
        DllMain(reinterpret_cast<HINSTANCE>(1), 0, nullptr);
        g_deckbuilder_attached = 0;
    }
    if (g_card_libraries_initialized) {
        DrawCardLib_Shutdown();
        CardArtLib_Shutdown();
        g_card_libraries_initialized = 0;
    }
}

const char* valdrenne_runtime_failed_step()
{
    return g_failed_step;
}

int valdrenne_deck_minimum_size()
{
    switch (g_valdrenne_difficulty) {
    case 0:
        return 30;
    case 1:
        return 35;
    default:
        return 40;
    }
}

int valdrenne_pick_debug_deck_card(HWND owner)
{
    register_TOLVAGAME_FullCardClass("TOLVAGAME_FullCardClass");
    return pick_internal_card_from_list_dialog_for_owner(owner, "Add a card to your deck", -1, -1);
}

int valdrenne_deck_card_sort_key(int internal_card_id)
{
    // The count is checked against the table's fixed size as well, so a g_card_count larger than
    // the table cannot lead to a read past its end.
    if (internal_card_id < 0 || internal_card_id >= g_card_count || internal_card_id >= CARD_TABLE_ROWS) return -1;
    const CardData& row = global_cards_data[internal_card_id];
    // Type 2, colour index 3 and a name starting with "S" (83) give 512 + 96 + 83 = 691. The cast
    // keeps a character above 127 from counting as negative where char is signed. An empty name
    // adds 0.
    return row.type * 256 + single_color_test_bit_to_color_t(row.colors) * 32 +
           static_cast<unsigned char>(row.short_name[0]);
}

int create_fonts()
{
    return deckdll_create_fonts();
}

void destroy_create_fonts_resources()
{
    deckdll_destroy_create_fonts_resources();
}

int ValdrenneLoadPcxIntoPageNoPalette(const char* path)
{
    // The -1 in place of a page number leaves the palette as the one thing loaded.
    return LoadPcxResource(-1, 0, 0, path, PALETTE_TARGET_APPLY);
}
