/*
 * Decides which players and cards a description admits as targets, and runs the choice among them
 * for a person or for the engine. Every choice by description rests on validate, which collects
 * the reasons of a refusal; availability tests, candidate lists and the person's answers go
 * through it. select_target_or_cost first tries a target promised beforehand, then hands over to
 * the engine's pick or to the question on the duel screen. The outcome travels in the caller's out
 * pair and in shared globals such as g_target_player_choice and g_spell_fizzled, so a caller reads
 * them before asking the next question. The later functions apply this to storing targets, paying
 * costs and picking from lists, some with scores of their own.
 */
#include "duel/duel_ai_support.h"
#include "duel/duel_card_routines.h"
#include "duel/duel_handoff.h"
#include "duel/duel_main_phase.h"
#include "duel/duel_targeting.h"

#include <bit>
#include <cstring>
#include <string>

#include "data/card_db.h"
#include "data/checked_format.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_strings.h"
#include "duel/duel_card_state.h"
#include "duel/duel_computer_choice.h"
#include "duel/duel_damage.h"
#include "duel/duel_effects.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_kill.h"
#include "duel/duel_lands.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_stack.h"
#include "duel/duel_support.h"
#include "duel/duel_texts.h"

namespace {

// A chooser that answers at once and keeps answering with something that is no answer is asked this often;
// then the question counts as cancelled. A person is asked until the answer stands (or the duel's window is
// closed, which leaves the duel).
constexpr int HUMAN_QUESTION_LIMIT = 64;
// Compared with the subtype code of the database record; validate also takes a row whose own
// subtype is 0 for a wall.
constexpr int WALL_SUBTYPE_CODE = 197;

// Guards each lookup in global_cards_data by a row id that may be stale or empty: the -1 of a free
// slot fails here, so it never becomes an index.
bool valid_row(int internal_card_id)
{
    return internal_card_id >= 0 && internal_card_id < CARD_TABLE_ROWS;
}

// Told of each pick the engine makes by description and of each promised target that is accepted;
// a pick made by a person on the screen is not reported.
DuelPickObserver g_pick_observer = nullptr;
void* g_pick_observer_context = nullptr;
// A target settled before the question is put. Player -1 means there is none; the next selection
// by description uses it up whether it fits or not.
CardTargetPair g_promised_target = {-1, -1};

// Decides which side word of a description counts: whose_human when the chooser is
// g_active_player, whose_computer for anyone else.
bool is_human_chooser(int chooser)
{
    return chooser == g_active_player;
}

// The card database's subtype code of a row, -1 when it has no record.
int record_subtype_code(const CardData& row)
{
    // Rows without a database record would index outside the storage, so the range is tested
    // before the lookup.
    if (row.card_id < 0 || row.card_id >= CARD_DB_MAX_RECORDS) return -1;
    return global_raw_cards_storage[row.card_id].subtype_code;
}

// Finds the other half of a pair in either direction, 7 giving 8 and 8 giving 7, and -1 for a code
// without partner. A row without record has the code -1 too, so a caller must rule that out before
// it compares the two.
int subtype_partner(int code)
{
    static const int pairs[][2] = {{7, 8}, {16, 17}, {73, 74}, {86, 87}, {89, 90}, {105, 106}};
    for (const auto& pair : pairs) {
        if (pair[0] == code) return pair[1];
        if (pair[1] == code) return pair[0];
    }
    return -1;
}

// One matching bit is enough. The low eight bits are compared with the row's type, the higher ones
// ask about the special display rows or about flags of this very card. It serves the demanded and
// the forbidden mask alike; TARGET_TYPE_CARD_BACK is not known here and is handled by validate.
bool type_mask_matches(const CardData& row, const CardInstance& instance, int mask)
{
    if (row.type & mask & 0xff) return true;
    if ((mask & TARGET_TYPE_EFFECT_CARDS) &&
        (row.card_id == g_effect_display_internal_card_id || row.card_id == g_hunting_display_internal_card_id))
        return true;
    if ((mask & TARGET_TYPE_TOKENS) && (instance.flags & FLAG_NO_GRAVEYARD)) return true;
    if ((mask & TARGET_TYPE_DAMAGE_CARDS) && row.card_id == g_damage_display_internal_card_id) return true;
    if ((mask & TARGET_TYPE_LEGACY_CARDS) && row.card_id == g_legacy_display_internal_card_id) return true;
    if ((mask & TARGET_TYPE_MAY_BLOCK) && (instance.state & STATE_MAY_BLOCK)) return true;
    return false;
}

// The low twelve bits of a limit are the number, the flags above them the comparison:
// TARGET_AT_LEAST with 3 admits 3 and 4, TARGET_AT_MOST with 3 admits 2 and 3, a bare 3 admits 3
// alone. The -1 has to be tested first, because with all its bits set it would read as "at least
// 4095".
bool limit_holds(int value, int limit)
{
    if (limit == -1) return true;
    const int n = limit & 0xfff;
    if (limit & TARGET_AT_LEAST) return value >= n;
    if (limit & TARGET_AT_MOST) return value <= n;
    return value == n;
}

// A combat_link of 255 means no link. Cards of g_current_player do not count as blocking even when
// they hold a link.
bool is_blocking(int player, const CardInstance& instance)
{
    return instance.combat_link != 255 && player != g_current_player;
}

// Searches both sides, since an enchantment may be controlled by either player. The stored player
// is read as a signed byte so that an unattached -1 does not turn into 255.
bool is_enchanted(int player, int card)
{
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            const CardInstance& aura = global_card_instances[p][c];
            if (!valid_row(aura.internal_card_id)) continue;
            if (!(global_cards_data[aura.internal_card_id].type & CARD_TYPE_ENCHANTMENT)) continue;
            if (static_cast<int8_t>(aura.attached_to_player) == player && aura.attached_to_card == card) return true;
        }
    return false;
}

// The reasons of a refusal, joined in a string of its own: whatever the length of the texts in the data
// files, the caller's buffer only ever receives a bounded copy.
struct Reasons {
    // Kept apart from refused because some refusals, such as an empty slot, have no text to show:
    // an empty text does not mean the target is legal.
    std::string text;
    bool refused = false;
    void add(int line)
    {
        refused = true;
        text += duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_ILLEGALTARGETWHY", line);
    }
    void add_literal(const char* literal)
    {
        refused = true;
        text += literal;
    }
};

// The players a description admits as targets (step 2 of the validation).
bool player_admitted(int player, const TargetDescription& d, Reasons& reasons)
{
    bool legal = true;
    // A kind_mask of 0 sets no restriction; any other mask must name players for a player to pass.
    if (d.kind_mask != 0 && !(d.kind_mask & TARGET_KIND_PLAYERS)) {
        reasons.add(TARGET_REASON_PLAYER);
        legal = false;
    }
    bool allowed;
    // The two side words are read differently. For the human, only 0x1 without 0x2 narrows the
    // choice, to player 1, so a whose_human of 0 admits both players. For the computer, 0x2 admits
    // both, and otherwise exactly one passes: a whose_computer of 0 admits player 0 alone, 1
    // admits player 1 alone.
    if (is_human_chooser(d.chooser)) {
        allowed = ((d.whose_human & 0x1) && !(d.whose_human & 0x2)) ? player == 1 : true;
    } else if (d.whose_computer & 0x2) {
        allowed = true;
    } else {
        allowed = player == ((d.whose_computer & 0x1) ? 1 : 0);
    }
    if (!allowed) {
        reasons.add(TARGET_REASON_PLAYER);
        legal = false;
    }
    return legal;
}

