/*
 * Runs a visit to the wise man and the life of the task he gives. A task is rolled into the
 * pending globals, copied to the current ones when offered, and ended by the hand-in at its
 * destination; a destination of -1 means there is none, in either set. When no task is due the
 * visit goes to advice instead, where the stage global decides what a repeated visit to the same
 * town continues with. Changes to the world are made before the words that tell them, so that the
 * panels under the words already agree.
 */
#include "adventure/wiseman_quests.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "adventure/adventure_input.h"
#include "adventure/adventure_sound.h"
#include "adventure/adventure_card_drawing.h"
#include "adventure/creature_decks.h"
#include "adventure/duel_launch.h"
#include "adventure/hintText.h"
#include "adventure/adventure_text_files.h"
#include "adventure/adventure_ui.h"
#include "adventure/card_browser.h"
#include "adventure/valdrenne.h"
#include "adventure/visitLocation.h"
#include "adventure/visit_screen.h"
#include "adventure/wiseman_advice.h"
#include "adventure/world_interface.h"
#include "adventure/world_panels.h"
#include "adventure/world_records.h"
#include "art/text.h"
#include "data/checked_format.h"
#include "duel/duel_support.h"
#include "duel/next_duel_promises.h"
#include "win32/rng.h"

// Type 0 earns the destination's friendship and type 2 an amulet; type 1 asks for a spell card and
// earns both. A negative type is a creature task: -37 means creature 37 is still to be beaten,
// -137 that it has been and the reward is due.
int32_t g_pending_quest_type = 0;
int32_t g_pending_quest_destination = -1;
int32_t g_pending_quest_color = 0;
// What a repeated visit continues with: 0 the general advice, 1 the same city advice, 2 the hint
// on the running task or else a favour.
int32_t g_wiseman_advice_stage = 0;
// Both block indices are -1 until first drawn and are then kept, so that a repeated visit tells
// the same advice.
int32_t g_wiseman_general_block_index = -1;
int32_t g_wiseman_city_block_index = -1;
int32_t g_wiseman_city_block_color_index = 1;
int32_t g_wiseman_city_block_world_magic_slot_index = -1;
char g_wiseman_city_block_subst_a[256];
char g_wiseman_city_block_subst_b[256];

