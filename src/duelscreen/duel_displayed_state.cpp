/*
 * Keeps a copy of the duel's cards and zones for the windows to draw from, and tells those windows
 * when it changes. refresh_duel_display_cache copies the live state under the render lock and
 * reports whether it differed; notify_duel_action calls it, sends each card slot to the window
 * that should show it, and then asks for arranging and repainting. The get_displayed accessors
 * read the copy under the same lock and answer a default for bad indices. Window messages go out
 * with the lock released, because a handler may call those accessors. The last three functions
 * read the live records instead, without the lock.
 */
#include "duelscreen/duel_displayed_state.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "data/card_db.h"
#include "data/carddata.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_other.h"
#include "duel/duel_card_state.h"
#include "duel/duel_globals.h"
#include "duel/duel_mana.h"
#include "duel/duel_stack.h"
#include "duel/duel_turn.h"
#include "duelscreen/duel_attack_window.h"
#include "duelscreen/duel_phase_display.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_screen_windows.h"
#include "win32/winbase_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_timers.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_geometry.h"

// Has the layout of global_card_instances, as it is compared and copied as one block of bytes. It
// differs from the live table where notify_duel_action clears a state bit after the copy.
CardInstance global_displayed_card_instances[DUEL_PLAYERS][DUEL_INSTANCE_SLOTS];
DisplayedZones g_duel_displayed;
// Nonzero makes card_snapshots_match_for_redraw log what differs between two unequal snapshots.
int g_duel_repaint_trace = 0;

