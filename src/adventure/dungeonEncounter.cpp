#include "adventure/dungeonEncounter.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "adventure/adventure_input.h"
#include "adventure/adventure_sound.h"
#include "adventure/adventure_card_drawing.h"
#include "adventure/adventure_save.h"
#include "adventure/world_lair_monster_slots.h"
#include "adventure/dungeonCluesScreen.h"
#include "adventure/creature_decks.h"
#include "adventure/duel_launch.h"
#include "adventure/adventure_text_files.h"
#include "adventure/adventure_ui.h"
#include "adventure/castle_endgame.h"
#include "adventure/dungeon_maze.h"
#include "adventure/lair_events.h"
#include "adventure/pool_gains.h"
#include "adventure/statwin.h"
#include "adventure/valdrenne.h"
#include "adventure/screen_kit.h"
#include "adventure/visit_screen.h"
#include "adventure/world_generation.h"
#include "adventure/world_interface.h"
#include "adventure/world_panels.h"
#include "adventure/world_records.h"
#include "adventure/world_view.h"
#include "adventure/words_beside_card.h"
#include "art/fileio.h"
#include "art/gfx_palette.h"
#include "art/text.h"
#include "data/carddata.h"
#include "data/checked_format.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel_card_state.h"
#include "duel/duel_entry.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_handoff.h"
#include "duel/duel_starting_cards.h"
#include "duel/duel_support.h"
#include "duel/next_duel_promises.h"
#include "win32/input_gestures.h"
#include "win32/magsnd_sdl_adapter.h"
#include "win32/winuser_focus.h"

int32_t g_dungeon_creature_types[5] = {0, 0, 0, 0, 0};
int32_t g_dungeon_slot_index = -1;
int32_t g_dungeon_move_direction = 3;
int32_t g_dungeon_figure_half_step = 0;

