/*
 * Runs effects that change what a land is, who holds a permanent, or how many attackers one
 * creature blocks. Each effect is a card instance of its own, tied to its subject by the
 * attached_to fields and to its creator by the source fields, with its state kept in amount,
 * scratch, scratch2 and flags. The engine calls the card functions with an event; they answer
 * through g_event_result or g_ai_score, or act at once by killing, creating or moving instances.
 * Since such calls can empty or rename slots, the code copies instances or reads them again around
 * them.
 */
#include "cards/fx_expansion_control.h"

#include <cstdio>

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/enchantments_control.h"
#include "cards/fx_shared_expansion.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_strings.h"
#include "duel/duel_ai_combat.h"
#include "duel/duel_card_state.h"
#include "duel/duel_effects.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_kill.h"
#include "duel/duel_main_phase_combat_damage.h"
#include "duel/duel_queries.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"
#include "duel/duel_turn.h"

namespace {

constexpr int AI_CONTROL_COMBAT_SCORE = 24;
constexpr int EVENT_AI_ATTACKER_SCORE_QUERY = 138;
constexpr int EVENT_AI_BLOCKER_SCORE_QUERY = 139;
constexpr int LAND_CHANGE_REFUSAL_MS = 2500;
constexpr int SOUND_BLOCK = 21;
// Each copy made by block_every_attacker gets exactly these flags in place of the blocker's own.
constexpr uint32_t MULTIBLOCK_COPY_FLAGS = FLAG_MULTIBLOCKER | FLAG_LEAVE_WITHOUT_TRACE;
constexpr uint32_t LOCKED_ARTIFACT_PROTECTION = 0x20000;  // protection from enchantments

bool about_self(int player, int card)
{
    return card_event_is_about(player, card);
}

// ---- lands changed into another basic land --------------------------------------------------------------------

bool is_land_change_of(const CardInstance& effect, int p, int c, int cast_number)
{
    return effect.internal_card_id == g_duel_generated_internal_card_id_23 && is_in_play(p, c) &&
           effect.amount == cast_number;
}

// What land_change_refusal needs to judge a land, passed through the untyped context pointer of
// the target pick.
struct LandChangeContext {
    int player;
    int cast_number;
    const char* refusal;
};

// The slot of the player's row-696 effect of that cast attached to the land, -1 when none.
int land_change_on(int player, int cast_number, int land_player, int land_card)
{
    for (int c = 0; c < g_active_cards_count[player]; ++c) {
        const CardInstance& effect = global_card_instances[player][c];
        if (is_land_change_of(effect, player, c, cast_number) &&
            static_cast<int>(effect.attached_to_player) == land_player && effect.attached_to_card == land_card)
            return c;
    }
    return -1;
}

// Returns nullptr to accept a land, or the text to show when this cast did not change it.
const char* land_change_refusal(int land_player, int land_card, const void* context)
{
    const auto* land = static_cast<const LandChangeContext*>(context);
    if (land_change_on(land->player, land->cast_number, land_player, land_card) != -1) return nullptr;
    return land->refusal;
}

// The land goes back to its own row.
void end_land_change(int effect_player, int effect_card)
{
    // The effect is copied first because kill_card may clear its slot, and the copy still names
    // the land. It must go before the identity is worked out again, or card_696 would answer
    // EVENT_IDENTITY with the changed row once more.
    const CardInstance effect = global_card_instances[effect_player][effect_card];
    kill_card(effect_player, effect_card, KILL_REMOVE);
    CardInstance* land = card_attached_instance(effect);
    if (land == nullptr) return;
    // The mark asks for the land's identity to be worked out anew, and the call on the next line
    // does it at once.
    land->abilities |= ABILITY_MARK_IDENTITY;
    C_get_abilities(effect.attached_to_player, effect.attached_to_card, EVENT_IDENTITY, -1);
}

// Gives back one land of the cast and removes the release effect along with the last. The count
// includes the release effect itself, so it is one more than the lands: three lands give 4, then
// 3, then 2 in successive releases, and at 2 the last land and the release effect both go.
void release_one_land(int player, int card)
{
    CardInstance& self = global_card_instances[player][card];
    // Set before anything else, so that further events of the same upkeep do not free a second
    // land.
    self.scratch2 = 1;
    const int cast_number = self.amount;
    int count = 0;
    int last_player = -1;
    int last_card = -1;
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            const CardInstance& effect = global_card_instances[p][c];
            if (!is_land_change_of(effect, p, c, cast_number)) continue;
            ++count;
            // Only effects attached to a land are candidates, which leaves the release effect out.
            // The last one found is the default choice.
            if (effect.attached_to_card != -1 && effect.attached_to_player != 255 &&
                (card_type_of(effect.attached_to_player, effect.attached_to_card) & CARD_TYPE_LAND)) {
                last_player = p;
                last_card = c;
            }
        }
    if (player == g_active_player && count >= 3) {
        // Two or more lands are still changed: the person chooses which one goes back.
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_411_EFFECT");
        // The text is copied out of g_text_lines because the pick may load other texts there. A
        // simulation shows none and gets an empty string.
        char refusal[TEXT_LINE_BYTES];
        std::snprintf(refusal, sizeof(refusal), "%s", duel_in_simulation() ? "" : g_text_lines[1]);
        const LandChangeContext context{player, cast_number, refusal};
        const TargetDescription d = make_target_description(player, 2, 2, TARGET_KIND_IN_PLAY, CARD_TYPE_LAND);
        int out[2] = {-1, -1};
        // If the person picks nothing, the default from the scan stands and a land still goes
        // back.
        if (pick_fitting_target(d, g_text_lines[0], land_change_refusal, &context, LAND_CHANGE_REFUSAL_MS, out)) {
            last_player = player;
            last_card = land_change_on(player, cast_number, out[0], out[1]);
        }
        // A cancelled pick must not leave the fizzle mark set for whatever the engine handles
        // next.
        g_spell_fizzled = 0;
    }
    if (last_card != -1) end_land_change(last_player, last_card);
    // The slot is tested again, since the kill above may already have emptied it.
    if (count < 3 && global_card_instances[player][card].internal_card_id != -1) kill_card(player, card, KILL_REMOVE);
}

}  // namespace

