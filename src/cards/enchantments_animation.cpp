/*
 * Handles five enchantments: one returns a creature from a graveyard, two turn artifacts into
 * creatures, one becomes a copy of an artifact, and one lets a wall attack. Each handler receives
 * duel events; a choice made at cast is stored in the card's targets and read back when the card
 * resolves. The artifact effects build a dynamic card row, keep its number in scratch, and put it
 * into g_event_result when an identity query asks what a card currently is. scratch2 holds either
 * the mark of a reserved creature or a song effect's count, depending on the card that owns it.
 */
#include "cards/enchantments_animation.h"

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/creatures_shared.h"
#include "cards/enchantments_control.h"
#include "cards/enchantments_shared_patterns.h"
#include "cards/instants_shared.h"
#include "data/checked_format.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_strings.h"
#include "duel/duel.h"
#include "duel/duel_card_state.h"
#include "duel/duel_effects.h"
#include "duel/duel_events.h"
#include "duel/duel_kill.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_targeting.h"
#include "duel/duel_texts.h"

namespace {

// Only rows built by song_identity get this, and it replaces whatever flags the new row had. The
// rows made by card_110 keep theirs.
constexpr uint32_t ROW_FLAG_ANIMATED_ROW = 0x8000;
// Added to the power bonus once, as the creature enters: a creature of power 3 fights as 2.
// Toughness is not touched.
constexpr int REANIMATED_POWER_PENALTY = -1;
// Taken off g_ai_modifier when card_110 is cast with a target, and not when the choice fails.
constexpr int AI_HINT_ANIMATION = 24;
// The two rows a copy takes as they are now, without their entry choices.
constexpr int COPY_AS_IT_IS_CARD_IDS[] = {519, 525};
// The song-animation effect's flags: it does not end with the turn and is made for its card.
constexpr uint32_t SONG_EFFECT_FLAGS = 0x10020;

// Guards each use of a scratch value as an identity. The range is tested first, so the table is
// never indexed with a number outside it, and a row whose card_id is -1 is refused.
bool valid_dynamic_row(int row)
{
    return row >= CARD_FIRST_DYNAMIC_ROW && row < CARD_TABLE_ROWS && global_cards_data[row].card_id != -1;
}

// The pass is a bit inside g_land_can_be_played, which carries more than land plays. The identity
// answers here are given only while that bit is clear.
bool first_identity_pass()
{
    return !(g_land_can_be_played & TURN_IDENTITY_SECOND_PASS);
}

// A negative generic cost counts as 0, so it can't make a power or toughness negative.
int generic_of(const CardData& row)
{
    return row.generic_cost > 0 ? row.generic_cost : 0;
}

// ---- the reanimation aura ----

bool graveyard_holds_creature(int player)
{
    // Reads the type mask kept for the graveyard and does not walk its entries, so a picked entry
    // still has its own row checked before use.
    return (g_graveyard_card_types[player] & CARD_TYPE_CREATURE) != 0;
}

// The graveyard the caster takes from: 0 or 1, -1 cancelled.
int reanimation_graveyard(int player, int card)
{
    const bool first = graveyard_holds_creature(0);
    const bool second = graveyard_holds_creature(1);
    if (!first && !second) return -1;
    // A simulated duel must not open a dialog, so there even the human's choice takes the
    // computer's path. The draw runs only when both graveyards qualify; with one, the answer is
    // forced.
    if (player != g_active_player || duel_in_simulation()) {
        if (first && second) return ai_recorded_random(2);
        return first ? 0 : 1;
    }
    // With a single possible graveyard the human is not asked either.
    if (!(first && second)) return first ? 0 : 1;
    load_card_prompt(CARD_PROMPTS_FILE, "CARD_306");
    // The format adds five characters, three spaces and two line breaks, so the 12 extra bytes
    // cover them and the terminator.
    char text[3 * TEXT_LINE_BYTES + 12];
    checked_sprintf(text, sizeof(text), " %s\n %s\n %s", g_text_lines[0], g_text_lines[1], g_text_lines[2]);
    const int answer = duel_screen()->do_dialog(player, player, card, -1, -1, text, 0);
    // The first two answers are used directly as graveyard numbers; the third line, or any other
    // answer, cancels the cast.
    return answer == 0 || answer == 1 ? answer : -1;
}

// The index of the graveyard card the caster takes: -1 cancelled.
int reanimation_index(int player, int graveyard)
{
    if (player != g_active_player || duel_in_simulation())
        return find_highest_value_graveyard_card_by_type(graveyard, CARD_TYPE_CREATURE);
    load_card_prompt(CARD_PROMPTS_FILE, "CARD_306");
    char title[TEXT_LINE_BYTES + 100];
    if (graveyard == 0) {
        checked_sprintf(title, sizeof(title), "%s", g_text_lines[4]);
    } else {
        char name[sizeof(g_duel_message_text)];
        copy_opponent_name_prefix(name);
        checked_sprintf(title, sizeof(title), g_text_lines[3], name);
    }
    int count = 0;
    int selectable[DUEL_ZONE_ENTRIES];
    // The list ends at the first -1 or at the zone's size. Non-creatures stay in the list but
    // can't be selected, which keeps the returned index equal to the graveyard index.
    while (count < DUEL_ZONE_ENTRIES && global_graveyard_slots[graveyard][count] != -1) {
        const int row = global_graveyard_slots[graveyard][count];
        selectable[count] = card_valid_row(row) && (global_cards_data[row].type & CARD_TYPE_CREATURE) ? 1 : 0;
        ++count;
    }
    const int index = select_card_from_graveyard(player, global_graveyard_slots[graveyard], selectable, count, title, 0,
                                                 duel_text_line(DUEL_UI_STRINGS_FILE, "DIALOGBUTTONS", 1));
    return index >= 0 && index < count && selectable[index] ? index : -1;
}

// Reserves the creature without removing it from its graveyard: a separate instance is made now,
// and the graveyard entry goes only when the aura resolves. If the spell is cancelled or
// countered, dropping that instance is enough to undo everything.
void reanimation_cast(int player, int card)
{
    CardInstance& self = global_card_instances[player][card];
    self.target_count = 0;
    const int graveyard = reanimation_graveyard(player, card);
    if (graveyard == -1) {
        g_spell_fizzled = 1;
        return;
    }
    const int index = reanimation_index(player, graveyard);
    const int row = index >= 0 ? global_graveyard_slots[graveyard][index] : -1;
    if (!card_valid_row(row) || !(global_cards_data[row].type & CARD_TYPE_CREATURE)) {
        g_spell_fizzled = 1;
        return;
    }
    // The hand is used only to obtain an instance slot; the state set below takes the card out of
    // it.
    const int slot = add_card_to_hand(player, row);
    if (slot == -1) {
        g_spell_fizzled = 1;
        return;
    }
    // Held apart, in no zone, until the aura resolves.
    CardInstance& creature = global_card_instances[player][slot];
    creature.state |= STATE_ON_STACK;
    // Ownership follows the graveyard the card came from, not the caster, so a creature taken from
    // the opponent still belongs to the opponent.
    if (graveyard == 1)
        creature.state |= STATE_OWNER_IS_PLAYER1;
    else
        creature.state &= ~STATE_OWNER_IS_PLAYER1;
    self.attached_to_player = static_cast<uint8_t>(player);
    self.attached_to_card = slot;
    // Marks the reservation as open. While it is 1, the attached creature has not entered play and
    // must be erased, not killed.
    self.scratch2 = 1;
    // With player 0 casting, slot 9, and entry 3 of graveyard 1, the pairs are {0, 9} and {1, 3}.
    // The count stays 1 because the second pair is only storage for the graveyard position, not a
    // target.
    self.targets[0] = CardTargetPair{player, slot};
    self.targets[1] = CardTargetPair{graveyard, index};
    self.target_count = 1;
}

// The graveyard entry the reserved creature stands for: the stored index while it still holds that card, else
// the first entry of the same card (another card may have left the graveyard meanwhile); -1 when it is gone.
int reserved_graveyard_entry(const CardInstance& self, int row)
{
    // Suppose entry 3 was stored and the card now sits at 2 because an earlier one left. Entry 3
    // no longer matches, so the walk from the front finds 2. Two copies of one card are
    // interchangeable, since only the row is compared.
    const int graveyard = self.targets[1].player;
    const int index = self.targets[1].card;
    if (graveyard != 0 && graveyard != 1) return -1;
    if (index >= 0 && index < DUEL_ZONE_ENTRIES && global_graveyard_slots[graveyard][index] == row) return index;
    for (int i = 0; i < DUEL_ZONE_ENTRIES && global_graveyard_slots[graveyard][i] != -1; ++i)
        if (global_graveyard_slots[graveyard][i] == row) return i;
    return -1;
}

// Erases the held instance by emptying its slot, so no death or zone change is run. It finds the
// creature through the attachment, so callers may clear the attachment only afterwards. A second
// call does nothing, because scratch2 is already 0.
void free_reserved_creature(CardInstance& self)
{
    if (self.scratch2 == 0) return;
    self.scratch2 = 0;
    if (CardInstance* creature = card_attached_instance(self)) creature->internal_card_id = -1;
}

// Turns the reservation into a creature in play, or drops it when the graveyard no longer holds
// the card.
void reanimation_resolve(int player, int card)
{
    CardInstance& self = global_card_instances[player][card];
    self.target_count = 0;
    const int slot = self.targets[0].card;
    CardInstance* creature = card_instance_at(player, slot);
    const int entry = creature != nullptr ? reserved_graveyard_entry(self, creature->base_internal_card_id) : -1;
    if (entry == -1) {
        // The reservation is closed before the aura is killed, so the events of that kill find
        // nothing left to free.
        free_reserved_creature(self);
        kill_card(player, card, KILL_RULE);
        g_spell_fizzled = 1;
        return;
    }
    // The graveyard entry goes before the creature enters, so the card is not in both places when
    // entry effects look.
    remove_card_from_graveyard(self.targets[1].player, entry);
    // Cleared before entering play: from here on the creature is real, and the aura's departure
    // must destroy it instead of erasing it.
    self.scratch2 = 0;
    creature->state &= ~STATE_ON_STACK;
    process_card_enters_play(player, slot);
    // Looked up again because entering play may already have removed the creature.
    if (CardInstance* entered = card_instance_at(player, slot)) {
        entered->power_bonus = static_cast<int16_t>(entered->power_bonus + REANIMATED_POWER_PENALTY);
        entered->abilities |= ABILITY_MARK_POWER;
    }
}

// Shared by the question and the action in card_306, so both judge the same moment. It requires
// this very aura to be the cause, its controller's turn to be current, and a creature still
// attached; once the attachment is cleared it no longer holds.
bool reanimation_leaving(int player, int card)
{
    const CardInstance& self = global_card_instances[player][card];
    return g_trigger_condition == TRIGGER_LEAVES_PLAY && card_event_is_about(player, card) &&
           g_trigger_cause_controller == player && g_trigger_cause == card && g_current_turn == player &&
           card_attached_instance(self) != nullptr;
}

// ---- the artifact auras ----

int artifact_target_available(int player, int card)
{
    return enchantment_target_available(player, card, CARD_TYPE_ARTIFACT);
}

// The copy's description: an artifact judged by the row it was created as.
int copy_target_valid(int player, int card, int target_player, int target_card)
{
    // The player number is checked first because a cancelled choice may have left something other
    // than 0 or 1.
    if (target_player != 0 && target_player != 1) return 0;
    return C_real_validate_target(target_player, target_card, nullptr, player, 2, 2, TARGET_KIND_IN_PLAY,
                                  CARD_TYPE_ARTIFACT, 0, 0, get_protections_from(player, card), 0, 0, -1, -1, -1, -1,
                                  TARGET_SPECIAL_BASE_ROW, 0, 0);
}

// Uses the same description as copy_target_valid and the cast test in card_106. Change the three
// together, or a target accepted at cast may be refused on resolution. The caller must have loaded
// the prompt, since g_text_lines[0] is shown.
int choose_copy_target(int player, int card)
{
    CardInstance& self = global_card_instances[player][card];
    self.target_count = 0;
    int out[2] = {-1, -1};
    if (!C_real_select_target(player, 2, 2, TARGET_KIND_IN_PLAY, CARD_TYPE_ARTIFACT, 0, 0,
                              get_protections_from(player, card), 0, 0, -1, -1, -1, -1, TARGET_SPECIAL_BASE_ROW, 0, 0,
                              g_text_lines[0], 1, out) ||
        (out[0] != 0 && out[0] != 1) || out[1] < 0)
        return 0;
    self.targets[0] = CardTargetPair{out[0], out[1]};
    self.target_count = 1;
    return 1;
}

bool copies_as_it_is(int row)
{
    if (!card_valid_row(row)) return false;
    for (int card_id : COPY_AS_IT_IS_CARD_IDS)
        if (global_cards_data[row].card_id == card_id) return true;
    return false;
}

// The copy in play without its entry choices: counted, in play and announced.
void copy_enters_as_it_is(int player, int card)
{
    // Does by hand what process_card_enters_play would otherwise be called for. The two type tests
    // are independent, so an artifact creature raises both counters. The enchantment count from
    // the cast is left as it was.
    CardInstance& self = global_card_instances[player][card];
    const uint8_t type = card_instance_type(self);
    if (type & CARD_TYPE_CREATURE) ++g_duel_summary[SUMMARY_CREATURES + player];
    if (type & CARD_TYPE_ARTIFACT) ++g_duel_summary[SUMMARY_ARTIFACTS + player];
    g_card_types_in_play[player] |= type;
    self.state |= 0x30082 | (player == 1 ? STATE_CAST_BY_PLAYER1 : 0);
    // The cause must name this card before the dispatch, because listeners read it to learn what
    // entered.
    g_trigger_cause_controller = player;
    g_trigger_cause = card;
    dispatch_trigger_twice_once_with_each_player_as_reason(g_current_player, TRIGGER_COMES_INTO_PLAY,
                                                           duel_trigger_name_text(TRIGGER_COMES_INTO_PLAY), 0);
}

// Checks the target again, then rewrites this card as the copy. The order matters: row, scratch
// and identity are set before anything is told that the copy entered play.
void copy_resolve(int player, int card)
{
    CardInstance& self = global_card_instances[player][card];
    const int target_player = self.targets[0].player;
    const int target_card = self.targets[0].card;
    self.target_count = 0;
    if (!copy_target_valid(player, card, target_player, target_card)) {
        kill_card(player, card, KILL_DESTROY);
        g_spell_fizzled = 1;
        return;
    }
    const CardInstance& target = global_card_instances[target_player][target_card];
    // The base row is taken, so an artifact currently animated by another effect is copied as it
    // was created. The two listed cards are the exception and are copied in their current form.
    int row = target.base_internal_card_id;
    const bool as_it_is = copies_as_it_is(row);
    if (as_it_is) row = target.internal_card_id;
    self.color = target.color;
    const int copy = create_a_card_type(row);
    // Without a free dynamic row it stays what it is: an enchantment that copies nothing.
    if (copy == -1) return;
    // The copy keeps its enchantment type beside the copied ones.
    global_cards_data[copy].type |= CARD_TYPE_ENCHANTMENT;
    // Having the row in both scratch and internal_card_id is how card_106 later recognises that it
    // has already become a copy and must not resolve again.
    self.scratch = copy;
    self.internal_card_id = copy;
    self.abilities = ABILITY_MARK_IDENTITY;
    if (as_it_is) {
        copy_enters_as_it_is(player, card);
        return;
    }
    // It was counted as an enchantment when cast; entering play counts it again by the copy's types.
    --g_duel_summary[SUMMARY_ENCHANTMENTS + player];
    process_card_enters_play(player, card);
}

// ---- the song ----

bool is_song_animation(int internal_card_id)
{
    // Testing for -1 first keeps an empty slot from matching should the generated row number be -1
    // too.
    return internal_card_id != -1 && internal_card_id == g_duel_generated_internal_card_id_16;
}

bool is_noncreature_artifact_row(int row)
{
    return card_valid_row(row) && (global_cards_data[row].type & CARD_TYPE_ARTIFACT) &&
           !(global_cards_data[row].type & CARD_TYPE_CREATURE);
}

// Searches both sides, since the effect sits with the song's controller while the artifact may
// belong to either player. Without this test, each identity query would build another row and
// another effect for the same artifact.
bool song_animation_on(int player, int card)
{
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            const CardInstance& effect = global_card_instances[p][c];
            if (is_song_animation(effect.internal_card_id) && is_in_play(p, c) &&
                effect.attached_to_player == player && effect.attached_to_card == card)
                return true;
        }
    return false;
}

