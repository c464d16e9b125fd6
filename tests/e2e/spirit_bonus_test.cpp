// A lair spirit's promise kept through a dungeon, in a real window with real X input from outside the program: a new
// game saved, the same game loaded from a slot that stands the player on a dungeon's tile west of its entrance; the
// developer's menu (a right click on the world's view) runs the spirit's lair, which asks for a card of the pool and
// is given it for five more life in the next duel; one key walks into the dungeon, whose opening look and board come
// and go with a key each; the developer's menu meets a creature, and its duel shows the player's life at the lower
// left of the board: the friendly towns' life and the five more, read by OCR as a player reads it.
#include <algorithm>
#include <set>
#include <vector>

#include "game_steps_kit.h"
#include "support/duel_life_reading.h"
#include "support/ocr_reading.h"

namespace {

using namespace realwindow;

class SpiritBonus : public RealWindowGame {};

// A text menu over the world (the commands, the developer's menus): its lines from y 149 down, a line's words lit
// yellow while it is chosen.
constexpr int kMenuFirstLineY = 149, kMenuLineStep = 29;
// The spirit's question over its lair: the card it asks for (and the deck that gives up its copy, when one must),
// then Refuse and the offer. Refuse's line stands between these rows, lower when the question has a line more.
constexpr int kRefuseTop = 420, kRefuseBottom = 460;
int menu_line_y(int line)
{
    return kMenuFirstLineY + kMenuLineStep * line;
}
bool menu_ground(const Rgb& c)
{
    return duel::near(c, 60, 45, 33, 3) || duel::near(c, 57, 38, 21, 3);
}
// The words between x0 and x1 of the line whose middle is at y, lit.
bool lit_at(const Frame& f, int x0, int x1, int y)
{
    return f.count(x0, y - 12, x1, y + 12, [](const Rgb& c) { return duel::near(c, 255, 222, 92, 12); }) > 60;
}

bool lit_line(const Frame& f, int x0, int x1, int line)
{
    return lit_at(f, x0, x1, menu_line_y(line));
}

// The middle of the lit line between x0 and x1 whose middle lies between y0 and y1; -1 when none is lit.
int lit_middle(const Frame& f, int x0, int x1, int y0, int y1)
{
    int best = -1, most = 60;
    for (int y = y0; y <= y1; ++y) {
        const int n = f.count(x0, y - 12, x1, y + 12, [](const Rgb& c) { return duel::near(c, 255, 222, 92, 12); });
        if (n > most) {
            most = n;
            best = y;
        }
    }
    return best;
}

// The world in the frame, whatever panel stands at the lower right (the map's parchment, or the quest panel that
// tells of a promise): the wooden status strip, the world's ground in the view and no menu or question over it.
bool world_view(const Frame& f)
{
    return f.count(0, 600, 100, 768, [](const Rgb& c) { return dark_wood(c) || c[0] > c[2] + 30; }) > area(0, 600, 100, 768) / 2 &&
           f.count(110, 80, 910, 520, world_ground) > area(110, 80, 910, 520) / 4 &&
           f.count(110, 80, 910, 520, [](const Rgb& c) { return c[0] + c[1] + c[2] < 12; }) < area(110, 80, 910, 520) / 50 &&
           f.count(120, 100, 420, 520, menu_ground) < 2000 && !question_box(f);
}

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

// The creature the developer's menu meets: the plain creature of the fewest tier (no encounter of its own, no opening
// card: nothing said before its duel, whatever the world's frame count), and its place in the menus, which list the
// tiers in order and a tier's creatures in the table's order.
struct MenuCreature {
    int type = -1, tier_line = -1, line = -1;
};
MenuCreature quiet_creature()
{
    MenuCreature found;
    int colour = 0;
    found.type = prepared::plain_creature(0x3E, &colour);
    if (found.type < 0) return found;
    std::set<int> tiers;
    for (int r = 1; r <= 56; ++r) tiers.insert(g_valdrenne_monster_definitions[r].tier);
    const int tier = g_valdrenne_monster_definitions[found.type].tier;
    found.tier_line = static_cast<int>(std::distance(tiers.begin(), tiers.find(tier)));
    found.line = 0;
    for (int r = 1; r < found.type; ++r) found.line += g_valdrenne_monster_definitions[r].tier == tier ? 1 : 0;
    return found;
}

// A key given to a text menu, and the wait until the line at y it leads to is lit.
bool menu_key_at(Game& g, const std::string& key, const std::string& step, int x0, int x1, int y)
{
    return !act_until(g, [&] { g.key(key); }, step, [&](const Frame& f) { return lit_at(f, x0, x1, y); }).empty();
}
bool menu_key(Game& g, const std::string& key, const std::string& step, int x0, int x1, int line)
{
    return menu_key_at(g, key, step, x0, x1, menu_line_y(line));
}

// The developer's menu from the world: a right click on the view opens the commands, whose DEBUG line (the second
// whose key is D, after the deck's) opens the developer's menu, its first line lit.
bool open_developer_menu(Game& g, const std::string& step)
{
    if (g.wait_for(step + ": the world", world_view).empty()) return false;
    if (act_until(g, [&] { g.click(600, 300, 3); }, step + ": the commands", [](const Frame& f) { return commands_menu(f) && lit_line(f, 140, 370, 0); })
            .empty())
        return false;
    if (!menu_key(g, "d", step + ": the deck's line", 140, 370, 3) || !menu_key(g, "d", step + ": the DEBUG line", 140, 370, 9)) return false;
    // The developer's menu stands over the commands, wider than they are.
    const Frame menu = act_until(g, [&] { g.key("Return"); }, step + ": the developer's menu", [](const Frame& f) {
        return lit_line(f, 140, 410, 0) && f.count(385, 100, 410, 290, menu_ground) > area(385, 100, 410, 290) / 2;
    });
    if (!menu.empty()) g.keep(menu, step + " developer's menu");
    return !menu.empty();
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
    ASSERT_TRUE(menu_key(*g, "Down", "Encounter Creature", 140, 410, 1));
    Frame before = g->grab();
    ASSERT_FALSE(act_until(*g, [&] { g->key("Return"); }, "the tiers",
                           [&](const Frame& f) { return lit_line(f, 140, 360, 0) && f.difference(before, 110, 80, 420, 540) > 2000; })
                     .empty());
    for (int k = 1; k <= creature.tier_line; ++k) ASSERT_TRUE(menu_key(*g, "Down", "tier line " + std::to_string(k), 140, 360, k));
    before = g->grab();
    ASSERT_FALSE(act_until(*g, [&] { g->key("Return"); }, "the tier's creatures",
                           [&](const Frame& f) { return lit_line(f, 140, 330, 0) && f.difference(before, 110, 80, 420, 540) > 2000; })
                     .empty());
    for (int k = 1; k <= creature.line; ++k) ASSERT_TRUE(menu_key(*g, "Down", "creature line " + std::to_string(k), 140, 330, k));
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
