#include "adventure/castle_endgame.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "adventure/adventureStats.h"
#include "adventure/adventure_input.h"
#include "adventure/adventure_sound.h"
#include "adventure/adventure_card_drawing.h"
#include "adventure/adventure_save.h"
#include "adventure/world_lair_monster_slots.h"
#include "adventure/creature_decks.h"
#include "adventure/duel_launch.h"
#include "adventure/adventure_text_files.h"
#include "adventure/adventure_ui.h"
#include "adventure/card_browser.h"
#include "adventure/dungeonEncounter.h"
#include "adventure/hintText.h"
#include "adventure/pool_gains.h"
#include "adventure/screen_kit.h"
#include "adventure/statwin.h"
#include "adventure/valdrenne.h"
#include "adventure/visit_screen.h"
#include "adventure/wiseman_quests.h"
#include "adventure/world_interface.h"
#include "adventure/world_panels.h"
#include "adventure/world_records.h"
#include "adventure/world_travel.h"
#include "adventure/world_view.h"
#include "art/fileio.h"
#include "art/gfx_palette.h"
#include "art/text.h"
#include "data/carddata.h"
#include "data/checked_format.h"
#include "data/shared_startup.h"
#include "deck/deckdll.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_handoff.h"
#include "win32/magsnd_sdl_adapter.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"

const int32_t g_castle_defeat_music_ids[5] = {7, 21, 28, 35, 14};
const int32_t g_final_duel_starting_card_ids[2] = {17, 29};

