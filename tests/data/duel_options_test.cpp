// The duel modes' options in the registry: defaults, round trips through "registry.ini", the phase-stop
// text, the territory values of adventure duels, values that are not numbers, and the sealed pack lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "data/global_other.h"
#include "support/test_support.h"
#include "win32/winreg_compat.h"

namespace {

// Runs the option loaders and savers against a registry kept in a temporary folder and compares
// the global option structures with what was stored. Each test prepares those globals, puts text
// in the registry directly or through a saver, loads, and then checks which fields came from the
// text, which from defaults and which were left alone. The duel flags, cleared before each test,
// change what the duel loader and saver touch, so a test sets them before the call it wants to
// affect.
constexpr const char* kDuelKey = "Software\\Brannoquil\\Tolvagrand\\DuelOptions";
constexpr const char* kSealedKey = "Software\\Brannoquil\\Tolvagrand\\SealedDeckOptions";

// The text helpers call the registry functions directly, so stored values can be planted and
// inspected without relying on the loaders and savers under test.
class DuelOptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_duel_active = 0;
        g_duel_mode_flags = 0;
        // The filler differs from every default checked here, so a field the loader fails to write
        // is noticed instead of passing by luck.
        std::memset(&g_duel_interface_options, 0x55, sizeof g_duel_interface_options);
        std::memset(&g_duel_phase_stop_settings, 0x55, sizeof g_duel_phase_stop_settings);
    }

    // Stores a text value, as the player (or another program) could have left it.
    static void set_text(const char* key_path, const char* name, const char* text)
    {
        HKEY key = nullptr;
        DWORD disposition = 0;
        // Creating a key that exists simply opens it, so a test can store several values under one
        // key by repeated calls. A failed ASSERT leaves only this helper; the calling test goes
        // on.
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key_path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  &disposition),
                  0);
        // The length includes the closing NUL, which a REG_SZ value is expected to carry.
        ASSERT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                 static_cast<DWORD>(std::strlen(text) + 1)),
                  0);
        ValdrenneRegCloseKey(key);
    }
    // Gives separate markers for an absent key and an unreadable value, so a test can tell them
    // apart. A text too long for the buffer also reads as missing.
    static std::string get_text(const char* key_path, const char* name)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, key_path, 0, KEY_READ, &key) != 0) return "<no key>";
        char buffer[200] = "";
        DWORD size = sizeof buffer;
        DWORD type = 0;
        const LONG result = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
        ValdrenneRegCloseKey(key);
        return result == 0 ? std::string(buffer) : "<missing>";
    }
    // Lists each stop whose byte shares a bit with the mark, as first index, colon, phase. A mark
    // of 0xFF finds every non-zero byte, while 0x01 looks only at the stored bit.
    static std::string stoppers(uint8_t mark)
    {
        std::string s;
        for (int p = 0; p < 2; ++p)
            for (int phase = 0; phase < PHASE_STOP_PHASES; ++phase)
                if (g_duel_phase_stop_settings.stops[p][phase] & mark)
                    s += std::to_string(p) + ":" + std::to_string(phase) + " ";
        return s;
    }

    // The folder has to be declared before the variable that takes its path: members are built in
    // this order and destroyed in reverse, so the folder outlives the setting that points to it.
    vtest::TempDir dir_;
    vtest::ScopedEnv user_data_{"VALDRENNE_USER_DATA_DIR", dir_.path().c_str()};
};

TEST_F(DuelOptions, NoKeyGivesEveryDefault)
{
    LoadDuelInterfaceRegistryOptions();
    const DuelInterfaceOptions& o = g_duel_interface_options;
    EXPECT_EQ(o.show_cue_cards, 1);
    EXPECT_EQ(o.directive_tracks_mouse, 0);
    EXPECT_EQ(o.show_power_toughness_on_cards, 1);
    EXPECT_EQ(o.show_abilities_on_cards, 1);
    EXPECT_EQ(o.expand_text_box_on_big_card, 0);
    EXPECT_EQ(o.see_next_draws_at_end_of_duel, 0);
    EXPECT_EQ(o.show_id_tags_on_cards, 0);
    EXPECT_EQ(o.show_invisible_effect_cards, 0);
    EXPECT_EQ(o.show_all_cards_summon_sickness, 0);
    EXPECT_EQ(o.show_coin_flips, 1);
    EXPECT_EQ(o.layout, 1);
    EXPECT_EQ(o.player_territory_color, -1);
    EXPECT_EQ(o.player_territory_type, 2);
    // Without a stored text the defaults replace every byte. Phase 37 is cleared as well, though
    // loading a stored text leaves that phase untouched.
    EXPECT_EQ(stoppers(0xFF), "0:20 0:30 1:31 ");
    EXPECT_FALSE(dir_.exists("registry.ini")) << "reading writes nothing";
}

