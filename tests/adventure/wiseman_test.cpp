// The wise man and his quests on a generated world: the pending quest a town rolls (destinations, colours, types
// and classes over many rolls), a journey taken from a village's wise man and handed in at its city (scripted, with
// its deadline, map marks, journal lines and reward), a spell quest handed in with the card it asks for, a creature
// quest's reward in a village by the creature's tier, the deadline of each kind, and the advice's facts.
#include "location_kit.h"

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "adventure/dungeonCluesScreen.h"
#include "adventure/lair_events.h"
#include "adventure/loadsave_menu.h"
#include "adventure/mapScreen.h"
#include "adventure/visit_screen.h"
#include "adventure/wiseman_advice.h"
#include "adventure/wiseman_quests.h"
#include "adventure/world_lair_monster_encounter.h"
#include "adventure/world_panels.h"
#include "adventure/world_view.h"
#include "duel/next_duel_promises.h"
#include "support/level_scope.h"
#include "support/screen_catalogue.h"
#include "win32/rng.h"
#include "win32/text_record.h"

ADVENTURE_TEST_FILE(loctest::kLocationFamilies);

namespace {

using namespace loctest;

class Wiseman : public LocationTest {};

int distance_between(int a, int b)
{
    return ApproximateDistance(g_town_slots[a].tile_x - g_town_slots[b].tile_x, g_town_slots[a].tile_y - g_town_slots[b].tile_y);
}

TEST_F(Wiseman, ATownsPendingQuestFollowsTheRollsRules)
{
    int journeys = 0, spells = 0, creatures = 0;
    for (int town = 0; town < WORLD_TOWN_SLOTS; ++town) {
        const TownSlot& t = g_town_slots[town];
        if (t.kind < 1 || t.kind > 3) continue;
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE("town " + std::to_string(town) + " round " + std::to_string(round));
            valdrenne_srand(static_cast<uint32_t>(town * 13 + round));
            for (int32_t& a : g_amulet_inventory) a = round % 2;  // with and without amulets
            const int preferred = round % 5 + 1;
            RollTownPendingQuest(town, preferred);
            const int type = g_pending_quest_type, dest = g_pending_quest_destination;
            if (dest == -1) {
                EXPECT_EQ(t.kind, 1) << "only a friendly village may have nothing";
                continue;
            }
            const int land = GetWorldTileMagicMask(GetWorldTileType(g_town_slots[dest].tile_x, g_town_slots[dest].tile_y));
            if (type == 0 || type == 2 || type == 1) {
                EXPECT_EQ(t.kind, 1) << "journeys and spells start in villages";
                const TownSlot& d = g_town_slots[dest];
                EXPECT_TRUE(d.kind == 2 || d.kind == 3) << "to a city";
                EXPECT_EQ(d.flags & 0x01, 0) << "that is not yet friendly";
                EXPECT_EQ(d.holder_colour, 0);
                EXPECT_GE(distance_between(town, dest), 8);
            }
            if (type == 0 || type == 2) {
                ++journeys;
                EXPECT_NE(land & (1 << g_pending_quest_color), 0) << "the colour of the destination's land";
                if (type == 0) {
                    EXPECT_GT(g_amulet_inventory[g_pending_quest_color - 1], 0) << "a plain journey needs an amulet held";
                }
                if (g_amulet_inventory[g_pending_quest_color - 1] == 0) {
                    EXPECT_EQ(type, 2);
                }
            } else if (type == 1) {
                ++spells;
                EXPECT_GE(g_pending_quest_color, 1);
                EXPECT_LE(g_pending_quest_color, 5);
                EXPECT_FALSE(IsCardColorCompatibleWithMask(1 << g_pending_quest_color, 1 << preferred, 3))
                    << "a spell of a colour far from the town's";
            } else {
                ++creatures;
                EXPECT_LT(type, 0);
                EXPECT_EQ(dest, town) << "a creature quest is handed in where it was given";
                EXPECT_NE(land & (1 << g_pending_quest_color), 0);
            }
        }
    }
    EXPECT_GT(journeys, 0);
    EXPECT_GT(spells, 0);
    EXPECT_GT(creatures, 0);
}

