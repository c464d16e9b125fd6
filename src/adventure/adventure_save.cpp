#include "adventure/adventure_save.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "adventure/adventure_input.h"
#include "adventure/adventure_save_variables.h"
#include "adventure/adventure_sound.h"
#include "adventure/statwin.h"
#include "adventure/adventure_ui.h"
#include "adventure/loadsave_menu.h"
#include "adventure/portrait_sprites.h"
#include "adventure/valdrenne.h"
#include "adventure/world_records.h"
#include "art/fileio.h"
#include "art/gfx_palette.h"
#include "art/opt57_valdrenne_core.h"
#include "art/page_access.h"
#include "art/palette.h"
#include "art/rpbits.h"
#include "art/text.h"
#include "data/savegame_files.h"
#include "duel/duel_globals.h"
#include "duelscreen/duel_face_window.h"
#include "win32/cheat_options.h"
#include "win32/data_file_message.h"
#include "win32/file_io.h"
#include "win32/file_replace.h"
#include "win32/gdi_compat.h"
#include "win32/winuser_focus.h"

GraphicsPage* g_visagerie_page4_dib = nullptr;
int32_t g_selected_save_slot_index = -1;
int32_t g_advfac64_load_state = 0;

namespace {

// Set while the quit's own save runs: its failure is told by the quit's question, not by a box of its own.
int g_save_failure_quiet = 0;
// The file the last failed save could not write, as the file layer opens it.
std::string g_save_failed_path;

constexpr int kMapPictureWidth = 320;
constexpr int kMapPictureHeight = 200;
constexpr int kPortraitWidth = 276;
constexpr int kPortraitHeight = 170;
constexpr int kPortraitPage = 4;
// A picture file of the save is at most this long; one of these sizes compresses far below it.
constexpr size_t kPictureFileLimit = 1u << 20;

// The top-left width x height of the page as a picture file without palette, as the page export writes it.
bool encode_page(GraphicsPage* page, int width, int height, std::vector<uint8_t>* out)
{
    if (page == nullptr || page->pixels == nullptr || page->bits_per_pixel != 8 || page->width < width ||
        page->height < height)
        return false;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.data() + static_cast<size_t>(y) * width, ArtPageRow(page, y), static_cast<size_t>(width));
    *out = EncodeRpBitsPicture(pixels.data(), width, height, width, nullptr);
    return !out->empty();
}

// A picture file of the save read whole and decoded to exactly width x height pixels.
enum class Picture { loaded, missing, damaged };
Picture read_picture(const std::string& path, int width, int height, std::vector<uint8_t>* pixels)
{
    std::vector<uint8_t> bytes;
    FILE* probe = valdrenne_fopen(save_file_open_path(path.c_str()).c_str(), "rb");
    if (probe == nullptr) return Picture::missing;
    valdrenne_fclose(probe);
    if (!save_read_file(path.c_str(), kPictureFileLimit, &bytes)) return Picture::damaged;
    int w = 0, h = 0;
    if (!DecodeRpBitsPicture(bytes.data(), bytes.size(), pixels, &w, &h, nullptr,
                             static_cast<size_t>(width) * static_cast<size_t>(height)) ||
        w != width || h != height)
        return Picture::damaged;
    // A cut picture decodes without complaint (missing bytes read as 0); the encoder, which wrote every picture of a
    // save, gives back exactly the file's bytes from the pixels of a whole one.
    if (EncodeRpBitsPicture(pixels->data(), width, height, width, nullptr) != bytes) return Picture::damaged;
    return Picture::loaded;
}

void copy_into_page(GraphicsPage* page, const std::vector<uint8_t>& pixels, int width, int height)
{
    for (int y = 0; y < height && y < page->height; ++y) {
        uint8_t* row = ArtPageRow(page, y);
        const int n = width < page->width ? width : page->width;
        std::memcpy(row, pixels.data() + static_cast<size_t>(y) * width, static_cast<size_t>(n));
    }
}

