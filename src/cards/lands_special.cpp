/*
 * Runs lands whose tap can do more than make mana: change colour, lower damage, destroy a land,
 * draw a card, or become and strengthen creatures. A handler declares mana while the land is
 * usable, then on activation takes a choice, pays for it and stores it in amount or targets, which
 * EVENT_RESOLVE_ABILITY reads later to carry out the effect. While a mana payment is under way,
 * the lands with a menu skip it and make mana at once. A cancelled choice sets g_spell_fizzled.
 * The usability test, the payment test and the plain mana land are shared with other land code.
 */
#include "cards/lands_special.h"

#include "cards/artifacts_ability_frame.h"
#include "cards/card_registry.h"
#include "cards/fx_shared_expansion.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel_ai.h"
#include "duel/duel_ai_combat.h"
#include "duel/duel_card_state.h"
#include "duel/duel_draw.h"
#include "duel/duel_kill.h"
#include "duel/duel_queries.h"
#include "duel/duel_turn.h"

namespace {

constexpr int SOUND_LAND_PLAYED = 8;
constexpr int SOUND_SPRINGS = 49;
constexpr int SOUND_GIVEN_UP = 15;
constexpr int SEVEN_CARDS = 7;
constexpr int ARTIFACT_MANA = 3;
constexpr int AI_LAND_VALUE = 48;
constexpr int AI_WORKS_VALUE = 24;
// The works' creature form and the land form of a works that has no land row of its own.
constexpr int SENTINEL_CARD_ID = 910;
constexpr int FOUNDRY_CARD_ID = 508;
// A land enchantment (the record's subtype code): it may stay on a works that stops being a creature.
constexpr int ENCHANT_LAND_CODE = 108;
// The works' dialog.
constexpr int WORKS_MANA = 0;
constexpr int WORKS_RISE = 1;
constexpr int WORKS_STRENGTHEN = 2;
constexpr int WORKS_CANCEL = 3;
constexpr int WORKS_OPTIONS = 4;
// The limit on asking again after an option that is not available.
constexpr int WORKS_QUESTIONS = 16;
constexpr int FIRST_COMBAT_PHASE = PHASE_DECLARE_BLOCKERS;
constexpr int LAST_COMBAT_PHASE = 29;

bool about(int player, int card)
{
    return card_event_is_about(player, card);
}

// A card of the sanctuary's prevention: a Damage card aimed at a creature (the context is the refusal's text).
const char* damage_aimed_at_creature(int target_player, int target_card, const void* refusal)
{
    const CardInstance* damage = card_instance_at(target_player, target_card);
    // A null result accepts the card; any other result is the text that refuses it. Damage
    // attached to no card has -1 here and is refused.
    if (damage != nullptr && damage->internal_card_id == g_damage_card_internal_card_id && damage->attached_to_card != -1)
        return nullptr;
    return static_cast<const char*>(refusal);
}

// ---- the springs ----

int springs_color_index(const CardInstance& self)
{
    // The mask keeps bits 1 to 5, the five colours, so no other bit of amount reaches the
    // conversion.
    return single_color_test_bit_to_color_t(self.amount & 0x3e);
}

// The springs take a new colour: the human's at random, the computer's the colour its search drew.
void springs_shift(int player, int card)
{
    CardInstance& self = global_card_instances[player][card];
    card_play_sound(SOUND_SPRINGS);
    // A roll of 3 gives 1 << 4 = 0x10. Adding 1 skips bit 0, so the springs do not turn
    // colourless.
    int bit = 1 << (internal_rand(5) + 1);
    if (player != g_active_player) {
        const int drawn = g_ai_land_score_modifier & 0x3e;
        // The search's colour is taken only when it is exactly one bit; with none or several, the
        // random colour stands.
        if (drawn != 0 && (drawn & (drawn - 1)) == 0) bit = drawn;
    }
    // Both fields must change together: springs_color_index reads amount for the mana made, while
    // mana_color holds the card's colour mask.
    self.amount = bit;
    self.mana_color = static_cast<uint8_t>(bit);
}

// ---- the works ----

int sentinel_row()
{
    return find_internal_card_id_by_csv_id(SENTINEL_CARD_ID);
}

// The land a works goes back to: the land it was put into play as, else the foundry's row.
int works_land_row(const CardInstance& self)
{
    const int base = self.base_internal_card_id;
    // A base row that is itself a creature is passed over, because going back to it would leave
    // the works a creature. The fallback lookup can give -1, which callers check.
    if (card_valid_row(base) && (global_cards_data[base].type & CARD_TYPE_LAND) &&
        !(global_cards_data[base].type & CARD_TYPE_CREATURE))
        return base;
    return find_internal_card_id_by_csv_id(FOUNDRY_CARD_ID);
}

// Either sign is enough: scratch remembers the risen form across recomputations of the row, and
// the row in use shows it directly. Without a sentinel row nothing counts as risen.
bool works_is_risen(const CardInstance& self)
{
    const int sentinel = sentinel_row();
    return sentinel != -1 && (self.scratch == sentinel || self.internal_card_id == sentinel);
}

TargetDescription sentinel_target(int player, int card, int whose_computer)
{
    // The row selector narrows the targets to cards of the sentinel's row, and the works' own
    // protections are excluded. The availability test and the check at resolution pass 2 for
    // whose_computer, the actual selection passes the player.
    TargetDescription d = make_target_description(player, 2, whose_computer, TARGET_KIND_IN_PLAY, 0);
    d.forbidden_abilities = get_protections_from(player, card);
    d.land_selector = sentinel_row();
    return d;
}

// The land reverted by card_649's walk.
int g_reverting_player = -1;
// Both are -1 outside a walk. They carry the works to the callback, whose three arguments describe
// the card being visited and leave no room for it.
int g_reverting_card = -1;

void works_revert(int player, int card)
{
    CardInstance& self = global_card_instances[player][card];
    // A works that has not risen is left alone, so the summary counts are not lowered twice.
    if (!works_is_risen(self)) return;
    const int land = works_land_row(self);
    if (land == -1) return;
    self.internal_card_id = land;
    // With scratch at 0, EVENT_IDENTITY no longer answers with the sentinel's row, so the next
    // recomputation does not raise the works again.
    self.scratch = 0;
    // Takes back the creature and the artifact that works_rise added to the player's counts.
    --g_duel_summary[SUMMARY_CREATURES + player];
    --g_duel_summary[SUMMARY_ARTIFACTS + player];
    self.abilities |= ABILITY_MARKS_ALL;
    // The old values are put back after the walk, so a revert set off by a card dying inside it
    // does not lose the outer one's works.
    const int saved_player = g_reverting_player;
    const int saved_card = g_reverting_card;
    g_reverting_player = player;
    g_reverting_card = card;
    // The walk comes after the row change, when the works is already a land again, and kills the
    // enchantments that cannot stay on it.
    dispatch_three_arg_callback_to_cards_in_play(card_649_cleanup_attached_aura, -1);
    g_reverting_player = saved_player;
    g_reverting_card = saved_card;
}

void works_rise(int player, int card)
{
    CardInstance* source = card_instance_at(player, card);
    const int sentinel = sentinel_row();
    // Rising twice would count the same creature twice, so a risen works is left as it is.
    if (source == nullptr || sentinel == -1 || works_is_risen(*source)) return;
    // The row and scratch are set before the events below go out, so whatever answers them already
    // finds the risen form.
    source->internal_card_id = sentinel;
    source->scratch = sentinel;
    ++g_duel_summary[SUMMARY_CREATURES + player];
    ++g_duel_summary[SUMMARY_ARTIFACTS + player];
    source->state |= STATE_IN_PLAY;
    source->abilities |= ABILITY_MARKS_ALL;
    // The risen card goes through the cast and resolve events as a newly played creature would.
    dispatch_event_to_single_card(player, card, EVENT_CAST, 1 - player, -1);
    // The card is looked up again after the cast event, and the resolve event is skipped if it is
    // no longer there.
    if (CardInstance* risen = card_instance_at(player, card)) {
        risen->state |= STATE_CAST;
        dispatch_event_to_single_card(player, card, EVENT_RESOLVE, 1 - player, -1);
    }
}

// The default answers for the dialog: strengthen in combat, rise before combat, else cancel. The
// foundry's default is never to rise, and making mana is no one's default.
int works_default(bool foundry, const bool* available)
{
    const bool combat = g_current_phase >= FIRST_COMBAT_PHASE && g_current_phase <= LAST_COMBAT_PHASE;
    if (combat && available[WORKS_STRENGTHEN]) return WORKS_STRENGTHEN;
    if (!foundry && available[WORKS_RISE] && g_current_phase < FIRST_COMBAT_PHASE) return WORKS_RISE;
    return WORKS_CANCEL;
}

void works_activate(int player, int card, bool foundry)
{
    CardInstance& self = global_card_instances[player][card];
    const bool usable = special_land_usable(self);
    // The test for a positive depth keeps the counter from going below zero.
    if (foundry && player == g_other_player && g_ai_speculation_depth > 0) --g_ai_speculation_depth;
    // In the middle of a payment mana is the only useful answer, so no dialog is opened.
    if (mana_payment_in_progress()) {
        if (!usable) {
            g_spell_fizzled = 1;
            return;
        }
        land_makes_colorless(player, card);
        // Resolution acts on WORKS_RISE and WORKS_STRENGTHEN alone, so this value leaves it
        // nothing to do.
        self.amount = WORKS_MANA;
        return;
    }
    load_card_prompt(CARD_PROMPTS_FILE, foundry ? "CARD_649" : "CARD_346");
    bool available[WORKS_OPTIONS];
    available[WORKS_MANA] = usable;
    // Rising costs one mana and does not tap the works, so a tapped works may still rise. Mana and
    // strengthening both tap it and need it usable.
    available[WORKS_RISE] = has_mana(player, COLOR_ANY, 1) != 0;
    available[WORKS_STRENGTHEN] = usable && target_available(nullptr, 0, sentinel_target(player, card, 2)) != 0;
    // Cancel is open at all times, which gives the question loop below an answer it can accept
    // whatever else is closed.
    available[WORKS_CANCEL] = true;
    const int default_option = works_default(foundry, available);
    char text[ARTIFACT_DIALOG_BYTES] = "";
    if (!duel_in_simulation()) {
        size_t used = 0;
        for (int option = 0; option < WORKS_OPTIONS; ++option) {
            // An option that is not available gets a leading underscore. Each line is cut at 299
            // characters, and a line that does not fit the buffer ends the text.
            const int written = std::snprintf(text + used, sizeof(text) - used, " %s%.299s%s",
                                              available[option] ? "" : "_", g_text_lines[2 + option],
                                              option + 1 < WORKS_OPTIONS ? "\n" : "");
            if (written < 0 || static_cast<size_t>(written) >= sizeof(text) - used) break;
            used += static_cast<size_t>(written);
        }
    }
    int option = default_option;
    for (int asked = 0;; ++asked) {
        // A player who keeps giving closed options is asked again until the bound is reached, then
        // the default is used. That default is an available option or cancel.
        if (duel_question_bound_reached(player, asked, WORKS_QUESTIONS)) {
            option = default_option;
            break;
        }
        option = artifact_dialog(player, player, card, text, default_option);
        if (option >= 0 && option < WORKS_OPTIONS && available[option]) break;
    }
    // The choice is kept for works_resolve, which has no other way to know it.
    self.amount = option;
    switch (option) {
    case WORKS_MANA: land_makes_colorless(player, card); return;
    case WORKS_RISE: {
        // The works must not tap itself to pay for its own rising.
        const uint32_t held = self.state & STATE_HELD_FROM_AUTOPAY;
        self.state |= STATE_HELD_FROM_AUTOPAY;
        charge_mana(player, COLOR_COLORLESS, 1);
        // held is either 0 or the flag itself, so a works that was already kept out of automatic
        // payment stays so afterwards.
        global_card_instances[player][card].state =
            (global_card_instances[player][card].state & ~STATE_HELD_FROM_AUTOPAY) | held;
        // -1 says that this activation made no mana.
        g_produced_mana_color = -1;
        return;
    }
    case WORKS_STRENGTHEN: {
        g_produced_mana_color = -1;
        TargetDescription d = sentinel_target(player, card, player);
        int out[2] = {-1, -1};
        // The selection comes before the tap, so a cancelled or invalid target leaves the works
        // untapped and its mana still declared.
        if (!select_target_by_description(d, duel_in_simulation() ? "" : g_text_lines[0], 1, out) ||
            (out[0] != 0 && out[0] != 1) || out[1] < 0) {
            g_spell_fizzled = 1;
            return;
        }
        self.state |= STATE_TAPPED;
        // The works taps without making mana, so the mana it had declared has to be withdrawn or
        // it would still be counted as available.
        undeclare_mana_available(player, COLOR_COLORLESS, 1);
        self.targets[0].player = out[0];
        self.targets[0].card = out[1];
        self.target_count = 1;
        return;
    }
    default: g_spell_fizzled = 1; return;
    }
}

void works_resolve(int player, int card)
{
    CardInstance& proxy = global_card_instances[player][card];
    if (proxy.amount == WORKS_RISE) {
        // The source of the ability rises, not the proxy that carries the choice; if the source is
        // gone nothing happens.
        if (ability_source() != nullptr) works_rise(g_card_on_stack_controller, g_card_on_stack);
    } else if (proxy.amount == WORKS_STRENGTHEN && proxy.target_count > 0) {
        // The target is tested again because it may have left play or changed since activation. If
        // it is still legal it gets +1/+1.
        if (stored_target_still_legal(player, card, sentinel_target(player, card, 2)))
            make_power_up(g_card_on_stack_controller, g_card_on_stack, proxy.targets[0].player, proxy.targets[0].card,
                          1, 1);
        clear_ability_source_target();
    }
}

// Shared by both works. The foundry falls back to a land at the end of the turn and when it leaves
// play; the other works keeps its risen form and is given a value for the computer.
int gearhollow(int player, int card, int event, bool foundry)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_RESOLVE: land_played_sound(); return 0;
    case EVENT_IDENTITY:
        // The risen form lasts through every recomputation of the row in use, whichever works it is.
        if (about(player, card) && is_in_play(player, card) && !(g_land_can_be_played & TURN_IDENTITY_SECOND_PASS) &&
            self.scratch != 0 && card_valid_row(self.scratch))
            g_event_result = self.scratch;
        return 0;
    case EVENT_DECLARE_MANA:
        if (about(player, card) && special_land_usable(self)) declare_mana_available(player, COLOR_COLORLESS, 1);
        return 0;
    case EVENT_CAN_ACTIVATE: {
        int answer = special_land_usable(self) ? 1 : 0;
        // A tapped works is still offered to the human when one mana can be found, since rising
        // needs no tap. The computer and simulations get this chance only from an untapped works.
        if (answer == 0 && player == g_active_player && !duel_in_simulation() && has_mana(player, COLOR_ANY, 1))
            answer = 1;
        if (answer != 0 && foundry && player == g_other_player && g_ai_speculation_depth > 0)
            g_activation_event_flags |= 3;
        return answer;
    }
    case EVENT_ACTIVATE: works_activate(player, card, foundry); return 0;
    case EVENT_RESOLVE_ABILITY: works_resolve(player, card); return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    case EVENT_END_OF_TURN:
        if (foundry && about(player, card)) works_revert(player, card);
        return 0;
    // Just the row is put back here, without the counts and the walk over enchantments that
    // works_revert does.
    case EVENT_LEAVES_PLAY:
        if (foundry && about(player, card) && works_is_risen(self)) {
            const int land = works_land_row(self);
            if (land != -1) self.internal_card_id = land;
        }
        return 0;
    case EVENT_CAST:
        if (!foundry && about(player, card)) g_ai_modifier += AI_WORKS_VALUE;
        return 0;
    // The score moves by 48 in favour of the works' controller: up for the computer, down for the
    // human.
    case EVENT_SIMULATED_TURN_END:
        if (!foundry) g_ai_modifier += player == g_other_player ? 2 * AI_WORKS_VALUE : -2 * AI_WORKS_VALUE;
        return 0;
    default: return 0;
    }
}

}  // namespace

