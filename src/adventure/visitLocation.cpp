#include "adventure/visitLocation.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "adventure/mapScreen.h"
#include "adventure/cityInfoScreen.h"
#include "adventure/adventureStats.h"
#include "adventure/adventure_input.h"
#include "adventure/adventure_load.h"
#include "adventure/adventure_sound.h"
#include "adventure/adventure_card_drawing.h"
#include "adventure/adventure_save.h"
#include "adventure/world_lair_monster_slots.h"
#include "adventure/dungeonCluesScreen.h"
#include "adventure/creature_decks.h"
#include "adventure/duel_launch.h"
#include "adventure/adventure_text_files.h"
#include "adventure/adventure_ui.h"
#include "adventure/card_shop.h"
#include "adventure/dungeonEncounter.h"
#include "adventure/pool_gains.h"
#include "adventure/shop_screen.h"
#include "adventure/valdrenne.h"
#include "adventure/visit_screen.h"
#include "adventure/wiseman_quests.h"
#include "adventure/world_interface.h"
#include "adventure/world_magic_panel.h"
#include "adventure/world_panels.h"
#include "adventure/world_records.h"
#include "adventure/world_travel.h"
#include "adventure/world_view.h"
#include "adventure/world_generation.h"
#include "art/fileio.h"
#include "art/gfx_palette.h"
#include "art/text.h"
#include "data/carddata.h"
#include "data/checked_format.h"
#include "data/global_strings.h"
#include "deck/deckdll.h"
#include "duel/duel_card_state.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_handoff.h"
#include "duel/duel_support.h"
#include "win32/magsnd_sdl_adapter.h"
#include "win32/winuser_focus.h"

int32_t g_current_town_slot_index = -1;
int32_t g_active_town_services_town_index = -1;
int32_t g_last_town_services_town_index = -1;
int32_t g_town_menu_result_state = 0;
char g_town_button_labels[5][TOWN_BUTTON_LABEL_BYTES];
int32_t g_town_preferred_magic_color = -1;
int32_t g_world_magic_offer_slot_index = -1;

#define TOWN_CONTROL(x, y, w, h, callback, activate, value, aux, select, press) \
    {x, y, w, h, x, y, w, h, callback, activate, value, aux, select, press, 0, 0, {nullptr, nullptr, nullptr, nullptr}}

// clang-format off
MenuControl g_town_main_menu_controls[4] = {
    TOWN_CONTROL(3, 71, 57, 54, RenderTownMainMenuButton, OpenTownDeckBuilder, 112, 0, nullptr, nullptr),
    TOWN_CONTROL(3, 126, 57, 54, RenderTownMainMenuButton, OpenTownWorldMap, 113, 1, nullptr, nullptr),
    TOWN_CONTROL(3, 181, 57, 54, RenderTownMainMenuButton, OpenTownDungeonClues, 115, 2, nullptr, nullptr),
    TOWN_CONTROL(3, 236, 57, 54, HandlePortraitMainMenuControlEvent, OpenTownAdventureStats, 116, 3, nullptr, nullptr),
};

// value: the icon + 1; aux: the label.
MenuControl g_town_icon_menu_controls[5] = {
    TOWN_CONTROL(385, 48, 170, 93, RenderTownIconMenuControl, OpenTownDeckBuilder, 5, 0, nullptr, nullptr),
    TOWN_CONTROL(84, 234, 170, 93, RenderTownIconMenuControl, BuyFoodFromTown, 1, 1, nullptr, nullptr),
    TOWN_CONTROL(385, 234, 170, 93, RenderTownIconMenuControl, LeaveTownServicesMenu, 2, 2, "\x1B ", "\x1B "),
    TOWN_CONTROL(84, 48, 170, 93, RenderTownIconMenuControl, RunTownBuyCardsScreen, 4, 3, nullptr, nullptr),
    TOWN_CONTROL(234, 141, 170, 93, RenderTownIconMenuControl, VisitTownWiseman, 3, 4, nullptr, nullptr),
};
// clang-format on
#undef TOWN_CONTROL

