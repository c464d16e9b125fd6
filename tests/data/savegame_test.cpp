// The save primitives, the blocks and the duel modes' files: the stored layouts to the byte, the item mover in
// both directions, the refusal of short, long, foreign and damaged files before anything changes, the writing of
// a file set that keeps the old files when a write fails, the autosave and the slot chooser.
#include <gtest/gtest.h>

#include <SDL3/SDL_log.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "data/card_pool_hooks.h"
#include "data/carddata.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_state.h"
#include "data/savegame.h"
#include "data/savegame_files.h"
#include "duel/duel_card_state.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_save_variables.h"
#include "duel/duel_stack.h"
#include "duel/duel_support.h"
#include "support/test_support.h"
#include "win32/file_replace.h"
#include "win32/text_copy.h"

namespace {

// The adventure's and the duel screen's variables are not part of this program: each gets a buffer of its size.
std::vector<std::vector<uint8_t>> g_placeholders;

// The duel engine and the data code bind their own variables first, and the loop then fills only
// the gaps. In the other order the placeholders would take the place of real variables. The sealed
// deck data is left out on purpose and gets no placeholder.
void bind_everything()
{
    bind_duel_save_variables();
    save_bind_data_variables();
    for (int v = 0; v < SAVE_VARIABLE_COUNT; ++v) {
        const SaveVariable variable = static_cast<SaveVariable>(v);
        if (save_variable_bound(variable) || variable == SAVE_VAR_SEALED_DECK_DATA) continue;
        // The outer vector may move its elements as it grows, but each inner vector keeps its heap
        // buffer, so addresses already bound stay valid. The vector is global because the bindings
        // outlive a single test.
        g_placeholders.emplace_back(static_cast<size_t>(save_variable_size(variable)), 0);
        const SaveVariableBinding b{variable, g_placeholders.back().data(), save_variable_size(variable), nullptr, nullptr, nullptr};
        save_bind_variables(&b, 1);
    }
}

std::vector<std::string> g_log;
void capture_log(void*, int, SDL_LogPriority, const char* message)
{
    g_log.emplace_back(message);
}

// The debug output's lines (the log drops a line's final line feed).
int count_log(const std::string& line)
{
    int n = 0;
    for (const std::string& s : g_log) n += s == line || s + "\n" == line;
    return n;
}

// Duel state that passes every check, with marks a test can look for.
void set_duel_state()
{
    // Everything the load checks look at gets a value they accept, so that a test which damages
    // one number is refused for that number alone.
    for (auto& player : global_card_instances)
        for (CardInstance& instance : player) {
            std::memset(&instance, 0, sizeof instance);
            // 0 would name a real table row; -1 marks the place as free.
            instance.internal_card_id = -1;
        }
    for (int p = 0; p < 2; ++p) {
        for (int i = 0; i < DUEL_ZONE_ENTRIES; ++i) global_library[p][i] = global_graveyard_slots[p][i] = global_exile[p][i] = -1;
        for (int i = 0; i < DUEL_ANTE_ENTRIES; ++i) global_ante_cards[p][i] = -1;
        for (int i = 0; i < DUEL_DECK_LIST_PAIRS; ++i) {
            // A deck list pair is a card id and its number of copies, so an unused pair is -1 with
            // 0 copies.
            g_initial_library[p][i][0] = -1;
            g_initial_library[p][i][1] = 0;
        }
    }
    for (int i = 0; i < DUEL_TIMESTAMP_ENTRIES; ++i) TENTATIVE_timestamp_player[i] = TENTATIVE_timestamp_card[i] = -1;
    for (int32_t& e : deck) e = -1;
    g_active_player = 0;
    g_other_player = 1;
    g_current_player = 1;
    g_current_phase = 20;
    g_stack_size = 0;
    g_active_cards_count[0] = g_active_cards_count[1] = 0;
    g_duel_extra_turn_player = -1;
    g_opponent_starting_card_id_1 = g_opponent_starting_card_id_2 = -1;
    // The life totals and the values below differ from each other and from zero, so a value read
    // from a wrong offset is noticed.
    g_life[0] = 17;
    g_life[1] = 3;
    g_poison_counters[1] = 4;
    g_card_431_active[0] = 1;
    global_library[0][0] = 12;
    global_library[0][1] = 5;
    // The entry carries a bit above the row number. The range check has to allow for it: 0x4007
    // passes, although the smaller 0xFFF is refused in the damage test.
    deck[0] = 0x4000 | 7;
    g_initial_library[1][0][0] = 239;
    g_initial_library[1][0][1] = 4;
}

std::vector<uint8_t> block_image(const SaveLayout& layout)
{
    std::vector<uint8_t> image;
    save_write_block_image(layout, &image);
    return image;
}

// Lets a mover read from memory instead of a file. The cursor must start at 0, and the image
// pointer is cleared afterwards because the caller owns the bytes. The loading flag stays 1, so a
// test that then calls a mover to write must set it to 0 itself. Without a mover the layout is
// moved item by item.
int load_block_image(const SaveLayout& layout, std::vector<uint8_t>* image, int (*mover)())
{
    g_save_image = image;
    g_save_image_cursor = 0;
    global_saveload_loading = 1;
    const int moved = mover != nullptr ? mover() : save_move_layout(layout);
    g_save_image = nullptr;
    g_save_image_cursor = 0;
    return moved;
}

// Copies the four bytes because a stored int need not be aligned. The offset is not checked, so
// the caller must first know that the bytes reach four past it.
int32_t int_at(const std::vector<uint8_t>& bytes, size_t offset)
{
    int32_t v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

void put_int(std::string* bytes, size_t offset, int32_t v)
{
    std::memcpy(bytes->data() + offset, &v, sizeof v);
}

// A write hook that fails at once with "no space left", whatever descriptor and data it is given.
long write_to_full_disk(int, const void*, size_t)
{
    errno = ENOSPC;
    return -1;
}

class SaveGameTest : public ::testing::Test {
protected:
    // The bindings are made once for the suite, since the variables keep their addresses; the
    // values are set anew before each test.
    static void SetUpTestSuite() { bind_everything(); }
    void SetUp() override
    {
        set_duel_state();
        g_log.clear();
        // The log output belongs to the whole process, so the former function and its data are
        // kept and put back in TearDown.
        SDL_GetLogOutputFunction(&old_log_, &old_log_data_);
        SDL_SetLogOutputFunction(capture_log, nullptr);
        g_save_write_hook = nullptr;
        g_save_errno = 0;
        g_duel_run_mode = 4;
    }
    void TearDown() override
    {
        SDL_SetLogOutputFunction(old_log_, old_log_data_);
        // Hooks are global too. One left in place would make the writes of the next test fail or
        // call into a finished test's script.
        g_save_write_hook = nullptr;
        g_duel_run_mode = 4;
        save_set_slot_hooks(nullptr);
    }
    vtest::TempDir dir_;
    // Tests that need a user data folder set the variable again in their own body, and that
    // setting ends before this one does.
    vtest::ScopedEnv no_user_folder_{"VALDRENNE_USER_DATA_DIR", nullptr};

private:
    SDL_LogOutputFunction old_log_ = nullptr;
    void* old_log_data_ = nullptr;
};

// ---- layouts --------------------------------------------------------------------------------------------------------

TEST_F(SaveGameTest, BlocksHaveTheirStoredSizesAndItemOffsets)
{
    // An offset is the sum of the sizes before it, so one item of a wrong size moves all that
    // follow. The last item of the first block starts at 172576 and takes 4 bytes, which gives the
    // total of 172580.
    EXPECT_EQ(g_save_block_v1.count, 188);
    EXPECT_EQ(save_layout_bytes(g_save_block_v1), 172580u);
    EXPECT_EQ(g_save_block_v2.count, 167);
    EXPECT_EQ(save_layout_bytes(g_save_block_v2), 129340u);
    EXPECT_EQ(save_layout_bytes(g_save_duel_mode_state), 20u);
    const struct {
        const SaveLayout* layout;
        int item;  // as numbered from 1
        size_t offset;
        SaveVariable variable;
    } cases[] = {
        {&g_save_block_v1, 2, 1152, SAVE_VAR_INITIAL_LIBRARY},
        {&g_save_block_v1, 35, 5152, SAVE_VAR_CARD_POOL},
        {&g_save_block_v1, 36, 7152, SAVE_VAR_CARD_INSTANCES},
        {&g_save_block_v1, 55, 119832, SAVE_VAR_LIFE},
        {&g_save_block_v1, 132, 121404, SAVE_VAR_STACK_SIZE},
        {&g_save_block_v1, 149, 125464, SAVE_VAR_OPPONENT_INITIAL_LIBRARY_INDEX},
        {&g_save_block_v1, 158, 125688, SAVE_VAR_TOWN_SLOTS},
        {&g_save_block_v1, 177, 140476, SAVE_VAR_NEXT_DUEL_LIFE_DELTA},
        {&g_save_block_v1, 180, 140488, SAVE_VAR_JOURNAL},
        {&g_save_block_v1, 181, 172488, SAVE_VAR_JOURNAL_COUNT},
        {&g_save_block_v1, 187, 172512, SAVE_VAR_ENTERED_PLAYER_NAME},
        {&g_save_block_v1, 188, 172576, SAVE_VAR_SIEGE_UNDER_WAY},
        {&g_save_block_v2, 57, 119848, SAVE_VAR_CARD_431_ACTIVE},
        {&g_save_block_v2, 122, 120444, SAVE_VAR_OPPONENT_DECK_COLOR_FILTER_BY_COLOR},
        {&g_save_block_v2, 155, 125492, SAVE_VAR_TERRITORY_COLOR},
        {&g_save_block_v2, 160, 125512, SAVE_VAR_PLAYER_FACE},
        {&g_save_block_v2, 164, 126040, SAVE_VAR_SAVED_PLAYER_NAME},
        {&g_save_block_v2, 167, 127740, SAVE_VAR_PLAYER_DECK_BLOCK},
    };
    for (const auto& c : cases) {
        // The table counts items from 1 and the layout arrays from 0.
        EXPECT_EQ(c.layout->variables[c.item - 1], c.variable) << "item " << c.item;
        EXPECT_EQ(save_layout_offset(*c.layout, c.item - 1), c.offset) << "item " << c.item;
    }
}

TEST_F(SaveGameTest, TheEngineBindsEveryDuelItemAndABindingOfAnotherSizeIsRefused)
{
    // The engine's part runs from item 2 to 148; two of its items are the adventure's (the encounter's handicap and
    // the opponents' colour filters), bound here by placeholders.
    for (int i = 1; i < 148; ++i) EXPECT_TRUE(save_variable_bound(g_save_block_v1.variables[i])) << save_variable_name(g_save_block_v1.variables[i]);
    // Three ints are 12 bytes, while the two life totals take 8. The binding must be refused with
    // the variable's name in the message, and the earlier one must stay in force.
    int wrong[3] = {0, 0, 0};
    const SaveVariableBinding b{SAVE_VAR_LIFE, wrong, sizeof wrong, nullptr, nullptr, nullptr};
    testing::internal::CaptureStderr();
    EXPECT_EQ(save_bind_variables(&b, 1), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("LIFE"), std::string::npos);
    EXPECT_EQ(save_variable_data(SAVE_VAR_LIFE), static_cast<void*>(g_life));
}

// ---- moving the whole-game block -------------------------------------------------------------------------------------

TEST_F(SaveGameTest, WritingTheWholeGameBlockGivesItsBytesAndReadingThemRestoresEveryItem)
{
    std::vector<uint8_t> image = block_image(g_save_block_v1);
    ASSERT_EQ(image.size(), 172580u);
    EXPECT_EQ(int_at(image, 119832), 17);
    EXPECT_EQ(int_at(image, 119836), 3);
    EXPECT_EQ(int_at(image, 5152), 0x4007) << "the card pool";
    EXPECT_EQ(int_at(image, 115416), 12) << "the first library card";

    // Live values are changed after the image was taken, so the expectations below can only hold
    // if the load really wrote them.
    g_life[0] = 1;
    global_library[0][1] = 99;
    deck[0] = 3;
    g_current_phase = 31;
    EXPECT_EQ(load_block_image(g_save_block_v1, &image, save_or_load_ver1), 1);
    EXPECT_EQ(g_life[0], 17);
    EXPECT_EQ(global_library[0][1], 5);
    EXPECT_EQ(deck[0], 0x4007);
    EXPECT_EQ(g_current_phase, 20);
    // Writing the block again and comparing all bytes also covers the items that have no
    // expectation of their own, the placeholders included.
    EXPECT_EQ(block_image(g_save_block_v1), image);
}

TEST_F(SaveGameTest, AShortBlockLoadsTheItemsBeforeTheEndAndReportsTheRest)
{
    std::vector<uint8_t> image = block_image(g_save_block_v1);
    // The last item needs 4 bytes and finds 3. The mover does not undo the items it has already
    // read, which is why the file loaders check a whole file before they move anything.
    image.pop_back();
    g_life[0] = 40;
    EXPECT_EQ(load_block_image(g_save_block_v1, &image, save_or_load_ver1), 0);
    EXPECT_EQ(g_life[0], 17) << "items before the end are loaded";
    EXPECT_EQ(count_log("SHIT\n"), 1) << "only the last item failed";
}

TEST_F(SaveGameTest, AFullDiskSetsTheErrorNumberAndLogsEveryFailedItem)
{
    const int fd = ::open("/dev/full", O_WRONLY);
    if (fd < 0) GTEST_SKIP() << "no /dev/full here";
    // The mover writes through this global descriptor. It goes back to -1 after the close, because
    // the number could soon belong to another file.
    g_save_file_fd = fd;
    global_saveload_loading = 0;
    EXPECT_EQ(save_or_load_ver1(), 0);
    ::close(fd);
    g_save_file_fd = -1;
    // 28 is ENOSPC on Linux. All 188 items are logged because the mover goes on after a failure
    // instead of stopping at the first.
    EXPECT_EQ(g_save_errno, 28);
    EXPECT_EQ(count_log("SHIT\n"), 188);

    g_save_errno = 0;
    g_save_write_hook = write_to_full_disk;
    const char bytes[4] = {1, 2, 3, 4};
    // The hook answers in place of descriptor 5, so nothing is written there.
    EXPECT_EQ(write_save_data(5, bytes, 4), 0);
    EXPECT_EQ(g_save_errno, ENOSPC);
}

TEST_F(SaveGameTest, ADynamicRowComesBackWithItsFieldsButKeepsItsBehaviourFunction)
{
    CardData& row = global_cards_data[CARD_FIRST_DYNAMIC_ROW];
    // SetUp does not reset the card table, so the row is copied here and put back at the end for
    // the tests that follow.
    const CardData saved_row = row;
    row.card_id = 887;
    valdrenne_copy_cut(row.short_name, sizeof row.short_name, "Ashen Wisp");
    row.type = 2;
    row.power = 3;
    std::vector<uint8_t> image = block_image(g_save_block_v1);
    // The function is borrowed from row 0 and set only after the image was made. Finding it after
    // the load shows that the stored bytes did not overwrite it.
    const CardFunction kept = global_cards_data[0].function;
    row.card_id = -1;
    row.power = 0;
    row.function = kept;
    load_block_image(g_save_block_v1, &image, save_or_load_ver1);
    EXPECT_EQ(row.card_id, 887);
    EXPECT_STREQ(row.short_name, "Ashen Wisp");
    EXPECT_EQ(row.type, 2);
    EXPECT_EQ(row.power, 3);
    EXPECT_EQ(row.function, kept) << "a stored row carries no function";

    // The duel-mode block derives it from the card id.
    const int fixed = CardTypeFromID(global_cards_data[5].card_id);
    row.card_id = global_cards_data[5].card_id;
    std::vector<uint8_t> v2 = block_image(g_save_block_v2);
    // Cleared so that the pointer found after the load must have been looked up from the card id.
    // The row has the id of table row 5, and the function expected is that of the row
    // CardTypeFromID gives for this id.
    row.function = nullptr;
    load_block_image(g_save_block_v2, &v2, save_or_load_ver2);
    EXPECT_EQ(row.function, global_cards_data[fixed].function);
    row = saved_row;
}

// ---- checks before loading -------------------------------------------------------------------------------------------

TEST_F(SaveGameTest, DamagedCountsAreRefusedBeforeAnythingIsLoaded)
{
    const std::string path = dir_.file("duel.sav");
    ASSERT_EQ(save_gametype0(path.c_str()), 1);
    const std::string good = vtest::read_file(path);
    ASSERT_EQ(good.size(), static_cast<size_t>(SAVE_STANDALONE_FILE_BYTES));
    // Block offsets do not count the version int at the start of the file, so each one is raised
    // by 4. The instances are item 36, index 35 here, and start at 7152 + 4 = 7156.
    const size_t v1 = 4;  // the version int comes first
    const size_t instances = v1 + save_layout_offset(g_save_block_v1, 35);
    const struct {
        const char* what;
        size_t offset;
        int32_t value;
    } cases[] = {
        {"stack size 33", v1 + 121404, 33},
        {"active card count 152", v1 + 119720, 152},
        {"library entry past the rows a save holds", v1 + 115416 + 8, CARD_SAVED_TABLE_ROWS},
        {"instance of an unknown row", instances + SAVE_INSTANCE_INTERNAL_ID_OFFSET, 800},
        {"timestamp of a third player", v1 + 121436, 2},
        {"current player 2", v1 + 119872, 2},
        {"card pool entry past the table", v1 + 5152 + 4, 0xFFF},
        {"deck list count below zero", v1 + 1152 + 4, -1},
    };
    // Each round damages a single int in a fresh copy of the good file. The file holds a life
    // total of 17, so 55 still being there means that the refusal came before the first item was
    // moved.
    for (const auto& c : cases) {
        std::string bad = good;
        put_int(&bad, c.offset, c.value);
        vtest::write_file(path, bad);
        g_life[0] = 55;
        testing::internal::CaptureStderr();
        EXPECT_EQ(load_gametype0(path.c_str()), 0) << c.what;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(path), std::string::npos) << c.what << ": the message names the file";
        EXPECT_EQ(g_life[0], 55) << c.what << ": nothing was loaded";
    }
    // The undamaged bytes load from the same path, so the refusals above came from the changed
    // numbers and not from the file or its place.
    vtest::write_file(path, good);
    EXPECT_EQ(load_gametype0(path.c_str()), 1);
    EXPECT_EQ(g_life[0], 17);
}

TEST_F(SaveGameTest, FilesOfAnotherSizeOrVersionAreRefused)
{
    const std::string path = dir_.file("solo.sav");
    ASSERT_EQ(save_soloduel(path.c_str()), 1);
    const std::string good = vtest::read_file(path);
    ASSERT_EQ(good.size(), static_cast<size_t>(SAVE_SOLO_FILE_BYTES));
    EXPECT_EQ(int_at(std::vector<uint8_t>(good.begin(), good.begin() + 4), 0), 200);
    // The size must match exactly. One byte too many is refused just as one too few, and a file of
    // the right size still needs the right version.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"version 199", [&] { std::string b = good; put_int(&b, 0, 199); return b; }()},
        {"one byte short", good.substr(0, good.size() - 1)},
        {"one byte long", good + "x"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        vtest::write_file(path, c.bytes);
        g_life[1] = 77;
        testing::internal::CaptureStderr();
        EXPECT_EQ(load_duel_run_mode_1_save(path.c_str()), 0) << c.what;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(g_life[1], 77) << c.what;
    }
    // This file has the full standalone size and a version of 1, where the standalone format
    // expects 0 and the other modes 200.
    std::string standalone(SAVE_STANDALONE_FILE_BYTES, '\0');
    put_int(&standalone, 0, 1);
    vtest::write_file(path, standalone);
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_gametype0(path.c_str()), 0) << "a standalone file whose version is not 0";
    testing::internal::GetCapturedStderr();
}

