// A whole duel on the screen over the real engine: the entry is called as the adventure's duel launch will
// call it, with two generated decks; the first request is answered by a click on the phase bar that goes
// through the compositor as a player's click does; the board at that request is taken as a 1024x768 picture
// and checked by regions; closing the window then ends the duel, and the result comes back to the caller.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "data/global_other.h"
#include "duel/duel_card_state.h"
#include "duel/duel_entry.h"
#include "duel/duel_globals.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_standins.h"
#include "duelscreen/duel_requests.h"
#include "duelscreen_kit.h"
#include "win32/winuser_pump.h"
#include "win32/winuser_sdl_compositor.h"
#include "win32/winuser_timers.h"

namespace {

SDL_Window* g_window = nullptr;
SDL_Renderer* g_renderer = nullptr;

class VideoEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        ASSERT_TRUE(SDL_CreateWindowAndRenderer("duel screen test", 1024, 768, 0, &g_window, &g_renderer))
            << SDL_GetError();
    }
    void TearDown() override
    {
        valdrenne_win32_sdl_compositor_shutdown();
        SDL_DestroyRenderer(g_renderer);
        SDL_DestroyWindow(g_window);
        SDL_Quit();
    }
};
::testing::Environment* const g_video = ::testing::AddGlobalTestEnvironment(new VideoEnvironment);

// The picture of the window tree as the compositor draws it, as RGBA bytes.
struct Picture {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    SDL_Color at(int x, int y) const
    {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return SDL_Color{p[0], p[1], p[2], p[3]};
    }
};

Picture take_picture()
{
    Picture picture;
    SDL_Texture* target = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1024, 768);
    if (target == nullptr) return picture;
    SDL_SetRenderTarget(g_renderer, target);
    SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_renderer);
    valdrenne_win32_sdl_compositor_present(g_renderer);
    SDL_Surface* read = SDL_RenderReadPixels(g_renderer, nullptr);
    SDL_SetRenderTarget(g_renderer, nullptr);
    SDL_DestroyTexture(target);
    if (read == nullptr) return picture;
    SDL_Surface* rgba = SDL_ConvertSurface(read, SDL_PIXELFORMAT_RGBA32);
    SDL_DestroySurface(read);
    picture.width = rgba->w;
    picture.height = rgba->h;
    picture.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&picture.rgba[static_cast<size_t>(y) * rgba->w * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_DestroySurface(rgba);
    return picture;
}

SDL_Event mouse_button(float x, float y, bool down)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.down = down;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// The scripted player: at the first request it lets the board paint, takes its picture and clicks the phase
// bar; at the next request it closes the duel window. A frame budget ends a run that hangs.
struct Script {
    int frames = 0;
    int requests_seen = 0;
    int frames_in_request = 0;
    int first_count = 0;
    bool clicked = false;
    bool closed = false;
    bool budget_spent = false;
    Picture first_request;
    RECT human_hand{};
};
Script g_script;

int32_t scripted_pump(int32_t)
{
    Script& s = g_script;
    ++s.frames;
    valdrenne_win32_runtime_tick();
    const bool pending = g_duel_modal_action_active != 0;
    if (pending && g_duel_request_count - s.first_count != s.requests_seen) {
        s.requests_seen = g_duel_request_count - s.first_count;
        s.frames_in_request = 0;
    }
    if (pending) ++s.frames_in_request;
    if (pending && s.requests_seen == 1 && !s.clicked && s.frames_in_request == 5) {
        valdrenne_win32_sdl_compositor_update();
        s.first_request = take_picture();
        ValdrenneGetWindowRect(g_duel_windows.hand[0], &s.human_hand);
        for (bool down : {true, false}) {
            SDL_Event click = mouse_button(277, 400, down);
            valdrenne_win32_sdl_compositor_process_event(g_renderer, &click);
        }
        s.clicked = true;
    }
    if (pending && s.requests_seen >= 2 && !s.closed) {
        PostMessageA(g_duel_windows.main, WM_CLOSE, 0, 0);
        s.closed = true;
    }
    if (s.frames > 200000 && !s.closed) {
        s.budget_spent = true;
        if (g_duel_windows.main != nullptr) PostMessageA(g_duel_windows.main, WM_CLOSE, 0, 0);
        s.closed = true;
    }
    return 1;
}

