/*
 * Carries a spell through its targets and questions: a description says what may be aimed at, a
 * pick stores the answer in the spell's own target pairs, and the same description can test the
 * stored target again at resolution. Failed picks report through g_spell_fizzled. Questions split
 * by who answers: a person gets a dialog or list, while computer choices go through
 * computer_choice, which ties the search to real play. Spells with several targets mark each
 * picked card, and those marks have to be cleared while the target list still exists, because
 * ending the spell empties it.
 */
#include "cards/instants_shared_spells.h"

#include <cstdio>

#include "cards/card_support.h"
#include "cards/creatures_shared.h"
#include "data/checked_format.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_strings.h"
#include "duel/duel_ai_support.h"
#include "duel/duel_computer_choice.h"
#include "duel/duel_damage.h"
#include "duel/duel_effects.h"
#include "duel/duel_events.h"
#include "duel/duel_queries.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"
#include "duel/duel_texts.h"

namespace {

// Bound of the questions asked again of a chooser that answers at once (a person is asked until it answers).
constexpr int QUESTION_LIMIT = 64;

// True only for the local seat in real play. Network state 1 is the demonstration duel, where the
// computer plays that seat too, so no dialog may open.
bool human_asked(int player)
{
    return player == g_active_player && !duel_in_simulation() && g_duel_network_state != 1;
}

}  // namespace

// ---- the spell being cast ---------------------------------------------------------------------------------------

bool spell_being_cast()
{
    return g_current_spell_player != -1 && g_current_spell_card != -1 &&
           card_instance_at(g_current_spell_player, g_current_spell_card) != nullptr;
}

TargetDescription spell_being_cast_description(int chooser, int type_mask, int required_colors)
{
    // The zone kind is 0 because a spell being cast is not in play yet; the special flag is what
    // ties the description to it.
    TargetDescription d = make_target_description(chooser, 2, 2, 0, type_mask);
    d.required_colors = required_colors;
    d.special_flags = TARGET_SPECIAL_SPELL_BEING_CAST;
    return d;
}

bool spell_being_cast_fits(const TargetDescription& description)
{
    if (!spell_being_cast()) return false;
    return validate_target(g_current_spell_player, g_current_spell_card, nullptr, description) != 0;
}

// ---- single targets ---------------------------------------------------------------------------------------------

TargetDescription card_target_description(int player, int card, int whose_computer, int type_mask)
{
    TargetDescription d = make_target_description(player, 2, whose_computer, TARGET_KIND_IN_PLAY, type_mask);
    // Taken from the source when the description is built, so a caller that tests the target again
    // later should build a new one to pick up changed protections.
    d.forbidden_abilities = get_protections_from(player, card);
    return d;
}

void store_first_target(int player, int card, int target_player, int target_card)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return;
    self->targets[0].player = target_player;
    self->targets[0].card = target_card;
    self->target_count = 1;
}

bool first_target_fits(int player, int card, const TargetDescription& description)
{
    const CardInstance* self = card_instance_at(player, card);
    // The count decides, not the pair: a spell whose target_count was reset fails here even if
    // targets[0] still holds old numbers.
    if (self == nullptr || self->target_count == 0) return false;
    return validate_target(self->targets[0].player, self->targets[0].card, nullptr, description) != 0;
}

int pick_first_target(int player, int card, const TargetDescription& description, const char* prompt)
{
    int out[2] = {-1, -1};
    // The search passes an empty prompt. The player index is checked as well as the return value,
    // so a pair without a real player is never stored.
    if (!select_target_by_description(description, duel_in_simulation() ? "" : prompt, 1, out) ||
        (out[0] != 0 && out[0] != 1)) {
        g_spell_fizzled = 1;
        // Dropping the count makes a later first_target_fits fail instead of accepting an earlier
        // target.
        if (CardInstance* self = card_instance_at(player, card)) self->target_count = 0;
        return 0;
    }
    store_first_target(player, card, out[0], out[1]);
    return 1;
}

int pick_player_target(int player, int card, int whose_computer, const char* prompt)
{
    // Players have no card types, so the type mask is 0, and no protections are set on the
    // description.
    const TargetDescription d = make_target_description(player, 2, whose_computer, TARGET_KIND_PLAYERS, 0);
    return pick_first_target(player, card, d, prompt);
}