TEST_F(SaveGameTest, EachDuelModeFileHasItsSizeAndReadsBack)
{
    const struct {
        int (*save)(const char*);
        int (*load)(const char*);
        size_t bytes;
        int32_t version;
    } files[] = {
        {save_gametype0, load_gametype0, SAVE_STANDALONE_FILE_BYTES, 0},
        {save_soloduel, load_duel_run_mode_1_save, SAVE_SOLO_FILE_BYTES, 200},
        {save_gauntlet, load_duel_run_mode_2_save, SAVE_GAUNTLET_FILE_BYTES, 200},
        {save_sealeddeck, load_duel_run_mode_3_save, SAVE_SEALED_FILE_BYTES, 200},
    };
    vtest::ScopedEnv user("VALDRENNE_USER_DATA_DIR", dir_.path().c_str());
    for (const auto& f : files) {
        const std::string path = dir_.file("mode.sav");
        g_life[0] = 17;
        // Only the sealed deck file stores this buffer, so its mark is looked for in that round
        // alone. The life total is checked for all four.
        g_savegame_data_buffer[100] = 9;
        ASSERT_EQ(f.save(path.c_str()), 1);
        const std::string bytes = vtest::read_file(path);
        ASSERT_EQ(bytes.size(), f.bytes);
        EXPECT_EQ(int_at(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), 0), f.version);
        g_life[0] = 2;
        g_savegame_data_buffer[100] = 0;
        EXPECT_EQ(f.load(path.c_str()), 1);
        EXPECT_EQ(g_life[0], 17);
        if (f.bytes == SAVE_SEALED_FILE_BYTES) {
            EXPECT_EQ(g_savegame_data_buffer[100], 9);
        }
    }
}

