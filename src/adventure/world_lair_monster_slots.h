// The creatures that roam the world around the player, the lairs that appear among them, and the wizards' sieges.
// Once a world frame every creature slot is brought up to date: the six roaming slots (0-5) respawn on the ring
// four tiles from the player when empty or left behind, every creature steers toward the player (or flees a player
// who has beaten many of its kind), refuses steps onto ground of no colour it serves and into a crowd, and starts an
// encounter when it reaches the player. Slot 6 holds a town's creature during a town duel; slot 7 is the army of a
// siege, which camps in the town it marches on until the player comes near, and takes the town when the siege ends.
#pragma once

#include <cstdint>
#include <string>

// Per work-buffer entry (0-7 the bodies of slots 0-7, 8-15 their shadows): the first sprite's width and height and
// the distance from the creature's point up to the sprite's top.
extern int32_t g_world_lair_monster_sprite_widths[16];
extern int32_t g_world_lair_monster_sprite_heights[16];
extern int32_t g_world_lair_monster_sprite_top_clips[16];
// 1 until the first roaming sound plays.
extern int32_t g_creature_encounter_sound_is_first;
// Sieges started and towns taken.
extern int32_t g_wizard_siege_count;

// One world frame of spawning, movement and meetings for all eight slots.
void UpdateWorldLairAndMonsterSlots();
// Loads the creature type's body and shadow sprite sets into work-buffer entries entry and shadow_entry, unless
// entry holds sprites already; a type without world sprites leaves entry empty.
void LoadCreatureEncounterSprites(int creature_type, int entry, int shadow_entry);
// Plays the creature kind's roaming sound on the effects slot.
void PlayCreatureEncounterSound(int creature_type, int volume, int pitch, int pan);
// A wizard's army sets out against a town (unless one is on its way or "DisableSieges" is set).
void StartWizardTownSiege();
// The army takes its town; a wizard who then holds enough towns has won, and the game ends.
void ResolveWizardTownSiege();
// The news of a wizard's army (its lines, "\n" between them) on the news page over the world's view, until a key or
// a click.
void ShowWizardNews(const char* text);
// The news paper's lines over the news picture the view holds.
void DrawWizardNewsPage(const char* text);
// The news the newsflash shows while it waits ("" between newsflashes): what a test draws again to compare a screen
// with.
extern char g_wizard_news_text[1024];

// ---- the rules, for the tests ----------------------------------------------------------------------------------------
// The body and shadow sprite files of a creature type (nullptr for types without world sprites).
const char* CreatureBodySpriteFile(int creature_type);
const char* CreatureShadowSpriteFile(int creature_type);
// The spawn tier of the roll r (0 a lair); second is the roll of the strong tiers, used for r of 0, 1, 2 and 4.
int RoamingSpawnTier(int r, int second);
// The frames a roaming slot waits after its last meeting before it spawns again.
int64_t RoamingSpawnDelayFrames();
// World units a creature of the type walks a frame.
int CreatureStepSize(int creature_type);
// The map direction (1-8) of a steering vector.
int SteeringDirection(int vx, int vy);
// The towns a wizard must hold to win: 3, or 5 once world magic 11 has no town selling it.
int WizardTownLimit();
// The news line after a city falls to the wizard of the colour, who needs `left` more towns (1 or more) to rule the
// land: one town is "one more town", not "1 more towns".
std::string SiegeTownsLeftLine(int colour, int left);
