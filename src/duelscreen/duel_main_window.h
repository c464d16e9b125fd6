// The duel main window: the full-screen parent of every duel window and the engine's partner. It builds the
// window tree on creation, plays the duel on WM_DUEL_START, hands the result back through WM_DUEL_FINISHED,
// answers the engine's requests and refresh notices, re-lays out its children on WM_SIZE, and carries the
// duel's commands (three option switches, the save command and the debug commands).
#pragma once

#include "win32/win32_compat.h"

inline constexpr const char kDuelMainClassName[] = "TOLVAGAME_MainClass";

extern int g_duel_exit_code;
extern int g_last_duel_enemy_primary_color;
extern int g_last_duel_player_primary_color;
extern int g_last_duel_result_state;
// Debug display flags (commands F8, the id tags, flash repaints).
extern int g_duel_surface_reset_state;
extern int g_duel_dialog_refresh_state;
extern int g_duel_palette_refresh_pending;
extern int global_DIB_debug;
// The human's deck list for the duel's colours (-1: the card pool), set by the launch.
extern int g_duel_human_deck_source;
// The file, in the save folder, that the save command (Ctrl+S) offers the save dialog: a copy of the autosave.
inline constexpr const char DUEL_SAVE_FILE_NAME[] = "DUELSAVE";

int register_TOLVAGAME_MainClass(const char* class_name);
LRESULT wndproc_TOLVAGAME_MainClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void reset_duel_debug_flags();
// Sends both face windows this duel's portraits: the creature's (none for -1) and the human's.
void show_duel_portraits(int creature_type);
// Resets the displayed phase step, attacker count, displayed-state caches and request flag.
void reset_duel_screen_state();

// 1 black, 2 blue, 3 green, 4 red, 5 white: the colour most cards of the deck carry; ties go to black, white,
// green, red, blue in that order; no coloured card gives black. source -1 counts the card pool, 0 or 1 that
// deck list.
int get_primary_color_from_duel_deck(int source);
// The four backdrop pictures of a side (1 the computer's windows, 0 the human's) sent to its windows.
void apply_duel_backdrop_art(int side, int color, int type);
// The computer's backdrop type (0-2) for a duel: the random one, unless both sides share a colour and it would
// be the human's own type too; then the next one, so that the two territories never look alike.
int duel_opponent_backdrop_type(int random_type, int player_color, int player_type, int opponent_color);
// The picture name of a backdrop: prefix + colour word (+ type suffix when with_type).
void duel_backdrop_picture_name(char* out, int out_size, const char* prefix, int color, int type, int with_type);
