// The deck builder under the player's mouse, for the tests that drive a whole visit: opened as the adventure opens
// it, on a data folder the generator writes, and driven frame by frame through the ImGui bridge and the deck
// builder's overlay with the events a player's mouse makes.
#pragma once

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "art/shared_resources.h"
#include "deck/card_moves.h"
#include "deck/dialog_resources.h"
#include "deck_dialog_kit.h"
#include "deck_fixture.h"
#include "deck_host_kit.h"
#include "win32/winbase_compat.h"
#include "win32/text_record.h"
#include "win32/winuser_focus.h"

namespace deckvisit {

using deckdialogs::g_after_frame;
using deckdialogs::g_events;
using deckdialogs::g_renderer;
using deckdialogs::g_window;
using deckdialogs::mouse_event;

inline bool answer_first_button(const SDL_MessageBoxData* box, int* button)
{
    *button = box->numbuttons > 0 ? box->buttons[0].buttonID : -1;
    return true;
}

inline const std::string& visit_data()
{
    static const std::unique_ptr<vtest::TempDir> data = [] {
        auto dir = std::make_unique<vtest::TempDir>();
        std::string log;
        EXPECT_TRUE(vtest::generate_data(dir->path(), "host,cards,card_palette,card_frames,card_overlays,duel_fonts,text,"
                                                      "deck_pictures",
                                         -1, &log))
            << log;
        return dir;
    }();
    return data->path();
}

// A frame's picture of a rectangle of the screen.
using Picture = std::vector<uint32_t>;

inline Picture frame_picture_of(const RECT& r)
{
    Picture out;
    SDL_Rect area{static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right - r.left),
                  static_cast<int>(r.bottom - r.top)};
    SDL_Surface* read = SDL_RenderReadPixels(g_renderer, &area);
    SDL_Surface* rgba = read != nullptr ? SDL_ConvertSurface(read, SDL_PIXELFORMAT_RGBA32) : nullptr;
    if (rgba != nullptr) {
        for (int y = 0; y < rgba->h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch);
            out.insert(out.end(), row, row + rgba->w);
        }
    }
    SDL_DestroySurface(rgba);
    SDL_DestroySurface(read);
    return out;
}

// The pixels where two pictures of the same rectangle differ; all of them when the sizes differ.
inline size_t differing(const Picture& a, const Picture& b)
{
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i] ? 1 : 0;
    return n;
}

// The small cards of the deck surface, each with the card it shows.
struct SmallCard {
    HWND window;
    int card_id;
};

inline std::vector<SmallCard> small_cards()
{
    std::vector<SmallCard> out;
    for (HWND child = ValdrenneGetWindow(global_decksurface_hwnd, GW_CHILD); child != nullptr; child = ValdrenneGetWindow(child, GW_HWNDNEXT))
        out.push_back({child, static_cast<int>(SendMessageA(child, DECK_MSG_CARD, 0, 0))});
    return out;
}

// A point where the player sees the card window and can click it, as near its middle as its neighbours leave it.
inline bool visible_point(HWND card, POINT* out)
{
    RECT r{};
    ValdrenneGetWindowRect(card, &r);
    const POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    long best = -1;
    for (LONG y = r.top + 2; y < r.bottom - 2; y += 2)
        for (LONG x = r.left + 2; x < r.right - 2; x += 2) {
            if (WindowFromPoint(POINT{x, y}) != card) continue;
            const long d = std::labs(x - middle.x) + std::labs(y - middle.y);
            if (best < 0 || d < best) {
                best = d;
                *out = POINT{x, y};
            }
        }
    return best >= 0;
}

inline SDL_Event mouse_to(POINT p)
{
    return mouse_event(SDL_EVENT_MOUSE_MOTION, static_cast<float>(p.x), static_cast<float>(p.y));
}
inline SDL_Event press_at(POINT p)
{
    return mouse_event(SDL_EVENT_MOUSE_BUTTON_DOWN, static_cast<float>(p.x), static_cast<float>(p.y));
}
inline SDL_Event release_at(POINT p)
{
    return mouse_event(SDL_EVENT_MOUSE_BUTTON_UP, static_cast<float>(p.x), static_cast<float>(p.y));
}

// A visit of the deck builder, host-launched on deck 0 of a pool of the five basic lands (four of each) and twenty
// spells (two of each) in the deck and ten more spells in the library, unless a test fills the pool itself. The
// player is a list of steps: each runs once the frames of the one before have settled, reads the windows, hands the
// bridge the events of its frame and may note what the frame before it showed; a step may add steps after the last.
class DeckVisit : public ::testing::Test {
protected:
    using Step = std::function<void()>;

    void SetUp() override
    {
        root_ = visit_data();
        ASSERT_FALSE(root_.empty());
        valdrenne_win32_reset();
        valdrenne_win32_set_module_path((root_ + "/valdrenne.exe").c_str());
        old_font_root_ = valdrenne_default_font_root();
        valdrenne_set_default_font_root(root_.c_str());
        user_data_ = std::make_unique<vtest::ScopedEnv>("VALDRENNE_USER_DATA_DIR", scratch_.path().c_str());
        valdrenne_set_message_box_presenter(answer_first_button);
        ASSERT_NO_FATAL_FAILURE(deckdialogs::open_bridge_window("deck builder"));
        ASSERT_EQ(CardArtLib_InitializeFromRoot(root_.c_str()), 1);
        ASSERT_EQ(DllMain(reinterpret_cast<HINSTANCE>(1), 1, nullptr), 1);
        // The dialogs the deck builder opens, made as the host's start-up registers them.
        deck_register_dialog_resources();
        ASSERT_GT(global_available_slots, 900);
        fill_pool();
        decktest::register_exports({});
        g_events.clear();
        g_after_frame = [this] { after_frame(); };
        valdrenne_win32_set_pump_proc(deckdialogs::pump);
    }
    void TearDown() override
    {
        deckdll_destroy_create_fonts_resources();
        CardArtLib_Shutdown();
        valdrenne_set_message_box_presenter(nullptr);
        deckdialogs::close_bridge_window();
        valdrenne_set_default_font_root(old_font_root_.c_str());
    }

