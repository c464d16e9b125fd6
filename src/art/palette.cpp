/*
 * Loads a 256-colour palette from a text file whose lines also spell out an octree, then uses that
 * octree to find near palette colours and to reduce 24-bit pictures, with or without error
 * diffusion. ReadPalette has to run before the palette lookups, since it fills both the tree and
 * the colour table they share. The diffusion passes also share one set of delta tables and row
 * buffers, so two of them can't run at the same time. The card-art colour table is separate: it is
 * read for DC set-up and colour references, and loading a palette here doesn't change it.
 */
#include "art/palette.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "win32/data_file_message.h"
#include "win32/file_io.h"
#include "win32/buttonclass.h"
#include "win32/gdi_compat.h"
#include "win32/winbase_compat.h"

// ReadPalette answers a pointer to this object, so the caller must not free it, and the next
// successful load overwrites it.
LogPalette256 g_palette_log;
// Colours are held as red << 16 | green << 8 | blue, the reverse of a COLORREF. They come from the
// text file even when a binary palette replaces the log palette.
DWORD g_paletteRgbTable[256];
OctreeNode* g_paletteOctreeRoot = nullptr;
RGBQUAD g_cardArtPalette[256];

// Indexed by channel value and tree level, with level 0 for the top bit. The three entries of a
// level add up to a child number: blue counts 4, green 2 and red 1.
BYTE global_BluePathBitsTable[256][8];
BYTE global_GreenPathBitsTable[256][8];
BYTE global_RedPathBitsTable[256][8];

int global_dither_kernel_id = 3;
int global_serpentine = 0;

// Kernels 11-17 are 2-8 with dx negated: the macros take the sign of dx.
#define VAL_KERNEL_2(s) {3, -1 * (s), 1}, {5, 0, 1}
// A tap is weight, dx, dy. These weights add up to the divisor 16, so the whole error is passed
// on, whereas kernel 2 passes on 8 of 16 parts.
#define VAL_KERNEL_3(s) {7, 1 * (s), 0}, {3, -1 * (s), 1}, {5, 0, 1}, {1, 1 * (s), 1}
// The weights add up to 42, this kernel's divisor.
#define VAL_KERNEL_4(s)                                                                                      \
    {8, 1 * (s), 0}, {4, 2 * (s), 0}, {2, -2 * (s), 1}, {4, -1 * (s), 1}, {8, 0, 1}, {4, 1 * (s), 1},        \
        {2, 2 * (s), 1}, {1, -2 * (s), 2}, {2, -1 * (s), 2}, {4, 0, 2}, {2, 1 * (s), 2}, {1, 2 * (s), 2}
#define VAL_KERNEL_5(s)                                                                                      \
    {8, 1 * (s), 0}, {4, 2 * (s), 0}, {2, -2 * (s), 1}, {4, -1 * (s), 1}, {8, 0, 1}, {4, 1 * (s), 1},        \
        {2, 2 * (s), 1}
#define VAL_KERNEL_6(s)                                                                                      \
    {5, 1 * (s), 0}, {3, 2 * (s), 0}, {2, -2 * (s), 1}, {4, -1 * (s), 1}, {5, 0, 1}, {4, 1 * (s), 1},        \
        {2, 2 * (s), 1}, {2, -1 * (s), 2}, {3, 0, 2}, {2, 1 * (s), 2}
// The weights add up to 48. Changing one means changing the divisor table as well, or pictures
// would drift lighter or darker.
#define VAL_KERNEL_7(s)                                                                                      \
    {7, 1 * (s), 0}, {5, 2 * (s), 0}, {3, -2 * (s), 1}, {5, -1 * (s), 1}, {7, 0, 1}, {5, 1 * (s), 1},        \
        {3, 2 * (s), 1}, {1, -2 * (s), 2}, {3, -1 * (s), 2}, {5, 0, 2}, {3, 1 * (s), 2}, {1, 2 * (s), 2}
