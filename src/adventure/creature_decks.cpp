#include "adventure/creature_decks.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "adventure/adventure_sound.h"
#include "adventure/valdrenne.h"
#include "adventure/world_records.h"
#include "duel/duel_card_state.h"
#include "duel/duel_handoff.h"
#include "win32/assert.h"
#include "win32/file_io.h"
#include "win32/text_copy.h"

char g_last_parsed_deck_path[CREATURE_DECK_PATH_BYTES] = "";

namespace {

constexpr int kLineBytes = 500;
constexpr int kMinimumCards = 40;
constexpr int kMostCards = 500;
constexpr int kFaceLimit = 56;
constexpr int kFaceHeader = 4;
constexpr int kEditionHeader = 5;
constexpr char kEdition[] = "Pelloranite";

struct SectionWord {
    const char* word;
    int colour;   // the colour filter it sets, 0 none
    int variant;  // the variant it sets, -2 none
};
constexpr SectionWord kSectionWords[] = {
    {"NONE", 1, -2},  {"BLACK", 2, -2},  {"BLUE", 4, -2},   {"GREEN", 8, -2}, {"RED", 16, -2},
    {"WHITE", 32, -2}, {"FAST", 0, 0},   {"LARGE", 0, 1},   {"DIRECT", 0, 2}, {"ARTIFACT", 0, 6},
};

// The marker's word up to its first blank, against the words above without regard to case.
const SectionWord* section_word(const char* text)
{
    size_t n = 0;
    while (text[n] != '\0' && text[n] != ' ' && text[n] != '\t') ++n;
    for (const SectionWord& w : kSectionWords)
        if (std::strlen(w.word) == n && strncasecmp(text, w.word, n) == 0) return &w;
    return nullptr;
}

// The two numbers of a card line; false when either is missing or the count is no deck's.
bool read_card_line(const char* text, int* card_id, int* count)
{
    char* end = nullptr;
    errno = 0;
    const long id = std::strtol(text, &end, 10);
    if (end == text || errno != 0 || id < 0 || id > 0xFFFF) return false;
    const char* rest = end;
    while (*rest == ' ' || *rest == '\t') ++rest;
    if (rest == end) return false;
    const long n = std::strtol(rest, &end, 10);
    if (end == rest || errno != 0 || n < 0 || n > kMostCards) return false;
    *card_id = static_cast<int>(id);
    *count = static_cast<int>(n);
    return true;
}

// The face number after the header's first character; a line without a number reads 0, a negative one as a bad face.
int face_number(const char* text)
{
    if (text[0] == '\0') return 0;
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(text + 1, &end, 10);
    if (errno != 0 || n >= kFaceLimit) return CREATURE_DECK_BAD_FACE;
    if (n < 0) return CREATURE_DECK_BAD_FACE;
    return static_cast<int>(n);
}

// A line of a deck file that flipped bytes or a cut left neither a card line nor a section marker nor a header:
// the cards it held are missing from the creature's library. The file and its lines are named once for the run,
// since a deck is read again at every duel of its creature.
void report_unreadable_lines(const char* path, const std::vector<int>& lines)
{
    if (lines.empty()) return;
    static std::set<std::string> reported;
    if (!reported.insert(path).second) return;
    std::string named;
    constexpr size_t kNamed = 10;
    for (size_t k = 0; k < lines.size() && k < kNamed; ++k) {
        if (k > 0) named += k + 1 == lines.size() ? " and " : ", ";
        named += std::to_string(lines[k]);
    }
    if (lines.size() > kNamed) named += " and " + std::to_string(lines.size() - kNamed) + " more";
    std::string shown = path;
    std::replace(shown.begin(), shown.end(), '\\', '/');
    std::fprintf(stderr, "valdrenne: the creature deck %s is damaged: %s %s cannot be read and %s left out\n", shown.c_str(),
                 lines.size() == 1 ? "its line" : "its lines", named.c_str(), lines.size() == 1 ? "is" : "are");
}

// One line of the file into line, however long it is: what does not fit is passed over, so that the next read starts
// on the next line and every line keeps its number in the file.
bool read_line(char (&line)[kLineBytes], FILE* file)
{
    if (valdrenne_fgets(line, kLineBytes, file) == nullptr) return false;
    if (std::strchr(line, '\n') != nullptr) return true;
    char rest[kLineBytes];
    while (valdrenne_fgets(rest, kLineBytes, file) != nullptr)
        if (std::strchr(rest, '\n') != nullptr) break;
    return true;
}

int clamp_difficulty()
{
    return g_valdrenne_difficulty < 0 ? 0 : (g_valdrenne_difficulty > 3 ? 3 : g_valdrenne_difficulty);
}

}  // namespace

