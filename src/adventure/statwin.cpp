#include "adventure/statwin.h"

#include <SDL3/SDL.h>
#include <SDL3_image/SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "adventure/statwin_text.h"
#include "win32/asset_manager.h"
#include "win32/clock.h"
#include "win32/data_file_message.h"
#include "win32/file_io.h"
#include "win32/input_gestures.h"
#include "win32/magsnd_sdl_adapter.h"
#include "win32/sdl.h"
#include "win32/text_record.h"
#include "win32/winuser_pump.h"

const char* const g_statwin_texture_names[STATWIN_TEXTURES] = {
    "WIZBG.PNG",    "WHT-SPRT.PNG", "RED-SPRT.PNG", "BLU-SPRT.PNG", "GRN-SPRT.PNG", "BLK-SPRT.PNG", "S-WWIZY.PNG",
    "S-RWIZY.PNG",  "S-BUWIZY.PNG", "S-GWIZY.PNG",  "S-BKWIZY.PNG", "S-WWIZR.PNG",  "S-RWIZR.PNG",  "S-BUWIZR.PNG",
    "S-GWIZR.PNG",  "S-BKWIZR.PNG", "W-MANA.PNG",   "R-MANA.PNG",   "U-MANA.PNG",   "G-MANA.PNG",   "B-MANA.PNG",
    "1SKULLS.PNG",  "2SKULLS.PNG",  "3SKULLS.PNG",  "4SKULLS.PNG",  "5SKULLS.PNG",  "8SKULLS.PNG",  "12SKULLS.PNG",
};

