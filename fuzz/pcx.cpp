// The PCX row reader on arbitrary bytes behind a valid version 5 header: runs past the end of a row, bytes per
// line beyond the row buffer and files that end early must never write outside the buffer. (A header that
// is not a version 5 PCX header is a fatal assertion by design, so such inputs are not passed on.)
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "art/pcxw.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < sizeof(PcxHeader) || data[0] != 10 || data[1] != 5) return 0;
    PcxHeader header;
    std::memcpy(&header, data, sizeof(header));
    bool known_layout = (header.planes == 1 && header.bits_per_pixel == 8) ||
                        (header.planes == 4 && header.bits_per_pixel == 1);
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (file == nullptr) return 0;
    std::snprintf(gPcxPath, sizeof(gPcxPath), "fuzz.pcx");
    gPcxInFile = file;
    uint8_t colours[768];
    PcxReadHeaderAndPalette(known_layout ? colours : nullptr);
    int width = global_pcxw_image_width;
    int height = global_pcxw_image_height;
    // Large pictures and long rows cost time without reaching new code.
    long long row_bytes = header.bytes_per_line > 0 ? header.bytes_per_line : 0;
    if (static_cast<long long>(width) * height <= (1 << 16) && row_bytes * height <= (1 << 20)) {
        // The page loader's 4096-byte row buffer, then a bitmap row of the width rounded up to 4 (load_pic).
        int stride = (width + 3) & ~3;
        std::vector<uint8_t> row(static_cast<size_t>(stride));
        for (int y = 0; y < height; ++y) {
            if (y % 2 == 0) {
                PcxReadScanlineRle(gPcxScanlineBuffer, PCX_SCANLINE_BUFFER_BYTES);
            } else {
                PcxReadScanlineRle(row.data(), stride);
            }
        }
    }
    std::fclose(file);
    gPcxInFile = nullptr;
    return 0;
}
