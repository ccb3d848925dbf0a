// vornix-host: a small standalone VST 2 host, so a person can use a plug-in
// on the desktop without a DAW. It loads the plug-in, shows its editor in a
// top-level window of its own, runs the audio callback on a timer (silent
// input, output thrown away) and prints what the plug-in tells its host:
// every MIDI event it sends, like a MIDI monitor, and every automated
// parameter.
//
//   vornix-host [options] [path/to/plugin.so]
//
//   --no-editor              audio only; prints what a host sees
//   --program N              select program N before starting
//   --param N=V              set parameter N to V (0..1) before starting; repeatable
//   --seconds S              quit after S seconds
//   --display-value 0|host   what effEditOpen's value carries (default: host,
//                            this program's Display*)
//
// Closing the window, SIGINT or SIGTERM ends it cleanly: editor closed,
// processing stopped, plug-in closed and unloaded, exit status 0.

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vornix-host/AudioClock.h"
#include "vornix-host/EditorWindow.h"
#include "vornix-host/StandaloneHost.h"
#include "vst/VstTypes.h"

#ifndef VORNIX_PLUGIN_PATH
#define VORNIX_PLUGIN_PATH "vornix.so"
#endif

namespace {

constexpr int kIdlePeriodMs = 33;  // effEditIdle at about 30 Hz
constexpr int kDefaultWidth = 320;
constexpr int kDefaultHeight = 200;

using Clock = std::chrono::steady_clock;

struct Options {
    std::string path = VORNIX_PLUGIN_PATH;
    bool editor = true;
    int program = -1;
    double seconds = -1.0;  // below zero: until closed
    bool passDisplay = true;
    std::vector<std::pair<int, float>> parameters;
};

void Usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: vornix-host [--no-editor] [--program N] [--param N=V]... [--seconds S]\n"
                 "                   [--display-value 0|host] [plugin.so]\n"
                 "Loads a VST 2 plug-in (default %s), opens its editor in a window\n"
                 "of its own and runs its audio callback; prints the MIDI events and the\n"
                 "automation it sends. Close the window or press Ctrl-C to quit.\n",
                 VORNIX_PLUGIN_PATH);
}

bool ParseInt(const char* text, long low, long high, int& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno || *end || value < low || value > high) return false;
    out = static_cast<int>(value);
    return true;
}

bool ParseDouble(const char* text, double& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text, &end);
    if (errno || *end || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// Answers 0 when the options are good, else the exit status to end with.
int ParseOptions(int argc, char** argv, Options& options) {
    bool pathGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            return -1;
        } else if (arg == "--no-editor") {
            options.editor = false;
        } else if (arg == "--program") {
            if (!ParseInt(next, 0, 1 << 30, options.program)) {
                std::fprintf(stderr, "vornix-host: --program needs a program number\n");
                return 2;
            }
            ++i;
        } else if (arg == "--seconds") {
            if (!ParseDouble(next, options.seconds) || options.seconds <= 0.0 || options.seconds > 1e7) {
                std::fprintf(stderr, "vornix-host: --seconds needs a positive number\n");
                return 2;
            }
            ++i;
        } else if (arg == "--display-value") {
            const std::string value = next ? next : "";
            if (value == "0") {
                options.passDisplay = false;
            } else if (value == "host") {
                options.passDisplay = true;
            } else {
                std::fprintf(stderr, "vornix-host: --display-value is 0 or host\n");
                return 2;
            }
            ++i;
        } else if (arg == "--param") {
            const std::string value = next ? next : "";
            const std::size_t equals = value.find('=');
            int index = 0;
            double v = 0.0;
            if (equals == std::string::npos || !ParseInt(value.substr(0, equals).c_str(), 0, 1 << 20, index) ||
                !ParseDouble(value.c_str() + equals + 1, v) || v < 0.0 || v > 1.0) {
                std::fprintf(stderr, "vornix-host: --param needs N=V with V from 0 to 1\n");
                return 2;
            }
            options.parameters.emplace_back(index, static_cast<float>(v));
            ++i;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "vornix-host: unknown option %s\n", arg.c_str());
            Usage(stderr);
            return 2;
        } else if (!pathGiven) {
            options.path = arg;
            pathGiven = true;
        } else {
            std::fprintf(stderr, "vornix-host: one plug-in at a time\n");
            return 2;
        }
    }
    return 0;
}

// Names and messages may hold ISO 8859-1 characters; the terminal and the
// window title take UTF-8.
std::string Latin1ToUtf8(const char* text) {
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p < 0x80) {
            out += static_cast<char>(*p);
        } else {
            out += static_cast<char>(0xC0 | (*p >> 6));
            out += static_cast<char>(0x80 | (*p & 0x3F));
        }
    }
    return out;
}

