/*
 * Checks how file names written in an old Windows style, with backslashes, drive letters and any
 * letter case, reach real files. A name is first tested for redirection into the user data folder,
 * then matched against the disk without regard to case, and only then opened as a stdio stream, a
 * descriptor or an SDL stream. The tests steer this through state shared by the whole process: the
 * VALDRENNE_USER_DATA_DIR variable, the working folder and the asset root. Expected paths differ
 * from stored ones only in letter case, so the file system under the temporary folders must tell
 * case apart.
 */
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <filesystem>
#include <string>

#include "support/test_support.h"
#include "win32/asset_manager.h"
#include "win32/file_io.h"
#include "win32/legacy_io.h"

namespace {

// Folds the mapper's two results into one string, so that a table row can hold either a path or
// "-" for a name that is not redirected.
std::string mapped(const char* path)
{
    char out[VALDRENNE_PATH_BUFFER];
    // If the mapper reported a redirection without writing a path, the caller would see
    // "untouched" and the comparison would fail, rather than reading an uninitialised buffer.
    std::strcpy(out, "untouched");
    int redirected = map_user_data_path(path, out, sizeof out);
    return redirected ? std::string(out) : std::string("-");
}

// Reads from the current position to the end and leaves the stream open; the caller still has to
// close it.
std::string read_all(FILE* stream)
{
    std::string text;
    char buffer[256];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, got);
    return text;
}

// Brackets the result of each valdrenne_fgets call, so a test sees where one read ended and the
// next began as well as the text. The size must not exceed 64, the length of the buffer below. A
// failed open gives "<no file>", which no bracketed result can equal.
std::string read_lines(const std::string& path, const char* mode, int size = 64)
{
    FILE* stream = valdrenne_fopen(path.c_str(), mode);
    if (stream == nullptr) return "<no file>";
    std::string lines;
    char buffer[64];
    while (valdrenne_fgets(buffer, size, stream) != nullptr) lines += std::string("[") + buffer + "]";
    valdrenne_fclose(stream);
    return lines;
}

}  // namespace

TEST(UserDataRedirection, PlayerFilesGoToTheUserDataFolderByBaseName)
{
    vtest::ScopedEnv env("VALDRENNE_USER_DATA_DIR", "/home/p/ud");
    // The rows show the rule: folders and drive are dropped, the base name is compared without
    // case, and the answer uses one fixed spelling, so SAVEDESCS becomes saveDescs. Save names
    // take exactly one character from 0-9 or a-f after "tolva": tolvaB.sve passes, while
    // TOLVA10.SVE and tolvag.sve do not. A path already inside the folder comes back as it is. The
    // folder /home/p/udx merely begins with the same letters, so face.pic there is redirected by
    // its name and "other" is not.
    struct Case {
        const char* path;
        const char* expected;  // "-" = not redirected
    } cases[] = {
        {"face.pic", "/home/p/ud/face.pic"},
        {"C:\\Tolva\\Program\\FACE.PIC", "/home/p/ud/face.pic"},
        {"facemostrecent.TXT", "/home/p/ud/FaceMostRecent.txt"},
        {"SAVEDESCS", "/home/p/ud/saveDescs"},
        {"D:\\Tolva\\Save\\saveDescs", "/home/p/ud/saveDescs"},
        {"D:saveDescs", "/home/p/ud/saveDescs"},
        {"saveDescs.bak", "-"},
        {"Registry.INI", "/home/p/ud/registry.ini"},
        {"D:TOLVA0.SVE", "/home/p/ud/tolva0.sve"},
        {"tolva0.sve", "/home/p/ud/tolva0.sve"},
        {"Saves\\Tolva0.Map", "/home/p/ud/tolva0.map"},
        {"TOLVAF.FCE", "/home/p/ud/tolvaf.fce"},
        {"tolvaB.sve", "/home/p/ud/tolvab.sve"},
        {"TOLVA10.SVE", "-"},
        {"tolvag.sve", "-"},
        {"tolva1.bak", "-"},
        {"tolva1xsve", "-"},
        {"cards.dat", "-"},
        {"Data\\face.pic.old", "-"},
        {"/home/p/ud/whatever.dat", "/home/p/ud/whatever.dat"},
        {"/home/p/ud", "/home/p/ud"},
        {"/home/p/udx/face.pic", "/home/p/ud/face.pic"},
        {"/home/p/udx/other", "-"},
        {nullptr, "-"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mapped(c.path), c.expected) << (c.path ? c.path : "(null)");
    }
}

