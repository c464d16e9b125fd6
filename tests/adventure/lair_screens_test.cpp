// The lair's questions as a player sees them: the amulet trader's offer and a riddle leave the status strip below the
// view in sight (its gold, food, life and deck figures whole), a riddle answered leaves nothing of its box under the
// card it shows, and a question that follows another stands on the lair alone, with nothing of the first one's frame
// or words beside it.
#include "screen_state_kit.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "adventure/adventure_debug_menu.h"
#include "adventure/lair_events.h"
#include "adventure/world_panels.h"
#include "adventure/visit_screen.h"
#include "data/card_csv.h"
#include "support/screen_catalogue.h"
#include "win32/text_record.h"

ADVENTURE_TEST_FILE(loctest::kScreenStateFamilies);

namespace {

using namespace loctest;

constexpr int kColour = 3;  // a green lair: its backdrop and the names of its cards

std::vector<uint8_t> screen_rgb()
{
    std::vector<uint8_t> rgb;
    rgb.reserve(1024u * 768u * 3u);
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            const Rgb c = screen_pixel(x, y);
            rgb.insert(rgb.end(), {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b)});
        }
    return rgb;
}

// The rectangle a text menu's box and its frame's tiles cover, as the menu laid it out.
RECT menu_reach()
{
    const int last = g_text_menu_line_count - 1;
    const int bottom = last >= 0 ? g_text_menu_line_y[last] + g_text_menu_line_height + 12 : g_text_menu_top;
    return RECT{g_text_menu_left - 24, g_text_menu_top - 24, g_text_menu_right + 24, bottom + 24};
}

class LairScreens : public ScreenStateTest {
protected:
    void SetUp() override
    {
        ScreenStateTest::SetUp();
        valdrenne_text_record_start();
        Gold = 1234;
        g_food = 57;
        // A card a spirit can ask for: the pool's commons do not tempt it.
        for (int card = 20; card < 400; ++card)
            if (GetCardRarity(card) >= 2 && GetCardAvailabilityMask(card) != 0) {
                AddCardToDeckSorted(card);
                break;
            }
        RecountDeckCardTotals();
        RefreshAdventureInterfaceLayout();
        DrawAdventureInterfaceLayout(1);
    }
    void TearDown() override
    {
        valdrenne_text_record_stop();
        g_debug_lair_event_type = -1;
        script().reset();
        ScreenStateTest::TearDown();
    }
    // The status strip's four figures are on the screen, each whole.
    static void strip_in_sight(const catalogue::Look& look, const char* what)
    {
        char deck_figure[32];
        std::snprintf(deck_figure, sizeof deck_figure, "%d/%d", g_deck_active_card_count, g_deck_total_card_count);
        const std::string figures[4] = {"1234", "57", std::to_string(CountDuelPoolEligibleTowns()), deck_figure};
        for (const std::string& figure : figures) {
            const TextSeen* t = catalogue::find_text(look, figure);
            ASSERT_NE(t, nullptr) << what << ": the strip's figure " << figure << " is not drawn";
            EXPECT_EQ(t->seen, t->reference) << what << ": the strip's figure " << figure << " is covered";
        }
    }
    // The words a menu's box shows in a look.
    static std::vector<std::string> words_in(const catalogue::Look& look, const RECT& box)
    {
        std::vector<std::string> words;
        for (const TextSeen& t : look.texts)
            if (t.seen > 0 && t.ink.left >= box.left && t.ink.right <= box.right && t.ink.top >= box.top && t.ink.bottom <= box.bottom)
                words.push_back(t.text);
        return words;
    }
};

TEST_F(LairScreens, TheTradersOfferLeavesTheStripInSight)
{
    g_debug_lair_event_type = 12;
    catalogue::Look offer;
    script().wait(kBackdropPumps);
    script().key(kEnter);  // the lair's name
    script().wait(5);
    script().call([&offer] { offer = catalogue::look_at_screen_dc(global_main_hdc); });
    script().key(kEscape);  // nothing, thank you
    script().wait(20);
    script().key(kEnter);  // the bonus card's wait, when there is one
    RunLairExplorationEvent(kColour);
    ASSERT_TRUE(offer.taken);
    strip_in_sight(offer, "the trader's offer");
}