namespace {

constexpr int kAdviceColour = 193;
// The room the wise man's words keep from his staff and from the picture's left edge (640 x 480 units).
constexpr int kRoomMargin = 6;

const char* citywise(int n)
{
    return AdvTextLine(g_adv_citywiseman, n);
}

const char* wise(int n)
{
    return AdvTextLine(g_adv_wiseman, n);
}

const char* visit(int n)
{
    return AdvTextLine(g_adv_visit, n);
}

const char* amulet(int colour)
{
    return g_adv_amuletnames[colour >= 0 && colour <= 5 ? colour : 0];
}

const char* amulets(int colour)
{
    return g_adv_amuletnames_plural[colour >= 0 && colour <= 5 ? colour : 0];
}

// Colours sit at bits 1-5, so colour 3 gives 0x08; anything outside 1-5 gives an empty mask.
int colour_mask_of(int colour)
{
    return colour >= 1 && colour <= 5 ? 1 << colour : 0;
}

int terrain_mask_of(int town)
{
    const TownSlot& t = g_town_slots[town];
    return GetWorldTileMagicMask(GetWorldTileType(t.tile_x, t.tile_y));
}

void copy_name(char* out, size_t size, const char* text)
{
    std::snprintf(out, size, "%s", text != nullptr ? text : "");
}

// Appends a line: the text formatted with the arguments, then a line break.
template <typename... Args>
void append_line(char* out, size_t size, const char* format, const Args&... args)
{
    const size_t used = std::strlen(out);
    // A full buffer drops the line and keeps what it holds. The line break is likewise added only
    // when it and the terminator both fit.
    if (used + 1 >= size) return;
    checked_sprintf(out + used, size - used, format, args...);
    const size_t now = std::strlen(out);
    if (now + 1 < size) {
        out[now] = '\n';
        out[now + 1] = '\0';
    }
}

// The wise man's words keep to the left two thirds of his room, the dark part of its picture: a long first line
// would run into his staff. The box moves left as far as the room's edge to keep there.
int run_in_room(const char* text, int x, int y)
{
    // In design units the room runs from 64 + 6 = 70 to 64 + 341 - 6 = 399.
    const int left = ScaleUiCoordinate(VISIT_BACKDROP_X) + ScaleUiCoordinate(kRoomMargin);
    const int right = ScaleUiCoordinate(VISIT_BACKDROP_X + VISIT_BACKDROP_W * 2 / 3) - ScaleUiCoordinate(kRoomMargin);
    return RunTextMenuAtScaledWithin(text, x, y, left, right);
}

void zoom_wise_man()
{
    AnimateVisitBackdropZoomIn("wiseman3.pic");
}

// The page of advice the wise man shows, and its lines: kept while it shows.
struct AdvicePage {
    std::string text;
    int lines = 0;
} g_advice_page;

// One page of advice: left edge at 80, bottom at 316 less the lines (640 x 480 units), font 1; then a wait.
void show_page(const char* text, int lines)
{
    // The page is copied because callers pass local buffers, while the drawing takes no argument
    // and reads this record.
    g_advice_page = AdvicePage{text != nullptr ? text : "", lines};
    DrawWisemanAdvicePage();
    WaitForInputEventUnlessBlocked();
}

// A block's pages, each after a fresh backdrop; the last page may be formatted by last_page.
template <typename Format>
void show_block(const char* block, Format last_page)
{
    if (block == nullptr) return;
    // The end of the text takes one entry, so at most 63 pages; that entry is also what makes
    // parts[i + 1] valid for the last page.
    const char* parts[64];
    const int pieces = SplitTextOnFourNewlines(block, parts, 64);
    for (int i = 0; i < pieces; ++i) {
        char page[2048];
        size_t n = static_cast<size_t>(parts[i + 1] - parts[i]);
        if (i + 1 < pieces && n >= 4) n -= 4;  // the four line feeds that end the page
        if (n >= sizeof page) n = sizeof page - 1;
        std::memcpy(page, parts[i], n);
        page[n] = '\0';
        char formatted[2048];
        const char* shown = page;
        // Only the last page goes through last_page, so inserts in earlier pages would show as
        // they are written.
        if (i == pieces - 1) {
            last_page(page, formatted, sizeof formatted);
            shown = formatted;
        }
        // Wipes the previous page, which would otherwise show through the new words.
        RestoreVisitBackdrop();
        show_page(shown, CountTextNewlines(shown) + 1);
    }
    RestoreVisitBackdrop();
}

// The general blocks are entries 4-15 of the table, after the city blocks 0-3. A block already
// drawn is told again unless the visit is fresh, and its last page is copied rather than
// formatted, so a percent sign in it is plain text.
int show_general_block(bool fresh)
{
    if (g_wiseman_general_block_index == -1 || fresh) g_wiseman_general_block_index = valdrenne_rand() % 12;
    g_wiseman_advice_stage = 0;
    show_block(g_advblocks_text[4 + g_wiseman_general_block_index],
               [](const char* page, char* out, size_t size) { copy_name(out, size, page); });
    return 1;
}


int show_city_block()
{
    if (g_wiseman_city_block_index == -1) ChooseWisemanCityBlock();
    const int c = g_wiseman_city_block_color_index;
    int block = g_wiseman_city_block_index;
    // Block 3 is block 0 in the feminine form and takes the same inserts. The kept index stays 0;
    // only this local copy changes.
    if (block == 0 && IsWizardColorFeminine(c)) block = 3;
    show_block(g_advblocks_text[block], [block, c](const char* page, char* out, size_t size) {
        if (block == 0 || block == 3) {
            checked_sprintf(out, size, page, g_adv_wizardnames[c >= 1 && c <= 5 ? c : 0], ComputeWisemanCityBlockValue(c),
                            CountTownsRuledByWizardColor(c));
        } else if (block == 1) {
            checked_sprintf(out, size, page, g_wiseman_city_block_subst_a, g_wiseman_city_block_subst_b);
        } else {
            const int k = g_wiseman_city_block_world_magic_slot_index;
            char magic[128] = "", seller[128] = "";
            // Without a valid magic both inserts stay empty, and a town of 0 or below counts as no
            // seller.
            if (k >= 0 && k < WORLD_MAGIC_COUNT) {
                copy_name(magic, sizeof magic, g_adv_worldmagic_names[k]);
                if (Scards[k].town > 0) copy_name(seller, sizeof seller, BuildTownDisplayName(Scards[k].town));
            }
            checked_sprintf(out, size, page, magic, seller);
        }
    });
    // The next visit to the same town repeats this block with the same colour, names and magic,
    // because nothing is drawn again while the index is kept.
    g_wiseman_advice_stage = 1;
    return 1;
}

// The hint on the running quest; false when no quest runs or its type has no hint.
bool show_quest_hint()
{
    const int dest = g_current_quest_destination;
    if (dest < 0 || dest >= WORLD_TOWN_SLOTS) return false;
    const TownSlot& t = g_town_slots[dest];
    char name[128], direction[32], text[1024] = "";
    copy_name(name, sizeof name, BuildTownDisplayName(dest));
    copy_name(direction, sizeof direction, g_adv_directions[GetRelativeWorldQuadrant(t.tile_x, t.tile_y) & 3]);
    const int type = g_current_quest_type;
    // The card class follows from the destination: town 6 gives 6 % 4 = 2 and so class bit 4.
    // FormatQuestSpellName and the hand-in derive it the same way, and all three must agree.
    const bool has_card = FindDeckSlotForQuestColorAndType(g_current_quest_color, 1 << (dest % 4)) != 0;
    int lines;
    if (type == 0) {
        checked_sprintf(text, sizeof text, wise(1), direction, name);
        // These counts are a minimum: the drawing takes the larger of this and the wrapped text's
        // own lines.
        lines = 2;
    } else if (type == 2 || (type == 1 && has_card)) {
        checked_sprintf(text, sizeof text, wise(0), amulet(g_current_quest_color), direction, name);
        lines = 2;
    } else if (type == 1) {
        char spell[64];
        FormatQuestSpellName(spell, sizeof spell);
        checked_sprintf(text, sizeof text, wise(2), name, spell);
        lines = 3;
    } else if (type < 0 && type > -100) {
        char creature[128];
        copy_name(creature, sizeof creature, BuildCreatureNameWithArticle(-type));
        checked_sprintf(text, sizeof text, wise(4), name, creature);
        lines = 3;
    } else if (type <= -100) {
        checked_sprintf(text, sizeof text, wise(3), direction, name);
        lines = 3;
    } else {
        return false;
    }
    show_page(text, lines);
    return true;
}

// Answers 1 when it ends in general advice, otherwise 0. Setting the stage to 0 first means a
// repeated visit to the same town gets general advice, not a second favour.
int show_favour(int colour, int town)
{
    g_wiseman_advice_stage = 0;
    char text[1024] = "";
    append_line(text, sizeof text, "%s", wise(5));
    const TownSlot& t = g_town_slots[town];
    // The kind of favour depends on the town's tile, so a town keeps offering the same kind: tile
    // (5, 8) gives 1 + 2 = 3, the lair duel. 0 is general advice, 1 a clue, 2 life or food.
    const int o = t.tile_x % 2 + t.tile_y % 3;
    if (o == 0) {
        append_line(text, sizeof text, "%s", wise(6));
        show_page(text, 7);
        RestoreVisitBackdrop();
        return show_general_block(false);
    }
    if (o == 3) {
        append_line(text, sizeof text, wise(10), colour >= 1 && colour <= 5 ? wise(10 + colour) : "");
        show_page(text, 7);
        WisemanChooseLairCreatureAndSetupDuel(colour);
        RedrawAdventureInterface();
        return 0;
    }
    if (o == 1) {
        const int slot = PickWisemanCastleDungeonSlotForHint();
        // With no clue left to reveal the favour falls through to the life or food below.
        if (slot >= 0) {
            append_line(text, sizeof text, "%s", wise(7));
            show_page(text, 7);
            RevealRandomCastleDungeonClue(slot);
            RedrawAdventureInterface();
            return 0;
        }
    }
    // A promise still waiting is not added to; the player gets food instead.
    if (!NextDuelPromisePending()) {
        append_line(text, sizeof text, "%s", wise(8));
        PromiseNextDuelLife(2);
    } else {
        append_line(text, sizeof text, "%s", wise(9));
        g_food += 25;
    }
    // The favour is the player's before the words that tell it: the quest panel names the life, the strip the food.
    DrawAdventureInterfaceLayout(1);
    show_page(text, 7);
    return 0;
}

// Puts the pending task to the player and starts it on a yes; false when it is declined. The
// pending values go into the current ones first because FormatQuestSpellName reads those.
bool accept_quest_offer(int town)
{
    zoom_wise_man();
    g_current_quest_type = g_pending_quest_type;
    g_current_quest_destination = g_pending_quest_destination;
    g_current_quest_color = g_pending_quest_color;
    // Kept in a local because the global goes back to -1 while the question stands.
    const int dest = g_current_quest_destination;
    const TownSlot& d = g_town_slots[dest];
    char name[128], direction[32];
    copy_name(name, sizeof name, BuildTownDisplayName(dest));
    char* text = g_ui_message_buffer;
    const size_t size = sizeof g_ui_message_buffer;
    text[0] = '\0';
    const int type = g_current_quest_type;
    if (type == 0 || type == 2 || type == 1) {
        SetWorldMapPixelFlags(0x80, d.tile_x, d.tile_y);
        g_current_quest_data = GetRelativeWorldQuadrant(d.tile_x, d.tile_y);
        copy_name(direction, sizeof direction, g_adv_directions[g_current_quest_data & 3]);
    }
    if (type == 0 || type == 2) {
        append_line(text, size, citywise(1), direction, name);
        if (type == 2)
            append_line(text, size, citywise(3), amulet(g_current_quest_color));
        else
            append_line(text, size, "%s", citywise(2));
    } else if (type == 1) {
        char spell[64];
        FormatQuestSpellName(spell, sizeof spell);
        append_line(text, size, citywise(4), spell, direction, name);
        append_line(text, size, citywise(5), amulet(g_current_quest_color));
    } else {
        const int creature = -type;
        // A creature id outside the table counts as tier 0, so its definition is never read.
        const int tier = creature > 0 && creature < WORLD_CREATURE_TYPES ? g_valdrenne_monster_definitions[creature].tier : 0;
        char creature_name[128];
        copy_name(creature_name, sizeof creature_name, BuildCreatureNameDefinite(creature));
        append_line(text, size, citywise(tier == 18 ? 6 : 7), creature_name);
        // A town of kind 1 pays in amulets, tier / 7 + 1 of them: one up to tier 6, two for 7-13,
        // three for 14-20. The hand-in uses the same formula, so the promise and the payment must
        // change together. Other towns offer a card.
        if (g_town_slots[town].kind == 1) {
            if (tier > 6)
                append_line(text, size, citywise(9), tier / 7 + 1, amulets(g_current_quest_color));
            else
                append_line(text, size, citywise(8), amulet(g_current_quest_color));
        } else {
            char wanted[128];
            copy_name(wanted, sizeof wanted, GetTownCardDescription(town));
            append_line(text, size, citywise(10), wanted);
        }
    }
    const int days = QuestDurationDays(type);
    append_line(text, size, "%s", citywise(11));
    // Only offered: no task runs (and none shows in the quest panel) until the player takes it.
    g_current_quest_destination = -1;
    const DialogFrameFunction frame = g_town_dialog_callback;
    // The frame callback is swapped for the empty one while the question runs and must be put back
    // on either answer.
    g_town_dialog_callback = QuestCardChooserCallback;
    const int answer = run_in_room(text, 45, 36);
    g_town_dialog_callback = frame;
    // Answer 0 takes the task. On any other the pending task and the town's stamp stay untouched.
    if (answer != 0) {
        g_current_quest_type = 0;
        return false;
    }
    g_current_quest_destination = dest;
    RestoreVisitBackdrop();
    g_current_quest_giver_town_index = town;
    // The clock runs two steps a day: a spell task of 40 days taken at 100 ends at 100 + 80 - 1 =
    // 179, and the words below name 40 / 8 = 5.
    g_current_quest_deadline = g_quest_restock_timer + 2 * days - 1;
    // Starts this town's waiting time again; TownWisemanOffer measures from this stamp.
    g_town_slots[town].quest_stamp = g_quest_restock_timer;
    // The task runs before the words of its deadline show: the quest panel under them tells it and its clock.
    DrawAdventureInterfaceLayout(1);
    checked_sprintf(text, size, citywise(12), days / 8, g_current_quest_deadline);
    std::strncat(text, "\n", size - std::strlen(text) - 1);
    run_in_room(text, 72, 72);
    SetWorldMapPixelFlags(0x80, g_town_slots[town].tile_x, g_town_slots[town].tile_y);
    AddJournalEntry(15, g_current_quest_type);
    return true;
}

// The quest ends before the words of its end show: the panels under them (the task, the amulets given) show what
// the words say.
void end_quest_under_words()
{
    g_current_quest_destination = -1;
    DrawAdventureInterfaceLayout(1);
}

// Runs after the words are dismissed and redraws the whole interface they covered. The destination
// is already -1 when end_quest_under_words came first.
void end_quest()
{
    g_current_quest_destination = -1;
    RedrawAdventureInterface();
}

int run_menu_font1(const char* text, int x, int y)
{
    // The menu is run with font slot 1 in page 0's bounds; the old slot is put back so that later
    // text keeps its font.
    const int32_t font = g_page0_window_bounds.font_slot;
    g_page0_window_bounds.font_slot = 1;
    const int answer = run_in_room(text, x, y);
    g_page0_window_bounds.font_slot = font;
    return answer;
}

}  // namespace

