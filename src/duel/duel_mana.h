// Mana and payment. Mana sources answer event 127 by declaring what they could make; the engine keeps those
// declarations, the mana floating in each pool and the cost being charged. charge_mana has a cost paid: the
// computer pays automatically in a fixed order, the human by clicking pool mana or sources while a prompt
// shows what is still owed. Floating mana left unspent burns at the end of each phase step.
#pragma once

#include "duel/duel_types.h"

// ---- tables -----------------------------------------------------------------------------------------------------
extern ManaPool g_raw_mana_available[DUEL_PLAYERS];  // floating mana; [7] always the sum of [0..6]
extern ManaPool g_special_mana_pool[DUEL_PLAYERS];   // declared mana of the untapped sources
constexpr int CHOICE_SOURCE_ENTRIES = 51;            // 50 entries and the -1 end
extern int32_t g_raw_mana_available_hex[DUEL_PLAYERS][CHOICE_SOURCE_ENTRIES];  // n << 16 | colour mask
constexpr int COLOR_CONVERSION_ENTRIES = 11;         // 10 entries and the -1 end
extern int32_t g_mana_color_conversions[DUEL_PLAYERS][COLOR_CONVERSION_ENTRIES];  // to << 16 | from
extern ManaPool g_mana_charge;                       // the cost being charged; -1 in a slot is an X
extern int g_x_value;                                // X paid so far
extern int g_max_x_value;                            // X chosen, -1 none
extern int g_mana_cost_modifiers_by_color[MANA_POOL_SLOTS];
extern int g_basiclandtypes_controlled[DUEL_PLAYERS][MANA_POOL_SLOTS];
extern int g_mana_pool_colorless_components[DUEL_PLAYERS];
extern int g_required_mana_color_mask;
extern int g_ai_mana_demand_by_color[DUEL_PLAYERS][MANA_POOL_SLOTS];

// Payment records: each nested casting opens one, so that calling it off gives back everything that casting took:
// the board the casting found (duel_casting_board.h) comes back whole, with the mana its payments took and the
// sources they used. Real duels nest far less than this; running past it is a fault and fatal, because a refund of
// an unrecorded payment would hand back another casting's board.
constexpr int MANA_PAYMENT_RECORDS = 32;
extern int g_mana_payment_record_depth;
// What each open record paid, by colour index, and the records each place opened: the board a casting found gives
// everything back, so the game itself reads neither. They are kept only while a test of the payment rules has
// switched the keeping on (off in the program); a record closed joins its colours to the record around it, and one
// called off holds nothing.
extern int32_t g_recorded_mana_payments[MANA_PAYMENT_RECORDS][7];
void keep_payment_records(bool on);

// The places that open a payment record: each begins a casting that may be called off, and costs nothing when it
// is. A record's opening names its place, so that a new place is listed here, and the tests of that rule, which
// take their rows from this list, take it up.
enum PaymentRecordPlace {
    PAYMENT_RECORD_CAST,               // a spell cast (its payment, its choices as it is cast)
    PAYMENT_RECORD_ACTIVATION,         // an ability activated
    PAYMENT_RECORD_UPKEEP,             // an upkeep cost paid, and the card's own part of it
    PAYMENT_RECORD_UNTAP,              // an untap cost paid, and the card's own part of it
    PAYMENT_RECORD_SOURCE_ALONE,       // a mana source used on its own (outside a payment, as at a stop)
    PAYMENT_RECORD_SOURCE_IN_PAYMENT,  // a mana source used for a payment
    PAYMENT_RECORD_PAYMENT,            // every payment (charge_mana), whoever makes it: a casting, a card, the engine
    PAYMENT_RECORD_PLACES
};
extern const char* const g_payment_record_place_names[PAYMENT_RECORD_PLACES];

