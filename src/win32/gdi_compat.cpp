// Device contexts, stock objects, selection and deletion, the save stack, the logical-to-device mapping, the
// clip rectangle and the small GDI process stubs.
#include "win32/gdi_compat.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "win32/gdi_internal.h"

// Creates, selects and deletes GDI-style objects in plain heap memory, and keeps the state of the
// device contexts that use them. Handles are the record addresses; a registry reached through
// gdi_register and gdi_kind tells which are live and of what kind, and entry points consult it
// before they touch a record. Bitmaps, fonts, brushes, pens and palettes carry a count of the DC
// states naming them, so deletion of a held object waits for the last release. SaveDC and
// RestoreDC copy whole states and move those counts with them. Mapping turns logical coordinates
// into device ones, and the clip rectangle is kept in device coordinates.
static_assert(sizeof(BITMAP) == 32, "GetObject writes a 32-byte BITMAP");
static_assert(sizeof(DIBSECTION) == 104, "GetObject writes a 104-byte DIBSECTION");

// ---- stock objects (static records, never counted, never freed) ---------------------------------------------
static GdiBrush g_stock_white_brush = {GDI_TAG_BRUSH, 0xFFFFFF, 0, 0, 1, 0, 0, 0};
static GdiBrush g_stock_light_gray_brush = {GDI_TAG_BRUSH, 0xC0C0C0, 0, 0, 1, 0, 0, 0};
static GdiBrush g_stock_gray_brush = {GDI_TAG_BRUSH, 0x808080, 0, 0, 1, 0, 0, 0};
static GdiBrush g_stock_dark_gray_brush = {GDI_TAG_BRUSH, 0x404040, 0, 0, 1, 0, 0, 0};
static GdiBrush g_stock_black_brush = {GDI_TAG_BRUSH, 0x000000, 0, 0, 1, 0, 0, 0};
// The third value is 1 in the null brush and null pen only; their colour equals that of the black
// ones, so colour alone cannot tell them apart.
static GdiBrush g_stock_null_brush = {GDI_TAG_BRUSH, 0x000000, 1, 0, 1, 0, 0, 0};
static GdiPen g_stock_white_pen = {GDI_TAG_PEN, 0xFFFFFF, 0, 0, 1, 0, 0, 0};
static GdiPen g_stock_black_pen = {GDI_TAG_PEN, 0x000000, 0, 0, 1, 0, 0, 0};
static GdiPen g_stock_null_pen = {GDI_TAG_PEN, 0x000000, 1, 0, 1, 0, 0, 0};

static int g_cursor_counter = 0;

// Compares addresses, not contents, so a created brush with a stock colour is still counted and
// freed as usual. The null test matters while g_default_gui_font is null, when a null object would
// otherwise match it.
int gdi_is_permanent(const void* object)
{
    return object == &g_stock_white_brush || object == &g_stock_light_gray_brush || object == &g_stock_gray_brush ||
           object == &g_stock_dark_gray_brush || object == &g_stock_black_brush || object == &g_stock_null_brush ||
           object == &g_stock_white_pen || object == &g_stock_black_pen || object == &g_stock_null_pen ||
           (object != nullptr && object == g_default_gui_font);
}

HGDIOBJ GetStockObject(int index)
{
    switch (index) {
    case WHITE_BRUSH: return &g_stock_white_brush;
    case LTGRAY_BRUSH: return &g_stock_light_gray_brush;
    case GRAY_BRUSH: return &g_stock_gray_brush;
    case DKGRAY_BRUSH: return &g_stock_dark_gray_brush;
    case BLACK_BRUSH: return &g_stock_black_brush;
    case NULL_BRUSH: return &g_stock_null_brush;
    case WHITE_PEN: return &g_stock_white_pen;
    case BLACK_PEN: return &g_stock_black_pen;
    case NULL_PEN: return &g_stock_null_pen;
    // Both font indexes yield the same font, so selecting one after the other changes nothing in a
    // DC.
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT: return gdi_default_gui_font();
    default: return nullptr;
    }
}

