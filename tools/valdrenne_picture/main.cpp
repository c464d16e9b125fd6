// valdrenne_picture: converts between PNG and the game's picture format, and shows PCX files as PNG.
//
//   valdrenne_picture png2pic IN.png OUT.pic [--no-palette]
//   valdrenne_picture pic2png IN.pic OUT.png
//   valdrenne_picture pcx2png IN.pcx OUT.png
//   valdrenne_picture spr2png IN.spr OUT.png [PALETTE.pic]
//
// png2pic keeps the colours of a picture with at most 254 colours besides black and white exactly (black
// goes to index 0, white to 255, as the graphics palette requires); a picture with more colours is mapped to
// the nearest colour of a 6 x 7 x 6 colour cube. An 8-bit indexed PNG keeps its own indices and palette.
// pic2png uses the picture's palette block, or a grey ramp when it has none. spr2png lays every sprite of a
// sprite file out on a sheet (transparent pixels as a grey checkerboard) in the palette of the given picture.
#include <SDL3/SDL.h>
#include <SDL3_image/SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../valdrenne_datagen/file_bytes.h"
#include "../valdrenne_datagen/picture_writer.h"
#include "art/gfx_palette.h"
#include "art/pcxw.h"
#include "art/rpbits.h"
#include "art/sprite.h"
#include "win32/file_io.h"
#include "win32/font_faces.h"
#include "win32/gdi_compat.h"
#include "win32/winbase_compat.h"

// Converts picture files by way of 8-bit indices and a palette. main picks the converter from the
// first argument. png_to_pic ends in EncodeRpBitsPicture, while pic_to_png and pcx_to_png collect
// tightly packed indices and 768 palette bytes for save_png. spr_to_png instead draws the sprites
// on a page of the program's graphics system, which needs global_main_hdc set, and composes its
// own RGB sheet. The status is 0 for success, 1 for a failed conversion and 2 for wrong arguments.
extern HDC global_main_hdc;

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: valdrenne_picture png2pic IN.png OUT.pic [--no-palette]\n"
                 "       valdrenne_picture pic2png IN.pic OUT.png\n"
                 "       valdrenne_picture pcx2png IN.pcx OUT.png\n"
                 "       valdrenne_picture spr2png IN.spr OUT.png [PALETTE.pic]\n");
    return 2;
}

// Returns 1 so that a converter can report and leave in one statement; usage does the same with 2.
int fail(const std::string& message)
{
    std::fprintf(stderr, "valdrenne_picture: %s\n", message.c_str());
    return 1;
}

bool read_bytes(const std::string& path, std::vector<uint8_t>* out)
{
    std::string s;
    if (!read_file_bytes(path, &s)) return false;
    out->assign(s.begin(), s.end());
    return true;
}

bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state and the write then does nothing, so this
    // one test covers both.
    return static_cast<bool>(out);
}

// rgb is packed as 0xRRGGBB, and the casts drop the higher bits: 0x123456 is stored as 0x12, 0x34,
// 0x56.
void set_colour(PaletteChunk* block, int index, uint32_t rgb)
{
    block->colours[index][0] = static_cast<uint8_t>(rgb >> 16);
    block->colours[index][1] = static_cast<uint8_t>(rgb >> 8);
    block->colours[index][2] = static_cast<uint8_t>(rgb);
}

// The 6 x 7 x 6 cube at indices 1..252.
int cube_index(int r, int g, int b)
{
    // Adding 127 before the division rounds to the nearest level. For r 200, g 100, b 30 the
    // levels are 4, 2 and 1, which gives 1 + (4 * 7 + 2) * 6 + 1 = 182. The highest levels, 5, 6
    // and 5, give 252, so indices 0 and 255 stay free for black and white.
    int ri = (r * 5 + 127) / 255, gi = (g * 6 + 127) / 255, bi = (b * 5 + 127) / 255;
    return 1 + (ri * 7 + gi) * 6 + bi;
}

