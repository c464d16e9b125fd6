/*
 * Keeps a table of combat groups for one window and brings it into line with the displayed duel
 * state. Each group lists the child card windows of its attackers and of its blockers, and a card
 * attached to another stands in the same list as its host. On DUEL_MSG_RESTACK the slots of both
 * players are compared with the table; differences come back to the window as its own add and
 * remove messages, the territories show or hide their copy of the card, and the layout runs if
 * something changed. The table is allocated in WM_CREATE and freed in WM_DESTROY, and the window's
 * extra bytes hold its address and count.
 */
#include "duelscreen/duel_attack_window.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "art/mana_symbols.h"
#include "art/palette.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_other.h"
#include "data/global_state.h"
#include "data/global_strings.h"
#include "data/valdrenne_global_strings.h"
#include "duelscreen/duel_attack_layout.h"
#include "duelscreen/duel_card_row_window.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_screen_windows.h"
#include "duelscreen/duel_scrollbar.h"
#include "duelscreen/duel_zone_helpers.h"
#include "win32/buttonclass.h"
#include "win32/gdi_compat.h"
#include "win32/text_copy.h"
#include "win32/winbase_compat.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

AttackWindowResources g_attack_resources{};

namespace {

constexpr int kGroupsSlot = 0;  // pointer store: the group table
// Number of table entries in use. Entries are handed out in order and not given back singly, so
// the used ones are 0 to count - 1.
constexpr int kCountSlot = 4;
constexpr int kExtraBytes = 8;
constexpr int kHelpTopic = 3004;
constexpr UINT kAddAttacker = 1024;
constexpr UINT kAddBlocker = 1025;
constexpr UINT kRemoveBlocker = 1026;
constexpr UINT kRemoveAttacker = 1027;
constexpr UINT kTopLevelAttackers = 1028;
constexpr UINT kSideOf = 1029;
constexpr UINT kAddAttached = 1030;
constexpr UINT kCardIdOf = 1038;
constexpr UINT kWindowOf = 1039;
constexpr UINT kFanOut = 1040;
constexpr UINT kAttackingGroups = 1041;
// Message numbers belong to the receiving window: 1026 removes a blocker here, sets the host in a
// card window and shows or hides a card in a territory. Check the target window before reusing one
// of these constants.
constexpr UINT kCardSetHost = 1026;   // to a card window
constexpr UINT kCardGetHost = 1027;   // to a card window
constexpr UINT kTerritoryShowCard = 1026;
constexpr uint32_t kInvisibleEffect = FLAG_HIDDEN_EFFECT;
// Upper bound on the entries read from a territory's own list, whatever count that window reports.
constexpr int kTerritoryListEntries = 200;
const char kCardClass[] = "TOLVAGAME_CardClass";

AttackGroup* groups_of(HWND window)
{
    return window != nullptr ? reinterpret_cast<AttackGroup*>(ValdrenneGetWindowLongPtrA(window, kGroupsSlot)) : nullptr;
}

int group_count(HWND window)
{
    // Without a table the count is 0, so loops bounded by it do not run and need no null test of
    // their own.
    return groups_of(window) != nullptr ? GetWindowLongA(window, kCountSlot) : 0;
}

bool is_child_of(HWND card, HWND window)
{
    // IsWindow comes first because the handle may have been passed in by message and may already
    // be destroyed.
    return card != nullptr && IsWindow(card) && GetParent(card) == window;
}

// Every card window of the attack window, groups in table order, attackers before blockers.
template <class F>
void for_each_card(HWND window, F visit)
{
    AttackGroup* groups = groups_of(window);
    // The group count is read once, so a group added by the visitor would not be visited in the
    // same pass.
    const int count = group_count(window);
    for (int g = 0; g < count; ++g) {
        for (int i = 0; i < groups[g].attacker_count; ++i)
            if (groups[g].attackers[i] != nullptr) visit(groups[g].attackers[i]);
        for (int i = 0; i < groups[g].blocker_count; ++i)
            if (groups[g].blockers[i] != nullptr) visit(groups[g].blockers[i]);
    }
}

HWND create_card(HWND window, const int* pair)
{
    return ValdrenneCreateWindowExA(0, kCardClass, "Card in attack", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0,
                                    0, window, reinterpret_cast<HMENU>(static_cast<intptr_t>(1)), nullptr,
                                    const_cast<int*>(pair));
}

// The key that brings an attacker and its blockers together. An attacker in slot 7 whose blocking
// value is -1 gets key 7; a blocker whose blocking value is 7 also gets 7 and lands in the same
// group, as does an attacker whose own value is 7. A blocker with -1 keeps -1.
int group_key(const int* pair, bool attacker)
{
    const int key = get_displayed_card_blocking(pair[0], pair[1]);
    return attacker && key == -1 ? pair[1] : key;
}

// Puts a new card window into the group with the card's key, opening a group when none has it.
// Returns 1 when the card is listed on that side, also if it was there before, and 0 when a table
// limit or a failed window creation prevents it.
LRESULT add_card(HWND window, const int* pair, bool attacker)
{
    AttackGroup* groups = groups_of(window);
    if (pair == nullptr || groups == nullptr) return 0;
    HWND shown = nullptr;
    int in_attackers = 0;
    // Only a hit on the requested side counts as already present; the lookup reports the
    // attackers' side first.
    if (find_attack_phase_card_window(window, pair, nullptr, &shown, &in_attackers) && (in_attackers != 0) == attacker)
        return 1;
    HWND card = create_card(window, pair);
    if (card == nullptr) return 0;
    const int key = group_key(pair, attacker);
    int count = group_count(window);
    int g = 0;
    while (g < count && groups[g].key != key) ++g;
    if (g == count) {
        if (count == ATTACK_GROUPS) {
            // The card window exists before its place in the table is known, so both full-table
            // exits must destroy it or it would stay as a child that no group lists.
            ValdrenneDestroyWindow(card);
            return 0;
        }
        // Wipes what an earlier combat left in this entry: clearing the window resets the counts
        // but leaves the old key and handles behind.
        groups[g] = AttackGroup{};
        groups[g].key = key;
        SetWindowLongA(window, kCountSlot, ++count);
    }
    HWND* list = attacker ? groups[g].attackers : groups[g].blockers;
    // A reference, so the increment below updates the group's own counter.
    int32_t& n = attacker ? groups[g].attacker_count : groups[g].blocker_count;
    if (n == ATTACK_GROUP_CARDS) {
        ValdrenneDestroyWindow(card);
        return 0;
    }
    list[n++] = card;
    BringWindowToTop(card);
    return 1;
}

// Removes a window with everything attached to it from every group's list of one side.
LRESULT remove_card(HWND window, WPARAM wparam, LPARAM lparam, bool attacker)
{
    HWND card = nullptr;
    // Two ways to name the card: a player and slot pair in wparam, or, with wparam 0, the card
    // window itself in lparam.
    if (wparam != 0)
        find_attack_phase_card_window(window, reinterpret_cast<const int*>(wparam), nullptr, &card, nullptr);
    else
        card = reinterpret_cast<HWND>(lparam);
    if (!is_child_of(card, window)) return 0;
    AttackGroup* groups = groups_of(window);
    const int count = group_count(window);
    bool removed = false;
    for (int g = 0; g < count; ++g) {
        HWND* list = attacker ? groups[g].attackers : groups[g].blockers;
        int32_t& n = attacker ? groups[g].attacker_count : groups[g].blocker_count;
        bool here = false;
        for (int i = 0; i < n && !here; ++i) here = list[i] == card;
        if (!here) continue;
        // Also destroys the windows attached to the card, and nulls each destroyed window's entry
        // in the list.
        destroy_attack_window_tree(card, list, n);
        // Closes the gaps and keeps the order, since the used entries must be the first n. With A,
        // B, C listed and B attached to A, removing A leaves null, null, C, which becomes C with n
        // = 1. The group stays in the table even when both its lists are empty.
        int kept = 0;
        for (int i = 0; i < n; ++i)
            if (list[i] != nullptr) list[kept++] = list[i];
        for (int i = kept; i < n; ++i) list[i] = nullptr;
        n = kept;
        removed = true;
    }
    return removed ? 1 : 0;
}

// Lists an attached card in the same group and on the same side as its host, so that removing the
// host finds it in the same list. The host must already be a card window of this window. A card
// shown anywhere in the table counts as done and gives 1.
LRESULT add_attached(HWND window, const int* pair, HWND host)
{
    if (pair == nullptr || host == nullptr || !is_child_of(host, window)) return 0;
    if (find_attack_phase_card_window(window, pair, nullptr, nullptr, nullptr)) return 1;
    AttackGroup* groups = groups_of(window);
    const int count = group_count(window);
    for (int g = 0; g < count; ++g) {
        for (int side = 0; side < 2; ++side) {
            HWND* list = side == 0 ? groups[g].attackers : groups[g].blockers;
            int32_t& n = side == 0 ? groups[g].attacker_count : groups[g].blocker_count;
            bool holds = false;
            for (int i = 0; i < n && !holds; ++i) holds = list[i] == host;
            if (!holds) continue;
            HWND card = create_card(window, pair);
            if (card == nullptr) return 0;
            // The link to the host is kept by the card window, not by the table; attack_card_host
            // reads it back.
            SendMessageA(card, kCardSetHost, reinterpret_cast<WPARAM>(host), 0);
            if (n == ATTACK_GROUP_CARDS) {
                ValdrenneDestroyWindow(card);
                return 0;
            }
            list[n++] = card;
            return 1;
        }
    }
    return 0;
}

// Places the cards attached directly to the host in a stack rising behind it. With the host at
// client position 100, 200 and a step of 20, the first card goes to 105, 180 and the second to
// 105, 160. Cards attached to those cards are not moved, as their host is a different window.
void fan_out(HWND window, HWND host)
{
    if (host == nullptr) return;
    RECT rect{};
    ValdrenneGetWindowRect(host, &rect);
    POINT corner{rect.left, rect.top};
    ValdrenneScreenToClient(window, &corner);
    const int step = g_duel_selected_card_window;
    const int x = corner.x + 5;
    int y = corner.y - step;
    HWND anchor = host;
    for_each_card(window, [&](HWND card) {
        if (attack_card_host(card) != host) return;
        // Inserting each card after the previous one in the z-order puts it behind that one, so
        // the lower strip of the stack stays in front.
        ValdrenneSetWindowPos(card, anchor, x, y, g_showlist_smallcard_width, g_showlist_smallcard_height, 0);
        y -= step;
        anchor = card;
    });
}

// Returns the window to its state before a combat: window and minimised bar hidden, card windows
// destroyed, table empty, scroll bar at 0. Hiding comes first, so the cards do not vanish one by
// one on screen. The table's memory is kept for the next combat.
void clear(HWND window)
{
    ValdrenneShowWindow(window, SW_HIDE);
    if (HWND bar = attack_minimised_bar(window)) ValdrenneShowWindow(bar, SW_HIDE);
    AttackGroup* groups = groups_of(window);
    const int count = group_count(window);
    for (int g = 0; g < count; ++g) {
        for (int i = 0; i < groups[g].attacker_count; ++i)
            if (groups[g].attackers[i] != nullptr) ValdrenneDestroyWindow(groups[g].attackers[i]);
        for (int i = 0; i < groups[g].blocker_count; ++i)
            if (groups[g].blockers[i] != nullptr) ValdrenneDestroyWindow(groups[g].blockers[i]);
        groups[g].attacker_count = groups[g].blocker_count = 0;
    }
    SetWindowLongA(window, kCountSlot, 0);
    if (HWND scroll = card_row_scroll_bar(window)) SendMessageA(scroll, SBM_SETPOS, 0, TRUE);
}

// The card window showing the pair in a territory, the human's searched first, and that territory.
HWND territory_card(const int* pair, HWND* territory)
{
    HWND card = nullptr;
    for (HWND candidate : {g_duel_windows.territory[0], g_duel_windows.territory[1]}) {
        if (candidate != nullptr && find_battlefield_card_window(candidate, pair, nullptr, &card)) {
            *territory = candidate;
            return card;
        }
    }
    *territory = nullptr;
    return nullptr;
}

void show_in_territory(HWND territory, HWND card, int show)
{
    if (territory != nullptr && card != nullptr)
        SendMessageA(territory, kTerritoryShowCard, reinterpret_cast<WPARAM>(card), show);
}

// Compares 150 slots for each of the two players with the table and sends this window the add and
// remove messages for what differs. An added attacker or blocker is hidden in its territory; one
// that is removed is shown there again.
void synchronise(HWND window, WPARAM force)
{
    bool changed = false;
    for (int player = 0; player < 2; ++player) {
        for (int slot = 0; slot < 150; ++slot) {
            const int pair[2] = {player, slot};
            const int id = get_displayed_card_internal_id(player, slot);
            const int zone = get_displayed_card_zone(player, slot);
            const uint32_t display_flags = get_displayed_card_display_flags(player, slot);
            HWND here = nullptr;
            int in_attackers = 0;
            find_attack_phase_card_window(window, pair, nullptr, &here, &in_attackers);
            HWND territory = nullptr;
            HWND in_territory = territory_card(pair, &territory);
            // These cards are passed over entirely: one already shown here stays, and one not
            // shown is not added.
            if (id == g_stack_proxy_internal_card_id || zone == 2) continue;
            // Empty slots and cards outside zone 1 do not belong here, nor do cards with the
            // hidden-effect flag while the option to show them is 0. With that option on, the flag
            // alone does not exclude a card.
            if (id == -1 || zone != 1 ||
                ((display_flags & kInvisibleEffect) && g_duel_interface_options.show_invisible_effect_cards == 0)) {
                // Wparam 0 makes the remove handler take the window from lparam; the side found by
                // the lookup selects the list to search.
                if (here != nullptr)
                    changed |= SendMessageA(window, in_attackers ? kRemoveAttacker : kRemoveBlocker, 0,
                                            reinterpret_cast<LPARAM>(here)) != 0;
                show_in_territory(territory, in_territory, 1);
                continue;
            }
            const int ui = get_displayed_card_ui_flags(player, slot);
            // An attached card follows its host instead of its own combat flags. If the host is
            // not shown here the card is left out for now; it is added when the host enters, or on
            // a later pass.
            if (ui & 0x10) {
                if (here != nullptr) continue;
                int host_pair[2] = {-1, -1};
                get_displayed_card_attachment(host_pair, player, slot);
                HWND host = nullptr;
                if (find_attack_phase_card_window(window, host_pair, nullptr, &host, nullptr)) {
                    SendMessageA(window, kAddAttached, reinterpret_cast<WPARAM>(pair), reinterpret_cast<LPARAM>(host));
                    changed = true;
                }
                continue;
            }
            const uint32_t state = get_displayed_card_state(player, slot);
            // The 0x44 state bits overrule the 0x8 display flag but not the 0x8 state bit. State
            // 0x40 with ui 0x8 does not block and counts as an attacker below, while state 0x8
            // blocks whatever ui holds.
            const bool blocks = (!(state & 0x44) && (ui & 0x8)) || (state & 0x8);
            if (blocks) {
                if (here == nullptr) {
                    // The order matters: the card must be in the table before its attachments are
                    // propagated, because that step looks it up here and does nothing if it is
                    // missing.
                    SendMessageA(window, kAddBlocker, reinterpret_cast<WPARAM>(pair), 0);
                    propagate_attack_window_selection(territory, in_territory);
                    show_in_territory(territory, in_territory, 0);
                    changed = true;
                }
            } else if (here != nullptr && !in_attackers) {
                changed |= SendMessageA(window, kRemoveBlocker, 0, reinterpret_cast<LPARAM>(here)) != 0;
                show_in_territory(territory, in_territory, 1);
            }
            const bool attacks = (ui & 0x4) || (state & 0x44);
            if (attacks) {
                if (here == nullptr) {
                    SendMessageA(window, kAddAttacker, reinterpret_cast<WPARAM>(pair), 0);
                    propagate_attack_window_selection(territory, in_territory);
                    show_in_territory(territory, in_territory, 0);
                    changed = true;
                }
            } else if (here != nullptr && in_attackers) {
                changed |= SendMessageA(window, kRemoveAttacker, 0, reinterpret_cast<LPARAM>(here)) != 0;
                show_in_territory(territory, in_territory, 1);
            }
        }
    }
    // A nonzero force asks for a new layout even if the set of cards is the same.
    if (force || changed) layout_attack_phase_window(window);
}

// Copies the group's attackers that have no host, so attached cards are left out, and returns how
// many. Keys are unique in the table, so at most ATTACK_GROUP_CARDS handles are written and the
// caller's array must have room for that many. Key -1 is refused.
LRESULT top_level_attackers(HWND window, WPARAM key, LPARAM lparam)
{
    HWND* out = reinterpret_cast<HWND*>(lparam);
    if (static_cast<uint32_t>(key) == 0xFFFFFFFFu || out == nullptr) return 0;
    AttackGroup* groups = groups_of(window);
    const int count = group_count(window);
    int copied = 0;
    for (int g = 0; g < count; ++g) {
        if (groups[g].key != static_cast<int32_t>(key)) continue;
        for (int i = 0; i < groups[g].attacker_count; ++i)
            if (groups[g].attackers[i] != nullptr && attack_card_host(groups[g].attackers[i]) == nullptr)
                out[copied++] = groups[g].attackers[i];
    }
    return copied;
}

// Gives 1 for a card among the attackers, 0 among the blockers, and -1 when it is not a child of
// this window or no list holds it. Callers must therefore test for -1 and not just for nonzero.
LRESULT side_of(HWND window, HWND card)
{
    if (!is_child_of(card, window)) return -1;
    int result = -1;
    AttackGroup* groups = groups_of(window);
    const int count = group_count(window);
    for (int g = 0; g < count && result == -1; ++g) {
        for (int i = 0; i < groups[g].attacker_count && result == -1; ++i)
            if (groups[g].attackers[i] == card) result = 1;
        for (int i = 0; i < groups[g].blocker_count && result == -1; ++i)
            if (groups[g].blockers[i] == card) result = 0;
    }
    return result;
}

void load_menu_texts()
{
    AttackWindowResources& r = g_attack_resources;
    const int n = load_text_with_tab_escapes(global_ui_strings_filename, "MENU_ATTACK");
    // The second load reuses g_text_lines, so the first pair must be copied out before it. A line
    // the file lacks becomes an empty text.
    valdrenne_copy_cut(r.minimise_text, sizeof(r.minimise_text), n > 0 ? g_text_lines[0] : "");
    valdrenne_copy_cut(r.help_text, sizeof(r.help_text), n > 1 ? g_text_lines[1] : "");
    const int m = load_text_with_tab_escapes(global_ui_strings_filename, "MENU_MINIMIZEDATTACK");
    valdrenne_copy_cut(r.restore_text, sizeof(r.restore_text), m > 0 ? g_text_lines[0] : "");
    valdrenne_copy_cut(r.bar_help_text, sizeof(r.bar_help_text), m > 1 ? g_text_lines[1] : "");
}

LRESULT create(HWND window)
{
    SetWindowLongA(window, kCountSlot, 0);
    // Zeroed memory is a valid empty table: counts 0 and handles null.
    auto* groups = static_cast<AttackGroup*>(std::calloc(ATTACK_GROUPS, sizeof(AttackGroup)));
    // Returning -1 from WM_CREATE makes the creation of the window fail.
    if (groups == nullptr) return -1;
    ValdrenneSetWindowLongPtrA(window, kGroupsSlot, reinterpret_cast<LONG_PTR>(groups));
    HWND scroll = ValdrenneCreateWindowExA(0, "TOLVAGAME_ScrollbarClass", "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, window,
                                           nullptr, nullptr, nullptr);
    if (scroll != nullptr) {
        SendMessageA(scroll, SCROLLBAR_MSG_SET_TRACK, reinterpret_cast<WPARAM>(g_attack_resources.track), 1);
        SendMessageA(scroll, SCROLLBAR_MSG_SET_THUMB, reinterpret_cast<WPARAM>(g_attack_resources.thumb), 6);
    }
    HWND strip = ValdrenneCreateWindowExA(0, "AttackSwordShield", "", WS_POPUP | WS_CAPTION, 0, 0, 0, 0,
                                          GetParent(window), nullptr, nullptr, nullptr);
    HWND bar = ValdrenneCreateWindowExA(0, "AttackMinimized", "", WS_POPUP, 0, 0, 0, 0, window, nullptr, nullptr, nullptr);
    if (scroll == nullptr || strip == nullptr || bar == nullptr) {
        // The strip was created under this window's parent, so it would not go away with this
        // window and has to be destroyed here.
        if (strip != nullptr) ValdrenneDestroyWindow(strip);
        // Clearing the slot before the free matters: WM_DESTROY can still arrive after a failed
        // creation, and it then finds null instead of freeing the table twice.
        ValdrenneSetWindowLongPtrA(window, kGroupsSlot, 0);
        std::free(groups);
        return -1;
    }
    return 0;
}

void paint_frame(HWND window)
{
    paint_attack_window_frame(window, false);
}

// Offers for_each_card as a plain function with a value to pass along, the form the shared card
// row code takes in its table of callbacks.
void visit_cards(HWND window, void (*visit)(HWND, LPARAM), LPARAM value)
{
    for_each_card(window, [&](HWND card) { visit(card, value); });
}

AttackWindowResources& r = g_attack_resources;
// The menu and the minimised picture are given by address because registration fills them only
// after this table has been built.
const CardRowWindowKind kAttackKind = {&r.menu,   r.minimise_text,          r.help_text, kHelpTopic, "AttackMinimized",
                                       &r.minimised, "WINBK_AttackMin.pic", true,       paint_frame, visit_cards};
const MinimisedBarKind kBarKind = {&kAttackKind, r.restore_text, r.bar_help_text, BLACK_BRUSH, g_ui_cue_other[0]};

}  // namespace