TEST(UserDataRedirection, UnsetEmptyOrDotMeansOffAndDotSlashMeansOn)
{
    {
        vtest::ScopedEnv env("VALDRENNE_USER_DATA_DIR", nullptr);
        EXPECT_STREQ(valdrenne_user_data_root(), ".");
        EXPECT_EQ(mapped("face.pic"), "-");
    }
    {
        vtest::ScopedEnv env("VALDRENNE_USER_DATA_DIR", "");
        EXPECT_STREQ(valdrenne_user_data_root(), ".");
        EXPECT_EQ(mapped("registry.ini"), "-");
    }
    {
        vtest::ScopedEnv env("VALDRENNE_USER_DATA_DIR", ".");
        EXPECT_EQ(mapped("saveDescs"), "-");
    }
    {
        // Only the exact text "." switches redirection off. "./" names the same folder but counts
        // as set, and the joining slash is added without looking for one already there, hence the
        // double slash in the answer.
        vtest::ScopedEnv env("VALDRENNE_USER_DATA_DIR", "./");
        EXPECT_EQ(mapped("saveDescs"), ".//saveDescs");
    }
    {
        vtest::ScopedEnv env("VALDRENNE_USER_DATA_DIR", "C:\\ud");
        // The answer never carries a backslash, whatever the folder was written with.
        EXPECT_EQ(mapped("face.pic"), "C:/ud/face.pic");
    }
    EXPECT_EQ(valdrenne_user_data_sync(), 1);
}

// A folder is made with every missing level above it; a file standing where a level should be is refused.
TEST(MakeFolders, EveryMissingLevelIsMadeAndAFileInTheWayIsRefused)
{
    vtest::TempDir root;
    root.write("plain", "x");
    // The rows run in order and build on each other: the second repeats the first to show that an
    // existing folder counts as success, and the two "plain" rows rely on the file written above.
    const struct {
        std::string path;
        int answer;
        std::string made;  // a folder that stands afterwards ("" for none)
    } cases[] = {
        {root.file("a/b/c"), 1, root.file("a/b/c")},
        {root.file("a/b/c"), 1, root.file("a/b/c")},  // again: it stands already
        {root.file("d\\e/"), 1, root.file("d/e")},
        {root.path(), 1, root.path()},
        {root.file("plain/below"), 0, ""},
        {root.file("plain"), 0, ""},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(valdrenne_make_folders(c.path.c_str()), c.answer);
        // Refused rows have no folder to look for, so only their answer is checked.
        if (!c.made.empty()) {
            EXPECT_TRUE(std::filesystem::is_directory(c.made));
        }
    }
    // Null is tested outside the table because the rows hold std::string, which cannot be built
    // from a null pointer.
    EXPECT_EQ(valdrenne_make_folders(nullptr), 0);
}

TEST(FilePathMapping, MapFilePathConvertsSlashesWithoutResolvingCase)
{
    vtest::ScopedEnv env("VALDRENNE_USER_DATA_DIR", "/ud");
    char out[64];
    valdrenne_map_file_path("Data\\SUB\\x.dat", out, sizeof out);
    EXPECT_STREQ(out, "Data/SUB/x.dat");
    valdrenne_map_file_path("C:\\Game\\tolva3.sve", out, sizeof out);
    EXPECT_STREQ(out, "/ud/tolva3.sve");
    valdrenne_map_file_path(nullptr, out, sizeof out);
    EXPECT_STREQ(out, "");
    // A path is never cut to fit: one that does not fit whole gives nothing, and says why.
    char small[5];
    // Cleared first, so that the value checked below can only come from this call and not from an
    // earlier failure.
    errno = 0;
    // The mapped text abc/defgh has 9 characters and needs 10 bytes with its terminator; only 5
    // are there.
    valdrenne_map_file_path("abc\\defgh", small, sizeof small);
    EXPECT_STREQ(small, "");
    EXPECT_EQ(errno, ENAMETOOLONG);
    // The redirected form /ud/tolva3.sve needs 15 bytes, so the length limit applies to the result
    // after redirection too.
    valdrenne_map_file_path("C:\\Game\\tolva3.sve", small, sizeof small);
    EXPECT_STREQ(small, "") << "nor a player's file redirected";
    // Three characters and the terminator take 4 of the 5 bytes.
    valdrenne_map_file_path("a\\b", small, sizeof small);
    EXPECT_STREQ(small, "a/b") << "a path that fits";
}