// The width of text in the message boxes' font.
int message_text_width(const std::string& text)
{
    const int slot = g_page0_window_bounds.font_slot;
    int w = 0;
    for (const char c : text) w += GetFontCharWidth(slot, static_cast<unsigned char>(c));
    return w;
}

// The room a line of a message box whose left edge is at x (in the 320-wide design) has: the box's frame takes 16
// pixels beyond its longest line and its corners a few more; a margin keeps them off the screen's edge.
int message_line_room(int x)
{
    return global_screen_width - x * global_screen_width / 320 - 48;
}

// The message box starts a third of the way across the screen: a path as long as a user folder can make it is
// cut in its middle, where the folders the player recognises least are, so that the box ends inside the screen and
// still shows where the path starts and the file's own name.
std::string fit_path_to_message(const char* heading, const std::string& file, int x)
{
    const int room = message_line_room(x) - message_text_width(heading);
    if (message_text_width(file) <= room) return file;
    static const std::string kCut = "...";
    // The name and the slash before it stay whole; the folders before them are kept from both ends, shortened in
    // turn, the cut between.
    const size_t slash = file.find_last_of('/');
    const size_t folders = slash == std::string::npos ? 0 : slash;
    size_t left = (folders + 1) / 2, right = folders / 2;
    const auto shown = [&] { return file.substr(0, left) + kCut + file.substr(folders - right); };
    while (left + right > 0 && message_text_width(shown()) > room) {
        if (left >= right) --left;
        else --right;
    }
    return shown();
}

// A sentence of a message box broken at its spaces into lines that each fit the box's room, each ended by a line
// feed: in a large font a reason is wider than the room the screen leaves the box, and would run off both its edges.
std::string wrap_to_message(const std::string& sentence, int x)
{
    const int room = message_line_room(x);
    std::string wrapped, line;
    size_t at = 0;
    while (at < sentence.size()) {
        size_t end = sentence.find(' ', at);
        if (end == std::string::npos) end = sentence.size();
        const std::string word = sentence.substr(at, end - at);
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && message_text_width(longer) > room) {
            wrapped += line + "\n";
            line = word;
        } else {
            line = longer;
        }
        at = end + 1;
    }
    if (!line.empty()) wrapped += line + "\n";
    return wrapped;
}

constexpr char kQuitSaveFailedHeading[] = "File Error: ";

// "<lead>: <why in words>." for the error a failed write left.
std::string failure_line(const char* lead, int error)
{
    return std::string(lead) + ": " + valdrenne_write_failure_words(error) + ".";
}

// The adventure's message boxes are set in its plain font, whatever font the screen behind them last took (a new
// game's heading is in the large italic one).
constexpr int kMessageFontSlot = 4;

class MessageFont {
public:
    MessageFont() : kept_(g_page0_window_bounds.font_slot) { g_page0_window_bounds.font_slot = kMessageFontSlot; }
    ~MessageFont() { g_page0_window_bounds.font_slot = kept_; }
    MessageFont(const MessageFont&) = delete;
    MessageFont& operator=(const MessageFont&) = delete;

private:
    int kept_;
};

// The slot the game saves into by itself: the player never chose its files, and knows it as the automatic save.
constexpr int kAutomaticSaveSlot = 3;

// What a box names as the file a save could not write: the file, or for the automatic save its name and, on a line
// of its own, its folder.
std::string failed_save_place(const char* heading, const std::string& file, bool automatic, int x)
{
    const std::string shown = valdrenne_forward_slashes(file);
    if (!automatic) return fit_path_to_message(heading, shown, x);
    const size_t slash = shown.find_last_of('/');
    if (slash == std::string::npos) return "the automatic save\nin the current folder";
    return "the automatic save\nin " + fit_path_to_message("in ", shown.substr(0, slash == 0 ? 1 : slash), x);
}