TEST_F(SaveGameTest, ASlotLoadRecountsEachPlayersActiveCards)
{
    g_save_errno = 0;
    // The image is made while both stored counts are 0, so the right counts can only come from the
    // instances. A count is the highest used place plus one: place 3 gives 4 and place 12 gives
    // 13, with the free places in between included.
    global_card_instances[0][3].internal_card_id = 1;
    global_card_instances[1][12].internal_card_id = 2;
    global_card_instances[1][12].timestamp_index = 0;
    global_card_instances[0][3].timestamp_index = 1;
    std::vector<uint8_t> image = block_image(g_save_block_v1);
    // A slot file is the bare block, with no version int in front.
    vtest::write_file(dir_.file("TOLVA5.SVE"), std::string(image.begin(), image.end()));
    g_active_cards_count[0] = 0;
    g_active_cards_count[1] = 0;
    global_card_instances[1][12].internal_card_id = -1;
    std::string name = dir_.file("TOLVA5.SVE");
    EXPECT_EQ(load_duel_save_file_ver1(name.c_str()), 1);
    EXPECT_EQ(g_active_cards_count[0], 4);
    EXPECT_EQ(g_active_cards_count[1], 13);
    EXPECT_EQ(global_card_instances[1][12].internal_card_id, 2);
}