void end_spell(int player, int card, int mode)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return;
    // Emptied before kill_card, so the spell leaves without targets. A spell that marked its picks
    // must call clear_choice_marks first, since that function finds the cards through this count.
    self->target_count = 0;
    kill_card(player, card, mode);
}

// ---- several targets --------------------------------------------------------------------------------------------

SpellPick pick_marked_target(int player, int card, const TargetDescription& description, const char* prompt)
{
    // Appends one pick per call, so the caller loops until the result is not Picked. Earlier picks
    // keep their marks and stay stored on every outcome, Cancelled included, so the caller has to
    // clear the marks itself.
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return SpellPick::Ended;
    if (self->target_count >= SPELL_TARGETS_MAX) return SpellPick::Ended;
    int out[2] = {-1, -1};
    if (!select_target_by_description(description, duel_in_simulation() ? "" : prompt, 1, out) ||
        (out[0] != 0 && out[0] != 1)) {
        // A -1 in either half means nothing was named, which fizzles the spell. Any other unusable
        // answer merely ends the choosing and leaves the fizzle flag alone.
        if (out[1] == -1 || out[0] == -1) {
            g_spell_fizzled = 1;
            return SpellPick::Cancelled;
        }
        return SpellPick::Ended;
    }
    // A pick without a card slot has no card to mark, but it is still stored below as a target.
    if (out[1] != -1) {
        if (CardInstance* picked = card_instance_at(out[0], out[1])) picked->state |= STATE_CHOICE_MARKS;
        TENTATIVE_reassess_all_cards(0, 0x20);
    }
    // The reassessment may not move the spell, but re-read it all the same.
    self = card_instance_at(player, card);
    if (self == nullptr) return SpellPick::Ended;
    self->targets[self->target_count].player = out[0];
    self->targets[self->target_count].card = out[1];
    ++self->target_count;
    return SpellPick::Picked;
}

void clear_choice_marks(int player, int card)
{
    const CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return;
    // Works only from the stored pairs, so it must run before target_count is reset. Cards that no
    // longer have an instance are skipped.
    for (int i = 0; i < self->target_count && i < SPELL_TARGETS_MAX; ++i)
        if (CardInstance* picked = card_instance_at(self->targets[i].player, self->targets[i].card))
            picked->state &= ~STATE_CHOICE_MARKS;
}

// ---- the computer's choices -------------------------------------------------------------------------------------

int ai_recorded_choice(int n)
{
    // With no options there is nothing to draw, so 0 comes back without consulting or recording
    // anything.
    if (n < 1) return 0;
    // The card has no preference among its options, so neither has the evaluator: drawn as the search draws.
    ComputerQuestion q;
    q.options = n;
    q.best = [](void*, int options) { return internal_rand(options); };
    return computer_choice(q);
}

int ai_record_value(int value, int fallback)
{
    struct Values {
        int value;
        int fallback;
    } values{value, fallback};
    // The callbacks capture nothing, so both numbers reach them through context. values is a
    // local, which means the pointer is good only until this function returns.
    ComputerQuestion q;
    q.kind = COMPUTER_AMOUNT;
    q.search_pick = [](void* context, int) { return static_cast<const Values*>(context)->value; };
    q.best = [](void* context, int) { return static_cast<const Values*>(context)->fallback; };
    q.context = &values;
    return computer_choice(q);
}

// ---- this turn's damage to a player --------------------------------------------------------------------------

