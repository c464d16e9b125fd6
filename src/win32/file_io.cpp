/*
 * Turns the paths the game builds, with backslashes and in any letter case, into files on disk and
 * opens them as C streams or SDL streams. An open first tries the player's data folder, then the
 * exact path, then a folder-by-folder search ignoring case; a read that still finds nothing asks
 * the asset manager and searches once more. A path that does not fit comes back empty and is not
 * opened. valdrenne_fopen notes each stream's text mode in a list that valdrenne_fgets consults,
 * so its streams must be closed with valdrenne_fclose, which drops the note.
 */
#include "win32/file_io.h"

#include <SDL3/SDL.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "win32/asset_manager.h"
#include "win32/text_copy.h"

namespace {

// Folds only A to Z, whatever the locale, so the bytes of accented letters must match exactly.
int ascii_lower(int c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// True for folders as well as files, which lets the same test serve for the parent folder of a new
// file.
bool path_exists(const char* path)
{
    struct stat info;
    return path[0] != '\0' && stat(path, &info) == 0;
}

// ---- text-mode registry: which streams of valdrenne_fopen read CR LF as LF ----
struct TextModeRecord {
    FILE* stream;
    int text_mode;
    TextModeRecord* next;
};
TextModeRecord* g_text_mode_streams = nullptr;

// A stream without a record counts as binary, so its CRs stay in the text.
int stream_is_text_mode(FILE* stream)
{
    for (const TextModeRecord* record = g_text_mode_streams; record != nullptr; record = record->next) {
        if (record->stream == stream) return record->text_mode;
    }
    return 0;
}

void forget_stream(FILE* stream)
{
    // Walking the links instead of the records lets the first record and a later one be unhooked
    // in the same way.
    for (TextModeRecord** link = &g_text_mode_streams; *link != nullptr; link = &(*link)->next) {
        if ((*link)->stream == stream) {
            TextModeRecord* gone = *link;
            *link = gone->next;
            delete gone;
            return;
        }
    }
}

// The folder as the environment names it, whole, however long: a folder the program cannot hold is refused at
// start (valdrenne_folder_path_fault), never cut into another folder's name.
std::string g_user_data_root = ".";

std::string with_slashes(const char* path)
{
    std::string converted = path != nullptr ? path : "";
    for (char& c : converted)
        if (c == '\\') c = '/';
    return converted;
}

std::atomic<unsigned long long> g_folder_scans{0};  // the asset fetcher opens files from its own thread

// One step of the component walk. base holds the folder reached so far; on success it holds the answer.
// The matching names of a folder are collected and the folder closed before going deeper, so the walk never
// holds more than one directory open however deep it backtracks.
bool resolve_from(std::string& base, const char* rest)
{
    // Goes round again only for a "." part, which is dropped. Any other name ends this call: its
    // matches are tried by recursion and the result is returned.
    for (;;) {
        while (*rest == '/') ++rest;
        // Nothing is left to match, so base is the answer; a rest that is empty or only slashes
        // resolves to base itself.
        if (*rest == '\0') return true;
        const char* end = std::strchr(rest, '/');
        size_t length = end != nullptr ? static_cast<size_t>(end - rest) : std::strlen(rest);
        if (length > VALDRENNE_PATH_COMPONENT_MAX) return false;
        if (length == 1 && rest[0] == '.') {
            rest += 1;
            continue;
        }

        // This also fails when base is a file in the middle of the path, and the walk then backs
        // out to the next match one level up.
        DIR* folder = opendir(base.c_str());
        if (folder == nullptr) return false;
        ++g_folder_scans;
        std::vector<std::string> matches;
        while (const dirent* entry = readdir(folder)) {
            const char* name = entry->d_name;
            // Equal lengths are required first, so the comparison below can run over both names
            // without looking for their ends.
            if (std::strlen(name) != length) continue;
            size_t i = 0;
            while (i < length && ascii_lower(static_cast<unsigned char>(name[i])) ==
                                     ascii_lower(static_cast<unsigned char>(rest[i]))) {
                ++i;
            }
            if (i == length) matches.emplace_back(name);
        }
        closedir(folder);

        const std::string saved = base;
        // With both "Decks" and "decks" on disk, "DECKS/a.dck" matches two folders. If the first
        // holds no such file, the recursion answers false and the second is tried. When several
        // candidates would do, the order of the folder listing decides.
        for (const std::string& match : matches) {
            // The root already ends in a slash, so joining it like other folders would give
            // "//name".
            std::string next = saved == "/" ? "/" + match : saved + "/" + match;
            if (next.size() > VALDRENNE_PATH_BUFFER - 1) continue;
            base = next;
            if (resolve_from(base, rest + length)) return true;
        }
        // The failed tries have overwritten base, so the caller gets back the folder it passed in.
        base = saved;
        return false;
    }
}

}  // namespace

// An empty answer means the folder is accepted. NULL counts as length 0, and a path of exactly the
// maximum length still passes.
std::string valdrenne_folder_path_fault(const char* what, const char* folder)
{
    const size_t length = folder != nullptr ? std::strlen(folder) : 0;
    if (length <= VALDRENNE_FOLDER_PATH_MAX) return "";
    return "The path of " + std::string(what) + " is too long: " + std::to_string(length) +
           " characters, and the game takes at most " + std::to_string(VALDRENNE_FOLDER_PATH_MAX) +
           ". Move the folder to a shorter path.";
}

unsigned long long valdrenne_folder_scan_count()
{
    return g_folder_scans;
}

// The environment is read on every call. The returned pointer belongs to g_user_data_root and can
// go stale once a later call finds another folder named there.
const char* valdrenne_user_data_root()
{
    const char* value = std::getenv("VALDRENNE_USER_DATA_DIR");
    const char* wanted = value == nullptr || value[0] == '\0' ? "." : value;
    // The same folder keeps its text where it is, so that an earlier answer stays readable.
    if (g_user_data_root != wanted) g_user_data_root = wanted;
    return g_user_data_root.c_str();
}

int valdrenne_user_data_sync()
{
    return 1;
}

// Makes every missing level of the path: "a/b/c" makes "a", then "a/b", then "a/b/c". Answers 1
// when the whole path stands as a folder at the end, and 0 for a NULL or empty path or a level
// that cannot be made.
int valdrenne_make_folders(const char* path)
{
    if (path == nullptr || path[0] == '\0') return 0;
    std::string folder = path;
    for (char& c : folder)
        if (c == '\\') c = '/';
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // Each level from the top: a level that stands already (made by another program in the meantime too) is fine.
    for (size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
        // In the last round at is npos, and substr then gives the whole path, so the deepest
        // folder is handled before the loop breaks.
        const std::string level = folder.substr(0, at);
        struct stat info;
        if (stat(level.c_str(), &info) != 0) {
            if (mkdir(level.c_str(), 0777) != 0 && errno != EEXIST) return 0;
        } else if (!S_ISDIR(info.st_mode)) {
            // stat succeeded here and so reported no error; errno is set by hand to give the
            // caller a cause.
            errno = ENOTDIR;
            return 0;
        }
        if (at == std::string::npos) break;
    }
    struct stat info;
    // EEXIST above can also mean that a file took the name in the meantime, so the result is
    // looked at once more.
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? 1 : 0;
}

int ascii_equal_ignore_case(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr) return 0;
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (ascii_lower(static_cast<unsigned char>(*a)) != ascii_lower(static_cast<unsigned char>(*b))) return 0;
    }
    // The loop stops at the end of the shorter text, so this is true only when both end together:
    // "sve" and "sve2" differ.
    return *a == *b;
}

