/*
 * Resolves five sorceries that move artifacts and creatures between zones or destroy artifacts.
 * Two of them choose a graveyard card while being cast: prepare puts an instance of it in hand,
 * marked as on the stack, and stores the graveyard index in the spell's amount for use on
 * resolving. The others do their main work on resolving, though the trade takes its sacrifice at
 * cast and keeps the cost of it in amount. Choices come from a dialog on the human side and from a
 * highest-value search otherwise, and a failed one is reported through g_spell_fizzled.
 */
#include "cards/sorceries2_artifacts.h"

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/enchantments_control.h"
#include "cards/instants_shared.h"
#include "cards/instants_shared_spells.h"
#include "cards/sorceries_zones.h"
#include "data/global_strings.h"
#include "duel/duel_events.h"
#include "duel/duel_kill.h"
#include "duel/duel_mana.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"
#include "duel/duel_texts.h"

namespace {

constexpr int SOUND_SACRIFICED = 15;
// A chooser that answers at once is shown the list this often before it is given the first fitting card.
constexpr int PICKS_LIMIT = 32;

// The human answers on the screen; the computer, the simulation and a demonstration duel choose by rule.
bool human_side(int player)
{
    return player == g_active_player && !duel_in_simulation() && g_duel_network_state != 1;
}

bool row_is(int row, int type)
{
    // The row number is checked before the table is read, so an invalid entry answers false
    // instead of indexing outside the table.
    return card_valid_row(row) && (global_cards_data[row].type & type);
}

// The entries of a zone list whose row has the type, marked selectable; answers how many.
int mark_of_type(const int32_t* list, int length, int type, int* marks)
{
    int count = 0;
    for (int i = 0; i < length; ++i) {
        // marks runs parallel to the list: marks[i] speaks for list[i], so a picked index can be
        // used on the zone itself.
        marks[i] = row_is(list[i], type) ? 1 : 0;
        count += marks[i];
    }
    return count;
}

// The hand instance made for a card chosen while the spell is cast: entering until the spell resolves, kept as
// the first target with the zone index in the scratch amount. False when there was no room for it.
bool prepare(int player, int card, int row, int index)
{
    const int slot = add_card_to_hand(player, row);
    if (slot == -1) return false;
    global_card_instances[player][slot].state |= STATE_ON_STACK;
    store_first_target(player, card, player, slot);
    global_card_instances[player][card].amount = index;
    return true;
}

CardInstance* prepared_instance(int player, int card)
{
    const CardInstance& self = global_card_instances[player][card];
    if (self.target_count == 0) return nullptr;
    return card_instance_at(self.targets[0].player, self.targets[0].card);
}

}  // namespace

// A generic cost of 4 with no coloured cost gives 4, and a free artifact gives 0. A generic 2 with
// a coloured cost of 1, a negative generic cost or an invalid row gives 1.
int artifact_converted_cost(int internal_card_id)
{
    if (!card_valid_row(internal_card_id)) return 1;
    const CardData& row = global_cards_data[internal_card_id];
    return row.colored_cost == 0 && row.generic_cost >= 0 ? row.generic_cost : 1;
}