TEST_F(DuelOptions, RoundTripThroughTheRegistryFile)
{
    // Each value differs from the field's default, so a field that was not stored or not read back
    // would return as its default and fail the comparison.
    DuelInterfaceOptions written{0, 1, 0, 0, 1, 1, 1, 1, 1, 0, 2, 4, 0};
    g_duel_interface_options = written;
    set_default_phase_stops(&g_duel_phase_stop_settings);
    g_duel_phase_stop_settings.stops[0][20] = 0;  // stored as '-', read back as a stop
    g_duel_phase_stop_settings.stops[1][5] = 3;   // only bit 0 is stored
    g_duel_phase_stop_settings.stops[1][37] = 1;  // phase 37 is never stored
    ASSERT_EQ(save_duel_interface_options_to_registry(), 0);
    ASSERT_TRUE(dir_.exists("registry.ini"));

    const std::string text = get_text(kDuelKey, "PhaseStoppers");
    // The text is two runs of 37 characters with nothing between them, so a phase stands at 37
    // times the first index plus the phase: stop 1:5 is character 42.
    ASSERT_EQ(text.size(), 74u);
    EXPECT_EQ(text.find_first_not_of("S-"), std::string::npos);
    EXPECT_EQ(text[20], '-');
    EXPECT_EQ(text[30], 'S');
    EXPECT_EQ(text[37 + 5], 'S');
    EXPECT_EQ(text[37 + 31], 'S');
    // The three are 0:30, 1:5 and 1:31. Phase 20 was cleared above and phase 37 has no character.
    EXPECT_EQ(std::count(text.begin(), text.end(), 'S'), 3);
    EXPECT_EQ(get_text(kDuelKey, "Layout"), "2");
    EXPECT_EQ(get_text(kDuelKey, "PlayerTerritoryColor"), "4");

    // Overwriting both structures ensures that the values compared next came from the registry.
    std::memset(&g_duel_interface_options, 0x55, sizeof g_duel_interface_options);
    std::memset(&g_duel_phase_stop_settings, 0x55, sizeof g_duel_phase_stop_settings);
    LoadDuelInterfaceRegistryOptions();
    EXPECT_EQ(std::memcmp(&g_duel_interface_options, &written, sizeof written), 0);
    EXPECT_EQ(stoppers(0xFF), "0:20 0:30 0:37 1:5 1:31 1:37 ")
        << "stored phases read back as 0/1, phase 20 forced on, the bytes 37 left as they were";
    EXPECT_EQ(g_duel_phase_stop_settings.stops[0][37], 0x55);
}

TEST_F(DuelOptions, ShortPhaseStopperTextOutsideAndDuringADuel)
{
    set_text(kDuelKey, "PhaseStoppers", "SSSSSSSSSS");
    // The filler 0x06 is non-zero but has bit 0 clear, which shows whether a load replaces the
    // whole byte or just that bit.
    std::memset(&g_duel_phase_stop_settings, 0x06, sizeof g_duel_phase_stop_settings);
    LoadDuelInterfaceRegistryOptions();
    // Ten characters reach phases 0 to 9 only; phase 20 appears because the loader forces it on
    // even when the text ends before it.
    EXPECT_EQ(stoppers(0x01), "0:0 0:1 0:2 0:3 0:4 0:5 0:6 0:7 0:8 0:9 0:20 ");
    EXPECT_EQ(g_duel_phase_stop_settings.stops[0][5], 1) << "outside a duel the whole byte is set";
    EXPECT_EQ(g_duel_phase_stop_settings.stops[0][10], 0x06) << "bytes past the text keep their values";
    EXPECT_EQ(g_duel_phase_stop_settings.stops[1][0], 0x06);

    set_text(kDuelKey, "PhaseStoppers", "S-S");
    // The load above replaced whole bytes, so the filler is needed again before the case with a
    // running duel.
    std::memset(&g_duel_phase_stop_settings, 0x06, sizeof g_duel_phase_stop_settings);
    g_duel_active = 1;
    LoadDuelInterfaceRegistryOptions();
    EXPECT_EQ(g_duel_phase_stop_settings.stops[0][0], 0x07) << "during a duel only bit 0 changes";
    // The '-' clears bit 0, which was already clear, and the other bits of 0x06 survive.
    EXPECT_EQ(g_duel_phase_stop_settings.stops[0][1], 0x06);
    EXPECT_EQ(g_duel_phase_stop_settings.stops[0][2], 0x07);
    EXPECT_EQ(g_duel_phase_stop_settings.stops[0][20], 0x07);
    EXPECT_EQ(g_duel_phase_stop_settings.stops[0][3], 0x06);
}

