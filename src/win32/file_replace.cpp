/*
 * Writes a file's new content under a temporary name and renames it over the target, so a failure
 * before the rename leaves the old content alone. Both openers first fill a FileReplacement
 * through name_replacement; the caller then writes, closes, and ends with either commit or
 * discard, which work from those stored names. valdrenne_replace_file runs that whole sequence for
 * a block of memory. Failures travel in errno, which the cleanup steps preserve.
 */
#include "win32/file_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>


namespace {

// Null selects std::rename. The pointer is shared by every replacement in the process.
int (*g_rename)(const char* from, const char* to) = nullptr;

bool name_replacement(const char* path, FileReplacement* replacement)
{
    if (path == nullptr || path[0] == '\0' || replacement == nullptr) {
        errno = EINVAL;
        return false;
    }
    valdrenne_prepare_open_path(path, 0, replacement->target, sizeof replacement->target);
    if (replacement->target[0] == '\0') {
        // A name too long to hold whole is not written under a cut one, which could stand beside the folder.
        replacement->temporary[0] = '\0';
        errno = ENAMETOOLONG;
        return false;
    }
    // Always fits: a target of 1023 characters plus ".tmp" and the NUL takes 1028 of the 1032
    // bytes.
    std::snprintf(replacement->temporary, sizeof replacement->temporary, "%s.tmp", replacement->target);
    return true;
}

}  // namespace

int valdrenne_replacement_open(const char* path, FileReplacement* replacement)
{
    if (!name_replacement(path, replacement)) return -1;
    return ::open(replacement->temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

FILE* valdrenne_replacement_fopen(const char* path, const char* mode, FileReplacement* replacement)
{
    if (!name_replacement(path, replacement)) return nullptr;
    return std::fopen(replacement->temporary, mode != nullptr ? mode : "wb");
}

int valdrenne_replacement_rename(const char* from, const char* to)
{
    return g_rename != nullptr ? g_rename(from, to) : std::rename(from, to);
}

void valdrenne_set_replacement_rename(int (*rename)(const char* from, const char* to))
{
    g_rename = rename;
}

int valdrenne_replacement_commit(const FileReplacement* replacement)
{
    if (valdrenne_replacement_rename(replacement->temporary, replacement->target) == 0) return 1;
    // Saved because std::remove may overwrite the rename's errno, which the caller needs.
    const int error = errno;
    std::remove(replacement->temporary);
    errno = error;
    return 0;
}

void valdrenne_replacement_discard(const FileReplacement* replacement)
{
    const int error = errno;
    std::remove(replacement->temporary);
    errno = error;
}

int valdrenne_replace_file(const char* path, const void* bytes, size_t size)
{
    FileReplacement replacement;
    const int fd = valdrenne_replacement_open(path, &replacement);
    if (fd < 0) return 0;
    const char* p = static_cast<const char*>(bytes);
    // Null bytes count as no content, so the target becomes an empty file whatever size says.
    size_t left = bytes != nullptr ? size : 0;
    bool ok = true;
    while (ok && left > 0) {
        // A write may take only part: of 10000 bytes, 4096 taken leaves 5904 for the next pass. An
        // interrupted call is repeated, and a result of 0 ends the loop as a failure.
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) {
            p += n;
            left -= static_cast<size_t>(n);
        }
    }
    // Flushed before the rename, or a crash could leave the new name on incomplete data.
    ok = ok && ::fsync(fd) == 0;
    const int error = errno;
    // The close stands first in the condition so the descriptor is released even after a failed
    // write.
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        errno = error != 0 ? error : EIO;
        valdrenne_replacement_discard(&replacement);
        return 0;
    }
    return valdrenne_replacement_commit(&replacement);
}

const char* valdrenne_write_failure_words(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return "no space is left on the disk";
    case EACCES:
    case EPERM: return "writing there is not allowed";
    case EROFS: return "the disk is read-only";
    case EISDIR:
    case EEXIST:
    case ENOTEMPTY: return "a folder stands in the file's place";
    case ENOTDIR: return "a file stands in its folder's place";
    case ENOENT: return "its folder does not exist";
    case EIO: return "the disk could not be written";
    // Error 0 carries no reason, so it gets the same words as EIO.
    default: return error != 0 ? std::strerror(error) : "the disk could not be written";
    }
}