int register_TOLVAGAME_AttackClass(const char* class_name)
{
    WNDCLASSA window_class{};
    window_class.style = CS_SAVEBITS;
    window_class.lpfnWndProc = wndproc_TOLVAGAME_AttackClass;
    window_class.cbWndExtra = kExtraBytes;
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
    window_class.lpszClassName = class_name;
    bool registered = RegisterClassA(&window_class) != 0;
    WNDCLASSA strip_class = window_class;
    strip_class.style = CS_SAVEBITS | CS_VREDRAW;
    strip_class.lpfnWndProc = wndproc_AttackSwordShield;
    strip_class.cbWndExtra = 0;
    strip_class.lpszClassName = "AttackSwordShield";
    // RegisterClassA stands before the && so that the class is registered even when an earlier one
    // failed; the other order would skip the call.
    registered = RegisterClassA(&strip_class) != 0 && registered;
    WNDCLASSA bar_class = strip_class;
    bar_class.style = CS_VREDRAW | CS_HREDRAW;
    bar_class.lpfnWndProc = wndproc_AttackMinimized;
    bar_class.lpszClassName = "AttackMinimized";
    registered = RegisterClassA(&bar_class) != 0 && registered;

    AttackWindowResources& r = g_attack_resources;
    // Resources are made only where the field is still null, so calling this again does not leak
    // or replace what exists.
    if (r.menu == nullptr) r.menu = ValdrenneCreatePopupMenu();
    load_menu_texts();
    struct Picture {
        HBITMAP* slot;
        const char* name;
    };
    for (const Picture& p : {Picture{&r.background, "WINBK_Attack.pic"}, Picture{&r.sword, "WINBK_AttackSword.pic"},
                             Picture{&r.shield, "WINBK_AttackShield.pic"}, Picture{&r.track, "WINBK_AttackBones.pic"},
                             Picture{&r.thumb, "WINBK_AttackRats.pic"}, Picture{&r.minimised, "WINBK_AttackMin.pic"}})
        if (*p.slot == nullptr) *p.slot = load_duel_art_picture(p.name);
    // Palette indices, entry 0 for side 0 and entry 1 for side 1: outer_pen[0] is drawn with index
    // 124 and outer_pen[1] with 47.
    static const int kOuter[2] = {124, 47}, kBand[2] = {180, 211}, kHighlight[2] = {80, 215}, kCaption[2] = {118, 58};
    bool drawn = true;
    for (int side = 0; side < 2; ++side) {
        if (r.outer_pen[side] == nullptr) r.outer_pen[side] = CreatePen(PS_SOLID, 1, PALETTEINDEX(kOuter[side]));
        if (r.band_pen[side] == nullptr) r.band_pen[side] = CreatePen(PS_SOLID, 1, PALETTEINDEX(kBand[side]));
        if (r.highlight_pen[side] == nullptr) r.highlight_pen[side] = CreatePen(PS_SOLID, 1, PALETTEINDEX(kHighlight[side]));
        if (r.caption_brush[side] == nullptr) r.caption_brush[side] = ValdrenneCreateSolidBrush(PALETTEINDEX(kCaption[side]));
        drawn = drawn && r.outer_pen[side] != nullptr && r.band_pen[side] != nullptr && r.highlight_pen[side] != nullptr &&
                r.caption_brush[side] != nullptr;
    }
    // A menu or picture that could not be made does not count as failure; only the classes, pens
    // and brushes decide.
    return registered && drawn ? 1 : 0;
}

