// Sprites: the encode session, the file readers and the four ways of drawing a sprite on a page.
#include "art/sprite.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "art/page_access.h"
#include "win32/file_io.h"
#include "win32/text_record.h"

uint8_t* g_sprite_blob_base = nullptr;
uint8_t* g_sprite_blob_cursor = nullptr;
int32_t g_sprite_blob_byte_count = 0;

int32_t g_resample_src_x_for_dst_x[SPRITE_RESAMPLE_TABLE_ENTRIES];
int32_t g_resample_first_dst_x_by_src_x[SPRITE_RESAMPLE_TABLE_ENTRIES];

namespace {

// The sizes the column cache was last built for (destination width and height, sprite width and height).
int32_t g_resample_cached[4] = {-1, -1, -1, -1};
int32_t g_resample_step_x = 0;
int32_t g_resample_step_y = 0;

constexpr int32_t kEndMark = -1;
// The end mark and the 12 bytes the writer adds after it.
constexpr size_t kSessionTailBytes = 16;

const uint8_t* rows_of(const EncodedSprite* sprite)
{
    return reinterpret_cast<const uint8_t*>(sprite) + sizeof(EncodedSprite);
}

// One row entry of a sound record; length -1 for a row without opaque pixels.
struct Span {
    int start = 0;
    int length = -1;
    bool solid = false;
    const uint8_t* pixels = nullptr;
};

const uint8_t* read_row(const uint8_t* p, Span* span)
{
    *span = Span{};
    if (*p == SPRITE_ROW_EMPTY) return p + 1;
    span->start = *p++;
    if (*p == SPRITE_ROW_SOLID) {
        span->solid = true;
        ++p;
    }
    span->length = *p++;
    span->pixels = p;
    return p + span->length;
}

// Where a drawing routine writes: the bounds' off-screen page directly, or the screen page through its DC.
struct Target {
    const PageBounds* bounds = nullptr;
    GraphicsPage* memory = nullptr;
    bool screen = false;
    // Whether the record of drawn text hears of the runs written on the off-screen page: only while it is on and
    // holds a text the drawing's rectangle meets, asked once for the whole drawing rather than for every row.
    bool tell_record = false;

    bool usable() const { return memory != nullptr || screen; }
};

Target target_of(const PageBounds* bounds)
{
    Target t;
    if (bounds == nullptr) return t;
    t.bounds = bounds;
    t.memory = ArtMemoryPage(bounds->page);
    t.screen = bounds->page == 0 && g_graphics_pages[0] != nullptr;
    return t;
}

// The target of a sprite's rows drawn over [x, x + width) x [y, y + height) of the page: every run of a sprite lies
// inside its cell's width (the encoder and the file check keep it so).
Target sprite_target_of(const PageBounds* bounds, int x, int y, int width, int height)
{
    Target t = target_of(bounds);
    if (t.memory != nullptr && valdrenne_text_record_active()) {
        const RECT area{x, y, x + width, y + height};
        t.tell_record = valdrenne_text_record_may_cover(t.memory->dc, &area) != 0;
    }
    return t;
}

// Tells the record of drawn text which pixels of a page's row a run wrote over: all of a solid run, the
// stretches of non-zero pixels of any other. A run that meets no text the record holds needs no stretch told.
void cover_run(GraphicsPage* page, int x, int y, const uint8_t* pixels, int n, bool whole)
{
    const RECT span{x, y, x + n, y + 1};
    if (!valdrenne_text_record_may_cover(page->dc, &span)) return;
    for (int i = 0; i < n;) {
        if (!whole && pixels[i] == 0) {
            ++i;
            continue;
        }
        int end = i + 1;
        while (end < n && (whole || pixels[end] != 0)) ++end;
        const RECT written{x + i, y, x + end, y + 1};
        valdrenne_text_record_cover(page->dc, &written);
        i = end;
    }
}

// Writes the non-zero pixels of n into row, eight a step where it can: a byte of the source that is not zero takes
// its place, the others keep the row's.
void put_nonzero(uint8_t* row, const uint8_t* pixels, int n)
{
    constexpr uint64_t kLow = 0x7F7F7F7F7F7F7F7Full, kHigh = 0x8080808080808080ull;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t source, target;
        std::memcpy(&source, pixels + i, sizeof source);
        if (source == 0) continue;
        std::memcpy(&target, row + i, sizeof target);
        // The high bit of each byte that is not zero, spread over its byte.
        const uint64_t set = (((source & kLow) + kLow) | source) & kHigh;
        const uint64_t mask = (set >> 7) * 0xFFu;
        target = (target & ~mask) | source;
        std::memcpy(row + i, &target, sizeof target);
    }
    for (; i < n; ++i)
        if (pixels[i] != 0) row[i] = pixels[i];
}

