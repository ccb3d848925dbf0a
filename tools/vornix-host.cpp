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

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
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
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "vst/VstTypes.h"

#ifndef VORNIX_PLUGIN_PATH
#define VORNIX_PLUGIN_PATH "vornix.so"
#endif

namespace {

constexpr double kSampleRate = 44100.0;
constexpr VstInt32 kBlockFrames = 512;
constexpr int kIdlePeriodMs = 33;  // effEditIdle at about 30 Hz
constexpr int kMaxChannels = 64;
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

// ------------------------------------------------------------ what we print

// Something the plug-in told the host from the audio thread. Printing there
// would take stdio's lock and write to a terminal in the middle of a block,
// so the audio thread only queues it and the main loop prints it.
struct Report {
    enum Kind : int { kMidi, kSysEx, kOther, kAutomate } kind = kMidi;
    VstInt32 index = 0;
    float value = 0.0f;
    unsigned char bytes[3] = {};
    VstInt32 delta = 0;
    VstInt32 size = 0;
};

// Single producer (the audio thread), single consumer (the main loop).
class ReportQueue {
public:
    bool Push(const Report& report) {
        const unsigned tail = written.load(std::memory_order_relaxed);
        if (tail - read.load(std::memory_order_acquire) >= kSlots) {
            dropped.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        slots[tail % kSlots] = report;
        written.store(tail + 1, std::memory_order_release);
        return true;
    }
    bool Pop(Report& report) {
        const unsigned head = read.load(std::memory_order_relaxed);
        if (head == written.load(std::memory_order_acquire)) return false;
        report = slots[head % kSlots];
        read.store(head + 1, std::memory_order_release);
        return true;
    }
    unsigned long TakeDropped() { return dropped.exchange(0); }

private:
    static constexpr unsigned kSlots = 4096;
    Report slots[kSlots];
    std::atomic<unsigned> written{0};
    std::atomic<unsigned> read{0};
    std::atomic<unsigned long> dropped{0};
};

const char* MidiMessageName(unsigned char status) {
    switch (status & 0xF0) {
        case 0x80: return "note off";
        case 0x90: return "note on";
        case 0xA0: return "key pressure";
        case 0xB0: return "control change";
        case 0xC0: return "program change";
        case 0xD0: return "channel pressure";
        case 0xE0: return "pitch bend";
        default: return "system";
    }
}

void Print(const Report& report) {
    switch (report.kind) {
        case Report::kMidi:
            if ((report.bytes[0] & 0xF0) == 0xF0) {
                std::printf("midi: status %02X data %02X %02X delta %d (%s)\n", report.bytes[0], report.bytes[1],
                            report.bytes[2], report.delta, MidiMessageName(report.bytes[0]));
            } else {
                std::printf("midi: status %02X data %02X %02X delta %d (%s, channel %d)\n", report.bytes[0],
                            report.bytes[1], report.bytes[2], report.delta, MidiMessageName(report.bytes[0]),
                            (report.bytes[0] & 0x0F) + 1);
            }
            break;
        case Report::kSysEx: std::printf("sysex: delta %d\n", report.delta); break;
        case Report::kOther: std::printf("event: type %d delta %d\n", report.size, report.delta); break;
        case Report::kAutomate: std::printf("parameter %d = %.6g\n", report.index, report.value); break;
    }
}

// ------------------------------------------------------------------- host

thread_local bool onAudioThread = false;

// Everything the host callback reads; one plug-in per process.
struct HostState {
    std::atomic<AEffect*> effect{nullptr};
    std::atomic<long long> framesPlayed{0};
    ReportQueue reports;
    std::string directory;
    // The editor's window, once it exists.
    std::atomic<Display*> display{nullptr};
    std::atomic<unsigned long> window{0};
    std::atomic<int> width{0};
    std::atomic<int> height{0};
};

HostState host;

void Report1(const Report& report) {
    if (onAudioThread) {
        host.reports.Push(report);
    } else {
        Print(report);
    }
}

void FixSize(Display* display, Window window, int width, int height) {
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return;
    // A plug-in's editor has the size it asks for: the window manager
    // must not offer to resize it.
    hints->flags = PSize | PMinSize | PMaxSize;
    hints->width = hints->min_width = hints->max_width = width;
    hints->height = hints->min_height = hints->max_height = height;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
}

// The plug-in asks for another editor size (from whichever of its threads).
VstIntPtr SizeWindow(VstInt32 width, VstIntPtr height) {
    Display* display = host.display.load();
    const unsigned long window = host.window.load();
    if (!display || !window || width <= 0 || height <= 0 || width > 16384 || height > 16384) return 0;
    FixSize(display, window, width, static_cast<int>(height));
    XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(display);
    host.width = width;
    host.height = static_cast<int>(height);
    std::printf("size window %dx%d\n", width, static_cast<int>(height));
    return 1;
}

VstTimeInfo* TimeInfo() {
    // One record per calling thread: the pointer stays valid for the
    // caller, and two threads asking at once do not write the same record.
    thread_local VstTimeInfo info;
    std::memset(&info, 0, sizeof info);
    const double frames = static_cast<double>(host.framesPlayed.load(std::memory_order_relaxed));
    info.samplePos = frames;
    info.sampleRate = kSampleRate;
    info.nanoSeconds =
        static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count());
    info.tempo = 120.0;
    info.ppqPos = frames / kSampleRate * info.tempo / 60.0;
    info.timeSigNumerator = 4;
    info.timeSigDenominator = 4;
    info.barStartPos = std::floor(info.ppqPos / 4.0) * 4.0;
    info.flags = kVstTransportPlaying | kVstNanosValid | kVstPpqPosValid | kVstTempoValid | kVstBarsValid |
                 kVstTimeSigValid;
    return &info;
}

VstIntPtr ProcessEvents(const VstEvents* events) {
    if (!events || events->numEvents < 0) return 0;
    for (VstInt32 i = 0; i < events->numEvents; ++i) {
        const VstEvent* event = events->events[i];
        if (!event) continue;
        Report report;
        report.delta = event->deltaFrames;
        if (event->type == kVstMidiType) {
            const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
            report.kind = Report::kMidi;
            for (int b = 0; b < 3; ++b) report.bytes[b] = static_cast<unsigned char>(midi->midiData[b]);
        } else if (event->type == kVstSysExType) {
            report.kind = Report::kSysEx;
        } else {
            report.kind = Report::kOther;
            report.size = event->type;
        }
        Report1(report);
    }
    return 1;
}

bool HostCanDo(const char* what) {
    static const char* const kYes[] = {"sendVstEvents",    "sendVstMidiEvent", "receiveVstEvents",
                                       "receiveVstMidiEvent", "sendVstTimeInfo", "sizeWindow",
                                       "supplyIdle"};
    if (!what) return false;
    for (const char* yes : kYes)
        if (std::strcmp(what, yes) == 0) return true;
    return false;
}

VstIntPtr CopyString(void* ptr, const char* text) {
    if (!ptr) return 0;
    // The buffers for these strings hold 64 bytes.
    std::snprintf(static_cast<char*>(ptr), 64, "%s", text);
    return 1;
}

VstIntPtr Answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    switch (opcode) {
        case audioMasterVersion: return 2400;
        case audioMasterCurrentId: return 0;
        case audioMasterIdle: return 0;
        case audioMasterAutomate: {
            Report report;
            report.kind = Report::kAutomate;
            report.index = index;
            report.value = opt;
            Report1(report);
            return 0;
        }
        case audioMasterWantMidi: return 1;
        case audioMasterGetTime: return reinterpret_cast<VstIntPtr>(TimeInfo());
        case audioMasterProcessEvents: return ProcessEvents(static_cast<const VstEvents*>(ptr));
        case audioMasterNeedIdle: return 1;
        case audioMasterSizeWindow: return SizeWindow(index, value);
        case audioMasterGetSampleRate: return static_cast<VstIntPtr>(kSampleRate);
        case audioMasterGetBlockSize: return kBlockFrames;
        case audioMasterGetCurrentProcessLevel:
            return onAudioThread ? kVstProcessLevelRealtime : kVstProcessLevelUser;
        case audioMasterGetAutomationState: return 1;  // off: nothing recorded, nothing played
        case audioMasterGetVendorString: return CopyString(ptr, "Vornix Project");
        case audioMasterGetProductString: return CopyString(ptr, "vornix-host");
        case audioMasterGetVendorVersion: return 1000;
        case audioMasterCanDo: return HostCanDo(static_cast<const char*>(ptr)) ? 1 : 0;
        case audioMasterGetLanguage: return 1;  // English
        case audioMasterGetDirectory: return reinterpret_cast<VstIntPtr>(host.directory.c_str());
        case audioMasterUpdateDisplay: return 1;
        case audioMasterBeginEdit:
            if (!onAudioThread) std::printf("begin edit %d\n", index);
            return 1;
        case audioMasterEndEdit:
            if (!onAudioThread) std::printf("end edit %d\n", index);
            return 1;
        default: return 0;
    }
}