namespace {

int S(int v)
{
    return ScaleUiCoordinate(v);
}

const char* visit_text(int n)
{
    return AdvTextLine(g_adv_visit, n);
}

const char* wizard_name(int colour)
{
    return colour >= 1 && colour <= 5 ? g_adv_wizardnames[colour] : "";
}

const char* town_backdrop(int town)
{
    return TownBackdropPicture(town);
}

int tile_colour(int x, int y)
{
    return single_color_test_bit_to_color_t(GetWorldTileMagicMask(GetWorldTileType(x, y)));
}

void play_button_sound()
{
    PlaySoundEffectOnChannel("x:sound\\button2.wav", ADVENTURE_SOUND_EFFECT_SLOT, 100, 100, 0);
}

// The location music slot plays a tune of its own until the next town's music replaces it.
void play_location_tune(const char* path, int track)
{
    StopWorldLocationMusic();
    sound_unload(ADVENTURE_SOUND_MUSIC_SLOT);
    LoadLoopingSound(path, ADVENTURE_SOUND_MUSIC_SLOT);
    PlayLoopingSoundWithPan(ADVENTURE_SOUND_MUSIC_SLOT, 100, 0);
    g_world_location_music_track_id = track;
    g_world_location_music_town_index = -1;
    g_world_location_music_active = 1;
}

// The wizard backdrops of colours 1-5.
const char* wizard_backdrop(int colour)
{
    return WizardBackdropPicture(colour);
}

// Every pool entry of the active deck that is not a basic land, walking from start in steps of 7: the k-th such
// card is the k-th ante (the walk may come round to the same entry again).
int ante_walk(int start, int* out, int n)
{
    int taken = 0, index = start % CARD_POOL_ENTRIES;
    for (int step = 0; step < 7 * CARD_POOL_ENTRIES && taken < n; ++step, index = (index + 7) % CARD_POOL_ENTRIES) {
        const int32_t e = deck[index];
        if (e == -1 || (e & CARD_POOL_OUTSIDE_DECK) != 0 || (e & 0xFFF) < 5) continue;
        out[taken++] = e & 0xFFF;
    }
    return taken;
}

// The tier of the creatures a wizard sends as the sieges go on.
int siege_tier(int q, int tile_y, bool holder)
{
    static const int kTiers[5] = {4, 6, 8, 12, 16};
    if (holder) return q <= 4 ? kTiers[q] : (tile_y & 1) ? 18 : 14;
    return q <= 3 ? kTiers[q] : (tile_y & 1) ? 12 : 16;
}

// The "wait" the screens do after a text: a key or a click.
void wait_input()
{
    WaitForInputEventUnlessBlocked();
}

// Text drawn shadowed and centred on (x, y) of the 640 x 480 design space.
void draw_centred(int colour, int x, int y, const char* text)
{
    DrawTextAt(&g_page0_window_bounds, colour, x, y, "%s", text);
}

// Lines of text, each shadowed and centred on x, the block centred on y (640 x 480 design space), in the page's font a
// line and two units apart: at the font's own step one line's descenders and shadow meet the next line's capitals.
void draw_centred_lines(int colour, int x, int y, const char* text)
{
    const int step = GetFontLineHeight(g_page0_window_bounds.font_slot) * 480 / global_screen_height + 2;
    int lines = 1;
    for (const char* p = text; *p != '\0'; ++p) lines += *p == '\n' && p[1] != '\0';
    int line_y = y - (lines - 1) * step / 2;
    for (const char* line = text; *line != '\0'; line_y += step) {
        const char* end = std::strchr(line, '\n');
        const int length = end != nullptr ? static_cast<int>(end - line) : static_cast<int>(std::strlen(line));
        DrawTextAt(&g_page0_window_bounds, colour, x, line_y, "%.*s", length, line);
        if (end == nullptr) break;
        line = end + 1;
    }
}

// ---- the world-magic offer ----------------------------------------------------------------------------------------

constexpr int kWorldMagicQuestionY = 276;

void run_world_magic_offer(int town)
{
    int distance = 0;
    const int k = FindNearestWorldMagicOffer(town, &distance);
    if (DrawWorldMagicOfferPage(town) < 0) return;
    const int32_t font = g_page0_window_bounds.font_slot;
    const int price = Scards[k].price / 2;
    if (distance > 0 || Gold < price) {
        if (distance > 0) g_world_magic_offer_slot_index = k;
        wait_input();
        g_page0_window_bounds.font_slot = font;
        return;
    }
    char name[128];
    std::snprintf(name, sizeof name, "%s", BuildTownDisplayName(town));
    checked_sprintf(g_ui_message_buffer, sizeof g_ui_message_buffer, visit_text(32), AdvTextLine(g_adv_worldmagic_names, k),
                    name, price);
    char line[256];
    std::snprintf(line, sizeof line, "\n%s\n", visit_text(33));
    std::strncat(g_ui_message_buffer, line, sizeof g_ui_message_buffer - std::strlen(g_ui_message_buffer) - 1);
    g_world_magic_offer_slot_index = k;
    g_page0_window_bounds.font_slot = 1;
    // The question stands below what the page says of the magic (its picture, name, price and use), which the player
    // weighs while he answers.
    if (RunTextMenuAt(g_ui_message_buffer, S(global_screen_width == 640 ? 140 : 190), S(kWorldMagicQuestionY)) == 1) {
        Gold -= price;
        g_world_magic_bitmap |= 1 << k;
        Scards[k].town = 0;
        AddJournalEntry(6, k);
    }
    g_world_magic_offer_slot_index = -1;
    g_page0_window_bounds.font_slot = font;
}

// ---- the screen's loop --------------------------------------------------------------------------------------------

void fill_left_column_sprites()
{
    for (int r = 0; r < 4; ++r) {
        MenuControl& c = g_town_main_menu_controls[r];
        c.sprites[0] = g_main_menu_button_sprites_normal[r];
        c.sprites[1] = g_main_menu_button_sprites_highlight[r];
        c.sprites[2] = g_main_menu_button_sprites_highlight[r];
        c.sprites[3] = g_main_menu_button_sprites_normal[r];
    }
}

void scale_tables_once()
{
    for (MenuControl& c : g_town_main_menu_controls) ScaleMenuControlOnce(&c);
    for (MenuControl& c : g_town_icon_menu_controls) ScaleMenuControlOnce(&c);
}

void draw_town_title(int town)
{
    PageBounds zero = ScreenKitPage(0, 4);
    char name[128];
    std::snprintf(name, sizeof name, "%s", BuildTownDisplayName(town));
    const PageTextBox view = VisitViewTextBox(&zero);
    DrawFormattedTextShadowedCentered(&zero, g_town_slots[town].kind == 1 ? 254 : 224, global_screen_width / 2,
                                      global_screen_height * 28 / 240, "%s", name);
}

}  // namespace