// ---- reference counting -------------------------------------------------------------------------------------
static uint32_t tag_of(const void* object)
{
    uint32_t tag;
    // Reads the first four bytes of the record, so each type passed here must begin with its
    // 32-bit tag. The object must be non-null and not yet freed.
    std::memcpy(&tag, object, sizeof tag);
    return tag;
}

// The counters of a counted kind; NULL for any other kind.
static int32_t* selection_count_of(void* object, int32_t** pending)
{
    // Goes by the tag in the record, not the registry. For an uncounted kind, such as a region,
    // *pending is left unwritten, so callers test the returned pointer before using it.
    switch (tag_of(object)) {
    case GDI_TAG_BITMAP: {
        auto* o = static_cast<GdiBitmap*>(object);
        *pending = &o->delete_pending;
        return &o->selection_count;
    }
    case GDI_TAG_FONT: {
        auto* o = static_cast<GdiFont*>(object);
        *pending = &o->delete_pending;
        return &o->selection_count;
    }
    case GDI_TAG_BRUSH: {
        auto* o = static_cast<GdiBrush*>(object);
        *pending = &o->delete_pending;
        return &o->selection_count;
    }
    case GDI_TAG_PEN: {
        auto* o = static_cast<GdiPen*>(object);
        *pending = &o->delete_pending;
        return &o->selection_count;
    }
    case GDI_TAG_PALETTE: {
        auto* o = static_cast<GdiPalette*>(object);
        *pending = &o->delete_pending;
        return &o->selection_count;
    }
    default: return nullptr;
    }
}

// Frees without looking at the count; delete_object and gdi_release first make sure that no
// counted reference remains.
static void free_object_now(void* object)
{
    switch (tag_of(object)) {
    case GDI_TAG_BITMAP: gdi_free_bitmap(static_cast<GdiBitmap*>(object)); break;
    case GDI_TAG_FONT: gdi_free_font(static_cast<GdiFont*>(object)); break;
    case GDI_TAG_PALETTE: gdi_free_palette(static_cast<GdiPalette*>(object)); break;
    case GDI_TAG_BRUSH:
    case GDI_TAG_PEN:
    case GDI_TAG_REGION:
        // These three kinds own no further memory here. The registry entry goes first, so that it
        // does not outlive the record and match a later allocation at the same address.
        gdi_unregister(object);
        std::free(object);
        break;
    default: break;
    }
}

// The deletion rule for a live object that is not permanent: a held one is only marked, any other freed now.
static void delete_object(void* object)
{
    // Done before the count is looked at, so a palette whose deletion is merely deferred also
    // stops being the realized one.
    if (tag_of(object) == GDI_TAG_PALETTE && object == g_realized_palette) g_realized_palette = nullptr;
    int32_t* pending = nullptr;
    int32_t* count = selection_count_of(object, &pending);
    // For example, a brush selected into one DC has count 1, so deleting it only sets the mark.
    // When the DC selects another brush, gdi_release brings the count to 0, sees the mark and
    // frees it.
    if (count != nullptr && *count > 0) {
        *pending = 1;
        return;
    }
    free_object_now(object);
}

// Null, permanent and uncounted objects are skipped, exactly as in gdi_release, so each pair of
// calls stays balanced whatever object a state names.
void gdi_add_ref(void* object)
{
    if (object == nullptr || gdi_is_permanent(object)) return;
    int32_t* pending = nullptr;
    int32_t* count = selection_count_of(object, &pending);
    if (count != nullptr) ++*count;
}

// Returns 1 only when this call freed the object, after which the caller must drop its pointer. An
// object whose count reaches 0 without a deletion mark stays alive for its creator to delete.
int gdi_release(void* object)
{
    if (object == nullptr || gdi_is_permanent(object)) return 0;
    int32_t* pending = nullptr;
    int32_t* count = selection_count_of(object, &pending);
    if (count == nullptr) return 0;
    // The guard keeps the count from going below zero, where a later add would no longer bring it
    // above zero and protect the object.
    if (*count > 0) --*count;
    if (*count == 0 && *pending) {
        free_object_now(object);
        return 1;
    }
    return 0;
}