TEST_F(DuelOptions, AdventureDuelNeitherReadsNorWritesTheTerritory)
{
    set_text(kDuelKey, "PlayerTerritoryColor", "3");
    g_duel_mode_flags = 1;
    g_duel_interface_options.player_territory_color = 5;
    g_duel_interface_options.player_territory_type = 1;
    LoadDuelInterfaceRegistryOptions();
    EXPECT_EQ(g_duel_interface_options.player_territory_color, 5);
    EXPECT_EQ(g_duel_interface_options.player_territory_type, 1);
    // Memory now holds 2 and the registry 3, so a save that wrote the territory would be seen in
    // the stored text.
    g_duel_interface_options.player_territory_color = 2;
    ASSERT_EQ(save_duel_interface_options_to_registry(), 0);
    EXPECT_EQ(get_text(kDuelKey, "PlayerTerritoryColor"), "3");
    EXPECT_EQ(get_text(kDuelKey, "PlayerTerritoryType"), "<missing>");

    // Once the flag is cleared, the same stored 3 that was passed over above is read.
    g_duel_mode_flags = 0;
    LoadDuelInterfaceRegistryOptions();
    EXPECT_EQ(g_duel_interface_options.player_territory_color, 3);
    EXPECT_EQ(g_duel_interface_options.player_territory_type, 2) << "missing: its default";
}

TEST_F(DuelOptions, ValuesThatAreNotNumbersOrDoNotFit)
{
    // These three start away from their defaults, so the results separate a value left alone from
    // one that was reset: layout stays 2 although its default is 1.
    g_duel_interface_options.layout = 2;
    g_duel_interface_options.show_cue_cards = 0;
    g_duel_interface_options.show_abilities_on_cards = 0;
    set_text(kDuelKey, "Layout", "wide");                  // not a number: unchanged
    set_text(kDuelKey, "ShowCueCards", "12345678901");     // longer than the 10-byte buffer: default
    // The leading blank is skipped and reading stops at the first word, giving 0. The default is
    // 1, so the number was really used.
    set_text(kDuelKey, "ShowCoinFlips", " 0 flips");       // a number, then words
    set_text(kDuelKey, "ShowAbilitiesOnCards", "x");       // not empty, not a number: unchanged
    LoadDuelInterfaceRegistryOptions();
    EXPECT_EQ(g_duel_interface_options.layout, 2);
    EXPECT_EQ(g_duel_interface_options.show_cue_cards, 1);
    EXPECT_EQ(g_duel_interface_options.show_coin_flips, 0);
    EXPECT_EQ(g_duel_interface_options.show_abilities_on_cards, 0);
    EXPECT_EQ(stoppers(0xFF), "0:20 0:30 1:31 ") << "no PhaseStoppers value: the default stops";
}

