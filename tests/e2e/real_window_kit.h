// The program as a person meets it: its own X server (Xvfb on a display the server picks), the program in a real
// window on SDL's X11 driver, input only as real X events sent from outside the process (xdotool, through the X
// test extension), and what the window shows read back from the X server. A step waits until the screen shows what
// it expects and has settled there, with a generous bound only against a hung program; a step that does not come
// keeps a screenshot and names it in the failure.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL3/SDL_surface.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/program_run.h"
#include "support/test_support.h"
#include "win32/input_gestures.h"

// Xlib last: its macros (None, Bool) would change the test framework's own names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#undef None
#undef Bool

namespace realwindow {

using vtest::Rgb;
using Clock = std::chrono::steady_clock;

using vtest::find_program;

// How long a step may take before the run calls the program hung. A step takes well under a second on a quiet
// machine and has taken a minute with every core busy many times over (the program's share of a core a tenth); only
// a hung program comes near the bound, and the test's own time limit stands above it.
constexpr int kHungSeconds = 300;

inline void pause_ms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
// The wait between two looks at the screen during a wait begun then: a tenth of a second at first, where most steps
// come, then longer, so that a step a loaded machine makes slow does not cost a grab of the whole frame (and the X
// server's copy of it) every tenth of a second for its whole length. A frame that stands over a longer gap is as
// settled as one that stood over a shorter.
inline void poll_pause(Clock::time_point begun)
{
    const auto waited = Clock::now() - begun;
    pause_ms(waited < std::chrono::seconds(2) ? 100 : waited < std::chrono::seconds(10) ? 200 : 400);
}

// Starts a program with the environment changes (an empty value unsets); its output goes to the files given. The
// program dies with the test.
inline pid_t spawn(const std::string& program, const std::vector<std::string>& args, const vtest::Environment& changes,
                   const std::string& out_path = "/dev/null", const std::string& err_path = "/dev/null",
                   int pass_fd = -1)
{
    vtest::ChildFiles files;
    files.out = out_path;
    files.err = err_path;
    files.pass_fd = pass_fd;
    return vtest::start_program(program, args, changes, files);
}

using vtest::stop_program;
using vtest::wait_program;

// An Xvfb of the test's own; the server picks a free display and writes its number when it is ready.
class XServer {
public:
    XServer()
    {
        pid_ = vtest::start_xvfb({"-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"}, &name_);
        if (pid_ <= 0) return;
        // Xlib's own handler ends the process on any error, and the program's windows come and go while the runner
        // looks for them (a window gone between the listing and the look at its properties): such a call answers
        // failure instead, which the callers check.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        display_ = XOpenDisplay(name_.c_str());
    }
    ~XServer()
    {
        if (display_ != nullptr) XCloseDisplay(display_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            if (wait_program(pid_, 10) == -1) stop_program(pid_);
        }
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool ready() const { return display_ != nullptr; }
    const std::string& name() const { return name_; }
    Display* display() const { return display_; }
    pid_t pid() const { return pid_; }
    // The server's clock now (milliseconds, wrapping as X's times do): the clock that stamps every press and so
    // decides a double click. Read as the time of a property change on a window of the runner's own, never shown.
    uint32_t time_now() const
    {
        if (clock_ == 0) {
            clock_ = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, nullptr);
            XSelectInput(display_, clock_, PropertyChangeMask);
        }
        const Atom stamp = XInternAtom(display_, "VALDRENNE_RUNNER_CLOCK", False);
        const long value = 0;
        XChangeProperty(display_, clock_, stamp, XA_INTEGER, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
        XEvent event;
        XWindowEvent(display_, clock_, PropertyChangeMask, &event);
        return static_cast<uint32_t>(event.xproperty.time);
    }

private:
    pid_t pid_ = -1;
    std::string name_;
    Display* display_ = nullptr;
    mutable Window clock_ = 0;
};

// A top-level window on the server, its place in the program's frame.
struct TopWindow {
    unsigned long id = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

class Frame;
// Names the screen a frame shows, for a step that did not come (the screens' kit installs it).
inline std::string (*g_screen_namer)(const Frame&) = nullptr;

// What the X server shows in the program's 1024 x 768 frame.
class Frame {
public:
    Frame() = default;
    Frame(int width, int height) : width_(width), height_(height), pixels_(static_cast<size_t>(width * height)) {}
    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return pixels_.empty(); }
    Rgb at(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0};
        const uint32_t p = pixels_[static_cast<size_t>(y * width_ + x)];
        return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
    }
    void set(int x, int y, uint32_t rgb) { pixels_[static_cast<size_t>(y * width_ + x)] = rgb; }
    // The frame made ready for a picture of that size: the pixels it held are kept (and written over by the caller)
    // when the size is the same, so that a wait's frames are not allocated and cleared anew at every look.
    void reshape(int width, int height)
    {
        width_ = width;
        height_ = height;
        pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    }
    void clear()
    {
        width_ = height_ = 0;
        pixels_.clear();
    }
    uint32_t* row(int y) { return &pixels_[static_cast<size_t>(y * width_)]; }
    // Pixels of [x0, x1) x [y0, y1) that pass the test.
    template <class Test>
    int count(int x0, int y0, int x1, int y1, const Test& test) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += test(at(x, y)) ? 1 : 0;
        return n;
    }
    // The whole frame alike, pixel for pixel.
    bool same(const Frame& other) const { return width_ == other.width_ && height_ == other.height_ && pixels_ == other.pixels_; }
    // Pixels of the rectangle that differ between two frames.
    int difference(const Frame& other, int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += at(x, y) != other.at(x, y) ? 1 : 0;
        return n;
    }
    bool save_png(const std::string& path) const
    {
        // The surface lends the frame's own pixels to the writer, which only reads them.
        SDL_Surface* surface = SDL_CreateSurfaceFrom(width_, height_, SDL_PIXELFORMAT_XRGB8888,
                                                     const_cast<uint32_t*>(pixels_.data()), width_ * 4);
        const bool saved = vtest::save_surface_png(path, surface);
        SDL_DestroySurface(surface);
        return saved;
    }

private:
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;
};

