// The program on a data folder with one file damaged: emptied, cut to half, with bytes flipped, or deleted. Each
// damage either stops the program with its status and a message that names the file as the player knows it and
// says whether it is missing or damaged, in one line on standard error, or the game goes on into the world; it
// never crashes or hangs. What the readers found in detail joins that line under the LogFileDetails switch.
//
// The generated folder is made once; each case runs on a folder of links to it in which only the damaged file is
// a copy, so a case costs one program run and not a copy of the whole folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "adventure/program_kit.h"
#include "win32/cheat_options.h"
#include "win32/winreg_compat.h"

namespace {

namespace fs = std::filesystem;
using programkit::ProgramData;
using programkit::ProgramRun;
using programkit::Rgb;
using programkit::Screenshot;

enum class Damage { Empty, Half, Flipped, Deleted };

const char* damage_name(Damage damage)
{
    switch (damage) {
    case Damage::Empty: return "emptied";
    case Damage::Half: return "cut to half";
    case Damage::Flipped: return "bytes flipped";
    case Damage::Deleted: return "deleted";
    }
    return "";
}

// The generated folder as links, with the file at relative (and each folder on its way) made real, and the file
// damaged.
void make_damaged_folder(const std::string& data, const std::string& folder, const std::string& relative, Damage damage)
{
    const fs::path source(data);
    const fs::path target(folder);
    const fs::path file(relative);
    std::vector<fs::path> ways{fs::path()};
    for (const fs::path& part : file.parent_path()) ways.push_back(ways.back() / part);
    for (const fs::path& way : ways) {
        fs::create_directories(target / way);
        for (const auto& entry : fs::directory_iterator(source / way)) {
            const fs::path name = way / entry.path().filename();
            bool on_the_way = false;
            for (const fs::path& other : ways)
                if (!other.empty() && other == name) on_the_way = true;
            if (on_the_way || name == file) continue;
            fs::create_symlink(entry.path(), target / name);
        }
    }
    if (damage == Damage::Deleted) return;
    std::string bytes = vtest::read_file((source / file).string());
    ASSERT_FALSE(bytes.empty()) << relative;
    switch (damage) {
    case Damage::Empty: bytes.clear(); break;
    case Damage::Half: bytes.resize(bytes.size() / 2); break;
    case Damage::Flipped: bytes = vtest::flip_middle_third(bytes); break;
    case Damage::Deleted: break;
    }
    vtest::write_file((target / file).string(), bytes);
}

struct Case {
    const char* file;
    Damage damage;
    int status;
    // A line of the error output; the program's own reports name the file without its folder and with one kind of
    // slash.
    const char* says;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.file << " " << damage_name(c.damage);
}

class DamagedData : public ::testing::TestWithParam<Case> {
protected:
    vtest::TempDir scratch_;
};

TEST_P(DamagedData, TheProgramStopsNamingTheFileAndWhatIsWrong)
{
    const Case& c = GetParam();
    vtest::TempDir folder;
    make_damaged_folder(ProgramData::folder(), folder.file("data"), c.file, c.damage);
    // Into a new game's world, then the quit question.
    const std::string script = programkit::new_game_by_keys() + "key Escape\nwait 3\ntext y\nkey Return\n";
    const ProgramRun run = programkit::run_script(scratch_, script, {}, false, folder.file("data"));
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    // A stop is said in one line: the details of what the reader found are for the developer switch.
    if (c.status != 0) {
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.err.rfind("valdrenne: ", 0), 0u) << run.err;
    }
    // Every report names its files as this system writes paths, with one kind of slash.
    EXPECT_EQ(run.err.find('\\'), std::string::npos) << run.err;
    const size_t at = run.err.find(c.says);
    if (at != std::string::npos) {
        const std::string line = run.err.substr(run.err.rfind('\n', at) + 1, run.err.find('\n', at) - run.err.rfind('\n', at) - 1);
        EXPECT_EQ(line.find('\\'), std::string::npos) << "one kind of slash: " << line;
        EXPECT_EQ(line.find(folder.path()), std::string::npos) << "the file as the player knows it: " << line;
    }
}