namespace {

SDL_Renderer* g_renderer = nullptr;
StatwinFrameHook g_before_events = nullptr;
StatwinFrameHook g_before_present = nullptr;
StatwinData g_kept{};
bool g_has_data = false;
int g_show_count = 0;
int g_last_show_type = -1;

struct Rect {
    int x, y, w, h;
};

// Layout by display index, relative to the background's top-left.
constexpr Rect kFigure[5] = {{272, 60, 104, 300}, {376, 48, 136, 300}, {0, 48, 160, 300}, {160, 56, 104, 300}, {516, 48, 124, 300}};
constexpr Rect kBar[5] = {{330, 86, 60, 252}, {468, 80, 60, 260}, {0, 38, 80, 300}, {140, 38, 60, 300}, {580, 12, 60, 324}};
constexpr int kMana[5][2] = {{294, 30}, {428, 24}, {58, 12}, {184, 24}, {544, 12}};
constexpr Rect kSkulls[5] = {{260, 240, 120, 240}, {380, 240, 140, 240}, {0, 240, 140, 240}, {140, 240, 120, 240}, {520, 240, 120, 240}};
constexpr Rect kPieces[5][5] = {
    {{31, 13, 16, 15}, {3, 13, 18, 15}, {18, 4, 15, 16}, {9, 28, 17, 15}, {26, 27, 18, 17}},
    {{32, 10, 13, 14}, {4, 13, 14, 14}, {17, 13, 14, 14}, {8, 27, 15, 15}, {24, 25, 17, 17}},
    {{30, 18, 18, 15}, {0, 8, 19, 18}, {19, 1, 15, 18}, {6, 28, 19, 17}, {27, 31, 17, 16}},
    {{32, 15, 14, 16}, {4, 12, 14, 16}, {8, 5, 14, 13}, {8, 28, 16, 14}, {24, 28, 16, 15}},
    {{29, 8, 19, 19}, {0, 14, 17, 20}, {12, 0, 19, 21}, {0, 33, 26, 14}, {23, 29, 20, 16}},
};
// Where each standing wizard's words stand, left and right edge (relative to the background): the part of its place
// its figure takes, clear of the strength bars beside it.
constexpr int kColumn[5][2] = {{272, 370}, {392, 508}, {20, 138}, {160, 264}, {530, 620}};
// The words' faces, in pixels, and the gaps that part them from the scene and from each other.
constexpr int kWordSize = 13;
constexpr int kWordGap = 6;
// The output's margin at either side of the bands the legend and how to go on stand in, and the room a line keeps
// from its column's edges.
constexpr int kSideMargin = 20;
constexpr int kColumnInset = 3;
constexpr SDL_Color kNameInk{250, 222, 140, 255};
constexpr SDL_Color kFigureInk{232, 232, 232, 255};
constexpr SDL_Color kLegendInk{205, 205, 205, 255};
constexpr SDL_Color kGoOnInk{255, 255, 255, 255};

StatwinWords g_words;

constexpr const char* kRooms[5] = {"ROOM-WHT.PNG", "ROOM-RED.PNG", "ROOM-BLU.PNG", "ROOM-GRN.PNG", "ROOM-BLK.PNG"};
constexpr const char* kAnimations[5] = {"BUBBLES.WEBP", "FIRE.WEBP", "WATER.WEBP", "VINE.WEBP", "SMOKE.WEBP"};
constexpr int kAnimationAt[5][2] = {{140, 0}, {160, 0}, {212, 48}, {136, 12}, {200, 0}};

struct Scene {
    SDL_Texture* background = nullptr;
    SDL_Texture** table = nullptr;
    const StatwinData* data = nullptr;
    SDL_Texture* overlay = nullptr;
    int overlay_x = 0, overlay_y = 0;
    bool overlay_relative = false;
    const StatwinWriter* words = nullptr;
};

// A picture or scene of the window that cannot be shown leaves a gap the player sees: the file is named once for the
// run, as the data folder holds it and whether it is gone or damaged; SDL's reason is a detail.
void report_media(const char* name)
{
    static std::set<std::string> reported;
    if (!reported.insert(name).second) return;
    char relative[300], full[VALDRENNE_PATH_BUFFER];
    std::snprintf(relative, sizeof relative, "%s/%s", STATWIN_FOLDER, name);
    const bool joined = valdrenne_assets_join_path(full, sizeof full, relative);
    std::fprintf(stderr, "valdrenne: %s %s; the stats window shows nothing in its place\n", relative,
                 joined ? valdrenne_data_file_state(full) : "is missing from the data folder");
    SDL_Log("statwin: %s: %s", relative, SDL_GetError());
}

SDL_IOStream* open_media(const char* name)
{
    char relative[300], full[VALDRENNE_PATH_BUFFER];
    std::snprintf(relative, sizeof relative, "%s/%s", STATWIN_FOLDER, name);
    if (!valdrenne_assets_join_path(full, sizeof full, relative)) return nullptr;
    SDL_IOStream* io = valdrenne_open_file_io(full, "rb");
    if (io == nullptr) report_media(name);
    return io;
}

// The title the standings' background shows, "The Wizards", painted in gold across its top (the picture's pixels:
// centred on x 320, its letters within y 2 to 46): its ink, the picture's pixels near that gold, read from the
// picture once, to be told to the record of drawn text with each frame as the window's own lines are.
struct PictureTitle {
    bool read = false;
    RECT ink{};
    std::vector<uint8_t> coverage;
};
constexpr SDL_Rect kTitleBox{200, 2, 240, 44};
constexpr uint8_t kTitleGold[3] = {255, 214, 110};

const PictureTitle& standings_title()
{
    static PictureTitle title;
    if (title.read) return title;
    title.read = true;
    SDL_IOStream* io = open_media("WIZBG.PNG");
    SDL_Surface* loaded = io != nullptr ? IMG_Load_IO(io, true) : nullptr;
    SDL_Surface* rgba = loaded != nullptr ? SDL_ConvertSurface(loaded, SDL_PIXELFORMAT_RGBA32) : nullptr;
    SDL_DestroySurface(loaded);
    if (rgba == nullptr) return title;
    const auto gold = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= rgba->w || y >= rgba->h) return false;
        const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch + 4 * static_cast<size_t>(x);
        return std::abs(p[0] - kTitleGold[0]) <= 40 && std::abs(p[1] - kTitleGold[1]) <= 40 && std::abs(p[2] - kTitleGold[2]) <= 40;
    };
    RECT ink{kTitleBox.x + kTitleBox.w, kTitleBox.y + kTitleBox.h, kTitleBox.x, kTitleBox.y};
    for (int y = kTitleBox.y; y < kTitleBox.y + kTitleBox.h; ++y)
        for (int x = kTitleBox.x; x < kTitleBox.x + kTitleBox.w; ++x)
            if (gold(x, y)) ink = RECT{std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y), std::max<LONG>(ink.right, x + 1),
                                       std::max<LONG>(ink.bottom, y + 1)};
    if (ink.left < ink.right) {
        title.ink = ink;
        for (LONG y = ink.top; y < ink.bottom; ++y)
            for (LONG x = ink.left; x < ink.right; ++x) title.coverage.push_back(gold(x, y) ? 255 : 0);
    }
    SDL_DestroySurface(rgba);
    return title;
}

