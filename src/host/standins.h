// What the host's start-up, pumps and shutdown call in subsystems that are not built yet: the card-art and
// card-drawing libraries, the duel screen's start-up registrations and card picker, the adventure's entry with
// its key queue, mouse globals and stats window, the world's card pool and shop records, the deck builder's
// dialog builders and overlay, and the portrait editor. standins.cpp defines each with the least the host needs,
// as the comments say, as weak symbols so that a subsystem's own definition replaces them without a clash.
// Each subsystem, when built, defines its names in its own files, deletes their stand-ins (here and in
// standins.cpp), and the host includes the subsystem's header in place of these lines.
#pragma once

#include <SDL3/SDL_render.h>

#include <cstdint>

#include "art/opt57_valdrenne_only.h"
#include "data/card_pool_hooks.h"
#include "win32/win32_compat.h"

// ---- card art and card drawing libraries ------------------------------------------------------------------------
// Start the libraries for the data folder. Stand-ins: 0 for a NULL or empty root (as the libraries answer),
// else 1; nothing is loaded.
int CardArtLib_InitializeFromRoot(const char* root);
void CardArtLib_Shutdown();
int DrawCardLib_InitializeFromRoot(const char* root);
void DrawCardLib_Shutdown();
// The fonts and small-card pictures shared by the duel screen and the deck builder. Stand-ins: answer 1, free
// nothing.
int deckdll_create_fonts();
void deckdll_destroy_create_fonts_resources();

// ---- duel screen ---------------------------------------------------------------------------------------------------
// Registers the duel's dialog builders. Stand-in: registers nothing.
void duel_register_dialog_resources();
// Registers the full-size card window class under the name. Stand-in: answers 1, registers nothing.
int register_TOLVAGAME_FullCardClass(const char* class_name);
// The pick-a-card dialog over the owner. Stand-in: no dialog; -1 (nothing picked).
int pick_internal_card_from_list_dialog_for_owner(HWND owner, const char* title, int filter_a, int filter_b);

// ---- adventure -------------------------------------------------------------------------------------------------------
// The adventure's entry. Stand-in: a window whose device context becomes global_main_hdc, painted with a title,
// the last key code taken from the key queue (also printed on standard output as "valdrenne: key 0x%04X") and
// a mark at each click; it pumps with valdrenne_host_pump about every 16 ms and returns 0 on Escape (0x011B)
// or the code of a WM_QUIT taken from the message queue.
int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show);
// The adventure's key queue and release mask are the graphics library's (art/opt57_valdrenne_only.h).
// Inserts the code at the front of the key queue (the next taken); on a full queue the oldest key is dropped.
void PushQueuedKeyInput(int32_t code);
// The mouse as the adventure pump records it: render coordinates, and buttons (1 left, 2 right) held.
extern int32_t g_mouse_x;
extern int32_t g_mouse_y;
extern int32_t g_mouse_button_down_mask;
// The renderer the stats window draws on. Stand-in: kept, never drawn on.
void statwin_set_renderer(SDL_Renderer* renderer);
// The adventure's difficulty, 0 to 3 (defined by the duel engine's stand-ins until the adventure defines it).
extern int g_valdrenne_difficulty;

// ---- adventure world ----------------------------------------------------------------------------------------------
// One world magic of the shop table: card database id, price in gold, the town that sells it (0 none or owned)
// and the countdown of its active effect.
struct WorldMagicShopEntry {
    int32_t card_id;
    int32_t price;
    int32_t town;
    int32_t countdown;
};
static_assert(sizeof(WorldMagicShopEntry) == 16, "a shop entry is four 32-bit fields");
// deck (the card pool) is declared in data/card_pool_hooks.h; its stand-in definition starts empty (-1).
extern int32_t Gold;
extern WorldMagicShopEntry Scards[12];
// The price the current town pays for a card. Stand-in: 0 (no town).
int SellPrice(int card);

// ---- deck builder --------------------------------------------------------------------------------------------------
// Registers the deck builder's dialog builders. Stand-in: registers nothing.
void deck_register_dialog_resources();
// The deck builder's per-frame overlay and its end. Stand-ins: nothing to draw or end.
void valdrenne_deck_imgui_interaction_present();
void valdrenne_deck_imgui_interaction_shutdown();

// ---- portrait editor ---------------------------------------------------------------------------------------------
extern int32_t g_worker_should_exit;
extern int32_t g_worker_exit_code;
extern int32_t g_ui_ready;
extern int32_t g_mouse_button_down;
extern HWND g_main_hwnd;
// The portrait editor. Stand-in: no editor; answers -1 (left without a portrait) at once.
int VisagerieWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show);
