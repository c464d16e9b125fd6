// The computer's blocks as a player meets them: a whole duel on the composited screen over a generated data folder,
// the program's own duel entry against a computer side that plays its lands and creatures, never attacks and blocks
// each attacker with one creature while it has any; a person who plays its lands and creatures with the mouse and attacks with every
// creature ready. Whatever the person's phase stops (none, the defaults, all of its own turn), a question must come
// while the attack window shows each blocker under the attacker it blocks, before any damage is dealt; the duel is
// closed once the first blocked attack is over.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "duel/duel_main_phase_combat_damage.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"
#include "duelscreen/duel_attack_window.h"
#include "duelscreen/duel_coin_flip_dialogs.h"
#include "duelscreen/duel_prompt_window.h"
#include "duelscreen/duel_requests.h"
#include "played_duel_kit.h"

DIALOG_DRIVE_TEST_FILE();

namespace {

using playkit::card_window_of;
using playkit::click_window;
using playkit::in_hand;
using playkit::instance;
using playkit::kComputer;
using playkit::kHuman;
using playkit::row_has_type;

constexpr long kBlocksFrameBudget = 20000;
constexpr int kFramesBeforeGivingUp = 240;
constexpr int kGroveId = 91;                   // the green land both decks play
constexpr int kDryadId = 142, kHunterId = 95;  // green creatures of two mana, with no question of their own

// ---- the computer's side: its lands and creatures, no attack, every block it can make ---------------------------

struct ComputerSide {
    static int main_phase_action(void*, int player) { return playkit::land_or_creature(player, 3); }
    static int attackers(void*, int) { return 0; }
    static inline int blocks_made = 0;
    // One creature on each attacker, as long as it has creatures to block with: no attacker's damage is split.
    static void blockers(void*, int attacking_player)
    {
        const int defender = 1 - attacking_player;
        for (int a = 0; a < g_active_cards_count[attacking_player]; ++a) {
            if (!is_in_play(attacking_player, a) || !(instance(attacking_player, a).state & STATE_ATTACKING)) continue;
            for (int b = 0; b < g_active_cards_count[defender]; ++b) {
                CardInstance& i = global_card_instances[defender][b];
                if (!is_in_play(defender, b) || !row_has_type(defender, b, CARD_TYPE_CREATURE) ||
                    (i.state & (STATE_TAPPED | STATE_BLOCKING)))
                    continue;
                if (!can_block_attacker_with_landwalk_checks(defender, b, attacking_player, a)) continue;
                i.state |= STATE_BLOCKING;
                i.combat_link = static_cast<uint8_t>(a);
                ++blocks_made;
                break;
            }
        }
    }
};

// ---- the person ---------------------------------------------------------------------------------------------------

// Whether the attack window shows the blocker in the group of the attacker it blocks.
bool block_shown(int attacker, int blocker)
{
    HWND attack = g_duel_windows.attack;
    if (attack == nullptr || !IsWindowVisible(attack)) return false;
    const int a[2] = {kHuman, attacker}, b[2] = {kComputer, blocker};
    HWND attacker_window = nullptr, blocker_window = nullptr;
    int among_attackers = -1, among_blockers = -1;
    if (!find_attack_phase_card_window(attack, a, nullptr, &attacker_window, &among_attackers) || !among_attackers)
        return false;
    if (!find_attack_phase_card_window(attack, b, nullptr, &blocker_window, &among_blockers) || among_blockers)
        return false;
    if (!IsWindowVisible(attacker_window) || !IsWindowVisible(blocker_window)) return false;
    for (int g = 0; g < attack_group_count(attack); ++g) {
        const AttackGroup* group = attack_group(attack, g);
        bool has_attacker = false, has_blocker = false;
        for (int i = 0; i < group->attacker_count; ++i) has_attacker |= group->attackers[i] == attacker_window;
        for (int i = 0; i < group->blocker_count; ++i) has_blocker |= group->blockers[i] == blocker_window;
        if (has_attacker && has_blocker) return true;
    }
    return false;
}

struct Person : playkit::PersonLog {
    long frames = 0;
    bool budget_spent = false, closed = false;
    int seen_request = -1, frames_in_request = 0;
    std::string hidden;  // the cards in play whose name or figures a question found hidden
    int turn = 0, last_turn_player = -1;
    std::set<std::pair<int, int>> tried;
    playkit::DialogAnswers dialogs;
    bool stops_set = false;
    const uint8_t* stops = nullptr;  // the person's stops of its own turn, by phase
    // The first blocked attack: the turn it came in, whether a question showed its blocks before damage, and the
    // questions asked meanwhile.
    int blocked_turn = -1;
    bool shown = false, over = false;
    std::string questions_meanwhile;
    std::string shot_name;