void destroy_TOLVAGAME_AttackClass()
{
    AttackWindowResources& r = g_attack_resources;
    if (r.menu != nullptr) ValdrenneDestroyMenu(r.menu);
    for (HBITMAP picture : {r.background, r.sword, r.shield, r.track, r.thumb, r.minimised})
        if (picture != nullptr) ValdrenneDeleteObject(picture);
    for (int side = 0; side < 2; ++side)
        for (HGDIOBJ object : {static_cast<HGDIOBJ>(r.outer_pen[side]), static_cast<HGDIOBJ>(r.band_pen[side]),
                               static_cast<HGDIOBJ>(r.highlight_pen[side]), static_cast<HGDIOBJ>(r.caption_brush[side])})
            if (object != nullptr) ValdrenneDeleteObject(object);
    // With the fields null again, a later registration makes everything anew instead of keeping
    // deleted handles.
    r = AttackWindowResources{};
}

int find_attack_phase_card_window(HWND window, const int* pair, int* out_card_id, HWND* out_window, int* out_in_attackers)
{
    // The outputs get their not-found values before any check, so each early return leaves them
    // defined.
    if (out_card_id != nullptr) *out_card_id = -1;
    if (out_window != nullptr) *out_window = nullptr;
    if (out_in_attackers != nullptr) *out_in_attackers = 0;
    AttackGroup* groups = groups_of(window);
    if (groups == nullptr || pair == nullptr) return 0;
    const int count = group_count(window);
    for (int g = 0; g < count; ++g) {
        for (int side = 0; side < 2; ++side) {
            const HWND* list = side == 0 ? groups[g].attackers : groups[g].blockers;
            const int n = side == 0 ? groups[g].attacker_count : groups[g].blocker_count;
            for (int i = 0; i < n; ++i) {
                if (!card_window_matches_player_and_card(list[i], pair)) continue;
                if (out_card_id != nullptr) *out_card_id = get_card_window_displayed_card_id(list[i]);
                if (out_window != nullptr) *out_window = list[i];
                if (out_in_attackers != nullptr) *out_in_attackers = side == 0 ? 1 : 0;
                return 1;
            }
        }
    }
    return 0;
}

