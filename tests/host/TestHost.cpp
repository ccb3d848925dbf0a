/*
 * Implements the test host. A registry maps each effect record to the Host that answers its
 * callbacks, and a thread-local value covers calls made during the entry point, before the
 * record's address is known. Callback snapshots each plug-in call into a HostCall. Answer consults
 * the script, records the call under the mutex and wakes WaitUntil. PluginLibrary::Instantiate
 * sets the thread-local host, calls the entry point and adopts the record. Effect wraps the
 * record's function pointers and drops it from the registry on Close. StderrCapture and RunInChild
 * point descriptor 2 at a temporary file and read it back.
 */
#include "host/TestHost.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace vornix::testhost {

namespace {

// Shared by every Host and read on whatever thread the plug-in calls back from, so every access to
// registry goes through registryMutex.
std::mutex registryMutex;
std::map<AEffect*, Host*> registry;
// The host whose entry-point call is running on this thread: the plug-in
// calls back before the host knows the address of its record.
thread_local Host* instantiating = nullptr;

// The registry wins over the thread-local value, so an adopted record reaches its own host even
// while another instantiation runs on this thread. An unknown record outside an entry-point call
// yields null, and Callback then answers 0 without recording anything.
Host* HostFor(AEffect* effect) {
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        auto found = registry.find(effect);
        if (found != registry.end()) return found->second;
    }
    return instantiating;
}

// snprintf truncates and always terminates: a 70-character vendor gives 63 characters plus the
// terminator. A null ptr writes nothing, yet Answer still answers 1.
void CopyString(void* ptr, const std::string& text) {
    if (!ptr) return;
    // Hosts hand 64-byte buffers for these strings.
    std::snprintf(static_cast<char*>(ptr), 64, "%s", text.c_str());
}

}  // namespace

Host::Host(HostScript script_) : script(std::move(script_)) {}

// Erases every entry that maps to this host, so a record never closed is not routed to a destroyed
// host afterwards.
Host::~Host() {
    std::lock_guard<std::mutex> lock(registryMutex);
    for (auto it = registry.begin(); it != registry.end();) {
        if (it->second == this)
            it = registry.erase(it);
        else
            ++it;
    }
}

void Host::Adopt(AEffect* effect) {
    std::lock_guard<std::mutex> lock(registryMutex);
    registry[effect] = this;
}

// Erases only an entry that still belongs to this host, so it cannot unroute a record that another
// host has adopted since.
void Host::Forget(AEffect* effect) {
    std::lock_guard<std::mutex> lock(registryMutex);
    auto found = registry.find(effect);
    if (found != registry.end() && found->second == this) registry.erase(found);
}

// Static, because the plug-in holds only a plain function pointer. The capability text and the
// MIDI events are copied here because the plug-in's buffers need not outlive the call.
VstIntPtr Host::Callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    Host* host = HostFor(effect);
    if (!host) return 0;
    HostCall call;
    call.effect = effect;
    call.opcode = opcode;
    call.index = index;
    call.value = value;
    call.ptr = ptr;
    call.opt = opt;
    call.thread = std::this_thread::get_id();
    if (opcode == audioMasterCanDo && ptr) call.text = static_cast<const char*>(ptr);
    if (opcode == audioMasterProcessEvents && ptr) {
        const VstEvents* block = static_cast<const VstEvents*>(ptr);
        // A null event slot is recorded as a zeroed event, so positions in the block stay matched.
        // memcpy copies a full VstMidiEvent whatever the event's byteSize says.
        for (VstInt32 i = 0; i < block->numEvents; ++i) {
            VstMidiEvent copy{};
            if (block->events[i]) std::memcpy(&copy, block->events[i], sizeof copy);
            call.events.push_back(copy);
        }
    }
    return host->Answer(call);
}

