// The adventure's texts from its two start-up files:
//   "AdvStrings.txt", a sectioned text file (the data layer's format and reader) whose sections are copied into the
//     tables below: most go line by line into a byte pool shared by one or two sections and referenced from a table
//     of fixed size; the others into fixed-width fields;
//   "AdvBlocks.txt", 16 free texts between "STARTBLOCK" and "ENDBLOCK" lines: the wise man's four city advices and
//     twelve general advices.
// The button captions ("advButtons.txt") have a reader of their own (iniFile.h).
//
// Every table entry is a text, never NULL: entries beyond the lines read are "". Fixed fields are cut to their
// width. A section missing from the file leaves its entries "".
#pragma once

#include <cstddef>
#include <cstdint>

#include "adventure/world_records.h"

// ---- pooled sections: the table and the lines of each are named after the section ------------------------------
extern const char* g_adv_playernames[14];
extern const char* g_adv_difficultylevels[4];
extern const char* g_adv_dungeon_names[17];
extern const char* g_adv_lair_names[19];
extern const char* g_adv_citynames_firsthalf[16];
extern const char* g_adv_citynames_secondhalf[16];
extern const char* g_adv_worldmagic_names[12];
extern const char* g_adv_worldmagic_explains[12];
extern const char* g_adv_logstrings[16];
extern const char* g_adv_cardclassnames[9];
extern const char* g_adv_cardclassnames_plural[9];
extern const char* g_adv_cave_showclues[24];
extern const char* g_adv_encounter_preduel[48];
extern const char* g_adv_encounter_postduel[39];
extern const char* g_adv_visit[35];
extern const char* g_adv_visit_citybuy[5];
extern const char* g_adv_castlewin[12];
extern const char* g_adv_dungeon[22];
extern const char* g_adv_hinttext[2];
extern const char* g_adv_questfailed[7];
extern const char* g_adv_monsterlair[6];
extern const char* g_adv_buyanycard[8];
extern const char* g_adv_queststatus[27];
extern const char* g_adv_newsflash[13];
extern const char* g_adv_citycardtext[49];
extern const char* g_adv_browse[18];
extern const char* g_adv_showdeck[3];
extern const char* g_adv_loadsave[3];
extern const char* g_adv_stats[9];
extern const char* g_adv_analyze[17];
extern const char* g_adv_riddle[18];
extern const char* g_adv_lair[19];
extern const char* g_adv_wiseman[19];
extern const char* g_adv_citywiseman[13];
extern const char* g_adv_cityscreen_buttons[8];

// Line index of a pooled section's table; "" for an index outside it.
template <int N>
inline const char* AdvLine(const char* const (&table)[N], int index)
{
    return index >= 0 && index < N && table[index] != nullptr ? table[index] : "";
}

// Line index of a pooled section's table; "" outside it.
template <size_t N>
inline const char* AdvTextLine(const char* const (&table)[N], int index)
{
    return index >= 0 && static_cast<size_t>(index) < N && table[index] != nullptr ? table[index] : "";
}

// ---- fixed sections ------------------------------------------------------------------------------------------------
extern char g_adv_cityname_prefix_format[12];   // CITYNAMES_FORMAT line 0: a city's name from its two halves
extern char g_adv_cityname_suffix_format[52];   // CITYNAMES_FORMAT line 1: a village's name from its first half
extern char g_adv_cityname_village[112];
extern char g_adv_cityname_castle[100];
extern char g_adv_cityname_manacastle[6][100];  // 1-5 the mana castles, 0 the castle text
extern char g_adv_worldmagic_title[32];
// WORLDMAGIC lines 1-2: what the red and the white amulet say when there is nothing for them to act on (no
// creature roams, no army besieges); the amulet may be used up all the same, so the player must hear why
// nothing happened.
extern char g_adv_worldmagic_nothing[2][100];
// WORLDMAGIC lines 3-6: what the blue, green, red and white amulet did (the blue one names the town nearest to
// where it carried the player, the red one the creature it drove off, the white one the besieged town); line 7:
// that the amulet was used up doing it. Only the journal kept these otherwise.
extern char g_adv_worldmagic_done[4][100];
extern char g_adv_worldmagic_spent[100];
// The question the deck command asks once the black amulet's world magic is owned and an amulet is held: it says that
// the amulet would be used (a caption and two options, "use it" and "only look").
extern char g_adv_worldmagic_deck_question[200];
extern char g_adv_wizardnames[6][50];           // 1-5 by colour, 0 ""
extern char g_adv_directions[4][25];
extern char g_adv_quest_spell_format[32];       // SPELLNAMES line 0
extern char g_adv_spellnames[6][25];            // SPELLNAMES lines 1-4 into 1-4, line 6 into 0
extern char g_adv_mananames[6][25];             // 1-5 by colour, 0 ""
extern char g_adv_landwalks[6][50];             // 1-5 by colour, 0 ""
extern char g_adv_amuletnames[6][25];
extern char g_adv_amuletnames_plural[6][25];
extern char g_adv_colorcards[6][25];
extern char g_adv_showlist[2][50];
extern char g_adv_showlibrary[2][50];
// The creatures' names, articles and plurals go into g_valdrenne_monster_definitions.

// ---- the wise man's texts ------------------------------------------------------------------------------------------
#define ADV_BLOCK_COUNT 16
// Blocks 0-3 the city advices, 4-15 the general advices, each in the kept file buffer; NULL before a load.
extern const char* g_advblocks_text[ADV_BLOCK_COUNT];
extern char* g_advblocks_file_buffer;

// 1 when every pooled section fitted its pool; 0 when one overflowed (its entries from the line that did not fit
// onward stay ""). A missing file leaves every text "" and answers 1.
int LoadAdvStringsFile(const char* name);
// Copies up to n lines of the section into the pool from *next_free (pool_end is one past the pool's last byte)
// and points the table's entries at them, the rest at "". *taken gets the number of lines stored. Answers 1 when
// every line taken fitted.
int LoadTextSectionStringTable(const char* file, const char* section, const char** table, int n, char* pool_start,
                               char* pool_end, char** next_free, int* taken);

// 1 when the file opened and all 16 blocks were found, else 0 (a missing file, a failed allocation, too few
// blocks). The buffer is kept for the run.
int LoadAdvBlocksFile(const char* name);
// Why the last LoadAdvBlocksFile answered 0, as said after the file's name ("is missing from the data folder", "is
// damaged: it holds 7 of its 16 text blocks"); "" after a good read.
const char* AdvBlocksFault();
// Finds the next block between text and end: 0 when no "STARTBLOCK" lies there (or an argument is NULL); else 1
// with *block at its text (after the word and its line break) and *after just past its "ENDBLOCK", whose first
// character becomes the text's end, or NULL when no "ENDBLOCK" follows (the text then runs to the buffer's end).
// Carriage returns are removed from the block's text.
int FindNextTextBlock(char* text, char* end, char** block, char** after);
void FreeAdvblocksFileBuffer();
