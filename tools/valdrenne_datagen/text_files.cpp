// The "text" family: every sectioned text file of the game ("UIStrings.txt", "prompts.txt", "promptsX1.txt",
// "promptsX2.txt", "Menus.txt", "Menusx1.txt", "cuecards.txt", "MP_UISTRINGS.TXT", "AdvStrings.txt") from
// the words in content/text/, checked against the rules and pools of text_file_rules.cpp.
//
// Content files: a line "@NAME" starts section NAME; every following line is one text line of it, up to
// the next "@" line. Blank lines at the end of a section only separate sections; a line holding just "~"
// is an empty text line. Lines starting with "#" before the first section are comments. The words are
// plain ASCII; a backslash-n stays two characters (the loaders that want a line break convert it).
#include "text_files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "data/card_catalogue.h"
#include "data/checked_format.h"
#include "datagen.h"

namespace {

// One section's parsed text lines, with a mark that some rule has taken them. A section of a
// loaded file whose mark is still false after the last rule makes the whole run fail.
struct ContentSection {
    std::vector<std::string> lines;
    bool used = false;
};
using ContentFile = std::map<std::string, ContentSection>;

// The result is always false, so a caller can stop with "return fail(...)" or note the error with
// "ok = fail(...)" and carry on, which lets one run report several mistakes.
bool fail(const std::string& message)
{
    std::fprintf(stderr, "valdrenne_datagen: text: %s\n", message.c_str());
    return false;
}

// Stops at the first error and reports it with the file name and a line number counted from 1.
// *out may then hold part of the file; load() discards it in that case.
bool parse_content(const std::string& name, const std::string& text, ContentFile* out)
{
    std::istringstream in(text);
    std::string line;
    // Points into the map. Adding sections to a std::map does not move the existing ones, so the
    // pointer stays valid while the file is read.
    ContentSection* current = nullptr;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Content saved with CR LF line ends parses like content with LF alone. A '\r' left in
        // place would fail the printable-ASCII test below and would stay part of a section's name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '@') {
            const std::string section = line.substr(1);
            if (section.empty()) return fail(name + ":" + std::to_string(number) + ": a section without a name");
            // This must come before the operator[] below, which would hand back the existing
            // section and let the second block's lines run on after the first's.
            if (out->count(section) != 0)
                return fail(name + ":" + std::to_string(number) + ": section " + section + " appears twice");
            current = &(*out)[section];
            continue;
        }
        // '#' marks a comment only while no section is open. Later, a line starting with '#' is
        // text and is kept.
        if (current == nullptr) {
            if (line.empty() || line[0] == '#') continue;
            return fail(name + ":" + std::to_string(number) + ": text before the first section");
        }
        // Tabs and UTF-8 bytes are refused too. One character is therefore one byte, which the
        // length test in check_section and the byte sums in check_pools rely on.
        for (unsigned char c : line)
            if (c < 0x20 || c > 0x7E)
                return fail(name + ":" + std::to_string(number) + ": only printable ASCII is allowed");
        current->lines.push_back(line == "~" ? std::string() : line);
    }
    // Trailing blank lines separate sections; they are not text.
    for (auto& entry : *out)
        while (!entry.second.lines.empty() && entry.second.lines.back().empty()) entry.second.lines.pop_back();
    return true;
}

// What one text line must satisfy. "conversions" lists the expected format conversions in order,
// such as "sd", or is 'm' and a digit for a message line; empty means no conversions at all.
// "longest" is the greatest length still accepted.
struct LineRule {
    std::string conversions;
    int longest;
};

// Expands a rule's per-line items over `count` lines.
bool line_rules_for(const TextSectionRule& rule, int count, int longest, std::vector<LineRule>* out)
{
    // A line that no item mentions keeps this default: no conversions, and the section's own
    // length limit.
    out->assign(static_cast<size_t>(count), LineRule{"", longest});
    std::istringstream items(rule.line_rules != nullptr ? rule.line_rules : "");
    std::string item;
    while (items >> item) {
        char* p = nullptr;
        const long first = std::strtol(item.c_str(), &p, 10);
        long last = first;
        if (*p == '-') last = std::strtol(p + 1, &p, 10);
        std::string conversions;
        int item_longest = longest;
        if (*p == ':') {
            ++p;
            while (*p == 's' || *p == 'd') conversions.push_back(*p++);
            // The message form: "m3" is stored as those two characters and asks for the inserts %1
            // to %3. It cannot be combined with 's' or 'd', and "m0" is left unread and so
            // rejected below.
            if (conversions.empty() && *p == 'm' && p[1] >= '1' && p[1] <= '9') {
                conversions.assign(p, 2);
                p += 2;
            }
        }
        if (*p == '/') item_longest = static_cast<int>(std::strtol(p + 1, &p, 10));
        // Unread characters make the item bad: "3:x" stops at the 'x'. An item may tighten the
        // section's length limit but not raise it.
        if (*p != '\0' || first < 0 || last < first || item_longest <= 0 || item_longest > longest)
            return fail(std::string("bad line rule \"") + item + "\" of section " + rule.section);
        if (last >= rule.lines)
            return fail(std::string("line rule \"") + item + "\" of section " + rule.section + " lies past its lines");
        // Items apply in order and each replaces the whole entry. Where two overlap the later one
        // wins, and if it has no ':' part it also clears the earlier conversions.
        for (long i = first; i <= last && i < count; ++i) (*out)[static_cast<size_t>(i)] = LineRule{conversions, item_longest};
    }
    return true;
}

