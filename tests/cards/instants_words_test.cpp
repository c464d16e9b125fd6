// The land-word and colour-word changers: the human's choice, the computer's choice from the card's word
// sets, the tables the change writes and how changes chain.
#include "cards/instants_responses.h"
#include "cards/instants_words.h"
#include "data/card_db.h"
#include "spell_fixture.h"

namespace cardfx {
namespace {

// Exercises two cards that replace one word on another card: card_332 for land words and card_333
// for colour words. A cast event fixes the target and packs the old and new word into the
// changer's amount, and the resolve event then writes the target's table. The tests read that
// table back through get_hacked_color for land words and get_sleighted_color for colour words. The
// human's words come from queued dialog answers, so these must be pushed before the cast event.
// The computer picks its own words and reports them in a dialog, except while simulating.
class WordTest : public SpellTest {
protected:
    // The first catalogue row whose card record carries words of the kind (land words: mask b).
    static int row_with_words(bool land_words)
    {
        for (int row = 5; row < 649; ++row) {
            const int id = global_cards_data[row].card_id;
            // The id must be bounds-checked before it indexes the record storage; a row without a
            // usable record is skipped.
            if (id < 0 || id >= global_available_slots) continue;
            const RawCardRecord& record = global_raw_cards_storage[id];
            if (!(global_cards_data[row].type & 0x47)) continue;
            // Words are numbered 1 to 5 and word n is bit n of the mask, so 0x3e (bits 1 to 5)
            // asks for at least one word and ignores bit 0.
            if ((land_words ? record.color_mask_b : record.color_mask_a) & 0x3e) return row;
        }
        // ADD_FAILURE marks the test failed but does not stop it, so the caller carries on with
        // row 0.
        ADD_FAILURE() << "no permanent carries such words";
        return 0;
    }
    static int words_of(int row, bool land_words)
    {
        const int id = global_cards_data[row].card_id;
        if (id < 0 || id >= global_available_slots || id >= CARD_DB_MAX_RECORDS) return 0;  // a test row has no record
        const RawCardRecord& record = global_raw_cards_storage[id];
        return static_cast<int>(land_words ? record.color_mask_b : record.color_mask_a) & 0x3e;
    }
    // The human casts the changer at the card, replacing word `from` by word `to` in the dialogs.
    void human_changes(const char* function, int target_player, int target_card, int from, int to)
    {
        const int changer = in_hand(0, row_of(function));
        human.pick(target_player, target_card);
        // Dialog answers count from 0 and words from 1: changing word 2 into word 5 queues the
        // answers 1 and 4, the old word first.
        screen.dialog_answers.push_back(from - 1);
        screen.dialog_answers.push_back(to - 1);
        cast_event(0, changer);
        // A failed ASSERT leaves only this helper; the calling test goes on to its own checks.
        ASSERT_EQ(card(0, changer).target_count, 1);
        resolve(0, changer);
    }
};

TEST_F(WordTest, TwoColourChangesChainSoThatBothOldWordsReadTheLastOne)
{
    const int creature = place(1, creature_row(2, 2));
    human_changes("card_333", 1, creature, COLOR_BLACK, COLOR_RED);
    EXPECT_EQ(get_sleighted_color(1, creature, COLOR_BLACK), COLOR_RED);
    EXPECT_TRUE(card(1, creature).flags & FLAG_COLOR_WORDS_CHANGED);
    // The first change left black reading red. Replacing red must therefore move two entries,
    // black's and red's own, so both end at green, while white keeps reading itself.
    human_changes("card_333", 1, creature, COLOR_RED, COLOR_GREEN);
    EXPECT_EQ(get_sleighted_color(1, creature, COLOR_BLACK), COLOR_GREEN);
    EXPECT_EQ(get_sleighted_color(1, creature, COLOR_RED), COLOR_GREEN);
    EXPECT_EQ(get_sleighted_color(1, creature, COLOR_WHITE), COLOR_WHITE);
    EXPECT_TRUE(screen.played(40));
}

TEST_F(WordTest, ALandChangeWritesTheLandTableOnlyAndItsMark)
{
    const int creature = place(1, creature_row(2, 2));
    // The same word number is looked up in both tables below, so a change written to the wrong
    // table would show at once.
    human_changes("card_332", 1, creature, 2, 5);
    EXPECT_EQ(get_hacked_color(1, creature, 2), 5);
    EXPECT_EQ(get_sleighted_color(1, creature, 2), 2);
    EXPECT_TRUE(card(1, creature).flags & FLAG_LAND_WORDS_CHANGED);
    EXPECT_FALSE(card(1, creature).flags & FLAG_COLOR_WORDS_CHANGED);
}

TEST_F(WordTest, TheTableUpdateRedirectsOnlyWhatReadsTheReplacedWord)
{
    struct Case {
        int before[6];
        int from;
        int to;
        int after[6];
    };
    // An entry of 0 means the word still reads as itself, and `from` is compared with what an
    // entry reads, not with its index. In the second case entry 1 holds 4 and entry 4 holds 0, so
    // both read 4 and both become 3. In the third, entry 1 reads 4, so nothing reads 1 and the
    // table stays as it was.
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0}, 1, 4, {0, 4, 0, 0, 0, 0}},
        {{0, 4, 0, 0, 0, 0}, 4, 3, {0, 3, 0, 0, 3, 0}},  // black read red; red now reads green: both green
        {{0, 4, 0, 0, 0, 0}, 1, 3, {0, 4, 0, 0, 0, 0}},  // black already reads red: black keeps that
        {{0, 0, 0, 0, 0, 0}, 0, 3, {0, 0, 0, 0, 0, 0}},  // no word 0
    };
    const int creature = place(0, creature_row(1, 1));
    for (const Case& c : cases) {
        // One creature serves all the cases, so its whole table is rewritten before each one.
        for (int i = 0; i < 6; ++i) card(0, creature).color_word_map[i] = static_cast<uint8_t>(c.before[i]);
        replace_card_sleight_color(0, creature, c.from, c.to);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(card(0, creature).color_word_map[i], c.after[i]) << "entry " << i;
    }
}