// Tells the record of drawn text the standings' title, the background drawn at (ox, oy) of the output.
void record_standings_title(int ox, int oy)
{
    const PictureTitle& title = standings_title();
    if (title.coverage.empty()) return;
    TextRecordScreenText seen;
    seen.text = "The Wizards";
    seen.ink = RECT{title.ink.left + ox, title.ink.top + oy, title.ink.right + ox, title.ink.bottom + oy};
    seen.coverage = title.coverage;
    seen.colour = 0xFF000000u | static_cast<uint32_t>(kTitleGold[2]) << 16 | static_cast<uint32_t>(kTitleGold[1]) << 8 | kTitleGold[0];
    seen.clip = RECT{kTitleBox.x + ox, kTitleBox.y + oy, kTitleBox.x + kTitleBox.w + ox, kTitleBox.y + kTitleBox.h + oy};
    seen.line_height = kTitleBox.h;
    valdrenne_text_record_frame_text(&seen);
}

SDL_Texture* load_texture(const char* name)
{
    if (g_renderer == nullptr) return nullptr;
    SDL_IOStream* io = open_media(name);
    if (io == nullptr) return nullptr;
    SDL_Texture* texture = IMG_LoadTexture_IO(g_renderer, io, true);
    if (texture == nullptr) report_media(name);
    return texture;
}

void free_table(SDL_Texture** table)
{
    for (int i = 0; i < STATWIN_TEXTURES; ++i) {
        if (table[i] != nullptr) SDL_DestroyTexture(table[i]);
        table[i] = nullptr;
    }
}

void output_size(int* w, int* h)
{
    int lw = 0, lh = 0;
    SDL_RendererLogicalPresentation mode = SDL_LOGICAL_PRESENTATION_DISABLED;
    if (SDL_GetRenderLogicalPresentation(g_renderer, &lw, &lh, &mode) && mode != SDL_LOGICAL_PRESENTATION_DISABLED && lw > 0) {
        *w = lw;
        *h = lh;
        return;
    }
    SDL_GetCurrentRenderOutputSize(g_renderer, w, h);
}

void draw_texture(SDL_Texture* texture, float x, float y, float w, float h)
{
    if (texture == nullptr) return;
    const SDL_FRect to{x, y, w, h};
    SDL_RenderTexture(g_renderer, texture, nullptr, &to);
}

// The output's size, the background's and the background's top-left on the output.
struct Frame {
    int ow = 640, oh = 480;
    float bw = 640, bh = 480;
    int ox = 0, oy = 0;
};

Frame frame_of(const Scene& scene)
{
    Frame f;
    output_size(&f.ow, &f.oh);
    if (scene.background != nullptr) SDL_GetTextureSize(scene.background, &f.bw, &f.bh);
    f.ox = (f.ow - static_cast<int>(f.bw)) / 2;
    f.oy = (f.oh - static_cast<int>(f.bh)) / 2;
    return f;
}

