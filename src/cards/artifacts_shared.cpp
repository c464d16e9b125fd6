/*
 * Holds helpers that artifact behaviours call and one complete artifact ability. card_446 offers,
 * pays for and resolves that ability; its resolution gathers candidate rows from both libraries,
 * picks one at random and lets one coin flip per player decide who gets a token of it. The other
 * routines stand alone: one forwards a card loss to the duel's pool account, one scores revealed
 * cards for the computer, and one turns pending Damage cards into fresh damage to a player. The
 * ability reports that it found no candidate through g_spell_fizzled.
 */
#include "cards/artifacts_shared.h"

#include <cstdio>
#include <initializer_list>

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/enchantments_control.h"
#include "cards/instants_shared.h"
#include "data/global_strings.h"
#include "duel/duel_damage.h"
#include "duel/duel_mana.h"
#include "duel/duel_pool_account.h"
#include "duel/duel_support.h"

namespace {

constexpr int SOUND_TWIN_FATES = 52;
// The computer's pick reads at most this many revealed cards.
constexpr int REVEALED_CARDS_READ = 150;

// A token copy of the row enters play under the player's control; nothing when the player has no free slot.
void put_token_copy_into_play(int player, int row)
{
    const int slot = add_card_to_hand(player, row);
    if (slot == -1) return;
    // Set before the enter-play processing, so everything that processing runs already sees the
    // token marked.
    global_card_instances[player][slot].flags |= FLAG_NO_GRAVEYARD;
    process_card_enters_play(player, slot);
}

bool is_non_artifact_creature_row(int row)
{
    if (!card_valid_row(row)) return false;
    const uint8_t type = global_cards_data[row].type;
    return (type & CARD_TYPE_CREATURE) && !(type & CARD_TYPE_ARTIFACT);
}

}  // namespace

void remove_card_from_valdrenne_deck_by_id(int internal_card_id)
{
    duel_take_card_from_player_pool(internal_card_id);
}

int resolve_card_446(int player)
{
    if (player != 0 && player != 1) return 0;
    // The non-artifact creature cards of both libraries, the player's own first, in library order.
    int candidates[2 * DUEL_ZONE_ENTRIES];
    int count = 0;
    // The two libraries share one array sized for both, so it cannot overflow even if every entry
    // qualifies. A row held three times is listed three times.
    for (int library : {player, 1 - player})
        for (int i = 0; i < DUEL_ZONE_ENTRIES && global_library[library][i] != -1; ++i)
            if (is_non_artifact_creature_row(global_library[library][i])) candidates[count++] = global_library[library][i];
    if (count == 0) {
        g_spell_fizzled = 1;
        return 0;
    }
    // Picked once, before the flips: if both players win, both tokens are copies of the same row.
    const int chosen = candidates[internal_rand(count)];

    // Line 0 goes with the human's flip and line 1 with the computer's, whoever activated.
    char captions[2][TEXT_LINE_BYTES] = {"", ""};
    if (load_card_prompt(CARD_PROMPTS_X2_FILE, "CARD_446") > 0)
        for (int line = 0; line < 2; ++line) std::snprintf(captions[line], sizeof(captions[line]), "%s", g_text_lines[line]);
    for (int winner : {player, 1 - player})
        if (coin_flip(player, captions[winner], 1) == 0) put_token_copy_into_play(winner, chosen);
    card_play_sound(SOUND_TWIN_FATES);
    return 0;
}

int choose_best_revealed_card_index(int player, int who, int type_mask, const int* list)
{
    if (who == -1 || list == nullptr || list[0] == -1 || (player != 0 && player != 1)) return -1;
    const int lands = g_basiclandtypes_controlled[player][COLOR_ANY];
    // Scores of -99 or less never win, because the comparison is strict. The same strictness keeps
    // the first of equal scores: 5, 8, 8 gives index 1.
    int best = -99;
    int result = -1;
    for (int i = 0; i < REVEALED_CARDS_READ && list[i] != -1; ++i) {
        if (!card_valid_row(list[i])) continue;
        if (type_mask != -1 && !(global_cards_data[list[i]].type & type_mask)) continue;
        const int score = card_library_score(list[i], lands);
        if (score > best) {
            best = score;
            result = i;
        }
    }
    return result;
}

void redirect_pending_damage_to_player(int target_player, int target_card, int receiving_player)
{
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            CardInstance& damage = global_card_instances[p][c];
            if (damage.internal_card_id != g_damage_card_internal_card_id) continue;
            if (!(damage.state & STATE_IN_PLAY) || (damage.state & STATE_PHASED_OUT)) continue;
            if (damage.attached_to_player != target_player || damage.attached_to_card != target_card) continue;
            // Read and cleared before the slot is freed: the new Damage card may take this very slot.
            const int amount = damage.amount;
            // The field is an unsigned byte in which 255 stands for no player; damage_player is
            // given -1 for that instead.
            const int source_player = damage.source_player == 255 ? -1 : damage.source_player;
            const int source_card = damage.source_card;
            damage.amount = 0;
            damage.internal_card_id = -1;
            damage_player(receiving_player, amount, source_player, source_card);
        }
}

int card_446(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE: {
        if (self.state & STATE_TAPPED) return 0;
        const bool sick = (self.state & (STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2)) != 0;
        // Summoning sickness holds the card back only while it is also a creature; as a plain
        // artifact it can be used the turn it arrives.
        if (sick && (card_instance_type(self) & CARD_TYPE_CREATURE)) return 0;
        return has_mana(player, COLOR_ANY, 3) ? 1 : 0;
    }
    case EVENT_ACTIVATE:
        charge_mana(player, COLOR_COLORLESS, 3);
        // Tapped only after the payment went through, so a cancelled payment leaves the card
        // untapped and usable.
        if (g_spell_fizzled != 1) self.state |= STATE_TAPPED;
        return 0;
    case EVENT_RESOLVE_ABILITY: return resolve_card_446(player);
    default: return 0;
    }
}

namespace {

const CardBehaviourEntry kArtifactBehaviours[] = {
    {"card_446", card_446},
};

}  // namespace

extern const CardBehaviourFamily g_artifacts_shared_behaviours =
    card_behaviour_family("artifacts_shared", kArtifactBehaviours);