// A message line: each insert %1 .. %count at least once, and no other '%' sequence.
bool check_message_inserts(const std::string& text, int count)
{
    // Collects the text without its inserts, so that the format check at the end sees only what
    // remains. With count 2, "%2 hits %1" marks both inserts and leaves " hits ", which passes.
    std::string rest;
    std::vector<bool> seen(static_cast<size_t>(count) + 1, false);
    for (size_t i = 0; i < text.size(); ++i) {
        // An insert is one digit long: "%12" counts as %1 followed by the character '2'. Repeating
        // an insert is allowed.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const int k = text[i + 1] - '0';
            if (k > count) return false;
            seen[static_cast<size_t>(k)] = true;
            ++i;
            continue;
        }
        rest.push_back(text[i]);
    }
    for (int k = 1; k <= count; ++k)
        if (!seen[static_cast<size_t>(k)]) return false;
    return format_conversion_signature(rest.c_str(), nullptr, 0) == 0;
}

// Checks one section against its rule. A wrong number of lines or a bad rule item ends the check
// at once; faults in single lines are all reported before it returns false.
bool check_section(const TextSectionRule& rule, const std::vector<std::string>& lines, int longest)
{
    const std::string where = std::string(rule.content) + " section " + rule.section;
    // With this minimum met, each line that a rule item names exists, since line_rules_for accepts
    // only items below rule.lines.
    if (static_cast<int>(lines.size()) < rule.lines)
        return fail(where + " has " + std::to_string(lines.size()) + " lines; its readers need " +
                    std::to_string(rule.lines));
    if (static_cast<int>(lines.size()) > rule.max_lines)
        return fail(where + " has " + std::to_string(lines.size()) + " lines; its readers keep " +
                    std::to_string(rule.max_lines));
    std::vector<LineRule> per_line;
    if (!line_rules_for(rule, static_cast<int>(lines.size()), longest, &per_line)) return false;
    bool ok = true;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& text = lines[i];
        if (static_cast<int>(text.size()) > per_line[i].longest)
            ok = fail(where + " line " + std::to_string(i) + " has " + std::to_string(text.size()) +
                      " characters; its reader takes " + std::to_string(per_line[i].longest));
        // Message lines leave the loop here, because their %1 inserts are not conversions for the
        // signature test below.
        if (!per_line[i].conversions.empty() && per_line[i].conversions[0] == 'm') {
            if (!check_message_inserts(text, per_line[i].conversions[1] - '0'))
                ok = fail(where + " line " + std::to_string(i) + " must hold the inserts %1 to %" +
                          per_line[i].conversions.substr(1) + " and no other '%': " + text);
            continue;
        }
        char signature[64];
        // The order counts as well as the number: a line with "%d" before "%s" does not match a
        // rule of "sd".
        const int n = format_conversion_signature(text.c_str(), signature, sizeof signature);
        if (n < 0)
            ok = fail(where + " line " + std::to_string(i) + " holds a '%' that is no conversion: " + text);
        else if (per_line[i].conversions != signature)
            ok = fail(where + " line " + std::to_string(i) + " has the conversions \"" + signature +
                      "\"; its reader supplies \"" + per_line[i].conversions + "\": " + text);
    }
    return ok;
}

// Splits a '|' list, used for file names and for pooled section names alike. "a|b" gives two
// entries; a string without '|' gives one, even when it is empty.
std::vector<std::string> split_files(const char* files)
{
    std::vector<std::string> out;
    std::string current;
    for (const char* p = files; *p != '\0'; ++p) {
        if (*p == '|') {
            out.push_back(current);
            current.clear();
        } else {
            current.push_back(*p);
        }
    }
    out.push_back(current);
    return out;
}