// ------------------------------------------------------------- the plug-in

VstIntPtr Dispatch(AEffect* effect, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                   float opt = 0.0f) {
    return effect->dispatcher ? effect->dispatcher(effect, opcode, index, value, ptr, opt) : 0;
}

std::string StringOf(AEffect* effect, VstInt32 opcode, VstInt32 index = 0) {
    // Plug-ins write up to 64 bytes, some more: room to spare, and the end
    // terminated whatever they do.
    char text[512] = {};
    Dispatch(effect, opcode, index, 0, text);
    text[sizeof text - 1] = 0;
    return Latin1ToUtf8(text);
}

std::string FourCC(VstInt32 value) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((static_cast<std::uint32_t>(value) >> shift) & 0xff);
        text += (c >= 32 && c < 127) ? c : '?';
    }
    return text;
}

void PrintWhatAHostSees(AEffect* effect, const std::string& path) {
    std::printf("Plug-in:   %s\n", path.c_str());
    std::printf("Name:      %s\n", StringOf(effect, effGetEffectName).c_str());
    std::printf("Product:   %s\n", StringOf(effect, effGetProductString).c_str());
    std::printf("Vendor:    %s\n", StringOf(effect, effGetVendorString).c_str());
    const VstIntPtr version = Dispatch(effect, effGetVendorVersion);
    std::printf("Version:   %d.%02d\n", static_cast<int>(version / 100), static_cast<int>(version % 100));
    std::printf("Unique ID: %s\n", FourCC(effect->uniqueID).c_str());
    std::printf("Audio:     %d in, %d out\n", effect->numInputs, effect->numOutputs);
    std::printf("Editor:    %s\n", (effect->flags & effFlagsHasEditor) ? "yes" : "no");
    std::printf("Parameters (%d):\n", effect->numParams);
    for (VstInt32 i = 0; i < effect->numParams && i < 1000; ++i) {
        std::string value = StringOf(effect, effGetParamDisplay, i);
        const std::string label = StringOf(effect, effGetParamLabel, i);
        if (!label.empty()) value += " " + label;
        std::printf("  %2d  %-20s %s\n", i, StringOf(effect, effGetParamName, i).c_str(), value.c_str());
    }
    std::printf("Programs:  %d\n", effect->numPrograms);
}

// ----------------------------------------------------------- signals and X

int wakePipe[2] = {-1, -1};
volatile sig_atomic_t quitSignal = 0;

extern "C" void OnQuitSignal(int signal) {
    quitSignal = signal;
    const int saved = errno;
    if (wakePipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = write(wakePipe[1], &byte, 1);
    }
    errno = saved;
}

bool InstallSignals() {
    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // Output piped into a program that quits early (`| head`) must not end
    // us before the plug-in is closed.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    return sigaction(SIGINT, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0 &&
           sigaction(SIGPIPE, &ignore, nullptr) == 0;
}

// Xlib's default handler ends the process at the first protocol error,
// whoever caused it. A host reports and goes on.
extern "C" int OnXError(Display* display, XErrorEvent* error) {
    char text[128] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "vornix-host: X error: %s (request %d.%d, resource 0x%lx)\n", text, error->request_code,
                 error->minor_code, error->resourceid);
    return 0;
}

// The editor's rectangle when it is a usable size.
bool EditorRect(AEffect* effect, int& width, int& height) {
    ERect* rect = nullptr;
    Dispatch(effect, effEditGetRect, 0, 0, &rect);
    if (!rect) return false;
    const int w = rect->right - rect->left;
    const int h = rect->bottom - rect->top;
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
    width = w;
    height = h;
    return true;
}

// Waits at most `timeoutMs` for a signal (the wake pipe) or for the X
// connection to become readable, and empties the pipe.
void WaitForWork(Display* display, int timeoutMs) {
    pollfd fds[2] = {{wakePipe[0], POLLIN, 0}, {display ? ConnectionNumber(display) : -1, POLLIN, 0}};
    const int n = poll(fds, display ? 2 : 1, timeoutMs);
    if (n > 0 && (fds[0].revents & POLLIN)) {
        char buffer[16];
        while (read(wakePipe[0], buffer, sizeof buffer) > 0) {
        }
    }
}

enum class Ending { kRunning, kTime, kSignal, kWindowClosed, kWindowGone };

// The plug-in loaded and entered; unloaded by Unload.
struct LoadedPlugin {
    void* library = nullptr;
    AEffect* effect = nullptr;
};