// Answers for a single bit, not for a mask. The forbidden argument changes the answer for
// summoning sickness only.
bool state_condition_holds(int bit, int player, int card, const CardInstance& instance, bool forbidden)
{
    const uint32_t state = instance.state;
    switch (bit) {
    case TARGET_STATE_TAPPED: return state & STATE_TAPPED;
    case TARGET_STATE_ATTACKING: return state & STATE_ATTACKING;
    case TARGET_STATE_HAS_ATTACKED: return state & STATE_HAS_ATTACKED;
    case TARGET_STATE_BLOCKED: return state & STATE_BLOCKED;
    case TARGET_STATE_BLOCKING: return is_blocking(player, instance);
    // An attacker counts by its state in any phase, a blocker only during phases 21 to 29.
    case TARGET_STATE_IN_COMBAT:
        return (state & STATE_ATTACKING) ||
               (g_current_phase >= 21 && g_current_phase <= 29 && player != g_current_player &&
                is_blocking(player, instance));
    case TARGET_STATE_ENCHANTED: return is_enchanted(player, card);
    case TARGET_STATE_CAST: return state & STATE_CAST;
    case TARGET_STATE_RESOLVED: return (state & STATE_CAST) && !(state & STATE_ON_STACK);
    case TARGET_STATE_DAMAGED: return has_pending_damage(player, card) != 0;
    case TARGET_STATE_MAY_UNTAP: return instance.untap_status & 0x1;
    case TARGET_STATE_WILL_UNTAP: return instance.untap_status & 0x2;
    // Two flags make up the sickness. A description that demands it needs both of them, one that
    // forbids it refuses on either, so a card with just one flag set fails both kinds of
    // description.
    case TARGET_STATE_SUMMONING_SICK: {
        const uint32_t sick = state & (STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2);
        return forbidden ? sick != 0 : sick == (STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2);
    }
    default: return false;
    }
}

// Tests the thirteen state bits against the demanded and then the forbidden mask. It goes on after
// a failure, so the reasons list everything that is wrong with the target.
void check_state_conditions(int player, int card, const CardInstance& instance, const TargetDescription& d,
                            Reasons& reasons)
{
    // Entry i is the reason for the state bit 1 << i, so the order must follow the TARGET_STATE
    // values. The -1 marks summoning sickness, whose text is a literal instead of a line of the
    // data file.
    static const int lines[13] = {TARGET_REASON_TAPPED,     TARGET_REASON_ATTACKING, TARGET_REASON_HAS_ATTACKED,
                                  TARGET_REASON_BLOCKED,    TARGET_REASON_BLOCKING,  TARGET_REASON_IN_COMBAT,
                                  TARGET_REASON_ENCHANTED,  TARGET_REASON_CAST,      TARGET_REASON_RESOLVED,
                                  TARGET_REASON_DAMAGED,    TARGET_REASON_MAY_UNTAP, TARGET_REASON_WILL_UNTAP,
                                  -1};
    auto refuse = [&](int index) {
        if (lines[index] == -1)
            reasons.add_literal(TARGET_REASON_SUMMONING_SICKNESS_TEXT);
        else
            reasons.add(lines[index]);
    };
    // Each demanded state must hold; a bit the description does not demand is skipped.
    for (int i = 0; i < 13; ++i) {
        const int bit = 1 << i;
        if ((d.required_state & bit) && !state_condition_holds(bit, player, card, instance, false)) refuse(i);
    }
    // Forbidding TARGET_STATE_IN_COMBAT acts through the attacking and blocking bits: a blocker is
    // then refused with the blocking reason, and in any phase, unlike the demanded form, which
    // looks at the phase.
    for (int i = 0; i < 13; ++i) {
        const int bit = 1 << i;
        bool refused;
        if (bit == TARGET_STATE_ATTACKING)
            refused = (d.forbidden_state & (TARGET_STATE_ATTACKING | TARGET_STATE_IN_COMBAT)) &&
                      state_condition_holds(TARGET_STATE_ATTACKING, player, card, instance, true);
        else if (bit == TARGET_STATE_BLOCKING)
            refused = (d.forbidden_state & (TARGET_STATE_BLOCKING | TARGET_STATE_IN_COMBAT)) &&
                      is_blocking(player, instance);
        else if (bit == TARGET_STATE_IN_COMBAT)
            refused = false;  // in the forbidden mask it stands for attacking and blocking, tested above
        else
            refused = (d.forbidden_state & bit) && state_condition_holds(bit, player, card, instance, true);
        if (refused) refuse(i);
    }
}

// The special flags choose how the selector is read, and the exclusion is looked at first. Without
// a flag, values above 4 name a card row and 0 to 4 a basic land type, which is passed on as 1 to
// 5. Other negative values match nothing; -1, for no restriction, is filtered out by the caller.
bool land_selector_holds(int player, int card, int row, const TargetDescription& d)
{
    const int selector = d.land_selector;
    if (d.special_flags & TARGET_SPECIAL_LAND_EXCLUDED) return card_matches_excluded_land_type(player, card, selector) == 0;
    if (d.special_flags & TARGET_SPECIAL_BASIC_LAND) return basic_land_matches_type_index(row, selector) != 0;
    if (selector > 4) {
        if (row == selector) return true;
        // Two rows may share one card_id, so a different row still matches when it stands for the
        // same card.
        return valid_row(selector) && valid_row(row) && global_cards_data[row].card_id == global_cards_data[selector].card_id;
    }
    if (selector >= 0) return card_has_basic_land_type(player, card, selector + 1) != 0;
    return false;
}

