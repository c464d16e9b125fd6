// The picture stream codec: run-length stage plus LZW stage, both directions.
#include "art/rpbits.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "art/gfx_palette.h"

int global_pcxw_image_width = 0;
int global_pcxw_image_height = 0;

namespace {

constexpr uint8_t kEscape = 0x90;

// ============================================================================================================
// Encoder
// ============================================================================================================

// 4091 slots (a prime) keyed by (prefix code, byte). Single bytes are their own codes and are not stored.
constexpr int kDictionarySlots = 4091;
constexpr uint16_t kEmpty = 0xFFFF;

struct EncoderSlot {
    uint16_t prefix;  // code of the prefix string; kEmpty for an empty slot
    uint16_t code;
    uint8_t byte;
};

struct EncoderState {
    int descriptor = -1;
    std::vector<uint8_t>* sink = nullptr;  // receives the bytes instead of the descriptor when set
    // Bit writer: LSB-first accumulator and a 512-byte output buffer.
    uint64_t accumulator = 0;
    int bit_count = 0;
    uint8_t out[512];
    int out_count = 0;
    long bytes_emitted = 0;  // bytes of the image chunk handed to the buffer so far
    bool write_failed = false;
    // LZW stage.
    EncoderSlot* dictionary = nullptr;
    bool started = false;
    int current = 0;  // code of the current string w
    int width = 9;
    int next_code = 257;
    // Run-length stage.
    int run_byte = -1;
    int run_length = 0;
};

EncoderState g_encoder;
uint8_t g_encoder_row[RPBITS_ROW_BUFFER_BYTES];

void encoder_flush_buffer()
{
    if (g_encoder.out_count == 0) return;
    if (g_encoder.sink != nullptr) {
        g_encoder.sink->insert(g_encoder.sink->end(), g_encoder.out, g_encoder.out + g_encoder.out_count);
    } else if (g_encoder.descriptor >= 0) {
        ssize_t done = ::write(g_encoder.descriptor, g_encoder.out, static_cast<size_t>(g_encoder.out_count));
        if (done != g_encoder.out_count) g_encoder.write_failed = true;
    }
    g_encoder.out_count = 0;
}

void encoder_put_byte(uint8_t byte)
{
    if (g_encoder.out_count == static_cast<int>(sizeof(g_encoder.out))) encoder_flush_buffer();
    g_encoder.out[g_encoder.out_count++] = byte;
    ++g_encoder.bytes_emitted;
}

int slot_hash(int prefix, uint8_t byte)
{
    return static_cast<int>((static_cast<uint32_t>(byte) << 11 ^ static_cast<uint32_t>(prefix)) % kDictionarySlots);
}

// The slot holding (prefix, byte), or the empty slot where it would go.
int find_slot(int prefix, uint8_t byte)
{
    int hash = slot_hash(prefix, byte);
    int step = 4089 - (hash % 4089);
    int slot = hash;
    for (;;) {
        const EncoderSlot& s = g_encoder.dictionary[slot];
        if (s.prefix == kEmpty) return slot;
        if (s.prefix == prefix && s.byte == byte) return slot;
        slot = (slot + step) % kDictionarySlots;
    }
}

void send_code(int code)
{
    RpBitsWriteBits(g_encoder.width, static_cast<uint32_t>(code));
}

void emit_run(int byte, int length)
{
    if (length <= 0) return;
    uint8_t b = static_cast<uint8_t>(byte);
    if (b == kEscape) {
        // Runs of the escape byte are not shortened: each one travels as the pair 0x90, 0.
        for (int i = 0; i < length; ++i) {
            RpBitsEncodeSymbol(kEscape);
            RpBitsEncodeSymbol(0);
        }
        return;
    }
    while (length > 3) {
        int m = std::min(length, 255);
        RpBitsEncodeSymbol(b);
        RpBitsEncodeSymbol(kEscape);
        RpBitsEncodeSymbol(static_cast<uint8_t>(m));
        length -= m;
    }
    for (int i = 0; i < length; ++i) RpBitsEncodeSymbol(b);
}

void put_u16(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value & 0xFF);
    at[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

}  // namespace

void RpBitsWriteBits(int count, uint32_t value)
{
    if (count <= 0) return;
    if (count > 32) count = 32;
    uint64_t bits = value;
    if (count < 32) bits &= (uint64_t{1} << count) - 1;
    g_encoder.accumulator |= bits << g_encoder.bit_count;
    g_encoder.bit_count += count;
    while (g_encoder.bit_count >= 8) {
        encoder_put_byte(static_cast<uint8_t>(g_encoder.accumulator & 0xFF));
        g_encoder.accumulator >>= 8;
        g_encoder.bit_count -= 8;
    }
}

void RpBitsResetDictionary()
{
    if (g_encoder.dictionary != nullptr) {
        for (int i = 0; i < kDictionarySlots; ++i) g_encoder.dictionary[i].prefix = kEmpty;
    }
    g_encoder.width = 9;
    g_encoder.next_code = 257;
}

int RpBitsLookupSymbol(uint8_t byte)
{
    if (g_encoder.dictionary == nullptr) return -1;
    const EncoderSlot& s = g_encoder.dictionary[find_slot(g_encoder.current, byte)];
    return s.prefix == kEmpty ? -1 : s.code;
}

void RpBitsEncodeSymbol(uint8_t byte)
{
    if (!g_encoder.started) {
        RpBitsWriteBits(8, RPBITS_MAX_CODE_WIDTH);
        RpBitsResetDictionary();
        g_encoder.current = byte;
        g_encoder.started = true;
        return;
    }
    int slot = find_slot(g_encoder.current, byte);
    EncoderSlot& s = g_encoder.dictionary[slot];
    if (s.prefix != kEmpty) {
        g_encoder.current = s.code;
        return;
    }
    s.prefix = static_cast<uint16_t>(g_encoder.current);
    s.byte = byte;
    s.code = static_cast<uint16_t>(g_encoder.next_code++);
    send_code(g_encoder.current);
    g_encoder.current = byte;
    if (g_encoder.next_code > (1 << g_encoder.width)) {
        if (g_encoder.width + 1 > RPBITS_MAX_CODE_WIDTH) {
            // The reader starts its table over at this same code; nothing in the stream says so.
            RpBitsResetDictionary();
        } else {
            ++g_encoder.width;
        }
    }
}

namespace {

int encode_image(int descriptor, std::vector<uint8_t>* sink, ScanlineReader reader, int page, int x, int y,
                 int width, int height)
{
    // The row buffer holds the row at offset x: a rectangle reaching past it is refused, not written past.
    if (x < 0 || width < 0 || height < 0 || width > RPBITS_ROW_BUFFER_BYTES - x) return -1;
    if (width > 0xFFFF || height > 0xFFFF || (reader == nullptr && width > 0 && height > 0)) return -1;

    off_t start = descriptor >= 0 ? ::lseek(descriptor, 0, SEEK_CUR) : -1;
    size_t sink_start = sink != nullptr ? sink->size() : 0;
    g_encoder = EncoderState{};
    g_encoder.descriptor = descriptor;
    g_encoder.sink = sink;
    EncoderSlot dictionary[kDictionarySlots];
    g_encoder.dictionary = dictionary;

    uint8_t header[8] = {'X', '0', 0, 0, 0, 0, 0, 0};
    put_u16(header + 4, static_cast<uint32_t>(width));
    put_u16(header + 6, static_cast<uint32_t>(height));
    for (uint8_t b : header) RpBitsWriteBits(8, b);

    if (width > 0 && height > 0) {
        uint8_t* row = g_encoder_row + x;
        for (int i = 0; i < height; ++i) {
            reader(row, page, x, y + i, width);
            for (int j = 0; j < width; ++j) {
                int p = row[j];
                if (p == g_encoder.run_byte) {
                    ++g_encoder.run_length;
                } else {
                    emit_run(g_encoder.run_byte, g_encoder.run_length);
                    g_encoder.run_byte = p;
                    g_encoder.run_length = 1;
                }
            }
        }
        emit_run(g_encoder.run_byte, g_encoder.run_length);
        send_code(g_encoder.current);
        // Zero bits complete the last byte. A stream that ends on a byte boundary has no byte to complete:
        // nothing is added to it, and so nothing is counted in the length.
        if (g_encoder.bit_count > 0) RpBitsWriteBits(8 - g_encoder.bit_count, 0);
    }
    encoder_flush_buffer();

    // The length field counts what follows it: width, height and the stream.
    put_u16(header + 2, static_cast<uint32_t>((g_encoder.bytes_emitted - 4) & 0xFFFF));
    if (sink != nullptr) {
        std::memcpy(sink->data() + sink_start, header, 8);
    } else if (descriptor >= 0 && start >= 0) {
        off_t end = ::lseek(descriptor, 0, SEEK_CUR);
        if (::lseek(descriptor, start, SEEK_SET) != start || ::write(descriptor, header, 8) != 8) {
            g_encoder.write_failed = true;
        }
        if (end >= 0) ::lseek(descriptor, end, SEEK_SET);
    }
    g_encoder.dictionary = nullptr;
    g_encoder.sink = nullptr;
    return g_encoder.write_failed ? -1 : 0;
}

const uint8_t* g_memory_rows = nullptr;
int g_memory_stride = 0;

void read_memory_row(uint8_t* destination, int, int x, int y, int length)
{
    std::memcpy(destination, g_memory_rows + static_cast<size_t>(y) * g_memory_stride + x, static_cast<size_t>(length));
}

}  // namespace

int EncodeRpBitsImage(int descriptor, ScanlineReader reader, int page, int x, int y, int width, int height)
{
    return encode_image(descriptor, nullptr, reader, page, x, y, width, height);
}

std::vector<uint8_t> EncodeRpBitsPicture(const uint8_t* pixels, int width, int height, int stride,
                                         const PaletteChunk* palette)
{
    std::vector<uint8_t> out;
    if (width > 0 && height > 0 && (pixels == nullptr || stride < width)) return out;
    if (palette != nullptr) {
        const auto* block = reinterpret_cast<const uint8_t*>(palette);
        out.assign(block, block + sizeof(PaletteChunk));
    }
    g_memory_rows = pixels;
    g_memory_stride = stride;
    if (encode_image(-1, &out, read_memory_row, 0, 0, 0, width, height) != 0) out.clear();
    g_memory_rows = nullptr;
    return out;
}

void BuildPaletteChunkFromEntries(PaletteChunk* out)
{
    out->tag[0] = 'M';
    out->tag[1] = '1';
    put_u16(reinterpret_cast<uint8_t*>(&out->length), 770);
    out->first = 0;
    out->last = 255;
    for (int i = 0; i < 256; ++i) {
        out->colours[i][0] = g_palette_entries[i].peRed;
        out->colours[i][1] = g_palette_entries[i].peGreen;
        out->colours[i][2] = g_palette_entries[i].peBlue;
    }
}

int WriteRpBitsPalette(int descriptor)
{
    PaletteChunk block;
    BuildPaletteChunkFromEntries(&block);
    return static_cast<int>(::write(descriptor, &block, sizeof(block)));
}

// ============================================================================================================
// Decoder
// ============================================================================================================

uint8_t g_pic_stream_buffer[PIC_STREAM_BUFFER_BYTES];

namespace {

constexpr int kTableEntries = 2048;
constexpr int kStackBytes = 4096;
constexpr int kScratchBytes = 6144;
constexpr uint16_t kNoPrefix = 0xFFFF;

struct StreamState {
    int descriptor = -1;
    PicStreamRefill refill = nullptr;
    const uint8_t* pos = g_pic_stream_buffer;
    const uint8_t* end = g_pic_stream_buffer;
    bool at_end = false;
    long past_end = 0;  // bytes asked for after the end of the data, each read as 0
    bool tables_damaged = false;  // a palette chunk whose length does not fit its range of entries
    const uint8_t* memory = nullptr;
    size_t memory_size = 0;
    size_t memory_offset = 0;
};

struct DecoderState {
    uint16_t prefix[kTableEntries];
    uint8_t suffix[kTableEntries];
    uint8_t stack[kStackBytes];
    int stack_top;  // bytes waiting in the stack, popped from the top
    int width;
    uint32_t mask;
    int next;
    int max_width;
    int previous;  // previous code
    uint32_t bits;
    int bit_count;
    uint8_t last_literal;
    uint8_t repeat;  // further copies of last_literal still to come
    bool four_bit;
    bool failed;
    bool irregular;  // a code or run count came that the writer never makes
};

StreamState g_stream;
DecoderState g_decoder;
uint8_t g_chunk_scratch[kScratchBytes];

int memory_refill()
{
    size_t left = g_stream.memory_size - g_stream.memory_offset;
    size_t count = std::min(left, sizeof(g_pic_stream_buffer));
    if (count > 0) std::memcpy(g_pic_stream_buffer, g_stream.memory + g_stream.memory_offset, count);
    g_stream.memory_offset += count;
    return static_cast<int>(count);
}

inline int stream_byte()
{
    if (g_stream.pos == g_stream.end) {
        if (g_stream.at_end || g_stream.refill == nullptr) {
            ++g_stream.past_end;
            return 0;
        }
        int count = g_stream.refill();
        if (count < 1) {
            // End of data: every further byte reads as 0, without asking the source again.
            g_stream.at_end = true;
            ++g_stream.past_end;
            return 0;
        }
        if (count > PIC_STREAM_BUFFER_BYTES) count = PIC_STREAM_BUFFER_BYTES;
        g_stream.pos = g_pic_stream_buffer;
        g_stream.end = g_pic_stream_buffer + count;
    }
    return *g_stream.pos++;
}

void stream_reset(int descriptor, PicStreamRefill refill)
{
    g_stream.descriptor = descriptor;
    g_stream.refill = refill;
    g_stream.pos = g_stream.end = g_pic_stream_buffer;
    g_stream.at_end = false;
    g_stream.past_end = 0;
    g_stream.tables_damaged = false;
}

// Produces the string of a code onto the stack (first byte on top). False when the walk cannot end inside
// the stack: a crafted stream can link table entries into a cycle.
bool push_string(int code, int* first_byte)
{
    DecoderState& d = g_decoder;
    int c = code;
    int top = d.stack_top;
    for (;;) {
        if (top >= kStackBytes) return false;
        if (c >= kTableEntries) {
            d.stack[top++] = 0;
            break;
        }
        d.stack[top++] = d.suffix[c];
        uint16_t p = d.prefix[c];
        if (p == kNoPrefix) break;
        c = p;
    }
    // The walk went from the last byte to the first, so the first byte is on top and pops first.
    *first_byte = d.stack[top - 1];
    d.stack_top = top;
    return true;
}

void decoder_fail()
{
    g_decoder.failed = true;
    g_decoder.stack_top = 0;
    g_decoder.repeat = 0;
}

// Decodes one code into the stack. False once the stream has proved corrupt.
bool decode_code()
{
    DecoderState& d = g_decoder;
    while (d.bit_count < d.width) {
        d.bits |= static_cast<uint32_t>(read_stream_word()) << d.bit_count;
        d.bit_count += 16;
    }
    int code = static_cast<int>(d.bits & d.mask);
    d.bits >>= d.width;
    d.bit_count -= d.width;
    // The writer never sends code 256, nor a code past the one it is making (the decoder's next entry): decoded
    // all the same, such a code marks the picture as not whole.
    if (code == 256 || code > d.next) d.irregular = true;

    int first = 0;
    if (code < d.next) {
        if (!push_string(code, &first)) {
            decoder_fail();
            return false;
        }
    } else {
        // Not in the table yet: the string just sent plus its own first byte (whatever the code's value).
        int previous_first = 0;
        int base = d.stack_top;
        if (base >= kStackBytes) {
            decoder_fail();
            return false;
        }
        d.stack_top = base + 1;  // room for the trailing byte, filled below
        if (!push_string(d.previous, &previous_first)) {
            decoder_fail();
            return false;
        }
        d.stack[base] = static_cast<uint8_t>(previous_first);
        first = previous_first;
    }
    if (d.next < kTableEntries) {
        d.prefix[d.next] = static_cast<uint16_t>(d.previous);
        d.suffix[d.next] = static_cast<uint8_t>(first);
        if (static_cast<uint32_t>(d.next + 1) > d.mask) {
            ++d.width;
            d.mask = d.mask * 2 + 1;
            if (d.width > d.max_width) {
                RpBits_ResetDecoder();
            } else {
                ++d.next;
            }
        } else {
            ++d.next;
        }
    }
    d.previous = code;
    return true;
}

inline uint8_t lzw_byte()
{
    DecoderState& d = g_decoder;
    if (d.stack_top == 0) {
        if (d.failed || !decode_code()) return 0;
    }
    return d.stack[--d.stack_top];
}

inline uint8_t run_length_byte()
{
    DecoderState& d = g_decoder;
    if (d.repeat != 0) {
        --d.repeat;
        return d.last_literal;
    }
    uint8_t b = lzw_byte();
    if (b != kEscape) {
        d.last_literal = b;
        return b;
    }
    uint8_t n = lzw_byte();
    if (n == 0) {
        d.last_literal = kEscape;
        return kEscape;
    }
    // The writer makes runs of 4 to 255 copies; a shorter count comes from a damaged stream.
    if (n < 4) d.irregular = true;
    // n copies in all, counting the literal before the escape: this one now and n - 2 more (n = 1: 256 more).
    d.repeat = static_cast<uint8_t>(n - 2);
    return d.last_literal;
}

}  // namespace

int RpBitsRefill()
{
    if (g_stream.descriptor < 0) return 0;
    ssize_t count = ::read(g_stream.descriptor, g_pic_stream_buffer, sizeof(g_pic_stream_buffer));
    return count < 1 ? 0 : static_cast<int>(count);
}

void RpBits_Setup(int descriptor)
{
    stream_reset(descriptor, RpBitsRefill);
}

void RpBits_SetupRefill(PicStreamRefill refill)
{
    stream_reset(-1, refill);
}

void RpBits_SetupMemory(const uint8_t* data, size_t size)
{
    stream_reset(-1, memory_refill);
    g_stream.memory = data;
    g_stream.memory_size = data != nullptr ? size : 0;
    g_stream.memory_offset = 0;
}

uint16_t read_stream_word()
{
    int lo = stream_byte();
    int hi = stream_byte();
    return static_cast<uint16_t>(lo | hi << 8);
}

void RpBits_ResetDecoder()
{
    g_decoder.width = 9;
    g_decoder.mask = 511;
    g_decoder.next = 256;
}

void RpBits_InitStream()
{
    DecoderState& d = g_decoder;
    d.last_literal = 0;
    d.repeat = 0;
    d.stack_top = 0;
    d.failed = false;
    d.irregular = false;
    d.previous = 0;
    for (int i = 0; i < kTableEntries; ++i) {
        d.prefix[i] = kNoPrefix;
        d.suffix[i] = static_cast<uint8_t>(i < 256 ? i : 0);
    }
    uint16_t word = read_stream_word();
    d.max_width = word & 0xFF;
    if (d.max_width >= 12) d.max_width = RPBITS_MAX_CODE_WIDTH;
    d.bits = word >> 8;
    d.bit_count = 8;
    RpBits_ResetDecoder();
}

int RpBits_ReadTables(void* palette_target)
{
    g_decoder.failed = false;
    g_decoder.four_bit = false;
    global_pcxw_image_width = 0;
    global_pcxw_image_height = 0;
    for (;;) {
        uint16_t tag = read_stream_word();
        if ((tag & 0xFF) == 'X') {
            g_decoder.four_bit = ((tag >> 8) & 1) != 0;
            break;
        }
        if (g_stream.at_end && g_stream.pos == g_stream.end) {
            // No image chunk before the end of the data: an empty picture, not an endless run of zero chunks.
            return 0;
        }
        uint16_t length = read_stream_word();
        bool palette_tag = (tag & 0xFF) == 'M' && ((tag >> 8) == '0' || (tag >> 8) == '1');
        uint8_t* into = nullptr;
        size_t capacity = 0;
        bool apply = false;
        if (!palette_tag || palette_target == PALETTE_TARGET_APPLY) {
            into = g_chunk_scratch;
            capacity = sizeof(g_chunk_scratch);
            apply = true;
        } else if (palette_target != nullptr) {
            // The caller's block holds one full palette block; anything longer is read and dropped.
            into = static_cast<uint8_t*>(palette_target);
            capacity = PALETTE_BLOCK_BYTES;
        }
        if (into != nullptr) {
            std::memset(into, 0, std::min<size_t>(capacity, PALETTE_BLOCK_BYTES));
            put_u16(into, tag);
            put_u16(into + 2, length);
        }
        size_t offset = 4;
        for (int i = 0; i < length / 2; ++i) {
            uint16_t word = read_stream_word();
            if (into != nullptr && offset + 2 <= capacity) put_u16(into + offset, word);
            // A palette's length is its range's: 2 + 3 entries' bytes for the first to the last entry given.
            if (palette_tag && i == 0) {
                const int first = word & 0xFF, last = word >> 8;
                if (first > last || length != 2 + 3 * (last + 1)) g_stream.tables_damaged = true;
            }
            offset += 2;
        }
        if (palette_tag && length < 2) g_stream.tables_damaged = true;
        if (apply) RpBits_ApplyPalette(into);
    }
    read_stream_word();  // the chunk length
    global_pcxw_image_width = read_stream_word();
    global_pcxw_image_height = read_stream_word();
    if (global_pcxw_image_width == 0 && global_pcxw_image_height == 0) return 0;
    RpBits_InitStream();
    return 1;
}

int RpBits_DecodeImage(uint8_t* row, int width)
{
    if (row == nullptr || width <= 0) return g_decoder.failed ? 0 : 1;
    if (!g_decoder.four_bit) {
        for (int i = 0; i < width; ++i) row[i] = run_length_byte();
    } else {
        int bytes = (width + 1) / 2;
        for (int j = 0; j < bytes; ++j) {
            uint8_t b = run_length_byte();
            row[2 * j] = b & 0x0F;
            if (2 * j + 1 < width) row[2 * j + 1] = b >> 4;
        }
    }
    if (g_decoder.failed) {
        // Everything from the point of failure on is 0; the bytes produced before it stay.
        return 0;
    }
    return 1;
}

int RpBits_DecodeRun(uint8_t* row, int width)
{
    return RpBits_DecodeImage(row, width);
}

int RpBits_IsFourBit()
{
    return g_decoder.four_bit ? 1 : 0;
}

long RpBits_BytesPastEnd()
{
    return g_stream.past_end;
}

int RpBits_EndsWhole()
{
    const DecoderState& d = g_decoder;
    if (d.failed || d.irregular || g_stream.tables_damaged || d.stack_top != 0 || d.repeat != 0) return 0;
    if (g_stream.past_end > RPBITS_LOOK_AHEAD_BYTES) return 0;
    // The bits read ahead of the last code are the zero bits that complete its byte (or zeros past the end).
    if (d.bits != 0) return 0;
    if (g_stream.pos != g_stream.end) return 0;
    if (!g_stream.at_end && g_stream.refill != nullptr && g_stream.refill() > 0) return 0;
    return 1;
}

int RpBits_Failed()
{
    return g_decoder.failed ? 1 : 0;
}

int DecodeRpBitsPicture(const uint8_t* data, size_t size, std::vector<uint8_t>* pixels, int* width, int* height,
                        PaletteChunk* palette, size_t max_pixels)
{
    RpBits_SetupMemory(data, size);
    if (palette != nullptr) std::memset(palette, 0, sizeof(PaletteChunk));
    int nonempty = RpBits_ReadTables(palette);
    int w = global_pcxw_image_width;
    int h = global_pcxw_image_height;
    if (width != nullptr) *width = w;
    if (height != nullptr) *height = h;
    size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    if (pixels != nullptr) pixels->clear();
    if (count > max_pixels) return 0;
    if (nonempty == 0 || pixels == nullptr) return 1;
    pixels->assign(count, 0);
    int ok = 1;
    for (int y = 0; y < h && ok; ++y) ok = RpBits_DecodeImage(pixels->data() + static_cast<size_t>(y) * w, w);
    return ok;
}