bool Load(const std::string& path, LoadedPlugin& plugin) {
    plugin.library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!plugin.library) {
        const char* error = dlerror();
        std::fprintf(stderr, "vornix-host: cannot load %s: %s\n", path.c_str(), error ? error : "?");
        return false;
    }
    // Hosts look for VSTPluginMain first, then main.
    using EntryPoint = AEffect* (*)(audioMasterCallback);
    void* symbol = dlsym(plugin.library, "VSTPluginMain");
    if (!symbol) symbol = dlsym(plugin.library, "main");
    if (!symbol) {
        std::fprintf(stderr, "vornix-host: %s has neither VSTPluginMain nor main\n", path.c_str());
        return false;
    }
    plugin.effect = reinterpret_cast<EntryPoint>(symbol)(StandaloneHost::Callback);
    if (!plugin.effect || plugin.effect->magic != kEffectMagic || !plugin.effect->dispatcher) {
        std::fprintf(stderr, "vornix-host: %s refused to load (no effect record)\n", path.c_str());
        plugin.effect = nullptr;
        return false;
    }
    return true;
}

void Unload(LoadedPlugin& plugin) {
    if (plugin.library && dlclose(plugin.library) != 0) {
        const char* error = dlerror();
        std::fprintf(stderr, "vornix-host: unloading failed: %s\n", error ? error : "?");
    }
    plugin = {};
}

// Creates the window at the size the plug-in gives (some know it before
// their editor opens, some only after: both are asked, the later answer
// wins), opens the editor in it and shows it. Answers whether the editor
// opened.
bool OpenEditor(AEffect* effect, Display* display, EditorWindow& window, bool passDisplay) {
    int width = kDefaultWidth, height = kDefaultHeight;
    const bool sizedBefore = EditorRect(effect, width, height);
    const std::string title = StringOf(effect, effGetEffectName);
    if (!window.Create(title.empty() ? "vornix-host" : title, width, height)) {
        std::fprintf(stderr, "vornix-host: cannot create a window\n");
        return false;
    }
    StandaloneHost::Instance().SetWindow(&window);
    const VstIntPtr value = passDisplay ? reinterpret_cast<VstIntPtr>(display) : 0;
    const bool open = Dispatch(effect, effEditOpen, 0, value, reinterpret_cast<void*>(window.Id())) != 0;
    if (!open) std::printf("The plug-in did not open its editor.\n");
    int afterWidth = window.Width(), afterHeight = window.Height();
    const bool sizedAfter = EditorRect(effect, afterWidth, afterHeight);
    if (sizedAfter && (afterWidth != window.Width() || afterHeight != window.Height())) {
        window.Resize(afterWidth, afterHeight);
    } else if (!sizedBefore && !sizedAfter) {
        std::printf("The plug-in gave no editor size: %dx%d.\n", width, height);
    }
    window.Map();
    std::printf("window 0x%lx %dx%d \"%s\"\n", static_cast<unsigned long>(window.Id()), window.Width(),
                window.Height(), title.c_str());
    return open;
}

// Runs the audio and, with an editor, idles it and watches its window,
// until the time is up, a signal comes or the window is closed. The editor
// is closed while the audio still runs, as a host closes a plug-in window
// during playback.
Ending RunUntilDone(AEffect* effect, const Options& options, Display* display, EditorWindow* window,
                    bool& editorOpen) {
    StandaloneHost& host = StandaloneHost::Instance();
    AudioClock audio(effect, StandaloneHost::kSampleRate, StandaloneHost::kBlockFrames, host.FramesPlayed());
    Ending ending = Ending::kRunning;
    const auto start = Clock::now();
    auto nextIdle = start;
    while (ending == Ending::kRunning) {
        const auto now = Clock::now();
        int timeout = kIdlePeriodMs;
        if (options.seconds > 0.0) {
            const double left = options.seconds - std::chrono::duration<double>(now - start).count();
            if (left <= 0.0) {
                ending = Ending::kTime;
                break;
            }
            timeout = std::min(timeout, static_cast<int>(std::ceil(left * 1000.0)));
        }
        if (editorOpen) {
            const auto untilIdle = std::chrono::duration_cast<std::chrono::milliseconds>(nextIdle - now).count();
            timeout = std::max(0, std::min<int>(timeout, static_cast<int>(untilIdle)));
        }
        WaitForWork(display, timeout);
        if (quitSignal) {
            ending = Ending::kSignal;
            break;
        }
        if (window) {
            switch (window->DrainEvents()) {
                case EditorWindow::Event::kNone: break;
                case EditorWindow::Event::kCloseRequest: ending = Ending::kWindowClosed; break;
                case EditorWindow::Event::kDestroyed: ending = Ending::kWindowGone; break;
            }
        }
        if (editorOpen && ending == Ending::kRunning && Clock::now() >= nextIdle) {
            Dispatch(effect, effEditIdle);
            nextIdle += std::chrono::milliseconds(kIdlePeriodMs);
            if (Clock::now() - nextIdle > std::chrono::seconds(1)) nextIdle = Clock::now();
        }
        host.Reports().PrintQueued();
    }
    if (editorOpen) Dispatch(effect, effEditClose);
    editorOpen = false;
    audio.Stop();
    host.Reports().PrintQueued();
    return ending;
}

