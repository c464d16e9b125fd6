#include "adventure/duel_launch.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "adventure/adventure_input.h"
#include "adventure/adventure_sound.h"
#include "adventure/adventure_save.h"
#include "adventure/visit_screen.h"
#include "adventure/adventure_text_files.h"
#include "adventure/adventure_ui.h"
#include "adventure/adventureListPicker.h"
#include "adventure/castle_endgame.h"
#include "adventure/creature_decks.h"
#include "adventure/pool_gains.h"
#include "adventure/screen_kit.h"
#include "adventure/screen_opening.h"
#include "adventure/valdrenne.h"
#include "adventure/world_records.h"
#include "adventure/world_travel.h"
#include "art/fileio.h"
#include "art/gfx_palette.h"
#include "art/opt57_valdrenne_ui_fx.h"
#include "art/page_access.h"
#include "art/palette.h"
#include "art/sprite.h"
#include "art/text.h"
#include "cards/instants_shared_spells.h"
#include "data/card_pool_hooks.h"
#include "data/shared_startup.h"
#include "duel/duel_card_state.h"
#include "duel/duel_entry.h"
#include "duel/duel_globals.h"
#include "duel/duel_events.h"
#include "duel/duel_handoff.h"
#include "duel/duel_pool_account.h"
#include "duel/duel_support.h"
#include "duel/next_duel_promises.h"
#include "duelscreen/duel_face_window.h"
#include "duelscreen/duel_host.h"
#include "duelscreen/duel_main_window.h"
#include "win32/cheat_options.h"
#include "win32/file_io.h"
#include "win32/magsnd_sdl_adapter.h"
#include "win32/rng.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"

