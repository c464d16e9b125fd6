/*
 * Takes a permanent out of the game by setting STATE_PHASED_OUT in its state word, brings it back
 * by clearing that bit, and runs the artifact that uses this to hold a creature. Both directions
 * deal with the attached cards first and with the permanent last. The artifact stores its target
 * when activated; at resolution the creature's place is written into the artifact behind the stack
 * proxy, in source_player, source_card and amount. Those three fields are the whole record of a
 * hold. The handler returns the creature once it sees the artifact untapped or leaving play.
 */
#include "cards/zelk_phasing.h"

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/creatures_shared.h"
#include "data/card_db.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_strings.h"
#include "duel/duel_events.h"
#include "duel/duel_kill.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"
#include "duel/duel_turn.h"

namespace {

// The enchantment that holds its creature through its own attachment link stays in play while it is away.
constexpr int HOLDING_ENCHANTMENT_CARD_ID = 447;
// Card database codes of an aura: kind 2 (enchantment) with any subtype but these two global ones.
constexpr int AURA_KIND_CODE = 2;
constexpr int GLOBAL_ENCHANTMENT_SUBTYPE_A = 205;
constexpr int GLOBAL_ENCHANTMENT_SUBTYPE_B = 211;
constexpr uint32_t EFFECT_OUTLASTS_TURN = 0x20;
// STATE_ON_STACK is in the mask but not in the value compared against, so a card that is still
// entering never counts as phased out in play.
constexpr uint32_t PHASED_TEST_MASK = STATE_IN_PLAY | STATE_ON_STACK | STATE_PHASED_OUT;
constexpr uint32_t PHASED_OUT_IN_PLAY = STATE_IN_PLAY | STATE_PHASED_OUT;
// A chain of attachments longer than every slot of both players loops; the walk gives up there.
constexpr int LONGEST_ATTACHMENT_CHAIN = DUEL_PLAYERS * DUEL_USABLE_SLOTS;

constexpr int HOLD_COST = 3;
constexpr uint32_t SUMMONING_SICK = STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2;
constexpr uint32_t UNTAP_WILL = 0x2;
// Value 1 in these two bits means the untap may still be offered; UNTAP_WILL raises it to 3, which
// ends the offer.
constexpr uint32_t UNTAP_STATUS_BITS = 0x3;

bool is_phased_out_in_play(const CardInstance& instance)
{
    return instance.internal_card_id != -1 && (instance.state & PHASED_TEST_MASK) == PHASED_OUT_IN_PLAY;
}

// The row and then the card id are range-checked before each indexes its table, so an unknown row
// is simply no aura.
bool is_aura_row(int internal_card_id)
{
    if (!card_valid_row(internal_card_id)) return false;
    const int card_id = global_cards_data[internal_card_id].card_id;
    if (card_id < 0 || card_id >= CARD_DB_MAX_RECORDS) return false;
    const RawCardRecord& record = global_raw_cards_storage[card_id];
    return record.kind_code == AURA_KIND_CODE && record.subtype_code != GLOBAL_ENCHANTMENT_SUBTYPE_A &&
           record.subtype_code != GLOBAL_ENCHANTMENT_SUBTYPE_B;
}

// 1 when following the attachment links from the visited card reaches (player, card).
bool attachment_chain_reaches(const CardInstance& visited, int player, int card)
{
    int link_player = visited.attached_to_player;
    int link_card = visited.attached_to_card;
    // For an aura A on an aura B on creature C, asked about C: the first step sees B, which is no
    // match, and moves to B's own link; the second step sees C and answers true. A link of 255 or
    // -1 ends the chain with false.
    for (int step = 0; step < LONGEST_ATTACHMENT_CHAIN; ++step) {
        if (link_player == 255 || link_card == -1) return false;
        if (link_player == player && link_card == card) return true;
        if (!duel_valid_card(link_player, link_card)) return false;
        const CardInstance& next = global_card_instances[link_player][link_card];
        link_player = next.attached_to_player;
        link_card = next.attached_to_card;
    }
    return false;
}

// Triggers 212 and 219 with the phasing card as their cause, offered to the turn player and then the other.
void raise_phasing_trigger(int player, int card, int trigger_code)
{
    dispatch_trigger_with_cause(trigger_code, player, card, g_current_player, true, 0);
}

// Entry test of the phasing routines: -1 is ruled out before the slot is looked up, and an emptied
// slot (row -1) is refused too.
bool valid_phasing_pair(int player, int card)
{
    return player != -1 && card != -1 && duel_valid_card(player, card) &&
           global_card_instances[player][card].internal_card_id != -1;
}

// ---- the artifact that holds a creature ----

TargetDescription hold_target_description(int player, int card)
{
    // Protections are read from the card passed in. At resolution the caller therefore passes the
    // card behind the proxy, so that the artifact is judged as it was at activation.
    TargetDescription d = make_target_description(player, 2, 2, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE);
    d.forbidden_abilities = get_protections_from(player, card);
    return d;
}

// The creature the artifact holds: its held mark, source player and source card all set.
bool held_creature(const CardInstance& self, int& held_player, int& held_card)
{
    // The two results are written before the last validity test, so callers may use them only when
    // the answer is true.
    if (self.amount == -1 || self.source_player == 255 || self.source_card == -1) return false;
    held_player = self.source_player;
    held_card = self.source_card;
    return duel_valid_card(held_player, held_card);
}

// Drops the record without phasing anything in. Used alone when the held creature itself has left
// play and there is nothing to return.
void forget_held(CardInstance& self)
{
    self.amount = -1;
    self.source_card = -1;
    self.source_player = 255;
}

// Gives the held creature back and forgets it; the fields are cleared first, because phasing in raises
// triggers that reach this card again.
void release_held(CardInstance& self)
{
    int held_player = -1;
    int held_card = -1;
    // The record has to be read out before forget_held wipes it.
    const bool holding = held_creature(self, held_player, held_card);
    forget_held(self);
    if (holding) card_399_phase_in(held_player, held_card);
}

int creature_power(int player, int card)
{
    return C_get_abilities(player, card, EVENT_POWER, -1);
}

// The computer's answer in the untap step: untap when nothing is held, when one of its own creatures is held,
// or when the opponent has a creature stronger than the held one.
bool computer_untaps(int player, const CardInstance& self)
{
    int held_player = -1;
    int held_card = -1;
    // A missing hold and a creature of the computer's own side both make untapping worthwhile, so
    // no powers are compared.
    if (!held_creature(self, held_player, held_card) || held_player == g_other_player) return true;
    if (g_event_result != 0) return false;
    const int other = 1 - player;
    if (g_active_cards_count[other] <= 0) return false;
    const int held_power = creature_power(held_player, held_card);
    // Only a strictly greater power counts: against a held creature of power 3, another 3 keeps
    // the artifact tapped and a 4 untaps it.
    for (int c = 0; c < g_active_cards_count[other]; ++c) {
        if (!is_in_play(other, c) || !(card_type_of(other, c) & CARD_TYPE_CREATURE)) continue;
        if (creature_power(other, c) > held_power) return true;
    }
    return false;
}

// The card must be both the subject and the cause of the trigger, and g_current_turn must be its
// controller. When that fails, the EVENT_LEAVES_PLAY branch of card_399 still releases the
// creature.
bool trigger_about_self(int player, int card, int trigger_code)
{
    return g_trigger_condition == trigger_code && card_event_is_about(player, card) && g_current_turn == player &&
           g_trigger_cause_controller == player && g_trigger_cause == card;
}

void card_399_untap_step(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_WANTS_TO_ACT) {
        // With the bits at 1 the untap is offered; after EVENT_ACT_NOW they are 3 and the same
        // step does not offer it again.
        if ((self.untap_status & UNTAP_STATUS_BITS) != 1) return;
        // The global is read here as a mask of card types: an artifact whose type is in it gets no
        // offer.
        if (g_ai_score_baseline & card_instance_type(self)) return;
        // In a simulation, or with a nonzero network state, the computer's rule also answers for
        // the human side, so no choice is left open there.
        const bool computer_decides = player == g_other_player || duel_in_simulation() || g_duel_network_state != 0;
        if (!computer_decides)
            g_event_result |= 1;
        else if (computer_untaps(player, self))
            g_event_result |= 2;
    } else if (event == EVENT_ACT_NOW) {
        self.untap_status |= UNTAP_WILL;
    }
}

