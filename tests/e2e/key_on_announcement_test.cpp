// A key given to the computer's announcement is the announcement's alone, in a real window where the X server repeats
// a held key as a player's keyboard does: a duel against a creature met through the developer's menu, played by the
// duel runner, until the computer casts its spells. The first announcement is answered with Return held for a second
// and a half, the next with Space held as long (each repeat typing its space again). The key's press takes the
// announcement away; its repeats, its characters and its release answer nothing after it: the offer to answer the
// spell ("Interrupts may answer Casting ...") waits, with the spell in the spell chain and Done under it, in the
// computer's turn. The keys go to announcements in the computer's own turn. The duel is conceded only once both keys
// were given (the computer's plays vary with its time); a duel the creature wins first is followed by another, up to
// three.
#include <cstdio>
#include <iterator>
#include <string>

#include "developer_menu_kit.h"
#include "game_steps_kit.h"

namespace {

using namespace realwindow;

class KeyOnAnnouncement : public RealWindowGame {};

// The spell chain's rose title bar, wherever the chain stands over the computer's territory.
bool spell_chain_shown(const Frame& f)
{
    return f.count(300, 0, 1024, 384, [](const Rgb& c) { return duel::near(c, 222, 175, 151, 18); }) > 1200;
}

// The computer's turn: a step of its phase bar lit (the icon on gold), none of the player's.
bool computers_turn(const Frame& f)
{
    const auto gold = [](const Rgb& c) { return c[0] > 190 && c[1] > 140 && c[2] < 150 && c[0] > c[2] + 60; };
    return f.count(262, 5, 296, 330, gold) > 500 && f.count(262, 440, 296, 765, gold) < 100;
}

TEST_F(KeyOnAnnouncement, AKeyHeldOnTheComputersAnnouncementAnswersNothingAfterIt)
{
    ASSERT_TRUE(still_world(user_, true)) << "the player's registry was not written";
    const MenuCreature creature = quiet_creature();
    ASSERT_GE(creature.type, 0) << "no creature meets the player without a word before its duel";

    auto g = game();
    g->start("key on announcement");
    start_new_game(*g);
    if (HasFatalFailure()) return;

    const char* const held_keys[] = {"Return", "space"};
    size_t answered = 0;
    // The creature may win a duel before it has announced a spell for each key: it is met again, and the keys not
    // yet given wait for the next duel's announcements. Each announcement a duel brought was judged as it came.
    constexpr int kDuels = 3;
    int duels = 0;
    while (answered < std::size(held_keys) && duels < kDuels) {
        ++duels;
        ASSERT_TRUE(open_developer_menu(*g, "creature " + std::to_string(duels)));
        ASSERT_TRUE(to_the_creatures_line(*g, creature));
        ASSERT_FALSE(act_until(*g, [&] { g->key("Return"); }, "the creature's encounter", encounter_screen).empty());
        // Its first choice, lit, is the fight; the coin spins until it is clicked.
        g->key("Return");
        ASSERT_FALSE(g->wait_for_moving("the coin", duel::coin_shown).empty());

        duel::Runner runner(*g, 3);
        runner.may_concede = [&] { return answered == std::size(held_keys); };
        // A spell the computer casts in the player's turn may be followed by no offer that waits for the player (an
        // instant cast in the player's end phase went on into the computer's turn): the keys go to announcements in
        // the computer's own turn, the others are clicked away.
        runner.on_announcement = [&](const Frame& announced) {
            if (answered == std::size(held_keys) || !computers_turn(announced)) return false;
            const std::string key = held_keys[answered++];
            g->key_down(key);
            pause_ms(1500);
            g->key_up(key);
            const auto gone = [](const Frame& f) { return !duel::spell_announcement(f); };
            const Frame after = g->wait_for("the announcement gone after " + key, gone);
            if (after.empty()) return true;
            const std::string shot = g->keep(after, "after " + key);
            EXPECT_TRUE(duel::done_button(after) && spell_chain_shown(after) && computers_turn(after))
                << key << " held on the computer's announcement answered the offer to answer its spell (the screen shows "
                << duel::screen_name(after) << "); screenshot: " << shot;
            return true;
        };
        const duel::Played played = runner.play();
        ASSERT_TRUE(played.ended) << "duel " << duels << " did not come back to the adventure";
        std::printf("duel %d: %s, %zu of the keys given\n", duels, played.conceded ? "conceded" : "played out", answered);
    }
    EXPECT_EQ(answered, std::size(held_keys)) << "the computer announced fewer spells than the run holds keys for, in " << duels
                                              << " duels";

    g->close_window();
    EXPECT_EQ(g->wait_exit(kHungSeconds), 0) << g->errors();
}

}  // namespace
