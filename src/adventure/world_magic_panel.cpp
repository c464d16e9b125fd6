/*
 * Draws and answers the world screen's nine buttons, and works out the figures each wizard has in
 * the stats window. Set-up must come first: it fills the sprite slots and turns the design
 * rectangles into pixels that the handlers then use. A handler gets a look number; look 2 draws
 * the pressed picture on page 1, copies it to the screen and calls the control's activate
 * function, which leaves the control's value in g_pending_ui_action_code and plays a sound. The
 * figures are counted afresh from the town slots and the duel victory log, then passed to
 * statwin_init.
 */
#include "adventure/world_magic_panel.h"

#include <algorithm>

#include "adventure/adventure_input.h"
#include "adventure/adventure_sound.h"
#include "adventure/adventure_ui.h"
#include "adventure/new_game.h"
#include "adventure/portrait_sprites.h"
#include "adventure/screen_kit.h"
#include "adventure/valdrenne.h"
#include "adventure/world_interface.h"
#include "adventure/world_records.h"
#include "art/sprite.h"

#define PANEL_ROW(x, y, w, h, callback, activate, value)                                                        \
    {x, y, w, h, x, y, w, h, callback, activate, value, 0, nullptr, nullptr, 0, 0, {nullptr, nullptr, nullptr, nullptr}}
// clang-format off
MenuControl g_main_menu_controls[4] = {
    PANEL_ROW(3, 71, 57, 54, HandleMainMenuButtonControlEvent, ActivateMainMenuControl, 1),
    PANEL_ROW(3, 126, 57, 54, HandleMainMenuButtonControlEvent, ActivateMainMenuControl, 2),
    PANEL_ROW(3, 181, 57, 54, HandleMainMenuButtonControlEvent, ActivateMainMenuControl, 4),
    PANEL_ROW(3, 236, 57, 54, HandlePortraitMainMenuControlEvent, ActivateMainMenuControl, 5),
};
// The value is 48 plus the colour, so 49 is colour 1 and 53 is colour 5; the handler and the
// activate function both subtract 48 to get it back.
MenuControl g_world_magic_choice_controls[5] = {
    PANEL_ROW(40, 380, 66, 40, HandleWorldMagicChoiceControlEvent, ActivateWorldMagicChoiceControl, 49),
    PANEL_ROW(115, 380, 72, 40, HandleWorldMagicChoiceControlEvent, ActivateWorldMagicChoiceControl, 50),
    PANEL_ROW(197, 380, 72, 40, HandleWorldMagicChoiceControlEvent, ActivateWorldMagicChoiceControl, 51),
    PANEL_ROW(276, 380, 72, 40, HandleWorldMagicChoiceControlEvent, ActivateWorldMagicChoiceControl, 52),
    PANEL_ROW(358, 380, 72, 40, HandleWorldMagicChoiceControlEvent, ActivateWorldMagicChoiceControl, 53),
};
// These stay in design units and are scaled at each use, unlike the controls' own rectangles,
// which set-up changes in place.
const int32_t g_world_magic_icon_rects[12][4] = {
    {22, 427, 48, 48},  {113, 427, 48, 48}, {28, 378, 49, 49},  {205, 427, 48, 48},
    {112, 378, 49, 49}, {297, 427, 48, 48}, {195, 378, 49, 49}, {385, 427, 48, 48},
    {274, 378, 49, 49}, {474, 427, 48, 48}, {354, 378, 49, 49}, {567, 427, 48, 48},
};
// clang-format on
#undef PANEL_ROW
// Indexed by colour - 1, so the order has to follow the control values 49-53.
const char* const g_world_magic_sound_paths[5] = {"x:sound\\blackwm.wav", "x:sound\\bluewm.wav", "x:sound\\greenwm.wav",
                                                  "x:sound\\redwm.wav", "x:sound\\whitewm.wav"};
PageBounds g_menu_saved_window_bounds{};