// Serves two kinds of instance: one attached to a land answers its identity with the row in
// scratch, one attached to nothing is the release effect. A release whose scratch2 starts as
// LAND_CHANGE_RELEASE_MODE waits until an end of turn has cleared it, and so skips the upkeep it
// was made in.
int card_696(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_END_OF_TURN) {
        self.scratch2 = 0;
        return 0;
    }
    if (event == EVENT_IDENTITY && card_event_is_about_attached(self)) {
        // An invalid row leaves the answer as it was, so the land keeps its identity.
        if (card_valid_row(self.scratch)) g_event_result = self.scratch;
        return 0;
    }
    if (g_current_phase == PHASE_UPKEEP && about_self(player, card) && self.scratch2 == 0 &&
        self.attached_to_player == 255 && self.attached_to_card == -1)
        release_one_land(player, card);
    return 0;
}

// ---- control -------------------------------------------------------------------------------------------------

int card_control_FX(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_LEAVES_PLAY:
        if (about_self(player, card) && self.attached_to_card != -1 && self.attached_to_player != 255 &&
            duel_valid_card(self.attached_to_player, self.attached_to_card))
            control_aura_leaves(player, card);
        return 0;
    case EVENT_AI_BLOCKER_SCORE_QUERY:
        if (card_event_is_about_attached(self)) g_ai_score += AI_CONTROL_COMBAT_SCORE;
        return 0;
    case EVENT_AI_ATTACKER_SCORE_QUERY:
        if (card_event_is_about_attached(self)) g_ai_score -= AI_CONTROL_COMBAT_SCORE;
        return 0;
    default: return 0;
    }
}

// ---- the creature that blocks every attacker it can ------------------------------------------------------------