// Writes n pixels at (x, y): a solid run whole, any other only its non-zero pixels.
void put_run(const Target& t, int x, int y, const uint8_t* pixels, int n, bool whole)
{
    if (n <= 0) return;
    if (t.memory != nullptr) {
        uint8_t* row = ArtPageRow(t.memory, y);
        int skip = 0;
        if (row == nullptr || !ArtClipRun(t.memory, &x, &n, &skip)) return;
        pixels += skip;
        if (whole)
            std::memcpy(row + x, pixels, static_cast<size_t>(n));
        else
            put_nonzero(row + x, pixels, n);
        if (t.tell_record) cover_run(t.memory, x, y, pixels, n, whole);
        return;
    }
    if (whole) {
        WriteGraphicsScanline(pixels, 0, x, y, n);
        return;
    }
    for (int i = 0; i < n; ++i) {
        if (pixels[i] != 0) PutGraphicsPixel(t.bounds, x + i, y, pixels[i]);
    }
}

bool read_whole_file(const char* path, std::vector<uint8_t>* bytes)
{
    FILE* file = valdrenne_fopen(path, "rb");
    if (file == nullptr) return false;
    bytes->clear();
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes->insert(bytes->end(), chunk, chunk + got);
    valdrenne_fclose(file);
    return true;
}

// A malloc'd copy (4-byte aligned, as the records need) of the bytes; none when out of memory.
uint8_t* aligned_copy(const std::vector<uint8_t>& bytes)
{
    auto* buffer = static_cast<uint8_t*>(std::malloc(bytes.size() + 4));
    if (buffer == nullptr) return nullptr;
    if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
    return buffer;
}

uint16_t marker_run(int page, int x0, int y0, int dx, int dy, int cap)
{
    const int colour = ReadGraphicsPixel(page, x0, y0);
    int run = 0;
    while (run < cap && ReadGraphicsPixel(page, x0 + run * dx, y0 + run * dy) == colour) ++run;
    return run >= cap ? static_cast<uint16_t>(SPRITE_MARKER_NONE) : static_cast<uint16_t>(run);
}

void rebuild_column_cache(int W, int H, int w, int h)
{
    if (g_resample_cached[0] == W && g_resample_cached[1] == H && g_resample_cached[2] == w &&
        g_resample_cached[3] == h)
        return;
    g_resample_step_x = static_cast<int32_t>(static_cast<int64_t>(w) * 65536 / W);
    g_resample_step_y = static_cast<int32_t>(static_cast<int64_t>(h) * 65536 / H);
    std::fill(std::begin(g_resample_first_dst_x_by_src_x), std::end(g_resample_first_dst_x_by_src_x), -1);
    for (int i = 0; i <= W + 2; ++i) {
        const int64_t a = static_cast<int64_t>(i) * g_resample_step_x;
        const int32_t s = static_cast<int32_t>(a >> 16);
        g_resample_src_x_for_dst_x[i] = s;
        if (s < SPRITE_RESAMPLE_TABLE_ENTRIES && g_resample_first_dst_x_by_src_x[s] == -1)
            g_resample_first_dst_x_by_src_x[s] = i;
    }
    if (W < w) {
        for (int s = 1; s <= w; ++s) {
            if (g_resample_first_dst_x_by_src_x[s] == -1)
                g_resample_first_dst_x_by_src_x[s] = g_resample_first_dst_x_by_src_x[s - 1];
        }
    }
    // An enlargement whose steps fall just short of the sprite's width never reaches its right edge; the edge
    // is the destination's.
    if (g_resample_first_dst_x_by_src_x[w] == -1) g_resample_first_dst_x_by_src_x[w] = W;
    g_resample_cached[0] = W;
    g_resample_cached[1] = H;
    g_resample_cached[2] = w;
    g_resample_cached[3] = h;
}

}  // namespace

