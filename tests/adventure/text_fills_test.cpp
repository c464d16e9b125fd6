// Every line of the adventure's shipped texts that takes a value, filled with each value of every kind the program
// fills it with (read from the code that formats the line), and read for the grammar a filled line can get wrong:
// an article doubled ("choose one of the a red land"), missing before a creature's common name ("You beat Bog
// Witch") or standing before a proper name, "a" and "an" against the next word, a count against its noun ("1
// towns"), and a sentence that opens in lower case. A line with a value that no row here names fails too, so that a
// new fill is read before it ships.
#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "adventure/adventure_text_files.h"
#include "adventure/world_panels.h"
#include "adventure/world_records.h"
#include "adventure_fixture.h"
#include "data/carddata.h"

ADVENTURE_TEST_FILE(advtest::kAdventureFamilies);

// A namespace of its own: the folder's test files are compiled together in batches.
namespace textfills {

using namespace advtest;

// What a value is to the words around it.
enum class Noun {
    None,        // a word that takes no article: a direction, a colour word, a mass noun, a number
    Proper,      // a name: no article before it
    Common,      // a countable singular noun: an article, a possessive or "one" before it
    Plural,      // a plural noun: no "a" before it, no count of 1
    Determined,  // a value that brings its own article ("a red land", "the black land")
    Number,
};

struct Value {
    std::string text;
    Noun noun;
};
// One way to fill a line: a value per conversion.
using Filling = std::vector<Value>;

enum class Fill {
    Town,           // a town's name as BuildTownDisplayName gives it: a city or a village
    Castle,         // a mana castle's name
    Wizard,         // a wizard's name
    AnyA,           // any creature with its article, a wizard met in person by the name alone
    Definite,       // any creature inside a sentence (BuildCreatureNameDefinite): "the" and its name, or a name
    Opening,        // any creature as a sentence opens with it (BuildCreatureNameOpeningSentence)
    OpeningPlural,  // any creature's plural as a sentence opens with it (BuildCreaturePluralOpeningSentence)
    Card,           // a card's name
    CardKind,       // what a town wants ("a red land", "any creature")
    Amulet,         // a colour's amulet, singular
    AnyAmulet,      // an amulet of a colour or of any colour, singular
    AnyAmulets,     // the same, plural
    CountedAmulets, // a count and the amulet's name in its number (two values)
    ManyAmulets,    // a count of two or more and the amulets' plural (two values)
    ColourCards,    // "black cards"
    Spell,          // the spell a quest asks for ("the black land")
    QuestWant,      // "a black" and a card class (two values)
    Direction,
    WorldMagic,
    Mana,           // "black mana"
    Landwalk,
    ColourWord,     // "black"
    Lair,           // a lair's kind ("Ruined Tower")
    Dungeon,        // a dungeon's name
    DiceBonus,      // what the dice give, as the board words it
    AmuletList,     // the amulets a treasure holds, each " 1 black amulet", comma-joined
    Nothing,        // an empty text
    CityHalf,       // a half of a city's name
    Number,         // any count or amount
    Several,        // a count of two or more
    DeckNumber,     // one of the pool's three decks, 1-3
    One,
    Signed,         // a change with its sign
};

std::string lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool roaming(int type)
{
    return type >= 1 && type < WORLD_CREATURE_TYPES && g_valdrenne_monster_definitions[type].article[0] != '\0' &&
           g_valdrenne_monster_definitions[type].name[0] != '\0';
}

std::vector<Filling> singles(std::vector<Value> values)
{
    std::vector<Filling> out;
    for (Value& v : values) out.push_back({v});
    return out;
}

std::vector<Filling> fillings(Fill kind)
{
    std::vector<Value> v;
    switch (kind) {
    case Fill::Town:
        for (int h = 0; h < 16; ++h) {
            v.push_back({std::string(g_adv_citynames_firsthalf[h]) + g_adv_citynames_secondhalf[15 - h], Noun::Proper});
            char village[128];
            std::snprintf(village, sizeof village, g_adv_cityname_suffix_format, g_adv_citynames_firsthalf[h]);
            v.push_back({village, Noun::Proper});
        }
        break;
    case Fill::Castle:
        for (int c = 1; c <= 5; ++c) v.push_back({g_adv_cityname_manacastle[c], Noun::Proper});
        break;
    case Fill::Wizard:
        for (int c = 1; c <= 5; ++c) v.push_back({g_adv_wizardnames[c], Noun::Proper});
        break;
    case Fill::AnyA:
    case Fill::Definite:
    case Fill::Opening:
    case Fill::OpeningPlural:
        // Every creature roams the world, a wizard met in person too: its name is a proper name.
        for (int t = 1; t < WORLD_CREATURE_TYPES; ++t) {
            if (GetCreatureName(t)[0] == '\0') continue;
            const bool common = roaming(t);
            if (kind == Fill::AnyA) v.push_back({BuildCreatureNameWithArticle(t), common ? Noun::Determined : Noun::Proper});
            if (kind == Fill::Definite) v.push_back({BuildCreatureNameDefinite(t), common ? Noun::Determined : Noun::Proper});
            if (kind == Fill::Opening) v.push_back({BuildCreatureNameOpeningSentence(t), common ? Noun::Determined : Noun::Proper});
            if (kind == Fill::OpeningPlural)
                v.push_back({BuildCreaturePluralOpeningSentence(t), common ? Noun::Determined : Noun::Proper});
        }
        break;
    case Fill::Card:
        for (int row = 0; row < CARD_TABLE_ROWS; ++row)
            if (global_cards_data[row].short_name[0] != '\0') v.push_back({global_cards_data[row].short_name, Noun::Proper});
        break;
    case Fill::CardKind:
        for (const char* line : g_adv_citycardtext) v.push_back({line, Noun::Determined});
        break;
    case Fill::Amulet:
        for (int c = 1; c <= 5; ++c) v.push_back({g_adv_amuletnames[c], Noun::Common});
        break;
    case Fill::AnyAmulet:
        for (int c = 0; c <= 5; ++c) v.push_back({g_adv_amuletnames[c], Noun::Common});
        break;
    case Fill::AnyAmulets:
        for (int c = 0; c <= 5; ++c) v.push_back({g_adv_amuletnames_plural[c], Noun::Plural});
        break;
    case Fill::CountedAmulets: {
        std::vector<Filling> out;
        for (int c = 0; c < 5; ++c) {
            out.push_back({{"1", Noun::Number}, {AdvLine(g_adv_encounter_preduel, 24 + c), Noun::Common}});
            out.push_back({{"3", Noun::Number}, {AdvLine(g_adv_encounter_preduel, 29 + c), Noun::Plural}});
        }
        return out;
    }
    case Fill::ManyAmulets: {
        std::vector<Filling> out;
        for (int c = 1; c <= 5; ++c) out.push_back({{"2", Noun::Number}, {g_adv_amuletnames_plural[c], Noun::Plural}});
        return out;
    }
    case Fill::ColourCards:
        for (int c = 0; c <= 5; ++c) v.push_back({g_adv_colorcards[c], Noun::Plural});
        break;
    case Fill::Spell:
        for (int c = 1; c <= 5; ++c)
            for (int k = 0; k < 4; ++k) {
                char spell[128];
                std::snprintf(spell, sizeof spell, g_adv_quest_spell_format, g_adv_spellnames[c], g_adv_cardclassnames[k]);
                v.push_back({spell, Noun::Determined});
            }
        break;
    case Fill::QuestWant: {
        std::vector<Filling> out;
        for (int c = 1; c <= 5; ++c)
            for (int k = 0; k < 4; ++k)
                out.push_back({{AdvLine(g_adv_queststatus, 18 + c), Noun::Determined}, {g_adv_cardclassnames[k], Noun::None}});
        return out;
    }
    case Fill::Direction:
        for (const char* d : g_adv_directions) v.push_back({d, Noun::None});
        break;
    case Fill::WorldMagic:
        for (const char* m : g_adv_worldmagic_names) v.push_back({m, Noun::Proper});
        break;
    case Fill::Mana:
        for (int c = 1; c <= 5; ++c) v.push_back({g_adv_mananames[c], Noun::None});
        break;
    case Fill::Landwalk:
        for (int c = 1; c <= 5; ++c) v.push_back({g_adv_landwalks[c], Noun::None});
        break;
    case Fill::ColourWord:
        for (int c = 1; c <= 5; ++c) v.push_back({AdvLine(g_adv_wiseman, 10 + c), Noun::None});
        break;
    case Fill::Lair:
        for (int k = 5; k < 19; ++k) v.push_back({g_adv_lair_names[k], Noun::Common});
        break;
    case Fill::Dungeon:
        for (const char* d : g_adv_dungeon_names) v.push_back({d, Noun::Proper});
        break;
    case Fill::DiceBonus: {
        char life[64];
        std::snprintf(life, sizeof life, AdvLine(g_adv_dungeon, 1), 2, 12);
        char card[128];
        std::snprintf(card, sizeof card, AdvLine(g_adv_dungeon, 21), global_cards_data[10].short_name);
        v = {{life, Noun::None}, {AdvLine(g_adv_dungeon, 2), Noun::None}, {card, Noun::None},
             {std::string(card) + ", " + life, Noun::None}};
        break;
    }
    case Fill::AmuletList: {
        std::string list;
        for (int c = 1; c <= 5; ++c) {
            char item[64];
            std::snprintf(item, sizeof item, AdvLine(g_adv_dungeon, 5 + c), 1);
            list += (list.empty() ? "" : ",") + std::string(item);
            v.push_back({list, Noun::None});
        }
        break;
    }
    case Fill::Nothing: v.push_back({"", Noun::None}); break;
    case Fill::CityHalf:
        for (int h = 0; h < 16; ++h) v.push_back({g_adv_citynames_firsthalf[h], Noun::None});
        break;
    case Fill::Number:
        for (const char* n : {"0", "1", "2", "25"}) v.push_back({n, Noun::Number});
        break;
    case Fill::Several:
        for (const char* n : {"2", "7"}) v.push_back({n, Noun::Number});
        break;
    case Fill::DeckNumber:
        for (const char* n : {"1", "2", "3"}) v.push_back({n, Noun::Number});
        break;
    case Fill::One: v.push_back({"1", Noun::Number}); break;
    case Fill::Signed:
        for (const char* n : {"+2", "-1"}) v.push_back({n, Noun::Number});
        break;
    }
    return singles(v);
}

// A line of the shipped texts and the kinds of value the program fills it with, in order. A label (a menu's option,
// a caption) is no sentence: only its articles are read.
struct Line {
    std::string where;
    const char* text;
    std::vector<Fill> fills;
    bool label = false;
};

// The lines as the code that formats them fills them.
std::vector<Line> lines()
{
    using F = Fill;
    std::vector<Line> out;
    const auto add = [&out](const char* section, const char* const* table, int line, std::vector<Fill> fills, bool label = false) {
        out.push_back({std::string(section) + " " + std::to_string(line), table[line], fills, label});
    };
    out.push_back({"CITYNAMES_FORMAT 0", g_adv_cityname_prefix_format, {F::CityHalf, F::CityHalf}, true});
    out.push_back({"CITYNAMES_FORMAT 1", g_adv_cityname_suffix_format, {F::CityHalf}, true});
    out.push_back({"SPELLNAMES 0", g_adv_quest_spell_format, {F::ColourWord, F::CityHalf}, true});
    out.push_back({"WORLDMAGIC 3", g_adv_worldmagic_done[0], {F::Town}});
    out.push_back({"WORLDMAGIC 5", g_adv_worldmagic_done[2], {F::AnyA}});
    out.push_back({"WORLDMAGIC 6", g_adv_worldmagic_done[3], {F::Town}});
    const char* const* log = g_adv_logstrings;
    for (int k : {0, 1, 2, 3, 15}) add("LOGSTRINGS", log, k, {F::Town});
    for (int k : {4, 5, 14}) add("LOGSTRINGS", log, k, {F::AnyA});
    add("LOGSTRINGS", log, 6, {F::Dungeon});
    add("LOGSTRINGS", log, 7, {F::Dungeon, F::Castle});
    add("LOGSTRINGS", log, 8, {F::Dungeon, F::Castle});
    add("LOGSTRINGS", log, 9, {F::Lair});
    add("LOGSTRINGS", log, 10, {F::WorldMagic});
    add("LOGSTRINGS", log, 11, {F::Card});
    const char* const* clues = g_adv_cave_showclues;
    add("CAVE_SHOWCLUES", clues, 1, {F::ColourWord});
    add("CAVE_SHOWCLUES", clues, 13, {F::ColourCards});
    add("CAVE_SHOWCLUES", clues, 19, {F::Card});
    add("CAVE_SHOWCLUES", clues, 22, {F::Direction, F::Town});
    const char* const* pre = g_adv_encounter_preduel;
    for (int k : {3, 4, 7, 8, 41, 42}) add("ENCOUNTER_PREDUEL", pre, k, {F::Wizard});
    for (int k : {5, 6}) add("ENCOUNTER_PREDUEL", pre, k, {F::Wizard, F::Town});
    for (int k : {9, 10}) add("ENCOUNTER_PREDUEL", pre, k, {F::OpeningPlural, F::Wizard});
    add("ENCOUNTER_PREDUEL", pre, 11, {F::Opening}, true);
    add("ENCOUNTER_PREDUEL", pre, 13, {F::Number}, true);
    add("ENCOUNTER_PREDUEL", pre, 20, {F::Castle}, true);
    add("ENCOUNTER_PREDUEL", pre, 21, {F::Number}, true);
    add("ENCOUNTER_PREDUEL", pre, 23, {F::CountedAmulets}, true);
    add("ENCOUNTER_PREDUEL", pre, 38, {F::WorldMagic, F::Town});
    add("ENCOUNTER_PREDUEL", pre, 39, {F::Castle});
    add("ENCOUNTER_PREDUEL", pre, 44, {F::Opening, F::AnyA});
    for (int k : {45, 46}) add("ENCOUNTER_PREDUEL", pre, k, {F::Opening});
    add("ENCOUNTER_PREDUEL", pre, 47, {F::Opening, F::Card});
    const char* const* post = g_adv_encounter_postduel;
    for (int k : {3, 4, 28, 29}) add("ENCOUNTER_POSTDUEL", post, k, {F::Opening});
    for (int k : {8, 9, 10, 11, 12, 13, 14, 15}) add("ENCOUNTER_POSTDUEL", post, k, {F::Definite});
    for (int k : {16, 17}) add("ENCOUNTER_POSTDUEL", post, k, {F::Number});
    add("ENCOUNTER_POSTDUEL", post, 31, {F::Several});
    for (int k : {19, 21, 36}) add("ENCOUNTER_POSTDUEL", post, k, {F::Card});
    add("ENCOUNTER_POSTDUEL", post, 32, {F::AnyA});
    add("ENCOUNTER_POSTDUEL", post, 34, {F::Several});
    add("ENCOUNTER_POSTDUEL", post, 35, {F::DeckNumber});
    const char* const* visit = g_adv_visit;
    for (int k : {2, 3, 10, 11, 13, 14}) add("VISIT", visit, k, {F::Wizard});
    for (int k : {4, 5, 21, 22, 26, 27}) add("VISIT", visit, k, {F::Definite});
    add("VISIT", visit, 8, {F::Town});
    for (int k : {18, 20}) add("VISIT", visit, k, {F::Amulet});
    add("VISIT", visit, 19, {F::Card});
    add("VISIT", visit, 23, {F::CardKind});
    add("VISIT", visit, 28, {F::ManyAmulets});
    add("VISIT", visit, 30, {F::Number}, true);
    add("VISIT", visit, 31, {F::Direction, F::Town});
    add("VISIT", visit, 32, {F::WorldMagic, F::Town, F::Number});
    for (int k : {1, 2}) add("VISIT_CITYBUY", g_adv_visit_citybuy, k, {F::Number}, k == 1);
    const char* const* won = g_adv_castlewin;
    for (int k : {0, 1}) add("CASTLEWIN", won, k, {F::Wizard});
    add("CASTLEWIN", won, 3, {F::ColourCards});
    for (int k : {4, 7, 9}) add("CASTLEWIN", won, k, {F::Number}, true);
    const char* const* board = g_adv_dungeon;
    add("DUNGEON", board, 0, {F::DiceBonus});
    add("DUNGEON", board, 1, {F::Signed, F::Number}, true);
    add("DUNGEON", board, 4, {F::Number, F::Nothing});
    add("DUNGEON", board, 5, {F::Number, F::AmuletList});
    for (int k = 6; k <= 10; ++k) add("DUNGEON", board, k, {F::One}, true);
    for (int k : {11, 12}) add("DUNGEON", board, k, {F::Wizard});
    add("DUNGEON", board, 14, {F::Card});
    for (int k : {15, 16}) add("DUNGEON", board, k, {F::AnyA});
    for (int k : {17, 18}) add("DUNGEON", board, k, {F::Opening, F::Card});
    add("DUNGEON", board, 20, {F::DiceBonus}, true);
    add("DUNGEON", board, 21, {F::Card}, true);
    add("HINTTEXT", g_adv_hinttext, 0, {F::Card, F::Card});
    add("HINTTEXT", g_adv_hinttext, 1, {F::Card});
    for (int k : {2, 3}) add("QUESTFAILED", g_adv_questfailed, k, {F::Wizard});
    for (int k = 0; k < 4; ++k) add("MONSTERLAIR", g_adv_monsterlair, k, {F::AnyA});
    const char* const* any = g_adv_buyanycard;
    add("BUYANYCARD", any, 0, {F::Number, F::Card, F::AnyAmulet});
    add("BUYANYCARD", any, 1, {F::Number, F::Card, F::Several, F::AnyAmulets});
    add("BUYANYCARD", any, 2, {F::Number, F::Card, F::Number});
    const char* const* status = g_adv_queststatus;
    add("QUESTSTATUS", status, 0, {F::AnyA, F::Town});
    for (int k : {2, 3}) add("QUESTSTATUS", status, k, {F::Number}, true);
    for (int k = 11; k <= 17; ++k) add("QUESTSTATUS", status, k, {F::Town});
    add("QUESTSTATUS", status, 18, {F::QuestWant, F::Number});
    add("QUESTSTATUS", status, 24, {F::AnyA});
    add("QUESTSTATUS", status, 25, {F::Town});
    const char* const* news = g_adv_newsflash;
    for (int k : {1, 2, 3}) add("NEWSFLASH", news, k, {F::Wizard, F::AnyA, F::Town});
    for (int k : {4, 5}) add("NEWSFLASH", news, k, {F::Wizard, F::Town});
    for (int k : {6, 7}) add("NEWSFLASH", news, k, {F::Several});
    const char* const* riddle = g_adv_riddle;
    for (int k = 0; k < 4; ++k) add("RIDDLE", riddle, k, {F::Card});
    for (int k : {7, 8}) add("RIDDLE", riddle, k, {F::Number});
    add("RIDDLE", riddle, 9, {F::Number, F::Mana, F::Number});
    add("RIDDLE", riddle, 11, {F::Landwalk});
    add("RIDDLE", riddle, 17, {F::Number, F::Mana});
    const char* const* lair = g_adv_lair;
    add("LAIR", lair, 0, {F::Lair});
    add("LAIR", lair, 5, {F::Amulet, F::Number}, true);
    add("LAIR", lair, 8, {F::Amulet, F::ColourWord});
    add("LAIR", lair, 15, {F::Card});
    const char* const* wise = g_adv_wiseman;
    add("WISEMAN", wise, 0, {F::Amulet, F::Direction, F::Town});
    for (int k : {1, 3}) add("WISEMAN", wise, k, {F::Direction, F::Town});
    add("WISEMAN", wise, 2, {F::Town, F::Spell});
    add("WISEMAN", wise, 4, {F::Town, F::AnyA});
    add("WISEMAN", wise, 10, {F::ColourWord});
    const char* const* city = g_adv_citywiseman;
    add("CITYWISEMAN", city, 1, {F::Direction, F::Town});
    for (int k : {3, 5, 8}) add("CITYWISEMAN", city, k, {F::Amulet});
    add("CITYWISEMAN", city, 4, {F::Spell, F::Direction, F::Town});
    for (int k : {6, 7}) add("CITYWISEMAN", city, k, {F::Definite});
    add("CITYWISEMAN", city, 9, {F::ManyAmulets});
    add("CITYWISEMAN", city, 10, {F::CardKind});
    add("CITYWISEMAN", city, 12, {F::Several, F::Number});
    add("CITYSCREEN_BUTTONS", g_adv_cityscreen_buttons, 1, {F::Number}, true);
    add("CITYSCREEN_BUTTONS", g_adv_cityscreen_buttons, 5, {F::Amulet, F::CardKind}, true);
    return out;
}

// The last page of each of the wise man's four city advices, with what it is filled with.
std::vector<Line> block_pages()
{
    static std::vector<std::string> pages;
    pages.clear();
    for (int b = 0; b < 4; ++b) {
        const std::string block = g_advblocks_text[b] != nullptr ? g_advblocks_text[b] : "";
        const size_t last = block.rfind("\n\n\n\n");
        pages.push_back(last == std::string::npos ? block : block.substr(last + 4));
    }
    const std::vector<Fill> champion = {Fill::Wizard, Fill::Number, Fill::Number};
    return {{"AdvBlocks 1", pages[0].c_str(), champion},
            {"AdvBlocks 2", pages[1].c_str(), {Fill::Town, Fill::Town}},
            {"AdvBlocks 3", pages[2].c_str(), {Fill::WorldMagic, Fill::Town}},
            {"AdvBlocks 4", pages[3].c_str(), champion}};
}

// ---- the grammar ------------------------------------------------------------------------------------------------------

struct Placed {
    size_t start, end;
    Noun noun;
    std::string text;
};

// The line with its conversions replaced, and where each value landed.
std::string fill(const char* format, const Filling& values, std::vector<Placed>* placed, std::string* error)
{
    std::string out;
    size_t next = 0;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        ++p;
        if (*p == '%') {
            out += '%';
            continue;
        }
        size_t index = next;
        if (*p >= '1' && *p <= '9') {
            index = static_cast<size_t>(*p - '1');
        } else {
            while (*p == '+' || *p == '-') ++p;
            if (*p != 's' && *p != 'd') {
                *error = std::string("a conversion the table does not read: %") + *p;
                return out;
            }
            ++next;
        }
        if (index >= values.size()) {
            *error = "more conversions than the table's values";
            return out;
        }
        placed->push_back({out.size(), out.size() + values[index].text.size(), values[index].noun, values[index].text});
        out += values[index].text;
    }
    if (next != 0 && next != values.size()) *error = "fewer conversions than the table's values";
    return out;
}

