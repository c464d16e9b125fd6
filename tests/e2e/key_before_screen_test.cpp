// A screen answers only input given to it, in a real window with real X input from outside the program: the
// developer's menu meets a creature, and the Return that chooses it and a space come together, given while the
// program was held up (stopped and let go on, as a busy machine holds it), so that the space surely came before the
// creature's encounter showed. The space was the menu's, not the encounter's: the encounter shows with its fight lit
// and waits, and a key given once it shows (Down to the bribe, Return) is answered.
#include "developer_menu_kit.h"
#include "game_steps_kit.h"

namespace {

using namespace realwindow;

class KeyBeforeScreen : public RealWindowGame {};

// The encounter's choices stand in their box below the antes, the lit one in a warmer ink than the others; the lit
// line's middle, or -1.
int lit_choice(const Frame& f)
{
    const auto warm = [](const Rgb& c) { return c[0] > 200 && c[0] - c[2] > 60; };
    int best = -1, most = 40;
    for (int y = 450; y <= 580; ++y) {
        const int n = f.count(290, y - 8, 740, y + 8, warm);
        if (n > most) {
            most = n;
            best = y;
        }
    }
    return best;
}

TEST_F(KeyBeforeScreen, ASpaceGivenWithTheKeyThatMeetsACreatureAnswersNothingOnTheEncounter)
{
    ASSERT_TRUE(still_world(user_, true)) << "the player's registry was not written";
    const MenuCreature creature = quiet_creature();
    ASSERT_GE(creature.type, 0) << "no creature meets the player without a word before its duel";

    auto g = game();
    g->start("key before screen");
    start_new_game(*g);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(open_developer_menu(*g, "creature"));
    ASSERT_TRUE(to_the_creatures_line(*g, creature));

    // Return meets the creature; the space behind it, in the same batch, was given while the menu showed.
    g->pause();
    g->xdotool({"key", "--delay", "0", "Return", "space"});
    g->resume();
    const Frame shown = g->wait_for("the creature's encounter, or its duel",
                                    [](const Frame& f) { return encounter_screen(f) || duel::coin_shown(f) || duel::duel_screen(f); });
    ASSERT_FALSE(shown.empty());
    g->keep(shown, "encounter");
    ASSERT_TRUE(encounter_screen(shown)) << "the space given with the Return answered the encounter: the screen shows "
                                         << duel::screen_name(shown);
    const int fight = lit_choice(shown);
    ASSERT_GE(fight, 0) << "no choice of the encounter is lit";

    // Given once the encounter shows, a key is its own: Down lights the bribe under the fight, and Return pays it.
    const Frame bribe = act_until(*g, [&] { g->key("Down"); }, "the bribe lit", [&](const Frame& f) {
        return encounter_screen(f) && lit_choice(f) > fight + kMenuLineStep / 2;
    });
    ASSERT_FALSE(bribe.empty());
    g->keep(bribe, "bribe");
    ASSERT_FALSE(act_until(*g, [&] { g->key("Return"); }, "the world after the bribe", world_view).empty());

    g->close_window();
    EXPECT_EQ(g->wait_exit(kHungSeconds), 0) << g->errors();
}

}  // namespace