TEST_F(Wiseman, AJourneyIsTakenFromTheWiseManAndHandedInAtItsCity)
{
    const int village = town_of_kind(1);
    ASSERT_GE(village, 0);
    int city = -1;
    for (int i = 0; i < WORLD_TOWN_SLOTS && city < 0; ++i)
        if ((g_town_slots[i].kind == 2 || g_town_slots[i].kind == 3) && g_town_slots[i].holder_colour == 0) city = i;
    ASSERT_GE(city, 0);
    // The village's roll is done: it offers a journey with an amulet of colour 3 to the city.
    g_last_town_services_town_index = village;
    g_pending_quest_type = 2;
    g_pending_quest_destination = city;
    g_pending_quest_color = 3;
    g_town_slots[village].quest_stamp = -1000;
    g_town_slots[city].flags &= ~0x01;
    const int journal_before = g_journal_entry_count;
    settle();
    script().call([] { save_screen("wiseman-services.png"); });
    click_design(234, 141, 170, 93);  // the wise man
    settle();
    script().call([] {
        save_screen("wiseman-offer.png");
        // The offer's framed box of text over the wise man's room.
        EXPECT_GT(count_pixels(140, 90, 700, 300, light_ink), 300) << "the offer's text";
    });
    script().key(kEnter);  // accept: the first answer
    script().wait(50);
    script().key(kEnter);  // the deadline's message
    settle();
    script().key(kEscape);  // leave the village
    VisitTownSlot(village);
    EXPECT_EQ(g_current_quest_destination, city);
    EXPECT_EQ(g_current_quest_type, 2);
    EXPECT_EQ(g_current_quest_giver_town_index, village);
    EXPECT_EQ(g_current_quest_deadline, 200 + 2 * 32 - 1);
    EXPECT_EQ(g_town_slots[village].quest_stamp, 200);
    EXPECT_NE(GetWorldMapPixelFlags(g_town_slots[city].tile_x, g_town_slots[city].tile_y) & 0x80, 0) << "the destination is marked";
    EXPECT_NE(GetWorldMapPixelFlags(g_town_slots[village].tile_x, g_town_slots[village].tile_y) & 0x80, 0) << "so is the giver";
    ASSERT_GT(g_journal_entry_count, journal_before);
    bool taken = false;
    for (int i = journal_before; i < g_journal_entry_count; ++i) taken |= g_journal_entries[i].kind == 15;
    EXPECT_TRUE(taken) << "the journal notes the quest";

    // At the city: the hand-in's message, then its services, then leave.
    g_quest_restock_timer = 230;
    settle();
    script().call([] { save_screen("wiseman-handin.png"); });
    script().key(kEnter);
    settle();
    script().key(kEscape);
    VisitTownSlot(city);
    EXPECT_EQ(g_current_quest_destination, -1) << "the quest is over";
    EXPECT_EQ(g_amulet_inventory[2], 1) << "an amulet of the quest's colour";
    const JournalEntry& visit = g_journal_entries[g_journal_entry_count - 1];
    EXPECT_EQ(visit.kind, 1);
    EXPECT_EQ(visit.data, city | 0x80) << "the town visit notes the quest completed here";
}

TEST_F(Wiseman, ASpellIsHandedInWithTheFirstCardOfItsColourAndClass)
{
    // Town 13 asks for a creature (13 mod 4 = 1, class bit 2); town 12 would ask for a land.
    TownSlot& dest = g_town_slots[13];
    dest.kind = 2;
    dest.flags &= ~0x01;
    int creature = -1;
    for (int c = 20; c < 600 && creature < 0; ++c)
        if ((global_cards_data[c].type & CARD_TYPE_CREATURE) && global_cards_data[c].colors == (1 << 3)) creature = c;
    ASSERT_GE(creature, 0);
    for (int32_t& e : deck) e = -1;
    deck[0] = 1;  // an island: not the asked class
    deck[1] = creature | CARD_POOL_OUTSIDE_DECK;
    g_current_quest_type = 1;
    g_current_quest_destination = 13;
    g_current_quest_color = 3;
    char spell[64];
    FormatQuestSpellName(spell, sizeof spell);
    EXPECT_NE(std::string(spell).find(g_adv_spellnames[3]), std::string::npos);
    script().key(kEnter);  // the wait after the message
    EXPECT_EQ(RunQuestHandIn(13), 1);
    EXPECT_EQ(deck[0], 1);
    EXPECT_EQ(deck[1], -1) << "the creature is handed over";
    EXPECT_EQ(g_amulet_inventory[2], 1);
    EXPECT_NE(dest.flags & 0x01, 0) << "the city is friendly";
    // Without such a card the quest goes on.
    g_current_quest_destination = 13;
    EXPECT_EQ(RunQuestHandIn(13), 0);
    EXPECT_EQ(g_current_quest_destination, 13);
}