// Kernel 8 weighs its centre tap two rows down with 62 and divides by 236, the sum of its weights.
#define VAL_KERNEL_8(s)                                                                                      \
    {32, 2 * (s), 0}, {12, -3 * (s), 1}, {26, -1 * (s), 1}, {30, 1 * (s), 1}, {16, 3 * (s), 1},              \
        {12, -2 * (s), 2}, {62, 0, 2}, {12, 2 * (s), 2}, {5, -3 * (s), 3}, {12, -1 * (s), 3},                 \
        {12, 1 * (s), 3}, {5, 3 * (s), 3}

// A kernel's mirror image stands 9 places after it and must keep the same tap order and weights,
// because both use the delta table built for the unmirrored kernel. Tap lists shorter than the
// maximum are filled with zeros, which the tap counts keep out of use.
const DitherTap g_ditherKernelTable[kDitherKernelCount][kDitherMaxTaps] = {
    {}, {},                                                                              // 0, 1: no diffusion
    {VAL_KERNEL_2(1)}, {VAL_KERNEL_3(1)}, {VAL_KERNEL_4(1)}, {VAL_KERNEL_5(1)},          // 2-5
    {VAL_KERNEL_6(1)}, {VAL_KERNEL_7(1)}, {VAL_KERNEL_8(1)},                             // 6-8
    {}, {},                                                                              // 9, 10: unused
    {VAL_KERNEL_2(-1)}, {VAL_KERNEL_3(-1)}, {VAL_KERNEL_4(-1)}, {VAL_KERNEL_5(-1)},      // 11-14
    {VAL_KERNEL_6(-1)}, {VAL_KERNEL_7(-1)}, {VAL_KERNEL_8(-1)},                          // 15-17
};
const int g_ditherKernelTapCounts[kDitherKernelCount] = {0, 0, 2, 4, 12, 7, 10, 12, 12, 0, 0, 2, 4, 12, 7, 10, 12, 12};
const int g_ditherKernelDivisors[kDitherKernelCount] = {1, 1, 16, 16, 42, 32, 32, 48, 236, 1, 1, 16, 16, 42, 32, 32, 48, 236};
// The largest dy of the kernel plus one for the current row: kernel 8 reaches 3 rows down and
// needs 4. No entry may exceed kDitherRowBuffers.
const int g_ditherKernelErrorRowCounts[kDitherKernelCount] = {0, 0, 2, 2, 3, 2, 3, 3, 4, 0, 0, 2, 2, 3, 2, 3, 3, 4};

