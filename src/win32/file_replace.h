// Whole-file rewrites of the player's files (deck files, registry.ini, save slots and their descriptions, the
// portrait): the new bytes go to a temporary file beside the target, and one rename puts it in place, so the old
// file stays whole until the new one is.
//
// The target is named as an open for writing names it (a redirected player's file, or an existing file or folder
// in any letter case); the temporary is the target's name plus ".tmp" and is created, written and renamed under
// exactly that name. It never goes through the letter-case resolution of the file layer: a stale temporary left
// in another case by a write that crashed part-way ("DECK.DCK.TMP" beside "deck.dck") would otherwise be opened
// in its place and the rename of the name not written would fail, and every later save with it. Such a stale
// file is left where it lies; one in exactly the temporary's name is overwritten and renamed away.
#pragma once

#include <cstddef>
#include <cstdio>

#include "win32/file_io.h"

struct FileReplacement {
    char target[VALDRENNE_PATH_BUFFER];
    char temporary[VALDRENNE_PATH_BUFFER + 8];
};

// Names the target and the temporary for path and creates (or empties) the temporary. Answers a descriptor open
// for writing, or -1 with errno set.
int valdrenne_replacement_open(const char* path, FileReplacement* replacement);
// The same as a stream opened with mode ("w" or "wb"); nullptr with errno set.
FILE* valdrenne_replacement_fopen(const char* path, const char* mode, FileReplacement* replacement);
// Renames the written and closed temporary over the target: 1; 0 with errno kept and the temporary removed.
int valdrenne_replacement_commit(const FileReplacement* replacement);
// Removes the temporary of a write that failed or was given up.
void valdrenne_replacement_discard(const FileReplacement* replacement);

// Renames from over to (std::rename's contract). Every rename of the replacements goes through here.
int valdrenne_replacement_rename(const char* from, const char* to);
// Test seam: the call valdrenne_replacement_rename makes; nullptr puts std::rename back.
void valdrenne_set_replacement_rename(int (*rename)(const char* from, const char* to));

// Writes the bytes as the whole new content of path, flushed to the disk before the rename: 1; 0 with errno set
// and the old file as it was.
int valdrenne_replace_file(const char* path, const void* bytes, size_t size);

// Why a write failed, in words a player reads ("no space is left on the disk"), for the error number a failed
// write or rename left; lower case, without a full stop.
const char* valdrenne_write_failure_words(int error);
