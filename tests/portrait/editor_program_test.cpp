// The portrait editor inside the whole program, headless: a new game opens it after the colour menu, clicks change
// the face's parts, Accept writes "face.pic" into the user-data folder (the composite the preview showed, its mask
// beside it) and the game goes on into the world; Escape goes back to the colour menu without a portrait; a face
// table without sets is refused with a message. Screenshots are checked by regions.
#include <sys/stat.h>

#include <array>
#include <cstring>
#include <vector>

#include "adventure/program_kit.h"
#include "art/rpbits.h"
#include "portrait/face_assets.h"

namespace {

using namespace programkit;

// Centres of the editor's controls on the 1024 x 768 screen (design units x 1.6).
// Accept, then the name as it stands.
constexpr const char* kAccept = "click 398 165\nwait 3\nkey Return\n";
constexpr const char* kNextSet = "click 466 243\n";
constexpr const char* kHairPlus = "click 930 370\n";   // slot 1
constexpr const char* kMouthPlus = "click 421 726\n";  // slot 3
constexpr const char* kBackdropMinus = "click 603 370\n";  // slot 0, "-1": no backdrop
constexpr const char* kNewGameToEditor = "wait 3\n"
                                         "click 515 494\n"  // a new game
                                         "wait 3\n"
                                         "click 664 675\n"  // the fourth level
                                         "wait 3\n"
                                         "click 300 527\n"  // green
                                         "wait 6\n";
constexpr const char* kLeaveTheGame = "key Escape\nwait 3\ntext y\nkey Return\n";

// The preview's area on the screen: (13, 36) and 137 x 169 design units.
constexpr int kPreviewX = 20, kPreviewY = 57, kPreviewW = 219, kPreviewH = 270;

bool skin(const Rgb& c)
{
    return c[0] > 170 && c[1] > 120 && c[2] > 80 && c[0] > c[2] + 40;
}
bool wood(const Rgb& c)
{
    return c[0] > c[2] + 20 && c[0] < 170 && c[1] < 120;
}

int differing(const Screenshot& a, const Screenshot& b, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (a.at(x, y) != b.at(x, y)) ++n;
    return n;
}

// The palette of an 8-bit PCX file: the 768 bytes after the 0x0C mark at its end.
std::vector<Rgb> pcx_palette(const std::string& path)
{
    const std::string bytes = vtest::read_file(path);
    std::vector<Rgb> palette;
    if (bytes.size() < 769 || static_cast<uint8_t>(bytes[bytes.size() - 769]) != 0x0C) return palette;
    for (size_t i = 0; i < 256; ++i) {
        const size_t at = bytes.size() - 768 + 3 * i;
        palette.push_back({static_cast<uint8_t>(bytes[at]), static_cast<uint8_t>(bytes[at + 1]),
                           static_cast<uint8_t>(bytes[at + 2])});
    }
    return palette;
}

class Editor : public ::testing::Test {
protected:
    std::string shot(const char* name) const { return scratch_.file(name); }
    vtest::TempDir scratch_;
    // The player's files the run leaves are read through the file layer, which finds a player's file (the portrait,
    // the last set used) in the user-data folder its process names: the run's folder, whatever another file's
    // environment named for its own tests.
    vtest::ScopedEnv user_data_{"VALDRENNE_USER_DATA_DIR", scratch_.path().c_str()};
};

TEST_F(Editor, ANewGameComposesAFaceWithClicksAndAcceptWritesThePortrait)
{
    const std::string script = std::string(kNewGameToEditor) + "screenshot " + shot("editor.png") + "\n" + kHairPlus +
                               "wait 2\n" + kHairPlus + "wait 2\n" + kMouthPlus + "wait 2\n" + kBackdropMinus +
                               "wait 2\nmove 700 600\nwait 3\nscreenshot " + shot("composed.png") + "\n" + kAccept +
                               "wait 8\nscreenshot " + shot("world.png") + "\n" + kLeaveTheGame;
    const ProgramRun run = run_script(scratch_, script);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(errors_besides_start_note(run.err), "");

    const Screenshot editor(shot("editor.png"));
    ASSERT_TRUE(editor.loaded());
    ASSERT_EQ(editor.width(), 1024);
    ASSERT_EQ(editor.height(), 768);
    EXPECT_GT(editor.count(kPreviewX, kPreviewY, kPreviewX + kPreviewW, kPreviewY + kPreviewH, skin), 8000)
        << "the face in the preview";
    EXPECT_GT(editor.count(250, 360, 520, 400, wood), 5000) << "the study's wooden wall between the slots";
    EXPECT_GT(editor.count(330, 60, 465, 190, light_text), 150) << "the Compose and Accept captions";
    for (const auto& slot : std::vector<std::array<int, 2>>{{846, 57}, {21, 414}, {275, 414}, {530, 414}})
        EXPECT_GT(editor.count(slot[0] + 20, slot[1] + 20, slot[0] + 200, slot[1] + 250,
                               [](const Rgb& c) { return c != Rgb{0, 0, 0}; }),
                  20000)
            << "the slot at " << slot[0] << "," << slot[1];

    const Screenshot composed(shot("composed.png"));
    ASSERT_TRUE(composed.loaded());
    EXPECT_GT(differing(editor, composed, kPreviewX, kPreviewY, kPreviewX + kPreviewW, kPreviewY + kPreviewH), 2000)
        << "the preview follows the chosen parts";
    EXPECT_GT(differing(editor, composed, 846, 57, 846 + kPreviewW, 57 + kPreviewH), 1000) << "the hair slot";
    EXPECT_EQ(differing(editor, composed, 21, 414, 21 + kPreviewW, 414 + kPreviewH), 0) << "the eyes' slot is as it was";

    // The portrait is the preview's face: its composite pixels in the editor's palette are what the screen showed,
    // and its right half masks exactly the transparent pixels.
    char error[600] = "";
    ASSERT_EQ(visagerie_check_portrait_file(scratch_.file("face.pic").c_str(), error, sizeof error), 1) << error;
    const std::string bytes = vtest::read_file(scratch_.file("face.pic"));
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    ASSERT_EQ(DecodeRpBitsPicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &pixels, &width,
                                  &height, nullptr, 276 * 170),
              1);
    ASSERT_EQ(width, FACE_PORTRAIT_WIDTH);
    ASSERT_EQ(height, FACE_PORTRAIT_HEIGHT);
    const std::vector<Rgb> palette = pcx_palette(ProgramData::folder() + "/FaceArt/Facebk0New.pcx");
    ASSERT_EQ(palette.size(), 256u);
    int checked = 0, matching = 0;
    for (int y = 0; y < FACE_CELL_HEIGHT; ++y) {
        for (int x = 0; x < FACE_CELL_WIDTH; ++x) {
            const uint8_t index = pixels[static_cast<size_t>(y) * width + x];
            ASSERT_EQ(pixels[static_cast<size_t>(y) * width + FACE_CELL_WIDTH + x], index == 0 ? 255 : 0);
            if (index == 0 || x % 4 != 2 || y % 4 != 2) continue;
            ++checked;
            if (composed.at(kPreviewX + 1 + x * 8 / 5, kPreviewY + 1 + y * 8 / 5) == palette[index]) ++matching;
        }
    }
    EXPECT_GT(checked, 600);
    EXPECT_GT(matching, checked * 9 / 10) << "the portrait is the face the preview showed";
    EXPECT_EQ(scratch_.read("FaceMostRecent.txt"), "0, wander\n");
    expect_new_game_world(Screenshot(shot("world.png")));
}