// Under the developer switch the readers' details join the one line: here each section of the emptied UI strings.
TEST(DamagedDataDetails, TheDeveloperSwitchAddsWhatTheReaderFound)
{
    vtest::TempDir folder;
    vtest::TempDir scratch;
    make_damaged_folder(ProgramData::folder(), folder.file("data"), "UIStrings.txt", Damage::Empty);
    {
        vtest::ScopedEnv user("VALDRENNE_USER_DATA_DIR", scratch.path().c_str());
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, VALDRENNE_CHEAT_OPTIONS_KEY, 0, nullptr, 0, 0xF003F, nullptr, &key, nullptr), 0);
        RegSetValueExA(key, VALDRENNE_FILE_DETAILS_SWITCH, 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2);
        ValdrenneRegCloseKey(key);
    }
    const std::string script = programkit::new_game_by_keys() + "key Escape\nwait 3\ntext y\nkey Return\n";
    const ProgramRun run = programkit::run_script(scratch, script, {}, false, folder.file("data"));
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("valdrenne: Couldn't load the strings: UIStrings.txt is damaged (its section GAMETITLE cannot be read)\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("section COLORWORDS of UIStrings.txt is missing"), std::string::npos) << run.err;
    EXPECT_GT(std::count(run.err.begin(), run.err.end(), '\n'), 20) << run.err;
}

// The card files: the shared start-up stops the game instead of letting it go on with no cards anywhere.
const Case kCardFiles[] = {
    {"LEGACY.CSV", Damage::Empty, 1, "The card effect file LEGACY.CSV could not be read. LEGACY.CSV is damaged."},
    {"LEGACY.CSV", Damage::Half, 1, "LEGACY.CSV is damaged."},
    {"LEGACY.CSV", Damage::Deleted, 1, "LEGACY.CSV is missing from the data folder."},
    {"RARITY.CSV", Damage::Empty, 1, "The card file RARITY.CSV could not be read. RARITY.CSV is damaged."},
    {"RARITY.CSV", Damage::Half, 1, "RARITY.CSV is damaged."},
    {"RARITY.CSV", Damage::Deleted, 1, "RARITY.CSV is missing from the data folder."},
};
INSTANTIATE_TEST_SUITE_P(CardFiles, DamagedData, ::testing::ValuesIn(kCardFiles));

// The card libraries' files, read before the window opens: the start-up stops in a message box naming the step and
// the file as the folder holds it, not with a line that names the folder in two kinds of slash.
const Case kLibraryFiles[] = {
    {"CARDS.DAT", Damage::Empty, 1, "start-up failed: card art library: CARDS.DAT is damaged."},
    // Whole enough for the card art library, its records' texts point outside the file: the game's start stops on
    // it, after the deck library's box said it too.
    {"CARDS.DAT", Damage::Flipped, 1, "The card file CARDS.DAT could not be read. CARDS.DAT is damaged."},
    {"CARDS.DAT", Damage::Half, 1, "CARDS.DAT is damaged."},
    {"CARDS.DAT", Damage::Deleted, 1, "start-up failed: card drawing library: CARDS.DAT is missing from the data folder."},
    // A font that is not checked when it is added is opened only when a text is drawn, which then comes out blank.
    {"TT0298M_.TTF", Damage::Empty, 1, "start-up failed: card drawing library: TT0298M_.TTF is damaged."},
    {"TT0298M_.TTF", Damage::Half, 1, "TT0298M_.TTF is damaged."},
    // Named as the data folder holds it, not as the card drawing asks for it.
    {"TT0298M_.TTF", Damage::Deleted, 1, "start-up failed: card drawing library: TT0298M_.TTF is missing from the data folder."},
    // A font that a window opens as well: the window's own failed opens are details.
    {"TT0127M_.TTF", Damage::Deleted, 1, "start-up failed: card drawing library: TT0127M_.TTF is missing from the data folder."},
    {"Tolva___.TTF", Damage::Half, 1, "Tolva___.TTF is damaged."},
    // Flipped bytes leave a font that opens; one of its letters is drawn far out of its place.
    {"Tolva___.TTF", Damage::Flipped, 1, "start-up failed: card drawing library: Tolva___.TTF is damaged."},
};
INSTANTIATE_TEST_SUITE_P(LibraryFiles, DamagedData, ::testing::ValuesIn(kLibraryFiles));

