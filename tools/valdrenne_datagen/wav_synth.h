// The generator's sound synthesiser: tones, sweeps and filtered noise with simple envelopes, mixed into a buffer
// and written as a plain PCM WAV file (16-bit mono). Shared by the sound families (sounds.cpp, movies.cpp);
// every choice comes from a SynthRng seeded from the family seed and the file name, so a folder is reproducible.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace synth {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

struct Rng {
    uint32_t state;
    uint32_t next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    double unit() { return (next() & 0xFFFF) / 65535.0; }            // 0..1
    double between(double a, double b) { return a + (b - a) * unit(); }
    int pick(int n) { return n > 0 ? static_cast<int>(next() % static_cast<uint32_t>(n)) : 0; }
};

inline uint32_t name_hash(std::string_view name)
{
    uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        h *= 16777619u;
    }
    return h;
}

inline Rng rng_for(uint32_t seed, std::string_view name)
{
    return Rng{name_hash(name) ^ (seed * 2654435761u)};
}

enum class Wave { Sine, Square, Saw, Triangle };

inline double wave_at(Wave wave, double phase)
{
    double t = phase - std::floor(phase);
    switch (wave) {
    case Wave::Sine: return std::sin(2 * kPi * t);
    case Wave::Square: return t < 0.5 ? 0.6 : -0.6;
    case Wave::Saw: return (2 * t - 1) * 0.7;
    case Wave::Triangle: return t < 0.5 ? 4 * t - 1 : 3 - 4 * t;
    }
    return 0;
}

// Linear attack, exponential-looking release over the note's length.
inline double envelope(double t, double length, double attack, double release)
{
    if (t < 0 || t >= length) return 0;
    double e = 1;
    if (attack > 0 && t < attack) e = t / attack;
    double left = length - t;
    if (release > 0 && left < release) e *= left / release;
    return e;
}

class Buffer {
public:
    explicit Buffer(double seconds) : samples_(static_cast<size_t>(seconds * kRate) + 1, 0.0) {}

    double seconds() const { return static_cast<double>(samples_.size()) / kRate; }

    // A tone gliding from f0 to f1 Hz, optionally with vibrato.
    void tone(double start, double length, double f0, double f1, double amp, Wave wave, double attack = 0.005,
              double release = 0.05, double vibrato_hz = 0, double vibrato_depth = 0)
    {
        double phase = 0;
        size_t first = static_cast<size_t>(std::max(0.0, start) * kRate);
        for (size_t i = first; i < samples_.size(); ++i) {
            double t = static_cast<double>(i) / kRate - start;
            if (t >= length) break;
            double f = f0 + (f1 - f0) * (t / length);
            if (vibrato_hz > 0) f *= 1 + vibrato_depth * std::sin(2 * kPi * vibrato_hz * t);
            phase += f / kRate;
            samples_[i] += amp * envelope(t, length, attack, release) * wave_at(wave, phase);
        }
    }

    // Noise through a one-pole low-pass (smoothing 0..1: higher is darker).
    void noise(double start, double length, double amp, double smoothing, Rng& rng, double attack = 0.002,
               double release = 0.05)
    {
        double state = 0;
        size_t first = static_cast<size_t>(std::max(0.0, start) * kRate);
        for (size_t i = first; i < samples_.size(); ++i) {
            double t = static_cast<double>(i) / kRate - start;
            if (t >= length) break;
            double white = rng.unit() * 2 - 1;
            state = state * smoothing + white * (1 - smoothing);
            samples_[i] += amp * envelope(t, length, attack, release) * state * (1 + 3 * smoothing);
        }
    }

    // Scales the mix to the given peak and writes it as a 16-bit mono PCM WAV file.
    std::string wav(double peak = 0.7) const
    {
        double loudest = 1e-9;
        for (double s : samples_) loudest = std::max(loudest, std::fabs(s));
        double scale = peak / loudest;
        std::string data;
        data.reserve(samples_.size() * 2);
        for (double s : samples_) {
            int v = static_cast<int>(std::lround(std::clamp(s * scale, -1.0, 1.0) * 32767));
            data.push_back(static_cast<char>(v & 0xFF));
            data.push_back(static_cast<char>((v >> 8) & 0xFF));
        }
        std::string out = "RIFF";
        put32(out, static_cast<uint32_t>(36 + data.size()));
        out += "WAVEfmt ";
        put32(out, 16);
        put16(out, 1);  // PCM
        put16(out, 1);  // mono
        put32(out, kRate);
        put32(out, kRate * 2);
        put16(out, 2);
        put16(out, 16);
        out += "data";
        put32(out, static_cast<uint32_t>(data.size()));
        return out + data;
    }

private:
    static void put16(std::string& out, uint32_t v)
    {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>((v >> 8) & 0xFF));
    }
    static void put32(std::string& out, uint32_t v)
    {
        put16(out, v & 0xFFFF);
        put16(out, v >> 16);
    }

    std::vector<double> samples_;
};

// Frequency of a note given in semitones from A4.
inline double note(int semitones)
{
    return 440.0 * std::pow(2.0, semitones / 12.0);
}

}  // namespace synth
