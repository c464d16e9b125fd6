// The shipped adventure texts read against the rules they describe: each direction word against a town's
// bearing, each world magic's explanation against what owning it does, the castle and dungeon intros against
// who begins with the card, the wizards' pronouns against their names, the wizard's duel against its name, and
// the dice against what they give. Each table row pairs one text with the fact it must state.
#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "adventure/adventure_input.h"
#include "adventure/adventure_text_files.h"
#include "adventure/dungeonCluesScreen.h"
#include "adventure/dungeonEncounter.h"
#include "adventure/encounter_utilities.h"
#include "adventure/new_game.h"
#include "adventure/visitLocation.h"
#include "adventure/visit_screen.h"
#include "adventure/world_interface.h"
#include "adventure/world_lair_monster_slots.h"
#include "adventure/world_panels.h"
#include "adventure/world_travel.h"
#include "adventure_fixture.h"
#include "data/checked_format.h"
#include "data/global_strings.h"
#include "duel/next_duel_promises.h"
#include "duelscreen/duel_host.h"
#include "duelscreen/duel_ui_support.h"

ADVENTURE_TEST_FILE(advtest::kAdventureFamilies);

namespace {

using namespace advtest;


std::string lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool has_word(const std::string& text, const std::string& word)
{
    const std::string t = " " + lower(text) + " ";
    for (size_t at = t.find(word); at != std::string::npos; at = t.find(word, at + 1)) {
        const auto edge = [](char c) { return !std::isalpha(static_cast<unsigned char>(c)); };
        if (edge(t[at - 1]) && edge(t[at + word.size()])) return true;
    }
    return false;
}

class ShippedTexts : public AdventureTest {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(LoadAdvStringsFile("AdvStrings.txt"), 1); }
    void SetUp() override
    {
        AdventureTest::SetUp();
        for (TownSlot& t : g_town_slots) t.kind = -1;
        for (LairMonsterSlot& m : g_lair_or_monster_slots) m = LairMonsterSlot{-1, 0, 0, 0, 0, 0, {}, 0};
        for (int32_t& a : g_amulet_inventory) a = 0;
        for (WorldMagicShopEntry& e : Scards) e.countdown = 0;
        g_world_magic_bitmap = 0;
        g_valdrenne_difficulty = 0;
    }
};

// ---- creatures ----------------------------------------------------------------------------------------------------

// A roaming creature is drawn, and heard, as the kind its body file names (a knight, a wyrm, a sorceress); its name
// names that kind, not another: a word of the name that belongs to one kind's family must belong to the body's.
TEST_F(ShippedTexts, EachCreaturesNameNamesTheKindItIsDrawnAs)
{
    struct Family {
        const char* body;  // the part of the body file's name that gives the kind
        std::vector<std::string> words;
    };
    const std::vector<Family> families = {
        {"FWZ", {"witch", "priestess", "dryad", "dancer", "hag"}},
        {"SFR", {"sorceress"}},
        {"MWZ", {"warlock", "cleric", "conjurer", "druid", "mage", "sorcerer"}},
        {"KHT", {"knight", "paladin"}},
        {"LRD", {"lord", "baron", "marshal", "admiral", "warlord", "duke"}},
        {"AMG", {"lich", "oracle", "sage", "elder"}},
        {"WRM", {"wyrm", "serpent", "drake", "kraken", "naga"}},
        {"WG", {"harpy", "griffin", "roc", "phoenix"}},
        {"TRL", {"troll", "giant", "ogre", "cyclops", "colossus"}},
        {"TSK", {"boar", "behemoth"}},
        {"APE", {"ape", "gremlin"}},
        {"CEN", {"centaur"}},
        {"FNG", {"lurker", "ooze"}},
        {"DJN", {"djinn"}},
        {"DG_", {"dragon"}},
    };
    int looked = 0;
    for (int type = 1; type < WORLD_CREATURE_TYPES; ++type) {
        const char* body = CreatureBodySpriteFile(type);
        if (body == nullptr) continue;
        const std::string name = g_valdrenne_monster_definitions[type].name;
        ++looked;
        for (const Family& f : families) {
            const bool drawn_so = std::string(body).find(f.body) != std::string::npos || (std::string(f.body) == "TRL" && std::string(body) == "TROLL");
            for (const std::string& word : f.words)
                EXPECT_FALSE(has_word(name, word) && !drawn_so)
                    << "creature " << type << " \"" << name << "\" is named a " << word << " but drawn and heard from " << body;
        }
    }
    EXPECT_GT(looked, 40);
}