// The box names the file and says why on a line of its own, in words: a player can do something about a full disk
// or a folder that may not be written, nothing about an error number.
void show_file_message(const char* heading, const std::string& file, const std::string& why, bool automatic = false)
{
    constexpr int kX = 100;
    const MessageFont font;
    std::snprintf(g_ui_message_buffer, UI_MESSAGE_BUFFER_BYTES, "%s%s\n%s", heading,
                  failed_save_place(heading, file, automatic, kX).c_str(), wrap_to_message(why, kX).c_str());
    RunTextMenuAtScaled(g_ui_message_buffer, kX, 80);
}

// The face that stands in for a saved portrait that is missing: the faces folder's default face, laid out as a
// portrait (the face on the left, its mask on the right), its colours brought to the portrait's palette. False when
// it cannot be read whole.
bool default_face(std::vector<uint8_t>* pixels)
{
    const std::string path = std::string("faces\\") + DUEL_DEFAULT_FACE_PICTURE;
    std::vector<uint8_t> bytes;
    if (!save_read_file(path.c_str(), kPictureFileLimit, &bytes)) return false;
    int w = 0, h = 0;
    if (!DecodeRpBitsPicture(bytes.data(), bytes.size(), pixels, &w, &h, nullptr,
                             static_cast<size_t>(kPortraitWidth) * kPortraitHeight) ||
        !RpBits_EndsWhole() || w != kPortraitWidth || h != kPortraitHeight)
        return false;
    // The colours are brought over on a page of their own, out of the page table's slot the portrait page borrows.
    GraphicsPage* previous = g_graphics_pages[kPortraitPage];
    g_graphics_pages[kPortraitPage] = nullptr;
    GraphicsPage* page = CreateGraphicsPage(kPortraitPage, kPortraitWidth, kPortraitHeight, 8);
    copy_into_page(page, *pixels, kPortraitWidth, kPortraitHeight);
    const PageBounds bounds{kPortraitPage, 0, 0, kPortraitWidth, kPortraitHeight, 1, 15, 4, 0};
    ApplyPortraitPaletteMap(&bounds, 0, 0, kPortraitWidth / 2, kPortraitHeight, path.c_str(), "pedstls.pic");
    for (int y = 0; y < kPortraitHeight; ++y) {
        uint8_t* row = ArtPageRow(page, y);
        for (int x = 0; x < kPortraitWidth / 2; ++x) row[kPortraitWidth / 2 + x] = row[x] == 0 ? 255 : 0;
        std::memcpy(pixels->data() + static_cast<size_t>(y) * kPortraitWidth, row, kPortraitWidth);
    }
    FreeGraphicsPage(kPortraitPage);
    g_graphics_pages[kPortraitPage] = previous;
    return true;
}

// The loaded portrait on the portrait page (made when there is none), its sprites built from it; the page is kept
// out of the page table as before.
void install_portrait(const std::vector<uint8_t>* pixels)
{
    GraphicsPage* previous = g_graphics_pages[kPortraitPage];
    g_graphics_pages[kPortraitPage] = nullptr;
    GraphicsPage* page = g_visagerie_page4_dib;
    if (page == nullptr) page = CreateGraphicsPage(kPortraitPage, kPortraitWidth, kPortraitHeight, 8);
    g_graphics_pages[kPortraitPage] = page;
    if (page != nullptr) {
        ClearGraphicsPageWithPaletteColor(kPortraitPage, 0);
        if (pixels != nullptr) {
            copy_into_page(page, *pixels, kPortraitWidth, kPortraitHeight);
            PageBounds bounds{kPortraitPage, 0, 0, kPortraitWidth, kPortraitHeight, 1, 15, 4, 0};
            BuildVisageriePortraitSprites(&bounds);
            // The sprites were made from a remapped copy: the page keeps the picture as it was saved.
            copy_into_page(page, *pixels, kPortraitWidth, kPortraitHeight);
        } else {
            FreeVisageriePortraitSprites();
        }
    }
    g_visagerie_page4_dib = page;
    g_graphics_pages[kPortraitPage] = previous;
}

