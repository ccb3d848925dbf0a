#pragma once
// A control that keeps a list of child controls and owns them: deleting a
// window deletes its children, last added first.

#include <atomic>
#include <vector>

#include "gui/ZControl.h"

namespace drem::gui {

class ZMenu;

struct ZWindowID {
    ZControl* control;
    unsigned id;
};

class ZWindow : public ZControl {
public:
    explicit ZWindow(ZGlobals* globals = nullptr, ZControl* parent = nullptr, unsigned id = 0);
    ZWindow(ZGlobals* globals, ZControl* parent, unsigned id, const char* name, int style, int x, int y, int width,
            int height, int parentWindow, bool flag);
    ~ZWindow() override;

    // ---- overrides ----
    void CleanRessources() override;
    void EnableChildren(bool on) override;
    void Minimized() override;
    void WindowClose() override;
    void WindowMinimize(bool normal) override;
    void WindowMaximize(bool maximize) override;
    void UpdateModifiers(int keyState, bool down) override;
    void Run() override;
    void Stop() override;
    void ShowMenu(const Point& at) override;
    void CloseMenu() override;
    bool IsSubcontrol(unsigned id) override;

    // ---- added virtual operations ----
    // Appends the child (null: 0, nothing changes); answers maxChildId.
    virtual int Add(ZControl* control);
    // Erases the first child with the control's id (deleting it with
    // `destroy`); answers the new number of children.
    virtual int Remove(ZControl* control, bool destroy);
    // Whether the X window is this window's or any child's.
    virtual bool IsSubcontrol(int window);
    // Runs until Stop(): on the GUI thread it runs passes of the pump
    // inline; on any other thread it waits while the pump delivers (keeping
    // the pump running meanwhile). Never reads the connection itself while
    // the pump does. Answers 0; -1 when it cannot run (another thread holds
    // the toolkit lock of the caller, or no pump can be started).
    virtual int Loop();
    virtual ZMenu* GetMenu();
    virtual void SetMenu(ZMenu* menu);
    virtual void TooltipEnable(bool on);

    const std::vector<ZWindowID>& Children() const { return children; }
    int MinChildId() const { return minChildId; }
    int MaxChildId() const { return maxChildId; }
    bool Running() const { return running.load(); }
    bool MenuShown() const { return menuShown; }

protected:
    void DeleteChildren();

    std::vector<ZWindowID> children;
    int minChildId = -1;
    int maxChildId = -1;
    ZMenu* menu = nullptr;
    bool menuShown = false;
    bool menuPending = false;
    std::atomic<bool> running{false};
};

}  // namespace drem::gui
