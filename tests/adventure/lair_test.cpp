// Lairs on a generated world: the event kind a visit runs (never the two that set a next-duel bonus while one is
// pending; the free card when the frame counter's phase says so), a lair explored by script (the backdrop, the
// amulet trader with exactly 200 gold, the treasure's halving of amulets), the riddle's questions and answers, and
// the lair text routines.
#include "location_kit.h"
#include "support/level_scope.h"

#include <cstring>
#include <string>
#include <vector>

#include "adventure/adventure_debug_menu.h"
#include "adventure/lair_events.h"
#include "data/card_csv.h"
#include "support/screen_catalogue.h"
#include "win32/text_record.h"

ADVENTURE_TEST_FILE(loctest::kLocationFamilies);

namespace {

using namespace loctest;


class Lair : public LocationTest {
protected:
    void TearDown() override
    {
        g_debug_lair_event_type = -1;
        LocationTest::TearDown();
    }
};

TEST_F(Lair, KindsElevenAndSeventeenNeverComeWhileABonusIsPendingAndMostVisitsGiveACard)
{
    int events = 0, free_cards = 0;
    for (int frame = 0; frame < 3000; ++frame) {
        g_monster_timer = frame;
        g_next_duel_card_id = frame % 2 == 0 ? 3 : -1;
        valdrenne_srand(static_cast<uint32_t>(frame));
        const int kind = ChooseLairEventKind();
        if (((frame >> 2) % 3) != 0) {
            EXPECT_EQ(kind, 0) << "frame " << frame << ": only the free card";
            ++free_cards;
            continue;
        }
        ++events;
        EXPECT_GE(kind, 5);
        EXPECT_LE(kind, 18);
        if (g_next_duel_card_id != -1) {
            EXPECT_TRUE(kind != 11 && kind != 17) << "frame " << frame;
        }
    }
    EXPECT_GT(events, 500);
    EXPECT_GT(free_cards, events);
    g_debug_lair_event_type = 12;
    EXPECT_EQ(ChooseLairEventKind(), 12) << "the debug menu's kind wins";
}

TEST_F(Lair, ALairWithoutAnEventGivesACardOfItsColourOrItsLand)
{
    for (int colour = 1; colour <= 5; ++colour) {
        SCOPED_TRACE("colour " + std::to_string(colour));
        g_monster_timer = 4;  // not a phase of events
        for (int32_t& e : deck) e = -1;
        script().wait(kBackdropPumps);
        script().call([colour] {
            if (colour != 1) return;
            save_screen("lair-backdrop.png");
            // The free card's view over the lair: its parchment panel in the middle, the cave's grey rock beside it.
            EXPECT_GT(count_pixels(380, 120, 640, 480, [](Rgb c) { return c.r > 180 && c.g > 160 && c.b > 100 && c.r > c.b + 30; }),
                      260 * 360 / 2)
                << "the card's panel";
            EXPECT_GT(count_pixels(102, 300, 350, 524, [](Rgb c) { return c.r > 70 && std::abs(c.r - c.b) < 20 && std::abs(c.r - c.g) < 20; }),
                      248 * 224 / 4)
                << "the cave's rock";
        });
        script().key(kEnter);  // the wait after the card
        RunLairExplorationEvent(colour);
        int given = -1;
        for (int32_t e : deck)
            if (e != -1) given = e;
        ASSERT_NE(given, -1);
        EXPECT_NE(given & CARD_POOL_OUTSIDE_DECK, 0) << "outside the active deck";
        const int card = given & 0xFFF;
        if (card < 5) {
            EXPECT_EQ(card, colour - 1) << "the lair's basic land";
        } else {
            EXPECT_TRUE(IsCardColorCompatibleWithMask(global_cards_data[card].colors, 1 << colour, 1));
        }
    }
}

TEST_F(Lair, TheAmuletTraderSellsOneAmuletForExactly200Gold)
{
    g_debug_lair_event_type = 12;
    Gold = 200;
    script().wait(kBackdropPumps);
    script().key(kEnter);  // the lair's name
    script().wait(5);
    script().keys({kDown});  // the trader's second answer: the first colour
    script().key(kEnter);
    script().wait(20);
    script().key(kEnter);  // the bonus card's wait, when there is one
    script().wait(5);
    script().key(kEnter);
    RunLairExplorationEvent(2);
    script().reset();
    EXPECT_EQ(Gold, 0);
    EXPECT_EQ(g_amulet_inventory[0], 1) << "one amulet of the first colour";
}

TEST_F(Lair, BadLuckHalvesEveryAmuletCountRoundingUp)
{
    g_debug_lair_event_type = 15;
    g_siege_timer = 500;  // late in the game luck is a coin toss
    bool halved = false;
    for (uint32_t seed = 1; seed < 40 && !halved; ++seed) {
        const int counts[5] = {1, 3, 0, 4, 7};
        for (int c = 0; c < 5; ++c) g_amulet_inventory[c] = counts[c];
        valdrenne_srand(seed);
        script().wait(kBackdropPumps);
        for (int k = 0; k < 8; ++k) {
            script().wait(20);
            script().key(kEnter);
        }
        RunLairExplorationEvent(4);
        script().reset();
        if (g_amulet_inventory[0] == 2) {
            const int blessed[5] = {2, 4, 1, 5, 8};
            for (int c = 0; c < 5; ++c) EXPECT_EQ(g_amulet_inventory[c], blessed[c]);
            continue;
        }
        const int half[5] = {1, 2, 0, 2, 4};
        for (int c = 0; c < 5; ++c) EXPECT_EQ(g_amulet_inventory[c], half[c]) << "colour " << c + 1;
        halved = true;
    }
    EXPECT_TRUE(halved) << "some seed brings the bad luck";
}

// The beast's ante duel lost (or conceded): the screen says so and waits, before the world comes back.
TEST_F(Lair, ALostAnteDuelSaysSoBeforeTheWorldComesBack)
{
    g_set_duel_result = 0;
    const std::vector<int32_t> pool(std::begin(deck), std::end(deck));
    catalogue::Look seen;
    valdrenne_text_record_start();
    script().wait(5);
    script().keys({kDown});  // wake it and duel
    script().key(kEnter);
    script().wait(5);
    script().call([&seen] { seen = catalogue::look_at_screen_dc(global_main_hdc); });
    script().key(kEnter);
    RunRandomCreatureAnteDuel(8, 2);
    valdrenne_text_record_stop();
    EXPECT_EQ(g_duels_fought, 1);
    ASSERT_TRUE(seen.taken) << "the lost duel went back to the world without a word";
    const std::string lost = AdvLine(g_adv_encounter_postduel, 32);
    const std::string said = lost.substr(0, lost.find('%'));
    bool told = false;
    for (const TextSeen& t : seen.texts) told |= t.text.rfind(said, 0) == 0 && t.seen > 0;
    EXPECT_TRUE(told) << "no \"" << said << "...\" on the screen";
    EXPECT_NE(catalogue::find_text(seen, AdvLine(g_adv_encounter_postduel, 33)), nullptr) << "how to go on";
    EXPECT_EQ(std::vector<int32_t>(std::begin(deck), std::end(deck)), pool) << "the player anted nothing and lost nothing";
}

TEST_F(Lair, TheRiddleAsksAboutPropertiesTheCardHas)
{
    const int card = [] {
        for (int c = 20; c < 600; ++c)
            if ((global_cards_data[c].type & CARD_TYPE_CREATURE) && global_cards_data[c].power == 3 &&
                (global_cards_data[c].abilities & 0x20))
                return c;
        return -1;
    }();
    ASSERT_GE(card, 0);
    EXPECT_TRUE(CardHasRiddleProperty(card, 0));
    EXPECT_TRUE(CardHasRiddleProperty(card, 3)) << "flying";
    EXPECT_EQ(RiddleDirectAnswer(card, 0), 3);
    // The riddle asks the card's figure or ability outright (its nine figures or ten abilities to answer from) with a
    // chance of a quarter a level, else which of five cards has the property: at Apprentice always the five cards,
    // above it either, the direct question the more often the higher the level.
    for (const int level : vtest::kLevels) {
        SCOPED_TRACE(vtest::level_name(level));
        const vtest::ScopedLevel at(level);
        int direct = 0, five = 0;
        for (int k = 0; k < 8; ++k) {
            valdrenne_srand(static_cast<uint32_t>(100 * level + k));
            int options = 0;
            script().wait(5);
            script().call([&] { options = g_text_menu_option_count; });
            script().key(kEnter);  // the first answer
            script().wait(5);
            script().key(kEnter);  // the card's view
            const int right = RunCardRiddleChallenge();
            EXPECT_TRUE(right == 0 || right == 1);
            EXPECT_TRUE(options == 5 || options == 9 || options == 10) << options << " answers";
            (options == 5 ? five : direct) += 1;
        }
        if (level == 0) {
            EXPECT_EQ(direct, 0) << "direct questions of 8";
        } else {
            EXPECT_GT(direct, 0) << "direct questions of 8";
        }
        if (level < 3) {
            EXPECT_GT(five, 0) << "questions of five cards of 8";
        }
        if (level == 3) {
            EXPECT_GE(direct, 3) << "direct questions of 8, each three times in four";
        }
    }
}

// The riddle's questions as the menu shows them: the direct question stands right above its nine answers (a lone
// "?" line stood between them), and the cost question of a card without a generic cost asks for its coloured mana
// alone ("and 0 more" asked for nothing).
TEST_F(Lair, TheRiddlesQuestionsReadAsQuestions)
{
    const auto lines_of = [](const char* text) {
        std::vector<std::string> lines;
        for (const char* p = text; *p != '\0';) {
            const char* end = std::strchr(p, '\n');
            lines.emplace_back(p, end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p));
            p = end != nullptr ? end + 1 : p + std::strlen(p);
        }
        return lines;
    };
    const auto costs = [](int generic) {
        for (int c = 20; c < 600; ++c) {
            const CardData& row = global_cards_data[c];
            if (CardHasRiddleProperty(c, 2) && row.generic_cost == generic && row.colored_cost >= 1) return c;
        }
        return -1;
    };
    char text[2048];
    for (int kind = 0; kind <= 2; ++kind) {
        const int card = costs(1);
        ASSERT_GE(card, 0);
        BuildCardRiddleText(card, kind, 1, nullptr, text, sizeof text);
        const std::vector<std::string> lines = lines_of(text);
        ASSERT_EQ(lines.size(), 10u) << text;
        EXPECT_NE(lines[0].find('?'), std::string::npos) << "the question: " << text;
        for (size_t k = 1; k < lines.size(); ++k) EXPECT_EQ(lines[k][0], ' ') << "an answer: \"" << lines[k] << "\"";
    }
    const int choices[5] = {5, 6, 7, 8, 9};
    for (const int generic : {0, 2}) {
        const int card = costs(generic);
        ASSERT_GE(card, 0) << "a card with a generic cost of " << generic;
        BuildCardRiddleText(card, 2, 0, choices, text, sizeof text);
        const std::string question = lines_of(text)[0];
        EXPECT_EQ(question.find(" 0 "), std::string::npos) << question;
        EXPECT_EQ(question.find(std::to_string(generic) + " more") != std::string::npos, generic != 0) << question;
        EXPECT_NE(question.find(std::to_string(global_cards_data[card].colored_cost) + " "), std::string::npos) << question;
    }
}

TEST_F(Lair, LairTextIsShortenedWithAFullStopToFit)
{
    char text[64] = "A very long line of lair text";
    const int width = TruncateLairTextToWidth(text, 60);
    EXPECT_LE(width, 60);
    EXPECT_LT(std::strlen(text), std::strlen("A very long line of lair text"));
    EXPECT_NE(std::strchr(text, '.'), nullptr);
    char fits[] = "Ok";
    TruncateLairTextToWidth(fits, 500);
    EXPECT_STREQ(fits, "Ok");
}

}  // namespace