namespace {

DuelScreenRunner g_duel_screen_runner = nullptr;

int S(int v)
{
    return ScaleUiCoordinate(v);
}

// ---- the creature definitions the duel's set-up asks for ---------------------------------------------------------

const MonsterDefinition* definition(int type)
{
    return type >= 0 && type < WORLD_CREATURE_TYPES ? &g_valdrenne_monster_definitions[type] : nullptr;
}

const char* creature_name(int type)
{
    const MonsterDefinition* d = definition(type);
    return d != nullptr ? d->name : "";
}

// A creature's duel life is its tier (4 to 20; the final adversary's 100 is replaced by the set-up).
int creature_duel_life(int type)
{
    const MonsterDefinition* d = definition(type);
    return d != nullptr ? d->tier : 20;
}

int creature_kind(int type)
{
    const MonsterDefinition* d = definition(type);
    return d != nullptr ? d->kind : 0;
}

int creature_encounter_flags(int type)
{
    const MonsterDefinition* d = definition(type);
    return d != nullptr ? d->encounter_flags : 0;
}

int towns_held_by_wizard(int colour)
{
    int n = 0;
    for (const TownSlot& town : g_town_slots)
        if (town.kind != -1 && colour >= 1 && colour <= 5 && town.holder_colour == colour) ++n;
    return n;
}

// ---- after the duel ------------------------------------------------------------------------------------------------

// The cards the last duel gave the player that the pool had no room for even after the duel, told over the world.
int g_turned_away[CARD_POOL_ENTRIES];
int g_turned_away_count = 0;

void put_duel_state_back()
{
    release_duel_marks_and_bonuses();
    // The lands lent to a deck under the minimum go back and the cards the duel gave the player join in the room they
    // leave; what the duel itself changed in the pool (a trade's card given and taken) stays, as the duel told the
    // player it would.
    g_turned_away_count = std::min(duel_pool_account_close(g_turned_away, CARD_POOL_ENTRIES), CARD_POOL_ENTRIES);
    g_attacking_creature_count = 0;
    g_duel_extra_turn_player = -1;
    g_current_phase = 0;
}

// A trade happens inside the duel, where no word of the adventure can tell what it cost the collection: the cards
// other decks than the one that played lost copies of, with the copies each deck lost, and the cards won that the
// full collection could not take.
void tell_what_the_duel_did_to_the_pool()
{
    static DuelTradeLoss losses[CARD_POOL_ENTRIES];
    const int n = std::min(TakeUntoldDuelTradeLosses(losses, CARD_POOL_ENTRIES), CARD_POOL_ENTRIES);
    const std::string words = DuelTradeLossWords(losses, n) + CollectionFullWords(g_turned_away, g_turned_away_count);
    g_turned_away_count = 0;
    if (words.empty()) return;
    RunTextMenuAtScaled(words.c_str(), 100, 80);
}

void bring_adventure_back()
{
    HWND main = g_main_window_hwnd;
    if (main != nullptr) {
        ValdrenneShowWindow(main, 5);
        ValdrenneSetForegroundWindow(main);
        BringWindowToTop(main);
        ValdrenneSetFocus(main);
    }
    LoadPcxPalette("advfac64.pic", PALETTE_TARGET_APPLY);
    EnsureAdvfac64Loaded(1);
    ReadPaletteFileIntoGraphicsPalette("todpal.tr");
    PreloadWorldAmbientSounds();
}

// ---- the portrait --------------------------------------------------------------------------------------------------

// The colours of the rectangle of page 1 move from the first picture's palette to the nearest of the second's.
void remap_page_rect(int x, int y, int w, int h, const char* from_picture, const char* to_picture)
{
    uint8_t from[PALETTE_DATA_BYTES] = {};
    uint8_t to[PALETTE_DATA_BYTES] = {};
    if (!LoadPcxPalette(from_picture, from) || !LoadPcxPalette(to_picture, to)) return;
    const uint8_t* a = from + PALETTE_CHUNK_HEADER_BYTES;
    const uint8_t* b = to + PALETTE_CHUNK_HEADER_BYTES;
    uint8_t map[256];
    for (int i = 0; i < 256; ++i) {
        int best = 0, best_distance = 1 << 30;
        for (int j = 0; j < 256; ++j) {
            const int dr = a[3 * i] - b[3 * j], dg = a[3 * i + 1] - b[3 * j + 1], db = a[3 * i + 2] - b[3 * j + 2];
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < best_distance) {
                best_distance = distance;
                best = j;
            }
        }
        map[i] = static_cast<uint8_t>(best);
    }
    GraphicsPage* page = ArtMemoryPage(1);
    if (page == nullptr) return;
    for (int row = y; row < y + h; ++row) {
        uint8_t* pixels = ArtPageRow(page, row);
        if (pixels == nullptr) continue;
        for (int col = x < 0 ? 0 : x; col < x + w && col < page->width; ++col) pixels[col] = map[pixels[col]];
    }
}

void dissolve_from_page1(int x, int y, int w, int h, int tile)
{
    GraphicsPage* screen = g_graphics_pages[0];
    GraphicsPage* one = g_graphics_pages[1];
    if (screen == nullptr || one == nullptr || screen->dc == nullptr || one->dc == nullptr) return;
    BlitRectByRandomTileOrder(screen->dc, x, y, w, h, tile, tile, one->dc, x, y);
}

void hand_over_game_portrait()
{
    GraphicsPage* page = g_visagerie_page4_dib;
    duel_screen_set_player_portrait(nullptr);
    if (page == nullptr || page->pixels == nullptr || page->bits_per_pixel != 8) {
        duel_screen_set_player_portrait_pixels(nullptr, 0, 0);
        return;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(page->width) * static_cast<size_t>(page->height));
    for (int y = 0; y < page->height; ++y)
        std::memcpy(pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(page->width), ArtPageRow(page, y),
                    static_cast<size_t>(page->width));
    duel_screen_set_player_portrait_pixels(pixels.data(), page->width, page->height);
}

}  // namespace

