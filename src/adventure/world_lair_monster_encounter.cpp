#include "adventure/world_lair_monster_encounter.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "adventure/mapScreen.h"
#include "adventure/adventureStats.h"
#include "adventure/adventure_card_drawing.h"
#include "adventure/adventure_input.h"
#include "adventure/adventure_sound.h"
#include "adventure/card_browser.h"
#include "adventure/lair_events.h"
#include "adventure/visit_screen.h"
#include "adventure/wiseman_advice.h"
#include "adventure/adventure_text_files.h"
#include "adventure/adventure_ui.h"
#include "adventure/creature_decks.h"
#include "adventure/dungeonCluesScreen.h"
#include "adventure/duel_launch.h"
#include "adventure/encounter_rewards.h"
#include "adventure/encounter_screens.h"
#include "adventure/encounter_utilities.h"
#include "adventure/new_game.h"
#include "adventure/pool_gains.h"
#include "adventure/screen_kit.h"
#include "adventure/valdrenne.h"
#include "adventure/world_interface.h"
#include "adventure/hintText.h"
#include "adventure/world_panels.h"
#include "adventure/world_records.h"
#include "adventure/world_travel.h"
#include "art/fileio.h"
#include "art/gfx_palette.h"
#include "art/opt57_valdrenne_core.h"
#include "art/text.h"
#include "cards/instants_shared_spells.h"
#include "data/carddata.h"
#include "data/checked_format.h"
#include "duel/duel_card_state.h"
#include "duel/duel_entry.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_handoff.h"
#include "duel/duel_support.h"
#include "duel/duel_starting_cards.h"
#include "win32/magsnd_sdl_adapter.h"

