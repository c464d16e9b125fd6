/*
 * Gives six lands activated abilities: a fight between two creatures, drawing then discarding, an
 * effect on an attacker, life for a sacrificed creature, taking away a flyer's power and
 * regeneration. Activation pays the costs and leaves the choices in the land's targets,
 * target_count and amount; EVENT_RESOLVE_ABILITY works from those fields and tests stored targets
 * again, since the board may have changed. An activation that is refused sets g_spell_fizzled. Two
 * of the lands also make colourless mana, and hand that work and the events they do not treat
 * themselves to mana_producer_sound_on_resolve.
 */
#include "cards/lands2_abilities.h"

#include <bit>

#include "cards/artifacts_ability_frame.h"
#include "cards/card_registry.h"
#include "cards/fx_shared_expansion.h"
#include "cards/lands.h"
#include "cards/lands_special.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel_card_state.h"
#include "duel/duel_damage.h"
#include "duel/duel_draw.h"
#include "duel/duel_effects.h"
#include "duel/duel_kill.h"
#include "duel/duel_queries.h"
#include "duel/duel_turn.h"

namespace {

// Added to g_ai_modifier when the computer casts one of the lands that use it; card_432 subtracts
// the same amount for poor uses of its ability.
constexpr int AI_LAND_VALUE = 48;
constexpr int FIGHT_COST = 3;
constexpr int INN_DRAWS = 2;
constexpr int INN_DISCARDS = 3;
constexpr int SOUND_GIVEN_UP = 15;
constexpr int SKELETON_CODE = 120;
constexpr int GHOUL_CODE = 66;
// Bits of the catacombs' amount: a dying skeleton or ghoul was there when it was offered, and the ability
// (not mana) was chosen.
constexpr int CATACOMBS_CANDIDATE = 0x1;
constexpr int CATACOMBS_REGENERATES = 0x2;
constexpr int REFUSAL_MS = 2500;
// The land's dialog: mana, the ability, cancel.
constexpr int CHOICE_MANA = 0;
constexpr int CHOICE_ABILITY = 1;

bool about(int player, int card)
{
    return card_event_is_about(player, card);
}

// A person answers the mana-or-ability dialog of lines 2, 3 and 4 of the loaded section; everyone else takes the
// ability.
int mana_or_ability(int player, int card)
{
    // g_active_player is the seat of the person at the screen, not the player whose turn it is,
    // which is g_current_player. Callers treat an answer other than CHOICE_MANA or CHOICE_ABILITY
    // as a cancel.
    if (player != g_active_player) return CHOICE_ABILITY;
    char text[ARTIFACT_DIALOG_BYTES];
    prompt_lines_text(text, sizeof(text), " ", {2, 3, 4});
    return artifact_dialog(player, player, card, text, CHOICE_ABILITY);
}

// A creature of the player in play that (source player, source card) may target.
TargetDescription own_creature(int player, int source_player, int source_card)
{
    TargetDescription d = make_target_description(player, player, player, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE);
    // Creatures protected from the source are ruled out here, so availability tests, picks and
    // later legality checks built on this description agree.
    d.forbidden_abilities = get_protections_from(source_player, source_card);
    return d;
}

bool has_creature_open_to(int side, int player, int card)
{
    TargetDescription d = own_creature(side, player, card);
    return target_available(nullptr, 0, d) != 0;
}

// Scans one side, or both when player is -1, and writes the highest scoring permanent to out, or
// -1, -1 with result 0 when none fits. The score is power plus toughness plus one per ability bit,
// with a further point each for flying, trample, an instant ability and being a mana source. A 2/2
// whose one ability bit is flying gets 4 + 1 + 1 = 6 and beats a plain 3/2 with 5. On a tie the
// first one found stays.
int best_creature(int player, int type_mask, uint32_t forbidden_abilities, int* out)
{
    out[0] = out[1] = -1;
    int best = 0;
    bool found = false;
    for (int p = 0; p < DUEL_PLAYERS; ++p) {
        if (player != -1 && p != player) continue;
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            if (!is_in_play(p, c)) continue;
            const CardInstance& instance = global_card_instances[p][c];
            const CardData& row = global_cards_data[instance.internal_card_id];
            if (!(row.type & type_mask) || instance.kill_mode == KILL_REMOVE || (instance.state & STATE_UNTARGETABLE))
                continue;
            // The marks share the word with the real abilities; left in, they would be counted by
            // popcount and raise the score.
            const uint32_t abilities = static_cast<uint32_t>(C_get_abilities(p, c, EVENT_ABILITIES, -1)) &
                                       ~ABILITY_MARKS_ALL;
            if (abilities & forbidden_abilities) continue;
            int score = C_get_abilities(p, c, EVENT_POWER, -1) + C_get_abilities(p, c, EVENT_TOUGHNESS, -1) +
                        std::popcount(abilities);
            if (abilities & ABILITY_FLYING) ++score;
            if (abilities & ABILITY_TRAMPLE) ++score;
            if (row.flags & ROW_FLAG_ACTIVATED_INSTANT) ++score;
            if (row.flags & CARD_FLAG_MANA_SOURCE) ++score;
            // The found flag lets a first creature scoring 0 or less be taken, which a comparison
            // with the starting 0 would reject.
            if (!found || score > best) {
                found = true;
                best = score;
                out[0] = p;
                out[1] = c;
            }
        }
    }
    return found ? 1 : 0;
}

