// The stats window on a software renderer over generated media: the standings scene (a bar half full at strength
// 15, a beaten wizard not drawn, the skull and mana figures), a key during the defeat animation that closes the
// window at once, the movie's name mapping and a missing movie, and the figures of the scene's tables.
#include "support/file_environment.h"
#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <SDL3_image/SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adventure/statwin.h"
#include "support/test_support.h"
#include "win32/asset_manager.h"
#include "win32/clock.h"
#include "win32/input_gestures.h"
#include "win32/text_record.h"

namespace {

class StatwinMedia : public ::testing::Environment {
public:
    void SetUp() override
    {
        data_ = std::make_unique<vtest::TempDir>();
        std::string log;
        ASSERT_TRUE(vtest::generate_data(data_->path(), "host,statwin_pictures,movies", -1, &log)) << log;
        valdrenne_assets_set_root(data_->path().c_str());
        valdrenne_clock_set_virtual(1000, 0);
        ASSERT_TRUE(SDL_Init(SDL_INIT_EVENTS));
    }
    void TearDown() override
    {
        valdrenne_clock_set_real();
        SDL_Quit();
        data_.reset();
    }

private:
    std::unique_ptr<vtest::TempDir> data_;
};

::testing::Environment* const g_media = vtest::add_file_environment(new StatwinMedia, __FILE__);

// A 640 x 480 software renderer; each frame presented is kept and counted, and a key is pushed after the frame
// the test names.
struct Window {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    static inline int frames = 0;
    static inline int key_after = 1;
    static inline int frames_after_key = 0;
    static inline bool key_sent = false;

    int width, height;
    explicit Window(int w = 640, int h = 480) : width(w), height(h)
    {
        // The window answers the first key or release given once it shows: it starts on an empty event queue and
        // an input layer that holds no press, whatever input an earlier test left.
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
        valdrenne_input_gestures_reset();
        surface = SDL_CreateSurface(w, h, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        statwin_set_renderer(renderer);
        frames = frames_after_key = 0;
        key_sent = false;
        statwin_set_frame_hooks(
            send_key_after,
            [](SDL_Renderer*) {
                ++frames;
                if (key_sent) ++frames_after_key;
            });
    }
    // Presses a key before the frame after the one the test names.
    static void send_key_after(SDL_Renderer*)
    {
        if (frames >= key_after && !key_sent) {
            SDL_Event e{};
            e.type = SDL_EVENT_KEY_DOWN;
            SDL_PushEvent(&e);
            key_sent = true;
        }
    }
    ~Window()
    {
        statwin_set_frame_hooks(nullptr, nullptr);
        statwin_set_renderer(nullptr);
        statwin_shutdown();
        SDL_DestroyRenderer(renderer);
        SDL_DestroySurface(surface);
    }
    // The frame last presented (the software renderer draws into the surface).
    void pixel(int x, int y, int* r, int* g, int* b) const
    {
        const uint8_t* p = static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch + 4 * x;
        *r = p[0];
        *g = p[1];
        *b = p[2];
    }
    int count(int x0, int y0, int x1, int y1, const std::function<bool(int, int, int)>& test) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                int r, g, b;
                pixel(x, y, &r, &g, &b);
                n += test(r, g, b);
            }
        return n;
    }
    void save(const char* name) const
    {
        vtest::save_rgba_png(vtest::artifact_dir() + "/" + name, static_cast<const uint32_t*>(surface->pixels), width, height,
                             surface->pitch);
    }
};

bool red_fill(int r, int g, int b)
{
    return r > 150 && g < 90 && b < 90;
}