namespace {

// Gives the number a block is recorded under: the band's link for a banded attacker, otherwise its
// own slot. An unbanded attacker in slot 4 gives 4, one with link 2 gives 2.
int band_key(const CardInstance& attacker, int slot)
{
    return attacker.combat_link != 255 ? attacker.combat_link : slot;
}

void remove_multiblock_copies(int blocker_player, int blocker_card)
{
    for (int c = 0; c < g_active_cards_count[blocker_player]; ++c) {
        const CardInstance& copy = global_card_instances[blocker_player][c];
        if (!is_in_play(blocker_player, c) || !card_valid_row(copy.internal_card_id)) continue;
        // The row of the copies is created during the duel and has no fixed number, so copies are
        // known by their function. The row is validated first because it indexes
        // global_cards_data.
        if (global_cards_data[copy.internal_card_id].function != card_317_legacy) continue;
        if (static_cast<int>(copy.source_player) == blocker_player && copy.source_card == blocker_card)
            kill_card(blocker_player, c, KILL_RULE);
    }
}

// The creature itself blocks one attacker or band, and a copy of it is made for each further one
// it may block. With attackers in slot 1, in slots 3 and 4 as a band of link 3, and in slot 6, it
// takes slot 1 while copies take link 3 and slot 6, so count ends at 3.
void block_every_attacker(int bp, int bc)
{
    const int ap = 1 - bp;
    int count = 0;
    CardInstance* blocker = card_instance_at(bp, bc);
    if (blocker == nullptr) return;
    if (!(blocker->state & STATE_BLOCKING)) {
        for (int a = 0; a < g_active_cards_count[ap]; ++a) {
            const CardInstance& attacker = global_card_instances[ap][a];
            if (!is_in_play(ap, a) || !(attacker.state & STATE_ATTACKING)) continue;
            if (!(card_instance_type(attacker) & CARD_TYPE_CREATURE)) continue;
            if (!assign_blocker_to_attacker(bp, bc, ap, a)) continue;
            const bool banded = attacker.combat_link != 255;
            blocker->combat_link = static_cast<uint8_t>(band_key(attacker, a));
            blocker->state |= STATE_BLOCKING;
            if (!banded) card_play_sound(SOUND_BLOCK);
            count = 1;
            break;
        }
        if (count == 0) {
            TENTATIVE_reassess_all_cards(0, 0);
            return;
        }
    } else {
        count = 1;
    }
    // The first block is remembered because the assignment tests in the loop below disturb the
    // blocker's own marks.
    const int b0 = blocker->combat_link;
    int copy_row = -1;
    for (int a = 0; a < g_active_cards_count[ap]; ++a) {
        const CardInstance& attacker = global_card_instances[ap][a];
        if (!is_in_play(ap, a) || !(attacker.state & STATE_ATTACKING)) continue;
        if (!(card_instance_type(attacker) & CARD_TYPE_CREATURE)) continue;
        if (!assign_blocker_to_attacker(bp, bc, ap, a)) continue;
        const int key = band_key(attacker, a);
        // Skips the block already taken and, in a band, each member other than the one whose slot
        // is the link, so that a band gets a single copy.
        if (key == b0 || (attacker.combat_link != 255 && attacker.combat_link != a)) continue;
        // One row serves all copies of this call and is created only when the first is needed. Its
        // function is what remove_multiblock_copies looks for.
        if (copy_row == -1) {
            copy_row = create_a_card_type(blocker->internal_card_id);
            if (copy_row == -1) continue;
            global_cards_data[copy_row].function = card_317_legacy;
            global_cards_data[copy_row].flags = 0;
            global_cards_data[copy_row].card_id = g_multiblock_display_internal_card_id;
        }
        const int slot = add_card_to_hand(bp, copy_row);
        if (slot == -1) continue;
        blocker = &global_card_instances[bp][bc];
        CardInstance& copy = global_card_instances[bp][slot];
        copy.abilities = blocker->abilities;
        copy.flags = MULTIBLOCK_COPY_FLAGS;
        // These two fields tie the copy to its blocker; without them the copies could not be found
        // when it leaves.
        copy.source_player = static_cast<uint8_t>(bp);
        copy.source_card = bc;
        copy.combat_link = static_cast<uint8_t>(key);
        copy.state = blocker->state | STATE_BLOCKING;
        if (card_valid_row(blocker->internal_card_id))
            copy.display_id = static_cast<uint32_t>(global_cards_data[blocker->internal_card_id].card_id);
        ++count;
        g_battlefield_extra_ability_flags |= BATTLEFIELD_MULTIBLOCK;
    }
    // The tests of assign_blocker_to_attacker leave the blocker unmarked: it still blocks its first attacker.
    blocker = &global_card_instances[bp][bc];
    blocker->combat_link = static_cast<uint8_t>(b0);
    blocker->state |= STATE_BLOCKING;
    // A count of 2 or more means at least one copy exists. Each copy then gets the total in amount
    // and the blocker is flagged; a single block needs neither.
    if (count >= 2) {
        for (int c = 0; c < g_active_cards_count[bp]; ++c) {
            CardInstance& copy = global_card_instances[bp][c];
            if (copy_row != -1 && copy.internal_card_id == copy_row) copy.amount = count;
        }
        blocker->flags |= FLAG_MULTIBLOCKER;
    }
    TENTATIVE_reassess_all_cards(0, 0);
}

}  // namespace

