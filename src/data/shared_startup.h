// The shared start-up: everything the duel and the deck builder need from the data folder, made when the
// adventure starts or loads a game and released when its run ends: the folder paths, the duel's UI
// strings, the card database files, the card names and rarities in the card table, the display depth, the
// duel palette, the off-screen drawing surface, the shared fonts, the card-art drawing objects and the
// duel options. It may run several times in one program run; each run loads everything again.
#pragma once

#include <cstddef>

// The size of the start-up error text.
constexpr int SHARED_STARTUP_ERROR_TEXT_BYTES = 2000;

// Runs the start-up steps in order: paths (and the save folder), UI strings, "CARDS.DAT", "LEGACY.CSV",
// "RARITY.CSV", names and rarities into the card table, display depth, duel palette, off-screen surface,
// shared fonts, card-art drawing objects, the timer device check. A failing step appends one line of the
// UI strings section "PROMPT_STARTUPERROR" (formatted with the file's path for the three files) and a
// newline to error_text, the fonts step then the line of the file it stopped on (see the font hooks); the text
// is cut to error_size and reported when it would not fit, and the later steps still run.
// Answers 1 when every step succeeded, else 0.
int setup_paths_and_load_text_etc(char* error_text, size_t error_size);

// The shared fonts and small-card pictures of the duel screen and the deck builder belong to the program that
// draws them; it installs their making and freeing here before its first start-up. With nothing installed (a
// program that draws neither) the fonts step makes nothing and succeeds, and the release frees nothing.
struct SharedStartupFontHooks {
    int (*create_fonts)();  // 1 when made, 0 when they could not be
    void (*destroy_create_fonts_resources)();
    // After a failed making: the file it stopped on, as the data folder holds it and what is wrong with it
    // ("CardArt/Damage.pic is missing from the data folder"), or ""; null when the program names none.
    const char* (*failed_file)();
};
// Installs the hooks (copied); null takes them out again.
void shared_startup_set_font_hooks(const SharedStartupFontHooks* hooks);

// Makes the start-up lock once, runs setup_paths_and_load_text_etc with an empty error text, loads the duel
// options, marks the start-up completed and makes g_card_render_lock. Answers 1 when every step succeeded,
// else 0; the error text is then on stderr and in shared_startup_error_text().
int setup_shared_startup();
// The error text of the last setup_shared_startup ("" after a clean run).
const char* shared_startup_error_text();

// Frees the card text blob, the held "LEGACY.CSV" text, the card-art palette, the shared off-screen
// surface (device context and bitmap, then both cleared), the card-art drawing objects and the shared
// fonts.
void ShutdownSharedStartupResources();
// ShutdownSharedStartupResources, then deletes the start-up lock (when made) and g_card_render_lock.
void ShutdownSharedStartup();

// Frees the start-up's spare buffer when there is one (the start-up makes none).
void free_duel_interface_resource_buffer();

// Stores in g_is_win9x whether the host reports a Windows 9x platform. The timer device of that family is
// never needed on this host (it reports the NT family); answers 1.
int InitBqstimeVxdTimer();
