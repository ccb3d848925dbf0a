/*
 * Builds and drives the plug-in's panel, which holds the countdown time dials, Run and Loop
 * buttons, the output format, MIDI and popup-size dials, a logo and a tooltip. Each control value
 * moves to or from a host parameter through per-parameter factors (Written and Shown). Static
 * parts of the panel are painted into a back bitmap by RefreshPanel or RefreshLabels, and Draw
 * only copies that bitmap to the window. RefreshControls pulls parameter values into the controls.
 * ParseEvent sends user changes back through Write and tracks each parameter's open edit gesture
 * in `editing`, which EndEdits closes. LoadControls must run after construction and before any
 * refresh, because it creates the tooltip and every control.
 */
#include "editor/ZPluginPanel.h"

#include <cmath>
#include <cstring>

#include "editor/ZGlobals.h"
#include "editor/ZImageLabel.h"
#include "editor/ZStaticData.h"
#include "gui/ZColour.h"
#include "gui/ZToolTip.h"
#include "gui/ZToolkitHold.h"
#include "gui/context/ZDrawBitmap.h"
#include "gui/context/ZDrawFont.h"
#include "gui/context/ZDrawMemoryDevice.h"
#include "gui/context/ZDrawPen.h"
#include "gui/context/ZDrawing.h"
#include "gui/context/ZInput.h"
#include "gui/widgets/ZButton.h"
#include "gui/widgets/ZDial.h"
#include "images/text_logo.h"
#include "plugin/VSTPlugin.h"

using drem::gui::ZCOL;
using drem::gui::ZControl;
using drem::gui::ZEvent;
using drem::gui::ZToolTip;
using drem::gui::context::ZDrawBitmap;
using drem::gui::context::ZDrawFont;
using drem::gui::context::ZDrawing;
using drem::gui::context::ZDrawMemoryDevice;
using drem::gui::context::ZDrawPen;
using drem::gui::context::ZInput;
using String = drem::data::datastring<32, char>;

namespace {

// Shorthand for a palette colour from the shared static data.
int C(int n) { return statdata.Colour(n); }

// The widest message the box takes, in pixels.
constexpr int kMessageWidth = 230;

// Parameter ↔ control factors: written = v × kWrite, shown = p × kShow.
struct Factor {
    // Multiplier from a control value to the stored parameter value.
    float write;
    // Multiplier from a parameter value back to the control's scale, before rounding in Shown.
    float show;
};

// The time indices map 0..99 or 0..59 onto 0..1, and the format and size choices 0..2 become 0,
// 0.5 and 1. Any index not listed, such as kLoop or kStartStop, passes through unchanged with
// factor 1.
Factor FactorOf(int index) {
    switch (index) {
        case VSTPlugin::kHours:
        case VSTPlugin::kStartHours: return {1.0f / 99.0f, 99.0f};
        case VSTPlugin::kMinutes:
        case VSTPlugin::kSeconds:
        case VSTPlugin::kStartMinutes:
        case VSTPlugin::kStartSeconds: return {1.0f / 59.0f, 59.0f};
        case VSTPlugin::kMessageFormat:
        case VSTPlugin::kPopupSize: return {0.5f, 2.0f};
        case VSTPlugin::kMidiChannel: return {1.0f / 15.0f, 15.0f};
        case VSTPlugin::kMidiNumber:
        case VSTPlugin::kMidiValue: return {1.0f / 127.0f, 127.0f};
        default: return {1.0f, 1.0f};
    }
}

// The width of a one-line text as measured by the drawing context. The height is discarded.
int TextWidth(const char* text, ZDrawFont* font) {
    int width = 0, height = 0;
    ZDrawing::GetTextDimensions(text, &width, &height, font);
    return width;
}

}  // namespace

// Everything MakeDial needs for one dial. `kind` selects the font, colours, drag step distances
// and whether the dial shows named values.
struct ZPluginPanel::DialSetup {
    const char* name;
    int x, y, w, h;
    int value, minimum, maximum, defaultValue;
    const char* tip;
    enum Kind { kTime, kFormat, kSize, kMidi } kind;
};

float ZPluginPanel::Written(int index, int v) {
    const Factor f = FactorOf(index);
    // The channel dial shows 1..16 but stores 0..15, so channel 16 is written as 15 × (1/15) =
    // 1.0.
    if (index == VSTPlugin::kMidiChannel) return static_cast<float>(v - 1) * f.write;
    return static_cast<float>(v) * f.write;
}

