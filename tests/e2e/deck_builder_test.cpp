// The deck builder in a real window, driven only with real X input from outside the program, as a player meets it: the
// world's deck builder only shows the deck (a press on a card is answered with a word why in a message box, no card
// follows the mouse, and a double click on the deck builder while the box is up does nothing; the box takes the
// keyboard, and answers Enter, Escape and Space as well as a click; a game killed with the box up leaves nothing of its
// own on the display, which goes on answering); a town's deck builder moves a card out of the deck and back in with the
// mouse, asks how many copies a Shift-drag moves over the deck builder as it stood, takes the first drag after a deck
// button whose pointer jumps straight to the strip, and shows a statistics table whose rows and columns are labelled in
// place; a game loaded with its second deck playing opens the world's deck builder on that deck.
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game_steps_kit.h"

namespace {

using namespace realwindow;

class DeckBuilder : public RealWindowGame {};

// Places of the deck builder at 1024 x 768 on the starter deck of seed 7.
constexpr int kRodArtX = 530, kRodArtY = 150;   // the art of the last card of the deck surface's second column
constexpr int kCentaurX = 390, kCentaurY = 48;  // the title row of the second card of the first column
constexpr int kGroveX = 380, kGroveY = 24;      // the title row of the stack of thirteen basic lands
constexpr int kStripX = 500, kStripY = 660;     // the card strip under the filter bar (the cards outside the deck)
constexpr int kSurfaceX = 700, kSurfaceY = 300; // an empty place of the deck surface
constexpr int kStatsX = 424, kStatsY = 537;     // the statistics button, whose caption counts the deck
constexpr int kBackX = 903, kBackY = 537;       // "Back to the adventure"

// The deck button (0-2) whose caption is lit, where the deck is only shown and the other two are greyed; -1 when
// not one alone is.
int lit_deck_button(const Frame& f)
{
    int lit = -1;
    for (int k = 0; k < 3; ++k) {
        const int x = 546 + 80 * k;
        if (f.count(x, 529, x + 76, 547, [](const Rgb& c) { return c[0] > 200 && c[1] > 170; }) < 20) continue;
        if (lit >= 0) return -1;
        lit = k;
    }
    return lit;
}

// A press, a move in eight steps and a release, as a hand drags.
void drag(Game& g, int x0, int y0, int x1, int y1)
{
    g.move(x0, y0);
    g.press();
    for (int step = 1; step <= 8; ++step) g.move(x0 + (x1 - x0) * step / 8, y0 + (y1 - y0) * step / 8);
    g.release();
}

// Runs of columns (or rows) that hold ink, joined across gaps narrower than the join; each as [first, last + 1).
std::vector<std::pair<int, int>> runs(const std::vector<bool>& ink, int join)
{
    std::vector<std::pair<int, int>> found;
    for (int i = 0; i < static_cast<int>(ink.size()); ++i) {
        if (!ink[static_cast<size_t>(i)]) continue;
        if (!found.empty() && i - found.back().second < join)
            found.back().second = i + 1;
        else
            found.emplace_back(i, i + 1);
    }
    return found;
}
bool light(const Rgb& c)
{
    return c[0] + c[1] + c[2] > 380;  // the table's texts are light on the dark stone
}

// The statistics dialog as a player reads it: the dialog found by its caption bar; then, down the label column,
// the header, the nine labelled rows and the rule above the totals, each a line of its own; along the header, the
// eight words apart from each other; and each count of the totals row standing under a column's header.
void read_statistics(const Frame& f)
{
    const auto caption = [](const Rgb& c) { return c[0] == 35 && c[1] == 70 && c[2] == 120; };
    int left = -1, right = -1, bottom = -1;
    for (int y = 30; y < 400 && bottom < 0; ++y)
        for (int x = 0; x < 720; ++x)
            if (caption(f.at(x, y)) && f.count(x, y, x + 300, y + 1, caption) == 300) {
                left = x;
                while (caption(f.at(right < 0 ? x : right + 1, y))) right = right < 0 ? x : right + 1;
                while (caption(f.at(x, bottom < 0 ? y : bottom + 1))) bottom = bottom < 0 ? y : bottom + 1;
                break;
            }
    ASSERT_GE(left, 0) << "no caption bar of the statistics dialog";
    const int top = bottom + 1;
    const int width = right + 1 - left;
    EXPECT_EQ(width, 800) << "the dialog's width";

    // The client area's dark stone ends at the dialog's lower edge.
    int height = 0;
    while (height < 700 && f.count(left + 1, top + height, left + 2, top + height + 1, [](const Rgb& c) { return c[0] + c[1] + c[2] < 190 && c[2] - c[0] < 25; }) == 1)
        ++height;
    EXPECT_GE(height, 600) << "the dialog's height";

    // Down the label column (left of the first colour's column).
    std::vector<bool> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) rows[static_cast<size_t>(y)] = f.count(left + 2, top + y, left + 75, top + y + 1, light) > 0;
    const auto lines = runs(rows, 1);
    std::string seen;
    for (const auto& line : lines) seen += " " + std::to_string(top + line.first) + "-" + std::to_string(top + line.second);
    ASSERT_EQ(lines.size(), 11u) << "the header, nine labelled rows and the rule, each a line of its own; lines at y" << seen;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int line_height = lines[i].second - lines[i].first;
        const int y = top + lines[i].first;
        int ink_width = 0;
        for (int row = y; row < top + lines[i].second; ++row) ink_width = std::max(ink_width, f.count(left + 2, row, right, row + 1, light));
        if (i == 9) {
            EXPECT_LE(line_height, 3) << "the rule above the totals";
            EXPECT_GT(ink_width, width / 2) << "the rule above the totals runs across the table";
        } else {
            EXPECT_GE(line_height, 3) << "line " << i << " is a line of text";
            EXPECT_LE(line_height, 20) << "line " << i << " runs into the next";
        }
    }
    // Along the header: the label column's heading and seven column heads, apart from each other.
    // The words of a line: ink apart by less than the join is one word ("(33) 92%" has a space of 8 pixels).
    const auto word_columns = [&](const std::pair<int, int>& line, int join = 8) {
        std::vector<bool> columns(static_cast<size_t>(width));
        for (int x = 0; x < width; ++x)
            columns[static_cast<size_t>(x)] = f.count(left + x, top + line.first, left + x + 1, top + line.second, light) > 0;
        return runs(columns, join);
    };
    const auto heads = word_columns(lines[0]);
    ASSERT_EQ(heads.size(), 8u) << "Kind, the five colours, Other and Total";
    for (size_t k = 1; k < heads.size(); ++k) EXPECT_GE(heads[k].first - heads[k - 1].second, 12) << "header " << k << " runs into the one before";
    // The labels end before the first column.
    for (size_t i = 1; i < lines.size(); ++i) {
        if (i == 9) continue;
        EXPECT_LT(word_columns(lines[i]).front().second, heads[1].first - 8) << "label " << i << " reaches the first column";
    }
    // The totals row: every count stands under a column head.
    const auto totals = word_columns(lines[10], 14);
    ASSERT_GE(totals.size(), 3u) << "the totals row holds its label and counts";
    for (size_t k = 1; k < totals.size(); ++k) {
        bool under_a_head = false;
        for (size_t h = 1; h < heads.size(); ++h) under_a_head = under_a_head || std::abs(totals[k].first - heads[h].first) <= 12;
        EXPECT_TRUE(under_a_head) << "the count at x " << left + totals[k].first << " stands under no column head";
    }
}