// The band across the output a line or a block of lines of the window is laid out in: its lines' rows and half a
// gap above and below, between the output's side margins.
SDL_Rect band(const Frame& f, int top, int rows)
{
    return SDL_Rect{kSideMargin, top - kWordGap / 2, f.ow - 2 * kSideMargin, rows + kWordGap};
}

// The line that says how to go on, under the scene (over its foot when the output has no room below it).
void write_go_on(StatwinWriter& writer, const Frame& f, int y)
{
    const int lh = writer.line_height();
    const int top = std::min(y, f.oh - lh - 4);
    writer.add(g_words.go_on, false, f.ow / 2.0f, static_cast<float>(top), kGoOnInk, band(f, top, lh));
}

// The standings' words: each standing wizard's name over its place, its figures, the legend and how to go on under
// the hall. The hall itself holds no word but its title: names and figures in it would cover its figures and bars.
// Each stands in its wizard's column: the name in the column's part above the hall, the figures in its part below
// it; the legend and how to go on in bands across the output.
void write_standings(StatwinWriter& writer, const Frame& f, const StatwinData& data)
{
    const int lh = writer.line_height();
    const std::string* labels[3] = {&g_words.strength, &g_words.wins, &g_words.towns};
    std::vector<std::string> legend;
    for (const std::string& line : g_words.legend)
        for (const std::string& part : writer.wrap(line, false, f.ow - 2 * kSideMargin - 2 * kColumnInset)) legend.push_back(part);
    // Below the hall: three figure lines, the legend after a gap, how to go on after another.
    const int below = 3 * lh + kWordGap + static_cast<int>(legend.size()) * lh + kWordGap + lh;
    const int top = std::max(0, std::min(f.oy + static_cast<int>(f.bh) + kWordGap, f.oh - below - 4));
    for (int d = 0; d < 5; ++d) {
        if (data.strength[d] == 0) continue;
        const int left = f.ox + kColumn[d][0], width = kColumn[d][1] - kColumn[d][0];
        const float centre = left + width / 2.0f;
        // A name too wide for its column is written in two lines, read as the one name it is.
        const std::vector<std::string> name = writer.wrap(g_words.names[d], true, width - 2 * kColumnInset);
        const int rows = static_cast<int>(name.size()) * lh;
        const int y = std::max(2, f.oy - kWordGap - rows);
        writer.add_lines(g_words.names[d], name, true, centre, static_cast<float>(y), kNameInk,
                         SDL_Rect{left, 0, width, std::max(f.oy, y + rows + kWordGap / 2)});
        const SDL_Rect figures_box{left, top - kWordGap / 2, width, 3 * lh + kWordGap};
        const int figures[3] = {data.strength[d], data.wins[d], data.towns[d] & 0x1F};
        for (int k = 0; k < 3; ++k)
            if (!labels[k]->empty())
                writer.add(*labels[k] + " " + std::to_string(figures[k]), false, centre, static_cast<float>(top + k * lh), kFigureInk,
                           figures_box);
    }
    int y = top + 3 * lh + kWordGap;
    const SDL_Rect legend_box = band(f, y, static_cast<int>(legend.size()) * lh);
    for (const std::string& line : legend) {
        writer.add(line, false, f.ow / 2.0f, static_cast<float>(y), kLegendInk, legend_box);
        y += lh;
    }
    write_go_on(writer, f, y + kWordGap);
}

