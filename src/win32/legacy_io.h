// The C runtime's low-level file calls the game logic was written against (_open, _close, _filelength,
// _chdir, _findfirst/_findnext/_findclose, _splitpath, _strlwr), over the file layer (win32/file_io.h):
// the same name redirection, letter-case resolution and asset requests as every other open.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- descriptors ------------------------------------------------------------------------------------------
// Flags may be given in the Windows numbering (_O_WRONLY 1, _O_RDWR 2, _O_APPEND 0x8, _O_CREAT 0x100,
// _O_TRUNC 0x200, _O_EXCL 0x400) or the POSIX one (O_CREAT 0x40, O_EXCL 0x80); 0x400 means both exclusive
// create and append. Other bits (the Windows binary flag) are dropped. The creation mode argument is read
// only with the create flag. Case resolution and the asset request happen only without the create flag.
// Answers the descriptor or -1.
int valdrenne_open(const char* path, int flags, ...);
// The close's result; -1 for a descriptor that is not open.
int valdrenne_close(int descriptor);
// Size in bytes, -1 for an invalid descriptor.
long valdrenne_filelength(int descriptor);
// Changes the working directory to the path resolved ignoring letter case (the plain path when it cannot be
// resolved). 0 or -1.
int valdrenne_chdir(const char* path);

// ---- directory search -----------------------------------------------------------------------------------
// What the search fills for each match.
struct FindData {
    int64_t time_write;  // modification time, seconds; 0 when it cannot be read
    char name[260];      // the entry's name as stored, NUL-terminated
};
static_assert(sizeof(FindData) == 272 && offsetof(FindData, name) == 8);

// The open search: the folder (resolved ignoring case), the lower-cased name pattern, the open directory.
struct FindHandle;

// The value of a failed search, as the runtime answers it.
#define VALDRENNE_FIND_FAILED ((intptr_t)-1)

// Starts a search for a shell wildcard pattern ("*", "?", bracket expressions) compared ignoring case, in a
// folder named in any case ("FaceArt\*.PCX"); "*" also matches "." and "..". Fills data with the first
// match and answers the search, or VALDRENNE_FIND_FAILED when nothing matches or the folder cannot be opened.
intptr_t valdrenne_findfirst(const char* pattern, FindData* data);
// 0 with the next match in data, -1 at the end.
int valdrenne_findnext(intptr_t handle, FindData* data);
// Closes the search: 0, or -1 for no search.
int valdrenne_findclose(intptr_t handle);

// ---- names ----------------------------------------------------------------------------------------------
// Output sizes of valdrenne_splitpath, as the runtime defines them; longer parts are cut.
#define VALDRENNE_MAX_DRIVE 3
#define VALDRENNE_MAX_DIR 256
#define VALDRENNE_MAX_FNAME 256
#define VALDRENNE_MAX_EXT 256

// Splits at the later of the last "/" and the last backslash: folder up to and including it, name up to the
// last "." of the rest, extension from that "." on. The drive is always empty. NULL outputs are skipped.
void valdrenne_splitpath(const char* path, char* drive, char* folder, char* name, char* extension);
// Lower-cases in place (C locale); answers text (NULL for NULL).
char* valdrenne_strlwr(char* text);
