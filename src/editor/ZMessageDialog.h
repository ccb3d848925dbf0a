#pragma once
// The message popup: a title, the message in a font of its own and an "OK"
// button, in a dialog that sizes itself to its texts. The countdown's popup
// (through ZDialogPopup) and the message box of ZInfo are made of it.

#include "editor/ZDialog.h"
#include "gui/widgets/ZButton.h"
#include "gui/widgets/ZLabel.h"
#include "system/datastring.h"

class ZMessageDialog : public ZDialog {
public:
    using String = drem::data::datastring<32, char>;

    // The measured size of a text block: the widest line and the sum of
    // the line heights.
    struct Extent {
        int width = 0;
        int height = 0;
    };

    // Builds the hidden dialog (320 × 240 until the first message).
    ZMessageDialog();
    ~ZMessageDialog() override;

    // The OK button's click (kind 3, value 1) closes the dialog.
    int ParseEvent(drem::gui::ZEvent* event) override;

    // Stores and lays out the texts (null is empty); the window keeps its
    // visibility.
    virtual void SetMessage(const char* message, const char* title);
    // SetMessage, then shows and raises the window and sets `showing`.
    virtual void ShowMessage(const char* message, const char* title);
    // Lays out the message alone (the title's width does not count) in the
    // message label's current font, shows the dialog and returns when it is
    // closed.
    virtual int ShowModal(const char* message, const char* title);
    int ShowModal() override { return ZDialog::ShowModal(); }

    // Gives the dialog a new message font (owned; the old one is deleted);
    // null keeps the current one. Lay out again afterwards.
    void SetMessageFont(drem::gui::context::ZDrawFont* font);
    drem::gui::context::ZDrawFont* MessageFont() const { return messageFont; }

    // Lines separated by "\n" (a final "\n" makes a last, empty line):
    // a non-empty line is as wide as its text and as high as the font's
    // ascent plus descent; an empty line counts the height of the latest
    // non-empty line before the first empty line (of "W" when none). Zero
    // for an empty text or no font.
    static Extent Measure(const char* text, drem::gui::context::ZDrawFont* font);
    // The width of a one-line text in the font (0 without one).
    static int TextWidth(const char* text, drem::gui::context::ZDrawFont* font);

    const String& Message() const { return message; }
    const String& Title() const { return title; }
    drem::gui::ZLabel<false>* TitleLabel() const { return titleLabel; }
    drem::gui::ZLabel<false>* MessageLabel() const { return messageLabel; }
    drem::gui::ZButton<false>* OkButton() const { return okButton; }

private:
    // Sizes the children and the window for a message block of `message`
    // and a text width of `width` (the wider of message and title).
    void Layout(int width, int messageHeight);

    drem::gui::ZLabel<false>* titleLabel = nullptr;
    drem::gui::ZLabel<false>* messageLabel = nullptr;
    drem::gui::ZButton<false>* okButton = nullptr;
    String message;
    String title;
    drem::gui::context::ZDrawFont* messageFont = nullptr;
};
