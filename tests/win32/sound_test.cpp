// The sound library and its entry points on SDL's dummy audio driver, which consumes queued audio in real
// time: loading by slot and path, the WAV checks, keys and the least-recently-used choice, gain and rate, loops,
// stopping, and a sound draining to its end.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "support/held_audio.h"
#include "support/test_support.h"
#include "win32/asset_manager.h"
#include "win32/clock.h"
#include "win32/magsnd_sdl_adapter.h"
#include "win32/media_fixtures.h"
#include "win32/library_output.h"
#include "win32/sdl.h"

namespace {

// Default rate of the generated files. One channel holds two bytes a frame, so the usual 100 ms is
// 2205 frames or 4410 bytes of sound.
constexpr int kRate = 22050;

// Starts the library on a fresh asset root for each test. The slot table g_slots is global and
// outlives the fixture object, so tests stay independent only because TearDown closes the library,
// which empties the slots.
class SoundLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        valdrenne_assets_set_root(root_.path().c_str());
        ASSERT_EQ(init_sound_dll(nullptr, 0, 1), 0);
    }
    void TearDown() override
    {
        // Closing comes first, while the asset root is still set; root_ itself is destroyed only
        // after TearDown has returned, so the library is not left pointing at a folder that is
        // gone.
        sound_close();
        valdrenne_assets_set_root(nullptr);
    }

    // A WAV under the asset root; returns its path relative to the root.
    std::string put_wav(const std::string& relative, int rate = kRate, int ms = 100, int channels = 1)
    {
        // The length is given in milliseconds and turned into frames at the file's own rate.
        // Writing the same relative name again replaces the file, which does not touch a sound
        // already loaded from it.
        root_.write(relative, mediafix::wav(rate, channels, mediafix::frames_for_ms(rate, ms)));
        return relative;
    }

    // Polls (real time) until the condition holds; false after five seconds.
    static bool wait_for(const std::function<bool()>& condition)
    {
        // Up to 1000 checks, 5 ms apart. The five seconds count the sleeps asked for, so a loaded
        // machine may wait longer, while a condition that already holds returns without sleeping.
        for (int waited = 0; waited < 5000; waited += 5) {
            if (condition()) return true;
            SDL_Delay(5);
        }
        // One last look after the final sleep, so that a condition met during it still counts.
        return condition();
    }

    // Reads the state through the public call rather than from the slot. EXPECT is used because
    // gtest's ASSERT macros return void and do not compile in a function that returns a value.
    static int state_of(int slot)
    {
        // Neither 0 nor 1, so a call that answers 0 but writes nothing cannot pass for a real
        // state.
        int playing = -1;
        EXPECT_EQ(sound_get_state(slot, &playing), 0);
        return playing;
    }

    vtest::TempDir root_;
};

// Builds a parameter block; fields not named here are zero. The defaults mean the file's own rate,
// no loop and key 0. Volume has no default because 0 is silence, and 400 is full gain.
SoundParams params(int volume, int frequency = 0, uint32_t flags = 0, int key = 0)
{
    SoundParams p{};
    p.volume = volume;
    p.frequency = frequency;
    p.flags = flags;
    p.key = key;
    return p;
}

// ---- start-up and slot numbers ------------------------------------------------------------------------------

TEST(SoundLibraryStart, CallsBeforeStartAnswerNotStarted)
{
    // A plain test, since the SoundLibrary fixture would already have started the library. The
    // answers used throughout are bare numbers: 0 done, 1 an empty slot or a failed load, 2 a slot
    // already taken, 4 not started, 5 a bad argument.
    vtest::TempDir root;
    root.write("a.wav", mediafix::wav(kRate, 1, 1000));
    valdrenne_assets_set_root(root.path().c_str());
    // The file exists and the slot number is valid, so the 4 can only come from the library not
    // having been started.
    EXPECT_EQ(sound_load("a.wav", 0, nullptr), 4);
    EXPECT_EQ(sound_play(0, nullptr), 4);
    EXPECT_FALSE(g_slots[0].loaded);

    // A made-up handle, good enough because it is only compared with what GetSndHWND hands back.
    HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000));
    ASSERT_EQ(init_sound_dll(window, 0, 1), 0);
    EXPECT_EQ(GetSndHWND(), window);
    EXPECT_EQ(sound_load("a.wav", 0, nullptr), 0);
    sound_close();
    EXPECT_EQ(GetSndHWND(), nullptr);
    EXPECT_FALSE(g_slots[0].loaded) << "closing empties every slot";
    EXPECT_EQ(sound_load("a.wav", 0, nullptr), 4) << "closing marks the library not started";
    valdrenne_assets_set_root(nullptr);
}

