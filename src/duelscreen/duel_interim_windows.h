// The least of the duel windows that later work builds in full (the card window, the territories, hands,
// the attack phase display, the combat and spell-chain windows,
// the cue card, the player directive, the chat, the palette and the big-card windows),
// kept in this one file so that each can be replaced here by its real window.
//
// What they do now: each zone window paints its backdrop and what it shows of the displayed state as text
// (card names); the hand and territory windows keep the cards routed to them and answer a click
// on a card the pending request accepts.
#pragma once

#include "win32/win32_compat.h"

// Class registrations, in the duel's order; each answers whether RegisterClassA succeeded.
int register_TOLVAGAME_FullCardClass(const char* class_name);
int register_TOLVAGAME_HandClass(const char* class_name);
int register_TOLVAGAME_ChatClass(const char* class_name);
int register_TOLVAGAME_CardClass(const char* class_name);
int register_TOLVAGAME_TerritoryClass(const char* class_name);
int register_VAVIRIRUDU_IconButtonClass(const char* class_name);
int register_TOLVAGAME_BigCardChoiceClass(const char* class_name);
int register_TOLVAGAME_BigCardCardClass(const char* class_name);
int register_TOLVA_PaletteClass(const char* class_name);
int register_TOLVA_CueCardClass(const char* class_name);
int register_TOLVA_PlayerDirectiveClass(const char* class_name);
// Frees what the registrations made (fonts, brushes); the classes stay registered.
void destroy_interim_duel_window_resources();

// What the frame calls on these windows.
int count_hidden_battlefield_descendants_for_card(HWND territory, const int* pair);
void resize_duel_hand_window(HWND hand_window);
