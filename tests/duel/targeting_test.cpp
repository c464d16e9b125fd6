// Targets and the engine's choices: the legality of a target with the reasons the human is told, the count of
// legal targets, the computer's recorded picks and their replay, the human's pick with its refusals, and the
// choices of cards for actions, sacrifices, lands and library cards.
#include <string>
#include <vector>

#include "cards/shared_card_routines.h"
#include "data/card_db.h"
#include "data/valdrenne_global_strings.h"
#include "scripted_cards.h"
#include "duel/duel_main_phase.h"
#include "support/level_scope.h"
#include "support/test_support.h"
#include "win32/clock.h"
#include "win32/rng.h"

using namespace duelfx;

namespace {

// The tests build a small duel, describe the wanted target in a TargetDescription and follow it
// through three levels: validate_target judges one card or player, target_available and
// collect_target_candidates go through all of them, and the select functions choose one. Who
// chooses depends on the chooser's number and on g_duel_ai_mode_state: a ScriptedChooser answers
// for player 0, while player 1 picks at random in the simulation and records it, and in real play
// replays a kept line or uses its evaluator. A nonzero g_spell_fizzled makes a pick return
// nothing, so tests clear it before they select.
class TargetingTest : public StackDuelTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first and the texts are written over its result. Each reason line
        // starts with a comma, so that lines can be appended one after another; validate_target
        // leaves out the first comma, and ",r5" with ",r7" reads "r5,r7".
        StackDuelTest::SetUp();
        // Each reason line names its number, so a refusal reads as the list of its reason codes.
        for (int line = 0; line < TARGET_REASON_LINES; ++line)
            std::snprintf(g_ui_prompt_illegal_target_why[line], sizeof(g_ui_prompt_illegal_target_why[line]),
                          ",r%d", line);
        std::snprintf(g_ui_prompt_illegal_target[0], sizeof(g_ui_prompt_illegal_target[0]), "%s", "Illegal.");
        std::snprintf(g_ui_prompt_illegal_target[1], sizeof(g_ui_prompt_illegal_target[1]), "%s", "Illegal: %s");
    }
    void TearDown() override
    {
        // The texts and the card record are globals that other tests read too. The record cleared
        // is the last one of the storage, the one the legality cases use. The base's tear-down
        // comes last, in the reverse order of the set-up.
        std::memset(g_ui_prompt_illegal_target_why, 0, sizeof(g_ui_prompt_illegal_target_why));
        std::memset(g_ui_prompt_illegal_target, 0, sizeof(g_ui_prompt_illegal_target));
        std::memset(&global_raw_cards_storage[CARD_DB_MAX_RECORDS - 1], 0, sizeof(global_raw_cards_storage[0]));
        StackDuelTest::TearDown();
    }
};

// Whose 2 for the human and for the computer admits both sides, so a case that narrows one field
// is refused for that field alone.
TargetDescription creatures_of_either(int chooser)
{
    return make_target_description(chooser, 2, 2, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE);
}

// One row of the legality table. prepare changes the duel first, then describe changes a
// description that would accept the plain creature. Both are plain function pointers, so the
// lambdas in the table cannot capture anything and reach the duel through globals.
struct LegalityCase {
    const char* name;
    void (*prepare)(int bear);          // changes the target (player 1's 2/2 green creature) or the duel
    void (*describe)(TargetDescription& d);
    bool legal;
    // The exact text expected from validate_target, comma-separated and without a leading comma;
    // empty when the target is legal.
    const char* reasons;
};

// This and keep change nothing, for cases that alter only the description or only the duel.
void nothing(int) {}
void keep(TargetDescription&) {}

