// The parts of the control tree that need no X server: event slots and
// delivery, children bookkeeping, ZData, the key translation table.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string>
#include <vector>

#include "gui/ZControl.h"
#include "gui/ZData.h"
#include "gui/ZEventDispatch.h"
#include "gui/ZEventManager.h"
#include "gui/ZWindow.h"

using drem::gui::ZControl;
using drem::gui::ZData;
using drem::gui::ZEvent;
using drem::gui::ZEventDispatch;
using drem::gui::ZEventManager;
using drem::gui::ZWindow;

namespace {

class Listener : public ZControl {
public:
    explicit Listener(unsigned id = 0) : ZControl(nullptr, nullptr, id) {}
    int ParseEvent(ZEvent* e) override {
        kinds.push_back(e->kind);
        values.push_back(e->value2);
        if (onEvent) onEvent(this, e);
        return 1;
    }
    std::vector<int> kinds, values;
    void (*onEvent)(Listener*, ZEvent*) = nullptr;
    ZControl* source = nullptr;
};

// Kinds 3 and 12 are accepted, while -1, 13 and 1000 are refused. For those, EnableListener
// returns -1, GetEventHandler gives null, and EnableHandler leaves EventHandled false, so nothing
// outside the range reaches a slot.
TEST(ZControlTreeTest, EventSlotsIgnoreKindsOutsideTheRange) {
    ZEventManager events;
    Listener a;
    for (int kind : {-1, 13, 1000}) {
        EXPECT_EQ(events.EnableListener(&a, kind), -1);
        EXPECT_EQ(events.GetEventHandler(kind), nullptr);
        events.EnableHandler(kind);
        EXPECT_FALSE(events.EventHandled(kind));
    }
    // A null listener is refused with -1. Adding the same listener twice returns 0 both times, but
    // the handler's list holds it only once.
    EXPECT_EQ(events.EnableListener(nullptr, 3), -1);
    EXPECT_EQ(events.EnableListener(&a, 3), 0);
    EXPECT_EQ(events.EnableListener(&a, 3), 0) << "listed once";
    EXPECT_EQ(events.GetEventHandler(3)->listeners.size(), 1u);
    events.EnableHandler(12);
    EXPECT_TRUE(events.EventHandled(12));
    events.DisableHandler(12);
    EXPECT_FALSE(events.EventHandled(12));
}

// SendEvent returns how many listeners got the event: 2 for kind 5, and 0 for a kind with no
// listener (4), an out-of-range kind (99) or a null event. PrepareEvent fills a ZEvent from the
// same arguments, so sending it reaches both listeners again, and a's values grow from {42} to
// {42, 7}.
TEST(ZControlTreeTest, SendEventDeliversInOrderAndCountsListeners) {
    ZControl sender;
    Listener a, b;
    sender.AddEventListener(&a, 5);
    sender.AddEventListener(&b, 5);
    EXPECT_EQ(sender.SendEvent(5, 1, 42, 0.5f, nullptr, &sender, nullptr), 2);
    EXPECT_EQ(a.values, std::vector<int>{42});
    EXPECT_EQ(b.values, std::vector<int>{42});
    EXPECT_EQ(sender.SendEvent(4, 1, 1, 0.0f, nullptr, &sender, nullptr), 0) << "no listener of that kind";
    EXPECT_EQ(sender.SendEvent(99, 1, 1, 0.0f, nullptr, &sender, nullptr), 0);
    EXPECT_EQ(sender.SendEvent(nullptr), 0);
    ZEvent prepared;
    ZControl::PrepareEvent(prepared, 5, 1, 7, 0.0f, nullptr, &sender, nullptr);
    EXPECT_EQ(prepared.kind, 5);
    EXPECT_EQ(sender.SendEvent(&prepared), 2);
    EXPECT_EQ(a.values, (std::vector<int>{42, 7}));
}

// A listener that removes itself (or another) while handling the event:
// the delivery goes on over the list as it was when the send began.
TEST(ZControlTreeTest, ListenersMayRemoveThemselvesDuringDelivery) {
    // a and b each remove themselves from kind 3 from inside their hook. The first send still
    // counts 3 and reaches c, and the second reaches only c and returns 1.
    ZControl sender;
    Listener a, b, c;
    a.source = &sender;
    // The lambda has no capture, so it converts to the onEvent function pointer and reaches the
    // sender through source instead.
    a.onEvent = [](Listener* self, ZEvent*) {
        self->source->RemoveEventListener(self, 3);
    };
    b.source = &sender;
    b.onEvent = [](Listener* self, ZEvent*) {
        self->source->RemoveEventListener(self, 3);
    };
    for (Listener* l : {&a, &b, &c}) sender.AddEventListener(l, 3);
    EXPECT_EQ(sender.SendEvent(3, 1, 1, 0.0f, nullptr, &sender, nullptr), 3);
    EXPECT_EQ(a.kinds.size(), 1u);
    EXPECT_EQ(b.kinds.size(), 1u);
    EXPECT_EQ(c.kinds.size(), 1u) << "not skipped by the others' removal";
    EXPECT_EQ(sender.SendEvent(3, 1, 2, 0.0f, nullptr, &sender, nullptr), 1);
    EXPECT_EQ(c.kinds.size(), 2u);
}

// Add returns the highest child id so far (5, 5, then 9) and 0 for null. Remove returns how many
// children remain. The second argument true leaves deletion to the window, since the test deletes
// only two, which it removed with false. kStyleHasChildren is set while any child is present and
// cleared when the last goes.
TEST(ZControlTreeTest, WindowChildrenBookkeeping) {
    ZWindow window;
    EXPECT_EQ(window.Add(nullptr), 0);
    EXPECT_EQ(window.GetStyle() & ZControl::kStyleHasChildren, 0u);
    auto* five = new Listener(5);
    auto* two = new Listener(2);
    auto* nine = new Listener(9);
    EXPECT_EQ(window.Add(five), 5);
    EXPECT_EQ(window.Add(two), 5);
    EXPECT_EQ(window.Add(nine), 9);
    EXPECT_EQ(window.MinChildId(), 2);
    EXPECT_EQ(window.MaxChildId(), 9);
    EXPECT_NE(window.GetStyle() & ZControl::kStyleHasChildren, 0u);
    EXPECT_TRUE(window.IsSubcontrol(9u));
    EXPECT_FALSE(window.IsSubcontrol(7u));
    EXPECT_EQ(window.Remove(two, false), 2);
    delete two;
    // Two children with one id: the one named goes, not the first with its id.
    auto* otherFive = new Listener(5);
    // With two children of id 5, removal picks the exact control, so the first five stays at index
    // 0.
    window.Add(otherFive);
    EXPECT_EQ(window.Remove(otherFive, true), 2);
    ASSERT_EQ(window.Children().size(), 2u);
    EXPECT_EQ(window.Children()[0].control, five);
    Listener stranger(5);
    EXPECT_EQ(window.Remove(&stranger, true), 2) << "a control that is not a child is neither removed nor deleted";
    EXPECT_EQ(window.Remove(five, true), 1);
    EXPECT_EQ(window.Remove(nine, true), 0);
    EXPECT_EQ(window.GetStyle() & ZControl::kStyleHasChildren, 0u);
}

// The parent's Enable(false) disables the child unless SetInputWhenParentDisabled(true) is set.
// Even then, the child's own Enable(false) still disables it.
TEST(ZControlTreeTest, EnabledFollowsTheParentUnlessTheChildOptsOut) {
    ZControl parent;
    ZControl child(nullptr, &parent, 1);
    EXPECT_TRUE(child.Enabled());
    parent.Enable(false);
    EXPECT_FALSE(child.Enabled());
    child.SetInputWhenParentDisabled(true);
    EXPECT_TRUE(child.Enabled());
    child.Enable(false);
    EXPECT_FALSE(child.Enabled());
}

// Format 0 means ZData holds nothing: an empty or null text, null or negative-size custom data, or
// SetCustomData(nullptr). Format 1 is text, 32 a float, 16 an int and 128 a copied byte block. The
// copy constructor gives the copy its own buffer with the same bytes. An unknown format such as 77
// is kept but stores no bytes.
TEST(ZControlTreeTest, DataHoldsOneTypedValue) {
    ZData empty(1, "", 0);
    EXPECT_EQ(empty.GetFormat(), 0);
    EXPECT_EQ(empty.GetSize(), 0u);
    ZData none(1, nullptr, 0);
    EXPECT_EQ(none.GetFormat(), 0);
    ZData text(1, "hello", 0);
    EXPECT_EQ(text.GetFormat(), 1);
    EXPECT_STREQ(text.GetTextData(), "hello");
    const float f = 2.5f;
    ZData real(32, &f, 0);
    EXPECT_EQ(real.GetValueI(), nullptr);
    ASSERT_NE(real.GetValueF(), nullptr);
    EXPECT_EQ(*real.GetValueF(), 2.5f);
    const int i = -7;
    ZData integer(16, &i, 0);
    ASSERT_NE(integer.GetValueI(), nullptr);
    EXPECT_EQ(*integer.GetValueI(), -7);
    const char bytes[4] = {1, 0, 2, 0};
    ZData custom(128, bytes, 4);
    EXPECT_EQ(custom.GetFormat(), 128);
    EXPECT_EQ(custom.GetSize(), 4u);
    EXPECT_EQ(custom.GetCustomData()[2], 2);
    ZData copy(custom);
    EXPECT_NE(copy.GetCustomData(), custom.GetCustomData());
    EXPECT_EQ(copy.GetCustomData()[2], 2);
    ZData nullCustom(128, nullptr, 4);
    EXPECT_EQ(nullCustom.GetFormat(), 0);
    EXPECT_EQ(nullCustom.GetSize(), 0u);
    ZData negative(128, bytes, -3);
    EXPECT_EQ(negative.GetFormat(), 0);
    ZData odd(77, bytes, 4);
    EXPECT_EQ(odd.GetFormat(), 77);
    EXPECT_EQ(odd.GetSize(), 0u);
    custom.SetCustomData(nullptr);
    EXPECT_EQ(custom.GetFormat(), 0);
    EXPECT_EQ(custom.GetCustomData(), nullptr);
}

// Keypad keys translate like their main-keyboard twins. Printable symbols give their character
// with class 0, editing and movement keys give codes 0 to 16 with class 4, Shift, Control and Alt
// give 17 to 19 with class 3, and function keys give class 5. An unlisted symbol such as Super_L
// comes back as its own value with class 0.
TEST(ZControlTreeTest, KeySymbolTable) {
    struct Row {
        unsigned long symbol;
        int code;
        int keyClass;
    } rows[] = {
        {XK_space, 32, 0},     {XK_KP_Space, 32, 0},    {XK_asterisk, 42, 0},  {XK_KP_Multiply, 42, 0},
        {XK_plus, 43, 0},      {XK_KP_Add, 43, 0},      {XK_comma, 44, 0},     {XK_KP_Separator, 44, 0},
        {XK_minus, 45, 0},     {XK_KP_Subtract, 45, 0}, {XK_period, 46, 0},    {XK_KP_Decimal, 46, 0},
        {XK_slash, 47, 0},     {XK_KP_Divide, 47, 0},   {XK_0, 48, 0},         {XK_9, 57, 0},
        {XK_KP_0, 48, 0},      {XK_KP_5, 53, 0},        {XK_KP_9, 57, 0},      {XK_equal, 61, 0},
        {XK_KP_Equal, 61, 0},  {XK_Return, 0, 4},       {XK_KP_Enter, 0, 4},   {XK_Escape, 1, 4},
        {XK_Tab, 2, 4},        {XK_KP_Tab, 2, 4},       {XK_BackSpace, 3, 4},  {XK_Delete, 4, 4},
        {XK_KP_Delete, 4, 4},  {XK_Insert, 5, 4},       {XK_KP_Insert, 5, 4},  {XK_Up, 6, 4},
        {XK_KP_Up, 6, 4},      {XK_Down, 7, 4},         {XK_KP_Down, 7, 4},    {XK_Left, 8, 4},
        {XK_KP_Left, 8, 4},    {XK_Right, 9, 4},        {XK_KP_Right, 9, 4},   {XK_Prior, 10, 4},
        {XK_KP_Prior, 10, 4},  {XK_Next, 11, 4},        {XK_KP_Next, 11, 4},   {XK_Home, 12, 4},
        {XK_KP_Home, 12, 4},   {XK_End, 13, 4},         {XK_KP_End, 13, 4},    {XK_Caps_Lock, 14, 4},
        {XK_Print, 15, 4},     {XK_Pause, 16, 4},       {XK_Break, 16, 4},     {XK_Shift_L, 17, 3},
        {XK_Shift_R, 17, 3},   {XK_Control_L, 18, 3},   {XK_Control_R, 18, 3}, {XK_Alt_L, 19, 3},
        {XK_Alt_R, 19, 3},     {XK_KP_F1, 0xFF91, 5},   {XK_KP_F4, 0xFF94, 5}, {XK_F1, 0xFFBE, 5},
        {XK_F5, 0xFFC2, 5},    {XK_F24, 0xFFD5, 5},     {XK_a, 'a', 0},        {XK_Z, 'Z', 0},
        {XK_adiaeresis, 0xE4, 0}, {XK_Super_L, static_cast<int>(XK_Super_L), 0},
    };
    for (const Row& row : rows) {
        // Both outputs start at -99, so every row proves TranslateKey writes each of them.
        int code = -99, keyClass = -99;
        ZEventDispatch::TranslateKey(row.symbol, &code, &keyClass);
        EXPECT_EQ(code, row.code) << "symbol " << row.symbol;
        EXPECT_EQ(keyClass, row.keyClass) << "symbol " << row.symbol;
    }
}

}  // namespace
