// The generator's sound and movie families, read back through the program's own sound library and movie window:
// every sound file loads, the names the game logic uses reach a file, and the generated movies open, run on the
// virtual clock with their own frame durations (67 ms for a frame without one) and play their sounds.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <SDL3_image/SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/held_audio.h"
#include "support/test_support.h"
#include "win32/asset_manager.h"
#include "win32/clock.h"
#include "win32/file_io.h"
#include "win32/gdi_compat.h"
#include "win32/magsnd_sdl_adapter.h"
#include "win32/message_log.h"
#include "win32/sdl.h"
#include "win32/vfw_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_runtime.h"

namespace fs = std::filesystem;

namespace {

// Generates sounds and movies once into a temporary folder that the tests share, then reads them
// back through the sound slots and the movie windows. Each test points the asset root at that
// folder and opens the sound library before its body runs, and undoes both afterwards. The sound
// tests load files into numbered slots and inspect the slot or the return code. The movie tests
// open a window, find its record, and move the picture on by advancing a virtual clock and then
// pumping messages, in that order. Other movie tests compare decoded frames directly.
class GeneratedMedia : public msglog::WindowTest {
protected:
    // Runs once for the whole suite, so the costly generation is not repeated per test. The
    // outcome is only stored here; SetUp asserts it, so a failed generation fails each test with
    // the same message.
    static void SetUpTestSuite()
    {
        folder_ = new vtest::TempDir();
        status_ = vtest::generate_data(folder_->path(), "sounds,movies", 3) ? 0 : 1;
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }
    // The status is checked before the root is set, since a failed assertion leaves SetUp at once
    // and googletest then skips the test body but still runs TearDown.
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_EQ(status_, 0) << "valdrenne_datagen --only sounds,movies failed";
        valdrenne_assets_set_root(folder_->path().c_str());
        ASSERT_EQ(init_sound_dll(nullptr, 0, 1), 0);
    }
    // Sound is closed while the asset root still stands, and the root is cleared before
    // TearDownTestSuite deletes the folder it names.
    void TearDown() override
    {
        WindowTest::TearDown();
        sound_close();
        valdrenne_assets_set_root(nullptr);
    }

    // Empties the message queue without waiting: PeekMessageA returns zero once nothing is left. A
    // movie's timer acts only when its message is dispatched, so advancing the clock without a
    // pump leaves the frame where it was.
    static void pump()
    {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }

    static vtest::TempDir* folder_;
    static int status_;
};

vtest::TempDir* GeneratedMedia::folder_ = nullptr;
// -1 means generation has not run, 0 that it succeeded and 1 that it failed; SetUp accepts only 0.
int GeneratedMedia::status_ = -1;

// ---- sounds -----------------------------------------------------------------------------------------------------

TEST_F(GeneratedMedia, EverySoundFileLoadsIntoASlot)
{
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder_->path())) {
        if (entry.path().extension() != ".wav") continue;
        // Sound names are looked up under the asset root, which SetUp set to this same folder, so
        // the folder part is cut off first.
        std::string relative = fs::relative(entry.path(), folder_->path()).string();
        // Slot 7 is reused for each file and emptied at the end of the pass. A failed load stops
        // the test, because the checks below would otherwise read a slot without this file's
        // sound.
        ASSERT_EQ(sound_load(relative.c_str(), 7, nullptr), 0) << relative;
        const SoundSlot& slot = g_slots[7];
        EXPECT_EQ(slot.spec.format, SDL_AUDIO_S16LE) << relative;
        EXPECT_EQ(slot.spec.channels, 1) << relative;
        EXPECT_EQ(slot.spec.freq, 22050) << relative;
        EXPECT_GE(slot.length, 22050u / 20) << relative << ": at least 50 ms";
        EXPECT_LE(entry.file_size(), 4194304u) << relative;
        ASSERT_EQ(sound_unload(7), 0);
        ++count;
    }
    // Without a lower bound, an empty folder would pass, as the loop would check nothing.
    EXPECT_GT(count, 150);
}

