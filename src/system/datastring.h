/*
 * Keeps one zero-filled heap buffer whose `length` counts the terminator, so an empty string has
 * length 1. Every append grows through Reserve, which rounds the needed bytes up to a multiple of
 * Step and copies the old bytes into a fresh zeroed block. Each append then writes at length - 1,
 * over the old terminator, and adds a new one. When an allocation fails, an append leaves the
 * string unchanged.
 */
#pragma once
// The toolkit's owned, growable character string. Message texts, window
// titles and the system texts are built in it.

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace drem::data {

template <int Step = 32, typename Char = char>
class datastring {
    static_assert(Step > 0, "the growth step must be positive");

public:
    datastring() { Reset(Step); }

    explicit datastring(const Char* text) {
        // Room for the terminator too: a text of exactly 32 characters
        // takes 64 bytes, not 32.
        const std::size_t n = text ? std::strlen(text) : 0;
        // A 40-character text needs 41 bytes, rounded up to 64; any text shorter than Step fits
        // the default block.
        Reset(n < static_cast<std::size_t>(Step) ? Step : RoundUp(n + 1));
        if (n) {
            std::memcpy(buffer, text, n);
            // calloc zeroed the buffer, so the terminator after the copied text is already there.
            length = n + 1;
        }
    }

    // Formats into a fresh string of at least `size` bytes; the text is cut
    // at size - 1 characters.
    datastring(int size, const char* format, ...) __attribute__((format(printf, 3, 4))) {
        const std::size_t want = size > 0 ? static_cast<std::size_t>(size) : 1;
        // A size of 0 or less still reserves one block and leaves the string empty.
        Reset(want <= static_cast<std::size_t>(Step) ? Step : RoundUp(want));
        if (!format || size <= 0) return;
        va_list args;
        va_start(args, format);
        const int written = std::vsnprintf(buffer, want, format, args);
        va_end(args);
        buffer[want - 1] = 0;
        // Length comes from the buffer, not `written`, because vsnprintf reports the untruncated
        // length: 100 characters formatted with size 50 keep 49.
        if (written > 0) length = std::strlen(buffer) + 1;
    }

    datastring(const datastring& other) : datastring(other.c_str()) {}
    datastring& operator=(const datastring& other) {
        if (this != &other) {
            // Clears and appends instead of copying the buffer, so a large enough buffer is reused
            // as it is.
            Empty();
            Append(other.c_str());
        }
        return *this;
    }
    ~datastring() { std::free(buffer); }

    const Char* c_str() const { return buffer; }
    Char* data() { return buffer; }
    // Characters, without the terminator.
    std::size_t Length() const { return length - 1; }
    std::size_t Capacity() const { return capacity; }
    bool IsEmpty() const { return length <= 1; }

    void Empty() {
        std::memset(buffer, 0, capacity);
        length = 1;
    }

    datastring& Append(const Char* text) {
        if (!text) return *this;
        const std::size_t n = std::strlen(text);
        // length + n already includes the new terminator, because length counts the old one.
        if (!Reserve(length + n)) return *this;
        std::memcpy(buffer + length - 1, text, n);
        length += n;
        buffer[length - 1] = 0;
        return *this;
    }

    datastring& Append(Char c) {
        const Char text[2] = {c, 0};
        return Append(text);
    }

    datastring& Append(int size, const char* format, ...) __attribute__((format(printf, 3, 4))) {
        if (size <= 0 || !format) return *this;
        // Formatting into a `size`-byte scratch block first limits what reaches this string to
        // size - 1 characters.
        Char* scratch = static_cast<Char*>(std::calloc(static_cast<std::size_t>(size), 1));
        if (!scratch) return *this;
        va_list args;
        va_start(args, format);
        std::vsnprintf(scratch, static_cast<std::size_t>(size), format, args);
        va_end(args);
        scratch[size - 1] = 0;
        Append(scratch);
        std::free(scratch);
        return *this;
    }

    // Appends every non-empty token between delimiter characters to `out`.
    int Tokenize(datastring* out, const Char* delimiters) const {
        if (!out) return 0;
        int count = 0;
        const Char* p = buffer;
        while (*p) {
            // With null delimiters, the whole remaining text is one token.
            const std::size_t skip = delimiters ? std::strspn(p, delimiters) : 0;
            p += skip;
            if (!*p) break;
            const std::size_t n = delimiters ? std::strcspn(p, delimiters) : std::strlen(p);
            // Tokens go into `out` back to back with no separator: "a,,b" split on "," puts "ab"
            // in `out` and returns 2.
            out->AppendN(p, n);
            ++count;
            p += n;
        }
        return count;
    }

private:
    static std::size_t RoundUp(std::size_t n) {
        // With Step 32, 33 becomes 64 and 32 stays 32.
        return (n + Step - 1) / Step * Step;
    }

    void Reset(std::size_t size) {
        capacity = size;
        buffer = static_cast<Char*>(std::calloc(capacity, 1));
        // With capacity 0, every later Reserve tries to allocate again.
        if (!buffer) capacity = 0;
        length = 1;
    }

    // Makes room for `needed` bytes (terminator included).
    bool Reserve(std::size_t needed) {
        if (needed <= capacity) return true;
        const std::size_t size = RoundUp(needed);
        Char* grown = static_cast<Char*>(std::calloc(size, 1));
        if (!grown) return false;
        // Copies `length` bytes, terminator included; the rest of the new block is already zero.
        if (buffer) std::memcpy(grown, buffer, length);
        std::free(buffer);
        buffer = grown;
        capacity = size;
        return true;
    }

    void AppendN(const Char* text, std::size_t n) {
        if (!Reserve(length + n)) return;
        std::memcpy(buffer + length - 1, text, n);
        length += n;
        buffer[length - 1] = 0;
    }

    Char* buffer = nullptr;
    std::size_t capacity = 0;
    std::size_t length = 1;  // counts the terminator
    const int step = Step;
};

}  // namespace drem::data