int card_399_activation(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE: {
        if (self.state & STATE_TAPPED) return 0;
        // Summoning sickness matters only while the artifact is also a creature.
        if ((self.state & SUMMONING_SICK) && (card_instance_type(self) & CARD_TYPE_CREATURE)) return 0;
        return has_mana(player, COLOR_ANY, HOLD_COST) && target_available(nullptr, 0, hold_target_description(player, card));
    }
    case EVENT_ACTIVATE:
        // The cost is charged before the target is picked; a payment that fails shows as
        // g_spell_fizzled and ends the activation with the artifact untapped.
        charge_mana(player, COLOR_COLORLESS, HOLD_COST);
        if (g_spell_fizzled == 1) return 0;
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_399");
        // The artifact must be tapped before the ability resolves, because card_399 releases a
        // held creature whenever it finds the artifact untapped.
        if (select_target_creature_and_store(player, 2, card))
            self.state |= STATE_TAPPED;
        else
            g_spell_fizzled = 1;
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        CardInstance* artifact = card_instance_at(g_card_on_stack_controller, g_card_on_stack);
        if (artifact == nullptr) return 0;
        const int target_player = self.targets[0].player;
        const int target_card = self.targets[0].card;
        if (self.target_count > 0 && target_card != -1 &&
            validate_target(target_player, target_card, nullptr,
                            hold_target_description(g_card_on_stack_controller, g_card_on_stack))) {
            // The record is complete before the creature phases out. The trigger raised on the way
            // may remove the creature for good, and the artifact can then recognise it by these
            // fields and forget it.
            artifact->source_player = static_cast<uint8_t>(target_player);
            artifact->source_card = target_card;
            // Any value but -1 marks a hold, so slot 0 works as well.
            artifact->amount = target_card;
            artifact->target_count = 0;
            card_399_phase_out(target_player, target_card);
        } else {
            artifact->target_count = 0;
            g_spell_fizzled = 1;
        }
        return 0;
    }
    default: return 0;
    }
}

}  // namespace