namespace {

// Bounds of the loops that draw until something fits.
constexpr int kAnteDraws = 20000;
constexpr int kCompanionDraws = 32;

int S(int v)
{
    return ScaleUiCoordinate(v);
}

const char* wizard_name(int colour)
{
    return colour >= 1 && colour <= 5 ? g_adv_wizardnames[colour] : "";
}

void show_scaled_message(const std::string& text, int x, int y)
{
    const std::string box = text + "\n";
    RunTextMenuAtScaled(box.c_str(), x, y);
}

void set_menu_colours(int normal, int selected)
{
    g_text_menu_color_normal = normal;
    g_text_menu_color_selected = selected;
}

// Every way out of an encounter puts the world's dialog frames, menu colours and palette back.
void clean_up()
{
    RecountDeckCardTotals();
    LoadAdventureDialogFrames();
    set_menu_colours(113, 227);
    LoadPcxPalette("advfac64.pic", PALETTE_TARGET_APPLY);
    ForceReloadAdvfac64(0);
    ClearInputAndWaitForMouseRelease();
}

int random_pool_ante_index()
{
    auto fits = [](int32_t e) { return e != -1 && (e & CARD_POOL_OUTSIDE_DECK) == 0 && (e & 0xFFF) >= 5; };
    for (int draw = 0; draw < kAnteDraws; ++draw) {
        const int i = internal_rand(CARD_POOL_ENTRIES);
        if (fits(deck[i])) return i;
    }
    for (int i = 0; i < CARD_POOL_ENTRIES; ++i)
        if (fits(deck[i])) return i;
    return -1;
}

// The pieces of "prdfrma.pic" the status boards are made of, and where each board stands (640 x 480). The four
// figures' boards share a two-by-two grid with a seam between them: each piece is fitted to its cell rather than
// centred on its figure, where the pieces' own sizes would lay them over each other.
const struct {
    int sx, sy, w, h;  // the piece in "prdfrma.pic"
    int x, y, bw, bh;  // the board on the screen
} kStatusBoards[5] = {{1, 1, 104, 44, 38, 369, 104, 44},
                      {1, 46, 103, 49, 144, 369, 104, 44},
                      {1, 96, 102, 44, 38, 416, 104, 44},
                      {1, 141, 121, 44, 144, 416, 104, 44},
                      {1, 186, 145, 114, 543 - 72, 409 - 57, 145, 114}};
constexpr int kQuestBoardMargin = 8;  // design units kept clear inside the quest board's frame
constexpr int kSmallestQuestBoardSize = 10;

// The top of the choice menu: below the lowest of the player's ante cards (the dialog frame reaches 14 pixels above
// the menu's top), so that no card's power and toughness is covered.
int choice_menu_top()
{
    int lowest = 0;
    for (int j = 0; j < duel_stakes(0, nullptr); ++j) {
        int r[4];
        AdventureCardScreenRect(10 + 24 * j, 24 + 12 * j, 80, 112, 1, r);
        if (r[3] > lowest) lowest = r[3];
    }
    return lowest > 0 ? std::max(S(256), lowest + 18) : S(256);
}

// The choices, where they leave in sight what the player weighs them by: centred below the lowest of the player's
// ante cards while the box ends above the status boards; a box that would reach down onto the boards (three ante
// cards fan that low, or the choices are many) stands right of the fan and the boards instead, below the creature's
// card and portrait.
int run_choice_menu(const char* text)
{
    int width = 0, height = 0;
    MeasureTextMenuBox(text, &width, &height);
    int x = CenteredTextMenuLeft(text), y = choice_menu_top();
    int boards[4];
    EncounterStatusBoardRect(0, boards);
    if (y + height + TEXT_MENU_FRAME_REACH > boards[1]) {
        int fan_right = 0;
        for (int j = 0; j < duel_stakes(0, nullptr); ++j) {
            int r[4];
            AdventureCardScreenRect(10 + 24 * j, 24 + 12 * j, 80, 112, 1, r);
            fan_right = std::max(fan_right, r[2]);
        }
        int foe[4], food[4];
        AdventureCardScreenRect(232, 24, 80, 112, 1, foe);
        EncounterStatusBoardRect(1, food);  // the right column of the boards
        const int portrait_bottom = S(10) + S(45) + S(180);
        const int clear_of = std::max(fan_right, food[0] + food[2]);
        x = std::min(clear_of + TEXT_MENU_FRAME_REACH, global_screen_width - TEXT_MENU_FRAME_REACH - width);
        y = std::max(foe[3], portrait_bottom) + TEXT_MENU_FRAME_REACH;
    }
    return RunTextMenuAt(text, x, y);
}

struct Encounter {
    int slot = 0;
    int colour = 0;
    int type = 0;
    int kind = 0;
    int reward_level = 0;
    int place_class = 0;
    bool special = false;
    int last_ante_index = -1;
    bool fight_after_all_known = false;
};

// The player's cards at stake, every one a loss takes, from the duel's ante that the loss reads too.
void draw_player_antes()
{
    if (g_duel_ai_mode_state != 0) return;
    int stakes[DUEL_ANTE_ENTRIES];
    const int n = duel_stakes(0, stakes);
    for (int j = 0; j < n; ++j) DrawAdventureCard(stakes[j], 10 + 24 * j, 24 + 12 * j, 1, nullptr);
}

void draw_ante_cards(const Encounter&)
{
    draw_player_antes();
}

// The encounter's background of the wizard's colour, over the whole screen.
void draw_preduel_background(int colour)
{
    static const char* const kBackgrounds[6] = {"prdblk.pic", "prdblk.pic", "prdblu.pic", "prdgrn.pic", "prdrd.pic", "prdwt.pic"};
    LoadPcxResource(1, 0, 0, kBackgrounds[colour >= 1 && colour <= 5 ? colour : 0], g_palette_data_words);
    PageBounds one = ScreenKitPage(1, 1);
    PageBounds screen = ScreenKitPage(0, 1);
    StretchBlitGraphicsRect(&one, 0, 0, 640, 480, &screen, 0, 0, global_screen_width, global_screen_height);
}

// On the background: the status panel, the creature's portrait, the two plates and the creature's ante.
void draw_preduel_boards(int type, int kind)
{
    PageBounds one = ScreenKitPage(1, 1);
    PageBounds screen = ScreenKitPage(0, 1);
    // The status panel: five framed pieces along the bottom, each behind the figure it shows.
    LoadPcxIntoPageNoPalette(1, "prdfrma.pic");
    for (int b = 0; b < 5; ++b) {
        const auto& p = kStatusBoards[b];
        int r[4];
        EncounterStatusBoardRect(b, r);
        StretchBlitGraphicsRect(&one, p.sx, p.sy, p.w, p.h, &screen, r[0], r[1], r[2], r[3]);
    }
    RecountDeckCardTotals();
    // Each figure on its board, under the caption the board's picture carries along its top (about a quarter of
    // the board's height).
    static const char* const kCaptions[4] = {"Gold", "Food", "Deck", "Cities"};
    const auto board = [&](int b) {
        int r[4];
        EncounterStatusBoardRect(b, r);
        RecordPagePictureText(&screen, kCaptions[b], r[0], r[1], r[2], r[3] * 23 / 44, RGB(242, 232, 212), 40);
        return PageTextBox(&screen, r[0], r[1], r[2], r[3]);
    };
    {
        const PageTextBox box = board(0);
        DrawTextAt(&screen, 210, 91, 392, "%d", Gold);
    }
    {
        const PageTextBox box = board(1);
        DrawTextAt(&screen, 210, 189, 392, "%d", g_food);
    }
    {
        const PageTextBox box = board(2);
        DrawTextAt(&screen, 210, 91, 437, "%d/%d", g_deck_active_card_count, g_deck_total_card_count);
    }
    {
        const PageTextBox box = board(3);
        DrawTextAt(&screen, 210, 195, 437, "%d", CountDuelPoolEligibleTowns());
    }
    BuildQuestStatusMessage();
    // The quest's lines are wrapped to the quest board and made smaller until they all stand inside its frame: an army,
    // the next duel's promises and a task together are more lines than the board holds in its own size.
    {
        int r[4];
        EncounterStatusBoardRect(4, r);
        PageBounds small = ScreenKitPage(0, 4);
        const int m = S(kQuestBoardMargin);
        ScreenKitTextInBox(&small, g_quest_status_message, r[0] + m, r[1] + m, r[2] - 2 * m, r[3] - 2 * m, 210,
                           kSmallestQuestBoardSize);
    }

    DrawCreaturePortrait(type, S(320), S(10), 0, 0);
    LoadPcxIntoPageNoPalette(1, "prdfrmb.pic");
    StretchBlitGraphicsRect(&one, 1, 382, 152, 35, &screen, S(544 - 76), S(5), S(152), S(35));
    StretchBlitGraphicsRect(&one, 1, 418, 128, 35, &screen, S(100 - 64), S(5), S(128), S(35));
    PageBounds plates = ScreenKitPage(0, 4);
    {
        const PageTextBox plate(&plates, S(544 - 76), S(5), S(152), S(35));
        DrawTextAt(&plates, 230, 544, 5 + 17, "%s", AdvLine(g_adv_encounter_preduel, 0));
    }
    {
        const PageTextBox plate(&plates, S(100 - 64), S(5), S(128), S(35));
        DrawTextAt(&plates, 230, 100, 5 + 17, "%s", AdvLine(g_adv_encounter_preduel, 1));
    }
    if (kind != 11 && g_duel_ai_mode_state != 1 && global_ante_cards[1][0] != -1)
        DrawAdventureCard(global_ante_cards[1][0], 232, 24, 1, nullptr);
}

void draw_preduel_screen(const Encounter& e)
{
    AnimatePaletteToColor(nullptr, g_default_palette_fade_steps);
    draw_preduel_background(e.colour);
    FadeInPaletteFromGray(128, g_default_palette_fade_steps);
    draw_preduel_boards(e.type, e.kind);
}

// Back to the pre-duel backdrop, black, and the encounter ends.
void leave_to_black()
{
    LoadPcxIntoPageNoPalette(1, "Prdblk.pic");
    LoadPcxPalette("advfac64.pic", PALETTE_TARGET_APPLY);
    AnimatePaletteToColor(nullptr, g_default_palette_fade_steps);
    ClearGraphicsPageWithPaletteColor(0, 0);
}

// A card of the ante lost, on the defeat's picture that says what happened (the duel lost against the creature, or
// nothing more for a failed riddle, type -1) and how to go on: the pool has lost it before the words that say so, and
// they name any other deck that lost a copy with it.
void lose_ante_card(int card, const char* caption, int creature_type, int cause)
{
    const int other_decks = RemoveCardFromDeckById(card, cause);
    DrawAnteCardLost(card, caption, creature_type, other_decks > 0 ? static_cast<unsigned>(other_decks) : 0u);
    WaitForInputEvent();
}

// The offer of a creature that fears the player. Answers 2 when the player chose to fight after all.
int run_offer(Encounter& e)
{
    const int offer = internal_rand(3);
    const int gift = internal_rand(3);
    const int amulet = internal_rand(5);
    const int amulets = 1 + internal_rand(3);
    const MonsterDefinition& d = EncounterCreature(e.type);
    const int gold = (d.tier + internal_rand(10) - g_valdrenne_difficulty) * 10;
    std::string text = std::string(AdvLine(g_adv_encounter_preduel, 17)) + "\n";
    if (offer == 2)
        text += EncounterLine(AdvLine(g_adv_encounter_preduel, 20), g_adv_cityname_manacastle[e.colour >= 1 && e.colour <= 5 ? e.colour : 0]);
    else
        text += AdvLine(g_adv_encounter_preduel, 18 + offer);
    text += "\n";
    if (gift == 0)
        text += EncounterLine(AdvLine(g_adv_encounter_preduel, 21), gold);
    else if (gift == 1)
        text += AdvLine(g_adv_encounter_preduel, 22);
    else
        text += EncounterLine(AdvLine(g_adv_encounter_preduel, 23), amulets, AdvLine(g_adv_encounter_preduel, (amulets == 1 ? 24 : 29) + amulet));
    text += std::string("\n") + AdvLine(g_adv_encounter_preduel, 34) + "\n";
    // The offer takes the place of the choices just answered: drawn over them, their box and a line of theirs would
    // stay around it, and it would cover the player's ante card.
    draw_preduel_screen(e);
    draw_ante_cards(e);
    int answer = run_choice_menu(text.c_str());

    if (answer == 0 && offer == 0) {
        LoadCreatureDuelDeck(e.type, 0, 0, -1);
        static int32_t list[CARD_POOL_ENTRIES];
        for (int32_t& entry : list) {
            const int card = DrawRandomCardFromInitialLibrary(1);
            entry = card >= 0 && (global_cards_data[card].flags & 0x100) == 0 ? card : -1;
        }
        // The picker shows one icon a run of equal cards: the same cards stand together.
        std::sort(std::begin(list), std::end(list), [](int32_t a, int32_t b) { return a > b; });
        const int picked = show_deck(g_active_player, list, CARD_POOL_ENTRIES, AdvLine(g_adv_encounter_preduel, 35), 1, "");
        if (picked >= 0 && picked < CARD_POOL_ENTRIES && list[picked] != -1) {
            const int card = list[picked] & 0xFFF;
            if (GiveCardToPool(POOL_GAIN_CREATURE_OFFER, card | CARD_POOL_OUTSIDE_DECK) == -1)
                ShowEncounterMessage(CollectionFullWords(&card, 1), -1, 256);
        }
        return 0;
    }
    if (answer == 0 && offer == 1) {
        std::string menu = std::string(AdvLine(g_adv_encounter_preduel, 36)) + "\n";
        int magics[WORLD_MAGIC_COUNT];
        int n = 0;
        for (int m = 0; m < WORLD_MAGIC_COUNT; ++m) {
            if ((g_world_magic_bitmap & (1 << m)) != 0) continue;
            menu += std::string(" ") + AdvLine(g_adv_worldmagic_names, m) + "\n";
            magics[n++] = m;
        }
        if (n == 0) {
            const std::string known = std::string(AdvLine(g_adv_encounter_preduel, 37)) + "\n" + AdvLine(g_adv_encounter_preduel, 34) + "\n";
            answer = RunTextMenuAtScaled(known.c_str(), 80, 100);
            e.fight_after_all_known = answer == 2;
        } else {
            const int choice = RunTextMenuAt(menu.c_str(), S(160), S(200));
            if (choice < 0 || choice >= n) return 0;
            const WorldMagicShopEntry& shop = Scards[magics[choice]];
            const int town = shop.town;
            if (town > 0 && town < WORLD_TOWN_SLOTS) {
                g_town_slots[town].flags |= 0x02;
                SetWorldMapPixelFlags(0x80, g_town_slots[town].tile_x, g_town_slots[town].tile_y);
            }
            char town_name[128];
            std::snprintf(town_name, sizeof town_name, "%s", town > 0 && town < WORLD_TOWN_SLOTS ? BuildTownDisplayName(town) : "");
            ShowEncounterMessage(EncounterLine(AdvLine(g_adv_encounter_preduel, 38), AdvLine(g_adv_worldmagic_names, magics[choice]), town_name), -1, 256);
            AnimatePaletteToColor(nullptr, g_default_palette_fade_steps);
            ShowWorldMapScreen(0);
            AnimatePaletteToColor(nullptr, g_default_palette_fade_steps);
            ClearGraphicsPageWithPaletteColor(0, 0);
            return 0;
        }
    }
    if (answer == 0 && offer == 2) {
        const int castle = e.colour - 1;
        if (e.colour >= 1 && e.colour <= 5 && g_world_magic_town_flags[castle] != 0) {
            show_scaled_message(EncounterLine(AdvLine(g_adv_encounter_preduel, 39), g_adv_cityname_manacastle[e.colour]), 84, 116);
        } else if (castle >= 0 && castle < 5 && (g_castle_dungeon_slots[castle].clue_bits & 7) != 7) {
            AnimatePaletteToColor(nullptr, g_default_palette_fade_steps);
            RevealRandomCastleDungeonClue(castle);
        } else if (castle >= 0 && castle < 5) {
            ShowDungeonClueDetailScreen(castle);
        }
        return 0;
    }
    if (answer == 1) {
        if (gift == 0)
            Gold += gold;
        else if (gift == 1)
            g_food += 40;
        else
            g_amulet_inventory[amulet] += amulets;
        return 0;
    }
    return answer == 2 ? 2 : 0;
}

// What the duel starts with on a special-rules encounter: the random deck, a companion, an opening card, a message.
void apply_special_rules(Encounter& e, int handicap)
{
    PlaySoundEffectOnChannel("x:sound\\dsummon.wav", ADVENTURE_SOUND_EFFECT_SLOT, 100, 100, 0);
    const MonsterDefinition& d = EncounterCreature(e.type);
    const int flags = d.encounter_flags;
    // Each rule's words stand alone over the encounter: over the choices just answered, or the words before them,
    // their box and lines of theirs would stay around them.
    const auto alone = [&e] { DrawEncounterScreen(e.colour, e.type); };
    if ((flags & 0x04) != 0 && internal_rand(3) == 0) {
        char path[CREATURE_DECK_PATH_BYTES];
        BuildCreatureDeckFileName(EncounterCreature(1 + internal_rand(35)).deck_number, path, sizeof path);
        ClearAndLoadInitialLibraryFromDeckFile(path, 0, 0, -1);
        g_selected_wizard_color = 0;
        alone();
        ShowEncounterMessage(AdvLine(g_adv_encounter_preduel, 43), 160, 160);
    }
    if ((flags & 0x110) != 0 && internal_rand(3) == 0 && g_current_quest_type != -e.type) {
        int companion = -1;
        for (int draw = 0; draw < kCompanionDraws && companion == -1; ++draw) {
            const int t = e.type + 1 + internal_rand(3);
            if (t != 55 && t < WORLD_CREATURE_TYPES && !(t <= 35 && t % 7 == 0)) companion = t;
        }
        if (companion != -1) {
            alone();
            DrawCreaturePortrait(companion, S(320), S(10), 0, 1);
            char with_article[128];
            std::snprintf(with_article, sizeof with_article, "%s", BuildCreatureNameWithArticle(companion));
            char arrives[128];
            std::snprintf(arrives, sizeof arrives, "%s", BuildCreatureNameOpeningSentence(e.type));
            ShowEncounterMessage(EncounterLine(AdvLine(g_adv_encounter_preduel, 44), arrives, with_article), 160, 120);
            e.type = companion;
            e.reward_level = EncounterCreature(companion).tier / 2 + g_current_encounter_strength;
        }
    }
    if ((flags & 0xC1) != 0) g_opponent_starting_card_id_1 = FindCardIndexByCsvid(d.opening_card);
    std::string text;
    bool silent = false;
    if ((flags & 0x02) != 0) {
        if (g_monster_timer % 3 == 0)
            text = EncounterLine(AdvLine(g_adv_encounter_preduel, 45), BuildCreatureNameOpeningSentence(e.type));
        else
            silent = true;
    }
    if ((flags & 0x08) != 0) {
        g_force_opponent_starts_duel = 1;
        text = EncounterLine(AdvLine(g_adv_encounter_preduel, 46), BuildCreatureNameOpeningSentence(e.type));
    }
    if ((flags & 0xC1) != 0) {
        if (handicap < 0) {
            // A handicapped player meets the creature without its opening card, and without a word about it.
            g_opponent_starting_card_id_1 = -1;
            silent = true;
        } else if (g_opponent_starting_card_id_1 != -1 && duel_starting_card_promised(1, g_opponent_starting_card_id_1)) {
            text = EncounterLine(AdvLine(g_adv_encounter_preduel, 47), BuildCreatureNameOpeningSentence(e.type),
                                 global_cards_data[g_opponent_starting_card_id_1].short_name);
        }
    }
    if (!silent && !text.empty()) {
        alone();
        ShowEncounterMessage(text, 180, 140);
    }
}

void remove_nearby_creatures(const Encounter& e)
{
    for (int i = 0; i <= 6; ++i) {
        LairMonsterSlot& m = g_lair_or_monster_slots[i];
        const bool own = i == e.slot;
        if (own && !e.fight_after_all_known) continue;
        if (m.creature_type == 0 || m.creature_type == -1) continue;
        if (!own && ApproximateDistance(m.x - g_world_player_x, m.y - g_world_player_y) > 63) continue;
        m.creature_type = -1;
        FreeOpeningMenuSpriteWorkEntries(i, i + 8);
    }
}

// The duel itself: the handicap, the creature's learned deck, the special rules, the launch.
int fight(Encounter& e)
{
    const int handicap = EncounterHandicap(e.type, e.colour);
    g_encounter_opening_hand_size_modifier = handicap;
    int mask, variant;
    if (e.kind <= 10) {
        mask = g_opponent_deck_color_filter_by_color[e.colour >= 0 && e.colour < 7 ? e.colour : 0];
        variant = g_duel_special_rules_by_color[e.colour >= 0 && e.colour < 7 ? e.colour : 0];
    } else {
        mask = g_deck_color_bitmap;
        variant = g_analyzed_deck_special_rules;
    }
    if (handicap > -g_valdrenne_difficulty) mask = g_deck_color_bitmap;
    if (e.special) apply_special_rules(e, handicap);
    remove_nearby_creatures(e);
    LoadCreatureDuelDeck(e.type, 0, mask, variant);
    DestroyCachedCardArt();
    AnimatePaletteToColor(nullptr, g_default_palette_fade_steps);
    LoadAdventureDialogFrames();
    set_menu_colours(113, 227);
    sound_stop(0);
    int playing = 1;
    for (int wait = 0; wait < 64 && sound_get_state(0, &playing) == 0 && playing; ++wait) DelayUiTicks(1);
    const int result = RunDuelEngine(nullptr, e.type);
    // A duel with a stranger's deck is one duel only.
    g_selected_wizard_color = -1;
    ForceReloadAdvfac64(0);
    return result;
}

int after_no_winner(const Encounter& e)
{
    DrawNoWinnerScreen(e.type);
    WaitForInputEvent();
    return -1;
}

int after_loss(const Encounter& e)
{
    PlayDuelMusic(DUEL_MUSIC_LOST);
    ShowEncounterBackground("losedul2.pic");
    AddDuelEndJournalEntry(e.type, 0);
    // The loss takes every card at stake, the cards the encounter's page and the duel's opening page showed.
    int stakes[DUEL_ANTE_ENTRIES];
    const int staked = duel_stakes(0, stakes);
    for (int j = 0; j < staked; ++j)
        lose_ante_card(stakes[j], AdvLine(g_adv_encounter_postduel, 27), e.type, POOL_REMOVAL_ANTE_CREATURE);
    const bool shown = staked > 0;
    // Without an ante the defeat still has its screen: a loss the player never saw would read as a win.
    if (!shown) {
        ShowDefeatNotice(e.type);
        WaitForInputEvent();
    }
    return 0;
}

int after_win(Encounter& e)
{
    AppendDuelVictoryLogEntry(e.kind, e.colour);
    AddDuelEndJournalEntry(e.type, 1);
    ShowStatsWindow(2, e.type | e.colour << 16);
    if (g_current_quest_type == -e.type) g_current_quest_type -= 100;
    if (e.kind == 11 || e.kind == 12) return 1;
    SettleEncounterRewards(e.type, e.colour, e.reward_level, e.special);
    return 1;
}

}  // namespace

