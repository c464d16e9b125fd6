// The deck builder in the catalogue (support/screen_catalogue.h): its dialogs, each opened through the deck
// builder's own call on the shipped texts, drawn by the ImGui bridge as a visit draws it with a deck named as long
// as a name may be; and its main window, its menu, a card carried over the selling place, run as the adventure
// opens a shop's visit in the deck builder's own program, driven by a scripted player, whose record of drawn text
// is written where the script asks. Each read by the record (the Record tests) and by OCR (the Ocr tests).
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/checked_format.h"
#include "deck_dialog_kit.h"
#include "support/program_run.h"
#include "support/screen_catalogue.h"
#include "win32/winuser_runtime.h"

namespace {

using namespace deckdialogs;
using catalogue::Visit;

// The captions the dialogs are meant to carry where one dialog serves two commands (the caption says which way the
// cards go) or the caption names the card (the question to sell is asked of the card with the longest name).
std::vector<std::string> meant_captions(const std::string& name)
{
    if (name == "colours_to_move") return {shipped_line("GROUPMOVE", 8)};
    if (name == "colours_to_set_aside") return {shipped_line("GROUPMOVE", 9)};
    if (name == "copies_to_sell") {
        char caption[DECK_TEXT_LINE_BYTES];
        checked_sprintf(caption, sizeof caption, shipped_line("NUMBERTOSELL", 1).c_str(),
                        global_raw_cards_storage[longest_card_name()].name);
        return {caption};
    }
    return {};
}

// The frame just rendered.
catalogue::Look frame_look()
{
    catalogue::Look look;
    SDL_Surface* read = SDL_RenderReadPixels(g_renderer, nullptr);
    SDL_Surface* rgba = read != nullptr ? SDL_ConvertSurface(read, SDL_PIXELFORMAT_RGBA32) : nullptr;
    if (rgba != nullptr) look = catalogue::look_at_frame(static_cast<const uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch);
    SDL_DestroySurface(rgba);
    SDL_DestroySurface(read);
    return look;
}

// Opens the dialog, looks at its second frame (the first lays its controls out), draws it fresh in the next one
// (every window painted anew from its state) and closes it.
void dialog(Visit& v, const DialogCase& c)
{
    std::snprintf(global_deckinfo.name, sizeof global_deckinfo.name, "%s", catalogue::kLongestName);
    g_frames = 0;
    bool look_now = false, fresh_now = false;
    g_on_frame = [&](HWND) {
        if (g_frames == 1) look_now = true;
    };
    g_after_frame = [&] {
        if (fresh_now) {
            fresh_now = false;
            v.fresh = frame_look();
            if (HWND d = valdrenne_win32_active_dialog()) PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        if (!look_now) return;
        look_now = false;
        v.look = frame_look();
        valdrenne_win32_repaint_every_window();
        fresh_now = true;
    };
    v.meant.push_back(shipped_line(c.close_section, c.close_line));
    for (const std::string& caption : meant_captions(c.name)) v.meant.push_back(caption);
    c.open();
    g_on_frame = nullptr;
    g_after_frame = nullptr;
}

std::vector<catalogue::Screen> screens()
{
    std::vector<catalogue::Screen> table;
    for (const DialogCase& c : dialogs()) table.push_back({c.name, [&c](Visit& v) { dialog(v, c); }});
    // The group move's other way, which opens the same dialog.
    static const DialogCase set_aside{"colours_to_set_aside", [] { return show_dialog_groupmove(0); }, "OKCANCEL", 2, 0};
    table.push_back({set_aside.name, [](Visit& v) { dialog(v, set_aside); }});
    return table;
}

VALDRENNE_SCREEN_CATALOGUE(DeckCatalogue, DeckDialogTest, "deck", screens());

// ---- the main window, in the deck builder's program ---------------------------------------------------------------

const std::string& builder_data()
{
    static const std::unique_ptr<vtest::TempDir> data = [] {
        auto dir = std::make_unique<vtest::TempDir>();
        std::string log;
        // The cards' art too: the deck builder draws every card with its picture.
        EXPECT_TRUE(vtest::generate_data(dir->path(), "host,cards,card_palette,card_art,card_frames,card_overlays,duel_fonts,"
                                                      "text,deck_pictures,playdecks",
                                         -1, &log))
            << log;
        return dir;
    }();
    static const std::string path = data->path();
    return path;
}

// Runs the deck builder as a shop's visit opens it (the selling place shown), or with the program's other options,
// with the script, in which "record" stands for the step that writes the record, and looks at what it wrote.
void builder(Visit& v, const std::string& script, const std::vector<std::string>& options = {"--mode", "3"})
{
    vtest::TempDir scratch;
    const std::string record = scratch.file("record");
    std::string text = script;
    text.replace(text.find("record"), 6, "record " + record);
    scratch.write("script.txt", text);
    const vtest::Environment environment = {{"VALDRENNE_INPUT_SCRIPT", scratch.file("script.txt")},
                                            {"VALDRENNE_FRAME_BUDGET", "3000"},
                                            {"VALDRENNE_FRAME_MS", "16"},
                                            {"VALDRENNE_USER_DATA_DIR", scratch.path()},
                                            {"SDL_VIDEODRIVER", "dummy"},
                                            {"SDL_RENDER_DRIVER", "software"},
                                            {"SDL_AUDIODRIVER", "dummy"}};
    std::vector<std::string> arguments = {builder_data()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const vtest::ProgramRun run =
        vtest::run_program(vtest::build_dir() + "/valdrenne_deckrun", arguments, environment, scratch.path());
    EXPECT_EQ(run.status, 0) << run.err;
    v.look = catalogue::look_at_recorded(record);
    v.fresh = catalogue::look_at_recorded(record + ".fresh");
}

// Leaves the deck builder once the look is taken: the carried card back onto the deck surface, nothing sold.
constexpr const char* kLeave = "move 700 300\nwait 2\nkey Escape\nwait 30\n";
// Leaves the deck builder of its own, which Escape does not close: by its exit button.
constexpr const char* kLeaveStandalone = "move 700 300\nwait 2\nclick 900 538\nwait 30\n";

// Where a dialog of the deck builder stands over the main window: in the middle of the screen.
constexpr RECT kDialogBox{346, 247, 678, 521};
// The title strip above the big card, where the gold and the selling place's hint stand.
constexpr RECT kTitleStrip{13, 15, 291, 80};
// The big card's title, under the card carried over the selling place.
constexpr RECT kBigCardTitle{13, 100, 291, 124};

// The title strip's line that begins with `start` (the gold, the price) is meant to show whole: a line a card
// carried over it hides entirely is not in the snapshot at all.
void meant_line(Visit& v, const std::string& start)
{
    for (const TextSeen& t : v.look.texts)
        if (t.text.rfind(start, 0) == 0) {
            v.meant.push_back(t.text);
            return;
        }
    ADD_FAILURE() << "no line beginning \"" << start << "\" shows on the title strip";
}

void still_builder(Visit& v, const std::string& before_record, const std::string& after_record)
{
    v.meant.push_back("Drop card here to sell");
    v.within.push_back({"Gold: ", kTitleStrip, "the title strip"});
    v.within.push_back({"Drop card here to sell", kTitleStrip, "the title strip", true});
    builder(v, "wait 20\n" + before_record + "move 700 300\nwait 3\nrecord\n" + after_record + kLeave);
    meant_line(v, "Gold: ");
}

// The filter bar's buttons (numbered as the bar numbers them) whose right click opens a menu: a colour's, which
// opens the bar's own menu, the types' and the figures'. The bar stands 8 pixels in from the window's left edge at
// y 557, its buttons 41 pixels wide from 1 pixel in, the types' group 6 pixels, the creatures' and spells' 12 and
// the figures' 20 pixels further on.
struct FilterMenu {
    const char* name;
    int button;
    bool standalone;  // the base edition's button shows in a deck builder of its own only
};
constexpr FilterMenu kFilterMenus[] = {
    {"filter_menu_base_edition", 5, true}, {"filter_menu_filters", 11, false},   {"filter_menu_lands", 16, false},
    {"filter_menu_artifacts", 17, false},  {"filter_menu_creatures", 18, false}, {"filter_menu_enchantments", 19, false},
    {"filter_menu_costs", 23, false},      {"filter_menu_power", 24, false},     {"filter_menu_toughness", 25, false},
    {"filter_menu_abilities", 26, false},  {"filter_menu_rarities", 27, false},  {"filter_menu_artists", 28, false}};

int filter_button_centre(int button)
{
    const int offset = button >= 23 ? 20 : button >= 18 ? 12 : button >= 11 ? 6 : 0;
    return 8 + 1 + 41 * (button - 5) + offset + 20;
}

// The menu a right click on the button opens, looked at while it shows; Escape closes it.
void filter_menu(Visit& v, const FilterMenu& menu)
{
    const std::string x = std::to_string(filter_button_centre(menu.button));
    const std::vector<std::string> options = menu.standalone ? std::vector<std::string>{"--standalone"}
                                                              : std::vector<std::string>{"--mode", "3"};
    builder(v,
            "wait 20\nmove " + x + " 578\nwait 2\nclick " + x + " 578 right\nwait 5\nrecord\nkey Escape\nwait 5\n" +
                (menu.standalone ? kLeaveStandalone : kLeave),
            options);
}

std::vector<catalogue::Screen> builder_screens()
{
    std::vector<catalogue::Screen> table = {
        {"builder", [](Visit& v) { still_builder(v, "", ""); }},
        {"builder_menu", [](Visit& v) { still_builder(v, "click 1003 20\nwait 5\n", "key Escape\nwait 5\n"); }},
        {"builder_card_over_sell",
         [](Visit& v) {
             v.within.push_back({"Sell for ", kTitleStrip, "the title strip"});
             builder(v, std::string("wait 20\ndown 80 670\nwait 2\nmove 300 500\nwait 2\nmove 400 200\nwait 2\n"
                                    "move 150 45\nwait 3\nrecord\nmove 700 300\nwait 2\nup 700 300\nwait 10\n") +
                            kLeave);
             meant_line(v, "Gold: ");
             meant_line(v, "Sell for ");
         },
         {{"", "", "the card carried over the selling place lies over the big card's title", kBigCardTitle}}},
        // A card of the deck right-clicked where a shop's visit buys it: the menu that sells it for its price.
        {"builder_card_sale_menu",
         [](Visit& v) {
             builder(v, std::string("wait 20\nmove 380 150\nwait 2\nclick 380 150 right\nwait 5\nrecord\nkey Escape\nwait 5\n") +
                            kLeave);
             meant_line(v, "Sell for ");
         },
         {{"", "", "the menu opens at the pointer, over the deck's cards below the one clicked", RECT{380, 150, 700, 260}}}},
        // The deck as the world's deck command shows it: nothing moves in or out of it.
        {"builder_view_only", [](Visit& v) { builder(v, "wait 20\nmove 700 300\nwait 3\nrecord\nkey Escape\nwait 30\n", {"--mode", "0"}); }},
        // Leaving a deck that holds five copies of each of its spells, with the world magic that lifts the copy
        // limit not owned: the copies over the limit are listed over the deck builder; OK sets them aside.
        {"builder_copy_limit",
         [](Visit& v) {
             builder(v, "wait 20\nkey Escape\nwait 10\nrecord\nkey Return\nwait 30\n", {"--mode", "1", "--spell-copies", "5"});
         },
         {{"", "", "the list is a dialog over the deck's piles, whose names it hides in part", kDialogBox}}},
    };
    for (const FilterMenu& m : kFilterMenus) {
        // The menu opens at the pointer, over the card strip below the bar (turned left of it near the screen's edge).
        const int x = filter_button_centre(m.button);
        const RECT under{std::max(0, x - 220), 578, std::min(1024, x + 260), 768};
        table.push_back({m.name, [&m](Visit& v) { filter_menu(v, m); }, {{"", "", "the open menu lies over the card strip", under}}});
    }
    return table;
}

class DeckBuilderScreens : public ::testing::Test {};

VALDRENNE_SCREEN_CATALOGUE(DeckBuilderCatalogue, DeckBuilderScreens, "deck", builder_screens());

}  // namespace
