// The X connection is opened by the first thing that shows a window, never
// by loading: a host that scans the plug-in must not depend on an X server,
// and the editor must find a server whenever the host has one.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "host/TestHost.h"

using namespace vornix::testhost;

namespace {

// An "X server" that accepts connections and never answers: a TCP socket
// listening on the port of display 127.0.0.1:n. Whoever connects waits for
// the server's greeting forever.
class SilentDisplay {
public:
    SilentDisplay() {
        for (int n = 300; n < 400 && fd < 0; ++n) {
            const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (s < 0) return;
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<uint16_t>(6000 + n));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(s, 16) == 0) {
                fd = s;
                name = "127.0.0.1:" + std::to_string(n);
            } else {
                close(s);
            }
        }
        if (fd >= 0) fcntl(fd, F_SETFL, O_NONBLOCK);
    }
    ~SilentDisplay() {
        if (fd >= 0) close(fd);
    }
    bool Ready() const { return fd >= 0; }
    // Connections made so far (each is taken off the queue and closed).
    int Accepted() {
        int count = 0;
        for (int c; (c = accept(fd, nullptr, nullptr)) >= 0; ++count) close(c);
        return count;
    }

    std::string name;

private:
    int fd = -1;
};

}  // namespace

// Loading, the record, the string getters, effClose and dlclose: with
// DISPLAY naming a server that never answers, all of it returns at once
// (a hang ends the child) and not one connection is made.
TEST(LazyXTest, ScanWithASilentDisplayReturnsAtOnceAndNeverConnects) {
    const ChildResult result = RunInChild(
        [] {
            SilentDisplay silent;
            if (!silent.Ready()) return 10;
            setenv("DISPLAY", silent.name.c_str(), 1);
            {
                PluginLibrary library(PluginPath());
                if (!library.Loaded()) return 11;
                Host host;
                Effect effect = library.Instantiate(host, "main");
                if (!effect) return 12;
                if (effect.StringOf(effGetEffectName) != "Vornix") return 13;
                effect.StringOf(effGetVendorString);
                effect.StringOf(effGetProductString);
                for (int i = 0; i < 9; ++i) effect.ParameterName(i);
                effect.ProgramName();
                ERect* rect = nullptr;
                effect.Dispatch(effEditGetRect, 0, 0, &rect);
                if (effect.Close() != 1) return 14;
                library.Close();
            }
            const int connections = silent.Accepted();
            if (connections != 0) {
                std::fprintf(stderr, "%d connections to the X server during a scan\n", connections);
                return 15;
            }
            return 0;
        },
        {}, 30);
    EXPECT_EQ(result.status, 0) << "(142 = hung and ended by the alarm)\n" << result.errors;
}

namespace {

struct HostDisplayCase {
    const char* name;
    const char* display;  // DISPLAY in the plug-in's environment; null: unset
};

void PrintTo(const HostDisplayCase& c, std::ostream* os) { *os << c.name; }

class HostDisplayTest : public ::testing::TestWithParam<HostDisplayCase> {};

}  // namespace

// A host that runs on a display of its own while the environment names
// none, or one that cannot be reached, still gets an editor: the plug-in
// connects to the server of the host's Display*.
TEST_P(HostDisplayTest, EditorOpensOnTheServerOfTheHostsDisplay) {
    const char* server = std::getenv("DISPLAY");
    ASSERT_TRUE(server && *server) << "run under tools/with-xvfb.sh";
    const std::string serverName = server;
    const char* display = GetParam().display;
    const ChildResult result = RunInChild(
        [&serverName, display] {
            Display* hostDisplay = XOpenDisplay(serverName.c_str());
            if (!hostDisplay) return 10;
            if (display)
                setenv("DISPLAY", display, 1);
            else
                unsetenv("DISPLAY");
            int status = 0;
            {
                PluginLibrary library(PluginPath());
                if (!library.Loaded()) return 11;
                Host host;
                Effect effect = library.Instantiate(host);
                if (!effect) return 12;
                Window parent = XCreateSimpleWindow(hostDisplay, DefaultRootWindow(hostDisplay), 0, 0, 360, 125, 0,
                                                    0, 0);
                XSync(hostDisplay, False);
                if (effect.Dispatch(effEditOpen, 0, reinterpret_cast<VstIntPtr>(hostDisplay),
                                    reinterpret_cast<void*>(parent)) != 1)
                    status = 13;
                effect.Dispatch(effEditClose);
                effect.Close();
                XDestroyWindow(hostDisplay, parent);
            }
            XCloseDisplay(hostDisplay);
            return status;
        },
        {}, 60);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.errors.find("Error: XOpenDisplay failed."), std::string::npos) << result.errors;
}

INSTANTIATE_TEST_SUITE_P(Environments, HostDisplayTest,
                         ::testing::Values(HostDisplayCase{"DisplayUnset", nullptr},
                                           HostDisplayCase{"DisplayEmpty", ""},
                                           HostDisplayCase{"DisplayUnreachable", ":987"}),
                         [](const ::testing::TestParamInfo<HostDisplayCase>& info) { return info.param.name; });

// Hosts create and close instances and open editors on more than one
// thread: the first editor opens the connection while another thread's
// last instance may be taking it down. Every open must still find it.
TEST(LazyXConcurrentTest, InstancesOnSeveralThreadsOpenEditorsWhileOthersClose) {
    Display* hostDisplay = XOpenDisplay(nullptr);
    ASSERT_NE(hostDisplay, nullptr) << "run under tools/with-xvfb.sh";
    const Window root = DefaultRootWindow(hostDisplay);
    {
        PluginLibrary library(PluginPath());
        ASSERT_TRUE(library.Loaded()) << library.Error();
        constexpr int kThreads = 4, kRounds = 15;
        std::atomic<int> refused{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&] {
                Host host;
                for (int round = 0; round < kRounds; ++round) {
                    Effect effect = library.Instantiate(host);
                    if (!effect ||
                        effect.Dispatch(effEditOpen, 0, reinterpret_cast<VstIntPtr>(hostDisplay),
                                        reinterpret_cast<void*>(root)) != 1)
                        refused.fetch_add(1);
                    effect.Dispatch(effEditClose);
                    effect.Close();
                }
            });
        for (std::thread& th : threads) th.join();
        EXPECT_EQ(refused.load(), 0);
        library.Close();
    }
    XCloseDisplay(hostDisplay);
}