// What the screen showed before a question's box was drawn, put back once it is answered: the quit's own save may
// have a question of its own, which is not to stand over the quit question's box.
class ScreenKeep {
public:
    ScreenKeep()
    {
        HDC screen = screen_dc();
        if (screen == nullptr) return;
        dc_ = ValdrenneCreateCompatibleDC(screen);
        bitmap_ = ValdrenneCreateCompatibleBitmap(screen, global_screen_width, global_screen_height);
        if (dc_ == nullptr || bitmap_ == nullptr) return;
        previous_ = ValdrenneSelectObject(dc_, bitmap_);
        ValdrenneBitBlt(dc_, 0, 0, global_screen_width, global_screen_height, screen, 0, 0, SRCCOPY);
        kept_ = true;
    }
    ~ScreenKeep()
    {
        if (dc_ != nullptr) {
            if (previous_ != nullptr) ValdrenneSelectObject(dc_, previous_);
            ValdrenneDeleteDC(dc_);
        }
        if (bitmap_ != nullptr) ValdrenneDeleteObject(bitmap_);
    }
    ScreenKeep(const ScreenKeep&) = delete;
    ScreenKeep& operator=(const ScreenKeep&) = delete;
    void restore() const
    {
        HDC screen = screen_dc();
        if (kept_ && screen != nullptr)
            ValdrenneBitBlt(screen, 0, 0, global_screen_width, global_screen_height, dc_, 0, 0, SRCCOPY);
    }

private:
    static HDC screen_dc() { return g_graphics_pages[0] != nullptr ? g_graphics_pages[0]->dc : nullptr; }
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    bool kept_ = false;
};

int developer_saves_enabled()
{
    return valdrenne_cheat_enabled("EnableDebugMenu");
}

int text_menu_scaled(const char* text, int x, int y)
{
    return RunTextMenuAtScaled(text, x, y);
}

}  // namespace

int SaveSlotHoldsGame(int slot)
{
    const char digit = int_to_hex_digit(slot);
    if (digit == '\0') return 0;
    for (const char* extension : {"sve", "map", "fce"}) {
        char name[16];
        std::snprintf(name, sizeof name, "tolva%c.%s", digit, extension);
        if (FileExists(name)) return 1;
    }
    return 0;
}

int GetSaveDriveIndex()
{
    char folder[1024] = "";
    if (getcwd(folder, sizeof folder) == nullptr) folder[0] = '\0';
    return std::tolower(static_cast<unsigned char>(folder[0])) - 'a';
}

int BuildSaveGameFiles(const char* path, std::vector<SaveFileBytes>* files)
{
    BindAdventureSaveVariables();
    files->clear();
    SaveFileBytes game{save_path_with_extension(path, "SVE"), {}};
    std::vector<uint8_t> tail;
    if (!save_write_block_image(g_save_block_v1, &game.bytes) || !save_write_block_image(g_save_game_tail, &tail)) {
        g_save_errno = 1;
        return 0;
    }
    game.bytes.insert(game.bytes.end(), tail.begin(), tail.end());
    files->push_back(std::move(game));
    if (g_visagerie_page4_dib != nullptr) {
        SaveFileBytes portrait{save_path_with_extension(path, "fce"), {}};
        if (!encode_page(g_visagerie_page4_dib, kPortraitWidth, kPortraitHeight, &portrait.bytes)) {
            g_save_errno = 1;
            return 0;
        }
        files->push_back(std::move(portrait));
    }
    // The map goes last: its file is what marks a slot as holding a game, so it is put in place after the rest.
    if (g_duel_active == 0) {
        SaveFileBytes map{save_path_with_extension(path, "map"), {}};
        if (!encode_page(g_graphics_pages[2], kMapPictureWidth, kMapPictureHeight, &map.bytes)) {
            RunTextMenuAtScaled("Error writing map file.\n", 4, 64);
            g_save_errno = 1;
            return 0;
        }
        files->push_back(std::move(map));
    }
    return 1;
}

