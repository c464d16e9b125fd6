// Seeds of the picture decoders: ".pic" streams (fuzz/picture_stream.cpp) and PCX files (fuzz/pcx.cpp), made
// with the program's own encoder and PCX writing primitives.
#include <string>
#include <vector>

#include "../valdrenne_datagen/picture_writer.h"
#include "art/gfx_palette.h"
#include "art/rpbits.h"
#include "corpus.h"

namespace {

// Draws small indexed images in memory, encodes them as picture streams or PCX files and stores
// them as seeds. In write_picture_seeds, sample_pixels fills most of the buffers, encode or
// pcx_file_bytes turns them into file bytes, and the put lambda checks and writes the result. The
// noisy pictures draw from one generator seeded by ctx.seed, so adding or moving one changes the
// noise of those after it.
std::string as_string(const std::vector<uint8_t>& bytes)
{
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

PaletteChunk ramp_palette()
{
    PaletteChunk block = blank_palette_chunk();
    for (int i = 0; i < 256; ++i) {
        block.colours[i][0] = static_cast<uint8_t>(i);
        block.colours[i][1] = static_cast<uint8_t>(255 - i);
        // The cast wraps the product at 256: entry 37 gets 259 - 256 = 3 for blue, beside 37 for
        // red and 218 for green.
        block.colours[i][2] = static_cast<uint8_t>(i * 7);
    }
    return block;
}

// A picture with flat areas, long runs across rows, the escape byte and noise.
std::vector<uint8_t> sample_pixels(int width, int height, PictureLcg* rng, bool noisy)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t v = static_cast<uint8_t>((x / 4 + y / 3) & 0xFF);
            // Rows 3, 10, 17 and so on become solid 0x90, while the pattern above gives runs of
            // four equal pixels.
            if (y % 7 == 3) v = 0x90;
            // Noise replaces both patterns, and the generator advances only for noisy pictures.
            if (noisy) v = static_cast<uint8_t>(rng->next());
            pixels[static_cast<size_t>(y) * width + x] = v;
        }
    }
    return pixels;
}

std::string encode(const std::vector<uint8_t>& pixels, int width, int height, const PaletteChunk* palette)
{
    return as_string(EncodeRpBitsPicture(pixels.data(), width, height, width, palette));
}

// The 4-bit form carries two pixels a byte: the same stream under the tag X1 with the pixel width.
std::string four_bit_picture(int width, int height)
{
    // Rounds up so that an odd last pixel still has a byte: 13 pixels take 7 bytes.
    int bytes = (width + 1) / 2;
    std::vector<uint8_t> packed(static_cast<size_t>(bytes) * height);
    // The low and high halves change at different rates: byte 20 gets 4 low and 6 high, so 0x64.
    for (size_t i = 0; i < packed.size(); ++i) packed[i] = static_cast<uint8_t>((i % 16) | ((i / 3) % 16) << 4);
    std::vector<uint8_t> out = EncodeRpBitsPicture(packed.data(), bytes, height, bytes, nullptr);
    // The encoder was given the byte count as its width. The tag and the width, low byte first,
    // are patched to describe pixels instead, 13 in place of 7.
    out[1] = '1';
    out[4] = static_cast<uint8_t>(width & 0xFF);
    out[5] = static_cast<uint8_t>(width >> 8);
    return as_string(out);
}

bool write_picture_seeds(const FuzzCorpusContext& ctx)
{
    PictureLcg rng{ctx.seed};
    PaletteChunk palette = ramp_palette();
    bool ok = true;
    auto put = [&](const char* target, const char* name, const std::string& bytes) {
        // ok stands last so that a picture is still written after an earlier one failed. An empty
        // result counts as a failure.
        ok = !bytes.empty() && fuzz_corpus_write(ctx, target, name, bytes) && ok;
    };

    put("picture_stream", "gradient_16x16_palette.pic", encode(sample_pixels(16, 16, &rng, false), 16, 16, &palette));
    put("picture_stream", "runs_64x48.pic", encode(sample_pixels(64, 48, &rng, false), 64, 48, nullptr));
    put("picture_stream", "noise_96x80.pic", encode(sample_pixels(96, 80, &rng, true), 96, 80, nullptr));
    put("picture_stream", "four_bit_13x9.pic", four_bit_picture(13, 9));
    // One run of 300 equal pixels, longer than a single byte can count.
    std::vector<uint8_t> flat(300, 7);
    put("picture_stream", "flat_300x1.pic", encode(flat, 300, 1, nullptr));
    // The encoder has to return some bytes even for a 0 by 0 picture, or put reports a failure.
    put("picture_stream", "empty.pic", as_string(EncodeRpBitsPicture(nullptr, 0, 0, 0, nullptr)));

    put("pcx", "gradient_13x7.pcx", pcx_file_bytes(sample_pixels(13, 7, &rng, false), 13, 7, &palette));
    put("pcx", "noise_32x16.pcx", pcx_file_bytes(sample_pixels(32, 16, &rng, true), 32, 16, &palette));
    // PCX marks a run count by the two top bits of a byte. 0xC7 has both set, so even a single
    // such pixel must be stored as a run.
    std::vector<uint8_t> high(5 * 3, 0xC7);
    put("pcx", "high_bytes_5x3.pcx", pcx_file_bytes(high, 5, 3, &palette));
    return ok;
}

}  // namespace

FUZZ_CORPUS_FAMILY("pictures", write_picture_seeds);
