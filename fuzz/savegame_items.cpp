// The game block's items one at a time: two bytes choose the item, the rest are its bytes (cut, or padded with
// zeros, to its size). A whole block per input costs a file write and a read of 172 KB (some 200 inputs a second)
// while a mutation lands in one item anyway; here the item's check and its load run on memory. An item that its
// check accepts is loaded into a game that is otherwise the seed game, after which every count and index the
// program will use lies in its table; the seed game's bytes for the item are loaded back after each input.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "data/savegame.h"
#include "savegame_checks.h"
#include "savegame_seed.h"

namespace {

std::vector<uint8_t> g_game;

// Loads the bytes of one item into its variable as the block's load moves it (its hooks run).
void load_item(const SaveLayout& item, std::vector<uint8_t>* bytes)
{
    std::vector<uint8_t>* previous = g_save_image;
    g_save_image = bytes;
    g_save_image_cursor = 0;
    global_saveload_loading = 1;
    save_move_layout(item);
    g_save_image = previous;
    g_save_image_cursor = 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_game = savegame_seed_block(1);
    std::vector<uint8_t> game = g_game;
    save_commit_block_v1_image(&game);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const int index = (data[0] | data[1] << 8) % g_save_block_v1.count;
    const SaveLayout item{g_save_block_v1.variables + index, 1};
    const size_t offset = save_layout_offset(g_save_block_v1, index);
    const size_t bytes = save_layout_bytes(item);
    std::vector<uint8_t> image(bytes, 0);
    std::memcpy(image.data(), data + 2, std::min(size - 2, bytes));
    char reason[160];
    if (!save_check_layout(item, image.data(), image.size(), reason, sizeof reason)) return 0;
    load_item(item, &image);
    check_loaded_state();
    std::vector<uint8_t> seed(g_game.begin() + static_cast<long>(offset), g_game.begin() + static_cast<long>(offset + bytes));
    load_item(item, &seed);
    return 0;
}