void render_scene(const Scene& scene)
{
    const Frame f = frame_of(scene);
    const int ow = f.ow, oh = f.oh;
    const float bw = f.bw, bh = f.bh;
    const int ox = f.ox, oy = f.oy;
    if (valdrenne_text_record_active()) valdrenne_text_record_frame_begin();
    SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_renderer);
    draw_texture(scene.background, static_cast<float>(ox), static_cast<float>(oy), bw, bh);
    if (scene.table != nullptr && valdrenne_text_record_active()) record_standings_title(ox, oy);
    if (scene.table != nullptr && scene.data != nullptr) {
        for (int d = 0; d < 5; ++d) {
            const StatwinData& w = *scene.data;
            if (w.strength[d] == 0) continue;
            const int pieces = StatwinManaPieces(w.towns[d]);
            SDL_Texture* mana = scene.table[16 + d];
            for (int k = 0; k < pieces && mana != nullptr; ++k) {
                const Rect& p = kPieces[d][k];
                const SDL_FRect from{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.w), static_cast<float>(p.h)};
                const SDL_FRect to{static_cast<float>(kMana[d][0] + p.x + ox), static_cast<float>(kMana[d][1] + p.y + oy),
                                   static_cast<float>(p.w), static_cast<float>(p.h)};
                SDL_RenderTexture(g_renderer, mana, &from, &to);
            }
            const Rect& f = kFigure[d];
            draw_texture(scene.table[1 + d], static_cast<float>(f.x + ox), static_cast<float>(f.y + oy), static_cast<float>(f.w),
                         static_cast<float>(f.h));
            const Rect& b = kBar[d];
            draw_texture(scene.table[6 + d], static_cast<float>(b.x + ox), static_cast<float>(b.y + oy), static_cast<float>(b.w),
                         static_cast<float>(b.h));
            const int cut = StatwinBarCut(b.h, w.strength[d]);
            if (b.h - cut > 0 && scene.table[11 + d] != nullptr) {
                float tw = 0, th = 0;
                SDL_GetTextureSize(scene.table[11 + d], &tw, &th);
                const float scale = th / static_cast<float>(b.h);
                const SDL_FRect from{0, cut * scale, tw, (b.h - cut) * scale};
                const SDL_FRect to{static_cast<float>(b.x + ox), static_cast<float>(b.y + cut + oy), static_cast<float>(b.w),
                                   static_cast<float>(b.h - cut)};
                SDL_RenderTexture(g_renderer, scene.table[11 + d], &from, &to);
            }
            const int skull = StatwinSkullEntry(w.wins[d]);
            if (skull >= 0 && scene.table[skull] != nullptr) {
                const Rect& s = kSkulls[d];
                float tw = 0, th = 0;
                SDL_GetTextureSize(scene.table[skull], &tw, &th);
                const SDL_FRect from{static_cast<float>(s.x), 0, static_cast<float>(s.w), th};
                const SDL_FRect to{static_cast<float>(s.x + ox), static_cast<float>(s.y + oy), static_cast<float>(s.w), th};
                SDL_RenderTexture(g_renderer, scene.table[skull], &from, &to);
            }
        }
    }
    if (scene.overlay != nullptr) {
        float w = 0, h = 0;
        SDL_GetTextureSize(scene.overlay, &w, &h);
        const int x = scene.overlay_x + (scene.overlay_relative ? ox : 0);
        const int y = scene.overlay_y + (scene.overlay_relative ? oy : 0);
        draw_texture(scene.overlay, static_cast<float>(x), static_cast<float>(y), w, h);
    }
    if (scene.words != nullptr) scene.words->draw(ow, oh);
    if (g_before_present != nullptr) g_before_present(g_renderer);
    SDL_RenderPresent(g_renderer);
}

// The window's frame on the window, and whether the scene changed since it went up (its first frame, an animation's
// next picture).
FrameShownRecord g_frame;
bool g_scene_changed = true;
// Whether the last look at the input found events.
bool g_events_came = false;

// A new scene: its first frame goes up at once.
void scene_comes()
{
    g_frame = FrameShownRecord{};
    g_scene_changed = true;
}