VstIntPtr HostCallback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    try {
        return Answer(opcode, index, value, ptr, opt);
    } catch (...) {
        return 0;
    }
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

// The audio thread: a block of silence every 512 frames' worth of time, as
// a sound card would ask for it; what comes out is thrown away.
class AudioClock {
public:
    explicit AudioClock(AEffect* effect_) : effect(effect_) {
        const int inputs = effect->numInputs > 0 ? std::min(effect->numInputs, kMaxChannels) : 0;
        const int outputs = effect->numOutputs > 0 ? std::min(effect->numOutputs, kMaxChannels) : 0;
        // At least one buffer each side, so no plug-in is handed an empty
        // array it might index anyway.
        buffers.assign(static_cast<std::size_t>(std::max(inputs, 1) + std::max(outputs, 1)),
                       std::vector<float>(kBlockFrames, 0.0f));
        for (int i = 0; i < std::max(inputs, 1); ++i) inputPointers.push_back(buffers[i].data());
        for (int i = 0; i < std::max(outputs, 1); ++i)
            outputPointers.push_back(buffers[static_cast<std::size_t>(std::max(inputs, 1) + i)].data());
        thread = std::thread([this] { Run(); });
    }
    ~AudioClock() { Stop(); }
    AudioClock(const AudioClock&) = delete;
    AudioClock& operator=(const AudioClock&) = delete;

