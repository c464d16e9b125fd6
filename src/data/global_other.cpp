// The registry options of the duel modes (see global_other.h).
#include "data/global_other.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "win32/winreg_compat.h"


// The load functions fill these records in place and the save functions read them, so a field that
// a load leaves alone keeps its earlier value.
DuelInterfaceOptions g_duel_interface_options;
PhaseStopSettings g_duel_phase_stop_settings;
SoloDuelOptions g_solo_duel_options;
GauntletOptions g_gauntlet_options;
SealedDuelOptions g_sealed_deck_options;
// Bit 0 marks an adventure duel; while it is set, the territory colour and type are neither loaded
// nor saved.
int g_duel_mode_flags = 0;

namespace {

constexpr const char* kDuelOptionsKey = "Software\\Brannoquil\\Tolvagrand\\DuelOptions";
constexpr const char* kSoloOptionsKey = "Software\\Brannoquil\\Tolvagrand\\SoloOptions";
constexpr const char* kGauntletOptionsKey = "Software\\Brannoquil\\Tolvagrand\\GauntletEx1Options";
constexpr const char* kSealedOptionsKey = "Software\\Brannoquil\\Tolvagrand\\SealedDeckOptions";

// Read buffers: a value longer than its buffer does not fit and counts as missing.
constexpr DWORD kNumberBytes = 10;
constexpr DWORD kNameBytes = 50;
constexpr DWORD kPhaseStopperBytes = 100;
// Characters of "PhaseStoppers": phases 0-36 of player 0, then phases 0-36 of player 1.
constexpr int kStoredPhases = PHASE_STOP_PHASES - 1;
// With 37 stored phases per player this is 74, which fits the 100-byte read buffer with its NUL.
// Character i belongs to player i / 37 and phase i % 37, so character 57 is player 1, phase 20.
constexpr int kPhaseStopperChars = 2 * kStoredPhases;

// An open key, closed at the end of its scope.
class OpenRegistryKey {
public:
    OpenRegistryKey() = default;
    // Closes the key on early returns too. After close() the handle is null, so it is not closed a
    // second time.
    ~OpenRegistryKey()
    {
        if (key_ != nullptr) ValdrenneRegCloseKey(key_);
    }
    // A copy would hold the same handle and close it twice.
    OpenRegistryKey(const OpenRegistryKey&) = delete;
    OpenRegistryKey& operator=(const OpenRegistryKey&) = delete;

    // Does not create a missing key: the load functions take the failure as the sign to use their
    // defaults. Call open or create once per object, since neither closes a key already held.
    LONG open(const char* path) { return RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key_); }
    LONG create(const char* path)
    {
        DWORD disposition = 0;
        return RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, &disposition);
    }
    LONG close()
    {
        const LONG result = ValdrenneRegCloseKey(key_);
        key_ = nullptr;
        return result;
    }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

// The value as text into buffer (size bytes); false when the query fails. The buffer is "" then.
bool query_text(HKEY key, const char* name, char* buffer, DWORD size)
{
    // Zeroing first means that a stored text without its own NUL still ends properly when it is
    // shorter than the buffer.
    std::memset(buffer, 0, size);
    DWORD type = 0;
    DWORD length = size;
    // length goes in as the capacity; a longer value makes the query fail, so it is not used in
    // part.
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &length) != ERROR_SUCCESS) {
        buffer[0] = '\0';
        return false;
    }
    buffer[size - 1] = '\0';
    return true;
}

// A decimal number at the start of text, as "%d" reads it; false when there is none.
bool parse_int(const char* text, const char** end, int32_t* value)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    const char* digits = p;
    if (*digits == '+' || *digits == '-') ++digits;
    // Checked by hand because strtoll answers 0 both for "0" and for a text without digits.
    if (*digits < '0' || *digits > '9') return false;
    char* stop = nullptr;
    const long long v = std::strtoll(p, &stop, 10);
    // strtoll clamps a number too large for long long to that type's limits, which also fall
    // outside this range, so overflow of either size is refused. *value and *end are untouched on
    // failure.
    if (v < -2147483647LL - 1 || v > 2147483647LL) return false;
    *value = static_cast<int32_t>(v);
    // "12,5" gives 12 with end at the comma, which is how parse_pack_list moves on through its
    // text.
    if (end != nullptr) *end = stop;
    return true;
}

