// valdrenne_deckrun: opens the deck builder on a data folder the generator wrote, the way the adventure's deck
// command opens it (host-launched, deck editing), on a card pool of its own, and prints what the visit wrote
// back. With the scripted-input seam (VALDRENNE_INPUT_SCRIPT, VALDRENNE_FRAME_BUDGET, VALDRENNE_SCREENSHOT) and
// SDL's headless drivers a test drives the deck builder as a player would and checks the screenshots.
//
//   valdrenne_deckrun ROOT [--standalone] [--difficulty N] [--mode N] [--spell-copies N] [--shared]
//
// The mode is the adventure's: 0 only shows the deck (the world's deck command), 1 edits it (the default), 3
// edits and sells (a town: a city of no land of its own prices the cards), 5 edits before the final duel.
// The pool: the five basic lands (six of each) and twenty spells (two copies each, or N) in deck 0, and thirty
// more spells in the library. With more than two copies the world magic that lifts the copy limit is not owned, so
// that leaving the deck builder finds the copies over the limit. Every message box is answered with its first
// button (Yes or OK) and printed as
//   message: <caption>: <text>
// After the visit the pool is printed as "pool: <in deck 0> <in the library>" and each pool card as
//   card <card id> <copies in deck 0> <copies in the library>
// With "--shared" every card of the pool belongs to deck 2 as well, so that a sale takes copies from a deck other than
// the one edited and its box names it.
// The standalone form ("--standalone") opens the deck builder without the adventure (its own menus, the deck
// files of the PlayDeck folder) and prints "deckfile: <path>" when a deck was saved.
#include <SDL3/SDL.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "adventure/card_shop.h"
#include "adventure/world_records.h"
#include "data/card_db.h"
#include "data/card_pool_hooks.h"
#include "data/carddata.h"
#include "deck/deck_model.h"
#include "deck/deckdll.h"
#include "deck/deckfile.h"
#include "host/host_frame.h"
#include "host/input_script.h"
#include "host/pumps.h"
#include "host/tolva_runtime.h"
#include "win32/input_gestures.h"
#include "win32/winbase_compat.h"
#include "win32/winuser_compat.h"