// Acts in its holder's turn when defenders are chosen, first claiming the trigger with bit 2 and
// then blocking on EVENT_ACT_NOW. The copies go when the creature leaves, both by trigger and by
// event; a second pass finds none left.
int card_702(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_END_OF_TURN || event == EVENT_SIMULATED_TURN_END) {
        kill_card(player, card, KILL_DESTROY);
        return 0;
    }
    const int bp = self.attached_to_player == 255 ? -1 : self.attached_to_player;
    const int bc = self.attached_to_card;
    if (bp == -1 || bc == -1) return 0;
    if (g_trigger_condition == TRIGGER_CHOOSE_DEFENDERS && about_self(player, card) && g_current_turn == player) {
        if (event == EVENT_WANTS_TO_ACT) g_event_result |= 2;
        if (event == EVENT_ACT_NOW) block_every_attacker(bp, bc);
        return 0;
    }
    if (g_trigger_condition == TRIGGER_LEAVES_PLAY && about_self(player, card) && g_current_turn == player &&
        g_trigger_cause_controller == bp && g_trigger_cause == bc) {
        if (event == EVENT_WANTS_TO_ACT) g_event_result |= 2;
        if (event == EVENT_ACT_NOW && global_card_instances[bp][bc].combat_link != 255) remove_multiblock_copies(bp, bc);
        return 0;
    }
    if (event == EVENT_LEAVES_PLAY && card_event_is_about_attached(self) &&
        global_card_instances[bp][bc].combat_link != 255)
        remove_multiblock_copies(bp, bc);
    return 0;
}

// ---- the control lock ----------------------------------------------------------------------------------------

int card_704(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (self.internal_card_id == -1) return 0;
    // Its source changed sides: the lock is gone (the event goes on).
    if (static_cast<int>(self.source_player) != player && !(self.flags & FLAG_DYING)) kill_card(player, card, KILL_RULE);
    const bool leaving = event == EVENT_LEAVES_PLAY && about_self(player, card);
    const bool source_tapped = event == EVENT_TAPPED && self.source_player != 255 &&
                               g_affected_card_controller == static_cast<int>(self.source_player) &&
                               g_affected_card == self.source_card;
    if (!leaving && !source_tapped) return 0;
    // Another control aura of this player on the same artifact keeps it where it is, so nothing is
    // undone.
    for (int c = 0; c < g_active_cards_count[player]; ++c) {
        if (c == card) continue;
        const CardInstance& other = global_card_instances[player][c];
        if (other.internal_card_id == g_control_aura_legacy_internal_card_id && is_in_play(player, c) &&
            other.attached_to_player == self.attached_to_player && other.attached_to_card == self.attached_to_card)
            return 0;
    }
    CardInstance* artifact = card_attached_instance(self);
    // A tapped source leaves these marks in place; they are removed only when the lock itself
    // leaves.
    if (leaving && artifact != nullptr) {
        artifact->flags &= ~FLAG_SURVIVES_ZERO_TOUGHNESS;
        artifact->abilities &= ~LOCKED_ARTIFACT_PROTECTION;
    }
    const int ap = self.targets[0].player;
    const int ac = self.targets[0].card;
    if (ac == -1) return 0;
    CardInstance* aura = card_instance_at(ap, ac);
    if (aura == nullptr) return 0;
    aura->flags |= FLAG_HOLDS_CONTROL;
    // The artifact moves only if it is not already on the aura's side. With no free slot
    // gain_control gives -1 and the aura's attachment stays unchanged.
    if (ap != static_cast<int>(self.attached_to_player) && artifact != nullptr) {
        const int new_slot = gain_control(self.attached_to_player, self.attached_to_card);
        // gain_control renamed what named the old slot; the aura follows the artifact to its new place.
        if (new_slot != -1) {
            aura->attached_to_player = self.attached_to_player;
            aura->attached_to_card = self.attached_to_card;
        }
    }
    return 0;
}

namespace {

const CardBehaviourEntry kExpansionControlBehaviours[] = {
    {"card_696", card_696},
    {"card_702", card_702},
    {"card_704", card_704},
    {"card_control_FX", card_control_FX},
};

}  // namespace

// extern is needed because a const at namespace scope is otherwise private to its source file.
extern const CardBehaviourFamily g_fx_expansion_control_behaviours =
    card_behaviour_family("fx_expansion_control", kExpansionControlBehaviours);
