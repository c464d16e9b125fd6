#include "win32/message_box_keys.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The keysyms the watcher needs, as X names them.
constexpr xcb_keysym_t kSpace = 0x0020;
constexpr xcb_keysym_t kReturn = 0xff0d;
constexpr xcb_keysym_t kEscape = 0xff1b;
constexpr xcb_keysym_t kKeypadEnter = 0xff8d;

// How often the watcher looks for the box: a box comes up in a few of these. What the server sends it (the keys given
// to the box) wakes it at once.
constexpr int kLookMs = 5;

// SDL draws the box from a process it forks from this one, and the fork holds only the forking thread: a lock another
// thread held at that moment stays held in the box's process for good, and the box never comes (seen with the
// sanitizers' allocator, whose locks a thread takes in its first allocations, as the watcher starts). The watcher
// does its work, every allocation of its among it, only while it holds this guard, and a fork waits for the guard
// first; the watcher's own start is over before the box is asked for.
std::mutex g_fork_guard;

// The box's process draws on a connection of its own and ends with _exit, never with an exec: every descriptor this
// process held at the fork stays open in it until it ends, and the X server keeps a client whose connection any
// process still holds. Had it kept its copies, a game that died while a box stood would leave its windows on the
// screen until the box was answered, and a game that died while the watcher held the server would leave every program
// on the display waiting for good: the box's own teardown waits on the server too. So the box's process closes every
// connection to the display it got from the game as it starts, and ends when the game does. What it needs is found
// before the box is asked for: in the forked process, between the fork and SDL's code, only calls that take no lock
// are sound.
constexpr int kMostConnections = 16;
struct BoxFork {
    bool armed = false;
    pid_t game = 0;
    sockaddr_storage server{};  // the display's address, as every connection to it names its other end
    socklen_t server_length = 0;
    int connections[kMostConnections] = {};
    int connection_count = 0;
};
BoxFork g_box_fork;  // written under the fork guard

bool connected_to_display(int fd, const BoxFork& fork)
{
    sockaddr_storage peer;
    socklen_t length = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || length != fork.server_length) return false;
    const auto* a = reinterpret_cast<const unsigned char*>(&peer);
    const auto* b = reinterpret_cast<const unsigned char*>(&fork.server);
    for (socklen_t i = 0; i < length; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// This process's connections to the display (SDL's, the watcher's): each descriptor open now whose other end is the
// display the watcher reached through its own.
void arm_box_fork(int watcher_fd)
{
    BoxFork fork;
    fork.game = getpid();
    fork.server_length = sizeof fork.server;
    if (getpeername(watcher_fd, reinterpret_cast<sockaddr*>(&fork.server), &fork.server_length) != 0) fork.server_length = 0;
    const auto consider = [&](int fd) {
        if (fork.server_length != 0 && fork.connection_count < kMostConnections && connected_to_display(fd, fork))
            fork.connections[fork.connection_count++] = fd;
    };
    if (DIR* open_fds = opendir("/proc/self/fd")) {
        while (const dirent* entry = readdir(open_fds)) {
            char* end = nullptr;
            const long fd = std::strtol(entry->d_name, &end, 10);
            if (end != entry->d_name && *end == '\0' && fd != dirfd(open_fds)) consider(static_cast<int>(fd));
        }
        closedir(open_fds);
    } else {
        for (int fd = 0; fd < 1024; ++fd) consider(fd);
    }
    fork.armed = true;
    const std::lock_guard<std::mutex> guard(g_fork_guard);
    g_box_fork = fork;
}

void disarm_box_fork()
{
    const std::lock_guard<std::mutex> guard(g_fork_guard);
    g_box_fork.armed = false;
}

void hold_fork_guard()
{
    g_fork_guard.lock();
}

void free_fork_guard()
{
    g_fork_guard.unlock();
}

// The forked process of a box, before SDL's code runs in it. The game's death ends it: a box with no game to answer
// would stand on the display for nobody. Every call here is one the forked copy of a threaded process may make.
void start_box_process()
{
    const BoxFork& fork = g_box_fork;
    if (fork.armed) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != fork.game) _exit(1);  // the game died before the line above
        for (int i = 0; i < fork.connection_count; ++i)
            if (connected_to_display(fork.connections[i], fork)) close(fork.connections[i]);
    }
    free_fork_guard();
}

void install_fork_guard()
{
    static const int installed = pthread_atfork(hold_fork_guard, free_fork_guard, start_box_process);
    (void)installed;
}