namespace {

int S(int v)
{
    return ScaleUiCoordinate(v);
}

void draw_sprite(const PageBounds& target, int x, int y, int w, int h, const EncodedSprite* sprite)
{
    if (sprite != nullptr && w > 0 && h > 0) DrawEncodedImageResampled(&target, x, y, w, h, sprite);
}

// The pressed look of a left button: its place restored from the kept column, the sprite drawn inset, then shown.
void show_pressed(const MenuControl* control, const EncodedSprite* sprite, int x, int y, int w, int h)
{
    // Page 5 supplies the clean background, page 1 is where the picture is put together, and page
    // 0 is the screen, which receives it in a single copy.
    const PageBounds five = ScreenKitPage(5, 0), one = ScreenKitPage(1, 0), screen = ScreenKitPage(0, 0);
    BlitGraphicsRect(&five, control->x, control->y, control->width, control->height, &one, control->x, control->y);
    // The inset is 4 design units a side, so without the restored background the larger normal
    // sprite would still show around the edge.
    draw_sprite(one, x + S(4), y + S(4), w - S(8), h - S(8), sprite);
    BlitGraphicsRect(&one, control->x, control->y, control->width, control->height, &screen, control->x, control->y);
}

// A command already pending is kept and this press's value is dropped, yet the sound still plays
// and the answer is still 1.
int activate_with_sound(MenuControl* control, const char* sound)
{
    ClearInputAndWaitForMouseRelease();
    if (g_pending_ui_action_code == 0) g_pending_ui_action_code = control->value;
    g_mouse_button_down_mask = 0;
    PlaySoundEffectOnChannel(sound, 15, 100, 100, 0);
    return 1;
}

// The colour must be 1-5, since it indexes the amulets unchecked. Colour 3, for example, needs bit
// 6 of the bitmap and a nonzero g_amulet_inventory[2].
bool magic_usable(int colour)
{
    const int magic = 2 * colour;
    return (g_world_magic_bitmap & (1 << magic)) != 0 && g_amulet_inventory[colour - 1] != 0;
}

}  // namespace

int InitializeMainMenuAndWorldMagicChoiceControls()
{
    g_menu_saved_window_bounds = g_page0_window_bounds;
    for (int r = 0; r < 4; ++r) {
        MenuControl& c = g_main_menu_controls[r];
        c.sprites[0] = c.sprites[3] = g_main_menu_button_sprites_normal[r];
        c.sprites[1] = c.sprites[2] = g_main_menu_button_sprites_highlight[r];
    }
    for (int i = 0; i < 5; ++i) {
        // The bank is read at the even magic numbers 2-10, in groups 12 apart: colour 1 takes
        // entries 2, 14 and 26, colour 5 takes 10, 22 and 34.
        MenuControl& c = g_world_magic_choice_controls[i];
        c.sprites[0] = g_world_magic_choice_button_sprite_bank[2 * i + 2];
        c.sprites[1] = c.sprites[2] = g_world_magic_choice_button_sprite_bank[2 * i + 14];
        c.sprites[3] = g_world_magic_choice_button_sprite_bank[2 * i + 26];
    }
    // The handlers treat a control's rectangle as pixels, so scaling has to be done before one is
    // drawn.
    for (MenuControl& c : g_main_menu_controls) ScaleMenuControlOnce(&c);
    for (MenuControl& c : g_world_magic_choice_controls) ScaleMenuControlOnce(&c);
    // The base level holds these nine alone: a second set-up (a game loaded from the opening menu) replaces them.
    ResetMenuContext(0);
    AddMenuControlsToContext(g_main_menu_controls, 4, 0);
    AddMenuControlsToContext(g_world_magic_choice_controls, 5, 0);
    return 1;
}

void RenderMainMenuButtons()
{
    for (MenuControl& c : g_main_menu_controls)
        if (c.sprites[0] != nullptr) RenderAdvMenuControlNormally(&c);
}

int HandleMainMenuButtonControlEvent(MenuControl* control, int look)
{
    if (ScreenKitControlInactive(control)) return 0;
    // A look outside 0-3 falls back to the normal sprite.
    const EncodedSprite* sprite = control->sprites[look >= 0 && look <= 3 ? look : 0];
    if (look == 2) {
        show_pressed(control, sprite, control->x, control->y, control->width, control->height);
        if (control->activate != nullptr) control->activate(control);
        return 1;
    }
    draw_sprite(ScreenKitPage(0, 0), control->x, control->y, control->width, control->height, sprite);
    return 1;
}

int HandlePortraitMainMenuControlEvent(MenuControl* control, int look)
{
    if (ScreenKitControlInactive(control)) return 0;
    // The portrait ignores the control's own sprites: look 0 takes the selected preview and every
    // other look the group's first entry.
    const EncodedSprite* sprite = look == 0 ? g_face_preview_sprite_selected : g_face_preview_sprite_group[0];
    if (sprite != nullptr && sprite->width > 0 && sprite->height > 0) {
        // The height is fixed at 48 design units and the width keeps the sprite's proportions: a
        // 60 by 80 sprite becomes 60 * 48 / 80 = 36 wide, centred on (32, 262).
        const int h = S(48), w = S(sprite->width * 48 / sprite->height);
        const int x = S(32) - w / 2, y = S(262) - S(48) / 2;
        if (look == 2)
            show_pressed(control, sprite, x, y, w, h);
        else
            draw_sprite(ScreenKitPage(0, 0), x, y, w, h, sprite);
    }
    // Activation does not depend on the sprite, so the button works even when no portrait is
    // loaded.
    if (look == 2 && control->activate != nullptr) control->activate(control);
    return 1;
}

