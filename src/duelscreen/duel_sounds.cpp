/*
 * Turns a duel sound number into a wave file and plays it. Numbers below DUEL_PRELOADED_SOUNDS are
 * played straight from the slots that load_preloaded_duel_sounds fills, so that call has to come
 * first. Higher numbers go through a table of ranges giving the file entry and the slots, and are
 * loaded when first asked for. Both paths take their file names from build_duel_sound_path.
 */
#include "duelscreen/duel_sounds.h"

#include <cstdio>

#include "data/global_state.h"
#include "data/global_strings.h"
#include "win32/magsnd_sdl_adapter.h"

// The position is the entry number, so a name can't be inserted or removed without changing kRows.
// The empty names at 39, 47 and 67 are the gaps that its offsets step over.
const char* const g_duel_sound_filenames[DUEL_SOUND_ENTRIES] = {
    "artifact.wav",      "buried.wav",         "draw.wav",          "enchant.wav",         "endphase.wav",
    "endturn.wav",       "instant.wav",        "interupt.wav",      "GREY.wav",            "BLACK.wav",
    "BLUE.wav",          "GREEN.wav",          "RED.wav",           "WHITE.wav",           "lifeloss.wav",
    "sacrfice.wav",      "sorcery.wav",        "summon.wav",        "tap.wav",             "untap.wav",
    "attack2.wav",       "block2.wav",         "damage.wav",        "destroy.wav",         "discard.wav",
    "kill.wav",          "regen.wav",          "BLACKRED.wav",      "GREENBLACK.wav",      "WHITERED.wav",
    "WHITEGREEN.wav",    "BLACKWHITE.wav",     "GREENRED.wav",      "GREENBLUE.wav",       "WHITEBLUE.wav",
    "BLUEBLACK.wav",     "REDBLUE.wav",        "counter.wav",       "fastfx.wav",          "",
    "changec.wav",       "changet.wav",        "control.wav",       "manaburn.wav",        "shuffle.wav",
    "shell_loseduel.wav", "shell_winduel.wav", "",                  "card_451.wav",        "card_443.wav",
    "card_448.wav",      "card_453.wav",       "card_454.wav",      "card_449.wav",        "card_446.wav",
    "card_444.wav",      "card_450.wav",       "card_452.wav",      "card_026.wav",        "card_447.wav",
    "card_445.wav",      "toss.wav",           "shell_valdrenne.wav", "shell_tooltime.wav", "shell_helpme.wav",
    "shell_hallofrecords.wav", "shell_duelmenow.wav", "",           "exp1_openfoil.wav",   "exp1_openbox.wav",
    "exp1_outofpack.wav", "exp1_backinpack.wav",
};

namespace {

// Where a number above 19 is found: its table entry and the slots it may be loaded into (first == last: a
// slot of its own or one shared slot).
struct SoundRow {
    int first_number, last_number;
    int entry_offset;
    int first_slot, last_slot;  // -1: the slot of the number itself
};
// The entry is the number plus the offset: 46 + 2 gives 48, card_451.wav, and 65 + 3 gives 68,
// exp1_openfoil.wav. Numbers 20 to 38 compete for three slots and 39 to 45 for one, while the slot
// ranges of different rows never overlap.
constexpr SoundRow kRows[] = {
    {20, 38, 0, 20, 22}, {39, 45, 1, 39, 39}, {46, 59, 2, -1, -1}, {60, 64, 2, 60, 64}, {65, 68, 3, 65, 68},
};
constexpr int kLoadVolume = 300;
constexpr int kCardSoundVolume = 400;
constexpr int kUnlooped = 4;  // bit 0 is the loop flag: these never loop

const SoundRow* row_of(int n)
{
    for (const SoundRow& row : kRows)
        if (n >= row.first_number && n <= row.last_number) return &row;
    return nullptr;
}

// The block that card sounds (46-59) are loaded and played with.
SoundParams card_sound_block(int n)
{
    SoundParams block{};
    block.volume = kCardSoundVolume;
    block.key = n;
    block.flags = kUnlooped;
    // Number 55 is entry 57, card_452.wav.
    if (n == 55) {
        block.flags = 0;
        block.reserved[2] = -1;
    }
    return block;
}

}  // namespace

int build_duel_sound_path(char* buffer, int entry)
{
    if (buffer == nullptr || entry < 0 || entry >= DUEL_SOUND_ENTRIES) return 0;
    const char* file = g_duel_sound_filenames[entry];
    if (file[0] == '\0') return 0;
    // snprintf returns the full length even when it cuts the text, so a path that doesn't fit
    // gives 0. The buffer must hold DUEL_SOUND_PATH_BYTES.
    const int written = std::snprintf(buffer, DUEL_SOUND_PATH_BYTES, "%s\\%s", global_duelsounds_path, file);
    return written >= 0 && written < DUEL_SOUND_PATH_BYTES ? 1 : 0;
}

int play_sound_effect(int n)
{
    // Moves the computer merely tries out stay silent.
    if (computer_opponent_simulating()) return 0;
    if (n < 0) return 0;
    if (n < DUEL_PRELOADED_SOUNDS) {
        sound_play(n, nullptr);
        return 1;
    }
    const SoundRow* row = row_of(n);
    if (row == nullptr) return 0;
    const bool card_sound = row->first_slot == -1;
    SoundParams block = card_sound ? card_sound_block(n) : SoundParams{};
    int slot = n;
    if (!sound_is_loaded(n, &slot)) {
        if (!card_sound) {
            // The slot is emptied before the new sound goes in, as it may still hold another
            // number of the row.
            if (sound_get_lru(&slot, row->first_slot, row->last_slot) != VALDRENNE_SND_OK) return 0;
            sound_unload(slot);
        } else {
            slot = n;
        }
        char path[DUEL_SOUND_PATH_BYTES];
        if (!build_duel_sound_path(path, n + row->entry_offset)) return 0;
        SoundParams load_block = block;
        // The key records which number occupies a shared slot.
        load_block.key = n;
        if (!card_sound) load_block.volume = kLoadVolume;
        sound_load(path, slot, &load_block);
    }
    sound_play(slot, card_sound ? &block : nullptr);
    return 1;
}

void load_preloaded_duel_sounds()
{
    // This also drops sounds loaded on demand; they are loaded again at their next use.
    sound_unload_all();
    for (int slot = 0; slot < DUEL_PRELOADED_SOUNDS; ++slot) {
        char path[DUEL_SOUND_PATH_BYTES];
        if (build_duel_sound_path(path, slot)) sound_load(path, slot, nullptr);
    }
}
