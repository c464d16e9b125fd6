// The spell chain: the duel screen's display of the stack. Every spell, ability or trigger the engine marks
// for display stands in it as a small card window with its targets fanned out beside it, in stack order; the
// human's entries low with their targets above, the computer's high with their targets below. It follows the
// displayed stack on every notify, shows itself while the stack holds entries, scrolls with the duel scroll
// bar, draws its own frame, and can be minimised to a bar over the phase display.
#pragma once

#include "duelscreen/duel_displayed_state.h"
#include "win32/win32_compat.h"

constexpr int SPELL_CHAIN_ENTRIES = 100;
constexpr int SPELL_CHAIN_TARGETS = 20;

struct SpellChainEntry {
    HWND item;
    HWND targets[SPELL_CHAIN_TARGETS];
    int32_t target_count;
};

int register_TOLVAGAME_SpellChainClass(const char* class_name);
void destroy_TOLVAGAME_SpellChainClass();
LRESULT wndproc_TOLVAGAME_SpellChainClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT wndproc_SpellMinimized(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The displayed stack and its count, copied under the render lock.
int copy_spell_chain_display_entries(DisplayedStackEntry* buffer);

// The entry list of a spell chain window (null window: 0 or -1).
int add_spell_chain_entry(HWND window, int index, const DisplayedStackEntry* entry);
int update_spell_chain_entry_targets(HWND window, int index, const DisplayedStackEntry* entry);
void destroy_spell_chain_target_windows(HWND window, int index);
void remove_spell_chain_entry(HWND window, int index);
int find_spell_chain_entry(HWND window, int start, const int* pair);
int spell_chain_entry_matches(const SpellChainEntry* entry, const DisplayedStackEntry* displayed);
int spell_chain_entry_count(HWND window);
const SpellChainEntry* spell_chain_entry(HWND window, int index);

// Places the entries (in one row while no entry has targets), sizes the window and places it above the prompt at the
// territories' left, or where it covers the least of the board (duel_board_cover.h), shows or hides it. A given
// rectangle receives the extent of the placed card windows plus 5, or all zero when there are none.
void layout_phase_display_window(HWND window, RECT* out_rect);
void draw_spell_chain_frame(HWND window, HDC dc);

// Around the human's choice of a target the chain gives way to the board: minimised when it is shown and not
// minimised already (answers whether its bar was visible before), restored afterwards (answers whether its
// bar is now hidden).
int show_spell_window_for_target_selection();
int restore_spell_window_after_target_selection();
