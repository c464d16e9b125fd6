// Picture files into graphics pages, and graphics pages into picture files.
#include "art/fileio.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "art/pcxw.h"
#include "art/rpbits.h"
#include "win32/file_io.h"
#include "win32/file_replace.h"
#include "win32/legacy_io.h"

namespace {

constexpr int kOpenReadBinary = 0x8000;
// The last row of the page worth decoding into: rows below it are never written.
int rows_to_decode(int page, int y, int height)
{
    if (page < 0 || page >= GRAPHICS_PAGE_COUNT || g_graphics_pages[page] == nullptr) return 0;
    int room = g_graphics_pages[page]->height - y;
    return std::clamp(room, 0, height);
}

int load_pic_stream(int page, int x, int y, const char* path, void* palette_target)
{
    int fd = valdrenne_open(path, kOpenReadBinary);
    if (fd < 0) GraphicsFatalAssert("Fileio", __LINE__, "Missing File %s\r\n", path);
    RpBits_Setup(fd);
    const int has_image = RpBits_ReadTables(palette_target);
    int ok = 1;
    bool whole = true;
    if (page >= 0) {
        int width = global_pcxw_image_width;
        int rows = rows_to_decode(page, y, global_pcxw_image_height);
        std::vector<uint8_t> row(static_cast<size_t>(std::max(width, 1)));
        for (int i = 0; i < rows; ++i) {
            if (RpBits_DecodeImage(row.data(), width) == 0) ok = 0;
            WriteGraphicsScanline(row.data(), page, x, y + i, width);
        }
        // Every row read: the stream ends with the last pixel, else bytes flipped inside it drew streaks.
        if (has_image && rows == global_pcxw_image_height) whole = RpBits_EndsWhole() != 0;
    } else {
        global_pcxw_image_height = 0;
    }
    const long past_end = RpBits_BytesPastEnd();
    if (valdrenne_close(fd) != 0) GraphicsFatalAssert("Fileio", __LINE__, "");
    // A picture emptied, cut short or garbled would leave stale or black parts of the screen that no one can tell
    // from a drawing fault: it is reported as a missing one is, naming the file.
    if (!has_image || !ok || !whole || past_end > RPBITS_LOOK_AHEAD_BYTES)
        GraphicsFatalAssert("Fileio", __LINE__, "Damaged File %s\r\n", path);
    return ok;
}

// After every row of the picture was decoded: a whole file's runs end exactly where its palette starts (the marker
// 12 and 768 bytes of a 256-colour file), or at its end. A cut file runs out before that; a flipped byte turns a
// literal into a run or a run's length into another, and the rows end elsewhere.
bool pcx_body_ends_where_it_should()
{
    if (gPcxInFile == nullptr) return false;
    const long at = std::ftell(gPcxInFile);
    if (at < 0 || std::feof(gPcxInFile) || std::fseek(gPcxInFile, 0, SEEK_END) != 0) return false;
    const long size = std::ftell(gPcxInFile);
    if (gPcxHeader.planes != 1 || gPcxHeader.bits_per_pixel != 8) return at <= size;
    if (at != size - 769 || std::fseek(gPcxInFile, at, SEEK_SET) != 0) return false;
    return std::fgetc(gPcxInFile) == 12;
}

int load_pcx(int page, int x, int y, const char* path, void* palette_target)
{
    std::snprintf(gPcxPath, sizeof(gPcxPath), "%s", path);
    gPcxInFile = valdrenne_fopen(path, "rb");
    if (gPcxInFile == nullptr) GraphicsFatalAssert("Fileio", __LINE__, "Missing File %s\r\n", path);
    if (palette_target != nullptr) {
        PaletteChunk own_block;
        auto* block = palette_target == PALETTE_TARGET_APPLY ? reinterpret_cast<uint8_t*>(&own_block)
                                                             : static_cast<uint8_t*>(palette_target);
        uint8_t* triplets = block + PALETTE_CHUNK_HEADER_BYTES;
        uint8_t colours[768] = {};
        PcxReadHeaderAndPalette(colours);
        if (gPcxHeader.planes == 4) {
            // A 16-colour file's palette arrives at four bytes an entry; a palette block holds triplets.
            for (int i = 0; i < 16; ++i) std::memmove(colours + 3 * i, colours + 4 * i, 3);
            std::memset(colours + 48, 0, sizeof(colours) - 48);
        }
        std::memcpy(triplets, colours, sizeof(colours));
        block[0] = 'M';
        block[1] = '1';
        block[2] = 768 & 0xFF;
        block[3] = 768 >> 8;
        block[4] = 0;
        block[5] = 255;
        RpBits_ApplyPalette(block);
    } else {
        PcxReadHeaderAndPalette(nullptr);
    }
    bool whole = true;
    if (page >= 0) {
        int width = std::min(global_pcxw_image_width, PCX_SCANLINE_BUFFER_BYTES);
        int rows = rows_to_decode(page, y, global_pcxw_image_height);
        for (int i = 0; i < rows; ++i) {
            PcxReadScanlineRle(gPcxScanlineBuffer, PCX_SCANLINE_BUFFER_BYTES);
            WriteGraphicsScanline(gPcxScanlineBuffer, page, x, y + i, width);
        }
        if (rows == global_pcxw_image_height) whole = pcx_body_ends_where_it_should();
    } else {
        global_pcxw_image_height = 0;
    }
    valdrenne_fclose(gPcxInFile);
    gPcxInFile = nullptr;
    // A picture cut short or garbled would be drawn in part or as noise: it is reported as a damaged picture of the
    // other kind is, naming the file.
    if (!whole) GraphicsFatalAssert("Fileio", __LINE__, "Damaged File %s\r\n", path);
    return 1;
}

}  // namespace