int png_to_pic(const std::string& in, const std::string& out, bool with_palette)
{
    SDL_Surface* loaded = IMG_Load(in.c_str());
    if (loaded == nullptr) return fail("cannot read " + in + ": " + SDL_GetError());
    int width = loaded->w;
    int height = loaded->h;
    // Checked before any buffer is sized. The height has to fit in 16 bits.
    if (width > RPBITS_ROW_BUFFER_BYTES || height > 0xFFFF) {
        SDL_DestroySurface(loaded);
        return fail("pictures are at most " + std::to_string(RPBITS_ROW_BUFFER_BYTES) + " pixels wide");
    }
    std::vector<uint8_t> indices(static_cast<size_t>(width) * height);
    PaletteChunk block = blank_palette_chunk();
    SDL_Palette* own = SDL_GetSurfacePalette(loaded);
    // Only one-byte indices can be copied as they are; other formats take the colour path below.
    // Here indices 0 and 255 keep whatever colours the PNG gave them.
    if (loaded->format == SDL_PIXELFORMAT_INDEX8 && own != nullptr) {
        for (int y = 0; y < height; ++y) {
            // Copied row by row because the surface's pitch can be larger than the width, while
            // indices has no gaps between rows.
            std::memcpy(&indices[static_cast<size_t>(y) * width], static_cast<uint8_t*>(loaded->pixels) + y * loaded->pitch,
                        static_cast<size_t>(width));
        }
        // Entries beyond the PNG's own palette keep the values of the blank chunk.
        for (int i = 0; i < own->ncolors && i < 256; ++i) {
            set_colour(&block, i, static_cast<uint32_t>(own->colors[i].r) << 16 | own->colors[i].g << 8 | own->colors[i].b);
        }
    } else {
        // RGBA32 means the bytes lie in the order R, G, B, A on any machine, so row[4 * x] is red.
        // Alpha is not read, so a transparent pixel counts with its stored colour.
        SDL_Surface* rgba = SDL_ConvertSurface(loaded, SDL_PIXELFORMAT_RGBA32);
        if (rgba == nullptr) {
            SDL_DestroySurface(loaded);
            return fail("cannot convert " + in);
        }
        std::vector<uint32_t> rgb(indices.size());
        std::map<uint32_t, int> colours;
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
            for (int x = 0; x < width; ++x) {
                uint32_t c = static_cast<uint32_t>(row[4 * x]) << 16 | row[4 * x + 1] << 8 | row[4 * x + 2];
                rgb[static_cast<size_t>(y) * width + x] = c;
                // Black and white are left out because they have fixed indices. That leaves 1..254
                // for the others, hence the limit of 254 below.
                if (c != 0 && c != 0xFFFFFF) colours.emplace(c, 0);
            }
        }
        SDL_DestroySurface(rgba);
        bool exact = colours.size() <= 254;
        int next = 1;
        if (exact) {
            // The map is walked in ascending colour order, so the numbering depends on the set of
            // colours and not on where they appear. With only 0x0000FF and 0xFF0000 present, blue
            // gets 1 and red gets 2.
            for (auto& entry : colours) {
                entry.second = next;
                set_colour(&block, next++, entry.first);
            }
        } else {
            // Fills the palette through cube_index itself, so the entries match the pixel mapping
            // below. Green's seven levels are 0, 42, 85, 127, 170, 212 and 255, and each of them
            // rounds back to its own slot. Entries 253 and 254 stay blank.
            for (int r = 0; r < 6; ++r)
                for (int g = 0; g < 7; ++g)
                    for (int b = 0; b < 6; ++b)
                        set_colour(&block, cube_index(r * 51, g * 255 / 6, b * 51),
                                   static_cast<uint32_t>(r * 51) << 16 | (g * 255 / 6) << 8 | (b * 51));
        }
        set_colour(&block, 255, 0xFFFFFF);
        for (size_t i = 0; i < rgb.size(); ++i) {
            uint32_t c = rgb[i];
            if (c == 0) {
                indices[i] = 0;
            } else if (c == 0xFFFFFF) {
                indices[i] = 255;
            } else if (exact) {
                // The lookup finds an existing entry, because the first pass inserted each colour
                // that reaches this branch.
                indices[i] = static_cast<uint8_t>(colours[c]);
            } else {
                indices[i] = static_cast<uint8_t>(cube_index(c >> 16, (c >> 8) & 0xFF, c & 0xFF));
            }
        }
    }
    SDL_DestroySurface(loaded);
    // Without a palette the indices are still numbered as above, but the colours they stand for
    // are not stored.
    std::vector<uint8_t> bytes = EncodeRpBitsPicture(indices.data(), width, height, width, with_palette ? &block : nullptr);
    if (bytes.empty() || !write_bytes(out, bytes)) return fail("cannot write " + out);
    return 0;
}

// Expects width * height indices without row padding and 768 bytes of triplets. An 8-bit index
// then cannot run past the table, as the last byte read is 3 * 255 + 2 = 767.
int save_png(const std::string& out, const std::vector<uint8_t>& indices, int width, int height,
             const uint8_t* triplets)
{
    SDL_Surface* surface = SDL_CreateSurface(width, height, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return fail(std::string("cannot make a picture: ") + SDL_GetError());
    for (int y = 0; y < height; ++y) {
        uint8_t* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < width; ++x) {
            const uint8_t* c = triplets + 3 * indices[static_cast<size_t>(y) * width + x];
            row[4 * x] = c[0];
            row[4 * x + 1] = c[1];
            row[4 * x + 2] = c[2];
            row[4 * x + 3] = 255;
        }
    }
    bool ok = IMG_SavePNG(surface, out.c_str());
    SDL_DestroySurface(surface);
    return ok ? 0 : fail("cannot write " + out + ": " + SDL_GetError());
}