namespace {

int g_paletteSkippedLines = 0;
int g_paletteEntriesRead = 0;
bool g_pathTablesBuilt = false;

// Error diffusion state shared by both ditherers: the delta tables belong to one kernel at a time, and
// whichever ditherer asks for another kernel rebuilds them.
int g_ditherTablesKernel = -1;
// The share of an error that each tap passes on, in 1/256 of a colour level. The second index is
// the error plus 256, which makes room for negative errors.
int16_t g_ditherDelta[kDitherMaxTaps][512];
// Spare pixels at both ends of a row buffer. Taps reach at most 3 columns sideways, so they can
// write past the picture's edge without a bounds check.
constexpr int kDitherSpare = 5;
constexpr int kDitherRowBuffers = 5;
std::vector<int32_t> g_ditherRows[kDitherRowBuffers];

void build_path_tables()
{
    if (g_pathTablesBuilt) return;
    for (int v = 0; v < 256; ++v) {
        for (int k = 0; k < 8; ++k) {
            // Level 0 takes bit 7 and level 7 takes bit 0, so for the value 160 the bits are 1, 0,
            // 1 and then zeros.
            const int bit = (v >> (7 - k)) & 1;
            global_BluePathBitsTable[v][k] = static_cast<BYTE>(4 * bit);
            global_GreenPathBitsTable[v][k] = static_cast<BYTE>(2 * bit);
            global_RedPathBitsTable[v][k] = static_cast<BYTE>(bit);
        }
    }
    g_pathTablesBuilt = true;
}

// Besides reporting, this keeps the skipped-line count that ReadPalette resets at the start of a
// load.
void report_line(const char* path, int line_number, const char* reason)
{
    char text[512];
    std::snprintf(text, sizeof text, "%s: palette line %d skipped: %s\n", path, line_number, reason);
    // The path as this system writes it, whatever the game logic opened it by.
    valdrenne_forward_slashes(text);
    OutputDebugStringA(text);
    ++g_paletteSkippedLines;
}

// Parses "index - red green blue - path". Answers null on success, else the reason the line is refused.
const char* parse_palette_line(const char* line, int* index, int rgb[3], int path[8], int* path_length)
{
    int consumed = -1;
    // The %n conversion isn't counted in sscanf's result, so a line without the second hyphen
    // still gives 4; only consumed staying at -1 shows that it is missing.
    if (std::sscanf(line, "%d - %d %d %d -%n", index, &rgb[0], &rgb[1], &rgb[2], &consumed) != 4 || consumed < 0) {
        return "not \"index - red green blue - path\"";
    }
    if (*index < 0 || *index > 255) return "index outside 0-255";
    for (int c = 0; c < 3; ++c) {
        if (rgb[c] < 0 || rgb[c] > 255) return "colour outside 0-255";
    }
    *path_length = 0;
    for (const char* p = line + consumed; *p != '\0';) {
        if (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') {
            ++p;
            continue;
        }
        const char* end = p;
        while (*end != '\0' && *end != ' ' && *end != '\t' && *end != '\r' && *end != '\n') ++end;
        // A path step is a single digit standing alone, so "7 0 3" is accepted while "703" is
        // refused.
        if (end - p != 1 || *p < '0' || *p > '7') return "octree child outside 0-7";
        // Tested before the write, since path has room for 8 steps, one for each bit of a channel.
        if (*path_length == 8) return "octree path longer than 8";
        path[(*path_length)++] = *p - '0';
        p = end;
    }
    if (*path_length == 0) return "no octree path";
    return nullptr;
}

OctreeNode* new_node()
{
    OctreeNode* node = new OctreeNode();
    node->leaf = 0;
    node->value = 0;
    std::fill(std::begin(node->children), std::end(node->children), nullptr);
    return node;
}

// Missing nodes are made along the way. When two lines give the same path, the later index
// replaces the earlier. A path that is the start of another leaves a leaf with children, and a
// lookup stops at that leaf.
void octree_insert(int index, const int* path, int length)
{
    if (g_paletteOctreeRoot == nullptr) g_paletteOctreeRoot = new_node();
    OctreeNode* node = g_paletteOctreeRoot;
    for (int k = 0; k < length; ++k) {
        OctreeNode*& child = node->children[path[k]];
        if (child == nullptr) child = new_node();
        node = child;
    }
    node->leaf = 1;
    node->value = index;
}

// Gathers the leaves below the node but not the node itself, and goes on beneath a leaf because it
// may have children.
void collect_leaves(const OctreeNode* node, std::vector<uint8_t>* out)
{
    for (const OctreeNode* child : node->children) {
        if (child == nullptr) continue;
        if (child->leaf != 0) out->push_back(static_cast<uint8_t>(child->value));
        collect_leaves(child, out);
    }
}

// Gives each node that has children a list of all palette indexes beneath it, for lookups that run
// out of path. It must run after the last insertion, since inserting doesn't update the lists.
void octree_finish(OctreeNode* node)
{
    if (node == nullptr) return;
    node->leaf_list.clear();
    bool has_child = false;
    for (OctreeNode* child : node->children) has_child = has_child || child != nullptr;
    if (has_child) collect_leaves(node, &node->leaf_list);
    for (OctreeNode* child : node->children) octree_finish(child);
}

// Bits above the low 24 are ignored. The largest result is 3 * 255 * 255 = 195075, which fits an
// int easily.
int squared_distance(DWORD a, DWORD b)
{
    const int dr = static_cast<int>((a >> 16) & 0xFF) - static_cast<int>((b >> 16) & 0xFF);
    const int dg = static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF);
    const int db = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

void prepare_dither_tables(int kernel, int columns)
{
    if (g_ditherTablesKernel != kernel) {
        const int divisor = g_ditherKernelDivisors[kernel];
        for (int t = 0; t < g_ditherKernelTapCounts[kernel]; ++t) {
            const int weight = g_ditherKernelTable[kernel][t].weight;
            for (int e = -256; e < 256; ++e) {
                // The added term is half a colour level, or 128. For weight 7, divisor 16 and
                // error 10 the entry is (17920 + 2048) / 16 = 1248, which is 4.875 levels.
                g_ditherDelta[t][e + 256] = static_cast<int16_t>((256 * weight * e + 128 * (divisor & ~1)) / divisor);
            }
        }
        g_ditherTablesKernel = kernel;
    }
    const size_t values = (static_cast<size_t>(columns) + 2 * kDitherSpare) * 4;
    // Zeroing keeps the error of the previous picture out of this one. It also sizes the buffers,
    // so it has to come before their addresses are taken.
    for (std::vector<int32_t>& row : g_ditherRows) row.assign(values, 0);
}

bool is_black_or_white(int b, int g, int r)
{
    return (b == 0 && g == 0 && r == 0) || (b == 255 && g == 255 && r == 255);
}

// One error-diffusion pass. to_palette: nearest palette colour (pure black and white sources untouched);
// otherwise five bits a channel (an adjusted pure black or white stays).
void diffuse(bool to_palette, int kernel, int serpentine, BYTE* pixels, int rows, int columns, int row_padding)
{
    if (pixels == nullptr || rows <= 0 || columns <= 0 || row_padding < 0) return;
    prepare_dither_tables(kernel, columns);
    const int error_rows = g_ditherKernelErrorRowCounts[kernel];
    int32_t* ring[kDitherRowBuffers];
    for (int i = 0; i < kDitherRowBuffers; ++i) ring[i] = g_ditherRows[i].data();
    const size_t stride = static_cast<size_t>(columns) * 3 + static_cast<size_t>(row_padding);
    for (int y = 0; y < rows; ++y) {
        const bool backwards = serpentine != 0 && (y & 1) != 0;
        // On a row walked from right to left the taps must point the other way, so kernel 3
        // becomes 12. Otherwise error would go to pixels already done.
        const int k = backwards ? kernel + 9 : kernel;
        const DitherTap* taps = g_ditherKernelTable[k];
        const int tap_count = g_ditherKernelTapCounts[k];
        BYTE* row = pixels + static_cast<size_t>(y) * stride;
        for (int step = 0; step < columns; ++step) {
            const int x = backwards ? columns - 1 - step : step;
            BYTE* p = row + static_cast<size_t>(x) * 3;
            // Error that earlier pixels passed to a pure black or white pixel is dropped here, not
            // handed on.
            if (to_palette && is_black_or_white(p[0], p[1], p[2])) continue;
            const int32_t* acc = ring[0] + (static_cast<size_t>(x) + kDitherSpare) * 4;
            int adjusted[3];
            // The shift turns 1/256 levels back into whole ones: 100 with a gathered -300 becomes
            // 98. Clamping also keeps the later error within -255 to 255, the range the delta
            // table can index.
            for (int c = 0; c < 3; ++c) adjusted[c] = std::clamp(p[c] + (acc[c] >> 8), 0, 255);
            int stored[3];
            if (to_palette) {
                const DWORD rgb = Octree_FindNearestColor(static_cast<DWORD>(adjusted[2] << 16 | adjusted[1] << 8 | adjusted[0]));
                stored[0] = static_cast<int>(rgb & 0xFF);
                stored[1] = static_cast<int>((rgb >> 8) & 0xFF);
                stored[2] = static_cast<int>((rgb >> 16) & 0xFF);
            } else if (is_black_or_white(adjusted[0], adjusted[1], adjusted[2])) {
                // Masking would turn a white 255 into 248, so pure black and white are stored as
                // they are and leave no error.
                std::copy(adjusted, adjusted + 3, stored);
            } else {
                // Drops the low three bits: 103 is stored as 96 and passes on an error of 7.
                for (int c = 0; c < 3; ++c) stored[c] = adjusted[c] & 0xF8;
            }
            int error[3];
            for (int c = 0; c < 3; ++c) {
                p[c] = static_cast<BYTE>(stored[c]);
                error[c] = adjusted[c] - stored[c];
            }
            // The delta table holds 128 for an error of 0, so without this test exactly matched
            // pixels would still brighten their neighbours.
            if (error[0] == 0 && error[1] == 0 && error[2] == 0) continue;
            for (int t = 0; t < tap_count; ++t) {
                // For x = 0 and dx = -3 the unsigned sum wraps and the spare 5 brings it back to
                // slot 2, inside the left margin.
                int32_t* target = ring[taps[t].dy] + (static_cast<size_t>(x + taps[t].dx) + kDitherSpare) * 4;
                for (int c = 0; c < 3; ++c) target[c] += g_ditherDelta[t][error[c] + 256];
            }
        }
        // The current row's buffer is cleared and becomes the last of the kernel's error rows.
        int32_t* done = ring[0];
        std::fill(done, done + (static_cast<size_t>(columns) + 2 * kDitherSpare) * 4, 0);
        // With three error rows A, B, C the order becomes B, C, A, so the rows below move up
        // without copying their values.
        for (int i = 0; i + 1 < error_rows; ++i) ring[i] = ring[i + 1];
        ring[error_rows - 1] = done;
    }
}

}  // namespace

