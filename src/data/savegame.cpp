// The save primitives: the direction flag, the item mover, the variable bindings, layouts and their checks, and
// the writing of a save's files beside their places with the rename that replaces them.
#include "data/savegame.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "win32/file_io.h"
#include "win32/file_replace.h"
#include "win32/legacy_io.h"
#include "win32/winbase_compat.h"

int global_saveload_loading = 0;
int g_save_file_fd = -1;
int g_save_errno = 0;
int g_save_failed_file = -1;
std::vector<uint8_t>* g_save_image = nullptr;
size_t g_save_image_cursor = 0;
SaveWriteHook g_save_write_hook = nullptr;

namespace {

struct VariableInfo {
    const char* name;
    int32_t size;
};

constexpr VariableInfo kVariables[SAVE_VARIABLE_COUNT] = {
#define SAVE_VARIABLE_INFO(name, bytes) {#name, bytes},
    SAVE_VARIABLE_LIST(SAVE_VARIABLE_INFO)
#undef SAVE_VARIABLE_INFO
};

SaveVariableBinding g_bindings[SAVE_VARIABLE_COUNT];

bool valid_variable(SaveVariable v)
{
    return v >= 0 && v < SAVE_VARIABLE_COUNT;
}

void log_failed_item()
{
    OutputDebugStringA("SHIT\n");
}

long system_write(int descriptor, const void* data, size_t size)
{
    return static_cast<long>(::write(descriptor, data, size));
}

// Reads one item from the open descriptor: the bytes that came.
long read_from_descriptor(void* buffer, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(g_save_file_fd, static_cast<uint8_t*>(buffer) + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<long>(done);
}

}  // namespace

// ---- items ------------------------------------------------------------------------------------------------------------

int write_save_data(int descriptor, const void* data, int size)
{
    if (size < 0 || (data == nullptr && size > 0)) {
        g_save_errno = EINVAL;
        return 0;
    }
    const SaveWriteHook write = g_save_write_hook != nullptr ? g_save_write_hook : system_write;
    size_t done = 0;
    while (done < static_cast<size_t>(size)) {
        errno = 0;
        const long n = write(descriptor, static_cast<const uint8_t*>(data) + done, static_cast<size_t>(size) - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that reports no progress without a reason counts as a full disk, the one way it happens.
            g_save_errno = errno != 0 ? errno : ENOSPC;
            return 0;
        }
        done += static_cast<size_t>(n);
    }
    return 1;
}

int save_or_load_data(void* buffer, int size)
{
    if (size < 0 || (buffer == nullptr && size > 0)) {
        log_failed_item();
        return 0;
    }
    bool ok;
    if (global_saveload_loading) {
        if (g_save_image != nullptr) {
            const size_t left = g_save_image_cursor < g_save_image->size() ? g_save_image->size() - g_save_image_cursor : 0;
            const size_t n = left < static_cast<size_t>(size) ? left : static_cast<size_t>(size);
            if (n > 0) std::memcpy(buffer, g_save_image->data() + g_save_image_cursor, n);
            g_save_image_cursor += n;
            ok = n == static_cast<size_t>(size);
        } else {
            ok = read_from_descriptor(buffer, static_cast<size_t>(size)) == size;
        }
    } else if (g_save_image != nullptr) {
        const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
        g_save_image->insert(g_save_image->end(), bytes, bytes + size);
        ok = true;
    } else {
        ok = write_save_data(g_save_file_fd, buffer, size) != 0;
    }
    if (!ok) log_failed_item();
    return ok ? 1 : 0;
}

// ---- variables ----------------------------------------------------------------------------------------------------------

int save_bind_variables(const SaveVariableBinding* bindings, int count)
{
    int bound = 0;
    for (int i = 0; bindings != nullptr && i < count; ++i) {
        const SaveVariableBinding& b = bindings[i];
        if (!valid_variable(b.variable) || b.data == nullptr || b.size != kVariables[b.variable].size) {
            std::fprintf(stderr, "valdrenne: the saved variable %s is %d bytes, not %d; it is not bound\n",
                         save_variable_name(b.variable), b.size,
                         valid_variable(b.variable) ? kVariables[b.variable].size : 0);
            continue;
        }
        g_bindings[b.variable] = b;
        ++bound;
    }
    return bound;
}

int save_variable_size(SaveVariable variable)
{
    return valid_variable(variable) ? kVariables[variable].size : 0;
}

const char* save_variable_name(SaveVariable variable)
{
    return valid_variable(variable) ? kVariables[variable].name : "?";
}

int save_variable_bound(SaveVariable variable)
{
    return valid_variable(variable) && g_bindings[variable].data != nullptr ? 1 : 0;
}

void* save_variable_data(SaveVariable variable)
{
    return save_variable_bound(variable) ? g_bindings[variable].data : nullptr;
}

// ---- layouts ------------------------------------------------------------------------------------------------------------

int save_layout_find(const SaveLayout& layout, SaveVariable variable)
{
    for (int i = 0; i < layout.count; ++i)
        if (layout.variables[i] == variable) return i;
    return -1;
}

void save_recount_active_cards(std::vector<uint8_t>* image, const SaveLayout& layout, size_t layout_offset)
{
    const int instances = save_layout_find(layout, SAVE_VAR_CARD_INSTANCES);
    const int counts = save_layout_find(layout, SAVE_VAR_ACTIVE_CARDS_COUNT);
    if (instances < 0 || counts < 0) return;
    const size_t base = layout_offset + save_layout_offset(layout, instances);
    const size_t count_at = layout_offset + save_layout_offset(layout, counts);
    if (count_at + 8 > image->size() || base + 2u * SAVE_INSTANCE_SLOTS * SAVE_INSTANCE_BYTES > image->size()) return;
    for (int player = 0; player < 2; ++player) {
        int highest = -1;
        for (int slot = 0; slot < SAVE_INSTANCE_SLOTS - 1; ++slot) {
            int32_t id;
            std::memcpy(&id, image->data() + base + (static_cast<size_t>(player) * SAVE_INSTANCE_SLOTS + slot) * SAVE_INSTANCE_BYTES +
                                 SAVE_INSTANCE_INTERNAL_ID_OFFSET,
                        sizeof id);
            if (id != -1) highest = slot;
        }
        if (highest < 0) continue;
        const int32_t count = highest + 1;
        std::memcpy(image->data() + count_at + 4 * player, &count, sizeof count);
    }
}

int save_move_layout(const SaveLayout& layout)
{
    save_bind_data_variables();
    int all = 1;
    for (int i = 0; i < layout.count; ++i) {
        const SaveVariable v = layout.variables[i];
        if (!save_variable_bound(v)) {
            // The item's place in the file must still be kept, or every later item would shift.
            std::vector<uint8_t> filler(static_cast<size_t>(save_variable_size(v)), 0);
            save_or_load_data(filler.data(), static_cast<int>(filler.size()));
            log_failed_item();
            all = 0;
            continue;
        }
        const SaveVariableBinding& b = g_bindings[v];
        if (b.before_move != nullptr) b.before_move();
        if (!save_or_load_data(b.data, b.size)) all = 0;
        if (b.after_move != nullptr) b.after_move();
    }
    return all;
}

size_t save_layout_bytes(const SaveLayout& layout)
{
    return save_layout_offset(layout, layout.count);
}

size_t save_layout_offset(const SaveLayout& layout, int index)
{
    size_t offset = 0;
    for (int i = 0; i < index && i < layout.count; ++i) offset += static_cast<size_t>(save_variable_size(layout.variables[i]));
    return offset;
}

int save_check_layout(const SaveLayout& layout, const uint8_t* bytes, size_t size, char* reason, size_t reason_size)
{
    auto refuse = [&](const char* format, const char* name) {
        if (reason != nullptr && reason_size > 0) std::snprintf(reason, reason_size, format, name);
        return 0;
    };
    save_bind_data_variables();
    if (size != save_layout_bytes(layout) || (bytes == nullptr && size > 0))
        return refuse("its size is not that of a saved game%s", "");
    size_t offset = 0;
    for (int i = 0; i < layout.count; ++i) {
        const SaveVariable v = layout.variables[i];
        if (!save_variable_bound(v)) return refuse("the program holds no %s", save_variable_name(v));
        const SaveVariableBinding& b = g_bindings[v];
        if (b.check != nullptr && !b.check(bytes + offset)) return refuse("its %s is out of range", save_variable_name(v));
        offset += static_cast<size_t>(b.size);
    }
    if (reason != nullptr && reason_size > 0) reason[0] = '\0';
    return 1;
}

int save_write_block_image(const SaveLayout& layout, std::vector<uint8_t>* image)
{
    image->clear();
    image->reserve(save_layout_bytes(layout));
    std::vector<uint8_t>* previous = g_save_image;
    g_save_image = image;
    global_saveload_loading = 0;
    const int ok = save_move_layout(layout);
    g_save_image = previous;
    return ok;
}

int save_read_block_image(const SaveLayout& layout, std::vector<uint8_t>* image)
{
    std::vector<uint8_t>* previous = g_save_image;
    g_save_image = image;
    g_save_image_cursor = 0;
    global_saveload_loading = 1;
    const int moved = save_move_layout(layout);
    g_save_image = previous;
    g_save_image_cursor = 0;
    return moved;
}

int save_commit_block_v1_image(std::vector<uint8_t>* image)
{
    save_recount_active_cards(image, g_save_block_v1, 0);
    std::vector<uint8_t>* previous = g_save_image;
    g_save_image = image;
    g_save_image_cursor = 0;
    global_saveload_loading = 1;
    const int moved = save_or_load_ver1();
    g_save_image = previous;
    g_save_image_cursor = 0;
    return moved;
}

// ---- files ----------------------------------------------------------------------------------------------------------------

std::string save_file_open_path(const char* path)
{
    if (path == nullptr) return std::string();
    char mapped[VALDRENNE_PATH_BUFFER];
    if (map_user_data_path(path, mapped, sizeof mapped)) return mapped;
    // Only a drive letter, or the current folder's first character standing in for one, before the colon.
    if (path[0] != '\0' && path[1] == ':') return path + 2;
    return path;
}

std::string save_path_with_extension(const char* path, const char* extension)
{
    std::string name = path != nullptr ? path : "";
    const size_t dot = name.find_last_of('.');
    const size_t slash = name.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name + "." + extension;
    return name.substr(0, dot + 1) + extension;
}

namespace {

// The old file of one place of a save, kept under "<place>.prev" while the new files are renamed in, so that a
// rename failing part-way can put back the files already replaced: a slot never holds a game with the map and
// portrait of another.
struct KeptFile {
    std::string path;
    bool kept = false;
};

bool copy_whole_file(const char* from, const char* to)
{
    const int in = ::open(from, O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const int out = ::open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    bool ok = out >= 0;
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            ok = w > 0;
            done += ok ? w : 0;
        }
    }
    const int error = errno;
    ::close(in);
    if (out >= 0 && ::close(out) != 0) ok = false;
    if (!ok) {
        ::unlink(to);
        errno = error != 0 ? error : EIO;
    }
    return ok;
}

// Keeps the file now at the replacement's target, when there is one; false with errno when it cannot be kept.
bool keep_old_file(const FileReplacement& replacement, KeptFile* kept)
{
    kept->path = std::string(replacement.target) + ".prev";
    ::unlink(kept->path.c_str());  // left by a save that stopped part-way
    struct stat info;
    if (::lstat(replacement.target, &info) != 0) return errno == ENOENT;
    // A link costs nothing; a file system without links gets a copy.
    kept->kept = ::link(replacement.target, kept->path.c_str()) == 0 || copy_whole_file(replacement.target, kept->path.c_str());
    return kept->kept;
}

}  // namespace

