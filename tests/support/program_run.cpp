#include "support/program_run.h"

#include <SDL3_image/SDL_image.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/test_support.h"

extern char** environ;

namespace vtest {

std::string find_program(const char* name)
{
    for (const char* folder : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        const std::string path = std::string(folder) + "/" + name;
        if (access(path.c_str(), X_OK) == 0) return path;
    }
    return "";
}

pid_t start_program(const std::string& program, const std::vector<std::string>& args, const Environment& environment,
                    const ChildFiles& files)
{
    // Everything the child needs is made before the vfork: between it and exec only async-signal-safe calls.
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        bool changed = false;
        for (const auto& change : environment)
            if (entry.compare(0, change.first.size() + 1, change.first + "=") == 0) changed = true;
        if (!changed) env.push_back(entry);
    }
    for (const auto& [name, value] : environment)
        if (!value.empty()) env.push_back(name + "=" + value);
    std::vector<char*> envp, argv;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> all = {program};
    all.insert(all.end(), args.begin(), args.end());
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    // vfork: the child borrows this process's memory until its exec, where a fork would first copy the page tables
    // of a test process that maps gigabytes (a sanitized one most of all), for every xdotool a real-window run gives.
    // This process waits meanwhile; the child touches nothing of its memory and ends in exec or _exit.
    const pid_t parent = getpid();
    const pid_t child = vfork();
    if (child != 0) return child;
    // SIGKILL, not a signal the child may turn into a quit event of its own and then hang on.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(89);
    if (!files.cwd.empty() && chdir(files.cwd.c_str()) != 0) _exit(90);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(files.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(files.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(91);
    if (files.pass_fd >= 0 && dup2(files.pass_fd, 3) < 0) _exit(91);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(92);
}

int wait_program(pid_t pid, int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0 || std::chrono::steady_clock::now() > deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void stop_program(pid_t pid)
{
    if (pid <= 0) return;
    // SDL turns SIGTERM into a quit event, which a stuck run never reads.
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

pid_t start_xvfb(const std::vector<std::string>& args, std::string* display)
{
    display->clear();
    const std::string xvfb = find_program("Xvfb");
    int ready[2];
    if (xvfb.empty() || pipe(ready) != 0) return -1;
    std::vector<std::string> all = {"-displayfd", "3"};
    all.insert(all.end(), args.begin(), args.end());
    ChildFiles files;
    files.pass_fd = ready[1];
    const pid_t pid = start_program(xvfb, all, {}, files);
    close(ready[1]);
    // Xvfb writes the number and a newline once it accepts clients; a server that ends first closes the pipe.
    std::string number;
    char c;
    while (pid > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (number.empty()) {
        stop_program(pid);
        return -1;
    }
    *display = ":" + number;
    return pid;
}

ProgramRun run_program(const std::string& program, const std::vector<std::string>& args, const Environment& environment,
                       const std::string& cwd, int timeout_seconds)
{
    TempDir scratch;
    ChildFiles files;
    files.cwd = cwd;
    files.out = scratch.file("stdout");
    files.err = scratch.file("stderr");
    ProgramRun run;
    const pid_t child = start_program(program, args, environment, files);
    if (child < 0) {
        ADD_FAILURE() << program << " did not start";
        return run;
    }
    // The program's own end is what is waited for; the bound only turns a hung run into a failure with its output.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    int status = 0;
    pid_t done = 0;
    while ((done = waitpid(child, &status, WNOHANG)) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << program << " did not end within " << timeout_seconds << " s";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (done == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    run.out = read_file(files.out);
    run.err = read_file(files.err);
    return run;
}

Screenshot::Screenshot(const std::string& path)
{
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) return;
    surface_ = SDL_ConvertSurface(loaded, SDL_PIXELFORMAT_RGBA32);
    SDL_DestroySurface(loaded);
}

Screenshot::~Screenshot()
{
    if (surface_ != nullptr) SDL_DestroySurface(surface_);
}

int Screenshot::width() const
{
    return surface_ != nullptr ? surface_->w : 0;
}

int Screenshot::height() const
{
    return surface_ != nullptr ? surface_->h : 0;
}

Rgb Screenshot::at(int x, int y) const
{
    const uint8_t* p = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return {p[0], p[1], p[2]};
}

int Screenshot::count(int x0, int y0, int x1, int y1, const std::function<bool(const Rgb&)>& test) const
{
    if (surface_ == nullptr) return 0;
    int n = 0;
    for (int y = y0; y < y1 && y < surface_->h; ++y)
        for (int x = x0; x < x1 && x < surface_->w; ++x) n += test(at(x, y)) ? 1 : 0;
    return n;
}

}  // namespace vtest
