// What a player reads on the adventure's screens, checked on the screen's pixels with the shipped generated texts
// and pictures: the world screen's status figures and amulet counts, the statistics screen's ledger and its tabs,
// the quest panel's next-duel bonus, the pre-duel screen's status boards, choice and ante card, the shop's hint and
// price tags, the card browser, the town's left column and backdrop border, the name entry's Done button and the
// world-magic panel after a town. Every text must lie inside the screen and its panel, show all of its glyphs and
// stand out from the pixels around it by at least 3:1 (legibility_kit.h).
#include "screen_state_kit.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "adventure/adventureStats.h"
#include "adventure/adventure_debug_menu.h"
#include "adventure/adventure_card_drawing.h"
#include "adventure/adventure_input.h"
#include "adventure/card_browser.h"
#include "adventure/card_shop.h"
#include "adventure/dungeonCluesScreen.h"
#include "adventure/encounter_rewards.h"
#include "adventure/cityInfoScreen.h"
#include "adventure/mapScreen.h"
#include "adventure/name_entry.h"
#include "adventure/portrait_sprites.h"
#include "adventure/screen_kit.h"
#include "adventure/shop_screen.h"
#include "adventure/visit_screen.h"
#include "adventure/world_lair_monster_encounter.h"
#include "adventure/world_magic_panel.h"
#include "adventure/world_panels.h"
#include "adventure/world_view.h"
#include "art/cardartlib_main.h"
#include "art/drawcardlib_main.h"
#include "art/mana_symbols.h"
#include "art/drawing.h"
#include "data/valdrenne_global_strings.h"
#include "art/opt57_valdrenne_core.h"
#include "data/card_db.h"
#include "data/rarity.h"
#include "duel/duel_card_state.h"
#include "duel/duel_handoff.h"
#include "legibility_kit.h"

ADVENTURE_TEST_FILE(loctest::kScreenStateFamilies);

namespace {

using namespace loctest;
// The fixture's colour (a batch may bring other kits' colour types into the namespace).
using advtest::Rgb;
using legibility::Look;
using legibility::Rect;
using legibility::Shot;

// A 640 x 480 design rectangle on the 1024 x 768 screen.
Rect design(int x, int y, int w, int h)
{
    return {S(x), S(y), S(x + w), S(y + h)};
}

// What one screen showed a player: each text's findings, and any other fault seen.
struct Findings {
    std::vector<std::string> faults;
    int texts = 0;

    void text(const Look& look, const Rect& panel, const std::string& what)
    {
        ++texts;
        const std::string fault = legibility::reads_well(look, panel, what);
        if (!fault.empty()) faults.push_back(fault);
    }
    void drawn(const Shot& shot, const std::string& text, int slot, int ink, const Rect& search, const Rect& panel,
               const std::string& what)
    {
        this->text(legibility::find_drawn_text(shot, text, slot, ink, search), panel, what + " \"" + text + "\"");
    }
    // A text painted into a picture, in the generator's caption colour; its box only has to lie in the panel.
    void painted(const Shot& shot, Rgb ink, const Rect& search, const Rect& panel, const std::string& what, int min_pixels = 20)
    {
        const Look look = legibility::find_painted_ink(shot, search, ink, 30);
        if (look.found && look.seen_pixels < min_pixels) {
            faults.push_back(what + ": only " + std::to_string(look.seen_pixels) + " pixels of its ink");
            return;
        }
        text(look, panel, what);
    }
    void fault(bool bad, const std::string& what)
    {
        if (bad) faults.push_back(what);
    }
};

// The share of the rectangle's pixels that two looks at the screen have alike.
double alike(const Shot& a, const Shot& b, const Rect& r)
{
    int same = 0, all = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            ++all;
            same += legibility::same(a.at(x, y), b.at(x, y)) ? 1 : 0;
        }
    return all > 0 ? static_cast<double>(same) / all : 0.0;
}

