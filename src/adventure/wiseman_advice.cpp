/*
 * Gathers facts from the world tables for the wise man's advice, mostly by drawing at random among
 * the entries that qualify. The pickers answer an index, or a value outside the range when nothing
 * qualifies, which callers test before use. Revealing a clue changes a world record; the city
 * names depend on two positions kept in globals, so a pair must have been drawn with choose before
 * it can be asked for again.
 */
#include "adventure/wiseman_advice.h"

#include <cstdio>
#include <cstring>

#include "adventure/dungeonCluesScreen.h"
#include "adventure/valdrenne.h"
#include "adventure/world_panels.h"
#include "adventure/world_records.h"
#include "duel/duel_support.h"

int32_t g_wiseman_city_block_active_town_count = 0;
int32_t g_wiseman_city_block_town_choice_index_a = 0;
int32_t g_wiseman_city_block_town_choice_index_b = 1;

namespace {

bool friendly_city(const TownSlot& t)
{
    return t.kind > 0 && (t.flags & 0x01) != 0;
}

int count_friendly()
{
    int n = 0;
    for (const TownSlot& t : g_town_slots) n += friendly_city(t);
    return n;
}

}  // namespace

// The lowest score wins, and a tie keeps the earlier slot. At distance 10 a plain place scores 5 +
// (0..9), so 5 to 14; one with the 0x200 rule scores three times that, 15 to 42, and loses to it.
int PickWisemanCastleDungeonSlotForHint()
{
    const int px = g_world_player_x / 32, py = g_world_player_y / 32;
    int best = -1, best_score = 0x7FFF;
    for (int i = 0; i < WORLD_CASTLE_DUNGEON_SLOTS; ++i) {
        const CastleDungeonSlot& s = g_castle_dungeon_slots[i];
        if (s.reward_cards[0] == -1 || (s.clue_bits & 7) == 7) continue;
        const int d = ApproximateDistance(s.tile_x - px, s.tile_y - py);
        const int r = internal_rand(d);
        const int score = (s.rules & 0x200) != 0 ? 3 * (d / 2) + 3 * r : d / 2 + r;
        if (score < best_score) {
            best_score = score;
            best = i;
        }
    }
    return best;
}

void RevealRandomCastleDungeonClue(int slot)
{
    if (slot < 0 || slot >= WORLD_CASTLE_DUNGEON_SLOTS) return;
    CastleDungeonSlot& s = g_castle_dungeon_slots[slot];
    // At least one of the three bits must be clear here, or the draw below would never end.
    if ((s.clue_bits & 7) == 7) return;
    int bit;
    do {
        bit = internal_rand(3);
    } while ((s.clue_bits & (1 << bit)) != 0);
    s.clue_bits |= 1 << bit;
    ShowDungeonClueDetailScreen(slot);
}

int PickOpenWorldMagicSlot()
{
    int open = 0;
    for (int k = 0; k < WORLD_MAGIC_COUNT; ++k) open += (g_world_magic_bitmap & (1 << k)) == 0;
    if (open == 0) return -1;
    // The draw counts open magics, not slots: with 0 and 2 owned, a pick of 1 passes slot 1 and
    // answers slot 3.
    int pick = internal_rand(open);
    for (int k = 0; k < WORLD_MAGIC_COUNT; ++k) {
        if ((g_world_magic_bitmap & (1 << k)) != 0) continue;
        if (pick-- == 0) return k;
    }
    return -1;
}

int PickUndefeatedWizardColor()
{
    int standing = 0;
    for (int c = 1; c <= 5; ++c) standing += (g_defeated_wizards_bitmap & (1 << c)) == 0;
    if (standing == 0) return 0;
    int pick = internal_rand(standing);
    for (int c = 1; c <= 5; ++c) {
        if ((g_defeated_wizards_bitmap & (1 << c)) != 0) continue;
        if (pick-- == 0) return c;
    }
    return 0;
}