// A number value: the default when the query fails; unchanged when the text is not a number.
void read_number(HKEY key, const char* name, int32_t* field, int32_t default_value)
{
    char text[kNumberBytes];
    if (!query_text(key, name, text, sizeof text)) {
        *field = default_value;
        return;
    }
    int32_t value = 0;
    // With a default of 1, a missing value gives 1, "7" gives 7, and "abc" keeps what the field
    // held before.
    if (parse_int(text, nullptr, &value)) *field = value;
}

// A deck name: "" when the query fails.
void read_name(HKEY key, const char* name, char (&field)[DUEL_OPTION_DECK_NAME_BYTES])
{
    char text[kNameBytes];
    query_text(key, name, text, sizeof text);
    // Cuts the name to the field. Passing it through "%s" keeps a '%' in a deck name from being
    // taken as a conversion.
    std::snprintf(field, sizeof field, "%s", text);
}

// The stored length includes the NUL, as REG_SZ data should.
LONG write_text(HKEY key, const char* name, const char* text)
{
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                          static_cast<DWORD>(std::strlen(text) + 1));
}

// Writes "%d" of value; keeps the first failure in *first_error.
void write_number(HKEY key, const char* name, int32_t value, LONG* first_error)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    const LONG result = write_text(key, name, text);
    // A failure does not stop the caller's later writes, so the other values still get their
    // chance and the first cause is reported.
    if (result != ERROR_SUCCESS && *first_error == ERROR_SUCCESS) *first_error = result;
}

void write_name(HKEY key, const char* name, const char* value, LONG* first_error)
{
    const LONG result = write_text(key, name, value);
    if (result != ERROR_SUCCESS && *first_error == ERROR_SUCCESS) *first_error = result;
}

// Used when the key is missing. The values match the defaults LoadDuelInterfaceRegistryOptions
// gives for single missing values, so the two lists must change together. With territory false,
// the two territory fields keep what they hold.
void set_default_display_options(bool territory)
{
    DuelInterfaceOptions& o = g_duel_interface_options;
    o.show_cue_cards = 1;
    o.directive_tracks_mouse = 0;
    o.show_power_toughness_on_cards = 1;
    o.show_abilities_on_cards = 1;
    o.expand_text_box_on_big_card = 0;
    o.see_next_draws_at_end_of_duel = 0;
    o.show_id_tags_on_cards = 0;
    o.show_invisible_effect_cards = 0;
    o.show_all_cards_summon_sickness = 0;
    o.show_coin_flips = 1;
    o.layout = 1;
    if (territory) {
        o.player_territory_color = -1;
        o.player_territory_type = 2;
    }
}

bool duel_running()
{
    return g_duel_active != 0;
}

bool outside_adventure_duel()
{
    return (g_duel_mode_flags & 1) == 0;
}

// A pack list: a count and then pack codes, decimal numbers separated by blanks or commas. Slots up to the
// count for which the text has no number get code 2. A text that does not start with a number changes
// nothing.
void parse_pack_list(const char* text, const char* value_name, int32_t* count, int32_t* codes, int slots)
{
    // "3 5,7" gives count 3 and codes 5, 7, 2. "1 5 7" gives count 1 yet stores both codes, since
    // reading goes on until the numbers or the slots run out, not until the count is reached.
    const char* p = text;
    auto skip_separators = [&p]() {
        while (*p == ' ' || *p == ',' || *p == '\t') ++p;
    };
    skip_separators();
    int32_t n = 0;
    // Nothing has been written yet at this point, so count and codes stay as they were.
    if (!parse_int(p, &p, &n)) return;
    if (n > slots) {
        std::fprintf(stderr, "valdrenne: sealed deck options: %s asks for %d packs; the record holds %d\n",
                     value_name, n, slots);
        n = slots;
    }
    if (n < 0) n = 0;
    *count = n;
    int slot = 0;
    for (;;) {
        skip_separators();
        int32_t code = 0;
        // The slot test comes first so that a code past the last slot is neither parsed nor
        // stored.
        if (slot >= slots || !parse_int(p, &p, &code)) break;
        codes[slot++] = code;
    }
    for (; slot < n; ++slot) codes[slot] = 2;
}

}  // namespace

