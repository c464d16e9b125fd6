/*
 * Fills the adventure's string tables and fixed-width name fields from the sections of one strings
 * file, and splits a second file into the wise man's text blocks. LoadAdvStringsFile reads a
 * section at a time into the shared g_text_lines and copies its lines out before the next section
 * replaces them, either into a static pool with a table of pointers or into fields. A missing line
 * becomes an empty string there, not a null pointer. LoadAdvBlocksFile instead keeps its whole
 * file in one heap buffer and cuts it up in place, so the block pointers live only until
 * FreeAdvblocksFileBuffer runs.
 */
#include "adventure/adventure_text_files.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/global_strings.h"
#include "win32/file_io.h"
#include "win32/text_copy.h"
#include "win32/winbase_compat.h"

// The tables point into the pools below, or at the shared empty string for an entry without a
// line. They are null until LoadAdvStringsFile has run, and a second load rewrites the pools under
// any pointer kept from the first.
const char* g_adv_playernames[14];
const char* g_adv_difficultylevels[4];
const char* g_adv_dungeon_names[17];
const char* g_adv_lair_names[19];
const char* g_adv_citynames_firsthalf[16];
const char* g_adv_citynames_secondhalf[16];
const char* g_adv_worldmagic_names[12];
const char* g_adv_worldmagic_explains[12];
const char* g_adv_logstrings[16];
const char* g_adv_cardclassnames[9];
const char* g_adv_cardclassnames_plural[9];
const char* g_adv_cave_showclues[24];
const char* g_adv_encounter_preduel[48];
const char* g_adv_encounter_postduel[39];
const char* g_adv_visit[35];
const char* g_adv_visit_citybuy[5];
const char* g_adv_castlewin[12];
const char* g_adv_dungeon[22];
const char* g_adv_hinttext[2];
const char* g_adv_questfailed[7];
const char* g_adv_monsterlair[6];
const char* g_adv_buyanycard[8];
const char* g_adv_queststatus[27];
const char* g_adv_newsflash[13];
const char* g_adv_citycardtext[49];
const char* g_adv_browse[18];
const char* g_adv_showdeck[3];
const char* g_adv_loadsave[3];
const char* g_adv_stats[9];
const char* g_adv_analyze[17];
const char* g_adv_riddle[18];
const char* g_adv_lair[19];
const char* g_adv_wiseman[19];
const char* g_adv_citywiseman[13];
const char* g_adv_cityscreen_buttons[8];

char g_adv_cityname_prefix_format[12];
char g_adv_cityname_suffix_format[52];
char g_adv_cityname_village[112];
char g_adv_cityname_castle[100];
// Entry 0 repeats g_adv_cityname_castle; entries 1 to 5 come from the section's own lines.
char g_adv_cityname_manacastle[6][100];
char g_adv_worldmagic_title[32];
char g_adv_worldmagic_nothing[2][100];
char g_adv_worldmagic_done[4][100];
char g_adv_worldmagic_spent[100];
char g_adv_worldmagic_deck_question[200];
char g_adv_wizardnames[6][50];
char g_adv_directions[4][25];
char g_adv_quest_spell_format[32];
char g_adv_spellnames[6][25];
char g_adv_mananames[6][25];
char g_adv_landwalks[6][50];
char g_adv_amuletnames[6][25];
char g_adv_amuletnames_plural[6][25];
char g_adv_colorcards[6][25];
char g_adv_showlist[2][50];
char g_adv_showlibrary[2][50];

// Pointers into g_advblocks_file_buffer, null where no block was found.
const char* g_advblocks_text[ADV_BLOCK_COUNT];
char* g_advblocks_file_buffer = nullptr;