void prevent_aimed_damage_as_life(int player, int card, const TargetDescription& aimed)
{
    const CardInstance* self = card_instance_at(player, card);
    CardInstance* damage = self != nullptr && first_target_fits(player, card, aimed)
                               ? card_instance_at(self->targets[0].player, self->targets[0].card)
                               : nullptr;
    // The slot may have been emptied or reused since targeting, so the card must still be a Damage
    // card and in play, besides fitting the description.
    if (damage == nullptr || damage->internal_card_id != g_damage_card_internal_card_id ||
        !(damage->state & STATE_IN_PLAY)) {
        g_spell_fizzled = 1;
        return;
    }
    // Damage already reduced to 0 gives no life, not even for the source's earlier hits, and does
    // not fizzle the spell.
    if (damage->amount == 0) return;
    int earlier = 0;
    if (damage->source_player <= 1 && duel_valid_card(damage->source_player, damage->source_card))
        earlier = g_damage_accumulators[damage->source_player][damage->source_card][player][0];
    // With 3 damage aimed and 2 already dealt by the same source this turn, the caster gains 3 +
    // 2*2 = 7. The amount is zeroed only afterwards because the gain is computed from it.
    gain_life(player, damage->amount + 2 * earlier);
    damage->amount = 0;
}

void list_damage_sources(int damaged_player, bool only_artifacts, DamageSources& out)
{
    out.count = 0;
    if (damaged_player != 0 && damaged_player != 1) return;
    // Walks every usable slot, not just the active ones, because the record is kept by slot and a
    // source may have left play since. Entry 0 of a record is the amount, entry 1 the type bits.
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < DUEL_USABLE_SLOTS; ++c) {
            const int amount = g_damage_accumulators[p][c][damaged_player][0];
            if (amount <= 0) continue;
            if (only_artifacts && !(g_damage_accumulators[p][c][damaged_player][1] & CARD_TYPE_ARTIFACT)) continue;
            const CardInstance& source = global_card_instances[p][c];
            out.rows[out.count] = source.internal_card_id != -1 ? source.internal_card_id : source.base_internal_card_id;
            out.amounts[out.count] = amount;
            // Parallel to rows and amounts, so the index choose_damage_source returns also leads
            // back to the source's slot.
            out.slots[out.count] = CardTargetPair{p, c};
            ++out.count;
        }
}

int choose_damage_source(int caster, const DamageSources& sources, const char* title)
{
    if (sources.count == 0) return -1;
    if (caster == g_active_player && !duel_in_simulation()) {
        const int index = select_damage_card_from_list(caster, sources.rows, sources.amounts, sources.count, title);
        // Anything outside the list, such as a cancelled dialog, becomes -1, so callers have one
        // value to test.
        return index >= 0 && index < sources.count ? index : -1;
    }
    int best = 0;
    for (int i = 1; i < sources.count; ++i)
        if (sources.amounts[i] > sources.amounts[best]) best = i;
    return best;
}

int opponent_life_hint(int opponent, int amount, int offset)
{
    // Also keeps the division below from meeting a life total of 0 or less.
    if (g_life[opponent] < 1) return 1000;
    // Integer division: 3 damage against 12 life gives 300 / 12 = 25, plus the offset.
    return amount * 100 / g_life[opponent] + offset;
}

// ---- counts -----------------------------------------------------------------------------------------------------

int count_active_card_instances_plus_one(int player, int card)
{
    const CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 1;
    int count = 1;
    for (int c = 0; c < g_active_cards_count[player]; ++c) {
        const CardInstance& other = global_card_instances[player][c];
        // The spell's own slot is not skipped, so while it is not in play it counts as well: the
        // spell and one more copy in hand give 3.
        if (other.internal_card_id == self->internal_card_id && !(other.state & STATE_IN_PLAY)) ++count;
    }
    return count;
}

int cards_in_hand(int player)
{
    if (player != 0 && player != 1) return 0;
    int count = 0;
    // Adds the truth value of the test, 1 for a card in hand and 0 otherwise.
    for (int c = 0; c < g_active_cards_count[player]; ++c)
        count += is_card_pending_resolution(player, c) && !(global_card_instances[player][c].state & STATE_ON_STACK);
    return count;
}

int zone_list_length(const int32_t* list)
{
    int n = 0;
    while (n < DUEL_ZONE_ENTRIES && list[n] != -1) ++n;
    return n;
}

int row_mana_value(int internal_card_id)
{
    if (!card_valid_row(internal_card_id)) return 0;
    const CardData& row = global_cards_data[internal_card_id];
    // X counts 0 here, unlike the scores in instants_shared.cpp where it counts 1: coloured 2 with
    // X gives 2.
    return row.colored_cost + (row.generic_cost < 0 ? 0 : row.generic_cost);
}

