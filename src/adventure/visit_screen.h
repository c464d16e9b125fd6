// The small routines every location screen shares: the visit backdrop (a 512 x 280 picture shown in the
// backdrop rectangle (64, 48) 512 x 280 of the 640 x 480 design space, plainly, zooming in or dissolving), the
// frame ornaments over it, the town's icon buttons with their tooltip strips, drawing at 320 x 240 design
// coordinates, the texts' gender tests, the random creature of a tier, the removal of one card-pool entry and the
// freeing of the cached card art.
//
// Page 1 keeps the clean backdrop from which a screen restores what it drew over; page 0 is the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "art/lib.h"
#include "adventure/screen_kit.h"
#include "art/sprite.h"
#include "art/text.h"
#include "data/card_pool_removal.h"

// The backdrop rectangle in 640 x 480 design units.
#define VISIT_BACKDROP_X 64
#define VISIT_BACKDROP_Y 48
#define VISIT_BACKDROP_W 512
#define VISIT_BACKDROP_H 280
// A creature pick tries at most this many candidates.
#define CREATURE_PICK_DRAWS 998

// ---- pages -------------------------------------------------------------------------------------------------------
// A 640 x 480 picture loaded at the bottom of page 1 (row screen height - 480) and stretched over the screen in page
// 1; with reveal the screen then dissolves to it in tiles of tile x tile pixels, otherwise it is copied at once.
void ShowFullScreenPicture(const char* picture, int reveal_tile);
// On a defeat's picture: what happened at its top (the duel lost against the creature of that type; nothing more for
// a type below 0), and at its bottom that a click or a key goes on. The caller waits.
void ShowDefeatNotice(int creature_type);
// On a full-screen picture that waits for the player, centred at design y (its foot by default): that a click or a
// key goes on. The caller waits.
void ShowGoOnHint(int y = 452);
// A line of words centred on design (x, y) in the font slot and colour, on a dark plate of its own: the pictures
// such words stand on are light in places (rays, poles), where they would not read.
void DrawWordsOnDarkPlate(int font_slot, int colour, int x, int y, const char* text);
// The words that other decks lose a copy of a card that left the pool (bit k: deck k), a line each ending in a line
// break; "" for none. A question or a hand-in adds them to its words.
std::string PoolLossWords(unsigned other_decks);
// A lost ante card on a defeat's picture at (x, y) of 320 x 240 units with its caption, and those words beside it,
// clear of it, on a dark plate each (nothing for none).
void ShowLostAnteCard(int card, int x, int y, const char* caption, unsigned other_decks);
// y in 320 x 240 units to screen pixels (x: ScaleUiCoordinateFrom320 of the world panels).
int ScaleUiY240(int y);

// The world screen's frame and panels drawn again after a screen covered them.
void RedrawAdventureInterface();

// A sprite file read whole into one buffer: its entries and their count (empty once freed).
struct SpriteFileSet {
    EncodedSprite* entries[SPRITE_FILE_MAX_ENTRIES] = {};
    int count = 0;
    // Reads the file (at most limit entries; 0 all), freeing what the set held; a missing file is the sprite
    // reader's fatal assertion.
    void load(const char* path, int limit = 0);
    void release();
    const EncodedSprite* at(int n) const { return n >= 0 && n < count ? entries[n] : nullptr; }
};

// Ends the sprite encoding session and takes its block: the sprites cut in it stay valid until the caller frees
// the block with FreeSpriteBlob (a later session no longer frees it).
uint8_t* DetachSpriteEncodeSession();

// Three button faces w x h cut at (1 + step x k, 1) of the picture loaded into page 1, with the caption drawn into
// each at its (x, y) centre in its colour and font size (font slot 7); with blank given, the same faces without the
// caption are cut first. Answers the encoding block, which the caller frees with FreeSpriteBlob.
struct FaceCaption {
    int x, y, colour, size;
};
uint8_t* CutCaptionedButtonFaces(const char* picture, int w, int h, int step, const FaceCaption* captions, const char* text,
                                 EncodedSprite** faces, EncodedSprite** blank);
// The view's picture (the backdrop rectangle) as the box of the texts written on it, for the record of drawn text.
PageTextBox VisitViewTextBox(const PageBounds* bounds);
// Tells the record of drawn text (art/text.h) the caption of a face cut with that caption, just drawn on the
// bounds' page in the rectangle (x, y, w, h).
void RecordFaceCaption(const PageBounds* bounds, const char* text, const FaceCaption& caption, int x, int y, int w, int h);