int LoadPcxResource(int page, int x, int y, const char* path, void* palette_target)
{
    if (path == nullptr) GraphicsFatalAssert("Fileio", __LINE__, "Missing File %s\r\n", "(null)");
    if (PicPathIsPcx(path)) return load_pcx(page, x, y, path, palette_target);
    return load_pic_stream(page, x, y, path, palette_target);
}

int LoadPcxIntoPage(int page, const char* path)
{
    return LoadPcxResource(page, 0, 0, path, PALETTE_TARGET_APPLY);
}

int LoadPcxIntoPageOpaque(int page, const char* path)
{
    return LoadPcxResource(page, 0, 0, path, PALETTE_TARGET_APPLY);
}

int LoadPcxIntoPageNoPalette(int page, const char* path)
{
    return LoadPcxResource(page, 0, 0, path, nullptr);
}

int LoadPcxPalette(const char* path, void* palette_target)
{
    return LoadPcxResource(-1, 0, 0, path, palette_target);
}

int ExportEncodedImage(int page, int x, int y, int width, int height, int palette_flag, const char* path)
{
    if (path == nullptr || x < 0 || width < 0 || height < 0 || width > RPBITS_ROW_BUFFER_BYTES - x) {
        errno = EINVAL;
        return -1;
    }
    FileReplacement replacement;
    int fd = valdrenne_replacement_open(path, &replacement);
    if (fd < 0) return -1;
    bool ok = true;
    errno = 0;
    if (palette_flag) ok = WriteRpBitsPalette(fd) == PALETTE_BLOCK_BYTES;
    if (ok) ok = EncodeRpBitsImage(fd, ReadGraphicsScanline, page, x, y, width, height) == 0;
    int error = errno;
    if (::fsync(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        valdrenne_replacement_discard(&replacement);
        errno = error != 0 ? error : EIO;
        return -1;
    }
    return valdrenne_replacement_commit(&replacement) ? 0 : -1;
}

int ExportGraphicsPage(int page, const char* path)
{
    return ExportEncodedImage(page, 0, 0, 320, 200, 0, path);
}
