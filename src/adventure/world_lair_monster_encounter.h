// The meeting with a roaming creature or a lair. A lair runs its lair event. A creature shows the pre-duel screen
// with both antes, lets the player fight, bribe it, answer its riddle or change the ante (or, when its kind fears
// the player, hear its offer), applies its special rules, fights the duel through the launch, and settles the
// outcome: the lost ante, or the won cards, a dungeon clue, an amulet, a special reward; and the wizards' creatures
// learn the player's deck over time.
//
// Text positions given for menus in screen pixels of the 640 x 480 design are scaled to the screen, so that the
// screens keep their layout at 1024 x 768.
#pragma once

#include <cstdint>

// 1 when the player won a duel, 0 otherwise (lost, bribed, riddled away, took an offer, a lair), -1 when a duel
// ended without a winner. The slot's creature is the opponent; the colour is the wizard it serves.
int RunWorldLairMonsterEncounter(int slot, int wizard_colour);
// The encounter's screen as its state stands, without the fades that bring it in: the background of the wizard's
// colour, the status panel, the creature's portrait and plates, both sides' antes.
void DrawEncounterScreen(int colour, int creature_type);
// The screens after a duel, without the waits that show them: a card of the ante lost, with its caption, on the
// defeat's picture that says whom the duel was lost to (a creature type of -1 for a lost riddle: nothing), which other
// decks lost a copy of it (bit k: deck k) and how to go on; a duel nobody won, with the creature's dimmed portrait and
// the words that say so.
void DrawAnteCardLost(int card, const char* caption, int creature_type, unsigned other_decks);
void DrawNoWinnerScreen(int creature_type);

// ---- the encounter's figures, for its tests --------------------------------------------------------------------------
// The reward level: strength + tier / 2 for kinds 0-10, 0 for kinds 11 and 12.
int EncounterRewardLevel(int creature_type);
// The bribe: R x 10 held between 10 and R x 50 (0 when R is 0).
int EncounterBribeCost(int reward_level);
// 2 for the besieging army (slot 7); 1 when the slot stands within difficulty / 2 + 2 tiles of its wizard's castle;
// else 0.
int EncounterPlaceClass(int slot, int wizard_colour);
// The handicap level m of the fight: -min(3, max(0, 3 - wins / 3)), 0 at difficulty 3 and for kinds 11 and 12 (a
// world magic's guardian: the offered magic's price / 500 - 1).
int EncounterHandicap(int creature_type, int wizard_colour);
// Whether the choice menu offers the riddle and the bribe for these figures.
bool EncounterOffersRiddle(int wins_over_kind, int place_class);
bool EncounterOffersBribe(int last_ante_pool_index, int place_class, int bribe_cost, int wins_over_kind);
// Draws the player's ante (three entries for kind 12, else one) from the active deck; answers the pool index of the
// last pick, -1 when the active deck holds no card to ante.
int PickPlayerEncounterAnte(int creature_type);
// The opponent's ante from the opponent's deck list: a card other than the creature's own, of internal id 5 or more,
// available and not reward-marked; -1 when the list has none.
int PickOpponentEncounterAnte(int creature_type);
// The pre-duel screen's status board b (0 gold, 1 food, 2 the pool, 3 friendly towns, 4 the quest) on the screen:
// x, y, width, height in pixels.
void EncounterStatusBoardRect(int board, int* rect);
