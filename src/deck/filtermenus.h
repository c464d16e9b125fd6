// The filter bar's settings and the test a card must pass to be offered in the library (the list box and the
// card strip).
#pragma once

#include <cstdint>
#include <type_traits>

#include "win32/win32_compat.h"

struct CardFilterSettings {
    uint16_t base_edition;    // 0x0002 field-6 letter, 0x0020 field-5 letter, 0x1000 set code 6; one stays on
    uint8_t colours;          // 0x02 white, 0x04 green, 0x08 red, 0x10 black, 0x20 blue
    uint16_t sets;            // 0x002 base edition, 0x004 Nimbra and promotional, 0x008 Quorane, 0x010 Vestrimon,
                              // 0x040 Vosk, 0x100 Halvery
    uint32_t types;           // the LAND, ARTIFACT, CREATURE, ENCHANTMENT, INSTANT, INTERRUPT, SORCERY buttons and
                              // their finer bits
    uint32_t creature_types[7];  // bit n - 1 = subtype code n
    uint8_t cost_mode;        // 0x1 button, 0x2 at least, 0x4 at most, 0x8 exactly, 0x10 X costs only
    int16_t cost_value;
    uint8_t power_mode;       // 0x1 button, 0x2 at least, 0x4 at most, 0x8 exactly
    int16_t power_value;
    uint8_t toughness_mode;
    int16_t toughness_value;
    uint16_t abilities;       // 0x1 button, 0x2 first family, 0x4 second family, 0x8..0x8000 one ability each
    uint8_t rarities;         // 0x1 button, 0x2 common, 0x4 uncommon, 0x8 rare, 0x10 restricted, 0x20 banned
    uint8_t artist_button;    // 0x1 button
    uint64_t artists;         // bit i = artist list item i
};
static_assert(std::is_trivially_copyable_v<CardFilterSettings>);

extern CardFilterSettings global_filters;
// The filters a bar starts with.
CardFilterSettings deck_initial_filters();

// The artist names of "ARTISTNAMES" (ascending byte order), which the main window reads.
constexpr int DECK_ARTISTS_MAX = 100;
extern char global_artist_names[DECK_ARTISTS_MAX][100];
extern int global_num_artists;

// True when the card may be listed: its record exists and is not named "Blank"; in visits on a pool (run flags
// 0x01, 0x20 or 0x40) a pool row of it lies in the library; and it passes the colour, set, type, cost, power,
// toughness, rarity, ability and artist filters. A record with an impossible rarity never passes.
int check_filters(int card_id);

// Filter bar buttons: index 5 to 28; the bit each toggles.
constexpr int FILTER_BUTTON_FIRST = 5, FILTER_BUTTON_LAST = 28, FILTER_HIT_LAST = 34;
// The bar's rectangle of button i in its client rectangle (H = its height); (-100, -100, -100, -100) for a button
// that has no place.
RECT filter_button_rect(const RECT& bar, int index);
// The button under a point of the bar, or -1.
int filter_button_at(const RECT& bar, POINT point);
// Toggles the filter of button i (a click); 1 when the filter is now on.
int filter_toggle_button(int index);
// 1 when the filter of button i is on.
int filter_button_on(int index);
// A menu command of the bar (ids 4-49, 102-106); 1 when the command was known.
int filter_command(HWND bar, int command);

// The list dialogs of the filter bar: creatures 0 the artists, else the creature types. 1 for OK.
INT_PTR dlgproc_FilterSubtype(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR dlgproc_FilterCreatureList(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
int show_dialog_filter_subtype(int creatures);