const char* WizardBackdropPicture(int colour)
{
    static const char* const kPictures[6] = {"0246.pic", "0246.pic", "0364.pic", "0335.pic", "0737.pic", "0028.pic"};
    return kPictures[colour >= 1 && colour <= 5 ? colour : 0];
}

const char* TownBackdropPicture(int town)
{
    return town >= 0 && town < WORLD_TOWN_SLOTS && g_town_slots[town].kind == 1 ? "village.pic" : "city.pic";
}

void DrawTownServicesScreen(int town)
{
    if (town < 0 || town >= WORLD_TOWN_SLOTS) return;
    RestoreVisitBackdrop();
    draw_town_title(town);
    BuildTownServicesLabels(town);
    g_town_menu_show_tooltips = 1;
    RenderCurrentMenuContextControls();
}

namespace {

void rebuild_after_command(int town)
{
    RedrawAdventureInterface();
    AnimateVisitBackdropZoomIn(town_backdrop(town));
}

// A left-column button's screen: the click's sound, the screen, then the services screen built again.
void run_town_button_screen(bool clear_input, void (*screen)())
{
    play_button_sound();
    if (clear_input) ClearInputAndWaitForMouseRelease();
    screen();
    rebuild_after_command(g_active_town_services_town_index);
    g_town_menu_result_state = -2;
}

// The right-click menu inside a town: its answer is the command (the key it queued is dropped).
void run_town_command_menu(int town)
{
    const int answer = RunRightClickMenuAndQueueInput();
    DropStaleQueuedKeyInput();
    switch (answer) {
    case 1: {
        const int slot = RunSaveMenuAndSelectSlot();
        if (slot != -1) SaveGameToSlot(slot);
        EnsureAdvfac64Loaded(1);
        break;
    }
    case 2:
        // A game loaded leaves the town for the loaded world (LoadAdventureGame does not return then).
        LoadAdventureGame(RunLoadGameMenu());
        EnsureAdvfac64Loaded(1);
        break;
    case 3: {
        const int lines = LoadTextSectionLines("ADVstrings.txt", "SHUTDOWN");
        std::snprintf(g_ui_message_buffer, sizeof g_ui_message_buffer, "%s", lines >= 1 ? g_text_lines[0] : "");
        const bool quit = RunQuitQuestionAndSave(g_ui_message_buffer) != 0;
        if (quit) {
            g_adventure_world_exit_requested = 1;
            EndMenuContext();
            JumpToAdventureExitPoint();
        }
        break;
    }
    case 4:
        AnimatePaletteToColor(nullptr, g_default_palette_fade_steps);
        DeckBuilderMain(g_main_window_hwnd, 1, 3);
        RestoreAdventureUiPaletteAndFocus();
        break;
    case 5: ShowWorldMapScreen(0); break;
    case 6: ShowCityInfoScreen(); break;
    case 7: ShowDungeonCluesScreen(); break;
    case 8: RunAdventureStatsMenu(); break;
    case 9: ShowStatsWindow(0, 0); break;
    default: break;
    }
    (void)town;
}

// One build of the services screen and its loop until a button's action sets the result state.
void run_services_screen(int town)
{
    draw_town_title(town);
    fill_left_column_sprites();
    scale_tables_once();
    const int level = BeginMenuContext();
    ResetMenuContext(level);
    AddMenuControlsToContext(g_town_main_menu_controls, 4, level);
    AddMenuControlsToContext(g_town_icon_menu_controls, 5, level);
    BuildTownServicesLabels(town);
    // The labels stay on while the screen waits: an icon drawn lit under the pointer, or back to normal, draws its
    // label's plank over its ring again (drawn alone, the lit ring would run through the label's letters).
    g_town_menu_show_tooltips = 1;
    RenderCurrentMenuContextControls();
    g_town_menu_result_state = 0;
    while (g_town_menu_result_state == 0) {
        UpdateMouseSnapshot();
        DrawAdventureRightClickMenuButton();
        const bool menu = (g_mouse_button_down_mask & 2) != 0 ||
                          ((g_mouse_button_down_mask & 1) != 0 && IsAdventureRightClickMenuButtonHit(g_mouse_x, g_mouse_y));
        if (menu) {
            g_town_menu_show_tooltips = 0;
            run_town_command_menu(town);
            EndMenuContext();
            rebuild_after_command(town);
            g_town_menu_result_state = -2;
            return;
        }
        UpdateMenuControlSelection();
    }
    g_town_menu_show_tooltips = 0;
    EndMenuContext();
}

}  // namespace

