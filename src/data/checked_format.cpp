// The checked formatter (see checked_format.h).
#include "data/checked_format.h"

#include <cstdio>
#include <cstring>

namespace {

// A conversion as parsed from the format; length is the number of format characters it spans.
struct ConversionSpec {
    // Room for five flags and the terminator; parse_conversion refuses a sixth.
    char flags[6];
    int width;      // -1 none
    int precision;  // -1 none
    char letter;
    size_t length;
};

// Widths and precisions stop at 999: a fourth digit makes the whole conversion unreadable. The
// fixed buffers in render_integer rely on this limit.
constexpr int kMaxFieldDigits = 3;

bool is_integer_letter(char c)
{
    return c == 'd' || c == 'i' || c == 'u' || c == 'x' || c == 'X' || c == 'o' || c == 'c';
}

// Parses the conversion that starts at format[0] == '%'. False when it is not one the formatter renders.
bool parse_conversion(const char* format, ConversionSpec* spec)
{
    const char* p = format + 1;
    size_t flag_count = 0;
    // The end of the text is tested first because strchr also finds the terminator of its own
    // list. A leading 0 is taken here as a flag, so "%05d" gives flag 0 and width 5, while "%10d"
    // gives width 10.
    while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) {
        if (flag_count + 1 >= sizeof spec->flags) return false;
        spec->flags[flag_count++] = *p++;
    }
    spec->flags[flag_count] = '\0';
    // Leaves -1 when there are no digits and fails on a fourth one, so n cannot overflow.
    auto read_number = [&p](int* value) {
        int digits = 0;
        int n = 0;
        while (*p >= '0' && *p <= '9') {
            if (++digits > kMaxFieldDigits) return false;
            n = n * 10 + (*p++ - '0');
        }
        *value = digits > 0 ? n : -1;
        return true;
    };
    if (!read_number(&spec->width)) return false;
    spec->precision = -1;
    if (*p == '.') {
        ++p;
        if (!read_number(&spec->precision)) return false;
        if (spec->precision < 0) spec->precision = 0;  // "%.d" means precision 0, as in printf
    }
    // Length modifiers are skipped and not kept, since a FormatArg carries a plain int: "%ld" and
    // "%lld" render like "%d". Only a doubled letter counts as a pair, so "%hld" is refused.
    if (*p == 'h' || *p == 'l') {
        const char m = *p++;
        if (*p == m) ++p;
    } else if (*p == 'z' || *p == 'j' || *p == 't') {
        ++p;
    }
    if (*p == '\0') return false;
    // Whatever is not a listed letter ends here, including '*' for a width and the floating-point
    // conversions.
    if (*p != 's' && !is_integer_letter(*p)) return false;
    spec->letter = *p;
    spec->length = static_cast<size_t>(p - format) + 1;
    return true;
}

// Appends to a bounded buffer, remembering whether anything was cut.
class Sink {
public:
    // start must be at most size - 1 when there is a buffer, or the room computed in put would
    // wrap round. Both entry points keep to this.
    Sink(char* out, size_t size, size_t start) : out_(out), size_(size), length_(start) {}

    void put(const char* text, size_t count)
    {
        // Without a buffer nothing is stored and the length stays put, but any text still counts
        // as cut.
        if (out_ == nullptr || size_ == 0) {
            if (count > 0) cut_ = true;
            return;
        }
        // One byte is held back for the terminator, so length_ never passes size_ - 1 and finish
        // can write there.
        const size_t room = size_ - 1 - length_;
        const size_t n = count < room ? count : room;
        std::memcpy(out_ + length_, text, n);
        length_ += n;
        if (n < count) cut_ = true;
    }
    void put_repeated(char c, size_t count)
    {
        for (size_t i = 0; i < count; ++i) put(&c, 1);
    }
    void finish()
    {
        if (out_ != nullptr && size_ > 0) out_[length_] = '\0';
    }
    size_t length() const { return length_; }
    bool cut() const { return cut_; }

private:
    char* out_;
    size_t size_;
    size_t length_;
    bool cut_ = false;
};

void render_string(Sink* sink, const ConversionSpec& spec, const char* text)
{
    if (text == nullptr) text = "";
    size_t n = std::strlen(text);
    // Precision cuts the text before the padding is worked out: "%-5.2s" with "abc" gives "ab" and
    // three spaces.
    if (spec.precision >= 0 && static_cast<size_t>(spec.precision) < n) n = static_cast<size_t>(spec.precision);
    const size_t pad = spec.width > 0 && static_cast<size_t>(spec.width) > n ? spec.width - n : 0;
    const bool left = std::strchr(spec.flags, '-') != nullptr;
    if (!left) sink->put_repeated(' ', pad);
    sink->put(text, n);
    if (left) sink->put_repeated(' ', pad);
}