// The row the song copies for the subject of the identity query, -1 when it is no non-creature artifact.
int song_subject_row(const CardInstance& subject)
{
    // Starts from the answer given so far, so an artifact that another handler has already made a
    // creature is left alone.
    if (is_noncreature_artifact_row(g_event_result)) return g_event_result;
    const bool copy = duel_row_behaviour_is(g_event_result, "card_106") ||
                      duel_row_behaviour_is(subject.base_internal_card_id, "card_106");
    // A card_106 copy may be asked about before its own handler has put in the copied row, so the
    // row in its scratch is used instead.
    if (copy && is_noncreature_artifact_row(subject.scratch)) return subject.scratch;
    return -1;
}

// Answers only the query that creates the effect. Once song_animation_on finds that effect, later
// queries leave here without changing the result.
void song_identity(int player, int card)
{
    const int subject_player = g_affected_card_controller;
    const int subject_card = g_affected_card;
    const CardInstance* subject = card_instance_at(subject_player, subject_card);
    if (subject == nullptr || !is_in_play(subject_player, subject_card)) return;
    const int row = song_subject_row(*subject);
    if (row == -1 || song_animation_on(subject_player, subject_card)) return;
    const int copy = create_a_card_type(row);
    if (copy == -1) return;
    const int effect =
        create_legacy_effect(player, card, g_duel_generated_internal_card_id_16, subject_player, subject_card);
    // Without an effect nothing would hold the new row, so it is given back at once.
    if (effect == -1) {
        invalidate_dynamic_card_type(copy);
        return;
    }
    CardInstance& animation = global_card_instances[player][effect];
    animation.scratch = copy;
    animation.flags |= SONG_EFFECT_FLAGS;
    // Begins at the number of songs of this row its controller has now; the two callbacks below
    // adjust it as songs come and go.
    animation.scratch2 = count_permanents_by_internal_card_id(player, global_card_instances[player][card].internal_card_id, -1);
    CardData& data = global_cards_data[copy];
    // Coloured and generic costs both count: 1 coloured and 4 generic make a 5/5, and a cost of 0
    // makes a 0/0.
    const int size = data.colored_cost + generic_of(data);
    data.type = CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE;
    data.power = static_cast<int16_t>(size);
    data.toughness = static_cast<int16_t>(size);
    // The animated artifact loses its own behaviour and abilities. The name table is changed along
    // with the function so that lookups by name agree with it.
    data.function = card_dummy;
    g_card_function_names[copy] = "card_dummy";
    data.flags = ROW_FLAG_ANIMATED_ROW;
    data.colors = CARD_COLOR_COLORLESS;
    data.abilities = 0;
    g_event_result = copy;
}

}  // namespace

