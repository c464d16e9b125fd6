// Adventure screens whose texts must read whole where a player meets them: each screen is reached in the program's
// own code on a generated world with the shipped texts and pictures, the record of drawn text takes what the screen
// shows, and the test checks that every text lies where it belongs (inside its field, tag or panel, clear of the
// pictures beside it) and that nothing covers it.
#include "screen_state_kit.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <cstring>
#include <string>
#include <vector>

#include "adventure/adventure_card_drawing.h"
#include "adventure/adventure_text_files.h"
#include "adventure/card_browser.h"
#include "adventure/castle_endgame.h"
#include "adventure/dungeonCluesScreen.h"
#include "adventure/encounter_rewards.h"
#include "adventure/encounter_screens.h"
#include "adventure/duel_launch.h"
#include "adventure/dungeonEncounter.h"
#include "adventure/dungeon_maze.h"
#include "adventure/mapScreen.h"
#include "adventure/screen_kit.h"
#include "adventure/visit_screen.h"
#include "adventure/adventure_ui.h"
#include "adventure/visitLocation.h"
#include "adventure/world_lair_monster_encounter.h"
#include "adventure/lair_events.h"
#include "data/checked_format.h"
#include "adventure/world_interface.h"
#include "adventure/world_panels.h"
#include "adventure/world_view.h"
#include "art/gfx_palette.h"
#include "data/card_csv.h"
#include "duel/duel_card_state.h"
#include "duel/next_duel_promises.h"
#include "support/screen_catalogue.h"
#include "support/text_checks.h"

ADVENTURE_TEST_FILE(loctest::kScreenStateFamilies);

namespace {

using namespace loctest;

std::string describe(const RECT& r)
{
    return textcheck::describe(r);
}

// The texts of the screen as the code under test left it, taken while the screen waits for its input.
class ReadWhole : public RecordedScreenTest {
protected:
    void look_now(catalogue::Look* look)
    {
        script().call([look] { *look = catalogue::look_at_screen_dc(global_main_hdc); });
    }
    // Every fault the record's checks find on the screen, one line each.
    static std::string faults_of(const std::string& screen, const std::vector<TextSeen>& texts)
    {
        std::string out;
        for (const textcheck::Fault& f : textcheck::check_texts(screen, texts)) out += f.message + "\n";
        return out;
    }
    // Once the screen shows a text holding `text` (looked at every few pumps, a bounded number of times), runs
    // `then` with that look in that pump.
    // `press` (when not 0) is given every tenth look: the screens before it wait for a key.
    static void when_shown(const std::string& text, std::function<void(const catalogue::Look&)> then, int32_t press = 0,
                           int tries = 400)
    {
        script().wait(20);
        script().call([text, then, press, tries] {
            const catalogue::Look look = catalogue::look_at_screen_dc(global_main_hdc);
            bool shown = false;
            for (const TextSeen& t : look.texts) shown |= t.text.find(text) != std::string::npos;
            if (shown || tries == 0) {
                then(look);
                return;
            }
            if (press != 0 && tries % 10 == 0) script().key(press);
            when_shown(text, then, press, tries - 1);
        });
    }
    // The texts' lines, top to bottom, each a row of paper below the last one's letters; answers the pairs that touch.
    static std::string lines_touching(const std::vector<TextSeen>& texts)
    {
        std::vector<RECT> boxes;
        for (const TextSeen& t : texts) boxes.push_back(t.ink);
        std::sort(boxes.begin(), boxes.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });
        std::string out;
        for (size_t k = 1; k < boxes.size(); ++k)
            if (boxes[k].top <= boxes[k - 1].bottom) out += textcheck::describe(boxes[k - 1]) + " and " + textcheck::describe(boxes[k]) + " touch\n";
        return out;
    }
};

// ---- the clue screen ----------------------------------------------------------------------------------------------

// A dungeon with every clue known, its longest rules and the longest starting card: each line stands whole on the
// dark panel, left of the framed view of the land around the place (drawn after the lines, it hid their ends).
TEST_F(ReadWhole, TheClueLinesStandLeftOfTheLandsView)
{
    const int slot = 5;
    CastleDungeonSlot& place = g_castle_dungeon_slots[slot];
    const int card = longest_opening_card();
    ASSERT_GE(card, 0);
    place.clue_bits = 0x07;
    place.rules = 0x01 | 0x10 | 0x40 | 0x80;
    place.opening_card = global_cards_data[card].card_id;
    catalogue::Look look;
    script().wait(5);
    look_now(&look);
    script().key(' ');
    ShowDungeonClueDetailScreen(slot);
    ASSERT_FALSE(look.texts.empty());
    catalogue::keep("adventure", "read_whole_clue_detail", look);
    // The view's frame, as the screen draws it; the reward cards stand below it, fanned as the screen lays them.
    const int view_left = S(244) + 10, view_bottom = S(12) + 10 + S(225) - 24;
    std::vector<TextSeen> lines;
    for (const TextSeen& t : look.texts)
        if (t.ink.top < view_bottom) lines.push_back(t);
    EXPECT_EQ(faults_of("clue detail", lines), "");
    for (const TextSeen& t : lines) {
        EXPECT_LT(t.ink.right, view_left) << "\"" << t.text << "\" ink " << describe(t.ink) << " runs under the land's view";
    }
    EXPECT_GE(lines.size(), 8u) << textcheck::describe(look.texts);
}

// ---- the special rewards' page --------------------------------------------------------------------------------------