struct Word {
    std::string text;  // lower case
    size_t start, end;
    bool opens;   // the first word of a sentence
    bool clause;  // the first word after a sentence's start or a colon
};

std::vector<Word> words_of(const std::string& text)
{
    std::vector<Word> out;
    bool opens = true, clause = true;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isalnum(c) || c == '+' || ((c == '-') && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
            size_t j = i + 1;
            while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '\'' || text[j] == '-')) ++j;
            out.push_back({lower(text.substr(i, j - i)), i, j, opens, clause});
            opens = clause = false;
            i = j;
            continue;
        }
        // A line break inside a page only wraps it.
        if (c == '.' || c == '!' || c == '?') opens = clause = true;
        if (c == ':') clause = true;
        ++i;
    }
    return out;
}

bool is_number(const std::string& w)
{
    size_t i = w[0] == '+' || w[0] == '-' ? 1 : 0;
    if (i >= w.size()) return false;
    for (; i < w.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(w[i]))) return false;
    return true;
}

bool is_one(const std::string& w)
{
    return w == "1" || w == "+1" || w == "-1" || w == "one";
}

const std::set<std::string> kArticles = {"a", "an", "the", "any"};
const std::set<std::string> kDeterminers = {"a",   "an",   "the", "any",   "this",  "that",  "these", "those", "your",
                                            "my",  "its",  "his", "her",   "their", "our",   "each",  "every", "one",
                                            "no",  "some", "another"};