namespace {

// The save's files, with the slot's description among them when the player typed one for it.
int save_game_files(const char* path, int slot)
{
    std::vector<SaveFileBytes> files;
    if (!BuildSaveGameFiles(path, &files)) return 0;
    SaveFileBytes descriptions;
    if (LoadSaveDescriptionsForSave(slot, &descriptions)) files.insert(files.begin(), std::move(descriptions));
    global_saveload_loading = 0;
    if (!save_write_files_replacing(files.data(), static_cast<int>(files.size()))) {
        // The file that could not be written is the one the player can do something about (a folder in its way, a
        // file that cannot be replaced), whichever of the save's files it is.
        const int failed = g_save_failed_file >= 0 && g_save_failed_file < static_cast<int>(files.size()) ? g_save_failed_file : 0;
        const std::string file = save_file_open_path(files[static_cast<size_t>(failed)].path.c_str());
        g_save_failed_path = file;
        const char* why = valdrenne_write_failure_words(g_save_errno);
        std::fprintf(stderr, "valdrenne: the game was not saved: %s could not be written (%s); the previous save is kept\n",
                     file.c_str(), why);
        if (g_save_failure_quiet == 0)
            show_file_message("File Error: ", file, failure_line("The game was not saved", g_save_errno), slot == kAutomaticSaveSlot);
        return 0;
    }
    // A save without a portrait leaves no older portrait of the slot beside it to be loaded with it.
    if (g_visagerie_page4_dib == nullptr) {
        char old_portrait[VALDRENNE_PATH_BUFFER];
        valdrenne_prepare_open_path(save_file_open_path(save_path_with_extension(path, "fce").c_str()).c_str(), 0, old_portrait,
                                    sizeof old_portrait);
        std::remove(old_portrait);
    }
    return g_save_errno == 0 ? 1 : 0;
}

}  // namespace

int SaveGameToPath(const char* path)
{
    return save_game_files(path, -1);
}

int SaveGameWithMessage(const char* path)
{
    std::snprintf(g_ui_message_buffer, UI_MESSAGE_BUFFER_BYTES, " \n ... save in progress.\n");
    return SaveGameToPath(path);
}

int SaveGameToSlot(int slot)
{
    g_save_errno = 0;
    global_saveload_loading = 0;
    HideMouseCursorNested();
    char folder[1024] = "";
    if (g_save_path_needs_init == -1) {
        if (getcwd(folder, sizeof folder) == nullptr || folder[0] == '\0') folder[0] = 'c';
        g_save_file_path[0] = folder[0];
    }
    if (std::tolower(static_cast<unsigned char>(g_save_file_path[0])) == 'a' - 1) {
        ShowMouseCursorNested();
        return 0;
    }
    if (slot == -1) {
        ShowMouseCursorNested();
        slot = RunTextMenuAtScaled(g_ui_message_buffer, 48, 32);
        HideMouseCursorNested();
        if (slot < 0) {
            ShowMouseCursorNested();
            return 0;
        }
    }
    g_selected_save_slot_index = slot;
    save_set_slot_path(slot, "SVE");
    std::snprintf(g_ui_message_buffer, UI_MESSAGE_BUFFER_BYTES, " \n ... save in progress.\n");
    const int saved = save_game_files(g_save_file_path, slot);
    SettleLoadSaveDescription(slot, saved);
    if (saved) {
        std::snprintf(g_ui_message_buffer, UI_MESSAGE_BUFFER_BYTES, " Game has been saved.\n");
    } else {
        std::snprintf(g_ui_message_buffer, UI_MESSAGE_BUFFER_BYTES, " Game NOT saved.\n%s",
                      g_save_errno == 28 ? " Disk Full.\n" : g_save_errno == 13 ? " Write access denied.\n" : "");
        const PageBounds screen{0, 0, 0, global_screen_width, global_screen_height, 1, 15, 4, 0};
        FillGraphicsRect(&screen, 64, 127, 192, 34, 12);
    }
    std::strncat(g_ui_message_buffer, " Press key to continue.\n",
                 UI_MESSAGE_BUFFER_BYTES - std::strlen(g_ui_message_buffer) - 1);
    ShowMouseCursorNested();
    return saved;
}