// ---- the sward ----

// A side picks the creature it fights with: a person asked (ending the pick cancels only the activating
// player's own activation: the other side must answer with a creature, and its best is taken when it does not).
int fight_pick(int side, int player, int card, bool activating, int* out)
{
    const uint32_t protections = static_cast<uint32_t>(get_protections_from(player, card));
    // Outside a network duel the other seat belongs to the computer, so its creature is chosen by
    // score without a prompt.
    if (side == g_other_player && g_duel_network_state == 0) return best_creature(side, CARD_TYPE_CREATURE, protections, out);
    TargetDescription d = own_creature(side, player, card);
    // The returned pair is checked as well as the result, so a pick outside this side or without a
    // card counts as no pick.
    if (select_target_by_description(d, duel_in_simulation() ? "" : g_text_lines[0], 1, out) && out[0] == side &&
        out[1] >= 0)
        return 1;
    if (activating) return 0;
    // A declined pick may have raised the fizzle flag, which would let the opponent stop the fight
    // by cancelling; it is cleared before a creature is chosen for them. The result is still 0
    // when that side has nothing suitable.
    g_spell_fizzled = 0;
    return best_creature(side, CARD_TYPE_CREATURE, protections, out);
}

bool fighter_legal(int player, int card, int fighter_player, int fighter_card)
{
    // fight() leaves -1 for a missing pick, and this turns it away before a description is built
    // for that seat.
    if (fighter_player != 0 && fighter_player != 1) return false;
    TargetDescription d = own_creature(fighter_player, player, card);
    return validate_target(fighter_player, fighter_card, nullptr, d) != 0;
}