TEST_F(Wiseman, ACreatureQuestsRewardInAVillageGrowsWithTheCreaturesTier)
{
    const int village = town_of_kind(1);
    ASSERT_GE(village, 0);
    const struct {
        int tier, amulets;
    } cases[] = {{14, 3}, {6, 1}, {18, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE("tier " + std::to_string(c.tier));
        int type = -1;
        for (int t = 1; t < WORLD_CREATURE_TYPES && type < 0; ++t)
            if (g_valdrenne_monster_definitions[t].tier == c.tier) type = t;
        ASSERT_GT(type, 0);
        for (int32_t& a : g_amulet_inventory) a = 0;
        g_current_quest_type = -(type + 100);
        g_current_quest_destination = village;
        g_current_quest_color = 2;
        script().wait(5);  // the message's box empties the keys when it opens
        script().key(kEnter);
        EXPECT_EQ(RunQuestHandIn(village), 1);
        EXPECT_EQ(g_amulet_inventory[1], c.amulets);
        EXPECT_EQ(g_current_quest_destination, -1);
        EXPECT_EQ(g_current_quest_type, -type) << "the beaten mark is taken off";
    }
    // A creature not yet beaten is not handed in.
    g_current_quest_type = -5;
    g_current_quest_destination = village;
    EXPECT_EQ(RunQuestHandIn(village), 0);
}

// Whether a text drawn on the screen holds the words (the fixed part of a line, before its first value).
bool shows(const catalogue::Look& look, const std::string& words)
{
    for (const TextSeen& t : look.texts)
        if (t.seen > 0 && t.text.find(words) != std::string::npos) return true;
    return false;
}

std::string fixed_part(const std::string& line)
{
    return line.substr(0, line.find('%'));
}

// A hand-in's words stand in its box while the quest panel under it is drawn again showing what the next duel was
// promised: the panel composes its words in its own buffer, not in the box's.
TEST_F(Wiseman, AHandInsWordsStandWhileThePanelUnderThemShowsTheNextDuelsPromise)
{
    const int village = town_of_kind(1);
    ASSERT_GE(village, 0);
    int type = -1;
    for (int t = 1; t < WORLD_CREATURE_TYPES && type < 0; ++t)
        if (g_valdrenne_monster_definitions[t].tier == 6) type = t;
    ASSERT_GT(type, 0);
    TownSlot& city = g_town_slots[13];  // 13 mod 4 = 1: a creature is asked for
    city.kind = 2;
    int creature = -1;
    for (int c = 20; c < 600 && creature < 0; ++c)
        if ((global_cards_data[c].type & CARD_TYPE_CREATURE) && global_cards_data[c].colors == (1 << 3)) creature = c;
    ASSERT_GE(creature, 0);
    const int card_promised = 20;
    const struct {
        const char* what;
        int town, type, colour;
        std::string words;  // the hand-in's first words
    } cases[] = {
        {"a creature beaten", village, -(type + 100), 2, fixed_part(AdvLine(g_adv_visit, IsCreatureTypeFeminine(type) ? 26 : 27))},
        {"a spell brought", 13, 1, 3, fixed_part(AdvLine(g_adv_visit, 19))},
        {"a journey made", 13, 0, 3, fixed_part(AdvLine(g_adv_visit, 16))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        city.flags &= ~0x01;
        AddCardToDeckSorted(creature | CARD_POOL_OUTSIDE_DECK);
        PromiseNextDuelCard(card_promised);
        g_current_quest_type = c.type;
        g_current_quest_destination = c.town;
        g_current_quest_color = c.colour;
        catalogue::Look box;
        valdrenne_text_record_start();
        script().wait(5);
        script().call([&box] { box = catalogue::look_at_screen_dc(global_main_hdc); });
        script().key(kEnter);
        EXPECT_EQ(RunQuestHandIn(c.town), 1);
        script().reset();
        valdrenne_text_record_stop();
        ASSERT_TRUE(box.taken);
        EXPECT_TRUE(shows(box, c.words)) << "the box does not say \"" << c.words << "\"";
        EXPECT_NE(std::string(g_quest_panel_text).find(global_cards_data[card_promised].short_name), std::string::npos)
            << "the panel under the box names the card promised: " << g_quest_panel_text;
        SpendNextDuelPromises();
    }
}

// No screen or panel drawn again under a box writes into the box's words: each redraw the game makes while a box
// waits, with every part of the panels filled (a task, an army, a promise for the next duel), leaves the message
// buffer as the box left it.
TEST_F(Wiseman, NoRedrawWritesOverTheWordsOfABox)
{
    const int village = town_of_kind(1);
    ASSERT_GE(village, 0);
    g_current_quest_type = 0;
    g_current_quest_destination = village;
    g_current_quest_color = 2;
    g_current_quest_deadline = 1000;
    g_lair_or_monster_slots[7] = LairMonsterSlot{3, g_world_player_x + 64, g_world_player_y, 2, 0, 0, {}, 0};
    PromiseNextDuelCard(20);
    PromiseNextDuelLife(3);
    g_castle_dungeon_slots[6].clue_bits = 7;
    const std::vector<std::pair<const char*, std::function<void()>>> redraws = {
        {"the world's frame", [] { RedrawAdventureInterface(); }},
        {"the status strip and the quest panel", [] { DrawAdventureInterfaceLayout(1); }},
        {"the quest panel", [] { DrawAdventureQuestStatusPanel(1); }},
        {"the world's view", [] { RenderAdventureWorldScene(g_world_player_x, g_world_player_y, 1); }},
        {"the encounter's boards", [] { DrawEncounterScreen(2, 3); }},
        {"a place's clue page", [] { DrawDungeonClueDetailPage(6); }},
        {"the lair", [] { DrawLairScreen(2); }},
        {"the wise man's page", [] { DrawWisemanAdvicePage(); }},
        {"the load menu", [] { DrawLoadSaveMenu(0); }},
        {"the save menu", [] { DrawLoadSaveMenu(1); }},
        {"the world map", [] { DrawWorldMapScreen(0); }},
        {"a lost ante's screen", [] { DrawAnteCardLost(20, AdvLine(g_adv_encounter_postduel, 27), 3, 0b010); }},
    };
    const char* const words = "The words of a box\n Yes\n No\n";
    for (const auto& [what, redraw] : redraws) {
        std::snprintf(g_ui_message_buffer, sizeof g_ui_message_buffer, "%s", words);
        redraw();
        EXPECT_STREQ(g_ui_message_buffer, words) << what << " wrote over a box's words";
    }
    g_lair_or_monster_slots[7].creature_type = -1;
    g_current_quest_destination = -1;
    SpendNextDuelPromises();
}

// The wise man's favour is the player's before his words tell it: the quest panel under his page names the life the
// next duel was promised, and, when a promise waits already, the strip under it counts the food he gives instead.
TEST_F(Wiseman, TheWiseMansFavourIsOnThePanelAndTheStripUnderHisWords)
{
    int town = -1;
    for (int i = 0; i < WORLD_TOWN_SLOTS && town < 0; ++i) {
        const TownSlot& t = g_town_slots[i];
        if (t.kind >= 1 && t.tile_x % 2 + t.tile_y % 3 == 2) town = i;
    }
    ASSERT_GE(town, 0);
    g_current_quest_destination = -1;
    for (const bool promised : {false, true}) {
        SCOPED_TRACE(promised ? "a promise waits: food" : "life for the next duel");
        if (promised) PromiseNextDuelCard(20);
        const int food = g_food;
        g_wiseman_advice_stage = 2;
        catalogue::Look page;
        valdrenne_text_record_start();
        script().wait(300);
        script().call([&page] { page = catalogue::look_at_screen_dc(global_main_hdc); });
        script().key(kEnter);
        RunWisemanAdviceSequence(2, 0, town);
        script().reset();
        valdrenne_text_record_stop();
        ASSERT_TRUE(page.taken);
        if (promised) {
            EXPECT_EQ(g_food, food + 25);
            EXPECT_TRUE(shows(page, std::to_string(g_food))) << "the strip under his words counts the food";
        } else {
            EXPECT_EQ(NextDuelPromisedLife(), 2);
            char life[64];
            std::snprintf(life, sizeof life, AdvLine(g_adv_queststatus, 2), 2);
            EXPECT_TRUE(shows(page, life)) << "the quest panel under his words names \"" << life << "\"";
        }
        SpendNextDuelPromises();
    }
}

// The wise man's button says what he has, and his visit gives what the button said: "has a task" only where a visit
// offers one (its first answer starts the quest), never over a wise man whose task failed, who says he has nothing
// more. The task's delay grows with the level: each case runs at each level, a day past the delay and on its last
// day.
TEST_F(Wiseman, TheWiseMansButtonSaysWhatHisVisitGives)
{
    // A village whose favour is life or food: his advice never leaves for a lair's duel.
    int town = -1, elsewhere = -1;
    for (int i = 0; i < WORLD_TOWN_SLOTS; ++i) {
        const TownSlot& t = g_town_slots[i];
        if (t.kind == 1 && t.holder_colour == 0 && t.tile_x % 2 + t.tile_y % 3 == 2 && town < 0)
            town = i;
        else if (t.kind >= 1 && t.kind <= 3 && elsewhere < 0)
            elsewhere = i;
    }
    ASSERT_GE(town, 0);
    ASSERT_GE(elsewhere, 0);
    const std::string task = AdvTextLine(g_adv_cityscreen_buttons, 6);
    const std::string visit = AdvTextLine(g_adv_cityscreen_buttons, 7);
    const std::string nothing_more = AdvTextLine(g_adv_citywiseman, 0);
    struct Case {
        const char* what;
        bool barred;   // a task of his failed
        bool running;  // a quest of another town runs
        bool pending;  // the town holds a task
        int past;      // days past the task's delay
        bool offers;   // the visit offers the task
    };
    const Case cases[] = {
        {"a task is due", false, false, true, 1, true},
        {"the task's delay is not over", false, false, true, 0, false},
        {"a quest runs already", false, true, true, 1, false},
        {"no task is pending", false, false, false, 1, false},
        {"a task of his failed", true, false, true, 1, false},
    };
    for (const int level : vtest::kLevels) {
        const vtest::ScopedLevel scoped(level);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + vtest::level_name(level));
            TownSlot& t = g_town_slots[town];
            t.flags = static_cast<uint8_t>(c.barred ? t.flags | 0x04 : t.flags & ~0x04);
            t.quest_stamp = g_quest_restock_timer - (level * 16 + 48) - c.past;
            g_current_quest_type = 0;
            g_current_quest_destination = c.running ? elsewhere : -1;
            g_current_quest_deadline = g_quest_restock_timer + 100;
            g_pending_quest_type = -3;
            g_pending_quest_destination = c.pending ? town : -1;
            g_pending_quest_color = 2;
            g_active_town_services_town_index = town;
            g_wiseman_advice_stage = 0;
            BuildTownServicesLabels(town);
            EXPECT_EQ(std::string(g_town_button_labels[4]), c.offers ? task : visit);

            catalogue::Look page;
            valdrenne_text_record_start();
            script().wait(300);
            script().call([&page] { page = catalogue::look_at_screen_texts(global_main_hdc); });
            for (int k = 0; k < 12; ++k) {
                script().key(kEnter);  // the first answer takes the task; every page goes on
                script().wait(60);
            }
            script().set_idle_limit(4000);
            VisitTownWiseman(&g_town_icon_menu_controls[4]);
            script().reset();
            ClearQueuedKeyInput();  // the Returns the visit did not need
            valdrenne_text_record_stop();
            ASSERT_TRUE(page.taken);
            EXPECT_EQ(g_current_quest_destination, c.offers ? town : c.running ? elsewhere : -1)
                << (c.offers ? "the visit offered no task" : "the visit gave a task the button did not tell of");
            EXPECT_EQ(shows(page, nothing_more), c.barred) << "he says he has nothing more";
            SpendNextDuelPromises();
        }
    }
    g_town_slots[town].flags &= ~0x04;
    g_current_quest_destination = -1;
    g_pending_quest_destination = -1;
}