// The program run on a display: started, driven with xdotool, looked at through the X server, closed as a window
// manager closes a window.
class Game {
public:
    Game(const XServer& server, std::string data, std::string user_folder, std::string shots, vtest::Environment extra = {})
        : server_(server), data_(std::move(data)), user_(std::move(user_folder)), shots_(std::move(shots)), extra_(std::move(extra))
    {
    }
    ~Game()
    {
        stop_program(pid_);
        free_shared_image();
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Starts the program (or another of the build's programs with a window of the same size, with its arguments in
    // place of the data folder; a path from the root names a program of another build) and waits for its window.
    void start(const std::string& run_name, const std::string& program = "valdrenne", std::vector<std::string> args = {})
    {
        if (args.empty()) args = {data_};
        run_ = run_name;
        vtest::Environment environment = {{"DISPLAY", server_.name()},      {"SDL_VIDEODRIVER", "x11"},
                                          {"WAYLAND_DISPLAY", ""},          {"SDL_AUDIODRIVER", "dummy"},
                                          {"VALDRENNE_USER_DATA_DIR", user_}, {"VALDRENNE_INPUT_SCRIPT", ""}};
        // Xvfb has no graphics card: SDL's default renderer and its window framebuffer would both go through Mesa's
        // software OpenGL, which took three quarters of the program's time in a duel. The software renderer on the
        // X server's own framebuffer puts the same pixels on the same window for a fraction of it.
        environment.emplace_back("SDL_RENDER_DRIVER", "software");
        environment.emplace_back("SDL_FRAMEBUFFER_ACCELERATION", "0");
        // A run killed at the end of a failed step is no leak to report.
        const char* asan = std::getenv("ASAN_OPTIONS");
        environment.emplace_back("ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":detect_leaks=0");
        for (const auto& e : extra_) environment.push_back(e);
        err_path_ = shots_ + "/" + run_ + ".err";
        out_path_ = shots_ + "/" + run_ + ".out";
        pid_ = spawn(program.front() == '/' ? program : vtest::build_dir() + "/" + program, args, environment, out_path_, err_path_);
        ASSERT_GT(pid_, 0) << "the program did not start";
        const auto deadline = Clock::now() + std::chrono::seconds(kHungSeconds);
        while ((window_ = find_window()) == 0 && Clock::now() < deadline && running()) pause_ms(50);
        ASSERT_NE(window_, 0u) << "no window of the program appeared within " << kHungSeconds << " s"
                               << (running() ? "" : " (the program has ended)") << "; the program's errors: " << err_path_;
        // The server reports each top-level window it takes off the screen (see unmapped).
        XSelectInput(server_.display(), DefaultRootWindow(server_.display()), SubstructureNotifyMask);
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(server_.display(), window_, DefaultRootWindow(server_.display()), 0, 0, &x, &y, &child);
        origin_x_ = x;
        origin_y_ = y;
    }

    Frame grab() const
    {
        Frame frame;
        grab_into(&frame);
        return frame;
    }
    // The same into a frame of the caller's (empty when the server gave no picture). The runs look at the screen ten
    // times a second through a whole duel: the picture comes through memory shared with the server, set up once,
    // into the frame's own pixels, rather than as a new copy of the screen over the server's socket at each look.
    void grab_into(Frame* frame) const
    {
        Display* d = server_.display();
        XImage* image = shared_image();
        const bool shared = image != nullptr && XShmGetImage(d, DefaultRootWindow(d), image, origin_x_, origin_y_, AllPlanes) != 0;
        if (!shared) image = XGetImage(d, DefaultRootWindow(d), origin_x_, origin_y_, 1024, 768, AllPlanes, ZPixmap);
        if (image == nullptr) {
            frame->clear();
            return;
        }
        frame->reshape(1024, 768);
        if (image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xFF0000 &&
            image->green_mask == 0xFF00 && image->blue_mask == 0xFF) {
            // The X server's own layout, as Xvfb's 24-bit screen keeps it: read a row at a time.
            for (int y = 0; y < 768; ++y) {
                uint32_t* row = frame->row(y);
                std::memcpy(row, image->data + static_cast<size_t>(y) * static_cast<size_t>(image->bytes_per_line), 1024 * 4);
                for (int x = 0; x < 1024; ++x) row[x] &= 0xFFFFFF;
            }
        } else {
            for (int y = 0; y < 768; ++y)
                for (int x = 0; x < 1024; ++x) {
                    const unsigned long p = XGetPixel(image, x, y);
                    const uint32_t r = static_cast<uint32_t>((p & image->red_mask) >> shift(image->red_mask)) & 255;
                    const uint32_t g = static_cast<uint32_t>((p & image->green_mask) >> shift(image->green_mask)) & 255;
                    const uint32_t b = static_cast<uint32_t>((p & image->blue_mask) >> shift(image->blue_mask)) & 255;
                    frame->set(x, y, (r << 16) | (g << 8) | b);
                }
        }
        if (!shared) XDestroyImage(image);
    }

    // Waits until the screen passes the test and has settled: two grabs in a row, a tenth of a second apart, show
    // the same frame. A screen's opening animation (a zoom, a dissolve, a fade) and a screen drawn in parts change
    // between any two grabs, so a step never acts on a middle frame that happens to look like the last one; each
    // screen's test looks for what only its last frame shows, besides. On time out keeps the last frame as
    // "<run>-<step>.png" and fails with its name. The frame that passed, or an empty one.
    Frame wait_for(const std::string& step, const std::function<bool(const Frame&)>& test, int seconds = kHungSeconds)
    {
        return wait(step, test, seconds, true);
    }
    // The same wait for a screen that never stands still until it is answered (the duel's coin spins until it is
    // clicked): the first frame that passes the test.
    Frame wait_for_moving(const std::string& step, const std::function<bool(const Frame&)>& test, int seconds = kHungSeconds)
    {
        return wait(step, test, seconds, false);
    }

    // Keeps a frame as a PNG beside the run's output; its path.
    std::string keep(const Frame& frame, const std::string& step) const
    {
        std::string name = run_ + "-" + step;
        for (char& c : name)
            if (c == ' ' || c == '/' || c == '\'' || c == '"') c = '_';
        const std::string path = shots_ + "/" + name + ".png";
        if (!frame.empty()) frame.save_png(path);
        return path;
    }

    // Input, as xdotool sends it through the X test extension: a click's press and release go out back to back.
    void xdotool(const std::vector<std::string>& args) const
    {
        static const std::string program = find_program("xdotool");
        const pid_t pid = spawn(program, args, {{"DISPLAY", server_.name()}});
        const int status = wait_program(pid, 120);
        if (status == -1) stop_program(pid);
        std::string command;
        for (const std::string& a : args) command += " " + a;
        EXPECT_EQ(status, 0) << "xdotool did not run:" << command;
    }
    // The pointer moved, and the server seen to hold it there before anything else is sent. (xdotool's own wait
    // for the move can wait for ever when the pointer cannot move, as when the window confines it.)
    void move(int x, int y) const
    {
        xdotool({"mousemove", std::to_string(origin_x_ + x), std::to_string(origin_y_ + y)});
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (pointer() != std::make_pair(x, y) && Clock::now() < deadline) pause_ms(20);
    }
    // Where the pointer stands, in the program's frame.
    std::pair<int, int> pointer() const
    {
        Display* d = server_.display();
        Window root, child;
        int root_x = -1, root_y = -1, window_x = 0, window_y = 0;
        unsigned int mask = 0;
        XQueryPointer(d, DefaultRootWindow(d), &root, &child, &root_x, &root_y, &window_x, &window_y, &mask);
        return {root_x - origin_x_, root_y - origin_y_};
    }
    // A single click. Two clicks on one spot given closer than the double-click time are one double click, which the
    // game takes as one gesture (its second press dropped where the first changed the screen): a click meant as a
    // click of its own comes as a person's does, past that time after the one before on the same spot.
    void click(int x, int y, int button = 1) const
    {
        move(x, y);
        const auto apart = std::chrono::milliseconds(double_click_ms_ + 100);
        if (std::abs(x - last_click_x_) <= VALDRENNE_DOUBLE_CLICK_DISTANCE &&
            std::abs(y - last_click_y_) <= VALDRENNE_DOUBLE_CLICK_DISTANCE && Clock::now() < last_click_ + apart)
            std::this_thread::sleep_until(last_click_ + apart);
        xdotool({"click", std::to_string(button)});
        last_click_ = Clock::now();
        last_click_x_ = x;
        last_click_y_ = y;
    }
    // A click given by other means (xdotool's own) counts for the spacing of the next one.
    void note_click(int x, int y) const
    {
        last_click_ = Clock::now();
        last_click_x_ = x;
        last_click_y_ = y;
    }
    // A double click where the pointer is moved to: two clicks 60 ms apart, well inside the double-click time.
    void double_click(int x, int y) const
    {
        move(x, y);
        xdotool({"click", "--repeat", "2", "--delay", "60", "1"});
        last_click_ = Clock::now();
        last_click_x_ = x;
        last_click_y_ = y;
    }
    // The X server's clock now (XServer::time_now).
    uint32_t server_time() const { return server_.time_now(); }
    // The double-click time the program was given (the player's registry may set one of its own).
    void set_double_click_ms(int ms) { double_click_ms_ = ms; }
    void press(int button = 1) const { xdotool({"mousedown", std::to_string(button)}); }
    void release(int button = 1) const { xdotool({"mouseup", std::to_string(button)}); }
    void key(const std::string& name) const { xdotool({"key", name}); }
    // The program stopped, and let go on: input given meanwhile waits in the X server and reaches the program all at
    // once when it goes on, as it does a player's on a machine that held the program up.
    void pause() const
    {
        if (pid_ > 0) kill(pid_, SIGSTOP);
    }
    void resume() const
    {
        if (pid_ > 0) kill(pid_, SIGCONT);
    }
    // The program killed where it stands, as a crash or the system ends a program: nothing of its own runs after.
    void kill_now()
    {
        stop_program(pid_);
        pid_ = -1;
    }
    void key_down(const std::string& name) const { xdotool({"keydown", name}); }
    void key_up(const std::string& name) const { xdotool({"keyup", name}); }
    void type(const std::string& text) const { xdotool({"type", "--delay", "80", text}); }

    // The window's close button as a window manager answers it: WM_DELETE_WINDOW sent to the window.
    void close_window() const
    {
        Display* d = server_.display();
        XEvent event;
        std::memset(&event, 0, sizeof event);
        event.xclient.type = ClientMessage;
        event.xclient.window = window_;
        event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, window_, False, NoEventMask, &event);
        XFlush(d);
    }

    // The program's other top-level window that the X server shows now, as a message box is: a window of its own,
    // which takes the clicks given inside it and none of the main window's (id 0 when there is none).
    TopWindow other_window() const
    {
        Display* d = server_.display();
        Window root, parent, *children = nullptr;
        unsigned int n = 0;
        TopWindow found;
        if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n) == 0) return found;
        // The list runs from the bottom of the stack up: the last one shown is on top.
        for (unsigned int i = n; i-- > 0 && found.id == 0;) {
            XWindowAttributes a;
            if (children[i] == window_ || XGetWindowAttributes(d, children[i], &a) == 0 || a.map_state != IsViewable) continue;
            found = TopWindow{children[i], a.x - origin_x_, a.y - origin_y_, a.width, a.height};
        }
        if (children != nullptr) XFree(children);
        return found;
    }
    // The window the X server gives the keyboard to now (0 when none; 1 when it goes to the window under the pointer).
    unsigned long keyboard() const
    {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(server_.display(), &focus, &revert);
        return focus;
    }
    // How often the X server has taken the top-level window of this id off the screen since the program started. A
    // window's id tells no window from the next: a message box is drawn by a process of its own, and the server gives
    // the next box's process the ids the last one had, so the next box may stand under the same id a moment after the
    // last one went.
    int unmapped(unsigned long id)
    {
        Display* d = server_.display();
        while (XPending(d) > 0) {
            XEvent event;
            XNextEvent(d, &event);
            if (event.type == UnmapNotify) unmapped_.push_back(event.xunmap.window);
        }
        return static_cast<int>(std::count(unmapped_.begin(), unmapped_.end(), id));
    }