// The whole validation, reasons collected.
bool validate(int player, int card, const TargetDescription& d, Reasons& reasons)
{
    // A player outside 0 and 1 is refused without a reason text, and before the number is used as
    // an index.
    if (player != 0 && player != 1) {
        reasons.refused = true;
        return false;
    }
    // Card -1 stands for the player as a target; none of the card conditions below apply to it.
    if (card == -1) return player_admitted(player, d, reasons);
    // An empty slot or an unknown row has nothing to test, so it ends here before its row is
    // looked up. From here on failures are collected instead of returned, save for a slot that is
    // freed during the ability query.
    if (!duel_valid_card(player, card) || global_card_instances[player][card].internal_card_id == -1 ||
        !valid_row(global_card_instances[player][card].internal_card_id)) {
        reasons.refused = true;
        return false;
    }
    const CardInstance& instance = global_card_instances[player][card];
    // The side word packs who must control and who must own the card; -1 in either variable means
    // not tested. 0x2 admits both sides, otherwise 0x1 names the player. 0x4 moves the demand from
    // controller to owner, and 0x4 with 0x8 makes it count for both. So 0x1 wants controller 1,
    // 0x5 wants owner 1 whoever controls the card, and 0xD wants both to be 1.
    const int whose = is_human_chooser(d.chooser) ? d.whose_human : d.whose_computer;
    int controller = (whose & 0x2) ? -1 : (whose & 0x1);
    int owner = (whose & 0xC) == 0xC ? controller : -1;
    if (whose & 0x4) {
        const int swap = controller;
        controller = owner;
        owner = swap;
    }
    if (instance.state & STATE_PHASED_OUT) reasons.add(TARGET_REASON_UNTARGETABLE);
    if (instance.state & STATE_UNTARGETABLE) reasons.add(TARGET_REASON_UNTARGETABLE);
    // The card's zone picks the bit that must be in the mask; a mask of 0 accepts either zone.
    if (d.kind_mask != 0) {
        const bool in_play = (instance.state & STATE_IN_PLAY) != 0;
        if (!(d.kind_mask & (in_play ? TARGET_KIND_IN_PLAY : TARGET_KIND_NOT_IN_PLAY)))
            reasons.add(TARGET_REASON_ZONE);
    }
    if (controller != -1 && controller != player) reasons.add(TARGET_REASON_CONTROLLER);
    // The owner is kept in a state flag, apart from the side whose slot the card fills, so a card
    // under the other player's control still tells its owner.
    const bool owned_by_1 = (instance.state & STATE_OWNER_IS_PLAYER1) != 0;
    if ((owner == 0 && owned_by_1) || (owner == 1 && !owned_by_1)) reasons.add(TARGET_REASON_OWNER);

    // Only the type test can be turned to the base row. Land, subtype, wall and artifact creature
    // are tested on the current row further down.
    const int type_row_id = (d.special_flags & TARGET_SPECIAL_BASE_ROW) ? instance.base_internal_card_id
                                                                         : instance.internal_card_id;
    if (valid_row(type_row_id)) {
        const CardData& type_row = global_cards_data[type_row_id];
        const bool card_back = type_row.card_id == g_card_back_display_internal_card_id;
        // The card back is tested here because type_mask_matches does not know its bit. One hit on
        // the demanded mask is enough to pass, one hit on the forbidden mask is enough to refuse.
        if (d.type_mask != 0 && !((d.type_mask & TARGET_TYPE_CARD_BACK) && card_back) &&
            !type_mask_matches(type_row, instance, d.type_mask))
            reasons.add(TARGET_REASON_TYPE);
        if (d.forbidden_type_mask != 0 && (((d.forbidden_type_mask & TARGET_TYPE_CARD_BACK) && card_back) ||
                                           type_mask_matches(type_row, instance, d.forbidden_type_mask)))
            reasons.add(TARGET_REASON_TYPE);
    } else if (d.type_mask != 0) {
        reasons.add(TARGET_REASON_TYPE);
    }

    // A cached ability word marked stale is asked for again; the ability query changes nothing else.
    uint32_t abilities = instance.abilities;
    if (abilities & ABILITY_MARK_ABILITIES) {
        abilities = static_cast<uint32_t>(C_get_abilities(player, card, EVENT_ABILITIES, -1));
        // The query is answered by the cards in play, and a card may leave while it is asked (a Damage card
        // whose target proves protected from it ends itself): a slot freed meanwhile is no target.
        if (!valid_row(instance.internal_card_id)) {
            reasons.refused = true;
            return false;
        }
    }
    // The marks are bookkeeping bits inside the ability word; they are cleared so that they cannot
    // count as abilities in the two comparisons below.
    abilities &= ~ABILITY_MARKS_ALL;
    const uint32_t required_abilities = static_cast<uint32_t>(d.required_abilities);
    // The demanded abilities must all be present, whereas a single forbidden one refuses the card.
    // The colours below differ: one of the demanded colours is enough.
    if ((abilities & required_abilities) != required_abilities) reasons.add(TARGET_REASON_ABILITIES);
    if (abilities & static_cast<uint32_t>(d.forbidden_abilities)) reasons.add(TARGET_REASON_ABILITIES);

    if (d.required_colors != 0 && !(instance.color & d.required_colors)) reasons.add(TARGET_REASON_COLOR);
    if (instance.color & d.forbidden_colors) reasons.add(TARGET_REASON_COLOR);

    // Read only after the ability query, during which the slot can change; a row id taken earlier
    // could be out of date.
    const int row_id = instance.internal_card_id;
    const CardData& row = global_cards_data[row_id];
    if (d.land_selector != -1 && !land_selector_holds(player, card, row_id, d)) reasons.add(TARGET_REASON_LAND);
    if (d.subtype != -1) {
        const int code = record_subtype_code(row);
        // With the pair flag the partner subtype counts as well: a demanded 7 also accepts 8. The
        // test for -1 keeps a subtype without partner from matching a card without record, as both
        // would be -1.
        const bool partner = (d.special_flags & TARGET_SPECIAL_SUBTYPE_PAIRS) && subtype_partner(d.subtype) == code &&
                             code != -1;
        if (code != d.subtype && !partner) reasons.add(TARGET_REASON_SUBTYPE);
    }
    // Compared with the power and toughness stored on the card; no event is asked for fresh values
    // here.
    if (!limit_holds(instance.power, d.power_limit)) reasons.add(TARGET_REASON_POWER);
    if (!limit_holds(instance.toughness, d.toughness_limit)) reasons.add(TARGET_REASON_TOUGHNESS);

    const bool wall = record_subtype_code(row) == WALL_SUBTYPE_CODE || row.subtype == 0;
    if ((d.special_flags & TARGET_SPECIAL_WALL) && !wall) reasons.add(TARGET_REASON_WALL);
    if ((d.special_flags & TARGET_SPECIAL_NOT_WALL) && wall) reasons.add(TARGET_REASON_WALL);
    // The card must be the current spell and not yet carry STATE_CAST; once that state is set it
    // no longer passes.
    if ((d.special_flags & TARGET_SPECIAL_SPELL_BEING_CAST) &&
        !(g_current_spell_player == player && g_current_spell_card == card && !(instance.state & STATE_CAST)))
        reasons.add(TARGET_REASON_SPELL);
    // This flag does two jobs: it asks for a basic land here, and it makes land_selector_holds
    // read the selector as a basic land type. With a selector of -1 only this test remains.
    if ((d.special_flags & TARGET_SPECIAL_BASIC_LAND) && !is_basic_land(player, card))
        reasons.add(TARGET_REASON_BASIC_LAND);
    if ((d.special_flags & TARGET_SPECIAL_ARTIFACT_CREATURE) &&
        (row.type & (CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE)) != (CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE))
        reasons.add(TARGET_REASON_ARTIFACT_CREATURE);
    // An attached card of -1 means the card hangs on the player, so this asks for cards attached
    // to the chooser in person and not to one of the chooser's cards.
    if ((d.special_flags & TARGET_SPECIAL_ATTACHED_TO_CHOOSER) &&
        !(static_cast<int8_t>(instance.attached_to_player) == d.chooser && instance.attached_to_card == -1))
        reasons.add(TARGET_REASON_TARGET_PLAYER);
    if ((d.special_flags & TARGET_SPECIAL_SUBTYPE_5_OR_6) && row.subtype != 5 && row.subtype != 6)
        reasons.add_literal(TARGET_REASON_DJINN_TEXT);

    check_state_conditions(player, card, instance, d, reasons);
    return !reasons.refused;
}

// The caller's buffer must hold TARGET_REASON_BYTES, or be null when no text is wanted. A refusal
// without a reason, like a legal target, yields an empty string.
void copy_reasons(char* out, const Reasons& reasons)
{
    if (out == nullptr) return;
    // Each reason starts with its separator; the first one is dropped.
    const char* text = reasons.text.empty() ? "" : reasons.text.c_str() + 1;
    checked_sprintf(out, TARGET_REASON_BYTES, "%s", text);
}

// The order must match the fields of TargetDescription. The arguments are all plain integers, so
// two that change places still compile and quietly turn into different conditions.
TargetDescription description_of(int chooser, int whose_human, int whose_computer, int kind_mask, int type_mask,
                                 int forbidden_type_mask, int required_abilities, int forbidden_abilities,
                                 int required_colors, int forbidden_colors, int land_selector, int subtype,
                                 int power_limit, int toughness_limit, int special_flags, int required_state,
                                 int forbidden_state)
{
    return TargetDescription{chooser,         whose_human,     whose_computer,      kind_mask,
                             type_mask,       forbidden_type_mask, required_abilities, forbidden_abilities,
                             required_colors, forbidden_colors, land_selector,       subtype,
                             power_limit,     toughness_limit, special_flags,       required_state,
                             forbidden_state};
}