// ---- directions ---------------------------------------------------------------------------------------------------

// A direction word names each way the place lies off the axis and never the opposite way (y grows to the south).
void expect_bearing(const std::string& text, int dx, int dy, const std::string& what)
{
    if (dy > 0) {
        EXPECT_TRUE(has_word(text, "south") && !has_word(text, "north")) << what << ": " << text;
    }
    if (dy < 0) {
        EXPECT_TRUE(has_word(text, "north") && !has_word(text, "south")) << what << ": " << text;
    }
    if (dx > 0) {
        EXPECT_TRUE(has_word(text, "east") && !has_word(text, "west")) << what << ": " << text;
    }
    if (dx < 0) {
        EXPECT_TRUE(has_word(text, "west") && !has_word(text, "east")) << what << ": " << text;
    }
}

TEST_F(ShippedTexts, EveryDirectionWordNamesTheTownsBearing)
{
    struct Bearing {
        int dx, dy;
        const char* what;
    };
    const Bearing bearings[] = {
        {0, 5, "due south"},   {0, -5, "due north"},  {5, 0, "due east"},   {-5, 0, "due west"},
        {4, -3, "north-east"}, {4, 3, "south-east"},  {-4, 3, "south-west"}, {-4, -3, "north-west"},
    };
    const int px = 30, py = 30;
    g_world_player_x = px * 32 + 16;
    g_world_player_y = py * 32 + 16;
    g_town_slots[50] = TownSlot{2, 0, 0, 0, 0, 0, {}, {}, {}, 0, 0, 0, 0};
    for (const Bearing& b : bearings) {
        const int tx = px + b.dx, ty = py + b.dy;
        const int quadrant = GetRelativeWorldQuadrant(tx, ty);
        // The wise man's word and the quest panel's line, for a town at that bearing from the player.
        expect_bearing(g_adv_directions[quadrant & 3], b.dx, b.dy, std::string("the wise man, ") + b.what);
        g_current_quest_data = quadrant;
        const int line = QuestStatusDirectionLine(tx, ty);
        ASSERT_EQ(line, 14 + quadrant);
        expect_bearing(AdvLine(g_adv_queststatus, line), b.dx, b.dy, std::string("the quest panel, ") + b.what);
        // The dungeon clue names where the place lies from its town: the town at the bearing's opposite.
        const int d = ClueDirectionIndex(px - b.dx, py - b.dy, px, py);
        expect_bearing(g_adv_directions[d & 3], b.dx, b.dy, std::string("a dungeon clue, ") + b.what);
    }
}

// ---- world magics -------------------------------------------------------------------------------------------------

struct MagicRule {
    int magic;
    std::vector<const char*> words;  // what the explanation must say (whole words, any case)
    // Shows that owning the magic does that: answers true when the effect is there with the magic and gone without.
    std::function<bool()> effect;
};

// Some rules read the magic's bit, others its shop entry's town (0 once bought): both say "owned" here.
bool owning_changes(int magic, const std::function<int()>& probe)
{
    const int town = Scards[magic].town;
    g_world_magic_bitmap = 0;
    Scards[magic].town = 9;
    const int without = probe();
    g_world_magic_bitmap = 1 << magic;
    Scards[magic].town = 0;
    const int with = probe();
    g_world_magic_bitmap = 0;
    Scards[magic].town = town;
    return with != without;
}

// A card whose copies the deck's allowance rules (not one of the cards limited by difficulty).
int ordinary_card()
{
    for (int row = 5; row < CARD_TABLE_ROWS; ++row)
        if ((global_cards_data[row].flags & 0x100) == 0 && global_cards_data[row].card_id > 0) return row;
    return 5;
}

