// The record of drawn text kept in a file, for a test that runs the program as a child and judges what its frame
// showed: the texts of a snapshot (text_record.h) written as they are, and read back. A window is kept as the
// number that told it from the others in the child; read back, it tells the same windows apart and points to
// nothing.
#pragma once

#include <vector>

#include "win32/text_record.h"

// Writes the texts to the file: 1, or 0 when it cannot be written.
int valdrenne_text_record_write_file(const char* path, const std::vector<TextSeen>& texts);
// Reads texts a write left in the file: 1, or 0 (nothing) when it cannot be read or is not such a file.
int valdrenne_text_record_read_file(const char* path, std::vector<TextSeen>* texts);
