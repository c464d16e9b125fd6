#include "host/input_script.h"

#include "win32/clock.h"
#include "win32/input_gestures.h"
#include "win32/text_record.h"
#include "win32/text_record_file.h"
#include "win32/winuser_pump.h"
#include "win32/winuser_runtime.h"

#include <SDL3/SDL.h>
#include <SDL3_image/SDL_image.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum class StepKind { Key, KeyDown, KeyUp, Text, Move, Click, Down, Up, Wheel, Wait, Screenshot, Record, UnderBox, Quit, Close };

struct ScriptStep {
    StepKind kind;
    int line;
    SDL_Keycode key = SDLK_UNKNOWN;
    std::string text;  // typed text, or the screenshot's path
    float x = 0, y = 0;
    float wheel = 0;
    uint8_t button = SDL_BUTTON_LEFT;
    uint8_t clicks = 1;
    long frames = 1;
};

struct ScriptState {
    std::vector<ScriptStep> steps;
    size_t next = 0;
    long waiting = 0;  // frames still to skip for the current wait step
    long frames = 0;
    long budget = 0;
    uint32_t frame_ms = 0;  // virtual milliseconds each frame lasts; 0 leaves the clock alone
    SDL_Keymod held_modifiers = SDL_KMOD_NONE;
    bool screenshot_pending = false;
    std::string screenshot_path;
    std::string record_path;  // the text record of the next frame presented goes there, its screenshot beside it
    std::string fresh_path;   // the same screen drawn fresh (every window painted anew) in the frame after a record
    // Where the next message box writes the last frame presented before it (what stands under the box), and that
    // frame as each present leaves it until the box comes: its pixels and the texts the record says it shows.
    std::string underbox_path;
    std::vector<uint8_t> underbox_rgba;
    int underbox_width = 0, underbox_height = 0;
    std::vector<TextSeen> underbox_texts;
};

ScriptState g_script;

// While steps are left the pumps keep their pace (a step waits for frames, and each pump call is one), and while a
// frame waits to be recorded.
void keep_pace_while_steps_left()
{
    const bool recording = !g_script.underbox_path.empty() || !g_script.fresh_path.empty() || !g_script.record_path.empty() ||
                           g_script.screenshot_pending;
    valdrenne_win32_set_scripted_pace(g_script.next < g_script.steps.size() || g_script.waiting > 0 || recording ? 1 : 0);
}

void set_error(char* error, size_t size, int line, const char* reason)
{
    if (error != nullptr && size > 0) std::snprintf(error, size, "input script line %d: %s", line, reason);
}

