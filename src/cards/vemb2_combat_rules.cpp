/*
 * Answers engine events for a group of cards whose rules concern attacking, blocking, activated
 * abilities aimed at creatures, and leaving play. A handler gets a player, a slot and an event,
 * works on that entry of global_card_instances, and answers attack and block queries through
 * g_event_result but activation queries through its return value. An activated ability runs in
 * three steps: EVENT_CAN_ACTIVATE looks for a target, EVENT_ACTIVATE stores the choice and taps
 * the card, and EVENT_RESOLVE_ABILITY checks the stored target again before it makes an effect.
 * Some handlers keep a mark for the turn in the instance's amount and clear it at
 * EVENT_END_OF_TURN. The table at the end ties the handlers to their names for registration.
 */
#include "cards/vemb2_combat_rules.h"

#include <cstdio>

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/creatures_upkeep.h"
#include "cards/zelk_vemb_shared.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_strings.h"
#include "duel/duel_ai_combat.h"
#include "duel/duel_damage.h"
#include "duel/duel_effects.h"
#include "duel/duel_events.h"
#include "duel/duel_kill.h"
#include "duel/duel_lands.h"
#include "duel/duel_main_phase.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_stack.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"
#include "duel/duel_turn.h"

namespace {

constexpr int DEATH_RECORD_PICTURE = 391;
// Stands in a death record's amount where a blocker's record holds an attacker's slot; being
// negative, it cannot be mistaken for a slot number.
constexpr int DEATH_RECORD_ATTACKING = -2;
constexpr uint8_t FIGHTS_EVERY_COLOR = 0x3f;
constexpr uint32_t MULTIBLOCK_COPY_FLAGS = 0x8000008;

// Copies are recognised by their row's function, not by a row number, because make_multiblock_copy
// creates a row dynamically for the copy. The validity check must come first, as it guards the
// table index.
bool is_multiblock_row(int internal_card_id)
{
    return card_valid_row(internal_card_id) && global_cards_data[internal_card_id].function == card_317_legacy;
}

bool attacking_card_is(int player, int card)
{
    // Both halves are needed: slot numbers are counted per player, so the same number can name a
    // card on either side.
    return g_attacking_card == card && g_attacking_card_controller == player;
}

bool untapped_and_able(const CardInstance& self)
{
    return card_untapped_and_able(self);
}

// A coin call of the card's player: true when the call was lost.
bool call_lost(int player, int card, const char* section)
{
    char text[2 * TEXT_LINE_BYTES + 8] = "";
    // In a simulation the prompt is not loaded and the dialog gets an empty text; the call and the
    // flip still take place, so the outcome is still decided.
    if (!duel_in_simulation()) {
        load_card_prompt(CARD_PROMPTS_X1_FILE, section);
        std::snprintf(text, sizeof(text), " %s\n %s", g_text_lines[0], g_text_lines[1]);
    }
    const int call = card_dialog(player, player, card, -1, -1, text, internal_rand(2));
    return call != coin_flip(player, duel_screen()->get_displayed_card_name(player, card), 1);
}

// False for a card still on the stack and for one being removed from the game, so the leave-play
// rules below skip both.
bool leaves_for_a_zone(const CardInstance& self)
{
    return !(self.state & STATE_ON_STACK) && self.kill_mode != KILL_REMOVE;
}

bool attacks(int player, int card)
{
    // The order matters: the slot is proved valid and in play before its state is read, so a stale
    // combat_link can be passed in.
    return duel_valid_card(player, card) && is_in_play(player, card) &&
           (global_card_instances[player][card].state & STATE_ATTACKING);
}

// ---- the harrier ----

TargetDescription lure_description(int player, int card)
{
    // The target must be a creature of the opponent, who also stands as the third argument; walls
    // and summoning-sick creatures are ruled out. Availability, choice and resolution share this
    // description so that they agree.
    TargetDescription d = card_target_description(player, card, 1 - player, 1 - player, CARD_TYPE_CREATURE);
    d.special_flags |= TARGET_SPECIAL_NOT_WALL;
    d.forbidden_state = TARGET_STATE_SUMMONING_SICK;
    return d;
}

// ---- the mistcaller ----

TargetDescription attacker_description(int player, int card, int whose_computer)
{
    // The 2 in place of a player number leaves the attacker's side open; the required attacking
    // state does the narrowing. The caller passes the opponent while activating and 2 while
    // resolving.
    TargetDescription d = card_target_description(player, card, 2, whose_computer, CARD_TYPE_CREATURE);
    d.required_state = TARGET_STATE_ATTACKING;
    return d;
}

// Activated frame of the harrier and the mistcaller: pick (prompt line 0), store and tap.
void pick_and_tap(int player, int card, const char* section, const TargetDescription& d)
{
    load_card_prompt(CARD_PROMPTS_X1_FILE, section);
    int out[2] = {-1, -1};
    // A cancelled or empty choice sets g_spell_fizzled to 1 and returns before anything is stored
    // or tapped, so the card stays usable. card_300 reads that flag straight afterwards.
    if (!select_target_by_description(d, g_text_lines[0], 1, out) || out[1] == -1) {
        g_spell_fizzled = 1;
        return;
    }
    CardInstance& self = global_card_instances[player][card];
    card_store_single_target(self, out[0], out[1]);
    self.state |= STATE_TAPPED;
}

// Checks the target again at resolution, since it may have left or changed since activation. The
// two output values are filled in even when the answer is false, so callers must use them only
// after true.
bool resolved_target(int player, int card, const TargetDescription& d, int& target_player, int& target_card)
{
    const CardInstance& self = global_card_instances[player][card];
    target_player = self.targets[0].player;
    target_card = self.targets[0].card;
    if (self.target_count == 0 || !validate_target(target_player, target_card, nullptr, d)) {
        g_spell_fizzled = 1;
        return false;
    }
    return true;
}

void remove_multiblock_copies(int player, int card)
{
    // Copies are found by the source_player and source_card that make_multiblock_copy wrote.
    // Scanning one side is enough because the copy is added to the blocker's own player.
    for (int c = 0; c < g_active_cards_count[player]; ++c) {
        const CardInstance& copy = global_card_instances[player][c];
        if (is_in_play(player, c) && is_multiblock_row(copy.internal_card_id) && copy.source_player == player &&
            copy.source_card == card)
            kill_card(player, c, KILL_RULE);
    }
}

bool has_multiblock_copy(int player, int card)
{
    for (int c = 0; c < g_active_cards_count[player]; ++c) {
        const CardInstance& copy = global_card_instances[player][c];
        if (is_in_play(player, c) && is_multiblock_row(copy.internal_card_id) && copy.source_player == player &&
            copy.source_card == card)
            return true;
    }
    return false;
}

// The warder blocks one more attacker: a second selection while its copy stands makes no further copy (and
// takes no further dynamic row).
void make_multiblock_copy(int player, int card)
{
    if (has_multiblock_copy(player, card)) return;
    CardInstance& self = global_card_instances[player][card];
    // The copy needs a row of its own because the function, flags and card_id are overwritten
    // next; doing that to the blocker's row would change every card that shares it.
    const int row = create_a_card_type(self.internal_card_id);
    if (row == -1) return;
    CardData& copy_row = global_cards_data[row];
    copy_row.function = card_317_legacy;
    copy_row.flags = 0;
    copy_row.card_id = g_multiblock_display_internal_card_id;
    const int slot = add_card_to_hand(player, row);
    if (slot == -1) return;
    CardInstance& copy = global_card_instances[player][slot];
    const CardInstance& blocker = global_card_instances[player][card];
    // The copy takes over the blocker's state and abilities but not its block: the blocking bit is
    // cleared here and combat_link is set to 255, meaning no attacker, so it starts out free.
    copy.state = blocker.state & ~STATE_BLOCKING;
    copy.abilities = blocker.abilities;
    copy.flags = MULTIBLOCK_COPY_FLAGS;
    copy.amount = 2;
    copy.source_player = static_cast<uint8_t>(player);
    copy.source_card = card;
    copy.combat_link = 255;
    const int picture_row = blocker.internal_card_id;
    // Shows the blocker's own picture: the low 16 bits of its row's card_id, or 0 when the row is
    // not valid.
    copy.display_id = card_valid_row(picture_row) ? static_cast<uint32_t>(global_cards_data[picture_row].card_id) & 0xffffu
                                                  : 0;
    g_battlefield_extra_ability_flags |= BATTLEFIELD_MULTIBLOCK;
}

}  // namespace