// ---- the encode session ---------------------------------------------------------------------------------------

void BeginSpriteEncodeSession()
{
    std::free(g_sprite_blob_base);
    g_sprite_blob_base = static_cast<uint8_t*>(std::calloc(1, SPRITE_SESSION_BYTES));
    g_sprite_blob_cursor = g_sprite_blob_base;
    g_sprite_blob_byte_count = g_sprite_blob_base != nullptr ? SPRITE_SESSION_BYTES : 0;
    if (g_sprite_blob_base != nullptr) std::memcpy(g_sprite_blob_cursor, &kEndMark, sizeof kEndMark);
}

EncodedSprite* EncodeSpriteFromPage(int page, int x, int y, int width, int height)
{
    if (g_sprite_blob_base == nullptr) {
        SDL_Log("sprite: no encode session for a cell of page %d", page);
        return nullptr;
    }
    if (width < 0 || height < 0 || width > SPRITE_MAX_WIDTH || height > INT16_MAX) {
        SDL_Log("sprite: a cell of %d x %d cannot be encoded (at most %d wide)", width, height, SPRITE_MAX_WIDTH);
        return nullptr;
    }
    EncodedSprite header{};
    header.width = static_cast<int16_t>(width);
    header.height = static_cast<int16_t>(height);
    header.bottom_marker_run = (x <= 0 || y + height + 1 < 0)
                                   ? static_cast<uint16_t>(SPRITE_MARKER_NONE)
                                   : marker_run(page, x - 1, y + height + 1, 1, 0, width + 2);
    header.left_marker_run = (x <= 0 || y <= 0) ? static_cast<uint16_t>(SPRITE_MARKER_NONE)
                                                : marker_run(page, x - 1, y - 1, 0, 1, height + 2);

    std::vector<uint8_t> row(static_cast<size_t>(width) + 1);
    auto read = [&](int r) {
        ReadGraphicsScanline(row.data(), page, x, y + r, width);
        int first = -1, last = -1;
        for (int i = 0; i < width; ++i) {
            if (row[i] == 0) continue;
            if (first < 0) first = i;
            last = i;
        }
        return std::make_pair(first, last);
    };
    int first_row = height;
    for (int r = 0; r < height; ++r) {
        if (read(r).first >= 0) {
            first_row = r;
            break;
        }
    }
    std::vector<uint8_t> data;
    int last_row = -1;
    for (int r = first_row; r < height; ++r) {
        auto [first, last] = read(r);
        if (first < 0) {
            data.push_back(SPRITE_ROW_EMPTY);
            continue;
        }
        const int length = last - first + 1;
        data.push_back(static_cast<uint8_t>(first));
        if (std::find(row.begin() + first, row.begin() + last + 1, 0) == row.begin() + last + 1)
            data.push_back(SPRITE_ROW_SOLID);
        data.push_back(static_cast<uint8_t>(length));
        data.insert(data.end(), row.begin() + first, row.begin() + last + 1);
        last_row = r;
    }
    header.first_row = static_cast<int16_t>(first_row);
    header.row_count = static_cast<int16_t>(last_row < 0 ? 0 : last_row - first_row + 1);
    const size_t record = (sizeof(EncodedSprite) + data.size() + 3) / 4 * 4;
    header.length = static_cast<int32_t>(record);
    const size_t used = static_cast<size_t>(g_sprite_blob_cursor - g_sprite_blob_base);
    if (used + record + kSessionTailBytes > SPRITE_SESSION_BYTES) {
        SDL_Log("sprite: the encode session is full (%zu bytes used, a cell of %d x %d needs %zu)", used, width,
                height, record);
        return nullptr;
    }
    uint8_t* at = g_sprite_blob_cursor;
    std::memset(at, 0, record);
    std::memcpy(at, &header, sizeof header);
    if (!data.empty()) std::memcpy(at + sizeof header, data.data(), data.size());
    g_sprite_blob_cursor = at + record;
    std::memcpy(g_sprite_blob_cursor, &kEndMark, sizeof kEndMark);
    return reinterpret_cast<EncodedSprite*>(at);
}