// ---- writing a file set ------------------------------------------------------------------------------------------------

TEST_F(SaveGameTest, AFailedWriteKeepsEveryOldFileOfTheSetAndLeavesNoTemporaryFile)
{
    const std::string a = dir_.file("a.bin"), b = dir_.file("b.bin");
    vtest::write_file(a, "old a");
    vtest::write_file(b, "old b");
    SaveFileBytes files[2] = {{a, {'n', 'e', 'w', ' ', 'a'}}, {b, std::vector<uint8_t>(1000, 'b')}};
    // Static because the hook is a plain function pointer, and a lambda that captures cannot
    // become one.
    static long budget;
    budget = 700;  // the first file and part of the second
    g_save_write_hook = [](int fd, const void* data, size_t size) -> long {
        if (budget <= 0) {
            errno = ENOSPC;
            return -1;
        }
        // Takes only what the budget still allows. The first file uses 5 of the 700 bytes and the
        // second gets 695, a short write, so the saver has to ask again for the rest and then
        // meets the full disk.
        const size_t n = static_cast<size_t>(budget) < size ? static_cast<size_t>(budget) : size;
        budget -= static_cast<long>(n);
        return static_cast<long>(::write(fd, data, n));
    };
    EXPECT_EQ(save_write_files_replacing(files, 2), 0);
    EXPECT_EQ(g_save_errno, ENOSPC);
    // The new bytes of the first file were complete by then. It keeps its old text because no file
    // is put in place until all of the set are written.
    EXPECT_EQ(vtest::read_file(a), "old a");
    EXPECT_EQ(vtest::read_file(b), "old b");
    EXPECT_FALSE(dir_.exists("a.bin.tmp"));
    EXPECT_FALSE(dir_.exists("b.bin.tmp"));

    g_save_write_hook = nullptr;
    EXPECT_EQ(save_write_files_replacing(files, 2), 1);
    EXPECT_EQ(vtest::read_file(a), "new a");
    EXPECT_EQ(vtest::read_file(b), std::string(1000, 'b'));
}

