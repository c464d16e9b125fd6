/*
 * Runs the duel screen's card choices and its closing dialog: several picks from a given card
 * list, one pick from the card database under a colour and a type filter, a look into either
 * player's library, and the end-of-duel picture with the next card of both libraries. The database
 * pick passes its state through globals: the caller sets the filter, the dialog procedure refills
 * its list from it and leaves a card id, which the caller turns into a card table row. The
 * end-of-duel dialog reads a block on its caller's stack through a global pointer, so that pointer
 * must be cleared before the caller returns. Its drawing objects are made when the dialog starts
 * and released when it closes.
 */
#include "duelscreen/duel_card_picking.h"

#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <cstring>

#include "art/cardartlib_main.h"
#include "art/drawing.h"
#include "art/palette.h"
#include "art/shared_resources.h"
#include "cards/instants_shared_spells.h"
#include "data/card_db.h"
#include "data/carddata.h"
#include "data/checked_format.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_other.h"
#include "data/global_strings.h"
#include "data/valdrenne_global_strings.h"
#include "duel/duel_card_state.h"
#include "duel/duel_globals.h"
#include "duel/duel_screen_iface.h"
#include "duelscreen/duel_card_list_dialog.h"
#include "duelscreen/duel_dialog_look.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_full_card_view.h"
#include "duelscreen/duel_library_window.h"
#include "duelscreen/duel_requests.h"
#include "duelscreen/duel_screen_windows.h"
#include "duelscreen/duel_ui_support.h"
#include "duelscreen/duel_window_support.h"
#include "duelscreen/duel_zone_helpers.h"
#include "win32/buttonclass.h"
#include "win32/gdi_compat.h"
#include "win32/text_record.h"
#include "win32/windialog_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_timers.h"

// Shared by the caller and the dialog procedure. The colour and type outlive the dialog: a radio
// click writes them here, and a later call that passes -1 starts from the last choice. The title
// is overwritten on each call.
PickCardFilter g_pick_card_filter = {PICK_COLOUR_BLACK, PICK_TYPE_CREATURE, ""};