void FinalizeSpriteEncodeSession()
{
    if (g_sprite_blob_base == nullptr) return;
    std::memcpy(g_sprite_blob_cursor, &kEndMark, sizeof kEndMark);
    std::memset(g_sprite_blob_cursor + sizeof kEndMark, 0, kSessionTailBytes - sizeof kEndMark);
    g_sprite_blob_byte_count = static_cast<int32_t>(g_sprite_blob_cursor - g_sprite_blob_base + kSessionTailBytes);
}

int WriteSpriteBlob(const void* block, const char* path)
{
    if (block == nullptr || block != g_sprite_blob_base || g_sprite_blob_byte_count == 0) return 0;
    FILE* file = valdrenne_fopen(path, "wb");
    if (file == nullptr) return 0;
    const size_t written = std::fwrite(block, 1, static_cast<size_t>(g_sprite_blob_byte_count), file);
    const int closed = valdrenne_fclose(file);
    if (written != static_cast<size_t>(g_sprite_blob_byte_count) || closed != 0) return 0;
    return g_sprite_blob_byte_count;
}

void FreeSpriteBlob(void* block)
{
    if (block == nullptr) return;
    if (block == g_sprite_blob_base) {
        g_sprite_blob_base = nullptr;
        g_sprite_blob_cursor = nullptr;
        g_sprite_blob_byte_count = 0;
    }
    std::free(block);
}

// ---- reading ------------------------------------------------------------------------------------------------

int ValidateEncodedSprite(const uint8_t* data, size_t available)
{
    if (data == nullptr || available < sizeof(EncodedSprite)) return 0;
    EncodedSprite h;
    std::memcpy(&h, data, sizeof h);
    if (h.length < static_cast<int32_t>(sizeof h) || h.length % 4 != 0 || static_cast<size_t>(h.length) > available)
        return 0;
    if (h.width < 0 || h.width > SPRITE_MAX_WIDTH || h.height < 0) return 0;
    if (h.first_row < 0 || h.first_row > h.height) return 0;
    if (h.row_count < 0 || h.row_count > h.height - h.first_row) return 0;
    // A cell with opaque pixels has rows from its first opaque row to its last; one without has none.
    if ((h.row_count == 0) != (h.first_row == h.height)) return 0;
    const uint8_t* p = data + sizeof h;
    const uint8_t* end = data + h.length;
    for (int r = 0; r < h.row_count; ++r) {
        if (p >= end) return 0;
        const int start = *p++;
        if (start == SPRITE_ROW_EMPTY) {
            // The first and the last row hold opaque pixels: that is where the rows start and end.
            if (r == 0 || r == h.row_count - 1) return 0;
            continue;
        }
        if (p >= end) return 0;
        int length = *p++;
        const bool solid = length == SPRITE_ROW_SOLID;
        if (solid) {
            if (p >= end) return 0;
            length = *p++;
        }
        if (length == 0 || start + length > h.width || end - p < length) return 0;
        // A span runs from the row's first opaque pixel to its last, and is marked solid exactly when it holds no
        // transparent one: a run length or start a flipped byte changed rarely keeps all of this true.
        const uint8_t* last = p + length - 1;
        const bool holds_transparent = std::find(p, last + 1, 0) != last + 1;
        if (*p == 0 || *last == 0 || solid == holds_transparent) return 0;
        p += length;
    }
    // The rows fill the record but for the empty-row marks the writer leaves for the rows below the last opaque one
    // and the zero bytes that round the record up to four.
    for (int below = h.height - h.first_row - h.row_count; below > 0 && p < end && *p == SPRITE_ROW_EMPTY; --below) ++p;
    if (end - p >= 4) return 0;
    for (; p < end; ++p)
        if (*p != 0) return 0;
    return 1;
}