HWND attack_card_host(HWND card_window)
{
    return card_window != nullptr ? reinterpret_cast<HWND>(SendMessageA(card_window, kCardGetHost, 0, 0)) : nullptr;
}

// Walks the territory's list for cards whose host is the given window, adds each to the attack
// window under the window shown there, then does the same for that card. With B attached to A and
// C to B, a call for A adds B, and the nested call for B adds C.
void propagate_attack_window_selection(HWND territory, HWND card_window)
{
    if (territory == nullptr || card_window == nullptr) return;
    HWND attack = g_duel_windows.attack;
    int pair[2] = {-1, -1};
    SendMessageA(card_window, DUEL_MSG_CARD_PAIR, reinterpret_cast<WPARAM>(pair), 0);
    HWND shown = nullptr;
    // The card itself must already be in the attack window. With no attack window at all the
    // lookup also gives 0 and nothing happens.
    if (!find_attack_phase_card_window(attack, pair, nullptr, &shown, nullptr)) return;
    // The territory's own list of card windows, in its order.
    const HWND* list = reinterpret_cast<const HWND*>(ValdrenneGetWindowLongPtrA(territory, 0));
    int count = GetWindowLongA(territory, 4);
    if (list == nullptr || count <= 0) return;
    if (count > kTerritoryListEntries) count = kTerritoryListEntries;
    for (int i = 0; i < count; ++i) {
        HWND attached = list[i];
        if (attached == nullptr || attack_card_host(attached) != card_window) continue;
        int attached_pair[2] = {-1, -1};
        SendMessageA(attached, DUEL_MSG_CARD_PAIR, reinterpret_cast<WPARAM>(attached_pair), 0);
        SendMessageA(attack, kAddAttached, reinterpret_cast<WPARAM>(attached_pair), reinterpret_cast<LPARAM>(shown));
        propagate_attack_window_selection(territory, attached);
    }
}