namespace {

// The pools, sized for the texts they hold.
char g_pool_playernames[700];
char g_pool_difficultylevels[100];
char g_pool_dungeon_names[850];
char g_pool_lair_names[950];
char g_pool_citynames[1600];
char g_pool_worldmagic[1800];
char g_pool_logstrings[800];
char g_pool_cardclassnames[450];
char g_pool_cave_showclues[1150];
char g_pool_encounters[6000];
char g_pool_visit[2725];
char g_pool_castlewin[1650];
char g_pool_dungeon[1000];
char g_pool_hinttext[300];
char g_pool_questfailed[900];
char g_pool_monsterlair[600];
char g_pool_buyanycard[650];
char g_pool_queststatus[1300];
char g_pool_newsflash[1100];
char g_pool_citycardtext[1225];
char g_pool_browse[475];
char g_pool_showdeck[225];
char g_pool_loadsave[75];
char g_pool_stats[450];
char g_pool_analyze[425];
char g_pool_riddle[1275];
char g_pool_lair[1425];
char g_pool_wiseman[2725];
char g_pool_cityscreen_buttons[400];

// Stands in for lines a section lacks, so that a loaded table has no null entries. It belongs to
// no pool and takes no pool space.
const char kEmpty[] = "";

// Loads a section and answers its line count, 0 when the section or the file is missing.
int section_lines(const char* file, const char* section)
{
    const int count = LoadTextSectionLines(file, section);
    return count < 0 ? 0 : count;
}

void copy_field(char* field, size_t width, const char* text)
{
    valdrenne_copy_cut(field, width, text);
}

// Lines first..first + n - 1 of a section into n fields of width bytes, starting at field index to; fields
// without a line become "".
void copy_lines_into(char* fields, size_t width, int to, int first, int n, int count)
{
    for (int i = 0; i < n; ++i) {
        const int line = first + i;
        copy_field(fields + static_cast<size_t>(to + i) * width, width, line < count ? g_text_lines[line] : "");
    }
}

template <size_t N, size_t W>
void clear_fields(char (&fields)[N][W])
{
    // Ending each string at its first byte is enough. It matters for entries the following copy
    // does not reach, such as entry 0 of a table filled from 1.
    for (size_t i = 0; i < N; ++i) fields[i][0] = '\0';
}

// One pool shared by one or more sections.
struct Pool {
    char* start;
    char* end;
    // First free byte. It moves on with each section loaded, which is how several tables share one
    // pool without overwriting each other.
    char* next;
};

template <size_t N>
Pool pool_of(char (&bytes)[N])
{
    // Starting next at the first byte means that loading the file again reuses the pool from its
    // beginning instead of running out of room.
    return Pool{bytes, bytes + N, bytes};
}

// Answers whether the lines fitted, not whether the section was there: a missing section has no
// lines to store and so counts as a success.
bool pooled(const char* file, const char* section, const char** table, int n, Pool& pool)
{
    int taken = 0;
    return LoadTextSectionStringTable(file, section, table, n, pool.start, pool.end, &pool.next, &taken) != 0;
}

enum class CreatureField { Name, Article, Plural };

// Writes one text of every creature definition. Line i belongs to creature i, so the section's
// order must match that of g_valdrenne_monster_definitions, and a short section leaves the
// remaining creatures with an empty text.
void load_creature_texts(const char* file, const char* section, CreatureField which)
{
    const int count = section_lines(file, section);
    for (int i = 0; i < WORLD_CREATURE_TYPES; ++i) {
        MonsterDefinition& d = g_valdrenne_monster_definitions[i];
        const char* text = i < count ? g_text_lines[i] : "";
        switch (which) {
        case CreatureField::Name: copy_field(d.name, sizeof d.name, text); break;
        case CreatureField::Article: copy_field(d.article, sizeof d.article, text); break;
        case CreatureField::Plural: copy_field(d.plural, sizeof d.plural, text); break;
        }
    }
}

}  // namespace

// Packs up to n lines end to end into the pool, each with its terminator, and points the table at
// the copies. Lines beyond n are ignored. The answer is 0 only when a line did not fit.
int LoadTextSectionStringTable(const char* file, const char* section, const char** table, int n, char* pool_start,
                               char* pool_end, char** next_free, int* taken)
{
    const int count = section_lines(file, section);
    const int wanted = std::min(count, n);
    int stored = 0;
    bool fits = true;
    // A caller without a running position, or with a null one, starts at the beginning of the
    // pool.
    char* next = next_free != nullptr && *next_free != nullptr ? *next_free : pool_start;
    for (int i = 0; i < wanted; ++i) {
        const size_t length = std::strlen(g_text_lines[i]) + 1;
        // The two range tests come first because a negative distance would turn into a huge size_t
        // and pass. The terminator counts: with 10 bytes left, a line of 9 characters fits and one
        // of 10 does not.
        if (next < pool_start || next > pool_end || static_cast<size_t>(pool_end - next) < length) {
            fits = false;
            // Stopping at the first line that does not fit, rather than trying shorter ones after
            // it, keeps entry i equal to line i for all that was stored.
            break;
        }
        std::memcpy(next, g_text_lines[i], length);
        table[i] = next;
        next += length;
        ++stored;
    }
    // Covers both a short section and a full pool, so callers can read all n entries either way.
    for (int i = stored; i < n; ++i) table[i] = kEmpty;
    // Passed back even after an overflow, so the pool's next section continues behind the lines
    // that were stored.
    if (next_free != nullptr) *next_free = next;
    if (taken != nullptr) *taken = stored;
    return fits ? 1 : 0;
}