TEST(CaseResolution, FindsFilesAndFoldersStoredInAnotherCase)
{
    vtest::TempDir dir;
    dir.write("Data/cards.dat", "cards");
    dir.write("Data/Sub/Deep.TXT", "deep");
    vtest::ScopedEnv env("VALDRENNE_USER_DATA_DIR", nullptr);
    vtest::ScopedChdir cd(dir.path());

    // An exact match comes back as given, while a relative path found by searching starts with
    // "./". The search drops empty and "." parts but keeps "..", as in ./Data/Sub/../cards.dat. A
    // miss answers 0 and still fills the output with the path, slashes converted and case
    // unchanged. The last row has a 260-character name, and its 265 characters must come back
    // uncut.
    struct Case {
        std::string path;
        int found;
        std::string expected;
    } cases[] = {
        {"Data/cards.dat", 1, "Data/cards.dat"},
        {"DATA\\CARDS.DAT", 1, "./Data/cards.dat"},
        {"data/sub/deep.txt", 1, "./Data/Sub/Deep.TXT"},
        {".\\DATA\\.\\Cards.Dat", 1, "./Data/cards.dat"},
        {"data//cards.dat", 1, "./Data/cards.dat"},
        {"DATA/SUB/../CARDS.DAT", 1, "./Data/Sub/../cards.dat"},
        {dir.path() + "/DATA/CARDS.DAT", 1, dir.path() + "/Data/cards.dat"},
        {"DATA\\missing.dat", 0, "DATA/missing.dat"},
        {"Data/cards.dat/more", 0, "Data/cards.dat/more"},
        {"DATA/" + std::string(260, 'x'), 0, "DATA/" + std::string(260, 'x')},
    };
    for (const Case& c : cases) {
        char out[VALDRENNE_PATH_BUFFER];
        EXPECT_EQ(valdrenne_resolve_existing_path(c.path.c_str(), out, sizeof out), c.found) << c.path;
        EXPECT_EQ(std::string(out), c.expected) << c.path;
    }
}

TEST(CaseResolution, BacktracksOverFoldersThatDifferOnlyInCase)
{
    vtest::TempDir dir;
    // Only one of the two spellings holds the file; whichever the folder lists first, the file is found.
    dir.write("art/readme", "");
    dir.write("ART/faces/A.pcx", "pcx");
    char out[VALDRENNE_PATH_BUFFER];
    // "Art" matches both folders. If art is tried first it has no faces folder, so the search must
    // go back and try ART.
    ASSERT_EQ(resolve_case_insensitive_components(dir.path().c_str(), "Art/FACES/a.PCX", out, sizeof out), 1);
    EXPECT_EQ(std::string(out), dir.path() + "/ART/faces/A.pcx");
    // The mirror case: only art holds readme. Whichever folder is listed first, one of these two
    // lookups has to step back, so the test does not depend on listing order.
    ASSERT_EQ(resolve_case_insensitive_components(dir.path().c_str(), "aRT/README", out, sizeof out), 1);
    EXPECT_EQ(std::string(out), dir.path() + "/art/readme");
    // a.pcx is a file, so nothing can lie below it, and the search must fail after trying both
    // folders.
    EXPECT_EQ(resolve_case_insensitive_components(dir.path().c_str(), "art/faces/a.pcx/x", out, sizeof out), 0);
    // Nothing left to resolve answers the base.
    ASSERT_EQ(resolve_case_insensitive_components("/", "//", out, sizeof out), 1);
    EXPECT_STREQ(out, "/");
}

