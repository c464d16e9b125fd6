/*
 * Plays a visit to a lair, from the dissolve onto its backdrop to the card that may be won there.
 * RunLairExplorationEvent drives it: it draws some candidate cards, has ChooseLairEventKind settle
 * what happens, and runs that event through menus, riddles, purchases or a duel. Most events only
 * set a prize, which is handed over in one place after the switch; -1 means there is none. Gold,
 * amulets, the card pool and the duel's ante are shared globals, so they are changed before the
 * status strip is drawn again. The backdrop is prepared on page 1 before it is restored to the
 * view.
 */
#include "adventure/lair_events.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "adventure/adventure_input.h"
#include "adventure/adventure_sound.h"
#include "adventure/adventure_card_drawing.h"
#include "adventure/adventure_debug_menu.h"
#include "adventure/card_browser.h"
#include "adventure/encounter_utilities.h"
#include "adventure/creature_decks.h"
#include "adventure/duel_launch.h"
#include "adventure/encounter_rewards.h"
#include "adventure/adventure_text_files.h"
#include "adventure/adventure_ui.h"
#include "adventure/card_shop.h"
#include "adventure/new_game.h"
#include "adventure/pool_gains.h"
#include "adventure/shop_screen.h"
#include "adventure/valdrenne.h"
#include "adventure/screen_kit.h"
#include "adventure/screen_opening.h"
#include "adventure/visit_screen.h"
#include "adventure/wiseman_advice.h"
#include "adventure/world_panels.h"
#include "adventure/world_records.h"
#include "art/fileio.h"
#include "art/opt57_valdrenne_core.h"
#include "art/opt57_valdrenne_ui_fx.h"
#include "art/text.h"
#include "data/card_csv.h"
#include "data/carddata.h"
#include "data/checked_format.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel_card_state.h"
#include "duel/duel_globals.h"
#include "duel/duel_handoff.h"
#include "duel/duel_support.h"
#include "duel/next_duel_promises.h"
#include "win32/magsnd_sdl_adapter.h"