int card_290(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    // While this card attacks, a would-be blocker whose row has subtype 0 gets the answer 1; other
    // blockers leave g_event_result untouched.
    if (event == EVENT_MAY_BLOCK && attacking_card_is(player, card)) {
        const int row = global_card_instances[g_affected_card_controller][g_affected_card].internal_card_id;
        if (card_valid_row(row) && global_cards_data[row].subtype == 0) g_event_result = 1;
        return 0;
    }
    if (event == EVENT_BEFORE_ATTACKS && player == g_current_player && !(self.state & STATE_MUST_ATTACK) &&
        is_in_play(player, card)) {
        // The bit doubles as the guard in the condition above, so a repeated event does nothing.
        // It is set even if the creature cannot attack; the attacker count is raised only if it
        // can.
        self.state |= STATE_MUST_ATTACK;
        if (can_attack(player, card)) g_attacking_creature_count = 1;
    }
    return 0;
}

int card_300(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        // Usable only in the opponent's turn, up to and including the first-strike damage phase,
        // and only while a legal target exists.
        return untapped_and_able(self) && player != g_current_player && g_current_phase <= PHASE_FIRST_STRIKE_DAMAGE &&
                       target_available(nullptr, 0, lure_description(player, card))
                   ? 1
                   : 0;
    case EVENT_ACTIVATE:
        pick_and_tap(player, card, "CARD_300", lure_description(player, card));
        if (g_spell_fizzled != 1 && player == g_other_player) g_ai_modifier += 48;
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        int tp = -1;
        int tc = -1;
        // The lasting effect goes onto the chosen creature, with the card on the stack as its
        // source. The stored targets are cleared afterwards whether or not the target was still
        // legal.
        if (resolved_target(player, card, lure_description(player, card), tp, tc))
            create_legacy_effect(g_card_on_stack_controller, g_card_on_stack, g_duel_generated_internal_card_id_1e, tp, tc);
        card_clear_source_targets();
        return 0;
    }
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