TEST(Statwin, TheStandingsShowEachStandingWizardsBarSkullsAndManaPieces)
{
    Window w;
    StatwinData data{};
    for (int d = 0; d < 5; ++d) data.strength[d] = 30;
    data.strength[0] = 15;  // white: the lower half of the bar
    data.wins[0] = 8;       // the 8-skull picture
    data.towns[0] = 7;      // all five mana pieces
    data.strength[4] = 0;   // black: beaten, not drawn
    Window::key_after = 1;
    statwin_show(&data, 0);
    w.save("statwin-standings.png");
    EXPECT_GE(Window::frames, 1);
    // White's bar at (330, 86) 60 x 252, its tube along the place's right edge (x 372 to 390): its fill, a red tube,
    // fills the lower half only.
    const int upper = w.count(372, 90, 390, 205, red_fill), lower = w.count(372, 215, 390, 334, red_fill);
    EXPECT_GT(lower, 12 * 100 / 2) << "the lower half is filled";
    EXPECT_EQ(upper, 0) << "the upper half is empty";
    // Red's bar at full strength (its tube at x 510 to 528) is red from top to bottom.
    EXPECT_GT(w.count(510, 90, 528, 200, red_fill), 12 * 110 / 2);
    // Black's place (516, 48) 124 x 300 shows the hall only: neither figure nor bar.
    EXPECT_EQ(w.count(584, 20, 636, 330, red_fill), 0);
    // White's skull band (260, 240) 120 x 240 holds bone-white skulls.
    EXPECT_GT(w.count(260, 380, 380, 480, [](int r, int g, int b) { return r > 215 && g > 210 && b > 190; }), 200);
}

TEST(Statwin, AKeyDuringTheDefeatAnimationClosesTheWindowAtOnce)
{
    Window w;
    StatwinData data{};
    for (int d = 0; d < 5; ++d) data.strength[d] = 20;
    data.strength[1] = 0;
    data.event_colour = 1;  // red, beaten
    Window::key_after = 3;
    statwin_show(&data, 1);
    w.save("statwin-defeat.png");
    EXPECT_EQ(Window::frames, 3) << "no frame is drawn after the key";
    EXPECT_LE(Window::frames_after_key, 0);
    // The red room: banners of the wizard's red on its walls.
    EXPECT_GT(w.count(120, 60, 170, 220, [](int r, int g, int b) { return r > 150 && g < 80 && b < 80; }), 50 * 160 / 2);
}

// On the program's own clock the window puts a frame up when its scene is new, when its animation's next picture comes
// and when the window system says the window lost its picture, and at no other round: input that changes nothing puts
// none up. The frame on view at every round is the scene as it is: the standings' first frame, drawn again after the
// window lost it; the animation's pictures, each in turn. (A scripted run's clock puts one up at every round, as the
// tests above count.)
struct Rounds {
    static inline int rounds = 0, exposed_at = 0, key_at = 0;
    static inline Window* window = nullptr;
    static inline std::vector<uint8_t> first_frame;
    static void before_events(SDL_Renderer*)
    {
        ++rounds;
        SDL_Event e;
        SDL_zero(e);
        if (rounds == exposed_at) {
            // The window system drops the picture and says so.
            SDL_FillSurfaceRect(window->surface, nullptr, SDL_MapSurfaceRGB(window->surface, 0, 255, 0));
            e.type = SDL_EVENT_WINDOW_EXPOSED;
        } else if (rounds == key_at) {
            e.type = SDL_EVENT_KEY_DOWN;
        } else {
            // A pointer that moves over the window changes nothing on it.
            e.type = SDL_EVENT_MOUSE_MOTION;
            e.motion.x = static_cast<float>(rounds % 300);
            e.motion.y = 100;
        }
        SDL_PushEvent(&e);
    }
    static std::vector<uint8_t> pixels()
    {
        const auto* p = static_cast<const uint8_t*>(window->surface->pixels);
        return std::vector<uint8_t>(p, p + static_cast<size_t>(window->surface->pitch) * static_cast<size_t>(window->height));
    }
};

