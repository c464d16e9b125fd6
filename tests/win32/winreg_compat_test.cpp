/*
 * Tests a small registry emulation that keeps its values in a text file, registry.ini, in the
 * folder given by an environment variable. The tests either write through the registry calls and
 * inspect the resulting file, or place a hand-made file and read it back through the calls.
 * RegistryFixture gives a test its own folder and thin wrappers for creating keys and setting
 * values; the two tests at the end do without it to cover a folder of ".". A handle comes from
 * create or open, carries the queries and writes, and is closed at the end.
 */
#include <SDL3/SDL_log.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "win32/winreg_compat.h"

namespace {

const char* const kSolo = "Software\\Brannoquil\\Tolvagrand\\SoloOptions";
// The space belongs to the key name: the section header in the expected file keeps it and only
// lowers the case.
const char* const kDuel = "Software\\Brannoquil\\Tolvagrand\\Duel Options";

// A registry in a fresh user-data folder for the length of a test.
struct RegistryFixture : ::testing::Test {
    // Must stay declared before env. Members are built in declaration order, and env's initializer
    // takes its value from user.path().
    vtest::TempDir user;
    vtest::ScopedEnv env{"VALDRENNE_USER_DATA_DIR", user.path().c_str()};

    // Checks with EXPECT because gtest's ASSERT macros return without a value and so need a void
    // function. After a failure the test goes on with whatever key holds, which is nullptr unless
    // the call set it.
    HKEY create(HKEY parent, const char* subkey, DWORD* disposition = nullptr)
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(parent, subkey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, disposition), 0);
        return key;
    }
    LONG set_text(HKEY key, const char* name, const char* text)
    {
        // The size counts the closing zero byte, so "Hard" is passed as 5 bytes and a later query
        // reports 5 as well.
        return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                              static_cast<DWORD>(std::strlen(text) + 1));
    }
    LONG set_dword(HKEY key, const char* name, DWORD value)
    {
        // Passes the number as the raw bytes of the local copy, in the machine's own byte order.
        return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    }
    std::string file() const { return user.exists("registry.ini") ? user.read("registry.ini") : "<none>"; }
};

}  // namespace

TEST_F(RegistryFixture, WritesTheIniLayoutByteForByteWithSectionsInFirstWrittenOrder)
{
    HKEY solo = create(HKEY_CURRENT_USER, kSolo);
    HKEY duel = create(HKEY_CURRENT_USER, kDuel);
    HKEY machine = create(HKEY_LOCAL_MACHINE, "Software\\Brannoquil");
    ASSERT_EQ(set_text(solo, "Difficulty", "Hard"), 0);
    // Quotes and backslashes are escaped in the file.
    ASSERT_EQ(set_text(duel, "Deck", "C:\\Decks\\\"Best\""), 0);
    const BYTE flags[] = {0x0A, 0xFF};
    ASSERT_EQ(RegSetValueExA(machine, "Flags", 0, REG_BINARY, flags, sizeof flags), 0);
    // A later value of the first key goes into the first section; the order of sections stays.
    ASSERT_EQ(set_dword(solo, "Level", 4294967295u), 0);

    // The raw string shows the file as it lies on disk, so the backslashes in the deck line are
    // the file's own escapes. The line break after the opening bracket counts: the file starts
    // with one blank line, and two blank lines follow each section, the last one included. Names
    // are padded to 30 columns before " = ".
    static const char kGolden[] = R"GOLDEN(
[hkcu\software\brannoquil\tolvagrand\solooptions]
difficulty.type                = "REG_SZ"
difficulty.value               = "Hard"
level.type                     = "REG_DWORD"
level.value                    = "4294967295"


[hkcu\software\brannoquil\tolvagrand\duel options]
deck.type                      = "REG_SZ"
deck.value                     = "C:\\Decks\\\"Best\""


[hklm\software\brannoquil]
flags.type                     = "REG_BINARY"
flags.value                    = "0aff"


)GOLDEN";
    EXPECT_EQ(file(), kGolden);
    // The write goes through a temporary file beside the real one; after a success it must be
    // gone.
    EXPECT_FALSE(user.exists("registry.ini.tmp"));

    // The way back: the escapes seen in the file are undone, so the caller gets the text exactly
    // as it was set.
    char deck[64];
    DWORD size = sizeof deck;
    DWORD type = 0;
    ASSERT_EQ(RegQueryValueExA(duel, "Deck", nullptr, &type, reinterpret_cast<BYTE*>(deck), &size), 0);
    EXPECT_STREQ(deck, "C:\\Decks\\\"Best\"");
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    for (HKEY key : {solo, duel, machine}) EXPECT_EQ(ValdrenneRegCloseKey(key), 0);
}

