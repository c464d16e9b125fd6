/*
 * Answers window messages for buttons, edits, list and combo boxes and up-down controls out of a
 * per-window ControlState record. valdrenne_control_message finds the class family by name,
 * fetches or creates the record, then hands list and up-down messages to their own switch and
 * answers button and edit ones itself. *handled travels separately from the result, because 0 and
 * -1 are also legitimate answers. The list owns the records and the map finds them by handle, so
 * both have to change together. An up-down control also reads and writes the text of its
 * neighbouring window.
 */
#include "win32/wincontrols_compat.h"

#include "win32/text_copy.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_runtime.h"

#include <strings.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>

namespace {

ControlState* g_controls = nullptr;  // newest first
// Index over g_controls: the list is walked by nothing else, and a message to a control must not cost a walk
// over every control made since start-up.
std::unordered_map<HWND, ControlState*> g_control_index;

enum class Family { none, button, edit, list, updown };

struct ClassInfo {
    Family family;
    bool is_listbox;  // LISTBOX (sorted by LBS_SORT) as opposed to COMBOBOX (sorted by CBS_SORT)
};

// Sorts a window into a family by its class name, compared without case. The longest name tested
// has 15 characters, so a longer class name cut off at 31 cannot match by accident. A failed name
// query gives Family::none, which leaves the message to the default handling.
ClassInfo classify(HWND window)
{
    char name[32] = "";
    if (GetClassNameA(window, name, sizeof name) <= 0) return ClassInfo{Family::none, false};
    if (strcasecmp(name, "BUTTON") == 0) return ClassInfo{Family::button, false};
    if (strcasecmp(name, "EDIT") == 0) return ClassInfo{Family::edit, false};
    if (strcasecmp(name, "LISTBOX") == 0) return ClassInfo{Family::list, true};
    if (strcasecmp(name, "COMBOBOX") == 0) return ClassInfo{Family::list, false};
    if (strcasecmp(name, "msctls_updown32") == 0) return ClassInfo{Family::updown, false};
    return ClassInfo{Family::none, false};
}

ControlState* find_record(HWND window)
{
    auto found = g_control_index.find(window);
    return found == g_control_index.end() ? nullptr : found->second;
}

// Creates the record on first use. calloc leaves the item array null with count and capacity 0,
// and the up-down range at 0..0; only the selection needs another start value, since 0 would mean
// the first item.
ControlState* find_or_add_record(HWND window)
{
    if (ControlState* record = find_record(window)) return record;
    ControlState* record = static_cast<ControlState*>(std::calloc(1, sizeof(ControlState)));
    if (!record) return nullptr;
    record->window = window;
    record->selection = -1;
    try {
        // The map goes first because it can throw: on failure the record is not yet linked into
        // the list, and freeing it undoes everything.
        g_control_index.emplace(window, record);
    } catch (const std::bad_alloc&) {
        std::free(record);
        return nullptr;
    }
    record->next = g_controls;
    g_controls = record;
    return record;
}

// Indexes arrive as WPARAM or LPARAM and are compared unsigned, so a negative index is out of range.
bool valid_index(const ControlState* record, uint64_t index)
{
    return index < record->count;
}

// LB_ERR serves for combo boxes too, as CB_ERR has the same value, -1.
LRESULT text_length(const ControlState* record, uint64_t index)
{
    if (!valid_index(record, index)) return LB_ERR;
    return static_cast<LRESULT>(std::strlen(record->items[index].text));
}

LRESULT delete_item(ControlState* record, uint64_t index)
{
    if (!valid_index(record, index)) return LB_ERR;
    std::free(record->items[index].text);
    // Closes the gap: with 5 items and index 1, the 3 items behind it move down. The index check
    // above keeps count - index - 1 from wrapping, and deleting the last item moves nothing.
    std::memmove(&record->items[index], &record->items[index + 1],
                 sizeof(ControlItem) * static_cast<size_t>(record->count - index - 1));
    record->count--;
    // The vacated slot still holds a copy of the last item's text pointer after the move; zeroing
    // it leaves one owner for each text.
    std::memset(&record->items[record->count], 0, sizeof(ControlItem));
    int64_t count = static_cast<int64_t>(record->count);
    // Keeps the selection inside the shortened list. With 3 items and selection 2, a deletion
    // leaves 2 items and selection 1; emptying the list gives -1, no selection.
    if (record->selection >= count) record->selection = static_cast<int32_t>(count - 1);
    return static_cast<LRESULT>(record->count);
}

// A Windows-1252 character with the case of its letter folded away (ASCII and the Latin-1 letters).
unsigned char fold_case(unsigned char c)
{
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
    // Lower and upper case lie 0x20 apart here, so 0xE9 becomes 0xC9. 0xF7 is the division sign,
    // not a letter, and would otherwise fold onto the multiplication sign at 0xD7.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
    if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<unsigned char>(c - 0x10);
    // The capital of 0xFF lies outside the Latin-1 block, at 0x9F, so no fixed offset covers it.
    if (c == 0xFF) return 0x9F;
    return c;
}

// A typed character moves the selection of a single-selection list box that keeps its texts to the next item,
// after the selected one and round to the start, whose text begins with that character, as Win32 list boxes do.
// Answers -1 (not handled) where the list box has no texts to search or several items may be selected.
LRESULT select_by_first_character(HWND window, ControlState* record, WPARAM character)
{
    const uint32_t style = static_cast<uint32_t>(GetWindowLongA(window, GWL_STYLE));
    const bool owner_drawn = (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
    if ((owner_drawn && !(style & LBS_HASSTRINGS)) || (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL | LBS_WANTKEYBOARDINPUT)))
        return -1;
    const unsigned char typed = fold_case(static_cast<unsigned char>(character & 0xFF));
    // Control characters and an empty list count as handled with nothing to do. The lower bound
    // also keeps an item with empty text from matching, since its first byte is 0.
    if (typed < 0x20 || record->count == 0) return 0;
    // With 5 items and selection 3 the search visits 4, 0, 1, 2 and then 3. The selected item
    // comes last, so repeating a letter steps through the items that share it.
    const uint64_t start = record->selection >= 0 ? static_cast<uint64_t>(record->selection) + 1 : 0;
    for (uint64_t k = 0; k < record->count; ++k) {
        const uint64_t i = (start + k) % record->count;
        if (fold_case(static_cast<unsigned char>(record->items[i].text[0])) != typed) continue;
        // When the selected item is the only match, nothing changes and the parent is not
        // notified.
        if (static_cast<int32_t>(i) != record->selection) {
            record->selection = static_cast<int32_t>(i);
            HWND parent = GetParent(window);
            if ((style & LBS_NOTIFY) && parent != nullptr)
                PostMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), LBN_SELCHANGE),
                             reinterpret_cast<LPARAM>(window));
        }
        break;
    }
    return 0;
}