// A slot's three files are put in place by three renames. Whichever of them fails, the slot holds the old save
// whole (or stays empty when it had none), and no temporary or kept file is left beside it.
TEST_F(SaveGameTest, ARenameFailingPartWayLeavesTheSlotWhollyOld)
{
    static int rename_calls;
    static int failing_call;
    valdrenne_set_replacement_rename([](const char* from, const char* to) {
        // Fails one chosen call and passes the others on, so the renames that put the old files
        // back still work.
        if (++rename_calls == failing_call) {
            errno = EIO;
            return -1;
        }
        return std::rename(from, to);
    });
    const char* kNames[3] = {"slot5.sve", "slot5.fce", "slot5.map"};
    const auto set = [&](const char* what) {
        std::vector<SaveFileBytes> files;
        for (const char* name : kNames) {
            const std::string text = std::string(what) + " " + name;
            files.push_back({dir_.file(name), std::vector<uint8_t>(text.begin(), text.end())});
        }
        return files;
    };
    for (const bool had_old : {true, false}) {
        for (int fail = 1; fail <= 3; ++fail) {
            SCOPED_TRACE(std::string(had_old ? "over an old save" : "into an empty slot") + ", rename " +
                         std::to_string(fail) + " fails");
            for (const char* name : kNames) std::remove(dir_.file(name).c_str());
            // The counter is raised before it is compared, so it is never 0 here and the save that
            // prepares the old files goes through.
            failing_call = 0;
            if (had_old) {
                ASSERT_EQ(save_write_files_replacing(set("old").data(), 3), 1);
            }
            failing_call = fail;
            // Counting restarts after the preparing save; otherwise its renames would be counted
            // and the wrong step would fail.
            rename_calls = 0;
            EXPECT_EQ(save_write_files_replacing(set("new").data(), 3), 0);
            EXPECT_EQ(g_save_errno, EIO);
            for (const char* name : kNames) {
                if (had_old) {
                    EXPECT_EQ(dir_.read(name), std::string("old ") + name);
                } else {
                    EXPECT_FALSE(dir_.exists(name)) << name;
                }
                EXPECT_FALSE(dir_.exists(std::string(name) + ".tmp")) << name;
                EXPECT_FALSE(dir_.exists(std::string(name) + ".prev")) << name;
            }
        }
    }
    failing_call = 0;
    // The last round ended with an empty slot, so this save shows that the failures left nothing
    // behind that blocks a later one.
    EXPECT_EQ(save_write_files_replacing(set("new").data(), 3), 1);
    for (const char* name : kNames) {
        EXPECT_EQ(dir_.read(name), std::string("new ") + name);
        EXPECT_FALSE(dir_.exists(std::string(name) + ".prev")) << name;
    }
    // The replacement is global and the fixture does not reset it.
    valdrenne_set_replacement_rename(nullptr);
}

