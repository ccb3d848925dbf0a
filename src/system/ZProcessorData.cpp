/*
 * Fills the processor record from the cpuinfo file under the configured root. QueryRegistry clears
 * every field, reads the file once, then picks the vendor, model name, clock and feature bits out
 * of that text. The count tries the first processor line, then the cpu cores line, then sysconf's
 * online count, which a CPUID logical count can replace.
 */
#include "system/ZProcessorData.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#define VORNIX_HAVE_CPUID 1
#endif

namespace drem::system {

namespace {

// The first line that starts with `key`, or null.
const char* FindLine(const char* text, const char* key) {
    // Matches only at the start of a line; the text's first line counts as a line start.
    const std::size_t n = std::strlen(key);
    for (const char* line = text; line && *line;) {
        if (std::strncmp(line, key, n) == 0) return line;
        line = std::strchr(line, '\n');
        if (line) ++line;
    }
    return nullptr;
}

// The value part of a "key : value" line: after the colon and one blank.
const char* ValueOf(const char* line) {
    const char* end = std::strchr(line, '\n');
    const char* colon = std::strchr(line, ':');
    // A colon found only on a later line does not belong to this key.
    if (!colon || (end && colon > end)) return nullptr;
    ++colon;
    if (*colon == ' ' || *colon == '\t') ++colon;
    return colon;
}

}  // namespace

ZProcessorData::ZProcessorData(const char* procRoot) : root(procRoot ? procRoot : "/proc") {
    vendor[0] = 0;
    model[0] = 0;
}

void ZProcessorData::SetProcRoot(const char* procRoot) { root = procRoot ? procRoot : "/proc"; }

int ZProcessorData::HyperThreadingCount() {
#ifdef VORNIX_HAVE_CPUID
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return 0;
    const unsigned family = (eax >> 8) & 0xF;
    const bool hyperThreading = (edx >> 28) & 1;
    const int logical = static_cast<int>((ebx >> 16) & 0xFF);
    // Answers the logical count only for family field 15 with the hyper-threading flag (EDX bit
    // 28) set and more than one logical processor in EBX bits 16 to 23.
    if (family == 15 && hyperThreading && logical > 1) return logical;
#endif
    return 0;
}

bool ZProcessorData::QueryRegistry() {
    // Every field is cleared first, so a failed read leaves zeros and empty strings, not the
    // values of an earlier query.
    count = 0;
    clock = 0;
    features = 0;
    vendor[0] = 0;
    model[0] = 0;

    std::FILE* file = std::fopen((root + "/cpuinfo").c_str(), "r");
    if (!file) {
        std::fputs("Error: Reading /proc/cpuinfo failed (not found).\n", stderr);
        return false;
    }
    char text[kReadLimit + 1];
    const std::size_t n = std::fread(text, 1, kReadLimit, file);
    std::fclose(file);
    text[n] = 0;
    if (n == 0) {
        std::fputs("Error: Reading /proc/cpuinfo failed (no data).\n", stderr);
        return false;
    }

    if (const char* line = FindLine(text, "vendor_id")) {
        char word[kTextSize];
        // The vendor is the first word after the key, at most 255 characters.
        if (std::sscanf(line, "vendor_id : %255s", word) == 1) std::strcpy(vendor, word);
    }
    if (const char* line = FindLine(text, "model name")) {
        if (const char* value = ValueOf(line)) {
            const std::size_t length = std::strcspn(value, "\n");
            // The model keeps the rest of the line, cut to kTextSize - 1 characters.
            const std::size_t kept = length < kTextSize - 1 ? length : kTextSize - 1;
            std::memcpy(model, value, kept);
            model[kept] = 0;
        }
    }
    if (const char* line = FindLine(text, "cpu MHz")) {
        if (const char* value = ValueOf(line)) {
            // lround rounds halves away from zero: "2400.500" gives 2401.
            const double mhz = std::strtod(value, nullptr);
            // A damaged value must not overflow the conversion.
            if (mhz >= 0.0 && mhz < 1.0e9) clock = static_cast<int>(std::lround(mhz));
        }
    }

    // Plain substring search: "sse" is also found in "sse2".
    if (std::strstr(text, "mmx")) features |= kMMX;
    if (std::strstr(text, "3dnow")) features |= k3DNow;
    if (std::strstr(text, "sse")) features |= kSSE;
    if (std::strstr(text, "sse2")) features |= kSSE2;

    int number = 0;
    const char* processorLine = FindLine(text, "processor");
    // The first processor line carries the first processor's number; it counts only when above 0,
    // so a 0 falls through to the next source.
    if (processorLine && std::sscanf(processorLine, "processor : %i", &number) == 1 && number > 0) {
        count = number;
    } else if (const char* cores = FindLine(text, "cpu cores");
               cores && std::sscanf(cores, "cpu cores : %i", &number) == 1) {
        count = number;
    } else {
        count = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
        // A positive CPUID logical count overrides sysconf.
        if (const int logical = HyperThreadingCount(); logical > 0) count = logical;
    }
    return true;
}

}  // namespace drem::system
