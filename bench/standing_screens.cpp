// What a screen costs the machine while it stands, as a player leaves it: the program in a real X11 window under Xvfb
// (the real-window runs' kit: SDL's X11 driver, the software renderer, real X input from xdotool), each screen reached
// by the runs' routes and left alone, and the program's processor time (user and system, from /proc, the message box's
// process with it) over VALDRENNE_BENCH_SECONDS (10) of it, as a share of one core, with the program pinned to one core
// (VALDRENNE_BENCH_CORE: the last core the benchmark may use by default; -1 leaves it free). The X server's share is
// printed beside it. A click's way from the event (the X server's release of the button, which ends the click, as a
// client listening to the raw input of the X input extension hears it) to the first frame on the window that shows its
// answer is timed on the world's
// commands button, the deck builder's statistics button and the duel's territory menu (median of
// VALDRENNE_BENCH_CLICKS, 9).
//
// VALDRENNE_BENCH_PROGRAM names another build's valdrenne (a path from the root); VALDRENNE_BENCH_BASELINE names one
// measured beside it in the same run, screen for screen (each in its own X server), with the ratio of the two: a
// machine shared with others drifts between runs. Each screen is one benchmark; one program walks a tour of them in
// the order they are listed, and a screen asked for out of order starts the tour again.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "developer_menu_kit.h"
#include "game_steps_kit.h"

// The X input extension last, with Xlib's Bool back for its declarations only (the kit takes Xlib's macros away).
#define Bool int
#include <X11/extensions/XInput2.h>
#undef Bool
#undef None