// ---- labels and small rules ------------------------------------------------------------------------------------------

int TownOfferCount(int town)
{
    if (town < 0 || town >= WORLD_TOWN_SLOTS) return 0;
    return g_town_slots[town].kind + 3 + (Scards[1].town == 0 ? 1 : 0);
}

int PickTownPreferredMagicColor(int terrain_mask)
{
    int preferred = -1;
    for (int draw = 0; draw < 199; ++draw) {
        const int w = internal_rand(5);
        if ((g_amulet_inventory[w] > 0 || draw > 80) && (terrain_mask & (1 << (w + 1))) != 0) preferred = w + 1;
    }
    return preferred;
}

void BuildTownServicesLabels(int town)
{
    const TownSlot& t = g_town_slots[town];
    auto label = [](int k, const char* text) {
        std::snprintf(g_town_button_labels[k], TOWN_BUTTON_LABEL_BYTES, "%s", text);
    };
    label(0, AdvTextLine(g_adv_cityscreen_buttons, 0));
    checked_sprintf(g_town_button_labels[1], TOWN_BUTTON_LABEL_BYTES, AdvTextLine(g_adv_cityscreen_buttons, 1),
                    g_town_food_price);
    label(2, AdvTextLine(g_adv_cityscreen_buttons, 2));
    label(3, AdvTextLine(g_adv_cityscreen_buttons, g_town_hint_pair_index != -1 ? 3 : 4));
    MenuControl& wise = g_town_icon_menu_controls[4];
    wise.activate = VisitTownWiseman;
    const int p = g_town_preferred_magic_color;
    const int d = g_valdrenne_difficulty;
    if (t.kind >= 2 && p >= 1 && p <= 5 && g_amulet_inventory[p - 1] > 0 && t.wanted != 0 &&
        g_quest_restock_timer - t.offer_stamp > d * 18 + 54) {
        char description[TOWN_BUTTON_LABEL_BYTES];
        std::snprintf(description, sizeof description, "%s", GetTownCardDescription(town));
        checked_sprintf(g_town_button_labels[4], TOWN_BUTTON_LABEL_BYTES, AdvTextLine(g_adv_cityscreen_buttons, 5),
                        g_adv_amuletnames[p], description);
        wise.activate = BuyTownSpecialCardOffer;
    } else {
        // The wise man's words say what he has: a barred wise man has no task, whatever the town holds pending.
        label(4, AdvTextLine(g_adv_cityscreen_buttons, TownWisemanOffer(town) == WISEMAN_TASK ? 6 : 7));
    }
    wise.state = g_town_button_labels[4][0] != '\0' ? 1 : MENU_CONTROL_DISABLED;
}

int FindNearestWorldMagicOffer(int town, int* distance)
{
    int best = -1, best_distance = 999;
    const TownSlot& here = g_town_slots[town];
    for (int k = 0; k < WORLD_MAGIC_COUNT; ++k) {
        const int seller = Scards[k].town;
        if (seller <= 0 || seller >= WORLD_TOWN_SLOTS) continue;
        const int d = ApproximateDistance(g_town_slots[seller].tile_x - here.tile_x, g_town_slots[seller].tile_y - here.tile_y);
        if (d < best_distance) {
            best_distance = d;
            best = k;
        }
    }
    if (distance != nullptr) *distance = best >= 0 ? best_distance : 0;
    return best;
}

int DrawWorldMagicOfferPage(int town)
{
    int distance = 0;
    const int k = FindNearestWorldMagicOffer(town, &distance);
    if (k < 0 || (g_world_magic_bitmap & (1 << k)) != 0) return -1;
    const WorldMagicShopEntry& offer = Scards[k];
    ShowFullScreenPicture("worlbak1.pic", 0);
    PageBounds zero = ScreenKitPage(0, 4);
    if (const EncodedSprite* button = g_world_magic_choice_button_sprite_bank[k])
        DrawEncodedImageResampledFitBoxCentered(&zero, S(335), S(76), S(79), S(78), button);
    const int32_t font = g_page0_window_bounds.font_slot;
    g_page0_window_bounds.font_slot = 4;
    char line[256];
    const int line_height = GetFontLineHeight(4) * 480 / global_screen_height + 2;
    int framed[4];
    WorldMagicPagePanel(framed);
    // The page's texts; the question to buy, which the caller asks, stands in a box of its own.
    const PageTextBox panel(&g_page0_window_bounds, framed[0], framed[1], framed[2], framed[3]);
    // The title stands above the magic's box, clear of its border.
    draw_centred(123, 374, 76 - line_height / 2 - 2, visit_text(29));
    const int price_y = 200;
    draw_centred(64, 320, price_y - line_height, AdvTextLine(g_adv_worldmagic_names, k));
    checked_sprintf(line, sizeof line, visit_text(30), offer.price / 2);
    draw_centred(123, 320, price_y, line);
    g_page0_window_bounds.font_slot = 1;
    char explain[512];
    std::snprintf(explain, sizeof explain, "%s", AdvTextLine(g_adv_worldmagic_explains, k));
    draw_centred(123, 320, price_y + 3 * line_height, explain);
    if (distance > 0) {
        const TownSlot& seller = g_town_slots[offer.town];
        const int quadrant = GetRelativeWorldQuadrant(seller.tile_x, seller.tile_y);
        char seller_name[128];
        std::snprintf(seller_name, sizeof seller_name, "%s", BuildTownDisplayName(offer.town));
        checked_sprintf(line, sizeof line, visit_text(31), g_adv_directions[quadrant & 3], seller_name);
        draw_centred_lines(141, 320, 400, line);
    } else if (Gold < offer.price / 2) {
        draw_centred_lines(190, 320, 400, visit_text(34));
    }
    g_page0_window_bounds.font_slot = font;
    return k;
}