// Rounds the scaled value to the nearest integer. For example, a minutes parameter of 0.5 gives
// 29.5, which becomes 30. A channel value of 1.0 gives 15, and adding one shows channel 16.
int ZPluginPanel::Shown(int index, float p) {
    const Factor f = FactorOf(index);
    const float scaled = p * f.show;  // single precision, as the values were written
    // Halves go upward; the small bias keeps a product just below a half
    // (a float rounding of n + 0.5) from going down.
    const int v = static_cast<int>(std::floor(static_cast<double>(scaled) + 0.5 + 8.3e-17));
    return index == VSTPlugin::kMidiChannel ? v + 1 : v;
}

ZPluginPanel::ZPluginPanel(ZGlobals* globals_, ZControl* parent_, unsigned id_, const char* name_, int style_, int x,
                           int y, int width, int height, int parentWindow_, bool flag)
    : ZWindow(globals_, parent_, id_, name_, style_, x, y, width, height, parentWindow_, flag) {
    // Kind 3 comes from the buttons and the logo, kind 5 from dial value changes and
    // Dial::kEditKind from dial edit begin and end. Kind 9 is also enabled, and the panel listens
    // to itself for it.
    EnableEventHandler(3);
    EnableEventHandler(5);
    EnableEventHandler(Dial::kEditKind);
    EnableEventHandler(9);
    AddEventListener(this, 9);
    backBitmap = new ZDrawBitmap();
    // A back bitmap the size of the window. RefreshPanel paints into it and Draw copies it out.
    backBitmap->Create(nullptr, windowRect.Width(), windowRect.Height(), false);
    // Without a drawing context no memory device exists. RefreshPanel, RefreshLabels and Draw then
    // skip the bitmap.
    if (drawing) memoryDevice = new ZDrawMemoryDevice(drawing->GetDevice(), backBitmap);
    framePen = new ZDrawPen(ZCOL(255, 255, 0), 1, true);
}

ZPluginPanel::~ZPluginPanel() {
    drem::gui::ZToolkitHold hold;
    // Open edit gestures are closed with the plug-in before the children go.
    EndEdits();
    CleanUp();
    delete framePen;
    framePen = nullptr;
    delete memoryDevice;
    memoryDevice = nullptr;
    delete backBitmap;
    backBitmap = nullptr;
}

ZPluginPanel::Dial* ZPluginPanel::MakeDial(const DialSetup& s) {
    // The dial is created with the range and default from the setup, then styled by kind.
    auto* dial = new Dial(globals, this, globals ? globals->TakeChildId() : 0, s.name, 48, s.x, s.y, s.w, s.h, false,
                          true, static_cast<int>(window), s.value, s.minimum, s.maximum, s.defaultValue);
    const bool time = s.kind == DialSetup::kTime;
    // Time dials use the bold size-12 font and all other dials the size-7 one, for both label and
    // value.
    ZDrawFont* font = time ? statdata.FindFont(12, true, false) : statdata.FindFont(7, false, false);
    if (time)
        dial->SetColours(C(26), C(26), C(26), C(0), C(0), C(0), C(0));
    else
        dial->SetColours(C(20), C(20), C(24), C(0), C(0), C(0), C(0));
    dial->SetLabel("", font, 0);
    dial->SetValueFont(font);
    dial->SetLabelColours(C(0), C(19));
    dial->SetValueZone(Rectangle(0, 0, s.w, s.h));
    if (time) dial->SetLabelOffset(Point(0, -1));
    switch (s.kind) {
        case DialSetup::kTime:
            dial->SetHoverColours(C(26), C(23));
            dial->SetControlColours(C(26), C(0), C(26), C(26));
            dial->SetStepDistances(5, 12);
            break;
        case DialSetup::kFormat:
            dial->SetHoverColours(C(24), C(0));
            dial->SetControlColours(C(20), C(0), C(20), C(20));
            dial->SetStepDistances(10, 25);
            break;
        case DialSetup::kSize:
            dial->SetHoverColours(C(23), C(0));
            dial->SetControlColours(C(24), C(0), C(24), C(24));
            dial->SetStepDistances(10, 25);
            break;
        case DialSetup::kMidi:
            dial->SetHoverColours(C(24), C(23));
            dial->SetControlColours(C(24), C(0), C(24), C(24));
            dial->SetStepDistances(5, 12);
            break;
    }
    dial->SetSteppedLeftDrag(true);
    // Format and size dials show a name for each value instead of a number, and their range is set
    // to 0..2 to match those three names.
    if (s.kind == DialSetup::kFormat || s.kind == DialSetup::kSize) {
        static const char* const formats[] = {"Popup", "Note", "CC"};
        static const char* const sizes[] = {"small", "medium", "large"};
        const char* const* names = s.kind == DialSetup::kFormat ? formats : sizes;
        // A fresh array of three strings is built for every dial that shows names, and handed to
        // the dial.
        auto* texts = new String[3];
        for (int i = 0; i < 3; ++i) texts[i].Append(names[i]);
        dial->SetValueTexts(texts, 3, true, true);
        dial->SetValueRange(0, 2, 0);
    }
    // Value changes (kind 5) and edit begin and end (Dial::kEditKind) reach ParseEvent through
    // these listeners.
    dial->AddEventListener(this, 5);
    dial->AddEventListener(this, Dial::kEditKind);
    // Relies on `tooltip`, which LoadControls creates before it makes any control.
    dial->SetTooltip(tooltip, s.tip, 0);
    dial->Show();
    Add(dial);
    return dial;
}