// ---- creation and deletion of DCs -------------------------------------------------------------------------
static void set_dc_defaults(DeviceContext* dc)
{
    // Fields not set here keep the zeros from calloc, among them the origins and text_color. The
    // pen and brush are stock objects and need no reference.
    dc->bk_color = PALETTEINDEX(0);
    dc->bk_mode = OPAQUE;
    dc->pen = &g_stock_black_pen;
    dc->brush = &g_stock_white_brush;
    // Extents of 1 make the scaling formula an identity, so a new DC maps like MM_TEXT, and the
    // division has a nonzero divisor.
    dc->window_ext_x = dc->window_ext_y = 1;
    dc->viewport_ext_x = dc->viewport_ext_y = 1;
    dc->font = gdi_default_gui_font();
    gdi_add_ref(dc->font);
}

// The reference DC is ignored. The new DC has no bitmap, so the first bitmap selected into it gets
// null back as the previous one.
HDC ValdrenneCreateCompatibleDC(HDC)
{
    auto* dc = static_cast<DeviceContext*>(std::calloc(1, sizeof(DeviceContext)));
    if (dc == nullptr) return nullptr;
    // Registration comes before the defaults, so a failure here has no font reference to undo and
    // the plain free is enough.
    if (!gdi_register(dc, GDI_KIND_DC)) {
        std::free(dc);
        return nullptr;
    }
    set_dc_defaults(dc);
    return dc;
}

// A DC and each level of its save stack hold one reference on every object their state names.
static void add_ref_state(const DcState* state)
{
    gdi_add_ref(state->bitmap);
    gdi_add_ref(state->font);
    gdi_add_ref(state->pen);
    gdi_add_ref(state->brush);
    gdi_add_ref(state->palette);
}

// The exact counterpart of add_ref_state. An object field added to DcState must appear in both, or
// its count drifts and it is freed too early or never.
static void release_state(const DcState* state)
{
    gdi_release(state->bitmap);
    gdi_release(state->font);
    gdi_release(state->pen);
    gdi_release(state->brush);
    gdi_release(state->palette);
}

// Brushes, pens and palettes are counted too, so that deleting one that a DC still holds cannot leave the DC
// pointing at freed memory: the DC's last release frees it.
static void free_dc(HDC dc)
{
    // The DC's own bitmap goes with it, wherever it is selected now; a caller's bitmap selected in its place
    // is only released below and stays the caller's to delete.
    if (GdiBitmap* own = dc->own_bitmap) {
        dc->own_bitmap = nullptr;
        // The bitmap may outlive this DC when another one has it selected, so the link back is cut
        // before the DC is freed.
        own->owner = nullptr;
        // If the bitmap is still selected here, its count is above zero and it is only marked;
        // release_state below then drops the reference and frees it. Calling this after the
        // releases could touch an already freed bitmap had it been marked before.
        delete_object(own);
    }
    release_state(dc);
    // Saved levels hold references of their own, so each level must be released before the memory
    // goes.
    for (int32_t i = 0; i < dc->depth; ++i) release_state(&dc->saved[i]);
    gdi_unregister(dc);
    std::free(dc);
}

// Window DCs are refused with 0 and stay intact; they are ended through
// valdrenne_destroy_screen_dc. A DC from CreateDCA keeps the ordinary kind and can be deleted
// here.
BOOL ValdrenneDeleteDC(HDC dc)
{
    if (gdi_kind(dc) != GDI_KIND_DC) return 0;
    free_dc(dc);
    return 1;
}

// The driver, device and mode arguments are ignored; the result is a 1024 by 768 DC on its own
// 32-bit bitmap.
HDC CreateDCA(LPCSTR, LPCSTR, LPCSTR, const void*)
{
    return valdrenne_create_screen_dc(1024, 768);
}