    virtual void fill_pool()
    {
        int n = 0;
        auto add = [&n](int card_id, int copies, bool in_deck) {
            const int internal = CardTypeFromID(card_id);
            for (int k = 0; k < copies && internal >= 0; ++k) decktest::g_pool[n++] = in_deck ? internal | 1 << 16 : internal | 0x4000;
        };
        for (int land : {decktest::kFen, decktest::kIsle, decktest::kGrove, decktest::kCrag, decktest::kMeadow}) add(land, 4, true);
        int spells = 0;
        for (int id = 0; id < global_available_slots && spells < 30; ++id) {
            const RawCardRecord& r = global_raw_cards_storage[id];
            if (std::strcmp(r.name, "Blank") == 0 || r.name[0] == '\0' || r.kind_code < 2 || r.kind_code > 7 ||
                r.kind_code == 5 || CardTypeFromID(id) < 0 || deck_card_unmovable(id))
                continue;
            add(id, 2, spells < 20);
            ++spells;
        }
        for (int i = n; i < DECK_POOL_HOST_ENTRIES; ++i) decktest::g_pool[i] = -1;
        decktest::g_gold = 100;
        decktest::g_current = 0;
    }

    // Runs the visit in the mode (deck editing by default) through the steps; the visit ends once they are done.
    // With the record of drawn text on, every text the visit draws is known to texts_seen.
    void visit(std::vector<Step> steps, int mode = DECK_MODE_EDIT, bool record_texts = false)
    {
        steps_ = std::move(steps);
        next_ = 0;
        frame_ = 0;
        closing_ = false;
        overran_ = false;
        if (record_texts) valdrenne_text_record_start();
        EXPECT_EQ(DeckBuilderMain(nullptr, DECK_RUN_HOST, mode), 0);
        valdrenne_text_record_stop();
        EXPECT_EQ(next_, steps_.size()) << "the visit ended before its last step";
    }

    // The texts a player sees in the frame just drawn (the record of drawn text must be on).
    static std::vector<TextSeen> texts_seen()
    {
        std::vector<TextSeen> out;
        // One buffer for every frame read: a run reads many.
        static std::vector<uint8_t> rgba;
        SDL_Surface* read = SDL_RenderReadPixels(deckdialogs::g_renderer, nullptr);
        if (read != nullptr) {
            rgba.resize(static_cast<size_t>(read->w) * static_cast<size_t>(read->h) * 4);
            if (SDL_ConvertPixels(read->w, read->h, read->format, read->pixels, read->pitch, SDL_PIXELFORMAT_RGBA32,
                                  rgba.data(), read->w * 4)) {
                TextRecordFrame frame;
                frame.rgba = rgba.data();
                frame.width = read->w;
                frame.height = read->h;
                frame.pitch = read->w * 4;
                valdrenne_text_record_snapshot(&frame, &out);
            }
        }
        SDL_DestroySurface(read);
        return out;
    }
    // The first text of the frame whose whole string is the text; null when none is seen.
    static const TextSeen* seen(const std::vector<TextSeen>& texts, const std::string& text)
    {
        for (const TextSeen& t : texts)
            if (t.text == text) return &t;
        return nullptr;
    }
    // The answer points into the texts: a list made for the call would be gone before the answer is read.
    static const TextSeen* seen(std::vector<TextSeen>&& texts, const std::string& text) = delete;
    // Adds a step after the last one, from a step that runs.
    void then(Step step) { steps_.push_back(std::move(step)); }

    // The big card's picture in the frame just drawn.
    static Picture big_card()
    {
        RECT r{};
        ValdrenneGetWindowRect(global_fullcard_hwnd, &r);
        return frame_picture_of(r);
    }

    static int deck_total() { return global_edited_deck.total; }

    std::string root_;
    std::string old_font_root_;
    vtest::TempDir scratch_;
    std::unique_ptr<vtest::ScopedEnv> user_data_;
    // The frames drawn after a step before the next runs: what the step handed the bridge, the deck builder's answer
    // to the messages it made, and the frame that shows it.
    int frames_per_step_ = 4;

private:
    void after_frame()
    {
        if (deckdll_global_main_hwnd == nullptr || !IsWindow(deckdll_global_main_hwnd)) return;
        // The first frames lay the builder out and draw it.
        if (++frame_ < 10 || frame_ % frames_per_step_ != 0) return;
        if (next_ < steps_.size()) {
            // A dialog open while the steps run is the steps' to answer: the pump's limit on its frames waits.
            deckdialogs::g_frames = 0;
            steps_[next_++]();
            return;
        }
        // A visit that does not end when asked is ended again and again, rather than left to the time-out.
        if (closing_ && frame_ < closed_at_ + kCloseFrames) return;
        if (closing_ && !overran_) ADD_FAILURE() << "the visit did not end when it was closed";
        overran_ = closing_;
        if (!closing_) closed_at_ = frame_;
        closing_ = true;
        PostMessageA(deckdll_global_main_hwnd, WM_CLOSE, 0, 0);
    }

    std::vector<Step> steps_;
    size_t next_ = 0;
    int frame_ = 0;
    bool closing_ = false;
    bool overran_ = false;
    int closed_at_ = 0;                        // the frame the visit was first asked to close
    static constexpr int kCloseFrames = 200;  // the frames a visit may take to close
};

}  // namespace deckvisit
