/*
 * Works out what cards cost and fills a town's shop from those prices' inputs: the card row, the
 * town's kind and the colours of its land. Stocking takes the cards a town holds, fills the due
 * empty places with random candidates that pass the acceptance test, looks for a card-pair hint
 * against the player's deck, then prices the places. The results land in the shared working
 * arrays; the town's own record gets just its stocked flag here. SellPrice takes its town from the
 * shared town index, so that index must be set before it can answer anything but 0.
 */
#include "adventure/card_shop.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "adventure/new_game.h"
#include "adventure/valdrenne.h"
#include "adventure/world_records.h"
#include "data/card_csv.h"
#include "data/carddata.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel_card_state.h"
#include "duel/duel_support.h"

int32_t g_town_shop_card_ids[TOWN_SHOP_PLACES] = {-1, -1, -1, -1, -1, -1, -1, -1};
int32_t g_town_shop_card_prices[TOWN_SHOP_PLACES];
int32_t g_town_shop_cache_town_index = -1;
int32_t g_town_food_price = 0;
int32_t g_town_hint_pair_index = -1;
int32_t g_town_hint_offer_slot_index = -1;

namespace {

bool fixed_row(int card)
{
    return card >= 0 && card < CARD_FIXED_ROWS;
}

int clamp(int v, int low, int high)
{
    return v < low ? low : v > high ? high : v;
}

int town_kind(int town)
{
    return town >= 0 && town < WORLD_TOWN_SLOTS ? g_town_slots[town].kind : 0;
}

int town_terrain_mask(int town)
{
    if (town < 0 || town >= WORLD_TOWN_SLOTS) return 0;
    return GetWorldTileMagicMask(GetWorldTileType(g_town_slots[town].tile_x, g_town_slots[town].tile_y));
}

// A row bound to "card_dummy" has no behaviour function of its own; a creature with one is priced
// half as high again.
bool plain_behaviour(int card)
{
    return std::strcmp(g_card_function_names[card], "card_dummy") == 0;
}

// The colours a town's land accepts: black, green and white take only their own first colour, blue and red
// their neighbours on the colour circle too. A colourless card fits any land.
bool terrain_accepts(int colours, int terrain_mask)
{
    if (colours == 0 || colours == CARD_COLOR_COLORLESS) return true;
    for (int c = 1; c <= 5; ++c) {
        if ((terrain_mask & (1 << c)) == 0) continue;
        const int depth = c == 2 || c == 4 ? 3 : 1;
        if (IsCardColorCompatibleWithMask(colours, 1 << c, depth)) return true;
    }
    return false;
}

}  // namespace

// A 2/2 creature with one coloured and one generic mana, no adjustment and a behaviour of its own:
// 5 * 5 * 5 = 125, times 3/2 = 187, divided by 3 = 62. The order of the steps matters, since each
// one truncates.
int CalculateCardShopPrice(int card)
{
    if (!fixed_row(card)) return 40;
    const CardData& row = global_cards_data[card];
    const int s = row.colored_cost;
    // A generic cost of -1 marks a variable cost and counts as 1 mana.
    const int g = row.generic_cost == -1 ? 1 : std::abs(static_cast<int>(row.generic_cost));
    // The variable-value bit is masked off first, or it would enter the product as a huge number.
    const int p = row.power & ~CARD_VARIABLE_VALUE;
    const int t = row.toughness & ~CARD_VARIABLE_VALUE;
    const int v = row.value_adjustment;
    const uint32_t a = row.abilities, f = row.flags;
    int value;
    switch (row.type) {
    case CARD_TYPE_CREATURE:
    case CARD_TYPE_CREATURE | CARD_TYPE_ARTIFACT:
        value = (t + 3) * (p + v + 3) * 5;
        if (a & 0x1F) value = value * 3 / 2;
        if (a & 0x200) value = value * 3 / 2;
        if (!plain_behaviour(card)) value = value * 3 / 2;
        if (a & 0x1C0) value = value * 3 / 2;
        if (f & 0x08) value *= 3;
        if (f & 0x10) value *= 3;
        // The extra 1 keeps a creature without a cost from dividing by zero.
        value /= s + g + 1;
        break;
    case CARD_TYPE_ENCHANTMENT:
        value = (s + g + v) * 25 + 25;
        if (f & 0x03) value *= 2;
        break;
    case CARD_TYPE_SORCERY: value = (s + g + v) * 20 + 20; break;
    case CARD_TYPE_INSTANT:
    case CARD_TYPE_INTERRUPT:
        value = v * 20 + (s + g) * 40 + 40;
        if (row.generic_cost == -1) value = value * 3 / 2;
        break;
    case CARD_TYPE_ARTIFACT: {
        const int divisor = g + v + 2;
        // A bonus that would leave the divisor at 0 or below prices the artifact as one of cost 3.
        value = g + v < -1 ? 250 / 5 : 250 / divisor;
        break;
    }
    default: value = 40; break;
    }
    const int rarity = GetCardRarity(card);
    if (rarity >= 2 && rarity <= 4) {
        static const int kMinimum[5] = {0, 0, 100, 200, 200};
        // Rarity 2 doubles the value, 3 quadruples it and 4 multiplies it by eight, before the
        // floor: 41 at rarity 2 becomes 82, then 100. Rarity 1 has neither floor nor ceiling.
        value = clamp(value << (rarity - 1), kMinimum[rarity], 9999);
    }
    // These factors come after the clamp, so a final value may exceed 9999.
    if (f & 0x200) value *= 2;
    if (f & 0x400) value = value * 3 / 2;
    return value;
}

