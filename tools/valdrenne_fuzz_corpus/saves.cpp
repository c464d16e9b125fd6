// Seeds of the save readers (fuzz/savegame.cpp): the first byte chooses the reader (0 a slot's game block, 1 its
// world map picture, 2 its portrait picture, 3 a standalone-duel file, 4 a solo file, 5 a gauntlet file, 11 a
// sealed-deck file), the rest is a sound file of that kind made from the program's own block writer.
#include <cstring>
#include <string>
#include <vector>

#include "../../fuzz/savegame_seed.h"
#include "corpus.h"
#include "data/savegame_files.h"

namespace {

std::string with_reader(int reader, const std::vector<uint8_t>& bytes)
{
    return std::string(1, static_cast<char>(reader)) + std::string(bytes.begin(), bytes.end());
}

std::vector<uint8_t> mode_file(int32_t version, const SaveLayout& block, size_t tail)
{
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &version, 4);
    std::vector<uint8_t> image;
    save_write_block_image(block, &image);
    bytes.insert(bytes.end(), image.begin(), image.end());
    bytes.resize(bytes.size() + tail, 0);
    return bytes;
}

// The one-item target's seeds (fuzz/savegame_items.cpp): every item of the game block, its index in two bytes and
// the bytes the seed game gives it.
bool write_item_seeds(const FuzzCorpusContext& ctx, const std::vector<uint8_t>& game)
{
    for (int item = 0; item < g_save_block_v1.count; ++item) {
        const size_t offset = save_layout_offset(g_save_block_v1, item);
        const size_t end = item + 1 < g_save_block_v1.count ? save_layout_offset(g_save_block_v1, item + 1)
                                                            : save_layout_bytes(g_save_block_v1);
        std::string seed = {static_cast<char>(item & 0xFF), static_cast<char>(item >> 8)};
        seed.append(game.begin() + static_cast<long>(offset), game.begin() + static_cast<long>(end));
        if (!fuzz_corpus_write(ctx, "savegame_items", "item" + std::to_string(item) + ".bin", seed)) return false;
    }
    return true;
}

bool write_save_seeds(const FuzzCorpusContext& ctx)
{
    const std::vector<uint8_t> game = savegame_seed_block(ctx.seed);
    std::vector<uint8_t> short_game = game;
    short_game.resize(game.size() / 2);
    std::vector<uint8_t> solo = mode_file(200, g_save_block_v2, 20 + 8);
    std::vector<uint8_t> gauntlet = mode_file(200, g_save_block_v2, 20 + 32);
    std::vector<uint8_t> sealed = mode_file(200, g_save_block_v2, 20 + 4 + SAVEGAME_DATA_BUFFER_BYTES);
    return fuzz_corpus_write(ctx, "savegame", "game.bin", with_reader(0, game)) &&
           fuzz_corpus_write(ctx, "savegame", "short_game.bin", with_reader(0, short_game)) &&
           fuzz_corpus_write(ctx, "savegame", "map.bin", with_reader(1, savegame_seed_picture(320, 200, ctx.seed))) &&
           fuzz_corpus_write(ctx, "savegame", "portrait.bin", with_reader(2, savegame_seed_picture(276, 170, ctx.seed))) &&
           fuzz_corpus_write(ctx, "savegame", "standalone.bin", with_reader(3, mode_file(0, g_save_block_v1, 108))) &&
           fuzz_corpus_write(ctx, "savegame", "solo.bin", with_reader(4, solo)) &&
           fuzz_corpus_write(ctx, "savegame", "gauntlet.bin", with_reader(5, gauntlet)) &&
           fuzz_corpus_write(ctx, "savegame", "sealed.bin", with_reader(11, sealed)) && write_item_seeds(ctx, game);
}

}  // namespace

FUZZ_CORPUS_FAMILY("saves", write_save_seeds);
