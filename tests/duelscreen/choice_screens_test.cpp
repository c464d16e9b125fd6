// The opening dialogs and the text choice as the player sees them: each dialog is drawn by the ImGui bridge
// over the duel's window tree at 1024x768, the frame is read back and checked by regions (the backgrounds, the
// button plates, text ink where a label belongs, the card and the coin where they belong), and the person
// answers with the mouse through the same event path as the duel's pump.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "duel/duel.h"
#include "duel/duel_entry.h"
#include "duelscreen/duel_big_card_choice.h"
#include "duelscreen/duel_coin_flip_dialogs.h"
#include "duelscreen/duel_text_choice.h"
#include "opening_kit.h"
#include "screen_shot_kit.h"
#include "video_kit.h"
#include "win32/winuser_imgui_bridge.h"

DUELSCREEN_TEST_FILE();
VIDEO_TEST_FILE();

namespace {

using openkit::item;
using shotkit::describe;

struct Frame {
    std::vector<uint8_t> rgba;
    SDL_Color at(int x, int y) const
    {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)) * 4];
        return SDL_Color{p[0], p[1], p[2], 255};
    }
    int count(const RECT& r, const std::function<bool(SDL_Color)>& test) const
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += test(at(x, y)) ? 1 : 0;
        return n;
    }
    SDL_Color average(const RECT& r) const
    {
        long sum[3] = {0, 0, 0}, n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x, ++n) {
                const SDL_Color c = at(x, y);
                sum[0] += c.r;
                sum[1] += c.g;
                sum[2] += c.b;
            }
        if (n == 0) return SDL_Color{0, 0, 0, 255};
        return SDL_Color{static_cast<Uint8>(sum[0] / n), static_cast<Uint8>(sum[1] / n), static_cast<Uint8>(sum[2] / n), 255};
    }
};

RECT screen_rect(HWND window)
{
    RECT r{};
    if (window != nullptr) ValdrenneGetWindowRect(window, &r);
    return r;
}

