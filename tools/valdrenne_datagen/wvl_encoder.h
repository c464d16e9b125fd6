// Wavelet encoder for card pictures: the writing side of src/art/haar.cpp's decoder, used by the data
// generator (card art), the fuzz corpus and the tests. Header-only so that each of those programs can use it
// without a library of its own.
//
// The picture goes to YUV planes (chosen so that the decoder's integer colour formulas give back the
// source bytes), each plane through the forward transform of the decoder's Haar reconstruction, and the
// detail coefficients through one Huffman code per entry with zero runs. The forward transform is exact
// except for one unit (a quarter of a byte) per level at places where a pair of differences is odd;
// `quant` > 1 rounds details to multiples of quant at the finest level (doubling per coarser level, so every
// level costs about the same in pixels) for much smaller entries.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <queue>
#include <string>
#include <vector>

#include "art/haar.h"
#include "art/huffman.h"

struct WvlEncodeOptions {
    int pieces = 1;       // 1, or 4 (a 2 x 2 grid of square pieces)
    int low_band = 8;     // side of every plane's stored low band
    int chroma_half = 1;  // chroma planes at half the luma side
    int quant = 1;        // detail step at the finest level (1: no rounding)
};

namespace wvl_encoder_detail {

inline int32_t floor_half(int32_t v) { return v >> 1; }

// One forward level over the top-left (2n) x (2n) of plane (row stride `stride`): writes the n x n low band
// to low (row-major) and the three detail bands to d1, d2, d3 (row-major n x n each).
inline void forward_level(const std::vector<int32_t>& x, int n, std::vector<int32_t>* low, int32_t* d1, int32_t* d2,
                          int32_t* d3)
{
    const int wide = 2 * n;
    std::vector<int32_t> a(static_cast<size_t>(n) * wide);
    std::vector<int32_t> b(static_cast<size_t>(n) * wide);
    for (int j = 0; j < n; ++j) {
        // Output rows 2j and 2j + 1 come from A row j and B row j - 1 (row 0 pairs with the last B row).
        const int jb = j == 0 ? n - 1 : j - 1;
        for (int g = 0; g < wide; ++g) {
            const int32_t s = x[static_cast<size_t>(2 * j) * wide + g];
            const int32_t t = x[static_cast<size_t>(2 * j + 1) * wide + g];
            a[static_cast<size_t>(j) * wide + g] = s + t;
            b[static_cast<size_t>(jb) * wide + g] = s - t;
        }
        // A may carry one extra unit and still give the same rows after the decoder's halving; it is used
        // to make every column pair's sum even, so that the row split below is exact.
        for (int k = 0; k < n; ++k) {
            int32_t& a1 = a[static_cast<size_t>(j) * wide + 2 * k + 1];
            if (((a[static_cast<size_t>(j) * wide + 2 * k] + a1) & 1) != 0) a1 += 1;
        }
    }
    low->assign(static_cast<size_t>(n) * n, 0);
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < n; ++k) {
            // The detail of column k is stored at column k - 1 (column 0's at the row's end).
            const int kd = k == 0 ? n - 1 : k - 1;
            const int32_t a0 = a[static_cast<size_t>(i) * wide + 2 * k];
            const int32_t a1 = a[static_cast<size_t>(i) * wide + 2 * k + 1];
            (*low)[static_cast<size_t>(i) * n + k] = (a0 + a1) / 2;
            d1[static_cast<size_t>(i) * n + kd] = (a0 - a1) / 2;
            const int32_t b0 = b[static_cast<size_t>(i) * wide + 2 * k];
            const int32_t b1 = b[static_cast<size_t>(i) * wide + 2 * k + 1];
            const int32_t half = floor_half(b0 + b1);
            d2[static_cast<size_t>(i) * n + k] = half;
            d3[static_cast<size_t>(i) * n + kd] = b0 - half;
        }
    }
}

inline int32_t quantise(int32_t v, int32_t step)
{
    if (step <= 1) return v;
    const int32_t half = step / 2;
    return v >= 0 ? ((v + half) / step) * step : -(((-v + half) / step) * step);
}

