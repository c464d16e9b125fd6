// How a message names a file of the data folder to the player.
#pragma once

#include <string>

// The folder's own name and the file, in slashes ("CardArt/SmallArt.cat"), whatever the folder's full path.
std::string valdrenne_data_file_shown_name(const char* folder, const char* name);
// Every backslash of a path the game logic built turned into this system's slash, for a report a player reads.
void valdrenne_forward_slashes(char* text);
std::string valdrenne_forward_slashes(std::string text);
// A report as one line of the error output, the way every report of the program reads there: each line break of a
// text written for a message box (with the blanks and CRs around it) becomes one blank.
std::string valdrenne_report_line(const std::string& text);
// "is damaged" when the file is there in any letter case (found but not readable), else "is missing from the data
// folder".
const char* valdrenne_data_file_state(const char* path);