bool meets(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

RECT inset(RECT r, int d)
{
    InflateRect(&r, -d, -d);
    return r;
}

bool dark_ink(SDL_Color c) { return c.r < 60 && c.g < 60 && c.b < 60; }
bool light_ink(SDL_Color c) { return c.r > 180 && c.g > 180 && c.b > 180; }

class ChoiceScreensTest : public openkit::DialogTest {
protected:
    SDL_Renderer* renderer = nullptr;
    std::deque<std::vector<SDL_Event>> pending;  // one batch of events per frame

    void SetUp() override
    {
        openkit::DialogTest::SetUp();
        renderer = duelkit::VideoEnvironment::renderer();
        ASSERT_EQ(valdrenne_win32_imgui_init(SDL_GetRenderWindow(renderer), renderer), 1);
    }
    void TearDown() override
    {
        valdrenne_win32_imgui_shutdown();
        openkit::DialogTest::TearDown();
    }
    // One frame of the duel's pump: the events of this frame to ImGui and the compositor, then a frame drawn.
    void draw_frame(Frame* picture = nullptr)
    {
        if (!pending.empty()) {
            for (const SDL_Event& e : pending.front()) {
                valdrenne_win32_imgui_process_event(renderer, &e);
                valdrenne_win32_sdl_compositor_process_event(renderer, &e);
            }
            pending.pop_front();
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        valdrenne_win32_imgui_begin_frame();
        valdrenne_win32_imgui_present(renderer);
        valdrenne_win32_imgui_render(renderer);
        if (picture != nullptr) {
            SDL_Surface* read = SDL_RenderReadPixels(renderer, nullptr);
            SDL_Surface* rgba = read != nullptr ? SDL_ConvertSurface(read, SDL_PIXELFORMAT_RGBA32) : nullptr;
            if (rgba != nullptr && rgba->w == 1024 && rgba->h == 768) {
                picture->rgba.resize(1024u * 768u * 4u);
                for (int y = 0; y < 768; ++y)
                    std::memcpy(&picture->rgba[static_cast<size_t>(y) * 1024 * 4],
                                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch, 1024 * 4);
            }
            SDL_DestroySurface(rgba);
            SDL_DestroySurface(read);
        }
        SDL_RenderPresent(renderer);
    }
    // A left click at a screen point as the player makes it: pressed in one frame, released in the next.
    void click(int x, int y)
    {
        SDL_Event move{}, down{}, up{};
        move.type = SDL_EVENT_MOUSE_MOTION;
        move.motion.x = static_cast<float>(x);
        move.motion.y = static_cast<float>(y);
        down.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
        down.button.button = SDL_BUTTON_LEFT;
        down.button.down = true;
        down.button.clicks = 1;
        down.button.x = static_cast<float>(x);
        down.button.y = static_cast<float>(y);
        const SDL_WindowID id = SDL_GetWindowID(SDL_GetRenderWindow(renderer));
        move.motion.windowID = id;
        down.button.windowID = id;
        up = down;
        up.type = SDL_EVENT_MOUSE_BUTTON_UP;
        up.button.down = false;
        pending.push_back({move, down});
        pending.push_back({up});
        pending.push_back({});
    }
    // Runs the dialog's frames: `at_frame` is called with the frame number after each frame is drawn (the
    // picture is taken on frame `shot`).
    void frames(int shot, Frame* picture, const std::function<void(int)>& at_frame)
    {
        int n = 0;
        duelkit::ScriptedPump::script() = [this, shot, picture, at_frame, n](int) mutable {
            if (valdrenne_win32_active_dialog() == nullptr) return;
            ++n;
            draw_frame(n == shot ? picture : nullptr);
            at_frame(n);
            // A dialog the script failed to answer is closed, so that the test reports it instead of waiting.
            if (n == 300) PostMessageA(valdrenne_win32_active_dialog(), WM_CLOSE, 0, 0);
        };
    }
};

TEST_F(ChoiceScreensTest, PlayOrDrawShowsItsParchmentButtonsAndQuestionAndTakesAClick)
{
    PlayOrDrawBlock block{0, 1, -1};
    Frame shot;
    RECT dialog{}, play{}, question{};
    frames(6, &shot, [&](int n) {
        if (n != 6) return;
        dialog = screen_rect(valdrenne_win32_active_dialog());
        play = screen_rect(item(PLAY_OR_DRAW_PLAY));
        question = screen_rect(item(PLAY_OR_DRAW_TEXT));
        click((play.left + play.right) / 2, (play.top + play.bottom) / 2);
    });
    EXPECT_EQ(DialogBoxParamA(nullptr, PLAY_OR_DRAW_DIALOG, main, dlgproc_duel_coin_flip, reinterpret_cast<LPARAM>(&block)),
              1);
    EXPECT_EQ(block.answer, 1) << "the click on Play first answers it";
    ASSERT_FALSE(shot.rgba.empty());
    shotkit::save(duelshot::Picture{shot.rgba, 1024, 768}, "opening_play_or_draw.png");
    EXPECT_EQ(dialog.left, (1024 - 292) / 2);
    const SDL_Color paper = shot.average(RECT{dialog.left + 12, dialog.bottom - 40, dialog.left + 60, dialog.bottom - 15});
    EXPECT_TRUE(paper.r > 170 && paper.g > 140 && paper.r > paper.b + 20) << "the parchment is " << describe(paper);
    const SDL_Color plate = shot.average(inset(play, 4));
    EXPECT_TRUE(plate.r > plate.b + 30 && plate.r > 90) << "the button's bronze is " << describe(plate);
    EXPECT_GT(shot.count(play, dark_ink) + shot.count(play, light_ink), 20) << "the button's label";
    EXPECT_GT(shot.count(question, dark_ink), 40) << "the question is written";
}

// The opening hand shows every card at stake on both sides, one card in its place or several fanned down from it,
// and is kept with OK: the dialog stands left of the hand and on the screen, each card's band in sight is a drawn
// card's frame, and no card lies over the button or the line that says who goes first.
TEST_F(ChoiceScreensTest, TheOpeningHandShowsTheAnteCardsAndIsKeptWithOk)
{
    std::vector<int> creatures;
    for (int row = 5; row < CARD_FIRST_EFFECT_ROW && creatures.size() < 7; ++row)
        if (global_cards_data[row].type == CARD_TYPE_CREATURE && CardTypeFromID(global_cards_data[row].card_id) == row)
            creatures.push_back(global_cards_data[row].card_id);
    ASSERT_EQ(creatures.size(), 7u);
    const struct {
        const char* what;
        const char* picture;
        std::vector<int> human, computer;
    } cases[] = {
        {"one card each", "opening_hand.png", {creatures[0]}, {creatures[1]}},
        {"three of the player's and four of the computer's", "opening_hand_fanned.png",
         {creatures[0], creatures[2], creatures[3]}, {creatures[1], creatures[4], creatures[5], creatures[6]}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpeningHandBlock block = duelkit::opening_block(0, c.computer, c.human, 1, 0, 0);
        Frame shot;
        RECT dialog{}, ok{}, starter{};
        std::vector<RECT> cards[2];
        ValdrenneShowWindow(g_duel_windows.hand[0], SW_SHOW);  // as the duel shows it
        const RECT hand = screen_rect(g_duel_windows.hand[0]);
        frames(6, &shot, [&](int n) {
            if (n != 6) return;
            HWND open = valdrenne_win32_active_dialog();
            dialog = screen_rect(open);
            ok = screen_rect(item(IDOK));
            starter = screen_rect(item(OPENING_HAND_STARTER));
            const RECT place[2] = {screen_rect(item(OPENING_HAND_HUMAN_ANTE)), screen_rect(item(OPENING_HAND_COMPUTER_ANTE))};
            const std::vector<int>* sides[2] = {&c.human, &c.computer};
            for (int side = 0; side < 2; ++side) {
                const int count = static_cast<int>(sides[side]->size());
                for (int k = 0; k < count; ++k) cards[side].push_back(opening_stake_rect(place[side], count, k));
            }
            click((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
        });
        EXPECT_EQ(DialogBoxParamA(nullptr, OPENING_HAND_DIALOG, main, dlgproc_duel_redraw_ante, reinterpret_cast<LPARAM>(&block)),
                  0);
        EXPECT_EQ(block.result, 0) << "OK keeps the hand";
        ASSERT_FALSE(shot.rgba.empty());
        shotkit::save(duelshot::Picture{shot.rgba, 1024, 768}, c.picture);
        EXPECT_EQ(dialog.right, hand.left - 5) << "the dialog stands left of the hand";
        EXPECT_TRUE(dialog.top >= 0 && dialog.bottom <= 768) << "the dialog stands on the screen";
        for (int side = 0; side < 2; ++side)
            for (size_t k = 0; k < cards[side].size(); ++k) {
                const RECT& card = cards[side][k];
                // The band of the card in sight: all of the last card, above the next card for the others. It shows
                // a drawn card: the black frame down its left edge, and the light letters of its title at its top.
                RECT band = card;
                if (k + 1 < cards[side].size()) band.bottom = cards[side][k + 1].top;
                const RECT edge{band.left, band.top, band.left + 3, band.bottom};
                EXPECT_GT(shot.count(edge, dark_ink) * 10, 8 * 3 * static_cast<int>(band.bottom - band.top))
                    << "the frame of card " << k << " of side " << side;
                const int title_height = static_cast<int>(card.bottom - card.top) * 2 / 15;
                const RECT title{band.left + 6, band.top + 2, band.right - 6, band.top + title_height};
                EXPECT_GT(shot.count(title, light_ink), 30) << "the title of card " << k << " of side " << side;
                EXPECT_FALSE(meets(card, ok)) << "card " << k << " of side " << side << " lies over OK";
                EXPECT_FALSE(meets(card, starter)) << "card " << k << " of side " << side << " lies over who starts";
                EXPECT_LE(card.bottom, dialog.bottom) << "card " << k << " of side " << side << " stands inside the dialog";
            }
        EXPECT_GT(shot.count(starter, dark_ink), 30) << "who goes first is written";
        EXPECT_GT(shot.count(ok, dark_ink) + shot.count(ok, light_ink), 20) << "the OK button's label";
    }
}

// Where a label's ink lies: the pixels of the rectangle that differ between a frame with the label and a frame
// without it.
struct InkBox {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int pixels = 0;
    int width() const { return right > left ? right - left : 0; }
};

InkBox ink_between(const Frame& with, const Frame& without, const RECT& r)
{
    InkBox box;
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, 768); ++y)
        for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, 1024); ++x) {
            const SDL_Color a = with.at(x, y), b = without.at(x, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 90) continue;
            ++box.pixels;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x + 1);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y + 1);
        }
    return box;
}