namespace {

// Hosts come from the displayed attachments, which a damaged state could make circular: no chain of hosts is
// followed further than the windows there are.
int destroy_tree(HWND window, HWND* list, int count, int depth)
{
    // Depth starts at 0 and grows by one per host link, so a circular chain ends once it exceeds
    // the number of entries.
    if (depth > count) return 0;
    // For C on B on A the order is C, B, A. Deeper calls null entries of this same list, which is
    // why each entry is tested for null before it is asked for its host.
    for (int i = 0; i < count; ++i)
        if (list[i] != nullptr && list[i] != window && attack_card_host(list[i]) == window)
            destroy_tree(list[i], list, count, depth + 1);
    for (int i = 0; i < count; ++i) {
        if (list[i] != window) continue;
        ValdrenneDestroyWindow(window);
        list[i] = nullptr;
        return 1;
    }
    return 0;
}

// Counts one for each card attached to the given card plus whatever is attached to those: with B
// on A and C on B the answer for A is 2. The depth limit stops a circular chain.
int descendants(HWND window, HWND card, int depth, int limit)
{
    if (card == nullptr || depth > limit) return 0;
    int total = 0;
    for_each_card(window, [&](HWND other) {
        if (other != card && attack_card_host(other) == card) total += 1 + descendants(window, other, depth + 1, limit);
    });
    return total;
}

}  // namespace

