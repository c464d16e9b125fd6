// The world's and the towns' screens in the catalogue (support/screen_catalogue.h) that a player reaches from the
// world screen: the commands menu, the power of the wizards, the quest town's label at the view's edge, a quest
// come too late, the news of an army sent, a world magic's page in the statistics; in a town, a button under the
// pointer, food bought, the shop's hint, a quest handed in and a world magic the player cannot afford. Each is
// reached in the program's own code on the generated world with the shipped texts, and read by the record of drawn
// text and by OCR.
#include "catalogue_kit.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "adventure/adventureStats.h"
#include "adventure/adventure_input.h"
#include "adventure/new_game.h"
#include "adventure/statwin.h"
#include "adventure/valdrenne.h"
#include "adventure/visitLocation.h"
#include "adventure/visit_screen.h"
#include "data/checked_format.h"
#include "data/global_strings.h"
#include "duel/next_duel_promises.h"

ADVENTURE_TEST_FILE(loctest::kScreenStateFamilies);

namespace {

using namespace catkit;

// The lines of a text, as a question's box shows them (an answer keeps the blank it starts with).
std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t at = 0; at <= text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (!line.empty()) lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// Leaves the world's frame loop once the steps before are taken.
void leave_the_world()
{
    script().wait(4);
    script().call([] { g_adventure_world_exit_requested = 1; });
    RunAdventureFrameLoop();
}

// The world's commands menu opened with its button at the top right, as a player with a mouse opens it: its steps
// `then` scripted from there.
void open_commands(std::function<void()> then)
{
    int r[4];
    GetAdventureRightClickMenuButtonRect(r);
    script().wait(4);
    script().click(r[0] + r[2] / 2, r[1] + r[3] / 2);
    script().wait(10);
    then();
    leave_the_world();
}

// The menu's lines as the program reads them.
std::vector<std::string> commands()
{
    std::vector<std::string> lines;
    if (LoadTextSectionLines("ADVstrings.txt", "STARTUP") < 2) return lines;
    std::string all = g_text_lines[1];
    for (size_t at = 0; at < all.size();) {
        const size_t end = all.find('\n', at);
        lines.push_back(all.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? all.size() : end + 1;
    }
    return lines;
}

void commands_menu(Visit& v)
{
    Kit::world_behind();
    const std::vector<std::string> meant = commands();
    open_commands([&v, meant] {
        look_and_draw_fresh(v, world_now, meant);
        script().call([&v] {
            int r[4];
            GetAdventureRightClickMenuButtonRect(r);
            v.changing.push_back({RECT{r[0], r[1], r[0] + r[2], r[1] + r[3]},
                                  "the menu button's look follows the pointer while the world's loop runs; under its open "
                                  "menu it keeps the look it had when clicked"});
        });
        script().key(kEscape);
    });
}

// ---- the power of the wizards -------------------------------------------------------------------------------------------

// The stats window drawn as the program's window draws it: a 1024 x 768 renderer presenting the 640 x 480 scene
// letterboxed, whose third frame is looked at; a key then closes it.
struct StatsWindow {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    static inline Visit* visit = nullptr;
    static inline int frames = 0;
    static inline bool looked = false, closed = false;

    explicit StatsWindow(Visit& v)
    {
        SDL_InitSubSystem(SDL_INIT_EVENTS);
        surface = SDL_CreateSurface(1024, 768, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        SDL_SetRenderLogicalPresentation(renderer, 1024, 768, SDL_LOGICAL_PRESENTATION_LETTERBOX);
        visit = &v;
        frames = 0;
        looked = closed = false;
        statwin_set_renderer(renderer);
        statwin_set_frame_hooks(
            [](SDL_Renderer*) {
                if (!looked || closed) return;
                SDL_Event e{};
                e.type = SDL_EVENT_KEY_DOWN;
                SDL_PushEvent(&e);
                closed = true;
            },
            [](SDL_Renderer* r) {
                if (++frames < 3 || looked) return;
                SDL_Surface* read = SDL_RenderReadPixels(r, nullptr);
                SDL_Surface* rgba = read != nullptr ? SDL_ConvertSurface(read, SDL_PIXELFORMAT_RGBA32) : nullptr;
                if (rgba != nullptr)
                    visit->look = catalogue::look_at_frame(static_cast<const uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch);
                SDL_DestroySurface(rgba);
                SDL_DestroySurface(read);
                looked = true;
            });
    }
    ~StatsWindow()
    {
        statwin_set_frame_hooks(nullptr, nullptr);
        statwin_set_renderer(nullptr);
        statwin_shutdown();
        SDL_DestroyRenderer(renderer);
        SDL_DestroySurface(surface);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
};

// The last line of the commands menu: the standings of the five wizards, each one's name where a player reads whose
// bar is whose.
void power_of_the_wizards(Visit& v)
{
    for (int c = 1; c <= 5; ++c) v.meant.push_back(g_adv_wizardnames[c]);
    v.meant.push_back("The Wizards");  // the title the standings' picture shows
    StatsWindow window(v);
    Kit::world_behind();
    open_commands([] {
        const size_t options = commands().size() - 1;
        for (size_t k = 1; k < options; ++k) script().keys({kDown});
        script().key(kEnter);
    });
    EXPECT_TRUE(StatsWindow::looked) << "the stats window did not show";
}

// ---- the world view ---------------------------------------------------------------------------------------------------

// A wise man's task to a town that stands at the view's left edge, its label half out of the view, while the
// figure takes a step away from it and the view scrolls.
void quest_town_at_the_edge(Visit& v)
{
    run_a_task();
    const TownSlot& town = g_town_slots[g_current_quest_destination];
    // A point (d, d) world units from a place shows it 6.4 d pixels left of the view's middle.
    g_world_player_x = town.tile_x * 32 + 16 + 76;
    g_world_player_y = town.tile_y * 32 + 16 + 76;
    RefreshAdventureInterfaceLayout();  // the frame round the view, as a game entering the world draws it
    script().wait(4);
    script().key(0x5000);  // a step south-east, away from the town
    script().wait(30);
    look_and_draw_fresh(v, world_now);
    leave_the_world();
    g_current_quest_destination = -1;
}

// The task's days run out while the player travels: the day's tick draws the interface again, whose quest panel
// says so.
void quest_too_late(Visit& v)
{
    run_a_task();
    g_current_quest_giver_town_index = Kit::town_of_kind(1);
    Kit::world_behind();
    g_current_quest_deadline = g_quest_restock_timer;
    g_world_scene_force_redraw = 1;
    char late[256];
    checked_sprintf(late, sizeof late, AdvLine(g_adv_queststatus, 25), BuildTownDisplayName(g_current_quest_giver_town_index));
    script().wait(3);
    look_and_draw_fresh(v, world_now, {late});
    script().call([&v] { expect_no_task_shown(v.look); });
    script().key(kEnter);
    leave_the_world();
    g_current_quest_destination = -1;
}

// A wizard sends an army against a town: the news over the world.
void army_sent(Visit& v)
{
    g_siege_indicator = 0;
    Kit::world_behind();
    script().wait(300);
    look_and_draw_fresh(v, news_now, {AdvLine(g_adv_newsflash, 0)});
    script().key(kEnter);
    script().set_idle_limit(2000);
    TriggerWizardSiegeNewsflash(4);
    script().reset();
    g_lair_or_monster_slots[7].creature_type = -1;
    g_siege_indicator = 0;
}

// The world's quest panel with all it may tell at once: an army on the march, what the next duel was promised (life
// and a card in play, the creature or artifact of the longest name, as the dice may give one) and a task.
void next_duel_promised(Visit& v)
{
    int card = -1;
    for (int row = 6; row < CARD_FIRST_EFFECT_ROW; ++row)
        if (global_cards_data[row].card_id > 0 && (global_cards_data[row].type & 0x42) != 0 &&
            (card < 0 || std::strlen(global_cards_data[row].short_name) > std::strlen(global_cards_data[card].short_name)))
            card = row;
    ASSERT_GE(card, 0);
    run_a_task();
    const TownSlot& target = g_town_slots[g_current_quest_destination];
    g_lair_or_monster_slots[7] = LairMonsterSlot{3, target.tile_x * 32 + 16, target.tile_y * 32 + 16, 4, 0, 0, {}, 0};
    g_siege_indicator = 1;
    PromiseNextDuelLife(3);
    ASSERT_NE(PromiseNextDuelCard(card), 0);
    Kit::world_behind();
    script().wait(4);
    char life[128];
    checked_sprintf(life, sizeof life, AdvLine(g_adv_queststatus, 2), 3);
    const std::string first = std::string(AdvLine(g_adv_queststatus, 1)) + " " + (life[0] == ' ' ? life + 1 : life);
    look_and_draw_fresh(v, world_now, {first, global_cards_data[card].short_name});
    leave_the_world();
    SpendNextDuelPromises();
    g_current_quest_destination = -1;
    g_lair_or_monster_slots[7].creature_type = -1;
    g_siege_indicator = 0;
}

// A world magic the player owns, its page opened from the statistics' seats (the first amulet magic).
void world_magic_page(Visit& v)
{
    constexpr int kMagic = 2;
    script().wait(3);
    script().call([&v] {
        const MenuControl& seat = g_stats_menu_controls[10 + kMagic];
        script().click(seat.x + seat.width / 2, seat.y + seat.height / 2);
        script().wait(5);
        look_and_draw_fresh(v, [] { DrawWorldMagicStatsPage(kMagic); }, {g_adv_worldmagic_title, g_adv_worldmagic_names[kMagic]});
        script().key(kEnter);  // the page
        script().wait(3);
        script().key('d');  // the statistics' done
    });
    RunAdventureStatsMenu();
}

// ---- towns ------------------------------------------------------------------------------------------------------------

// A city entered from the world, its screen's steps `then` scripted once it shows, then left.
void in_a_city(std::function<void(int)> then)
{
    const int city = Kit::town_of_kind(2);
    Kit::settle();
    then(city);
    script().key(kEscape);
    Kit::world_behind();
    VisitTownSlot(city);
}

// The pointer over the town's first button: its ring and its label.
void button_under_the_pointer(Visit& v)
{
    in_a_city([&v](int) {
        script().move(S(84 + 85), S(48 + 46));
        script().wait(5);
        look_and_draw_fresh(v, [] { town_now(g_active_town_services_town_index); });
    });
}

// Food bought at the town's food button: the strip's gold and food as they are now.
void food_bought(Visit& v)
{
    in_a_city([&v](int) {
        Kit::click_design(84, 234, 170, 93);
        script().wait(10);
        catalogue_look(v, [] { return std::vector<std::string>{std::to_string(Gold), std::to_string(g_food)}; });
        script().call([&v] { draw_fresh_now(v, [] { town_now(g_active_town_services_town_index); }); });
        script().move(0, 0);
        script().wait(3);
    });
}

// The shop of a city whose offer pairs with a card of the player's: the hint that opens it.
void shop_hint(Visit& v)
{
    int pair = -1;
    for (int j = 0; j < HINT_CAPACITY && j < g_hint_count && pair < 0; ++j)
        if (g_hint_card_pairs[j][1] != -1 && g_hint_text_offsets[j] >= 0) pair = j;
    ASSERT_GE(pair, 0) << "the shipped hints hold a pair";
    in_a_city([&v, pair](int) {
        script().call([pair] { g_town_hint_pair_index = pair; });
        Kit::click_design(84, 48, 170, 93);  // buy cards
        Kit::settle();
        look(v);
        script().key(kEnter);  // the hint
        Kit::settle();
        script().click(S(320), S(291));  // Done
        Kit::settle();
    });
}

// A journey the wise man asked for, ended at its town: the thanks and the amulet.
void quest_handed_in(Visit& v)
{
    run_a_task();
    const int city = g_current_quest_destination;
    g_current_quest_giver_town_index = Kit::town_of_kind(1);
    char amulet[128];
    checked_sprintf(amulet, sizeof amulet, AdvLine(g_adv_visit, 18), g_adv_amuletnames[g_current_quest_color]);
    Kit::settle();
    // The thanks over the town's view, before its services screen is built.
    look_and_draw_fresh(
        v,
        [city] {
            RedrawAdventureInterface();
            LoadVisitBackdropAndCopyToPage0(TownBackdropPicture(city));
        },
        {AdvLine(g_adv_visit, 16), amulet});
    script().call([&v] { expect_no_task_shown(v.look); });
    script().key(kEnter);
    Kit::settle();
    script().key(kEscape);
    Kit::world_behind();
    VisitTownSlot(city);
}

// The world magic page of a city, as its state stands.
void magic_page_now(int city)
{
    ASSERT_GE(DrawWorldMagicOfferPage(city), 0) << "the city shows no world magic";
}

// A free city's visit, its services left at once: the world magic page that follows, looked at with the texts
// `meant` and drawn fresh, then its steps `then` (a key by default).
void world_magic_offer(Visit& v, int city, std::vector<std::string> meant, std::function<void()> then)
{
    Kit::settle();
    script().key(kEscape);  // the town
    Kit::settle();
    look_and_draw_fresh(v, [city] { magic_page_now(city); }, meant);
    then();
    Kit::world_behind();
    VisitTownSlot(city);
}

// A city that sells a world magic, visited with too little gold: the magic's page says so.
void world_magic_too_dear(Visit& v)
{
    constexpr int kMagic = 3;
    const int city = Kit::town_of_kind(2);
    Scards[kMagic].town = city;
    Gold = 10;
    world_magic_offer(v, city, {g_adv_worldmagic_names[kMagic]}, [] { script().key(kEnter); });
    Scards[kMagic].town = 0;
}

// A city that sells no world magic, the nearest one sold in another city: the page of that magic, with the way to
// the city that sells it.
void world_magic_elsewhere(Visit& v)
{
    constexpr int kMagic = 5;  // one the player does not own
    const int city = Kit::town_of_kind(2);
    int seller = -1;
    for (int i = 1; i < WORLD_TOWN_SLOTS && seller < 0; ++i) {
        const TownSlot& t = g_town_slots[i];
        if (i != city && (t.kind == 2 || t.kind == 3) && (t.tile_x != g_town_slots[city].tile_x || t.tile_y != g_town_slots[city].tile_y))
            seller = i;
    }
    ASSERT_GE(seller, 0) << "a second city to sell the magic";
    Scards[kMagic].town = seller;
    int distance = 0;
    ASSERT_EQ(FindNearestWorldMagicOffer(city, &distance), kMagic);
    ASSERT_GT(distance, 0) << "the magic is sold elsewhere";
    char name[128], way[256];
    std::snprintf(name, sizeof name, "%s", BuildTownDisplayName(seller));
    const int quadrant = GetRelativeWorldQuadrant(g_town_slots[seller].tile_x, g_town_slots[seller].tile_y);
    checked_sprintf(way, sizeof way, AdvLine(g_adv_visit, 31), g_adv_directions[quadrant & 3], name);
    std::vector<std::string> meant = split_lines(way);
    meant.push_back(g_adv_worldmagic_names[kMagic]);
    world_magic_offer(v, city, meant, [] { script().key(kEnter); });
    Scards[kMagic].town = 0;
}

// A city that sells a world magic the player can pay for: the question to buy it, answered with its first
// answer (not bought).
void world_magic_buy_question(Visit& v)
{
    constexpr int kMagic = 3;
    const int city = Kit::town_of_kind(2);
    Scards[kMagic].town = city;
    Gold = 5000;
    for (const std::string& answer : split_lines(AdvLine(g_adv_visit, 33))) v.meant.push_back(answer);
    world_magic_offer(v, city, {g_adv_worldmagic_names[kMagic]}, [] { script().key(kEnter); });
    EXPECT_EQ(g_world_magic_bitmap & (1 << kMagic), 0) << "the first answer buys nothing";
    Scards[kMagic].town = 0;
}

// A city a wizard's creature holds: what the duel to free it is played for, and the question; declined.
void held_town_duel(Visit& v)
{
    // A city whose duel takes three of the player's cards (one more than its tile's column modulo 3): the whole fan.
    int city = -1;
    for (int i = 0; i < WORLD_TOWN_SLOTS && city < 0; ++i) {
        const TownSlot& t = g_town_slots[i];
        if ((t.kind == 2 || t.kind == 3) && t.holder_colour == 0 && t.tile_x % 3 == 2) city = i;
    }
    ASSERT_GE(city, 0) << "a city whose duel takes three cards";
    g_town_slots[city].holder_colour = 4;
    Kit::settle();
    // Every card at stake, each named by its title, and the captions over them stand in the view's picture, off its
    // frame.
    script().call([&v] {
        const RECT view = design(VISIT_BACKDROP_X, VISIT_BACKDROP_Y, VISIT_BACKDROP_W, VISIT_BACKDROP_H);
        for (const int side : {0, 1})
            for (const int card : global_ante_cards[side])
                if (card >= 0) v.within.push_back({global_cards_data[card].short_name, view, "the view's picture"});
        for (const int caption : {0, 1}) v.within.push_back({AdvLine(g_adv_visit, caption), view, "the view's picture"});
    });
    look_and_draw_fresh(v, [city] {
        visit_view_now(TownBackdropPicture(city));
        // The creature that holds the town: the one whose line the question says ("guards its gate: ...").
        int holder = -1;
        // The question's words, its lines as the box wraps them joined again.
        std::string question = g_text_menu_text != nullptr ? g_text_menu_text : "";
        std::replace(question.begin(), question.end(), '\n', ' ');
        for (int t = 1; t < WORLD_CREATURE_TYPES && holder < 0; ++t) {
            if (!GetCreatureName(t)[0]) continue;
            char guards[256];
            checked_sprintf(guards, sizeof guards, AdvLine(g_adv_visit, IsCreatureTypeFeminine(t) ? 4 : 5), BuildCreatureNameDefinite(t));
            if (question.find(std::string(" ") + guards + " ") != std::string::npos) holder = t;
        }
        ASSERT_GE(holder, 0) << "the question names the creature that holds the town";
        DrawTownHolderDuelCards(holder);
    });
    // No card lies over the frame beside the view: there the screen is the frame as the town's view shows it without
    // the cards.
    script().call([&v, city] {
        const KeptPages kept;
        catalogue::fill_clean(global_main_hdc);
        visit_view_now(TownBackdropPicture(city));
        const catalogue::Look bare = catalogue::look_at_screen_dc(global_main_hdc);
        ASSERT_EQ(bare.rgba.size(), v.look.rgba.size());
        const RECT view = design(VISIT_BACKDROP_X, VISIT_BACKDROP_Y, VISIT_BACKDROP_W, VISIT_BACKDROP_H);
        for (const RECT side : {RECT{0, view.top, view.left, view.bottom}, RECT{view.right, view.top, bare.width, view.bottom}}) {
            int covered = 0;
            for (int y = side.top; y < side.bottom; ++y)
                for (int x = side.left; x < side.right; ++x) {
                    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(bare.width) + static_cast<size_t>(x)) * 4;
                    covered += std::memcmp(&bare.rgba[at], &v.look.rgba[at], 3) != 0;
                }
            EXPECT_EQ(covered, 0) << "pixels of the frame " << (side.left == 0 ? "left" : "right")
                                  << " of the view are covered by what the town's duel is played for";
        }
    });
    script().key(kEnter);  // leave the town to it
    Kit::world_behind();
    VisitTownSlot(city);
    EXPECT_EQ(g_town_slots[city].holder_colour, 4) << "declined, the town stays held";
    int antes = 0;
    for (int k = 0; k < 3; ++k) antes += global_ante_cards[0][k] != -1;
    EXPECT_EQ(antes, 3) << "the duel is played for three of the player's cards";
}

// A city a wizard's creature holds, fought for and won: the town is free, over the celebration.
void town_freed(Visit& v)
{
    const int city = Kit::town_of_kind(2);
    g_town_slots[city].holder_colour = 4;
    g_set_duel_result = 1;
    char freed[256];
    checked_sprintf(freed, sizeof freed, AdvLine(g_adv_visit, 8), BuildTownDisplayName(city));
    Kit::settle();
    script().keys({kDown});  // fight for the town
    script().key(kEnter);
    script().wait(300);
    look_and_draw_fresh(v, DrawTownFreedPicture, {freed});
    script().key(kEnter);
    Kit::world_behind();
    VisitTownSlot(city);
    EXPECT_EQ(g_town_slots[city].holder_colour, 0) << "won, the town is free";
}

// The castle of a wizard the player has beaten: its empty halls.
void beaten_wizards_town(Visit& v)
{
    constexpr int kColour = 3;
    const CastleDungeonSlot& castle = g_castle_dungeon_slots[kColour - 1];
    const int town = FindTownAtWorldCoordinates(castle.tile_x, castle.tile_y);
    ASSERT_GE(town, 0);
    g_town_slots[town].kind = 5;
    g_defeated_wizards_bitmap |= 1 << kColour;
    char empty[256];
    checked_sprintf(empty, sizeof empty, AdvLine(g_adv_visit, IsWizardColorFeminine(kColour) ? 13 : 14), g_adv_wizardnames[kColour]);
    script().wait(300);
    look_and_draw_fresh(v, [] { visit_view_now(WizardBackdropPicture(kColour)); }, {empty});
    script().key(kEnter);
    Kit::world_behind();
    VisitTownSlot(town);
    g_defeated_wizards_bitmap = 0;
}

// The question the world asks before the player leaves the adventure, answered with its first answer (stay).
void quit_question(Visit& v)
{
    Kit::world_behind();
    std::vector<std::string> meant;
    if (LoadTextSectionLines("ADVstrings.txt", "SHUTDOWN") >= 1) meant = split_lines(g_text_lines[0]);
    RefreshAdventureInterfaceLayout();
    script().wait(4);
    script().key('q');
    script().wait(10);
    look_and_draw_fresh(v, world_now, meant);
    script().key(kEnter);
    leave_the_world();
}

const std::vector<catalogue::Screen>& world_screens()
{
    static const std::vector<catalogue::Screen> table = {
        {"commands_menu", commands_menu},
        {.name = "power_of_the_wizards",
         .reach = power_of_the_wizards,
         .not_fresh = "the stats window draws every frame whole on its own renderer from the standings it holds"},
        {"quest_town_at_the_edge", quest_town_at_the_edge},
        {"quest_too_late", quest_too_late},
        {"army_sent", army_sent},
        {"next_duel_promised", next_duel_promised},
        {"world_magic_page", world_magic_page},
        {"town_button_under_pointer", button_under_the_pointer},
        {"food_bought", food_bought},
        {.name = "shop_hint",
         .reach = shop_hint,
         .not_fresh = "the hint's page is the popup's own wrapped text over the shop, kept nowhere the screen could be drawn again from"},
        {"quest_handed_in", quest_handed_in},
        {"world_magic_too_dear", world_magic_too_dear},
        {"world_magic_elsewhere", world_magic_elsewhere},
        {"world_magic_buy_question", world_magic_buy_question},
        {.name = "held_town_duel",
         .reach = held_town_duel,
         .declared = {fan("the three cards of the player's ante", {{6, 34}, {22, 43}, {38, 52}})}},
        {"town_freed", town_freed},
        {"beaten_wizards_town", beaten_wizards_town},
        {"quit_question", quit_question},
    };
    return table;
}

class WorldScreens : public CatalogueScreens {};

VALDRENNE_SCREEN_CATALOGUE(WorldCatalogue, WorldScreens, "adventure", world_screens());

}  // namespace