// A creature beaten under its special rules whose reward puts a card on the page (its own card joins the collection,
// or starts the next duel in play), told as the game tells it: the introduction under the portrait and the reward's
// box read whole, inside the room beside the card and clear of it. At their whole length they ran under the card,
// cut. The introduction changes with the level and the player figure's sex: every creature that gives a card is met
// at the level and sex of its longest introduction, and the one of the longest words at every level and either sex.
TEST_F(ReadWhole, ASpecialRewardsWordsStandWholeBesideItsCard)
{
    const int saved_level = g_valdrenne_difficulty, saved_figure = g_player_is_male;
    auto intro_of = [](int type, int level, int figure) {
        g_player_is_male = figure;
        return EncounterLine(AdvLine(g_adv_encounter_postduel, 8 + 2 * level + (IsPlayerAvatarFemale() ? 0 : 1)),
                             BuildCreatureNameDefinite(type));
    };
    struct Case {
        int type, level, figure;
    };
    std::vector<Case> cases;
    int longest = -1;
    size_t longest_words = 0;
    for (int type = 1; type < WORLD_CREATURE_TYPES; ++type) {
        const MonsterDefinition& d = g_valdrenne_monster_definitions[type];
        const int card = FindCardIndexByCsvid(d.opening_card);
        if ((d.reward_flags & (0x4 | 0x20)) == 0 || card < 6) continue;
        Case widest{type, 0, 0};
        for (int level = 0; level < 4; ++level)
            for (int figure : {0, 1})
                if (intro_of(type, level, figure).size() > intro_of(type, widest.level, widest.figure).size()) widest = {type, level, figure};
        cases.push_back(widest);
        const size_t words = intro_of(type, widest.level, widest.figure).size() + std::strlen(global_cards_data[card].short_name);
        if (words > longest_words) longest = type, longest_words = words;
    }
    ASSERT_GE(longest, 0) << "the generated creatures hold one whose special reward shows a card";
    for (int level = 0; level < 4; ++level)
        for (int figure : {0, 1}) cases.push_back({longest, level, figure});
    for (const Case& c : cases) {
        const int type = c.type, level = c.level, figure = c.figure;
        const MonsterDefinition& d = g_valdrenne_monster_definitions[type];
        const int flag = d.reward_flags & (0x4 | 0x20);
        const int card = FindCardIndexByCsvid(d.opening_card);
        SCOPED_TRACE(std::string(BuildCreatureNameDefinite(type)) + ", level " + std::to_string(level) + ", figure " +
                     std::to_string(figure) + ", reward " + std::to_string(flag));
        g_valdrenne_difficulty = level;
        g_player_is_male = figure;
        SpendNextDuelPromises();
        catalogue::Look look;
        script().wait(5);
        look_now(&look);
        script().key(kEnter);
        DrawEncounterSpecialRewardScreen(type);
        ApplyEncounterSpecialRewards(type, flag);
        script().reset();
        ASSERT_FALSE(look.texts.empty());
        int r[4];
        AdventureCardScreenRect(SPECIAL_REWARD_CARD_X, SPECIAL_REWARD_CARD_Y, 80, 112, 1, r);
        const RECT shown_card{r[0], r[1], r[2], r[3]};
        const WordsRoom room = SpecialRewardWordsRoom(card);
        // The page's words: every text drawn outside the card.
        std::vector<TextSeen> words;
        for (const TextSeen& t : look.texts)
            if (!(t.given.left >= shown_card.left && t.given.right <= shown_card.right && t.given.top >= shown_card.top &&
                  t.given.bottom <= shown_card.bottom))
                words.push_back(t);
        const int intro = 8 + 2 * level + (IsPlayerAvatarFemale() ? 0 : 1);
        const std::string told =
            EncounterLine(AdvLine(g_adv_encounter_postduel, flag == 0x4 ? 19 : 21), global_cards_data[card].short_name);
        EXPECT_EQ(faults_of("special reward", words), "");
        // Wrapped, each shows as its lines one after another.
        std::string read;
        for (const TextSeen& t : words) read += (read.empty() ? "" : " ") + t.text;
        for (const std::string& meant : {EncounterLine(AdvLine(g_adv_encounter_postduel, intro), BuildCreatureNameDefinite(type)), told})
            EXPECT_NE(read.find(meant), std::string::npos) << "\"" << meant << "\" does not read whole in: " << read;
        auto meets = [](const RECT& a, const RECT& b) { return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom; };
        for (const TextSeen& t : words) {
            EXPECT_FALSE(meets(t.ink, shown_card)) << "\"" << t.text << "\" ink " << describe(t.ink) << " meets the card " << describe(shown_card);
            EXPECT_FALSE(meets(t.given, shown_card)) << "\"" << t.text << "\" stands in " << describe(t.given) << ", over the card " << describe(shown_card);
            EXPECT_GE(t.given.left, room.left) << "\"" << t.text << "\" " << describe(t.given);
            EXPECT_LE(t.given.right, room.right) << "\"" << t.text << "\" " << describe(t.given);
        }
        if (HasFailure()) {
            catalogue::keep("adventure", "read_whole_special_reward_card", look);
            g_valdrenne_difficulty = saved_level;
            g_player_is_male = saved_figure;
            return;
        }
    }
    g_valdrenne_difficulty = saved_level;
    g_player_is_male = saved_figure;
}

// ---- a lost ante card ------------------------------------------------------------------------------------------------

// A defeat's card with every other deck losing a copy of it, at each place the game shows a lost card: a creature's or
// a held town's, and a castle's or dungeon's row of lost cards, each card moved by up to the ten scaled units of
// its chance. The words that the decks lose it read whole beside the card, clear of it, inside the screen: beside
// a castle's second or third card they stood over it.
TEST_F(ReadWhole, ALostCardsDeckWordsStandClearOfTheCard)
{
    const int card = 20;
    std::vector<std::pair<int, int>> places = {{23, 80}};
    for (int i = 0; i < 3; ++i)
        for (int nudge : {0, S(10) - 1}) places.push_back({33 + 98 * i + nudge, 80 + nudge});
    for (const auto& [x, y] : places) {
        SCOPED_TRACE("the card at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
        ShowFullScreenPicture("losedul2.pic", 0);
        ShowLostAnteCard(card, x, y, AdvLine(g_adv_encounter_postduel, 27), 0b111);
        const catalogue::Look look = catalogue::look_at_screen_dc(global_main_hdc);
        int r[4];
        AdventureCardScreenRect(x, y, 80, 112, 1, r);
        const RECT shown_card{r[0], r[1], r[2], r[3]};
        // The shipped line's words before the deck's number begin each of them.
        const std::string line = AdvLine(g_adv_encounter_postduel, 35);
        const std::string begins = line.substr(0, line.find('%'));
        std::vector<TextSeen> words;
        for (const TextSeen& t : look.texts)
            if (!begins.empty() && t.text.rfind(begins, 0) == 0) words.push_back(t);
        EXPECT_EQ(words.size(), 3u) << textcheck::describe(look.texts);
        EXPECT_EQ(faults_of("lost card", words), "");
        for (const TextSeen& t : words) {
            const bool meets = t.given.left < shown_card.right && shown_card.left < t.given.right &&
                               t.given.top < shown_card.bottom && shown_card.top < t.given.bottom;
            EXPECT_FALSE(meets) << "\"" << t.text << "\" stands in " << describe(t.given) << ", over the card " << describe(shown_card);
            EXPECT_GE(t.given.left, 0);
            EXPECT_LE(t.given.right, global_screen_width);
        }
    }
}

// ---- the quest panel ------------------------------------------------------------------------------------------------

// A siege, a bonus for the next duel and a task at once: the panel's lines stand apart from each other and off the
// edges of its dark field (they ran from its top edge to its bottom edge, touching each other).
TEST_F(ReadWhole, TheQuestPanelsLinesStandApartInsideItsField)
{
    // The army's leader: the creature of the longest name among those with an article, as a siege may send.
    int leader = -1;
    for (int type = 1; type < WORLD_CREATURE_TYPES; ++type) {
        const MonsterDefinition& d = g_valdrenne_monster_definitions[type];
        if (d.article[0] != '\0' && d.tier > 0 && d.tier <= 16 && (leader < 0 || std::strlen(d.name) > std::strlen(g_valdrenne_monster_definitions[leader].name)))
            leader = type;
    }
    ASSERT_GT(leader, 0);
    const int city = town_of_kind(2);
    ASSERT_GE(city, 0);
    const TownSlot& target = g_town_slots[city];
    g_lair_or_monster_slots[7] = LairMonsterSlot{leader, target.tile_x * 32 + 16, target.tile_y * 32 + 16, 4, 0, 0, {}, 0};
    g_current_quest_destination = city;
    g_current_quest_type = 2;
    g_current_quest_color = 3;
    g_current_quest_deadline = g_quest_restock_timer + 40;
    g_next_duel_life_delta = 2;
    RefreshAdventureInterfaceLayout();
    DrawAdventureInterfaceLayout(1);
    const catalogue::Look look = catalogue::look_at_screen_dc(global_main_hdc);
    g_current_quest_destination = -1;
    g_next_duel_life_delta = 0;
    g_lair_or_monster_slots[7].creature_type = -1;
    catalogue::keep("adventure", "read_whole_quest_panel", look);
    // The panel's dark field, in the picture's design units; the lines keep 2 pixels off its top and bottom edges.
    const RECT field{S(403 + 38), S(329 + 5), S(403 + 38 + 176), S(329 + 5 + 87)};
    std::vector<TextSeen> lines;
    for (const TextSeen& t : look.texts)
        if (t.ink.left >= field.left && t.ink.right <= field.right && t.ink.top >= field.top - 4 && t.ink.bottom <= field.bottom + 4)
            lines.push_back(t);
    ASSERT_GE(lines.size(), 5u) << textcheck::describe(look.texts);
    EXPECT_EQ(faults_of("quest panel", lines), "");
    for (const TextSeen& t : lines) {
        EXPECT_GE(t.ink.top, field.top + 2) << "\"" << t.text << "\" " << describe(t.ink) << " touches the field's top " << describe(field);
        EXPECT_LE(t.ink.bottom, field.bottom - 2) << "\"" << t.text << "\" " << describe(t.ink) << " touches the field's bottom " << describe(field);
    }
    // Lines apart: a pixel row of paper between one line's ink and the next's.
    std::vector<RECT> boxes;
    for (const TextSeen& t : lines) boxes.push_back(t.ink);
    std::sort(boxes.begin(), boxes.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });
    for (size_t k = 1; k < boxes.size(); ++k)
        EXPECT_GT(boxes[k].top, boxes[k - 1].bottom) << describe(boxes[k - 1]) << " and " << describe(boxes[k]) << " touch";
}

