// The adventure's screens in the catalogue (support/screen_catalogue.h): each reached in the program's own code on a
// generated world with the shipped texts and pictures and a player of the longest name, and read by the record of
// drawn text (the Record tests) and by OCR (the Ocr tests). A row's reach sets the game's state, scripts the keys
// and clicks a player gives, and looks at the screen while it shows.
#include "catalogue_kit.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "adventure/adventureStats.h"
#include "adventure/adventure_debug_menu.h"
#include "adventure/adventure_text_files.h"
#include "adventure/card_browser.h"
#include "adventure/castle_endgame.h"
#include "adventure/cityInfoScreen.h"
#include "adventure/dungeonCluesScreen.h"
#include "adventure/dungeonEncounter.h"
#include "adventure/dungeon_maze.h"
#include "adventure/encounter_rewards.h"
#include "adventure/lair_events.h"
#include "adventure/loadsave_menu.h"
#include "adventure/mapScreen.h"
#include "adventure/name_entry.h"
#include "adventure/screen_kit.h"
#include "adventure/visit_screen.h"
#include "adventure/world_lair_monster_encounter.h"
#include "adventure/world_lair_monster_slots.h"
#include "adventure/world_panels.h"
#include "adventure/wiseman_advice.h"
#include "adventure/wiseman_quests.h"
#include "data/checked_format.h"
#include "data/valdrenne_global_strings.h"
#include "deck/deckdll.h"
#include "duel/duel_globals.h"
#include "duel/next_duel_promises.h"
#include "support/screen_catalogue.h"

ADVENTURE_TEST_FILE(loctest::kScreenStateFamilies);