TEST_F(RegistryFixture, KeepsTheOrderOfAnExistingFileAndDropsEntriesOutsideSections)
{
    // The values of the first section have no quotes, which the reader accepts. The sections stand
    // as b before a, so a writer that sorted them would be caught below.
    user.write("registry.ini", "stray = \"x\"\n[hkcu\\b]\nv.type = REG_SZ\nv.value = one\n[hkcu\\a]\nw.type = \"REG_SZ\"\nw.value = \"two\"\n");
    HKEY a = create(HKEY_CURRENT_USER, "A");
    HKEY c = create(HKEY_CURRENT_USER, "C");
    // The new key c is written before the existing a, yet must end up behind it: a keeps its place
    // in the file and a new section is appended.
    ASSERT_EQ(set_text(c, "z", "3"), 0);
    ASSERT_EQ(set_text(a, "w", "2"), 0);
    std::string text = file();
    size_t b_at = text.find("[hkcu\\b]"), a_at = text.find("[hkcu\\a]"), c_at = text.find("[hkcu\\c]");
    ASSERT_NE(b_at, std::string::npos);
    EXPECT_LT(b_at, a_at);
    EXPECT_LT(a_at, c_at);
    EXPECT_EQ(text.find("stray"), std::string::npos);
    // This value was never set by the test. A write puts out the whole file anew, so the untouched
    // entry comes back padded and quoted.
    EXPECT_NE(text.find("v.value                        = \"one\"\n"), std::string::npos);
    EXPECT_NE(text.find("w.value                        = \"2\"\n"), std::string::npos);
    ValdrenneRegCloseKey(a);
    ValdrenneRegCloseKey(c);
}

