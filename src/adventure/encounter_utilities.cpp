/*
 * Composes the quest status words, shows one card large or hands it to the duel's preview window,
 * and keeps a byte log of won duels, beside a few small state and drawing helpers. The status
 * builder adds its pieces to one shared buffer in reading order and draws icons straight onto the
 * screen as it goes, so the picture beneath them must be painted first. The card views do nothing
 * while g_duel_ai_mode_state is 1, and g_duel_active decides whether the preview window is
 * involved. The log functions rely on entries being packed from the front, because the first zero
 * byte ends the log.
 */
#include "adventure/encounter_utilities.h"

#include <array>

#include "adventure/adventure_card_drawing.h"
#include "adventure/adventure_save.h"
#include "adventure/adventure_text_files.h"
#include "adventure/adventure_ui.h"
#include "adventure/screen_kit.h"
#include "adventure/world_interface.h"
#include "adventure/world_panels.h"
#include "adventure/world_records.h"
#include "art/opt57_valdrenne_core.h"
#include "art/sprite.h"
#include "art/text.h"
#include "data/carddata.h"
#include "data/checked_format.h"
#include "duel/duel_globals.h"
#include "duel/duel_handoff.h"
#include "duel/duel_support.h"
#include "duel/next_duel_promises.h"
#include "duelscreen/duel_screen_windows.h"
#include "win32/text_copy.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

namespace {

// The window the duel screen shows a single card in.
constexpr UINT kPreviewShowCard = 1025;
constexpr int kDarkPlate = 237;  // a dark brown of the adventure palette

int S(int v)
{
    return ScaleUiCoordinate(v);
}

// Adds behind the words already in the buffer, bounded by its full size, so the order of the calls
// is the order of the sentences.
void append(const char* format, std::span<const FormatArg> args = {})
{
    checked_format_append(g_quest_status_message, UI_MESSAGE_BUFFER_BYTES, format, args);
}

// An entry outside 0-3 or a sprite that is not loaded draws nothing, so the status words can stand
// without their picture.
void draw_status_icon(int entry, int x, int y)
{
    const EncodedSprite* icon = entry >= 0 && entry < 4 ? g_worlds_extra_sprite_entries[entry] : nullptr;
    if (icon == nullptr) return;
    const PageBounds screen = ScreenKitPage(0, 1);
    DrawEncodedImageResampled(&screen, S(x), S(y), S(28), S(37), icon);
}

// A row outside the card table gives -1 instead of a read past its end.
int duel_card_id(int internal_card_id)
{
    return internal_card_id >= 0 && internal_card_id < CARD_TABLE_ROWS ? global_cards_data[internal_card_id].card_id : -1;
}

// A window that exists but is hidden counts as none, so the callers need only one null test before
// they send to it.
HWND visible_preview_window()
{
    HWND window = g_duel_windows.full_card;
    return window != nullptr && IsWindowVisible(window) ? window : nullptr;
}

}  // namespace

char g_quest_status_message[UI_MESSAGE_BUFFER_BYTES];