TEST_F(SoundLibrary, EverySlotCallRefusesSlotsOutsideTheTable)
{
    // The file must exist for the two entries that load: otherwise a wrong slot and a missing file
    // could not be told apart.
    ASSERT_EQ(sound_load(put_wav("a.wav").c_str(), 0, nullptr), 0);
    SoundParams p = params(400);
    struct Call {
        const char* name;
        std::function<int(int)> call;
    };
    // Each call is reduced to a function of the slot alone. The other arguments are valid, so a 5
    // can only be about the slot. A new entry point that takes a slot belongs in this list.
    const std::vector<Call> calls = {
        {"sound_load", [](int s) { return sound_load("a.wav", s, nullptr); }},
        {"sound_unload", [](int s) { return sound_unload(s); }},
        {"sound_play", [&](int s) { return sound_play(s, &p); }},
        {"sound_stop", [](int s) { return sound_stop(s); }},
        {"set_sound_loop", [](int s) { return set_sound_loop(s, 1); }},
        {"sound_set_vol", [](int s) { return sound_set_vol(s, 100); }},
        {"play_snd_marker", [](int s) { return play_snd_marker(s); }},
        {"sound_get_state", [](int s) { int on = 0; return sound_get_state(s, &on); }},
        {"PlaySndFile", [](int s) { return PlaySndFile("a.wav", s, nullptr); }},
        {"SetPitch", [](int s) { return SetPitch(s, 11025); }},
        {"SetPan", [](int s) { return SetPan(s, 10); }},
        {"GetSndTime", [](int s) { uint32_t ms = 0; return GetSndTime(s, &ms); }},
    };
    // The table runs from 0 to 271. 272 is the first index past it; the negative numbers would
    // slip through a check on the upper end alone.
    for (int slot : {272, 273, 100000, INT_MAX, -1, -272, INT_MIN}) {
        for (const Call& c : calls) EXPECT_EQ(c.call(slot), 5) << c.name << " slot " << slot;
    }
    for (const Call& c : calls) {
        // The two loading calls are left out because they would fill slot 271, and the calls after
        // them would no longer find it empty. The answer 1 instead of 5 shows that 271 itself is a
        // legal slot.
        if (std::string(c.name) != "sound_load" && std::string(c.name) != "PlaySndFile") {
            EXPECT_EQ(c.call(271), 1) << c.name << " on the last slot, empty";
        }
    }
}

TEST_F(SoundLibrary, LeastRecentlyUsedRangeIsChecked)
{
    // A value that is no slot, so the later check can tell that the refused calls left it alone.
    int slot = -7;
    EXPECT_EQ(sound_get_lru(nullptr, 0, 3), 5);
    EXPECT_EQ(sound_get_lru(&slot, -1, 3), 5);
    // A first slot above the last is refused. Both ends belong to the range: 270 to 272 reaches
    // one past the table, while 271 to 271 is a valid range of one slot.
    EXPECT_EQ(sound_get_lru(&slot, 5, 4), 5);
    EXPECT_EQ(sound_get_lru(&slot, 270, 272), 5);
    EXPECT_EQ(slot, -7);
    EXPECT_EQ(sound_get_lru(&slot, 271, 271), 0);
    EXPECT_EQ(slot, 271);
}

// ---- loading ------------------------------------------------------------------------------------------------

TEST_F(SoundLibrary, PathsMapToTheAssetFolderOrStayAsGiven)
{
    // The asset folder's copy runs at 11025 Hz and the decoys at 8000 Hz, so the rate found in the
    // slot shows which file was opened.
    put_wav("sounds/Hit.wav", 11025);
    // The same name outside the asset folder, at another rate, tells which file a path reached.
    vtest::TempDir cwd;
    // On a Unix file system "C:" is an ordinary folder name, so C:/sounds/Hit.wav is a relative
    // path that leads here from the working folder.
    cwd.write("C:/sounds/Hit.wav", mediafix::wav(8000, 1, 800));
    // A bait: a relative path looked up in the working folder instead of the asset root would find
    // this file and show 8000.
    cwd.write("sounds/Hit.wav", mediafix::wav(8000, 1, 800));
    vtest::ScopedChdir in_cwd(cwd.path());
    std::string absolute = root_.file("sounds/Hit.wav");

    struct Case {
        std::string path;
        int rate;  // 0: the load fails
    };
    const std::vector<Case> cases = {
        {"x:\\sounds\\Hit.wav", 11025},       // the game's own drive: the asset folder
        {"X:/sounds/Hit.wav", 11025},
        {"x:sounds\\Hit.wav", 11025},         // a drive without a separator: dropped
        {"q:sounds\\Hit.wav", 11025},
        {"sounds\\Hit.wav", 11025},           // relative: the asset folder, not the working folder
        {"x:\\SOUNDS\\hit.WAV", 11025},       // letter case resolved by the file layer
        {"C:\\sounds\\Hit.wav", 8000},        // another drive: C:/sounds/Hit.wav as it stands
        {absolute, 11025},
        {"\\sounds\\Hit.wav", 0},             // /sounds/Hit.wav does not exist
        {"x:\\sounds\\Missing.wav", 0},
    };
    // Each case needs a slot of its own. An occupied slot answers 0 and keeps its old sound, so a
    // reused one would show the rate of an earlier case.
    int slot = 0;
    for (const Case& c : cases) {
        int answer = sound_load(c.path.c_str(), slot, nullptr);
        if (c.rate == 0) {
            EXPECT_EQ(answer, 1) << c.path;
            EXPECT_FALSE(g_slots[slot].loaded) << c.path;
        } else {
            ASSERT_EQ(answer, 0) << c.path;
            EXPECT_EQ(g_slots[slot].spec.freq, c.rate) << c.path;
        }
        ++slot;
    }
}