// The round's frame: put up when the scene changed or the window needs one (a scripted run's, at every round), and
// counted on view either way; then the rest until the next input, the animation's next picture (next_change_ms, 0:
// none) or the frame due again. A window that stood still used to draw and present its whole scene every millisecond.
void show_round(const Scene& scene, uint64_t next_change_ms)
{
    const bool shown = g_scene_changed || valdrenne_win32_frame_forced(&g_frame) || valdrenne_win32_paced();
    if (shown) {
        render_scene(scene);
        valdrenne_win32_frame_put_up(&g_frame);
        g_scene_changed = false;
    }
    valdrenne_input_frame_presented();
    valdrenne_win32_frame_counted(&g_frame);
    uint64_t due = valdrenne_win32_frame_due_ms(&g_frame);
    if (next_change_ms != 0) due = due == 0 ? next_change_ms : std::min(due, next_change_ms);
    valdrenne_win32_pump_rest(1, g_events_came || shown, due, 0);
}

// The text a key press typed comes as events right behind it: the key that closes the window is the window's, and
// its letter must not reach the screen that follows as a key of its own (a 'd' that leaves this window would leave
// the statistics under it too). What comes after it stays for that screen.
void drop_text_of_the_key()
{
    SDL_Event next;
    while (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_EVENT_FIRST, SDL_EVENT_LAST) == 1 &&
           (next.type == SDL_EVENT_TEXT_INPUT || next.type == SDL_EVENT_TEXT_EDITING))
        SDL_PeepEvents(&next, 1, SDL_GETEVENT, next.type, next.type);
}

// Input for the window: 1 a key press or a mouse button release ends it, 2 a quit request (put back), 0 nothing.
int poll_input()
{
    if (g_before_events != nullptr) g_before_events(g_renderer);
    g_events_came = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        g_events_came = true;
        valdrenne_win32_note_window_event(&event);
        if (event.type == SDL_EVENT_QUIT || event.type == SDL_EVENT_WINDOW_CLOSE_REQUESTED) {
            SDL_PushEvent(&event);
            return 2;
        }
        // The input layer's rules, as for every screen: a held key's repeats and the release of a click given to
        // the screen before (or of a double click's second press) are no answer here.
        if (event.type == SDL_EVENT_KEY_DOWN) {
            drop_text_of_the_key();
            // A press given before the window was on view is left, with its repeats, to what showed then.
            if (valdrenne_input_view_pending()) {
                valdrenne_input_gesture_drops(&event);
                continue;
            }
            if (valdrenne_input_key_event_refused(&event)) continue;
            return 1;
        }
        uint32_t tag = 0;
        if (valdrenne_input_gesture_drops(&event, &tag)) continue;
        if (event.type == SDL_EVENT_MOUSE_BUTTON_UP && valdrenne_input_gesture_message_drops(tag, 0) == 0) return 1;
    }
    return 0;
}

// Each round reads the input given while the frame before showed, then presents its own frame, as the pumps do: what
// came before the window's first frame was given before it was on view (the input layer drops it).
void wait_on_scene(const Scene& scene)
{
    g_scene_changed = true;
    for (;;) {
        valdrenne_win32_pump_began();
        if (poll_input() != 0) return;
        show_round(scene, 0);
    }
}

void play_sound(const char* name, int slot, bool loop)
{
    char path[300];
    std::snprintf(path, sizeof path, "x:%s\\%s", STATWIN_FOLDER, name);
    sound_unload(slot);
    if (sound_load(path, slot, nullptr) != 0) return;
    SoundParams p{};
    p.volume = 400;
    p.flags = loop ? 1u : 0u;
    sound_play(slot, &p);
}

void stop_sound(int slot)
{
    sound_stop(slot);
    sound_unload(slot);
}