TEST(Statwin, OnTheProgramsClockAFrameGoesUpOnlyWhenTheSceneOrTheWindowNeedsIt)
{
    valdrenne_clock_set_real();
    const vtest::ScopedNoFrameShownAgain counted;
    Window w;
    Rounds::window = &w;
    Rounds::rounds = 0;
    Rounds::exposed_at = 6;
    Rounds::key_at = 12;
    std::vector<int> presented_at;
    static std::vector<int>* presents = nullptr;
    presents = &presented_at;
    statwin_set_frame_hooks(Rounds::before_events, [](SDL_Renderer* renderer) {
        SDL_FlushRenderer(renderer);
        presents->push_back(Rounds::rounds);
        if (presents->size() == 1) Rounds::first_frame = Rounds::pixels();
    });
    StatwinData data{};
    for (int d = 0; d < 5; ++d) data.strength[d] = 25;
    statwin_show(&data, 0);
    EXPECT_EQ(Rounds::rounds, Rounds::key_at) << "the key ended the window";
    EXPECT_EQ(presented_at, (std::vector<int>{1, Rounds::exposed_at})) << "the rounds whose frame went up";
    EXPECT_EQ(Rounds::pixels(), Rounds::first_frame) << "the frame on view after the window lost its picture is the scene";

    // The defeat's animation: each of its pictures goes up, at the round it comes, and the window stands between them.
    Rounds::rounds = 0;
    Rounds::exposed_at = -1;
    Rounds::key_at = 100000;
    presented_at.clear();
    StatwinData beaten{};
    for (int d = 0; d < 5; ++d) beaten.strength[d] = 20;
    beaten.strength[1] = 0;
    beaten.event_colour = 1;
    Rounds::key_at = 0;  // set once the animation has ended: the room's standing frame
    statwin_set_frame_hooks(
        [](SDL_Renderer* renderer) {
            if (Rounds::key_at == 0 && presents->size() >= 3 && Rounds::rounds > presents->back() + 5) Rounds::key_at = Rounds::rounds + 1;
            Rounds::before_events(renderer);
        },
        [](SDL_Renderer* renderer) {
            SDL_FlushRenderer(renderer);
            presents->push_back(Rounds::rounds);
        });
    statwin_show(&beaten, 1);
    ASSERT_GE(presented_at.size(), 3u) << "the animation's pictures went up";
    EXPECT_GT(Rounds::rounds, static_cast<int>(presented_at.size()) + 5) << "rounds between the pictures put nothing up";
    valdrenne_clock_set_virtual(1000, 0);
}

// ---- the window's words, on the program's 1024 x 768 output ------------------------------------------------------------

// The names as long as the game's, so that some must take two lines over their places.
StatwinWords standings_words()
{
    StatwinWords w;
    const char* names[5] = {"Seraphon the Dawn Lord", "Pyrra the Ember Queen", "Thalassa, Queen of the Deep", "Oswin the Thorn King",
                            "Morvane the Dusk Lord"};
    for (int d = 0; d < 5; ++d) w.names[d] = names[d];
    w.strength = "Strength";
    w.wins = "Duels won";
    w.towns = "Towns held";
    w.legend[0] = "The red bar is the strength a wizard has left: it is full at 30.";
    w.legend[1] = "Each skull is a duel you won against the wizard's creatures; each piece of its symbol, a town the wizard holds.";
    w.go_on = "Click or press a key to go on.";
    return w;
}

// The texts the record sees in the frame about to be presented: the last frame's, once the window closes.
std::vector<TextSeen> g_frame_texts;
Window* g_read_window = nullptr;

// Starts the record of drawn text and reads each frame of the window as it is presented; a key comes after the
// frame named.
void read_words_of_each_frame(Window& w, int key_after)
{
    g_read_window = &w;
    valdrenne_text_record_start();
    g_frame_texts.clear();
    Window::key_after = key_after;
    statwin_set_frame_hooks(Window::send_key_after, [](SDL_Renderer* renderer) {
        SDL_FlushRenderer(renderer);
        ++Window::frames;
        const Window& shown = *g_read_window;
        const TextRecordFrame frame{nullptr, static_cast<const uint8_t*>(shown.surface->pixels), shown.width, shown.height,
                                    shown.surface->pitch};
        g_frame_texts.clear();
        valdrenne_text_record_snapshot(&frame, &g_frame_texts);
    });
}

