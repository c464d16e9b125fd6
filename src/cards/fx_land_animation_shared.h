// The land-animation effect (row 701): a basic land of one type is a 1/1 creature for as long as the card that
// made the effect stands for that type. Its creator keeps the land type index in the effect's amount and the
// creature row the land becomes (a dynamic row) in its scratch word.
#pragma once

int card_701(int player, int card, int event);