// The lists of "Menus.txt" that other content already holds.
bool generated_lines(const std::string& section, const std::function<ContentFile*(const std::string&)>& load,
                     std::vector<std::string>* lines)
{
    lines->clear();
    if (section == "ARTISTNAMES") {
        const CardCatalogue& catalogue = builtin_card_catalogue();
        // The first and the last entry of the artist table are left out: the loop runs from 1 to
        // CARD_ARTIST_COUNT - 2.
        for (int i = 1; i + 1 < CARD_ARTIST_COUNT; ++i) lines->push_back(catalogue.artists[static_cast<size_t>(i)]);
        return true;
    }
    if (section == "CREATURENAMES") {
        // This CREATURENAMES belongs to "Menus.txt" and is built from the UI strings. The section
        // of the same name in "AdvStrings.txt" is a different list, and feeds DECKFACES below.
        ContentFile* ui = load("UIStrings.txt");
        if (ui == nullptr) return false;
        const auto found = ui->find("HUNTING_SUBTYPENAMES");
        if (found == ui->end()) return fail("the creature-type list needs HUNTING_SUBTYPENAMES of UIStrings.txt");
        // Code 0 names no creature type: item i of the list is code i + 1.
        const std::vector<std::string>& names = found->second.lines;
        // The size test keeps begin() + 1 within range for an empty source. The list then stays
        // empty, and check_section decides whether the rule permits that.
        if (names.size() > 1) lines->assign(names.begin() + 1, names.end());
        return true;
    }
    if (section == "DECKFACES") {
        // The duel screen names an adventure opponent from this list and the adventure from its own creature
        // names: one list, so that a creature (a wizard above all) has one name on both screens.
        ContentFile* adventure = load("AdvStrings.txt");
        if (adventure == nullptr) return false;
        const auto found = adventure->find("CREATURENAMES");
        if (found == adventure->end()) return fail("the opponents' list needs CREATURENAMES of AdvStrings.txt");
        // Row 0 is the lair, no opponent: entry i of the list is creature type i + 1.
        const std::vector<std::string>& names = found->second.lines;
        // The duel shows an opponent's name up to its first '-': a name holding one would read cut short there.
        for (const std::string& name : names)
            if (name.find('-') != std::string::npos)
                return fail("the opponent \"" + name + "\" of CREATURENAMES holds a '-', where the duel screen cuts its name");
        if (names.size() > 1) lines->assign(names.begin() + 1, names.end());
        return true;
    }
    return fail("no generator for section " + section);
}

// The word-change tables share the BLACK section's count: every colour's section must have it.
bool check_word_tables(const std::map<std::string, std::vector<std::string>>& written)
{
    static const char* const kPrefixes[4] = {"WORDSTOHACK_", "WORDSHACKED_", "WORDSTOSLEIGHT_", "WORDSLEIGHTED_"};
    static const char* const kColours[5] = {"BLACK", "BLUE", "GREEN", "RED", "WHITE"};
    bool ok = true;
    // Each round handles one pair of prefixes: the words to change at kind * 2 and their
    // replacements at kind * 2 + 1. All ten sections of a pair are compared with the count of the
    // first prefix's BLACK section.
    for (int kind = 0; kind < 2; ++kind) {
        const auto black = written.find(std::string(kPrefixes[kind * 2]) + "BLACK");
        if (black == written.end()) return fail(std::string(kPrefixes[kind * 2]) + "BLACK is missing");
        const size_t n = black->second.size();
        if (n == 0 || n > 50) ok = fail(std::string(kPrefixes[kind * 2]) + "BLACK must hold 1 to 50 words");
        for (int half = 0; half < 2; ++half)
            for (const char* colour : kColours) {
                const std::string name = std::string(kPrefixes[kind * 2 + half]) + colour;
                const auto it = written.find(name);
                if (it == written.end() || it->second.size() != n)
                    ok = fail(name + " must hold as many words as " + kPrefixes[kind * 2] + "BLACK");
            }
    }
    return ok;
}

// Adds up the bytes of the sections that share a pool and compares the sum with the pool's size.
// Each line costs its length plus one: "Yes" and "No" take 4 + 3 = 7 bytes.
bool check_pools(const std::map<std::string, std::map<std::string, std::vector<std::string>>>& written)
{
    std::map<std::string, int> kept;  // "file|section" -> lines the reader keeps
    for (const TextSectionRule& rule : text_section_rules())
        for (const std::string& file : split_files(rule.files)) kept[file + "|" + rule.section] = rule.max_lines;
    bool ok = true;
    for (const TextPoolRule& pool : text_pool_rules()) {
        int used = 0;
        for (const std::string& section : split_files(pool.sections)) {
            const auto file = written.find(pool.file);
            if (file == written.end() || file->second.count(section) == 0) {
                ok = fail(std::string(pool.file) + " lacks pooled section " + section);
                continue;
            }
            const std::vector<std::string>& lines = file->second.at(section);
            const int keep = kept[std::string(pool.file) + "|" + section];
            for (size_t i = 0; i < lines.size() && static_cast<int>(i) < keep; ++i)
                used += static_cast<int>(lines[i].size()) + 1;
        }
        if (used > pool.bytes)
            ok = fail(std::string(pool.file) + " sections " + pool.sections + " need " + std::to_string(used) +
                      " bytes of their pool of " + std::to_string(pool.bytes));
    }
    return ok;
}

