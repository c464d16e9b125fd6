// The cards a won duel gives, fanned over the victory's background with each card's rarity on a banner: as many cards
// as a creature of the highest reward gives, each rarity word read whole on the screen and clear of every other. And
// the cards a lost duel takes: those a held town's question showed at stake.
#include "screen_state_kit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "adventure/dungeonCluesScreen.h"
#include "adventure/encounter_rewards.h"
#include "duel/duel_card_state.h"
#include "adventure/visit_screen.h"
#include "data/checked_format.h"
#include "support/screen_catalogue.h"
#include "win32/text_record.h"

ADVENTURE_TEST_FILE(loctest::kScreenStateFamilies);

namespace {

using namespace loctest;

class CardsWon : public ScreenStateTest {};

bool overlap(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// However many cards a duel gives, the fan lies on the screen, its first card's name with it; as many as the screen's
// width holds side by side stand apart, whole.
TEST(CardsWonFan, EveryCardOfTheFanLiesOnTheScreen)
{
    for (int n = 1; n <= ENCOUNTER_MOST_REWARD_CARDS; ++n) {
        const int first = EncounterRewardCardX(0, n), last = EncounterRewardCardX(n - 1, n) + 80;
        EXPECT_GE(first, 0) << n << " cards";
        EXPECT_LE(last, 320) << n << " cards";
        EXPECT_LE(std::abs((first + last) - 320), 1) << n << " cards lie in the screen's middle, from " << first << " to " << last;
        for (int k = 1; k < n && n <= 4; ++k)
            EXPECT_GE(EncounterRewardCardX(k, n), EncounterRewardCardX(k - 1, n) + 80) << n << " cards";
    }
}

// The first creature of an ordinary kind, one whose won duel gives cards; -1 when none.
int card_giving_creature()
{
    for (int t = 1; t < WORLD_CREATURE_TYPES; ++t)
        if (g_valdrenne_monster_definitions[t].kind >= 0 && g_valdrenne_monster_definitions[t].kind <= 10) return t;
    return -1;
}

// The rewards of a duel won against the creature, the most cards a reward gives, with the screens after them
// answered by Return once the steps before have looked.
void settle_the_most_rewards(int type)
{
    for (int k = 0; k < 6; ++k) {
        script().key(kEnter);
        script().wait(3);
    }
    script().set_idle_limit(2000);
    SettleEncounterRewards(type, 1, ENCOUNTER_MOST_REWARD_CARDS, false);
    script().reset();
}

TEST_F(CardsWon, EveryCardsRarityShowsWholeOnItsOwnBanner)
{
    // No place has a clue to offer: the cards are given as they are shown.
    for (CastleDungeonSlot& place : g_castle_dungeon_slots) place.reward_cards[0] = -1;
    std::vector<std::string> rarities;
    for (int line = 12; line <= 15; ++line) rarities.emplace_back(AdvLine(g_adv_browse, line));
    const int type = card_giving_creature();
    ASSERT_GT(type, 0);
    const auto pool = [] { return static_cast<int>(std::count_if(std::begin(deck), std::end(deck), [](int32_t e) { return e != -1; })); };
    const int before = pool();

    for (int k = 0; k < 3; ++k) global_ante_cards[1][k] = -1;
    catalogue::Look seen;
    valdrenne_text_record_start();
    script().wait(3);
    script().call([&seen] { seen = catalogue::look_at_screen_dc(global_main_hdc); });
    settle_the_most_rewards(type);
    valdrenne_text_record_stop();
    ASSERT_TRUE(seen.taken);
    catalogue::keep("cards_won", "sixteen", seen);

    const int won = pool() - before;
    ASSERT_GE(won, 8) << "a reward of 16 gives cards enough that they lie closer than a banner is wide";
    std::vector<const TextSeen*> banners;
    for (const TextSeen& text : seen.texts)
        if (std::find(rarities.begin(), rarities.end(), text.text) != rarities.end()) banners.push_back(&text);
    EXPECT_EQ(static_cast<int>(banners.size()), won) << "one rarity banner for each card won";
    for (size_t a = 0; a < banners.size(); ++a) {
        const TextSeen& one = *banners[a];
        EXPECT_EQ(one.seen, one.reference) << "\"" << one.text << "\" at " << one.ink.left << "," << one.ink.top << ": "
                                           << one.reference - one.seen << " of its " << one.reference
                                           << " ink pixels are covered";
        EXPECT_GE(one.ink.top, 0) << one.text << " stands on the screen";
        for (size_t b = a + 1; b < banners.size(); ++b)
            EXPECT_FALSE(overlap(one.ink, banners[b]->ink))
                << "\"" << one.text << "\" at " << one.ink.left << "," << one.ink.top << " and \"" << banners[b]->text
                << "\" at " << banners[b]->ink.left << "," << banners[b]->ink.top << " run into each other";
    }
}

// Sixteen cards lie closer than a card is wide, each over the right of the one before: the pointer brought over the
// part of a covered card that shows brings that card forward, every text of it whole (its cost, rules and figures).
TEST_F(CardsWon, TheCardUnderThePointerComesForwardWhole)
{
    for (CastleDungeonSlot& place : g_castle_dungeon_slots) place.reward_cards[0] = -1;
    const int type = card_giving_creature();
    ASSERT_GT(type, 0);
    for (int k = 0; k < 3; ++k) global_ante_cards[1][k] = -1;
    // A covered card's name: a card name (a text of the cards' title size) that shows in part.
    const int card_w = 80 * global_screen_width / 320, card_h = 112 * global_screen_height / 240;
    catalogue::Look before, after;
    TextSeen covered;
    valdrenne_text_record_start();
    script().wait(3);
    script().call([&] {
        before = catalogue::look_at_screen_dc(global_main_hdc);
        for (const TextSeen& t : before.texts)
            if (t.seen < t.reference && t.ink.top < card_h / 2 && t.ink.left > covered.ink.left) covered = t;
        if (covered.reference > 0) RecordAdventureMouseMotion(covered.ink.left + 3, covered.ink.top + 3);
    });
    script().wait(3);
    script().call([&after] { after = catalogue::look_at_screen_dc(global_main_hdc); });
    settle_the_most_rewards(type);
    valdrenne_text_record_stop();
    ASSERT_TRUE(before.taken && after.taken);
    ASSERT_GT(covered.reference, 0) << "no card's name was covered by the next card";
    catalogue::keep("cards_won", "sixteen_pointed", after);
    // The card brought forward: its name, and every text within its rectangle, whole.
    const RECT card{covered.ink.left - 20, covered.ink.top - 20, covered.ink.left - 20 + card_w, covered.ink.top - 20 + card_h};
    bool name_whole = false;
    for (const TextSeen& t : after.texts) {
        if (t.text == covered.text && t.ink.left == covered.ink.left) name_whole = t.seen == t.reference;
        const bool on_card =
            t.ink.left >= card.left && t.ink.right <= card.right && t.ink.top >= card.top && t.ink.bottom <= card.bottom;
        if (!on_card) continue;
        EXPECT_EQ(t.seen, t.reference) << "\"" << t.text << "\" at " << t.ink.left << "," << t.ink.top
                                       << " on the card brought forward";
    }
    EXPECT_TRUE(name_whole) << "\"" << covered.text << "\" came forward whole";
}

// A card of the table with a name of its own, not among the cards already named: its internal card id.
int named_card_besides(const std::vector<int>& taken)
{
    for (int row = 20; row < 600; ++row) {
        const CardData& d = global_cards_data[row];
        if (d.type == 0 || d.card_id <= 0 || d.card_id >= global_available_slots) continue;
        const char* name = global_raw_cards_storage[d.card_id].name;
        if (name == nullptr || std::strlen(name) < 3) continue;
        bool seen = false;
        for (int other : taken)
            seen = seen || std::strcmp(global_raw_cards_storage[global_cards_data[other].card_id].name, name) == 0;
        if (!seen) return row;
    }
    return -1;
}

// Freeing a town held by a wizard's creature wins every card the holder had at stake, as the duel left them (a card of
// the duel can put another card into the ante in place of the holder's, or one beside it), into the deck that plays:
// the victory's screen shows each of them, with the words they had before the duel, over the celebration, and the
// pool gains exactly them. A collection with no room left takes none, and the victory's words say which card found no
// room.
TEST_F(CardsWon, AFreedTownsCardStandsOnTheVictorysScreen)
{
    int town = -1;
    for (int i = 0; i < WORLD_TOWN_SLOTS && town < 0; ++i)
        if (g_town_slots[i].kind == 2 || g_town_slots[i].kind == 3) town = i;
    ASSERT_GE(town, 0);
    enum Change { kNone, kReplaced, kBeside };
    const struct {
        const char* what;
        Change change;
        bool full;
    } cases[] = {
        {"the duel left the holder's card at stake", kNone, false},
        {"a card of the duel put another card into the ante in place of the holder's", kReplaced, false},
        {"a card of the duel put a second card into the ante beside the holder's", kBeside, false},
        {"the collection has no room left", kNone, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int32_t& e : deck) e = -1;
        for (int card = 20, n = 0; card < 400 && n < 40; ++card)
            if (global_cards_data[card].type != 0 && (global_cards_data[card].type & 0x80) == 0) {
                AddCardToDeckSorted(card);
                ++n;
            }
        if (c.full)
            while (AddCardToDeckSorted((deck[0] & 0xFFF) | CARD_POOL_OUTSIDE_DECK) != -1) {}
        g_town_slots[town].holder_colour = 3;
        g_set_duel_result = 1;
        std::vector<int> won;
        g_during_duel = [&c, &won] {
            std::vector<int> named(deck, std::find(deck, deck + CARD_POOL_ENTRIES, -1));
            for (int32_t& e : named) e &= 0xFFF;
            named.push_back(global_ante_cards[1][0]);
            const int other = named_card_besides(named);
            if (c.change == kReplaced) global_ante_cards[1][0] = other;
            if (c.change == kBeside) global_ante_cards[1][1] = other;
            for (int k = 0; k < DUEL_ANTE_ENTRIES && global_ante_cards[1][k] != -1; ++k) won.push_back(global_ante_cards[1][k]);
        };
        const std::map<int, int> before = pool_cards();
        catalogue::Look freed;
        valdrenne_text_record_start();
        script().wait(300);
        script().keys({kDown});  // the fight is the second answer
        script().key(kEnter);
        script().wait(50);
        script().call([&freed] { freed = catalogue::look_at_screen_dc(global_main_hdc); });
        script().key(kEnter);
        VisitTownSlot(town);
        script().reset();
        valdrenne_text_record_stop();
        ASSERT_FALSE(won.empty()) << "the holder put a card in the ante";
        ASSERT_TRUE(freed.taken);
        if (c.change == kNone && !c.full) catalogue::keep("cards_won", "freed_town", freed);
        EXPECT_EQ(g_town_slots[town].holder_colour, 0) << "the town is free";
        std::vector<int> gained = missing_from(pool_cards(), before), expected = c.full ? std::vector<int>{} : won;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(gained, expected) << "the cards the pool gained are the holder's stakes as the duel left them";
        EXPECT_TRUE(missing_from(before, pool_cards()).empty()) << "no card left the pool";
        bool caption = false;
        for (const TextSeen& t : freed.texts) caption = caption || t.text == AdvTextLine(g_adv_visit, 1);
        EXPECT_TRUE(caption) << "the caption of the cards won";
        for (int card : won) {
            const std::string name = global_raw_cards_storage[global_cards_data[card].card_id].name;
            bool shown = false;
            for (const TextSeen& t : freed.texts) shown = shown || (t.text == name && t.seen == t.reference);
            EXPECT_TRUE(shown) << name << ", a card won, stands on the victory's screen";
            char words[160];
            checked_sprintf(words, sizeof words, AdvLine(g_adv_encounter_postduel, 36), AdventureCardName(card));
            const TextSeen* said = catalogue::find_text(freed, words);
            EXPECT_EQ(said != nullptr && said->seen == said->reference, c.full) << "\"" << words << "\" with the victory's words";
        }
        g_town_slots[town].holder_colour = 0;
    }
}

// A creature's won duel gives cards into a collection that has no room left: none joins, and before the encounter
// goes on its words say, for each, that it found no room. Every way the encounter gives a card it can name in advance:
// the cards won, which are first of all the creature's stakes, and the creature's own card as a special reward.
TEST_F(CardsWon, ACardWonThatTheFullCollectionCannotTakeIsSaid)
{
    const int type = card_giving_creature();
    ASSERT_GT(type, 0);
    int own_card_type = -1;
    for (int t = 1; t < WORLD_CREATURE_TYPES && own_card_type < 0; ++t)
        if (FindCardIndexByCsvid(g_valdrenne_monster_definitions[t].opening_card) >= 5) own_card_type = t;
    ASSERT_GT(own_card_type, 0);
    while (AddCardToDeckSorted((deck[0] & 0xFFF) | CARD_POOL_OUTSIDE_DECK) != -1) {}
    const struct {
        const char* what;
        bool stakes;  // the cards won, the creature's stakes; else its own card as a special reward
    } routes[] = {
        {"the cards a won duel gives", true},
        {"the creature's own card, a special reward", false},
    };
    for (const auto& r : routes) {
        SCOPED_TRACE(r.what);
        std::vector<int> won;
        int budget = 0;
        if (r.stakes) {
            for (int k = 0; k < 3; ++k) {
                won.push_back(named_card_besides(won));
                global_ante_cards[1][k] = won.back();
                budget += std::max(1, GetCardRarity(won.back())) + ((global_cards_data[won.back()].flags & 0x400) != 0 ? 1 : 0);
            }
        } else {
            won.push_back(FindCardIndexByCsvid(g_valdrenne_monster_definitions[own_card_type].opening_card));
        }
        const std::map<int, int> before = pool_cards();
        std::vector<std::string> said;
        valdrenne_text_record_start();
        for (int k = 0; k < 6; ++k) {
            script().wait(20);
            script().call([&said] {
                for (const TextSeen& t : catalogue::look_at_screen_texts(global_main_hdc).texts)
                    if (t.seen == t.reference) said.push_back(t.text);
            });
            script().key(kEnter);
        }
        script().set_idle_limit(2000);
        if (r.stakes)
            SettleEncounterRewards(type, 1, budget, false);
        else
            ApplyEncounterSpecialRewards(own_card_type, 0x4);
        script().reset();
        valdrenne_text_record_stop();
        for (auto& side : global_ante_cards)
            for (int& card : side) card = -1;
        EXPECT_EQ(pool_cards(), before) << "no card joined the full collection";
        // Beside a card the words wrap to the room there: they read as their lines one after another.
        std::string read;
        for (const std::string& line : said) read += " " + line;
        for (int card : won) {
            char words[160];
            checked_sprintf(words, sizeof words, AdvLine(g_adv_encounter_postduel, 36), AdventureCardName(card));
            EXPECT_NE(read.find(words), std::string::npos) << "\"" << words << "\" is said whole";
        }
    }
}

// What a town held by a wizard's creature puts at stake is what its question shows and what a lost duel takes: the
// player's cards whose titles stand in sight in the fan while the question waits, as many as the town's place puts
// up (one to three), are the cards that leave the pool after the loss, and no other card does.
TEST_F(CardsWon, AHeldTownsLossTakesTheCardsItsQuestionShowed)
{
    for (int stakes : {1, 2, 3}) {
        SCOPED_TRACE(std::to_string(stakes) + " of the player's cards at stake");
        const int town = held_city_staking(stakes);
        ASSERT_GE(town, 0);
        g_town_slots[town].holder_colour = 3;
        g_set_duel_result = 0;
        std::map<std::string, int> names;  // the pool's cards by their titles
        for (const auto& [card, copies] : pool_cards()) names[AdventureCardName(card)] = card;
        const std::map<int, int> before = pool_cards();
        std::vector<std::string> shown;
        valdrenne_text_record_start();
        script().wait(300);
        script().call([&] {
            // The player's fan stands left of the holder's card.
            const int fan_right = global_screen_width * 234 / 320;
            for (const TextSeen& t : catalogue::look_at_screen_texts(global_main_hdc).texts)
                if (t.seen > 0 && t.ink.right <= fan_right && names.count(t.text) != 0) shown.push_back(t.text);
        });
        script().keys({kDown});  // the fight is the second answer
        script().key(kEnter);
        for (int k = 0; k < stakes; ++k) {
            script().wait(50);
            script().key(kEnter);
        }
        VisitTownSlot(town);
        script().reset();
        valdrenne_text_record_stop();
        std::vector<std::string> taken;
        const std::map<int, int> after = pool_cards();
        for (int card : missing_from(before, after)) taken.push_back(AdventureCardName(card));
        std::sort(shown.begin(), shown.end());
        std::sort(taken.begin(), taken.end());
        EXPECT_EQ(static_cast<int>(taken.size()), stakes) << "the loss took every card at stake";
        EXPECT_EQ(taken, shown) << "the loss took the cards the question showed";
        EXPECT_TRUE(missing_from(after, before).empty()) << "no card came into the pool";
        g_town_slots[town].holder_colour = 0;
    }
}

// The special rules the place's page lists under its heading, counted as a player counts them: the sentences drawn
// between "Special rules" and the next heading; -1 when the page says there are none.
int rules_the_page_lists(int slot)
{
    catalogue::Look page;
    valdrenne_text_record_start();
    DrawDungeonClueDetailPage(slot);
    page = catalogue::look_at_screen_dc(global_main_hdc);
    valdrenne_text_record_stop();
    std::vector<const TextSeen*> lines;
    for (const TextSeen& t : page.texts)
        if (t.seen > 0) lines.push_back(&t);
    std::sort(lines.begin(), lines.end(), [](const TextSeen* a, const TextSeen* b) {
        return a->ink.top != b->ink.top ? a->ink.top < b->ink.top : a->ink.left < b->ink.left;
    });
    const std::string heading = AdvLine(g_adv_cave_showclues, 12), next = AdvLine(g_adv_cave_showclues, 21);
    std::string under;
    bool in = false;
    for (const TextSeen* t : lines) {
        if (t->text == heading) {
            in = true;
            continue;
        }
        if (t->text == next) in = false;
        // A drop capital is drawn apart from the rest of its line.
        if (in) under += t->text + (t->text.size() == 1 ? "" : " ");
    }
    if (under.find(AdvLine(g_adv_cave_showclues, 20)) != std::string::npos) return -1;
    int sentences = 0;
    for (size_t i = 0; i < under.size(); ++i) sentences += under[i] == '.' && (i + 1 == under.size() || under[i + 1] == ' ');
    return sentences;
}

// A place whose clue is offered for the cards: the plaque under the offer counts as many special rules as the place's
// page lists (the loss rule, the life carried from duel to duel, a guardian's starting card, the cards kept out), for
// the rules a castle or a dungeon of the world has.
TEST_F(CardsWon, ThePlaqueCountsEveryRuleThePlacesPageLists)
{
    const int type = card_giving_creature();
    ASSERT_GT(type, 0);
    const int starting = global_cards_data[20].card_id;
    const struct {
        int slot;
        int rules;
        int opening_card;
    } cases[] = {
        {5, 0, -1},
        {5, 0x01, -1},
        {6, 0x01, starting},
        {5, 0x01 | 0x10, starting},
        {7, 0x01 | 0x40, starting},
        {5, 0x01 | 0x80, -1},
        {1, 0x01 | 0x02, starting},
        {5, 0x01 | 0x02 | 0x10 | 0x20 | 0x40 | 0x80, starting},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("rules " + std::to_string(c.rules) + (c.opening_card != -1 ? " with a starting card" : ""));
        for (CastleDungeonSlot& place : g_castle_dungeon_slots) place.reward_cards[0] = -1;
        CastleDungeonSlot& place = g_castle_dungeon_slots[c.slot];
        for (int k = 0; k < 3; ++k) place.reward_cards[k] = 30 + k;
        place.rules = c.rules;
        place.opening_card = c.opening_card;
        place.clue_bits = 7;
        const int listed = rules_the_page_lists(c.slot);
        ASSERT_NE(listed, 0) << "the page lists the rules or says there are none";
        char said[64];
        if (listed <= 2)
            std::snprintf(said, sizeof said, "%s", AdvLine(g_adv_encounter_postduel, listed < 0 ? 0 : listed));
        else
            std::snprintf(said, sizeof said, AdvLine(g_adv_encounter_postduel, 34), listed);
        place.clue_bits = 0;  // a place with a clue to offer
        for (int k = 0; k < 3; ++k) global_ante_cards[1][k] = -1;
        catalogue::Look offer;
        valdrenne_text_record_start();
        script().wait(20);
        script().call([&offer] { offer = catalogue::look_at_screen_dc(global_main_hdc); });
        script().key(kEnter);  // the cards
        script().set_idle_limit(2000);
        SettleEncounterRewards(type, 1, 0, false);
        script().reset();
        valdrenne_text_record_stop();
        ASSERT_TRUE(offer.taken);
        ASSERT_NE(catalogue::find_text(offer, GetDungeonName(c.slot)), nullptr) << "the plaque is the place's";
        const TextSeen* count = catalogue::find_text(offer, said);
        EXPECT_TRUE(count != nullptr && count->seen == count->reference)
            << "the page lists " << listed << " rules; the plaque does not say \"" << said << "\"";
    }
}

}  // namespace
