// The adventure's sounds on the sound library with SDL's dummy audio device: the preloaded walking and birdsong
// slots, the wrappers' percent units, the birdsong that changes within its colour, and the file test.
#include "adventure_fixture.h"

#include <set>

#include "adventure/adventure_sound.h"
#include "win32/magsnd_sdl_adapter.h"
#include "win32/rng.h"

ADVENTURE_TEST_FILE(advtest::kAdventureFamilies);

namespace {

using namespace advtest;

class Sounds : public AdventureTest {
protected:
    void SetUp() override
    {
        AdventureTest::SetUp();
        ASSERT_EQ(init_sound_dll(nullptr, 0, 1), 0);
    }
    void TearDown() override
    {
        sound_close();
        AdventureTest::TearDown();
    }
    // The decoded length of a sound file, through a scratch slot.
    static uint32_t decoded_length(const char* path)
    {
        constexpr int kScratch = 250;
        sound_unload(kScratch);
        EXPECT_EQ(sound_load(path, kScratch, nullptr), 0) << path;
        const uint32_t length = g_slots[kScratch].length;
        sound_unload(kScratch);
        return length;
    }
};

TEST_F(Sounds, PreloadingFillsTheWalkingAndBirdsongSlotsOnce)
{
    PreloadWorldAmbientSounds();
    for (int slot = 0; slot < 15; ++slot) EXPECT_EQ(g_slots[slot].loaded, 1) << slot;
    EXPECT_EQ(g_slots[15].loaded, 0);
    const uint32_t loads = g_lru_clock;
    PreloadWorldAmbientSounds();
    EXPECT_EQ(g_lru_clock, loads) << "no slot is loaded again";
    // Slot 2c - 2 is colour c's left step: the blue left step sits in slot 2.
    EXPECT_EQ(g_slots[2].length, decoded_length("x:sound\\bwalkl.wav"));
    EXPECT_EQ(g_slots[13].length, decoded_length("x:sound\\rbird1.wav"));
}

TEST_F(Sounds, TheWrappersConvertPercentUnits)
{
    PlaySoundEffectOnChannel("x:sound\\button2.wav", ADVENTURE_SOUND_EFFECT_SLOT, 100, 100, 0);
    const SoundSlot& s = g_slots[ADVENTURE_SOUND_EFFECT_SLOT];
    ASSERT_EQ(s.loaded, 1);
    EXPECT_EQ(s.volume, 400);
    EXPECT_EQ(s.pitch, 22050);
    EXPECT_EQ(s.loop.load(), 0);
    PlaySoundWithPitchAndPan(ADVENTURE_SOUND_EFFECT_SLOT, 50, 50, 25);
    EXPECT_EQ(s.volume, 200);
    EXPECT_EQ(s.pitch, 11025) << "a pitch of 50 plays at half of 22050 Hz";
    EXPECT_EQ(s.pan, 100);
    PlaySoundWithPan(ADVENTURE_SOUND_EFFECT_SLOT, 10, -25);
    EXPECT_EQ(s.pitch, 22050);
    EXPECT_EQ(s.pan, -100);
    PlayLoopingSoundWithPan(ADVENTURE_SOUND_EFFECT_SLOT, 100, 0);
    EXPECT_EQ(s.loop.load(), 1);
    LoadLoopingSound("x:sound\\locmus1.wav", ADVENTURE_SOUND_MUSIC_SLOT);
    EXPECT_EQ(g_slots[ADVENTURE_SOUND_MUSIC_SLOT].loop.load(), 1);
    EXPECT_EQ(LoadSoundWithDriveFallback("x:sound\\reward.wav", 20, nullptr), 0);
    EXPECT_EQ(g_slots[20].loaded, 1);
    // A file that is not there leaves its slot empty, and playing it does nothing.
    PlaySoundEffectOnChannel("x:sound\\nosuch.wav", 21, 100, 100, 0);
    EXPECT_EQ(g_slots[21].loaded, 0);
}

TEST_F(Sounds, BirdsongPlaysInItsRangeAndChangesWithinItsColour)
{
    PreloadWorldAmbientSounds();
    const struct {
        int colour;
        std::vector<const char*> files;
    } colours[] = {
        {1, {"x:sound\\kbird1.wav", "x:sound\\kland1.wav", "x:sound\\kland2.wav"}},
        {2, {"x:sound\\bbird1.wav", "x:sound\\bland1.wav", "x:sound\\bland2.wav"}},
        {3, {"x:sound\\gbird1.wav", "x:sound\\gland1.wav"}},
        {4, {"x:sound\\rbird1.wav", "x:sound\\rland1.wav"}},
        {5, {"x:sound\\wbird1.wav", "x:sound\\wland1.wav"}},
    };
    valdrenne_srand(3);
    for (const auto& c : colours) {
        SCOPED_TRACE(c.colour);
        std::set<uint32_t> lengths;
        for (const char* f : c.files) lengths.insert(decoded_length(f));
        const SoundSlot& slot = g_slots[c.colour + 9];
        int replaced = 0;
        for (int i = 0; i < 30; ++i) {
            // A play counts once on the library's clock, a play and a new load twice.
            const uint32_t before = g_lru_clock;
            UpdateAmbientWizardColorSound(c.colour);
            ASSERT_EQ(slot.loaded, 1);
            EXPECT_EQ(lengths.count(slot.length), 1u) << "a sound of another colour";
            replaced += g_lru_clock - before == 2;
        }
        EXPECT_GT(replaced, 3) << "one play in three swaps the sound";
        EXPECT_LT(replaced, 20);
    }
    // The pitch lies between 70 and 119 percent of 22050 Hz.
    for (int i = 0; i < 20; ++i) {
        UpdateAmbientWizardColorSound(4);
        EXPECT_GE(g_slots[13].pitch, 15435);
        EXPECT_LE(g_slots[13].pitch, 26239);
    }
    // Colour 0 plays nothing and changes nothing.
    const uint32_t before = g_lru_clock;
    UpdateAmbientWizardColorSound(0);
    UpdateAmbientWizardColorSound(6);
    EXPECT_EQ(g_lru_clock, before);
}

TEST_F(Sounds, AFileExistsWhenTheFileLayerOpensIt)
{
    EXPECT_EQ(FileExists("advButtons.txt"), 1);
    EXPECT_EQ(FileExists("ADVBUTTONS.TXT"), 1) << "any letter case";
    EXPECT_EQ(FileExists("sound\\button2.wav"), 1);
    EXPECT_EQ(FileExists("no-such-file.txt"), 0);
}

}  // namespace