// Resolves the fight in separate passes: measure both creatures, tap the legal ones, then deal the
// damage. Both powers are read before any damage, so the first blow cannot change the strength of
// the second.
void fight(int player, int card)
{
    const CardInstance& proxy = global_card_instances[player][card];
    CardTargetPair fighters[2] = {{-1, -1}, {-1, -1}};
    for (int i = 0; i < proxy.target_count && i < 2; ++i) {
        const CardTargetPair pick = proxy.targets[i];
        // Picks are sorted by seat, not by the order they were stored in. When the computer
        // activates the land, its own creature is targets[0] but lands in fighters[1].
        if (pick.player == g_active_player) fighters[0] = pick;
        if (pick.player == g_other_player) fighters[1] = pick;
    }
    bool legal[2];
    int power[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        legal[i] = fighter_legal(player, card, fighters[i].player, fighters[i].card);
        // Presence is tested apart from legality: only a legal creature is tapped and damaged,
        // while the source of the damage need only still be in its slot. An absent one keeps power
        // 0 and is skipped in the damage pass.
        if (card_instance_at(fighters[i].player, fighters[i].card) != nullptr) {
            global_card_instances[fighters[i].player][fighters[i].card].abilities |= ABILITY_MARK_POWER;
            power[i] = C_get_abilities(fighters[i].player, fighters[i].card, EVENT_POWER, -1);
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (!legal[i]) continue;
        CardInstance& fighter = global_card_instances[fighters[i].player][fighters[i].card];
        fighter.state |= STATE_TAPPED;
    }
    for (int i = 0; i < 2; ++i) {
        const int other = 1 - i;
        if (!legal[i] || card_instance_at(fighters[other].player, fighters[other].card) == nullptr) continue;
        // The creature takes the other's blow; it strikes back only while it is itself still a legal fighter.
        damage_creature(fighters[i].player, fighters[i].card, power[other], fighters[other].player,
                        fighters[other].card);
    }
    clear_ability_source_target();
}

// ---- the catacombs ----

bool catacombs_kind(int internal_card_id)
{
    const int code = card_subtype_code_of(internal_card_id);
    return code == SKELETON_CODE || code == GHOUL_CODE;
}

bool dying_by_damage(const CardInstance& creature)
{
    // Only a death recorded as KILL_RULE counts, so a creature on its way out by another kill
    // mode, such as a sacrifice, cannot be regenerated by this land.
    return creature.kill_mode == KILL_RULE;
}

bool catacombs_candidate(int player)
{
    for (int p = 0; p < DUEL_PLAYERS; ++p) {
        if (player == g_other_player && p != player) continue;
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            const CardInstance& creature = global_card_instances[p][c];
            if (!is_in_play(p, c) || !card_valid_row(creature.internal_card_id)) continue;
            if (!(global_cards_data[creature.internal_card_id].type & CARD_TYPE_CREATURE)) continue;
            if (dying_by_damage(creature) && catacombs_kind(creature.internal_card_id)) return true;
        }
    }
    return false;
}

// The texts are copied because g_text_lines is refilled by the next load_card_prompt.
struct CatacombsRefusals {
    char not_dying[TEXT_LINE_BYTES];
    char wrong_kind[TEXT_LINE_BYTES];
};

// Returns nullptr for a creature that fits and a text for one that does not, empty when the slot
// holds no card. Dying is tested first, so a healthy creature of the wrong kind is refused as not
// dying. The context must be a CatacombsRefusals that outlives the pick.
const char* catacombs_refusal(int target_player, int target_card, const void* context)
{
    const CatacombsRefusals& texts = *static_cast<const CatacombsRefusals*>(context);
    const CardInstance* creature = card_instance_at(target_player, target_card);
    if (creature == nullptr) return "";
    if (!dying_by_damage(*creature)) return texts.not_dying;
    if (!catacombs_kind(creature->internal_card_id)) return texts.wrong_kind;
    return nullptr;
}

}  // namespace

// A fight takes one creature from each side, so the ability is not offered while either side has
// none that the land may target.
int card_455_has_targets(int player, int card)
{
    return has_creature_open_to(g_active_player, player, card) && has_creature_open_to(g_other_player, player, card)
               ? 1
               : 0;
}

// The first parameter is ignored, and no forbidden abilities are passed, so protections play no
// part in this choice, unlike in fight_pick.
int select_best_card_455_creature(int, int player, int type_mask, int* out)
{
    return best_creature(player, type_mask, 0, out);
}

