// The encounters' and the lairs' screens in the catalogue (support/screen_catalogue.h), each met the way a player
// meets it on the world: a creature sent from its wizard's castle, a besieging army, a creature that bows before a
// player who has beaten five of its kind and the offer it makes, the riddle a creature offers to a player of a few
// victories; and the lairs' events that show a screen of their own (a place's clue, the chest, the sleeping beasts
// with the cards they guard, the spirits' blessing). Read by the record of drawn text and by OCR.
#include "catalogue_kit.h"

#include <cstring>
#include <string>
#include <vector>

#include "adventure/dungeonCluesScreen.h"
#include "adventure/encounter_rewards.h"
#include "adventure/encounter_screens.h"
#include "adventure/encounter_utilities.h"
#include "adventure/visit_screen.h"
#include "adventure/world_lair_monster_encounter.h"
#include "duel/duel_handoff.h"
#include "win32/rng.h"

ADVENTURE_TEST_FILE(loctest::kScreenStateFamilies);

namespace {

using namespace catkit;

// The black wizard's colour, which every encounter of the rows serves.
constexpr int kBlack = 1;
// The random seed under which a beast's lair gives a card when the beast is let sleep.
constexpr uint32_t kBeastCardSeed = 6;
// The random seed under which a chest met late in the game is a trap, and the spirits' blessing crumbles the amulets.
constexpr uint32_t kUnluckySeed = 2;

// Victories over the ordinary creatures of the black wizard, as the duels' log keeps them.
void beaten(int n)
{
    for (int k = 0; k < n; ++k) AppendDuelVictoryLogEntry(EncounterCreature(ordinary_creature()).kind, kBlack);
}

// An ordinary creature of the black wizard in slot 0, standing at tile (x, y) of the world.
void creature_at(int x, int y)
{
    g_monster_timer = 4;  // no special rules
    g_lair_or_monster_slots[0] = LairMonsterSlot{ordinary_creature(), x * 32 + 16, y * 32 + 16, kBlack, 0, 0, {}, 0};
}

// The creature next to the player's figure.
void creature_here()
{
    creature_at(g_world_player_x / 32, g_world_player_y / 32);
}

// ---- the encounter's choices ---------------------------------------------------------------------------------------

// A creature met at its wizard's castle: a servant the wizard sent.
void servant(Visit& v)
{
    const CastleDungeonSlot& castle = g_castle_dungeon_slots[kBlack - 1];
    creature_at(castle.tile_x, castle.tile_y);
    char sent[256];
    checked_sprintf(sent, sizeof sent, AdvLine(g_adv_encounter_preduel, IsWizardColorFeminine(kBlack) ? 3 : 4), g_adv_wizardnames[kBlack]);
    meet(v, 0, 1, 0, {sent});
}

// The wizard's army marching on a town: the siege army's slot.
void army(Visit& v)
{
    const int city = Kit::town_of_kind(2);
    const TownSlot& town = g_town_slots[city];
    g_monster_timer = 4;
    g_lair_or_monster_slots[7] = LairMonsterSlot{ordinary_creature(), town.tile_x * 32 + 16, town.tile_y * 32 + 16, kBlack, 0, 0, {}, 0};
    meet(v, 7, 1, 0);
    g_lair_or_monster_slots[7].creature_type = -1;
}

// A creature of a kind the player has beaten twice, met on the easiest level: it offers a riddle.
void riddle_offered(Visit& v)
{
    g_valdrenne_difficulty = 0;
    beaten(2);
    creature_here();
    meet(v, 0, 1, 0, {AdvLine(g_adv_encounter_preduel, 15)});
}

// A creature of a kind the player has beaten five times bows; its first answer hears its offer, looked at when
// `offer` (the gift is taken, which ends the encounter), else the bow.
void bow(Visit& v, bool offer)
{
    beaten(5);
    creature_here();
    Kit::world_behind();
    const int type = ordinary_creature();
    script().wait(300);
    if (!offer) look_and_draw_fresh(v, [type] { encounter_now(type); }, {AdvLine(g_adv_encounter_preduel, 12)});
    script().key(kEnter);  // hear what it offers
    script().wait(300);
    if (offer) look_and_draw_fresh(v, [type] { encounter_now(type); }, {AdvLine(g_adv_encounter_preduel, 17)});
    script().keys({kDown});  // take the gift
    script().wait(10);
    script().key(kEnter);
    script().set_idle_limit(2000);
    RunWorldLairMonsterEncounter(0, kBlack);
    script().reset();
}

// A creature of the kind (11 a world magic's guardian, 12 one that takes three cards of ante); -1 when none.
int creature_of_kind(int kind)
{
    for (int t = 1; t < WORLD_CREATURE_TYPES; ++t)
        if (g_valdrenne_monster_definitions[t].kind == kind) return t;
    return -1;
}

// The line of the encounter's menu that names the creature it fights.
std::string attacks(int type)
{
    char line[256];
    checked_sprintf(line, sizeof line, AdvLine(g_adv_encounter_preduel, 11), BuildCreatureNameOpeningSentence(type));
    return line;
}

// A creature of a kind of its own beside the player, met and fought (its duel won): its choices looked at.
void special_creature(Visit& v, int kind, std::vector<std::string> meant)
{
    const int type = creature_of_kind(kind);
    ASSERT_GE(type, 0) << "the generated creatures hold one of kind " << kind;
    g_monster_timer = 4;
    g_lair_or_monster_slots[0] = LairMonsterSlot{type, g_world_player_x + 8, g_world_player_y, kBlack, 0, 0, {}, 0};
    meant.push_back(attacks(type));
    meet(v, 0, 1, 0, meant);
}

// A world magic's guardian: whose magic it guards, and a duel it does not let the player refuse.
void guardian(Visit& v)
{
    char guards[256];
    checked_sprintf(guards, sizeof guards, AdvLine(g_adv_encounter_preduel, IsWizardColorFeminine(kBlack) ? 41 : 42),
                    g_adv_wizardnames[kBlack]);
    special_creature(v, 11, {guards});
}

// A creature that takes three of the player's cards as ante, all three shown.
void triple_ante(Visit& v)
{
    special_creature(v, 12, {});
    int antes = 0;
    for (int j = 0; j < 3; ++j) antes += global_ante_cards[0][j] != -1;
    EXPECT_EQ(antes, 3) << "the creature's duel is played for three of the player's cards";
}

// The first world magic owned: the encounter offers to change the ante once; the screen after the change shows the
// new ante and no longer offers it. Without gold for a bribe, the change is the second choice.
void ante_change(Visit& v)
{
    g_world_magic_bitmap |= 1;
    Gold = 0;
    creature_here();
    Kit::world_behind();
    const int type = ordinary_creature();
    script().wait(300);
    script().keys({kDown});  // change the ante
    script().key(kEnter);
    script().wait(300);
    look_and_draw_fresh(v, [type] { encounter_now(type); }, {attacks(type)});
    script().call([&v] {
        EXPECT_FALSE(shows(v.look, fixed_part(AdvLine(g_adv_encounter_preduel, 16)))) << "the change is offered once";
    });
    for (int k = 0; k < 8; ++k) {
        script().key(kEnter);  // fight, and the screens after the duel
        script().wait(300);
    }
    g_set_duel_result = 1;
    script().set_idle_limit(2000);
    RunWorldLairMonsterEncounter(0, kBlack);
    script().reset();
}

// The riddle a creature offers, taken (the second choice, with no gold for a bribe) and not answered: the riddle over
// the encounter, or (`lost`) the ante card it costs.
void riddle_taken(Visit& v, bool lost)
{
    g_valdrenne_difficulty = 0;
    Gold = 0;
    beaten(2);
    creature_here();
    Kit::world_behind();
    const int type = ordinary_creature();
    static int ante;
    script().wait(300);
    script().keys({kDown});  // answer its riddle
    script().key(kEnter);
    script().wait(300);
    if (!lost) look_and_draw_fresh(v, [type] { encounter_now(type); });
    script().call([] { ante = global_ante_cards[0][0]; });
    script().key(kEscape);  // no answer: the riddle is lost
    script().wait(300);
    script().key(kEnter);  // the card it asked about
    script().wait(300);
    if (lost) {
        catalogue_look(v, [] {
            return std::vector<std::string>{AdvLine(g_adv_encounter_preduel, 40), global_raw_cards_storage[global_cards_data[ante].card_id].name};
        });
        script().call([&v] { draw_fresh_now(v, [] { DrawAnteCardLost(ante, AdvLine(g_adv_encounter_preduel, 40), -1, 0); }); });
    }
    for (int k = 0; k < 4; ++k) {
        script().key(kEnter);
        script().wait(300);
    }
    script().set_idle_limit(2000);
    RunWorldLairMonsterEncounter(0, kBlack);
    script().reset();
}

// ---- the duel and what follows it -------------------------------------------------------------------------------------

// A creature of the type beside the player, met (under its special rules when `special`) and fought, the duel ending
// with `result`: from the choices on, the encounter's screens are returned through until one shows `mark`; that one
// is looked at with the texts `meant` and drawn fresh by `fresh`, and the rest are returned through.
void fought(Visit& v, int type, bool special, int result, const std::string& mark, std::vector<std::string> meant,
            std::function<void()> fresh)
{
    g_monster_timer = special ? 0 : 4;
    g_lair_or_monster_slots[0] = LairMonsterSlot{type, g_world_player_x + 8, g_world_player_y, kBlack, 0, 0, {}, 0};
    g_set_duel_result = result;
    Kit::world_behind();
    script().wait(300);
    script().key(kEnter);  // fight
    return_until(mark, [&v, meant, fresh](const catalogue::Look& look) {
        v.look = look;
        v.meant.insert(v.meant.end(), meant.begin(), meant.end());
        draw_fresh_now(v, fresh);
        for (int k = 0; k < 8; ++k) {
            script().wait(300);
            script().key(kEnter);
        }
    });
    script().set_idle_limit(3000);
    RunWorldLairMonsterEncounter(0, kBlack);
    script().reset();
}

// The creatures of the rows' special rules and rewards: one that plays first and gives the next duel's first play,
// one that starts with its card in play and gives it for the next duel, and the strongest ordinary creature.
constexpr int kPlaysFirst = 2;
constexpr int kStartsWithItsCard = 26;
constexpr int kStrongest = 5;

// The duel won against a creature whose cards are all the player's: no place has a clue left to offer instead.
void victory_cards(Visit& v)
{
    for (CastleDungeonSlot& place : g_castle_dungeon_slots) place.clue_bits = 7;
    fought(v, ordinary_creature(), false, 1, AdvLine(g_adv_encounter_postduel, 6), {AdvLine(g_adv_encounter_postduel, 6)},
           DrawEncounterRewardScreen);
}

// The random seed under which the strongest ordinary creature, beaten, gives an amulet of its wizard's colour.
constexpr uint32_t kAmuletSeed = 5;

void victory_amulet(Visit& v)
{
    valdrenne_srand(kAmuletSeed);
    fought(v, kStrongest, false, 1, AdvLine(g_adv_encounter_postduel, 7), {AdvLine(g_adv_encounter_postduel, 7)},
           [] { DrawEncounterAmuletWon(kBlack); });
}

// A creature that gives the next duel's first play, beaten under its special rules: the reward's picture.
void victory_special_reward(Visit& v)
{
    fought(v, kPlaysFirst, true, 1, AdvLine(g_adv_encounter_postduel, 20), {AdvLine(g_adv_encounter_postduel, 20)},
           [] { DrawEncounterSpecialRewardScreen(kPlaysFirst); });
    EXPECT_EQ(g_next_duel_card_id, 0) << "the next duel's first play is the player's";
}

// Nobody wins the duel.
void no_winner(Visit& v)
{
    const int type = ordinary_creature();
    char nobody[256];
    checked_sprintf(nobody, sizeof nobody, AdvLine(g_adv_encounter_postduel, IsCreatureTypeFeminine(type) ? 28 : 29),
                    BuildCreatureNameOpeningSentence(type));
    fought(v, type, false, -1, AdvLine(g_adv_encounter_postduel, 30), {nobody, AdvLine(g_adv_encounter_postduel, 30)},
           [type] { DrawNoWinnerScreen(type); });
}

// A creature's special rule said before the duel (the opponent plays first; it starts with its card in play, which a
// player of nine victories meets): the words over the encounter.
void special_rule(Visit& v, int type, int line, std::vector<std::string> meant)
{
    const std::string mark = fixed_part(AdvLine(g_adv_encounter_preduel, line));
    fought(v, type, true, 1, mark, meant, [type] { encounter_now(type); });
}

void rule_plays_first(Visit& v)
{
    char first[256];
    checked_sprintf(first, sizeof first, AdvLine(g_adv_encounter_preduel, 46), BuildCreatureNameOpeningSentence(kPlaysFirst));
    special_rule(v, kPlaysFirst, 46, {first});
}

void rule_starting_card(Visit& v)
{
    beaten(9);
    const int card = FindCardIndexByCsvid(g_valdrenne_monster_definitions[kStartsWithItsCard].opening_card);
    ASSERT_GE(card, 0);
    char starts[256];
    checked_sprintf(starts, sizeof starts, AdvLine(g_adv_encounter_preduel, 47), BuildCreatureNameOpeningSentence(kStartsWithItsCard),
                    global_cards_data[card].short_name);
    special_rule(v, kStartsWithItsCard, 47, {starts});
}

// A creature whose duel had its special rules, beaten: the victory's line under the creature's portrait, over the box
// of the first special reward. The creature of the longest name among those whose rewards are shown in a box alone
// (no card browser, no trip away): the line the longest the shipped creatures make.
void special_reward(Visit& v)
{
    constexpr int kBoxedRewards = 0x1 | 0x8 | 0x10 | 0x200 | 0x800;
    int type = -1;
    for (int t = 1; t < WORLD_CREATURE_TYPES; ++t) {
        const int flags = g_valdrenne_monster_definitions[t].reward_flags;
        if (flags == 0 || (flags & ~kBoxedRewards) != 0) continue;
        if (type < 0 || std::strlen(BuildCreatureNameDefinite(t)) > std::strlen(BuildCreatureNameDefinite(type))) type = t;
    }
    ASSERT_GT(type, 0) << "the generated creatures hold one whose special rewards are shown in boxes";
    // No place has a clue to offer for the cards: the cards won are shown, then the special reward.
    for (CastleDungeonSlot& place : g_castle_dungeon_slots) place.reward_cards[0] = -1;
    const int difficulty = g_valdrenne_difficulty < 0 ? 0 : g_valdrenne_difficulty > 3 ? 3 : g_valdrenne_difficulty;
    const char* format = AdvLine(g_adv_encounter_postduel, 8 + 2 * difficulty + (IsPlayerAvatarFemale() ? 0 : 1));
    static std::string victory;
    victory = EncounterLine(format, BuildCreatureNameDefinite(type));
    static int shown_type;
    shown_type = type;
    script().key(kEnter);  // the cards won
    when_shown(fixed_part(format), [&v](const catalogue::Look& look) {
        v.look = look;
        v.meant.push_back(victory);
        draw_fresh_now(v, [] { DrawEncounterSpecialRewardScreen(shown_type); });
        for (int k = 0; k < 6; ++k) {
            script().key(kEnter);  // the rewards' boxes
            script().wait(10);
        }
    });
    script().set_idle_limit(2000);
    SettleEncounterRewards(type, kBlack, 0, true);
    script().reset();
}

// A creature whose reward puts its own card on the page, beaten under its special rules: the victory's line and the
// reward's box stand beside the card, wrapped to the room there. The creature and card of the longest words among
// those the shipped creatures give.
void special_reward_card(Visit& v)
{
    int type = -1;
    size_t longest = 0;
    for (int t = 1; t < WORLD_CREATURE_TYPES; ++t) {
        const MonsterDefinition& d = g_valdrenne_monster_definitions[t];
        const int card = FindCardIndexByCsvid(d.opening_card);
        if ((d.reward_flags & (0x4 | 0x20)) == 0 || card < 6) continue;
        const size_t words = std::strlen(BuildCreatureNameDefinite(t)) + std::strlen(global_cards_data[card].short_name);
        if (words > longest) type = t, longest = words;
    }
    ASSERT_GT(type, 0) << "the generated creatures hold one whose special reward shows its card";
    for (CastleDungeonSlot& place : g_castle_dungeon_slots) place.reward_cards[0] = -1;
    const MonsterDefinition& d = g_valdrenne_monster_definitions[type];
    static int shown_type, shown_card;
    shown_type = type;
    shown_card = FindCardIndexByCsvid(d.opening_card);
    // The box's lines are wrapped: its first line holds the words of the shipped line before the card's name.
    std::string told = AdvLine(g_adv_encounter_postduel, (d.reward_flags & 0x4) != 0 ? 19 : 21);
    told = told.substr(0, told.find('%'));
    while (!told.empty() && told.back() == ' ') told.pop_back();
    script().key(kEnter);  // the cards won
    when_shown(told, [&v](const catalogue::Look& look) {
        v.look = look;
        draw_fresh_now(v, [] { DrawEncounterSpecialRewardScreen(shown_type, shown_card); });
        for (int k = 0; k < 6; ++k) {
            script().key(kEnter);
            script().wait(10);
        }
    });
    script().set_idle_limit(2000);
    SettleEncounterRewards(type, kBlack, 0, true);
    script().reset();
}

// ---- lairs' events ---------------------------------------------------------------------------------------------------

// A lair's event entered from the world: its name left with Return, the screen that follows looked at `pumps`
// later, then left with `leave` and the event run to its end.
void lair(Visit& v, int event, int pumps = 5, int32_t leave = kEnter, bool fresh = true)
{
    g_debug_lair_event_type = event;
    Kit::world_behind();
    script().wait(kBackdropPumps);
    script().key(kEnter);  // the lair's name
    script().wait(pumps);
    if (fresh)
        look_and_draw_fresh(v, lair_now);
    else
        look(v);
    script().key(leave);
    run_lair_event_to_its_end();
}

// A lair that shows a place's clue (event 5): the place's page, drawn fresh as the page of the place whose clues grew.
void lair_clue(Visit& v)
{
    static int clues[WORLD_CASTLE_DUNGEON_SLOTS];
    for (int k = 0; k < WORLD_CASTLE_DUNGEON_SLOTS; ++k) clues[k] = g_castle_dungeon_slots[k].clue_bits;
    g_debug_lair_event_type = 5;
    Kit::world_behind();
    script().wait(kBackdropPumps);
    script().key(kEnter);  // the lair's name
    script().wait(300);
    look_and_draw_fresh(v, [] {
        for (int k = 0; k < WORLD_CASTLE_DUNGEON_SLOTS; ++k)
            if (g_castle_dungeon_slots[k].clue_bits != clues[k]) DrawDungeonClueDetailPage(k);
    });
    script().key(' ');  // the page's Done
    run_lair_event_to_its_end();
}

// A chest (7) or the spirits' blessing (15) met late in the game, when either may go against the player: under the
// random seed that makes it go so, the trap's words or the crumbling amulets' over the lair.
void unlucky(Visit& v, int event, uint32_t seed, int line)
{
    g_siege_timer = 200;
    valdrenne_srand(seed);
    v.meant.push_back(AdvLine(g_adv_lair, line));
    lair(v, event);
}

// A sleeping beast let sleep, and the card the lair gives all the same (one time in four, the roll the seed gives
// here): the card over the lair's view, the beast's cards gone from under it.
void beast_card(Visit& v)
{
    g_debug_lair_event_type = 9;
    valdrenne_srand(kBeastCardSeed);
    Kit::world_behind();
    static std::vector<int32_t> before;
    before = pool_now();
    script().wait(kBackdropPumps);
    script().key(kEnter);  // the lair's name
    script().wait(5);
    script().key(kEnter);  // let it sleep
    when_shown(AdvLine(g_adv_lair, 18), [&v](const catalogue::Look& look) {
        v.look = look;
        draw_fresh_now(v, [] { lair_card_now(kLairColour, before); });
        script().key(kEnter);
    });
    script().set_idle_limit(3000);
    RunLairExplorationEvent(kLairColour);
    script().reset();
    g_debug_lair_event_type = -1;
}

// The cards a sleeping beast guards (n of them), fanned as the lair draws them.
textcheck::DeclaredOverlap guarded(int n)
{
    std::vector<std::pair<int, int>> places;
    for (int i = 0; i < n; ++i) {
        int x = 0, y = 0;
        LairGuardedCardPlace(i, n, &x, &y);
        places.emplace_back(x, y);
    }
    return fan("the cards the beast guards", places);
}

const std::vector<catalogue::Screen>& encounter_screens()
{
    static const std::vector<catalogue::Screen> table = {
        {"encounter_servant", servant},
        {"encounter_army", army, {},
         {{"marches near", "the quest board's wood grain runs along the line through the gap between two words, which "
                           "tesseract reads as one word"},
          {"An army led by", "the quest board's wood grain runs along the line through the gap between two words, which "
                             "tesseract reads as one word"}}},
        {"encounter_riddle", riddle_offered},
        {"encounter_bow", [](Visit& v) { bow(v, false); }},
        {"encounter_offer", [](Visit& v) { bow(v, true); }},
        // A place's clue, shown on the place's page: left with its Done's key. The second card's title runs on under
        // the third card, a few rows above the third's title: the rows its hidden end shares with that title are the
        // fan's, not a line on top of another.
        {.name = "lair_clue",
         .reach = lair_clue,
         .declared = {fan("the place's cards", {{160, 126}, {201, 122}, {242, 126}}),
                      {"Wager of the Empty Hand", "Swindler's Exchange", "the titles of two fanned cards, the first's end under the next card"}},
         .ocr_limits = {{"The cups move", kItalicFlavour}}},
        {"lair_chest", [](Visit& v) { lair(v, 7); }},
        // The sleeping beasts, each over the cards it guards: let sleep.
        {.name = "lair_beast", .reach = [](Visit& v) { lair(v, 9, 5, kEnter, false); }, .not_fresh = kEventCards},
        {"lair_beast_card", beast_card},
        {.name = "lair_terrible_beast", .reach = [](Visit& v) { lair(v, 10, 5, kEnter, false); }, .declared = {guarded(4)}, .not_fresh = kEventCards},
        {.name = "lair_great_beast", .reach = [](Visit& v) { lair(v, 11, 5, kEnter, false); }, .not_fresh = kEventCards},
        {.name = "lair_ancient_beast", .reach = [](Visit& v) { lair(v, 13, 5, kEnter, false); }, .declared = {guarded(3)}, .not_fresh = kEventCards},
        {"lair_blessing", [](Visit& v) { lair(v, 15); }},
        {"lair_chest_trap", [](Visit& v) { unlucky(v, 7, kUnluckySeed, 2); }},
        {"lair_blessing_crumbles", [](Visit& v) { unlucky(v, 15, kUnluckySeed, 7); }},
        {"encounter_ante_change", ante_change},
        {"encounter_riddle_question", [](Visit& v) { riddle_taken(v, false); },
         {{"", "", "the riddle's box lies over the player's ante card, whose rules it hides in part", RECT{236, 320, 530, 518}}}},
        {"encounter_riddle_lost", [](Visit& v) { riddle_taken(v, true); }},
        {"encounter_guardian", guardian},
        {"victory_cards", victory_cards},
        {"victory_amulet", victory_amulet},
        {"victory_special_reward", victory_special_reward},
        {"no_winner", no_winner},
        {"rule_plays_first", rule_plays_first},
        {"rule_starting_card", rule_starting_card},
        {.name = "encounter_special_reward", .reach = special_reward},
        {.name = "encounter_special_reward_card", .reach = special_reward_card},
        {.name = "encounter_triple_ante",
         .reach = triple_ante,
         .declared = {fan("the three cards of the player's ante", {{10, 24}, {34, 36}, {58, 48}})}},
    };
    return table;
}

class EncounterScreens : public CatalogueScreens {
protected:
    void TearDown() override
    {
        for (uint8_t& entry : g_duel_victory_log) entry = 0;
        g_debug_lair_event_type = -1;
        CatalogueScreens::TearDown();
    }
};

VALDRENNE_SCREEN_CATALOGUE(EncounterCatalogue, EncounterScreens, "adventure", encounter_screens());

}  // namespace