// The target is player 1's, so clearing STATE_OWNER_IS_PLAYER1 makes it a creature that player 1
// controls and player 0 owns. whose_human 1 asks about the controller alone and 0x4 about the
// owner alone, and both accept the stolen creature; 0xD asks about both and refuses it with r4.
// Most conditions appear with a refusal, and several also with an acceptance, so that a check that
// always refused would fail too.
const LegalityCase legality_cases[] = {
    {"an open creature", nothing, keep, true, ""},
    {"phased out", [](int b) { card(1, b).state |= STATE_PHASED_OUT; }, keep, false, "r1"},
    {"untargetable", [](int b) { card(1, b).state |= STATE_UNTARGETABLE; }, keep, false, "r1"},
    {"not in the zone", nothing, [](TargetDescription& d) { d.kind_mask = TARGET_KIND_NOT_IN_PLAY; }, false, "r2"},
    {"wrong controller", nothing, [](TargetDescription& d) { d.whose_human = 0; }, false, "r3"},
    {"right controller", nothing, [](TargetDescription& d) { d.whose_human = 1; }, true, ""},
    {"stolen: controller and owner", [](int b) { card(1, b).state &= ~STATE_OWNER_IS_PLAYER1; },
     [](TargetDescription& d) { d.whose_human = 0xD; }, false, "r4"},
    {"stolen: controller only", [](int b) { card(1, b).state &= ~STATE_OWNER_IS_PLAYER1; },
     [](TargetDescription& d) { d.whose_human = 1; }, true, ""},
    {"stolen: owner only", [](int b) { card(1, b).state &= ~STATE_OWNER_IS_PLAYER1; },
     [](TargetDescription& d) { d.whose_human = 0x4; }, true, ""},
    {"owner only, owned by the computer", nothing, [](TargetDescription& d) { d.whose_human = 0x4; }, false, "r4"},
    {"wrong type", nothing, [](TargetDescription& d) { d.type_mask = CARD_TYPE_LAND; }, false, "r5"},
    {"forbidden type", nothing, [](TargetDescription& d) { d.forbidden_type_mask = CARD_TYPE_CREATURE; }, false,
     "r5"},
    {"required ability missing", nothing, [](TargetDescription& d) { d.required_abilities = ABILITY_FLYING; },
     false, "r6"},
    {"protected from the source's colour",
     [](int b) { card(1, b).abilities = ABILITY_PROTECTION_BLACK << (COLOR_GREEN - 1); },
     [](TargetDescription& d) { d.forbidden_abilities = ABILITY_PROTECTION_BLACK << (COLOR_GREEN - 1); }, false,
     "r6"},
    {"wrong colour", nothing, [](TargetDescription& d) { d.required_colors = CARD_COLOR_RED; }, false, "r7"},
    {"forbidden colour", nothing, [](TargetDescription& d) { d.forbidden_colors = CARD_COLOR_GREEN; }, false, "r7"},
    {"land selector on a creature", nothing, [](TargetDescription& d) { d.land_selector = 2; }, false, "r8"},
    {"subtype", nothing, [](TargetDescription& d) { d.subtype = 73; }, true, ""},
    {"wrong subtype", nothing, [](TargetDescription& d) { d.subtype = 74; }, false, "r9"},
    {"subtype partner", nothing,
     [](TargetDescription& d) {
         // The card's record has subtype code 73. Asking for 74 is refused with r9 in the case
         // before; with this flag 73 and 74 count as partners and the creature is accepted.
         d.subtype = 74;
         d.special_flags = TARGET_SPECIAL_SUBTYPE_PAIRS;
     },
     true, ""},
    {"power at most 2", nothing, [](TargetDescription& d) { d.power_limit = TARGET_AT_MOST | 2; }, true, ""},
    {"power at most 1", nothing, [](TargetDescription& d) { d.power_limit = TARGET_AT_MOST | 1; }, false, "r10"},
    {"power at least 3", nothing, [](TargetDescription& d) { d.power_limit = TARGET_AT_LEAST | 3; }, false, "r10"},
    {"power at least 2", nothing, [](TargetDescription& d) { d.power_limit = TARGET_AT_LEAST | 2; }, true, ""},
    {"power exactly 3", nothing, [](TargetDescription& d) { d.power_limit = 3; }, false, "r10"},
    {"power exactly 2", nothing, [](TargetDescription& d) { d.power_limit = 2; }, true, ""},
    {"toughness at least 3", nothing, [](TargetDescription& d) { d.toughness_limit = TARGET_AT_LEAST | 3; }, false,
     "r11"},
    {"a wall wanted", nothing, [](TargetDescription& d) { d.special_flags = TARGET_SPECIAL_WALL; }, false, "r12"},
    {"a wall refused", [](int b) { global_cards_data[card(1, b).internal_card_id].subtype = 0; },
     [](TargetDescription& d) { d.special_flags = TARGET_SPECIAL_NOT_WALL; }, false, "r12"},
    {"a wall by its record", [](int b) { global_raw_cards_storage[global_cards_data[card(1, b).internal_card_id].card_id].subtype_code = 197; },
     [](TargetDescription& d) { d.special_flags = TARGET_SPECIAL_WALL; }, true, ""},
    {"not the spell being cast", nothing,
     [](TargetDescription& d) { d.special_flags = TARGET_SPECIAL_SPELL_BEING_CAST; }, false, "r13"},
    {"not a basic land", nothing, [](TargetDescription& d) { d.special_flags = TARGET_SPECIAL_BASIC_LAND; }, false,
     "r14"},
    {"not an artifact creature", nothing,
     [](TargetDescription& d) { d.special_flags = TARGET_SPECIAL_ARTIFACT_CREATURE; }, false, "r15"},
    {"not attached to the chooser", nothing,
     [](TargetDescription& d) { d.special_flags = TARGET_SPECIAL_ATTACHED_TO_CHOOSER; }, false, "r16"},
    {"attached to the chooser",
     [](int b) {
         // Player 0 with card -1 means attached to the player, not to a card, and player 0 is the
         // chooser of the description.
         card(1, b).attached_to_player = 0;
         card(1, b).attached_to_card = -1;
     },
     [](TargetDescription& d) { d.special_flags = TARGET_SPECIAL_ATTACHED_TO_CHOOSER; }, true, ""},
    {"not of subtype 5 or 6", nothing,
     [](TargetDescription& d) { d.special_flags = TARGET_SPECIAL_SUBTYPE_5_OR_6; }, false, "djinn/efreet"},
    {"untapped when tapped wanted", nothing, [](TargetDescription& d) { d.required_state = TARGET_STATE_TAPPED; },
     false, "r17"},
    {"tapped when untapped wanted", [](int b) { card(1, b).state |= STATE_TAPPED; },
     [](TargetDescription& d) { d.forbidden_state = TARGET_STATE_TAPPED; }, false, "r17"},
    {"attacking wanted", nothing, [](TargetDescription& d) { d.required_state = TARGET_STATE_ATTACKING; }, false,
     "r18"},
    {"attacking refused as in combat", [](int b) { card(1, b).state |= STATE_ATTACKING; },
     [](TargetDescription& d) { d.forbidden_state = TARGET_STATE_IN_COMBAT; }, false, "r18"},
    {"blocking refused as in combat", [](int b) { card(1, b).combat_link = 3; },
     [](TargetDescription& d) { d.forbidden_state = TARGET_STATE_IN_COMBAT; }, false, "r21"},
    {"blocking wanted", nothing, [](TargetDescription& d) { d.required_state = TARGET_STATE_BLOCKING; }, false,
     "r21"},
    {"in combat while blocking",
     [](int b) {
         // A blocker counts as in combat although STATE_ATTACKING is not set. This case sets both
         // the link to the attacker and phase 23.
         card(1, b).combat_link = 3;
         g_current_phase = 23;
     },
     [](TargetDescription& d) { d.required_state = TARGET_STATE_IN_COMBAT; }, true, ""},
    {"not enchanted", nothing, [](TargetDescription& d) { d.required_state = TARGET_STATE_ENCHANTED; }, false,
     "r23"},
    {"cast wanted", [](int b) { card(1, b).state &= ~STATE_CAST; },
     [](TargetDescription& d) { d.required_state = TARGET_STATE_CAST; }, false, "r24"},
    {"resolved wanted while on the stack", [](int b) { card(1, b).state |= STATE_ON_STACK; },
     [](TargetDescription& d) { d.required_state = TARGET_STATE_RESOLVED; }, false, "r25"},
    {"no damage aimed at it", nothing, [](TargetDescription& d) { d.required_state = TARGET_STATE_DAMAGED; }, false,
     "r26"},
    {"damage aimed at it", [](int b) { damage_creature(1, b, 1, 1, b); },
     [](TargetDescription& d) { d.required_state = TARGET_STATE_DAMAGED; }, true, ""},
    {"may untap", [](int b) { card(1, b).untap_status = 1; },
     [](TargetDescription& d) { d.forbidden_state = TARGET_STATE_MAY_UNTAP; }, false, "r27"},
    {"will untap", nothing, [](TargetDescription& d) { d.required_state = TARGET_STATE_WILL_UNTAP; }, false, "r28"},
    {"summoning sick wanted", nothing, [](TargetDescription& d) { d.required_state = TARGET_STATE_SUMMONING_SICK; },
     false, "summoning sickness"},
    {"half sick refused", [](int b) { card(1, b).state |= STATE_SUMMONING_SICK2; },
     [](TargetDescription& d) { d.forbidden_state = TARGET_STATE_SUMMONING_SICK; }, false, "summoning sickness"},
    {"several refusals in order", nothing,
     [](TargetDescription& d) {
         // Three conditions fail at once. The check does not stop at the first: it collects the
         // reasons in its own fixed order of type, colour and state, which gives "r5,r7,r17".
         d.type_mask = CARD_TYPE_LAND;
         d.required_colors = CARD_COLOR_RED;
         d.required_state = TARGET_STATE_TAPPED;
     },
     false, "r5,r7,r17"},
};

TEST_F(TargetingTest, TheLegalityOfATargetAndTheReasonsForARefusal)
{
    for (const LegalityCase& test : legality_cases) {
        SCOPED_TRACE(test.name);
        // The cases change state bits, rows and records, so each starts from a reset duel, and the
        // row, its record and the creature are built again after the reset.
        reset_duel_for_test();
        CardRecipe recipe;
        recipe.card_id = CARD_DB_MAX_RECORDS - 1;  // a card id that has a record, for its subtype code
        const int row = define_card(recipe);
        const int card_id = global_cards_data[row].card_id;
        ASSERT_LT(card_id, CARD_DB_MAX_RECORDS);
        // The record is emptied before its subtype code is set to 73, so that nothing an earlier
        // case wrote, such as the wall's 197, remains in it.
        std::memset(&global_raw_cards_storage[card_id], 0, sizeof(global_raw_cards_storage[card_id]));
        global_raw_cards_storage[card_id].subtype_code = 73;
        const int bear = put_in_play(1, row);
        test.prepare(bear);
        TargetDescription d = creatures_of_either(0);
        test.describe(d);
        char reasons[TARGET_REASON_BYTES];
        const int legal = validate_target(1, bear, reasons, d);
        EXPECT_EQ(legal, test.legal ? 1 : 0);
        EXPECT_STREQ(reasons, test.reasons);
        // The scalar form is the same check.
        EXPECT_EQ(C_real_validate_target(1, bear, nullptr, d.chooser, d.whose_human, d.whose_computer, d.kind_mask,
                                         d.type_mask, d.forbidden_type_mask, d.required_abilities,
                                         d.forbidden_abilities, d.required_colors, d.forbidden_colors,
                                         d.land_selector, d.subtype, d.power_limit, d.toughness_limit,
                                         d.special_flags, d.required_state, d.forbidden_state),
                  legal);
        // The record is not part of the duel's cards, so the code is taken back here and not left
        // to the reset.
        global_raw_cards_storage[card_id].subtype_code = 0;
    }
}

