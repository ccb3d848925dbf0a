#pragma once
// A small typed value: a text, an integer, a float or a run of bytes.

namespace drem::gui {

class ZData {
public:
    enum Format { kEmpty = 0, kText = 1, kInteger = 16, kFloat = 32, kCustom = 128 };

    ZData() = default;
    // Text (1): copies the text; an empty or null text gives format 0.
    // Integer (16) and float (32): the value found at `source` (null: 0).
    // Custom (128): copies `size` bytes; a null source or a size <= 0 gives
    // format 0. Any other format is kept with size 0.
    ZData(int format, const void* source, int size);
    virtual ~ZData();
    ZData(const ZData& other);
    ZData& operator=(const ZData& other);

    virtual unsigned GetSize() const { return size; }
    virtual void SetSize(unsigned size_) { size = size_; }
    virtual int GetFormat() const { return format; }
    virtual void SetFormat(int format_) { format = format_; }

    // Format 1 with the text's length (without terminator) as size; null or
    // empty clears to format 0.
    void SetTextData(const char* text);
    // Copies GetSize() bytes; null clears the data, format and size.
    void SetCustomData(const char* bytes);
    void SetValueI(int value);
    void SetValueF(float value);
    // The value only when the format matches, else null.
    const int* GetValueI() const { return format == kInteger ? &valueI : nullptr; }
    const float* GetValueF() const { return format == kFloat ? &valueF : nullptr; }
    const char* GetTextData() const { return textData; }
    const char* GetCustomData() const { return customData; }

private:
    void Clear();

    int format = kEmpty;
    char* textData = nullptr;
    char* customData = nullptr;
    int valueI = 0;
    float valueF = 0.0f;
    unsigned size = 0;
};

}  // namespace drem::gui