TEST_F(ShippedTexts, EachWorldMagicsExplanationSaysWhatItDoes)
{
    g_town_slots[3] = TownSlot{2, 10, 10, 0, 0, 0, {}, {}, {}, 0, 0, 0, 0};
    for (int32_t& e : deck) e = -1;
    const auto amulet = [](int colour, const std::function<bool()>& done) {
        return [colour, done] {
            g_amulet_inventory[colour - 1] = 50;
            g_world_magic_bitmap = 1 << (2 * colour);
            UseWorldAmulet(colour);
            return done();
        };
    };
    const auto land = [] {
        uint8_t row[64];
        for (uint8_t& b : row) b = 6;
        for (int y = 0; y < 64; ++y) WriteGraphicsScanline(row, 2, 0, y, 64);
    };
    const std::vector<MagicRule> rules = {
        {0, {"ante"}, nullptr},  // an encounter's menu offers the change: the encounter tests show it
        {1, {"shop", "one", "more"}, [] { return owning_changes(1, [] { return TownOfferCount(3); }); }},
        {2, {"black amulet", "deck"}, nullptr},  // the deck builder itself: the program tests open it
        {3, {"black land", "speed"}, [] { return owning_changes(3, [] { return WorldTravelSpeedDivisor(3, 0, 0, 0); }); }},
        {4, {"blue amulet", "land"}, [&land] {
             land();
             g_amulet_inventory[1] = 50;
             g_world_magic_bitmap = 1 << 4;
             g_world_player_x = 5;
             UseWorldAmulet(2);
             return g_world_player_x % 32 == 16;
         }},
        {5, {"copy"}, [] { return owning_changes(5, [] { return GetRemainingAllowedCardCopies(ordinary_card()); }); }},
        {6, {"green amulet", "pace"}, amulet(3, [] { return Scards[6].countdown > 0; })},
        {7, {"green land", "food"}, nullptr},  // the travel step's food: the travel tests walk it
        {8, {"red amulet", "nearest", "creature"}, [] {
             g_lair_or_monster_slots[2] = LairMonsterSlot{7, g_world_player_x + 40, g_world_player_y, 1, 0, 0, {}, 0};
             g_lair_or_monster_slots[3] = LairMonsterSlot{9, g_world_player_x + 400, g_world_player_y, 1, 0, 0, {}, 0};
             g_amulet_inventory[3] = 50;
             g_world_magic_bitmap = 1 << 8;
             UseWorldAmulet(4);
             return g_lair_or_monster_slots[2].creature_type == -1 && g_lair_or_monster_slots[3].creature_type == 9;
         }},
        {9, {"red land", "speed"}, [] { return owning_changes(9, [] { return WorldTravelSpeedDivisor(5, 0, 0, 0); }); }},
        {10, {"white amulet", "army"}, [] {
             g_lair_or_monster_slots[7] = LairMonsterSlot{12, 0x4A7, 0x312, 3, 0, 0, {}, 0};
             g_amulet_inventory[4] = 50;
             g_world_magic_bitmap = 1 << 10;
             UseWorldAmulet(5);
             return g_world_player_x / 32 == 0x4A7 / 32 && g_world_player_y / 32 == 0x312 / 32;
         }},
        {11, {"five", "towns"}, [] { return owning_changes(11, [] { return WizardTownLimit(); }); }},
    };
    ASSERT_EQ(rules.size(), static_cast<size_t>(WORLD_MAGIC_COUNT));
    // Each amulet's use says what it did and waits for a key: Return closes every word.
    std::function<void()> close_every_word = [&close_every_word] {
        script().call([&close_every_word] {
            PushQueuedKeyInput(kEnter);
            close_every_word();
        });
    };
    close_every_word();
    for (const MagicRule& rule : rules) {
        const std::string explain = AdvLine(g_adv_worldmagic_explains, rule.magic);
        for (const char* word : rule.words)
            EXPECT_TRUE(has_word(explain, word)) << "world magic " << rule.magic << " (" << AdvLine(g_adv_worldmagic_names, rule.magic)
                                                 << "): \"" << explain << "\" does not say \"" << word << "\"";
        // An amulet's word belongs to that amulet's magic alone.
        static const char* const kAmulets[] = {"black amulet", "blue amulet", "green amulet", "red amulet", "white amulet"};
        for (int c = 1; c <= 5; ++c)
            if (rule.magic != 2 * c) {
                EXPECT_FALSE(has_word(explain, kAmulets[c - 1])) << "world magic " << rule.magic << ": " << explain;
            }
        if (rule.effect) {
            g_world_player_x = 1296;
            g_world_player_y = 816;
            EXPECT_TRUE(rule.effect()) << "world magic " << rule.magic << " does not do what its text says";
        }
        g_world_magic_bitmap = 0;
    }
    // The twelve names are twelve, and none is another magic's explanation turned around.
    std::vector<std::string> names;
    for (int k = 0; k < WORLD_MAGIC_COUNT; ++k) names.push_back(AdvLine(g_adv_worldmagic_names, k));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    script().reset();
}

