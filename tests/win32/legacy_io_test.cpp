/*
 * Exercises the C runtime style file calls against real files: opening by flag number, changing
 * folder, wildcard search, and splitting or lowering path names. The tests that touch the disk
 * build their own temporary folder, and all but the modification time test also make it the
 * working directory, so names with backslashes or another letter case must resolve to what is
 * stored there. Searches run through a find_all helper or by hand, in the order first, next,
 * close. In the flag test the steps share one file, so their order matters.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>

#include "support/test_support.h"
#include "win32/legacy_io.h"

namespace {

// Runs one whole search and closes its handle. A failed first call leaves no handle to close and
// gives an empty set. The set makes comparisons independent of the order in which the folder lists
// its entries.
std::set<std::string> find_all(const char* pattern)
{
    std::set<std::string> names;
    FindData data{};
    intptr_t search = valdrenne_findfirst(pattern, &data);
    if (search == VALDRENNE_FIND_FAILED) return names;
    do {
        names.insert(data.name);
    } while (valdrenne_findnext(search, &data) == 0);
    EXPECT_EQ(valdrenne_findclose(search), 0);
    return names;
}

// Keeps only the permission bits; a path that cannot be read by stat gives 0.
mode_t file_mode(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

}  // namespace

TEST(LowLevelOpen, WindowsAndPosixFlagNumberingBothWork)
{
    vtest::TempDir dir;
    dir.write("Data/Deck.dck", "0123456789");
    vtest::ScopedEnv env("VALDRENNE_USER_DATA_DIR", nullptr);
    vtest::ScopedChdir cd(dir.path());

    // Read only, found in another case; the binary flag 0x8000 is dropped.
    int descriptor = valdrenne_open("DATA\\DECK.DCK", 0x8000);
    ASSERT_GE(descriptor, 0);
    EXPECT_EQ(valdrenne_filelength(descriptor), 10);
    char buffer[4];
    EXPECT_EQ(read(descriptor, buffer, 4), 4);
    // The access bits of 0x8000 are zero, so the descriptor must refuse a write.
    EXPECT_EQ(write(descriptor, "x", 1), -1);
    EXPECT_EQ(valdrenne_close(descriptor), 0);

    // Windows: _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, created in the existing folder.
    descriptor = valdrenne_open("data\\New.dck", 0x1 | 0x100 | 0x200 | 0x8000, 0x100 | 0x80);
    ASSERT_GE(descriptor, 0);
    EXPECT_EQ(write(descriptor, "abc", 3), 3);
    valdrenne_close(descriptor);
    EXPECT_EQ(dir.read("Data/New.dck"), "abc");
    // 0x100 is octal 0400 and 0x80 is octal 0200, together 0600.
    EXPECT_EQ(file_mode(dir.file("Data/New.dck")), 0600u);

    // POSIX: O_RDWR | O_CREAT | O_EXCL on an existing file fails; 0x400 (Windows exclusive create) too.
    EXPECT_EQ(valdrenne_open("Data/New.dck", O_RDWR | 0x40 | 0x80, 0600), -1);
    EXPECT_EQ(valdrenne_open("Data/New.dck", 0x2 | 0x100 | 0x400, 0600), -1);

    // Windows _O_APPEND (0x8) appends.
    descriptor = valdrenne_open("Data/New.dck", 0x1 | 0x8);
    ASSERT_GE(descriptor, 0);
    EXPECT_EQ(write(descriptor, "de", 2), 2);
    valdrenne_close(descriptor);
    // Without appending, the two bytes would land at offset 0 and leave "dec". The result also
    // shows that the two refused creates left "abc" alone.
    EXPECT_EQ(dir.read("Data/New.dck"), "abcde");

    // Read-only create takes the owner bits of the mode argument; 0x20 adds owner execute; 0 gives 0600.
    descriptor = valdrenne_open("ro.bin", 0x100, 0x100);
    ASSERT_GE(descriptor, 0);
    valdrenne_close(descriptor);
    EXPECT_EQ(file_mode(dir.file("ro.bin")), 0400u);
    descriptor = valdrenne_open("rx.bin", 0x100, 0x100 | 0x80 | 0x20);
    ASSERT_GE(descriptor, 0);
    valdrenne_close(descriptor);
    EXPECT_EQ(file_mode(dir.file("rx.bin")), 0700u);
    descriptor = valdrenne_open("zero.bin", 0x100, 0);
    ASSERT_GE(descriptor, 0);
    valdrenne_close(descriptor);
    EXPECT_EQ(file_mode(dir.file("zero.bin")), 0600u);

    EXPECT_EQ(valdrenne_open("missing.bin", 0), -1);
    EXPECT_EQ(valdrenne_filelength(-1), -1);
    // Not negative but not open either, so a check of the sign alone would not catch it.
    EXPECT_EQ(valdrenne_filelength(987654), -1);
}

TEST(LowLevelOpen, ChdirResolvesLetterCase)
{
    vtest::TempDir dir;
    dir.write("Game/Data/x", "");
    vtest::ScopedChdir cd(dir.path());
    EXPECT_EQ(valdrenne_chdir("GAME\\data"), 0);
    EXPECT_EQ(vtest::read_file("x"), "");
    // The working directory is now Game/Data, so this name is looked up there.
    EXPECT_EQ(valdrenne_chdir("nowhere"), -1);
    EXPECT_EQ(valdrenne_chdir(nullptr), -1);
}

TEST(DirectorySearch, WildcardsIgnoreCaseInFolderAndName)
{
    vtest::TempDir dir;
    dir.write("faceart/eyes1.pcx", "");
    dir.write("faceart/Eyes2.PCX", "");
    dir.write("faceart/nose.pic", "");
    dir.write("faceart/[a].pcx", "");
    vtest::ScopedChdir cd(dir.path());

    EXPECT_EQ(find_all("FaceArt\\*.PCX"), (std::set<std::string>{"eyes1.pcx", "Eyes2.PCX", "[a].pcx"}));
    EXPECT_EQ(find_all("FACEART/EYES?.pcx"), (std::set<std::string>{"eyes1.pcx", "Eyes2.PCX"}));
    // Brackets in a pattern are a set: 2 lies in the range, 1 does not. In a file's name, as in
    // [a].pcx, they are plain characters.
    EXPECT_EQ(find_all("faceart/eyes[2-9].pcx"), (std::set<std::string>{"Eyes2.PCX"}));
    // "*" matches the folder's own entries too, as the runtime's search does.
    std::set<std::string> everything = find_all("faceart/*");
    // The four files plus "." and "..".
    EXPECT_EQ(everything.size(), 6u);
    EXPECT_TRUE(everything.count(".") && everything.count(".."));
    // The result is the bare name as spelled on disk, without the folder.
    EXPECT_EQ(find_all((dir.path() + "/FACEART/NOSE.PIC").c_str()), (std::set<std::string>{"nose.pic"}));
    EXPECT_EQ(find_all("*"), (std::set<std::string>{".", "..", "faceart"}));

    FindData data{};
    EXPECT_EQ(valdrenne_findfirst("faceart/*.bmp", &data), VALDRENNE_FIND_FAILED);
    EXPECT_EQ(valdrenne_findfirst("nofolder/*.pcx", &data), VALDRENNE_FIND_FAILED);
    EXPECT_EQ(valdrenne_findclose(0), -1);
    EXPECT_EQ(valdrenne_findnext(VALDRENNE_FIND_FAILED, &data), -1);
}

TEST(DirectorySearch, FindDataCarriesTheModificationTime)
{
    vtest::TempDir dir;
    dir.write("saves/tolva0.sve", "x");
    const time_t stamp = 1000000000;
    // utimensat takes the access time first, then the modification time.
    struct timespec times[2] = {{stamp, 0}, {stamp, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.file("saves/tolva0.sve").c_str(), times, 0), 0);

    FindData data{};
    intptr_t search = valdrenne_findfirst((dir.path() + "/SAVES/*.SVE").c_str(), &data);
    ASSERT_NE(search, VALDRENNE_FIND_FAILED);
    EXPECT_STREQ(data.name, "tolva0.sve");
    EXPECT_EQ(data.time_write, stamp);
    // A search that has run out still holds its handle, so the close below must succeed.
    EXPECT_EQ(valdrenne_findnext(search, &data), -1);
    EXPECT_EQ(valdrenne_findclose(search), 0);
}

// With "a\\b/c.d.e" the slash comes last, so the folder is "a\\b/"; the rest splits at its last
// dot into "c.d" and ".e". A dot before the separator, as in "dir.d/noext", starts no extension.
TEST(PathNames, SplitPathAtTheLaterSeparator)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* extension;
    } cases[] = {
        {"a\\b/c.d.e", "a\\b/", "c.d", ".e"},
        {"a/b\\c.txt", "a/b\\", "c", ".txt"},
        {"C:\\Tolva\\face.pic", "C:\\Tolva\\", "face", ".pic"},
        {"noext", "", "noext", ""},
        {"dir.d/noext", "dir.d/", "noext", ""},
        {".hidden", "", "", ".hidden"},
        {"folder/", "folder/", "", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        // Each buffer starts as "x", so an expected empty part proves that it was written. The
        // drive stays empty even for "C:", which is left in the folder.
        char drive[VALDRENNE_MAX_DRIVE] = "x";
        char folder[VALDRENNE_MAX_DIR] = "x";
        char name[VALDRENNE_MAX_FNAME] = "x";
        char extension[VALDRENNE_MAX_EXT] = "x";
        valdrenne_splitpath(c.path, drive, folder, name, extension);
        EXPECT_STREQ(drive, "") << c.path;
        EXPECT_STREQ(folder, c.folder) << c.path;
        EXPECT_STREQ(name, c.name) << c.path;
        EXPECT_STREQ(extension, c.extension) << c.path;
    }
    char name[VALDRENNE_MAX_FNAME] = "x";
    // A null path counts as empty, and null outputs are skipped.
    valdrenne_splitpath(nullptr, nullptr, nullptr, name, nullptr);
    EXPECT_STREQ(name, "");
    // A part longer than the runtime's limit is cut, never written past it.
    std::string long_name(400, 'n');
    valdrenne_splitpath(long_name.c_str(), nullptr, nullptr, name, nullptr);
    // One place of the buffer goes to the terminator.
    EXPECT_EQ(std::string(name), std::string(VALDRENNE_MAX_FNAME - 1, 'n'));
}

TEST(PathNames, StrlwrLowersAsciiInPlace)
{
    char text[] = "Data\\CARDS.Dat \xC9";
    // On char pointers EXPECT_EQ compares addresses: the call must return its own argument. The
    // byte 0xC9 lies outside ASCII and stays as it is.
    EXPECT_EQ(valdrenne_strlwr(text), text);
    EXPECT_STREQ(text, "data\\cards.dat \xC9");
    EXPECT_EQ(valdrenne_strlwr(nullptr), nullptr);
}
