#include "adventure/encounter_rewards.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "adventure/adventureStats.h"
#include "adventure/adventure_card_drawing.h"
#include "adventure/adventure_input.h"
#include "adventure/adventure_sound.h"
#include "adventure/card_browser.h"
#include "adventure/lair_events.h"
#include "adventure/visit_screen.h"
#include "adventure/wiseman_advice.h"
#include "adventure/visit_screen.h"
#include "adventure/adventure_text_files.h"
#include "adventure/adventure_ui.h"
#include "adventure/dungeonCluesScreen.h"
#include "adventure/duel_launch.h"
#include "adventure/encounter_screens.h"
#include "adventure/encounter_utilities.h"
#include "adventure/new_game.h"
#include "adventure/openingMenu.h"
#include "adventure/pool_gains.h"
#include "adventure/screen_kit.h"
#include "adventure/valdrenne.h"
#include "adventure/world_interface.h"
#include "adventure/world_panels.h"
#include "adventure/world_records.h"
#include "adventure/world_view.h"
#include "adventure/words_beside_card.h"
#include "art/fileio.h"
#include "art/gfx_palette.h"
#include "art/text.h"
#include "cards/instants_shared_spells.h"
#include "data/card_csv.h"
#include "data/carddata.h"
#include "data/checked_format.h"
#include "duel/duel_card_state.h"
#include "duel/duel_entry.h"
#include "duel/duel_globals.h"
#include "duel/duel_handoff.h"
#include "duel/duel_support.h"
#include "duel/next_duel_promises.h"
#include "win32/input_gestures.h"