TEST_F(DeckBuilder, TheWorldsDeckBuilderOnlyShowsTheDeckAndATownsMovesCards)
{
    auto g = game();
    g->start("deck");
    start_new_game(*g);
    if (HasFatalFailure()) return;

    // The world's deck command (the top button of the left column) opens the deck only to be looked at.
    const Frame shown = act_until(*g, [&] { g->click(48, 157); }, "the world's deck builder", deck_builder_screen);
    ASSERT_FALSE(shown.empty());
    g->keep(shown, "world deck builder");
    // A press on a card and a move with the button still down: the deck builder already says why nothing moves, in
    // a message box, and no card follows the mouse.
    g->move(kRodArtX, kRodArtY);
    g->press();
    for (int step = 1; step <= 8; ++step) g->move(kRodArtX + 25 * step, kRodArtY + 38 * step);
    const MessageBox refused = wait_message_box(*g, "the word why the card stays, while the button is down");
    const Frame held = g->grab();
    g->release();
    g->keep(held, "world press held");
    EXPECT_LT(held.difference(shown, kRodArtX + 200 - 90, kRodArtY + 304 - 60, kRodArtX + 200 + 60, kRodArtY + 304 + 60), 100)
        << "a picture of the card follows the mouse where the deck is only shown";
    ASSERT_NE(refused.window.id, 0u);
    // While the box is up, a double click on another card of the deck, given to the deck builder's own window: the
    // box's owner refuses it. Once the box is answered, it does not act: no second word why for the card, and no card
    // leaves the deck. (The keyboard is the box's while it stands: a key answers it, as the test below shows.)
    g->double_click(kCentaurX, kCentaurY + 60);
    ASSERT_TRUE(answer_message_box(*g, refused));
    const Frame after_box = g->wait_for("the deck builder after the message, nothing given during it acting",
                                        [&](const Frame& f) { return deck_builder_screen(f) && g->other_window().id == 0; });
    ASSERT_FALSE(after_box.empty());
    g->keep(after_box, "after the box");
    EXPECT_TRUE(same_deck_count(after_box, shown)) << "the deck's count changed where it is only shown";
    EXPECT_TRUE(same_deck_strip(after_box, shown)) << "a card left the deck where it is only shown";
    // Leaving: the starter deck keeps within the copy limit, so nothing is set aside and the world comes back.
    g->click(kBackX, kBackY);
    const Frame back = g->wait_for("back in the world", world_screen);
    ASSERT_FALSE(back.empty()) << "leaving the world's deck builder did not go straight back to the world";
    g->keep(back, "world after the deck");

    // A town's deck builder, from the town's commands: the game saved, the same game loaded from a slot that stands
    // the player on the nearest town's tile, one key into the town.
    ASSERT_FALSE(save_in_slot(*g, 0, "Start").empty());
    const PreparedSave prepared = prepare_town_save(user_, 4, 5, Route{}, "At the gate");
    ASSERT_TRUE(prepared.fault.empty()) << prepared.fault;

    // The same game saved with the second deck playing (the starter's cards but the basic lands), loaded in the
    // running game: the world's deck builder opens on the second deck, its button lit between the two greyed ones,
    // with its own count, and is left at once though the deck is short.
    Route on_second;
    on_second.playing = 1;
    const PreparedSave second_save = prepare_town_save(user_, 4, 6, on_second, "Second deck");
    ASSERT_TRUE(second_save.fault.empty()) << second_save.fault;
    ASSERT_TRUE(load_slot(*g, 2));
    ASSERT_FALSE(g->wait_for("the world of the game on the second deck", world_screen).empty());
    const Frame second_shown = act_until(*g, [&] { g->click(48, 157); }, "the world's deck builder on the second deck", deck_builder_screen);
    ASSERT_FALSE(second_shown.empty());
    g->keep(second_shown, "world deck builder on the second deck");
    EXPECT_EQ(lit_deck_button(second_shown), 1) << "the deck builder opens on the deck the loaded game plays";
    EXPECT_FALSE(same_deck_count(second_shown, shown)) << "the count of the second deck, not the first";
    g->click(kBackX, kBackY);
    ASSERT_FALSE(g->wait_for("back in the world from the second deck", world_screen).empty()) << "the short deck kept the player";

    ASSERT_TRUE(load_slot(*g, 1));
    ASSERT_FALSE(enter_town(*g).empty());
    ASSERT_FALSE(open_commands(*g, "deck").empty());
    g->click(kCommandX, kDeckY);
    const Frame deck = g->wait_for("the town's deck builder", deck_builder_screen);
    ASSERT_FALSE(deck.empty());
    g->keep(deck, "town deck builder");

    // Out of the deck into the strip, and a card of the strip back into the deck.
    drag(*g, kCentaurX, kCentaurY, kStripX, kStripY);
    const Frame out = g->wait_for("the card out of the deck", [&](const Frame& f) { return !same_deck_strip(f, deck) && !same_deck_count(f, deck); });
    ASSERT_FALSE(out.empty());
    g->keep(out, "card out");
    drag(*g, 80, kStripY, kSurfaceX, kSurfaceY);
    const Frame in = g->wait_for("the card back in the deck", [&](const Frame& f) { return !same_deck_strip(f, out) && same_deck_count(f, deck); });
    ASSERT_FALSE(in.empty());
    g->keep(in, "card in");

    // A Shift-drag of the lands asks how many copies move, over the deck builder as it stood.
    g->key_down("shift");
    drag(*g, kGroveX, kGroveY, kStripX, kStripY);
    const auto asked = [&](const Frame& f) { return f.difference(in, 426, 322, 598, 445) > 8000; };
    const Frame question = g->wait_for("the copies question", asked);
    g->key_up("shift");
    ASSERT_FALSE(question.empty());
    g->keep(question, "shift drag question");
    // The question stands on the options sheet, as the deck builder's other dialogs do, not on a bare grey fill.
    EXPECT_LT(question.count(430, 346, 594, 441, [](const Rgb& c) { return c[0] == 128 && c[1] == 128 && c[2] == 128; }),
              area(430, 346, 594, 441) / 10)
        << "the copies question is a plain grey box: its options sheet is not drawn";
    // Around the dialog: the deck surface's mosaic, the filter bar and the strip as they were, not black.
    for (const auto& r : {std::array{610, 230, 1015, 520}, std::array{265, 560, 1010, 592}, std::array{150, 600, 1016, 740}}) {
        EXPECT_LT(question.difference(in, r[0], r[1], r[2], r[3]), area(r[0], r[1], r[2], r[3]) / 100)
            << "behind the question, the deck builder at " << r[0] << "," << r[1] << " is not drawn as it stood";
        EXPECT_LT(question.count(r[0], r[1], r[2], r[3], [](const Rgb& c) { return c[0] + c[1] + c[2] < 15; }), area(r[0], r[1], r[2], r[3]) / 10)
            << "behind the question, black at " << r[0] << "," << r[1];
    }
    g->key("Escape");
    const Frame kept = g->wait_for("the question answered with Cancel", [&](const Frame& f) { return !asked(f); });
    ASSERT_FALSE(kept.empty());
    EXPECT_TRUE(same_deck_count(kept, in)) << "Cancel moved copies";
    EXPECT_TRUE(same_deck_strip(kept, in)) << "Cancel moved copies";

    // The second deck, and at once a drag whose pointer jumps from the deck button straight onto the strip: the
    // first drag after the button is not lost.
    g->click(664, 537);  // Deck 2
    const Frame second = g->wait_for("the second deck", [&](const Frame& f) { return !same_deck_count(f, kept) && !same_deck_strip(f, kept); });
    ASSERT_FALSE(second.empty());
    g->keep(second, "second deck");
    // The jump, the press, the move and the release in one batch from the button, as a quick hand sends them.
    g->xdotool({"mousemove_relative", "--", std::to_string(80 - 664), std::to_string(kStripY - 537), "mousedown", "1",
                "mousemove_relative", "--", std::to_string(kSurfaceX - 80), std::to_string(kSurfaceY - kStripY), "mouseup", "1"});
    const Frame first_card = g->wait_for("the first card of the second deck", [&](const Frame& f) { return !same_deck_count(f, second); });
    ASSERT_FALSE(first_card.empty()) << "the first drag after the deck button was lost";
    g->keep(first_card, "second deck first card");
    g->click(584, 537);  // Deck 1
    const Frame first_deck = g->wait_for("the first deck again", [&](const Frame& f) { return same_deck_count(f, kept) && same_deck_strip(f, kept); });
    ASSERT_FALSE(first_deck.empty());

    // The statistics dialog, read as a player reads it.
    g->click(kStatsX, kStatsY);
    const Frame table = g->wait_for("the statistics dialog", [&](const Frame& f) { return f.difference(first_deck, 320, 230, 700, 500) > 30000; });
    ASSERT_FALSE(table.empty());
    g->keep(table, "statistics");
    read_statistics(table);
}