// A slot's files written beside stale temporary files of another letter case (a crash part-way through an earlier
// save): the save puts its own temporaries in place and leaves the stale ones alone.
TEST_F(SaveGameTest, StaleTemporaryFilesInAnotherCaseDoNotStopASave)
{
    dir_.write("TOLVA4.SVE.TMP", "left by a crash");
    dir_.write("Tolva4.Map.Tmp", "left by a crash");
    dir_.write("tolva4.sve", "old save");
    // The new temporary files have the lower-case names plus ".tmp". A lookup that ignores letter
    // case would take the stale files for them and rename the wrong bytes into the slot.
    SaveFileBytes files[2] = {{dir_.file("tolva4.sve"), {'n', 'e', 'w'}}, {dir_.file("tolva4.map"), {'m', 'a', 'p'}}};
    ASSERT_EQ(save_write_files_replacing(files, 2), 1) << g_save_errno;
    EXPECT_EQ(dir_.read("tolva4.sve"), "new");
    EXPECT_EQ(dir_.read("tolva4.map"), "map");
    EXPECT_EQ(dir_.read("TOLVA4.SVE.TMP"), "left by a crash");
    EXPECT_EQ(dir_.read("Tolva4.Map.Tmp"), "left by a crash");
    EXPECT_FALSE(dir_.exists("tolva4.sve.tmp"));
    EXPECT_FALSE(dir_.exists("tolva4.map.tmp"));
}

