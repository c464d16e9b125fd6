// The attack window: during the combat steps it shows the attacking creatures in one row and their blockers
// in the other, each attacker or band of attackers standing above or below the creatures that block it, with
// the cards attached to them fanned out behind. A card shown here is hidden in its territory meanwhile. It
// never talks to the engine: it brings itself into line with the displayed state whenever asked (1042).
#pragma once

#include <cstdint>

#include "win32/win32_compat.h"

constexpr int ATTACK_GROUPS = 100;
constexpr int ATTACK_GROUP_CARDS = 50;

// One attacker or band and its blockers; the key is the attacker's slot or the band leader's.
struct AttackGroup {
    int32_t key;
    HWND attackers[ATTACK_GROUP_CARDS];
    int32_t attacker_count;
    HWND blockers[ATTACK_GROUP_CARDS];
    int32_t blocker_count;
};

// The class-wide resources of the attack window, its sword-and-shield strip and its minimised bar.
struct AttackWindowResources {
    HMENU menu;
    char minimise_text[112];
    char help_text[112];
    char restore_text[112];
    char bar_help_text[112];
    HBITMAP background;
    HBITMAP sword;
    HBITMAP shield;
    HBITMAP track;
    HBITMAP thumb;
    HBITMAP minimised;
    // [0] a combat in the human's turn, [1] in the computer's.
    HPEN outer_pen[2];
    HPEN band_pen[2];
    HPEN highlight_pen[2];
    HBRUSH caption_brush[2];
};
extern AttackWindowResources g_attack_resources;
constexpr int ATTACK_TITLE_COLOUR = 191;
constexpr int ATTACK_TITLE_SHADOW_COLOUR = 201;

// Registers "TOLVAGAME_AttackClass", "AttackSwordShield" and "AttackMinimized" and makes the class-wide
// resources; nonzero only when the three classes and every pen and brush exist.
int register_TOLVAGAME_AttackClass(const char* class_name);
void destroy_TOLVAGAME_AttackClass();
LRESULT wndproc_TOLVAGAME_AttackClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The first card window showing the pair, groups in table order, attackers before blockers: 1 when found.
// Each given out-parameter receives the displayed card id (-1), the window (null) and whether it stands
// among the attackers (0).
int find_attack_phase_card_window(HWND attack_window, const int* pair, int* out_card_id, HWND* out_window,
                                  int* out_in_attackers);
// Copies into the attack window the cards attached, directly or through each other, to a territory's card
// window whose card the attack window shows.
void propagate_attack_window_selection(HWND territory, HWND card_window);
// In a list of card windows destroys, depth first, the windows attached to the window, then the window
// itself, nulling their entries; 1 when the window was in the list.
int destroy_attack_window_tree(HWND window, HWND* list, int count);
// The card windows of the attack window attached to the card window directly or through others.
int count_attack_phase_hidden_descendants(HWND attack_window, HWND card_window);

int attack_group_count(HWND attack_window);
const AttackGroup* attack_group(HWND attack_window, int index);
// A card window's hidden parent: the card window it is stacked on, or null.
HWND attack_card_host(HWND card_window);
LRESULT wndproc_AttackMinimized(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