TEST_F(WordTest, AColourChangeOnABlastBeingCastMakesItLookForAnotherColour)
{
    const int green = place(0, creature_row(2, 2, CARD_COLOR_GREEN));
    const int blast = spell_on_stack(1, row_of("card_228"));
    EXPECT_EQ(send(0, in_hand(0, row_of("card_333")), EVENT_CAN_CAST), 99) << "the human may change a spell";
    const int changer = in_hand(0, row_of("card_333"));
    screen.dialog_answers = {COLOR_RED - 1, COLOR_GREEN - 1};
    cast_event(0, changer);
    ASSERT_EQ(card(0, changer).target_count, 1);
    // No pick was queued for the human, yet the target must be the blast on the stack and not the
    // creature in play.
    EXPECT_EQ(card(0, changer).targets[0].card, blast);
    resolve(0, changer);
    EXPECT_EQ(get_sleighted_color(1, blast, COLOR_RED), COLOR_GREEN);
    spell_done();
    // The blast leaves the stack so that it can be asked as a card about to be cast. Its red word
    // now reads green, which makes the green creature a legal target.
    card(1, blast).state &= ~STATE_ON_STACK;
    EXPECT_NE(send(1, blast, EVENT_CAN_CAST), 0) << "the blast now finds the green creature";
    (void)green;
}

TEST_F(WordTest, TheComputerAimingAtACardWithoutWordsFizzlesWithoutADialog)
{
    const int plain = place(0, creature_row(2, 2));
    // Guards the premise of the test: a row defined by the fixture has no catalogue record, so
    // words_of gives 0 for it.
    ASSERT_EQ(words_of(card(0, plain).internal_card_id, true), 0);
    const int changer = in_hand(1, row_of("card_332"));
    cast_event(1, changer);
    EXPECT_EQ(g_spell_fizzled, 1);
    EXPECT_EQ(card(1, changer).target_count, 0);
    EXPECT_TRUE(screen.dialogs.empty());
}