// A red amulet with no creature roaming and a white one with no army besieging say so: the amulet may be used up.
TEST_F(ShippedTexts, AnAmuletWithNothingToActOnSaysSo)
{
    struct Case {
        int colour;
        int line;  // the WORLDMAGIC line that must be shown
        const char* noun;
    };
    const Case cases[] = {{4, 1, "creature"}, {5, 2, "army"}};
    for (const Case& c : cases) {
        g_amulet_inventory[c.colour - 1] = 3;
        g_world_magic_bitmap = 1 << (2 * c.colour);
        std::string shown;
        script().call([&] { shown = g_ui_message_buffer; });
        script().key(kEnter);
        UseWorldAmulet(c.colour);
        EXPECT_NE(shown.find(g_adv_worldmagic_nothing[c.line - 1]), std::string::npos) << "colour " << c.colour << ": " << shown;
        EXPECT_TRUE(has_word(g_adv_worldmagic_nothing[c.line - 1], c.noun)) << g_adv_worldmagic_nothing[c.line - 1];
        EXPECT_TRUE(script().finished()) << "the word waits for the player";
    }
}

// ---- castles and dungeons -----------------------------------------------------------------------------------------

// The intro's card, the first starting card and the slot's card all go to the opponent: no line gives them to "you".
TEST_F(ShippedTexts, CastleAndDungeonIntrosGiveTheStartingCardToTheOpponent)
{
    for (int entry : {14, 17, 18}) {
        char text[512];
        if (entry == 14)
            checked_sprintf(text, sizeof text, AdvTextLine(g_adv_dungeon, entry), "Iron Gate");
        else
            checked_sprintf(text, sizeof text, AdvTextLine(g_adv_dungeon, entry), "Hill Cyclops", "Iron Gate");
        EXPECT_FALSE(has_word(text, "you") || has_word(text, "your")) << "DUNGEON " << entry << ": " << text;
        EXPECT_NE(lower(text).find("in play"), std::string::npos) << "DUNGEON " << entry << ": " << text;
    }
    // Every creature of the board, the wizard's servants and the wizard alike, is announced by the same line.
    for (int entry : {15, 16}) {
        for (const char* title : {"master", "keeper", "lord", "lady", "ruler"})
            EXPECT_FALSE(has_word(AdvTextLine(g_adv_dungeon, entry), title)) << "DUNGEON " << entry << ": " << AdvTextLine(g_adv_dungeon, entry);
    }
}

