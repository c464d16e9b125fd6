// Catalog archives: read-only files of many small entries found by a 32-bit key made from the entry's name
// (names are not stored). Layout, little-endian: i32 entry count n, n CatalogEntry records sorted by key as
// signed 32-bit values, entry data anywhere after them.
//
// At most five catalogs are open at once (handles 1-5; 0 means none). The directory and every entry's place
// are checked against the file's size: a catalog whose directory does not fit does not open, and an entry
// whose data lies outside the file reads as missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "win32/win32_compat.h"

constexpr int kCatalogMaxOpen = 5;
constexpr int kCatalogPathChars = 264;

struct CatalogEntry {
    uint32_t key;
    uint32_t offset;  // from the start of the file
    uint32_t length;
};
static_assert(sizeof(CatalogEntry) == 12);

struct CatalogSlot {
    FILE* file;  // null: the slot is free
    int32_t count;
    CatalogEntry* directory;
    CatalogEntry* last_found;  // the one-entry cache of Catalog_FindEntryCached
    char path[kCatalogPathChars];
    uint64_t file_size;
};

extern CatalogSlot g_catalogs[kCatalogMaxOpen];
// Brackets the card-picture loader; created and deleted by the card-art library.
extern CRITICAL_SECTION global_critical_section_for_catalog;

// Opens a catalog through the file layer. Answers its handle, or 0 when the file does not open or its
// directory is unreadable. A sixth open while five are open is a fatal error.
int Catalog_Open(const char* path);
// Answers 1 after closing the catalog, 0 when the handle is not open.
int Catalog_Close(int handle);
// The directory record for the name (folder parts ignored; case is not changed), or null. The answer, null
// included, becomes the catalog's last-found entry, so asking for the same name again costs only the key.
CatalogEntry* Catalog_FindEntryCached(int handle, const char* name);
// Reads the entry. *buffer null: allocates length + 16 bytes with malloc and hands them back (the caller
// frees them); otherwise *buffer must hold the entry's length. Answers the bytes read, -1 when there is no
// such entry (or its data is not inside the file).
int32_t Catalog_ReadEntry(int handle, const char* name, void** buffer);
// The same into a buffer of known capacity: -1 no such entry, -2 the entry is larger than the buffer.
int32_t Catalog_ReadEntryBounded(int handle, const char* name, void* buffer, size_t capacity);
// The same for the directory's record at index (0 to count - 1), whatever its key: -1 no such record or its data is
// not inside the file, -2 the entry is larger than the buffer. A check of every entry reads them this way.
int32_t Catalog_ReadEntryAt(int handle, int32_t index, void* buffer, size_t capacity);
// The key of the path's name: the text after the last "/" or "\".
uint32_t Catalog_MakeKeyFromPath(const char* path);
// Leaves the catalog lock; answers 0.
int Catalog_Unlock();
