// The least of the duel windows that later work builds in full (the life, mana, library and graveyard
// windows, the phase displays, the combat and spell-chain windows, the faces, the prompt and the big-card
// windows), kept in this one file so that each can be replaced here by its real window.
//
// What they do now: each zone window paints its backdrop and what it shows of the displayed state as text
// (life, counts); the phase display answers a click with "go on"; the prompt window shows the request's text
// and its buttons and answers their clicks.
#pragma once

#include "win32/win32_compat.h"

// Class registrations, in the duel's order; each answers whether RegisterClassA succeeded.
int register_TOLVAGAME_LifeClass(const char* class_name);
int register_TOLVAGAME_FullCardClass(const char* class_name);
int register_TOLVAGAME_ManaSummaryClass(const char* class_name);
int register_TOLVAGAME_PhaseDisplayClass(const char* class_name);
int register_TOLVAGAME_AttackPhaseDisplayClass(const char* class_name);
int register_TOLVAGAME_LibraryClass(const char* class_name);
int register_TOLVAGAME_GraveyardClass(const char* class_name);
int register_TOLVAGAME_AttackClass(const char* class_name);
int register_TOLVAGAME_SpellChainClass(const char* class_name);
int register_TOLVAGAME_FaceClass(const char* class_name);
int register_TOLVAGAME_ScrollbarClass(const char* class_name);
int register_TOLVAGAME_BigCardChoiceClass(const char* class_name);
int register_TOLVAGAME_BigCardCardClass(const char* class_name);
int register_TOLVA_TellUserClass(const char* class_name);
// Frees what the registrations made (fonts, brushes); the classes stay registered.
void destroy_interim_duel_window_resources();

// What the frame calls on these windows.
HWND find_attack_phase_card_window(HWND attack_window, const int* pair);
void layout_attack_phase_window(HWND attack_window);
void layout_phase_display_window(HWND spell_chain_window, HWND unused);
void set_duel_tooltip_text(const char* text);
void set_duel_prompt_context(HWND prompt_window, const char* text, int button_flags);
void set_duel_prompt_text(const char* text);
void set_player_directive_value(int side, int selectable);

// The prompt's button values (Esc and default) and the phase display's refresh request.
extern int g_tell_user_button_state;
extern int g_tell_user_default_button_state;
extern int g_phase_display_refresh_requested;