// A deck of basic lands of one colour and the plain creatures of that colour.
void load_deck(int list, int colour)
{
    for (int i = 0; i < DUEL_DECK_LIST_PAIRS; ++i) {
        g_initial_library[list][i][0] = -1;
        g_initial_library[list][i][1] = 0;
    }
    int pairs = 0;
    g_initial_library[list][pairs][0] = global_cards_data[colour - 1].card_id;
    g_initial_library[list][pairs++][1] = 18;
    int creatures = 0;
    for (int row = 0; row < CARD_FIRST_EFFECT_ROW && creatures < 22; ++row) {
        const CardData& data = global_cards_data[row];
        if (data.function != card_dummy || data.type != CARD_TYPE_CREATURE || data.card_id < 0) continue;
        if ((data.colors & 0x3e) != (1 << colour) || data.colored_cost + data.generic_cost > 5) continue;
        if (CardTypeFromID(data.card_id) != row) continue;
        g_initial_library[list][pairs][0] = data.card_id;
        g_initial_library[list][pairs++][1] = 2;
        creatures += 2;
    }
}

bool near(SDL_Color c, int r, int g, int b, int tolerance = 12)
{
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

std::string describe(SDL_Color c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

TEST(DuelRun, FirstRequestAnsweredByAClickAndTheResultReturned)
{
    vtest::ScopedEnv seed("VALDRENNE_SEED", "4242");
    vtest::ScopedVirtualClock clock(1000, 1);
    valdrenne_win32_reset();
    valdrenne_set_default_font_root(duelkit::FontFolderEnvironment::path().c_str());
    ASSERT_EQ(valdrenne_win32_sdl_compositor_init(g_renderer), 1);
    bind_card_behaviours();
    InitializeDuelUiGlobalIds();
    g_duel_interface_options.layout = 1;
    g_duel_interface_options.player_territory_color = -1;
    g_valdrenne_difficulty = 0;
    g_selected_wizard_color = 0;
    g_opponent_initial_library_index = 1;
    g_preset_starting_player = 0;
    g_ante_from_deck_lists = 0;
    set_default_phase_stops(&g_duel_phase_stop_settings);
    load_deck(0, 3);  // green for the human
    load_deck(1, 4);  // red for the computer
    g_duel_exit_code = 7;
    g_script = Script{};
    g_script.first_count = g_duel_request_count;
    valdrenne_win32_set_pump_proc(scripted_pump);

    const int result = RunDuelEngineThreadProc(-1);

    valdrenne_win32_set_pump_proc(nullptr);
    EXPECT_FALSE(g_script.budget_spent);
    EXPECT_TRUE(g_script.clicked);
    EXPECT_GE(g_script.requests_seen, 2) << "the engine asks again once the first answer is taken";
    EXPECT_EQ(result, 0) << "closing the window makes the human lose";
    EXPECT_EQ(g_duel_exit_code, 0);
    EXPECT_EQ(duel_screen(), headless_duel_screen()) << "the headless table is back for tools and tests";
    EXPECT_EQ(g_duel_windows.main, nullptr);
    EXPECT_EQ(g_last_duel_enemy_primary_color, 4);
    EXPECT_EQ(g_last_duel_player_primary_color, 3);

    const Picture& picture = g_script.first_request;
    ASSERT_EQ(picture.width, 1024);
    ASSERT_EQ(picture.height, 768);
    vtest::save_rgba_png(vtest::artifact_dir() + "/duel_screen_first_request.png",
                         reinterpret_cast<const uint32_t*>(picture.rgba.data()), 1024, 768, 1024 * 4);
    struct Region {
        const char* name;
        int x, y;
        int r, g, b;
    };
    const Region regions[] = {
        {"computer's territory", 700, 300, 90, 46, 40},
        {"human's territory", 700, 700, 40, 74, 54},
        {"computer's life", 4, 4, 80, 41, 35},
        {"human's life", 4, 764, 35, 64, 49},
        {"full-card preview", 128, 384, 92, 78, 58},
        {"computer's library", 4, 100, 60, 50, 90},
        {"human's graveyard", 68, 580, 50, 50, 50},
        {"prompt", 302, 371, 236, 224, 190},
    };
    for (const Region& region : regions) {
        const SDL_Color c = picture.at(region.x, region.y);
        EXPECT_TRUE(near(c, region.r, region.g, region.b)) << region.name << " is " << describe(c);
    }
    // The phase bar shows the current step highlighted somewhere in its column.
    int highlighted = 0;
    for (int y = 0; y < 768; y += 4)
        if (near(picture.at(270, y), 230, 190, 80, 8)) ++highlighted;
    EXPECT_GT(highlighted, 0);
    // The human's hand shows its cards as named rows.
    ASSERT_GT(g_script.human_hand.right - g_script.human_hand.left, 0);
    const SDL_Color row = picture.at(g_script.human_hand.left + 12, g_script.human_hand.top + 10);
    EXPECT_TRUE(near(row, 222, 206, 160)) << "hand row is " << describe(row);
    valdrenne_win32_sdl_compositor_shutdown();
    valdrenne_win32_reset();
}

}  // namespace