namespace {

constexpr int kLibraryEntries = 500;
// Load the big picture at the size asked, the small one standing in meanwhile; a card drawn small keeps only the
// texts that read at its size.
constexpr int kDrawArtFlags = 18 | kFullCardLegibleTextsOnly;
// Pixels the dialog may move on either axis while the button is down and still count as clicked: 5
// closes it, 6 leaves it open at its new place.
constexpr int kClickSlop = 5;

// Copies at most size - 1 characters and then ends the text, so size must be at least 1. With size
// 4, "Draw" becomes "Dra"; null gives an empty text.
void copy_prompt(char* out, size_t size, const char* text)
{
    size_t n = 0;
    if (text != nullptr)
        while (text[n] != '\0' && n + 1 < size) {
            out[n] = text[n];
            ++n;
        }
    out[n] = '\0';
}

// ---- the pick-a-card dialog ----------------------------------------------------------------------------------

// The dialog's own record of its answer: a loop ended by a quit answers 0, which is a card id.
int g_pick_card_result = -1;

// Ties a radio button to the filter value it stands for. The tables below serve both for checking
// and hiding the buttons and for turning a clicked id into a filter value.
struct RadioValue {
    int id;
    int value;
};
constexpr RadioValue kColourRadios[] = {{PICK_RADIO_BLACK, PICK_COLOUR_BLACK}, {PICK_RADIO_BLUE, PICK_COLOUR_BLUE},
                                        {PICK_RADIO_GREEN, PICK_COLOUR_GREEN}, {PICK_RADIO_RED, PICK_COLOUR_RED},
                                        {PICK_RADIO_WHITE, PICK_COLOUR_WHITE}, {PICK_RADIO_MULTI, PICK_COLOUR_MULTI}};
constexpr RadioValue kTypeRadios[] = {{PICK_RADIO_LAND, PICK_TYPE_LAND},
                                      {PICK_RADIO_CREATURE, PICK_TYPE_CREATURE},
                                      {PICK_RADIO_ENCHANTMENT, PICK_TYPE_ENCHANTMENT},
                                      {PICK_RADIO_SORCERY, PICK_TYPE_SORCERY},
                                      {PICK_RADIO_INSTANT, PICK_TYPE_INSTANT},
                                      {PICK_RADIO_ARTIFACT, PICK_TYPE_ARTIFACT}};

// Picks the one radio that represents a colour mask. Two or more of the five colour bits show as
// multi: 1 | 4 has two bits set. Only the button is chosen here; the filter keeps its mask until a
// radio is clicked. A filter without a known bit ends at white.
int colour_radio_for(int filter)
{
    int bits = 0;
    for (int bit : {1, 2, 4, 8, 16})
        if (filter & bit) ++bits;
    if (filter == PICK_COLOUR_MULTI || bits > 1) return PICK_RADIO_MULTI;
    if (filter & PICK_COLOUR_BLACK) return PICK_RADIO_BLACK;
    if (filter & PICK_COLOUR_BLUE) return PICK_RADIO_BLUE;
    if (filter & PICK_COLOUR_GREEN) return PICK_RADIO_GREEN;
    if (filter & PICK_COLOUR_RED) return PICK_RADIO_RED;
    return PICK_RADIO_WHITE;
}

// The first match in this order wins, so a mask of several types lights one radio while the list
// is still filled with the whole mask. Without a match the artifact radio is the answer.
int type_radio_for(int filter)
{
    if (filter & PICK_TYPE_LAND) return PICK_RADIO_LAND;
    if (filter & PICK_TYPE_CREATURE) return PICK_RADIO_CREATURE;
    if (filter & PICK_TYPE_ENCHANTMENT) return PICK_RADIO_ENCHANTMENT;
    if (filter & PICK_TYPE_SORCERY) return PICK_RADIO_SORCERY;
    if (filter & PICK_TYPE_INSTANT) return PICK_RADIO_INSTANT;
    return PICK_RADIO_ARTIFACT;
}

// Writes the state of each button in the group, not just the chosen one, so exactly the button
// whose id equals checked ends up checked.
void check_radio(HWND dialog, const RadioValue* radios, size_t n, int checked)
{
    for (size_t i = 0; i < n; ++i) CheckDlgButton(dialog, radios[i].id, radios[i].id == checked ? BST_CHECKED : BST_UNCHECKED);
}

// Artifacts and lands are not chosen by colour: their colour radios are hidden (the filter keeps its value).
void show_colour_radios(HWND dialog, int type_filter)
{
    // Compared for equality, not by bit: a mask that joins lands or artifacts with another type
    // keeps the colour radios visible.
    const bool shown = type_filter != PICK_TYPE_ARTIFACT && type_filter != PICK_TYPE_LAND;
    for (const RadioValue& radio : kColourRadios) {
        HWND control = ValdrenneGetDlgItem(dialog, radio.id);
        if (control != nullptr) ValdrenneShowWindow(control, shown ? SW_SHOW : SW_HIDE);
    }
}

void show_in_view(HWND dialog, int card_id)
{
    HWND view = ValdrenneGetDlgItem(dialog, PICK_CARD_VIEW);
    if (view != nullptr) SendMessageA(view, FULL_CARD_MSG_SHOW, static_cast<WPARAM>(card_id), 0);
}

int selected_card(HWND dialog)
{
    // The list answers a negative index when nothing is selected. The card id comes from the item
    // data, because a position in the filtered list says nothing about the id.
    const LRESULT index = SendDlgItemMessageA(dialog, PICK_CARD_LIST, LB_GETCURSEL, 0, 0);
    if (index < 0) return -1;
    return static_cast<int>(SendDlgItemMessageA(dialog, PICK_CARD_LIST, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

void end_pick(HWND dialog, int result)
{
    g_pick_card_result = result;
    ValdrenneEndDialog(dialog, result);
    PostMessageA(dialog, WM_NULL, 0, 0);
}

// Runs at the start and after each radio change. Selecting the first entry again keeps the card
// view from showing a card that is no longer in the list.
void refill(HWND dialog)
{
    populate_pick_card_list(ValdrenneGetDlgItem(dialog, PICK_CARD_LIST), g_pick_card_filter.colour,
                            g_pick_card_filter.type);
    select_first_pick_card(dialog);
}

void init_pick_dialog(HWND dialog)
{
    if (g_pick_card_filter.title[0] != '\0') SetWindowTextA(dialog, g_pick_card_filter.title);
    HWND view = ValdrenneGetDlgItem(dialog, PICK_CARD_VIEW);
    if (view != nullptr) {
        SendMessageA(view, FULL_CARD_MSG_SHOW, static_cast<WPARAM>(-1), 0);
        SetWindowLongA(view, FULL_CARD_OFFSET_PAINTED_COUNTERS, 1);
    }
    check_radio(dialog, kColourRadios, std::size(kColourRadios), colour_radio_for(g_pick_card_filter.colour));
    check_radio(dialog, kTypeRadios, std::size(kTypeRadios), type_radio_for(g_pick_card_filter.type));
    // The hiding needs the type filter alone, so this has to follow the caller's change to the
    // filter, as it does here and after a type click.
    show_colour_radios(dialog, g_pick_card_filter.type);
    refill(dialog);
    HWND list = ValdrenneGetDlgItem(dialog, PICK_CARD_LIST);
    if (list != nullptr) ValdrenneSetFocus(list);
}

bool pick_command(HWND dialog, int id, int code)
{
    if (id == IDOK) {
        // With nothing selected this passes -1, so OK on an empty list looks like a cancel to the
        // caller.
        end_pick(dialog, selected_card(dialog));
        return true;
    }
    if (id == IDCANCEL) {
        end_pick(dialog, -1);
        return true;
    }
    if (id == PICK_CARD_LIST) {
        // Enter on the list reaches the dialog as the list's command with no notification code: it acts as OK,
        // as a double click does.
        if (code == LBN_DBLCLK || code == 0) end_pick(dialog, selected_card(dialog));
        if (code == LBN_SELCHANGE) show_in_view(dialog, selected_card(dialog));
        return true;
    }
    for (const RadioValue& radio : kColourRadios)
        if (radio.id == id) {
            // The filter is changed before the refill, which reads it from the global.
            g_pick_card_filter.colour = radio.value;
            check_radio(dialog, kColourRadios, std::size(kColourRadios), id);
            refill(dialog);
            return true;
        }
    for (const RadioValue& radio : kTypeRadios)
        if (radio.id == id) {
            g_pick_card_filter.type = radio.value;
            check_radio(dialog, kTypeRadios, std::size(kTypeRadios), id);
            show_colour_radios(dialog, radio.value);
            refill(dialog);
            return true;
        }
    return false;
}

// ---- the post-duel draws dialog -------------------------------------------------------------------------------

struct PostDuelLook {
    HBITMAP background = nullptr;
    HBRUSH button_brush = nullptr;
    HPEN button_light = nullptr;
    HPEN button_dark = nullptr;
    COLORREF text = PALETTEINDEX(64);
};
PostDuelLook g_post_duel_look;
// Points at the block on the stack of show_post_duel_draws. It is set when the dialog starts and
// cleared once the dialog has ended; readers have to accept null.
const PostDuelDrawsBlock* g_post_duel_block = nullptr;

// The right and bottom edges are outside, as in GDI rectangles, so two places that touch never
// both claim the same point.
bool inside(const RECT& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// A text is set only when it changed: setting one repaints, and the texts are brought up to date in the paint.
void set_text_if_changed(HWND dialog, int id, const char* text)
{
    char now[400] = "";
    GetDlgItemTextA(dialog, id, now, sizeof(now));
    if (std::strcmp(now, text) != 0) SetDlgItemTextA(dialog, id, text);
}

// Called once before the text places are measured, and again on each paint. The first line of the
// section is a format that takes the opponent's name, the second is used as it stands. Without a
// block the result text is empty.
void set_post_duel_texts(HWND dialog)
{
    const PostDuelDrawsBlock* block = g_post_duel_block;
    const int lines = load_text_with_tab_escapes(duel_ui_strings_file(), "DIALOG_ENDDUEL");
    char opponent_format[300] = "", human_label[300] = "";
    copy_loaded_text_line(opponent_format, sizeof(opponent_format), lines, 0);
    copy_loaded_text_line(human_label, sizeof(human_label), lines, 1);
    char name[64] = "";
    duel_screen_opponent_name_prefix(name);
    char opponent_label[400];
    checked_sprintf(opponent_label, sizeof(opponent_label), opponent_format, name);
    set_text_if_changed(dialog, POST_DUEL_OPPONENT_LABEL, opponent_label);
    set_text_if_changed(dialog, POST_DUEL_HUMAN_LABEL, human_label);
    set_text_if_changed(dialog, POST_DUEL_RESULT, block != nullptr ? block->result_text : "");
}

// Where an end-of-duel text is written in its control's place: a little in from the place's sides and above its
// foot, where a first letter drawn at the edge stood a pixel from it and a descender of the last line on it.
constexpr int kPostDuelTextInset = 2;

// Used both for measuring and for drawing, so that the lines break at the same width. A place of
// 10, 20, 110, 60 gives 12, 20, 108, 58: text is wrapped at 96 pixels, and the top edge is not
// moved.
RECT post_duel_text_rect(const RECT& place)
{
    return RECT{place.left + kPostDuelTextInset, place.top, place.right - kPostDuelTextInset,
                place.bottom - kPostDuelTextInset};
}

void init_post_duel_dialog(HWND dialog, const PostDuelDrawsBlock* block)
{
    g_post_duel_block = block;
    setup_post_duel_draws_dialog_resources();
    // The texts are drawn over the picture with the background; their controls only keep them.
    for (int id : {POST_DUEL_COMPUTER_CARD, POST_DUEL_HUMAN_CARD, POST_DUEL_GAUNTLET_NEXT, POST_DUEL_GAUNTLET_QUIT,
                   POST_DUEL_OPPONENT_LABEL, POST_DUEL_HUMAN_LABEL, POST_DUEL_RESULT}) {
        HWND control = ValdrenneGetDlgItem(dialog, id);
        // A hidden control still lends its rectangle to the painting and to the hit test of the
        // card preview, so the dialog's layout decides where cards and texts appear.
        if (control != nullptr) ValdrenneShowWindow(control, SW_HIDE);
    }
    // The gauntlet buttons stay hidden in this program; their texts are there for a gauntlet that offers them.
    const int lines = load_text_with_tab_escapes(duel_ui_strings_file(), "DIALOG_GAUNTLETENDDUEL");
    char text[100] = "";
    copy_loaded_text_line(text, sizeof(text), lines, 2);
    SetDlgItemTextA(dialog, POST_DUEL_GAUNTLET_NEXT, text);
    copy_loaded_text_line(text, sizeof(text), lines, 3);
    SetDlgItemTextA(dialog, POST_DUEL_GAUNTLET_QUIT, text);
    // The texts must be in their controls before the loop below, which reads them back to measure
    // them.
    set_post_duel_texts(dialog);
    // Each text wraps in its control's place, which grows to hold it (a long name takes several lines): the card
    // under it moves down with what follows.
    for (int id : {POST_DUEL_OPPONENT_LABEL, POST_DUEL_HUMAN_LABEL, POST_DUEL_RESULT}) {
        char shown[400] = "";
        GetDlgItemTextA(dialog, id, shown, sizeof(shown));
        // Read anew in each round, since growing an earlier text may have moved this one. The
        // inset added to the height is the one the drawing takes off at the foot: 48 pixels of
        // text ask for a place 50 high.
        const RECT r = duel_dialog_control_rect(dialog, id);
        const RECT text = post_duel_text_rect(r);
        grow_duel_dialog_control(dialog, id,
                                 duel_dialog_wrapped_text_height(dialog, shown, text.right - text.left) +
                                     kPostDuelTextInset);
    }
}

void draw_next_card(HDC dc, const RECT& r, int card_id)
{
    // An id of -1 stands for an empty library and draws nothing. The id is checked against both
    // the number of loaded records and the capacity of the table before it is used as an index.
    if (card_id < 0 || card_id >= global_available_slots || card_id >= CARD_DB_MAX_RECORDS) return;
    DrawFullCard(dc, &r, &global_raw_cards_storage[card_id], 0, kDrawArtFlags, 0, g_ui_artist_line);
}

// Adds only the two cards; background and texts belong to the erase step. The paint is ended on
// every path, also when there is no block to draw from.
void paint_post_duel(HWND dialog)
{
    PAINTSTRUCT ps;
    HDC dc = ValdrenneBeginPaint(dialog, &ps);
    if (dc != nullptr && g_post_duel_block != nullptr) {
        ApplyCardArtPaletteToDc(dc);
        draw_next_card(dc, duel_dialog_control_rect(dialog, POST_DUEL_HUMAN_CARD), g_post_duel_block->human_next_card);
        draw_next_card(dc, duel_dialog_control_rect(dialog, POST_DUEL_COMPUTER_CARD), g_post_duel_block->computer_next_card);
    }
    ValdrenneEndPaint(dialog, &ps);
}

void erase_post_duel(HWND dialog, HDC dc)
{
    RECT client{};
    ValdrenneGetClientRect(dialog, &client);
    // The palette has to be in the device context before anything is drawn, because the text
    // colour is a palette index.
    ApplyCardArtPaletteToDc(dc);
    if (g_post_duel_look.background != nullptr)
        DrawBitmapToRect(dc, &client, g_post_duel_look.background);
    else
        ValdrenneFillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    // The static texts are drawn here, transparent over the picture.
    const int saved = SaveDC(dc);
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    if (font != nullptr) ValdrenneSelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, g_post_duel_look.text);
    for (int id : {POST_DUEL_OPPONENT_LABEL, POST_DUEL_HUMAN_LABEL, POST_DUEL_RESULT}) {
        char text[400] = "";
        GetDlgItemTextA(dialog, id, text, sizeof(text));
        const RECT place = duel_dialog_control_rect(dialog, id);
        const TextRecordBox box(dc, place);
        RECT r = post_duel_text_rect(place);
        DrawTextA(dc, text, -1, &r, DT_LEFT | DT_WORDBREAK);
    }
    RestoreDC(dc, saved);
}

void preview_next_card(HWND dialog, LPARAM lparam)
{
    const PostDuelDrawsBlock* block = g_post_duel_block;
    if (block == nullptr || g_duel_windows.full_card == nullptr) return;
    const int x = GET_X_LPARAM(lparam), y = GET_Y_LPARAM(lparam);
    // Stays -1 both when the pointer is over neither card and when that library is empty. No
    // message is sent then, and the full card view keeps what it was showing.
    int card = -1;
    if (inside(duel_dialog_control_rect(dialog, POST_DUEL_HUMAN_CARD), x, y))
        card = block->human_next_card;
    else if (inside(duel_dialog_control_rect(dialog, POST_DUEL_COMPUTER_CARD), x, y))
        card = block->computer_next_card;
    if (card != -1) SendMessageA(g_duel_windows.full_card, FULL_CARD_MSG_SHOW, static_cast<WPARAM>(card), 0);
}

// The result becomes the answer of show_post_duel_draws: 0 for a cancel command, 1 for a click or
// a closing key. The caller cleans up once more, which finds nothing left because the handles are
// reset here.
void close_post_duel(HWND dialog, int result)
{
    cleanup_post_duel_draws_dialog_resources();
    ValdrenneEndDialog(dialog, result);
    // Ended from inside a sent message, the modal loop would wait for the next message to notice.
    PostMessageA(dialog, WM_NULL, 0, 0);
}

// A click closes the dialog unless it dragged it away.
void click_post_duel(HWND dialog)
{
    RECT before{}, after{};
    ValdrenneGetWindowRect(dialog, &before);
    // Sent, not posted: the drag is over when the call returns, so the second rectangle holds the
    // final place. A move of 3 across and 5 down still closes the dialog.
    SendMessageA(dialog, WM_SYSCOMMAND, 0xF012, 0);
    ValdrenneGetWindowRect(dialog, &after);
    if (std::abs(after.left - before.left) <= kClickSlop && std::abs(after.top - before.top) <= kClickSlop)
        close_post_duel(dialog, 1);
}

}  // namespace

// ---- several picks from a card list --------------------------------------------------------------------------

int select_multiple_cards_from_card_list(int, const int* cards, int, const int* selectable, int count,
                                         const char* const* prompts, int prompt_count, int* out_picks, int required,
                                         int maximum)
{
    // A first card of -1 marks an empty list. The answer is the number of picks, and out_picks,
    // which must have room for maximum entries, receives positions in cards, not card ids.
    if (out_picks == nullptr || maximum < 1 || cards == nullptr || count < 1 || cards[0] == -1) return 0;
    if (count > CARD_LIST_MAX_CARDS) count = CARD_LIST_MAX_CARDS;
    // Working copies, because each pick changes its entry; the caller's arrays stay as they were.
    int list[CARD_LIST_MAX_CARDS];
    int pickable[CARD_LIST_MAX_CARDS];
    for (int i = 0; i < count; ++i) {
        list[i] = cards[i];
        pickable[i] = selectable != nullptr ? selectable[i] : 1;
    }
    int picks = 0;
    // Each round either adds one pick or leaves the loop, so i equals picks at the start of a
    // round. The loop also ends when nothing pickable is left, even below the required number.
    for (int i = 0; picks < maximum; ++i) {
        bool any = false;
        for (int k = 0; k < count && !any; ++k) any = pickable[k] != 0;
        if (!any) break;
        char title[PICK_PROMPT_CHARS + 1] = "";
        if (prompts != nullptr && prompt_count > 0)
            copy_prompt(title, sizeof(title), prompts[i < prompt_count ? i : prompt_count - 1]);
        // The first required rounds show no Done button. With required 1 and maximum 3, the first
        // round demands a card and the next two can be ended. When there are fewer prompts than
        // rounds, the last prompt is repeated.
        const bool must = i < required;
        const int picked = show_cardlist(list, nullptr, pickable, count, title, must ? 1 : 0, must ? "" : g_ui_button_done);
        // Any answer outside the list ends the picking and keeps the earlier picks, also in a
        // round that demands one. Callers that need a fixed number must check the count.
        if (picked < 0 || picked >= count) break;
        out_picks[picks++] = picked;
        // The picked card is covered by a placeholder instead of being removed, so the positions
        // of the others do not shift and later picks still index the caller's array.
        list[picked] = g_draw_card_placeholder_internal_card_id;
        pickable[picked] = 0;
    }
    return picks;
}

int screen_select_multiple_cards(int player, const int* cards, const int* selectable, int count,
                                 const char* const* prompts, int prompt_count, int* out_picks, int max_picks)
{
    if (!duel_person_chooses(player))
        return headless_duel_screen()->select_multiple_cards_from_card_list(player, cards, selectable, count, prompts,
                                                                             prompt_count, out_picks, max_picks);
    // Required is 0, so every round can be ended with Done and the answer may be 0.
    return select_multiple_cards_from_card_list(player, cards, 0, selectable, count, prompts, prompt_count, out_picks, 0,
                                                 max_picks);
}

// ---- the pick-a-card dialog ----------------------------------------------------------------------------------

int pick_card_record_passes(int card_id, int colour_filter, int type_filter)
{
    if (card_id < 0 || card_id >= global_available_slots || card_id >= CARD_DB_MAX_RECORDS) return 0;
    const RawCardRecord& record = global_raw_cards_storage[card_id];
    const int code = record.frame_color;
    bool colour = false;
    if (colour_filter == PICK_COLOUR_MULTI) {
        // The multi filter looks at the frame code alone; coloured symbols in the cost do not
        // count.
        colour = code == 4;
    } else if (code == 3 || code == 6) {
        // These two frame codes pass every other colour filter, so for them the type filter alone
        // decides.
        colour = true;
    } else {
        // Each colour by its colour code and by its symbol in the cost (cost byte of the same index; white 8).
        const struct {
            int bit, code;
        } kColours[] = {{PICK_COLOUR_BLACK, 1}, {PICK_COLOUR_BLUE, 2}, {PICK_COLOUR_GREEN, 5}, {PICK_COLOUR_RED, 7},
                        {PICK_COLOUR_WHITE, 8}};
        // One matching colour out of the mask is enough. A record with frame code 4 and a nonzero
        // cost[2] and cost[7] is therefore listed under blue and under red as well as under multi.
        for (const auto& c : kColours) {
            if (!(colour_filter & c.bit)) continue;
            const int symbols = c.code == 8 ? record.cost_byte8 : record.cost[c.code];
            if (code == c.code || symbols != 0) colour = true;
        }
    }
    if (!colour) return 0;
    const int kind = record.kind_code;
    // The type filter is a mask as well: any one fitting bit lets the card through. The instant
    // bit covers two kind codes, 3 and 4; the others cover one each.
    const bool type = ((type_filter & PICK_TYPE_LAND) && kind == 5) || ((type_filter & PICK_TYPE_CREATURE) && kind == 7) ||
                      ((type_filter & PICK_TYPE_ENCHANTMENT) && kind == 2) ||
                      ((type_filter & PICK_TYPE_SORCERY) && kind == 6) ||
                      ((type_filter & PICK_TYPE_INSTANT) && (kind == 3 || kind == 4)) ||
                      ((type_filter & PICK_TYPE_ARTIFACT) && kind == 1);
    return type ? 1 : 0;
}

void populate_pick_card_list(HWND list, int colour_filter, int type_filter)
{
    if (list == nullptr) return;
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    // The smaller of the two limits, so the loop never runs past the record table.
    const int records = global_available_slots < CARD_DB_MAX_RECORDS ? global_available_slots : CARD_DB_MAX_RECORDS;
    for (int card = 0; card < records; ++card) {
        if (!pick_card_record_passes(card, colour_filter, type_filter)) continue;
        // A card is left out only when all three availability checks fail.
        if (!IsCardAvailable(card, 0) && !IsCardAvailable(card, 1) && !IsCardAvailable(card, 2)) continue;
        const char* name = global_raw_cards_storage[card].name;
        const LRESULT index = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name != nullptr ? name : ""));
        // The id goes to the position the list reported, which in a sorted list need not be the
        // last one. A negative answer means the entry was not added.
        if (index >= 0) SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(card));
    }
}