// The shared small-card pictures, read when a game starts: the game stops there naming the picture.
const Case kSharedCardPictures[] = {
    {"CardArt/Damage.pic", Damage::Deleted, 1,
     "The duel's fonts and small-card pictures could not be made. CardArt/Damage.pic is missing from the data folder."},
    {"CardArt/WillUntap.pic", Damage::Flipped, 1,
     "The duel's fonts and small-card pictures could not be made. CardArt/WillUntap.pic is damaged."},
};
INSTANTIATE_TEST_SUITE_P(SharedCardPictures, DamagedData, ::testing::ValuesIn(kSharedCardPictures));

// The card side file the shops price by: its fallback is the card table's own rarities, said once.
const Case kSideFiles[] = {
    {"concise.csv", Damage::Empty, 0, "concise.csv is damaged: it gives 0 of the card table's 706 rows"},
    {"concise.csv", Damage::Flipped, 0, "concise.csv is damaged: it gives "},
    {"concise.csv", Damage::Deleted, 0, "concise.csv is missing from the data folder"},
};
INSTANTIATE_TEST_SUITE_P(SideFiles, DamagedData, ::testing::ValuesIn(kSideFiles));

// The palettes: one cut short would make every screen drawn through it black.
const Case kPalettes[] = {
    {"DUELPALall.TR", Damage::Empty, 1, "DUELPALall.TR is damaged: it gives 0 of the palette's 256 colours"},
    {"DUELPALall.TR", Damage::Half, 1, "DUELPALall.TR is damaged: it gives 128 of the palette's 256 colours"},
    {"DUELPALall.TR", Damage::Deleted, 1, "DUELPALall.TR is missing"},
    // Each line the palette reader skipped is a detail.
    {"DUELPALall.TR", Damage::Flipped, 1, "DUELPALall.TR is damaged: it gives "},
    {"todpal.tr", Damage::Half, 255, "Damaged File todpal.tr: it gives 130 of the palette's 256 colours"},
    {"todpal.tr", Damage::Empty, 255, "Damaged File todpal.tr: it gives 0 of the palette's 256 colours"},
    {"todpal.tr", Damage::Flipped, 255, "Damaged File todpal.tr"},
    {"todpal.tr", Damage::Deleted, 255, "Missing File todpal.tr"},
};
INSTANTIATE_TEST_SUITE_P(Palettes, DamagedData, ::testing::ValuesIn(kPalettes));

