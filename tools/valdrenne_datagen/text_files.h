// The sectioned text files of the game and what their readers need of them.
//
// Every section some reader loads is listed once in text_file_rules.cpp: the data files it goes to, the
// content file under content/text/ that holds its words, how many lines it must have, and, per line, the
// conversions the reader supplies when it uses the line as a format ("s" a text, "d" a number, in order)
// and the longest text its buffer takes. The generator refuses content that breaks a rule: a missing
// section or line, a line too long, a line whose conversions differ from the rule (a line that is not a
// format must hold no conversion at all), or a section no rule names.
#pragma once

#include <string>
#include <vector>

struct TextSectionRule {
    const char* files;    // data files, separated by '|'
    const char* content;  // the content file under content/text/ holding the section's words
    const char* section;
    int lines;            // the section holds at least this many lines
    // Per-line rules, separated by blanks: "<line>[-<last>][:<conversions>][/<longest>]", e.g. "0:s/99",
    // "2-5/51", "3:dd". Lines not listed hold no conversion and at most the file's longest line. The
    // conversions "m2" stand for a message with the inserts %1 and %2 (as FormatMessage fills them) and no
    // printf conversion.
    const char* line_rules;
    int max_lines = 225;  // the section holds at most this many lines
};

// The rules of every section, in the order the sections are written.
const std::vector<TextSectionRule>& text_section_rules();

// Sections whose lines are copied into one shared text pool: every line kept (up to each section's
// max_lines) with its end mark must fit the pool, or the reader's load fails.
struct TextPoolRule {
    const char* file;
    const char* sections;  // separated by '|'
    int bytes;
};
const std::vector<TextPoolRule>& text_pool_rules();

// The longest line a file's reader takes: 78 characters for the files the deck builder reads (80-byte
// reads), 298 for the others.
int text_file_longest_line(const std::string& file);

// Sections whose words the generator makes itself instead of reading them from content/text/: the deck
// builder's artist list (from the card catalogue's artist table) and its creature-type list (the UI strings'
// creature subtype names).
bool is_generated_section(const std::string& content, const std::string& section);
