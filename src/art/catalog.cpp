/*
 * Keeps archive files open in a fixed table of slots and reads their entries by a key computed
 * from the name. Catalog_Open loads the whole directory into memory and answers the slot's index
 * plus one; the other calls turn that handle back into a slot. A read finds the record in memory,
 * checks its range against the file size, then seeks and reads through the slot's one FILE, so two
 * reads of a catalog must not overlap. No function here enters the catalog lock; Catalog_Unlock
 * only leaves it.
 */
#include "art/catalog.h"
#include "win32/assert.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "win32/file_io.h"
#include "win32/gdi_compat.h"

// Static storage starts zeroed, so every slot begins free.
CatalogSlot g_catalogs[kCatalogMaxOpen];
CRITICAL_SECTION global_critical_section_for_catalog;

namespace {

// The program's fatal report: assertion log, message box, status 255.
[[noreturn]] void catalog_fatal_assert(const char* source, int line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    valdrenne_assert_report_va(1, source, line, format, args);
    va_end(args);
    std::exit(255);  // not reached: the fatal report ends the process
}

const char* name_part(const char* path)
{
    const char* name = path;
    // "CardArt/MedArt.cat" gives "MedArt.cat"; a path that ends in a separator gives an empty
    // name.
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') name = p + 1;
    }
    return name;
}

CatalogSlot* slot_of(int handle)
{
    // Handle 1 is slot 0. The 0 of a failed open and the handle of a closed catalog both come out
    // as null.
    if (handle < 1 || handle > kCatalogMaxOpen) return nullptr;
    CatalogSlot* slot = &g_catalogs[handle - 1];
    return slot->file != nullptr ? slot : nullptr;
}

void clear_slot(CatalogSlot* slot)
{
    std::free(slot->directory);
    slot->directory = nullptr;
    // Points into the directory just freed, so it must be cleared with it.
    slot->last_found = nullptr;
    slot->count = 0;
    slot->file = nullptr;
    slot->file_size = 0;
}

// The entry's data must lie inside the file; a directory record pointing elsewhere reads as missing.
bool entry_inside_file(const CatalogSlot* slot, const CatalogEntry* entry)
{
    // Added in 64 bits: offset 0xFFFFFFF0 with length 0x20 would wrap to 0x10 in 32 bits and pass.
    // Data ending exactly at the end of the file is accepted.
    return static_cast<uint64_t>(entry->offset) + entry->length <= slot->file_size;
}

}  // namespace

uint32_t Catalog_MakeKeyFromPath(const char* path)
{
    if (path == nullptr) return 0;
    const char* name = name_part(path);
    const size_t length = std::strlen(name);
    // Key 0 is not reserved: a lookup with an empty name searches for a record whose key is 0.
    if (length == 0) return 0;
    // Signed characters and wrapping 32-bit sums; the terminating zero counts as c[length].
    auto c = [&](size_t k) -> uint32_t { return static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(name[k]))); };
    uint32_t a = 3u * c(0);
    uint32_t b = 0;
    for (size_t k = 1; k < length; ++k) {
        // Each character is weighted by its position plus 3, even positions summed in a and odd
        // ones in b, so the order of the letters matters.
        const uint32_t term = static_cast<uint32_t>(k + 3) * c(k);
        if (k % 2 == 0) {
            a += term;
        } else {
            b += term;
        }
    }
    const uint32_t second = length > 1 ? c(1) : 0u;
    // For "AB", a is 3 * 65 = 195 and b is 4 * 66 = 264. Their product is 0xC918 and 65 ^ 66 is 3,
    // so the key is 0x0300C918. Different names can share a key.
    return (((c(0) ^ second) & 0xFFu) << 24) | ((a * b) & 0xFFFFFFu);
}

int Catalog_Open(const char* path)
{
    int index = 0;
    while (index < kCatalogMaxOpen && g_catalogs[index].file != nullptr) ++index;
    if (index == kCatalogMaxOpen) {
        catalog_fatal_assert("Catalog", 67, "Too many open Catalogs: Max %d\n", kCatalogMaxOpen);
    }
    CatalogSlot* slot = &g_catalogs[index];
    slot->last_found = nullptr;
    // Recorded even when the open fails, which is harmless to the table because a slot counts as
    // taken only through its file pointer.
    std::snprintf(slot->path, sizeof slot->path, "%s", path != nullptr ? path : "");
    if (path == nullptr) return 0;
    FILE* file = valdrenne_fopen(path, "rb");
    if (file == nullptr) return 0;

    // Stays 0 when the size cannot be found, and the directory check below then fails.
    uint64_t size = 0;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long end = std::ftell(file);
        if (end > 0) size = static_cast<uint64_t>(end);
    }
    int32_t count = 0;
    // A count of 100 needs 4 + 1200 bytes. Checking this against the file size before the
    // allocation keeps a damaged count from asking for a huge block.
    bool ok = std::fseek(file, 0, SEEK_SET) == 0 && std::fread(&count, sizeof count, 1, file) == 1 && count >= 0 &&
              4 + static_cast<uint64_t>(count) * sizeof(CatalogEntry) <= size;
    CatalogEntry* directory = nullptr;
    // A count of 0 opens as an empty catalog with a null directory, in which every lookup misses.
    if (ok && count > 0) {
        directory = static_cast<CatalogEntry*>(std::malloc(static_cast<size_t>(count) * sizeof(CatalogEntry)));
        ok = directory != nullptr && std::fread(directory, sizeof(CatalogEntry), static_cast<size_t>(count), file) ==
                                         static_cast<size_t>(count);
    }
    if (!ok) {
        std::free(directory);
        valdrenne_fclose(file);
        return 0;
    }
    // From here the slot owns the file and the directory until Catalog_Close.
    slot->file = file;
    slot->count = count;
    slot->directory = directory;
    slot->file_size = size;
    return index + 1;
}