// The standings say whose each place is and what its bar, skulls and symbol count, and how to go on: every word
// within the window, apart from every other, whole.
TEST(Statwin, TheStandingsNameEachWizardAndSayWhatItsFiguresCount)
{
    Window w(1024, 768);
    statwin_set_words(standings_words());
    StatwinData data{};
    const int strength[5] = {30, 17, 8, 24, 0}, wins[5] = {0, 13, 22, 6, 0}, towns[5] = {0, 2, 4, 1, 0};
    for (int d = 0; d < 5; ++d) {
        data.strength[d] = strength[d];
        data.wins[d] = wins[d];
        data.towns[d] = static_cast<uint8_t>(towns[d]);
    }
    read_words_of_each_frame(w, 2);
    statwin_show(&data, 0);
    valdrenne_text_record_stop();
    w.save("statwin-standings-words.png");
    const auto seen = [](const std::string& text) -> const TextSeen* {
        for (const TextSeen& t : g_frame_texts)
            if (t.text == text) return &t;
        return nullptr;
    };
    std::vector<std::string> meant = {"Strength 30", "Strength 17", "Strength 8", "Strength 24", "Duels won 13", "Duels won 22",
                                      "Towns held 4", "Towns held 1", standings_words().legend[0], standings_words().go_on};
    // A name is written whole, over as many lines as its place needs.
    for (int d = 0; d < 4; ++d) {
        std::string joined;
        for (const TextSeen& t : g_frame_texts)
            if (standings_words().names[d].find(t.text) != std::string::npos && t.text.size() > 3) joined += (joined.empty() ? "" : " ") + t.text;
        EXPECT_EQ(joined, standings_words().names[d]) << "the name over place " << d;
    }
    for (const std::string& text : meant) {
        const TextSeen* t = seen(text);
        ASSERT_NE(t, nullptr) << "\"" << text << "\" is not written";
        EXPECT_EQ(t->seen, t->reference) << "\"" << text << "\" is covered";
        EXPECT_EQ(t->cut, 0) << "\"" << text << "\" is cut";
        EXPECT_TRUE(t->ink.left >= 0 && t->ink.top >= 0 && t->ink.right <= 1024 && t->ink.bottom <= 768) << "\"" << text << "\" leaves the window";
    }
    for (const TextSeen& t : g_frame_texts)
        EXPECT_EQ(t.text.find("Morvane"), std::string::npos) << "the beaten wizard's place stays empty, and so does its name";
    for (size_t i = 0; i < g_frame_texts.size(); ++i)
        for (size_t j = i + 1; j < g_frame_texts.size(); ++j) {
            const RECT& a = g_frame_texts[i].ink;
            const RECT& b = g_frame_texts[j].ink;
            EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
                << "\"" << g_frame_texts[i].text << "\" and \"" << g_frame_texts[j].text << "\" overlap";
        }
}

// No strength bar stands over a wizard's figure: every pixel the figure's picture paints shows in the frame.
TEST(Statwin, NoBarCoversAWizardsFigure)
{
    Window w(1024, 768);
    statwin_set_words(StatwinWords{});
    StatwinData data{};
    for (int d = 0; d < 5; ++d) data.strength[d] = 30;  // every bar full
    Window::key_after = 1;
    statwin_show(&data, 0);
    w.save("statwin-figures.png");
    const int ox = (1024 - 640) / 2, oy = (768 - 480) / 2;
    static const char* const kFigures[5] = {"WHT-SPRT.PNG", "RED-SPRT.PNG", "BLU-SPRT.PNG", "GRN-SPRT.PNG", "BLK-SPRT.PNG"};
    for (int d = 0; d < 5; ++d) {
        char path[1024];
        ASSERT_TRUE(valdrenne_assets_join_path(path, sizeof path, (std::string("statwin_sdl/") + kFigures[d]).c_str()));
        SDL_Surface* loaded = IMG_Load(path);
        ASSERT_NE(loaded, nullptr) << path;
        SDL_Surface* figure = SDL_ConvertSurface(loaded, SDL_PIXELFORMAT_RGBA32);
        SDL_DestroySurface(loaded);
        int place[4];
        StatwinFigurePlace(d, place);
        ASSERT_EQ(figure->w, place[2]);
        ASSERT_EQ(figure->h, place[3]);
        int painted = 0, hidden = 0;
        for (int y = 0; y < figure->h; ++y)
            for (int x = 0; x < figure->w; ++x) {
                const uint8_t* p = static_cast<const uint8_t*>(figure->pixels) + static_cast<size_t>(y) * figure->pitch + 4 * x;
                if (p[3] != 255) continue;
                ++painted;
                int r, g, b;
                w.pixel(ox + place[0] + x, oy + place[1] + y, &r, &g, &b);
                hidden += std::abs(r - p[0]) + std::abs(g - p[1]) + std::abs(b - p[2]) > 6;
            }
        SDL_DestroySurface(figure);
        EXPECT_GT(painted, 4000) << kFigures[d];
        EXPECT_EQ(hidden, 0) << kFigures[d] << ": pixels of the figure under a bar";
    }
}

