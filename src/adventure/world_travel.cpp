/*
 * Moves the figure over the world map and sets off what a step leads to: footsteps, town music,
 * the food and siege tick, and the visit to a place. A step takes its divisor from the terrain
 * ahead and leaves early on frames the timer rules out; otherwise it moves, gives way to water,
 * stores the position and last looks for a place on the tile. The remainders of g_monster_timer
 * decide which parts run in a frame. A latch keeps a place from opening again while the figure
 * stays on its tile.
 */
#include "adventure/world_travel.h"

#include <cstdio>
#include <cstdlib>

#include "adventure/adventure_input.h"
#include "adventure/adventure_sound.h"
#include "adventure/adventureStats.h"
#include "adventure/adventure_save.h"
#include "adventure/dungeonEncounter.h"
#include "adventure/world_lair_monster_slots.h"
#include "adventure/valdrenne.h"
#include "adventure/visitLocation.h"
#include "adventure/world_interface.h"
#include "adventure/world_records.h"
#include "adventure/world_view.h"
#include "duel/duel_support.h"
#include "win32/cheat_options.h"
#include "win32/magsnd_sdl_adapter.h"

int32_t g_world_location_entry_latched = 0;
int32_t g_world_location_music_town_index = -1;
int32_t g_world_location_music_track_id = -1;

namespace {

int floor32(int v)
{
    // Rounds down on both sides of zero, where plain division would fold -1 into tile 0: -1 gives
    // -1, -32 gives -1, -33 gives -2. mod32 thus stays within 0 to 31.
    return v >= 0 ? v / 32 : -((-v + 31) / 32);
}

int mod32(int v)
{
    return v - floor32(v) * 32;
}

// The caller's buffer is written for tracks 0 to 18 alone, which become locmus1 to locmus19; the
// other known tracks answer a constant path. A track without a file answers null, and the caller
// then loads nothing.
const char* music_path(int track, char* out, size_t size)
{
    static const char* const kCastles[5] = {"x:sound\\bcastle.wav", "x:sound\\ucastle.wav", "x:sound\\gcastle.wav",
                                            "x:sound\\rcastle.wav", "x:sound\\wcastle.wav"};
    if (track == 50) return "x:sound\\locmus0.wav";
    if (track >= 21 && track <= 25) return kCastles[track - 21];
    if (track == 19) return "x:sound\\tmplmus1.wav";
    if (track >= 0 && track <= 18) {
        std::snprintf(out, size, "x:sound\\locmus%d.wav", track + 1);
        return out;
    }
    return nullptr;
}

void play_location_music()
{
    const int x = g_world_player_x, y = g_world_player_y;
    int nearest = -1, distance = 32767;
    for (int i = 0; i < WORLD_TOWN_SLOTS; ++i) {
        const TownSlot& t = g_town_slots[i];
        if (t.kind == -1) continue;
        // Measured from the town tile's centre, hence the 16 added to its corner.
        const int d = ApproximateDistance(t.tile_x * 32 + 16 - x, t.tile_y * 32 + 16 - y);
        if (d < distance) {
            distance = d;
            nearest = i;
        }
    }
    int volume = 128 - distance;
    // Volume falls by one per unit of distance: 28 or nearer gives the full 100, 60 gives 68, and
    // from 118 on it is under 11 and the music stops.
    volume = volume < 0 ? 0 : volume > 100 ? 100 : volume;
    if (volume >= 11 && nearest >= 0 && g_town_slots[nearest].kind > 0) {
        // The same town as before needs no restart, just the new volume.
        if (nearest == g_world_location_music_town_index) {
            sound_set_vol(ADVENTURE_SOUND_MUSIC_SLOT, volume * 4);
        } else {
            g_world_location_music_town_index = nearest;
            const TownSlot& town = g_town_slots[nearest];
            int track = nearest % 20;
            if (town.kind == 1) {
                track = 50;
            } else if (town.kind == 4) {
                // A castle's track follows its place among the first five castle slots, found by
                // equal tile.
                int i = 0;
                while (i < 5 && (g_castle_dungeon_slots[i].tile_x != town.tile_x || g_castle_dungeon_slots[i].tile_y != town.tile_y)) ++i;
                track = 21 + i;
            }
            if (track != g_world_location_music_track_id) {
                if (g_world_location_music_track_id != -1 && !(track == 50 && g_world_location_music_track_id == 50))
                    sound_unload(ADVENTURE_SOUND_MUSIC_SLOT);
                char buffer[64];
                if (const char* path = music_path(track, buffer, sizeof buffer)) LoadLoopingSound(path, ADVENTURE_SOUND_MUSIC_SLOT);
                g_world_location_music_track_id = track;
            }
            PlayLoopingSoundWithPan(ADVENTURE_SOUND_MUSIC_SLOT, volume, 0);
            set_sound_loop(ADVENTURE_SOUND_MUSIC_SLOT, 1);
        }
        g_world_location_music_active = 1;
    } else {
        if (g_world_location_music_active) sound_stop(ADVENTURE_SOUND_MUSIC_SLOT);
        g_world_location_music_active = 0;
        // Forgetting the town makes the music start afresh on return; the track id is kept, so a
        // sound still loaded is not loaded again.
        g_world_location_music_town_index = -1;
    }
}

// Creatures near the town the player enters come to stand beside the figure.
void gather_creatures()
{
    const int px = g_world_player_x, py = g_world_player_y;
    for (int i = 0; i < 6; ++i) {
        LairMonsterSlot& m = g_lair_or_monster_slots[i];
        if (m.creature_type <= 0) continue;
        if (ApproximateDistance(m.x - px, m.y - py) >= 96) continue;
        const int ax = std::abs(px - m.x), ay = std::abs(py - m.y);
        // An axis much shorter than the other counts as level, so the creature lands on one of
        // eight sides. At (40, 10) from the player it moves to (48, 0), at (30, 30) to (48, 48).
        const int ox = ay / 2 >= ax ? 0 : (m.x >= px ? 48 : -48);
        const int oy = ax / 2 >= ay ? 0 : (m.y >= py ? 48 : -48);
        m.x = px + ox;
        m.y = py + oy;
    }
}

}  // namespace

