#pragma once
// Waiting for another thread in tests: polls a condition with a generous
// bound that only keeps a broken build from hanging; tests assert on state,
// never on how long something took.

#include <dirent.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace vornix_test {

template <typename Condition>
bool Eventually(Condition condition, int boundSeconds = 60) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(boundSeconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The threads of this process named `name` (pthread_setname_np), as the
// kernel lists them (/proc/self/task). By name, because sanitizer runtimes
// start threads of their own.
inline int ThreadCount(const std::string& name) {
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(tasks)) {
            if (entry->d_name[0] == '.') continue;
            std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
            std::string line;
            if (std::getline(comm, line) && line == name) ++count;
        }
        closedir(tasks);
    }
    return count;
}

}  // namespace vornix_test