bool parse_number(const std::string& word, float* value)
{
    if (word.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(word.c_str(), &end);
    if (errno != 0 || end == nullptr || *end != '\0') return false;
    *value = static_cast<float>(v);
    return true;
}

bool parse_button(const std::string& word, uint8_t* button)
{
    if (word == "left") *button = SDL_BUTTON_LEFT;
    else if (word == "right") *button = SDL_BUTTON_RIGHT;
    else if (word == "middle") *button = SDL_BUTTON_MIDDLE;
    else return false;
    return true;
}

std::string trim(const std::string& s)
{
    size_t begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    size_t end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

// Parses one non-empty line; false with a reason on a line that is not a step.
bool parse_step(const std::string& line, int number, ScriptStep* step, const char** reason)
{
    std::string command = line.substr(0, line.find_first_of(" \t"));
    std::string rest = trim(line.substr(command.size()));
    std::istringstream words(rest);
    std::vector<std::string> args;
    for (std::string w; words >> w;) args.push_back(w);
    step->line = number;
    *reason = "wrong arguments";

    auto key_step = [&](StepKind kind) {
        step->kind = kind;
        if (rest.empty()) return false;
        step->key = SDL_GetKeyFromName(rest.c_str());
        if (step->key == SDLK_UNKNOWN) {
            *reason = "unknown key name";
            return false;
        }
        return true;
    };
    auto point = [&](size_t at) {
        return args.size() > at + 1 && parse_number(args[at], &step->x) && parse_number(args[at + 1], &step->y);
    };

    if (command == "key") return key_step(StepKind::Key);
    if (command == "keydown") return key_step(StepKind::KeyDown);
    if (command == "keyup") return key_step(StepKind::KeyUp);
    if (command == "text") {
        step->kind = StepKind::Text;
        step->text = rest;
        return !rest.empty();
    }
    if (command == "move") {
        step->kind = StepKind::Move;
        return args.size() == 2 && point(0);
    }
    if (command == "click" || command == "down" || command == "up") {
        step->kind = command == "click" ? StepKind::Click : command == "down" ? StepKind::Down : StepKind::Up;
        if (args.size() < 2 || args.size() > (command == "click" ? 4u : 3u) || !point(0)) return false;
        if (args.size() >= 3 && !parse_button(args[2], &step->button)) return false;
        if (args.size() == 4) {
            float clicks;
            if (!parse_number(args[3], &clicks) || clicks < 1 || clicks > 255) return false;
            step->clicks = static_cast<uint8_t>(clicks);
        }
        return true;
    }
    if (command == "wheel") {
        step->kind = StepKind::Wheel;
        return args.size() == 3 && point(0) && parse_number(args[2], &step->wheel);
    }
    if (command == "wait") {
        step->kind = StepKind::Wait;
        float frames;
        if (args.size() != 1 || !parse_number(args[0], &frames) || frames < 1) return false;
        step->frames = static_cast<long>(frames);
        return true;
    }
    if (command == "screenshot") {
        step->kind = StepKind::Screenshot;
        step->text = rest;
        return true;
    }
    if (command == "record") {
        step->kind = StepKind::Record;
        step->text = rest;
        return !rest.empty();
    }
    if (command == "underbox") {
        step->kind = StepKind::UnderBox;
        step->text = rest;
        return !rest.empty();
    }
    if (command == "quit" || command == "close") {
        step->kind = command == "quit" ? StepKind::Quit : StepKind::Close;
        return args.empty();
    }
    *reason = "unknown step";
    return false;
}

SDL_Keymod modifier_of(SDL_Keycode key)
{
    switch (key) {
    case SDLK_LSHIFT: return SDL_KMOD_LSHIFT;
    case SDLK_RSHIFT: return SDL_KMOD_RSHIFT;
    case SDLK_LCTRL: return SDL_KMOD_LCTRL;
    case SDLK_RCTRL: return SDL_KMOD_RCTRL;
    case SDLK_LALT: return SDL_KMOD_LALT;
    case SDLK_RALT: return SDL_KMOD_RALT;
    default: return SDL_KMOD_NONE;
    }
}

SDL_WindowID window_id(SDL_Renderer* renderer)
{
    SDL_Window* window = renderer != nullptr ? SDL_GetRenderWindow(renderer) : nullptr;
    return window != nullptr ? SDL_GetWindowID(window) : 0;
}

void push_key(SDL_Renderer* renderer, SDL_Keycode key, bool down)
{
    SDL_Keymod modifier = modifier_of(key);
    if (modifier != SDL_KMOD_NONE) {
        g_script.held_modifiers = down ? SDL_Keymod(g_script.held_modifiers | modifier)
                                       : SDL_Keymod(g_script.held_modifiers & ~modifier);
        // Pushed events leave SDL's own keyboard state alone; the layer's key-state queries read it.
        SDL_SetModState(g_script.held_modifiers);
    }
    SDL_Event event;
    SDL_zero(event);
    event.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
    event.key.windowID = window_id(renderer);
    event.key.key = key;
    event.key.scancode = SDL_GetScancodeFromKey(key, nullptr);
    event.key.mod = g_script.held_modifiers;
    event.key.down = down;
    SDL_PushEvent(&event);
}

void window_point(SDL_Renderer* renderer, float x, float y, float* wx, float* wy)
{
    if (renderer == nullptr || !SDL_RenderCoordinatesToWindow(renderer, x, y, wx, wy)) {
        *wx = x;
        *wy = y;
    }
}

void push_motion(SDL_Renderer* renderer, float x, float y)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_EVENT_MOUSE_MOTION;
    event.motion.windowID = window_id(renderer);
    window_point(renderer, x, y, &event.motion.x, &event.motion.y);
    SDL_PushEvent(&event);
}

void push_button(SDL_Renderer* renderer, const ScriptStep& step, bool down)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
    event.button.windowID = window_id(renderer);
    event.button.button = step.button;
    event.button.down = down;
    event.button.clicks = step.clicks;
    window_point(renderer, step.x, step.y, &event.button.x, &event.button.y);
    SDL_PushEvent(&event);
}

