// The save files of the duel modes and the adventure's slot files, the autosave, its copy and the slot chooser.
#include "data/savegame_files.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/global_other.h"
#include "data/global_state.h"
#include "data/savegame.h"
#include "win32/file_io.h"
#include "win32/input_gestures.h"

// Writes and reads the duel-mode files and picks the adventure's slot files. Each file is
// described by a FileLayout, an optional version followed by layouts, and the same description
// drives the size, the check and the move. write_file gathers the whole image in memory before
// replacing anything, while read_file checks the whole image before moving it into the game. Both
// steer the block functions through shared globals: g_save_image, g_save_image_cursor and
// global_saveload_loading. The sealed-deck data has to be bound before its layout is used, and the
// slot chooser reaches the adventure only through the installed hooks.
char g_save_file_path[SAVE_FILE_PATH_BYTES] = "D:TOLVA0.SVE";
int g_save_path_needs_init = -1;
int g_savegame_version = 200;
int g_save_format_version = 0;
int32_t _PlayerFace = 0;
int32_t _OpponFace = 0;
char g_opponent_portrait_path[260] = "";
char g_player_portrait_path[260] = "";
uint8_t g_savegame_opponent_deck_block[1600];
uint8_t g_savegame_player_deck_block[1600];
int32_t g_gauntlet_run_state[5] = {0, 0, 0, 0, 0};
uint8_t g_savegame_data_buffer[SAVEGAME_DATA_BUFFER_BYTES];
uint8_t* g_savegame_data_pointer = g_savegame_data_buffer;
// With 4 both TENTATIVE_savegame and copy_autosave_to_save_file answer 0 at once.
int g_duel_run_mode = 4;

namespace {

// Starts with every hook null, so each use tests its hook first.
SaveSlotHooks g_slot_hooks{};

#define V(name) SAVE_VAR_##name
const SaveVariable kStandaloneTail[] = {V(PLAYER_FACE), V(OPPONENT_FACE), V(SAVED_PLAYER_NAME), V(PLAYER_NAME)};
const SaveVariable kSoloTail[] = {V(SOLO_BEST_OF), V(SOLO_ALLOW_SIDEBOARDING)};
const SaveVariable kGauntletTail[] = {V(GAUNTLET_BEST_OF), V(GAUNTLET_ALLOW_SIDEBOARDING), V(GAUNTLET_LENGTH),
                                      V(GAUNTLET_RUN)};
const SaveVariable kSealedTail[] = {V(SEALED_BEST_OF), V(SEALED_DECK_DATA)};
#undef V

// Takes the count from the array type, so a tail can grow without a number to update. The layout
// points at the array itself, which must therefore outlive it.
template <size_t N>
SaveLayout layout_of(const SaveVariable (&variables)[N])
{
    return {variables, static_cast<int>(N)};
}

// A save file: a version int (or none), then layouts one after another.
struct FileLayout {
    const int* version;  // null: the file has no version
    std::vector<SaveLayout> parts;

