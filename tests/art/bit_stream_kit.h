// Hand-made coded streams for the tests of the picture decoders: bits written least significant first, as the
// decoders read them, and the little-endian words the entries hold.
#pragma once

#include <cstdint>
#include <string>

namespace bitkit {

// Least-significant-first bit stream, as the decoder reads it.
struct Bits {
    std::string bytes;
    int used = 0;
    Bits& put(uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i) {
            if (used % 8 == 0) bytes.push_back('\0');
            if ((value >> i) & 1) bytes.back() = static_cast<char>(bytes.back() | (1 << (used % 8)));
            ++used;
        }
        return *this;
    }
    // A code given as its bits in sending order, e.g. "110".
    Bits& code(const char* bits)
    {
        for (const char* b = bits; *b != '\0'; ++b) put(*b == '1' ? 1 : 0, 1);
        return *this;
    }
    Bits& words()  // pads to whole 32-bit words, as an encoder does
    {
        while (used % 32 != 0) put(0, 1);
        return *this;
    }
};

inline std::string le32(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

inline const uint8_t* u8(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

}  // namespace bitkit