VstIntPtr Host::Answer(HostCall& call) {
    VstIntPtr answer = 0;
    bool answered = false;
    // A custom function returning nullopt falls through to the defaults. Any value, 0 included,
    // ends the lookup.
    if (script.custom) {
        if (auto custom = script.custom(call)) {
            answer = *custom;
            answered = true;
        }
    }
    if (!answered) {
        switch (call.opcode) {
            case audioMasterVersion: answer = script.version; break;
            case audioMasterGetVendorString: CopyString(call.ptr, script.vendor); answer = 1; break;
            case audioMasterGetProductString: CopyString(call.ptr, script.product); answer = 1; break;
            case audioMasterGetVendorVersion: answer = script.vendorVersion; break;
            case audioMasterCanDo: {
                auto found = script.canDo.find(call.text);
                answer = found == script.canDo.end() ? 0 : found->second;
                break;
            }
            case audioMasterGetDirectory:
                // The pointer points into script.directory, so it stays valid only while the
                // script keeps that string.
                answer = script.directory ? reinterpret_cast<VstIntPtr>(script.directory->c_str()) : 0;
                break;
            case audioMasterProcessEvents: answer = script.processEventsAnswer; break;
            default: answer = 0; break;
        }
    }
    {
        // The call is recorded only after its answer is chosen, so a waiter never sees a call
        // whose answer is still open.
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back(std::move(call));
    }
    // Notified after the lock is released, so woken waiters do not block on the mutex at once.
    changed.notify_all();
    return answer;
}

// Returns a copy, so tests can inspect it while the plug-in keeps calling back on other threads.
std::vector<HostCall> Host::Calls() const {
    std::lock_guard<std::mutex> lock(mutex);
    return calls;
}

std::vector<HostCall> Host::CallsOf(VstInt32 opcode) const {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<HostCall> found;
    for (const HostCall& call : calls)
        if (call.opcode == opcode) found.push_back(call);
    return found;
}

std::size_t Host::Count(VstInt32 opcode) const { return CallsOf(opcode).size(); }

void Host::ClearCalls() {
    std::lock_guard<std::mutex> lock(mutex);
    calls.clear();
}

std::vector<VstMidiEvent> Host::SentEvents() const {
    std::vector<VstMidiEvent> events;
    for (const HostCall& call : CallsOf(audioMasterProcessEvents))
        events.insert(events.end(), call.events.begin(), call.events.end());
    return events;
}

// done() runs without the mutex held, so it may call Calls or Count, which lock it themselves.
// Each wait is capped at 10 ms, so a notify sent before the wait starts costs at most that. With
// timeoutMs 100 and no calls arriving, it checks about ten times and answers false.
bool Host::WaitUntil(const std::function<bool()>& done, int timeoutMs) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::milliseconds(10));
    }
    return true;
}

Effect::Effect(AEffect* record_, Host* host_) : record(record_), host(host_) {}

Effect::~Effect() { Close(); }

// The source is left with null record and host, so its destructor's Close does nothing.
Effect::Effect(Effect&& other) noexcept : record(other.record), host(other.host) {
    other.record = nullptr;
    other.host = nullptr;
}

Effect& Effect::operator=(Effect&& other) noexcept {
    if (this != &other) {
        // The current record is closed first, so assignment never abandons an open effect.
        Close();
        record = other.record;
        host = other.host;
        other.record = nullptr;
        other.host = nullptr;
    }
    return *this;
}

// On an empty Effect every driver answers 0 or does nothing, instead of calling through a null
// record.
VstIntPtr Effect::Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    return record ? record->dispatcher(record, opcode, index, value, ptr, opt) : 0;
}

void Effect::SetParameter(VstInt32 index, float value) {
    if (record) record->setParameter(record, index, value);
}

float Effect::GetParameter(VstInt32 index) { return record ? record->getParameter(record, index) : 0.0f; }

