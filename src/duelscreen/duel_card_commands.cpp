// The card window's commands: its menu entries (view, protect, help, the three display switches), the
// combat commands that declare attackers, bands and blockers in the engine's live records, and the
// developers' debug commands.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/card_db.h"
#include "data/carddata.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_other.h"
#include "duel/duel_card_state.h"
#include "duel/duel_globals.h"
#include "duel/duel_kill.h"
#include "duel/duel_main_phase_combat_damage.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"
#include "duel/duel_stack.h"
#include "duel/duel_targeting.h"
#include "duel/duel_turn.h"
#include "duelscreen/duel_card_window.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_host.h"
#include "duelscreen/duel_prompt_window.h"
#include "duelscreen/duel_ui_support.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_requests.h"
#include "duelscreen/duel_screen_windows.h"
#include "duelscreen/duel_window_support.h"
#include "duelscreen/duel_zone_helpers.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_timers.h"

namespace {

// Bits of CardInstance::state. The commands set and clear them one at a time, so the other bits of
// the word survive.
constexpr uint32_t kStateAttacking = 0x4;
constexpr uint32_t kStateBlocking = 0x8;
constexpr uint32_t kStateTapped = 0x10;
constexpr uint32_t kStateProtected = 0x40000;
// The combat_link of a card tied to nobody. Any other value is a slot number: that of a band's
// leader, or for a blocker that of the attacker or of the leader of its band.
constexpr uint8_t kNoBand = 255;
constexpr int kRefusalShownMs = 2000;

// Indexes without a check, so the pair must be known to be in range. run_card_window_command tests
// it as card_pair, debug_command tests it itself, and choose_attacker tests the pair the player
// picked.
CardInstance& live(const int* pair)
{
    return global_card_instances[pair[0]][pair[1]];
}

// Skips a null window, so callers need not ask whether a zone or the combat window exists.
void send(HWND window, UINT message, WPARAM wparam = 0, LPARAM lparam = 0)
{
    if (window != nullptr) SendMessageA(window, message, wparam, lparam);
}

// Tells a zone window that the card of the pair changed.
void announce(HWND to, const int* pair)
{
    // The pair goes as a pointer, often to a local array. That holds because SendMessageA returns
    // after the message is handled; a posted message would find the array gone.
    send(to, CARD_MSG_ANNOUNCE, reinterpret_cast<WPARAM>(pair), 0);
}

bool combat_window_visible()
{
    return g_duel_windows.attack != nullptr && IsWindowVisible(g_duel_windows.attack);
}

bool lives_in_combat_window(HWND window)
{
    return g_duel_windows.attack != nullptr && GetParent(window) == g_duel_windows.attack;
}

// The territory that holds the card: the parent of the window, or of its territory counterpart when the
// window lives in the combat window.
HWND territory_of(HWND window, HWND counterpart)
{
    HWND in_territory = lives_in_combat_window(window) ? counterpart : window;
    return in_territory != nullptr ? GetParent(in_territory) : nullptr;
}

// After a change of the combat records: the combat window when it shows the card, else the card's zone.
void resync_or_announce(HWND window, const int* pair)
{
    if (lives_in_combat_window(window))
        send(g_duel_windows.attack, DUEL_MSG_RESTACK);
    else
        announce(GetParent(window), pair);
}

// A nested choice overwrites the request copy, the prompt and the directive; all three come back.
struct SavedRequest {
    ActionRequest request;
    char directive[101];
    // Put back by choose_attacker as soon as the choice returns, not by restore_request.
    int pending;
};

SavedRequest save_request()
{
    // Zeroed first, so without a directive window the saved text is an empty string and restoring
    // it is still valid.
    SavedRequest saved{};
    saved.request = g_duel_action_request_copy;
    if (g_duel_windows.player_directive != nullptr)
        GetWindowTextA(g_duel_windows.player_directive, saved.directive, 100);
    saved.pending = g_duel_modal_action_active;
    return saved;
}

// Belongs after show_refusal, because the refusal is written to the same prompt that this puts
// back. Each path that called save_request has to end here, a cancelled choice included.
void restore_request(const SavedRequest& saved)
{
    g_duel_action_request_copy = saved.request;
    set_duel_prompt_context(g_duel_windows.prompt, saved.request.prompt_text, saved.request.prompt_flags);
    set_duel_tooltip_text(saved.directive);
}

// Holds the command up for two seconds. The prompt window is painted before the wait, since
// otherwise its paint could still be pending while the time runs out.
void show_refusal(const char* text)
{
    if (g_duel_windows.main != nullptr) UpdateWindow(g_duel_windows.main);
    display_duel_prompt_text(text);
    if (g_duel_windows.prompt != nullptr) UpdateWindow(g_duel_windows.prompt);
    ValdrenneSleep(kRefusalShownMs);
}

// Asks the human for an attacker (to band with or to block); true with its pair when one was chosen.
bool choose_attacker(const SavedRequest& saved, int whose_human, int whose_computer, const char* question, int* chosen)
{
    // Starts out of range, so a choice that writes no pair fails the test below even if the call
    // reports success.
    chosen[0] = chosen[1] = -1;
    const int picked = C_real_select_target(0, whose_human, whose_computer, 512, 2, 0, 0, 0, 0, 0, -1, -1, -1, -1, 0,
                                            2, 0, question, 1, chosen);
    g_duel_modal_action_active = saved.pending;
    // The range test matters because the callers hand the pair straight to live(), which indexes
    // the card table with it.
    return picked != 0 && chosen[0] >= 0 && chosen[0] < DUEL_PLAYERS && chosen[1] >= 0 &&
           chosen[1] < DUEL_USABLE_SLOTS;
}

// Asks the displayed flags, not the live record. The commands therefore call
// refresh_duel_display_cache after writing a record and before anything reads the flags again.
bool attacking(const int* pair)
{
    return (get_displayed_card_ui_flags(pair[0], pair[1]) & 0x4) != 0;
}

void declare_attacker(HWND window, const int* pair)
{
    // Starts at -1, outside the range tested below, so without a known phase the card's own parent
    // window is told.
    int phase = -1;
    get_current_duel_selection(nullptr, &phase);
    if (!can_attack(pair[0], pair[1])) return;
    live(pair).state |= kStateAttacking;
    // A new attacker stands alone. band_with_attacker relies on this value to tell a lone attacker
    // from one that already has a band.
    live(pair).combat_link = kNoBand;
    refresh_duel_display_cache();
    // Phases 21 to 29 rebuild the combat window; in phase 20 or 30 the message goes to the window
    // that holds the card.
    if (phase >= 21 && phase <= 29)
        send(g_duel_windows.attack, DUEL_MSG_RESTACK);
    else
        announce(GetParent(window), pair);
}

// Breaks up the whole band, not just the one card: every attacker of the same player with the same
// link loses it but keeps attacking. With attackers in slots 2 and 5 both linked to 5, the command
// on either one sets both links to 255.
void leave_band(HWND window, HWND counterpart, const int* pair)
{
    // Copied before the loop, because the loop also reaches this card's own record and overwrites
    // its link.
    const uint8_t band = live(pair).combat_link;
    const int player = pair[0];
    // The active count is capped at the usable slots, so the loop stays inside the table.
    const int count = g_active_cards_count[player] < DUEL_USABLE_SLOTS ? g_active_cards_count[player] : DUEL_USABLE_SLOTS;
    for (int i = 0; i < count; ++i) {
        const int member[2] = {player, i};
        if (get_displayed_card_internal_id(player, i) == -1 || !attacking(member)) continue;
        // The cast brings the displayed value to the byte range of combat_link, where -1 and 255
        // are the same value.
        if (static_cast<uint8_t>(get_displayed_card_blocking(player, i)) != band) continue;
        live(member).combat_link = kNoBand;
        refresh_duel_display_cache();
        announce(combat_window_visible() ? g_duel_windows.attack : territory_of(window, counterpart), member);
    }
    // One rebuild after the loop, when no member holds the old link any more.
    if (combat_window_visible()) send(g_duel_windows.attack, DUEL_MSG_RESTACK);
}

// Makes the card an attacker in the band of another attacker the player picks. A lone attacker
// becomes the leader of a new band, while one with a link passes that link on. A cancelled choice
// changes no record and shows no refusal.
void band_with_attacker(HWND window, HWND counterpart, const int* pair)
{
    if (!can_attack(pair[0], pair[1])) return;
    const SavedRequest saved = save_request();
    int other[2];
    const char* refusal = nullptr;
    if (choose_attacker(saved, 0, 1, g_cardclass_band_prompts[1], other)) {
        if (!attacking(other)) {
            refusal = g_cardclass_band_prompts[3];
        } else if (!can_card_join_banding_group(pair[0], pair[1])) {
            refusal = g_cardclass_band_prompts[2];
        } else if (live(other).combat_link == kNoBand) {
            // The chosen creature leads the new band.
            const uint8_t leader = static_cast<uint8_t>(other[1]);
            // Both cards get the slot of the chosen one as their link: choosing the attacker in
            // slot 5 gives both the link 5, the leader's pointing at itself.
            live(pair).state |= kStateAttacking;
            live(pair).combat_link = leader;
            live(other).state |= kStateAttacking;
            live(other).combat_link = leader;
            refresh_duel_display_cache();
            send(window, DUEL_MSG_UPDATE);
            if (combat_window_visible()) {
                send(g_duel_windows.attack, DUEL_MSG_RESTACK);
                // The chosen card's link changed too, from 255 to its own slot, so its window has
                // to hear of it as well.
                announce(g_duel_windows.attack, other);
            } else {
                announce(territory_of(window, counterpart), other);
            }
        } else {
            live(pair).state |= kStateAttacking;
            // Joining copies the link, not the chosen card's slot. If slot 7 already has the link
            // 5, the newcomer gets 5 and all members keep one number.
            live(pair).combat_link = live(other).combat_link;
            refresh_duel_display_cache();
            send(window, DUEL_MSG_UPDATE);
            if (combat_window_visible()) send(g_duel_windows.attack, DUEL_MSG_RESTACK);
        }
    }
    if (refusal != nullptr) show_refusal(refusal);
    restore_request(saved);
}

// Lets the player pick an attacker for this card to block. The engine's assign_blocker_to_attacker
// has the last word; the live record is marked as blocking only after it agrees.
void block_attacker(HWND window, const int* pair)
{
    const SavedRequest saved = save_request();
    int attacker[2];
    const char* refusal = nullptr;
    if (choose_attacker(saved, 1, 0, g_cardclass_block_prompts[1], attacker)) {
        if (!attacking(attacker)) {
            refusal = g_cardclass_block_prompts[3];
        } else if (!assign_blocker_to_attacker(pair[0], pair[1], attacker[0], attacker[1])) {
            refusal = g_cardclass_block_prompts[2];
        } else {
            const uint8_t band = live(attacker).combat_link;
            live(pair).state |= kStateBlocking;
            // A blocker of a banded attacker is linked to the band: link 5 gives 5, whichever
            // member was picked. A lone attacker in slot 3 has the link 255, so its slot 3 is used
            // instead.
            live(pair).combat_link = band != kNoBand ? band : static_cast<uint8_t>(attacker[1]);
            refresh_duel_display_cache();
            // A blocker still in its territory needs the combat window rebuilt to take it in. In
            // the other cases the card's present parent is told.
            if (combat_window_visible() && GetParent(window) != g_duel_windows.attack)
                send(g_duel_windows.attack, DUEL_MSG_RESTACK);
            else
                announce(GetParent(window), pair);
        }
    }
    if (refusal != nullptr) show_refusal(refusal);
    restore_request(saved);
}

void notify()
{
    notify_duel_action(nullptr, 255);
}

void debug_command(const int* pair, int command)
{
    if (!g_duel_cheats_state) return;
    // Checked here because run_card_window_command passes the pair on without looking at
    // card_pair.
    if (pair[0] < 0 || pair[0] >= DUEL_PLAYERS || pair[1] < 0 || pair[1] >= DUEL_USABLE_SLOTS) return;
    CardInstance& record = live(pair);
    switch (command) {
    case 610: {
        if (record.internal_card_id < 0 || record.internal_card_id >= CARD_TABLE_ROWS) return;
        const CardData& row = global_cards_data[record.internal_card_id];
        produce_mana(pair[0], single_color_test_bit_to_color_t(row.colors), row.colored_cost);
        // The coloured part is produced first, then the generic part as colour 0. The absolute
        // value turns a negative generic cost into a positive amount.
        produce_mana(pair[0], 0, std::abs(static_cast<int>(row.generic_cost)));
        copy_mana_pool_to_display();
        break;
    }
    case 611: record.state ^= kStateTapped; break;
    case 612: {
        // The row is the current player masked to 0 or 1, and a phase outside the table falls back
        // to column 0, so the reference points inside the array.
        uint8_t& stop = g_duel_phase_stop_settings.stops[g_current_player & 1][g_current_phase >= 0 &&
                                                                                  g_current_phase < PHASE_STOP_PHASES
                                                                              ? g_current_phase
                                                                              : 0];
        const uint8_t kept = stop;
        // Bit 0 of this phase stop is off only while kill_card runs; the saved byte puts it back
        // as it was, set or not.
        stop &= static_cast<uint8_t>(~1u);
        record.flags |= 0x8;
        kill_card(pair[0], pair[1], 2);
        stop = kept;
        break;
    }
    case 614: add_special_counter(pair[0], pair[1]); break;
    default: return;
    }
    notify();
}

}  // namespace

