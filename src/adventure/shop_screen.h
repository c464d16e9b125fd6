// The screens of a town's trade: the buy screen with its price tags and its Yes/No prompt, the food stall, the
// town's special offer paid in amulets, and the loop that lets the player buy any card from the card browser (the
// special offer and some lair events use it). Prices and stock are in card_shop.h.
#pragma once

#include <cstdint>

#include "adventure/adventure_menu_controls.h"

// Payments of BuyAnyCardFromTown.
#define BUY_ANY_PAY_GOLD (-1)
#define BUY_ANY_FREE (-2)
#define BUY_ANY_PAY_ANY_AMULET 0

extern int32_t g_buy_cards_done_clicked;
extern MenuControl g_buy_cards_done_button_control;

// The shop button's action: the buy screen until Done; sets the services screen's result state -2.
int RunTownBuyCardsScreen(MenuControl* control);
// The Yes/No prompt over the card: -2 for a click on Yes, 0 for a click on No, or the code of a key pressed.
int RunBuyCardsConfirmPrompt(int card, int price);
// The question as the prompt shows it over the shop: its box, the card, the price, Yes and No in the look the
// pointer gives them.
void DrawBuyCardsConfirmPrompt(int card, int price);
// The open town's shop as its state stands: its view, the Done button, the title and the cards on sale with their
// prices.
void DrawTownBuyCardsScreen();
int RenderBuyCardsDoneButton(MenuControl* control, int look);
// The screen rectangle of the body of place k's price tag among n places (right of its hole, inside its gold
// edge), where its price is written: {left, top, right, bottom}.
void PriceTagBodyRect(int k, int n, int* rect);
// The food button's action: ten food for kind x 5 + 10 gold when the player can pay.
int BuyFoodFromTown(MenuControl* control);
// The special offer: any card of the town's wanted kind for amulets of its preferred colour.
int BuyTownSpecialCardOffer(MenuControl* control);
// Buys cards from the browser until the player is done: payment 1-5 amulets of that colour, 0 amulets of any
// colour, -1 gold, -2 free; town presets the browser's filters from its wanted card (-1 none), and a card bought
// uses up that town's special offer (its offer stamp becomes today). Answers 0.
int BuyAnyCardFromTown(int payment, int town);

// What one copy of the card costs in BuyAnyCardFromTown: the copies (4 basic lands of rarity 1, else 1), the
// amulets, and the gold, the gold price drawn with the player's world position as in the loop.
struct AnyCardCost {
    int copies;
    int amulets;
    int gold;
};
AnyCardCost ComputeAnyCardCost(int card);
// Pays a amulets: payment 1-5 from that colour, 0 one at a time from random colours that still have one. Answers 1
// when paid, 0 when the player holds too few (nothing is taken).
int PayAmulets(int payment, int count);
