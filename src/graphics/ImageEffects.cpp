#include "graphics/ImageEffects.h"

#include "graphics/BlockAverage.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Inside the program these loops, built as plain SSE2, ran four to five times slower
// than the same code on its own (a 240 × 135 blur: 1.37 against 0.27 ms); built with
// VEX encoding for AVX2 they run at full speed in both. Where the processor has AVX2
// that copy is picked when the program loads; the SSE2 build stays for the others.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__linux__)
#define VECTOR_LOOP [[gnu::target_clones("avx2", "default")]]
#else
#define VECTOR_LOOP
#endif

namespace {

// Sizes of three box filters whose succession approximates a Gaussian.
std::array<int, 3> boxSizes(double sigma)
{
    constexpr int n = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = (12 * sigma * sigma - n * lower * lower - 4.0 * n * lower - 3.0 * n) / (-4.0 * lower - 4);
    const int count = static_cast<int>(std::lround(m));
    std::array<int, 3> sizes {};
    for (int i = 0; i < n; ++i)
        sizes[static_cast<std::size_t>(i)] = i < count ? lower : upper;
    return sizes;
}

#if defined(__SSE2__)
// A pixel's four channels as four 32-bit lanes, and back.
inline __m128i channels(std::uint32_t pixel)
{
    const __m128i zero = _mm_setzero_si128();
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(pixel)), zero), zero);
}

// Sums of an odd window over its size, rounded: never a tie, so the float rounding
// agrees with the integer one.
inline std::uint32_t averagePixel(__m128i sums, __m128 reciprocal)
{
    const __m128i average = _mm_cvtps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(sums), reciprocal));
    const __m128i narrow = _mm_packs_epi32(average, average);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(narrow, narrow)));
}
#endif

// One box pass of radius r along lines of `length` pixels, `count` lines, with the
// given strides; edges are extended.
VECTOR_LOOP
void boxPass(const std::uint32_t* in, std::uint32_t* out, int length, int count, int step, int lineStep, int r)
{
    if (r <= 0) {
        for (int line = 0; line < count; ++line)
            for (int i = 0; i < length; ++i)
                out[line * lineStep + i * step] = in[line * lineStep + i * step];
        return;
    }
    const std::uint32_t window = static_cast<std::uint32_t>(2 * r + 1);
#if defined(__SSE2__)
    const __m128 inverse = _mm_set1_ps(1.0f / static_cast<float>(window));
#else
    // Division by the window as a multiplication: exact for sums below 2^32 / window,
    // far above 255 × window for any radius a picture is blurred with.
    const std::uint64_t reciprocal = ((std::uint64_t {1} << 32) + window - 1) / window;
    const auto average = [&](std::uint32_t sum) {
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(sum + window / 2) * reciprocal) >> 32);
    };
#endif
    // A line with its edge pixels repeated r times on either side, so that the sliding
    // window never needs a bounds check.
    std::vector<std::uint32_t> padded(static_cast<std::size_t>(length + 2 * r + 1));
    for (int line = 0; line < count; ++line) {
        const std::uint32_t* src = in + static_cast<std::ptrdiff_t>(line) * lineStep;
        std::uint32_t* dst = out + static_cast<std::ptrdiff_t>(line) * lineStep;
        for (int i = 0; i < r; ++i)
            padded[static_cast<std::size_t>(i)] = src[0];
        for (int i = 0; i < length; ++i)
            padded[static_cast<std::size_t>(r + i)] = src[static_cast<std::ptrdiff_t>(i) * step];
        const std::uint32_t last = src[static_cast<std::ptrdiff_t>(length - 1) * step];
        for (int i = r + length; i < length + 2 * r + 1; ++i)
            padded[static_cast<std::size_t>(i)] = last;

        std::uint32_t sum[4] = {0, 0, 0, 0};
        for (int i = 0; i < static_cast<int>(window); ++i) {
            const std::uint32_t p = padded[static_cast<std::size_t>(i)];
            for (int c = 0; c < 4; ++c)
                sum[c] += (p >> (8 * c)) & 0xff;
        }
        const std::uint32_t* leaving = padded.data();
        const std::uint32_t* entering = padded.data() + window;
#if defined(__SSE2__)
        __m128i sums = _mm_setr_epi32(static_cast<int>(sum[0]), static_cast<int>(sum[1]), static_cast<int>(sum[2]),
                                      static_cast<int>(sum[3]));
        for (int i = 0; i < length; ++i) {
            dst[static_cast<std::ptrdiff_t>(i) * step] = averagePixel(sums, inverse);
            sums = _mm_sub_epi32(_mm_add_epi32(sums, channels(entering[i])), channels(leaving[i]));
        }
#else
        for (int i = 0; i < length; ++i) {
            std::uint32_t pixel = 0;
            for (int c = 0; c < 4; ++c)
                pixel |= average(sum[c]) << (8 * c);
            dst[static_cast<std::ptrdiff_t>(i) * step] = pixel;
            const std::uint32_t gone = leaving[i];
            const std::uint32_t come = entering[i];
            for (int c = 0; c < 4; ++c)
                sum[c] = sum[c] + ((come >> (8 * c)) & 0xff) - ((gone >> (8 * c)) & 0xff);
        }
#endif
    }
}