int RunQuitQuestionAndSave(const char* question)
{
    ScreenKeep screen;
    const int leaving = RunTextMenuAtScaled(question, 100, 80) == 1 ? 1 : 0;
    screen.restore();
    // The quit question said the journey is kept: the save is made whether the player leaves or stays.
    g_save_failure_quiet = leaving;
    const int saved = SaveGameToSlot(3);
    g_save_failure_quiet = 0;
    if (saved || !leaving) return leaving;
    // The failed save's own marks (its result bar) go too: the question stands alone on the screen.
    screen.restore();
    const MessageFont font;
    std::snprintf(g_ui_message_buffer, UI_MESSAGE_BUFFER_BYTES, "%s%s\n%s%sLeave anyway?\n No, keep travelling\n Yes, leave without saving\n",
                  kQuitSaveFailedHeading, failed_save_place(kQuitSaveFailedHeading, g_save_failed_path, true, 100).c_str(),
                  wrap_to_message(failure_line("The journey could not be saved", g_save_errno), 100).c_str(),
                  wrap_to_message("The journey since the last save is not kept.", 100).c_str());
    const int anyway = RunTextMenuAtScaled(g_ui_message_buffer, 100, 80) == 1 ? 1 : 0;
    screen.restore();
    return anyway;
}

int ReadSaveGameFiles(const char* path, int with_map, SaveGameFiles* files, std::string* fault_file,
                      std::string* reason, bool* missing_file)
{
    BindAdventureSaveVariables();
    *files = SaveGameFiles{};
    *missing_file = false;
    const std::string game_path = save_path_with_extension(path, "SVE");
    *fault_file = save_file_open_path(game_path.c_str());
    FILE* probe = valdrenne_fopen(fault_file->c_str(), "rb");
    if (probe == nullptr) {
        *missing_file = true;
        *reason = "it is missing";
        return 0;
    }
    // The reader stops one byte past a whole save, so the size the message gives is the file's own.
    const long stored = std::fseek(probe, 0, SEEK_END) == 0 ? std::ftell(probe) : -1;
    valdrenne_fclose(probe);
    char why[160] = "it cannot be read whole";
    // A game file is the block with its tail, or the block alone when it was saved before the tail was kept.
    const bool read = save_read_file(game_path.c_str(), SAVE_GAME_FILE_BYTES, &files->game) != 0;
    if (!read || (files->game.size() != SAVE_BLOCK_V1_BYTES && files->game.size() != SAVE_GAME_FILE_BYTES)) {
        if (stored >= 0)
            std::snprintf(why, sizeof why, "it holds %ld bytes where a saved game holds %d", stored, SAVE_GAME_FILE_BYTES);
        *reason = why;
        return 0;
    }
    files->tail.assign(files->game.begin() + SAVE_BLOCK_V1_BYTES, files->game.end());
    files->game.resize(SAVE_BLOCK_V1_BYTES);
    if (!save_check_layout(g_save_block_v1, files->game.data(), files->game.size(), why, sizeof why) ||
        (!files->tail.empty() && !save_check_layout(g_save_game_tail, files->tail.data(), files->tail.size(), why, sizeof why))) {
        *reason = why;
        return 0;
    }
    if (with_map) {
        const std::string map_path = save_path_with_extension(path, "map");
        const Picture map = read_picture(map_path, kMapPictureWidth, kMapPictureHeight, &files->map);
        if (map != Picture::loaded) {
            *fault_file = save_file_open_path(map_path.c_str());
            *missing_file = map == Picture::missing;
            *reason = *missing_file ? "its world map picture is missing" : "its world map picture is damaged";
            return 0;
        }
        files->has_map = true;
    }
    const std::string portrait_path = save_path_with_extension(path, "fce");
    const Picture face = read_picture(portrait_path, kPortraitWidth, kPortraitHeight, &files->portrait);
    if (face == Picture::damaged) {
        *fault_file = save_file_open_path(portrait_path.c_str());
        *reason = "its portrait picture is damaged";
        return 0;
    }
    files->has_portrait = face == Picture::loaded;
    if (!files->has_portrait) files->missing_portrait = save_file_open_path(portrait_path.c_str());
    return 1;
}