// The board's duel names its foe in each line about the foe's cards, the wizard as much as a servant: "It begins
// with ..." called a wizard a thing. A castle's intro says where the foe waits as the board's title and the clue list
// name the place, a vault below the castle ("In this castle" under the title "The Sunken Vault").
TEST_F(ShippedTexts, TheBoardsDuelIntroNamesItsFoeAndItsPlace)
{
    for (int colour = 1; colour <= 5; ++colour) {
        const int wizard = PickRandomCreatureTypeForWizardTier(colour, 20);
        ASSERT_GT(wizard, 0);
        for (int entry : {17, 18}) {
            char text[512];
            checked_sprintf(text, sizeof text, AdvTextLine(g_adv_dungeon, entry), GetCreatureName(wizard), "Iron Gate");
            EXPECT_NE(std::string(text).find(g_adv_wizardnames[colour]), std::string::npos) << "DUNGEON " << entry << ": " << text;
            EXPECT_FALSE(has_word(text, "it") || has_word(text, "its")) << "DUNGEON " << entry << ": " << text;
        }
    }
    ASSERT_GE(LoadTextSectionLines("AdvStrings.txt", "CAVELIST"), 1);
    const std::string clue_list = g_text_lines[0];
    ASSERT_TRUE(has_word(clue_list, "below")) << "the clue list names a castle's place as one below it: " << clue_list;
    const std::string intro = AdvTextLine(g_adv_dungeon, 15);
    EXPECT_TRUE(has_word(intro, "below")) << "DUNGEON 15: " << intro;
    EXPECT_EQ(lower(intro).find("this castle"), std::string::npos) << "DUNGEON 15: " << intro;
}

// The siege's news and the quest panel name the army's leader with its article ("The army of Tide Witch" lacked it),
// count the towns a wizard still needs in the right number ("Only 1 more towns"), and no wizard's name carries a
// comma that a sentence around it would have to close ("The castle of Thalassa, Queen of the Deep rises").
TEST_F(ShippedTexts, TheWizardsNewsReadsAsEnglish)
{
    int type = 1;
    while (type < WORLD_CREATURE_TYPES && g_valdrenne_monster_definitions[type].article[0] == '\0') ++type;
    ASSERT_LT(type, WORLD_CREATURE_TYPES);
    g_town_slots[9] = TownSlot{2, 20, 20, 0, 0, 0, {}, {}, {}, 0, 0, 0, 0};
    g_lair_or_monster_slots[7] = LairMonsterSlot{type, 20 * 32 + 16, 20 * 32 + 16, 2, 0, 0, {}, 0};
    BuildQuestStatusMessage();
    const std::string leader = BuildCreatureNameWithArticle(type);
    EXPECT_NE(std::string(g_quest_status_message).find(leader), std::string::npos) << g_quest_status_message;
    g_lair_or_monster_slots[7].creature_type = -1;
    for (int colour = 1; colour <= 5; ++colour) {
        EXPECT_EQ(std::string(g_adv_wizardnames[colour]).find(','), std::string::npos) << g_adv_wizardnames[colour];
        const std::string one = SiegeTownsLeftLine(colour, 1), two = SiegeTownsLeftLine(colour, 2);
        EXPECT_TRUE(has_word(one, "town") && !has_word(one, "towns")) << one;
        EXPECT_NE(two.find("2"), std::string::npos) << two;
        EXPECT_TRUE(has_word(two, "towns")) << two;
    }
}

// The clue screen's rules of a place, as a player reads them together: a loss ends every visit; a dungeon's life
// carries from duel to duel, a castle's is restored after every duel, and no place is told both.
TEST_F(ShippedTexts, APlacesLifeRulesDoNotContradictEachOther)
{
    const struct {
        int rules;
        const char* says;
        const char* never;
    } places[] = {{0x01, "carries", "restored"}, {0x03, "restored", "carries"}};
    for (const auto& place : places) {
        int lines[8];
        const int n = CastleDungeonRuleLines(place.rules, -1, lines);
        std::string shown;
        for (int i = 0; i < n; ++i) shown += std::string(AdvLine(g_adv_cave_showclues, lines[i])) + " ";
        EXPECT_TRUE(has_word(shown, "loss")) << std::hex << place.rules << ": " << shown;
        EXPECT_TRUE(has_word(shown, place.says)) << std::hex << place.rules << ": " << shown;
        EXPECT_FALSE(has_word(shown, place.never)) << std::hex << place.rules << ": " << shown;
    }
}