// ---- questions --------------------------------------------------------------------------------------------------

namespace {

AdventureCardPicker g_adventure_card_picker = nullptr;

// A random entry of the list that is not -1. The computer's pick is recorded in its search and the recorded one
// is replayed in real play; a fresh number is drawn either way, so that the generator moves alike in both.
int random_list_pick(const int* list, int count, bool recorded)
{
    // Holds the list positions of the usable entries, so count must not exceed DUEL_ZONE_ENTRIES;
    // show_deck caps it before calling.
    int valid[DUEL_ZONE_ENTRIES];
    int n = 0;
    for (int i = 0; i < count; ++i)
        if (list[i] != -1) valid[n++] = i;
    if (n == 0) return -1;
    int drawn = internal_rand(n);
    if (recorded) {
        ComputerQuestion q;
        q.options = n;
        q.search_pick = [](void* context, int) { return *static_cast<const int*>(context); };
        q.best = [](void* context, int) { return *static_cast<const int*>(context); };
        q.context = &drawn;
        // The recorded number is a position among the usable entries, not in the list. For 7, -1,
        // 9 the usable positions are 0 and 2, so a choice of 1 returns index 2.
        g_ai_recorded_choice = computer_choice(q);
    } else {
        g_ai_recorded_choice = drawn;
    }
    return valid[g_ai_recorded_choice];
}

}  // namespace

void set_adventure_card_picker(AdventureCardPicker picker)
{
    // Passing null removes the picker, after which show_deck answers -1 outside a duel.
    g_adventure_card_picker = picker;
}

int show_deck(int player, const int* list, int count, const char* title, int mode, const char* button_text)
{
    if (list == nullptr || count <= 0) return -1;
    if (count > DUEL_ZONE_ENTRIES) count = DUEL_ZONE_ENTRIES;
    // A demonstration duel plays the human's seat by the computer as well.
    if (player == g_other_player || (player == g_active_player && g_duel_network_state == 1 && g_duel_active))
        return random_list_pick(list, count, true);
    // The order of these tests matters: the computer's seat is settled above, then the person's
    // seat splits into search, outside a duel, and real play.
    if (player != g_active_player) return -1;
    if (duel_in_simulation()) return random_list_pick(list, count, false);
    if (!g_duel_active) return g_adventure_card_picker != nullptr ? g_adventure_card_picker(list, count, title, mode) : -1;
    // The person's list stops at the first -1, while the random pick above skips such gaps and can
    // reach entries behind them.
    int n = 0;
    while (n < count && list[n] != -1) ++n;
    if (n == 0) return -1;
    int selectable[DUEL_ZONE_ENTRIES];
    for (int i = 0; i < n; ++i) selectable[i] = 1;
    const int index = select_card_from_graveyard(player, list, selectable, n, title != nullptr ? title : "", 0,
                                                 button_text != nullptr ? button_text : "");
    return index >= 0 && index < n ? index : -1;
}

int choose_card_159_options(int player, int internal_card_id, int largest_x, int possible_targets, int* x,
                            int* targets, int* damage_per_target)
{
    if (!human_asked(player) || x == nullptr || targets == nullptr || damage_per_target == nullptr) return 0;
    // A dialog supplied by the screen replaces all the questions below, and its answer is passed
    // on unchecked by the range tests here.
    if (duel_screen()->choose_card_159_options != nullptr)
        return duel_screen()->choose_card_159_options(player, internal_card_id, largest_x, possible_targets, x, targets,
                                                      damage_per_target);
    if (largest_x < 1 || possible_targets < 1) return 0;
    const char* name = card_valid_row(internal_card_id) ? global_cards_data[internal_card_id].short_name : "";
    for (int question = 0;; ++question) {
        // The bound keeps a chooser that answers at once with a refused split from looping
        // forever.
        if (duel_question_bound_reached(player, question, QUESTION_LIMIT)) {
            // The first legal split: all of X at one target.
            *x = largest_x;
            *targets = 1;
            *damage_per_target = largest_x;
            return 1;
        }
        char text[300];
        checked_sprintf(text, sizeof(text), "%s: X (1-%d)", name, largest_x);
        const int chosen_x = choose_a_number(player, text, largest_x);
        if (chosen_x < 1) return 0;
        // A refused number starts again from the X question, whereas a number below 1 cancels the
        // whole choice.
        if (chosen_x > largest_x) continue;
        const int most = possible_targets < chosen_x ? possible_targets : chosen_x;
        // Every target after the first takes 1 of X; a split that leaves a target nothing is refused.
        checked_sprintf(text, sizeof(text), "%s: 1-%d", name, most);
        // *targets is read as well as written: a caller's value within range becomes the suggested
        // number, otherwise 1 does. Callers must therefore set it beforehand.
        const int n = choose_a_number(player, text, *targets >= 1 && *targets <= most ? *targets : 1);
        if (n < 1) return 0;
        // With X 5, two targets take (5-2+1)/2 = 2 each and three take 1 each, but four give 2/4 =
        // 0 and are asked again.
        if (n > most || (chosen_x - n + 1) / n < 1) continue;
        *x = chosen_x;
        *targets = n;
        *damage_per_target = (chosen_x - n + 1) / n;
        return 1;
    }
}

