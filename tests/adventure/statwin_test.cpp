// The stats window on a software renderer over generated media: the standings scene (a bar half full at strength
// 15, a beaten wizard not drawn, the skull and mana figures), a key during the defeat animation that closes the
// window at once, the movie's name mapping and a missing movie, and the figures of the scene's tables.
#include "support/file_environment.h"
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "adventure/statwin.h"
#include "support/test_support.h"
#include "win32/asset_manager.h"
#include "win32/clock.h"

namespace {

class StatwinMedia : public ::testing::Environment {
public:
    void SetUp() override
    {
        data_ = std::make_unique<vtest::TempDir>();
        std::string log;
        ASSERT_TRUE(vtest::generate_data(data_->path(), "statwin_pictures,movies", -1, &log)) << log;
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

    Window()
    {
        surface = SDL_CreateSurface(640, 480, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        statwin_set_renderer(renderer);
        frames = frames_after_key = 0;
        key_sent = false;
        statwin_set_frame_hooks(
            [](SDL_Renderer*) {
                if (frames >= key_after && !key_sent) {
                    SDL_Event e{};
                    e.type = SDL_EVENT_KEY_DOWN;
                    SDL_PushEvent(&e);
                    key_sent = true;
                }
            },
            [](SDL_Renderer*) {
                ++frames;
                if (key_sent) ++frames_after_key;
            });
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
        vtest::save_rgba_png(vtest::artifact_dir() + "/" + name, static_cast<const uint32_t*>(surface->pixels), 640, 480,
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
    // White's bar at (330, 86) 60 x 252: its fill, a red tube, fills the lower half only.
    const int upper = w.count(340, 90, 380, 205, red_fill), lower = w.count(340, 215, 380, 334, red_fill);
    EXPECT_GT(lower, 40 * 100 / 3) << "the lower half is filled";
    EXPECT_EQ(upper, 0) << "the upper half is empty";
    // Red's bar at full strength is red from top to bottom.
    EXPECT_GT(w.count(478, 90, 518, 200, red_fill), 40 * 110 / 3);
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

// The key that closes the window is the window's, with the letter it typed; a click given after it is the next
// screen's and stays queued.
TEST(Statwin, TheClosingKeysLetterStaysWithTheWindowAndWhatCameAfterIsKept)
{
    Window w;
    StatwinData data{};
    for (int d = 0; d < 5; ++d) data.strength[d] = 20;
    Window::key_after = 1000;  // no key from the hook: the test's own come first
    SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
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
    for (SDL_Event* e : {&key, &text, &press}) ASSERT_TRUE(SDL_PushEvent(e));
    statwin_show(&data, 0);
    EXPECT_FALSE(SDL_HasEvent(SDL_EVENT_TEXT_INPUT)) << "the letter of the key that closed the window";
    EXPECT_TRUE(SDL_HasEvent(SDL_EVENT_MOUSE_BUTTON_DOWN)) << "the click given after it";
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