int is_hex_save_slot(int character)
{
    return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'f') ||
           (character >= 'A' && character <= 'F');
}

// Answers 1 when the path names one of the player's own files and puts its place under the user
// data folder in out; otherwise 0, with out untouched. Outside that folder only the last part of
// the path counts: "C:\Game\TOLVAB.SVE" becomes root "/tolvab.sve". The answer is 1 even when the
// name does not fit, so callers must look at out.
int map_user_data_path(const char* path, char* out, size_t size)
{
    const std::string root = valdrenne_user_data_root();
    // With the current folder as root there is no separate place for the player's files, and their
    // paths are treated like any others.
    if (root == ".") return 0;

    const std::string converted = with_slashes(path);
    std::string answer;
    const bool below_root = converted.compare(0, root.size(), root) == 0;
    // A matching start is not enough: with the root "/data", "/database/x" must not count as lying
    // below it.
    if (below_root && (converted.size() == root.size() || converted[root.size()] == '/')) {
        answer = converted;
    } else {
        const size_t slash = converted.rfind('/');
        const char* base = converted.c_str() + (slash != std::string::npos ? slash + 1 : 0);
        const char* colon = std::strchr(base, ':');
        // A name such as "C:face.pic" has no slash to cut at, so the drive part is dropped here. A
        // colon at the very end is kept, as nothing would follow it.
        if (colon != nullptr && colon[1] != '\0') base = colon + 1;

        static const char* const kUserFiles[] = {"face.pic", "FaceMostRecent.txt", "saveDescs", "registry.ini"};
        for (const char* name : kUserFiles) {
            if (ascii_equal_ignore_case(base, name)) {
                // The table's spelling is used, not the caller's, so every letter case leads to
                // the same file.
                answer = root + "/" + name;
                break;
            }
        }
        if (answer.empty()) {
            const char* extension = base + 7;
            // The length test comes first, so the characters after it are read only in a name of
            // exactly ten.
            bool slot = std::strlen(base) == 10 && ascii_lower(base[0]) == 't' && ascii_lower(base[1]) == 'o' &&
                        ascii_lower(base[2]) == 'l' && ascii_lower(base[3]) == 'v' && ascii_lower(base[4]) == 'a' &&
                        is_hex_save_slot(static_cast<unsigned char>(base[5])) && base[6] == '.' &&
                        (ascii_equal_ignore_case(extension, "sve") || ascii_equal_ignore_case(extension, "fce") ||
                         ascii_equal_ignore_case(extension, "map"));
            if (!slot) return 0;
            answer = root + "/tolva";
            answer += static_cast<char>(ascii_lower(base[5]));
            answer += '.';
            for (int k = 0; k < 3; ++k) answer += static_cast<char>(ascii_lower(extension[k]));
        }
    }
    // A player's file named whole or not at all: a cut name would be another file, perhaps beside the folder.
    if (out != nullptr && size > 0) valdrenne_copy_path(out, size, answer.c_str());
    return 1;
}