int card_274(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_ATTACKERS_DECLARED: {
        if (!(self.state & STATE_ATTACKING) || self.amount != 0) return 0;
        // Marked before the payment is tried, so a repeated event in the same turn neither asks
        // nor damages again.
        self.amount = 1;
        // A person who calls the payment off is asked again (cost_called_off_by_person).
        while (has_mana(player, COLOR_ANY, 2)) {
            char text[2 * TEXT_LINE_BYTES + 8] = "";
            if (!duel_in_simulation()) {
                load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_274");
                std::snprintf(text, sizeof(text), " %s\n %s", g_text_lines[0], g_text_lines[1]);
            }
            // Any answer but 0 declines and leads to the damage below. A player without two mana
            // never enters the loop and takes the 3 damage unasked.
            if (card_dialog(player, player, card, -1, -1, text, 0) != 0) break;
            const int mark = cost_questions_mark();
            const int size_before = g_stack_size;
            push_card_onto_stack(player, card, EVENT_RESOLVE_ABILITY, 0, 0);
            // The stack size shows whether the push took hold. Only then is mana charged and the
            // top entry removed; otherwise the removal would hit someone else's entry.
            const bool pushed = g_stack_size == size_before + 1;
            // Reset before charging, so that a leftover 1 from earlier is not read as a failed
            // payment. The payment counts only if at least 2 was paid and the flag did not turn to
            // 1.
            g_spell_fizzled = 0;
            const int paid = pushed ? charge_mana(player, COLOR_COLORLESS, 2) : 0;
            const bool made = pushed && g_spell_fizzled != 1 && paid >= 2;
            if (pushed) obliterate_top_card_of_stack();
            g_spell_fizzled = -1;
            if (made) return 0;
            if (!pushed || !cost_called_off_by_person(player, mark)) break;
        }
        damage_player(player, 3, player, card);
        return 0;
    }
    case EVENT_MAY_ATTACK:
        // For g_other_player the attack is answered with 1 when has_mana gives 3 or less; a result
        // of 4 leaves the answer alone.
        if (card_event_is_about(player, card) && player == g_other_player && has_mana(player, COLOR_ANY, 1) <= 3)
            g_event_result = 1;
        return 0;
    case EVENT_END_OF_TURN: self.amount = 0; return 0;
    default: return 0;
    }
}

