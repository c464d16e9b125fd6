// The card art library's three picture caches: small art by card slot, versioned small art and big art in
// arrival order. Each load reads the catalog entry's header only (the catalog lock stays held), makes the DIB
// section, resamples the picture into the catalog's read buffer and copies it over.
#include <cstdio>
#include <cstring>

#include "art/cardartlib_main.h"
#include "art/catalog.h"
#include "art/haar.h"
#include "art/palette.h"
#include "win32/gdi_compat.h"
#include "win32/winuser_compat.h"

ArtCacheEntry g_SmallArtCache[kCardArtCardIds];
ArtCacheEntry g_versionedSmallArtCache[kVersionedSmallArtSlots];
int g_versionedSmallArtCount = 0;
ArtCacheEntry g_versionedBigArtCache[kVersionedBigArtSlots];
int g_versionedBigArtCount = 0;

namespace {

constexpr int kSmallArtCatalog = 0;
constexpr int kMedArtCatalog = 1;

// A list in arrival order: the versioned small art or the big art.
struct ArtList {
    ArtCacheEntry* entries;
    int* count;
    int capacity;
};

ArtList versioned_small() { return {g_versionedSmallArtCache, &g_versionedSmallArtCount, kVersionedSmallArtSlots}; }
ArtList big() { return {g_versionedBigArtCache, &g_versionedBigArtCount, kVersionedBigArtSlots}; }

void clear_entry(ArtCacheEntry* entry)
{
    if (entry->bitmap != nullptr) ValdrenneDeleteObject(entry->bitmap);
    *entry = ArtCacheEntry{nullptr, nullptr, 0, 0, -1, 0};
}

ArtCacheEntry* find(const ArtList& list, int card, int version)
{
    for (int i = 0; i < *list.count; ++i) {
        ArtCacheEntry& e = list.entries[i];
        if (e.card == card && e.version == version) return &e;
    }
    return nullptr;
}

// Deletes entry i and moves the later entries down one place, so the list stays in arrival order.
void remove_at(const ArtList& list, int i)
{
    if (i < 0 || i >= *list.count) return;
    clear_entry(&list.entries[i]);
    std::memmove(&list.entries[i], &list.entries[i + 1], sizeof(ArtCacheEntry) * static_cast<size_t>(*list.count - i - 1));
    --*list.count;
    list.entries[*list.count] = ArtCacheEntry{nullptr, nullptr, 0, 0, -1, 0};
}

// Appends, dropping the oldest picture of a full list first.
void append(const ArtList& list, const ArtCacheEntry& entry)
{
    if (*list.count >= list.capacity) remove_at(list, 0);
    list.entries[(*list.count)++] = entry;
}

void remove_all(const ArtList& list)
{
    while (*list.count > 0) remove_at(list, *list.count - 1);
}

int desktop_depth()
{
    HDC desktop = valdrenne_GetDC(ValdrenneGetDesktopWindow());
    const int depth = ValdrenneGetDeviceCaps(desktop, BITSPIXEL) * ValdrenneGetDeviceCaps(desktop, PLANES);
    ValdrenneReleaseDC(ValdrenneGetDesktopWindow(), desktop);
    return depth;
}

void picture_name(char* out, size_t size, int card, int version, bool lettered)
{
    if (lettered) {
        std::snprintf(out, size, "%s\\%04d%c.WVL", global_cartart_directory, card, 'a' + version - 1);
    } else {
        std::snprintf(out, size, "%s\\%04d.WVL", global_cartart_directory, card);
    }
}

// Reads the picture from the catalog at width x height into a new DIB section. false, with nothing made and
// the catalog lock released, when the picture is missing or cannot be made at that size.
bool load_picture(ArtCacheEntry* out, int catalog, const char* name, int card, int version, int width, int height)
{
    if (width < 1 || height < 1) return false;
    // Every picture follows the display's depth, whichever cache it goes to.
    global_color_depth = desktop_depth();
    WvlEntry* entry = Catalog_LoadWvlEntry(catalog, name, 0);
    if (entry == nullptr) return false;  // the loader has released the lock
    BITMAPINFO info{};
    InitBitmapInfo24bppTopDown(&info, width, height);
    HDC screen = valdrenne_GetDC(nullptr);
    ApplyCardArtPaletteToDc(screen);
    void* pixels = nullptr;
    HBITMAP bitmap = ValdrenneCreateDIBSection(screen, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    const uint8_t* picture = bitmap != nullptr ? Wvl_DecodeToBgr24(nullptr, entry, width, height) : nullptr;
    if (picture != nullptr) {
        const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
        std::memcpy(pixels, picture, stride * static_cast<size_t>(height));
    } else if (bitmap != nullptr) {
        ValdrenneDeleteObject(bitmap);
        bitmap = nullptr;
    }
    ValdrenneReleaseDC(nullptr, screen);
    Catalog_Unlock();
    if (bitmap == nullptr) return false;
    *out = ArtCacheEntry{bitmap, static_cast<uint8_t*>(pixels), width, height, card, version};
    return true;
}

bool single_slot(int card)
{
    return card >= 0 && card < kCardArtCardIds && CardArtLib_ArtVersionCount(card) < 2;
}

int draw_entry(HDC hdc, const RECT* rect, const ArtCacheEntry* entry)
{
    if (hdc == nullptr || rect == nullptr) return 0;
    if (entry != nullptr && entry->bitmap != nullptr && DrawBitmapToRect(hdc, rect, entry->bitmap)) return 1;
    ValdrenneFillRect(hdc, rect, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    return 0;
}

// Loads into an arrival-order list under the key (card, version); a picture of that key at another size is
// replaced.
int load_into_list(const ArtList& list, int catalog, int card, int version, int width, int height, bool lettered)
{
    if (card < 0) return 0;
    for (int i = 0; i < *list.count; ++i) {
        ArtCacheEntry& e = list.entries[i];
        if (e.card != card || e.version != version) continue;
        if (e.width == width && e.height == height) return 1;
        remove_at(list, i);
        break;
    }
    char name[kCardArtFolderBytes + 32];
    picture_name(name, sizeof name, card, version, lettered);
    ArtCacheEntry made{};
    if (!load_picture(&made, catalog, name, card, version, width, height)) return 0;
    append(list, made);
    return 1;
}

}  // namespace

// ---- big art ------------------------------------------------------------------------------------------------

int LoadBigArt(int card, int version, int width, int height)
{
    ValdrenneEnterCriticalSection(&global_critical_section_for_big_art);
    const bool lettered = version != 0 && CardArtLib_ArtVersionCount(card) >= 2;
    const int loaded = load_into_list(big(), kMedArtCatalog, card, version, width, height, lettered);
    ValdrenneLeaveCriticalSection(&global_critical_section_for_big_art);
    return loaded;
}

ArtCacheEntry* IsBigArtIn(int card, int version)
{
    return find(big(), card, version);
}

int IsBigArtRightSize(int card, int version, int width, int height)
{
    const ArtCacheEntry* e = IsBigArtIn(card, version);
    return e != nullptr && e->width == width && e->height == height ? 1 : 0;
}

void DestroyBigArt(int card, int version)
{
    const ArtList list = big();
    for (int i = 0; i < *list.count; ++i) {
        if (list.entries[i].card == card && list.entries[i].version == version) {
            remove_at(list, i);
            return;
        }
    }
}

int ReloadBigArtIfWrongSize(int card, int version, int width, int height)
{
    if (IsBigArtRightSize(card, version, width, height)) return 1;
    DestroyBigArt(card, version);
    return LoadBigArt(card, version, width, height);
}

int DrawBigArt(HDC hdc, const RECT* rect, int card, int version)
{
    return draw_entry(hdc, rect, IsBigArtIn(card, version));
}

void DestroyAllBigArts()
{
    remove_all(big());
}

// ---- small art ------------------------------------------------------------------------------------------------

int LoadSmallArt(int card, int version, int width, int height)
{
    if (card < 0 || card >= kCardArtCardIds) return 0;
    if (!single_slot(card)) return LoadVersionedSmallArt(card, version, width, height);
    ValdrenneEnterCriticalSection(&global_critical_section_for_small_art);
    ArtCacheEntry& slot = g_SmallArtCache[card];
    int loaded = 1;
    if (slot.bitmap == nullptr || slot.width != width || slot.height != height) {
        clear_entry(&slot);
        char name[kCardArtFolderBytes + 32];
        picture_name(name, sizeof name, card, 0, false);
        loaded = load_picture(&slot, kSmallArtCatalog, name, card, 0, width, height) ? 1 : 0;
    }
    ValdrenneLeaveCriticalSection(&global_critical_section_for_small_art);
    return loaded;
}

int LoadVersionedSmallArt(int card, int version, int width, int height)
{
    ValdrenneEnterCriticalSection(&global_critical_section_for_small_art);
    const int loaded = load_into_list(versioned_small(), kSmallArtCatalog, card, version, width, height, version != 0);
    ValdrenneLeaveCriticalSection(&global_critical_section_for_small_art);
    return loaded;
}

ArtCacheEntry* IsVersionedSmallArtIn(int card, int version)
{
    return find(versioned_small(), card, version);
}

int IsSmallArtIn(int card, int version)
{
    if (card < 0 || card >= kCardArtCardIds) return 0;
    if (!single_slot(card)) return IsVersionedSmallArtIn(card, version) != nullptr ? 1 : 0;
    return g_SmallArtCache[card].bitmap != nullptr ? 1 : 0;
}

int DrawVersionedSmallArt(HDC hdc, const RECT* rect, int card, int version)
{
    return draw_entry(hdc, rect, IsVersionedSmallArtIn(card, version));
}

int DrawSmallArt(HDC hdc, const RECT* rect, int card, int version)
{
    if (card >= 0 && card < kCardArtCardIds && !single_slot(card)) return DrawVersionedSmallArt(hdc, rect, card, version);
    return draw_entry(hdc, rect, single_slot(card) ? &g_SmallArtCache[card] : nullptr);
}

int ReloadVersionedSmallArtIfWrongSize(int card, int version, int width, int height)
{
    const ArtCacheEntry* e = IsVersionedSmallArtIn(card, version);
    if (e != nullptr && e->width == width && e->height == height) return 1;
    DestroyVersionedSmallArt(card, version);
    return LoadVersionedSmallArt(card, version, width, height);
}

int ReloadSmallArtIfWrongSize(int card, int version, int width, int height)
{
    if (card < 0 || card >= kCardArtCardIds) return 0;
    if (!single_slot(card)) return ReloadVersionedSmallArtIfWrongSize(card, version, width, height);
    ArtCacheEntry& slot = g_SmallArtCache[card];
    if (slot.bitmap != nullptr && slot.width == width && slot.height == height) return 1;
    // The old picture stays drawable until the new one is in.
    const ArtCacheEntry old = slot;
    slot = ArtCacheEntry{nullptr, nullptr, 0, 0, -1, 0};
    if (LoadSmallArt(card, version, width, height)) {
        if (old.bitmap != nullptr) ValdrenneDeleteObject(old.bitmap);
        return 1;
    }
    slot = old;
    return 0;
}

void DestroyVersionedSmallArt(int card, int version)
{
    const ArtList list = versioned_small();
    for (int i = 0; i < *list.count; ++i) {
        if (list.entries[i].card == card && list.entries[i].version == version) {
            remove_at(list, i);
            return;
        }
    }
}

void DestroySmallArt(int card, int version)
{
    if (card < 0 || card >= kCardArtCardIds) return;
    if (!single_slot(card)) {
        DestroyVersionedSmallArt(card, version);
        return;
    }
    clear_entry(&g_SmallArtCache[card]);
}

void DestroyAllVersionedSmallArts()
{
    remove_all(versioned_small());
}

void DestroyAllSmallArts()
{
    DestroyAllVersionedSmallArts();
    // Every slot, not only those of single-version cards: the counts may have changed since a slot was filled.
    for (ArtCacheEntry& slot : g_SmallArtCache) clear_entry(&slot);
}