// What the next duel was promised, as the world's quest panel and the encounter's quest board tell it beside an army
// on the march and a task: each promise reads in its own words, none run into the heading or into another ("Next
// duel: 3 more lifeMagmashell Wall", "Next duel:Clarion of the Vanguard"), and every line stands inside its field,
// legible. The card is the creature or artifact of the longest name, as the dice may promise one.
TEST_F(ReadWhole, EachPromiseOfTheNextDuelReadsApartOnThePanelAndTheBoard)
{
    int card = -1;
    for (int row = 6; row < CARD_FIRST_EFFECT_ROW; ++row)
        if (global_cards_data[row].card_id > 0 && (global_cards_data[row].type & 0x42) != 0 &&
            (card < 0 || std::strlen(global_cards_data[row].short_name) > std::strlen(global_cards_data[card].short_name)))
            card = row;
    ASSERT_GE(card, 0);
    const int city = town_of_kind(2);
    ASSERT_GE(city, 0);
    const TownSlot& target = g_town_slots[city];
    const auto words_of = [](const std::string& text) {
        std::vector<std::string> words;
        std::string word;
        for (const char c : text + " ") {
            if (c != ' ' && c != '\n') {
                word += c;
            } else if (!word.empty()) {
                words.push_back(word);
                word.clear();
            }
        }
        return words;
    };
    const auto reads = [&words_of](const std::vector<std::string>& all, const std::string& phrase) {
        const std::vector<std::string> part = words_of(phrase);
        return !part.empty() && std::search(all.begin(), all.end(), part.begin(), part.end()) != all.end();
    };
    const auto life_words = [](int line, int amount) {
        char text[128];
        checked_sprintf(text, sizeof text, AdvLine(g_adv_queststatus, line), amount);
        return std::string(text);
    };
    const std::string heading = AdvLine(g_adv_queststatus, 1);
    const std::string first_turn = AdvLine(g_adv_queststatus, 4);
    const std::string name = global_cards_data[card].short_name;
    const struct {
        const char* what;
        int life;
        bool first;
        bool card;
        std::vector<std::string> promises;
    } cases[] = {
        {"life and a card in play", 3, false, true, {life_words(2, 3), name}},
        {"less life and a card in play", -2, false, true, {life_words(3, 2), name}},
        {"a card in play alone", 0, false, true, {name}},
        {"life and the first turn", 2, true, false, {life_words(2, 2), first_turn}},
    };
    struct Surface {
        const char* what;
        std::function<void()> draw;
        RECT field;
    };
    int board[4];
    EncounterStatusBoardRect(4, board);
    const Surface surfaces[] = {
        {"the world's quest panel", [] { DrawAdventureInterfaceLayout(1); }, RECT{S(403 + 38), S(329 + 5), S(403 + 38 + 176), S(329 + 5 + 87)}},
        {"the encounter's quest board", [] { DrawEncounterScreen(4, 3); }, RECT{board[0], board[1], board[0] + board[2], board[1] + board[3]}},
    };
    for (const auto& c : cases) {
        for (const Surface& surface : surfaces) {
            SCOPED_TRACE(std::string(c.what) + " on " + surface.what);
            g_lair_or_monster_slots[7] = LairMonsterSlot{3, target.tile_x * 32 + 16, target.tile_y * 32 + 16, 4, 0, 0, {}, 0};
            g_current_quest_destination = city;
            g_current_quest_type = 2;
            g_current_quest_color = 3;
            g_current_quest_deadline = g_quest_restock_timer + 40;
            SpendNextDuelPromises();
            if (c.life != 0) PromiseNextDuelLife(c.life);
            if (c.first) PromiseNextDuelFirstTurn();
            if (c.card) {
                ASSERT_NE(PromiseNextDuelCard(card), 0);
            }
            RefreshAdventureInterfaceLayout();
            surface.draw();
            const catalogue::Look look = catalogue::look_at_screen_dc(global_main_hdc);
            SpendNextDuelPromises();
            g_current_quest_destination = -1;
            g_lair_or_monster_slots[7].creature_type = -1;
            std::vector<TextSeen> lines;
            for (const TextSeen& t : look.texts)
                if (t.seen > 0 && t.ink.left >= surface.field.left - 4 && t.ink.right <= surface.field.right + 4 &&
                    t.ink.top >= surface.field.top - 4 && t.ink.bottom <= surface.field.bottom + 4)
                    lines.push_back(t);
            std::sort(lines.begin(), lines.end(), [](const TextSeen& a, const TextSeen& b) { return a.ink.top < b.ink.top; });
            // The field's lines read top to bottom, a line's end read as a blank.
            std::vector<std::string> read;
            for (const TextSeen& t : lines)
                for (const std::string& w : words_of(t.text)) read.push_back(w);
            const std::string shown = textcheck::describe(lines);
            EXPECT_TRUE(reads(read, heading)) << "the heading: " << shown;
            for (const std::string& promise : c.promises) EXPECT_TRUE(reads(read, promise)) << "\"" << promise << "\" apart: " << shown;
            EXPECT_EQ(faults_of(surface.what, lines), "");
        }
    }
}

// ---- the card browser -------------------------------------------------------------------------------------------------

