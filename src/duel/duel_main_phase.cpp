/*
 * Plays one player's main phase, from the first choice through attack, blocks and damage to the
 * second round of choices, as a state machine that main_phase can enter at several points. A
 * chosen card flows from the choice steps into an attack declaration, an activation or a cast, and
 * then returns to the next choice. The selected card and its id live in globals, because a resumed
 * call picks them up without choosing again. Computer decisions come from the built-in search or
 * from an installed chooser, while the person's come through prompts. Mana burn is resolved at the
 * phase changes and each time followed by a test for the duel's end, so callers must heed a result
 * of 1.
 */
#include "duel/duel_ai.h"
#include "duel/duel_ai_combat.h"
#include "duel/duel_handoff.h"
#include "duel/duel_main_phase.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "data/global_other.h"
#include "duel/duel.h"
#include "duel/duel_card_state.h"
#include "duel/duel_damage.h"
#include "duel/duel_entry.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_main_phase_combat_damage.h"
#include "duel/duel_mana.h"
#include "duel/duel_play_observer.h"
#include "duel/duel_queries.h"
#include "duel/duel_question_guard.h"
#include "duel/duel_responses.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_stack.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"
#include "duel/duel_texts.h"
#include "duel/duel_turn.h"

char g_ui_message_buffer[UI_MESSAGE_BUFFER_BYTES] = "";
int main_phase_selected_card = -1;
int main_phase_selected_internal_card_id = -1;
int main_phase_selected_bandmate_card = -1;
// Written as the phase advances: 6 between choices, 0 while a chosen card is being carried out, 2
// once the person's attacker is declared, and 6 again after a spell resolves.
int main_phase_resume_mode = 6;
// Narrower than its name: update_attacker_count_and_check_combat_done counts here only creatures
// that must attack, can attack and are not attacking yet. A creature that merely may attack is
// found by player_has_legal_attacker.
int legal_attacker_count = 0;
// Cleared before a TRIGGER_PAY_FOR_ATTACKER is raised and read right after it; non-zero means the
// attack of that one creature is called off.
int g_combat_assignment_cancelled = 0;
int g_duel_action_pending = 0;

