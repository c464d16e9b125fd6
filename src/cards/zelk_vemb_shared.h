// Helpers of the expansion's artifacts (zelk_*) and creatures (vemb_*, vemb2_*): the steps their activated
// abilities share (one stored target, the card behind the ability on the stack, a tap ability's readiness),
// the pick that is asked again until it fits a rule the target description cannot say, and the plus-one
// counters that some of these cards give and read.
#pragma once

#include "cards/card_support.h"
#include "duel/duel_events.h"
#include "duel/duel_targeting.h"

// How often a chooser that answers at once (the computer, the simulation, a scripted chooser) is asked again
// after a pick that does not fit; at the bound it takes the first candidate that fits. A person is asked again
// for as long as it takes (duel_question_bound_reached).
constexpr int CARD_ASK_AGAIN_LIMIT = 64;
// How long a refusal stays in the prompt window.
constexpr int CARD_REFUSAL_SHOWN_MS = 2500;
constexpr uint32_t CARD_SUMMONING_SICK_BITS = STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2;

// The computer's combat simulation asks these of the cards directly (the engine names them in its own file).
constexpr int EVENT_AI_PUMP_POWER = 57;      // power the creature could still gain by itself (answered)
constexpr int EVENT_AI_PUMP_TOUGHNESS = 58;  // toughness likewise
constexpr int EVENT_AI_PUMP_POTENTIAL = 59;  // add what the card's pumps could give to g_global_stats_bonus
constexpr int EVENT_AI_ATTACKER_SCORE = 138; // adjust g_ai_score for the subject as an attacker
constexpr int EVENT_AI_BLOCKER_SCORE = 139;  // likewise as a blocker

// The single stored target of a one-target ability.
inline void card_store_single_target(CardInstance& self, int player, int card)
{
    self.targets[0].player = player;
    self.targets[0].card = card;
    self.target_count = 1;
}

// A tap ability of a creature may be used: neither tapped nor summoning sick.
inline bool card_untapped_and_able(const CardInstance& self)
{
    return (self.state & (STATE_TAPPED | STATE_SUMMONING_SICK2)) == 0;
}

// An animated artifact that entered play this turn: its tap abilities wait like a creature's.
inline bool card_is_sick_creature(const CardInstance& self)
{
    return (self.state & CARD_SUMMONING_SICK_BITS) && (card_instance_type(self) & CARD_TYPE_CREATURE);
}

// While an ability resolves: the card whose ability it is, or null when that card is gone.
inline CardInstance* card_ability_source()
{
    return card_instance_at(g_card_on_stack_controller, g_card_on_stack);
}

// After an ability resolved: the card whose ability it was keeps no target.
inline void card_clear_source_targets()
{
    if (CardInstance* source = card_ability_source()) source->target_count = 0;
}

// The landwalk ability bit of a basic land type 1-5 (0 for anything else).
inline int card_landwalk_bit(int land_type)
{
    return land_type >= 1 && land_type <= 5 ? 1 << (land_type - 1) : 0;
}

// The upkeep-trigger form: a card that must act once in an upkeep declares, as a forced activation, an upkeep
// cost paid without asking; it answers that payment (event 4) as not made, so that the engine sends 134 to its
// proxy, where it acts. Bit CARD_UPKEEP_HANDLED of its amount marks the upkeep as handled until the end of
// the turn (the card clears it on 34). A payment answered as not made costs nothing, the mark set as it is answered
// included: the engine's cost flags, set once the payment is over, say that the upkeep is under way or handled.
constexpr int CARD_UPKEEP_HANDLED = 0x1;
inline bool card_upkeep_trigger_moment(const CardInstance& self)
{
    return g_current_phase == 4 && !(self.amount & CARD_UPKEEP_HANDLED) &&
           !(self.cost_flags & (COST_UPKEEP_ON_STACK | COST_UPKEEP_HANDLED));
}
inline int card_upkeep_trigger_declare(CardInstance& self)
{
    self.cost_flags |= COST_UPKEEP_DUE | COST_UPKEEP_FORCED;
    g_activation_event_flags |= 3;
    return 1;
}
inline void card_upkeep_trigger_paid(CardInstance& self)
{
    self.amount |= CARD_UPKEEP_HANDLED;
    g_upkeep_payment_completed = 1;
    g_event_result |= 1;
}

// A description of cards in play of the types for the chooser, the human choosing from whose_human and the
// computer from whose_computer, without the protections the card's source has against it.
TargetDescription card_target_description(int player, int card, int whose_human, int whose_computer, int type_mask);

// Shows a line of g_text_lines in the prompt window for the refusal time and clears it again; nothing during
// the computer's simulation.
void card_show_refusal(const char* text, int milliseconds = CARD_REFUSAL_SHOWN_MS);

// Asks the chooser of the description for a target until the pick passes test(context, player, card), which
// answers null to accept it or the refusal to show a person (a line of g_text_lines, kept by the caller).
// 1 with the pick in out; 0 when the chooser picked nothing (the caller cancels). In the computer's simulation a
// refused pick is drawn again (rewind_recorded_action). A person is asked until a pick passes or nothing is
// picked; a chooser that answers at once takes, at the bound, the first candidate that passes. A refusal is
// shown for refusal_ms (an empty refusal shows nothing).
typedef const char* (*CardPickTest)(const void* context, int player, int card);
int card_pick_until_accepted(const TargetDescription& description, const char* prompt, CardPickTest test,
                             const void* context, int* out, int refusal_ms = CARD_REFUSAL_SHOWN_MS);

// A dialog for deciding_player about (card_player, card): the person's answer; the computer's default, which
// it is shown with outside the simulation; the default without showing anything in the simulation.
int card_dialog(int deciding_player, int card_player, int card, int target_player, int target_card, const char* text,
                int default_option);

// The plus-one counters of a card, both kinds (each counter's +1/+1 is in the bonus its giver added).
inline int card_plus_one_counters(const CardInstance& instance)
{
    return instance.plus_one_counters[0] + instance.plus_one_counters[1];
}
// One more plus-one counter of the kind (0 or 1), within its byte.
void card_add_plus_one_counter(CardInstance& instance, int kind);
