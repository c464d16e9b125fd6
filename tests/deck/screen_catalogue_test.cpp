// The deck builder's dialogs in the catalogue (support/screen_catalogue.h): each opened through the deck builder's
// own call on the shipped texts, drawn by the ImGui bridge as a visit draws it with a deck named as long as a name
// may be, and read by the record of drawn text (the Record tests) and by OCR (the Ocr tests).
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <string>
#include <vector>

#include "deck_dialog_kit.h"
#include "support/screen_catalogue.h"

namespace {

using namespace deckdialogs;
using catalogue::Visit;

// The captions the dialogs are meant to carry where one dialog serves two commands: the caption says which way the
// cards go.
std::vector<std::string> meant_captions(const std::string& name)
{
    if (name == "colours_to_move") return {shipped_line("GROUPMOVE", 8)};
    if (name == "colours_to_set_aside") return {shipped_line("GROUPMOVE", 9)};
    return {};
}

// Opens the dialog, looks at its second frame (the first lays its controls out) and closes it.
void dialog(Visit& v, const DialogCase& c)
{
    std::snprintf(global_deckinfo.name, sizeof global_deckinfo.name, "%s", catalogue::kLongestName);
    g_frames = 0;
    bool look_now = false;
    g_on_frame = [&](HWND) {
        if (g_frames == 1) look_now = true;
    };
    g_after_frame = [&] {
        if (!look_now) return;
        look_now = false;
        SDL_Surface* read = SDL_RenderReadPixels(g_renderer, nullptr);
        SDL_Surface* rgba = read != nullptr ? SDL_ConvertSurface(read, SDL_PIXELFORMAT_RGBA32) : nullptr;
        if (rgba != nullptr)
            v.look = catalogue::look_at_frame(static_cast<const uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch);
        SDL_DestroySurface(rgba);
        SDL_DestroySurface(read);
        if (HWND d = valdrenne_win32_active_dialog()) PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
    };
    v.meant.push_back(shipped_line(c.close_section, c.close_line));
    for (const std::string& caption : meant_captions(c.name)) v.meant.push_back(caption);
    c.open();
    g_on_frame = nullptr;
    g_after_frame = nullptr;
}

std::vector<catalogue::Screen> screens()
{
    std::vector<catalogue::Screen> table;
    for (const DialogCase& c : dialogs()) table.push_back({c.name, [&c](Visit& v) { dialog(v, c); }});
    // The group move's other way, which opens the same dialog.
    static const DialogCase set_aside{"colours_to_set_aside", [] { return show_dialog_groupmove(0); }, "OKCANCEL", 2, 0};
    table.push_back({set_aside.name, [](Visit& v) { dialog(v, set_aside); }});
    return table;
}

VALDRENNE_SCREEN_CATALOGUE(DeckCatalogue, DeckDialogTest, "deck", screens());

}  // namespace