int ParseSpriteFileEntries(uint8_t* buffer, size_t size, EncodedSprite** pointers, int capacity, int* bad_record)
{
    if (buffer == nullptr || pointers == nullptr) return 0;
    size_t at = 0;
    int count = 0;
    while (count < capacity && size - at >= sizeof(int32_t)) {
        int32_t length;
        std::memcpy(&length, buffer + at, sizeof length);
        if (length == kEndMark) break;
        if (!ValidateEncodedSprite(buffer + at, size - at)) {
            if (bad_record != nullptr) *bad_record = count;
            return -1;
        }
        pointers[count++] = reinterpret_cast<EncodedSprite*>(buffer + at);
        at += static_cast<size_t>(length);
    }
    return count;
}

int visagerie_sprite_blob_load_entries(const char* path, uint8_t** out_buffer, size_t* out_size,
                                       EncodedSprite** pointers, int capacity)
{
    if (out_buffer != nullptr) *out_buffer = nullptr;
    if (out_size != nullptr) *out_size = 0;
    std::vector<uint8_t> bytes;
    if (path == nullptr || pointers == nullptr || capacity <= 0 || !read_whole_file(path, &bytes)) return 0;
    uint8_t* buffer = aligned_copy(bytes);
    if (buffer == nullptr) return 0;
    const int count = ParseSpriteFileEntries(buffer, bytes.size(), pointers, capacity, nullptr);
    if (count <= 0) {
        std::free(buffer);
        return 0;
    }
    if (out_buffer != nullptr) *out_buffer = buffer;
    if (out_size != nullptr) *out_size = bytes.size();
    return count;
}

int ReadSpriteEntryPointersWithLimit(EncodedSprite** pointers, const char* path, int limit)
{
    std::vector<uint8_t> bytes;
    if (path == nullptr || !read_whole_file(path, &bytes))
        GraphicsFatalAssert("sprite", __LINE__, "Missing Sprite File %s\n", path != nullptr ? path : "");
    uint8_t* buffer = aligned_copy(bytes);
    if (buffer == nullptr) GraphicsFatalAssert("sprite", __LINE__, "Out of memory reading Sprite File %s\n", path);
    const int capacity = limit > 0 ? limit : SPRITE_FILE_MAX_ENTRIES;
    int bad = 0;
    const int count = ParseSpriteFileEntries(buffer, bytes.size(), pointers, capacity, &bad);
    if (count < 0) {
        std::free(buffer);
        GraphicsFatalAssert("sprite", __LINE__, "Damaged Sprite File %s: record %d\n", path, bad);
    }
    // An emptied file reads as no sprites: the screen would lose its buttons and keep their clickable places.
    if (count == 0) {
        std::free(buffer);
        GraphicsFatalAssert("sprite", __LINE__, "Damaged Sprite File %s: it holds no sprite\n", path);
    }
    return count;
}

int ReadSpriteEntryPointers(EncodedSprite** pointers, const char* path)
{
    uint8_t* buffer = nullptr;
    size_t size = 0;
    const int count = visagerie_sprite_blob_load_entries(path, &buffer, &size, pointers, SPRITE_FILE_MAX_ENTRIES);
    if (count <= 0) {
        if (path == nullptr || !valdrenne_resolve_existing_path(path, nullptr, 0))
            GraphicsFatalAssert("sprite", __LINE__, "Missing Sprite File %s\n", path != nullptr ? path : "");
        GraphicsFatalAssert("sprite", __LINE__, "Damaged Sprite File %s\n", path);
    }
    return count;
}