TEST_F(TargetingTest, PlayersAsTargets)
{
    // Slot -1 means the player and not a card. The human's whose is 1 here, which admits player 1
    // and refuses player 0 with r0.
    TargetDescription d = make_target_description(0, 1, 0, TARGET_KIND_PLAYERS, 0);
    char reasons[TARGET_REASON_BYTES];
    EXPECT_EQ(validate_target(1, -1, reasons, d), 1);
    EXPECT_EQ(validate_target(0, -1, reasons, d), 0);
    EXPECT_STREQ(reasons, "r0");
    d.whose_human = 2;
    EXPECT_EQ(validate_target(0, -1, nullptr, d), 1);
    d.whose_human = 0;
    EXPECT_EQ(validate_target(0, -1, nullptr, d), 1) << "the human's whose 0 admits both players";
    d.kind_mask = TARGET_KIND_IN_PLAY;
    EXPECT_EQ(validate_target(0, -1, reasons, d), 0);
    EXPECT_STREQ(reasons, "r0");

    // For chooser 1 whose_computer counts and whose_human is ignored: 0 admits the human only, 1
    // the computer only and 2 both. Unlike the human's whose, 0 does not mean both. The kind mask
    // of 0 leaves players allowed.
    TargetDescription computer = make_target_description(1, 2, 0, 0, 0);
    EXPECT_EQ(validate_target(0, -1, nullptr, computer), 1);
    EXPECT_EQ(validate_target(1, -1, nullptr, computer), 0);
    computer.whose_computer = 1;
    EXPECT_EQ(validate_target(1, -1, nullptr, computer), 1);
    EXPECT_EQ(validate_target(0, -1, nullptr, computer), 0);
    computer.whose_computer = 2;
    EXPECT_EQ(validate_target(0, -1, nullptr, computer), 1);

    // With no such player there is nothing to judge, so the answer is a refusal with an empty
    // reason text. The buffer still has to be written, since it holds the r0 of the check before.
    EXPECT_EQ(validate_target(-1, -1, reasons, d), 0);
    EXPECT_STREQ(reasons, "");
    EXPECT_EQ(validate_target(0, 7, reasons, creatures_of_either(0)), 0) << "a free slot";
    EXPECT_STREQ(reasons, "");
}

TEST_F(TargetingTest, LandsAreMatchedByTypeRowOrBasicKind)
{
    const int forest = put_in_play(1, basic_land_row(COLOR_GREEN));
    TargetDescription d = make_target_description(0, 2, 2, TARGET_KIND_IN_PLAY, CARD_TYPE_LAND);
    // land_selector has two uses. A small number is a basic land kind, counted as the colour less
    // one, so green less one finds the forest and black less one does not. Further down it is a
    // card row that the land must have.
    d.land_selector = COLOR_GREEN - 1;
    EXPECT_EQ(validate_target(1, forest, nullptr, d), 1);
    d.land_selector = COLOR_BLACK - 1;
    EXPECT_EQ(validate_target(1, forest, nullptr, d), 0);
    d.land_selector = basic_land_row(COLOR_GREEN);
    d.special_flags = TARGET_SPECIAL_BASIC_LAND;
    EXPECT_EQ(validate_target(1, forest, nullptr, d), 1);
    // The flag turns the selector round: the forest's own row, accepted just before, now refuses
    // it.
    d.special_flags = TARGET_SPECIAL_LAND_EXCLUDED;
    EXPECT_EQ(validate_target(1, forest, nullptr, d), 0) << "the excluded land kind";
    const int creature_row = define_creature(1, 1);
    d.land_selector = creature_row;
    d.special_flags = 0;
    EXPECT_EQ(validate_target(1, forest, nullptr, d), 0);
}

TEST_F(TargetingTest, RefusalReasonsAreBoundedWhateverTheLengthOfTheirTexts)
{
    // Each reason line is filled to its last byte, comma first and terminator last. The
    // description below fails many conditions, so the reasons together are far longer than the
    // buffer.
    for (auto& line : g_ui_prompt_illegal_target_why) {
        std::memset(line, 'x', sizeof(line) - 1);
        line[0] = ',';
        line[sizeof(line) - 1] = '\0';
    }
    const int bear = put_in_play(1, define_creature(2, 2));
    TargetDescription d = creatures_of_either(0);
    d.kind_mask = TARGET_KIND_NOT_IN_PLAY;
    d.type_mask = CARD_TYPE_LAND;
    d.required_colors = CARD_COLOR_RED;
    d.required_abilities = ABILITY_FLYING;
    d.power_limit = 7;
    d.toughness_limit = 7;
    d.required_state = TARGET_STATE_TAPPED | TARGET_STATE_ATTACKING | TARGET_STATE_BLOCKED;
    // The guard lies directly behind the reasons, so a write past the buffer would change one of
    // its 0x5a bytes.
    struct Guarded {
        char reasons[TARGET_REASON_BYTES];
        char guard[32];
    } buffer;
    std::memset(buffer.guard, 0x5a, sizeof(buffer.guard));
    EXPECT_EQ(validate_target(1, bear, buffer.reasons, d), 0);
    // The length shows that the text was cut at the end of the buffer and still terminated:
    // TARGET_REASON_BYTES - 1 characters and the closing zero.
    EXPECT_EQ(std::strlen(buffer.reasons), TARGET_REASON_BYTES - 1);
    for (char byte : buffer.guard) ASSERT_EQ(byte, 0x5a);
}

TEST_F(TargetingTest, CountingTheLegalTargetsOrAnsweringAtTheFirst)
{
    TargetDescription d = creatures_of_either(0);
    // The preset -1 shows that the count is written as 0 even when nothing is found.
    int count = -1;
    EXPECT_EQ(target_available(&count, 0, d), 0);
    EXPECT_EQ(count, 0);
    put_in_play(0, define_creature(1, 1));
    const int bear = put_in_play(1, define_creature(2, 2));
    const int other = put_in_play(1, define_creature(3, 3));
    card(1, other).state |= STATE_PHASED_OUT;
    put_in_play(1, basic_land_row(COLOR_GREEN));
    EXPECT_EQ(target_available(&count, 0, d), 1);
    EXPECT_EQ(count, 2) << "the phased-out creature and the land are not counted";
    // A null count is allowed: the caller then learns only whether there is a legal target.
    EXPECT_EQ(target_available(nullptr, 0, d), 1);

    // A kind mask of 0 excludes neither cards nor players, so both players are counted besides the
    // one land, 2 + 1 = 3.
    TargetDescription players = make_target_description(0, 2, 2, 0, CARD_TYPE_LAND);
    EXPECT_EQ(target_available(&count, 0, players), 1);
    EXPECT_EQ(count, 3) << "both players and the land";

    // The Damage cards: their targets (kind 1) and their sources (kind 2).
    damage_creature(1, bear, 2, 0, 0);
    // The first damage goes from player 0's creature to the bear, this one from the bear to player
    // 0. Kind 1 looks at the targets, the bear and a player, and the description admits only the
    // bear, so it counts 1. Kind 2 looks at the sources, which are both creatures, and counts 2.
    damage_creature(0, -1, 1, 1, bear);
    EXPECT_EQ(target_available(&count, 1, d), 1);
    EXPECT_EQ(count, 1) << "the bear is aimed at";
    EXPECT_EQ(target_available(&count, 2, d), 1);
    EXPECT_EQ(count, 2) << "the creatures the damage comes from";
    EXPECT_EQ(target_available(&count, 3, d), 0);
    EXPECT_EQ(real_target_available(&count, 0, 0, 2, 2, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE, 0, 0, 0, 0, 0, -1,
                                    -1, -1, -1, 0, 0, 0),
              1);
    EXPECT_EQ(count, 2);
}