namespace {

constexpr int kAmbientLoopSlot = 100;
constexpr int kAmbientSlot = 101;
constexpr int kPickRounds = 50;

SpriteFileSet g_board_sprites;
SpriteFileSet g_banner_sprites;
bool g_visit_lost = false;

// The ambient sounds' clock.
struct Ambient {
    int limit = 0;
    int last = 0;
    int repeats = 0;
    int start = 0;
} g_ambient;

int S(int v)
{
    return ScaleUiCoordinate(v);
}

// The smallest size the intro's line of the foes' card may shrink to inside its box.
constexpr int kSmallestIntroTextSize = 10;

const char* dungeon_text(int n)
{
    return AdvTextLine(g_adv_dungeon, n);
}

bool is_castle(int slot)
{
    return slot >= 0 && slot < 5;
}

const EncodedSprite* board_sprite(int n)
{
    return g_board_sprites.at(n);
}

const EncodedSprite* banner_sprite(int n)
{
    return g_banner_sprites.at(n);
}

void free_board_sprites()
{
    g_board_sprites.release();
    g_banner_sprites.release();
}

// A creature of the colour and tier; a tier no creature of the colour has falls back to any colour, then to the
// first creature type, so the board always has its five.
int pick_board_creature(int colour, int tier)
{
    for (int round = 0; round < kPickRounds; ++round)
        if (const int t = PickRandomCreatureTypeForWizardTier(colour, tier)) return t;
    for (int round = 0; round < kPickRounds; ++round)
        if (const int t = PickRandomCreatureTypeForWizardTier(0, tier)) return t;
    std::fprintf(stderr, "valdrenne: no creature of tier %d for the board; the first creature stands in\n", tier);
    return 1;
}

void pick_board_creatures(int slot)
{
    const CastleDungeonSlot& s = g_castle_dungeon_slots[slot];
    const int colour = s.colour;
    static const int kCastleTiers[6] = {10, 11, 12, 13, 14, 16};
    static const int kDungeonTiers[7] = {4, 6, 8, 12, 16, 18, 18};
    for (int r = 0; r < 5; ++r) {
        int tier;
        if (is_castle(slot))
            tier = r < 4 ? kCastleTiers[internal_rand(6)] : 18;
        else
            tier = (s.level & 0x80) != 0 ? kDungeonTiers[r + 2] : kDungeonTiers[r];
        const int type = pick_board_creature(colour, tier);
        g_dungeon_creature_types[r] = type;
        FreeOpeningMenuSpriteWorkEntries(r, r + 8);
        LoadCreatureEncounterSprites(type, r, r + 8);
        g_lair_or_monster_slots[r].creature_type = -1;
    }
    if (is_castle(slot)) {
        const int boss = PickRandomCreatureTypeForWizardTier(colour, 20);
        if (boss != 0) g_dungeon_creature_types[4] = boss;
    }
}

// ---- ambient sounds ----------------------------------------------------------------------------------------------------

void start_ambient_loop()
{
    sound_unload(kAmbientLoopSlot);
    LoadLoopingSound("x:sound\\dambloop.wav", kAmbientLoopSlot);
    PlayLoopingSoundWithPan(kAmbientLoopSlot, 100, 80);
}

void reset_ambient_timer()
{
    g_ambient.limit = 90 + internal_rand(90);
    g_ambient.start = GetUiTickCount();
}

void tick_ambient()
{
    if (GetUiTickCount() - g_ambient.start <= g_ambient.limit) return;
    int n = g_ambient.last;
    if (n == 5 && g_ambient.repeats > 0) {
        --g_ambient.repeats;
        g_ambient.limit = 30 + internal_rand(60);
    } else {
        do {
            n = internal_rand(5) + 1;
        } while (n == g_ambient.last);
        char path[32];
        std::snprintf(path, sizeof path, "x:sound\\damb%d.wav", n);
        sound_unload(kAmbientSlot);
        sound_load(path, kAmbientSlot, nullptr);
        if (n == 5 && g_ambient.repeats == 0) {
            g_ambient.repeats = 2 + internal_rand(3);
            g_ambient.limit = 60 + internal_rand(30);
        } else {
            g_ambient.limit = 120 + internal_rand(90);
        }
        g_ambient.last = n;
    }
    PlaySoundWithPitchAndPan(kAmbientSlot, 100, 80 + internal_rand(20), internal_rand(100) - 50);
    g_ambient.start = GetUiTickCount();
}

// ---- drawing ---------------------------------------------------------------------------------------------------------

bool wall_at(int x, int y)
{
    return DungeonCellAt(x, y) == 0;
}

bool revealed(int x, int y)
{
    return (DungeonCellAt(x, y) & DUNGEON_CELL_REVEALED) != 0;
}

void draw_piece(PageBounds* bounds, int x, int y, const EncodedSprite* sprite)
{
    if (sprite == nullptr) return;
    int px, py;
    ConvertDungeonCellToScreen(x, y, &px, &py);
    DrawEncodedImageResampled(bounds, S(px - 32), S(py - 48), S(64), S(64), sprite);
}

// A figure of a sprite set standing on the cell's point (its feet there).
void draw_figure(PageBounds* bounds, int design_x, int design_y, int entry, int heading, int step)
{
    const WorldSpriteSet& body = g_opening_menu_sprite_work_buffer[entry];
    const WorldSpriteSet& shadow = g_opening_menu_sprite_work_buffer[entry + (entry == 16 ? 1 : 8)];
    const int frame = ((heading % 8 + 8) % 8) * 5 + step;
    const EncodedSprite* figure = frame < body.count ? body.frames[frame] : nullptr;
    const EncodedSprite* shade = frame < shadow.count ? shadow.frames[frame] : nullptr;
    for (const EncodedSprite* sprite : {shade, figure}) {
        if (sprite == nullptr) continue;
        const int marker = static_cast<int16_t>(sprite->left_marker_run);
        const int foot = marker > 0 && marker <= sprite->height ? marker : sprite->height;
        DrawEncodedImageUnscaledClipped(bounds, S(design_x) - sprite->width / 2, S(design_y) - foot, sprite);
    }
}

void draw_title(PageBounds* bounds, int slot)
{
    const char* name = GetDungeonName(slot);
    bounds->font_slot = 4;
    const int width = MeasureTextSpanWidth(bounds, name, static_cast<int>(std::strlen(name)));
    const EncodedSprite *left = banner_sprite(1), *middle = banner_sprite(2), *right = banner_sprite(3);
    RECT banner{0, 0, 0, 0};
    if (left != nullptr && middle != nullptr && right != nullptr && middle->width > 0) {
        int g = 0;
        while (left->width + right->width + g * middle->width - 50 < width) ++g;
        const int run = g * middle->width;
        const int x0 = S(320) - run / 2;
        DrawEncodedImageUnscaledClipped(bounds, x0 - left->width, 1, left);
        for (int k = 0; k < g; ++k) DrawEncodedImageUnscaledClipped(bounds, x0 + k * middle->width, 1, middle);
        DrawEncodedImageUnscaledClipped(bounds, x0 + run, 1, right);
        banner = RECT{x0 - left->width, 1, x0 + run + right->width, 1 + middle->height};
    }
    // The name stands on the banner.
    const PageTextBox box(bounds, banner.left, banner.top, banner.right - banner.left, banner.bottom - banner.top);
    DrawFormattedTextShadowedCentered(bounds, 255, S(320), 18 + GetFontLineHeight(4) / 2, "%s", name);
}

void draw_cells(PageBounds* bounds)
{
    static const int kFloor[4] = {0, 1, 6, 7};
    for (int x = DUNGEON_W - 1; x >= 0; --x)
        for (int y = 0; y < DUNGEON_H; ++y) {
            const int32_t cell = g_dungeon_grid[x][y];
            int px, py;
            ConvertDungeonCellToScreen(x, y, &px, &py);
            if ((cell & DUNGEON_CELL_REVEALED) == 0) {
                if (cell != 0 || px > 576 || py > 400) continue;
                const int seen = revealed(x, y - 1) + revealed(x + 1, y) + revealed(x, y + 1) + revealed(x - 1, y);
                if (seen > 1) draw_piece(bounds, x, y, board_sprite(20));
                continue;
            }
            const int w = kFloor[g_dungeon_floor_variant[x][y] & 3];
            draw_piece(bounds, x, y, board_sprite(4 * w + (wall_at(x, y - 1) ? 2 : 0) + (wall_at(x + 1, y) ? 1 : 0)));
            const int edge = 12 + ((y & 1) ? 4 : 0) + ((wall_at(x - 1, y) ? 2 : 0) | ((wall_at(x, y + 1) || y == 12) ? 1 : 0));
            draw_piece(bounds, x, y, board_sprite(edge));
            const int code = DungeonEventCode(cell);
            switch (code) {
            case DUNGEON_EVENT_DICE: draw_piece(bounds, x, y, board_sprite(10)); break;
            case DUNGEON_EVENT_RIDDLE: draw_piece(bounds, x, y, board_sprite(9)); break;
            case DUNGEON_EVENT_TREASURE: draw_piece(bounds, x, y, board_sprite(8)); break;
            case DUNGEON_EVENT_WIZARD: draw_piece(bounds, x, y, board_sprite(49)); break;
            default:
                if (code >= DUNGEON_EVENT_CREATURE_FIRST && code <= DUNGEON_EVENT_CREATURE_LAST) {
                    int k = 5;
                    static const int kDx[4] = {0, 1, 0, -1}, kDy[4] = {-1, 0, 1, 0}, kK[4] = {1, 3, 5, 7};
                    const int own = g_dungeon_distance[x][y];
                    for (int d = 0; d < 4; ++d) {
                        const int nx = x + kDx[d], ny = y + kDy[d];
                        if (nx < 0 || nx >= DUNGEON_W || ny < 0 || ny >= DUNGEON_H) continue;
                        const int n = g_dungeon_distance[nx][ny];
                        if (n != 0 && n < own) k = kK[d];
                    }
                    draw_figure(bounds, px, py, code - DUNGEON_EVENT_CREATURE_FIRST, (k + 2) % 8, 0);
                }
                break;
            }
        }
}

void draw_player(PageBounds* bounds, int design_x, int design_y, int step)
{
    draw_figure(bounds, design_x, design_y, 16, (g_dungeon_move_direction + 2) % 8, step);
}

void player_point(int* x, int* y)
{
    ConvertDungeonCellToScreen(g_dungeon_player_x, g_dungeon_player_y, x, y);
}

// A walk's step per frame in each walk direction (design units: 4 across, 2 down).
constexpr int kWalkDx[8] = {0, -1, 0, 1, 0, 1, 0, -1}, kWalkDy[8] = {0, -1, 0, -1, 0, 1, 0, 1};

// The figure as the board shows it: on its cell, or half-way onto the next one while that cell's event runs (the
// last of a half walk's four frames).
void draw_player_where_it_stands(PageBounds* bounds)
{
    int x, y;
    player_point(&x, &y);
    const int d = g_dungeon_figure_half_step;
    if (d > 0 && d < 8) {
        draw_player(bounds, x + 3 * 4 * kWalkDx[d], y + 3 * 2 * kWalkDy[d], 4);
        return;
    }
    draw_player(bounds, x, y, 0);
}

// ---- events -----------------------------------------------------------------------------------------------------------

void show_menu_at(const char* text, int x, int y)
{
    RunTextMenuAtScaled(text, x, y);
}

void run_dice(int slot)
{
    PlaySoundEffectOnChannel("x:sound\\dice.wav", ADVENTURE_SOUND_EFFECT_SLOT, 100, 100, 0);
    bool card = (internal_rand(32768) & 1) == 0;
    // What the dice give is the next duel's, wherever it is played: a promise made before (a card in play, the first
    // turn) is not theirs to replace, and beside it they give life.
    if (NextDuelPromisedCard() != -1 || NextDuelPromisedFirstTurn()) card = false;
    if (card) {
        int chosen = -1;
        for (int draw = 0; draw < 5000 && chosen == -1; ++draw) {
            const int32_t e = deck[internal_rand(CARD_POOL_ENTRIES)];
            if (e == -1 || (e & CARD_POOL_OUTSIDE_DECK) != 0 || (e & 0xFFF) < 6) continue;
            if ((global_cards_data[e & 0xFFF].type & 0x42) != 0) chosen = e & 0xFFF;
        }
        // No creature or artifact to start with: the life bonus instead.
        card = chosen != -1 && PromiseNextDuelCard(chosen);
    }
    if (!card) PromiseNextDuelLife(internal_rand(3) + 1);
    // The board's line of the next duel's bonus shows the new bonus under the words that tell it.
    DrawCastleDungeonBoard(0, 0, slot);
    char bonus[256] = "";
    AppendDungeonRewardDescription(bonus, sizeof bonus);
    checked_sprintf(g_ui_message_buffer, sizeof g_ui_message_buffer, dungeon_text(0), bonus);
    std::strncat(g_ui_message_buffer, "\n", sizeof g_ui_message_buffer - std::strlen(g_ui_message_buffer) - 1);
    show_menu_at(g_ui_message_buffer, 100, 80);
}

// Where a card found in the treasure stands (320 x 240 units).
constexpr int kTreasureCardX = 34, kTreasureCardY = 83, kTreasureCardW = 75, kTreasureCardH = 112;

// A card found in the treasure, with the words that say so, over the treasure's picture.
void draw_treasure_card(int card)
{
    DrawAdventureCardSized(card, kTreasureCardX, kTreasureCardY, kTreasureCardW, kTreasureCardH, 1, "");
    // Centred above the chest, clear of the card beside it: across the chest's lid it was hard to read. Its place:
    // right of the card (x 109 of 320) and above the lid (y 264 of 480).
    const PageBounds zero = ScreenKitPage(0, g_page0_window_bounds.font_slot);
    const int place_left = ScaleUiCoordinateFrom320(109);
    const PageTextBox place(&zero, place_left, 0, global_screen_width - place_left, S(264));
    DrawUiScaledCenteredText(dungeon_text(3), 160, 125, 27);
}

void run_treasure(int slot, int x, int y)
{
    CastleDungeonSlot& s = g_castle_dungeon_slots[slot];
    int found = -1;
    for (int draw = 0; draw < 100 && found == -1; ++draw) {
        const int i = internal_rand(3);
        if (s.reward_cards[i] != -1) found = i;
    }
    if (found != -1) {
        const int card = s.reward_cards[found];
        PlaySoundEffectOnChannel("x:sound\\findcard.wav", ADVENTURE_SOUND_EFFECT_SLOT, 100, 100, 0);
        ShowFullScreenPicture("vorselbk.pic", 8);
        AddJournalEntry(19, card | 0x10000);
        // The card is the collection's before the words that say so; one the full collection has no room for is
        // named after them.
        const bool joined = GiveCardToPool(POOL_GAIN_TREASURE, card | CARD_POOL_OUTSIDE_DECK) != -1;
        s.reward_cards[found] = -1;
        draw_treasure_card(card);
        WaitForInputEventUnlessBlocked();
        if (!joined) {
            // Over the treasure's page, beside the card it names: at its place it covered the card's right edge.
            int r[4];
            AdventureCardScreenRect(kTreasureCardX, kTreasureCardY, kTreasureCardW, kTreasureCardH, 1, r);
            ShowMessageWithin(CollectionFullWords(&card, 1), 200, 192, WordsRoomBesideCard(r));
        }
        DrawCastleDungeonBoard(0, 0, slot);
    } else {
        const int gold = ((g_valdrenne_difficulty + 2) * internal_rand(100) + 100) / 10 * 10;
        PlaySoundEffectOnChannel("x:sound\\treasure.wav", ADVENTURE_SOUND_EFFECT_SLOT, 100, 100, 0);
        Gold += gold;
        char list[256] = "";
        bool any = false;
        for (int c = 1; c <= 5; ++c) {
            if (internal_rand(2) != 1) continue;
            ++g_amulet_inventory[c - 1];
            // The amulets found are a list: "1 black amulet, 1 white amulet", not one run of words.
            if (any) std::strncat(list, ",", sizeof list - std::strlen(list) - 1);
            const size_t used = std::strlen(list);
            checked_sprintf(list + used, sizeof list - used, dungeon_text(5 + c), 1);
            any = true;
        }
        checked_sprintf(g_ui_message_buffer, sizeof g_ui_message_buffer, dungeon_text(any ? 5 : 4), gold, list);
        std::strncat(g_ui_message_buffer, "\n", sizeof g_ui_message_buffer - std::strlen(g_ui_message_buffer) - 1);
        AddJournalEntry(19, 100);
        show_menu_at(g_ui_message_buffer, 100, 80);
    }
    g_dungeon_grid[x][y] = DUNGEON_CELL_VISITED;
}

// The board is over: its sprites go, and page 2 is the world's again (its map rows back, its view cache stale), before
// any screen after the board reads or shows the world.
void give_board_back()
{
    free_board_sprites();
    FreeDungeonScratchPage();
}

enum class EventEnd { Walk, Stay, Lost, BoardOver };

EventEnd run_event(int slot, int x, int y)
{
    const int code = DungeonEventCode(g_dungeon_grid[x][y]);
    switch (code) {
    case DUNGEON_EVENT_DICE:
        run_dice(slot);
        g_dungeon_grid[x][y] = DUNGEON_CELL_VISITED;
        return EventEnd::Walk;
    case DUNGEON_EVENT_RIDDLE:
        PlaySoundEffectOnChannel("x:sound\\scroll.wav", ADVENTURE_SOUND_EFFECT_SLOT, 100, 100, 0);
        if (RunCardRiddleChallenge() == 0) {
            PlaySoundEffectOnChannel("x:sound\\dsummon.wav", ADVENTURE_SOUND_EFFECT_SLOT, 100, 100, 0);
            g_dungeon_grid[x][y] = 0x61;
            return EventEnd::Stay;
        }
        g_dungeon_grid[x][y] = DUNGEON_CELL_VISITED;
        return EventEnd::Walk;
    case DUNGEON_EVENT_TREASURE: run_treasure(slot, x, y); return EventEnd::Walk;
    case DUNGEON_EVENT_WIZARD: {
        if (!is_castle(slot)) return EventEnd::Walk;
        const int result = RunDungeonMonsterDuel(slot, 4, 1);
        if (result == -1) return EventEnd::Stay;
        if (result == 1) {
            // The fall's screens and the game's end after the last wizard read the world (its map, the journal's).
            give_board_back();
            HandleDefeatedWizardCastle(slot);
        }
        return EventEnd::BoardOver;
    }
    default: break;
    }
    if (code >= DUNGEON_EVENT_CREATURE_FIRST && code <= DUNGEON_EVENT_CREATURE_LAST) {
        const int row = code - DUNGEON_EVENT_CREATURE_FIRST;
        const int type = g_dungeon_creature_types[row];
        if (RunDungeonMonsterDuel(slot, row, 0) == 0) {
            g_dungeon_grid[x][y] = 0;
            AddDuelEndJournalEntry(type, 0);
            if ((g_castle_dungeon_slots[slot].rules & 0x01) != 0) return EventEnd::Lost;
            return EventEnd::Stay;
        }
        g_dungeon_grid[x][y] = DUNGEON_CELL_VISITED;
        AddDuelEndJournalEntry(type, 1);
        return EventEnd::Walk;
    }
    return EventEnd::Walk;
}

// The life the board's duels carry from one to the next ends with the visit. What the next duel was promised, on the
// board or before it, is not the board's: it waits for a duel wherever the player goes (duel/next_duel_promises.h).
void end_board_life()
{
    g_dungeon_life_reward_delta = 0;
}

void leave_board(int slot, bool lost)
{
    give_board_back();
    if (lost && is_castle(slot)) {
        PlaySoundEffectOnChannel("x:sound\\dsummon.wav", ADVENTURE_SOUND_EFFECT_SLOT, 100, 100, 0);
        ShowDrivenFromCastleWords(slot + 1);
    }
    end_board_life();
    RedrawAdventureInterface();
    sound_stop(kAmbientLoopSlot);
    sound_unload(kAmbientLoopSlot);
    if (!is_castle(slot)) RelocateDungeonAfterVisit(slot);
    // The board is gone: the second press of the double click that left it is no click for the world.
    valdrenne_input_screen_changed();
}

// The guardian's own card, told on the board's first picture, when the board's duels will have it in play: by
// itself, or beside the card the player brings. An aura with nothing to enchant is not told.
bool guardian_card_promised(const CastleDungeonSlot& s)
{
    return CastleDungeonOpeningCardPromised(s.opening_card, NextDuelPromisedCard()) != 0;
}

}  // namespace

