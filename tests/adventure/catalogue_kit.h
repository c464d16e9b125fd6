// The kit of the adventure's rows in the screens' catalogue (support/screen_catalogue.h): the fixture every row
// starts from (the screen-state kit's generated world, the card drawing started as the program starts it, a player
// of the longest name, the clean page), and the helpers a row's reaching function scripts with: a look at the screen in the pump that shows it, a wait for what the screen
// shows, the captions of the button file, and the roads into an encounter and a lair's event.
#pragma once

#include "screen_state_kit.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "adventure/adventure_debug_menu.h"
#include "adventure/adventure_text_files.h"
#include "adventure/encounter_rewards.h"
#include "adventure/encounter_utilities.h"
#include "adventure/lair_events.h"
#include "adventure/name_entry.h"
#include "adventure/screen_kit.h"
#include "adventure/shop_screen.h"
#include "adventure/visitLocation.h"
#include "adventure/visit_screen.h"
#include "adventure/world_lair_monster_encounter.h"
#include "adventure/world_lair_monster_slots.h"
#include "adventure/world_panels.h"
#include "adventure/world_reveal.h"
#include "adventure/world_view.h"
#include "data/checked_format.h"
#include "data/valdrenne_global_strings.h"
#include "duel/duel_card_state.h"
#include "support/screen_catalogue.h"