HDC valdrenne_create_screen_dc(int width, int height)
{
    GdiBitmap* bitmap = gdi_new_bitmap(width, height, 32, 1);
    if (bitmap == nullptr) return nullptr;
    HDC dc = ValdrenneCreateCompatibleDC(nullptr);
    if (dc == nullptr) {
        // No DC holds the bitmap yet, so it can be freed directly without going through the count.
        gdi_free_bitmap(bitmap);
        return nullptr;
    }
    ValdrenneSelectObject(dc, bitmap);
    dc->screen = 1;
    // Recorded apart from dc->bitmap, because a caller may select another bitmap and free_dc must
    // still find this one.
    dc->own_bitmap = bitmap;
    bitmap->owner = dc;
    return dc;
}

HDC valdrenne_create_window_dc(int width, int height)
{
    HDC dc = valdrenne_create_screen_dc(width, height);
    // Changing the kind is what makes ValdrenneDeleteDC refuse this DC while the other calls still
    // work on it.
    if (dc != nullptr) gdi_set_kind(dc, GDI_KIND_WINDOW_DC);
    return dc;
}

void valdrenne_destroy_screen_dc(HDC dc)
{
    if (!gdi_live_dc(dc)) return;
    free_dc(dc);
}

void valdrenne_set_screen_dc(void) {}

// ---- selection and deletion -------------------------------------------------------------------------------
template <class T>
static HGDIOBJ select_counted(T** slot, T* object)
{
    T* previous = *slot;
    // Selecting the current object again leaves the counts alone and returns the object itself.
    if (previous == object) return object;
    gdi_add_ref(object);
    *slot = object;
    // The release may free a previous object that was already marked for deletion. Null is
    // returned then, so the caller never receives a handle to freed memory; null therefore does
    // not always mean that the selection failed.
    if (previous != nullptr && gdi_release(previous)) return nullptr;
    return previous;
}

// The registry kind of an object equals its tag, which is why the cases use tags. Palettes and
// regions reach the default case and leave the DC unchanged.
HGDIOBJ ValdrenneSelectObject(HDC dc, HGDIOBJ object)
{
    if (!gdi_live_dc(dc)) return nullptr;
    switch (gdi_kind(object)) {
    case GDI_TAG_BITMAP: return select_counted(&dc->bitmap, static_cast<GdiBitmap*>(object));
    case GDI_TAG_FONT: return select_counted(&dc->font, static_cast<GdiFont*>(object));
    case GDI_TAG_BRUSH: return select_counted(&dc->brush, static_cast<GdiBrush*>(object));
    case GDI_TAG_PEN: return select_counted(&dc->pen, static_cast<GdiPen*>(object));
    default: return nullptr;
    }
}

// A result of 1 covers three outcomes: freed now, marked until its last release, or a permanent
// object left as it was. DCs are refused because their references and own bitmap need free_dc.
BOOL ValdrenneDeleteObject(HGDIOBJ object)
{
    uint32_t kind = gdi_kind(object);
    if (kind == 0 || kind == GDI_KIND_DC || kind == GDI_KIND_WINDOW_DC) return 0;
    if (gdi_is_permanent(object)) return 1;
    delete_object(object);
    return 1;
}

int valdrenne_GetObjectA(HANDLE object, int size, LPVOID buffer)
{
    if (buffer == nullptr) return 0;
    uint32_t tag = gdi_kind(object);
    if (tag == GDI_TAG_BITMAP) {
        auto* bitmap = static_cast<GdiBitmap*>(object);
        if (size < (int)sizeof(BITMAP)) return 0;
        BITMAP bm = {};
        bm.bmType = 0;
        bm.bmWidth = bitmap->width;
        bm.bmHeight = bitmap->height;
        bm.bmWidthBytes = bitmap->stride;
        bm.bmPlanes = 1;
        bm.bmBitsPixel = (WORD)bitmap->bits_per_pixel;
        bm.bmBits = bitmap->pixels;
        // The caller now has the raw pixel pointer and can read or write through it later, so the
        // bitmap records that its pixels were handed out.
        bitmap->pixels_lent = 1;
        // The size picks the structure: 32 to 103 bytes get a BITMAP and return 32, while 104 or
        // more get a DIBSECTION and return 104.
        if (size < (int)sizeof(DIBSECTION)) {
            std::memcpy(buffer, &bm, sizeof bm);
            return (int)sizeof(BITMAP);
        }
        DIBSECTION ds;
        // Members not filled in below, such as the section handle and offset, reach the caller as
        // zero.
        std::memset(&ds, 0, sizeof ds);
        ds.dsBm = bm;
        ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
        ds.dsBmih.biWidth = bitmap->width;
        ds.dsBmih.biHeight = bitmap->height;
        ds.dsBmih.biPlanes = 0;
        ds.dsBmih.biBitCount = (WORD)bitmap->bits_per_pixel;
        std::memcpy(buffer, &ds, sizeof ds);
        return (int)sizeof(DIBSECTION);
    }
    if (tag == GDI_TAG_FONT) {
        if (size < 1) return 0;
        auto* font = static_cast<GdiFont*>(object);
        // The whole buffer is cleared, even beyond the LOGFONTA, so size must not exceed its real
        // length. A shorter buffer gets a truncated copy, and the result is the number of bytes
        // copied.
        std::memset(buffer, 0, (size_t)size);
        int n = size < (int)sizeof(LOGFONTA) ? size : (int)sizeof(LOGFONTA);
        std::memcpy(buffer, &font->logfont, (size_t)n);
        return n;
    }
    return 0;
}

