/*
 * Runs the creatures, lairs and besieging armies that share the world map with the player. Once a
 * frame every slot is updated in turn: a roaming slot that is empty or left behind may be refilled
 * near the player, then the occupant steers, steps if the land allows it, and opens an encounter
 * when it comes within reach. An encounter always empties its slot, and losing to the army hands a
 * town to its wizard, which can end the game. The slot table, the frame timer, the siege indicator
 * and the sprite entries are shared state: slot i keeps its body sprites in entry i and its shadow
 * in entry i + 8, and both must be freed before a new creature type can load there.
 */
#include "adventure/world_lair_monster_slots.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "adventure/adventureStats.h"
#include "adventure/adventure_input.h"
#include "adventure/adventure_sound.h"
#include "adventure/adventure_save.h"
#include "adventure/card_browser.h"
#include "adventure/lair_events.h"
#include "adventure/visit_screen.h"
#include "adventure/wiseman_advice.h"
#include "adventure/visit_screen.h"
#include "adventure/adventure_text_files.h"
#include "adventure/adventure_ui.h"
#include "adventure/duel_launch.h"
#include "adventure/encounter_screens.h"
#include "adventure/encounter_utilities.h"
#include "adventure/hintText.h"
#include "adventure/screen_kit.h"
#include "adventure/valdrenne.h"
#include "adventure/world_interface.h"
#include "adventure/world_lair_monster_encounter.h"
#include "adventure/world_panels.h"
#include "adventure/world_records.h"
#include "adventure/world_view.h"
#include "art/text.h"
#include "data/checked_format.h"
#include "duel/duel_handoff.h"
#include "duel/duel_support.h"
#include "win32/cheat_options.h"
#include "win32/magsnd_sdl_adapter.h"

// Indexed by sprite entry, not by slot: the body of slot i is at i and its shadow at i + 8, hence
// 16 places for eight slots.
int32_t g_world_lair_monster_sprite_widths[16];
int32_t g_world_lair_monster_sprite_heights[16];
int32_t g_world_lair_monster_sprite_top_clips[16];
// Nonzero until the first creature sound is loaded. Both sound routines here test it, so that the
// shared effect slot is unloaded only once something has been put in it.
int32_t g_creature_encounter_sound_is_first = 1;
// Goes up when a siege starts and again when a town falls, so a siege that the player loses counts
// twice.
int32_t g_wizard_siege_count = 0;