// For the tests alone: the file the watcher creates once it holds the server after a box's answer, where it then
// stands for good, so that a test can end the game at that moment (empty: the watcher never stands).
std::string hold_server_mark()
{
    const char* mark = std::getenv("VALDRENNE_TEST_HOLD_SERVER");
    return mark != nullptr ? mark : "";
}

[[noreturn]] void stand_holding_server(const std::string& mark)
{
    const int fd = open(mark.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
    for (;;) pause();
}

struct Watcher {
    std::atomic<bool> done{false};
    SDL_Thread* thread = nullptr;
    SDL_Semaphore* started = nullptr;
    xcb_connection_t* c = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_window_t had_focus = XCB_WINDOW_NONE;  // the window with the keyboard before the box
    std::set<xcb_window_t> before;             // the top-level windows shown before the box
    xcb_keycode_t space = 0, enter = 0, escape = 0, keypad_enter = 0;
    // The X server's time of the release of the key that answered the box (0 until one did), and the last key
    // pressed on the box: the box takes a key whose press it saw too, not one held as it came.
    uint32_t answered_at = 0;
    xcb_keycode_t pressed = 0;
    // The box has read the last key it reads: the release it closes on, or its window went.
    bool closed = false;
    // The keyboard is back with the window that had it.
    bool given_back = false;
    // Keys given to the box's window after its answer and not yet passed on to the window that had the keyboard.
    std::vector<xcb_key_press_event_t> held;
    xcb_atom_t wm_state = XCB_ATOM_NONE;
    std::string hold_mark;  // see hold_server_mark
};

// The keycode the keyboard gives the keysym (0 when none does).
xcb_keycode_t keycode_of(xcb_connection_t* c, xcb_keysym_t keysym)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* map =
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
    if (map == nullptr) return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    xcb_keycode_t found = 0;
    for (int k = 0; k < count && found == 0; ++k)
        for (int i = 0; i < map->keysyms_per_keycode; ++i)
            if (syms[k * map->keysyms_per_keycode + i] == keysym) {
                found = static_cast<xcb_keycode_t>(setup->min_keycode + k);
                break;
            }
    std::free(map);
    return found;
}

// The children of a window (none when the server would not say, as for a window gone meanwhile).
std::vector<xcb_window_t> children_of(xcb_connection_t* c, xcb_window_t window)
{
    std::vector<xcb_window_t> windows;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    if (tree == nullptr) return windows;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    windows.assign(children, children + xcb_query_tree_children_length(tree));
    std::free(tree);
    return windows;
}

bool viewable(xcb_connection_t* c, xcb_window_t window)
{
    xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const bool shown = a != nullptr && a->map_state == XCB_MAP_STATE_VIEWABLE && !a->override_redirect;
    std::free(a);
    return shown;
}

// The top-level windows shown now. A window's id tells no window from the next: the box before this one may have
// gone a moment ago and left its id to this one, so a window is told new by being shown now and not before.
std::set<xcb_window_t> shown_windows(xcb_connection_t* c, xcb_window_t root)
{
    std::set<xcb_window_t> shown;
    for (const xcb_window_t window : children_of(c, root))
        if (viewable(c, window)) shown.insert(window);
    return shown;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* a = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = a != nullptr ? a->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(a);
    return found;
}

bool has_property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property)
{
    xcb_get_property_reply_t* p = xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr);
    const bool has = p != nullptr && p->type != XCB_ATOM_NONE;
    std::free(p);
    return has;
}

// The box's own window under a top-level one: under a window manager the top-level window is the manager's frame,
// and the client's window inside it carries the manager's WM_STATE; without one, the top-level window is the box's.
xcb_window_t client_window(xcb_connection_t* c, xcb_window_t top, xcb_atom_t wm_state)
{
    if (wm_state == XCB_ATOM_NONE || has_property(c, top, wm_state)) return top;
    std::vector<xcb_window_t> level = children_of(c, top);
    for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
        std::vector<xcb_window_t> next;
        for (const xcb_window_t window : level) {
            if (has_property(c, window, wm_state)) return window;
            for (const xcb_window_t child : children_of(c, window)) next.push_back(child);
        }
        level = std::move(next);
    }
    return top;
}

// A request whose failure (the box gone meanwhile) concerns nobody: its error is taken here, not left to a handler.
void quietly(xcb_connection_t* c, xcb_void_cookie_t cookie)
{
    std::free(xcb_request_check(c, cookie));
}