TEST_F(GeneratedMedia, TheNamesTheGameUsesReachAFile)
{
    // The duel's sound table (its empty entries left out) and the deck builder's sounds, as the duel screen
    // builds them: the folder, a backslash and the name.
    const char* duel[] = {
        "artifact.wav", "buried.wav", "draw.wav", "enchant.wav", "endphase.wav", "endturn.wav", "instant.wav",
        "interupt.wav", "GREY.wav", "BLACK.wav", "BLUE.wav", "GREEN.wav", "RED.wav", "WHITE.wav", "lifeloss.wav",
        "sacrfice.wav", "sorcery.wav", "summon.wav", "tap.wav", "untap.wav", "attack2.wav", "block2.wav",
        "damage.wav", "destroy.wav", "discard.wav", "kill.wav", "regen.wav", "BLACKRED.wav", "GREENBLACK.wav",
        "WHITERED.wav", "WHITEGREEN.wav", "BLACKWHITE.wav", "GREENRED.wav", "GREENBLUE.wav", "WHITEBLUE.wav",
        "BLUEBLACK.wav", "REDBLUE.wav", "counter.wav", "fastfx.wav", "changec.wav", "changet.wav", "control.wav",
        "manaburn.wav", "shuffle.wav", "shell_loseduel.wav", "shell_winduel.wav", "card_451.wav", "card_443.wav",
        "card_448.wav", "card_453.wav", "card_454.wav", "card_449.wav", "card_446.wav", "card_444.wav",
        "card_450.wav", "card_452.wav", "card_026.wav", "card_447.wav", "card_445.wav", "toss.wav",
        "shell_valdrenne.wav", "shell_tooltime.wav", "shell_helpme.wav", "shell_hallofrecords.wav",
        "shell_duelmenow.wav", "exp1_openfoil.wav", "exp1_openbox.wav", "exp1_outofpack.wav",
        "exp1_backinpack.wav", "button.wav", "cancel.wav",
    };
    // The same file is asked for under several spellings, such as BLACK.wav and black.wav, or
    // DuelSounds and Duelsounds, so the lookup has to cope with letter case as well as backslashes
    // and the drive prefix.
    std::vector<std::string> paths;
    for (const char* name : duel) paths.push_back(std::string("DuelSounds\\") + name);
    // The adventure's names, with its drive letter and in the letter case it writes them.
    const char* adventure[] = {
        "kwalkl", "kwalkr", "bwalkl", "bwalkr", "gwalkl", "gwalkr", "rwalkl", "rwalkr", "wwalkl", "wwalkr",
        "kbird1", "bbird1", "gbird1", "rbird1", "wbird1", "kland1", "kland2", "bland1", "bland2", "gland1",
        "rland1", "wland1", "button", "button2", "blackwm", "bluewm", "greenwm", "redwm", "whitewm", "newsflash",
        "reward", "corvisto", "treasure", "findcard", "dsummon", "dngnduel", "dice", "scroll", "malewiz", "fewiz",
        "knight", "lord", "djinn", "troll", "wyrm", "dragon", "flyer", "archmage", "dambloop", "damb1", "damb2",
        "damb3", "damb4", "damb5", "tmplmus1", "bcastle", "ucastle", "gcastle", "rcastle", "wcastle", "wingame",
        "dueltune", "winduel", "loseduel",
    };
    for (const char* name : adventure) paths.push_back(std::string("x:sound\\") + name + ".wav");
    for (int n = 0; n <= 19; ++n) paths.push_back("x:sound\\locmus" + std::to_string(n) + ".wav");
    paths.push_back("sound\\locmus12.wav");
    paths.push_back("x:DuelSounds\\black.wav");
    paths.push_back("x:Duelsounds\\card_451.wav");
    paths.push_back("Statwin_SDL\\STATSCRN.WAV");
    for (const char* name : {"BUBBLES", "FIRE", "WATER", "VINE", "SMOKE", "Qzvend"}) {
        paths.push_back(std::string("Statwin_SDL\\") + name + ".WAV");
    }
    // A missing name does not end the loop, so one run reports each of them. The unload's result
    // is ignored because the slot may hold nothing after a failed load.
    for (const std::string& path : paths) {
        EXPECT_EQ(sound_load(path.c_str(), 100, nullptr), 0) << path;
        sound_unload(100);
    }
}