namespace {

using namespace realwindow;
using BenchClock = std::chrono::steady_clock;

int env_int(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

// ---- processor time ------------------------------------------------------------------------------------------------

// The process and every process it started, as /proc lists them.
std::vector<pid_t> process_tree(pid_t pid)
{
    std::vector<pid_t> tree{pid};
    for (size_t i = 0; i < tree.size(); ++i) {
        const std::string tasks = "/proc/" + std::to_string(tree[i]) + "/task";
        DIR* dir = opendir(tasks.c_str());
        if (dir == nullptr) continue;
        while (const dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.') continue;
            std::ifstream children(tasks + "/" + entry->d_name + "/children");
            for (pid_t child; children >> child;) tree.push_back(child);
        }
        closedir(dir);
    }
    return tree;
}

// User and system time, in clock ticks, of the process and its children (the message box is drawn by one).
uint64_t processor_ticks(pid_t pid)
{
    uint64_t ticks = 0;
    for (pid_t p : process_tree(pid)) {
        std::ifstream stat("/proc/" + std::to_string(p) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        // From the state (field 3) on: utime and stime are fields 14 and 15.
        for (int k = 3; k <= 15 && fields >> field; ++k)
            if (k == 14 || k == 15) ticks += std::stoull(field);
    }
    return ticks;
}

// Every thread of the process and of its children on the core.
void pin(pid_t pid, int core)
{
    if (core < 0) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core, &set);
    for (pid_t p : process_tree(pid)) {
        const std::string tasks = "/proc/" + std::to_string(p) + "/task";
        DIR* dir = opendir(tasks.c_str());
        if (dir == nullptr) continue;
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') sched_setaffinity(std::atoi(entry->d_name), sizeof set, &set);
        closedir(dir);
    }
}

int bench_core()
{
    const int chosen = env_int("VALDRENNE_BENCH_CORE", -2);
    if (chosen != -2) return chosen;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return -1;
    for (int core = CPU_SETSIZE - 1; core >= 0; --core)
        if (CPU_ISSET(core, &set)) return core;
    return -1;
}

// ---- the screens and the tours that reach them --------------------------------------------------------------------------

enum class Screen {
    OpeningMenu,
    DifficultyMenu,
    ColourMenu,
    PortraitEditor,
    NameEntry,
    World,
    Commands,
    LeaveQuestion,
    Journey,
    Statistics,
    Journal,
    DeckBuilder,
    DeckStatistics,
    MessageBox,
    LairQuestion,
    Encounter,
    DuelCoin,
    DuelOpening,
    DuelMainPhase,
    DuelTerritoryMenu,
    Town,
};

// The journey screen (the portrait's button): the player's portrait framed at the top left and the parchment of
// figures beside it.
bool journey_screen(const Frame& f)
{
    return f.count(340, 60, 1000, 720, parchment) > area(340, 60, 1000, 720) * 3 / 5;
}
// The statistics window: a black band over the wizards' stone hall.
bool statistics_window(const Frame& f)
{
    return f.count(0, 0, 1024, 90, [](const Rgb& c) { return c[0] + c[1] + c[2] < 30; }) > area(0, 0, 1024, 90) * 3 / 4 &&
           f.count(200, 150, 820, 480, greyish) > area(200, 150, 820, 480) / 4;
}
// The journal's map: parchment in a frame of sea.
bool journal_screen(const Frame& f)
{
    return f.count(45, 50, 980, 720, parchment) > area(45, 50, 980, 720) / 2 &&
           f.count(0, 640, 35, 760, [](const Rgb& c) { return c[2] > c[0] + 40; }) > area(0, 640, 35, 760) / 2;
}
constexpr int kMenuButtonX = 1004, kMenuButtonY = 364;  // the duel's territory menu, at the lower right of the computer's territory
constexpr int kStatsButtonX = 420, kStatsButtonY = 537;  // the deck builder's statistics
const RECT kDeckDialog{320, 230, 700, 500};

class Session {
public:
    Session(std::string program, std::string label) : program_(std::move(program)), label_(std::move(label)) {}

    // The program standing on the screen; false (with why) when a step of the way did not come.
    bool reach(Screen screen, std::string* why)
    {
        if (game_ == nullptr || !game_->running() || tour(screen) != tour_ || static_cast<int>(screen) < static_cast<int>(at_)) {
            if (!restart(tour(screen), why)) return false;
        }
        while (at_ != screen) {
            const Screen next = static_cast<Screen>(static_cast<int>(at_) + 1);
            if (!step_to(next)) {
                *why = label_ + ": the way to the next screen did not come; the screen shows " + duel::screen_name(game_->grab());
                game_.reset();
                return false;
            }
            at_ = next;
        }
        return true;
    }
    Game& game() { return *game_; }
    const XServer& server() const { return *server_; }

private:
    static int tour(Screen screen) { return screen == Screen::Town ? 1 : 0; }

    bool restart(int tour, std::string* why)
    {
        game_.reset();
        server_ = std::make_unique<XServer>();
        if (!server_->ready()) {
            *why = "Xvfb did not start";
            return false;
        }
        scratch_ = std::make_unique<vtest::TempDir>();
        data_ = scratch_->file("data");
        std::string log;
        if (!vtest::generate_data(data_, all_families(), -1, &log)) {
            *why = "the generator failed: " + log;
            return false;
        }
        user_ = scratch_->file("user");
        mkdir(user_.c_str(), 0755);
        // No creature comes near and no army marches; the developer's menu calls a lair and a creature.
        if (!still_world(user_, true)) {
            *why = "the player's registry was not written";
            return false;
        }
        game_ = std::make_unique<Game>(*server_, data_, user_, vtest::artifact_dir(), vtest::Environment{{"VALDRENNE_SEED", "7"}});
        game_->start(label_, program_);
        tour_ = tour;
        if (tour == 1) {
            start_new_game(*game_);
            if (save_in_slot(*game_, 0, "Bench").empty()) return fail(why, "the game was not saved");
            const PreparedSave prepared = prepare_town_save(user_, 4, 5, Route{}, "Town");
            if (!prepared.fault.empty()) return fail(why, prepared.fault);
            if (!load_slot(*game_, 1)) return fail(why, "the prepared game was not loaded");
            if (enter_town(*game_).empty()) return fail(why, "the town did not come");
            at_ = Screen::Town;
            return true;
        }
        if (game_->wait_for("opening menu", opening_menu).empty()) return fail(why, "the opening menu did not come");
        at_ = Screen::OpeningMenu;
        return true;
    }
    bool fail(std::string* why, const std::string& what)
    {
        *why = label_ + ": " + what;
        game_.reset();
        return false;
    }

    bool step_to(Screen next)
    {
        Game& g = *game_;
        switch (next) {
        case Screen::DifficultyMenu: return !act_until(g, [&] { g.double_click(500, 494); }, "difficulty menu", difficulty_menu).empty();
        case Screen::ColourMenu: return click_until(g, 825, 192, "colour menu", colour_menu);
        case Screen::PortraitEditor: return click_until(g, 135, 527, "portrait editor", portrait_editor);
        case Screen::NameEntry: return click_until(g, 397, 162, "name entry", name_entry);
        case Screen::World: return !act_until(g, [&] { g.double_click(511, 609); }, "the new game's world", world_screen).empty();
        case Screen::Commands: return !open_commands(g, "bench").empty();
        case Screen::LeaveQuestion:
            if (act_until(g, [&] { g.key("Escape"); }, "the commands closed", world_screen).empty()) return false;
            return !act_until(g, [&] { g.key("Escape"); }, "the question to leave", question_box).empty();
        case Screen::Journey:
            // "No, keep travelling".
            if (!click_until(g, 420, 355, "the question answered", world_screen)) return false;
            return click_until(g, 48, 420, "the journey", journey_screen);
        case Screen::Statistics: return click_until(g, 710, 28, "the statistics window", statistics_window);
        case Screen::Journal:
            if (!click_until(g, 500, 400, "the journey again", journey_screen)) return false;
            return click_until(g, 845, 28, "the journal", journal_screen);
        case Screen::DeckBuilder:
            if (!click_until(g, 872, 30, "the journey once more", journey_screen)) return false;
            if (!click_until(g, 952, 28, "the world again", world_screen)) return false;
            return click_until(g, 48, 157, "the world's deck builder", deck_builder_screen);
        case Screen::DeckStatistics: {
            const Frame deck = g.grab();
            return click_until(g, kStatsButtonX, kStatsButtonY, "the deck's statistics",
                               [&](const Frame& f) { return f.difference(deck, kDeckDialog.left, kDeckDialog.top, kDeckDialog.right, kDeckDialog.bottom) > 30000; });
        }
        case Screen::MessageBox: {
            if (!click_until(g, 511, 693, "the statistics closed", deck_builder_screen)) return false;
            // A press on a card of the world's deck builder, which only shows the deck, asks why in a box.
            g.move(530, 150);
            g.press();
            const MessageBox box = wait_message_box(g, "the word why the card stays");
            g.release();
            return box.window.id != 0;
        }
        case Screen::LairQuestion: {
            const unsigned long box = g.other_window().id;
            g.key("Return");
            if (g.wait_for("the box answered", [&](const Frame& f) { return g.unmapped(box) > 0 && deck_builder_screen(f); }).empty()) return false;
            if (!click_until(g, 903, 537, "back to the adventure", world_view)) return false;
            if (!open_developer_menu(g, "lair")) return false;
            if (act_until(g, [&] { g.key("Return"); }, "the lairs", [](const Frame& f) {
                    return lit_line(f, 140, 300, 0) && f.count(120, 600, 300, 720, menu_ground) > area(120, 600, 300, 720) / 2;
                }).empty())
                return false;
            if (!menu_key(g, "d", "the spirit's lair", 140, 300, 17)) return false;
            if (act_until(g, [&] { g.key("Return"); }, "the lair's name", [](const Frame& f) { return f.count(340, 385, 560, 420, menu_ground) > area(340, 385, 560, 420) * 2 / 3; })
                    .empty())
                return false;
            return !act_until(g, [&] { g.key("Return"); }, "the spirit's question", [](const Frame& f) { return lit_middle(f, 330, 420, 420, 460) >= 0; })
                        .empty();
        }
        case Screen::Encounter: {
            // Refuse, lit.
            if (act_until(g, [&] { g.key("Return"); }, "the world after the spirit", world_view).empty()) return false;
            if (!open_developer_menu(g, "creature")) return false;
            const MenuCreature creature = quiet_creature();
            if (creature.type < 0 || !to_the_creatures_line(g, creature)) return false;
            return !act_until(g, [&] { g.key("Return"); }, "the creature's encounter", encounter_screen).empty();
        }
        case Screen::DuelCoin:
            g.key("Return");
            return !g.wait_for_moving("the coin", duel::coin_shown).empty();
        case Screen::DuelOpening: {
            int x = 0, y = 0;
            return !act_until(g, [&] { g.click(483, 415); }, "the duel's opening", [&](const Frame& f) { return duel::golden_button(f, &x, &y); })
                        .empty();
        }
        case Screen::DuelMainPhase: return to_main_phase(g);
        case Screen::DuelTerritoryMenu: {
            const Frame board = g.grab();
            return click_until(g, kMenuButtonX, kMenuButtonY, "the territory's menu", [&](const Frame& f) {
                return f.difference(board, duel::kMenuX0, duel::kMenuY0, duel::kMenuX1, duel::kMenuY1) > 5000;
            });
        }
        default: return false;
        }
    }

    // The opening's buttons, the computer's spells announced and the questions answered with Cancel, until the player's
    // main phase asks what to do (Done lit).
    static bool to_main_phase(Game& g)
    {
        for (int step = 0; step < 60; ++step) {
            const Frame f = g.wait_for("a board that stands", [](const Frame&) { return true; });
            if (f.empty()) return false;
            int x = 0, y = 0;
            if (duel::done_button(f) && duel::players_main_phase(f)) return true;
            if (duel::golden_button(f, &x, &y)) {
                g.click(x, y);
            } else if (duel::find_announcement(f, &x, &y)) {
                g.click(x + duel::kAnnouncementDx, y + duel::kAnnouncementDy);
            } else if (duel::cancel_button(f)) {
                g.click(duel::kCancelX, duel::kButtonY);
            } else if (duel::done_button(f)) {
                g.click(duel::kDoneX, duel::kButtonY);
            }
            g.wait_for("the board after the answer", [&](const Frame& n) { return n.difference(f, 0, 0, 1024, 768) > 0; }, 30);
        }
        return false;
    }

    std::string program_, label_;
    std::unique_ptr<XServer> server_;
    std::unique_ptr<vtest::TempDir> scratch_;
    std::string data_, user_;
    std::unique_ptr<Game> game_;
    int tour_ = -1;
    Screen at_ = Screen::OpeningMenu;
};

std::string program_path(const char* variable, const std::string& fallback)
{
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0' ? value : fallback;
}

Session& tested()
{
    static Session session(program_path("VALDRENNE_BENCH_PROGRAM", "valdrenne"), "bench");
    return session;
}

Session* baseline()
{
    static std::unique_ptr<Session> session =
        std::getenv("VALDRENNE_BENCH_BASELINE") != nullptr && *std::getenv("VALDRENNE_BENCH_BASELINE") != '\0'
            ? std::make_unique<Session>(std::getenv("VALDRENNE_BENCH_BASELINE"), "bench baseline")
            : nullptr;
    return session.get();
}

struct Share {
    double program = 0;  // percent of one core
    double xserver = 0;
};

// The screen left alone: a moment to end what its coming started, then its processor time over the seconds.
Share stand(Session& session, int seconds)
{
    Game& g = session.game();
    const int core = bench_core();
    pin(g.pid(), core);
    realwindow::pause_ms(2000);
    pin(g.pid(), core);  // a thread or a box's process started meanwhile
    const long hz = sysconf(_SC_CLK_TCK);
    const uint64_t program_before = processor_ticks(g.pid()), server_before = processor_ticks(session.server().pid());
    const auto begun = BenchClock::now();
    realwindow::pause_ms(seconds * 1000);
    const double wall = std::chrono::duration<double>(BenchClock::now() - begun).count();
    Share share;
    share.program = 100.0 * static_cast<double>(processor_ticks(g.pid()) - program_before) / static_cast<double>(hz) / wall;
    share.xserver = 100.0 * static_cast<double>(processor_ticks(session.server().pid()) - server_before) / static_cast<double>(hz) / wall;
    return share;
}

void BM_StandingScreen(benchmark::State& state, Screen screen)
{
    if (find_program("Xvfb").empty() || find_program("xdotool").empty()) return state.SkipWithError("Xvfb and xdotool are needed");
    const int seconds = std::max(1, env_int("VALDRENNE_BENCH_SECONDS", 10));
    for (auto _ : state) {
        std::string why;
        if (!tested().reach(screen, &why)) return state.SkipWithError(why.c_str());
        const Share share = stand(tested(), seconds);
        state.SetIterationTime(seconds);
        state.counters["cpu%"] = share.program;
        state.counters["x%"] = share.xserver;
        if (Session* other = baseline()) {
            if (!other->reach(screen, &why)) return state.SkipWithError(why.c_str());
            const Share before = stand(*other, seconds);
            state.counters["baseline_cpu%"] = before.program;
            state.counters["baseline_x%"] = before.xserver;
            state.counters["ratio"] = before.program > 0 ? share.program / before.program : 0;
        }
    }
}

// ---- a click's answer ---------------------------------------------------------------------------------------------------------

// Every release of a mouse button the X server takes, heard on a connection of the benchmark's own as the raw input of
// the X input extension (any client may listen to it on the root window): the moment a click was given whole.
class RawReleases {
public:
    explicit RawReleases(const std::string& display)
    {
        display_ = XOpenDisplay(display.c_str());
        if (display_ == nullptr) return;
        // Raw events come whatever grabs the pointer (the press's own) from the extension's version 2.1 on.
        int opcode = 0, event = 0, error = 0, major = 2, minor = 2;
        if (!XQueryExtension(display_, "XInputExtension", &opcode, &event, &error) || XIQueryVersion(display_, &major, &minor) != Success) {
            XCloseDisplay(display_);
            display_ = nullptr;
            return;
        }
        opcode_ = opcode;
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_RawButtonRelease);
        XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
        XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1);
        XSync(display_, False);
    }
    ~RawReleases()
    {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    RawReleases(const RawReleases&) = delete;
    RawReleases& operator=(const RawReleases&) = delete;
    bool ready() const { return display_ != nullptr; }
    // Whether a release came since the last look.
    bool released()
    {
        bool found = false;
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.xcookie.type != GenericEvent || event.xcookie.extension != opcode_ || !XGetEventData(display_, &event.xcookie)) continue;
            found = found || event.xcookie.evtype == XI_RawButtonRelease;
            XFreeEventData(display_, &event.xcookie);
        }
        return found;
    }