// Nouns the lines themselves count.
const std::set<std::string> kSingular = {"card", "town", "week", "day", "amulet", "duel", "rule", "copy"};
const std::set<std::string> kPlural = {"cards", "towns", "weeks", "days", "amulets", "duels", "rules", "copies"};

// The word before a byte of the text: its index, or -1 when the sentence starts there.
int word_before(const std::vector<Word>& words, size_t at)
{
    int found = -1;
    for (size_t k = 0; k < words.size() && words[k].end <= at; ++k) found = static_cast<int>(k);
    if (found < 0) return -1;
    // A value opening a sentence or a colon's clause has no word before it there.
    for (size_t k = 0; k < words.size(); ++k)
        if (words[k].start == at && words[k].clause) return -1;
    return found;
}

std::vector<std::string> grammar_faults(const std::string& text, const std::vector<Placed>& placed, bool label)
{
    std::vector<std::string> faults;
    const std::vector<Word> words = words_of(text);
    for (size_t k = 0; k + 1 < words.size(); ++k) {
        const std::string& w = words[k].text;
        const std::string& n = words[k + 1].text;
        if (kArticles.count(w) && kArticles.count(n)) faults.push_back("\"" + w + " " + n + "\": two articles");
        const bool vowel = std::string("aeio").find(n[0]) != std::string::npos;
        if (w == "a" && vowel) faults.push_back("\"a " + n + "\": \"an\" before a vowel");
        if (w == "an" && !vowel && std::string("uh").find(n[0]) == std::string::npos)
            faults.push_back("\"an " + n + "\": \"a\" before a consonant");
        if (is_number(w)) {
            size_t m = k + 1;
            if (m < words.size() && (words[m].text == "more" || words[m].text == "less" || words[m].text == "extra")) ++m;
            if (m < words.size()) {
                const std::string& noun = words[m].text;
                if (is_one(w) && kPlural.count(noun)) faults.push_back("\"" + w + " " + noun + "\": one of a plural");
                if (!is_one(w) && kSingular.count(noun)) faults.push_back("\"" + w + " " + noun + "\": a count of a singular");
            }
        }
    }
    if (!label)
        for (const Word& w : words)
            if (w.opens && std::islower(static_cast<unsigned char>(text[w.start])))
                faults.push_back("\"" + w.text + "\" opens a sentence in lower case");
    for (const Placed& p : placed) {
        if (p.text.empty()) continue;
        const int before = word_before(words, p.start);
        const std::string prev = before >= 0 ? words[static_cast<size_t>(before)].text : "";
        const std::string what = "\"" + p.text + "\" after \"" + prev + "\"";
        switch (p.noun) {
        case Noun::Determined:
            if (kDeterminers.count(prev)) faults.push_back(what + ": a value with its own article after another");
            break;
        case Noun::Common:
            if (label) break;
            if (is_number(prev)) {
                if (!is_one(prev)) faults.push_back(what + ": a count of a singular");
            } else if (!kDeterminers.count(prev)) {
                faults.push_back(what + ": a common noun without its article");
            }
            break;
        case Noun::Proper:
            if (prev == "a" || prev == "an" || prev == "the") faults.push_back(what + ": an article before a name");
            break;
        case Noun::Plural:
            if (prev == "a" || prev == "an" || prev == "this" || prev == "that" || prev == "each" || prev == "every" || is_one(prev))
                faults.push_back(what + ": a plural after a singular's word");
            break;
        case Noun::None:
        case Noun::Number: break;
        }
    }
    return faults;
}