// ---- the save stack ---------------------------------------------------------------------------------------
int SaveDC(HDC dc)
{
    if (!gdi_live_dc(dc) || dc->depth >= GDI_SAVE_LEVELS) return 0;
    // The copy that follows takes only the DcState part of the DC; depth and the saved array lie
    // outside it.
    DcState* s = &dc->saved[dc->depth];
    *s = *dc;
    add_ref_state(s);
    // The new depth is also the level number for RestoreDC: the first save fills index 0 and
    // returns 1. A return of 0 means failure, including a full stack.
    return ++dc->depth;
}

BOOL RestoreDC(HDC dc, int level)
{
    if (!gdi_live_dc(dc) || level == 0 || dc->depth == 0) return 0;
    // Positive levels count from the bottom and negative ones from the top. With depth 3, level 1
    // gives index 0, level -1 gives index 2, and level -4 gives -1, which is rejected below.
    int32_t index = level < 0 ? dc->depth + level : level - 1;
    if (index < 0 || index >= dc->depth) return 0;

    // The restored level takes its references before the current ones go, so that an object named by both
    // is never released to zero in between.
    const DcState current = *dc;
    add_ref_state(&dc->saved[index]);
    // The cast limits the assignment to the DcState part, so depth still holds its old value for
    // the loop below.
    static_cast<DcState&>(*dc) = dc->saved[index];
    // Works on the copy because the DC already names the restored objects.
    release_state(&current);
    // The restored level is discarded along with those above it. With depth 3 and index 0, levels
    // 0, 1 and 2 are released and the stack ends empty.
    for (int32_t i = index; i < dc->depth; ++i) release_state(&dc->saved[i]);
    dc->depth = index;
    return 1;
}

// ---- mapping ------------------------------------------------------------------------------------------------
// 32-bit results of 64-bit arithmetic: the products of the scaling cannot overflow on the way.
static int32_t map_axis(int32_t mode, int64_t v, int64_t window_org, int64_t viewport_org, int64_t device_org,
                        int64_t window_ext, int64_t viewport_ext)
{
    // MM_TEXT only shifts and ignores the extents; a zero window extent takes the same path to
    // avoid dividing by it.
    if (mode == MM_TEXT || window_ext == 0) return (int32_t)(v - window_org + viewport_org + device_org);
    // With v 150, window origin 50, viewport origin 10, device origin 5, window extent 2 and
    // viewport extent 1, the result is 10 + 5 + 100 * 1 / 2 = 65. Multiplying first keeps the
    // fraction until the end, where division truncates toward zero.
    return (int32_t)(viewport_org + device_org + ((v - window_org) * viewport_ext) / window_ext);
}

int32_t gdi_map_x(const DeviceContext* dc, int32_t x)
{
    return map_axis(dc->map_mode, x, dc->window_org_x, dc->viewport_org_x, dc->device_org_x, dc->window_ext_x,
                    dc->viewport_ext_x);
}