namespace {

// Slots below this number refill themselves around the player; the army's slot is filled only by
// StartWizardTownSiege.
constexpr int kRoamingSlots = 6;
constexpr int kArmySlot = 7;
// The adventure palette's darkest brown: ink on the news paper.
constexpr int kNewsInk = 237;
// Bounds the search for land in one frame, so that a player surrounded by water cannot hang the
// game.
constexpr int kRingDraws = 256;
constexpr int kNewsSoundSlot = 151;
// NEWSFLASH's lines for a wizard one town short of ruling the land: hers, then his.
constexpr int kNewsOneTownLeftLine = 11;

// File names without their extension; LoadCreatureEncounterSprites adds ".spr". A null pair marks
// a type that is not drawn from world sprites.
struct SpriteFiles {
    const char* body;
    const char* shadow;
};

// Creature types 1-54; types 0, 7, 14, 21 and 28 have no world sprites.
const SpriteFiles kSpriteFiles[55] = {
    {nullptr, nullptr},        {"BK_FWZ", "SFWZ"},   {"BK_KHT", "SB_KHT"}, {"BK_MWZ", "SMWZ"},   {"BK_LRD", "SB_LRD"},
    {"BK_WG", "SBK_WG"},       {"BK_AMG", "SB_AMG"}, {nullptr, nullptr},   {"W_MWZ", "SW_MWZ"},  {"W_FWZ", "SFWZ"},
    {"W_KHT", "SKHT"},         {"W_LRD", "SW_LRD"},  {"W_WG", "SW_WG"},    {"W_AMG", "SW_AMG"},  {nullptr, nullptr},
    {"BU_FWZ", "SFWZ"},        {"BU_LRD", "SU_LRD"}, {"BU_MWZ", "SMWZ"},   {"BU_WRM", "SWRM"},   {"B_SFR", "SB_SFT"},
    {"BU_AMG", "SU_AMG"},      {nullptr, nullptr},   {"G_MWZ", "SMWZ"},    {"G_KHT", "SKHT"},    {"G_FWZ", "SFWZ"},
    {"G_WRM", "SWRM"},         {"G_LRD", "SG_LRD"},  {"G_AMG", "SG_AMG"},  {nullptr, nullptr},   {"R_FWZ", "SR_FWZ"},
    {"R_MWZ", "SMWZ"},         {"TROLL", "STRL"},    {"R_LRD", "SR_LRD"},  {"R_WRM", "SR_WRM"},  {"R_AMG", "SR_AMG"},
    {"R_AMG", "SR_AMG"},       {"M_TSK", "SM_TSK"},  {"M_TRL", "SM_TRL"},  {"M_APE", "SM_APE"},  {"M_CEN2", "SM_CEN"},
    {"M_WG", "SM_WG"},         {"M_FNG", "SM_FNG"},  {"M_CEN", "SM_CEN2"}, {"M_LRD", "SM_LRD"},  {"M_KHT", "SKHT"},
    {"M_FWZ", "SFWZ"},         {"BK_DJN", "SDJN"},   {"G_DJN", "SDJN"},    {"R_DJN", "SDJN"},    {"BU_DJN", "SDJN"},
    {"DG_BRU", "S_DG"},        {"DG_UWB", "S_DG"},   {"DG_GWR", "S_DG"},   {"DG_RBG", "S_DG"},   {"DG_WUG", "S_DG"},
};

// Indexed by creature kind. Kind 0 and kinds above 10 have no sound, so callers must check for 1
// to 10 before indexing.
const char* const kRoamingSounds[11] = {
    nullptr,
    "x:sound\\malewiz.wav",
    "x:sound\\fewiz.wav",
    "x:sound\\knight.wav",
    "x:sound\\lord.wav",
    "x:sound\\djinn.wav",
    "x:sound\\troll.wav",
    "x:sound\\wyrm.wav",
    "x:sound\\dragon.wav",
    "x:sound\\flyer.wav",
    "x:sound\\archmage.wav",
};

// The colours of a tile as a bit mask, bit c for colour c. Zero is taken as a tile where nothing
// can be placed.
int tile_colours(int x, int y)
{
    return GetWorldTileMagicMask(GetWorldTileType(x, y));
}

bool on_map(int x, int y)
{
    return x >= 0 && x < WORLD_TILES && y >= 0 && y < WORLD_TILES;
}

// Wins in the victory log over creatures of the kind serving the colour.
int wins_over(int colour, int kind)
{
    return CountDuelVictoriesOver(colour, kind);
}

int player_tile_x()
{
    return g_world_player_x / 32;
}

int player_tile_y()
{
    return g_world_player_y / 32;
}

// Fills a roaming slot afresh on the ring four tiles from the player; false when no land was found this frame.
bool respawn(int i)
{
    LairMonsterSlot& slot = g_lair_or_monster_slots[i];
    int tx = 0, ty = 0;
    bool land = false;
    for (int draw = 0; draw < kRingDraws && !land; ++draw) {
        // One axis is fixed at four tiles to either side and the other ranges from -4 to 4, so the
        // result lies on the edge of a 9 x 9 square. That is also the farthest distance
        // update_slot accepts before it asks for a respawn.
        const int axis = internal_rand(2);
        const int side = internal_rand(2) == 1 ? 4 : -4;
        if (axis == 1) {
            tx = player_tile_x() + side;
            ty = player_tile_y() + internal_rand(9) - 4;
        } else {
            tx = player_tile_x() + internal_rand(9) - 4;
            ty = player_tile_y() + side;
        }
        land = on_map(tx, ty) && tile_colours(tx, ty) != 0;
    }
    if (!land) return false;

    const int mask = tile_colours(tx, ty);
    int colour = 1;
    // Drawing until a colour fits gives each colour of the tile an equal chance. After 64 misses
    // the lowest matching colour from 1 to 5 is taken instead.
    for (int draw = 0; draw < 64; ++draw) {
        colour = internal_rand(6);
        if ((mask & (1 << colour)) != 0) break;
    }
    if ((mask & (1 << colour)) == 0) {
        colour = 1;
        while (colour <= 5 && (mask & (1 << colour)) == 0) ++colour;
    }
    // The player's progress against this colour: one point for every eight lairs explored and one
    // for each logged win, whose high four bits hold the colour. The log ends at its first zero
    // byte.
    const int k = g_lairs_explored / 8 + [&] {
        int n = 0;
        for (int e = 0; e < DUEL_VICTORY_LOG_BYTES && g_duel_victory_log[e] != 0; ++e) n += (g_duel_victory_log[e] >> 4) == colour;
        return n;
    }();
    // Progress shifts the draw towards strong creatures. With k = 0 the range is 32, held to 20,
    // and the offset is 5, so r runs from 5 to 24 and cannot reach the strong cases. With k = 5
    // the range is 14 and the offset 0, so r runs from 0 to 13.
    int range = 128 / (k + 4);
    range = range < 6 ? 6 : range > 20 ? 20 : range;
    const int r = internal_rand(range) + 5 / (k + 1);
    const bool strong = r == 0 || r == 1 || r == 2 || r == 4;
    int tier = RoamingSpawnTier(r, strong ? internal_rand(200) : 0);
    // A quest type from -99 to -1 is a creature type with its sign turned. While such a quest
    // runs, slot 0 is reserved for that creature and takes its tier in place of the drawn one.
    const bool quest = g_current_quest_type >= -99 && g_current_quest_type <= -1;
    if (i == 0 && quest) tier = EncounterCreature(-g_current_quest_type).tier;

    int type = 0;
    // Only creatures pass through these checks. Tier 0 is a lair, which may appear at once and at
    // any difficulty.
    if (tier != 0) {
        if (valdrenne_cheat_enabled("DisableMonsterSpawns")) return true;
        if (g_valdrenne_difficulty == 0 && i == 5) return true;
        // The slot's stamp is set when its last encounter ended, so each slot waits out its own
        // delay.
        if (static_cast<int64_t>(g_monster_timer) - slot.spawn_stamp < RoamingSpawnDelayFrames()) return true;
        type = PickRandomCreatureTypeForWizardTier(colour, tier);
        // Nine wins over a kind in this colour stop it from appearing; the slot is left empty for
        // another draw on a later frame.
        if (type > 0 && wins_over(colour, EncounterCreature(type).kind) >= 9) {
            slot.creature_type = -1;
            return true;
        }
    }
    slot.creature_type = type;
    slot.x = tx * 32 + 16;
    slot.y = ty * 32 + 16;
    slot.colour = colour;
    slot.heading = 0;
    slot.steps = 0;

    const MonsterDefinition& d = EncounterCreature(type);
    // A creature does not serve a beaten wizard. It passes to the lowest other colour it belongs
    // to, but only if none of those others is beaten. With colours 1 and 3 and wizard 1 beaten it
    // goes over to 3; if 3 is beaten too, the slot stays empty.
    if ((d.colours & (1 << colour)) != 0 && (g_defeated_wizards_bitmap & (1 << colour)) != 0) {
        const int others = d.colours & 0x3E & ~(1 << colour);
        if (others == 0 || (others & g_defeated_wizards_bitmap) != 0) {
            slot.creature_type = -1;
        } else {
            int c = 1;
            while ((others & (1 << c)) == 0) ++c;
            slot.colour = c;
        }
    }
    // A tile carrying this flag takes neither a creature nor a lair.
    if ((GetWorldMapPixelFlags(tx, ty) & 0x10) != 0) slot.creature_type = -1;
    // Anything but the quest's own creature is thrown out of slot 0, even if the tier was right,
    // and the draw is repeated on a later frame.
    if (i == 0 && quest && slot.creature_type != -g_current_quest_type) slot.creature_type = -1;
    // The loader skips an entry that is already filled, so without this the new creature would
    // walk about in the old one's sprites.
    if (slot.creature_type > 0) FreeOpeningMenuSpriteWorkEntries(i, i + 8);
    // Placement is always at a tile's centre, so two lairs drawn on the same tile have equal
    // coordinates and the later one gives way.
    if (slot.creature_type == 0) {
        for (int other = 0; other < WORLD_CREATURE_SLOTS; ++other)
            if (other != i && g_lair_or_monster_slots[other].creature_type != -1 && g_lair_or_monster_slots[other].x == slot.x &&
                g_lair_or_monster_slots[other].y == slot.y)
                slot.creature_type = -1;
    }
    return true;
}

// Runs the encounter and clears the slot whatever its outcome. The game is saved on both sides of
// it, the second time with the slot already empty, so that a resume does not repeat a finished
// meeting.
void meet(int i)
{
    LairMonsterSlot& slot = g_lair_or_monster_slots[i];
    // A creature's meeting is a duel: a player left without a card to duel with ends the quest here, before the
    // meeting's save, so that the game a resume brings back is not one that ends the moment it starts.
    if (slot.creature_type > 0) ExitIfNoUsableDeckCards();
    SaveGameToSlot(3);
    const int result = RunWorldLairMonsterEncounter(i, slot.colour);
    slot.spawn_stamp = g_monster_timer;
    RefreshAdventureInterfaceLayout();
    if (i == kArmySlot) {
        // A draw, a bribe or a loss all let the siege succeed; only a won duel lifts it. This has
        // to come before the slot is emptied, because ResolveWizardTownSiege reads the army's
        // place and colour from it.
        if (result <= 0) {
            ResolveWizardTownSiege();
        } else {
            AddJournalEntry(13, slot.colour);
            g_siege_indicator = 0;
        }
    }
    FreeOpeningMenuSpriteWorkEntries(i, i + 8);
    slot.creature_type = -1;
    EnsureAdvfac64Loaded(0);
    // Moves the timer up to the last frame of its block of 32: 100 becomes 127. The slot's stamp
    // was taken before this, so those frames count towards its respawn delay.
    g_monster_timer |= 31;
    SaveGameToSlot(3);
}

// The nearer the creature, the louder and higher its sound: at a distance of 60 pixels the volume
// is 74 and the pitch 80.
void roaming_sound(const LairMonsterSlot& slot, int d)
{
    const int kind = EncounterCreature(slot.creature_type).kind;
    if (kind < 1 || kind > 10) return;
    if (!g_creature_encounter_sound_is_first) sound_unload(ADVENTURE_SOUND_EFFECT_SLOT);
    g_creature_encounter_sound_is_first = 0;
    LoadSoundWithDriveFallback(kRoamingSounds[kind], ADVENTURE_SOUND_EFFECT_SLOT, nullptr);
    const int side = (slot.heading + 2) % 8;
    PlaySoundWithPitchAndPan(ADVENTURE_SOUND_EFFECT_SLOT, 104 - d / 2, 100 - d / 3, -100 * g_neighbor_dx[side]);
}

// One frame for one slot: refill, aim, steer, probe the ground, step, then test for a meeting. The
// distance d is measured before any refill or step and is not updated by them.
void update_slot(int i)
{
    LairMonsterSlot& slot = g_lair_or_monster_slots[i];
    const int d = ApproximateDistance(g_world_player_x - slot.x, g_world_player_y - slot.y);
    if (i < kRoamingSlots) {
        const bool far = std::abs(slot.x / 32 - player_tile_x()) > 4 || std::abs(slot.y / 32 - player_tile_y()) > 4;
        if (slot.creature_type == -1 || far) respawn(i);
    }
    if (slot.creature_type < 0 || slot.creature_type >= WORLD_CREATURE_TYPES) return;
    const MonsterDefinition& def = EncounterCreature(slot.creature_type);
    // Called every frame, but it does work only while the slot's entry is empty.
    if (slot.creature_type > 0) LoadCreatureEncounterSprites(slot.creature_type, i, i + 8);

    int target_x = g_world_player_x, target_y = g_world_player_y;
    // Against a moving player the creature aims ahead, by a third of the distance and at most 16
    // pixels per difficulty level. At a distance of 90 the lead is 30 pixels, cut to 16 at
    // difficulty 1 and to nothing at difficulty 0.
    if (g_world_player_animation_frame != 0) {
        int ahead = d / 3;
        ahead = ahead < 0 ? 0 : ahead > 16 * g_valdrenne_difficulty ? 16 * g_valdrenne_difficulty : ahead;
        const int heading = g_world_player_animation_direction >= 1 && g_world_player_animation_direction <= 8 ? g_world_player_animation_direction : 0;
        target_x += ahead * g_neighbor_dx[heading];
        target_y += ahead * g_neighbor_dy[heading];
    }
    // The army heads for the nearest town unless the player is within 25 pixels. The timer moves
    // its goal about inside the town's tile, x twice as fast as y, so that it keeps pacing there:
    // at timer 40 the offsets are 8 and 20.
    if (i == kArmySlot && d >= 25) {
        const int town = FindNearestTownIndex(slot.x / 32, slot.y / 32);
        if (town >= 0) {
            target_x = g_town_slots[town].tile_x * 32 + g_monster_timer % 32;
            target_y = g_town_slots[town].tile_y * 32 + (g_monster_timer / 2) % 32;
        }
    }
    int vx = target_x - slot.x, vy = target_y - slot.y;
    // Creatures flee at close range from a player who has beaten their kind often enough: four
    // wins at difficulty 1. The army never does.
    if (i <= 6 && d <= 63 && wins_over(slot.colour, def.kind) >= g_valdrenne_difficulty + 3) {
        vx = -vx;
        vy = -vy;
    }
    const int heading = slot.heading <= 8 ? slot.heading : 0;
    // A pull towards the present heading, so that small changes in the target do not make the
    // creature twitch from side to side.
    vx += 8 * g_neighbor_dx[heading];
    vy += 8 * g_neighbor_dy[heading];
    // A slot turns only on every fourth timer value, and adding the slot number spreads the turns
    // over different frames.
    if ((g_monster_timer + i) % 4 == 0) slot.heading = static_cast<uint8_t>(SteeringDirection(vx, vy));
    const int dir = slot.heading <= 8 ? slot.heading : 0;

    int test_x = slot.x + 4 * g_neighbor_dx[dir], test_y = slot.y + 4 * g_neighbor_dy[dir];
    // Keeps roaming creatures from piling up: a step that ends within 31 pixels of another and
    // brings them closer is refused, while stepping apart is allowed. Lairs do not block. With the
    // player at least 32 pixels away, beyond either reach below, the early return cannot skip a
    // meeting.
    if (d >= 32) {
        for (int other = 0; other < kRoamingSlots; ++other) {
            const LairMonsterSlot& o = g_lair_or_monster_slots[other];
            if (other == i || o.creature_type == 0) continue;
            const int near_test = ApproximateDistance(test_x - o.x, test_y - o.y);
            if (near_test <= 31 && near_test < ApproximateDistance(slot.x - o.x, slot.y - o.y)) {
                slot.steps = 0;
                return;
            }
        }
    }
    // For kinds with this flag the ground probe jumps a whole tile sideways or up and down
    // whenever the timer is a multiple of 64. Only the probe moves; the step itself still follows
    // dir.
    if ((def.movement_flags & 0x04) != 0 && g_monster_timer % 64 == 0) {
        const int sign = internal_rand(2) == 1 ? 32 : -32;
        if (internal_rand(2) == 1)
            test_x += sign;
        else
            test_y += sign;
    }
    const int colours = def.colours;
    bool moved = false;
    // A creature may enter only land that shares a colour with it. The army ignores the land,
    // since its road to a town may cross any colour.
    if (i == kArmySlot || (tile_colours(test_x / 32, test_y / 32) & colours) != 0) {
        const int step = CreatureStepSize(slot.creature_type);
        slot.x += step * g_neighbor_dx[dir];
        slot.y += step * g_neighbor_dy[dir];
        slot.heading = static_cast<uint8_t>(dir);
        // The walking phase cycles through 1 to 4; 0 is kept for standing still.
        slot.steps = static_cast<uint8_t>(slot.steps % 4 + 1);
        moved = step != 0 && dir != 0;
    } else {
        slot.steps = 0;
        // A blocked creature just waits, but one whose own tile no longer suits it is removed.
        if ((tile_colours(slot.x / 32, slot.y / 32) & colours) == 0) {
            slot.creature_type = -1;
            return;
        }
    }
    // A lair is entered from 26 pixels away, a creature has to come within 16. The distance is
    // taken again because the step has changed it.
    const int reach = slot.creature_type == 0 ? 26 : 16;
    if (ApproximateDistance(g_world_player_x - slot.x, g_world_player_y - slot.y) < reach) {
        meet(i);
        return;
    }
    // The chance is about 4 in d for each step, so the sound comes more often as the creature
    // nears: one step in ten at a distance of 40.
    if (moved && slot.creature_type > 0 && d <= 79 && internal_rand(d) <= 3) roaming_sound(slot, d);
}

int towns_held(int colour)
{
    int n = 0;
    for (const TownSlot& town : g_town_slots)
        if (town.kind != -1 && town.holder_colour == colour) ++n;
    return n;
}

}  // namespace