    // A look that finds the program ended collects it and keeps its status for wait_exit.
    // The program stopped of itself (SIGSTOP, as a test seam asks it to) within the bound.
    bool wait_stopped(int seconds) const
    {
        const auto deadline = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < deadline && running()) {
            std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
            std::string line;
            std::getline(stat, line);
            const size_t after_name = line.rfind(')');
            if (after_name != std::string::npos && after_name + 2 < line.size() && line[after_name + 2] == 'T') return true;
            pause_ms(5);
        }
        return false;
    }
    bool running() const
    {
        if (pid_ <= 0) return false;
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == 0) return true;
        ended_status_ = done == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        pid_ = -1;
        return false;
    }
    // The exit status once the program ends within the bound; -1 when it did not (or ended by a signal).
    int wait_exit(int seconds)
    {
        if (pid_ <= 0) return ended_status_;
        const int status = wait_program(pid_, seconds);
        if (status != -1) pid_ = -1;
        return status;
    }
    // The program's top-level window.
    unsigned long window() const { return window_; }
    // The program's process (-1 once it has ended).
    pid_t pid() const { return pid_; }
    std::string errors() const { return vtest::read_file(err_path_); }
    std::string output() const { return vtest::read_file(out_path_); }

private:
    // The wait of wait_for (settled) and wait_for_moving.
    Frame wait(const std::string& step, const std::function<bool(const Frame&)>& test, int seconds, bool settled)
    {
        const auto begun = Clock::now();
        const auto deadline = begun + std::chrono::seconds(seconds);
        // The looks go into the game's two kept frames, which trade places after each: a wait allocates only the
        // copy it returns.
        Frame& frame = looks_[0];
        Frame& last = looks_[1];
        bool have_last = false;
        for (;;) {
            grab_into(&frame);
            if (!frame.empty() && (!settled || (have_last && frame.same(last))) && test(frame)) {
                // The run's log shows how long each step took: what a loaded machine costs, next to the bound.
                std::printf("[%s] %s: %.1f s\n", run_.c_str(), step.c_str(), std::chrono::duration<double>(Clock::now() - begun).count());
                return frame;
            }
            if (Clock::now() > deadline || !running()) break;
            // The two frames trade places: the next look writes over the older one's pixels.
            std::swap(last, frame);
            have_last = !last.empty();
            poll_pause(begun);
        }
        const std::string path = keep(frame, step);
        ADD_FAILURE() << "step \"" << step << "\" did not come within " << seconds << " s"
                      << (running() ? "" : " (the program has ended)")
                      << (g_screen_namer != nullptr ? "; the screen shows " + g_screen_namer(frame) : std::string()) << "; screenshot: " << path
                      << "; the program's errors: " << err_path_;
        return Frame();
    }

    // The image shared with the server that grab_into reads the screen into, made at the first look; NULL when the
    // server cannot share memory (grab_into then takes the picture over the socket).
    XImage* shared_image() const
    {
        if (shm_tried_) return shm_image_;
        shm_tried_ = true;
        Display* d = server_.display();
        if (XShmQueryExtension(d) == 0) return nullptr;
        const int screen = DefaultScreen(d);
        XImage* image = XShmCreateImage(d, DefaultVisual(d, screen), static_cast<unsigned>(DefaultDepth(d, screen)), ZPixmap,
                                        nullptr, &shm_info_, 1024, 768);
        if (image == nullptr) return nullptr;
        shm_info_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(image->height),
                                 IPC_CREAT | 0600);
        void* memory = shm_info_.shmid >= 0 ? shmat(shm_info_.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
        if (memory == reinterpret_cast<void*>(-1)) {
            if (shm_info_.shmid >= 0) shmctl(shm_info_.shmid, IPC_RMID, nullptr);
            XDestroyImage(image);
            return nullptr;
        }
        shm_info_.shmaddr = image->data = static_cast<char*>(memory);
        shm_info_.readOnly = False;
        // A server that cannot reach the segment answers with an error, which Xlib's own handler would end the test
        // for: it is taken here, and the looks go over the socket.
        static bool refused;
        refused = false;
        const XErrorHandler before = XSetErrorHandler([](Display*, XErrorEvent*) -> int {
            refused = true;
            return 0;
        });
        bool attached = XShmAttach(d, &shm_info_) != 0;
        XSync(d, False);
        XSetErrorHandler(before);
        attached = attached && !refused;
        // Marked for removal at once: the segment goes with the last process that holds it, a test killed included.
        shmctl(shm_info_.shmid, IPC_RMID, nullptr);
        if (!attached) {
            shmdt(memory);
            image->data = nullptr;
            XDestroyImage(image);
            return nullptr;
        }
        shm_image_ = image;
        return shm_image_;
    }
    void free_shared_image()
    {
        if (shm_image_ == nullptr) return;
        XShmDetach(server_.display(), &shm_info_);
        XSync(server_.display(), False);
        shmdt(shm_info_.shmaddr);
        shm_image_->data = nullptr;
        XDestroyImage(shm_image_);
        shm_image_ = nullptr;
    }

    static int shift(unsigned long mask)
    {
        int s = 0;
        while (mask != 0 && (mask & 1) == 0) {
            mask >>= 1;
            ++s;
        }
        return s;
    }
    // The top-level window whose _NET_WM_PID is the program's.
    Window find_window() const
    {
        Display* d = server_.display();
        const Atom pid_atom = XInternAtom(d, "_NET_WM_PID", False);
        Window root, parent, *children = nullptr;
        unsigned int n = 0;
        Window found = 0;
        if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n) == 0) return 0;
        for (unsigned int i = 0; i < n && found == 0; ++i) {
            Atom type;
            int format;
            unsigned long items, after;
            unsigned char* value = nullptr;
            if (XGetWindowProperty(d, children[i], pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                                   &value) == Success &&
                value != nullptr && items == 1) {
                XWindowAttributes attributes;
                if (static_cast<pid_t>(*reinterpret_cast<unsigned long*>(value)) == pid_ &&
                    XGetWindowAttributes(d, children[i], &attributes) != 0 && attributes.map_state == IsViewable &&
                    attributes.width == 1024 && attributes.height == 768)
                    found = children[i];
            }
            if (value != nullptr) XFree(value);
        }
        if (children != nullptr) XFree(children);
        return found;
    }

    const XServer& server_;
    std::string data_, user_, shots_, run_;
    vtest::Environment extra_;
    std::string err_path_, out_path_;
    std::vector<unsigned long> unmapped_;
    mutable pid_t pid_ = -1;
    mutable int ended_status_ = -1;
    Window window_ = 0;
    int origin_x_ = 0, origin_y_ = 0;
    mutable Clock::time_point last_click_{};  // the last single click, where and when it was given
    mutable int last_click_x_ = -1000, last_click_y_ = -1000;
    int double_click_ms_ = VALDRENNE_DOUBLE_CLICK_MS;
    Frame looks_[2];
    mutable bool shm_tried_ = false;
    mutable XImage* shm_image_ = nullptr;
    mutable XShmSegmentInfo shm_info_{};
};

}  // namespace realwindow