bool overlaps(const Rect& a, const Rect& b)
{
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// The words of a text, split at blanks and line breaks.
std::vector<std::string> words_of(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : text + " ") {
        if (c == ' ' || c == '\n') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

// The caption ink the generator paints labels into the adventure's pictures with.
const Rgb kCaptionInk{242, 232, 212};

// The frame piece the world view and the visit screens set on their picture's bottom edge, right of the middle, is
// part of the frame: nothing explains an alert there, so it carries no red tag (a player reads red as a warning).
void no_alert_tag(Findings& f, const Shot& shot, const std::string& screen)
{
    int red = 0;
    const Rect around = design(370, 300, 80, 30);
    for (int y = around.y0; y < around.y1; ++y)
        for (int x = around.x0; x < around.x1; ++x) {
            const Rgb c = shot.at(x, y);
            red += c.r > 140 && c.g < 70 && c.b < 70 ? 1 : 0;
        }
    ++f.texts;
    f.fault(red > 5, screen + ": a red tag of " + std::to_string(red) + " pixels stands on the picture's bottom edge");
}


// A label on the town's planks: whole and clear, and the plank under it one piece: a row of the plank just above the
// letters has no seam (a pixel standing out from the row's own colour) between the label's ends.
void plank_label(Findings& f, const Shot& shot, const std::string& label, int slot, const Rect& search)
{
    const Look look = legibility::find_drawn_text(shot, label, slot, 255, search);
    f.text(look, search, "the town's label \"" + label + "\"");
    if (!look.found) return;
    const int y = look.strokes.y0 - 2;
    std::vector<Rgb> row;
    for (int x = look.strokes.x0 - 4; x < look.strokes.x1 + 4; ++x) row.push_back(shot.at(x, y));
    std::vector<Rgb> sorted = row;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end(),
                     [](Rgb a, Rgb b) { return legibility::luminance(a) < legibility::luminance(b); });
    const Rgb plank = sorted[sorted.size() / 2];
    int seams = 0;
    for (const Rgb c : row) seams += std::abs(c.r - plank.r) > 40 || std::abs(c.g - plank.g) > 40 || std::abs(c.b - plank.b) > 40 ? 1 : 0;
    f.fault(seams > 0, "the town's label \"" + label + "\" stands on a plank with " + std::to_string(seams) + " seam pixels");
}

// The price tags of the shop's places from first on: each price whole on its tag's body, clear of the hole that
// ends 16 of the tag picture's 80 units in (a price centred on the whole tag touched the hole with its first digit).
void price_tags(Findings& f, const Shot& shot, int town, int first, const std::string& what)
{
    const int n = std::min(TownOfferCount(town), TOWN_SHOP_PLACES);
    for (int k = first; k < n; ++k) {
        if (g_town_shop_card_ids[k] < 0) continue;
        char price[64];
        std::snprintf(price, sizeof price, AdvLine(g_adv_visit_citybuy, 1), g_town_shop_card_prices[k]);
        const int j = 244 / n, jitter = g_town_shop_card_ids[k] & 7;
        const Rect tag{ScaleUiCoordinateFrom320(j * k + 44), ScaleUiY240(52 + jitter), ScaleUiCoordinateFrom320(j * k + 40 + j),
                       ScaleUiY240(64 + jitter)};
        const Rect body{tag.x0 + (tag.x1 - tag.x0) * 16 / 80 + 4, tag.y0, tag.x1, tag.y1};
        f.drawn(shot, price, 1, 27, Rect{tag.x0 - 8, tag.y0 - 8, tag.x1 + 8, tag.y1 + 8}, body, what);
    }
}

// The first creature type that roams the world and fights duels.
int roaming_creature_type()
{
    for (int t = 1; t < WORLD_CREATURE_TYPES; ++t)
        if (g_valdrenne_monster_definitions[t].kind >= 0 && g_valdrenne_monster_definitions[t].kind <= 10) return t;
    return -1;
}

// One screen of the table: how a player reaches it and what is read on it, and how many texts at least are looked at.
struct ScreenCase {
    const char* name;
    void (*look)(Findings& f);
    int texts;
};
void PrintTo(const ScreenCase& c, std::ostream* out)
{
    *out << c.name;
}

class Screens : public ScreenStateTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    void SetUp() override
    {
        ScreenStateTest::SetUp();
        DrawAdventureInterfaceLayout(1);
    }

    // ---- the world screen -------------------------------------------------------------------------------------------
    static void world_screen(Findings& f)
    {
        const Shot shot = legibility::take_screen();
        save_screen("legible-world.png");
        const Rect bottom = design(0, 328, 640, 152);
        // The four status figures, each under its caption in the panel above the strip.
        const int kCentres[4] = {88 + 18, 88 + 96, 88 + 171, 88 + 268};
        const std::string figures[4] = {std::to_string(Gold), std::to_string(g_food), std::to_string(CountDuelPoolEligibleTowns()),
                                        std::to_string(g_deck_active_card_count) + "/" + std::to_string(g_deck_total_card_count)};
        for (int k = 0; k < 4; ++k) {
            f.drawn(shot, figures[k], 4, g_world_ui_stats_color_index, design(kCentres[k] - 40, 347, 80, 19), design(88, 347, 294, 19),
                    "status figure");
            f.painted(shot, kCaptionInk, design(kCentres[k] - 36, 329, 72, 18), bottom, "caption of status figure " + std::to_string(k));
        }
        // The amulet counts beside the owned amulet magics' medallions.
        const int kCountX[5] = {100, 183, 262, 342, 425};
        for (int c = 0; c < 5; ++c)
            f.drawn(shot, std::to_string(g_amulet_inventory[c]), 4, g_world_ui_stats_color_index, design(kCountX[c] - 30, 385, 60, 30),
                    bottom, "amulet count " + std::to_string(c + 1));
    }

    static void menu_button(Findings& f)
    {
        int rect[4];
        GetAdventureRightClickMenuButtonRect(rect);
        const int inset = S(3);
        const Rect inner{rect[0] + inset, rect[1] + inset, rect[0] + rect[2] - inset, rect[1] + rect[3] - inset};
        for (const bool over : {false, true}) {
            g_mouse_x = over ? rect[0] + rect[2] / 2 : 10;
            g_mouse_y = over ? rect[1] + rect[3] / 2 : 700;
            DrawAdventureRightClickMenuButton();
            const Shot shot = legibility::take_screen();
            double lightest = 0, darkest = 1;
            Rgb light{}, dark{};
            for (int y = inner.y0; y < inner.y1; ++y)
                for (int x = inner.x0; x < inner.x1; ++x) {
                    const double l = legibility::luminance(shot.at(x, y));
                    if (l > lightest) lightest = l, light = shot.at(x, y);
                    if (l < darkest) darkest = l, dark = shot.at(x, y);
                }
            ++f.texts;
            const double ratio = legibility::contrast_ratio(light, dark);
            f.fault(ratio < 3.0, std::string(over ? "under the pointer" : "away from the pointer") + ": the bars stand " +
                                     std::to_string(ratio) + ":1 against the button's face");
        }
        g_mouse_x = g_mouse_y = 0;
    }

    // Every word of the quest panel's message in the panel's body font, whole, inside the panel's picture and clear
    // of its edges, of the white amulet's count and of the day clock, and tall enough to read.
    static void panel_words(Findings& f, const Shot& shot, const std::string& said)
    {
        int r[4];
        GetAdventureQuestPanelRect(r);
        const Rect picture{r[0], r[1], r[0] + r[2], r[1] + r[3]};
        const Rect inner{picture.x0 + S(4), picture.y0 + S(4), picture.x1 - S(4), picture.y1 - S(4)};
        const Look count = legibility::find_drawn_text(shot, std::to_string(g_amulet_inventory[4]), 4, g_world_ui_stats_color_index,
                                                       Rect{picture.x0, picture.y0, picture.x0 + S(70), picture.y1});
        f.text(count, picture, "the white amulet's count on the panel");
        const Rect clock = design(570, 349, 36, 36);
        for (const std::string& word : words_of(said)) {
            const Look look = legibility::find_drawn_text(shot, word, 1, 255, picture);
            f.text(look, inner, "the panel's word \"" + word + "\"");
            f.fault(look.found && overlaps(look.box, count.box), "the panel's word \"" + word + "\" covers the amulet's count");
            f.fault(look.found && overlaps(look.box, clock), "the panel's word \"" + word + "\" lies under the day clock");
        }
        // The body font's capitals: a player reads them at 10 pixels and more.
        const int capital = legibility::glyphs_of("H", 1).h;
        f.fault(capital < 10, "the panel's capitals are " + std::to_string(capital) + " pixels high");
    }

    static void play_first_panel(Findings& f)
    {
        // What the play-first reward leaves for the next duel (the creature's reward, and the dungeons' reward 0).
        g_next_duel_card_id = 0;
        DrawAdventureQuestStatusPanel(1);
        const Shot shot = legibility::take_screen();
        save_screen("legible-play-first.png");
        const std::string said = g_quest_panel_text;
        f.fault(said.find("first") == std::string::npos || said.find("card in play") != std::string::npos,
                "the panel does not say that the player plays first: " + said);
        panel_words(f, shot, said);
        g_next_duel_card_id = -1;
    }


    // ---- the world screen on a new day ----------------------------------------------------------------------------
    // A travel day forces the world's frame, which draws the status strip and the quest panel again but not the
    // amulet row: the white amulet and its count, at the panel's left end, must stay, with and without a task.
    static void world_screen_on_a_new_day(Findings& f)
    {
        const int town = town_of_kind(2);
        ASSERT_GE(town, 0);
        for (const bool task : {false, true}) {
            const std::string when = task ? "with a task running" : "with no task";
            g_current_quest_destination = task ? town : -1;
            g_current_quest_type = 2;
            g_current_quest_color = 3;
            g_current_quest_deadline = g_quest_restock_timer + 40;
            RefreshAdventureInterfaceLayout();
            DrawAdventureInterfaceLayout(1);
            const Shot whole = legibility::take_screen();
            g_adventure_ui_layout_dirty = 0;
            RenderAdventureWorldScene(g_world_player_x, g_world_player_y, 1);
            const Shot day = legibility::take_screen();
            save_screen(task ? "legible-new-day-task.png" : "legible-new-day.png");
            no_alert_tag(f, day, "the world view");
            const Rect row = design(64, 376, 380, 48);
            const double share = alike(whole, day, row);
            f.fault(share < 0.99, when + ": the amulet row shows " + std::to_string(share) + " of what the whole redraw showed");
            f.drawn(day, std::to_string(g_amulet_inventory[4]), 4, g_world_ui_stats_color_index, design(425 - 30, 385, 60, 30),
                    design(0, 328, 640, 152), "the white amulet's count " + when);
            // The world magics' seats below the panel stay as the whole redraw left them.
            f.fault(alike(whole, day, design(380, 427, 240, 48)) < 0.99, when + ": the panel covers the world magics' seats below it");
        }
        g_current_quest_destination = -1;
    }

    // ---- the quest panel with a task running --------------------------------------------------------------------
    static void quest_panel_with_a_task(Findings& f)
    {
        // The town with the longest name, a siege near it and a bonus for the next duel: a long message.
        int town = -1;
        size_t longest = 0;
        for (int i = 0; i < WORLD_TOWN_SLOTS; ++i) {
            if (g_town_slots[i].kind != 2 && g_town_slots[i].kind != 3) continue;
            const size_t n = std::strlen(BuildTownDisplayName(i));
            if (n > longest) longest = n, town = i;
        }
        ASSERT_GE(town, 0);
        g_current_quest_destination = town;
        g_current_quest_type = 2;
        g_current_quest_color = 3;
        g_current_quest_deadline = g_quest_restock_timer + 40;
        g_current_quest_data = -1;
        g_next_duel_life_delta = 2;
        DrawAdventureInterfaceLayout(1);
        const Shot shot = legibility::take_screen();
        save_screen("legible-quest-panel.png");
        const std::string said = g_quest_panel_text;
        f.fault(said.find(BuildTownDisplayName(town)) == std::string::npos, "the panel does not name the task's town: " + said);
        panel_words(f, shot, said);
        g_next_duel_life_delta = 0;
        g_current_quest_destination = -1;
    }

    // ---- the city information screen ----------------------------------------------------------------------------
    // The title and the amulet counts stand above the frame's gold line; the column headings on their bar and every
    // text of the rows (a friendly city, cities held by the red and the black wizard, the others) read against the
    // row's ground.
    static void city_information(Findings& f)
    {
        int n = 0;
        for (int i = 0; i < WORLD_TOWN_SLOTS && n < 9; ++i) {
            TownSlot& t = g_town_slots[i];
            if (t.kind != 2 && t.kind != 3) continue;
            t.flags |= 0x02;
            if (n == 1) t.flags |= 0x01;
            if (n == 2) t.holder_colour = 4;
            if (n == 3) t.holder_colour = 1;  // written in black
            ++n;
        }
        ASSERT_EQ(n, 9);
        script().wait(2);
        script().call([&] {
            const Shot shot = legibility::take_screen();
            save_screen("legible-city-info.png");
            const Rect screen{0, 0, 1024, 768};
            // The frame's top edge: the first gold row down the middle of the band between the amulets and Done.
            int frame_top = 0;
            for (int y = S(20); y < S(90) && frame_top == 0; ++y) {
                const Rgb c = shot.at(S(470), y);
                if (c.r > 200 && c.g > 160 && c.b < 130) frame_top = y;
            }
            ++f.texts;
            f.fault(frame_top == 0, "no gold line of the frame found above the headings");
            const Look title = legibility::find_drawn_text(shot, ScreenKitButtonText("cityInfo", 0), 7, 200, design(20, 20, 300, 40));
            f.text(title, screen, "the title");
            f.fault(title.found && frame_top != 0 && title.strokes.y1 > frame_top,
                    "the title " + legibility::describe(title.strokes) + " crosses the frame's gold line at row " + std::to_string(frame_top));
            for (int c = 0; c < 5; ++c) {
                const Look count = legibility::find_drawn_text(shot, std::to_string(g_amulet_inventory[c]), 4, 254,
                                                               design(204 + 42 * c - 15, 30, 30, 25));
                f.text(count, screen, "amulet count " + std::to_string(c + 1));
                f.fault(count.found && frame_top != 0 && count.strokes.y1 > frame_top, "amulet count " + std::to_string(c + 1) +
                                                                                            " crosses the frame's gold line");
            }
            static const int kHeadingX[6] = {105, 84, 179, 304, 460, 575};
            for (int i = 1; i < 6; ++i)
                f.drawn(shot, ScreenKitButtonText("cityInfo", i), 7, 200, design(kHeadingX[i] - 60, 56, 120, 26), screen, "a heading");
            const std::vector<int32_t> towns = BuildCityInfoTownList();
            for (int k = 0; k < CITY_INFO_ROWS && k < static_cast<int>(towns.size()); ++k) {
                const int town = towns[static_cast<size_t>(k)];
                const Rect row{(48 * 1024 + 512) / 640, S(82) + k * S(42), (48 * 1024 + 512) / 640 + S(561), S(82) + (k + 1) * S(42)};
                const int ink = CityInfoLabelColour(town);
                char first[128], second[128];
                SplitMapTooltipTextIntoTwoLines(BuildTownDisplayName(town), first, second, sizeof first);
                const std::string where = " in row " + std::to_string(k);
                f.drawn(shot, first, 1, ink, row, row, "the town's name" + where);
                if (second[0] != '\0') f.drawn(shot, second, 1, ink, row, row, "the town's name" + where);
                f.drawn(shot, GetTownCardDescription(town), 1, ink, row, row, "the wanted cards" + where);
                if ((g_town_slots[town].flags & 0x01) != 0) f.drawn(shot, "X", 1, ink, row, row, "the friendly mark" + where);
            }
        });
        script().key('d');
        ShowCityInfoScreen();
    }

    // ---- the world map's views and the journal --------------------------------------------------------------------
    // With every place revealed (the most labels a map can carry): each label line whole and clear, inside the
    // screen and off the panels over the map, off every town's picture, and apart from every other label; the journal's
    // line on its plate above the map, no label under it.
    struct MapLine {
        std::string text;
        int colour;
        int town;
        bool unique;
    };

    static std::vector<MapLine> map_lines(int view)
    {
        std::vector<MapLine> lines;
        std::vector<std::string> seen;
        auto add = [&](const std::string& text, int colour, int town) {
            if (text.empty()) return;
            lines.push_back({text, colour, town, true});
            seen.push_back(text);
        };
        for (int town = 0; town < WORLD_TOWN_SLOTS; ++town) {
            const TownSlot& t = g_town_slots[town];
            if (t.kind < 2) continue;
            int sx = 0, sy = 0;
            MapTileScreenPoint(t.tile_x, t.tile_y, &sx, &sy);
            if (sx < 0 || sx > 1024 - 8 || sy < 0 || sy > 768 - 8) continue;
            const int colour = MapTownLabelColour(town);
            char first[128], second[128];
            SplitMapTooltipTextIntoTwoLines(FormatWorldLocationName(town), first, second, sizeof first);
            if (view != MAP_VIEW_TRADE || t.kind == 4) {
                add(first, colour, town);
                add(second, colour, town);
            }
            if (view != MAP_VIEW_TRADE) continue;
            add(GetPluralCardClassNameFromColorMask(t.wanted), colour, town);
            for (int k = 0; k < WORLD_MAGIC_COUNT && town != 0; ++k)
                if (Scards[k].town == town && g_adv_worldmagic_names[k] != nullptr) add(g_adv_worldmagic_names[k], colour, town);
        }
        for (MapLine& l : lines) l.unique = std::count(seen.begin(), seen.end(), l.text) == 1;
        return lines;
    }

    static std::vector<Rect> town_pictures()
    {
        std::vector<Rect> pictures;
        for (int y = 0; y < WORLD_TILES; ++y)
            for (int x = 0; x < WORLD_TILES; ++x) {
                if ((GetWorldMapPixelFlags(x, y) & 0x10) == 0) continue;
                int sx = 0, sy = 0;
                MapTileScreenPoint(x, y, &sx, &sy);
                if (sx < 0 || sx > 1024 - 8 || sy < 0 || sy > 768 - 8) continue;
                int r[4];
                MapTownPictureRect(x, y, r);
                pictures.push_back(Rect{r[0], r[1], r[0] + r[2], r[1] + r[3]});
            }
        return pictures;
    }

    static void map_labels(Findings& f, const Shot& shot, int view, const std::vector<Rect>& panels, const std::string& what)
    {
        const Rect screen{0, 0, 1024, 768};
        const std::vector<Rect> pictures = town_pictures();
        std::vector<std::pair<Rect, std::string>> found;
        for (const MapLine& line : map_lines(view)) {
            const TownSlot& t = g_town_slots[line.town];
            int sx = 0, sy = 0;
            MapTileScreenPoint(t.tile_x, t.tile_y, &sx, &sy);
            const Rect near{std::max(0, sx - S(150)), std::max(0, sy - S(80)), std::min(1024, sx + S(150)), std::min(768, sy + S(80))};
            const Look look = legibility::find_drawn_text(shot, line.text, 1, line.colour, near);
            const std::string name = what + " label \"" + line.text + "\"";
            f.text(look, screen, name);
            if (!look.found) continue;
            for (const Rect& p : panels) f.fault(overlaps(look.strokes, p), name + " lies under a panel " + legibility::describe(p));
            for (const Rect& p : pictures)
                f.fault(overlaps(look.box, p), name + " " + legibility::describe(look.box) + " covers a town's picture " + legibility::describe(p));
            if (!line.unique) continue;
            for (const auto& [box, other] : found)
                f.fault(overlaps(Rect{look.strokes.x0 - 1, look.strokes.y0, look.strokes.x1 + 1, look.strokes.y1}, box),
                        name + " runs into \"" + other + "\"");
            found.emplace_back(look.strokes, line.text);
        }
    }

    static void world_map_and_journal(Findings& f)
    {
        g_reveal_all_world_info = 1;
        const std::vector<Rect> map_panels{design(0, 0, 640, 33), design(0, 133, 43, 233)};
        script().wait(3);
        script().call([&] {
            const Shot shot = legibility::take_screen();
            save_screen("legible-map-names.png");
            map_labels(f, shot, MAP_VIEW_NAMES, map_panels, "the names view's");
        });
        click_design(148, 5, 94, 28);  // Trade Info, in the right view slot
        script().wait(3);
        script().call([&] {
            const Shot shot = legibility::take_screen();
            save_screen("legible-map-trade.png");
            map_labels(f, shot, MAP_VIEW_TRADE, map_panels, "the trade view's");
        });
        script().key('d');
        ShowWorldMapScreen(MAP_VIEW_NAMES);

        // The journal: a visit to a city and a castle's treasure, its longest kind of line.
        int city = -1;
        for (int i = 0; i < WORLD_TOWN_SLOTS && city < 0; ++i)
            if (g_town_slots[i].kind == 2 || g_town_slots[i].kind == 3) city = i;
        ASSERT_GE(city, 0);
        g_journal_entry_count = 0;
        std::memset(g_journal_entries, 0, sizeof g_journal_entries);
        // An empty journal has no line to show: no bare plate stands over its map.
        script().wait(3);
        script().call([&f] {
            const Shot shot = legibility::take_screen();
            int r[4];
            GetMapJournalPlateRect(r);
            int dark = 0;
            for (int y = r[1]; y < r[1] + r[3]; ++y)
                for (int x = r[0]; x < r[0] + r[2]; ++x) dark += legibility::luminance(shot.at(x, y)) < 0.05 ? 1 : 0;
            ++f.texts;
            f.fault(dark * 2 > r[2] * r[3], "an empty journal shows a bare plate of " + std::to_string(dark) + " dark pixels");
        });
        script().key('d');
        RunStatsWorldMapJournalMenu();
        g_journal_entries[0] = JournalEntry{4, 0x80 | 3, g_town_slots[city].tile_x, g_town_slots[city].tile_y};
        g_journal_entries[1] = JournalEntry{1, city, g_town_slots[city].tile_x, g_town_slots[city].tile_y};
        g_journal_entry_count = 2;
        for (int line = 0; line < 2; ++line) {
            script().wait(3);
            script().call([&f, line] {
                const Shot shot = legibility::take_screen();
                save_screen(line == 0 ? "legible-journal.png" : "legible-journal-2.png");
                int r[4];
                GetMapJournalPlateRect(r);
                const Rect plate{r[0], r[1], r[0] + r[2], r[1] + r[3]};
                const std::string text = BuildJournalEntryText(line);
                int size = 0;
                // The plate may break a long line in two: its words, each whole on the plate.
                for (const std::string& word : words_of(text)) {
                    const Look look = legibility::find_fitted_text(shot, word, g_page0_window_bounds.font_slot, 255, plate, 9, &size);
                    f.text(look, plate, "the journal's word \"" + word + "\"");
                }
                // The map under the lines is the same for both: its labels are looked at once.
                if (line == 0)
                    map_labels(f, shot, MAP_VIEW_JOURNAL, {plate, design(499, 5, 94, 28), design(0, 110, 21, 279)}, "the journal's");
            });
            script().key(0x5000);  // Down: the next line
            script().wait(1);
        }
        script().key('d');
        RunStatsWorldMapJournalMenu();
        g_reveal_all_world_info = 0;
    }

    // ---- the plaque of a place's treasure after a won duel ----------------------------------------------------------
    // The place whose clue is offered for the cards, with the three cards of the longest names the catalogue has:
    // every word of the plaque whole and clear between its edges.
    static void reward_plaque(Findings& f)
    {
        const int longest[3] = {FindCardIndexByCsvid(728), FindCardIndexByCsvid(733), FindCardIndexByCsvid(807)};
        for (const int card : longest) ASSERT_GE(card, 0);
        for (int slot = 0; slot < WORLD_CASTLE_DUNGEON_SLOTS; ++slot) g_castle_dungeon_slots[slot].reward_cards[0] = -1;
        CastleDungeonSlot& place = g_castle_dungeon_slots[5];
        for (int k = 0; k < 3; ++k) place.reward_cards[k] = longest[k];
        place.clue_bits = 0;
        place.rules = 0x01;
        const int type = roaming_creature_type();
        ASSERT_GT(type, 0);
        script().wait(20);
        script().call([&] {
            const Shot shot = legibility::take_screen();
            save_screen("legible-reward-plaque.png");
            int r[4];
            EncounterRewardPlaqueRect(r);
            const Rect plaque{r[0], r[1], r[0] + r[2], r[1] + r[3]};
            std::string said = std::string(GetDungeonName(5)) + " ";
            for (const int card : longest) said += std::string(global_cards_data[card].short_name) + ", ";
            said += AdvLine(g_adv_encounter_postduel, 1);
            // The place's name and its cards in one colour, its rules in another.
            for (const std::string& word : words_of(said)) {
                Look look = legibility::find_fitted_text(shot, word, 1, 202, plaque, 10);
                if (!look.found || look.seen_fraction() < 0.97) look = legibility::find_fitted_text(shot, word, 1, 200, plaque, 10);
                f.text(look, Rect{plaque.x0 + S(8), plaque.y0 + S(8), plaque.x1 - S(8), plaque.y1 - S(8)},
                       "the plaque's word \"" + word + "\"");
            }
        });
        script().key(kEnter);  // the cards
        SettleEncounterRewards(type, 1, 0, false);
    }

    // ---- long card titles ------------------------------------------------------------------------------------------
    // A card as the adventure's screens draw it whole (the shop's question, the rewards, the browser's view): the
    // title of every card with a long name stops left of its casting cost instead of running under its symbols.
    static void long_card_titles(Findings& f)
    {
        const PageBounds page{0, 0, 0, 1024, 768, 1, 15, 4, 0};
        // The card drawing as the program starts it, with the card frames, their palette and the mana symbols.
        const std::string root = advtest::AdventureEnvironment::data_path();
        ASSERT_EQ(CardArtLib_InitializeFromRoot(root.c_str()), 1);
        ASSERT_EQ(DrawCardLib_InitializeFromRoot(root.c_str()), 1);
        int looked = 0;
        for (int card = 0; card < CARD_TABLE_ROWS; ++card) {
            const int id = global_cards_data[card].card_id;
            if (id <= 0 || id >= global_available_slots) continue;
            const RawCardRecord& r = global_raw_cards_storage[id];
            if (r.name == nullptr || std::strlen(r.name) < 20 || r.kind_code == 0 || r.kind_code == 5 || r.kind_code == 8) continue;
            uint8_t cost[9];
            CardRecordCostBytes(r.cost, r.cost_byte8, cost);
            char text[256];
            BuildCostString(cost, text, sizeof text);
            int symbols = 0;
            for (const char* p = text; *p != '\0' && GetNextManaSymbol(&p) != 0;) ++symbols;
            if (symbols == 0) continue;
            // The card at each size the adventure draws a full card (its screens, the card browser and the lair's
            // panels, the shop's question), and the same card without its name: what differs is the title.
            for (const auto& [w, h] : {std::pair{80, 112}, std::pair{75, 112}, std::pair{68, 102}}) {
                int rect[4];
                AdventureCardScreenRect(10, 10, w, h, 1, rect);
                const RECT face{rect[0], rect[1], rect[2], rect[3]};
                std::vector<Rgb> nameless;
                for (const bool named : {false, true}) {
                    FillGraphicsRect(&page, 0, 0, 1024, 768, 0);
                    RawCardRecord drawn = r;
                    if (!named) drawn.name = "";
                    DrawFullCard(global_main_hdc, &face, &drawn, 0, 1, 0, g_ui_artist_line);
                    if (!named)
                        for (int y = rect[1]; y < rect[3]; ++y)
                            for (int x = rect[0]; x < rect[2]; ++x) nameless.push_back(advtest::screen_pixel(x, y));
                }
                // The card's face is 200 x 300 units mapped onto its rectangle as the card drawing maps it: its cost
                // ends 190 units across, each symbol 12 units wide.
                const int saved = SaveDC(global_main_hdc);
                SetMapMode(global_main_hdc, MM_ISOTROPIC);
                SetWindowExtEx(global_main_hdc, 200, 300, nullptr);
                SetViewportExtEx(global_main_hdc, rect[2] - rect[0], rect[3] - rect[1], nullptr);
                SetWindowOrgEx(global_main_hdc, 100, 150, nullptr);
                SetViewportOrgEx(global_main_hdc, (rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2, nullptr);
                POINT edge{190 - 12 * symbols, 0};
                LPtoDP(global_main_hdc, &edge, 1);
                RestoreDC(global_main_hdc, saved);
                const int cost_left = edge.x;
                int under = 0;
                for (int y = rect[1]; y < rect[3]; ++y)
                    for (int x = cost_left; x < rect[2]; ++x)
                        under += legibility::same(advtest::screen_pixel(x, y),
                                                  nameless[static_cast<size_t>(y - rect[1]) * static_cast<size_t>(rect[2] - rect[0]) +
                                                           static_cast<size_t>(x - rect[0])])
                                     ? 0
                                     : 1;
                if (under > 0) save_screen("legible-long-title.png");
                ++looked;
                ++f.texts;
                f.fault(under > 0, std::string("the title \"") + r.name + "\" runs under its casting cost at " +
                                       std::to_string(rect[2] - rect[0]) + " pixels wide (" + std::to_string(under) + " pixels of it there)");
            }
        }
        f.fault(looked < 5, "only " + std::to_string(looked) + " cards with long names were looked at");
        DrawCardLib_Shutdown();
        CardArtLib_Shutdown();
    }

    // ---- the statistics screen --------------------------------------------------------------------------------------
    static void statistics_screen(Findings& f)
    {
        // Every world magic owned, so that each of the twelve buttons stands where the player can meet it.
        const int magics = g_world_magic_bitmap;
        g_world_magic_bitmap = 0xfff;
        script().wait(3);
        script().call([&] {
            const Shot shot = legibility::take_screen();
            save_screen("legible-statistics.png");
            // The world magics' buttons stand on the journey's parchment: just outside each corner of a button, where
            // no other button is, the ground is the light parchment, not the dark wood of the frame.
            std::vector<Rect> buttons;
            for (int k = 0; k < 12; ++k) {
                const MenuControl& c = g_stats_menu_controls[10 + k];
                buttons.push_back(Rect{c.x, c.y, c.x + c.width, c.y + c.height});
            }
            const int margin = design(0, 0, 3, 3).x1;
            for (const Rect& b : buttons)
                for (const int x : {b.x0 - margin, b.x1 - 1 + margin})
                    for (const int y : {b.y0 - margin, b.y1 - 1 + margin}) {
                        bool on_button = false;
                        for (const Rect& o : buttons) on_button |= x >= o.x0 && x < o.x1 && y >= o.y0 && y < o.y1;
                        if (on_button) continue;
                        ++f.texts;
                        f.fault(x < 0 || x >= shot.w || y < 0 || y >= shot.h || legibility::luminance(shot.at(x, y)) < 0.45,
                                "a world magic's button at " + std::to_string(b.x0) + ", " + std::to_string(b.y0) +
                                    " reaches past the parchment (" + std::to_string(x) + ", " + std::to_string(y) + ")");
                    }
            const Rect ledger = design(0, 230, 200, 140);  // the wood column left of the journey's parchment
            const struct {
                int x, y;
                std::string figure;
            } figures[4] = {{79, 258, std::to_string(Gold)},
                            {183, 258, std::to_string(g_food)},
                            {79, 312, std::to_string(CountDuelPoolEligibleTowns())},
                            {183, 312, std::to_string(g_deck_active_card_count) + "/" + std::to_string(g_deck_total_card_count)}};
            for (const auto& fig : figures) {
                f.drawn(shot, fig.figure, 4, 183, design(fig.x - 40, fig.y - 12, 80, 24), ledger, "ledger figure");
                f.painted(shot, kCaptionInk, design(fig.x - 40, fig.y - 28, std::min(80, 198 - (fig.x - 40)), 18), ledger,
                          "caption above the figure at " + std::to_string(fig.x) + ", " + std::to_string(fig.y));
            }
            for (int c = 0; c < 5; ++c)
                f.drawn(shot, std::to_string(g_amulet_inventory[c]), 4, 183, design(41 + 37 * c - 18, 341, 36, 24), ledger,
                        "amulet count");
            f.painted(shot, kCaptionInk, design(10, 320, 186, 16), ledger, "caption of the amulet counts");
            // The tabs' captions on their faces.
            const int tabs[3][3] = {{403, 84, 0}, {492, 72, 1}, {572, 49, 2}};
            for (const auto& t : tabs) {
                const Rect face = design(t[0], 7, t[1], 23);
                f.text(legibility::find_painted_ink(shot, face, legibility::palette_rgb(10), 24), face,
                       std::string("tab caption \"") + ScreenKitButtonText("statText", t[2]) + "\"");
            }
        });
        script().key('d');
        RunAdventureStatsMenu();
        g_world_magic_bitmap = magics;
        // The first tab opens the wizards' standings, so its caption names them.
        const std::string first_tab = ScreenKitButtonText("statText", 0);
        f.fault(first_tab.find("Wizard") == std::string::npos, "the tab that opens the wizards' standings reads \"" + first_tab + "\"");
    }

    // ---- the statistics screen with the longest names and no duel yet -----------------------------------------------
    // The plate under the portrait holds the longest name a player can give, whole and between its ends, at a size
    // still read easily; before any duel the grid of creatures is empty and no bare track stands beside it.
    static void statistics_with_a_long_name(Findings& f)
    {
        static const char* const kNames[] = {"Maximilian Wolfgang Hawke", "MARGUERITE WOLLSTONECRAFT"};
        static size_t name = 0;
        for (name = 0; name < 2; ++name) {
            ASSERT_EQ(std::strlen(kNames[name]), 25u);
            std::snprintf(g_player_name, sizeof g_player_name, "%s", kNames[name]);
            script().wait(3);
            script().call([&] {
                const Shot shot = legibility::take_screen();
                save_screen(name == 0 ? "legible-statistics-name.png" : "legible-statistics-wide-name.png");
                const Rect plate = design(10, 189, 190, 34);
                int size = 0;
                const Look look = legibility::find_fitted_text(shot, kNames[name], 4, 28, design(0, 180, 210, 50), 6, &size);
                f.text(look, plate, std::string("the name \"") + kNames[name] + "\"");
                const int capital = size > 0 ? [&] {
                    const int kept = GetFontStyleSize(4);
                    SetFontStyleSize(4, size);
                    const int h = legibility::glyphs_of("H", 4).h;
                    SetFontStyleSize(4, kept);
                    return h;
                }()
                                             : 0;
                f.fault(capital < 9, std::string("the name \"") + kNames[name] + "\" is written with capitals of " +
                                         std::to_string(capital) + " pixels");
                // The grid's column of the track: the parchment, not a black bar.
                const Rect track = design(227, 43, 14, 150);
                int dark = 0;
                for (int y = track.y0; y < track.y1; ++y)
                    for (int x = track.x0; x < track.x1; ++x) dark += legibility::luminance(shot.at(x, y)) < 0.02 ? 1 : 0;
                ++f.texts;
                f.fault(dark * 20 > (track.x1 - track.x0) * (track.y1 - track.y0),
                        "a bare black track of " + std::to_string(dark) + " pixels stands beside the empty grid");
            });
            script().key('d');
            RunAdventureStatsMenu();
        }
    }

    // ---- the pre-duel screen ----------------------------------------------------------------------------------------
    static void preduel_screen(Findings& f)
    {
        const int type = roaming_creature_type();
        ASSERT_GT(type, 0);
        // A quest running, so that the fifth board has its text.
        const int town = town_of_kind(2);
        ASSERT_GE(town, 0);
        g_current_quest_destination = town;
        g_current_quest_type = 2;
        g_current_quest_deadline = g_quest_restock_timer + 40;
        g_lair_or_monster_slots[0] = LairMonsterSlot{type, g_world_player_x + 8, g_world_player_y, 1, 0, 0, {}, 0};
        g_set_duel_result = 0;
        script().wait(300);
        script().call([&] {
            const Shot shot = legibility::take_screen();
            save_screen("legible-preduel.png");
            Rect boards[5];
            for (int b = 0; b < 5; ++b) {
                int r[4];
                EncounterStatusBoardRect(b, r);
                boards[b] = {r[0], r[1], r[0] + r[2], r[1] + r[3]};
            }
            for (int a = 0; a < 5; ++a)
                for (int b = a + 1; b < 5; ++b) {
                    const bool apart = boards[a].x1 <= boards[b].x0 || boards[b].x1 <= boards[a].x0 || boards[a].y1 <= boards[b].y0 ||
                                       boards[b].y1 <= boards[a].y0;
                    f.fault(!apart, "status boards " + std::to_string(a) + " " + legibility::describe(boards[a]) + " and " +
                                        std::to_string(b) + " " + legibility::describe(boards[b]) + " overlap");
                }
            const std::string figures[4] = {std::to_string(Gold), std::to_string(g_food),
                                            std::to_string(g_deck_active_card_count) + "/" + std::to_string(g_deck_total_card_count),
                                            std::to_string(CountDuelPoolEligibleTowns())};
            for (int b = 0; b < 4; ++b) {
                f.drawn(shot, figures[b], 1, 210, boards[b], boards[b], "the figure of board " + std::to_string(b));
                const Rect caption{boards[b].x0, boards[b].y0, boards[b].x1, boards[b].y0 + (boards[b].y1 - boards[b].y0) * 2 / 5};
                f.painted(shot, kCaptionInk, caption, boards[b], "the caption of board " + std::to_string(b));
            }
            // The quest status on the fifth board: every line inside it.
            const Look quest = legibility::find_painted_ink(shot, Rect{S(380), S(320), 1024, 768}, legibility::palette_rgb(210), 0);
            f.text(quest, boards[4], "the quest status");
            // The player's ante card as it is drawn alone: the choice's box covers none of it.
            const int card = global_ante_cards[0][0];
            int r[4];
            AdventureCardScreenRect(10, 24, 80, 112, 1, r);
            DrawAdventureCard(card, 10, 24, 1, nullptr);
            const Shot alone = legibility::take_screen();
            const Rect inside{r[0] + 4, r[1] + 4, r[2] - 4, r[3] - 4};
            const double share = alike(shot, alone, inside);
            f.fault(share < 0.99, "the choice covers the player's ante card: " + std::to_string(share) + " of it shows");
            const Rect corner{r[2] - S(60), r[3] - S(40), r[2] - 4, r[3] - 4};
            f.fault(alike(shot, alone, corner) < 1.0, "the choice covers the ante card's power and toughness");
        });
        script().key(kEnter);  // the fight, lost
        for (int i = 0; i < 8; ++i) {
            script().wait(200);
            script().key(kEnter);
        }
        RunWorldLairMonsterEncounter(0, 1);
        script().reset();
        g_current_quest_destination = -1;
    }

    // ---- the defeat's screen ------------------------------------------------------------------------------------------
    // A duel against a roaming creature lost: the screen of each lost ante card says what happened and how to go on,
    // both whole and clear on the defeat's picture; a click goes on.
    static void defeat_screen(Findings& f)
    {
        const int type = roaming_creature_type();
        ASSERT_GT(type, 0);
        g_lair_or_monster_slots[0] = LairMonsterSlot{type, g_world_player_x + 8, g_world_player_y, 1, 0, 0, {}, 0};
        g_set_duel_result = 0;
        // Deck 2 holds every card of the deck that plays as well: the card lost leaves it too, and the screen says so.
        for (int32_t& e : deck)
            if (e != -1) e |= 1 << 17;
        char other_deck[128];
        std::snprintf(other_deck, sizeof other_deck, AdvLine(g_adv_encounter_postduel, 35), 2);
        static std::string lost_too;
        lost_too = other_deck;
        static int screens = 0;
        screens = 0;
        static std::function<void()> look;
        look = [&f, type] {
            // Each lost card's screen in turn, until the encounter has ended.
            if (g_duels_fought == 0 || screens >= 3) return;
            script().wait(30);
            script().call([&f, type] {
                const Shot shot = legibility::take_screen();
                save_screen("legible-defeat.png");
                const Rect screen{0, 0, 1024, 768};
                char heading[256];
                std::snprintf(heading, sizeof heading, AdvLine(g_adv_encounter_postduel, 32), BuildCreatureNameWithArticle(type));
                f.drawn(shot, heading, 4, 255, design(0, 0, 640, 80), screen, "the defeat's heading");
                f.drawn(shot, AdvLine(g_adv_encounter_postduel, 33), 4, 255, design(0, 420, 640, 60), screen, "the defeat's way on");
                f.drawn(shot, lost_too, 4, 255, design(220, 200, 420, 100), screen, "the other deck that lost the card");
                ++screens;
            });
            script().click(S(500), S(300));  // a click anywhere goes on
            script().wait(5);
            script().call(look);
        };
        script().wait(300);
        script().key(kEnter);  // the fight, lost
        script().wait(5);
        script().call(look);
        RunWorldLairMonsterEncounter(0, 1);
        script().reset();
        f.fault(screens == 0, "no defeat screen was shown");
    }

    // ---- towns, the shop, the card browser --------------------------------------------------------------------------
    static void town_shop_and_world_magic(Findings& f)
    {
        const int town = town_of_kind(2);
        ASSERT_GE(town, 0);
        // Another city sells a world magic: leaving this one shows the world-magic panel.
        int other = -1;
        for (int i = 0; i < WORLD_TOWN_SLOTS && other < 0; ++i)
            if (i != town && g_town_slots[i].kind >= 2) other = i;
        ASSERT_GE(other, 0);
        Scards[3].town = other;
        Scards[3].price = 400;
        const Shot world = legibility::take_screen();
        // The gold line along the backdrop's bottom edge, unbroken: every column of the edge shows gold in its last rows.
        auto border_whole = [&](const Shot& shot, const std::string& screen) {
            int best = 0;
            for (int x = S(64) + 8; x < S(576) - 8; ++x) {
                bool gold = false;
                for (int y = S(328) - 6; y <= S(328) + 2 && !gold; ++y) {
                    const Rgb c = shot.at(x, y);
                    gold = c.r > 170 && c.g > 130 && c.b < 140 && c.r > c.b + 60;
                }
                best += gold ? 1 : 0;
            }
            const int width = S(576) - 8 - (S(64) + 8);
            f.fault(best < width * 97 / 100, screen + ": the backdrop's gold border shows " + std::to_string(best) + " of " +
                                                 std::to_string(width) + " pixels");
        };
        script().wait(400);
        script().call([&] {
            const Shot shot = legibility::take_screen();
            save_screen("legible-town.png");
            border_whole(shot, "the town");
            no_alert_tag(f, shot, "the town");
            // The fourth button of the left column shows the portrait, as on the world screen.
            const Rect button = design(3, 236, 57, 54);
            const double share = alike(world, shot, button);
            f.fault(share < 0.95, "the town's fourth left button differs from the world screen's portrait button (" +
                                      std::to_string(share) + " alike)");
            // The five icons' labels on their planks under the icons.
            for (int k = 0; k < 5; ++k) {
                const MenuControl& icon = g_town_icon_menu_controls[k];
                const Rect under{icon.x - S(60), icon.y + icon.height / 2, icon.x + icon.width + S(60), icon.y + icon.height / 2 + S(40)};
                plank_label(f, shot, g_town_button_labels[icon.aux], g_page0_window_bounds.font_slot, under);
            }
            g_town_hint_pair_index = 0;
            g_town_hint_offer_slot_index = 0;
        });
        // The pointer over an icon lights its ring: the label's plank stays drawn over the ring, whole (the lit ring
        // drawn alone would run through the label's letters).
        script().move(S(84 + 85), S(48 + 46));
        script().wait(5);
        script().call([&] {
            const Shot shot = legibility::take_screen();
            save_screen("legible-town-hover.png");
            const MenuControl& icon = g_town_icon_menu_controls[3];
            const Rect under{icon.x - S(60), icon.y + icon.height / 2, icon.x + icon.width + S(60), icon.y + icon.height / 2 + S(40)};
            plank_label(f, shot, g_town_button_labels[icon.aux], g_page0_window_bounds.font_slot, under);
        });
        click_design(84, 48, 170, 93);  // buy cards: the hint comes first
        script().wait(300);
        script().call([&] {
            const Shot shot = legibility::take_screen();
            save_screen("legible-hint.png");
            const Rect panel = design(220, 52, 197, 271);
            f.text(legibility::find_painted_ink(shot, panel, legibility::palette_rgb(254), 0), panel, "the hint");
        });
        script().key(kEnter);
        script().wait(300);
        script().call([&] {
            const Shot shot = legibility::take_screen();
            save_screen("legible-shop.png");
            border_whole(shot, "the shop");
            no_alert_tag(f, shot, "the shop");
            const Rect backdrop = design(64, 48, 512, 280);
            f.drawn(shot, AdvLine(g_adv_visit_citybuy, 0), 1, 27, design(200, 40, 240, 50), backdrop, "the shop's title");
            price_tags(f, shot, town, 0, "a price tag");
            // The shop's sign painted into its backdrop's top left corner: whole, and nothing of the screen's own
            // drawn over it (looked for on the sign alone: the tags' holes and the backdrop's gold edge share its ink).
            f.painted(shot, Rgb{240, 210, 120}, design(64 + 14, 48 + 8, 142, 42), backdrop, "the shop's painted sign", 200);
        });
        script().click(S(320), S(291));  // Done
        script().wait(300);
        script().key(kEscape);  // leave the town
        script().wait(300);
        script().call([&] {
            const Shot shot = legibility::take_screen();
            save_screen("legible-world-magic.png");
            const Rect screen{0, 0, 1024, 768};
            const int k = 3;
            // The title above the magic's box (its top edge 76 units down), clear of the box's border.
            f.drawn(shot, AdvLine(g_adv_visit, 29), 4, 123, design(300, 40, 150, 50), design(300, 40, 150, 35), "the panel's title");
            f.drawn(shot, AdvLine(g_adv_worldmagic_names, k), 4, 64, design(200, 150, 240, 50), screen, "the magic's name");
            f.drawn(shot, AdvLine(g_adv_worldmagic_explains, k), 1, 123, design(40, 190, 560, 80), screen, "the explanation");
            // The seller's town, then how to go on: the panel closes on any key or click.
            std::string lines = AdvLine(g_adv_visit, 31);
            const size_t cut = lines.find('\n');
            f.fault(cut == std::string::npos, "the panel does not say how to go on: " + lines);
            if (cut != std::string::npos)
                f.drawn(shot, lines.substr(cut + 1), 1, 141, design(40, 380, 560, 60), screen, "the way on");
        });
        script().key(kEnter);
        VisitTownSlot(town);
    }


    // ---- the wise man's task ------------------------------------------------------------------------------------
    // The offer of a journey and its answers, then the day by which it must be done: every line whole and clear on
    // the room's picture, the lines apart from each other, and the deadline not sending the player back to a town
    // the journey leads away from.
    static void menu_lines(Findings& f, const Shot& shot, const std::string& text, int selected, const std::string& what,
                           const Rect& backdrop = design(64, 48, 512, 280))
    {
        const int slot = g_page0_window_bounds.font_slot;
        Look previous;
        int option = -1;
        size_t at = 0;
        while (at < text.size()) {
            const size_t end = std::min(text.find('\n', at), text.size());
            const std::string line = text.substr(at, end - at);
            at = end + 1;
            if (line.find_first_not_of(' ') == std::string::npos) continue;
            const bool is_option = line[0] == ' ' || line[0] == '_';
            option += is_option ? 1 : 0;
            const int ink = is_option && option == selected ? g_text_menu_color_selected : g_text_menu_color_normal;
            const Look look = legibility::find_drawn_text(shot, line, slot, ink, backdrop);
            f.text(look, backdrop, what + " \"" + line + "\"");
            // Each word against what lies behind it: part of a line can stand on a bright patch of the picture.
            if (look.found)
                for (const std::string& word : words_of(line))
                    f.drawn(shot, word, slot, ink, Rect{look.box.x0 - 3, look.box.y0 - 3, look.box.x1 + 3, look.box.y1 + 3}, backdrop,
                            what + " \"" + line + "\", its word");
            // A clean row at least between the smoothed strokes of one line and the next.
            if (previous.found && look.found)
                f.fault(look.strokes.y0 <= previous.strokes.y1, what + " \"" + line + "\" touches the line above it (" +
                                                                     std::to_string(look.strokes.y0 - previous.strokes.y1) + " rows apart)");
            previous = look;
        }
    }

    static void wise_man_task(Findings& f)
    {
        const int village = town_of_kind(1);
        ASSERT_GE(village, 0);
        // The city with the longest name: it stands in the offer's first line.
        int city = -1;
        size_t longest = 0;
        for (int i = 0; i < WORLD_TOWN_SLOTS; ++i) {
            const TownSlot& t = g_town_slots[i];
            if ((t.kind != 2 && t.kind != 3) || t.holder_colour != 0) continue;
            const size_t n = std::strlen(BuildTownDisplayName(i));
            if (n > longest) longest = n, city = i;
        }
        ASSERT_GE(city, 0);
        g_last_town_services_town_index = village;
        g_pending_quest_type = 2;
        g_pending_quest_destination = city;
        g_pending_quest_color = 4;
        g_town_slots[village].quest_stamp = -1000;
        script().wait(400);
        click_design(234, 141, 170, 93);  // the wise man
        script().wait(300);
        script().call([&] {
            const Shot shot = legibility::take_screen();
            save_screen("legible-wiseman-offer.png");
            // The wise man's room: his words keep to its dark left two thirds, left of his staff.
            menu_lines(f, shot, g_ui_message_buffer, 0, "the offer's line", design(64, 48, 512 * 2 / 3, 280));
        });
        script().key(kEnter);  // the task is taken
        script().wait(50);
        script().call([&] {
            const Shot shot = legibility::take_screen();
            save_screen("legible-wiseman-deadline.png");
            const std::string said = g_ui_message_buffer;
            menu_lines(f, shot, said, -1, "the deadline's line", design(64, 48, 512 * 2 / 3, 280));
            f.fault(said.find(std::to_string(g_current_quest_deadline)) == std::string::npos, "the deadline's day is not named: " + said);
            f.fault(said.find("return") != std::string::npos, "a journey's deadline tells the player to return: " + said);
        });
        script().key(kEnter);
        script().wait(300);
        script().key(kEscape);  // leave the village
        VisitTownSlot(village);
        f.fault(g_current_quest_destination != city, "the task was not taken");
        g_current_quest_destination = -1;
    }

    // ---- the shop with a task running: a purchase, and the question before it -------------------------------------
    // The question's Yes and No stand inside its box, off the status strip; after the purchase the shop's row shows
    // its other cards and tags as before, with no second quest panel drawn into the shop's picture.
    static void shop_purchase_with_a_task(Findings& f)
    {
        const int town = town_of_kind(2);
        ASSERT_GE(town, 0);
        int other = -1;
        for (int i = 0; i < WORLD_TOWN_SLOTS && other < 0; ++i)
            if (i != town && g_town_slots[i].kind >= 2 && g_town_slots[i].kind <= 3) other = i;
        ASSERT_GE(other, 0);
        g_current_quest_destination = other;
        g_current_quest_type = 2;
        g_current_quest_color = 3;
        g_current_quest_deadline = g_quest_restock_timer + 40;
        g_current_quest_giver_town_index = town;
        RefreshAdventureInterfaceLayout();
        DrawAdventureInterfaceLayout(1);
        static Shot before;
        script().wait(400);
        script().call([&] { g_town_hint_pair_index = -1; });
        click_design(84, 48, 170, 93);  // buy cards
        script().wait(300);
        script().call([&f, town] {
            before = legibility::take_screen();
            const int n = std::min(TownOfferCount(town), TOWN_SHOP_PLACES);
            // Press on the first place's card: the question comes up.
            const int j = 244 / n, x = std::clamp(j / 2 + 41 - 23, 0, 320 - 48);
            script().down(ScaleUiCoordinateFrom320(x + 24), ScaleUiY240(68 + (g_town_shop_card_ids[0] & 7) + 24));
            script().wait(30);
            script().call([&f, town] {
                const Shot shot = legibility::take_screen();
                save_screen("legible-shop-question.png");
                const Rect box = design(220, 52, 197, 271);
                const Rect screen{0, 0, 1024, 768};
                Look yes = legibility::find_drawn_text(shot, "Yes", 1, 27, screen);
                Look no = legibility::find_drawn_text(shot, "No", 1, 27, screen);
                f.text(yes, box, "the question's \"Yes\"");
                f.text(no, box, "the question's \"No\"");
                // The status strip under the shop is as the shop left it: nothing of the question lies on it.
                const double strip = alike(before, shot, design(0, 328, 640, 60));
                f.fault(strip < 0.999, "the question covers the status strip (" + std::to_string(strip) + " of it shows)");
                const int x = yes.found ? (yes.box.x0 + yes.box.x1) / 2 : 0, y = yes.found ? (yes.box.y0 + yes.box.y1) / 2 : 0;
                script().up(x, y);  // let go over Yes: the card is bought
                script().wait(60);
                script().call([&f, town] {
                    const Shot after = legibility::take_screen();
                    save_screen("legible-shop-after-purchase.png");
                    f.fault(g_town_shop_card_ids[0] != -1, "the first place's card was not bought");
                    // The places right of the sold one are as they were: tags, prices and cards.
                    const double row = alike(before, after, Rect{S(320), S(48), S(576), S(160)});
                    f.fault(row < 0.99, "the shop's right half changed after the purchase (" + std::to_string(row) + " alike)");
                    price_tags(f, after, town, 1, "a price tag after the purchase");
                    // The pointer let go over Yes rests on Done now: its caption reads on the hovered face.
                    const Rect done{(1024 - S(89)) / 2, S(274), (1024 + S(89)) / 2, S(274) + S(35)};
                    f.text(legibility::find_painted_ink(after, done, legibility::palette_rgb(26), 20), done,
                           "the Done caption under the pointer");
                    script().click(S(320), S(291));  // Done
                    script().wait(300);
                    script().key(kEscape);  // leave the town
                });
            });
        });
        VisitTownSlot(town);
        g_current_quest_destination = -1;
    }

    static void card_browser(Findings& f)
    {
        static Shot first;
        script().wait(200);
        script().call([&] {
            const Shot shot = legibility::take_screen();
            first = shot;
            save_screen("legible-browser.png");
            const Rect screen{0, 0, 1024, 768};
            // The sky above the colours' panel is the backdrop's: the page the screen restores its columns from holds
            // the Done button's faces in its top rows, and they must not come back over the sky as a dark bar.
            const Rect sky = design(45, 16, 124, 9);
            int dark = 0;
            for (int y = sky.y0; y < sky.y1; ++y)
                for (int x = sky.x0; x < sky.x1; ++x) dark += legibility::luminance(shot.at(x, y)) < 0.08 ? 1 : 0;
            ++f.texts;
            f.fault(dark > 0, std::to_string(dark) + " dark pixels of the Done button's faces stand over the sky above the colours");
            f.drawn(shot, AdvLine(g_adv_buyanycard, 5), 4, 22, design(200, 35, 240, 35), screen, "the title");
            for (int row = 0; row < 6; ++row) {
                f.drawn(shot, AdvLine(g_adv_browse, row), 4, row == g_card_browser_color_filter ? 27 : 98, design(20, 20, 180, 100),
                        screen, "a colour row");
            }
            f.drawn(shot, AdvLine(g_adv_browse, 7), 4, 27, design(440, 20, 190, 100), screen, "the creature row");
            f.drawn(shot, std::to_string(Gold), 1, 255, design(220, 450, 70, 25), screen, "the gold");
            f.text(legibility::find_painted_ink(shot, design(270, 0, 100, 40), legibility::palette_rgb(26), 24), design(260, 0, 120, 40),
                   "the Done button's caption");
        });
        // The card shown taken for amulets of any colour: the question names no colour of amulet, for the player pays
        // with whichever he holds.
        script().click(S(320), S(200));
        script().wait(20);
        script().call([&] {
            std::string question = g_ui_message_buffer;
            std::transform(question.begin(), question.end(), question.begin(), [](unsigned char c) { return std::tolower(c); });
            ++f.texts;
            f.fault(question.find("amulet") == std::string::npos, "the question \"" + std::string(g_ui_message_buffer) + "\" names no amulets");
            for (int row = 0; row < 6; ++row) {
                std::string colour = AdvLine(g_adv_browse, row);
                std::transform(colour.begin(), colour.end(), colour.begin(), [](unsigned char c) { return std::tolower(c); });
                f.fault(question.find(colour + " amulet") != std::string::npos,
                        "the question \"" + std::string(g_ui_message_buffer) + "\" asks for " + colour + " amulets of a player who pays with any");
            }
        });
        script().key(kEscape);  // choose another
        script().wait(20);
        // The question gone, the browser stands as it stood before it: nothing of the question's frame is left.
        script().call([&] {
            const Shot after = legibility::take_screen();
            ++f.texts;
            const double share = alike(first, after, design(180, 320, 300, 125));
            if (share < 0.995) save_screen("legible-browser-after-question.png");
            f.fault(share < 0.995, "the question's frame stays on the browser after it was answered (" + std::to_string(share) + " alike)");
        });
        script().click(S(320), S(18));
        const int amulets[5] = {g_amulet_inventory[0], g_amulet_inventory[1], g_amulet_inventory[2], g_amulet_inventory[3], g_amulet_inventory[4]};
        for (int c = 0; c < 5; ++c) g_amulet_inventory[c] = 3;
        BuyAnyCardFromTown(BUY_ANY_PAY_ANY_AMULET, -1);
        for (int c = 0; c < 5; ++c) g_amulet_inventory[c] = amulets[c];
    }

    // ---- the name entry ---------------------------------------------------------------------------------------------
    static void name_entry(Findings& f)
    {
        char name[64] = "Arlen";
        script().wait(5);
        script().call([&] {
            const Shot shot = legibility::take_screen();
            save_screen("legible-name.png");
            int r[4];
            GetNameEntryDoneButtonRect(r);
            // The button's normal face as the button file holds it, drawn alone where the button stands.
            EncodedSprite* looks[8] = {};
            const int n = ReadSpriteEntryPointersWithLimit(looks, "BuyButtons.spr", 8);
            ASSERT_GT(n, 3);
            PageBounds zero{0, 0, 0, 1024, 768, 1, 15, 4, 0};
            DrawEncodedImageUnscaledClipped(&zero, r[0], r[1], looks[3]);
            FreeSpriteBlob(looks[0]);
            const Shot alone = legibility::take_screen();
            const Rect button{r[0], r[1], r[0] + r[2], r[1] + r[3]};
            const double share = alike(shot, alone, button);
            f.fault(share < 0.99, "the Done button carries more than its face's caption (" + std::to_string(share) + " alike)");
            f.text(legibility::find_painted_ink(shot, button, Rgb{245, 235, 210}, 30), button, "the Done caption");
        });
        script().key(kEnter);
        RunNameEntryDialog(name);
    }

public:
    static std::vector<ScreenCase> cases()
    {
        return {
            {"WorldScreenFiguresAndAmuletCounts", world_screen, 13},
            {"WorldScreenOnANewDayWithAndWithoutATask", world_screen_on_a_new_day, 4},
            {"QuestPanelWithATaskRunning", quest_panel_with_a_task, 6},
            {"MenuButtonUnderAndAwayFromThePointer", menu_button, 2},
            {"QuestPanelAfterThePlayFirstReward", play_first_panel, 1},
            {"CityInformationTitleHeadingsAndRows", city_information, 30},
            {"WorldMapNamesTradeAndJournal", world_map_and_journal, 100},
            {"RewardPlaqueWithTheLongestCardNames", reward_plaque, 15},
            {"LongCardTitlesStopBeforeTheirCost", long_card_titles, 5},
            {"StatisticsLedgerAndTabs", statistics_screen, 17},
            {"StatisticsWithTheLongestNamesAndNoDuelYet", statistics_with_a_long_name, 4},
            {"PreDuelBoardsChoiceAndAnteCard", preduel_screen, 9},
            {"DefeatSaysWhatHappenedAndTheWayOn", defeat_screen, 3},
            {"TownHintShopAndWorldMagicPanel", town_shop_and_world_magic, 18},
            {"ShopQuestionAndPurchaseWithATaskRunning", shop_purchase_with_a_task, 4},
            {"WiseMansTaskAndItsDeadline", wise_man_task, 5},
            {"CardBrowser", card_browser, 10},
            {"NameEntryDoneButton", name_entry, 1},
        };
    }
};

TEST_P(Screens, ReadsAsAPlayerSeesIt)
{
    Findings f;
    GetParam().look(f);
    EXPECT_GE(f.texts, GetParam().texts) << "texts looked at";
    for (const std::string& fault : f.faults) ADD_FAILURE() << fault;
}

INSTANTIATE_TEST_SUITE_P(Adventure, Screens, ::testing::ValuesIn(Screens::cases()),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

}  // namespace