namespace {

// Hosts' text buffers; filled with a marker so that a missing terminator
// or an untouched buffer shows.
std::string TextVia(Effect& effect, VstInt32 opcode, VstInt32 index, VstIntPtr* answer) {
    // The buffer is filled with 0x7f bytes and its last byte is zeroed, so the string stops within
    // 255 characters even if the plug-in writes no terminator.
    char buffer[256];
    std::memset(buffer, 0x7f, sizeof buffer);
    buffer[sizeof buffer - 1] = 0;
    const VstIntPtr result = effect.Dispatch(opcode, index, 0, buffer);
    if (answer) *answer = result;
    return std::string(buffer);
}

}  // namespace

std::string Effect::ParameterName(VstInt32 index) { return TextVia(*this, effGetParamName, index, nullptr); }
std::string Effect::ParameterDisplay(VstInt32 index) { return TextVia(*this, effGetParamDisplay, index, nullptr); }
std::string Effect::ParameterLabel(VstInt32 index) { return TextVia(*this, effGetParamLabel, index, nullptr); }
std::string Effect::ProgramName() { return TextVia(*this, effGetProgramName, 0, nullptr); }
std::string Effect::StringOf(VstInt32 opcode, VstIntPtr* answer) { return TextVia(*this, opcode, 0, answer); }

std::string Effect::ProgramNameIndexed(VstInt32 index, VstIntPtr* answer) {
    return TextVia(*this, effGetProgramNameIndexed, index, answer);
}

VstIntPtr Effect::CanDo(const char* capability) {
    return Dispatch(effCanDo, 0, 0, const_cast<char*>(capability));
}

void Effect::Process(float** inputs, float** outputs, VstInt32 frames) {
    if (record) record->process(record, inputs, outputs, frames);
}

void Effect::ProcessReplacing(float** inputs, float** outputs, VstInt32 frames) {
    if (record) record->processReplacing(record, inputs, outputs, frames);
}

VstIntPtr Effect::SendMidi(const std::vector<VstMidiEvent>& events) {
    std::vector<VstMidiEvent> copies(events);
    // Zero-filled storage holds the header and pointer slots. The copies live until Dispatch
    // returns, so the pointers in the block stay valid through the call.
    std::vector<unsigned char> storage(sizeof(VstEvents) + sizeof(VstEvent*) * (copies.size() + 2), 0);
    VstEvents* block = reinterpret_cast<VstEvents*>(storage.data());
    block->numEvents = static_cast<VstInt32>(copies.size());
    for (std::size_t i = 0; i < copies.size(); ++i) block->events[i] = reinterpret_cast<VstEvent*>(&copies[i]);
    return Dispatch(effProcessEvents, 0, 0, block);
}

// The plug-in keeps the chunk's memory, so the bytes are copied at once. A size of 0 or less, or a
// null pointer, gives an empty vector.
std::vector<unsigned char> Effect::GetChunk(bool preset) {
    void* data = nullptr;
    const VstIntPtr size = Dispatch(effGetChunk, preset ? 1 : 0, 0, &data);
    if (size <= 0 || !data) return {};
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    return std::vector<unsigned char>(bytes, bytes + size);
}

// Taken by value, so the buffer outlives the dispatch. value carries the byte count.
VstIntPtr Effect::SetChunk(std::vector<unsigned char> data, bool preset) {
    return Dispatch(effSetChunk, preset ? 1 : 0, static_cast<VstIntPtr>(data.size()), data.data());
}

// record is cleared before effClose, so a reentrant call during closing sees an empty Effect.
// Forget runs afterwards, so callbacks made during effClose still reach the host.
VstIntPtr Effect::Close() {
    if (!record) return 0;
    AEffect* closing = record;
    record = nullptr;
    const VstIntPtr answer = closing->dispatcher(closing, effClose, 0, 0, nullptr, 0.0f);
    if (host) host->Forget(closing);
    host = nullptr;
    return answer;
}