namespace {

constexpr int kCardDraws = 999;
// The card browser is asked this often for the free card before the reward lapses.
constexpr int kBrowserAsks = 8;
constexpr int kTeleportDraws = 4096;
// The smallest size the plaque's lines are fitted down to.
constexpr int kSmallestPlaqueSize = 10;
// The count of a place's special rules past two ("No", "One" and "Two" have lines of their own).
constexpr int kManyRulesLine = 34;

int S(int v)
{
    return ScaleUiCoordinate(v);
}

int card_rarity(int card)
{
    const int rarity = GetCardRarity(card);
    return rarity < 1 ? 1 : rarity;
}

// A random card of a random single type bit, of the wizard's colours to the depth, that the player may own
// another copy of and that no reward mark keeps back; -1 when none is found.
int random_reward_card(int wizard_colour, int depth)
{
    for (int draw = 0; draw < kCardDraws; ++draw) {
        const int card = PickRandomCardMatchingTypeAndColor(1 << internal_rand(6), 1);
        if (card < 0 || card >= CARD_TABLE_ROWS) continue;
        const CardData& row = global_cards_data[card];
        if ((row.type & (1 << 0 | 1 << 1 | 1 << 2 | 1 << 3 | 1 << 4 | 1 << 5)) == 0) continue;
        if (!IsCardColorCompatibleWithMask(row.colors, 1 << wizard_colour, depth)) continue;
        if (GetRemainingAllowedCardCopies(card) <= 0 || (row.flags & 0x900) != 0 || GetCardAvailabilityMask(card) == 0) continue;
        return card;
    }
    return -1;
}

// A card won on the path joins the collection outside the deck that plays; false when the full collection has no room
// for it.
bool join_pool(int path, int card)
{
    return card >= 0 && GiveCardToPool(path, (card & 0xFFF) | CARD_POOL_OUTSIDE_DECK) != -1;
}

// The cards won that the full collection had no room for, until the encounter says so.
std::vector<int> g_turned_away;

void add_to_pool(int path, int card)
{
    if (card >= 0 && !join_pool(path, card)) g_turned_away.push_back(card & 0xFFF);
}

void tell_turned_away()
{
    if (g_turned_away.empty()) return;
    const std::string words = CollectionFullWords(g_turned_away.data(), static_cast<int>(g_turned_away.size()));
    g_turned_away.clear();
    ShowEncounterMessage(words, -1, 256);
}

const char* card_name(int card)
{
    return card >= 0 && card < CARD_TABLE_ROWS ? global_cards_data[card].short_name : "";
}

// The player is carried to a random land tile that holds no location.
void carry_player_away()
{
    for (int draw = 0; draw < kTeleportDraws; ++draw) {
        const int x = internal_rand(WORLD_TILES), y = internal_rand(WORLD_TILES);
        if (GetWorldTileType(x, y) == 0 || (GetWorldMapPixelFlags(x, y) & 0x10) != 0) continue;
        g_world_player_x = x * 32 + 16;
        g_world_player_y = y * 32 + 16;
        g_world_camera_initialized = 0;
        return;
    }
}

// The page of the special rewards as it stands: the creature beaten and the card the reward told shows (-1 none).
// Each reward's box is told over the page drawn for its own card: one reward's card does not stay under the next
// reward's words.
struct SpecialRewardPage {
    int creature_type = 0;
    int card = -1;
};
SpecialRewardPage g_special_reward_page;

void show_reward(int creature_type, const std::string& text, int card)
{
    const SpecialRewardPage& page = g_special_reward_page;
    if (card != page.card || creature_type != page.creature_type) DrawEncounterSpecialRewardScreen(creature_type, card);
    ShowMessageWithin(text, 140, 320, SpecialRewardWordsRoom(card));
}

// The cards a won duel gives, as the reward screen shows them: each at its place, at a height of its own, the card
// under the pointer in front, and the place whose clue is offered instead of them (-1 none). Kept once the duel is
// over, while the rewards are settled and after: the screen is drawn again from it.
struct CardsWon {
    int cards[ENCOUNTER_MOST_REWARD_CARDS] = {};
    int y[ENCOUNTER_MOST_REWARD_CARDS] = {};
    int n = 0;
    int front = -1;
    int place = -1;
};
CardsWon g_cards_won;

void card_rect(const CardsWon& won, int k, int* r)
{
    AdventureCardScreenRect(EncounterRewardCardX(k, won.n), won.y[k], 80, 112, 1, r);
}

// The screen of the cards won: the victory's background, the cards from the first to the last, the card `front`
// (none: -1) drawn last, whole over the others, and each card's rarity on a banner above the cards.
void draw_cards_won(const CardsWon& won, int front)
{
    ShowEncounterBackground("winbak01.pic");
    int top = global_screen_height;
    for (int k = 0; k < won.n; ++k) {
        if (k != front) DrawAdventureCard(won.cards[k], EncounterRewardCardX(k, won.n), won.y[k], 1, nullptr);
        int r[4];
        card_rect(won, k, r);
        top = std::min(top, r[1]);
    }
    if (front >= 0 && front < won.n) DrawAdventureCard(won.cards[front], EncounterRewardCardX(front, won.n), won.y[front], 1, nullptr);
    // The rarity word of the card browser's list (Common, Uncommon, Rare, Special) on a banner over each card. The
    // banners stand above every card, where no card drawn after one covers its word ("Commo"), in rows: each in the
    // lowest row where it keeps clear of the banner before it, as the cards lie closer than a banner is wide.
    constexpr int kRowStep = 22, kGap = 2;
    std::array<int, 4> row_end{};
    row_end.fill(-global_screen_width);
    const int rows = std::clamp((top - 4) / kRowStep, 1, static_cast<int>(row_end.size()));
    for (int k = 0; k < won.n; ++k) {
        const char* rarity = CardRarityWord(card_rarity(won.cards[k]));
        int r[4];
        AdventureCardScreenRect(EncounterRewardCardX(k, won.n), 0, 80, 112, 1, r);
        const int centre = (r[0] + r[2]) / 2, width = AdventureCaptionBannerWidth(rarity);
        int row = 0;
        while (row + 1 < rows && centre - width / 2 < row_end[row] + kGap) ++row;
        if (centre - width / 2 < row_end[row] + kGap)  // every row taken here: the row whose banner ends furthest left
            row = static_cast<int>(std::min_element(row_end.begin(), row_end.begin() + rows) - row_end.begin());
        row_end[row] = centre - width / 2 + width;
        DrawAdventureCaptionBanner(rarity, centre, top - 4 - row * kRowStep);
    }
}

void show_cards_won(const int* cards, int n)
{
    PlayDuelMusic(DUEL_MUSIC_WON);
    CardsWon& won = g_cards_won;
    won = CardsWon{};
    won.n = std::clamp(n, 0, ENCOUNTER_MOST_REWARD_CARDS);
    for (int k = 0; k < won.n; ++k) {
        won.cards[k] = cards[k];
        won.y[k] = 16 + internal_rand(10);
    }
    draw_cards_won(won, -1);
}

// Under the cards: the words that they are the player's, or the plaque of the place whose clue is offered instead
// (its name, its cards and its rules).
void draw_cards_won_words(const CardsWon& won)
{
    if (won.place < 0) {
        DrawWordsOnDarkPlate(5, 255, 320, 350, AdvLine(g_adv_encounter_postduel, 6));
        return;
    }
    const CastleDungeonSlot& place = g_castle_dungeon_slots[won.place];
    // The plaque under the choice, a little taller than its picture, so that the names of the place's three cards find
    // room on two lines between its edges: on one line the longest names would run past its right edge.
    LoadPcxIntoPageNoPalette(1, "endplak.pic");
    const PageBounds one = ScreenKitPage(1, 1);
    PageBounds screen = ScreenKitPage(0, 1);
    int r[4];
    EncounterRewardPlaqueRect(r);
    StretchBlitGraphicsRect(&one, 0, 0, 296, 54, &screen, r[0], r[1], r[2], r[3]);
    // Four lines inside the plaque's gold frame (8 units in from its edges), two pixels apart: at the font's own
    // line a descender met the capitals of the line below.
    const int line = GetFontLineHeight(1) + 2, x = r[0] + S(12), w = r[2] - 2 * S(12), top = r[1] + S(11);
    const PageTextBox frame(&screen, r[0] + S(8), r[1] + S(8), r[2] - 2 * S(8), r[3] - 2 * S(8), true);
    ScreenKitTextInBox(&screen, GetDungeonName(won.place), x, top, w, line, 202, kSmallestPlaqueSize);
    std::string rewards;
    for (int card : place.reward_cards)
        if (card != -1) rewards += (rewards.empty() ? "" : ", ") + std::string(card_name(card));
    ScreenKitTextInBox(&screen, rewards.c_str(), x, top + line, w, 2 * line, 202, kSmallestPlaqueSize);
    // As many rules as the place's page lists.
    const int rules = CountCastleDungeonSpecialRules(place.rules, place.opening_card);
    char count[64];
    if (rules <= 2)
        std::snprintf(count, sizeof count, "%s", AdvLine(g_adv_encounter_postduel, rules));
    else
        checked_sprintf(count, sizeof count, AdvLine(g_adv_encounter_postduel, kManyRulesLine), rules);
    ScreenKitTextInBox(&screen, count, x, top + 3 * line, w, line, 200, kSmallestPlaqueSize);
}

// The card under the screen point: the card in front first, then the later cards, which lie over the earlier; -1.
int card_under(const CardsWon& won, int front, int x, int y)
{
    auto holds = [&](int k) {
        int r[4];
        card_rect(won, k, r);
        return x >= r[0] && x < r[2] && y >= r[1] && y < r[3];
    };
    if (front >= 0 && front < won.n && holds(front)) return front;
    for (int k = won.n - 1; k >= 0; --k)
        if (holds(k)) return k;
    return -1;
}

// Waits for a key or a click, as WaitForInputEvent does; meanwhile the card under the pointer comes forward whole
// (the cards lie closer than a card is wide, each over the right of the one before: its cost, rules and figures).
int wait_bringing_cards_forward(const CardsWon& won, const std::function<void(int)>& redraw)
{
    if (g_duel_ai_mode_state != 0) return 0;
    // A screen of its own, as every wait is: the second press of the double click that closed the screen before is
    // no click for it.
    valdrenne_input_screen_changed();
    int front = -1;
    for (;;) {
        PumpOpeningMenuWait();
        if (g_mouse_button_mask_snapshot != 0 || HasQueuedKeyInput()) break;
        const int under = card_under(won, front, g_mouse_x_snapshot, g_mouse_y_snapshot);
        if (under >= 0 && under != front) {
            front = under;
            redraw(front);
        }
    }
    const int answer = g_mouse_button_mask_snapshot != 0 ? g_mouse_button_mask_snapshot : PopNormalizedQueuedKeyInput();
    ClearInputAndWaitForMouseRelease();
    return answer;
}

// The cards, or, when a castle or dungeon has a clue to give, the choice between its clue and the cards.
void give_cards_or_clue(int creature_type)
{
    CardsWon& won = g_cards_won;
    const int* cards = won.cards;
    const int n = won.n;
    const int hint = PickWisemanCastleDungeonSlotForHint();
    won.place = hint;
    // The cards are the collection's before the words that say so.
    if (hint < 0)
        for (int k = 0; k < n; ++k) add_to_pool(POOL_GAIN_CARDS_WON, cards[k]);
    draw_cards_won_words(won);
    if (hint < 0) {
        wait_bringing_cards_forward(won, [&](int front) {
            won.front = front;
            DrawEncounterRewardScreen();
        });
        return;
    }
    RandomlyClearDungeonRuleFlag();
    const std::string text = EncounterLine(AdvLine(g_adv_encounter_postduel, IsCreatureTypeFeminine(creature_type) ? 3 : 4),
                                  BuildCreatureNameOpeningSentence(creature_type)) +
                             "\n" + AdvLine(g_adv_encounter_postduel, 5) + "\n";
    if (RunTextMenuAtScaled(text.c_str(), 64, 124) != 0) {
        RevealRandomCastleDungeonClue(hint);
        return;
    }
    g_castle_dungeon_slots[hint].rules |= 0x200;
    for (int k = 0; k < n; ++k) add_to_pool(POOL_GAIN_CARDS_WON, cards[k]);
}

void give_amulet(int wizard_colour)
{
    if (wizard_colour < 1 || wizard_colour > 5) return;
    g_amulet_inventory[wizard_colour - 1] += 1;
    DrawEncounterAmuletWon(wizard_colour);
    ShowEncounterMessage(AdvLine(g_adv_encounter_postduel, 7), -1, 300);
}

}  // namespace