// Forward pyramid of a side x side plane into the decoder's coefficient layout.
inline std::vector<int32_t> forward_plane(const std::vector<int32_t>& plane, int side, int low_band, int quant)
{
    std::vector<int32_t> out(static_cast<size_t>(side) * side, 0);
    std::vector<int32_t> current = plane;
    int step = quant;
    for (int n = side / 2; n >= low_band; n /= 2) {
        std::vector<int32_t> low;
        const size_t nn = static_cast<size_t>(n) * n;
        forward_level(current, n, &low, out.data() + nn, out.data() + 2 * nn, out.data() + 3 * nn);
        for (size_t k = nn; k < 4 * nn; ++k) out[k] = quantise(out[k], step);
        current = std::move(low);
        step = step > 1 ? step * 2 : 1;
    }
    std::copy(current.begin(), current.end(), out.begin());
    return out;
}

struct BitWriter {
    std::string bytes;
    uint64_t acc = 0;
    int bits = 0;
    void put(uint64_t value, int count)
    {
        for (int i = 0; i < count; ++i) {
            acc |= ((value >> i) & 1u) << bits;
            if (++bits == 8) {
                bytes.push_back(static_cast<char>(acc & 0xFF));
                acc = 0;
                bits = 0;
            }
        }
    }
    void flush()
    {
        if (bits > 0) bytes.push_back(static_cast<char>(acc & 0xFF));
        acc = 0;
        bits = 0;
    }
};

// A token of a detail stream: a symbol index, with a zero-run count for index 0.
struct Token {
    int symbol;
    int run;
};

struct Code {
    uint64_t bits = 0;  // first bit to send in bit 0
    int length = 0;
};

inline void append_i32(std::string* out, int32_t v)
{
    char bytes[4];
    std::memcpy(bytes, &v, 4);
    out->append(bytes, 4);
}

// Converts one byte triple to the decoder's YUV, choosing the luma that decodes closest for the given chroma.
inline int32_t decode_channel(int32_t v) { return std::clamp(v, 0, 1023) >> 2; }
inline int colour_error(int32_t y, int32_t u, int32_t v, int b, int g, int r)
{
    const int32_t bv = y + 2 * u - 1024;
    const int32_t rv = y + v + (v >> 1) + (v >> 3) - 819;
    const int32_t gv = 2 * y - (y >> 2) - (rv >> 1) - (bv >> 2) + (bv >> 4);
    const int db = decode_channel(bv) - b;
    const int dg = decode_channel(gv) - g;
    const int dr = decode_channel(rv) - r;
    return db * db + dg * dg + dr * dr;
}

inline void float_yuv(int b, int g, int r, double* y, double* u, double* v)
{
    const double bt = 4.0 * b + 2.0;
    const double gt = 4.0 * g + 2.0;
    const double rt = 4.0 * r + 2.0;
    *y = (gt + 0.5 * rt + 0.1875 * bt) / 1.75;
    *u = (bt - *y + 1024.0) / 2.0;
    *v = (rt - *y + 819.0) / 1.625;
}

}  // namespace wvl_encoder_detail

