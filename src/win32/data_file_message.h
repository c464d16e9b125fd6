// How a message names a file of the data folder to the player.
#pragma once

#include <string>

// The folder's own name and the file, in slashes ("CardArt/SmallArt.cat"), whatever the folder's full path.
std::string valdrenne_data_file_shown_name(const char* folder, const char* name);
// "is damaged" when the file is there in any letter case (found but not readable), else "is missing from the data
// folder".
const char* valdrenne_data_file_state(const char* path);