void DrawAnteCardLost(int card, const char* caption, int creature_type, unsigned other_decks)
{
    ShowEncounterBackground("losedul2.pic");
    ShowLostAnteCard(card, 23, 80, caption, other_decks);
    ShowDefeatNotice(creature_type);
}

void DrawNoWinnerScreen(int creature_type)
{
    ShowEncounterBackground("losedul2.pic");
    DrawCreaturePortrait(creature_type, global_screen_width / 4, S(60), 1, 0);
    const int lh = GetFontLineHeight(1) * 480 / global_screen_height;
    const std::string slipped = EncounterLine(AdvLine(g_adv_encounter_postduel, IsCreatureTypeFeminine(creature_type) ? 28 : 29),
                                              BuildCreatureNameOpeningSentence(creature_type));
    DrawWordsOnDarkPlate(1, 202, 320, 300, slipped.c_str());
    DrawWordsOnDarkPlate(1, 202, 320, 300 + 4 * lh, AdvLine(g_adv_encounter_postduel, 30));
    ShowDefeatNotice(-1);
}

void DrawEncounterScreen(int colour, int creature_type)
{
    draw_preduel_background(colour);
    draw_preduel_boards(creature_type, EncounterCreature(creature_type).kind);
    draw_player_antes();
}

// ---- the figures ----------------------------------------------------------------------------------------------------