// A castle's last duel is the wizard's own: the tier-20 creature of each colour is that wizard, by name, by
// gender, and on the duel screen, whose texts name the opponent up to the first '-' of its name: every creature's
// name reads whole there too.
TEST_F(ShippedTexts, TheWizardsDuelIsAnnouncedWithTheWizardsName)
{
    for (int type = 1; type < WORLD_CREATURE_TYPES; ++type) {
        const std::string name = GetCreatureName(type);
        if (name.empty()) continue;
        duel_opponent_display_name(type, g_saved_player_name, sizeof g_saved_player_name);
        char cut[sizeof g_saved_player_name];
        duel_screen_opponent_name_prefix(cut);
        EXPECT_EQ(std::string(cut), name) << "creature " << type << " as the duel's texts name it";
    }
    for (int colour = 1; colour <= 5; ++colour) {
        const int type = PickRandomCreatureTypeForWizardTier(colour, 20);
        ASSERT_GT(type, 0) << colour;
        const std::string wizard = g_adv_wizardnames[colour];
        EXPECT_EQ(std::string(BuildCreatureNameWithArticle(type)), wizard) << "colour " << colour;
        EXPECT_EQ(IsCreatureTypeFeminine(type), IsWizardColorFeminine(colour)) << "colour " << colour;
        char shown[64];
        duel_opponent_display_name(type, shown, sizeof shown);
        EXPECT_EQ(std::string(shown), wizard) << "the duel screen, colour " << colour;
    }
}

// ---- the wizards' pronouns ----------------------------------------------------------------------------------------

TEST_F(ShippedTexts, EachWizardsNameCarriesTheGenderItsPronounsUse)
{
    const char* const kHer[] = {"lady", "queen", "princess", "mistress", "dame", "empress"};
    const char* const kHis[] = {"lord", "king", "prince", "master", "sir", "emperor"};
    const auto any = [](const std::string& name, const char* const* words, size_t n) {
        const std::string l = lower(name);
        for (size_t i = 0; i < n; ++i)
            if (l.find(words[i]) != std::string::npos) return true;
        return false;
    };
    for (int colour = 1; colour <= 5; ++colour) {
        const std::string name = g_adv_wizardnames[colour];
        const bool her = any(name, kHer, 6), his = any(name, kHis, 6);
        EXPECT_NE(her, his) << name << ": a name tells its wizard's gender by one title";
        EXPECT_EQ(her, IsWizardColorFeminine(colour) != 0) << name << " is spoken of as " << (IsWizardColorFeminine(colour) ? "she" : "he");
    }
    // The lines the wizard's gender picks: the first of each pair for her, the second for him.
    struct Pair {
        const char* const* table;
        int feminine;
        const char* what;
    };
    const Pair pairs[] = {
        {g_adv_visit, 10, "VISIT"},       {g_adv_visit, 13, "VISIT"},         {g_adv_newsflash, 6, "NEWSFLASH"},
        {g_adv_newsflash, 8, "NEWSFLASH"}, {g_adv_dungeon, 11, "DUNGEON"},     {g_adv_castlewin, 0, "CASTLEWIN"},
        {g_adv_encounter_preduel, 3, "ENCOUNTER_PREDUEL"},
    };
    for (const Pair& p : pairs) {
        const std::string her = p.table[p.feminine], him = p.table[p.feminine + 1];
        EXPECT_FALSE(has_word(her, "he") || has_word(her, "his") || has_word(her, "him")) << p.what << " " << p.feminine << ": " << her;
        EXPECT_FALSE(has_word(him, "she") || has_word(him, "her")) << p.what << " " << p.feminine + 1 << ": " << him;
    }
}