ZPluginPanel::Button* ZPluginPanel::MakeButton(const char* name_, int x, int colourOn, const char* label,
                                               const char* tip) {
    // Every button shares y 80 and a 40 × 20 size. Only x and the colour shown while on differ.
    auto* button = new Button(globals, this, static_cast<unsigned>(globals ? globals->TakeChildId() : 0), name_,
                              0x40010, x, 80, 40, 20, static_cast<int>(window), false);
    button->SetColours(C(20), C(colourOn), C(26), C(0), C(0), C(0), C(0));
    button->SetLabel(label, statdata.FindFont(10, false, false), 0);
    button->SetLabelColours(C(0), C(19));
    button->SetType(4);
    button->SetHoverColours(C(0), C(0));
    button->SetFrameColour(C(24), C(26), ZCOL(138, 145, 150));
    button->AddEventListener(this, 3);
    button->SetTooltip(tooltip, tip, 0);
    button->Show();
    Add(button);
    return button;
}

void ZPluginPanel::LoadControls() {
    drem::gui::ZToolkitHold hold;
    SetColours(C(24), C(24), C(24), C(0), C(0), C(0), C(0));

    // Created first because every MakeDial and MakeButton call registers its tip with it.
    tooltip = new ZToolTip(this, true);
    tooltip->SetColours(C(24), C(24), C(24), C(0), C(0), C(0), C(0));
    tooltip->SetTextColours(C(0), C(2), true);
    tooltip->SetPointerColour(C(4));
    tooltip->SetRound(true);
    tooltip->SetBoldSecondLine(true);

    logo = new ZImageLabel(globals, this, globals ? globals->TakeChildId() : 0, "(Vorn) Label: Title", 0, 10, 12, 250,
                           30, static_cast<int>(window));
    logo->LoadBackground(const_cast<char**>(drem::images::text_logo), 250, 30);
    logo->AddEventListener(this, 3);
    logo->Show();
    Add(logo);
    // Saved because the logo hides itself when clicked, and MouseStateChanged uses this area to
    // bring it back.
    logoArea = logo->GetWindowRect();

    using K = DialSetup;
    hoursDial = MakeDial({"(Vorn) Control: Hours", 30, 76, 22, 18, 0, 0, 99, 0, "Option:\nSet Timer Hours", K::kTime});
    minutesDial =
        MakeDial({"(Vorn) Control: Minutes", 70, 76, 22, 18, 0, 0, 59, 0, "Option:\nSet Timer Minutes", K::kTime});
    secondsDial =
        MakeDial({"(Vorn) Control: Seconds", 110, 76, 22, 18, 0, 0, 59, 0, "Option:\nSet Timer Seconds", K::kTime});
    runButton = MakeButton("(Vorn) Button: Run", 160, 4, "Run", "Action:\nStart/Stop Timer");
    // The Run button shows "Stop" as its alternative label.
    runButton->SetLabelAlternative("Stop", true);
    loopButton = MakeButton("(Vorn) Button: Loop", 210, 10, "Loop", "Option:\nToggle Looping");
    formatDial = MakeDial({"(Vorn) Control: Message Format", 272, 37, 64, 16, 0, 0, 2, 0,
                           "Option:\nSelect Message Format\n   \nPopup:  Popup-Window\nNote: MIDI Note Event (quarter "
                           "note)\nCC:  MIDI Control Change Event",
                           K::kFormat});
    // The channel dial's value and range start at 1 to match the 1..16 shown by Shown.
    channelDial =
        MakeDial({"(Vorn) Control: MIDI Channel", 298, 57, 36, 14, 1, 1, 16, 1, "Option:\nSet MIDI Channel", K::kMidi});
    numberDial =
        MakeDial({"(Vorn) Control: MIDI Number", 298, 72, 36, 14, 0, 0, 127, 0, "Option:\nSet MIDI Number", K::kMidi});
    valueDial =
        MakeDial({"(Vorn) Control: MIDI Value", 298, 87, 36, 14, 0, 0, 127, 0, "Option:\nSet MIDI Value", K::kMidi});
    sizeDial = MakeDial(
        {"(Vorn) Control: Message Size", 272, 82, 64, 16, 0, 0, 2, 0, "Option:\nSelect Popup Size", K::kSize});

    // Paints the back bitmap once all the controls exist.
    RefreshPanel();
}

