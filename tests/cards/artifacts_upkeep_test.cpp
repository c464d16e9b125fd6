// The upkeep and trigger artifacts: the censers, the hand-size torments and rewards, the extra draw, the
// satchel, the land and creature counters of the graveyard, the doom clock, the untap restrictions and the
// hourglass of stolen turns.
#include <string>

#include "card_fixture.h"
#include "cards/artifacts_upkeep.h"
#include "cards/instants_shared.h"
#include "cards/utility.h"
#include "duel/duel_damage.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"
#include "duel/duel_turn.h"

namespace cardfx {
namespace {

// Shared fixture for the artifact tests below. Most of the behaviour is driven without a turn
// loop: a test lays out a board, sets the globals a trigger or event would arrive with, and
// dispatches straight to the card. Damage and deaths are left pending by the engine, so a test
// must call deal_pending_damage() or regenerate_or_graveyard_triggers() before it reads life
// totals or zones.
class UpkeepArtifactTest : public CardTest {
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        // Runs after the base set-up, so the rows that define_card() hands out in a test start
        // from here.
        next_test_row() = 120;  // test rows among rows no test here reads
    }
    void TearDown() override
    {
        // -1 stands for no trigger on offer. It is restored here as well as in trigger(), so that
        // a test ended early by a failed ASSERT leaves no condition behind for the next one.
        g_trigger_condition = -1;
        CardTest::TearDown();
    }
    // The card's answer to a trigger offered to the player with a cause; acted on when it asks to act.
    static int trigger(int player, int card, int code, int offered_to, int cause_player = -1, int cause_card = -1,
                       bool act = true)
    {
        g_trigger_condition = code;
        g_trigger_cause_controller = cause_player;
        g_trigger_cause = cause_card;
        g_current_turn = offered_to;
        const int answer = dispatch_event(player, card, EVENT_WANTS_TO_ACT);
        if (answer != 0 && act) dispatch_event(player, card, EVENT_ACT_NOW);
        g_trigger_condition = -1;
        return answer;
    }
    // Adds n cards to the hand rather than setting its size: hand_of(0, 4) followed by hand_of(0,
    // 3) makes seven.
    static void hand_of(int player, int n)
    {
        for (int i = 0; i < n; ++i) in_hand(player, basic_land_row(COLOR_GREEN));
    }
    static int hand(int player)
    {
        // The hand counts sit next to each other in the summary table, indexed by player from
        // SUMMARY_HAND.
        return g_duel_summary[SUMMARY_HAND + player];
    }
    // Puts down a card to be named as the cause of a spell trigger. The colors argument is a bit
    // mask, so a colour index has to be shifted first, as in 1 << COLOR_RED.
    static int spell_of(int player, uint8_t colors, uint8_t type = CARD_TYPE_SORCERY)
    {
        CardRecipe recipe;
        recipe.type = type;
        recipe.colors = colors;
        return place(player, define_card(recipe));
    }
};

TEST_F(UpkeepArtifactTest, CensersSellALifeForEachSpellOfTheirColour)
{
    struct Case {
        const char* behaviour;
        int color;
    };
    // The five behaviours differ in the colour they listen for, so one body runs through them, and
    // the trace names the one that failed.
    for (const Case& c : {Case{"card_172", COLOR_RED}, Case{"card_173", COLOR_WHITE}, Case{"card_174", COLOR_BLUE},
                          Case{"card_189", COLOR_BLACK}, Case{"card_190", COLOR_GREEN}}) {
        SCOPED_TRACE(c.behaviour);
        reset_duel_state_tables();
        g_life[0] = 20;
        const int censer = place(0, row_of(c.behaviour));
        // Red is the wrong colour for four of the censers; the red one gets blue instead, so the
        // off-colour spell never matches.
        const int other_color = c.color == COLOR_RED ? COLOR_BLUE : COLOR_RED;
        const int spell = spell_of(1, static_cast<uint8_t>(1 << c.color));
        const int off_color = spell_of(1, static_cast<uint8_t>(1 << other_color));
        // A land of the censer's own colour, to show that the card's type is checked and not just
        // its colour.
        const int land = place(1, basic_land_row(c.color));
        reassess_all_cards_and_mana();
        EXPECT_EQ(trigger(0, censer, TRIGGER_SPELL_CAST, 0, 1, spell), 0) << "its controller cannot pay";
        // A single land of a colour other than the censer's: the cost is one mana of whatever
        // colour. The refused offers that follow do not act, so this mana is still there for the
        // last one.
        lands(0, other_color, 1);
        reassess_all_cards_and_mana();
        EXPECT_EQ(trigger(0, censer, TRIGGER_SPELL_CAST, 0, 1, off_color), 0);
        EXPECT_EQ(trigger(0, censer, TRIGGER_SPELL_CAST, 0, 1, land), 0) << "lands do not count";
        EXPECT_EQ(trigger(0, censer, TRIGGER_SPELL_CAST, 1, 1, spell), 0) << "offered to the other player";
        EXPECT_EQ(trigger(0, censer, TRIGGER_SPELL_CAST, 0, 1, spell), 1) << "the human may pay";
        EXPECT_EQ(g_life[0], 21);
        EXPECT_EQ(human.payments(), 1);
        human.requests.clear();
    }
}

TEST_F(UpkeepArtifactTest, ACenserFollowsItsChangedColourWordAndTheComputerAlwaysPays)
{
    const int censer = place(1, row_of("card_172"));
    lands(1, COLOR_GREEN, 1);
    // Both the map entry and the flag are set, as a changed colour word needs them together: red
    // now reads as green, so the red spell is ignored and the green one earns the life.
    card(1, censer).color_word_map[COLOR_RED] = COLOR_GREEN;
    card(1, censer).flags |= FLAG_COLOR_WORDS_CHANGED;
    const int red = spell_of(0, CARD_COLOR_RED);
    const int green = spell_of(0, CARD_COLOR_GREEN);
    reassess_all_cards_and_mana();
    EXPECT_EQ(trigger(1, censer, TRIGGER_SPELL_CAST, 1, 0, red), 0);
    // The computer's answer is 2 where the human's was 1: it is not offered a choice, and the one
    // Forest-coloured land pays for the life.
    EXPECT_EQ(trigger(1, censer, TRIGGER_SPELL_CAST, 1, 0, green), 2);
    EXPECT_EQ(g_life[1], 21);
}

TEST_F(UpkeepArtifactTest, TheTormentsHurtTheirOwnersOpponentByHandSizeWhoeverControlsThem)
{
    // Owned by the human, controlled by the computer: the computer (its owner's opponent) is the victim.
    const int miser = place(1, row_of("card_334"));
    // The card sits on the computer's side, but with this bit cleared its owner is player 0. The
    // victim is worked out from the owner, so damage lands on player 1, who also controls the
    // card.
    card(1, miser).state &= ~STATE_OWNER_IS_PLAYER1;
    const int beggar = place(0, row_of("card_336"));
    hand_of(1, 6);
    // g_current_player says whose upkeep it is, while the last argument of trigger() says who is
    // being offered the trigger. The two differ for the beggar, which is offered to player 0
    // during player 1's upkeep.
    g_current_player = 1;
    EXPECT_EQ(trigger(1, miser, TRIGGER_UPKEEP_ENDS, 1), 2);
    EXPECT_EQ(trigger(0, beggar, TRIGGER_UPKEEP_ENDS, 0), 0) << "six cards are no small hand";
    deal_pending_damage();
    EXPECT_EQ(g_life[1], 18) << "two cards beyond four";

    // A new board, because the six cards dealt above would otherwise still count. Life is set
    // again by hand so that the next total starts from 20.
    reset_duel_state_tables();
    g_life[0] = g_life[1] = 20;
    const int brand = place(0, row_of("card_336"));
    hand_of(1, 1);
    g_current_player = 1;
    EXPECT_EQ(trigger(0, brand, TRIGGER_UPKEEP_ENDS, 0), 2);
    deal_pending_damage();
    EXPECT_EQ(g_life[1], 18) << "three minus one card";
    // The hand still holds one card and the upkeep is unchanged, so the tapped state alone
    // accounts for the refusal.
    card(0, brand).state |= STATE_TAPPED;
    EXPECT_EQ(trigger(0, brand, TRIGGER_UPKEEP_ENDS, 0), 0) << "switched off while tapped";
}

TEST_F(UpkeepArtifactTest, TheSpireGivesLifeForALargeHandAtItsControllersUpkeep)
{
    const int spire = place(0, row_of("card_335"));
    // Four cards is the edge: the gain is the hand size minus four, which is zero here, and the
    // spire does not ask to act.
    hand_of(0, 4);
    g_current_player = 0;
    EXPECT_EQ(trigger(0, spire, TRIGGER_UPKEEP_BEGINS, 0), 0);
    // Three more cards make seven, and 7 - 4 = 3 takes life from 20 to 23.
    hand_of(0, 3);
    EXPECT_EQ(trigger(0, spire, TRIGGER_UPKEEP_BEGINS, 0), 2);
    EXPECT_EQ(g_life[0], 23);
    g_current_player = 1;
    EXPECT_EQ(trigger(0, spire, TRIGGER_UPKEEP_BEGINS, 0), 0) << "only in its controller's upkeep";
}

TEST_F(UpkeepArtifactTest, TheHourglassMakesItsOwnersOpponentDiscardDownToFour)
{
    const int hourglass = place(0, row_of("card_388"));
    hand_of(1, 7);
    g_current_player = 1;
    // The hourglass does its work in the hand-limit event of the player whose turn it is: seven
    // cards go down to four, and the three discarded are found in that player's graveyard. The
    // answer 1 tells the caller that a card has dealt with the limit.
    EXPECT_EQ(broadcast(1, -1, EVENT_HAND_LIMIT), 1);
    EXPECT_EQ(hand(1), 4);
    EXPECT_EQ(zone_size(global_graveyard_slots[1]), 3);
    g_current_player = 0;
    hand_of(0, 7);
    EXPECT_EQ(broadcast(0, -1, EVENT_HAND_LIMIT), 0) << "its own controller keeps seven";
    EXPECT_EQ(hand(0), 7);
    (void)hourglass;
}

TEST_F(UpkeepArtifactTest, TheWellspringAddsADrawUnlessTapped)
{
    const int wellspring = place(1, row_of("card_194"));
    // The event leaves its count in this shared result, so it starts from zero.
    g_event_result = 0;
    // Asked for player 0 although player 1 controls the wellspring: the extra card goes to the
    // opponent too.
    EXPECT_EQ(dispatch_event(0, -1, EVENT_DRAW_COUNT), 1);
    card(1, wellspring).state |= STATE_TAPPED;
    EXPECT_EQ(dispatch_event(0, -1, EVENT_DRAW_COUNT), 0);
}

TEST_F(UpkeepArtifactTest, TheSatchelLiftsTheHandLimitAndOffersTheTopOfTheLibraryForDiscards)
{
    const int satchel_row = row_of("card_430");
    const int satchel = in_hand(0, satchel_row);
    lands(0, COLOR_GREEN, 2);
    ASSERT_TRUE(cast(0, satchel));
    // Bit 2 of the player's special effect flags is the satchel's mark. It is set when the satchel
    // comes into play and has to be gone once it has left, which the end of the test checks.
    EXPECT_EQ(g_player_special_effect_flags[0] & 2, 2);
    g_current_player = 0;
    EXPECT_EQ(broadcast(0, -1, EVENT_HAND_LIMIT), 1);
    // An effect's discard may go on top of the library (the screen's default answer takes that).
    const int kept = in_hand(0, basic_land_row(COLOR_RED));
    discard(0, 0, 0);
    EXPECT_EQ(global_library[0][0], basic_land_row(COLOR_RED));
    EXPECT_FALSE(alive(0, kept));
    // Its leaving is its own to act on: asked about another card, it has nothing to do.
    const int bear = place(0, define_creature(2, 2));
    // Passing false only asks. Acting here would run the satchel's leaving while it is still in
    // play, ahead of the kill_card() below.
    EXPECT_EQ(trigger(0, satchel, TRIGGER_LEAVES_PLAY, 0, 0, satchel, false), 2);
    EXPECT_EQ(trigger(0, bear, TRIGGER_LEAVES_PLAY, 0, 0, satchel, false), 0);
    kill_card(0, satchel, KILL_DESTROY);
    // kill_card() by itself does not finish the departure; this pass offers the leaving trigger,
    // and the satchel's answer to it takes the flag away.
    regenerate_or_graveyard_triggers();
    EXPECT_EQ(g_player_special_effect_flags[0] & 2, 0);
}

TEST_F(UpkeepArtifactTest, TheObeliskBurnsThePlayerWhoseLandComesIntoPlay)
{
    const int obelisk = place(1, row_of("card_175"));
    const int land = place(0, basic_land_row(COLOR_GREEN));
    const int creature = place(0, define_creature(2, 2));
    // A trigger is offered to both players in turn. The obelisk answers for the turn player's
    // offer alone, so one land costs 2 life and not 4, even though its controller is the other
    // player.
    g_current_player = 0;
    EXPECT_EQ(trigger(1, obelisk, TRIGGER_COMES_INTO_PLAY, 1, 0, land), 0) << "acts once: for the turn player";
    EXPECT_EQ(trigger(1, obelisk, TRIGGER_COMES_INTO_PLAY, 0, 0, creature), 0);
    EXPECT_EQ(trigger(1, obelisk, TRIGGER_COMES_INTO_PLAY, 0, 0, land), 2);
    deal_pending_damage();
    EXPECT_EQ(g_life[0], 18);
}

// An effect is announced as its card's: a land played wakes the obelisk of either side, and the computer's obelisk is
// announced as the computer's use, with the computer's card, in either turn; the player's own obelisk is never
// announced as the computer's (its trigger, offered for the computer's land, was shown as the computer using it).
TEST_F(UpkeepArtifactTest, TheObelisksTriggerIsAnnouncedAsItsControllersWhoeverPlayedTheLand)
{
    copy_opponent_name_prefix(g_duel_message_text);
    // The expected line is built from the same prompt file the game reads, with the opponent's
    // name put where %s stands.
    const std::string announced = prompt_line(DUEL_UI_STRINGS_FILE, "PROMPT_PROC1", 0);
    // Without a %s, find() returns npos and npos + 2 wraps round to 1, so the text below would be
    // put together wrongly and the comparison would prove nothing.
    ASSERT_NE(announced.find("%s"), std::string::npos);
    const std::string computers_use =
        announced.substr(0, announced.find("%s")) + g_duel_message_text + announced.substr(announced.find("%s") + 2);
    for (const int owner : {0, 1})
        for (const int land_player : {0, 1}) {
            SCOPED_TRACE(std::string(owner == 0 ? "the player's" : "the computer's") + " obelisk, a land of " +
                         (land_player == 0 ? "the player" : "the computer"));
            // Four boards in one test, one for each pairing of obelisk owner and land player; the
            // dialogs are read from index 0 further down, so a board must not inherit those of the
            // one before.
            fresh_board();
            copy_opponent_name_prefix(g_duel_message_text);
            const int obelisk = place(owner, row_of("card_175"));
            const int land = in_hand(land_player, basic_land_row(COLOR_GREEN));
            g_current_player = land_player;
            g_current_phase = PHASE_MAIN;
            reassess_all_cards_and_mana();
            const int life = g_life[land_player];
            // The land goes through the real casting path instead of the trigger() helper, because
            // the announcement under test is made by the code that offers triggers.
            ASSERT_EQ(resolve_cast_card(land_player, land), 1);
            deal_pending_damage();
            EXPECT_EQ(g_life[land_player], life - 2) << "the obelisk acted";
            const std::pair<int, int> shown{owner, obelisk};
            int computers = 0;
            // raw_dialogs and raw_dialog_cards run in step, so the same index gives a dialog's
            // text and the card shown with it. Other dialogs may appear and are skipped.
            for (size_t i = 0; i < screen.raw_dialogs.size(); ++i) {
                if (screen.raw_dialogs[i] != computers_use) continue;
                ++computers;
                EXPECT_EQ(screen.raw_dialog_cards[i], shown) << "the announcement shows the obelisk";
            }
            // Exactly one announcement for the computer's obelisk, so a doubled message fails as
            // well as a missing one, and none for the player's own.
            EXPECT_EQ(computers, owner == 1 ? 1 : 0) << "announced as the computer's use when it is the computer's";
        }
}

TEST_F(UpkeepArtifactTest, TheKnellCountsLandsGoingToTheGraveyardButNotToTheExile)
{
    place(0, row_of("card_177"));
    int theirs[4];
    for (int& land : theirs) land = place(1, basic_land_row(COLOR_RED));
    const int mine = place(0, basic_land_row(COLOR_GREEN));
    for (int i = 0; i < 3; ++i) kill_card(1, theirs[i], KILL_DESTROY);
    // Removed from the game instead of destroyed, so it must not be counted: player 1 loses 3 x 2
    // = 6 and not 8.
    kill_card(1, theirs[3], KILL_REMOVE);
    kill_card(0, mine, KILL_DESTROY);
    // All five lands have left before this pass runs, so the knell has to keep the count
    // separately for the two players: 6 damage for one, 2 for the other.
    regenerate_or_graveyard_triggers();
    deal_pending_damage();
    EXPECT_EQ(g_life[1], 14) << "three lands of player 1";
    EXPECT_EQ(g_life[0], 18);
}

// The knell hurts for a land at the land's trip to the graveyard or not at all. The trip goes by unanswered when
// the land is destroyed by a triggered action, the blight's at the end of the land's controller's turn: the land
// goes in the graveyard pass that ends the action, where no card acts, and the knell is passed over. It goes by
// unanswered too when the knell is switched off (tapped) between the land's leaving and the offer. A creature
// that dies in the next turn, with the knell untapped, takes no land with it and costs nobody life; the next land
// the knell meets hurts as ever. Knell and land of either player.
TEST_F(UpkeepArtifactTest, TheKnellHurtsAtALandsTripToTheGraveyardOrNotAtAll)
{
    enum class Unanswered { PassedOver, SwitchedOff };
    for (const Unanswered way : {Unanswered::PassedOver, Unanswered::SwitchedOff})
        for (const int knell_player : {0, 1})
            for (const int land_player : {0, 1}) {
                SCOPED_TRACE(std::string(way == Unanswered::PassedOver ? "destroyed by a triggered action"
                                                                       : "the knell tapped before the offer") +
                             (knell_player == 0 ? ", the human's knell" : ", the computer's knell") +
                             (land_player == 0 ? ", the human's land" : ", the computer's land"));
                // Eight combinations share one test body, so the fixture is taken down and set up
                // by hand between them. The calls stay balanced: the framework's first SetUp() is
                // undone by the first pass, and its final TearDown() undoes the last SetUp() made
                // here.
                TearDown();
                screen = CardScreen{};
                human = Human{};
                SetUp();
                const int knell = place(knell_player, row_of("card_177"));
                const int grove = lands(land_player, COLOR_GREEN, 1);
                // Belongs to the land player's opponent, so its later death can be told apart from
                // a land's: neither player should lose life for it.
                const int creature = place(1 - land_player, define_creature(2, 2));
                const int next_land = lands(land_player, COLOR_RED, 1);
                if (way == Unanswered::PassedOver) {
                    const int blight = place(1 - land_player, row_of("card_496"));
                    // The blight is attached by writing the fields, without casting it, so no
                    // choice of target is asked for.
                    card(1 - land_player, blight).attached_to_player = static_cast<uint8_t>(land_player);
                    card(1 - land_player, blight).attached_to_card = grove;
                    // The grove is tapped with its event dispatched, not just by setting the bit,
                    // and then the end of its controller's turn is offered. The ASSERT further
                    // down confirms that this destroys it.
                    tap_card_and_dispatch_event(land_player, grove);
                    g_current_player = land_player;
                    offer_trigger(land_player, TRIGGER_TURN_ENDS);
                } else {
                    // Whatever taps the knell as the land leaves, after the knell has heard it leave.
                    CardRecipe recipe;
                    recipe.type = CARD_TYPE_ENCHANTMENT;
                    // The script captures by value, so it keeps its own copies of the players and
                    // slots. It reacts to the grove alone; the creature and the next land leave
                    // with the knell untouched.
                    place(1 - knell_player, define_scripted(recipe, [=](int, int, int event) {
                              if (event == EVENT_LEAVES_PLAY && g_affected_card_controller == land_player &&
                                  g_affected_card == grove)
                                  card(knell_player, knell).state |= STATE_TAPPED;
                              return 0;
                          }));
                    g_current_player = land_player;
                    kill_card(land_player, grove, KILL_DESTROY);
                }
                regenerate_or_graveyard_triggers();
                deal_pending_damage();
                ASSERT_FALSE(alive(land_player, grove)) << "the land went to the graveyard";
                // Read from the board and not assumed to be 20: what matters from here on is that
                // nothing more is charged for this land later.
                const int after_the_land = g_life[land_player];

                // The knell must be able to act again, or the creature's death would pass without
                // damage for the wrong reason. In the passed-over case it was not tapped, and this
                // changes nothing.
                card(knell_player, knell).state &= ~STATE_TAPPED;
                g_current_player = 1 - land_player;
                kill_card(1 - land_player, creature, KILL_DESTROY);
                regenerate_or_graveyard_triggers();
                deal_pending_damage();
                ASSERT_FALSE(alive(1 - land_player, creature));
                EXPECT_EQ(g_life[land_player], after_the_land) << "hurt later, at a creature's death, for the land";
                EXPECT_EQ(g_life[1 - land_player], 20);

                // The control: the knell still works, and it takes 2 for this land, not 4 with the
                // earlier one added.
                kill_card(land_player, next_land, KILL_DESTROY);
                regenerate_or_graveyard_triggers();
                deal_pending_damage();
                EXPECT_EQ(g_life[land_player], after_the_land - 2) << "the next land";
            }
}

TEST_F(UpkeepArtifactTest, TheReliquaryIsOfferedOnceForEachCreatureDyingTogether)
{
    const int reliquary = place(1, row_of("card_188"));
    // Three lands for two expected payments. The spare one shows that the token was left out by
    // rule and not for want of mana.
    lands(1, COLOR_GREEN, 3);
    const int a = place(0, define_creature(2, 2));
    const int b = place(0, define_creature(2, 2));
    const int token = place(0, define_creature(1, 1));
    // A card with this flag does not go to the graveyard when it dies, and the reliquary takes no
    // count of it.
    card(0, token).flags |= FLAG_NO_GRAVEYARD;
    reassess_all_cards_and_mana();
    // The three deaths are gathered before the pass below, so the reliquary has to remember how
    // many offers it owes instead of merging them into one.
    kill_card(0, a, KILL_DESTROY);
    kill_card(0, b, KILL_DESTROY);
    kill_card(0, token, KILL_DESTROY);
    regenerate_or_graveyard_triggers();
    EXPECT_EQ(g_life[1], 22) << "one life each for the two cards, none for the token";
    // The low byte of amount holds the offers still owed; it must be back at zero when they have
    // been made.
    EXPECT_EQ(card(1, reliquary).amount & 0xff, 0);
    int tapped_lands = 0;
    for (int c = 0; c < g_active_cards_count[1]; ++c)
        if (is_in_play(1, c) && (card_type_of(1, c) & CARD_TYPE_LAND) && tapped(1, c)) ++tapped_lands;
    // One mana for each life gained: two lands tapped out of three.
    EXPECT_EQ(tapped_lands, 2);
}

TEST_F(UpkeepArtifactTest, AReliquaryWithoutManaDropsItsCount)
{
    const int reliquary = place(1, row_of("card_188"));
    const int a = place(0, define_creature(2, 2));
    kill_card(0, a, KILL_DESTROY);
    regenerate_or_graveyard_triggers();
    EXPECT_EQ(g_life[1], 20);
    // An unpaid offer is dropped. If the count stayed at 1, the next creature to die would bring
    // two offers.
    EXPECT_EQ(card(1, reliquary).amount & 0xff, 0);
}

TEST_F(UpkeepArtifactTest, TheDoomclockCountsUpAndBurnsBothPlayersUnlessACounterIsBoughtOff)
{
    const int clock = place(0, row_of("card_176"));
    g_current_player = 0;
    // Each upkeep adds one counter, so three rounds leave three, and the burn at the end of upkeep
    // equals the counters: 20 - 3 = 17 for both players.
    for (int upkeep = 0; upkeep < 3; ++upkeep) EXPECT_EQ(trigger(0, clock, TRIGGER_UPKEEP_BEGINS, 0), 2);
    EXPECT_EQ(C_get_special_counters(0, clock), 3);
    EXPECT_EQ(trigger(0, clock, TRIGGER_UPKEEP_ENDS, 1), 0) << "offered to its controller only";
    EXPECT_EQ(trigger(0, clock, TRIGGER_UPKEEP_ENDS, 0), 2);
    deal_pending_damage();
    EXPECT_EQ(g_life[0], 17);
    EXPECT_EQ(g_life[1], 17);

    // In an upkeep its controller pays 4 to take a counter off.
    lands(0, COLOR_GREEN, 4);
    reassess_all_cards_and_mana();
    g_current_phase = PHASE_UPKEEP;
    // The player who would activate is passed in this global, apart from the card's controller;
    // the computer's test below uses that to ask for a clock it does not control.
    g_event_player = 0;
    EXPECT_EQ(send(0, clock, EVENT_CAN_ACTIVATE), 1);
    ASSERT_TRUE(activate_and_resolve(0, clock));
    EXPECT_EQ(C_get_special_counters(0, clock), 2);
    g_current_phase = PHASE_MAIN;
    EXPECT_EQ(send(0, clock, EVENT_CAN_ACTIVATE), 0);
}

TEST_F(UpkeepArtifactTest, TheComputerBuysOffADoomCounterOnlyWhenBehindOnLife)
{
    const int clock = place(0, row_of("card_176"));
    add_special_counters(0, clock, 2);
    lands(1, COLOR_RED, 4);
    reassess_all_cards_and_mana();
    g_current_phase = PHASE_UPKEEP;
    g_event_player = 1;
    // Life is level at 20 each, so the computer keeps its mana although it could pay. At 10
    // against 20 it is behind and says yes.
    EXPECT_EQ(send(0, clock, EVENT_CAN_ACTIVATE), 0);
    g_life[1] = 10;
    // Cleared so that the two bits checked below can only come from this one question.
    g_activation_event_flags = 0;
    EXPECT_EQ(send(0, clock, EVENT_CAN_ACTIVATE), 1);
    EXPECT_EQ(g_activation_event_flags & 3, 3) << "forced";
    g_activation_event_flags = 0;
}

TEST_F(UpkeepArtifactTest, TheShacklesKeepPowerfulCreaturesTappedWhileUntappedAndNoCreature)
{
    const int shackles = place(1, row_of("card_183"));
    const int big = place(0, define_creature(3, 3), -1, STATE_TAPPED);
    // Less power but more toughness than the other creature: 2/5 goes free and 3/3 is held, so
    // power is what counts.
    const int small = place(0, define_creature(2, 5), -1, STATE_TAPPED);
    // Sets both low bits, asks the board, and returns what is left of them: 3 means free to untap,
    // 0 means held. They are set afresh in each call, so an earlier refusal does not carry over.
    const auto untapping = [&](int creature) {
        card(0, creature).untap_status = 3;
        broadcast(0, creature, EVENT_ABOUT_TO_UNTAP);
        return card(0, creature).untap_status & 3u;
    };
    EXPECT_EQ(untapping(big), 0u);
    EXPECT_EQ(untapping(small), 3u);
    card(1, shackles).state |= STATE_TAPPED;
    EXPECT_EQ(untapping(big), 3u) << "tapped, it stops nothing";
    // Untapped again first, so that the last check rests on the card's type and not on its being
    // tapped.
    card(1, shackles).state &= ~STATE_TAPPED;
    // The creature type goes on a new card type made from the shackles' own, as writing to the
    // shared row would change the card for whatever else uses it.
    const int animated = create_a_card_type(card(1, shackles).internal_card_id);
    ASSERT_NE(animated, -1);
    global_cards_data[animated].type |= CARD_TYPE_CREATURE;
    card(1, shackles).internal_card_id = animated;
    EXPECT_EQ(untapping(big), 3u) << "a creature itself, it stops nothing";
}

TEST_F(UpkeepArtifactTest, TheLodestarLetsTheTurnPlayerUntapOnlyTheChosenLand)
{
    place(1, row_of("card_191"));
    int land[3];
    // The lands belong to player 0 and the lodestar to player 1: the restriction binds the player
    // whose turn it is, not just its controller.
    for (int& l : land) l = place(0, basic_land_row(COLOR_GREEN), -1, STATE_TAPPED);
    human.pick(0, land[1]);
    g_current_player = 0;
    untap_phase_exe(0);
    EXPECT_TRUE(tapped(0, land[0]));
    EXPECT_FALSE(tapped(0, land[1]));
    EXPECT_TRUE(tapped(0, land[2]));
    EXPECT_EQ(human.target_picks(), 1);

    // A turn player without a tapped land is not asked.
    card(0, land[0]).state &= ~STATE_TAPPED;
    card(0, land[2]).state &= ~STATE_TAPPED;
    human.requests.clear();
    untap_phase_exe(0);
    EXPECT_EQ(human.target_picks(), 0);
}

TEST_F(UpkeepArtifactTest, TheComputerChoosesItsLodestarLandWithoutAsking)
{
    place(0, row_of("card_191"));
    int land[2];
    for (int& l : land) l = place(1, basic_land_row(COLOR_RED), -1, STATE_TAPPED);
    g_current_player = 1;
    untap_phase_exe(1);
    // Which of the two equal lands it takes is left open; the two states must differ.
    EXPECT_NE(tapped(1, land[0]), tapped(1, land[1])) << "exactly one untapped";
    EXPECT_EQ(human.target_picks(), 0);
}

TEST_F(UpkeepArtifactTest, TheStolenDaysHourglassTradesASkippedTurnForAnExtraOne)
{
    const int row = row_of("card_409");
    const int hourglass = in_hand(0, row);
    lands(0, COLOR_GREEN, 6);
    ASSERT_TRUE(cast(0, hourglass));
    EXPECT_TRUE(tapped(0, hourglass)) << "it comes into play tapped";
    // Both bits are offered and both must come back cleared: the hourglass does not untap in the
    // ordinary way.
    card(0, hourglass).untap_status = 3;
    broadcast(0, hourglass, EVENT_ABOUT_TO_UNTAP);
    EXPECT_EQ(card(0, hourglass).untap_status & 3u, 0u);

    // The start of its controller's turn: asked; skipping untaps it with a counter.
    g_current_player = 0;
    // The answer is queued before the event, since the question is asked while the broadcast runs.
    // Choice 1 is to skip the turn.
    screen.dialog_answers.push_back(1);
    broadcast(0, -1, EVENT_START_OF_TURN);
    EXPECT_NE(g_land_can_be_played & TURN_SKIP_NEXT, 0);
    EXPECT_FALSE(tapped(0, hourglass));
    EXPECT_EQ(C_get_special_counters(0, hourglass), 1);
    // No turn loop runs here to use up the skip, so the test takes the bit away itself.
    g_land_can_be_played &= ~TURN_SKIP_NEXT;

    // Tapped with its counter: an extra turn.
    for (int c = 0; c < g_active_cards_count[0]; ++c)
        if (card_type_of(0, c) & CARD_TYPE_LAND) card(0, c).state &= ~STATE_TAPPED;
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, hourglass, EVENT_CAN_ACTIVATE), 1);
    // Player 0 is a valid answer, so the global starts at -1 to show that the activation wrote it.
    g_duel_extra_turn_player = -1;
    ASSERT_TRUE(activate_and_resolve(0, hourglass));
    EXPECT_EQ(g_duel_extra_turn_player, 0);
    EXPECT_EQ(C_get_special_counters(0, hourglass), 0);
    EXPECT_EQ(card(0, hourglass).amount, 1) << "it stays tapped again";
    const int generic = find_row(0, g_duel_generated_internal_card_id_0f);
    ASSERT_NE(generic, -1);
    // The extra turn is also held by a generated effect card on the player's side, and both flags
    // must be present, not just one.
    EXPECT_EQ(card(0, generic).flags & (GENERIC_EXTRA_TURN | EFFECT_LASTING), GENERIC_EXTRA_TURN | EFFECT_LASTING);
    // With a counter gone and tapped, the start of the turn asks nothing more... until it is untapped without one.
    const size_t dialogs = screen.dialogs.size();
    broadcast(0, -1, EVENT_START_OF_TURN);
    EXPECT_EQ(screen.dialogs.size(), dialogs + 1) << "tapped without a counter: asked again";
}

TEST_F(UpkeepArtifactTest, TheComputersSimulatedTurnEndsShowNoPrompt)
{
    place(1, row_of("card_334"));
    place(1, row_of("card_335"));
    place(1, row_of("card_176"));
    place(1, row_of("card_183"));
    // Tapped, because that is the state in which it asks its question at the start of a turn.
    place(1, row_of("card_409"), -1, STATE_TAPPED);
    // Six cards is beyond the four that the torment and the spire count from, so both have
    // something to do.
    hand_of(0, 6);
    hand_of(1, 6);
    g_current_player = 1;
    {
        // The simulation lasts until the end of this block; the checks come after it, when the
        // flag is no longer in force.
        Simulating simulation;
        g_ai_modifier = 0;
        broadcast(1, -1, EVENT_SIMULATED_TURN_END);
        broadcast(1, -1, EVENT_START_OF_TURN);
    }
    // Starting from zero, a changed value shows that the cards did weigh in on the computer's
    // reckoning, so the absence of prompts is not due to their staying idle.
    EXPECT_NE(g_ai_modifier, 0);
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

}  // namespace
}  // namespace cardfx
