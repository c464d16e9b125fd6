/*
 * Answers the duel's static queries for creatures that strengthen others or take their size from a
 * count. Lords add their share to g_event_result when the queried card, named by
 * g_affected_card_controller and g_affected_card, is of their kind. Counting creatures do no
 * counting themselves: on EVENT_RESOLVE they attach an effect that does, and card_486 and card_423
 * later switch its side bits when their own power or toughness is asked. card_423 also has a tap
 * ability that runs from choosing a land, through checking it again at resolution, to an effect
 * placed on that land.
 */
#include "cards/creatures_lords.h"

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/creatures_shared.h"
#include "cards/utility.h"
#include "cards/utility_card_rows.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_strings.h"
#include "duel/duel_ai_support.h"
#include "duel/duel_effects.h"
#include "duel/duel_events.h"
#include "duel/duel_lands.h"
#include "duel/duel_queries.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"

namespace {

constexpr int KIND_TIDEKIN = 1;
constexpr int KIND_ZOMBIE = 2;
constexpr int KIND_GOBLIN = 3;
// Land numbers start at 1, which landwalk_bit relies on when it shifts by the number less one.
constexpr int LAND_FEN = 1;
constexpr int LAND_ISLE = 2;
constexpr int LAND_GROVE = 3;
constexpr int LAND_CRAG = 4;
// The flags words the counting creatures give their count effects: lasting, plus two marks of their own.
constexpr uint32_t COUNT_EFFECT_FLAGS = 0x10020;
// The same word with bit 0x2000000 added, passed by the creatures that count lands.
constexpr uint32_t COUNT_EFFECT_FLAGS_LANDS = 0x2010020;
// A counting creature whose scratch amount has this bit asks its values again at the end of the turn.
constexpr int RECOUNT_AT_END_OF_TURN = 0x4000;
// The Generic effect a grove-making tap leaves on the land: a basic land of its source's type while the
// source stays in play.
constexpr uint32_t LAND_BECOMES_GROVE_FLAGS = 0x11020;

int landwalk_bit(int land_type)
{
    // Turns a land number into its ability bit: fen 1 gives 1, isle 2 gives 2, grove 3 gives 4,
    // crag 4 gives 8. A number outside 1 to 5 gives no bit instead of a bad shift.
    return land_type >= 1 && land_type <= 5 ? 1 << (land_type - 1) : 0;
}

// The subject of the query is a card of the lord's kind; in_play_required: and it is in play.
bool subject_of_kind(int kind, bool in_play_required)
{
    // The query may name an empty slot, so both the instance and its row are checked before the
    // row indexes global_cards_data.
    const CardInstance* subject = card_instance_at(g_affected_card_controller, g_affected_card);
    if (subject == nullptr || !card_valid_row(subject->internal_card_id)) return false;
    if (in_play_required && !is_in_play(g_affected_card_controller, g_affected_card)) return false;
    return global_cards_data[subject->internal_card_id].subtype == kind;
}

// A lord's answer to the static queries for the creatures of its kind: +1/+1 and the landwalk of land_word.
void lord_answers(int player, int card, int event, int kind, int land_word, bool boosts, uint32_t extra_abilities)
{
    // Once the lord is out of play its share stops at the next query, with nothing to undo. The
    // lord itself is not excluded, so it gains too if its own row carries the kind.
    if (!is_in_play(player, card)) return;
    if (event != EVENT_POWER && event != EVENT_TOUGHNESS && event != EVENT_ABILITIES) return;
    // The zombie lord looks at the kind of the card alone.
    if (!subject_of_kind(kind, kind != KIND_ZOMBIE)) return;
    // The land word goes through get_hacked_color, so the lord grants the landwalk of whatever
    // land that call returns. Ability bits are combined with OR, so a second lord adds no new bit,
    // while two boosting lords add +2 to power and toughness.
    if (event == EVENT_ABILITIES)
        g_event_result |= landwalk_bit(get_hacked_color(player, card, land_word)) | static_cast<int>(extra_abilities);
    else if (boosts)
        g_event_result += 1;
}

// The count effect a counting creature keeps in its source fields, or null.
CardInstance* count_effect_of(const CardInstance& self)
{
    // The source fields may name a slot that now holds something else. The id check keeps callers
    // from writing their side bits into an unrelated card.
    CardInstance* effect = card_source_instance(self);
    if (effect == nullptr || effect->internal_card_id != g_duel_generated_internal_card_id_1a) return nullptr;
    return effect;
}

// Acts on EVENT_RESOLVE alone. Power and toughness queries are left to the attached effect, so the
// creature adds nothing to them here.
int counting_creature(int player, int card, int event, int amount, int options, uint32_t flags)
{
    if (event == EVENT_RESOLVE) attach_count_effect(player, card, amount, options, flags);
    return 0;
}

constexpr int count_options(int kind, int sides)
{
    // Packs what is counted, whose side is counted and which queries the effect answers into one
    // word. The side bits stay separate so that card_486 and card_423 can change them later
    // without rebuilding the rest.
    return (kind << COUNT_KIND_SHIFT) | sides | COUNT_ANSWERS_POWER | COUNT_ANSWERS_TOUGHNESS;
}

int grove_target_available(int player, int card)
{
    // Uses the same land and protection filter as the selection and the final check in card_423.
    // Keep the three in step, or the ability could be offered without a land to choose, or refuse
    // a land it let the player pick.
    return real_target_available(nullptr, 0, player, 2, 2, TARGET_KIND_IN_PLAY, CARD_TYPE_LAND, 0, 0,
                                 get_protections_from(player, card), 0, 0, -1, -1, -1, -1, 0, 0, 0);
}

}  // namespace