void ZPluginPanel::Focussing(bool on) { ZControl::Focussing(on); }

void ZPluginPanel::SetMessageText(const char* text) {
    // Clears the buffer, so a null text leaves an empty message.
    std::memset(messageText, 0, sizeof messageText);
    if (!text) return;
    // Copies at most what fits and never reads past the text's end.
    const std::size_t length = strnlen(text, sizeof messageText - 1);
    std::memcpy(messageText, text, length);
}

// Returns the largest font in which the message fits kMessageWidth: bold 12, then 10, then 7. If
// it does not fit even in size 7, characters are cut off the end of `messageText` itself until it
// fits or is empty, so the text drawn afterwards is the shortened one.
ZDrawFont* ZPluginPanel::CalculateFont() {
    ZDrawFont* big = statdata.FindFont(12, true, false);
    // An empty message takes the big font without being measured.
    if (!messageText[0]) return big;
    if (TextWidth(messageText, big) <= kMessageWidth) return big;
    ZDrawFont* medium = statdata.FindFont(10, false, false);
    if (TextWidth(messageText, medium) <= kMessageWidth) return medium;
    ZDrawFont* small = statdata.FindFont(7, false, false);
    std::size_t length = std::strlen(messageText);
    while (length > 0 && TextWidth(messageText, small) > kMessageWidth) messageText[--length] = 0;
    return small;
}

// Paints into whatever device `drawing` currently uses, which both callers have switched to the
// memory device. The message box shows the plug-in's current program name.
void ZPluginPanel::PaintLabels(bool clearCaptions) {
    ZDrawing* d = drawing;
    // The message box.
    d->SetPen(statdata.FindPen(C(5)));
    d->SetBrush(statdata.FindBrush(C(5)));
    // The message box spans y 44..80. The timer box painted later, from y 70, covers its lower
    // part.
    d->FillRoundedRect(20, 44, 260, 80, 7, 7);
    char name[kMessageBytes] = {};
    if (plugin) plugin->getProgramName(name);
    // The name is copied into `messageText`, which CalculateFont may shorten before it is drawn.
    SetMessageText(name);
    d->SetFont(CalculateFont());
    d->SetTextColour(C(0), false);
    d->DrawText(messageText, 28, 46);
    // The timer box, over the lower part of the message box.
    d->SetPen(statdata.FindPen(C(26)));
    d->SetBrush(statdata.FindBrush(C(26)));
    d->FillRoundedRect(20, 70, 260, 108, 7, 7);
    d->SetFont(statdata.FindFont(7, false, false));
    d->SetTextColour(C(23), false);
    d->DrawText("Hours", 29, 95);
    d->DrawText("Minutes", 65, 95);
    d->DrawText("Seconds", 105, 95);
    // The output box's title and captions.
    d->SetFont(statdata.FindFont(10, false, false));
    d->SetTextColour(C(0), false);
    d->DrawText("Output", 286, 21);
    // Blanks the caption area first, so switching between the MIDI captions and "SIZE" leaves no
    // old text behind.
    if (clearCaptions) {
        d->SetPen(statdata.FindPen(C(24)));
        d->SetBrush(statdata.FindBrush(C(24)));
        d->FillRect(270, 58, 320, 102);
    }
    d->SetFont(statdata.FindFont(7, false, false));
    d->SetTextColour(C(23), false);
    // With no plug-in, the format counts as 0 (Popup), so the "SIZE" caption is drawn.
    const int format = plugin ? Shown(VSTPlugin::kMessageFormat, plugin->getParameter(VSTPlugin::kMessageFormat)) : 0;
    // A Note or CC format labels the three MIDI dials. Popup labels the size dial instead.
    if (format != 0) {
        d->DrawText("CHA", 272, 59);
        d->DrawText("NUM", 272, 74);
        d->DrawText("VAL", 272, 89);
    } else {
        d->DrawText("SIZE", 295, 70);
    }
}