TEST_F(TargetingTest, ACardThatLeavesWhileItsAbilitiesAreAskedIsNoTarget)
{
    // A card that ends itself when its abilities are asked (as a Damage card does when its target proves
    // protected from it) is refused, and the validation reads nothing of the slot it left.
    CardRecipe fleeting;
    const int row = define_scripted(fleeting, [](int player, int card_slot, int event) {
        // The script kills its own card in the middle of the question. Without is_subject it would
        // also do so when the question is about another card.
        if (event == EVENT_ABILITIES && is_subject(player, card_slot)) kill_card(player, card_slot, KILL_REMOVE);
        return 0;
    });
    const int leaving = put_in_play(1, row);
    card(1, leaving).abilities |= ABILITY_MARKS_ALL;
    EXPECT_EQ(validate_target(1, leaving, nullptr, creatures_of_either(0)), 0);
    EXPECT_EQ(card(1, leaving).internal_card_id, -1);
    int count = -1;
    // The first card is gone, so a second one takes the same path through target_available, which
    // must neither count it nor go on with the slot it left.
    const int other = put_in_play(1, row);
    card(1, other).abilities |= ABILITY_MARKS_ALL;
    EXPECT_EQ(target_available(&count, 0, creatures_of_either(0)), 0);
    EXPECT_EQ(count, 0);
}

TEST_F(TargetingTest, TheComputersPickIsRecordedInTheSimulationAndReplayedForReal)
{
    put_in_play(0, define_creature(1, 1));
    const int bear = put_in_play(1, define_creature(2, 2));
    const TargetDescription d = make_target_description(1, 2, 2, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE);
    CardTargetPair candidates[TARGET_CANDIDATES];
    ASSERT_EQ(collect_target_candidates(d, candidates), 2);

    g_duel_ai_mode_state = 1;
    // The pick is recorded at the cursor, so it has to start at 0 for the checks below to find it
    // in entry 0.
    g_recorded_action_count = 0;
    int out[2] = {-1, -1};
    ASSERT_EQ(select_target_by_description(d, "x", 0, out), 1);
    g_duel_ai_mode_state = 0;
    // The pick is the trial line's entry at the cursor: a target pick naming the chosen card.
    ASSERT_EQ(g_recorded_action_count, 1);
    EXPECT_EQ(g_trial_recorded_action_types[0], 3);
    // The code of a recorded pick is the index into the candidate list. The pick is random, so the
    // test checks that it lies in the range of the two candidates and agrees with the target that
    // came back, not which one it is.
    const int recorded = g_trial_recorded_action_codes[0];
    ASSERT_GE(recorded, 0);
    ASSERT_LT(recorded, 2);
    EXPECT_EQ(out[0], candidates[recorded].player);
    EXPECT_EQ(out[1], candidates[recorded].card);
    // A recorded target holds the slot in its low byte, 0x100 when the card is player 1's, and the
    // bit that marks the entry as a target pick. A replay can therefore find the card even if its
    // index in the list has changed.
    EXPECT_EQ(g_trial_recorded_action_targets[0], (out[1] & 0xff) + (out[0] == 1 ? 0x100 : 0) + AI_TARGET_PICKED);
    EXPECT_EQ(g_target_player_choice, out[0]);

    // Real play replays the kept line, an entry for each pick. From Adept up the recorded target is found by what it
    // names, not by its index; at Apprentice the recorded index is taken. A recording that names no legal target, an
    // entry that is no target pick and no recording at all leave the pick to the computer's evaluator, and the spell
    // goes on: the description lets it aim at either side, so it aims at the human's creature.
    const int first = candidates[0].card;
    ASSERT_EQ(candidates[0].player, 0);
    enum Pick { Bear, First };
    struct Case {
        const char* what;
        std::vector<KeptChoice> line;
        bool replay;
        // The expected pick at level 0 and at the levels above it. In the first case the entry
        // names the bear but carries index 0. Apprentice takes candidate 0, the human's creature;
        // the higher levels look for the bear and find it at index 1. The other cases name no
        // usable target, and their index 7 is outside the two candidates, so the evaluator decides
        // at every level.
        Pick apprentice, above;
    };
    // (The stale entries' indices are out of the candidates' range, so that Apprentice's pick by index finds none.)
    const Case cases[] = {
        {"the bear under a stale index", {{bear | AI_TARGET_PLAYER1 | AI_TARGET_PICKED, 0}}, true, First, Bear},
        {"a recording that names no legal target", {{5 | AI_TARGET_PLAYER1 | AI_TARGET_PICKED, 7}}, true, First, First},
        {"an entry that is no target pick", {{bear | AI_TARGET_PLAYER1, 7}}, true, First, First},
        {"no recording", {}, false, First, First},
    };
    for (const int level : vtest::kLevels)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << vtest::level_name(level) << ", " << c.what);
            const vtest::ScopedLevel at(level);
            keep_ai_line(c.line);
            // keep_ai_line makes the replay available itself, so the case's own value has to be
            // written after it.
            g_ai_action_replay_available = c.replay ? 1 : 0;
            g_spell_fizzled = 0;
            const Pick expected = level == 0 ? c.apprentice : c.above;
            out[0] = out[1] = -1;
            ASSERT_EQ(select_target_by_description(d, "x", 0, out), 1);
            EXPECT_EQ(g_spell_fizzled, 0);
            if (expected == Bear) {
                EXPECT_TRUE(out[0] == 1 && out[1] == bear);
                EXPECT_EQ(g_ai_recorded_choice, 1) << "the index of what it names";
            } else {
                EXPECT_TRUE(out[0] == 0 && out[1] == first);
            }

            // The line's entries are read in turn, at every level.
            keep_ai_line({{first | AI_TARGET_PICKED, 0}, {bear | AI_TARGET_PLAYER1 | AI_TARGET_PICKED, 1}});
            ASSERT_EQ(select_target_by_description(d, "x", 0, out), 1);
            EXPECT_TRUE(out[0] == 0 && out[1] == first);
            ASSERT_EQ(select_target_by_description(d, "x", 0, out), 1);
            EXPECT_TRUE(out[0] == 1 && out[1] == bear);
            // Two picks have moved the cursor past two entries. A pick that did not advance it
            // would have returned the first creature twice.
            EXPECT_EQ(g_recorded_action_count, 2);
        }
    g_spell_fizzled = 1;
    EXPECT_EQ(select_target_by_description(d, "x", 0, out), 0) << "nothing is picked once the spell is cancelled";
    g_spell_fizzled = 0;
    g_ai_action_replay_available = 0;
}

// A chooser in the computer's seat (the headless tool's random baseline) has no search whose recording could
// be replayed: its own pick decides, at every difficulty; without one, the engine's rule for a missing
// recording stands (the evaluator's pick).
struct SeatTargets {
    // The chooser gets this struct back as its context pointer. A test sets the answer before the
    // pick and reads afterwards how often the chooser was asked.
    int answer = 0;  // the index the chooser answers; -1 cancels
    int asked = 0;
    static int pick(void* context, const CardTargetPair*, int)
    {
        SeatTargets* self = static_cast<SeatTargets*>(context);
        ++self->asked;
        return self->answer;
    }
    // This and the next two functions fill the callbacks that ComputerSideChooser takes before its
    // context. They decline to act, to attack and to block, so that only the target pick matters.
    static int pass(void*, int)
    {
        return -1;
    }
    static int no_attack(void*, int)
    {
        return 0;
    }
    static void no_block(void*, int) {}
};