void select_first_pick_card(HWND dialog)
{
    HWND list = ValdrenneGetDlgItem(dialog, PICK_CARD_LIST);
    if (list != nullptr && SendMessageA(list, LB_GETCOUNT, 0, 0) > 0) {
        // Setting the selection from code sends no selection-changed notification, so the card
        // view has to be told separately.
        SendMessageA(list, LB_SETCURSEL, 0, 0);
        show_in_view(dialog, selected_card(dialog));
    } else {
        show_in_view(dialog, -1);
    }
}

INT_PTR dlgproc_pick_card_from_list(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        init_pick_dialog(dialog);
        // Answering 0 tells Windows that the focus was already set; otherwise it would move the
        // focus from the list to its default control.
        return 0;
    case WM_COMMAND:
        return pick_command(dialog, LOWORD(wparam), HIWORD(wparam)) ? 1 : 0;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTEISCHANGING:
    case WM_PALETTECHANGED:
        return handle_button_palette_message(dialog, message, wparam, lparam);
    default:
        return 0;
    }
}

// Opens the dialog and translates its answer: the result is the first card table row with the
// chosen card id, not the id itself. If id 120 is chosen and row 45 is the first to hold it, the
// answer is 45. A cancel, or an id found in no row, gives -1. A filter argument of -1 keeps the
// current filter.
int pick_internal_card_from_list_dialog_for_owner(HWND owner, const char* title, int colour_filter, int type_filter)
{
    copy_prompt(g_pick_card_filter.title, sizeof(g_pick_card_filter.title), title);
    if (colour_filter != -1) g_pick_card_filter.colour = colour_filter;
    if (type_filter != -1) g_pick_card_filter.type = type_filter;
    // Reset before each run, so a dialog that never opened or ended without an answer counts as a
    // cancel and not as the previous pick.
    g_pick_card_result = -1;
    DialogBoxParamA(nullptr, PICK_CARD_DIALOG_ID, owner, dlgproc_pick_card_from_list, 0);
    const int card = g_pick_card_result;
    if (card == -1) return -1;
    for (int row = 0; row < CARD_TABLE_ROWS; ++row)
        if (global_cards_data[row].card_id == card) return row;
    return -1;
}

