/*
 * Most handlers here answer standing questions about power, toughness, abilities, attacking and
 * blocking, with no activation involved. The answer travels in g_event_result: a handler first
 * checks whether the card asked about concerns it, then adds a bonus, sets ability bits, or makes
 * the result nonzero to forbid an attack or block. Several cards can answer the same question, so
 * bonuses are added to what is there. The cards that demand a price or destroy themselves keep a
 * mark in amount, set before they act, so that a repeated event does not make them act twice.
 */
#include "cards/quorane_creatures_static.h"

#include "cards/card_registry.h"
#include "cards/creatures_lords.h"
#include "cards/quorane_ability_frame.h"
#include "cards/quorane_shared.h"
#include "cards/utility_card_rows.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel_damage.h"
#include "duel/duel_kill.h"
#include "duel/duel_turn.h"

using namespace quorane;

namespace {

constexpr uint32_t FLAG_COLOUR_SET_BY_SPELL = 0x2000;
// Two separate numberings are in use: a dwarf is 4 in the card row's subtype byte but 107 in the
// record's subtype code. A test must use the constant that belongs to the field it reads.
constexpr int KIND_DWARF = 4;           // row subtype byte
constexpr int GOLEM_CODE = 112;         // record subtype codes
constexpr int SELKIE_CODE = 89;
constexpr int SELKIES_CODE = 90;
constexpr int DWARF_CODE = 107;
constexpr int ENCHANTMENT_KIND_CODE = 2;
constexpr uint8_t PERMANENT_ROW_TYPES = CARD_TYPE_LAND | CARD_TYPE_CREATURE | CARD_TYPE_ENCHANTMENT | CARD_TYPE_ARTIFACT;
constexpr int ENTERING_COST_HANDLED = 0x1;  // the behemoth's scratch amount
// The dryad's count: its controller's lands of a type, answering toughness only; lasting.
constexpr int DRYAD_COUNT = (COUNT_KIND_LANDS << COUNT_KIND_SHIFT) | COUNT_CONTROLLER | COUNT_ANSWERS_TOUGHNESS;
constexpr uint32_t DRYAD_COUNT_FLAGS = 0x2010020;

bool about_itself(int player, int card)
{
    return card_event_is_about(player, card);
}

// The protection bit from a colour as the card's text names it now.
int protection_from(int player, int card, int color_index)
{
    const int color = get_sleighted_color(player, card, color_index);
    // The protection bits follow the order of the colours, so colour 3 is black's bit moved left
    // by two. A colour outside black to white gives 0, which also keeps the shift from going
    // negative.
    return color >= COLOR_BLACK && color <= COLOR_WHITE ? static_cast<int>(ABILITY_PROTECTION_BLACK) << (color - 1) : 0;
}

// 1 when the player has a permanent in play of the row types whose colour byte shares the bits.
bool has_coloured_card(int player, uint8_t row_types, int colour_bits)
{
    for (int c = 0; c < g_active_cards_count[player]; ++c) {
        // The slots below the active count can hold cards that are not in play, so each one is
        // tested.
        if (!is_in_play(player, c)) continue;
        const CardInstance& instance = global_card_instances[player][c];
        if (!(card_instance_type(instance) & row_types)) continue;
        // One shared bit is enough, so a card of several colours counts for each of them.
        if (instance.color & colour_bits) return true;
    }
    return false;
}

// The subject of a static query, when it is a card in play.
bool subject_in_play()
{
    return duel_valid_card(g_affected_card_controller, g_affected_card) &&
           is_in_play(g_affected_card_controller, g_affected_card);
}

// The dwarf lords: the query's subject is one of their controller's dwarves in play, and they are in play.
bool lord_cares(int player, int card)
{
    // The lord is not left out: if its own code is that of a dwarf, it gets its own bonus too.
    return g_affected_card_controller == player && subject_in_play() && is_in_play(player, card) &&
           record_subtype_code(g_affected_card_controller, g_affected_card) == DWARF_CODE;
}

// A protection that also sheds the auras of its colour.
void protection_shedding_auras(int player, int card, int event, int color_index)
{
    if (event == EVENT_ABILITIES && about_itself(player, card)) {
        // Destroying auras can raise further queries that overwrite g_event_result. The full
        // answer is therefore worked out first and put back afterwards.
        const int with_protection = g_event_result | protection_from(player, card, color_index);
        destroy_attached_auras_of_color(player, card, color_index);
        g_event_result = with_protection;
    }
    if (event == EVENT_SIMULATED_TURN_END && g_current_phase == PHASE_CLEANUP) {
        const int colour_bit_now = colour_bit(player, card, color_index);
        int d = 0;
        for (int c = 0; c < g_active_cards_count[1 - player]; ++c) {
            const CardInstance& other = global_card_instances[1 - player][c];
            if (is_in_play(1 - player, c) && (card_instance_type(other) & PERMANENT_ROW_TYPES) && (other.color & colour_bit_now))
                d += 24;
        }
        // Protection is valued by what it faces: each opposing permanent of the colour counts 24,
        // plus 24 once. Two of them give 72, and none gives nothing.
        if (d != 0) g_ai_modifier += d + 24;
    }
}

// The attacker that may not be blocked is this card.
bool attacker_is(int player, int card)
{
    return g_attacking_card == card && g_attacking_card_controller == player;
}

// The behemoth's price: two fens as its text names them, or its life.
void behemoth_pays_or_dies(int player, int card)
{
    CardInstance& self = global_card_instances[player][card];
    // The mark is set before the dialog and the sacrifice, so events raised during them do not ask
    // for the price again.
    self.amount |= ENTERING_COST_HANDLED;
    const int fen = get_hacked_color(player, card, FEN);
    char text[2 * TEXT_LINE_BYTES + 8] = "";
    // The number of prompt lines loaded must exceed the land type's index, because that index
    // picks the line naming the land to be given up.
    if (load_card_prompt(CARD_PROMPTS_X2_FILE, "CARD_622") > fen) two_options(text, sizeof(text), g_text_lines[0], g_text_lines[fen]);
    bool keeps = false;
    if (lands_of_type(player, fen) > 1) {
        // Answer 1 means paying. It is preset, so the computer and a simulated duel pay whenever
        // two such lands are there, and only a person is asked.
        int answer = 1;
        if (!is_computer(player) && !duel_in_simulation())
            answer = duel_screen()->do_dialog(player, player, card, -1, -1, text, 1);
        if (answer == 1) {
            // Calling off the land choice may set the fizzle flag, which would then reach beyond
            // this price. The flag is put back afterwards, with an old value of 1 turned into 0.
            const int saved = g_spell_fizzled == 1 ? 0 : g_spell_fizzled;
            keeps = sacrifice_basic_land_type(player, card, 2, fen, 0) == 1;
            g_spell_fizzled = saved;
        }
    }
    // Without the two fens given (none to give, the person declined or stopped picking) it is destroyed.
    if (!keeps) kill_card(player, card, KILL_DESTROY);
}

}  // namespace