TEST_F(RegistryFixture, QuerySizesAndMoreData)
{
    HKEY solo = create(HKEY_CURRENT_USER, kSolo);
    ASSERT_EQ(set_text(solo, "Difficulty", "Hard"), 0);

    // The marks show whether a failing query touched the buffer. Two bytes are too few for the
    // five of "Hard", so the answer is ERROR_MORE_DATA with the needed size in size, and no
    // partial text.
    char small[2] = {'?', '?'};
    DWORD size = sizeof small;
    EXPECT_EQ(RegQueryValueExA(solo, "Difficulty", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(small[0], '?');  // nothing copied

    // With no buffer the call only reports type and size, and it succeeds although size comes in
    // as 0.
    size = 0;
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueExA(solo, "Difficulty", nullptr, &type, nullptr, &size), 0);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));

    // A buffer of exactly the needed size is enough; the closing zero takes the fifth byte.
    char exact[5];
    size = sizeof exact;
    EXPECT_EQ(RegQueryValueExA(solo, "Difficulty", nullptr, nullptr, reinterpret_cast<BYTE*>(exact), &size), 0);
    EXPECT_STREQ(exact, "Hard");

    // Names and key paths are case-insensitive.
    HKEY other_case = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\brannoquil\\TOLVAGRAND\\solooptions", 0, KEY_READ, &other_case), 0);
    // The size is both input and output, so it is set again to the room in the buffer before a
    // query that copies data.
    size = sizeof exact;
    EXPECT_EQ(RegQueryValueExA(other_case, "DIFFICULTY", nullptr, nullptr, reinterpret_cast<BYTE*>(exact), &size), 0);
    EXPECT_STREQ(exact, "Hard");

    EXPECT_EQ(RegQueryValueExA(solo, "Missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    // An empty text reads as missing.
    ASSERT_EQ(set_text(solo, "Empty", ""), 0);
    EXPECT_EQ(RegQueryValueExA(solo, "Empty", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    ValdrenneRegCloseKey(solo);
    ValdrenneRegCloseKey(other_case);
}

TEST_F(RegistryFixture, OpenFindsOnlyKeysWithValuesCreateAlwaysSucceeds)
{
    HKEY key = nullptr;
    // Nothing has been written yet, so there is no key to open.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kDuel, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    DWORD disposition = 0;
    HKEY duel = create(HKEY_CURRENT_USER, kDuel, &disposition);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    EXPECT_EQ(file(), "<none>");  // creating a key writes nothing
    // Still not found although a handle to the key is open: what makes a key exist for open is a
    // stored value, not an earlier create.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kDuel, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);

    ASSERT_EQ(set_dword(duel, "Speed", 3), 0);
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kDuel, 0, KEY_READ, &key), 0);
    ValdrenneRegCloseKey(key);
    // The same create call now reports an existing key, because Speed has been stored in between.
    HKEY again = create(HKEY_CURRENT_USER, kDuel, &disposition);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    ValdrenneRegCloseKey(again);

    // A subkey below an open key, and an empty subkey naming the key itself.
    HKEY software = create(HKEY_CURRENT_USER, "Software");
    HKEY below = create(software, "Brannoquil\\Tolvagrand\\Duel Options");
    DWORD value = 0, size = sizeof value;
    // The path joined from parent and subkey leads to the same section as the full path in kDuel,
    // so the 3 stored through duel is found.
    EXPECT_EQ(RegQueryValueExA(below, "Speed", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), 0);
    EXPECT_EQ(value, 3u);
    HKEY same = nullptr;
    // An empty and a null subkey both give a further handle to the key itself. Each is closed on
    // its own below.
    ASSERT_EQ(RegOpenKeyExA(below, "", 0, KEY_READ, &same), 0);
    ASSERT_EQ(RegOpenKeyExA(below, nullptr, 0, KEY_READ, &key), 0);
    size = sizeof value;
    EXPECT_EQ(RegQueryValueExA(same, "speed", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), 0);
    for (HKEY k : {duel, software, below, same, key}) EXPECT_EQ(ValdrenneRegCloseKey(k), 0);
}

TEST_F(RegistryFixture, NumberAndBinaryEncodings)
{
    HKEY key = create(HKEY_CURRENT_USER, "Software\\T");
    ASSERT_EQ(set_dword(key, "Max", 0xFFFFFFFFu), 0);
    const uint64_t big = 0xFFFFFFFFFFFFFFFFull;
    ASSERT_EQ(RegSetValueExA(key, "Big", 0, REG_QWORD, reinterpret_cast<const BYTE*>(&big), sizeof big), 0);
    // Eight bytes are expected for a QWORD. With 4 the call still succeeds but stores 0, not the
    // low half of the number.
    ASSERT_EQ(RegSetValueExA(key, "Short", 0, REG_QWORD, reinterpret_cast<const BYTE*>(&big), 4), 0);
    const BYTE bytes[] = {0x0A, 0xFF, 0x00, 0x7C};
    ASSERT_EQ(RegSetValueExA(key, "Bin", 0, REG_BINARY, bytes, sizeof bytes), 0);
    // A type without an encoding of its own is stored as binary, and the file then names it
    // REG_BINARY; the type passed in is not kept.
    ASSERT_EQ(RegSetValueExA(key, "Multi", 0, REG_MULTI_SZ, bytes, 2), 0);

    std::string text = file();
    // Numbers are written as unsigned decimals, so the highest DWORD is 4294967295 and not -1.
    // Binary data becomes two lowercase digits per byte in memory order, with the zero byte kept
    // as 00.
    EXPECT_NE(text.find("max.value                      = \"4294967295\""), std::string::npos);
    EXPECT_NE(text.find("big.value                      = \"18446744073709551615\""), std::string::npos);
    EXPECT_NE(text.find("short.value                    = \"0\""), std::string::npos);
    EXPECT_NE(text.find("bin.value                      = \"0aff007c\""), std::string::npos);
    EXPECT_NE(text.find("multi.type                     = \"REG_BINARY\""), std::string::npos);

    DWORD type = 0, dword = 0, size = sizeof dword;
    ASSERT_EQ(RegQueryValueExA(key, "Max", nullptr, &type, reinterpret_cast<BYTE*>(&dword), &size), 0);
    EXPECT_EQ(dword, 0xFFFFFFFFu);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(size, 4u);
    uint64_t qword = 0;
    size = sizeof qword;
    ASSERT_EQ(RegQueryValueExA(key, "Big", nullptr, &type, reinterpret_cast<BYTE*>(&qword), &size), 0);
    EXPECT_EQ(qword, big);
    EXPECT_EQ(type, static_cast<DWORD>(REG_QWORD));
    // The buffer is larger than the data, so the size that comes back, 4, has to be taken from the
    // call and not from the buffer.
    BYTE read_back[8] = {};
    size = sizeof read_back;
    ASSERT_EQ(RegQueryValueExA(key, "Bin", nullptr, &type, read_back, &size), 0);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(std::memcmp(read_back, bytes, sizeof bytes), 0);
    ValdrenneRegCloseKey(key);
}

TEST_F(RegistryFixture, HandWrittenValuesParseAsTheRuntimeWould)
{
    // DWORD text in C's automatic base; QWORD takes leading digits; a bad hex digit counts as 0; unknown
    // type names read as binary.
    user.write("registry.ini",
               "[hkcu\\h]\n"
               "hex.type = REG_DWORD\nhex.value = 0x10\n"
               "neg.type = REG_DWORD\nneg.value = -1\n"
               "q.type = REG_QWORD\nq.value = 12ab\n"
               "b.type = REG_BINARY\nb.value = 1zf\n"
               "odd.type = SOMETHING\nodd.value = 41\n"
               "notype.value = 5\n");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "h", 0, KEY_READ, &key), 0);
    DWORD type = 0, dword = 0, size = sizeof dword;
    ASSERT_EQ(RegQueryValueExA(key, "hex", nullptr, &type, reinterpret_cast<BYTE*>(&dword), &size), 0);
    // The 0x prefix selects base 16, so 0x10 gives 16.
    EXPECT_EQ(dword, 16u);
    size = sizeof dword;
    ASSERT_EQ(RegQueryValueExA(key, "neg", nullptr, &type, reinterpret_cast<BYTE*>(&dword), &size), 0);
    // A minus sign is accepted and wraps round: -1 becomes the highest DWORD.
    EXPECT_EQ(dword, 0xFFFFFFFFu);
    uint64_t qword = 0;
    size = sizeof qword;
    ASSERT_EQ(RegQueryValueExA(key, "q", nullptr, &type, reinterpret_cast<BYTE*>(&qword), &size), 0);
    // Reading stops at the first character that is no decimal digit, so 12ab gives 12.
    EXPECT_EQ(qword, 12u);
    BYTE bytes[4] = {};
    size = sizeof bytes;
    ASSERT_EQ(RegQueryValueExA(key, "b", nullptr, &type, bytes, &size), 0);
    // Two digits make one byte and a digit left over is dropped. Of 1zf the pair 1z gives 0x10,
    // since z counts as 0, and the lone f adds nothing.
    EXPECT_EQ(size, 1u);
    EXPECT_EQ(bytes[0], 0x10);
    size = sizeof bytes;
    ASSERT_EQ(RegQueryValueExA(key, "odd", nullptr, &type, bytes, &size), 0);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(bytes[0], 0x41);
    // A value line without its type line does not count as a value, so the query finds nothing.
    EXPECT_EQ(RegQueryValueExA(key, "notype", nullptr, &type, bytes, &size), ERROR_FILE_NOT_FOUND);
    ValdrenneRegCloseKey(key);
}

