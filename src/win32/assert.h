// Assertion reporting: a fatal report appends a time-stamped record to "assertFile.txt" in the data folder,
// shows it in a message box titled "Assertion Error" and ends the process with status 255; the non-aborting
// report writes the same record and shows the same box, then returns.
//
// The report keeps the name the game logic calls it by. The C library's <cassert> defines a one-argument macro
// of the same name, so the declaration below and every call in a file that may see that macro put the name in
// parentheses: (assert)(condition, __FILE__, __LINE__, "format", ...).
#pragma once

#include <cstdarg>

#define VALDRENNE_ASSERT_MESSAGE_BYTES 2000

// The folder whose "assertFile.txt" receives the records: the base directory's buffer, read at each report
// (the start-up fills it later than it registers it). Until one is given the log goes to the working folder.
void valdrenne_assert_use_directory(const char* directory);

// The text of the last report: "File-> <file>, Line-> <line>\n" and the formatted message, at most 1999
// characters and the NUL.
extern char g_assertMessageBuffer[VALDRENNE_ASSERT_MESSAGE_BYTES];

// Returns at once when condition is nonzero; otherwise reports and ends the process with status 255. A NULL
// source file prints as empty; a NULL format reports the place alone.
void(assert)(int condition, const char* source_file, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// The same record and message box without ending the process. Answers the message box's result, or 0 when the
// condition held and nothing was reported.
int assert_noabort(int condition, const char* source_file, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// The same record in "assertFile.txt" and the same line on standard error, without the message box: for a
// fault the program carries on after, which no person has to answer (nothing is waited for).
void assert_log(const char* source_file, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Both reports with the message's arguments as a va_list, for reporters of other subsystems that take their
// own variable arguments. fatal nonzero ends the process as assert does.
int valdrenne_assert_report_va(int fatal, const char* source_file, int line, const char* format, va_list args);

// The C runtime's failed-assertion report: "Assertion failed: <text>, file <file>, line <line>" on standard
// error, then abort(). NULL texts print as empty.
[[noreturn]] void _assert(const char* text, const char* source_file, unsigned line);