namespace {

using namespace catkit;

// The quest panel's picture on the screen.
RECT quest_panel_rect()
{
    int r[4];
    GetAdventureQuestPanelRect(r);
    return RECT{r[0], r[1], r[0] + r[2], r[1] + r[3]};
}

// A journal of a player some weeks on: towns visited and helped, creatures beaten and lost to.
void fill_journal(const std::vector<int>& cities)
{
    g_journal_entry_count = 0;
    for (size_t k = 0; k < cities.size(); ++k) {
        const TownSlot& t = g_town_slots[cities[k]];
        g_world_player_x = t.tile_x * 32 + 16;
        g_world_player_y = t.tile_y * 32 + 16;
        AddJournalEntry(1, cities[k] | (k % 2 ? 0x80 : 0));
        AddJournalEntry(2, static_cast<int>(3 + k) | (k % 3 ? 0x80 : 0));
    }
}

// ---- the menus before a game ------------------------------------------------------------------------------------------

void opening_menu(Visit& v)
{
    script().wait(3);
    look(v, captions("openingMenu", {0, 1, 2, 4}));
    script().key(kEscape);
    RunOpeningMenu();
}

void difficulty_menu(Visit& v)
{
    script().wait(3);
    std::vector<std::string> meant = captions("diffCaption", {0});
    for (int k = 0; k < 4; ++k) meant.push_back(g_adv_difficultylevels[k]);
    look(v, meant);
    script().key(kEscape);
    RunDifficultyMenu();
}

void colour_menu(Visit& v)
{
    script().wait(3);
    std::vector<std::string> meant = captions("colorCaption", {0});
    for (const std::string& c : captions("colorMenuColors", {0, 1, 2, 3, 4})) meant.push_back(c);
    look(v, meant);
    script().key(kEscape);
    RunColorMenu();
}

// The pedestal a new game shows the player's portrait on before it asks the name, drawn as the program's start-up
// draws it (the black wizard's).
void pedestal_behind()
{
    const int w = global_screen_width, h = global_screen_height;
    LoadPcxResource(1, w - 640, h - 480, "prdblk.pic", nullptr);
    const PageBounds back{1, 0, 0, w, h, 1, 15, 4, 0};
    StretchBlitGraphicsRect(&back, w - 640, h - 480, 640, 480, &back, 0, 0, w, h);
    const PageBounds screen{0, 0, 0, w, h, 1, 15, 4, 0};
    BlitGraphicsRect(&back, 0, 0, w, h, &screen, 0, 0);
}

void name_entry(Visit& v, const char* typed)
{
    char name[NAME_ENTRY_BUFFER_BYTES];
    std::snprintf(name, sizeof name, "%s", typed);
    pedestal_behind();
    script().wait(5);
    look(v, {typed});
    script().key(kEnter);
    RunNameEntryDialog(name);
}

// ---- the world and its information screens ------------------------------------------------------------------------------

// The player's mark on the map, which blinks by itself.
catalogue::Changing player_mark()
{
    int r[4];
    MapPlayerMarkRect(r);
    return {RECT{r[0], r[1], r[0] + r[2], r[1] + r[3]}, "the player's mark blinks, ten ticks lit and ten dark"};
}

// The world as a new game enters it: over the frame and the words the game shows while its world is made, the view
// dissolves in.
void world(Visit& v)
{
    ShowAdventureInterfaceFrame();
    ShowNewWorldNotice();
    g_world_scene_reveal_effect_pending = 1;
    look_at_world_entered(v);
}

// The world one step on with a task running: the figure walks a step east, the status strip is drawn again.
void world_after_step(Visit& v)
{
    run_a_task();
    RefreshAdventureInterfaceLayout();
    script().wait(4);
    for (int k = 0; k < 3; ++k) {
        script().key(0x4D00);  // Right
        script().wait(30);
    }
    look_and_draw_fresh(v, world_now, {"1", "2", "3", "4", "5"});
    script().call([] { g_adventure_world_exit_requested = 1; });
    RunAdventureFrameLoop();
    g_current_quest_destination = -1;
}

// The map opened from the world, in its view of names, or turned to another view with its key.
void map_view(Visit& v, int32_t key)
{
    visit_cities(128);
    Kit::world_behind();
    script().wait(2);
    if (key != 0) {
        script().key(key);
        script().wait(2);
    }
    const int view = key == 'i' ? MAP_VIEW_TRADE : key == 'p' ? MAP_VIEW_PLAIN : MAP_VIEW_NAMES;
    look_and_draw_fresh(v, [view] { DrawWorldMapScreen(view); });
    script().call([&v] { v.changing.push_back(player_mark()); });
    script().key('d');
    ShowWorldMapScreen(MAP_VIEW_NAMES);
}

void cities(Visit& v)
{
    const std::vector<int> towns = visit_cities(10);
    script().wait(2);
    std::vector<std::string> meant = captions("cityInfo", {0, 1, 2, 3, 4, 5});
    meant.push_back(BuildTownDisplayName(towns[0]));
    look(v, meant);
    script().key(kEscape);
    ShowCityInfoScreen();
}

void statistics(Visit& v)
{
    fill_journal(visit_cities(6));
    script().wait(3);
    look(v, {catalogue::kLongestName, AdvLine(g_adv_stats, 0)});
    script().key('d');
    RunAdventureStatsMenu();
}

void journal(Visit& v)
{
    fill_journal(visit_cities(6));
    script().wait(2);
    script().key('j');
    script().wait(3);
    look(v, {ScreenKitButtonText("mapButtons", kMapDoneButton)});  // the map's Done face the journal leaves by
    script().key(kEnter);  // the first key leaves the journal
    script().wait(2);
    script().key('d');
    RunAdventureStatsMenu();
}

// The quest panel as the world shows it once the player leaves the town whose wise man gave the task.
void quest_panel(Visit& v)
{
    run_a_task();
    const int village = Kit::town_of_kind(1);
    g_current_quest_giver_town_index = village;
    // The panel's lines stand inside its picture's dark field, right of the white amulet on its left end and left of
    // the day clock on its right.
    for (const char* line : {"They wait for you", "a red land"})
        v.within.push_back({line, design(446, 334, 118, 87), "the quest panel's field between the amulet and the clock"});
    town_now(village);
    look_at_world_entered(v);
    g_current_quest_destination = -1;
}

// ---- towns ------------------------------------------------------------------------------------------------------------------

void town(Visit& v)
{
    const int city = Kit::town_of_kind(2);
    Kit::world_behind();
    Kit::settle();
    look_and_draw_fresh(v, [city] { town_now(city); }, {BuildTownDisplayName(city), g_adv_cityscreen_buttons[0]});
    script().key(kEscape);
    VisitTownSlot(city);
}

void shop(Visit& v)
{
    const int city = Kit::town_of_kind(2);
    g_town_hint_pair_index = -1;
    Kit::world_behind();
    Kit::settle();
    Kit::click_design(84, 48, 170, 93);  // buy cards
    Kit::settle();
    // The shop's sign, a picture's word, with the title the shop writes.
    look_and_draw_fresh(v, shop_now, {AdvLine(g_adv_visit_citybuy, 0), "Cards"});
    script().click(S(320), S(291));  // Done
    Kit::settle();
    script().key(kEscape);
    VisitTownSlot(city);
}

// ---- towns' services --------------------------------------------------------------------------------------------------------

// The town's middle icon is the wise man's when a quest waits there.
int wise_man_town()
{
    const int village = Kit::town_of_kind(1);
    int city = -1;
    for (int i = 0; i < WORLD_TOWN_SLOTS && city < 0; ++i)
        if ((g_town_slots[i].kind == 2 || g_town_slots[i].kind == 3) && g_town_slots[i].holder_colour == 0) city = i;
    g_last_town_services_town_index = village;
    g_pending_quest_type = 2;
    g_pending_quest_destination = city;
    g_pending_quest_color = 3;
    g_town_slots[village].quest_stamp = -1000;
    for (int& a : g_amulet_inventory) a = 0;
    return village;
}

void wise_man_town_screen(Visit& v)
{
    const int village = wise_man_town();
    Kit::world_behind();
    Kit::settle();
    look_and_draw_fresh(v, [village] { town_now(village); });
    script().key(kEscape);
    VisitTownSlot(village);
}

void wise_man(Visit& v)
{
    const int village = wise_man_town();
    Kit::world_behind();
    Kit::settle();
    Kit::click_design(234, 141, 170, 93);  // the wise man
    Kit::settle();
    look_and_draw_fresh(v, [] { visit_view_now("wiseman3.pic"); });
    script().key(kEscape);
    Kit::settle();
    script().key(kEscape);
    VisitTownSlot(village);
}

// The task the wise man gives, taken with its first answer: the days it gives and its deadline, over his room.
void task_deadline(Visit& v)
{
    const int village = wise_man_town();
    Kit::world_behind();
    Kit::settle();
    Kit::click_design(234, 141, 170, 93);  // the wise man
    Kit::settle();
    script().key(kEnter);  // the task taken
    Kit::settle();
    script().call([&v] {
        char deadline[256];
        checked_sprintf(deadline, sizeof deadline, AdvLine(g_adv_citywiseman, 12), QuestDurationDays(g_current_quest_type) / 8,
                        g_current_quest_deadline);
        v.meant.push_back(deadline);
    });
    look_and_draw_fresh(v, [] { visit_view_now("wiseman3.pic"); });
    script().key(kEnter);
    Kit::settle();
    script().key(kEscape);
    VisitTownSlot(village);
    g_current_quest_destination = -1;
}

// The wise man with no task to give, on a second visit to his town: the first page of his lore, which he tells again.
void wise_man_advice(Visit& v)
{
    const int village = wise_man_town();
    g_pending_quest_destination = -1;
    g_wiseman_advice_stage = 0;
    g_wiseman_general_block_index = 0;
    const char* parts[64];
    const int pages = SplitTextOnFourNewlines(g_advblocks_text[4], parts, 64);
    Kit::world_behind();
    Kit::settle();
    Kit::click_design(234, 141, 170, 93);  // the wise man
    Kit::settle();
    look_and_draw_fresh(v, [] {
        visit_view_now("wiseman3.pic");
        DrawWisemanAdvicePage();
    });
    for (int page = 0; page < pages; ++page) {
        script().key(kEnter);
        Kit::settle();
    }
    script().key(kEscape);
    VisitTownSlot(village);
}

// The shop of a city as a press on its first card shows it: the question over the shop, the pointer still down;
// then the steps `then` scripts. The card's place is known once the shop shows, so the steps after it are scripted
// from there, in order.
void open_shop_and_press(int city, std::function<void()> then)
{
    g_town_hint_pair_index = -1;
    Kit::world_behind();
    Kit::settle();
    Kit::click_design(84, 48, 170, 93);  // buy cards
    Kit::settle();
    script().call([city, then] {
        const int n = std::max(1, std::min(TownOfferCount(city), TOWN_SHOP_PLACES));
        const int j = 244 / n;
        const int centre = j / 2 + 41, x = std::clamp(centre - 23, 0, 320 - 48);
        script().down(ScaleUiCoordinateFrom320(x + 24), ScaleUiY240(68 + (g_town_shop_card_ids[0] & 7) + 24));
        script().wait(30);
        then();
    });
}

// Done, then out of the town.
void leave_shop_and_town()
{
    script().click(S(320), S(291));
    Kit::settle();
    script().key(kEscape);
}

// A purchase made with the wise man's task running: the shop as it shows after the purchase.
void shop_after_purchase(Visit& v)
{
    const int city = Kit::town_of_kind(2);
    g_current_quest_destination = Kit::town_of_kind(1);
    g_current_quest_type = 2;
    g_current_quest_color = 3;
    g_current_quest_deadline = g_quest_restock_timer + 40;
    open_shop_and_press(city, [&v] {
        script().call([&v] {
            release_over(catalogue::look_at_screen_dc(global_main_hdc), "Yes");
            script().wait(60);
            look_and_draw_fresh(v, shop_now, {AdvLine(g_adv_visit_citybuy, 0)});
            leave_shop_and_town();
        });
    });
    // The quest's lines belong in the quest panel below the world's view.
    v.within.push_back({"They wait for you", quest_panel_rect(), "the quest panel"});
    VisitTownSlot(city);
    g_current_quest_destination = -1;
}

// The question a press on a card of the shop asks (buy it for its price).
void shop_question(Visit& v)
{
    const int city = Kit::town_of_kind(2);
    // The answers belong in the question's box.
    for (const char* answer : {"Yes", "No"}) v.within.push_back({answer, design(220, 52, 197, 271), "the question's box", true});
    open_shop_and_press(city, [&v] {
        look_and_draw_fresh(v, [] {
            shop_now();
            DrawBuyCardsConfirmPrompt(g_town_shop_card_ids[0], g_town_shop_card_prices[0]);
        });
        script().call([&v] {
            release_over(v.look, "No");  // nothing is bought
            script().wait(60);
            leave_shop_and_town();
        });
    });
    VisitTownSlot(city);
}

// The browser of a city's special offer, opened from the town's middle icon: above the large card, that a click on it
// buys it; in the two columns the town's wanted kind, among them in each column a card the player holds as many copies
// of as the deck allows, its count beside its name in the ink of a card that cannot be taken again.
void offer_browser(Visit& v)
{
    const int city = Kit::town_of_kind(2);
    TownSlot& t = g_town_slots[city];
    t.wanted = 0x0200 | 0x08;  // green creatures
    t.offer_stamp = -1000;
    for (int32_t& a : g_amulet_inventory) a = 3;
    // The list the browser shows for the town's wanted kind, and the lines a column holds.
    constexpr int kGreen = 3;
    const int fixed = CARD_TYPE_CREATURE;
    static int listed[CARD_FIXED_ROWS];
    const int n = BuildCardBrowserList(kGreen, CardBrowserRowForFixedType(kGreen, fixed), 1 << kGreen, fixed, listed, CARD_FIXED_ROWS);
    const int per_column = S(286) / (GetFontLineHeight(1) + 2);
    ASSERT_GT(n, per_column + 1) << "the list fills the right column too";
    for (const int card : {listed[1], listed[per_column + 1]}) {
        for (int k = 0; k < 8 && GetRemainingAllowedCardCopies(card) >= 1; ++k) AddCardToDeckSorted(card);
        ASSERT_LT(GetRemainingAllowedCardCopies(card), 1) << global_cards_data[card].short_name;
        int copies = 0;
        for (int32_t e : deck) copies += e != -1 && (e & 0xFFF) == card;
        v.meant.push_back(std::string(global_cards_data[card].short_name) + " (" + std::to_string(copies) + ")");
    }
    RecountDeckCardTotals();
    v.meant.push_back(AdvLine(g_adv_buyanycard, 7));
    Kit::world_behind();
    Kit::settle();
    Kit::click_design(234, 141, 170, 93);  // the offer
    when_shown(AdvLine(g_adv_buyanycard, 5), [&v](const catalogue::Look& look) {
        v.look = look;
        script().click(S(320), S(18));  // Done
        Kit::settle();
        script().key(kEscape);  // out of the town
    });
    script().set_idle_limit(3000);
    VisitTownSlot(city);
    script().reset();
}

// ---- lairs ---------------------------------------------------------------------------------------------------------------

// The card a lair gives, over the lair's view; drawn fresh with the card the pool gained.
void found_card(Visit& v)
{
    g_monster_timer = 4;  // not a phase of events: the lair gives a card
    Kit::world_behind();
    const std::vector<int32_t> before = pool_now();
    script().wait(kBackdropPumps);
    look_and_draw_fresh(v, [before] { lair_card_now(1, before); });
    script().key(kEnter);
    RunLairExplorationEvent(1);
}


// Looks at the menu of a lair of the colour, then draws the same state fresh in the same pump: the lair's screen
// drawn anew, and the menu where it stands, with its option lit as it was.
void look_at_lair_menu(Visit& v, int colour)
{
    look_and_draw_fresh(v, [colour] { DrawLairScreen(colour); });
}

void lair_trader(Visit& v, bool trader)
{
    g_debug_lair_event_type = 12;
    Gold = 200;
    Kit::world_behind();
    script().wait(kBackdropPumps);
    if (!trader) look_at_lair_menu(v, kLairColour);
    script().key(kEnter);  // the lair's name
    script().wait(5);
    if (trader) look_at_lair_menu(v, kLairColour);
    script().key(kEscape);
    run_lair_event_to_its_end();
}

// A lair's riddle (event 6) of five cards to choose from, as the easiest level asks it.
void riddle(Visit& v)
{
    g_valdrenne_difficulty = 0;
    g_debug_lair_event_type = 6;
    Kit::world_behind();
    script().wait(kBackdropPumps);
    script().key(kEnter);  // the lair's name
    script().wait(5);
    look(v);
    script().key(kEnter);  // the first card
    script().wait(5);
    script().key(kEnter);  // the card's view
    run_lair_event_to_its_end();
}

// ---- an encounter and its outcome ------------------------------------------------------------------------------------------

// The card row of the database whose card is named `name`, or -1.
int card_named(const char* name)
{
    for (int card = 0; card < CARD_TABLE_ROWS; ++card) {
        const int id = global_cards_data[card].card_id;
        if (id >= 0 && id < global_available_slots && std::strcmp(global_raw_cards_storage[id].name, name) == 0) return card;
    }
    return -1;
}

// A defeat that takes the one card of the pool, shown as a full card (the longest flavour texts and the longest
// title of the shipped cards): its title is meant to show whole, and its flavour as many whole sentences as the
// card's box holds under the rules, none of them cut by the box's edge.
void lost_card(Visit& v, const char* name)
{
    const int card = card_named(name);
    ASSERT_GE(card, 0) << name;
    for (int32_t& e : deck) e = -1;
    AddCardToDeckSorted(card);
    RecountDeckCardTotals();
    const RawCardRecord& record = global_raw_cards_storage[global_cards_data[card].card_id];
    v.meant.push_back(record.name);
    encounter(v, 0, 1);
    // The flavour's first sentence shows.
    const std::string flavour = record.flavour_text != nullptr ? record.flavour_text : "";
    const std::string first = flavour.substr(0, flavour.find(". ") == std::string::npos ? flavour.size() : flavour.find(". ") + 1);
    EXPECT_TRUE(shows(v.look, first)) << "the flavour's first sentence, \"" << first << "\", does not show";
}

void bribe(Visit& v)
{
    const int type = ordinary_creature();
    g_monster_timer = 4;
    Gold = 500;
    g_lair_or_monster_slots[0] = LairMonsterSlot{type, g_world_player_x + 8, g_world_player_y, 1, 0, 0, {}, 0};
    Kit::world_behind();
    script().wait(300);
    script().keys({kDown});  // the second choice: the bribe
    script().wait(10);
    look_and_draw_fresh(v, [type] { encounter_now(type); });
    script().key(kEnter);
    for (int k = 0; k < 4; ++k) {
        script().wait(300);
        script().key(kEnter);
    }
    script().set_idle_limit(2000);
    RunWorldLairMonsterEncounter(0, 1);
    script().reset();
}

// ---- dungeons' clues ----------------------------------------------------------------------------------------------------------

void clues(Visit& v)
{
    for (int k = 0; k < 3; ++k) {
        CastleDungeonSlot& s = g_castle_dungeon_slots[k];
        s.clue_bits = 0x02 | 0x04;
        s.nearest_city = Kit::town_of_kind(2);
    }
    script().wait(5);
    look(v, {ScreenKitButtonText("dunClues", 1)});  // the Done face's caption
    script().key(' ');
    ShowDungeonCluesScreen();
}

// A place's page opened from the list of the places with a clue, by a click on its entry.
// A place's page opened from the list of the places with a clue, by a click on its entry; drawn fresh from the
// place's clues.
void clue_page_from_list(Visit& v, int slot)
{
    int slots[WORLD_CASTLE_DUNGEON_SLOTS];
    const int n = ListKnownCastleDungeonSlots(slots);
    const int entry = static_cast<int>(std::find(slots, slots + n, slot) - slots);
    ASSERT_LT(entry, std::min(n, CLUE_LIST_PAGE_ENTRIES)) << "the place's entry shows on the list's first page";
    // The entries stand two to a row, 62 design units apart from y 74, the left ones from x 85, the right from 348.
    script().wait(5);
    Kit::click_design(entry % 2 == 0 ? 200 : 460, 74 + 62 * (entry / 2) + 31, 1, 1);
    script().wait(5);
    look_and_draw_fresh(v, [slot] { DrawDungeonClueDetailPage(slot); }, {ScreenKitButtonText("dunClues", 1)});  // the Done face's caption
    script().key(' ');  // the page
    script().wait(5);
    script().key(' ');  // the list
    ShowDungeonCluesScreen();
}

void clue_detail(Visit& v)
{
    g_defeated_wizards_bitmap = (1 << 2) | (1 << 4);
    CastleDungeonSlot& castle = g_castle_dungeon_slots[1];
    castle.clue_bits = 0x02 | 0x04;
    castle.rules = 0x03;
    clue_page_from_list(v, 1);
}

// ---- saving and loading ---------------------------------------------------------------------------------------------------------

// The save menu opened from the world.
void save_menu(Visit& v)
{
    Kit::world_behind();
    script().wait(3);
    look_and_draw_fresh(v, [] { DrawLoadSaveMenu(1); });
    script().key(kEscape);
    RunLoadSaveMenu(1);
}

// The load menu opened from the world.
void load_menu(Visit& v)
{
    Kit::world_behind();
    g_loadsave_skip_esc = 1;  // the cancel button, and Escape, as the world's load offers them
    // Two saved games, one described as long as the description's field takes.
    const std::string user = AdventureEnvironment::user_path();
    vtest::write_file(user + "/tolva4.map", "x");
    vtest::write_file(user + "/tolva9.map", "x");
    vtest::write_file(user + "/saveDescs", std::string("By the river\n\n\n\n\n") + catalogue::kLongestName + "\n\n\n\n\n");
    script().wait(3);
    look_and_draw_fresh(v, [] { DrawLoadSaveMenu(0); });
    script().key(kEscape);
    RunLoadSaveMenu(0);
    g_loadsave_skip_esc = 0;
}

// ---- sieges and the end of the game ------------------------------------------------------------------------------------

// The end of the program, as the rows see it: the game's end leaves by it instead of ending the test program.
struct EndOfProgram {
    int status;
};

// Runs the steps of an ending up to the end of the program, and puts back what the program's end let go of.
void until_the_end(const std::function<void()>& run)
{
    SetEndgameExitFunction([](int status) { throw EndOfProgram{status}; });
    int status = -1;
    try {
        run();
    } catch (const EndOfProgram& end) {
        status = end.status;
    }
    SetEndgameExitFunction(nullptr);
    script().reset();
    g_adventure_world_exit_requested = 0;
    EXPECT_NE(status, -1) << "the ending ends the program";
    Kit::start_again_after_the_games_end();
}

// A wizard's army at a free city with the wizard holding one town fewer than it takes to win (`short_by` more
// when the siege is not the last one).
void siege_at_a_city(int colour, int short_by)
{
    for (TownSlot& t : g_town_slots)
        if (t.holder_colour == colour) t.holder_colour = 0;
    const int city = Kit::town_of_kind(2);
    for (int i = 0, held = 0; i < WORLD_TOWN_SLOTS && held < WizardTownLimit() - 1 - short_by; ++i) {
        TownSlot& t = g_town_slots[i];
        if (i == city || t.kind != 1 || t.holder_colour != 0) continue;
        t.holder_colour = static_cast<uint8_t>(colour);
        ++held;
    }
    const TownSlot& target = g_town_slots[city];
    g_lair_or_monster_slots[7] = LairMonsterSlot{ordinary_creature(), target.tile_x * 32 + 16, target.tile_y * 32 + 16, colour, 0, 0, {}, 0};
    Kit::world_behind();
}

// The news that a wizard took a town, with towns still to take.
void siege_news(Visit& v)
{
    const int colour = 4;
    siege_at_a_city(colour, 1);
    script().wait(300);
    look_and_draw_fresh(v, news_now, {AdvLine(g_adv_newsflash, 0)});
    script().key(kEnter);
    script().set_idle_limit(2000);
    ResolveWizardTownSiege();
    script().reset();
}

// The quest panel while a wizard's army marches on a town, with a task running and a bonus for the next duel: the
// panel's lines with the white amulet and its count, as the world shows them once the news of the army is read.
void siege_panel(Visit& v)
{
    siege_at_a_city(4, 1);
    run_a_task();
    g_next_duel_life_delta = 2;
    std::snprintf(g_wizard_news_text, sizeof g_wizard_news_text, "%s", AdvLine(g_adv_newsflash, 0));
    news_now();
    look_at_world_entered(v);
    g_current_quest_destination = -1;
    g_next_duel_life_delta = 0;
    g_lair_or_monster_slots[7].creature_type = -1;
}

// The wizard takes the last town it needs: the news, then the game is lost.
void game_lost(Visit& v)
{
    const int colour = 4;
    siege_at_a_city(colour, 0);
    script().wait(300);
    script().key(kEnter);  // the news
    script().wait(300);
    look_and_draw_fresh(v, DrawGameOverScreen, {AdvLine(g_adv_questfailed, 1), AdvLine(g_adv_questfailed, 5), AdvLine(g_adv_questfailed, 6)});
    script().key(kEnter);
    script().set_idle_limit(2000);
    until_the_end(ResolveWizardTownSiege);
}

// The end of the game after the last wizard's fall, with the final duel's result: its screens in turn, each
// waited for by a text it shows and left with Return, the screen `at` looked at, then the statistics left.
void the_end(Visit& v, int result, size_t at, std::vector<std::string> meant)
{
    g_defeated_wizards_bitmap = 62;
    // The duels a player who saw five wizards fall has won on the way: creatures of each wizard, of every kind.
    for (uint8_t& entry : g_duel_victory_log) entry = 0;
    for (int k = 0; k < 40; ++k) AppendDuelVictoryLogEntry(k % 11, 1 + k % 5);
    if (at == 1) {
        char score[64];
        checked_sprintf(score, sizeof score, AdvLine(g_adv_castlewin, 7), CalculateDungeonEndgameScore());
        meant.push_back(score);
    }
    g_set_duel_result = result;
    Kit::world_behind();
    // What each screen shows: the fall, the score before the duel, and the screen after it.
    const std::vector<std::string> marks = {AdvLine(g_adv_castlewin, 6), AdvLine(g_adv_castlewin, 8),
                                            result == 1 ? AdvLine(g_adv_castlewin, 10) : AdvLine(g_adv_castlewin, 11)};
    std::function<void(size_t)> step = [&v, &step, marks, at, meant](size_t k) {
        if (k == marks.size()) {
            script().wait(200);
            script().key('d');  // the statistics' done
            return;
        }
        when_shown(marks[k], [&v, &step, k, at, meant](const catalogue::Look& look) {
            if (k == at) {
                v.look = look;
                v.meant.insert(v.meant.end(), meant.begin(), meant.end());
                // Each screen drawn again from what the game's end holds: the score from the game's state, the final
                // duel's adversary from the duel.
                draw_fresh_now(v, [k] {
                    if (k < 2) DrawLastWizardFall();
                    if (k == 1) DrawEndgameScore();
                    if (k == 2 && g_set_duel_result == 1) DrawFinalScore();
                    if (k == 2 && g_set_duel_result != 1) DrawFinalDuelLost(g_duel_opponent_type);
                });
            }
            script().key(kEnter);
            step(k + 1);
        });
    };
    step(0);
    script().set_idle_limit(3000);
    global_db_flags_2 = 0;
    until_the_end([] { RunEndOfGame(5); });
    // The deck builder between the score and the final duel says that leaving it starts the duel.
    EXPECT_NE(global_db_flags_2 & DECK_MODE_FINAL, 0) << "the deck builder before the final duel was not opened as such";
    g_defeated_wizards_bitmap = 0;
    for (uint8_t& entry : g_duel_victory_log) entry = 0;
}

// A lair's event that asks a question (the amulet's glow 16, the spirit's price 17), looked at while it asks.
void lair_question(Visit& v, int event)
{
    g_debug_lair_event_type = event;
    Kit::world_behind();
    script().wait(kBackdropPumps);
    script().key(kEnter);  // the lair's name
    script().wait(5);
    look_at_lair_menu(v, kLairColour);
    script().key(kEnter);  // the first answer: keep or refuse
    run_lair_event_to_its_end();
}

// The question's answers stand in the dialog's frame, whose blue-grey edge runs beside them (the browser's picture
// there is road, wall and grass).
void expect_framed(const catalogue::Look& look, const std::string& answer)
{
    const TextSeen* seen = nullptr;
    for (const TextSeen& t : look.texts)
        if (t.text.find(answer) != std::string::npos) seen = &t;
    ASSERT_NE(seen, nullptr) << answer;
    const int y = (seen->ink.top + seen->ink.bottom) / 2;
    int blue = 0;
    for (int x = std::max(0, static_cast<int>(seen->ink.left) - S(24)); x < seen->ink.left; ++x) {
        const uint8_t* p = &look.rgba[(static_cast<size_t>(y) * look.width + x) * 4];
        blue += p[2] > p[0] + 20 && p[2] > 100;
    }
    EXPECT_GT(blue, 0) << "no frame's edge left of \"" << answer << "\" on the picture";
}

// The screens of a beaten wizard's fall (the black wizard's castle, slot 0): the fall itself, with the towns the
// wizard held set free; then the three cards the wizard gives, the browser of its colour and the question that
// confirms a card, each card picked by a click on the first line of the list, then on the picture.
enum class Fall { Fallen, Browser, Question };

void wizard_reward(Visit& v, Fall at)
{
    const bool question = at == Fall::Question;
    g_defeated_wizards_bitmap = 0;
    if (at == Fall::Fallen) {
        char fallen[256];
        checked_sprintf(fallen, sizeof fallen, AdvLine(g_adv_castlewin, IsWizardColorFeminine(1) ? 0 : 1), g_adv_wizardnames[1]);
        v.meant.push_back(fallen);
        // Two cities of the black wizard's, freed by the fall.
        for (int i = 0, held = 0; i < WORLD_TOWN_SLOTS && held < 2; ++i) {
            TownSlot& t = g_town_slots[i];
            if (t.kind < 2 || t.kind > 3 || t.holder_colour != 0) continue;
            t.holder_colour = 1;
            v.meant.push_back(BuildTownDisplayName(i) + std::string(AdvLine(g_adv_castlewin, 2)));
            ++held;
        }
    }
    Kit::world_behind();
    static std::string take;
    take = fixed_part(AdvLine(g_adv_castlewin, 5));
    // The browser and its question for each card still to choose, told apart by the count in the title.
    std::function<void(int)> pick = [&v, &pick, question, at](int left) {
        if (left == 0) return;
        char title[64];
        checked_sprintf(title, sizeof title, AdvLine(g_adv_castlewin, 4), left);
        const std::string browser = title;
        when([browser](const catalogue::Look& look) { return shows(look, browser) && !shows(look, take); },
             [&v, &pick, question, at, left, browser](const catalogue::Look& look) {
                 if (at == Fall::Browser && left == 3) v.look = look;
                 script().click(S(60), S(153) + GetFontLineHeight(1) / 2);
                 script().wait(60);
                 script().click(S(320), S(200));
                 when([browser](const catalogue::Look& asked) { return shows(asked, browser) && shows(asked, take); },
                      [&v, &pick, question, left](const catalogue::Look& asked) {
                          if (question && left == 3) {
                              v.look = asked;
                              expect_framed(asked, take);
                          }
                          script().key(kEnter);
                          pick(left - 1);
                      });
             });
    };
    when_shown(std::string(AdvLine(g_adv_castlewin, 3)).substr(0, 13), [&v, &pick, at](const catalogue::Look& look) {
        if (at == Fall::Fallen) {
            v.look = look;
            draw_fresh_now(v, DrawDefeatedWizardScreen);
        }
        script().key(kEnter);
        pick(3);
    });
    script().set_idle_limit(3000);
    HandleDefeatedWizardCastle(0);
    script().reset();
    g_defeated_wizards_bitmap = 0;
}

// The gate of a wizard's castle in the world: the wizard's words and the way in, in their box inside the view's
// frame (the view's picture spans (102, 77)-(921, 525)).
void castle_gate(Visit& v)
{
    const int castle = Kit::town_of_kind(4);
    ASSERT_GE(castle, 0);
    Kit::world_behind();
    for (const char* part : {"The castle of", "enter", "Turn back", "Enter the castle"})
        v.within.push_back({part, RECT{104, 77, 919, 525}, "the view inside its frame"});
    script().wait(300);
    look_and_draw_fresh(v, [] { visit_view_now(WizardBackdropPicture(g_current_encounter_color)); });
    script().key(kEscape);
    VisitTownSlot(castle);
}

// A lair's trade of any card for amulets (event 18): the question that asks the price of the card picked in the
// browser (the first line of its list, then its picture), looked at while it asks; then the browser's Done.
void lair_trade_question(Visit& v)
{
    g_debug_lair_event_type = 18;
    Kit::world_behind();
    const std::string browser = AdvLine(g_adv_buyanycard, 5);
    static std::string another;
    another = fixed_part(AdvLine(g_adv_buyanycard, 3));
    script().wait(kBackdropPumps);
    script().key(kEnter);  // the lair's name
    when([browser](const catalogue::Look& look) { return shows(look, browser) && !shows(look, another); },
         [&v, browser](const catalogue::Look&) {
             script().click(S(60), S(153) + GetFontLineHeight(1) / 2);
             script().wait(60);
             script().click(S(320), S(200));
             when([](const catalogue::Look& look) { return shows(look, another); },
                  [&v](const catalogue::Look& asked) {
                      v.look = asked;
                      expect_framed(asked, another);
                      script().key(kEscape);  // no answer: the browser again
                      script().wait(200);
                      script().key('d');      // its Done
                      for (int k = 0; k < 4; ++k) {
                          script().wait(100);
                          script().key(kEnter);
                      }
                  });
         });
    script().set_idle_limit(3000);
    RunLairExplorationEvent(kLairColour);
    script().reset();
    g_debug_lair_event_type = -1;
}

// ---- castles' and dungeons' boards --------------------------------------------------------------------------------------

// A board entered (castle slot 0, or dungeon slot 5) and looked at: its intro (event -1), or the screen an event
// shows once the figure steps north onto it, which the program shows with `mark` (the intro is left with Return,
// then the cell north of the entrance is opened with the event and the figure sent onto it), or with `after` the
// board once that screen is left; the screen left with Return, the board with Escape. `meant` answers, at the
// look, the texts the screen is meant to show; a duel the event starts ends with `result`. The screen is drawn fresh
// as the board, or by `fresh` (the event's own picture).
void board(Visit& v, int slot, int event, const std::string& mark,
           std::function<std::vector<std::string>()> meant = [] { return std::vector<std::string>{}; }, bool after = false,
           int result = 1, std::function<void()> fresh = {})
{
    g_set_duel_result = result;
    g_castle_dungeon_slots[slot].clue_bits = 6;
    Kit::world_behind();
    script().wait(300);
    if (event < 0) {
        look_and_draw_fresh(v, [slot] { DrawCastleDungeonBoard(0, 1, slot); }, meant());
    } else {
        script().call([event] {
            g_dungeon_grid[g_dungeon_player_x][g_dungeon_player_y - 1] = DUNGEON_CELL_OPEN | DUNGEON_CELL_REVEALED | event << 4;
        });
    }
    script().key(kEnter);  // the intro
    if (event >= 0) {
        script().wait(100);
        script().key(0x4700);  // north
        when_shown(mark, [&v, meant, after, slot, fresh](const catalogue::Look& look) {
            if (after) {
                // The board once the figure has walked onto the event's cell.
                static int from;
                from = g_dungeon_player_y;
                script().key(kEnter);
                when([](const catalogue::Look&) { return g_dungeon_player_y != from; },
                     [&v, meant, slot](const catalogue::Look&) {
                         script().wait(10);
                         catalogue_look(v, meant);
                         script().call([&v, slot] { draw_fresh_now(v, [slot] { DrawCastleDungeonBoard(0, 0, slot); }); });
                         for (int k = 0; k < 4; ++k) {
                             script().key(kEnter);
                             script().wait(300);
                         }
                         script().key(kEscape);
                     });
                return;
            } else {
                v.look = look;
                const std::vector<std::string> texts = meant();
                v.meant.insert(v.meant.end(), texts.begin(), texts.end());
                draw_fresh_now(v, fresh ? fresh : [slot] { DrawCastleDungeonBoard(0, 0, slot); });
            }
            for (int k = 0; k < 4; ++k) {
                script().key(kEnter);
                script().wait(300);
            }
            script().key(kEscape);
        });
    } else {
        script().wait(300);
        script().key(kEscape);
    }
    script().set_idle_limit(3000);
    EnterCastleDungeon(slot);
    script().reset();
}

// The treasure of gold and amulets, with the whole line it is meant to read: the amulets found, a list.
void treasure_gold(Visit& v)
{
    for (int& c : g_castle_dungeon_slots[5].reward_cards) c = -1;
    static int gold;
    static int amulets[5];
    gold = Gold;
    std::copy(std::begin(g_amulet_inventory), std::end(g_amulet_inventory), amulets);
    board(v, 5, DUNGEON_EVENT_TREASURE, fixed_part(AdvLine(g_adv_dungeon, 4)), [] {
        std::string list;
        for (int c = 1; c <= 5; ++c) {
            if (g_amulet_inventory[c - 1] == amulets[c - 1]) continue;
            char item[64];
            checked_sprintf(item, sizeof item, AdvLine(g_adv_dungeon, 5 + c), 1);
            list += (list.empty() ? "" : ",") + std::string(item);
        }
        char line[256];
        checked_sprintf(line, sizeof line, AdvLine(g_adv_dungeon, list.empty() ? 4 : 5), Gold - gold, list.c_str());
        return std::vector<std::string>{line};
    });
}

// The dice met with a card in play already promised to the next duel, the creature or artifact of the longest name:
// beside it the dice give life, and their words name both, the longest words the dice may say.
void dice_beside_a_card(Visit& v)
{
    int card = -1;
    for (int row = 6; row < CARD_FIRST_EFFECT_ROW; ++row)
        if (global_cards_data[row].card_id > 0 && (global_cards_data[row].type & 0x42) != 0 &&
            (card < 0 || std::strlen(global_cards_data[row].short_name) > std::strlen(global_cards_data[card].short_name)))
            card = row;
    ASSERT_GE(card, 0);
    ASSERT_NE(PromiseNextDuelCard(card), 0);
    board(v, 5, DUNGEON_EVENT_DICE, fixed_part(AdvLine(g_adv_dungeon, 0)));
    SpendNextDuelPromises();
}

// Two dice met one after the other, both of them giving life (every card of the deck is a land or a spell that
// cannot start a duel in play): the board's line of the next duel's bonus counts the life of both.
void dice_twice(Visit& v)
{
    for (int32_t& e : deck)
        if (e != -1 && (global_cards_data[e & 0xFFF].type & 0x42) != 0) e |= CARD_POOL_OUTSIDE_DECK;
    RecountDeckCardTotals();
    g_set_duel_result = 1;
    g_castle_dungeon_slots[5].clue_bits = 6;
    static int first_life, first_y;
    const std::string mark = fixed_part(AdvLine(g_adv_dungeon, 0));
    script().wait(300);
    script().call([] {
        for (int k = 1; k <= 2; ++k)
            g_dungeon_grid[g_dungeon_player_x][g_dungeon_player_y - k] =
                DUNGEON_CELL_OPEN | DUNGEON_CELL_REVEALED | DUNGEON_EVENT_DICE << 4;
    });
    script().key(kEnter);  // the intro
    script().wait(100);
    script().key(0x4700);  // north, onto the first die
    // Each die promises its life to the next duel before its message shows; the figure steps onto the die's cell once the message is
    // answered, and a key given while it walks is not taken.
    when([mark](const catalogue::Look& look) { return shows(look, mark) && NextDuelPromisedLife() > 0; },
         [&v, mark](const catalogue::Look&) {
             first_life = NextDuelPromisedLife();
             first_y = g_dungeon_player_y;
             script().key(kEnter);
             when([](const catalogue::Look&) { return g_dungeon_player_y == first_y - 1; },
                  [&v, mark](const catalogue::Look&) {
                      script().wait(100);
                      script().key(0x4700);  // onto the second
                      when([mark](const catalogue::Look& look) { return shows(look, mark) && NextDuelPromisedLife() > first_life; },
                           [&v](const catalogue::Look&) {
                               script().key(kEnter);
                               when([](const catalogue::Look&) { return g_dungeon_player_y == first_y - 2; },
                                    [&v](const catalogue::Look&) {
                                        script().wait(100);
                                        catalogue_look(v, [] {
                                            char line[128];
                                            checked_sprintf(line, sizeof line, AdvLine(g_adv_dungeon, 1), NextDuelPromisedLife(),
                                                            CountDuelPoolEligibleTowns() + NextDuelPromisedLife());
                                            char board_line[160];
                                            checked_sprintf(board_line, sizeof board_line, AdvLine(g_adv_dungeon, 20), line);
                                            return std::vector<std::string>{board_line};
                                        });
                                        script().call([&v] { draw_fresh_now(v, [] { DrawCastleDungeonBoard(0, 0, 5); }); });
                                        script().key(kEscape);
                                    });
                           });
                  });
         });
    script().set_idle_limit(3000);
    EnterCastleDungeon(5);
    script().reset();
}

// A duel lost to a creature of the black wizard's castle, whose rule sends a beaten player away: the lost ante card,
// then the wizard's words over the world the player is put back on. Drawn fresh once the board is over (below): drawn
// in the pump that shows the words, the world would be drawn from what the board left in the world's pages just as the
// words' screen was.
void castle_thrown_out(Visit& v)
{
    g_castle_dungeon_slots[0].rules |= 0x01;
    g_set_duel_result = 0;
    g_castle_dungeon_slots[0].clue_bits = 6;
    Kit::world_behind();
    char thrown[256];
    checked_sprintf(thrown, sizeof thrown, AdvLine(g_adv_dungeon, IsWizardColorFeminine(1) ? 11 : 12), g_adv_wizardnames[1]);
    const std::string mark = thrown;
    script().wait(300);
    script().call([] {
        g_dungeon_grid[g_dungeon_player_x][g_dungeon_player_y - 1] =
            DUNGEON_CELL_OPEN | DUNGEON_CELL_REVEALED | DUNGEON_EVENT_CREATURE_FIRST << 4;
    });
    script().key(kEnter);  // the intro
    script().wait(100);
    script().key(0x4700);  // north, onto the creature
    // The creature's words before the duel, then the ante card the duel lost, then the wizard's words.
    when_shown(fixed_part(AdvLine(g_adv_dungeon, 15)), [&v, mark](const catalogue::Look&) {
        script().key(kEnter);
        return_until(mark, [&v, mark](const catalogue::Look& look) {
            v.look = look;
            v.meant.push_back(mark);
            script().wait(100);
            script().key(kEnter);
        });
    });
    script().set_idle_limit(3000);
    EnterCastleDungeon(0);
    script().reset();
}

// The wizard's words drawn fresh by the program's own drawing of that screen, once the board is over: the world as the
// game holds it at the player's place, and the words over it.
void castle_thrown_out_fresh(Visit& v)
{
    script().wait(5);
    look(v);
    script().key(kEnter);
    ShowDrivenFromCastleWords(1);
    script().reset();
}

// A place's page with all three of its clues known, its rules and the card its guardian starts with (the longest
// such card's name of the world): the guardian, the rules, the way there and its land in a framed window beside
// the lines; opened from the list.
void dungeon_clue_whole(Visit& v)
{
    CastleDungeonSlot& place = g_castle_dungeon_slots[5];
    place.clue_bits = 0x07;
    place.rules = 0x03;
    const int card = longest_opening_card();
    ASSERT_GE(card, 0);
    place.opening_card = global_cards_data[card].card_id;
    place.nearest_city = Kit::town_of_kind(2);
    clue_page_from_list(v, 5);
}


const std::vector<catalogue::Screen>& adventure_screens()
{
    static const std::vector<catalogue::Screen> table = {
        {.name = "opening_menu", .reach = opening_menu, .not_fresh = catalogue::kDrawnFirst},
        {.name = "difficulty_menu", .reach = difficulty_menu, .not_fresh = catalogue::kDrawnFirst},
        {.name = "colour_menu", .reach = colour_menu, .not_fresh = catalogue::kDrawnFirst},
        {.name = "name_entry", .reach = [](Visit& v) { name_entry(v, catalogue::kLongestName); }, .not_fresh = catalogue::kDrawnFirst},
        // As many letters as the entry takes, each of the widest.
        {.name = "name_entry_widest",
         .reach = [](Visit& v) { name_entry(v, std::string(NAME_ENTRY_MAX_LENGTH, 'W').c_str()); },
         .ocr_limits = {{"WWWWW", "one letter 25 times over is no word to tesseract, which reads none of it"}},
         .not_fresh = catalogue::kDrawnFirst},
        {"world", world},
        {"world_after_step", world_after_step},
        {"map_names", [](Visit& v) { map_view(v, 0); }},
        {"map_trade", [](Visit& v) { map_view(v, 'i'); }},
        {"map_plain", [](Visit& v) { map_view(v, 'p'); }},
        {.name = "cities", .reach = cities, .not_fresh = catalogue::kDrawnFirst},
        {.name = "statistics", .reach = statistics, .not_fresh = catalogue::kDrawnFirst},
        {.name = "journal",
         .reach = journal,
         .not_fresh = "the journal's map is drawn whole over the statistics, every pixel of it, and its line, marker and track "
                      "are the journal loop's own while it runs"},
        {"quest_panel", quest_panel},
        {"town", town},
        {"shop", shop},
        {"shop_question", shop_question,
         {{"", "", "the question's box lies over the shop's card row, whose names it hides in part", design(220, 52, 197, 271)}}},
        {"shop_after_purchase", shop_after_purchase},
        {.name = "offer_browser", .reach = offer_browser, .not_fresh = kBrowserLoop},
        {"wise_man_town", wise_man_town_screen},
        {"wise_man", wise_man},
        {"task_deadline", task_deadline},
        {"wise_man_advice", wise_man_advice},
        {"found_card", found_card},
        {"lair", [](Visit& v) { lair_trader(v, false); }},
        {"trader", [](Visit& v) { lair_trader(v, true); }},
        {.name = "riddle", .reach = riddle, .not_fresh = kEventCards},
        {"encounter", [](Visit& v) { encounter(v, 1, 0); }},
        {"bribe", bribe},
        {"victory", [](Visit& v) { encounter(v, 1, 1); }},
        {"defeat", [](Visit& v) { encounter(v, 0, 1); }},
        {"lost_card_long_flavour_1", [](Visit& v) { lost_card(v, "Brinemaw Leviathan"); }},
        {"lost_card_long_flavour_2", [](Visit& v) { lost_card(v, "Undertow Fetters"); }},
        {"lost_card_long_flavour_3", [](Visit& v) { lost_card(v, "Quickening Spur"); }},
        {"lost_card_artifact", [](Visit& v) { lost_card(v, "Moss Lantern"); }},
        {.name = "lost_card_title_meets_cost",
         .reach = [](Visit& v) { lost_card(v, "Shard of the First Dawn"); },
         .ocr_limits = {{"A splinter of the light", kItalicFlavour}}},
        {.name = "lost_card_long_title",
         .reach = [](Visit& v) { lost_card(v, "Breaking Note of the Crag-Holds"); },
         .ocr_limits = {{"The dwarves", "the flavour's italic letters lean into each other, and tesseract reads none of them"}}},
        {.name = "dungeon_clues", .reach = clues, .not_fresh = catalogue::kDrawnFirst},
        {"dungeon_clue", clue_detail},
        {"save", save_menu},
        {"load", load_menu},
        // ---- sieges and the end of the game
        {"siege_news", siege_news},
        {"siege_panel", siege_panel},
        {"game_lost", game_lost},
        {"last_wizard", [](Visit& v) { the_end(v, 1, 0, {AdvLine(g_adv_castlewin, 6)}); }},
        {"endgame_score", [](Visit& v) { the_end(v, 1, 1, {AdvLine(g_adv_castlewin, 8)}); }},
        {"final_score", [](Visit& v) { the_end(v, 1, 2, {AdvLine(g_adv_castlewin, 10)}); }},
        {.name = "final_duel_lost",
         .reach = [](Visit& v) { the_end(v, 0, 2, {AdvLine(g_adv_castlewin, 11), AdvLine(g_adv_encounter_postduel, 33)}); }},
        {"lair_amulet", [](Visit& v) { lair_question(v, 16); }},
        {"lair_spirit", [](Visit& v) { lair_question(v, 17); }},
        {"wizard_fallen", [](Visit& v) { wizard_reward(v, Fall::Fallen); }},
        {.name = "wizard_reward",
         .reach = [](Visit& v) { wizard_reward(v, Fall::Browser); },
         .ocr_limits = {{"It walked out of the pyre", kItalicFlavour}},
         .not_fresh = kBrowserLoop},
        {.name = "wizard_reward_question",
         .reach = [](Visit& v) { wizard_reward(v, Fall::Question); },
         .ocr_limits = {{"It walked out of the pyre", kItalicFlavour}},
         .not_fresh = kBrowserLoop},
        {.name = "lair_trade_question",
         .reach = lair_trade_question,
         .ocr_limits = {{"It walked out of the pyre", kItalicFlavour}},
         .not_fresh = kBrowserLoop},
        {"castle_gate", castle_gate},
        // ---- castles' and dungeons' boards
        {"castle_intro", [](Visit& v) { board(v, 0, -1, ""); }, {}, {{"The gate-wardens of Ashmere", kItalicFlavour}}},
        {"dungeon_intro", [](Visit& v) { board(v, 5, -1, ""); }, {}, {{"Whole meadows grow", kItalicFlavour}}},
        {"castle_creature", [](Visit& v) { board(v, 0, DUNGEON_EVENT_CREATURE_FIRST, fixed_part(AdvLine(g_adv_dungeon, 15))); }},
        {"dungeon_creature", [](Visit& v) { board(v, 5, DUNGEON_EVENT_CREATURE_FIRST, fixed_part(AdvLine(g_adv_dungeon, 16))); }},
        {"dice", [](Visit& v) { board(v, 5, DUNGEON_EVENT_DICE, fixed_part(AdvLine(g_adv_dungeon, 0))); }},
        {"dice_bonus", [](Visit& v) {
             board(v, 5, DUNGEON_EVENT_DICE, fixed_part(AdvLine(g_adv_dungeon, 0)), [] { return std::vector<std::string>{}; }, true);
         }},
        {"castle_riddle", [](Visit& v) {
             // The hardest level asks most riddles directly: which number a card has.
             g_valdrenne_difficulty = 3;
             board(v, 0, DUNGEON_EVENT_RIDDLE, "?");
         }},
        {"castle_wizard", [](Visit& v) {
             // The wizard at the castle's heart: who the duel is against and what its side starts with; nobody wins
             // the duel, and the board is left.
             board(v, 0, DUNGEON_EVENT_WIZARD, fixed_part(AdvLine(g_adv_dungeon, 15)), [] { return std::vector<std::string>{}; },
                   false, -1);
         }},
        {"dice_twice", dice_twice},
        {"dice_beside_a_card", dice_beside_a_card},
        {.name = "castle_thrown_out", .reach = castle_thrown_out, .fresh = castle_thrown_out_fresh},
        {.name = "dungeon_clue_whole",
         .reach = dungeon_clue_whole,
         .declared = {fan("the place's cards", {{160, 126}, {201, 122}, {242, 126}})}},
        {"treasure_gold", treasure_gold},
        {.name = "treasure_card",
         .reach =
             [](Visit& v) {
                 // The card found, as the journal keeps it.
                 board(v, 5, DUNGEON_EVENT_TREASURE, AdvLine(g_adv_dungeon, 3), [] { return std::vector<std::string>{AdvLine(g_adv_dungeon, 3)}; },
                       false, 1, [] { DrawDungeonTreasureCard(g_journal_entries[g_journal_entry_count - 1].data & 0xFFFF); });
             }},
    };
    return table;
}

class AdventureScreens : public CatalogueScreens {};

VALDRENNE_SCREEN_CATALOGUE(AdventureCatalogue, AdventureScreens, "adventure", adventure_screens());

}  // namespace
