#include "cards/zelk_vemb_shared.h"

#include "cards/creatures_shared.h"
#include "duel/duel_ai.h"
#include "duel/duel_ai_support.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"

namespace {

// The computer's record of a pick that the replay of its line must read back: as the engine records its own
// picks (the slot, player 1's mark, the picked mark, and the index among the candidates as the choice).
void record_pick(int player, int card, int index)
{
    g_ai_recorded_choice = index;
    g_ai_recorded_action = (card & 0xff) + (player == 1 ? AI_TARGET_PLAYER1 : 0) + AI_TARGET_PICKED;
    record_ai_action_selection();
}

bool computer_chooses(const TargetDescription& d)
{
    return d.chooser == g_other_player || duel_in_simulation() || g_duel_network_state == 1;
}

}  // namespace

TargetDescription card_target_description(int player, int card, int whose_human, int whose_computer, int type_mask)
{
    TargetDescription d = make_target_description(player, whose_human, whose_computer, TARGET_KIND_IN_PLAY, type_mask);
    d.forbidden_abilities = get_protections_from(player, card);
    return d;
}

void card_show_refusal(const char* text, int milliseconds)
{
    if (duel_in_simulation()) return;
    duel_screen()->set_duel_prompt_text(text != nullptr ? text : "");
    duel_pause_for_person(milliseconds);
    duel_screen()->set_duel_prompt_text("");
}

int card_dialog(int deciding_player, int card_player, int card, int target_player, int target_card, const char* text,
                int default_option)
{
    if (duel_in_simulation()) return default_option;
    const int answer =
        duel_screen()->do_dialog(deciding_player, card_player, card, target_player, target_card, text, default_option);
    if (deciding_player == g_other_player || g_duel_network_state == 1) return default_option;
    return answer;
}

int card_pick_until_accepted(const TargetDescription& description, const char* prompt, CardPickTest test,
                             const void* context, int* out, int refusal_ms)
{
    for (int ask = 0; !duel_question_bound_reached(description.chooser, ask, CARD_ASK_AGAIN_LIMIT); ++ask) {
        int pick[2] = {-1, -1};
        if (!select_target_by_description(description, duel_in_simulation() ? "" : prompt, 1, pick)) return 0;
        if (pick[0] != 0 && pick[0] != 1) return 0;
        const char* refusal = test(context, pick[0], pick[1]);
        if (refusal == nullptr) {
            out[0] = pick[0];
            out[1] = pick[1];
            return 1;
        }
        if (duel_in_simulation())
            rewind_recorded_action();
        else if (!computer_chooses(description) && refusal[0] != '\0')
            card_show_refusal(refusal, refusal_ms);
    }
    // A chooser that answers at once kept picking what does not fit: it takes the first candidate that fits,
    // recorded in the simulation so that the computer's real play replays the same pick.
    TargetDescription d = description;
    if (computer_chooses(description)) d.whose_human = d.whose_computer;
    CardTargetPair candidates[TARGET_CANDIDATES];
    const int count = collect_target_candidates(d, candidates);
    for (int i = 0; i < count; ++i) {
        if (test(context, candidates[i].player, candidates[i].card) != nullptr) continue;
        if (duel_in_simulation()) record_pick(candidates[i].player, candidates[i].card, i);
        out[0] = candidates[i].player;
        out[1] = candidates[i].card;
        g_target_player_choice = out[0];
        return 1;
    }
    return 0;
}

void card_add_plus_one_counter(CardInstance& instance, int kind)
{
    uint8_t& count = instance.plus_one_counters[kind == 1 ? 1 : 0];
    if (count < 0xff) ++count;
}