// ---- the button callbacks --------------------------------------------------------------------------------------------

int RenderTownIconMenuControl(MenuControl* control, int look)
{
    if (!g_menu_render_guard && !MenuControlContainsPoint(control, g_mouse_x, g_mouse_y)) return 0;
    if (control->state == MENU_CONTROL_DISABLED) return 0;
    const int aux = control->aux >= 0 && control->aux < 5 ? control->aux : 0;
    DrawTownMenuIconWithTooltip(control->x + control->width / 2, control->y + control->height / 2, control->value - 1, look,
                                g_town_button_labels[aux]);
    if (look == 2) {
        PlaySoundWithPitchAndPan(ADVENTURE_SOUND_TOWN_ICON_SLOT, 100, 100, 0);
        if (control->activate != nullptr) control->activate(control);
    }
    return 1;
}

int RenderTownMainMenuButton(MenuControl* control, int look)
{
    if (!g_menu_render_guard && !MenuControlContainsPoint(control, g_mouse_x, g_mouse_y)) return 0;
    if (control->state == MENU_CONTROL_DISABLED) return 0;
    PageBounds zero = ScreenKitPage(0, 0);
    const EncodedSprite* sprite = control->sprites[look >= 0 && look <= 3 ? look : 0];
    if (look == 2) {
        const int inset = S(4);
        if (sprite != nullptr)
            DrawEncodedImageResampled(&zero, control->x + inset, control->y + inset, control->width - 2 * inset,
                                      control->height - 2 * inset, sprite);
        if (control->activate != nullptr) control->activate(control);
    } else if (sprite != nullptr) {
        DrawEncodedImageResampled(&zero, control->x, control->y, control->width, control->height, sprite);
    }
    return 1;
}

int OpenTownDeckBuilder(MenuControl*)
{
    run_town_button_screen(true, [] {
        AnimatePaletteToColor(nullptr, g_default_palette_fade_steps);
        DeckBuilderMain(g_main_window_hwnd, 1, 3);
        RestoreAdventureUiPaletteAndFocus();
    });
    return 0;
}

int OpenTownWorldMap(MenuControl*)
{
    run_town_button_screen(false, [] { ShowWorldMapScreen(0); });
    return 0;
}

int OpenTownDungeonClues(MenuControl*)
{
    run_town_button_screen(false, ShowDungeonCluesScreen);
    return 0;
}

int OpenTownAdventureStats(MenuControl*)
{
    run_town_button_screen(true, [] { RunAdventureStatsMenu(); });
    return 0;
}

int LeaveTownServicesMenu(MenuControl*)
{
    play_button_sound();
    g_town_menu_result_state = -1;
    return 0;
}

// ---- the services screen ---------------------------------------------------------------------------------------------

int RunTownServicesMenu(int town)
{
    if (town < 0 || town >= WORLD_TOWN_SLOTS) return 0;
    ClearInputAndWaitForMouseRelease();
    g_active_town_services_town_index = town;
    TownSlot& t = g_town_slots[town];
    const int terrain = GetWorldTileMagicMask(GetWorldTileType(t.tile_x, t.tile_y));
    const int offers = TownOfferCount(town);
    g_town_preferred_magic_color = PickTownPreferredMagicColor(terrain);
    g_town_hint_pair_index = -1;
    g_town_shop_cache_town_index = town;
    if (town != g_last_town_services_town_index) {
        RollTownPendingQuest(town, g_town_preferred_magic_color);
        StockTownShop(town, offers);
    }
    g_town_food_price = t.kind * 5 + 10;
    sound_unload(ADVENTURE_SOUND_TOWN_ICON_SLOT);
    sound_load("x:sound\\button.wav", ADVENTURE_SOUND_TOWN_ICON_SLOT, nullptr);
    // A game loaded from the town's commands leaves the town by the world's restart point: what the town took is
    // given back on that way out too.
    struct TownResources {
        TownResources() { LoadTownIconSprites(); }
        ~TownResources()
        {
            FreeTownIconSprites();
            sound_stop(ADVENTURE_SOUND_EFFECT_SLOT);
            sound_unload(ADVENTURE_SOUND_EFFECT_SLOT);
        }
        TownResources(const TownResources&) = delete;
        TownResources& operator=(const TownResources&) = delete;
    } resources;
    do {
        run_services_screen(town);
    } while (g_town_menu_result_state == -2);
    for (int k = 0; k < TOWN_SHOP_PLACES; ++k) t.shop_cards[k] = g_town_shop_card_ids[k];
    g_last_town_services_town_index = town;
    return 0;
}