namespace catkit {

using namespace loctest;
using catalogue::Visit;

// Looks at the screen while it shows, in the pump that takes this step, with the texts it is meant to show.
inline void look(Visit& v, std::vector<std::string> meant = {})
{
    script().call([&v, meant] {
        v.look = catalogue::look_at_screen_dc(global_main_hdc);
        v.meant.insert(v.meant.end(), meant.begin(), meant.end());
    });
}

// Looks at the screen in the pump that takes this step, with the texts `meant` answers then.
inline void catalogue_look(Visit& v, std::function<std::vector<std::string>()> meant)
{
    script().call([&v, meant] {
        v.look = catalogue::look_at_screen_dc(global_main_hdc);
        const std::vector<std::string> texts = meant();
        v.meant.insert(v.meant.end(), texts.begin(), texts.end());
    });
}

// The location kit's helpers, for the rows' reaching functions.
struct Kit : ScreenStateTest {
    using LocationTest::click_design;
    using LocationTest::settle;
    using LocationTest::town_of_kind;
    using ScreenStateTest::world_behind;
    using ScreenStateTest::start_again_after_the_games_end;
};

// A full card's flavour drawn small: its italic letters lean into each other and tesseract reads none of them, while
// a player reads it; the record judges it.
constexpr const char* kItalicFlavour = "a full card's small italic flavour, which tesseract does not read";

// A 640 x 480 design rectangle on the screen.
inline RECT design(int x, int y, int w, int h)
{
    return RECT{S(x), S(y), S(x + w), S(y + h)};
}

// Whether the look shows a text holding `text`.
inline bool shows(const catalogue::Look& look, const std::string& text)
{
    for (const TextSeen& t : look.texts)
        if (t.text.find(text) != std::string::npos) return true;
    return false;
}

// Once the screen is as `ready` wants it (looked at every few pumps, a bounded number of times), runs `then` in that
// pump: the steps of a screen that comes after waits of the program's own are scripted from there.
inline void when(std::function<bool(const catalogue::Look&)> ready, std::function<void(const catalogue::Look&)> then,
                 int tries = 300)
{
    script().wait(20);
    script().call([ready, then, tries] {
        // The texts are what every wait asks; the whole look, pixels too, is taken once the screen is ready.
        if (ready(catalogue::look_at_screen_texts(global_main_hdc)) || tries == 0)
            then(catalogue::look_at_screen_dc(global_main_hdc));
        else
            when(ready, then, tries - 1);
    });
}

inline void when_shown(const std::string& text, std::function<void(const catalogue::Look&)> then)
{
    when([text](const catalogue::Look& look) { return shows(look, text); }, then);
}

// Returns the screens in turn until one shows `mark` (a bounded number of times), then runs `then` in that pump.
inline void return_until(const std::string& mark, std::function<void(const catalogue::Look&)> then, int tries = 40)
{
    script().wait(30);
    script().call([mark, then, tries] {
        const bool shown = shows(catalogue::look_at_screen_texts(global_main_hdc), mark);
        if (shown || tries == 0) {
            if (!shown) ADD_FAILURE() << "no screen showed \"" << mark << "\"";
            then(catalogue::look_at_screen_dc(global_main_hdc));
            return;
        }
        script().key(kEnter);
        return_until(mark, then, tries - 1);
    });
}

// The longest run of a shipped format's words without a conversion: what every text formatted from it shows.
inline std::string fixed_part(const char* format)
{
    std::string best, run;
    for (const char* p = format;; ++p) {
        if (*p == '%' || *p == '\0' || *p == '\n') {
            if (run.size() > best.size()) best = run;
            run.clear();
            if (*p == '\0') break;
            if (*p == '%' && p[1] != '\0') ++p;
            continue;
        }
        run += *p;
    }
    return best;
}

// Lets go of the pointer over a caption where the screen `seen` shows it, as a player aims at the word he reads.
inline void release_over(const catalogue::Look& seen, const char* caption)
{
    const TextSeen* t = catalogue::find_text(seen, caption);
    if (t == nullptr) {
        ADD_FAILURE() << "no \"" << caption << "\" shows to let go over";
        return;
    }
    script().up((t->ink.left + t->ink.right) / 2, (t->ink.top + t->ink.bottom) / 2);
}

// The captions of a table of the button file.
inline std::vector<std::string> captions(const char* table, std::initializer_list<int> rows)
{
    std::vector<std::string> out;
    for (int k : rows) out.push_back(ScreenKitButtonText(table, k));
    return out;
}

// A wise man's task running: the quest panel shows its picture and lines.
inline void run_a_task()
{
    for (int i = 0; i < WORLD_TOWN_SLOTS; ++i)
        if (g_town_slots[i].kind >= 2 && g_town_slots[i].holder_colour == 0) {
            g_current_quest_destination = i;
            break;
        }
    g_current_quest_type = 2;
    g_current_quest_color = 3;
    g_current_quest_deadline = g_quest_restock_timer + 40;
}

// The full cards of a screen laid out as a fan, each over the one before it: the first cards' texts lie under the
// next card by the screen's design, so that the last one reads whole (the screen is 1024 x 768, the cards' places
// 320 x 240 units).
inline textcheck::DeclaredOverlap fan(const char* what, std::vector<std::pair<int, int>> places)
{
    RECT under{1024, 768, 0, 0};
    places.pop_back();
    for (const auto& [x, y] : places)
        under = RECT{std::min<LONG>(under.left, x * 1024 / 320), std::min<LONG>(under.top, y * 768 / 240),
                     std::max<LONG>(under.right, (x + 80) * 1024 / 320), std::max<LONG>(under.bottom, (y + 112) * 768 / 240)};
    return {"", "", std::string(what) + " lie fanned, each over the one before it, the last one whole", under};
}

// ---- the fresh drawing ---------------------------------------------------------------------------------------------------

// Why a screen of the adventure is not drawn fresh.
// The card browser's boards and list: the browser's loop keeps them (the list it builds, the scroll, the card under
// the pointer) while it runs.
constexpr const char* kBrowserLoop = "the card browser's list, scroll and card under the pointer are its loop's own while it runs: "
                                     "no state of the game draws it again";
// The cards a sleeping beast guards, or a riddle asks about: the event's own draw.
constexpr const char* kEventCards = "the cards on it are the lair event's own draw, kept nowhere the screen could be drawn again from";

// The screen's and the work pages' pixels and the page target's font, kept while a row draws its screen fresh and
// put back after it, so that the way on goes as it would have.
class KeptPages {
public:
    KeptPages()
    {
        if (global_main_hdc != nullptr && global_main_hdc->bitmap != nullptr) {
            const GdiBitmap* b = global_main_hdc->bitmap;
            screen_.assign(b->pixels, b->pixels + static_cast<size_t>(b->stride) * static_cast<size_t>(b->height));
        }
        for (int n = 1; n < 10; ++n) {
            const GraphicsPage* p = g_graphics_pages[n];
            if (p != nullptr && p->pixels != nullptr && p->byte_size > 0)
                pages_[n].assign(p->pixels, p->pixels + p->byte_size);
        }
        bounds_ = g_page0_window_bounds;
    }
    ~KeptPages()
    {
        if (!screen_.empty() && global_main_hdc != nullptr && global_main_hdc->bitmap != nullptr)
            std::copy(screen_.begin(), screen_.end(), global_main_hdc->bitmap->pixels);
        for (int n = 1; n < 10; ++n) {
            GraphicsPage* p = g_graphics_pages[n];
            if (p != nullptr && p->pixels != nullptr && pages_[n].size() == static_cast<size_t>(p->byte_size))
                std::copy(pages_[n].begin(), pages_[n].end(), p->pixels);
        }
        g_page0_window_bounds = bounds_;
    }
    KeptPages(const KeptPages&) = delete;
    KeptPages& operator=(const KeptPages&) = delete;

private:
    std::vector<uint8_t> screen_;
    std::vector<uint8_t> pages_[10];
    PageBounds bounds_{};
};

// Draws the screen fresh in the pump of the look: on the clean page, `draw` draws it from the game's state with the
// program's own drawing (the frame, its panels, the view, what stands in it), then the text menu that runs, as it
// stands, goes over it; the picture is the row's fresh drawing (v.fresh).
inline void draw_fresh_now(Visit& v, const std::function<void()>& draw)
{
    const KeptPages kept;
    const std::string menu = g_text_menu_text != nullptr ? g_text_menu_text : "";
    const int hovered = g_text_menu_hovered_selection;
    const PageBounds menu_font = g_page0_window_bounds;
    catalogue::fill_clean(global_main_hdc);
    draw();
    if (!menu.empty()) {
        g_page0_window_bounds = menu_font;
        g_text_menu_needs_layout = 1;
        DrawTextMenu(menu.c_str(), hovered);
    }
    v.fresh = catalogue::look_at_screen_dc(global_main_hdc);
}

// Looks at the screen in the pump that takes this step, with the texts it is meant to show, and draws it fresh
// there with `draw`.
inline void look_and_draw_fresh(Visit& v, std::function<void()> draw, std::vector<std::string> meant = {})
{
    script().call([&v, draw, meant] {
        v.look = catalogue::look_at_screen_dc(global_main_hdc);
        v.meant.insert(v.meant.end(), meant.begin(), meant.end());
        draw_fresh_now(v, draw);
    });
}

// The world as its state stands: the frame and its panels, the view round the player's figure.
inline void world_now()
{
    Kit::world_behind();
}

// The world's frame loop entered over the screen the page shows (the screen the player comes from), looked at with
// the texts `meant` once the view has settled (its dissolve over, a few frames on), drawn fresh from the game's
// state there, and left.
inline void look_at_world_entered(Visit& v, std::vector<std::string> meant = {})
{
    RefreshAdventureInterfaceLayout();
    when([](const catalogue::Look&) { return g_world_scene_reveal_effect_pending == 0 && WorldViewRevealActive() == 0; },
         [&v, meant](const catalogue::Look&) {
             script().wait(4);
             look_and_draw_fresh(v, world_now, meant);
             script().call([] { g_adventure_world_exit_requested = 1; });
         });
    RunAdventureFrameLoop();
    script().reset();
    g_adventure_world_exit_requested = 0;
}

// The frame and its panels round a visit's view of the picture.
inline void visit_view_now(const char* picture)
{
    RedrawAdventureInterface();
    LoadVisitBackdropAndCopyToPage0(picture);
}

// A town's services screen as its state stands (while the screen waits, its menu level on top).
inline void town_now(int town)
{
    visit_view_now(TownBackdropPicture(town));
    DrawTownServicesScreen(town);
}

// A wizard's army's news over the news' view, as the newsflash shows it.
inline void news_now()
{
    visit_view_now("newsback.pic");
    DrawWizardNewsPage(g_wizard_news_text);
}

// The open town's shop as its state stands.
inline void shop_now()
{
    visit_view_now("buycards.pic");
    DrawTownBuyCardsScreen();
}

// The encounter's screen with a creature of the black wizard, whom the rows' creatures serve.
inline void encounter_now(int creature_type)
{
    DrawEncounterScreen(1, creature_type);
}

// The quest panel of the look shows no task running: none of the lines that tell the way to a task's town.
inline void expect_no_task_shown(const catalogue::Look& look)
{
    for (int line = 11; line <= 17; ++line) {
        std::string way = fixed_part(AdvLine(g_adv_queststatus, line));
        // The panel wraps its lines: a line's words stand apart from the blank they end with.
        while (!way.empty() && way.back() == ' ') way.pop_back();
        while (!way.empty() && way.front() == ' ') way.erase(way.begin());
        if (way.empty()) continue;
        for (const TextSeen& t : look.texts)
            EXPECT_EQ(t.text.find(way), std::string::npos) << "the quest panel still shows the task: \"" << t.text << "\"";
    }
}

// ---- lairs -------------------------------------------------------------------------------------------------------------

// The colour of the lairs the rows visit.
constexpr int kLairColour = 2;

// The card pool as it stands, to tell later which card it gained.
inline std::vector<int32_t> pool_now()
{
    return std::vector<int32_t>(std::begin(deck), std::end(deck));
}

// A card the pool holds more copies of than it did in `before`; -1 when none.
inline int gained_card(const std::vector<int32_t>& before)
{
    const auto copies = [](const auto& pool, int card) {
        int n = 0;
        for (int32_t e : pool) n += e != -1 && (e & 0xFFF) == card;
        return n;
    };
    for (int32_t e : deck)
        if (e != -1 && copies(deck, e & 0xFFF) > copies(before, e & 0xFFF)) return e & 0xFFF;
    return -1;
}

// A lair's screen of the rows' colour, what runs over it drawn by draw_fresh_now.
inline void lair_now()
{
    DrawLairScreen(kLairColour);
}

// The lair's screen with the card it gave over its view.
inline void lair_card_now(int colour, const std::vector<int32_t>& before)
{
    DrawLairScreen(colour);
    const int card = gained_card(before);
    if (card >= 0) show_card_image_dialog(card, 208, AdvLine(g_adv_lair, 18));
}


// Runs the lair event the script is set for, its last texts closed with Return.
inline void run_lair_event_to_its_end()
{
    for (int k = 0; k < 4; ++k) {
        script().wait(20);
        script().key(kEnter);
    }
    RunLairExplorationEvent(kLairColour);
    script().reset();
    g_debug_lair_event_type = -1;
}

// ---- encounters ----------------------------------------------------------------------------------------------------------

inline int ordinary_creature()
{
    for (int t = 1; t < WORLD_CREATURE_TYPES; ++t)
        if (g_valdrenne_monster_definitions[t].kind == 3) return t;
    return -1;
}

// The creature of a slot (7 the siege army's) met on the world as a creature of the black wizard: the encounter's
// screens in turn, each left with Return, the screen `looks_after` Returns into it looked at with the texts
// `meant`; the duel, if one is fought, ends with `result`. The encounter's choices are drawn fresh as the
// encounter's screen; a screen after the duel by `after` (its event's picture from what the event holds).
inline void meet(Visit& v, int slot, int result, int looks_after, std::vector<std::string> meant = {},
                 std::function<void()> after = {})
{
    g_set_duel_result = result;
    Kit::world_behind();
    for (int k = 0; k < 8; ++k) {
        script().wait(300);
        if (k == looks_after && k == 0) look_and_draw_fresh(v, [slot] { encounter_now(g_lair_or_monster_slots[slot].creature_type); }, meant);
        if (k == looks_after && k > 0 && after) look_and_draw_fresh(v, after, meant);
        if (k == looks_after && k > 0 && !after) look(v, meant);
        script().key(kEnter);
    }
    script().set_idle_limit(2000);
    RunWorldLairMonsterEncounter(slot, 1);
    script().reset();
}

// An ordinary creature of the black wizard next to the player, met with the duel's result, looked at `looks_after`
// Returns into the encounter: its choices (0), or the screen after the duel (won or lost), drawn fresh from what the
// duel's end holds: the cards won, the ante card lost.
inline void encounter(Visit& v, int result, int looks_after)
{
    const int type = ordinary_creature();
    g_monster_timer = 4;
    g_lair_or_monster_slots[0] = LairMonsterSlot{type, g_world_player_x + 8, g_world_player_y, 1, 0, 0, {}, 0};
    // A defeat's screen says what happened and how to go on.
    std::vector<std::string> meant;
    if (result == 0 && looks_after > 0) {
        char lost[256];
        checked_sprintf(lost, sizeof lost, AdvLine(g_adv_encounter_postduel, 32), BuildCreatureNameWithArticle(type));
        meant = {lost, AdvLine(g_adv_encounter_postduel, 33)};
    }
    // A victory's offer of a place's clue for the cards: the place's name and its cards stand on the plaque under it.
    if (result == 1 && looks_after > 0) {
        int r[4];
        EncounterRewardPlaqueRect(r);
        const RECT plaque{r[0], r[1], r[0] + r[2], r[1] + r[3]};
        for (int k = 0; k < WORLD_CASTLE_DUNGEON_SLOTS; ++k)
            for (int card : g_castle_dungeon_slots[k].reward_cards)
                if (card >= 0 && card < CARD_TABLE_ROWS)
                    v.within.push_back({global_cards_data[card].short_name, plaque, "the plaque of the place's cards"});
    }
    std::function<void()> after = [] { DrawEncounterRewardScreen(); };
    if (result == 0) after = [type] { DrawAnteCardLost(global_ante_cards[0][0], AdvLine(g_adv_encounter_postduel, 27), type, 0); };
    meet(v, 0, result, looks_after, meant, after);
}

// ---- the fixture -----------------------------------------------------------------------------------------------------------

class CatalogueScreens : public ScreenStateTest {
protected:
    static void SetUpTestSuite()
    {
        ScreenStateTest::SetUpTestSuite();
        start_card_drawing();
    }
    void SetUp() override
    {
        ScreenStateTest::SetUp();
        std::snprintf(g_player_name, sizeof g_player_name, "%s", catalogue::kLongestName);
        catalogue::set_clean_page([] { catalogue::fill_clean(global_main_hdc); });
        g_reveal_all_world_info = 0;
    }
    void TearDown() override
    {
        g_reveal_all_world_info = 0;
        catalogue::set_clean_page(nullptr);
        ScreenStateTest::TearDown();
    }
};

}  // namespace catkit
