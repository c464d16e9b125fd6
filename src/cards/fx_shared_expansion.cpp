/*
 * Helpers that card rules call: a target pick with a second test, a timed message, a power and
 * toughness bonus, and lookups from a card-table row to its database record. The pick loop passes
 * each accepted target to the caller's refusal function and leaves only with a fitting target or
 * with g_spell_fizzled set, so callers test the answer before they read out.
 */
#include "cards/fx_shared_expansion.h"

#include "data/global_duel_ui_ids.h"
#include "duel/duel_card_state.h"
#include "duel/duel_effects.h"
#include "duel/duel_globals.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"

namespace {

// Picks a chooser that answers at once may have refused before it is handed the first fitting candidate.
constexpr int REFUSED_PICK_BOUND = 8;

}  // namespace

int pick_fitting_target(const TargetDescription& d, const char* prompt, PickRefusal refusal, const void* context,
                        int refusal_ms, int* out)
{
    for (int asked = 0;; ++asked) {
        // The count starts at 0 and is tested before each question. Once the bound is reached
        // nobody is asked: the candidates are walked in collected order and the first whose
        // refusal is null wins, which ends a loop that one repeated refused answer would keep
        // alive.
        if (duel_question_bound_reached(d.chooser, asked, REFUSED_PICK_BOUND)) {
            CardTargetPair candidates[TARGET_CANDIDATES];
            const int n = collect_target_candidates(d, candidates);
            for (int i = 0; i < n; ++i)
                if (refusal(candidates[i].player, candidates[i].card, context) == nullptr) {
                    out[0] = candidates[i].player;
                    out[1] = candidates[i].card;
                    return 1;
                }
            g_spell_fizzled = 1;
            return 0;
        }
        int pick[2] = {-1, -1};
        if (!select_target_by_description(d, duel_in_simulation() ? "" : prompt, 1, pick) ||
            (pick[0] != 0 && pick[0] != 1)) {
            g_spell_fizzled = 1;
            return 0;
        }
        const char* why = refusal(pick[0], pick[1], context);
        if (why == nullptr) {
            out[0] = pick[0];
            out[1] = pick[1];
            return 1;
        }
        if (duel_in_simulation())
            rewind_recorded_action();
        else if (why[0] != '\0')
            show_refusal(why, refusal_ms);
    }
}

void show_refusal(const char* text, int milliseconds)
{
    if (duel_in_simulation()) return;
    duel_screen()->set_duel_prompt_text(text);
    duel_screen()->sleep_ms(milliseconds);
    duel_screen()->set_duel_prompt_text("");
}

int make_power_up(int source_player, int source_card, int target_player, int target_card, int power, int toughness)
{
    const int slot = create_legacy_effect(source_player, source_card, LEGACY_EFFECT_PUMP, target_player, target_card);
    if (slot == -1) return -1;
    // The effect lies in a slot of the source's player, not the target's, so the returned slot has
    // meaning only together with source_player.
    CardInstance& effect = global_card_instances[source_player][slot];
    effect.power_bonus = static_cast<int16_t>(power);
    effect.toughness_bonus = static_cast<int16_t>(toughness);
    if (duel_valid_card(target_player, target_card))
        global_card_instances[target_player][target_card].abilities |= ABILITY_MARK_POWER | ABILITY_MARK_TOUGHNESS;
    return slot;
}

const RawCardRecord* card_record_of(int internal_card_id)
{
    if (internal_card_id < 0 || internal_card_id >= CARD_TABLE_ROWS) return nullptr;
    // Each index is checked before its table is read: a row whose card_id is -1 fails the second
    // test and gives null.
    const int card_id = global_cards_data[internal_card_id].card_id;
    if (card_id < 0 || card_id >= CARD_DB_MAX_RECORDS) return nullptr;
    return &global_raw_cards_storage[card_id];
}

int card_subtype_code_of(int internal_card_id)
{
    const RawCardRecord* record = card_record_of(internal_card_id);
    return record != nullptr ? record->subtype_code : -1;
}
