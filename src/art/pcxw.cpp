// PCX reading and the PCX writing primitives.
#include "art/pcxw.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "art/lib.h"
#include "win32/file_io.h"
#include "win32/legacy_io.h"
#include "win32/winbase_compat.h"

// Reads and writes PCX pictures through shared globals: one input stream, one output stream, the
// last header and a row buffer. A read takes the header, which sets the picture size, then the
// palette if wanted, and then the rows in file order, since each row starts where the previous one
// ended. A write goes out as header, rows, palette. Both directions overwrite gPcxHeader, and the
// row decoder takes its row length from there, so the header of the file in hand must be the last
// one handled.
FILE* gPcxInFile = nullptr;
char gPcxPath[VALDRENNE_PATH_BUFFER];
PcxHeader gPcxHeader;
uint8_t gPcxScanlineBuffer[PCX_SCANLINE_BUFFER_BYTES];
FILE* gPcxOutFile = nullptr;
// Only the size is remembered, not the buffer, so a buffer handed back to PcxLoad8bppImage must be
// the one its last allocation answered.
int gPcxBufferWidth = 0;
int gPcxBufferHeight = 0;
int g_last_picture_file_handle = -1;

namespace {

constexpr int kPaletteMarker = 12;

void remember_path(const char* path)
{
    std::snprintf(gPcxPath, sizeof(gPcxPath), "%s", path != nullptr ? path : "");
}

int padded_to_4(int width)
{
    return (width + 3) & ~3;
}

void put_byte(uint8_t byte)
{
    if (gPcxOutFile != nullptr) std::fputc(byte, gPcxOutFile);
}

}  // namespace

// The first '.' decides, not the last: "a.b.pcx" compares ".b.pcx" and answers 0. Dots in
// directory names do not count, after either kind of slash.
int PicPathIsPcx(const char* path)
{
    if (path == nullptr) return 0;
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') name = p + 1;
    }
    const char* dot = std::strchr(name, '.');
    return dot != nullptr && strcasecmp(dot, ".pcx") == 0 ? 1 : 0;
}

int PcxReadHeaderAndPalette(uint8_t* colours)
{
    // Clearing first keeps the previous file's fields from standing in for bytes this file does
    // not supply.
    std::memset(&gPcxHeader, 0, sizeof(gPcxHeader));
    if (gPcxInFile != nullptr) {
        size_t got = std::fread(&gPcxHeader, 1, sizeof(gPcxHeader), gPcxInFile);
        (void)got;  // a short header fails the checks below
    }
    if (gPcxHeader.manufacturer != 10) GraphicsFatalAssert("Pcxw", __LINE__, "%s Not a pcx file\r\n", gPcxPath);
    if (gPcxHeader.version != 5) GraphicsFatalAssert("Pcxw", __LINE__, "%s Not a version 5 pcx file\r\n", gPcxPath);
    // Both corners are inside the picture, hence the + 1: 0 to 319 is 320 columns. Reversed
    // corners come out as size 0 below.
    int width = static_cast<int>(gPcxHeader.xmax) - static_cast<int>(gPcxHeader.xmin) + 1;
    int height = static_cast<int>(gPcxHeader.ymax) - static_cast<int>(gPcxHeader.ymin) + 1;
    global_pcxw_image_width = std::max(width, 0);
    global_pcxw_image_height = std::max(height, 0);
    // Without a palette read the file already stands just past the header, at the first row, so no
    // seek is needed.
    if (colours == nullptr) return 1;
    if (gPcxHeader.planes == 1 && gPcxHeader.bits_per_pixel == 8) {
        std::memset(colours, 0, 768);
        if (std::fseek(gPcxInFile, -768, SEEK_END) == 0) {
            size_t got = std::fread(colours, 1, 768, gPcxInFile);
            (void)got;  // a file shorter than its palette leaves the rest black
        }
    } else if (gPcxHeader.planes == 4 && gPcxHeader.bits_per_pixel == 1) {
        // Packed triplets spread to 4-byte entries: entry 2 goes from map bytes 6-8 to colour
        // bytes 8-10.
        for (int i = 0; i < 16; ++i) std::memcpy(colours + 4 * i, gPcxHeader.colour_map + 3 * i, 3);
    } else {
        GraphicsFatalAssert("Pcxw", __LINE__, "%s is not in a recognizable format\r\n", gPcxPath);
    }
    std::fseek(gPcxInFile, static_cast<long>(sizeof(PcxHeader)), SEEK_SET);
    return 1;
}