// Clears whole bytes, not only bit 0, then sets phases 20 and 30 of player 0 and phase 31 of
// player 1.
void set_default_phase_stops(PhaseStopSettings* settings)
{
    std::memset(settings, 0, sizeof *settings);
    settings->stops[0][20] = 1;
    settings->stops[0][30] = 1;
    settings->stops[1][31] = 1;
}

void LoadDuelInterfaceRegistryOptions()
{
    OpenRegistryKey key;
    if (key.open(kDuelOptionsKey) != ERROR_SUCCESS) {
        set_default_display_options(outside_adventure_duel());
        set_default_phase_stops(&g_duel_phase_stop_settings);
        return;
    }
    HKEY k = key.get();
    DuelInterfaceOptions& o = g_duel_interface_options;
    read_number(k, "Layout", &o.layout, 1);
    read_number(k, "DirectiveTracksMouse", &o.directive_tracks_mouse, 0);
    read_number(k, "ShowCoinFlips", &o.show_coin_flips, 1);
    read_number(k, "ShowCueCards", &o.show_cue_cards, 1);
    read_number(k, "ShowPowerToughnessOnCards", &o.show_power_toughness_on_cards, 1);
    read_number(k, "ShowIDTagsOnCards", &o.show_id_tags_on_cards, 0);
    read_number(k, "ShowInvisibleEffectCards", &o.show_invisible_effect_cards, 0);
    read_number(k, "ShowAllCardsSummonSickness", &o.show_all_cards_summon_sickness, 0);
    {
        // This one takes its default whenever its text is empty, whatever the query answered.
        char text[kNumberBytes];
        // A stored empty text therefore gives 1 here, where read_number would keep the old value.
        query_text(k, "ShowAbilitiesOnCards", text, sizeof text);
        int32_t value = 0;
        if (text[0] == '\0')
            o.show_abilities_on_cards = 1;
        else if (parse_int(text, nullptr, &value))
            o.show_abilities_on_cards = value;
    }
    read_number(k, "ExpandTextBoxOnBigCard", &o.expand_text_box_on_big_card, 0);
    read_number(k, "SeeNextDrawsAtEndOfDuel", &o.see_next_draws_at_end_of_duel, 0);

    char stoppers[kPhaseStopperBytes];
    if (!query_text(k, "PhaseStoppers", stoppers, sizeof stoppers)) {
        set_default_phase_stops(&g_duel_phase_stop_settings);
    } else {
        // A text shorter than 74 characters leaves the remaining stops as they were.
        for (int i = 0; i < kPhaseStopperChars && stoppers[i] != '\0'; ++i) {
            uint8_t& stop = g_duel_phase_stop_settings.stops[i / kStoredPhases][i % kStoredPhases];
            const bool on = stoppers[i] == 'S';
            // During a duel only bit 0 changes and the other bits survive: 0x82 becomes 0x83 for
            // 'S' and stays 0x82 for '-'. Outside a duel the whole byte becomes 1 or 0.
            if (duel_running())
                stop = on ? static_cast<uint8_t>(stop | 1) : static_cast<uint8_t>(stop & ~1);
            else
                stop = on ? 1 : 0;
        }
        // Phase 20 of player 0 stays a stop even when the text turns it off; the OR keeps the
        // other bits.
        g_duel_phase_stop_settings.stops[0][20] |= 1;
    }

    if (outside_adventure_duel()) {
        read_number(k, "PlayerTerritoryColor", &o.player_territory_color, -1);
        read_number(k, "PlayerTerritoryType", &o.player_territory_type, 2);
    }
}