TEST_F(SoundLibrary, FileSizeAndHeaderChecks)
{
    std::string good = mediafix::wav(kRate, 1, 200);
    std::string riff_too_big = good;
    // The RIFF size sits at offset 4, low byte first. Three bytes of 0x7F make it 8355711, against
    // a limit of 4194304 and a file of 444 bytes.
    riff_too_big[4] = riff_too_big[5] = riff_too_big[6] = '\x7F';  // far beyond the file and 4 MiB
    std::string not_wave = good;
    // Bytes 8 to 11 hold the form type. The RIFF header and the sizes stay valid, so only the type
    // can be the cause of the refusal.
    not_wave.replace(8, 4, "AVI ");
    std::string data_beyond_file = good;  // a data chunk claiming 4 GiB: refused before anything is allocated
    data_beyond_file.replace(40, 4, "\x00\x00\x00\xF0");
    std::string wave_first = "WAVE" + good.substr(12);
    wave_first.replace(32, 4, "\x00\x00\x00\xF0");
    std::string empty_data = mediafix::wav(kRate, 1, 0);  // 44 bytes, nothing to play
    // Just over 4 MiB of file, and a header that still claims a sane size.
    std::string huge = mediafix::wav(kRate, 1, (4194304 - 44) / 2 + 1);

    struct Case {
        const char* name;
        std::string bytes;
        int answer;
    };
    const std::vector<Case> cases = {
        {"good", good, 0},
        {"43 bytes", good.substr(0, 43), 1},
        {"riff size beyond the file", riff_too_big, 1},
        {"riff without WAVE", not_wave, 1},
        {"no riff at all", std::string(100, 'z'), 1},
        {"data chunk beyond the file", data_beyond_file, 1},
        {"no riff, data chunk beyond the file", wave_first, 1},
        {"44 bytes without samples", empty_data, 1},
        {"4 MiB + 2 bytes", huge, 1},
        {"4 MiB exactly", mediafix::wav(kRate, 1, (4194304 - 44) / 2), 0},
    };
    // Checks the fixture generator rather than the library: if its header size changed, the
    // boundary cases would no longer sit on the boundary.
    ASSERT_EQ(empty_data.size(), 44u);
    ASSERT_GT(huge.size(), 4194304u);
    int slot = 30;
    for (const Case& c : cases) {
        // All cases share one file name, so each must be loaded before the next one overwrites it.
        // The slot moves on each time, so no result is left over from the case before.
        root_.write("case.wav", c.bytes);
        EXPECT_EQ(sound_load("case.wav", slot, nullptr), c.answer) << c.name;
        EXPECT_EQ(g_slots[slot].loaded, c.answer == 0 ? 1 : 0) << c.name;
        // A refused file must leave the slot as empty as before: no buffer kept, and a play
        // answers 1 as for any empty slot.
        if (c.answer != 0) {
            EXPECT_EQ(g_slots[slot].data, nullptr) << c.name;
            EXPECT_EQ(sound_play(slot, nullptr), 1) << c.name;
        }
        ++slot;
    }
}

// A sound the data folder does not hold whole is not heard: the file is named as the folder holds it, once for the
// run, and whether it is missing or damaged.
TEST_F(SoundLibrary, ASoundThatCannotBePlayedIsNamedOnce)
{
    // A hundred letters are no WAV, which makes this file the damaged one; gone.wav is not written
    // at all. As a name is told once for the run, another test failing on these same names earlier
    // in the process would use up the expected lines.
    root_.write("sound/hit.wav", std::string(100, 'z'));
    testing::internal::CaptureStderr();
    // The second round goes to fresh slots, 41 and 43. The loads fail again with 1 but add no
    // line, so the record of what has been said goes by file and not by slot.
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(sound_load("x:sound\\gone.wav", 40 + k, nullptr), 1);
        EXPECT_EQ(sound_load("x:sound\\hit.wav", 42 + k, nullptr), 1);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "valdrenne: the sound sound/gone.wav is missing from the data folder; the game goes on without it\n"
              "valdrenne: the sound sound/hit.wav is damaged; the game goes on without it\n");
}