int PcxReadScanlineRle(uint8_t* row, int capacity)
{
    int bytes_per_line = gPcxHeader.bytes_per_line;
    // With capacity 0 the row is still decoded and dropped, which moves the file on to the next
    // row.
    if (row == nullptr || capacity < 0) capacity = 0;
    int produced = 0;
    while (produced < bytes_per_line) {
        // The end of the file reads as a count of 63 with the value 255.
        int c = gPcxInFile != nullptr ? std::getc(gPcxInFile) : EOF;
        uint8_t byte = c == EOF ? 0xFF : static_cast<uint8_t>(c);
        int count = 1;
        uint8_t value = byte;
        if (byte >= 0xC0) {
            count = byte & 0x3F;
            // A count of 0 is taken as 1, so each pass of the loop advances.
            if (count < 1) count = 1;
            int v = gPcxInFile != nullptr ? std::getc(gPcxInFile) : EOF;
            value = v == EOF ? 0xFF : static_cast<uint8_t>(v);
        }
        // A run that passes the end of the row, or of the buffer, is cut there.
        int end = std::min(produced + count, bytes_per_line);
        int stored_end = std::min(end, capacity);
        // With capacity 4096 and 4090 bytes produced, a run of 10 stores 6 and moves produced to
        // 4100; later runs store nothing but are still consumed.
        if (stored_end > produced) std::memset(row + produced, value, static_cast<size_t>(stored_end - produced));
        produced = end;
    }
    return 1;
}

int PcxReadHeaderAndPaletteFromPath(const char* path, uint8_t* colours)
{
    remember_path(path);
    gPcxInFile = valdrenne_fopen(path, "rb");
    if (gPcxInFile == nullptr) GraphicsFatalAssert("Pcxw", __LINE__, "Error Opening File %s\r\n", gPcxPath);
    PcxReadHeaderAndPalette(colours);
    valdrenne_fclose(gPcxInFile);
    gPcxInFile = nullptr;
    return 1;
}

uint8_t* PcxLoad8bppImage(const char* path, uint8_t* buffer, uint8_t* colours)
{
    remember_path(path);
    gPcxInFile = valdrenne_fopen(path, "rb");
    if (gPcxInFile == nullptr) GraphicsFatalAssert("Pcxw", __LINE__, "Error Opening File %s\r\n", gPcxPath);
    uint8_t scratch_colours[768];
    // A null palette would skip the layout check and the seek, so a scratch one is passed when the
    // caller wants no colours.
    PcxReadHeaderAndPalette(colours != nullptr ? colours : scratch_colours);
    if (gPcxHeader.planes != 1 || gPcxHeader.bits_per_pixel != 8) {
        GraphicsFatalAssert("Pcxw", __LINE__, "%s Not a 256 color palettized pcx file\r\n", gPcxPath);
    }
    int width = global_pcxw_image_width;
    int height = global_pcxw_image_height;
    int stride = padded_to_4(width);
    size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
    if (buffer != nullptr && width == gPcxBufferWidth && height == gPcxBufferHeight) {
        std::memset(buffer, 0, bytes);
    } else {
        if (buffer != nullptr) {
            ValdrenneGlobalUnlock(buffer);
            ValdrenneGlobalUnlock(buffer);
            ValdrenneGlobalFree(buffer);
        }
        // An empty picture still asks for one byte. Zeroed memory leaves the row padding, and
        // columns beyond the row buffer, at index 0.
        HGLOBAL handle = ValdrenneGlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, bytes > 0 ? bytes : 1);
        buffer = static_cast<uint8_t*>(ValdrenneGlobalLock(handle));
        gPcxBufferWidth = width;
        gPcxBufferHeight = height;
    }
    if (buffer != nullptr) {
        int copy = std::min(width, PCX_SCANLINE_BUFFER_BYTES);
        for (int y = 0; y < height; ++y) {
            PcxReadScanlineRle(gPcxScanlineBuffer, PCX_SCANLINE_BUFFER_BYTES);
            std::memcpy(buffer + static_cast<size_t>(y) * stride, gPcxScanlineBuffer, static_cast<size_t>(copy));
        }
    }
    valdrenne_fclose(gPcxInFile);
    gPcxInFile = nullptr;
    return buffer;
}