void DrawEncounterRewardScreen()
{
    draw_cards_won(g_cards_won, g_cards_won.front);
    draw_cards_won_words(g_cards_won);
}

void DrawEncounterAmuletWon(int wizard_colour)
{
    ShowEncounterBackground("winbak02.pic");
    static const int kAvatar[5] = {2, 1, 4, 3, 0};
    if (wizard_colour < 1 || wizard_colour > 5) return;
    if (const EncodedSprite* amulet = g_world_magic_avatar_sprites[kAvatar[wizard_colour - 1]]) {
        const PageBounds screen = ScreenKitPage(0, 1);
        DrawEncodedImageResampled(&screen, 147 * global_screen_width / 320, 189 * global_screen_height / 240,
                                  26 * global_screen_width / 320, 34 * global_screen_height / 240, amulet);
    }
}

void DrawEncounterSpecialRewardScreen(int creature_type, int card)
{
    g_special_reward_page = SpecialRewardPage{creature_type, card};
    ShowEncounterBackground("winbak02.pic");
    DrawCreaturePortrait(creature_type, S(140), S(35), 1, 0);
    if (card >= 0) DrawAdventureCard(card, SPECIAL_REWARD_CARD_X, SPECIAL_REWARD_CARD_Y, 1, nullptr);
    const int intro = 8 + 2 * (g_valdrenne_difficulty < 0 ? 0 : g_valdrenne_difficulty > 3 ? 3 : g_valdrenne_difficulty) +
                      (IsPlayerAvatarFemale() ? 0 : 1);
    const std::string text = EncounterLine(AdvLine(g_adv_encounter_postduel, intro), BuildCreatureNameDefinite(creature_type));
    // Under the portrait, moved along its row as far as it must to lie whole on the screen ("eat the ..." began left
    // of its edge), and beside the reward's card, wrapped to the room there: at its whole length it ran under the card.
    DrawWordsOnDarkPlateWithin(1, 255, 140, 280, text.c_str(), SpecialRewardWordsRoom(card));
}