    bool pick(int player, int card, const char* what)
    {
        if (!click_window(card_window_of(player, card))) return false;
        note("turn %d phase %d: %s %d/%d", turn, g_current_phase, what, player, card);
        return true;
    }
    void go_on()
    {
        for (int id : {PROMPT_BUTTON_SECOND, PROMPT_BUTTON_FIRST}) {
            HWND button = ValdrenneGetDlgItem(g_duel_windows.prompt, id);
            if (button != nullptr && IsWindowVisible(button) && IsWindowVisible(g_duel_windows.prompt) &&
                click_window(button))
                return;
        }
    }
    bool paying() const
    {
        for (int32_t amount : g_mana_charge)
            if (amount != 0) return true;
        return false;
    }

    void answer()
    {
        if (paying()) {
            for (int c = 0; c < g_active_cards_count[kHuman]; ++c)
                if (is_in_play(kHuman, c) && row_has_type(kHuman, c, CARD_TYPE_LAND) &&
                    !(instance(kHuman, c).state & STATE_TAPPED) && pick(kHuman, c, "pays with"))
                    return;
            go_on();
            return;
        }
        if (g_current_player == kHuman && (g_current_phase == PHASE_MAIN || g_current_phase == PHASE_MAIN_AFTER_COMBAT)) {
            for (int pass = 0; pass < 2; ++pass)
                for (int c = 0; c < g_active_cards_count[kHuman]; ++c) {
                    const CardInstance& i = instance(kHuman, c);
                    if (!in_hand(kHuman, c) || i.available_actions != ACTION_CAST) continue;
                    if (row_has_type(kHuman, c, CARD_TYPE_LAND) != (pass == 0) || !tried.insert({turn, c}).second) continue;
                    if (pick(kHuman, c, pass == 0 ? "plays land" : "casts")) return;
                }
        }
        if (g_current_player == kHuman && g_current_phase >= PHASE_DECLARE_ATTACKERS && g_current_phase <= PHASE_AFTER_ATTACK &&
            blocked_turn == -1)
            for (int c = 0; c < g_active_cards_count[kHuman]; ++c)
                if (is_in_play(kHuman, c) && instance(kHuman, c).available_actions == ACTION_ATTACK &&
                    tried.insert({turn, 1000 + c}).second && pick(kHuman, c, "attacks with"))
                    return;
        if (g_current_phase == PHASE_DISCARD && g_current_player == kHuman)
            for (int c = g_active_cards_count[kHuman] - 1; c >= 0; --c)
                if (in_hand(kHuman, c) && pick(kHuman, c, "discards")) return;
        go_on();
    }

    // Each frame of the first blocked attack: a question that shows every block, before damage, is what counts.
    void watch_the_blocks()
    {
        if (over) return;
        if (blocked_turn == -1 && ComputerSide::blocks_made > 0) {
            blocked_turn = turn;
            note("turn %d: the computer blocks", turn);
        }
        // The combat is over: the main phase after it, or the turn has passed.
        if (blocked_turn != -1 && (turn != blocked_turn || g_current_phase >= PHASE_MAIN_AFTER_COMBAT)) {
            over = true;
            note("turn %d: the blocked attack is over, its blocks %s", blocked_turn, shown ? "shown" : "never shown");
            return;
        }
        if (g_current_player != kHuman) return;
        bool blocked = false, every_block_shown = true, untouched = true;
        for (int b = 0; b < g_active_cards_count[kComputer]; ++b) {
            const CardInstance& blocker = instance(kComputer, b);
            if (!is_in_play(kComputer, b) || !(blocker.state & STATE_BLOCKING)) continue;
            blocked = true;
            const int attacker = blocker.combat_link;
            every_block_shown &= block_shown(attacker, b);
            untouched &= blocker.damage == 0 && attacker >= 0 && attacker < DUEL_INSTANCE_SLOTS &&
                         instance(kHuman, attacker).damage == 0;
        }
        if (blocked_turn == -1) return;
        if (blocked && g_duel_modal_action_active && g_duel_request_count != seen_request) {
            char text[PROMPT_TEXT_CHARS + 1] = "";
            SendMessageA(g_duel_windows.prompt, PROMPT_MSG_QUERY, reinterpret_cast<WPARAM>(text), 0);
            questions_meanwhile += "  phase " + std::to_string(g_current_phase) + ": \"" + text + "\"" +
                                   (every_block_shown ? "" : " (blocks not shown)") + (untouched ? "" : " (damage dealt)") + "\n";
            if (every_block_shown && untouched && !shown) {
                shown = true;
                dialogkit::take_shot(shot_name.c_str());
            }
        }
    }