namespace {

const char* lair_text(int n)
{
    return AdvTextLine(g_adv_lair, n);
}

// RIDDLE's question of the five cards when the card has no generic cost.
constexpr int kRiddleColouredCostOnlyLine = 17;

const char* riddle_text(int n)
{
    return AdvTextLine(g_adv_riddle, n);
}

const char* monsterlair_text(int n)
{
    return AdvTextLine(g_adv_monsterlair, n);
}

// The upper bound for random draws of cards: the rows at the table's tail stay out of riddles and
// prizes drawn with it.
int sold_rows()
{
    return g_card_count - SHOP_UNSOLD_TAIL_ROWS;
}

bool available(int card)
{
    return GetCardAvailabilityMask(card) != 0;
}

void append_newline(char* text, size_t size)
{
    const size_t n = std::strlen(text);
    // A text that already ends in a line break is left alone, so the call may be repeated; an
    // empty text becomes a single break. The break and the terminator must both fit, otherwise
    // nothing changes.
    if (n + 1 < size && (n == 0 || text[n - 1] != '\n')) {
        text[n] = '\n';
        text[n + 1] = '\0';
    }
}

// A question over the lair: its box stays above the status strip, and leaves nothing behind for the next one.
int menu(const char* text, int x, int y)
{
    char buffer[2048];
    // The text is copied because the line break is added in place, and the callers also pass texts
    // they do not own. Anything beyond 2047 characters is cut.
    std::snprintf(buffer, sizeof buffer, "%s", text);
    append_newline(buffer, sizeof buffer);
    return AskTextMenuOverScreen(buffer, x, y);
}

void copy(char* out, size_t size, const char* text)
{
    std::snprintf(out, size, "%s", text != nullptr ? text : "");
}

// The rare prize of a lair of the colour: one time in three an artifact, else a card of the colour.
int pick_rare_prize(int colour)
{
    for (int draw = 0; draw < LAIR_DRAW_LIMIT / 10; ++draw) {
        const int card = internal_rand(3) == 0 ? PickRandomCardMatchingTypeAndColor(CARD_TYPE_ARTIFACT, CARD_COLOR_COLORLESS)
                                               : PickRandomCardMatchingTypeAndColor(0x3F, 1 << colour);
        // The range is tested first because the lookups below index the card table with the
        // number; a failed pick comes back negative.
        if (card < 0 || card >= CARD_FIXED_ROWS) continue;
        if (GetCardRarity(card) != 3 || GetRemainingAllowedCardCopies(card) < 0) continue;
        if ((global_cards_data[card].flags & 0x900) != 0 || !available(card)) continue;
        return card;
    }
    std::fprintf(stderr, "valdrenne: no rare prize fits a lair of colour %d\n", colour);
    // The caller takes -1 as no prize, so a lair without a fitting card still runs its event.
    return -1;
}

// Answers a position in the pool, not a card number. An entry keeps the card in its low 12 bits,
// hence the mask before each lookup, and -1 marks an empty entry. Cards of rarity below 2 are
// passed over, and -1 comes back when the draws run out.
int pick_pool_card()
{
    for (int draw = 0; draw < LAIR_DRAW_LIMIT; ++draw) {
        const int index = internal_rand(CARD_POOL_ENTRIES);
        const int32_t e = deck[index];
        if (e == -1 || GetCardRarity(e & 0xFFF) < 2 || !available(e & 0xFFF)) continue;
        return index;
    }
    return -1;
}

int pick_free_card(int colour)
{
    // The coin is tossed once for the whole call. If it fails, or if no draw fits, the land below
    // is given, so this function has a card for colours 1 to 5: rows 0 to 4.
    if (internal_rand(2) == 0) {
        for (int draw = 0; draw < LAIR_DRAW_LIMIT; ++draw) {
            const int card = internal_rand(sold_rows());
            const CardData& row = global_cards_data[card];
            if (!IsCardColorCompatibleWithMask(row.colors, 1 << colour, 1)) continue;
            if ((row.flags & 0x100) != 0 || !available(card)) continue;
            return card;
        }
    }
    return colour - 1;  // the basic land of the lair's colour
}

void play_card_sound(int card)
{
    static const char* const kLands[6] = {"x:DuelSounds\\grey.wav", "x:DuelSounds\\black.wav", "x:DuelSounds\\blue.wav",
                                          "x:DuelSounds\\green.wav", "x:DuelSounds\\red.wav", "x:DuelSounds\\white.wav"};
    const char* path = "x:sound\\treasure.wav";
    if (card >= 0 && card < CARD_TABLE_ROWS) {
        const CardData& row = global_cards_data[card];
        // The order of the tests decides for a card with several type bits: an artifact creature
        // sounds as a creature. A card outside the table keeps the treasure sound.
        if (row.type & CARD_TYPE_CREATURE)
            path = "x:DuelSounds\\summon.wav";
        else if (row.type & CARD_TYPE_ARTIFACT)
            path = "x:DuelSounds\\artifact.wav";
        else if (row.type & CARD_TYPE_ENCHANTMENT)
            path = "x:DuelSounds\\enchant.wav";
        else if (row.type & CARD_TYPE_INSTANT)
            path = "x:DuelSounds\\instant.wav";
        else if (row.type & CARD_TYPE_INTERRUPT)
            path = "x:DuelSounds\\interupt.wav";
        else if (row.type & CARD_TYPE_SORCERY)
            path = "x:DuelSounds\\sorcery.wav";
        else if (row.type & CARD_TYPE_LAND)
            path = kLands[single_color_test_bit_to_color_t(row.colors)];
    }
    PlaySoundEffectOnChannel(path, ADVENTURE_SOUND_EFFECT_SLOT, 100, 100, 0);
}

// Shows a card the player gets or was asked about: the large view, or the duel's preview while a duel runs.
void show_card(int card, int colour, const char* caption)
{
    ShowCardImageOrUpdatePreview(card, colour, caption);
}

// The card found, shown over the lair's view alone (whatever the event drew there before, the cards a beast
// guards or a duel's screens, does not stay under it), with the pool's count that holds it; a card the full
// collection has no room for is named after it.
void give_prize(int card, int colour)
{
    play_card_sound(card);
    // Input left from the last menu is dropped here, so that the click which closed it does not
    // also end the wait on the card.
    ClearInputAndWaitForMouseRelease();
    // The card joins before the screen is redrawn, which is how the count shown can include it. -1
    // means the collection refused it; the card is still shown, and the refusal is told
    // afterwards.
    const bool joined = GiveCardToPool(POOL_GAIN_LAIR_PRIZE, card | CARD_POOL_OUTSIDE_DECK) != -1;
    RecountDeckCardTotals();
    DrawLairScreen(colour);
    show_card(card, 208, lair_text(18));
    WaitForInputEventUnlessBlocked();
    if (!joined) menu(CollectionFullWords(&card, 1).c_str(), 90, 100);
}

// The words of what befell the purse or the amulets, once it has befallen them: the status strip under the words
// shows what they tell.
void tell_over_strip(const char* text)
{
    DrawAdventureInterfaceLayout(1);
    menu(text, 90, 100);
}

bool treasure_luck()
{
    // An even chance while g_siege_timer is 128 or more; below that the answer is yes whatever the
    // draw.
    return internal_rand(2) == 1 || g_siege_timer < 128;
}

void buy_amulets()
{
    PlaySoundEffectOnChannel("x:sound\\treasure.wav", ADVENTURE_SOUND_EFFECT_SLOT, 100, 100, 0);
    // Gold is tested again before each offer, so it cannot fall below zero here: 450 gold allows
    // two purchases and leaves 50.
    while (Gold >= 200) {
        char text[1024] = "";
        copy(text, sizeof text, lair_text(3));
        append_newline(text, sizeof text);
        std::strncat(text, lair_text(4), sizeof text - std::strlen(text) - 1);
        append_newline(text, sizeof text);
        for (int c = 1; c <= 5; ++c) {
            const size_t used = std::strlen(text);
            // The names count from 1 and the inventory from 0, hence c beside c - 1. Each line is
            // written at the end of the text so far, within what is left of the buffer.
            checked_sprintf(text + used, sizeof text - used, lair_text(5), g_adv_amuletnames[c], g_amulet_inventory[c - 1]);
            append_newline(text, sizeof text);
        }
        // The gold it asks for stays in sight on the strip below, and the strip follows each purchase.
        const int option = AskTextMenuOverScreen(text, 90, 100);
        // Answers 1 to 5 are the amulets; any other answer ends the buying before gold is taken.
        if (option <= 0 || option > 5) break;
        Gold -= 200;
        ++g_amulet_inventory[option - 1];
        DrawAdventureInterfaceLayout(1);
    }
}

// ---- the riddle ----------------------------------------------------------------------------------------------------

int riddle_pool_card(int kind)
{
    for (int draw = 0; draw < LAIR_DRAW_LIMIT; ++draw) {
        const int card = internal_rand(sold_rows());
        const CardData& row = global_cards_data[card];
        if ((row.set_bits & 0xC1) == 0) continue;
        // Kind 2 asks about the cost, so any type of card will do; the other kinds need a
        // creature.
        if (kind != 2 && (row.type & CARD_TYPE_CREATURE) == 0) continue;
        return card;
    }
    return -1;
}

// Whether another card lacks what the riddle asks about the card.
bool lacks_property(int other, int card, int kind)
{
    const CardData& a = global_cards_data[card];
    const CardData& b = global_cards_data[other];
    switch (kind) {
    case 0: return b.power != a.power;
    case 1: return b.toughness != a.toughness;
    // A wrong choice has the same colours and another coloured cost, so the colour alone does not
    // tell the cards apart.
    case 2: return b.colors == a.colors && b.colored_cost != a.colored_cost;
    case 3: return (b.abilities & 0x20) == 0;
    // Another card may have a landwalk of its own, as long as it shares none of these bits with
    // the card asked about.
    case 4: return (b.abilities & a.abilities & 0x1F) == 0;
    default: return !CardHasRiddleProperty(other, kind);
    }
}

const char* landwalk_name(int card)
{
    const uint32_t a = global_cards_data[card].abilities;
    // With several of the bits set, the first one tested gives the name: 0x0A holds 0x8 and 0x2,
    // and 0x2 is tested first, so the answer is 2. Index 1 is what remains when none of the four
    // is set.
    const int colour = (a & 0x10) ? 5 : (a & 0x4) ? 3 : (a & 0x2) ? 2 : (a & 0x8) ? 4 : 1;
    return g_adv_landwalks[colour];
}

}  // namespace