TEST_F(WordTest, TheComputerChangesAWordTheCardCarriesAndTellsTheHuman)
{
    at_every_level([&] {
        for (bool land_words : {true, false}) {
            SCOPED_TRACE(land_words ? "land words" : "colour words");
            // The body runs twice at every level, so the duel tables and the dialog list start
            // empty each time; the check for exactly one dialog depends on it.
            reset_duel_state_tables();
            screen.dialogs.clear();
            const int row = row_with_words(land_words);
            const int target = place(0, row);
            const int changer = in_hand(1, row_of(land_words ? "card_332" : "card_333"));
            cast_event(1, changer);
            ASSERT_EQ(card(1, changer).target_count, 1);
            // The low byte of amount is the old word and the bits above it the new one: 0x0502
            // means word 2 becomes word 5.
            const int from = card(1, changer).amount & 0xff;
            const int to = card(1, changer).amount >> 8;
            EXPECT_TRUE(words_of(row, land_words) & (1 << from)) << from;
            EXPECT_NE(from, to);
            EXPECT_GE(to, 1);
            EXPECT_LE(to, 5);
            ASSERT_EQ(screen.dialogs.size(), 1u);
            const char* section = land_words ? "LANDWORDS" : "COLORWORDS";
            EXPECT_NE(screen.dialogs[0].find(prompt_line(DUEL_UI_STRINGS_FILE, section, from - 1)), std::string::npos)
                << screen.dialogs[0];
            EXPECT_NE(screen.dialogs[0].find(prompt_line(DUEL_UI_STRINGS_FILE, section, 10 + to - 1)), std::string::npos)
                << screen.dialogs[0];
            resolve(1, changer);
            const int now = land_words ? get_hacked_color(0, target, from) : get_sleighted_color(0, target, from);
            EXPECT_EQ(now, to);
        }
    });
}

TEST_F(WordTest, TheComputersSimulatedChangeIsRecordedAndReplayedInRealPlay)
{
    const int row = row_with_words(false);
    place(0, row);
    const int changer = in_hand(1, row_of("card_333"));
    int simulated = 0;
    {
        Simulating simulation;
        cast_event(1, changer);
        ASSERT_EQ(card(1, changer).target_count, 1);
        simulated = card(1, changer).amount;
        EXPECT_EQ(get_recorded_action_count(), 3) << "the target, then the word replaced, then its replacement";
    }
    EXPECT_EQ(screen.shown_in_simulation, 0);
    save_recorded_ai_actions();
    g_recorded_action_count = 0;
    // Target and amount are cleared so that the second cast has to fill them in again; leftovers
    // from the simulation would make the comparison pass by themselves.
    card(1, changer).target_count = 0;
    card(1, changer).amount = 0;
    // Reseeding keeps the equal result from being merely the same random sequence repeated; it has
    // to come from the saved actions.
    valdrenne_srand(999);
    cast_event(1, changer);
    EXPECT_EQ(card(1, changer).amount, simulated);
}

TEST_F(WordTest, ACardThatLeftBeforeTheChangeResolvesKeepsItsSlotsNextCardUnchanged)
{
    const int first = place(1, creature_row(2, 2));
    const int changer = in_hand(0, row_of("card_333"));
    human.pick(1, first);
    // The answers 0 and 3 stand for words 1 and 4, black into red.
    screen.dialog_answers = {0, 3};
    cast_event(0, changer);
    kill_card(1, first, KILL_REMOVE);
    // The third argument puts the new creature into the slot just vacated. Player and slot still
    // match the changer's target, so the changer must notice by other means that the card is a
    // different one.
    const int next = place(1, creature_row(3, 3), first);
    ASSERT_EQ(next, first);
    resolve(0, changer);
    EXPECT_EQ(g_spell_fizzled, 1);
    EXPECT_EQ(get_sleighted_color(1, next, COLOR_BLACK), COLOR_BLACK);
    EXPECT_FALSE(card(1, next).flags & FLAG_COLOR_WORDS_CHANGED);
}

TEST_F(WordTest, TheComputerChangesSpellsOnlyInTheHumansTurn)
{
    const int changer = in_hand(1, row_of("card_332"));
    spell_on_stack(0, spell_row(CARD_TYPE_SORCERY, CARD_COLOR_RED));
    g_current_player = 0;
    EXPECT_EQ(send(1, changer, EVENT_CAN_CAST), 99);
    g_current_player = 1;
    // The same spell is still on the stack; only the current player differs from the query above,
    // and the answer drops from 99 to 1.
    EXPECT_EQ(send(1, changer, EVENT_CAN_CAST), 1) << "in a response window only 99 counts";
    spell_done();
    EXPECT_EQ(send(1, changer, EVENT_CAN_CAST), 1);
}

}  // namespace
}  // namespace cardfx