// Draws the kept page upwards from a fixed foot: the number of lines decides where the first one
// starts.
void DrawWisemanAdvicePage()
{
    PageBounds zero = ScreenKitPage(0, 1);
    const int line_height = GetFontLineHeight(1) + TextMenuLineLeading();
    // The page stands in the room left of the wise man, as his questions do: its sentences flow into lines as wide
    // as the room (a line break of the text's own is a blank, a blank line stays), and more lines push the page up.
    const int left = ScaleUiCoordinate(VISIT_BACKDROP_X) + ScaleUiCoordinate(kRoomMargin);
    const int right = ScaleUiCoordinate(VISIT_BACKDROP_X + VISIT_BACKDROP_W * 2 / 3) - ScaleUiCoordinate(kRoomMargin);
    const int32_t font = g_page0_window_bounds.font_slot;
    // Slot 1 is set while the text is wrapped, to match the font the lines are drawn in, and put
    // back straight after.
    g_page0_window_bounds.font_slot = 1;
    static char wrapped[4096];
    std::string flowing = g_advice_page.text;
    // A lone line break becomes a blank and a run of them stays, so "a", break, "b", two breaks,
    // "c" turns into "a b", two breaks, "c". Both neighbours are tested, so neither break of a
    // pair is lost.
    for (size_t i = 0; i < flowing.size(); ++i)
        if (flowing[i] == '\n' && (i == 0 || flowing[i - 1] != '\n') && (i + 1 == flowing.size() || flowing[i + 1] != '\n'))
            flowing[i] = ' ';
    WrapTextToWidthForPopup(flowing.c_str(), wrapped, sizeof wrapped, right - ScaleUiCoordinate(80));
    g_page0_window_bounds.font_slot = font;
    // A caller's larger count wins and leaves room under the text. At a scale of 1 and a line
    // height of 16, a count of 7 starts at 316 - 112 = 204.
    const int lines = std::max(g_advice_page.lines, CountTextNewlines(wrapped) + 1);
    const int top = ScaleUiCoordinate(316) - lines * line_height;
    const PageTextBox room(&zero, left, ScaleUiCoordinate(VISIT_BACKDROP_Y), right - left, ScaleUiCoordinate(VISIT_BACKDROP_H));
    int y = top;
    const char* p = wrapped;
    while (p != nullptr && *p != '\0') {
        const char* end = std::strchr(p, '\n');
        char line[300];
        const size_t n = end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p);
        // A line is cut at 299 characters. It is drawn through "%s" below, so a percent sign in
        // the advice is not taken for an insert.
        std::snprintf(line, sizeof line, "%.*s", static_cast<int>(n < sizeof line ? n : sizeof line - 1), p);
        DrawFormattedTextShadowed(&zero, kAdviceColour, ScaleUiCoordinate(80), y, "%s", line);
        y += line_height;
        p = end != nullptr ? end + 1 : nullptr;
    }
}