int EncounterRewardLevel(int creature_type)
{
    const MonsterDefinition& d = EncounterCreature(creature_type);
    return d.kind == 11 || d.kind == 12 ? 0 : d.strength + d.tier / 2;
}

int EncounterBribeCost(int reward_level)
{
    if (reward_level <= 0) return 0;
    return std::clamp(reward_level * 10, 10, reward_level * 50);
}

int EncounterPlaceClass(int slot, int wizard_colour)
{
    if (slot == 7) return 2;
    if (slot < 0 || slot >= WORLD_CREATURE_SLOTS || wizard_colour < 1 || wizard_colour > 5) return 0;
    const LairMonsterSlot& m = g_lair_or_monster_slots[slot];
    const CastleDungeonSlot& castle = g_castle_dungeon_slots[wizard_colour - 1];
    const int reach = g_valdrenne_difficulty / 2 + 2;
    return std::abs(m.x / 32 - castle.tile_x) <= reach && std::abs(m.y / 32 - castle.tile_y) <= reach ? 1 : 0;
}

int EncounterHandicap(int creature_type, int wizard_colour)
{
    const int kind = EncounterCreature(creature_type).kind;
    if (kind == 11) {
        const int first = 2 * (wizard_colour >= 1 && wizard_colour <= 5 ? wizard_colour : 0);
        for (int m = first; m < first + 2 && m >= 2 && m < WORLD_MAGIC_COUNT; ++m)
            if ((g_world_magic_bitmap & (1 << m)) == 0) return Scards[m].price / 500 - 1;
        return 0;
    }
    if (g_valdrenne_difficulty == 3 || kind == 12) return 0;
    return -std::min(3, std::max(0, 3 - CountDuelVictories() / 3));
}