class TextFills : public AdventureTest {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(LoadAdvStringsFile("AdvStrings.txt"), 1);
        ASSERT_EQ(LoadAdvBlocksFile("AdvBlocks.txt"), 1);
    }
};

// Fills each line with every value of each kind it takes, one conversion at a time over its kind while the others
// keep their first value, and reads the grammar of what a player would see.
TEST_F(TextFills, EveryFilledLineReadsAsEnglish)
{
    std::vector<Line> all = lines();
    for (Line& l : block_pages()) all.push_back(l);
    for (const Line& line : all) {
        SCOPED_TRACE(line.where + ": \"" + line.text + "\"");
        std::vector<std::vector<Filling>> kinds;
        for (Fill f : line.fills) {
            kinds.push_back(fillings(f));
            ASSERT_FALSE(kinds.back().empty()) << "a kind of value the texts give none of";
        }
        std::set<std::string> reported;
        for (size_t varied = 0; varied < std::max<size_t>(kinds.size(), 1); ++varied) {
            const size_t count = kinds.empty() ? 1 : kinds[varied].size();
            for (size_t i = 0; i < count; ++i) {
                Filling values;
                for (size_t k = 0; k < kinds.size(); ++k) {
                    const Filling& part = kinds[k][k == varied ? i : 0];
                    values.insert(values.end(), part.begin(), part.end());
                }
                std::vector<Placed> placed;
                std::string error;
                const std::string text = fill(line.text, values, &placed, &error);
                ASSERT_TRUE(error.empty()) << error;
                // Each kind of fault once a line, with the first filling that shows it.
                for (const std::string& fault : grammar_faults(text, placed, line.label))
                    if (reported.insert(fault.substr(fault.rfind(": ") + 2)).second) ADD_FAILURE() << "\"" << text << "\": " << fault;
            }
        }
    }
}