WordsRoom SpecialRewardWordsRoom(int card)
{
    if (card < 0) return WordsRoomBesideCard(nullptr);
    int r[4];
    AdventureCardScreenRect(SPECIAL_REWARD_CARD_X, SPECIAL_REWARD_CARD_Y, 80, 112, 1, r);
    return WordsRoomBesideCard(r);
}

void EncounterRewardPlaqueRect(int* rect)
{
    rect[0] = S(52);
    rect[1] = S(397);
    rect[2] = S(52 + 296) - S(52);
    rect[3] = S(397 + 68) - S(397);
}

int EncounterRewardCardX(int k, int n)
{
    // The cards stand side by side, a little apart, while the screen's width holds them (four do), and closer,
    // each over the right of the one before, past that. The row is centred on the screen, so that however many
    // cards it holds its first card and that card's name begin inside the screen's left edge.
    constexpr int kWidth = 80, kApart = 82;
    const int step = n <= 1 ? 0 : std::min(kApart, (320 - kWidth) / (n - 1));
    return 160 - ((n - 1) * step + kWidth) / 2 + step * k;
}

int PickEncounterRewardCards(int reward_level, int wizard_colour, int* cards, int max_cards)
{
    int budget = reward_level, n = 0;
    for (int pick = 0; budget > 0 && n < max_cards; ++pick) {
        int card = random_reward_card(wizard_colour, pick % 2 == 0 ? 3 : 1);
        if (pick < 3 && global_ante_cards[1][pick] != -1) card = global_ante_cards[1][pick];
        if (card == -1) break;
        cards[n++] = card;
        budget -= card_rarity(card) + ((global_cards_data[card].flags & 0x400) != 0 ? 1 : 0);
    }
    return n;
}