// The shipped picture of the window's folder, as RGBA.
SDL_Surface* statwin_picture(const std::string& name)
{
    char path[1024];
    if (!valdrenne_assets_join_path(path, sizeof path, ("statwin_sdl/" + name).c_str())) return nullptr;
    SDL_Surface* loaded = IMG_Load(path);
    SDL_Surface* rgba = loaded != nullptr ? SDL_ConvertSurface(loaded, SDL_PIXELFORMAT_RGBA32) : nullptr;
    SDL_DestroySurface(loaded);
    return rgba;
}

// The mean column of a picture's painted pixels between columns left and right (-1 when none is painted).
double painted_column(const SDL_Surface* picture, int left, int right)
{
    double sum = 0;
    long n = 0;
    for (int y = 0; y < picture->h; ++y)
        for (int x = std::max(0, left); x < std::min(picture->w, right); ++x) {
            const uint8_t* p = static_cast<const uint8_t*>(picture->pixels) + static_cast<size_t>(y) * picture->pitch + 4 * x;
            if (p[3] < 128) continue;
            sum += x;
            ++n;
        }
    return n > 0 ? sum / static_cast<double>(n) : -1;
}

// Each standing wizard's strength bar and the skulls of the duels won against it stand on one side of its figure:
// a player reads both as that wizard's.
TEST(Statwin, EachWizardsSkullsStandOnTheSideOfItsBar)
{
    static const char* const kFigures[5] = {"WHT-SPRT.PNG", "RED-SPRT.PNG", "BLU-SPRT.PNG", "GRN-SPRT.PNG", "BLK-SPRT.PNG"};
    static const char* const kBars[5] = {"S-WWIZY.PNG", "S-RWIZY.PNG", "S-BUWIZY.PNG", "S-GWIZY.PNG", "S-BKWIZY.PNG"};
    // A band's first row holds five skulls or more: up to three lie on one side of the band's middle.
    for (const char* skulls_file : {"1SKULLS.PNG", "2SKULLS.PNG", "3SKULLS.PNG"}) {
        SDL_Surface* skulls = statwin_picture(skulls_file);
        ASSERT_NE(skulls, nullptr) << skulls_file;
        for (int d = 0; d < 5; ++d) {
            SDL_Surface* figure = statwin_picture(kFigures[d]);
            SDL_Surface* bar = statwin_picture(kBars[d]);
            ASSERT_NE(figure, nullptr) << kFigures[d];
            ASSERT_NE(bar, nullptr) << kBars[d];
            int figure_place[4], bar_place[4], band[4];
            StatwinFigurePlace(d, figure_place);
            StatwinBarPlace(d, bar_place);
            StatwinSkullBand(d, band);
            const double centre = figure_place[0] + painted_column(figure, 0, figure->w);
            const double tube = bar_place[0] + painted_column(bar, 0, bar->w);
            const double pile = painted_column(skulls, band[0], band[0] + band[2]);
            ASSERT_GE(pile, 0) << skulls_file << ": no skull in " << kFigures[d] << "'s band";
            EXPECT_EQ(tube > centre, pile > centre)
                << skulls_file << ", " << kFigures[d] << ": the bar at x " << tube << ", the skulls at " << pile
                << ", the figure's middle at " << centre;
            SDL_DestroySurface(bar);
            SDL_DestroySurface(figure);
        }
        SDL_DestroySurface(skulls);
    }
}