void DrawDungeonTreasureCard(int card)
{
    ShowFullScreenPicture("vorselbk.pic", 0);
    draw_treasure_card(card);
}

// ---- scratch page --------------------------------------------------------------------------------------------------------

void InitDungeonScratchPage()
{
    if (CreateGraphicsPage(9, global_screen_width, 129, 8) == nullptr) return;
    const GraphicsPage* two = g_graphics_pages[2];
    if (two != nullptr) ScreenKitCopy(2, 0, 0, two->width < global_screen_width ? two->width : global_screen_width, 128, 9, 0, 0);
}

void FreeDungeonScratchPage()
{
    if (g_graphics_pages[9] == nullptr) return;
    const GraphicsPage* two = g_graphics_pages[2];
    if (two != nullptr) ScreenKitCopy(9, 0, 0, two->width < global_screen_width ? two->width : global_screen_width, 128, 2, 0, 0);
    FreeGraphicsPage(9);
    // The rows under the map, the world view's cache, held the board's picture: the view is drawn anew.
    g_world_scroll_cache_ready = 0;
}

void ShowDrivenFromCastleWords(int colour)
{
    checked_sprintf(g_ui_message_buffer, sizeof g_ui_message_buffer, dungeon_text(IsWizardColorFeminine(colour) ? 11 : 12),
                    g_adv_wizardnames[colour]);
    std::strncat(g_ui_message_buffer, "\n", sizeof g_ui_message_buffer - std::strlen(g_ui_message_buffer) - 1);
    // Over the world the player is put back on, as it is now, in its frame: over the bare frame a refresh leaves, the
    // view stood empty until the next frame of the world drew it.
    RedrawAdventureInterface();
    RenderAdventureWorldScene(g_world_player_x, g_world_player_y, 1);
    // Over the world's view, inside it, so that a wizard's long name does not run the box out onto the frame.
    const int margin = S(16);
    RunTextMenuAtScaledWithin(g_ui_message_buffer, 160, 120, S(VISIT_BACKDROP_X) + margin,
                              S(VISIT_BACKDROP_X + VISIT_BACKDROP_W) - margin);
}

