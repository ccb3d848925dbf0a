// The widget gallery: one top-level window with a label, a push, a toggle
// and a one-shot button, three dials (the third shows names), the logo as
// an image label and tooltips, all running on the toolkit's own GUI thread.
// Every event a widget sends is printed on one line:
//
//   event <kind> <control> <value>      e.g. "event 5 hours 3"
//
// At start it prints the window's and each control's place on the screen
// (the window as "window"),
//
//   control <name> <x> <y> <width> <height>
//
// then "ready". Tooltips are off until the small square in the window's
// top-left corner is clicked (blue: off, red: on), or from the start with
// --tooltips. The window closes with the window manager's close button,
// Ctrl-C, or SIGTERM.
//
//   tools/with-xvfb.sh build/x86_64/vornix-gallery [--tooltips] [--at X Y]

#include <X11/Xlib.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <vector>

#include "editor/ZGlobals.h"
#include "editor/ZImageLabel.h"
#include "editor/ZStaticData.h"
#include "gui/ZToolTip.h"
#include "gui/ZToolkitHold.h"
#include "gui/ZWindow.h"
#include "gui/ZXConnection.h"
#include "gui/context/ZDrawFont.h"
#include "gui/context/ZDrawing.h"
#include "gui/context/ZInput.h"
#include "gui/widgets/ZButton.h"
#include "gui/widgets/ZDial.h"
#include "gui/widgets/ZLabel.h"
#include "images/text_logo.h"
#include "threading/ZGuiThread.h"

using namespace drem::gui;
using drem::gui::context::ZDrawFont;
using drem::gui::context::ZInput;
using drem::threading::ZGuiThread;
using String = drem::data::datastring<32, char>;

namespace {

std::atomic<bool> closed{false};

int Palette(int n) { return statdata.Colour(n); }

// The gallery's window: paints its background and the tooltip switch,
// prints what its widgets send, and ends the program when it is closed.
class Gallery : public ZWindow {
public:
    Gallery(ZGlobals* g, int x, int y)
        : ZWindow(g, nullptr, static_cast<unsigned>(g->TakeTopLevelId()), "Vornix widget gallery",
                  kStyleDialog | kStyleFullInput | kStyleBordered, x, y, 470, 190, 0, false) {}

    void Draw(const Rectangle& rect) override {
        ZWindow::Draw(rect);
        if (tip) tip->DrawTiprect(drawing);
    }

    void MouseStateChanged(bool* state, int index) override {
        ZWindow::MouseStateChanged(state, index);
        const bool press = index == ZInput::kLeftDown || index == ZInput::kRightDown ||
                           index == ZInput::kMiddleDown || index == ZInput::kLeftDouble ||
                           index == ZInput::kRightDouble || index == ZInput::kMiddleDouble;
        if (!press || !tip || !input) return;
        if (!tip->IndicatorRect().Contains(Point(input->x, input->y))) return;
        tip->ToggleTooltips();
        std::printf("tooltips %s\n", tip->TooltipsEnabled() ? "on" : "off");
        std::fflush(stdout);
        if (drawing) tip->DrawTiprect(drawing);
    }

    int ParseEvent(ZEvent* e) override {
        if (!e || !e->sender) return 0;
        std::printf("event %d %s %d\n", e->kind, e->sender->GetName().c_str(), e->value2);
        std::fflush(stdout);
        return 1;
    }

    void CloseDialog() override {
        closed = true;
        Stop();
    }

    void Listen(ZControl* c) {
        c->AddEventListener(this, 3);
        c->AddEventListener(this, 5);
    }

    ZToolTip* tip = nullptr;
};

void Paint(ZControl* c, int bg, int bgActive, int fg, int text) {
    c->SetColours(bg, bgActive, Palette(26), fg, fg, text, text);
    c->SetFrameColour(Palette(28), Palette(1), Palette(23));
}

void PrintPlace(ZControl* c, const char* name) {
    Point2 p(0, 0);
    c->GetClient2Screen(p);
    std::printf("control %s %d %d %d %d\n", name, p.x, p.y, c->GetWindowRect().Width(), c->GetWindowRect().Height());
}

}  // namespace