// The same pass down the columns, a row at a time: sums of every column slide together,
// so memory is read in order instead of a stride apart.
VECTOR_LOOP
void boxPassDown(const std::uint32_t* in, std::uint32_t* out, int width, int height, int stride, int r)
{
    if (r <= 0) {
        boxPass(in, out, width, height, 1, stride, 0);
        return;
    }
    const std::uint32_t window = static_cast<std::uint32_t>(2 * r + 1);
#if defined(__SSE2__)
    const __m128 inverse = _mm_set1_ps(1.0f / static_cast<float>(window));
#else
    const std::uint64_t reciprocal = ((std::uint64_t {1} << 32) + window - 1) / window;
#endif
    const auto row = [&](int y) { return in + static_cast<std::ptrdiff_t>(std::clamp(y, 0, height - 1)) * stride; };
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(width) * 4, 0);
    for (int y = -r; y <= r; ++y) {
        const std::uint32_t* line = row(y);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
                sums[static_cast<std::size_t>(x) * 4 + static_cast<std::size_t>(c)] += (line[x] >> (8 * c)) & 0xff;
    }
    for (int y = 0; y < height; ++y) {
        std::uint32_t* target = out + static_cast<std::ptrdiff_t>(y) * stride;
        const std::uint32_t* gone = row(y - r);
        const std::uint32_t* come = row(y + r + 1);
#if defined(__SSE2__)
        for (int x = 0; x < width; ++x) {
            auto* sum = reinterpret_cast<__m128i*>(&sums[static_cast<std::size_t>(x) * 4]);
            const __m128i current = _mm_loadu_si128(sum);
            target[x] = averagePixel(current, inverse);
            _mm_storeu_si128(sum, _mm_sub_epi32(_mm_add_epi32(current, channels(come[x])), channels(gone[x])));
        }
#else
        for (int x = 0; x < width; ++x) {
            std::uint32_t* sum = &sums[static_cast<std::size_t>(x) * 4];
            std::uint32_t pixel = 0;
            for (int c = 0; c < 4; ++c) {
                pixel |= static_cast<std::uint32_t>((static_cast<std::uint64_t>(sum[c] + window / 2) * reciprocal) >> 32)
                         << (8 * c);
                sum[c] = sum[c] + ((come[x] >> (8 * c)) & 0xff) - ((gone[x] >> (8 * c)) & 0xff);
            }
            target[x] = pixel;
        }
#endif
    }
}

// Where each target pixel of a line of `to` pixels takes its colour from a line of
// `from`: the two nearest source pixels and the weight of the second, in 256ths.
struct Tap {
    int first;
    int second;
    std::uint32_t weight;
};

std::vector<Tap> tapsFor(int from, int to)
{
    std::vector<Tap> taps(static_cast<std::size_t>(to));
    for (int i = 0; i < to; ++i) {
        const double at = std::clamp((i + 0.5) * from / to - 0.5, 0.0, from - 1.0);
        const int first = static_cast<int>(at);
        taps[static_cast<std::size_t>(i)]
            = {first, std::min(first + 1, from - 1), static_cast<std::uint32_t>((at - first) * 256)};
    }
    return taps;
}

// a and b mixed, b weighing w/256; two channels at a time, 16 bits apart.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t w)
{
    const std::uint32_t v = 256 - w;
    const std::uint32_t redBlue = (((a & 0x00ff00ffu) * v + (b & 0x00ff00ffu) * w) >> 8) & 0x00ff00ffu;
    const std::uint32_t alphaGreen = ((((a >> 8) & 0x00ff00ffu) * v + ((b >> 8) & 0x00ff00ffu) * w) >> 8) & 0x00ff00ffu;
    return redBlue | alphaGreen << 8;
}