namespace {

// The adventure palette's darkest brown.
constexpr int kSkyInk = 237;

constexpr const char* kCastleMusic[6] = {"x:sound\\bcastle.wav", "x:sound\\ucastle.wav", "x:sound\\gcastle.wav",
                                         "x:sound\\rcastle.wav", "x:sound\\wcastle.wav", "x:sound\\wingame.wav"};

[[noreturn]] void exit_process(int status)
{
    std::exit(status);
}

EndgameExitFunction g_exit = exit_process;

const char* castlewin(int n)
{
    return AdvTextLine(g_adv_castlewin, n);
}

void start_music(int slot_music_index, int track)
{
    StopWorldLocationMusic();
    sound_unload(ADVENTURE_SOUND_MUSIC_SLOT);
    g_world_location_music_track_id = track;
    LoadLoopingSound(kCastleMusic[slot_music_index], ADVENTURE_SOUND_MUSIC_SLOT);
    PlayLoopingSoundWithPan(ADVENTURE_SOUND_MUSIC_SLOT, 100, 0);
    g_world_location_music_active = 1;
}

// A line centred on the screen that is wider than the screen's middle runs off both edges: the font is made smaller
// until the longest line fits, and a text that still does not fit is wrapped.
void draw_centred(int colour, int x, int y, const char* text, bool shadow = true)
{
    PageBounds& bounds = g_page0_window_bounds;
    const int slot = bounds.font_slot;
    const int size = GetFontStyleSize(slot);
    const int width = ScaleUiCoordinate(600);
    int fitted = size;
    while (fitted > ScaleUiCoordinate(12) && MeasureMultilineTextWidth(&bounds, text) > width)
        if (SetFontStyleSize(slot, --fitted) == 0) break;
    char wrapped[1024];
    if (MeasureMultilineTextWidth(&bounds, text) > width) text = WrapTextToWidthForPopup(text, wrapped, sizeof wrapped, width);
    // Its place: the 600 units it is fitted to, centred on x, as high as its lines and half a line more above and
    // below.
    int lines = 1;
    for (const char* p = text; *p != '\0'; ++p) lines += *p == '\n' && p[1] != '\0';
    const int leading = ScaleUiCoordinate(3), step = GetFontLineHeight(slot) + leading;
    const PageTextBox place(&bounds, ScaleUiCoordinate(x) - width / 2, ScaleUiCoordinate(y) - (lines + 1) * step / 2, width,
                            (lines + 1) * step);
    ScreenKitCentredLines(&bounds, text, x, y, colour, shadow, leading);
    if (fitted != size) SetFontStyleSize(slot, size);
}

// The final score's words over the ending's picture, with the way on: the score the game's end gave, more for a
// final duel won with the adversary's life low.
void draw_final_score_words()
{
    const int final_score = CalculateDungeonEndgameScore() + 1000 - 10 * g_life[1];
    char text[512];
    checked_sprintf(text, sizeof text, castlewin(9), final_score);
    std::snprintf(text + std::strlen(text), sizeof text - std::strlen(text), "\n%s", castlewin(10));
    // Dark ink in the large font in the sky above the sun: light letters vanish into its rays.
    const int32_t font = g_page0_window_bounds.font_slot;
    g_page0_window_bounds.font_slot = 5;
    draw_centred(kSkyInk, 320, 70, text, false);
    g_page0_window_bounds.font_slot = font;
    ShowGoOnHint();
}

// The beaten wizard's news (the fall and the towns it freed) and the reward's line: built while the towns go free,
// kept while the screen shows them.
char g_fall_news[UI_MESSAGE_BUFFER_BYTES];
char g_fall_reward[256];

void fade_out()
{
    AnimatePaletteToColor(nullptr, g_default_palette_fade_steps);
}

// The three cards of the beaten wizard's colour; each chosen card is hidden from the browser until all three are.
void choose_reward_cards(int colour)
{
    const DialogFrameFunction frame = g_town_dialog_callback;
    g_town_dialog_callback = QuestCardChooserCallback;
    BeginMenuContext();
    EnsureAdvfac64Loaded(1);
    int chosen[3] = {-1, -1, -1};
    uint8_t rarity[3] = {0, 0, 0};
    for (int left = 3; left > 0;) {
        char title[128];
        checked_sprintf(title, sizeof title, castlewin(4), left);
        const int card = RunCardBrowser(title, 1 << colour, -1, 1, 0);
        if (card == -1) {
            DelayUiTicks(15);
            continue;
        }
        if (AskCardBrowserChoice(castlewin(5)) != 0) continue;
        // A card the full collection has no room for is named over the browser it was chosen in.
        if (GiveCardToPool(POOL_GAIN_CASTLE_CARDS, card | CARD_POOL_OUTSIDE_DECK) == -1)
            TellOverCardBrowser(CollectionFullWords(&card, 1));
        const int k = 3 - left;
        chosen[k] = card;
        // The rarity read while the flag hides the card would be kept as "special": it is put back with the flag.
        rarity[k] = global_cards_data[card].rarity;
        global_cards_data[card].flags |= 0x100;
        --left;
        DelayUiTicks(15);
    }
    for (int k = 0; k < 3; ++k) {
        if (chosen[k] < 0) continue;
        global_cards_data[chosen[k]].flags &= ~0x100u;
        global_cards_data[chosen[k]].rarity = rarity[k];
    }
    EndMenuContext();
    g_town_dialog_callback = frame;
}

}  // namespace

void DrawLastWizardFall()
{
    ShowFullScreenPicture("5thwiz.pic", 0);
    const int32_t font = g_page0_window_bounds.font_slot;
    g_page0_window_bounds.font_slot = 5;
    draw_centred(99, 320, 256, castlewin(6));
    g_page0_window_bounds.font_slot = font;
    ShowGoOnHint();
}

void DrawEndgameScore()
{
    const int score = CalculateDungeonEndgameScore();
    char text[512];
    checked_sprintf(text, sizeof text, castlewin(7), score > 0 ? score : 0);
    std::snprintf(text + std::strlen(text), sizeof text - std::strlen(text), "\n%s", castlewin(8));
    draw_centred(99, 320, 350, text);
    ShowGoOnHint();
}

void DrawFinalScore()
{
    ShowFullScreenPicture("wingame.pic", 0);
    draw_final_score_words();
}

