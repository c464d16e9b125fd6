// The adventure's interface toolkit: the design grid, the text menu's layout, keys and mouse, the Cancel and abort
// forms, the tiled frame, clamped text and the user-interface ticks.
#include "adventure_fixture.h"
#include "win32/text_record.h"
#include "support/screen_catalogue.h"
#include "data/carddata.h"
#include "data/checked_format.h"
#include "adventure/adventure_text_files.h"

#include <cstring>
#include <string>

// Most tests queue the player's keys and pointer steps in a script, then call a blocking toolkit
// function that consumes them as it pumps. What comes back is checked as a return value, as the
// menu's layout globals, or as pixels counted on the 1024 by 768 screen. Those layout globals are
// shared between the tests' own layout pass and the menu that runs afterwards, so both must use
// the same text and position. The script has to be complete before the call, since the test
// regains control only when the menu or delay has ended.
ADVENTURE_TEST_FILE(advtest::kAdventureFamilies);

namespace {

using namespace advtest;

constexpr int32_t kUp = 0x4800;

class Toolkit : public AdventureTest {
protected:
    // The base set-up runs first, so the font slot chosen here is the one that stays. Text widths
    // and line heights depend on it, and the clamped text test asks for the line height of slot 4
    // by number.
    void SetUp() override
    {
        AdventureTest::SetUp();
        g_page0_window_bounds.font_slot = 4;
    }
    // Lays the menu out at (x, y) without running it, so that a script can aim at its lines.
    static void lay_out(const char* text, int x = 200, int y = 150)
    {
        // Aimed coordinates hold only if the same x and y are later given to RunTextMenuAt; the
        // defaults match the 200, 150 used by the tests that click.
        g_text_menu_left = x;
        g_text_menu_top = y;
        // The flag makes the draw below compute the line positions as well as paint. It is lowered
        // afterwards so that the request does not outlast this helper.
        g_text_menu_needs_layout = 1;
        g_text_menu_hovered_selection = -1;
        DrawTextMenu(text, -1);
        g_text_menu_needs_layout = 0;
    }
    // Aiming at the middle keeps a point clear of the extra 8 pixels that can separate two lines.
    static int line_middle(int line) { return g_text_menu_line_y[line] + g_text_menu_line_height / 2; }
    // A menu opens by dropping what was typed before it and waiting for the buttons' release: one pump.
    static void opening_pump() { script().wait(1); }
};

TEST_F(Toolkit, TheDesignGridScalesBothAxesByTheScreenWidthRoundingTowardZero)
{
    // The factor is 1024 / 640 = 1.6 on both axes: 328 gives 524.8 and becomes 524, 64 gives 102.4
    // and becomes 102. The case of -3 tells truncation from flooring: -4.8 must become -4, not -5.
    const struct {
        int design, screen;
    } cases[] = {{328, 524}, {640, 1024}, {480, 768}, {64, 102}, {1, 1}, {0, 0}, {-3, -4}};
    for (const auto& c : cases) EXPECT_EQ(ScaleUiCoordinate(c.design), c.screen) << c.design;
}

TEST_F(Toolkit, CaptionOptionAndContinuationLinesAreLaidOutAndHitAsTheirOption)
{
    // A leading space marks an option. "Title" comes before any option and is a caption, while
    // "more alpha" has no marker and follows one, so it continues Alpha: four lines, two options.
    const char* text = "Title\n Alpha\nmore alpha\n Beta\n";
    lay_out(text);
    const int h = g_text_menu_line_height;
    ASSERT_GT(h, 0);
    EXPECT_EQ(g_text_menu_line_count, 4);
    EXPECT_EQ(g_text_menu_option_count, 2);
    EXPECT_EQ(g_text_menu_first_option_line, 1);
    EXPECT_EQ(g_text_menu_hotkey_by_option[0], 'A');
    EXPECT_EQ(g_text_menu_hotkey_by_option[1], 'B');
    // The hot key table is closed by 0xFF right after the last option's letter.
    EXPECT_EQ(g_text_menu_hotkey_by_option[2], 0xFF);
    EXPECT_EQ(g_text_menu_line_y[0], 150 + 10);
    // A caption followed by an option, an option, a continuation followed by an option: each step adds 8.
    EXPECT_EQ(g_text_menu_line_y[1] - g_text_menu_line_y[0], h + 8);
    EXPECT_EQ(g_text_menu_line_y[2] - g_text_menu_line_y[1], h + 8);
    EXPECT_EQ(g_text_menu_line_y[3] - g_text_menu_line_y[2], h + 8);
    EXPECT_EQ(TextMenuOptionAtPoint(text, 220, line_middle(0)), -1) << "the caption is no option";
    EXPECT_EQ(TextMenuOptionAtPoint(text, 220, line_middle(1)), 0);
    EXPECT_EQ(TextMenuOptionAtPoint(text, 220, line_middle(2)), 0) << "a continuation belongs to its option";
    EXPECT_EQ(TextMenuOptionAtPoint(text, 220, line_middle(3)), 1);
    // One pixel beyond either side already misses, even at the height of an option.
    EXPECT_EQ(TextMenuOptionAtPoint(text, g_text_menu_left - 1, line_middle(1)), -1);
    EXPECT_EQ(TextMenuOptionAtPoint(text, g_text_menu_right + 1, line_middle(1)), -1);
    EXPECT_EQ(g_text_menu_right - g_text_menu_left, g_text_menu_max_line_width + 16);
}

TEST_F(Toolkit, ALastLineWithoutItsLineBreakIsNeitherLaidOutNorAnOption)
{
    // " Only" lacks its line break, so just the caption counts. With no option to choose, Enter
    // answers -1 instead of 0.
    const char* text = "Choose\n Only";
    lay_out(text);
    EXPECT_EQ(g_text_menu_line_count, 1);
    EXPECT_EQ(g_text_menu_option_count, 0);
    opening_pump();
    script().key(kEnter);
    EXPECT_EQ(RunTextMenuAt(text, 200, 150), -1);
}

TEST_F(Toolkit, AMenuOfMoreThan32LinesIsCutAt32)
{
    // One caption and 40 options make 41 lines, so the cut falls among the options. The run below
    // shows that the menu still answers keys: Down and Enter choose option 1.
    std::string text = "Many\n";
    for (int i = 0; i < 40; ++i) text += " Option " + std::to_string(i) + "\n";
    lay_out(text.c_str(), 10, 0);
    EXPECT_LE(g_text_menu_line_count, 32);
    EXPECT_EQ(g_text_menu_option_count, 40) << "every option is counted, only 32 are laid out";
    opening_pump();
    script().keys({kDown});
    script().key(kEnter);
    EXPECT_EQ(RunTextMenuAt(text.c_str(), 10, 0), 1);
}

TEST_F(Toolkit, KeysMoveTheHighlightAndChooseWithoutWrapping)
{
    // Hot keys compare the low five bits: '1' is 0x31 and 'Q' is 0x51, and both leave 0x11. The
    // same masking makes 'b' and 'B' equal. In the forward-only case Down has already reached
    // Beta, so 'a' finds no Alpha ahead and the highlight stays on option 1.
    const struct {
        const char* name;
        const char* text;
        std::vector<int32_t> keys;
        int answer;
    } cases[] = {
        {"Enter chooses the first option", "Pick\n Alpha\n Beta\n", {kEnter}, 0},
        {"space chooses", "Pick\n Alpha\n Beta\n", {kDown, ' '}, 1},
        {"Escape answers -1", "Pick\n Alpha\n Beta\n", {kDown, kEscape}, -1},
        {"Up on the first option stays", "Pick\n Alpha\n Beta\n", {kUp, kEnter}, 0},
        {"Down on the last option stays", "Pick\n Alpha\n Beta\n Gamma\n", {kDown, kDown, kDown, kDown, kEnter}, 2},
        {"a hot key only moves the highlight", "Pick\n Alpha\n Beta\n", {'b', kEscape}, -1},
        {"a hot key then Enter", "Pick\n Alpha\n Beta\n", {'b', kEnter}, 1},
        {"letters match either case", "Pick\n beta\n Alpha\n", {'A', kEnter}, 1},
        {"the low five bits decide: 1 finds Q", "Pick\n Alpha\n Quit\n", {'1', kEnter}, 1},
        {"hot keys look forward only", "Pick\n Alpha\n Beta\n", {kDown, 'a', kEnter}, 1},
        {"the '_' marker makes an option", "Pick\n_xray\n_yes\n", {'y', kEnter}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from fresh state, and the font slot is set again because SetUp ran only
        // once for the whole table.
        reset_adventure_state();
        g_page0_window_bounds.font_slot = 4;
        opening_pump();
        for (int32_t k : c.keys) script().key(k);
        EXPECT_EQ(RunTextMenuAt(c.text, 200, 150), c.answer);
        // An empty script proves that the menu ended on its last key and not on an earlier one.
        EXPECT_TRUE(script().finished());
    }
}

TEST_F(Toolkit, ThePointerChoosesTheOptionUnderItWhereTheButtonGoesUp)
{
    const char* text = "Pick\n One\n Two\n Three\n Four\n";
    lay_out(text);
    const int x = g_text_menu_left + 20;
    // Pressed over option 2, dragged to option 3, released there.
    opening_pump();
    script().down(x, line_middle(3));
    script().move(x, line_middle(4));
    script().up(x, line_middle(4));
    EXPECT_EQ(RunTextMenuAt(text, 200, 150), 3);

    // A click within one pump.
    opening_pump();
    script().click(x, line_middle(2));
    EXPECT_EQ(RunTextMenuAt(text, 200, 150), 1);
}

TEST_F(Toolkit, ReleasingOffTheOptionsKeepsTheMenuOpenForKeys)
{
    const char* text = "Pick\n One\n Two\n Three\n";
    lay_out(text);
    opening_pump();
    script().down(g_text_menu_left + 20, line_middle(2));
    // The point 5, 5 lies outside the menu raised at 200, 150, so the drag takes the pointer off
    // every option before the button goes up.
    script().move(5, 5);
    script().up(5, 5);
    script().key(kDown);
    script().key(kEnter);
    EXPECT_EQ(RunTextMenuAt(text, 200, 150), 0) << "the release ended nothing; Down from no selection is option 0";
}

TEST_F(Toolkit, AClickAnywhereEndsAMenuOfFewerThanTwoOptions)
{
    const char* text = "A notice\n Fine\n";
    opening_pump();
    // The click lands far from the box, and the answer is -1 although the text does hold one
    // option.
    script().click(3, 700);
    EXPECT_EQ(RunTextMenuAt(text, 200, 150), -1);
}

TEST_F(Toolkit, TheCancelOptionIsAppendedAndAnswersMinusOne)
{
    // Cancel follows Go as option 1, yet choosing it answers -1, the same as Escape, so a caller
    // need not know its index. Go keeps its own index, 0.
    opening_pump();
    script().key(kDown);
    script().key(kEnter);
    EXPECT_EQ(RunTextMenuAtWithCancel("Title\n Go\n", 200, 150), -1);
    opening_pump();
    script().key(kEnter);
    EXPECT_EQ(RunTextMenuAtWithCancel("Title\n Go\n", 200, 150), 0);
    // A text without its last line break gets one before the Cancel line: both options are there.
    opening_pump();
    script().key(kDown);
    script().key(kEnter);
    EXPECT_EQ(RunTextMenuAtWithCancel("Title\n Go", 200, 150), -1);
    EXPECT_EQ(g_text_menu_option_count, 2);
    // A text too long for the buffer keeps whole lines and the Cancel option.
    std::string huge = "Long\n";
    while (huge.size() < 5000) huge += " A very long option line of the menu\n";
    opening_pump();
    script().key(kEscape);
    EXPECT_EQ(RunTextMenuAtWithCancel(huge.c_str(), 0, 0), -1);
}

TEST_F(Toolkit, TheAbortFlagDrawsTheBoxAndAnswersAtOnce)
{
    // The page is cleared first so that every lit pixel counted below was drawn by the menu.
    ClearGraphicsPageWithPaletteColor(0, 0);
    g_text_menu_abort_requested = 1;
    EXPECT_EQ(RunTextMenuAt("Busy\n Wait\n", 300, 300), -1);
    // No pump means that no input is read: a caller that raises the flag gets the box on screen
    // without waiting. The flag serves one call, since the menu lowers it itself.
    EXPECT_EQ(script().pumps(), 0);
    EXPECT_EQ(g_text_menu_abort_requested, 0);
    EXPECT_GT(count_pixels(300, 300, 400, 340, [](Rgb c) { return c.r + c.g + c.b > 0; }), 1000) << "the box is drawn";
}

// Wherever a box is raised, it and its frame end inside the screen, its lines inside the box and whole: the dice's
// words beside the card of the longest name moved left as far as they must, and a caption wider than the screen
// wrapped to its width (moved alone, a box that wide ran off the right edge).
TEST_F(Toolkit, ABoxAndItsFrameStayInsideTheScreenWhereverItIsRaised)
{
    ASSERT_EQ(LoadAdvStringsFile("AdvStrings.txt"), 1);
    int card = -1;
    // The strict comparison keeps the first card among names of equal length. The longest name
    // gives the widest words, the hardest case for fitting the box.
    for (int row = 6; row < CARD_FIRST_EFFECT_ROW; ++row)
        if (global_cards_data[row].card_id > 0 && (global_cards_data[row].type & 0x42) != 0 &&
            (card < 0 || std::strlen(global_cards_data[row].short_name) > std::strlen(global_cards_data[card].short_name)))
            card = row;
    ASSERT_GE(card, 0);
    char start[256], life[128], bonus[512], dice[640];
    // The pieces nest: the card's line and the life line are joined by a comma into the bonus,
    // which then fills the dice's line.
    checked_sprintf(start, sizeof start, AdvTextLine(g_adv_dungeon, 21), global_cards_data[card].short_name);
    checked_sprintf(life, sizeof life, AdvTextLine(g_adv_dungeon, 1), 3, 23);
    std::snprintf(bonus, sizeof bonus, "%s, %s", start, life);
    checked_sprintf(dice, sizeof dice, AdvTextLine(g_adv_dungeon, 0), bonus);
    const std::string words = dice;
    const struct {
        const char* what;
        std::string text;
    } texts[] = {{"the dice's words beside a card", words + "\n"}, {"a caption wider than the screen", words + " " + words + "\n"}};
    for (const auto& t : texts) {
        for (const int x : {0, 60, 100, 160, 220, 280, 319}) {
            SCOPED_TRACE(std::string(t.what) + ", raised at " + std::to_string(x));
            catalogue::Look look;
            RECT box{};
            // Recording has to begin before the menu draws, because the look taken later relies on
            // the text recorded so far.
            valdrenne_text_record_start();
            script().wait(2);
            // The look and the box's edges are taken from within the script, while the menu is
            // still up; the Enter queued after it then ends the menu. The bottom of 768 is only a
            // filler, as just the left and right edges are tested.
            script().call([&look, &box] {
                look = catalogue::look_at_screen_dc(global_main_hdc);
                box = RECT{g_text_menu_left, g_text_menu_top, g_text_menu_right, 768};
            });
            script().key(kEnter);
            RunTextMenuAtScaled(t.text.c_str(), x, 80);
            // Steps left unconsumed would otherwise feed the menu of the next position.
            script().reset();
            valdrenne_text_record_stop();
            ASSERT_TRUE(look.taken);
            EXPECT_GE(box.left - TEXT_MENU_FRAME_REACH, 0) << "the frame's left edge";
            EXPECT_LE(box.right + TEXT_MENU_FRAME_REACH, 1024) << "the frame's right edge";
            std::string read;
            for (const TextSeen& seen : look.texts) {
                // Recorded text of which nothing is visible is left out of both the edge checks
                // and the words read back.
                if (seen.seen <= 0) continue;
                EXPECT_GE(seen.ink.left, box.left) << "\"" << seen.text << "\" starts left of its box";
                EXPECT_LE(seen.ink.right, box.right) << "\"" << seen.text << "\" runs past its box";
                read += (read.empty() ? "" : " ") + seen.text;
            }
            // The visible pieces are joined with single spaces, so a caption wrapped between words
            // reads back as the original without its line break. A word lost, repeated or out of
            // order makes the two differ.
            EXPECT_EQ(read, t.text.substr(0, t.text.size() - 1)) << "every word shows, in its order";
        }
    }
}

TEST_F(Toolkit, TheTiledFrameDrawsOnlyInsideItsRectangle)
{
    ClearGraphicsPageWithPaletteColor(0, 0);
    const int x = 400, y = 300, w = 120, h = 50;
    DrawTiledDialogBoxFrame(x, y, w, h, 1);
    save_screen("adventure_tiled_frame.png");
    // The frame is built of whole 16 pixel tiles. For 120 by 50 that gives bw = 16 * (143 / 16) =
    // 128 and bh = 16 * (73 / 16) = 64, hence left = 386 and top = 283. Nothing may be drawn left
    // of 386, above 283, from x = 534 on or from y = 367 on.
    const int bw = 16 * ((w + 23) / 16), bh = 16 * ((h + 23) / 16);
    const int left = x - (bw - w - 8) / 2 - 14, top = y - (bh - h - 8) / 2 - 14;
    auto drawn = [](Rgb c) { return c.r + c.g + c.b > 0; };
    EXPECT_EQ(count_pixels(0, 0, 1024, top, drawn), 0);
    EXPECT_EQ(count_pixels(0, top + bh + 20, 1024, 768, drawn), 0);
    EXPECT_EQ(count_pixels(0, 0, left, 768, drawn), 0);
    EXPECT_EQ(count_pixels(left + bw + 20, 0, 1024, 768, drawn), 0);
    EXPECT_EQ(count_pixels(x + 10, y + 10, x + w - 10, y + h - 10, drawn), (w - 20) * (h - 20)) << "the box is filled";
}

TEST_F(Toolkit, ClampedTextIsMovedBackOntoTheScreenNeverCut)
{
    ClearGraphicsPageWithPaletteColor(0, 0);
    const char* line = "Edge of the world";
    const int width = MeasureTextLineWidth(line);
    ASSERT_GT(width, 50);
    // The point 2000, 900 is beyond both edges, so the text must land whole in the bottom right
    // corner. The first count finds its ink there, the second finds none further left.
    DrawTextLineClamped(line, 2000, 900, 255);
    auto ink = [](Rgb c) { return c.r > 128; };
    const int line_height = GetFontLineHeight(4);
    EXPECT_GT(count_pixels(1024 - width - 2, 768 - line_height - 2, 1024, 768, ink), 30);
    EXPECT_EQ(count_pixels(0, 0, 1024 - width - 2, 768, ink), 0);
    EXPECT_EQ(MeasureTextLineWidth(""), 0);
    EXPECT_EQ(MeasureTextLineWidth(nullptr), 0);
}

TEST_F(Toolkit, UiTicksCountThirtyThreeMillisecondsOfTheOneClock)
{
    // The ticks are the clock's time in whole periods: the count over 100 ms depends on where in a period the clock
    // stands, so the test starts it on a period's start, on virtual time, whatever time earlier tests left.
    g_timer_period_ms = 33;
    // Starting at 3300 ms, exactly 100 periods, an advance of 100 ms completes three periods of 33
    // and leaves 1 ms over. Reading the count leaves it as it is, while consuming it also starts
    // the next count from zero.
    valdrenne_clock_set_virtual(33 * 100, 0);
    ConsumeUiTickCount();
    valdrenne_clock_advance(100);
    EXPECT_EQ(GetUiTickCount(), 3);
    EXPECT_EQ(ConsumeUiTickCount(), 3);
    EXPECT_EQ(GetUiTickCount(), 0);

    const int before = script().pumps();
    EXPECT_EQ(DelayUiTicks(1), 0);
    EXPECT_EQ(script().pumps() - before, 1) << "at least one pump, even for no tick";

    const uint64_t start = valdrenne_clock_ms();
    ConsumeUiTickCount();  // another base does not shorten the wait
    // Asking for 10 waits 5 ticks, as asking for 1 above waited none: half the request, rounded
    // down.
    EXPECT_EQ(DelayUiTicks(10), 5);
    const uint64_t waited = valdrenne_clock_ms() - start;
    // A wait may begin partway through a period, so five ticks can pass in little more than four
    // full periods: the bounds are 132 and 166 ms.
    EXPECT_GE(waited, 4u * 33u);
    EXPECT_LE(waited, 5u * 33u + 1u);
}

}  // namespace