int pick_internal_card_from_list_dialog(const char* title, int colour_filter, int type_filter)
{
    return pick_internal_card_from_list_dialog_for_owner(g_duel_windows.main, title, colour_filter, type_filter);
}

// ---- library views -------------------------------------------------------------------------------------------

namespace {

void show_library_of(int player, int title_line)
{
    // Checked before the library table is indexed; the opponent's number is computed as 1 minus
    // the active player and relies on this check too.
    if (player < 0 || player >= DUEL_PLAYERS) return;
    const int lines = LoadTextSectionLines("AdvStrings.txt", "SHOWLIBRARY");
    char title[64] = "";
    copy_loaded_text_line(title, sizeof(title), lines, title_line);
    show_deck(g_active_player, global_library[player], kLibraryEntries, title, 0, "");
}

}  // namespace

void show_player_library_window()
{
    show_library_of(g_active_player, 0);
}

void show_opponent_library_window()
{
    show_library_of(1 - g_active_player, 1);
}

// ---- the post-duel draws dialog -------------------------------------------------------------------------------

void build_post_duel_draws_block(PostDuelDrawsBlock* block, int result)
{
    if (block == nullptr) return;
    std::memset(block, 0, sizeof(*block));
    int32_t library[DISPLAYED_LIST_ENTRIES];
    // The buffer is filled twice and only its first entry is read, the next card to be drawn. It
    // is valid only when the count is above 0; otherwise -1 records an empty library.
    block->human_next_card = copy_cached_library_cards_and_get_count(library, 0) > 0 ? library[0] : -1;
    block->computer_next_card = copy_cached_library_cards_and_get_count(library, 1) > 0 ? library[0] : -1;
    const int lines = load_text_with_tab_escapes(duel_ui_strings_file(), "DIALOG_VALDRENNEENDDUEL");
    char line[300] = "";
    if (result == 0) {
        copy_loaded_text_line(line, sizeof(line), lines, 0);
        char name[64] = "";
        duel_screen_opponent_name_prefix(name);
        checked_sprintf(block->result_text, sizeof(block->result_text), line, name);
    } else {
        copy_loaded_text_line(block->result_text, sizeof(block->result_text), lines, result == 1 ? 1 : 2);
    }
}