namespace {

constexpr uint32_t kStateInPlay = 0x2;
// The union of the state groups that log_card_snapshot_changes tests: 0x10, 0x1000, 0x30000,
// 0x200000 and 0x900000. A bit added here also needs a group there, or a redraw it causes is
// logged without a reason.
constexpr uint32_t kShownStateBits = 0xB31010;
constexpr uint32_t kFlagInvisibleEffect = FLAG_HIDDEN_EFFECT;
constexpr uint32_t kFlagHighlighted = 0x20000;
// The hidden-effect-cards option the cards were last routed with (-1: none yet, or a zone window was emptied
// since): switched, every card is routed again at once, not only at the next change of the board.
int g_routed_with_hidden_shown = -1;

// Holds the render lock for a scope, so that early returns release it too. Copying is deleted
// because a second object would unlock a second time.
struct Locked {
    Locked() { duel_render_lock(); }
    ~Locked() { duel_render_unlock(); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
};

// The row of a displayed record, or null for a free slot or a row outside the table.
const CardData* displayed_row(const CardInstance& instance)
{
    const int row = instance.internal_card_id;
    if (row < 0 || row >= CARD_TABLE_ROWS) return nullptr;
    return &global_cards_data[row];
}

// Rebuilds one cached zone list from the live list; answers whether it differs from what it replaced.
bool rebuild_list(const ZoneList& live, int32_t* cached, int32_t* count)
{
    int32_t fresh[DISPLAYED_LIST_ENTRIES];
    int n = 0;
    // The live list ends at the first -1 or at the cache's capacity, whichever comes first;
    // further entries are not shown.
    while (n < DISPLAYED_LIST_ENTRIES && live[n] != -1) {
        fresh[n] = CardIDFromType(live[n]);
        ++n;
    }
    // The lengths are compared first, so the bytes are looked at only when both lists hold n
    // entries. Two empty lists count as equal.
    const bool changed = n != *count || std::memcmp(fresh, cached, sizeof(int32_t) * static_cast<size_t>(n)) != 0;
    // Entries past n keep old values; readers have to stop at the count.
    std::memcpy(cached, fresh, sizeof(int32_t) * static_cast<size_t>(n));
    *count = n;
    return changed;
}

// Callers combine the answers with |= and not with ||, which would skip the remaining copies after
// the first change.
template <class T>
bool copy_int(T& cached, T live)
{
    const bool changed = cached != live;
    cached = live;
    return changed;
}

void send_pair(HWND window, UINT message, int32_t* pair)
{
    // The pair usually lives on the caller's stack. SendMessageA returns after the handler has
    // run, so the pointer holds that long; a posted message would arrive too late.
    if (window != nullptr) SendMessageA(window, message, reinterpret_cast<WPARAM>(pair), 0);
}

// A card drawn on its host rather than on its own: a pseudo-card, or an enchantment of a kind that goes on
// a host.
bool rides_on_host(int card_id)
{
    // Tested before the range check, because ids from this one up are pseudo-cards and need no raw
    // record to be recognised.
    if (card_id >= g_damage_display_internal_card_id) return true;
    if (card_id < 0 || card_id >= global_available_slots) return false;
    const RawCardRecord& record = global_raw_cards_storage[card_id];
    return record.kind_code == 2 && record.subtype_code != 211;
}

bool combat_window_in_use()
{
    int attackers;
    {
        // The count is read under the lock and the lock released before the window calls below.
        Locked lock;
        attackers = g_duel_selection_pending;
    }
    return (g_duel_windows.attack != nullptr && IsWindowVisible(g_duel_windows.attack)) || attackers != 0;
}

// Covers the two hands and the two territories. The attack window and the full card view are left
// out, and a caller that wants them cleared sends to them itself.
void withdraw_everywhere(int32_t* pair)
{
    send_pair(g_duel_windows.hand[0], DUEL_MSG_WITHDRAW_CARD, pair);
    send_pair(g_duel_windows.hand[1], DUEL_MSG_WITHDRAW_CARD, pair);
    send_pair(g_duel_windows.territory[0], DUEL_MSG_WITHDRAW_CARD, pair);
    send_pair(g_duel_windows.territory[1], DUEL_MSG_WITHDRAW_CARD, pair);
}

// Shows an attached card with its host. It finds the bottom host, moves the card to that host's
// territory, joins it to the host in the attack window if the host is there, and last hides the
// card's window if the host's window is hidden.
void route_attachment(int32_t* pair)
{
    // The owner is stored in a byte, so 255 for none becomes -1 here and
    // displayed_card_indices_invalid rejects it.
    int host_player = static_cast<int8_t>(global_displayed_card_instances[pair[0]][pair[1]].attached_to_player);
    int host_card = global_displayed_card_instances[pair[0]][pair[1]].attached_to_card;
    // An aura on an aura is shown with the bottom host; the walk is bounded by the slots there are.
    for (int steps = 0; steps < DUEL_PLAYERS * DUEL_INSTANCE_SLOTS; ++steps) {
        if (displayed_card_indices_invalid(host_player, host_card)) break;
        // Climbs while the host is itself a riding card with this flag. For aura A on aura B on
        // creature C the first host is B, the step moves on to C, and C ends the walk as it does
        // not ride on anything. Two cards attached to each other would go round until the step
        // limit.
        if (!(get_displayed_card_ui_flags(host_player, host_card) & 0x10)) break;
        const int id = get_displayed_card_id(host_player, host_card);
        if (id == -1 || !rides_on_host(id)) break;
        const CardInstance& host = global_displayed_card_instances[host_player][host_card];
        const int next_player = static_cast<int8_t>(host.attached_to_player);
        host_card = host.attached_to_card;
        host_player = next_player;
    }
    // The host's side decides, not the card's own player: an aura of player 0 on a creature of
    // player 1 belongs in territory 1. Withdrawing from the other side first keeps it from being
    // shown in both.
    const int side = host_player == 0 ? 0 : 1;
    send_pair(g_duel_windows.territory[1 - side], DUEL_MSG_WITHDRAW_CARD, pair);
    send_pair(g_duel_windows.territory[side], DUEL_MSG_SHOW_CARD, pair);
    int32_t host_pair[2] = {host_player, host_card};
    if (g_duel_windows.attack != nullptr) {
        HWND in_combat = nullptr;
        // When the host takes part in the combat display, the card is sent there together with the
        // host's window, and the attack window is then told about that host window.
        if (find_attack_phase_card_window(g_duel_windows.attack, host_pair, nullptr, &in_combat, nullptr)) {
            SendMessageA(g_duel_windows.attack, DUEL_MSG_COMBAT_HOST, reinterpret_cast<WPARAM>(pair),
                         reinterpret_cast<LPARAM>(in_combat));
            SendMessageA(g_duel_windows.attack, DUEL_MSG_CARD_PLACED, reinterpret_cast<WPARAM>(in_combat), 0);
        }
    }
    HWND host_window = nullptr;
    // Runs after the show message, so that a window created by that message can be found. Without
    // this step the attached card would stay visible while its host is hidden.
    if (find_battlefield_card_window(g_duel_windows.territory[side], host_pair, nullptr, &host_window) &&
        get_card_window_hidden_flag(host_window)) {
        HWND own = nullptr;
        if (find_battlefield_card_window(g_duel_windows.territory[side], pair, nullptr, &own))
            ValdrenneShowWindow(own, SW_HIDE);
    }
}

void route_card(int player, int card)
{
    int32_t pair[2] = {player, card};
    const CardInstance& instance = global_displayed_card_instances[player][card];
    const bool invisible =
        (instance.flags & kFlagInvisibleEffect) && g_duel_interface_options.show_invisible_effect_cards == 0;
    // A damage card whose amount has fallen to 0 is treated like an empty slot.
    const bool empty_damage = instance.internal_card_id == g_damage_card_internal_card_id && instance.amount == 0;
    if (instance.internal_card_id == -1 || invisible || empty_damage) {
        withdraw_everywhere(pair);
        // A slot with nothing to show also leaves the full card view and, during combat, the
        // attack window; the two early returns further down leave both of those alone.
        send_pair(g_duel_windows.full_card, DUEL_MSG_WITHDRAW_CARD, pair);
        if (combat_window_in_use()) {
            send_pair(g_duel_windows.attack, DUEL_MSG_COMBAT_WITHDRAW, pair);
            send_pair(g_duel_windows.attack, DUEL_MSG_COMBAT_CLEAR, pair);
        }
        return;
    }
    const int zone = get_displayed_card_zone(player, card);
    // Zone 2 has no place among the hands and territories, so the card is withdrawn from all four
    // and shown in none.
    if (zone == 2) {
        withdraw_everywhere(pair);
        return;
    }
    // The stack's stand-in for an ability is shown by the spell chain alone; the slot it took may still be shown as
    // the card that held it before (a hand dealt before a load, a card that left without a refresh between).
    if (instance.internal_card_id == g_stack_proxy_internal_card_id) {
        withdraw_everywhere(pair);
        return;
    }
    const int own = player == 0 ? 0 : 1;
    if (zone == 1) {
        send_pair(g_duel_windows.hand[0], DUEL_MSG_WITHDRAW_CARD, pair);
        send_pair(g_duel_windows.hand[1], DUEL_MSG_WITHDRAW_CARD, pair);
        // 255 and -1 are the values for no host; both halves must be set for the card to count as
        // attached.
        const bool attached = instance.attached_to_player != 255 && instance.attached_to_card != -1;
        // An attached card of a kind that does not ride on its host falls through and is shown in
        // its own player's territory like any other.
        if (attached && rides_on_host(get_displayed_card_id(player, card))) {
            route_attachment(pair);
            return;
        }
        send_pair(g_duel_windows.territory[1 - own], DUEL_MSG_WITHDRAW_CARD, pair);
        send_pair(g_duel_windows.territory[own], DUEL_MSG_SHOW_CARD, pair);
        return;
    }
    // Any zone other than 1 and 2 ends here and is shown in the hand of the card's player.
    send_pair(g_duel_windows.territory[0], DUEL_MSG_WITHDRAW_CARD, pair);
    send_pair(g_duel_windows.territory[1], DUEL_MSG_WITHDRAW_CARD, pair);
    send_pair(g_duel_windows.hand[1 - own], DUEL_MSG_WITHDRAW_CARD, pair);
    send_pair(g_duel_windows.hand[own], DUEL_MSG_SHOW_CARD, pair);
}

// A window that does not exist is passed over, so callers need not test each handle.
void send(HWND window, UINT message, WPARAM wparam = 0)
{
    if (window != nullptr) SendMessageA(window, message, wparam, 0);
}

}  // namespace

// Resets the figures and counts. The card records, active counts, ante, phase stops and response
// state keep their values, and so do the list entries behind the zeroed counts.
void reset_duel_display_caches()
{
    Locked lock;
    g_routed_with_hidden_shown = -1;
    for (int p = 0; p < 2; ++p) {
        g_duel_displayed.life[p] = 0;
        g_duel_displayed.poison[p] = 0;
        g_duel_displayed.card_431_state[p] = 0;
        for (int& m : g_duel_displayed.raw_mana[p]) m = 0;
        // With 1 here an empty library differs from the cache at the next refresh and is reported
        // as a change, while an empty graveyard or exile, reset to 0, is not.
        g_duel_displayed.library_count[p] = 1;
        g_duel_displayed.graveyard_count[p] = 0;
        g_duel_displayed.exile_count[p] = 0;
    }
    g_duel_displayed.stack_count = 0;
}

void reset_duel_zone_window(HWND window)
{
    if (window == nullptr) return;
    // Sent before the lock is taken, so that the window's handler can take the lock itself. The
    // mark set afterwards makes the next routing pass fill the emptied window again.
    SendMessageA(window, DUEL_MSG_RESET, 0, 0);
    Locked lock;
    g_routed_with_hidden_shown = -1;
}

// Answers 1 when something compared here differs from the last refresh. The stack and the ante are
// copied too, but a change in them alone does not count, so they do not cause a new routing by
// themselves.
int refresh_duel_display_cache()
{
    Locked lock;
    // Compared before the copy below overwrites the old state. The test covers whole records, so a
    // change in a field that no window draws still counts as a change.
    bool changed = std::memcmp(global_displayed_card_instances, global_card_instances,
                               sizeof(global_displayed_card_instances)) != 0;
    std::memcpy(global_displayed_card_instances, global_card_instances, sizeof(global_displayed_card_instances));
    DisplayedZones& d = g_duel_displayed;
    for (int p = 0; p < 2; ++p) {
        changed |= copy_int(d.active_cards_count[p], g_active_cards_count[p]);
        changed |= copy_int(d.life[p], g_life[p]);
        changed |= copy_int(d.poison[p], g_poison_counters[p]);
    }
    for (int p = 0; p < 2; ++p) changed |= copy_int(d.card_431_state[p], g_card_431_active[p]);
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < 7; ++i) changed |= copy_int(d.raw_mana[p][i], g_raw_mana_available[p][i]);
    for (int p = 0; p < 2; ++p) changed |= rebuild_list(global_graveyard_slots[p], d.graveyard[p], &d.graveyard_count[p]);
    for (int p = 0; p < 2; ++p) changed |= rebuild_list(global_exile[p], d.exile[p], &d.exile_count[p]);
    for (int p = 0; p < 2; ++p) changed |= rebuild_list(global_library[p], d.library[p], &d.library_count[p]);