    void look()
    {
        ++frames;
        if (!stops_set && g_duel_windows.main != nullptr) {
            // The duel's start reads the stops from the registry: the person's own are set once its screen is up.
            for (int phase = 0; phase < PHASE_STOP_PHASES; ++phase)
                g_duel_phase_stop_settings.stops[kHuman][phase] = stops[phase];
            stops_set = true;
        }
        if (g_current_player != last_turn_player && g_current_player >= 0) {
            last_turn_player = g_current_player;
            ++turn;
        }
        watch_the_blocks();
        if (frames > kBlocksFrameBudget || (over && !closed)) {
            if (!closed && g_duel_windows.main != nullptr) PostMessageA(g_duel_windows.main, WM_CLOSE, 0, 0);
            budget_spent |= frames > kBlocksFrameBudget;
            closed = true;
            return;
        }
        if (dialogs.answer() || !g_duel_modal_action_active) return;
        if (g_duel_request_count != seen_request) {
            seen_request = g_duel_request_count;
            frames_in_request = 0;
        }
        ++frames_in_request;
        if (frames_in_request == 3) {
            const std::string seen = boardsight::hidden_cards();
            if (!seen.empty()) hidden += "turn " + std::to_string(turn) + " phase " + std::to_string(g_current_phase) + ":\n" + seen;
        }
        if (frames_in_request == 3 || (frames_in_request > 3 && (frames_in_request - 3) % kFramesBeforeGivingUp == 0))
            answer();
    }
};

class BlocksShown : public playkit::PlayedDuel {
protected:
    BlocksShown() : playkit::PlayedDuel("23") {}
};

TEST_F(BlocksShown, AQuestionShowsTheComputersBlocksBeforeDamageWhateverTheStops)
{
    struct Case {
        const char* stops;
        std::vector<int> phases;  // the person's stops in its own turns
    };
    std::vector<int> every;
    for (int phase = 0; phase < PHASE_STOP_PHASES; ++phase) every.push_back(phase);
    const Case cases[] = {
        {"none", {}},
        {"the defaults", {PHASE_MAIN, PHASE_MAIN_AFTER_COMBAT}},
        {"every phase of the person's turn", every},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("stops: ") + c.stops);
        playkit::prepare_duel();
        for (int list : {0, 1}) playkit::load_deck(list, {{kGroveId, 17}, {kDryadId, 10}, {kHunterId, 10}});
        const ComputerSideChooser computer{&ComputerSide::main_phase_action, &ComputerSide::attackers,
                                           &ComputerSide::blockers, nullptr};
        duel_set_computer_side_chooser(&computer);
        uint8_t stops[PHASE_STOP_PHASES] = {};
        for (int phase : c.phases) stops[phase] = 1;
        ComputerSide::blocks_made = 0;
        Person person;
        person.stops = stops;
        person.shot_name = "blocks_shown_" + std::to_string(&c - cases) + ".png";
        playkit::play([&person] { person.look(); });
        duel_set_computer_side_chooser(nullptr);

        EXPECT_FALSE(person.budget_spent) << "the duel ran past its frame budget";
        ASSERT_NE(person.blocked_turn, -1) << "the computer never blocked\n" << person.log;
        EXPECT_TRUE(person.over) << "the blocked attack did not end\n" << person.log;
        EXPECT_EQ(person.hidden, "") << "a card in play must show its name and figures at every question";
        EXPECT_TRUE(person.shown) << "no question showed the blocks before damage; the questions asked while the "
                                     "blocks stood:\n"
                                  << person.questions_meanwhile << person.log;
    }
}

}  // namespace
