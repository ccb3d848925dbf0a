/*
 * Holds one typed value and owns heap copies of its text and custom bytes. The constructor routes
 * each format to its setter; each setter frees the old buffer of its kind before copying. A setter
 * falls back to format 0 with size 0 when the input is null or empty or the allocation fails. Copy
 * and assignment duplicate both buffers, and Clear frees them on destruction and before each
 * assignment.
 */
#include "gui/ZData.h"

#include <cstring>
#include <new>

namespace drem::gui {

ZData::ZData(int format_, const void* source, int size_) {
    switch (format_) {
        case kText:
            SetTextData(static_cast<const char*>(source));
            break;
        case kInteger: {
            int value = 0;
            if (source) std::memcpy(&value, source, sizeof value);
            SetValueI(value);
            break;
        }
        case kFloat: {
            float value = 0.0f;
            if (source) std::memcpy(&value, source, sizeof value);
            SetValueF(value);
            break;
        }
        case kCustom:
            // size must be set before SetCustomData, which copies exactly GetSize() bytes; with a
            // null source or a non-positive size the format stays at its initial kEmpty.
            if (source && size_ > 0) {
                size = static_cast<unsigned>(size_);
                format = kCustom;
                SetCustomData(static_cast<const char*>(source));
            }
            break;
        default:
            format = format_;
            size = 0;
            break;
    }
}

ZData::~ZData() { Clear(); }

// The member initialisers leave both buffers null, so the Clear at the start of the assignment
// frees nothing here.
ZData::ZData(const ZData& other) { *this = other; }

ZData& ZData::operator=(const ZData& other) {
    if (this == &other) return *this;
    Clear();
    format = other.format;
    valueI = other.valueI;
    valueF = other.valueF;
    size = other.size;
    if (other.textData) {
        const std::size_t n = std::strlen(other.textData) + 1;
        textData = new (std::nothrow) char[n];
        if (textData) std::memcpy(textData, other.textData, n);
    }
    // A custom buffer is copied only when size is non-zero, because its length is known only from
    // size.
    if (other.customData && other.size) {
        customData = new (std::nothrow) char[other.size];
        if (customData) std::memcpy(customData, other.customData, other.size);
    }
    return *this;
}

void ZData::Clear() {
    delete[] textData;
    delete[] customData;
    textData = nullptr;
    customData = nullptr;
}

void ZData::SetTextData(const char* text) {
    delete[] textData;
    textData = nullptr;
    if (!text || !*text) {
        format = kEmpty;
        size = 0;
        return;
    }
    const std::size_t n = std::strlen(text);
    textData = new (std::nothrow) char[n + 1];
    if (!textData) {
        format = kEmpty;
        size = 0;
        return;
    }
    std::memcpy(textData, text, n + 1);
    format = kText;
    // size leaves out the terminator, so "abc" stores 4 bytes but reports size 3.
    size = static_cast<unsigned>(n);
}

void ZData::SetCustomData(const char* bytes) {
    delete[] customData;
    customData = nullptr;
    if (!bytes || size == 0) {
        format = kEmpty;
        size = 0;
        return;
    }
    customData = new (std::nothrow) char[size];
    if (!customData) {
        format = kEmpty;
        size = 0;
        return;
    }
    std::memcpy(customData, bytes, size);
    format = kCustom;
}

void ZData::SetValueI(int value) {
    valueI = value;
    format = kInteger;
    size = sizeof(int);
}

void ZData::SetValueF(float value) {
    valueF = value;
    format = kFloat;
    size = sizeof(float);
}

}  // namespace drem::gui