// The texts: a file or section that is not there would leave the screens blank.
const Case kTexts[] = {
    {"AdvStrings.txt", Damage::Empty, 1, "AdvStrings.txt is damaged (its section PLAYERNAMES cannot be read)"},
    {"AdvStrings.txt", Damage::Half, 1, "AdvStrings.txt is damaged (its section "},
    {"AdvStrings.txt", Damage::Deleted, 1, "AdvStrings.txt is missing from the data folder"},
    {"UIStrings.txt", Damage::Half, 1, "UIStrings.txt is damaged (its section "},
    // Every one of its sections missing, each a detail.
    {"UIStrings.txt", Damage::Empty, 1, "UIStrings.txt is damaged (its section GAMETITLE cannot be read)"},
    {"UIStrings.txt", Damage::Deleted, 1, "UIStrings.txt is missing from the data folder"},
    // The wise man's text blocks: each stop says what is wrong with the file.
    {"AdvBlocks.txt", Damage::Empty, 1, "Couldn't load the strings: AdvBlocks.txt is damaged: it holds 0 of its 16 text blocks"},
    {"AdvBlocks.txt", Damage::Half, 1, "Couldn't load the strings: AdvBlocks.txt is damaged: it holds "},
    {"AdvBlocks.txt", Damage::Flipped, 1, "Couldn't load the strings: AdvBlocks.txt is damaged: it holds "},
    {"AdvBlocks.txt", Damage::Deleted, 1, "Couldn't load the strings: AdvBlocks.txt is missing from the data folder"},
    {"advButtons.txt", Damage::Deleted, 1, "Couldn't open the button captions file advButtons.txt"},
};
INSTANTIATE_TEST_SUITE_P(Texts, DamagedData, ::testing::ValuesIn(kTexts));

// Pictures and sprite files: one that cannot be read whole ends the program as a missing one does.
const Case kPictures[] = {
    {"advinter1024.pic", Damage::Empty, 255, "Damaged File advinter1024.pic"},
    {"advinter1024.pic", Damage::Half, 255, "Damaged File advinter1024.pic"},
    {"advfac64.pic", Damage::Empty, 255, "Damaged File advfac64.pic"},
    {"begin.spr", Damage::Empty, 255, "Damaged Sprite File begin.spr"},
    {"begin.spr", Damage::Flipped, 255, "Damaged Sprite File begin.spr"},
    {"begin.spr", Damage::Deleted, 255, "Missing Sprite File begin.spr"},
    {"BuyButtons.spr", Damage::Deleted, 255, "Missing Sprite File BuyButtons.spr"},
    {"dbox.spr", Damage::Half, 255, "Damaged Sprite File dbox.spr"},
    // Flipped bytes inside a sprite's rows keep every size in the file right: only the rows' own structure tells.
    {"amsprite.spr", Damage::Flipped, 255, "Damaged Sprite File amsprite.spr"},
    {"fonts.cv", Damage::Half, 255, "Damaged font collection fonts.cv"},
    // The portrait editor's pictures: one cut short or with a run turned by a flipped byte would be drawn in part.
    {"FaceArt/Facebk0New.pcx", Damage::Half, 255, "Damaged File FaceArt/Facebk0New.pcx"},
    {"FaceArt/Facebk0New.pcx", Damage::Flipped, 255, "Damaged File FaceArt/Facebk0New.pcx"},
    {"FaceArt/wandera.pcx", Damage::Half, 255, "Damaged File FaceArt/wandera.pcx"},
    // A file of a sub-folder is named with the folder, as this system writes paths.
    {"spr1024/cstline1.spr", Damage::Deleted, 255, "Missing Sprite File spr1024/cstline1.spr"},
    {"spr1024/cstline1.spr", Damage::Half, 255, "Damaged Sprite File spr1024/cstline1.spr"},
};
INSTANTIATE_TEST_SUITE_P(Pictures, DamagedData, ::testing::ValuesIn(kPictures));

// Files the game goes on without: each is named, once, with what the player misses.
const Case kGoingOnWithout[] = {
    {"prdblk.pic", Damage::Deleted, 0, "prdblk.pic is missing from the data folder; the name is asked without the pedestal"},
    {"FaceButtons.txt", Damage::Half, 0,
     "FaceButtons.txt is damaged: it holds 3 of its 7 lines; the portrait editor's buttons go without the texts it lacks"},
    {"advButtons.txt", Damage::Half, 0, "advButtons.txt is damaged: its table colorMenuColors holds 4 of its 5 texts"},
    {"sound/kbird1.wav", Damage::Deleted, 0, "the sound sound/kbird1.wav is missing from the data folder; the game goes on without it"},
};
INSTANTIATE_TEST_SUITE_P(GoingOnWithout, DamagedData, ::testing::ValuesIn(kGoingOnWithout));