// ---- the board --------------------------------------------------------------------------------------------------------

void AppendDungeonRewardDescription(char* out, int size)
{
    if (out == nullptr || size <= 0) return;
    const size_t used = std::strlen(out);
    const size_t room = static_cast<size_t>(size) - used;
    // The life the next duel adds to the friendly cities' is all it was promised (by the dice here or before the
    // board) and what the board's duels carry, not the last die's alone. Without any, no "+0 life" tells of a bonus
    // there is not.
    const int carried = g_dungeon_life_reward_delta + NextDuelPromisedLife();
    char life[128] = "";
    if (carried != 0) checked_sprintf(life, sizeof life, dungeon_text(1), carried, CountDuelPoolEligibleTowns() + carried);
    // The first turn or a card in play says what it is for, the life beside it.
    char what[192] = "";
    if (NextDuelPromisedFirstTurn())
        std::snprintf(what, sizeof what, "%s", dungeon_text(2));
    else if (NextDuelPromisedCard() != -1)
        checked_sprintf(what, sizeof what, dungeon_text(21), AdventureCardName(NextDuelPromisedCard()));
    std::snprintf(out + used, room, "%s%s%s", what, what[0] != '\0' && life[0] != '\0' ? ", " : "", life);
}

DungeonIntroLineBox GetDungeonIntroLineBox()
{
    // The panel stands at 220 across from 52 down; the box keeps a margin from the screen's edge and the frame, and
    // is one line high, so that a long card's name makes the line smaller rather than break it.
    return {S(8), S(56), S(214), S(70)};
}

