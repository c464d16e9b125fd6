// The face windows (TOLVAGAME_FaceClass): a player's portrait with the player's name on a backdrop of the
// player's colour. While a request lets a player be chosen, that player's face stands in for the zone windows
// and a click on it chooses the player. The same drawing serves a territory's player card.
#pragma once

#include <cstdint>

#include "win32/win32_compat.h"

int register_TOLVAGAME_FaceClass(const char* class_name);
void destroy_TOLVAGAME_FaceClass(const char* class_name);
LRESULT wndproc_TOLVAGAME_FaceClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Draws the backdrop, the portrait and the name of the human's side (opponent 0) or the opponent's (1) into
// the rectangle: the portrait centred and scaled to fit with its proportions kept.
void draw_duel_face_window(HDC dc, const RECT* rect, int opponent);
// show nonzero: the player's face window in place of the life window (and, except in the Layout option 2,
// of the library, graveyard and mana windows); 0: the zone windows back and the face hidden.
void set_player_directive_value(int player, int show);
// A creature's portrait file for a face window (image left, mask right), its colours brought into the
// card-art palette through the palette block the file carries: a portrait drawn in the adventure's palette
// shows its own colours on the duel screen. Null when the file is missing or damaged (a damaged one is named
// once on standard error).
HBITMAP load_duel_portrait(const char* path);

// The human's face in a duel that no composed portrait was handed to: a picture of the faces folder, laid
// out as the creatures' portraits (image left, mask right), which the generator writes.
constexpr const char* DUEL_DEFAULT_FACE_PICTURE = "default.pic";
// The picture (of the data folder) whose palette the portrait editor composes its faces in.
constexpr const char* DUEL_PORTRAIT_PALETTE_PICTURE = "FaceArt\\Facebk0New.pcx";
// The file of the human's composed portrait for the duels that follow (the adventure's "face.pic"); null or
// "" for the default face.
void duel_screen_set_player_portrait(const char* path);
// The human's composed portrait for the duels that follow as its pixels (width x height, the face on the left, its
// mask on the right, in the palette of the portrait editor's sets), as the game keeps it: it goes before a file
// named above. Null or an empty size forgets it.
void duel_screen_set_player_portrait_pixels(const uint8_t* pixels, int width, int height);
// The human's portrait for a duel's face window, owned by the caller: the composed one when it loads, else
// the default face; null when neither loads.
HBITMAP load_duel_player_portrait();
// Where a portrait of w x h (the image half of the picture) goes in the rectangle: centred, scaled to fit.
RECT fit_face_portrait(const RECT* rect, int width, int height);