int main(int argc, char** argv) {
    bool tooltips = false;
    int x = 40, y = 80;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--tooltips")) {
            tooltips = true;
        } else if (!std::strcmp(argv[i], "--at") && i + 2 < argc) {
            x = std::atoi(argv[++i]);
            y = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--tooltips] [--at X Y]\n", argv[0]);
            return 2;
        }
    }
    // The signals are taken by sigtimedwait below; every thread started
    // from here on inherits the mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    if (!GuiLoad()) {
        std::fprintf(stderr, "vornix-gallery: no X display\n");
        return 1;
    }
    ZGlobals globals;
    Gallery* gallery = nullptr;
    std::vector<ZControl*> widgets;
    {
        ZToolkitHold hold;
        gallery = new Gallery(&globals, x, y);
        Paint(gallery, Palette(26), Palette(26), Palette(0), Palette(0));

        ZDrawFont* title = statdata.FindFont(12, true, false);
        ZDrawFont* normal = statdata.FindFont(10, false, false);
        ZDrawFont* bold = statdata.FindFont(10, true, false);

        auto* label = new ZLabel<false>(&globals, gallery, static_cast<unsigned>(globals.TakeChildId()), "label",
                                        0, 20, 8, 430, 26, 0, false);
        Paint(label, Palette(26), Palette(26), Palette(0), Palette(0));
        label->SetLabelColours(Palette(0), Palette(23));
        label->SetLabel("Vornix widget gallery", title, 0);

        struct B {
            const char* name;
            const char* text;
            int type;
            const char* tip;
        };
        const B buttons[] = {
            {"push", "Push", 2, "Button:\nPush\nOn while pressed"},
            {"toggle", "Toggle", 4, "Button:\nToggle\nEach press flips it"},
            {"oneshot", "One-shot", 8, "Button:\nOne-shot\nEvery click sends 1"},
        };
        int bx = 20;
        std::vector<ZButton<false>*> made;
        for (const B& b : buttons) {
            auto* button = new ZButton<false>(&globals, gallery, static_cast<unsigned>(globals.TakeChildId()),
                                              b.name, 0x40010, bx, 44, 90, 24, 0, false);
            Paint(button, Palette(24), Palette(11), Palette(0), Palette(0));
            button->SetType(b.type);
            button->SetLabelColours(Palette(0), Palette(23));
            button->SetHoverColours(Palette(1), Palette(2));
            button->SetLabel(b.text, normal, 0);
            if (b.type == 4) button->SetLabelAlternative("Toggle: on", true);
            gallery->Listen(button);
            gallery->Add(button);
            made.push_back(button);
            bx += 110;
        }

        struct D {
            const char* name;
            int value, min, max, def;
            const char* tip;
        };
        const D dials[] = {
            {"hours", 1, 0, 23, 0, "Option:\nHours\nDrag, wheel or middle-click"},
            {"seconds", 30, 0, 59, 0, "Option:\nSeconds\nControl-click resets"},
            {"size", 1, 0, 2, 1, "Option:\nPopup size\nSmall, Medium or Large"},
        };
        int dx = 20;
        std::vector<ZDial<int>*> knobs;
        for (const D& d : dials) {
            auto* dial = new ZDial<int>(&globals, gallery, globals.TakeChildId(), d.name, 48, dx, 86, 60, 24, false,
                                        true, 0, d.value, d.min, d.max, d.def);
            Paint(dial, Palette(26), Palette(26), Palette(0), Palette(0));
            dial->SetLabelColours(Palette(0), Palette(23));
            dial->SetHandleColours(Palette(11), Palette(0));
            dial->SetHoverColours(Palette(28), Palette(1));
            dial->SetValueFont(bold);
            gallery->Listen(dial);
            gallery->Add(dial);
            knobs.push_back(dial);
            dx += 80;
        }
        auto* names = new String[3]{String("Small"), String("Medium"), String("Large")};
        knobs[2]->SetValueTexts(names, 3, true);
        knobs[2]->SetStepDistances(10, 25);

        auto* logo = new ZImageLabel(&globals, gallery, globals.TakeChildId(), "logo", 0, 20, 128, 250, 30, 0);
        logo->LoadBackground(const_cast<char**>(drem::images::text_logo), 250, 30);
        gallery->Listen(logo);
        gallery->Add(logo);
        gallery->Listen(label);
        gallery->Add(label);

        auto* tip = new ZToolTip(gallery, false);
        tip->SetRound(true);
        tip->SetBoldSecondLine(true);
        gallery->tip = tip;
        for (std::size_t i = 0; i < made.size(); ++i) made[i]->SetTooltip(tip, buttons[i].tip, 0);
        for (std::size_t i = 0; i < knobs.size(); ++i) knobs[i]->SetTooltip(tip, dials[i].tip, 0);
        logo->SetTooltip(tip, "Image:\nThe logo\nClicks send 1, 2 or 3", 0);
        if (tooltips) tip->EnableTooltips(true);

        gallery->Show();
        for (const auto& w : gallery->Children())
            if (w.control != tip) w.control->Show();  // the tooltip opens by itself
        XSync(dps, False);
        PrintPlace(gallery, "window");
        for (const auto& w : gallery->Children())
            if (w.control != tip) PrintPlace(w.control, w.control->GetName().c_str());
        std::printf("ready\n");
        std::fflush(stdout);
    }

    // The GUI thread delivers the events; this thread only waits for the end.
    while (!closed) {
        timespec wait{0, 200 * 1000 * 1000};
        const int s = sigtimedwait(&signals, nullptr, &wait);
        if (s == SIGINT || s == SIGTERM) break;
    }
    {
        ZToolkitHold hold;
        delete gallery;
    }
    ZGuiThread::Instance().ShutDown();
    {
        // The pump's own lock is taken inside the toolkit lock when a window
        // is shown; closing the connection takes them in the same order.
        ZToolkitHold hold;
        GuiUnload();
    }
    std::printf("closed\n");
    return 0;
}
