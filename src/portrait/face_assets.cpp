// The face-set table, the button texts, the recent-set note and the loading of one face set: from its sprite
// cache, or by cutting its pictures when one of them is newer than the cache or the cache does not read whole.
#include "portrait/face_assets.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "art/fileio.h"
#include "art/page_access.h"
#include "art/rpbits.h"
#include "win32/data_file_message.h"
#include "win32/file_io.h"
#include "win32/file_replace.h"
#include "win32/text_copy.h"

FaceDefinition g_face_definitions[FACE_SET_MAX];
int32_t g_face_set_total = 0;
int32_t g_selected_face_set_index = 0;

FaceSpriteSet g_face_loaded_set{};
int32_t g_face_group_count = 0;
int32_t g_face_group_frame_counts[FACE_GROUP_MAX];
int32_t g_face_variant_index[FACE_GROUP_MAX];
int32_t g_face_list_scroll_offset = 0;
int32_t g_face_composite_ready = 0;

FaceButtonTexts g_face_button_texts{};

namespace {

void strip_line_end(char* line)
{
    size_t n = std::strlen(line);
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
}

int16_t header_word(const EncodedSprite* sprite, int offset)
{
    int16_t value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(sprite) + offset, sizeof value);
    return value;
}

void set_header_word(EncodedSprite* sprite, int offset, uint16_t value)
{
    std::memcpy(reinterpret_cast<uint8_t*>(sprite) + offset, &value, sizeof value);
}

// Modification time of a file named in any letter case; -1 when it does not exist.
long long file_mtime(const char* path)
{
    char resolved[VALDRENNE_PATH_BUFFER];
    if (!valdrenne_resolve_existing_path(path, resolved, sizeof resolved)) return -1;
    struct stat info {};
    if (stat(resolved, &info) != 0) return -1;
    return static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
}

// The set's pictures in order: "<path>.pcx", then "<path>a.pcx", "<path>b.pcx" ... while they exist.
std::vector<std::string> set_pictures(const char* path)
{
    std::vector<std::string> pictures;
    for (int k = 0; k <= 26; ++k) {
        std::string name = path;
        if (k > 0) name += static_cast<char>('a' + k - 1);
        name += ".pcx";
        if (file_mtime(name.c_str()) < 0) break;
        pictures.push_back(std::move(name));
    }
    return pictures;
}

bool cell_has_pixels(GraphicsPage* page, int x, int y)
{
    for (int row = 0; row < FACE_SPRITE_HEIGHT; ++row) {
        const uint8_t* line = ArtPageRow(page, y + row);
        if (line == nullptr) return false;
        for (int col = 0; col < FACE_SPRITE_WIDTH && x + col < page->width; ++col)
            if (line[x + col] != 0) return true;
    }
    return false;
}

// The cache is the set's records as the encode session left them and the end mark, followed by what tells a whole
// cache from one a full disk cut short or a damaged disk changed: a tag, the records' length and a digest of them.
// Without it a cache cut between two records, or with a pixel changed, would read as a set of fewer layers or
// draw wrong faces, and the portrait composed from it would be written so.
struct CacheTrailer {
    int32_t end_mark;
    char tag[4];
    uint32_t records_bytes;
    uint32_t digest;
};
static_assert(sizeof(CacheTrailer) == 16, "the trailer takes the place of the sprite file's 16-byte tail");
constexpr char kCacheTag[4] = {'V', 'F', 'C', '1'};

