// The duel's sounds through the real sound library on the dummy audio driver, over the generated sound files:
// which file each number plays and which slot it takes (the preloaded twenty, the shared slots and their least
// recently used one, the card sounds' own slots), the numbers that play nothing, the silence of the computer's
// simulated play, and the paths that do not fit.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "data/global_state.h"
#include "duel/duel_globals.h"
#include "duelscreen/duel_screen_table.h"
#include "duelscreen/duel_sounds.h"
#include "support/test_support.h"
#include "win32/magsnd_sdl_adapter.h"

namespace {

class DuelSounds : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new vtest::TempDir();
        ok_ = vtest::generate_data(folder_->path(), "sounds");
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(ok_);
        std::snprintf(global_duelsounds_path, sizeof global_duelsounds_path, "%s/DuelSounds", folder_->path().c_str());
        ASSERT_EQ(init_sound_dll(nullptr, 0, 1), 0);
        g_duel_ai_mode_state = 0;
        load_preloaded_duel_sounds();
    }
    void TearDown() override
    {
        sound_close();
        g_duel_ai_mode_state = 0;
    }
    // The decoded length of a file of the sounds folder: which file a slot holds.
    static uint32_t length_of(const char* file)
    {
        const std::string path = folder_->path() + "/DuelSounds/" + file;
        SDL_IOStream* io = SDL_IOFromFile(path.c_str(), "rb");
        SDL_AudioSpec spec{};
        Uint8* data = nullptr;
        uint32_t length = 0;
        if (io == nullptr || decode_wav_stream(io, &spec, &data, &length) != 0) return 0;
        SDL_free(data);
        return length;
    }
    static int slot_of(int key)
    {
        int slot = -1;
        return sound_is_loaded(key, &slot) ? slot : -1;
    }
    static inline vtest::TempDir* folder_ = nullptr;
    static inline bool ok_ = false;
};

TEST_F(DuelSounds, EachNumberPlaysItsFileFromItsSlot)
{
    struct Case {
        int n;
        const char* file;
        int slot;  // where it is loaded on first play
    };
    // Reached in an order that leaves every shared slot empty when its first number comes.
    const Case cases[] = {
        {2, "draw.wav", 2},          {19, "untap.wav", 19},       {20, "attack2.wav", 20},
        {36, "REDBLUE.wav", 21},     {44, "shell_loseduel.wav", 39}, {46, "card_451.wav", 46},
        {59, "toss.wav", 59},        {55, "card_452.wav", 55},    {60, "shell_valdrenne.wav", 60},
        {64, "shell_duelmenow.wav", 61}, {65, "exp1_openfoil.wav", 65}, {68, "exp1_backinpack.wav", 66},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(play_sound_effect(c.n), 1);
        const int slot = c.n < DUEL_PRELOADED_SOUNDS ? c.n : slot_of(c.n);
        EXPECT_EQ(slot, c.slot);
        ASSERT_GE(slot, 0);
        EXPECT_EQ(g_slots[slot].length, length_of(c.file));
        EXPECT_GT(g_slots[slot].length, 0u);
    }
    // The card sounds play at their own volume, never looping.
    EXPECT_EQ(g_slots[46].volume, 400);
    EXPECT_EQ(g_slots[46].loop.load(), 0);
    // The number keeps its slot: a second play loads nothing new.
    const uint32_t stamp = g_slots[39].lru_stamp;
    EXPECT_EQ(play_sound_effect(44), 1);
    EXPECT_EQ(slot_of(44), 39);
    EXPECT_GT(g_slots[39].lru_stamp, stamp);
}

TEST_F(DuelSounds, SharedSlotsGiveWayToTheLeastRecentlyUsed)
{
    for (int n : {20, 21, 22}) EXPECT_EQ(play_sound_effect(n), 1);
    EXPECT_EQ(slot_of(20), 20);
    EXPECT_EQ(slot_of(21), 21);
    EXPECT_EQ(slot_of(22), 22);
    EXPECT_EQ(play_sound_effect(21), 1);  // 20 is now the least recently used
    EXPECT_EQ(play_sound_effect(23), 1);
    EXPECT_EQ(slot_of(23), 20);
    EXPECT_EQ(slot_of(20), -1) << "evicted";
    EXPECT_EQ(g_slots[20].length, length_of("destroy.wav"));
    // The colour-change sounds share one slot.
    EXPECT_EQ(play_sound_effect(39), 1);
    EXPECT_EQ(play_sound_effect(40), 1);
    EXPECT_EQ(slot_of(40), 39);
    EXPECT_EQ(slot_of(39), -1);
    EXPECT_EQ(g_slots[39].length, length_of("changet.wav"));
}

TEST_F(DuelSounds, NothingIsPlayedAbove68DuringSimulationOrForAPathThatDoesNotFit)
{
    EXPECT_EQ(play_sound_effect(69), 0);
    EXPECT_EQ(play_sound_effect(200), 0);
    EXPECT_EQ(play_sound_effect(-1), 0);
    g_duel_ai_mode_state = 1;
    EXPECT_EQ(play_sound_effect(2), 0);
    EXPECT_EQ(play_sound_effect(30), 0);
    EXPECT_EQ(slot_of(30), -1) << "nothing loaded while the computer simulates";
    EXPECT_EQ(duel_screen_table()->play_sound_effect(24), 0) << "the screen's table plays through the same rule";
    g_duel_ai_mode_state = 0;
    EXPECT_EQ(duel_screen_table()->play_sound_effect(24), 1);
    EXPECT_EQ(slot_of(24), 20);

    char path[DUEL_SOUND_PATH_BYTES];
    EXPECT_EQ(build_duel_sound_path(path, 39), 0) << "an empty entry";
    EXPECT_EQ(build_duel_sound_path(path, 45), 1);
    EXPECT_NE(std::strstr(path, "\\shell_loseduel.wav"), nullptr);
    // A folder whose path leaves room for a short name but not for "\shell_loseduel.wav".
    constexpr int kFolder = DUEL_SOUND_PATH_BYTES - 16;
    std::memset(global_duelsounds_path, 'd', kFolder);
    global_duelsounds_path[kFolder] = '\0';
    EXPECT_EQ(build_duel_sound_path(path, 45), 0) << "the buffer does not hold it";
    EXPECT_EQ(play_sound_effect(45), 0);
    EXPECT_EQ(build_duel_sound_path(path, 4), 1) << "a short name still fits";
}

}  // namespace