LRESULT list_message(HWND window, ControlState* record, bool is_listbox, UINT message, WPARAM wparam, LPARAM lparam,
                     int* handled)
{
    // WM_CHAR is settled before the switch because -1 means "not handled" here, whereas in the
    // cases below it is the answer LB_ERR.
    if (message == WM_CHAR) {
        const LRESULT answer = is_listbox ? select_by_first_character(window, record, wparam) : -1;
        *handled = answer >= 0 ? 1 : 0;
        return answer >= 0 ? answer : 0;
    }
    *handled = 1;
    const char* text = reinterpret_cast<const char*>(lparam);
    switch (message) {
    case LB_ADDSTRING:
    case CB_ADDSTRING: {
        uint32_t style = static_cast<uint32_t>(GetWindowLongA(window, GWL_STYLE));
        bool sorted = is_listbox ? (style & LBS_SORT) != 0 : (style & CBS_SORT) != 0;
        // -1 asks insert_item to append, the rule for an unsorted list.
        int index = sorted ? sorted_insert_index(record, text) : -1;
        return insert_item(record, index, text);
    }
    case LB_INSERTSTRING:
    case CB_INSERTSTRING:
        // The cast restores the sign, so a wparam of -1 reaches insert_item as a negative index
        // and appends.
        return insert_item(record, static_cast<int32_t>(wparam), text);
    case LB_DELETESTRING:
    case CB_DELETESTRING:
        return delete_item(record, wparam);
    case LB_RESETCONTENT:
    case CB_RESETCONTENT:
        clear_items(record);
        return 0;
    case LB_SETSEL:
        // This message carries the item index in lparam and the new state in wparam, the reverse
        // of its neighbours.
        if (!valid_index(record, static_cast<uint64_t>(lparam))) return LB_ERR;
        record->items[lparam].selected = wparam != 0 ? 1 : 0;
        return 0;
    case LB_SETCURSEL:
    case CB_SETCURSEL:
        // An index out of range, -1 included, clears the selection, and the answer is then -1 as
        // well.
        record->selection = valid_index(record, wparam) ? static_cast<int32_t>(wparam) : -1;
        return record->selection;
    case LB_GETSEL:
        if (!valid_index(record, wparam)) return LB_ERR;
        return record->items[wparam].selected;
    case LB_GETCURSEL:
    case CB_GETCURSEL:
        return record->selection;
    case LB_GETTEXT:
    case CB_GETLBTEXT: {
        // The buffer's size is not known here: callers size it with LB_GETTEXTLEN / CB_GETLBTEXTLEN first.
        char* buffer = reinterpret_cast<char*>(lparam);
        if (!valid_index(record, wparam) || !buffer) return LB_ERR;
        size_t length = std::strlen(record->items[wparam].text);
        // The extra byte copies the terminator, which the returned length leaves out; the buffer
        // needs room for length + 1.
        std::memcpy(buffer, record->items[wparam].text, length + 1);
        return static_cast<LRESULT>(length);
    }
    case LB_GETTEXTLEN:
    case CB_GETLBTEXTLEN:
        return text_length(record, wparam);
    case LB_GETCOUNT:
    case CB_GETCOUNT:
        return static_cast<LRESULT>(record->count);
    case LB_DIR:
    case LB_SETITEMHEIGHT:
        return 0;
    case LB_GETTOPINDEX:
        return record->top_index;
    case LB_GETSELITEMS: {
        int32_t* out = reinterpret_cast<int32_t*>(lparam);
        // Read as signed, so a negative capacity fails the test below instead of passing as a huge
        // one.
        int64_t room = static_cast<int64_t>(wparam);
        if (!out || room < 1) return 0;
        int64_t stored = 0;
        for (uint64_t i = 0; i < record->count && stored < room; ++i) {
            // Looks at the per-item flags set by LB_SETSEL, not at record->selection; the two are
            // kept independently.
            if (record->items[i].selected) out[stored++] = static_cast<int32_t>(i);
        }
        return static_cast<LRESULT>(stored);
    }
    case LB_SETTOPINDEX:
        record->top_index = valid_index(record, wparam) ? static_cast<int32_t>(wparam) : 0;
        return 0;
    case LB_GETITEMDATA:
        if (!valid_index(record, wparam)) return LB_ERR;
        return static_cast<LRESULT>(record->items[wparam].item_data);
    case LB_SETITEMDATA:
        if (!valid_index(record, wparam)) return LB_ERR;
        record->items[wparam].item_data = static_cast<uint64_t>(lparam);
        return 0;
    case LB_SETCARETINDEX:
        // The caret shares its field with the current selection, so LB_GETCURSEL reports an index
        // set here.
        record->selection = valid_index(record, wparam) ? static_cast<int32_t>(wparam) : -1;
        return 0;
    default:
        *handled = 0;
        return 0;
    }
}