// ---- the news ---------------------------------------------------------------------------------------------------------

char g_wizard_news_text[1024] = "";

// Blocks until the player responds. The text stays in the global only while the page is up, cut to
// the buffer's size, and is empty at other times; a null text gives a page with its heading alone.
void ShowWizardNews(const char* text)
{
    PlaySoundEffectOnChannel("x:sound\\newsflash.wav", kNewsSoundSlot, 100, 100, 0);
    AnimateVisitBackdropZoomIn("newsback.pic");
    std::snprintf(g_wizard_news_text, sizeof g_wizard_news_text, "%s", text != nullptr ? text : "");
    DrawWizardNewsPage(g_wizard_news_text);
    WaitForInputEvent();
    g_wizard_news_text[0] = '\0';
}

// Draws onto page 0 without waiting. It borrows font style 5 at a smaller size and must put the
// old size back, since other screens share that style.
void DrawWizardNewsPage(const char* text)
{
    PageBounds screen = ScreenKitPage(0, 5);
    // The news is written in dark ink on the paper, one line in each gap between its ruled lines (design y 134 and
    // every 28 below it; up to five lines stay above the seal in the corner): light letters would vanish into the
    // cream, and the world's large font would run over the frame and across the rules.
    const int size = GetFontStyleSize(5);
    SetFontStyleSize(5, ScaleUiCoordinate(12));
    g_page0_window_bounds.font_slot = 5;
    char wrapped[1024];
    WrapTextToWidthForPopup(text != nullptr ? text : "", wrapped, sizeof wrapped, ScaleUiCoordinate(400));
    std::vector<std::string> lines;
    // Splits the wrapped text at its line breaks. Empty lines are kept, because they still take up
    // a gap on the paper.
    for (const char* p = wrapped; *p != '\0';) {
        const char* end = std::strchr(p, '\n');
        lines.emplace_back(p, end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p));
        p = end != nullptr ? end + 1 : p + std::strlen(p);
    }
    constexpr int kGaps = 6;
    // The paper spans x 105-535 of the view; its heading is the picture's, in its brown ink above the first rule.
    const int paper_left = ScaleUiCoordinate(105), paper_w = ScaleUiCoordinate(535) - paper_left;
    RecordPagePictureText(&screen, "News of the Realm", paper_left, ScaleUiCoordinate(76), paper_w, ScaleUiCoordinate(44),
                          RGB(90, 50, 30), 40);
    // Centres the text among the six gaps. Two lines start at gap 2, with their box at design y
    // 176 and their text at 190.
    const int first = std::max(0, (kGaps - static_cast<int>(lines.size())) / 2);
    for (size_t k = 0; k < lines.size(); ++k)
        if (!lines[k].empty()) {
            const int gap = first + static_cast<int>(k);
            const PageTextBox box(&screen, paper_left, ScaleUiCoordinate(120 + 28 * gap), paper_w, ScaleUiCoordinate(28));
            // The position is passed in design units, unlike the box above, which is scaled here.
            // The "%s" keeps a percent sign in the news from being read as a format.
            DrawFormattedTextCenteredNoShadow(&screen, kNewsInk, 320, 134 + 28 * gap, "%s", lines[k].c_str());
        }
    SetFontStyleSize(5, size);
    g_page0_window_bounds.font_slot = 1;
}