int card_399_phase_out_one(int player, int card)
{
    if (!valid_phasing_pair(player, card)) return 0;
    // The trigger's answers may change the slot, so the instance is fetched and tested only
    // afterwards.
    raise_phasing_trigger(player, card, TRIGGER_LEAVES_PLAY);
    CardInstance& instance = global_card_instances[player][card];
    if (instance.internal_card_id == -1) return 0;  // the trigger's answers took it out of the game for good
    instance.damage = 0;
    instance.combat_link = 255;
    instance.state = (instance.state & ~(STATE_PHASED_OUT | STATE_ATTACKING)) | STATE_PHASED_OUT;
    TENTATIVE_reassess_all_cards(0, 0);
    return 0;
}

// The caller must pass a card that is away: nothing here tests the bit, and a card in play would
// be tapped and trigger again.
int card_399_phase_in_one(int player, int card)
{
    if (!valid_phasing_pair(player, card)) return 0;
    // Cleared before the trigger, the reverse of phasing out, so that the answers already find the
    // card in play.
    global_card_instances[player][card].state &= ~STATE_PHASED_OUT;
    raise_phasing_trigger(player, card, TRIGGER_COMES_INTO_PLAY);
    CardInstance& instance = global_card_instances[player][card];
    if (instance.internal_card_id == -1) return 0;
    instance.state |= STATE_TAPPED;
    instance.abilities |= ABILITY_MARK_TOUGHNESS | ABILITY_MARK_POWER;
    TENTATIVE_reassess_all_cards(0, 0);
    return 0;
}

// The direction comes from the visited card's own state, not from an argument: one in play goes
// out and one that is away comes in. Callers must therefore offer only cards that are on the right
// side.
int card_399_phase_attachment_callback(int player, int card, int visited_player, int visited_card,
                                       int visited_internal_card_id)
{
    if (!duel_valid_card(visited_player, visited_card) || !card_valid_row(visited_internal_card_id)) return 0;
    const CardInstance& visited = global_card_instances[visited_player][visited_card];
    if (global_cards_data[visited_internal_card_id].card_id == HOLDING_ENCHANTMENT_CARD_ID) return 0;
    if (visited.attached_to_player == 255) return 0;
    // An ability waiting on the stack copies its source's links; it is no attachment.
    if (visited_internal_card_id == g_stack_proxy_internal_card_id) return 0;
    // The whole chain is tested, so one walk also meets an aura on an aura and moves each as a
    // single card, without recursion.
    if (!attachment_chain_reaches(visited, player, card)) return 0;
    if (is_aura_row(visited_internal_card_id)) {
        if (visited.state & STATE_PHASED_OUT)
            card_399_phase_in_one(visited_player, visited_card);
        else
            card_399_phase_out_one(visited_player, visited_card);
        return 0;
    }
    if (global_cards_data[visited_internal_card_id].type & CARD_TYPE_EFFECT) {
        CardInstance& effect = global_card_instances[visited_player][visited_card];
        // The same toggle serves both directions: the bit is set when the creature leaves and
        // cleared when it returns.
        if (effect.flags & EFFECT_OUTLASTS_TURN)
            effect.state ^= STATE_PHASED_OUT;
        else
            kill_card(visited_player, visited_card, KILL_RULE);
    }
    return 0;
}

