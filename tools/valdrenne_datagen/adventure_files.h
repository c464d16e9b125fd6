// Writing the adventure's art files: pictures (".pic" with the adventure palette, or PCX) and sprite files made
// with the program's own sprite encoder from painted cells. Shared by the adventure, world, creature, dungeon
// and portrait families. Header-only.
#pragma once

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "adventure_palette.h"
#include "art/lib.h"
#include "art/rpbits.h"
#include "art/sprite.h"
#include "art_canvas.h"
#include "datagen.h"
#include "win32/gdi_compat.h"

extern HDC global_main_hdc;

// Scenes as large as a visit backdrop or larger are dithered; sheets of faces and pieces keep flat colours.
inline bool write_adventure_picture(const DatagenContext& ctx, const std::string& name, const Canvas& canvas,
                                    bool with_palette = true)
{
    const std::vector<uint8_t> pixels = canvas.indices(0, canvas.w >= 512 && canvas.h >= 280);
    const PaletteChunk palette = adventure_palette_chunk();
    const std::vector<uint8_t> bytes =
        EncodeRpBitsPicture(pixels.data(), canvas.w, canvas.h, canvas.w, with_palette ? &palette : nullptr);
    if (bytes.empty()) {
        std::fprintf(stderr, "valdrenne_datagen: %s: the picture encoder refused %d x %d\n", name.c_str(), canvas.w, canvas.h);
        return false;
    }
    return datagen_write(ctx, name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// An 8-bit PCX file with the adventure palette; transparent pixels take the given index.
inline bool write_adventure_pcx(const DatagenContext& ctx, const std::string& name, const Canvas& canvas,
                                uint8_t transparent = 0)
{
    const PaletteChunk palette = adventure_palette_chunk();
    const std::string bytes = pcx_file_bytes(canvas.indices(transparent), canvas.w, canvas.h, &palette);
    if (bytes.empty()) return false;
    return datagen_write(ctx, name, bytes);
}

// One sprite of a file: its pixels, and optionally the marks the encoder reads beside the cell. foot is what
// readers of the left marker run take as the distance from the top to the figure's feet (1..height + 1).
struct SpriteCell {
    Canvas canvas;
    int foot = -1;
};

// Marks every cell of a figure set with one foot: the row just below the lowest opaque pixel of any cell, so
// that no cell draws below the feet the set declares.
inline void mark_common_foot(std::vector<SpriteCell>* cells)
{
    int lowest = 0;
    for (const SpriteCell& cell : *cells)
        for (int y = 0; y < cell.canvas.h; ++y)
            for (int x = 0; x < cell.canvas.w; ++x)
                if (cell.canvas.opaque(x, y)) lowest = std::max(lowest, y);
    for (SpriteCell& cell : *cells) cell.foot = lowest + 1;
}

// The graphics system the encoder cuts cells from: set up once per process, on a small screen DC of its own.
inline bool sprite_encoder_ready()
{
    static bool ready = false;
    if (ready) return true;
    if (global_main_hdc == nullptr) global_main_hdc = valdrenne_create_screen_dc(8, 8);
    ready = global_main_hdc != nullptr && InitializeGraphicsSystem(8, 8, 32) != nullptr;
    return ready;
}

// The sprite file's bytes: each cell is placed on page 1 one pixel in from its left and top edges, its foot
// mark down the column left of it, and encoded; the session's end mark and tail close the file.
inline bool encode_sprite_file(const std::vector<SpriteCell>& cells, std::string* bytes, std::string* error)
{
    if (!sprite_encoder_ready()) {
        *error = "no graphics page to encode on";
        return false;
    }
    // Each page's DC looks for the default interface font, which a data folder being written may not hold
    // yet: its log lines say nothing about the sprites, so they are held back while the pages are made.
    SDL_LogOutputFunction log_output = nullptr;
    void* log_data = nullptr;
    SDL_GetLogOutputFunction(&log_output, &log_data);
    SDL_SetLogOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
    struct RestoreLog {
        SDL_LogOutputFunction output;
        void* data;
        ~RestoreLog() { SDL_SetLogOutputFunction(output, data); }
    } restore{log_output, log_data};
    BeginSpriteEncodeSession();
    for (size_t i = 0; i < cells.size(); ++i) {
        const Canvas& c = cells[i].canvas;
        GraphicsPage* page = CreateGraphicsPage(1, c.w + 2, c.h + 3, 8);
        SetGraphicsPage(1, page);
        const std::vector<uint8_t> pixels = c.indices();
        for (int y = 0; y < c.h; ++y) WriteGraphicsScanline(pixels.data() + static_cast<size_t>(y) * c.w, 1, 1, 1 + y, c.w);
        if (cells[i].foot >= 1 && cells[i].foot <= c.h + 1) {
            const uint8_t mark = 1, end = 2;
            for (int y = 0; y < cells[i].foot; ++y) WriteGraphicsScanline(&mark, 1, 0, y, 1);
            WriteGraphicsScanline(&end, 1, 0, cells[i].foot, 1);
        }
        if (EncodeSpriteFromPage(1, 1, 1, c.w, c.h) == nullptr) {
            *error = "sprite " + std::to_string(i) + " (" + std::to_string(c.w) + " x " + std::to_string(c.h) +
                     ") does not fit the encoder";
            FreeSpriteBlob(g_sprite_blob_base);
            return false;
        }
    }
    FinalizeSpriteEncodeSession();
    bytes->assign(reinterpret_cast<const char*>(g_sprite_blob_base), static_cast<size_t>(g_sprite_blob_byte_count));
    FreeSpriteBlob(g_sprite_blob_base);
    FreeGraphicsPage(1);
    return true;
}

inline bool write_sprite_file(const DatagenContext& ctx, const std::string& name, const std::vector<SpriteCell>& cells)
{
    std::string bytes, error;
    if (!encode_sprite_file(cells, &bytes, &error)) {
        std::fprintf(stderr, "valdrenne_datagen: %s: %s\n", name.c_str(), error.c_str());
        return false;
    }
    return datagen_write(ctx, name, bytes);
}