int CardHasRiddleProperty(int card, int kind)
{
    if (card < 0 || card >= CARD_TABLE_ROWS) return 0;
    const CardData& row = global_cards_data[card];
    // Indexed by kind. The first three are unused fillers, since those kinds are answered from the
    // card's numbers and not from its ability bits.
    static const uint32_t kBits[9] = {0, 0, 0, 0x20, 0x1F, 0x200, 0x40, 0x100, 0x80};
    switch (kind) {
    // A power outside 1 to 16383 makes no riddle, so neither 0 nor a larger stored value is asked
    // about.
    case 0: return row.power >= 1 && row.power <= 16383;
    case 1: return row.toughness >= 1 && row.toughness <= 16383;
    case 2: return row.colored_cost > 0 && row.generic_cost != -1;
    // The range of kind is tested before the table is read, so an unknown kind simply answers 0.
    default: return kind >= 3 && kind <= 8 && (row.abilities & kBits[kind]) != 0;
    }
}

int RiddleDirectAnswer(int card, int kind)
{
    const CardData& row = global_cards_data[card];
    // The card must be a valid row, as nothing is checked here. The value doubles as the number of
    // the menu line: a coloured cost of 2 and a generic cost of 7 make 9, which becomes 8, the
    // "8+" line.
    int value = kind == 0 ? row.power : kind == 1 ? row.toughness : row.colored_cost + row.generic_cost;
    return value < 0 ? 0 : value > 8 ? 8 : value;
}

int PickRandomRareAvailableCard()
{
    for (int draw = 0; draw < LAIR_DRAW_LIMIT; ++draw) {
        const int card = internal_rand(sold_rows());
        // Rarity above 3 is accepted too, unlike in pick_rare_prize, and the colour does not
        // matter.
        if (GetCardRarity(card) >= 3 && available(card)) return card;
    }
    std::fprintf(stderr, "valdrenne: no rare card found for a prize\n");
    return -1;
}

const char* GetLairName(int n)
{
    return AdvTextLine(g_adv_lair_names, n);
}

EncodedSprite* LoadDialogBoxFrameSprites(const char* path, int normal_colour, int selected_colour)
{
    // The old bank is released through its first entry before the same array is filled again.
    // Pointers into it, including one returned by an earlier call, are invalid from here on.
    if (g_dialog_box_sprite_count > 0) FreeSpriteBlob(g_dialog_box_sprite_bank[0]);
    g_dialog_box_sprite_count = ReadSpriteEntryPointers(g_dialog_box_sprite_bank, path);
    g_text_menu_color_normal = normal_colour;
    g_text_menu_color_selected = selected_colour;
    return g_dialog_box_sprite_count > 0 ? g_dialog_box_sprite_bank[0] : nullptr;
}