void DrawCastleDungeonBoard(int, int intro, int slot)
{
    const int target = intro ? 0 : 1;
    PageBounds bounds = ScreenKitPage(target, 4);
    ScreenKitStretch(2, 0, 0, 640, 480, target, 0, 0, global_screen_width, global_screen_height);
    draw_title(&bounds, slot);
    char bonus[256] = "";
    AppendDungeonRewardDescription(bonus, sizeof bonus);
    if (bonus[0] != '\0') {
        char line[320];
        checked_sprintf(line, sizeof line, dungeon_text(20), bonus);
        bounds.font_slot = 1;
        // Under the title's banner with a gap: at a fixed row its letters would touch the banner's lower edge.
        const EncodedSprite* banner = banner_sprite(2);
        const int below = 1 + (banner != nullptr ? banner->height : 40) + S(4);
        // The band between the banner and the board's cells.
        const PageTextBox band(&bounds, 0, below - S(4), global_screen_width, GetFontLineHeight(1) + 2 * S(4));
        DrawFormattedTextShadowedCentered(&bounds, 208, S(320), below + GetFontLineHeight(1) / 2, "%s", line);
    }
    draw_cells(&bounds);
    const CastleDungeonSlot& s = g_castle_dungeon_slots[slot];
    if (intro && s.opening_card != -1 && guardian_card_promised(s)) {
        if (const EncodedSprite* panel = banner_sprite(0)) DrawEncodedImageUiScaled(&bounds, 220, 52, panel, 197, 271);
        const int card = FindCardIndexByCsvid(s.opening_card);
        DrawAdventureCardSized(card, 122, 41, 75, 112, 1, "");
        char text[256];
        checked_sprintf(text, sizeof text, dungeon_text(14), AdventureCardName(card));
        // The line stands on the dark cave left of the panel: inside the panel a long card name would run it over
        // the frame onto the board, on the panel's light mat it could not be read, and above the panel it would meet
        // the dice's bonus line under the title.
        PageBounds zero = ScreenKitPage(0, g_page0_window_bounds.font_slot);
        const DungeonIntroLineBox box = GetDungeonIntroLineBox();
        ScreenKitTextInBox(&zero, text, box.left, box.top, box.right - box.left, box.bottom - box.top, 27, kSmallestIntroTextSize);
    }
    if (intro) {
        ScreenKitCopy(0, 0, 0, global_screen_width, global_screen_height, 1, 0, 0);
    } else {
        ScreenKitCopy(1, 0, 0, global_screen_width, global_screen_height, 0, 0, 0);
    }
    PageBounds screen = ScreenKitPage(0, 1);
    draw_player_where_it_stands(&screen);
}

