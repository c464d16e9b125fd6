// The effect row that keeps a card tapped through its controller's next untap step. Cards of several families
// leave it on a creature (one that attacked, one an effect tapped).
#pragma once

int card_672(int player, int card, int event);  // the attached card does not untap in its next untap step