// Every channel of x times a/255, rounded.
inline std::uint32_t scaled(std::uint32_t x, std::uint32_t a)
{
    std::uint32_t redBlue = (x & 0x00ff00ffu) * a;
    redBlue = ((redBlue + ((redBlue >> 8) & 0x00ff00ffu) + 0x00800080u) >> 8) & 0x00ff00ffu;
    std::uint32_t alphaGreen = ((x >> 8) & 0x00ff00ffu) * a;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0x00ff00ffu) + 0x00800080u) & 0xff00ff00u;
    return redBlue | alphaGreen;
}

// The loops below run once per pixel of a composed background, half a million times a
// showing; SSE2, which every x86-64 processor has, does four pixels at a time with the
// same arithmetic, to the bit, as the plain loops that finish each line.
#if defined(__SSE2__)
inline __m128i widenLow(__m128i pixels)
{
    return _mm_unpacklo_epi8(pixels, _mm_setzero_si128());
}

inline __m128i widenHigh(__m128i pixels)
{
    return _mm_unpackhi_epi8(pixels, _mm_setzero_si128());
}

// a × (256 − w) + b × w, over 256, channel by channel (16-bit lanes).
inline __m128i mixWide(__m128i a, __m128i b, __m128i keep, __m128i take)
{
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, keep), _mm_mullo_epi16(b, take)), 8);
}

inline __m128i loadPixels(const std::uint32_t* at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

inline void storePixels(std::uint32_t* at, __m128i pixels)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), pixels);
}
#endif

// out = upper and lower mixed, lower weighing w/256.
VECTOR_LOOP
void mixLines(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t w, std::uint32_t opaque,
              std::uint32_t* out, int count)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i keep = _mm_set1_epi16(static_cast<short>(256 - w));
    const __m128i take = _mm_set1_epi16(static_cast<short>(w));
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(opaque));
    for (; x + 4 <= count; x += 4) {
        const __m128i a = _mm_or_si128(loadPixels(upper + x), alpha);
        const __m128i b = _mm_or_si128(loadPixels(lower + x), alpha);
        storePixels(out + x, _mm_packus_epi16(mixWide(widenLow(a), widenLow(b), keep, take),
                                              mixWide(widenHigh(a), widenHigh(b), keep, take)));
    }
#endif
    for (; x < count; ++x)
        out[x] = mix(upper[x] | opaque, lower[x] | opaque, w);
}

// A line twice as wide: the taps a bilinear enlargement by two gives, a quarter of the
// neighbour on the side of each target pixel, the edge pixels repeated.
VECTOR_LOOP
void doubleLine(const std::uint32_t* line, int count, std::uint32_t* out)
{
    const auto left = [&](int i) { return mix(line[std::max(i - 1, 0)], line[i], i > 0 ? 192 : 0); };
    const auto right = [&](int i) { return mix(line[i], line[std::min(i + 1, count - 1)], i + 1 < count ? 64 : 0); };
    out[0] = left(0);
    out[1] = right(0);
    int i = 1;
#if defined(__SSE2__)
    const __m128i quarter = _mm_set1_epi16(64);
    const __m128i rest = _mm_set1_epi16(192);
    for (; i + 5 <= count; i += 4) {
        const __m128i before = loadPixels(line + i - 1);
        const __m128i at = loadPixels(line + i);
        const __m128i after = loadPixels(line + i + 1);
        const __m128i even = _mm_packus_epi16(mixWide(widenLow(before), widenLow(at), quarter, rest),
                                              mixWide(widenHigh(before), widenHigh(at), quarter, rest));
        const __m128i odd = _mm_packus_epi16(mixWide(widenLow(at), widenLow(after), rest, quarter),
                                             mixWide(widenHigh(at), widenHigh(after), rest, quarter));
        storePixels(out + 2 * i, _mm_unpacklo_epi32(even, odd));
        storePixels(out + 2 * i + 4, _mm_unpackhi_epi32(even, odd));
    }
#endif
    for (; i < count; ++i) {
        out[2 * i] = left(i);
        out[2 * i + 1] = right(i);
    }
}

// out = overlay over out, both premultiplied.
VECTOR_LOOP
void layOver(const std::uint32_t* overlay, std::uint32_t* out, int count)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i full = _mm_set1_epi16(255);
    const __m128i half = _mm_set1_epi16(0x80);
    const auto under = [&](__m128i top, __m128i below) {
        // Each pixel's alpha in all four of its lanes, then the part of `below` it lets through.
        __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(top, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        __m128i t = _mm_mullo_epi16(below, _mm_sub_epi16(full, alpha));
        t = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half), 8);
        return _mm_add_epi16(t, top);
    };
    for (; x + 4 <= count; x += 4) {
        const __m128i top = loadPixels(overlay + x);
        const __m128i below = loadPixels(out + x);
        storePixels(out + x, _mm_packus_epi16(under(widenLow(top), widenLow(below)),
                                              under(widenHigh(top), widenHigh(below))));
    }
