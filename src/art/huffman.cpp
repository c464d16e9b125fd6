#include "art/huffman.h"

#include <algorithm>
#include <cstring>

int32_t g_huffmanSymbolCount = 0;
int32_t g_huffmanNodeCount = 0;
uint16_t g_huffmanChildren[kHuffmanMaxNodes][2];
Huffman13DecodeEntry g_huffmanDecodeTable[256];
int32_t g_huffmanSymbols[kHuffmanMaxChildValue + 1];

namespace {

// Least-significant-first bit reader over a byte range; reading past the end yields nothing.
struct BitReader {
    const uint8_t* bytes;
    size_t length;
    size_t pos = 0;
    uint64_t acc = 0;
    int bits = 0;

    void refill()
    {
        while (bits <= 56 && pos < length) {
            acc |= static_cast<uint64_t>(bytes[pos++]) << bits;
            bits += 8;
        }
    }
    // Takes count (<= 32) bits; answers false, consuming nothing, when fewer remain.
    bool take(int count, uint32_t* value)
    {
        if (bits < count) refill();
        if (bits < count) return false;
        *value = static_cast<uint32_t>(acc & ((uint64_t{1} << count) - 1));
        acc >>= count;
        bits -= count;
        return true;
    }
};

int root_node() { return g_huffmanNodeCount - 1; }

}  // namespace

int Huffman13_Init(const uint8_t* stream, size_t available, int32_t symbol_count, size_t* tree_bytes)
{
    g_huffmanSymbolCount = 0;
    g_huffmanNodeCount = 0;
    if (stream == nullptr || symbol_count < 1 || symbol_count > kHuffmanMaxChildValue + 1) return 0;
    BitReader reader{stream, available};
    uint32_t count = 0;
    if (!reader.take(13, &count)) return 0;
    const size_t bytes = (13 + 26 * static_cast<size_t>(count) + 7) / 8;
    if (bytes > available) return 0;
    // A child value names a symbol (below symbol_count) or an inner node; a node that does not exist
    // would send the walk outside the table.
    const uint32_t limit = static_cast<uint32_t>(symbol_count) + count;
    for (uint32_t node = 0; node < count; ++node) {
        for (int side = 0; side < 2; ++side) {
            uint32_t child = 0;
            if (!reader.take(13, &child)) return 0;
            if (child >= limit) return 0;
            g_huffmanChildren[node][side] = static_cast<uint16_t>(child);
        }
    }
    g_huffmanSymbolCount = symbol_count;
    g_huffmanNodeCount = static_cast<int32_t>(count);
    if (tree_bytes != nullptr) *tree_bytes = bytes;
    return 1;
}

void Huffman13_BuildDecodeTable(const uint8_t* symbol_table)
{
    const int32_t m = g_huffmanSymbolCount;
    if (symbol_table != nullptr && m > 0) {
        std::memcpy(g_huffmanSymbols, symbol_table, static_cast<size_t>(m) * sizeof(int32_t));
        g_huffmanSymbols[0] = kHuffmanZeroRunMarker;
    }
    for (int prefix = 0; prefix < 256; ++prefix) {
        Huffman13DecodeEntry entry{kHuffmanContinueMarker, 0, 8, 0};
        if (g_huffmanNodeCount > 0) {
            int node = root_node();
            entry.index = static_cast<uint16_t>(node);
            for (int depth = 0; depth < 8; ++depth) {
                const int bit = (prefix >> depth) & 1;
                const int child = g_huffmanChildren[node][bit ? 0 : 1];
                if (child < m) {
                    entry = {child == 0 ? kHuffmanZeroRunMarker : g_huffmanSymbols[child], static_cast<uint16_t>(child),
                             static_cast<uint8_t>(depth + 1), 1};
                    break;
                }
                node = child - m;
                entry.index = static_cast<uint16_t>(node);
            }
        }
        g_huffmanDecodeTable[prefix] = entry;
    }
}

namespace {

// What a walk of one plane's stream ended with: the values written (or skipped by zero runs), whether a zero run
// reached past the plane's end, and the stream bits left unread.
struct StreamWalk {
    size_t written = 0;
    bool run_past_plane = false;
    size_t bits_left = 0;
};

// One walk serves the decoder (kStore) and the check of a stream, which counts and stores nothing.
template <bool kStore>
StreamWalk walk_stream(const uint8_t* stream, size_t length, int32_t* out, size_t capacity)
{
    const int32_t m = g_huffmanSymbolCount;
    BitReader reader{stream, length};
    size_t written = 0;
    bool run_past_plane = false;
    while (written < capacity) {
        reader.refill();
        if (reader.bits == 0) break;
        int leaf = -1;
        int node = root_node();
        if (reader.bits >= 8) {
            const Huffman13DecodeEntry& entry = g_huffmanDecodeTable[reader.acc & 0xFF];
            reader.acc >>= entry.length;
            reader.bits -= entry.length;
            if (entry.is_leaf) {
                leaf = entry.index;
            } else {
                node = entry.index;
            }
        }
        // Codes longer than the table's 8 bits (and the stream's last few bits) are walked one bit at a time.
        while (leaf < 0) {
            if (reader.bits == 0) {
                reader.refill();
                if (reader.bits == 0) break;
            }
            const int bit = static_cast<int>(reader.acc & 1);
            reader.acc >>= 1;
            reader.bits -= 1;
            const int child = g_huffmanChildren[node][bit ? 0 : 1];
            if (child < m) {
                leaf = child;
            } else {
                node = child - m;
            }
        }
        if (leaf < 0) break;  // the stream ended inside a code
        if (leaf == 0) {
            uint32_t run = 0;
            if (!reader.take(kHuffmanZeroRunCountBits, &run)) break;
            if constexpr (!kStore) run_past_plane = run_past_plane || run > capacity - written;
            const size_t count = std::min<size_t>(run, capacity - written);
            if constexpr (kStore) std::fill_n(out + written, count, 0);
            written += count;
        } else {
            if constexpr (kStore) out[written] = g_huffmanSymbols[leaf];
            ++written;
        }
    }
    return {written, run_past_plane, static_cast<size_t>(reader.bits) + (length - reader.pos) * 8};
}

}  // namespace

size_t Huffman13_DecodeDwordsWithZeroRuns(const uint8_t* stream, size_t length, int32_t* out, size_t capacity)
{
    if (stream == nullptr || out == nullptr || g_huffmanNodeCount <= 0) return 0;
    return walk_stream<true>(stream, length, out, capacity).written;
}

int Huffman13_StreamFitsPlane(const uint8_t* stream, size_t length, size_t capacity)
{
    // A tree without inner nodes decodes nothing, whatever the stream holds.
    if (length == 0 || g_huffmanNodeCount <= 0) return 1;
    if (stream == nullptr) return 0;
    const StreamWalk walk = walk_stream<false>(stream, length, nullptr, capacity);
    return !walk.run_past_plane && (walk.written < capacity || walk.bits_left < 32) ? 1 : 0;
}
