// The main phase and the combat flow: the second land of a turn, creatures that must attack, bands and the
// blocks recorded against their leader, the human's block declaration, the computer passing, the bound on a
// chooser that answers at once and never ends a declaration, a person who is asked again past every bound,
// and the duel ended by the first attacker's mana burn.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/global_state.h"
#include "data/valdrenne_global_strings.h"
#include "duel/duel_question_guard.h"
#include "duel/duel_texts.h"
#include "duel_flow_kit.h"
#include "shipped_texts_kit.h"
#include "support/test_support.h"
#include "win32/clock.h"

namespace duelfx {
namespace {

class MainPhaseTest : public DuelFlowTest {
protected:
    ScriptedChooser script;
    // main_phase runs here outside the turn loop, where a search would never end its trials.
    PassingComputer computer;

    void SetUp() override
    {
        DuelFlowTest::SetUp();
        computer.install();
        g_selected_wizard_color = -1;
        g_duel_active = 1;
        g_current_player = 0;
        g_duel_result = 3;
        set_library(0, {2, 2, 2});
        set_library(1, {4, 4, 4});
    }
    void use_script()
    {
        script.install();
    }
    int creature(int player, uint32_t abilities = 0, int16_t power = 2)
    {
        CardRecipe recipe;
        recipe.abilities = abilities;
        recipe.power = power;
        recipe.function = card_dummy;
        recipe.function_name = "card_dummy";
        return put_in_play(player, define_card(recipe));
    }
    std::vector<int> phases_shown() const
    {
        std::vector<int> phases;
        for (const PhaseShown& entry : screen.shown) phases.push_back(entry.phase);
        return phases;
    }
};

TEST_F(MainPhaseTest, TheSecondLandOfATurnStaysInTheHand)
{
    use_script();
    const int first = put_in_hand(0, basic_land_row(COLOR_GREEN));
    const int second = put_in_hand(0, basic_land_row(COLOR_GREEN));
    script.pick(0, first, true);
    script.pick(0, second, true);
    int flag = 0;
    EXPECT_EQ(main_phase(0, MAIN_MODE_FRESH, &flag), 0);
    EXPECT_TRUE(is_in_play(0, first));
    EXPECT_FALSE(is_in_play(0, second));
    EXPECT_EQ(card(0, second).internal_card_id, basic_land_row(COLOR_GREEN));
    EXPECT_NE(g_land_can_be_played & TURN_LAND_PLAYED, 0);
}

TEST_F(MainPhaseTest, ACreatureThatMustAttackKeepsTheHumanInTheDeclarationUntilItAttacks)
{
    use_script();
    const int brute = creature(0, 0, 3);
    card(0, brute).state |= STATE_MUST_ATTACK;
    script.done();  // the pre-combat main phase
    script.done();  // refused: the brute must attack
    script.done();
    script.pick(0, brute, true);
    int flag = 0;
    EXPECT_EQ(main_phase(0, MAIN_MODE_FRESH, &flag), 0);
    EXPECT_NE(card(0, brute).state & STATE_HAS_ATTACKED, 0u);
    EXPECT_EQ(g_life[1], 17);
    // Asked in the main phase, three times in the declaration, then in the windows and after combat.
    EXPECT_GE(script.requests.size(), 4u);
}

TEST_F(MainPhaseTest, AHumanWhoNeverDeclaresAMustAttackCreatureIsLetGoWithThatCreatureAttacking)
{
    // Without a script every question is answered "done".
    const int brute = creature(0, 0, 4);
    card(0, brute).state |= STATE_MUST_ATTACK;
    headless_duel_screen_set_chooser(nullptr, nullptr);
    int flag = 0;
    EXPECT_EQ(main_phase(0, MAIN_MODE_FRESH, &flag), 0);
    EXPECT_NE(card(0, brute).state & STATE_HAS_ATTACKED, 0u);
    EXPECT_EQ(g_life[1], 16);
}

TEST_F(MainPhaseTest, TheFirstBandMateBecomesTheLeaderAndABlockOfTheBandMarksEveryMember)
{
    use_script();
    const int leader = creature(0, ABILITY_BANDING);
    const int follower = creature(0, ABILITY_BANDING);
    const int loner = creature(0);
    script.done();                      // pre-combat main phase
    script.pick(0, leader, true);       // first attacker: no band question
    script.pick(0, follower, false);    // a single click asks for a band mate
    script.pick(0, leader, false);      // the mate
    script.pick(0, loner, true);
    uint8_t links[3] = {0, 0, 0};
    screen.on_phase = [&](int, int phase) {
        if (phase != PHASE_AFTER_ATTACK) return;
        links[0] = card(0, leader).combat_link;
        links[1] = card(0, follower).combat_link;
        links[2] = card(0, loner).combat_link;
    };
    int flag = 0;
    main_phase(0, MAIN_MODE_FRESH, &flag);
    EXPECT_EQ(links[0], leader);
    EXPECT_EQ(links[1], leader);
    EXPECT_EQ(links[2], 255);
}

TEST_F(MainPhaseTest, MarkedBlocksReachTheWholeBandAndOnlyBlockedAttackers)
{
    const int leader = creature(0);
    const int member = creature(0);
    const int loner = creature(0);
    for (int c : {leader, member, loner}) card(0, c).state |= STATE_ATTACKING;
    card(0, leader).combat_link = static_cast<uint8_t>(leader);
    card(0, member).combat_link = static_cast<uint8_t>(leader);
    const int wall = creature(1);
    card(1, wall).state |= STATE_BLOCKING;
    card(1, wall).combat_link = static_cast<uint8_t>(leader);
    mark_blocked_attackers(0);
    EXPECT_NE(card(0, leader).state & STATE_BLOCKED, 0u);
    EXPECT_NE(card(0, member).state & STATE_BLOCKED, 0u);
    EXPECT_EQ(card(0, loner).state & STATE_BLOCKED, 0u);
}

TEST_F(MainPhaseTest, TheHumanBlocksAnAttackerItMayBlockAndIsRefusedOneItMayNot)
{
    use_script();
    g_current_player = 1;
    const int raider = creature(1);
    const int flier = creature(1, ABILITY_FLYING);
    for (int c : {raider, flier}) card(1, c).state |= STATE_ATTACKING;
    const int guard = creature(0);
    const int spare = creature(0);
    script.pick(0, guard);
    script.pick(1, flier);  // refused: the guard cannot reach a flier
    script.pick(0, guard);
    script.pick(1, raider);
    script.done();
    EXPECT_EQ(player_has_available_blocker(0), 1);
    choose_blockers_human(1);
    EXPECT_NE(card(0, guard).state & STATE_BLOCKING, 0u);
    EXPECT_EQ(card(0, guard).combat_link, raider);
    EXPECT_EQ(card(0, spare).state & STATE_BLOCKING, 0u);
    EXPECT_EQ(card(0, spare).combat_link, 255);
}

// A refused attacker, block or damage split is held on the screen for a person in the human's seat to read; the
// headless tool's random and greedy choosers are asked again at once.
std::vector<std::string>& refusal_prompts()
{
    static std::vector<std::string> prompts;
    return prompts;
}

class RefusalPauseTest : public WithShippedTexts<MainPhaseTest> {};

TEST_F(RefusalPauseTest, ARefusedAttackerBlockOrDamageSplitHoldsItsReasonForAPersonOnly)
{
    enum class Refused { Attacker, Block, Split };
    struct Case {
        Refused refused;
        const char* name;
        uint64_t pause_ms;  // how long a person is shown the reason
    };
    const Case cases[] = {{Refused::Attacker, "an attacker", 2000}, {Refused::Block, "a block", 2000},
                          {Refused::Split, "a damage split", 1500}};
    bool first = true;
    for (const Case& refusal : cases) {
        for (const bool person : {true, false}) {
            if (!first) {
                // Each run starts from the test's own set-up.
                TearDown();
                SetUp();
            }
            first = false;
            SCOPED_TRACE(std::string(refusal.name) + (person ? ", a person" : ", a chooser"));
            use_script();
            refusal_prompts().clear();
            screen.table.set_duel_prompt_text = [](const char* text) {
                refusal_prompts().push_back(text != nullptr ? text : "");
                headless_duel_screen()->set_duel_prompt_text(text);
            };
            duel_screen_install(&screen.table);
            const char* reason = nullptr;
            std::function<void()> ask;
            std::function<void()> check;
            if (refusal.refused == Refused::Attacker) {
                reason = duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_MAIN", 5);
                creature(0);  // one that may attack, or the declaration is skipped
                const int tired = creature(0);
                card(0, tired).state |= STATE_TAPPED;
                script.done();                // the pre-combat main phase
                script.pick(0, tired, true);  // refused: a tapped creature does not attack
                script.done();
                ask = [] {
                    int flag = 0;
                    main_phase(0, MAIN_MODE_FRESH, &flag);
                };
                check = [tired] { EXPECT_EQ(card(0, tired).state & STATE_ATTACKING, 0u); };
            } else if (refusal.refused == Refused::Block) {
                reason = duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_CHOOSEBLOCKERS", 2);
                g_current_player = 1;
                const int raider = creature(1);
                const int flier = creature(1, ABILITY_FLYING);
                for (int c : {raider, flier}) card(1, c).state |= STATE_ATTACKING;
                const int guard = creature(0);
                script.pick(0, guard);
                script.pick(1, flier);  // refused: the guard cannot reach a flier
                script.done();
                ask = [] { choose_blockers_human(1); };
                check = [guard] { EXPECT_EQ(card(0, guard).state & STATE_BLOCKING, 0u); };
            } else {
                reason = duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_RESOLVECOMBAT", 4);
                // The human's attacker blocked by two of the computer's creatures: the human splits its damage.
                const auto body = [](int16_t power, int16_t toughness) {
                    CardRecipe recipe;
                    recipe.power = power;
                    recipe.toughness = toughness;
                    return define_card(recipe);
                };
                const int raider = put_in_play(0, body(4, 6));
                card(0, raider).state |= STATE_ATTACKING;
                card(0, raider).combat_link = 255;
                const int walls[2] = {put_in_play(1, body(0, 5)), put_in_play(1, body(0, 5))};
                for (int w : walls) {
                    card(1, w).state |= STATE_BLOCKING;
                    card(1, w).combat_link = static_cast<uint8_t>(raider);
                }
                const int idle = put_in_play(1, body(0, 5));
                script.pick(1, idle);             // refused: it blocks nothing
                script.pick(1, walls[0]);         // one point
                script.pick(1, walls[1], true);   // the rest
                ask = [] { resolve_combat_damage(0); };
                check = [walls] {
                    EXPECT_EQ(card(1, walls[0]).damage + card(1, walls[1]).damage, 4) << "all of it was dealt";
                };
            }
            headless_duel_screen_set_interactive(person ? 1 : 0);
            const uint64_t before = valdrenne_clock_ms();
            ask();
            const uint64_t waited = valdrenne_clock_ms() - before;
            headless_duel_screen_set_interactive(0);

            ASSERT_NE(reason, nullptr);
            ASSERT_STRNE(reason, "");
            check();
            const auto shown = std::find(refusal_prompts().begin(), refusal_prompts().end(), std::string(reason));
            ASSERT_NE(shown, refusal_prompts().end()) << "the reason was shown";
            ASSERT_NE(shown + 1, refusal_prompts().end());
            EXPECT_EQ(*(shown + 1), "") << "and taken down after its pause";
            if (person)
                EXPECT_GE(waited, refusal.pause_ms) << "the person is given the time to read it";
            else
                EXPECT_LT(waited, refusal.pause_ms) << "a chooser is not kept waiting";
        }
    }
}

// The blocker question offers Done (mode 1 shows the prompt's first button): a person who keeps every creature
// back answers it and the declaration ends; the attacker question that follows a pick has no Done.
TEST_F(MainPhaseTest, TheBlockQuestionOffersDoneAndDoneEndsTheDeclaration)
{
    use_script();
    g_current_player = 1;
    const int raider = creature(1);
    card(1, raider).state |= STATE_ATTACKING;
    const int guard = creature(0);
    const int spare = creature(0);
    script.pick(0, guard);
    script.pick(1, raider);
    script.done();
    choose_blockers_human(1);
    ASSERT_EQ(script.requests.size(), 3u);
    EXPECT_EQ(script.requests[0].request_mode, 1) << "the blocker question";
    EXPECT_EQ(script.requests[1].request_mode, 0) << "the attacker question";
    EXPECT_EQ(script.requests[2].request_mode, 1) << "asked again, with Done";
    EXPECT_NE(card(0, guard).state & STATE_BLOCKING, 0u);
    EXPECT_EQ(card(0, spare).state & STATE_BLOCKING, 0u) << "Done kept the spare creature back";
}

TEST_F(MainPhaseTest, ARefusedBlockLeavesTheBlockerAsItWas)
{
    const int flier = creature(1, ABILITY_FLYING);
    card(1, flier).state |= STATE_ATTACKING;
    const int guard = creature(0);
    card(0, guard).state |= STATE_BLOCKING;
    card(0, guard).combat_link = 7;
    EXPECT_EQ(assign_blocker_to_attacker(0, guard, 1, flier), 0);
    EXPECT_NE(card(0, guard).state & STATE_BLOCKING, 0u);
    EXPECT_EQ(card(0, guard).combat_link, 7);
}

TEST_F(MainPhaseTest, TheComputerPassingGoesThroughTheDeclarationAndHearsTheBlocksEitherWay)
{
    g_current_player = 1;
    const int listener = put_in_play(1, define_scripted(CardRecipe{}, [](int, int, int) { return 0; }));
    int flag = 0;
    EXPECT_EQ(main_phase(1, MAIN_MODE_FRESH, &flag), 0);
    const std::vector<int> expected = {PHASE_MAIN, PHASE_DECLARE_ATTACKERS, PHASE_MAIN_AFTER_COMBAT,
                                       PHASE_MAIN_AFTER_COMBAT};
    EXPECT_EQ(phases_shown(), expected);
    EXPECT_EQ(heard(1, listener, EVENT_BLOCKERS_DECLARED), 1);
    EXPECT_EQ(heard(1, listener, EVENT_ATTACKERS_DECLARED), 0);
    EXPECT_EQ(flag, 1);
    // Asked once before combat and once after; asked for attackers once; never asked to block its own attack.
    EXPECT_EQ(computer.main_phase_choices, 2);
    EXPECT_EQ(computer.attack_declarations, 1);
    EXPECT_EQ(computer.block_declarations, 0);
    EXPECT_EQ(g_duel_ai_mode_state, 0) << "no search ran";
}

// The computer's side through the chooser seam: it chooses the slot given (every time, or once) and otherwise
// passes, declares no attacker and no block, and notes the phase it is asked for its attackers in.
struct ChoosingComputer {
    int slot = -1;
    bool every_time = false;
    int attack_phase = -1;