TEST(FileOpen, ReadsInAnyCaseAndWritesIntoTheExistingFolder)
{
    vtest::TempDir dir;
    dir.write("Data/cards.dat", "cards");
    vtest::ScopedEnv env("VALDRENNE_USER_DATA_DIR", nullptr);
    vtest::ScopedChdir cd(dir.path());

    FILE* stream = valdrenne_fopen("DATA\\CARDS.DAT", "rb");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(read_all(stream), "cards");
    EXPECT_EQ(valdrenne_fclose(stream), 0);

    // An existing file is rewritten under its stored name; a new leaf keeps the case given inside the folder
    // as stored.
    stream = valdrenne_fopen("DATA\\CARDS.DAT", "w");
    ASSERT_NE(stream, nullptr);
    std::fputs("new", stream);
    EXPECT_EQ(valdrenne_fclose(stream), 0);
    EXPECT_EQ(dir.read("Data/cards.dat"), "new");
    // A second file under the requested spelling would mean that the write missed the stored one.
    EXPECT_FALSE(dir.exists("Data/CARDS.DAT"));
    // The folder part resolves to Data, but no entry matches New.DAT in any case, so the leaf is
    // created as spelled.
    stream = valdrenne_fopen("DATA\\New.DAT", "w");
    ASSERT_NE(stream, nullptr);
    valdrenne_fclose(stream);
    EXPECT_TRUE(dir.exists("Data/New.DAT"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("DATA")));

    // No folder of that name in any case: the open fails rather than writing somewhere else.
    EXPECT_EQ(valdrenne_fopen("Decks\\x.dck", "w"), nullptr);
    EXPECT_EQ(valdrenne_fopen("missing.dat", "r"), nullptr);
    EXPECT_EQ(valdrenne_fopen("", "r"), nullptr);
    EXPECT_EQ(valdrenne_fopen(nullptr, "r"), nullptr);
    EXPECT_EQ(valdrenne_fopen("Data\\cards.dat", nullptr), nullptr);
    // Unlike plain fclose, for which a null stream is undefined, the wrapper answers -1.
    EXPECT_EQ(valdrenne_fclose(nullptr), -1);

    // Append mode creates in the case given as well.
    stream = valdrenne_fopen("Log.TXT", "a");
    ASSERT_NE(stream, nullptr);
    valdrenne_fclose(stream);
    EXPECT_TRUE(dir.exists("Log.TXT"));
}

// A file written under a name that differs from the stored one in letter case replaces the stored file: every
// later read, by either name, finds what was written last, whatever order the folder lists its entries in.
TEST(FileOpen, AWriteInAnotherCaseReplacesTheExistingFile)
{
    vtest::TempDir dir;
    dir.write("decks/x.dck", "old deck");
    vtest::ScopedEnv env("VALDRENNE_USER_DATA_DIR", nullptr);
    vtest::ScopedChdir cd(dir.path());

    // All four modes work on the same file in turn, so each pass starts with what the previous one
    // left.
    for (const char* mode : {"wb", "w", "ab", "r+b"}) {
        const std::string content = std::string("written with ") + mode;
        FILE* stream = valdrenne_fopen("DECKS\\X.DCK", mode);
        ASSERT_NE(stream, nullptr) << mode;
        if (mode[0] == 'a' || mode[0] == 'r') {
            // Append and update modes keep what is there: empty it the plain way to compare.
            valdrenne_fclose(stream);
            // Without this, the append pass would leave "written with wwritten with ab", and the
            // comparison below would fail even though the right file was opened.
            std::filesystem::resize_file(dir.file("decks/x.dck"), 0);
            stream = valdrenne_fopen("DECKS\\X.DCK", mode);
            ASSERT_NE(stream, nullptr) << mode;
        }
        std::fputs(content.c_str(), stream);
        ASSERT_EQ(valdrenne_fclose(stream), 0);
        EXPECT_FALSE(dir.exists("DECKS")) << mode;
        EXPECT_FALSE(dir.exists("decks/X.DCK")) << mode;
        // Alternates the two spellings, so a stray second file would show up as old text under one
        // of them. The content is one short line, which is why a single pair of brackets is
        // expected.
        for (int i = 0; i < 40; ++i) {
            const char* name = i % 2 ? "DECKS\\X.DCK" : "decks/x.dck";
            EXPECT_EQ(read_lines(name, "rb"), "[" + content + "]") << mode << " read " << i << " as " << name;
        }
    }

    // The low-level open creates and truncates the same file.
    int fd = valdrenne_open("Decks\\x.DCK", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "low", 3), 3);
    valdrenne_close(fd);
    // The last pass left a longer text here, so finding "low" alone shows that the file was
    // truncated and not just overwritten from the start.
    EXPECT_EQ(dir.read("decks/x.dck"), "low");
    EXPECT_FALSE(dir.exists("decks/x.DCK"));
}