// Answers 0 when some pool was too small for its lines. Since &= does not short-circuit, the
// sections after an overflow are still loaded. The fixed-width fields have no part in the answer,
// and neither have missing sections.
int LoadAdvStringsFile(const char* name)
{
    bool ok = true;
    int count = 0;
    {
        Pool p = pool_of(g_pool_playernames);
        ok &= pooled(name, "PLAYERNAMES", g_adv_playernames, 14, p);
    }
    {
        Pool p = pool_of(g_pool_difficultylevels);
        ok &= pooled(name, "DIFFICULTYLEVELS", g_adv_difficultylevels, 4, p);
    }
    {
        Pool p = pool_of(g_pool_dungeon_names);
        ok &= pooled(name, "DUNGEON_NAMES", g_adv_dungeon_names, 17, p);
    }
    {
        Pool p = pool_of(g_pool_lair_names);
        ok &= pooled(name, "LAIR_NAMES", g_adv_lair_names, 19, p);
    }
    count = section_lines(name, "CITYNAMES_FORMAT");
    copy_field(g_adv_cityname_prefix_format, sizeof g_adv_cityname_prefix_format, count > 0 ? g_text_lines[0] : "");
    copy_field(g_adv_cityname_suffix_format, sizeof g_adv_cityname_suffix_format, count > 1 ? g_text_lines[1] : "");
    count = section_lines(name, "CITYNAME_VILLAGE");
    copy_field(g_adv_cityname_village, sizeof g_adv_cityname_village, count > 0 ? g_text_lines[0] : "");
    count = section_lines(name, "CITYNAME_CASTLE");
    copy_field(g_adv_cityname_castle, sizeof g_adv_cityname_castle, count > 0 ? g_text_lines[0] : "");
    count = section_lines(name, "CITYNAME_MANACASTLE");
    // Copied from the field filled above, because g_text_lines now holds the mana castle section.
    // That section's five lines go to entries 1 to 5.
    copy_field(g_adv_cityname_manacastle[0], sizeof g_adv_cityname_manacastle[0], g_adv_cityname_castle);
    copy_lines_into(&g_adv_cityname_manacastle[0][0], sizeof g_adv_cityname_manacastle[0], 1, 0, 5, count);
    {
        Pool p = pool_of(g_pool_citynames);
        // Both halves must go through the same Pool object: a fresh one would start at the first
        // byte again and overwrite the first half's texts.
        ok &= pooled(name, "CITYNAMES_FIRSTHALF", g_adv_citynames_firsthalf, 16, p);
        ok &= pooled(name, "CITYNAMES_SECONDHALF", g_adv_citynames_secondhalf, 16, p);
    }
    // One section feeds five destinations by line number: 0 the title, 1 and 2 the nothing texts,
    // 3 to 6 the done texts, 7 the spent text and 8 the deck question. Inserting a line in the
    // file shifts everything after it.
    count = section_lines(name, "WORLDMAGIC");
    copy_field(g_adv_worldmagic_title, sizeof g_adv_worldmagic_title, count > 0 ? g_text_lines[0] : "");
    copy_lines_into(&g_adv_worldmagic_nothing[0][0], sizeof g_adv_worldmagic_nothing[0], 0, 1, 2, count);
    copy_lines_into(&g_adv_worldmagic_done[0][0], sizeof g_adv_worldmagic_done[0], 0, 3, 4, count);
    copy_field(g_adv_worldmagic_spent, sizeof g_adv_worldmagic_spent, count > 7 ? g_text_lines[7] : "");
    copy_field(g_adv_worldmagic_deck_question, sizeof g_adv_worldmagic_deck_question, count > 8 ? g_text_lines[8] : "");
    {
        Pool p = pool_of(g_pool_worldmagic);
        ok &= pooled(name, "WORLDMAGIC_NAMES", g_adv_worldmagic_names, 12, p);
        ok &= pooled(name, "WORLDMAGIC_EXPLAINS", g_adv_worldmagic_explains, 12, p);
    }
    {
        Pool p = pool_of(g_pool_logstrings);
        ok &= pooled(name, "LOGSTRINGS", g_adv_logstrings, 16, p);
    }
    count = section_lines(name, "WIZARDNAMES");
    // The five lines fill entries 1 to 5, so entry 0 has to be emptied here. The mana names and
    // landwalks follow the same pattern.
    clear_fields(g_adv_wizardnames);
    copy_lines_into(&g_adv_wizardnames[0][0], sizeof g_adv_wizardnames[0], 1, 0, 5, count);
    load_creature_texts(name, "CREATURENAMES", CreatureField::Name);
    load_creature_texts(name, "CREATURENAME_ARTICLES", CreatureField::Article);
    load_creature_texts(name, "CREATURENAMES_PLURAL", CreatureField::Plural);
    count = section_lines(name, "DIRECTIONS");
    copy_lines_into(&g_adv_directions[0][0], sizeof g_adv_directions[0], 0, 0, 4, count);
    {
        Pool p = pool_of(g_pool_cardclassnames);
        ok &= pooled(name, "CARDCLASSNAMES", g_adv_cardclassnames, 9, p);
        ok &= pooled(name, "CARDCLASSNAMES_PLURAL", g_adv_cardclassnames_plural, 9, p);
    }
    count = section_lines(name, "SPELLNAMES");
    copy_field(g_adv_quest_spell_format, sizeof g_adv_quest_spell_format, count > 0 ? g_text_lines[0] : "");
    clear_fields(g_adv_spellnames);
    copy_lines_into(&g_adv_spellnames[0][0], sizeof g_adv_spellnames[0], 1, 1, 4, count);
    copy_lines_into(&g_adv_spellnames[0][0], sizeof g_adv_spellnames[0], 0, 6, 1, count);
    count = section_lines(name, "MANANAMES");
    clear_fields(g_adv_mananames);
    copy_lines_into(&g_adv_mananames[0][0], sizeof g_adv_mananames[0], 1, 0, 5, count);
    count = section_lines(name, "LANDWALKS");
    clear_fields(g_adv_landwalks);
    copy_lines_into(&g_adv_landwalks[0][0], sizeof g_adv_landwalks[0], 1, 0, 5, count);
    count = section_lines(name, "AMULETNAMES");
    copy_lines_into(&g_adv_amuletnames[0][0], sizeof g_adv_amuletnames[0], 0, 0, 6, count);
    count = section_lines(name, "AMULETNAMES_PLURAL");
    copy_lines_into(&g_adv_amuletnames_plural[0][0], sizeof g_adv_amuletnames_plural[0], 0, 0, 6, count);
    count = section_lines(name, "COLORCARDS");
    copy_lines_into(&g_adv_colorcards[0][0], sizeof g_adv_colorcards[0], 0, 0, 6, count);
    {
        Pool p = pool_of(g_pool_cave_showclues);
        ok &= pooled(name, "CAVE_SHOWCLUES", g_adv_cave_showclues, 24, p);
    }
    {
        Pool p = pool_of(g_pool_encounters);
        ok &= pooled(name, "ENCOUNTER_PREDUEL", g_adv_encounter_preduel, 48, p);
        ok &= pooled(name, "ENCOUNTER_POSTDUEL", g_adv_encounter_postduel, 39, p);
    }
    {
        Pool p = pool_of(g_pool_visit);
        ok &= pooled(name, "VISIT", g_adv_visit, 35, p);
        ok &= pooled(name, "VISIT_CITYBUY", g_adv_visit_citybuy, 5, p);
    }
    // A section that has a pool to itself, so the loop below can treat all of them alike.
    struct Single {
        const char* section;
        const char** table;
        int n;
        char* bytes;
        size_t size;
    };
// Takes the entry count and pool size from the declarations, so resizing an array needs no change
// here; g_adv_castlewin gives 12 entries and 1650 bytes. It works only on true arrays, as sizeof
// of a pointer would give a wrong count.
#define ADV_SINGLE(section, table, pool) {section, table, static_cast<int>(sizeof table / sizeof table[0]), pool, sizeof pool}
    const Single singles[] = {
        ADV_SINGLE("CASTLEWIN", g_adv_castlewin, g_pool_castlewin),
        ADV_SINGLE("DUNGEON", g_adv_dungeon, g_pool_dungeon),
        ADV_SINGLE("HINTTEXT", g_adv_hinttext, g_pool_hinttext),
        ADV_SINGLE("QUESTFAILED", g_adv_questfailed, g_pool_questfailed),
        ADV_SINGLE("MONSTERLAIR", g_adv_monsterlair, g_pool_monsterlair),
        ADV_SINGLE("BUYANYCARD", g_adv_buyanycard, g_pool_buyanycard),
        ADV_SINGLE("QUESTSTATUS", g_adv_queststatus, g_pool_queststatus),
        ADV_SINGLE("NEWSFLASH", g_adv_newsflash, g_pool_newsflash),
        ADV_SINGLE("CITYCARDTEXT", g_adv_citycardtext, g_pool_citycardtext),
        ADV_SINGLE("BROWSE", g_adv_browse, g_pool_browse),
        ADV_SINGLE("SHOWDECK", g_adv_showdeck, g_pool_showdeck),
        ADV_SINGLE("LOADSAVE", g_adv_loadsave, g_pool_loadsave),
        ADV_SINGLE("STATS", g_adv_stats, g_pool_stats),
        ADV_SINGLE("ANALYZE", g_adv_analyze, g_pool_analyze),
        ADV_SINGLE("RIDDLE", g_adv_riddle, g_pool_riddle),
        ADV_SINGLE("LAIR", g_adv_lair, g_pool_lair),
    };
#undef ADV_SINGLE
    for (const Single& s : singles) {
        Pool p{s.bytes, s.bytes + s.size, s.bytes};
        ok &= pooled(name, s.section, s.table, s.n, p);
    }
    {
        Pool p = pool_of(g_pool_wiseman);
        ok &= pooled(name, "WISEMAN", g_adv_wiseman, 19, p);
        ok &= pooled(name, "CITYWISEMAN", g_adv_citywiseman, 13, p);
    }
    {
        Pool p = pool_of(g_pool_cityscreen_buttons);
        ok &= pooled(name, "CITYSCREEN_BUTTONS", g_adv_cityscreen_buttons, 8, p);
    }
    count = section_lines(name, "SHOWLIST");
    copy_lines_into(&g_adv_showlist[0][0], sizeof g_adv_showlist[0], 0, 0, 2, count);
    count = section_lines(name, "SHOWLIBRARY");
    copy_lines_into(&g_adv_showlibrary[0][0], sizeof g_adv_showlibrary[0], 0, 0, 2, count);
    return ok ? 1 : 0;
}