    d.stack_count = 0;
    for (int k = 0; k < DUEL_STACK_ENTRIES && global_stack_cards[k].player != -1; ++k) {
        // Skipped entries leave no gap, so displayed positions differ from live ones: with flags
        // 1, 0, 1 the displayed entries 0 and 1 hold the live entries 0 and 2.
        if (g_stack_prompt_flags[k] == 0) continue;
        DisplayedStackEntry& entry = d.stack[d.stack_count++];
        entry = DisplayedStackEntry{};
        entry.source_player = global_stack_cards[k].player;
        entry.source_card = global_stack_cards[k].card;
        const int sp = entry.source_player;
        const int sc = entry.source_card;
        // An entry whose source lies outside the table stays in the list, but without its targets
        // being read.
        if (sp >= 0 && sp < DUEL_PLAYERS && sc >= 0 && sc < DUEL_INSTANCE_SLOTS) {
            const CardInstance& source = global_card_instances[sp][sc];
            int count = static_cast<int8_t>(source.target_count);
            // Stores the count as the card has it, while the loop copies no more than
            // DUEL_TARGET_PAIRS; a reader of the targets has to apply the same limit. A negative
            // count copies none.
            entry.target_count = count;
            if (count > DUEL_TARGET_PAIRS) count = DUEL_TARGET_PAIRS;
            for (int t = 0; t < count; ++t) {
                entry.targets[t][0] = source.targets[t].player;
                entry.targets[t][1] = source.targets[t].card;
            }
        }
    }
    for (int p = 1; p >= 0; --p) {
        int n = 0;
        while (n < DUEL_ANTE_ENTRIES && global_ante_cards[p][n] != -1) ++n;
        d.ante_count[p] = n;
        // Copies the whole row, not just the n counted entries, so the -1 that ends a shorter list
        // comes along.
        std::memcpy(d.ante[p], global_ante_cards[p], sizeof(d.ante[p]));
    }
    // Only the lowest bit of a stop setting is kept, so a change in its other bits does not count
    // as a change.
    for (int p = 0; p < 2; ++p)
        for (int phase = 0; phase < DISPLAYED_PHASES; ++phase)
            changed |= copy_int(d.phase_stops[p][phase],
                                static_cast<int32_t>(g_duel_phase_stop_settings.stops[p][phase] & 1));
    changed |= copy_int(d.response_state, g_response_selection_in_progress);
    return changed ? 1 : 0;
}