void ZPluginPanel::RefreshPanel() {
    drem::gui::ZToolkitHold hold;
    // Without a drawing context, memory device or bitmap pixmap there is nothing to paint into, so
    // the panel is left as it is.
    if (!drawing || !memoryDevice || !backBitmap || !backBitmap->GetPixmap()) return;
    ZDrawing* d = drawing;
    auto* own = d->GetDevice();
    // Painting goes to the back bitmap until the saved device is restored below. Skipping that
    // restore would send later drawing of the window into the bitmap.
    d->SetDevice(memoryDevice);
    ZControl::Draw(Rectangle(0, 0, windowRect.Width(), windowRect.Height()));
    d->SetFont(statdata.FindFont(7, false, false));
    d->SetTextColour(C(0), false);
    d->DrawText(kVersionLine, 104, 11);
    d->SetTextColour(C(23), false);
    d->DrawText(kCopyrightLine, 72, 21);
    d->DrawText("VST Plugin Technology by Steinberg", 60, 31);
    PaintLabels(false);
    // The yellow frame around the output box.
    d->SetPen(framePen);
    d->DrawLine(265, 19, 342, 19);
    d->DrawLine(265, 19, 265, 104);
    d->DrawLine(342, 19, 342, 104);
    d->DrawLine(265, 104, 343, 104);
    d->SetDevice(own);
    // Requests a repaint, which Draw fulfils by copying the bitmap.
    Refresh();
}

// Repaints only the message box, timer captions and output captions into the bitmap, clearing the
// captions area first.
void ZPluginPanel::RefreshLabels() {
    drem::gui::ZToolkitHold hold;
    if (!drawing || !memoryDevice || !backBitmap || !backBitmap->GetPixmap()) return;
    auto* own = drawing->GetDevice();
    drawing->SetDevice(memoryDevice);
    PaintLabels(true);
    drawing->SetDevice(own);
    Refresh();
}

// The damaged rectangle is ignored: the whole bitmap is copied, and then the tooltip's indicator
// is drawn on top.
void ZPluginPanel::Draw(const Rectangle&) {
    if (!drawing) return;
    if (memoryDevice && backBitmap && backBitmap->GetPixmap())
        drawing->DrawMemory(memoryDevice, Point(0, 0), Rectangle(0, 0, windowRect.Width(), windowRect.Height()));
    if (tooltip) tooltip->DrawTiprect(drawing);
}

// ------------------------------------------------------------------ refresh

void ZPluginPanel::SetFromParameter(int index) {
    // Each dial or the Loop button takes its parameter's value converted by Shown. Indices without
    // a control are ignored.
    if (!plugin) return;
    Dial* dial = nullptr;
    switch (index) {
        case VSTPlugin::kHours: dial = hoursDial; break;
        case VSTPlugin::kMinutes: dial = minutesDial; break;
        case VSTPlugin::kSeconds: dial = secondsDial; break;
        case VSTPlugin::kMessageFormat: dial = formatDial; break;
        case VSTPlugin::kMidiChannel: dial = channelDial; break;
        case VSTPlugin::kMidiNumber: dial = numberDial; break;
        case VSTPlugin::kMidiValue: dial = valueDial; break;
        case VSTPlugin::kPopupSize: dial = sizeDial; break;
        case VSTPlugin::kLoop:
            if (loopButton) loopButton->SetValue(Shown(index, plugin->getParameter(index)), false);
            return;
        default: return;
    }
    // The dial is updated without notifying listeners, so this update does not come back as a
    // write to the plug-in.
    if (dial) dial->SetValue(Shown(index, plugin->getParameter(index)), false);
}