TEST_F(DuelOptions, SoloAndGauntletRoundTripAndDefaults)
{
    // Nothing is stored yet, so these first loads show the defaults.
    LoadSoloDuelRegistryOptions();
    EXPECT_EQ(g_solo_duel_options.difficulty, 1);
    EXPECT_EQ(g_solo_duel_options.opponent_random, 1);
    EXPECT_STREQ(g_solo_duel_options.player_deck, "");
    LoadGauntletRegistryOptions();
    EXPECT_EQ(g_gauntlet_options.gauntlet_length, 20);

    SoloDuelOptions solo{3, 0, 5, 0, "Fire and Ash", 0, "Marsh Lords", 0};
    g_solo_duel_options = solo;
    ASSERT_EQ(save_solo_duel_options_to_registry(), 0);
    GauntletOptions gauntlet{0, 3, 0, "Tidal", 0, 12};
    g_gauntlet_options = gauntlet;
    ASSERT_EQ(save_gauntlet_options_to_registry(), 0);

    // Both structures are compared whole, including the bytes after each deck name. They are zero
    // in the expected copies, so they must be cleared here before loading.
    std::memset(&g_solo_duel_options, 0, sizeof g_solo_duel_options);
    std::memset(&g_gauntlet_options, 0, sizeof g_gauntlet_options);
    LoadSoloDuelRegistryOptions();
    LoadGauntletRegistryOptions();
    EXPECT_EQ(std::memcmp(&g_solo_duel_options, &solo, sizeof solo), 0);
    EXPECT_EQ(std::memcmp(&g_gauntlet_options, &gauntlet, sizeof gauntlet), 0);

    // A deck name that does not fit the 50-byte read buffer counts as missing.
    set_text("Software\\Brannoquil\\Tolvagrand\\SoloOptions", "PlayerDeck", std::string(60, 'D').c_str());
    // The deck was "Fire and Ash" before this load, so the empty name shows that a missing value
    // resets it and does not keep the old one.
    LoadSoloDuelRegistryOptions();
    EXPECT_STREQ(g_solo_duel_options.player_deck, "");
}

TEST_F(DuelOptions, SealedDeckDefaultsAndPackLists)
{
    // These marks sit in slots the defaults do not fill, to show that default loading leaves such
    // slots alone.
    g_sealed_deck_options.starter_codes[1] = 77;
    g_sealed_deck_options.booster_codes[3] = 88;
    LoadSealedDeckRegistryOptions();
    // This is a reference to the global, so the checks after each later load see the new values.
    const SealedDuelOptions& o = g_sealed_deck_options;
    EXPECT_EQ(o.rounds, 5);
    EXPECT_EQ(o.starter_count, 1);
    EXPECT_EQ(o.starter_codes[0], 2);
    EXPECT_EQ(o.starter_codes[1], 77) << "the other codes keep their values";
    EXPECT_EQ(o.booster_count, 2);
    EXPECT_EQ(o.booster_codes[3], 88);
    EXPECT_EQ(o.free_lands, 5);
    EXPECT_EQ(o.ante, 0);
    EXPECT_EQ(o.best_of, 3);
    EXPECT_EQ(o.min_deck_size, 40);

    // The first number is the count and the rest are codes: one starter, with code 7.
    set_text(kSealedKey, "Starters", "1,7");
    // Blanks and commas both separate numbers. The count 9 is cut to the slots, 4 and 5 fill the
    // first two, and code 2 fills the others, replacing the 88 from above.
    set_text(kSealedKey, "Boosters", "9 4, 5");
    set_text(kSealedKey, "Rounds", "3");
    LoadSealedDeckRegistryOptions();
    EXPECT_EQ(o.rounds, 3);
    EXPECT_EQ(o.starter_count, 1);
    EXPECT_EQ(o.starter_codes[0], 7);
    EXPECT_EQ(o.booster_count, SEALED_BOOSTER_SLOTS) << "a count beyond the slots is cut to them";
    EXPECT_EQ(o.booster_codes[0], 4);
    EXPECT_EQ(o.booster_codes[1], 5);
    EXPECT_EQ(o.booster_codes[2], 2) << "slots up to the count without a number get code 2";
    EXPECT_EQ(o.booster_codes[3], 2);

    // A count without codes fills every counted slot with 2, so the earlier 7 and 77 are both
    // replaced.
    set_text(kSealedKey, "Starters", "2");
    LoadSealedDeckRegistryOptions();
    EXPECT_EQ(o.starter_count, 2);
    EXPECT_EQ(o.starter_codes[0], 2);
    EXPECT_EQ(o.starter_codes[1], 2);
}

}  // namespace