// After a won duel the clue's offer speaks of the creature by the creature's gender ("She knows a secret"), and the
// reward's intro is picked by the player's figure: it speaks to the player as a lady or a lord and of nobody as he or
// she, or a creature would be "she" in one line and "he" in the next.
TEST_F(ShippedTexts, TheLinesAfterAWonDuelSpeakOfTheCreatureAsOneGender)
{
    const std::string her = g_adv_encounter_postduel[3], him = g_adv_encounter_postduel[4];
    EXPECT_TRUE(has_word(her, "she") && !has_word(her, "he")) << her;
    EXPECT_TRUE(has_word(him, "he") && !has_word(him, "she")) << him;
    for (int line = 8; line <= 15; ++line) {
        const std::string text = g_adv_encounter_postduel[line];
        for (const char* pronoun : {"she", "her", "hers", "he", "his", "him"})
            EXPECT_FALSE(has_word(text, pronoun)) << "line " << line << ": " << text;
        EXPECT_TRUE(has_word(text, line % 2 == 0 ? "lady" : "lord")) << "line " << line << ": " << text;
    }
}

// ---- the dice -----------------------------------------------------------------------------------------------------

TEST_F(ShippedTexts, TheDiceSayWhatTheNextDuelGets)
{
    // Three friendly cities, then two dice that promise 1 and 2 life: the line tells the life of both and the next
    // duel's whole life, as the board's duel counts it.
    for (int i : {4, 5, 6}) g_town_slots[i] = TownSlot{2, i, 1, 0, 0x01, 0, {}, {}, {}, 0, 0, 0, 0};
    g_next_duel_life_delta = 0;
    g_dungeon_life_reward_delta = 0;
    g_next_duel_card_id = -1;
    PromiseNextDuelLife(1);
    PromiseNextDuelLife(2);
    const int life = CountDuelPoolEligibleTowns() + NextDuelPromisedLife() + g_dungeon_life_reward_delta;
    ASSERT_EQ(life, 6);
    int card = 6;  // a card the dice may put in play: an id from 6 on (1-5 are life bonuses)
    while (card < CARD_TABLE_ROWS && AdventureCardName(card)[0] == '\0') ++card;
    ASSERT_LT(card, CARD_TABLE_ROWS);
    const struct {
        int bonus;           // the last die: its life alone (-1), or a card the next duel starts with in play
        const char* name;    // the card's name the line must hold
    } dice[] = {{-1, nullptr}, {card, AdventureCardName(card)}};
    for (const auto& die : dice) {
        g_next_duel_card_id = die.bonus;
        char bonus[256] = "";
        AppendDungeonRewardDescription(bonus, sizeof bonus);
        EXPECT_TRUE(has_word(bonus, "3")) << "both dice's life: " << bonus;
        EXPECT_NE(std::string(bonus).find("6"), std::string::npos) << "the next duel's whole life: " << bonus;
        EXPECT_FALSE(has_word(bonus, "more")) << "the second number is the whole life, not an addition: " << bonus;
        if (die.name != nullptr) {
            EXPECT_NE(std::string(bonus).find(die.name), std::string::npos) << bonus;
        }
    }
    // A card the dice choose only starts the next duel in play: it is not found or kept.
    char message[512];
    checked_sprintf(message, sizeof message, AdvTextLine(g_adv_dungeon, 0), "Iron Gate");
    for (const char* word : {"find", "found", "yours", "keep", "collection"})
        EXPECT_FALSE(has_word(message, word)) << "DUNGEON 0: " << message;
    EXPECT_TRUE(has_word(message, "next duel")) << "DUNGEON 0: " << message;
    // A bonus of 0 is the first turn (the next duel skips the coin toss).
    g_next_duel_card_id = 0;
    char first[256] = "";
    AppendDungeonRewardDescription(first, sizeof first);
    EXPECT_TRUE(has_word(first, "first")) << first;
    // Life brought onto the board (it waits in the carried life) is life the board's next duel gets, and is told.
    g_next_duel_card_id = -1;
    g_dungeon_life_reward_delta = 0;
    g_next_duel_life_delta = 5;
    char brought[256] = "";
    AppendDungeonRewardDescription(brought, sizeof brought);
    EXPECT_NE(std::string(brought).find("+5"), std::string::npos) << brought;
    // Nothing to get: nothing told, no "+0 life".
    g_next_duel_life_delta = 0;
    char nothing[256] = "";
    AppendDungeonRewardDescription(nothing, sizeof nothing);
    EXPECT_STREQ(nothing, "");
}

}  // namespace