// 0 failed, 1 ended without input, 2 ended by input.
int run_animation(const char* name, Scene& scene)
{
    SDL_IOStream* io = open_media(name);
    if (io == nullptr) return 0;
    IMG_Animation* animation = IMG_LoadAnimationTyped_IO(io, true, "WEBP");
    if (animation == nullptr || animation->count <= 0) {
        report_media(name);
        if (animation != nullptr) IMG_FreeAnimation(animation);
        return 0;
    }
    char sound[300];
    std::snprintf(sound, sizeof sound, "%s", name);
    char* dot = std::strrchr(sound, '.');
    if (dot != nullptr) std::snprintf(dot, sizeof sound - static_cast<size_t>(dot - sound), ".WAV");
    play_sound(sound, STATWIN_EFFECT_SLOT, false);
    int result = 1, index = -1;
    uint64_t until = 0;
    SDL_Texture* texture = nullptr;
    for (;;) {
        valdrenne_win32_pump_began();
        const uint64_t now = valdrenne_clock_ms();
        if ((index < 0 || now >= until) && index + 1 < animation->count) {
            ++index;
            SDL_Texture* next = SDL_CreateTextureFromSurface(g_renderer, animation->frames[index]);
            if (next == nullptr) {
                result = 1;
                break;
            }
            SDL_SetTextureBlendMode(next, SDL_BLENDMODE_BLEND);
            if (texture != nullptr) SDL_DestroyTexture(texture);
            texture = next;
            scene.overlay = texture;
            g_scene_changed = true;
            const int delay = animation->delays != nullptr ? animation->delays[index] : 0;
            until = now + static_cast<uint64_t>(delay > 0 ? delay : STATWIN_DEFAULT_FRAME_MS);
        } else if (index + 1 >= animation->count && now >= until) {
            break;  // the last frame has had its time
        }
        if (poll_input() != 0) {
            result = 2;
            break;
        }
        show_round(scene, until);
    }
    scene.overlay = nullptr;
    g_scene_changed = true;
    stop_sound(STATWIN_EFFECT_SLOT);
    if (texture != nullptr) SDL_DestroyTexture(texture);
    IMG_FreeAnimation(animation);
    return result;
}

void prefetch(const char* name)
{
    char relative[300];
    std::snprintf(relative, sizeof relative, "%s/%s", STATWIN_FOLDER, name);
    valdrenne_assets_prefetch(relative);
}

}  // namespace

// ---- figures ----------------------------------------------------------------------------------------------------------

int StatwinBarCut(int bar_height, int strength)
{
    int cut = bar_height - strength * bar_height / 30;
    return cut < 0 ? 0 : cut > bar_height ? bar_height : cut;
}

int StatwinSkullEntry(int wins)
{
    if (wins <= 0) return -1;
    const int k = wins <= 4 ? wins - 1 : wins <= 7 ? 4 : wins <= 11 ? 5 : 6;
    return 21 + k;
}

int StatwinManaPieces(int towns)
{
    const int n = towns & 0x1F;
    return n < 5 ? n : 5;
}

namespace {

void copy_place(const Rect (&table)[5], int display_index, int* place)
{
    const Rect r = display_index >= 0 && display_index < 5 ? table[display_index] : Rect{0, 0, 0, 0};
    place[0] = r.x;
    place[1] = r.y;
    place[2] = r.w;
    place[3] = r.h;
}

}  // namespace

void StatwinFigurePlace(int display_index, int* place)
{
    copy_place(kFigure, display_index, place);
}

void StatwinBarPlace(int display_index, int* place)
{
    copy_place(kBar, display_index, place);
}

void StatwinSkullBand(int display_index, int* place)
{
    copy_place(kSkulls, display_index, place);
}

int StatwinDisplayIndexOfColour(int colour)
{
    static const int kIndex[6] = {-1, 4, 2, 3, 1, 0};
    return colour >= 1 && colour <= 5 ? kIndex[colour] : -1;
}

int StatwinMovieFileName(const char* name, char* out, int size)
{
    if (name == nullptr || out == nullptr || size <= 0) return 0;
    const char* base = std::strrchr(name, '\\');
    if (base == nullptr) base = std::strrchr(name, '/');
    base = base != nullptr ? base + 1 : name;
    char stem[260];
    std::snprintf(stem, sizeof stem, "%s", base);
    if (char* dot = std::strrchr(stem, '.')) *dot = '\0';
    const int n = std::snprintf(out, static_cast<size_t>(size), "%s.WEBP", stem);
    return n > 0 && n < size ? 1 : 0;
}

