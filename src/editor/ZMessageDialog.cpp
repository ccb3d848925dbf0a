/*
 * Shows a message popup with a title label, a message label in a font the dialog owns, and an "OK"
 * button, and resizes the dialog to fit its texts. Measure and TextWidth work out the pixel size
 * of the texts with XTextExtents. SetMessage, ShowMessage and ShowModal store the texts in
 * `message` and `title`, push them into the labels and call Layout to place the children and size
 * the window. ParseEvent closes the dialog when the button reports a click. Every step that
 * touches the toolkit runs under a ZToolkitHold.
 */
#include "editor/ZMessageDialog.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstring>

#include "editor/ZGlobals.h"
#include "editor/ZStaticData.h"
#include "gui/ZToolkitHold.h"
#include "gui/context/ZDrawFont.h"
#include "gui/context/ZInput.h"

using drem::gui::ZButton;
using drem::gui::ZControl;
using drem::gui::ZEvent;
using drem::gui::ZLabel;
using drem::gui::ZToolkitHold;
using drem::gui::context::ZDrawFont;

namespace {

// The starting size, kept until the first SetMessage or ShowModal calls Layout.
constexpr int kWidth = 320;
constexpr int kHeight = 240;
// Event kind that the dialog both enables for itself and subscribes to on the button, so
// ParseEvent receives the button's clicks.
constexpr int kButtonKind = 3;

int Colour(int n) { return statdata.Colour(n); }

int LineHeight(ZDrawFont* font) { return font->Ascent() + font->Descent(); }

int LineWidth(const char* text, std::size_t length, ZDrawFont* font) {
    // A missing font, missing font info or zero length gives width 0, so XTextExtents is never
    // called without font metrics.
    if (!font || !font->GetInfo() || length == 0) return 0;
    int direction = 0, ascent = 0, descent = 0;
    XCharStruct overall{};
    // XTextExtents takes an int count, so the size_t length is clamped to the largest int first.
    XTextExtents(font->GetInfo(), text, static_cast<int>(std::min<std::size_t>(length, 0x7FFFFFFF)), &direction,
                 &ascent, &descent, &overall);
    return overall.width;
}

}  // namespace

// Splits the text at each '\n' and adds one height per piece. Every line uses the same font, so
// every line is ascent plus descent high. For "ab\n\ncd" with h = ascent + descent there are three
// pieces (h, the empty one also h, then h), giving height 3h and width max(width("ab"),
// width("cd")).
ZMessageDialog::Extent ZMessageDialog::Measure(const char* text, ZDrawFont* font) {
    Extent extent;
    if (!text || !*text || !font || !font->GetInfo()) return extent;
    int latest = -1;       // height of the latest non-empty line
    int emptyHeight = -1;  // fixed at the first empty line
    const char* line = text;
    for (;;) {
        const char* end = std::strchr(line, '\n');
        const std::size_t length = end ? static_cast<std::size_t>(end - line) : std::strlen(line);
        if (length > 0) {
            extent.width = std::max(extent.width, LineWidth(line, length, font));
            latest = LineHeight(font);
            extent.height += latest;
        } else {
            // `emptyHeight` is set only once, at the first empty line, and every later empty line
            // reuses it.
            if (emptyHeight < 0) emptyHeight = latest >= 0 ? latest : LineHeight(font);
            extent.height += emptyHeight;
        }
        if (!end) break;
        line = end + 1;
    }
    return extent;
}

int ZMessageDialog::TextWidth(const char* text, ZDrawFont* font) {
    return text ? LineWidth(text, std::strlen(text), font) : 0;
}

ZMessageDialog::ZMessageDialog() : ZDialog(kWidth, kHeight) {
    // The hold covers the whole build, so no other toolkit user sees the children half set up.
    ZToolkitHold hold;
    EnableEventHandler(kButtonKind);
    SetColours(Colour(24), Colour(24), Colour(20), Colour(2), Colour(0), Colour(0), Colour(0));
    // The dialog owns this font; the destructor and SetMessageFont delete it.
    messageFont = new ZDrawFont(7, false, false, false, nullptr);

    const int w = windowRect.Width();
    const int h = windowRect.Height();
    const String base(name.c_str());
    // The dialog's own X window is the parent window of every child created below.
    const int into = static_cast<int>(window);

    String titleName(base);
    titleName.Append(" - TitleLabel");
    // Title strip at (10, 10), 20 px narrower than the window. Layout resizes it later.
    titleLabel = new ZLabel<false>(ownGlobals, this, static_cast<unsigned>(ownGlobals->TakeChildId()),
                                   titleName.c_str(), 0, 10, 10, w - 20, 30, into, false);
    titleLabel->SetColours(Colour(24), Colour(24), Colour(20), Colour(2), Colour(2), Colour(2), Colour(2));
    titleLabel->SetLabel("", titleFont, 0);
    titleLabel->SetLabelColours(Colour(0), Colour(0));
    titleLabel->Show();
    Add(titleLabel);

    String messageName(base);
    messageName.Append(" - MessageLabel");
    // Message area from y 40, leaving 90 px below it for the button row.
    messageLabel = new ZLabel<false>(ownGlobals, this, static_cast<unsigned>(ownGlobals->TakeChildId()),
                                     messageName.c_str(), 0, 10, 40, w - 20, h - 90, into, false);
    messageLabel->SetColours(Colour(24), Colour(24), Colour(20), Colour(2), Colour(0), Colour(0), Colour(0));
    messageLabel->SetLabel("", messageFont, 0);
    messageLabel->SetLabelColours(Colour(0), Colour(0));
    messageLabel->Show();
    Add(messageLabel);

    String buttonName(base);
    buttonName.Append(" - MessageButton");
    okButton = new ZButton<false>(ownGlobals, this, static_cast<unsigned>(ownGlobals->TakeChildId()),
                                  buttonName.c_str(), kStyleRounded, w / 2 - 20, h - 40, 40, 20, into, false);
    okButton->SetColours(Colour(26), Colour(23), Colour(24), Colour(2), Colour(20), Colour(0), Colour(0));
    okButton->SetLabel("OK", titleFont, 0);
    okButton->SetLabelColours(Colour(0), Colour(19));
    okButton->SetType(ZButton<false>::kOneShot);
    okButton->SetHoverColours(Colour(23), Colour(23));
    // Clicks reach ParseEvent through this listener, under kind kButtonKind.
    okButton->AddEventListener(this, kButtonKind);
    okButton->Show();
    Add(okButton);

    Refresh();
}