// ---- rolling -----------------------------------------------------------------------------------------------------------

int QuestDurationDays(int type)
{
    if (type == 0 || type == 2) return 32;
    if (type == 1) return 40;
    return 24;
}

// Fills the three pending globals for one town. A friendly town of kind 1 gets an errand or
// nothing, an unfriendly one an errand two times in three, and every other case becomes a creature
// task. A destination still at -1 on return means no task.
void RollTownPendingQuest(int town, int preferred_colour)
{
    if (town < 0 || town >= WORLD_TOWN_SLOTS) return;
    const TownSlot& here = g_town_slots[town];
    const int p = preferred_colour >= 1 && preferred_colour <= 5 ? preferred_colour : 0;
    g_pending_quest_destination = -1;
    g_pending_quest_type = 0;
    g_pending_quest_color = 0;
    bool creature = true;
    if (here.kind == 1 && (internal_rand(3) != 0 || (here.flags & 0x01) != 0)) {
        int i = 0, d = 0;
        for (;; ++i) {
            d = internal_rand(WORLD_TOWN_SLOTS);
            // Tested before the candidate is looked at, so the final draw is never used and this
            // count alone tells the code below that the search failed.
            if (i >= QUEST_DESTINATION_DRAWS - 1) break;
            const TownSlot& c = g_town_slots[d];
            const int distance = ApproximateDistance(c.tile_x - here.tile_x, c.tile_y - here.tile_y);
            if (c.kind < 2 || c.kind == 4 || c.kind == 5) continue;
            // The far limit grows by one tile every 16 draws: 16 at the first, 17 from i = 15, 26
            // from i = 159. Near towns are preferred, yet a remote village can still find one.
            if (distance < 8 || distance > 16 + (i + 1) / 16) continue;
            // Towns already friendly or held by a colour are no destinations.
            if ((c.flags & 0x01) != 0 || c.holder_colour != 0) continue;
            break;
        }
        g_pending_quest_type = internal_rand(2) == 0 ? 2 : 0;
        if (i >= QUEST_DESTINATION_DRAWS - 1) {
            // A friendly village does not fall back to a creature task; the destination stays -1.
            if ((here.flags & 0x01) != 0) return;
        } else {
            g_pending_quest_destination = d;
            const int c = internal_rand(5) + 1;
            if (IsCardColorCompatibleWithMask(1 << c, colour_mask_of(p), 3) || internal_rand(2) == 0) {
                creature = false;
            } else {
                g_pending_quest_type = 1;
                g_pending_quest_color = c;
                // Leaves before the land's colour is drawn below, because a spell task keeps the
                // colour c just chosen.
                return;
            }
        }
    }
    if (creature) {
        const int a = g_lair_or_monster_slots[internal_rand(6)].creature_type;
        const int r = internal_rand(4);
        // A creature task ends where it was given, so the player comes back to this town for the
        // reward.
        g_pending_quest_destination = town;
        // A creature from the six slots is used three times in four when the drawn slot holds one;
        // otherwise one is drawn by tier, from the even tiers 4 to 18.
        if (a > 0 && r != 0) {
            g_pending_quest_type = -a;
        } else {
            const int tier = 4 + 2 * internal_rand(8);
            g_pending_quest_type = -PickRandomCreatureTypeForWizardTier(p, tier);
            FreeOpeningMenuSpriteWorkEntries(0, 8);
            g_lair_or_monster_slots[0].creature_type = -1;
        }
    }
    // The quest's colour is one the destination's land produces; a land of no colour keeps the preferred one.
    const int land = terrain_mask_of(g_pending_quest_destination);
    int colour = p != 0 ? p : 1;
    // 0x3E covers the colour bits 1-5. The test guarantees that the loop can end: a land of 0x0A
    // yields colour 1 or 3, each as likely.
    if ((land & 0x3E) != 0) {
        do {
            colour = internal_rand(5) + 1;
        } while ((land & (1 << colour)) == 0);
    }
    g_pending_quest_color = colour;
    // An errand of type 0 stands only if the player holds an amulet of its colour; without one it
    // turns into type 2, which earns an amulet.
    if (g_pending_quest_type == 0 && g_amulet_inventory[colour - 1] == 0) g_pending_quest_type = 2;
}

