// The world map screen: the whole 64 x 64 world as a small isometric map of the tiles the player knows, the roads,
// every known village, city and castle town with its name (names view) or its trade (trade view: the colours of its
// land, the cards it wants, the world magics sold there), or plain; the amulets held and the player's blinking
// mark. Two buttons switch to the other views, one opens the city information screen, one closes. The journal asks
// for the names view drawn once as its background (view 4).
//
// Pictures: "mapback.pic" (the sea behind the map), "mapbttns.pic" (the button faces' ground, the amulet panel,
// the summary panel and the journal's scroll track and thumb). Texts: the "mapButtons" table (five captions).
#pragma once

#include <cstdint>

#include "adventure/adventure_menu_controls.h"
#include "art/sprite.h"

#define MAP_VIEW_NAMES 0
#define MAP_VIEW_TRADE 1
#define MAP_VIEW_PLAIN 2
#define MAP_VIEW_JOURNAL 4

extern MenuControl g_map_menu_controls[5];
// Faces of caption k at 3k (normal), 3k + 1 (highlighted), 3k + 2 (pressed); then the panels the journal uses.
extern EncodedSprite* g_map_button_sprites[15];
extern EncodedSprite* g_map_amulet_panel_sprite;
extern EncodedSprite* g_map_summary_panel_sprite;
extern EncodedSprite* g_map_scroll_track_sprite;
extern EncodedSprite* g_map_scroll_thumb_sprite;

// Runs the screen in the view until done; view 4 draws the names view once without controls and returns.
void ShowWorldMapScreen(int view);
// The map screen of a view as the world's state stands, its buttons (the screen's menu level on top) over it; the
// player's mark is the screen's loop's to blink.
void DrawWorldMapScreen(int view);
// Loads "mapbttns.pic" and cuts the faces and panels (freed by FreeMapButtonSprites).
void LoadMapButtonSprites();
void FreeMapButtonSprites();

// The map's design point of tile (x, y): (6x + 6y - 64, 6y - 6x + 200); and back (integer division).
void ConvertWorldTileToMapScreenCoords(int x, int y, int* px, int* py);
void ConvertMapScreenToWorldTileCoords(int px, int py, int* x, int* y);
// 1 when every tile the world view makes known around a figure on tile (x, y) is drawn on the map screen: on the
// screen, below its buttons and clear of its amulet and summary panels. A new game starts on such a tile.
int MapScreenShowsWorldViewAround(int tile_x, int tile_y);
// Where the picture of the place on tile (x, y) shows on the map: the opaque part of its village, city or castle
// picture (x, y, width, height in screen pixels).
void MapTownPictureRect(int tile_x, int tile_y, int* rect);
// The plate above the journal's map that carries the chosen line (x, y, width, height in screen pixels).
void GetMapJournalPlateRect(int* rect);
// The screen pixel of tile (x, y) on the map: the design point scaled, 64 design units lower.
void MapTileScreenPoint(int x, int y, int* sx, int* sy);
// The player's blinking mark on the map, centred on the player's tile (x, y, width, height in screen pixels).
void MapPlayerMarkRect(int* rect);
// A name split for a label: at the blank after the middle unless the one before it is strictly nearer; without a
// blank after, at the one before; without any, one line (second empty).
void SplitMapTooltipTextIntoTwoLines(const char* text, char* first, char* second, int size);
// The cards a town wants: a colour's card name for a colour bit in the low byte, else the plural name of card class
// (wanted >> 8): classes 1-7 and 8; "" for any other.
const char* GetPluralCardClassNameFromColorMask(int wanted);
// A town's name on the map: a city's two-part name, a castle town's mana castle name by its land's colour.
const char* FormatWorldLocationName(int town);
// A town's label colour: its holder's colour, the besieged town's, a friendly one's or the plain one.
int MapTownLabelColour(int town);
// The text centred on pixel x at pixel y on the screen page, with a colour-0 copy one pixel lower first when the
// colour is not 0.
void DrawCenteredTextLineWithShadow(const char* text, int x, int y, int colour);

int RenderMapMenuControl(MenuControl* control, int state);
// The map's buttons by caption: names view, plain view, trade view, city information, done.
constexpr int kMapDoneButton = 4;
// Draws on the page the face of the map's button `caption` (in the look `state`: normal, lit, pressed) over the
// control's rectangle, its caption told to the record of drawn text.
void DrawMapButtonFace(int page, const MenuControl* control, int caption, int state);
int ActivateMapMenuControl(MenuControl* control);