// A path that is not the player's is copied as given, backslashes included; the disk is not
// searched.
void valdrenne_map_file_path(const char* path, char* out, size_t size)
{
    if (out == nullptr || size == 0) return;
    if (map_user_data_path(path, out, size)) return;
    valdrenne_copy_path(out, size, path);
}

// A NULL base stands for the current folder, and a NULL rest resolves to the base itself.
int resolve_case_insensitive_components(const char* base, const char* rest, char* out, size_t size)
{
    std::string current = base != nullptr ? base : ".";
    if (!resolve_from(current, rest != nullptr ? rest : "")) return 0;
    return valdrenne_copy_path(out, size, current.c_str());
}

// Answers 1 when the path exists, in the given spelling if possible, else in any letter case. On
// 0, out holds the given path with slashes, so a caller can still use or report it. A NULL out
// asks only whether the file is there.
int valdrenne_resolve_existing_path(const char* path, char* out, size_t size)
{
    const std::string converted = with_slashes(path);
    if (path_exists(converted.c_str())) {
        if (out != nullptr) valdrenne_copy_path(out, size, converted.c_str());
        return 1;
    }
    const bool absolute = !converted.empty() && converted[0] == '/';
    // The walk starts from a folder it can list, so a relative path found this way comes back with
    // "./" in front: "DECKS/a.dck" may become "./decks/a.dck".
    std::string resolved = absolute ? "/" : ".";
    if (resolve_from(resolved, converted.c_str())) {
        if (out != nullptr) valdrenne_copy_path(out, size, resolved.c_str());
        return 1;
    }
    if (out != nullptr) valdrenne_copy_path(out, size, converted.c_str());
    return 0;
}