#endif
    for (; x < count; ++x)
        out[x] = overlay[x] + scaled(out[x], 255 - (overlay[x] >> 24));
}

} // namespace

namespace image_effects {

bool isPlain32(const QImage& image)
{
    return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32_Premultiplied;
}

QImage plain32(const QImage& image)
{
    return isPlain32(image) ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

namespace {

// Noise of one step, −1, 0 or +1, for each pixel of a 64 × 64 tile, split into what it
// adds and what it takes away so that four pixels take it with two saturating steps.
// The tile repeats: at one step of 255, no pattern of it can be seen.
struct DitherTile {
    static constexpr int side = 64;
    std::array<std::uint32_t, side * side> add {};
    std::array<std::uint32_t, side * side> take {};
};

const DitherTile& ditherTile()
{
    static const DitherTile tile = [] {
        DitherTile made;
        for (int y = 0; y < DitherTile::side; ++y) {
            for (int x = 0; x < DitherTile::side; ++x) {
                // A well-mixed hash of the position.
                auto h = static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ (static_cast<std::uint32_t>(y) + 0x7F4A7C15u) * 0x85EBCA77u;
                h ^= h >> 16;
                h *= 0x7FEB352Du;
                h ^= h >> 15;
                h *= 0x846CA68Bu;
                h ^= h >> 16;
                const int step = static_cast<int>(h % 3) - 1;
                const std::size_t at = static_cast<std::size_t>(y * DitherTile::side + x);
                (step > 0 ? made.add : made.take)[at] = step != 0 ? 0x00010101u : 0;
            }
        }
        return made;
    }();
    return tile;
}

// Row `y` of `out`, opaque, moved by the tile's noise, each channel held within 0..255.
VECTOR_LOOP
void ditherLine(std::uint32_t* out, int count, int y)
{
    const DitherTile& tile = ditherTile();
    const std::size_t row = static_cast<std::size_t>(y % DitherTile::side) * DitherTile::side;
    const std::uint32_t* add = tile.add.data() + row;
    const std::uint32_t* take = tile.take.data() + row;
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= count; x += 4) {
        const int at = x % DitherTile::side; // four at a time never cross the tile's edge
        const __m128i moved = _mm_subs_epu8(_mm_adds_epu8(loadPixels(out + x), loadPixels(add + at)),
                                            loadPixels(take + at));
        storePixels(out + x, moved);
    }
#endif
    for (; x < count; ++x) {
        const int at = x % DitherTile::side;
        std::uint32_t pixel = out[x];
        for (int shift = 0; shift < 24; shift += 8) {
            const int channel = static_cast<int>((pixel >> shift) & 0xffu);
            const int moved = std::clamp(channel + static_cast<int>((add[at] >> shift) & 1u)
                                             - static_cast<int>((take[at] >> shift) & 1u),
                                         0, 255);
            pixel = (pixel & ~(0xffu << shift)) | static_cast<std::uint32_t>(moved) << shift;
        }
        out[x] = pixel;
    }
}

// Row `tap` of `source` (`sourceWidth` wide) enlarged to `width` into `target`, through
// `line` for the source's width.
void enlargeRow(const QImage& source, const Tap& tap, std::uint32_t opaque, const std::vector<Tap>& across,
                std::vector<std::uint32_t>& line, std::uint32_t* target, int width)
{
    const int sourceWidth = source.width();
    mixLines(reinterpret_cast<const std::uint32_t*>(source.constScanLine(tap.first)),
             reinterpret_cast<const std::uint32_t*>(source.constScanLine(tap.second)), tap.weight, opaque, line.data(),
             sourceWidth);
    if (width == 2 * sourceWidth) {
        doubleLine(line.data(), sourceWidth, target);
        return;
    }
    for (int x = 0; x < width; ++x) {
        const Tap& t = across[static_cast<std::size_t>(x)];
        target[x] = mix(line[static_cast<std::size_t>(t.first)], line[static_cast<std::size_t>(t.second)], t.weight);
    }
}

} // namespace

bool enlargeInto(const QImage& source, QImage& out, const QImage* overlay, Finish finish)
{
    if (source.isNull() || out.isNull() || !isPlain32(source) || !isPlain32(out)
        || (overlay != nullptr
            && (overlay->isNull() || overlay->width() > out.width() || overlay->height() > out.height()
                || overlay->format() != QImage::Format_ARGB32_Premultiplied)))
        return false;
    const int width = out.width();
    const int sourceWidth = source.width();
    const std::vector<Tap> down = tapsFor(source.height(), out.height());
    // Twice as wide, the common case, has fixed weights; other widths look theirs up.
    const std::vector<Tap> across = width == 2 * sourceWidth ? std::vector<Tap> {} : tapsFor(sourceWidth, width);
    // RGB32's unused top byte may hold anything; as a source it counts as opaque.
    const std::uint32_t opaque = source.format() == QImage::Format_RGB32 ? 0xff000000u : 0;
    std::vector<std::uint32_t> line(static_cast<std::size_t>(sourceWidth));

    // An overlay smaller than `out` is enlarged the same way, row by row, on the way.
    const bool overlayEnlarged = overlay != nullptr && overlay->size() != out.size();
    std::vector<Tap> overlayDown;
    std::vector<Tap> overlayAcross;
    std::vector<std::uint32_t> overlayLine;
    std::vector<std::uint32_t> overlayRow;
    if (overlayEnlarged) {
        overlayDown = tapsFor(overlay->height(), out.height());
        if (width != 2 * overlay->width())
            overlayAcross = tapsFor(overlay->width(), width);
        overlayLine.resize(static_cast<std::size_t>(overlay->width()));
        overlayRow.resize(static_cast<std::size_t>(width));
    }

    for (int y = 0; y < out.height(); ++y) {
        auto* target = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
        enlargeRow(source, down[static_cast<std::size_t>(y)], opaque, across, line, target, width);
        if (overlayEnlarged) {
            enlargeRow(*overlay, overlayDown[static_cast<std::size_t>(y)], 0, overlayAcross, overlayLine,
                       overlayRow.data(), width);
            layOver(overlayRow.data(), target, width);
        } else if (overlay != nullptr) {
            layOver(reinterpret_cast<const std::uint32_t*>(overlay->constScanLine(y)), target, width);
        }
        if (finish == Finish::dithered)
            ditherLine(target, width, y);
    }
    return true;
}

QImage reduce(const QImage& image, int factor, int rowStep)
{
    if (image.isNull() || factor < 1 || factor > maxReduction || image.width() < factor || image.height() < factor)
        return {};
    const QImage source = plain32(image);
    QImage reduced(source.width() / factor, source.height() / factor, QImage::Format_ARGB32_Premultiplied);
    block_average::reduceInto(reinterpret_cast<const std::uint32_t*>(source.constBits()), source.width(), source.height(),
               source.bytesPerLine() / 4, factor, reinterpret_cast<std::uint32_t*>(reduced.bits()),
               reduced.bytesPerLine() / 4, rowStep);
    return reduced;
}

void blur(QImage& image, double sigma)
{
    std::vector<std::uint32_t> scratch;
    blur(image, sigma, scratch);
}

void blur(QImage& image, double sigma, std::vector<std::uint32_t>& scratch)
{
    if (sigma <= 0 || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = image.width();
    const int height = image.height();
    const int stride = static_cast<int>(image.bytesPerLine() / 4);
    auto* pixels = reinterpret_cast<std::uint32_t*>(image.bits());
    scratch.resize(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height));
    for (const int size : boxSizes(sigma)) {
        const int r = (size - 1) / 2;
        boxPass(pixels, scratch.data(), width, height, 1, stride, r);
        boxPassDown(scratch.data(), pixels, width, height, stride, r);
    }
}

QImage shadow(const QImage& source, double sigma, const QColor& color, int margin)
{
    QImage canvas(source.width() + 2 * margin, source.height() + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(1);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        QImage plain = source;
        plain.setDevicePixelRatio(1);
        painter.drawImage(margin, margin, plain);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(canvas.rect(), color);
    }
    blur(canvas, sigma);
    canvas.setDevicePixelRatio(source.devicePixelRatio());
    return canvas;
}

QImage brightness(const QImage& source, double amount)
{
    QImage result = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int delta = static_cast<int>(std::lround(amount * 255));
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const std::uint32_t p = line[x];
            const int a = static_cast<int>(p >> 24);
            if (a == 0)
                continue;
            // Premultiplied: the shift of a component scales with the pixel's coverage.
            const int shift = delta * a / 255;
            std::uint32_t out = p & 0xff000000u;
            for (int c = 0; c < 3; ++c) {
                const int v = std::clamp(static_cast<int>((p >> (8 * c)) & 0xff) + shift, 0, a);
                out |= static_cast<std::uint32_t>(v) << (8 * c);
            }
            line[x] = out;
        }
    }
    return result;
}

} // namespace image_effects