// Called for cards in play when a song resolves; cards that are not song effects pass through
// unchanged. An effect holding 1 goes to 2 with a second song.
int card_545_count_animations(int player, int card, int internal_card_id)
{
    if (is_song_animation(internal_card_id)) ++global_card_instances[player][card].scratch2;
    return 0;
}

// The reverse step when a song leaves: 2 goes back to 1.
int card_545_uncount_animations(int player, int card, int internal_card_id)
{
    if (is_song_animation(internal_card_id)) --global_card_instances[player][card].scratch2;
    return 0;
}

// Runs the reanimation aura from cast to departure. The reservation check stands before the switch
// because it must act on events whose own cases do something else or nothing.
int card_306(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    // A reservation outlives no cast: the aura back in hand (a cancelled cast) or leaving the stack unresolved
    // (countered) lets its creature go, which vanishes without reaching any zone.
    if (self.scratch2 != 0 && ((event == EVENT_LEAVES_PLAY && card_event_is_about(player, card)) ||
                               (event == EVENT_CAN_CAST && !(self.state & STATE_ON_STACK)))) {
        free_reserved_creature(self);
        self.attached_to_player = 255;
        self.attached_to_card = -1;
    }
    switch (event) {
    case EVENT_CAN_CAST: return graveyard_holds_creature(0) || graveyard_holds_creature(1) ? 1 : 0;
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        // A new cast must not overwrite an open reservation, or the earlier instance would stay
        // held with nothing pointing to it.
        if (self.scratch2 != 0) {
            free_reserved_creature(self);
            self.attached_to_player = 255;
            self.attached_to_card = -1;
        }
        reanimation_cast(player, card);
        return 0;
    case EVENT_RESOLVE: reanimation_resolve(player, card); return 0;
    // The first of two steps: the aura only reports that it wants to act, and the destruction
    // waits for EVENT_ACT_NOW.
    case EVENT_WANTS_TO_ACT:
        if (reanimation_leaving(player, card)) g_event_result |= 2;
        return 0;
    case EVENT_ACT_NOW: {
        if (!reanimation_leaving(player, card)) return 0;
        // A creature that never entered play vanishes without reaching any zone.
        if (self.scratch2 != 0) {
            free_reserved_creature(self);
            self.attached_to_player = 255;
            return 0;
        }
        // The attachment is saved and cleared before the kill, so events raised by the creature's
        // death find the aura already detached and don't start this again.
        const int creature_player = self.attached_to_player;
        const int creature_card = self.attached_to_card;
        self.attached_to_player = 255;
        kill_card(creature_player, creature_card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

// Turns one artifact into a creature while the aura stays attached. The new row is built once, at
// resolution; identity queries afterwards only hand it out.
int card_110(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_CAST: return artifact_target_available(player, card);
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_110");
        if (enchantment_choose_target(player, card, 2, CARD_TYPE_ARTIFACT))
            g_ai_modifier -= AI_HINT_ANIMATION;
        else
            g_spell_fizzled = 1;
        return 0;
    case EVENT_RESOLVE: {
        if (!enchantment_attach_or_fizzle(player, card, CARD_TYPE_ARTIFACT)) return 0;
        CardInstance& target = global_card_instances[self.attached_to_player][self.attached_to_card];
        // Takes the row the target has now, not its base row, so a change already in force is
        // carried into the new one.
        const int row = target.internal_card_id;
        const int copy = create_a_card_type(row);
        // With no free row the aura stays attached but changes nothing.
        if (copy == -1) return 0;
        CardData& data = global_cards_data[copy];
        const CardData& original = global_cards_data[row];
        // Only the generic cost counts here, unlike the song: 4 generic and 1 coloured give a 4/4.
        // An artifact that is already a creature keeps the size from its row.
        if ((original.type & CARD_TYPE_ARTIFACT) && !(original.type & CARD_TYPE_CREATURE)) {
            data.power = static_cast<int16_t>(generic_of(original));
            data.toughness = static_cast<int16_t>(generic_of(original));
        }
        data.type = CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE;
        self.scratch = copy;
        // Switched at once, so the target is a creature even before the next identity query.
        target.internal_card_id = copy;
        target.abilities |= ABILITY_MARKS_ALL;
        return 0;
    }
    case EVENT_IDENTITY:
        if (first_identity_pass() && card_event_is_about_attached(self) && is_in_play(player, card) &&
            valid_dynamic_row(self.scratch)) {
            g_event_result = self.scratch;
            global_card_instances[self.attached_to_player][self.attached_to_card].flags |= FLAG_ANIMATED;
        }
        return 0;
    default: return 0;
    }
}

int card_545(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    // Only effects that already exist need raising; one made later counts the songs itself in
    // song_identity.
    case EVENT_RESOLVE: dispatch_three_arg_callback_to_cards_in_play(card_545_count_animations, -1); return 0;
    case EVENT_LEAVES_PLAY:
        if (card_event_is_about(player, card))
            dispatch_three_arg_callback_to_cards_in_play(card_545_uncount_animations, -1);
        return 0;
    case EVENT_IDENTITY:
        // Artifacts are animated lazily, when their identity is asked for, so one that arrives
        // after the song is covered too.
        if (first_identity_pass() && is_in_play(player, card)) song_identity(player, card);
        return 0;
    default: return 0;
    }
}

int card_106(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_CAST:
        return real_target_available(nullptr, 0, player, 2, 2, TARGET_KIND_IN_PLAY, CARD_TYPE_ARTIFACT, 0, 0,
                                     get_protections_from(player, card), 0, 0, -1, -1, -1, -1, TARGET_SPECIAL_BASE_ROW,
                                     0, 0);
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_106");
        if (!choose_copy_target(player, card)) g_spell_fizzled = 1;
        return 0;
    case EVENT_RESOLVE:
        // Only the enchantment's own resolution: the copied row hears its own 113 when it enters play.
        if (self.scratch == 0 || !valid_dynamic_row(self.scratch) || self.internal_card_id != self.scratch)
            copy_resolve(player, card);
        return 0;
    case EVENT_IDENTITY:
        // Answers for the card itself, not for an attached one, since this enchantment becomes the
        // copy.
        if (first_identity_pass() && card_event_is_about(player, card) && is_in_play(player, card) &&
            valid_dynamic_row(self.scratch))
            g_event_result = self.scratch;
        return 0;
    default: return 0;
    }
}

int card_442(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    // Worked out on each event, so resolution uses the protections of that moment and not those
    // from the cast.
    const int protections = get_protections_from(player, card);
    switch (event) {
    case EVENT_CAN_CAST:
        return real_target_available(nullptr, 0, player, 2, 2, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE, 0, 0,
                                     protections, 0, 0, -1, -1, -1, -1, TARGET_SPECIAL_WALL, 0, 0);
    case EVENT_CAST: {
        if (!card_event_is_about(player, card)) return 0;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_442");
        self.target_count = 0;
        int out[2] = {-1, -1};
        const int picked =
            C_real_select_target(player, 2, player, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE, 0, 0, protections, 0, 0, -1,
                                 -1, -1, -1, TARGET_SPECIAL_WALL, 0, 0, g_text_lines[0], 1, out);
        keep_picked_target(self, picked, out);
        return 0;
    }
    case EVENT_RESOLVE: {
        // Copied by value before the count is reset. The legality test then stops at the first
        // failure, so the validator is never asked about a missing target or a bad player number.
        const CardTargetPair target = self.targets[0];
        const bool legal = self.target_count > 0 && (target.player == 0 || target.player == 1) &&
                           C_real_validate_target(target.player, target.card, nullptr, player, 2, 2,
                                                  TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE, 0, 0, protections, 0, 0, -1,
                                                  -1, -1, -1, TARGET_SPECIAL_WALL, 0, 0);
        self.target_count = 0;
        if (!legal) {
            kill_card(player, card, KILL_DESTROY);
            g_spell_fizzled = 1;
            return 0;
        }
        self.attached_to_player = static_cast<uint8_t>(target.player);
        self.attached_to_card = target.card;
        return 0;
    }
    // The permission is set again at each abilities query about the wall. The dying test keeps an
    // aura that is on its way out from restoring what its departure clears.
    case EVENT_ABILITIES:
        if (card_event_is_about_attached(self) && !(self.flags & FLAG_DYING))
            if (CardInstance* wall = card_attached_instance(self)) wall->flags |= FLAG_WALL_MAY_ATTACK;
        return 0;
    // The flag lives on the wall, not on the aura, so it has to be taken off explicitly here.
    case EVENT_LEAVES_PLAY:
        if (card_event_is_about(player, card))
            if (CardInstance* wall = card_attached_instance(self)) wall->flags &= ~FLAG_WALL_MAY_ATTACK;
        return 0;
    default: return 0;
    }
}

namespace {

// Binds each behaviour name to its handler. The text must stay exact: song_subject_row also asks
// for "card_106" by that name.
const CardBehaviourEntry kAnimationBehaviours[] = {
    {"card_306", card_306}, {"card_110", card_110}, {"card_545", card_545},
    {"card_106", card_106}, {"card_442", card_442},
};

}  // namespace

// A const object at namespace scope is local to its file in C++; extern gives it external linkage
// so other files can refer to it.
extern const CardBehaviourFamily g_enchantments_animation_behaviours =
    card_behaviour_family("enchantments_animation", kAnimationBehaviours);