void run_card_window_command(HWND window, int command)
{
    int pair[2];
    card_window_pair(window, pair);
    HWND counterpart = card_window_counterpart(window);
    // The combat commands need a real card. A window without one carries values outside these
    // ranges and is left alone.
    const bool card_pair = pair[0] >= 0 && pair[0] < DUEL_PLAYERS && pair[1] >= 0 && pair[1] < DUEL_USABLE_SLOTS;
    switch (command) {
    case 100:
    case 109:
        g_recorded_action_player = 0;
        post_card_action_selection(window);
        return;
    case 101:
        if (card_pair) declare_attacker(window, pair);
        return;
    case 102:
        if (!card_pair) return;
        // The band is broken up first, while the card still counts as an attacker. Otherwise the
        // other members would keep a link they shared with a card no longer in the attack.
        if (live(pair).combat_link != kNoBand) run_card_window_command(window, 105);
        live(pair).state &= ~kStateAttacking;
        live(pair).combat_link = kNoBand;
        refresh_duel_display_cache();
        resync_or_announce(window, pair);
        return;
    case 103:
        if (card_pair) band_with_attacker(window, counterpart, pair);
        return;
    case 104:
        // Leaves the old band before the player picks a new one, so a cancelled choice leaves the
        // card without a band.
        run_card_window_command(window, 105);
        run_card_window_command(window, 103);
        return;
    case 105:
        if (card_pair) leave_band(window, counterpart, pair);
        return;
    case 106:
    case 107:
        if (card_pair) block_attacker(window, pair);
        return;
    case 108:
        if (!card_pair) return;
        live(pair).state &= ~kStateBlocking;
        live(pair).combat_link = kNoBand;
        refresh_duel_display_cache();
        resync_or_announce(window, pair);
        return;
    case 110:
        send(g_duel_windows.full_card, 1025, static_cast<WPARAM>(get_displayed_card_id(pair[0], pair[1])),
             reinterpret_cast<LPARAM>(pair));
        return;
    case 111: {
        HWND parent = GetParent(window);
        if (parent != nullptr && (parent == g_duel_windows.hand[0] || parent == g_duel_windows.hand[1]))
            send(parent, 1024, reinterpret_cast<WPARAM>(window));
        return;
    }
    case 112: {
        if (!card_pair) return;
        const uint32_t shown = get_displayed_card_state(pair[0], pair[1]);
        // Flips the bit the player sees and takes the other bits from the live record. With the
        // bit shown as set and a live state of 0x40010, the result is 0x10.
        live(pair).state = (live(pair).state & ~kStateProtected) | ((shown ^ kStateProtected) & kStateProtected);
        duel_render_lock();
        // Copies the one state word to the display under the render lock, so the repaint below
        // already finds the new value.
        global_displayed_card_instances[pair[0]][pair[1]].state = live(pair).state;
        duel_render_unlock();
        InvalidateRect(window, nullptr, TRUE);
        return;
    }
    case 113: {
        int card_id = get_displayed_card_id(pair[0], pair[1]);
        if (card_id == -1) return;
        // A face-down card opens help entry 3099 instead of the entry for the card back's own id.
        if (card_id == g_card_back_display_internal_card_id) card_id = 3099;
        show_duel_help(g_duel_windows.main, card_id);
        return;
    }
    case 115: send(g_duel_windows.main, WM_COMMAND, 633); return;
    case 116: send(g_duel_windows.main, WM_COMMAND, 634); return;
    case 117: send(g_duel_windows.main, WM_COMMAND, 636); return;
    case 610:
    case 611:
    case 612:
    case 614: debug_command(pair, command); return;
    default: return;  // 114 only names the card it was
    }
}