// Takes 64 bits and narrows only after both limits, themselves 32-bit values, have been applied.
int32_t clamp_position(const ControlState* record, int64_t requested)
{
    int64_t position = requested;
    if (position < record->updown_minimum) position = record->updown_minimum;
    if (position > record->updown_maximum) position = record->updown_maximum;
    return static_cast<int32_t>(position);
}

// The buddy edit is the window created just before the up-down control: its next sibling in the layer's order.
HWND updown_buddy(HWND window)
{
    return ValdrenneGetWindow(window, GW_HWNDNEXT);
}

// Re-reads the position from the buddy's text. Answers 1 when a buddy exists and its text was not acceptable.
int reread_position(ControlState* record)
{
    HWND buddy = updown_buddy(record->window);
    if (!buddy) return 0;
    char text[32] = "";
    GetWindowTextA(buddy, text, sizeof text);
    // Base 10 throughout: "007" is 7. A text without digits leaves end at its start and is refused.
    errno = 0;
    char* end = nullptr;
    // strtoll reports overflow through errno but does not clear it on success, so a stale ERANGE
    // would refuse a good number without the reset above.
    long long value = std::strtoll(text, &end, 10);
    bool acceptable = end != text && *end == '\0' && errno != ERANGE && value >= record->updown_minimum &&
                      value <= record->updown_maximum && value <= INT32_MAX;
    if (!acceptable) return 1;
    record->updown_position = static_cast<int32_t>(value);
    return 0;
}