bool EncounterOffersRiddle(int wins_over_kind, int place_class)
{
    return wins_over_kind <= 4 && place_class == 0 && wins_over_kind >= 2 * g_valdrenne_difficulty + 2;
}

bool EncounterOffersBribe(int last_ante_pool_index, int place_class, int bribe_cost, int wins_over_kind)
{
    return last_ante_pool_index != 0 && place_class == 0 && Gold >= bribe_cost && wins_over_kind <= 4;
}

int PickPlayerEncounterAnte(int creature_type)
{
    const int count = EncounterCreature(creature_type).kind == 12 ? 3 : 1;
    int index = -1;
    for (int j = 0; j < count; ++j) {
        index = random_pool_ante_index();
        if (index == -1) return -1;
        global_ante_cards[0][j] = deck[index] & 0xFFF;
    }
    return index;
}

void EncounterStatusBoardRect(int board, int* rect)
{
    const auto& b = kStatusBoards[board >= 0 && board < 5 ? board : 0];
    rect[0] = S(b.x);
    rect[1] = S(b.y);
    rect[2] = S(b.x + b.bw) - rect[0];
    rect[3] = S(b.y + b.bh) - rect[1];
}

int PickOpponentEncounterAnte(int creature_type)
{
    const int own = EncounterCreature(creature_type).deck_number;
    for (;;) {
        const int card = DrawRandomCardFromInitialLibrary(1);
        if (card == -1) return -1;
        const CardData& row = global_cards_data[card];
        if (card >= 5 && (row.flags & 0x100) == 0 && GetCardAvailabilityMask(card) != 0 && row.card_id != own) return card;
    }
}

