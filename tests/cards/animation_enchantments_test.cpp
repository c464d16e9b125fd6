// The enchantments that change what a card is or where it is: the reanimation aura, the artifact animation
// aura, the song that animates every other artifact, the copy of an artifact, and the wall that may attack.
#include "card_fixture.h"
#include "cards/card_frame.h"
#include "cards/enchantments_animation.h"
#include "cards/utility_card_rows.h"

namespace cardfx {
namespace {

// Splits a cast in two, choose_for for the choice of target and resolve for the effect, so that a
// test can change the game in between. Tests that need no such gap use the fixture's cast().
class AnimationTest : public CardTest {
protected:
    static void choose_for(int player, int aura)
    {
        // The card is put on the stack by hand, because a reservation belongs to an aura on the
        // stack: the same card asked EVENT_CAN_CAST without this bit lets its reservation go. The
        // fizzle flag is cleared so that its value afterwards speaks for this choice alone.
        card(player, aura).state |= STATE_ON_STACK;
        g_spell_fizzled = 0;
        broadcast(player, aura, EVENT_CAST);
    }
    static void resolve(int player, int aura)
    {
        g_spell_fizzled = 0;
        send(player, aura, EVENT_RESOLVE);
        // An aura that could not resolve has already been killed, and its slot must not be marked
        // as in play again. Only a surviving one swaps the stack bit for the in-play bit.
        if (alive(player, aura)) card(player, aura).state = (card(player, aura).state & ~STATE_ON_STACK) | STATE_IN_PLAY;
    }
    // A plain artifact with power and toughness 0, so any size seen later comes from the
    // animation. Its cost is colored plus generic, and that sum is the size expected. The default
    // behaviour records the events it receives, which heard() reads back.
    static int artifact_row(int colored, int generic, CardFunction function = recording_behaviour)
    {
        CardRecipe recipe;
        recipe.type = CARD_TYPE_ARTIFACT;
        recipe.colors = CARD_COLOR_COLORLESS;
        recipe.colored_cost = static_cast<uint8_t>(colored);
        recipe.generic_cost = static_cast<int8_t>(generic);
        recipe.power = 0;
        recipe.toughness = 0;
        recipe.subtype = CARD_SUBTYPE_NONE;
        recipe.function = function;
        return define_card(recipe);
    }
    static const CardData& row_now(int player, int card)
    {
        // Goes through the instance's present row number, because animating or copying moves a
        // card to another row. A reference taken before such a change keeps showing the old row,
        // so call this again afterwards.
        return global_cards_data[global_card_instances[player][card].internal_card_id];
    }
};

// Follows the aura from cast to leaving. The creature gets a slot on the caster's side while its
// owner bit still names the opponent, and that bit decides which graveyard it goes to in the end.
TEST_F(AnimationTest, ACreatureFromTheOpponentsGraveyardServesTheCasterAndGoesHomeWithTheAura)
{
    const int bear = define_creature(3, 3);
    graveyard(1, {bear});
    // The mask of card types in this graveyard is set by hand to match the card just put there.
    g_graveyard_card_types[1] = CARD_TYPE_CREATURE;
    lands(0, COLOR_BLACK, 2);
    const int aura = in_hand(0, row_of("card_306"));
    EXPECT_EQ(send(0, aura, EVENT_CAN_CAST), 1);
    ASSERT_TRUE(cast(0, aura));
    // The aura's attachment is the way to find the new creature, whose slot on the caster's side
    // was not known before the cast.
    const int creature = card(0, aura).attached_to_card;
    ASSERT_NE(creature, -1);
    EXPECT_EQ(card(0, creature).internal_card_id, bear);
    EXPECT_TRUE(is_in_play(0, creature));
    EXPECT_TRUE(card(0, creature).state & STATE_OWNER_IS_PLAYER1) << "the opponent still owns it";
    // The aura costs the creature one power, 3 to 2, and leaves its toughness at 3.
    EXPECT_EQ(power(0, creature), 2);
    EXPECT_EQ(toughness(0, creature), 3);
    EXPECT_EQ(zone_size(global_graveyard_slots[1]), 0);
    // The aura leaves: the creature is destroyed and goes to its owner's graveyard.
    kill_card(0, aura, KILL_DESTROY);
    // The aura's leaving sets off the creature's death; the checks below look at the game once
    // this call has settled it.
    regenerate_or_graveyard_triggers();
    EXPECT_FALSE(alive(0, creature));
    EXPECT_EQ(global_graveyard_slots[1][0], bear);
}

// With a creature in both graveyards the human is asked which one to use. Answers count from 0: 0
// is the caster's own graveyard and 2 calls the choice off, which shows as a fizzled spell.
TEST_F(AnimationTest, TheHumanChoosesBetweenTwoGraveyardsAndMayCancel)
{
    const int mine = define_creature(1, 1);
    const int theirs = define_creature(4, 4);
    graveyard(0, {mine});
    graveyard(1, {theirs});
    g_graveyard_card_types[0] = g_graveyard_card_types[1] = CARD_TYPE_CREATURE;
    const int aura = in_hand(0, row_of("card_306"));
    screen.dialog_answers = {2};
    choose_for(0, aura);
    EXPECT_EQ(g_spell_fizzled, 1) << "the third answer cancels";
    ASSERT_EQ(screen.dialogs.size(), 1u);
    EXPECT_NE(screen.dialogs[0].find(prompt_line(CARD_PROMPTS_FILE, "CARD_306", 1)), std::string::npos);
    // The same aura chooses again after the cancelled try, so a cancel must leave nothing behind
    // that spoils the next choice.
    screen.dialog_answers = {0};
    choose_for(0, aura);
    EXPECT_EQ(g_spell_fizzled, 0);
    ASSERT_EQ(card(0, aura).target_count, 1);
    // The first target is a slot on the caster's side, created at the moment of choice. It is
    // alive but not in play, and its owner bit already follows the graveyard it came from.
    const int reserved = card(0, aura).targets[0].card;
    EXPECT_EQ(card(0, reserved).internal_card_id, mine);
    EXPECT_FALSE(card(0, reserved).state & STATE_OWNER_IS_PLAYER1);
    EXPECT_FALSE(is_in_play(0, reserved)) << "held apart until the aura resolves";
    // The cast is called off and the aura goes back to the hand: the reservation is let go.
    card(0, aura).state &= ~STATE_ON_STACK;
    // The question whether the aura can be cast also tidies up: the aura is no longer on the
    // stack, so the creature it held is removed.
    send(0, aura, EVENT_CAN_CAST);
    EXPECT_FALSE(alive(0, reserved));
    // 255 means attached to nobody.
    EXPECT_EQ(card(0, aura).attached_to_player, 255);
}

// A reservation is a second instance; the card itself stays in its graveyard until the aura
// resolves. Countering the aura must therefore delete the instance without putting it in a
// graveyard, or the creature would exist twice.
TEST_F(AnimationTest, AnAuraLeavingBeforeItResolvesTakesItsReservedCreatureNowhere)
{
    const int bear = define_creature(2, 2);
    graveyard(1, {bear});
    g_graveyard_card_types[1] = CARD_TYPE_CREATURE;
    const int aura = in_hand(0, row_of("card_306"));
    choose_for(0, aura);
    ASSERT_EQ(g_spell_fizzled, 0);
    const int reserved = card(0, aura).targets[0].card;
    ASSERT_TRUE(alive(0, reserved));
    kill_card(0, aura, KILL_DESTROY);  // countered on the stack
    EXPECT_FALSE(alive(0, reserved));
    EXPECT_FALSE(alive(0, aura));
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 1) << "only the aura itself";
    EXPECT_EQ(global_graveyard_slots[1][0], bear) << "the creature stays where it was";
}

// Checks that resolution looks for the reserved creature itself and not for whatever now lies at
// the index chosen earlier.
TEST_F(AnimationTest, AGraveyardThatLostTheCardBeforeResolutionKillsTheAuraAndFreesTheReservation)
{
    const int first = define_creature(2, 2);
    const int second = define_creature(5, 5);
    graveyard(1, {first, second});
    g_graveyard_card_types[1] = CARD_TYPE_CREATURE;
    const int aura = in_hand(0, row_of("card_306"));
    choose_for(0, aura);  // the first pickable: the 2/2 at index 0
    ASSERT_EQ(g_spell_fizzled, 0);
    const int reserved = card(0, aura).targets[0].card;
    // Another card takes the first creature away and the second moves up: the reservation follows its card.
    remove_card_from_graveyard(1, 0);
    // Index 0 now holds the 5/5, and no 2/2 is left. Trusting the old index would bring back the
    // wrong creature and leave one card in the graveyard where two are expected.
    graveyard(1, {second, second});
    resolve(0, aura);
    EXPECT_EQ(g_spell_fizzled, 1);
    EXPECT_FALSE(alive(0, aura));
    EXPECT_FALSE(alive(0, reserved));
    EXPECT_EQ(zone_size(global_graveyard_slots[1]), 2) << "no other card was taken in its place";
}

// The two rows differ only in cost, 1 against 2 + 3 = 5, so cost has to settle the choice. The
// dear one lies between two cheap ones, so taking the first or the last card would fail.
TEST_F(AnimationTest, TheComputerTakesTheMostValuableCreatureWithoutAsking)
{
    CardRecipe cheap;
    cheap.colored_cost = 1;
    cheap.generic_cost = 0;
    CardRecipe dear;
    dear.colored_cost = 2;
    dear.generic_cost = 3;
    const int small = define_card(cheap);
    const int big = define_card(dear);
    graveyard(0, {small, big, small});
    g_graveyard_card_types[0] = CARD_TYPE_CREATURE;
    const int aura = in_hand(1, row_of("card_306"));
    {
        // The choice is made inside a simulation, where nothing may reach the screen; the last two
        // checks look at exactly that.
        Simulating simulation;
        choose_for(1, aura);
    }
    ASSERT_EQ(g_spell_fizzled, 0);
    EXPECT_EQ(card(1, card(1, aura).targets[0].card).internal_card_id, big);
    // The second target keeps the card's index in the graveyard, here 1.
    EXPECT_EQ(card(1, aura).targets[1].card, 1);
    EXPECT_EQ(screen.shown_in_simulation, 0);
    EXPECT_TRUE(screen.dialogs.empty());
}

// The idol costs 0 + 4 and becomes a 4/4. The golem is a creature already and stays 2/5 although
// its generic cost is 6.
TEST_F(AnimationTest, AnArtifactBecomesACreatureOfItsCostAndAnArtifactCreatureKeepsItsSize)
{
    const int idol = place(1, artifact_row(0, 4));
    CardRecipe golem_recipe;
    golem_recipe.type = CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE;
    golem_recipe.power = 2;
    golem_recipe.toughness = 5;
    golem_recipe.generic_cost = 6;
    const int golem = place(1, define_card(golem_recipe));
    for (int target : {idol, golem}) {
        const int aura = in_hand(0, row_of("card_110"));
        lands(0, COLOR_BLUE, 3);
        // The answer is laid ready before the cast, which asks for the target.
        human.pick(1, target);
        ASSERT_TRUE(cast(0, aura));
        EXPECT_EQ(card(0, aura).attached_to_card, target);
        // The changed row and flag are read only after the board has been worked out again.
        reassess_all_cards_and_mana();
        EXPECT_EQ(row_now(1, target).type, CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE);
        EXPECT_TRUE(card(1, target).flags & FLAG_ANIMATED);
    }
    EXPECT_EQ(power(1, idol), 4);
    EXPECT_EQ(toughness(1, idol), 4);
    EXPECT_EQ(power(1, golem), 2);
    EXPECT_EQ(toughness(1, golem), 5);
    // The aura leaves: the artifact is what it was.
    kill_card(0, find_row(0, row_of("card_110")), KILL_DESTROY);
    reassess_all_cards_and_mana();
    EXPECT_EQ(row_now(1, idol).type, CARD_TYPE_ARTIFACT);
}

// Two songs, one on each side, must share a single animation of the relic instead of stacking two.
// The relic costs 1 + 2, so it becomes a 3/3.
TEST_F(AnimationTest, TheSongsAnimateEachArtifactOnceAndCountThemselves)
{
    CardRecipe shiny;
    shiny.type = CARD_TYPE_ARTIFACT;
    shiny.colors = CARD_COLOR_COLORLESS;
    shiny.colored_cost = 1;
    shiny.generic_cost = 2;
    // These flags and the flying below are there to be lost: the animated row must show neither
    // the mana source flag nor the ability, and its function must be card_dummy.
    shiny.flags = CARD_FLAG_MANA_SOURCE | ROW_FLAG_ACTIVATED_INSTANT;
    shiny.abilities = ABILITY_FLYING;
    const int relic_row = define_card(shiny);
    const int relic = place(0, relic_row);
    const int song1 = place(1, row_of("card_545"));
    const int song2 = place(0, row_of("card_545"));
    reassess_all_cards_and_mana();
    const int song_effect = g_duel_generated_internal_card_id_16;
    // Counted over both sides, because either song's controller may hold the effect.
    EXPECT_EQ(count_row(0, song_effect) + count_row(1, song_effect), 1) << "one animation per artifact";
    const CardData& now = row_now(0, relic);
    EXPECT_EQ(now.type, CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE);
    EXPECT_EQ(now.function, card_dummy);
    EXPECT_EQ(now.colors, CARD_COLOR_COLORLESS);
    EXPECT_FALSE(now.flags & CARD_FLAG_MANA_SOURCE);
    EXPECT_EQ(power(0, relic), 3);
    EXPECT_EQ(toughness(0, relic), 3);
    EXPECT_EQ(abilities(0, relic), 0);
    int effect_player = count_row(1, song_effect) ? 1 : 0;
    const int effect = find_row(effect_player, song_effect);
    // scratch2 holds the number of songs that keep this animation going.
    EXPECT_EQ(card(effect_player, effect).scratch2, 2);
    // One song leaves: the count drops and the animation stays; the last leaving ends it at the end of turn.
    kill_card(1, song1, KILL_DESTROY);
    // The count drops as soon as a song leaves, before the turn ends.
    EXPECT_EQ(card(effect_player, effect).scratch2, 1);
    // With a count of 1 the end of turn must leave the creature as it is. Only when the count is
    // down to 0 does the next end of turn remove the effect and give the relic its old row back.
    end_turn();
    reassess_all_cards_and_mana();
    EXPECT_TRUE(row_now(0, relic).type & CARD_TYPE_CREATURE);
    kill_card(0, song2, KILL_DESTROY);
    end_turn();
    reassess_all_cards_and_mana();
    EXPECT_EQ(row_now(0, relic).type, CARD_TYPE_ARTIFACT);
    EXPECT_EQ(count_row(effect_player, song_effect), 0);
}

// Each artifact the song animates takes a dynamic row and its controller an effect slot: a crowded board, the
// song's side filling its slots with the animations, animates every artifact and reports nothing.
TEST_F(AnimationTest, TheSongAnimatesEveryArtifactOfACrowdedBoard)
{
    // Cost 1 + 1, so each animated relic must have power 2.
    const int relic_row = artifact_row(1, 1);
    constexpr int theirs = 100;
    constexpr int ours = 24;
    std::vector<CardTargetPair> relics;
    for (int i = 0; i < theirs; ++i) relics.push_back({1, place(1, relic_row)});
    for (int i = 0; i < ours; ++i) relics.push_back({0, place(0, relic_row)});
    place(0, row_of("card_545"));
    const int errors = duel_system_error_count();
    reassess_all_cards_and_mana();
    // All 124 effects sit with the song's controller, even those for the opponent's 100 relics.
    // With the song and 24 relics of its own that side fills 149 slots.
    EXPECT_EQ(count_row(0, g_duel_generated_internal_card_id_16), theirs + ours);
    for (const CardTargetPair& relic : relics) {
        SCOPED_TRACE(testing::Message() << "player " << relic.player << " slot " << relic.card);
        EXPECT_EQ(row_now(relic.player, relic.card).type, CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE);
        EXPECT_EQ(power(relic.player, relic.card), 2);
    }
    // Compared with the count taken just before the board was worked out, so errors from elsewhere
    // do not matter. Running out of rows or slots would show here.
    EXPECT_EQ(duel_system_error_count(), errors) << duel_last_system_error();
}

TEST_F(AnimationTest, TheCopyTakesTheArtifactsRowStaysAnEnchantmentAndRunsTheArtifactsEntry)
{
    const int relic_row = artifact_row(1, 3);
    const int relic = place(1, relic_row);
    const int copy = in_hand(0, row_of("card_106"));
    lands(0, COLOR_BLUE, 3);
    human.pick(1, relic);
    // Empties the log so that the single EVENT_RESOLVE checked below belongs to this cast.
    call_log().clear();
    ASSERT_TRUE(cast(0, copy));
    reassess_all_cards_and_mana();
    const CardData& now = row_now(0, copy);
    // The copy gets a dynamic row of its own. Its type can then add the enchantment bit to the
    // artifact's without changing the row the relic uses.
    EXPECT_GE(card(0, copy).internal_card_id, CARD_FIRST_DYNAMIC_ROW);
    EXPECT_EQ(now.type, CARD_TYPE_ARTIFACT | CARD_TYPE_ENCHANTMENT);
    EXPECT_EQ(now.card_id, global_cards_data[relic_row].card_id);
    EXPECT_EQ(card(0, copy).color, card(1, relic).color);
    EXPECT_EQ(heard(0, copy, EVENT_RESOLVE), 1) << "the copied artifact's own entry ran for the copy";
    // The index is the player's number added to the kind's base. The one copy counts both as an
    // enchantment and as an artifact of player 0; the relic belongs to player 1 and does not enter
    // here.
    EXPECT_EQ(g_duel_summary[SUMMARY_ENCHANTMENTS + 0], 1);
    EXPECT_EQ(g_duel_summary[SUMMARY_ARTIFACTS + 0], 1);
}

// An artifact that made a choice on entering lives on a row of its own that holds the choice. The
// copy has to take that row as it stands, since running the entry again would ask the player
// afresh.
TEST_F(AnimationTest, CopyingTheTwoChoosingArtifactsTakesTheirRowAsItIsWithoutItsEntry)
{
    const int chooser_row = row_with_id(519);
    const int chooser = place(1, chooser_row);
    // What the artifact chose when it entered: a row of its own.
    const int chosen_row = create_a_card_type(chooser_row);
    ASSERT_NE(chosen_row, -1);
    // A power of 7 marks the chosen row, so the copy can be seen to come from it and not from the
    // row the artifact started with.
    global_cards_data[chosen_row].power = 7;
    card(1, chooser).internal_card_id = chosen_row;
    const int copy = in_hand(0, row_of("card_106"));
    human.pick(1, chooser);
    choose_for(0, copy);
    ASSERT_EQ(card(0, copy).target_count, 1);
    EXPECT_EQ(card(0, copy).targets[0].card, chooser);
    // Forgets the request made while choosing the target, so that the check at the end sees only
    // what resolution asks.
    human.requests.clear();
    resolve(0, copy);
    EXPECT_EQ(g_spell_fizzled, 0);
    EXPECT_EQ(row_now(0, copy).power, 7) << "its current row, with what it chose";
    EXPECT_TRUE(card(0, copy).state & STATE_IN_PLAY);
    EXPECT_TRUE(human.requests.empty()) << "no entry choices asked again";
}

// Subtype 0 makes the wall here. The human may enchant a wall on either side, while the computer,
// playing as player 1, has to find its own wall beside a creature that is no wall and an
// opponent's wall.
TEST_F(AnimationTest, AWallMayAttackWhileEnchantedAndTheComputerEnchantsOnlyItsOwnWalls)
{
    CardRecipe wall_recipe;
    wall_recipe.subtype = 0;
    wall_recipe.toughness = 5;
    const int wall_row = define_card(wall_recipe);
    const int my_wall = place(0, wall_row);
    const int their_wall = place(1, wall_row);
    place(1, define_creature(2, 2));
    EXPECT_EQ(can_attack(0, my_wall), 0);
    const int aura = in_hand(0, row_of("card_442"));
    lands(0, COLOR_RED, 1);
    human.pick(1, their_wall);
    ASSERT_TRUE(cast(0, aura)) << "the human may enchant the opponent's wall";
    // The result is dropped, so the call matters only for what it works out on the way, before
    // can_attack is asked.
    abilities(1, their_wall);
    // The wall belongs to player 1, so the turn is passed to that player before asking whether it
    // can attack.
    g_current_player = 1;
    EXPECT_EQ(can_attack(1, their_wall), 1);
    kill_card(0, aura, KILL_DESTROY);
    EXPECT_EQ(can_attack(1, their_wall), 0);

    // One trial could hit the right wall by chance; five in a row make a choice among the wrong
    // targets likely to show.
    for (int trial = 0; trial < 5; ++trial) {
        const int computers = in_hand(1, row_of("card_442"));
        {
            Simulating simulation;
            choose_for(1, computers);
        }
        ASSERT_EQ(g_spell_fizzled, 0);
        EXPECT_EQ(card(1, computers).targets[0].player, 1);
        EXPECT_EQ(card(1, computers).targets[0].card, their_wall);
        // Removes the aura after each trial, so that the next one starts from the same board.
        kill_card(1, computers, KILL_REMOVE);
    }
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

}  // namespace
}  // namespace cardfx