TEST_F(GeneratedMedia, TheStatsWindowMusicLoopsFromItsSlot)
{
    SoundParams loop{};
    loop.volume = 400;
    loop.flags = 5;
    // No sound_load comes first: PlaySndFile itself has to fill slot 255 and start it. The checks
    // below then read the playing state through the library and the loop setting from the slot.
    ASSERT_EQ(PlaySndFile("Statwin_SDL\\STATSCRN.WAV", 255, &loop), 0);
    int playing = 0;
    ASSERT_EQ(sound_get_state(255, &playing), 0);
    EXPECT_EQ(playing, 1);
    EXPECT_EQ(g_slots[255].loop.load(), 1);
}

// ---- movies -----------------------------------------------------------------------------------------------------

// When each frame of a movie should appear, by the window's rules: a 10 ms timer started with the play, a frame
// shown at the first tick at or after it is due, the next one due its own duration later (67 ms for 0).
std::vector<uint64_t> expected_schedule(const IMG_Animation* animation)
{
    std::vector<uint64_t> shown;
    // A duration of 0 counts as 67 ms, the same fallback the window uses.
    auto duration = [&](int i) { return animation->delays[i] > 0 ? static_cast<uint64_t>(animation->delays[i]) : 67u; };
    uint64_t due = duration(0);
    // Frame 0 is on screen from the start and gets no entry, so the entry at i - 1 is the time
    // frame i appears. The pass with i equal to count adds the finishing time.
    for (int i = 1; i <= animation->count; ++i) {
        // Rounds up to the next 10 ms tick: 67 gives 76 / 10 * 10 = 70, while 70 stays 70.
        uint64_t tick = (due + 9) / 10 * 10;
        shown.push_back(tick);  // the last entry is when the movie finishes
        // The next duration counts from the tick, not from the earlier due time, so the rounding
        // adds up: four frames of 67 ms end at 280, not at 270. The test on i also keeps duration
        // from reading past the last delay.
        if (i < animation->count) due = tick + duration(i);
    }
    return shown;
}

TEST_F(GeneratedMedia, TheCoinMoviePlaysWithItsDurationsAndItsSound)
{
    // Decoded straight from disk as the reference; the frame count and size checks below tie the
    // window's movie to it.
    IMG_Animation* animation = IMG_LoadAnimation(folder_->file("statwin_sdl/coin.webp").c_str());
    ASSERT_NE(animation, nullptr) << SDL_GetError();
    ASSERT_GE(animation->count, 3);
    EXPECT_EQ(animation->delays[0], 0) << "the coin gives its first frame no duration";
    std::vector<uint64_t> expected = expected_schedule(animation);

    // The virtual clock must stand before the window opens, because opening already sets the first
    // due time from it: 20000 + 67 = 20067.
    vtest::ScopedVirtualClock clock(20000, 0);
    HWND window = MCIWndCreateA(nullptr, nullptr, WS_VISIBLE, "D:\\Movies\\COIN.AVI");
    ASSERT_NE(window, nullptr);
    MovieRecord* record = find_mci_record(window);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->animation->count, animation->count);
    EXPECT_EQ(record->frame->w, animation->w);
    EXPECT_NE(record->wav_data, nullptr) << "coin.wav beside the movie";
    EXPECT_EQ(record->next_frame_time, 20067u);

    {
        // Playback is held in this block so that the queue can be measured before anything drains
        // it; only then does the queued size equal the sound's full length.
        vtest::HeldPlaybackDevice held;
        SendMessageA(window, MCI_PLAY, 0, 0);
        ASSERT_NE(record->audio_stream, nullptr) << "the sound plays";
        EXPECT_EQ(SDL_GetAudioStreamQueued(record->audio_stream), static_cast<int>(record->wav_length)) << "all of it";
    }

    std::vector<uint64_t> seen;
    int32_t frame = 0;
    std::vector<uint32_t> first_pixels;
    // Steps of 1 ms make the recorded times exact. The 100 ms beyond the expected end bounds the
    // loop, so a movie that stalls fails the comparison instead of hanging.
    for (uint64_t ms = 0; ms < expected.back() + 100 && !record->finished; ++ms) {
        valdrenne_clock_advance(1);
        pump();
        // Finishing leaves frame_index on the last frame, so the finished flag has to be tested
        // too, or the closing entry of the schedule would be missed.
        if (record->frame_index != frame || record->finished) {
            frame = record->frame_index;
            seen.push_back(valdrenne_clock_ms() - 20000);
        }
    }
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(record->finished);
    EXPECT_EQ(record->frame_index, animation->count - 1);

    // A contact sheet of the movie for a person to look at.
    std::vector<uint32_t> sheet(static_cast<size_t>(animation->w) * animation->count * animation->h);
    for (int i = 0; i < animation->count; ++i) {
        SDL_Surface* rgba = SDL_ConvertSurface(animation->frames[i], SDL_PIXELFORMAT_ABGR8888);
        ASSERT_NE(rgba, nullptr);
        // Source rows are stepped by pitch, which may exceed the width in bytes. The sheet sets
        // the frames side by side: with 3 frames 100 pixels wide, row 2 of frame 1 starts at 2 *
        // 100 * 3 + 100 = 700.
        for (int y = 0; y < rgba->h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch);
            std::copy(row, row + rgba->w, sheet.begin() + static_cast<size_t>(y) * animation->w * animation->count + i * animation->w);
        }
        SDL_DestroySurface(rgba);
    }
    vtest::save_rgba_png(vtest::artifact_dir() + "/coin_movie.png", sheet.data(), animation->w * animation->count,
                         animation->h, animation->w * animation->count * 4);
    IMG_FreeAnimation(animation);
}