// Sits in g_town_dialog_callback while a task question or the choice of a reward card runs, so
// that a call through it does nothing.
void QuestCardChooserCallback(int, int, int, int, int) {}

void FormatQuestSpellName(char* buffer, size_t size)
{
    const int colour = g_current_quest_color;
    const int dest = g_current_quest_destination;
    // A destination of -1 counts as town 0, because -1 % 4 is negative and cannot be a shift
    // count.
    checked_sprintf(buffer, size, g_adv_quest_spell_format, g_adv_spellnames[colour >= 1 && colour <= 5 ? colour : 0],
                    GetQuestCardClassName(1 << ((dest < 0 ? 0 : dest) % 4)));
}

// ---- the wise man ------------------------------------------------------------------------------------------------------

int TownWisemanOffer(int town)
{
    if (town < 0 || town >= WORLD_TOWN_SLOTS) return WISEMAN_ADVICE;
    const TownSlot& t = g_town_slots[town];
    if ((t.flags & 0x04) != 0) return WISEMAN_BARRED;
    const bool due = g_quest_restock_timer - t.quest_stamp > g_valdrenne_difficulty * 16 + 48;
    return g_current_quest_destination == -1 && g_pending_quest_destination != -1 && due ? WISEMAN_TASK : WISEMAN_ADVICE;
}