// A card the player owns shows how many copies beside its name, apart from it: "Fenmoor Thrall-1" reads as a name.
TEST_F(ReadWhole, TheCardBrowserShowsTheOwnedCountApartFromTheName)
{
    const int colour = 3;
    int listed[2048];
    const int n = BuildCardBrowserList(colour, 1, 1 << colour, 0, listed, 2048);
    ASSERT_GT(n, 2);
    for (int32_t& e : deck) e = -1;
    const int owned = listed[1];
    AddCardToDeckSorted(owned);
    AddCardToDeckSorted(owned);
    catalogue::Look look;
    script().wait(5);
    look_now(&look);
    script().key(0x011B);  // Done
    RunCardBrowser("Browse", 1 << colour, -1, 1, 1);
    catalogue::keep("adventure", "read_whole_card_browser", look);
    const std::string name = global_cards_data[owned].short_name;
    const TextSeen* shown = nullptr;
    for (const TextSeen& t : look.texts)
        if (t.text.rfind(name, 0) == 0) shown = &t;
    ASSERT_NE(shown, nullptr) << name << " is not listed:\n" << textcheck::describe(look.texts);
    EXPECT_EQ(shown->text, name + " (2)") << "the count stands apart from the name";
    // A card not owned shows its name alone.
    const std::string other = global_cards_data[listed[0]].short_name;
    bool alone = false;
    for (const TextSeen& t : look.texts) alone |= t.text == other;
    EXPECT_TRUE(alone) << other << ":\n" << textcheck::describe(look.texts);
}

// ---- the castle's taunt ------------------------------------------------------------------------------------------------

// A creature's duel lost in the castle of the wizard with the longest name: the wizard's taunt stands inside the
// world's view, not out on the frame, and the status strip behind it counts the pool without the card the duel took,
// not as it was before the duel.
TEST_F(ReadWhole, TheCastlesTauntStaysInsideTheViewOverAStripThatCountsThePoolAsItIs)
{
    int colour = 1;
    for (int c = 2; c <= 5; ++c)
        if (std::strlen(g_adv_wizardnames[c]) > std::strlen(g_adv_wizardnames[colour])) colour = c;
    const int slot = colour - 1;
    char taunt[256];
    checked_sprintf(taunt, sizeof taunt, AdvTextLine(g_adv_dungeon, IsWizardColorFeminine(colour) ? 11 : 12), g_adv_wizardnames[colour]);
    g_set_duel_result = 0;
    g_castle_dungeon_slots[slot].clue_bits = 6;
    catalogue::Look look;
    int menu_left = 0, menu_right = 0, active = 0, total = 0;
    script().wait(300);
    script().call([] {
        g_dungeon_grid[g_dungeon_player_x][g_dungeon_player_y - 1] = DUNGEON_CELL_OPEN | DUNGEON_CELL_REVEALED | DUNGEON_EVENT_CREATURE_FIRST << 4;
    });
    script().key(kEnter);  // the intro
    script().wait(100);
    script().key(0x4700);   // north, onto the creature
    const std::string fixed = std::string(taunt).substr(std::strlen(g_adv_wizardnames[colour]));
    when_shown(fixed, [&](const catalogue::Look& seen) {
        look = seen;
        menu_left = g_text_menu_left;
        menu_right = g_text_menu_right;
        RecountDeckCardTotals();
        active = g_deck_active_card_count;
        total = g_deck_total_card_count;
        for (int k = 0; k < 4; ++k) {
            script().key(kEnter);
            script().wait(300);
        }
    }, kEnter);
    script().set_idle_limit(3000);
    EnterCastleDungeon(slot);
    script().reset();
    catalogue::keep("adventure", "read_whole_castle_taunt", look);
    const TextSeen* shown = catalogue::find_text(look, taunt);
    ASSERT_NE(shown, nullptr) << taunt << " is not shown:\n" << textcheck::describe(look.texts);
    const RECT view{S(VISIT_BACKDROP_X), S(VISIT_BACKDROP_Y), S(VISIT_BACKDROP_X + VISIT_BACKDROP_W), S(VISIT_BACKDROP_Y + VISIT_BACKDROP_H)};
    EXPECT_GE(menu_left, view.left) << "the taunt's box";
    EXPECT_LE(menu_right, view.right) << "the taunt's box runs out of the view " << describe(view);
    EXPECT_LE(shown->ink.right, view.right) << describe(shown->ink);
    const std::string count = std::to_string(active) + "/" + std::to_string(total);
    EXPECT_NE(catalogue::find_text(look, count), nullptr) << "the strip counts the pool as it is, " << count << ":\n"
                                                          << textcheck::describe(look.texts);
}

// ---- the quest town's name on the world's view ---------------------------------------------------------------------

// A running quest whose destination is the city; answers the name the world's view gives the city for it.
std::string quest_to(int city)
{
    g_current_quest_destination = city;
    g_current_quest_type = 2;
    g_current_quest_color = 3;
    g_current_quest_deadline = g_quest_restock_timer + 40;
    return BuildQuestLocationName(city, city, g_current_quest_color);
}

// The player walks past the quest's town, the view scrolling: on every frame the town's name shows once, whole and
// inside the view, whether the cached terrain ends under it or the scroll moves it.
TEST_F(ReadWhole, TheQuestTownsNameReadsWholeAndOnceWhileTheViewScrolls)
{
    const int city = town_of_kind(2);
    ASSERT_GE(city, 0);
    const std::string name = quest_to(city);
    const TownSlot& town = g_town_slots[city];
    const RECT view{104, 76, 104 + 817, 76 + 448};  // the view on the 1024 x 768 screen
    g_world_scroll_cache_ready = 0;
    int frames_with_name = 0;
    // From five tiles south-west of the town to five tiles north-east of it, across the view, in steps of 4 units.
    for (int step = 0; step <= 80; ++step) {
        const int x = (town.tile_x - 5) * 32 + 16 + step * 4, y = (town.tile_y + 5) * 32 + 16 - step * 4;
        RenderAdventureWorldScene(x, y, 0);
        if (step % 4 != 0) continue;
        const catalogue::Look look = catalogue::look_at_screen_dc(global_main_hdc);
        int copies = 0;
        for (const TextSeen& t : look.texts) {
            if (t.text != name) continue;
            ++copies;
            EXPECT_EQ(t.seen, t.reference) << "step " << step << ": \"" << name << "\" is not whole at " << describe(t.ink);
            EXPECT_EQ(t.cut, 0) << "step " << step << ": \"" << name << "\" is cut at " << describe(t.ink);
            EXPECT_TRUE(t.ink.left >= view.left && t.ink.right <= view.right && t.ink.top >= view.top && t.ink.bottom <= view.bottom)
                << "step " << step << ": " << describe(t.ink) << " leaves the view " << describe(view);
        }
        EXPECT_LE(copies, 1) << "step " << step << ": the name is drawn " << copies << " times";
        frames_with_name += copies > 0;
        if (step == 40) catalogue::keep("adventure", "read_whole_quest_town_label", look);
    }
    EXPECT_GE(frames_with_name, 5) << "the name shows while the town crosses the view";
    g_current_quest_destination = -1;
}

