// How the real-window runs tell the program's screens apart by what a person sees on them, and the places they
// click: the opening menus, the portrait editor and the name entry, the world and a town with its card shop and
// the shop's hint, the encounter's choice, the commands, the save and load slots, the deck builder and its notice of
// the cards set aside, and a message box. A screen that opens with an animation is told by what only its last frame
// shows.
#pragma once

#include <cstdlib>
#include <string>

#include "real_window_kit.h"

namespace realwindow {

inline bool dark_wood(const Rgb& c)
{
    return c[0] > c[2] && c[0] < 110 && c[1] < 80;
}
inline bool parchment(const Rgb& c)
{
    return c[0] > 190 && c[1] > 175 && c[2] > 120;
}
inline bool greyish(const Rgb& c)
{
    return std::abs(c[0] - c[1]) < 14 && std::abs(c[1] - c[2]) < 14;
}
inline int area(int x0, int y0, int x1, int y1)
{
    return (x1 - x0) * (y1 - y0);
}

// The opening menu: the dark wooden panel of its four rows.
inline bool opening_menu(const Frame& f)
{
    return f.count(300, 470, 740, 720, dark_wood) > area(300, 470, 740, 720) / 3 &&
           f.count(0, 0, 1024, 30, [](const Rgb& c) { return c[2] > c[0]; }) > 1024 * 30 / 2;
}
// The difficulty menu: four dark picture panels down the right.
inline bool difficulty_menu(const Frame& f)
{
    for (int row = 0; row < 4; ++row) {
        const int top = 135 + 160 * row;
        if (f.count(745, top, 905, top + 115, [](const Rgb& c) { return c[2] >= c[0] && c[0] < 90; }) < 160 * 115 / 2)
            return false;
    }
    return true;
}
// The colour menu: the red swatch at the top and the green one fourth.
inline bool colour_menu(const Frame& f)
{
    return f.count(90, 115, 185, 215, [](const Rgb& c) { return c[0] > 120 && c[0] > c[1] + 60; }) > area(90, 115, 185, 215) / 2 &&
           f.count(90, 475, 185, 575, [](const Rgb& c) { return c[1] > c[0] + 40 && c[1] > c[2] + 20; }) > area(90, 475, 185, 575) / 2;
}
// The portrait editor: its grey Accept button under the brown Compose button.
inline bool portrait_editor(const Frame& f)
{
    return f.count(340, 145, 455, 180, [](const Rgb& c) { return greyish(c) && c[0] > 50 && c[0] < 110; }) > area(340, 145, 455, 180) / 2 &&
           f.count(340, 65, 455, 100, [](const Rgb& c) { return c[0] > c[2] + 25 && c[0] < 160; }) > area(340, 65, 455, 100) / 2;
}
// The name entry: the light field under its question on the green cloth.
inline bool name_entry(const Frame& f)
{
    return f.count(400, 524, 625, 552, parchment) > area(400, 524, 625, 552) / 2 &&
           f.count(0, 300, 250, 700, [](const Rgb& c) { return c[1] > c[0] + 15 && c[1] > c[2] + 15; }) > area(0, 300, 250, 700) / 2;
}
// The adventure's frame around the world or a town: the parchment map at the bottom right and the wooden status
// strip, with no panel or menu over them.
inline bool adventure_frame(const Frame& f)
{
    return f.count(730, 565, 980, 710, parchment) > area(730, 565, 980, 710) / 2 &&
           f.count(0, 600, 100, 768, dark_wood) + f.count(0, 600, 100, 768, [](const Rgb& c) { return c[0] > c[2] + 30; }) >
               area(0, 600, 100, 768) / 2;
}
// A town's sky, lighter than any water of the world.
inline bool town_sky(const Rgb& c)
{
    return c[2] > c[0] + 40 && c[2] > 150 && c[0] > 90;
}
// A town's services: the sky over the houses in the view, and the town's picture reaching every corner of the view:
// its sky at the top, its grass at the bottom. The town zooms in from the middle of the view, and its last middle
// frames, which show as much sky, leave the corners to the screen before.
inline bool town_screen(const Frame& f)
{
    const auto sky = town_sky;
    const auto grass = [](const Rgb& c) { return c[1] > c[0] + 30 && c[1] > c[2] + 30; };
    return adventure_frame(f) && f.count(110, 80, 910, 200, sky) > area(110, 80, 910, 200) / 3 &&
           f.count(105, 79, 145, 99, sky) > area(105, 79, 145, 99) * 3 / 4 && f.count(878, 79, 918, 99, sky) > area(878, 79, 918, 99) * 3 / 4 &&
           f.count(105, 502, 145, 522, grass) > area(105, 502, 145, 522) / 2 && f.count(878, 502, 918, 522, grass) > area(878, 502, 918, 522) / 2;
}
// The card shop: the dark red price tags over the cards.
inline bool price_tag(const Rgb& c)
{
    return c[0] > 70 && c[0] > 3 * c[1] && c[0] > 3 * c[2];
}
inline bool card_shop(const Frame& f)
{
    return adventure_frame(f) && f.count(110, 165, 910, 230, price_tag) > 2000;
}
// The shop's hint, which trades a card of the deck for one on offer: a dark panel framed in gold over the middle of
// the shop, which any click or key takes away.
inline bool shop_hint(const Frame& f)
{
    const auto panel = [](const Rgb& c) { return std::abs(c[0] - 40) <= 8 && std::abs(c[1] - 30) <= 6 && std::abs(c[2] - 22) <= 4; };
    const auto gold = [](const Rgb& c) { return std::abs(c[0] - 206) <= 12 && std::abs(c[1] - 170) <= 12 && std::abs(c[2] - 62) <= 12; };
    return adventure_frame(f) && f.count(380, 112, 640, 490, panel) > area(380, 112, 640, 490) * 3 / 4 &&
           f.count(370, 110, 374, 490, gold) > area(370, 110, 374, 490) / 4;
}
// The world's ground as the view shows it: grass and trees, water, sand.
inline bool world_ground(const Rgb& c)
{
    return (c[1] > c[0] && c[1] > c[2]) || (c[2] > c[0] + 60 && c[2] > c[1] + 20) || (c[0] > 170 && c[1] > 140 && c[0] > c[2] + 50);
}
// A question in its navy box over the world or a town (leave the adventure, a lair's offer).
inline bool question_box(const Frame& f)
{
    return f.count(110, 80, 910, 520, [](const Rgb& c) {
               return (std::abs(c[0] - 15) <= 4 && std::abs(c[1] - 27) <= 4 && std::abs(c[2] - 51) <= 4) ||
                      (std::abs(c[0] - 33) <= 4 && std::abs(c[1] - 38) <= 4 && std::abs(c[2] - 53) <= 4);
           }) > 8000;
}
// The world: neither a town (not even one that has only begun to zoom in: none of its sky in the view) nor the shop
// in the frame, and the view holds the world's ground (a shore's water and sand as much as a forest), not the black
// of a dissolve between screens.
inline bool world_screen(const Frame& f)
{
    return adventure_frame(f) && f.count(104, 78, 920, 522, town_sky) < 2000 && !card_shop(f) && !question_box(f) &&
           f.count(110, 80, 910, 520, world_ground) > area(110, 80, 910, 520) / 4 &&
           f.count(110, 80, 910, 520, [](const Rgb& c) { return c[0] + c[1] + c[2] < 12; }) < area(110, 80, 910, 520) / 50;
}
// The commands of the world or a town: the dark wooden panel of the menu over the left of the view.
inline bool commands_menu(const Frame& f)
{
    return f.count(120, 100, 370, 440, [](const Rgb& c) {
               return (std::abs(c[0] - 60) <= 3 && std::abs(c[1] - 45) <= 3 && std::abs(c[2] - 33) <= 3) ||
                      (std::abs(c[0] - 57) <= 3 && std::abs(c[1] - 38) <= 3 && std::abs(c[2] - 21) <= 3);
           }) > area(120, 100, 370, 440) / 2;
}
// The save and load slots: ten wooden shelves down the left of the bookcase.
inline bool slots_screen(const Frame& f)
{
    return f.count(400, 140, 640, 600, [](const Rgb& c) { return std::abs(c[0] - 113) <= 3 && std::abs(c[1] - 85) <= 3 && std::abs(c[2] - 62) <= 3; }) >
           area(400, 140, 640, 600) * 2 / 3;
}
// The encounter's choice: the wooden "You", creature's name and "Your foe" boards over the cloth, whose colour is
// the creature's.
inline bool encounter_screen(const Frame& f)
{
    const auto board = [](const Rgb& c) { return c[0] > c[2] + 30 && c[0] > 100 && c[0] < 200; };
    return f.count(70, 15, 250, 55, board) > area(70, 15, 250, 55) / 2 && f.count(760, 15, 980, 55, board) > area(760, 15, 980, 55) / 2 &&
           f.count(380, 25, 645, 62, board) > area(380, 25, 645, 62) / 2 && !adventure_frame(f) &&
           f.count(300, 445, 725, 550, [](const Rgb& c) { return c[0] + c[1] + c[2] < 200; }) > area(300, 445, 725, 550) / 2;
}
// A message box: a window of its own (drawn by a process of the program's own, apart from the main window's
// frames), dark grey, its text over its buttons, each button framed and captioned in the text's light grey but for
// the one the pointer is on, captioned in yellow.
inline bool message_box_face(const Rgb& c)
{
    return std::abs(c[0] - 56) <= 2 && std::abs(c[1] - 54) <= 2 && std::abs(c[2] - 53) <= 2;
}
inline bool message_box_button_frame(const Rgb& c)
{
    return std::abs(c[0] - 140) <= 2 && std::abs(c[1] - 135) <= 2 && std::abs(c[2] - 129) <= 2;
}
inline bool message_box_lit_caption(const Rgb& c)
{
    return c[0] > 150 && c[1] > 150 && c[2] < 110;
}

// The deck builder at 1024 x 768: the tan row of its buttons under the deck surface and the black frame of its
// large card on the left.
inline bool deck_builder_screen(const Frame& f)
{
    return f.count(305, 527, 1015, 548, [](const Rgb& c) { return c[0] > c[2] + 30; }) > area(305, 527, 1015, 548) / 2 &&
           f.count(10, 100, 16, 500, [](const Rgb& c) { return c[0] + c[1] + c[2] < 90; }) > area(10, 100, 16, 500) * 4 / 5;
}

// The deck builder's statistics button, whose caption counts the deck ("Cards: 36"), as in another frame.
inline bool same_deck_count(const Frame& a, const Frame& b)
{
    return a.difference(b, 305, 527, 543, 548) == 0;
}
// The deck builder's strip of the cards outside the deck, as in another frame.
inline bool same_deck_strip(const Frame& a, const Frame& b)
{
    return a.difference(b, 8, 600, 1016, 740) < area(8, 600, 1016, 740) / 200;
}

// The deck builder's notice of the cards over the limit that leaving sets aside: the deck builder's blue caption
// bar over a parchment, the grey list of the cards ruled like a page, and OK and Cancel side by side under it.
inline bool set_aside_notice(const Frame& f)
{
    const auto caption = [](const Rgb& c) { return c[0] == 35 && c[1] == 70 && c[2] == 120; };
    const auto list = [](const Rgb& c) { return std::abs(c[0] - 183) <= 3 && std::abs(c[1] - 179) <= 3 && std::abs(c[2] - 167) <= 3; };
    const auto button = [](const Rgb& c) { return std::abs(c[0] - 140) <= 4 && std::abs(c[1] - 154) <= 4 && std::abs(c[2] - 208) <= 4; };
    return f.count(352, 252, 672, 264, caption) > area(352, 252, 672, 264) * 9 / 10 &&
           f.count(390, 340, 635, 470, list) > area(390, 340, 635, 470) * 2 / 5 &&
           f.count(390, 488, 505, 503, button) > area(390, 488, 505, 503) * 6 / 10 &&
           f.count(555, 488, 635, 503, button) > area(555, 488, 635, 503) * 6 / 10;
}
constexpr int kSetAsideOkX = 446, kSetAsideOkY = 494;

}  // namespace realwindow