// Clamps first, then writes the result into the buddy, so the text agrees with the stored
// position: in a range of 0..100 a request for 250 stores 100 and shows "100".
LRESULT set_position(ControlState* record, int64_t requested)
{
    record->updown_position = clamp_position(record, requested);
    if (HWND buddy = updown_buddy(record->window)) {
        char text[32];
        std::snprintf(text, sizeof text, "%d", record->updown_position);
        SetWindowTextA(buddy, text);
    }
    return record->updown_position;
}

LRESULT updown_message(ControlState* record, UINT message, WPARAM wparam, LPARAM lparam, int* handled)
{
    *handled = 1;
    switch (message) {
    case UDM_SETRANGE:
        // The 16-bit casts restore the sign of each half: an lparam of 0xFFF60064 gives a minimum
        // of -10 and a maximum of 100.
        record->updown_minimum = static_cast<int16_t>(HIWORD(static_cast<DWORD>(lparam)));
        record->updown_maximum = static_cast<int16_t>(LOWORD(static_cast<DWORD>(lparam)));
        return 0;
    case UDM_GETRANGE: {
        // Packs the same layout UDM_SETRANGE takes. The mask on the maximum matters when it is
        // negative, as its sign bits would overwrite the minimum in the high word.
        uint32_t packed = (static_cast<uint32_t>(record->updown_minimum) << 16) |
                          (static_cast<uint32_t>(record->updown_maximum) & 0xFFFFu);
        return static_cast<LRESULT>(packed);
    }
    case UDM_SETPOS:
        return set_position(record, static_cast<int16_t>(LOWORD(static_cast<DWORD>(lparam))));
    case UDM_GETPOS: {
        int failed = reread_position(record);
        // The low word holds the position and bit 16 the failure, so -5 with unacceptable text
        // answers 0x1FFFB. Masking keeps a negative position from setting the failure bit by
        // itself.
        uint32_t answer = (static_cast<uint32_t>(record->updown_position) & 0xFFFFu) | (failed ? 0x10000u : 0u);
        return static_cast<LRESULT>(answer);
    }
    case UDM_SETRANGE32:
        record->updown_minimum = static_cast<int32_t>(wparam);
        record->updown_maximum = static_cast<int32_t>(lparam);
        return 0;
    case UDM_GETRANGE32:
        // Either pointer may be null when the caller wants just one limit.
        if (int32_t* minimum = reinterpret_cast<int32_t*>(wparam)) *minimum = record->updown_minimum;
        if (int32_t* maximum = reinterpret_cast<int32_t*>(lparam)) *maximum = record->updown_maximum;
        return 0;
    case UDM_SETPOS32:
        return set_position(record, static_cast<int32_t>(lparam));
    case UDM_GETPOS32: {
        int failed = reread_position(record);
        // The full 32-bit answer has no spare bit for the failure, so it goes out through lparam
        // when a pointer is given.
        if (int32_t* flag = reinterpret_cast<int32_t*>(lparam)) *flag = failed;
        return record->updown_position;
    }
    default:
        *handled = 0;
        return 0;
    }
}

}  // namespace

LRESULT valdrenne_control_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam, int* handled)
{
    int ignored = 0;
    // Gives the helpers a valid target, so they can write *handled without testing it.
    if (!handled) handled = &ignored;
    *handled = 0;
    ClassInfo info = classify(window);
    if (info.family == Family::none) return 0;
    // An edit keeps a record only once its limit is set; every other message of an edit is the default's.
    if (info.family == Family::edit && message != EM_LIMITTEXT) return 0;
    // The record is created before the message is examined, so buttons, lists and up-downs get one
    // even from a message left unhandled. If memory runs out, *handled is still 0 and the default
    // handling takes over.
    ControlState* record = find_or_add_record(window);
    if (!record) return 0;

    switch (info.family) {
    case Family::button:
        if (message == BM_GETCHECK) {
            *handled = 1;
            return record->check_state;
        }
        if (message == BM_SETCHECK) {
            *handled = 1;
            record->check_state = static_cast<int32_t>(wparam);
            return 0;
        }
        return 0;
    case Family::edit:
        *handled = 1;
        record->text_limit = static_cast<int32_t>(wparam);
        return 0;
    case Family::list:
        return list_message(window, record, info.is_listbox, message, wparam, lparam, handled);
    case Family::updown:
        return updown_message(record, message, wparam, lparam, handled);
    case Family::none:
        break;
    }
    return 0;
}