int card_358(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_358");
        pick_player_target(player, card, 2, g_text_lines[0]);
        return 0;
    case EVENT_RESOLVE: {
        // A player target is stored with card -1; a permanent or a missing target leaves owner at
        // -1, and the spell fizzles without moving anything.
        const int owner = self->target_count > 0 && self->targets[0].card == -1 ? self->targets[0].player : -1;
        if (owner != 0 && owner != 1) {
            g_spell_fizzled = 1;
            end_spell(player, card, KILL_DESTROY);
            return 0;
        }
        int32_t* graveyard = global_graveyard_slots[owner];
        const int length = zone_list_length(graveyard);
        int picks[DUEL_ZONE_ENTRIES];
        int picked = 0;
        if (human_side(player)) {
            int marks[DUEL_ZONE_ENTRIES];
            const int artifacts = mark_of_type(graveyard, length, CARD_TYPE_ARTIFACT, marks);
            if (artifacts > 0) {
                load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_358");
                picked = select_from_graveyard_with_dialog(player, graveyard, marks, length, g_text_lines[1], "", "",
                                                           artifacts, picks, 0, 1);
            }
        } else {
            const int best = find_highest_value_graveyard_card_by_type(owner, CARD_TYPE_ARTIFACT);
            if (best != -1) picks[picked++] = best;
        }
        // taken guards against an index picked twice and defers the removal: the graveyard stays
        // unshifted while cards go up, so later picks still point at the right entries. The last
        // pick ends on top.
        bool taken[DUEL_ZONE_ENTRIES] = {};
        for (int i = 0; i < picked; ++i) {
            const int index = picks[i];
            if (index < 0 || index >= length || taken[index] || !row_is(graveyard[index], CARD_TYPE_ARTIFACT)) continue;
            taken[index] = true;
            real_put_on_top_of_deck(owner, graveyard[index]);
        }
        // The rest of the graveyard keeps its order.
        int kept = 0;
        // Closes the gaps in place: with entries 0 and 2 taken from A, B, C, D, it leaves B, D and
        // fills the last two places with -1, the mark that ends the list.
        for (int i = 0; i < length; ++i)
            if (!taken[i]) graveyard[kept++] = graveyard[i];
        for (int i = kept; i < length; ++i) graveyard[i] = -1;
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

int card_154(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: return graveyard_has_type(player, CARD_TYPE_ARTIFACT);
    case EVENT_CAST: {
        if (!card_event_is_about(player, card)) return 0;
        const int32_t* graveyard = global_graveyard_slots[player];
        int index = -1;
        if (human_side(player)) {
            load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_154");
            // Asks until an artifact is picked or no card is. A wrong card brings a refusal and
            // another question; once the question limit is reached, the first artifact in the
            // graveyard is taken instead.
            for (int pick = 0;; ++pick) {
                if (duel_question_bound_reached(player, pick, PICKS_LIMIT)) {
                    index = -1;
                    for (int i = 0; i < DUEL_ZONE_ENTRIES && graveyard[i] != -1 && index == -1; ++i)
                        if (row_is(graveyard[i], CARD_TYPE_ARTIFACT)) index = i;
                    break;
                }
                index = show_deck(player, graveyard, DUEL_ZONE_ENTRIES, g_text_lines[0], 0,
                                  duel_text_line(DUEL_UI_STRINGS_FILE, "BUTTONLABELS", 0));
                if (index == -1 || row_is(graveyard[index], CARD_TYPE_ARTIFACT)) break;
                show_spell_refusal(g_text_lines[1]);
                index = -1;
            }
        } else {
            index = find_highest_value_graveyard_card_by_type(player, CARD_TYPE_ARTIFACT);
        }
        // The test for -1 must come first, since the next one uses index to read the graveyard,
        // and prepare comes last so that no hand instance is made for a rejected choice.
        if (index == -1 || !row_is(graveyard[index], CARD_TYPE_ARTIFACT) || !prepare(player, card, graveyard[index], index))
            g_spell_fizzled = 1;
        return 0;
    }
    case EVENT_RESOLVE: confirm_graveyard_card(player, card, CARD_TYPE_ARTIFACT); return 0;
    default: return 0;
    }
}

int card_151(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: return graveyard_has_type(player, CARD_TYPE_CREATURE);
    case EVENT_CAST: {
        if (!card_event_is_about(player, card)) return 0;
        const int32_t* graveyard = global_graveyard_slots[player];
        const int length = zone_list_length(graveyard);
        int index = -1;
        if (human_side(player)) {
            int marks[DUEL_ZONE_ENTRIES];
            load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_151");
            int pick = -1;
            if (mark_of_type(graveyard, length, CARD_TYPE_CREATURE, marks) > 0 &&
                select_from_graveyard_with_dialog(player, graveyard, marks, length, g_text_lines[0], "", "", 1, &pick, 0,
                                                  1) > 0)
                index = pick;
        } else {
            index = find_highest_value_graveyard_card_by_type(player, CARD_TYPE_CREATURE);
        }
        if (index < 0 || index >= length || !row_is(graveyard[index], CARD_TYPE_CREATURE) ||
            !prepare(player, card, graveyard[index], index))
            g_spell_fizzled = 1;
        return 0;
    }
    case EVENT_RESOLVE: {
        const CardInstance& self = global_card_instances[player][card];
        const int index = self.amount;
        CardInstance* prepared = prepared_instance(player, card);
        const int entry = index >= 0 && index < DUEL_ZONE_ENTRIES ? global_graveyard_slots[player][index] : -1;
        // The graveyard may have shifted since the cast. If entry 2 was chosen and entry 0 has
        // left, index 2 now holds the card that followed, and unless that one has the same row the
        // comparison fails and nothing enters play. The match is by row number, not by individual
        // card.
        if (prepared != nullptr && prepared->internal_card_id == entry && row_is(entry, CARD_TYPE_CREATURE)) {
            const CardTargetPair target = self.targets[0];
            // The prepared instance itself becomes the permanent. Its mark from the cast is
            // dropped first, and process_card_enters_play then sets and clears the mark for its
            // own events.
            prepared->state &= ~STATE_ON_STACK;
            process_card_enters_play(target.player, target.card);
            remove_card_from_graveyard(player, index);
        } else {
            // The creature left the graveyard: the card made for it goes too, rather than staying in no zone.
            if (prepared != nullptr) prepared->internal_card_id = -1;
            g_spell_fizzled = 1;
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

int card_161(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_RESOLVE:
        // Both sides are swept, the caster's included, and anything with the artifact bit counts,
        // artifact creatures too. is_in_play is asked just before each kill, so a card that left
        // because of an earlier one is passed over.
        for (int p = 0; p < DUEL_PLAYERS; ++p)
            for (int c = 0; c < g_active_cards_count[p]; ++c)
                if (is_in_play(p, c) && (card_type_of(p, c) & CARD_TYPE_ARTIFACT)) kill_card(p, c, KILL_DESTROY);
        end_spell(player, card, KILL_DESTROY);
        return 0;
    default: return 0;
    }
}

int card_361(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    const TargetDescription own_artifact =
        make_target_description(player, player, player, TARGET_KIND_IN_PLAY, CARD_TYPE_ARTIFACT);
    switch (event) {
    case EVENT_CAN_CAST: return target_available(nullptr, 0, own_artifact);
    case EVENT_CAST: {
        if (!card_event_is_about(player, card)) return 0;
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_361");
        int out[2] = {-1, -1};
        // The sacrifice is a cost, taken before resolution. Declining it clears target_count, so
        // no earlier target is left behind.
        if (!select_cost_by_description(own_artifact, player, card, duel_in_simulation() ? "" : g_text_lines[0], 1,
                                        out)) {
            g_spell_fizzled = 1;
            self->target_count = 0;
            return 0;
        }
        store_first_target(player, card, out[0], out[1]);
        const CardTargetPair sacrificed = self->targets[0];
        // The cost is read before kill_card, because the instance may no longer hold its row
        // afterwards.
        self->amount = artifact_converted_cost(global_card_instances[sacrificed.player][sacrificed.card].internal_card_id);
        card_play_sound(SOUND_SACRIFICED);
        kill_card(sacrificed.player, sacrificed.card, KILL_SACRIFICE);
        return 0;
    }
    case EVENT_RESOLVE: {
        int32_t* library = global_library[player];
        const int length = zone_list_length(library);
        int index = -1;
        if (player == g_active_player) {
            int marks[DUEL_ZONE_ENTRIES];
            const int artifacts = mark_of_type(library, length, CARD_TYPE_ARTIFACT, marks);
            if (artifacts > 0 && human_side(player)) {
                load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_361");
                int pick = -1;
                if (select_from_graveyard_with_dialog(player, library, marks, length, g_text_lines[1], "", "", 1, &pick,
                                                      1, 1) > 0)
                    index = pick;
            }
        } else {
            index = find_highest_value_library_card_by_type(player, player, CARD_TYPE_ARTIFACT);
        }
        if (index < 0 || index >= length || !row_is(library[index], CARD_TYPE_ARTIFACT)) {
            g_spell_fizzled = 1;
        } else {
            const int row = library[index];
            // An artifact of cost 5 for a sacrificed 2 leaves 3 to pay; cost 4 for a sacrificed 6
            // gives -2, which becomes 0, with nothing refunded.
            const int owed = artifact_converted_cost(row) - self->amount;
            const int diff = owed > 0 ? owed : 0;
            const int slot = add_card_to_hand(player, row);
            if (slot != -1) {
                // Removal from the library waits until a hand slot exists; without one the card
                // stays where it was. row was copied out earlier, because the removal changes what
                // library[index] holds.
                global_card_instances[player][slot].state |= STATE_ON_STACK;
                remove_card_from_deck(player, index);
                bool paid = diff == 0;
                // g_spell_fizzled is borrowed as the answer of the payment: cleared before, read
                // after, then cleared again, so failing to pay costs the found card without
                // marking the spell itself as fizzled.
                if (!paid && has_mana(player, COLOR_ANY, diff)) {
                    g_spell_fizzled = 0;
                    charge_mana(player, COLOR_COLORLESS, diff);
                    paid = g_spell_fizzled != 1;
                    g_spell_fizzled = 0;
                }
                if (paid) {
                    global_card_instances[player][slot].state &= ~STATE_ON_STACK;
                    process_card_enters_play(player, slot);
                } else {
                    kill_card(player, slot, KILL_DESTROY);
                }
            }
        }
        // Runs whether or not an artifact was found or paid for.
        shuffle_duel_library(player, player);
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

namespace {
const CardBehaviourEntry kSorceries2ArtifactsBehaviours[] = {
    {"card_151", card_151}, {"card_154", card_154}, {"card_161", card_161},
    {"card_358", card_358}, {"card_361", card_361},
};
}  // namespace
// extern gives the constant external linkage; a const at namespace scope is otherwise local to its
// source file, and other files could not refer to it.
extern const CardBehaviourFamily g_sorceries2_artifacts_behaviours =
    card_behaviour_family("sorceries2_artifacts", kSorceries2ArtifactsBehaviours);
