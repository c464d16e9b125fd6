// The whole program meets a creature while the deck that plays holds only basic lands and the player owns other cards
// outside it, as a player leaves it after "... basic lands of random colours will be lent to fill it ... Continue
// anyway?": the meeting's screen comes with nothing of the player's at stake, the duel is played with the lands the
// set-up lends, and after it the world comes back and the game is saved; the quest goes on.
#include <string>

#include "e2e/prepared_save.h"
#include "program_kit.h"

namespace landsdeck {

using namespace programkit;
// Named here, so that a test built in the same unit with another kit's colour type open still means this one.
using programkit::Rgb;

std::string save_into_slot(int row, const std::string& typing)
{
    return "text s\nwait 4\nclick 358 " + std::to_string(156 + 48 * row) + "\nwait 3\n" + typing + "key Return\nwait 4\n";
}

// Rewrites the slot's card pool as a player leaves it with only basic lands in the deck that plays: the lands stay in
// that deck, every other card goes outside it (and out of each deck's membership). Answers how many cards were put
// outside.
int lands_only_in_the_deck(const std::string& user, int slot)
{
    const std::string file = realwindow::prepared::slot_file(user, slot, "sve");
    std::string game = vtest::read_file(file);
    int32_t* pool = realwindow::prepared::item<int32_t>(game, SAVE_VAR_CARD_POOL);
    const int32_t* playing = realwindow::prepared::item<int32_t>(game, SAVE_VAR_CURRENT_DECK_NUMBER);
    if (pool == nullptr || playing == nullptr) return -1;
    int outside = 0;
    for (int i = 0; i < CARD_POOL_ENTRIES && pool[i] != -1; ++i) {
        const int row = pool[i] & 0xFFF;
        if (row < 5) {
            pool[i] = row | 1 << (16 + *playing);
        } else {
            pool[i] = row | CARD_POOL_OUTSIDE_DECK;
            ++outside;
        }
    }
    vtest::write_file(file, game);
    return outside;
}

const char* const kQuit = "key Escape\nwait 3\ntext y\nkey Return\n";

bool card_ink(const Rgb& c)
{
    return c[0] > 150 && c[1] > 150 && c[2] > 150;
}

// The deck that plays and the cards outside it, as a slot's save holds them.
struct PoolCount {
    int lands_in_deck = 0, others_in_deck = 0, outside = 0;
};
PoolCount count_pool(const std::string& user, int slot)
{
    PoolCount n;
    for (const int32_t e : realwindow::saved_pool(user, slot)) {
        if (e == -1) continue;
        if ((e & CARD_POOL_OUTSIDE_DECK) != 0) ++n.outside;
        else if ((e & 0xFFF) < 5) ++n.lands_in_deck;
        else ++n.others_in_deck;
    }
    return n;
}

TEST(LandsDeckProgram, ACreatureMetWithADeckOfBasicLandsIsDueledAndTheQuestGoesOn)
{
    vtest::TempDir scratch;
    ASSERT_TRUE(realwindow::still_world(scratch.path()));
    const std::string& data = ProgramData::folder_of(PROGRAMKIT_FAMILIES
                                                     ",card_art,duel_windows,duel_board_art,duel_dialog_pictures,duel_dialogs,duel_combat_pictures,movies");
    const ProgramRun saved = run_script(scratch, new_game_by_keys() + save_into_slot(0, "text L\n") + kQuit, {{"VALDRENNE_SEED", "7"}}, true, data);
    ASSERT_EQ(saved.status, 0) << saved.err;
    // The same game with a creature beside the player, and only basic lands in the deck that plays.
    realwindow::Route route;
    route.creature = true;
    const realwindow::PreparedSave prepared = realwindow::prepare_town_save(scratch.path(), 4, 5, route, "Lands");
    ASSERT_TRUE(prepared.fault.empty()) << prepared.fault;
    ASSERT_GT(lands_only_in_the_deck(scratch.path(), 5), 20) << "the starting pool's cards that are not lands";
    const PoolCount before = count_pool(scratch.path(), 5);
    ASSERT_GT(before.lands_in_deck, 0);
    ASSERT_EQ(before.others_in_deck, 0);

    // Loaded, the game meets the creature at once. The fight; the coin; the opening hand played as dealt; the
    // duel's developer keys end it (the creature's life to nothing, then Done lets the engine see it); the cards won,
    // and the amulet; the world.
    const std::string script = "wait 3\ntext l\nkey Return\nwait 4\nclick 358 204\nwait 120\n"
                               "screenshot " + scratch.file("met.png") + "\n"
                               "key Return\nwait 30\nclick 483 415\nwait 200\n"
                               "click 688 551\nwait 100\n"
                               "screenshot " + scratch.file("duel.png") + "\n"
                               "key F12\nkey W\nclick 335 383\nwait 100\n"
                               "screenshot " + scratch.file("won.png") + "\n"
                               "key Return\nwait 60\nkey Return\nwait 60\n"
                               "screenshot " + scratch.file("world.png") + "\n" + kQuit;
    const ProgramRun met = run_script(scratch, script, {{"VALDRENNE_SEED", "8"}, {"VALDRENNE_FRAME_BUDGET", "3000"}}, true, data);
    EXPECT_EQ(met.status, 0) << met.err;
    EXPECT_EQ(errors_besides_start_note(met.err), "");

    // The meeting's screen: the creature's portrait and its ante card, the choice, and nothing of the player's at
    // stake (the deck holds no card to ante).
    const Screenshot meeting(scratch.file("met.png"));
    ASSERT_TRUE(meeting.loaded());
    EXPECT_GT(meeting.count(376, 100, 400, 365, [](const Rgb& c) { return c[0] > c[2] + 30 && c[0] > 80 && c[0] < 220; }), 24 * 265 / 2)
        << "the portrait's wooden frame";
    EXPECT_GT(meeting.count(750, 290, 990, 400, card_ink), 3000) << "the creature's ante card";
    EXPECT_LT(meeting.count(40, 290, 280, 400, card_ink), 300) << "no card of the player's at stake";
    EXPECT_GT(meeting.count(265, 400, 760, 510, light_text), 400) << "the choice's text";
    // The duel, on its screen: both phase bars and the player's life in gold.
    const Screenshot duel(scratch.file("duel.png"));
    ASSERT_TRUE(duel.loaded());
    EXPECT_GT(duel.count(262, 5, 296, 330, [](const Rgb& c) { return c[0] > c[1] + 60; }), 34 * 325 / 2) << "the creature's phase bar";
    EXPECT_GT(duel.count(262, 440, 296, 765, [](const Rgb& c) { return c[2] > c[0] + 60; }), 34 * 325 / 2) << "the player's phase bar";
    EXPECT_GT(duel.count(0, 660, 130, 768, [](const Rgb& c) { return c[0] > 200 && c[1] > 180 && c[2] < 120; }), 200) << "the player's life";
    const Screenshot won(scratch.file("won.png"));
    ASSERT_TRUE(won.loaded());
    EXPECT_GT(won.count(0, 0, 1024, 768, [](const Rgb& c) { return c[0] > 200 && c[1] > 150 && c[2] < 200; }), 1024 * 768 / 8)
        << "the sunburst of the cards won";
    expect_new_game_world(Screenshot(scratch.file("world.png")));

    // The quest went on and was saved: the deck that plays is the player's own lands again (the lands the duel added
    // are gone), and the cards won wait outside it.
    const PoolCount after = count_pool(scratch.path(), 3);
    EXPECT_EQ(after.lands_in_deck, before.lands_in_deck);
    EXPECT_EQ(after.others_in_deck, 0);
    EXPECT_GT(after.outside, before.outside) << "the cards won";
}

}  // namespace landsdeck
