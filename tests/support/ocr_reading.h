// Reading a screenshot as a player does, with tesseract (Debian's tesseract-ocr), and comparing what it read with
// the texts the record of drawn text says the screen shows: each word of a text must be found where the text
// stands, a letter or two of noise allowed, and never two of its words read as one.
//
// Tesseract reads printed pages: on a whole game screen the dithered pictures around the labels read as a stream of
// false words and drown the labels' own. So the screenshot is read where its texts stand: each text's place (its ink
// and a margin of what surrounds it, neighbours' letters and the picture behind included) is cut from the
// screenshot at twice its size, in grey spread so that the text's colour is black and what surrounds it white, and
// the places are laid one under another on a white sheet that tesseract reads in one run, line by line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win32/text_record.h"

namespace ocr {

// A word tesseract read.
struct Word {
    std::string text;
    RECT box;  // on the sheet
};

// Empty when tesseract can be run; else why the reading is left out.
std::string unavailable();

// What the reading made of one text.
struct TextReading {
    const TextSeen* text;
    std::string read;                  // the words read at its place, in order
    std::vector<std::string> missing;  // its words not found there
    std::vector<std::string> joined;   // two of its words read as one
    bool unread;                       // not one of its words was found
};

// Reads the places of the texts (those with a letter or digit) on the RGBA screenshot; false, with the reason, when
// tesseract failed. The sheet tesseract read is kept at sheet_path when one is given.
bool read_texts(const std::vector<uint8_t>& rgba, int width, int height, const std::vector<TextSeen>& texts,
                std::vector<TextReading>* readings, std::string* error, const std::string& sheet_path = "");

// The words of a text as they are compared: letters and digits only, in lower case; blanks between words.
std::vector<std::string> comparable_words(const std::string& text);

// The edits (insert, delete, change) that turn one word into the other.
int edit_distance(const std::string& a, const std::string& b);

// The comparison of one text's words with the words read at its place.
TextReading compare(const TextSeen& text, const std::vector<std::string>& read);

}  // namespace ocr