// ---- drawing ------------------------------------------------------------------------------------------------

void DrawEncodedImageUnscaled(const PageBounds* bounds, int x, int y, const EncodedSprite* sprite)
{
    if (sprite == nullptr || sprite->row_count <= 0) return;
    const Target t = sprite_target_of(bounds, x, y + sprite->first_row, sprite->width, sprite->row_count);
    if (!t.usable()) return;
    const uint8_t* p = rows_of(sprite);
    for (int r = 0; r < sprite->row_count; ++r) {
        Span span;
        p = read_row(p, &span);
        const int row_y = y + sprite->first_row + r;
        if (span.length <= 0 || row_y < 0) continue;
        put_run(t, x + span.start, row_y, span.pixels, span.length, span.solid);
    }
}

void DrawEncodedImageUnscaledClipped(const PageBounds* bounds, int x, int y, const EncodedSprite* sprite)
{
    if (sprite == nullptr || bounds == nullptr) return;
    const int left = bounds->clip_left, top = bounds->clip_top;
    const int right = bounds->clip_right, bottom = bounds->clip_bottom;
    if (x > right || y > bottom) return;
    if (x >= left && x + sprite->width <= right && y >= top && y + sprite->height <= bottom) {
        DrawEncodedImageUnscaled(bounds, x, y, sprite);
        return;
    }
    const int first_y = y + sprite->first_row;
    if (x + sprite->width < left || sprite->row_count <= 0 || first_y + sprite->row_count <= top ||
        first_y >= bottom)
        return;
    const Target t = sprite_target_of(bounds, x, first_y, sprite->width, sprite->row_count);
    if (!t.usable()) return;
    const uint8_t* p = rows_of(sprite);
    for (int r = 0; r < sprite->row_count && first_y + r < bottom; ++r) {
        Span span;
        p = read_row(p, &span);
        const int row_y = first_y + r;
        if (span.length <= 0 || row_y < top) continue;
        int b = x + span.start;
        int n = span.length;
        const uint8_t* pixels = span.pixels;
        if (b > right) continue;
        if (b + n > right) n = right - b;
        if (b < left) {
            const int drop = left - b;
            if (drop >= n) continue;
            pixels += drop;
            n -= drop;
            b = left;
        }
        put_run(t, b, row_y, pixels, n, false);
    }
}

