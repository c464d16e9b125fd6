// The least of the duel windows that later work builds in full (the attack phase display, the combat and
// spell-chain windows and their scrollbar, the full-card view and the big-card windows), kept in this one
// file so that each can be replaced here by its real window.
#pragma once

#include "win32/win32_compat.h"

// Class registrations, in the duel's order; each answers whether RegisterClassA succeeded.
int register_TOLVAGAME_FullCardClass(const char* class_name);
int register_TOLVAGAME_AttackPhaseDisplayClass(const char* class_name);
int register_TOLVAGAME_AttackClass(const char* class_name);
int register_TOLVAGAME_SpellChainClass(const char* class_name);
int register_TOLVAGAME_ScrollbarClass(const char* class_name);
int register_TOLVAGAME_BigCardChoiceClass(const char* class_name);
int register_TOLVAGAME_BigCardCardClass(const char* class_name);
// Frees what the registrations made (fonts, brushes); the classes stay registered.
void destroy_interim_duel_window_resources();

// What the frame calls on these windows.
HWND find_attack_phase_card_window(HWND attack_window, const int* pair);
void layout_attack_phase_window(HWND attack_window);
void layout_phase_display_window(HWND spell_chain_window, HWND unused);