// ---- the wise man's blocks -------------------------------------------------------------------------------------------

namespace {

// Finds the first occurrence of word in the bytes from from up to end. The range is bounded by end
// and not by a terminator, so zero bytes inside the text do not stop the search.
char* find_text(char* from, char* end, const char* word)
{
    const size_t n = std::strlen(word);
    // Rejecting a range shorter than the word first means the loop compares only full-length
    // stretches. For the 8 letters of ENDBLOCK, a range of 8 bytes leaves one position to try.
    if (from == nullptr || end == nullptr || end < from || static_cast<size_t>(end - from) < n) return nullptr;
    for (char* p = from; p + n <= end; ++p)
        if (std::memcmp(p, word, n) == 0) return p;
    return nullptr;
}

}  // namespace

// Cuts the next block out of the text by changing it in place. On success block is the terminated
// text and after is where the next call should go on, or null when the block had no end word. On 0
// neither is set.
int FindNextTextBlock(char* text, char* end, char** block, char** after)
{
    if (text == nullptr || end == nullptr || block == nullptr || after == nullptr) return 0;
    char* start = find_text(text, end, "STARTBLOCK");
    if (start == nullptr) return 0;
    // The text starts after the word and its line break, whichever form the break has.
    char* body = start + 10;
    // At most one line break is skipped, so an empty line after it stays part of the block.
    if (body < end && *body == '\r') ++body;
    if (body < end && *body == '\n') ++body;
    // The search takes the nearest end word and pays no heed to another STARTBLOCK before it.
    char* stop = find_text(body, end, "ENDBLOCK");
    char* text_end = end;
    if (stop != nullptr) {
        *stop = '\0';
        text_end = stop;
        *after = stop + 8;
    } else {
        *after = nullptr;
    }
    // Drops the carriage returns in place, turning "a\r\nb" into "a\nb". out never gets ahead of
    // p, so no byte is overwritten before it is read.
    char* out = body;
    for (char* p = body; p < text_end && *p != '\0'; ++p)
        if (*p != '\r') *out++ = *p;
    // If nothing was dropped, out equals text_end and a zero must already stand there: the one
    // written over ENDBLOCK or, for an unclosed block, one the caller has put at end.
    if (out < text_end) *out = '\0';
    *block = body;
    return 1;
}

