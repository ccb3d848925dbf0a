// vornix-loadtime: how long a host waits for the plug-in, from dlopen to the
// effect record returned by main, with DISPLAY naming a working X server,
// with DISPLAY unset, and with DISPLAY naming a server that accepts the
// connection and never answers. Each load runs in a fresh child process
// (the library stays resident once loaded, so only a first load counts);
// a load that takes longer than the limit is reported as hanging.
//
//   vornix-loadtime [plugin.so] [runs]     (default: the built plug-in, 50)

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "vst/VstTypes.h"

namespace {

constexpr unsigned kLimitSeconds = 5;

VstIntPtr Callback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

// Loads the plug-in in a child and answers the microseconds from dlopen to
// the record, or -1 when it failed or hung.
double TimeOneLoad(const std::string& plugin, const char* display) {
    int channel[2];
    if (pipe(channel) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(channel[0]);
        // The old plug-in's "XOpenDisplay failed" lines are not figures.
        if (!std::freopen("/dev/null", "w", stderr)) _exit(5);
        if (display)
            setenv("DISPLAY", display, 1);
        else
            unsetenv("DISPLAY");
        signal(SIGALRM, SIG_DFL);
        alarm(kLimitSeconds);
        const auto start = std::chrono::steady_clock::now();
        void* handle = dlopen(plugin.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) _exit(2);
        using Entry = AEffect* (*)(audioMasterCallback);
        auto entry = reinterpret_cast<Entry>(dlsym(handle, "VSTPluginMain"));
        AEffect* effect = entry ? entry(&Callback) : nullptr;
        const auto end = std::chrono::steady_clock::now();
        if (!effect) _exit(3);
        const double micros = std::chrono::duration<double, std::micro>(end - start).count();
        if (write(channel[1], &micros, sizeof micros) != sizeof micros) _exit(4);
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        _exit(0);
    }
    close(channel[1]);
    double micros = -1;
    if (pid < 0 || read(channel[0], &micros, sizeof micros) != sizeof micros) micros = -1;
    close(channel[0]);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    return micros;
}

// A listening TCP socket on the port of display 127.0.0.1:n that is never
// served: connecting succeeds, the server's greeting never comes.
std::string SilentDisplay(int* fd) {
    for (int n = 400; n < 500; ++n) {
        const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (s < 0) break;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(6000 + n));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(s, 64) == 0) {
            *fd = s;
            return "127.0.0.1:" + std::to_string(n);
        }
        close(s);
    }
    return "";
}

void Report(const char* label, const std::string& plugin, const char* display, int runs) {
    std::vector<double> times;
    int hung = 0;
    for (int i = 0; i < runs; ++i) {
        const double t = TimeOneLoad(plugin, display);
        if (t < 0) {
            ++hung;
            if (hung == 2) break;  // no point waiting out every run
        } else {
            times.push_back(t);
        }
    }
    if (hung) {
        std::printf("%-40s  hangs (no record within %u s)\n", label, kLimitSeconds);
        return;
    }
    std::sort(times.begin(), times.end());
    std::printf("%-40s  median %8.0f us   min %8.0f us   max %8.0f us   (%zu loads)\n", label,
                times[times.size() / 2], times.front(), times.back(), times.size());
}

}  // namespace

int main(int argc, char** argv) {
    const std::string plugin = argc > 1 ? argv[1] : VORNIX_PLUGIN_PATH;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 50;
    const char* display = std::getenv("DISPLAY");
    const std::string server = display ? display : "";
    std::printf("dlopen to effect record, %s, %d fresh processes each\n", plugin.c_str(), runs);
    if (!server.empty())
        Report(("DISPLAY=" + server + " (answers)").c_str(), plugin, server.c_str(), runs);
    Report("DISPLAY unset", plugin, nullptr, runs);
    int fd = -1;
    const std::string silent = SilentDisplay(&fd);
    if (!silent.empty()) {
        Report(("DISPLAY=" + silent + " (never answers)").c_str(), plugin, silent.c_str(), runs);
        close(fd);
    }
    return 0;
}
