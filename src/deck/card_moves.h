// Moving cards with the mouse: from the library (the card strip) onto the deck surface, from the deck surface
// back to the library, and, in a town, onto the title strip to sell them; the question for how many copies;
// and the small-card layout helpers of the surfaces.
//
// A move runs through the pool rows (visits on a pool): the copies to move are first marked chosen (place 2),
// then each copy delivered to its target changes place. The deck surface takes a copy by answering message
// 1224 (card id, drop point) with 1 after adding it to the edited deck; a copy it refuses goes back to the
// library, so that no row is left in the deck without its copy.
#pragma once

#include <string>

#include "win32/win32_compat.h"

// Window messages of the deck builder's windows that the moves send.
constexpr UINT DECK_MSG_CARD = 1024;      // full card: show this card id; small card: answer its card id
constexpr UINT DECK_MSG_COUNT = 1025;     // small card: set the copies it stands for; surface: rebuild
constexpr UINT DECK_MSG_REDRAW = 1126;    // redraw what shows this card id
constexpr UINT DECK_MSG_DROP = 1224;      // surface: a card dropped at a point (client coordinates)
constexpr UINT DECK_SC_DRAGMOVE = 0xF012;  // the window layer's caption drag

// Small-card window state: the card id (32-bit value 0) and the copies it stands for (16-bit word 4).
constexpr int SMALLCARD_CARD_INDEX = 0;
constexpr int SMALLCARD_COUNT_INDEX = 4;
#define DECK_SMALLCARD_CLASS "DIRAZEZED_CardClass"

// Full card window state: the card it shows (32-bit value 4; negative: a card back).
constexpr int FULLCARD_CARD_INDEX = 4;

// Card strip window words (the strip's state).
constexpr int HORZLIST_LASTPIC_INDEX = 0;        // number of items
constexpr int HORZLIST_CURRSEL_INDEX = 6;        // current item
constexpr int HORZLIST_LEFTPIC_INDEX = 8;        // leftmost visible item
constexpr int HORZLIST_WIDTHPLUSSPACE_INDEX = 10;  // cell width
constexpr int HORZLIST_PICSINLINE_INDEX = 12;    // cells in view

// Where the last button press on the card strip was, in the strip's and in the main window's client coordinates.
extern POINT global_horzlist_mouse_pt;
extern POINT global_horzlist_mouse_pt_main;

// The card ids that never leave the library.
int deck_card_unmovable(int card_id);
// 1 when the title strip takes sales: a host-launched visit in selling mode whose host has "SellPrice" and "Gold".
int deck_selling_possible();

// The answer to a press or double click on a card where the visit only shows the deck (no editing mode): a
// message ("VIEWONLY" of "menus") that cards are moved elsewhere, since nothing on the screen would say why the
// card does not move.
void deck_refuse_view_only_move();

// How many copies of the card to move into the deck. ask 0: one copy (in a visit on a pool the first library row
// of the card is marked chosen; 0 when there is none). ask 1: the number dialog ("NUMBERTOMOVE"); in a visit on a
// pool it offers the rows outside the current deck and marks up to that many library rows chosen, answering the
// number marked. Cancel answers 0; a dialog that cannot be opened is reported and answers 0. The lists are pruned
// after marking.
int ask_movexcards(int card_id, int ask);
// The number dialog for a sale of the card ("NUMBERTOSELL", which names it): 1 when a number was entered (in
// global_dlg_result), else 0.
int show_dialog_sellxcards(int card_id);

// A press (dragging 1) or double click (0) on the card strip's selected card, Shift held or not: carries out the
// move to the window the card is dropped on. 1 when a card was handled, 0 when none was under the pointer or it
// cannot be moved.
int handle_card_list_click_or_drag(HWND strip, int dragging, int shift);
// A press (dragging 1) or double click (0) on a small card of a surface; ask is 2 with Shift held, else 1.
void drag_card_from_surface(HWND card_window, POINT offset, int ask, int dragging);

// The rectangle of item i of the strip in its client coordinates; 1 when the item is in view.
int horzlist_prep_rectangle(HWND strip, int item, RECT* out);

// Lays the surface's small cards out in columns inside rect, oldest first, each at the current small-card size.
void reset_dim_and_pos_all_cards(HWND surface, const RECT* rect);
// Gives every child the current small-card size, keeping positions.
void resize_child_smallcard_windows(HWND surface);
// Destroys the children one by one from the top of the window order.
void destroy_child_windows(HWND window);

// ---- the pool rows of a move (visits on a pool) ----------------------------------------------------------------------
// Marks up to n rows of the card in place `from` as chosen, first rows first; answers the rows marked.
int deck_mark_rows_chosen(int card_id, int from, int n);
// Gives the first chosen row of the card the place `to` (the current deck's bit set for the deck, cleared for the
// library); 0 when no row was chosen.
int deck_settle_chosen_row(int card_id, int to);
// One copy of the card leaves the pool rows by the pool's rule (data/card_pool_removal.h): from_deck nonzero, it leaves
// the edited deck; otherwise it leaves the collection (a sale from the library). A copy another deck keeps is moved, not
// taken, wherever the pool lets it: a deck loses its copy only when it holds every copy of the card. Rows in transit
// (chosen) are left alone. edited_deck_lost (may be null) gets the copies the edited deck lost (its rows in the deck),
// which the caller takes from the edited deck. Answers the other decks that lost a copy (bit k: deck k), or -1 when no
// copy could leave.
int deck_remove_pool_copy(int card_id, int from_deck, int cause, int* edited_deck_lost);
// The copies a sale of one card took from the decks other than the one it leaves: copies[k] for deck k.
struct DeckSaleLosses {
    int copies[3] = {0, 0, 0};
    // One copy sold: each deck of the bits (bit k: deck k) lost a copy with it.
    void add(unsigned decks)
    {
        for (int k = 0; k < 3; ++k) copies[k] += static_cast<int>((decks >> k) & 1u);
    }
};
// The words that name each deck a sale took copies from, with how many ("DECKLOSESCOPY": line 1 for one copy, line 2
// for more), a line each; "" for none.
std::string deck_sale_loss_words(const DeckSaleLosses& losses);
// The last step of every sale gesture, once the sale has set the gold, the counts and the cards it left: the screen
// is painted and shown as the sale left it, and the message that names the other decks that lost copies stands over
// that screen (SDL's box stops the frames while it stands); nothing more for no loss.
void deck_tell_other_decks_losses(const DeckSaleLosses& losses);
// Sells a copy of the card from the edited deck (from POOL_PLACE_DECK) or from the library (POOL_PLACE_LIBRARY), the
// copy deck_remove_pool_copy names; the host's gold grows by the town's price. The other decks that lost a copy with
// it are added to losses (may be null). Answers the price paid, or -1 when no copy was there to sell or the town
// pays nothing for the card.
int deck_sell_row(int card_id, int from, DeckSaleLosses* losses);
// The words of the sale of a card the town pays `price` for: the "SELLCARD" line with the price, or, for a card the
// town pays nothing for, the "NOSALE" line; answers 1 when the card can be sold. A card worth nothing is not sold:
// the sale would only lose the card.
int deck_sale_caption(int price, char* out, int size);
// The title after a sale: line 1 of "PRICE" of "menus" with the gold, at most 12 characters, as the deck name.
void deck_show_gold_in_title();