void BuildCardRiddleText(int card, int kind, int direct, const int* choices, char* text, size_t size)
{
    if (text == nullptr || size == 0) return;
    // Emptied before the card is checked, so an invalid card leaves an empty text and not what the
    // buffer held before.
    text[0] = '\0';
    if (card < 0 || card >= CARD_TABLE_ROWS) return;
    char name[64];
    copy(name, sizeof name, AdventureCardName(card));
    if (direct) {
        if (kind <= 2) {
            // The question and the numbers to answer with, nothing between them.
            checked_sprintf(text, size, riddle_text(kind), name);
            // The first break closes the question. After it, line k stands for the number k, which
            // lets the menu's answer be compared directly with RiddleDirectAnswer.
            std::strncat(text, "\n 0\n 1\n 2\n 3\n 4\n 5\n 6\n 7\n 8+\n", size - std::strlen(text) - 1);
        } else {
            // Kinds 3 to 8 share one question and one list of abilities. The answer is later used
            // as a bit number in the card's abilities, so the order of the lines in that text
            // matters.
            checked_sprintf(text, size, riddle_text(3), name);
            append_newline(text, size);
            std::strncat(text, riddle_text(4), size - std::strlen(text) - 1);
            append_newline(text, size);
        }
        return;
    }
    const CardData& row = global_cards_data[card];
    const int colour = single_color_test_bit_to_color_t(row.colors);
    switch (kind) {
    case 0: checked_sprintf(text, size, riddle_text(7), static_cast<int>(row.power)); break;
    case 1: checked_sprintf(text, size, riddle_text(8), static_cast<int>(row.toughness)); break;
    case 2:
        // A card with no generic cost costs its coloured mana alone: "and 0 more" is not a question a player asks.
        if (row.generic_cost == 0)
            checked_sprintf(text, size, riddle_text(kRiddleColouredCostOnlyLine), static_cast<int>(row.colored_cost),
                            g_adv_mananames[colour]);
        else
            checked_sprintf(text, size, riddle_text(9), static_cast<int>(row.colored_cost), g_adv_mananames[colour],
                            static_cast<int>(row.generic_cost));
        break;
    case 3: copy(text, size, riddle_text(10)); break;
    case 4: checked_sprintf(text, size, riddle_text(11), landwalk_name(card)); break;
    default: copy(text, size, riddle_text(7 + kind)); break;
    }
    append_newline(text, size);
    // The lines follow the order of choices, so the answer to the menu is an index into that
    // array. A null array leaves the question alone.
    for (int k = 0; k < 5 && choices != nullptr; ++k) {
        const size_t used = std::strlen(text);
        std::snprintf(text + used, size - used, " %s.\n", AdventureCardName(choices[k]));
    }
}

int RunCardRiddleChallenge()
{
    // Ten equally likely slots: the cost question, kind 2, stands twice and comes up two times in
    // ten, the others once.
    static const int kKinds[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 2};
    int kind = 2, card = -1;
    for (int round = 0; round < 200 && card == -1; ++round) {
        kind = kKinds[internal_rand(10)];
        // After four misses a new kind is drawn, so a kind that few cards fit does not hold up the
        // search. At most 800 candidates are tried.
        for (int tries = 0; tries < 4; ++tries) {
            const int candidate = riddle_pool_card(kind);
            if (candidate >= 0 && CardHasRiddleProperty(candidate, kind)) {
                card = candidate;
                break;
            }
        }
    }
    if (card == -1) {
        std::fprintf(stderr, "valdrenne: no card fits a riddle\n");
        // To the caller this is the same as a wrong answer.
        return 0;
    }
    char text[2048] = "";
    bool right = false;
    // The line shown after a wrong answer: 6 for the direct question, changed to 16 when the
    // player chose among cards.
    int wrong_caption = 6;
    // The harder form, without cards to choose from, grows with the difficulty: at 0 it does not
    // occur, at 1 it comes one time in four, at 3 three times in four.
    if (internal_rand(4) < g_valdrenne_difficulty) {
        BuildCardRiddleText(card, kind, 1, nullptr, text, sizeof text);
        const int answer = AskTextMenuOverScreen(text, 80, 100);
        // The range test keeps the shift defined and makes a cancelled menu a wrong answer. Any
        // ability the card has counts, not just the kind drawn: answer 5 tests 0x20, the bit of
        // kind 3.
        if (kind <= 2)
            right = answer == RiddleDirectAnswer(card, kind);
        else
            right = answer >= 0 && answer < 31 && (global_cards_data[card].abilities & (1u << answer)) != 0;
    } else {
        wrong_caption = 16;
        // -1 marks a place still to be filled, and the draws for a place go on only while it holds
        // that.
        int choices[5] = {-1, -1, -1, -1, -1};
        const int place = internal_rand(5);
        choices[place] = card;
        for (int k = 0; k < 5; ++k) {
            if (k == place) continue;
            for (int draw = 0; draw < LAIR_DRAW_LIMIT && choices[k] == -1; ++draw) {
                const int other = riddle_pool_card(kind);
                if (other < 0 || other == card || !lacks_property(other, card, kind)) continue;
                bool taken = false;
                // The scan covers all five places, the right card's included, so a drawn card is
                // not listed twice.
                for (int j = 0; j < 5; ++j) taken |= choices[j] == other;
                if (!taken) choices[k] = other;
            }
            if (choices[k] == -1) choices[k] = card == 0 ? 1 : 0;  // a land: never the answer to a creature's riddle
        }
        BuildCardRiddleText(card, kind, 0, choices, text, sizeof text);
        const int answer = AskTextMenuOverScreen(text, 80, 100);
        right = answer == place;
    }
    show_card(card, right ? 206 : 188, riddle_text(right ? 5 : wrong_caption));
    WaitForInputEventUnlessBlocked();
    return right ? 1 : 0;
}

// ---- the ante duel ------------------------------------------------------------------------------------------------------