void attach_count_effect(int player, int card, int amount, int options, uint32_t flags)
{
    const int slot = create_legacy_effect(player, card, g_duel_generated_internal_card_id_1a, player, card);
    // With no free slot the creature stays without a count effect, and its source fields are left
    // as they were.
    if (slot == -1) return;
    CardInstance& effect = global_card_instances[player][slot];
    effect.amount = amount;
    effect.scratch2 = options;
    // Added with OR, so flags set while the effect was created are kept.
    effect.flags |= flags;
    CardInstance& self = global_card_instances[player][card];
    // The effect sits on the creature's own side, so the same player number locates it;
    // count_effect_of reads this pair back.
    self.source_player = static_cast<uint8_t>(player);
    self.source_card = slot;
}

int card_034(int player, int card, int event)
{
    lord_answers(player, card, event, KIND_GOBLIN, LAND_CRAG, true, 0);
    return 0;
}

int card_051(int player, int card, int event)
{
    lord_answers(player, card, event, KIND_TIDEKIN, LAND_ISLE, true, 0);
    // Dying, it has every creature of its kind that leaves with it or after it asked again.
    if (event == EVENT_LEAVES_PLAY && (global_card_instances[player][card].flags & FLAG_DYING) &&
        subject_of_kind(KIND_TIDEKIN, true))
        global_card_instances[g_affected_card_controller][g_affected_card].abilities |= 0x0e000000;
    return 0;
}

int card_086(int player, int card, int event)
{
    // Boosts are off for this lord, so power and toughness queries pass through it unchanged and
    // only the ability query gains anything.
    lord_answers(player, card, event, KIND_ZOMBIE, LAND_FEN, false, ABILITY_REGENERATION);
    if (event == EVENT_LEAVES_PLAY && card_event_is_about(player, card)) {
        // The zombies are marked before the reassessment, so that it already meets cards whose
        // abilities must be worked out again.
        dispatch_three_arg_callback_to_cards_in_play(mark_zombie_as_nonregenerable, -1);
        TENTATIVE_reassess_all_cards(0, 255);
    }
    return 0;
}

int mark_zombie_as_nonregenerable(int player, int card, int internal_card_id)
{
    // Sets a mark only; it strips no ability itself.
    if (card_valid_row(internal_card_id) && global_cards_data[internal_card_id].subtype == KIND_ZOMBIE)
        global_card_instances[player][card].abilities |= ABILITY_MARK_ABILITIES;
    return 1;
}

int card_091(int player, int card, int event)
{
    return counting_creature(player, card, event, LAND_FEN, count_options(COUNT_KIND_LANDS, COUNT_CONTROLLER),
                             COUNT_EFFECT_FLAGS_LANDS);
}

int card_486(int player, int card, int event)
{
    if ((event == EVENT_POWER || event == EVENT_TOUGHNESS) && card_event_is_about(player, card)) {
        // Only in its controller's turn does it count the opponent's fens.
        if (CardInstance* effect = count_effect_of(global_card_instances[player][card])) {
            if (player == g_current_player)
                effect->scratch2 |= COUNT_OPPONENT;
            else
                effect->scratch2 &= ~COUNT_OPPONENT;
        }
        return 0;
    }
    return counting_creature(player, card, event, LAND_FEN, count_options(COUNT_KIND_LANDS, COUNT_OPPONENT),
                             COUNT_EFFECT_FLAGS_LANDS);
}

int card_286(int player, int card, int event)
{
    // For a count of cards the amount is a card row, not a land number: the creature passes its
    // own row and selects both sides.
    return counting_creature(player, card, event, global_card_instances[player][card].internal_card_id,
                             count_options(COUNT_KIND_CARDS, COUNT_CONTROLLER | COUNT_OPPONENT), COUNT_EFFECT_FLAGS);
}

int card_038(int player, int card, int event)
{
    return counting_creature(player, card, event, 0, count_options(COUNT_KIND_CREATURES, COUNT_CONTROLLER),
                             COUNT_EFFECT_FLAGS);
}