// The longest short name an opponent goes by: the adventure's creatures and wizards (to the first '-', as the
// duel names them), from the generated strings.
std::string longest_opponent_name()
{
    std::string longest;
    for (const char* section : {"CREATURENAMES", "WIZARDNAMES"}) {
        const int count = load_text("AdvStrings.txt", section);
        for (int i = 0; i < count; ++i) {
            std::string name = g_text_lines[i];
            name = name.substr(0, name.find('-'));
            if (name.size() > longest.size()) longest = name;
        }
    }
    return longest;
}

// Every label of the opening-hand dialog shows whole: it shows (on however many lines) the ink it makes when it
// alone is drawn in a control with all the room the dialog has around it, and no stroke of it touches its
// control's right or bottom edge, where it would be cut (left-aligned text starts on the left edge). Without an
// ante the card places show the parchment, not empty frames.
TEST_F(ChoiceScreensTest, TheOpeningHandsLabelsShowWholeAndNoAnteLeavesNoEmptyFrame)
{
    const int card = CardIDFromType(duelkit::row_with_type(CARD_TYPE_CREATURE));
    const std::string longest = longest_opponent_name();
    ASSERT_GT(longest.size(), 8u);
    struct Case {
        std::string opponent;
        int ante;  // the card both players ante, or -1
    };
    const Case cases[] = {{"Cinder Drake", card}, {longest, card}, {"Cinder Drake", -1}};
    const int labels[] = {OPENING_HAND_STARTER, OPENING_HAND_COMPUTER_ANTE_LABEL, OPENING_HAND_HUMAN_ANTE_LABEL,
                          OPENING_HAND_COMPUTER};
    constexpr int kLabels = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opponent + (c.ante == -1 ? " without an ante" : " with an ante"));
        std::snprintf(g_saved_player_name, sizeof(g_saved_player_name), "%s", c.opponent.c_str());
        OpeningHandBlock block = duelkit::opening_block(1, c.ante, c.ante, 0, 0, 0);
        // Frames: 6 as the dialog shows itself, 7 without any label, 8 + i label i alone in a roomy control.
        Frame shown, bare, roomy[kLabels];
        RECT placed[kLabels]{}, roomy_rect[kLabels]{};
        bool visible[kLabels]{};
        RECT dialog{}, cards[2]{};
        int n = 0;
        auto show_only = [&](int which) {
            for (int i = 0; i < kLabels; ++i) ValdrenneShowWindow(item(labels[i]), i == which ? SW_SHOW : SW_HIDE);
        };
        duelkit::ScriptedPump::script() = [&](int) {
            if (valdrenne_win32_active_dialog() == nullptr) return;
            ++n;
            if (n == 6) {
                draw_frame(&shown);
                dialog = screen_rect(valdrenne_win32_active_dialog());
                cards[0] = screen_rect(item(OPENING_HAND_HUMAN_ANTE));
                cards[1] = screen_rect(item(OPENING_HAND_COMPUTER_ANTE));
                for (int i = 0; i < kLabels; ++i) {
                    placed[i] = screen_rect(item(labels[i]));
                    visible[i] = openkit::shown(labels[i]);
                }
                show_only(-1);
            } else if (n == 7) {
                draw_frame(&bare);
                show_only(0);
            } else if (n >= 8 && n < 8 + kLabels) {
                // Widened about its centre (a centred label stays centred) as far as the dialog reaches.
                const int i = n - 8;
                const int h = placed[i].bottom - placed[i].top;
                const int centre = (placed[i].left + placed[i].right) / 2;
                const int half = std::min(centre - dialog.left, dialog.right - centre) - 2;
                POINT corner{centre - half, placed[i].top};
                ValdrenneScreenToClient(valdrenne_win32_active_dialog(), &corner);
                ValdrenneSetWindowPos(item(labels[i]), nullptr, corner.x, corner.y, 2 * half, 3 * h,
                                      SWP_NOZORDER | SWP_NOACTIVATE);
                roomy_rect[i] = screen_rect(item(labels[i]));
                draw_frame(&roomy[i]);
                show_only(i + 1);
            } else if (n == 8 + kLabels) {
                openkit::press(IDOK);
            } else {
                draw_frame();
                if (n == 300) PostMessageA(valdrenne_win32_active_dialog(), WM_CLOSE, 0, 0);
            }
        };
        DialogBoxParamA(nullptr, OPENING_HAND_DIALOG, main, dlgproc_duel_redraw_ante, reinterpret_cast<LPARAM>(&block));
        ASSERT_FALSE(shown.rgba.empty());
        ASSERT_FALSE(roomy[kLabels - 1].rgba.empty());
        if (c.opponent == "Cinder Drake")
            shotkit::save(duelshot::Picture{shown.rgba, 1024, 768},
                          c.ante == -1 ? "opening_hand_no_ante.png" : "opening_hand_ante.png");
        int labels_seen = 0;
        for (int i = 0; i < kLabels; ++i) {
            if (!visible[i]) continue;
            ++labels_seen;
            const InkBox whole = ink_between(roomy[i], bare, roomy_rect[i]);
            const InkBox ink = ink_between(shown, bare, placed[i]);
            EXPECT_GT(whole.width(), 20) << "label " << labels[i] << " is written";
            EXPECT_GE(ink.pixels * 100, whole.pixels * 95) << "label " << labels[i] << " shows all its words";
            EXPECT_GE(ink.left, placed[i].left) << "label " << labels[i];
            EXPECT_LT(ink.right, placed[i].right) << "label " << labels[i] << " is not cut at the right";
            EXPECT_GT(ink.top, placed[i].top) << "label " << labels[i];
            EXPECT_LT(ink.bottom, placed[i].bottom) << "label " << labels[i] << " is not cut at the bottom";
            EXPECT_LE(placed[i].right, dialog.right) << "label " << labels[i] << " lies in the dialog";
        }
        EXPECT_EQ(labels_seen, c.ante == -1 ? 2 : 4) << "the ante labels show with the ante cards only";
        if (c.ante == -1) {
            // The bare paper is light and warm; a frame left for a card would be a dark well.
            for (const RECT& place : cards) {
                const SDL_Color under = shown.average(inset(place, 6));
                EXPECT_TRUE(under.r > 170 && under.g > 150 && under.r > under.b + 20)
                    << "the card place shows " << describe(under);
            }
        }
    }
}

