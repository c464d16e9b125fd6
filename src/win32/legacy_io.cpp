/*
 * Runs file opens, folder searches and path splitting on POSIX calls while keeping Windows-style
 * flags, handles and results. Paths go through the file layer first, so a name is redirected or
 * matched ignoring letter case before the system sees it. A search is a heap object handed out as
 * an integer: findfirst builds it and returns the first match, findnext reads on from there, and
 * findclose must end it. Opened descriptors are also noted in a linked list, from which close
 * removes them.
 */
#include "win32/legacy_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <new>

#include "win32/asset_manager.h"
#include "win32/file_io.h"
#include "win32/text_copy.h"

// Lives from a successful findfirst until findclose, which closes the folder and frees it. The
// position in the search is the directory stream's own, so nothing else records how far it has
// got.
struct FindHandle {
    DIR* folder;
    char folder_path[VALDRENNE_PATH_BUFFER];  // resolved
    char pattern[260];      // lower-cased
};

namespace {

// ---- descriptor registry ----
struct DescriptorRecord {
    int descriptor;
    DescriptorRecord* next;
};
DescriptorRecord* g_descriptors = nullptr;

// Walks by the address of each link rather than by node, so removing the head needs no special
// case. A number that is not in the list changes nothing.
void forget_descriptor(int descriptor)
{
    for (DescriptorRecord** link = &g_descriptors; *link != nullptr; link = &(*link)->next) {
        if ((*link)->descriptor == descriptor) {
            DescriptorRecord* gone = *link;
            *link = gone->next;
            delete gone;
            return;
        }
    }
}

// Changes only the bytes A to Z, whatever the locale, so the bytes of multibyte characters stay
// intact. Pattern and entry names both pass through here, which is what makes their comparison
// ignore case.
void lower_ascii(char* text)
{
    for (; *text != '\0'; ++text) {
        if (*text >= 'A' && *text <= 'Z') *text = static_cast<char>(*text + ('a' - 'A'));
    }
}

// Reads entries until one matches the pattern; fills data and answers true, or false at the end.
bool next_match(FindHandle* search, FindData* data)
{
    while (const dirent* entry = readdir(search->folder)) {
        char name[276];
        std::snprintf(name, sizeof name, "%s", entry->d_name);
        // Only this copy is lowered; the caller gets the name as stored, which a case-sensitive
        // disk needs for opening it.
        lower_ascii(name);
        if (fnmatch(search->pattern, name, 0) != 0) continue;
        if (data != nullptr) {
            std::snprintf(data->name, sizeof data->name, "%s", entry->d_name);
            char full[VALDRENNE_PATH_BUFFER + 300];
            // The entry's name is relative to the searched folder, not to the working directory,
            // so stat needs the joined path.
            std::snprintf(full, sizeof full, "%s/%s", search->folder_path, entry->d_name);
            struct stat info;
            data->time_write = stat(full, &info) == 0 ? static_cast<int64_t>(info.st_mtime) : 0;
        }
        return true;
    }
    return false;
}

}  // namespace

int valdrenne_open(const char* path, int flags, ...)
{
    int posix_flags;
    // For example, 0x301 gives O_WRONLY here, then O_CREAT from 0x100 and O_TRUNC from 0x200.
    switch (flags & 3) {
    case 1: posix_flags = O_WRONLY; break;
    case 2: posix_flags = O_RDWR; break;
    default: posix_flags = O_RDONLY; break;
    }
    const bool create = (flags & (0x100 | 0x40)) != 0;
    if (create) posix_flags |= O_CREAT;
    if (flags & 0x200) posix_flags |= O_TRUNC;
    if (flags & (0x400 | 0x80)) posix_flags |= O_EXCL;
    if (flags & (0x8 | 0x400)) posix_flags |= O_APPEND;

    mode_t mode = 0;
    if (create) {
        va_list arguments;
        va_start(arguments, flags);
        int given = va_arg(arguments, int);
        va_end(arguments);
        // With write access the owner always gets read and write, whatever mode was given; only a
        // read-only create takes those bits from the argument.
        if ((flags & 3) != 0) {
            mode = S_IRUSR | S_IWUSR;
        } else {
            // The Windows _S_IREAD (0x100) and _S_IWRITE (0x80) bits are the owner read and write bits.
            mode = static_cast<mode_t>(given & (0x100 | 0x80));
        }
        if (given & 0x20) mode |= S_IXUSR;
        if (mode == 0) mode = S_IRUSR | S_IWUSR;
    }

    if (path == nullptr || path[0] == '\0') return -1;
    char target[VALDRENNE_PATH_BUFFER];
    valdrenne_prepare_open_path(path, !create, target, sizeof target);
    if (target[0] == '\0') {
        errno = ENAMETOOLONG;  // never opened under a name cut short
        return -1;
    }
    int descriptor = create ? open(target, posix_flags, mode) : open(target, posix_flags);
    if (descriptor >= 0) {
        // A failed allocation only leaves the descriptor unlisted: the open still succeeds, and
        // closing works from the number itself.
        if (auto* record = new (std::nothrow) DescriptorRecord{descriptor, g_descriptors}) g_descriptors = record;
    }
    return descriptor;
}

int valdrenne_close(int descriptor)
{
    // Removed before the close, since the system may give the same number to the next open once it
    // is free.
    forget_descriptor(descriptor);
    return close(descriptor);
}