// The beaten wizard's room waits for the player once its animation has played: it says how to go on from the start.
TEST(Statwin, TheBeatenWizardsRoomSaysHowToGoOn)
{
    Window w(1024, 768);
    statwin_set_words(standings_words());
    StatwinData data{};
    for (int d = 0; d < 5; ++d) data.strength[d] = 20;
    data.strength[3] = 0;
    data.event_colour = 3;  // green, beaten
    read_words_of_each_frame(w, 3);
    statwin_show(&data, 1);
    valdrenne_text_record_stop();
    w.save("statwin-room-words.png");
    ASSERT_EQ(g_frame_texts.size(), 1u) << "how to go on, and nothing else";
    const TextSeen& t = g_frame_texts[0];
    EXPECT_EQ(t.text, standings_words().go_on);
    EXPECT_EQ(t.seen, t.reference);
    EXPECT_GE(t.ink.top, (768 + 480) / 2) << "under the room";
}

// A key with the letter it types and a click after them, in one batch, as SDL queues a player's input.
void push_key_letter_and_click()
{
    SDL_Event key{};
    key.type = SDL_EVENT_KEY_DOWN;
    key.key.key = SDLK_D;
    key.key.down = true;
    SDL_Event text{};
    text.type = SDL_EVENT_TEXT_INPUT;
    text.text.text = "d";
    SDL_Event press{};
    press.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.down = true;
    for (SDL_Event* e : {&key, &text, &press}) SDL_PushEvent(e);
}

// The key that closes the window is the window's, with the letter it typed; a click given after it is the next
// screen's and stays queued.
TEST(Statwin, TheClosingKeysLetterStaysWithTheWindowAndWhatCameAfterIsKept)
{
    Window w;
    StatwinData data{};
    for (int d = 0; d < 5; ++d) data.strength[d] = 20;
    SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    static bool given;
    given = false;
    // Given once the window shows.
    statwin_set_frame_hooks(
        [](SDL_Renderer*) {
            if (Window::frames < 1 || given) return;
            push_key_letter_and_click();
            given = true;
        },
        [](SDL_Renderer*) { ++Window::frames; });
    statwin_show(&data, 0);
    EXPECT_TRUE(given);
    EXPECT_FALSE(SDL_HasEvent(SDL_EVENT_TEXT_INPUT)) << "the letter of the key that closed the window";
    EXPECT_TRUE(SDL_HasEvent(SDL_EVENT_MOUSE_BUTTON_DOWN)) << "the click given after it";
    SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
}

// A key and a click given before the window's first frame (while the screen before showed) are none of its: the
// window stays until the key given once it shows, three frames on.
TEST(Statwin, AKeyAndAClickGivenBeforeTheWindowShowedDoNotCloseIt)
{
    Window w;
    StatwinData data{};
    for (int d = 0; d < 5; ++d) data.strength[d] = 20;
    SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    push_key_letter_and_click();
    SDL_Event release{};
    release.type = SDL_EVENT_MOUSE_BUTTON_UP;
    release.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&release);
    Window::key_after = 3;
    statwin_show(&data, 0);
    EXPECT_EQ(Window::frames, 3) << "the window closed on input given before it showed";
    EXPECT_FALSE(SDL_HasEvent(SDL_EVENT_MOUSE_BUTTON_DOWN)) << "the click given before it showed stays for no screen";
    SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    Window::key_after = 1;
}

TEST(Statwin, TheWindowKeepsWhatItIsHandedAndCountsTheShowsEvenWithoutARenderer)
{
    statwin_set_renderer(nullptr);
    statwin_shutdown();
    EXPECT_EQ(statwin_kept_data(), nullptr);
    EXPECT_EQ(statwin_init(nullptr), 1);
    const int shows = statwin_show_count();
    statwin_show(nullptr, 0);
    EXPECT_EQ(statwin_show_count(), shows) << "nothing to show";
    StatwinData data{};
    data.strength[2] = 17;
    data.event_colour = 2;
    EXPECT_EQ(statwin_init(&data), 0);
    data.strength[2] = 5;  // the window keeps a copy, not the caller's record
    ASSERT_NE(statwin_kept_data(), nullptr);
    EXPECT_EQ(statwin_kept_data()->strength[2], 17);
    statwin_show(nullptr, 3);
    EXPECT_EQ(statwin_show_count(), shows + 1) << "the kept copy is shown";
    EXPECT_EQ(statwin_last_show_type(), 3);
    statwin_show(&data, 1);
    EXPECT_EQ(statwin_kept_data()->strength[2], 5) << "a record handed to show replaces the copy";
    EXPECT_EQ(statwin_last_show_type(), 1);
    statwin_shutdown();
    EXPECT_EQ(statwin_kept_data(), nullptr);
}