int card_455(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_RESOLVE: land_played_sound(); return 0;
    case EVENT_CAST:
        if (about(player, card) && player == g_other_player) g_ai_modifier += AI_LAND_VALUE;
        return 0;
    case EVENT_CAN_ACTIVATE:
        return special_land_usable(self) && has_mana(player, COLOR_ANY, FIGHT_COST) && card_455_has_targets(player, card)
                   ? 1
                   : 0;
    case EVENT_ACTIVATE: {
        // The ability charges mana of its own, so it is refused while another payment is under
        // way.
        if (mana_payment_in_progress() || !special_land_usable(self)) {
            g_spell_fizzled = 1;
            return 0;
        }
        charge_mana(player, COLOR_COLORLESS, FIGHT_COST);
        // charge_mana reports an unpaid cost through the fizzle flag; leaving here keeps the land
        // untapped and asks nobody for a creature.
        if (g_spell_fizzled == 1) return 0;
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_455");
        int mine[2] = {-1, -1};
        int theirs[2] = {-1, -1};
        if (!fight_pick(player, player, card, true, mine)) {
            g_spell_fizzled = 1;
            return 0;
        }
        // Tapped only once the activating player's own pick stands, so cancelling that pick leaves
        // the land untapped.
        self.state |= STATE_TAPPED;
        if (!fight_pick(1 - player, player, card, false, theirs)) {
            g_spell_fizzled = 1;
            return 0;
        }
        if (player == g_active_player && !duel_in_simulation())
            duel_screen()->do_dialog(player, player, card, theirs[0], theirs[1], g_text_lines[2], 0);
        // Both picks travel with the ability to fight(), which checks them again.
        self.targets[0] = CardTargetPair{mine[0], mine[1]};
        self.targets[1] = CardTargetPair{theirs[0], theirs[1]};
        self.target_count = 2;
        return 0;
    }
    case EVENT_RESOLVE_ABILITY: fight(player, card); return 0;
    default: return 0;
    }
}

int card_341(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_RESOLVE: land_played_sound(); return 0;
    case EVENT_CAST:
        if (about(player, card) && player == g_other_player) g_ai_modifier += AI_LAND_VALUE;
        return 0;
    case EVENT_CAN_ACTIVATE: return special_land_usable(self) ? 1 : 0;
    case EVENT_ACTIVATE: {
        if (!special_land_usable(self)) {
            g_spell_fizzled = 1;
            return 0;
        }
        if (player == g_other_player) {
            // The computer likes a full hand to sift, and sifting for lands when it has too few or too many.
            int in_hand = 0;
            // Counts the cards still in hand: empty slots, cards in play or on the stack, and
            // interrupts are left out.
            for (int c = 0; c < g_active_cards_count[player]; ++c) {
                const CardInstance& held = global_card_instances[player][c];
                if (held.internal_card_id == -1 || (held.state & (STATE_IN_PLAY | STATE_ON_STACK))) continue;
                if (!(card_instance_type(held) & CARD_TYPE_INTERRUPT)) ++in_hand;
            }
            int lands = 0;
            for (int c = 0; c < g_active_cards_count[player]; ++c)
                if (card_instance_type(global_card_instances[player][c]) & CARD_TYPE_LAND) ++lands;
            // Together with the slots above, this covers the lands in hand, in play, in the
            // library and in the graveyard. A zone list ends at its first -1.
            for (const ZoneList* zone : {&global_library[player], &global_graveyard_slots[player]})
                for (int i = 0; i < DUEL_ZONE_ENTRIES && (*zone)[i] != -1; ++i)
                    if (card_valid_row((*zone)[i]) && (global_cards_data[(*zone)[i]].type & CARD_TYPE_LAND)) ++lands;
            // Seven counted cards break even: 7 gives 0, 4 gives -72 and 8 gives 24. A land total
            // below 3 or above 8 adds 48, which brings a count of 5 up from -48 to 0.
            g_ai_modifier += 24 * in_hand - 168;
            if (lands < 3 || lands > 8) g_ai_modifier += 48;
        }
        self.state |= STATE_TAPPED;
        // The mana handler stores a colour here; -1 marks an activation that made no mana.
        g_produced_mana_color = -1;
        return 0;
    }
    case EVENT_RESOLVE_ABILITY:
        // The draws come first, so the new cards can be among those discarded. The discards stop
        // early when the hand runs out: two cards drawn into an empty hand allow only two of the
        // three.
        for (int i = 0; i < INN_DRAWS; ++i) draw_card_for_player(player);
        for (int i = 0; i < INN_DISCARDS && g_duel_summary[SUMMARY_HAND + player] >= 1; ++i) discard(player, 1, 0);
        return 0;
    default: return 0;
    }
}

