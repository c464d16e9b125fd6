// A town's card shop: the price model of a card, the town's mark-up when it sells and its offer when it buys
// (SellPrice, which the deck builder reaches through the host's named exports), the stocking and restocking of
// the eight shop places, and the card-pair hint a shop may carry. The screens that use them (the buy screen,
// food, the special offer and the buy-any-card loop) are in shop_screen.h.
//
// Prices are gold; every multiplication by a fraction truncates toward zero at its own step, as the price tables
// of the town expect.
#pragma once

#include <cstdint>

#define TOWN_SHOP_PLACES 8
// The last fixed rows of the card table are never sold, listed or given.
#define SHOP_UNSOLD_TAIL_ROWS 57
// A stocking draws at most this many candidates for one place before it gives up on it.
#define SHOP_CANDIDATE_DRAW_LIMIT 200000

// The working shop of the town whose services screen is open (written back to the town on leaving).
extern int32_t g_town_shop_card_ids[TOWN_SHOP_PLACES];
extern int32_t g_town_shop_card_prices[TOWN_SHOP_PLACES];
// The town whose screen opened last; SellPrice prices for it (-1 before any).
extern int32_t g_town_shop_cache_town_index;
extern int32_t g_town_food_price;
// The card-pair hint of this shop (-1 none) and the place of the card it is about.
extern int32_t g_town_hint_pair_index;
extern int32_t g_town_hint_offer_slot_index;

// The base value of an internal card id before any town's mark-up; 40 for a row outside the fixed rows.
int CalculateCardShopPrice(int card);
// What town n asks for one copy of the card: (kind + 2) x base, more for colours its land does not produce,
// held between 5 and 1000.
int TownBuyingPrice(int town, int card);
// The gold the town of g_town_shop_cache_town_index pays for one copy; reads no other state, changes nothing.
// 0 when no town's screen was opened yet.
int SellPrice(int card);

// Whether the card may stand on place k of a shop on a tile of the terrain mask: the terrain's colours accept it,
// odd places take no artifact, the player may still own a copy, its rarity fits the place ((k mod 3) + 1 at
// most), its set is sold and its flags do not keep it out.
int IsShopCandidateAccepted(int card, int place, int terrain_mask);
// Restocks the working shop of town n with offer count n_offers (4-7, at most 8 places used) on day
// g_quest_restock_timer: places whose restock delay has run are drawn afresh, the others stay as the town holds
// them; then the card-pair hint and the prices; marks the town stocked. A place whose draws reach
// SHOP_CANDIDATE_DRAW_LIMIT stays empty and a line on the error output names it. Answers the places stocked.
int StockTownShop(int town, int n_offers);
// The working prices of the town's places (0 for an empty one).
void ComputeTownShopPrices(int town);

// A random hint pair that trades a card of the player for the offered one, -1 when none fits.
int FindHintPairIndexForOfferCard(int card);
// 1 when a card-pool entry holds a card of that card database id.
int DeckContainsCsvid(int card_id);
