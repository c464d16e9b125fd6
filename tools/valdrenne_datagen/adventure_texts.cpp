// The "adventure_texts" family: the adventure's button captions "advButtons.txt" and the wise man's text blocks
// "AdvBlocks.txt", from content/text/advButtons.txt and content/text/AdvBlocks.txt, checked against what their
// readers need:
//   advButtons.txt: every table a screen looks up is listed in "[headers]" with at least the entries its screen
//     shows, its section holds exactly that many entries, no line is longer than the reader's 510 characters, no
//     entry holds a '%' (none is used as a format), no table is listed that nothing reads, and each opening-menu
//     row starts with the letter that is its hot key;
//   AdvBlocks.txt: exactly 16 blocks; pages (split at four line breaks) of plain text, except the last pages of
//     the city advices, which carry the conversions their reader fills in. The file is written with CR LF line
//     ends.
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/checked_format.h"
#include "datagen.h"

namespace {

// Always returns false, so a checker can write ok = fail(...) and keep going. One run then reports
// each problem it meets instead of stopping at the first.
bool fail(const std::string& message)
{
    std::fprintf(stderr, "valdrenne_datagen: adventure_texts: %s\n", message.c_str());
    return false;
}

// ---- advButtons.txt ------------------------------------------------------------------------------------------------

struct ButtonTableRule {
    // Tables are looked up in lower case, but the header's spelling must still match this text
    // exactly, case included.
    const char* name;
    // A minimum, not an exact count: [headers] may declare more, provided the section then holds
    // that larger number.
    int entries;  // the entries its screen shows
};

const std::vector<ButtonTableRule>& button_table_rules()
{
    static const std::vector<ButtonTableRule> rules = {
        {"done", 1},         {"openingMenu", 5},  {"diffCaption", 1}, {"diffs", 4},
        {"colorCaption", 1}, {"colorMenuColors", 5}, {"colorMenuFlavor", 5}, {"statText", 3},
        {"mapButtons", 5},   {"cityInfo", 6},     {"dunClues", 2},  {"wizardPower", 5},
    };
    return rules;
}

constexpr size_t kLongestButtonLine = 510;

// The cast to unsigned char matters because std::tolower is undefined for negative values, which a
// plain char above 0x7F can have.
std::string lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The reader's trimming: leading blanks, comment lines, an unescaped ';' and what follows, trailing blanks.
std::string trimmed(const std::string& raw)
{
    size_t start = raw.find_first_not_of(" \t");
    // A line of blanks, or one whose first visible character is ';', comes back empty, and the
    // caller skips it without counting an entry.
    if (start == std::string::npos || raw[start] == ';') return "";
    std::string out;
    for (size_t i = start; i < raw.size(); ++i) {
        // An escaped semicolon is text, so both characters are copied with the backslash kept, and
        // the index moves past the ';' before the comment test below can see it. For example,
        // "Buy\; sell ; note" gives "Buy\; sell".
        if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == ';') {
            out += "\\;";
            ++i;
            continue;
        }
        if (raw[i] == ';') break;
        out.push_back(raw[i]);
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t' || out.back() == '\r')) out.pop_back();
    return out;
}

// Works in two passes. The loop over the lines collects declared counts, spellings and section
// entries under lower-case keys; the checks after it compare those maps with button_table_rules().
// The comparison has to wait for the end because a section and its [headers] line may come in
// either order.
bool check_button_captions(const std::string& text)
{
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    std::string section;
    std::map<std::string, int> declared;           // table (lower case) -> entries in [headers]
    std::map<std::string, std::vector<std::string>> entries;
    std::map<std::string, std::string> spelled;    // lower case -> as written
    bool ok = true;
    while (std::getline(in, raw)) {
        ++number;
        const std::string where = "content/text/advButtons.txt:" + std::to_string(number);
        // Measured on the raw line, before trimming, so indentation, comments and a trailing '\r'
        // all count towards the limit.
        if (raw.size() > kLongestButtonLine) ok = fail(where + ": longer than the reader's " + std::to_string(kLongestButtonLine) + " characters");
        for (unsigned char c : raw)
            if (c < 0x20 && c != '\t' && c != '\r') ok = fail(where + ": a control character");
        const std::string line = trimmed(raw);
        if (line.empty()) continue;
        if (line[0] == '[') {
            if (line.back() != ']') ok = fail(where + ": a section line without its ']'");
            // Drops the two brackets: "[openingMenu]" has 13 characters, so substr(1, 11) leaves
            // the name, which is then put in lower case.
            section = lower(line.substr(1, line.size() - 2));
            if (section != "headers") {
                if (entries.count(section) != 0) ok = fail(where + ": section " + line + " appears twice");
                // Indexing creates an empty list even when no entry follows. A bare section is
                // therefore known to exist, and a second one of the same name is caught.
                entries[section];
            }
            continue;
        }
        if (section.empty()) {
            ok = fail(where + ": text before the first section");
        } else if (section == "headers") {
            const size_t colon = line.find(':');
            if (colon == std::string::npos) {
                ok = fail(where + ": a header line needs name:count");
                continue;
            }
            const std::string name = line.substr(0, colon);
            // "diffs:4" stores 4 under "diffs". A count without digits reads as 0, which is below
            // the minimum of each rule and so is reported later.
            declared[lower(name)] = std::atoi(line.c_str() + colon + 1);
            spelled[lower(name)] = name;
        } else {
            if (line.find('%') != std::string::npos) ok = fail(where + ": an entry holds a '%'");
            entries[section].push_back(line);
        }
    }
    std::set<std::string> known;
    for (const ButtonTableRule& rule : button_table_rules()) {
        const std::string name = lower(rule.name);
        // Must be filled for each rule, even one that fails below, because the two loops after
        // this one report any name missing from the set.
        known.insert(name);
        if (declared.count(name) == 0) {
            ok = fail(std::string("[headers] lacks the table ") + rule.name);
            continue;
        }
        // Since the lookup ignores case, a header such as "OpeningMenu" is found and reported as
        // misspelled rather than as absent.
        if (spelled[name] != rule.name) ok = fail(std::string("the table ") + rule.name + " is spelled " + spelled[name]);
        if (declared[name] < rule.entries)
            ok = fail(std::string("the table ") + rule.name + " lists " + std::to_string(declared[name]) +
                      " entries; its screen shows " + std::to_string(rule.entries));
        // The section must match the declared count, not the rule's minimum: mapButtons with 7
        // declared and 7 lines passes, while 7 declared and 5 lines fails.
        if (entries.count(name) == 0) {
            ok = fail(std::string("the table ") + rule.name + " has no section");
        } else if (static_cast<int>(entries[name].size()) != declared[name]) {
            ok = fail(std::string("the section of ") + rule.name + " holds " + std::to_string(entries[name].size()) +
                      " entries; [headers] gives " + std::to_string(declared[name]));
        }
    }
    for (const auto& [name, count] : declared)
        if (known.count(name) == 0) ok = fail("[headers] lists " + spelled[name] + ", which nothing reads");
    for (const auto& [name, list] : entries)
        if (known.count(name) == 0) ok = fail("the section [" + name + "] belongs to no table that is read");
    // The opening menu's rows are chosen by their first letters.
    const std::vector<std::string>& rows = entries["openingmenu"];
    // Rows count from 0, and row 3 is not checked here. Keys are in lower case because the row's
    // first letter is lowered before comparing, so "Start" and "start" both match 's'.
    const struct {
        int row;
        char key;
    } hot_keys[] = {{0, 's'}, {1, 'l'}, {2, 'r'}, {4, 'e'}};
    for (const auto& h : hot_keys) {
        // A table too short to have this row has already failed the count checks above, so
        // skipping avoids reading past the end without hiding an error.
        if (static_cast<int>(rows.size()) <= h.row) continue;
        if (rows[static_cast<size_t>(h.row)].empty() ||
            std::tolower(static_cast<unsigned char>(rows[static_cast<size_t>(h.row)][0])) != h.key)
            ok = fail("openingMenu row " + std::to_string(h.row) + " must start with its hot key " +
                      std::string(1, static_cast<char>(std::toupper(h.key))));
    }
    return ok;
}

// ---- AdvBlocks.txt ---------------------------------------------------------------------------------------------------

constexpr int kBlockCount = 16;

// The conversions the last page of each city advice takes; every other page is plain text.
const char* last_page_conversions(int block)
{
    switch (block) {
    case 0:
    case 3: return "sdd";  // the wizard's name, the champion's strength, a town count
    case 1: return "ss";   // two city names
    case 2: return "ss";   // a world magic and the city selling it
    default: return "";
    }
}

// Returns one page more than there are separators, so even an empty block gives one empty page and
// the caller always has a last page.
std::vector<std::string> pages_of(const std::string& block)
{
    std::vector<std::string> pages;
    size_t start = 0;
    for (;;) {
        const size_t at = block.find("\n\n\n\n", start);
        if (at == std::string::npos) {
            pages.push_back(block.substr(start));
            return pages;
        }
        pages.push_back(block.substr(start, at - start));
        // Skips exactly the four line breaks; a fifth one in a row becomes the start of the next
        // page.
        start = at + 4;
    }
}

// Appends one string per ENDBLOCK to the caller's vector, each text line ending in a single '\n'.
// The vector may hold partial or misplaced blocks when the result is false, so it should be used
// only after success.
bool read_blocks(const std::string& text, std::vector<std::string>* blocks)
{
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool inside = false;
    std::string current;
    bool ok = true;
    while (std::getline(in, line)) {
        ++number;
        // Dropping the '\r' lets files with either kind of line end match the block words, and
        // keeps block_file_bytes from doubling it when it adds its own.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string where = "content/text/AdvBlocks.txt:" + std::to_string(number);
        for (unsigned char c : line)
            if (c < 0x20 || c > 0x7E) ok = fail(where + ": only printable ASCII is allowed");
        if (line == "STARTBLOCK") {
            if (inside) ok = fail(where + ": STARTBLOCK inside a block");
            inside = true;
            current.clear();
            continue;
        }
        if (line == "ENDBLOCK") {
            if (!inside) ok = fail(where + ": ENDBLOCK outside a block");
            inside = false;
            blocks->push_back(current);
            continue;
        }
        if (!inside) {
            // Blank lines and lines starting with '#' are notes only between blocks; inside a
            // block they are kept as text.
            if (!line.empty() && line[0] != '#') ok = fail(where + ": text outside a block");
            continue;
        }
        // Lines that are exactly a block word were handled above, so this catches the word within
        // a longer line.
        if (line.find("STARTBLOCK") != std::string::npos || line.find("ENDBLOCK") != std::string::npos)
            ok = fail(where + ": a block's text may not hold the block words");
        // The marker adds three breaks because the text line before it has already ended with one,
        // making the four that pages_of splits at: "a", "~page~", "b" becomes "a\n\n\n\nb\n".
        // Three blank lines after a text line split the page in the same way.
        current += line == "~page~" ? "\n\n\n" : line + "\n";
    }
    if (inside) ok = fail("content/text/AdvBlocks.txt: the last block has no ENDBLOCK");
    return ok;
}

bool check_blocks(const std::vector<std::string>& blocks)
{
    // Checked first, and returned from at once, because the loop below indexes all sixteen blocks.
    if (static_cast<int>(blocks.size()) != kBlockCount)
        return fail("content/text/AdvBlocks.txt holds " + std::to_string(blocks.size()) + " blocks; the wise man reads " +
                    std::to_string(kBlockCount));
    bool ok = true;
    for (int b = 0; b < kBlockCount; ++b) {
        const std::vector<std::string> pages = pages_of(blocks[static_cast<size_t>(b)]);
        for (size_t p = 0; p < pages.size(); ++p) {
            const std::string where = "block " + std::to_string(b + 1) + " page " + std::to_string(p + 1);
            // A block that ends with a page marker is caught here, since the split leaves an empty
            // last page.
            if (pages[p].find_first_not_of(" \n") == std::string::npos) ok = fail(where + " is empty");
            char signature[32];
            const int n = format_conversion_signature(pages[p].c_str(), signature, sizeof signature);
            // Conversions must match in number, kind and order. A city advice with a single page
            // has that page as its last, so it must carry them; a '%' conversion on an earlier
            // page is an error.
            const std::string wanted = p + 1 == pages.size() ? last_page_conversions(b) : "";
            if (n < 0)
                ok = fail(where + " holds a '%' that is no conversion");
            else if (wanted != signature)
                ok = fail(where + " has the conversions \"" + signature + "\"; its reader supplies \"" + wanted + "\"");
        }
    }
    return ok;
}

// Rebuilds the file from the parsed blocks, so notes between blocks are not carried over and each
// page marker comes out as plain line breaks.
std::string block_file_bytes(const std::vector<std::string>& blocks)
{
    std::string out;
    for (const std::string& block : blocks) {
        out += "STARTBLOCK\r\n";
        for (char c : block) {
            if (c == '\n') out += "\r\n";
            else out.push_back(c);
        }
        out += "ENDBLOCK\r\n\r\n";
    }
    return out;
}

bool write_adventure_texts(const DatagenContext& ctx)
{
    std::string buttons, blocks_text;
    if (!datagen_read_content(ctx, "text/advButtons.txt", &buttons)) return fail("content/text/advButtons.txt is missing");
    if (!datagen_read_content(ctx, "text/AdvBlocks.txt", &blocks_text)) return fail("content/text/AdvBlocks.txt is missing");
    std::vector<std::string> blocks;
    const bool buttons_ok = check_button_captions(buttons);
    // Both files are checked before either result is acted on, so one run reports the problems of
    // both. The page checks run only when the blocks were read without error.
    const bool blocks_ok = read_blocks(blocks_text, &blocks) && check_blocks(blocks);
    if (!buttons_ok || !blocks_ok) return false;
    // Nothing is written unless both files passed. The captions go out byte for byte as read,
    // comments included, while the blocks are written in their rebuilt form.
    return datagen_write(ctx, "advButtons.txt", buttons) && datagen_write(ctx, "AdvBlocks.txt", block_file_bytes(blocks));
}

}  // namespace

DATAGEN_FAMILY("adventure_texts", 6, write_adventure_texts);