void valdrenne_controls_reset()
{
    ControlState* record = g_controls;
    while (record) {
        // The link has to be read before the record holding it is freed.
        ControlState* next = record->next;
        for (uint64_t i = 0; i < record->count; ++i) std::free(record->items[i].text);
        std::free(record->items);
        std::free(record);
        record = next;
    }
    g_controls = nullptr;
    // The map still points at the freed records; a lookup after the reset would return one if it
    // were not emptied too.
    g_control_index.clear();
}

int insert_item(ControlState* record, int index, const char* text)
{
    // A negative index or one past the end appends: with 3 items, both -1 and 10 give position 3.
    uint64_t position = index < 0 ? record->count : static_cast<uint64_t>(index);
    if (position > record->count) position = record->count;
    // An index must stay representable in the 32-bit answers of the list messages.
    if (record->count >= static_cast<uint64_t>(INT32_MAX)) return LB_ERR;
    // The text is copied before the array is touched, so a failure here leaves the list unchanged.
    char* copy = valdrenne_win32_copy_text(text);
    if (!copy) return LB_ERR;
    if (record->count == record->capacity) {
        uint64_t capacity = record->capacity ? record->capacity * 2 : 16;
        while (capacity < record->count + 1) capacity *= 2;
        // The result is kept apart from record->items until it is checked: a failed realloc leaves
        // the old array valid and still owned by the record.
        ControlItem* grown = static_cast<ControlItem*>(std::realloc(record->items, sizeof(ControlItem) * capacity));
        if (!grown) {
            std::free(copy);
            return LB_ERR;
        }
        std::memset(&grown[record->capacity], 0, sizeof(ControlItem) * static_cast<size_t>(capacity - record->capacity));
        record->items = grown;
        record->capacity = capacity;
    }
    // Opens a slot: with 5 items and position 2, items 2 to 4 move to 3 to 5. The growth step
    // above guarantees the extra slot, and the regions overlap, which calls for memmove.
    std::memmove(&record->items[position + 1], &record->items[position],
                 sizeof(ControlItem) * static_cast<size_t>(record->count - position));
    record->items[position] = ControlItem{copy, 0, 0};
    record->count++;
    return static_cast<int>(position);
}

// Finds the first item that sorts after the text, so equal texts keep their order of arrival: in
// "apple", "Banana", "cherry", a new "banana" gets index 2. This relies on the items being in
// order already; after the last one, the answer is the count.
int sorted_insert_index(const ControlState* record, const char* text)
{
    if (!text) text = "";
    for (uint64_t i = 0; i < record->count; ++i) {
        if (strcasecmp(record->items[i].text, text) > 0) return static_cast<int>(i);
    }
    return static_cast<int>(record->count);
}

// Frees the texts but keeps the array and its capacity, so refilling the list needs no new
// allocation until it outgrows them.
void clear_items(ControlState* record)
{
    for (uint64_t i = 0; i < record->count; ++i) {
        std::free(record->items[i].text);
        record->items[i] = ControlItem{};
    }
    record->count = 0;
    record->selection = -1;
}

// Looks up without creating, so reading a control's state adds no record.
const ControlState* valdrenne_control_state(HWND window)
{
    return find_record(window);
}

int valdrenne_control_item_text(HWND window, int index, char* buffer, int size)
{
    if (buffer && size > 0) buffer[0] = '\0';
    const ControlState* record = find_record(window);
    // A record outlives its window until the reset, so finding one does not prove the control
    // still exists; IsWindow settles that.
    if (!record || !IsWindow(window) || index < 0 || !valid_index(record, static_cast<uint64_t>(index))) return -1;
    const char* text = record->items[index].text;
    size_t length = std::strlen(text);
    if (size > 0) valdrenne_copy_cut_n(buffer, static_cast<size_t>(size), text, length);
    // The uncut length lets the caller detect truncation: an answer of size or more means the text
    // did not fit.
    return static_cast<int>(length);
}