int TownBuyingPrice(int town, int card)
{
    if (!fixed_row(card)) return 0;
    int h = (town_kind(town) + 2) * CalculateCardShopPrice(card);
    const int colours = global_cards_data[card].colors;
    const int terrain = town_terrain_mask(town);
    // A card without colour bits shares none with the land and is never near it, so it costs
    // double in every town.
    if ((colours & terrain) == 0) {
        const bool near = colours != 0 && IsCardColorCompatibleWithMask(terrain, colours, 3);
        h = near ? h * 3 / 2 : h * 2;
    }
    // The result is a tenth of h, rounded down to a multiple of 5: kind 1 and base 62 give 186,
    // doubled to 372 for a distant colour, hence 35 gold.
    return clamp(h / 50 * 5, 5, 1000);
}

int SellPrice(int card)
{
    // The low 12 bits are the card id; pool entries carry flags above them.
    card &= 0xFFF;
    if (!fixed_row(card) || g_town_shop_cache_town_index < 0) return 0;
    const int town = g_town_shop_cache_town_index;
    int h = (town_kind(town) + 2) * CalculateCardShopPrice(card);
    const int colours = global_cards_data[card].colors;
    const int terrain = town_terrain_mask(town);
    // The masks are compared for equality here, not for a shared bit as in the buying price. A
    // foreign colour raises the offer, less so when it is near the land's.
    if (colours != 0 && colours != terrain) h = IsCardColorCompatibleWithMask(terrain, colours, 3) ? h * 4 / 3 : h * 3 / 2;
    // There is no lower bound: an h below 50 gives 0.
    return h / 50 * 5;
}

int IsShopCandidateAccepted(int card, int place, int terrain_mask)
{
    if (!fixed_row(card)) return 0;
    const CardData& row = global_cards_data[card];
    if (!terrain_accepts(row.colors, terrain_mask)) return 0;
    if ((place & 1) != 0 && (row.type & CARD_TYPE_ARTIFACT) != 0) return 0;
    if (GetRemainingAllowedCardCopies(card) <= 0) return 0;
    // Places 0, 3 and 6 take rarity 1, places 1, 4 and 7 up to 2, places 2 and 5 up to 3; rarity 4
    // never passes.
    if (GetCardRarity(card) > place % 3 + 1) return 0;
    if ((row.set_bits & 0xC1) == 0) return 0;
    if ((row.flags & 0x980) != 0) return 0;
    return 1;
}

void ComputeTownShopPrices(int town)
{
    for (int k = 0; k < TOWN_SHOP_PLACES; ++k)
        g_town_shop_card_prices[k] = g_town_shop_card_ids[k] >= 0 ? TownBuyingPrice(town, g_town_shop_card_ids[k]) : 0;
}