void SetDuelScreenRunner(DuelScreenRunner runner)
{
    g_duel_screen_runner = runner;
}

void InstallDuelEncounterWorld()
{
    static const DuelEncounterWorld world = {creature_name,          creature_duel_life,  creature_kind,
                                             creature_encounter_flags, towns_held_by_wizard, CountDuelPoolEligibleTowns,
                                             ShowMouseCursorNested,  HideMouseCursorNested, GiveDuelCardToPool};
    duel_set_encounter_world(&world);
    InstallAdventureCardPicker();
}

int RunDuelEngine(void*, int creature_type)
{
    if (valdrenne_cheat_enabled("InstaWinDuels")) return 1;
    // Every duel the adventure gives comes through here, so no way into a duel escapes the rule of the end without
    // cards, whether or not its location asked before its ante.
    ExitIfNoUsableDeckCards();
    InstallDuelEncounterWorld();
    DestroyCachedCardArt();
    HWND main = g_main_window_hwnd;
    const bool topmost = main != nullptr && (GetWindowLongA(main, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    if (topmost) ValdrenneSetWindowPos(main, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // A screen that could not be made leaves the exit code of an earlier duel: it counts as nobody's win.
    g_duel_exit_code = -1;
    DuelScreenRunner runner = g_duel_screen_runner != nullptr ? g_duel_screen_runner : RunDuelEngineThreadProc;
    // The human's face on the duel screen is the game's portrait, the one a load installs and a save stores (the
    // portrait editor's last file is another game's once a game was loaded); a game without one shows the default.
    hand_over_game_portrait();
    // A seeded run gives each duel a seed drawn from the run's own generator, so that each duel deals hands of its
    // own rather than the opening hands of the last.
    if (valdrenne_seed_override(nullptr)) {
        const uint32_t seed = static_cast<uint32_t>(valdrenne_rand()) << 15 ^ static_cast<uint32_t>(valdrenne_rand());
        duel_set_next_seed(&seed);
    }
    const int screen_result = runner(creature_type);
    duel_set_next_seed(nullptr);
    duel_screen_set_player_portrait_pixels(nullptr, 0, 0);
    duel_screen_set_player_portrait(nullptr);
    if (topmost) ValdrenneSetWindowPos(main, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    put_duel_state_back();
    bring_adventure_back();
    // The duel took every promise made for it; a card a trade of the duel took out of another deck as well, or one it
    // gave that found no room, is said over the world, where the adventure's words can be read.
    SpendNextDuelPromises();
    tell_what_the_duel_did_to_the_pool();
    if (screen_result == -1) return -1;
    return g_duel_exit_code == 1 || g_duel_exit_code == 0 ? g_duel_exit_code : -1;
}

// ---- the end of a game without cards ---------------------------------------------------------------------------------

int ExitIfNoUsableDeckCards()
{
    // The quest is over only when nothing the player owns can make a deck: a deck that plays only basic lands (or
    // nothing) while other cards wait outside it is played with the lands the duel's set-up adds, as the deck
    // builder promised when the player left it that small, and the player may still mend it in a town.
    for (int32_t entry : deck)
        if (entry != -1 && (entry & 0xFFF) >= 5) return 0;
    char text[1200] = "";
    for (int line : {0, 1, 4, 5}) {
        std::strncat(text, g_adv_questfailed[line], sizeof text - std::strlen(text) - 2);
        std::strncat(text, "\n", sizeof text - std::strlen(text) - 1);
    }
    ShowGameOverScreenAndExit(text, 20, 16);
}

namespace {

// The game over screen's words and their sizes, kept while it shows.
struct GameOver {
    std::string text;
    int size_small_screens = 0, size_other = 0;
} g_game_over;

}  // namespace

void DrawGameOverScreen()
{
    LoadPcxIntoPage(1, "uth-qlv.pic");
    const PageBounds one = ScreenKitPage(1, 5);
    PageBounds screen = ScreenKitPage(0, 5);
    StretchBlitGraphicsRect(&one, 0, 0, 640, 480, &screen, 0, 0, global_screen_width, global_screen_height);
    const bool small = global_screen_width == 640 || global_screen_width == 800;
    const int size = GetFontStyleSize(5);
    SetFontStyleSize(5, S(small ? g_game_over.size_small_screens : g_game_over.size_other));
    // The text goes onto the screen over the stretched picture, in design units: the picture's page is copied from
    // its 640 x 480 corner, outside which a text placed for the screen's size would fall. It stands in the dark sky
    // above the ruin, where the ruin and the broken poles do not cross it.
    std::string shown = g_game_over.text;
    if (!shown.empty() && shown.back() != '\n') shown += '\n';
    shown += AdvLine(g_adv_questfailed, 6);
    // In the sky above the ruin and its poles (design y 0-260), centred on design y 150.
    const PageTextBox sky(&screen, S(16), S(40), S(624) - S(16), S(220));
    ScreenKitCentredLines(&screen, shown.c_str(), 320, 150, 234, true, S(4));
    SetFontStyleSize(5, size);
}

void ShowGameOverScreenAndExit(const char* text, int size_small_screens, int size_other)
{
    AnimatePaletteToColor(nullptr, g_default_palette_fade_steps);
    g_game_over = GameOver{text != nullptr ? text : "", size_small_screens, size_other};
    DrawGameOverScreen();
    ClearInputAndWaitForMouseRelease();
    WaitForInputEvent();
    AnimatePaletteToColor(nullptr, g_default_palette_fade_steps);
    g_adventure_world_exit_requested = 1;
    UnloadStatWinDllExports();
    ShutdownSharedStartup();
    EndAdventureProgram(0);
}

// ---- shared services of the duel-giving locations --------------------------------------------------------------------

void DrawCreaturePortrait(int creature_type, int x, int y, int dimmed, int reveal)
{
    constexpr int kPlateX = 1, kPlateY = 346, kPlateW = 179, kPlateH = 35;
    // The name in the same light ink on either plate: the dimmed plate is the darker one, and the dimmer ink of its
    // look stood at 2:1 on it, where a player could not read the creature's name.
    constexpr int kNameColour = 230;
    LoadPcxIntoPageNoPalette(1, dimmed ? "prdfrmc.pic" : "prdfrmb.pic");
    g_page0_window_bounds.font_slot = 4;
    if (dimmed) remap_page_rect(kPlateX, kPlateY, kPlateW, kPlateH, "prdblk.pic", "advfac64.pic");

    BeginSpriteEncodeSession();
    uint8_t* const block = g_sprite_blob_base;
    EncodedSprite* plate = EncodeSpriteFromPage(1, kPlateX, kPlateY, kPlateW, kPlateH);
    const int corner = S(180);
    const int cx = global_screen_width - corner, cy = global_screen_height - corner;

    PageBounds target = ScreenKitPage(reveal == 1 ? 1 : 0, 4);
    const int plate_w = S(kPlateW), plate_h = S(kPlateH);
    if (plate != nullptr) DrawEncodedImageResampled(&target, x - plate_w / 2, y, plate_w, plate_h, plate);
    const char* name = creature_name(creature_type);
    {
        const PageTextBox box(&target, x - plate_w / 2, y, plate_w, plate_h);
        DrawFormattedTextNoShadowCentered(&target, kNameColour, x, y + plate_h / 2, "%s", name);
    }
    g_page0_window_bounds.font_slot = 1;

    // The frame into the page's bottom-right corner, the portrait into the frame's opening.
    const PageBounds one = ScreenKitPage(1, 4);
    StretchBlitGraphicsRect(&one, 1, 165, 180, 180, &one, cx, cy, corner, corner);
    char path[32];
    std::snprintf(path, sizeof path, "faces\\%03d.pic", creature_type);
    LoadPcxResource(1, 0, global_screen_height - 240, path, nullptr);
    EncodedSprite* face = EncodeSpriteFromPage(1, 0, global_screen_height - 240, 138, 170);
    ScreenKitEndEncodeSession();
    if (face != nullptr) DrawEncodedImageResampled(&one, cx + S(21), cy + S(5), S(138), S(170), face);
    if (dimmed) remap_page_rect(cx, cy, corner, corner, "prdblk.pic", "advfac64.pic");

    const int px = x - S(90), py = y + S(45);
    if (reveal == 0) {
        const PageBounds screen = ScreenKitPage(0, 1);
        BlitGraphicsRect(&one, cx, cy, corner, corner, &screen, px, py);
    } else {
        BlitGraphicsRect(&one, cx, cy, corner, corner, &one, px, py);
        // The words that tell who came stand over the encounter once the portrait is whole.
        struct Reveal {
            int px, py, corner, reveal, plate_x, y, plate_w, plate_h;
        } const what{px, py, corner, reveal, x - plate_w / 2 + S(11), y, plate_w - 2 * S(11), plate_h};
        PlayScreenOpening(SCREEN_OPENING_PORTRAIT_DISSOLVE, [](const void* p) {
            const Reveal& r = *static_cast<const Reveal*>(p);
            dissolve_from_page1(r.px, r.py, r.corner, r.corner, 3);
            if (r.reveal == 1) dissolve_from_page1(r.plate_x, r.y, r.plate_w, r.plate_h, 2);
        }, &what);
    }
    FreeSpriteBlob(block);
}

void PlayDuelMusic(int index)
{
    static const char* const kTracks[3] = {"x:sound\\dueltune.wav", "x:sound\\winduel.wav", "x:sound\\loseduel.wav"};
    if (index < 0 || index > 2) return;
    if (g_world_location_music_track_id != -1) sound_unload(ADVENTURE_SOUND_MUSIC_SLOT);
    g_world_location_music_track_id = 21;
    g_world_location_music_town_index = -1;
    LoadLoopingSound(kTracks[index], ADVENTURE_SOUND_MUSIC_SLOT);
    PlayLoopingSoundWithPan(ADVENTURE_SOUND_MUSIC_SLOT, 100, 32);
    g_world_location_music_active = 1;
}

int RemoveCardFromDeckById(int internal_card_id, int cause)
{
    // The card leaves the deck that played: that deck loses its copy, and no other deck loses one while a copy of
    // its own or a spare can go instead (the pool's one rule, not the first entry of the card).
    return RemoveCardFromPool(internal_card_id, g_current_deck_number, cause);
}

void WisemanChooseLairCreatureAndSetupDuel(int colour)
{
    constexpr int kMostTypes = 18;
    char text[2048];
    std::snprintf(text, sizeof text, "%s\n", g_adv_lair[17]);
    int types[kMostTypes];
    int n = 0;
    for (int type = 1; type < WORLD_CREATURE_TYPES && n < kMostTypes; ++type) {
        const MonsterDefinition& d = g_valdrenne_monster_definitions[type];
        if (d.name[0] == '\0' || colour < 0 || colour > 7 || (d.colours & (1 << colour)) == 0) continue;
        const size_t used = std::strlen(text);
        std::snprintf(text + used, sizeof text - used, " %s.\n", d.name);
        types[n++] = type;
    }
    const int choice = RunTextMenuAt(text, 100, 70);
    if (choice < 0 || choice >= n) return;
    LoadCreatureDuelDeck(types[choice], 0, 0, -1);
    for (int i = 0; i < DUEL_ZONE_ENTRIES; ++i) global_library[1][i] = DrawRandomCardFromInitialLibrary(1);
    show_deck(g_active_player, global_library[1], DUEL_ZONE_ENTRIES, g_adv_showlibrary[1], 0, "");
}