namespace {

// The room of the guarded cards on the 320 x 240 grid: from right of the question to the view's right edge (two
// cards side by side, more fanned), from a little below the view's top to its lower edge, above the status strip.
constexpr int kGuardedLeft = 122, kGuardedRight = 288, kGuardedTop = 26, kGuardedBottom = 162;
constexpr int kGuardedCardW = 80, kGuardedCardH = 112;
// The question's left edge (320 x 200 units) at the view's left, in the smaller menu font, left of the cards.
constexpr int kGuardQuestionX = 38;
constexpr int kGuardQuestionFont = 1;

}  // namespace

void LairGuardedCardPlace(int i, int n, int* x, int* y)
{
    // The slack left once one card is placed: 288 - 122 - 80 = 86 across and 162 - 26 - 112 = 24
    // down. The steps between cards share it out.
    const int room_x = kGuardedRight - kGuardedLeft - kGuardedCardW, room_y = kGuardedBottom - kGuardedTop - kGuardedCardH;
    // The last card stands at the right edge and the others step back from it. Two cards step by
    // 82 and 12, to (126, 26) and (208, 38). Four step by 28 and 8, to x 124, 152, 180 and 208,
    // the last one ending at 162. A single card has no step, which also avoids dividing by zero.
    const int step_x = n > 1 ? std::min(kGuardedCardW + 2, room_x / (n - 1)) : 0;
    const int step_y = n > 1 ? std::min(12, room_y / (n - 1)) : 0;
    *x = kGuardedRight - kGuardedCardW - step_x * (n - 1 - i);
    *y = kGuardedTop + step_y * i;
}

void RunRandomCreatureAnteDuel(int tier, int n)
{
    // The count is held to the size of the ante arrays, which the loops below index with it.
    if (n < 1) n = 1;
    if (n > DUEL_ANTE_ENTRIES) n = DUEL_ANTE_ENTRIES;
    int cards[DUEL_ANTE_ENTRIES];
    for (int i = 0; i < n; ++i) {
        // A failed pick stays in the array as -1 and keeps its place; the loops that draw and hand
        // over the cards pass over it.
        cards[i] = PickRandomRareAvailableCard();
        int x = 0, y = 0;
        LairGuardedCardPlace(i, n, &x, &y);
        if (cards[i] >= 0) DrawAdventureCard(cards[i], x, y, 1, "");
    }
    int type = 0;
    // Types above 54 are drawn again, up to 100 times. If none fits, type 0 is taken, so the duel
    // has an opponent in any case.
    for (int draw = 0; draw < 100; ++draw) {
        type = PickRandomCreatureTypeForWizardTier(0, tier);
        if (type <= 54) break;
    }
    if (type > 54) type = 0;
    const int line = tier == 13 ? 0 : tier == 16 ? 1 : tier == 18 ? 2 : 3;
    char text[1024];
    checked_sprintf(text, sizeof text, monsterlair_text(line), BuildCreatureNameWithArticle(type));
    append_newline(text, sizeof text);
    std::strncat(text, monsterlair_text(4), sizeof text - std::strlen(text) - 1);
    // The question stands left of the cards it is about, its words wrapped to the room there.
    const int32_t font = g_page0_window_bounds.font_slot;
    // The wrapping and the menu both run with this font set. It is put back before the answer is
    // looked at, so that a refusal restores it too.
    g_page0_window_bounds.font_slot = kGuardQuestionFont;
    const int question_left = kGuardQuestionX * global_screen_width / 320;
    // Pixels from the question's left edge to the leftmost card, less the menu's frame on both
    // sides and a gap of 16. On a screen 640 wide the question starts at 38 * 640 / 320 = 76.
    const int room = ScaleUiCoordinateFrom320(kGuardedLeft) - 2 * TEXT_MENU_FRAME_REACH - question_left - 16;
    char question[1024];
    WrapTextMenuCaption(text, question, sizeof question, room);
    const int answer = menu(question, kGuardQuestionX, 100);
    g_page0_window_bounds.font_slot = font;
    // Any answer but 1 declines: no duel is set up and the guarded cards are not given.
    if (answer != 1) return;
    LoadCreatureDuelDeck(type, 0, 0, -1);
    g_current_encounter_color = single_color_test_bit_to_color_t(static_cast<uint8_t>(g_valdrenne_monster_definitions[type].colours));
    g_encounter_opening_hand_size_modifier = 0;
    g_current_encounter_strength = 3;
    // Both sides are cleared before the guarded cards go to side 1. Side 0 therefore stakes
    // nothing, and entries from n on stay empty, whatever an earlier duel left there.
    for (auto& side : global_ante_cards)
        for (int& e : side) e = -1;
    for (int i = 0; i < n; ++i) global_ante_cards[1][i] = cards[i];
    if (RunDuelEngine(nullptr, type) != 0) {
        ShowFullScreenPicture("winbak01.pic", 0);
        PlayDuelMusic(1);
        // At the places of the reward screen's cards: side by side, as the guarded cards are a few. Those the full
        // collection has no room for are named under the words of the treasure.
        int turned_away[DUEL_ANTE_ENTRIES], n_turned_away = 0;
        for (int i = 0; i < n; ++i) {
            if (cards[i] < 0) continue;
            const int rarity = GetCardRarity(cards[i]);
            DrawAdventureCard(cards[i], EncounterRewardCardX(i, n), 16 + internal_rand(10), 1, CardRarityWord(rarity));
            // The cards are handed over here, one by one, so a full collection can refuse some and
            // take others.
            if (GiveCardToPool(POOL_GAIN_LAIR_GUARDED, cards[i] | CARD_POOL_OUTSIDE_DECK) == -1 && n_turned_away < DUEL_ANTE_ENTRIES)
                turned_away[n_turned_away++] = cards[i];
        }
        const std::string words = std::string(monsterlair_text(5)) + "\n" + CollectionFullWords(turned_away, n_turned_away);
        RunTextMenuAtScaled(words.c_str(), 64, 150);
    } else {
        // A lost or conceded duel says so before the world comes back: the player antes nothing and loses nothing,
        // but a return without a word reads as if the duel had never been.
        ShowFullScreenPicture("losedul2.pic", 0);
        ShowDefeatNotice(type);
        WaitForInputEventUnlessBlocked();
    }
    sound_stop(ADVENTURE_SOUND_MUSIC_SLOT);
}