int ActivateMainMenuControl(MenuControl* control)
{
    return activate_with_sound(control, "x:sound\\button2.wav");
}

int ActivateWorldMagicChoiceControl(MenuControl* control)
{
    const int colour = control->value - 48;
    return activate_with_sound(control, g_world_magic_sound_paths[colour >= 1 && colour <= 5 ? colour - 1 : 0]);
}

int HandleWorldMagicChoiceControlEvent(MenuControl* control, int look)
{
    if (ScreenKitControlInactive(control)) return 0;
    const int colour = control->value - 48;
    // An unusable magic answers 1 but draws nothing and is not activated.
    if (colour < 1 || colour > 5 || !magic_usable(colour)) return 1;
    const int magic = 2 * colour;
    const int32_t* r = g_world_magic_icon_rects[magic];
    const int x = S(r[0]), y = S(r[1]), w = S(r[2]), h = S(r[3]);
    const EncodedSprite* sprite = control->sprites[look >= 0 && look <= 3 ? look : 0];
    const PageBounds screen = ScreenKitPage(0, 0);
    if (look != 2) {
        draw_sprite(screen, x, y, w, h, sprite);
        return 1;
    }
    const PageBounds three = ScreenKitPage(3, 0), one = ScreenKitPage(1, 0);
    // Page 3 keeps the bottom panel from its own top edge, which lies at 328 on the screen, so an
    // icon at y 378 is found there at about y 50.
    BlitGraphicsRect(&three, x, y - S(328), w, h, &one, x, y);
    draw_sprite(one, x, y, w, h, g_world_magic_choice_button_sprite_bank[magic + 36]);
    draw_sprite(one, x + S(4), y + S(4), w - S(8), h - S(8), sprite);
    // The avatar sprites are not in colour order: colour 1 uses sprite 2 and colour 5 uses sprite
    // 0. Less 30, the x values give the left edges of the amulet row, 78 to 403.
    static const int kAvatar[5] = {2, 1, 4, 3, 0};
    static const int kAvatarX[5] = {108, 191, 270, 350, 433};
    // The first sprite sets the size for all five, so both it and the colour's own must be loaded.
    const EncodedSprite* first = g_world_magic_avatar_sprites[0];
    const EncodedSprite* avatar = g_world_magic_avatar_sprites[kAvatar[colour - 1]];
    if (first != nullptr && avatar != nullptr)
        draw_sprite(one, S(kAvatarX[colour - 1] - 30), S(400) - first->height / 2, first->width, first->height, avatar);
    BlitGraphicsRect(&one, x, y, w, h, &screen, x, y);
    if (control->activate != nullptr) control->activate(control);
    return 1;
}

void ComputeWorldMagicUnlockProgress(StatwinData* record)
{
    *record = StatwinData{};
    for (int colour = 1; colour <= 5; ++colour) {
        const int slot = MapWizardColorToDisplayIndex(colour);
        int towns = 0;
        for (const TownSlot& town : g_town_slots)
            if (town.holder_colour == colour && town.pad[0] == 0 && town.pad[1] == 0) ++towns;
        record->towns[slot] = static_cast<uint8_t>(towns);
        // With this flag set, the wins and strength keep the zeros from the reset above; only the
        // town count is filled in.
        if (g_world_magic_town_flags[colour - 1] != 0) continue;
        int wins = 0;
        // The log ends at its first zero byte or when full. The high four bits of an entry hold
        // the colour, so 0x23 counts for colour 2.
        for (int i = 0; i < DUEL_VICTORY_LOG_BYTES && g_duel_victory_log[i] != 0; ++i)
            wins += (g_duel_victory_log[i] >> 4) == colour;
        const int d = g_valdrenne_difficulty;
        const int f = d * (towns + 5);
        record->wins[slot] = wins;
        // This comes to the larger of 30 - wins and 20 - d * towns. With d 2, 3 towns and 4 wins,
        // f is 16 and the result is max(42, 30) - 16 = 26; with 25 wins the floor applies and it
        // is 30 - 16 = 14.
        record->strength[slot] = std::max(f + 30 - wins, 5 * d + 20) - f;
    }
}

void UpdateWorldMagicUnlockProgress()
{
    StatwinData record;
    ComputeWorldMagicUnlockProgress(&record);
    UpdateStatWindowProgress(&record);
}

int UpdateStatWindowProgress(const StatwinData* record)
{
    return statwin_init(record);
}
