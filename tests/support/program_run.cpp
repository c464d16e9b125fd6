#include "support/program_run.h"

#include <SDL3_image/SDL_image.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/test_support.h"

namespace vtest {

std::string find_program(const char* name)
{
    for (const char* folder : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        const std::string path = std::string(folder) + "/" + name;
        if (access(path.c_str(), X_OK) == 0) return path;
    }
    return "";
}

ProgramRun run_program(const std::string& program, const std::vector<std::string>& args, const Environment& environment,
                       const std::string& cwd, int timeout_seconds)
{
    TempDir scratch;
    const std::string out_path = scratch.file("stdout");
    const std::string err_path = scratch.file("stderr");
    pid_t child = fork();
    if (child == 0) {
        if (chdir(cwd.c_str()) != 0) _exit(90);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(91);
        for (const auto& [name, value] : environment) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(92);
    }
    ProgramRun run;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);  // SDL turns SIGTERM into a quit event; this run is stuck
            waitpid(child, &status, 0);
            ADD_FAILURE() << program << " did not end";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    run.out = read_file(out_path);
    run.err = read_file(err_path);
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
