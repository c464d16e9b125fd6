// The asset manager: knows the asset root (the game's data folder) and keeps the table of asset requests.
// The file layer asks it for every file it cannot find before it gives up. A request completes at once:
// it checks that the file exists under the asset root and that a picture or a cached portrait sprite set
// is not damaged.
#pragma once

#include <cstddef>
#include <cstdint>

// Request states.
#define VALDRENNE_ASSET_REGISTERED 0  // entered, not yet checked
#define VALDRENNE_ASSET_PENDING 1     // a fetch under way (nothing in this program starts one)
#define VALDRENNE_ASSET_READY 2       // found and passed the check
#define VALDRENNE_ASSET_FAILED 3      // missing or damaged

#define VALDRENNE_ASSET_REQUESTS 256
#define VALDRENNE_ASSET_PATH_CHARS 259

struct AssetRequest {
    char path[VALDRENNE_ASSET_PATH_CHARS + 1];  // relative to the root, slashes; empty = free entry
    int32_t state;
};

// Stores the root (NULL or empty gives "."), slashes for backslashes, whole. Another root than the one stored
// forgets the requests made so far: their states were of the old root's files.
void valdrenne_assets_set_root(const char* path);
const char* valdrenne_assets_root();

// out = root "/" relative, slashes for backslashes; false (out empty) when out is NULL, size is 0, relative is NULL
// or the whole path does not fit.
bool valdrenne_assets_join_path(char* out, size_t size, const char* relative_path);

// Requests a path relative to the root and answers its state (3 for a path longer than a request holds).
// Requests match by exact text (letter case counts), are never released, and a failed one is checked again by
// every later request. A full table answers 3 for paths not yet in it.
int valdrenne_assets_prefetch(const char* relative_path);
// The same as valdrenne_assets_prefetch: a request always completes before it returns.
int valdrenne_assets_fetch_blocking(const char* relative_path);
// The state of the path's entry; without an entry 2 when the file passes the check, else 0 (no entry made).
int valdrenne_assets_state(const char* relative_path);
// 1 when the path's entry is ready; without an entry, 1 when the file passes the check.
int valdrenne_assets_is_ready(const char* relative_path);
// Per-frame service call of the pumps; nothing to do while fetches complete at once.
void valdrenne_assets_update();
// "asset request table is full" or "asset not found: <path>"; empty before any error.
const char* valdrenne_assets_last_error();

// Requests "CardArt/SmallArt.cat" and "CardArt/MedArt.cat".
int valdrenne_assets_prefetch_small_art_cat();
int valdrenne_assets_prefetch_med_art_cat();

// 1 when root/relative exists and passes the check: a ".pcx" file must start with the PCX mark, a version
// below 6 and 8 bits per pixel; an extensionless file under "FaceArt/" must start with a 32-bit little-endian
// length above 15 and within the file. A failing file is left where it is (this is the game's data folder).
int asset_file_exists(const char* relative_path);

// The request table, for tests and diagnostics.
extern AssetRequest g_requests[VALDRENNE_ASSET_REQUESTS];
