#pragma once
// The host's top-level window that the plug-in's editor lives in: named
// after the plug-in, of the size the plug-in asks for (the window manager is
// told not to resize it), closable by the window manager.

#include <X11/Xlib.h>

#include <atomic>
#include <string>

class EditorWindow {
public:
    enum class Event { kNone, kCloseRequest, kDestroyed };

    explicit EditorWindow(Display* display);
    ~EditorWindow();
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    [[nodiscard]] bool Create(const std::string& title, int width, int height);
    // From any thread (the plug-in asks from its own): answers whether the
    // size was taken.
    bool Resize(int width, int height);
    void Map();
    // Handles what the server sent; answers what ends the window's life.
    Event DrainEvents();
    void Destroy();

    Window Id() const { return window.load(); }
    int Width() const { return width.load(); }
    int Height() const { return height.load(); }

private:
    void FixSize(int w, int h);

    Display* display;
    std::atomic<Window> window{0};
    std::atomic<int> width{0};
    std::atomic<int> height{0};
    bool destroyed = false;
    Atom wmProtocols = None;
    Atom wmDeleteWindow = None;
    Atom netWmName = None;
    Atom netWmPid = None;
    Atom utf8String = None;
};