// Chooses the name to hand to fopen. The return value is out in every case, so a refusal shows
// only as an empty out.
char* valdrenne_prepare_open_path(const char* path, int for_reading, char* out, size_t size)
{
    if (out == nullptr || size == 0) return out;
    // The player's files go straight to their mapped name, without a search by letter case or an
    // asset request.
    if (map_user_data_path(path, out, size)) return out;

    const std::string plain = with_slashes(path);
    if (plain.size() > VALDRENNE_PATH_BUFFER - 1) {
        // Longer than any path the program makes below the folders it takes: refused whole rather than cut.
        out[0] = '\0';
        errno = ENAMETOOLONG;
        return out;
    }
    if (for_reading) {
        if (!valdrenne_resolve_existing_path(plain.c_str(), out, size)) {
            char relative[VALDRENNE_PATH_BUFFER];
            // An absolute path outside the asset root has no relative form, so no asset is
            // requested for it.
            if (make_asset_relative_path(plain.c_str(), relative, sizeof relative)) {
                valdrenne_assets_fetch_blocking(relative);
            }
            // The second answer stands whether or not it found the file: out then holds the plain name.
            valdrenne_resolve_existing_path(plain.c_str(), out, size);
        }
        return out;
    }

    // A file that exists in another letter case is written where it is: a second file beside it would leave
    // later reads to find either one.
    if (valdrenne_resolve_existing_path(plain.c_str(), out, size)) return out;
    // A new file takes the case given, but inside the folder that already exists in whatever case it is
    // stored; otherwise "DECKS\x.dck" would fail beside an existing "decks" and the data be lost.
    valdrenne_copy_path(out, size, plain.c_str());
    const size_t slash = plain.rfind('/');
    // Without a folder part, or directly under "/", there is no parent whose letter case could
    // differ.
    if (slash == std::string::npos || slash == 0) return out;
    const std::string parent = plain.substr(0, slash);
    char folder[VALDRENNE_PATH_BUFFER];
    if (!path_exists(parent.c_str()) && valdrenne_resolve_existing_path(parent.c_str(), folder, sizeof folder)) {
        // For "DECKS/x.dck" beside an existing "decks", folder is "./decks" and the tail "/x.dck",
        // giving "./decks/x.dck". If the joined path is too long, out keeps the spelling given.
        const std::string joined = std::string(folder) + plain.substr(slash);
        if (joined.size() <= VALDRENNE_PATH_BUFFER - 1) valdrenne_copy_path(out, size, joined.c_str());
    }
    return out;
}

FILE* valdrenne_fopen(const char* path, const char* mode)
{
    if (path == nullptr || path[0] == '\0' || mode == nullptr) return nullptr;
    char target[VALDRENNE_PATH_BUFFER];
    // Only the first letter of the mode decides, so "r+" takes the reading route: it too needs a
    // file that already exists.
    valdrenne_prepare_open_path(path, mode[0] == 'r', target, sizeof target);
    if (target[0] == '\0') {
        errno = ENAMETOOLONG;  // a path that did not fit is not opened under a cut name
        return nullptr;
    }

    FILE* stream = std::fopen(target, mode);
    if (stream == nullptr) return nullptr;
    // Without a record the stream still works; it just reads as binary.
    if (auto* record = new (std::nothrow) TextModeRecord{stream, std::strchr(mode, 'b') == nullptr, g_text_mode_streams}) {
        g_text_mode_streams = record;
    }
    return stream;
}

int valdrenne_fclose(FILE* stream)
{
    if (stream == nullptr) return -1;
    // The record must go before the stream closes: the library may reuse the address for a later
    // stream, which could then be matched with the old record.
    forget_stream(stream);
    return std::fclose(stream);
}

// Only this reader turns CR LF into LF; file_io_read hands out the raw bytes whatever the mode.
char* valdrenne_fgets(char* buffer, int size, FILE* stream)
{
    if (buffer == nullptr || size <= 0 || stream == nullptr) return nullptr;
    char* line = std::fgets(buffer, size, stream);
    if (line != nullptr && stream_is_text_mode(stream)) {
        // "ab\r\n" becomes "ab\n": the LF moves onto the CR and the text ends one character
        // earlier. fgets stops after the first LF, so there is at most one pair to change.
        char* newline = std::strchr(buffer, '\n');
        if (newline != nullptr && newline > buffer && newline[-1] == '\r') {
            newline[-1] = '\n';
            newline[0] = '\0';
        }
    }
    return line;
}

// Gives the path as the asset manager wants it. With the root "/game/", "/game/Sound/a.wav" gives
// "Sound/a.wav", while "/games/a.wav" and the root itself give 0. A path that is already relative
// is passed on with its backslashes turned.
int make_asset_relative_path(const char* path, char* out, size_t size)
{
    if (out == nullptr || size == 0) return 0;
    out[0] = '\0';
    const std::string converted = with_slashes(path);
    std::string root = with_slashes(valdrenne_assets_root());
    while (root.size() > 1 && root.back() == '/') root.pop_back();

    const char* relative = nullptr;
    if (converted.empty() || converted[0] != '/') {
        relative = converted.c_str();
    } else if (root == "/") {
        relative = converted.c_str() + 1;
    } else if (converted.compare(0, root.size(), root) == 0) {
        if (converted.size() == root.size()) relative = converted.c_str() + root.size();
        else if (converted[root.size()] == '/') relative = converted.c_str() + root.size() + 1;
    }
    if (relative == nullptr || relative[0] == '\0') return 0;
    return valdrenne_copy_path(out, size, relative);
}