int QueueDungeonMouseNavigationInput(int mouse_x, int mouse_y)
{
    int cx, cy;
    ConvertMouseToDungeonCell(mouse_x, mouse_y, &cx, &cy);
    if (cx == DUNGEON_EXIT_X && cy == DUNGEON_EXIT_Y) {
        PushQueuedKeyInput(0x011B);
        return 0;
    }
    int px, py;
    player_point(&px, &py);
    const int mx = mouse_x * 640 / global_screen_width, my = mouse_y * 480 / global_screen_height;
    const bool right = mx >= px, above = my < py;
    PushQueuedKeyInput(right ? (above ? 0x4900 : 0x5100) : (above ? 0x4700 : 0x4F00));
    return 1;
}

void SetDungeonPassageHighlight(int direction, int half)
{
    const int d = direction >= 0 && direction < 8 ? direction : 1;
    int x, y;
    player_point(&x, &y);
    PageBounds screen = ScreenKitPage(0, 1);
    const int frames = half ? 4 : 8;
    g_dungeon_figure_half_step = 0;
    for (int f = 0; f < frames; ++f) {
        // The figure's area comes back from the board kept in page 1.
        ScreenKitCopy(1, S(x - 40), S(y - 96), S(80), S(112), 0, S(x - 40), S(y - 96));
        draw_player(&screen, x, y, f == 7 ? 0 : 1 + f % 4);
        DelayUiTicks(5);
        DropStaleQueuedKeyInput();
        x += 4 * kWalkDx[d];
        y += 2 * kWalkDy[d];
    }
    if (half) g_dungeon_figure_half_step = d;
}

void ApplyDungeonDeckLimits(int slot)
{
    const CastleDungeonSlot& s = g_castle_dungeon_slots[slot];
    for (int32_t& e : deck) {
        if (e == -1) continue;
        const CardData& row = global_cards_data[e & 0xFFF];
        const bool out = ((s.rules & 0x80) != 0 && (row.type & 0x30) != 0) || ((s.rules & 0x40) != 0 && (row.type & 0x40) != 0) ||
                         ((s.rules & 0x10) != 0 && row.colors == (1 << s.colour));
        if (out) e |= CARD_POOL_KEPT_OUT;
    }
}