    void Stop() {
        stop = true;
        if (thread.joinable()) thread.join();
    }

private:
    void Run() {
        onAudioThread = true;
        const auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(kBlockFrames / kSampleRate));
        auto next = Clock::now();
        while (!stop.load(std::memory_order_relaxed)) {
            for (float* input : inputPointers) std::memset(input, 0, kBlockFrames * sizeof(float));
            if ((effect->flags & effFlagsCanReplacing) && effect->processReplacing) {
                effect->processReplacing(effect, inputPointers.data(), outputPointers.data(), kBlockFrames);
            } else if (effect->process) {
                for (float* output : outputPointers) std::memset(output, 0, kBlockFrames * sizeof(float));
                effect->process(effect, inputPointers.data(), outputPointers.data(), kBlockFrames);
            }
            host.framesPlayed.fetch_add(kBlockFrames, std::memory_order_relaxed);
            next += period;
            const auto now = Clock::now();
            // Far behind (the machine was suspended, a debugger stopped
            // us): start the clock again instead of racing to catch up.
            if (now - next > std::chrono::seconds(1)) next = now;
            std::this_thread::sleep_until(next);
        }
    }

    AEffect* effect;
    std::vector<std::vector<float>> buffers;
    std::vector<float*> inputPointers;
    std::vector<float*> outputPointers;
    std::atomic<bool> stop{false};
    std::thread thread;
};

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

struct Atoms {
    Atom wmProtocols = None;
    Atom wmDeleteWindow = None;
    Atom netWmName = None;
    Atom netWmPid = None;
    Atom utf8String = None;
};