int pic_to_png(const std::string& in, const std::string& out)
{
    std::vector<uint8_t> file;
    if (!read_bytes(in, &file)) return fail("cannot read " + in);
    std::vector<uint8_t> indices;
    int width = 0, height = 0;
    PaletteChunk block;
    if (DecodeRpBitsPicture(file.data(), file.size(), &indices, &width, &height, &block, size_t{1} << 28) != 1) {
        return fail(in + " is damaged");
    }
    // An empty picture can decode correctly, so it gets its own message instead of being called
    // damaged.
    if (width == 0 || height == 0) return fail(in + " holds an empty picture");
    uint8_t triplets[768];
    bool has_palette = block.tag[0] == 'M' && (block.tag[1] == '0' || block.tag[1] == '1');
    for (int i = 0; i < 256; ++i) {
        for (int k = 0; k < 3; ++k) {
            // Without a palette the index itself serves as red, green and blue, which gives the
            // grey ramp.
            int v = has_palette ? block.colours[i][k] : i;
            // The M0 form holds components of 0..63, stretched here to 0..255: 32 becomes 129 and
            // 63 becomes 255. The minimum caps larger values, as 64 would give 259.
            if (has_palette && block.tag[1] == '0') v = std::min(v * 255 / 63, 255);
            triplets[3 * i + k] = static_cast<uint8_t>(v);
        }
    }
    return save_png(out, indices, width, height, triplets);
}

int pcx_to_png(const std::string& in, const std::string& out)
{
    uint8_t colours[768];
    uint8_t* image = PcxLoad8bppImage(in.c_str(), nullptr, colours);
    if (image == nullptr) return fail("cannot read " + in);
    // The loader leaves the size in globals, so it is copied right after the call.
    int width = global_pcxw_image_width;
    int height = global_pcxw_image_height;
    // The loaded rows are padded to a multiple of four bytes: a width of 13 has a stride of 16.
    // The loop below drops the padding.
    int stride = (width + 3) & ~3;
    std::vector<uint8_t> indices(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        std::memcpy(&indices[static_cast<size_t>(y) * width], image + static_cast<size_t>(y) * stride,
                    static_cast<size_t>(width));
    }
    // The caller owns the loaded image and releases it once the rows are copied.
    ValdrenneGlobalFree(image);
    return save_png(out, indices, width, height, colours);
}

// The palette of a picture file, or a grey ramp.
void palette_of(const std::string& path, uint8_t* triplets)
{
    // The ramp is written first, so an early return still leaves a full palette. Bytes 15, 16 and
    // 17 all become 5.
    for (int i = 0; i < 768; ++i) triplets[i] = static_cast<uint8_t>(i / 3);
    std::vector<uint8_t> file, pixels;
    // Zeroed so that the tag test below fails, and the ramp stays, if the decoder puts no palette
    // in it.
    PaletteChunk block{};
    int w = 0, h = 0;
    if (path.empty() || !read_bytes(path, &file)) return;
    DecodeRpBitsPicture(file.data(), file.size(), &pixels, &w, &h, &block, size_t{1} << 28);
    if (block.tag[0] != 'M') return;
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k) triplets[3 * i + k] = block.colours[i][k];
}