// The player walks south-east of the quest's town until it has left the view by its left edge: its name stands
// over the view while the town does, and goes with it; it never floats at the view's edge over land where no town
// stands.
TEST_F(ReadWhole, TheQuestTownsNameShowsOnlyWhileTheTownIsInTheView)
{
    const int city = town_of_kind(2);
    ASSERT_GE(city, 0);
    const std::string name = quest_to(city);
    const TownSlot& town = g_town_slots[city];
    const RECT view{104, 76, 104 + 817, 76 + 448};
    // Where the label anchors and where the town's point falls may lie a few pixels apart.
    const int slack = 16;
    int shown_inside = 0, outside = 0;
    for (int step = 0; step <= 64; step += 2) {
        const int x = town.tile_x * 32 + 16 + step * 8, y = town.tile_y * 32 + 16 + step * 8;
        g_world_scroll_cache_ready = 0;
        RenderAdventureWorldScene(x, y, 0);
        int tx = 0, ty = 0;
        WorldPointOnTheScreen(town.tile_x * 32 + 16, town.tile_y * 32 + 16, &tx, &ty);
        const catalogue::Look look = catalogue::look_at_screen_dc(global_main_hdc);
        const bool named = catalogue::find_text(look, name) != nullptr;
        const bool in = tx >= view.left + slack && tx < view.right - slack && ty >= view.top + slack && ty < view.bottom - slack;
        const bool out = tx < view.left - slack || tx >= view.right + slack || ty < view.top - slack || ty >= view.bottom + slack;
        if (in) {
            EXPECT_TRUE(named) << "step " << step << ": the town stands in the view at (" << tx << ", " << ty << ") without its name";
            ++shown_inside;
        }
        if (out) {
            EXPECT_FALSE(named) << "step " << step << ": the name shows, the town at (" << tx << ", " << ty << ") beyond the view";
            ++outside;
        }
    }
    EXPECT_GT(shown_inside, 0) << "the walk starts with the town in the view";
    EXPECT_GT(outside, 0) << "the walk leaves the town behind";
    g_current_quest_destination = -1;
}

// ---- the world's frame ------------------------------------------------------------------------------------------------

// The view's frame pieces leave the view's picture as it is where the quest-news marker goes: an empty plank with two
// studs on the bottom edge of every view would read as a sign that says nothing.
TEST_F(ReadWhole, NoEmptyPlankStandsOnTheView)
{
    const auto view_pixels = [] {
        g_world_scroll_cache_ready = 0;
        RenderAdventureWorldScene(g_world_player_x, g_world_player_y, 1);
        std::vector<uint32_t> pixels;
        for (int y = 76; y < 76 + 448; ++y)
            for (int x = 104; x < 104 + 817; ++x) {
                const advtest::Rgb c = advtest::screen_pixel(x, y);
                pixels.push_back(static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b));
            }
        return pixels;
    };
    g_current_quest_destination = -1;
    const std::vector<uint32_t> with_marker = view_pixels();
    EncodedSprite* const marker = g_questnew_sprite_entries[2];
    ASSERT_NE(marker, nullptr) << "the marker is loaded and drawn";
    g_questnew_sprite_entries[2] = nullptr;
    const std::vector<uint32_t> without = view_pixels();
    g_questnew_sprite_entries[2] = marker;
    size_t differ = 0;
    for (size_t i = 0; i < with_marker.size(); ++i) differ += with_marker[i] != without[i];
    EXPECT_EQ(differ, 0u) << "pixels the marker draws over the view";
}

// ---- the opening menu ------------------------------------------------------------------------------------------------

// Without a saved game, loading and resuming are disabled: their words are dimmed with their grey buttons (they kept
// the bright ink of the choices a player can make), and still read on the menu's wood.
TEST_F(ReadWhole, TheOpeningMenusDisabledEntriesAreDimmed)
{
    // The menu's rows follow the saves in the player's folder: one of the test's own, empty, whatever saves another
    // test left in the one the process names.
    const vtest::TempDir player;
    const vtest::ScopedEnv player_folder("VALDRENNE_USER_DATA_DIR", player.path().c_str());
    catalogue::Look look;
    int enabled[4] = {0, 0, 0, 0};
    script().wait(3);
    script().call([&] {
        look = catalogue::look_at_screen_dc(global_main_hdc);
        for (int row = 0; row < 4; ++row) enabled[row] = g_opening_menu_entry_enabled[row];
    });
    script().key(kEscape);
    RunOpeningMenu();
    catalogue::keep("adventure", "read_whole_opening_menu", look);
    const auto luminance = [](COLORREF c) {
        const auto channel = [](int v) {
            const double x = v / 255.0;
            return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) + 0.0722 * channel(GetBValue(c));
    };
    double brightest_enabled = 0;
    std::vector<const TextSeen*> disabled;
    for (int row = 0; row < 4; ++row) {
        const TextSeen* t = catalogue::find_text(look, ScreenKitButtonText("openingMenu", row == 3 ? 4 : row));
        ASSERT_NE(t, nullptr) << "row " << row << ":\n" << textcheck::describe(look.texts);
        if (enabled[row])
            brightest_enabled = std::max(brightest_enabled, luminance(t->colour));
        else
            disabled.push_back(t);
    }
    ASSERT_FALSE(disabled.empty()) << "no saved game: loading and resuming are disabled";
    for (const TextSeen* t : disabled) {
        EXPECT_LT(luminance(t->colour), 0.6 * brightest_enabled) << "\"" << t->text << "\" is as bright as a choice";
        EXPECT_GE(textcheck::lowest_contrast(*t), 3.0) << "\"" << t->text << "\" still reads";
    }
}

// ---- a wizard's fall ----------------------------------------------------------------------------------------------------

// The news that a wizard has fallen, with the towns it freed and the reward's line, stands out from the picture's
// pale sky ("Seraphon the Dawn Lord has fallen!" was white on it).
TEST_F(ReadWhole, AWizardsFallReadsOnThePicturesSky)
{
    for (int colour = 1; colour <= 5; ++colour) {
        SCOPED_TRACE(g_adv_wizardnames[colour]);
        char news[512];
        checked_sprintf(news, sizeof news, AdvTextLine(g_adv_castlewin, IsWizardColorFeminine(colour) ? 0 : 1), g_adv_wizardnames[colour]);
        for (int town : {town_of_kind(2), town_of_kind(1)}) {
            const size_t used = std::strlen(news);
            std::snprintf(news + used, sizeof news - used, "\n%s%s", BuildTownDisplayName(town), AdvTextLine(g_adv_castlewin, 2));
        }
        char reward[256];
        checked_sprintf(reward, sizeof reward, AdvTextLine(g_adv_castlewin, 3), g_adv_colorcards[colour]);
        ShowFullScreenPicture("tradscrn.pic", 0);
        DrawDefeatedWizardNews(news, reward);
        const catalogue::Look look = catalogue::look_at_screen_dc(global_main_hdc);
        if (colour == 5) catalogue::keep("adventure", "read_whole_wizard_fall", look);
        ASSERT_GE(look.texts.size(), 4u) << textcheck::describe(look.texts);
        EXPECT_EQ(faults_of("wizard's fall", look.texts), "");
        EXPECT_EQ(lines_touching(look.texts), "");
    }
}