void render_integer(Sink* sink, const ConversionSpec& spec, int value)
{
    // Width and precision have at most three digits, so the result fits this buffer whatever the value.
    char pattern[24];
    char text[1100];
    int n = 0;
    if (spec.letter == 'c') {
        // Rendered by hand: a NUL character cannot travel in a C text, so it leaves only the padding.
        const char c = static_cast<char>(static_cast<unsigned char>(value));
        const size_t n_char = c != '\0' ? 1 : 0;
        // The padding is width - 1 even for a NUL, so "%3c" with 0 leaves two spaces.
        const size_t pad = spec.width > 1 ? static_cast<size_t>(spec.width) - 1 : 0;
        const bool left = std::strchr(spec.flags, '-') != nullptr;
        if (!left) sink->put_repeated(' ', pad);
        sink->put(&c, n_char);
        if (left) sink->put_repeated(' ', pad);
        return;
    }
    {
        // The pattern is rebuilt from the parsed parts, without the length modifier, so that it
        // matches the int or unsigned passed below. At its longest it has 14 characters and the
        // terminator.
        int at = std::snprintf(pattern, sizeof pattern, "%%%s", spec.flags);
        if (spec.width >= 0) at += std::snprintf(pattern + at, sizeof pattern - at, "%d", spec.width);
        if (spec.precision >= 0) at += std::snprintf(pattern + at, sizeof pattern - at, ".%d", spec.precision);
        std::snprintf(pattern + at, sizeof pattern - at, "%c", spec.letter == 'i' ? 'd' : spec.letter);
        if (spec.letter == 'd' || spec.letter == 'i')
            n = std::snprintf(text, sizeof text, pattern, value);
        else
            n = std::snprintf(text, sizeof text, pattern, static_cast<unsigned>(value));
    }
    // n is 0 when precision 0 meets the value 0, and then nothing is added.
    if (n > 0) sink->put(text, static_cast<size_t>(n) < sizeof text ? static_cast<size_t>(n) : sizeof text - 1);
}

// Walks the format once, handing out arguments in order. The answer is the length of the text now
// in the buffer, counting what stood before start, and not the length an uncut text would have
// had.
int format_into(char* out, size_t size, size_t start, const char* format, std::span<const FormatArg> args,
                bool* truncated)
{
    Sink sink(out, size, start);
    size_t next_arg = 0;
    const char* p = format != nullptr ? format : "";
    while (*p != '\0') {
        if (*p != '%') {
            const char* run = std::strchr(p, '%');
            const size_t n = run != nullptr ? static_cast<size_t>(run - p) : std::strlen(p);
            sink.put(p, n);
            p += n;
            continue;
        }
        if (p[1] == '%') {
            sink.put("%", 1);
            p += 2;
            continue;
        }
        ConversionSpec spec{};
        const bool wanted = parse_conversion(p, &spec);
        const bool is_text = spec.letter == 's';
        // An argument is used up only when its kind fits. With the single int 7, "%s %d" gives "%s
        // 7": the "%s" stays as text and the 7 waits for "%d".
        if (wanted && next_arg < args.size() &&
            args[next_arg].kind == (is_text ? FormatArg::kString : FormatArg::kInt)) {
            const FormatArg& arg = args[next_arg++];
            if (is_text)
                render_string(&sink, spec, arg.string_value);
            else
                render_integer(&sink, spec, arg.int_value);
            p += spec.length;
            continue;
        }
        // Not rendered: the '%' stands for itself and the characters after it follow as plain text.
        sink.put("%", 1);
        ++p;
    }
    sink.finish();
    if (truncated != nullptr) *truncated = sink.cut();
    return static_cast<int>(sink.length());
}

}  // namespace

int checked_format(char* out, size_t size, const char* format, std::span<const FormatArg> args, bool* truncated)
{
    return format_into(out, size, 0, format, args, truncated);
}

int checked_format_append(char* out, size_t size, const char* format, std::span<const FormatArg> args,
                          bool* truncated)
{
    if (out == nullptr || size == 0) return format_into(out, size, 0, format, args, truncated);
    // The search is bounded by size, so a buffer without a terminator is not read past its end.
    const void* end = std::memchr(out, '\0', size);
    if (end == nullptr) {
        // A full buffer with no terminator loses its last byte to one, and nothing is appended; a
        // format that is not empty then counts as truncated.
        out[size - 1] = '\0';
        if (truncated != nullptr) *truncated = format != nullptr && format[0] != '\0';
        return static_cast<int>(size - 1);
    }
    return format_into(out, size, static_cast<size_t>(static_cast<const char*>(end) - out), format, args,
                       truncated);
}

// Lists the argument kinds a format takes, using the same parser as the rendering: "%s has %5d of
// %c" gives "sdd" and answers 3.
int format_conversion_signature(const char* format, char* out, size_t size)
{
    size_t count = 0;
    bool stray = false;
    const char* p = format != nullptr ? format : "";
    while (*p != '\0') {
        if (*p != '%') {
            ++p;
            continue;
        }
        if (p[1] == '%') {
            p += 2;
            continue;
        }
        ConversionSpec spec{};
        // A '%' that starts no readable conversion makes the answer -1, but the scan goes on and
        // out still receives the letters of the others.
        if (!parse_conversion(p, &spec)) {
            stray = true;
            ++p;
            continue;
        }
        // Letters past the buffer are dropped while count goes on, so an answer of size or more
        // means that out is incomplete.
        if (out != nullptr && count + 1 < size) out[count] = spec.letter == 's' ? 's' : 'd';
        ++count;
        p += spec.length;
    }
    if (out != nullptr && size > 0) out[count < size ? count : size - 1] = '\0';
    return stray ? -1 : static_cast<int>(count);
}