uint32_t records_digest(const uint8_t* bytes, size_t size)
{
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

CacheTrailer trailer_for(const uint8_t* records, size_t size)
{
    CacheTrailer trailer{};
    trailer.end_mark = -1;
    std::memcpy(trailer.tag, kCacheTag, sizeof trailer.tag);
    trailer.records_bytes = static_cast<uint32_t>(size);
    trailer.digest = records_digest(records, size);
    return trailer;
}

// A cache read whole: its trailer says it ends where it ends, its records are those the trailer was made for, and
// they are the base face and its layers, each a whole cell.
bool cache_is_whole(const FaceSpriteSet* set, EncodedSprite* const* records, int count)
{
    if (set->buffer == nullptr || set->size < sizeof(CacheTrailer) || count <= 0) return false;
    const size_t records_bytes = set->size - sizeof(CacheTrailer);
    CacheTrailer trailer;
    std::memcpy(&trailer, set->buffer + records_bytes, sizeof trailer);
    if (trailer.end_mark != -1 || std::memcmp(trailer.tag, kCacheTag, sizeof kCacheTag) != 0 ||
        trailer.records_bytes != records_bytes || trailer.digest != records_digest(set->buffer, records_bytes))
        return false;
    size_t walked = 0;
    for (int k = 0; k < count; ++k) {
        if (records[k]->width != FACE_SPRITE_WIDTH || records[k]->height != FACE_SPRITE_HEIGHT) return false;
        walked += static_cast<size_t>(records[k]->length);
    }
    return walked == records_bytes;
}

// The cut set written as the cache, whole beside its place and renamed in: a write that fails (a full disk) leaves
// the old cache, or none, never a part of one. 1 when written.
int write_cache(const char* path, const uint8_t* block)
{
    const size_t records = static_cast<size_t>(g_sprite_blob_cursor - block);
    std::vector<uint8_t> bytes(block, block + records);
    const CacheTrailer trailer = trailer_for(block, records);
    const auto* tail = reinterpret_cast<const uint8_t*>(&trailer);
    bytes.insert(bytes.end(), tail, tail + sizeof trailer);
    return valdrenne_replace_file(path, bytes.data(), bytes.size());
}

// The finished encode session, taken over by the caller (freed with std::free).
uint8_t* take_session_block(size_t* size)
{
    uint8_t* block = g_sprite_blob_base;
    *size = static_cast<size_t>(g_sprite_blob_byte_count);
    g_sprite_blob_base = nullptr;
    g_sprite_blob_cursor = nullptr;
    g_sprite_blob_byte_count = 0;
    return block;
}

// Cuts the set's pictures on page 2 into sprites in a new encode session, each empty cell closing a group and a
// second empty cell in a row closing the set. Answers false when page 2 cannot hold a picture's cells.
bool cut_set_pictures(const std::vector<std::string>& pictures)
{
    GraphicsPage* page = ArtMemoryPage(2);
    if (page == nullptr || page->width < 4 * FACE_CELL_WIDTH || page->height < 2 * FACE_CELL_HEIGHT) return false;
    BeginSpriteEncodeSession();
    EncodedSprite* last = nullptr;
    bool have_base = false, after_base = false, previous_empty = false;
    int groups = 0, layers_in_group = 0;
    for (const std::string& picture : pictures) {
        ClearGraphicsPageWithPaletteColor(2, 0);
        LoadPcxIntoPageNoPalette(2, picture.c_str());
        for (int y = 0; y < 2 * FACE_CELL_HEIGHT; ++y) {
            uint8_t* row = ArtPageRow(page, y);
            for (int x = 0; x < 4 * FACE_CELL_WIDTH; ++x)
                if (row[x] == FACE_KEY_COLOUR) row[x] = 0;
        }
        for (int c = 0; c < 8; ++c) {
            const int x = (c % 4) * FACE_CELL_WIDTH, y = (c / 4) * FACE_CELL_HEIGHT;
            if (!have_base) {
                last = EncodeSpriteFromPage(2, x, y, FACE_SPRITE_WIDTH, FACE_SPRITE_HEIGHT);
                if (last == nullptr) return false;
                set_header_word(last, 8, 0xFFFF);
                set_header_word(last, 10, 0xFFFF);
                have_base = after_base = true;
                continue;
            }
            if (cell_has_pixels(page, x, y)) {
                previous_empty = false;
                after_base = false;
                if (groups >= FACE_GROUP_MAX || layers_in_group >= FACE_LAYER_MAX) continue;
                EncodedSprite* layer = EncodeSpriteFromPage(2, x, y, FACE_SPRITE_WIDTH, FACE_SPRITE_HEIGHT);
                if (layer == nullptr) return false;
                set_header_word(layer, 8, 0xFFFF);
                set_header_word(layer, 10, 0xFFFF);
                last = layer;
                ++layers_in_group;
                continue;
            }
            if (previous_empty) {
                set_header_word(last, 10, 0);
                FinalizeSpriteEncodeSession();
                return true;
            }
            previous_empty = true;
            if (!after_base && layers_in_group > 0) {
                set_header_word(last, 8, 0);
                ++groups;
                layers_in_group = 0;
            } else if (after_base) {
                set_header_word(last, 8, 0);
            }
        }
    }
    FinalizeSpriteEncodeSession();
    return have_base;
}

}  // namespace

int visagerie_face_definitions_load(const char* path, FaceDefinition* table, int max)
{
    FILE* file = valdrenne_fopen(path, "r");
    if (file == nullptr) return 0;
    int count = 0;
    char line[256];
    while (count < max && valdrenne_fgets(line, sizeof line, file) != nullptr) {
        strip_line_end(line);
        const char* first = std::strchr(line, ',');
        if (first == nullptr) continue;
        const char* second = std::strchr(first + 1, ',');
        if (second == nullptr) continue;
        FaceDefinition& d = table[count];
        std::memset(&d, 0, sizeof d);
        valdrenne_copy_cut_n(d.name, sizeof d.name, line, static_cast<size_t>(first - line));
        const char* file_begin = first + 1;
        while (*file_begin == ' ' || *file_begin == '\t') ++file_begin;
        valdrenne_copy_cut_n(d.file, sizeof d.file, file_begin, static_cast<size_t>(second - file_begin));
        const char* letter = second + 1;
        while (*letter == ' ' || *letter == '\t') ++letter;
        d.letter = *letter;
        ++count;
    }
    valdrenne_fclose(file);
    return count;
}