// ---- the duel for a held town ----------------------------------------------------------------------------------------

// Where the duel for a held town shows what it is played for, on the 320 x 240 grid, inside the view's picture (the
// visit backdrop, given in 640 x 480 units) and off its frame, every title and caption clear of the question (which
// stands below them) and of the status panel (which the cards end above): the player's ante fanned down the view's
// left, each card's title and edge showing beside the next card, one caption over the fan; the holder's card at the
// view's right, as low as the panel lets it stand; the creature's portrait (a frame 180 design units wide) midway
// between the fan of three and that card. The cards are as wide as the browser's and the shop's question's: three
// of the adventure's widest would leave the portrait no room between them.
constexpr int kViewLeft = VISIT_BACKDROP_X / 2, kViewRight = (VISIT_BACKDROP_X + VISIT_BACKDROP_W) / 2;
constexpr int kHeldCardW = 75, kHeldCardH = 112;
constexpr int kHeldAnteX = kViewLeft + 1, kHeldAnteY = 34, kHeldFanStepX = 6, kHeldFanStepY = 9;
constexpr int kHolderAnteX = kViewRight - 1 - kHeldCardW, kHolderAnteY = 52;
constexpr int kHolderPortraitX = (kHeldAnteX + 2 * kHeldFanStepX + kHeldCardW + kHolderAnteX) / 2;
// Near the view's top, so that the question, which the narrow room between the cards makes tall, ends below the face.
constexpr int kHolderPortraitY = 26;

HeldTownLayout GetHeldTownLayout()
{
    return {kHeldAnteX, kHeldAnteY, kHeldFanStepX, kHeldFanStepY, kHolderAnteX, kHolderAnteY,
            kHeldCardW, kHeldCardH, kHolderPortraitX, kHolderPortraitY};
}

int AskTownHolderQuestion(const char* text, int antes)
{
    // Between the player's fanned ante and the holder's card, below the defender's name and face, ending above the
    // status strip: every card, the face and the strip stay in sight while the player weighs the question. Its
    // caption wraps to the room between the cards, in the smaller menu font.
    const int32_t font = g_page0_window_bounds.font_slot;
    g_page0_window_bounds.font_slot = 1;
    const int fan_right = ScaleUiCoordinateFrom320(kHeldAnteX + kHeldFanStepX * (std::max(antes, 1) - 1) + kHeldCardW);
    const int left = fan_right + TEXT_MENU_FRAME_REACH, right = ScaleUiCoordinateFrom320(kHolderAnteX) - TEXT_MENU_FRAME_REACH;
    static char question[UI_MESSAGE_BUFFER_BYTES];
    WrapTextMenuCaption(text, question, sizeof question, right - left - 16);
    int width = 0, height = 0;
    MeasureTextMenuBox(question, &width, &height);
    const int x = std::max(left, left + (right - left - width) / 2);
    const int y = ScaleUiCoordinate(VISIT_BACKDROP_Y + VISIT_BACKDROP_H) - TEXT_MENU_FRAME_REACH - height;
    const int answer = RunTextMenuAt(question, x, y);
    g_page0_window_bounds.font_slot = font;
    return answer;
}

namespace {

// The holder's cards at stake, every one a won duel gives, from the duel's ante that the win reads too: fanned down at
// the view's right, each card's title showing above the next card, one caption over the fan.
void draw_holder_stakes()
{
    int stakes[DUEL_ANTE_ENTRIES];
    const int n = duel_stakes(1, stakes);
    for (int k = 0; k < n; ++k)
        DrawAdventureCardSized(stakes[k], kHolderAnteX, kHolderAnteY + kHeldFanStepY * k, kHeldCardW, kHeldCardH, 1,
                               k == 0 ? visit_text(1) : nullptr);
}

}  // namespace

void DrawTownHolderDuelCards(int creature_type)
{
    // The player's cards at stake, every one a loss takes, from the duel's ante that the loss reads too.
    int stakes[DUEL_ANTE_ENTRIES];
    const int n = duel_stakes(0, stakes);
    for (int k = 0; k < n; ++k)
        DrawAdventureCardSized(stakes[k], kHeldAnteX + kHeldFanStepX * k, kHeldAnteY + kHeldFanStepY * k, kHeldCardW,
                               kHeldCardH, 1, k == 0 ? visit_text(0) : nullptr);
    draw_holder_stakes();
    DrawCreaturePortrait(creature_type, ScaleUiCoordinateFrom320(kHolderPortraitX), ScaleUiY240(kHolderPortraitY), 0, 0);
}

void DrawTownFreedPicture()
{
    ShowFullScreenPicture("celeb.pic", 0);
    draw_holder_stakes();
}