// A first run names a user-data folder that does not exist yet, some levels deep: Accept writes the portrait there
// once, and the game goes on into the world.
TEST_F(Editor, AUserDataFolderThatDoesNotExistYetTakesThePortrait)
{
    const std::string folder = scratch_.file("first/run/player");
    scratch_.write("script.txt", std::string(kNewGameToEditor) + kAccept + "wait 8\nscreenshot " + shot("world.png") +
                                     "\n" + kLeaveTheGame);
    const vtest::Environment environment = {{"VALDRENNE_SEED", "1"},
                                            {"VALDRENNE_FRAME_MS", "16"},
                                            {"VALDRENNE_INPUT_SCRIPT", scratch_.file("script.txt")},
                                            {"VALDRENNE_FRAME_BUDGET", "2000"},
                                            {"VALDRENNE_USER_DATA_DIR", folder}};
    const ProgramRun run =
        vtest::run_program(vtest::build_dir() + "/valdrenne", {ProgramData::folder()}, environment, scratch_.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(errors_besides_start_note(run.err), "") << "no refused portrait, registry or save folder";
    char error[600] = "";
    EXPECT_EQ(visagerie_check_portrait_file((folder + "/face.pic").c_str(), error, sizeof error), 1) << error;
    EXPECT_TRUE(vtest::read_file(folder + "/FaceMostRecent.txt").size() > 0);
    expect_new_game_world(Screenshot(shot("world.png")));
}

// A user folder where the portrait cannot be written (here a folder stands where its temporary goes) does not hold
// the new game in the editor: it goes on into the world with the face accepted, which its saves keep, and the error
// output says why the file was not written.
TEST_F(Editor, APortraitThatCannotBeWrittenStillLeadsIntoTheWorldWithItsFace)
{
    ASSERT_EQ(::mkdir(scratch_.file("face.pic.tmp").c_str(), 0700), 0);
    const std::string script = std::string(kNewGameToEditor) + kAccept + "wait 8\nscreenshot " + shot("world.png") + "\n" +
                               kLeaveTheGame;
    const ProgramRun run = run_script(scratch_, script);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(errors_besides_start_note(run.err), "valdrenne: the portrait could not be written to " + scratch_.file("face.pic") +
                                                      " (a folder stands in the file's place); the game goes on with it for this run\n");
    EXPECT_FALSE(scratch_.exists("face.pic"));
    const Screenshot world(shot("world.png"));
    expect_new_game_world(world);
    EXPECT_TRUE(scratch_.exists("tolva3.fce")) << "the automatic save keeps the face";
    // The face on the world's portrait button is the one a written portrait gives.
    vtest::TempDir written;
    const ProgramRun reference = run_script(written, std::string(kNewGameToEditor) + kAccept + "wait 8\nscreenshot " +
                                                         written.file("world.png") + "\n" + kLeaveTheGame);
    ASSERT_EQ(reference.status, 0) << reference.err;
    ASSERT_TRUE(written.exists("face.pic"));
    const Screenshot expected(written.file("world.png"));
    ASSERT_TRUE(expected.loaded());
    EXPECT_EQ(differing(world, expected, 8, 380, 92, 460), 0) << "the portrait button";
}

TEST_F(Editor, TheLastSetUsedOpensNextTimeAndEscapeLeavesWithoutAPortrait)
{
    scratch_.write("FaceMostRecent.txt", "1, WAYFAR\n");
    const std::string script = std::string(kNewGameToEditor) + "screenshot " + shot("editor.png") +
                               "\nkey Escape\nwait 6\nscreenshot " + shot("colour.png") + "\nkey Escape\nwait 3\n"
                               "key Escape\nwait 3\nkey Escape\n";
    const ProgramRun run = run_script(scratch_, script);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    expect_colour_menu(Screenshot(shot("colour.png")));
    EXPECT_FALSE(scratch_.exists("face.pic"));
    EXPECT_EQ(scratch_.read("FaceMostRecent.txt"), "1, WAYFAR\n") << "only an accepted face notes its set";

    // The second set's face: long red-brown hair over a lighter skin than the first set's.
    const Screenshot editor(shot("editor.png"));
    ASSERT_TRUE(editor.loaded());
    EXPECT_GT(editor.count(kPreviewX, kPreviewY, kPreviewX + kPreviewW, kPreviewY + kPreviewH,
                           [](const Rgb& c) { return c[0] > 120 && c[0] < 190 && c[1] > 60 && c[1] < 100 && c[2] < 60; }),
              1500)
        << "the wayfarer's hair";
}

TEST_F(Editor, CyclingToTheNextSetChangesTheFace)
{
    const std::string script = std::string(kNewGameToEditor) + "screenshot " + shot("first.png") + "\n" + kNextSet +
                               "wait 2\nmove 700 600\nwait 3\nscreenshot " + shot("second.png") + "\n" + kAccept +
                               "wait 8\n" + kLeaveTheGame;
    const ProgramRun run = run_script(scratch_, script);
    EXPECT_EQ(run.status, 0) << run.err;
    const Screenshot first(shot("first.png")), second(shot("second.png"));
    ASSERT_TRUE(first.loaded() && second.loaded());
    EXPECT_GT(differing(first, second, kPreviewX, kPreviewY, kPreviewX + kPreviewW, kPreviewY + kPreviewH), 5000);
    EXPECT_EQ(scratch_.read("FaceMostRecent.txt"), "1, wayfar\n");
    char error[600] = "";
    EXPECT_EQ(visagerie_check_portrait_file(scratch_.file("face.pic").c_str(), error, sizeof error), 1) << error;
}

TEST_F(Editor, HoldingAnArrowStepsOnUntilTheGroupsLastLayer)
{
    // The hair has four layers: one press gives the second, only the held button's repeats reach the last, where
    // the arrow switches off (its light arrow turns grey).
    const std::string script = std::string(kNewGameToEditor) + "screenshot " + shot("start.png") + "\n" + kHairPlus +
                               "wait 2\nmove 700 600\nwait 3\nscreenshot " + shot("once.png") +
                               "\ndown 930 370\nwait 250\nup 930 370\nmove 700 600\nwait 3\nscreenshot " +
                               shot("held.png") + "\n" + kAccept + "wait 8\n" + kLeaveTheGame;
    const ProgramRun run = run_script(scratch_, script);
    EXPECT_EQ(run.status, 0) << run.err;
    const auto light_arrow = [](const Rgb& c) { return c[0] > 220 && c[1] > 200 && c[2] > 160; };
    const Screenshot start(shot("start.png")), once(shot("once.png")), held(shot("held.png"));
    ASSERT_TRUE(start.loaded() && once.loaded() && held.loaded());
    EXPECT_GT(start.count(900, 350, 960, 390, light_arrow), 60);
    EXPECT_GT(once.count(900, 350, 960, 390, light_arrow), 60) << "one press does not reach the last layer";
    EXPECT_EQ(held.count(900, 350, 960, 390, light_arrow), 0) << "the held press stepped on to the last layer";
    EXPECT_GT(differing(once, held, 846, 57, 846 + kPreviewW, 57 + kPreviewH), 1000) << "the hair slot changed";
}

// The first screen: each face-set arrow is seen whole, as the same picture as the slot arrows at the same size (a
// label drawn over it would change it), and the labels' captions lie inside their own rectangles.
TEST_F(Editor, TheFirstScreenShowsTheSetArrowsWholeAndTheLabelsBetweenThem)
{
    const std::string script = std::string(kNewGameToEditor) + "screenshot " + shot("editor.png") +
                               "\nkey Escape\nwait 6\nkey Escape\nwait 3\nkey Escape\nwait 3\nkey Escape\n";
    const ProgramRun run = run_script(scratch_, script);
    EXPECT_EQ(run.status, 0) << run.err;
    const Screenshot editor(shot("editor.png"));
    ASSERT_TRUE(editor.loaded());
    // Design units to the screen's pixels, as the editor scales them.
    const auto s = [](int v) { return v * 1024 / 640; };
    const struct {
        const char* what;
        int x, y;              // the set arrow's design position
        int same_x, same_y;    // the slot arrow drawn from the same picture
    } arrows[] = {
        {"the previous-set arrow", 185, 138, 359, 217},
        {"the next-set arrow", 273, 138, 404, 217},
    };
    for (const auto& a : arrows) {
        int differing_pixels = 0;
        for (int y = 0; y < s(29); ++y)
            for (int x = 0; x < s(37); ++x)
                differing_pixels += editor.at(s(a.x) + x, s(a.y) + y) != editor.at(s(a.same_x) + x, s(a.same_y) + y);
        EXPECT_EQ(differing_pixels, 0) << a.what;
    }
    // Each caption stands in the middle of the gap between its two arrows (its cream ink, not the small yellow
    // arrow pictures beside the labels).
    const auto caption_ink = [](const Rgb& c) { return c[0] > 220 && c[1] > 210 && c[2] > 180; };
    const struct {
        const char* what;
        int x, y, w, h;   // the label's design rectangle
        int left, right;  // the gap between its arrows, in design units
    } labels[] = {{"Face", 224, 138, 48, 33, 222, 273}, {"Parts", 216, 188, 64, 33, 214, 281}};
    for (const auto& l : labels) {
        EXPECT_GT(editor.count(s(l.x), s(l.y), s(l.x + l.w), s(l.y + l.h), light_text), 100) << l.what << "'s caption";
        int first = -1, last = -1;
        for (int x = s(l.left); x < s(l.right); ++x)
            if (editor.count(x, s(l.y), x + 1, s(l.y + l.h), caption_ink) > 0) {
                if (first < 0) first = x;
                last = x;
            }
        ASSERT_GE(first, 0) << l.what;
        EXPECT_NEAR(first - s(l.left), s(l.right) - 1 - last, 4) << l.what << "'s caption is centred between its arrows";
    }
}

// An Escape pressed once the colour was chosen, while the colour menu still shows and leaves, belongs to that menu's
// moment: the editor that opens after it stays open, and its Accept writes the portrait.
TEST_F(Editor, AnEscapePressedBeforeTheEditorOpensDoesNotCancelIt)
{
    const std::string script = "wait 3\n"
                               "click 515 494\n"  // a new game
                               "wait 3\n"
                               "click 664 675\n"  // the fourth level
                               "wait 3\n"
                               "click 300 527\n"  // green: a click of one batch, taken on the next frame's release
                               "key Escape\n"     // on that frame, the colour menu's last
                               "wait 6\n"
                               "screenshot " + shot("editor.png") + "\n" + kAccept + "wait 8\n" + kLeaveTheGame;
    const ProgramRun run = run_script(scratch_, script);
    EXPECT_EQ(run.status, 0) << run.err;
    const Screenshot editor(shot("editor.png"));
    ASSERT_TRUE(editor.loaded());
    EXPECT_GT(editor.count(kPreviewX, kPreviewY, kPreviewX + kPreviewW, kPreviewY + kPreviewH, skin), 8000)
        << "the editor's preview face";
    char error[600] = "";
    EXPECT_EQ(visagerie_check_portrait_file(scratch_.file("face.pic").c_str(), error, sizeof error), 1) << error;
}

TEST_F(Editor, AFaceTableWithoutSetsIsRefusedAndTheGameGoesBackToTheColourMenu)
{
    vtest::TempDir copy;
    const std::string command = "cp -r '" + ProgramData::folder() + "/.' '" + copy.path() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    copy.write("FaceData.txt", "no sets, here\n");
    const std::string script = std::string(kNewGameToEditor) + "wait 3\nscreenshot " + shot("colour.png") +
                               "\nkey Escape\nwait 3\nkey Escape\nwait 3\nkey Escape\n";
    const ProgramRun run = run_script(scratch_, script, {}, true, copy.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("valdrenne: The portraits cannot be made: FaceData.txt is damaged (it lists no face set)"),
              std::string::npos)
        << run.err;
    expect_colour_menu(Screenshot(shot("colour.png")));
    EXPECT_FALSE(scratch_.exists("face.pic"));
}

}  // namespace