// ---- entries ------------------------------------------------------------------------------------------------------------

void statwin_set_words(const StatwinWords& words)
{
    g_words = words;
}

const StatwinWords& statwin_words()
{
    return g_words;
}

void statwin_set_renderer(SDL_Renderer* renderer)
{
    g_renderer = renderer;
}

void statwin_set_frame_hooks(StatwinFrameHook before_events, StatwinFrameHook before_present)
{
    g_before_events = before_events;
    g_before_present = before_present;
}

int statwin_init(const StatwinData* data)
{
    if (data == nullptr) return 1;
    g_kept = *data;
    g_has_data = true;
    return 0;
}

void statwin_show(const StatwinData* data, int type)
{
    if (data == nullptr && !g_has_data) return;
    if (data != nullptr) statwin_init(data);
    ++g_show_count;
    g_last_show_type = type;
    if (g_renderer == nullptr) return;
    // The window comes: a screen of its own.
    valdrenne_input_screen_changed();
    scene_comes();
    SDL_Texture* table[STATWIN_TEXTURES] = {};
    for (int i = 0; i < STATWIN_TEXTURES; ++i) table[i] = load_texture(g_statwin_texture_names[i]);
    if (table[0] == nullptr) {
        free_table(table);
        return;
    }
    const int c = g_kept.event_colour <= 4 ? g_kept.event_colour : 0;
    StatwinWriter writer(g_renderer, kWordSize);
    if (type == 1 && g_kept.strength[c] == 0) {
        Scene scene;
        scene.background = load_texture(kRooms[c]);
        scene.overlay_x = kAnimationAt[c][0];
        scene.overlay_y = kAnimationAt[c][1];
        scene.overlay_relative = true;
        // The room waits for the player once its animation has played: it says so from the start.
        const Frame f = frame_of(scene);
        write_go_on(writer, f, f.oy + static_cast<int>(f.bh) + 2 * kWordGap);
        scene.words = &writer;
        if (run_animation(kAnimations[c], scene) != 2) wait_on_scene(scene);
        if (scene.background != nullptr) SDL_DestroyTexture(scene.background);
    } else {
        Scene scene;
        scene.background = table[0];
        scene.table = table;
        scene.data = &g_kept;
        write_standings(writer, frame_of(scene), g_kept);
        scene.words = &writer;
        play_sound("STATSCRN.WAV", STATWIN_MUSIC_SLOT, true);
        wait_on_scene(scene);
        stop_sound(STATWIN_MUSIC_SLOT);
    }
    free_table(table);
}

int statwin_play_video(const char* name, int x, int y)
{
    if (name == nullptr || g_renderer == nullptr) return 1;
    char file[270];
    if (!StatwinMovieFileName(name, file, sizeof file)) return 4;
    valdrenne_input_screen_changed();
    scene_comes();
    Scene scene;
    scene.overlay_x = x;
    scene.overlay_y = y;
    return run_animation(file, scene) == 0 ? 4 : 0;
}

void statwin_prefetch_wizard_defeat_media(int colour)
{
    const int d = StatwinDisplayIndexOfColour(colour);
    if (d < 0) return;
    prefetch(kAnimations[d]);
    char sound[64];
    std::snprintf(sound, sizeof sound, "%s", kAnimations[d]);
    if (char* dot = std::strrchr(sound, '.')) std::snprintf(dot, sizeof sound - static_cast<size_t>(dot - sound), ".WAV");
    prefetch(sound);
}

void statwin_prefetch_quilmar_defeat_media()
{
    prefetch("Qzvend.WEBP");
    prefetch("Qzvend.WAV");
}

const StatwinData* statwin_kept_data()
{
    return g_has_data ? &g_kept : nullptr;
}

int statwin_show_count()
{
    return g_show_count;
}

int statwin_last_show_type()
{
    return g_last_show_type;
}

void statwin_shutdown()
{
    g_has_data = false;
    g_kept = StatwinData{};
}