TEST_F(GeneratedMedia, TheCoinTossMoviesOpenUnderTheDuelsNamesAndEndOnDifferentFaces)
{
    std::vector<uint32_t> last_frames[2];
    const char* names[2] = {"COINTOSS_Heads.AVI", "COINTOSS_Tails.AVI"};
    for (int k = 0; k < 2; ++k) {
        HWND window = MCIWndCreateA(nullptr, nullptr, WS_VISIBLE, names[k]);
        ASSERT_NE(window, nullptr) << names[k];
        MovieRecord* record = find_mci_record(window);
        EXPECT_NE(record->wav_data, nullptr) << names[k];
        for (int i = 0; i < record->animation->count; ++i) {
            EXPECT_EQ(record->animation->delays[i], 0) << names[k] << " frame " << i << ": 15 frames a second";
        }
        // Run it to its end and read what stays on screen.
        vtest::ScopedVirtualClock clock(0, 0);
        // The window opened before this virtual clock existed, so its due time belongs to another
        // time scale. Setting it to 0 makes the first step due at once instead of possibly beyond
        // the 5000 ms limit.
        record->next_frame_time = 0;
        SendMessageA(window, MCI_PLAY, 0, 0);
        for (int ms = 0; ms < 5000 && !record->finished; ++ms) {
            valdrenne_clock_advance(1);
            pump();
        }
        ASSERT_TRUE(record->finished) << names[k];
        int stride = 0;
        const uint8_t* pixels = valdrenne_dc_pixels(valdrenne_window_backing_dc(window), &stride);
        ASSERT_NE(pixels, nullptr);
        // Rows are stepped by the stride in bytes but only the frame's width is copied, so padding
        // never enters the comparison. The pixels are taken before the window is destroyed.
        for (int y = 0; y < record->frame->h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(y) * stride);
            last_frames[k].insert(last_frames[k].end(), row, row + record->frame->w);
        }
        ValdrenneDestroyWindow(window);
    }
    // Equal sizes come first, so that the inequality below can only stem from the pixels.
    ASSERT_EQ(last_frames[0].size(), last_frames[1].size());
    EXPECT_NE(last_frames[0], last_frames[1]) << "heads and tails show different faces at the end";
}