// Summoning sickness counts only while the card is a creature. A sick works can tap for mana as a
// land, but not once it has risen.
bool special_land_usable(const CardInstance& self)
{
    if (self.state & STATE_TAPPED) return false;
    return !((self.state & CREATURE_SICK) && (card_instance_type(self) & CARD_TYPE_CREATURE));
}

bool mana_payment_in_progress()
{
    // Either sign is enough: a mask of mana still owed, or a produced colour that is not marked
    // valid.
    return g_required_mana_color_mask != 0 || g_produced_mana_color_valid == 0;
}

// The caller must have found the land usable. Clearing target_count keeps a target from an earlier
// activation from being acted on when the ability resolves.
void land_makes_colorless(int player, int card)
{
    undeclare_mana_available_and_produce_it(player, COLOR_COLORLESS, 1);
    CardInstance& self = global_card_instances[player][card];
    self.state |= STATE_TAPPED;
    self.target_count = 0;
    g_produced_mana_color = COLOR_COLORLESS;
}

void land_played_sound()
{
    card_play_sound(SOUND_LAND_PLAYED);
}

int card_453(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_RESOLVE: springs_shift(player, card); return 0;
    case EVENT_TAPPED:
    // The springs change after each tap, so the next mana has a new colour while the one just made
    // keeps its own.
    case EVENT_ACTIVATED_WITHOUT_TAP:
        if (about(player, card)) springs_shift(player, card);
        return 0;
    case EVENT_DECLARE_MANA:
        if (about(player, card) && special_land_usable(self))
            declare_mana_available(player, springs_color_index(self), 1);
        return 0;
    case EVENT_ACTIVATE: {
        if (!special_land_usable(self)) {
            g_spell_fizzled = 1;
            return 0;
        }
        // The colour is read once, before the tap, so that the mana withdrawn, the mana made and
        // the colour reported agree even if the springs shift.
        const int color = springs_color_index(self);
        undeclare_mana_available_and_produce_it(player, color, 1);
        self.state |= STATE_TAPPED;
        g_produced_mana_color = color;
        return 0;
    }
    case EVENT_CAN_ACTIVATE: return special_land_usable(self) ? 1 : 0;
    default: return 0;
    }
}