// ---- the rules -------------------------------------------------------------------------------------------------------

const char* CreatureBodySpriteFile(int creature_type)
{
    return creature_type >= 0 && creature_type <= 54 ? kSpriteFiles[creature_type].body : nullptr;
}

const char* CreatureShadowSpriteFile(int creature_type)
{
    return creature_type >= 0 && creature_type <= 54 ? kSpriteFiles[creature_type].shadow : nullptr;
}

// Turns a draw into a tier, with 0 for a lair. The second number matters only for the four strong
// cases, where tiers 10, 11, 12, 13, 14, 16 and 18 have 50, 35, 30, 27, 23, 20 and 15 chances in
// 200. For a new player, whose r runs from 5 to 24, twelve of the twenty values give a lair.
int RoamingSpawnTier(int r, int second)
{
    switch (r) {
    case 0:
    case 1:
    case 2:
    case 4:
        if (second < 50) return 10;
        if (second < 85) return 11;
        if (second < 115) return 12;
        if (second < 142) return 13;
        if (second < 165) return 14;
        if (second < 185) return 16;
        return 18;
    case 5: return 8;
    case 6:
    case 8:
    case 11: return 6;
    case 7:
    case 10:
    case 13:
    case 15: return 4;
    default: return 0;
    }
}

// The wait shrinks as the game goes on and as difficulty rises: at timer 0 it is 280 frames at
// difficulty 0 and 70 at difficulty 3. By timer 34,635, where t is 2309 and its square equals the
// constant, it has halved.
int64_t RoamingSpawnDelayFrames()
{
    // The square outgrows 32 bits after about 695,000 frames; 64 bits keep the divisor positive.
    const int64_t t = g_monster_timer / 15;
    const int d = g_valdrenne_difficulty < 0 ? 0 : g_valdrenne_difficulty > 3 ? 3 : g_valdrenne_difficulty;
    return static_cast<int64_t>(4 - d) * 373248000LL / (t * t + 5331481LL);
}