TEST_F(TargetingTest, AChooserInTheComputersSeatPicksItsTargetsItselfAtEveryDifficulty)
{
    put_in_play(0, define_creature(1, 1));
    put_in_play(0, define_creature(1, 1));
    // The computer's side of this description is the human's, so the candidates are exactly the
    // two creatures of player 0, in the order of their slots.
    const TargetDescription d = make_target_description(1, 2, 0, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE);
    CardTargetPair candidates[TARGET_CANDIDATES];
    ASSERT_EQ(collect_target_candidates(d, candidates), 2);
    struct Case {
        const char* what;
        bool chooser_picks;
        int answer;
        int picked;  // the candidate taken, -1 a cancel
    };
    // Without the chooser's pick the engine's evaluator aims at the human's side, which the description names:
    // two equal creatures, the first of them.
    const Case cases[] = {
        {"the chooser's pick of the second", true, 1, 1},
        {"the chooser's pick of the first", true, 0, 0},
        {"the chooser cancels", true, -1, -1},
        {"no pick of the chooser's: the evaluator's", false, 0, 0},
    };
    for (const int level : vtest::kLevels)
        for (const Case& test : cases) {
            SCOPED_TRACE(testing::Message() << vtest::level_name(level) << ", " << test.what);
            const vtest::ScopedLevel at(level);
            SeatTargets seat;
            seat.answer = test.answer;
            // The target callback is left out here and set only when the case wants it, so the
            // last case covers a chooser that does not pick targets.
            ComputerSideChooser chooser{&SeatTargets::pass, &SeatTargets::no_attack, &SeatTargets::no_block, &seat};
            if (test.chooser_picks) chooser.target = &SeatTargets::pick;
            duel_set_computer_side_chooser(&chooser);
            g_ai_action_replay_available = 0;
            // A cancel in one case leaves the spell cancelled, and the next case would then pick
            // nothing, so the flag is cleared each time.
            g_spell_fizzled = 0;
            int out[2] = {-1, -1};
            const int found = select_target_by_description(d, "x", 0, out);
            // The chooser is a local of this round, so it is taken out right after the pick,
            // before it goes out of scope.
            duel_set_computer_side_chooser(nullptr);
            EXPECT_EQ(seat.asked, test.chooser_picks ? 1 : 0);
            if (test.picked == -1) {
                // A cancel is more than an empty answer: it also cancels the spell, so the caller
                // can tell that the effect must not go on.
                EXPECT_EQ(found, 0);
                EXPECT_EQ(g_spell_fizzled, 1);
            } else if (found != 1) {
                // Reports the failure without leaving the test, so that the other levels and cases
                // still run, and skips the reading of a target that was not found.
                ADD_FAILURE() << "no target";
            } else {
                EXPECT_EQ(g_spell_fizzled, 0);
                EXPECT_EQ(out[0], 0);
                EXPECT_EQ(out[1], candidates[test.picked].card);
            }
        }
    // In the simulation the search picks, and the chooser is not asked.
    SeatTargets seat;
    const ComputerSideChooser chooser{&SeatTargets::pass, &SeatTargets::no_attack, &SeatTargets::no_block, &seat,
                                      &SeatTargets::pick};
    duel_set_computer_side_chooser(&chooser);
    g_spell_fizzled = 0;
    g_duel_ai_mode_state = 1;
    g_recorded_action_count = 0;
    int out[2] = {-1, -1};
    EXPECT_EQ(select_target_by_description(d, "x", 0, out), 1);
    g_duel_ai_mode_state = 0;
    duel_set_computer_side_chooser(nullptr);
    EXPECT_EQ(seat.asked, 0);
}

// The computer picks only from its own side of a description, whatever its search has flagged (the trial flag
// 0x1 once widened a pick to the human's side, "either", so that a draw of X cards aimed at the human): in the
// simulation and in real play, for players, for cards, and for a card chosen for an action.
TEST_F(TargetingTest, TheComputerPicksOnlyFromItsSideSearchingOrNot)
{
    const int mine = put_in_play(1, define_creature(1, 1));
    const int small = put_in_play(0, define_creature(1, 1));
    const int large = put_in_play(0, define_creature(2, 2));
    struct Case {
        const char* what;
        // Each description allows the human both sides and the computer only one. If the human's
        // whose were applied to the computer's pick, it would show as a pick on the other side.
        TargetDescription description;
        int player;  // the only side the computer may pick from
    };
    const Case cases[] = {
        {"a player: the human either, the computer itself",
         make_target_description(1, 2, 1, TARGET_KIND_PLAYERS, 0), 1},
        {"a creature: the human either, the computer the human's",
         make_target_description(1, 2, 0, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE), 0},
        {"a creature or player: the human either, the computer its own",
         make_target_description(1, 2, 1, TARGET_KIND_IN_PLAY | TARGET_KIND_PLAYERS, CARD_TYPE_CREATURE), 1},
    };
    // Every target a kept line may name: each player and each creature.
    const std::vector<std::pair<int, int>> named = {{0, -1}, {1, -1}, {0, small}, {0, large}, {1, mine}};
    for (const int level : vtest::kLevels)
        for (const Case& test : cases)
            for (const bool simulation : {true, false}) {
                SCOPED_TRACE(testing::Message() << vtest::level_name(level) << ", " << test.what
                                                << (simulation ? ", in the simulation" : ", in real play"));
                const vtest::ScopedLevel at(level);
                int other_side = 0;
                int picked = 0;
                // The simulation picks by chance; real play takes the kept line's entry, each target in turn (by
                // what it names from Adept up, by its index at Apprentice), and the evaluator where that is none.
                const bool by_chance = simulation;
                // A random pick needs many draws before a wrong side would be likely to appear, so
                // the simulation makes 40. Real play is determined by the kept line, so one round
                // for each of the five named targets is enough.
                const int draws = by_chance ? 40 : static_cast<int>(named.size());
                for (int draw = 0; draw < draws; ++draw) {
                    g_ai_search_flags = 0x1;
                    g_duel_ai_mode_state = simulation ? 1 : 0;
                    // A simulated pick moves the cursor and a cancelled spell blocks the next one,
                    // so the whole starting state is written again before each draw.
                    g_recorded_action_count = 0;
                    g_ai_action_replay_available = 0;
                    g_spell_fizzled = 0;
                    if (!by_chance) {
                        const auto [player, slot] = named[static_cast<size_t>(draw)];
                        // A player has no slot, and its entry carries 0xff in the low byte
                        // instead. The index is 0 in every entry, so Apprentice takes the first
                        // candidate whatever the entry names, while the higher levels must refuse
                        // a name on the wrong side.
                        keep_ai_line({{(slot == -1 ? 0xff : slot) | (player == 1 ? AI_TARGET_PLAYER1 : 0) | AI_TARGET_PICKED, 0}});
                    }
                    int out[2] = {-1, -1};
                    const int found = select_target_by_description(test.description, "x", 0, out);
                    // Back to real play before the assertion, so that a failed one does not leave
                    // the simulation mode on.
                    g_duel_ai_mode_state = 0;
                    ASSERT_EQ(found, 1);
                    ++picked;
                    // Wrong picks are added up and judged after the loop, so the failure message
                    // can tell how many picks they were out of.
                    other_side += out[0] != test.player;
                    EXPECT_EQ(validate_target(out[0], out[1], nullptr, test.description), 1);
                }
                EXPECT_GT(picked, 0);
                EXPECT_EQ(other_side, 0) << "picks on the side the computer may not choose, of " << picked;
            }
    g_spell_fizzled = 0;
    g_ai_action_replay_available = 0;
    // A card for an action: whose2 is the computer's side, the search's flag or not.
    for (const bool simulation : {true, false}) {
        SCOPED_TRACE(simulation ? "an action, in the simulation" : "an action, in real play");
        for (int draw = 0; draw < 20; ++draw) {
            g_ai_search_flags = 0x1;
            g_duel_ai_mode_state = simulation ? 1 : 0;
            g_recorded_action_count = 0;
            g_ai_action_replay_available = 0;
            // The -1 is the human's side and the 1 the computer's. The human's two creatures also
            // fit the type, so only the computer's side limits the pick to its own creature.
            EXPECT_EQ(select_card_for_action(1, -1, 1, CARD_TYPE_CREATURE, 0, "x", 0), mine);
            EXPECT_EQ(g_target_player_choice, 1);
        }
    }
    g_duel_ai_mode_state = 0;
    g_ai_search_flags = 0;
}

