// The stop on the computer's blocks in the human's attack, in the engine: when the computer blocks and no question
// came in the window after the blocks, the human is asked before any damage is dealt, whatever the stops; a one-off
// stop the human set further on is kept through that question; an attack nobody blocks asks nothing there.
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "duel/duel_texts.h"
#include "duel_flow_kit.h"
#include "shipped_texts_kit.h"
#include "support/test_support.h"

namespace duelfx {
namespace {

class BlocksStopBase : public DuelFlowTest {
protected:
    // The computer's side: it passes its choices and declares no attack; when `blocks` it blocks the human's first
    // attacker with its first untapped creature.
    static inline bool blocks = true;
    static int pass(void*, int) { return -1; }
    static int no_attack(void*, int) { return 0; }
    static void block(void*, int attacking_player)
    {
        if (!blocks) return;
        const int defender = 1 - attacking_player;
        for (int a = 0; a < g_active_cards_count[attacking_player]; ++a) {
            if (!is_in_play(attacking_player, a) || !(card(attacking_player, a).state & STATE_ATTACKING)) continue;
            for (int b = 0; b < g_active_cards_count[defender]; ++b)
                if (is_in_play(defender, b) && !(card(defender, b).state & (STATE_TAPPED | STATE_BLOCKING))) {
                    card(defender, b).state |= STATE_BLOCKING;
                    card(defender, b).combat_link = static_cast<uint8_t>(a);
                    return;
                }
        }
    }

    // The human's answers, one a question, with what each question found.
    struct Asked {
        int phase;
        std::string prompt;
        int damage_on_attacker, damage_on_blocker;
    };
    static inline std::vector<Asked> asked;
    static inline int attacker = -1, blocker = -1;
    // The one-off stop the human sets as it ends the declaration (phase -1: none).
    static inline int run_on_to = -1;

    static DuelChoiceAnswer answer(void*, const DuelChoiceRequest* request)
    {
        asked.push_back(Asked{g_current_phase, request->prompt != nullptr ? request->prompt : "",
                              card(0, attacker).damage, card(1, blocker).damage});
        if (g_current_phase == PHASE_DECLARE_ATTACKERS || g_current_phase == PHASE_AFTER_ATTACK) {
            if (!(card(0, attacker).state & STATE_ATTACKING)) return DuelChoiceAnswer{0, 0, attacker, -1, 1};
            if (run_on_to != -1) {
                g_stop_phase_player = 0;
                g_stop_phase = run_on_to;
            }
        }
        return DuelChoiceAnswer{-2, -1, -1, -1, 0};
    }

    void SetUp() override
    {
        DuelFlowTest::SetUp();
        const ComputerSideChooser computer{&pass, &no_attack, &block, nullptr};
        duel_set_computer_side_chooser(&computer);
        headless_duel_screen_set_chooser(&answer, nullptr);
        g_duel_active = 1;
        g_current_player = 0;
        g_duel_result = 3;
        set_library(0, {2, 2, 2});
        set_library(1, {4, 4, 4});
        asked.clear();
    }
    void TearDown() override
    {
        duel_set_computer_side_chooser(nullptr);
        DuelFlowTest::TearDown();
    }
};
struct BlocksCase {
    const char* what;
    std::vector<int> stops;  // the human's stops in its own turns
    bool blocked;
    int run_on_to;
    bool blocks_asked;
    bool asked_after_combat;  // in the main phase after combat
};

void PrintTo(const BlocksCase& c, std::ostream* os)
{
    *os << c.what;
}

const BlocksCase kCases[] = {
    {"no stops", {PHASE_MAIN}, true, -1, true, false},
    {"the defaults", {PHASE_MAIN, PHASE_MAIN_AFTER_COMBAT}, true, -1, true, true},
    {"the defaults, run on to the end of the turn", {PHASE_MAIN, PHASE_MAIN_AFTER_COMBAT}, true, PHASE_END_OF_TURN, true,
     false},
    {"no block", {PHASE_MAIN, PHASE_MAIN_AFTER_COMBAT}, false, -1, false, true},
};

class BlocksStop : public WithShippedTexts<BlocksStopBase>, public ::testing::WithParamInterface<BlocksCase> {};

TEST_P(BlocksStop, TheBlocksAreAskedAboutBeforeDamageAndAStopFurtherOnIsKept)
{
    const BlocksCase& c = GetParam();
    const std::string stop_text = duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_STOPANYWAY", 9);
    ASSERT_FALSE(stop_text.empty());
    for (auto& phase_stops : g_duel_phase_stop_settings.stops)
        for (uint8_t& stop : phase_stops) stop = 0;
    for (int phase : c.stops) g_duel_phase_stop_settings.stops[0][phase] = 1;
    CardRecipe recipe;
    recipe.power = 2;
    recipe.toughness = 2;
    recipe.function = card_dummy;
    recipe.function_name = "card_dummy";
    attacker = put_in_play(0, define_card(recipe));
    blocker = put_in_play(1, define_card(recipe));
    blocks = c.blocked;
    run_on_to = c.run_on_to;
    g_stop_phase_player = g_stop_phase = -1;
    int flag = 0;
    main_phase(0, MAIN_MODE_FRESH, &flag);
    std::vector<Asked> at_blocks;
    bool after_combat = false;
    for (const Asked& a : asked) {
        if (a.prompt == stop_text) at_blocks.push_back(a);
        after_combat |= a.phase == PHASE_MAIN_AFTER_COMBAT;
    }
    ASSERT_EQ(at_blocks.size(), c.blocks_asked ? 1u : 0u) << "asked once about the blocks";
    if (c.blocks_asked) {
        EXPECT_EQ(at_blocks[0].phase, PHASE_AFTER_BLOCKS);
        EXPECT_EQ(at_blocks[0].damage_on_attacker, 0) << "before any damage";
        EXPECT_EQ(at_blocks[0].damage_on_blocker, 0);
    }
    EXPECT_EQ(after_combat, c.asked_after_combat);
    if (c.run_on_to != -1) {
        EXPECT_EQ(g_stop_phase_player, 0) << "the one-off stop is kept";
        EXPECT_EQ(g_stop_phase, c.run_on_to);
    }
    EXPECT_EQ(g_life[1], c.blocked ? 20 : 18) << "the attack was dealt with";
}

INSTANTIATE_TEST_SUITE_P(Cases, BlocksStop, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BlocksCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p != '\0'; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

}  // namespace
}  // namespace duelfx