int PcxWriteHeader(int width, int height)
{
    std::memset(&gPcxHeader, 0, sizeof(gPcxHeader));
    gPcxHeader.manufacturer = 10;
    gPcxHeader.version = 5;
    gPcxHeader.encoding = 1;
    gPcxHeader.bits_per_pixel = 8;
    gPcxHeader.xmax = static_cast<uint16_t>(width - 1);
    gPcxHeader.ymax = static_cast<uint16_t>(height - 1);
    gPcxHeader.planes = 1;
    // Rounded up to even, 5 becoming 6, to match the 0 byte PcxWriteScanlineRle adds to odd rows.
    gPcxHeader.bytes_per_line = static_cast<int16_t>((width + 1) & ~1);
    gPcxHeader.palette_info = 1;
    if (gPcxOutFile == nullptr) return 0;
    return std::fwrite(&gPcxHeader, sizeof(gPcxHeader), 1, gPcxOutFile) == 1 ? 1 : 0;
}

int CountRepeats(uint8_t byte, const uint8_t* bytes, int count)
{
    int n = 0;
    while (n < count && bytes[n] == byte) ++n;
    return n;
}

int PcxWriteRleByte(uint8_t byte)
{
    // Written bare, such a byte would read back as a count; 0xC1 is a count of one.
    if (byte >= 0xC0) put_byte(0xC1);
    put_byte(byte);
    return 1;
}

int PcxWriteScanlineRle(const uint8_t* row, int width)
{
    int i = 0;
    while (i < width) {
        // A count has 6 bits, so runs stop at 63: 100 equal bytes go out as 63 and 37. The row 7 7
        // 7 9 becomes C3 07 09.
        int run = CountRepeats(row[i], row + i, std::min(width - i, 63));
        if (run >= 2) {
            put_byte(static_cast<uint8_t>(0xC0 + run));
            put_byte(row[i]);
        } else {
            PcxWriteRleByte(row[i]);
        }
        i += run;
    }
    if (width % 2 != 0) put_byte(0);
    return 1;
}

int PcxWritePalette256(const uint8_t* colours)
{
    put_byte(kPaletteMarker);
    if (gPcxOutFile == nullptr || colours == nullptr) return 0;
    return std::fwrite(colours, 1, 768, gPcxOutFile) == 768 ? 1 : 0;
}

void PcxBuildSaveScanline()
{
}

int PcxSave8bppImage(void*, const char* path, const uint8_t* colours, int, int, int width, int height)
{
    // The rows are written from gPcxScanlineBuffer, so a greater width would read past its end.
    if (width < 0 || height < 0 || width > PCX_SCANLINE_BUFFER_BYTES) return -1;
    gPcxOutFile = valdrenne_fopen(path, "w+b");
    if (gPcxOutFile == nullptr) return -1;
    PcxWriteHeader(width, height);
    for (int y = 0; y < height; ++y) {
        PcxBuildSaveScanline();
        PcxWriteScanlineRle(gPcxScanlineBuffer, width);
    }
    PcxWritePalette256(colours);
    valdrenne_fclose(gPcxOutFile);
    gPcxOutFile = nullptr;
    return 0;
}

int OpenPcxFile(const char* path, int flags)
{
    g_last_picture_file_handle = -1;
    return valdrenne_open(path, flags, 0);
}

int ClosePcxFile(int descriptor)
{
    // -1 stands for no open file, and closing it counts as success.
    if (descriptor == -1) return 0;
    return valdrenne_close(descriptor);
}
