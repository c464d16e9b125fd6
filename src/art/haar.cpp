#include "art/haar.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "art/catalog.h"
#include "art/huffman.h"
#include "art/palette.h"
#include "win32/data_file_message.h"
#include "win32/file_io.h"
#include "win32/gdi_compat.h"
#include "win32/legacy_io.h"
#include "win32/winbase_compat.h"

WvlEntry g_wvlEntryScratch;
alignas(16) uint8_t g_catalogReadScratch[kCatalogReadScratchBytes];
alignas(16) int32_t g_haarDecodeScratch[kHaarDecodeScratchBytes / 4];
int global_color_depth = 32;

namespace {

// Reconstruction scratch: one level of side n needs n x 2n values in each, which bounds the plane side.
constexpr int kReconstructScratchValues = 51200;
int32_t g_haarRowsA[kReconstructScratchValues];
int32_t g_haarRowsB[kReconstructScratchValues];

// The two art catalogs, opened once from the folder of the first picture asked for.
bool g_wvlCatalogsOpened = false;

// A catalog that does not open leaves every card of its size without art for the rest of the run: one line names
// it as the data folder holds it ("CardArt/SmallArt.cat"), rather than a line per card picture asked for.
void report_unopened_catalog(const char* folder, const char* name)
{
    const std::string path = std::string(folder) + name;
    std::fprintf(stderr, "valdrenne: %s %s; the cards are drawn without its pictures\n",
                 valdrenne_data_file_shown_name(folder, name).c_str(), valdrenne_data_file_state(path.c_str()));
}
int g_wvlCatalogHandles[2] = {0, 0};

// A catalog with bytes flipped or cut still opens, and the cards whose pictures it damaged would be drawn with
// wrong or blank art, or none, one by one as they come up: every entry is checked when the catalog opens, and
// the catalog is named once with how many pictures it cannot give. Those cards are drawn without their pictures.
// The directory records each catalog's check found unreadable: a load of one of them is refused as damaged
// without walking its streams again.
std::vector<uint8_t> g_wvlUnreadable[2];

void report_unreadable_pictures(const char* folder, const char* name, int catalog)
{
    const int handle = g_wvlCatalogHandles[catalog];
    g_wvlUnreadable[catalog].clear();
    if (handle == 0) return;
    const int32_t unreadable = Wvl_CountUnreadablePictures(handle, &g_wvlUnreadable[catalog]);
    if (unreadable == 0) return;
    std::fprintf(stderr, "valdrenne: %s is damaged: %d of its %d pictures cannot be read; their cards are drawn without them\n",
                 valdrenne_data_file_shown_name(folder, name).c_str(), static_cast<int>(unreadable),
                 static_cast<int>(g_catalogs[handle - 1].count));
}

bool marked_unreadable(int catalog, const char* name)
{
    const int handle = g_wvlCatalogHandles[catalog];
    const CatalogEntry* entry = Catalog_FindEntryCached(handle, name);  // the one-entry cache answers
    if (entry == nullptr) return false;
    const size_t index = static_cast<size_t>(entry - g_catalogs[handle - 1].directory);
    return index < g_wvlUnreadable[catalog].size() && g_wvlUnreadable[catalog][index] != 0;
}

// A coefficient area allocated by a decode without a caller's buffer; four-piece pictures live in it until
// the next decode.
std::unique_ptr<int32_t[]> g_wvlAllocatedArea;
// Four-piece conversion scratch, kept between decodes.
std::vector<uint8_t> g_wvlPieceScratch;
// Horizontally resampled rows of the resampler and its column table, kept between calls.
struct ResampleColumn {
    int at;
    int next;
    int fraction;
};
std::vector<uint8_t> g_wvlResampleRows;
std::vector<ResampleColumn> g_wvlResampleColumns;

constexpr int kMaxTargetSide = 8192;

int32_t wadd(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t wsub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

bool is_pyramid(int side, int low_band)
{
    if (low_band < 1 || side < low_band || side % low_band != 0) return false;
    const int levels = side / low_band;
    return (levels & (levels - 1)) == 0;
}

int32_t read_i32(const uint8_t* bytes)
{
    int32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// Where everything of a valid entry is, worked out once by wvl_layout.
struct WvlLayout {
    int pieces = 0;
    int side = 0;         // luma plane side P
    int chroma_side = 0;  // C
    int low_band = 0;
    int32_t symbol_count = 0;
    size_t plane_at[4][3] = {};      // body offset of each plane's low band
    size_t stream_bytes[4][3] = {};  // coded detail stream lengths
    size_t piece_stride = 0;         // i32 values per piece in the coefficient area
    size_t plane_offset[3] = {};     // i32 offset of each plane inside a piece
    size_t area_bytes = 0;           // coefficient area the planes need
};

// Checks the entry and reads its code tree. Every size the decoder uses comes from here.
bool wvl_layout(const WvlEntry* entry, WvlLayout* layout)
{
    if (entry == nullptr || entry->body == nullptr || entry->body_length < 4) return false;
    const WvlHeader& h = entry->header;
    const size_t body_length = static_cast<size_t>(entry->body_length);
    if (h.pieces != 1 && h.pieces != 4) return false;
    if (h.width < 1 || h.height < 1 || h.low_band < 1) return false;
    int side = 0;
    if (h.pieces == 1) {
        side = h.width;
        if (h.height > side) return false;
    } else {
        if (h.width % 2 != 0) return false;
        side = h.width / 2;
        // The top pieces convert whole planes; the bottom ones the rest of the picture.
        if (h.height < side || h.height > 2 * side) return false;
    }
    if (side > kWvlMaxPlaneSide || !is_pyramid(side, h.low_band)) return false;
    const int chroma_side = h.chroma_half != 0 ? side / 2 : side;
    if (!is_pyramid(chroma_side, h.low_band)) return false;

    const int32_t symbol_count = read_i32(entry->body);
    if (symbol_count < 1 || symbol_count > kHuffmanMaxChildValue + 1) return false;
    const size_t tree_at = 4 + 4 * static_cast<size_t>(symbol_count);
    if (tree_at > body_length) return false;
    size_t tree_bytes = 0;
    if (!Huffman13_Init(entry->body + tree_at, body_length - tree_at, symbol_count, &tree_bytes)) return false;

    size_t at = tree_at + tree_bytes;
    const size_t low_bytes = static_cast<size_t>(h.low_band) * static_cast<size_t>(h.low_band) * 4;
    for (int piece = 0; piece < h.pieces; ++piece) {
        for (int plane = 0; plane < 3; ++plane) {
            const int32_t coded = h.coded_length[plane * 4 + piece];
            if (coded < 0) return false;
            layout->plane_at[piece][plane] = at;
            layout->stream_bytes[piece][plane] = static_cast<size_t>(coded);
            at += low_bytes + static_cast<size_t>(coded);
            if (at > body_length) return false;
        }
    }

    const size_t luma = static_cast<size_t>(side) * side;
    const size_t chroma = static_cast<size_t>(chroma_side) * chroma_side;
    layout->plane_offset[0] = 0;
    layout->plane_offset[1] = luma + 32;
    layout->plane_offset[2] = luma + 32 + chroma + 32;
    layout->piece_stride = luma + 2 * chroma + 64;
    layout->area_bytes = layout->piece_stride * static_cast<size_t>(h.pieces) * 4;
    // The header's own size of the area must cover the planes, and must fit the decode scratch.
    const int64_t declared = static_cast<int64_t>(h.coefficient_bytes) + kWvlCoefficientSlack;
    if (h.coefficient_bytes < 0 || declared < static_cast<int64_t>(layout->area_bytes) ||
        declared > static_cast<int64_t>(kHaarDecodeScratchBytes)) {
        return false;
    }
    layout->pieces = h.pieces;
    layout->side = side;
    layout->chroma_side = chroma_side;
    layout->low_band = h.low_band;
    layout->symbol_count = symbol_count;
    return true;
}

// Spelled out rather than std::clamp: the sanitized build keeps std::clamp a call, three for every byte of a picture.
uint8_t channel_byte(int32_t value) { return static_cast<uint8_t>((value < 0 ? 0 : value > 1023 ? 1023 : value) >> 2); }

}  // namespace

int Haar2D_ReconstructInPlace(int32_t* plane, int side, int low_band)
{
    if (plane == nullptr || side > kWvlMaxPlaneSide || !is_pyramid(side, low_band)) return 0;
    for (int n = low_band; n < side; n *= 2) {
        const size_t nn = static_cast<size_t>(n) * n;
        const int32_t* low = plane;
        const int32_t* d1 = plane + nn;
        const int32_t* d2 = plane + 2 * nn;
        const int32_t* d3 = plane + 3 * nn;
        const int wide = 2 * n;
        // Rows first: each row of the low band and of D2 widens to 2n columns; the detail of column k is
        // taken from column k - 1 (column 0 takes the row's last one).
        for (int i = 0; i < n; ++i) {
            const size_t row = static_cast<size_t>(i) * n;
            int32_t* a = g_haarRowsA + static_cast<size_t>(i) * wide;
            int32_t* b = g_haarRowsB + static_cast<size_t>(i) * wide;
            for (int k = 0; k < n; ++k) {
                const int kd = k == 0 ? n - 1 : k - 1;
                a[2 * k] = wadd(low[row + k], d1[row + kd]);
                a[2 * k + 1] = wsub(low[row + k], d1[row + kd]);
                b[2 * k] = wadd(d2[row + k], d3[row + kd]);
                b[2 * k + 1] = wsub(d2[row + k], d3[row + kd]);
            }
        }
        // Then columns: output rows 2j and 2j + 1 from A row j and B row j - 1 (row 0 takes the last).
        for (int j = 0; j < n; ++j) {
            const int jd = j == 0 ? n - 1 : j - 1;
            const int32_t* a = g_haarRowsA + static_cast<size_t>(j) * wide;
            const int32_t* b = g_haarRowsB + static_cast<size_t>(jd) * wide;
            int32_t* even = plane + static_cast<size_t>(2 * j) * wide;
            int32_t* odd = even + wide;
            for (int g = 0; g < wide; ++g) {
                even[g] = wadd(a[g], b[g]) >> 1;
                odd[g] = wsub(a[g], b[g]) >> 1;
            }
        }
    }
    return 1;
}

namespace {

// Read the pixel's luma before its bytes are written: a single-piece picture converts in place, its BGR
// bytes landing over luma values already used.
inline void yuv_pixel(int32_t y, int32_t u, int32_t v, uint8_t* pixel)
{
    const int32_t bv = wsub(wadd(y, wadd(u, u)), 1024);
    const int32_t rv = wsub(wadd(wadd(wadd(y, v), v >> 1), v >> 3), 819);
    const int32_t gv = wadd(wsub(wsub(wsub(wadd(y, y), y >> 2), rv >> 1), bv >> 2), bv >> 4);
    pixel[0] = channel_byte(bv);
    pixel[1] = channel_byte(gv);
    pixel[2] = channel_byte(rv);
}

}  // namespace

void YuvPlanesToBgr24(const int32_t* luma, const int32_t* chroma_u, const int32_t* chroma_v, int side,
                      int chroma_side, int chroma_half, int rows, uint8_t* out, size_t out_stride)
{
    for (int row = 0; row < rows; ++row) {
        const int32_t* y_row = luma + static_cast<size_t>(row) * side;
        const size_t chroma_row = static_cast<size_t>(chroma_half != 0 ? row / 2 : row) * chroma_side;
        const int32_t* u_row = chroma_u + chroma_row;
        const int32_t* v_row = chroma_v + chroma_row;
        // A row is converted into a local line first, which the planes cannot overlap (so the compiler need
        // not reload them after every store), then copied out; in place, the row's bytes land over luma of
        // this row and earlier ones only.
        uint8_t line[kWvlMaxPlaneSide * 3];
        const int count = std::min(side, kWvlMaxPlaneSide);
        uint8_t* pixel = line;
        if (chroma_half == 0) {
            for (int column = 0; column < count; ++column, pixel += 3) yuv_pixel(y_row[column], u_row[column], v_row[column], pixel);
            std::memcpy(out + static_cast<size_t>(row) * out_stride, line, static_cast<size_t>(count) * 3);
            continue;
        }
        // Pairs of columns share a chroma sample; the odd one averages it with the next sample (toward zero),
        // except in the row's last column, which has no next sample.
        int column = 0;
        for (; column + 2 < count; column += 2, pixel += 6) {
            const int c = column / 2;
            const int32_t u = u_row[c];
            const int32_t v = v_row[c];
            const int32_t u_next = wadd(u, u_row[c + 1]) / 2;
            const int32_t v_next = wadd(v, v_row[c + 1]) / 2;
            const int32_t y0 = y_row[column];
            const int32_t y1 = y_row[column + 1];
            yuv_pixel(y0, u, v, pixel);
            yuv_pixel(y1, u_next, v_next, pixel + 3);
        }
        for (; column < count; ++column, pixel += 3) yuv_pixel(y_row[column], u_row[column / 2], v_row[column / 2], pixel);
        std::memcpy(out + static_cast<size_t>(row) * out_stride, line, static_cast<size_t>(count) * 3);
    }
}

int Wvl_SetEntryFromBytes(WvlEntry* entry, uint8_t* bytes, size_t length)
{
    if (entry == nullptr) return 0;
    std::memset(entry, 0, sizeof *entry);
    if (bytes == nullptr || length < static_cast<size_t>(kWvlHeaderBytes) || length - kWvlHeaderBytes > INT32_MAX) return 0;
    std::memcpy(&entry->header, bytes, sizeof entry->header);
    entry->body = bytes + kWvlHeaderBytes;
    entry->body_length = static_cast<int32_t>(length - kWvlHeaderBytes);
    if (entry->header.pieces == 4) {
        // Out-of-range sizes stay negative so that validation refuses them.
        const int64_t width = int64_t{entry->header.width} * 2;
        const int64_t height = int64_t{entry->header.height} * 2;
        entry->header.width = width > INT32_MAX || width < INT32_MIN ? -1 : static_cast<int32_t>(width);
        entry->header.height = height > INT32_MAX || height < INT32_MIN ? -1 : static_cast<int32_t>(height);
    }
    return 1;
}

int Wvl_ValidateEntry(const WvlEntry* entry)
{
    WvlLayout layout;
    return wvl_layout(entry, &layout) ? 1 : 0;
}

uint8_t* Wvl_DecodeHaar(WvlEntry* entry, int32_t* coefficients)
{
    WvlLayout layout;
    if (!wvl_layout(entry, &layout)) return nullptr;
    Huffman13_BuildDecodeTable(entry->body + 4);

    int32_t* area = coefficients;
    const size_t declared = static_cast<size_t>(entry->header.coefficient_bytes) + kWvlCoefficientSlack;
    if (area == nullptr) {
        g_wvlAllocatedArea.reset(new (std::nothrow) int32_t[declared / 4 + 1]);
        if (!g_wvlAllocatedArea) return nullptr;
        area = g_wvlAllocatedArea.get();
        std::memset(area, 0, declared);
    } else {
        std::memset(area, 0, layout.area_bytes);
    }

    const int side = layout.side;
    const int chroma_side = layout.chroma_side;
    const size_t low_values = static_cast<size_t>(layout.low_band) * layout.low_band;
    for (int piece = 0; piece < layout.pieces; ++piece) {
        for (int plane = 0; plane < 3; ++plane) {
            const int plane_side = plane == 0 ? side : chroma_side;
            int32_t* values = area + piece * layout.piece_stride + layout.plane_offset[plane];
            const uint8_t* at = entry->body + layout.plane_at[piece][plane];
            std::memcpy(values, at, low_values * 4);
            const size_t details = static_cast<size_t>(plane_side) * plane_side - low_values;
            Huffman13_DecodeDwordsWithZeroRuns(at + low_values * 4, layout.stream_bytes[piece][plane], values + low_values,
                                               details);
        }
    }

    const int width = entry->header.width;
    const int height = entry->header.height;
    uint8_t* converted = reinterpret_cast<uint8_t*>(g_haarDecodeScratch);
    if (layout.pieces == 4) {
        g_wvlPieceScratch.resize(static_cast<size_t>(side) * side * 3);
        converted = g_wvlPieceScratch.data();
    }
    for (int piece = 0; piece < layout.pieces; ++piece) {
        int32_t* base = area + piece * layout.piece_stride;
        int32_t* y = base + layout.plane_offset[0];
        int32_t* u = base + layout.plane_offset[1];
        int32_t* v = base + layout.plane_offset[2];
        Haar2D_ReconstructInPlace(y, side, layout.low_band);
        Haar2D_ReconstructInPlace(u, chroma_side, layout.low_band);
        Haar2D_ReconstructInPlace(v, chroma_side, layout.low_band);
        int rows = height;
        if (layout.pieces == 4) rows = piece < 2 ? side : height - side;
        YuvPlanesToBgr24(y, u, v, side, chroma_side, entry->header.chroma_half, rows, converted, static_cast<size_t>(side) * 3);
        if (layout.pieces == 4) {
            // Each piece lands in the area over coefficients of pieces already converted only.
            uint8_t* picture = reinterpret_cast<uint8_t*>(area);
            const size_t stride = static_cast<size_t>(width) * 3;
            const size_t top = static_cast<size_t>(piece / 2) * side;
            const size_t left = static_cast<size_t>(piece % 2) * side * 3;
            for (int row = 0; row < rows; ++row) {
                std::memmove(picture + (top + row) * stride + left, converted + static_cast<size_t>(row) * side * 3,
                             static_cast<size_t>(side) * 3);
            }
        }
    }
    if (layout.pieces == 4) return reinterpret_cast<uint8_t*>(area);
    if (coefficients == nullptr) g_wvlAllocatedArea.reset();
    return converted;
}

uint8_t* Wvl_DecodeToBgr24(uint8_t* output, WvlEntry* entry, int target_width, int target_height)
{
    if (entry == nullptr || target_width < 1 || target_height < 1 || target_width > kMaxTargetSide ||
        target_height > kMaxTargetSide) {
        return nullptr;
    }
    if (entry->decoded == 0 || entry->picture == nullptr) {
        uint8_t* picture = Wvl_DecodeHaar(entry, g_haarDecodeScratch);
        if (picture == nullptr) return nullptr;
        // Marked decoded so that a second resample does not decode a body the first one overwrote.
        entry->decoded = 1;
        entry->picture = picture;
    }
    const int w = entry->header.width;
    const int h = entry->header.height;
    if (w < 1 || h < 1) return nullptr;
    const int a = target_width;
    const int b = target_height;
    const size_t align = g_rowAlignBytes;
    const size_t stride = (static_cast<size_t>(a) * 3 + align - 1) / align * align;
    if (output == nullptr) {
        if (static_cast<size_t>(std::max(b, h)) * stride > kCatalogReadScratchBytes) return nullptr;
        output = g_catalogReadScratch;
    }

    // 16.16 steps; positions keep 8 bits of fraction. The column table holds each target column's source
    // byte offset, its right neighbour's (the last column's neighbour is itself) and the fraction.
    const int64_t sx = (int64_t{w} * 65536) / a;
    const int64_t sy = (int64_t{h} * 65536) / b;
    const size_t row_bytes = static_cast<size_t>(a) * 3;
    g_wvlResampleRows.resize(static_cast<size_t>(h) * row_bytes);
    g_wvlResampleColumns.resize(static_cast<size_t>(a));
    for (int j = 0; j < a; ++j) {
        const int64_t position = (j * sx) >> 8;
        const int x = static_cast<int>(position >> 8);
        g_wvlResampleColumns[static_cast<size_t>(j)] = {x * 3, std::min(x + 1, w - 1) * 3, static_cast<int>(position & 0xFF)};
    }
    const uint8_t* source = entry->picture;
    for (int r = 0; r < h; ++r) {
        const uint8_t* in = source + static_cast<size_t>(r) * w * 3;
        uint8_t* out = g_wvlResampleRows.data() + static_cast<size_t>(r) * row_bytes;
        if (a == w) {
            std::memcpy(out, in, row_bytes);
            continue;
        }
        for (const ResampleColumn& column : g_wvlResampleColumns) {
            const uint8_t* p0 = in + column.at;
            const uint8_t* p1 = in + column.next;
            for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(p0[c] + (((p1[c] - p0[c]) * column.fraction) >> 8));
            out += 3;
        }
    }
    for (int j = 0; j + 1 < b; ++j) {
        uint8_t* out = output + static_cast<size_t>(j) * stride;
        const int64_t position = (j * sy) >> 8;
        const int r = h == 1 ? 0 : std::min(static_cast<int>(position >> 8), h - 2);
        const int f = h == 1 ? 0 : static_cast<int>(position & 0xFF);
        const uint8_t* top = g_wvlResampleRows.data() + static_cast<size_t>(r) * row_bytes;
        if (f == 0) {
            std::memcpy(out, top, row_bytes);
            continue;
        }
        const uint8_t* bottom = top + row_bytes;
        for (size_t k = 0; k < row_bytes; ++k) {
            out[k] = static_cast<uint8_t>(top[k] + (((bottom[k] - top[k]) * f) >> 8));
        }
    }
    // The last target row keeps the last source row, whether the picture grows or shrinks.
    std::memcpy(output + static_cast<size_t>(b - 1) * stride, g_wvlResampleRows.data() + static_cast<size_t>(h - 1) * row_bytes,
                row_bytes);

    const int padding = static_cast<int>(stride - row_bytes);
    if (global_dither_kernel_id == 0) {
        QuantizeBgr24ToNearestPaletteColorInPlace(output, b, a, padding);
    } else if (global_color_depth == 8) {
        DitherBgr24ToPaletteColors(global_dither_kernel_id, global_serpentine, output, b, a, padding);
    } else if (global_color_depth == 16) {
        DitherBgr24ToRgbQuantizedF8(global_dither_kernel_id, global_serpentine, output, b, a, padding);
    }
    return output;
}

int Wvl_StreamsFitTheirPlanes(const WvlEntry* entry)
{
    WvlLayout layout;
    if (!wvl_layout(entry, &layout)) return 0;
    Huffman13_BuildDecodeTable(entry->body + 4);
    const size_t low_values = static_cast<size_t>(layout.low_band) * layout.low_band;
    for (int piece = 0; piece < layout.pieces; ++piece) {
        for (int plane = 0; plane < 3; ++plane) {
            const int plane_side = plane == 0 ? layout.side : layout.chroma_side;
            const size_t details = static_cast<size_t>(plane_side) * plane_side - low_values;
            const uint8_t* stream = entry->body + layout.plane_at[piece][plane] + low_values * 4;
            if (!Huffman13_StreamFitsPlane(stream, layout.stream_bytes[piece][plane], details)) return 0;
        }
    }
    return 1;
}

int32_t Wvl_CountUnreadablePictures(int handle, std::vector<uint8_t>* marks)
{
    if (marks != nullptr) marks->clear();
    if (handle < 1 || handle > kCatalogMaxOpen || g_catalogs[handle - 1].file == nullptr) return 0;
    const CatalogSlot& slot = g_catalogs[handle - 1];
    if (marks != nullptr) marks->assign(static_cast<size_t>(slot.count), 0);
    int32_t unreadable = 0;
    for (int32_t i = 0; i < slot.count; ++i) {
        const bool in_order = i == 0 || static_cast<int32_t>(slot.directory[i - 1].key) < static_cast<int32_t>(slot.directory[i].key);
        const int32_t read = Catalog_ReadEntryAt(handle, i, g_catalogReadScratch, sizeof g_catalogReadScratch);
        WvlEntry entry;
        const bool readable = in_order && read >= 0 &&
                              Wvl_SetEntryFromBytes(&entry, g_catalogReadScratch, static_cast<size_t>(read)) &&
                              Wvl_ValidateEntry(&entry) && Wvl_StreamsFitTheirPlanes(&entry);
        if (readable) continue;
        ++unreadable;
        if (marks != nullptr) (*marks)[static_cast<size_t>(i)] = 1;
    }
    return unreadable;
}

WvlEntry* Catalog_LoadWvlEntry(int catalog, const char* path, int decode)
{
    if (catalog != 0 && catalog != 1) return nullptr;
    if (path == nullptr) return nullptr;
    ValdrenneEnterCriticalSection(&global_critical_section_for_catalog);
    // The picture's folder whole, however long the data folder's path: the catalogs beside the picture's name are
    // opened by it, and a folder cut short would find none of them.
    const std::string whole = path;
    const size_t leaf = whole.find_last_of("/\\");
    const std::string folder = leaf == std::string::npos ? std::string() : whole.substr(0, leaf + 1);
    if (!g_wvlCatalogsOpened) {
        g_wvlCatalogsOpened = true;
        g_wvlCatalogHandles[0] = Catalog_Open((folder + "SmallArt.cat").c_str());
        g_wvlCatalogHandles[1] = Catalog_Open((folder + "MedArt.cat").c_str());
        if (g_wvlCatalogHandles[0] == 0) report_unopened_catalog(folder.c_str(), "SmallArt.cat");
        if (g_wvlCatalogHandles[1] == 0) report_unopened_catalog(folder.c_str(), "MedArt.cat");
        report_unreadable_pictures(folder.c_str(), "SmallArt.cat", 0);
        report_unreadable_pictures(folder.c_str(), "MedArt.cat", 1);
    }
    std::string leaf_name = leaf == std::string::npos ? whole : whole.substr(leaf + 1);
    std::vector<char> name(leaf_name.begin(), leaf_name.end());
    name.push_back('\0');
    valdrenne_strlwr(name.data());

    std::memset(&g_wvlEntryScratch, 0, sizeof g_wvlEntryScratch);
    const int32_t read = Catalog_ReadEntryBounded(g_wvlCatalogHandles[catalog], name.data(), g_catalogReadScratch,
                                                  sizeof g_catalogReadScratch);
    const bool found = read >= 0;
    const bool usable = found && Wvl_SetEntryFromBytes(&g_wvlEntryScratch, g_catalogReadScratch, static_cast<size_t>(read)) &&
                        Wvl_ValidateEntry(&g_wvlEntryScratch) && !marked_unreadable(catalog, name.data());
    if (!usable && g_wvlCatalogHandles[catalog] == 0) {
        Catalog_Unlock();
        return nullptr;
    }
    if (!usable) {
        // The entry as this system writes paths ("CardArt/0168.WVL").
        std::string line = valdrenne_forward_slashes(std::string(path));
        if (found || read == -2) line += ": damaged picture entry";
        line += "\n";
        OutputDebugStringA(line.c_str());
        std::memset(&g_wvlEntryScratch, 0, sizeof g_wvlEntryScratch);
        Catalog_Unlock();
        return nullptr;
    }
    if (decode == 0) return &g_wvlEntryScratch;  // the caller releases the lock with Catalog_Unlock

    uint8_t* picture = Wvl_DecodeHaar(&g_wvlEntryScratch, nullptr);
    Catalog_Unlock();
    if (picture == nullptr) return nullptr;
    g_wvlEntryScratch.decoded = 1;
    g_wvlEntryScratch.picture = picture;
    return &g_wvlEntryScratch;
}

void Wvl_ForgetCatalogs()
{
    for (int& handle : g_wvlCatalogHandles) {
        if (handle != 0) Catalog_Close(handle);
        handle = 0;
    }
    for (std::vector<uint8_t>& marks : g_wvlUnreadable) marks.clear();
    g_wvlCatalogsOpened = false;
}