// On its controller's turn this forbids attacks by whatever creature is asked about, unless it is
// an artifact creature or has the golem code.
int card_632(int player, int card, int event)
{
    if (event != EVENT_MAY_ATTACK || player != g_current_player || !is_in_play(player, card)) return 0;
    const uint8_t type = card_type_of(g_affected_card_controller, g_affected_card);
    // Both type bits must be present, so being just an artifact or just a creature does not pass.
    const bool artifact_creature = (type & (CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE)) == (CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE);
    if (!artifact_creature && record_subtype_code(g_affected_card_controller, g_affected_card) != GOLEM_CODE)
        g_event_result += 1;
    return 0;
}

int card_605(int player, int card, int event)
{
    if (!about_itself(player, card)) return 0;
    if (event == EVENT_ABILITIES) g_event_result |= protection_from(player, card, COLOR_RED);
    // The opponent's white permanents are not counted: one or five of them give the same +1/+1.
    if ((event == EVENT_POWER || event == EVENT_TOUGHNESS) &&
        has_coloured_card(1 - player, PERMANENT_ROW_TYPES, colour_bit(player, card, COLOR_WHITE)))
        g_event_result += 1;
    return 0;
}

// A blocker whose row has subtype 0 may not block this card. The row is validated first because it
// serves as an index.
int card_606(int player, int card, int event)
{
    if (event == EVENT_MAY_BLOCK && attacker_is(player, card)) {
        const CardInstance* blocker = card_instance_at(g_affected_card_controller, g_affected_card);
        if (blocker != nullptr && card_valid_row(blocker->internal_card_id) &&
            global_cards_data[blocker->internal_card_id].subtype == 0)
            g_event_result = 1;
    }
    return 0;
}

// At the end of its controller's turn amount records whether it attacked, and the next turn's
// attack query reads that. After attacking on one turn it is held back on the next; that idle turn
// stores 0 and frees it again.
int card_612(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_END_OF_TURN && about_itself(player, card) && player == g_current_player)
        self.amount = (self.state & STATE_HAS_ATTACKED) ? 1 : 0;
    if (event == EVENT_MAY_ATTACK && about_itself(player, card) && self.amount != 0) g_event_result = 1;
    return 0;
}