// ---- autosave and slots -------------------------------------------------------------------------------------------------

TEST_F(SaveGameTest, AnAdventureDuelHasNoAutosaveAndNothingToCopy)
{
    valdrenne_copy_cut(global_savegame_path, sizeof global_savegame_path, dir_.path().c_str());
    g_duel_run_mode = 4;
    EXPECT_EQ(TENTATIVE_savegame(10), 0);
    EXPECT_FALSE(dir_.exists("AUTOSAVE."));
    EXPECT_FALSE(dir_.exists("AUTOSAVE"));
    const std::string copy = dir_.file("copy.sav");
    EXPECT_EQ(copy_autosave_to_save_file(copy.c_str()), 0) << "nothing copied is no success";
    EXPECT_FALSE(dir_.exists("copy.sav"));

    g_duel_run_mode = 1;
    g_current_phase = 20;
    // The argument is the phase being entered. It is stored in the file as 2, while the live phase
    // is 20 again after the call.
    EXPECT_EQ(TENTATIVE_savegame(2), 1);
    ASSERT_TRUE(dir_.exists("AUTOSAVE."));
    EXPECT_EQ(g_current_phase, 20) << "the phase is put back";
    const std::string autosave = vtest::read_file(dir_.file("AUTOSAVE."));
    // The phase lies at 119892 in the block, after the 4 bytes of the version.
    EXPECT_EQ(int_at(std::vector<uint8_t>(autosave.begin(), autosave.end()), 4 + 119892), 2) << "the phase entered";
    EXPECT_EQ(copy_autosave_to_save_file(copy.c_str()), 1);
    EXPECT_EQ(vtest::read_file(copy), autosave);
}