// Brings the windows in line with the live duel. Flags of 0 mean everything; 0x10 routes and
// arranges the cards, and 0x20 does that and also repaints the card windows. Whatever the flags,
// the cache is refreshed, the territories are restacked, and the life, mana, library and graveyard
// windows are updated.
void notify_duel_action(void*, int flags)
{
    if (g_duel_windows.main != nullptr) ValdrenneKillTimer(g_duel_windows.main, 20);
    bool extra_turn_moved = false;
    {
        Locked lock;
        // The comparison and the update happen in one lock scope; the repaint request follows
        // after it, when the lock is free again.
        if (g_duel_extra_turn_player != g_phase_display_refresh_requested) {
            g_phase_display_refresh_requested = g_duel_extra_turn_player;
            extra_turn_moved = true;
        }
    }
    if (extra_turn_moved && g_duel_windows.phase_display != nullptr)
        InvalidateRect(g_duel_windows.phase_display, nullptr, FALSE);
    // The answer is kept for the routing below, because a second refresh would compare against the
    // new copy and find nothing changed.
    const int changed = refresh_duel_display_cache();
    {
        Locked lock;
        // Has to follow the refresh, which would overwrite it. The bit is cleared in the copy
        // alone, so the windows do not see a card-back slot as in play while the live record stays
        // as it is.
        for (int p = 0; p < DUEL_PLAYERS; ++p)
            for (int c = 0; c < DUEL_USABLE_SLOTS; ++c) {
                CardInstance& instance = global_displayed_card_instances[p][c];
                const CardData* row = displayed_row(instance);
                if (row != nullptr && row->card_id == g_card_back_display_internal_card_id) instance.state &= ~kStateInPlay;
            }
    }
    if (flags == 0 || (flags & 0x30)) {
        const int hidden_shown = g_duel_interface_options.show_invisible_effect_cards;
        // Routing sends several messages for every slot, so it is left out when neither the board
        // nor the option has changed.
        if (changed || hidden_shown != g_routed_with_hidden_shown) {
            g_routed_with_hidden_shown = hidden_shown;
            for (int p = 0; p < DUEL_PLAYERS; ++p)
                for (int c = 0; c < DUEL_USABLE_SLOTS; ++c) route_card(p, c);
        }
        send(g_duel_windows.territory[0], DUEL_MSG_ARRANGE);
        send(g_duel_windows.territory[1], DUEL_MSG_ARRANGE);
        int phase;
        {
            Locked lock;
            phase = g_duel_selected_opponent_card;
        }
        // The value read above is compared as a phase number. From 21 to 29 the attack window
        // keeps its cards and is restacked; at any other value it is reset.
        if (phase >= 21 && phase <= 29)
            send(g_duel_windows.attack, DUEL_MSG_RESTACK, 1);
        else
            send(g_duel_windows.attack, DUEL_MSG_RESET, 0);
        send(g_duel_windows.spell_chain, DUEL_MSG_RESTACK);
    }
    send(g_duel_windows.territory[0], DUEL_MSG_RESTACK);
    send(g_duel_windows.territory[1], DUEL_MSG_RESTACK);
    if (flags == 0 || (flags & 0x20)) {
        send(g_duel_windows.hand[0], DUEL_MSG_UPDATE);
        send(g_duel_windows.hand[1], DUEL_MSG_UPDATE);
        send(g_duel_windows.territory[0], DUEL_MSG_UPDATE);
        send(g_duel_windows.territory[1], DUEL_MSG_UPDATE);
        // These two are updated only while visible, and UpdateWindow paints them at once instead
        // of leaving it to the message loop.
        for (HWND window : {g_duel_windows.attack, g_duel_windows.spell_chain})
            if (window != nullptr && IsWindowVisible(window)) {
                send(window, DUEL_MSG_UPDATE);
                UpdateWindow(window);
            }
        send(g_duel_windows.full_card, DUEL_MSG_UPDATE);
    }
    for (HWND window : {g_duel_windows.life[0], g_duel_windows.life[1], g_duel_windows.mana[0], g_duel_windows.mana[1],
                        g_duel_windows.library[0], g_duel_windows.library[1], g_duel_windows.graveyard[0],
                        g_duel_windows.graveyard[1]})
        send(window, DUEL_MSG_UPDATE);
    // Paints what is still pending in the main window before the call returns.
    if (g_duel_windows.main != nullptr) UpdateWindow(g_duel_windows.main);
}