TEST(Statwin, MoviesAreFoundByTheirFilesBaseNameAndAMissingOneAnswersFour)
{
    char file[64];
    const struct {
        const char* name;
        const char* file;
    } names[] = {{"C:\\movies\\qzvend.avi", "qzvend.WEBP"}, {"qzvend", "qzvend.WEBP"}, {"a/b/c.d.e", "c.d.WEBP"}};
    for (const auto& n : names) {
        ASSERT_EQ(StatwinMovieFileName(n.name, file, sizeof file), 1) << n.name;
        EXPECT_STREQ(file, n.file);
    }
    EXPECT_EQ(statwin_play_video("x.avi", 0, 0), 1) << "no renderer";
    Window w;
    Window::key_after = 1 << 30;
    EXPECT_EQ(statwin_play_video("nothere.avi", 0, 0), 4);
    EXPECT_EQ(statwin_play_video(nullptr, 0, 0), 1);
    // Each reading of the clock moves it 25 ms on, so the 2.4 s movie takes a hundred frames, not thousands.
    valdrenne_clock_set_virtual(valdrenne_clock_ms(), 25);
    const uint64_t start = valdrenne_clock_ms();
    EXPECT_EQ(statwin_play_video("x:\\movies\\qzvend.avi", 40, 30), 0);
    valdrenne_clock_set_virtual(valdrenne_clock_ms(), 0);
    EXPECT_GT(Window::frames, 24) << "every frame of the ending";
    EXPECT_GE(valdrenne_clock_ms() - start, 2000u) << "each frame for its time";
}

// A scene the folder does not hold leaves the window empty where it stood: the player is told which file, once.
TEST(Statwin, AMissingSceneIsNamedOnceOnTheErrorOutput)
{
    Window w;
    Window::key_after = 1 << 30;
    // The log as the program sets it without the developer switch: SDL's reason is a detail.
    const SDL_LogPriority kept = SDL_GetLogPriority(SDL_LOG_CATEGORY_APPLICATION);
    SDL_SetLogPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_WARN);
    testing::internal::CaptureStderr();
    EXPECT_EQ(statwin_play_video("C:\\movies\\gone.avi", 0, 0), 4);
    EXPECT_EQ(statwin_play_video("gone.avi", 0, 0), 4);
    const std::string err = testing::internal::GetCapturedStderr();
    SDL_SetLogPriority(SDL_LOG_CATEGORY_APPLICATION, kept);
    EXPECT_EQ(err,
              "valdrenne: Statwin_SDL/gone.WEBP is missing from the data folder; the stats window shows nothing in its place\n");
}

TEST(Statwin, TheScenesFiguresFollowStrengthWinsAndTowns)
{
    EXPECT_EQ(StatwinBarCut(300, 15), 150);
    EXPECT_EQ(StatwinBarCut(300, 30), 0);
    EXPECT_EQ(StatwinBarCut(300, 45), 0);
    EXPECT_EQ(StatwinBarCut(252, 1), 252 - 252 / 30);
    const int skulls[][2] = {{0, -1}, {1, 21}, {4, 24}, {5, 25}, {7, 25}, {8, 26}, {11, 26}, {12, 27}, {40, 27}};
    for (const auto& s : skulls) EXPECT_EQ(StatwinSkullEntry(s[0]), s[1]) << s[0] << " wins";
    EXPECT_EQ(StatwinManaPieces(3), 3);
    EXPECT_EQ(StatwinManaPieces(7), 5);
    EXPECT_EQ(StatwinManaPieces(0x21), 1) << "the low five bits count";
    const int displays[6] = {-1, 4, 2, 3, 1, 0};
    for (int c = 0; c <= 5; ++c) EXPECT_EQ(StatwinDisplayIndexOfColour(c), displays[c]);
}

}  // namespace