int32_t gdi_map_y(const DeviceContext* dc, int32_t y)
{
    return map_axis(dc->map_mode, y, dc->window_org_y, dc->viewport_org_y, dc->device_org_y, dc->window_ext_y,
                    dc->viewport_ext_y);
}

static double size_factor(const DeviceContext* dc, int32_t viewport_ext, int32_t window_ext)
{
    if (dc->map_mode == MM_TEXT || window_ext == 0) return 1.0;
    // The sign is dropped, since a size stays positive on an axis that runs backwards. A viewport
    // extent of 0 yields 0.
    return std::fabs((double)viewport_ext / (double)window_ext);
}

double gdi_factor_x(const DeviceContext* dc) { return size_factor(dc, dc->viewport_ext_x, dc->window_ext_x); }
double gdi_factor_y(const DeviceContext* dc) { return size_factor(dc, dc->viewport_ext_y, dc->window_ext_y); }

// Undoes the scaling for a length: 10 pixels at factor 0.5 become 20 logical units. A factor of 0
// returns the pixels unchanged instead of dividing by it, and halves round away from zero.
int32_t gdi_logical_size(int32_t pixels, double factor)
{
    if (factor == 0.0 || factor == 1.0) return pixels;
    return (int32_t)std::lround((double)pixels / factor);
}

int SetMapMode(HDC dc, int mode)
{
    if (!gdi_live_dc(dc)) return 0;
    int old = dc->map_mode;
    // Any value is stored. The mapping code here distinguishes only MM_TEXT; other modes scale by
    // the current extents, which this call leaves alone.
    dc->map_mode = mode;
    return old;
}

BOOL SetWindowExtEx(HDC dc, int x, int y, LPSIZE old)
{
    // Zero extents are refused because gdi_map_x and gdi_map_y divide by them. On refusal neither
    // the DC nor *old changes.
    if (!gdi_live_dc(dc) || x == 0 || y == 0) return FALSE;
    if (old != nullptr) {
        old->cx = dc->window_ext_x;
        old->cy = dc->window_ext_y;
    }
    dc->window_ext_x = x;
    dc->window_ext_y = y;
    return TRUE;
}

// Unlike the window extent, a zero is accepted here: it is only a multiplier on the way to device
// coordinates, and DPtoLP checks for it before dividing.
BOOL SetViewportExtEx(HDC dc, int x, int y, LPSIZE old)
{
    if (!gdi_live_dc(dc)) return FALSE;
    if (old != nullptr) {
        old->cx = dc->viewport_ext_x;
        old->cy = dc->viewport_ext_y;
    }
    dc->viewport_ext_x = x;
    dc->viewport_ext_y = y;
    return TRUE;
}

BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old)
{
    if (!gdi_live_dc(dc)) return FALSE;
    if (old != nullptr) {
        old->x = dc->window_org_x;
        old->y = dc->window_org_y;
    }
    dc->window_org_x = x;
    dc->window_org_y = y;
    return TRUE;
}

BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old)
{
    if (!gdi_live_dc(dc)) return FALSE;
    if (old != nullptr) {
        old->x = dc->viewport_org_x;
        old->y = dc->viewport_org_y;
    }
    dc->viewport_org_x = x;
    dc->viewport_org_y = y;
    return TRUE;
}

BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT old)
{
    if (!gdi_live_dc(dc)) return FALSE;
    if (old != nullptr) {
        old->x = dc->viewport_org_x;
        old->y = dc->viewport_org_y;
    }
    // The sum is formed in 64 bits, so adding the offset cannot overflow a signed 32-bit int
    // before the narrowing.
    dc->viewport_org_x = (int32_t)((int64_t)dc->viewport_org_x + dx);
    dc->viewport_org_y = (int32_t)((int64_t)dc->viewport_org_y + dy);
    return TRUE;
}

// This origin is added in each mapping mode and kept apart from the viewport origin, so
// SetViewportOrgEx and OffsetViewportOrgEx do not disturb it.
void valdrenne_dc_set_device_origin(HDC dc, int x, int y)
{
    if (!gdi_live_dc(dc)) return;
    dc->device_org_x = x;
    dc->device_org_y = y;
}