// The bonus reaches selkies on both sides, since the subject's controller is not tested, but it
// depends on the opponent of this card's controller having a red permanent.
int card_616(int player, int card, int event)
{
    if (event == EVENT_ABILITIES && about_itself(player, card)) g_event_result |= protection_from(player, card, COLOR_RED);
    if ((event == EVENT_POWER || event == EVENT_TOUGHNESS) && is_in_play(player, card) && subject_in_play()) {
        const int code = record_subtype_code(g_affected_card_controller, g_affected_card);
        // Either of two subtype codes marks a selkie, and both must be accepted.
        if ((code == SELKIE_CODE || code == SELKIES_CODE) &&
            has_coloured_card(1 - player, PERMANENT_ROW_TYPES, colour_bit(player, card, COLOR_RED)))
            g_event_result += 1;
    }
    return 0;
}

// The colour is checked on whatever event arrives, so it is restored soon after being lost, unless
// the flag says that a spell has set it.
int card_549(int player, int card, int event)
{
    (void)event;
    CardInstance& self = global_card_instances[player][card];
    if (self.flags & FLAG_COLOUR_SET_BY_SPELL) return 0;
    const int red = colour_bit(player, card, COLOR_RED);
    // Acting only when the colour is missing keeps the sound from playing on each event. The
    // assignment replaces the other colours instead of adding to them.
    if (!(self.color & red)) {
        self.color = static_cast<uint8_t>(red);
        card_play_sound(SOUND_COLOUR_SET);
    }
    return 0;
}

// Toughness is added, so two such lords give +2, while trample is a bit and gains nothing from a
// second one.
int card_617(int player, int card, int event)
{
    if (!lord_cares(player, card)) return 0;
    if (event == EVENT_TOUGHNESS) g_event_result += 1;
    if (event == EVENT_ABILITIES) g_event_result |= static_cast<int>(ABILITY_TRAMPLE);
    return 0;
}

int card_618(int player, int card, int event)
{
    if (event == EVENT_ABILITIES && lord_cares(player, card)) g_event_result |= static_cast<int>(ABILITY_FIRST_STRIKE);
    return 0;
}

int card_619(int player, int card, int event)
{
    if (event == EVENT_POWER && lord_cares(player, card)) g_event_result += 1;
    return 0;
}

int card_645(int player, int card, int event)
{
    if (!about_itself(player, card)) return 0;
    // This is renewed on events about the card, before the filter below, so it does not depend on
    // a power or toughness query.
    global_card_instances[player][card].state |= STATE_ATTACKS_WITHOUT_TAPPING;
    if (event != EVENT_POWER && event != EVENT_TOUGHNESS) return 0;
    // Both sides are searched because an aura on this creature can belong to either player. Power
    // and toughness are asked separately, each gaining 2 per aura, so two auras make +4/+4.
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            if (!is_in_play(p, c)) continue;
            const CardInstance& aura = global_card_instances[p][c];
            if (aura.attached_to_player != player || aura.attached_to_card != card) continue;
            const RawCardRecord* record = card_record(aura.internal_card_id);
            if (record != nullptr && record->kind_code == ENCHANTMENT_KIND_CODE) g_event_result += 2;
        }
    return 0;
}

int card_601(int player, int card, int event)
{
    // Isles are looked for on the opponent's side and the bonus stays at 1 however many there are.
    if (event == EVENT_TOUGHNESS && about_itself(player, card) &&
        lands_of_type(1 - player, get_hacked_color(player, card, ISLE)) > 0)
        g_event_result += 1;
    return 0;
}

// This and the next handler differ only in the colour; the shared helper both grants the
// protection and removes the auras.
int card_567(int player, int card, int event)
{
    protection_shedding_auras(player, card, event, COLOR_BLACK);
    return 0;
}

int card_552(int player, int card, int event)
{
    protection_shedding_auras(player, card, event, COLOR_WHITE);
    return 0;
}

// It destroys itself once a card its controller has in play is identified as a dwarf.
int card_641(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (event != EVENT_IDENTITY || (g_land_can_be_played & TURN_IDENTITY_SECOND_PASS)) return 0;
    if (!is_in_play(player, card) || self.amount != 0) return 0;
    if (g_affected_card_controller != player || !subject_in_play()) return 0;
    // During this query g_event_result holds the row the subject is being identified as. The test
    // reads that row, so a card that merely counts as a dwarf for now is caught too.
    if (!card_valid_row(g_event_result) || global_cards_data[g_event_result].subtype != KIND_DWARF) return 0;
    // The mark goes up before the kill, because identity queries raised meanwhile would otherwise
    // start it again.
    self.amount = 1;
    kill_card(player, card, KILL_DESTROY);
    return 0;
}