// Encodes a BGR picture (width x height, `stride` bytes a row) as a whole catalog entry (header and body).
// One piece: width is the plane side (low_band x 2^k, at most 320) and height at most width. Four pieces:
// width = 2P, P <= height <= 2P, height even. Answers false with a reason in *error.
inline bool wvl_encode(const uint8_t* bgr, int width, int height, size_t stride, const WvlEncodeOptions& options,
                       std::string* out, std::string* error)
{
    using namespace wvl_encoder_detail;
    auto fail = [&](const char* why) {
        if (error != nullptr) *error = why;
        return false;
    };
    const int pieces = options.pieces;
    if (pieces != 1 && pieces != 4) return fail("pieces must be 1 or 4");
    const int side = pieces == 1 ? width : width / 2;
    const int s = options.low_band;
    auto pyramid = [&](int n) {
        if (s < 1 || n < s || n % s != 0) return false;
        const int levels = n / s;
        return (levels & (levels - 1)) == 0;
    };
    if (pieces == 4 && (width % 2 != 0 || height % 2 != 0 || height < side || height > 2 * side)) {
        return fail("four pieces need an even height between the piece side and twice it");
    }
    if (pieces == 1 && (height < 1 || height > side)) return fail("a single piece is at most as tall as it is wide");
    if (side > kWvlMaxPlaneSide || !pyramid(side)) return fail("the plane side must be low_band x 2^k, at most 320");
    const int chroma_side = options.chroma_half != 0 ? side / 2 : side;
    if (!pyramid(chroma_side)) return fail("the chroma side must be low_band x 2^k");

    // Planes per piece: luma, then the two chroma planes. Rows below the picture repeat its last row.
    const int grid = pieces == 4 ? 2 : 1;
    std::vector<std::vector<int32_t>> planes(static_cast<size_t>(pieces) * 3);
    for (int piece = 0; piece < pieces; ++piece) {
        const int top = (piece / grid) * side;
        const int left = (piece % grid) * side;
        auto pixel = [&](int row, int column) {
            const int source_row = std::min(top + row, height - 1);
            return bgr + static_cast<size_t>(source_row) * stride + static_cast<size_t>(left + column) * 3;
        };
        std::vector<double> fy(static_cast<size_t>(side) * side), fu(fy.size()), fv(fy.size());
        for (int row = 0; row < side; ++row) {
            for (int column = 0; column < side; ++column) {
                const uint8_t* p = pixel(row, column);
                const size_t k = static_cast<size_t>(row) * side + column;
                float_yuv(p[0], p[1], p[2], &fy[k], &fu[k], &fv[k]);
            }
        }
        std::vector<int32_t>& u = planes[static_cast<size_t>(piece) * 3 + 1];
        std::vector<int32_t>& v = planes[static_cast<size_t>(piece) * 3 + 2];
        u.assign(static_cast<size_t>(chroma_side) * chroma_side, 0);
        v.assign(u.size(), 0);
        // Half chroma: the decoder uses a sample for two rows, at even columns as it is and at odd columns
        // averaged with the next one. Samples centred on the even column (weights 1 2 1 across, both rows
        // alike) make that interpolation exact on linear colour ramps.
        for (int row = 0; row < chroma_side; ++row) {
            for (int column = 0; column < chroma_side; ++column) {
                double su = 0;
                double sv = 0;
                if (options.chroma_half == 0) {
                    const size_t k = static_cast<size_t>(row) * side + column;
                    su = fu[k];
                    sv = fv[k];
                } else {
                    const int centre = 2 * column;
                    const int taps[3] = {std::max(centre - 1, 0), centre, std::min(centre + 1, side - 1)};
                    const double weights[3] = {0.25, 0.5, 0.25};
                    for (int dy = 0; dy < 2; ++dy) {
                        for (int t = 0; t < 3; ++t) {
                            const size_t k = static_cast<size_t>(2 * row + dy) * side + taps[t];
                            su += 0.5 * weights[t] * fu[k];
                            sv += 0.5 * weights[t] * fv[k];
                        }
                    }
                }
                u[static_cast<size_t>(row) * chroma_side + column] = static_cast<int32_t>(std::lround(su));
                v[static_cast<size_t>(row) * chroma_side + column] = static_cast<int32_t>(std::lround(sv));
            }
        }
        std::vector<int32_t>& y = planes[static_cast<size_t>(piece) * 3];
        y.assign(static_cast<size_t>(side) * side, 0);
        for (int row = 0; row < side; ++row) {
            for (int column = 0; column < side; ++column) {
                // The chroma the decoder will use at this pixel.
                int32_t cu;
                int32_t cv;
                if (options.chroma_half != 0) {
                    const size_t c = static_cast<size_t>(row / 2) * chroma_side + column / 2;
                    cu = u[c];
                    cv = v[c];
                    if ((column & 1) != 0 && column + 1 < side) {
                        cu = (cu + u[c + 1]) / 2;
                        cv = (cv + v[c + 1]) / 2;
                    }
                } else {
                    cu = u[static_cast<size_t>(row) * chroma_side + column];
                    cv = v[static_cast<size_t>(row) * chroma_side + column];
                }
                const size_t k = static_cast<size_t>(row) * side + column;
                const uint8_t* p = pixel(row, column);
                const int32_t guess = static_cast<int32_t>(std::lround(fy[k]));
                int32_t best = guess;
                int best_error = colour_error(guess, cu, cv, p[0], p[1], p[2]);
                for (int32_t candidate = guess - 3; candidate <= guess + 3; ++candidate) {
                    const int e = colour_error(candidate, cu, cv, p[0], p[1], p[2]);
                    if (e < best_error) {
                        best_error = e;
                        best = candidate;
                    }
                }
                y[k] = best;
            }
        }
    }

    // Transform and tokenise; a picture whose details need more symbols than the code can hold is rounded
    // more coarsely until they fit.
    for (int quant = std::max(1, options.quant);; quant *= 2) {
        if (quant > 1 << 16) return fail("details do not fit the code");
        std::vector<std::vector<int32_t>> coefficients(planes.size());
        std::map<int32_t, int> value_index;
        for (size_t p = 0; p < planes.size(); ++p) {
            const int plane_side = p % 3 == 0 ? side : chroma_side;
            coefficients[p] = forward_plane(planes[p], plane_side, s, quant);
            for (size_t k = static_cast<size_t>(s) * s; k < coefficients[p].size(); ++k) value_index[coefficients[p][k]] = 0;
        }
        value_index.erase(0);
        // Zeros appear as runs; a lone zero is a symbol of its own.
        std::vector<std::vector<Token>> tokens(planes.size());
        bool lone_zero = false;
        for (size_t p = 0; p < planes.size(); ++p) {
            const std::vector<int32_t>& c = coefficients[p];
            size_t end = c.size();
            while (end > static_cast<size_t>(s) * s && c[end - 1] == 0) --end;  // trailing zeros need no code
            for (size_t k = static_cast<size_t>(s) * s; k < end;) {
                if (c[k] != 0) {
                    tokens[p].push_back({-1, static_cast<int>(c[k])});
                    ++k;
                    continue;
                }
                size_t run = 0;
                while (k + run < end && c[k + run] == 0) ++run;
                k += run;
                while (run > 0) {
                    if (run == 1) {
                        tokens[p].push_back({-2, 0});
                        lone_zero = true;
                        run = 0;
                    } else {
                        const size_t chunk = std::min<size_t>(run, 1023);
                        tokens[p].push_back({0, static_cast<int>(chunk)});
                        run -= chunk;
                    }
                }
            }
        }
        if (lone_zero) value_index[0] = 0;
        // Symbol 0 is the zero run; values follow in increasing order.
        std::vector<int32_t> symbols{0};
        for (auto& [value, index] : value_index) {
            index = static_cast<int>(symbols.size());
            symbols.push_back(value);
        }
        const int m = static_cast<int>(symbols.size());
        if (m > 4096) continue;
        std::vector<uint64_t> frequency(static_cast<size_t>(m), 0);
        frequency[0] = 1;  // the zero run is always in the tree: padding bits must decode to it
        for (auto& plane_tokens : tokens) {
            for (Token& t : plane_tokens) {
                if (t.symbol == -1) t.symbol = value_index[t.run];
                if (t.symbol == -2) t.symbol = value_index[0];
                ++frequency[static_cast<size_t>(t.symbol)];
            }
        }

        // Huffman tree; inner nodes are numbered as they are made, so the root is the last one.
        struct Node {
            uint64_t weight;
            int order;  // ties go to the older node, so the code is the same on every run
            int child_value;
        };
        auto heavier = [](const Node& x, const Node& y) { return x.weight != y.weight ? x.weight > y.weight : x.order > y.order; };
        std::priority_queue<Node, std::vector<Node>, decltype(heavier)> queue(heavier);
        int order = 0;
        for (int k = 0; k < m; ++k) {
            if (frequency[static_cast<size_t>(k)] > 0) queue.push({frequency[static_cast<size_t>(k)], order++, k});
        }
        std::vector<std::pair<int, int>> inner;  // child values: (for a 1 bit, for a 0 bit)
        if (queue.size() == 1) {
            inner.push_back({queue.top().child_value, queue.top().child_value});
        }
        while (queue.size() > 1) {
            const Node first = queue.top();
            queue.pop();
            const Node second = queue.top();
            queue.pop();
            inner.push_back({first.child_value, second.child_value});
            queue.push({first.weight + second.weight, order++, m + static_cast<int>(inner.size()) - 1});
        }
        const int n = static_cast<int>(inner.size());
        if (n > kHuffmanMaxNodes || m + n - 1 > kHuffmanMaxChildValue) continue;
        // Put the zero run on the path of 0 bits, so that zero padding decodes to runs of nothing.
        std::vector<int> holds_zero_run(static_cast<size_t>(n), 0);
        for (int node = 0; node < n; ++node) {
            for (int child : {inner[static_cast<size_t>(node)].first, inner[static_cast<size_t>(node)].second}) {
                if (child == 0 || (child >= m && holds_zero_run[static_cast<size_t>(child - m)])) holds_zero_run[static_cast<size_t>(node)] = 1;
            }
        }
        for (int node = n - 1; node >= 0;) {
            auto& [one, zero] = inner[static_cast<size_t>(node)];
            const bool one_holds = one == 0 || (one >= m && holds_zero_run[static_cast<size_t>(one - m)]);
            if (one_holds && zero != 0 && !(zero >= m && holds_zero_run[static_cast<size_t>(zero - m)])) std::swap(one, zero);
            if (zero == 0 || zero < m) break;
            node = zero - m;
        }
        // Codes from the root down.
        std::vector<Code> codes(static_cast<size_t>(m));
        bool too_long = false;
        std::vector<std::pair<int, Code>> stack{{m + n - 1, Code{}}};
        while (!stack.empty()) {
            auto [value, code] = stack.back();
            stack.pop_back();
            if (value < m) {
                codes[static_cast<size_t>(value)] = code;
                continue;
            }
            if (code.length >= 57) {
                too_long = true;
                continue;
            }
            const auto& [one, zero] = inner[static_cast<size_t>(value - m)];
            stack.push_back({one, Code{code.bits | (uint64_t{1} << code.length), code.length + 1}});
            stack.push_back({zero, Code{code.bits, code.length + 1}});
        }
        if (too_long) continue;

        std::string body;
        append_i32(&body, m);
        for (int32_t value : symbols) append_i32(&body, value);
        BitWriter tree;
        tree.put(static_cast<uint64_t>(n), 13);
        for (const auto& [one, zero] : inner) {
            tree.put(static_cast<uint64_t>(one), 13);
            tree.put(static_cast<uint64_t>(zero), 13);
        }
        tree.flush();
        body += tree.bytes;

        WvlHeader header{};
        header.chroma_half = options.chroma_half != 0 ? 1 : 0;
        header.width = side;
        header.height = pieces == 4 ? height / 2 : height;
        header.low_band = s;
        header.pieces = pieces;
        for (int piece = 0; piece < pieces; ++piece) {
            for (int plane = 0; plane < 3; ++plane) {
                const size_t p = static_cast<size_t>(piece) * 3 + plane;
                for (int k = 0; k < s * s; ++k) append_i32(&body, coefficients[p][static_cast<size_t>(k)]);
                BitWriter stream;
                for (const Token& t : tokens[p]) {
                    const Code& code = codes[static_cast<size_t>(t.symbol)];
                    stream.put(code.bits, code.length);
                    if (t.symbol == 0) stream.put(static_cast<uint64_t>(t.run), kHuffmanZeroRunCountBits);
                }
                stream.flush();
                while (stream.bytes.size() % 4 != 0) stream.bytes.push_back('\0');
                header.coded_length[plane * 4 + piece] = static_cast<int32_t>(stream.bytes.size());
                body += stream.bytes;
            }
        }
        header.coefficient_bytes =
            static_cast<int32_t>(static_cast<size_t>(pieces) *
                                 (static_cast<size_t>(side) * side + 2 * static_cast<size_t>(chroma_side) * chroma_side + 64) * 4);
        out->assign(reinterpret_cast<const char*>(&header), sizeof header);
        *out += body;
        return true;
    }
}
