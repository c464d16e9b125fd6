// Bounded copies of texts into the fixed buffers the layer fills: at most size - 1 characters and a NUL, the
// rest cut. Nothing is written for a NULL buffer or a size of 0; a NULL text copies as empty. Source and
// buffer may overlap.
#pragma once

#include <cstddef>

// Copies the text; answers the characters copied.
size_t valdrenne_copy_cut(char* out, size_t size, const char* text);
// Copies the first length characters of the text (which must have that many); answers the characters copied.
size_t valdrenne_copy_cut_n(char* out, size_t size, const char* text, size_t length);
// Copies the text with slashes for backslashes, the form the layer's paths take on Linux.
void valdrenne_copy_with_slashes(char* out, size_t size, const char* text);
// Paths are never cut: the whole path, or, when it does not fit (or out is NULL or size 0), an empty text and errno
// ENAMETOOLONG. 1 when copied whole, 0 otherwise. A NULL path copies as empty. valdrenne_copy_whole copies the text as
// it is; valdrenne_copy_path with slashes for backslashes.
int valdrenne_copy_whole(char* out, size_t size, const char* text);
int valdrenne_copy_path(char* out, size_t size, const char* path);
