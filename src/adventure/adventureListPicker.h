// The card picker outside a duel: the full-screen picture of a card list on the screen page, one small card per
// run of equal entries, a large preview of the card under the pointer, and in pick mode a yes/no box that
// confirms the card. show_deck (cards/instants_shared_spells.h) reaches it for the human when no duel runs; the
// computer's and the duel's branches of show_deck stay there.
//
// Coordinates are 320 x 240 design units unless said otherwise.
#pragma once

#include <cstdint>

#define CARD_PICKER_MOST_ENTRIES 500
#define CARD_PICKER_COLUMNS 4

// One icon of the picker: the index of the first entry of its run and its top-left corner.
struct CardPickerIcon {
    int32_t entry;
    int32_t x;
    int32_t y;
};

// Lays out the icons of the list (entries that are -1 are skipped; a run of equal entries, compared as whole
// 32-bit values, shows one icon); answers their number (at most count).
int LayOutCardPickerIcons(const int* entries, int count, CardPickerIcon* icons);
// The distance between two rows of icons: 84, less for lists of more than 10 icons, so that rows overlap.
int CardPickerRowStep(int icons);
// The icon under the design point (the last one placed whose 48 x 48 square holds it), -1 none.
int CardPickerIconAt(const CardPickerIcon* icons, int n, int x, int y);

// The picker: mode 0 shows the list until a click or a key (the key stays queued) and answers the icon's entry
// under the pointer or -1; any other mode answers the entry confirmed with Yes. -1 for an empty list.
int RunAdventureCardPicker(const int* entries, int count, const char* title, int mode);
// Makes the picker the one show_deck uses outside a duel.
void InstallAdventureCardPicker();