// ---- the lair screen -----------------------------------------------------------------------------------------------------

const char* LairBackdropPicture(int colour)
{
    static const char* const kBackdrops[6] = {"0333.pic", "0333.pic", "0873.pic", "0281.pic", "0329.pic", "0569.pic"};
    // Entry 0 repeats entry 1, and a colour outside 1 to 5 falls back to entry 1 as well.
    return kBackdrops[colour < 1 || colour > 5 ? 1 : colour];
}

void LoadLairBackdrop(const char* picture)
{
    const int top = global_screen_height - VISIT_BACKDROP_H;
    // The picture is loaded into the bottom rows of page 1 and then stretched within that page to
    // the place it has in the view, so what page 1 held there is lost.
    LoadPcxResource(1, 0, top, picture, nullptr);
    const int x = ScaleUiCoordinate(VISIT_BACKDROP_X), y = ScaleUiCoordinate(VISIT_BACKDROP_Y);
    const int w = ScaleUiCoordinate(VISIT_BACKDROP_W), h = ScaleUiCoordinate(VISIT_BACKDROP_H);
    ScreenKitStretch(1, 0, top, VISIT_BACKDROP_W, VISIT_BACKDROP_H, 1, x, y, w, h);
    PageBounds one = ScreenKitPage(1, 0);
    // The overlays are drawn after the stretch, so they are not scaled along with the picture.
    DrawVisitScreenOverlays(&one);
}

void DrawLairScreen(int colour)
{
    RedrawAdventureInterface();
    LoadLairBackdrop(LairBackdropPicture(colour));
    RestoreVisitBackdrop();
}

void ShowLairBackdropTransition(const char* picture)
{
    // What the lair holds (its card, its words) comes once the dissolve and the pause on the bare picture are over.
    PlayScreenOpening(SCREEN_OPENING_LAIR_DISSOLVE, [](const void* what) {
        // The function captures nothing; the picture's name reaches it through the untyped
        // argument.
        LoadLairBackdrop(static_cast<const char*>(what));
        const int x = ScaleUiCoordinate(VISIT_BACKDROP_X), y = ScaleUiCoordinate(VISIT_BACKDROP_Y);
        const int w = ScaleUiCoordinate(VISIT_BACKDROP_W), h = ScaleUiCoordinate(VISIT_BACKDROP_H);
        // The dissolve needs both the prepared page and the window's device context. Without them
        // it is skipped, and the restore below is still carried out.
        if (g_graphics_pages[1] != nullptr && global_main_hdc != nullptr)
            BlitRectByRandomTileOrder(global_main_hdc, x, y, w, h, 5, 5, g_graphics_pages[1]->dc, x, y);
        RestoreVisitBackdrop();
        DelayUiTicks(45);
    }, picture);
}

int ChooseLairEventKind()
{
    // A kind forced from the debug menu is taken as it is, even when a promise is pending.
    if (g_debug_lair_event_type != -1) return g_debug_lair_event_type;
    // The timer divided by 4 must be a multiple of 3: at 0 to 3 something happens, at 4 to 11 the
    // visit gives only the free card, at 12 to 15 something happens again.
    if (((g_monster_timer >> 2) % 3) != 0) return 0;
    int kind = 5 + internal_rand(14);
    const bool promised = NextDuelPromisePending() != 0;
    // Kinds 11 and 17 each make a promise for the next duel, so they are drawn again while one is
    // pending. The draw covers 5 to 18; after 100 tries kind 6, the riddle, stands in.
    for (int draw = 0; draw < 100 && promised && (kind == 11 || kind == 17); ++draw) kind = 5 + internal_rand(14);
    if (promised && (kind == 11 || kind == 17)) kind = 6;
    return kind;
}

int GiveCardToLairSpirit(int card)
{
    const int lost = RemoveCardFromPool(card, -1, POOL_REMOVAL_LAIR_SPIRIT);
    // The life is promised only once a card has really gone, so a failed removal earns nothing.
    if (lost >= 0) PromiseNextDuelLife(5);
    return lost;
}

