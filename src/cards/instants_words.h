// The two interrupts that rewrite a word in another card's text while that card remains: one basic land
// type word for another, or one colour word for another. The change lives in the target's own replacement
// tables, which every behaviour reads its words through.
#pragma once

int card_332(int player, int card, int event);  // land word changed
int card_333(int player, int card, int event);  // colour word changed

// The table update of a word change on (player, card): every word now reading `from` reads `to`, and
// `from` itself reads `to` unless it was already replaced by another word. Indexes 1-5; others change
// nothing.
void replace_card_hack_color(int player, int card, int from, int to);
void replace_card_sleight_color(int player, int card, int from, int to);
