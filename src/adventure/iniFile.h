// The reader of the adventure's button-caption file "advButtons.txt": an ini-style file of tables of texts that
// screens look up by table name when they first open.
//
// Lines are read up to 511 characters. Leading blanks and tabs are skipped; empty lines and lines whose first
// non-blank character is ";" are skipped; elsewhere a ";" not preceded by a backslash ends the line (the rest is a
// comment), and a backslash followed by ";" stands for a ";". Trailing blanks, tabs, CR and LF go.
//
// A section "[headers]" lists the tables, one "name:count" line each; a header line matches a table when it begins
// with the table's name. Each table is a section "[name]" followed by its entries, one a line. In an entry a
// backslash followed by "x" and two lower-case hexadecimal digits is that byte, "\r" is 13, "\n" is 10, and a
// backslash before any other character is dropped. Section and header names are compared ignoring case.
#pragma once

#include <cstdio>

#define INI_LINE_BYTES 512

// The next non-empty line after trimming, into line (INI_LINE_BYTES); answers its length, 0 with "" at the end of
// the file. A line of more than 510 characters without a line break is a fatal assertion.
int ReadIniTrimmedLine(FILE* file, char* line);
// From the start of the file: 1 when a trimmed line equals text ignoring case (the file then stands after it).
int SeekIniLine(FILE* file, const char* text);
// The first line of the section whose header line is section_line that begins with name (ignoring case), in a
// static buffer; NULL when the section or such a line is missing.
const char* FindIniHeaderEntry(FILE* file, const char* section_line, const char* name);
// Reads the next trimmed line into line; nonzero when it is not a section line ("[" first).
int ReadIniSectionEntry(FILE* file, char* line);
// "[" + name + "]" in a static buffer (the name cut to fit).
const char* BuildIniSectionHeader(const char* name);
// Removes trailing blanks, tabs, CR and LF; answers the new length.
int TrimIniTrailingWhitespace(char* text, int length);
// Cuts the text at the first ";" not preceded by a backslash and turns every backslash-";" into ";"; answers the
// new length.
int StripIniCommentSuffix(char* text, int length);
// 0-15 for "0"-"9" and "a"-"f"; -1 for anything else.
int IniHexDigitToInt(int c);
// Unescapes an entry (see above) into out (at most size - 1 characters); answers the length.
int UnescapeIniEntry(const char* entry, char* out, int size);

// The entries of the named table, each a text of its own: count entries as "[headers]" gives it (capped at
// INI_TABLE_MAX_ENTRIES); an entry missing because the next section starts is NULL, one past the end of the file
// is "". NULL when the file is NULL, the table has no header line or no section. The table is kept for the run.
// The scratch argument is not used.
#define INI_TABLE_MAX_ENTRIES 1024
char** LoadIniEscapedStringTable(FILE* file, const char* name, char* scratch);
// What was wrong with the table the last LoadIniEscapedStringTable asked for ("its table diffs holds 2 of its 4
// texts"); "" when it was whole.
const char* LastIniTableFault();
// After a screen's load of the named table: says on the error output what was wrong with it, once for each table in
// a run, so the player learns why a screen goes without its texts.
void SayIniTableFault(const char* name);
// The number of entries of a table LoadIniEscapedStringTable made (0 for NULL or an unknown table).
int IniStringTableSize(char** table);
// An entry of a table, "" for a NULL table, a NULL entry or an index outside it.
const char* IniStringTableEntry(char** table, int index);
// Frees every table made so far (tests; the program keeps them for its whole run).
void FreeAllIniStringTables();
