#include "cards/fx_shared_expansion.h"

#include "cards/zelk_vemb_shared.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel_card_state.h"
#include "duel/duel_effects.h"
#include "duel/duel_globals.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"

int pick_fitting_target(const TargetDescription& d, const char* prompt, PickRefusal refusal, const void* context,
                        int refusal_ms, int* out)
{
    struct Rule {
        PickRefusal refusal;
        const void* context;
    } rule{refusal, context};
    const CardPickTest test = [](const void* rule_context, int player, int card) {
        const Rule& r = *static_cast<const Rule*>(rule_context);
        return r.refusal(player, card, r.context);
    };
    if (card_pick_until_accepted(d, prompt, test, &rule, out, refusal_ms)) return 1;
    g_spell_fizzled = 1;
    return 0;
}

int make_power_up(int source_player, int source_card, int target_player, int target_card, int power, int toughness)
{
    const int slot = create_legacy_effect(source_player, source_card, LEGACY_EFFECT_PUMP, target_player, target_card);
    if (slot == -1) return -1;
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
    const int card_id = global_cards_data[internal_card_id].card_id;
    if (card_id < 0 || card_id >= CARD_DB_MAX_RECORDS) return nullptr;
    return &global_raw_cards_storage[card_id];
}

int card_subtype_code_of(int internal_card_id)
{
    const RawCardRecord* record = card_record_of(internal_card_id);
    return record != nullptr ? record->subtype_code : -1;
}