// Converts the points in place. A count of zero or less changes nothing and still succeeds.
BOOL LPtoDP(HDC dc, LPPOINT points, int count)
{
    if (!gdi_live_dc(dc) || points == nullptr) return 0;
    for (int i = 0; i < count; ++i) {
        points[i].x = gdi_map_x(dc, points[i].x);
        points[i].y = gdi_map_y(dc, points[i].y);
    }
    return 1;
}

BOOL DPtoLP(HDC dc, LPPOINT points, int count)
{
    if (!gdi_live_dc(dc) || points == nullptr) return 0;
    if (count <= 0) return 1;
    if (dc->map_mode == MM_TEXT) {
        for (int i = 0; i < count; ++i) {
            points[i].x = (int32_t)((int64_t)points[i].x + dc->window_org_x - ((int64_t)dc->viewport_org_x +
                                                                                 dc->device_org_x));
            points[i].y = (int32_t)((int64_t)points[i].y + dc->window_org_y - ((int64_t)dc->viewport_org_y +
                                                                                 dc->device_org_y));
        }
        return 1;
    }
    // Both axes are checked before the loop, so a failure leaves all the points untouched.
    if (dc->viewport_ext_x == 0 || dc->viewport_ext_y == 0) return 0;
    for (int i = 0; i < count; ++i) {
        int64_t x = points[i].x, y = points[i].y;
        // The inverse of map_axis: with the numbers given there, device 65 becomes 50 + (65 - 5 -
        // 10) * 2 / 1 = 150. A round trip need not be exact: with origins 0, window extent 2 and
        // viewport extent 1, logical 3 maps to 1 and comes back as 2.
        points[i].x = (int32_t)(dc->window_org_x + ((x - dc->device_org_x - dc->viewport_org_x) *
                                                    (int64_t)dc->window_ext_x) / dc->viewport_ext_x);
        points[i].y = (int32_t)(dc->window_org_y + ((y - dc->device_org_y - dc->viewport_org_y) *
                                                    (int64_t)dc->window_ext_y) / dc->viewport_ext_y);
    }
    return 1;
}

// ---- clipping ------------------------------------------------------------------------------------------------
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom)
{
    if (!gdi_live_dc(dc)) return 0;
    // The corners are mapped now, with the mapping in force at this call; later mapping changes do
    // not move the clip.
    int32_t l = gdi_map_x(dc, left), t = gdi_map_y(dc, top);
    int32_t r = gdi_map_x(dc, right), b = gdi_map_y(dc, bottom);
    // An existing clip can only shrink: 0 to 100 cut with 50 to 200 leaves 50 to 100. Disjoint
    // ranges cross, so 0 to 10 cut with 20 to 30 gives left 20 and right 10.
    if (dc->clip_on) {
        if (l > dc->clip_left) dc->clip_left = l;
        if (t > dc->clip_top) dc->clip_top = t;
        if (r < dc->clip_right) dc->clip_right = r;
        if (b < dc->clip_bottom) dc->clip_bottom = b;
    } else {
        dc->clip_left = l;
        dc->clip_top = t;
        dc->clip_right = r;
        dc->clip_bottom = b;
        dc->clip_on = 1;
    }
    return 1;
}

HRGN ValdrenneCreateRectRgn(int left, int top, int right, int bottom)
{
    auto* region = static_cast<GdiRegion*>(std::calloc(1, sizeof(GdiRegion)));
    if (region == nullptr) return nullptr;
    if (!gdi_register(region, GDI_TAG_REGION)) {
        std::free(region);
        return nullptr;
    }
    // The tag in the record serves tag_of during deletion, while the registry kind serves
    // gdi_kind. SetRectRgn checks the latter, so registration has to come before it.
    region->tag = GDI_TAG_REGION;
    SetRectRgn(region, left, top, right, bottom);
    return region;
}

HRGN CreateRectRgnIndirect(const RECT* rect)
{
    if (rect == nullptr) return nullptr;
    return ValdrenneCreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

// The edges are stored as given, without being put in order.
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom)
{
    if (gdi_kind(region) != GDI_TAG_REGION) return 0;
    region->left = left;
    region->top = top;
    region->right = right;
    region->bottom = bottom;
    return 1;
}

