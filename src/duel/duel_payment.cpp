// Paying a charged cost: the computer's automatic payment in its fixed order, the mana sources used for it,
// and the human's prompt loop.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "duel/duel_ai_support.h"
#include "duel/duel_card_state.h"
#include "duel/duel_computer_choice.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_mana.h"
#include "duel/duel_play_observer.h"
#include "duel/duel_queries.h"
#include "duel/duel_question_guard.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_stack.h"
#include "duel/duel_targeting.h"
#include "duel/duel_support.h"
#include "data/checked_format.h"
#include "duel/duel_texts.h"

namespace {

// A chooser that answers at once and keeps answering without paying (a scripted or broken one) is let go
// after this many questions, or after this many answers in a row that changed nothing (a click on a source that
// cannot be used now, a Done not offered): the payment is cancelled as if cancel had been pressed. A person is
// asked on.
constexpr int PAYMENT_QUESTION_LIMIT = 500;
constexpr int PAYMENT_REFUSALS = 16;
static_assert(PAYMENT_REFUSALS < DUEL_QUESTION_REPEAT_BOUND);

// The player of one call of charge_mana and the units it has paid. A cancel needs nothing of it: the payment's own
// record gives back everything it took.
struct Payment {
    int player;
    int count;
};

bool valid_row(int internal_card_id)
{
    return internal_card_id >= 0 && internal_card_id < CARD_TABLE_ROWS;
}

int32_t* pool_of(const Payment& payment)
{
    return g_raw_mana_available[payment.player];
}

bool x_open()
{
    return g_max_x_value == -1 || g_x_value < g_max_x_value;
}

bool cost_paid()
{
    return is_mana_cost_paid(g_mana_charge, g_x_value, g_max_x_value) != 0;
}

// One unit from pool[color] into charge slot `slot` (an X slot takes it as X).
void pay_unit(Payment& payment, int slot, int color)
{
    int32_t* pool = pool_of(payment);
    --pool[color];
    --pool[COLOR_ANY];
    if (g_mana_charge[slot] == -1)
        ++g_x_value;
    else
        --g_mana_charge[slot];
    ++payment.count;
    record_paid_mana(color, 1);
}

int conversion_count(int player)
{
    int n = 0;
    while (n < COLOR_CONVERSION_ENTRIES && g_mana_color_conversions[player][n] != -1) ++n;
    return n;
}

void auto_pay_colored_mana(Payment& payment, int keep)
{
    int32_t* pool = pool_of(payment);
    for (int k = 0; k <= 6; ++k)
        while (g_mana_charge[k] > 0 && pool[k] > 0) pay_unit(payment, k, k);
    while (g_mana_charge[COLOR_ARTIFACT] > keep && pool[COLOR_COLORLESS] > 0)
        pay_unit(payment, COLOR_ARTIFACT, COLOR_COLORLESS);
    const int conversions = conversion_count(payment.player);
    for (int i = 0; i < conversions; ++i) {
        const int entry = g_mana_color_conversions[payment.player][i];
        const int to = entry >> 16;
        const int from = entry & 0xffff;
        if (to > 6 || from > 6) continue;
        while (pool[from] > 0 && g_mana_charge[to] > 0) pay_unit(payment, to, from);
    }
}

void auto_pay_variable_mana(Payment& payment)
{
    int32_t* pool = pool_of(payment);
    for (int k = 0; k <= 6; ++k)
        if (g_mana_charge[k] == -1)
            while (pool[k] > 0 && x_open()) pay_unit(payment, k, k);
    const int conversions = conversion_count(payment.player);
    for (int i = 0; i < conversions; ++i) {
        const int entry = g_mana_color_conversions[payment.player][i];
        const int to = entry >> 16;
        const int from = entry & 0xffff;
        if (to > 6 || from > 6 || g_mana_charge[to] != -1) continue;
        while (pool[from] > 0 && x_open()) pay_unit(payment, to, from);
    }
}

void auto_pay_generic_mana(Payment& payment, int keep)
{
    int32_t* pool = pool_of(payment);
    for (int k = 0; k <= 6; ++k) {
        for (;;) {
            if (pool[k] <= 0) break;
            if (g_mana_charge[COLOR_ARTIFACT] == -1) {
                if (g_max_x_value != -1 && keep >= g_max_x_value - g_x_value) break;
            } else if (g_mana_charge[COLOR_ARTIFACT] <= keep) {
                break;
            }
            pay_unit(payment, COLOR_ARTIFACT, k);
        }
    }
    // Artifact-only mana never pays a generic cost.
    for (int k = 0; k <= 5; ++k) {
        for (;;) {
            if (pool[k] <= 0) break;
            if (g_mana_charge[COLOR_COLORLESS] > 0 || (g_mana_charge[COLOR_COLORLESS] == -1 && x_open()))
                pay_unit(payment, COLOR_COLORLESS, k);
            else
                break;
        }
    }
}

// Payments under way, the outermost first: a source's own cost is paid within the payment that uses it.
int g_payment_depth = 0;
struct PaymentDepth {
    PaymentDepth() { ++g_payment_depth; }
    ~PaymentDepth() { --g_payment_depth; }
    PaymentDepth(const PaymentDepth&) = delete;
    PaymentDepth& operator=(const PaymentDepth&) = delete;
};

// What identifies a payment besides the board: the cost as charged, the X chosen and the card it is for.
int64_t charge_fingerprint()
{
    int64_t h = g_max_x_value;
    for (int k = 0; k <= 6; ++k) h = h * 131 + g_mana_charge[k];
    return h * 131 + g_current_spell_card;
}

// The card a payment is for: the spell being cast, else the top of the stack (an ability or an upkeep).
int charged_row()
{
    if (duel_valid_card(g_current_spell_player, g_current_spell_card))
        return global_card_instances[g_current_spell_player][g_current_spell_card].internal_card_id;
    return g_stack_size > 0 ? stack_entry_row(g_stack_size - 1) : -1;
}

bool charge_holds_x()
{
    for (int k = 0; k <= 6; ++k)
        if (g_mana_charge[k] == -1) return true;
    return false;
}

// The automatic steps 1-4 with a fresh keep value (artifact-only mana the player could still bring).
void auto_pay_from_pool(Payment& payment, bool with_keep)
{
    int keep = 0;
    if (with_keep) {
        keep = has_mana(payment.player, COLOR_ARTIFACT, 1) - has_mana(payment.player, COLOR_ANY, 1);
        if (keep < 0) keep = 0;
    }
    auto_pay_colored_mana(payment, keep);
    if (charge_holds_x() && !cost_paid()) auto_pay_variable_mana(payment);
    if (!cost_paid()) auto_pay_generic_mana(payment, keep);
}

bool slot_owed(int k)
{
    if (g_mana_charge[k] > 0) return true;
    return g_mana_charge[k] == -1 && g_max_x_value != -1 && g_x_value < g_max_x_value;
}

bool source_makes_owed_color(int player, uint8_t mana_color, bool conversions)
{
    if ((mana_color & 0x1) && slot_owed(0)) return true;
    for (int k = 1; k <= 6; ++k)
        if ((mana_color & (1 << k)) && slot_owed(k)) return true;
    if (!conversions) return false;
    const int count = conversion_count(player);
    for (int i = 0; i < count; ++i) {
        const int entry = g_mana_color_conversions[player][i];
        const int to = entry >> 16;
        const int from = entry & 0xffff;
        if (to <= 6 && from <= 7 && slot_owed(to) && (mana_color & (1 << from))) return true;
    }
    return false;
}

bool source_admitted(int player, int card, int filter)
{
    return can_activate_mana_source(player, card, filter) && dispatch_can_activate_for_payment(player, card) != 0;
}

void use_source(Payment& payment, int card)
{
    activate_mana_source_for_payment(payment.player, card);
    auto_pay_from_pool(payment, true);
}

void activate_mana_sources_for_payment(Payment& payment, int filter, bool conversions, bool x_at_start)
{
    const int player = payment.player;
    if (!cost_paid())
        for (int c = 0; c < g_active_cards_count[player] && !cost_paid(); ++c) {
            if (!source_admitted(player, c, filter)) continue;
            if (source_makes_owed_color(player, global_card_instances[player][c].mana_color, conversions))
                use_source(payment, c);
        }
    if (!cost_paid() && (g_mana_charge[COLOR_COLORLESS] != 0 || g_mana_charge[COLOR_ARTIFACT] != 0))
        for (int c = 0; c < g_active_cards_count[player] && !cost_paid(); ++c) {
            if (!source_admitted(player, c, filter)) continue;
            if (global_card_instances[player][c].mana_color == 0x40 && g_mana_charge[COLOR_ARTIFACT] == 0) continue;
            const bool generic_owed = g_mana_charge[COLOR_COLORLESS] > 0 || g_mana_charge[COLOR_ARTIFACT] > 0 ||
                                      ((g_mana_charge[COLOR_COLORLESS] == -1 || g_mana_charge[COLOR_ARTIFACT] == -1) &&
                                       g_max_x_value != -1 && g_x_value < g_max_x_value);
            if (generic_owed) use_source(payment, c);
        }
    if (!cost_paid() && g_max_x_value == -1 && x_at_start)
        for (int c = 0; c < g_active_cards_count[player]; ++c) {
            if (!source_admitted(player, c, filter)) continue;
            const uint8_t mana_color = global_card_instances[player][c].mana_color;
            bool fits = false;
            for (int k = 0; k <= 6 && !fits; ++k) {
                if (g_mana_charge[k] != -1) continue;
                if (k == COLOR_COLORLESS) fits = mana_color != 0x40;
                else if (k == COLOR_ARTIFACT) fits = true;
                else fits = (mana_color & (1 << k)) != 0;
            }
            if (!fits && conversions) {
                const int count = conversion_count(player);
                for (int i = 0; i < count && !fits; ++i) {
                    const int entry = g_mana_color_conversions[player][i];
                    const int to = entry >> 16;
                    const int from = entry & 0xffff;
                    fits = to <= 6 && from <= 7 && g_mana_charge[to] == -1 && (mana_color & (1 << from));
                }
            }
            if (fits) use_source(payment, c);
        }
}

// The computer's choice of X: what it can pay, or in its search usually less; replayed in real play.
void choose_computer_x(int player)
{
    bool any = false;
    int last = 0;
    for (int k = 0; k <= 6; ++k) {
        if (g_mana_charge[k] != -1) continue;
        any = true;
        // Without a line that names an X it can pay, the computer pays all it can.
        const int available = has_mana(player, k, 1);
        ComputerQuestion q;
        q.kind = COMPUTER_AMOUNT;
        q.options = (available > 0 ? available : 0) + 1;
        q.action = COMPUTER_ACTION_AS_SET;
        q.search_pick = [](void*, int options) {
            int pick = options - 1;
            if (pick > 1 && internal_rand(3) != 0) pick = 1 + internal_rand(pick - 1);
            if (g_max_x_value != -1 && pick > g_max_x_value) pick = g_max_x_value;
            return pick;
        };
        q.best = [](void*, int options) { return options - 1; };
        int choice = computer_choice(q);
        // The card's limit caps X however it was chosen, searched, replayed or all the mana there is.
        if (g_max_x_value != -1 && choice > g_max_x_value) choice = g_max_x_value;
        last = choice;
    }
    g_max_x_value = any ? last : 0;
}

bool pay_automatically(Payment& payment)
{
    const int player = payment.player;
    if (player == g_other_player) choose_computer_x(player);
    if (g_max_x_value == 0)
        for (int k = 0; k <= 6; ++k)
            if (g_mana_charge[k] == -1) g_mana_charge[k] = 0;
    const bool x_at_start = charge_holds_x();
    auto_pay_from_pool(payment, true);
    static const int human_filters[] = {30, 28};
    static const int computer_filters[] = {30, 28, 20, 4, 26, 24, 16, 0};
    const int* filters = player == g_other_player ? computer_filters : human_filters;
    const int filter_count = player == g_other_player ? 8 : 2;
    for (int i = 0; i < filter_count && !cost_paid(); ++i)
        activate_mana_sources_for_payment(payment, filters[i], filters[i] != 30, x_at_start);
    // With an X the remainder counts as paid: X is whatever was paid into it.
    return cost_paid() || x_at_start;
}

}  // namespace