// The refusal text the human is shown: line 1 of "PROMPT_ILLEGALTARGET" with the reason, or line 0 alone.
void show_refusal(const char* reason)
{
    char text[600];
    if (reason != nullptr && reason[0] != '\0')
        checked_sprintf(text, sizeof(text), duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_ILLEGALTARGET", 1), reason);
    else
        checked_sprintf(text, sizeof(text), "%s", duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_ILLEGALTARGET", 0));
    duel_screen()->set_duel_prompt_text(text);
    // Leaves the refusal readable for two seconds before the prompt is cleared; where no person is
    // choosing the pause is skipped.
    duel_pause_for_person(2000);
    duel_screen()->set_duel_prompt_text("");
}

// Recognised by the row's card function and not by its id, so any row that shares the function
// counts.
bool is_multiblock_copy(int player, int card)
{
    if (!duel_valid_card(player, card)) return false;
    const int row = global_card_instances[player][card].internal_card_id;
    return valid_row(row) && global_cards_data[row].function == card_317_legacy;
}

// Asks until an answer is legal or the question ends otherwise. It returns 1 with the chosen pair
// in out, or 0, where out tells how it ended: the pair the screen gave with the cancel, -1 and -3
// for a stop, or -1 and -1 when the limit of questions was reached.
int human_select_target(const TargetDescription& d, const char* prompt, int prompt_flags, int* out)
{
    int computer_selectable = 0;
    int human_selectable = 0;
    // These two tell the screen whose player may be picked in person. A description for cards only
    // allows neither, 0x2 allows both, otherwise 0x1 chooses the computer and its absence the
    // human.
    if (d.kind_mask != 0 && !(d.kind_mask & TARGET_KIND_PLAYERS)) {
        computer_selectable = human_selectable = 0;
    } else if (d.whose_human & 0x2) {
        computer_selectable = human_selectable = 1;
    } else {
        computer_selectable = d.whose_human & 0x1;
        human_selectable = computer_selectable ? 0 : 1;
    }
    const char* text = prompt != nullptr ? prompt : g_ui_message_buffer;
    int result = 0;
    out[0] = out[1] = -1;
    const DuelScreenInterface* screen = duel_screen();
    // A screen without this callback counts as already away, so nothing is restored at the end.
    // The spell window comes back only when this call was the one that moved it.
    const int already_away =
        screen->show_spell_window_for_target_selection != nullptr ? screen->show_spell_window_for_target_selection() : 1;
    for (int question = 0; !duel_question_bound_reached(d.chooser, question, HUMAN_QUESTION_LIMIT); ++question) {
        // Preset to the values of a cancel without a pick, so that an answer the screen leaves
        // unfilled is not taken for a target.
        int kind = -2;
        int pair[2] = {-1, -1};
        const int chosen = duel_request_selection(d.chooser, -1, text, prompt_flags, -1, -1, -1, -1, &kind, pair,
                                                  computer_selectable, human_selectable);
        if (chosen == 1) {
            // These copies are refused before the general validation unless the description admits
            // them by its flag; the person sees the type reason and is asked again.
            if (pair[1] != -1 && !(d.special_flags & TARGET_SPECIAL_MULTIBLOCK_COPIES) &&
                is_multiblock_copy(pair[0], pair[1])) {
                show_refusal(duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_ILLEGALTARGETWHY", TARGET_REASON_TYPE));
                continue;
            }
            char reasons[TARGET_REASON_BYTES];
            // The screen's pick is only a proposal. The description decides, and a refused pick
            // leads to the next question with the reason shown first.
            if (validate_target(pair[0], pair[1], reasons, d)) {
                out[0] = pair[0];
                out[1] = pair[1];
                result = 1;
                break;
            }
            show_refusal(reasons);
            continue;
        }
        // A cancel ends the question when no stop is set. While a stop is set, it ends only for
        // descriptions with TARGET_KIND_STOP_CANCELS, marked by the -3; for the others the
        // question is put again.
        if (kind == -2) {
            if (g_stop_phase_player == -1 && g_stop_phase == -1) {
                out[0] = pair[0];
                out[1] = pair[1];
                break;
            }
            if (d.kind_mask & TARGET_KIND_STOP_CANCELS) {
                out[0] = -1;
                out[1] = -3;
                break;
            }
        }
    }
    if (!already_away && screen->restore_spell_window_after_target_selection != nullptr)
        screen->restore_spell_window_after_target_selection();
    // Done for a successful pick alone: after a cancel the recorded replay stays available and the
    // last chosen player is left as it was.
    if (result == 1) {
        g_ai_action_replay_available = 0;
        g_target_player_choice = out[0];
    }
    duel_screen()->set_duel_prompt_text("");
    g_text_lines[0][0] = '\0';
    return result;
}

// What the two callbacks below need to weigh the candidates. It borrows the description and the
// list from automatic_select_target's own variables, so it must not be kept beyond that call.
struct TargetQuestion {
    const TargetDescription* description;
    const CardTargetPair* candidates;
    int count;
};

// Hands the question to the target rating; the answer is an index into the candidates, not a card.
int best_target_of(void* context, int)
{
    const TargetQuestion* q = static_cast<const TargetQuestion*>(context);
    return computer_best_target(*q->description, q->candidates, q->count);
}

// The cost is weighed from the chooser's side. A chooser that is neither 0 nor 1 is replaced by
// g_other_player, since a real side is needed for it.
int cheapest_cost_of(void* context, int)
{
    const TargetQuestion* q = static_cast<const TargetQuestion*>(context);
    const int chooser = q->description->chooser;
    return computer_cheapest_cost(chooser == 0 || chooser == 1 ? chooser : g_other_player, q->candidates, q->count);
}

// Who picks for the chooser of the description: the engine (for the computer, in the simulation, for either side of
// a demonstration duel), or a person through the duel screen.
bool engine_picks(const TargetDescription& description)
{
    return description.chooser == g_other_player || duel_in_simulation() || g_duel_network_state == 1;
}

// The candidates of the engine's pick, by the computer's side of the description, searching or not: a search that
// widened it to the human's side (the trial's flag 0x1) let the computer aim a card at what the card lets only the
// human choose, such as a draw of X cards at its opponent. For a cost of cost_of they are cards, and never that
// card: giving it up would pay for an ability that has lost its source.
int engine_candidates(const TargetDescription& description, const CardTargetPair* cost_of, CardTargetPair* out)
{
    // The human's side word is overwritten as well because validate reads that one when the
    // chooser is the human, which happens in the simulation and in a demonstration duel. Without
    // it those picks would follow the human's side.
    TargetDescription d = description;
    d.whose_human = description.whose_computer;
    const int count = collect_target_candidates(d, out);
    if (cost_of == nullptr) return count;
    // Filters the list in place: kept cannot overtake i, so no candidate is overwritten before it
    // has been looked at. Players are dropped too, because a cost has to be a card.
    int kept = 0;
    for (int i = 0; i < count; ++i)
        if (out[i].card != -1 && !(out[i].player == cost_of->player && out[i].card == cost_of->card))
            out[kept++] = out[i];
    return kept;
}

// The engine's own pick. With cost_of it pays a cost of that card, weighed by what giving each candidate up costs;
// with no candidate nothing is given and the caller calls its ability off.
int automatic_select_target(const TargetDescription& description, const CardTargetPair* cost_of, int* out)
{
    // After a fizzle nothing more is chosen; out stays untouched, as it does whenever this
    // function returns 0.
    if (g_spell_fizzled == 1) return 0;
    // The same change of side as in engine_candidates, so that the rating sees the description the
    // candidates were collected with.
    TargetDescription d = description;
    d.whose_human = description.whose_computer;
    CardTargetPair candidates[TARGET_CANDIDATES];
    const int count = engine_candidates(description, cost_of, candidates);
    if (count == 0) return 0;
    int choice;
    // Three outcomes: -2 when no pick comes from the seat and the engine's own choice follows, -1
    // when the choice is declined, and an index of 0 or more that is used directly. In the
    // simulation the seat is not asked.
    const int seat_pick =
        description.chooser == g_other_player && !duel_in_simulation() ? computer_side_target_pick(candidates, count)
                                                                         : -2;
    if (seat_pick == -1) {
        // A declined choice marks the spell as fizzled, and that flag also stops the following
        // target questions until it is cleared.
        g_spell_fizzled = 1;
        return 0;
    }
    if (seat_pick >= 0) {
        // A chooser in the computer's seat has no search behind it whose recording could be replayed.
        choice = seat_pick;
    } else {
        TargetQuestion context{&d, candidates, count};
        ComputerQuestion q;
        // A cost and a target are put as different kinds of question and rated by opposite ideas:
        // the cheapest card to give up, or the best card to aim at.
        q.kind = cost_of != nullptr ? COMPUTER_COST : COMPUTER_TARGET;
        q.options = count;
        q.candidates = candidates;
        q.record_type = 3;
        q.best = cost_of != nullptr ? cheapest_cost_of : best_target_of;
        q.context = &context;
        choice = computer_choice(q);
    }
    g_target_player_choice = candidates[choice].player;
    out[0] = candidates[choice].player;
    out[1] = candidates[choice].card;
    if (g_pick_observer != nullptr) g_pick_observer(g_pick_observer_context, description, out[0], out[1]);
    return 1;
}

// Reads the slot directly, so the caller must pass a slot inside the side's range. An empty slot
// may still hold old state bits, which is why the id is tested too.
bool in_play_card(int player, int card)
{
    const CardInstance& instance = global_card_instances[player][card];
    return instance.internal_card_id != -1 && (instance.state & STATE_IN_PLAY);
}

// The engine's own pick for select_card_for_action (the computer, or the human of a demonstration duel).
int engine_select_card(int player, int whose2, int type_mask, int color_mask)
{
    // The side is whose2 searching or not: the human's side (whose) is never the engine's to take.
    const int side = whose2;
    // In a demonstration duel the engine also plays the human's seat; then cards outside play are
    // offered as well, since playing them is one of the actions.
    const bool demo_human = player == g_active_player && g_duel_network_state == 1;
    CardTargetPair candidates[TARGET_CANDIDATES];
    int count = 0;
    auto side_has = [&](int p) { return side == -1 || side == p; };
    // A type_mask of -2 asks for a player in person. Together with a colour mask above 1 no
    // candidate is entered, and the call ends with status -2.
    if (type_mask == -2) {
        if (color_mask <= 1) {
            if (side_has(0)) candidates[count++] = CardTargetPair{0, -1};
            if (side_has(1)) candidates[count++] = CardTargetPair{1, -1};
        }
    } else {
        // A colour mask of 0 or 1 names no colour to filter by, and a type mask of 0 or below
        // names no type. Without any filter the player is offered in person too.
        const bool filter = type_mask > 0 || color_mask > 1;
        for (int p = 0; p < DUEL_PLAYERS; ++p) {
            if (!side_has(p)) continue;
            // Stops one entry short of the array, which leaves room for the player's own entry
            // added after the loop.
            for (int c = 0; c < g_active_cards_count[p] && count < TARGET_CANDIDATES - 1; ++c) {
                const CardInstance& instance = global_card_instances[p][c];
                if (!valid_row(instance.internal_card_id)) continue;
                if (!demo_human && !in_play_card(p, c)) continue;
                if (filter) {
                    const uint8_t type = global_cards_data[instance.internal_card_id].type;
                    if (type_mask > 0 && !(type & type_mask)) continue;
                    if (color_mask > 1 && !(instance.mana_color & color_mask)) continue;
                }
                candidates[count++] = CardTargetPair{p, c};
            }
        }
        if (!filter && count < TARGET_CANDIDATES) candidates[count++] = CardTargetPair{player, -1};
    }
    // Cleared before the empty check, so a failed choice does not leave the player of an earlier
    // one behind.
    g_target_player_choice = -1;
    if (count == 0) {
        g_target_selection_status_code = -2;
        return -1;
    }
    int choice = -1;
    if (demo_human) {
        // Draws at random and, after a miss, goes on only below the missed index: with 10
        // candidates a miss at 6 leaves 0 to 5, and a miss at 0 ends the search. The range shrinks
        // each time, so the loop must end; each round also has a 1 in 32 chance to give up at
        // once.
        int range = count;
        while (range > 0) {
            if (internal_rand(32) == 0 || g_response_selection_in_progress) break;
            const int pick = internal_rand(range);
            const CardTargetPair candidate = candidates[pick];
            if (candidate.player == player && candidate.card != -1) {
                const CardInstance& instance = global_card_instances[candidate.player][candidate.card];
                const uint8_t type = global_cards_data[instance.internal_card_id].type;
                const bool in_play = (instance.state & STATE_IN_PLAY) != 0;
                // Acceptable are the player's own cards outside play of the listed types, and own
                // creatures in play that are not attacking yet during phases 21 to 29. This looks
                // at types and phase only; whether the cost can be paid is not tested here.
                const bool castable = !in_play && (type & (CARD_TYPE_LAND | CARD_TYPE_CREATURE | CARD_TYPE_SORCERY |
                                                           CARD_TYPE_ARTIFACT));
                const bool attacker = in_play && (type & CARD_TYPE_CREATURE) && g_current_phase >= 21 &&
                                      g_current_phase <= 29 && !(instance.state & STATE_ATTACKING);
                if (castable || attacker) {
                    choice = pick;
                    break;
                }
            }
            range = pick;
        }
        if (choice == -1) {
            // No card found counts as a press of done. The pending stop is cleared along with it.
            g_target_selection_status_code = -2;
            g_stop_phase = g_stop_phase_player = -1;
            return -1;
        }
    } else {
        // The question does not say what the card is for, so the engine has no pick of its own for it: without a
        // fitting line any candidate is as good, drawn as the search draws it.
        ComputerQuestion q;
        q.kind = COMPUTER_CARD_FOR_ACTION;
        q.options = count;
        q.candidates = candidates;
        q.best = [](void*, int options) { return internal_rand(options); };
        choice = computer_choice(q);
    }
    // Status 0 tells the caller that something was picked. It matters because the returned card
    // may itself be -1, meaning the player in g_target_player_choice.
    g_target_selection_status_code = 0;
    g_target_player_choice = candidates[choice].player;
    return candidates[choice].card;
}

// Lets the player pick a card in play and appends it to the targets of the given card. It returns
// 0, with no target stored, when the slot is empty, the target list is full or nothing was chosen.
// The prompt comes from g_text_lines[0], which the caller fills beforehand.
int select_and_store(int player, int whose, int card, int type_mask, bool protections)
{
    if (!duel_valid_card(player, card) || global_card_instances[player][card].internal_card_id == -1) return 0;
    // The last pair is kept for the source pair of the card's proxies.
    if (global_card_instances[player][card].target_count >= DUEL_TARGET_PAIRS - 1) return 0;
    // The human may choose from both sides whatever whose says; whose binds the computer only, and
    // its -1 is turned into 2, the value for either side.
    TargetDescription d = make_target_description(player, 2, whose == -1 ? 2 : whose, TARGET_KIND_IN_PLAY, type_mask);
    // The protections that work against this card become forbidden abilities, so a creature
    // protected from it is refused like any other unfit target.
    if (protections) d.forbidden_abilities = duel_card_routines().protections_from(player, card);
    int out[2] = {-1, -1};
    if (!select_target_by_description(d, g_text_lines[0], 1, out)) return 0;
    if (out[0] != 0 && out[0] != 1) return 0;
    // target_count is both the number of stored targets and the index of the next free pair, so
    // the pair is written before the count goes up.
    CardInstance& instance = global_card_instances[player][card];
    instance.targets[instance.target_count].player = out[0];
    instance.targets[instance.target_count].card = out[1];
    ++instance.target_count;
    return 1;
}

}  // namespace

void duel_promise_next_target(int player, int card)
{
    // Any player other than 0 and 1 withdraws a promise made earlier.
    g_promised_target = (player == 0 || player == 1) ? CardTargetPair{player, card} : CardTargetPair{-1, -1};
}

void duel_set_pick_observer(DuelPickObserver observer, void* context)
{
    // The context is handed back unchanged with each report. Only the pointer is kept, so it has
    // to stay valid until the observer is replaced or set to null.
    g_pick_observer = observer;
    g_pick_observer_context = context;
}

void duel_pause_for_person(int milliseconds)
{
    // A seeded or scripted chooser reads nothing off the screen: pausing for it only stretches a real-clock run
    // (most of a duel's time would be spent here) and skews its decision times.
    if (duel_in_simulation()) return;
    const DuelScreenInterface* screen = duel_screen();
    // A screen without this callback is treated as having no person to wait for, so there is no
    // pause.
    if (screen->choices_wait_for_input == nullptr || screen->choices_wait_for_input() == 0) return;
    screen->sleep_ms(milliseconds);
}

// Fills in the side, zone and type and leaves the rest open: the masks and flags are open at 0,
// the land, subtype, power and toughness values at -1. Callers add further conditions to the
// returned description.
TargetDescription make_target_description(int chooser, int whose_human, int whose_computer, int kind_mask,
                                          int type_mask)
{
    return description_of(chooser, whose_human, whose_computer, kind_mask, type_mask, 0, 0, 0, 0, 0, -1, -1, -1, -1,
                          0, 0, 0);
}

// ---- the three uses ---------------------------------------------------------------------------------------------

int validate_target(int player, int card, char* reasons, const TargetDescription& description)
{
    // The reasons are copied out for a legal target too, which empties the caller's buffer of any
    // older text.
    Reasons collected;
    const bool legal = validate(player, card, description, collected);
    copy_reasons(reasons, collected);
    return legal ? 1 : 0;
}

// The same validation with each condition as an argument of its own, for callers that do not build
// a description.
int C_real_validate_target(int player, int card, char* reasons, int chooser, int whose_human, int whose_computer,
                           int kind_mask, int type_mask, int forbidden_type_mask, int required_abilities,
                           int forbidden_abilities, int required_colors, int forbidden_colors, int land_selector,
                           int subtype, int power_limit, int toughness_limit, int special_flags,
                           int required_state, int forbidden_state)
{
    return validate_target(player, card, reasons,
                           description_of(chooser, whose_human, whose_computer, kind_mask, type_mask,
                                          forbidden_type_mask, required_abilities, forbidden_abilities,
                                          required_colors, forbidden_colors, land_selector, subtype, power_limit,
                                          toughness_limit, special_flags, required_state, forbidden_state));
}

// With a null count it stops at the first legal target; with a count it goes through all of them
// and stores the number. A source_kind of 0 tests the cards themselves, 1 what the Damage cards
// are attached to, and 2 what the Damage cards come from. An unknown kind returns 0 and leaves
// count alone.
int target_available(int* count, int source_kind, const TargetDescription& d)
{
    if (source_kind < 0 || source_kind > 2) return 0;
    int found = 0;
    int legal = 0;
    // Players are counted here for each source_kind, before any card is looked at.
    if (d.kind_mask == 0 || (d.kind_mask & TARGET_KIND_PLAYERS))
        for (int p = 0; p < DUEL_PLAYERS; ++p) {
            Reasons ignored;
            if (!player_admitted(p, d, ignored)) continue;
            found = 1;
            ++legal;
            if (count == nullptr) return 1;
        }
    // Only the order of the two sides depends on this. It can shorten the search when the first
    // hit is enough, but changes neither the answer nor the count.
    const bool player1_first = is_human_chooser(d.chooser) ? !(d.whose_human & 0x2) : (d.whose_computer & 0x3) != 0;
    const int sides[2] = {player1_first ? 1 : 0, player1_first ? 0 : 1};
    // Both sides are walked up to the larger count; slots without a card are skipped by their -1.
    const int slots = g_active_cards_count[0] > g_active_cards_count[1] ? g_active_cards_count[0] : g_active_cards_count[1];
    for (int side : sides)
        for (int c = 0; c < slots && c < DUEL_USABLE_SLOTS; ++c) {
            const CardInstance& instance = global_card_instances[side][c];
            if (instance.internal_card_id == -1) continue;
            int target_player = side;
            int target_card = c;
            if (source_kind != 0) {
                // For the two damage kinds the Damage card only points to the target. The target
                // may be a player, with card -1, which validate then judges as one. Targets are
                // not merged: two Damage cards on one creature add 2 to the count.
                if (instance.internal_card_id != g_damage_card_internal_card_id) continue;
                if (source_kind == 1) {
                    target_player = static_cast<int8_t>(instance.attached_to_player);
                    target_card = instance.attached_to_card;
                } else {
                    target_player = static_cast<int8_t>(instance.source_player);
                    target_card = instance.source_card;
                }
            }
            Reasons ignored;
            if (!validate(target_player, target_card, d, ignored)) continue;
            found = 1;
            ++legal;
            if (count == nullptr) return 1;
        }
    // Written even when it is 0, so a caller that passed a count can rely on it after a valid
    // source_kind.
    if (count != nullptr) *count = legal;
    return found;
}

int real_target_available(int* count, int source_kind, int chooser, int whose_human, int whose_computer,
                          int kind_mask, int type_mask, int forbidden_type_mask, int required_abilities,
                          int forbidden_abilities, int required_colors, int forbidden_colors, int land_selector,
                          int subtype, int power_limit, int toughness_limit, int special_flags, int required_state,
                          int forbidden_state)
{
    return target_available(count, source_kind,
                            description_of(chooser, whose_human, whose_computer, kind_mask, type_mask,
                                           forbidden_type_mask, required_abilities, forbidden_abilities,
                                           required_colors, forbidden_colors, land_selector, subtype, power_limit,
                                           toughness_limit, special_flags, required_state, forbidden_state));
}

// Fills out with the legal cards, player 0's first, and then with the admitted players. The size
// is not checked against the array, so out needs room for TARGET_CANDIDATES pairs. The order
// matters because choices are indexes into this list.
int collect_target_candidates(const TargetDescription& d, CardTargetPair* out)
{
    int count = 0;
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p] && c < DUEL_USABLE_SLOTS; ++c) {
            if (global_card_instances[p][c].internal_card_id == -1) continue;
            Reasons ignored;
            if (validate(p, c, d, ignored)) out[count++] = CardTargetPair{p, c};
        }
    // The players are offered by the description's side, not validated.
    const int whose = d.whose_computer;
    bool exclude0 = false;
    bool exclude1 = false;
    // A description for cards only leaves both players out. Otherwise 0x2 keeps both, and without
    // it just one stays: a whose_computer of 1 offers player 1, a 0 offers player 0.
    if (d.kind_mask != 0 && !(d.kind_mask & TARGET_KIND_PLAYERS)) {
        exclude0 = exclude1 = true;
    } else if (!(whose & 0x2)) {
        exclude0 = (whose & 0x1) != 0;
        exclude1 = !exclude0;
    }
    if (!exclude1) out[count++] = CardTargetPair{1, -1};
    if (!exclude0) out[count++] = CardTargetPair{0, -1};
    return count;
}