    static int main_phase_action(void* context, int)
    {
        ChoosingComputer* self = static_cast<ChoosingComputer*>(context);
        const int chosen = self->slot;
        if (!self->every_time) self->slot = -1;
        return chosen;
    }
    static int attackers(void* context, int)
    {
        static_cast<ChoosingComputer*>(context)->attack_phase = g_current_phase;
        return 0;
    }
    static void blockers(void*, int) {}
};

TEST_F(MainPhaseTest, HoweverTheComputersChoicesEndItsAttackersAreDeclaredInTheShownDeclarationStep)
{
    enum class Ending { Passes, ActivationFizzles, ChoicesRefusedToTheBound };
    struct Case {
        const char* what;
        Ending ending;
    };
    const Case cases[] = {
        {"it passes", Ending::Passes},
        {"its chosen ability fizzles", Ending::ActivationFizzles},
        {"it keeps choosing a card that cannot be used", Ending::ChoicesRefusedToTheBound},
    };
    bool first = true;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        if (!first) {
            // Each run starts from the test's own set-up.
            TearDown();
            SetUp();
            screen.shown.clear();
        }
        first = false;
        g_current_player = 1;
        g_duel_result = 3;
        CardRecipe recipe;
        recipe.flags = ROW_FLAG_ACTIVATED_INSTANT;
        const bool usable = test.ending == Ending::ActivationFizzles;
        const int relic = put_in_play(1, define_scripted(recipe, [usable](int p, int c, int e) {
            if (e == EVENT_CAN_ACTIVATE && is_subject(p, c)) return usable ? 1 : 0;
            if (e == EVENT_ACTIVATE) g_spell_fizzled = 1;
            return 0;
        }));
        ChoosingComputer computer;
        computer.slot = test.ending == Ending::Passes ? -1 : relic;
        computer.every_time = test.ending == Ending::ChoicesRefusedToTheBound;
        const ComputerSideChooser seam{&ChoosingComputer::main_phase_action, &ChoosingComputer::attackers,
                                       &ChoosingComputer::blockers, &computer};
        duel_set_computer_side_chooser(&seam);
        int flag = 0;
        EXPECT_EQ(main_phase(1, MAIN_MODE_FRESH, &flag), 0);
        EXPECT_EQ(computer.attack_phase, PHASE_DECLARE_ATTACKERS);
        const std::vector<int> expected = {PHASE_MAIN, PHASE_DECLARE_ATTACKERS, PHASE_MAIN_AFTER_COMBAT,
                                           PHASE_MAIN_AFTER_COMBAT};
        EXPECT_EQ(phases_shown(), expected);
        EXPECT_EQ(g_stack_size, 0);
        duel_set_computer_side_chooser(nullptr);
    }
}

TEST_F(MainPhaseTest, AttackCountsAndStopsAreReadFromTheCards)
{
    const int brute = creature(0);
    EXPECT_EQ(player_has_legal_attacker(0), 1);
    EXPECT_EQ(update_attacker_count_and_check_combat_done(0), 1);
    card(0, brute).state |= STATE_MUST_ATTACK;
    EXPECT_EQ(update_attacker_count_and_check_combat_done(0), 0);
    EXPECT_EQ(legal_attacker_count, 1);
    card(0, brute).state |= STATE_ATTACKING;
    EXPECT_EQ(update_attacker_count_and_check_combat_done(0), 0);
    EXPECT_EQ(g_attacking_creature_count, 1);
    EXPECT_EQ(legal_attacker_count, 0);
    card(0, brute).state |= STATE_TAPPED;
    card(0, brute).state &= ~STATE_ATTACKING;
    EXPECT_EQ(player_has_legal_attacker(0), 0);

    std::memset(&g_duel_phase_stop_settings, 0, sizeof(g_duel_phase_stop_settings));
    EXPECT_EQ(human_has_phase_stop(PHASE_AFTER_BLOCKS), 0);
    g_previous_stop_phase = PHASE_AFTER_BLOCKS;
    g_previous_stop_phase_player = g_current_player;
    EXPECT_EQ(human_has_phase_stop(PHASE_AFTER_BLOCKS), 1);
}

}  // namespace
}  // namespace duelfx