ZMessageDialog::~ZMessageDialog() {
    ZToolkitHold hold;
    ReleaseCursor();
    // The labels draw with the message font: they go first.
    CleanRessources();
    // The children were released by CleanRessources, so only the pointers are cleared here.
    titleLabel = nullptr;
    messageLabel = nullptr;
    okButton = nullptr;
    delete messageFont;
    messageFont = nullptr;
}

void ZMessageDialog::SetMessageFont(ZDrawFont* font) {
    // Passing the current font again returns early, so the font in use is not deleted.
    if (!font || font == messageFont) return;
    ZToolkitHold hold;
    ZDrawFont* old = messageFont;
    messageFont = font;
    // The label must not keep drawing with the font about to go.
    if (messageLabel) messageLabel->SetLabel(message.c_str(), messageFont, 0);
    delete old;
}

// The labels get 10 px margins on each side of a window that is width + 64 wide, and the button is
// centred in that window. For width 200 and messageHeight 30: the labels become 244 wide, the
// message label 68 high, the button moves to (112, 118), and the window becomes 264 × 158.
void ZMessageDialog::Layout(int width, int messageHeight) {
    if (titleLabel) titleLabel->SetSize(width + 44, 20);
    if (messageLabel) messageLabel->SetSize(width + 44, messageHeight + 38);
    if (okButton) {
        okButton->SetPosition(((width + 64) >> 1) - 20, messageHeight + 88);
        okButton->Refresh();
    }
    SetSize(width + 64, messageHeight + 128);
}

void ZMessageDialog::SetMessage(const char* text, const char* titleText) {
    ZToolkitHold hold;
    message = String(text ? text : "");
    // Measured before any label changes, with the dialog's own message font, which the message
    // label also uses below.
    const Extent extent = Measure(message.c_str(), messageFont);
    title = String(titleText ? titleText : "");
    SetTitleText(title.c_str());
    if (titleLabel) {
        titleLabel->SetLabel(title.c_str(), titleFont, 0);
        titleLabel->Refresh();
    }
    // The title is measured in the title font, so a title wider than the message widens the
    // window.
    const int titleWidth = TextWidth(title.c_str(), titleFont);
    if (messageLabel) {
        messageLabel->SetLabel(message.c_str(), messageFont, 0);
        messageLabel->Refresh();
    }
    // The text width passed to Layout is the wider of message and title.
    Layout(std::max(extent.width, titleWidth), extent.height);
    Refresh();
}

void ZMessageDialog::ShowMessage(const char* text, const char* titleText) {
    ZToolkitHold hold;
    SetMessage(text, titleText);
    Show();
    Foreground(true);
    // `showing` is set only after the window is shown and raised.
    showing = true;
}

int ZMessageDialog::ShowModal(const char* text, const char* titleText) {
    {
        ZToolkitHold hold;
        message = String(text ? text : "");
        // Measures with the font the label actually draws with, which can differ from
        // `messageFont` after SetMessageFont.
        ZDrawFont* font = messageLabel ? messageLabel->GetLabelFont() : messageFont;
        const Extent extent = Measure(message.c_str(), font);
        Layout(extent.width, extent.height);
        // An empty message puts the button at the left.
        if (message.Length() == 0 && okButton) okButton->SetPosition(12, 88);
        title = String(titleText ? titleText : "");
        SetTitleText(title.c_str());
        if (titleLabel) {
            titleLabel->SetLabel(title.c_str(), titleFont, 0);
            titleLabel->Refresh();
        }
        if (messageLabel) {
            // This overload leaves the label's font as it is, so it matches the font measured
            // above.
            messageLabel->SetLabel(message.c_str());
            messageLabel->Refresh();
        }
        Refresh();
    }
    // The inner block has already released the hold, so the modal wait does not run under it.
    return ZDialog::ShowModal();
}

int ZMessageDialog::ParseEvent(ZEvent* event) {
    // Only a kButtonKind event that the dialog has enabled gets past this check. Every other event
    // returns 0 as not handled.
    if (!event || !EventHandled(event->kind) || event->kind != kButtonKind) return 0;
    // value2 == 1 marks the click itself. Any other value, or an event from another sender, is
    // ignored.
    if (event->value2 != 1 || event->sender != okButton) return 0;
    CloseDialog();
    // The button lets go of the mouse capture only when its style asks for automatic capture.
    if (okButton->GetStyle() & kStyleAutoCapture) okButton->MouseReleaseCapture();
    // The next showing must not start with a pressed or hovered button.
    if (drem::gui::context::ZInput* record = okButton->GetInput()) record->Reset();
    return 1;
}