TEST_F(RegistryFixture, TextsWithIniSpecialCharactersRoundTrip)
{
    HKEY key = create(HKEY_CURRENT_USER, "Software\\T");
    // Each text would be misread if it stood bare in the file: as a comment, a section header, a
    // second equals sign or trimmed blanks. The last two are hardest on the escapes, as a single
    // backslash or quote stands right before the closing quote.
    const char* texts[] = {"; not a comment", "# nor this", "  leading and trailing  ", "a=b", "[x]", "quote \" and \\",
                           "\\", "\""};
    for (const char* text : texts) {
        // The same name is used each time, so a text also has to replace the one before it
        // completely.
        ASSERT_EQ(set_text(key, "Name", text), 0) << text;
        char back[64];
        DWORD size = sizeof back;
        ASSERT_EQ(RegQueryValueExA(key, "Name", nullptr, nullptr, reinterpret_cast<BYTE*>(back), &size), 0) << text;
        EXPECT_STREQ(back, text);
    }
    ValdrenneRegCloseKey(key);
}

TEST_F(RegistryFixture, InvalidParametersAnswer87)
{
    HKEY key = create(HKEY_CURRENT_USER, "Software\\T");
    DWORD size = 4, value = 1;
    HKEY out = nullptr;
    const BYTE* data = reinterpret_cast<const BYTE*>(&value);
    // Open and create need both a parent and a place for the new handle; leaving out either one is
    // refused.
    EXPECT_EQ(RegOpenKeyExA(nullptr, "x", 0, 0, &out), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "x", 0, 0, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCreateKeyExA(nullptr, "x", 0, nullptr, 0, 0, nullptr, &out, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "x", 0, nullptr, 0, 0, nullptr, nullptr, nullptr), ERROR_INVALID_PARAMETER);
    // The predefined roots serve as parents only. Reading a value from one, or setting one as
    // tried below with HKEY_LOCAL_MACHINE, is refused.
    EXPECT_EQ(RegQueryValueExA(HKEY_CURRENT_USER, "v", nullptr, nullptr, nullptr, &size), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueExA(nullptr, "v", nullptr, nullptr, nullptr, &size), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueExA(key, nullptr, nullptr, nullptr, nullptr, &size), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExA(HKEY_LOCAL_MACHINE, "v", 0, REG_DWORD, data, 4), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExA(key, nullptr, 0, REG_DWORD, data, 4), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExA(key, "v", 0, REG_DWORD, nullptr, 4), ERROR_INVALID_PARAMETER);
    // Three bytes are too few for a DWORD and are refused, unlike a short QWORD, which is stored
    // as 0.
    EXPECT_EQ(RegSetValueExA(key, "v", 0, REG_DWORD, data, 3), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(ValdrenneRegCloseKey(nullptr), ERROR_INVALID_PARAMETER);
    // Closing a predefined root succeeds, so a caller need not treat it differently from a handle
    // it created.
    EXPECT_EQ(ValdrenneRegCloseKey(HKEY_CURRENT_USER), 0);
    EXPECT_EQ(RegFlushKey(key), 0);
    // Neither the refused writes nor the flush with nothing stored has made a file.
    EXPECT_EQ(file(), "<none>");
    EXPECT_EQ(ValdrenneRegCloseKey(key), 0);
}

TEST_F(RegistryFixture, RefusesValuesTheFileCouldNotHoldInsteadOfBreakingIt)
{
    HKEY key = create(HKEY_CURRENT_USER, "Software\\T");
    ASSERT_EQ(set_text(key, "Keep", "me"), 0);

    // The 35 characters are the padded name (30), " = " (3) and the two quotes (2), so this line
    // is exactly as long as the limit allows.
    std::string fits(VALDRENNE_REGISTRY_LINE_MAX - 35, 'x');  // 30 + " = " + quotes + text
    EXPECT_EQ(set_text(key, "Long", fits.c_str()), 0);
    std::string too_long(VALDRENNE_REGISTRY_LINE_MAX, 'x');
    EXPECT_EQ(set_text(key, "Long", too_long.c_str()), ERROR_INVALID_PARAMETER);
    // Escapes count: 500 quotes become 1000 characters.
    std::string quotes(500, '"');
    EXPECT_EQ(set_text(key, "Quotes", quotes.c_str()), ERROR_INVALID_PARAMETER);
    // Each byte takes two digits, so 2048 bytes would need 4096 characters in one line.
    std::vector<BYTE> blob(2048, 0xAB);
    EXPECT_EQ(RegSetValueExA(key, "Blob", 0, REG_BINARY, blob.data(), static_cast<DWORD>(blob.size())), ERROR_INVALID_PARAMETER);
    // A line break in a text, an equals sign in a value name and a colon in a key path are refused
    // as well. The key with the colon can be created, since that writes nothing; the refusal comes
    // with its first value.
    EXPECT_EQ(set_text(key, "Lines", "one\ntwo"), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(set_text(key, "a=b", "x"), ERROR_INVALID_PARAMETER);
    HKEY odd = create(HKEY_CURRENT_USER, "Software\\a:b");
    EXPECT_EQ(set_text(odd, "v", "x"), ERROR_INVALID_PARAMETER);
    ValdrenneRegCloseKey(odd);

    char back[8];
    DWORD size = sizeof back;
    EXPECT_EQ(RegQueryValueExA(key, "Keep", nullptr, nullptr, reinterpret_cast<BYTE*>(back), &size), 0);
    EXPECT_STREQ(back, "me");
    // The refused longer text must not have disturbed the one accepted before: the size is still
    // that of fits plus its closing zero.
    size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "Long", nullptr, nullptr, nullptr, &size), 0);
    EXPECT_EQ(size, fits.size() + 1);
    ValdrenneRegCloseKey(key);
}