int ParseDeckFileIntoInitialLibrary(const char* path, int32_t (*list)[2], int colour_mask, int variant)
{
    valdrenne_copy_cut(g_last_parsed_deck_path, sizeof g_last_parsed_deck_path, path != nullptr ? path : "");
    if (path == nullptr || list == nullptr) return CREATURE_DECK_UNREADABLE;
    FILE* file = valdrenne_fopen(path, "rt");
    if (file == nullptr) return CREATURE_DECK_UNREADABLE;

    char line[kLineBytes];
    int i = 0, total = 0, header = 0, result = 0;
    int colour = 0, current_variant = -1, land_entry = -1;
    int last_id = -1, last_count = -1;
    bool stopped_by_limit = false;
    int number = 1;
    std::vector<int> unreadable;
    if (read_line(line, file)) {
        while (read_line(line, file)) {
            ++number;
            line[std::strcspn(line, "\r\n")] = '\0';
            if (line[0] == '\0') continue;
            if (line[0] == '.' && line[1] == 'v') {
                if (const SectionWord* w = section_word(line + 2)) {
                    if (w->variant == -2)
                        colour = w->colour;
                    else
                        current_variant = w->variant;
                } else {
                    unreadable.push_back(number);
                }
                ++i;  // the marker uses up an entry of the list, which stays {0, 0}
            } else if (line[0] == '.') {
                int card_id = 0, count = 0;
                if (read_card_line(line + 1, &card_id, &count)) {
                    total += count;
                    last_id = card_id;
                    last_count = count;
                    const bool colour_fits = colour == 0 || (colour & colour_mask) != 0;
                    const bool variant_fits = current_variant == -1 || current_variant == variant;
                    if (colour_fits && variant_fits) {
                        list[i][0] = card_id;
                        list[i][1] = count;
                        const int row = FindCardIndexByCsvid(card_id);
                        const int working = count == 0 ? clamp_difficulty() : count;
                        last_count = working;
                        if (row >= 0 && row <= 4) {
                            land_entry = i;
                        } else if (row == -1 && land_entry != -1 && list[land_entry][1] > working) {
                            // A card this database lacks gives its place to the lands it would have replaced.
                            list[land_entry][1] -= (working + (i & 1)) / 2;
                        }
                    }
                } else {
                    unreadable.push_back(number);
                }
                ++i;
            } else {
                // Past the headers only notes (";" lines) stand between the card lines.
                if (header > kEditionHeader && line[0] != ';') unreadable.push_back(number);
                if (header == kFaceHeader) {
                    result = face_number(line);
                } else if (header == kEditionHeader) {
                    if (std::strcmp(line + 1, kEdition) != 0) result = CREATURE_DECK_BAD_EDITION;
                }
                if (header <= kEditionHeader) ++header;
            }
            if (i >= CREATURE_DECK_LIST_ENTRIES || total >= kMostCards) {
                stopped_by_limit = true;
                break;
            }
            if (last_id == 0 && last_count == 0) break;
        }
    }
    valdrenne_fclose(file);
    report_unreadable_lines(path, unreadable);

    if (total < kMinimumCards) result = CREATURE_DECK_TOO_SMALL;
    if (stopped_by_limit) result = CREATURE_DECK_TOO_LARGE;
    if (result >= kFaceLimit) result = CREATURE_DECK_BAD_FACE;
    return result;
}