int RunDungeonMonsterDuel(int slot, int row, int boss)
{
    CastleDungeonSlot& s = g_castle_dungeon_slots[slot];
    ApplyDungeonDeckLimits(slot);
    const int colour = s.colour;
    g_current_encounter_color = colour;
    if (s.opening_card != -1) g_opponent_starting_card_id_2 = FindCardIndexByCsvid(s.opening_card);
    const int type = g_dungeon_creature_types[row >= 0 && row < 5 ? row : 0];
    g_current_encounter_strength = g_valdrenne_monster_definitions[type].strength;
    g_encounter_opening_hand_size_modifier = 0;
    if (row < 4) g_ai_combat_value_weights[0] = 16;
    if (is_castle(slot)) {
        g_current_encounter_strength = 2;
        const int f = row + g_valdrenne_difficulty - 3;
        if (row + g_valdrenne_difficulty >= 3) {
            g_opponent_starting_card_id_1 = FindCardIndexByCsvid(g_siege_card_ids[colour >= 1 && colour <= 5 ? colour : 0][f < 0 ? 0 : f > 2 ? 2 : f]);
        }
        if (boss) statwin_prefetch_wizard_defeat_media(colour);
    }
    LoadCreatureDuelDeck(type, 0, 0, -1);
    PlaySoundEffectOnChannel("x:sound\\dngnduel.wav", ADVENTURE_SOUND_EFFECT_SLOT, 100, 100, 0);
    char creature[128], first[64] = "";
    std::snprintf(creature, sizeof creature, "%s", BuildCreatureNameWithArticle(type));
    checked_sprintf(g_ui_message_buffer, sizeof g_ui_message_buffer, dungeon_text(is_castle(slot) ? 15 : 16), creature);
    std::strncat(g_ui_message_buffer, "\n", sizeof g_ui_message_buffer - std::strlen(g_ui_message_buffer) - 1);
    // Only what the duel will have in play is told (an aura with nothing to enchant is not).
    if (g_opponent_starting_card_id_1 >= 0 && duel_starting_card_promised(1, g_opponent_starting_card_id_1)) {
        std::snprintf(first, sizeof first, "%s", AdventureCardName(g_opponent_starting_card_id_1));
        const size_t used = std::strlen(g_ui_message_buffer);
        char subject[128];
        std::snprintf(subject, sizeof subject, "%s", BuildCreatureNameOpeningSentence(type));
        checked_sprintf(g_ui_message_buffer + used, sizeof g_ui_message_buffer - used, dungeon_text(17), subject, first);
        std::strncat(g_ui_message_buffer, "\n", sizeof g_ui_message_buffer - std::strlen(g_ui_message_buffer) - 1);
    }
    if (s.opening_card != -1 && duel_starting_card_promised(1, FindCardIndexByCsvid(s.opening_card))) {
        const size_t used = std::strlen(g_ui_message_buffer);
        // Named, as the line of the first card names it: "it" called a wizard a thing.
        char subject[128];
        std::snprintf(subject, sizeof subject, "%s", BuildCreatureNameOpeningSentence(type));
        checked_sprintf(g_ui_message_buffer + used, sizeof g_ui_message_buffer - used, dungeon_text(18), subject,
                        AdventureCardName(FindCardIndexByCsvid(s.opening_card)));
        std::strncat(g_ui_message_buffer, "\n", sizeof g_ui_message_buffer - std::strlen(g_ui_message_buffer) - 1);
    }
    show_menu_at(g_ui_message_buffer, 100, 80);

    for (auto& side : global_ante_cards)
        for (int& e : side) e = -1;
    ExitIfNoUsableDeckCards();
    for (int draw = 0; draw < 20000; ++draw) {
        const int32_t e = deck[internal_rand(CARD_POOL_ENTRIES)];
        if (e == -1 || (e & CARD_POOL_OUTSIDE_DECK) != 0 || (e & 0xFFF) < 5) continue;
        global_ante_cards[0][0] = e & 0xFFF;
        break;
    }
    // The life promised to this duel is spent by it; where life carries from duel to duel it carries on with the rest.
    const int promised_life = NextDuelPromisedLife();
    g_player_starting_life = CountDuelPoolEligibleTowns() + promised_life + g_dungeon_life_reward_delta;

    sound_stop(kAmbientLoopSlot);
    if (boss) {
        for (int wait = 0; wait < 2000; ++wait) {
            int playing = 0;
            if (sound_get_state(kAmbientLoopSlot, &playing) != 0 || playing == 0) break;
            RunAdventureHostPump();
        }
        sound_unload(kAmbientLoopSlot);
    }
    AnimatePaletteToColor(nullptr, g_default_palette_fade_steps);
    const int result = RunDuelEngine(nullptr, type);
    EnsureAdvfac64Loaded(1);
    LoadPcxPalette("advfac64.pic", PALETTE_TARGET_APPLY);

    if (result == 0) {
        // The loss takes every card at stake, the cards the duel's opening page showed.
        int stakes[DUEL_ANTE_ENTRIES];
        const int staked = duel_stakes(0, stakes);
        for (int i = 0; i < staked; ++i) {
            const int card = stakes[i];
            // The pool has lost the card before the words that say so, which name any other deck that lost a copy.
            const int other_decks = RemoveCardFromDeckById(card, is_castle(slot) ? POOL_REMOVAL_ANTE_CASTLE : POOL_REMOVAL_ANTE_DUNGEON);
            ShowFullScreenPicture("losedul2.pic", 0);
            const int card_x = 33 + 98 * i + internal_rand(S(10));
            const int card_y = 80 + internal_rand(S(10));
            ShowLostAnteCard(card, card_x, card_y, dungeon_text(19), other_decks > 0 ? static_cast<unsigned>(other_decks) : 0u);
            ShowDefeatNotice(type);
            WaitForInputEventUnlessBlocked();
        }
    }
    if ((s.rules & 0x01) != 0) g_dungeon_life_reward_delta += g_life[0] - g_player_starting_life + promised_life;
    if ((s.rules & 0x02) != 0) g_dungeon_life_reward_delta = 0;
    if (!(boss && result != -1)) start_ambient_loop();
    return result;
}

void RelocateDungeonAfterVisit(int slot)
{
    CastleDungeonSlot& s = g_castle_dungeon_slots[slot];
    ClearWorldMapPixelFlags(0x40, s.tile_x, s.tile_y);
    s.clue_bits = 6;
    for (int draw = 0; draw < 100000; ++draw) {
        const int x = internal_rand(64), y = internal_rand(64);
        if (GetWorldTileType(x, y) == 0 || (GetWorldMapPixelFlags(x, y) & 0x30) != 0) continue;
        s.tile_x = x;
        s.tile_y = y;
        break;
    }
    SetWorldMapPixelFlags(0x40, s.tile_x, s.tile_y);
}

