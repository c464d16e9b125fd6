// The cards a duel begins with in play: the computer's two (a castle's guardian cards, a held town's card, a
// creature's own opening card, the final duel's pair) and the human's next-duel card. What is promised before the
// duel is what is in play when it starts: the cards that enchant nothing first, then the auras, each only when one
// of those cards is a permanent it can enchant. An aura with nothing to enchant is not promised, neither put into
// play (where it would find no target and go to the graveyard) nor announced.
#pragma once

struct DuelStartingCard {
    int player;            // 0 the human, 1 the computer
    int internal_card_id;
    // In a promised order: the index (in that order) of the permanent an aura enchants, -1 for a card that
    // enchants nothing.
    int host = -1;
};

constexpr int DUEL_STARTING_CARDS = 3;

// The promised cards of the given ones, in the order they enter play: an aura is promised when one of the cards that
// enchant nothing is a permanent of the kind it enchants, not protected from its colour, and of its own player's
// side (the other side's for an aura that enchants only the other side's: the computer puts its own auras on its own
// permanents), and enchants the first such card, named in its `host`. Answers their count (at most `count`).
int order_duel_starting_cards(const DuelStartingCard* given, int count, DuelStartingCard* out);

// The starting cards the next duel is set to begin with, in their given order: the computer's first and second,
// then the human's next-duel card when it is a card (above 5). Answers their count.
int pending_duel_starting_cards(DuelStartingCard* out);

// 1 when the given starting cards promise this card of this player in play.
int duel_starting_card_promised_among(const DuelStartingCard* given, int count, int player, int internal_card_id);
// The same for the next duel's starting cards.
int duel_starting_card_promised(int player, int internal_card_id);

// The set-up of an encounter duel: the promised starting cards go into play in their order, each aura on the
// permanent its promise named (whoever's the aura and whatever the level: nobody is asked), and the starting
// card globals are spent (the computer's become -1; the next-duel card becomes 0, "the human plays first", when
// the computer had a card and the human none).
void put_duel_starting_cards_into_play();
