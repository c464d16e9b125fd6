/*
 * Runs the small card windows of the duel screen: it paints a card, notices when its record has
 * changed, and turns mouse presses into choices, drags and a popup menu. A window stores its
 * player and card numbers, a copy of the record it last painted and two links to other windows in
 * its own window data, from creation to destruction. Painting works under the render lock and
 * renews the copy; updates compare against it to choose between a full repaint, a new title bar
 * and nothing. A click is mapped to the card it reaches, checked against the action request and
 * posted to the main window as a player and card pair. The menu, its texts and the posted packet
 * are shared by the class, which has to be registered before a menu can open.
 */
#include "duelscreen/duel_card_window.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "art/cardartlib_main.h"
#include "art/drawing.h"
#include "art/palette.h"
#include "data/card_db.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_other.h"
#include "data/global_state.h"
#include "data/valdrenne_global_strings.h"
#include "duel/duel_card_state.h"
#include "duel/duel_globals.h"
#include "duel/duel_mana.h"
#include "duel/duel_stack.h"
#include "duelscreen/duel_card_cue_texts.h"
#include "duelscreen/duel_dib_rotate.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_attack_window.h"
#include "duelscreen/duel_face_window.h"
#include "duelscreen/duel_host.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_main_window.h"
#include "duelscreen/duel_screen_windows.h"
#include "duelscreen/duel_small_card.h"
#include "duelscreen/duel_small_card_title.h"
#include "duelscreen/duel_window_support.h"
#include "duelscreen/duel_zone_helpers.h"
#include "win32/buttonclass.h"
#include "win32/gdi_compat.h"
#include "win32/winbase_compat.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_pump.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_timers.h"

HMENU g_cardclass_popup_menu = nullptr;
HMENU g_cardclass_alternate_card_submenu = nullptr;
// Holds the window between a double-click and the release that completes it, and is null
// otherwise. A new press on that window or its destruction clears it.
HWND g_pending_double_click_card = nullptr;
// The main window gets a pointer to this packet through a posted message and reads it after the
// sender has returned, so it can't be a local variable. The next choice overwrites it.
SelectionPacket g_cardclass_click_action_result;
// Entry i is line i of the text section, so the indices used while filling the menu depend on the
// order of the lines in the text file.
char g_cardclass_menu_texts[9][112];
char g_cardclass_band_prompts[4][112];
char g_cardclass_block_prompts[4][112];