namespace duelfx {
namespace {

// A human who picks the same second land for ever: each pick is refused.
struct StubbornChooser {
    int land = -1;
    int requests = 0;
    static DuelChoiceAnswer answer(void* context, const DuelChoiceRequest*)
    {
        StubbornChooser* self = static_cast<StubbornChooser*>(context);
        ++self->requests;
        return DuelChoiceAnswer{0, 0, self->land, -1, 1};
    }
};

TEST_F(MainPhaseTest, AHumanWhoKeepsChoosingWhatCannotBeDoneIsLetGo)
{
    put_in_play(0, basic_land_row(COLOR_GREEN));
    StubbornChooser stubborn;
    stubborn.land = put_in_hand(0, basic_land_row(COLOR_GREEN));
    headless_duel_screen_set_chooser(&StubbornChooser::answer, &stubborn);
    g_current_phase = PHASE_MAIN_AFTER_COMBAT;
    int flag = 0;
    // The post-combat choices: the land was played this turn, so every pick of the second land is refused.
    g_land_can_be_played = TURN_LAND_PLAYED;
    EXPECT_EQ(main_phase(0, MAIN_MODE_CHOICES, &flag), 0);
    EXPECT_GE(stubborn.requests, 64);
    EXPECT_LT(stubborn.requests, DUEL_QUESTION_REPEAT_BOUND) << "let go before it could count as a loop";
    EXPECT_FALSE(is_in_play(0, stubborn.land));
}

}  // namespace
}  // namespace duelfx

