// Fixture builders of the sound and movie tests: WAV files of plain PCM and animated WebP movies whose frames
// are solid colours, written byte by byte so that a test controls every header field and every frame duration.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mediafix {

inline void put_u16(std::string& out, uint32_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

inline void put_u24(std::string& out, uint32_t v)
{
    put_u16(out, v & 0xFFFF);
    out.push_back(static_cast<char>((v >> 16) & 0xFF));
}

inline void put_u32(std::string& out, uint32_t v)
{
    put_u16(out, v & 0xFFFF);
    put_u16(out, v >> 16);
}

// A 16-bit PCM WAV of `frames` sample frames: a square wave, so the data is never silent.
inline std::string wav(int rate, int channels, uint32_t frames)
{
    std::string data;
    for (uint32_t i = 0; i < frames; ++i) {
        int16_t value = (i / 20) % 2 ? 6000 : -6000;
        for (int c = 0; c < channels; ++c) put_u16(data, static_cast<uint16_t>(value));
    }
    std::string out = "RIFF";
    put_u32(out, static_cast<uint32_t>(36 + data.size()));
    out += "WAVEfmt ";
    put_u32(out, 16);
    put_u16(out, 1);  // PCM
    put_u16(out, static_cast<uint32_t>(channels));
    put_u32(out, static_cast<uint32_t>(rate));
    put_u32(out, static_cast<uint32_t>(rate * channels * 2));
    put_u16(out, static_cast<uint32_t>(channels * 2));
    put_u16(out, 16);
    out += "data";
    put_u32(out, static_cast<uint32_t>(data.size()));
    return out + data;
}

// Milliseconds of sound -> sample frames.
inline uint32_t frames_for_ms(int rate, int ms)
{
    return static_cast<uint32_t>(static_cast<int64_t>(rate) * ms / 1000);
}

// ---- animated WebP ------------------------------------------------------------------------------------------

// Writes bits least significant first, as the lossless WebP bitstream wants them.
struct BitWriter {
    std::string bytes;
    uint32_t acc = 0;
    int used = 0;
    void put(uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i) {
            acc |= ((value >> i) & 1u) << used;
            if (++used == 8) {
                bytes.push_back(static_cast<char>(acc));
                acc = 0;
                used = 0;
            }
        }
    }
    std::string finish()
    {
        if (used > 0) bytes.push_back(static_cast<char>(acc));
        acc = 0;
        used = 0;
        return bytes;
    }
};

// A lossless bitstream of one solid colour: no transforms, no colour cache, one prefix-code group whose five
// codes each hold a single symbol, so every pixel decodes from zero bits to the same value.
inline std::string solid_vp8l(int width, int height, uint32_t argb)
{
    BitWriter bits;
    bits.put(0x2F, 8);
    bits.put(static_cast<uint32_t>(width - 1), 14);
    bits.put(static_cast<uint32_t>(height - 1), 14);
    bits.put(1, 1);  // alpha is used
    bits.put(0, 3);  // version
    bits.put(0, 1);  // no transform
    bits.put(0, 1);  // no colour cache
    bits.put(0, 1);  // no meta prefix codes
    const uint32_t symbols[5] = {(argb >> 8) & 0xFF, (argb >> 16) & 0xFF, argb & 0xFF, argb >> 24, 0};
    for (uint32_t symbol : symbols) {
        bits.put(1, 1);  // simple code
        bits.put(0, 1);  // one symbol
        bits.put(1, 1);  // eight bits wide
        bits.put(symbol, 8);
    }
    return bits.finish();
}

inline std::string chunk(const char* tag, const std::string& payload)
{
    std::string out(tag, 4);
    put_u32(out, static_cast<uint32_t>(payload.size()));
    out += payload;
    if (payload.size() % 2) out.push_back('\0');
    return out;
}

struct MovieFrame {
    uint32_t argb;
    uint32_t duration_ms;
};

// An animated WebP of width x height whose frames cover the whole canvas, each a solid colour.
inline std::string webp_movie(int width, int height, const std::vector<MovieFrame>& frames)
{
    std::string vp8x;
    vp8x.push_back(static_cast<char>(0x02 | 0x10));  // animation, alpha
    vp8x.append(3, '\0');
    put_u24(vp8x, static_cast<uint32_t>(width - 1));
    put_u24(vp8x, static_cast<uint32_t>(height - 1));
    std::string anim;
    put_u32(anim, 0xFF000000u);  // background
    put_u16(anim, 0);            // loop for ever
    std::string body = "WEBP" + chunk("VP8X", vp8x) + chunk("ANIM", anim);
    for (const MovieFrame& frame : frames) {
        std::string anmf;
        put_u24(anmf, 0);
        put_u24(anmf, 0);
        put_u24(anmf, static_cast<uint32_t>(width - 1));
        put_u24(anmf, static_cast<uint32_t>(height - 1));
        put_u24(anmf, frame.duration_ms);
        anmf.push_back(static_cast<char>(0x02));  // no blending, no disposal
        anmf += chunk("VP8L", solid_vp8l(width, height, frame.argb));
        body += chunk("ANMF", anmf);
    }
    std::string out = "RIFF";
    put_u32(out, static_cast<uint32_t>(body.size()));
    return out + body;
}

}  // namespace mediafix
