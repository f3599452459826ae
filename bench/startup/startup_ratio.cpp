// Start-up against a bare Qt window, measured from outside as a user sees it:
// from exec until the program's first large top-level window is mapped on the
// X display, then its resident memory once it has settled. Several runs of
// each, alternated; medians and ratios printed. A third program, if given, is
// a reference window measured the same way against the bare one.
//
// startup_ratio RUNS -- PROGRAM [ARGS…] -- BARE [ARGS…] [-- REFERENCE [ARGS…]]
// (DISPLAY must be set)
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
    double ms = -1;
    long rssKb = -1;
};

long residentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// The program's main window: splash-free start-ups map it first; small
// helper windows (tool tips, hidden owners) are not counted.
bool isMainWindow(Display* d, Window w)
{
    XWindowAttributes a;
    return XGetWindowAttributes(d, w, &a) && a.width >= 400 && a.height >= 300 && !a.override_redirect;
}

Sample runOnce(Display* d, const std::vector<char*>& argv)
{
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, True);
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv.data());
        _exit(127);
    }
    Sample s;
    const auto deadline = start + std::chrono::seconds(30);
    while (Clock::now() < deadline && s.ms < 0) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MapNotify && isMainWindow(d, e.xmap.window)) {
                s.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                break;
            }
        }
        if (s.ms < 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Memory once the first paint and deferred work are done.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    s.rssKb = residentKb(pid);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    return s;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s RUNS -- PROGRAM [ARGS...] -- BARE [ARGS...] [-- REFERENCE [ARGS...]]\n",
                     argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    std::vector<std::vector<char*>> commands;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            commands.emplace_back();
        else if (!commands.empty())
            commands.back().push_back(argv[i]);
    }
    if (commands.size() < 2 || commands.size() > 3) {
        std::fprintf(stderr, "give a program, the bare window and at most one reference\n");
        return 2;
    }
    for (auto& c : commands)
        c.push_back(nullptr);
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    std::vector<std::vector<double>> ms(commands.size()), kb(commands.size());
    // One warm-up of each so all find their libraries in the page cache.
    for (const auto& c : commands)
        runOnce(d, c);
    for (int i = 0; i < runs; ++i) {
        for (size_t k = 0; k < commands.size(); ++k) {
            const Sample s = runOnce(d, commands[k]);
            if (s.ms < 0) {
                std::fprintf(stderr, "a window never appeared\n");
                return 1;
            }
            ms[k].push_back(s.ms);
            kb[k].push_back(double(s.rssKb));
        }
    }
    const double bareMs = median(ms[1]), bareKb = median(kb[1]);
    std::printf("start-up to mapped window (median of %d): velcrest %.1f ms, bare Qt window %.1f ms, ratio %.2f\n",
                runs, median(ms[0]), bareMs, median(ms[0]) / bareMs);
    std::printf("resident memory after start (median):  velcrest %.1f MB, bare Qt window %.1f MB, ratio %.2f\n",
                median(kb[0]) / 1024, bareKb / 1024, median(kb[0]) / bareKb);
    if (commands.size() == 3)
        std::printf("reference window (median): start-up %.1f ms, ratio %.2f; memory %.1f MB, ratio %.2f\n",
                    median(ms[2]), median(ms[2]) / bareMs, median(kb[2]) / 1024, median(kb[2]) / bareKb);
    XCloseDisplay(d);
    return 0;
}