    // The exact size a file must have. The gauntlet file is 24 bytes longer than the solo file,
    // for instance: 4 for the gauntlet's length and 20 for its five run ints (129396 - 129372).
    size_t bytes() const
    {
        size_t n = version != nullptr ? 4 : 0;
        for (const SaveLayout& part : parts) n += save_layout_bytes(part);
        return n;
    }
};

FileLayout standalone_layout()
{
    return {&g_save_format_version, {g_save_block_v1, layout_of(kStandaloneTail)}};
}

// Any mode other than 1 or 2 gets the sealed-deck tail; the callers here pass only 1-3.
FileLayout run_mode_layout(int mode)
{
    const SaveLayout tail = mode == 1 ? layout_of(kSoloTail) : mode == 2 ? layout_of(kGauntletTail) : layout_of(kSealedTail);
    return {&g_savegame_version, {g_save_block_v2, g_save_duel_mode_state, tail}};
}

// The sealed-deck data is written from wherever its pointer points and read into its buffer.
void bind_sealed_data(bool loading)
{
    // A load goes into the buffer even when the pointer is elsewhere, and a null pointer also
    // falls back to the buffer. The pointer itself is left alone, so a refused load doesn't
    // redirect it.
    uint8_t* data = loading || g_savegame_data_pointer == nullptr ? g_savegame_data_buffer : g_savegame_data_pointer;
    const SaveVariableBinding binding{SAVE_VAR_SEALED_DECK_DATA, data, SAVEGAME_DATA_BUFFER_BYTES, nullptr, nullptr, nullptr};
    save_bind_variables(&binding, 1);
}

// Moves the parts in file order, in the direction set by global_saveload_loading. The blocks go
// through their own functions because those may do more than move bytes: save_or_load_ver2 also
// rebinds the dynamic rows.
int move_parts(const FileLayout& file)
{
    int all = 1;
    for (const SaveLayout& part : file.parts) {
        int moved;
        if (part.variables == g_save_block_v1.variables)
            moved = save_or_load_ver1();
        else if (part.variables == g_save_block_v2.variables)
            moved = save_or_load_ver2();
        else if (part.variables == g_save_duel_mode_state.variables)
            moved = save_or_load_duel_mode_state();
        else
            moved = save_move_layout(part);
        // The part has already moved when this is evaluated, so one failure doesn't skip the later
        // parts, but it does keep the answer at 0.
        all = all && moved;
    }
    return all;
}

int write_file(const char* path, const FileLayout& file)
{
    // Cleared so that a failure below can tell whether a cause was already recorded.
    g_save_errno = 0;
    SaveFileBytes out{path, {}};
    out.bytes.reserve(file.bytes());
    // The previous image is put back at the end, so a caller that was itself working on an image
    // keeps it.
    std::vector<uint8_t>* previous = g_save_image;
    g_save_image = &out.bytes;
    // read_file leaves this flag at 1, so it has to be reset before the first byte is moved.
    global_saveload_loading = 0;
    int version = file.version != nullptr ? *file.version : 0;
    int ok = file.version == nullptr || save_or_load_data(&version, sizeof version);
    ok = move_parts(file) && ok;
    g_save_image = previous;
    // A file that is not whole is not put in place of a good one.
    if (!ok) {
        if (g_save_errno == 0) g_save_errno = 1;
        return 0;
    }
    return save_write_files_replacing(&out, 1);
}

// Reads the whole file and checks it before anything changes; then moves it in. Answers 1 when loaded.
int read_file(const char* path, const FileLayout& file, void (*before_commit)(std::vector<uint8_t>*))
{
    std::vector<uint8_t> bytes;
    if (!save_read_file(path, file.bytes(), &bytes)) return 0;
    char reason[160] = "";
    // The size must match exactly; a longer file is refused just like a shorter one.
    bool fits = bytes.size() == file.bytes();
    size_t offset = 0;
    // The version is read only after the size fits, which guarantees that its four bytes are
    // there.
    if (fits && file.version != nullptr) {
        int32_t version;
        std::memcpy(&version, bytes.data(), sizeof version);
        fits = version == *file.version;
        offset = 4;
        if (!fits) std::snprintf(reason, sizeof reason, "its version is %d, not %d", version, *file.version);
    } else if (!fits) {
        std::snprintf(reason, sizeof reason, "it holds %zu bytes, not %zu", bytes.size(), file.bytes());
    }
    // Stops at the first refused part. The offset advances by each layout's size, in the same
    // order in which move_parts later consumes the image.
    for (size_t i = 0; fits && i < file.parts.size(); ++i) {
        const size_t n = save_layout_bytes(file.parts[i]);
        fits = save_check_layout(file.parts[i], bytes.data() + offset, n, reason, sizeof reason) != 0;
        offset += n;
    }
    if (!fits) {
        std::fprintf(stderr, "valdrenne: the saved game %s is not loaded: %s\n", path, reason);
        return 0;
    }
    // The last chance to change the image: it has passed the checks but nothing has reached the
    // game yet. recount_v1 uses it for the slot files.
    if (before_commit != nullptr) before_commit(&bytes);
    std::vector<uint8_t>* previous = g_save_image;
    g_save_image = &bytes;
    // Starts behind the version, which has been compared above and is not moved into a variable.
    g_save_image_cursor = file.version != nullptr ? 4 : 0;
    global_saveload_loading = 1;
    const int moved = move_parts(file);
    g_save_image = previous;
    g_save_image_cursor = 0;
    return moved;
}

// Ends a loaded name inside its array, whatever the file held in the last byte. A variable without
// data is skipped.
void terminate_name(SaveVariable variable)
{
    if (char* name = static_cast<char*>(save_variable_data(variable))) name[save_variable_size(variable) - 1] = '\0';
}

int run_mode_save(int mode, const char* path)
{
    if (mode == 1) LoadSoloDuelRegistryOptions();
    if (mode == 2) LoadGauntletRegistryOptions();
    if (mode == 3) LoadSealedDeckRegistryOptions();
    // Must come before write_file, because the pointer may have changed since the last binding.
    bind_sealed_data(false);
    return write_file(path, run_mode_layout(mode));
}

int run_mode_load(int mode, const char* path)
{
    bind_sealed_data(true);
    const int loaded = read_file(path, run_mode_layout(mode), nullptr);
    // Nothing is written to the registry for a refused file, so the player's options survive it.
    if (!loaded) return 0;
    if (mode == 1) save_solo_duel_options_to_registry();
    if (mode == 2) save_gauntlet_options_to_registry();
    if (mode == 3) g_savegame_data_pointer = g_savegame_data_buffer;
    return 1;
}

// Fits save_recount_active_cards to read_file's callback. A slot file has no version, so its block
// starts at byte 0.
void recount_v1(std::vector<uint8_t>* image)
{
    save_recount_active_cards(image, g_save_block_v1, 0);
}

int text_menu(const char* text, int x, int y)
{
    return g_slot_hooks.text_menu != nullptr ? g_slot_hooks.text_menu(text, x, y) : -1;
}

void show_cursor()
{
    if (g_slot_hooks.show_cursor != nullptr) g_slot_hooks.show_cursor();
}

void hide_cursor()
{
    if (g_slot_hooks.hide_cursor != nullptr) g_slot_hooks.hide_cursor();
}

}  // namespace