// The box that says why a card of the world's deck builder stays takes the keyboard as it comes up: Enter, Escape
// and Space each answer it, as they answer the program's other boxes, and none of them reaches the deck builder under
// it (Escape would close it). Input given after the key that answered the box is the deck builder's.
TEST_F(DeckBuilder, TheWordWhyACardStaysIsAnsweredWithEnterEscapeOrSpace)
{
    auto g = game();
    g->start("deck box keys");
    start_new_game(*g);
    if (HasFatalFailure()) return;
    const Frame shown = act_until(*g, [&] { g->click(48, 157); }, "the world's deck builder", deck_builder_screen);
    ASSERT_FALSE(shown.empty());
    // Each press on another card: two presses on one spot in the double-click time are one gesture, whose second
    // press is no click once the box has come and gone.
    const struct {
        const char* key;
        int x, y;
    } answers[] = {{"Return", kRodArtX, kRodArtY}, {"Escape", kCentaurX, kCentaurY + 60}, {"space", kCentaurX, 450}};
    for (const auto& [key, x, y] : answers) {
        SCOPED_TRACE(key);
        g->move(x, y);
        g->press();
        for (int step = 1; step <= 8; ++step) g->move(x + 25 * step, y + 20 * step);
        const MessageBox box = wait_message_box(*g, std::string("the word why the card stays, to answer with ") + key);
        g->release();
        ASSERT_NE(box.window.id, 0u);
        const int went = g->unmapped(box.window.id);
        g->key(key);
        ASSERT_FALSE(g->wait_for(std::string("the box answered with ") + key, [&](const Frame&) { return g->unmapped(box.window.id) > went; })
                         .empty());
        const Frame after = g->wait_for("the deck builder after the box", [&](const Frame& f) {
            return deck_builder_screen(f) && g->other_window().id == 0;
        });
        ASSERT_FALSE(after.empty());
        EXPECT_TRUE(same_deck_count(after, shown) && same_deck_strip(after, shown)) << "the deck changed where it is only shown";
    }
    // A click given at once after the key that answers the box, in one batch as a quick hand gives them, is the deck
    // builder's: the game reads it only once the box's process has ended, before the keyboard is back from the box,
    // and it still asks about the card clicked. The pointer stands where the box was asked for (no motion tells the
    // game where it is), and the click comes past the double-click time after the press that asked.
    g->move(kRodArtX, kRodArtY);
    g->press();
    const MessageBox first = wait_message_box(*g, "the word why the card stays, before a quick click");
    g->release();
    ASSERT_NE(first.window.id, 0u);
    const int first_went = g->unmapped(first.window.id);
    pause_ms(VALDRENNE_DOUBLE_CLICK_MS + 100);
    g->xdotool({"key", "Return", "click", "1"});
    g->note_click(kRodArtX, kRodArtY);
    ASSERT_FALSE(g->wait_for("the box answered before the quick click", [&](const Frame&) { return g->unmapped(first.window.id) > first_went; })
                     .empty());
    const MessageBox again = wait_message_box(*g, "the word why the card stays, for the quick click");
    ASSERT_NE(again.window.id, 0u) << "the click given with the key that answered the box was lost";
    const int again_went = g->unmapped(again.window.id);
    g->key("Return");
    ASSERT_FALSE(g->wait_for("the second box answered", [&](const Frame&) { return g->unmapped(again.window.id) > again_went; }).empty());
    ASSERT_FALSE(g->wait_for("the deck builder after the boxes", [&](const Frame& f) {
                      return deck_builder_screen(f) && g->other_window().id == 0;
                  }).empty());

    // A key given right after the key that answers the box, in one batch as a quick hand gives them, is the deck
    // builder's, which still answers its own keys: Escape leaves it for the world. The box's process ends a while
    // after it reads its answer, its window standing with the keyboard meanwhile, and the second key comes to that
    // window. The keys go once the box has the keyboard, which it takes a moment after it shows.
    g->move(kCentaurX, kCentaurY + 60);
    g->press();
    const MessageBox last = wait_message_box(*g, "the word why the card stays, before a key given with its answer");
    g->release();
    ASSERT_NE(last.window.id, 0u);
    ASSERT_FALSE(g->wait_for("the keyboard on the box", [&](const Frame&) { return g->keyboard() == last.window.id; }).empty());
    const int last_went = g->unmapped(last.window.id);
    g->xdotool({"key", "--delay", "0", "Return", "Escape"});
    ASSERT_FALSE(g->wait_for("the box answered with the first key", [&](const Frame&) { return g->unmapped(last.window.id) > last_went; })
                     .empty());
    ASSERT_FALSE(g->wait_for("back in the world by the second key", world_screen).empty()) << "the key given after the box's answer was lost";
}