int WorldTravelSpeedDivisor(int terrain, int tile_x, int tile_y, int d)
{
    int v = 1;
    if (terrain == 2)
        v = 3;
    else if (terrain == 4)
        v = (g_world_magic_bitmap & (1 << 9)) != 0 ? 1 : 3;
    else if (terrain == 3)
        v = (g_world_magic_bitmap & (1 << 3)) != 0 ? 1 : 3;
    if (terrain == 5 && (g_world_magic_bitmap & (1 << 9)) == 0) v = 3;
    // A road along d or against it cancels the terrain's slowness. The opposite of direction 1 is
    // 5, of 8 it is 4.
    if (d >= 1 && d <= 8 && (WorldRoadTileHasDirection(tile_x, tile_y, d) || WorldRoadTileHasDirection(tile_x, tile_y, ((d + 3) & 7) + 1)))
        v = 1;
    // Applied after the road test, so hunger slows the figure on roads too: 1 becomes 3, and 3 is
    // capped at 4.
    if (g_food == 0) v = v + 2 > 4 ? 4 : v + 2;
    return v;
}

int RunWorldTravelStep()
{
    int d = g_world_move_dir_index;
    if (d < 0 || d > 8) d = 0;
    int x = g_world_player_x, y = g_world_player_y;
    // The terrain ahead and the colour of the step's sound.
    const int terrain = GetWorldTileType(floor32(x + g_neighbor_dx[d]), floor32(y + g_neighbor_dy[d]));
    const int mask = GetWorldTileMagicMask(terrain);
    int colour = 0;
    if (mask != 0) {
        // Draws until the colour is one the mask holds, so a nonzero mask needs one of bits 1 to 5
        // for the loop to end.
        do colour = internal_rand(5) + 1;
        while ((mask & (1 << colour)) == 0);
    }
    g_world_player_tile_x = floor32(x);
    g_world_player_tile_y = floor32(y);
    const int v = WorldTravelSpeedDivisor(terrain, g_world_player_tile_x, g_world_player_tile_y, d);
    // Frames that are not multiples of the divisor end here, before any movement, sound or tick.
    if (g_monster_timer % v != 0) return 0;

    const int old_x = x, old_y = y;
    const int scale = v == 3 ? 2 : 1;
    x += g_neighbor_dx[d] * scale;
    y += g_neighbor_dy[d] * scale;
    const int opposite = ((d + 3) & 7) + 1;
    // The extra unit is not scaled: on open ground the countdown doubles the pace, and a road adds
    // one unit on odd frames, three units in two frames.
    if (d != 0 && (Scards[6].countdown != 0 ||
                   ((g_monster_timer & 1) != 0 && WorldRoadTileHasDirection(g_world_player_tile_x, g_world_player_tile_y, opposite)))) {
        x += g_neighbor_dx[d];
        y += g_neighbor_dy[d];
    }
    // Only near a tile's corner may the figure overlap water. A step into water is not taken and ends the walk, so
    // the figure stands at the shore, facing it, instead of treading on the spot with its footsteps heard.
    if (GetWorldTileType(floor32(x), floor32(y)) == 0 && (std::abs(mod32(x) - 16) < 12 || std::abs(mod32(y) - 16) < 12)) {
        x = old_x;
        y = old_y;
        if (d != 0) g_world_player_animation_direction = d;
        d = 0;
        g_world_move_dir_index = 0;
    }
    if (d == 0) {
        g_world_player_animation_frame = 0;
    } else {
        // Frame 0 is the standing figure; walking cycles through 1 to 4.
        g_world_player_animation_frame = g_world_player_animation_frame < 4 ? g_world_player_animation_frame + 1 : 1;
        if (colour != 0) {
            // Two sound slots per colour alternate with the feet: colour 3 uses slot 5 on odd
            // frames and slot 4 on even ones.
            const int slot = (g_world_player_animation_frame & 1) != 0 ? 2 * colour - 1 : 2 * colour - 2;
            PlaySoundWithPitchAndPan(slot, 75 + internal_rand(25), 80 + internal_rand(40), 0);
        }
        g_world_player_animation_direction = d;
    }
    g_world_player_x = x;
    g_world_player_y = y;
    if (internal_rand(40) == 0) UpdateAmbientWizardColorSound(colour);
    // Slowed steps have already returned, so at divisor 3 this tick falls on multiples of 96, at 1
    // or 4 on multiples of 32. Standing still costs nothing.
    if ((g_monster_timer & 31) == 0 && d != 0) {
        if (g_food != 0 && !valdrenne_cheat_enabled("UnlimitedFood")) g_food -= 1;
        // Terrain 2 gives back more than the unit just eaten, a net gain of 1.
        if (Scards[7].town == 0 && GetWorldTileType(floor32(x), floor32(y)) == 2) g_food += 2;
        g_siege_timer += 1;
        g_quest_restock_timer += 1;
        if ((g_siege_timer & 63) == 0) {
            StartWizardTownSiege();
            // The jump grows with time and difficulty and so shortens the wait. At 512 with
            // difficulty 1 it is 3. The cap of 16 keeps the count below phase 24, so the resolving
            // step is not jumped over.
            int add = g_siege_timer / 256 + g_valdrenne_difficulty;
            g_siege_timer += add < 0 ? 0 : add > 16 ? 16 : add;
        }
        if ((g_siege_timer & 63) == 24) {
            ResolveWizardTownSiege();
            // The cap of 32 takes phase 24 to 56 at most, short of the next siege at 64.
            int add = g_siege_timer / 64 + 2 * g_valdrenne_difficulty;
            g_siege_timer += add < 0 ? 0 : add > 32 ? 32 : add;
        }
        g_world_scene_force_redraw = 1;
    }
    const int tx = floor32(x), ty = floor32(y);
    g_world_player_tile_x = tx;
    g_world_player_tile_y = ty;
    // Leaving the tile arms entry again.
    if (tx != floor32(old_x) || ty != floor32(old_y)) g_world_location_entry_latched = 0;
    if ((g_monster_timer & 1) == 0) play_location_music();

    // The figure must be within 11 units of the tile's centre on both axes, offsets 5 to 27, so
    // brushing a corner opens nothing.
    if (!g_world_location_entry_latched && std::abs(mod32(x) - 16) <= 11 && std::abs(mod32(y) - 16) <= 11 &&
        (GetWorldMapPixelFlags(tx, ty) & 0x10) != 0) {
        const int town = FindTownAtWorldCoordinates(tx, ty);
        if (town == -1) {
            // The map flag has no town behind it, so it is removed and the tile is not looked up
            // again.
            ClearWorldMapPixelFlags(0x10, tx, ty);
        } else {
            sound_set_vol(ADVENTURE_SOUND_MUSIC_SLOT, 400);
            play_snd_marker(ADVENTURE_SOUND_MUSIC_SLOT);
            VisitTownSlot(town);
            // Set after the visit, with the walk ended, so the figure does not walk on or enter
            // again at once.
            g_world_location_entry_latched = 1;
            g_world_move_dir_index = 0;
            gather_creatures();
            AnalyzeDeckAndMaybeShowReport(0);
            SaveGameToSlot(3);
            EnsureAdvfac64Loaded(0);
            RefreshAdventureInterfaceLayout();
            // Sets the low five bits, so one count later the timer is a multiple of 32 and a tick
            // can fall due.
            g_monster_timer |= 31;
            return 1;
        }
    }
    // Both tests hold for offsets 8 to 23 within the tile: 8 + 24 = 32 has bit 16 clear, 24 + 24 =
    // 48 has it set.
    if (!g_world_location_entry_latched && ((x + 24) & 16) == 0 && ((y + 24) & 16) == 0 && (GetWorldMapPixelFlags(tx, ty) & 0x40) != 0) {
        const int slot = FindCastleDungeonAtWorldCoordinates(tx, ty);
        // Latched even when nothing opens, so the slot is looked up once per stay on the tile.
        g_world_location_entry_latched = 1;
        if (slot != -1 && g_castle_dungeon_slots[slot].reward_cards[0] != -1 && g_castle_dungeon_slots[slot].clue_bits != 0) {
            EnterCastleDungeon(slot);
            // Back from the board the figure stands, as it does after a town: the walk that led in is over.
            g_world_move_dir_index = 0;
        }
    }
    return 1;
}

void StopWorldLocationMusic()
{
    if (g_world_location_music_active) sound_stop(ADVENTURE_SOUND_MUSIC_SLOT);
    g_world_location_music_active = 0;
}