void DrawEncodedImageResampled(const PageBounds* bounds, int x, int y, int width, int height,
                               const EncodedSprite* sprite)
{
    if (sprite == nullptr || bounds == nullptr) return;
    const int left = bounds->clip_left, top = bounds->clip_top;
    const int right = bounds->clip_right, bottom = bounds->clip_bottom;
    if (x > right || y > bottom) return;
    const int w = sprite->width, h = sprite->height;
    // Sizes the column tables cannot hold, and empty sizes, draw nothing.
    if (width <= 0 || height <= 0 || w <= 0 || h <= 0 || width + 3 > SPRITE_RESAMPLE_TABLE_ENTRIES ||
        3 * w + 1 > SPRITE_RESAMPLE_TABLE_ENTRIES || sprite->row_count <= 0)
        return;
    const Target t = sprite_target_of(bounds, x, y, width, height);
    if (!t.usable()) return;
    rebuild_column_cache(width, height, w, h);
    const int left_limit = x < left ? left - x : 0;
    const int right_limit = x + width > right ? right - x : width;
    const int first = sprite->first_row;
    const int end_row = first + sprite->row_count;

    int64_t a = 0;
    int dy = y;
    while ((a >> 16) < first) {
        a += g_resample_step_y;
        ++dy;
    }
    // The row entry of the current source row.
    const uint8_t* p = rows_of(sprite);
    int source_row = first;
    auto advance_to = [&](int row) {
        while (source_row < row && source_row < end_row) {
            Span skipped;
            p = read_row(p, &skipped);
            ++source_row;
        }
    };
    advance_to(static_cast<int>(a >> 16));
    std::vector<uint8_t> assembled;
    // The fixed-point row step falls short of an exact ratio now and then; the box is never passed.
    while ((a >> 16) < end_row && dy < y + height) {
        Span span;
        read_row(p, &span);
        if (span.length > 0) {
            if (dy > bottom) break;
            if (dy >= top) {
                int d = std::max(g_resample_first_dst_x_by_src_x[span.start], left_limit);
                if (d >= 0 && d <= width + 2 && g_resample_src_x_for_dst_x[d] < span.start) ++d;
                const int c = std::min(g_resample_first_dst_x_by_src_x[span.start + span.length], right_limit);
                // The span pixel of destination column i (0 past the span, which the tables never give).
                auto sample = [&](int i) -> uint8_t {
                    const int k = g_resample_src_x_for_dst_x[i] - span.start;
                    return k >= 0 && k < span.length ? span.pixels[k] : 0;
                };
                if (d < c && t.memory != nullptr) {
                    if (uint8_t* row = ArtPageRow(t.memory, dy)) {
                        const int from = std::max(d, -x), to = std::min(c, t.memory->width - x);
                        for (int i = from; i < to; ++i) {
                            if (const uint8_t v = sample(i)) row[x + i] = v;
                        }
                        // A text the scaled pixels wrote over is gone from the screen as from an unscaled sprite's.
                        if (t.tell_record && from < to) {
                            assembled.resize(static_cast<size_t>(to - from));
                            for (int i = from; i < to; ++i) assembled[static_cast<size_t>(i - from)] = sample(i);
                            cover_run(t.memory, x + from, dy, assembled.data(), to - from, false);
                        }
                    }
                } else if (d < c && span.solid) {
                    assembled.resize(static_cast<size_t>(c - d));
                    for (int i = d; i < c; ++i) assembled[static_cast<size_t>(i - d)] = sample(i);
                    WriteGraphicsScanline(assembled.data(), 0, x + d, dy, c - d);
                } else {
                    for (int i = d; i < c; ++i) {
                        if (const uint8_t v = sample(i)) PutGraphicsPixel(bounds, x + i, dy, v);
                    }
                }
            }
        }
        const int64_t next = a + g_resample_step_y;
        advance_to(static_cast<int>(next >> 16));
        a = next;
        ++dy;
    }
}

int DrawEncodedImageResampledFitBoxCentered(const PageBounds* bounds, int x, int y, int width, int height,
                                            const EncodedSprite* sprite)
{
    if (sprite == nullptr || sprite->width <= 0 || sprite->height <= 0 || width <= 0 || height <= 0) return 0;
    const int w = sprite->width, h = sprite->height;
    if (static_cast<int64_t>(height) * 256 / h < static_cast<int64_t>(width) * 256 / w) {
        const int fitted = static_cast<int>(static_cast<int64_t>(height) * w / h);
        DrawEncodedImageResampled(bounds, x + (width - fitted) / 2, y, fitted, height, sprite);
    } else {
        const int fitted = static_cast<int>(static_cast<int64_t>(width) * h / w);
        DrawEncodedImageResampled(bounds, x, y + (height - fitted) / 2, width, fitted, sprite);
    }
    return 0;
}

void GetEncodedImageSpanXExtents(const EncodedSprite* sprite, int* min_x, int* max_x)
{
    int lo = INT_MAX, hi = 0;
    if (sprite != nullptr) {
        const uint8_t* p = rows_of(sprite);
        for (int r = 0; r < sprite->row_count; ++r) {
            Span span;
            p = read_row(p, &span);
            if (span.length < 0) continue;
            lo = std::min(lo, span.start);
            hi = std::max(hi, span.start + span.length);
        }
    }
    if (min_x != nullptr) *min_x = lo;
    if (max_x != nullptr) *max_x = hi;
}
