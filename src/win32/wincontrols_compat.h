// State and messages of the built-in control classes: a button's check state, an edit's text limit, the items
// and selection of list boxes and combo boxes, and an up-down control's range and position.
//
// builtin_wndproc offers every message of a built-in control here first; what is not handled goes on to
// DefWindowProcA, which also keeps the window text of every one of these classes. STATIC and SCROLLBAR
// controls keep no state here.
#pragma once

#include "win32/win32_compat.h"

#include <cstdint>

struct ControlItem {
    char* text;          // owned, never NULL while the item exists
    uint64_t item_data;  // LB_SETITEMDATA
    int32_t selected;    // for multiple-selection list boxes
};

// One per control that has received a message of its class family; records live until the layer reset
// (window handles are never reused before it).
struct ControlState {
    ControlState* next;
    HWND window;
    ControlItem* items;  // owned
    uint64_t count;
    uint64_t capacity;  // 16 at the first growth, then doubling
    int32_t selection;  // -1 none
    int32_t top_index;
    int32_t check_state;  // BUTTON
    int32_t text_limit;   // EDIT: recorded by EM_LIMITTEXT, never enforced
    int32_t updown_minimum;
    int32_t updown_maximum;
    int32_t updown_position;
};

// Clears *handled, then answers the message when the control's class handles it and sets *handled.
LRESULT valdrenne_control_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam, int* handled);
// Frees every record with its items (the layer reset).
void valdrenne_controls_reset();

// The list operations behind the messages.
int insert_item(ControlState* record, int index, const char* text);  // the index, or -1
int sorted_insert_index(const ControlState* record, const char* text);
void clear_items(ControlState* record);

// ---- readers for the layer and the ImGui bridge ----
// The record of a control, or NULL when it has none yet.
const ControlState* valdrenne_control_state(HWND window);
// Sized read of a list box or combo box item: copies at most size - 1 characters and a terminator into the
// buffer (when it is given and size > 0) and answers the item's full length; -1 for a control without items
// or a bad index. Drawing code reads item texts here instead of through LB_GETTEXT, whose buffer has no size.
int valdrenne_control_item_text(HWND window, int index, char* buffer, int size);