TEST_F(TargetingTest, TheAutomaticPickWithoutCandidatesDrawsNoRandomNumber)
{
    const TargetDescription d = make_target_description(1, 2, 2, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE);
    g_duel_ai_mode_state = 1;
    const uint32_t before = valdrenne_rand_state();
    int out[2] = {5, 5};
    // An empty candidate list has to be noticed before a random index is drawn. An extra draw
    // would shift the random numbers of everything that follows.
    EXPECT_EQ(select_target_by_description(d, "x", 0, out), 0);
    EXPECT_EQ(valdrenne_rand_state(), before);
    g_duel_ai_mode_state = 0;
}

TEST_F(TargetingTest, TheComputersCandidatesAreCardsThenPlayersBySide)
{
    const int mine = put_in_play(1, define_creature(1, 1));
    const int theirs = put_in_play(0, define_creature(1, 1));
    CardTargetPair list[TARGET_CANDIDATES];
    TargetDescription d = make_target_description(1, 2, 0, 0, CARD_TYPE_CREATURE);
    // whose 0: cards of player 0, and player 0 itself.
    ASSERT_EQ(collect_target_candidates(d, list), 2);
    EXPECT_EQ(list[0].player, 0);
    EXPECT_EQ(list[0].card, theirs);
    EXPECT_EQ(list[1].player, 0);
    EXPECT_EQ(list[1].card, -1);
    d.whose_computer = 2;
    // For both sides the order is the human's cards, the computer's cards, the computer, the
    // human. The order matters beyond this list, because a recorded pick holds an index into it
    // and Apprentice replays by that index.
    ASSERT_EQ(collect_target_candidates(d, list), 4);
    EXPECT_EQ(list[0].card, theirs);
    EXPECT_EQ(list[1].card, mine);
    EXPECT_EQ(list[2].player, 1) << "then the computer itself, then the human";
    EXPECT_EQ(list[3].player, 0);
    d.kind_mask = TARGET_KIND_IN_PLAY;
    EXPECT_EQ(collect_target_candidates(d, list), 2) << "players excluded";
}

// The refusal is held on the screen for 2 seconds when a person picks; a chooser that answers at once is
// asked again without the wait.
struct RefusalPauseCase {
    // Whether the screen counts as interactive. A person's wait must reach 2000 ms and has no
    // upper bound here; the chooser's must be exactly 0, since both of its limits are 0.
    bool person;
    uint32_t least_ms;
    uint32_t most_ms;
};

TEST_F(TargetingTest, TheHumanIsToldWhyATargetIsRefusedAndAskedAgain)
{
    bool first = true;
    for (const RefusalPauseCase& pause : {RefusalPauseCase{true, 2000, 0xffffffffu}, RefusalPauseCase{false, 0, 0}}) {
        if (!(first)) {
            // Each run starts from an empty duel, as the test's own set-up leaves it.
            TearDown();
            SetUp();
        }
        first = false;
        SCOPED_TRACE(pause.person ? "a person" : "a chooser");
        // Both the pause and its measurement use the virtual clock, so the 2 seconds cost no real
        // time.
        vtest::ScopedVirtualClock clock(1000, 0);
        RecordingScreen screen;
        screen.install();
        const int own = put_in_play(0, define_creature(1, 1));
        const int bear = put_in_play(1, define_creature(2, 2));
        const TargetDescription d = make_target_description(0, 1, 1, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE);
        ScriptedChooser chooser;
        chooser.install();
        headless_duel_screen_set_interactive(pause.person ? 1 : 0);
        // The description admits player 1's creatures only. The first queued pick is the human's
        // own creature, which is refused with r3; the second is the bear, which ends the
        // selection.
        chooser.pick(0, own);
        chooser.pick(1, bear);
        g_ai_action_replay_available = 1;
        const uint64_t before = valdrenne_clock_ms();
        int out[2] = {-1, -1};

        EXPECT_EQ(select_target_by_description(d, "Which creature?", 0, out), 1);
        const uint64_t waited = valdrenne_clock_ms() - before;
        headless_duel_screen_set_interactive(0);
        EXPECT_EQ(out[0], 1);
        EXPECT_EQ(out[1], bear);
        ASSERT_EQ(chooser.requests.size(), 2u);
        EXPECT_EQ(chooser.prompts[0], "Which creature?");
        ASSERT_GE(screen.prompts.size(), 2u);
        EXPECT_EQ(screen.prompts[0], "Illegal: r3");
        // After the refusal the prompt is emptied, so that the reason does not stay on the screen
        // while the question is asked again.
        EXPECT_EQ(screen.prompts[1], "");
        EXPECT_GE(waited, pause.least_ms);
        EXPECT_LE(waited, pause.most_ms);
        EXPECT_EQ(g_ai_action_replay_available, 0) << "a human's pick drops the computer's recorded line";
    }
}

TEST_F(TargetingTest, TheHumansPickEndsWithDoneOrWithAStopCommand)
{
    put_in_play(1, define_creature(2, 2));
    TargetDescription d = creatures_of_either(0);
    ScriptedChooser chooser;
    chooser.install();
    int out[2] = {5, 5};
    // With nothing queued the chooser answers done. The pick then ends with both values at -1,
    // overwriting the 5s set before.
    EXPECT_EQ(select_target_by_description(d, "x", 0, out), 0);
    EXPECT_EQ(out[0], -1);
    EXPECT_EQ(out[1], -1);
    EXPECT_EQ(chooser.requests.size(), 1u);

    // With a stop phase clicked, done ends the pick only when the description lets a stop cancel it.
    g_stop_phase_player = 0;
    g_stop_phase = 26;
    d.kind_mask |= TARGET_KIND_STOP_CANCELS;
    EXPECT_EQ(select_target_by_description(d, "x", 0, out), 0);
    EXPECT_EQ(out[0], -1);
    // -3 in the card's place tells the caller that a stop command ended the pick; a plain done
    // leaves -1 there.
    EXPECT_EQ(out[1], -3);
    EXPECT_EQ(chooser.requests.size(), 2u);
    d.kind_mask &= ~TARGET_KIND_STOP_CANCELS;
    EXPECT_EQ(select_target_by_description(d, "x", 0, out), 0);
    // Without the flag, done does not end the pick while a stop is set. The chooser goes on
    // answering done, so only the limit on repeated questions ends the loop. The request count was
    // 2 before, so more than 3 means at least two further questions.
    EXPECT_GT(chooser.requests.size(), 3u) << "asked again, and again (bounded)";
}