int VisitTownWiseman(MenuControl*)
{
    const int town = g_active_town_services_town_index;
    if (town < 0 || town >= WORLD_TOWN_SLOTS) return 0;
    PlaySoundEffectOnChannel("x:sound\\button2.wav", ADVENTURE_SOUND_EFFECT_SLOT, 100, 100, 0);
    TownSlot& t = g_town_slots[town];
    const int offer = TownWisemanOffer(town);
    if (offer == WISEMAN_BARRED) {
        zoom_wise_man();
        show_page(citywise(0), 4);
    } else {
        if (offer == WISEMAN_TASK) {
            accept_quest_offer(town);
        } else {
            // The visit is fresh when the last town served was another one. The comparison must
            // come before the index is updated below; a barred visit does not update it.
            RunWisemanAdviceSequence(g_town_preferred_magic_color, town != g_last_town_services_town_index, town);
        }
        g_last_town_services_town_index = town;
        RedrawAdventureInterface();
    }
    AnimateVisitBackdropZoomIn(t.kind == 1 ? "village.pic" : "city.pic");
    g_town_menu_result_state = -2;
    return 0;
}

// Draws a colour, a magic and two cities whichever block comes up, so that the fallback to block 0
// already has its colour. With no wizard left standing the colour is 1, which still has a name.
void ChooseWisemanCityBlock()
{
    g_wiseman_city_block_index = valdrenne_rand() % 3;
    int standing = 0;
    for (int c = 1; c <= 5; ++c) standing += (g_defeated_wizards_bitmap & (1 << c)) == 0;
    int colour = 1;
    if (standing > 0) {
        int m = internal_rand(standing);
        for (int c = 1; c <= 5; ++c) {
            if ((g_defeated_wizards_bitmap & (1 << c)) != 0) continue;
            if (m-- == 0) {
                colour = c;
                break;
            }
        }
    }
    g_wiseman_city_block_color_index = colour;
    g_wiseman_city_block_world_magic_slot_index = PickOpenWorldMagicSlot();
    g_wiseman_city_block_subst_a[0] = g_wiseman_city_block_subst_b[0] = '\0';
    // Writes the names into the kept buffers right away; show_city_block reads those and does not
    // look the cities up again.
    const int friends = FillWisemanCityBlockTownNameSubstitutions(g_wiseman_city_block_subst_a, g_wiseman_city_block_subst_b, 1);
    // An advice whose last page would name no town (fewer than two friendly cities, no world magic on sale) gives
    // way to the wizards' one, which always has its names.
    const int k = g_wiseman_city_block_world_magic_slot_index;
    if ((g_wiseman_city_block_index == 1 && friends < 0) ||
        (g_wiseman_city_block_index == 2 && (k < 0 || k >= WORLD_MAGIC_COUNT || Scards[k].town <= 0 || Scards[k].town >= WORLD_TOWN_SLOTS)))
        g_wiseman_city_block_index = 0;
}