// Each upkeep demands an isle, and amount above 0 says that this turn's demand was dealt with.
// Failure is reported through bit 1 of g_event_result, and the penalty follows in the separate
// not-paid event.
int card_638(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    const int isle = get_hacked_color(player, card, ISLE);
    switch (event) {
    case EVENT_MAY_BLOCK:
        if (attacker_is(player, card)) {
            const CardInstance* blocker = card_instance_at(g_affected_card_controller, g_affected_card);
            if (blocker != nullptr && (blocker->color & colour_bit(player, card, COLOR_RED))) g_event_result = 1;
        }
        return 0;
    case EVENT_DECLARE_UPKEEP_COST:
        if (about_itself(player, card) && self.amount == 0 && player == g_current_player && player == g_event_player)
            self.cost_flags |= COST_UPKEEP_DUE | COST_UPKEEP_FORCED;
        return 0;
    case EVENT_UPKEEP_COST_PAID: {
        // Counting first keeps the upkeep from being declared due a second time in the same turn,
        // whether or not it is then paid.
        self.amount += 1;
        if (lands_of_type(player, isle) < 1) {
            g_event_result |= 1;
            return 0;
        }
        const int saved = g_spell_fizzled == 1 ? 0 : g_spell_fizzled;
        // A pick called off gives no isle: the upkeep counts as unpaid.
        if (!sacrifice_basic_land_type(player, card, 1, isle, 0)) g_event_result |= 1;
        g_spell_fizzled = saved;
        return 0;
    }
    case EVENT_UPKEEP_NOT_PAID:
        if (!duel_in_simulation()) {
            load_card_prompt(CARD_PROMPTS_X2_FILE, "CARD_638");
            duel_screen()->do_dialog(player, player, card, -1, -1, g_text_lines[1], 0);
        }
        // The damage comes before the destruction, so its source is still in play when it is
        // dealt.
        damage_player(player, 6, g_card_on_stack_controller, g_card_on_stack);
        kill_card(g_card_on_stack_controller, g_card_on_stack, KILL_DESTROY);
        return 0;
    case EVENT_SIMULATED_TURN_END:
        // A simulated turn end applies the penalty directly, but only when there is no isle left
        // to give.
        if (lands_of_type(player, isle) < 1) {
            damage_player(player, 6, player, card);
            kill_card(player, card, KILL_DESTROY);
        }
        self.amount = 0;
        return 0;
    case EVENT_END_OF_TURN:
        if (about_itself(player, card)) self.amount = 0;
        return 0;
    default: return 0;
    }
}

// The price can be reached by two routes, resolving as a spell or the trigger on coming into play.
// The mark tested first makes whichever comes later do nothing.
int card_622(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (self.amount & ENTERING_COST_HANDLED) return 0;
    if (event == EVENT_RESOLVE) {
        behemoth_pays_or_dies(player, card);
        return 0;
    }
    const bool window = g_trigger_condition == TRIGGER_COMES_INTO_PLAY && g_trigger_cause_controller == player &&
                        g_trigger_cause == card && g_current_player == g_current_turn && about_itself(player, card);
    if (!window) return 0;
    // The trigger works in two steps: this bit announces that the card wants to act, and the price
    // is settled when the act event follows.
    if (event == EVENT_WANTS_TO_ACT) g_event_result |= 2;
    if (event == EVENT_ACT_NOW) behemoth_pays_or_dies(player, card);
    return 0;
}

// Nothing is computed here after resolution: the attached count effect answers later toughness
// queries from the number of groves its controller has.
int card_590(int player, int card, int event)
{
    if (event == EVENT_RESOLVE) attach_count_effect(player, card, GROVE, DRYAD_COUNT, DRYAD_COUNT_FLAGS);
    return 0;
}

namespace {

const CardBehaviourEntry kQuoraneStaticBehaviours[] = {
    {"card_632", card_632}, {"card_605", card_605}, {"card_606", card_606}, {"card_612", card_612},
    {"card_616", card_616}, {"card_549", card_549}, {"card_617", card_617}, {"card_618", card_618},
    {"card_619", card_619}, {"card_645", card_645}, {"card_601", card_601}, {"card_567", card_567},
    {"card_552", card_552}, {"card_641", card_641}, {"card_638", card_638}, {"card_622", card_622},
    {"card_590", card_590},
};

}  // namespace

// As a const, this would be invisible to other source files without the extern.
extern const CardBehaviourFamily g_quorane_creatures_static_behaviours =
    card_behaviour_family("quorane_creatures_static", kQuoraneStaticBehaviours);
