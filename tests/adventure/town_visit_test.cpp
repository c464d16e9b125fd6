// Towns as a player meets them, driven by scripted clicks and keys on a generated world: buying a card in a
// city's shop (the services screen, the buy screen, its Yes/No prompt, Done, leaving) and the town's sale price
// that follows; a town held by a wizard's creature won back or paid for with the ante; food; the middle icon's
// label and action; the siege newsflash. Screens are checked by regions of the screen.
#include "location_kit.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine_duel_kit.h"

#include "adventure/shop_screen.h"
#include "adventure/visit_screen.h"
#include "adventure/world_lair_monster_slots.h"
#include "adventure/world_panels.h"
#include "adventure/world_view.h"
#include "duel/duel_events.h"
#include "duel/duel_card_state.h"
#include "duel/next_duel_promises.h"
#include "support/level_scope.h"
#include "support/screen_catalogue.h"
#include "win32/text_record.h"

ADVENTURE_TEST_FILE(loctest::kLocationFamilies);

namespace {

using namespace loctest;

bool tag_parchment(Rgb c)
{
    return c.r > 190 && c.g > 170 && c.b > 110 && c.r > c.b + 40;
}
bool title_red(Rgb c)
{
    return c.r > 90 && c.r < 170 && c.g < 70 && c.b < 70;
}
bool icon_ring(Rgb c)
{
    return c.r > 120 && c.r < 255 && c.g > 80 && c.b < 120 && c.r > c.b + 50;
}

class Town : public LocationTest {};

TEST_F(Town, BuyingInACitysShopPaysMovesTheCardIntoThePoolAndEmptiesItsPlace)
{
    const int town = town_of_kind(2);
    ASSERT_GE(town, 0);
    const int n = std::min(TownOfferCount(town), TOWN_SHOP_PLACES);
    int bought = -1, price = 0, gold_before = Gold;
    script().wait(400);
    script().call([&] {
        save_screen("town-services.png");
        // The five icons in their gold rings on the town's backdrop, the town's name above.
        const int icons[5][2] = {{385, 48}, {84, 234}, {385, 234}, {84, 48}, {234, 141}};
        for (const auto& i : icons) {
            const int cx = S(i[0] + 85), cy = S(i[1] + 46);
            EXPECT_GT(count_pixels(cx - 43, cy - 38, cx + 43, cy + 38, icon_ring), 150) << "the icon at " << i[0] << ", " << i[1];
        }
        EXPECT_GT(count_pixels(440, 78, 584, 102, [](Rgb c) { return c.r < 60 && c.g < 60 && c.b < 60; }), 100)
            << "the town's name in dark ink over the sky";
    });
    click_design(84, 48, 170, 93);  // buy cards
    script().wait(300);
    script().call([&] {
        save_screen("town-buy.png");
        EXPECT_GT(count_pixels(300, 70, 724, 130, title_red), 400) << "the title panel";
        const int j = 244 / n;
        int tags = 0;
        for (int k = 0; k < n; ++k) {
            if (g_town_shop_card_ids[k] < 0) continue;
            const int left = ScaleUiCoordinateFrom320(j * k + 44), y = ScaleUiY240(52 + (g_town_shop_card_ids[k] & 7));
            tags += count_pixels(left, y, left + ScaleUiCoordinateFrom320(j - 4), y + ScaleUiY240(12), tag_parchment) > 100;
        }
        EXPECT_EQ(tags, n) << "a price tag over every card for sale";
        // Press on the first place's card and let go over Yes.
        bought = g_town_shop_card_ids[0];
        price = g_town_shop_card_prices[0];
        const int centre = j / 2 + 41, x = std::clamp(centre - 23, 0, 320 - 48);
        const int px = ScaleUiCoordinateFrom320(x + 24), py = ScaleUiY240(68 + (bought & 7) + 24);
        // Yes stands inside the question's box, along its bottom edge left of the middle.
        const int yes_x = 1024 / 2 - S(4) - 89 / 2, yes_y = S(52) + S(271) - S(9) - 35 / 2;
        script().down(px, py);
        script().wait(30);
        script().call([] { save_screen("town-buy-prompt.png"); });
        script().up(yes_x, yes_y);
        script().wait(60);
        script().call([j] {
            EXPECT_EQ(count_pixels(ScaleUiCoordinateFrom320(44), ScaleUiY240(52), ScaleUiCoordinateFrom320(44 + j - 4),
                                   ScaleUiY240(72), tag_parchment),
                      0)
                << "the sold place shows no tag";
        });
        script().click(S(320), S(291));  // Done
        script().wait(300);
        script().key(kEscape);  // leave
    });
    VisitTownSlot(town);
    ASSERT_GE(bought, 0);
    EXPECT_EQ(Gold, gold_before - price);
    EXPECT_GT(price, 0);
    int found = -1;
    for (int i = 0; i < CARD_POOL_ENTRIES; ++i)
        if (deck[i] != -1 && (deck[i] & 0xFFF) == bought && (deck[i] & CARD_POOL_OUTSIDE_DECK) != 0) found = i;
    EXPECT_GE(found, 0) << "the card joins the pool outside the active deck";
    const TownSlot& t = g_town_slots[town];
    EXPECT_EQ(t.shop_cards[0], -1) << "the place stays empty";
    EXPECT_GE(t.restock_stamps[0], 200);
    EXPECT_LE(t.restock_stamps[0], 200 + (1 + 2) * 4);
    EXPECT_NE(t.flags & 0x0A, 0) << "visited and stocked";
    EXPECT_EQ(g_last_town_services_town_index, town);
    // Selling back to this town pays its price for the card, which the deck builder reads through SellPrice.
    EXPECT_EQ(g_town_shop_cache_town_index, town);
    EXPECT_GT(SellPrice(bought), 0);
    EXPECT_EQ(SellPrice(bought) % 5, 0);
}

TEST_F(Town, ATownHeldByAWizardsCreatureIsWonBackOrCostsTheAnte)
{
    int town = -1;
    for (int i = 0; i < WORLD_TOWN_SLOTS && town < 0; ++i)
        if ((g_town_slots[i].kind == 2 || g_town_slots[i].kind == 3) && g_town_slots[i].tile_x % 3 == 2) town = i;
    ASSERT_GE(town, 0);
    TownSlot& t = g_town_slots[town];
    for (int outcome : {0, 1}) {
        SCOPED_TRACE(outcome == 1 ? "won" : "lost");
        t.holder_colour = 3;
        g_set_duel_result = outcome;
        const int pool_before = [] {
            int n = 0;
            for (int32_t e : deck) n += e != -1;
            return n;
        }();
        script().wait(300);
        script().keys({kDown});  // the fight is the second answer
        script().key(kEnter);
        if (outcome == 1) {
            script().wait(50);
            script().call([] { save_screen("town-freed.png"); });
            script().key(kEnter);
        } else {
            for (int k = 0; k < 3; ++k) {
                script().wait(50);
                script().key(kEnter);
            }
        }
        VisitTownSlot(town);
        int pool_after = 0;
        for (int32_t e : deck) pool_after += e != -1;
        if (outcome == 1) {
            EXPECT_EQ(t.holder_colour, 0) << "the town is free";
            EXPECT_EQ(pool_after, pool_before + (global_ante_cards[1][0] >= 0 ? 1 : 0)) << "the opponent's ante is won";
            EXPECT_EQ(g_lair_or_monster_slots[6].colour, 3);
        } else {
            EXPECT_EQ(t.holder_colour, 3) << "the town stays held";
            EXPECT_EQ(pool_after, pool_before - 3) << "three antes for a town whose tile x leaves 2";
        }
        EXPECT_GE(g_duel_opponent_card_2, 0) << "a siege card of the holder starts in play";
    }
    EXPECT_EQ(g_duels_fought, 2);
}

// A duel for a held town played with a deck under the level's minimum, at every level: the duel's set-up lends the
// deck the lands it lacks, and once the duel is over the pool is the player's own with the duel's outcome settled on
// it: the two cards at stake gone after a loss, the holder's card won after a win, and no lent land left.
TEST_F(Town, AHeldTownsDuelWithAPaddedDeckSettlesItsStakesOnThePlayersOwnPool)
{
    const engineduel::EngineCards cards;
    constexpr int kMinimum[4] = {30, 35, 40, 40};
    constexpr int kOwned = 20;  // the player's cards, all in the deck that plays: under the minimum at every level
    const int town = held_city_staking(2);
    ASSERT_GE(town, 0);
    const std::vector<int32_t> own(deck, deck + kOwned);
    for (int32_t e : own) ASSERT_TRUE(e != -1 && (e & CARD_POOL_OUTSIDE_DECK) == 0);
    for (int level : vtest::kLevels)
        for (int outcome : {0, 1}) {
            SCOPED_TRACE(vtest::level_name(level) + (outcome == 1 ? ", won" : ", lost"));
            const vtest::ScopedLevel at(level);
            for (int32_t& e : deck) e = -1;
            std::copy(own.begin(), own.end(), deck);
            const std::map<int, int> before = pool_cards();
            g_town_slots[town].holder_colour = 3;
            engineduel::g_act = nullptr;
            engineduel::g_result = outcome;
            SetDuelScreenRunner(engineduel::engine_duel);
            ASSERT_EQ(PromiseNextDuelFirstTurn(), 1);  // the duel asks the player in its first turn
            script().wait(300);
            script().keys({kDown});  // the fight is the second answer
            script().key(kEnter);
            for (int k = 0; k < (outcome == 1 ? 1 : 2); ++k) {
                script().wait(50);
                script().key(kEnter);
            }
            VisitTownSlot(town);
            script().reset();
            EXPECT_EQ(engineduel::g_lent_in_duel, kMinimum[level] - kOwned) << "the set-up lent the lands the deck lacked";
            EXPECT_EQ(engineduel::lent_entries(), 0) << "no lent land stays in the pool";
            const std::map<int, int> after = pool_cards();
            for (const auto& [card, copies] : after) EXPECT_GE(card, 5) << "a land in the pool, which the player never owned";
            int stakes[DUEL_ANTE_ENTRIES];
            ASSERT_EQ(duel_stakes(0, stakes), 2);
            if (outcome == 1) {
                EXPECT_EQ(g_town_slots[town].holder_colour, 0) << "the town is free";
                const std::vector<int> won = missing_from(after, before);
                EXPECT_EQ(won, std::vector<int>{global_ante_cards[1][0]}) << "the holder's card was won";
                EXPECT_TRUE(missing_from(before, after).empty()) << "nothing of the player's was lost";
            } else {
                std::vector<int> lost = missing_from(before, after), staked(stakes, stakes + 2);
                std::sort(staked.begin(), staked.end());
                EXPECT_EQ(lost, staked) << "the two cards at stake were lost";
                EXPECT_TRUE(missing_from(after, before).empty()) << "nothing came into the pool";
            }
        }
}

TEST_F(Town, FoodCostsTheTownsPriceAndNothingWithoutTheGold)
{
    const int village = town_of_kind(1);
    ASSERT_GE(village, 0);
    g_active_town_services_town_index = village;
    Gold = 16;
    BuyFoodFromTown(nullptr);
    EXPECT_EQ(Gold, 1);
    EXPECT_EQ(g_food, 60);
    BuyFoodFromTown(nullptr);
    EXPECT_EQ(Gold, 1);
    EXPECT_EQ(g_food, 60) << "too little gold buys nothing";
}

TEST_F(Town, TheMiddleIconOffersTheSpecialTradeTheQuestOrTheWiseMan)
{
    const int city = town_of_kind(2);
    ASSERT_GE(city, 0);
    TownSlot& t = g_town_slots[city];
    t.wanted = 0x0200 | 8;
    t.offer_stamp = -1000;
    t.quest_stamp = -1000;
    MenuControl& wise = g_town_icon_menu_controls[4];
    g_town_preferred_magic_color = 3;
    g_amulet_inventory[2] = 1;
    BuildTownServicesLabels(city);
    EXPECT_EQ(wise.activate, BuyTownSpecialCardOffer) << "an amulet of the town's colour buys its wanted card";
    EXPECT_NE(std::string(g_town_button_labels[4]).find(g_adv_amuletnames[3]), std::string::npos);
    g_amulet_inventory[2] = 0;
    g_pending_quest_destination = city;
    BuildTownServicesLabels(city);
    EXPECT_EQ(wise.activate, VisitTownWiseman);
    EXPECT_STREQ(g_town_button_labels[4], g_adv_cityscreen_buttons[6]) << "a quest waits";
    t.quest_stamp = g_quest_restock_timer;
    BuildTownServicesLabels(city);
    EXPECT_STREQ(g_town_button_labels[4], g_adv_cityscreen_buttons[7]) << "no quest before its delay";
    EXPECT_NE(wise.state, MENU_CONTROL_DISABLED);
    // The offer count: kind + 3, one more with world magic 1 owned (its town 0), never more than the eight places.
    Scards[1].town = 5;
    EXPECT_EQ(TownOfferCount(city), t.kind + 3);
    Scards[1].town = 0;
    EXPECT_EQ(TownOfferCount(city), t.kind + 4);
}

// A city's special offer (a card of the town's wanted kind for amulets of its colour) is used by a card bought from
// its browser, never by a look at it: each way out of the browser without a trade leaves the offer on the town's
// middle icon and its stamp as it was, and a purchase uses it up.
TEST_F(Town, ACitysSpecialOfferIsUsedByACardBoughtAndKeptByEveryWayOutWithout)
{
    int city = -1;
    for (int i = 0; i < WORLD_TOWN_SLOTS && city < 0; ++i) {
        const TownSlot& t = g_town_slots[i];
        if ((t.kind == 2 || t.kind == 3) && t.holder_colour == 0 && GetWorldTileMagicMask(GetWorldTileType(t.tile_x, t.tile_y)) != 0)
            city = i;
    }
    ASSERT_GE(city, 0) << "a city on coloured land, whose offer is paid with amulets of a colour of it";
    TownSlot& t = g_town_slots[city];
    const auto large_card = [] {
        script().click(S(320), S(200));
        script().wait(100);
    };
    const auto done = [] { script().click(S(320), S(18)); };
    const struct Way {
        const char* name;
        std::function<void()> in_browser;
        bool buys;
    } ways[] = {
        {"left by its Done", done, false},
        {"left by Escape", [] { script().key(kEscape); }, false},
        {"a card chosen, another asked for, then Done",
         [&] {
             large_card();
             script().keys({kDown});  // choose another
             script().key(kEnter);
             script().wait(100);
             done();
         },
         false},
        {"a card chosen, its question put aside with Escape, then Done",
         [&] {
             large_card();
             script().key(kEscape);
             script().wait(100);
             done();
         },
         false},
        {"a card bought, then Done",
         [&] {
             large_card();
             script().key(kEnter);  // buy it
             script().wait(100);
             done();
         },
         true},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        t.wanted = 0x0200 | 0x08;  // green creatures
        t.offer_stamp = -1000;
        for (int32_t& a : g_amulet_inventory) a = 5;
        const auto pool_size = [] {
            int n = 0;
            for (int32_t e : deck) n += e != -1;
            return n;
        };
        const int pool_before = pool_size();
        int amulets_before = 0;
        for (int32_t a : g_amulet_inventory) amulets_before += a;
        bool offered_before = false, offered_after = false;
        settle();
        script().call([&] { offered_before = g_town_icon_menu_controls[4].activate == BuyTownSpecialCardOffer; });
        click_design(234, 141, 170, 93);  // the offer
        script().wait(300);
        way.in_browser();
        script().wait(400);  // the services screen again
        script().call([&] { offered_after = g_town_icon_menu_controls[4].activate == BuyTownSpecialCardOffer; });
        script().key(kEscape);  // leave the town
        VisitTownSlot(city);
        ASSERT_TRUE(offered_before) << "the town offers its trade";
        int amulets_after = 0;
        for (int32_t a : g_amulet_inventory) amulets_after += a;
        EXPECT_EQ(amulets_after < amulets_before, way.buys) << "amulets paid only for a card bought";
        EXPECT_EQ(pool_size() > pool_before, way.buys) << "the card joins the pool only when bought";
        EXPECT_EQ(offered_after, !way.buys) << "the offer on the middle icon once the browser is left";
        EXPECT_EQ(t.offer_stamp, way.buys ? g_quest_restock_timer : -1000);
    }
}

TEST_F(Town, AWizardSendsOneSiegeAtATimeAgainstAFreeCity)
{
    g_siege_indicator = 0;
    g_wizard_siege_count = 0;
    g_siege_timer = 1;
    script().wait(300);
    script().call([] { save_screen("town-newsflash.png"); });
    script().key(kEnter);
    TriggerWizardSiegeNewsflash(4);
    EXPECT_EQ(g_siege_indicator, 1);
    EXPECT_EQ(g_wizard_siege_count, 1);
    const LairMonsterSlot& army = g_lair_or_monster_slots[7];
    EXPECT_EQ(army.colour, 4);
    const int tx = army.x / 32, ty = army.y / 32;
    const int target = FindTownAtWorldCoordinates(tx, ty);
    ASSERT_GE(target, 0);
    EXPECT_TRUE(g_town_slots[target].kind == 2 || g_town_slots[target].kind == 3) << "a city, not a village or castle";
    EXPECT_EQ(g_town_slots[target].holder_colour, 0);
    EXPECT_NE(GetWorldMapPixelFlags(tx, ty) & 0x80, 0);
    if (army.creature_type > 0) {
        EXPECT_EQ(g_valdrenne_monster_definitions[army.creature_type].tier, 4) << "the first siege's tier";
    }
    TriggerWizardSiegeNewsflash(2);
    EXPECT_EQ(g_wizard_siege_count, 1) << "no second siege while one is announced";
    EXPECT_EQ(army.colour, 4);
}

}  // namespace