// What /proc says of a process: its state letter and its parent ('?' and -1 when it is gone).
std::pair<char, pid_t> process_status(pid_t pid)
{
    FILE* stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (stat == nullptr) return {'?', -1};
    char line[512] = {};
    const size_t n = std::fread(line, 1, sizeof line - 1, stat);
    std::fclose(stat);
    line[n] = '\0';
    // "pid (name) state parent ...": the name may hold anything, its last parenthesis ends it.
    const char* after_name = std::strrchr(line, ')');
    char state = '?';
    int parent = -1;
    if (after_name == nullptr || std::sscanf(after_name + 1, " %c %d", &state, &parent) != 2) return {'?', -1};
    return {state, static_cast<pid_t>(parent)};
}

std::vector<pid_t> child_processes(pid_t parent)
{
    std::vector<pid_t> children;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return children;
    while (const dirent* entry = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid > 0 && process_status(pid).second == parent) children.push_back(pid);
    }
    closedir(proc);
    return children;
}

// Gone, or ended and waiting for whoever took it over to collect it.
bool process_ended(pid_t pid)
{
    const char state = process_status(pid).first;
    return state == '?' || state == 'Z' || state == 'X';
}

// A window goes, and a process ends, a moment after the game dies; the bound only ends a run where they never do.
constexpr int kGoneSeconds = 60;

