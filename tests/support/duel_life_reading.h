// The player's life as the duel screen shows it, in large gold figures at its lower left, read as a player reads it:
// its ink found in a screenshot of the 1024 x 768 screen, read by OCR.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ocr {

// Reads the life figures on the RGBA screenshot. False, with the reason, when no gold figures stand there or
// tesseract failed; else the words read (compare them through comparable_words) and, when a path is given, the sheet
// tesseract read kept there. The text is the life the caller expects, which the reading reports beside what it read.
bool read_duel_life(const std::vector<uint8_t>& rgba, int width, int height, const std::string& expected, std::string* read,
                    std::string* error, const std::string& sheet_path = "");

}  // namespace ocr
