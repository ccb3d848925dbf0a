#pragma once
// An integer value with a default: the part of a value that buttons and
// dials share.

namespace drem::gui {

template <typename T>
class ZIValueHolder;

template <>
class ZIValueHolder<int> {
public:
    virtual ~ZIValueHolder() = default;

    // Answers false when v is the value already; otherwise stores it.
    virtual bool SetValue(int v, bool) {
        if (v == value) return false;
        value = v;
        return true;
    }
    virtual int GetValue() { return value; }
    virtual int GetValueDef() { return valueDef; }
    // Back to the default, through the (overridable) SetValue with notification.
    virtual bool ResetValue() { return SetValue(valueDef, true); }
    virtual void SetValueDef(int d) { valueDef = d; }

protected:
    int value = 0;
    int valueDef = 0;
};

}  // namespace drem::gui