int RunLairExplorationEvent(int colour)
{
    // The colour serves as a shift, a card row and a text line further on, so it is brought into
    // range before anything uses it.
    if (colour < 1 || colour > 5) colour = 1;
    ShowLairBackdropTransition(LairBackdropPicture(colour));
    // Both picks are made before the kind is known, though only some events use them. Either may
    // be -1, and the places that use them allow for it.
    const int rare_prize = pick_rare_prize(colour);
    const int pool_index = pick_pool_card();
    const int kind = ChooseLairEventKind();
    // The quiet visit: a card is handed over, with no announcement and no journal entry.
    if (kind == 0) {
        give_prize(pick_free_card(colour), colour);
        return 0;
    }
    AddJournalEntry(5, kind);
    char text[2048];
    checked_sprintf(text, sizeof text, lair_text(0), GetLairName(kind));
    menu(text, 90, 100);
    // One visit in four carries this extra card. Many events give it as their ending; in the
    // others it goes unused.
    const int bonus = internal_rand(4) == 0 ? PickRandomRareAvailableCard() : -1;
    int prize = -1;
    switch (kind) {
    case 5: {
        // Without a place to tell about, the visit turns into the riddle below, although it was
        // announced and entered in the journal as kind 5.
        const int slot = PickWisemanCastleDungeonSlotForHint();
        if (slot >= 0) {
            RevealRandomCastleDungeonClue(slot);
            prize = bonus;
            break;
        }
        [[fallthrough]];
    }
    case 6: prize = RunCardRiddleChallenge() ? rare_prize : bonus; break;
    case 7:
        if (treasure_luck()) {
            PlaySoundEffectOnChannel("x:sound\\treasure.wav", ADVENTURE_SOUND_EFFECT_SLOT, 100, 100, 0);
            Gold += 500;
            tell_over_strip(lair_text(1));
        } else {
            // Integer halving: 75 gold leaves 37. The loss is made up for with a rare card, while
            // the lucky branch gives gold alone.
            Gold /= 2;
            tell_over_strip(lair_text(2));
            prize = PickRandomRareAvailableCard();
        }
        break;
    case 8:
        BuyAnyCardFromTown(BUY_ANY_PAY_GOLD, -1);
        prize = bonus;
        break;
    case 9:
    case 10:
    case 11:
    case 13: {
        PlaySoundEffectOnChannel("x:Duelsounds\\card_451.wav", 151, 100, 100, 0);
        // Made before the duel below is offered, so the promise is already pending when that duel
        // starts.
        if (kind == 11) PromiseNextDuelCard(FindCardIndexByCsvid(436));
        if (kind == 13) {
            // The elder creature: a random creature's definition in the last row, at tier 16.
            const int source = 1 + internal_rand(WORLD_CREATURE_TYPES - 4);
            MonsterDefinition& last = g_valdrenne_monster_definitions[WORLD_CREATURE_TYPES - 1];
            const MonsterDefinition& from = g_valdrenne_monster_definitions[source];
            std::memcpy(last.name, from.name, sizeof last.name);
            std::memcpy(last.article, from.article, sizeof last.article);
            std::memcpy(last.plural, from.plural, sizeof last.plural);
            last.gender = from.gender;
            last.deck_number = from.deck_number;
            last.tier = 16;
        }
        if (kind == 9)
            RunRandomCreatureAnteDuel(g_siege_timer > 255 ? 13 : 8, g_siege_timer > 255 ? 3 : 2);
        else if (kind == 10)
            RunRandomCreatureAnteDuel(18, 4);
        else if (kind == 11)
            RunRandomCreatureAnteDuel(13, 2);
        else
            RunRandomCreatureAnteDuel(16, 3);
        // The extra card does not depend on the duel: it comes after a win, a loss or a refusal
        // alike.
        prize = bonus;
        break;
    }
    case 12:
        buy_amulets();
        prize = bonus;
        break;
    // Unlike kind 6, a right answer earns a rare card of any colour, drawn only now.
    case 14: prize = RunCardRiddleChallenge() ? PickRandomRareAvailableCard() : bonus; break;
    case 15:
        if (treasure_luck()) {
            PlaySoundEffectOnChannel("x:sound\\treasure.wav", ADVENTURE_SOUND_EFFECT_SLOT, 100, 100, 0);
            for (int32_t& a : g_amulet_inventory) a += 1;
            tell_over_strip(lair_text(6));
        } else {
            // Halved with the odd one kept: 5 becomes 3, 1 stays 1 and 0 stays 0, so a last amulet
            // is not lost.
            for (int32_t& a : g_amulet_inventory) a = (a + 1) / 2;
            tell_over_strip(lair_text(7));
            prize = PickRandomRareAvailableCard();
        }
        break;
    case 16: {
        int held = -1;
        // Draws at random until an amulet the player holds comes up. With none held the loop runs
        // out, and the visit ends with the extra card, if there is one.
        for (int draw = 0; draw < 99 && held == -1; ++draw) {
            const int c = internal_rand(5);
            if (g_amulet_inventory[c] > 0) held = c;
        }
        if (held == -1) {
            prize = bonus;
            break;
        }
        checked_sprintf(text, sizeof text, lair_text(8), g_adv_amuletnames[held + 1], lair_text(8 + colour));
        append_newline(text, sizeof text);
        std::strncat(text, lair_text(14), sizeof text - std::strlen(text) - 1);
        if (menu(text, 90, 100) == 1) {
            // The amulet is spent before the question of whose deck to see: the strip under it counts one less.
            --g_amulet_inventory[held];
            DrawAdventureInterfaceLayout(1);
            WisemanChooseLairCreatureAndSetupDuel(colour);
        }
        break;
    }
    case 17: {
        // No card in the pool was good enough to ask for, so the visit ends after its
        // announcement.
        if (pool_index < 0) break;
        // The spirit asks for the card out of the collection: a spare goes, and the question names any deck that must
        // give up its copy, because it holds every copy of the card, before the player agrees.
        const int card = deck[pool_index] & 0xFFF;
        checked_sprintf(text, sizeof text, lair_text(15), AdventureCardName(card));
        append_newline(text, sizeof text);
        const int cost = PoolRemovalWouldCost(card, -1);
        // Only a positive cost is passed on; a negative one would turn into a large unsigned
        // number and name losses that are not there.
        const std::string losses = PoolLossWords(cost > 0 ? static_cast<unsigned>(cost) : 0u);
        std::strncat(text, losses.c_str(), sizeof text - std::strlen(text) - 1);
        std::strncat(text, lair_text(16), sizeof text - std::strlen(text) - 1);
        if (menu(text, 100, 100) == 1) GiveCardToLairSpirit(card);
        break;
    }
    case 18:
        BuyAnyCardFromTown(BUY_ANY_PAY_ANY_AMULET, -1);
        RecountDeckCardTotals();
        break;
    default: break;
    }
    // The one place where an event's prize is handed over, after its menus and duels are done, so
    // the card is the last thing the player sees.
    if (prize >= 0) give_prize(prize, colour);
    RecountDeckCardTotals();
    return 0;
}

