#include "duel/duel_casting_board.h"

#include <cstring>
#include <type_traits>

#include "duel/duel_board.h"
#include "duel/duel_card_state.h"
#include "duel/duel_globals.h"
#include "duel/duel_mana.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"

namespace {

// One casting's board. The instance table and the zone lists are kept up to what is in use; the rest whole.
struct CastingBoard {
    bool kept;
    int32_t active_cards_count[DUEL_PLAYERS];
    CardInstance card_instances[DUEL_PLAYERS][DUEL_INSTANCE_SLOTS];
    int32_t zone_lengths[3][DUEL_PLAYERS];  // library, graveyard, removed from the game: entries before the -1
    ZoneList zones[3][DUEL_PLAYERS];
    DuelBoardRows dynamic_rows;
    DuelBoardPieces pieces;
};
static_assert(std::is_trivially_copyable_v<CastingBoard>);

CastingBoard g_casting_boards[MANA_PAYMENT_RECORDS];

ZoneList* zone_table(int zone)
{
    switch (zone) {
    case 0: return global_library;
    case 1: return global_graveyard_slots;
    default: return global_exile;
    }
}

int zone_length(const ZoneList& zone)
{
    int n = 0;
    while (n < DUEL_ZONE_ENTRIES && zone[n] != -1) ++n;
    return n;
}

bool valid_depth(int depth)
{
    return depth >= 0 && depth < MANA_PAYMENT_RECORDS;
}

}  // namespace

void save_casting_board(int depth)
{
    if (!valid_depth(depth)) return;
    CastingBoard& b = g_casting_boards[depth];
    for (int p = 0; p < DUEL_PLAYERS; ++p) {
        int count = g_active_cards_count[p];
        if (count < 0) count = 0;
        if (count > DUEL_INSTANCE_SLOTS) count = DUEL_INSTANCE_SLOTS;
        b.active_cards_count[p] = count;
        std::memcpy(b.card_instances[p], global_card_instances[p], sizeof(CardInstance) * count);
        for (int z = 0; z < 3; ++z) {
            const ZoneList& zone = zone_table(z)[p];
            const int length = zone_length(zone);
            b.zone_lengths[z][p] = length;
            std::memcpy(b.zones[z][p], zone, sizeof(int32_t) * length);
        }
    }
    save_duel_board_rows(&b.dynamic_rows);
    save_duel_board_pieces(&b.pieces);
    b.kept = true;
}

int restore_casting_board(int depth)
{
    if (!valid_depth(depth) || !g_casting_boards[depth].kept) return 0;
    CastingBoard& b = g_casting_boards[depth];
    for (int p = 0; p < DUEL_PLAYERS; ++p) {
        const int count = b.active_cards_count[p];
        std::memcpy(global_card_instances[p], b.card_instances[p], sizeof(CardInstance) * count);
        // A slot handed out since (a proxy, an effect, a token) is free again, as every slot past the count was.
        for (int c = count; c < g_active_cards_count[p] && c < DUEL_INSTANCE_SLOTS; ++c)
            global_card_instances[p][c].internal_card_id = -1;
        g_active_cards_count[p] = count;
        for (int z = 0; z < 3; ++z) {
            ZoneList& zone = zone_table(z)[p];
            const int now = zone_length(zone);
            const int length = b.zone_lengths[z][p];
            std::memcpy(zone, b.zones[z][p], sizeof(int32_t) * length);
            for (int i = length; i < now || (i == length && i < DUEL_ZONE_ENTRIES); ++i) zone[i] = -1;
        }
    }
    restore_duel_board_rows(&b.dynamic_rows);
    restore_duel_board_pieces(&b.pieces);
    b.kept = false;
    // The cards put back are judged again (what they may do now, the mana they declare), and the screen shows them.
    TENTATIVE_reassess_all_cards(0, 255);
    if (!duel_in_simulation()) duel_screen()->notify_mana_pools_changed();
    return 1;
}