// Every shipped line that takes a value is one the table above reads: a line added later is read before it ships.
TEST_F(TextFills, EveryLineThatTakesAValueIsRead)
{
    std::set<const char*> read;
    for (const Line& l : lines()) read.insert(l.text);
    struct Section {
        const char* name;
        const char* const* table;
        int size;
    };
#define VALDRENNE_SECTION(table) Section{#table, table, static_cast<int>(sizeof table / sizeof table[0])}
    const Section sections[] = {
        VALDRENNE_SECTION(g_adv_logstrings),       VALDRENNE_SECTION(g_adv_cave_showclues), VALDRENNE_SECTION(g_adv_encounter_preduel),
        VALDRENNE_SECTION(g_adv_encounter_postduel), VALDRENNE_SECTION(g_adv_visit),        VALDRENNE_SECTION(g_adv_visit_citybuy),
        VALDRENNE_SECTION(g_adv_castlewin),        VALDRENNE_SECTION(g_adv_dungeon),        VALDRENNE_SECTION(g_adv_hinttext),
        VALDRENNE_SECTION(g_adv_questfailed),      VALDRENNE_SECTION(g_adv_monsterlair),    VALDRENNE_SECTION(g_adv_buyanycard),
        VALDRENNE_SECTION(g_adv_queststatus),      VALDRENNE_SECTION(g_adv_newsflash),      VALDRENNE_SECTION(g_adv_citycardtext),
        VALDRENNE_SECTION(g_adv_browse),           VALDRENNE_SECTION(g_adv_showdeck),       VALDRENNE_SECTION(g_adv_loadsave),
        VALDRENNE_SECTION(g_adv_stats),            VALDRENNE_SECTION(g_adv_analyze),        VALDRENNE_SECTION(g_adv_riddle),
        VALDRENNE_SECTION(g_adv_lair),             VALDRENNE_SECTION(g_adv_wiseman),        VALDRENNE_SECTION(g_adv_citywiseman),
        VALDRENNE_SECTION(g_adv_cityscreen_buttons), VALDRENNE_SECTION(g_adv_worldmagic_names), VALDRENNE_SECTION(g_adv_worldmagic_explains),
    };
#undef VALDRENNE_SECTION
    for (const Section& s : sections)
        for (int i = 0; i < s.size; ++i) {
            if (s.table[i] == nullptr || std::strchr(s.table[i], '%') == nullptr) continue;
            EXPECT_TRUE(read.count(s.table[i])) << s.name << " line " << i << " takes a value no row reads: \"" << s.table[i] << "\"";
        }
    for (const char* done : {g_adv_worldmagic_done[0], g_adv_worldmagic_done[2], g_adv_worldmagic_done[3]})
        EXPECT_TRUE(read.count(done)) << done;
    for (const char* plain : {g_adv_worldmagic_done[1], g_adv_worldmagic_spent, g_adv_worldmagic_nothing[0], g_adv_worldmagic_nothing[1]})
        EXPECT_EQ(std::strchr(plain, '%'), nullptr) << "a world magic's word takes a value no row reads: " << plain;
    for (const Line& page : block_pages()) EXPECT_NE(std::strchr(page.text, '%'), nullptr) << page.where << " takes its values";
}

}  // namespace textfills