namespace duelfx {
namespace {

// A chooser whose answers come from a function; flagged as a person, every question waits for input. Asked
// past any sensible count, it gives up the test instead of hanging it.
struct FunctionChooser {
    std::function<DuelChoiceAnswer(int question)> next;
    int requests = 0;
    static DuelChoiceAnswer answer(void* context, const DuelChoiceRequest*)
    {
        FunctionChooser* self = static_cast<FunctionChooser*>(context);
        if (self->requests > 100000) throw std::runtime_error("asked for ever");
        return self->next(self->requests++);
    }
    void install(bool person)
    {
        headless_duel_screen_set_chooser(&FunctionChooser::answer, this);
        headless_duel_screen_set_interactive(person ? 1 : 0);
    }
};

DuelChoiceAnswer done_answer()
{
    return DuelChoiceAnswer{-2, -1, -1, -1, 0};
}

DuelChoiceAnswer pick_answer(int player, int card)
{
    return DuelChoiceAnswer{0, player, card, -1, 1};
}

// A card whose attack cost is asked for each declared attacker; the player declines it while decline() says so.
int attack_cost_card(std::function<bool()> decline)
{
    g_battlefield_extra_ability_flags |= BATTLEFIELD_ATTACK_COST_TRIGGER;
    return define_scripted(CardRecipe{}, [decline](int player, int card, int event) {
        if (g_trigger_condition != TRIGGER_PAY_FOR_ATTACKER || !is_subject(player, card)) return 0;
        if (event == EVENT_WANTS_TO_ACT) g_event_result |= 2;
        if (event == EVENT_ACT_NOW && decline()) g_combat_assignment_cancelled = 1;
        return 0;
    });
}

TEST_F(MainPhaseTest, APersonWhoDeclinesAMustAttackCreaturesAttackCostIsAskedAgainPastEveryBound)
{
    // The person declares the creature that must attack and declines its cost, passes, and does so 300
    // times, then declares it and pays. Every refusal asks the person again: no bound ends the declaration
    // or the program, and the engine never declares the creature in the person's place.
    const int brute = creature(0, 0, 3);
    card(0, brute).state |= STATE_MUST_ATTACK;
    bool paying = false;
    int declined = 0;
    put_in_play(0, attack_cost_card([&] {
        declined += paying ? 0 : 1;
        return !paying;
    }));
    int declarations = 0;
    FunctionChooser person;
    person.next = [&](int question) {
        if (question == 0 || g_current_phase != PHASE_DECLARE_ATTACKERS) return done_answer();
        if (card(0, brute).state & STATE_ATTACKING) return done_answer();
        if (question % 2 == 0) return done_answer();
        paying = ++declarations > 300;
        return pick_answer(0, brute);
    };
    person.install(true);
    int flag = 0;
    EXPECT_EQ(main_phase(0, MAIN_MODE_FRESH, &flag), 0);
    EXPECT_GT(person.requests, 600);
    EXPECT_EQ(declined, 300);
    EXPECT_NE(card(0, brute).state & STATE_HAS_ATTACKED, 0u);
    EXPECT_EQ(g_life[1], 17);
}

TEST_F(MainPhaseTest, AChooserThatAnswersAtOnceIsLetGoWhenEvenTheForcedDeclarationIsRefused)
{
    // A scripted chooser that passes for ever, and an attack cost that is always declined: at the bound the
    // engine declares the creature that must attack, that is refused too, and at the next bound the
    // declaration ends without it.
    const int brute = creature(0, 0, 3);
    card(0, brute).state |= STATE_MUST_ATTACK;
    int declined = 0;
    put_in_play(0, attack_cost_card([&] {
        ++declined;
        return true;
    }));
    FunctionChooser script;
    script.next = [](int) { return done_answer(); };
    script.install(false);
    int flag = 0;
    EXPECT_EQ(main_phase(0, MAIN_MODE_FRESH, &flag), 0);
    EXPECT_EQ(declined, 1);
    EXPECT_EQ(card(0, brute).state & STATE_HAS_ATTACKED, 0u);
    EXPECT_EQ(g_life[1], 20);
    EXPECT_LT(script.requests, 1000);
}

TEST_F(MainPhaseTest, APersonWhoKeepsChoosingACardThatCannotBeUsedIsAskedUntilDone)
{
    put_in_play(0, basic_land_row(COLOR_GREEN));
    const int second_land = put_in_hand(0, basic_land_row(COLOR_GREEN));
    g_current_phase = PHASE_MAIN_AFTER_COMBAT;
    g_land_can_be_played = TURN_LAND_PLAYED;
    FunctionChooser person;
    person.next = [&](int question) { return question < 600 ? pick_answer(0, second_land) : done_answer(); };
    person.install(true);
    int flag = 0;
    EXPECT_EQ(main_phase(0, MAIN_MODE_CHOICES, &flag), 0);
    EXPECT_EQ(person.requests, 601) << "every pick refused and asked again, until the person was done";
    EXPECT_FALSE(is_in_play(0, second_land));
}

TEST_F(MainPhaseTest, WhenTheFirstAttackersManaBurnEndsTheDuelNothingMoreIsAsked)
{
    // Mana left in the human's pool when attackers are declared burns at the first attacker: 3 against a
    // life of 2.
    g_life[0] = 2;
    const int raider = creature(0, 0, 4);
    g_battlefield_extra_ability_flags |= BATTLEFIELD_BEFORE_ATTACK_EVENT2;
    put_in_play(0, define_scripted(CardRecipe{}, [](int, int, int event) {
        if (event == EVENT_BEFORE_ATTACKS2) produce_mana(0, COLOR_GREEN, 3);
        return 0;
    }));
    use_script();
    script.done();            // the pre-combat main phase
    script.pick(0, raider);   // the first attacker
    int flag = 0;
    EXPECT_EQ(main_phase(0, MAIN_MODE_FRESH, &flag), 1);
    EXPECT_EQ(g_life[0], -1);
    EXPECT_EQ(script.requests.size(), 2u) << "no question after the burn";
    EXPECT_EQ(g_life[1], 20) << "no combat after the duel ended";
}

}  // namespace
}  // namespace duelfx