// ---- the game lost ------------------------------------------------------------------------------------------------------

// The lines of the game lost to the wizards stand apart, a row of the sky between one line's letters and the next's
// (not packed with no leading); and the wizard's fall reads the same way.
TEST_F(ReadWhole, TheGameLostLinesStandApart)
{
    struct Ended {};
    SetEndgameExitFunction([](int) { throw Ended{}; });
    const int colour = 4;
    const std::string lost = std::string(AdvLine(g_adv_questfailed, 1)) + "\n" +
                             EncounterLine(AdvLine(g_adv_questfailed, IsWizardColorFeminine(colour) ? 2 : 3), g_adv_wizardnames[colour]) +
                             "\n" + AdvLine(g_adv_questfailed, 5);
    catalogue::Look look;
    script().wait(300);
    look_now(&look);
    script().key(kEnter);
    bool ended = false;
    try {
        ShowGameOverScreenAndExit(lost.c_str(), 16, 12);
    } catch (const Ended&) {
        ended = true;
    }
    SetEndgameExitFunction(nullptr);
    EXPECT_TRUE(ended);
    catalogue::keep("adventure", "read_whole_game_lost", look);
    ASSERT_GE(look.texts.size(), 4u) << textcheck::describe(look.texts);
    EXPECT_EQ(faults_of("game lost", look.texts), "");
    EXPECT_EQ(lines_touching(look.texts), "");
}

// ---- the player on the map --------------------------------------------------------------------------------------------

// The player's mark on the world map is large enough to find (it was a dot of about 3 pixels): in either of its looks
// it changes a square of some 7 design units around the player's tile from the map beneath it.
TEST_F(ReadWhole, ThePlayersMarkOnTheMapIsLargeEnoughToFind)
{
    visit_cities(4);
    int changed[2] = {-1, -1};
    for (int look = 0; look < 2; ++look) {
        script().wait(3 + 10 * look);
        script().call([&changed, look] {
            int r[4];
            MapPlayerMarkRect(r);
            int n = 0;
            for (int y = r[1]; y < r[1] + r[3]; ++y)
                for (int x = r[0]; x < r[0] + r[2]; ++x) {
                    const advtest::Rgb c = advtest::screen_pixel(x, y);
                    const PALETTEENTRY& under = g_palette_entries[ReadGraphicsPixel(1, x, y) & 0xFF];
                    n += c.r != under.peRed || c.g != under.peGreen || c.b != under.peBlue;
                }
            changed[look] = n;
        });
    }
    script().key('d');
    ShowWorldMapScreen(MAP_VIEW_NAMES);
    const int square = S(6) * S(6);
    for (int look = 0; look < 2; ++look) EXPECT_GE(changed[look], square) << "look " << look << ": pixels the mark changes";
}

// ---- a card's caption -------------------------------------------------------------------------------------------------

// The caption over a lost ante card stands inside its banner, on the defeat's picture (a banner of a fixed 20 pixels
// left the letters of the screen's font standing out of it).
TEST_F(ReadWhole, ACardsCaptionStandsInsideItsBanner)
{
    ASSERT_NE(g_endtop_banner_sprite, nullptr);
    const int card = longest_opening_card();
    ASSERT_GE(card, 0);
    const char* caption = AdvLine(g_adv_encounter_postduel, 27);
    ShowEncounterBackground("losedul2.pic");
    DrawAdventureCard(card, 23, 80, 1, caption);
    const catalogue::Look look = catalogue::look_at_screen_dc(global_main_hdc);
    catalogue::keep("adventure", "read_whole_card_caption", look);
    const TextSeen* shown = catalogue::find_text(look, caption);
    ASSERT_NE(shown, nullptr) << textcheck::describe(look.texts);
    int card_rect[4], banner[4];
    AdventureCardScreenRect(23, 80, 80, 112, 1, card_rect);
    AdventureCardCaptionRect(caption, card_rect, banner);
    const RECT inside{banner[0] + 1, banner[1] + 1, banner[2] - 1, banner[3] - 1};
    EXPECT_TRUE(shown->ink.left >= inside.left && shown->ink.right <= inside.right && shown->ink.top >= inside.top &&
                shown->ink.bottom <= inside.bottom)
        << "\"" << caption << "\" ink " << describe(shown->ink) << " stands out of its banner " << describe(inside);
    EXPECT_LE(banner[3], card_rect[1]) << "the banner stands above the card";
    // Read on the banner as a player reads it: the record's checks (contrast, cut letters) find nothing.
    EXPECT_EQ(faults_of("card caption", {*shown}), "");
}

}  // namespace

