#include "duelscreen/duel_full_card_view.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "art/drawing.h"
#include "art/palette.h"
#include "data/card_csv.h"
#include "data/card_db.h"
#include "data/carddata.h"
#include "data/checked_format.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_other.h"
#include "data/global_state.h"
#include "data/valdrenne_global_strings.h"
#include "duel/duel_card_state.h"
#include "duelscreen/duel_card_names.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_screen_windows.h"
#include "duelscreen/duel_ui_support.h"
#include "duelscreen/duel_window_support.h"
#include "duelscreen/duel_zone_helpers.h"
#include "win32/buttonclass.h"
#include "win32/gdi_compat.h"
#include "win32/winbase_compat.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_timers.h"

// One menu serves every window of the class. Its items exist only while it is open: WM_INITMENU
// appends them and the closing WM_MENUSELECT clears them, so the tick always follows the current
// option.
HMENU g_tolvagame_full_card_menu = nullptr;

namespace {

// The highest valid slot index, not a count: slots 0 to 150 pass valid_instance.
constexpr int kMaxSlot = 150;
constexpr int kEffectWithAbilityList = 539;               // its text lists the abilities its data word grants
constexpr int kCardsWithOwnEffectTitle[] = {864, 865};    // effects titled after their source card
constexpr uint32_t kFlagShowsSourceWords = 0x2000000;     // the effect shows its source's word changes
constexpr uint32_t kFlagDamagePreventable = 0x100000;
constexpr uint32_t kFlagDamageExtra = 0x80000;
constexpr uint32_t kFlagsRedrawOnRefresh = 0x2 | 0x4;
constexpr int kColourBits = 0x3E;                         // black, blue, green, red, white

char g_menu_expand_text[56] = "";
char g_menu_help[56] = "";
char g_menu_more_help[28] = "";

// One press at a time for the whole class: the long press toggles the expanded text, a short one closes the
// Advanced layout's popup.
struct PressState {
    HWND window = nullptr;
    int x = 0, y = 0;
    // True from the button press until the timer fires or the pointer strays too far. Both the
    // timer and the move handler test it, so a press can become long only once.
    bool timer_running = false;
    // Set when the timer fires and read at the release, which then leaves the popup open because
    // the press has already toggled the text.
    bool long_press = false;
};
PressState g_press;

// The ids are variables filled in elsewhere, hence comparisons rather than a switch. The texts of
// these cards come from an instance in play, so callers take them to compose_special_effect_card
// instead of looking up a record by this id.
bool is_pseudo_card(int id)
{
    return id == g_damage_display_internal_card_id || id == g_legacy_display_internal_card_id ||
           id == g_effect_display_internal_card_id || id == g_hunting_display_internal_card_id ||
           id == g_multiblock_display_internal_card_id;
}

bool valid_instance(int player, int slot)
{
    return (player == 0 || player == 1) && slot >= 0 && slot <= kMaxSlot;
}

// Guards the indexing of global_raw_cards_storage. The id must lie below both the number of slots
// in use and the fixed maximum, so a count above that maximum still can't lead past it.
bool has_record(int card_id)
{
    return card_id >= 0 && card_id < global_available_slots && card_id < CARD_DB_MAX_RECORDS;
}

// The advanced layout's popup behaviour belongs to the window tree's view only: a view inside a dialog
// stays where the dialog put it.
bool is_duel_popup(HWND window)
{
    // The null test matters when the window tree has no full card view: without it a null window
    // would equal the null handle and count as the popup.
    return g_duel_interface_options.layout == 2 && window == g_duel_windows.full_card && window != nullptr;
}

int stored(HWND window, int offset)
{
    return static_cast<int>(GetWindowLongA(window, offset));
}

void store(HWND window, int offset, int value)
{
    SetWindowLongA(window, offset, static_cast<LONG>(value));
}

// Appends as much of the text as the buffer holds; the buffer stays terminated.
void append_text(char* out, size_t size, const char* text)
{
    // A null text adds nothing. The buffer must already hold a terminated string, since its length
    // is where the copying starts.
    if (size == 0 || text == nullptr) return;
    size_t used = std::strlen(out);
    while (*text != '\0' && used + 1 < size) out[used++] = *text++;
    out[used] = '\0';
}

void copy_text(char* out, size_t size, const char* text)
{
    if (size == 0) return;
    out[0] = '\0';
    append_text(out, size, text);
}

// The alternative n of a text ("|#n" choices), in place; unchanged without one.
void choose_numbered_text(char* text, size_t size, int n)
{
    // The choice is extracted into a separate buffer because the text is both source and
    // destination; it is then copied back, cut to the caller's size.
    char chosen[FULL_CARD_RULES_BYTES] = "";
    extract_numbered_text_choice(chosen, text, n);
    copy_text(text, size, chosen);
}

void replace_number(char* text, const char* pattern, const char* format, int a, int b)
{
    char replacement[48];
    checked_sprintf(replacement, sizeof(replacement), format, a, b);
    replace_text_token(text, pattern, 0, replacement);
}

void replace_number(char* text, const char* pattern, const char* format, int a)
{
    char replacement[32];
    checked_sprintf(replacement, sizeof(replacement), format, a);
    replace_text_token(text, pattern, 0, replacement);
}

// The abilities the data word grants, in the card's order of listing.
void granted_ability_list(char* out, size_t size, int data_word)
{
    out[0] = '\0';
    // The table's order, not the bit order, sets the order of the words. A data word of 0x120 has
    // bits 0x20 and 0x100, so it gives word 0, a comma and word 4; 0x140 gives word 4 before word
    // 2. Bits outside the table are ignored.
    const struct {
        int bit;
        int line;
    } kAbilities[] = {{0x20, 0}, {0x100, 4}, {0x40, 2}, {0x80, 3}};
    for (const auto& ability : kAbilities) {
        if (!(data_word & ability.bit)) continue;
        if (out[0] != '\0') append_text(out, size, ", ");
        append_text(out, size, g_ui_ability_words[ability.line]);
    }
}

void paint_view(HWND window)
{
    const int card = stored(window, FULL_CARD_OFFSET_CARD);
    const int player = stored(window, FULL_CARD_OFFSET_PLAYER);
    const int slot = stored(window, FULL_CARD_OFFSET_SLOT);
    const bool nothing_to_show = card < 0 || card == g_card_back_display_internal_card_id || !has_record(card);
    // An empty popup has nothing to draw, so it runs the popup timer's check at once, which hides
    // the window unless the cursor is over it. The begin and end paint pair is still needed: it
    // validates the update region, and without it Windows would keep sending WM_PAINT.
    if (nothing_to_show && is_duel_popup(window)) {
        SendMessageA(window, WM_TIMER, FULL_CARD_TIMER_POPUP, 0);
        PAINTSTRUCT ps;
        ValdrenneBeginPaint(window, &ps);
        ValdrenneEndPaint(window, &ps);
        return;
    }
    const int counters = full_card_view_counters_value(card, player, slot);
    const int colour = full_card_view_colour_index(player, slot);
    // Invalidating before painting begins widens the update region to the whole client area.
    // Otherwise a paint caused by a small uncovered strip would be clipped to that strip and leave
    // old counters or colours beside it.
    if (counters != stored(window, FULL_CARD_OFFSET_PAINTED_COUNTERS) ||
        colour != stored(window, FULL_CARD_OFFSET_PAINTED_COLOUR))
        InvalidateRect(window, nullptr, FALSE);

    RECT client{};
    ValdrenneGetClientRect(window, &client);
    const int expand = g_duel_interface_options.expand_text_box_on_big_card != 0 ? 1 : 0;
    {
        // Everything is drawn off screen and copied in one step, so the black fill and the
        // half-drawn card never reach the window.
        DuelComposeSurface surface(client.right, client.bottom);
        PAINTSTRUCT ps;
        HDC dc = begin_duel_window_paint(window, &ps, client);
        HDC off = surface.dc();
        if (dc != nullptr && off != nullptr) {
            ApplyCardArtPaletteToDc(off);
            ValdrenneFillRect(off, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            // The slot may have been emptied since the card was put on view. Pseudo-cards and
            // activation cards then fall back to the card back, while an ordinary card falls back
            // to its plain record.
            const bool holds_card = get_displayed_card_id(player, slot) != -1;
            auto present = [&] { ValdrenneBitBlt(dc, 0, 0, client.right, client.bottom, off, 0, 0, SRCCOPY); };
            if (nothing_to_show) {
                DrawCardBack(off, &client);
                present();
            } else if (is_pseudo_card(card)) {
                if (holds_card)
                    draw_special_effect_full_card(off, &client, card, player, slot);
                else
                    DrawCardBack(off, &client);
                present();
            } else if (card == g_activation_display_internal_card_id) {
                if (holds_card)
                    draw_displayed_card_overlaid_full_card(off, &client, player, slot);
                else
                    DrawCardBack(off, &client);
                present();
            } else {
                const RawCardRecord* record = &global_raw_cards_storage[card];
                const bool instance = player != -1 && slot != -1 && holds_card;
                // Both passes go through this one lambda, so the cached and the fully loaded
                // picture differ only in their art flags. Without an instance the printed record
                // is drawn with art version 0 and no changes of colour or words.
                auto draw = [&](int art_flags) {
                    return instance ? draw_displayed_full_card(off, &client, record, player, slot, art_flags, expand)
                                    : DrawFullCard(off, &client, record, 0, art_flags, expand, g_ui_artist_line);
                };
                const int cached = draw(kFullCardArtCachedOnly);
                present();
                // Pointing at cards stays quick on cached art; the big picture is loaded only when it was missing.
                if (cached == 0) {
                    draw(kFullCardArtLoadExact);
                    present();
                }
            }
        }
        ValdrenneEndPaint(window, &ps);
    }
    // Stored once the painting is done, as the values this picture was made from. refresh_check
    // compares the live values with them, so a refresh without a change costs no repaint.
    store(window, FULL_CARD_OFFSET_PAINTED_COUNTERS, counters);
    store(window, FULL_CARD_OFFSET_PAINTED_COLOUR, colour);
}

void dismiss_popup(HWND window)
{
    ValdrenneShowWindow(window, SW_HIDE);
    ValdrenneKillTimer(window, FULL_CARD_TIMER_POPUP);
}

void show_card(HWND window, WPARAM wparam, LPARAM lparam)
{
    // The lparam points to two ints, player then slot, or is null for a card that is not in play.
    // The pair is read here and kept by value in the window, so it only has to live until the
    // message returns.
    const int id = static_cast<int>(wparam);
    const int* pair = reinterpret_cast<const int*>(lparam);
    int player = -1, slot = -1;
    if (pair != nullptr) {
        player = pair[0];
        slot = pair[1];
    }
    if (is_pseudo_card(id)) {
        // A pseudo-card is nothing without the instance whose texts it shows.
        if (pair == nullptr || player == -1 || slot == -1) return;
    } else if (player != -1 && slot == -1) {
        return;
    }
    if (id == stored(window, FULL_CARD_OFFSET_CARD) && player == stored(window, FULL_CARD_OFFSET_PLAYER) &&
        slot == stored(window, FULL_CARD_OFFSET_SLOT)) {
        // The same card and instance again only asks for a check of what changed, which avoids a
        // full repaint each time the pointer crosses the same card.
        SendMessageA(window, FULL_CARD_MSG_REFRESH, 0, 0);
    } else {
        store(window, FULL_CARD_OFFSET_CARD, id);
        store(window, FULL_CARD_OFFSET_PLAYER, player);
        store(window, FULL_CARD_OFFSET_SLOT, slot);
        InvalidateRect(window, nullptr, FALSE);
    }
    if (is_duel_popup(window)) {
        // This also runs when the card is unchanged, so pointing at the same card again brings
        // back a popup that was dismissed. Setting the timer again with the same id restarts it
        // rather than adding a second one.
        ValdrenneShowWindow(window, SW_SHOW);
        ValdrenneSetTimer(window, FULL_CARD_TIMER_POPUP, FULL_CARD_POPUP_PERIOD_MS, nullptr);
        BringWindowToTop(window);
    }
}

void refresh_check(HWND window)
{
    const int card = stored(window, FULL_CARD_OFFSET_CARD);
    const int player = stored(window, FULL_CARD_OFFSET_PLAYER);
    const int slot = stored(window, FULL_CARD_OFFSET_SLOT);
    if (full_card_view_counters_value(card, player, slot) != stored(window, FULL_CARD_OFFSET_PAINTED_COUNTERS) ||
        full_card_view_colour_index(player, slot) != stored(window, FULL_CARD_OFFSET_PAINTED_COLOUR))
        InvalidateRect(window, nullptr, FALSE);
    // A card without an instance has no live state beyond the values compared above, so the
    // remaining checks apply to cards in play only.
    if (player == -1 || slot == -1) return;
    const int now = get_displayed_card_id(player, slot);
    if (now != -1 && (get_displayed_card_display_flags(player, slot) & kFlagsRedrawOnRefresh) != 0)
        InvalidateRect(window, nullptr, FALSE);
    // Catches a slot that was emptied (-1) or now displays another card than the one on view.
    if (now != card) InvalidateRect(window, nullptr, FALSE);
}

void press_start(HWND window, LPARAM lparam)
{
    // A press left unfinished, perhaps in another window of the class, loses its timer first,
    // since the shared state can track only one.
    if (g_press.window != nullptr) ValdrenneKillTimer(g_press.window, FULL_CARD_TIMER_PRESS);
    g_press.window = window;
    // The coordinates are signed. With the mouse captured the pointer can be left of or above the
    // client area, and a low word of 0xFFFB must read as -5, not 65531.
    g_press.x = static_cast<int16_t>(LOWORD(lparam));
    g_press.y = static_cast<int16_t>(HIWORD(lparam));
    g_press.timer_running = true;
    g_press.long_press = false;
    // Capture makes the release arrive here even when the button comes up outside the window, so
    // press_end can clear the state.
    ValdrenneSetCapture(window);
    ValdrenneSetTimer(window, FULL_CARD_TIMER_PRESS, ValdrenneGetDoubleClickTime(), nullptr);
}

void press_move(HWND window, WPARAM wparam, LPARAM lparam)
{
    // Once the timer has fired or been cancelled, moves no longer matter. Straying past the slop
    // in either direction only rules out the long press: the later release still counts as a short
    // one.
    if (!(wparam & MK_LBUTTON) || window != g_press.window || !g_press.timer_running) return;
    const int x = static_cast<int16_t>(LOWORD(lparam));
    const int y = static_cast<int16_t>(HIWORD(lparam));
    if (std::abs(x - g_press.x) > FULL_CARD_PRESS_SLOP || std::abs(y - g_press.y) > FULL_CARD_PRESS_SLOP) {
        ValdrenneKillTimer(window, FULL_CARD_TIMER_PRESS);
        g_press.timer_running = false;
    }
}

void press_end(HWND window)
{
    if (window != g_press.window) return;
    ValdrenneKillTimer(window, FULL_CARD_TIMER_PRESS);
    // Another window may have taken the capture meanwhile, so it is released only while this
    // window still holds it.
    if (GetCapture() == window) ValdrenneReleaseCapture();
    if (!g_press.long_press && is_duel_popup(window)) dismiss_popup(window);
    // Reset last, because the test for a long press above still reads the state.
    g_press = PressState{};
}

void on_timer(HWND window, WPARAM id)
{
    if (id == FULL_CARD_TIMER_PRESS) {
        // KillTimer does not remove a WM_TIMER already in the queue, so one can arrive after the
        // press has ended or moved away. Without this test it would toggle the text unasked.
        if (window != g_press.window || !g_press.timer_running) return;
        ValdrenneKillTimer(window, FULL_CARD_TIMER_PRESS);
        g_press.timer_running = false;
        g_press.long_press = true;
        // Sent as the menu's own command, so a long press and the menu item share one path that
        // flips, saves and repaints.
        SendMessageA(window, WM_COMMAND, FULL_CARD_CMD_EXPAND_TEXT, 0);
    } else if (id == FULL_CARD_TIMER_POPUP) {
        if (!is_duel_popup(window)) return;
        POINT cursor{};
        ValdrenneGetCursorPos(&cursor);
        // The popup has no close button: on each tick it stays while the cursor is over it and is
        // hidden once the cursor is over anything else.
        if (WindowFromPoint(cursor) != window) dismiss_popup(window);
    }
}

void on_command(HWND window, int command)
{
    const int card = stored(window, FULL_CARD_OFFSET_CARD);
    switch (command) {
    case FULL_CARD_CMD_EXPAND_TEXT:
        // The option is global and is saved to the registry, so it holds for all views and for
        // later runs. Only this window is repainted at once.
        g_duel_interface_options.expand_text_box_on_big_card = !g_duel_interface_options.expand_text_box_on_big_card;
        save_duel_interface_options_to_registry();
        InvalidateRect(window, nullptr, FALSE);
        break;
    case FULL_CARD_CMD_HELP:
        if (card == -1) break;
        show_duel_help(g_duel_windows.main, card == g_card_back_display_internal_card_id ? FULL_CARD_HELP_CARD_BACK : card);
        break;
    case FULL_CARD_CMD_MORE_HELP:
        show_duel_help(g_duel_windows.main, FULL_CARD_HELP_MORE);
        break;
    default:
        break;
    }
}

void fill_menu(HMENU menu)
{
    if (menu == nullptr) return;
    const UINT checked = g_duel_interface_options.expand_text_box_on_big_card ? MF_CHECKED : 0;
    AppendMenuA(menu, MF_STRING | checked, FULL_CARD_CMD_EXPAND_TEXT, g_menu_expand_text);
    AppendMenuA(menu, MF_STRING, FULL_CARD_CMD_HELP, g_menu_help);
    AppendMenuA(menu, MF_STRING, FULL_CARD_CMD_MORE_HELP, g_menu_more_help);
}

}  // namespace

// Two or more colours give 4 whatever they are, so black with red is 4 while black alone is 1.
// With no colour bit set the card keeps the class from its own record, which is why callers pass
// that as the fallback.
int full_card_colour_class(int colour_bits, int own_class)
{
    int colours = 0;
    for (int c = COLOR_BLACK; c <= COLOR_WHITE; ++c)
        if (colour_bits & (1 << c)) ++colours;
    if (colours >= 2) return 4;
    if (colour_bits & (1 << COLOR_BLACK)) return 1;
    if (colour_bits & (1 << COLOR_WHITE)) return 8;
    if (colour_bits & (1 << COLOR_GREEN)) return 5;
    if (colour_bits & (1 << COLOR_RED)) return 7;
    if (colour_bits & (1 << COLOR_BLUE)) return 2;
    return own_class;
}

// Brings a size to the card's 2:3 proportions by shrinking one side, so the result never exceeds
// the size given. 300 x 300 has a matching width of 200, less than 300, and becomes 200 x 300; 200
// x 400 has a matching width of 266, so the height drops to 300 instead.
void full_card_view_aspect(int* width, int* height)
{
    if (width == nullptr || height == nullptr) return;
    const int w = *width, h = *height;
    const int matching_width = h * 200 / 300;
    const int matching_height = w * 300 / 200;
    // Integer division makes an already fitted size miss by a pixel or so: 201 x 300 differs by 1
    // + 1 = 2 and is left alone. This tolerance keeps repeated calls from WM_CREATE and
    // WM_WINDOWPOSCHANGING from nibbling at the window.
    if (std::abs(matching_width - w) + std::abs(matching_height - h) < 5) return;
    if (matching_width < w)
        *width = matching_width;
    else
        *height = matching_height;
}

int full_card_view_counters_value(int card_id, int player, int slot)
{
    if (card_id == g_damage_display_internal_card_id) return get_displayed_card_special_counters(player, slot);
    if (card_id == g_effect_display_internal_card_id) {
        int power = 0, toughness = 0;
        get_displayed_card_counter_power_toughness(player, slot, &power, &toughness);
        // Packs both counters into one value that fits a window long. Power 2 and toughness 3 give
        // 0x00030002. The mask keeps a negative power out of the upper half: power -1 with
        // toughness 1 gives 0x0001FFFF.
        return static_cast<int>((static_cast<uint32_t>(toughness) << 16) | (static_cast<uint32_t>(power) & 0xFFFF));
    }
    return 0;
}

int full_card_view_colour_index(int player, int slot)
{
    if (player == -1 || slot == -1) return 0;
    return single_color_test_bit_to_color_t(get_displayed_card_color_flags(player, slot));
}

// Draws the card the slot displays at this moment. The record passed in only has to be non-null;
// the one drawn is looked up again from the slot, so a card that has changed since it was put on
// view appears in its new form.
int draw_displayed_full_card(HDC dc, const RECT* rect, const RawCardRecord* record, int player, int slot,
                             int art_flags, int expand_text)
{
    if (dc == nullptr || rect == nullptr || record == nullptr || !valid_instance(player, slot)) return 0;
    const int internal = get_displayed_card_internal_id(player, slot);
    if (internal == -1) return 0;
    const int card_id = CardIDFromType(internal);
    if (!has_record(card_id)) return 0;
    // A copy, because the frame colour and rules text are changed for this one instance and the
    // shared record must keep its printed values.
    RawCardRecord copy = global_raw_cards_storage[card_id];
    copy.frame_color = full_card_colour_class(get_displayed_card_color_flags(player, slot), copy.frame_color);
    char rules[REWRITTEN_TEXT_BYTES];
    copy_text(rules, sizeof(rules), copy.rules_text);
    apply_displayed_card_sleight_words(player, slot, rules);
    apply_displayed_card_hack_words(player, slot, rules);
    // The copy now points into a local buffer, so it must not outlive this call.
    copy.rules_text = rules;
    return DrawFullCard(dc, rect, &copy, get_card_display_pic_num(card_id, player, slot), art_flags,
                        expand_text ? 1 : 0, g_ui_artist_line);
}

int draw_displayed_card_overlaid_full_card(HDC dc, const RECT* rect, int player, int slot)
{
    if (dc == nullptr || rect == nullptr || !valid_instance(player, slot)) return 0;
    const int original = get_displayed_card_original_internal_id(player, slot);
    const int card_id = CardIDFromType(original);
    // An original that names no card to reveal is shown as the card back, and that counts as
    // drawn.
    if (card_id == g_card_back_display_internal_card_id ||
        (card_id == g_activation_display_internal_card_id && original == g_draw_card_placeholder_internal_card_id)) {
        DrawCardBack(dc, rect);
        return 1;
    }
    int source[2] = {-1, -1};
    get_displayed_card_display_pic_info(source, player, slot);
    const int source_player = source[0], source_slot = source[1];
    const int art_version = get_card_display_pic_num(card_id, source_player, source_slot);
    const int expand = g_duel_interface_options.expand_text_box_on_big_card ? 1 : 0;
    if (is_pseudo_card(card_id)) {
        // A pseudo-card takes its texts from the source instance, so that must be a valid slot
        // with a card in it. Otherwise nothing is drawn and 0 is returned.
        if (!valid_instance(source_player, source_slot)) return 0;
        const int source_internal = get_displayed_card_internal_id(source_player, source_slot);
        if (source_internal == -1 || CardIDFromType(source_internal) == -1) return 0;
        return draw_special_effect_full_card(dc, rect, card_id, source_player, source_slot);
    }
    if (!has_record(card_id)) return 0;
    RawCardRecord copy = global_raw_cards_storage[card_id];
    copy.frame_color = full_card_colour_class(get_displayed_card_color_flags(player, slot), copy.frame_color);
    return DrawFullCard(dc, rect, &copy, art_version, kFullCardArtLoadExact, expand, g_ui_artist_line);
}

// Fills the card with a title and rules text built from a snapshot of the instance, then points
// the record at them. The order of the steps matters: word changes run while the marks are still
// in the text, and longer marks such as "|H1" are removed before "|H", which would otherwise leave
// a stray "1".
int compose_special_effect_card(SpecialEffectCard* card, RawCardRecord* record, int display_id, int player, int slot)
{
    if (card == nullptr || record == nullptr) return 0;
    CardInstance instance{};
    // Preset to -1 because zero is a possible id: the snapshot starts as an instance without a
    // card.
    instance.internal_card_id = -1;
    copy_displayed_card_snapshot(&instance, player, slot);
    // Read as a signed byte, so 0xFF becomes -1 and fails valid_instance instead of passing for
    // player 255.
    const int source_player = static_cast<int8_t>(instance.source_player);
    const int source_slot = instance.source_card;
    // One value carries two: the low 16 bits are the card and the high 16 the art version.
    // 0x0002021B means card 539 with art version 2.
    const int effect_card = static_cast<int>(instance.display_id & 0xFFFF);
    card->art_version = static_cast<int>(instance.display_id >> 16);
    const int amount = instance.amount;
    const int choice = instance.scratch2;
    const int colours = instance.color;
    const uint32_t flags = instance.flags;
    const int power = instance.power_bonus;
    const int toughness = instance.toughness_bonus;

    // 1. Title.
    char* title = card->title;
    const size_t title_size = sizeof(card->title);
    title[0] = '\0';
    if (display_id == g_damage_display_internal_card_id) {
        char text[sizeof(g_ui_card_titles[0]) + 16];
        std::snprintf(text, sizeof(text), "%s: %d", g_ui_card_titles[0], amount);
        copy_text(title, title_size, text);
        // Only a coloured source gets a suffix. Amount 3 gives the title word, ": 3" and, when one
        // of these bits is set, the colour's name in brackets.
        if (colours & kColourBits) {
            char colour[UI_WORD_BYTES + 4];
            std::snprintf(colour, sizeof(colour), " (%s)",
                          g_ui_color_words[UI_WORD_FORM_CAPITALISED][single_color_test_bit_to_color_t(colours)]);
            append_text(title, title_size, colour);
        }
    } else if (display_id == g_hunting_display_internal_card_id) {
        checked_sprintf(title, title_size, g_ui_card_titles[1], get_hunting_subtype_name(amount));
    } else if (display_id == g_multiblock_display_internal_card_id) {
        copy_text(title, title_size, g_ui_multiblock_title);
    } else if (display_id == g_effect_display_internal_card_id) {
        copy_text(title, title_size, effect_card_legacy_text(effect_card, 1));
    } else if (display_id == g_legacy_display_internal_card_id) {
        copy_text(title, title_size, effect_card_legacy_text(effect_card, 3));
    }
    if (display_id == g_effect_display_internal_card_id) {
        // An effect with several alternatives picks its title by the same number that later picks
        // its rules text, so the two agree. 0 means no choice was made and leaves the title whole.
        if (choice > 0) choose_numbered_text(title, title_size, choice);
        if (valid_instance(source_player, source_slot)) {
            // Runs after the choice, so a source card from the list replaces the title completely.
            const int source_card = get_displayed_card_id(source_player, source_slot);
            for (int own : kCardsWithOwnEffectTitle)
                if (source_card == own) copy_text(title, title_size, effect_card_legacy_text(source_card, 1));
        }
    }

    // 2. Rules text.
    char* rules = card->rules;
    const size_t rules_size = sizeof(card->rules);
    rules[0] = '\0';
    if (display_id == g_damage_display_internal_card_id)
        copy_text(rules, rules_size, effect_card_legacy_text(effect_card, 0));
    else if (display_id == g_hunting_display_internal_card_id || display_id == g_effect_display_internal_card_id)
        copy_text(rules, rules_size, effect_card_legacy_text(effect_card, 2));
    else if (display_id == g_multiblock_display_internal_card_id)
        copy_text(rules, rules_size, g_ui_multiblock_shadow_text);
    else if (display_id == g_legacy_display_internal_card_id)
        copy_text(rules, rules_size, effect_card_legacy_text(effect_card, 4));

    // 3. Word changes: an effect that passes on its source's changes shows those.
    int words_player = player, words_slot = slot;
    // Needs both the flag and a valid source; otherwise the words are those changed on the effect
    // itself.
    if ((flags & kFlagShowsSourceWords) != 0 && valid_instance(source_player, source_slot)) {
        words_player = source_player;
        words_slot = source_slot;
    }
    if (valid_instance(words_player, words_slot)) {
        apply_displayed_card_sleight_words(words_player, words_slot, rules);
        apply_displayed_card_hack_words(words_player, words_slot, rules);
    }

    // 4. Word marks.
    for (const char* mark : {"|H1", "|H2", "|H3", "|H4", "|H", "|S1", "|S2", "|S3", "|S4", "|S"})
        replace_text_token(rules, mark, 1, "");

    // 5-6. Numbers. The ability-granting effect's own "-|n/-|n" goes first: the plain "|n" pass below
    // would otherwise leave it showing the toughness bonus twice.
    if (effect_card == kEffectWithAbilityList) {
        char abilities[4 * 50 + 8];
        granted_ability_list(abilities, sizeof(abilities), amount);
        replace_text_token(rules, "|A", 1, abilities);
        replace_number(rules, "-|n/-|n", "-%d/-%d", power, toughness);
    }
    // Longer patterns go before the bare "|n", which knows only the toughness. With power 2 and
    // toughness 3, "+|n/+|n" becomes "+2/+3" here; had the last pass come first, it would read
    // "+3/+3".
    replace_number(rules, "+|n/+|n", "+%d/+%d", power, toughness);
    replace_number(rules, "+0/+|n", "+0/+%d", toughness);
    replace_number(rules, "+|n/+0", "+%d/+0", power);
    // The format leaves the minus to the number itself: power -2 turns "-|n/-0" into "-2/-0". The
    // next pattern does the same for its toughness.
    replace_number(rules, "-|n/-0", "%d/-0", power);
    replace_number(rules, "+|n/-|n", "+%d/%d", power, toughness);
    replace_number(rules, "|n", "%d", toughness);

    // 7. The chosen alternative of an effect's text.
    if (display_id == g_effect_display_internal_card_id && choice > 0) choose_numbered_text(rules, rules_size, choice);

    // 8. A damage card names what the damage carries.
    if (display_id == g_damage_display_internal_card_id) {
        // The ability words start on a line of their own, but an empty text gets no blank line in
        // front of them.
        if (rules[0] != '\0' && rules[0] != '\n') append_text(rules, rules_size, "\n");
        if (flags & kFlagDamagePreventable) {
            append_text(rules, rules_size, g_ui_ability_words[4]);
            append_text(rules, rules_size, "\n");
        }
        if (flags & kFlagDamageExtra) append_text(rules, rules_size, g_ui_ability_words[3]);
    }

    // 9. The record: the effect card's picture on the special background, without cost, type line, set
    // symbol or power and toughness.
    std::memset(record, 0, sizeof(*record));
    record->card_id = effect_card;
    // The record borrows the title and rules buffers of the card, so the card must outlive every
    // use of the record and must not be copied or moved in between.
    record->name = card->title;
    record->second_name = card->title;
    record->set_mask = -1;
    record->frame_color = -1;
    record->kind_code = 0;
    record->subtype_code = -1;
    record->type_text = "";
    record->artist_name = "";
    record->extra_text = nullptr;
    record->rules_text = card->rules;
    record->flavour_text = "";
    record->power = 0;
    record->toughness = 0;
    return 1;
}

int draw_special_effect_full_card(HDC dc, const RECT* rect, int display_id, int player, int slot)
{
    if (dc == nullptr || rect == nullptr) return 0;
    // Both live on this stack frame until DrawFullCard returns, as the record's pointers into the
    // card require.
    SpecialEffectCard card{};
    RawCardRecord record{};
    compose_special_effect_card(&card, &record, display_id, player, slot);
    return DrawFullCard(dc, rect, &record, card.art_version, kFullCardArtLoadExact,
                        g_duel_interface_options.expand_text_box_on_big_card ? 1 : 0, g_ui_artist_line);
}

void show_card_in_full_card_view(HWND view, int card_id, int player, int slot)
{
    if (view == nullptr) return;
    // A local array is enough because SendMessage returns only after the view has copied the pair.
    // A posted message would leave the view reading a dead stack frame.
    int pair[2] = {player, slot};
    const LPARAM with_pair = player != -1 && slot != -1 ? reinterpret_cast<LPARAM>(pair) : 0;
    SendMessageA(view, FULL_CARD_MSG_SHOW, static_cast<WPARAM>(card_id), with_pair);
}

LRESULT wndproc_TOLVAGAME_FullCardClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE: {
        // Windows zeroes the extra bytes, and zero would name card 0 of player 0 in slot 0. -1
        // marks the view as empty before the first paint.
        store(window, FULL_CARD_OFFSET_CARD, -1);
        store(window, FULL_CARD_OFFSET_PLAYER, -1);
        store(window, FULL_CARD_OFFSET_SLOT, -1);
        store(window, FULL_CARD_OFFSET_PAINTED_COUNTERS, 0);
        store(window, FULL_CARD_OFFSET_PAINTED_COLOUR, 0);
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
        if (create != nullptr) {
            int w = create->cx, h = create->cy;
            full_card_view_aspect(&w, &h);
            if (w != create->cx || h != create->cy)
                ValdrenneSetWindowPos(window, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER);
        }
        return 0;
    }
    case WM_WINDOWPOSCHANGING: {
        DefWindowProcA(window, message, wparam, lparam);
        auto* pos = reinterpret_cast<WINDOWPOS*>(lparam);
        // Adjusting the proposed size in place corrects it before it takes effect, so a wrong
        // shape is never shown. With SWP_NOSIZE the sizes carry no meaning and are left alone.
        if (pos != nullptr && !(pos->flags & SWP_NOSIZE)) full_card_view_aspect(&pos->cx, &pos->cy);
        return 0;
    }
    case WM_PAINT:
        paint_view(window);
        return 0;
    case WM_ERASEBKGND:
        // Claims the background is erased. Painting covers the whole client area from the
        // off-screen surface, so a separate erase would only flicker.
        return 1;
    case WM_SETCURSOR:
        return handle_duel_inactive_cursor(window, message, wparam, lparam);
    case WM_COMMAND:
        on_command(window, LOWORD(wparam));
        return 0;
    case WM_TIMER:
        on_timer(window, wparam);
        return 0;
    case WM_INITMENU:
        fill_menu(g_tolvagame_full_card_menu);
        return 0;
    case WM_MENUSELECT:
        if (popup_menu_closed(wparam, lparam)) {
            clear_popup_menu(g_tolvagame_full_card_menu);
            return 0;
        }
        return DefWindowProcA(window, message, wparam, lparam);
    case WM_MOUSEMOVE:
        press_move(window, wparam, lparam);
        return 0;
    case WM_LBUTTONDOWN:
        press_start(window, lparam);
        return 0;
    case WM_LBUTTONUP:
        press_end(window);
        return 0;
    case WM_RBUTTONDOWN:
        if (g_tolvagame_full_card_menu != nullptr) track_popup_menu_at(window, g_tolvagame_full_card_menu, lparam);
        return 0;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTEISCHANGING:
    case WM_PALETTECHANGED:
        return handle_button_palette_message(window, message, wparam, lparam);
    case WM_NCDESTROY:
        // A press must not outlive its window: the stale handle would otherwise be used when the
        // next press stops the old timer.
        if (g_press.window == window) g_press = PressState{};
        return DefWindowProcA(window, message, wparam, lparam);
    default:
        break;
    }
    // The class's own messages. System messages not handled above also come through here and reach
    // DefWindowProc by the default branch.
    switch (message) {
    case FULL_CARD_MSG_SHOW:
        show_card(window, wparam, lparam);
        return 0;
    case FULL_CARD_MSG_WITHDRAW: {
        const int* pair = reinterpret_cast<const int*>(wparam);
        // Only the instance on view can be withdrawn, so a late request for another card doesn't
        // blank the current one. The result tells the sender whether the view was emptied.
        if (pair == nullptr || pair[0] != stored(window, FULL_CARD_OFFSET_PLAYER) ||
            pair[1] != stored(window, FULL_CARD_OFFSET_SLOT))
            return 0;
        SendMessageA(window, FULL_CARD_MSG_SHOW, static_cast<WPARAM>(-1), 0);
        return 1;
    }
    case FULL_CARD_MSG_REFRESH:
        refresh_check(window);
        return 0;
    case FULL_CARD_MSG_REPAINT:
    case FULL_CARD_MSG_REPAINT_ALL:
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case FULL_CARD_MSG_CUE_TEXT:
        return 0;
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

int register_TOLVAGAME_FullCardClass(const char* class_name)
{
    // The extra bytes must cover every FULL_CARD_OFFSET_ field, since stored and store reach the
    // window's state through them.
    const int registered = register_duel_window_class(class_name, wndproc_TOLVAGAME_FullCardClass,
                                                      CS_SAVEBITS | CS_HREDRAW | CS_VREDRAW, FULL_CARD_EXTRA_BYTES,
                                                      static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), false);
    // Created once, so registering again, for instance to reload the texts, keeps the same menu
    // and leaks none.
    if (g_tolvagame_full_card_menu == nullptr) g_tolvagame_full_card_menu = ValdrenneCreatePopupMenu();
    const int lines = load_text_with_tab_escapes(duel_ui_strings_file(), "MENU_FULLCARD");
    // A missing section keeps the texts the menu had.
    if (lines > 3) {
        copy_loaded_text_line(g_menu_expand_text, sizeof(g_menu_expand_text), lines, 1);
        copy_loaded_text_line(g_menu_help, sizeof(g_menu_help), lines, 2);
        copy_loaded_text_line(g_menu_more_help, sizeof(g_menu_more_help), lines, 3);
    }
    return registered;
}

void destroy_TOLVAGAME_FullCardClass(const char*)
{
    if (g_tolvagame_full_card_menu != nullptr) ValdrenneDestroyMenu(g_tolvagame_full_card_menu);
    // Cleared so that a later registration makes a new menu, and so that fill_menu and the right
    // click find null rather than a destroyed handle.
    g_tolvagame_full_card_menu = nullptr;
}