private:
    Display* display_ = nullptr;
    int opcode_ = 0;
};

// The region of the program's window as the X server shows it now (a grab of the whole frame at every look would take
// the server's time from the program it measures).
std::vector<uint32_t> look_at(const XServer& server, unsigned long window, const RECT& r)
{
    Display* d = server.display();
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(d, window, DefaultRootWindow(d), r.left, r.top, &x, &y, &child);
    const int w = r.right - r.left, h = r.bottom - r.top;
    std::vector<uint32_t> pixels;
    XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (image == nullptr) return pixels;
    pixels.reserve(static_cast<size_t>(w * h));
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) pixels.push_back(static_cast<uint32_t>(XGetPixel(image, col, row)) & 0xFFFFFFu);
    XDestroyImage(image);
    return pixels;
}

int differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    if (a.size() != b.size()) return 0;
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i] ? 1 : 0;
    return n;
}

// The milliseconds from a click given to the X server (its release) to the first frame on the window whose region differs
// from the frame before it; the median of the clicks (-1 when an answer did not come). `undo` takes the answer away
// again and waits for it.
double click_answer_ms(const XServer& server, Game& g, int x, int y, const RECT& region, int pixels, const std::function<bool()>& undo,
                       int clicks)
{
    RawReleases releases(server.name());
    if (!releases.ready()) return -1;
    static const std::string xdotool = find_program("xdotool");
    std::vector<double> times;
    for (int k = 0; k < clicks; ++k) {
        g.move(x, y);
        realwindow::pause_ms(VALDRENNE_DOUBLE_CLICK_MS + 200);
        const std::vector<uint32_t> before = look_at(server, g.window(), region);
        releases.released();
        const pid_t click = spawn(xdotool, {"click", "1"}, {{"DISPLAY", server.name()}});
        const auto sent = BenchClock::now();
        BenchClock::time_point given{};
        bool answered = false;
        while (!answered) {
            if (given == BenchClock::time_point{} && releases.released()) given = BenchClock::now();
            answered = given != BenchClock::time_point{} && differing(look_at(server, g.window(), region), before) > pixels;
            if (BenchClock::now() - sent > std::chrono::seconds(30)) break;
            if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (wait_program(click, 30) == -1) stop_program(click);
        g.note_click(x, y);
        if (!answered) return -1;
        times.push_back(std::chrono::duration<double, std::milli>(BenchClock::now() - given).count());
        if (!undo()) return -1;
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct ClickCase {
    Screen screen;
    int x, y;
    RECT region;
    int pixels;
    std::function<bool(Game&)> undo;
};

void BM_ClickAnswer(benchmark::State& state, const ClickCase& c)
{
    if (find_program("Xvfb").empty() || find_program("xdotool").empty()) return state.SkipWithError("Xvfb and xdotool are needed");
    const int clicks = std::max(1, env_int("VALDRENNE_BENCH_CLICKS", 9));
    for (auto _ : state) {
        std::string why;
        if (!tested().reach(c.screen, &why)) return state.SkipWithError(why.c_str());
        pin(tested().game().pid(), bench_core());
        const double ms =
            click_answer_ms(tested().server(), tested().game(), c.x, c.y, c.region, c.pixels, [&] { return c.undo(tested().game()); }, clicks);
        if (ms < 0) return state.SkipWithError("a click's answer did not come");
        state.SetIterationTime(ms / 1000.0);
        state.counters["answer_ms"] = ms;
        if (Session* other = baseline()) {
            if (!other->reach(c.screen, &why)) return state.SkipWithError(why.c_str());
            pin(other->game().pid(), bench_core());
            const double before =
                click_answer_ms(other->server(), other->game(), c.x, c.y, c.region, c.pixels, [&] { return c.undo(other->game()); }, clicks);
            state.counters["baseline_answer_ms"] = before;
            state.counters["ratio"] = before > 0 ? ms / before : 0;
        }
    }
}

const ClickCase kWorldCommands{Screen::World, kCommandsX, kCommandsY, RECT{120, 100, 370, 440}, 20000,
                               [](Game& g) { return !act_until(g, [&] { g.key("Escape"); }, "the commands closed", world_screen).empty(); }};
const ClickCase kDeckStatistics{Screen::DeckBuilder, kStatsButtonX, kStatsButtonY, kDeckDialog, 30000,
                                [](Game& g) { return click_until(g, 511, 693, "the statistics closed", deck_builder_screen); }};
const ClickCase kDuelMenu{Screen::DuelMainPhase, kMenuButtonX, kMenuButtonY, RECT{duel::kMenuX0, duel::kMenuY0, duel::kMenuX1, duel::kMenuY1}, 5000,
                          [](Game& g) {
                              const Frame board = g.grab();
                              g.key("Escape");
                              return !g.wait_for("the menu closed", [&](const Frame& f) {
                                          return f.difference(board, duel::kMenuX0, duel::kMenuY0, duel::kMenuX1, duel::kMenuY1) > 5000;
                                      }).empty();
                          }};

#define STANDING(name, screen) \
    BENCHMARK_CAPTURE(BM_StandingScreen, name, Screen::screen)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond)

STANDING(opening_menu, OpeningMenu);
STANDING(difficulty_menu, DifficultyMenu);
STANDING(colour_menu, ColourMenu);
STANDING(portrait_editor, PortraitEditor);
STANDING(name_entry, NameEntry);
STANDING(world, World);
BENCHMARK_CAPTURE(BM_ClickAnswer, world_commands, kWorldCommands)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
STANDING(commands, Commands);
STANDING(leave_question, LeaveQuestion);
STANDING(journey, Journey);
STANDING(statistics_window, Statistics);
STANDING(journal, Journal);
STANDING(deck_builder, DeckBuilder);
BENCHMARK_CAPTURE(BM_ClickAnswer, deck_statistics, kDeckStatistics)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
STANDING(deck_statistics, DeckStatistics);
STANDING(message_box, MessageBox);
STANDING(lair_question, LairQuestion);
STANDING(encounter, Encounter);
STANDING(duel_coin_spinning, DuelCoin);
STANDING(duel_opening_question, DuelOpening);
STANDING(duel_main_phase_question, DuelMainPhase);
BENCHMARK_CAPTURE(BM_ClickAnswer, duel_territory_menu, kDuelMenu)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
STANDING(duel_territory_menu, DuelTerritoryMenu);
STANDING(town, Town);

}  // namespace

BENCHMARK_MAIN();