// ---- the card browser's type column ----------------------------------------------------------------------------------
// The card browser as a player reads it: the type column's lit row names what the list below shows (the row a reward
// opens on, each row the player clicks, the colourless column's rows), and a caller's fixed type lights the row that
// lists it and greys the rows that would list nothing.
namespace browserscreen {

using namespace loctest;

// The ink the browser lights its chosen rows and the hovered card's name with (palette entry 27).
COLORREF lit_ink()
{
    const RGBQUAD c = g_palette_rgb[27];
    return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
}

bool inside(const RECT& ink, int x0, int y0, int x1, int y1)
{
    return ink.left >= S(x0) && ink.right <= S(x1) && ink.top >= S(y0) && ink.bottom <= S(y1);
}

// What a look at the browser shows: the type column's names (and which is lit, which greyed) and the cards listed.
struct Browser {
    std::vector<std::string> rows;
    std::string lit;
    std::vector<int> cards;
};

Browser read(const catalogue::Look& look)
{
    Browser b;
    std::map<COLORREF, int> inks;
    std::vector<const TextSeen*> rows;
    for (const TextSeen& t : look.texts) {
        if (t.seen == 0) continue;
        if (inside(t.ink, 453, 29, 613, 111)) rows.push_back(&t);
        if (!inside(t.ink, 15, 145, 189, 443) && !inside(t.ink, 451, 145, 625, 443)) continue;
        // A listed name, the owned count in brackets after it.
        const std::string name = t.text.substr(0, t.text.find(" ("));
        for (int row = 0; row < CARD_FIXED_ROWS; ++row)
            if (name == global_cards_data[row].short_name) {
                b.cards.push_back(row);
                break;
            }
    }
    for (const TextSeen* t : rows) {
        b.rows.push_back(t->text);
        if (t->colour == lit_ink()) b.lit += t->text;
    }
    return b;
}

// What each type row's name promises of a card, by the shipped names.
std::function<bool(int)> promise(const std::string& name)
{
    const auto type = [](int card) { return static_cast<int>(global_cards_data[card].type); };
    const auto rarity = [](int card) { return std::min(std::max(GetCardRarity(card), 1), 3); };
    const auto artifact = [type](int card) { return (type(card) & CARD_TYPE_ARTIFACT) != 0 && (type(card) & CARD_TYPE_CREATURE) == 0; };
    const std::map<std::string, std::function<bool(int)>> promises = {
        {AdvLine(g_adv_browse, 6), [](int) { return true; }},
        {AdvLine(g_adv_browse, 7), [type](int c) { return (type(c) & CARD_TYPE_CREATURE) != 0; }},
        {AdvLine(g_adv_browse, 8), [type](int c) { return (type(c) & CARD_TYPE_ENCHANTMENT) != 0; }},
        {AdvLine(g_adv_browse, 9), [type](int c) { return (type(c) & CARD_TYPE_SORCERY) != 0; }},
        {AdvLine(g_adv_browse, 10), [type](int c) { return (type(c) & (CARD_TYPE_INSTANT | CARD_TYPE_INTERRUPT)) != 0; }},
        {AdvLine(g_adv_browse, 11), [type](int c) { return (type(c) & CARD_TYPE_ARTIFACT) != 0; }},
        {AdvLine(g_adv_browse, 12), [=](int c) { return artifact(c) && rarity(c) == 1; }},
        {AdvLine(g_adv_browse, 13), [=](int c) { return artifact(c) && rarity(c) == 2; }},
        {AdvLine(g_adv_browse, 14), [=](int c) { return artifact(c) && rarity(c) == 3; }},
        {AdvLine(g_adv_browse, 16), [type](int c) { return (type(c) & CARD_TYPE_LAND) != 0; }},
    };
    const auto found = promises.find(name);
    return found != promises.end() ? found->second : [](int) { return false; };
}

class CardBrowserScreen : public ScreenStateTest {
protected:
    void SetUp() override
    {
        ScreenStateTest::SetUp();
        valdrenne_text_record_start();
    }
    void TearDown() override
    {
        valdrenne_text_record_stop();
        script().reset();
        ScreenStateTest::TearDown();
    }
    // The screen point of a row of the type (x 533) or colour (x 107) column, where its name stands.
    static void click_row(int column_x, int row)
    {
        const int line = GetFontLineHeight(4);
        script().click(S(column_x), S(69) - 3 * line + row * line + line / 2);
    }
    // Looks at the browser, then after each step of `steps` (a click on a row) looks again.
    static const std::vector<catalogue::Look>& looks(const std::vector<std::pair<int, int>>& steps)
    {
        static std::vector<catalogue::Look> seen;
        seen.clear();
        script().wait(5);
        script().call([] { seen.push_back(catalogue::look_at_screen_dc(global_main_hdc)); });
        for (const auto& [x, row] : steps) {
            click_row(x, row);
            script().wait(5);
            script().call([] { seen.push_back(catalogue::look_at_screen_dc(global_main_hdc)); });
        }
        script().key(kEscape);  // Done
        return seen;
    }
    static void expect_lit_row_is_listed(const Browser& b, const std::string& lit, const char* what)
    {
        EXPECT_EQ(b.lit, lit) << what << ": the lit row";
        ASSERT_FALSE(b.cards.empty()) << what << ": nothing listed";
        const auto keeps = promise(b.lit);
        for (int card : b.cards) EXPECT_TRUE(keeps(card)) << what << ": \"" << b.lit << "\" lists " << global_cards_data[card].short_name;
    }
};

TEST_F(CardBrowserScreen, TheLitTypeRowNamesWhatTheListShows)
{
    const std::vector<catalogue::Look>& seen = looks({{533, 0}, {533, 4}, {533, 5}, {107, 0}, {533, 5}, {533, 2}});
    RunCardBrowser("Choose your reward", 0, -1, 1, 1);
    ASSERT_EQ(seen.size(), 7u);
    const std::vector<Browser> b = {read(seen[0]), read(seen[1]), read(seen[2]), read(seen[3]),
                                    read(seen[4]), read(seen[5]), read(seen[6])};
    // A coloured column's rows, each named as the shipped lines name it.
    std::vector<std::string> coloured, colourless;
    for (int line : {6, 7, 8, 9, 10, 11}) coloured.emplace_back(AdvLine(g_adv_browse, line));
    for (int line : {6, 7, 12, 13, 14, 16}) colourless.emplace_back(AdvLine(g_adv_browse, line));
    EXPECT_EQ(b[0].rows, coloured);
    expect_lit_row_is_listed(b[0], coloured[1], "the reward's first look: creatures");
    expect_lit_row_is_listed(b[1], coloured[0], "all cards");
    bool other_than_creatures = false;
    for (int card : b[1].cards) other_than_creatures |= (global_cards_data[card].type & CARD_TYPE_CREATURE) == 0;
    EXPECT_TRUE(other_than_creatures) << "all cards lists more than creatures";
    expect_lit_row_is_listed(b[2], coloured[4], "instants");
    EXPECT_EQ(b[3].lit, coloured[5]) << "artifacts";
    for (int card : b[3].cards) EXPECT_TRUE(promise(coloured[5])(card)) << "\"Artifacts\" lists " << global_cards_data[card].short_name;
    // The colourless column: its rows name the artifacts of each rarity and the lands.
    EXPECT_EQ(b[4].rows, colourless);
    expect_lit_row_is_listed(b[5], colourless[5], "the colourless lands");
    expect_lit_row_is_listed(b[6], colourless[2], "the common artifacts");
}

TEST_F(CardBrowserScreen, AFixedTypeLightsItsRowAndGreysTheRowsThatWouldListNothing)
{
    const struct {
        const char* what;
        int colour_mask, type;
        int lit_line;  // the BROWSE line of the lit row
    } cases[] = {
        {"a white enchantment", 1 << 5, 2, 8},
        {"a white instant", 1 << 5, 4, 10},
        {"a white land: all of what is offered, the lands", 1 << 5, 0, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A click on a greyed row changes nothing.
        const std::vector<catalogue::Look>& seen = looks({{533, 1}});
        RunCardBrowser("Choose any card", c.colour_mask, c.type, 1, 1);
        script().reset();
        ASSERT_EQ(seen.size(), 2u);
        for (const catalogue::Look& look : seen) {
            const Browser b = read(look);
            expect_lit_row_is_listed(b, AdvLine(g_adv_browse, c.lit_line), c.what);
            const int fixed = c.type == 4 ? CARD_TYPE_INSTANT | CARD_TYPE_INTERRUPT : 1 << c.type;
            for (int card : b.cards) EXPECT_NE(global_cards_data[card].type & fixed, 0) << global_cards_data[card].short_name;
            // The rows that list none of the type are greyed: neither lit nor in the plain rows' ink.
            int greyed = 0;
            for (const TextSeen& t : look.texts)
                if (t.seen > 0 && inside(t.ink, 453, 29, 613, 111) && t.colour != lit_ink()) {
                    const RGBQUAD plain = g_palette_rgb[84];
                    greyed += t.colour != RGB(plain.rgbRed, plain.rgbGreen, plain.rgbBlue);
                }
            EXPECT_EQ(greyed, c.type == 0 ? 5 : 4) << "rows greyed";
        }
    }
}


}  // namespace browserscreen

// ---- questions and what they are weighed by ----------------------------------------------------------------------------
// A question leaves in sight what the player weighs it by: the choices of a creature that takes three ante cards
// leave the status boards and every card whole, the question of a sleeping beast stands beside the cards it guards,
// which stay above the status strip, and the question of a held town leaves both sides' cards and the defender's
// name and face in sight.
namespace questionsight {

using namespace loctest;

// The rectangle a text menu's box and its frame's tiles cover, as the menu laid it out.
RECT question_reach()
{
    const int last = g_text_menu_line_count - 1;
    const int bottom = last >= 0 ? g_text_menu_line_y[last] + g_text_menu_line_height + 12 : g_text_menu_top;
    return RECT{g_text_menu_left - TEXT_MENU_FRAME_REACH, g_text_menu_top - TEXT_MENU_FRAME_REACH,
                g_text_menu_right + TEXT_MENU_FRAME_REACH, bottom + TEXT_MENU_FRAME_REACH};
}

RECT card_rect(int x320, int y240, int w320 = 80, int h240 = 112)
{
    int r[4];
    AdventureCardScreenRect(x320, y240, w320, h240, 1, r);
    return RECT{r[0], r[1], r[2], r[3]};
}

bool meet(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

struct Weighed {
    std::string what;
    RECT rect;
};

class QuestionSight : public ScreenStateTest {
protected:
    void SetUp() override
    {
        ScreenStateTest::SetUp();
        start_card_drawing();
        valdrenne_text_record_start();
    }
    void TearDown() override
    {
        valdrenne_text_record_stop();
        script().reset();
        ScreenStateTest::TearDown();
    }
    static void expect_clear(const RECT& question, const std::vector<Weighed>& weighed)
    {
        ASSERT_GT(question.right, question.left) << "no question was asked";
        for (const Weighed& w : weighed)
            EXPECT_FALSE(meet(question, w.rect)) << "the question " << textcheck::describe(question) << " covers " << w.what << " "
                                                 << textcheck::describe(w.rect);
    }
};

TEST_F(QuestionSight, TheTripleAntesChoicesLeaveTheBoardsAndEveryCardInSight)
{
    int type = -1;
    for (int t = 1; t < WORLD_CREATURE_TYPES && type < 0; ++t)
        if (g_valdrenne_monster_definitions[t].kind == 12) type = t;
    ASSERT_GE(type, 0) << "a creature that takes three ante cards";
    g_monster_timer = 4;  // no special rules
    g_lair_or_monster_slots[0] = LairMonsterSlot{type, g_world_player_x + 8, g_world_player_y, 1, 0, 0, {}, 0};
    RECT question{};
    int antes = 0;
    world_behind();
    script().wait(300);
    script().call([&] {
        question = question_reach();
        for (int j = 0; j < 3; ++j) antes += global_ante_cards[0][j] != -1;
    });
    for (int k = 0; k < 8; ++k) {
        script().key(kEnter);
        script().wait(300);
    }
    g_set_duel_result = 1;
    script().set_idle_limit(2000);
    RunWorldLairMonsterEncounter(0, 1);
    script().reset();
    ASSERT_EQ(antes, 3);
    std::vector<Weighed> weighed = {{"the creature's ante card", card_rect(232, 24)}};
    for (int j = 0; j < 3; ++j) weighed.push_back({"ante card " + std::to_string(j), card_rect(10 + 24 * j, 24 + 12 * j)});
    const char* const boards[4] = {"Gold", "Food", "Deck", "Cities"};
    for (int b = 0; b < 4; ++b) {
        int r[4];
        EncounterStatusBoardRect(b, r);
        weighed.push_back({std::string("the board of ") + boards[b], RECT{r[0], r[1], r[0] + r[2], r[1] + r[3]}});
    }
    expect_clear(question, weighed);
}

TEST_F(QuestionSight, ASleepingBeastsQuestionStandsBesideTheCardsItGuardsAboveTheStrip)
{
    for (int n = 2; n <= 4; ++n) {
        SCOPED_TRACE(std::to_string(n) + " cards");
        RECT question{};
        world_behind();
        script().wait(5);
        script().call([&question] { question = question_reach(); });
        script().key(kEnter);  // let it sleep
        RunRandomCreatureAnteDuel(13, n);
        script().reset();
        std::vector<Weighed> weighed;
        const int view_bottom = S(VISIT_BACKDROP_Y + VISIT_BACKDROP_H);
        for (int i = 0; i < n; ++i) {
            int x = 0, y = 0;
            LairGuardedCardPlace(i, n, &x, &y);
            const RECT card = card_rect(x, y);
            weighed.push_back({"guarded card " + std::to_string(i), card});
            EXPECT_LE(card.bottom, view_bottom) << "guarded card " << i << " reaches down onto the status strip";
            EXPECT_LE(card.right, S(VISIT_BACKDROP_X + VISIT_BACKDROP_W)) << "guarded card " << i << " leaves the view";
        }
        expect_clear(question, weighed);
        EXPECT_LE(question.bottom, view_bottom) << "the question ends above the status strip";
    }
}

TEST_F(QuestionSight, AHeldTownsQuestionLeavesBothSidesCardsAndTheDefendersFaceInSight)
{
    int city = -1;
    for (int i = 0; i < WORLD_TOWN_SLOTS && city < 0; ++i) {
        const TownSlot& t = g_town_slots[i];
        if ((t.kind == 2 || t.kind == 3) && t.holder_colour == 0 && t.tile_x % 3 == 2) city = i;
    }
    ASSERT_GE(city, 0) << "a city whose duel takes three cards";
    // Held by each wizard in turn: the question names the wizard and the creature, and is as tall as their names make
    // it in the room between the cards.
    for (int holder = 1; holder <= 5; ++holder) {
        SCOPED_TRACE(g_adv_wizardnames[holder]);
        g_town_slots[city].holder_colour = static_cast<uint8_t>(holder);
        RECT question{};
        world_behind();
        script().wait(300);
        script().call([&question] { question = question_reach(); });
        script().key(kEnter);  // leave the town to it
        VisitTownSlot(city);
        script().reset();
        // As the screen lays them out: the player's three cards fanned down the view's left, the holder's card at its
        // right, the defender's name plate and framed portrait between them (the face in the frame's upper half).
        const HeldTownLayout at = GetHeldTownLayout();
        std::vector<Weighed> weighed = {{"the holder's card", card_rect(at.holder_x, at.holder_y, at.card_w, at.card_h)}};
        for (int k = 0; k < 3; ++k)
            weighed.push_back({"ante card " + std::to_string(k),
                               card_rect(at.ante_x + at.step_x * k, at.ante_y + at.step_y * k, at.card_w, at.card_h)});
        const int centre = ScaleUiCoordinateFrom320(at.portrait_x), top = ScaleUiY240(at.portrait_y);
        weighed.push_back({"the defender's name", RECT{centre - S(179) / 2, top, centre + S(179) / 2, top + S(35)}});
        weighed.push_back({"the defender's face", RECT{centre - S(90), top + S(45), centre + S(90), top + S(45) + S(90)}});
        expect_clear(question, weighed);
        EXPECT_LE(question.bottom, S(VISIT_BACKDROP_Y + VISIT_BACKDROP_H)) << "the question ends above the status strip";
    }
}

}  // namespace questionsight