// ------------------------------------------------------------------- main

int Run(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Before any other Xlib call and any thread: the plug-in calls Xlib
    // from threads of its own, and the host resizes from the plug-in's.
    XInitThreads();
    XSetErrorHandler(OnXError);

    Options options;
    if (const int status = ParseOptions(argc, argv, options)) return status < 0 ? 0 : status;
    if (!InstallSignals()) {
        std::fprintf(stderr, "vornix-host: cannot install the signal handlers\n");
        return 1;
    }
    StandaloneHost& host = StandaloneHost::Instance();
    host.SetPluginPath(options.path);

    LoadedPlugin plugin;
    if (!Load(options.path, plugin)) {
        Unload(plugin);
        return 1;
    }
    AEffect* effect = plugin.effect;
    Dispatch(effect, effOpen);
    Dispatch(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(StandaloneHost::kSampleRate));
    Dispatch(effect, effSetBlockSize, 0, StandaloneHost::kBlockFrames);
    PrintWhatAHostSees(effect, options.path);

    int status = 0;
    if (options.program >= effect->numPrograms) {
        std::fprintf(stderr, "vornix-host: there is no program %d (the plug-in has %d)\n", options.program,
                     effect->numPrograms);
        status = 2;
    } else if (options.program >= 0) {
        Dispatch(effect, effBeginSetProgram);
        Dispatch(effect, effSetProgram, 0, options.program);
        Dispatch(effect, effEndSetProgram);
    }

    Display* display = nullptr;
    std::unique_ptr<EditorWindow> window;
    bool editorOpen = false;
    Ending ending = Ending::kRunning;
    if (status == 0) {
        std::printf("Program:   %d %s\n", static_cast<int>(Dispatch(effect, effGetProgram)),
                    StringOf(effect, effGetProgramName).c_str());
        for (const auto& [index, value] : options.parameters) {
            if (effect->setParameter) effect->setParameter(effect, index, value);
            std::printf("set parameter %d = %.6g\n", index, value);
        }
        if (options.editor && !(effect->flags & effFlagsHasEditor)) {
            std::printf("The plug-in has no editor: audio only.\n");
        } else if (options.editor) {
            display = XOpenDisplay(nullptr);
            if (!display) {
                const char* name = std::getenv("DISPLAY");
                std::printf("No X display (DISPLAY=%s): audio only.\n", name ? name : "");
            }
        }
        if (display) {
            window = std::make_unique<EditorWindow>(display);
            editorOpen = OpenEditor(effect, display, *window, options.passDisplay);
        }

        Dispatch(effect, effMainsChanged, 0, 1);
        try {
            ending = RunUntilDone(effect, options, display, window.get(), editorOpen);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "vornix-host: %s\n", error.what());
            status = 1;
        } catch (...) {
            std::fprintf(stderr, "vornix-host: unknown error\n");
            status = 1;
        }
        if (editorOpen) Dispatch(effect, effEditClose);
        Dispatch(effect, effMainsChanged, 0, 0);
    }
    switch (ending) {
        case Ending::kTime: std::printf("Time is up.\n"); break;
        case Ending::kSignal: std::printf("Signal %d: closing.\n", static_cast<int>(quitSignal)); break;
        case Ending::kWindowClosed: std::printf("Window closed.\n"); break;
        case Ending::kWindowGone: std::printf("Window destroyed.\n"); break;
        case Ending::kRunning: break;
    }

    host.SetWindow(nullptr);
    if (window) window->Destroy();
    Dispatch(effect, effClose);
    Unload(plugin);
    // Closed after the plug-in is gone: it may have recorded this display.
    window.reset();
    if (display) XCloseDisplay(display);
    std::printf("Closed.\n");
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vornix-host: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "vornix-host: unknown error\n");
    }
    return 1;
}