namespace {

bool answer_first_button(const SDL_MessageBoxData* box, int* button_id)
{
    valdrenne_input_script_box_shown();
    std::string text = box->message != nullptr ? box->message : "";
    for (char& c : text)
        if (c == '\n') c = '|';
    std::printf("message: %s: %s\n", box->title != nullptr ? box->title : "", text.c_str());
    std::fflush(stdout);
    *button_id = box->numbuttons > 0 ? box->buttons[0].buttonID : -1;
    return true;
}

bool spell(int card_id)
{
    const RawCardRecord& r = global_raw_cards_storage[card_id];
    return std::strcmp(r.name, "Blank") != 0 && r.name[0] != '\0' && r.kind_code >= 2 && r.kind_code <= 7 &&
           r.kind_code != 5 && CardTypeFromID(card_id) >= 0 && card_id != 885 && card_id != 890 && card_id != 891 &&
           card_id != 900 && card_id != 910;
}

// Fills the host's pool: deck 0 holds the lands and the first twenty spells (`copies` of each), the library thirty
// more (two of each).
void fill_pool(int copies, bool shared)
{
    int n = 0;
    const int second = shared ? 1 << 17 : 0;
    auto add = [&n, second](int card_id, int count, bool in_deck) {
        const int internal = CardTypeFromID(card_id);
        if (internal < 0) return;
        for (int k = 0; k < count && n < CARD_POOL_ENTRIES; ++k)
            deck[n++] = (in_deck ? (internal | 1 << 16) : (internal | 0x4000)) | second;
    };
    for (int land : {239, 126, 91, 164, 188}) add(land, 6, true);
    int spells = 0;
    for (int id = 0; id < global_available_slots && spells < 50; ++id) {
        if (!spell(id)) continue;
        add(id, spells < 20 ? copies : 2, spells < 20);
        ++spells;
    }
    for (int i = n; i < CARD_POOL_ENTRIES; ++i) deck[i] = -1;
}

void print_pool()
{
    std::map<int, std::pair<int, int>> cards;
    int in_deck = 0, in_library = 0;
    for (int i = 0; i < CARD_POOL_ENTRIES && deck[i] != -1; ++i) {
        const int card_id = CardIDFromType(deck[i] & 0xFFF);
        if ((deck[i] & (1 << 16)) != 0) {
            ++in_deck;
            ++cards[card_id].first;
        } else {
            ++in_library;
            ++cards[card_id].second;
        }
    }
    std::printf("pool: %d %d\n", in_deck, in_library);
    for (const auto& [card_id, counts] : cards) std::printf("card %d %d %d\n", card_id, counts.first, counts.second);
}

std::string absolute_root(const char* root)
{
    if (root[0] == '/') return root;
    char resolved[PATH_MAX];
    if (realpath(root, resolved) == nullptr) return root;
    return resolved;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: valdrenne_deckrun ROOT [--standalone] [--difficulty N] [--mode N] [--spell-copies N] [--shared]\n");
        return 2;
    }
    const std::string root = absolute_root(argv[1]);
    bool standalone = false;
    int mode = DECK_MODE_EDIT;
    int copies = 2;
    bool shared = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--standalone") == 0) standalone = true;
        else if (std::strcmp(argv[i], "--shared") == 0) shared = true;
        else if (std::strcmp(argv[i], "--difficulty") == 0 && i + 1 < argc) g_valdrenne_difficulty = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--mode") == 0 && i + 1 < argc) mode = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--spell-copies") == 0 && i + 1 < argc) copies = std::atoi(argv[++i]);
        else {
            std::fprintf(stderr, "valdrenne_deckrun: bad option %s\n", argv[i]);
            return 2;
        }
    }
    valdrenne_input_apply_mouse_settings();
    if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) {
        std::fprintf(stderr, "valdrenne_deckrun: SDL video: %s\n", SDL_GetError());
        return 1;
    }
    valdrenne_input_count_clicks_by_device_time();
    char script_error[256] = "";
    if (!valdrenne_input_script_load_from_environment(script_error, sizeof script_error)) {
        std::fprintf(stderr, "valdrenne_deckrun: input script: %s\n", script_error);
        return 1;
    }
    if (!valdrenne_runtime_init(root.c_str())) {
        std::fprintf(stderr, "valdrenne_deckrun: start-up failed: %s\n", valdrenne_runtime_failed_step());
        return 1;
    }
    valdrenne_set_message_box_presenter(answer_first_button);
    global_screen_width = VALDRENNE_SCREEN_WIDTH;
    global_screen_height = VALDRENNE_SCREEN_HEIGHT;
    if (!SDL_CreateWindowAndRenderer("Tolva: Deck Builder", global_screen_width, global_screen_height, 0, &g_window,
                                     &g_renderer)) {
        std::fprintf(stderr, "valdrenne_deckrun: window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderLogicalPresentation(g_renderer, global_screen_width, global_screen_height,
                                     SDL_LOGICAL_PRESENTATION_LETTERBOX);
    SDL_StartTextInput(g_window);
    fill_pool(copies, shared);
    // The world magic whose town field, once cleared, lifts the copy limit (the adventure's sixth shop entry).
    if (copies > 2) Scards[5].town = 1;
    Gold = 250;
    // Selling happens in a town, which prices each card: the visit of a town's deck builder has one, a city.
    if ((mode & DECK_MODE_SELL) != 0) {
        g_town_slots[0].kind = 2;
        g_town_shop_cache_town_index = 0;
    }
    int status = 0;
    if (standalone) {
        valdrenne_host_begin_deckbuilder();
        status = DeckBuilderMain(nullptr, DECK_RUN_STANDALONE, DECK_MODE_EDIT);
        valdrenne_host_end_deckbuilder();
        std::printf("deckfile: %s\n", global_deck_filename);
    } else {
        status = DeckBuilderMain(nullptr, DECK_RUN_HOST, mode);
        print_pool();
    }
    std::printf("status: %d\n", status);
    std::fflush(stdout);
    valdrenne_win32_reset();
    SDL_DestroyRenderer(g_renderer);
    SDL_DestroyWindow(g_window);
    g_renderer = nullptr;
    g_window = nullptr;
    valdrenne_runtime_shutdown();
    SDL_Quit();
    return 0;
}