TEST_F(SaveGameTest, SlotCharactersAreHexadecimalDigits)
{
    const struct {
        int n;
        char c;
    } cases[] = {{0, '0'}, {9, '9'}, {10, 'a'}, {11, 'b'}, {15, 'f'}, {16, 0}, {-1, 0}};
    for (const auto& c : cases) EXPECT_EQ(int_to_hex_digit(c.n), c.c) << c.n;
    // Slot 12 becomes the letter c in the file name. The comparison starts at the second character
    // because the drive letter in front can vary.
    save_set_slot_path(12, "map");
    EXPECT_STREQ(g_save_file_path + 1, ":TOLVAc.map");
}

// Holds what the hooks answer and what they were asked. It is kept in a global because the hooks
// are lambdas without captures.
struct ChooserScript {
    int answer = -1;
    int loads = 0;
    std::string loaded;
    int load_result = 1;
    int drive = 3;
    std::string menu;
};
ChooserScript g_chooser;

TEST_F(SaveGameTest, TheSlotChooserListsTheSlotsAndLoadsOnlyAChosenSlotThatHoldsAGame)
{
    vtest::ScopedEnv user("VALDRENNE_USER_DATA_DIR", dir_.path().c_str());
    // One byte is enough: the menu asks only whether the file is there, and the load itself goes
    // to the hook.
    vtest::write_file(dir_.file("tolva0.sve"), "x");
    vtest::write_file(dir_.file("tolva3.sve"), "x");
    static const SaveSlotHooks hooks = {
        [](const char* path) {
            ++g_chooser.loads;
            g_chooser.loaded = path;
            return g_chooser.load_result;
        },
        [](const char* text, int, int) {
            g_chooser.menu = text;
            return g_chooser.answer;
        },
        nullptr, nullptr, [] { return g_chooser.drive; }, [] { return "- empty -"; }, nullptr};
    save_set_slot_hooks(&hooks);
    char menu[1024];
    int valid = 0;
    build_duel_save_slot_menu(menu, sizeof menu, &valid);
    // The escape ends before the S, which is no hexadecimal digit; a text starting with a letter
    // from A to F would be drawn into it. The first line after the title is slot 0, and the loop
    // adds slots 1 to 9.
    std::string expected = "\x8CSelect Load File...\n OK\n";
    for (int slot = 1; slot <= 9; ++slot) expected += slot == 3 ? " OK\n" : " - empty -\n";
    EXPECT_EQ(std::string(menu), expected);
    // One bit for each slot that holds a game: slots 0 and 3 give 1 + 8 = 9.
    EXPECT_EQ(valid, (1 << 0) | (1 << 3));

    // Slot -1 asks the player, and any other number is used as given. Slot 11 lies outside the ten
    // menu lines and has no file here, yet it goes straight to the load hook, whose answer
    // decides. The menu's answer of 0 plays no part in that case.
    const struct {
        const char* what;
        int slot, answer, load_result, drive;
        int expected, loads;
    } cases[] = {
        {"a chosen slot with a game", -1, 3, 1, 3, 3, 1},
        {"a chosen empty slot", -1, 4, 1, 3, -1, 0},
        {"the choice cancelled", -1, -1, 1, 3, -1, 0},
        {"a given slot", 11, 0, 1, 3, 11, 1},
        {"a refused load", 0, 0, 0, 3, -1, 1},
        {"no save drive", 0, 0, 1, -1, -1, 0},
    };
    for (const auto& c : cases) {
        // A fresh script for every case, so the number of loads starts from 0 again.
        g_chooser = ChooserScript{};
        g_chooser.answer = c.answer;
        g_chooser.load_result = c.load_result;
        g_chooser.drive = c.drive;
        EXPECT_EQ(load_selected_duel_save_slot(c.slot), c.expected) << c.what;
        EXPECT_EQ(g_chooser.loads, c.loads) << c.what;
        if (c.loads > 0) {
            const char digit = int_to_hex_digit(c.slot == -1 ? c.answer : c.slot);
            EXPECT_EQ(g_chooser.loaded.substr(1), std::string(":TOLVA") + digit + ".SVE") << c.what;
        }
    }
}

}  // namespace