// The files read only once a duel is on: the program's duel screen, run by the duel screenshot tool to its first
// question on a folder with one of them damaged. The board is still drawn (never black) and the damaged file is
// named on its line.
constexpr char kDuelFamilies[] = "host,cards,text,card_palette,card_art,card_frames,card_overlays,duel_fonts,duel_windows,"
                                 "duel_board_art,duel_dialog_pictures,duel_dialogs,duel_combat_pictures,movies,creature_pictures";

class DamagedDuelData : public ::testing::TestWithParam<Case> {
protected:
    vtest::TempDir scratch_;
};

TEST_P(DamagedDuelData, TheDuelGoesOnWithoutTheFileAndSaysWhichOneIsWrong)
{
    const Case& c = GetParam();
    vtest::TempDir folder;
    make_damaged_folder(ProgramData::folder_of(kDuelFamilies), folder.file("data"), c.file, c.damage);
    const std::string shot = scratch_.file("board.png");
    const ProgramRun run = vtest::run_program(vtest::build_dir() + "/valdrenne_duelshot",
                                              {"--data", folder.file("data"), "--out", shot}, {}, scratch_.path());
    ASSERT_EQ(run.status, c.status) << run.err << run.out;
    EXPECT_EQ(run.err.find('\\'), std::string::npos) << "one kind of slash: " << run.err;
    const size_t at = run.err.find(c.says);
    ASSERT_NE(at, std::string::npos) << run.err;
    const std::string line = run.err.substr(run.err.rfind('\n', at) + 1, run.err.find('\n', at) - run.err.rfind('\n', at) - 1);
    EXPECT_EQ(line.find('\\'), std::string::npos) << "one kind of slash: " << line;
    EXPECT_EQ(line.find(folder.path()), std::string::npos) << "the file as the player knows it: " << line;
    // Said once for the run, not once for each card drawn, and no other file named.
    EXPECT_EQ(run.err.find(c.says, at + 1), std::string::npos) << run.err;
    const std::string name = fs::path(c.file).filename().string();
    for (size_t from = 0; (from = run.err.find("valdrenne: ", from)) != std::string::npos; ++from) {
        const std::string report = run.err.substr(from, run.err.find('\n', from) - from);
        EXPECT_NE(report.find(name), std::string::npos) << "a report of another file: " << report;
    }
    const Screenshot board(shot);
    ASSERT_TRUE(board.loaded()) << run.out;
    EXPECT_GT(board.count(0, 0, 1024, 768, [](const Rgb& p) { return p[0] + p[1] + p[2] > 90; }), 1024 * 768 / 3)
        << "the board is drawn, not black";
    EXPECT_GT(board.count(880, 420, 1010, 440, [](const Rgb& p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }), 40)
        << "the hand window's title";
}

// The card-art catalogs are opened at the first card picture: one that does not open leaves the cards of its size
// drawn without their pictures for the rest of the run.
const Case kCatalogs[] = {
    {"CardArt/SmallArt.cat", Damage::Empty, 0, "CardArt/SmallArt.cat is damaged; the cards are drawn without its pictures"},
    {"CardArt/SmallArt.cat", Damage::Deleted, 0, "CardArt/SmallArt.cat is missing from the data folder"},
    {"CardArt/MedArt.cat", Damage::Empty, 0, "CardArt/MedArt.cat is damaged; the cards are drawn without its pictures"},
    {"CardArt/MedArt.cat", Damage::Deleted, 0, "CardArt/MedArt.cat is missing from the data folder"},
    // Flipped bytes leave the catalog opening; the pictures they turned are found when it opens.
    {"CardArt/SmallArt.cat", Damage::Flipped, 0, "CardArt/SmallArt.cat is damaged: 4 of its 666 pictures cannot be read"},
    {"CardArt/MedArt.cat", Damage::Flipped, 0, "CardArt/MedArt.cat is damaged: 8 of its 666 pictures cannot be read"},
};
INSTANTIATE_TEST_SUITE_P(Catalogs, DamagedDuelData, ::testing::ValuesIn(kCatalogs));