// ---- paying -----------------------------------------------------------------------------------------------------
// Adds n (-1 = X) to the charge slot and has the player pay everything charged. Answers the mana paid; 0 when
// cancelled (g_spell_fizzled = 1, everything this payment took given back).
int charge_mana(int player, int color_index, int n);
int charge_mana_w_global_cost_mod(int player, int card, int color_index, int n);
int has_mana(int player, int color_index, int n);
int has_mana_w_global_cost_mod(int player, int card, int color_index, int n);
int can_pay_card_mana_cost(int player, int card_player, int card);
int is_mana_cost_paid(const int32_t* charge, int x_paid, int x_chosen);
int get_required_mana_color_mask(const int32_t* charge);
// 1 when the mana the player's source makes can pay some of what the charge still owes: a colour owed (also
// through the player's colour conversions) or generic mana.
int mana_source_pays_charge(int player, int card);
int get_mana_payment_amount(const int32_t* charge, int slot, const int32_t* pool, int color, int all, int x_chosen,
                            int x_paid);

// ---- pools and declarations -------------------------------------------------------------------------------------
void produce_mana(int player, int color_index, int n);
void unproduce_mana(int player, int color_index, int n);
void declare_mana_available(int player, int color_index, int n);
void undeclare_mana_available(int player, int color_index, int n);
void undeclare_mana_available_and_produce_it(int player, int color_index, int n);
void declare_mana_available_hex(int player, int color_mask, int n);
void undeclare_mana_available_hex(int player, int color_mask, int n);
void declare_mana_color_conversion(int player, int from, int to);
void count_mana();
void C_count_colors_of_lands_in_play();
void resolve_mana_burn();

// ---- sources ----------------------------------------------------------------------------------------------------
int activate_mana_source_card(int player, int card);
int can_activate_mana_source_for_stop_prompt(int player, int card);
int is_nonactivated_mana_source(int player, int card);
int card_activation_uses_x(int player, int card);
int can_activate_mana_source(int player, int card, int filter);
int activate_mana_source_for_payment(int player, int card);

// ---- payment records --------------------------------------------------------------------------------------------
// A record is opened where a casting begins, before it pays or takes anything; the place says which (above).
int begin_mana_payment_record(PaymentRecordPlace place);
// Closes the innermost record. What its payments paid joins the record around it, whose casting it was part of.
int end_mana_payment_record();
// The one refund of every record: calls off the innermost record's casting. The board comes back whole as the
// casting found it (duel_casting_board.h): the mana and the sources its payments took, and every other part of its
// cost, a card discarded, sacrificed or removed from the game, a permanent tapped or untapped, life paid, a counter
// removed. Every cancel at every place that opens a record comes here, at whatever question it comes (the payment,
// a target, a mode, a colour, X, a number, a card to discard or sacrifice, the card's own part refused). The record
// is emptied, so that a second call gives nothing back. Answers 0 when no record is open.
int call_off_recorded_casting(int player);
void record_paid_mana(int color_index, int n);
// The records each place has opened while their keeping was on (keep_payment_records), for the tests of the rule
// to see their rows reach every place.
int payment_records_opened(PaymentRecordPlace place);

// ---- a cost called off by a person ------------------------------------------------------------------------------
// A person's Cancel inside the payment of a cost (its mana, or a part of it the card asks for itself: lands to
// sacrifice) takes back the answer that began the payment: nothing is decided, the board is as it was, and the
// question before it is asked again (pay the upkeep or not, the untap offer, a card's "pay, or else"), for the person
// to answer as they like: pay with other mana, or decline and take what declining brings. The computer, its
// look-ahead and a chooser that answers at once call a payment off only by failing to complete it, and asked again
// would answer the same: for them a payment called off is the answer not to pay. Who answered decides, never what a
// screen showed: take a mark before the payment's first question; once the payment did not go through,
// cost_called_off_by_person says whether a person's Cancel (duel_person_cancels) ended it since.
int cost_questions_mark();
bool cost_called_off_by_person(int player, int mark);
