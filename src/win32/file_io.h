// The file layer: every file of the program is opened here. The game logic names files the Win32 way
// (backslashes, drive letters, any letter case); these entry points accept such names on Linux, find files
// stored in another letter case, read CR LF text as LF, and send the player's own files (portrait, recent
// portrait note, save descriptions, registry.ini, save slots) into the user-data folder.
//
// The C runtime's low-level calls (_open, _findfirst, _splitpath, _strlwr) are in win32/legacy_io.h.
#pragma once

#include <SDL3/SDL_iostream.h>

#include <cstddef>
#include <cstdio>
#include <string>

// Path buffers of the program hold this many bytes (1023 characters and the NUL). A path is never cut to fit one:
// a name longer than that is refused whole (ENAMETOOLONG), and the folders the program takes are held short enough
// that every path it makes below them fits.
#define VALDRENNE_PATH_BUFFER 1024
// The most a path below one of those folders adds to it: a separator and names of up to 255 characters in all.
#define VALDRENNE_PATH_TAIL_MAX 256
// The longest path of a folder the program takes for its data or the player's files (767 characters).
#define VALDRENNE_FOLDER_PATH_MAX (VALDRENNE_PATH_BUFFER - 1 - VALDRENNE_PATH_TAIL_MAX)
// A single name component longer than this never resolves.
#define VALDRENNE_PATH_COMPONENT_MAX 259

// ---- the folders the program takes ---------------------------------------------------------------------------
// Empty when the folder's path fits (VALDRENNE_FOLDER_PATH_MAX characters at most); otherwise the sentence that
// says it is too long, naming the folder as what (say "the data folder") and its length. A start refuses such a
// folder in one line and a box rather than make cut paths below it.
std::string valdrenne_folder_path_fault(const char* what, const char* folder);

// ---- user-data folder -----------------------------------------------------------------------------------
// The value of VALDRENNE_USER_DATA_DIR, read anew on each call; "." when unset or empty. The value "."
// switches redirection off. The text stays valid until the next call.
const char* valdrenne_user_data_root();

// A synchronisation point for the user-data folder: nothing to do here; answers 1.
int valdrenne_user_data_sync();

// Makes the folder (slashes for backslashes, no redirection) with every missing folder above it. 1 when it
// stands as a folder afterwards; 0 otherwise, with errno telling why. A NULL or empty path gives 0.
int valdrenne_make_folders(const char* path);

// 1 when path names one of the player's files and was redirected (out holds the new path, slashes only, or is empty
// with errno ENAMETOOLONG when the whole path does not fit), 0 otherwise. A NULL path counts as empty; nothing is written when out is NULL or size is 0.
int map_user_data_path(const char* path, char* out, size_t size);

// The redirected path when map_user_data_path applies, otherwise the path with slashes for backslashes.
// No letter-case resolution. NULL gives an empty path; nothing is written when out is NULL or size 0.
void valdrenne_map_file_path(const char* path, char* out, size_t size);

// ---- letter-case resolution -----------------------------------------------------------------------------
// 1 when the path (slashes for backslashes) exists exactly or in another letter case; out then holds the
// existing name. 0 otherwise, with out holding the plain slash-converted path. out may be NULL.
int valdrenne_resolve_existing_path(const char* path, char* out, size_t size);

// Resolves rest below the folder base, one component at a time ignoring letter case, backtracking over
// entries that differ only in case. 1 with the result in out, 0 when nothing fits.
int resolve_case_insensitive_components(const char* base, const char* rest, char* out, size_t size);

// The path as an open would use it: a redirected user file as is; otherwise slashes for backslashes, and
// when for_reading the existing name in any letter case (after asking the asset manager for a file that
// cannot be found). A path opened for writing names an existing file in any letter case as it is stored
// ("DECKS\X.DCK" rewrites decks/x.dck); a new file keeps its leaf name but gets the letter case of an
// existing folder part, so "DECKS\new.dck" lands in a folder stored as "decks". A path that does not fit out whole
// leaves out empty (errno ENAMETOOLONG): nothing is ever opened under a name cut short. Used by valdrenne_fopen and
// valdrenne_open. Answers out.
char* valdrenne_prepare_open_path(const char* path, int for_reading, char* out, size_t size);

// The folders read so far to find a name in another letter case (tests and benchmarks: a lookup that is
// repeated where its answer is known shows as scans).
unsigned long long valdrenne_folder_scan_count();

// ---- streams ----------------------------------------------------------------------------------------------
// fopen through the layer. A mode without 'b' is text mode: valdrenne_fgets reads its CR LF as LF.
// NULL when the file cannot be opened, for a NULL or empty path or a NULL mode, and (errno ENAMETOOLONG) for a path
// too long to hold whole.
FILE* valdrenne_fopen(const char* path, const char* mode);
// Closes a stream of valdrenne_fopen: the close's result (0 on success; -1 for NULL).
int valdrenne_fclose(FILE* stream);
// fgets; for a text-mode stream a CR just before the first LF is removed. A CR that ends the buffer
// without its LF stays. NULL at the end or on error.
char* valdrenne_fgets(char* buffer, int size, FILE* stream);

// ---- helpers ------------------------------------------------------------------------------------------------
// 1 when out (size bytes) holds a non-empty path relative to the asset root, 0 otherwise. A relative path
// is answered as it is; an absolute one must lie below the asset root.
int make_asset_relative_path(const char* path, char* out, size_t size);

// 1 when the texts are equal ignoring ASCII letter case (0 when either is NULL).
int ascii_equal_ignore_case(const char* a, const char* b);
// 1 for "0"-"9", "a"-"f" and "A"-"F".
int is_hex_save_slot(int character);

// ---- SDL I/O streams over the layer ------------------------------------------------------------------
// An SDL_IOStream reading (and, for modes with "w", "a" or "+", writing) a file opened with valdrenne_fopen,
// so that SDL, SDL_image and SDL_ttf see the same redirection and letter-case resolution as every other
// reader. It has no size callback: SDL finds the size by seeking. Closing the SDL stream closes the file.
// NULL for a NULL or empty path or mode, or when the file cannot be opened.
SDL_IOStream* valdrenne_open_file_io(const char* path, const char* mode);
