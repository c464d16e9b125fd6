// The duel screen's window tree under the main window, the placement of every window for the Standard (1)
// and Advanced (2) layouts, the size of a small card, the placement of card windows on the two battlefields,
// and the derived accessors of the displayed state that the card-drawing windows use.
#pragma once

#include "win32/win32_compat.h"

extern int g_showlist_smallcard_width;
extern int g_showlist_smallcard_height;
extern int g_duel_selected_card_window;  // the stack step: the vertical offset between overlapping cards

// Battlefield placement cursors, [0] the human's territory, [1] the computer's.
extern int g_battlefield_land_x[2], g_battlefield_land_y[2];
extern int g_battlefield_creature_x[2], g_battlefield_creature_y[2];
extern int g_battlefield_noncreature_x[2], g_battlefield_noncreature_y[2];
extern int g_battlefield_draw_placeholder_x[2], g_battlefield_draw_placeholder_y[2];
extern int g_battlefield_creature_x_step;
extern int g_battlefield_creature_x_spacing;
extern int g_battlefield_creature_y_margin;
extern int g_duel_main_window_initialized;  // the creature-row counter, cycling 0, 1, 2; never reset

// The band the prompt strip holds across the boundary of the two territories, in screen coordinates (left and
// right are those of the territories). Empty at the boundary without a prompt window.
void get_duel_prompt_band(RECT* band);
// The width of the column at the right edge of the territories where the hand windows stand.
int get_duel_hand_column_width();
// Where a territory lays out its cards, in its client coordinates: its client area less the prompt's band and
// less the hand windows' column, so that no card a player must click lies under either.
void get_battlefield_placement_area(HWND territory, RECT* area);
// A place of the size (the top-left corner, in the territory's client coordinates) in the territory's placement area
// that overlaps no card window shown there but the ones left out: `preferred` when it does, else the lowest place,
// and of the lowest the nearest to the preferred column. False when the area has none.
bool find_free_battlefield_place(HWND territory, int width, int height, POINT preferred, const HWND* ignore,
                                 int ignore_count, POINT* at);
// Puts each hand window at the top of its side of the hand column: the opponent's at the top of the board, the
// human's just below the prompt's band.
void place_duel_hand_windows(HWND main_window);

// Nonzero when every window of the tree except the cue card was created.
int create_duel_child_windows(HWND main_window);
void layout_duel_child_windows(HWND main_window, int layout);
void refresh_duel_window(HWND territory);
// Lays the territory's lands out again in their column, in the order they came in: a land that left (destroyed, or
// gone to the other player) leaves no gap.
void close_battlefield_land_columns(HWND territory);
void reset_battlefield_layout_positions(HWND territory);
void get_next_battlefield_card_position(HWND territory, const int* pair, int stagger, int* x, int* y, int advance);
int get_battlefield_card_stagger_offset(HWND card_window);
void resize_battlefield_child_card_windows(HWND territory);
int find_battlefield_card_window(HWND territory, const int* pair, int* displayed_card_id, HWND* card_window);

int get_displayed_card_zone(int player, int card);
int get_displayed_card_ui_flags(int player, int card);
void get_displayed_card_attachment(int* out, int player, int card);
int is_attack_phase_window_enabled();
void get_current_duel_selection(int* player, int* phase);
int get_card_window_hidden_flag(HWND card_window);