TEST_F(ChoiceScreensTest, TheAnimatedCoinTossShowsTheCaptionOverTheTurningCoin)
{
    g_duel_interface_options.show_coin_flips = 1;
    Frame shot;
    RECT dialog{}, caption{};
    frames(15, &shot, [&](int n) {
        if (n == 15) {
            dialog = screen_rect(valdrenne_win32_active_dialog());
            caption = screen_rect(item(COIN_TOSS_CAPTION));
        }
        if (n == 16) PostMessageA(valdrenne_win32_active_dialog(), WM_CHAR, 'x', 0);
    });
    show_coin_flip_dialog(0, "Call the coin toss!", 1);
    ASSERT_FALSE(shot.rgba.empty());
    shotkit::save(duelshot::Picture{shot.rgba, 1024, 768}, "coin_toss.png");
    auto gold = [](SDL_Color c) { return c.r > 190 && c.g > 140 && c.b < 120; };
    EXPECT_GT(shot.count(dialog, gold), 150) << "the coin is in the movie";
    EXPECT_GT(shot.count(caption, light_ink), 20) << "the caption is written";
}

// The toss at the start of a duel gives the player nothing to call: its caption, the shipped line the duel's start
// writes on it, says that a click goes on, stands whole on the dialog, and a click on the coin does go on.
TEST_F(ChoiceScreensTest, TheDuelsCoinTossSaysThatAClickGoesOnAndAClickDoes)
{
    g_duel_interface_options.show_coin_flips = 1;
    g_starting_player_was_random = 0;
    Frame shot;
    RECT dialog{}, caption{};
    std::string written;
    int toss_frames = 0, frames_after_click = -1;
    bool kept = false;
    frames(6, &shot, [&](int n) {
        if (item(COIN_TOSS_CAPTION) != nullptr) {
            ++toss_frames;
            if (frames_after_click >= 0) ++frames_after_click;
            if (n != 6) return;
            dialog = screen_rect(valdrenne_win32_active_dialog());
            caption = screen_rect(item(COIN_TOSS_CAPTION));
            written = openkit::text_of(COIN_TOSS_CAPTION);
            click((dialog.left + dialog.right) / 2, (dialog.top + dialog.bottom) / 2);
            frames_after_click = 0;
        } else if (HWND ok = item(IDOK); ok != nullptr && !kept) {
            const RECT r = screen_rect(ok);
            click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            kept = true;
        }
    });
    int starting = -1, mulligan = -1, other = -1;
    ASSERT_EQ(run_duel_coin_flip_dialogs(&starting, &mulligan, 0, 1, -1, -1, 0, 0, 0, &other), 1);
    ASSERT_FALSE(shot.rgba.empty());
    shotkit::save(duelshot::Picture{shot.rgba, 1024, 768}, "coin_toss_duel_start.png");
    EXPECT_EQ(written, openkit::line_of("DIALOG_STARTCOINFLIP", 0)) << "the duel's start writes its own line";
    std::string lower = written;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_NE(lower.find("click"), std::string::npos) << "\"" << written << "\" does not say that a click goes on";
    EXPECT_GT(shot.count(caption, light_ink), 20) << "the caption is written";
    EXPECT_TRUE(caption.left >= dialog.left && caption.right <= dialog.right && caption.top >= dialog.top &&
                caption.bottom <= dialog.bottom)
        << "the caption stands on the dialog";
    EXPECT_GE(frames_after_click, 0);
    EXPECT_LE(frames_after_click, 4) << "the click ended the toss (" << toss_frames << " frames in all)";
}

