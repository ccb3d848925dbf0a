// tools/vornix-host, the standalone host people run the plug-in in: run as
// a separate process against the built plug-in. Its window is checked on
// the X server while it runs (title, size, top level, mapped, close
// protocol), and every way of ending it must close the plug-in cleanly and
// exit 0. Without an X server it runs audio only; the reminder's MIDI event
// is printed the way a MIDI monitor shows it.

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "host/TestHost.h"

extern char** environ;

using namespace vornix::testhost;

namespace {

using Clock = std::chrono::steady_clock;

// vornix-host running in a child process, its standard output read line by
// line through a pipe.
class HostProcess {
public:
    HostProcess(const std::vector<std::string>& arguments, bool withDisplay) {
        std::vector<std::string> args{std::string(VORNIX_BINARY_DIR) + "/vornix-host"};
        args.insert(args.end(), arguments.begin(), arguments.end());
        args.push_back(PluginPath());
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (char** e = environ; *e; ++e)
            if (withDisplay || std::strncmp(*e, "DISPLAY=", 8) != 0) envp.push_back(*e);
        envp.push_back(nullptr);

        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            return;
        }
        output = fds[0];
    }
    ~HostProcess() {
        if (pid > 0 && !exited) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (output >= 0) close(output);
    }
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    bool Started() const { return pid > 0 && output >= 0; }
    pid_t Pid() const { return pid; }
    const std::string& Output() const { return all; }

    // The next whole line, or nothing when the process ends or the time is up.
    std::optional<std::string> ReadLine(int timeoutMs) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const std::size_t end = pending.find('\n');
            if (end != std::string::npos) {
                std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0 || !Fill(static_cast<int>(left))) return std::nullopt;
        }
    }

    // Reads everything up to the end of the output, then answers the exit
    // status (128 + signal when killed); -1 when it did not end in time (it is
    // then killed).
    int Finish(int timeoutMs) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0 || !Fill(static_cast<int>(left))) break;
        }
        if (Clock::now() >= deadline) return -1;
        int status = 0;
        for (;;) {
            const pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid) break;
            if (Clock::now() >= deadline) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        exited = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    bool Fill(int timeoutMs) {
        if (output < 0) return false;
        pollfd fd{output, POLLIN, 0};
        if (poll(&fd, 1, timeoutMs) <= 0) return false;
        char buffer[4096];
        const ssize_t n = read(output, buffer, sizeof buffer);
        if (n <= 0) return false;
        pending.append(buffer, static_cast<std::size_t>(n));
        all.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid = -1;
    int output = -1;
    bool exited = false;
    std::string pending;
    std::string all;
};

// What the plug-in itself answers: its name and its editor's size.
struct PluginFacts {
    std::string name;
    int width = 0;
    int height = 0;
};

PluginFacts AskThePlugin() {
    PluginFacts facts;
    PluginLibrary library(PluginPath());
    if (!library.Loaded()) return facts;
    Host host;
    Effect effect = library.Instantiate(host);
    if (!effect) return facts;
    facts.name = effect.StringOf(effGetEffectName);
    ERect* rect = nullptr;
    effect.Dispatch(effEditGetRect, 0, 0, &rect);
    if (rect) {
        facts.width = rect->right - rect->left;
        facts.height = rect->bottom - rect->top;
    }
    effect.Close();
    return facts;
}

int lastXError = 0;
extern "C" int RememberXError(Display*, XErrorEvent* error) {
    lastXError = error->error_code;
    return 0;
}

// Whether `window` still exists on the server.
bool WindowExists(Display* display, Window window) {
    XSync(display, False);
    lastXError = 0;
    XErrorHandler previous = XSetErrorHandler(RememberXError);
    XWindowAttributes attributes;
    const Status ok = XGetWindowAttributes(display, window, &attributes);
    XSync(display, False);
    XSetErrorHandler(previous);
    return ok != 0 && lastXError == 0;
}