Atoms InternAtoms(Display* display) {
    char names[][24] = {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_NAME", "_NET_WM_PID", "UTF8_STRING"};
    char* pointers[5] = {names[0], names[1], names[2], names[3], names[4]};
    Atom atoms[5] = {};
    XInternAtoms(display, pointers, 5, False, atoms);
    return {atoms[0], atoms[1], atoms[2], atoms[3], atoms[4]};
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

Window CreateTopLevel(Display* display, const Atoms& atoms, const std::string& title, int width, int height) {
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0,
                                              static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                              BlackPixel(display, screen), BlackPixel(display, screen));
    if (!window) return 0;
    XStoreName(display, window, title.c_str());
    XChangeProperty(display, window, atoms.netWmName, atoms.utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    const long pid = static_cast<long>(getpid());
    XChangeProperty(display, window, atoms.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XClassHint classHint;
    char resName[] = "vornix-host";
    char resClass[] = "VornixHost";
    classHint.res_name = resName;
    classHint.res_class = resClass;
    XSetClassHint(display, window, &classHint);
    if (XWMHints* hints = XAllocWMHints()) {
        hints->flags = InputHint | StateHint;
        hints->input = True;
        hints->initial_state = NormalState;
        XSetWMHints(display, window, hints);
        XFree(hints);
    }
    FixSize(display, window, width, height);
    Atom protocols[] = {atoms.wmDeleteWindow};
    XSetWMProtocols(display, window, protocols, 1);
    XSelectInput(display, window, StructureNotifyMask);
    return window;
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

void PrintReports() {
    Report report;
    while (host.reports.Pop(report)) Print(report);
    if (const unsigned long dropped = host.reports.TakeDropped())
        std::printf("(%lu events not shown: too many at once)\n", dropped);
}

enum class Ending { kRunning, kTime, kSignal, kWindowClosed, kWindowGone };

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
    {
        const std::size_t slash = options.path.rfind('/');
        host.directory = slash == std::string::npos ? std::string(".") : options.path.substr(0, slash);
    }

    void* library = dlopen(options.path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* error = dlerror();
        std::fprintf(stderr, "vornix-host: cannot load %s: %s\n", options.path.c_str(), error ? error : "?");
        return 1;
    }
    using EntryPoint = AEffect* (*)(audioMasterCallback);
    void* symbol = dlsym(library, "VSTPluginMain");
    if (!symbol) symbol = dlsym(library, "main");
    if (!symbol) {
        std::fprintf(stderr, "vornix-host: %s has neither VSTPluginMain nor main\n", options.path.c_str());
        dlclose(library);
        return 1;
    }
    AEffect* effect = reinterpret_cast<EntryPoint>(symbol)(HostCallback);
    if (!effect || effect->magic != kEffectMagic || !effect->dispatcher) {
        std::fprintf(stderr, "vornix-host: %s refused to load (no effect record)\n", options.path.c_str());
        dlclose(library);
        return 1;
    }
    host.effect = effect;

    Dispatch(effect, effOpen);
    Dispatch(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(kSampleRate));
    Dispatch(effect, effSetBlockSize, 0, kBlockFrames);
    PrintWhatAHostSees(effect, options.path);

    int status = 0;
    if (options.program >= 0 && options.program >= effect->numPrograms) {
        std::fprintf(stderr, "vornix-host: there is no program %d (the plug-in has %d)\n", options.program,
                     effect->numPrograms);
        status = 2;
    } else if (options.program >= 0) {
        Dispatch(effect, effBeginSetProgram);
        Dispatch(effect, effSetProgram, 0, options.program);
        Dispatch(effect, effEndSetProgram);
    }
    if (status == 0) {
        std::printf("Program:   %d %s\n", static_cast<int>(Dispatch(effect, effGetProgram)),
                    StringOf(effect, effGetProgramName).c_str());
        for (const auto& [index, value] : options.parameters) {
            if (effect->setParameter) effect->setParameter(effect, index, value);
            std::printf("set parameter %d = %.6g\n", index, value);
        }
    }

    Display* display = nullptr;
    Window window = 0;
    Atoms atoms;
    bool editorOpen = false;
    if (status == 0 && options.editor && !(effect->flags & effFlagsHasEditor)) {
        std::printf("The plug-in has no editor: audio only.\n");
    } else if (status == 0 && options.editor) {
        display = XOpenDisplay(nullptr);
        if (!display) std::printf("No X display (DISPLAY=%s): audio only.\n", std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
    }
    if (display) {
        atoms = InternAtoms(display);
        // Some plug-ins know their size before the editor opens, some only
        // after: ask both times and take the later answer.
        int width = kDefaultWidth, height = kDefaultHeight;
        const bool sizedBefore = EditorRect(effect, width, height);
        const std::string title = StringOf(effect, effGetEffectName);
        window = CreateTopLevel(display, atoms, title.empty() ? "vornix-host" : title, width, height);
        if (!window) {
            std::fprintf(stderr, "vornix-host: cannot create a window\n");
            status = 1;
        } else {
            host.width = width;
            host.height = height;
            host.display = display;
            host.window = window;
            XSync(display, False);
            const VstIntPtr value = options.passDisplay ? reinterpret_cast<VstIntPtr>(display) : 0;
            editorOpen = Dispatch(effect, effEditOpen, 0, value, reinterpret_cast<void*>(window)) != 0;
            if (!editorOpen) std::printf("The plug-in did not open its editor.\n");
            int afterWidth = width, afterHeight = height;
            if (EditorRect(effect, afterWidth, afterHeight) &&
                (afterWidth != host.width.load() || afterHeight != host.height.load())) {
                FixSize(display, window, afterWidth, afterHeight);
                XResizeWindow(display, window, static_cast<unsigned>(afterWidth), static_cast<unsigned>(afterHeight));
                host.width = afterWidth;
                host.height = afterHeight;
            } else if (!sizedBefore && !EditorRect(effect, afterWidth, afterHeight)) {
                std::printf("The plug-in gave no editor size: %dx%d.\n", width, height);
            }
            XMapWindow(display, window);
            XFlush(display);
            std::printf("window 0x%lx %dx%d \"%s\"\n", static_cast<unsigned long>(window), host.width.load(),
                        host.height.load(), title.c_str());
        }
    }

    Dispatch(effect, effMainsChanged, 0, 1);
    Ending ending = Ending::kRunning;
    std::string failure;
    try {
        AudioClock audio(effect);
        const auto start = Clock::now();
        auto nextIdle = start;
        while (status == 0 && ending == Ending::kRunning) {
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
            while (display && XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.xany.window != window) continue;
                if (event.type == ClientMessage && event.xclient.message_type == atoms.wmProtocols &&
                    static_cast<Atom>(event.xclient.data.l[0]) == atoms.wmDeleteWindow) {
                    ending = Ending::kWindowClosed;
                } else if (event.type == DestroyNotify) {
                    ending = Ending::kWindowGone;
                }
            }
            if (editorOpen && ending == Ending::kRunning && Clock::now() >= nextIdle) {
                Dispatch(effect, effEditIdle);
                nextIdle += std::chrono::milliseconds(kIdlePeriodMs);
                if (Clock::now() - nextIdle > std::chrono::seconds(1)) nextIdle = Clock::now();
            }
            PrintReports();
        }
        // The editor goes while the audio still runs, as in a host that
        // closes a plug-in window during playback.
        if (editorOpen) Dispatch(effect, effEditClose);
        editorOpen = false;
        audio.Stop();
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
        failure = "unknown error";
    }
    PrintReports();
    if (!failure.empty()) {
        std::fprintf(stderr, "vornix-host: %s\n", failure.c_str());
        if (editorOpen) Dispatch(effect, effEditClose);
        status = 1;
    }
    switch (ending) {
        case Ending::kTime: std::printf("Time is up.\n"); break;
        case Ending::kSignal: std::printf("Signal %d: closing.\n", static_cast<int>(quitSignal)); break;
        case Ending::kWindowClosed: std::printf("Window closed.\n"); break;
        case Ending::kWindowGone: std::printf("Window destroyed.\n"); break;
        case Ending::kRunning: break;
    }

    host.window = 0;
    host.display = nullptr;
    if (display && window && ending != Ending::kWindowGone) XDestroyWindow(display, window);
    if (display) XSync(display, False);
    Dispatch(effect, effMainsChanged, 0, 0);
    Dispatch(effect, effClose);
    host.effect = nullptr;
    if (dlclose(library) != 0) {
        const char* error = dlerror();
        std::fprintf(stderr, "vornix-host: unloading failed: %s\n", error ? error : "?");
    }
    // Closed after the plug-in is gone: it may have recorded this display.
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