// Tries every write once the key is open, and answers the create error, else the first write
// error, else the result of closing.
LONG save_duel_interface_options_to_registry()
{
    OpenRegistryKey key;
    const LONG created = key.create(kDuelOptionsKey);
    if (created != ERROR_SUCCESS) return created;
    HKEY k = key.get();
    const DuelInterfaceOptions& o = g_duel_interface_options;
    LONG error = ERROR_SUCCESS;
    write_number(k, "Layout", o.layout, &error);
    write_number(k, "DirectiveTracksMouse", o.directive_tracks_mouse, &error);
    write_number(k, "ShowCoinFlips", o.show_coin_flips, &error);
    write_number(k, "ShowCueCards", o.show_cue_cards, &error);
    write_number(k, "ShowPowerToughnessOnCards", o.show_power_toughness_on_cards, &error);
    write_number(k, "ShowAbilitiesOnCards", o.show_abilities_on_cards, &error);
    write_number(k, "ShowIDTagsOnCards", o.show_id_tags_on_cards, &error);
    write_number(k, "ShowInvisibleEffectCards", o.show_invisible_effect_cards, &error);
    write_number(k, "ShowAllCardsSummonSickness", o.show_all_cards_summon_sickness, &error);
    write_number(k, "ExpandTextBoxOnBigCard", o.expand_text_box_on_big_card, &error);
    write_number(k, "SeeNextDrawsAtEndOfDuel", o.see_next_draws_at_end_of_duel, &error);

    char stoppers[kPhaseStopperChars + 1];
    // Only bit 0 is stored, in the order the load function reads back; the other bits and the last
    // phase slot are left out.
    for (int i = 0; i < kPhaseStopperChars; ++i)
        stoppers[i] = (g_duel_phase_stop_settings.stops[i / kStoredPhases][i % kStoredPhases] & 1) ? 'S' : '-';
    stoppers[kPhaseStopperChars] = '\0';
    write_name(k, "PhaseStoppers", stoppers, &error);

    // In an adventure duel the stored territory values are left as they are, not deleted.
    if (outside_adventure_duel()) {
        write_number(k, "PlayerTerritoryColor", o.player_territory_color, &error);
        write_number(k, "PlayerTerritoryType", o.player_territory_type, &error);
    }
    RegFlushKey(k);
    // Closed here rather than by the destructor so that a close failure can be reported when all
    // writes succeeded.
    const LONG closed = key.close();
    return error != ERROR_SUCCESS ? error : closed;
}

// The defaults for a missing key equal those of the single values further down, so both lists must
// change together.
void LoadSoloDuelRegistryOptions()
{
    SoloDuelOptions& o = g_solo_duel_options;
    OpenRegistryKey key;
    if (key.open(kSoloOptionsKey) != ERROR_SUCCESS) {
        o.difficulty = 1;
        o.ante = 1;
        o.best_of = 1;
        o.allow_sideboarding = 1;
        o.player_deck[0] = '\0';
        o.player_random = 1;
        o.opponent_deck[0] = '\0';
        o.opponent_random = 1;
        return;
    }
    HKEY k = key.get();
    read_number(k, "Difficulty", &o.difficulty, 1);
    read_name(k, "PlayerDeck", o.player_deck);
    read_number(k, "PlayerRandom", &o.player_random, 1);
    read_name(k, "OpponentDeck", o.opponent_deck);
    read_number(k, "OpponentRandom", &o.opponent_random, 1);
    read_number(k, "BestOf", &o.best_of, 1);
    read_number(k, "Ante", &o.ante, 1);
    read_number(k, "AllowSideboarding", &o.allow_sideboarding, 1);
}

LONG save_solo_duel_options_to_registry()
{
    OpenRegistryKey key;
    const LONG created = key.create(kSoloOptionsKey);
    if (created != ERROR_SUCCESS) return created;
    HKEY k = key.get();
    const SoloDuelOptions& o = g_solo_duel_options;
    LONG error = ERROR_SUCCESS;
    write_number(k, "Difficulty", o.difficulty, &error);
    write_name(k, "PlayerDeck", o.player_deck, &error);
    write_number(k, "PlayerRandom", o.player_random, &error);
    write_name(k, "OpponentDeck", o.opponent_deck, &error);
    write_number(k, "OpponentRandom", o.opponent_random, &error);
    write_number(k, "BestOf", o.best_of, &error);
    write_number(k, "Ante", o.ante, &error);
    write_number(k, "AllowSideboarding", o.allow_sideboarding, &error);
    RegFlushKey(k);
    // The close result is dropped, so only create and write failures reach the caller.
    key.close();
    return error;
}