std::string Utf8Property(Display* display, Window window, const char* name) {
    const Atom property = XInternAtom(display, name, False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, utf8, &type, &format, &items, &after, &data) ==
            Success &&
        data) {
        if (type == utf8 && format == 8) text.assign(reinterpret_cast<char*>(data), items);
        XFree(data);
    }
    return text;
}

enum class Ending { kTimeUp, kCloseRequest, kTerminate, kInterrupt };

struct EndingCase {
    const char* name;
    const char* displayValue;
    Ending ending;
};

const EndingCase kEndings[] = {
    {"TimeUpWithHostDisplay", "host", Ending::kTimeUp},
    {"WindowClosedWithDisplayValueZero", "0", Ending::kCloseRequest},
    {"SIGTERM", "host", Ending::kTerminate},
    {"SIGINT", "0", Ending::kInterrupt},
};

// Names the case in test listings instead of its bytes.
void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.name; }

class StandaloneHostEditor : public ::testing::TestWithParam<EndingCase> {};

}  // namespace

// The window a person sees: a top-level window named after the plug-in,
// of the size the plug-in asks for, mapped, closable by the window manager;
// gone after the host has closed the plug-in and exited 0, however it ended.
TEST_P(StandaloneHostEditor, ShowsTheEditorWindowAndEndsCleanly) {
    const EndingCase& c = GetParam();
    const PluginFacts facts = AskThePlugin();
    ASSERT_FALSE(facts.name.empty());
    ASSERT_GT(facts.width, 0);
    ASSERT_GT(facts.height, 0);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "the test needs an X server (tools/with-xvfb.sh)";

    // Ended by the test unless the case is the time running out.
    const char* seconds = c.ending == Ending::kTimeUp ? "2" : "30";
    HostProcess host({"--seconds", seconds, "--display-value", c.displayValue}, true);
    ASSERT_TRUE(host.Started());

    const std::regex windowLine(R"re(window 0x([0-9a-f]+) (\d+)x(\d+) "(.*)")re");
    std::smatch match;
    std::string line;
    for (;;) {
        const std::optional<std::string> next = host.ReadLine(10000);
        ASSERT_TRUE(next) << "no window line; output:\n" << host.Output();
        line = *next;
        if (std::regex_match(line, match, windowLine)) break;
    }
    const Window window = std::strtoul(match[1].str().c_str(), nullptr, 16);
    EXPECT_EQ(std::stoi(match[2].str()), facts.width);
    EXPECT_EQ(std::stoi(match[3].str()), facts.height);
    EXPECT_EQ(match[4].str(), facts.name);

    // What the server knows of it.
    XWindowAttributes attributes{};
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    do {
        ASSERT_NE(XGetWindowAttributes(display, window, &attributes), 0);
        if (attributes.map_state == IsViewable) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (Clock::now() < deadline);
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_EQ(attributes.width, facts.width);
    EXPECT_EQ(attributes.height, facts.height);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    ASSERT_NE(XQueryTree(display, window, &root, &parent, &children, &count), 0);
    if (children) XFree(children);
    EXPECT_EQ(parent, root) << "a top-level window (no window manager runs here)";
    char* title = nullptr;
    ASSERT_NE(XFetchName(display, window, &title), 0);
    EXPECT_EQ(std::string(title ? title : ""), facts.name);
    if (title) XFree(title);
    EXPECT_EQ(Utf8Property(display, window, "_NET_WM_NAME"), facts.name);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    Atom* protocols = nullptr;
    int protocolCount = 0;
    bool closable = false;
    if (XGetWMProtocols(display, window, &protocols, &protocolCount)) {
        for (int i = 0; i < protocolCount; ++i) closable = closable || protocols[i] == deleteWindow;
        XFree(protocols);
    }
    EXPECT_TRUE(closable) << "WM_DELETE_WINDOW in WM_PROTOCOLS";

    // Let it run a while (editor idle, audio blocks) before ending it.
    if (c.ending != Ending::kTimeUp) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    switch (c.ending) {
        case Ending::kTimeUp: break;
        case Ending::kCloseRequest: {
            // What a window manager sends when the user clicks the close box.
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(deleteWindow);
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent(display, window, False, NoEventMask, &event);
            XFlush(display);
            break;
        }
        case Ending::kTerminate: kill(host.Pid(), SIGTERM); break;
        case Ending::kInterrupt: kill(host.Pid(), SIGINT); break;
    }
    const auto asked = Clock::now();
    EXPECT_EQ(host.Finish(15000), 0) << host.Output();
    if (c.ending != Ending::kTimeUp) {
        EXPECT_LT(Clock::now() - asked, std::chrono::seconds(5));
    }
    EXPECT_NE(host.Output().find("\nClosed.\n"), std::string::npos) << host.Output();
    EXPECT_FALSE(WindowExists(display, window));
    XCloseDisplay(display);
}

INSTANTIATE_TEST_SUITE_P(Endings, StandaloneHostEditor, ::testing::ValuesIn(kEndings),
                         [](const ::testing::TestParamInfo<EndingCase>& info) { return info.param.name; });

// Without an X server (DISPLAY unset), with or without --no-editor: audio
// only, what a host sees printed, exit 0.
TEST(StandaloneHost, RunsAudioOnlyWithoutADisplay) {
    const PluginFacts facts = AskThePlugin();
    ASSERT_FALSE(facts.name.empty());
    for (const bool noEditor : {true, false}) {
        SCOPED_TRACE(noEditor ? "--no-editor" : "editor asked for");
        std::vector<std::string> args{"--seconds", "1"};
        if (noEditor) args.push_back("--no-editor");
        HostProcess host(args, false);
        ASSERT_TRUE(host.Started());
        EXPECT_EQ(host.Finish(15000), 0) << host.Output();
        const std::string& out = host.Output();
        EXPECT_TRUE(std::regex_search(out, std::regex("(^|\n)Name: +" + facts.name + "\n"))) << out;
        EXPECT_EQ(out.find("\nwindow 0x"), std::string::npos) << out;
        EXPECT_NE(out.find("\nClosed.\n"), std::string::npos) << out;
    }
}

// The reminder's own MIDI event, sent from inside the audio callback the
// host runs on its timer, is printed once: a 1 s countdown with action "CC"
// on channel 3, controller 20, value 99, loop off.
TEST(StandaloneHost, PrintsTheMidiEventTheReminderSends) {
    auto value = [](int v, int range) { return std::to_string(static_cast<double>(v) / range); };
    HostProcess host({"--no-editor", "--seconds", "3", "--program", "7",
                      "--param", "13=0", "--param", "14=0", "--param", "15=" + value(1, 59),
                      "--param", "0=0", "--param", "1=0", "--param", "2=" + value(1, 59),
                      "--param", "3=0", "--param", "4=1",
                      "--param", "5=" + value(2, 15), "--param", "6=" + value(20, 127),
                      "--param", "7=" + value(99, 127), "--param", "8=1"},
                     false);
    ASSERT_TRUE(host.Started());
    EXPECT_EQ(host.Finish(15000), 0) << host.Output();
    const std::string out = host.Output();
    const std::regex midiLine(R"re(midi: status ([0-9A-F]{2}) data ([0-9A-F]{2}) ([0-9A-F]{2}) delta (\d+) \((.*)\))re");
    std::vector<std::smatch> lines;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), midiLine); it != std::sregex_iterator(); ++it)
        lines.push_back(*it);
    ASSERT_EQ(lines.size(), 1u) << out;
    EXPECT_EQ(lines[0][1].str(), "B2");
    EXPECT_EQ(lines[0][2].str(), "14");
    EXPECT_EQ(lines[0][3].str(), "63");
    EXPECT_LT(std::stoi(lines[0][4].str()), 512);
    EXPECT_EQ(lines[0][5].str(), "control change, channel 3");
}