TEST_F(SoundLibrary, LoadFillsTheSlotAndAnOccupiedSlotKeepsItsSound)
{
    put_wav("first.wav", 11025, 50);
    put_wav("second.wav", 44100, 50, 2);
    SoundParams block = params(100, 0, 0, 77);
    ASSERT_EQ(sound_load("first.wav", 9, &block), 0);
    // A reference into the global table, not a copy, so the checks further down see what later
    // loads and unloads do to the slot.
    const SoundSlot& slot = g_slots[9];
    EXPECT_EQ(slot.loaded, 1);
    EXPECT_EQ(slot.key, 77);
    EXPECT_EQ(slot.volume, 400) << "the volume of a load block is not read";
    // Without a play yet, the pitch is the rate found in the file. The length below is in bytes,
    // two for each mono frame.
    EXPECT_EQ(slot.pitch, 11025);
    EXPECT_EQ(slot.spec.channels, 1);
    EXPECT_EQ(slot.length, mediafix::frames_for_ms(11025, 50) * 2);

    SoundParams other = params(400, 0, 0, 88);
    // The answer is 0 although second.wav was not taken: neither its rate nor the key 88 reaches
    // the slot. PlaySndFile answers 2 in the same situation, so only there can a caller notice. To
    // replace a sound, unload the slot first.
    EXPECT_EQ(sound_load("second.wav", 9, &other), 0);
    EXPECT_EQ(slot.spec.freq, 11025) << "the sound already there stays";
    EXPECT_EQ(slot.key, 77);
    EXPECT_EQ(PlaySndFile("second.wav", 9, nullptr), 2);

    ASSERT_EQ(sound_load("second.wav", 10, nullptr), 0);
    EXPECT_EQ(g_slots[10].key, 0) << "no block, key 0";
    EXPECT_EQ(sound_load(nullptr, 11, nullptr), 5);
    EXPECT_EQ(sound_load("", 11, nullptr), 5);

    EXPECT_EQ(sound_unload(9), 0);
    EXPECT_FALSE(slot.loaded);
    EXPECT_EQ(slot.data, nullptr);
    EXPECT_EQ(sound_unload(9), 1);
    EXPECT_EQ(sound_load("second.wav", 9, nullptr), 0) << "an emptied slot takes a new sound";
    EXPECT_EQ(slot.spec.freq, 44100);
}

TEST_F(SoundLibrary, KeysFindTheLowestLoadedSlot)
{
    put_wav("k.wav");
    SoundParams k5 = params(0, 0, 0, 5);
    SoundParams k6 = params(0, 0, 0, 6);
    // The higher slot is filled first, so finding 12 proves that the search goes by slot number
    // and not by order of loading.
    ASSERT_EQ(sound_load("k.wav", 40, &k5), 0);
    ASSERT_EQ(sound_load("k.wav", 12, &k5), 0);
    ASSERT_EQ(sound_load("k.wav", 13, &k6), 0);
    int slot = -1;
    // Here 1 means found and 0 not found, the reverse of the calls that answer 0 on success. The
    // slot pointer may be null when only the yes or no matters.
    EXPECT_EQ(sound_is_loaded(5, &slot), 1);
    EXPECT_EQ(slot, 12);
    EXPECT_EQ(sound_is_loaded(6, nullptr), 1);
    EXPECT_EQ(sound_is_loaded(7, &slot), 0);
    EXPECT_EQ(slot, 12) << "nothing written when not found";
    sound_unload(12);
    EXPECT_EQ(sound_is_loaded(5, &slot), 1);
    EXPECT_EQ(slot, 40);
}

// ---- the least recently used slot ---------------------------------------------------------------------------

TEST_F(SoundLibrary, LeastRecentlyUsedFollowsLoadsAndPlays)
{
    put_wav("e.wav", kRate, 30);
    int slot = -1;
    ASSERT_EQ(sound_get_lru(&slot, 20, 22), 0);
    EXPECT_EQ(slot, 20) << "an empty slot first";
    ASSERT_EQ(sound_load("e.wav", 20, nullptr), 0);
    ASSERT_EQ(sound_get_lru(&slot, 20, 22), 0);
    EXPECT_EQ(slot, 21);
    // Slots 20 and 22 are now loaded and 21 is not. An empty slot wins over a loaded one, however
    // old that one is.
    ASSERT_EQ(sound_load("e.wav", 22, nullptr), 0);
    ASSERT_EQ(sound_get_lru(&slot, 20, 22), 0);
    EXPECT_EQ(slot, 21) << "the first empty slot, not the oldest loaded one";
    // The range is now full, loaded in the order 20, 22, 21, so a load counts as a use and 20 is
    // the oldest.
    ASSERT_EQ(sound_load("e.wav", 21, nullptr), 0);
    ASSERT_EQ(sound_get_lru(&slot, 20, 22), 0);
    EXPECT_EQ(slot, 20) << "all loaded: the oldest load";

    // Last used in the order 21, 22, 20: 21 is evicted next.
    for (int s : {21, 22, 20}) ASSERT_EQ(sound_play(s, nullptr), 0);
    ASSERT_EQ(sound_get_lru(&slot, 20, 22), 0);
    EXPECT_EQ(slot, 21);

    // A failed play does not count as a use; stopping and volume changes do not either.
    EXPECT_EQ(sound_play(23, nullptr), 1);
    sound_stop(21);
    sound_set_vol(21, 50);
    ASSERT_EQ(sound_get_lru(&slot, 20, 22), 0);
    EXPECT_EQ(slot, 21);

    // The duel screen's eviction: unload the chosen slot, load the new sound, play it; the next choice moves on.
    ASSERT_EQ(sound_unload(slot), 0);
    SoundParams key = params(300, 0, 0, 23);
    ASSERT_EQ(sound_load("e.wav", slot, &key), 0);
    ASSERT_EQ(sound_play(slot, nullptr), 0);
    ASSERT_EQ(sound_get_lru(&slot, 20, 22), 0);
    EXPECT_EQ(slot, 22);
}