TEST_F(LairScreens, ARiddleLeavesTheStripInSightAndNothingOfItsBoxUnderTheCard)
{
    g_debug_lair_event_type = 14;
    catalogue::Look question, card;
    RECT box{};
    script().wait(kBackdropPumps);
    script().key(kEnter);  // the lair's name
    script().wait(5);
    script().call([&question, &box] {
        question = catalogue::look_at_screen_dc(global_main_hdc);
        box = menu_reach();
    });
    script().key(kEnter);  // the first answer
    script().wait(5);
    script().call([&card] { card = catalogue::look_at_screen_dc(global_main_hdc); });
    for (int k = 0; k < 3; ++k) {
        script().key(kEnter);  // the card, then the prize's wait, when there is one
        script().wait(20);
    }
    RunLairExplorationEvent(kColour);
    ASSERT_TRUE(question.taken && card.taken);
    strip_in_sight(question, "the riddle");
    const std::vector<std::string> asked = words_in(question, box);
    ASSERT_GE(asked.size(), 2u) << "the riddle's question and its answers";
    for (const std::string& word : asked) {
        const TextSeen* left = catalogue::find_text(card, word);
        EXPECT_TRUE(left == nullptr || left->seen == 0) << "\"" << word << "\" of the answered riddle still shows beside its card";
    }
}

// The amulets' counts the strip shows, from left to right: the figures in the amulets' row (400 design units down).
std::vector<std::string> amulet_figures(const catalogue::Look& look)
{
    std::vector<std::pair<int, std::string>> row;
    for (const TextSeen& t : look.texts) {
        const int y = (t.ink.top + t.ink.bottom) / 2;
        const bool figure = !t.text.empty() && t.text.find_first_not_of("0123456789") == std::string::npos;
        if (figure && t.seen == t.reference && std::abs(y - S(400)) < S(12)) row.emplace_back(t.ink.left, t.text);
    }
    std::sort(row.begin(), row.end());
    std::vector<std::string> figures;
    for (const auto& entry : row) figures.push_back(entry.second);
    return figures;
}