TEST_F(RegistryFixture, AnUnreadableFileIsKeptAsideNotReplaced)
{
    // The last line is longer than the reader takes. The section header and the type line are well
    // formed, yet the file as a whole counts as unreadable.
    const std::string broken = "[hkcu\\software\\t]\nkeep.type = \"REG_SZ\"\nkeep.value = \"" + std::string(1100, 'x') + "\"\n";
    user.write("registry.ini", broken);
    HKEY key = nullptr;
    // Nothing is salvaged from such a file: the key looks absent to open, and create reports it as
    // new.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\T", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    DWORD disposition = 0;
    key = create(HKEY_CURRENT_USER, "Software\\T", &disposition);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "keep", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);

    ASSERT_EQ(set_text(key, "New", "1"), 0);
    // Once the first write is through, the old file lies under the .bad name byte for byte, while
    // registry.ini holds only the new value.
    EXPECT_EQ(user.read("registry.ini.bad"), broken);
    size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "New", nullptr, nullptr, nullptr, &size), 0);
    EXPECT_EQ(file().find("xxx"), std::string::npos);
    ValdrenneRegCloseKey(key);
}

// Each unreadable file is kept under a name of its own: a later one never replaces the copy of an earlier one.
TEST_F(RegistryFixture, EveryUnreadableFileIsKeptUnderItsOwnName)
{
    const std::vector<std::string> kept_names = {"registry.ini.bad", "registry.ini.bad2", "registry.ini.bad3"};
    std::vector<std::string> broken;
    for (size_t i = 0; i < kept_names.size(); ++i) {
        // Length and letter differ in each round (1100 times a, 1101 times b, 1102 times c), so a
        // copy under the wrong name shows up.
        broken.push_back("[hkcu\\software\\t]\nk.type = \"REG_SZ\"\nk.value = \"" + std::string(1100 + i, 'a' + (char)i) +
                         "\"\n");
        user.write("registry.ini", broken.back());
        HKEY key = create(HKEY_CURRENT_USER, "Software\\T");
        ASSERT_EQ(set_text(key, "New", "1"), 0);
        ValdrenneRegCloseKey(key);
        EXPECT_NE(file().find("new.value"), std::string::npos) << i;
        // Checks the earlier copies again after each round: in the third, .bad and .bad2 must
        // still hold the first two files while .bad3 takes the newest.
        for (size_t k = 0; k <= i; ++k) EXPECT_EQ(user.read(kept_names[k]), broken[k]) << "after " << i << ", copy " << k;
    }
}