namespace {

// The common way in for targets and costs; cost_of is null for a target. It returns 1 with the
// pick in out, or 0. The engine leaves out as it was on a 0, while the person's question writes to
// it.
int select_target_or_cost(const TargetDescription& description, const CardTargetPair* cost_of, const char* prompt,
                          int prompt_flags, int* out)
{
    if (out == nullptr) return 0;
    if (g_promised_target.player != -1) {
        const CardTargetPair promised = g_promised_target;
        // Taken back before it is tested, so a promise that does not fit this description cannot
        // turn up at a later, unrelated question. In that case the choice goes on as usual.
        g_promised_target = CardTargetPair{-1, -1};
        Reasons ignored;
        if (g_spell_fizzled != 1 && validate(promised.player, promised.card, description, ignored)) {
            out[0] = promised.player;
            out[1] = promised.card;
            g_target_player_choice = promised.player;
            if (g_pick_observer != nullptr) g_pick_observer(g_pick_observer_context, description, out[0], out[1]);
            return 1;
        }
    }
    if (engine_picks(description)) return automatic_select_target(description, cost_of, out);
    return human_select_target(description, prompt, prompt_flags, out);
}

}  // namespace

int select_target_by_description(const TargetDescription& description, const char* prompt, int prompt_flags,
                                 int* out)
{
    // A null cost card means nothing is left out of the engine's candidates and the pick is rated
    // as a target.
    return select_target_or_cost(description, nullptr, prompt, prompt_flags, out);
}