// ---- the redraw test ------------------------------------------------------------------------------------------------

int card_snapshots_match_for_redraw(const CardInstance* a, const CardInstance* b)
{
    // Compares the fields that decide how the card is drawn. The abilities are absent on purpose
    // of the function below: a change in them alone answers 1 here and 0 there, so the icons can
    // be treated apart. Both pointers must be valid.
    const bool same = a->internal_card_id == b->internal_card_id &&
                      (a->state & kShownStateBits) == (b->state & kShownStateBits) && a->damage == b->damage &&
                      a->power == b->power && a->toughness == b->toughness && a->mana_color == b->mana_color &&
                      a->color == b->color && a->combat_link == b->combat_link && a->amount == b->amount &&
                      a->counters == b->counters && a->copy_identity == b->copy_identity &&
                      (a->flags & kFlagHighlighted) == (b->flags & kFlagHighlighted) &&
                      a->display_id == b->display_id && a->untap_status == b->untap_status &&
                      a->kill_mode == b->kill_mode;
    if (!same && g_duel_repaint_trace) log_card_snapshot_changes(a, b);
    return same ? 1 : 0;
}

int card_snapshots_match_ability_icons(const CardInstance* a, const CardInstance* b)
{
    return a->abilities == b->abilities ? 1 : 0;
}