int BuildQuestStatusMessage()
{
    g_quest_status_message[0] = '\0';
    // Slot 7 holds the army, and a creature type of -1 marks it empty. Its position is divided by
    // 32 to get a tile: x 330 is tile 10.
    const LairMonsterSlot& army = g_lair_or_monster_slots[7];
    if (army.creature_type != -1) {
        char town[128];
        valdrenne_copy_cut(town, sizeof town, BuildTownDisplayName(FindNearestTownIndex(army.x / 32, army.y / 32)));
        char leader[128];
        valdrenne_copy_cut(leader, sizeof leader, BuildCreatureNameWithArticle(army.creature_type));
        append(AdvLine(g_adv_queststatus, 0), std::array<FormatArg, 2>{format_arg(leader), format_arg(town)});
        // The army's news ends its line, as on the world's quest panel: the next duel's words start their own.
        append("\n");
    }
    if (AppendNextDuelPromiseWords(g_quest_status_message, sizeof g_quest_status_message) > 0) {
        const int life = NextDuelPromisedLife(), card = NextDuelPromisedCard();
        if (life != 0) draw_status_icon(life < 0 ? 3 : 2, 596, 200);
        // The first turn's icon takes precedence over the card's, so a promised card is pictured
        // only without it. Card rows below 6 get no icon.
        if (NextDuelPromisedFirstTurn())
            draw_status_icon(1, 596, 200);
        else if (card >= 6 && card < CARD_TABLE_ROWS)
            draw_status_icon(0, 596, 144);
        append("\n\n");
    }
    const int destination = g_current_quest_destination;
    // Without a quest town, or with the whole world revealed, the text ends after the news of the
    // army and the next duel.
    if (g_reveal_all_world_info || destination < 0 || destination >= WORLD_TOWN_SLOTS) return 0;

    const TownSlot& town = g_town_slots[destination];
    const int type = g_current_quest_type;
    const int colour = g_current_quest_color;
    if (type == 0) {
        append(AdvLine(g_adv_queststatus, 10));
    } else if (town.kind == 1) {
        append(AdvLine(g_adv_queststatus, 4 + colour));
    } else {
        // The description goes in through "%s", so a percent sign in it is printed and not read as
        // a format.
        append("%s", std::array<FormatArg, 1>{format_arg(GetTownCardDescription(destination))});
    }
    append("\n");
    // The low two bits of the town's number fix the card class: town 6 gives 6 & 3 = 2, hence
    // class 4.
    const int card_class = 1 << (destination & 3);
    // While the deck has no card of this colour and class, the text names the card wanted and
    // stops. Once there is one, control falls through to the directions to the town.
    if (type == 1 && FindDeckSlotForQuestColorAndType(colour, card_class) == 0) {
        checked_format(g_quest_status_message, UI_MESSAGE_BUFFER_BYTES, AdvLine(g_adv_queststatus, 18),
                       std::array<FormatArg, 3>{format_arg(AdvLine(g_adv_queststatus, 18 + colour)),
                                                format_arg(GetQuestCardClassName(card_class)), format_arg(1)});
        return 0;
    }
    // Types -1 to -100 carry the creature's number negated: -12 names creature 12. A type below
    // -100 passes this test and gets directions further down.
    if (type < 0 && type >= -100) {
        append(AdvLine(g_adv_queststatus, 24), std::array<FormatArg, 1>{format_arg(BuildCreatureNameWithArticle(-type))});
        return 0;
    }
    if (!(type == 0 || type == 2 || type == 1 || type < -100)) return 0;

    char name[128];
    valdrenne_copy_cut(name, sizeof name, BuildTownDisplayName(destination));
    // The hunted creature beaten, the task is done: the way that follows leads back to its town.
    if (type < -100) append("%s ", std::array<FormatArg, 1>{format_arg(AdvLine(g_adv_queststatus, kQuestDoneLine))});
    append(AdvLine(g_adv_queststatus, QuestStatusDirectionLine(town.tile_x, town.tile_y)), std::array<FormatArg, 1>{format_arg(name)});
    append("\n");
    return 0;
}

// Draws from back to front: frame, card, caption plate, words. The cursor calls nest, so a return
// added between them has to show the cursor again.
void show_card_image_dialog(int internal_card_id, int colour, const char* caption)
{
    if (g_duel_ai_mode_state == 1) return;
    HideMouseCursorNested();
    EncodedSprite* frame[4] = {};
    const int frames = ReadSpriteEntryPointersWithLimit(frame, "dungbutt.spr", 4);
    const PageBounds screen = ScreenKitPage(0, 4);
    if (frames > 0 && frame[0] != nullptr) DrawEncodedImageResampled(&screen, S(220), S(52), S(197), S(271), frame[0]);
    DrawAdventureCardSized(internal_card_id, 122, 41, 75, 112, 1, nullptr);
    // The frame is loaded anew on each call, so it is released here, after its last use.
    if (frames > 0) FreeSpriteBlob(frame[0]);
    PageBounds text = ScreenKitPage(0, 4);
    // 82 is twice the 41 given as the card's y, which puts the caption's line just above the card.
    const int y = S(82) - GetFontLineHeight(4) - 2;
    const char* words = caption != nullptr ? caption : "";
    const int width = MeasureMultilineTextWidth(&text, words);
    // On a screen 1024 wide, words 200 wide start at 512 - 100 = 412.
    const int x = global_screen_width / 2 - width / 2;
    // The caption's light colours (yellow, cream, orange) stand on the frame's light parchment at 1.5:1: they are
    // drawn on the dark caption banner the adventure's card captions use, a dark plate when it is not loaded.
    if (words[0] != '\0') {
        const int line = GetFontLineHeight(4);
        if (g_endtop_banner_sprite != nullptr)
            DrawEncodedImageResampled(&screen, x - 10, y - 3, width + 20, line + 6, g_endtop_banner_sprite);
        else
            FillGraphicsRect(&screen, x - 10, y - 3, width + 20, line + 6, kDarkPlate);
    }
    const int line = GetFontLineHeight(4);
    const PageTextBox banner(&text, x - 10, y - 3, width + 20, line + 6);
    // The words are drawn twice, first in colour 0 and then one pixel higher in the caption's
    // colour, so the first copy shows as an edge under the letters. The reverse order would cover
    // the coloured copy.
    DrawFormattedTextNoShadow(&text, 0, x, y, "%s", words);
    DrawFormattedTextNoShadow(&text, colour, x, y - 1, "%s", words);
    ShowMouseCursorNested();
}

