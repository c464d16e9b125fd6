// The save readers on arbitrary bytes. The first byte chooses what the rest is: an adventure slot's game block, its
// world map picture or its portrait picture (the other two files of the slot sound), a standalone-duel file or a
// run-mode file. Each input is a whole file, read the way the program reads it (savegame_items.cpp takes one item
// of the game block at a time, many times faster). A reader either refuses the bytes and changes nothing, or loads
// them, after which every count and index the program will use lies in its table.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "adventure/adventure_save.h"
#include "data/savegame_files.h"
#include "duel/duel_stack.h"
#include "fuzz_support.h"
#include "savegame_checks.h"
#include "savegame_seed.h"

namespace {

std::string g_folder;
std::vector<uint8_t> g_game, g_map, g_portrait;

void write_slot(const uint8_t* game, size_t game_size, const uint8_t* map, size_t map_size, const uint8_t* face,
                size_t face_size)
{
    fuzz_write_input(g_folder + "tolva1.sve", game, game_size);
    fuzz_write_input(g_folder + "tolva1.map", map, map_size);
    fuzz_write_input(g_folder + "tolva1.fce", face, face_size);
}


}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_folder = fuzz_make_private_folder("savegame");
    setenv("VALDRENNE_USER_DATA_DIR", g_folder.c_str(), 1);
    g_game = savegame_seed_block(1);
    g_map = savegame_seed_picture(320, 200, 1);
    g_portrait = savegame_seed_picture(276, 170, 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const uint8_t* rest = data + 1;
    const size_t n = size - 1;
    const int reader = data[0] % 6;
    if (reader <= 2) {
        write_slot(reader == 0 ? rest : g_game.data(), reader == 0 ? n : g_game.size(), reader == 1 ? rest : g_map.data(),
                   reader == 1 ? n : g_map.size(), reader == 2 ? rest : g_portrait.data(), reader == 2 ? n : g_portrait.size());
        SaveGameFiles files;
        std::string fault, reason;
        bool missing = false;
        if (!ReadSaveGameFiles("/:TOLVA1.SVE", 1, &files, &fault, &reason, &missing)) return 0;
        if (files.game.size() != SAVE_BLOCK_V1_BYTES || files.map.size() != 320u * 200u) std::abort();
        if (files.has_portrait && files.portrait.size() != 276u * 170u) std::abort();
        save_commit_block_v1_image(&files.game);
        check_loaded_state();
        return 0;
    }
    const std::string path = g_folder + "mode.sav";
    fuzz_write_input(path, rest, n);
    int loaded = 0;
    switch (reader) {
    case 3: loaded = load_gametype0(path.c_str()); break;
    case 4: loaded = load_duel_run_mode_1_save(path.c_str()); break;
    default: loaded = data[0] % 12 < 6 ? load_duel_run_mode_2_save(path.c_str()) : load_duel_run_mode_3_save(path.c_str()); break;
    }
    if (loaded) check_loaded_state();
    return 0;
}