// Both counts describe the last load whose text file could be opened; a failed open leaves them as
// they were.
int Palette_LastSkippedLineCount() { return g_paletteSkippedLines; }

int Palette_LastEntryCount() { return g_paletteEntriesRead; }

// Frees children before their parent. It doesn't clear the global root, so the live tree should be
// released through DestroyPaletteOctree.
void Octree_Destroy(OctreeNode* node)
{
    if (node == nullptr) return;
    for (OctreeNode* child : node->children) Octree_Destroy(child);
    delete node;
}

void DestroyPaletteOctree()
{
    Octree_Destroy(g_paletteOctreeRoot);
    g_paletteOctreeRoot = nullptr;
}

// Answers null only when the text file can't be opened, and the palette loaded before then stays
// in use. A bad line is reported and skipped, and the load goes on.
LOGPALETTE* ReadPalette(const char* text_path, const char* binary_path)
{
    FILE* text = valdrenne_fopen(text_path, "r");
    if (text == nullptr) return nullptr;
    build_path_tables();
    DestroyPaletteOctree();
    g_paletteSkippedLines = 0;
    g_paletteEntriesRead = 0;
    bool seen[256] = {};
    // Indexes that no line mentions stay black with no flags.
    std::memset(&g_palette_log, 0, sizeof g_palette_log);
    std::memset(g_paletteRgbTable, 0, sizeof g_paletteRgbTable);

    char line[256];
    int line_number = 0;
    while (valdrenne_fgets(line, sizeof line, text) != nullptr) {
        ++line_number;
        const size_t length = std::strlen(line);
        // A full buffer without a newline means the line goes on. Without dropping the rest, the
        // next read would take the tail for a line of its own.
        if (length + 1 == sizeof line && line[length - 1] != '\n') {
            // Longer than a palette line may be: drop the rest of it too.
            int c;
            while ((c = std::fgetc(text)) != EOF && c != '\n') {
            }
            report_line(text_path, line_number, "line too long");
            continue;
        }
        // Blank lines are passed over without counting as skipped.
        if (line[strspn(line, " \t\r\n")] == '\0') continue;
        int index = 0;
        int rgb[3] = {};
        int path[8] = {};
        int path_length = 0;
        if (const char* reason = parse_palette_line(line, &index, rgb, path, &path_length)) {
            report_line(text_path, line_number, reason);
            continue;
        }
        octree_insert(index, path, path_length);
        // An index listed twice counts once, and the later line sets its colour. The path of the
        // earlier line stays in the tree and leads to the same index.
        if (!seen[index]) ++g_paletteEntriesRead;
        seen[index] = true;
        PALETTEENTRY& entry = g_palette_log.palPalEntry[index];
        entry.peRed = static_cast<BYTE>(rgb[0]);
        entry.peGreen = static_cast<BYTE>(rgb[1]);
        entry.peBlue = static_cast<BYTE>(rgb[2]);
        // PC_RESERVED marks an entry as open to palette animation, so the system doesn't match
        // other windows' colours to it. The first and last entries are left out.
        entry.peFlags = index == 0 || index == 255 ? 0 : PC_RESERVED;
        g_paletteRgbTable[index] = static_cast<DWORD>(rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
    }
    valdrenne_fclose(text);
    octree_finish(g_paletteOctreeRoot);
    g_palette_log.palVersion = 0x300;
    g_palette_log.palNumEntries = 256;

    if (binary_path != nullptr) {
        if (FILE* binary = valdrenne_fopen(binary_path, "rb")) {
            LogPalette256 colours;
            const size_t read = std::fread(&colours, 1, sizeof colours, binary);
            valdrenne_fclose(binary);
            // Only a whole palette replaces the text colours: a short file or an entry count beyond the
            // 256 entries held here is ignored.
            if (read == sizeof colours && colours.palNumEntries <= 256) {
                // Only the log palette is replaced; the octree and the colour table used for
                // lookups keep the text file's colours.
                g_palette_log = colours;
            } else {
                std::string text_line = std::string(binary_path) + ": not a 256-colour palette, ignored\n";
                OutputDebugStringA(text_line.c_str());
            }
        }
    }
    // Repeated here because a binary palette brings its own flags.
    g_palette_log.palPalEntry[0].peFlags = 0;
    g_palette_log.palPalEntry[255].peFlags = 0;
    return reinterpret_cast<LOGPALETTE*>(&g_palette_log);
}

// Follows the colour's bits down the tree and takes the first leaf it meets without comparing
// distances, so the answer is quick but not always the closest entry. Without a tree it answers 0.
int Octree_FindNearestIndex(DWORD rgb)
{
    const OctreeNode* node = g_paletteOctreeRoot;
    if (node == nullptr) return 0;
    build_path_tables();
    const int r = static_cast<int>((rgb >> 16) & 0xFF);
    const int g = static_cast<int>((rgb >> 8) & 0xFF);
    const int b = static_cast<int>(rgb & 0xFF);
    for (int level = 0;; ++level) {
        if (node->leaf != 0) return node->value;
        if (level < 8) {
            // For red 255, green 0 and blue 128, level 0 gives 4 + 0 + 1 = child 5 and level 1
            // gives child 1.
            const int child = global_BluePathBitsTable[b][level] + global_GreenPathBitsTable[g][level] +
                              global_RedPathBitsTable[r][level];
            if (node->children[child] != nullptr) {
                node = node->children[child];
                continue;
            }
        }
        // The next child is missing: the nearest of the leaves below this node, the first of equals.
        int best = 0;
        int best_distance = 0x7FFFFFFF;
        for (uint8_t index : node->leaf_list) {
            const int distance = squared_distance(rgb, g_paletteRgbTable[index]);
            if (distance < best_distance) {
                best_distance = distance;
                best = index;
            }
        }
        return best;
    }
}

DWORD Octree_FindNearestColor(DWORD rgb) { return g_paletteRgbTable[Octree_FindNearestIndex(rgb)]; }

void QuantizeBgr24ToNearestPaletteColorInPlace(BYTE* pixels, int rows, int columns, int row_padding)
{
    if (pixels == nullptr || rows <= 0 || columns <= 0 || row_padding < 0) return;
    const size_t stride = static_cast<size_t>(columns) * 3 + static_cast<size_t>(row_padding);
    // Card pictures have long runs of one colour: the last answer is kept.
    DWORD last_in = 0xFFFFFFFF;
    DWORD last_out = 0;
    for (int y = 0; y < rows; ++y) {
        BYTE* p = pixels + static_cast<size_t>(y) * stride;
        for (int x = 0; x < columns; ++x, p += 3) {
            const DWORD rgb = static_cast<DWORD>(p[2] << 16 | p[1] << 8 | p[0]);
            if (rgb != last_in) {
                last_in = rgb;
                last_out = Octree_FindNearestColor(rgb);
            }
            p[0] = static_cast<BYTE>(last_out & 0xFF);
            p[1] = static_cast<BYTE>((last_out >> 8) & 0xFF);
            p[2] = static_cast<BYTE>((last_out >> 16) & 0xFF);
        }
    }
}

// Kernel 1 maps each pixel by itself, black and white included; 2 to 8 diffuse the error. Any
// other number leaves the picture unchanged.
void DitherBgr24ToPaletteColors(int kernel, int serpentine, BYTE* pixels, int rows, int columns, int row_padding)
{
    if (kernel == 1) {
        QuantizeBgr24ToNearestPaletteColorInPlace(pixels, rows, columns, row_padding);
        return;
    }
    if (kernel < 2 || kernel > 8) return;
    diffuse(true, kernel, serpentine, pixels, rows, columns, row_padding);
}

void DitherBgr24ToRgbQuantizedF8(int kernel, int serpentine, BYTE* pixels, int rows, int columns, int row_padding)
{
    if (kernel == 1) {
        if (pixels == nullptr || rows <= 0 || columns <= 0 || row_padding < 0) return;
        const size_t stride = static_cast<size_t>(columns) * 3 + static_cast<size_t>(row_padding);
        for (int y = 0; y < rows; ++y) {
            BYTE* p = pixels + static_cast<size_t>(y) * stride;
            for (int x = 0; x < columns; ++x, p += 3) {
                // Keeps white at 255, as the mask would lower it to 248.
                if (is_black_or_white(p[0], p[1], p[2])) continue;
                for (int c = 0; c < 3; ++c) p[c] = static_cast<BYTE>(p[c] & 0xF8);
            }
        }
        return;
    }
    if (kernel < 2 || kernel > 8) return;
    diffuse(false, kernel, serpentine, pixels, rows, columns, row_padding);
}

// Compares against all 256 triplets of the given table, without the octree, so the result is
// exact. The three values must be in the table's channel order, and the lowest index wins a tie.
int Palette_FindNearestEntryIndex(int a, int b, int c, const BYTE* table)
{
    if (table == nullptr) return 0;
    int best = 0;
    int best_distance = 0x7FFFFFFF;
    for (int i = 0; i < 256; ++i) {
        const int da = a - table[i * 3];
        const int db = b - table[i * 3 + 1];
        const int dc = c - table[i * 3 + 2];
        const int distance = da * da + db * db + dc * dc;
        if (distance < best_distance) {
            best_distance = distance;
            best = i;
        }
    }
    return best;
}

COLORREF GetPaletteColor(int index)
{
    if (index < 0 || index > 255) return 0x02000000;
    const RGBQUAD& q = g_cardArtPalette[index];
    // The top byte 2 is the PALETTERGB form, which asks GDI for the nearest colour of the DC's
    // logical palette. Red 10, green 20, blue 30 gives 0x021E140A; an index out of range gives
    // black in the same form.
    return 0x02000000u | static_cast<DWORD>(q.rgbBlue) << 16 | static_cast<DWORD>(q.rgbGreen) << 8 | q.rgbRed;
}

void ApplyCardArtPaletteToDc(HDC hdc)
{
    if (hdc == nullptr) return;
    if (global_cart_art_hpalette != nullptr) {
        SelectPalette(hdc, global_cart_art_hpalette, FALSE);
        RealizePalette(hdc);
    }
    // GDI may batch drawing calls, so pending ones are finished before the colour table under them
    // changes.
    GdiFlush();
    SetDIBColorTable(hdc, 0, 256, g_cardArtPalette);
    // COLORONCOLOR drops surplus rows and columns when shrinking instead of combining pixels.
    SetStretchBltMode(hdc, COLORONCOLOR);
}

void DestroyCardArtPalette()
{
    if (global_cart_art_hpalette != nullptr) ValdrenneDeleteObject(global_cart_art_hpalette);
    global_cart_art_hpalette = nullptr;
    // The octree goes too, so until the next ReadPalette nearest-colour lookups answer entry 0.
    DestroyPaletteOctree();
}