void push_step(SDL_Renderer* renderer, const ScriptStep& step)
{
    SDL_Event event;
    SDL_zero(event);
    switch (step.kind) {
    case StepKind::Key:
        push_key(renderer, step.key, true);
        push_key(renderer, step.key, false);
        break;
    case StepKind::KeyDown:
        push_key(renderer, step.key, true);
        break;
    case StepKind::KeyUp:
        push_key(renderer, step.key, false);
        break;
    case StepKind::Text:
        // The text stays with the script, which outlives the event.
        event.type = SDL_EVENT_TEXT_INPUT;
        event.text.windowID = window_id(renderer);
        event.text.text = step.text.c_str();
        SDL_PushEvent(&event);
        break;
    case StepKind::Move:
        push_motion(renderer, step.x, step.y);
        break;
    case StepKind::Click:
        push_motion(renderer, step.x, step.y);
        push_button(renderer, step, true);
        push_button(renderer, step, false);
        break;
    case StepKind::Down:
    case StepKind::Up:
        push_motion(renderer, step.x, step.y);
        push_button(renderer, step, step.kind == StepKind::Down);
        break;
    case StepKind::Wheel:
        push_motion(renderer, step.x, step.y);
        event.type = SDL_EVENT_MOUSE_WHEEL;
        event.wheel.windowID = window_id(renderer);
        event.wheel.y = step.wheel;
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        window_point(renderer, step.x, step.y, &event.wheel.mouse_x, &event.wheel.mouse_y);
        SDL_PushEvent(&event);
        break;
    case StepKind::Wait:
        g_script.waiting = step.frames - 1;
        break;
    case StepKind::Screenshot: {
        const char* from_environment = SDL_getenv("VALDRENNE_SCREENSHOT");
        g_script.screenshot_path = !step.text.empty() ? step.text : from_environment != nullptr ? from_environment : "";
        if (g_script.screenshot_path.empty())
            std::fprintf(stderr, "valdrenne: input script line %d: no screenshot path\n", step.line);
        else
            g_script.screenshot_pending = true;
        break;
    }
    case StepKind::Record:
        g_script.record_path = step.text;
        break;
    case StepKind::UnderBox:
        g_script.underbox_path = step.text;
        g_script.underbox_rgba.clear();
        g_script.underbox_texts.clear();
        break;
    case StepKind::Quit:
        event.type = SDL_EVENT_QUIT;
        SDL_PushEvent(&event);
        break;
    case StepKind::Close:
        event.type = SDL_EVENT_WINDOW_CLOSE_REQUESTED;
        event.window.windowID = window_id(renderer);
        SDL_PushEvent(&event);
        break;
    }
}

}  // namespace

int valdrenne_input_script_load_text(const char* text, char* error, size_t error_size)
{
    std::vector<ScriptStep> steps;
    std::istringstream lines(text != nullptr ? text : "");
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        ScriptStep step{};
        const char* reason = "";
        if (!parse_step(line, number, &step, &reason)) {
            set_error(error, error_size, number, reason);
            return 0;
        }
        steps.push_back(std::move(step));
    }
    // The record of drawn text runs from the first frame on only for a script that asks for it: texts drawn
    // before it starts are not known.
    bool records = false;
    for (const ScriptStep& step : steps) records |= step.kind == StepKind::Record || step.kind == StepKind::UnderBox;
    if (records) valdrenne_text_record_start();
    g_script.steps = std::move(steps);
    g_script.next = 0;
    g_script.waiting = 0;
    keep_pace_while_steps_left();
    return 1;
}

namespace {

// The file whose presence holds the program on the next animation's frame (VALDRENNE_TEST_HOLD_AT_ANIMATION).
std::string g_hold_at_animation;

// At an animation's second frame (the first may be the picture before it), when the file is there: it goes, and the
// program stops itself, as a busy machine holds a program, with the frame on the screen. A real-window test that
// creates the file before the step that starts the animation finds the program held on that animation, whatever the
// machine's speed, and sends it on (SIGCONT) once it has given its input.
void hold_at_animation(int frame)
{
    if (frame != 2 || g_hold_at_animation.empty() || unlink(g_hold_at_animation.c_str()) != 0) return;
    raise(SIGSTOP);
}

}  // namespace

