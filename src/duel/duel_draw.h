// The hand: drawing a card (with the draw-replacement trigger and the loss on an empty library),
// discarding, and drawing into the ante.
#pragma once

// Slot of the drawn card in the player's hand; -1 when nothing was drawn (in a simulation; outside one an
// empty library or a full hand ends the duel); DRAW_REPLACED when a card replaced the draw. The replaced
// result is not a slot: callers that use the slot test for a real one (draw_card_drew_slot).
int draw_card_for_player(int player);
constexpr int DRAW_REPLACED = 0;
// True when draw_card_for_player's answer names a slot that really received a card. A replaced draw
// answers 0, which is also slot 0, so the answer alone cannot tell: this reads g_draw_replaced as the
// draw left it.
bool draw_card_drew_slot(int answer);

// Discards that hand card: event 141, the owner's graveyard, the slot freed, the hand count lowered.
int discard_card_from_hand(int player, int card);
// The player picks one of its own cards in hand for a discard, asked through the duel screen until a hand card
// is picked or the question is ended (bounded for choosers that answer at once): the card, -1 for none.
int duel_pick_own_hand_card(int player, const char* prompt);
// The player discards one card: chosen by the human unless at random; no_replacement 0 lets a player under
// the discard-to-top effect put the card on top of the library instead.
void discard(int player, int at_random, int no_replacement);
// Draws a card into the player's ante: 1, or 0 when the ante is full or nothing was drawn.
int ante_drawn_card(int player);