int LoadGameFromPath(const char* path)
{
    SaveGameFiles files;
    std::string fault_file, reason;
    bool missing_file = false;
    if (!ReadSaveGameFiles(path, g_duel_active == 0, &files, &fault_file, &reason, &missing_file)) {
        std::fprintf(stderr, "valdrenne: the saved game %s is not loaded: %s\n", fault_file.c_str(), reason.c_str());
        show_file_message(missing_file ? "File Error: " : "Damaged Save File: ", fault_file,
                          missing_file ? "The saved game cannot be loaded: the file is missing."
                                       : "The saved game cannot be loaded: the file is damaged.");
        return 0;
    }
    // Everything was read and checked: from here on the game in memory is replaced.
    save_commit_block_v1_image(&files.game);
    if (!files.tail.empty())
        save_read_block_image(g_save_game_tail, &files.tail);
    else
        DeriveTailOfOlderSave();
    if (files.has_map && g_graphics_pages[2] != nullptr) {
        HideMouseCursorNested();
        copy_into_page(g_graphics_pages[2], files.map, kMapPictureWidth, kMapPictureHeight);
        ShowMouseCursorNested();
    }
    if (files.has_portrait) {
        install_portrait(&files.portrait);
        return 1;
    }
    // The game goes on with the default face in the portrait's place, and the player is told which file was lost.
    std::vector<uint8_t> stand_in;
    const bool stood_in = default_face(&stand_in);
    install_portrait(stood_in ? &stand_in : nullptr);
    std::fprintf(stderr, "valdrenne: the saved game's portrait %s is missing; %s\n", files.missing_portrait.c_str(),
                 stood_in ? "the default face stands in for it" : "the default face cannot be read either, so none is shown");
    show_file_message("Missing Portrait: ", files.missing_portrait,
                      stood_in ? "The game goes on with the default face." : "The game goes on without a portrait.");
    return 1;
}

int RunLoadGameMenu()
{
    return RunLoadSaveMenu(0);
}

int RunSaveMenuAndSelectSlot()
{
    return RunLoadSaveMenu(1);
}

int RestoreAdventureUiPaletteAndFocus()
{
    ValdrenneSetFocus(g_main_window_hwnd);
    LoadPcxPalette("advfac64.pic", PALETTE_TARGET_APPLY);
    g_advfac64_load_state = 0;
    ReadPalette("todpal.tr", nullptr);
    if (GraphicsPage* screen = g_graphics_pages[0]; screen != nullptr && screen->dc != nullptr) {
        SelectPalette(screen->dc, g_realized_palette_handle, FALSE);
        RealizePalette(screen->dc);
    }
    RecountDeckCardTotals();
    ClearInputAndWaitForMouseRelease();
    return 0;
}

void EnsureAdvfac64Loaded(int state)
{
    if (state == g_advfac64_load_state) return;
    LoadPcxPalette("advfac64.pic", PALETTE_TARGET_APPLY);
    g_advfac64_load_state = state;
}

int LoadStatWinDllExports()
{
    return 1;
}

void UnloadStatWinDllExports()
{
    statwin_shutdown();
}

void InstallAdventureSaveHooks()
{
    BindAdventureSaveVariables();
    static const SaveSlotHooks hooks = {LoadGameFromPath,   text_menu_scaled,      ShowMouseCursorNested,
                                        HideMouseCursorNested, GetSaveDriveIndex, LoadSaveEmptySlotText,
                                        developer_saves_enabled};
    save_set_slot_hooks(&hooks);
}