// ---- SDL I/O streams ----------------------------------------------------------------------------------------

namespace {

// The userdata of an SDL stream. Once SDL_OpenIO succeeds it belongs to that stream, and
// file_io_close frees it.
struct FileIoRecord {
    FILE* stream;
    int writable;
};

Sint64 SDLCALL file_io_seek(void* userdata, Sint64 offset, SDL_IOWhence whence)
{
    auto* record = static_cast<FileIoRecord*>(userdata);
    int origin;
    switch (whence) {
    case SDL_IO_SEEK_SET: origin = SEEK_SET; break;
    case SDL_IO_SEEK_CUR: origin = SEEK_CUR; break;
    case SDL_IO_SEEK_END: origin = SEEK_END; break;
    default: return -1;
    }
    if (fseeko(record->stream, static_cast<off_t>(offset), origin) != 0) return -1;
    // SDL expects the new position counted from the start of the file, whichever origin was used,
    // so it is asked for after the move.
    return static_cast<Sint64>(ftello(record->stream));
}

size_t SDLCALL file_io_read(void* userdata, void* buffer, size_t size, SDL_IOStatus* status)
{
    auto* record = static_cast<FileIoRecord*>(userdata);
    size_t got = std::fread(buffer, 1, size, record->stream);
    // fread gives the same short count for the end of the file and for a fault; only ferror tells
    // them apart. A full read leaves the status alone.
    if (got < size) *status = std::ferror(record->stream) ? SDL_IO_STATUS_ERROR : SDL_IO_STATUS_EOF;
    return got;
}

size_t SDLCALL file_io_write(void* userdata, const void* data, size_t size, SDL_IOStatus* status)
{
    auto* record = static_cast<FileIoRecord*>(userdata);
    if (!record->writable) {
        *status = SDL_IO_STATUS_READONLY;
        return 0;
    }
    size_t written = std::fwrite(data, 1, size, record->stream);
    if (written < size) *status = SDL_IO_STATUS_ERROR;
    return written;
}

bool SDLCALL file_io_flush(void* userdata, SDL_IOStatus* status)
{
    auto* record = static_cast<FileIoRecord*>(userdata);
    // A stream opened only for reading has nothing to write out, and C does not define fflush on
    // input, so this answers success without calling it.
    if (!record->writable) return true;
    if (std::fflush(record->stream) != 0) {
        *status = SDL_IO_STATUS_ERROR;
        return false;
    }
    return true;
}

bool SDLCALL file_io_close(void* userdata)
{
    auto* record = static_cast<FileIoRecord*>(userdata);
    bool closed = valdrenne_fclose(record->stream) == 0;
    // The record is freed even when closing reports an error, because the FILE is gone either way
    // and SDL makes no further call with it.
    delete record;
    return closed;
}

}  // namespace

SDL_IOStream* valdrenne_open_file_io(const char* path, const char* mode)
{
    if (path == nullptr || path[0] == '\0' || mode == nullptr || mode[0] == '\0') return nullptr;
    // "rb" is read-only, while "r+b", "wb" and "ab" each contain one of these characters and allow
    // writing.
    auto* record = new (std::nothrow) FileIoRecord{nullptr, std::strpbrk(mode, "wa+") != nullptr};
    if (record == nullptr) return nullptr;
    record->stream = valdrenne_fopen(path, mode);
    if (record->stream == nullptr) {
        delete record;
        return nullptr;
    }
    SDL_IOStreamInterface iface;
    // This clears the structure and sets its version, so it must come before the callbacks are
    // filled in.
    SDL_INIT_INTERFACE(&iface);
    iface.seek = file_io_seek;
    iface.read = file_io_read;
    iface.write = file_io_write;
    iface.flush = file_io_flush;
    iface.close = file_io_close;
    SDL_IOStream* io = SDL_OpenIO(&iface, record);
    // SDL did not take the record over, so file_io_close will not run and both the stream and the
    // record are released here.
    if (io == nullptr) {
        valdrenne_fclose(record->stream);
        delete record;
    }
    return io;
}