TEST_F(Wiseman, DeadlinesGiveEachKindItsWeeks)
{
    const struct {
        int type, deadline, weeks;
    } cases[] = {{0, 163, 4}, {2, 163, 4}, {1, 179, 5}, {-7, 147, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(100 + 2 * QuestDurationDays(c.type) - 1, c.deadline) << c.type;
        EXPECT_EQ(QuestDurationDays(c.type) / 8, c.weeks) << c.type;
    }
}

TEST_F(Wiseman, TheAdvicesFactsComeFromTheWorld)
{
    g_world_magic_bitmap = 0xFFF;
    EXPECT_EQ(PickOpenWorldMagicSlot(), -1);
    g_world_magic_bitmap = 0xFFF & ~(1 << 7);
    EXPECT_EQ(PickOpenWorldMagicSlot(), 7);
    g_defeated_wizards_bitmap = (1 << 1) | (1 << 2) | (1 << 3) | (1 << 5);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(PickUndefeatedWizardColor(), 4);
    // A place whose three clues are known is never named.
    for (CastleDungeonSlot& s : g_castle_dungeon_slots) s.clue_bits = 7;
    EXPECT_EQ(PickWisemanCastleDungeonSlotForHint(), -1);
    g_castle_dungeon_slots[9].clue_bits = 3;
    if (g_castle_dungeon_slots[9].reward_cards[0] != -1) {
        EXPECT_EQ(PickWisemanCastleDungeonSlotForHint(), 9);
    }
    // Two friendly cities are needed for the city advice.
    for (TownSlot& t : g_town_slots) t.flags &= ~0x01;
    const int a = town_of_kind(2);
    g_town_slots[a].flags |= 0x01;
    char first[256], second[256];
    EXPECT_EQ(FillWisemanCityBlockTownNameSubstitutions(first, second, 1), -1);
    const int b = town_of_kind(1);
    g_town_slots[b].flags |= 0x01;
    EXPECT_EQ(FillWisemanCityBlockTownNameSubstitutions(first, second, 1), 2);
    EXPECT_NE(std::string(first), std::string(second));
    // The pages of an advice block split at four line feeds.
    const char* text = "one\n\n\n\ntwo\nlines\n\n\n\nthree";
    const char* parts[8];
    ASSERT_EQ(SplitTextOnFourNewlines(text, parts, 8), 3);
    EXPECT_EQ(std::string(parts[1], parts[2] - 4), "two\nlines");
    EXPECT_EQ(SplitTextOnFourNewlines("", parts, 8), 1);
    EXPECT_EQ(CountTextNewlines(text), 9);
}

// The last page of a city advice names two friendly cities, or a world magic and the city that sells it: without
// them the wise man gives the wizards' advice, never a page of empty names ("the folk of  and  speak well").
TEST_F(Wiseman, ACityAdviceIsGivenOnlyWithTheTownsItNames)
{
    valdrenne_srand(7);
    for (TownSlot& t : g_town_slots) t.flags &= ~0x01;
    for (WorldMagicShopEntry& e : Scards) e.town = 0;
    g_world_magic_bitmap = 0;
    std::set<int> chosen;
    for (int i = 0; i < 60; ++i) {
        ChooseWisemanCityBlock();
        chosen.insert(g_wiseman_city_block_index);
    }
    EXPECT_EQ(chosen, std::set<int>{0});

    g_town_slots[town_of_kind(2)].flags |= 0x01;
    g_town_slots[town_of_kind(1)].flags |= 0x01;
    for (WorldMagicShopEntry& e : Scards) e.town = town_of_kind(2);
    chosen.clear();
    for (int i = 0; i < 60; ++i) {
        ChooseWisemanCityBlock();
        chosen.insert(g_wiseman_city_block_index);
        if (g_wiseman_city_block_index == 1) {
            EXPECT_NE(g_wiseman_city_block_subst_a[0], '\0');
            EXPECT_NE(g_wiseman_city_block_subst_b[0], '\0');
        }
    }
    EXPECT_EQ(chosen, (std::set<int>{0, 1, 2})) << "each advice is given where the world has its names";
}

}  // namespace