// The key's press and release, as the keyboard would send them to the box.
void send_key(xcb_connection_t* c, xcb_window_t root, xcb_window_t box, xcb_keycode_t key)
{
    for (const uint8_t type : {uint8_t{XCB_KEY_PRESS}, uint8_t{XCB_KEY_RELEASE}}) {
        xcb_key_press_event_t e;
        std::memset(&e, 0, sizeof e);
        e.response_type = type;
        e.detail = key;
        e.time = XCB_CURRENT_TIME;
        e.root = root;
        e.event = box;
        e.same_screen = 1;
        quietly(c, xcb_send_event_checked(c, 0, box, type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                                          reinterpret_cast<const char*>(&e)));
    }
}

// Gives the window that had the keyboard the keys the box's window got after its answer, each as the keyboard gave
// it, its X time kept: the game's input layer keeps what came at or after the answer by that time. Nothing is passed
// on while the keyboard is still the box's (the game would read keys without its window's focus), nor when no window
// had the keyboard.
void pass_on_held(Watcher* w)
{
    xcb_connection_t* c = w->c;
    if (!w->given_back || !w->closed) return;
    const bool to_window = w->had_focus != XCB_WINDOW_NONE && w->had_focus != static_cast<xcb_window_t>(XCB_INPUT_FOCUS_POINTER_ROOT);
    for (xcb_key_press_event_t k : w->held) {
        if (!to_window) break;
        xcb_translate_coordinates_reply_t* at =
            xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w->root, w->had_focus, k.root_x, k.root_y), nullptr);
        if (at == nullptr) break;  // the window is gone
        k.event = w->had_focus;
        k.child = at->child;
        k.event_x = at->dst_x;
        k.event_y = at->dst_y;
        k.same_screen = at->same_screen;
        std::free(at);
        const uint8_t type = k.response_type & 0x7F;
        quietly(c, xcb_send_event_checked(c, 0, w->had_focus, type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                                          reinterpret_cast<const char*>(&k)));
    }
    w->held.clear();
}

// A key the box's window got. The box reads its keys in the order the server gave them, as the watcher does: it takes
// the release of Enter or Escape whose press was the last it read, and reads no key after that one. The keys the
// watcher sends itself carry no time (and come back to it as to the box).
void take_key(Watcher* w, xcb_window_t box, const xcb_key_press_event_t& k)
{
    const bool given = k.time != XCB_CURRENT_TIME;
    const bool press = (k.response_type & 0x7F) == XCB_KEY_PRESS;
    const bool after_answer = w->answered_at != 0;
    bool box_took = false;
    if (!w->closed) {
        if (press) {
            w->pressed = k.detail;
        } else if (k.detail == w->pressed) {
            box_took = k.detail == w->enter || k.detail == w->escape || k.detail == w->keypad_enter;
            // Space answers as the box's default: the watcher gives the box Enter for it.
            if (given && !after_answer && (box_took || k.detail == w->space)) {
                w->answered_at = k.time;
                if (k.detail == w->space && w->enter != 0) send_key(w->c, w->root, box, w->enter);
            }
            w->closed = box_took;
        }
    }
    if (given && after_answer && box_took) {
        // A key the box read before the Enter that Space stands for, and took as its answer: its press is the box's
        // too, not the screen's.
        for (auto held = w->held.rbegin(); held != w->held.rend(); ++held)
            if ((held->response_type & 0x7F) == XCB_KEY_PRESS && held->detail == k.detail) {
                w->held.erase(std::next(held).base());
                break;
            }
    } else if (given && after_answer) {
        w->held.push_back(k);
    }
    pass_on_held(w);
}

// Reads what the server sent the watcher: the keys given to the box, and its going.
void read_events(Watcher* w, xcb_window_t box)
{
    while (xcb_generic_event_t* e = xcb_poll_for_event(w->c)) {
        const uint8_t type = e->response_type & 0x7F;
        if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            take_key(w, box, *reinterpret_cast<xcb_key_press_event_t*>(e));
        } else if (type == XCB_DESTROY_NOTIFY || type == XCB_UNMAP_NOTIFY) {
            w->closed = true;
            pass_on_held(w);
        }
        std::free(e);
    }
}