// Tells beforehand whether select_cost_by_description can find something to give. For the engine
// it uses the same candidates as the pick itself, without the source card; otherwise the engine
// could start an ability whose cost it then has nothing to pay with.
int cost_available(const TargetDescription& description, int source_player, int source_card)
{
    if (!engine_picks(description)) return target_available(nullptr, 0, description);
    const CardTargetPair source{source_player, source_card};
    CardTargetPair candidates[TARGET_CANDIDATES];
    return engine_candidates(description, &source, candidates) > 0 ? 1 : 0;
}

// Like a target choice, but the engine does not give up the source card and the result must be a
// card. A source of -1 and -1 leaves out no card.
int select_cost_by_description(const TargetDescription& description, int source_player, int source_card,
                               const char* prompt, int prompt_flags, int* out)
{
    const CardTargetPair source{source_player, source_card};
    if (!select_target_or_cost(description, &source, prompt, prompt_flags, out)) return 0;
    // A person may end the pick on a player where the description admits one: that is no card given.
    return out[1] != -1 ? 1 : 0;
}

// The target choice with each condition as an argument of its own; the same rules for out and the
// return value apply.
int C_real_select_target(int chooser, int whose_human, int whose_computer, int kind_mask, int type_mask,
                         int forbidden_type_mask, int required_abilities, int forbidden_abilities,
                         int required_colors, int forbidden_colors, int land_selector, int subtype, int power_limit,
                         int toughness_limit, int special_flags, int required_state, int forbidden_state,
                         const char* prompt, int prompt_flags, int* out)
{
    return select_target_by_description(
        description_of(chooser, whose_human, whose_computer, kind_mask, type_mask, forbidden_type_mask,
                       required_abilities, forbidden_abilities, required_colors, forbidden_colors, land_selector,
                       subtype, power_limit, toughness_limit, special_flags, required_state, forbidden_state),
        prompt, prompt_flags, out);
}