namespace {

constexpr int kSnapshotBytes = static_cast<int>(sizeof(CardInstance));
// Compared with the horizontal and vertical movement added together: 2 + 2 is still a click, 3 + 2
// is a drag.
constexpr int kDragSlack = 4;
constexpr int kDragDeadZone = 5;

enum class Parent { Hand, Territory, Combat, Graveyard, Other };

struct ParentInfo {
    Parent kind;
    int side;  // 0 the human's, 1 the computer's, -1 neither
};

// Each comparison first rules out a null parent, which would otherwise match the slot of a window
// that does not exist.
ParentInfo parent_of(HWND window)
{
    HWND parent = GetParent(window);
    const DuelScreenWindows& w = g_duel_windows;
    for (int side = 0; side < 2; ++side) {
        if (parent != nullptr && parent == w.hand[side]) return {Parent::Hand, side};
        if (parent != nullptr && parent == w.territory[side]) return {Parent::Territory, side};
        if (parent != nullptr && parent == w.graveyard[side]) return {Parent::Graveyard, side};
    }
    if (parent != nullptr && parent == w.attack) return {Parent::Combat, -1};
    return {Parent::Other, -1};
}

// A pair holds either a face (a player with card -1), a card back (both -1) or a real record
// (neither -1).
bool is_face(int player, int card)
{
    return player != -1 && card == -1;
}

bool has_record(int player, int card)
{
    return player != -1 && card != -1;
}

CardInstance* snapshot_of(HWND window)
{
    return reinterpret_cast<CardInstance*>(ValdrenneGetWindowLongPtrA(window, CARD_WINDOW_SNAPSHOT));
}

// An inclusive range test, which relies on the ids of the display cards lying together between
// these two.
bool is_display_id(int card_id)
{
    return card_id >= g_damage_display_internal_card_id && card_id <= g_multiblock_display_internal_card_id;
}

// The player's face on the player card window, in a black frame.
void draw_face(HDC dc, const RECT& rect, int player)
{
    draw_duel_face_window(dc, &rect, player == 1 ? 1 : 0);
    FrameRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

// Composes an ordinary or activation card in the shared off-screen surface, so that its layers never show half
// done, and copies the square to the window once. Without the surface the card is drawn straight onto the window.
template <class Compose>
void compose_offscreen(HDC paint_dc, const RECT& client, Compose compose)
{
    HDC off = g_shared_offscreen_dc;
    if (off == nullptr) {
        compose(paint_dc);
        return;
    }
    ApplyCardArtPaletteToDc(off);
    compose(off);
    ValdrenneBitBlt(paint_dc, 0, 0, client.right, client.bottom, off, 0, 0, SRCCOPY);
}

// A tapped card lies on its side, but its name stays level along its top, over the strip that the next card of a
// stack leaves in view (a stack step high): without it a column of tapped lands shows only the turned frames' edges
// and the first letters of their names running down. The strip is the card's own title band, dimmed, so that the
// column also shows which of its cards are tapped. Its top row holds the id tag; the body turns without it.
void paint_tapped_card(HDC paint_dc, const RECT& client, int player, int card, bool show_tags)
{
    const bool highlighted = (get_displayed_card_display_flags(player, card) & 0x20000) != 0;
    // Shared by both routes. Off screen these marks are drawn before the turn, so they turn with
    // the body.
    auto overlays = [&](HDC dc) {
        draw_target_canttarget(dc, &client, is_displayed_card_targetted(player, card),
                               is_displayed_card_untargetable(player, card));
        draw_card_highlight_frame(dc, &client, highlighted);
        draw_will_untap_overlay(dc, &client, get_displayed_card_untap_status(player, card));
    };
    HDC off = g_shared_offscreen_dc;
    // The turn works on the surface's pixels in memory. Without the surface or its bits, the card
    // and its marks go straight to the window and the steps below are skipped.
    if (off == nullptr || g_shared_offscreen_bits == nullptr) {
        draw_cardclass_small_card(paint_dc, &client, player, card, 0, 0);
        overlays(paint_dc);
        draw_id_tag(paint_dc, &client, player, card, show_tags);
        return;
    }
    ApplyCardArtPaletteToDc(off);
    // Without a known stack step the strip is a fixed share of the width: for a card 140 wide, 140
    // * 33 / 280 = 16 rows. The clamp that follows keeps the strip from reaching beyond the card's
    // own height.
    const int step = g_duel_selected_card_window > 0 ? g_duel_selected_card_window : client.right * 33 / 280;
    const int rows = std::clamp(step, 0, static_cast<int>(client.bottom));
    std::vector<uint32_t> band(static_cast<size_t>(client.right) * static_cast<size_t>(rows));
    draw_cardclass_small_card_titled(off, &client, player, card, 0, 0, false);
    // GDI may hold drawing calls back in a batch. They have to be finished before the pixels are
    // read directly, here and again before the turn.
    GdiFlush();
    // The title strip is saved while the card is still upright and before the marks are drawn, so
    // that it comes back level and without them.
    save_dib_rows(&g_duel_backbuffer_bmi.bmiHeader, g_shared_offscreen_bits, &client, rows, band.data());
    overlays(off);
    GdiFlush();
    rotate_dib_rect_clockwise(&g_duel_backbuffer_bmi.bmiHeader, g_shared_offscreen_bits, &client);
    restore_dib_rows(&g_duel_backbuffer_bmi.bmiHeader, g_shared_offscreen_bits, &client, rows, band.data(), true);
    // The name goes on after the turn so that it reads level. The highlight frame is drawn a
    // second time because the restored strip has covered its upper part.
    draw_cardclass_small_card_name(off, &client, player, card);
    draw_card_highlight_frame(off, &client, highlighted);
    draw_id_tag(off, &client, player, card, show_tags);
    ValdrenneBitBlt(paint_dc, 0, 0, client.right, client.bottom, off, 0, 0, SRCCOPY);
}

// Whether a card of the same window lying above this one covers the corner where its power and toughness stand (a
// card of the hand's fan under the next one): the figures would show there only in slivers between the cards
// above, so they are left out.
bool figures_covered(HWND window)
{
    RECT own{};
    ValdrenneGetWindowRect(window, &own);
    // The corner is the right 40 percent and the lowest 20 percent: for a card of 100 x 100 at the
    // origin, x from 60 to 100 and y from 80 to 100.
    const RECT corner{own.left + (own.right - own.left) * 6 / 10, own.top + (own.bottom - own.top) * 8 / 10, own.right,
                      own.bottom};
    // GW_HWNDPREV leads to the siblings higher in the z-order, so cards lying below this one are
    // not looked at.
    for (HWND above = ValdrenneGetWindow(window, GW_HWNDPREV); above != nullptr;
         above = ValdrenneGetWindow(above, GW_HWNDPREV)) {
        if (!IsWindowVisible(above)) continue;
        RECT r{};
        ValdrenneGetWindowRect(above, &r);
        // The strict comparisons mean that rectangles which only share an edge do not count as
        // covering.
        if (r.left < corner.right && corner.left < r.right && r.top < corner.bottom && corner.top < r.bottom) return true;
    }
    return false;
}

void paint_card_window(HWND window)
{
    // Asked before painting begins, because painting is clipped to the invalid area. If only a
    // corner was uncovered but the record has changed, the whole window must be invalid, or old
    // and new parts would stand side by side.
    if (SendMessageA(window, CARD_MSG_CHANGED, 0, 0) != 0) InvalidateRect(window, nullptr, FALSE);
    // Held until painting has ended, so that the many separate reads of the displayed state and
    // the use of the shared surface belong to one moment.
    ValdrenneEnterCriticalSection(&g_card_render_lock);
    RECT client{};
    ValdrenneGetClientRect(window, &client);
    PAINTSTRUCT ps;
    HDC dc = begin_duel_window_paint(window, &ps, client);
    if (dc != nullptr) {
        int pair[2];
        card_window_pair(window, pair);
        const int player = pair[0], card = pair[1];
        const bool show_tags = g_duel_interface_options.show_id_tags_on_cards != 0;
        bool drew_card = false;
        if (player == -1 && card == -1) {
            DrawCardBack(dc, &client);
        } else if (card == -1) {
            draw_face(dc, client, player);
        } else {
            const int card_id = get_displayed_card_id(player, card);
            // An id outside the card range draws nothing and leaves drew_card false, so the stored
            // copy still describes the last real picture.
            if (card_id != -1 && card_id < global_available_slots) {
                drew_card = true;
                int source[2] = {-1, -1};
                if (card_id == g_card_back_display_internal_card_id) {
                    DrawCardBack(dc, &client);
                    draw_small_card_title_within(dc, &client, g_ui_card_titles[4],
                                                 static_cast<int>(get_displayed_card_title_flags(player, card)), 1,
                                                 small_card_title_right(&client, player, card));
                } else if (is_display_id(card_id) && card_id != g_activation_display_internal_card_id) {
                    // Activation cards are kept out of this branch because they are composed
                    // together with their parent card below.
                    draw_special_effect_small_card(dc, &client, card_id, player, card);
                    draw_card_highlight_frame(dc, &client, (get_displayed_card_display_flags(player, card) & 0x20000) != 0);
                    draw_target_canttarget(dc, &client, is_displayed_card_targetted(player, card),
                                           is_displayed_card_untargetable(player, card));
                    // The tag names the card that the effect's picture comes from, not the effect
                    // card itself.
                    get_displayed_card_display_pic_info(source, player, card);
                    draw_id_tag(dc, &client, source[0], source[1], show_tags);
                } else if (card_id == g_activation_display_internal_card_id) {
                    get_displayed_card_parent(source, player, card);
                    compose_offscreen(dc, client, [&](HDC off) {
                        draw_activation_small_card(off, &client, card_id, player, card, source[0], source[1]);
                        draw_target_canttarget(off, &client, is_displayed_card_targetted(player, card),
                                               is_displayed_card_untargetable(player, card));
                        draw_id_tag(off, &client, source[0], source[1], show_tags);
                    });
                } else if ((get_displayed_card_ui_flags(player, card) & 0x2) != 0) {
                    paint_tapped_card(dc, client, player, card, show_tags);
                } else {
                    // Only cards in a hand can lose their figures; in other places they are drawn
                    // even when another card overlaps the corner.
                    const bool figures = parent_of(window).kind != Parent::Hand || !figures_covered(window);
                    compose_offscreen(dc, client, [&](HDC off) {
                        draw_cardclass_small_card(off, &client, player, card, 0, 0, figures);
                        draw_target_canttarget(off, &client, is_displayed_card_targetted(player, card),
                                               is_displayed_card_untargetable(player, card));
                        draw_card_highlight_frame(off, &client,
                                                  (get_displayed_card_display_flags(player, card) & 0x20000) != 0);
                        draw_will_untap_overlay(off, &client, get_displayed_card_untap_status(player, card));
                        draw_id_tag(off, &client, player, card, show_tags);
                    });
                }
            }
        }
        if (drew_card) {
            // The copy is renewed after drawing and still under the lock, so later comparisons are
            // made against what is on the screen.
            CardInstance* snapshot = snapshot_of(window);
            if (snapshot != nullptr) copy_displayed_card_snapshot(snapshot, player, card);
            if (g_duel_dialog_refresh_state) draw_card_debug_id_tag(dc, &client, player, card);
        }
    }
    ValdrenneEndPaint(window, &ps);
    ValdrenneLeaveCriticalSection(&g_card_render_lock);
}

// The displayed record differs from what was painted last.
LRESULT card_changed(HWND window)
{
    // Compares the whole record byte by byte, which is stricter than the test for updates below. A
    // face, a card back or a record that can't be copied counts as unchanged.
    int pair[2];
    card_window_pair(window, pair);
    CardInstance* snapshot = snapshot_of(window);
    if (!has_record(pair[0], pair[1]) || snapshot == nullptr) return 0;
    CardInstance fresh;
    if (!copy_displayed_card_snapshot(&fresh, pair[0], pair[1])) return 0;
    return std::memcmp(&fresh, snapshot, sizeof(fresh)) != 0 ? 1 : 0;
}

void bring_up_to_date(HWND window)
{
    int pair[2];
    card_window_pair(window, pair);
    const int player = pair[0], card = pair[1];
    CardInstance* snapshot = snapshot_of(window);
    // A hidden window is passed over; it compares its record again when it is next painted.
    if (!IsWindowVisible(window) || !has_record(player, card) || snapshot == nullptr) return;
    CardInstance fresh;
    if (!copy_displayed_card_snapshot(&fresh, player, card)) return;
    // A difference in the ability icons matters only while the option to show them is on.
    const bool abilities_differ =
        g_duel_interface_options.show_abilities_on_cards && !card_snapshots_match_ability_icons(snapshot, &fresh);
    if (!card_snapshots_match_for_redraw(snapshot, &fresh) || abilities_differ) {
        InvalidateRect(window, nullptr, FALSE);
        return;
    }
    if (snapshot->available_actions == fresh.available_actions) return;
    const int card_id = get_displayed_card_id(player, card);
    // A tapped card or a display card is composed differently from an upright one, so its title
    // can't simply be drawn over and the whole window is repainted.
    if ((get_displayed_card_ui_flags(player, card) & 0x2) || is_display_id(card_id)) {
        InvalidateRect(window, nullptr, FALSE);
        return;
    }
    if (card_id == -1) return;
    // Only the title's colour changed: the title bar alone is drawn again.
    HDC dc = valdrenne_GetDC(window);
    if (dc != nullptr) {
        ApplyCardArtPaletteToDc(dc);
        RECT client{};
        ValdrenneGetClientRect(window, &client);
        // The id is checked against both the number of cards in use and the size of the table
        // before it serves as an index; otherwise the title is empty.
        const char* name = card_id < global_available_slots && card_id < CARD_DB_MAX_RECORDS
                               ? global_raw_cards_storage[card_id].second_name
                               : "";
        draw_small_card_title_within(dc, &client, name, fresh.available_actions,
                                     is_displayed_card_owned_by_opponent(player, card) == player ? 1 : 0,
                                     small_card_title_right(&client, player, card));
        ValdrenneReleaseDC(window, dc);
    }
    // Only this field is brought up to date, since only the title was drawn. Other differences
    // stay in the copy until the next full paint.
    snapshot->available_actions = fresh.available_actions;
}

bool message_queued(HWND window, UINT message)
{
    MSG msg;
    // PM_NOREMOVE leaves the message in the queue, so that it is still dispatched normally after
    // this look ahead.
    return PeekMessageA(&msg, window, message, message, PM_NOREMOVE) != FALSE;
}

// The end of the chain of hidden parents: the card a stacked card lies on.
HWND stack_bottom(HWND window)
{
    HWND top = window;
    // The limit of 200 steps ends the walk even if the links run in a circle. A host that has
    // since been destroyed ends it too.
    for (int steps = 0; steps < 200; ++steps) {
        HWND host = reinterpret_cast<HWND>(ValdrenneGetWindowLongPtrA(top, CARD_WINDOW_HIDDEN_PARENT));
        if (host == nullptr || !IsWindow(host)) break;
        top = host;
    }
    return top;
}

// A press in a territory may drag the card (with the cards stacked on it): answers whether it moved more
// than the slack, and puts the window back in its place among its siblings when it did not.
bool dragged_in_territory(HWND window, POINT press)
{
    HWND moved = stack_bottom(window);
    RECT before{}, after{};
    ValdrenneGetWindowRect(moved, &before);
    // The sibling directly above is remembered because the move may raise the window. If there was
    // none, the null handle means the top of the order when the window is put back.
    HWND above = ValdrenneGetWindow(moved, GW_HWNDPREV);
    if (!message_queued(window, WM_LBUTTONUP)) valdrenne_win32_set_system_drag_origin(press.x, press.y, kDragDeadZone);
    // The command 0xF012 starts a move as if a caption had been pressed. It is sent, not posted,
    // so the position read next is the one after the move.
    SendMessageA(moved, WM_SYSCOMMAND, 0xF012, 0);
    ValdrenneGetWindowRect(moved, &after);
    if (std::abs(after.left - before.left) + std::abs(after.top - before.top) > kDragSlack) return true;
    ValdrenneSetWindowPos(moved, above, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    return false;
}

// A card in play that can give mana now: a mana source, in play, untapped, not summoning sick (the live record).
bool ready_mana_source(int player, int card)
{
    if (player < 0 || player >= DUEL_PLAYERS || card < 0 || card >= DUEL_INSTANCE_SLOTS) return false;
    const CardInstance& live = global_card_instances[player][card];
    if (live.internal_card_id < 0 || live.internal_card_id >= CARD_TABLE_ROWS) return false;
    // One comparison tests three bits: 0x2 has to be set, 0x10 and 0x20000 clear. A state of 0x6
    // passes because the 0x4 lies outside the mask, while 0x12, a tapped card, does not.
    return (global_cards_data[live.internal_card_id].flags & 0x1000) != 0 && (live.state & 0x20012) == 0x2;
}

bool mana_being_charged()
{
    for (int amount : g_mana_charge)
        if (amount != 0) return true;
    return false;
}

// The card windows of a territory that lie over or under this one, and over or under those, and so on: the column
// of lands a card belongs to. In z-order, the topmost first.
std::vector<HWND> stack_of(HWND window)
{
    std::vector<HWND> siblings;
    // Hidden windows are left out, and so are those answering a negative card id, which have no
    // card to pay with.
    for (HWND w = GetTopWindow(GetParent(window)); w != nullptr; w = ValdrenneGetWindow(w, GW_HWNDNEXT))
        if (IsWindowVisible(w) && SendMessageA(w, CARD_MSG_CARD_ID, 0, 0) >= 0) siblings.push_back(w);
    std::vector<bool> member(siblings.size(), false);
    for (size_t i = 0; i < siblings.size(); ++i) member[i] = siblings[i] == window;
    // Passes are repeated until one adds nothing. With C, B, A in z-order, where only neighbours
    // overlap, a start at A adds B in the first pass and C in the second; the third ends the loop.
    for (bool grew = true; grew;) {
        grew = false;
        for (size_t i = 0; i < siblings.size(); ++i) {
            if (member[i]) continue;
            RECT r{}, m{};
            ValdrenneGetWindowRect(siblings[i], &r);
            for (size_t j = 0; j < siblings.size() && !member[i]; ++j)
                if (member[j] && ValdrenneGetWindowRect(siblings[j], &m) && r.left < m.right && m.left < r.right &&
                    r.top < m.bottom && m.top < r.bottom)
                    member[i] = grew = true;
        }
    }
    // Collected in the order of the siblings, so the result keeps the z-order that the search for
    // a click's card depends on.
    std::vector<HWND> stack;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (member[i]) stack.push_back(siblings[i]);
    return stack;
}

// The card a click on this window reaches. It is the card the player sees there, save while a payment asks for mana
// and that card is a mana source of a territory's stack that cannot pay now: tapped, or of a colour nothing owed
// takes. The click then taps the next untapped one of the stack that can pay, beneath it first, so that clicks on
// a column's picture pay from it card after card and never with a land whose mana would only burn; with none that
// can pay, a tapped card gives way to the next untapped one as before, and an untapped one is taken as clicked.
HWND card_window_reached_by_click(HWND window)
{
    // Outside a territory, or with nothing owed, a click always means the card that was clicked.
    if (parent_of(window).kind != Parent::Territory || !mana_being_charged()) return window;
    int pair[2];
    card_window_pair(window, pair);
    if (pair[0] < 0 || pair[0] >= DUEL_PLAYERS || pair[1] < 0 || pair[1] >= DUEL_INSTANCE_SLOTS) return window;
    const CardInstance& live = global_card_instances[pair[0]][pair[1]];
    if (live.internal_card_id < 0 || live.internal_card_id >= CARD_TABLE_ROWS ||
        !(global_cards_data[live.internal_card_id].flags & 0x1000))
        return window;
    const bool tapped = (live.state & 0x10) != 0;
    if (!tapped && mana_source_pays_charge(pair[0], pair[1])) return window;
    const std::vector<HWND> stack = stack_of(window);
    const auto at = std::find(stack.begin(), stack.end(), window);
    if (at == stack.end()) return window;
    // First come the cards beneath the clicked one, going down, then those above it, nearest
    // first. In a stack A, B, C, D with C clicked, the order is D, B, A.
    std::vector<HWND> order(at + 1, stack.end());
    order.insert(order.end(), std::make_reverse_iterator(at), stack.rend());
    HWND untapped = nullptr;
    for (HWND candidate : order) {
        int other[2];
        card_window_pair(candidate, other);
        // A candidate has to be able to give mana now and also be one that the current request
        // accepts.
        if (!ready_mana_source(other[0], other[1]) || !card_window_matches_action_request(candidate)) continue;
        // The first card that can pay ends the search at once; an untapped one that can't pay is
        // only kept in case none can.
        if (mana_source_pays_charge(other[0], other[1])) return candidate;
        if (untapped == nullptr) untapped = candidate;
    }
    return tapped && untapped != nullptr ? untapped : window;
}

void left_button_down(HWND window, LPARAM lparam)
{
    if (g_pending_double_click_card == window) g_pending_double_click_card = nullptr;
    // Turned into screen coordinates now, because the press serves as the origin of a drag and the
    // window may have moved by then.
    POINT press{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    ValdrenneClientToScreen(window, &press);
    // A release within the double-click time is a click; a press held longer shows the card large.
    ValdrenneSetCapture(window);
    const DWORD start = ValdrenneGetTickCount();
    const DWORD wait = ValdrenneGetDoubleClickTime();
    // The loop keeps messages running while it waits but leaves the release in the queue. The
    // unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // milliseconds.
    while (!message_queued(window, WM_LBUTTONUP) && ValdrenneGetTickCount() - start < wait) {
        if (!valdrenne_win32_pump(1)) break;
    }
    // The capture may have passed to another window while messages were running, and then it is
    // not this window's to release.
    if (GetCapture() == window) ValdrenneReleaseCapture();
    // A double-click message already waiting also proves that the button was let go in between.
    const bool released = message_queued(window, WM_LBUTTONUP) || message_queued(window, WM_LBUTTONDBLCLK);
    if (!released) SendMessageA(window, WM_COMMAND, 110, 0);
    const bool double_click = message_queued(window, WM_LBUTTONDBLCLK);
    // The messages handled during the wait may have destroyed this window, so its handle is tested
    // before further use, and again after a possible drag.
    if (!IsWindow(window)) return;
    if (parent_of(window).kind == Parent::Territory && dragged_in_territory(window, press)) return;
    // A press held past the wait has already shown the card and chooses nothing; without an action
    // waiting there is nothing to choose for.
    if (!IsWindow(window) || !released || !g_duel_modal_action_active) return;
    HWND reached = card_window_reached_by_click(window);
    if (!card_window_matches_action_request(reached)) return;
    // Set before the post, so that the value belongs to this choice when the main window gets the
    // packet: 1 for a double-click, 0 for a single one.
    g_recorded_action_player = double_click ? 1 : 0;
    post_card_action_selection(reached);
}

void left_button_up(HWND window)
{
    // Completes a double-click only. The choice of a single click has already been made while the
    // press was handled.
    if (g_pending_double_click_card != window) return;
    g_pending_double_click_card = nullptr;
    // If the capture was lost between press and release, the double-click is dropped without a
    // choice.
    if (GetCapture() != window) return;
    ValdrenneReleaseCapture();
    // Worked out again at the release, because what is owed or which cards are tapped may have
    // changed since the press.
    HWND reached = card_window_reached_by_click(window);
    if (g_duel_modal_action_active && card_double_click_posts_selection(reached)) {
        g_recorded_action_player = 1;
        post_card_action_selection(reached);
    }
}

void right_button_down(HWND window, LPARAM lparam)
{
    // The card is raised while its menu is open, and the sibling above it is noted so that it can
    // go back. Cards in a hand stay where they are in the fan.
    if (parent_of(window).kind != Parent::Hand) {
        ValdrenneSetWindowLongPtrA(window, CARD_WINDOW_SAVED_SIBLING,
                                   reinterpret_cast<LONG_PTR>(ValdrenneGetWindow(window, GW_HWNDPREV)));
        BringWindowToTop(window);
    }
    // In layout 2 a second right click shows the card large, so the menu has to wait until it is
    // clear that none follows.
    const bool double_click = g_duel_interface_options.layout == 2 && wait_for_second_click(window, WM_RBUTTONDBLCLK);
    int pair[2];
    card_window_pair(window, pair);
    if (is_face(pair[0], pair[1]) || double_click) return;
    // The large view follows the mouse only when it rests (the cue timer): a card right-clicked before that
    // shows itself, so that the view and the menu speak of the same card.
    if (g_duel_interface_options.layout != 2) SendMessageA(window, WM_COMMAND, 110, 0);
    POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    ValdrenneClientToScreen(window, &at);
    ValdrenneTrackPopupMenu(g_cardclass_popup_menu, 2, at.x + ValdrenneGetSystemMetrics(SM_CXCURSOR), at.y + 4, 0,
                            window, nullptr);
}

void right_button_up(HWND window)
{
    // Runs on the release and also when the menu closes, since the menu's own message loop can
    // take the release.
    if (parent_of(window).kind == Parent::Hand) return;
    HWND above = reinterpret_cast<HWND>(ValdrenneGetWindowLongPtrA(window, CARD_WINDOW_SAVED_SIBLING));
    // If the sibling has been destroyed in the meantime, the null handle puts the card at the top
    // of the order.
    if (above != nullptr && !IsWindow(above)) above = nullptr;
    ValdrenneSetWindowPos(window, above, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
}

void append_checked(HMENU menu, UINT id, const char* text, bool checked)
{
    AppendMenuA(menu, MF_STRING | (checked ? MF_CHECKED : MF_UNCHECKED), id, text);
}

void fill_popup_menu(HWND window)
{
    HMENU menu = g_cardclass_popup_menu;
    if (menu == nullptr) return;
    int pair[2];
    card_window_pair(window, pair);
    const int player = pair[0], card = pair[1];
    const int original = get_displayed_card_original_internal_id(player, card);
    // The submenu appears only when the card shows another id than its original one. It is shared
    // by all cards, so its item 114 is given the original's name each time.
    if (get_displayed_card_internal_id(player, card) != original && g_cardclass_alternate_card_submenu != nullptr) {
        const int original_id = CardIDFromType(original);
        const char* name = original_id >= 0 && original_id < global_available_slots && original_id < CARD_DB_MAX_RECORDS
                               ? global_raw_cards_storage[original_id].name
                               : nullptr;
        ModifyMenuA(g_cardclass_alternate_card_submenu, 114, MF_BYCOMMAND | MF_STRING, 114, name != nullptr ? name : "");
        AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(g_cardclass_alternate_card_submenu),
                    g_cardclass_menu_texts[1]);
    }
    // The command is 110 in both cases; only the wording depends on the layout.
    AppendMenuA(menu, MF_STRING, 110, g_cardclass_menu_texts[g_duel_interface_options.layout == 2 ? 2 : 3]);
    const ParentInfo parent = parent_of(window);
    // Offered for a card with type bit 0x1 that is marked as a mana source and lies in the human's
    // territory. Its check mark follows state bit 0x40000.
    if ((get_displayed_card_type(player, card) & 0x1) && get_displayed_card_mana_source_flag(player, card) &&
        parent.kind == Parent::Territory && parent.side == 0)
        append_checked(menu, 112, g_cardclass_menu_texts[4], (get_displayed_card_state(player, card) & 0x40000) != 0);
    append_checked(menu, 115, g_cardclass_menu_texts[5], g_duel_interface_options.show_id_tags_on_cards != 0);
    append_checked(menu, 116, g_cardclass_menu_texts[6], g_duel_interface_options.show_invisible_effect_cards != 0);
    append_checked(menu, 117, g_cardclass_menu_texts[7], g_duel_interface_options.show_all_cards_summon_sickness != 0);
    AppendMenuA(menu, MF_STRING, 113, g_cardclass_menu_texts[8]);
    // The items from here on need both the cheats and an action that is waiting for an answer.
    if (!g_duel_cheats_state || !g_duel_modal_action_active) return;
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, 610, "&M: Add mana for this card");
    const int zone = get_displayed_card_zone(player, card);
    // Zones 1 and 2 get tapping, burying and counters; a card in another zone gets burying alone,
    // besides the mana item above.
    if (zone == 1 || zone == 2) {
        AppendMenuA(menu, MF_STRING, 611, "&T: Tap/untap this card");
        AppendMenuA(menu, MF_STRING, 612, "&B: Bury this card");
        AppendMenuA(menu, MF_STRING, 614, "&X: Increment counters for this card");
    } else {
        AppendMenuA(menu, MF_STRING, 612, "&B: Bury this card");
    }
}

LRESULT create_card_window(HWND window, LPARAM lparam)
{
    const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
    const int* pair = create != nullptr ? static_cast<const int*>(create->lpCreateParams) : nullptr;
    // Answering -1 to WM_CREATE makes the creation of the window fail. The two numbers are copied
    // into the window, so the caller's array need not outlive the call.
    if (pair == nullptr) return -1;
    // Zeroed memory gives the first comparison a defined record to work with before anything has
    // been painted.
    void* snapshot = std::calloc(1, kSnapshotBytes);
    if (snapshot == nullptr) return -1;
    SetWindowLongA(window, CARD_WINDOW_PLAYER, pair[0]);
    SetWindowLongA(window, CARD_WINDOW_CARD, pair[1]);
    ValdrenneSetWindowLongPtrA(window, CARD_WINDOW_HIDDEN_PARENT, 0);
    ValdrenneSetWindowLongPtrA(window, CARD_WINDOW_SAVED_SIBLING, 0);
    ValdrenneSetWindowLongPtrA(window, CARD_WINDOW_SNAPSHOT, reinterpret_cast<LONG_PTR>(snapshot));
    return 0;
}

void destroy_card_window(HWND window)
{
    // The handle must not outlive its window, because Windows may give the same value to a new
    // one.
    if (g_pending_double_click_card == window) {
        g_pending_double_click_card = nullptr;
        if (GetCapture() == window) ValdrenneReleaseCapture();
    }
    // free accepts null, so a window whose creation failed before it had a copy passes through
    // here as well. Clearing the slot keeps later messages from finding freed memory.
    std::free(snapshot_of(window));
    ValdrenneSetWindowLongPtrA(window, CARD_WINDOW_SNAPSHOT, 0);
}

void read_lines(const char* section, char (*out)[112], int lines)
{
    const int loaded = load_text_with_tab_escapes(duel_ui_strings_file(), section);
    for (int i = 0; i < lines; ++i) copy_loaded_text_line(out[i], 112, loaded, i);
}

}  // namespace

void card_window_pair(HWND window, int* pair)
{
    pair[0] = GetWindowLongA(window, CARD_WINDOW_PLAYER);
    pair[1] = GetWindowLongA(window, CARD_WINDOW_CARD);
}

// Goes from the attack window to the owner's territory, and from anywhere else to the attack
// window. The answer is null when the same pair has no window there.
HWND card_window_counterpart(HWND window)
{
    int pair[2];
    card_window_pair(window, pair);
    HWND found = nullptr;
    if (parent_of(window).kind == Parent::Combat) {
        if (pair[0] == 0 || pair[0] == 1)
            find_battlefield_card_window(g_duel_windows.territory[pair[0]], pair, nullptr, &found);
        return found;
    }
    if (g_duel_windows.attack != nullptr)
        find_attack_phase_card_window(g_duel_windows.attack, pair, nullptr, &found, nullptr);
    return found;
}

int register_TOLVAGAME_CardClass(const char* class_name)
{
    const int registered = register_duel_window_class(class_name, wndproc_TOLVAGAME_CardClass,
                                                      CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, 20, nullptr, true);
    // The menus are made only if they do not exist yet, whereas the texts are read again at each
    // registration.
    if (g_cardclass_popup_menu == nullptr) g_cardclass_popup_menu = ValdrenneCreatePopupMenu();
    if (g_cardclass_alternate_card_submenu == nullptr) {
        g_cardclass_alternate_card_submenu = ValdrenneCreatePopupMenu();
        // Item 114 has to exist from the start, since later its text is changed by looking it up
        // under that number.
        AppendMenuA(g_cardclass_alternate_card_submenu, MF_STRING, 114, "");
    }
    read_lines("MENU_SMALLCARD", g_cardclass_menu_texts, 9);
    read_lines("PROMPT_BANDWITHWHOM", g_cardclass_band_prompts, 4);
    read_lines("PROMPT_DEFENDWHOM", g_cardclass_block_prompts, 4);
    load_card_cue_counter_texts();
    return registered;
}

void destroy_TOLVAGAME_CardClass(const char*)
{
    if (g_cardclass_popup_menu != nullptr) ValdrenneDestroyMenu(g_cardclass_popup_menu);
    if (g_cardclass_alternate_card_submenu != nullptr) ValdrenneDestroyMenu(g_cardclass_alternate_card_submenu);
    // Cleared so that a later registration makes new menus instead of keeping destroyed handles.
    g_cardclass_popup_menu = nullptr;
    g_cardclass_alternate_card_submenu = nullptr;
}

int card_window_matches_action_request(HWND window)
{
    int pair[2];
    card_window_pair(window, pair);
    const ParentInfo parent = parent_of(window);
    // Stays -1 for a card in the attack window or under an unknown parent, whose place is not one
    // of the three zones named here.
    int zone = -1;
    switch (parent.kind) {
    case Parent::Hand: zone = 2; break;
    case Parent::Territory: zone = 1; break;
    case Parent::Graveyard: zone = 16; break;
    default: break;
    }
    return card_matches_action_request(&g_duel_action_request_copy, pair[0], pair[1], parent.side, zone);
}

int card_double_click_posts_selection(HWND window)
{
    if (!card_window_matches_action_request(window)) return 0;
    // With nothing owed, any card that matches the request will do, unless the request's type mask
    // is -1.
    if (!mana_being_charged()) return g_duel_action_request_copy.type_mask != -1 ? 1 : 0;
    int pair[2];
    card_window_pair(window, pair);
    // The size is checked at both ends before it becomes an index: a stack of 3 has its top at
    // entry 2, and an empty one has none.
    if (g_stack_size > 0 && g_stack_size <= DUEL_STACK_ENTRIES) {
        const CardTargetPair top = global_stack_cards[g_stack_size - 1];
        if (top.player == pair[0] && top.card == pair[1]) return 1;
        // When the top entry is a proxy card, the card it represents is in its last target pair,
        // and a double-click on that card counts as well.
        if (top.player >= 0 && top.player < DUEL_PLAYERS && top.card >= 0 && top.card < DUEL_INSTANCE_SLOTS &&
            global_card_instances[top.player][top.card].internal_card_id == g_stack_proxy_internal_card_id) {
            const CardTargetPair source = global_card_instances[top.player][top.card].targets[DUEL_TARGET_PAIRS - 1];
            if (source.player == pair[0] && source.card == pair[1]) return 1;
        }
    }
    // While mana is owed, any other card has to be able to give mana now.
    return ready_mana_source(pair[0], pair[1]) ? 1 : 0;
}

void post_card_action_selection(HWND window)
{
    int pair[2];
    card_window_pair(window, pair);
    // An activation display card is replaced by its parent, so that the choice names the card
    // behind it. The two numbers are passed by value, so the call may write its answer into the
    // same array.
    if (get_displayed_card_id(pair[0], pair[1]) == g_activation_display_internal_card_id)
        get_displayed_card_parent(pair, pair[0], pair[1]);
    g_cardclass_click_action_result = SelectionPacket{SELECTION_CHOSEN, pair[0], pair[1], 0};
    if (g_duel_windows.main != nullptr)
        PostMessageA(g_duel_windows.main, WM_DUEL_NOTIFY, 0, reinterpret_cast<LPARAM>(&g_cardclass_click_action_result));
}

LRESULT wndproc_TOLVAGAME_CardClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE: return create_card_window(window, lparam);
    case WM_DESTROY: destroy_card_window(window); return 0;
    // The parent learns of each new position, including those during a drag, and can respond to
    // where the card lies now.
    case WM_MOVE: {
        HWND parent = GetParent(window);
        if (parent != nullptr) SendMessageA(parent, DUEL_MSG_CARD_PLACED, reinterpret_cast<WPARAM>(window), 0);
        return 0;
    }
    case WM_PAINT: paint_card_window(window); return 0;
    // Claims that the background is erased, which avoids a flash of empty background before the
    // card is painted.
    case WM_ERASEBKGND: return 1;
    case WM_SETCURSOR: return handle_duel_inactive_cursor(window, message, wparam, lparam);
    case WM_COMMAND: run_card_window_command(window, LOWORD(wparam)); return 0;
    case WM_INITMENU: fill_popup_menu(window); return 0;
    case WM_MENUSELECT:
        if (popup_menu_closed(wparam, lparam)) {
            clear_popup_menu(g_cardclass_popup_menu);
            right_button_up(window);
        }
        return 0;
    case WM_LBUTTONDOWN: left_button_down(window, lparam); return 0;
    case WM_LBUTTONUP: left_button_up(window); return 0;
    // Only prepares the choice and takes the capture, so that the release arrives here even if the
    // pointer has left the card. The release then makes the choice.
    case WM_LBUTTONDBLCLK:
        if (g_duel_modal_action_active && card_double_click_posts_selection(card_window_reached_by_click(window))) {
            g_pending_double_click_card = window;
            ValdrenneSetCapture(window);
        }
        return 0;
    case WM_RBUTTONDOWN: right_button_down(window, lparam); return 0;
    case WM_RBUTTONUP: right_button_up(window); return 0;
    case WM_RBUTTONDBLCLK: {
        int pair[2];
        card_window_pair(window, pair);
        if (!is_face(pair[0], pair[1])) SendMessageA(window, WM_COMMAND, 110, 0);
        return 0;
    }
    case WM_QUERYNEWPALETTE:
    case WM_PALETTEISCHANGING:
    case WM_PALETTECHANGED: return handle_button_palette_message(window, message, wparam, lparam);
    // Answers from the displayed state. Callers that gather card windows take a negative answer to
    // mean that there is no card.
    case CARD_MSG_CARD_ID: {
        int pair[2];
        card_window_pair(window, pair);
        return get_displayed_card_id(pair[0], pair[1]);
    }
    case DUEL_MSG_CARD_PAIR:
        if (wparam != 0) card_window_pair(window, reinterpret_cast<int*>(wparam));
        return 0;
    case CARD_MSG_HIDDEN_PARENT: {
        const LONG_PTR host = static_cast<LONG_PTR>(wparam);
        // Nothing happens when the link stays the same. Removing it brings the card to the top,
        // since it no longer lies under another.
        if (host != ValdrenneGetWindowLongPtrA(window, CARD_WINDOW_HIDDEN_PARENT)) {
            if (host == 0) BringWindowToTop(window);
            ValdrenneSetWindowLongPtrA(window, CARD_WINDOW_HIDDEN_PARENT, host);
        }
        return 0;
    }
    case CARD_MSG_GET_HIDDEN_PARENT: return ValdrenneGetWindowLongPtrA(window, CARD_WINDOW_HIDDEN_PARENT);
    case CARD_MSG_CHANGED: return card_changed(window);
    case DUEL_MSG_UPDATE: bring_up_to_date(window); return 0;
    case DUEL_MSG_CUE_TEXT: return answer_card_cue_text_query(window, reinterpret_cast<char*>(wparam), lparam);
    default: return DefWindowProcA(window, message, wparam, lparam);
    }
}