int card_548(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    const bool window = (g_land_can_be_played & TURN_PREVENTION_WINDOW) != 0;
    const int damage_row = g_damage_card_internal_card_id;
    switch (event) {
    case EVENT_RESOLVE: land_played_sound(); return 0;
    case EVENT_CAST:
        if (about(player, card) && player == g_other_player) g_ai_modifier += AI_LAND_VALUE;
        return 0;
    case CREATURE_EVENT_PUMP_ESTIMATE:
        // An untapped land adds one point to the estimate, the same point its ability can take off
        // damage.
        if (!(self.state & STATE_TAPPED)) g_global_stats_bonus[player + 2] += 1;
        return 0;
    case EVENT_CAN_ACTIVATE:
        // The ability is open just in the prevention window, when there is damage waiting to be
        // reduced.
        if (!special_land_usable(self) || !window) return 0;
        return real_target_available(nullptr, 1, player, 2, 2, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE, 0, 0, 0, 0, 0,
                                     -1, -1, -1, -1, 0, 0, 0)
                   ? 99
                   : 0;
    case EVENT_ACTIVATE: {
        // This land makes no mana, so it also refuses to be used for a payment.
        if (!window || mana_payment_in_progress() || !special_land_usable(self)) {
            g_spell_fizzled = 1;
            return 0;
        }
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_548");
        TargetDescription d = make_target_description(player, 2, 2, TARGET_KIND_IN_PLAY, 0);
        // The selector limits the choice to Damage cards, and the callback then refuses those not
        // aimed at a creature.
        d.land_selector = damage_row;
        char refusal[TEXT_LINE_BYTES];
        std::snprintf(refusal, sizeof(refusal), "%s", duel_in_simulation() ? "" : g_text_lines[2]);
        int out[2] = {-1, -1};
        // The tap follows the choice, so when no target is picked the land stays untapped.
        if (!pick_fitting_target(d, g_text_lines[0], damage_aimed_at_creature, refusal, 2000, out)) return 0;
        self.targets[0].player = out[0];
        self.targets[0].card = out[1];
        self.target_count = 1;
        self.state |= STATE_TAPPED;
        g_produced_mana_color = -1;
        return 0;
    }
    case EVENT_RESOLVE_ABILITY:
        if (self.target_count > 0) {
            const int dp = self.targets[0].player;
            const int dc = self.targets[0].card;
            CardInstance* damage = card_instance_at(dp, dc);
            // The Damage card may be gone or already used up by now. Damage of 3 becomes 2; damage
            // of 0 fizzles rather than going negative.
            if (damage != nullptr &&
                C_real_validate_target(dp, dc, nullptr, player, 2, 2, TARGET_KIND_IN_PLAY, 0, 0, 0, 0, 0, 0,
                                       damage_row, -1, -1, -1, 0, 0, 0) &&
                damage->amount >= 1)
                damage->amount -= 1;
            else
                g_spell_fizzled = 1;
        }
        clear_ability_source_target();
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

int card_348(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_RESOLVE: land_played_sound(); return 0;
    case EVENT_DECLARE_MANA:
        if (about(player, card) && special_land_usable(self)) declare_mana_available(player, COLOR_COLORLESS, 1);
        return 0;
    case EVENT_CAN_ACTIVATE: return special_land_usable(self) ? 1 : 0;
    case EVENT_ACTIVATE: {
        if (!special_land_usable(self)) {
            g_spell_fizzled = 1;
            return 0;
        }
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_348");
        if (mana_payment_in_progress()) {
            land_makes_colorless(player, card);
            return 0;
        }
        // The computer goes straight to destroying a land. The human's answers follow the text
        // lines: 0 makes mana, 1 destroys, anything else cancels.
        int answer = 1;
        if (player == g_active_player) {
            char text[ARTIFACT_DIALOG_BYTES];
            prompt_lines_text(text, sizeof(text), " ", {2, 3, 4});
            answer = artifact_dialog(player, player, card, text, 1);
        }
        if (answer == 0) {
            land_makes_colorless(player, card);
            return 0;
        }
        if (answer != 1) {
            g_spell_fizzled = 1;
            return 0;
        }
        g_produced_mana_color = -1;
        self.target_count = 0;
        // The target is stored before the land is given up, so a cancelled choice costs nothing.
        if (!select_target_land_and_store(player, 1 - player, card)) {
            g_spell_fizzled = 1;
            return 0;
        }
        // Its declaration goes before it does: once it has left, the recount no longer holds its mana.
        self.state |= STATE_TAPPED;
        undeclare_mana_available(player, COLOR_COLORLESS, 1);
        card_play_sound(SOUND_GIVEN_UP);
        // The sacrifice is the cost and is paid during activation; the target land dies later,
        // when the ability resolves.
        kill_card(player, card, KILL_SACRIFICE);
        return 0;
    }
    case EVENT_RESOLVE_ABILITY:
        if (self.target_count > 0) {
            const int tp = self.targets[0].player;
            const int tc = self.targets[0].card;
            // A target that is no longer a legal land in play fizzles the ability, though the cost
            // has been paid.
            if (C_real_validate_target(tp, tc, nullptr, player, 2, 2, TARGET_KIND_IN_PLAY, CARD_TYPE_LAND, 0, 0,
                                       get_protections_from(player, card), 0, 0, -1, -1, -1, -1, 0, 0, 0))
                kill_card(tp, tc, KILL_RULE);
            else
                g_spell_fizzled = 1;
        }
        clear_ability_source_target();
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

int card_342(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_RESOLVE: land_played_sound(); return 0;
    case EVENT_DECLARE_MANA:
        if (about(player, card) && special_land_usable(self)) declare_mana_available(player, COLOR_COLORLESS, 1);
        return 0;
    case EVENT_CAN_ACTIVATE: return special_land_usable(self) ? 1 : 0;
    case EVENT_ACTIVATE: {
        if (!special_land_usable(self)) {
            g_spell_fizzled = 1;
            return 0;
        }
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_342");
        // Reset first, so that an activation for mana is not taken for a draw at resolution.
        self.amount = 0;
        if (mana_payment_in_progress()) {
            land_makes_colorless(player, card);
            return 0;
        }
        // The hand must hold exactly seven cards; six or eight both close the option.
        const bool can_draw = g_duel_summary[SUMMARY_HAND + player] == SEVEN_CARDS;
        int answer = can_draw ? 1 : 0;
        if (player == g_active_player) {
            char text[ARTIFACT_DIALOG_BYTES] = "";
            if (!duel_in_simulation())
                std::snprintf(text, sizeof(text), " %.299s\n %s%.299s\n %.299s", g_text_lines[1], can_draw ? "" : "_",
                              g_text_lines[2], g_text_lines[3]);
            // Drawing is the default when it is open, otherwise mana. A closed draw shows an
            // underscore and is refused below if it is picked anyway.
            answer = artifact_dialog(player, player, card, text, can_draw ? 1 : 0);
        }
        if (answer == 0) {
            land_makes_colorless(player, card);
        } else if (answer == 1 && can_draw) {
            // The tap pays for the card and makes no mana, so the land's declaration is withdrawn,
            // and amount 1 marks the draw for resolution.
            self.state |= STATE_TAPPED;
            undeclare_mana_available(player, COLOR_COLORLESS, 1);
            self.amount = 1;
            g_produced_mana_color = -1;
        } else {
            g_spell_fizzled = 1;
        }
        return 0;
    }
    case EVENT_RESOLVE_ABILITY:
        if (self.amount == 1) {
            // The mark is cleared on the land itself, so that a later activation does not start
            // with an old draw on it.
            if (CardInstance* source = ability_source()) source->amount = 0;
            draw_card_for_player(player);
        }
        return 0;
    default: return 0;
    }
}

int card_346(int player, int card, int event)
{
    return gearhollow(player, card, event, false);
}

int card_649(int player, int card, int event)
{
    return gearhollow(player, card, event, true);
}

// Called by works_revert for each card in play. It kills the enchantments attached to the works,
// except land enchantments, which fit it again now that it is a land.
int card_649_cleanup_attached_aura(int player, int card, int internal_card_id)
{
    const CardInstance* aura = card_instance_at(player, card);
    if (aura == nullptr || !card_valid_row(internal_card_id)) return 0;
    // Card numbers repeat between the two players, so both the card and its player have to match.
    if (aura->attached_to_card != g_reverting_card || static_cast<int>(aura->attached_to_player) != g_reverting_player)
        return 0;
    if (!(global_cards_data[internal_card_id].type & CARD_TYPE_ENCHANTMENT)) return 0;
    if (card_subtype_code_of(internal_card_id) != ENCHANT_LAND_CODE) kill_card(player, card, KILL_RULE);
    return 0;
}

// The whole behaviour of a land with a fixed colour and amount. The amount must be the same at
// declaration and activation, because activation withdraws what was declared.
int plain_mana_land(int player, int card, int event, int colour, int amount)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_RESOLVE: land_played_sound(); return 0;
    case EVENT_DECLARE_MANA:
        if (about(player, card) && special_land_usable(self)) declare_mana_available(player, colour, amount);
        return 0;
    case EVENT_ACTIVATE:
        if (!special_land_usable(self)) {
            g_spell_fizzled = 1;
            return 0;
        }
        undeclare_mana_available_and_produce_it(player, colour, amount);
        self.state |= STATE_TAPPED;
        g_produced_mana_color = colour;
        return 0;
    case EVENT_CAN_ACTIVATE: return special_land_usable(self) ? 1 : 0;
    default: return 0;
    }
}

int card_347(int player, int card, int event)
{
    // Makes 3 mana of the artifact index in one tap.
    return plain_mana_land(player, card, event, COLOR_ARTIFACT, ARTIFACT_MANA);
}

namespace {

// A handler missing from this table is not part of the family built below.
const CardBehaviourEntry kSpecialLandBehaviours[] = {
    {"card_342", card_342}, {"card_346", card_346}, {"card_347", card_347}, {"card_348", card_348},
    {"card_453", card_453}, {"card_548", card_548}, {"card_649", card_649},
};

}  // namespace

extern const CardBehaviourFamily g_lands_special_behaviours =
    card_behaviour_family("lands_special", kSpecialLandBehaviours);
