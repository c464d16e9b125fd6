// Lairs: a world slot holding creature type 0. Stepping on one runs one event of the lair's colour (kinds 5-18): a
// clue, a card riddle, treasure or a trap, a card to buy, an ante duel against a random creature, amulets for gold,
// a look at a creature's deck, a card given up for life, or simply a free card. The card riddle is shared with the
// creature encounters and the dungeon board.
//
// Every "draw until a card fits" loop here has a bound; reaching it leaves the prize out (with a line on the error
// output) instead of drawing forever.
#pragma once

#include <cstddef>
#include <cstdint>

#include "art/sprite.h"

#define LAIR_DRAW_LIMIT 20000

// The event kind the debug menu forces (g_debug_lair_event_type, -1 none) is in adventure/adventure_debug_menu.h.

// One event of a lair of colour 1-5. Answers 0.
int RunLairExplorationEvent(int colour);
// The event kind the lair's visit runs: the forced debug kind, a random kind 5-18 one frame-counter phase in three,
// else 0 (only the free card); kinds 11 and 17 (each promises the next duel a bonus) are never chosen while a
// next-duel bonus is promised.
int ChooseLairEventKind();
// The spirit's bargain taken: one copy of the card leaves the collection by the pool's rule (a spare first; a deck
// loses its copy only when it holds every copy of the card) and the next duel is promised 5 more life. Answers the decks
// that lost a copy (bit k: deck k), -1 when the pool holds none.
int GiveCardToLairSpirit(int card);
// Asks a question about a card; nonzero when the player answered right.
int RunCardRiddleChallenge();
// Offers and runs an ante duel against a random creature of the tier for n rare cards.
void RunRandomCreatureAnteDuel(int tier, int n);
// Where card i of the n a sleeping beast guards is drawn while the duel is offered (320 x 240 units): fanned over the
// view's right, each card's title above the next card's, all above the status strip and right of the question.
void LairGuardedCardPlace(int i, int n, int* x, int* y);
// The backdrop picture of a lair of the colour (1-5).
const char* LairBackdropPicture(int colour);
// The 512 x 280 picture stretched into page 1's visit backdrop, with the visit's overlays.
void LoadLairBackdrop(const char* picture);
// Loads the picture as LoadLairBackdrop does and dissolves it onto the screen in 5 x 5 tiles.
void ShowLairBackdropTransition(const char* picture);
// The lair's screen as the game's state stands: the frame round the view with its panels, and the view of the
// lair of the colour, nothing drawn over it.
void DrawLairScreen(int colour);
// A random card of rarity 3 or more that belongs to a release; -1 when none is found within the bound.
int PickRandomRareAvailableCard();
const char* GetLairName(int n);
// Loads a sprite file as the text menus' frame set and sets their colours; answers the first sprite.
EncodedSprite* LoadDialogBoxFrameSprites(const char* path, int normal_colour, int selected_colour);

// The riddle's questions, for tests: whether the card has the property of question kind 0-8, and the right answer
// of a direct question of kind 0-2 (the value held to 0-8).
int CardHasRiddleProperty(int card, int kind);
int RiddleDirectAnswer(int card, int kind);
// The riddle's text menu about the card, question kind 0-8: the direct question (direct nonzero) with its answers,
// or the question which of the five cards (internal ids in choices) has the card's property.
void BuildCardRiddleText(int card, int kind, int direct, const int* choices, char* text, size_t size);

// Lair text routines: the text shortened with a full stop until it fits (answers its width); the text wrapped at
// width x 8 pixels ("^" forces a break) from (x, y) (answers the next y); a caption on a small button (320 x 240).
int TruncateLairTextToWidth(char* text, int max_width);
int DrawWrappedLairText(const char* text, int width_in_characters, int x, int y, int colour);
void DrawLairMenuButtonText(const char* text, int x, int y);
