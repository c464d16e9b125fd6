#include "duel/duel_starting_cards.h"

#include <initializer_list>

#include "data/card_db.h"
#include "data/carddata.h"
#include "duel/duel_card_routines.h"
#include "duel/duel_card_state.h"
#include "duel/duel_events.h"
#include "duel/duel_handoff.h"
#include "duel/duel_targeting.h"
#include "duel/duel_types.h"

namespace {

// The card database's kind code of an enchantment, and the subtype codes of the auras by what they enchant.
constexpr int ENCHANTMENT_KIND_CODE = 2;
constexpr int ENCHANT_CREATURE_CODE = 44;
constexpr int ENCHANT_ARTIFACT_CODE = 11;
constexpr int ENCHANT_ARTIFACT_CODE_B = 47;
constexpr int ENCHANT_LAND_CODE = 108;
constexpr int ENCHANT_ENCHANTMENT_CODE = 68;
// The auras that enchant only a permanent of the other side (by card id).
constexpr int ENEMY_ONLY_AURA_CARD_IDS[] = {620};

bool valid_card_row(int internal_card_id)
{
    return internal_card_id >= 0 && internal_card_id < CARD_TABLE_ROWS && global_cards_data[internal_card_id].card_id >= 0;
}

// What an aura enchants: the card type bits of the permanent it needs, 0 for a card that enchants nothing.
uint8_t enchanted_kind(int internal_card_id)
{
    if (!valid_card_row(internal_card_id)) return 0;
    const CardData& row = global_cards_data[internal_card_id];
    if (!(row.type & CARD_TYPE_ENCHANTMENT) || row.card_id >= CARD_DB_MAX_RECORDS) return 0;
    const RawCardRecord& record = global_raw_cards_storage[row.card_id];
    if (record.kind_code != ENCHANTMENT_KIND_CODE) return 0;
    switch (record.subtype_code) {
    case ENCHANT_CREATURE_CODE: return CARD_TYPE_CREATURE;
    case ENCHANT_ARTIFACT_CODE:
    case ENCHANT_ARTIFACT_CODE_B: return CARD_TYPE_ARTIFACT;
    case ENCHANT_LAND_CODE: return CARD_TYPE_LAND;
    case ENCHANT_ENCHANTMENT_CODE: return CARD_TYPE_ENCHANTMENT;
    default: return 0;
    }
}

bool enchants_only_the_other_side(int internal_card_id)
{
    for (int id : ENEMY_ONLY_AURA_CARD_IDS)
        if (global_cards_data[internal_card_id].card_id == id) return true;
    return false;
}

// The permanent keeps the aura off by its protection from one of the aura's colours.
bool protected_from(int permanent, int aura)
{
    const uint8_t colours = global_cards_data[aura].colors;
    for (int c = COLOR_BLACK; c <= COLOR_WHITE; ++c)
        if ((colours & (1 << c)) && (global_cards_data[permanent].abilities & (ABILITY_PROTECTION_BLACK << (c - 1))))
            return true;
    return false;
}

}  // namespace

int order_duel_starting_cards(const DuelStartingCard* given, int count, DuelStartingCard* out)
{
    int n = 0;
    for (int i = 0; i < count; ++i)
        if (valid_card_row(given[i].internal_card_id) && enchanted_kind(given[i].internal_card_id) == 0)
            out[n++] = given[i];
    const int permanents = n;
    for (int i = 0; i < count; ++i) {
        const DuelStartingCard& aura = given[i];
        const uint8_t kind = enchanted_kind(aura.internal_card_id);
        if (kind == 0) continue;
        const bool other_side_only = enchants_only_the_other_side(aura.internal_card_id);
        for (int k = 0; k < permanents; ++k)
            if ((global_cards_data[out[k].internal_card_id].type & kind) != 0 &&
                (out[k].player != aura.player) == other_side_only &&
                !protected_from(out[k].internal_card_id, aura.internal_card_id)) {
                out[n] = aura;
                out[n++].host = k;
                break;
            }
    }
    return n;
}

int pending_duel_starting_cards(DuelStartingCard* out)
{
    int n = 0;
    for (int id : {g_opponent_starting_card_id_1, g_opponent_starting_card_id_2})
        if (id != -1) out[n++] = DuelStartingCard{1, id};
    if (g_next_duel_card_id > 5) out[n++] = DuelStartingCard{0, g_next_duel_card_id};
    return n;
}

int duel_starting_card_promised_among(const DuelStartingCard* given, int count, int player, int internal_card_id)
{
    DuelStartingCard promised[DUEL_STARTING_CARDS];
    if (count > DUEL_STARTING_CARDS) count = DUEL_STARTING_CARDS;
    const int n = order_duel_starting_cards(given, count, promised);
    for (int i = 0; i < n; ++i)
        if (promised[i].player == player && promised[i].internal_card_id == internal_card_id) return 1;
    return 0;
}

int duel_starting_card_promised(int player, int internal_card_id)
{
    DuelStartingCard given[DUEL_STARTING_CARDS];
    return duel_starting_card_promised_among(given, pending_duel_starting_cards(given), player, internal_card_id);
}

void put_duel_starting_cards_into_play()
{
    DuelStartingCard given[DUEL_STARTING_CARDS];
    DuelStartingCard promised[DUEL_STARTING_CARDS];
    const int n = order_duel_starting_cards(given, pending_duel_starting_cards(given), promised);
    // Spent before any enters play: the second one's global also names a listener of every event, and a card not
    // yet in play hears nothing.
    for (int* starting : {&g_opponent_starting_card_id_1, &g_opponent_starting_card_id_2}) {
        if (*starting == -1) continue;
        *starting = -1;
        if (g_next_duel_card_id == -1) g_next_duel_card_id = 0;
    }
    int slots[DUEL_STARTING_CARDS];
    for (int i = 0; i < n; ++i) {
        slots[i] = add_card_to_hand(promised[i].player, promised[i].internal_card_id);
        if (slots[i] == -1) continue;
        // The aura's own question (which permanent it enchants) is answered by the promise: the permanent named
        // is the one the duel was announced with, and no search has run that could have picked it.
        const int host = promised[i].host;
        if (host >= 0 && slots[host] != -1) duel_promise_next_target(promised[host].player, slots[host]);
        duel_card_routines().card_enters_play(promised[i].player, slots[i]);
        duel_promise_next_target(-1, -1);
    }
}