// Writes the names of the differing fields to the debug output and answers a mask in which bit n
// stands for names[n]. A card that was tapped and took damage gives bits 3 and 7, which is 8 + 128
// = 136.
uint32_t log_card_snapshot_changes(const CardInstance* a, const CardInstance* b)
{
    static const char* const names[20] = {"Type ",     "Summoned ",  "Attacking Bit ", "Tapped Bit ",   "Owner ",
                                          "Targeted ", "MayNotTarget ", "Damage ",     "Power ",        "Tough ",
                                          "Mana ",     "Color ",     "Blocking ",      "Hack ",         "Data ",
                                          "Counters ", "HighLight ", "LinkedID ",      "UntapStatus ",  "Dying "};
    // A snapshot without a table row, such as a free slot, is logged with an empty name.
    auto short_name = [](const CardInstance* r) {
        const CardData* row = displayed_row(*r);
        return row != nullptr ? row->short_name : "";
    };
    char line[400];
    std::snprintf(line, sizeof(line), "\n\n%s %s\n", short_name(a), short_name(b));
    OutputDebugStringA(line);
    // With different cards in the two snapshots a comparison of the other fields says little, so
    // the function stops here with bit 0 alone.
    if (a->internal_card_id != b->internal_card_id) {
        std::snprintf(line, sizeof(line), "%s %d %d ", names[0], a->internal_card_id, b->internal_card_id);
        OutputDebugStringA(line);
        return 1;
    }
    uint32_t mask = 0;
    // The exclusive or leaves exactly the state bits that changed, and a group counts as changed
    // when at least one of its bits did.
    const uint32_t diff = a->state ^ b->state;
    if (diff & 0x30000) mask |= 1u << 1;
    if (diff & 0x10) mask |= 1u << 3;
    if (diff & 0x1000) mask |= 1u << 4;
    if (diff & 0x200000) mask |= 1u << 5;
    if (diff & 0x900000) mask |= 1u << 6;
    if (a->damage != b->damage) mask |= 1u << 7;
    if (a->power != b->power) mask |= 1u << 8;
    if (a->toughness != b->toughness) mask |= 1u << 9;
    if (a->mana_color != b->mana_color) mask |= 1u << 10;
    if (a->color != b->color) mask |= 1u << 11;
    if (a->combat_link != b->combat_link) mask |= 1u << 12;
    if (a->amount != b->amount) mask |= 1u << 14;
    if (a->counters != b->counters || a->copy_identity != b->copy_identity) mask |= 1u << 15;
    if ((a->flags ^ b->flags) & kFlagHighlighted) mask |= 1u << 16;
    if (a->display_id != b->display_id) mask |= 1u << 17;
    if (a->untap_status != b->untap_status) mask |= 1u << 18;
    if (a->kill_mode != b->kill_mode) mask |= 1u << 19;
    // Starts at 1, since a difference in bit 0 has already returned above.
    for (int bit = 1; bit < 20; ++bit)
        if (mask & (1u << bit)) OutputDebugStringA(names[bit]);
    return mask;
}

// ---- accessors ------------------------------------------------------------------------------------------------------