int mana_source_pays_charge(int player, int card)
{
    if (!duel_valid_card(player, card) || !valid_row(global_card_instances[player][card].internal_card_id)) return 0;
    const uint8_t mana_color = global_card_instances[player][card].mana_color;
    if (source_makes_owed_color(player, mana_color, true)) return 1;
    // Generic mana takes any source's, save mana for artifacts alone where no artifact cost is owed.
    if (!slot_owed(COLOR_COLORLESS) && !slot_owed(COLOR_ARTIFACT)) return 0;
    return mana_color != 0x40 || slot_owed(COLOR_ARTIFACT) ? 1 : 0;
}

namespace {

void append_text(char* out, size_t size, const char* text)
{
    const size_t length = std::strlen(out);
    if (length + 1 < size) std::snprintf(out + length, size - length, "%s", text);
}

void format_mana_payment_prompt(char* out, size_t size)
{
    out[0] = '\0';
    const char* action = duel_current_stack_action_text();
    if (action[0] != '\0') {
        append_text(out, size, action);
        append_text(out, size, ", ");
    }
    append_text(out, size, duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_GRABMANA", 0));
    int generic = 0;
    for (int k : {COLOR_COLORLESS, COLOR_ARTIFACT})
        if (g_mana_charge[k] > 0) generic += g_mana_charge[k];
    while (generic > 9) {
        append_text(out, size, "|10");
        generic -= 10;
    }
    if (generic > 0) {
        char token[8];
        std::snprintf(token, sizeof(token), "|%d", generic);
        append_text(out, size, token);
    }
    static const char* const symbols[6] = {"", "|B", "|U", "|G", "|R", "|W"};
    for (int k = COLOR_BLACK; k <= COLOR_WHITE; ++k)
        for (int n = 0; n < g_mana_charge[k]; ++n) append_text(out, size, symbols[k]);
    if (charge_holds_x()) {
        append_text(out, size, "|X ");
        char so_far[300];
        const FormatArg args[2] = {format_arg(g_x_value), format_arg(g_max_x_value)};
        const bool capped = g_max_x_value != -1;
        checked_format(so_far, sizeof(so_far), duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_GRABMANA", capped ? 2 : 1),
                       std::span<const FormatArg>(args, capped ? 2 : 1));
        append_text(out, size, so_far);
    }
}

bool any_slot_owed_positive()
{
    for (int k = 0; k <= 6; ++k)
        if (g_mana_charge[k] > 0) return true;
    return false;
}

// The payment may be ended as it stands (its Done shown): nothing fixed is owed and an X has had at least 1.
// A limit caps X, it is not owed: any X from 1 to it is the player's to choose, as it is the computer's.
bool payment_may_end()
{
    return !any_slot_owed_positive() && (!charge_holds_x() || g_x_value >= 1);
}

bool owed_or_x(int k)
{
    return g_mana_charge[k] > 0 || g_mana_charge[k] == -1;
}

void pay_from_clicked_pool(Payment& payment, int slot, int color, bool all)
{
    int32_t* pool = pool_of(payment);
    int amount = all ? get_mana_payment_amount(g_mana_charge, slot, pool, color, 1, g_max_x_value, g_x_value) : 1;
    while (amount-- > 0 && pool[color] > 0 && (g_mana_charge[slot] > 0 || (g_mana_charge[slot] == -1 && x_open())))
        pay_unit(payment, slot, color);
}

// A click on the player's own pool in colour m.
void pay_by_pool_click(Payment& payment, int m, bool all)
{
    int32_t* pool = pool_of(payment);
    if (m < 0 || m > 6 || pool[m] <= 0) return;
    const bool direct =
        (m != COLOR_ARTIFACT && (owed_or_x(m) || owed_or_x(COLOR_COLORLESS) || owed_or_x(COLOR_ARTIFACT))) ||
        (m == COLOR_ARTIFACT && owed_or_x(COLOR_ARTIFACT));
    if (direct) {
        const int slot = owed_or_x(m) ? m : (owed_or_x(COLOR_ARTIFACT) ? COLOR_ARTIFACT : COLOR_COLORLESS);
        pay_from_clicked_pool(payment, slot, m, all);
    }
    const bool only_generic = m == COLOR_ARTIFACT && owed_or_x(COLOR_COLORLESS) && !owed_or_x(COLOR_ARTIFACT);
    if (direct && !only_generic && pool[m] <= 0) return;
    // The conversions colour m can pay through, limited to what is owed.
    int possible = 0;
    const int count = conversion_count(payment.player);
    for (int i = 0; i < count; ++i) {
        const int entry = g_mana_color_conversions[payment.player][i];
        const int to = entry >> 16;
        if ((entry & 0xffff) == m && to <= 6 && owed_or_x(to)) possible |= 1 << to;
    }
    if (possible == 0 || pool[m] <= 0) return;
    int slot = -1;
    int choices = 0;
    for (int k = 0; k <= 6; ++k)
        if (possible & (1 << k)) {
            ++choices;
            if (slot == -1) slot = k;
        }
    if (choices > 1) {
        slot = duel_screen()->choose_a_color_dialog(payment.player,
                                                    duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_GRABMANA_DUALUSE", 0),
                                                    payment.player, m, possible);
        if (slot < 0 || slot > 6 || !(possible & (1 << slot))) return;
    }
    pay_from_clicked_pool(payment, slot, m, all);
}

// A click on one of the player's cards: a mana source is used, and only the mana it made goes to the cost.
void pay_by_card_click(Payment& payment, int card)
{
    const int player = payment.player;
    if (!duel_valid_card(player, card)) return;
    const CardInstance& instance = global_card_instances[player][card];
    if (!valid_row(instance.internal_card_id)) return;
    for (int i = 0; i < g_stack_size; ++i) {
        const CardTargetPair entry = global_stack_cards[i];
        if (entry.player == player && entry.card == card) return;
        if (duel_valid_card(entry.player, entry.card) &&
            global_card_instances[entry.player][entry.card].internal_card_id == g_stack_proxy_internal_card_id) {
            const CardTargetPair source = stack_proxy_source(entry.player, entry.card);
            if (source.player == player && source.card == card) return;
        }
    }
    const CardData& row = global_cards_data[instance.internal_card_id];
    if (!(row.flags & CARD_FLAG_MANA_SOURCE)) return;
    const bool in_play = is_in_play(player, card) != 0;
    const bool sick_creature = (row.type & CARD_TYPE_CREATURE) &&
                               (instance.state & (STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2));
    const bool usable = row.type == CARD_TYPE_INTERRUPT ||
                        (in_play && !(instance.state & STATE_TAPPED) && !sick_creature);
    if (!usable) return;

    ManaPool saved_pool;
    std::memcpy(saved_pool, g_raw_mana_available[player], sizeof(saved_pool));
    if (!in_play) {
        ManaPool saved_charge;
        std::memcpy(saved_charge, g_mana_charge, sizeof(saved_charge));
        const int saved_x = g_x_value;
        const int saved_max_x = g_max_x_value;
        std::memset(g_mana_charge, 0, sizeof(g_mana_charge));
        g_x_value = 0;
        g_max_x_value = -1;
        resolve_cast_card(player, card);
        TENTATIVE_reassess_all_cards(0, 255);
        std::memcpy(g_mana_charge, saved_charge, sizeof(saved_charge));
        g_x_value = saved_x;
        g_max_x_value = saved_max_x;
    } else if ((row.type & CARD_TYPE_LAND) || dispatch_can_activate_for_payment(player, card) != 0) {
        activate_mana_source_for_payment(player, card);
        TENTATIVE_reassess_all_cards(0, 255);
    }
    // Only the mana this click made pays; what floated before stays in the pool.
    int32_t* pool = g_raw_mana_available[player];
    ManaPool rest;
    for (int k = 0; k < 7; ++k) {
        int produced = pool[k] - saved_pool[k];
        if (produced < 0) produced = 0;
        rest[k] = pool[k] - produced;
        pool[k] = produced;
    }
    pool[COLOR_ANY] = 0;
    for (int k = 0; k < 7; ++k) pool[COLOR_ANY] += pool[k];
    auto_pay_from_pool(payment, false);
    pool[COLOR_ANY] = 0;
    for (int k = 0; k < 7; ++k) {
        pool[k] += rest[k];
        pool[COLOR_ANY] += pool[k];
    }
}

// Whether the mana floating in the pool pays everything still owed, and in one way only: each colour owed from its
// own colour, and what is owed in generic mana from a single kind left or from all that is left. A payment that only
// the pool can end is ended with it, as the player would end it, with nothing left to click; where the player could
// choose which floating mana goes (two kinds left for one generic mana, or a colour another could pay through a
// conversion), the choice stays the player's. An X is the player's to choose, and is never settled so.
bool pool_pays_the_rest_one_way(const Payment& payment)
{
    if (charge_holds_x() || cost_paid()) return false;
    int32_t left[7];
    for (int k = 0; k < 7; ++k) left[k] = pool_of(payment)[k];
    for (int k = COLOR_BLACK; k <= COLOR_WHITE; ++k) {
        if (g_mana_charge[k] <= 0) continue;
        if (left[k] < g_mana_charge[k]) return false;
        left[k] -= g_mana_charge[k];
    }
    const int conversions = conversion_count(payment.player);
    for (int i = 0; i < conversions; ++i) {
        const int entry = g_mana_color_conversions[payment.player][i];
        const int to = entry >> 16;
        const int from = entry & 0xffff;
        if (to <= 6 && from <= 6 && from != to && g_mana_charge[to] > 0 && pool_of(payment)[from] > 0) return false;
    }
    const int generic = std::max(g_mana_charge[COLOR_COLORLESS], 0);
    const int artifact = std::max(g_mana_charge[COLOR_ARTIFACT], 0);
    if (generic + artifact == 0) return true;
    // Mana for artifacts alone pays only an artifact's generic cost: with both owed, which it pays is a choice.
    if (left[COLOR_ARTIFACT] > 0 && (artifact == 0 || generic > 0)) {
        if (artifact > 0) return false;
        left[COLOR_ARTIFACT] = 0;
    }
    int kinds = 0;
    int usable = 0;
    for (int k = 0; k < 7; ++k)
        if (left[k] > 0) {
            ++kinds;
            usable += left[k];
        }
    if (usable < generic + artifact) return false;
    return kinds == 1 || usable == generic + artifact;
}

// Answers true when the human cancelled the payment.
bool pay_by_prompt(Payment& payment)
{
    const int player = payment.player;
    if (g_recorded_action_player == 1) {
        auto_pay_from_pool(payment, true);
        for (int filter : {30, 28})
            if (!cost_paid()) activate_mana_sources_for_payment(payment, filter, filter != 30, charge_holds_x());
    }
    int refused = 0;  // answers in a row that paid nothing and used nothing
    for (int question = 0; question < PAYMENT_QUESTION_LIMIT || duel_person_chooses(player); ++question) {
        if (duel_question_bound_reached(player, refused, PAYMENT_REFUSALS)) break;
        if (pool_pays_the_rest_one_way(payment)) auto_pay_from_pool(payment, false);
        if (cost_paid()) return false;
        const uint64_t before = duel_board_fingerprint() ^ static_cast<uint64_t>(charge_fingerprint());
        char prompt[600];
        format_mana_payment_prompt(prompt, sizeof(prompt));
        const bool may_end = payment_may_end();
        const int picked = select_card_for_action(player, player, player, 0, 0, prompt, may_end ? 3 : 1);
        const int status = g_target_selection_status_code;
        const bool double_click = g_recorded_action_player == 1;
        bool acted = false;
        if (status == 0 && picked >= 0 && g_target_player_choice == player) {
            pay_by_card_click(payment, picked);
            acted = true;
        } else if (status == -3 && g_recorded_action_controller == player) {
            pay_by_pool_click(payment, g_recorded_action_phase, double_click);
            acted = true;
        } else if (status == -2) {
            if (g_stop_phase == -1 && g_stop_phase_player == -1) {
                if (g_target_selection_command != -2) return true;
                // A done the payment did not offer would leave a cost unpaid: it is refused.
                if (may_end) return false;
                ++refused;
                continue;
            }
            if (!any_slot_owed_positive()) return false;
        }
        if (acted && double_click && !cost_paid()) {
            auto_pay_from_pool(payment, true);
            for (int filter : {30, 28})
                if (!cost_paid()) activate_mana_sources_for_payment(payment, filter, false, charge_holds_x());
        }
        const uint64_t after = duel_board_fingerprint() ^ static_cast<uint64_t>(charge_fingerprint());
        refused = after == before ? refused + 1 : 0;
    }
    return true;
}

}  // namespace

int charge_mana(int player, int color_index, int n)
{
    if (g_land_can_be_played & TURN_FREE_COPY) return 0;
    if (player != 0 && player != 1) return 0;
    if (color_index >= 0 && color_index <= 6) g_mana_charge[color_index] += n;
    g_x_value = 0;
    // A payment within a payment (a source's own cost) is part of the outer one's answer, bounded with it: only
    // the outermost is the question the guard counts.
    if (g_payment_depth == 0 &&
        !duel_question_may_be_asked(player, DuelQuestion::Payment, charge_fingerprint(), charged_row())) {
        std::memset(g_mana_charge, 0, sizeof(g_mana_charge));
        g_max_x_value = -1;
        g_spell_fizzled = 1;
        return 0;
    }
    const PaymentDepth depth;
    Payment payment;
    payment.player = player;
    payment.count = 0;
    // Every payment is a casting of its own: called off, wherever it is made (a spell's, an upkeep's, a card's own
    // payment at any time), it costs nothing, whatever the sources used for it took besides their mana.
    begin_mana_payment_record(PAYMENT_RECORD_PAYMENT);
    const bool automatic = player == g_other_player || duel_in_simulation() || g_duel_network_state;
    bool cancelled;
    if (automatic)
        cancelled = !pay_automatically(payment);
    else
        cancelled = pay_by_prompt(payment);
    if (cancelled) call_off_recorded_casting(player);
    end_mana_payment_record();
    std::memset(g_mana_charge, 0, sizeof(g_mana_charge));
    g_max_x_value = -1;
    if (cancelled) {
        g_x_value = 0;
        g_spell_fizzled = 1;
        return 0;
    }
    if (!duel_in_simulation()) duel_screen()->notify_mana_pools_changed();
    return payment.count;
}

int charge_mana_w_global_cost_mod(int player, int card, int color_index, int n)
{
    int modifier = 0;
    if (duel_valid_card(player, card))
        modifier =
            g_mana_cost_modifiers_by_color[single_color_test_bit_to_color_t(global_card_instances[player][card].color)];
    g_mana_charge[COLOR_COLORLESS] += modifier;
    const int paid = charge_mana(player, color_index, n);
    if (paid == 0 && g_spell_fizzled == 1) return 0;
    return paid - modifier;
}

int activate_mana_source_for_payment(int player, int card)
{
    if (!duel_valid_card(player, card)) return 0;
    const CardInstance& instance = global_card_instances[player][card];
    if (!valid_row(instance.internal_card_id)) return 0;
    const CardData& row = global_cards_data[instance.internal_card_id];
    if (instance.state & STATE_TAPPED) return 0;
    if ((row.type & CARD_TYPE_CREATURE) && (instance.state & (STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2))) return 0;
    // The source's ability resolves from the top of the stack; without room it would resolve someone else's.
    if (!stack_has_room()) return 0;

    const int saved_x = g_x_value;
    const int saved_max_x = g_max_x_value;
    // The colours owed are this payment's only while its source is asked: a mask left behind would make every
    // later activation of a land with a second ability look like part of a payment.
    const int saved_required_mask = g_required_mana_color_mask;
    ManaPool saved_charge;
    std::memcpy(saved_charge, g_mana_charge, sizeof(saved_charge));
    g_x_value = 0;
    g_max_x_value = -1;
    std::memset(g_mana_charge, 0, sizeof(int32_t) * 7);

    const int size_before = g_stack_size;
    push_card_onto_stack(player, card, EVENT_RESOLVE_ABILITY, player, 0);
    int used = 0;
    if (g_stack_size == size_before + 1) {
        g_required_mana_color_mask = get_required_mana_color_mask(saved_charge);
        g_produced_mana_color = -1;
        const bool was_tapped = (global_card_instances[player][card].state & STATE_TAPPED) != 0;
        // The source's own cost may take more than a tap before a question that calls it off: it costs nothing.
        begin_mana_payment_record(PAYMENT_RECORD_SOURCE_IN_PAYMENT);
        dispatch_event_to_single_card(player, card, EVENT_ACTIVATE, 1 - player, -1);
        if (g_spell_fizzled == 1) call_off_recorded_casting(player);
        end_mana_payment_record();
        if (g_spell_fizzled == 1) {
            g_spell_fizzled = 0;
            obliterate_top_card_of_stack();
        } else {
            if (!was_tapped && (global_card_instances[player][card].state & STATE_TAPPED))
                dispatch_event(player, card, EVENT_TAPPED);
            if (!duel_in_simulation()) duel_screen()->play_sound_effect(18);
            duel_note_play(DuelPlay::ManaPaid, player, card);
            resolve_top_card_on_stack();
            used = 1;
        }
    }
    g_x_value = saved_x;
    g_max_x_value = saved_max_x;
    g_required_mana_color_mask = saved_required_mask;
    std::memcpy(g_mana_charge, saved_charge, sizeof(saved_charge));
    return used;
}
