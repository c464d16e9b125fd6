// The single-field rules of "RARITY.CSV" (see rarity.h). Apart from the loader so that the data generator,
// which packs the same values into "CARDS.DAT", uses them without the loader.
#include "data/rarity.h"

namespace {

// Fields are read in place from the row's text, so a line end or the terminator closes the last
// field just as a comma closes the others.
bool ends_field(char c)
{
    return c == ',' || c == '\r' || c == '\n' || c == '\0';
}

}  // namespace

// Steps over a comma but stays on a line end or terminator, so further calls at the end of a row
// keep yielding an empty field.
const char* SkipCsvField(const char* field)
{
    const char* p = field;
    while (!ends_field(*p)) ++p;
    return *p == ',' ? p + 1 : p;
}

int32_t ParseRarityCsvExpansionMask(const char* field, int32_t current_mask)
{
    // The order matters: field[1] is read only once field[0] is known not to be the terminator.
    if (ends_field(field[0]) || ends_field(field[1])) return current_mask;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    char a = lower(field[0]);
    char b = lower(field[1]);
    struct Prefix {
        char a, b;
        int32_t mask;
    };
    static const Prefix prefixes[] = {{'o', 's', 2048}, {'v', 'o', 32},   {'q', 'u', 4},    {'v', 'e', 2},  {'h', 'a', 256},
                                      {'n', 'i', 8},    {'u', 't', 4096}, {'t', 'o', 4096}, {'p', 'r', 512}};
    for (const Prefix& p : prefixes)
        if (p.a == a && p.b == b) return p.mask;
    return current_mask;
}

int ParseRarityCsvDeckBuilderRarity(const char* field)
{
    switch (field[0]) {
    case 'C': return 1;
    case 'R': return 2;
    case 'U': return 4;
    default: return -1;
    }
}

// The letter picks a band of four values and the digit a place in it: "C3" gives 5 + 2 = 7, "R7"
// stops at 12, and a bare "U" gives 1.
int ParseRarityCsvExpansionRarity(const char* field)
{
    int base;
    switch (field[0]) {
    case 'U': base = 1; break;
    case 'C': base = 5; break;
    case 'R': base = 9; break;
    default: return 0;
    }
    char second = field[1];
    if (second >= '1' && second <= '4') return base + (second - '1');
    if (second >= '5' && second <= '9') return base + 3;
    return base;
}

int ParseRarityCsvBooleanField(const char* field)
{
    if (ends_field(field[0]) || field[0] == '0' || field[0] == '-') return 0;
    return 1;
}

int ParseRarityCsvIntFieldClamped(const char* field, int max)
{
    const char* p = field;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    long long value = 0;
    while (*p >= '0' && *p <= '9') {
        // Saturate instead of overflowing: the value is limited below anyway.
        if (value < 0x7FFFFFFF) value = value * 10 + (*p - '0');
        ++p;
    }
    // The last step of the loop can still pass the int range, so the value is cut here, before the
    // sign is applied.
    if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
    if (negative) value = -value;
    // Only the upper end is limited; "-5" stays -5.
    if (value > max) value = max;
    return static_cast<int>(value);
}

// Each character fills two bits, placed by shifts: "12021" gives 1024 + 32 + 0 + 512 + 64 = 1632.
uint16_t PackRarityCsvDigitPattern(const char* field)
{
    if (ends_field(field[0]) || field[0] == '-') return 0;
    static const int shifts[5] = {10, 4, 2, 8, 6};
    uint16_t pattern = 0;
    const char* p = field;
    for (int i = 0; i < 5; ++i) {
        if (ends_field(*p)) break;  // a short pattern: its missing characters count 0
        int bits = 0;
        if (*p >= '0' && *p <= '2') bits = *p - '0';
        else if (*p > '2') bits = 3;
        pattern = static_cast<uint16_t>(pattern | bits << shifts[i]);
        ++p;
    }
    return pattern;
}

// The value is not masked, so anything outside 0-7 spills into the neighbouring groups; 5 with k =
// 2 gives 320.
int32_t PackRarityCsvThreeBitValue(int value, int k)
{
    return static_cast<int32_t>(static_cast<uint32_t>(value) << (3 * k));
}