int ApplyEncounterSpecialRewards(int creature_type, int flags)
{
    const MonsterDefinition& d = EncounterCreature(creature_type);
    const int opening = FindCardIndexByCsvid(d.opening_card);
    int applied = 0;
    if (flags & 0x1) {
        PromiseNextDuelLife(g_life[0] - g_player_starting_life);
        show_reward(creature_type, EncounterLine(AdvLine(g_adv_encounter_postduel, 16), g_life[0]), -1);
        applied |= 0x1;
    }
    if (flags & 0x800) {
        const int life = 1 + internal_rand(4);
        PromiseNextDuelLife(life);
        show_reward(creature_type, EncounterLine(AdvLine(g_adv_encounter_postduel, 17), life), -1);
        applied |= 0x800;
    }
    if (flags & 0x402) {
        carry_player_away();
        show_reward(creature_type, AdvLine(g_adv_encounter_postduel, 18), -1);
        applied |= flags & 0x402;
    }
    if ((flags & 0x4) && opening != -1) {
        const std::string joined = join_pool(POOL_GAIN_CREATURE_CARD, opening) ? EncounterLine(AdvLine(g_adv_encounter_postduel, 19), card_name(opening))
                                                      : CollectionFullWords(&opening, 1);
        show_reward(creature_type, joined, opening);
        applied |= 0x4;
    }
    // The first turn and a card in play share the promise's one place: a reward the keeper cannot hold beside one
    // already promised is neither given nor said.
    if ((flags & 0x10) && PromiseNextDuelFirstTurn()) {
        show_reward(creature_type, AdvLine(g_adv_encounter_postduel, 20), -1);
        applied |= 0x10;
    }
    if ((flags & 0x20) && opening >= 6 && PromiseNextDuelCard(opening)) {
        show_reward(creature_type, EncounterLine(AdvLine(g_adv_encounter_postduel, 21), card_name(opening)), opening);
        applied |= 0x20;
    }
    if (flags & 0x180) {
        const int artifact = PickRandomCardMatchingTypeAndColor(CARD_TYPE_ARTIFACT, 1);
        if (artifact >= 6 && (global_cards_data[artifact].type & CARD_TYPE_ARTIFACT) != 0 && PromiseNextDuelCard(artifact)) {
            show_reward(creature_type, EncounterLine(AdvLine(g_adv_encounter_postduel, 21), card_name(artifact)), artifact);
            applied |= flags & 0x180;
        }
    }
    if (flags & 0x200) {
        g_food += 20 + internal_rand(30);
        show_reward(creature_type, AdvLine(g_adv_encounter_postduel, 22), -1);
        applied |= 0x200;
    }
    if (flags & 0x40) {
        show_reward(creature_type, AdvLine(g_adv_encounter_postduel, 23), -1);
        for (int ask = 0; ask < kBrowserAsks; ++ask) {
            const int card = RunCardBrowser(AdvLine(g_adv_encounter_postduel, 25), 0x3F, -1, ask == 0 ? 1 : 0, 0);
            if (card >= 0) {
                add_to_pool(POOL_GAIN_FREE_CARD, card);
                break;
            }
        }
        applied |= 0x40;
    } else if (flags & 0x1000) {
        show_reward(creature_type, AdvLine(g_adv_encounter_postduel, 24), -1);
        const int picked = show_deck(g_active_player, deck, CARD_POOL_ENTRIES, AdvLine(g_adv_encounter_postduel, 25), 1, "");
        if (picked >= 0 && picked < CARD_POOL_ENTRIES && deck[picked] != -1) add_to_pool(POOL_GAIN_COPY_OF_A_CARD, deck[picked] & 0xFFF);
        applied |= 0x1000;
    } else if (flags & 0x8) {
        Gold += 100;
        show_reward(creature_type, AdvLine(g_adv_encounter_postduel, 26), -1);
        applied |= 0x8;
    }
    // A card chosen that the full collection had no room for is said before the rewards go on.
    tell_turned_away();
    return applied;
}