// A repeated visit follows the stage and a fresh one draws anew: general advice 1 time in 5, city
// advice in 4/5 x 1/5 = 16 of 100, and a hint or favour in the other 64.
int RunWisemanAdviceSequence(int colour, int fresh, int town)
{
    zoom_wise_man();
    bool general = false;
    if (!fresh) {
        if (g_wiseman_advice_stage == 1) return show_city_block();
        if (g_wiseman_advice_stage == 2) {
            // The hint can be repeated as long as the task runs; once there is none to give, the
            // visit goes on to the favour, which sets the stage back to 0.
            if (show_quest_hint()) return 0;
            return show_favour(colour, town);
        }
        general = true;
    }
    const int h = internal_rand(5);
    if (general || h == 0 || !fresh) return show_general_block(fresh != 0);
    if (internal_rand(5) != 0) {
        // Set before the hint so that a visit ending there leaves the favour open for later;
        // show_favour clears it again.
        g_wiseman_advice_stage = 2;
        if (internal_rand(5) <= 1 && show_quest_hint()) return 0;
        return show_favour(colour, town);
    }
    ChooseWisemanCityBlock();
    return show_city_block();
}

// ---- handing in --------------------------------------------------------------------------------------------------------

int TakeQuestSpellCard(int colour, int card_class, int* card)
{
    const int found = FindDeckSlotForQuestColorAndType(colour, card_class);
    // The finder answers a position plus one, with 0 for none, hence the found - 1 below. The low
    // 12 bits of the deck entry are the card's id.
    if (found == 0) return -1;
    const int given = deck[found - 1] & 0xFFF;
    if (card != nullptr) *card = given;
    // Answers a mask of the other decks that lost a copy. It may be 0, so callers test for a
    // negative value to learn that no card was there.
    return RemoveCardFromPool(given, -1, POOL_REMOVAL_SPELL_TASK);
}