int RunTownHolderDuel(int town)
{
    TownSlot& t = g_town_slots[town];
    const int holder = t.holder_colour;
    AnimateVisitBackdropZoomIn(town_backdrop(town));
    EnsureAdvfac64Loaded(1);
    for (auto& side : global_ante_cards)
        for (int& e : side) e = -1;
    ExitIfNoUsableDeckCards();

    int antes[3] = {-1, -1, -1};
    const int n = ante_walk(t.tile_y % CARD_POOL_ENTRIES, antes, t.tile_x % 3 + 1);
    for (int k = 0; k < n; ++k) global_ante_cards[0][k] = antes[k];

    const int tier = siege_tier(g_siege_timer / 128, t.tile_y, true);
    const int type = PickRandomCreatureTypeForWizardTier(holder, tier);
    LoadCreatureDuelDeck(type, 0, 0, -1);
    int opponent_ante = -1;
    for (int draw = 0; draw < 2000; ++draw) {
        const int card = DrawRandomCardFromInitialLibrary(1);
        if (card < 0) break;
        if (card >= 5 && (global_cards_data[card & 0xFFF].flags & 0x100) == 0) {
            opponent_ante = card & 0xFFF;
            break;
        }
    }
    global_ante_cards[1][0] = opponent_ante;
    DrawTownHolderDuelCards(type);

    char creature[128];
    std::snprintf(creature, sizeof creature, "%s", BuildCreatureNameDefinite(type));
    const bool female = IsCreatureTypeFeminine(type) != 0;
    char part[512];
    checked_sprintf(g_ui_message_buffer, sizeof g_ui_message_buffer, visit_text(IsWizardColorFeminine(holder) ? 2 : 3),
                    wizard_name(holder));
    checked_sprintf(part, sizeof part, visit_text(female ? 4 : 5), creature);
    std::snprintf(g_ui_message_buffer + std::strlen(g_ui_message_buffer),
                  sizeof g_ui_message_buffer - std::strlen(g_ui_message_buffer), "\n%s\n%s\n", part, visit_text(female ? 6 : 7));
    if (AskTownHolderQuestion(g_ui_message_buffer, duel_stakes(0, nullptr)) != 1) {
        EnsureAdvfac64Loaded(0);
        return -2;
    }

    g_opponent_starting_card_id_2 = FindCardIndexByCsvid(g_siege_card_ids[holder >= 1 && holder <= 5 ? holder : 0][internal_rand(3)]);
    LairMonsterSlot& slot6 = g_lair_or_monster_slots[6];
    slot6.creature_type = type;
    slot6.colour = holder;
    LoadCreatureDuelDeck(type, 0, 0, -1);
    g_current_encounter_color = holder;
    g_encounter_opening_hand_size_modifier = 0;
    g_current_encounter_strength = 3;
    const int result = RunDuelEngine(nullptr, type);

    if (result == 1) {
        play_location_tune("x:sound\\winduel.wav", 21);
        t.holder_colour = 0;
        // The win gives every card the holder had at stake as the duel left them (a card of the duel can put another
        // in the ante or take one out), the cards the victory's picture shows where the question showed the holder's
        // card. They join the deck that plays; one the full collection cannot take is said with the victory's words.
        int won[DUEL_ANTE_ENTRIES], turned_away[DUEL_ANTE_ENTRIES];
        const int n_won = duel_stakes(1, won);
        int n_turned_away = 0;
        for (int k = 0; k < n_won; ++k)
            if (GiveCardToPool(POOL_GAIN_FREED_TOWN, won[k]) == -1) turned_away[n_turned_away++] = won[k];
        DrawTownFreedPicture();
        char name[128];
        std::snprintf(name, sizeof name, "%s", BuildTownDisplayName(town));
        checked_sprintf(g_ui_message_buffer, sizeof g_ui_message_buffer, visit_text(8), name);
        const std::string words = "\n" + CollectionFullWords(turned_away, n_turned_away);
        std::strncat(g_ui_message_buffer, words.c_str(), sizeof g_ui_message_buffer - std::strlen(g_ui_message_buffer) - 1);
        RunTextMenuAtScaled(g_ui_message_buffer, 20, 20);
        AddJournalEntry(7, town);
    } else {
        play_location_tune("x:sound\\loseduel.wav", 21);
        // The loss takes every card at stake, the cards the question and the duel's opening page showed.
        int stakes[DUEL_ANTE_ENTRIES];
        const int staked = duel_stakes(0, stakes);
        for (int k = 0; k < staked; ++k) {
            const int card = stakes[k];
            // The pool has lost the card before the words that say so, which name any other deck that lost a copy.
            const int other_decks = RemoveCardFromDeckById(card, POOL_REMOVAL_ANTE_HELD_TOWN);
            ShowFullScreenPicture("losedul2.pic", 0);
            ShowLostAnteCard(card, 23, 80, visit_text(9), other_decks > 0 ? static_cast<unsigned>(other_decks) : 0u);
            ShowDefeatNotice(type);
            wait_input();
        }
    }
    EnsureAdvfac64Loaded(0);
    return result;
}

// ---- entering a location ---------------------------------------------------------------------------------------------