int spr_to_png(const std::string& in, const std::string& out, const std::string& palette)
{
    // Static storage keeps this table of pointers off the stack.
    static EncodedSprite* sprites[SPRITE_FILE_MAX_ENTRIES];
    uint8_t* buffer = nullptr;
    size_t size = 0;
    const int count = visagerie_sprite_blob_load_entries(in.c_str(), &buffer, &size, sprites, SPRITE_FILE_MAX_ENTRIES);
    if (count <= 0) return fail("cannot read the sprites of " + in);
    // Rows of cells no wider than 1200 pixels, each cell its sprite's size and a 4-pixel gap.
    std::vector<std::pair<int, int>> at(static_cast<size_t>(count));
    int x = 4, y = 4, row_height = 0, width = 0;
    for (int i = 0; i < count; ++i) {
        // The test x > 4 keeps a sprite wider than the limit at the start of its row instead of
        // opening empty rows for it. At x = 1150 a sprite 60 wide would reach 1210, so it moves to
        // the next row.
        if (x + sprites[i]->width > 1200 && x > 4) {
            x = 4;
            y += row_height + 4;
            row_height = 0;
        }
        at[static_cast<size_t>(i)] = {x, y};
        x += sprites[i]->width + 4;
        // x already includes the gap after the cell, so the sheet gets a right margin too. A
        // single 30 by 20 sprite gives a sheet of 38 by 28.
        width = std::max(width, x);
        row_height = std::max<int>(row_height, sprites[i]->height);
    }
    const int height = y + row_height + 4;
    // The screen can be tiny because the sprites are drawn on a page of the sheet's own size.
    HDC screen = valdrenne_create_screen_dc(8, 8);
    global_main_hdc = screen;
    InitializeGraphicsSystem(8, 8, 32);
    GraphicsPage* page = CreateGraphicsPage(1, width, height, 8);
    SetGraphicsPage(1, page);
    PageBounds bounds{1, 0, 0, width, height, 1, 15, 4, 0};
    for (int i = 0; i < count; ++i) DrawEncodedImageUnscaled(&bounds, at[static_cast<size_t>(i)].first, at[static_cast<size_t>(i)].second, sprites[i]);
    std::vector<uint8_t> indices(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; ++row)
        std::memcpy(&indices[static_cast<size_t>(row) * width], page->pixels + static_cast<size_t>(row) * (width + page->padding), static_cast<size_t>(width));
    uint8_t triplets[768];
    palette_of(palette, triplets);
    // Index 0 shows as a checkerboard: a spare index past the palette is not available, so the sheet is
    // written in RGB here.
    SDL_Surface* surface = SDL_CreateSurface(width, height, SDL_PIXELFORMAT_RGBA32);
    // A missing surface is recorded and not returned at once, so that the cleanup at the end still
    // runs.
    int status = surface == nullptr ? fail("cannot make a picture") : 0;
    for (int row = 0; surface != nullptr && row < height; ++row) {
        uint8_t* line = static_cast<uint8_t*>(surface->pixels) + row * surface->pitch;
        for (int col = 0; col < width; ++col) {
            const uint8_t v = indices[static_cast<size_t>(row) * width + col];
            // Squares of 8 by 8 pixels: column 8 of row 0 is light, while column 0 of row 0 and
            // column 8 of row 8 are dark.
            const uint8_t checker = ((col / 8 + row / 8) % 2) != 0 ? 150 : 110;
            // Index 0 counts as transparent, so the palette's colour 0 does not appear on the
            // sheet.
            for (int k = 0; k < 3; ++k) line[4 * col + k] = v == 0 ? checker : triplets[3 * v + k];
            line[4 * col + 3] = 255;
        }
    }
    if (surface != nullptr) {
        if (!IMG_SavePNG(surface, out.c_str())) status = fail("cannot write " + out);
        SDL_DestroySurface(surface);
    }
    // Released only after the sprites are drawn; the DC goes after the graphics system that was
    // started on it.
    FreeSpriteBlob(buffer);
    ShutdownGraphicsSystem();
    valdrenne_destroy_screen_dc(screen);
    return status;
}

}  // namespace

// A sprite or picture belongs to a data folder: the nearest folder above the input that holds the fonts is the
// font folder, as it is the program's, so the screen DC the sprites are drawn on finds its default font.
static void use_fonts_near(const char* input)
{
    std::error_code error;
    std::filesystem::path folder = std::filesystem::absolute(input, error).parent_path();
    // Climbs through at most eight folders. For /data/pics/a.spr it tries /data/pics, then /data,
    // then the root.
    for (int depth = 0; !error && depth < 8 && !folder.empty(); ++depth) {
        if (valdrenne_resolve_existing_path((folder / kFontFileDialog).string().c_str(), nullptr, 0)) {
            valdrenne_set_default_font_root(folder.string().c_str());
            return;
        }
        // The root is its own parent, so without this the loop would test it again until the depth
        // ran out.
        if (folder == folder.parent_path()) return;
        folder = folder.parent_path();
    }
}

int main(int argc, char** argv)
{
    // A command and two paths make argc 4, so argv[2] and argv[3] exist in the branches below.
    if (argc < 4) return usage();
    std::string command = argv[1];
    if (command == "png2pic") {
        bool with_palette = true;
        if (argc == 5 && std::string(argv[4]) == "--no-palette") {
            with_palette = false;
        } else if (argc != 4) {
            return usage();
        }
        return png_to_pic(argv[2], argv[3], with_palette);
    }
    if (command == "spr2png" && (argc == 4 || argc == 5)) {
        // Has to come before spr_to_png, which creates the screen DC that looks for the default
        // font.
        use_fonts_near(argv[2]);
        return spr_to_png(argv[2], argv[3], argc == 5 ? argv[4] : "");
    }
    // Also catches spr2png with too many arguments, which the branch above let through.
    if (argc != 4) return usage();
    if (command == "pic2png") return pic_to_png(argv[2], argv[3]);
    if (command == "pcx2png") return pcx_to_png(argv[2], argv[3]);
    return usage();
}