void save_set_slot_hooks(const SaveSlotHooks* hooks)
{
    g_slot_hooks = hooks != nullptr ? *hooks : SaveSlotHooks{};
}

char int_to_hex_digit(int n)
{
    if (n >= 0 && n <= 9) return static_cast<char>('0' + n);
    if (n >= 10 && n <= 15) return static_cast<char>('a' + n - 10);
    return 0;
}

void save_set_slot_path(int slot, const char* extension)
{
    // Slot 11 gives "D:TOLVAb.SVE". A slot outside 0-15 would put a zero here and cut the name to
    // "D:TOLVA", so callers have to keep to the range. The extension must supply at least three
    // characters.
    g_save_file_path[7] = int_to_hex_digit(slot);
    std::memcpy(g_save_file_path + 9, extension, 3);
    g_save_file_path[12] = '\0';
}

int get_duel_save_slot_source()
{
    return g_save_path_needs_init;
}

// ---- the standalone duel and the run modes ---------------------------------------------------------------------------

int save_gametype0(const char* path)
{
    return write_file(path, standalone_layout());
}

int load_gametype0(const char* path)
{
    if (!read_file(path, standalone_layout(), nullptr)) return 0;
    terminate_name(SAVE_VAR_SAVED_PLAYER_NAME);
    terminate_name(SAVE_VAR_PLAYER_NAME);
    // The whole-game block is moved without restoring the functions, and the duel needs them for
    // the loaded cards.
    save_rebind_dynamic_row_functions();
    return 1;
}

int save_soloduel(const char* path)
{
    return run_mode_save(1, path);
}

int save_gauntlet(const char* path)
{
    return run_mode_save(2, path);
}

int save_sealeddeck(const char* path)
{
    return run_mode_save(3, path);
}

int load_duel_run_mode_1_save(const char* path)
{
    return run_mode_load(1, path);
}

int load_duel_run_mode_2_save(const char* path)
{
    return run_mode_load(2, path);
}

int load_duel_run_mode_3_save(const char* path)
{
    return run_mode_load(3, path);
}

// ---- autosave ------------------------------------------------------------------------------------------------------------

void autosave_file_name(int run_mode, int developer, char* out, int out_size)
{
    const char* name = run_mode >= 1 && run_mode <= 3 ? "AUTOSAVE." : developer ? "VALDRSAVE" : "AUTOSAVE";
    std::snprintf(out, static_cast<size_t>(out_size), "%s/%s", global_savegame_path, name);
}