void ZPluginPanel::ApplyRunState() {
    if (!runButton || !plugin) return;
    // While the popup is showing, the Run button stays on whatever the start/stop parameter holds.
    if (plugin->PopupShown())
        runButton->SetValue(1, false);
    else
        runButton->SetValue(Shown(VSTPlugin::kStartStop, plugin->getParameter(VSTPlugin::kStartStop)), false);
    const bool running = runButton->GetValue() >= 1;
    // Tooltips of the time dials follow whether the Run button has tooltips on.
    const bool tips = (runButton->GetState() & kStateTooltip) != 0;
    // A running timer locks the three time dials against editing, turns off their tooltips and
    // changes their label and hover colours. A stopped timer restores them.
    for (Dial* dial : {hoursDial, minutesDial, secondsDial}) {
        if (!dial) continue;
        dial->SetInteractive(!running);
        dial->EnableTooltip(running ? false : tips);
        if (running) {
            dial->SetLabelColours(C(4), C(19));
            dial->SetHoverColours(C(26), C(26));
        } else {
            dial->SetLabelColours(C(0), C(19));
            dial->SetHoverColours(C(26), C(23));
        }
        dial->Refresh();
    }
}

// Format 0 (Popup) shows the size dial and hides the MIDI dials. Any other format does the
// reverse.
void ZPluginPanel::ApplyFormat(int format) {
    for (Dial* dial : {channelDial, numberDial, valueDial}) {
        if (!dial) continue;
        if (format == 0)
            dial->Hide();
        else
            dial->Show();
    }
    if (sizeDial) {
        if (format == 0)
            sizeDial->Show();
        else
            sizeDial->Hide();
    }
}

void ZPluginPanel::RefreshControls(long index) {
    drem::gui::ZToolkitHold hold;
    if (!plugin) return;
    switch (index) {
        case VSTPlugin::kHours:
        case VSTPlugin::kMinutes:
        case VSTPlugin::kSeconds:
        case VSTPlugin::kLoop:
        case VSTPlugin::kMidiChannel:
        case VSTPlugin::kMidiNumber:
        case VSTPlugin::kMidiValue:
        case VSTPlugin::kPopupSize: SetFromParameter(static_cast<int>(index)); break;
        // A format change also switches which dials are visible and repaints the captions to
        // match.
        case VSTPlugin::kMessageFormat:
            SetFromParameter(VSTPlugin::kMessageFormat);
            ApplyFormat(formatDial ? formatDial->GetValue() : 0);
            RefreshLabels();
            break;
        case VSTPlugin::kStartStop:
        case VSTPlugin::kRefresh: ApplyRunState(); break;
        case VSTPlugin::kProgramChanged:
            // The labels are repainted only when the plug-in reports a program change, and reading
            // the report clears it.
            if (plugin->TakeProgramChanged()) RefreshLabels();
            break;
        // -1 refreshes every control. The format comes straight from the parameter, the
        // program-changed report is cleared, and the labels are repainted.
        case -1:
            ApplyRunState();
            for (int i : {VSTPlugin::kHours, VSTPlugin::kMinutes, VSTPlugin::kSeconds, VSTPlugin::kLoop,
                          VSTPlugin::kMessageFormat, VSTPlugin::kMidiChannel, VSTPlugin::kMidiNumber,
                          VSTPlugin::kMidiValue, VSTPlugin::kPopupSize})
                SetFromParameter(i);
            ApplyFormat(Shown(VSTPlugin::kMessageFormat, plugin->getParameter(VSTPlugin::kMessageFormat)));
            plugin->TakeProgramChanged();
            RefreshLabels();
            break;
        default: break;
    }
}

// ------------------------------------------------------------------- events

int ZPluginPanel::ParameterOf(const ZControl* c) const {
    // Maps a control back to the parameter it edits. -1 means the control has no parameter, as
    // with the logo.
    if (!c) return -1;
    if (c == hoursDial) return VSTPlugin::kHours;
    if (c == minutesDial) return VSTPlugin::kMinutes;
    if (c == secondsDial) return VSTPlugin::kSeconds;
    if (c == loopButton) return VSTPlugin::kLoop;
    if (c == formatDial) return VSTPlugin::kMessageFormat;
    if (c == channelDial) return VSTPlugin::kMidiChannel;
    if (c == numberDial) return VSTPlugin::kMidiNumber;
    if (c == valueDial) return VSTPlugin::kMidiValue;
    if (c == runButton) return VSTPlugin::kStartStop;
    if (c == sizeDial) return VSTPlugin::kPopupSize;
    return -1;
}

