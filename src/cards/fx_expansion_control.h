// The expansion's effect rows that reach beyond one card: lands made basic lands of another type and handed
// back one per upkeep, the control effect that expansion creatures attach to what they take, the creature that
// blocks every attacker it can, and the lock that keeps an artifact with its controller.
#pragma once

// Modes of a row-696 effect (its scratch2): on a land, and the release left behind by its creator.
constexpr int LAND_CHANGE_LAND_MODE = 1;
constexpr int LAND_CHANGE_RELEASE_MODE = 2;

int card_696(int player, int card, int event);         // a land is a basic land of another type; handed back
int card_control_FX(int player, int card, int event);  // control of a permanent while the effect stands
int card_702(int player, int card, int event);         // its creature blocks every attacker it can
int card_704(int player, int card, int event);         // an artifact stays while the lock's source is untapped