int StockTownShop(int town, int n_offers)
{
    if (town < 0 || town >= WORLD_TOWN_SLOTS) return 0;
    TownSlot& slot = g_town_slots[town];
    const int n = n_offers < 0 ? 0 : n_offers > TOWN_SHOP_PLACES ? TOWN_SHOP_PLACES : n_offers;
    const int delay = g_valdrenne_difficulty * 5 + 15;
    const int today = g_quest_restock_timer;
    const bool stocked = (slot.flags & 0x08) != 0;
    // A place still within its delay shows empty. Once the delay has run it shows the card the
    // town holds, and if that is -1 it is drawn afresh below. At difficulty 2 the delay is 25, so
    // a stamp of day 10 keeps the place empty until day 35. Without the stocked flag the held
    // cards are not read at all.
    for (int k = 0; k < TOWN_SHOP_PLACES; ++k)
        g_town_shop_card_ids[k] = stocked && k < n && today - slot.restock_stamps[k] >= delay ? slot.shop_cards[k] : -1;
    // One random place draws from the first five rows of the card table instead of all sold rows.
    // Its candidates must pass the same test, and nothing is drawn if that place is not due.
    const int land_place = internal_rand(n);
    const int terrain = town_terrain_mask(town);
    const int sold_rows = g_card_count - SHOP_UNSOLD_TAIL_ROWS;
    int stocked_places = 0;
    for (int k = 0; k < n; ++k) {
        if (g_town_shop_card_ids[k] != -1 || today - slot.restock_stamps[k] < delay) continue;
        int draws = 0;
        int card = -1;
        while (draws++ < SHOP_CANDIDATE_DRAW_LIMIT) {
            const int candidate = k == land_place ? internal_rand(5) : internal_rand(sold_rows);
            if (IsShopCandidateAccepted(candidate, k, terrain)) {
                card = candidate;
                break;
            }
        }
        if (card == -1)
            std::fprintf(stderr, "valdrenne: no card fits place %d of the shop of town %d; the place stays empty\n", k, town);
        g_town_shop_card_ids[k] = card;
        stocked_places += card != -1;
    }

    int matches[TOWN_SHOP_PLACES][2];
    int found = 0;
    for (int k = 0; k < (n > 1 ? n : 1); ++k) {
        if (g_town_shop_card_ids[k] < 0) continue;
        const int hint = FindHintPairIndexForOfferCard(g_town_shop_card_ids[k]);
        if (hint < 0) continue;
        matches[found][0] = hint;
        matches[found][1] = k;
        ++found;
    }
    // Without a match the hint and its place keep the values they had on entry.
    if (found > 0) {
        const int pick = internal_rand(found);
        g_town_hint_pair_index = matches[pick][0];
        g_town_hint_offer_slot_index = matches[pick][1];
    }
    ComputeTownShopPrices(town);
    slot.flags |= 0x08;
    return stocked_places;
}

int DeckContainsCsvid(int card_id)
{
    for (int32_t entry : deck) {
        if (entry == -1) continue;
        if (CardIDFromType(entry & 0xFFF) == card_id) return 1;
    }
    return 0;
}

// A pair fits when the deck holds exactly one of its cards and the shop offers the other; with
// both or neither in the deck it is passed over. Pairs whose second card is -1, or whose mask
// lacks the current difficulty's bit, are skipped. The fitting pairs are collected first so that
// one draw chooses among them.
int FindHintPairIndexForOfferCard(int card)
{
    const int offered = CardIDFromType(card & 0xFFF);
    int matches[HINT_CAPACITY];
    int found = 0;
    for (int j = 0; j < HINT_CAPACITY && j < g_hint_count; ++j) {
        const int first = g_hint_card_pairs[j][0], second = g_hint_card_pairs[j][1];
        if (second == -1 || (g_hint_difficulty_masks[j] & (1 << g_valdrenne_difficulty)) == 0) continue;
        const bool has_first = DeckContainsCsvid(first) != 0, has_second = DeckContainsCsvid(second) != 0;
        if ((has_second && !has_first && offered == first) || (has_first && !has_second && offered == second))
            matches[found++] = j;
    }
    return found > 0 ? matches[internal_rand(found)] : -1;
}