int card_258(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    // Built on each call so that the pick at activation and the check at resolution share one
    // description; a creature that has stopped attacking by then is no longer legal.
    TargetDescription attacker = make_target_description(player, 2, 1 - player, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE);
    attacker.forbidden_abilities = get_protections_from(player, card);
    attacker.required_state = TARGET_STATE_ATTACKING;
    switch (event) {
    case EVENT_ACTIVATE: {
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_258");
        TargetDescription opposing = attacker;
        // The copy narrows both sides' choice to the opponent's creatures, so the dialog appears
        // only when the opponent has a suitable attacker. The pick itself uses the unnarrowed
        // description.
        opposing.whose_human = opposing.whose_computer = 1 - player;
        if (!special_land_usable(self)) {
            g_spell_fizzled = 1;
            return 0;
        }
        // During a payment the land can only be wanted for its mana, so the question is skipped.
        if (mana_payment_in_progress() || !target_available(nullptr, 0, opposing))
            return mana_producer_sound_on_resolve(player, card, event, COLOR_COLORLESS);
        const int answer = mana_or_ability(player, card);
        if (answer == CHOICE_MANA) return mana_producer_sound_on_resolve(player, card, event, COLOR_COLORLESS);
        if (answer != CHOICE_ABILITY) {
            g_spell_fizzled = 1;
            return 0;
        }
        g_produced_mana_color = -1;
        if (!pick_ability_target(player, card, attacker, true)) return 0;
        // Choosing the ability uses up the land's mana: the declared point is withdrawn without
        // being produced, or it would still count as available. A failed pick returns above and
        // leaves the declaration alone.
        undeclare_mana_available(player, COLOR_COLORLESS, 1);
        return 0;
    }
    case EVENT_RESOLVE_ABILITY:
        if (self.target_count > 0) {
            if (stored_target_still_legal(player, card, attacker))
                create_legacy_effect(g_card_on_stack_controller, g_card_on_stack, g_duel_generated_internal_card_id_20,
                                     self.targets[0].player, self.targets[0].card);
            clear_ability_source_target();
        }
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    // Declaring mana, the can-activate answer and the played sound come from the shared handler,
    // so the land is offered whenever it could tap for mana.
    default: return mana_producer_sound_on_resolve(player, card, event, COLOR_COLORLESS);
    }
}

int card_309(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_RESOLVE: land_played_sound(); return 0;
    case EVENT_CAST:
        if (about(player, card) && player == g_other_player) g_ai_modifier += AI_LAND_VALUE;
        return 0;
    case EVENT_CAN_ACTIVATE:
        return special_land_usable(self) && real_target_available(nullptr, 0, player, player, player, TARGET_KIND_IN_PLAY,
                                                                  CARD_TYPE_CREATURE, 0, 0, 0, 0, 0, -1, -1, -1, -1, 0,
                                                                  0, 0)
                   ? 1
                   : 0;
    case EVENT_ACTIVATE: {
        if (!special_land_usable(self)) {
            g_spell_fizzled = 1;
            return 0;
        }
        // The computer is drawn to this in the discard phase of the human's turn, with 48, and
        // held back at other times, with -24.
        if (player == g_other_player)
            g_ai_modifier += g_current_phase == PHASE_DISCARD && g_current_player == g_active_player ? 48 : -24;
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_309");
        int out[2] = {-1, -1};
        // This local hides the helper of the same name and carries no protections, since the
        // creature is given up as a cost and not targeted.
        const TargetDescription own_creature =
            make_target_description(player, player, player, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE);
        if (!select_cost_by_description(own_creature, player, card, duel_in_simulation() ? "" : g_text_lines[0], 1,
                                        out) ||
            out[0] != player || out[1] < 0) {
            g_spell_fizzled = 1;
            return 0;
        }
        CardInstance& creature = global_card_instances[out[0]][out[1]];
        creature.abilities |= ABILITY_MARK_TOUGHNESS;
        // Toughness must be read while the creature is still there; kill_card below removes it,
        // and the life gained depends on this value.
        const int toughness = C_get_abilities(out[0], out[1], EVENT_TOUGHNESS, -1);
        if (player == g_other_player && card_owner(creature) != player) {
            // A creature it only borrowed is a cheap gift to make.
            for (int c = 0; c < g_active_cards_count[player]; ++c) {
                // A different owner is not enough for the bonus: a control aura in play on the
                // computer's side must be attached to this very creature.
                const CardInstance& effect = global_card_instances[player][c];
                if (is_in_play(player, c) && effect.internal_card_id == g_control_aura_special_internal_card_id &&
                    effect.attached_to_player == out[0] && effect.attached_to_card == out[1]) {
                    g_ai_modifier += 48;
                    break;
                }
            }
        }
        card_play_sound(SOUND_GIVEN_UP);
        kill_card(out[0], out[1], KILL_SACRIFICE);
        // Held for EVENT_RESOLVE_ABILITY. A toughness of -1 is stored as 0, so that resolving
        // cannot cost life.
        self.amount = toughness > 0 ? toughness : 0;
        self.state |= STATE_TAPPED;
        g_produced_mana_color = -1;
        return 0;
    }
    case EVENT_RESOLVE_ABILITY: gain_life(player, self.amount); return 0;
    default: return 0;
    }
}