int TENTATIVE_savegame(int phase)
{
    const int mode = g_duel_run_mode;
    if (mode < 0 || mode > 3) return 0;
    char path[VALDRENNE_PATH_BUFFER + 16];
    int developer = 0;
    // In mode 0, a set low bit of g_duel_mode_flags blocks the autosave unless the developer hook
    // answers yes; then the file goes under the developer name, leaving the ordinary autosave
    // untouched.
    if (mode == 0 && (g_duel_mode_flags & 1) != 0) {
        developer = g_slot_hooks.developer_saves_enabled != nullptr && g_slot_hooks.developer_saves_enabled();
        if (!developer) return 0;
    }
    autosave_file_name(mode, developer, path, sizeof path);
    // The file records the turn as it starts: the phase being entered.
    int* current_phase = static_cast<int*>(save_variable_data(SAVE_VAR_CURRENT_PHASE));
    // The phase in memory is swapped just for the write and put back whether or not the write
    // succeeds, so the running duel doesn't notice the save.
    const int kept_phase = current_phase != nullptr ? *current_phase : 0;
    if (current_phase != nullptr) *current_phase = phase;
    int written;
    switch (mode) {
    case 0: written = save_gametype0(path); break;
    case 1: written = save_soloduel(path); break;
    case 2: written = save_gauntlet(path); break;
    default: written = save_sealeddeck(path); break;
    }
    if (current_phase != nullptr) *current_phase = kept_phase;
    return written;
}

int copy_autosave_to_save_file(const char* path)
{
    const int mode = g_duel_run_mode;
    if (mode < 0 || mode > 3 || path == nullptr) return 0;
    char source[VALDRENNE_PATH_BUFFER + 16];
    // Passing 0 means the developer save is never the source of the copy.
    autosave_file_name(mode, 0, source, sizeof source);
    SaveFileBytes copy{path, {}};
    // Uses the sealed-deck size, the largest of the four duel-mode files, so one call serves each
    // mode.
    if (!save_read_file(source, SAVE_SEALED_FILE_BYTES, &copy.bytes)) return 0;
    return save_write_files_replacing(&copy, 1);
}

// ---- the adventure's slots --------------------------------------------------------------------------------------------

int load_duel_save_file_ver1(const char* path)
{
    const std::string name = save_path_with_extension(path, "SVE");
    return read_file(name.c_str(), {nullptr, {g_save_block_v1}}, recount_v1);
}

// A probe only opens the file and checks nothing in it, so a slot shown as OK can still be refused
// when it is loaded.
int load_or_probe_duel_save_slot(const char* path, int probe)
{
    if (!probe) return load_duel_save_file_ver1(path);
    FILE* file = valdrenne_fopen(save_file_open_path(path).c_str(), "rb");
    if (file == nullptr) return 0;
    valdrenne_fclose(file);
    return 1;
}

void build_duel_save_slot_menu(char* text, int text_size, int* valid_mask)
{
    std::string menu = "\x8CSelect Load File...\n";
    *valid_mask = 0;
    const char* empty = g_slot_hooks.empty_slot_text != nullptr ? g_slot_hooks.empty_slot_text() : "";
    // Writes one line per slot in order, so the option chosen is the slot number. If only slots 0
    // and 3 open, the mask is 1 + 8 = 9. The loop leaves g_save_file_path on slot 9, so the path
    // must be set again before a load.
    for (int slot = 0; slot <= 9; ++slot) {
        save_set_slot_path(slot, "SVE");
        if (load_or_probe_duel_save_slot(g_save_file_path, 1)) {
            menu += " OK\n";
            *valid_mask |= 1 << slot;
        } else {
            menu += std::string(" ") + empty + "\n";
        }
    }
    std::snprintf(text, static_cast<size_t>(text_size), "%s", menu.c_str());
}

int load_selected_duel_save_slot(int slot)
{
    global_saveload_loading = 1;
    // Every return below is preceded by show_cursor, and a new exit has to do the same.
    hide_cursor();
    if (g_slot_hooks.save_drive_index != nullptr && g_slot_hooks.save_drive_index() == -1) {
        show_cursor();
        return -1;
    }
    if (slot == -1) {
        char menu[1024];
        int valid = 0;
        build_duel_save_slot_menu(menu, sizeof menu, &valid);
        show_cursor();
        // Without a text menu the answer is -1, which is handled as a cancelled choice.
        slot = text_menu(menu, 48, 64);
        hide_cursor();
        // A cancelled choice or an empty slot loads nothing: the game in memory stays as it is.
        if (slot < 0 || slot > 9 || (valid & (1 << slot)) == 0) {
            show_cursor();
            return -1;
        }
    }
    // Slots 10-15 are reachable only when the caller names them, since the menu offers 0-9.
    if (slot < 0 || slot > 15) {
        show_cursor();
        return -1;
    }
    save_set_slot_path(slot, "SVE");
    const int loaded = g_slot_hooks.load_game != nullptr ? g_slot_hooks.load_game(g_save_file_path) : 0;
    show_cursor();
    // The game loaded replaces the one the player saw: what was given to it is not the loaded game's.
    if (loaded) valdrenne_input_screen_changed();
    return loaded ? slot : -1;
}