int card_423(int player, int card, int event)
{
    // Handles the tap ability and the choice of side here; remaining events, among them the
    // EVENT_RESOLVE that attaches the count, fall through to counting_creature in the default
    // case.
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_POWER:
    case EVENT_TOUGHNESS:
        // Attacking, it counts the defending player's groves.
        if (card_event_is_about(player, card))
            if (CardInstance* effect = count_effect_of(self)) {
                // Both side bits are cleared before one is set, so the count covers exactly one
                // player even when the creature has just started or stopped attacking.
                effect->scratch2 &= ~(COUNT_CONTROLLER | COUNT_OPPONENT);
                effect->scratch2 |= (self.state & STATE_ATTACKING) ? COUNT_OPPONENT : COUNT_CONTROLLER;
            }
        return 0;
    case EVENT_END_OF_TURN:
    case EVENT_SIMULATED_TURN_END:
        // The mark is cleared before the two queries, so they run once for each time it is set.
        // Their results are dropped; the calls are made for the recalculation alone.
        if ((event == EVENT_SIMULATED_TURN_END || card_event_is_about(player, card)) && (self.amount & RECOUNT_AT_END_OF_TURN)) {
            self.amount &= ~RECOUNT_AT_END_OF_TURN;
            C_get_abilities(player, card, EVENT_POWER, -1);
            C_get_abilities(player, card, EVENT_TOUGHNESS, -1);
        }
        return 0;
    case EVENT_CAN_ACTIVATE:
        if (self.state & (STATE_TAPPED | STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2)) return 0;
        return grove_target_available(player, card);
    case EVENT_ACTIVATE: {
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_423");
        // Starting at -1 means a selection that reports success without filling in a player still
        // fails the range check below.
        int out[2] = {-1, -1};
        if (C_real_select_target(player, 2, 1 - player, TARGET_KIND_IN_PLAY, CARD_TYPE_LAND, 0, 0,
                                 get_protections_from(player, card), 0, 0, -1, -1, -1, -1, 0, 0, 0, g_text_lines[0], 1,
                                 out) &&
            (out[0] == 0 || out[0] == 1)) {
            // The land is stored in the instance because the ability resolves later, in a separate
            // call.
            self.targets[0].player = out[0];
            self.targets[0].card = out[1];
            self.target_count = 1;
            self.state |= STATE_TAPPED;
        } else {
            g_spell_fizzled = 1;
        }
        return 0;
    }
    case EVENT_RESOLVE_ABILITY: {
        const int target_player = self.targets[0].player;
        const int target_card = self.targets[0].card;
        // The land may have left play or become an illegal target since it was chosen, so it is
        // checked again in full; a failed check fizzles the ability.
        if (self.target_count > 0 &&
            C_real_validate_target(target_player, target_card, nullptr, player, 2, 2, TARGET_KIND_IN_PLAY,
                                   CARD_TYPE_LAND, 0, 0, get_protections_from(player, card), 0, 0, -1, -1, -1, -1, 0,
                                   0, 0)) {
            if (CardInstance* source = card_instance_at(g_card_on_stack_controller, g_card_on_stack)) {
                // The effect makes the land the type its source names, so the type is stored on
                // the source before the effect is created.
                source->amount = LAND_GROVE;
                const int slot = create_legacy_effect(g_card_on_stack_controller, g_card_on_stack,
                                                      g_duel_generated_internal_card_id_0f, target_player, target_card);
                // The effect lies in a slot of the source's controller even when the land belongs
                // to the other player.
                if (slot != -1) global_card_instances[g_card_on_stack_controller][slot].flags |= LAND_BECOMES_GROVE_FLAGS;
            }
        } else {
            g_spell_fizzled = 1;
        }
        // The target is dropped on both paths, so a fizzled use leaves none behind for the next
        // one.
        if (CardInstance* source = card_instance_at(g_card_on_stack_controller, g_card_on_stack)) source->target_count = 0;
        return 0;
    }
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default:
        return counting_creature(player, card, event, LAND_GROVE, count_options(COUNT_KIND_LANDS, COUNT_CONTROLLER),
                                 COUNT_EFFECT_FLAGS_LANDS);
    }
}

int card_065(int player, int card, int event)
{
    // Worked out at each query from the tapped state, so a creature with base toughness 1 answers
    // 4 untapped and 1 as soon as it is tapped.
    if (event == EVENT_TOUGHNESS && card_event_is_about(player, card) &&
        !(global_card_instances[player][card].state & STATE_TAPPED))
        g_event_result += 3;
    return 0;
}

namespace {

const CardBehaviourEntry kLordBehaviours[] = {
    {"card_034", card_034}, {"card_051", card_051}, {"card_086", card_086},
    {"card_091", card_091}, {"card_486", card_486}, {"card_286", card_286},
    {"card_038", card_038}, {"card_423", card_423}, {"card_065", card_065},
};

}  // namespace

// A const object at namespace scope is private to its source file by default; extern lets code
// elsewhere refer to this family.
extern const CardBehaviourFamily g_creatures_lords_behaviours = card_behaviour_family("creatures_lords", kLordBehaviours);
