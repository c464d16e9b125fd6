// The stats window: a full-window scene drawn straight with the SDL renderer, not through the 8-bit pages. It shows
// the five wizards' standings (each one's figure, a red bar of remaining strength, the towns held as pieces of its
// mana symbol, and skulls for the creature duels won against it) over a looping tune; when a wizard has just been
// beaten it shows that wizard's room with a defeat animation instead. The same player runs the ending movie. All
// its pictures (PNG), animations (animated WebP) and sounds lie in the folder "Statwin_SDL" of the data.
//
// The window's loops poll SDL's events themselves; a quit request is put back for the host. The host installs
// hooks that run each frame before the events are polled and before a frame is presented (its scripted input and
// screenshots).
#pragma once

#include <SDL3/SDL_render.h>

#include <cstdint>
#include <string>
#include <type_traits>

#define STATWIN_FOLDER "Statwin_SDL"
#define STATWIN_MUSIC_SLOT 255
#define STATWIN_EFFECT_SLOT 254
#define STATWIN_TEXTURES 28
// A frame that gives no duration stays this long.
#define STATWIN_DEFAULT_FRAME_MS 67

// The record the window shows, per wizard display index (0 white, 1 red, 2 blue, 3 green, 4 black): strength (0 once
// defeated), creature duels won against it and towns held (low 5 bits); then the event's colour (a display index),
// creature and value.
struct StatwinData {
    int32_t strength[5];
    int32_t wins[5];
    uint8_t towns[5];
    uint8_t event_colour;
    uint8_t event_creature;
    uint8_t event_value;
};
static_assert(std::is_trivially_copyable_v<StatwinData> && sizeof(StatwinData) == 48);

// The table's entries: 0 the background, 1-5 figures, 6-10 bar backs, 11-15 bar fills, 16-20 mana symbols, 21-27
// skulls (1, 2, 3, 4, 5, 8 and 12).
extern const char* const g_statwin_texture_names[STATWIN_TEXTURES];

// The words the window writes: each standing wizard's name (by display index) above its place, its three figures
// under it (each label followed by its number: strength left, duels won against its creatures, towns held), the
// legend's lines under the standings, and under every scene what a click or a key does. Empty words are left out.
struct StatwinWords {
    std::string names[5];
    std::string strength, wins, towns;
    std::string legend[2];
    std::string go_on;
};
void statwin_set_words(const StatwinWords& words);
const StatwinWords& statwin_words();

void statwin_set_renderer(SDL_Renderer* renderer);
using StatwinFrameHook = void (*)(SDL_Renderer* renderer);
void statwin_set_frame_hooks(StatwinFrameHook before_events, StatwinFrameHook before_present);
// Keeps a copy of the data; 1 for no data, else 0.
int statwin_init(const StatwinData* data);
// Shows the standings (type other than 1) or the beaten wizard's room (type 1, the event colour naming it) until a
// key is pressed or a mouse button released. data may be null when a copy is kept.
void statwin_show(const StatwinData* data, int type);
// Plays the animated WebP of the name's file part with its extension replaced by ".WEBP" at (x, y), with its sound:
// 0 played, 4 when it cannot be opened or decoded, 1 without a name or renderer.
int statwin_play_video(const char* name, int x, int y);
void statwin_prefetch_wizard_defeat_media(int colour);
void statwin_prefetch_quilmar_defeat_media();
void statwin_shutdown();
// What the window was handed, for tests and the feed's checks: the kept copy (null when none), the number of
// statwin_show calls that had data to show (with or without a renderer) and the last one's type (-1 none).
const StatwinData* statwin_kept_data();
int statwin_show_count();
int statwin_last_show_type();

// The scene's figures, for tests: the rows of a bar of height h filled for a strength (the fill starts at row
// cut), the skull picture's table entry for wins (-1 none), the mana pieces revealed for a town count, and the
// movie's file name for a path ("movie.avi" -> "movie.WEBP").
int StatwinBarCut(int bar_height, int strength);
int StatwinSkullEntry(int wins);
int StatwinManaPieces(int towns);
int StatwinMovieFileName(const char* name, char* out, int size);
// A standing wizard's figure's place on the background (x, y, width, height), by display index; its bar's place, and
// the band of the skull pictures drawn for it.
void StatwinFigurePlace(int display_index, int* place);
void StatwinBarPlace(int display_index, int* place);
void StatwinSkullBand(int display_index, int* place);
// The display index of a wizard colour 1-5 (4, 2, 3, 1, 0).
int StatwinDisplayIndexOfColour(int colour);
