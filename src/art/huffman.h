// The Huffman code of the card-art detail streams: a code tree of 13-bit child values, read once per
// picture entry, an 8-bit look-up table over it, and a decoder that turns one plane's coded stream into
// 32-bit coefficients with runs of zeros.
//
// Stream conventions (shared with the generator's encoder): bits are taken least significant first from
// consecutive bytes (the same order as little-endian 32-bit words read from their low bit up). A 1 bit
// takes a node's first child, a 0 bit its second. The leaf with symbol index 0 is a zero run: the next 10
// bits are a count 0..1023 of zero values.
#pragma once

#include <cstddef>
#include <cstdint>

// Value the decode table gives for the zero-run leaf, and for a prefix that stops at an inner node after
// 8 bits (decoding then continues bit by bit from that node).
constexpr int32_t kHuffmanZeroRunMarker = static_cast<int32_t>(0x80000000u);
constexpr int32_t kHuffmanContinueMarker = 0x7FFFFFFF;
// 13-bit fields: a tree has at most 8191 inner nodes; symbol indices and inner-node references share the
// 13-bit child values (a value of symbol_count or more names inner node value - symbol_count).
constexpr int kHuffmanMaxNodes = 8191;
constexpr int kHuffmanMaxChildValue = 8191;
constexpr int kHuffmanZeroRunCountBits = 10;

struct Huffman13DecodeEntry {
    int32_t value;   // the symbol's value, kHuffmanZeroRunMarker or kHuffmanContinueMarker
    uint16_t index;  // the leaf's symbol index, or the inner node where a continued walk resumes
    uint8_t length;  // bits consumed by this entry (1..8)
    uint8_t is_leaf;
};

// The tree read last. Children are stored as read: [node][0] is the child for a 1 bit, [node][1] for a 0 bit.
extern int32_t g_huffmanSymbolCount;
extern int32_t g_huffmanNodeCount;
extern uint16_t g_huffmanChildren[kHuffmanMaxNodes][2];
extern Huffman13DecodeEntry g_huffmanDecodeTable[256];
extern int32_t g_huffmanSymbols[kHuffmanMaxChildValue + 1];

// Reads the code tree at the start of stream (available bytes there). Every child value is checked: one
// that names neither a symbol (below symbol_count) nor an existing inner node makes the tree invalid.
// Answers 1 with the tree's size in bytes (ceil((13 + 26 n) / 8)) in *tree_bytes, 0 when the tree does not
// fit in the bytes given, the symbol count is outside 1..8192 or a child is invalid. A tree of 0 nodes is
// valid and decodes nothing.
int Huffman13_Init(const uint8_t* stream, size_t available, int32_t symbol_count, size_t* tree_bytes);

// Copies the symbol table (g_huffmanSymbolCount little-endian i32 values, at any alignment) and builds the
// 8-bit look-up table of the tree read last. The value of index 0 is replaced by the zero-run marker.
void Huffman13_BuildDecodeTable(const uint8_t* symbol_table);

// Decodes one plane's detail stream of `length` bytes into out, at most `capacity` values. Decoding stops
// when the plane is full or when a code (or a zero run's count) would need bits beyond the stream's end;
// values not written are left as they are (the callers hand in a zeroed area). Answers the number of
// values written or skipped over by zero runs.
size_t Huffman13_DecodeDwordsWithZeroRuns(const uint8_t* stream, size_t length, int32_t* out, size_t capacity);
// Whether one plane's detail stream of `length` bytes (tree read last) holds no more than the plane: 0 when a zero
// run reaches past the plane's end, or when the plane is full with a whole 32-bit word of the stream or more still
// unread (an encoder pads a stream to its word, no further). A stream that ends before its plane is full passes:
// the decoder leaves the rest zero, which an encoder may rely on. A stream turned by a damaged byte decodes to
// other codes from there on and, with its zero runs' counts read from wrong bits, rarely ends where its plane does.
int Huffman13_StreamFitsPlane(const uint8_t* stream, size_t length, size_t capacity);