int CountTownsRuledByWizardColor(int colour)
{
    int n = 0;
    // Testing holder_colour against 0 keeps a call with colour 0 from counting the unheld towns.
    for (const TownSlot& t : g_town_slots) n += t.kind > 0 && t.holder_colour != 0 && t.holder_colour == colour;
    return n;
}

// Colours 1-5 give types 7-35, so their base is tier + 5 x difficulty. For kind 12 at difficulty
// 2, tier 10 with 3 logged wins and 4 towns held gives 20 + 10 - 3 + 8 = 35, above the floor of
// 30.
int ComputeWisemanCityBlockValue(int colour)
{
    const int type = 7 * colour;
    if (type < 0 || type >= WORLD_CREATURE_TYPES) return 0;
    const MonsterDefinition& m = g_valdrenne_monster_definitions[type];
    const int d = g_valdrenne_difficulty;
    int base;
    if (type <= 36)
        base = m.tier + 5 * d;
    else if (type > 54)
        base = m.tier + 50 * d;
    else
        base = m.tier + 2 * d;
    if (m.kind == 11) {
        for (int k = 0; k < 10; ++k) base += (g_world_magic_bitmap & (1 << k)) != 0;
        return base;
    }
    if (m.kind == 12) {
        int wins = 0;
        // A zero byte ends the log; the high four bits of an entry are compared with the colour.
        for (int i = 0; i < DUEL_VICTORY_LOG_BYTES && g_duel_victory_log[i] != 0; ++i) wins += (g_duel_victory_log[i] >> 4) == colour;
        const int value = base + 10 - wins + d * CountTownsRuledByWizardColor(colour);
        const int floor = 5 * d + 20;
        return value > floor ? value : floor;
    }
    return base;
}

int FillWisemanCityBlockTownNameSubstitutions(char* a, char* b, int choose)
{
    const int n = count_friendly();
    if (choose) {
        g_wiseman_city_block_active_town_count = n;
        // With a single friendly city the loop below could never find a second position.
        if (n < 2) return -1;
        g_wiseman_city_block_town_choice_index_a = internal_rand(n);
        do {
            g_wiseman_city_block_town_choice_index_b = internal_rand(n);
        } while (g_wiseman_city_block_town_choice_index_b == g_wiseman_city_block_town_choice_index_a);
    } else if (n < 2) {
        return -1;
    }
    // The choices are positions among friendly cities, not slots: with slots 4, 9 and 20 friendly,
    // position 2 is slot 20.
    int position = 0;
    for (int i = 0; i < WORLD_TOWN_SLOTS; ++i) {
        if (!friendly_city(g_town_slots[i])) continue;
        if (position == g_wiseman_city_block_town_choice_index_a && a != nullptr) std::snprintf(a, 256, "%s", BuildTownDisplayName(i));
        if (position == g_wiseman_city_block_town_choice_index_b && b != nullptr) std::snprintf(b, 256, "%s", BuildTownDisplayName(i));
        ++position;
    }
    return 2;
}

int CountTextNewlines(const char* text)
{
    int n = 0;
    if (text != nullptr)
        for (const char* p = text; *p != '\0'; ++p) n += *p == '\n';
    return n;
}

int SplitTextOnFourNewlines(const char* text, const char** parts, int max_parts)
{
    if (text == nullptr || parts == nullptr || max_parts < 2) return 0;
    int n = 0;
    parts[n++] = text;
    const char* p = text;
    while (*p != '\0') {
        if (p[0] == '\n' && p[1] == '\n' && p[2] == '\n' && p[3] == '\n') {
            p += 4;
            // One entry stays free for the end pointer. "A", four line feeds and "B" record
            // offsets 0, 5 and 6 and answer 2; once the array is full, further separators stay
            // inside the last piece.
            if (n + 1 < max_parts) parts[n++] = p;
            continue;
        }
        ++p;
    }
    parts[n] = p;
    return n;
}