// ---- choices for an action --------------------------------------------------------------------------------------

int select_card_for_action(int player, int whose, int whose2, int type_mask, int color_mask, const char* text,
                           int mode)
{
    // The card is returned while the rest of the answer lies in globals, so they are reset first.
    // A return of -1 is ambiguous: with g_target_selection_status_code at 0 the player in
    // g_target_player_choice was picked, with another status nothing was.
    g_target_player_choice = -1;
    g_target_selection_command = -1;
    // The human is never asked in the simulation: as a press of done, so that no caller asks again for ever.
    if (g_spell_fizzled == 1 || (player == g_active_player && duel_in_simulation())) {
        g_target_selection_status_code = -2;
        return -1;
    }
    if (player != g_active_player || g_duel_network_state == 1)
        return engine_select_card(player, whose2, type_mask, color_mask);

    // The prompt is copied first: it may be the message buffer that the stack's caption goes into.
    char prompt[UI_MESSAGE_BUFFER_BYTES];
    checked_sprintf(prompt, sizeof(prompt), "%s", text != nullptr ? text : "");
    // For a real type filter the message buffer gets the caption of the current stack action. The
    // values 0 and 255 keep the buffer as it is.
    if (type_mask != 0 && type_mask != 255)
        checked_sprintf(g_ui_message_buffer, sizeof(g_ui_message_buffer), "%s", duel_current_stack_action_text());
    // These values ask for no card type, and the screen is given -1 for that.
    if (type_mask == 0 || type_mask == -2 || type_mask == 255) type_mask = -1;
    int status = -2;
    int pair[2] = {-1, -1};
    duel_request_selection(player, whose, prompt, mode, type_mask, color_mask, -1, -1, &status, pair, 0, 0);
    g_target_selection_status_code = status;
    g_text_lines[0][0] = '\0';
    // A cancel with -2 in the card's place is a command of its own, and the caller finds it here.
    if (status == -2 && pair[1] == -2) g_target_selection_command = -2;
    if (status != 0) return -1;
    // Picking a player instead of a card ends the use of the recorded replay.
    if (pair[1] == -1 && pair[0] != -1) g_ai_action_replay_available = 0;
    g_target_player_choice = pair[0];
    return pair[1];
}

// This and the two functions below differ in the card type alone; cards protected from the given
// card are refused.
int select_target_creature_and_store(int player, int whose, int card)
{
    return select_and_store(player, whose, card, CARD_TYPE_CREATURE, true);
}

int select_target_land_and_store(int player, int whose, int card)
{
    return select_and_store(player, whose, card, CARD_TYPE_LAND, true);
}

int select_target_artifact_and_store(int player, int whose, int card)
{
    return select_and_store(player, whose, card, CARD_TYPE_ARTIFACT, true);
}

// The creature choice without the protection test, so a creature protected from the card can be
// stored too.
int select_target_creature_and_store_without_protection(int player, int whose, int card)
{
    return select_and_store(player, whose, card, CARD_TYPE_CREATURE, false);
}

// Only chooses; the caller has to carry out the sacrifice. It returns the slot on the player's own
// side, or -1 when the question is cancelled or no creature fits.
int choose_creature_to_sacrifice(int player, int cancel_offered)
{
    if (player != 0 && player != 1) return -1;
    int chosen = -1;
    if (player == g_active_player && !duel_in_simulation() && g_duel_network_state != 1) {
        int out[2] = {-1, -1};
        const TargetDescription d = make_target_description(player, player, player, TARGET_KIND_IN_PLAY,
                                                            CARD_TYPE_CREATURE);
        // A pick counts only when it lies on the player's own side, since the slot is returned
        // without its player.
        if (select_target_by_description(d, g_text_lines[0], cancel_offered ? 1 : 0, out) && out[0] == player)
            chosen = out[1];
    } else {
        int lowest = 32767;
        for (int c = 0; c < g_active_cards_count[player]; ++c) {
            if (!in_play_card(player, c)) continue;
            const CardInstance& instance = global_card_instances[player][c];
            if (!(global_cards_data[instance.internal_card_id].type & CARD_TYPE_CREATURE)) continue;
            // A creature already marked for sacrifice cannot be given a second time, and an
            // untargetable one would be refused in the person's question as well.
            if (instance.kill_mode == KILL_SACRIFICE || (instance.state & STATE_UNTARGETABLE)) continue;
            const int power = C_get_abilities(player, c, EVENT_POWER, -1);
            const int toughness = C_get_abilities(player, c, EVENT_TOUGHNESS, -1);
            // The two queries above can make a card leave, so the slot is looked at again before
            // its value counts.
            if (global_card_instances[player][c].internal_card_id == -1) continue;
            // The lowest value is given up: a 1/1 is worth 9, a 0/4 12 and a 2/2 16. Adding 2
            // keeps a power of 0 from making the toughness worthless. On a tie the earlier slot
            // stays.
            const int value = (power + 2) * (toughness + 2);
            if (value < lowest) {
                lowest = value;
                chosen = c;
            }
        }
    }
    if (chosen != -1 && !duel_in_simulation()) duel_screen()->play_sound_effect(15);
    return chosen;
}

// Unlike the creature choice this also carries out the sacrifice. No source card is left out, so
// any land of the player that fits the description may go. It returns 0 when no land was given.
int sacrifice_a_land(int player)
{
    if (player != 0 && player != 1) return 0;
    int out[2] = {-1, -1};
    const TargetDescription d = make_target_description(player, player, player, TARGET_KIND_IN_PLAY, CARD_TYPE_LAND);
    if (!select_cost_by_description(d, -1, -1, g_text_lines[0], 0, out) || !duel_valid_card(out[0], out[1])) return 0;
    if (!duel_in_simulation()) duel_screen()->play_sound_effect(15);
    kill_card(out[0], out[1], KILL_SACRIFICE);
    return 1;
}

// The simulation must not open a dialog, so it goes on with the caller's default; the same holds
// for the colour below.
int choose_a_number(int player, const char* text, int default_value)
{
    if (duel_in_simulation()) return default_value;
    return duel_screen()->prompt_for_life_total(player, text, default_value);
}

int choose_a_color(int player, const char* text, int allowed, int default_color, int allowed_mask)
{
    if (duel_in_simulation()) return default_color;
    return duel_screen()->choose_a_color_dialog(player, text, allowed, default_color, allowed_mask);
}

// Returns -1 without asking when the player is not the human or the duel is being simulated. A
// caller needs its own choice for those cases.
int select_card_from_graveyard(int player, const int* internal_card_ids, const int* selectable, int count,
                               const char* title, int, const char* cancel_text)
{
    if (player != g_active_player || duel_in_simulation()) return -1;
    return duel_screen()->show_selectable_cardlist(player, internal_card_ids, selectable, count, title, cancel_text);
}