int destroy_attack_window_tree(HWND window, HWND* list, int count)
{
    if (window == nullptr || list == nullptr) return 0;
    return destroy_tree(window, list, count, 0);
}

int count_attack_phase_hidden_descendants(HWND window, HWND card_window)
{
    // The number of cards shown serves as the depth limit, since a chain without a loop cannot be
    // longer than that.
    int cards = 0;
    for_each_card(window, [&](HWND) { ++cards; });
    return descendants(window, card_window, 0, cards);
}

int attack_group_count(HWND window)
{
    return group_count(window);
}

// Points into the live table: later messages change what it shows, and it must not be used after
// the window is destroyed.
const AttackGroup* attack_group(HWND window, int index)
{
    AttackGroup* groups = groups_of(window);
    if (groups == nullptr || index < 0 || index >= group_count(window)) return nullptr;
    return &groups[index];
}

LRESULT wndproc_TOLVAGAME_AttackClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        return create(window);
    case WM_DESTROY: {
        AttackGroup* groups = groups_of(window);
        // The slot is emptied first, so a message handled later sees no table and a count of 0.
        ValdrenneSetWindowLongPtrA(window, kGroupsSlot, 0);
        std::free(groups);
        return 0;
    }
    case WM_ACTIVATE: {
        // Passing the active state on makes the strip's caption change together with this window,
        // although the strip is a window of its own.
        const int active = LOWORD(wparam) == WA_ACTIVE || LOWORD(wparam) == WA_CLICKACTIVE ? 1 : 0;
        if (HWND strip = attack_sword_shield_strip(window)) SendMessageA(strip, WM_NCACTIVATE, active, 0);
        return DefWindowProcA(window, message, wparam, lparam);
    }
    case WM_ERASEBKGND:
        tile_card_row_background(window, reinterpret_cast<HDC>(wparam), &g_attack_resources.background,
                                 "WINBK_Attack.pic", BLACK_BRUSH);
        return 1;
    case WM_SHOWWINDOW:
        if (HWND strip = attack_sword_shield_strip(window)) ValdrenneShowWindow(strip, wparam ? SW_SHOW : SW_HIDE);
        ask_prompt_to_place_itself();
        return DefWindowProcA(window, message, wparam, lparam);
    case WM_NCCALCSIZE: {
        // With wparam TRUE lparam points to NCCALCSIZE_PARAMS, whose first member is the proposed
        // rectangle, so this cast holds for both forms of the message.
        RECT* proposed = reinterpret_cast<RECT*>(lparam);
        const LONG left = proposed != nullptr ? proposed->left : 0;
        const LRESULT result = DefWindowProcA(window, message, wparam, lparam);
        if (proposed != nullptr) proposed->left = left;  // no left border: the strip's frame continues it
        return result;
    }
    case kAddAttacker:
        return add_card(window, reinterpret_cast<const int*>(wparam), true);
    case kAddBlocker:
        return add_card(window, reinterpret_cast<const int*>(wparam), false);
    case kRemoveBlocker:
        return remove_card(window, wparam, lparam, false);
    case kRemoveAttacker:
        return remove_card(window, wparam, lparam, true);
    case kTopLevelAttackers:
        return top_level_attackers(window, wparam, lparam);
    case kSideOf:
        return side_of(window, reinterpret_cast<HWND>(wparam));
    case kAddAttached:
        return add_attached(window, reinterpret_cast<const int*>(wparam), reinterpret_cast<HWND>(lparam));
    case DUEL_MSG_RESET:
        clear(window);
        return 0;
    case kCardIdOf: {
        int id = -1;
        find_attack_phase_card_window(window, reinterpret_cast<const int*>(wparam), &id, nullptr, nullptr);
        return id;
    }
    case kWindowOf: {
        HWND card = nullptr;
        find_attack_phase_card_window(window, reinterpret_cast<const int*>(wparam), nullptr, &card, nullptr);
        return reinterpret_cast<LRESULT>(card);
    }
    case kFanOut:
        fan_out(window, reinterpret_cast<HWND>(wparam));
        return 0;
    case kAttackingGroups: {
        int attacking = 0;
        // Groups whose attackers have all been removed stay in the table, so the table's count
        // would be too high here.
        for (int g = 0; g < group_count(window); ++g)
            if (groups_of(window)[g].attacker_count != 0) ++attacking;
        return attacking;
    }
    case DUEL_MSG_RESTACK:
        synchronise(window, wparam);
        return 0;
    // Refreshes the windows showing one card: nonzero lparam sends them DUEL_MSG_UPDATE, zero only
    // asks for a repaint without erasing the background.
    case 1078: {
        const int* pair = reinterpret_cast<const int*>(wparam);
        if (pair == nullptr) return 0;
        for_each_card(window, [&](HWND card) {
            if (!card_window_matches_player_and_card(card, pair)) return;
            if (lparam != 0)
                SendMessageA(card, DUEL_MSG_UPDATE, 0, 0);
            else
                InvalidateRect(card, nullptr, FALSE);
        });
        return 0;
    }
    default: {
        LRESULT result = 0;
        // Messages not handled above go first to the code shared by card row windows, and to
        // Windows only if that declines them.
        if (handle_card_row_window_message(kAttackKind, window, message, wparam, lparam, &result)) return result;
        return DefWindowProcA(window, message, wparam, lparam);
    }
    }
}

LRESULT wndproc_AttackMinimized(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return card_row_minimised_bar_message(kBarKind, window, message, wparam, lparam);
}