// Copies the rectangle and keeps no link to the region, which may be changed or deleted
// afterwards. Its edges count as device coordinates and are not mapped, unlike those of
// IntersectClipRect. A null region turns clipping off, and the next IntersectClipRect then starts
// afresh.
int SelectClipRgn(HDC dc, HRGN region)
{
    if (!gdi_live_dc(dc)) return 0;
    if (region == nullptr) {
        dc->clip_on = 0;
        return 1;
    }
    if (gdi_kind(region) != GDI_TAG_REGION) return 0;
    dc->clip_left = region->left;
    dc->clip_top = region->top;
    dc->clip_right = region->right;
    dc->clip_bottom = region->bottom;
    dc->clip_on = 1;
    return 1;
}

// ---- colours and modes ------------------------------------------------------------------------------------
COLORREF SetTextColor(HDC dc, COLORREF color)
{
    if (!gdi_live_dc(dc)) return 0;
    COLORREF old = dc->text_color;
    dc->text_color = color;
    return old;
}

COLORREF GetTextColor(HDC dc) { return gdi_live_dc(dc) ? dc->text_color : 0; }

COLORREF SetBkColor(HDC dc, COLORREF color)
{
    if (!gdi_live_dc(dc)) return 0;
    COLORREF old = dc->bk_color;
    dc->bk_color = color;
    return old;
}

int SetBkMode(HDC dc, int mode)
{
    if (!gdi_live_dc(dc)) return 0;
    int old = dc->bk_mode;
    dc->bk_mode = mode;
    return old;
}

UINT SetTextAlign(HDC dc, UINT flags)
{
    // Zero is a valid alignment, so failure needs a distinct value here.
    if (!gdi_live_dc(dc)) return (UINT)GDI_ERROR;
    UINT old = dc->text_align;
    dc->text_align = flags;
    return old;
}

// No mode is stored in the DC; the requested one is echoed back instead of the previous one.
int SetROP2(HDC, int mode) { return mode; }
int SetStretchBltMode(HDC, int mode) { return mode; }

int ValdrenneGetDeviceCaps(HDC dc, int index)
{
    // The answers follow the bitmap selected at the moment, so they change with it. Without a live
    // DC or a bitmap, the depth is reported as 32 and the size as 0 by 0.
    const GdiBitmap* bitmap = gdi_live_dc(dc) ? dc->bitmap : nullptr;
    switch (index) {
    case BITSPIXEL: return bitmap != nullptr ? bitmap->bits_per_pixel : 32;
    case PLANES: return 1;
    case HORZRES: return bitmap != nullptr ? bitmap->width : 0;
    case VERTRES: return bitmap != nullptr ? bitmap->height : 0;
    // The palette capability is reported only for a bitmap of 8 bits per pixel or fewer.
    case RASTERCAPS: return bitmap != nullptr && bitmap->bits_per_pixel <= 8 ? RC_PALETTE : 0;
    default: return 0;
    }
}

// ---- process stubs ---------------------------------------------------------------------------------------
BOOL GdiFlush(void) { return 1; }
DWORD GdiGetBatchLimit(void) { return 0; }
DWORD GdiSetBatchLimit(DWORD limit) { return limit; }

void InitializeCriticalSection(LPCRITICAL_SECTION section)
{
    if (section != nullptr) section->unused = 0;
}
void ValdrenneDeleteCriticalSection(LPCRITICAL_SECTION) {}
// Entering and leaving take no lock, so these calls do not serialise threads.
void ValdrenneEnterCriticalSection(LPCRITICAL_SECTION) {}
void ValdrenneLeaveCriticalSection(LPCRITICAL_SECTION) {}

// Returns the counter after the change, and only the counter changes. Starting from 0, two hides
// give -1 and -2, and it takes two shows to return to 0.
int ShowCursor(BOOL show)
{
    g_cursor_counter += show ? 1 : -1;
    return g_cursor_counter;
}
