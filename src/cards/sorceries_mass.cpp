/*
 * Carries out the sorceries that destroy permanents, in sweeps or by chosen target, and those that
 * deal X damage across both sides. A card function is called once per event: the can-cast event
 * answers whether the spell may be cast, the cast event stores targets or X in the card's own
 * instance, and the resolve event reads them back, acts and calls end_spell. Plain sweeps have
 * nothing to choose and skip the cast step. Targets are checked again at resolution because the
 * board may have changed since the cast. The table at the end pairs card names with these
 * functions.
 */
#include "cards/sorceries_mass.h"

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/creatures_shared.h"
#include "cards/instants_shared_spells.h"
#include "cards/quorane_shared.h"
#include "data/checked_format.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_strings.h"
#include "duel/duel_damage.h"
#include "duel/duel_events.h"
#include "duel/duel_kill.h"
#include "duel/duel_lands.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"
#include "duel/duel_support.h"

namespace {

constexpr int LAND_ISLE = 2;
constexpr int LAND_CRAG = 4;
constexpr int LAND_MEADOW = 5;
// The card id by which the Graveyard effect row knows the land breaker whose damage it deals.
constexpr int LAND_BREAKER_CARD_ID = 265;
constexpr int PERMANENT_TYPES =
    CARD_TYPE_LAND | CARD_TYPE_CREATURE | CARD_TYPE_ENCHANTMENT | CARD_TYPE_ARTIFACT | TARGET_TYPE_TOKENS;

// Destroys every card in play, player 0's first, that the test accepts.
template <typename Accept>
void sweep(int mode, Accept accept)
{
    // The card count is read again on each pass and is_in_play is asked just before each kill, so
    // a card that an earlier kill has already taken out of play is passed over.
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c)
            if (is_in_play(p, c) && accept(p, c)) kill_card(p, c, mode);
}

// The type is a mask and one shared bit is enough, so a card that is both artifact and creature
// falls to a creature sweep. The mode goes unchanged to kill_card.
int type_sweep(int player, int card, int event, int type, int mode)
{
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_RESOLVE:
        sweep(mode, [type](int p, int c) { return (card_type_of(p, c) & type) != 0; });
        end_spell(player, card, KILL_DESTROY);
        return 0;
    default: return 0;
    }
}

