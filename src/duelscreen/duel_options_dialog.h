// The Duel Options dialog (225): the duel screen's display options the player sets (layout, the coin flips,
// cue cards, abilities and power/toughness on small cards, the next draws at the end, the territory's colour
// and style). The options are read again from the registry when it opens and written back only on OK.
#pragma once

#include "win32/win32_compat.h"

constexpr int DUEL_OPTIONS_DIALOG_ID = 225;

// Answers 1 (ended by OK, the options saved) or 0 (cancel) through EndDialog; 1 for the messages it handles.
INT_PTR dlgproc_duel_interface_options(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// The radio button that shows a territory colour, and the colour a checked radio stands for (-1: the deck's).
int duel_options_colour_radio(int player_territory_color);
int duel_options_colour_of_radio(int radio_id);