int card_282(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_ATTACKERS_DECLARED && (self.state & STATE_ATTACKING) && self.amount == 0) {
        self.amount = 1;
        if (call_lost(player, card, "CARD_282")) {
            CardInstance& now = global_card_instances[player][card];
            // A lost call takes the creature out of the attack: the attacking bit goes, it becomes
            // tapped, and its combat link is reset to 255.
            now.state = (now.state & ~STATE_ATTACKING) | STATE_TAPPED;
            now.combat_link = 255;
        }
    }
    if (event == EVENT_END_OF_TURN) self.amount = 0;
    return 0;
}

int card_436(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (is_multiblock_row(self.internal_card_id)) return 0;
    switch (event) {
    case EVENT_BLOCKERS_DECLARED:
        // Reacts only for a defending creature in play that is linked to an attacker; a
        // combat_link of 255 means it blocks nothing.
        if (player == g_current_player || self.combat_link == 255 || !(self.state & STATE_IN_PLAY)) return 0;
        // Set whether the call is won or lost: from here to the end of the turn, EVENT_MAY_BLOCK
        // is answered with 1 for this creature.
        self.amount = 1;
        if (call_lost(player, card, "CARD_436")) {
            CardInstance& now = global_card_instances[player][card];
            now.combat_link = 255;
            now.state = (now.state & ~STATE_BLOCKING) | STATE_TAPPED;
            // Comes after the link and the blocking bit are cleared, so the reassessment sees the
            // creature as no longer blocking.
            TENTATIVE_reassess_all_cards(0, 255);
        }
        return 0;
    case EVENT_MAY_BLOCK:
        if (card_event_is_about(player, card) && self.amount != 0) g_event_result = 1;
        return 0;
    case EVENT_END_OF_TURN: self.amount = 0; return 0;
    default: return 0;
    }
}

int card_299(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    // The phase test keeps the bonus to the declare-blockers step itself, and multiblock copies
    // are left out so that they do not earn a bonus of their own.
    if (event != EVENT_BLOCKERS_DECLARED || g_current_phase != PHASE_DECLARE_BLOCKERS || self.combat_link == 255 ||
        player == g_current_player || is_multiblock_row(self.internal_card_id) || !is_in_play(player, card))
        return 0;
    // Source and target are both the blocker itself. The +2/+2 is written into the effect's
    // instance, not the creature's, and is skipped if no slot was free.
    const int slot = create_legacy_effect(player, card, LEGACY_EFFECT_PUMP, player, card);
    if (slot != -1) {
        global_card_instances[player][slot].power_bonus = 2;
        global_card_instances[player][slot].toughness_bonus = 2;
    }
    return 0;
}

int card_317(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    const bool about_self = card_event_is_about(player, card);
    // Triggers come in two passes: EVENT_WANTS_TO_ACT only reports interest by setting bit 2 of
    // g_event_result, and EVENT_ACT_NOW does the work. g_current_turn is not the same as
    // g_current_player here: the blocker case needs the first to equal this player and the second
    // to differ.
    if ((event == EVENT_WANTS_TO_ACT || event == EVENT_ACT_NOW) && about_self && g_current_turn == player &&
        g_trigger_cause_controller == player && g_trigger_cause == card) {
        if (g_trigger_condition == TRIGGER_BLOCKER_SELECTED && player != g_current_player) {
            if (event == EVENT_WANTS_TO_ACT)
                g_event_result |= 2;
            else
                make_multiblock_copy(player, card);
        } else if (g_trigger_condition == TRIGGER_LEAVES_PLAY) {
            if (event == EVENT_WANTS_TO_ACT)
                g_event_result |= 2;
            else if (self.combat_link != 255)
                remove_multiblock_copies(player, card);
        }
        return 0;
    }
    // Clears copies on the plain leave-play event as well as on the trigger. Whichever comes
    // second finds no copy in play and does nothing.
    if (event == EVENT_LEAVES_PLAY && about_self && self.combat_link != 255) remove_multiblock_copies(player, card);
    return 0;
}