// Builds every output file in memory, runs the checks on the result, and only then writes. A
// mistake in any section therefore leaves all the data files unwritten.
bool write_text_files(const DatagenContext& ctx)
{
    std::map<std::string, ContentFile> contents;
    std::map<std::string, std::string> outputs;  // data file -> bytes
    std::vector<std::string> output_order;
    std::map<std::string, std::vector<std::string>> ui_sections;  // UIStrings.txt sections, for the cross-checks
    std::map<std::string, std::map<std::string, std::vector<std::string>>> written_by_file;
    bool ok = true;

    // Parses each content file once and keeps it. The returned pointer stays valid as more files
    // are loaded, because std::map does not move its elements, and the "used" marks set through it
    // last until the final check.
    auto load = [&](const std::string& name) -> ContentFile* {
        auto found = contents.find(name);
        if (found != contents.end()) return &found->second;
        std::string text;
        if (!datagen_read_content(ctx, "text/" + name, &text)) {
            fail("content/text/" + name + " is missing");
            return nullptr;
        }
        ContentFile parsed;
        if (!parse_content(name, text, &parsed)) return nullptr;
        return &contents.emplace(name, std::move(parsed)).first->second;
    };

    for (const TextSectionRule& rule : text_section_rules()) {
        std::vector<std::string> lines;
        if (is_generated_section(rule.content, rule.section)) {
            if (!generated_lines(rule.section, load, &lines)) return false;
        } else {
            ContentFile* file = load(rule.content);
            if (file == nullptr) return false;
            auto section = file->find(rule.section);
            if (section == file->end()) {
                ok = fail(std::string(rule.content) + " lacks section " + rule.section);
                continue;
            }
            // Marked before the section is checked, so a section with bad lines is not also
            // reported as having no reader.
            section->second.used = true;
            lines = section->second.lines;
        }
        // A section that goes into several files must fit the strictest of them: one copy in
        // "Menus.txt" brings the limit down to 78 for all.
        int longest = 298;
        for (const std::string& file : split_files(rule.files)) longest = std::min(longest, text_file_longest_line(file));
        if (!check_section(rule, lines, longest)) {
            ok = false;
            continue;
        }
        for (const std::string& file : split_files(rule.files)) {
            // Remembers the order in which files first appear, since the map would sort them by
            // name. Within a file, sections follow the order of the rules.
            if (outputs.count(file) == 0) output_order.push_back(file);
            std::string& bytes = outputs[file];
            // A section is its name, its line count, its lines and a blank line. The lines "Yes"
            // and "No" under X become "@X", "2", "Yes", "No" and an empty line, each ended by CR
            // LF.
            bytes += "@" + std::string(rule.section) + "\r\n" + std::to_string(lines.size()) + "\r\n";
            for (const std::string& line : lines) bytes += line + "\r\n";
            bytes += "\r\n";
            if (file == "UIStrings.txt") ui_sections[rule.section] = lines;
            written_by_file[file][rule.section] = lines;
        }
    }
    for (const auto& [name, file] : contents)
        for (const auto& [section, content] : file)
            if (!content.used) ok = fail("content/text/" + name + " section " + section + " has no reader");
    // The cross-checks need complete tables. After a skipped section they would report it again as
    // missing.
    if (!ok) return false;
    if (!check_word_tables(ui_sections)) return false;
    if (!check_pools(written_by_file)) return false;

    for (const std::string& file : output_order)
        if (!datagen_write(ctx, file, outputs[file])) return false;
    return true;
}

}  // namespace

// The limit applies to the data file written, not to the content file the words come from. A name
// not listed here gets 298.
int text_file_longest_line(const std::string& file)
{
    if (file == "Menus.txt" || file == "Menusx1.txt" || file == "cuecards.txt") return 78;
    return 298;
}

// Decides whether write_text_files calls generated_lines or reads the content file. A section
// added here also needs a branch there, or the run fails with "no generator".
bool is_generated_section(const std::string& content, const std::string& section)
{
    return content == "Menus.txt" && (section == "ARTISTNAMES" || section == "CREATURENAMES" || section == "DECKFACES");
}

DATAGEN_FAMILY("text", 5, write_text_files);