// A single permanent destroyed: the description, its 108 and its 113.
int single_destruction(int player, int card, int event, const TargetDescription& d)
{
    // The cast event falls to the default here, because the callers handle target choice
    // themselves before handing over the other events.
    switch (event) {
    case EVENT_CAN_CAST: return target_available(nullptr, 0, d);
    case EVENT_RESOLVE:
        // The target chosen at cast is held against the same description again. If it no longer
        // fits, nothing is killed and the spell is marked as fizzled; end_spell runs on both
        // paths.
        if (first_target_fits(player, card, d)) {
            const CardTargetPair target = global_card_instances[player][card].targets[0];
            kill_card(target.player, target.card, KILL_RULE);
        } else {
            g_spell_fizzled = 1;
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    default: return 0;
    }
}

// The lands of the basic land type the X land breaker destroys, by the card's land words.
TargetDescription breaker_lands(int player, int card, int whose_computer)
{
    TargetDescription d = card_target_description(player, card, whose_computer, CARD_TYPE_LAND);
    // The selector is numbered one below the land words: an unchanged word of 4 gives selector 3.
    // The word is read through get_hacked_color each time, so a changed land word changes which
    // lands may be picked.
    d.land_selector = get_hacked_color(player, card, LAND_CRAG) - 1;
    return d;
}

// Shared by the two X damage sorceries; the flag says which creatures are hit, those with flying
// or those without. Players are hit in both cases.
int flying_sweep(int player, int card, int event, bool flying)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    switch (event) {
    // Only g_other_player is held to a mana test here; the other player may always try the cast.
    case EVENT_CAN_CAST: return player == g_other_player ? has_mana(player, COLOR_ANY, 2) != 0 : 1;
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        // Integer division: a count of 2 takes 18 off the modifier and a count of 5 takes 7 off,
        // so the penalty shrinks as the count grows.
        g_ai_modifier -= 36 / count_active_card_instances_plus_one(player, card);
        // g_x_value is a shared global, so X is kept in the instance for the resolution to read.
        self->amount = g_x_value;
        return 0;
    case EVENT_RESOLVE: {
        const int x = self->amount;
        // The caster's side is dealt with first, the player before the creatures, and then the
        // opponent's side in the same order.
        for (int p : {player, 1 - player}) {
            damage_player(p, x, player, card);
            for (int c = 0; c < g_active_cards_count[p]; ++c) {
                if (!is_in_play(p, c) || !(card_type_of(p, c) & CARD_TYPE_CREATURE)) continue;
                // Flying is asked for each creature as its turn comes, not gathered beforehand, so
                // the answer reflects the damage already dealt in this loop.
                const bool flies = (C_get_abilities(p, c, EVENT_ABILITIES, -1) & ABILITY_FLYING) != 0;
                if (flies == flying) damage_creature(p, c, x, player, card);
            }
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

}  // namespace

int card_164(int player, int card, int event)
{
    return type_sweep(player, card, event, CARD_TYPE_ENCHANTMENT, KILL_RULE);
}

int card_150(int player, int card, int event)
{
    return type_sweep(player, card, event, CARD_TYPE_LAND, KILL_RULE);
}

// KILL_DESTROY is passed where the enchantment and land sweeps pass KILL_RULE; this is the mode
// that leaves creatures their regeneration.
int card_149(int player, int card, int event)
{
    return type_sweep(player, card, event, CARD_TYPE_CREATURE, KILL_DESTROY);
}

int card_168(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_RESOLVE: {
        // The land word is read once, at resolution, and captured by value, so every land is
        // measured against the same type while the sweep is killing cards.
        const int land_type = get_hacked_color(player, card, LAND_ISLE);
        sweep(KILL_RULE, [land_type](int p, int c) {
            return (card_type_of(p, c) & CARD_TYPE_LAND) && card_has_basic_land_type(p, c, land_type);
        });
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

int card_160(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_RESOLVE:
        // The land type must be in amount before the walk starts, as the dispatch call carries
        // only the spell's position and the helper, no land type.
        self->amount = get_hacked_color(player, card, LAND_MEADOW);
        dispatch_function_to_all_cards_in_play(player, card, helper_destroy_basiclandtype, -1);
        end_spell(player, card, KILL_DESTROY);
        return 0;
    default: return 0;
    }
}

// The description is built for every event, so resolution tests the land against the same rules
// for which the can-cast answer was given. Only the cast event is handled here; the rest goes to
// single_destruction.
int card_157(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    const TargetDescription d = card_target_description(player, card, 2, CARD_TYPE_LAND);
    if (event != EVENT_CAST) return single_destruction(player, card, event, d);
    if (!card_event_is_about(player, card)) return 0;
    load_card_prompt(CARD_PROMPTS_FILE, "CARD_157");
    // Cleared before the pick so that a target left from earlier cannot be taken for this cast's
    // choice.
    self->target_count = 0;
    if (!select_target_land_and_store(player, 2, card)) {
        g_spell_fizzled = 1;
        self->target_count = 0;
        return 0;
    }
    g_ai_modifier += 36;
    // Taking one's own land outweighs the bonus just given: 36 less 60 leaves a net change of -24.
    if (self->targets[0].player == player) g_ai_modifier -= 60;
    if (g_spell_fizzled == 1) self->target_count = 0;
    return 0;
}

int card_162(int player, int card, int event)
{
    // One description serves the cast and the resolution check, so a permanent that could be
    // picked is refused later only if it has itself changed or gone.
    const TargetDescription d = card_target_description(player, card, 1 - player, PERMANENT_TYPES);
    if (event != EVENT_CAST) return single_destruction(player, card, event, d);
    if (!card_event_is_about(player, card)) return 0;
    g_ai_modifier -= 48 / count_active_card_instances_plus_one(player, card);
    load_card_prompt(CARD_PROMPTS_FILE, "CARD_162");
    pick_first_target(player, card, d, g_text_lines[0]);
    return 0;
}

int card_500(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    TargetDescription d = card_target_description(player, card, 1 - player, CARD_TYPE_CREATURE);
    // This forbids the artifact bit on top of requiring a creature, so an artifact creature is not
    // a legal target.
    d.forbidden_type_mask = CARD_TYPE_ARTIFACT;
    switch (event) {
    case EVENT_CAN_CAST: {
        int count = 0;
        target_available(&count, 0, d);
        // Both targets are compulsory, so a single legal creature is not enough to cast the spell.
        return count >= 2;
    }
    case EVENT_CAST: {
        if (!card_event_is_about(player, card) || g_spell_fizzled == 1) return 0;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_500");
        // g_text_lines is a shared buffer; copying both prompts out first keeps the second intact
        // whatever the first pick loads there.
        char prompts[2][TEXT_LINE_BYTES];
        checked_sprintf(prompts[0], sizeof(prompts[0]), "%s", g_text_lines[0]);
        checked_sprintf(prompts[1], sizeof(prompts[1]), "%s", g_text_lines[1]);
        self->target_count = 0;
        // Failing either pick calls off the whole spell, even if the first creature was already
        // chosen.
        for (int i = 0; i < 2; ++i)
            if (pick_marked_target(player, card, d, prompts[i]) != SpellPick::Picked) {
                g_spell_fizzled = 1;
                break;
            }
        // The marks are removed whether the picks succeeded or not; otherwise they would outlast
        // the choice.
        clear_choice_marks(player, card);
        if (g_spell_fizzled == 1) self->target_count = 0;
        return 0;
    }
    case EVENT_RESOLVE: {
        if (self->target_count == 0) {
            damage_player(player, 5, player, card);
        } else {
            // The price is owed if at least one removal went through: with two targets and one
            // gone illegal, the other is removed and the caster takes 5. Only when both fail does
            // the spell fizzle without damage.
            int failed = 0;
            for (int i = 0; i < self->target_count; ++i) {
                const CardTargetPair target = self->targets[i];
                if (validate_target(target.player, target.card, nullptr, d))
                    kill_card(target.player, target.card, KILL_REMOVE);
                else
                    ++failed;
            }
            if (failed == self->target_count)
                g_spell_fizzled = 1;
            else
                damage_player(player, 5, player, card);
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

int card_418(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    switch (event) {
    case EVENT_CAN_CAST: {
        int count = 0;
        target_available(&count, 0, breaker_lands(player, card, 2));
        // The number of legal lands caps X, so the caster cannot pay for more than can be
        // targeted. During an activation scan the shared maximum is left alone.
        if (!g_activation_scan_flags) g_max_x_value = count;
        if (player == g_other_player && (count == 0 || !has_mana(player, COLOR_ANY, 4))) return 0;
        return 1;
    }
    case EVENT_CAST: {
        if (!card_event_is_about(player, card)) return 0;
        g_ai_modifier -= 36 / count_active_card_instances_plus_one(player, card);
        self->target_count = 0;
        const TargetDescription d = breaker_lands(player, card, 1 - player);
        const int x = g_x_value;
        // The loop ends at the first pick that is not made and keeps the earlier ones: with X at
        // 3, stopping on the third pick leaves two targets. The prompt is loaded anew each pass
        // because its buffer is shared, then filled with the pick's number and X.
        for (int i = 1; i <= x && g_spell_fizzled != 1; ++i) {
            char text[TEXT_LINE_BYTES] = "";
            if (load_card_prompt(CARD_PROMPTS_FILE, "CARD_418") > 0) checked_sprintf(text, sizeof(text), g_text_lines[0], i, x);
            if (pick_marked_target(player, card, d, text) != SpellPick::Picked) break;
        }
        clear_choice_marks(player, card);
        if (g_spell_fizzled == 1) self->target_count = 0;
        return 0;
    }
    case EVENT_RESOLVE: {
        const TargetDescription d = breaker_lands(player, card, 2);
        // Counts the lands that passed the second check, not X, so a land that became illegal adds
        // nothing to the damage that follows.
        int destroyed = 0;
        for (int i = 0; i < self->target_count; ++i) {
            const CardTargetPair target = self->targets[i];
            if (!validate_target(target.player, target.card, nullptr, d)) continue;
            kill_card(target.player, target.card, KILL_RULE);
            ++destroyed;
        }
        if (destroyed == 0) {
            g_spell_fizzled = 1;
        } else {
            // The damage follows once the lands are in their graveyards: the Graveyard effect knows this card
            // by its card id and deals the number destroyed.
            const int slot = add_card_to_hand(player, g_duel_generated_internal_card_id_12);
            if (slot != -1) {
                CardInstance& effect = global_card_instances[player][slot];
                effect.base_internal_card_id = self->internal_card_id;
                // The effect card is made as a hand card; this bit moves it into play, so the hand
                // count is not raised for it.
                effect.state |= STATE_IN_PLAY;
                effect.display_id = LAND_BREAKER_CARD_ID;
                effect.amount = destroyed;
                TENTATIVE_set_timestamps(player, slot);
            }
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

int card_158(int player, int card, int event)
{
    return flying_sweep(player, card, event, false);
}

int card_163(int player, int card, int event)
{
    return flying_sweep(player, card, event, true);
}

namespace {
const CardBehaviourEntry kSorceriesMassBehaviours[] = {
    {"card_149", card_149}, {"card_150", card_150}, {"card_157", card_157}, {"card_158", card_158},
    {"card_160", card_160}, {"card_162", card_162}, {"card_163", card_163}, {"card_164", card_164},
    {"card_168", card_168}, {"card_418", card_418}, {"card_500", card_500},
};
}  // namespace
// A const at namespace scope is private to its file by default; extern gives this one a name that
// other files can link to.
extern const CardBehaviourFamily g_sorceries_mass_behaviours =
    card_behaviour_family("sorceries_mass", kSorceriesMassBehaviours);