// Answers 1 when the task ended here, and 0 when this is not its destination, the spell card is
// missing or the creature is not yet beaten. A failed hand-in leaves the task running.
int RunQuestHandIn(int town)
{
    if (town < 0 || town >= WORLD_TOWN_SLOTS || town != g_current_quest_destination) return 0;
    TownSlot& t = g_town_slots[town];
    const int type = g_current_quest_type;
    // Forced into 1-5 because colour - 1 indexes the amulets.
    const int colour = g_current_quest_color >= 1 && g_current_quest_color <= 5 ? g_current_quest_color : 1;
    AddJournalEntry(16, type);
    char* text = g_ui_message_buffer;
    const size_t size = sizeof g_ui_message_buffer;
    text[0] = '\0';
    if (type == 0 || type == 2) {
        append_line(text, size, "%s", visit(16));
        if (type == 2) {
            append_line(text, size, visit(18), amulet(colour));
            PlaySoundEffectOnChannel("x:sound\\reward.wav", ADVENTURE_SOUND_EFFECT_SLOT, 100, 100, 0);
            ++g_amulet_inventory[colour - 1];
        } else {
            append_line(text, size, "%s", visit(17));
            PlaySoundEffectOnChannel("x:sound\\corvisto.wav", ADVENTURE_SOUND_EFFECT_SLOT, 100, 100, 0);
            t.flags |= 0x01;
        }
        end_quest_under_words();
        run_menu_font1(text, 80, 80);
        end_quest();
        return 1;
    }
    if (type == 1) {
        int given = -1;
        const int lost = TakeQuestSpellCard(colour, 1 << (town % 4), &given);
        // Nothing is paid before this test, so coming without the card costs nothing and earns
        // nothing.
        if (lost < 0) return 0;
        ++g_amulet_inventory[colour - 1];
        char card[64];
        copy_name(card, sizeof card, AdventureCardName(given));
        append_line(text, size, visit(19), card);
        // The card leaves the collection: a deck that held every copy of it gave one up, and the words say which.
        const std::string losses = PoolLossWords(static_cast<unsigned>(lost));
        std::strncat(text, losses.c_str(), size - std::strlen(text) - 1);
        append_line(text, size, visit(20), amulet(colour));
        t.flags |= 0x01;
        // The totals are counted again because a card has just left the pool.
        RecountDeckCardTotals();
        end_quest_under_words();
        g_text_menu_abort_requested = 1;
        run_menu_font1(text, 80, 80);
        WaitForInputEventUnlessBlocked();
        end_quest();
        return 1;
    }
    if (type < -100) {
        // A beaten creature's type is its number plus 100, negated: -137 gives creature 37. The
        // plain -37 is put back in the current type.
        const int creature = -type - 100;
        g_current_quest_type = -creature;
        const int tier = creature > 0 && creature < WORLD_CREATURE_TYPES ? g_valdrenne_monster_definitions[creature].tier : 0;
        char name[128];
        copy_name(name, sizeof name, BuildCreatureNameDefinite(creature));
        const bool female = IsCreatureTypeFeminine(creature) != 0;
        if (t.kind < 2) {
            append_line(text, size, visit(female ? 26 : 27), name);
            if (tier <= 6)
                append_line(text, size, visit(18), amulet(colour));
            else
                append_line(text, size, visit(28), tier / 7 + 1, amulets(colour));
            // Tier 6 pays one amulet, 7 two and 18 three, as the offer promised.
            g_amulet_inventory[colour - 1] += tier / 7 + 1;
            t.flags |= 0x01;
            end_quest_under_words();
            run_menu_font1(text, 80, 80);
        } else {
            char wanted[128];
            copy_name(wanted, sizeof wanted, GetTownCardDescription(town));
            append_line(text, size, visit(female ? 21 : 22), name);
            append_line(text, size, visit(23), wanted);
            end_quest_under_words();
            run_menu_font1(text, 80, 80);
            const DialogFrameFunction frame = g_town_dialog_callback;
            g_town_dialog_callback = QuestCardChooserCallback;
            // The low byte is the wanted colour and the next one the class plus one: 0x0302 means
            // colour 2, class 2, and a zero there gives class -1.
            const int wanted_colour = t.wanted & 0xFF, wanted_class = ((t.wanted >> 8) & 0xFF) - 1;
            // The reward cannot be skipped: leaving the browser (-1) or refusing the question
            // opens it again until a card is taken.
            for (int pass = 0;; ++pass) {
                const int card = RunCardBrowser(visit(24), wanted_colour, wanted_class, pass == 0 ? 1 : 0, 0);
                bool taken = false;
                if (card != -1) {
                    if (AskCardBrowserChoice(visit(25)) == 0) {
                        AddCardToDeckSorted(card | CARD_POOL_OUTSIDE_DECK);
                        taken = true;
                    }
                }
                DelayUiTicks(15);
                if (taken) break;
            }
            g_town_dialog_callback = frame;
            // Forgets the town as the last one served, so that the next talk with its wise man
            // counts as fresh.
            if (town == g_last_town_services_town_index) g_last_town_services_town_index = -1;
        }
        end_quest();
        return 1;
    }
    // Reached when the creature has not been beaten yet; the task goes on.
    return 0;
}