namespace {

std::string g_face_buttons_fault;

}  // namespace

int visagerie_face_buttons_load(const char* path, FaceButtonTexts* texts)
{
    g_face_buttons_fault.clear();
    FILE* file = valdrenne_fopen(path, "r");
    if (file == nullptr) {
        g_face_buttons_fault = "is missing from the data folder";
        return 0;
    }
    char line[256];
    char* fields[6] = {texts->dialog_title, texts->default_file, texts->captions[0],
                       texts->captions[1],  texts->captions[2],  texts->captions[3]};
    const size_t sizes[6] = {sizeof texts->dialog_title, sizeof texts->default_file, sizeof texts->captions[0],
                             sizeof texts->captions[1],   sizeof texts->captions[2],   sizeof texts->captions[3]};
    for (int k = 0; k < 6; ++k) {
        if (valdrenne_fgets(line, sizeof line, file) == nullptr) {
            valdrenne_fclose(file);
            g_face_buttons_fault = "is damaged: it holds " + std::to_string(k) + " of its 7 lines";
            return 1;
        }
        strip_line_end(line);
        // The texts are plain words: a control character is a byte a damage turned.
        for (const char* c = line; *c != '\0'; ++c)
            if (static_cast<unsigned char>(*c) < 0x20 && g_face_buttons_fault.empty())
                g_face_buttons_fault = "is damaged: its line " + std::to_string(k + 1) + " cannot be read";
        valdrenne_copy_cut_n(fields[k], sizes[k], line, std::strlen(line));
    }
    if (valdrenne_fgets(line, sizeof line, file) != nullptr) {
        int slot = 0, sizes4[4] = {0, 0, 0, 0};
        if (std::sscanf(line, "%d %d,%d,%d,%d", &slot, &sizes4[0], &sizes4[1], &sizes4[2], &sizes4[3]) == 5) {
            texts->font_slot = slot;
            for (int k = 0; k < 4; ++k) texts->text_sizes[k] = sizes4[k];
        } else if (g_face_buttons_fault.empty()) {
            g_face_buttons_fault = "is damaged: its font line cannot be read";
        }
    } else if (g_face_buttons_fault.empty()) {
        g_face_buttons_fault = "is damaged: it holds 6 of its 7 lines";
    }
    valdrenne_fclose(file);
    return 1;
}

const char* visagerie_face_buttons_fault()
{
    return g_face_buttons_fault.c_str();
}

int visagerie_face_records_to_set(EncodedSprite* const* records, int count, FaceSpriteSet* set)
{
    std::memset(set->layers, 0, sizeof set->layers);
    std::memset(set->layer_counts, 0, sizeof set->layer_counts);
    set->group_count = 0;
    set->base = count > 0 ? records[0] : nullptr;
    int group = 0, kept = 0;
    for (int k = 1; k < count && group < FACE_GROUP_MAX; ++k) {
        EncodedSprite* layer = records[k];
        if (kept < FACE_LAYER_MAX) set->layers[group][kept++] = layer;
        if (header_word(layer, 8) == 0) {
            set->layer_counts[group++] = kept;
            kept = 0;
            if (header_word(layer, 10) == 0) break;
        }
    }
    if (kept > 0 && group < FACE_GROUP_MAX) set->layer_counts[group++] = kept;
    set->group_count = group;
    return group;
}