int save_write_files_replacing(const SaveFileBytes* files, int count)
{
    std::vector<FileReplacement> replacements;
    std::vector<int> descriptors;
    replacements.reserve(static_cast<size_t>(count > 0 ? count : 0));
    g_save_failed_file = -1;
    auto abandon = [&](int error, size_t first, size_t failed) {
        g_save_failed_file = static_cast<int>(failed);
        for (int fd : descriptors) ::close(fd);
        for (size_t i = first; i < replacements.size(); ++i) valdrenne_replacement_discard(&replacements[i]);
        g_save_errno = error != 0 ? error : 1;
        return 0;
    };
    // Every file is written before any is made durable or put in place: a failure part-way through the last file
    // still leaves all the old files of the save as they were.
    for (int i = 0; i < count; ++i) {
        replacements.emplace_back();
        const int fd = valdrenne_replacement_open(save_file_open_path(files[i].path.c_str()).c_str(), &replacements.back());
        if (fd < 0) {
            const int error = errno;
            replacements.pop_back();
            return abandon(error, 0, static_cast<size_t>(i));
        }
        descriptors.push_back(fd);
        g_save_errno = 0;
        if (!write_save_data(fd, files[i].bytes.data(), static_cast<int>(files[i].bytes.size())))
            return abandon(g_save_errno, 0, static_cast<size_t>(i));
    }
    for (size_t i = 0; i < descriptors.size(); ++i) {
        const bool synced = ::fsync(descriptors[i]) == 0;
        const int error = errno;
        const bool closed = ::close(descriptors[i]) == 0;
        descriptors[i] = -1;
        if (!synced || !closed) {
            descriptors.erase(descriptors.begin(), descriptors.begin() + static_cast<long>(i) + 1);
            return abandon(synced ? errno : error, 0, i);
        }
    }
    descriptors.clear();
    std::vector<KeptFile> kept(replacements.size());
    auto drop_kept = [&] {
        const int error = errno;
        for (const KeptFile& k : kept)
            if (k.kept) ::unlink(k.path.c_str());
        errno = error;
    };
    for (size_t i = 0; i < replacements.size(); ++i) {
        if (!keep_old_file(replacements[i], &kept[i])) {
            const int error = errno;
            drop_kept();
            return abandon(error, 0, i);
        }
    }
    for (size_t i = 0; i < replacements.size(); ++i) {
        if (!valdrenne_replacement_commit(&replacements[i])) {
            const int error = errno;
            // The files already renamed go back to the old save's (a place that had none is emptied again), so
            // the slot stays wholly the old save. An old file that cannot be put back stays under its kept name.
            for (size_t j = 0; j < i; ++j) {
                if (!kept[j].kept) ::unlink(replacements[j].target);
                else if (valdrenne_replacement_rename(kept[j].path.c_str(), replacements[j].target) != 0) kept[j].kept = false;
            }
            drop_kept();
            return abandon(error, i + 1, i);
        }
    }
    drop_kept();
    return 1;
}

int save_read_file(const char* path, size_t max_bytes, std::vector<uint8_t>* bytes)
{
    bytes->clear();
    FILE* file = valdrenne_fopen(save_file_open_path(path).c_str(), "rb");
    if (file == nullptr) return 0;
    // Room for the file's own size and one byte more (which tells a file grown or larger than the limit), so that a
    // read costs the file and not the limit: a picture's limit is a megabyte, most pictures a few dozen kilobytes.
    long end = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) end = std::ftell(file);
    if (std::fseek(file, 0, SEEK_SET) != 0) {
        valdrenne_fclose(file);
        return 0;
    }
    constexpr size_t kStep = 64 * 1024;
    size_t want = end >= 0 ? std::min(static_cast<size_t>(end), max_bytes) + 1 : kStep;
    size_t n = 0;
    for (;;) {
        want = std::min(want, max_bytes + 1 - n);
        bytes->resize(n + want);
        const size_t got = std::fread(bytes->data() + n, 1, want, file);
        n += got;
        if (got < want || n > max_bytes) break;
        want = kStep;
    }
    const bool failed = std::ferror(file) != 0;
    valdrenne_fclose(file);
    bytes->resize(n);
    return failed || n > max_bytes ? 0 : 1;
}