void DrawFinalDuelLost(int creature_type)
{
    // A final duel lost or left undecided ends the game as well: nothing is left to win in the world, and the
    // screen says so before the statistics close the game (the picture and the duel's result alone said nothing of
    // the game's end).
    ShowFullScreenPicture("losedul2.pic", 0);
    ShowDefeatNotice(creature_type);
    const int32_t font = g_page0_window_bounds.font_slot;
    g_page0_window_bounds.font_slot = 5;
    draw_centred(254, 320, 240, castlewin(11));
    g_page0_window_bounds.font_slot = font;
}

void DrawDefeatedWizardScreen()
{
    ShowFullScreenPicture("tradscrn.pic", 0);
    DrawDefeatedWizardNews(g_fall_news, g_fall_reward);
    // Under the words: the hall's foot holds the card browser's strip of gold and amulets.
    ShowGoOnHint(240);
}

void RunEndOfGame(int colour)
{
    statwin_prefetch_quilmar_defeat_media();
    DelayUiTicks(60);
    DrawLastWizardFall();
    WaitForInputEventUnlessBlocked();
    DrawEndgameScore();
    WaitForInputEventUnlessBlocked();
    fade_out();

    DeckBuilderMain(g_main_window_hwnd, 1, DECK_MODE_EDIT | DECK_MODE_FINAL);
    RestoreAdventureUiPaletteAndFocus();

    const int type = PickRandomCreatureTypeForWizardTier(0, 100);
    MonsterDefinition& adversary = g_valdrenne_monster_definitions[type];
    adversary.tier = static_cast<int16_t>(adversary.tier * (g_valdrenne_difficulty + 1));
    LoadCreatureDuelDeck(type, 0, 0, -1);
    g_current_encounter_color = colour;
    g_encounter_opening_hand_size_modifier = 0;
    g_current_encounter_strength = 3;
    // Whatever the next duel was promised goes into this one: only a duel spends a promise.
    sound_stop(ADVENTURE_SOUND_MUSIC_SLOT);
    g_opponent_starting_card_id_1 = FindCardIndexByCsvid(g_final_duel_starting_card_ids[0]);
    g_opponent_starting_card_id_2 = FindCardIndexByCsvid(g_final_duel_starting_card_ids[1]);
    const int result = RunDuelEngine(nullptr, type);

    // The final duel counts among the duels won or lost, as every other duel does (the statistics read the journal),
    // against the adversary it had: more than one creature stands at the top tier.
    AddDuelEndJournalEntry(type, result);
    if (result == 1) {
        fade_out();
        ClearGraphicsPageWithPaletteColor(0, 0);
        EnsureAdvfac64Loaded(1);
        PlayStatWinMovie("qzvend.avi", (global_screen_width - 560) / 2, (global_screen_height - 420) / 2);
        BringWindowToTop(g_main_window_hwnd);
        ValdrenneSetFocus(g_main_window_hwnd);
        EnsureAdvfac64Loaded(1);
        LoadPcxPalette("advfac64.pic", PALETTE_TARGET_APPLY);
        PlayCastleMusic(6);
        const int tile = global_screen_width == 640 ? 3 : global_screen_width == 800 ? 4 : 6;
        TransitionPcxToScreenRandomTiles("wingame.pic", tile, tile);
        draw_final_score_words();
        WaitForInputEventUnlessBlocked();
    } else {
        DrawFinalDuelLost(type);
        WaitForInputEventUnlessBlocked();
    }
    fade_out();
    EnsureAdvfac64Loaded(1);
    FreeDungeonScratchPage();
    RunAdventureStatsMenu();
    g_adventure_world_exit_requested = 1;
    UnloadStatWinDllExports();
    ShutdownSharedStartup();
    // The game's end is a normal end: status 0, not the status of a fatal assertion.
    EndAdventureProgram(0);
}