// ---- gain, rate and loops -----------------------------------------------------------------------------------

TEST_F(SoundLibrary, VolumeBecomesTheStreamGain)
{
    put_wav("v.wav", kRate, 2000);
    ASSERT_EQ(sound_load("v.wav", 50, nullptr), 0);
    struct Case {
        bool with_block;
        int volume;
        float gain;
        int stored;
    };
    // The gain is the volume divided by 400, held at 1: 200 gives 0.5, and 800 gives 1.0 rather
    // than 2.0. A negative volume plays at full gain. The slot stores the number as given, 800 and
    // -1 included. The last row has no block: it goes back to 400 instead of keeping the -1 of the
    // row before.
    const std::vector<Case> cases = {
        {true, 200, 0.5f, 200},  {true, 400, 1.0f, 400}, {true, 800, 1.0f, 800}, {true, 0, 0.0f, 0},
        {true, 100, 0.25f, 100}, {true, -1, 1.0f, -1},   {false, 0, 1.0f, 400},
    };
    for (const Case& c : cases) {
        SoundParams p = params(c.volume);
        ASSERT_EQ(sound_play(50, c.with_block ? &p : nullptr), 0) << c.volume;
        ASSERT_NE(g_slots[50].stream, nullptr);
        EXPECT_FLOAT_EQ(SDL_GetAudioStreamGain(g_slots[50].stream), c.gain) << c.volume;
        EXPECT_EQ(g_slots[50].volume, c.stored) << c.volume;
    }
    EXPECT_EQ(sound_set_vol(50, 300), 0);
    EXPECT_FLOAT_EQ(SDL_GetAudioStreamGain(g_slots[50].stream), 0.75f) << "a change reaches the playing stream";
    // The extreme negative value follows the same rule as -1: full gain, and stored unchanged.
    EXPECT_EQ(sound_set_vol(50, INT_MIN), 0);
    EXPECT_FLOAT_EQ(SDL_GetAudioStreamGain(g_slots[50].stream), 1.0f);
    EXPECT_EQ(g_slots[50].volume, INT_MIN);
    // Stopping drops the stream, so the next call has nothing to set a gain on and must still
    // succeed.
    sound_stop(50);
    EXPECT_EQ(sound_set_vol(50, 100), 0) << "without a stream the volume is only stored";
    EXPECT_EQ(g_slots[50].volume, 100);
}

TEST_F(SoundLibrary, FrequencyBecomesTheRateRatio)
{
    put_wav("f.wav", 22050, 2000);
    ASSERT_EQ(sound_load("f.wav", 51, nullptr), 0);
    struct Case {
        int frequency;
        float ratio;
        int pitch;
    };
    // The ratio is the frequency over the file's 22050 Hz, kept within SDL's range of 0.01 to 100:
    // 10000000 would be about 453 and becomes 100, and 1 becomes 0.01. Zero means the own rate and
    // stores 22050. A negative frequency also plays at the own rate, but -5 is what the slot
    // stores.
    const std::vector<Case> cases = {
        {44100, 2.0f, 44100}, {11025, 0.5f, 11025}, {10000000, 100.0f, 10000000},
        {1, 0.01f, 1},        {0, 1.0f, 22050},     {-5, 1.0f, -5},
    };
    for (const Case& c : cases) {
        SoundParams p = params(400, c.frequency);
        ASSERT_EQ(sound_play(51, &p), 0) << c.frequency;
        EXPECT_FLOAT_EQ(SDL_GetAudioStreamFrequencyRatio(g_slots[51].stream), c.ratio) << c.frequency;
        EXPECT_EQ(g_slots[51].pitch, c.pitch) << c.frequency;
    }
    // 66150 over 22050 is 3. The change reaches the stream that is already playing, with no new
    // play needed.
    EXPECT_EQ(SetPitch(51, 66150), 0);
    EXPECT_FLOAT_EQ(SDL_GetAudioStreamFrequencyRatio(g_slots[51].stream), 3.0f);
    ASSERT_EQ(sound_play(51, nullptr), 0);
    EXPECT_FLOAT_EQ(SDL_GetAudioStreamFrequencyRatio(g_slots[51].stream), 1.0f) << "no block: the own rate";
    EXPECT_EQ(SetPan(51, -30), 0);
    EXPECT_EQ(g_slots[51].pan, -30);
}