// The duel's own pictures: the window or dialog is drawn without its picture, and the picture is named once.
const Case kDuelPictures[] = {
    {"DuelArt/HAND_GREEN.pic", Damage::Empty, 0, "DuelArt/HAND_GREEN.pic is damaged; the duel draws nothing in its place"},
    {"DuelArt/GRAVE_GREEN.pic", Damage::Deleted, 0, "DuelArt/GRAVE_GREEN.pic is missing from the data folder"},
    {"DuelArt/FACE_GREEN.pic", Damage::Deleted, 0, "DuelArt/FACE_GREEN.pic is missing from the data folder"},
    {"DuelArt/WINBK_StartDuel.pic", Damage::Empty, 0, "DuelArt/WINBK_StartDuel.pic is damaged"},
    // Cut to half, the picture decodes without a fault down to the cut: only reading past its end gives it away.
    {"DuelArt/HAND_GREEN.pic", Damage::Half, 0, "DuelArt/HAND_GREEN.pic is damaged; the duel draws nothing in its place"},
};
INSTANTIATE_TEST_SUITE_P(DuelPictures, DamagedDuelData, ::testing::ValuesIn(kDuelPictures));

// A card frame picture: the cards of its colour are drawn without it, and it is named once. The board's green cards
// show it; every colour's frame goes through the same load.
const Case kCardFrames[] = {
    {"CardArt/CARDBK_Green.pic", Damage::Empty, 0, "CardArt/CARDBK_Green.pic is damaged; its cards are drawn without their frame"},
    {"CardArt/CARDBK_Green.pic", Damage::Half, 0, "CardArt/CARDBK_Green.pic is damaged; its cards are drawn without their frame"},
    {"CardArt/CARDBK_Green.pic", Damage::Flipped, 0, "CardArt/CARDBK_Green.pic is damaged; its cards are drawn without their frame"},
    {"CardArt/CARDBK_Green.pic", Damage::Deleted, 0, "CardArt/CARDBK_Green.pic is missing from the data folder; its cards are drawn without their frame"},
};
INSTANTIATE_TEST_SUITE_P(CardFrames, DamagedDuelData, ::testing::ValuesIn(kCardFrames));

// The faces folder's pictures: the face window is left empty rather than drawn with streaks, and the picture is
// named once. A duel outside the adventure shows the default face in the player's window.
const Case kDuelFaces[] = {
    {"faces/default.pic", Damage::Flipped, 0, "faces/default.pic is damaged; the duel shows no portrait in its place"},
    {"faces/default.pic", Damage::Half, 0, "faces/default.pic is damaged; the duel shows no portrait in its place"},
};
INSTANTIATE_TEST_SUITE_P(DuelFaces, DamagedDuelData, ::testing::ValuesIn(kDuelFaces));

// The duel's font settings: a font entry that cannot be read is drawn in a default font, and the file is named once.
const Case kDuelSettings[] = {
    {"DuelArt/Duel.dat", Damage::Empty, 0, "DuelArt/Duel.dat is damaged (its font BigCardTitle cannot be read); the duel draws its texts in a default font"},
    {"DuelArt/Duel.dat", Damage::Half, 0, "DuelArt/Duel.dat is damaged (its font "},
    {"DuelArt/Duel.dat", Damage::Flipped, 0, "DuelArt/Duel.dat is damaged (its font "},
    {"DuelArt/Duel.dat", Damage::Deleted, 0, "DuelArt/Duel.dat is missing from the data folder; the duel draws its texts in a default font"},
};
INSTANTIATE_TEST_SUITE_P(DuelSettings, DamagedDuelData, ::testing::ValuesIn(kDuelSettings));

}  // namespace
