// The facts of the world a town's wise man builds his advice from: the castle or dungeon worth a look, a world
// magic still to be found, an undefeated wizard, the strength of a wizard's creature, two friendly cities; the
// reveal of one more clue of a castle or dungeon (the encounters and lairs use it too); and two text utilities of
// the advice pages.
#pragma once

#include <cstdint>

#include "adventure/world_records.h"

// The friendly cities counted and the two positions among them chosen for the city advice, kept between calls.
extern int32_t g_wiseman_city_block_active_town_count;
extern int32_t g_wiseman_city_block_town_choice_index_a;
extern int32_t g_wiseman_city_block_town_choice_index_b;

// The castle or dungeon slot (0-14) the wise man names, nearer ones and those without the 0x200 rule likelier;
// -1 when every place with treasure has all its clues revealed.
int PickWisemanCastleDungeonSlotForHint();
// Reveals one clue of the slot that is still hidden and shows its clue screen; nothing when all three are known.
void RevealRandomCastleDungeonClue(int slot);
// A world magic 0-11 not owned, chosen evenly; -1 when all are owned.
int PickOpenWorldMagicSlot();
// A colour 1-5 whose wizard stands, chosen evenly; 0 when all five are defeated.
int PickUndefeatedWizardColor();
// The starting life the duel gives the colour's wizard creature (type 7 x colour).
int ComputeWisemanCityBlockValue(int colour);
// Two friendly cities' names into a and b (each at least 256 bytes): with choose, two different positions are drawn
// and kept; without, the kept ones are used. Answers 2, or -1 with fewer than two friendly cities.
int FillWisemanCityBlockTownNameSubstitutions(char* a, char* b, int choose);
// The towns a wizard's creatures hold.
int CountTownsRuledByWizardColor(int colour);
int CountTextNewlines(const char* text);
// Records in parts the start of the text and, after every run of four line feeds, the position after them, then the
// text's end (at most max_parts entries); answers the number of pieces. An empty text gives one piece.
int SplitTextOnFourNewlines(const char* text, const char** parts, int max_parts);