TEST_F(SoundLibrary, LoopFlagComesFromTheBlockOrFromBefore)
{
    put_wav("l.wav", kRate, 20);
    ASSERT_EQ(sound_load("l.wav", 60, nullptr), 0);
    SoundParams once = params(400, 0, 4);  // bit 2, as the callers set it, is not a loop
    ASSERT_EQ(sound_play(60, &once), 0);
    EXPECT_EQ(g_slots[60].loop.load(), 0);

    // The block still has no loop bit. A play can switch the loop on but does not switch it off,
    // which is why the loop is cleared by hand before the next case.
    ASSERT_EQ(set_sound_loop(60, 1), 0);
    ASSERT_EQ(sound_play(60, &once), 0);
    EXPECT_EQ(g_slots[60].loop.load(), 1) << "a loop set before play stays";

    ASSERT_EQ(set_sound_loop(60, 0), 0);
    // 5 is bit 2 plus bit 0, and bit 0 is the loop.
    SoundParams loop = params(400, 0, 5);
    ASSERT_EQ(sound_play(60, &loop), 0);
    EXPECT_EQ(g_slots[60].loop.load(), 1);
    // A nonzero argument is stored as 1, not as the 7 that was passed.
    ASSERT_EQ(set_sound_loop(60, 7), 0);
    EXPECT_EQ(g_slots[60].loop.load(), 1);
}

// ---- playing to the end, looping and stopping ---------------------------------------------------------------

TEST_F(SoundLibrary, PlayPrimesTheStreamFromTheStart)
{
    put_wav("p.wav", kRate, 500);
    ASSERT_EQ(sound_load("p.wav", 70, nullptr), 0);
    // The clock has to be replaced before the play, which records the start time from it. From
    // then on the elapsed time moves only when the test advances it: 5250 less 5000 is 250,
    // however long the audio really ran.
    vtest::ScopedVirtualClock clock(5000, 0);
    ASSERT_EQ(sound_play(70, nullptr), 0);
    const SoundSlot& slot = g_slots[70];
    EXPECT_EQ(slot.playing.load(), 1);
    // Play itself feeds the first bytes, so the position is past zero at once. The check is for at
    // least that much, because the device may already have asked for more.
    EXPECT_GE(slot.position.load(), static_cast<uint32_t>(VALDRENNE_SOUND_PRIME_BYTES));
    EXPECT_EQ(slot.start_time, 5000u);
    valdrenne_clock_advance(250);
    uint32_t ms = 0;
    EXPECT_EQ(GetSndTime(70, &ms), 0);
    EXPECT_EQ(ms, 250u);
    // A null pointer for the time is accepted on a loaded slot.
    EXPECT_EQ(GetSndTime(70, nullptr), 0);
}

TEST_F(SoundLibrary, ASoundDrainsAndItsStreamIsCollected)
{
    put_wav("short.wav", kRate, 60);
    ASSERT_EQ(sound_load("short.wav", 80, nullptr), 0);
    {
        // The sound lasts only 60 ms and could run out between the play and the checks on a slow
        // machine. The device is held for this block alone; it must be let go before the wait
        // below, or the sound would not drain.
        vtest::HeldPlaybackDevice held;
        ASSERT_EQ(sound_play(80, nullptr), 0);
        EXPECT_EQ(state_of(80), 1);
        update_snd();
        EXPECT_NE(g_slots[80].stream, nullptr) << "a playing sound keeps its stream";
    }

    // The end comes in two steps. The drained sound first reports that it no longer plays, with
    // its position still at the full length and its stream still there. Then update_snd removes
    // the stream and sets the position back to 0.
    ASSERT_TRUE(wait_for([] { return state_of(80) == 0; })) << "the sound never finished";
    EXPECT_EQ(g_slots[80].playing.load(), 0);
    EXPECT_EQ(g_slots[80].position.load(), g_slots[80].length) << "every byte was fed";
    ASSERT_NE(g_slots[80].stream, nullptr) << "the stream waits for collection";
    update_snd();
    EXPECT_EQ(g_slots[80].stream, nullptr);
    EXPECT_EQ(g_slots[80].position.load(), 0u);
    EXPECT_TRUE(g_slots[80].loaded) << "the sound stays loaded";
    EXPECT_EQ(state_of(80), 0);

    // Held again, for the same reason: the replayed sound must still be playing when its state is
    // read.
    vtest::HeldPlaybackDevice held;
    EXPECT_EQ(play_snd_marker(80), 0) << "and plays again";
    EXPECT_EQ(state_of(80), 1);
}

