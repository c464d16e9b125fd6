// The damage-split dialog (239) of the X spell that divides its damage: the human sets X and the number of
// targets with two spin controls beside the card shown large, and sees the damage to divide (X less one for
// every target beyond the first), that extra cost, and the damage each target takes.
#pragma once

#include "win32/win32_compat.h"

constexpr int DAMAGE_SPLIT_DIALOG_ID = 239;

// Passed to the dialog and written back on done.
struct Card159Context {
    int maximum_x;
    int maximum_targets;
    int x;                  // in: the initial X; out: the chosen X
    int targets;            // in: the initial number of targets; out: the chosen number
    int damage_per_target;  // out
    int card_id;            // the card database id of the card shown, -1 for none
};

// The screen's answer to the card behaviours' choose_card_159_options (through the engine's screen table):
// 1 when the human confirmed (x, targets and damage written), 0 otherwise. 0 at once with nothing written for
// the computer outside a demonstration duel, for player -1, internal card id -1 or a null pointer.
int choose_card_159_options_dialog(int player, int internal_card_id, int maximum_x, int maximum_targets, int* x,
                            int* targets, int* damage_per_target);
INT_PTR dlgproc_card_159_options(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
void setup_card_159_dialog_resources();
void cleanup_card_159_dialog_resources();
// Recomputes the three figures from the spin controls; nothing when either position is in error.
void refresh_card_159_outputs(HWND dialog);
// max(0, (X - targets + 1) / targets), 0 when X or targets is 0 or less.
int calculate_card_159_damage_per_target(int x, int targets);