// Pixels per frame. The movement flag overrides the kind's figure; kind 0 stands still without it,
// and a kind outside the table moves by 1.
int CreatureStepSize(int creature_type)
{
    static const int kByKind[11] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1};
    const MonsterDefinition& d = EncounterCreature(creature_type);
    if ((d.movement_flags & 0x01) != 0) return 2;
    return d.kind >= 0 && d.kind <= 10 ? kByKind[d.kind] : 1;
}

// Eight headings, clockwise from 1 towards smaller y. A straight heading needs one part to be more
// than twice the other: (10, -25) gives 1, but (10, -20) gives the diagonal 2. The result is never
// 0; a zero vector gives 8.
int SteeringDirection(int vx, int vy)
{
    if (std::abs(vy) > 2 * std::abs(vx)) return vy > 0 ? 5 : 1;
    if (std::abs(vx) > 2 * std::abs(vy)) return vx > 0 ? 3 : 7;
    if (vx > 0) return vy > 0 ? 4 : 2;
    return vy > 0 ? 6 : 8;
}

// The number of towns with which a wizard rules the land. ResolveWizardTownSiege ends the game
// once it is reached.
int WizardTownLimit()
{
    return Scards[11].town != 0 ? 3 : 5;
}

// ---- the frame ------------------------------------------------------------------------------------------------------