int card_399_phase_out(int player, int card)
{
    if (!valid_phasing_pair(player, card)) return 0;
    // Runs while the card is still in play. This walk passes phased-out cards by, so an attachment
    // already away is not brought back by the toggle.
    dispatch_function_to_all_cards_in_play(player, card, card_399_phase_attachment_callback, -1);
    card_399_phase_out_one(player, card);
    return 0;
}

int card_399_phase_in_attached(int player, int card)
{
    if (!valid_phasing_pair(player, card)) return 0;
    // Walks the slots itself, since the engine's walks would skip the very cards wanted here.
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p] && c < DUEL_USABLE_SLOTS; ++c) {
            const CardInstance& visited = global_card_instances[p][c];
            // Without this filter an attachment that is still in play would be sent out by the
            // toggle.
            if (!is_phased_out_in_play(visited)) continue;
            card_399_phase_attachment_callback(player, card, p, c, visited.internal_card_id);
        }
    return 0;
}

int card_399_phase_in(int player, int card)
{
    if (!valid_phasing_pair(player, card)) return 0;
    card_399_phase_in_attached(player, card);
    card_399_phase_in_one(player, card);
    return 0;
}

int card_399(int player, int card, int event)
{
    if (!duel_valid_card(player, card)) return 0;
    CardInstance& self = global_card_instances[player][card];
    const bool about_self = card_event_is_about(player, card);
    // Drops the earlier choice, so each untap needs a new answer.
    if (event == EVENT_ABOUT_TO_UNTAP && about_self) self.untap_status &= ~UNTAP_WILL;

    if (g_current_phase == PHASE_UNTAP) {
        if (about_self) {
            // An amount of -1 alone makes held_creature answer false, whatever the source fields
            // contain.
            if (event == EVENT_CAST) self.amount = -1;
            if (event == EVENT_WANTS_TO_ACT || event == EVENT_ACT_NOW) card_399_untap_step(player, card, event);
        }
    } else if (event == EVENT_CAST && about_self) {
        self.amount = -1;
    }
    if (event == EVENT_ACTIVATE || event == EVENT_RESOLVE_ABILITY || event == EVENT_CAN_ACTIVATE) {
        const int answer = card_399_activation(player, card, event);
        // A query must end here, before the bookkeeping below can release a creature.
        if (event == EVENT_CAN_ACTIVATE) return answer;
    }
    // An ability on the stack holds nothing: what follows is the artifact's own bookkeeping.
    if (self.internal_card_id == g_stack_proxy_internal_card_id || self.internal_card_id == -1) return 0;

    int held_player = -1;
    int held_card = -1;
    // Releasing clears the record, so the later branches in this same call find no hold and cannot
    // phase the creature in twice.
    if (trigger_about_self(player, card, TRIGGER_LEAVES_PLAY) && held_creature(self, held_player, held_card)) {
        if (event == EVENT_WANTS_TO_ACT) g_event_result |= 2;
        if (event == EVENT_ACT_NOW) release_held(self);
    }
    if (event == EVENT_LEAVES_PLAY) {
        if (about_self) {
            // When the artifact leaves, its creature returns; when the held creature leaves
            // instead, only the record goes.
            if (held_creature(self, held_player, held_card)) release_held(self);
        } else if (self.source_player != 255 && g_affected_card_controller == self.source_player &&
                   g_affected_card == self.source_card) {
            forget_held(self);
        }
    }
    // Tested on every event that gets this far, so the creature returns whatever untapped the
    // artifact.
    if (!(self.state & STATE_TAPPED) && held_creature(self, held_player, held_card)) release_held(self);
    return 0;
}

namespace {

const CardBehaviourEntry kZelkPhasingBehaviours[] = {
    {"card_399", card_399},
};

}  // namespace

// A const object at namespace scope is local to its file by default; extern makes it visible to
// the rest of the program.
extern const CardBehaviourFamily g_zelk_phasing_behaviours =
    card_behaviour_family("zelk_phasing", kZelkPhasingBehaviours);