bool within(int seconds, const std::function<bool()>& test)
{
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (!test()) {
        if (Clock::now() > deadline) return false;
        pause_ms(20);
    }
    return true;
}

// The top-level windows on the display, shown or not.
int windows_on(Display* d)
{
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n) == 0) return -1;
    if (children != nullptr) XFree(children);
    return static_cast<int>(n);
}

bool window_stands(Display* d, unsigned long id)
{
    XWindowAttributes a;
    return XGetWindowAttributes(d, id, &a) != 0;
}

// A game that dies while its message box stands leaves nothing of its own on the display: its windows go with it, and
// so do the box and the box's process, which the game forked and which has no one left to answer. One that dies in the
// moment the watcher of the box's keys holds the X server, after a key answered the box, leaves the display answering
// every other program. For that moment the box's process is held still, as a loaded machine may hold it: its teardown
// waits on the held server, but it may be over before the server is held, and then nothing of the game's stays in it.
TEST_F(DeckBuilder, AGameKilledWithItsBoxUpLeavesTheDisplayAnsweringWithNothingOfItsOwnOnIt)
{
    const std::string xdotool = find_program("xdotool");
    const struct {
        const char* name;
        bool answered;
    } cases[] = {{"its box standing", false}, {"the server held after its box's answer", true}};
    for (const auto& [name, answered] : cases) {
        SCOPED_TRACE(name);
        const std::string mark = scratch_.file(std::string("server held ") + (answered ? "answered" : "standing"));
        Game g(*server_, data_, user_, shots_, vtest::Environment{{"VALDRENNE_SEED", "7"}, {"VALDRENNE_TEST_HOLD_SERVER", mark}});
        g.start(std::string("killed with ") + name);
        start_new_game(g);
        if (HasFatalFailure()) return;
        ASSERT_FALSE(act_until(g, [&] { g.click(48, 157); }, "the world's deck builder", deck_builder_screen).empty());
        g.move(kRodArtX, kRodArtY);
        g.press();
        const MessageBox box = wait_message_box(g, "the word why the card stays");
        g.release();
        ASSERT_NE(box.window.id, 0u);
        const std::vector<pid_t> children = child_processes(g.pid());
        ASSERT_EQ(children.size(), 1u) << "the game's one child process is the box's";
        const pid_t box_process = children[0];
        pid_t key = -1;
        if (answered) {
            ASSERT_FALSE(g.wait_for("the keyboard on the box", [&](const Frame&) { return g.keyboard() == box.window.id; }).empty());
            kill(box_process, SIGSTOP);
            // The key's tool asks the server more after the key, and waits while the watcher holds it.
            key = spawn(xdotool, {"key", "Return"}, {{"DISPLAY", server_->name()}});
            // Nothing asks the server anything from here until it is seen to answer again.
            EXPECT_TRUE(within(kHungSeconds, [&] { return access(mark.c_str(), F_OK) == 0 || !g.running(); }));
            ASSERT_EQ(access(mark.c_str(), F_OK), 0) << "the watcher did not come to hold the server after the box's answer";
        }
        g.kill_now();
        const pid_t probe = spawn(xdotool, {"getmouselocation"}, {{"DISPLAY", server_->name()}});
        const int probed = wait_program(probe, kGoneSeconds);
        if (probed == -1) stop_program(probe);
        EXPECT_EQ(probed, 0) << "the display answers no other program after the game died";
        // A box's process that kept the server held keeps this run from its own looks: it goes first.
        if (probed != 0) kill(box_process, SIGKILL);
        if (key > 0 && wait_program(key, kGoneSeconds) == -1) stop_program(key);
        Display* d = server_->display();
        EXPECT_TRUE(within(kGoneSeconds, [&] { return windows_on(d) == 0; }))
            << windows_on(d) << " windows stand on the display after the game died; the game's window "
            << (window_stands(d, g.window()) ? "among them" : "gone") << ", the box's " << (window_stands(d, box.window.id) ? "among them" : "gone");
        const bool ended = within(kGoneSeconds, [&] { return process_ended(box_process); });
        EXPECT_TRUE(ended) << "the box's process stands on after the game died";
        if (!ended) kill(box_process, SIGKILL);
    }
}

}  // namespace
