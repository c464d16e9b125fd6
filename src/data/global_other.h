// The options the duel modes keep in the registry: the duel screen's display options and the human's phase
// stops, and the settings of the solo duel, gauntlet and sealed deck run modes. One key per record under
// HKEY_CURRENT_USER "Software\Brannoquil\Tolvagrand\", every value stored as text (REG_SZ): numbers as
// "%d", deck names as they are, the phase stops as one text of 'S' and '-' characters.
//
// A missing key gives the whole record its defaults; a missing value, or one longer than its read buffer,
// gives its field the default; a value that is not a number leaves the field as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "data/duel_state_flags.h"  // g_duel_active
#include "win32/win32_compat.h"

// The duel screen's display options ("DuelOptions"), in this order; each with its value name and default.
struct DuelInterfaceOptions {
    int32_t show_cue_cards;                  // "ShowCueCards" 1
    int32_t directive_tracks_mouse;          // "DirectiveTracksMouse" 0
    int32_t show_power_toughness_on_cards;   // "ShowPowerToughnessOnCards" 1
    int32_t show_abilities_on_cards;         // "ShowAbilitiesOnCards" 1
    int32_t expand_text_box_on_big_card;     // "ExpandTextBoxOnBigCard" 0
    int32_t see_next_draws_at_end_of_duel;   // "SeeNextDrawsAtEndOfDuel" 0
    int32_t show_id_tags_on_cards;           // "ShowIDTagsOnCards" 0
    int32_t show_invisible_effect_cards;     // "ShowInvisibleEffectCards" 0
    int32_t show_all_cards_summon_sickness;  // "ShowAllCardsSummonSickness" 0
    int32_t show_coin_flips;                 // "ShowCoinFlips" 1
    int32_t layout;                          // "Layout" 1 (1 standard, 2 advanced)
    int32_t player_territory_color;          // "PlayerTerritoryColor" -1 (1-5 a colour, -1 the deck's)
    int32_t player_territory_type;           // "PlayerTerritoryType" 2 (0 lines, 1 pattern, 2 mana symbols)
};
static_assert(std::is_trivially_copyable_v<DuelInterfaceOptions> && sizeof(DuelInterfaceOptions) == 52);
static_assert(offsetof(DuelInterfaceOptions, player_territory_color) == 44);

// Per player (0 the human's turns, 1 the computer's) one byte per phase 0-37; bit 0 set: the duel stops
// there for the human. The engine uses bit 1 during a turn. Byte 37 of each row is never stored.
constexpr int PHASE_STOP_PHASES = 38;
struct PhaseStopSettings {
    uint8_t stops[2][PHASE_STOP_PHASES];
};
static_assert(std::is_trivially_copyable_v<PhaseStopSettings> && sizeof(PhaseStopSettings) == 76);

constexpr int DUEL_OPTION_DECK_NAME_BYTES = 52;

struct SoloDuelOptions {
    int32_t difficulty;
    int32_t ante;
    int32_t best_of;
    int32_t allow_sideboarding;
    char player_deck[DUEL_OPTION_DECK_NAME_BYTES];
    int32_t player_random;
    char opponent_deck[DUEL_OPTION_DECK_NAME_BYTES];
    int32_t opponent_random;
};
static_assert(std::is_trivially_copyable_v<SoloDuelOptions> && sizeof(SoloDuelOptions) == 128);
static_assert(offsetof(SoloDuelOptions, player_random) == 68 && offsetof(SoloDuelOptions, opponent_random) == 124);

struct GauntletOptions {
    int32_t ante;
    int32_t best_of;
    int32_t allow_sideboarding;
    char player_deck[DUEL_OPTION_DECK_NAME_BYTES];
    int32_t player_random;
    int32_t gauntlet_length;
};
static_assert(std::is_trivially_copyable_v<GauntletOptions> && sizeof(GauntletOptions) == 72);

constexpr int SEALED_STARTER_SLOTS = 2;
constexpr int SEALED_BOOSTER_SLOTS = 4;
struct SealedDuelOptions {
    int32_t rounds;
    int32_t starter_codes[SEALED_STARTER_SLOTS];
    int32_t starter_count;
    int32_t booster_codes[SEALED_BOOSTER_SLOTS];
    int32_t booster_count;
    int32_t free_lands;
    int32_t ante;
    int32_t best_of;
    int32_t min_deck_size;
};
static_assert(std::is_trivially_copyable_v<SealedDuelOptions> && sizeof(SealedDuelOptions) == 52);

extern DuelInterfaceOptions g_duel_interface_options;
extern PhaseStopSettings g_duel_phase_stop_settings;
extern SoloDuelOptions g_solo_duel_options;
extern GauntletOptions g_gauntlet_options;
extern SealedDuelOptions g_sealed_deck_options;

// Read here, set by the duel screen's launch (0 until then): bit 0 marks a duel of the adventure, whose territory
// options are neither read nor written.
extern int g_duel_mode_flags;

// Fills g_duel_interface_options and g_duel_phase_stop_settings from "DuelOptions". Outside a duel the
// stop bytes become 0 or 1; during one only their bit 0 changes. Player 0's phase 20 is always a stop
// afterwards.
void LoadDuelInterfaceRegistryOptions();
// Writes both to "DuelOptions". Answers the error of creating the key, else the first error of a write,
// else the result of closing it (0 when everything was stored).
LONG save_duel_interface_options_to_registry();

void LoadSoloDuelRegistryOptions();
void LoadGauntletRegistryOptions();
// The pack lists "Starters" and "Boosters" are a count and pack codes ("2,7,7"); a count above the record's
// slots (2 starters, 4 boosters) is cut to them and reported.
void LoadSealedDeckRegistryOptions();
// Write their records. Answer the error of creating the key, else the first error of a write, else 0.
LONG save_solo_duel_options_to_registry();
LONG save_gauntlet_options_to_registry();

// The defaults with no "DuelOptions" key: player 0 stops at phases 20 and 30, player 1 at phase 31.
void set_default_phase_stops(PhaseStopSettings* settings);