void ZPluginPanel::Write(int index, float value) {
    if (!plugin) return;
    // Indices outside the host's parameter range are set directly, with no automation and no edit
    // gesture.
    if (index < 0 || index >= VSTPlugin::kNumParams) {
        // Internal indices are the plug-in's own business.
        plugin->setParameter(index, value);
        return;
    }
    // While the user drags a dial, its gesture is already open, so the value is only automated.
    if (editing[index]) {
        plugin->setParameterAutomated(index, value);
        return;
    }
    // A change made outside a gesture is wrapped in its own begin and end, so the host always sees
    // a complete edit.
    plugin->beginEdit(index);
    plugin->setParameterAutomated(index, value);
    plugin->endEdit(index);
}

void ZPluginPanel::EndEdits() {
    // Ends every gesture still open, for example when a drag is cut off by a close, and marks it
    // closed.
    for (int index = 0; index < VSTPlugin::kNumParams; ++index) {
        if (!editing[index]) continue;
        editing[index] = false;
        if (plugin) plugin->endEdit(index);
    }
}

int ZPluginPanel::ParseEvent(ZEvent* e) {
    if (!e || !EventHandled(e->kind) || !plugin) return 0;
    ZControl* sender = e->sender;
    if (!sender) return 0;
    // A click on the logo hides it, and MouseStateChanged shows it again. Run and Loop write their
    // new 0 or 1 state. Every kind-3 event counts as handled.
    if (e->kind == 3) {
        if (sender == logo) {
            logo->Hide();
        } else if (sender == runButton) {
            Write(VSTPlugin::kStartStop, static_cast<float>(runButton->GetValue()));
        } else if (sender == loopButton) {
            Write(VSTPlugin::kLoop, static_cast<float>(loopButton->GetValue()));
        }
        return 1;
    }
    const int index = ParameterOf(sender);
    // The buttons were dealt with above, and any sender left here is treated as a dial.
    if (index < 0 || sender == runButton || sender == loopButton) return 0;
    auto* dial = static_cast<Dial*>(sender);
    if (e->kind == Dial::kEditKind) {
        // Only host parameters are edits the host hears of.
        if (index >= VSTPlugin::kNumParams) return 1;
        // value2 non-zero opens a gesture and zero closes it. Checking `editing` ignores a
        // repeated begin or end.
        const bool begin = e->value2 != 0;
        if (begin && !editing[index]) {
            editing[index] = true;
            plugin->beginEdit(index);
        } else if (!begin && editing[index]) {
            editing[index] = false;
            plugin->endEdit(index);
        }
        return 1;
    }
    if (e->kind != 5) return 0;
    const int v = dial->GetValue();
    const float value = Written(index, v);
    Write(index, value);
    // While the timer is stopped (start/stop near zero), a time dial's value is also copied to the
    // start parameter at the same offset from kStartHours, so the start time follows the dials.
    if (index <= VSTPlugin::kSeconds && plugin->getParameter(VSTPlugin::kStartStop) < 1e-10f)
        plugin->setParameter(VSTPlugin::kStartHours + index, value);
    return 1;
}

// After the base handling, any button press or double-click fetches the pointer position from the
// server, because the event does not carry it here. The position is converted from root to panel
// coordinates.
void ZPluginPanel::MouseStateChanged(bool* state, int index) {
    ZWindow::MouseStateChanged(state, index);
    const bool press = index == ZInput::kLeftDown || index == ZInput::kRightDown || index == ZInput::kMiddleDown ||
                       index == ZInput::kLeftDouble || index == ZInput::kRightDouble ||
                       index == ZInput::kMiddleDouble;
    if (!press) return;
    Display* display = dps.load();
    if (!display) return;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned mask = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &winX, &winY, &mask))
        return;
    Point at(rootX, rootY);
    GetScreen2Client(at);
    // A press on the tooltip indicator switches tooltips on or off and redraws the indicator at
    // once.
    if (tooltip && tooltip->IndicatorRect().Contains(at)) {
        tooltip->ToggleTooltips();
        if (drawing) tooltip->DrawTiprect(drawing);
    }
    // A press inside the logo's saved area shows the logo again after a click has hidden it.
    if (logo && logoArea.Contains(at)) logo->Show();
}