// The same rule as for the graveyard list: -1 without a question for the computer and in the
// simulation.
int select_damage_card_from_list(int player, const int* internal_card_ids, const int* amounts, int count,
                                 const char* title)
{
    if (player != g_active_player || duel_in_simulation()) return -1;
    return duel_screen()->show_damage_assignment_cardlist(player, internal_card_ids, amounts, count, title);
}

int select_from_graveyard_with_dialog(int player, const int* internal_card_ids, const int* selectable, int count,
                                      const char* prompt1, const char* prompt2, const char* prompt3, int max_picks,
                                      int* out_picks, int, int prompt_count)
{
    // The simulation gets a 1 without a dialog, and out_picks is not written. A caller that reads
    // the picks afterwards must have filled them with sensible values first.
    if (duel_in_simulation()) return 1;
    const char* const prompts[3] = {prompt1, prompt2, prompt3};
    // Kept within 0 to 3 because exactly three prompts are passed on.
    if (prompt_count < 0) prompt_count = 0;
    if (prompt_count > 3) prompt_count = 3;
    return duel_screen()->select_multiple_cards_from_card_list(player, internal_card_ids, selectable, count, prompts,
                                                               prompt_count, out_picks, max_picks);
}

// Finds the land in play that is worth most, from one side or from both with a whose of -1. A
// first pass counts what each colour has and wants, a second one scores the lands with those
// counts. It returns 1 with the land in out, or 0 with -1 in both places.
int select_best_land_target_by_score(int chooser, int whose, int* out)
{
    if (out == nullptr) return 0;
    out[0] = out[1] = -1;
    const bool scan[2] = {whose == 0 || whose == -1, whose == 1 || whose == -1};
    // Cards outside play count only when the chooser's own side is among those searched.
    const bool count_hand = whose == -1 || whose == chooser;
    // Indexed by colour from COLOR_BLACK to COLOR_WHITE; entry 0 stays unused, so that 0 can mean
    // "no colour" in the dominant values below.
    int sources[6] = {};
    int permanents[6] = {};
    int hand_cards[6] = {};
    for (int p = 0; p < DUEL_PLAYERS; ++p) {
        if (!scan[p]) continue;
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            const CardInstance& instance = global_card_instances[p][c];
            if (!valid_row(instance.internal_card_id)) continue;
            const CardData& row = global_cards_data[instance.internal_card_id];
            if (instance.state & STATE_IN_PLAY) {
                for (int k = COLOR_BLACK; k <= COLOR_WHITE; ++k) {
                    if ((row.flags & CARD_FLAG_MANA_SOURCE) && (instance.mana_color & (1 << k))) ++sources[k];
                    if (instance.color & (1 << k)) ++permanents[k];
                }
            } else if (count_hand) {
                for (int k = COLOR_BLACK; k <= COLOR_WHITE; ++k)
                    if (row.colors & (1 << k)) ++hand_cards[k];
            }
        }
    }
    int dominant_permanent = 0;
    int dominant_hand = 0;
    // The colour with the highest count wins, and a tie goes to the one that comes first. It stays
    // 0 when there is no coloured card at all.
    for (int k = COLOR_BLACK; k <= COLOR_WHITE; ++k) {
        if (permanents[k] > 0 && (dominant_permanent == 0 || permanents[k] > permanents[dominant_permanent]))
            dominant_permanent = k;
        if (hand_cards[k] > 0 && (dominant_hand == 0 || hand_cards[k] > hand_cards[dominant_hand])) dominant_hand = k;
    }
    int need[6] = {};
    // What a colour lacks up to four sources: one source gives a need of 3, four or more give 0.
    // Lands of a scarce colour are therefore worth more.
    for (int k = COLOR_BLACK; k <= COLOR_WHITE; ++k) need[k] = sources[k] < 4 ? 4 - sources[k] : 0;

    // Below any possible score, so a land that scores 0 is still chosen when there is nothing
    // better.
    int best = -1;
    for (int p = 0; p < DUEL_PLAYERS; ++p) {
        if (!scan[p]) continue;
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            if (!in_play_card(p, c)) continue;
            const CardInstance& instance = global_card_instances[p][c];
            const CardData& row = global_cards_data[instance.internal_card_id];
            if (!(row.type & CARD_TYPE_LAND)) continue;
            int score = 0;
            // Having an activated ability is worth 2, and 5 when the land is tapped. A plain mana
            // land of a colour with one source scores its need of 3 plus 1 for giving mana, and 1
            // more each if the colour dominates the permanents or the counted cards outside play:
            // up to 6.
            if (row.flags & ROW_FLAG_ACTIVATED_INSTANT) score = 2 + ((instance.state & STATE_TAPPED) ? 3 : 0);
            if (row.flags & CARD_FLAG_MANA_SOURCE) {
                for (int k = COLOR_BLACK; k <= COLOR_WHITE; ++k)
                    if (instance.mana_color & (1 << k)) score += need[k];
                if (dominant_permanent != 0 && (instance.mana_color & (1 << dominant_permanent))) ++score;
                ++score;
                if (count_hand && dominant_hand != 0 && (instance.mana_color & (1 << dominant_hand))) ++score;
            }
            if (row.type & CARD_TYPE_CREATURE) ++score;
            // Only a higher score replaces the choice, so equal lands leave the first one found,
            // with player 0 searched before player 1.
            if (score > best) {
                best = score;
                out[0] = p;
                out[1] = c;
            }
        }
    }
    return out[0] != -1 ? 1 : 0;
}

// Returns the position in the player's library, not a card id, or -1 when no card fits. A
// type_mask of -1 accepts all types. The library is read up to its first -1, which marks the end.
int choose_best_card_from_library(int player, int type_mask)
{
    if (player != 0 && player != 1) return -1;
    const int lands = g_basiclandtypes_controlled[player][COLOR_ANY];
    int best_value = -999;
    int best = -1;
    for (int i = 0; i < DUEL_ZONE_ENTRIES && global_library[player][i] != -1; ++i) {
        const int id = global_library[player][i];
        if (!valid_row(id)) continue;
        const CardData& row = global_cards_data[id];
        if (type_mask != -1 && !(row.type & type_mask)) continue;
        // A generic cost of -1 stands for a variable one and is taken as what the lands allow less
        // one: with 5 lands and a coloured cost of 2 it becomes 2, which makes the total 4.
        const int generic = row.generic_cost == -1 ? lands - row.colored_cost - 1 : row.generic_cost;
        const int cost = row.colored_cost + generic;
        // The flag for a variable power or toughness is removed first, as it would otherwise count
        // as a huge number.
        int value = (row.power & ~CARD_VARIABLE_VALUE) + (row.toughness & ~CARD_VARIABLE_VALUE);
        // The cost raises the value only if the lands can pay it. With 4 lands a 3/3 for 4 is
        // worth 10, the same creature for 5 only 6.
        if (cost <= lands) value += cost;
        value += std::popcount(row.abilities);
        if (row.type & CARD_TYPE_ARTIFACT) value += 1;
        if (row.flags & ROW_FLAG_ACTIVATED_INSTANT) value += cost;
        // Sources of mana matter most early: with 2 lands they add 6, with 6 lands 2, and from 7
        // lands on just 1.
        if (row.flags & CARD_FLAG_MANA_SOURCE) value += lands > 6 ? 1 : 8 - lands;
        // Equal values keep the card nearer to the start of the library.
        if (value > best_value) {
            best_value = value;
            best = i;
        }
    }
    return best;
}

// Answers whether a pointer was given, nothing more; no target is looked for.
int can_target(const void* pointer)
{
    return pointer != nullptr ? 1 : 0;
}

// The human may aim at either side, the computer only at the opponent's: for player 0 its side
// word is 1, for player 1 it is 0. The player and card are stored beside the description.
void default_target_definition(int player, int card, TargetDefinition* out, int type_mask)
{
    if (out == nullptr) return;
    // "No restriction" is -1 for the land, subtype, power and toughness values: 0 would ask for a swamp, a
    // subtype 0 and a power and toughness of exactly 0.
    out->description = make_target_description(player, 2, 1 - player, TARGET_KIND_IN_PLAY, type_mask);
    out->player = player;
    out->card = card;
}