void UpdateWorldLairAndMonsterSlots()
{
    if (g_lair_or_monster_slots[kArmySlot].creature_type == -1) g_siege_indicator = 0;
    for (int i = 0; i < WORLD_CREATURE_SLOTS; ++i) update_slot(i);
}

// Fills a body entry and its shadow entry together. A filled body entry is left alone without
// comparing types, so whoever changes the slot's creature must free the entries first.
void LoadCreatureEncounterSprites(int creature_type, int entry, int shadow_entry)
{
    if (entry < 0 || entry >= 16 || shadow_entry < 0 || shadow_entry >= 16) return;
    if (g_opening_menu_sprite_work_buffer[entry].count > 0) return;
    const char* body = CreatureBodySpriteFile(creature_type);
    const char* shadow = CreatureShadowSpriteFile(creature_type);
    if (body == nullptr || shadow == nullptr) {
        g_opening_menu_sprite_work_buffer[entry] = WorldSpriteSet{};
        return;
    }
    const std::string body_file = std::string(body) + ".spr", shadow_file = std::string(shadow) + ".spr";
    LoadWorldSpriteSet(entry, body_file.c_str(), &g_world_lair_monster_sprite_widths[entry],
                       &g_world_lair_monster_sprite_heights[entry], &g_world_lair_monster_sprite_top_clips[entry]);
    // The shadow's own measurements are dropped and the body's copied over them, so that both
    // entries carry the same figures.
    int32_t ignored[3];
    if (g_opening_menu_sprite_work_buffer[shadow_entry].count > 0) FreeOpeningMenuSpriteWorkEntries(shadow_entry, -1);
    LoadWorldSpriteSet(shadow_entry, shadow_file.c_str(), &ignored[0], &ignored[1], &ignored[2]);
    g_world_lair_monster_sprite_widths[shadow_entry] = g_world_lair_monster_sprite_widths[entry];
    g_world_lair_monster_sprite_heights[shadow_entry] = g_world_lair_monster_sprite_heights[entry];
    g_world_lair_monster_sprite_top_clips[shadow_entry] = g_world_lair_monster_sprite_top_clips[entry];
}