PluginLibrary::PluginLibrary(const std::string& path) {
    // RTLD_NOW resolves every symbol at load, so an unresolved one fails here with the dlerror
    // text. RTLD_LOCAL keeps the plug-in's symbols from resolving later libraries.
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* message = dlerror();
        error = message ? message : "dlopen failed";
    }
}

PluginLibrary::~PluginLibrary() { Close(); }

void PluginLibrary::Close() {
    if (handle) dlclose(handle);
    handle = nullptr;
}

PluginLibrary::EntryPoint PluginLibrary::Entry(const char* name) const {
    if (!handle) return nullptr;
    return reinterpret_cast<EntryPoint>(dlsym(handle, name));
}

Effect PluginLibrary::Instantiate(Host& host, const char* entry) {
    EntryPoint main = Entry(entry);
    if (!main) return Effect();
    // The previous value is saved and restored, so a nested instantiation on the same thread hands
    // callbacks back to the outer host.
    Host* previous = instantiating;
    instantiating = &host;
    AEffect* record = main(&Host::Callback);
    instantiating = previous;
    if (!record) return Effect();
    host.Adopt(record);
    return Effect(record, &host);
}

std::string PluginPath() {
    // The environment variable overrides the compiled-in path, which overrides the bare file name.
    if (const char* path = std::getenv("VORNIX_PLUGIN")) return path;
#ifdef VORNIX_PLUGIN_PATH
    return VORNIX_PLUGIN_PATH;
#else
    return "vornix.so";
#endif
}

VstMidiEvent MidiEvent(unsigned char status, unsigned char data1, unsigned char data2, VstInt32 byteSize) {
    VstMidiEvent event{};
    event.type = kVstMidiType;
    event.byteSize = byteSize;
    event.midiData[0] = static_cast<char>(status);
    event.midiData[1] = static_cast<char>(data1);
    event.midiData[2] = static_cast<char>(data2);
    return event;
}

StderrCapture::StderrCapture() {
    char name[] = "/tmp/vornix-stderr-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return;
    path = name;
    // stderr is flushed before the swap, so earlier buffered text goes to the old descriptor. If
    // mkstemp fails, nothing is redirected and saved stays -1.
    std::fflush(stderr);
    saved = dup(2);
    dup2(fd, 2);
    close(fd);
}

StderrCapture::~StderrCapture() {
    if (saved >= 0) {
        std::fflush(stderr);
        dup2(saved, 2);
        close(saved);
    }
    if (!path.empty()) unlink(path.c_str());
}

std::string StderrCapture::Text() {
    // Flushes first so pending stdio output reaches the file, then reads the whole file from its
    // start.
    std::fflush(stderr);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

ChildResult RunInChild(const std::function<int()>& body,
                       const std::vector<std::pair<std::string, const char*>>& environment,
                       unsigned timeoutSeconds) {
    ChildResult result;
    char name[] = "/tmp/vornix-child-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return result;
    // Both streams are flushed before fork, so buffered text is not written by parent and child
    // alike.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fd, 2);
        if (timeoutSeconds) {
            signal(SIGALRM, SIG_DFL);
            alarm(timeoutSeconds);
        }
        for (const auto& [variable, value] : environment) {
            if (value)
                setenv(variable.c_str(), value, 1);
            else
                unsetenv(variable.c_str());
        }
        // A body that throws exits with 125. _exit skips atexit handlers and static destructors in
        // the child.
        int status = 125;
        try {
            status = body();
        } catch (...) {
        }
        std::fflush(stderr);
        _exit(status);
    }
    int status = 0;
    // The file is read by name only after the child has ended, so all of its output is there.
    if (pid > 0) waitpid(pid, &status, 0);
    close(fd);
    std::ifstream in(name);
    std::stringstream text;
    text << in.rdbuf();
    result.errors = text.str();
    unlink(name);
    // A child killed by SIGSEGV (11) gives 139. If fork failed, status stays -1.
    if (pid > 0) result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

}  // namespace vornix::testhost