// ---- text routines --------------------------------------------------------------------------------------------------------

int TruncateLairTextToWidth(char* text, int max_width)
{
    if (text == nullptr) return 0;
    int width = MeasureTextSpanWidth(&g_page0_window_bounds, text, static_cast<int>(std::strlen(text)));
    // Works in the caller's buffer. Each round takes one character off and turns the new last one
    // into a dot, unless a space stands before it: "Forest" becomes "Fore.", then "For.", while
    // "Big Ox" becomes "Big O", then "Big.". A single character is left even if it is too wide.
    while (width > max_width) {
        size_t n = std::strlen(text);
        if (n < 2) break;
        if (n >= 3 && text[n - 3] != ' ') text[n - 2] = '.';
        text[n - 1] = '\0';
        width = MeasureTextSpanWidth(&g_page0_window_bounds, text, static_cast<int>(std::strlen(text)));
    }
    return width;
}

int DrawWrappedLairText(const char* text, int width_in_characters, int x, int y, int colour)
{
    if (text == nullptr) return y;
    PageBounds zero = ScreenKitPage(0, g_page0_window_bounds.font_slot);
    const int limit = width_in_characters * 8;
    const int line_height = GetFontLineHeight(zero.font_slot);
    char line[300] = "";
    size_t length = 0;
    // Draws the line built so far and moves y down. False means that no room is left above the
    // screen's bottom margin, and the callers then give up the rest of the text.
    auto flush = [&]() {
        if (y > global_screen_height - 8 - line_height) return false;
        // Only fonts taller than 10 are cut, and against the screen's right edge, not the wrapping
        // width.
        if (line_height > 10) TruncateLairTextToWidth(line, global_screen_width - x);
        DrawFormattedTextShadowed(&zero, colour, x, y, "%s", line);
        y += line_height;
        line[0] = '\0';
        length = 0;
        return true;
    };
    const char* p = text;
    while (*p != '\0') {
        // Both characters break the line. Two in a row flush an empty line, which leaves a blank
        // one on the screen.
        if (*p == '\n' || *p == '^') {
            if (!flush()) return y;
            ++p;
            continue;
        }
        const char* end = p;
        while (*end != '\0' && *end != ' ' && *end != '\n' && *end != '^') ++end;
        char candidate[300];
        std::snprintf(candidate, sizeof candidate, "%s%s%.*s", line, length > 0 ? " " : "", static_cast<int>(end - p), p);
        // A word that is too wide by itself still gets a line, since the test needs something on
        // the line already; otherwise the text would not advance. After the flush the candidate is
        // rebuilt from the word alone.
        if (length > 0 && MeasureTextSpanWidth(&zero, candidate, static_cast<int>(std::strlen(candidate))) > limit) {
            if (!flush()) return y;
            std::snprintf(candidate, sizeof candidate, "%.*s", static_cast<int>(end - p), p);
        }
        copy(line, sizeof line, candidate);
        length = std::strlen(line);
        p = end;
        while (*p == ' ') ++p;
    }
    // The last line has no break to flush it. After this y stands below the text, ready for
    // whatever the caller draws next.
    if (length > 0) flush();
    return y;
}

void DrawLairMenuButtonText(const char* text, int x, int y)
{
    PageBounds zero = ScreenKitPage(0, g_page0_window_bounds.font_slot);
    const int w = MeasureTextSpanWidth(&zero, text, static_cast<int>(std::strlen(text))) + 16;
    const int h = GetFontLineHeight(zero.font_slot) + 16;
    // x and y give the button's centre on the 320 x 240 grid, while its size comes from the text
    // in pixels, with 8 to spare on each side.
    const int px = ScaleUiCoordinateFrom320(x) - w / 2, py = ScaleUiY240(y) - h / 2;
    // The fills go from the outside in, each smaller by one pixel on every side, so the first two
    // remain visible as thin borders. The text has to come last.
    FillGraphicsRect(&zero, px, py, w, h, 255);
    FillGraphicsRect(&zero, px + 1, py + 1, w - 2, h - 2, 244);
    FillGraphicsRect(&zero, px + 2, py + 2, w - 4, h - 4, 246);
    DrawFormattedTextNoShadowCentered(&zero, 227, px + w / 2, py + h / 2, "%s", text);
}
