/*
 * Turns paths and message texts into what a player reads: short file names, slashes, a verdict of
 * missing or damaged, and reports on one line. The verdict comes from the file layer's lookup in
 * any letter case; the file's content is not looked at.
 */
#include "win32/data_file_message.h"

#include "win32/file_io.h"

std::string valdrenne_data_file_shown_name(const char* folder, const char* name)
{
    std::string shown = valdrenne_forward_slashes(folder != nullptr ? folder : "");
    while (!shown.empty() && shown.back() == '/') shown.pop_back();
    const size_t last = shown.rfind('/');
    return (last == std::string::npos ? shown : shown.substr(last + 1)) + "/" + (name != nullptr ? name : "");
}

void valdrenne_forward_slashes(char* text)
{
    if (text == nullptr) return;
    for (char* c = text; *c != '\0'; ++c)
        if (*c == '\\') *c = '/';
}

std::string valdrenne_forward_slashes(std::string text)
{
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

const char* valdrenne_data_file_state(const char* path)
{
    return valdrenne_resolve_existing_path(path, nullptr, 0) ? "is damaged" : "is missing from the data folder";
}

std::string valdrenne_report_line(const std::string& text)
{
    std::string line;
    bool pending_break = false;
    for (const char c : text) {
        if (c == '\n' || c == '\r') {
            pending_break = true;
            continue;
        }
        // A break waits here for the next ordinary character, so CR LF CR LF between two words
        // gives one blank, and breaks at either end of the text give none.
        if (pending_break) {
            while (!line.empty() && line.back() == ' ') line.pop_back();
            if (!line.empty()) line += ' ';
            pending_break = false;
            if (c == ' ') continue;
        }
        line += c;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}