int displayed_card_indices_invalid(int player, int card)
{
    // The unsigned casts turn a negative index into a very large one, so one comparison each
    // rejects both ends: players 0 and 1 and cards 0 to 150 pass, -1 does not.
    return static_cast<unsigned>(player) > 1u || static_cast<unsigned>(card) > 150u ? 1 : 0;
}

// The buffer must have room for a whole CardInstance. On 0 it has not been written to, so the
// caller has to test the answer before reading it.
int copy_displayed_card_snapshot(void* buffer, int player, int card)
{
    if (buffer == nullptr || displayed_card_indices_invalid(player, card)) return 0;
    Locked lock;
    std::memcpy(buffer, &global_displayed_card_instances[player][card], sizeof(CardInstance));
    return 1;
}

namespace {

// Reads one value of a valid displayed record under the lock, or answers the default.
template <class F>
auto read_displayed(int player, int card, decltype(F{}(CardInstance{})) fallback, F read)
{
    // Bad indices are answered before the lock is taken. The value is returned by copy, so nothing
    // refers to the record once the lock is released. The default takes the type the reader
    // returns, as both returns must agree.
    if (displayed_card_indices_invalid(player, card)) return fallback;
    Locked lock;
    return read(global_displayed_card_instances[player][card]);
}

// Uses the names player and card of the function around it. The lambda captures nothing, so the
// expression can use r and globals but not the function's parameters.
#define DISPLAYED(fallback, expression) \
    read_displayed(player, card, fallback, [](const CardInstance& r) { return expression; })

}  // namespace

