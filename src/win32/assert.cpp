#include "win32/assert.h"

#include <SDL3/SDL_log.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "win32/data_file_message.h"
#include "win32/file_io.h"
#include "win32/winbase_compat.h"

char g_assertMessageBuffer[VALDRENNE_ASSERT_MESSAGE_BYTES];

namespace {

const char* g_assert_directory = nullptr;

// Appends the formatted text to the report buffer, never past its end.
void append_report(const char* format, va_list args)
{
    size_t used = std::strlen(g_assertMessageBuffer);
    if (format == nullptr || used + 1 >= sizeof g_assertMessageBuffer) return;
    std::vsnprintf(g_assertMessageBuffer + used, sizeof g_assertMessageBuffer - used, format, args);
}

// One record per report: the local time as ctime writes it (ending with a newline), then the report text. A log
// that cannot be opened is skipped; the message box and the exit status do not depend on it.
void append_log_record()
{
    char path[VALDRENNE_PATH_BUFFER];
    if (g_assert_directory != nullptr && g_assert_directory[0] != '\0')
        std::snprintf(path, sizeof path, "%s\\assertFile.txt", g_assert_directory);
    else
        std::snprintf(path, sizeof path, "assertFile.txt");
    FILE* log = valdrenne_fopen(path, "a");
    if (log == nullptr) return;
    std::time_t now = std::time(nullptr);
    const char* stamp = std::ctime(&now);
    std::fprintf(log, "%s%s\n", stamp != nullptr ? stamp : "\n", g_assertMessageBuffer);
    valdrenne_fclose(log);
}

// The record in the log and the line on standard error that every report writes.
void write_record(const char* source_file, int line, const char* format, va_list args)
{
    std::snprintf(g_assertMessageBuffer, sizeof g_assertMessageBuffer, "File-> %s, Line-> %d\n",
                  source_file != nullptr ? source_file : "", line);
    append_report(format, args);
    append_log_record();
    // The message box may have no screen to show on (a headless run answers at once): the report also goes to
    // standard error, so a run that ends with status 255 always says why, in one line as every report of the
    // program; the record's source and line are details (the log keeps them).
    const char* message = std::strchr(g_assertMessageBuffer, '\n');
    std::fprintf(stderr, "valdrenne: %s\n", valdrenne_report_line(message != nullptr ? message + 1 : "").c_str());
}

}  // namespace

void valdrenne_assert_use_directory(const char* directory)
{
    g_assert_directory = directory;
}

void assert_log(const char* source_file, int line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    write_record(source_file, line, format, args);
    va_end(args);
}

int valdrenne_assert_report_va(int fatal, const char* source_file, int line, const char* format, va_list args)
{
    write_record(source_file, line, format, args);
    SDL_Log("Assertion Error\n%s", g_assertMessageBuffer);
    int answer = ValdrenneMessageBoxA(nullptr, g_assertMessageBuffer, "Assertion Error", MB_SYSTEMMODAL);
    if (fatal) {
        std::fflush(nullptr);
        std::exit(255);
    }
    return answer;
}

void(assert)(int condition, const char* source_file, int line, const char* format, ...)
{
    if (condition) return;
    va_list args;
    va_start(args, format);
    valdrenne_assert_report_va(1, source_file, line, format, args);
    va_end(args);
}

int assert_noabort(int condition, const char* source_file, int line, const char* format, ...)
{
    if (condition) return 0;
    va_list args;
    va_start(args, format);
    int answer = valdrenne_assert_report_va(0, source_file, line, format, args);
    va_end(args);
    return answer;
}

void _assert(const char* text, const char* source_file, unsigned line)
{
    std::fprintf(stderr, "Assertion failed: %s, file %s, line %u\n", text != nullptr ? text : "",
                 source_file != nullptr ? source_file : "", line);
    std::fflush(stderr);
    std::abort();
}