TEST(FileOpen, PlayerFilesAreReadAndWrittenInTheUserDataFolder)
{
    // Two separate folders make it visible where a file went: the working folder stands for the
    // game, and the variable points to the other.
    vtest::TempDir game;
    vtest::TempDir user;
    vtest::ScopedEnv env("VALDRENNE_USER_DATA_DIR", user.path().c_str());
    vtest::ScopedChdir cd(game.path());

    // The folders in this path need not exist; the base name alone decides, and the file is stored
    // as saveDescs.
    FILE* stream = valdrenne_fopen("C:\\Tolva\\Program\\SAVEDESCS", "wb");
    ASSERT_NE(stream, nullptr);
    std::fputs("slot 0", stream);
    valdrenne_fclose(stream);
    EXPECT_EQ(user.read("saveDescs"), "slot 0");
    EXPECT_FALSE(game.exists("SAVEDESCS"));

    stream = valdrenne_fopen("saveDescs", "rb");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(read_all(stream), "slot 0");
    valdrenne_fclose(stream);

    stream = valdrenne_fopen("TOLVA2.SVE", "wb");
    ASSERT_NE(stream, nullptr);
    valdrenne_fclose(stream);
    EXPECT_TRUE(user.exists("tolva2.sve"));
}

TEST(TextLines, CrLfReadsAsLfOnlyInTextMode)
{
    vtest::TempDir dir;
    dir.write("t.txt", "one\r\ntwo\r\n\r\nlast");
    // With a size of 3 each read holds two characters, which splits this text into a CR, LF, b CR
    // and c LF. The first CR and its LF then fall into different reads, so the pair is not joined.
    dir.write("cr.txt", "a\r\nb\rc\n");
    EXPECT_EQ(read_lines(dir.file("t.txt"), "r"), "[one\n][two\n][\n][last]");
    EXPECT_EQ(read_lines(dir.file("t.txt"), "rt"), "[one\n][two\n][\n][last]");
    EXPECT_EQ(read_lines(dir.file("t.txt"), "rb"), "[one\r\n][two\r\n][\r\n][last]");
    // A CR that ends a short buffer stays; the LF comes as the next line. Only a CR just before the LF goes.
    EXPECT_EQ(read_lines(dir.file("cr.txt"), "r", 3), "[a\r][\n][b\r][c\n]");
    // With room for the whole line, the CR before the LF goes, while the one between b and c stays
    // because no LF follows it.
    EXPECT_EQ(read_lines(dir.file("cr.txt"), "r"), "[a\n][b\rc\n]");

    char buffer[8];
    EXPECT_EQ(valdrenne_fgets(buffer, sizeof buffer, nullptr), nullptr);
}

TEST(AssetRelativePath, RelativeAnsweredAsIsAbsoluteMustLieBelowTheRoot)
{
    // The root ends in both kinds of slash on purpose; both must be ignored for the rows below to
    // match.
    valdrenne_assets_set_root("/games/tolva\\");
    // A match must end at a folder boundary, so /games/tolvax is outside, and the root itself is
    // refused because nothing is left after it. A refusal leaves the output empty.
    struct Case {
        const char* path;
        int ok;
        const char* expected;
    } cases[] = {
        {"Data\\cards.dat", 1, "Data/cards.dat"},
        {"/games/tolva/Data/x.pcx", 1, "Data/x.pcx"},
        {"\\games\\tolva\\Sounds\\a.wav", 1, "Sounds/a.wav"},
        {"/games/tolva", 0, ""},
        {"/games/tolvax/a", 0, ""},
        {"/other/a", 0, ""},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        char out[VALDRENNE_PATH_BUFFER];
        EXPECT_EQ(make_asset_relative_path(c.path, out, sizeof out), c.ok) << c.path;
        EXPECT_STREQ(out, c.expected) << c.path;
    }
    // The root outlives this test, so it is reset for the ones that follow. The checks above are
    // EXPECTs, which do not end the test early, so this line is reached even when one fails.
    valdrenne_assets_set_root(nullptr);
}

TEST(FileOpen, AMissingReadAsksTheAssetManagerFirst)
{
    vtest::TempDir dir;
    vtest::ScopedChdir cd(dir.path());
    valdrenne_assets_set_root(dir.path().c_str());
    EXPECT_EQ(valdrenne_fopen("Sounds\\NotThere.wav", "rb"), nullptr);
    // The failed state is the trace that the open consulted the asset manager, which files the
    // name with forward slashes and its case unchanged.
    EXPECT_EQ(valdrenne_assets_state("Sounds/NotThere.wav"), VALDRENNE_ASSET_FAILED);
    EXPECT_STREQ(valdrenne_assets_last_error(), "asset not found: Sounds/NotThere.wav");
    valdrenne_assets_set_root(nullptr);
}

