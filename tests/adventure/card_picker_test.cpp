// The card picker on the screen, driven with the mouse and the keys: a look that a click or a key ends, and a pick
// confirmed or refused in the yes/no box.
#include "adventure_fixture.h"

#include <vector>

#include "adventure/adventureListPicker.h"
#include "adventure/adventure_text_files.h"

ADVENTURE_TEST_FILE(advtest::kAdventureFamilies);

namespace {

using namespace advtest;

// The picker on the screen, the pointer given in screen pixels for 320 x 240 design points.
class Picker : public AdventureTest {
protected:
    static void SetUpTestSuite() { LoadAdvStringsFile("AdvStrings.txt"); }
    static int px(int x) { return x * 1024 / 320 + 2; }
    static int py(int y) { return y * 768 / 240 + 2; }
    std::vector<int> list_{120, 120, 121, 122, 122, 123};  // four icons: entries 0, 2, 3 and 5
};

TEST_F(Picker, ALookEndsOnAClickOrAKeyAndAnswersTheIconUnderThePointer)
{
    // A click outside every icon answers -1.
    script().wait(3);
    script().click(px(10), py(200));
    EXPECT_EQ(RunAdventureCardPicker(list_.data(), 6, "Look", 0), -1);
    // A click on the third icon (column 212) answers its first entry.
    script().wait(3);
    script().move(px(214), py(20));
    script().wait(2);
    script().click(px(214), py(20));
    EXPECT_EQ(RunAdventureCardPicker(list_.data(), 6, "Look", 0), 3);
    // A key ends it too, and stays queued for the caller.
    script().wait(3);
    script().move(px(102), py(18));
    script().keys({'q'});
    EXPECT_EQ(RunAdventureCardPicker(list_.data(), 6, "Look", 0), 0);
    ASSERT_TRUE(HasQueuedKeyInput());
    EXPECT_EQ(PopQueuedKeyInput(), 'q');
}

TEST_F(Picker, APickIsConfirmedWithYesAndANoPutsTheScreenBack)
{
    int shot_before = 0, shot_box = 0, shot_after = 0;
    // The box's middle, in screen pixels: (318, 180) of the 640 x 480 design.
    auto box_pixels = [] {
        const Rgb c = screen_pixel(509, 288);
        return c.r * 65536 + c.g * 256 + c.b;
    };
    script().wait(3);
    script().move(px(158), py(20));  // the second icon
    script().wait(3);
    script().call([&] { shot_before = box_pixels(); });
    script().keys({'n'});             // any key over an icon opens the box
    script().wait(3);
    script().call([&] { shot_box = box_pixels(); });
    script().keys({'x'});             // not a yes key: no
    script().wait(5);
    script().call([&] { shot_after = box_pixels(); });
    script().move(px(270), py(20));   // the fourth icon
    script().wait(3);
    script().click(px(270), py(20));
    script().wait(3);
    script().keys({'Y'});             // a yes key of SHOWLIST's second line
    EXPECT_EQ(RunAdventureCardPicker(list_.data(), 6, "Pick", 1), 5);
    EXPECT_NE(shot_box, shot_before) << "the box covers the screen";
    EXPECT_EQ(shot_after, shot_before) << "after a no the screen under the box comes back";
}

TEST_F(Picker, AListWithoutACardAnswersAtOnce)
{
    const int empty[3] = {-1, -1, -1};
    EXPECT_EQ(RunAdventureCardPicker(empty, 3, "Pick", 1), -1);
}

}  // namespace