TEST_F(TargetingTest, AMultiblockCopyIsPickedOnlyWhenTheDescriptionAllowsIt)
{
    RecordingScreen screen;
    screen.install();
    CardRecipe recipe;
    // The behaviour function is what makes this card a multiblock copy. It is a creature like any
    // other to the description, so the first refusal comes from the special flag alone.
    recipe.function = card_317_legacy;
    const int copy = put_in_play(1, define_card(recipe));
    const int bear = put_in_play(1, define_creature(2, 2));
    ScriptedChooser chooser;
    chooser.install();
    chooser.pick(1, copy);
    chooser.pick(1, bear);
    int out[2] = {-1, -1};
    TargetDescription d = creatures_of_either(0);
    EXPECT_EQ(select_target_by_description(d, "x", 0, out), 1);
    EXPECT_EQ(out[1], bear);
    ASSERT_FALSE(screen.prompts.empty());
    // This refusal places the reason line as it stands, so its leading comma remains, unlike in
    // the texts that validate_target builds.
    EXPECT_EQ(screen.prompts[0], "Illegal: ,r5");
    d.special_flags = TARGET_SPECIAL_MULTIBLOCK_COPIES;
    chooser.pick(1, copy);
    EXPECT_EQ(select_target_by_description(d, "x", 0, out), 1);
    EXPECT_EQ(out[1], copy);
}

TEST_F(TargetingTest, SelectAndStoreAppendsThePickToTheCardsTargets)
{
    // The source's protections are the behaviours' own rule, which the engine reaches through its table.
    install_card_routines_in_engine();
    RecordingScreen screen;
    screen.install();
    CardRecipe aura;
    aura.type = CARD_TYPE_ENCHANTMENT;
    // The source is green, and that colour is what the warded creature below is protected from.
    // The protection bits run by colour from black, so the shift by green less one reaches green's
    // bit.
    aura.colors = CARD_COLOR_GREEN;
    const int source = put_in_play(0, define_card(aura));
    const int bear = put_in_play(1, define_creature(2, 2));
    const int warded = put_in_play(1, define_creature(2, 2));
    card(1, warded).abilities = ABILITY_PROTECTION_BLACK << (COLOR_GREEN - 1);
    const int forest = put_in_play(1, basic_land_row(COLOR_GREEN));
    ScriptedChooser chooser;
    chooser.install();
    chooser.pick(1, bear);
    chooser.pick(1, forest);
    chooser.pick(1, warded);
    // The answers are used up in order. The third call first receives the warded creature, refuses
    // it and asks again, and this done ends it with nothing stored.
    chooser.done();

    EXPECT_EQ(select_target_creature_and_store(0, -1, source), 1);
    EXPECT_EQ(select_target_land_and_store(0, -1, source), 1);
    EXPECT_EQ(select_target_creature_and_store(0, -1, source), 0) << "protected from green; then done";
    // A reference to the card itself, so the checks further down also see what later calls store.
    CardInstance& stored = card(0, source);
    ASSERT_EQ(stored.target_count, 2);
    EXPECT_EQ(stored.targets[0].card, bear);
    EXPECT_EQ(stored.targets[1].card, forest);
    EXPECT_EQ(stored.targets[2].player, -1);
    EXPECT_FALSE(screen.prompts.empty()) << "the human was told why";

    chooser.pick(1, warded);
    // This variant leaves out the protection check, so the creature that was just refused is
    // stored as the third target.
    EXPECT_EQ(select_target_creature_and_store_without_protection(0, -1, source), 1);
    EXPECT_EQ(stored.targets[2].card, warded);

    // One pair is left at this count, and it is reserved. The call returns 0 before it asks, as
    // the unchanged number of requests shows.
    stored.target_count = DUEL_TARGET_PAIRS - 1;
    const size_t asked = chooser.requests.size();
    EXPECT_EQ(select_target_creature_and_store(0, -1, source), 0) << "the proxies' source pair stays free";
    EXPECT_EQ(chooser.requests.size(), asked);
}

TEST_F(TargetingTest, TheEnginesPickOfACardForAnAction)
{
    const int small = put_in_play(1, define_creature(1, 1));
    put_in_play(0, define_creature(2, 2));
    put_in_hand(1, define_creature(3, 3));
    // The computer, in its simulation: one of its creatures in play, recorded.
    g_duel_ai_mode_state = 1;
    g_recorded_action_count = 0;
    // The human's 2/2 and the 3/3 in the computer's hand are there to be passed over. Only the 1/1
    // is in play on the right side, so even a random pick must return it, with index 0.
    EXPECT_EQ(select_card_for_action(1, 0, 1, CARD_TYPE_CREATURE, 0, "x", 0), small);
    EXPECT_EQ(g_target_player_choice, 1);
    ASSERT_EQ(g_recorded_action_count, 1);
    EXPECT_EQ(g_trial_recorded_action_targets[0], small + AI_TARGET_PLAYER1 + AI_TARGET_PICKED);
    EXPECT_EQ(g_trial_recorded_action_codes[0], 0) << "the only candidate";
    // The human is never asked there.
    EXPECT_EQ(select_card_for_action(0, 0, 0, CARD_TYPE_CREATURE, 0, "x", 0), -1);
    EXPECT_EQ(g_target_selection_status_code, -2);
    g_duel_ai_mode_state = 0;

    // A player wanted: both sides with -1.
    EXPECT_EQ(select_card_for_action(1, -1, -1, -2, 0, "x", 0), -1);
    // Either player is a valid result here; the return value is -1 because a player has no slot.
    EXPECT_TRUE(g_target_player_choice == 0 || g_target_player_choice == 1);
    EXPECT_EQ(select_card_for_action(1, -1, -1, -2, 2, "x", 0), -1);
    EXPECT_EQ(g_target_player_choice, -1) << "a colour mask leaves no player";
    // Nothing fits.
    EXPECT_EQ(select_card_for_action(1, 1, 1, CARD_TYPE_ARTIFACT, 0, "x", 0), -1);
    EXPECT_EQ(g_target_selection_status_code, -2);
    // A cancelled spell picks nothing.
    g_spell_fizzled = 1;
    EXPECT_EQ(select_card_for_action(1, 1, 1, CARD_TYPE_CREATURE, 0, "x", 0), -1);
    g_spell_fizzled = 0;
}

TEST_F(TargetingTest, TheHumansPickForAnActionKeepsItsPromptWhenTheStackCaptionIsWritten)
{
    const int bear = put_in_play(0, define_creature(2, 2));
    push_card_onto_stack(0, bear, EVENT_RESOLVE_ABILITY, 0, 0);
    std::snprintf(g_ui_message_buffer, sizeof(g_ui_message_buffer), "%s", "Pick a creature");
    ScriptedChooser chooser;
    chooser.install();
    chooser.pick(0, bear);
    // The prompt is passed in the engine's own message buffer, and the ability on the stack makes
    // the engine write a caption there. The prompt therefore has to be copied before the caption
    // is written, or the chooser would be asked with the caption.
    EXPECT_EQ(select_card_for_action(0, 0, 0, CARD_TYPE_CREATURE, 0, g_ui_message_buffer, 0), bear);
    ASSERT_EQ(chooser.prompts.size(), 1u);
    EXPECT_EQ(chooser.prompts[0], "Pick a creature");
    EXPECT_EQ(chooser.requests[0].type_mask, CARD_TYPE_CREATURE);
    obliterate_top_card_of_stack();
}