int Catalog_Close(int handle)
{
    CatalogSlot* slot = slot_of(handle);
    if (slot == nullptr) return 0;
    valdrenne_fclose(slot->file);
    // This also frees the directory, so pointers from Catalog_FindEntryCached are invalid after
    // the close.
    clear_slot(slot);
    return 1;
}

CatalogEntry* Catalog_FindEntryCached(int handle, const char* name)
{
    CatalogSlot* slot = slot_of(handle);
    if (slot == nullptr || name == nullptr) return nullptr;
    const uint32_t key = Catalog_MakeKeyFromPath(name);
    // Only a hit is reused; after a miss last_found is null and the search runs again.
    if (slot->last_found != nullptr && slot->last_found->key == key) return slot->last_found;
    // The directory is sorted by signed key: keys with the top bit set come first.
    const int32_t wanted = static_cast<int32_t>(key);
    int32_t lo = 0;
    int32_t hi = slot->count;
    CatalogEntry* found = nullptr;
    // The candidates are lo up to, but not including, hi. Both keys are compared as signed values:
    // 0xF0000000 comes before 0x10000000.
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const int32_t probe = static_cast<int32_t>(slot->directory[mid].key);
        if (wanted < probe) {
            hi = mid;
        } else if (wanted == probe) {
            found = &slot->directory[mid];
            break;
        } else {
            lo = mid + 1;
        }
    }
    slot->last_found = found;
    return found;
}

int32_t Catalog_ReadEntryBounded(int handle, const char* name, void* buffer, size_t capacity)
{
    CatalogSlot* slot = slot_of(handle);
    if (slot == nullptr || buffer == nullptr) return -1;
    const CatalogEntry* entry = Catalog_FindEntryCached(handle, name);
    // The upper limit keeps the byte count within the signed answer, whose negative values mean
    // errors.
    if (entry == nullptr || !entry_inside_file(slot, entry) || entry->length > INT32_MAX) return -1;
    if (entry->length > capacity) return -2;
    // The offset fits a long because it lies within a file size that itself came from ftell.
    if (std::fseek(slot->file, static_cast<long>(entry->offset), SEEK_SET) != 0) return -1;
    // A short read answers fewer bytes than the entry's length, so callers must compare the two.
    return static_cast<int32_t>(std::fread(buffer, 1, entry->length, slot->file));
}

int32_t Catalog_ReadEntryAt(int handle, int32_t index, void* buffer, size_t capacity)
{
    CatalogSlot* slot = slot_of(handle);
    // Goes by position and leaves last_found alone, so walking the directory does not disturb name
    // lookups.
    if (slot == nullptr || buffer == nullptr || index < 0 || index >= slot->count) return -1;
    const CatalogEntry* entry = &slot->directory[index];
    if (!entry_inside_file(slot, entry) || entry->length > INT32_MAX) return -1;
    if (entry->length > capacity) return -2;
    if (std::fseek(slot->file, static_cast<long>(entry->offset), SEEK_SET) != 0) return -1;
    return static_cast<int32_t>(std::fread(buffer, 1, entry->length, slot->file));
}

int32_t Catalog_ReadEntry(int handle, const char* name, void** buffer)
{
    CatalogSlot* slot = slot_of(handle);
    if (slot == nullptr || buffer == nullptr) return -1;
    const CatalogEntry* entry = Catalog_FindEntryCached(handle, name);
    // Leaves room for the 16 extra bytes: an entry of 1000 bytes is given a block of 1016.
    if (entry == nullptr || !entry_inside_file(slot, entry) || entry->length > INT32_MAX - 16) return -1;
    bool allocated = false;
    if (*buffer == nullptr) {
        *buffer = std::malloc(static_cast<size_t>(entry->length) + 16);
        if (*buffer == nullptr) return -1;
        allocated = true;
    }
    if (std::fseek(slot->file, static_cast<long>(entry->offset), SEEK_SET) != 0) {
        // Only a block allocated here is freed; a buffer passed in stays with its caller.
        if (allocated) {
            std::free(*buffer);
            *buffer = nullptr;
        }
        return -1;
    }
    return static_cast<int32_t>(std::fread(*buffer, 1, entry->length, slot->file));
}

int Catalog_Unlock()
{
    // The calling thread must already have entered this lock.
    ValdrenneLeaveCriticalSection(&global_critical_section_for_catalog);
    return 0;
}