TEST_F(SoundLibrary, ALoopingSoundOutlastsItsLength)
{
    put_wav("tick.wav", kRate, 40);
    ASSERT_EQ(sound_load("tick.wav", 90, nullptr), 0);
    ASSERT_EQ(sound_load("tick.wav", 91, nullptr), 0);
    SoundParams loop = params(400, 0, 1);
    ASSERT_EQ(sound_play(90, &loop), 0);
    ASSERT_EQ(sound_play(91, nullptr), 0);
    // Once the plain copy has drained, the looping one, started first, has been fed past its end: its feed goes on.
    ASSERT_TRUE(wait_for([] { return state_of(91) == 0; }));
    const uint32_t at = g_slots[90].position.load();
    // Asks for a different position, not a larger one, so the check also holds when the feed has
    // gone back to the start of the sound.
    EXPECT_TRUE(wait_for([at] { return g_slots[90].position.load() != at; })) << "the looping sound was fed no more";
    EXPECT_EQ(state_of(90), 1);
    EXPECT_EQ(g_slots[90].playing.load(), 1);

    // A stop removes the stream and resets the position itself, without the update_snd call that a
    // sound ending on its own needs. The sound stays loaded.
    ASSERT_EQ(sound_stop(90), 0);
    EXPECT_EQ(g_slots[90].stream, nullptr);
    EXPECT_EQ(g_slots[90].playing.load(), 0);
    EXPECT_EQ(g_slots[90].position.load(), 0u);
    EXPECT_EQ(state_of(90), 0);
    EXPECT_TRUE(g_slots[90].loaded);
    EXPECT_EQ(sound_stop(90), 0) << "stopping a stopped sound is harmless";
}

TEST_F(SoundLibrary, UnloadingAllEmptiesPlayingSlots)
{
    put_wav("u.wav", kRate, 1000);
    // Looping keeps all three sounds playing until they are unloaded, so the test does not depend
    // on how fast it runs.
    SoundParams loop = params(400, 0, 1);
    // The first slot, one in between and the last, to show that the sweep covers both ends of the
    // table.
    for (int s : {0, 100, 271}) {
        ASSERT_EQ(sound_load("u.wav", s, nullptr), 0);
        ASSERT_EQ(sound_play(s, &loop), 0);
    }
    sound_unload_all();
    for (int s : {0, 100, 271}) {
        EXPECT_FALSE(g_slots[s].loaded) << s;
        EXPECT_EQ(g_slots[s].stream, nullptr) << s;
        EXPECT_EQ(g_slots[s].data, nullptr) << s;
        EXPECT_EQ(g_slots[s].loop.load(), 0) << s;
    }
    EXPECT_EQ(sound_load("u.wav", 0, nullptr), 0) << "the library stays started";
}

TEST_F(SoundLibrary, PlaySndFileLoadsAndPlays)
{
    put_wav("statscrn.wav", kRate, 200);
    SoundParams loop = params(400, 0, 5, 3);
    // A failed load ends the call with 1 before anything plays, and the slot stays empty for the
    // next attempt.
    EXPECT_EQ(PlaySndFile("missing.wav", 255, &loop), 1);
    EXPECT_FALSE(g_slots[255].loaded);
    // The path goes through the same mapping as in sound_load: the drive is dropped and the letter
    // case resolved. The block serves both halves of the call, its key for the load and its loop
    // bit for the play.
    ASSERT_EQ(PlaySndFile("x:\\STATSCRN.WAV", 255, &loop), 0);
    EXPECT_EQ(g_slots[255].key, 3);
    EXPECT_EQ(g_slots[255].loop.load(), 1);
    EXPECT_EQ(state_of(255), 1);
}

}  // namespace