// During a duel the colour and the caption go unused, and with the preview hidden nothing is
// shown.
void ShowCardImageOrUpdatePreview(int internal_card_id, int colour, const char* caption)
{
    if (g_duel_ai_mode_state == 1) return;
    if (!g_duel_active) {
        show_card_image_dialog(internal_card_id, colour, caption);
        return;
    }
    if (HWND preview = visible_preview_window())
        SendMessageA(preview, kPreviewShowCard, static_cast<WPARAM>(duel_card_id(internal_card_id)), 0);
}

void UpdateVisibleDuelCardPreview(int internal_card_id, int a, int b)
{
    if (g_duel_ai_mode_state == 1 || !g_duel_active) return;
    HWND preview = visible_preview_window();
    if (preview == nullptr) return;
    // The message carries only a pointer to the pair, so the pair is static and stays valid after
    // the return; the next call overwrites it.
    static int pair[2];
    pair[0] = a;
    pair[1] = b;
    const LPARAM values = a != -1 && b != -1 ? reinterpret_cast<LPARAM>(pair) : 0;
    SendMessageA(preview, kPreviewShowCard, static_cast<WPARAM>(duel_card_id(internal_card_id)), values);
}

// Kind 3 of colour 2 is stored as 3 + 32 = 35. Kind has to stay within 0-15 to keep out of the
// colour's bits, and the sum must not be 0, which means a free byte.
void AppendDuelVictoryLogEntry(int kind, int colour)
{
    for (uint8_t& entry : g_duel_victory_log)
        if (entry == 0) {
            entry = static_cast<uint8_t>(kind + 16 * colour);
            return;
        }
}

int CountDuelVictories()
{
    int n = 0;
    while (n < DUEL_VICTORY_LOG_BYTES && g_duel_victory_log[n] != 0) ++n;
    return n;
}

// Undoes the packing: 35 >> 4 is colour 2 and 35 & 15 is kind 3.
int CountDuelVictoriesOver(int colour, int kind)
{
    int n = 0;
    for (int i = 0; i < DUEL_VICTORY_LOG_BYTES && g_duel_victory_log[i] != 0; ++i)
        if (g_duel_victory_log[i] >> 4 == colour && (g_duel_victory_log[i] & 15) == kind) ++n;
    return n;
}

int RandomlyClearDungeonRuleFlag()
{
    // Each slot has its own roll, and the mask leaves its other rule bits as they were.
    for (CastleDungeonSlot& slot : g_castle_dungeon_slots)
        if (internal_rand(3) == 0) slot.rules &= ~0x200;
    return 0;
}

int IsPlayerAvatarFemale()
{
    // Despite its name, g_player_is_male is used as the figure's index, 0-13: figures 8 and 11
    // answer 1, figure 9 answers 0, and an index outside the table answers 0.
    static const int kFemale[14] = {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0, 1};
    return g_player_is_male >= 0 && g_player_is_male < 14 ? kFemale[g_player_is_male] : 0;
}

void DrawScaledCenteredTextNoShadow(const char* text, int x, int y, int colour)
{
    PageBounds screen = ScreenKitPage(0, g_page0_window_bounds.font_slot);
    // Multiplying before dividing keeps the precision: x 160 on a screen 1024 wide gives 512.
    DrawFormattedTextNoShadowCentered(&screen, colour, x * global_screen_width / 320, y * global_screen_height / 240, "%s",
                                      text != nullptr ? text : "");
}

void ForceReloadAdvfac64(int state)
{
    // A state of -1 stands for nothing loaded, so the call below cannot take the picture as
    // already present.
    g_advfac64_load_state = -1;
    EnsureAdvfac64Loaded(state);
}