// Answers the row in global_cards_data, whereas the next function answers the card_id stored in
// that row; -1 stands for a free slot or bad indices.
int get_displayed_card_internal_id(int player, int card) { return DISPLAYED(-1, r.internal_card_id); }
int get_displayed_card_id(int player, int card)
{
    return DISPLAYED(-1, displayed_row(r) != nullptr ? displayed_row(r)->card_id : -1);
}
int get_displayed_card_type(int player, int card)
{
    return DISPLAYED(0, displayed_row(r) != nullptr ? static_cast<int>(displayed_row(r)->type) : 0);
}
int get_displayed_card_mana_source_flag(int player, int card)
{
    // Answers the bit itself, 0x1000 and not 1, so callers should test for nonzero.
    return DISPLAYED(0, displayed_row(r) != nullptr ? static_cast<int>(displayed_row(r)->flags & 0x1000) : 0);
}
uint32_t get_displayed_card_state(int player, int card) { return DISPLAYED(0u, r.state); }
// Three answers: 1, 0, and -1 for bad indices; used as a plain condition, -1 would count as true.
int is_displayed_card_owned_by_opponent(int player, int card) { return DISPLAYED(-1, (r.state & 0x1000) ? 1 : 0); }
int is_displayed_card_targetted(int player, int card) { return DISPLAYED(0, (r.state & 0x200000) ? 1 : 0); }
int is_displayed_card_untargetable(int player, int card) { return DISPLAYED(0, (r.state & 0x100000) ? 0 : 1); }
uint32_t get_displayed_card_display_flags(int player, int card) { return DISPLAYED(0u, r.flags); }
uint32_t get_displayed_card_title_flags(int player, int card)
{
    return DISPLAYED(0u, static_cast<uint32_t>(r.available_actions));
}
// Widened through a signed byte, so a stored 255 reads as -1.
int get_displayed_card_blocking(int player, int card) { return DISPLAYED(0, static_cast<int>(static_cast<int8_t>(r.combat_link))); }
int get_displayed_card_color_flags(int player, int card) { return DISPLAYED(0, static_cast<int>(r.color)); }
int get_displayed_card_mana_color(int player, int card) { return DISPLAYED(0, static_cast<int>(static_cast<int8_t>(r.mana_color))); }
// Answers the whole abilities word with two adjustments: a word of all ones reads as 0, and
// 0x200000 together with state bit 0x4 adds 0x40, so that 0x200000 becomes 0x200040.
uint32_t get_displayed_card_regen_status(int player, int card)
{
    return DISPLAYED(0u, r.abilities == 0xFFFFFFFFu
                             ? 0u
                             : ((r.abilities & 0x200000) && (r.state & 0x4) ? r.abilities | 0x40 : r.abilities));
}
int get_displayed_card_damage_on_card(int player, int card) { return DISPLAYED(0, static_cast<int>(r.damage)); }
int get_displayed_card_power(int player, int card) { return DISPLAYED(0, static_cast<int>(r.power)); }
int get_displayed_card_toughness(int player, int card) { return DISPLAYED(0, static_cast<int>(r.toughness)); }
// Each output may be null when it is not wanted. With bad indices neither is written, so the
// caller should set them beforehand.
void get_displayed_card_counter_power_toughness(int player, int card, int* power, int* toughness)
{
    if (displayed_card_indices_invalid(player, card)) return;
    Locked lock;
    const CardInstance& r = global_displayed_card_instances[player][card];
    if (power != nullptr) *power = r.power_bonus;
    if (toughness != nullptr) *toughness = r.toughness_bonus;
}
// Only the low byte of the counters is the count: 0x0103 gives 3.
int get_displayed_card_special_counter_count(int player, int card) { return DISPLAYED(0, static_cast<int>(r.counters & 0xFF)); }
void get_displayed_card_standard_counters(int player, int card, int* c1, int* c2, int* c3, int* c4, int* c5)
{
    if (displayed_card_indices_invalid(player, card)) return;
    Locked lock;
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(&global_displayed_card_instances[player][card]);
    int* outs[5] = {c1, c2, c3, c4, c5};
    // Byte offsets into CardInstance, so a change to that structure's layout has to be followed
    // here; the compiler will not notice. As with the other functions that fill outputs, bad
    // indices leave them unwritten.
    const int offsets[5] = {1, 2, 3, 288, 289};
    for (int i = 0; i < 5; ++i)
        if (outs[i] != nullptr) *outs[i] = raw[offsets[i]];
}
int get_displayed_card_special_counters(int player, int card) { return DISPLAYED(0, static_cast<int>(r.amount)); }
int get_displayed_card_eot_toughness(int player, int card) { return DISPLAYED(0, static_cast<int>(r.scratch2)); }
uint32_t get_displayed_card_untap_status(int player, int card) { return DISPLAYED(0u, r.untap_status); }
int get_displayed_card_kill_code(int player, int card) { return DISPLAYED(0, static_cast<int>(static_cast<int8_t>(r.kill_mode))); }
int get_displayed_card_base_internal_id(int player, int card) { return DISPLAYED(-1, r.base_internal_card_id); }
// Reads the same field as the function before it, so the two give equal answers for a slot.
int get_displayed_card_original_internal_id(int player, int card) { return DISPLAYED(-1, r.base_internal_card_id); }
void get_displayed_card_parent(int* out, int player, int card)
{
    if (out == nullptr || displayed_card_indices_invalid(player, card)) return;
    Locked lock;
    const CardInstance& r = global_displayed_card_instances[player][card];
    // The parent is taken from the last pair of the target list, so `out` needs room for two ints,
    // player first.
    out[0] = r.targets[DUEL_TARGET_PAIRS - 1].player;
    out[1] = r.targets[DUEL_TARGET_PAIRS - 1].card;
}
int get_displayed_card_display_pic_info(int* out, int player, int card)
{
    if (displayed_card_indices_invalid(player, card)) return -1;
    Locked lock;
    const CardInstance& r = global_displayed_card_instances[player][card];
    if (out != nullptr) {
        // The source player is a signed byte here, so a stored 255 reads as -1. The pair is
        // optional, and the display id is returned with or without it; -1 means bad indices.
        out[0] = static_cast<int8_t>(r.source_player);
        out[1] = r.source_card;
    }
    return static_cast<int>(r.display_id);
}
int get_displayed_player_card_counts(int* out)
{
    if (out == nullptr) return 0;
    Locked lock;
    out[0] = g_duel_displayed.active_cards_count[0];
    out[1] = g_duel_displayed.active_cards_count[1];
    return 1;
}

// Reads the live record and not the displayed copy, without a lock or an index check: the caller
// must pass a valid player and card. The same holds for the next function.
int get_card_internal_id(int player, int card)
{
    return global_card_instances[player][card].internal_card_id;
}

int get_original_internal_card_id(int player, int card)
{
    return global_card_instances[player][card].base_internal_card_id;
}

int get_card_id(int player, int card)
{
    // Answers -1 for the usual mark of no card; other indices must be in range, as they are used
    // unchecked. The row found there is checked, so a free slot also answers -1.
    if (player == -1 || card == -1) return -1;
    const int row = global_card_instances[player][card].internal_card_id;
    if (row < 0 || row >= CARD_TABLE_ROWS) return -1;
    return global_cards_data[row].card_id;
}
