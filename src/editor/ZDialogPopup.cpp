#include "editor/ZDialogPopup.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "editor/ZMessageDialog.h"
#include "editor/ZStaticData.h"
#include "gui/ZDisplay.h"
#include "gui/ZToolkitHold.h"
#include "gui/ZXConnection.h"
#include "gui/context/ZDrawFont.h"
#include "plugin/ZStandardErrorPopup.h"
#include "threading/ZGuiThread.h"

using drem::gui::ZToolkitHold;
using drem::gui::context::ZDrawFont;
using drem::threading::ZGuiThread;

// What the adapter and its queued requests share: a request may still be
// queued when the adapter goes.
struct ZDialogPopup::Shared {
    std::atomic<bool> up{false};
    std::atomic<unsigned> raises{0};
    // GUI thread (or toolkit lock) only:
    unsigned shownRaise = 0;
    ZMessageDialog* dialog = nullptr;
    bool dead = false;
};

namespace {

using Shared = ZDialogPopup::Shared;

enum class Kind { kShow, kClose };

struct Request {
    std::shared_ptr<Shared> shared;
    Kind kind;
    unsigned raise;
    int fontSize;
    bool standardErrorLine;
    std::string text;
    std::string title;
};

// The popup fonts from large to small, then the smallest the toolkit draws.
constexpr int kFontSizes[] = {50, 25, 12, 7};

void Fallback(const Request& request) {
    if (request.standardErrorLine) ZStandardErrorPopup().Raise(request.text.c_str(), request.fontSize);
    // Nothing will be shown: closed at once, unless a newer show came.
    if (request.shared->raises.load() == request.raise) request.shared->up = false;
}

// A message dialog that calls back when the user closes it.
void OnClosed(void* argument) {
    auto* shared = static_cast<Shared*>(argument);
    // A show asked for after the one on the screen stands.
    if (shared->raises.load() == shared->shownRaise) shared->up = false;
}

// Chooses the font and, when even the smallest is too wide, cuts the text,
// so that the dialog fits on `monitor`.
void FitMessage(ZMessageDialog& dialog, std::string& text, int fontSize, const drem::gui::Rect2& monitor) {
    const int maxWidth = monitor.Width() - 64;
    const int maxHeight = monitor.Height() - 128;
    const int titleWidth = ZMessageDialog::TextWidth(dialog.Title().c_str(), dialog.TitleFont());
    auto fits = [&](ZDrawFont* font, const char* candidate) {
        const ZMessageDialog::Extent e = ZMessageDialog::Measure(candidate, font);
        return std::max(e.width, titleWidth) <= maxWidth && e.height <= maxHeight;
    };
    if (fontSize > 0) {
        bool placed = false;
        for (int candidate = -1; candidate < 4 && !placed; ++candidate) {
            const int size = candidate < 0 ? fontSize : kFontSizes[candidate];
            if (candidate >= 0 && size >= fontSize) continue;
            auto* font = new ZDrawFont(size, true, false, false, nullptr);
            dialog.SetMessageFont(font);
            if (monitor.Width() <= 0 || fits(font, text.c_str())) {
                placed = true;
            }
        }
        if (placed) return;
    } else if (monitor.Width() <= 0 || fits(dialog.MessageFont(), text.c_str())) {
        return;
    }
    while (!text.empty() && !fits(dialog.MessageFont(), text.c_str())) text.pop_back();
}

void ShowOnGuiThread(Request& request) {
    Shared& shared = *request.shared;
    if (!GuiLoad(dp.load())) return Fallback(request);
    if (!shared.dialog) {
        shared.dialog = new (std::nothrow) ZMessageDialog();
        if (shared.dialog) shared.dialog->SetClosedHook(&OnClosed, &shared);
    }
    ZMessageDialog* dialog = shared.dialog;
    if (!dialog || !dialog->GetWindow()) return Fallback(request);
    // The title first: fitting measures it.
    dialog->SetMessage("", request.title.c_str());
    drem::gui::ZDisplay desktop;
    desktop.AllMonitorRects();
    const drem::gui::Rect2 monitor = desktop.MonitorRect(drem::gui::Point2(0, 0));
    FitMessage(*dialog, request.text, request.fontSize, monitor);
    dialog->SetMessage(request.text.c_str(), request.title.c_str());
    dialog->Center();
    dialog->Foreground(true);
    shared.shownRaise = request.raise;
    // A close asked for meanwhile is queued behind this request.
    dialog->ShowDialog();
}

void Run(void* argument) {
    auto* request = static_cast<Request*>(argument);
    try {
        if (!request->shared->dead) {
            if (request->kind == Kind::kShow) {
                ShowOnGuiThread(*request);
            } else if (request->shared->dialog) {
                request->shared->dialog->CloseDialog();
            }
        }
    } catch (...) {
    }
    delete request;
    // The hold taken for this request (on the GUI thread: never joins).
    ZGuiThread::Instance().Release();
}

// ShutDown drops queued requests and every hold.
void Discard(void* argument) { delete static_cast<Request*>(argument); }

bool Post(Request* request) {
    ZGuiThread& gui = ZGuiThread::Instance();
    if (!gui.Retain()) return false;
    if (!gui.Post(&Run, request, &Discard)) {
        gui.Release();
        return false;
    }
    return true;
}

}  // namespace

ZDialogPopup::ZDialogPopup() : shared(std::make_shared<Shared>()) {}

ZDialogPopup::~ZDialogPopup() { Destroy(true); }

void ZDialogPopup::Destroy(bool forever) {
    shared->up = false;
    ZToolkitHold hold;
    ZMessageDialog* dialog = shared->dialog;
    shared->dialog = nullptr;
    // Requests still queued for a popup that is gone do nothing.
    if (forever) shared->dead = true;
    delete dialog;
}

bool ZDialogPopup::DisplayConceivable() {
    if (dps.load() || dp.load()) return true;
    const char* name = std::getenv("DISPLAY");
    return name && *name;
}

void ZDialogPopup::Raise(const char* message, int fontSize) {
    Show(message, kTitle, fontSize, true);
}

void ZDialogPopup::Show(const char* text, const char* title, int fontSize, bool standardErrorLine) {
    const unsigned raise = shared->raises.fetch_add(1) + 1;
    shared->up = true;
    auto* request = new (std::nothrow) Request{shared, Kind::kShow, raise, fontSize, standardErrorLine,
                                                text ? text : "", title ? title : ""};
    if (!request) {
        shared->up = false;
        return;
    }
    if (!DisplayConceivable() || !Post(request)) {
        Fallback(*request);
        delete request;
    }
}

bool ZDialogPopup::Up() { return shared->up.load(); }

void ZDialogPopup::Close() {
    if (!shared->up.exchange(false)) return;
    auto* request = new (std::nothrow) Request{shared, Kind::kClose, shared->raises.load(), 0, false, {}, {}};
    if (request && !Post(request)) delete request;
}