int valdrenne_input_script_load_from_environment(char* error, size_t error_size)
{
    const char* hold = SDL_getenv("VALDRENNE_TEST_HOLD_AT_ANIMATION");
    if (hold != nullptr && *hold != '\0') {
        g_hold_at_animation = hold;
        valdrenne_input_set_animation_hook(hold_at_animation);
    }
    const char* budget = SDL_getenv("VALDRENNE_FRAME_BUDGET");
    if (budget != nullptr && *budget != '\0') {
        char* end = nullptr;
        long frames = std::strtol(budget, &end, 10);
        if (end == nullptr || *end != '\0' || frames <= 0) {
            if (error != nullptr && error_size > 0)
                std::snprintf(error, error_size, "VALDRENNE_FRAME_BUDGET is not a positive number: %s", budget);
            return 0;
        }
        g_script.budget = frames;
    }
    const char* frame_ms = std::getenv("VALDRENNE_FRAME_MS");
    if (frame_ms != nullptr && *frame_ms != '\0') {
        char* end = nullptr;
        long ms = std::strtol(frame_ms, &end, 10);
        if (end == nullptr || *end != '\0' || ms <= 0 || ms > 1000) {
            if (error != nullptr && error_size > 0)
                std::snprintf(error, error_size, "VALDRENNE_FRAME_MS is not a number from 1 to 1000: %s", frame_ms);
            return 0;
        }
        // Each read moves too, so a loop that waits on the clock without pumping still ends.
        g_script.frame_ms = static_cast<uint32_t>(ms);
        valdrenne_clock_set_virtual(1000, 1);
    }
    const char* path = SDL_getenv("VALDRENNE_INPUT_SCRIPT");
    if (path == nullptr || *path == '\0') return 1;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in) {
        if (error != nullptr && error_size > 0) std::snprintf(error, error_size, "cannot read input script %s", path);
        return 0;
    }
    return valdrenne_input_script_load_text(text.str().c_str(), error, error_size);
}

void valdrenne_input_script_set_frame_budget(long frames)
{
    g_script.budget = frames > 0 ? frames : 0;
}

void valdrenne_input_script_reset()
{
    g_script = ScriptState{};
    keep_pace_while_steps_left();
}

namespace {

void feed_step(SDL_Renderer* renderer)
{
    // No step while the screen a record looked at is drawn fresh: the next frame shows the same state.
    if (!g_script.fresh_path.empty()) return;
    if (g_script.waiting > 0) {
        --g_script.waiting;
        return;
    }
    if (g_script.next >= g_script.steps.size()) return;
    // A script gives its input to what it sees, as a player does: while the screen that came has shown no frame yet,
    // input given now would be given to the one before, and answer nothing.
    if (valdrenne_input_view_pending()) return;
    // The poll loops' own marker event is not input and does not count.
    SDL_PumpEvents();
    if (SDL_HasEvents(SDL_EVENT_FIRST, SDL_EVENT_POLL_SENTINEL - 1) ||
        SDL_HasEvents(SDL_EVENT_POLL_SENTINEL + 1, SDL_EVENT_LAST))
        return;
    push_step(renderer, g_script.steps[g_script.next++]);
}

}  // namespace

void valdrenne_input_script_frame(SDL_Renderer* renderer)
{
    ++g_script.frames;
    if (g_script.frame_ms > 0) valdrenne_clock_advance(g_script.frame_ms);
    if (g_script.budget > 0 && g_script.frames > g_script.budget) {
        if (g_script.next < g_script.steps.size())
            std::fprintf(stderr, "valdrenne: frame budget of %ld frames used up before input script line %d\n",
                         g_script.budget, g_script.steps[g_script.next].line);
        else
            std::fprintf(stderr, "valdrenne: frame budget of %ld frames used up\n", g_script.budget);
        std::fflush(nullptr);
        std::exit(VALDRENNE_FRAME_BUDGET_STATUS);
    }
    feed_step(renderer);
    keep_pace_while_steps_left();
}