TEST(FileIoStream, ReadSeekAndSizeBySeeking)
{
    vtest::TempDir dir;
    dir.write("Fonts/Body.ttf", "0123456789");
    vtest::ScopedChdir cd(dir.path());

    SDL_IOStream* io = valdrenne_open_file_io("FONTS\\body.TTF", "rb");
    ASSERT_NE(io, nullptr);
    // Finding the size moves the file position, which must be put back: the read that follows has
    // to start at 0 and give "0123".
    EXPECT_EQ(SDL_GetIOSize(io), 10);
    char buffer[16] = {};
    EXPECT_EQ(SDL_ReadIO(io, buffer, 4), 4u);
    EXPECT_STREQ(buffer, "0123");
    EXPECT_EQ(SDL_TellIO(io), 4);
    // Three back from the end of 10 bytes is position 7, which leaves 789 to read.
    EXPECT_EQ(SDL_SeekIO(io, -3, SDL_IO_SEEK_END), 7);
    std::memset(buffer, 0, sizeof buffer);
    // Asking for 8 bytes with 3 left gives a short count and sets the end-of-file status; the
    // seeks after it must still work.
    EXPECT_EQ(SDL_ReadIO(io, buffer, 8), 3u);
    EXPECT_STREQ(buffer, "789");
    EXPECT_EQ(SDL_GetIOStatus(io), SDL_IO_STATUS_EOF);
    EXPECT_EQ(SDL_SeekIO(io, 2, SDL_IO_SEEK_SET), 2);
    EXPECT_EQ(SDL_SeekIO(io, 3, SDL_IO_SEEK_CUR), 5);
    // A target before the start of the file is an error, reported as -1.
    EXPECT_EQ(SDL_SeekIO(io, -20, SDL_IO_SEEK_SET), -1);

    // Read-only: writes are refused with the read-only status.
    EXPECT_EQ(SDL_WriteIO(io, "x", 1), 0u);
    EXPECT_EQ(SDL_GetIOStatus(io), SDL_IO_STATUS_READONLY);
    // Flushing a stream that cannot be written has nothing to do and counts as success.
    EXPECT_TRUE(SDL_FlushIO(io));
    EXPECT_TRUE(SDL_CloseIO(io));
}

TEST(FileIoStream, WritableModesWriteAndReadBack)
{
    vtest::TempDir dir;
    dir.write("d.bin", "abcdef");
    vtest::ScopedChdir cd(dir.path());

    // Update mode keeps the content, so writing two bytes at offset 2 replaces only "cd" and gives
    // abXYef.
    SDL_IOStream* io = valdrenne_open_file_io("D.BIN", "r+b");
    ASSERT_NE(io, nullptr);
    EXPECT_EQ(SDL_SeekIO(io, 2, SDL_IO_SEEK_SET), 2);
    EXPECT_EQ(SDL_WriteIO(io, "XY", 2), 2u);
    EXPECT_TRUE(SDL_FlushIO(io));
    EXPECT_TRUE(SDL_CloseIO(io));
    EXPECT_EQ(dir.read("d.bin"), "abXYef");

    io = valdrenne_open_file_io("new.bin", "wb");
    ASSERT_NE(io, nullptr);
    EXPECT_EQ(SDL_WriteIO(io, "hello", 5), 5u);
    // Asked before any flush or close, the size must already include the 5 bytes just written.
    EXPECT_EQ(SDL_GetIOSize(io), 5);
    EXPECT_TRUE(SDL_CloseIO(io));
    EXPECT_EQ(dir.read("new.bin"), "hello");

    // A missing file, an empty path, an empty mode and a null path all give a null stream, so
    // callers need only one check.
    EXPECT_EQ(valdrenne_open_file_io("absent.bin", "rb"), nullptr);
    EXPECT_EQ(valdrenne_open_file_io("", "rb"), nullptr);
    EXPECT_EQ(valdrenne_open_file_io("d.bin", ""), nullptr);
    EXPECT_EQ(valdrenne_open_file_io(nullptr, "rb"), nullptr);
}
