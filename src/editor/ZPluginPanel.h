#pragma once
// The plug-in's whole user interface: one 360 × 125 child window inside the
// host's editor window with the ten value controls, the logo and the
// tooltip, over a picture (boxes and captions) painted once into a back
// bitmap and copied to the window on every expose.
//
// The binding both ways: RefreshControls reads the plug-in's parameters
// into the controls (GUI thread, from the editor's idle function); the
// controls' events come back through ParseEvent and are written into the
// plug-in. Changes the user makes to one of the host's nine parameters are
// reported to the host as automation, inside begin/end of edit (one pair
// around a whole drag of a dial, one pair around every other change), so
// the host's automation and its own parameter view follow the panel. The
// panel's own refreshes (the countdown's ticks among them) set controls
// without an event and so are never reported.

#include "gui/ZWindow.h"

class VSTPlugin;
class ZImageLabel;

namespace drem::gui {
template <typename T>
class ZDial;
template <bool>
class ZButton;
class ZToolTip;
namespace context {
class ZDrawBitmap;
class ZDrawFont;
class ZDrawMemoryDevice;
class ZDrawPen;
}  // namespace context
}  // namespace drem::gui

class ZPluginPanel : public drem::gui::ZWindow {
public:
    using Dial = drem::gui::ZDial<int>;
    using Button = drem::gui::ZButton<false>;

    static constexpr int kWidth = 360;
    static constexpr int kHeight = 125;
    // The longest program name the panel draws (the plug-in's names are at
    // most 47 characters).
    static constexpr int kMessageBytes = 52;
    static constexpr const char* kVersionLine = "Vornix 1.00";
    static constexpr const char* kCopyrightLine = "(c) 2026 Vornix Project";

    ZPluginPanel(ZGlobals* globals, drem::gui::ZControl* parent, unsigned id, const char* name, int style, int x,
                 int y, int width, int height, int parentWindow, bool flag);
    ~ZPluginPanel() override;

    void LoadControls() override;
    void Focussing(bool on) override;
    void RefreshControls(long index) override;
    void Draw(const Rectangle& rect) override;
    void MouseStateChanged(bool* state, int index) override;
    int ParseEvent(drem::gui::ZEvent* event) override;

    drem::gui::context::ZDrawFont* CalculateFont();
    void RefreshLabels();
    void RefreshPanel();
    void RefreshTimer(long) {}

    void SetPlugin(VSTPlugin* plugin_) { plugin = plugin_; }
    // Ends every edit the host was told of and not told the end of yet (a
    // drag cut short by the editor closing).
    void EndEdits();

    // For tests and tools.
    const char* MessageText() const { return messageText; }
    void SetMessageText(const char* text);
    Dial* HoursDial() const { return hoursDial; }
    Dial* MinutesDial() const { return minutesDial; }
    Dial* SecondsDial() const { return secondsDial; }
    Button* RunButton() const { return runButton; }
    Button* LoopButton() const { return loopButton; }
    Dial* FormatDial() const { return formatDial; }
    Dial* ChannelDial() const { return channelDial; }
    Dial* NumberDial() const { return numberDial; }
    Dial* ValueDial() const { return valueDial; }
    Dial* SizeDial() const { return sizeDial; }
    ZImageLabel* Logo() const { return logo; }
    drem::gui::ZToolTip* Tooltip() const { return tooltip; }
    const Rectangle& LogoArea() const { return logoArea; }

    // Control value v written as a parameter, and parameter p shown as a
    // control value, for the parameter `index` (the conversions of the
    // controls; indices without a control answer v and p unchanged).
    static float Written(int index, int v);
    static int Shown(int index, float p);

private:
    struct DialSetup;
    Dial* MakeDial(const DialSetup& setup);
    Button* MakeButton(const char* name, int x, int colourOn, const char* label, const char* tip);
    void ApplyRunState();
    void ApplyFormat(int format);
    void SetFromParameter(int index);
    void PaintLabels(bool clearCaptions);
    // The parameter a control writes (-1 for none).
    int ParameterOf(const drem::gui::ZControl* control) const;
    // Writes a change the user made; host parameters are reported.
    void Write(int index, float value);

    Dial* hoursDial = nullptr;
    Dial* minutesDial = nullptr;
    Dial* secondsDial = nullptr;
    Button* runButton = nullptr;
    Button* loopButton = nullptr;
    Dial* formatDial = nullptr;
    Dial* channelDial = nullptr;
    Dial* numberDial = nullptr;
    Dial* valueDial = nullptr;
    Dial* sizeDial = nullptr;
    ZImageLabel* logo = nullptr;
    Rectangle logoArea{0, 0, 0, 0};
    char messageText[kMessageBytes] = {};
    drem::gui::ZToolTip* tooltip = nullptr;
    VSTPlugin* plugin = nullptr;
    drem::gui::context::ZDrawMemoryDevice* memoryDevice = nullptr;
    drem::gui::context::ZDrawBitmap* backBitmap = nullptr;
    drem::gui::context::ZDrawPen* framePen = nullptr;
    // Host parameters with an edit begun (a dial being dragged).
    bool editing[9] = {};
};