int RunCastleDungeonBoard(int slot)
{
    if (slot < 0 || slot >= WORLD_CASTLE_DUNGEON_SLOTS) return 0;
    CastleDungeonSlot& s = g_castle_dungeon_slots[slot];
    g_dungeon_slot_index = slot;
    AddJournalEntry(is_castle(slot) ? 4 : 3, slot);
    SeedRandomFromTickCount();
    InitDungeonScratchPage();
    s.entries += 1;
    g_dungeon_life_reward_delta = 0;
    for (auto& column : g_dungeon_floor_variant)
        for (uint8_t& v : column) v = static_cast<uint8_t>(internal_rand(4));

    free_board_sprites();
    char name[32];
    if (is_castle(slot)) {
        static const char kColour[6] = {'b', 'b', 'u', 'g', 'r', 'w'};
        std::snprintf(name, sizeof name, "dungeon%c.spr", kColour[s.colour >= 1 && s.colour <= 5 ? s.colour : 0]);
    } else {
        std::snprintf(name, sizeof name, "dungeon%d.spr", internal_rand(3) + 1);
    }
    g_board_sprites.load(name, 60);
    start_ambient_loop();
    LoadPcxResource(2, 0, 0, "CaveBkgd.pic", nullptr);
    g_banner_sprites.load("dungbutt.spr");
    pick_board_creatures(slot);

    if (CarveDungeonMaze(g_valdrenne_difficulty, s.entries, is_castle(slot)) < 0) {
        std::fprintf(stderr, "valdrenne: no maze of the board of slot %d fits its rules after %d tries; the visit ends\n",
                     slot, DUNGEON_CARVE_ATTEMPT_LIMIT);
        leave_board(slot, false);
        return 0;
    }
    g_dungeon_player_x = DUNGEON_EXIT_X;
    g_dungeon_player_y = DUNGEON_EXIT_Y - 1;
    g_dungeon_move_direction = 3;
    RevealDungeonCellAndNeighbors(g_dungeon_player_x, g_dungeon_player_y);
    DrawCastleDungeonBoard(0, 1, slot);
    WaitForInputEventUnlessBlocked();
    DrawCastleDungeonBoard(0, 0, slot);
    reset_ambient_timer();
    g_visit_lost = false;

    for (;;) {
        UpdateMouseSnapshot();
        if (IsKeyInputQueueEmpty() && (g_mouse_button_down_mask & 1) == 0) {
            tick_ambient();
            continue;
        }
        if ((g_mouse_button_down_mask & 1) != 0) QueueDungeonMouseNavigationInput(g_mouse_x, g_mouse_y);
        const int32_t key = NormalizeKeyCode(PopQueuedKeyInput());
        ClearStepInputAndWaitForMouseRelease();
        if (key == 0x1B) break;
        int tx = g_dungeon_player_x, ty = g_dungeon_player_y, figure = 0, walk = 0;
        switch (key) {
        case 0x4700: ty -= 1; figure = 3; walk = 1; break;
        case 0x4900: tx += 1; figure = 5; walk = 3; break;
        case 0x4F00: tx -= 1; figure = 1; walk = 7; break;
        case 0x5100: ty += 1; figure = 7; walk = 5; break;
        default: continue;
        }
        if (tx < 0 || tx >= DUNGEON_W || ty < 0 || ty >= DUNGEON_H || g_dungeon_grid[tx][ty] == 0) continue;
        g_dungeon_move_direction = figure;
        bool stay = false;
        if (DungeonEventCode(g_dungeon_grid[tx][ty]) == DUNGEON_EVENT_NONE) {
            SetDungeonPassageHighlight(walk, 0);
        } else {
            SetDungeonPassageHighlight(walk, 1);
            const EventEnd end = run_event(slot, tx, ty);
            g_dungeon_figure_half_step = 0;
            if (end == EventEnd::BoardOver) {
                valdrenne_input_screen_changed();
                give_board_back();
                RedrawAdventureInterface();
                end_board_life();
                return 0;
            }
            if (end == EventEnd::Lost) {
                g_visit_lost = true;
                break;
            }
            stay = end == EventEnd::Stay;
            DrawCastleDungeonBoard(0, 0, slot);
            RevealDungeonCellAndNeighbors(stay ? g_dungeon_player_x : tx, stay ? g_dungeon_player_y : ty);
            if (g_dungeon_redraw_flag) DrawCastleDungeonBoard(0, 0, slot);
            ValdrenneSetFocus(g_main_window_hwnd);
            if (!stay) SetDungeonPassageHighlight(walk, 0);
        }
        if (!stay) {
            g_dungeon_player_x = tx;
            g_dungeon_player_y = ty;
        }
        RevealDungeonCellAndNeighbors(g_dungeon_player_x, g_dungeon_player_y);
        DrawCastleDungeonBoard(0, 0, slot);
    }
    leave_board(slot, g_visit_lost);
    return 0;
}

void EnterCastleDungeon(int slot)
{
    RunCastleDungeonBoard(slot);
    g_opponent_starting_card_id_1 = -1;
    g_opponent_starting_card_id_2 = -1;
}