namespace {

// ---- the playback device -------------------------------------------------------------------------------------

// The audio subsystem restarted on a driver of the test's choice for the scope, then back on the dummy driver.
class AudioDriver {
public:
    // SDL reads the driver hint when the audio subsystem starts, so the subsystem must be fully
    // down before the hints are set; the next start of the library then picks them up. Override
    // priority makes them win over the environment variables of the same hints.
    AudioDriver(const char* driver, const std::string& disk_file)
    {
        restart();
        SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, driver, SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIO_DISK_OUTPUT_FILE, disk_file.c_str(), SDL_HINT_OVERRIDE);
    }
    // Shuts the chosen driver down before the hints are reset, so the next test starts the audio
    // afresh under the settings that held before.
    ~AudioDriver()
    {
        restart();
        SDL_ResetHint(SDL_HINT_AUDIO_DRIVER);
        SDL_ResetHint(SDL_HINT_AUDIO_DISK_OUTPUT_FILE);
    }

private:
    static void restart()
    {
        // The library lets go of its streams before the subsystem goes away. SDL counts the starts
        // of a subsystem, so one quit may not be enough and the loop runs until none is left.
        sound_close();
        while (SDL_WasInit(SDL_INIT_AUDIO) != 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

// Counts line ends, so text after the last one is not counted as a line.
int lines_of(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// A game plays thousands of sounds, and the duel and the deck builder close the library and start it again: the
// device is asked for once in the whole run. Without one (SDL's disk driver told to write into a folder that
// does not exist) the player is told so on one line, and every sound answers 9 and plays nothing.
TEST(SoundDevice, IsAskedForOnceWhateverTheNumberOfSoundsAndSaidOnceWhenThereIsNone)
{
    vtest::TempDir root;
    root.write("a.wav", mediafix::wav(kRate, 1, mediafix::frames_for_ms(kRate, 30)));
    valdrenne_assets_set_root(root.path().c_str());
    const struct {
        const char* driver;
        std::string disk_file;
        int answer;  // of every play
        int lines;   // on the error output
    } cases[] = {
        {"dummy", "", 0, 0},
        {"disk", root.file("missing/sound.raw"), 9, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driver);
        // Destroyed at the end of each round, so every case starts from a stopped audio subsystem.
        // It must come before the count and the capture below, which are to cover only the
        // library's own work.
        AudioDriver driver(c.driver, c.disk_file);
        // The counter runs on for the whole process, so only the difference counts.
        const int before = valdrenne_sound_device_requests();
        testing::internal::CaptureStderr();
        // Three starts of the library with three slots and ten plays each make 90 plays and a
        // single request for the device. Loading has to work without a device too; only the plays
        // answer 9.
        for (int mode = 0; mode < 3; ++mode) {
            ASSERT_EQ(init_sound_dll(nullptr, 0, 1), 0);
            for (int slot = 0; slot < 3; ++slot) {
                ASSERT_EQ(sound_load("a.wav", slot, nullptr), 0);
                for (int play = 0; play < 10; ++play) EXPECT_EQ(sound_play(slot, nullptr), c.answer);
            }
            if (c.answer != 0) {
                EXPECT_EQ(g_slots[0].playing.load(), 0) << "nothing plays";
            }
            sound_close();
        }
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(valdrenne_sound_device_requests() - before, 1) << "the device is asked for once";
        EXPECT_EQ(lines_of(said), c.lines) << said;
        if (c.lines > 0) {
            EXPECT_NE(said.find("sound"), std::string::npos) << said;
        }
    }
    valdrenne_assets_set_root(nullptr);
}

// The libraries an audio start calls into (the sound server's client library, ALSA) write their complaints straight
// to the error output: set aside, they become details of the program's log, which the player's terminal shows only
// under the LogFileDetails switch, line by line under the name of the call.
TEST(SoundDevice, WhatALibraryWritesToTheErrorOutputIsADetail)
{
    // The priority is global to the process, so it is kept here and put back once both runs are
    // done.
    const SDL_LogPriority kept = SDL_GetLogPriority(SDL_LOG_CATEGORY_APPLICATION);
    // Returns what reached the error output at the given log priority, covering both the library's
    // text and the program's own line after it.
    const auto run = [](SDL_LogPriority priority) {
        SDL_SetLogPriority(SDL_LOG_CATEGORY_APPLICATION, priority);
        testing::internal::CaptureStderr();
        {
            // The inner block matters: the redirection ends with this object, before the program's
            // own line is written, so that line must come through untouched.
            const LibraryOutputAside aside("sound: a start");
            const char raw[] = "ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default\n";
            // One line goes straight to the descriptor and the next through stdio, as libraries do
            // either. Replacing the stdio stream alone would miss this one. The length leaves out
            // the terminating zero.
            EXPECT_EQ(::write(STDERR_FILENO, raw, sizeof raw - 1), static_cast<ssize_t>(sizeof raw - 1));
            std::fprintf(stderr, "[E] pw.conf | can't load config client.conf\n");
        }
        std::fprintf(stderr, "valdrenne: the program's own line\n");
        return testing::internal::GetCapturedStderr();
    };
    // The details are logged below warning priority, so at this level only the program's own line
    // is left.
    EXPECT_EQ(run(SDL_LOG_PRIORITY_WARN), "valdrenne: the program's own line\n") << "without the switch";
    const std::string details = run(SDL_LOG_PRIORITY_INFO);
    SDL_SetLogPriority(SDL_LOG_CATEGORY_APPLICATION, kept);
    EXPECT_NE(details.find("sound: a start: ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default\n"), std::string::npos)
        << details;
    EXPECT_NE(details.find("sound: a start: [E] pw.conf | can't load config client.conf\n"), std::string::npos) << details;
    // Checks that the program's line is the last thing written. The search finds the line end
    // before it, one more is its first character, and adding its 34 characters must reach the end:
    // in a text of 200 characters, 165 + 1 + 34.
    EXPECT_EQ(details.find("\nvaldrenne: the program's own line\n") + 1 + std::string("valdrenne: the program's own line\n").size(),
              details.size())
        << "the program's own line follows, on the error output as it was";
}

}  // namespace
