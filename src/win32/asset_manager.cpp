#include "win32/asset_manager.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "win32/file_io.h"
#include "win32/text_copy.h"

AssetRequest g_requests[VALDRENNE_ASSET_REQUESTS];

namespace {

// The asset folder, slashes for backslashes. Made on first use, as the font folder is: a caller's own static set-up
// may name it before this file's statics are made, and must not see it put back to "." afterwards.
std::string& asset_root()
{
    static std::string root = ".";
    return root;
}
char g_last_error[512];

int ascii_lower(int c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

bool starts_with_ignore_case(const char* text, const char* prefix)
{
    for (; *prefix != '\0'; ++text, ++prefix) {
        if (ascii_lower(static_cast<unsigned char>(*text)) != ascii_lower(static_cast<unsigned char>(*prefix))) {
            return false;
        }
    }
    return true;
}

AssetRequest* find_or_add_request(const char* path)
{
    AssetRequest* free_entry = nullptr;
    for (AssetRequest& request : g_requests) {
        if (request.path[0] == '\0') {
            if (free_entry == nullptr) free_entry = &request;
        } else if (std::strcmp(request.path, path) == 0) {
            return &request;
        }
    }
    if (free_entry != nullptr) {
        std::snprintf(free_entry->path, sizeof free_entry->path, "%s", path);
        free_entry->state = VALDRENNE_ASSET_REGISTERED;
    }
    return free_entry;
}

AssetRequest* find_request(const char* relative_path)
{
    char path[VALDRENNE_ASSET_PATH_CHARS + 1];
    if (!valdrenne_copy_path(path, sizeof path, relative_path)) return nullptr;
    for (AssetRequest& request : g_requests) {
        if (request.path[0] != '\0' && std::strcmp(request.path, path) == 0) return &request;
    }
    return nullptr;
}

}  // namespace

void valdrenne_assets_set_root(const char* path)
{
    std::string& root = asset_root();
    std::string given = path == nullptr || path[0] == '\0' ? "." : path;
    for (char& c : given)
        if (c == '\\') c = '/';
    // A request's state is its path's under the root it was made under: another root's files are others.
    if (given != root)
        for (AssetRequest& request : g_requests) request = AssetRequest{};
    root = given;
}

const char* valdrenne_assets_root()
{
    return asset_root().c_str();
}

bool valdrenne_assets_join_path(char* out, size_t size, const char* relative_path)
{
    if (out == nullptr || size == 0 || relative_path == nullptr) return false;
    const std::string joined = asset_root() + "/" + relative_path;
    return valdrenne_copy_path(out, size, joined.c_str()) == 1;
}

int asset_file_exists(const char* relative_path)
{
    if (relative_path == nullptr) return 0;
    std::string full = asset_root() + "/" + relative_path;
    for (char& c : full)
        if (c == '\\') c = '/';

    // The plain C library on purpose: the file layer calls here for names it cannot find, and going back
    // through it would ask again for the same name.
    FILE* file = std::fopen(full.c_str(), "rb");
    if (file == nullptr) return 0;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    std::rewind(file);

    int passes = 1;
    const char* dot = std::strrchr(relative_path, '.');
    if (dot != nullptr) {
        if (ascii_equal_ignore_case(dot, ".pcx")) {
            unsigned char header[4];
            size_t got = std::fread(header, 1, sizeof header, file);
            passes = got == 4 && header[0] == 10 && header[1] < 6 && header[3] == 8;
        }
    } else if (starts_with_ignore_case(relative_path, "FaceArt/") || starts_with_ignore_case(relative_path, "FaceArt\\")) {
        unsigned char header[4];
        passes = 0;
        if (size >= 16 && std::fread(header, 1, sizeof header, file) == 4) {
            uint32_t length = static_cast<uint32_t>(header[0]) | static_cast<uint32_t>(header[1]) << 8 |
                              static_cast<uint32_t>(header[2]) << 16 | static_cast<uint32_t>(header[3]) << 24;
            passes = length > 15 && length <= static_cast<unsigned long>(size);
        }
    }
    std::fclose(file);
    // A damaged file is reported, never deleted: the asset root is the game's data folder, and nothing here
    // could produce the file again.
    return passes;
}

int valdrenne_assets_prefetch(const char* relative_path)
{
    if (relative_path == nullptr || relative_path[0] == '\0') return VALDRENNE_ASSET_FAILED;
    char path[VALDRENNE_ASSET_PATH_CHARS + 1];
    if (!valdrenne_copy_path(path, sizeof path, relative_path)) {
        // A name no request can hold is not asked for under a cut one, which would be another file.
        std::snprintf(g_last_error, sizeof g_last_error, "asset path too long: %.200s...", relative_path);
        return VALDRENNE_ASSET_FAILED;
    }

    AssetRequest* request = find_or_add_request(path);
    if (request == nullptr) {
        std::snprintf(g_last_error, sizeof g_last_error, "asset request table is full");
        return VALDRENNE_ASSET_FAILED;
    }
    if (request->state == VALDRENNE_ASSET_PENDING || request->state == VALDRENNE_ASSET_READY) return request->state;
    if (asset_file_exists(path)) {
        request->state = VALDRENNE_ASSET_READY;
    } else {
        std::snprintf(g_last_error, sizeof g_last_error, "asset not found: %s", path);
        request->state = VALDRENNE_ASSET_FAILED;
    }
    return request->state;
}

int valdrenne_assets_fetch_blocking(const char* relative_path)
{
    return valdrenne_assets_prefetch(relative_path);
}

int valdrenne_assets_state(const char* relative_path)
{
    if (relative_path == nullptr) return VALDRENNE_ASSET_REGISTERED;
    if (const AssetRequest* request = find_request(relative_path)) return request->state;
    return asset_file_exists(relative_path) ? VALDRENNE_ASSET_READY : VALDRENNE_ASSET_REGISTERED;
}

int valdrenne_assets_is_ready(const char* relative_path)
{
    if (relative_path == nullptr) return 0;
    if (const AssetRequest* request = find_request(relative_path)) return request->state == VALDRENNE_ASSET_READY;
    return asset_file_exists(relative_path) ? 1 : 0;
}

void valdrenne_assets_update() {}

const char* valdrenne_assets_last_error()
{
    return g_last_error;
}

int valdrenne_assets_prefetch_small_art_cat()
{
    return valdrenne_assets_prefetch("CardArt/SmallArt.cat");
}

int valdrenne_assets_prefetch_med_art_cat()
{
    return valdrenne_assets_prefetch("CardArt/MedArt.cat");
}