void LearnPlayerDeck(int wizard_colour, int reward_level)
{
    if (wizard_colour < 0 || wizard_colour >= 7) return;
    const int d = g_valdrenne_difficulty < 0 ? 0 : g_valdrenne_difficulty;
    if (internal_rand(64 / (d + 1)) < reward_level) g_opponent_deck_color_filter_by_color[wizard_colour] = g_deck_color_bitmap;
    if (internal_rand(128 / (d + 1)) < reward_level) g_duel_special_rules_by_color[wizard_colour] = g_analyzed_deck_special_rules;
}

void SettleEncounterRewards(int creature_type, int wizard_colour, int reward_level, bool special_rules)
{
    int cards[ENCOUNTER_MOST_REWARD_CARDS];
    const int n = PickEncounterRewardCards(reward_level, wizard_colour, cards, ENCOUNTER_MOST_REWARD_CARDS);
    show_cards_won(cards, n);
    give_cards_or_clue(creature_type);
    tell_turned_away();
    RecountDeckCardTotals();
    if (g_deck_total_card_count > 449) ShowEncounterMessage(EncounterLine(AdvLine(g_adv_encounter_postduel, 31), g_deck_total_card_count), -1, 256);

    const MonsterDefinition& d = EncounterCreature(creature_type);
    int flags = special_rules ? d.reward_flags : 0;
    if (internal_rand(40) < reward_level) {
        give_amulet(wizard_colour);
    } else if (special_rules && d.reward_flags == 0) {
        flags = (1 << internal_rand(12)) & 0x1a19;
    }
    if (flags != 0) {
        PlaySoundEffectOnChannel("x:sound\\treasure.wav", ADVENTURE_SOUND_EFFECT_SLOT, 100, 100, 0);
        DrawEncounterSpecialRewardScreen(creature_type);
        ApplyEncounterSpecialRewards(creature_type, flags);
    }
    LearnPlayerDeck(wizard_colour, reward_level);
}