// The duel's still coin toss shows the first frame of the other face's movie: it must be the drawn face.
TEST_F(GeneratedMedia, EachCoinTossMovieStartsOnTheFaceTheOtherEndsOn)
{
    HWND heads = MCIWndCreateA(nullptr, nullptr, WS_VISIBLE, "COINTOSS_Heads.AVI");
    HWND tails = MCIWndCreateA(nullptr, nullptr, WS_VISIBLE, "COINTOSS_Tails.AVI");
    ASSERT_NE(heads, nullptr);
    ASSERT_NE(tails, nullptr);
    // Both animations are reached through the windows' records and are not freed here, so the
    // windows stay open until the last comparison.
    IMG_Animation* h = find_mci_record(heads)->animation;
    IMG_Animation* t = find_mci_record(tails)->animation;
    // The mean difference over the middle third of the picture, where the coin lies at rest.
    auto difference = [](SDL_Surface* a, SDL_Surface* b) {
        SDL_Surface* x = SDL_ConvertSurface(a, SDL_PIXELFORMAT_RGBA32);
        SDL_Surface* y = SDL_ConvertSurface(b, SDL_PIXELFORMAT_RGBA32);
        double sum = 0;
        int n = 0;
        // Reads the lower half of the rows and the middle third of the columns. The inner index
        // counts bytes, four to a pixel: a width of 320 gives bytes 424 to 851. Alpha is therefore
        // averaged in with the colours.
        for (int row = x->h / 2; row < x->h; ++row)
            for (int i = x->w / 3 * 4; i < x->w * 2 / 3 * 4; ++i, ++n)
                sum += std::abs(static_cast<const uint8_t*>(x->pixels)[row * x->pitch + i] -
                                static_cast<const uint8_t*>(y->pixels)[row * y->pitch + i]);
        const double mean = sum / n;
        SDL_DestroySurface(x);
        SDL_DestroySurface(y);
        return mean;
    };
    // The lambda takes its bounds from the first surface and applies them to the second, so the
    // sizes must agree before it runs.
    ASSERT_EQ(h->w, t->w);
    ASSERT_EQ(h->h, t->h);
    const double heads_start = difference(h->frames[0], t->frames[t->count - 1]);
    const double tails_start = difference(t->frames[0], h->frames[h->count - 1]);
    // The gap between the two faces is the yardstick: if it is 30, each start must lie less than
    // 10 from the other movie's end.
    const double faces = difference(h->frames[0], h->frames[h->count - 1]);
    EXPECT_LT(heads_start * 3, faces) << "heads starts on tails: " << heads_start << " against " << faces;
    EXPECT_LT(tails_start * 3, faces) << "tails starts on heads: " << tails_start << " against " << faces;
    ValdrenneDestroyWindow(heads);
    ValdrenneDestroyWindow(tails);
}

TEST_F(GeneratedMedia, TheStatsWindowAnimationsDecodeThroughTheFileLayer)
{
    for (const char* name : {"BUBBLES", "FIRE", "WATER", "VINE", "SMOKE", "Qzvend"}) {
        std::string path = folder_->path() + "/Statwin_SDL/" + name + ".WEBP";
        // The coin test reads this folder from disk as statwin_sdl; the capitals here leave it to
        // the file layer to match the letter case.
        SDL_IOStream* io = valdrenne_open_file_io(path.c_str(), "rb");
        ASSERT_NE(io, nullptr) << path;
        // Passing true hands the stream over: SDL_image closes it whether or not decoding
        // succeeds, so it is not closed here.
        IMG_Animation* animation = IMG_LoadAnimationTyped_IO(io, true, "WEBP");
        ASSERT_NE(animation, nullptr) << name << ": " << SDL_GetError();
        EXPECT_GT(animation->count, 1) << name;
        // Unlike the coin movies, these must give each frame a duration of its own, so the 67 ms
        // fallback is not needed for them.
        for (int i = 0; i < animation->count; ++i) EXPECT_GT(animation->delays[i], 0) << name << " " << i;
        if (std::string(name) == "Qzvend") {
            EXPECT_EQ(animation->w, 560);
            EXPECT_EQ(animation->h, 420);
        }
        IMG_FreeAnimation(animation);
    }
}

}  // namespace