int card_310(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    TargetDescription flyer = make_target_description(player, 2, 1 - player, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE);
    // Flying is required both at the pick and at the check on resolution, so a creature that has
    // lost it in between is left alone.
    flyer.required_abilities = ABILITY_FLYING;
    flyer.forbidden_abilities = get_protections_from(player, card);
    switch (event) {
    case EVENT_RESOLVE: land_played_sound(); return 0;
    case EVENT_CAST:
        if (about(player, card) && player == g_other_player) g_ai_modifier += AI_LAND_VALUE;
        return 0;
    case EVENT_CAN_ACTIVATE: {
        TargetDescription opposing = flyer;
        // The offer needs a flyer on the opponent's side; the pick on activation uses the
        // unnarrowed description.
        opposing.whose_human = opposing.whose_computer = 1 - player;
        return special_land_usable(self) && target_available(nullptr, 0, opposing) ? 1 : 0;
    }
    case EVENT_ACTIVATE:
        if (!special_land_usable(self)) {
            g_spell_fizzled = 1;
            return 0;
        }
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_310");
        pick_ability_target(player, card, flyer, true);
        g_produced_mana_color = -1;
        return 0;
    case EVENT_RESOLVE_ABILITY:
        if (self.target_count > 0) {
            if (stored_target_still_legal(player, card, flyer)) {
                const int tp = self.targets[0].player;
                const int tc = self.targets[0].card;
                global_card_instances[tp][tc].abilities |= ABILITY_MARK_POWER;
                // The change is the negative of the power at this moment: a creature with power 4
                // gets -4 and its toughness stays. It is an adjustment, not a fixed power of 0.
                make_power_up(g_card_on_stack_controller, g_card_on_stack, tp, tc, -C_get_abilities(tp, tc, EVENT_POWER, -1),
                              0);
            }
            clear_ability_source_target();
        }
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

int card_432(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    const bool window = (g_land_can_be_played & TURN_REGENERATION_WINDOW) != 0;
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        // The bit is worked out anew at each question, so an answer from an earlier window cannot
        // linger. EVENT_ACTIVATE relies on it and has to come after this event.
        self.amount &= ~CATACOMBS_CANDIDATE;
        if (!special_land_usable(self)) return 0;
        // Its mana is there in every window: the window holds a plain yes back from being offered, a payment under
        // way takes it. Only the regeneration is offered in the window, as 99.
        if (!window || !catacombs_candidate(player)) return 1;
        self.amount |= CATACOMBS_CANDIDATE;
        return 99;
    case EVENT_ACTIVATE: {
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_432");
        // Cleared before the choice is known, so an activation for mana cannot regenerate on the
        // strength of an earlier one.
        self.amount &= ~CATACOMBS_REGENERATES;
        const bool candidate = (self.amount & CATACOMBS_CANDIDATE) != 0;
        if (!candidate || !window || mana_payment_in_progress()) {
            // Spending the land on mana while a creature could be saved costs the computer 48.
            if (candidate && player == g_other_player) g_ai_modifier -= AI_LAND_VALUE;
            return mana_producer_sound_on_resolve(player, card, event, COLOR_COLORLESS);
        }
        const int answer = mana_or_ability(player, card);
        if (answer == CHOICE_MANA) return mana_producer_sound_on_resolve(player, card, event, COLOR_COLORLESS);
        if (answer != CHOICE_ABILITY) {
            g_spell_fizzled = 1;
            return 0;
        }
        g_produced_mana_color = -1;
        CatacombsRefusals texts{};
        // In a simulation the texts stay empty, so refusals there carry no words.
        if (!duel_in_simulation()) {
            // The two refusals are the expansion land file's lines in the first pool's prompt file.
            load_card_prompt(CARD_PROMPTS_FILE, "CARD_432");
            std::snprintf(texts.not_dying, sizeof(texts.not_dying), "%s", g_text_lines[5]);
            std::snprintf(texts.wrong_kind, sizeof(texts.wrong_kind), "%s", g_text_lines[6]);
            load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_432");
        }
        TargetDescription d = own_creature(player, player, card);
        // Drops the protections own_creature filled in, so a dying creature protected from the
        // land can still be chosen.
        d.forbidden_abilities = 0;
        int out[2] = {-1, -1};
        if (!pick_fitting_target(d, g_text_lines[0], catacombs_refusal, &texts, REFUSAL_MS, out)) return 0;
        self.targets[0] = CardTargetPair{out[0], out[1]};
        self.target_count = 1;
        // The tap and the withdrawn mana wait until a creature has been picked; a pick that fails
        // leaves both as they were.
        self.state |= STATE_TAPPED;
        undeclare_mana_available(player, COLOR_COLORLESS, 1);
        self.amount |= CATACOMBS_REGENERATES;
        if (player == g_other_player) {
            const uint32_t abilities = global_card_instances[out[0]][out[1]].abilities;
            // The computer loses 48 for saving the human's creature or one that already has
            // regeneration of its own.
            if (out[0] == g_active_player || (abilities & ABILITY_REGENERATION)) g_ai_modifier -= AI_LAND_VALUE;
        }
        return 0;
    }
    case EVENT_RESOLVE_ABILITY: {
        // An activation for mana ends here, as its bit was never set.
        if (!(self.amount & CATACOMBS_REGENERATES)) return 0;
        // The bit is cleared on the source land too, because what resolves may be a separate stack
        // entry with its own amount.
        if (CardInstance* source = ability_source()) source->amount &= ~CATACOMBS_REGENERATES;
        const int tp = self.targets[0].player;
        const int tc = self.targets[0].card;
        const CardInstance* creature = self.target_count > 0 ? card_instance_at(tp, tc) : nullptr;
        // The creature may have left, stopped being a creature or been saved already since the
        // choice; in each case the ability fizzles.
        if (creature != nullptr && is_in_play(tp, tc) && (card_instance_type(*creature) & CARD_TYPE_CREATURE) &&
            dying_by_damage(*creature))
            regenerate_card(tp, tc);
        else
            g_spell_fizzled = 1;
        clear_ability_source_target();
        return 0;
    }
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return mana_producer_sound_on_resolve(player, card, event, COLOR_COLORLESS);
    }
}

namespace {

// Pairs each behaviour name with its handler; a new land in this file needs an entry here to be
// part of the family.
const CardBehaviourEntry kAbilityLandBehaviours[] = {
    {"card_258", card_258}, {"card_309", card_309}, {"card_310", card_310},
    {"card_341", card_341}, {"card_432", card_432}, {"card_455", card_455},
};

}  // namespace

extern const CardBehaviourFamily g_lands2_abilities_behaviours =
    card_behaviour_family("lands2_abilities", kAbilityLandBehaviours);