namespace {

ComputerSideChooser g_computer_side = {};
// Kept apart from the callbacks because an installed chooser may leave some of them null, and each
// null has its own fallback: the main phase choice goes to the built-in AI, attackers and blockers
// mean none, and a target pick answers -2.
bool g_computer_side_installed = false;

int computer_main_phase_action(int player)
{
    if (g_computer_side_installed && g_computer_side.main_phase_action != nullptr)
        return g_computer_side.main_phase_action(g_computer_side.context, player);
    return choose_ai_main_phase_action(player);
}

int computer_attackers(int player)
{
    if (!g_computer_side_installed) return choose_attackers_ai(player);
    const int declared = g_computer_side.attackers != nullptr ? g_computer_side.attackers(g_computer_side.context, player)
                                                              : 0;
    // With a chooser installed the count is only a flag, 0 or 1, however many creatures were
    // declared; the later steps just test it against zero.
    g_attacking_creature_count = declared != 0 ? 1 : 0;
    return declared;
}

void computer_blockers(int attacking_player)
{
    if (!g_computer_side_installed) {
        // The combat abilities are set up before the built-in AI picks its blockers. An installed
        // chooser gets neither call, so with a null blockers callback nothing blocks.
        setup_ai_combat_abilities(attacking_player);
        choose_blockers_ai(attacking_player);
        return;
    }
    if (g_computer_side.blockers != nullptr) g_computer_side.blockers(g_computer_side.context, attacking_player);
}

// Activity codes (g_adventure_duel_internal_card_id) the main phase reports.
constexpr int ACTIVITY_CHOOSING = 0;
constexpr int ACTIVITY_COMPUTER_CHOOSING = 2;
constexpr int ACTIVITY_ACTING = 3;
constexpr int ACTIVITY_CHOICES_OVER = 4;
constexpr int ACTIVITY_MAIN_OVER = 5;

constexpr uint32_t ATTACK_BLOCKING_STATE = 0x10014;  // tapped, attacking, summoning sick
constexpr uint32_t ABILITY_BANDS_WHILE_ATTACKING = 0x200000;
constexpr int REFUSED_PROMPT_MS = 2000;
// Upper bound for the response windows around combat. A window opens again as long as
// allow_response answers non-zero; after 64 rounds the phase moves on anyway, so an endless
// exchange of responses cannot hold the duel.
constexpr int WINDOW_REPEATS = 64;
// A chooser that answers without waiting and keeps choosing what cannot be done is let go after this many
// refused choices in one main phase: the choices count as done, or, while creatures must attack, the first of
// them is declared; when that declaration is refused as well (its attack cost not paid), the declaration ends.
// A person is asked again for as long as it takes. It stays below the question guard's bound
// (DUEL_QUESTION_REPEAT_BOUND): a refused cast asks its payment again on the board it left.
constexpr int REFUSED_CHOICES_LIMIT = 64;
static_assert(REFUSED_CHOICES_LIMIT < DUEL_QUESTION_REPEAT_BOUND);

// The states of main_phase. ChoiceLoop, ResumedActivation, ResumedSpell and the three windows are
// also entry points for a mode, so they must rely on globals and not on locals set by an earlier
// step.
enum class Step {
    Fresh,
    SearchStart,
    ChoiceLoop,
    ChoiceFlags,
    EachChoice,
    ComputerPasses,
    CarryOut,
    ResumedActivation,
    AfterActivation,
    ResumedSpell,
    AfterAction,
    EndOfChoices,
    ComputerAttackWindow,
    AttackersWindow,
    Blocks,
    BlockersWindow,
    AfterCombat,
    End,
};

const char* main_text(int line)
{
    return duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_MAIN", line);
}

const char* fe_phase_text(int line)
{
    return duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_CHECKFEPHASE", line);
}

// Moves the phase and its display together. Code that assigns g_current_phase directly has to call
// update_phase_display itself before the person is asked anything.
void set_phase(int player, int phase)
{
    g_current_phase = phase;
    update_phase_display(player, phase);
}

void show_prompt(const char* text)
{
    if (!duel_in_simulation()) duel_screen()->set_duel_prompt_text(text);
}

// Holds the refusal on screen for REFUSED_PROMPT_MS and then blanks the prompt. A trial returns at
// once, since a pause there would stall the search.
void show_refusal(const char* text)
{
    if (duel_in_simulation()) return;
    duel_screen()->set_duel_prompt_text(text);
    duel_pause_for_person(REFUSED_PROMPT_MS);
    duel_screen()->set_duel_prompt_text("");
}

// Whether any creature of the defender stands blocking.
bool blocks_declared(int defender)
{
    for (int c = 0; c < g_active_cards_count[defender]; ++c)
        if (is_in_play(defender, c) && (global_card_instances[defender][c].state & STATE_BLOCKING)) return true;
    return false;
}

// The person sees the computer's blocks before any damage is dealt, whatever the stops say: without a question
// here a blocked attack would go from the declaration to the dead in one go, the blocks never on the screen.
// The stop asks as the other stops do; a one-off stop the person had set further on is kept unless the answer sets
// another.
void show_blocks_before_damage(int player)
{
    const int stop_player = g_stop_phase_player, stop_phase = g_stop_phase;
    prompt_player_for_stop_action(player, duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_STOPANYWAY", 9));
    // Both markers at -1 mean the answer left no one-off stop, so the saved one is put back; if
    // either is set, the answer's own stop wins.
    if (g_stop_phase_player == -1 && g_stop_phase == -1) {
        g_stop_phase_player = stop_player;
        g_stop_phase = stop_phase;
    }
}

// The variable's name reads the other way round from this bit: TURN_LAND_PLAYED set means the land
// of the turn is used up.
bool land_played()
{
    return (g_land_can_be_played & TURN_LAND_PLAYED) != 0;
}

// Either bit is enough, so a card marked attacking counts even without STATE_IN_PLAY. An empty
// slot has id -1 and is ruled out first.
bool used_in_combat_zone(const CardInstance& instance)
{
    return instance.internal_card_id != -1 && (instance.state & (STATE_IN_PLAY | STATE_ATTACKING)) != 0;
}

// A stop for the declaration of attackers: the human's marker, the computer's previous marker, or the turn
// player's stop byte.
bool stop_set_for_attacks()
{
    // The mask 5 tests bits 1 and 4 of the stop byte and passes over bit 2, which main_phase sets
    // itself when a one-off stop is reached. A byte of 2 gives 2 & 5 = 0, no stop here, while
    // human_has_phase_stop counts the same byte as a stop; a byte of 3 gives 1, a stop for both.
    return (g_stop_phase == PHASE_DECLARE_ATTACKERS && g_stop_phase_player == g_active_player) ||
           (g_previous_stop_phase == PHASE_DECLARE_ATTACKERS && g_previous_stop_phase_player == g_other_player) ||
           (g_duel_phase_stop_settings.stops[g_current_player][PHASE_DECLARE_ATTACKERS] & 5) != 0;
}

// A trigger with one card as its cause, the event context, the cause and the prompt put back afterwards.
void raise_with_cause(int offered_player, int trigger_code, int cause_player, int cause_card, bool both)
{
    char saved_prompt[UI_MESSAGE_BUFFER_BYTES];
    std::memcpy(saved_prompt, g_ui_message_buffer, sizeof(saved_prompt));
    dispatch_trigger_with_cause(trigger_code, cause_player, cause_card, offered_player, both, 1);
    std::memcpy(g_ui_message_buffer, saved_prompt, sizeof(saved_prompt));
}

// The first of the player's creatures that must attack and can, -1 none.
int first_creature_that_must_attack(int player)
{
    for (int c = 0; c < g_active_cards_count[player]; ++c) {
        const CardInstance& instance = global_card_instances[player][c];
        if (is_in_play(player, c) && !(instance.state & STATE_ATTACKING) && (instance.state & STATE_MUST_ATTACK) &&
            can_attack(player, c))
            return c;
    }
    return -1;
}

// The human's band mate for a new attacker: an attacking creature of its own. Answers the slot or -1.
int pick_band_mate(int player)
{
    show_prompt(main_text(6));
    TargetDescription d = make_target_description(player, player, player, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE);
    // Only creatures already marked attacking qualify. The new attacker gets STATE_ATTACKING after
    // this question, so it is not yet one of them.
    d.required_state = TARGET_STATE_ATTACKING;
    int out[2] = {-1, -1};
    // The answer arrives as a pair, player in out[0] and slot in out[1]. A cancelled question, a
    // card of the other player or an invalid slot all end as -1, which the caller takes as
    // attacking without a band.
    if (!select_target_by_description(d, main_text(6), 0, out) || out[0] != player) return -1;
    return duel_valid_card(player, out[1]) ? out[1] : -1;
}

// Refused leaves the creature out of the attack and lets the choices go on; DuelOver makes
// main_phase return 1 at once.
enum class Declaration { Refused, Declared, DuelOver };

// The human declares (player, card) as an attacker. The first attacker burns the mana left in the pools,
// which can end the duel.
Declaration declare_human_attacker(int player, int card)
{
    CardInstance& attacker = global_card_instances[player][card];
    const int row = attacker.internal_card_id;
    // The row is checked against the table before it is used as an index, since an empty slot
    // carries -1. STATE_MAY_ATTACK lets a card attack whose row is not of creature type.
    const bool creature_like =
        (row >= 0 && row < CARD_TABLE_ROWS && (global_cards_data[row].type & CARD_TYPE_CREATURE)) ||
        (attacker.state & STATE_MAY_ATTACK);
    // Because the mask includes the attacking state, choosing the same creature twice is refused
    // the second time and cannot raise the count or ask for its cost again.
    if (!creature_like || (attacker.state & ATTACK_BLOCKING_STATE) || !can_attack(player, card))
        return Declaration::Refused;
    // Cleared even when no cost trigger will be raised; otherwise a cancellation left by an
    // earlier attacker would refuse this one.
    g_combat_assignment_cancelled = 0;
    if (g_battlefield_extra_ability_flags & BATTLEFIELD_ATTACK_COST_TRIGGER)
        raise_with_cause(player, TRIGGER_PAY_FOR_ATTACKER, player, card, false);
    if (g_combat_assignment_cancelled) {
        duel_note_play(DuelPlay::AttackCalledOff, player, card);
        return Declaration::Refused;
    }
    attacker.combat_link = 255;
    // The choice loop recounts before each question and resets this to 0 or 1. The first attacker
    // therefore makes it 1, and the second and the third both make it 2: here 1 means first
    // attacker and 2 means others are attacking already.
    ++g_attacking_creature_count;
    if (g_attacking_creature_count == 1) {
        resolve_mana_burn();
        if (check_duel_finished()) return Declaration::DuelOver;
        update_phase_display(player, g_current_phase);
    }
    const int abilities = C_get_abilities(player, card, EVENT_ABILITIES, -1);
    // A band needs a partner, so the question comes only when another creature already attacks.
    if ((abilities & (ABILITY_BANDING | ABILITY_BANDS_WHILE_ATTACKING)) && g_attacking_creature_count > 1 &&
        g_recorded_action_player != 1) {
        const int mate = pick_band_mate(player);
        main_phase_selected_bandmate_card = mate;
        if (mate != -1 && mate != card) {
            CardInstance& leader = global_card_instances[player][mate];
            // A band is named after the slot of the creature that started it, and 255 means no
            // band. Joining an unbanded creature in slot 3 gives it link 3, and the new attacker
            // copies that 3; a later attacker that joins either of them gets 3 as well.
            if (leader.combat_link == 255) leader.combat_link = static_cast<uint8_t>(mate);
            attacker.combat_link = leader.combat_link;
        }
    }
    // Set only after the cost is paid and the band is chosen, but before
    // TRIGGER_ATTACKER_SELECTED, so cards reacting to that trigger find the creature attacking and
    // with its final band link.
    attacker.state |= STATE_ATTACKING;
    if (g_battlefield_extra_ability_flags & BATTLEFIELD_ATTACKER_TRIGGER)
        raise_with_cause(player, TRIGGER_ATTACKER_SELECTED, player, card, true);
    main_phase_resume_mode = 2;
    return Declaration::Declared;
}

// The computer's attackers whose attack cost a card called off leave the attack; their band is re-formed.
void pay_for_computer_attackers(int player)
{
    if (!(g_battlefield_extra_ability_flags & BATTLEFIELD_ATTACK_COST_TRIGGER)) return;
    for (int c = 0; c < g_active_cards_count[player]; ++c) {
        CardInstance& attacker = global_card_instances[player][c];
        // Both bits of 0x6 must be set and 0x800000 clear. A state of 0x6 goes on to the cost,
        // while 0x2 alone or 0x800006 is skipped.
        if (attacker.internal_card_id == -1 || (attacker.state & 0x800006) != 0x6) continue;
        g_combat_assignment_cancelled = 0;
        raise_with_cause(player, TRIGGER_PAY_FOR_ATTACKER, player, c, false);
        if (!g_combat_assignment_cancelled) continue;
        attacker.state &= ~STATE_ATTACKING;
        duel_note_play(DuelPlay::AttackCalledOff, player, c);
        // The link is remembered before it is cleared, because the rest of the band can only be
        // found by it.
        const uint8_t band = attacker.combat_link;
        attacker.combat_link = 255;
        if (band == 255) continue;
        int members[DUEL_USABLE_SLOTS];
        int count = 0;
        for (int m = 0; m < g_active_cards_count[player]; ++m)
            if (m != c && global_card_instances[player][m].internal_card_id != -1 &&
                global_card_instances[player][m].combat_link == band)
                members[count++] = m;
        // The band may have been named after the creature that just left, so the first remaining
        // slot gives the new name. If slots 2, 4 and 5 share link 2 and slot 2 drops out, 4 and 5
        // get link 4; if only slot 4 remains, it gets 255, as one creature is no band.
        const uint8_t leader = count > 1 ? static_cast<uint8_t>(members[0]) : 255;
        for (int i = 0; i < count; ++i) global_card_instances[player][members[i]].combat_link = leader;
    }
}

// The human's prompt line of the current phase; the phase moves to 30 when nothing can attack.
const char* human_choice_prompt(int player)
{
    if (g_current_phase <= PHASE_MAIN) return main_text(land_played() ? 0 : 1);
    if (g_current_phase < PHASE_MAIN_AFTER_COMBAT) {
        const char* text = main_text(player == g_current_player ? 4 : 7);
        // With nothing able to attack and no stop wanted, the phase moves on here, and the text
        // returned is that of the main phase after combat. The caller reads g_current_phase after
        // this call, so its question already follows the later phase's rules.
        if (!player_has_legal_attacker(player) && !human_has_phase_stop(PHASE_DECLARE_ATTACKERS))
            set_phase(player, PHASE_MAIN_AFTER_COMBAT);
        else
            return text;
    }
    return main_text(land_played() ? 2 : 3);
}

}  // namespace

// Answers 1 when the duel is finished or an exit from the adventure was requested, and 0 when the
// phase ran to its end. An unknown mode starts a fresh phase. Entering at a resumed spell or
// activation needs main_phase_selected_card set, for a spell also
// main_phase_selected_internal_card_id, and *out_flag as the caller wants it, because AfterAction
// reads the flag before ChoiceFlags has cleared it.
int main_phase(int player, int mode, int* out_flag)
{
    // Stands in when the caller passes no flag, so the steps can read and write *flag without a
    // null test.
    int dummy_flag = 0;
    int* flag = out_flag != nullptr ? out_flag : &dummy_flag;
    Step step = Step::Fresh;
    switch (mode) {
    case MAIN_MODE_CHOICES: step = Step::ChoiceLoop; break;
    case MAIN_MODE_BLOCKERS_WINDOW: step = Step::BlockersWindow; break;
    case MAIN_MODE_RESUMED_SPELL: step = Step::ResumedSpell; break;
    case MAIN_MODE_ATTACKERS_WINDOW: step = Step::AttackersWindow; break;
    case MAIN_MODE_RESUMED_ACTIVATION: step = Step::ResumedActivation; break;
    case MAIN_MODE_AFTER_COMPUTER_ATTACK: step = Step::ComputerAttackWindow; break;
    default: step = Step::Fresh; break;
    }
    // g_active_player is the person's seat, whoever's turn it is; g_current_player is the player
    // whose turn it is.
    const bool human = player == g_active_player;
    // Counts refusals over the whole call and goes back to 0 only when the bound is reached. A
    // successful choice in between does not reset it.
    int refused = 0;
    int overflows = 0;
    bool choice_refused = false;

    for (;;) {
        switch (step) {
        case Step::Fresh:
            // Only a fresh phase resets the turn bits and the attack count; a resumed mode enters
            // past this point and keeps them.
            g_land_can_be_played &= ~TURN_LOW_BITS;
            g_attacking_creature_count = 0;
            set_phase(player, PHASE_MAIN);
            g_phase_was_skipped = 0;
            g_phase_response_window_open = 0;
            if (!duel_in_simulation()) g_phase_stop_suppressed = 0;
            step = Step::SearchStart;
            break;

        case Step::SearchStart:
            if (!human) {
                TENTATIVE_reassess_all_cards(0, 0);
                // The search before combat gets twice the budget of the one after it, 90 against
                // 45.
                computer_search_start(1, g_current_phase < PHASE_MAIN_AFTER_COMBAT ? 90 : 45);
                g_ai_search_target_depth = 0;
            }
            step = Step::ChoiceLoop;
            break;

        case Step::ChoiceLoop:
            g_phase_response_window_open = 1;
            g_duel_action_pending = 0;
            if (!human) {
                reset_ai_search_trial_state();
                g_ai_modifier = 0;
            }
            step = Step::ChoiceFlags;
            break;

        // Separate from ChoiceLoop so that a trial can come back after combat without
        // reset_ai_search_trial_state wiping its progress.
        case Step::ChoiceFlags:
            *flag = 0;
            main_phase_resume_mode = 6;
            step = Step::EachChoice;
            break;

        case Step::EachChoice: {
            // Each choice starts with the failure mark clear (a failed cast or activation of the computer sets
            // it so that the trial is not kept). The line's position, g_recorded_action_count, stays where the
            // previous choice left it: the choices of a turn follow each other in one line.
            g_recorded_action_cursor = 0;
            g_adventure_duel_internal_card_id = ACTIVITY_CHOOSING;
            main_phase_selected_card = -1;
            if (!human) {
                reset_trigger_dispatch_state();
                g_adventure_duel_internal_card_id = ACTIVITY_COMPUTER_CHOOSING;
                const int card = computer_main_phase_action(player);
                // A negative answer, a slot out of range and an empty slot all count as a pass, so
                // an installed chooser cannot lead the carry-out step to a card that is not there.
                if (card >= 0 && duel_valid_card(player, card) && global_card_instances[player][card].internal_card_id != -1) {
                    main_phase_selected_card = card;
                    step = Step::CarryOut;
                    break;
                }
                step = Step::ComputerPasses;
                break;
            }

            if (g_spell_fizzled == 1) g_spell_fizzled = 0;
            // Set only while the person is being asked; it is cleared below on every way out of
            // the question loop.
            g_land_can_be_played |= TURN_HUMAN_CHOOSING;
            std::snprintf(g_ui_message_buffer, sizeof(g_ui_message_buffer), "%s", human_choice_prompt(player));
            char prompt[UI_MESSAGE_BUFFER_BYTES];
            // The question can be repeated in the loop, and other prompts share
            // g_ui_message_buffer. The local copy keeps the wording the same each time.
            std::memcpy(prompt, g_ui_message_buffer, sizeof(prompt));

            int card = -1;
            int status = -2;
            for (;;) {
                reset_trigger_dispatch_state();
                g_phase_response_window_open = 1;
                g_phase_stop_suppressed = 0;
                update_attacker_count_and_check_combat_done(player);
                // While creatures that must attack remain, the declaration is asked even if the
                // phase would otherwise be skipped. After combat the rule is stricter: the phase
                // must not be skipped and the player must be able to stop there.
                bool ask = !should_skip_phase() ||
                           (g_current_phase == PHASE_DECLARE_ATTACKERS && legal_attacker_count > 0);
                if (g_current_phase >= PHASE_MAIN_AFTER_COMBAT)
                    ask = !should_skip_phase() && player_can_stop_at_phase(g_current_player, PHASE_MAIN_AFTER_COMBAT);
                if (ask) {
                    card = select_card_for_action(player, player, player, 0, 0, prompt, 2);
                    status = g_target_selection_status_code;
                    // A card on the other player's side is no choice for this phase and is treated
                    // like no card.
                    if (card >= 0 && g_target_player_choice != player) card = -1;
                } else {
                    card = -1;
                    status = -2;
                }
                // An answer of -2 drops the one-off stop: the person's own marker on the person's
                // turn, the other marker on the computer's turn. After that it counts as no card.
                if (card == -2) {
                    if (g_current_player == g_active_player)
                        g_stop_phase = g_stop_phase_player = -1;
                    else
                        g_previous_stop_phase = g_previous_stop_phase_player = -1;
                    card = -1;
                }
                if (g_current_phase != PHASE_DECLARE_ATTACKERS || card != -1) break;
                update_attacker_count_and_check_combat_done(player);
                if (legal_attacker_count == 0) break;
                // Creatures that must attack keep the human in the declaration.
                if (!duel_question_bound_reached(player, ++refused, REFUSED_CHOICES_LIMIT)) continue;
                refused = 0;
                if (++overflows > 1) break;  // the forced declaration was refused too: it ends
                card = first_creature_that_must_attack(player);
                status = 0;
                break;
            }

            // No card and a status of -2 mean the person is passing on. If a one-off stop lies
            // beyond the blocks, or beyond the attack while attackers are not yet past
            // declaration, the stops before it are suppressed until the next question clears the
            // mark.
            if (status == -2 && card == -1 && !duel_in_simulation() && g_current_phase <= PHASE_DECLARE_BLOCKERS) {
                if ((g_stop_phase > PHASE_AFTER_BLOCKS) || (g_previous_stop_phase > PHASE_AFTER_BLOCKS))
                    g_phase_stop_suppressed = 1;
                if (g_current_phase <= PHASE_DECLARE_ATTACKERS && g_stop_phase > PHASE_AFTER_ATTACK)
                    g_phase_stop_suppressed = 1;
            }
            g_land_can_be_played &= ~TURN_HUMAN_CHOOSING;

            if (card >= 0) {
                main_phase_selected_card = card;
                step = Step::CarryOut;
                break;
            }
            // No card was chosen, so the phase decides what ends: after combat the whole main
            // phase, during the declaration the attackers, and before it the first round of
            // choices.
            if (g_current_phase >= PHASE_MAIN_AFTER_COMBAT) {
                step = Step::End;
                break;
            }
            if (g_current_phase > PHASE_MAIN) {
                update_attacker_count_and_check_combat_done(player);
                if (g_attacking_creature_count != 0 || legal_attacker_count > 0) *flag = 1;
                step = Step::EndOfChoices;
                break;
            }
            // The pre-combat main phase ends.
            if (g_battlefield_extra_ability_flags & BATTLEFIELD_BEFORE_ATTACK_EVENT)
                dispatch_event(player, -1, EVENT_BEFORE_ATTACKS);
            // Burn comes before the attack is offered and can cost the last life, hence the test
            // for the duel's end straight after it.
            resolve_mana_burn();
            if (check_duel_finished()) return 1;
            update_phase_display(player, g_current_phase);
            if (g_attacking_creature_count == 0) {
                // The declaration is passed over when nothing can attack or the phase is being
                // skipped, unless a stop was set for it.
                const bool can = player_has_legal_attacker(player) != 0;
                if ((!can || should_skip_phase()) && !stop_set_for_attacks()) {
                    *flag = 0;
                    step = Step::EndOfChoices;
                    break;
                }
            }
            if (g_battlefield_extra_ability_flags & BATTLEFIELD_BEFORE_ATTACK_EVENT2)
                dispatch_event(player, -1, EVENT_BEFORE_ATTACKS2);
            g_current_phase = PHASE_DECLARE_ATTACKERS;
            if (player == g_current_player && g_stop_phase == PHASE_DECLARE_ATTACKERS &&
                g_stop_phase_player == g_active_player)
                for (int phase : {PHASE_DECLARE_ATTACKERS, PHASE_AFTER_ATTACK, PHASE_AFTER_BLOCKS})
                    g_duel_phase_stop_settings.stops[g_active_player][phase] |= 2;
            update_attacker_count_and_check_combat_done(player);
            if (should_skip_phase() && g_attacking_creature_count == 0 && legal_attacker_count == 0) {
                step = Step::EndOfChoices;
                break;
            }
            update_phase_display(player, g_current_phase);
            show_prompt(main_text(4));
            // The same choice step now serves the declaration: with the phase at
            // PHASE_DECLARE_ATTACKERS, a chosen card in play is declared as an attacker instead of
            // being activated.
            step = Step::EachChoice;
            break;
        }

        case Step::ComputerPasses:
            // The computer's choices are over, whether it passed or its action failed: the human's window of the
            // phase, then the step that follows it, shown before any attacker is declared.
            if (!duel_in_simulation()) allow_response(0, g_current_phase, fe_phase_text(7), g_current_phase);
            // From the first main phase the next step is the declaration; from any other phase it
            // is the main phase after combat. The phase is moved before the burn, so the display
            // already shows it.
            set_phase(player, g_current_phase == PHASE_MAIN ? PHASE_DECLARE_ATTACKERS : PHASE_MAIN_AFTER_COMBAT);
            resolve_mana_burn();
            if (check_duel_finished()) return 1;
            *flag = 1;
            step = Step::EndOfChoices;
            break;

        case Step::CarryOut: {
            g_adventure_duel_internal_card_id = ACTIVITY_ACTING;
            main_phase_resume_mode = 0;
            const int card = main_phase_selected_card;
            CardInstance& instance = global_card_instances[player][card];
            // Kept because resolving the spell can empty the slot; ResumedSpell needs the id to
            // look up the card's type.
            main_phase_selected_internal_card_id = instance.internal_card_id;
            bool refused_choice = false;
            choice_refused = false;
            // A card in play or tapped is declared or activated, and any other is cast from the
            // hand. The phase decides between the first two, and only the person declares
            // attackers here; the computer declares all of its own in EndOfChoices.
            if (instance.state & (STATE_IN_PLAY | STATE_TAPPED)) {
                if (human && g_current_phase >= PHASE_DECLARE_ATTACKERS && g_current_phase < PHASE_MAIN_AFTER_COMBAT) {
                    const Declaration declaration = declare_human_attacker(player, card);
                    // The burn of the mana left in the pools ended the duel: nothing more is asked.
                    if (declaration == Declaration::DuelOver) return 1;
                    if (declaration == Declaration::Refused) {
                        refused_choice = true;
                        show_refusal(main_text(5));
                    }
                    step = Step::AfterAction;
                } else {
                    // An activation.
                    g_max_x_value = -1;
                    g_ai_recorded_action = -1;
                    const int row = instance.internal_card_id;
                    const uint32_t flags = row >= 0 && row < CARD_TABLE_ROWS ? global_cards_data[row].flags : 0;
                    // A card that attacks, is on the stack or has no activated ability is turned
                    // away, but a mana source may still be used, for instance while it attacks.
                    // The card itself is asked last and refuses with 0.
                    const bool busy = (instance.state & (STATE_ATTACKING | STATE_ON_STACK)) != 0 ||
                                      !(flags & (ROW_FLAG_ACTIVATED_INSTANT | ROW_FLAG_ACTIVATED_INTERRUPT));
                    if ((busy && !(flags & CARD_FLAG_MANA_SOURCE)) ||
                        dispatch_event_to_single_card(player, card, EVENT_CAN_ACTIVATE, 1 - player, -1) == 0) {
                        choice_refused = true;
                        step = Step::AfterAction;
                        break;
                    }
                    if (!human && !duel_in_simulation()) {
                        g_stop_phase_player = g_current_player;
                        g_stop_phase = g_current_phase;
                    }
                    // Set to -1 so that a 1 found later can only come from this activation; the
                    // following steps read 1 as failed.
                    if (!duel_in_simulation()) g_spell_fizzled = -1;
                    const int activated = activate(player, player, card);
                    g_max_x_value = -1;
                    if (!activated) {
                        choice_refused = true;
                        // Goes through AfterActivation and not straight to AfterAction, because
                        // the failure mark must be consumed there before the next choice.
                        step = Step::AfterActivation;
                        break;
                    }
                    // Lets the computer look for an answer to the person's ability before it
                    // resolves. Mana sources and activations during the declaration start no
                    // search.
                    if (human && g_current_phase != PHASE_DECLARE_ATTACKERS && !(flags & CARD_FLAG_MANA_SOURCE))
                        computer_search_start(7, 15);
                    step = Step::ResumedActivation;
                }
            } else {
                const int row = instance.internal_card_id;
                const bool is_land = row >= 0 && row < CARD_TABLE_ROWS && (global_cards_data[row].type & CARD_TYPE_LAND);
                if ((is_land && land_played()) || g_current_phase == PHASE_DECLARE_ATTACKERS) {
                    // The second land of a turn, or a card from the hand while attackers are declared: nothing.
                    if (duel_in_simulation()) *flag = 1;
                    choice_refused = true;
                    step = Step::AfterAction;
                    break;
                }
                g_x_value = 0;
                g_current_spell_player = -1;
                // Casting has two stages: 0 here and 1 in ResumedSpell. The computer's search for
                // an answer starts between them, and a resumed call enters at the second stage.
                if (!put_card_on_stack(player, card, 0)) {
                    choice_refused = true;
                    step = Step::AfterAction;
                    break;
                }
                if (human && !is_land) computer_search_start(4, 30);
                step = Step::ResumedSpell;
            }
            // Reached only by the paths that did not leave the switch early. Those early exits set
            // choice_refused themselves and must not pass this line, which would overwrite it.
            choice_refused = refused_choice;
            break;
        }

        case Step::ResumedActivation:
            if (g_ai_decision_code == 7) reset_ai_search_trial_state();
            // An ability that failed or was countered before this point is not resolved.
            if (g_spell_fizzled != 1) resolve_activated_ability(player, main_phase_selected_card);
            // A trial that was started to answer this very ability has its result now, so the flag
            // ends its choices. The spell step does the same with code 4.
            if (duel_in_simulation() && g_ai_decision_code == 7) *flag = 1;
            step = Step::AfterActivation;
            break;

        case Step::AfterActivation:
            if (g_spell_fizzled == 1) {
                g_spell_fizzled = 0;
                if (!human) {
                    // Marks the failed trial so that it is not kept; the flag then makes
                    // AfterAction end the choices.
                    g_recorded_action_cursor = 1;
                    *flag = 1;
                }
                step = Step::AfterAction;
                break;
            }
            g_spell_fizzled = 0;
            // In real play the board has changed, so with no recorded action left to replay the
            // computer searches anew instead of going straight to another choice.
            if (!human && !duel_in_simulation() && !g_ai_action_replay_available) {
                step = Step::SearchStart;
                break;
            }
            if (!duel_in_simulation()) duel_screen()->request_duel_display_refresh_if_human(player, -1, 0, 0);
            g_x_value = 0;
            step = Step::AfterAction;
            break;

        case Step::ResumedSpell: {
            if (g_ai_decision_code == 4) reset_ai_search_trial_state();
            const int card = main_phase_selected_card;
            const int row = main_phase_selected_internal_card_id;
            const uint8_t type = row >= 0 && row < CARD_TABLE_ROWS ? global_cards_data[row].type : 0;
            // The second stage must succeed before the card resolves. The land of the turn is
            // marked as played only if both did, so a failed land does not use it up.
            if (put_card_on_stack(player, card, 1) && resolve_card_on_stack(player, card)) {
                main_phase_resume_mode = 6;
                if (type & CARD_TYPE_LAND) {
                    g_land_can_be_played |= TURN_LAND_PLAYED;
                    if (human) g_ai_search_time_limit = 0;
                }
                // The creature may have left its slot while resolving; marking an empty slot would
                // touch a card that is no longer there.
                if ((type & CARD_TYPE_CREATURE) && global_card_instances[player][card].internal_card_id != -1)
                    global_card_instances[player][card].state |= STATE_RESOLVED_IN_MAIN;
            }
            if (!human && !duel_in_simulation() && !g_ai_action_replay_available) {
                step = Step::SearchStart;
                break;
            }
            if (duel_in_simulation() && g_ai_decision_code == 4) *flag = 1;
            step = Step::AfterAction;
            break;
        }

        case Step::AfterAction:
            // The duel's end is tested after the mana burns; an action only ends the phase through the
            // adventure's exit request.
            if (g_adventure_world_exit_requested) return 1;
            // Counts refused casts, activations and declarations alike. When the bound is reached,
            // the flag makes the choices count as done.
            if (choice_refused && duel_question_bound_reached(player, ++refused, REFUSED_CHOICES_LIMIT)) {
                refused = 0;
                *flag = 1;
            }
            choice_refused = false;
            // In a trial a failed action cuts the line short where it stands. In real play the computer's choices
            // end as a pass does: ended here, its attack came in the main phase with no declaration shown.
            if (*flag == 0)
                step = Step::EachChoice;
            else
                step = !human && !duel_in_simulation() ? Step::ComputerPasses : Step::EndOfChoices;
            break;

        case Step::EndOfChoices:
            g_adventure_duel_internal_card_id = ACTIVITY_CHOICES_OVER;
            g_response_processing_flags = 1;
            process_damage_prevention();
            if (!human) {
                // After combat the computer's phase ends here, except in a trial of code 1, which
                // passes through Blocks first; the damage bit of the turn keeps a combat already
                // dealt from running twice there.
                if (g_current_phase >= PHASE_MAIN_AFTER_COMBAT &&
                    !(duel_in_simulation() && g_ai_decision_code == 1)) {
                    step = Step::End;
                    break;
                }
                if (g_current_phase < PHASE_MAIN_AFTER_COMBAT) {
                    if (g_battlefield_extra_ability_flags & BATTLEFIELD_BEFORE_ATTACK_EVENT)
                        dispatch_event(player, -1, EVENT_BEFORE_ATTACKS);
                    if (computer_attackers(player) != 0) {
                        if (player == g_current_player) g_stop_phase = g_stop_phase_player = -1;
                        // Costs are settled after the whole attack is chosen and before
                        // EVENT_ATTACKERS_DECLARED, so cards that react to the event find only
                        // creatures that really attack.
                        pay_for_computer_attackers(player);
                        resolve_mana_burn();
                        if (check_duel_finished()) return 1;
                        update_phase_display(player, g_current_phase);
                        dispatch_event(player, -1, EVENT_ATTACKERS_DECLARED);
                        update_phase_display(player, g_current_phase);
                        set_phase(player, PHASE_AFTER_ATTACK);
                        step = Step::ComputerAttackWindow;
                        break;
                    }
                }
                step = Step::Blocks;
                break;
            }
            if (g_current_phase >= PHASE_MAIN_AFTER_COMBAT) {
                step = Step::AfterCombat;
                break;
            }
            {
                const bool skip = should_skip_phase() != 0;
                if (skip && g_attacking_creature_count == 0 && !stop_set_for_attacks()) {
                    step = Step::AfterCombat;
                    break;
                }
                dispatch_event(player, -1, EVENT_ATTACKERS_DECLARED);
                // A trial that reaches the person's attack from the main phase has nobody to ask,
                // so the AI picks the attackers for that side.
                if (duel_in_simulation() && g_current_phase <= PHASE_MAIN) choose_attackers_ai(player);
                update_attacker_count_and_check_combat_done(player);
                if (g_attacking_creature_count == 0) {
                    if (legal_attacker_count > 0 || (player == g_current_player && stop_set_for_attacks())) {
                        // No creature attacks, but the count is set to 1 because Blocks opens the
                        // combat windows only for a non-zero count. This serves a stop set on the
                        // attack or creatures that still had to attack.
                        g_attacking_creature_count = 1;
                        resolve_mana_burn();
                        if (check_duel_finished()) return 1;
                        update_phase_display(player, g_current_phase);
                    } else {
                        step = Step::AfterCombat;
                        break;
                    }
                }
                dispatch_trigger(g_active_player, TRIGGER_CHOOSE_ATTACKERS,
                                 duel_trigger_name_text(TRIGGER_CHOOSE_ATTACKERS), 0);
                step = Step::AttackersWindow;
            }
            break;

        case Step::ComputerAttackWindow:
            // Each round gives the computer a new search with code 8 and offers the response
            // window again, since the last response may have changed the board. An answer of 0
            // ends the window.
            for (int round = 0; round < WINDOW_REPEATS; ++round) {
                if (!duel_in_simulation()) {
                    TENTATIVE_reassess_all_cards(0, 0);
                    computer_search_start(8, 30);
                }
                if (g_ai_decision_code == 8) reset_ai_search_trial_state();
                g_phase_response_window_open = 1;
                if (allow_response(WINDOW_KIND_RESPONSE, PHASE_AFTER_ATTACK, fe_phase_text(8), PHASE_AFTER_ATTACK) == 0)
                    break;
            }
            set_phase(player, PHASE_DECLARE_BLOCKERS);
            dispatch_trigger(g_active_player, TRIGGER_CHOOSE_DEFENDERS, duel_trigger_name_text(TRIGGER_CHOOSE_DEFENDERS),
                             0);
            // The triggers for choosing defenders come first, so their effects are in place when
            // the person picks blockers.
            choose_blockers_human(player);
            g_attacking_creature_count = 1;
            step = Step::Blocks;
            break;

        case Step::AttackersWindow:
            for (int round = 0; round < WINDOW_REPEATS; ++round) {
                if (!duel_in_simulation()) {
                    TENTATIVE_reassess_all_cards(0, 0);
                    computer_search_start(6, 30);
                }
                if (g_ai_decision_code == 6) reset_ai_search_trial_state();
                // Stepping back to the declaration and forward again makes the display show both
                // phases in each round.
                set_phase(player, PHASE_DECLARE_ATTACKERS);
                set_phase(player, PHASE_AFTER_ATTACK);
                TENTATIVE_reassess_all_cards(0, 0);
                g_phase_response_window_open = 1;
                if (allow_response(WINDOW_KIND_RESPONSE, PHASE_AFTER_ATTACK, fe_phase_text(8), PHASE_AFTER_ATTACK) == 0)
                    break;
            }
            set_phase(player, PHASE_DECLARE_BLOCKERS);
            dispatch_trigger_twice_once_with_each_player_as_reason(
                g_current_player, TRIGGER_CHOOSE_DEFENDERS, duel_trigger_name_text(TRIGGER_CHOOSE_DEFENDERS), 0);
            computer_blockers(player);
            update_phase_display(player, g_current_phase);
            step = Step::Blocks;
            break;

        case Step::Blocks: {
            dispatch_event(player, -1, EVENT_BLOCKERS_DECLARED);
            mark_blocked_attackers(player);
            const bool simulated_human_turn = duel_in_simulation() && human;
            // A trial of the person's turn runs combat in any case. Otherwise it needs an
            // attacker, or for the person a stop after the blocks, and combat damage must not have
            // been dealt yet this turn.
            const bool combat = simulated_human_turn ||
                                ((g_attacking_creature_count != 0 ||
                                  (human && human_has_phase_stop(PHASE_AFTER_BLOCKS))) &&
                                 !(g_land_can_be_played & TURN_COMBAT_DAMAGE_DEALT));
            step = combat ? Step::BlockersWindow : Step::AfterCombat;
            break;
        }

        case Step::BlockersWindow: {
            // The window asks the person only where a stop and something to do meet: whether it did, the blocks
            // standing on the screen, is what the stop after it needs to know.
            const int skipped_before = g_phase_was_skipped;
            g_phase_was_skipped = 0;
            for (int round = 0; round < WINDOW_REPEATS; ++round) {
                if (!duel_in_simulation()) {
                    TENTATIVE_reassess_all_cards(0, 0);
                    computer_search_start(2, 30);
                }
                if (g_ai_decision_code == 2) reset_ai_search_trial_state();
                set_phase(player, PHASE_AFTER_BLOCKS);
                g_phase_response_window_open = 1;
                if (allow_response(WINDOW_KIND_RESPONSE, PHASE_AFTER_BLOCKS, fe_phase_text(9), PHASE_AFTER_BLOCKS) == 0)
                    break;
            }
            const bool asked_in_window = g_phase_was_skipped != 0;
            // The earlier value is merged back, so clearing it for the window loses nothing. With
            // 1 before and 0 from the window, asked_in_window is false and the global ends as 1.
            g_phase_was_skipped |= skipped_before;
            if (human && !duel_in_simulation() && !asked_in_window && blocks_declared(1 - player))
                show_blocks_before_damage(player);
            resolve_combat_damage(player);
            // Set right after the damage, so that Blocks sends any later pass of the same turn
            // past combat.
            g_land_can_be_played |= TURN_COMBAT_DAMAGE_DEALT;
            g_response_processing_flags = 1;
            dispatch_trigger_twice_once_with_each_player_as_reason(g_current_player, TRIGGER_COMBAT_ENDS,
                                                                   duel_trigger_name_text(TRIGGER_COMBAT_ENDS), 0);
            // Combat state is cleaned up only after the TRIGGER_COMBAT_ENDS effects, which can
            // still see who attacked and blocked. The cards are reassessed after that, and the
            // duel's end is tested last.
            cleanup_combat_state(player);
            reassess_all_cards_and_mana();
            TENTATIVE_reassess_all_cards(0, 0);
            resolve_mana_burn();
            if (check_duel_finished()) return 1;
            step = Step::AfterCombat;
            break;
        }

        case Step::AfterCombat:
            if (human && !duel_in_simulation()) {
                // The person comes through here twice: after combat, to open the second round of
                // choices, and after that round, to end the phase.
                if (g_current_phase >= PHASE_MAIN_AFTER_COMBAT) {
                    // Integer division rounds down: with 20 life against 10 the taunt appears, as
                    // 10 >= 10, and with 21 against 11 it does not, as 10 < 11.
                    if (g_life[1] / 2 >= g_life[0]) duel_screen()->show_opponent_taunt("'Give up, you're doomed.'");
                    step = Step::End;
                    break;
                }
                if (g_duel_summary[1] / 2 >= g_life[1]) duel_screen()->show_opponent_taunt("'Ouch, that hurt.'");
                g_attacking_creature_count = 0;
                g_current_phase = PHASE_MAIN_AFTER_COMBAT;
                g_phase_stop_suppressed = 0;
                update_phase_display(player, g_current_phase);
                // Resumes at ChoiceLoop and not at Fresh, so the land already played and the
                // damage already dealt still count.
                step = should_skip_phase() ? Step::End : Step::ChoiceLoop;
                break;
            }
            // The phase is moved first, so a second arrival falls through to End. Real play starts
            // a new search for the choices after combat; a trial goes on only for codes 1 and 2,
            // and any other trial ends with combat.
            if (!human && g_current_phase < PHASE_MAIN_AFTER_COMBAT) {
                set_phase(player, PHASE_MAIN_AFTER_COMBAT);
                if (!duel_in_simulation()) {
                    g_land_can_be_played |= TURN_COMPUTER_AFTER_COMBAT;
                    step = Step::SearchStart;
                    break;
                }
                if (g_ai_decision_code == 1 || g_ai_decision_code == 2) {
                    step = Step::ChoiceFlags;
                    break;
                }
            }
            step = Step::End;
            break;

        case Step::End:
            g_adventure_duel_internal_card_id = ACTIVITY_MAIN_OVER;
            if (g_battlefield_extra_ability_flags & BATTLEFIELD_PHASE_END_TRIGGERS)
                dispatch_trigger_twice_once_with_each_player_as_reason(g_current_player, TRIGGER_MAIN_ENDS,
                                                                       duel_trigger_name_text(TRIGGER_MAIN_ENDS), 1);
            // The last burn of the phase; mana left from the second round of choices can still
            // decide the duel, which the result reports.
            resolve_mana_burn();
            return check_duel_finished() ? 1 : 0;
        }
    }
}

void duel_set_computer_side_chooser(const ComputerSideChooser* chooser)
{
    g_computer_side_installed = chooser != nullptr;
    // The struct is copied, so the caller's own may go away afterwards, but whatever its context
    // refers to must stay valid while the chooser is installed. A null pointer restores the
    // built-in AI.
    g_computer_side = chooser != nullptr ? *chooser : ComputerSideChooser{};
}

int computer_side_target_pick(const CardTargetPair* candidates, int count)
{
    // -2 says that no chooser answers targets, while -1 says that one was asked and gave no valid
    // pick. With 3 candidates, 0 to 2 are passed on and 3 becomes -1.
    if (!g_computer_side_installed || g_computer_side.target == nullptr) return -2;
    const int pick = g_computer_side.target(g_computer_side.context, candidates, count);
    return pick >= 0 && pick < count ? pick : -1;
}

void computer_search_start(int decision_code, int time_budget)
{
    // An installed chooser turns the search off altogether, even when its main phase callback is
    // null and the built-in choice is used.
    if (!g_computer_side_installed) start_ai_decision_search(decision_code, time_budget);
}

int player_has_legal_attacker(int player)
{
    // Any other number would index outside the two players' tables, so it answers that nothing can
    // attack.
    if (player != 0 && player != 1) return 0;
    for (int c = 0; c < g_active_cards_count[player]; ++c)
        if (used_in_combat_zone(global_card_instances[player][c]) && can_attack(player, c)) return 1;
    return 0;
}

int update_attacker_count_and_check_combat_done(int player)
{
    if (player != 0 && player != 1) return 1;
    int attackers = 0;
    legal_attacker_count = 0;
    for (int c = 0; c < g_active_cards_count[player]; ++c) {
        if (!is_in_play(player, c)) continue;
        const CardInstance& instance = global_card_instances[player][c];
        if (instance.state & STATE_ATTACKING)
            attackers = 1;
        else if ((instance.state & STATE_MUST_ATTACK) && can_attack(player, c))
            ++legal_attacker_count;
    }
    // Stores whether anything attacks, 0 or 1, and not how many; declare_human_attacker builds on
    // this when it adds one.
    g_attacking_creature_count = attackers;
    // Answers 1 when nothing attacks and nothing still has to, so the declaration has nothing left
    // to wait for. An invalid player gets the same answer and leaves the counts untouched.
    return attackers == 0 && legal_attacker_count == 0 ? 1 : 0;
}

int human_has_phase_stop(int phase)
{
    if (phase < 0 || phase >= PHASE_STOP_PHASES) return 0;
    const int turn = g_current_player;
    if (turn == 0 || turn == 1)
        if (g_duel_phase_stop_settings.stops[turn][phase] != 0) return 1;
    return (g_stop_phase == phase && g_stop_phase_player == turn) ||
                   (g_previous_stop_phase == phase && g_previous_stop_phase_player == turn)
               ? 1
               : 0;
}