int ClearAndLoadInitialLibraryFromDeckFile(const char* path, int list, int colour_mask, int variant)
{
    if (list < 0 || list >= DUEL_PLAYERS) return CREATURE_DECK_UNREADABLE;
    std::memset(g_initial_library[list], 0, sizeof g_initial_library[list]);
    return ParseDeckFileIntoInitialLibrary(path, g_initial_library[list], colour_mask, variant);
}

void BuildCreatureDeckFileName(int deck_number, char* out, int out_size)
{
    if (out == nullptr || out_size <= 0) return;
    std::snprintf(out, static_cast<size_t>(out_size), "decks\\0%03d.dck", deck_number);
}

namespace {

// The deck file as the player finds it in the data folder.
std::string deck_file_as_seen(const char* path)
{
    std::string name = path;
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// Why a read cannot give the duel a deck, or null when it can. A face number outside the faces only costs the
// portrait, and a list stopped at its limit still holds the cards read; a file that will not open, a deck too
// small or of another edition, or one whose cards are all unknown to this database would leave the creature an
// empty or unplayable library.
const char* deck_refusal(const char* path, int result, const int32_t (*list)[2])
{
    if (result == CREATURE_DECK_UNREADABLE && !FileExists(path)) return "is missing";
    if (result == CREATURE_DECK_TOO_SMALL) return "is damaged: it holds fewer than 40 cards";
    if (result == CREATURE_DECK_BAD_EDITION) return "is damaged: it does not name the edition";
    for (int i = 0; i < CREATURE_DECK_LIST_ENTRIES; ++i)
        if (list[i][0] != 0 && FindCardIndexByCsvid(list[i][0]) >= 0) return nullptr;
    return "is damaged: it names no card of the card database";
}

}  // namespace

void LoadCreatureDuelDeck(int creature_type, int, int colour_mask, int variant)
{
    const int deck_number =
        creature_type >= 0 && creature_type < WORLD_CREATURE_TYPES ? g_valdrenne_monster_definitions[creature_type].deck_number : -1;
    char path[CREATURE_DECK_PATH_BYTES];
    BuildCreatureDeckFileName(deck_number, path, sizeof path);
    if (deck_number >= 0 && FileExists(path)) {
        const int result = ClearAndLoadInitialLibraryFromDeckFile(path, 1, colour_mask, variant);
        const char* refusal = deck_refusal(path, result, g_initial_library[1]);
        if (refusal == nullptr) {
            g_opponent_initial_library_index = 1;
            return;
        }
        char fallback[CREATURE_DECK_PATH_BYTES];
        BuildCreatureDeckFileName(CREATURE_DECK_FALLBACK_NUMBER, fallback, sizeof fallback);
        std::fprintf(stderr, "valdrenne: the creature deck %s %s; the creature duels with %s\n",
                     deck_file_as_seen(path).c_str(), refusal, deck_file_as_seen(fallback).c_str());
    } else if (deck_number >= 0) {
        std::fprintf(stderr, "valdrenne: the creature deck %s is missing; the creature duels with ",
                     deck_file_as_seen(path).c_str());
        BuildCreatureDeckFileName(CREATURE_DECK_FALLBACK_NUMBER, path, sizeof path);
        std::fprintf(stderr, "%s\n", deck_file_as_seen(path).c_str());
    }
    BuildCreatureDeckFileName(CREATURE_DECK_FALLBACK_NUMBER, path, sizeof path);
    const int result = ClearAndLoadInitialLibraryFromDeckFile(path, 1, colour_mask, variant);
    // With the fallback deck gone too there is no deck to duel: like a picture that cannot be read, the adventure
    // ends naming the file.
    if (const char* refusal = deck_refusal(path, result, g_initial_library[1]))
        (assert)(0, "CreatureDecks", __LINE__, "The creature deck %s %s\r\n", deck_file_as_seen(path).c_str(), refusal);
    g_opponent_initial_library_index = 1;
}