// Plays a kind's sound with the caller's own volume and pitch; the pan is passed on with its sign
// turned.
void PlayCreatureEncounterSound(int creature_type, int volume, int pitch, int pan)
{
    const int kind = EncounterCreature(creature_type).kind;
    if (kind < 1 || kind > 10) return;
    if (!g_creature_encounter_sound_is_first) sound_unload(ADVENTURE_SOUND_EFFECT_SLOT);
    g_creature_encounter_sound_is_first = 0;
    LoadSoundWithDriveFallback(kRoamingSounds[kind], ADVENTURE_SOUND_EFFECT_SLOT, nullptr);
    PlaySoundWithPitchAndPan(ADVENTURE_SOUND_EFFECT_SLOT, volume, pitch, -pan);
}

// ---- sieges ---------------------------------------------------------------------------------------------------------

void StartWizardTownSiege()
{
    if (valdrenne_cheat_enabled("DisableSieges") || g_siege_indicator) return;
    ClearInputAndWaitForMouseRelease();
    int castle_x[6], castle_y[6];
    bool has_castle[6] = {};
    int held[6] = {};
    for (const TownSlot& town : g_town_slots) {
        // A castle's wizard is the lowest colour of the tile it stands on. The coordinates are set
        // only together with has_castle, which has to be checked before they are read.
        if (town.kind == 4) {
            const int mask = tile_colours(town.tile_x, town.tile_y);
            int c = 1;
            while (c <= 5 && (mask & (1 << c)) == 0) ++c;
            if (c <= 5) {
                has_castle[c] = true;
                castle_x[c] = town.tile_x;
                castle_y[c] = town.tile_y;
            }
        }
        if (town.kind != -1 && town.holder_colour >= 1 && town.holder_colour <= 5) ++held[town.holder_colour];
    }
    int target = -1, attacker = 0, best = 0;
    for (int t = 0; t < WORLD_TOWN_SLOTS; ++t) {
        const TownSlot& town = g_town_slots[t];
        // Only towns that no wizard holds are open to attack, and kinds 1, 4 and 5 are left out.
        if (town.kind == -1 || town.holder_colour != 0 || town.kind == 1 || town.kind == 4 || town.kind == 5) continue;
        int wizard = 0, nearest = 0;
        for (int c = 1; c <= 5; ++c) {
            if (!has_castle[c]) continue;
            const int d = ApproximateDistance(town.tile_x - castle_x[c], town.tile_y - castle_y[c]);
            if (wizard == 0 || d < nearest) {
                wizard = c;
                nearest = d;
            }
        }
        if (wizard == 0) continue;
        // The lowest score is attacked, which favours wizards with few towns. Each town held adds
        // 32, so a wizard with four scores at least 128 and cannot come before one with none, who
        // scores at most 127. On a tie the earlier town stays chosen.
        const int score = 32 * held[wizard] + internal_rand(128);
        if (target == -1 || score < best) {
            target = t;
            attacker = wizard;
            best = score;
        }
    }
    if (target == -1) return;
    const TownSlot& town = g_town_slots[target];
    // Armies grow with the siege timer, one step for every 128: at 300 the tier is 8. From 512 on,
    // the town's row decides between 12 and 16.
    const int q = g_siege_timer / 128;
    static const int kTiers[4] = {4, 6, 8, 12};
    const int tier = q < 4 ? kTiers[q < 0 ? 0 : q] : (town.tile_y % 2 != 0 ? 12 : 16);
    FreeOpeningMenuSpriteWorkEntries(kArmySlot, kArmySlot + 8);
    LairMonsterSlot& army = g_lair_or_monster_slots[kArmySlot];
    army.creature_type = PickRandomCreatureTypeForWizardTier(attacker, tier);
    army.x = town.tile_x * 32 + 16;
    army.y = town.tile_y * 32 + 16;
    army.colour = attacker;
    army.heading = 0;
    army.steps = 0;
    g_wizard_siege_count += 1;
    SetWorldMapPixelFlags(0x80, town.tile_x, town.tile_y);

    char army_name[128], town_name[128];
    std::snprintf(army_name, sizeof army_name, "%s", BuildCreatureNameWithArticle(army.creature_type));
    std::snprintf(town_name, sizeof town_name, "%s", BuildTownDisplayName(target));
    // The quest panel shows the army marching under the news that sends it.
    DrawAdventureInterfaceLayout(1);
    ShowWizardNews((std::string(AdvLine(g_adv_newsflash, 0)) + "\n" +
                    EncounterLine(AdvLine(g_adv_newsflash, 1), g_adv_wizardnames[attacker], army_name, town_name))
                       .c_str());
    RefreshAdventureInterfaceLayout();
    g_siege_indicator = 1;
}