void DrawDefeatedWizardNews(const char* news, const char* reward)
{
    // Dark ink, as the final score's, without a light shadow: the picture's sky is pale, and white letters with a
    // dark shadow would vanish into it.
    draw_centred(kSkyInk, 320, 114, news != nullptr ? news : "", false);
    draw_centred(kSkyInk, 320, 200, reward != nullptr ? reward : "", false);
}

void EndAdventureProgram(int status)
{
    g_exit(status);
    std::exit(status);
}

void SetEndgameExitFunction(EndgameExitFunction exit_function)
{
    g_exit = exit_function != nullptr ? exit_function : exit_process;
}

void PlayCastleMusic(int n)
{
    if (n < 1 || n > 6) return;
    start_music(n - 1, n + 21);
}

void PlayStatWinMovie(const char* name, int x, int y)
{
    statwin_play_video(name, x, y);
}

void TransitionPcxToScreenRandomTiles(const char* picture, int tile_width, int tile_height)
{
    (void)tile_height;
    ShowFullScreenPicture(picture, tile_width);
}

void TransitionPcxToScreenRandomTiles8(const char* picture)
{
    TransitionPcxToScreenRandomTiles(picture, 8, 8);
}

int CalculateDungeonEndgameScore()
{
    int a = -g_wizard_siege_count;
    for (const TownSlot& t : g_town_slots)
        if (t.holder_colour != 0) a -= 2;
    a *= 3;
    for (uint8_t byte : g_duel_victory_log) {
        if (byte == 0) continue;
        const int k = byte & 0x0F;
        a += k == 12 ? k + 27 : k + 2;
    }
    return a * 2;
}

int HandleDefeatedWizardCastle(int slot)
{
    if (slot < 0 || slot >= 5) return 0;
    const CastleDungeonSlot& castle = g_castle_dungeon_slots[slot];
    const int colour = castle.colour >= 1 && castle.colour <= 5 ? castle.colour : slot + 1;
    AddDuelEndJournalEntry(g_castle_defeat_music_ids[slot], 1);
    ShowStatsWindow(1, colour);
    EnsureAdvfac64Loaded(1);
    start_music(slot, slot + 22);

    checked_sprintf(g_ui_message_buffer, sizeof g_ui_message_buffer, castlewin(IsWizardColorFeminine(colour) ? 0 : 1),
                    g_adv_wizardnames[colour]);
    for (int i = 0; i < WORLD_TOWN_SLOTS; ++i) {
        TownSlot& t = g_town_slots[i];
        if (t.kind <= 0 || t.holder_colour != colour) continue;
        t.holder_colour = 0;
        const size_t used = std::strlen(g_ui_message_buffer);
        std::snprintf(g_ui_message_buffer + used, sizeof g_ui_message_buffer - used, "\n%s%s", BuildTownDisplayName(i), castlewin(2));
    }
    std::snprintf(g_fall_news, sizeof g_fall_news, "%s", g_ui_message_buffer);

    g_defeated_wizards_bitmap |= 1 << colour;
    const int town = FindTownAtWorldCoordinates(castle.tile_x, castle.tile_y);
    if (town >= 0) g_town_slots[town].kind = 5;
    for (int i = 0; i < WORLD_CREATURE_SLOTS; ++i) {
        LairMonsterSlot& m = g_lair_or_monster_slots[i];
        if (m.creature_type == -1 || m.colour != colour) continue;
        FreeOpeningMenuSpriteWorkEntries(i, i + 8);
        m.creature_type = -1;
    }
    checked_sprintf(g_fall_reward, sizeof g_fall_reward, castlewin(3), g_adv_colorcards[colour]);
    DrawDefeatedWizardScreen();
    WaitForInputEventUnlessBlocked();

    choose_reward_cards(colour);

    if ((g_defeated_wizards_bitmap & 62) != 62) {
        sound_stop(ADVENTURE_SOUND_MUSIC_SLOT);
        fade_out();
        return 0;
    }
    RunEndOfGame(colour);
}