// ---- the encounter --------------------------------------------------------------------------------------------------

int RunWorldLairMonsterEncounter(int slot, int wizard_colour)
{
    if (slot < 0 || slot >= WORLD_CREATURE_SLOTS) return 0;
    StopWorldLocationMusic();
    const LairMonsterSlot& here = g_lair_or_monster_slots[slot];
    if (here.creature_type == 0) {
        RunLairExplorationEvent(here.colour);
        g_lairs_explored += 1;
        ForceReloadAdvfac64(0);
        clean_up();
        return 0;
    }
    if (here.creature_type < 0 || here.creature_type >= WORLD_CREATURE_TYPES) return 0;

    Encounter e;
    e.slot = slot;
    e.colour = wizard_colour;
    e.type = here.creature_type;
    e.kind = EncounterCreature(e.type).kind;
    e.reward_level = EncounterRewardLevel(e.type);
    e.place_class = EncounterPlaceClass(slot, wizard_colour);
    e.special = ((g_monster_timer >> 2) % 3) == 0;

    LoadAdventureDialogFramesFrom("dbox2.spr");
    set_menu_colours(213, 210);
    g_current_encounter_color = wizard_colour;
    g_current_encounter_strength = EncounterCreature(e.type).strength;
    PlayDuelMusic(DUEL_MUSIC_DUEL);
    for (auto& list : global_ante_cards)
        for (int32_t& card : list) card = -1;
    LoadCreatureDuelDeck(e.type, 0, 0, -1);
    if (e.kind != 11) global_ante_cards[1][0] = PickOpponentEncounterAnte(e.type);
    ExitIfNoUsableDeckCards();
    e.last_ante_index = PickPlayerEncounterAnte(e.type);
    draw_preduel_screen(e);

    const bool feminine = IsWizardColorFeminine(wizard_colour) != 0;
    if (e.kind == 11) {
        draw_ante_cards(e);
        const std::string text = EncounterLine(AdvLine(g_adv_encounter_preduel, feminine ? 41 : 42), wizard_name(wizard_colour)) + "\n" +
                                 EncounterLine(AdvLine(g_adv_encounter_preduel, 11), BuildCreatureNameOpeningSentence(e.type));
        const std::string box = text + "\n";
        run_choice_menu(box.c_str());
        StopWorldLocationMusic();
    } else {
        bool first_showing = true;
        for (;;) {
            draw_ante_cards(e);
            const int wins = CountDuelVictoriesOver(wizard_colour, e.kind);
            const bool cowed = wins > 4;
            std::string text;
            if (e.place_class == 2) {
                char town[128];
                std::snprintf(town, sizeof town, "%s", BuildTownDisplayName(FindNearestTownIndex(here.x / 32, here.y / 32)));
                text = EncounterLine(AdvLine(g_adv_encounter_preduel, feminine ? 5 : 6), wizard_name(wizard_colour), town);
            } else if (e.place_class == 1) {
                text = EncounterLine(AdvLine(g_adv_encounter_preduel, feminine ? 3 : 4), wizard_name(wizard_colour));
            } else if (cowed) {
                text = EncounterLine(AdvLine(g_adv_encounter_preduel, feminine ? 9 : 10), BuildCreaturePluralOpeningSentence(e.type),
                                     wizard_name(wizard_colour));
            } else {
                text = EncounterLine(AdvLine(g_adv_encounter_preduel, feminine ? 7 : 8), wizard_name(wizard_colour));
            }
            text += "\n";
            text += e.place_class == 0 && cowed ? std::string(AdvLine(g_adv_encounter_preduel, 12))
                                                : EncounterLine(AdvLine(g_adv_encounter_preduel, 11), BuildCreatureNameOpeningSentence(e.type));
            text += "\n";
            enum class Choice { Fight, Bribe, Riddle, ChangeAnte };
            Choice options[4] = {Choice::Fight, Choice::Fight, Choice::Fight, Choice::Fight};
            int n = 1;
            const int cost = EncounterBribeCost(e.reward_level);
            if (EncounterOffersBribe(e.last_ante_index, e.place_class, cost, wins)) {
                text += EncounterLine(AdvLine(g_adv_encounter_preduel, 13), cost) + "\n";
                options[n++] = Choice::Bribe;
            }
            if (EncounterOffersRiddle(wins, e.place_class)) {
                text += std::string(AdvLine(g_adv_encounter_preduel, 15)) + "\n";
                options[n++] = Choice::Riddle;
            }
            if ((g_world_magic_bitmap & 1) != 0 && e.kind != 12) {
                if (first_showing) {
                    text += std::string(AdvLine(g_adv_encounter_preduel, 16)) + "\n";
                    options[n++] = Choice::ChangeAnte;
                } else {
                    text += "\n";
                }
            }
            int answer = 0;
            if (g_duel_ai_mode_state >= 0) {
                answer = -1;
                while (answer < 0 || answer >= n) answer = run_choice_menu(text.c_str());
            }
            const Choice choice = options[answer];
            if (choice == Choice::Fight && answer == 0 && cowed && e.place_class == 0 && g_current_quest_type != -e.type) {
                const int offer = run_offer(e);
                if (offer != 2) {
                    clean_up();
                    return 0;
                }
                break;
            }
            if (choice == Choice::ChangeAnte) {
                const int index = random_pool_ante_index();
                if (index != -1) {
                    global_ante_cards[0][0] = deck[index] & 0xFFF;
                    e.last_ante_index = index;
                }
                first_showing = false;
                draw_preduel_screen(e);
                continue;
            }
            if (choice == Choice::Riddle) {
                // The riddle's question stands alone over the encounter, the choices it answers gone.
                DrawEncounterScreen(e.colour, e.type);
                if (RunCardRiddleChallenge() != 0) {
                    DelayUiTicks(30);
                } else {
                    PlayDuelMusic(DUEL_MUSIC_LOST);
                    lose_ante_card(global_ante_cards[0][0], AdvLine(g_adv_encounter_preduel, 40), -1, POOL_REMOVAL_ANTE_RIDDLE);
                }
                leave_to_black();
                clean_up();
                return 0;
            }
            if (choice == Choice::Bribe) {
                Gold -= cost;
                AnimatePaletteToColor(nullptr, g_default_palette_fade_steps);
                clean_up();
                return 0;
            }
            break;
        }
    }

    int result = fight(e);
    if (result == -1)
        result = after_no_winner(e);
    else if (result == 0)
        result = after_loss(e);
    else
        result = after_win(e);
    clean_up();
    return result;
}
