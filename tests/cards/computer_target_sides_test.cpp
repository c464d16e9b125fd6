// Every card of the catalogue cast and used by the computer over a board that holds every kind of card on both
// sides, with each target the engine picks for the computer judged by the card's own description: the pick must
// be one the computer may choose (the description's computer side), in the computer's search and in real play,
// whatever the search has flagged. Many cards let the human choose either side where the computer has one side
// only (a draw of X cards: the human either player, the computer itself); the search's flag that widened the
// computer's pick to the human's side aimed such cards at the wrong player.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "card_fixture.h"
#include "duel/duel.h"

namespace cardfx {
namespace target_sides {

// A pick as the engine made it, judged at once (the card that used it may sacrifice its pick right after).
struct Pick {
    TargetDescription description;
    int player;
    int card;
    bool legal;
};

struct Picks {
    std::vector<Pick> seen;
    static void hear(void* context, const TargetDescription& description, int player, int card)
    {
        const bool legal = validate_target(player, card, nullptr, description) == 1;
        static_cast<Picks*>(context)->seen.push_back(Pick{description, player, card, legal});
    }
};

// The first catalogue row (not a basic land, not an effect row) whose card type is exactly `type`.
int row_of_type(uint8_t type)
{
    for (int row = 5; row < CARD_FIRST_EFFECT_ROW; ++row)
        if (global_cards_data[row].type == type && !g_card_row_is_placeholder[row]) return row;
    return -1;
}

class ComputerTargetSides : public CardTest {
protected:
    // Both sides hold lands of every colour, a creature, an artifact and an enchantment, a library and a graveyard;
    // the computer's turn, its main phase.
    void board()
    {
        for (int player = 0; player < DUEL_PLAYERS; ++player) {
            for (int color = COLOR_BLACK; color <= COLOR_WHITE; ++color) lands(player, color, 2);
            for (uint8_t type : {CARD_TYPE_CREATURE, CARD_TYPE_ARTIFACT, CARD_TYPE_ENCHANTMENT}) {
                const int row = row_of_type(type);
                ASSERT_NE(row, -1) << "no catalogue row of type " << int(type);
                place(player, row);
            }
            const int creature = row_of_type(CARD_TYPE_CREATURE);
            set_library(player, {creature, creature, creature, creature, creature, creature, creature, creature});
            graveyard(player, {creature, row_of_type(CARD_TYPE_ARTIFACT)});
        }
        g_current_player = 1;
        g_current_phase = PHASE_MAIN;
        reassess_all_cards_and_mana();
    }
};

// Whose cards or which players each seat may pick, for the computer in player 1's seat.
std::string whose_words(int whose)
{
    std::string words = (whose & 0x2) ? "either" : (whose & 0x1) ? "the computer's" : "the human's";
    if ((whose & 0xC) == 0xC) words += " (owned and controlled)";
    else if (whose & 0x4) words += " (by owner)";
    return words;
}
std::string side_words(const TargetDescription& d)
{
    std::string kind = d.kind_mask == 0 ? "card or player" : (d.kind_mask & TARGET_KIND_PLAYERS) ? ((d.kind_mask & ~TARGET_KIND_PLAYERS & 0x300) ? "card or player" : "player") : "card";
    return kind + ": human " + whose_words(d.whose_human) + ", computer " + whose_words(d.whose_computer);
}

struct Drive {
    int player;
    int card;
    int event;
};

int drive(void* argument)
{
    const Drive* d = static_cast<const Drive*>(argument);
    dispatch_event_to_single_card(d->player, d->card, d->event, 1 - d->player, -1);
    return 0;
}

TEST_F(ComputerTargetSides, EveryCardTheComputerUsesAimsOnlyWhereItsDescriptionLetsTheComputerAim)
{
    Picks picks;
    duel_set_pick_observer(&Picks::hear, &picks);
    std::map<std::string, std::string> wrong;    // the card and what it picked
    std::map<std::string, std::set<std::string>> differing;  // cards whose human and computer sides differ
    int judged = 0;
    for (int row = 5; row < CARD_FIRST_EFFECT_ROW; ++row) {
        if (g_card_row_is_placeholder[row] || g_card_function_names[row] == nullptr) continue;
        const std::string name = std::string(g_card_function_names[row]) + " (" + global_cards_data[row].short_name + ")";
        for (const bool simulation : {true, false}) {
            for (const bool in_play : {false, true}) {
                for (int draw = 0; draw < 3; ++draw) {
                    fresh_board();
                    valdrenne_srand(1000 + draw);
                    duel_set_pick_observer(&Picks::hear, &picks);
                    board();
                    Drive d{1, -1, EVENT_CAST};
                    if (in_play) {
                        d.card = place(1, row);
                        d.event = EVENT_ACTIVATE;
                        if (dispatch_event_to_single_card(1, d.card, EVENT_CAN_ACTIVATE, 0, -1) == 0) break;
                    } else {
                        d.card = in_hand(1, row);
                    }
                    g_x_value = 2;
                    g_spell_fizzled = 0;
                    g_valdrenne_difficulty = 0;
                    g_ai_action_replay_available = 0;
                    g_duel_ai_mode_state = simulation ? 1 : 0;
                    g_recorded_action_count = 0;
                    g_ai_search_flags = 0x1;  // the flag of a search's later trials
                    picks.seen.clear();
                    duel_call_with_exit_point(drive, &d);
                    g_duel_ai_mode_state = 0;
                    for (const Pick& pick : picks.seen) {
                        if (pick.description.chooser != 1) continue;
                        ++judged;
                        if (pick.description.whose_human != pick.description.whose_computer)
                            differing[name].insert(side_words(pick.description));
                        if (!pick.legal)
                            wrong[name] = std::string(simulation ? "in the search" : "in real play") + ", " +
                                          (in_play ? "its ability" : "cast") + ": picked player " +
                                          std::to_string(pick.player) + " card " + std::to_string(pick.card) +
                                          " (the computer's side " + std::to_string(pick.description.whose_computer) +
                                          ", the human's " + std::to_string(pick.description.whose_human) + ")";
                    }
                }
            }
        }
    }
    duel_set_pick_observer(nullptr, nullptr);
    g_ai_search_flags = 0;
    EXPECT_GT(judged, 200) << "the cards made few picks: the sweep does not reach them";
    EXPECT_TRUE(differing.count("card_155 (" + std::string(global_cards_data[row_of("card_155")].short_name) + ")"))
        << "the draw of X cards, whose sides differ, was not met";
    for (const auto& [card, what] : wrong) ADD_FAILURE() << card << ": " << what;
}

}  // namespace target_sides
}  // namespace cardfx