TEST_F(RegistryFixture, AFailedWriteLeavesTheOldFileWhole)
{
    HKEY key = create(HKEY_CURRENT_USER, "Software\\T");
    ASSERT_EQ(set_text(key, "Keep", "me"), 0);
    const std::string before = file();
    // The temporary file cannot be made: the write is lost, the file is not.
    ASSERT_EQ(mkdir(user.file("registry.ini.tmp").c_str(), 0700), 0);
    // The caller still gets 0: a failure to write the file is not reported through the return
    // value.
    EXPECT_EQ(set_text(key, "New", "1"), 0);
    EXPECT_EQ(file(), before);
    ValdrenneRegCloseKey(key);
}

// A change that cannot be written is lost for the next start: the player reads one line saying so, naming the file
// and why in words, when the first change is lost and again after a write that succeeded; the values lost are details.
// A settings file that cannot be read is kept aside, and that the settings start anew is said too.
TEST_F(RegistryFixture, ALostChangeAndAnUnreadableFileAreSaidOnTheErrorOutput)
{
    // The priority is a setting of the whole process, so it is remembered here and put back at the
    // end. At WARN, messages of lower priority stay out of the captured output, which is compared
    // as a whole.
    const SDL_LogPriority kept = SDL_GetLogPriority(SDL_LOG_CATEGORY_APPLICATION);
    SDL_SetLogPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_WARN);
    HKEY key = create(HKEY_CURRENT_USER, "Software\\T");
    ASSERT_EQ(set_text(key, "Keep", "me"), 0);
    const std::string lost = "valdrenne: a setting was not saved: " + user.file("registry.ini") +
                             " could not be written (a folder stands in the file's place)\n";
    // Runs one action and returns what it wrote to stderr, so that each change is judged by its
    // own output.
    const auto said = [&](const std::function<void()>& action) {
        testing::internal::CaptureStderr();
        action();
        return testing::internal::GetCapturedStderr();
    };
    ASSERT_EQ(mkdir(user.file("registry.ini.tmp").c_str(), 0700), 0);
    EXPECT_EQ(said([&] { set_text(key, "Music", "0"); }), lost);
    EXPECT_EQ(said([&] { set_text(key, "Effects", "0"); }), "") << "said once while the file cannot be written";
    ASSERT_EQ(rmdir(user.file("registry.ini.tmp").c_str()), 0);
    // This write succeeds and says nothing. It also ends the silence, so the next loss is
    // announced again.
    EXPECT_EQ(said([&] { set_text(key, "Music", "1"); }), "");
    ASSERT_EQ(mkdir(user.file("registry.ini.tmp").c_str(), 0700), 0);
    EXPECT_EQ(said([&] { set_text(key, "Music", "0"); }), lost) << "said again after a write that succeeded";
    // The folder must go before the next step. Otherwise the write would fail too, and its message
    // would mix with the one about the unreadable file.
    ASSERT_EQ(rmdir(user.file("registry.ini.tmp").c_str()), 0);

    // The file is replaced while key stays open. The next set notices this by itself, without the
    // key being opened again.
    user.write("registry.ini", "[hkcu\\software\\t]\nkeep.value = \"" + std::string(1100, 'x') + "\"\n");
    EXPECT_EQ(said([&] { set_text(key, "Music", "1"); }),
              "valdrenne: the settings file " + user.file("registry.ini") + " could not be read; it is kept as " +
                  user.file("registry.ini.bad") + " and the settings start anew\n");
    ValdrenneRegCloseKey(key);
    SDL_SetLogPriority(SDL_LOG_CATEGORY_APPLICATION, kept);
}