int choose_card_332_colors(int player, const int* target_pair, const char* title, int initial, int kind)
{
    if (!human_asked(player)) return -1;
    if (duel_screen()->choose_card_332_colors != nullptr)
        return duel_screen()->choose_card_332_colors(player, target_pair, title, initial, kind);
    const char* section = kind == 1 ? "LANDWORDS" : "COLORWORDS";
    // Index 0 stays unused so that an index matches its bit number, 1 to 5; dialog answers count
    // from 0 and are shifted by one.
    const char* words[6] = {""};
    for (int i = 1; i <= 5; ++i) words[i] = duel_text_line(DUEL_UI_STRINGS_FILE, section, 5 + i - 1);
    int suggested = 1;
    // An initial of 1024 is 256 << 2 and suggests word 2; a value matching none leaves word 1
    // suggested.
    for (int i = 1; i <= 5; ++i)
        if (initial == (256 << i)) suggested = i;
    // First the word to replace, then the word that takes its place (the replaced one offered as unavailable).
    char text[600];
    checked_sprintf(text, sizeof(text), "%s\n %s\n %s\n %s\n %s\n %s", title != nullptr ? title : "", words[1],
                    words[2], words[3], words[4], words[5]);
    const int from = duel_screen()->do_dialog(player, player, -1, -1, -1, text, suggested - 1) + 1;
    if (from < 1 || from > 5) return -1;
    char options[5][40];
    for (int i = 1; i <= 5; ++i) std::snprintf(options[i - 1], sizeof(options[i - 1]), "%s%s", i == from ? "_" : "", words[i]);
    checked_sprintf(text, sizeof(text), "%s\n %s\n %s\n %s\n %s\n %s", title != nullptr ? title : "", options[0],
                    options[1], options[2], options[3], options[4]);
    // The first word that is not the replaced one, as a dialog index: entry 1 when word 1 is
    // replaced, otherwise entry 0.
    const int default_to = from == 1 ? 1 : 0;
    for (int question = 0;; ++question) {
        // When the question bound is reached this default stands, and since it always differs from
        // the replaced word the loop ends.
        int to = default_to + 1;
        if (!duel_question_bound_reached(player, question, QUESTION_LIMIT)) {
            to = duel_screen()->do_dialog(player, player, -1, -1, -1, text, default_to) + 1;
            if (to < 1 || to > 5) return -1;
        }
        // Replacing word 2 by word 4 gives 4 | (16 << 8) = 0x1004. Choosing the same word again
        // repeats the question.
        if (to != from) return (1 << from) | ((1 << to) << 8);
    }
}

void show_spell_refusal(const char* text)
{
    // Leaving first keeps the search from touching the prompt or waiting out the pause on every
    // line it tries.
    if (duel_in_simulation()) return;
    duel_screen()->set_duel_prompt_text(text != nullptr ? text : "");
    duel_pause_for_person(SPELL_REFUSAL_SHOWN_MS);
    duel_screen()->set_duel_prompt_text("");
}
