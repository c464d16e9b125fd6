// The registry of live GDI handles: every DC and object of the layer is entered when it is made and removed
// when it is freed, so that a handle can be checked before anything reads through it.
#include <cstdint>
#include <cstring>
#include <new>
#include <unordered_map>

#include "win32/gdi_compat.h"
#include "win32/gdi_internal.h"

namespace {

// Never destroyed: objects freed by static destructors of other files must still find it.
std::unordered_map<const void*, uint32_t>& live_handles()
{
    static auto* handles = new std::unordered_map<const void*, uint32_t>();
    return *handles;
}

}  // namespace

int gdi_register(const void* object, uint32_t kind)
{
    if (object == nullptr) return 0;
    try {
        live_handles()[object] = kind;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

void gdi_unregister(const void* object)
{
    if (object != nullptr) live_handles().erase(object);
}

uint32_t gdi_kind(const void* handle)
{
    if (handle == nullptr) return 0;
    // The stock records are static and never entered; the default GUI font is entered like any font.
    if (gdi_is_permanent(handle)) {
        uint32_t tag;
        std::memcpy(&tag, handle, sizeof tag);
        return tag;
    }
    auto& handles = live_handles();
    auto found = handles.find(handle);
    return found != handles.end() ? found->second : 0;
}

void gdi_set_kind(const void* handle, uint32_t kind)
{
    auto& handles = live_handles();
    auto found = handles.find(handle);
    if (found != handles.end()) found->second = kind;
}
