#include "duel/duel_board.h"

#include <cstring>

namespace {

// Moves every piece one way: save (to the record) or restore (from it). The one list, so that the two ways, and the
// two keepers, can never disagree about what a board holds.
template <bool Save>
void move_pieces(DuelBoardPieces* b)
{
    auto piece = [](auto& global, auto& kept) {
        static_assert(sizeof(global) == sizeof(kept));
        if constexpr (Save)
            std::memcpy(&kept, &global, sizeof(kept));
        else
            std::memcpy(&global, &kept, sizeof(kept));
    };
#define DUEL_BOARD_MOVE(member, global) piece(global, b->member);
    DUEL_BOARD_PIECES(DUEL_BOARD_MOVE)
#undef DUEL_BOARD_MOVE
}

}  // namespace

void save_duel_board_pieces(DuelBoardPieces* pieces)
{
    move_pieces<true>(pieces);
}

void restore_duel_board_pieces(const DuelBoardPieces* pieces)
{
    move_pieces<false>(const_cast<DuelBoardPieces*>(pieces));
}

void save_duel_board_rows(DuelBoardRows* kept)
{
    const int rows = g_dynamic_rows_written;
    kept->written = rows;
    std::memcpy(kept->rows, &global_cards_data[CARD_FIRST_DYNAMIC_ROW], sizeof(CardData) * rows);
    std::memcpy(kept->names, &g_card_function_names[CARD_FIRST_DYNAMIC_ROW], sizeof(const char*) * rows);
}

void restore_duel_board_rows(const DuelBoardRows* kept)
{
    const int rows = kept->written;
    std::memcpy(&global_cards_data[CARD_FIRST_DYNAMIC_ROW], kept->rows, sizeof(CardData) * rows);
    std::memcpy(&g_card_function_names[CARD_FIRST_DYNAMIC_ROW], kept->names, sizeof(const char*) * rows);
    set_dynamic_rows_written(rows);
}