// The keyboard goes back to the window that had it, and the keys the box's window got after its answer follow it
// there. The server is held meanwhile: a key given while the focus moves would reach that window ahead of keys given
// before it. The focus request's answer comes after every event the server sent before it: every key the box's window
// got is read here, the answer among them if the watcher had not read it yet. Only this process holds the watcher's
// connection (the box's process closed its copy as it started): a game that dies meanwhile lets go of the server.
void give_back(Watcher* w, xcb_window_t box)
{
    xcb_connection_t* c = w->c;
    xcb_grab_server(c);
    quietly(c, xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_POINTER_ROOT, w->had_focus, XCB_CURRENT_TIME));
    w->given_back = true;
    read_events(w, box);
    pass_on_held(w);
    if (!w->hold_mark.empty()) stand_holding_server(w->hold_mark);
    xcb_ungrab_server(c);
    xcb_flush(c);
}

int SDLCALL watch(void* data)
{
    Watcher* w = static_cast<Watcher*>(data);
    xcb_connection_t* c = w->c;
    xcb_window_t box = XCB_WINDOW_NONE;
    SDL_SignalSemaphore(w->started);
    while (!w->done.load()) {
        std::unique_lock<std::mutex> guard(g_fork_guard);
        if (box == XCB_WINDOW_NONE) {
            for (const xcb_window_t window : shown_windows(c, w->root)) {
                if (w->before.count(window) != 0) continue;
                box = client_window(c, window, w->wm_state);
                const uint32_t mask = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                quietly(c, xcb_change_window_attributes_checked(c, box, XCB_CW_EVENT_MASK, &mask));
                quietly(c, xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_PARENT, box, XCB_CURRENT_TIME));
                break;
            }
        }
        read_events(w, box);
        // The keyboard goes back as soon as a key answered the box: the box reads no key after its answer, and its
        // window stands, the keyboard on it, until its process has ended a while later.
        if (w->answered_at != 0 && !w->given_back) give_back(w, box);
        xcb_flush(c);
        if (xcb_connection_has_error(c)) break;
        guard.unlock();
        pollfd server{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&server, 1, kLookMs);
    }
    // The box is gone, answered with a click if no key answered it.
    const std::lock_guard<std::mutex> guard(g_fork_guard);
    if (box != XCB_WINDOW_NONE && !w->given_back) give_back(w, box);
    return 0;
}

void close_watcher(Watcher* w)
{
    xcb_disconnect(w->c);
    if (w->started != nullptr) SDL_DestroySemaphore(w->started);
    delete w;
}

}  // namespace

void* valdrenne_message_box_keys_begin()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) return nullptr;
    Watcher* w = new Watcher;
    int screen_number = 0;
    w->c = xcb_connect(nullptr, &screen_number);
    if (xcb_connection_has_error(w->c)) {
        close_watcher(w);
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(w->c));
    for (int i = 0; i < screen_number && screens.rem > 0; ++i) xcb_screen_next(&screens);
    w->root = screens.data->root;
    // What stands before the box comes is known before it is asked for: the box may be up a moment later.
    xcb_get_input_focus_reply_t* had = xcb_get_input_focus_reply(w->c, xcb_get_input_focus(w->c), nullptr);
    w->had_focus = had != nullptr ? had->focus : static_cast<xcb_window_t>(XCB_INPUT_FOCUS_POINTER_ROOT);
    std::free(had);
    w->before = shown_windows(w->c, w->root);
    w->space = keycode_of(w->c, kSpace);
    w->enter = keycode_of(w->c, kReturn);
    w->escape = keycode_of(w->c, kEscape);
    w->keypad_enter = keycode_of(w->c, kKeypadEnter);
    w->wm_state = atom(w->c, "WM_STATE");
    w->hold_mark = hold_server_mark();
    install_fork_guard();
    w->started = SDL_CreateSemaphore(0);
    if (w->started != nullptr) w->thread = SDL_CreateThread(watch, "message box keys", w);
    if (w->thread == nullptr) {
        close_watcher(w);
        return nullptr;
    }
    SDL_WaitSemaphore(w->started);
    arm_box_fork(xcb_get_file_descriptor(w->c));
    return w;
}

uint32_t valdrenne_message_box_keys_end(void* watcher)
{
    Watcher* w = static_cast<Watcher*>(watcher);
    if (w == nullptr) return 0;
    disarm_box_fork();
    w->done.store(true);
    SDL_WaitThread(w->thread, nullptr);
    const uint32_t answered_at = w->answered_at;
    close_watcher(w);
    return answered_at;
}