TEST(Registry, WithoutAUserDataFolderTheFileIsInTheCurrentDirectory)
{
    vtest::TempDir dir;
    vtest::ScopedEnv env("VALDRENNE_USER_DATA_DIR", ".");
    // The folder is given as ".", so the current directory has to be changed before the first
    // registry call for the file to land in dir.
    vtest::ScopedChdir cd(dir.path());
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "S", 0, nullptr, 0, 0, nullptr, &key, nullptr), 0);
    DWORD value = 9;
    ASSERT_EQ(RegSetValueExA(key, "v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), 0);
    // Looks through dir, which has the full path, to show that the relative name led to this
    // folder.
    EXPECT_NE(dir.read("registry.ini").find("[hkcu\\s]"), std::string::npos);
    ValdrenneRegCloseKey(key);
}

// Without a user-data folder the file lies in the current folder, where names resolve in any letter case: a stale
// temporary file of another case (a crash part-way through a write) must not take the place of the write's own.
TEST(Registry, AStaleTemporaryFileInAnotherCaseDoesNotStopAWrite)
{
    vtest::TempDir dir;
    vtest::ScopedEnv env("VALDRENNE_USER_DATA_DIR", ".");
    vtest::ScopedChdir cd(dir.path());
    dir.write("REGISTRY.INI.TMP", "left by a crash");
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "S", 0, nullptr, 0, 0, nullptr, &key, nullptr), 0);
    DWORD value = 9;
    ASSERT_EQ(RegSetValueExA(key, "v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), 0);
    ASSERT_TRUE(dir.exists("registry.ini"));
    EXPECT_NE(dir.read("registry.ini").find("[hkcu\\s]"), std::string::npos);
    // The write made a temporary file of its own in lower case, renamed or removed it, and left
    // the upper-case one with its old content. A write that picked up the stale file would have
    // changed or moved it.
    EXPECT_EQ(dir.read("REGISTRY.INI.TMP"), "left by a crash") << "the stale file is left where it lies";
    EXPECT_FALSE(dir.exists("registry.ini.tmp"));
    ValdrenneRegCloseKey(key);
}
