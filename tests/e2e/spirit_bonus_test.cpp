// A lair spirit's promise kept through a dungeon, in a real window with real X input from outside the program: a new
// game saved, the same game loaded from a slot that stands the player on a dungeon's tile west of its entrance; the
// developer's menu (a right click on the world's view) runs the spirit's lair, which asks for a card of the pool and
// is given it for five more life in the next duel; one key walks into the dungeon, whose opening look and board come
// and go with a key each; the developer's menu meets a creature, and its duel shows the player's life at the lower
// left of the board: the friendly towns' life and the five more, read by OCR as a player reads it.
#include <algorithm>
#include <vector>

#include "developer_menu_kit.h"
#include "game_steps_kit.h"
#include "support/duel_life_reading.h"
#include "support/ocr_reading.h"

namespace {

using namespace realwindow;

class SpiritBonus : public RealWindowGame {};

// The spirit's question over its lair: the card it asks for (and the deck that gives up its copy, when one must),
// then Refuse and the offer. Refuse's line stands between these rows, lower when the question has a line more.
constexpr int kRefuseTop = 420, kRefuseBottom = 460;
// A castle's or dungeon's board: the cave's dark grey where the adventure has its wooden frame, and the place's
// name on its red banner at the top.
bool dungeon_board(const Frame& f)
{
    return f.count(0, 100, 100, 500, [](const Rgb& c) { return greyish(c) && c[0] < 110; }) > area(0, 100, 100, 500) * 9 / 10 &&
           f.count(420, 10, 600, 45, [](const Rgb& c) { return c[0] > 90 && c[1] < 70 && c[2] < 40; }) > area(420, 10, 600, 45) / 3;
}

// The framed picture of the card the board's foes begin with in play, over the board's opening look.
bool opening_card_panel(const Frame& f)
{
    return f.count(353, 100, 358, 500, [](const Rgb& c) { return duel::near(c, 122, 82, 48, 6) || duel::near(c, 220, 195, 120, 6); }) >
           area(353, 100, 358, 500) * 4 / 5;
}

// A question of the adventure in its framed box at the middle of the view (a lair's words, a spirit's offer).
bool box_in_view(const Frame& f, int y0, int y1)
{
    return f.count(340, y0, 560, y1, menu_ground) > area(340, y0, 560, y1) * 2 / 3;
}

TEST_F(SpiritBonus, TheSpiritsFiveLifeWaitThroughADungeonForTheNextDuel)
{
    ASSERT_TRUE(still_world(user_, true)) << "the player's registry was not written";
    // A rare card the spirit may ask for, whatever the new game's pool holds.
    const int rare = catalogue_row("Meadowsong Angel");
    ASSERT_GE(rare, 0) << "the shipped catalogue lacks the route's card";
    ASSERT_EQ(builtin_card_catalogue().records[static_cast<size_t>(builtin_card_catalogue().rows[static_cast<size_t>(rare)].data.card_id)].rarity, 2)
        << "the route's card is no longer rare";
    const MenuCreature creature = quiet_creature();
    ASSERT_GE(creature.type, 0) << "no creature meets the player without a word before its duel";

    auto g = game();
    g->start("spirit");
    start_new_game(*g);
    if (HasFatalFailure()) return;
    ASSERT_FALSE(save_in_slot(*g, 0, "Start").empty());
    const PreparedDungeon prepared = prepare_dungeon_save(user_, 4, 5, rare, "At the dungeon");
    ASSERT_TRUE(prepared.fault.empty()) << prepared.fault;
    std::printf("prepared: dungeon %d at %d,%d, %d friendly towns; creature type %d\n", prepared.slot, prepared.tile_x, prepared.tile_y,
                prepared.friendly_towns, creature.type);
    ASSERT_TRUE(load_slot(*g, 1));

    // The spirit's lair, the Dragon's Nest of the developer's list of lairs (the one line whose key is D).
    ASSERT_TRUE(open_developer_menu(*g, "lair"));
    ASSERT_FALSE(act_until(*g, [&] { g->key("Return"); }, "the lairs", [](const Frame& f) {
                     return lit_line(f, 140, 300, 0) && f.count(120, 600, 300, 720, menu_ground) > area(120, 600, 300, 720) / 2;
                 }).empty());
    ASSERT_TRUE(menu_key(*g, "d", "the spirit's lair", 140, 300, 17));
    // The lair's name over its cave, then the spirit's question (the card it asks for, Refuse lit, its offer under
    // it): its offer lit once Down reaches it.
    const Frame entered = act_until(*g, [&] { g->key("Return"); }, "the lair's name", [](const Frame& f) { return box_in_view(f, 385, 420); });
    ASSERT_FALSE(entered.empty());
    g->keep(entered, "lair");
    // The box's frame takes the look its height puts it at; its Refuse, lit in the view, says the question stands.
    const Frame asked = act_until(*g, [&] { g->key("Return"); }, "the spirit's question",
                                  [](const Frame& f) { return lit_middle(f, 330, 420, kRefuseTop, kRefuseBottom) >= 0; });
    ASSERT_FALSE(asked.empty());
    g->keep(asked, "spirit");
    const int refuse_y = lit_middle(asked, 330, 420, kRefuseTop, kRefuseBottom);
    ASSERT_TRUE(menu_key_at(*g, "Down", "the spirit's offer", 330, 700, refuse_y + kMenuLineStep));
    const Frame promised = act_until(*g, [&] { g->key("Return"); }, "the world after the spirit", world_view);
    ASSERT_FALSE(promised.empty());
    g->keep(promised, "promised");

    // Into the dungeon with one key: its opening look (the card its foes begin with), then the board, which a key
    // leaves.
    const Frame look = act_until(*g, [&] { g->key("Right"); }, "the dungeon's opening look",
                                 [](const Frame& f) { return dungeon_board(f) && opening_card_panel(f); });
    ASSERT_FALSE(look.empty());
    g->keep(look, "dungeon look");
    const Frame board = act_until(*g, [&] { g->key("Return"); }, "the dungeon's board",
                                  [](const Frame& f) { return dungeon_board(f) && !opening_card_panel(f); });
    ASSERT_FALSE(board.empty());
    g->keep(board, "dungeon board");
    const Frame left = act_until(*g, [&] { g->key("Escape"); }, "the world after the dungeon", world_view);
    ASSERT_FALSE(left.empty());
    g->keep(left, "after the dungeon");

    // The next duel: a creature met through the developer's menu, its tier and then itself chosen.
    ASSERT_TRUE(open_developer_menu(*g, "creature"));
    ASSERT_TRUE(to_the_creatures_line(*g, creature));
    const Frame met = act_until(*g, [&] { g->key("Return"); }, "the creature's encounter", encounter_screen);
    ASSERT_FALSE(met.empty());
    g->keep(met, "encounter");
    // Its first choice, lit, is the fight; the coin spins until it is clicked; the opening's golden button stands on
    // the board once the duel has begun.
    g->key("Return");
    ASSERT_FALSE(g->wait_for_moving("the coin", duel::coin_shown).empty());
    int x = 0, y = 0;
    const Frame duel = act_until(*g, [&] { g->click(483, 415); }, "the duel's opening", [&](const Frame& f) { return duel::golden_button(f, &x, &y); });
    ASSERT_FALSE(duel.empty());
    const std::string shot = g->keep(duel, "duel");

    const std::string unavailable = ocr::unavailable();
    if (!unavailable.empty()) GTEST_SKIP() << "the duel's life is left unread: " << unavailable;
    std::vector<uint8_t> rgba;
    rgba.reserve(static_cast<size_t>(duel.width() * duel.height() * 4));
    for (int row = 0; row < duel.height(); ++row)
        for (int col = 0; col < duel.width(); ++col) {
            const Rgb c = duel.at(col, row);
            rgba.insert(rgba.end(), {static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2]), 255});
        }
    const std::string expected = std::to_string(prepared.friendly_towns + 5);
    std::string read, error;
    ASSERT_TRUE(ocr::read_duel_life(rgba, duel.width(), duel.height(), expected, &read, &error, shots_ + "/spirit-duel-life-ocr.png")) << error;
    EXPECT_EQ(ocr::comparable_words(read), ocr::comparable_words(expected))
        << "the duel after the dungeon starts with the friendly towns' " << prepared.friendly_towns << " life and the spirit's five more; read \""
        << read << "\"; screenshot: " << shot;
}

}  // namespace