namespace {

// Why the last load was refused, worded to follow the file's name, as in "is missing from the data
// folder". Empty after a load that succeeded.
std::string g_advblocks_fault;

// Records the reason and answers 0, so a failing path can return in one statement.
int advblocks_refused(const std::string& fault)
{
    g_advblocks_fault = fault;
    return 0;
}

}  // namespace

// Answers 1 when all ADV_BLOCK_COUNT blocks were found. The previous buffer is released first, so
// even a failed load leaves none of the earlier blocks. A file with too few blocks answers 0 but
// keeps those found in the table until the buffer is freed.
int LoadAdvBlocksFile(const char* name)
{
    FreeAdvblocksFileBuffer();
    g_advblocks_fault.clear();
    HANDLE file = ValdrenneCreateFileA(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // Looking the path up again tells a file that is present but will not open from one that is
    // not there.
    if (file == INVALID_HANDLE_VALUE || file == nullptr)
        return advblocks_refused(valdrenne_resolve_existing_path(name, nullptr, 0) ? "cannot be opened"
                                                                                 : "is missing from the data folder");
    const DWORD size = GetFileSize(file, nullptr);
    // GetFileSize answers 0xFFFFFFFF on failure, and the buffer then stays null. The extra byte is
    // for the terminator.
    char* buffer = size != 0xFFFFFFFFu ? static_cast<char*>(std::malloc(static_cast<size_t>(size) + 1)) : nullptr;
    DWORD read = 0;
    if (buffer == nullptr || !ValdrenneReadFile(file, buffer, size, &read, nullptr)) {
        std::free(buffer);
        ValdrenneCloseHandle(file);
        // Three failures meet here. A known size without a buffer means malloc failed, reported as
        // too large; a failed size query or a failed read gives the other text.
        return advblocks_refused(size == 0xFFFFFFFFu || buffer != nullptr ? "cannot be read" : "is too large to be read");
    }
    ValdrenneCloseHandle(file);
    // Placed after the bytes really read, not after the reported size. This zero also ends a last
    // block that has no ENDBLOCK, as FindNextTextBlock needs.
    buffer[read] = '\0';
    g_advblocks_file_buffer = buffer;
    char* cursor = buffer;
    char* end = buffer + read;
    int found = 0;
    // Blocks beyond ADV_BLOCK_COUNT are ignored. An unclosed block reaches to the end of the file
    // and sets cursor to null, which ends the loop.
    while (found < ADV_BLOCK_COUNT && cursor != nullptr) {
        char* block = nullptr;
        char* after = nullptr;
        if (!FindNextTextBlock(cursor, end, &block, &after)) break;
        g_advblocks_text[found++] = block;
        cursor = after;
    }
    for (int i = found; i < ADV_BLOCK_COUNT; ++i) g_advblocks_text[i] = nullptr;
    if (found == ADV_BLOCK_COUNT) return 1;
    // A block whose end or start word a flipped byte or a cut took runs into the next or is lost: either way the file
    // holds fewer whole blocks than the wise man's texts need.
    return advblocks_refused("is damaged: it holds " + std::to_string(found) + " of its " + std::to_string(ADV_BLOCK_COUNT) +
                             " text blocks");
}

// The pointer belongs to g_advblocks_fault, so it should be used or copied before
// LoadAdvBlocksFile is called again.
const char* AdvBlocksFault()
{
    return g_advblocks_fault.c_str();
}

// Clears the table along with the buffer, since its entries point into that memory. Calling it
// before a load or twice does no harm, as free accepts null.
void FreeAdvblocksFileBuffer()
{
    std::free(g_advblocks_file_buffer);
    g_advblocks_file_buffer = nullptr;
    for (const char*& block : g_advblocks_text) block = nullptr;
}