long valdrenne_filelength(int descriptor)
{
    struct stat info;
    if (descriptor < 0 || fstat(descriptor, &info) != 0) return -1;
    return static_cast<long>(info.st_size);
}

int valdrenne_chdir(const char* path)
{
    if (path == nullptr) return -1;
    char resolved[VALDRENNE_PATH_BUFFER];
    valdrenne_resolve_existing_path(path, resolved, sizeof resolved);
    return chdir(resolved) == 0 ? 0 : -1;
}

intptr_t valdrenne_findfirst(const char* pattern, FindData* data)
{
    char converted[VALDRENNE_PATH_BUFFER];
    // A pattern too long to hold whole finds nothing, rather than the files of a folder cut from its name.
    if (!valdrenne_copy_path(converted, sizeof converted, pattern)) return VALDRENNE_FIND_FAILED;
    // Without "*" or "?" the pattern names a single file, which can be requested by name if
    // absent. This has to come before opendir, so that the search can find the file once fetched.
    if (std::strpbrk(converted, "*?") == nullptr && !valdrenne_resolve_existing_path(converted, nullptr, 0)) {
        char relative[VALDRENNE_PATH_BUFFER];
        if (make_asset_relative_path(converted, relative, sizeof relative)) valdrenne_assets_fetch_blocking(relative);
    }

    auto* search = new (std::nothrow) FindHandle{};
    if (search == nullptr) return VALDRENNE_FIND_FAILED;
    const char* slash = std::strrchr(converted, '/');
    const char* name_pattern = converted;
    if (slash != nullptr) {
        char folder[VALDRENNE_PATH_BUFFER];
        valdrenne_copy_cut_n(folder, sizeof folder, converted, static_cast<size_t>(slash - converted));
        // "/x" searches the root folder.
        if (folder[0] == '\0' && slash == converted) std::strcpy(folder, "/");
        char resolved[VALDRENNE_PATH_BUFFER];
        valdrenne_resolve_existing_path(folder, resolved, sizeof resolved);
        valdrenne_copy_path(search->folder_path, sizeof search->folder_path, resolved);
        name_pattern = slash + 1;
    } else {
        std::strcpy(search->folder_path, ".");
    }
    if (!valdrenne_copy_path(search->pattern, sizeof search->pattern, name_pattern)) {
        delete search;
        return VALDRENNE_FIND_FAILED;
    }
    lower_ascii(search->pattern);

    search->folder = opendir(search->folder_path);
    if (search->folder == nullptr) {
        delete search;
        return VALDRENNE_FIND_FAILED;
    }
    // This takes the first match from the stream, so findnext goes on with the entry after it.
    // With no match no handle goes out, so the folder and the object are released here.
    if (!next_match(search, data)) {
        closedir(search->folder);
        delete search;
        return VALDRENNE_FIND_FAILED;
    }
    return reinterpret_cast<intptr_t>(search);
}

int valdrenne_findnext(intptr_t handle, FindData* data)
{
    // Only these two values are recognised as no search; any other is used as a pointer, so a
    // handle must not be passed again after findclose.
    if (handle == 0 || handle == VALDRENNE_FIND_FAILED) return -1;
    return next_match(reinterpret_cast<FindHandle*>(handle), data) ? 0 : -1;
}

int valdrenne_findclose(intptr_t handle)
{
    if (handle == 0 || handle == VALDRENNE_FIND_FAILED) return -1;
    auto* search = reinterpret_cast<FindHandle*>(handle);
    closedir(search->folder);
    delete search;
    return 0;
}

void valdrenne_splitpath(const char* path, char* drive, char* folder, char* name, char* extension)
{
    // Cleared before the NULL check, so a NULL path still leaves every given output an empty
    // string.
    if (drive != nullptr) drive[0] = '\0';
    if (folder != nullptr) folder[0] = '\0';
    if (name != nullptr) name[0] = '\0';
    if (extension != nullptr) extension[0] = '\0';
    if (path == nullptr) return;

    const char* slash = std::strrchr(path, '/');
    const char* backslash = std::strrchr(path, '\\');
    const char* separator = slash == nullptr ? backslash : (backslash == nullptr || slash > backslash ? slash : backslash);
    const char* leaf = separator != nullptr ? separator + 1 : path;
    valdrenne_copy_cut_n(folder, VALDRENNE_MAX_DIR, path, static_cast<size_t>(leaf - path));
    // Searched only after the separator, so a dot in a folder's name starts no extension:
    // "a.b/duel.1.dat" gives "a.b/", "duel.1" and ".dat". Without a dot the extension starts at
    // the end and comes out empty.
    const char* dot = std::strrchr(leaf, '.');
    const char* leaf_end = leaf + std::strlen(leaf);
    if (dot == nullptr) dot = leaf_end;
    valdrenne_copy_cut_n(name, VALDRENNE_MAX_FNAME, leaf, static_cast<size_t>(dot - leaf));
    valdrenne_copy_cut_n(extension, VALDRENNE_MAX_EXT, dot, static_cast<size_t>(leaf_end - dot));
}

char* valdrenne_strlwr(char* text)
{
    if (text == nullptr) return nullptr;
    lower_ascii(text);
    return text;
}