int show_post_duel_draws(int result)
{
    // Stopped first, because a modal dialog keeps dispatching timer messages for the main window.
    if (g_duel_windows.main != nullptr) ValdrenneKillTimer(g_duel_windows.main, DUEL_STILL_THINKING_TIMER);
    // May live on the stack since DialogBoxParamA returns only after the dialog has ended.
    PostDuelDrawsBlock block;
    build_post_duel_draws_block(&block, result);
    const INT_PTR answer = DialogBoxParamA(nullptr, POST_DUEL_DRAWS_DIALOG_ID, g_duel_windows.main,
                                           post_duel_draws_dialog_proc, reinterpret_cast<LPARAM>(&block));
    // Clears the pointer before the block goes out of scope. The cleanup after it covers a dialog
    // that ended without passing through close_post_duel.
    g_post_duel_block = nullptr;
    cleanup_post_duel_draws_dialog_resources();
    return static_cast<int>(answer);
}

void setup_post_duel_draws_dialog_resources()
{
    // Releases what an earlier setup left behind, so calling this twice does not lose handles. A
    // picture that fails to load stays null, and the erase step then fills with gray.
    cleanup_post_duel_draws_dialog_resources();
    g_post_duel_look.background = load_duel_art_picture("WINBK_EndDuel.pic");
    g_post_duel_look.button_brush = ValdrenneCreateSolidBrush(PALETTEINDEX(26));
    if (g_post_duel_look.button_brush == nullptr) g_post_duel_look.button_brush = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    g_post_duel_look.button_light = CreatePen(PS_SOLID, 0, PALETTEINDEX(140));
    if (g_post_duel_look.button_light == nullptr) g_post_duel_look.button_light = static_cast<HPEN>(GetStockObject(WHITE_PEN));
    g_post_duel_look.button_dark = CreatePen(PS_SOLID, 0, PALETTEINDEX(1));
    if (g_post_duel_look.button_dark == nullptr) g_post_duel_look.button_dark = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    g_post_duel_look.text = PALETTEINDEX(64);
}

