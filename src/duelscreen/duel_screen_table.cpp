#include "duelscreen/duel_screen_table.h"

#include <initializer_list>

#include "duel/duel_globals.h"
#include "duel/duel_handoff.h"
#include "duel/duel_mana.h"
#include "duel/duel_turn.h"
#include "duelscreen/duel_colour_dialogs.h"
#include "duelscreen/duel_damage_split_dialog.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_card_list_dialog.h"
#include "duelscreen/duel_card_picking.h"
#include "duelscreen/duel_card_names.h"
#include "duelscreen/duel_coin_flip_dialogs.h"
#include "duelscreen/duel_number_dialogs.h"
#include "duelscreen/duel_prompt_window.h"
#include "duelscreen/duel_ui_support.h"
#include "duelscreen/duel_requests.h"
#include "duelscreen/duel_screen_windows.h"
#include "duelscreen/duel_spell_chain.h"
#include "duelscreen/duel_sounds.h"
#include "duelscreen/duel_text_choice.h"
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
    request_duel_display_refresh_if_human();
}

void state_changed(int value)
{
    send_refresh(static_cast<WPARAM>(value));
}

// The engine's copy of the floating pools into the displayed state, then the mana windows compare.
void mana_pools_changed()
{
    duel_render_lock();
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int i = 0; i < 7; ++i) g_duel_displayed.raw_mana[p][i] = g_raw_mana_available[p][i];
    duel_render_unlock();
    for (HWND window : {g_duel_windows.mana[0], g_duel_windows.mana[1]})
        if (window != nullptr) SendMessageA(window, DUEL_MSG_UPDATE, 0, 0);
}


void card_preview(int internal_card_id, int player, int card, int, const char*, int)
{
    show_duel_card_preview(internal_card_id, player, card);
}

void card_preview_if_human(int internal_card_id, int title_colour, const char* title)
{
    show_card_preview_if_human(internal_card_id, title_colour, title);
}

void sleep_ms(int milliseconds)
{
    if (milliseconds > 0) ValdrenneSleep(static_cast<DWORD>(milliseconds));
}

// The computer's taunt is not shown: the cursor blinks once (hidden and shown again through the adventure's
// nested switches), which is all a player sees of it.
void show_opponent_taunt(const char*)
{
    if (duel_in_simulation()) return;
    duel_hide_mouse_cursor_nested();
    duel_show_mouse_cursor_nested();
}

int choices_wait_for_input()
{
    return 1;
}

int last_question_waited()
{
    return g_duel_request_waited;
}

// A box or a question the engine opens stands over the board as the duel holds it at that moment. The engine
// tells the screen of its changes as it goes, but not of every one before it asks: a payment's lands are tapped
// before the computer's spell is announced, and each window would show what it showed before until the answer.
template <auto Entry>
struct OverTheDuelsBoard;
template <class R, class... Args, R (*Entry)(Args...)>
struct OverTheDuelsBoard<Entry> {
    static R ask(Args... args)
    {
        request_duel_display_refresh_if_human();
        return Entry(args...);
    }
};

DuelScreenInterface make_table()
{
    DuelScreenInterface table = *headless_duel_screen();
    table.request_duel_display_refresh_if_human = refresh_if_human;
    table.notify_duel_state_changed = state_changed;
    table.notify_mana_pools_changed = mana_pools_changed;
    table.notify_library_shuffled = notify_library_shuffled;
    table.show_duel_card_preview = card_preview;
    table.show_card_preview_if_human = card_preview_if_human;
    table.get_card_display_pic_num = get_card_display_pic_num;
    table.play_sound_effect = play_sound_effect;
    table.set_duel_prompt_text = set_duel_prompt_text;
    table.update_duel_selection_display_if_human = update_duel_selection_display_if_human;
    table.show_duel_system_error = show_duel_system_error;
    table.copy_opponent_name_prefix = duel_screen_opponent_name_prefix;
    table.sleep_ms = sleep_ms;
    table.show_opponent_taunt = show_opponent_taunt;
    table.run_target_selection_modal = run_target_selection_modal;
    table.get_displayed_card_name = get_displayed_card_name;
    table.show_selectable_cardlist = OverTheDuelsBoard<screen_show_selectable_cardlist>::ask;
    table.show_damage_assignment_cardlist = OverTheDuelsBoard<screen_show_damage_assignment_cardlist>::ask;
    table.select_multiple_cards_from_card_list = OverTheDuelsBoard<screen_select_multiple_cards>::ask;
    table.choices_wait_for_input = choices_wait_for_input;
    table.last_question_waited = last_question_waited;
    table.show_spell_window_for_target_selection = show_spell_window_for_target_selection;
    table.restore_spell_window_after_target_selection = restore_spell_window_after_target_selection;
    table.do_dialog = OverTheDuelsBoard<do_dialog>::ask;
    table.raw_do_dialog = OverTheDuelsBoard<raw_do_dialog>::ask;
    table.run_duel_coin_flip_dialogs = run_duel_coin_flip_dialogs;
    table.show_coin_flip = show_coin_flip_dialog;
    table.prompt_for_life_total = OverTheDuelsBoard<prompt_for_life_total>::ask;
    table.show_mana_burn_dialog = OverTheDuelsBoard<show_mana_burn_dialog>::ask;
    table.choose_card_159_options = OverTheDuelsBoard<choose_card_159_options_dialog>::ask;
    table.choose_a_color_dialog = OverTheDuelsBoard<choose_a_color_dialog>::ask;
    table.choose_card_332_colors = OverTheDuelsBoard<choose_card_332_colors_dialog>::ask;
    return table;
}

}  // namespace

const DuelScreenInterface* duel_screen_table()
{
    static const DuelScreenInterface table = make_table();
    return &table;
}