TEST_F(LairScreens, TheWordsOfFoundOrLostGoldAndAmuletsStandOverTheStripThatShowsIt)
{
    const int amulets[5] = {12, 32, 52, 72, 92};
    const struct {
        const char* what;
        int kind;
        bool lucky;
        int line;                         // the words
        std::string gold;                 // the strip's gold under them
        std::vector<std::string> counts;  // the strip's amulets under them
    } cases[] = {
        {"the chest of gold", 7, true, 1, "1734", {"12", "32", "52", "72", "92"}},
        {"the trap", 7, false, 2, "617", {"12", "32", "52", "72", "92"}},
        {"the blessing", 15, true, 6, "1234", {"13", "33", "53", "73", "93"}},
        {"the crumbling amulets", 15, false, 7, "1234", {"6", "16", "26", "36", "46"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool met = false;
        // Late in the game luck is a coin toss: the seeds are tried until the event goes the case's way.
        for (uint32_t seed = 1; seed < 40 && !met; ++seed) {
            Gold = 1234;
            for (int k = 0; k < 5; ++k) g_amulet_inventory[k] = amulets[k];
            g_siege_timer = c.lucky ? 0 : 500;
            g_debug_lair_event_type = c.kind;
            valdrenne_srand(seed);
            catalogue::Look words;
            script().wait(kBackdropPumps);
            script().key(kEnter);  // the lair's name
            script().wait(5);
            script().call([&words] { words = catalogue::look_at_screen_dc(global_main_hdc); });
            for (int k = 0; k < 6; ++k) {
                script().key(kEnter);  // the words, the card found, the bonus card
                script().wait(20);
            }
            RunLairExplorationEvent(kColour);
            script().reset();
            met = c.kind == 7 ? (Gold == 1734) == c.lucky : (g_amulet_inventory[0] == 13) == c.lucky;
            if (!met) continue;
            EXPECT_TRUE(words.taken && catalogue::find_text(words, AdvLine(g_adv_lair, c.line)) != nullptr) << "the words show";
            const TextSeen* gold = catalogue::find_text(words, c.gold);
            EXPECT_TRUE(gold != nullptr && gold->seen == gold->reference) << "the strip's gold under the words is not " << c.gold;
            EXPECT_EQ(amulet_figures(words), c.counts) << "the strip's amulets under the words";
        }
        EXPECT_TRUE(met) << "some seed makes the event go this way";
    }
}

// The beast's ante duel won: each card it guarded joins the collection under the banner of its own rarity.
TEST_F(LairScreens, AWonAnteDuelsCardsEachBearTheirRarity)
{
    g_set_duel_result = 1;
    catalogue::Look seen;
    std::vector<int32_t> before(std::begin(deck), std::end(deck));
    script().wait(5);
    script().keys({kDown});  // wake it and duel
    script().key(kEnter);
    script().wait(5);
    script().call([&seen] { seen = catalogue::look_at_screen_dc(global_main_hdc); });
    script().key(kEnter);
    RunRandomCreatureAnteDuel(13, 3);
    ASSERT_TRUE(seen.taken);
    // The cards won: the pool's entries the duel added.
    std::vector<std::string> meant;
    std::vector<int32_t> after(std::begin(deck), std::end(deck));
    for (int32_t e : after) {
        const auto at = std::find(before.begin(), before.end(), e);
        if (at != before.end()) {
            before.erase(at);
            continue;
        }
        const int rarity = GetCardRarity(e & 0xFFF);
        meant.emplace_back(AdvLine(g_adv_browse, 11 + (rarity > 4 ? 4 : rarity)));
    }
    ASSERT_EQ(meant.size(), 3u) << "three cards won";
    std::vector<std::string> banners;
    for (const TextSeen& t : seen.texts)
        for (int line = 12; line <= 16; ++line)
            if (t.text == AdvLine(g_adv_browse, line)) banners.push_back(t.text);
    std::sort(meant.begin(), meant.end());
    std::sort(banners.begin(), banners.end());
    EXPECT_EQ(banners, meant) << "each card's banner names its rarity";
}

// An amulet spent to see a creature's deck is gone before the question whose deck to see: the strip under the question
// counts one amulet less.
TEST_F(LairScreens, TheAmuletSpentToSeeACreaturesDeckIsGoneFromTheStripUnderTheQuestion)
{
    const int amulets[5] = {12, 32, 52, 72, 92};
    for (int k = 0; k < 5; ++k) g_amulet_inventory[k] = amulets[k];
    g_debug_lair_event_type = 16;
    catalogue::Look question;
    std::vector<std::string> held;
    script().wait(kBackdropPumps);
    script().key(kEnter);  // the lair's name
    script().wait(5);
    script().keys({kDown});  // spend the amulet
    script().key(kEnter);
    script().wait(20);
    script().call([&question, &held] {
        question = catalogue::look_at_screen_dc(global_main_hdc);
        for (int32_t a : g_amulet_inventory) held.push_back(std::to_string(a));
    });
    script().key(kEscape);  // no creature's deck after all
    for (int k = 0; k < 3; ++k) {
        script().wait(20);
        script().key(kEnter);
    }
    RunLairExplorationEvent(kColour);
    script().reset();
    ASSERT_TRUE(question.taken);
    EXPECT_NE(catalogue::find_text(question, AdvLine(g_adv_lair, 17)), nullptr) << "the question whose deck to see";
    int spent = 0;
    for (int k = 0; k < 5; ++k) spent += amulets[k] - g_amulet_inventory[k];
    EXPECT_EQ(spent, 1) << "one amulet spent";
    EXPECT_EQ(amulet_figures(question), held) << "the strip's amulets under the question";
}

TEST_F(LairScreens, AQuestionAfterAnotherStandsOnTheLairAlone)
{
    // The lair as it stands before any question.
    script().wait(kBackdropPumps);
    ShowLairBackdropTransition("0281.pic");
    script().reset();
    const std::vector<uint8_t> lair = screen_rgb();

    g_debug_lair_event_type = 17;
    catalogue::Look first, spirit;
    std::vector<uint8_t> asked;
    RECT reach{};
    script().wait(kBackdropPumps);
    script().call([&first] { first = catalogue::look_at_screen_dc(global_main_hdc); });
    script().key(kEnter);  // the lair's name
    script().wait(5);
    script().call([&spirit, &asked, &reach] {
        spirit = catalogue::look_at_screen_dc(global_main_hdc);
        asked = screen_rgb();
        reach = menu_reach();
    });
    script().key(kEscape);  // refuse
    script().wait(20);
    script().key(kEnter);
    RunLairExplorationEvent(kColour);
    ASSERT_TRUE(first.taken) << "the lair's name";
    ASSERT_TRUE(spirit.taken) << "the spirit's question";
    // The first question's words are gone.
    for (const TextSeen& t : first.texts) {
        if (t.text.rfind("You enter", 0) != 0) continue;
        const TextSeen* left = catalogue::find_text(spirit, t.text);
        EXPECT_TRUE(left == nullptr || left->seen == 0) << "\"" << t.text << "\" shows beside the spirit's question";
    }
    // Outside the spirit's box the view shows the lair as it stood before the first question.
    int changed = 0;
    for (int y = S(48); y < S(328); ++y)
        for (int x = S(64); x < S(576); ++x) {
            if (x >= reach.left && x < reach.right && y >= reach.top && y < reach.bottom) continue;
            const size_t at = (static_cast<size_t>(y) * 1024 + x) * 3;
            changed += asked[at] != lair[at] || asked[at + 1] != lair[at + 1] || asked[at + 2] != lair[at + 2];
        }
    EXPECT_EQ(changed, 0) << "pixels of the lair left changed beside the spirit's question";
}

}  // namespace