std::string SiegeTownsLeftLine(int colour, int left)
{
    const bool feminine = IsWizardColorFeminine(colour) != 0;
    if (left == 1) return AdvLine(g_adv_newsflash, feminine ? kNewsOneTownLeftLine : kNewsOneTownLeftLine + 1);
    return EncounterLine(AdvLine(g_adv_newsflash, feminine ? 6 : 7), left);
}

// Gives the besieged town to the army's wizard. The town is found from the army's position, so the
// slot must still be filled when this is called; an empty one only clears the indicator.
void ResolveWizardTownSiege()
{
    g_siege_indicator = 0;
    LairMonsterSlot& army = g_lair_or_monster_slots[kArmySlot];
    if (army.creature_type == -1) return;
    ClearInputAndWaitForMouseRelease();
    const int colour = army.colour >= 1 && army.colour <= 5 ? army.colour : 1;
    const int t = FindNearestTownIndex(army.x / 32, army.y / 32);
    if (t < 0) return;
    TownSlot& town = g_town_slots[t];
    // Set before the count below, so that held includes the town just taken.
    town.holder_colour = static_cast<uint8_t>(colour);
    const int held = towns_held(colour);
    const int limit = WizardTownLimit();
    const bool feminine = IsWizardColorFeminine(colour) != 0;
    char town_name[128];
    std::snprintf(town_name, sizeof town_name, "%s", BuildTownDisplayName(t));
    std::string text = std::string(AdvLine(g_adv_newsflash, 0)) + "\n" +
                       EncounterLine(AdvLine(g_adv_newsflash, feminine ? 4 : 5), g_adv_wizardnames[colour], town_name) + "\n";
    if (held >= limit)
        text += AdvLine(g_adv_newsflash, feminine ? 8 : 9);
    else
        text += SiegeTownsLeftLine(colour, limit - held);
    // A town with this flag loses it along with its freedom, and the news gains a line to say so.
    if ((town.flags & 0x01) != 0) {
        town.flags &= ~0x01;
        text += std::string("\n") + AdvLine(g_adv_newsflash, 10);
    }
    g_wizard_siege_count += 1;
    // The army is gone, the town taken, before the news says so: the quest panel no longer shows it marching.
    FreeOpeningMenuSpriteWorkEntries(kArmySlot, kArmySlot + 8);
    army.creature_type = -1;
    DrawAdventureInterfaceLayout(1);
    ShowWizardNews(text.c_str());
    ShowStatsWindow(3, colour);
    RefreshAdventureInterfaceLayout();
    g_siege_indicator = 0;
    // Below the limit play goes on; at or above it the game-over screen follows and the game
    // exits.
    if (held < limit) return;
    const std::string lost = std::string(AdvLine(g_adv_questfailed, 1)) + "\n" +
                             EncounterLine(AdvLine(g_adv_questfailed, feminine ? 2 : 3), g_adv_wizardnames[colour]) + "\n" +
                             AdvLine(g_adv_questfailed, 5);
    ShowGameOverScreenAndExit(lost.c_str(), 16, 12);
}
