// End to end: the widget gallery as a separate program, driven by xdotool
// like a person would, checked by the lines it prints for every event.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Screen rectangle of one control as the gallery reports it; cx and cy round the centre down, e.g.
// x 200 and w 51 give cx 225.
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    int cx() const { return x + w / 2; }
    int cy() const { return y + h / 2; }
};

// Start must run first: it fills controls from the child's output. Line, Start and Events all
// consume the same buffer in order.
class Gallery {
public:
    Gallery() {
        int fds[2];
        // On failure pid and out stay -1, so Line only times out and Start returns false.
        if (pipe(fds) != 0) return;
        pid = fork();
        if (pid == 0) {
            // The child's stdout becomes the pipe's write end. Closing both originals leaves fd 1
            // as its only holder, so the parent reads end of file once the child is gone.
            dup2(fds[1], 1);
            close(fds[0]);
            close(fds[1]);
            const std::string path = std::string(VORNIX_BINARY_DIR) + "/vornix-gallery";
            execl(path.c_str(), path.c_str(), "--at", "200", "200", static_cast<char*>(nullptr));
            // Reached only if execl fails; the parent then sees end of file and Start fails.
            _exit(127);
        }
        // Without closing the parent's write end, read would never report end of file.
        close(fds[1]);
        out = fds[0];
        // Non-blocking, so the read after poll cannot hang.
        fcntl(out, F_SETFL, O_NONBLOCK);
    }
    ~Gallery() {
        if (pid > 0) {
            // The test reaps the child itself after SIGTERM and sets pid to -1, so this runs only
            // when the child may still be alive.
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (out >= 0) close(out);
    }

    // The next line printed, or "" after `ms` without one.
    std::string Line(int ms = 3000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            // Lines already buffered are served before any new read, so one read that brought
            // several lines feeds several calls. A trailing partial line stays in buffer.
            const std::size_t nl = buffer.find('\n');
            if (nl != std::string::npos) {
                std::string line = buffer.substr(0, nl);
                buffer.erase(0, nl + 1);
                return line;
            }
            // The remaining time is recomputed on each pass, so the whole call waits at most ms;
            // e.g. with 3000 and 1200 spent in poll, the next poll gets 1800.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return "";
            pollfd p{out, POLLIN, 0};
            // A poll timeout or interruption loops back to the deadline check.
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[512];
            const ssize_t n = read(out, chunk, sizeof chunk);
            // End of file or a read error returns "" just like a timeout, so callers cannot tell
            // them apart.
            if (n <= 0) return "";
            buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }

    // Reads the control list up to "ready".
    bool Start() {
        // Each line may take 10 s. An empty printed line also ends the loop, since it equals the
        // timeout result.
        for (std::string line = Line(10000); !line.empty(); line = Line(10000)) {
            if (line == "ready") return true;
            std::istringstream in(line);
            std::string word, name;
            Box b;
            // Lines not of the form "control name x y w h" are skipped; a repeated name keeps the
            // last box.
            if (in >> word >> name >> b.x >> b.y >> b.w >> b.h && word == "control") controls[name] = b;
        }
        return false;
    }

    // The event lines that follow within `ms` (none expected after the last).
    std::vector<std::string> Events(std::size_t count, int ms = 3000) {
        std::vector<std::string> lines;
        // Stops early on a timeout, so the result may be shorter than count. With count 0 nothing
        // is read at all.
        while (lines.size() < count) {
            const std::string line = Line(ms);
            if (line.empty()) break;
            lines.push_back(line);
        }
        return lines;
    }

    pid_t pid = -1;
    int out = -1;
    std::string buffer;
    std::map<std::string, Box> controls;
};

// Returns the raw std::system status, which is 0 only when the shell exits 0.
int Shell(const std::string& command) { return std::system(command.c_str()); }

std::string Move(int x, int y) { return "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y); }

}  // namespace

TEST(GalleryTest, XdotoolDrivesEveryWidget) {
    if (Shell("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "xdotool is not installed";
    Gallery g;
    ASSERT_TRUE(g.Start()) << "the gallery did not come up";
    // Every control used below must have been reported before any coordinates are taken from it.
    for (const char* name : {"push", "toggle", "oneshot", "hours", "seconds", "size", "logo", "label"})
        ASSERT_TRUE(g.controls.count(name)) << name;

    struct Step {
        const char* what;
        std::string command;
        std::vector<std::string> lines;
    };
    const Box push = g.controls["push"], toggle = g.controls["toggle"], oneshot = g.controls["oneshot"];
    const Box hours = g.controls["hours"], size = g.controls["size"], logo = g.controls["logo"];
    const Box seconds = g.controls["seconds"];
    // Press at the centre, move up one pixel at a time to cy minus 12, then release.
    std::string drag = Move(seconds.cx(), seconds.cy()) + " && xdotool mousedown 1";
    for (int i = 1; i <= 12; ++i) drag += " && " + Move(seconds.cx(), seconds.cy() - i);
    drag += " && xdotool mouseup 1";
    // Each step runs one shell command, then expects exactly its lines, each within 3000 ms. Steps
    // without a Move reuse the pointer position of the step before. The empty step reads nothing,
    // so a stray line from it shows up at the next read or in the final Line(500).
    const std::vector<Step> steps = {
        {"push: press and release", Move(push.cx(), push.cy()) + " && xdotool click 1", {"event 3 push 1"}},
        {"toggle on", Move(toggle.cx(), toggle.cy()) + " && xdotool click 1", {"event 3 toggle 1"}},
        {"toggle off", "xdotool click 1", {"event 3 toggle 0"}},
        {"one-shot", Move(oneshot.cx(), oneshot.cy()) + " && xdotool click 1 && xdotool click 3",
         {"event 3 oneshot 1", "event 3 oneshot 3"}},
        {"hours: wheel up twice, down once", Move(hours.cx(), hours.cy()) + " && xdotool click 4 click 4 click 5",
         {"event 5 hours 2", "event 5 hours 3", "event 5 hours 2"}},
        {"seconds: a 12-pixel drag up", drag, {"event 5 seconds 31", "event 5 seconds 32"}},
        {"size: middle click on the right half", Move(size.x + size.w - 5, size.cy()) + " && xdotool click 2",
         {"event 5 size 2"}},
        {"size: at the maximum nothing more", "xdotool click 2 click 4", {}},
        {"logo: right click", Move(logo.cx(), logo.cy()) + " && xdotool click 3", {"event 3 logo 3"}},
    };
    // ASSERT stops the test at the first failing xdotool command; EXPECT lets later steps run
    // after wrong events.
    for (const Step& s : steps) {
        ASSERT_EQ(Shell(s.command), 0) << s.what;
        EXPECT_EQ(g.Events(s.lines.size()), s.lines) << s.what;
    }
    // Nothing else was sent.
    EXPECT_EQ(g.Line(500), "");

    // Tooltips: off at first; a click on the square switches them on, and
    // the dial's tooltip opens on enter and closes on leave.
    const std::string visibleTip = "xdotool search --onlyvisible --name '(Tooltip)' >/dev/null 2>&1";
    const Box window = g.controls["window"];
    // The 0.3 s hover gives a tooltip time to open. xdotool search exits non-zero when no visible
    // window matches.
    ASSERT_EQ(Shell(Move(hours.cx(), hours.cy()) + " && sleep 0.3"), 0);
    EXPECT_NE(Shell(visibleTip), 0) << "tooltips are off by default";
    ASSERT_EQ(Shell(Move(window.x + 4, window.y + 4) + " && xdotool click 1"), 0);
    EXPECT_EQ(g.Line(), "tooltips on");
    ASSERT_EQ(Shell(Move(hours.cx(), hours.cy()) + " && sleep 0.3"), 0);
    EXPECT_EQ(Shell(visibleTip), 0) << "open over the dial";
    ASSERT_EQ(Shell(Move(5, 5) + " && sleep 0.3"), 0);
    EXPECT_NE(Shell(visibleTip), 0) << "closed after leaving";

    // SIGTERM closes it cleanly.
    kill(g.pid, SIGTERM);
    EXPECT_EQ(g.Line(), "closed");
    int status = 0;
    ASSERT_EQ(waitpid(g.pid, &status, 0), g.pid);
    // The child is already reaped, so the destructor must not kill or wait on that pid again.
    g.pid = -1;
    // A child killed by a signal fails WIFEXITED.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