int VisitTownSlot(int slot)
{
    if (slot < 0 || slot >= WORLD_TOWN_SLOTS) return 0;
    g_current_town_slot_index = slot;
    ClearInputAndWaitForMouseRelease();
    TownSlot& t = g_town_slots[slot];
    if (t.holder_colour != 0) {
        RunTownHolderDuel(slot);
        sound_stop(ADVENTURE_SOUND_MUSIC_SLOT);
        DestroyCachedCardArt();
        return 0;
    }
    if (t.kind == 4 || t.kind == 5) {
        const int colour = tile_colour(t.tile_x, t.tile_y);
        if (t.kind == 4) g_current_encounter_color = colour;
        ShowWizardVisitBackdrop(wizard_backdrop(colour));
        const bool feminine = IsWizardColorFeminine(colour) != 0;
        const int first = t.kind == 4 ? (feminine ? 10 : 11) : (feminine ? 13 : 14);
        checked_sprintf(g_ui_message_buffer, sizeof g_ui_message_buffer, visit_text(first), wizard_name(colour));
        std::snprintf(g_ui_message_buffer + std::strlen(g_ui_message_buffer),
                      sizeof g_ui_message_buffer - std::strlen(g_ui_message_buffer), "\n%s\n", visit_text(t.kind == 4 ? 12 : 15));
        const int answer = RunTextMenuAtScaled(g_ui_message_buffer, 42, 26);
        if (t.kind == 4 && answer == 1) {
            sound_stop(ADVENTURE_SOUND_MUSIC_SLOT);
            EnterCastleDungeon(colour - 1);
            if ((g_defeated_wizards_bitmap & (1 << colour)) == 0 && g_valdrenne_difficulty == 3)
                TriggerWizardSiegeNewsflash(colour);
            DestroyCachedCardArt();
            return 0;
        }
        if (t.kind == 4) {
            DestroyCachedCardArt();
            return 0;
        }
        sound_stop(ADVENTURE_SOUND_MUSIC_SLOT);
        DestroyCachedCardArt();
        return 0;
    }
    if (t.kind >= 1 && t.kind <= 3) {
        int completed = 0;
        if (slot == g_current_quest_destination && (g_current_quest_type >= 0 || g_current_quest_type < -100)) {
            AnimateVisitBackdropZoomIn(town_backdrop(slot));
            completed = RunQuestHandIn(slot);
        }
        AddJournalEntry(1, completed ? (slot | 0x80) : slot);
        t.flags |= 0x02;
        t.visits += 1;
        AnimateVisitBackdropZoomIn(town_backdrop(slot));
        RunTownServicesMenu(slot);
        t.last_visit = g_quest_restock_timer;
        if (t.kind >= 2) run_world_magic_offer(slot);
        DestroyCachedCardArt();
        if (g_quest_restock_timer > g_current_quest_deadline) g_current_quest_destination = -1;
        return 0;
    }
    sound_stop(ADVENTURE_SOUND_MUSIC_SLOT);
    DestroyCachedCardArt();
    return 0;
}

// ---- the siege newsflash ---------------------------------------------------------------------------------------------

void TriggerWizardSiegeNewsflash(int colour)
{
    if (g_siege_indicator) return;
    ClearInputAndWaitForMouseRelease();
    int held = 0;
    for (const TownSlot& t : g_town_slots) held += t.kind > 0 && t.holder_colour == colour;
    int target = -1, best = 1 << 30;
    for (int i = 0; i < WORLD_TOWN_SLOTS; ++i) {
        const TownSlot& t = g_town_slots[i];
        if (t.kind <= 0 || t.holder_colour != 0 || t.kind == 1 || t.kind == 4 || t.kind == 5) continue;
        const int v = internal_rand(128) + 32 * held;
        if (v < best) {
            best = v;
            target = i;
        }
    }
    if (target < 0) return;
    const TownSlot& town = g_town_slots[target];
    const int tier = siege_tier(g_siege_timer / 128, town.tile_y, false);
    FreeOpeningMenuSpriteWorkEntries(7, 15);
    const int type = PickRandomCreatureTypeForWizardTier(colour, tier);
    LairMonsterSlot& army = g_lair_or_monster_slots[7];
    army.creature_type = type;
    army.x = town.tile_x * 32 + 16;
    army.y = town.tile_y * 32 + 16;
    army.colour = colour;
    ++g_wizard_siege_count;
    SetWorldMapPixelFlags(0x80, town.tile_x, town.tile_y);

    char creature[128], name[128];
    std::snprintf(creature, sizeof creature, "%s", BuildCreatureNameWithArticle(type));
    std::snprintf(name, sizeof name, "%s", BuildTownDisplayName(target));
    char second[512];
    checked_sprintf(second, sizeof second, AdvTextLine(g_adv_newsflash, IsWizardColorFeminine(colour) ? 2 : 3),
                    wizard_name(colour), creature, name);
    // Its own buffer: the quest panel, drawn first, builds its lines in the shared message buffer.
    char news[1024];
    std::snprintf(news, sizeof news, "%s\n%s", AdvTextLine(g_adv_newsflash, 0), second);
    // Written as every army's news is, in dark ink between the page's rules: in the world's large font across the
    // page's middle the line would run past both edges of the screen, light on the pale paper.
    const int32_t font = g_page0_window_bounds.font_slot;
    // The quest panel shows the army marching under the news that sends it.
    DrawAdventureInterfaceLayout(1);
    ShowWizardNews(news);
    g_page0_window_bounds.font_slot = font;
    RedrawAdventureInterface();
    g_siege_indicator = 1;
}