int card_344(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        return untapped_and_able(self) && target_available(nullptr, 0, attacker_description(player, card, 1 - player)) ? 1
                                                                                                                       : 0;
    case EVENT_ACTIVATE: pick_and_tap(player, card, "CARD_344", attacker_description(player, card, 1 - player)); return 0;
    case EVENT_RESOLVE_ABILITY: {
        int tp = -1;
        int tc = -1;
        if (resolved_target(player, card, attacker_description(player, card, 2), tp, tc)) {
            const int slot = create_legacy_effect(g_card_on_stack_controller, g_card_on_stack, LEGACY_EFFECT_PUMP, tp, tc);
            // The bonus is the negative of the power measured now: a creature of power 4 gets -4
            // and drops to 0. The number is fixed at this moment and not measured again here.
            if (slot != -1)
                global_card_instances[g_card_on_stack_controller][slot].power_bonus =
                    static_cast<int16_t>(-C_get_abilities(tp, tc, EVENT_POWER, -1));
        }
        card_clear_source_targets();
        return 0;
    }
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

int card_270(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_BLOCKERS_DECLARED && player == g_current_player && (self.state & STATE_ATTACKING) &&
        is_in_play(player, card)) {
        const int other = 1 - player;
        bool blocked = false;
        // A blocker's combat_link holds the slot of the attacker it blocks, so the creature is
        // unblocked when no opposing card in play links to this slot. The loop stops at the first
        // blocker found.
        for (int c = 0; c < g_active_cards_count[other] && !blocked; ++c)
            blocked = is_in_play(other, c) && global_card_instances[other][c].combat_link == card;
        if (!blocked) gain_life(player, 2);
    }
    if (event == EVENT_AI_ATTACKER_SCORE && card_event_is_about(player, card)) g_ai_score -= 12;
    // Its isle rules are those of the isle-bound creature.
    return card_053(player, card, event);
}

int card_440(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_IDENTITY) {
        // Added with OR, so bits already in the mask are kept.
        self.color_destroy_mask |= FIGHTS_EVERY_COLOR;
        return 0;
    }
    if (event != EVENT_LEAVES_PLAY || !card_event_is_about(player, card) || !leaves_for_a_zone(self)) return 0;
    const bool attacking = player == g_current_player && (self.state & STATE_ATTACKING);
    const bool blocking = player != g_current_player && self.combat_link != 255;
    if (!attacking && !blocking) return 0;
    // Blocking, it is in combat with the attacker it blocks while that attacks still: the slot of an attacker gone
    // may hold another card by now, which was never in combat with it.
    if (blocking && !attacks(1 - player, self.combat_link)) return 0;
    // The dead creature's slot cannot carry what follows its death, so a separate instance records
    // it. Without a free slot there is no record.
    const int slot = add_card_to_hand(player, g_duel_generated_internal_card_id_12);
    if (slot == -1) return 0;
    CardInstance& record = global_card_instances[player][slot];
    const CardInstance& knight = global_card_instances[player][card];
    // Keeps the dead creature's row, while source_player and source_card below keep where it
    // stood.
    record.base_internal_card_id = knight.internal_card_id;
    record.state |= STATE_IN_PLAY;
    record.display_id = DEATH_RECORD_PICTURE;
    record.pending_trigger_code = TRIGGER_TO_GRAVEYARD;
    record.kill_mode = KILL_RULE;
    record.source_player = static_cast<uint8_t>(player);
    record.source_card = card;
    // The narrowing to a signed byte turns a link of 255 into -1, meaning no card.
    record.attached_to_card = static_cast<int8_t>(knight.combat_link);
    // Tells the two cases apart: a creature that was attacking leaves -2, while one that was
    // blocking the attacker in slot 7 leaves 7.
    record.amount = attacking ? DEATH_RECORD_ATTACKING : knight.combat_link;
    return 0;
}

int card_049(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    if (event != EVENT_LEAVES_PLAY || !card_event_is_about(player, card) || !leaves_for_a_zone(self)) return 0;
    // Attached to no card (-1, -1), so the effect does not depend on a particular target staying
    // in play.
    create_legacy_effect(player, card, g_duel_generated_internal_card_id_1d, -1, -1);
    g_ai_modifier += 96;
    return 0;
}

namespace {

const CardBehaviourEntry kVemb2CombatRulesBehaviours[] = {
    {"card_290", card_290}, {"card_300", card_300}, {"card_274", card_274}, {"card_282", card_282},
    {"card_436", card_436}, {"card_299", card_299}, {"card_317", card_317}, {"card_344", card_344},
    {"card_270", card_270}, {"card_440", card_440}, {"card_049", card_049},
};

}  // namespace

// The extern is required: a const at namespace scope is otherwise local to its source file, and
// the registry could not link to it.
extern const CardBehaviourFamily g_vemb2_combat_rules_behaviours =
    card_behaviour_family("vemb2_combat_rules", kVemb2CombatRulesBehaviours);
