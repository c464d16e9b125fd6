#include "duelscreen/duel_screen_table.h"

#include <initializer_list>

#include "duel/duel_turn.h"
#include "duelscreen/duel_attack_layout.h"
#include "duelscreen/duel_card_names.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_interim_windows.h"
#include "duelscreen/duel_requests.h"
#include "duelscreen/duel_screen_windows.h"
#include "duelscreen/duel_spell_chain.h"
#include "win32/winbase_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_timers.h"

namespace {

void send_refresh(WPARAM code)
{
    if (g_duel_windows.main != nullptr) SendMessageA(g_duel_windows.main, WM_DUEL_NOTIFY, code, 0);
}

void refresh_if_human(int, int, int, int)
{
    send_refresh(255);
}

void state_changed(int value)
{
    send_refresh(static_cast<WPARAM>(value));
}

void mana_pools_changed()
{
    for (HWND window : {g_duel_windows.mana[0], g_duel_windows.mana[1]})
        if (window != nullptr) SendMessageA(window, DUEL_MSG_UPDATE, 0, 0);
}

void selection_display(int player, int phase)
{
    duel_render_lock();
    update_duel_selection_display(player, phase);
    duel_render_unlock();
    if (g_duel_windows.main != nullptr) ValdrenneKillTimer(g_duel_windows.main, DUEL_STILL_THINKING_TIMER);
    for (HWND window : {g_duel_windows.phase_display, g_duel_windows.attack_phase_display})
        if (window != nullptr) InvalidateRect(window, nullptr, FALSE);
    if (g_duel_windows.attack_phase_display != nullptr) {
        SendMessageA(g_duel_windows.attack_phase_display, DUEL_MSG_UPDATE, 0, 0);
        UpdateWindow(g_duel_windows.attack_phase_display);
    }
    // Combat shows itself once attackers may be declared, and goes when the main phase after it begins.
    if ((phase == 21 && is_attack_phase_window_enabled()) || phase == 30) layout_attack_phase_window(g_duel_windows.attack);
}

void system_error(const char* text)
{
    ValdrenneMessageBoxA(g_duel_windows.main, text != nullptr ? text : "", "Duel", 0x30);
}

void sleep_ms(int milliseconds)
{
    if (milliseconds > 0) ValdrenneSleep(static_cast<DWORD>(milliseconds));
}

int choices_wait_for_input()
{
    return 1;
}

DuelScreenInterface make_table()
{
    DuelScreenInterface table = *headless_duel_screen();
    table.request_duel_display_refresh_if_human = refresh_if_human;
    table.notify_duel_state_changed = state_changed;
    table.notify_mana_pools_changed = mana_pools_changed;
    table.set_duel_prompt_text = set_duel_prompt_text;
    table.update_duel_selection_display_if_human = selection_display;
    table.show_duel_system_error = system_error;
    table.sleep_ms = sleep_ms;
    table.run_target_selection_modal = run_target_selection_modal;
    table.get_displayed_card_name = get_displayed_card_name;
    table.choices_wait_for_input = choices_wait_for_input;
    table.show_spell_window_for_target_selection = show_spell_window_for_target_selection;
    table.restore_spell_window_after_target_selection = restore_spell_window_after_target_selection;
    return table;
}

}  // namespace

const DuelScreenInterface* duel_screen_table()
{
    static const DuelScreenInterface table = make_table();
    return &table;
}