// ---- the backdrop ------------------------------------------------------------------------------------------------
// Loads the picture into page 1 at row (screen height - 280), stretches its 512 x 280 into the backdrop rectangle of
// page 1, draws the overlays there and copies the rectangle to page 0.
void LoadVisitBackdropAndCopyToPage0(const char* picture);
// The same picture growing from a quarter of its size to the full rectangle around the backdrop's centre, then the
// clean copy in page 1 and the overlays on page 0.
void AnimateVisitBackdropZoomIn(const char* picture);
// The same picture revealed in a staggered random order of 8 x 8 tiles.
void ShowWizardVisitBackdrop(const char* picture);
// The frame ornaments: the quest-news sprite and the tips pieces, clipped to the backdrop rectangle.
void DrawVisitScreenOverlays(PageBounds* bounds);
// Copies the backdrop rectangle from page 1 to page 0 (the clean backdrop over whatever a screen drew).
void RestoreVisitBackdrop();
// Page 1's pixels, kept while a screen draws through it (a menu's frame is composed there), and put back with the
// backdrop copied onto the screen again.
std::vector<uint8_t> KeepVisitBackdrop();
void PutBackVisitBackdrop(const std::vector<uint8_t>& kept);

// ---- the town's icons ------------------------------------------------------------------------------------------------
// 1 while a services screen is first drawn: every icon shows its tooltip strip once.
extern int32_t g_town_menu_show_tooltips;
// The icon sprites ("icons.spr") and the frame and strip pieces of the normal (0-3) and highlighted (4-7) looks
// ("iconb.spr": frame, middle, left cap, right cap); loaded with LoadTownIconSprites.
extern SpriteFileSet g_town_icon_sprites;
extern SpriteFileSet g_town_icon_frame_sprites;
void LoadTownIconSprites();
void FreeTownIconSprites();
// The icon centred on (x, y) of the screen in look state (0 normal, 1 highlighted, 2 pressed, 3 nothing), and its
// tooltip strip below it while g_town_menu_show_tooltips is set.
void DrawTownMenuIconWithTooltip(int x, int y, int icon, int state, const char* label);

// ---- 320 x 240 drawing -------------------------------------------------------------------------------------------
// Centred shadowed text on page 0 at (x, y) in 320 x 240 units.
void DrawUiScaledCenteredText(const char* text, int x, int y, int colour);
// The sprite stretched over the rectangle given in 320 x 240 units.
void DrawUiScaledSprite(PageBounds* bounds, int x, int y, int width, int height, const EncodedSprite* sprite);
void CopyUiScaledGraphicsRect(int from, int x, int y, int width, int height, int to);
void FillUiScaledGraphicsRect(PageBounds* bounds, int x, int y, int width, int height, int colour);

// ---- texts, creatures and the card pool --------------------------------------------------------------------------
// 1 for the blue and red wizards, whose texts take the feminine form.
int IsWizardColorFeminine(int colour);
// 1 when the creature type's gender letter is 'f'.
int IsCreatureTypeFeminine(int type);
// A random creature type 1 .. 56 of that tier whose colour set holds the colour (any colour for 0); 0 when none of
// CREATURE_PICK_DRAWS candidates fits.
int PickRandomCreatureTypeForWizardTier(int colour, int tier);
// A card leaves the pool only by the pool's rule (data/card_pool_removal.h), never by its entry's index.
// Bit k set when the card's database id belongs to card release k (0-2).
int GetCardAvailabilityMask(int card);
// Frees the card backgrounds and the large and small card pictures the screens drew.
void DestroyCachedCardArt();
// The short name of an internal card id ("" outside the table).
const char* AdventureCardName(int card);
// The words that the collection is full and each of these cards (internal card ids) found no room in it, a line each
// ending in a line break; "" for none. The pool holds CARD_POOL_ENTRIES cards and not one more: a card won beyond that
// is lost, and the player is told so where the card was given.
std::string CollectionFullWords(const int* cards, int n);
// The words that a duel's trades took copies of cards out of other decks: for each card and each deck that lost
// copies of it, that deck, the copies (one, or how many) and the card, a line each ending in a line break; "" for none.
std::string DuelTradeLossWords(const DuelTradeLoss* losses, int n);
// A text with %1 .. %n inserts (the message form of some game texts) filled with the given strings.
int FormatMessageInserts(char* out, size_t size, const char* format, const char* first, const char* second = "");