void cleanup_post_duel_draws_dialog_resources()
{
    delete_and_close_object(g_post_duel_look.background);
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(g_post_duel_look.button_brush), static_cast<HGDIOBJ>(g_post_duel_look.button_light),
                           static_cast<HGDIOBJ>(g_post_duel_look.button_dark)})
        if (object != nullptr) ValdrenneDeleteObject(object);
    // Back to null handles and the default text colour, which makes a second cleanup harmless and
    // lets a late erase fall back to the gray fill.
    g_post_duel_look = PostDuelLook{};
}

INT_PTR post_duel_draws_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        init_post_duel_dialog(dialog, reinterpret_cast<const PostDuelDrawsBlock*>(lparam));
        return 1;
    case WM_PAINT:
        set_post_duel_texts(dialog);
        paint_post_duel(dialog);
        return 1;
    case WM_ERASEBKGND:
        erase_post_duel(dialog, reinterpret_cast<HDC>(wparam));
        return 1;
    case WM_MOUSEMOVE:
        // Layout 2 shows the full card on a right click; the other layouts show it as soon as the
        // pointer is over a card.
        if (g_duel_interface_options.layout != 2) preview_next_card(dialog, lparam);
        return 0;
    case WM_RBUTTONDOWN:
        if (g_duel_interface_options.layout == 2) preview_next_card(dialog, lparam);
        return 0;
    case WM_LBUTTONDOWN:
        click_post_duel(dialog);
        return 1;
    case WM_CHAR:
        if (wparam == '\r' || wparam == 27 || wparam == ' ') close_post_duel(dialog, 1);
        return 1;
    case WM_COMMAND:
        // The dialog has no OK button: the only IDOK is the layer's answer to Enter, a closing key.
        if (LOWORD(wparam) == IDCANCEL) {
            close_post_duel(dialog, 0);
            return 1;
        }
        if (LOWORD(wparam) == IDOK) {
            close_post_duel(dialog, 1);
            return 1;
        }
        return 0;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wparam);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, g_post_duel_look.text);
        // An empty brush leaves the control's ground unpainted, so the picture behind it stays
        // visible.
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    }
    case WM_QUERYNEWPALETTE:
    case WM_PALETTEISCHANGING:
    case WM_PALETTECHANGED:
        return handle_button_palette_message(dialog, message, wparam, lparam);
    default:
        return 0;
    }
}

// Hands out the raw response state, not just 0 or 1. The lock covers only the read: the value is a
// snapshot and may have changed by the time the caller uses it.
int can_use_current_duel_selection()
{
    duel_render_lock();
    const int state = g_duel_displayed.response_state;
    duel_render_unlock();
    return state;
}