TEST_F(ChoiceScreensTest, TheTextChoiceShowsItsCardAndOptionsAndTakesTheKeys)
{
    const int slot = 2, row = duelkit::row_with_type(CARD_TYPE_CREATURE);
    CardInstance& card = global_card_instances[0][slot];
    card.internal_card_id = row;
    card.base_internal_card_id = row;
    card.state = STATE_IN_PLAY;
    std::memcpy(global_displayed_card_instances, global_card_instances, sizeof(global_displayed_card_instances));
    Frame shot;
    RECT dialog{}, list{};
    frames(6, &shot, [&](int n) {
        if (n == 6) {
            dialog = screen_rect(valdrenne_win32_active_dialog());
            list = screen_rect(item(BIG_CARD_CHOICE_LIST_ID));
            openkit::key(VK_END);
        }
        if (n == 8) openkit::key(VK_RETURN);
    });
    EXPECT_EQ(do_dialog(0, 0, slot, -1, -1, "Which way?\n North\n South\n East", 0), 2);
    ASSERT_FALSE(shot.rgba.empty());
    shotkit::save(duelshot::Picture{shot.rgba, 1024, 768}, "text_choice.png");
    // The large card on the left, the velvet behind the options, the options written light.
    const SDL_Color velvet = shot.average(RECT{list.right - 20, dialog.bottom - 12, list.right, dialog.bottom - 4});
    EXPECT_LT(velvet.r + velvet.g + velvet.b, 200) << "the velvet is " << describe(velvet);
    const RECT large{dialog.left + 30, dialog.top + 40, list.left - 40, dialog.bottom - 40};
    const SDL_Color drawn = shot.average(large);
    EXPECT_GT(std::abs(drawn.r - velvet.r) + std::abs(drawn.g - velvet.g) + std::abs(drawn.b - velvet.b), 60)
        << "the large card is " << describe(drawn);
    EXPECT_GT(shot.count(list, light_ink), 100) << "caption and options are written";
}

}  // namespace
