// The name entry of a new game: the key rules of the name (caret moves, insert and overwrite, the length limit,
// the characters taken), the panel driven by typed keys, Escape and the Done button, and the whole flow over the
// pedestal of the player's colour.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "adventure/adventure_input.h"
#include "adventure/loadsave_menu.h"
#include "adventure/name_entry.h"
#include "adventure/offered_text.h"
#include "adventure_fixture.h"
#include "support/screen_catalogue.h"

ADVENTURE_TEST_FILE(advtest::kAdventureFamilies);

namespace {

using namespace advtest;

struct KeyCase {
    const char* what;
    const char* before;
    int cursor;
    int insert;
    int key;
    const char* after;
    int cursor_after;
};

TEST(NameEntryKeys, EachKeyEditsTheNameAsItsRuleSays)
{
    const KeyCase cases[] = {
        {"a letter overwrites at the caret", "Arlen", 1, 0, 'x', "Axlen", 2},
        {"after Insert it inserts", "Arlen", 1, 1, 'x', "Axrlen", 2},
        {"a digit at the end appends", "Bo", 2, 0, '7', "Bo7", 3},
        {"a blank is taken", "Bo", 2, 0, ' ', "Bo ", 3},
        {"punctuation is ignored", "Bo", 2, 0, '!', "Bo", 2},
        {"a letter of the code page beyond ASCII is taken", "Bo", 2, 0, 0xD6, "Bo\xD6", 3},
        {"so is a small one", "Bo", 2, 0, 0x9A, "Bo\x9A", 3},
        {"the multiplication sign is no letter", "Bo", 2, 0, 0xD7, "Bo", 2},
        {"a character the code page has no form for changes nothing", "Bo", 2, 0, ADVENTURE_KEY_UNUSABLE_CHARACTER, "Bo", 2},
        {"a 26th character changes nothing", "ABCDEFGHIJKLMNOPQRSTUVWXY", 25, 1, 'Z', "ABCDEFGHIJKLMNOPQRSTUVWXY", 25},
        {"Backspace deletes left of the caret", "Arlen", 3, 0, 0x0E08, "Aren", 2},
        {"Backspace at the start does nothing", "Arlen", 0, 0, 0x0E08, "Arlen", 0},
        {"Delete deletes at the caret", "Arlen", 1, 0, 0x5300, "Alen", 1},
        {"Delete at the end does nothing", "Arlen", 5, 0, 0x5300, "Arlen", 5},
        {"Left at the start stays at 0", "Arlen", 0, 0, 0x4B00, "Arlen", 0},
        {"Right at the end appends a blank", "Arlen", 5, 0, 0x4D00, "Arlen ", 6},
        {"Right inside moves", "Arlen", 2, 0, 0x4D00, "Arlen", 3},
        {"Home", "Arlen", 4, 0, 0x4700, "Arlen", 0},
        {"End", "Arlen", 1, 0, 0x4F00, "Arlen", 5},
        {"Tab moves eight on, at most the limit", "Arlen", 20, 0, 0x0F09, "Arlen", 25},
        {"back-tab below 9 goes to 0", "Arlen", 8, 0, 0x0F0F, "Arlen", 0},
        {"back-tab moves eight back", "Arlen", 12, 0, 0x0F0F, "Arlen", 4},
    };
    for (const KeyCase& c : cases) {
        char name[64];
        std::snprintf(name, sizeof name, "%s", c.before);
        g_name_entry_cursor = c.cursor;
        g_name_entry_insert_mode = c.insert;
        g_name_entry_text_offered = 0;
        EXPECT_EQ(ApplyNameEntryKey(name, c.key, NAME_ENTRY_MAX_LENGTH), 0) << c.what;
        EXPECT_STREQ(name, c.after) << c.what;
        EXPECT_EQ(g_name_entry_cursor, c.cursor_after) << c.what;
    }
    char name[64] = "Bo";
    g_name_entry_text_offered = 0;
    EXPECT_EQ(ApplyNameEntryKey(name, 0x1C0D, NAME_ENTRY_MAX_LENGTH), 1) << "Enter";
    g_name_entry_insert_mode = 0;
    EXPECT_EQ(ApplyNameEntryKey(name, 0x5200, NAME_ENTRY_MAX_LENGTH), 0);
    EXPECT_EQ(g_name_entry_insert_mode, 1) << "Insert toggles";
    g_name_entry_insert_mode = 0;
}

// The adventure's boxes that open on a text already in them: the name entry on the last name (the default one at
// first) and the save menu's description edit on the slot's old description. Each applies its keys through its own
// function, with its own length limit.
struct OfferingBox {
    const char* what;
    int max;
    int (*apply)(char* text, int key);
    int32_t* caret;
    int32_t* offered;
    int32_t* insert;
};

int apply_name_key(char* text, int key)
{
    return ApplyNameEntryKey(text, key, NAME_ENTRY_MAX_LENGTH);
}

const OfferingBox kOfferingBoxes[] = {
    {"the name entry", NAME_ENTRY_MAX_LENGTH, apply_name_key, &g_name_entry_cursor, &g_name_entry_text_offered,
     &g_name_entry_insert_mode},
    {"the save description", LOADSAVE_DESCRIPTION_BYTES - 1, ApplyLoadSaveDescriptionKey, &g_loadsave_cursor_index,
     &g_loadsave_text_offered, &g_loadsave_insert_mode},
};

// The text a box opens with is offered whole: the first character typed replaces it, Backspace and Delete clear it,
// a key that moves the caret keeps it for editing, a key the box does not take leaves the offer; in overwrite mode
// (the start) and after Insert, and with the box's own length limit still holding.
TEST(OfferedText, TheFirstCharacterTypedReplacesTheTextABoxOpensWith)
{
    const char* const kLong = "Bartholomew Quillfeather";  // 24 characters: one short of the name's limit
    struct Case {
        const char* what;
        const char* start;
        int insert;
        std::vector<int> keys;
        const char* after;  // nullptr: the start text with as many characters as the box holds (see below)
        int caret_after;
    };
    const Case cases[] = {
        {"typing replaces the offered name", "Arlen", 0, {'M', 'a', 'r', 'a'}, "Mara", 4},
        {"so it does in insert mode", "Arlen", 1, {'M', 'o'}, "Mo", 2},
        {"Insert leaves the offer", "Arlen", 0, {0x5200, 'M', 'o'}, "Mo", 2},
        {"a digit or a blank replaces it too", "Arlen", 0, {'7'}, "7", 1},
        {"Backspace clears it", "Arlen", 0, {0x0E08}, "", 0},
        {"Backspace clears it, then typing starts afresh", "Arlen", 0, {0x0E08, 0x0E08, 'K', 'o'}, "Ko", 2},
        {"Delete clears it", "Arlen", 0, {0x5300, 'K'}, "K", 1},
        {"a refused character leaves the offer", "Arlen", 0, {'!', ADVENTURE_KEY_UNUSABLE_CHARACTER, 'M'}, "M", 1},
        {"End keeps the text for adding to it", "Arlen", 0, {0x4F00, 'a'}, "Arlena", 6},
        {"Left keeps it for editing", "Arlen", 0, {0x4B00, 'a'}, "Arlea", 5},
        {"Home keeps it for editing", "Arlen", 0, {0x4700, 'K'}, "Krlen", 1},
        {"Right keeps it and appends a blank", "Arlen", 0, {0x4D00, 'a'}, "Arlen a", 7},
        {"back-tab keeps it", "Arlen", 0, {0x0F0F, 'K'}, "Krlen", 1},
        {"only the first character replaces", "Arlen", 0, {'M', 0x0E08, 'K', 'o'}, "Ko", 2},
        {"a long text offered is replaced by one character", kLong, 0, {'Z'}, "Z", 1},
        {"once it is kept, the limit holds", kLong, 0, {0x4F00, 'Z', 'Y', 'X'}, nullptr, 0},
        {"a box opening empty takes what is typed", "", 0, {'B', 'o'}, "Bo", 2},
    };
    for (const OfferingBox& box : kOfferingBoxes) {
        for (const Case& c : cases) {
            char text[LOADSAVE_DESCRIPTION_BYTES + 1];
            std::snprintf(text, sizeof text, "%s", c.start);
            *box.insert = c.insert;
            OfferText(text, box.caret, box.offered);
            for (int key : c.keys) EXPECT_EQ(box.apply(text, key), 0) << box.what << ": " << c.what;
            std::string after = c.after != nullptr ? c.after : std::string(kLong) + "ZYX";
            if (c.after == nullptr) after.resize(std::min<size_t>(after.size(), static_cast<size_t>(box.max)));
            EXPECT_EQ(std::string(text), after) << box.what << ": " << c.what;
            if (c.after != nullptr) {
                EXPECT_EQ(*box.caret, c.caret_after) << box.what << ": " << c.what;
            }
        }
        // Enter answers with the offered text as it stands.
        char text[LOADSAVE_DESCRIPTION_BYTES + 1] = "Arlen";
        OfferText(text, box.caret, box.offered);
        EXPECT_EQ(box.apply(text, 0x1C0D), 1) << box.what;
        EXPECT_STREQ(text, "Arlen") << box.what;
        *box.insert = 0;
        *box.offered = 0;
    }
}

class NameEntry : public AdventureTest {};

TEST_F(NameEntry, TypedKeysMakeTheNameAndEnterAcceptsIt)
{
    char name[64] = "Arlen";
    script().wait(2);
    script().call([] { save_screen("name_entry_offered.png"); });
    script().text("Mara");
    script().call([] { save_screen("name_entry.png"); });
    script().key(0x1C0D);
    EXPECT_EQ(RunNameEntryDialog(name), 0);
    EXPECT_STREQ(name, "Mara") << "the name offered is replaced by the one typed";
    // The panel in the middle of the screen shows the name in light ink.
    EXPECT_GT(count_pixels(374, 480, 650, 586, light_ink), 30);
}

// A name of letters beyond ASCII keeps every one of them; a character the name does not take is said in the field,
// in the name's place, until the next key brings the name back.
TEST_F(NameEntry, AccentedLettersAreTakenAndARefusedCharacterIsSaidInTheField)
{
    char name[64] = "";
    catalogue::Look refused, after;
    valdrenne_text_record_start();
    script().wait(2);
    script().keys({0xD6, 'l', 'a', 'f'});
    script().keys({ADVENTURE_KEY_UNUSABLE_CHARACTER});
    script().wait(1);
    script().call([&] { refused = catalogue::look_at_screen_dc(global_main_hdc); });
    script().keys({'!'});
    script().wait(1);
    script().call([&] {
        const catalogue::Look look = catalogue::look_at_screen_dc(global_main_hdc);
        EXPECT_NE(catalogue::find_text(look, kNameEntryRefusedText), nullptr);
    });
    script().keys({'r'});
    script().wait(1);
    script().call([&] { after = catalogue::look_at_screen_dc(global_main_hdc); });
    script().key(0x1C0D);
    EXPECT_EQ(RunNameEntryDialog(name), 0);
    valdrenne_text_record_stop();
    EXPECT_STREQ(name, "\xD6lafr");
    const TextSeen* note = catalogue::find_text(refused, kNameEntryRefusedText);
    ASSERT_NE(note, nullptr) << textcheck::describe(refused.texts);
    // In the panel's light field (20 to 340 of its 360 pixels across, the panel centred on the screen).
    EXPECT_GE(note->ink.left, (1024 - 360) / 2 + 20) << textcheck::describe(note->ink);
    EXPECT_LE(note->ink.right, (1024 - 360) / 2 + 340) << textcheck::describe(note->ink);
    // The record holds what was drawn as UTF-8.
    EXPECT_EQ(catalogue::find_text(refused, "\xC3\x96" "laf"), nullptr) << "the note stands in the name's place";
    EXPECT_NE(catalogue::find_text(after, "\xC3\x96" "lafr"), nullptr) << textcheck::describe(after.texts);
    EXPECT_EQ(catalogue::find_text(after, kNameEntryRefusedText), nullptr) << "the next key brings the name back";
}

TEST_F(NameEntry, EscapeLeavesAndTheDoneButtonAccepts)
{
    char name[64] = "Arlen";
    script().wait(2);
    script().key(0x011B);
    EXPECT_EQ(RunNameEntryDialog(name), -1);
    int rect[4];
    script().wait(2);
    script().call([&] { GetNameEntryDoneButtonRect(rect); });
    script().wait(1);
    script().click(20, 20);  // outside: nothing
    script().wait(2);
    script().call([&] { script().click(rect[0] + rect[2] / 2, rect[1] + rect[3] / 2); });
    script().wait(3);
    EXPECT_EQ(RunNameEntryDialog(name), 0);
    EXPECT_STREQ(name, "Arlen");
}

// The caret of a long name in the panel's proportional font: after its last letter, not over it, and before a letter
// inside the name when the caret is moved back; measured against the ink of the name as the screen shows it.
TEST_F(NameEntry, TheCaretStandsWhereTheDrawnNameEnds)
{
    const char* const kName = "Bartholomew Quillfeathers";  // 25 characters, the longest a name takes
    ASSERT_EQ(std::strlen(kName), static_cast<size_t>(NAME_ENTRY_MAX_LENGTH));
    char name[64];
    std::snprintf(name, sizeof name, "%s", kName);
    catalogue::Look seen;
    valdrenne_text_record_start();
    script().wait(3);
    script().call([&seen] { seen = catalogue::look_at_screen_dc(global_main_hdc); });
    script().key(0x1C0D);
    EXPECT_EQ(RunNameEntryDialog(name), 0);
    valdrenne_text_record_stop();
    const TextSeen* shown = catalogue::find_text(seen, kName);
    ASSERT_NE(shown, nullptr) << "the name is drawn on the panel";
    int end[4], inside[4], past[4];
    GetNameEntryCaretRect(kName, NAME_ENTRY_MAX_LENGTH, end);
    EXPECT_GE(end[0], shown->ink.right) << "the caret at the end stands after the last letter, ink ends at " << shown->ink.right;
    EXPECT_LE(end[0], shown->ink.right + 4) << "and right after it";
    // At the foot of the line, not across the middle of the letters, where it reads as a hyphen typed after the name.
    EXPECT_GE(end[1], shown->ink.bottom - 2) << "the caret stands under the name's line, whose ink ends at " << shown->ink.bottom;
    EXPECT_LE(end[1], shown->ink.bottom + 6) << "and right under it";
    GetNameEntryCaretRect(kName, 0, inside);
    EXPECT_LE(inside[0], shown->ink.left) << "the caret at 0 stands before the first letter";
    // Two characters back ("rs" after it): inside the name's ink, by the measured width of the last two letters.
    GetNameEntryCaretRect(kName, NAME_ENTRY_MAX_LENGTH - 2, inside);
    EXPECT_GT(inside[0], shown->ink.left);
    EXPECT_LT(inside[0], end[0] - 8) << "two letters of this font are wider than one fixed cell";
    // A blank typed past the end with Right keeps a cell of its own.
    GetNameEntryCaretRect("Bo", 3, past);
    int bo[4];
    GetNameEntryCaretRect("Bo", 2, bo);
    EXPECT_EQ(past[0] - bo[0], 8);
}

// The longest name a player can give, of wide letters, stands inside the panel's light field with its caret after
// it, also inside: in the panel's own font size it is wider than the field.
TEST_F(NameEntry, TheLongestNameAndItsCaretStandInsideTheField)
{
    char name[64];
    std::snprintf(name, sizeof name, "%s", catalogue::kLongestName);
    catalogue::Look seen;
    int caret[4];
    valdrenne_text_record_start();
    script().wait(3);
    script().call([&] {
        seen = catalogue::look_at_screen_dc(global_main_hdc);
        GetNameEntryCaretRect(name, g_name_entry_cursor, caret);
    });
    script().key(0x1C0D);
    EXPECT_EQ(RunNameEntryDialog(name), 0);
    valdrenne_text_record_stop();
    const TextSeen* shown = catalogue::find_text(seen, catalogue::kLongestName);
    ASSERT_NE(shown, nullptr) << textcheck::describe(seen.texts);
    // The light field of the panel's picture, 20 to 340 of its 360 pixels across, the panel centred on the screen.
    const int left = (1024 - 360) / 2 + 20, right = (1024 - 360) / 2 + 340;
    EXPECT_GE(shown->ink.left, left + 2) << textcheck::describe(shown->ink);
    EXPECT_LE(shown->ink.right, right - 2) << textcheck::describe(shown->ink);
    EXPECT_GE(caret[0], shown->ink.right) << "the caret after the name";
    EXPECT_LE(caret[0] + caret[2], right - 2) << "the caret inside the field";
}

TEST_F(NameEntry, TheFlowTakesTheNameOverThePedestalAndSetsTheFigure)
{
    g_selected_wizard_color = 4;
    g_player_is_male = 0;
    std::snprintf(g_name_entry_buffer, sizeof g_name_entry_buffer, "%s", "Mira");
    script().wait(2);
    script().text("Nessa");
    script().call([] { save_screen("name_pedestal.png"); });
    script().key(0x1C0D);
    EXPECT_EQ(RunVisagerieFlow(), 1);
    EXPECT_STREQ(g_player_name, "Nessa");
    EXPECT_EQ(g_player_is_male, 1);
    script().wait(2);
    script().key(0x011B);
    EXPECT_EQ(RunVisagerieFlow(), -1) << "Escape goes back to the colour menu";
    EXPECT_STREQ(g_player_name, "Nessa") << "a cancelled entry keeps the accepted name";
}

}  // namespace