int visagerie_face_sprite_set_load(const char* path, FaceSpriteSet* set)
{
    std::memset(set, 0, sizeof *set);
    const long long cache_time = file_mtime(path);
    const std::vector<std::string> pictures = set_pictures(path);
    if (cache_time < 0 && pictures.empty()) return 0;
    bool rebuild = cache_time < 0;
    for (const std::string& picture : pictures)
        if (file_mtime(picture.c_str()) > cache_time) rebuild = true;

    EncodedSprite* records[FACE_RECORD_MAX];
    if (!rebuild) {
        const int count = visagerie_sprite_blob_load_entries(path, &set->buffer, &set->size, records, FACE_RECORD_MAX);
        if (cache_is_whole(set, records, count)) {
            visagerie_face_records_to_set(records, count, set);
            return 1;
        }
        visagerie_face_sprite_set_destroy(set);
        // The pictures are what the cache was cut from: without them the set is lost, and said so.
        if (pictures.empty()) {
            std::fprintf(stderr, "valdrenne: the face set cache %s is damaged and the set has no pictures to cut it from\n",
                         valdrenne_forward_slashes(std::string(path)).c_str());
            return 0;
        }
        std::fprintf(stderr, "valdrenne: the face set cache %s is damaged; the set is cut again from its pictures\n",
                     valdrenne_forward_slashes(std::string(path)).c_str());
    }
    if (!cut_set_pictures(pictures)) {
        if (g_sprite_blob_base != nullptr) FreeSpriteBlob(g_sprite_blob_base);
        return 0;
    }
    // The cache sits beside the pictures; a data folder that cannot be written only costs the cutting again.
    if (write_cache(path, g_sprite_blob_base) == 0)
        std::fprintf(stderr, "valdrenne: the face set cache %s could not be written (%s); the set is cut again at the next load\n",
                     valdrenne_forward_slashes(std::string(path)).c_str(), valdrenne_write_failure_words(errno));
    set->buffer = take_session_block(&set->size);
    int bad = -1;
    const int count = ParseSpriteFileEntries(set->buffer, set->size, records, FACE_RECORD_MAX, &bad);
    if (count <= 0) {
        visagerie_face_sprite_set_destroy(set);
        return 0;
    }
    visagerie_face_records_to_set(records, count, set);
    return 1;
}

void visagerie_face_sprite_set_destroy(FaceSpriteSet* set)
{
    std::free(set->buffer);
    std::memset(set, 0, sizeof *set);
}

int LoadFaceSpriteSet(const char* path, int32_t* counts, EncodedSprite* (*entries)[FACE_LAYER_MAX],
                      EncodedSprite** roots)
{
    visagerie_face_sprite_set_destroy(&g_face_loaded_set);
    if (!visagerie_face_sprite_set_load(path, &g_face_loaded_set)) return 0;
    for (int g = 0; g < FACE_GROUP_MAX; ++g) {
        counts[g] = g_face_loaded_set.layer_counts[g];
        for (int k = 0; k < FACE_LAYER_MAX; ++k) entries[g][k] = g_face_loaded_set.layers[g][k];
    }
    roots[0] = g_face_loaded_set.base;
    return g_face_loaded_set.group_count;
}

void visagerie_recent_face_path(char* out, size_t size)
{
    const char* root = valdrenne_user_data_root();
    if (std::strcmp(root, ".") != 0)
        std::snprintf(out, size, "%s/FaceMostRecent.txt", root);
    else
        std::snprintf(out, size, "FaceMostRecent.txt");
}

int visagerie_read_recent_face(int current)
{
    char path[VALDRENNE_PATH_BUFFER];
    visagerie_recent_face_path(path, sizeof path);
    FILE* file = valdrenne_fopen(path, "r");
    if (file == nullptr) return current;
    int index = -1;
    char name[64] = "";
    const int read = std::fscanf(file, "%d, %63s", &index, name);
    valdrenne_fclose(file);
    if (read != 2 || index < 0 || index >= g_face_set_total) return 0;
    if (strcasecmp(name, g_face_definitions[index].file) != 0) return 0;
    return index;
}

int visagerie_check_portrait_file(const char* path, char* error, size_t error_size)
{
    FILE* file = valdrenne_fopen(path, "rb");
    if (file == nullptr) {
        std::snprintf(error, error_size, "%s does not exist", path);
        return 0;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    size_t got = 0;
    // A portrait is a few kilobytes; anything far larger is not one and is not read whole.
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0 && bytes.size() < (1u << 20))
        bytes.insert(bytes.end(), chunk, chunk + got);
    valdrenne_fclose(file);
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    PaletteChunk palette{};
    const size_t most = static_cast<size_t>(FACE_PORTRAIT_WIDTH) * FACE_PORTRAIT_HEIGHT;
    const int decoded = DecodeRpBitsPicture(bytes.data(), bytes.size(), &pixels, &width, &height, &palette, most);
    if (width != FACE_PORTRAIT_WIDTH || height != FACE_PORTRAIT_HEIGHT) {
        std::snprintf(error, error_size, "%s is %d x %d, not a %d x %d portrait", path, width, height,
                      FACE_PORTRAIT_WIDTH, FACE_PORTRAIT_HEIGHT);
        return 0;
    }
    // The decoder reads zeros past the end of a cut file, so a cut portrait decodes to a picture too: encoding
    // the pixels again must give the file's own bytes.
    const bool with_palette = palette.tag[0] == 'M';
    const std::vector<uint8_t> again = decoded ? EncodeRpBitsPicture(pixels.data(), width, height, width,
                                                                     with_palette ? &palette : nullptr)
                                               : std::vector<uint8_t>();
    if (!decoded || again != bytes) {
        std::snprintf(error, error_size, "%s is damaged or cut short", path);
        return 0;
    }
    return 1;
}