namespace {

// The frame's pixels and the texts the record says it shows, written to the record's file and its screenshot.
void write_record(SDL_Renderer* renderer, const std::string& path)
{
    SDL_Surface* shot = SDL_RenderReadPixels(renderer, nullptr);
    SDL_Surface* rgba = shot != nullptr ? SDL_ConvertSurface(shot, SDL_PIXELFORMAT_RGBA32) : nullptr;
    std::vector<TextSeen> texts;
    if (rgba != nullptr) {
        TextRecordFrame frame;
        frame.rgba = static_cast<const uint8_t*>(rgba->pixels);
        frame.width = rgba->w;
        frame.height = rgba->h;
        frame.pitch = rgba->pitch;
        valdrenne_text_record_snapshot(&frame, &texts);
    }
    if (rgba == nullptr || !IMG_SavePNG(rgba, (path + ".png").c_str()) ||
        !valdrenne_text_record_write_file(path.c_str(), texts))
        std::fprintf(stderr, "valdrenne: cannot write the text record %s: %s\n", path.c_str(), SDL_GetError());
    if (rgba != nullptr) SDL_DestroySurface(rgba);
    if (shot != nullptr) SDL_DestroySurface(shot);
}

// The frame about to be presented, kept as the one a message box would stand over.
void keep_underbox_frame(SDL_Renderer* renderer)
{
    SDL_Surface* shot = SDL_RenderReadPixels(renderer, nullptr);
    SDL_Surface* rgba = shot != nullptr ? SDL_ConvertSurface(shot, SDL_PIXELFORMAT_RGBA32) : nullptr;
    if (rgba != nullptr) {
        g_script.underbox_width = rgba->w;
        g_script.underbox_height = rgba->h;
        g_script.underbox_rgba.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(&g_script.underbox_rgba[static_cast<size_t>(y) * static_cast<size_t>(rgba->w) * 4],
                        static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                        static_cast<size_t>(rgba->w) * 4);
        TextRecordFrame frame;
        frame.rgba = g_script.underbox_rgba.data();
        frame.width = rgba->w;
        frame.height = rgba->h;
        frame.pitch = rgba->w * 4;
        g_script.underbox_texts.clear();
        valdrenne_text_record_snapshot(&frame, &g_script.underbox_texts);
    }
    if (rgba != nullptr) SDL_DestroySurface(rgba);
    if (shot != nullptr) SDL_DestroySurface(shot);
}

}  // namespace

void valdrenne_input_script_box_shown()
{
    if (g_script.underbox_path.empty()) return;
    const std::string path = g_script.underbox_path;
    g_script.underbox_path.clear();
    SDL_Surface* picture = g_script.underbox_rgba.empty()
                               ? nullptr
                               : SDL_CreateSurfaceFrom(g_script.underbox_width, g_script.underbox_height, SDL_PIXELFORMAT_RGBA32,
                                                       g_script.underbox_rgba.data(), g_script.underbox_width * 4);
    if (picture == nullptr || !IMG_SavePNG(picture, (path + ".png").c_str()) ||
        !valdrenne_text_record_write_file(path.c_str(), g_script.underbox_texts))
        std::fprintf(stderr, "valdrenne: cannot write the frame under the box %s: %s\n", path.c_str(), SDL_GetError());
    if (picture != nullptr) SDL_DestroySurface(picture);
    g_script.underbox_rgba.clear();
    g_script.underbox_texts.clear();
}

int valdrenne_input_script_capture_due()
{
    return !g_script.underbox_path.empty() || !g_script.fresh_path.empty() || !g_script.record_path.empty() ||
                   g_script.screenshot_pending
               ? 1
               : 0;
}

void valdrenne_input_script_capture(SDL_Renderer* renderer)
{
    if (!g_script.underbox_path.empty() && renderer != nullptr) keep_underbox_frame(renderer);
    if (!g_script.fresh_path.empty() && renderer != nullptr) {
        write_record(renderer, g_script.fresh_path);
        g_script.fresh_path.clear();
    }
    if (!g_script.record_path.empty() && renderer != nullptr) {
        const std::string path = g_script.record_path;
        g_script.record_path.clear();
        write_record(renderer, path);
        g_script.fresh_path = path + ".fresh";
        valdrenne_win32_repaint_every_window();
    }
    if (!g_script.screenshot_pending || renderer == nullptr) return;
    g_script.screenshot_pending = false;
    SDL_Surface* shot = SDL_RenderReadPixels(renderer, nullptr);
    if (shot == nullptr || !IMG_SavePNG(shot, g_script.screenshot_path.c_str()))
        std::fprintf(stderr, "valdrenne: cannot write screenshot %s: %s\n", g_script.screenshot_path.c_str(),
                     SDL_GetError());
    if (shot != nullptr) SDL_DestroySurface(shot);
}

int valdrenne_input_script_finished()
{
    return g_script.next >= g_script.steps.size() && g_script.waiting == 0 ? 1 : 0;
}

long valdrenne_input_script_frames()
{
    return g_script.frames;
}
