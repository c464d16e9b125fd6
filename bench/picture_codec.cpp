// Decode throughput of a 640 x 480 picture in the game's picture format, in megabytes of pixels a second,
// beside memcpy of the same 307,200 bytes measured in the same run; and the encoder's throughput.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "art/rpbits.h"

namespace {

// Builds a synthetic picture, encodes it and times how fast the decoder gives the pixels back; the
// encoder and a plain memcpy of the same size are timed too. scene() makes the same pixels at each
// call with the same flag, so runs measure the same input. decode_picture serves both decode
// benchmarks and checks the decoded pixels against the source.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A scene like the adventure's screens: gradients, flat areas, textured ground and some noise.
std::vector<uint8_t> scene(bool noisy)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    uint32_t state = 7;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The generator steps for every pixel, even where its value is not used, so the noise
            // at a place depends on the position alone.
            state = state * 1103515245u + 12345u;
            int horizon = 240 + static_cast<int>(40 * std::sin(x * 0.02));
            uint8_t v;
            if (y < horizon) {
                // The three cases keep separate ranges: 1 to 60 above the horizon, which lies
                // between rows 200 and 280, 100 to 115 in the textured 32 x 24 tiles, and 70 to 87
                // on the flat ground.
                v = static_cast<uint8_t>(1 + y * 60 / horizon);
            } else if ((x / 32 + y / 24) % 3 == 0) {
                v = static_cast<uint8_t>(100 + (state >> 28));
            } else {
                v = static_cast<uint8_t>(70 + (y - horizon) / 16);
            }
            if (noisy) v = static_cast<uint8_t>(state >> 16);
            pixels[static_cast<size_t>(y) * kWidth + x] = v;
        }
    }
    return pixels;
}

void decode_picture(benchmark::State& state, bool noisy)
{
    std::vector<uint8_t> pixels = scene(noisy);
    std::vector<uint8_t> file = EncodeRpBitsPicture(pixels.data(), kWidth, kHeight, kWidth, nullptr);
    std::vector<uint8_t> out(pixels.size());
    for (auto _ : state) {
        // The decoder keeps its position between calls, so each pass must start again from the
        // first byte and read the tables before the rows, which then come in order.
        RpBits_SetupMemory(file.data(), file.size());
        RpBits_ReadTables(nullptr);
        for (int y = 0; y < kHeight; ++y) RpBits_DecodeImage(out.data() + static_cast<size_t>(y) * kWidth, kWidth);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Compared after the timing, so only the last pass is checked.
    if (out != pixels) state.SkipWithError("the picture did not decode to its pixels");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pixels.size()));
    state.counters["stream_bytes"] = static_cast<double>(file.size());
}

void BM_DecodeScene640x480(benchmark::State& state)
{
    decode_picture(state, false);
}

void BM_DecodeNoise640x480(benchmark::State& state)
{
    decode_picture(state, true);
}

void BM_MemcpySameBytes(benchmark::State& state)
{
    std::vector<uint8_t> pixels = scene(false);
    std::vector<uint8_t> out(pixels.size());
    for (auto _ : state) {
        std::memcpy(out.data(), pixels.data(), pixels.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pixels.size()));
}

void BM_EncodeScene640x480(benchmark::State& state)
{
    std::vector<uint8_t> pixels = scene(false);
    for (auto _ : state) {
        // The result vector is allocated and freed in each pass, so that cost is part of the
        // figure.
        std::vector<uint8_t> file = EncodeRpBitsPicture(pixels.data(), kWidth, kHeight, kWidth, nullptr);
        benchmark::DoNotOptimize(file.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pixels.size()));
}

}  // namespace

BENCHMARK(BM_DecodeScene640x480)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DecodeNoise640x480)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_EncodeScene640x480)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