// Falls back as LoadSoloDuelRegistryOptions does, with the same defaults for a missing key as for
// single missing values.
void LoadGauntletRegistryOptions()
{
    GauntletOptions& o = g_gauntlet_options;
    OpenRegistryKey key;
    if (key.open(kGauntletOptionsKey) != ERROR_SUCCESS) {
        o.ante = 1;
        o.best_of = 1;
        o.allow_sideboarding = 1;
        o.player_deck[0] = '\0';
        o.player_random = 1;
        o.gauntlet_length = 20;
        return;
    }
    HKEY k = key.get();
    read_name(k, "PlayerDeck", o.player_deck);
    read_number(k, "PlayerRandom", &o.player_random, 1);
    read_number(k, "BestOf", &o.best_of, 1);
    read_number(k, "Ante", &o.ante, 1);
    read_number(k, "AllowSideboarding", &o.allow_sideboarding, 1);
    read_number(k, "GauntletLength", &o.gauntlet_length, 20);
}

LONG save_gauntlet_options_to_registry()
{
    OpenRegistryKey key;
    const LONG created = key.create(kGauntletOptionsKey);
    if (created != ERROR_SUCCESS) return created;
    HKEY k = key.get();
    const GauntletOptions& o = g_gauntlet_options;
    LONG error = ERROR_SUCCESS;
    write_name(k, "PlayerDeck", o.player_deck, &error);
    write_number(k, "PlayerRandom", o.player_random, &error);
    write_number(k, "BestOf", o.best_of, &error);
    write_number(k, "Ante", o.ante, &error);
    write_number(k, "AllowSideboarding", o.allow_sideboarding, &error);
    write_number(k, "GauntletLength", o.gauntlet_length, &error);
    RegFlushKey(k);
    key.close();
    return error;
}

void LoadSealedDeckRegistryOptions()
{
    SealedDuelOptions& o = g_sealed_deck_options;
    OpenRegistryKey key;
    if (key.open(kSealedOptionsKey) != ERROR_SUCCESS) {
        // The two fallbacks differ: without the key there is one starter pack, while a key lacking
        // "Starters" gives two.
        o.rounds = 5;
        o.starter_codes[0] = 2;
        o.starter_count = 1;
        o.booster_codes[0] = 2;
        o.booster_codes[1] = 2;
        o.booster_count = 2;
        o.free_lands = 5;
        o.ante = 0;
        o.best_of = 3;
        o.min_deck_size = 40;
        return;
    }
    HKEY k = key.get();
    read_number(k, "Rounds", &o.rounds, 5);
    char list[kNameBytes];
    // Three outcomes: a readable list is parsed, a missing or overlong one gives two packs of code
    // 2, and one that does not start with a number keeps the record's earlier packs. The same
    // holds for "Boosters".
    if (query_text(k, "Starters", list, sizeof list)) {
        parse_pack_list(list, "Starters", &o.starter_count, o.starter_codes, SEALED_STARTER_SLOTS);
    } else {
        o.starter_count = 2;
        o.starter_codes[0] = 2;
        o.starter_codes[1] = 2;
    }
    if (query_text(k, "Boosters", list, sizeof list)) {
        parse_pack_list(list, "Boosters", &o.booster_count, o.booster_codes, SEALED_BOOSTER_SLOTS);
    } else {
        o.booster_count = 2;
        o.booster_codes[0] = 2;
        o.booster_codes[1] = 2;
    }
    read_number(k, "FreeLands", &o.free_lands, 5);
    read_number(k, "BestOf", &o.best_of, 3);
    read_number(k, "Ante", &o.ante, 0);
    read_number(k, "MinDeckSize", &o.min_deck_size, 40);
}