TEST_F(TargetingTest, SacrificesTakeTheLeastValuableCreatureOrTheChosenLand)
{
    RecordingScreen screen;
    screen.install();
    const int big = put_in_play(1, define_creature(2, 2));
    const int small = put_in_play(1, define_creature(1, 1));
    // The 0/1 would be the cheapest sacrifice, but it cannot be targeted and must be passed over.
    const int shielded = put_in_play(1, define_creature(0, 1));
    card(1, shielded).state |= STATE_UNTARGETABLE;
    const int also_small = put_in_play(1, define_creature(1, 1));
    reassess_all_cards_and_mana();
    EXPECT_EQ(choose_creature_to_sacrifice(1, 0), small) << "a 1/1 before a 2/2, the first on ties";
    EXPECT_EQ(is_in_play(1, small), 1) << "the caller kills it";
    EXPECT_EQ(screen.sounds.back(), 15);
    (void)big;
    (void)also_small;
    EXPECT_EQ(choose_creature_to_sacrifice(0, 0), -1);

    const int forest = put_in_play(0, basic_land_row(COLOR_GREEN));
    ScriptedChooser chooser;
    chooser.install();
    chooser.pick(0, forest);
    // Unlike the creature's choice, this call carries the sacrifice out itself: the slot is free
    // afterwards and the card is in the graveyard.
    EXPECT_EQ(sacrifice_a_land(0), 1);
    EXPECT_EQ(card(0, forest).internal_card_id, -1);
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 1);
    EXPECT_EQ(sacrifice_a_land(0), 0) << "done: nothing sacrificed";

    // The human's creature question shows its Cancel where the sacrifice may still be called off, and only there.
    const int bear = put_in_play(0, define_creature(2, 2));
    for (const int offered : {0, 1}) {
        chooser.pick(0, bear);
        // The creature is only chosen, not killed, so the same bear serves both rounds. Bit 0 of
        // the request mode has to equal the value passed.
        EXPECT_EQ(choose_creature_to_sacrifice(0, offered), bear);
        EXPECT_EQ(chooser.requests.back().request_mode & 1, offered);
    }
}

TEST_F(TargetingTest, TheBestLibraryCardPrefersAManaSourceWhenLandsAreFew)
{
    CardRecipe source;
    source.type = CARD_TYPE_ARTIFACT;
    source.power = source.toughness = 0;
    source.colored_cost = 0;
    source.generic_cost = 1;
    source.flags = CARD_FLAG_MANA_SOURCE;
    const int mana_rock = define_card(source);
    const int bear = define_creature(2, 2);
    // The answer is an index into the library: 0 is the bear, 1 the mana artifact.
    set_library(0, {bear, mana_rock});
    // With one basic land the mana source at index 1 is preferred; with seven the bear at index 0
    // is. The type filter comes before this preference: with one land again, a search for
    // creatures still finds the bear.
    g_basiclandtypes_controlled[0][COLOR_ANY] = 1;
    EXPECT_EQ(choose_best_card_from_library(0, -1), 1);
    g_basiclandtypes_controlled[0][COLOR_ANY] = 7;
    EXPECT_EQ(choose_best_card_from_library(0, -1), 0);
    g_basiclandtypes_controlled[0][COLOR_ANY] = 1;
    EXPECT_EQ(choose_best_card_from_library(0, CARD_TYPE_CREATURE), 0);
    EXPECT_EQ(choose_best_card_from_library(0, CARD_TYPE_LAND), -1);
    set_library(1, {});
    EXPECT_EQ(choose_best_card_from_library(1, -1), -1);
}

TEST_F(TargetingTest, TheComputersLandTargetIsTheOneItsOpponentNeedsMost)
{
    const int island = put_in_play(0, basic_land_row(COLOR_BLUE));
    const int forest = put_in_play(0, basic_land_row(COLOR_GREEN));
    put_in_play(0, define_creature(2, 2));  // green permanents make green the colour to cut
    put_in_play(0, define_creature(2, 2));
    int out[2] = {5, 5};
    // The second argument is the side whose lands are scored. The island has the lower slot, so a
    // pick of the first land found would return it and fail.
    EXPECT_EQ(select_best_land_target_by_score(1, 0, out), 1);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], forest);
    (void)island;
    EXPECT_EQ(select_best_land_target_by_score(1, 1, out), 0) << "the computer has no land";
    EXPECT_EQ(out[0], -1);
    EXPECT_EQ(out[1], -1);
}

TEST_F(TargetingTest, NumbersColoursAndCardListsTakeTheirDefaultsInTheSimulation)
{
    EXPECT_EQ(choose_a_number(0, "How many?", 3), 3);
    EXPECT_EQ(choose_a_color(0, "Which colour?", 0, COLOR_RED, 1 << COLOR_BLUE), COLOR_BLUE)
        << "the screen's choice among the allowed colours";
    const int ids[3] = {10, 11, 12};
    const int selectable[3] = {0, 1, 1};
    // The first selectable entry is index 1, which is the answer, not its card id 11. The same
    // list for player 1 gives -1.
    EXPECT_EQ(select_card_from_graveyard(0, ids, selectable, 3, "Pick", 0, "Cancel"), 1);
    EXPECT_EQ(select_card_from_graveyard(1, ids, selectable, 3, "Pick", 0, "Cancel"), -1);
    int picks[3] = {-1, -1, -1};
    // Both selectable entries are taken, as the limit of 2 allows. The result is their number, and
    // picks holds their indices.
    EXPECT_EQ(select_from_graveyard_with_dialog(0, ids, selectable, 3, "a", "b", "c", 2, picks, 0, 3), 2);
    EXPECT_EQ(picks[0], 1);
    g_duel_ai_mode_state = 1;
    // In the simulation the default comes back without a look at the allowed colours: red,
    // although only blue is in the mask. In real play above, the same arguments gave blue.
    EXPECT_EQ(choose_a_color(0, "Which colour?", 0, COLOR_RED, 1 << COLOR_BLUE), COLOR_RED);
    EXPECT_EQ(choose_a_number(0, "How many?", 4), 4);
    EXPECT_EQ(select_card_from_graveyard(0, ids, selectable, 3, "Pick", 0, "Cancel"), -1);
    EXPECT_EQ(select_damage_card_from_list(0, ids, selectable, 3, "Pick"), -1);
    EXPECT_EQ(select_from_graveyard_with_dialog(0, ids, selectable, 3, "a", "b", "c", 2, picks, 0, 3), 1);
    g_duel_ai_mode_state = 0;
}

TEST_F(TargetingTest, TheDefaultTargetDefinitionLeavesEverythingButItsTypeOpen)
{
    TargetDefinition definition;
    // Fills the whole struct, which is declared without values, so each field checked below comes
    // from this call.
    default_target_definition(1, 4, &definition, CARD_TYPE_CREATURE);
    EXPECT_EQ(definition.player, 1);
    EXPECT_EQ(definition.card, 4);
    EXPECT_EQ(definition.description.chooser, 1);
    EXPECT_EQ(definition.description.whose_human, 2);
    EXPECT_EQ(definition.description.whose_computer, 0);
    EXPECT_EQ(definition.description.kind_mask, TARGET_KIND_IN_PLAY);
    // A 3/5 passes because the defaults set no limit on power or toughness, and because
    // whose_human and whose_computer both admit player 0's creatures.
    const int bear = put_in_play(0, define_creature(3, 5));
    EXPECT_EQ(validate_target(0, bear, nullptr, definition.description), 1);
    EXPECT_EQ(can_target(&definition), 1);
    EXPECT_EQ(can_target(nullptr), 0);
}

}  // namespace
