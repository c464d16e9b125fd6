// The adventure's text menus over the world as a real-window run reads them, and the developer's menu (a right click
// on the world's view, where the player's registry switches it on) through which a run calls a lair or meets a
// creature of its choosing without walking the world.
#pragma once

#include <iterator>
#include <set>
#include <string>

#include "game_steps_kit.h"

namespace realwindow {

// A text menu over the world (the commands, the developer's menus): its lines from y 149 down, a line's words lit
// yellow while it is chosen.
inline constexpr int kMenuFirstLineY = 149, kMenuLineStep = 29;
inline int menu_line_y(int line)
{
    return kMenuFirstLineY + kMenuLineStep * line;
}
inline bool menu_ground(const Rgb& c)
{
    return duel::near(c, 60, 45, 33, 3) || duel::near(c, 57, 38, 21, 3);
}
// The words between x0 and x1 of the line whose middle is at y, lit.
inline bool lit_at(const Frame& f, int x0, int x1, int y)
{
    return f.count(x0, y - 12, x1, y + 12, [](const Rgb& c) { return duel::near(c, 255, 222, 92, 12); }) > 60;
}

inline bool lit_line(const Frame& f, int x0, int x1, int line)
{
    return lit_at(f, x0, x1, menu_line_y(line));
}

// The middle of the lit line between x0 and x1 whose middle lies between y0 and y1; -1 when none is lit.
inline int lit_middle(const Frame& f, int x0, int x1, int y0, int y1)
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
inline bool world_view(const Frame& f)
{
    return f.count(0, 600, 100, 768, [](const Rgb& c) { return dark_wood(c) || c[0] > c[2] + 30; }) > area(0, 600, 100, 768) / 2 &&
           f.count(110, 80, 910, 520, world_ground) > area(110, 80, 910, 520) / 4 &&
           f.count(110, 80, 910, 520, [](const Rgb& c) { return c[0] + c[1] + c[2] < 12; }) < area(110, 80, 910, 520) / 50 &&
           f.count(120, 100, 420, 520, menu_ground) < 2000 && !question_box(f);
}

// The creature the developer's menu meets: the plain creature of the fewest tier (no encounter of its own, no opening
// card: nothing said before its duel, whatever the world's frame count), and its place in the menus, which list the
// tiers in order and a tier's creatures in the table's order.
struct MenuCreature {
    int type = -1, tier_line = -1, line = -1;
};
inline MenuCreature quiet_creature()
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
inline bool menu_key_at(Game& g, const std::string& key, const std::string& step, int x0, int x1, int y)
{
    return !act_until(g, [&] { g.key(key); }, step, [&](const Frame& f) { return lit_at(f, x0, x1, y); }).empty();
}
inline bool menu_key(Game& g, const std::string& key, const std::string& step, int x0, int x1, int line)
{
    return menu_key_at(g, key, step, x0, x1, menu_line_y(line));
}

// The developer's menu from the world: a right click on the view opens the commands, whose DEBUG line (the second
// whose key is D, after the deck's) opens the developer's menu, its first line lit.
inline bool open_developer_menu(Game& g, const std::string& step)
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

// From the developer's menu to the creature's line lit in the list of its tier's creatures: Encounter Creature, its
// tier, its line. The creature is met once the line is chosen (Return).
inline bool to_the_creatures_line(Game& g, const MenuCreature& creature)
{
    if (!menu_key(g, "Down", "Encounter Creature", 140, 410, 1)) return false;
    Frame before = g.grab();
    if (act_until(g, [&] { g.key("Return"); }, "the tiers",
                  [&](const Frame& f) { return lit_line(f, 140, 360, 0) && f.difference(before, 110, 80, 420, 540) > 2000; })
            .empty())
        return false;
    for (int k = 1; k <= creature.tier_line; ++k)
        if (!menu_key(g, "Down", "tier line " + std::to_string(k), 140, 360, k)) return false;
    before = g.grab();
    if (act_until(g, [&] { g.key("Return"); }, "the tier's creatures",
                  [&](const Frame& f) { return lit_line(f, 140, 330, 0) && f.difference(before, 110, 80, 420, 540) > 2000; })
            .empty())
        return false;
    for (int k = 1; k <= creature.line; ++k)
        if (!menu_key(g, "Down", "creature line " + std::to_string(k), 140, 330, k)) return false;
    return true;
}

}  // namespace realwindow
