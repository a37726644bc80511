#include "document/mapgeometryfile.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <functional>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "document/map.h"
#include "document/mapstorage.h"
#include "toolkit/atomicfile.h"
#include "toolkit/progress.h"
#include "toolkit/regularfile.h"

namespace mapedit {

namespace {

constexpr char kMagic[8] = {'O', 'R', 'V', 'O', 'G', 'E', 'O', '\x1A'};
constexpr quint16 kLayoutVersion = 1;
constexpr qsizetype kHeaderSize = 24;
constexpr qsizetype kWallRecordSize = 25;
// Runs shorter than this are cheaper inside a literal.
constexpr qint64 kMinRun = 3;

// ---- CRC-32 (the zlib polynomial), eight bytes at a time ----

struct CrcTables {
    std::array<std::array<quint32, 256>, 8> t{};
    CrcTables() {
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        for (quint32 i = 0; i < 256; ++i) {
            for (int k = 1; k < 8; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
        }
    }
};

}  // namespace

namespace {

// The sum by tables, for machines without carry-less multiplication and for the bytes either
// side of what it folds. c is the running register, not inverted.
quint32 crcByTables(quint32 c, const uchar* p, qsizetype size) {
    static const CrcTables tables;
    const auto& t = tables.t;
    while (size >= 8) {
        const quint32 a = c ^ qFromLittleEndian<quint32>(p);
        const quint32 b = qFromLittleEndian<quint32>(p + 4);
        c = t[7][a & 0xFF] ^ t[6][(a >> 8) & 0xFF] ^ t[5][(a >> 16) & 0xFF] ^ t[4][a >> 24] ^
            t[3][b & 0xFF] ^ t[2][(b >> 8) & 0xFF] ^ t[1][(b >> 16) & 0xFF] ^ t[0][b >> 24];
        p += 8;
        size -= 8;
    }
    while (size-- > 0) c = t[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    return c;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MAPEDIT_CRC_FOLD 1
// Folds 64 bytes at a time with carry-less multiplication (the method of Gopal et al., "Fast
// CRC computation for generic polynomials using PCLMULQDQ"), several times the speed of the
// tables: the sum is a large part of reading a map. size is at least 64 and a multiple of 16.
// x folded over 128 bits by the constants k, added to next.
__attribute__((target("pclmul,sse4.1"))) inline __m128i foldInto(__m128i x, __m128i k,
                                                                 __m128i next) {
    const __m128i lo = _mm_clmulepi64_si128(x, k, 0x00);
    const __m128i hi = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(hi, lo), next);
}

__attribute__((target("pclmul,sse4.1"))) quint32 crcByFolding(quint32 c, const uchar* p,
                                                              qsizetype size) {
    alignas(16) static const quint64 k1k2[] = {0x0154442bd4, 0x01c6e41596};
    alignas(16) static const quint64 k3k4[] = {0x01751997d0, 0x00ccaa009e};
    alignas(16) static const quint64 k5k0[] = {0x0163cd6124, 0x0000000000};
    alignas(16) static const quint64 poly[] = {0x01db710641, 0x01f7011641};
    const auto load = [](const uchar* at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    };
    __m128i x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(c)));
    __m128i x2 = load(p + 16), x3 = load(p + 32), x4 = load(p + 48);
    __m128i x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(k1k2));
    p += 64;
    size -= 64;
    while (size >= 64) {
        x1 = foldInto(x1, x0, load(p));
        x2 = foldInto(x2, x0, load(p + 16));
        x3 = foldInto(x3, x0, load(p + 32));
        x4 = foldInto(x4, x0, load(p + 48));
        p += 64;
        size -= 64;
    }
    x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(k3k4));
    x1 = foldInto(x1, x0, x2);
    x1 = foldInto(x1, x0, x3);
    x1 = foldInto(x1, x0, x4);
    while (size >= 16) {
        x1 = foldInto(x1, x0, load(p));
        p += 16;
        size -= 16;
    }
    // 128 bits to 64, then Barrett's reduction to 32.
    __m128i x5 = _mm_clmulepi64_si128(x1, x0, 0x10);
    const __m128i mask = _mm_setr_epi32(~0, 0, ~0, 0);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x5);
    x0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(k5k0));
    x5 = _mm_srli_si128(x1, 4);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, mask), x0, 0x00), x5);
    x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(poly));
    x5 = _mm_and_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, mask), x0, 0x10), mask);
    x1 = _mm_xor_si128(x1, _mm_clmulepi64_si128(x5, x0, 0x00));
    return static_cast<quint32>(_mm_extract_epi32(x1, 1));
}

bool canFold() {
    static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return can;
}
#endif

}  // namespace

quint32 GeometryChecksum(const char* data, qsizetype size, quint32 before) {
    quint32 c = before ^ 0xFFFFFFFFu;
    auto p = reinterpret_cast<const uchar*>(data);
#ifdef MAPEDIT_CRC_FOLD
    if (size >= 64 && canFold()) {
        const qsizetype folded = size & ~qsizetype(15);
        c = crcByFolding(c, p, folded);
        p += folded;
        size -= folded;
    }
#endif
    return crcByTables(c, p, size) ^ 0xFFFFFFFFu;
}

namespace {

// ---- writing ----

// Bytes appended through a pointer into room made ahead, not an append per value: a column
// of short runs and literals puts a few bytes at a time.
class Writer {
public:
    explicit Writer(qsizetype reserve) : out_(reserve, Qt::Uninitialized) {}
    void bytes(const char* p, qsizetype n) { memcpy(grow(n), p, static_cast<size_t>(n)); }
    void u8(quint8 v) { *grow(1) = static_cast<char>(v); }
    void u16(quint16 v) { qToLittleEndian(v, grow(2)); }
    void u32(quint32 v) { qToLittleEndian(v, grow(4)); }
    void varint(quint64 v) {
        char* out = grow(10);
        qsizetype n = 0;
        while (v >= 0x80) {
            out[n++] = static_cast<char>(v | 0x80);
            v >>= 7;
        }
        out[n++] = static_cast<char>(v);
        size_ -= 10 - n;
    }
    void value(quint32 v, int width) {
        if (width == 1)
            u8(static_cast<quint8>(v));
        else if (width == 2)
            u16(static_cast<quint16>(v));
        else
            u32(v);
    }
    // Room for n more bytes at the end, to be filled through the pointer. With a sink, what
    // is held is handed on first.
    char* grow(qsizetype n) {
        if (n > out_.size() - size_) {
            if (sink_) flush();
            if (n > out_.size() - size_) makeRoom(n);
        }
        char* at = out_.data() + size_;
        size_ += n;
        return at;
    }
    // The bytes written; writing may go on after.
    const QByteArray& data() {
        out_.resize(size_);
        return out_;
    }
    // From now on the bytes go to sink whenever a piece is full, not into data(); the sink's
    // false is kept and ends the handing on.
    void streamTo(std::function<bool(const char*, qsizetype)> sink) {
        flush();
        sink_ = std::move(sink);
        out_.resize(kSinkPiece + kSinkSlack);
    }
    // Hands on what is held; false once the sink failed.
    bool flush() {
        if (sink_ && size_ > 0 && sinkOk_) sinkOk_ = sink_(out_.constData(), size_);
        if (sink_) size_ = 0;
        return sinkOk_;
    }
    bool sinkOk() const { return sinkOk_; }

    // The bytes handed to a sink at a time: small enough to be still in the processor's cache
    // when the checksum and the system's copy read them.
    static constexpr qsizetype kSinkPiece = qsizetype(256) << 10;
    static constexpr qsizetype kSinkSlack = 64;

private:
    void makeRoom(qsizetype n) { out_.resize(qMax(size_ + n, size_ + size_ / 2 + 64)); }

    QByteArray out_;  // size_ bytes written, the rest room
    qsizetype size_ = 0;
    std::function<bool(const char*, qsizetype)> sink_;
    bool sinkOk_ = true;
};

constexpr quint32 kUnused = 0xFFFFFFFFu;

// New indices for the table entries a column uses, in order of first use: entries left over
// from edits are dropped and the file's tables hold only what the squares refer to.
struct Remap {
    std::vector<quint32> newIndex;
    std::vector<quint32> used;  // old indices, in new order
    // Every entry is numbered before the columns are written; a column that meets one left
    // out sets missed.
    bool missed = false;
    explicit Remap(quint32 tableSize) : newIndex(tableSize, kUnused) {}
    // A table of fewer than 256 entries is written with one-byte indices however few are
    // used; the new index 255, which it never gives, stands for one not numbered.
    bool small() const { return newIndex.size() < 0x100u; }
    void mark(quint32 old) {
        if (newIndex[old] == kUnused) {
            newIndex[old] = static_cast<quint32>(used.size());
            used.push_back(old);
        }
    }
    void markColumn(const IndexColumn& column) {
        if (column.width() == 0) {
            mark(column.get(0));
            return;
        }
        // Every entry has its place already: nothing in this column can add one.
        if (used.size() == newIndex.size()) return;
        column.visit([&](const auto* d) { markArray(d, column.count()); });
    }

private:
    // Which entries occur is found first, with a store per square and no branch; the new ones
    // are then ordered by a scan for first uses that stops at the last of them, usually early.
    template <typename T>
    void markArray(const T* d, qint64 n) {
        std::vector<quint8> seen(newIndex.size());
        quint8* s = seen.data();
        qint64 i = 0;
        for (; i + 4 <= n; i += 4) {
            s[d[i]] = 1;
            s[d[i + 1]] = 1;
            s[d[i + 2]] = 1;
            s[d[i + 3]] = 1;
        }
        for (; i < n; ++i) s[d[i]] = 1;
        size_t fresh = 0;
        for (size_t v = 0; v < seen.size(); ++v) fresh += s[v] && newIndex[v] == kUnused;
        for (i = 0; fresh > 0; ++i) {
            if (newIndex[d[i]] == kUnused) {
                mark(d[i]);
                --fresh;
            }
        }
    }
};

// Whether the 16 bytes at d are all equal to d[0].
inline bool sameSixteen(const quint8* d) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(d[0])))) == 0xFFFF;
#else
    return std::all_of(d + 1, d + 16, [&](quint8 b) { return b == d[0]; });
#endif
}

// The array of a column of one-byte indices.
const quint8* bytesOf(const IndexColumn& column) {
    const quint8* bytes = nullptr;
    column.visit([&](const auto* d) {
        if constexpr (sizeof(*d) == 1) bytes = d;
    });
    return bytes;
}

// The one-byte indices d[0, n) holds; sixteen equal ones, as in a run, cost one comparison.
void seenBytes(const quint8* d, qint64 n, std::array<bool, 256>& seen) {
    qint64 i = 0;
    for (; i + 16 <= n; i += 16) {
        if (sameSixteen(d + i)) {
            seen[d[i]] = true;
            continue;
        }
        for (int k = 0; k < 16; ++k) seen[d[i + k]] = true;
    }
    for (; i < n; ++i) seen[d[i]] = true;
}

// Numbers the entries of d[0, n) not numbered yet, in order of first use, until the remap
// holds `until` entries; whether it does.
bool numberBytesUntil(const quint8* d, qint64 n, Remap& remap, size_t until) {
    qint64 i = 0;
    while (remap.used.size() < until && i < n) {
        if (i + 16 <= n && sameSixteen(d + i)) {
            remap.mark(d[i]);
            i += 16;
            continue;
        }
        const qint64 end = qMin(n, i + 16);
        for (; i < end && remap.used.size() < until; ++i) remap.mark(d[i]);
    }
    return remap.used.size() >= until;
}

#if defined(__SSE2__)
// Bit i*sizeof(T) of the mask is set where a[i] == b[i], for the 16 bytes at a and b.
template <typename T>
int equalMask(const T* a, const T* b) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    if constexpr (sizeof(T) == 1) return _mm_movemask_epi8(_mm_cmpeq_epi8(x, y));
    if constexpr (sizeof(T) == 2) return _mm_movemask_epi8(_mm_cmpeq_epi16(x, y));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(x, y));
}
#endif

// The end of the run of equal indices from `from`: the first index after it that differs,
// or n. Sixteen bytes are compared at a time: a sector column is mostly long runs.
template <typename T>
qint64 runEnd(const T* d, qint64 from, qint64 n) {
    const T v = d[from];
    qint64 j = from + 1;
    // Most runs in a column of walls are short: their end is found before the vectors pay.
    for (const qint64 near = qMin(n, from + 4); j < near; ++j) {
        if (d[j] != v) return j;
    }
#if defined(__SSE2__)
    constexpr qint64 kLanes = 16 / sizeof(T);
    alignas(16) T same[kLanes];
    std::fill(same, same + kLanes, v);
    for (; j + kLanes <= n; j += kLanes) {
        const int m = equalMask(d + j, same);
        if (m != 0xFFFF) return j + __builtin_ctz(~m) / qint64(sizeof(T));
    }
#endif
    while (j < n && d[j] == v) ++j;
    return j;
}

// The first k from `from` where kMinRun equal indices begin, or n when none does.
template <typename T>
qint64 nextRun(const T* d, qint64 from, qint64 n) {
    static_assert(kMinRun == 3, "the search compares each index with the next two");
    qint64 k = from;
    for (const qint64 near = qMin(n - 2, from + 8); k < near; ++k) {
        if (d[k] == d[k + 1] && d[k] == d[k + 2]) return k;
    }
#if defined(__SSE2__)
    constexpr qint64 kLanes = 16 / sizeof(T);
    for (; k + kLanes + 2 <= n; k += kLanes) {
        const int m = equalMask(d + k, d + k + 1) & equalMask(d + k, d + k + 2);
        if (m != 0) return k + __builtin_ctz(m) / qint64(sizeof(T));
    }
#endif
    while (k + kMinRun <= n && !(d[k] == d[k + 1] && d[k] == d[k + 2])) ++k;
    return k + kMinRun > n ? n : k;
}

// A table's new one-byte indices by old index, with kUnmapped for an entry not numbered yet
// (of a table numbered before its columns are written, all that occur are numbered).
constexpr quint8 kUnmapped = 0xFF;
using ByteMap = std::array<quint8, 256>;

// The new indices of d[0, n), Width bytes each, little-endian.
template <int Width, typename T>
void putIndices(char* out, const T* d, qint64 n, const Remap& remap) {
    for (qint64 x = 0; x < n; ++x) {
        const quint32 v = remap.newIndex[d[x]];
        if constexpr (Width == 1)
            out[x] = static_cast<char>(v);
        else if constexpr (Width == 2)
            qToLittleEndian(static_cast<quint16>(v), out + 2 * x);
        else
            qToLittleEndian(v, out + 4 * x);
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MAPEDIT_SHUFFLE_BYTES 1
// The new one-byte indices of d[0, n) for n a multiple of 16, sixteen at a time, by a table
// of at most blocks * 16 entries that d keeps below: each block of sixteen entries is one
// shuffle. Whether one of the new indices is kUnmapped.
__attribute__((target("ssse3"))) bool shuffleBytes(char* out, const quint8* d, qint64 n,
                                                   const ByteMap& map, int blocks) {
    __m128i table[8];
    for (int b = 0; b < blocks; ++b) {
        table[b] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(map.data() + 16 * b));
    }
    const __m128i low = _mm_set1_epi8(0x0F);
    const __m128i unmapped = _mm_set1_epi8(static_cast<char>(kUnmapped));
    __m128i seen = _mm_setzero_si128();
    for (qint64 x = 0; x < n; x += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
        const __m128i lo = _mm_and_si128(v, low);
        const __m128i hi = _mm_and_si128(_mm_srli_epi16(v, 4), low);
        __m128i r = _mm_shuffle_epi8(table[0], lo);
        r = _mm_and_si128(r, _mm_cmpeq_epi8(hi, _mm_setzero_si128()));
        for (int b = 1; b < blocks; ++b) {
            const __m128i in = _mm_cmpeq_epi8(hi, _mm_set1_epi8(static_cast<char>(b)));
            r = _mm_or_si128(r, _mm_and_si128(in, _mm_shuffle_epi8(table[b], lo)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), r);
        seen = _mm_or_si128(seen, _mm_cmpeq_epi8(r, unmapped));
    }
    return _mm_movemask_epi8(seen) != 0;
}

bool canShuffle() {
    static const bool can = __builtin_cpu_supports("ssse3");
    return can;
}
#endif

// The new one-byte indices of d[0, n), each below tableSize; false when one of them may not be
// numbered. checked: a new index of kUnmapped stands for one not numbered.
bool putBytes(char* out, const quint8* d, qint64 n, const ByteMap& map, quint32 tableSize,
              bool checked) {
    bool unmapped = false;
    qint64 x = 0;
#ifdef MAPEDIT_SHUFFLE_BYTES
    // Up to eight shuffles beat a load per index.
    const int blocks = static_cast<int>((qMin<quint32>(tableSize, 256) + 15) / 16);
    if (n >= 16 && blocks <= 8 && canShuffle()) {
        x = n & ~qint64(15);
        unmapped = shuffleBytes(out, d, x, map, blocks);
    }
#endif
    for (; x < n; ++x) {
        out[x] = static_cast<char>(map[d[x]]);
        unmapped |= map[d[x]] == kUnmapped;
    }
    return !checked || !unmapped;
}

// Runs of equal indices in the square order. The remap gives distinct used entries distinct
// new indices, so runs can be found on the stored indices themselves. An index the remap left
// out sets its missed.
template <int Width, typename T>
void writeRuns(Writer& w, const T* d, qint64 n, Remap& remap, ProgressMeter& meter) {
    constexpr bool kBytes = Width == 1 && sizeof(T) == 1;
    ByteMap map;
    const bool checked = remap.small();
    const auto tableSize = static_cast<quint32>(remap.newIndex.size());
    if constexpr (kBytes) {
        map.fill(kUnmapped);
        const size_t size = qMin<size_t>(remap.newIndex.size(), map.size());
        for (size_t v = 0; v < size; ++v) {
            if (remap.newIndex[v] != kUnused) map[v] = static_cast<quint8>(remap.newIndex[v]);
        }
    }
    // Literals are put a piece at a time, so the progress moves within a long one.
    constexpr qint64 kPieceIndices = qint64(16) << 10;
    qint64 i = 0;
    while (i < n) {
        meter.At(i);
        const qint64 j = runEnd(d, i, n);
        // A run over the whole column reads back as a column without an array.
        if (j - i >= kMinRun || j - i == n) {
            remap.missed |= remap.newIndex[d[i]] == kUnused;
            w.varint((quint64(j - i) << 1) | 1);
            w.value(remap.newIndex[d[i]], Width);
            i = j;
            continue;
        }
        // A literal up to the next run worth its own entry.
        const qint64 k = nextRun(d, j, n);
        w.varint(quint64(k - i) << 1);
        for (qint64 at = i; at < k; at += kPieceIndices) {
            const qint64 piece = qMin(kPieceIndices, k - at);
            char* to = w.grow(piece * Width);
            if constexpr (kBytes) {
                remap.missed |= !putBytes(to, d + at, piece, map, tableSize, checked);
            } else {
                putIndices<Width>(to, d + at, piece, remap);
            }
            meter.At(at + piece);
        }
        i = k;
    }
}

// The remap must have numbered the entries of every column before.
void writeColumn(Writer& w, const IndexColumn& column, Remap& remap, ProgressMeter& meter) {
    const int width = IndexColumn::widthFor(static_cast<quint32>(remap.used.size()));
    if (column.width() == 0) {
        remap.missed |= remap.newIndex[column.get(0)] == kUnused;
        w.varint((quint64(column.count()) << 1) | 1);
        w.value(remap.newIndex[column.get(0)], width);
        return;
    }
    column.visit([&](const auto* d) {
        if (width == 1)
            writeRuns<1>(w, d, column.count(), remap, meter);
        else if (width == 2)
            writeRuns<2>(w, d, column.count(), remap, meter);
        else
            writeRuns<4>(w, d, column.count(), remap, meter);
    });
}

// ---- reading ----

// Reads the bytes of a file in memory, or of a ByteSource through a window that holds the
// unread part of what was fetched; need(n) makes n bytes at here() readable in one piece.
class Reader {
public:
    Reader(const QByteArray& data, qsizetype end) : p_(data.constData()), end_(end), have_(end) {}
    // Bytes [from, end) of the source, whose first `from` bytes were read already.
    Reader(GeometryFile::ByteSource& source, qsizetype from, qsizetype end)
        : source_(&source), window_(kWindow, Qt::Uninitialized), end_(end), base_(from) {
        p_ = window_.constData();
    }
    qsizetype remaining() const { return end_ - pos(); }
    qsizetype pos() const { return base_ + at_; }
    // Bytes readable at here() without fetching more.
    qsizetype available() const { return have_ - at_; }
    bool need(qsizetype n) { return n <= available() || fetch(n); }
    bool skip(qsizetype n) {
        if (!need(n)) return false;
        at_ += n;
        return true;
    }
    bool u8(quint8& v) {
        if (!need(1)) return false;
        v = static_cast<quint8>(p_[at_++]);
        return true;
    }
    bool u16(quint16& v) {
        if (!need(2)) return false;
        v = qFromLittleEndian<quint16>(p_ + at_);
        at_ += 2;
        return true;
    }
    bool u32(quint32& v) {
        if (!need(4)) return false;
        v = qFromLittleEndian<quint32>(p_ + at_);
        at_ += 4;
        return true;
    }
    bool i32(qint32& v) {
        quint32 u;
        if (!u32(u)) return false;
        v = static_cast<qint32>(u);
        return true;
    }
    bool varint(quint64& v) {
        v = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            quint8 b;
            if (!u8(b)) return false;
            v |= quint64(b & 0x7F) << shift;
            if (!(b & 0x80)) return true;
        }
        return false;  // longer than any count a map can have
    }
    bool value(quint32& v, int width) {
        if (width == 1) {
            quint8 b;
            if (!u8(b)) return false;
            v = b;
            return true;
        }
        if (width == 2) {
            quint16 s;
            if (!u16(s)) return false;
            v = s;
            return true;
        }
        return u32(v);
    }
    const char* here() const { return p_ + at_; }

private:
    // Large enough that a fetch costs little beside decoding what it brings, small enough to
    // stay in the processor's cache.
    static constexpr qsizetype kWindow = qsizetype(256) << 10;

    // Keeps the unread bytes, moved to the window's start, and fetches until n are there (the
    // window grows for a text longer than itself). False when the source has fewer.
    bool fetch(qsizetype n) {
        if (!source_ || n > remaining()) return false;
        const qsizetype kept = available();
        memmove(window_.data(), p_ + at_, static_cast<size_t>(kept));
        base_ += at_;
        at_ = 0;
        have_ = kept;
        if (n > window_.size()) window_.resize(n);
        p_ = window_.constData();
        while (have_ < n) {
            const qsizetype want = qMin(window_.size() - have_, end_ - base_ - have_);
            const qsizetype got = source_->Fill(window_.data() + have_, want);
            if (got <= 0) return false;
            have_ += got;
        }
        return true;
    }

    GeometryFile::ByteSource* source_ = nullptr;
    QByteArray window_;
    const char* p_ = nullptr;
    qsizetype end_;
    qsizetype base_ = 0;  // where the window starts in the bytes
    qsizetype at_ = 0;    // the next byte, in the window
    qsizetype have_ = 0;  // bytes in the window
};

// Decodes one column of count indices below tableSize, storing each as mapped to an id of a
// table of idCount; false on any inconsistency.
// Adds how often each of n little-endian indices of width bytes, all below tableSize, occurs
// to uses. One-byte indices go to four counters each, so equal neighbours do not wait for one
// another's increment.
void countIndices(const char* bytes, qint64 n, int width, quint32 tableSize, quint64* uses) {
    if (width == 1) {
        std::array<std::array<quint32, 256>, 4> h{};
        const auto* d = reinterpret_cast<const uchar*>(bytes);
        qint64 i = 0;
        for (; i + 4 <= n; i += 4) {
            ++h[0][d[i]];
            ++h[1][d[i + 1]];
            ++h[2][d[i + 2]];
            ++h[3][d[i + 3]];
        }
        for (; i < n; ++i) ++h[0][d[i]];
        for (quint32 v = 0; v < tableSize; ++v)
            uses[v] += quint64(h[0][v]) + h[1][v] + h[2][v] + h[3][v];
        return;
    }
    for (qint64 i = 0; i < n; ++i) {
        ++uses[width == 2 ? qFromLittleEndian<quint16>(bytes + 2 * i)
                          : qFromLittleEndian<quint32>(bytes + 4 * i)];
    }
}

// uses, when given, has tableSize counters and gets how often each index occurs.
bool readColumn(Reader& r, IndexColumn& column, qint64 count, quint32 tableSize, quint32 idCount,
                ProgressMeter& meter, IdMapping mapping = {}, quint64* uses = nullptr) {
    if (tableSize == 0) return false;
    const int width = IndexColumn::widthFor(tableSize);
    quint64 header;
    if (!r.varint(header)) return false;
    // One run over the whole column: no array at all.
    if ((header & 1) && (header >> 1) == quint64(count)) {
        quint32 v;
        if (!r.value(v, width) || v >= tableSize) return false;
        column.reset(count, mapping(v));
        if (uses) uses[v] += quint64(count);
        return true;
    }
    column.allocateFor(count, idCount);
    qint64 filled = 0;
    for (bool first = true; filled < count; first = false) {
        meter.At(filled);
        if (!first && !r.varint(header)) return false;
        const quint64 length = header >> 1;
        if (length == 0 || length > quint64(count - filled)) return false;
        const auto len = static_cast<qint64>(length);
        if (header & 1) {
            quint32 v;
            if (!r.value(v, width) || v >= tableSize) return false;
            column.fill(filled, len, mapping(v));
            if (uses) uses[v] += quint64(len);
        } else {
            if (len > r.remaining() / width) return false;
            // As much at a time as the reader holds; a literal may span the whole column.
            for (qint64 at = filled, left = len; left > 0;) {
                if (!r.need(width)) return false;
                const qint64 piece = qMin(left, qint64(r.available() / width));
                if (column.copyFrom(at, r.here(), piece, width, mapping) >= tableSize) {
                    return false;
                }
                // Counted while the piece is still in the cache.
                if (uses) countIndices(r.here(), piece, width, tableSize, uses);
                r.skip(piece * width);
                at += piece;
                left -= piece;
                meter.At(at);
            }
        }
        filled += len;
    }
    return true;
}

}  // namespace

namespace GeometryFile {

namespace {

// The scale of a save: finding the used entries, then encoding and writing the six columns.
constexpr qint64 kSaveMarked = 100;
// The scale of a load: the texts, the other tables, the six columns. The file is read and
// summed on the way, a window at a time.
constexpr qint64 kLoadTexts = 100, kLoadTables = 200;
// A file held whole is summed in pieces of this size, so the progress moves meanwhile.
constexpr qsizetype kPiece = qsizetype(4) << 20;
// Magic, layout version and flags.
constexpr qsizetype kFrameHead = sizeof kMagic + 4;

}  // namespace

// ---- writing ----

struct Encoder::State {
    const MapStorage& s;
    Remap sectors, texts, walls;
    // The tables, and apart from them the columns (held here, or handed on in pieces).
    Writer w, columns;
    QByteArray joined;
    State(const MapStorage& squares)
        : s(squares),
          sectors(squares.sectorNames.size()),
          texts(squares.texts.size()),
          walls(squares.walls.size()),
          w(kHeaderSize + 64),
          columns(64) {}
};

Encoder::Encoder(const MapStorage& squares) : d_(std::make_unique<State>(squares)) {}
Encoder::~Encoder() = default;

const QByteArray& Encoder::Bytes() const {
    d_->joined = d_->w.data() + d_->columns.data();
    return d_->joined;
}

const QByteArray& Encoder::Tables() const {
    return d_->w.data();
}

const QByteArray& Encoder::Columns() const {
    return d_->columns.data();
}

void Encoder::MarkUsed(ProgressMeter& meter) {
    const MapStorage& s = d_->s;
    meter.Phase(0, kSaveMarked, kColumns);
    d_->sectors.markColumn(s.sector);
    meter.At(1);
    d_->texts.markColumn(s.text);
    for (int c = 0; c < 4; ++c) {
        meter.At(2 + c);
        d_->walls.markColumn(s.wall[c]);
    }
}

void Encoder::NumberAhead(ProgressMeter& meter) {
    const MapStorage& s = d_->s;
    meter.Phase(0, kSaveMarked, kColumns);
    // Sector names and square texts keep no counts: which a column holds is found whole,
    // then numbered in order as far as the last of them.
    const auto numberOne = [](Remap& remap, const IndexColumn& column) {
        if (remap.small() && column.width() == 1) {
            std::array<bool, 256> seen{};
            const quint8* d = bytesOf(column);
            seenBytes(d, column.count(), seen);
            numberBytesUntil(d, column.count(), remap,
                             static_cast<size_t>(std::count(seen.begin(), seen.end(), true)));
        } else {
            remap.markColumn(column);
        }
    };
    numberOne(d_->sectors, s.sector);
    meter.At(1);
    numberOne(d_->texts, s.text);
    meter.At(2);
    // The wall settings count the walls that hold them: the columns are read only until as
    // many settings were met.
    Remap& walls = d_->walls;
    bool bytes = walls.small();
    for (const IndexColumn& column : s.wall) bytes = bytes && column.width() <= 1;
    size_t expected = 0;
    for (quint32 id = 0; bytes && id < s.walls.size(); ++id) {
        expected += s.walls.holds(id) && s.walls.record(id).uses > 0;
    }
    for (int c = 0; c < 4; ++c) {
        meter.At(2 + c);
        const IndexColumn& column = s.wall[c];
        if (!bytes) {
            walls.markColumn(column);
        } else if (column.width() == 0) {
            walls.mark(column.get(0));
        } else if (numberBytesUntil(bytesOf(column), column.count(), walls, expected)) {
            break;
        }
    }
}

void Encoder::WriteTables() {
    const MapStorage& s = d_->s;
    const Remap &sectors = d_->sectors, &texts = d_->texts, &walls = d_->walls;
    std::vector<QString> strings;
    QHash<QString, quint32> stringIndex;
    const auto str = [&](const QString& text) {
        const auto it = stringIndex.constFind(text);
        if (it != stringIndex.constEnd()) return it.value();
        const auto i = static_cast<quint32>(strings.size());
        strings.push_back(text);
        stringIndex.insert(text, i);
        return i;
    };
    std::vector<quint32> sectorRefs, textRefs;
    for (quint32 old : sectors.used) sectorRefs.push_back(str(s.sectorNames.at(old)));
    for (quint32 old : texts.used) {
        textRefs.push_back(str(s.texts.at(old).Label));
        textRefs.push_back(str(s.texts.at(old).Script));
    }
    // The settings' texts are few; each is looked up once.
    std::vector<quint32> wallTextRefs(s.walls.textCount(), kUnused);
    const auto wallText = [&](quint32 t) {
        if (wallTextRefs[t] == kUnused) wallTextRefs[t] = str(s.walls.text(t));
        return wallTextRefs[t];
    };
    std::vector<std::pair<quint32, quint32>> wallRefs;
    wallRefs.reserve(walls.used.size());
    for (quint32 old : walls.used) {
        const WallRecord& d = s.walls.record(old);
        // Texture first: the order the files written so far list the texts in.
        const quint32 texture = wallText(d.textureText());
        wallRefs.emplace_back(wallText(d.color), texture);
    }

    Writer& w = d_->w;
    w.bytes(kMagic, sizeof kMagic);
    w.u16(kLayoutVersion);
    w.u16(0);
    w.u32(static_cast<quint32>(s.countX));
    w.u32(static_cast<quint32>(s.countY));
    w.u32(static_cast<quint32>(s.countL));

    w.u32(static_cast<quint32>(strings.size()));
    for (const QString& text : strings) {
        const QByteArray utf8 = text.toUtf8();
        w.u32(static_cast<quint32>(utf8.size()));
        w.bytes(utf8.constData(), utf8.size());
    }
    w.u32(static_cast<quint32>(sectorRefs.size()));
    for (quint32 ref : sectorRefs) w.u32(ref);
    w.u32(static_cast<quint32>(texts.used.size()));
    for (quint32 ref : textRefs) w.u32(ref);
    w.u32(static_cast<quint32>(walls.used.size()));
    for (size_t i = 0; i < walls.used.size(); ++i) {
        const WallRecord& d = s.walls.record(walls.used[i]);
        char* out = w.grow(kWallRecordSize);
        out[0] = d.enabled() ? 1 : 0;
        qToLittleEndian(static_cast<quint32>(d.thickness), out + 1);
        qToLittleEndian(wallRefs[i].first, out + 5);
        qToLittleEndian(static_cast<quint32>(d.nameId), out + 9);
        qToLittleEndian(static_cast<quint32>(d.stability), out + 13);
        qToLittleEndian(static_cast<quint32>(d.heat), out + 17);
        qToLittleEndian(wallRefs[i].second, out + 21);
    }
}

void Encoder::StreamColumnsTo(std::function<bool(const char*, qsizetype)> sink) {
    d_->columns.streamTo(std::move(sink));
}

bool Encoder::WriteColumn(int column, ProgressMeter& meter) {
    const MapStorage& s = d_->s;
    const IndexColumn* columns[kColumns] = {&s.sector,  &s.text,    &s.wall[0],
                                            &s.wall[1], &s.wall[2], &s.wall[3]};
    Remap* remaps[kColumns] = {&d_->sectors, &d_->texts, &d_->walls,
                               &d_->walls,   &d_->walls, &d_->walls};
    writeColumn(d_->columns, *columns[column], *remaps[column], meter);
    return d_->columns.sinkOk();
}

bool Encoder::FinishColumns() {
    return d_->columns.flush();
}

bool Encoder::Missed() const {
    return d_->sectors.missed || d_->texts.missed || d_->walls.missed;
}

bool Save(const Map& map, const QString& path, QString* error, Progress* progress) {
    QString why;
    const auto fail = [&] {
        if (error) *error = QStringLiteral("%1: %2").arg(path, why);
        return false;
    };
    const MapStorage* s = map.SquareStorage();
    if (!s) {
        why = QStringLiteral("Die Karte hat keine Felder.");
        return fail();
    }
    ProgressMeter meter(progress);
    // The tables go first into the file, so every entry is numbered before the columns; the
    // columns are then encoded, summed and written a piece at a time while the piece is in
    // the processor's cache, and the whole file is never held. Should the quick numbering
    // miss an entry, the file is written again with every column read whole.
    for (const bool quick : {true, false}) {
        Encoder encoder(*s);
        if (quick)
            encoder.NumberAhead(meter);
        else
            encoder.MarkUsed(meter);
        encoder.WriteTables();
        AtomicFile::Writer file(path);
        if (!file.open(&why)) return fail();
        quint32 checksum = 0;
        // A failed piece keeps its reason for the commit, which then fails with it.
        const auto put = [&](const char* data, qsizetype n) {
            checksum = GeometryChecksum(data, n, checksum);
            return file.append(data, n);
        };
        bool written = put(encoder.Tables().constData(), encoder.Tables().size());
        encoder.StreamColumnsTo(put);
        for (int c = 0; written && c < kColumns; ++c) {
            const qint64 span = ProgressMeter::kScale - kSaveMarked;
            meter.Phase(kSaveMarked + span * c / kColumns, kSaveMarked + span * (c + 1) / kColumns,
                        s->count);
            written = encoder.WriteColumn(c, meter);
        }
        written = written && encoder.FinishColumns();
        if (written && encoder.Missed()) continue;  // the staged file is dropped unused
        char tail[4];
        qToLittleEndian(checksum, tail);
        if (written) file.append(tail, sizeof tail);
        if (!file.commit(true, &why)) return fail();
        return true;
    }
    why = QStringLiteral("Die Felder ließen sich nicht schreiben.");
    return fail();
}

// ---- reading ----

namespace {

const QString& tooShort() {
    static const QString text = QStringLiteral("Datei zu kurz.");
    return text;
}

const QString& wrongChecksum() {
    static const QString text = QStringLiteral("Prüfsumme falsch; die Datei ist beschädigt.");
    return text;
}

// Why the magic, layout version and flags at head are refused.
std::optional<QString> headProblem(const char* head) {
    if (memcmp(head, kMagic, sizeof kMagic) != 0) return QStringLiteral("keine Geometrie-Datei.");
    const quint16 version = qFromLittleEndian<quint16>(head + sizeof kMagic);
    const quint16 flags = qFromLittleEndian<quint16>(head + sizeof kMagic + 2);
    if (version != kLayoutVersion || flags != 0) {
        return QStringLiteral("unbekannte Version %1 des Formats.").arg(version);
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> CheckFrame(const QByteArray& data, ProgressMeter& meter) {
    const qsizetype size = data.size();
    if (size < kHeaderSize + 4) return tooShort();
    if (auto refused = headProblem(data.constData())) return refused;
    meter.Phase(kLoadTexts, kLoadTables, size - 4);
    quint32 checksum = 0;
    for (qsizetype at = 0; at < size - 4; at += kPiece) {
        const qsizetype n = qMin(kPiece, size - 4 - at);
        checksum = GeometryChecksum(data.constData() + at, n, checksum);
        meter.At(at + n);
    }
    if (checksum != qFromLittleEndian<quint32>(data.constData() + size - 4)) {
        return wrongChecksum();
    }
    return std::nullopt;
}

struct Decoder::State {
    Reader r;
    qint32 countX, countY, countL;
    std::unique_ptr<MapStorage> next = std::make_unique<MapStorage>();
    std::vector<QString> strings;
    quint32 wallCount = 0;
    IdMapping wallIds;
    QString error;

    State(const QByteArray& bytes, qsizetype from, qsizetype end, qint32 x, qint32 y, qint32 l)
        : r(bytes, end), countX(x), countY(y), countL(l) {
        r.skip(from);
        setDimensions();
    }
    State(ByteSource& source, qsizetype from, qsizetype end, qint32 x, qint32 y, qint32 l)
        : r(source, from, end), countX(x), countY(y), countL(l) {
        setDimensions();
    }
    void setDimensions() {
        const qint32 x = countX, y = countY, l = countL;
        next->countX = x;
        next->countY = y;
        next->countL = l;
        next->count = qint64(x) * y * l;
    }
    bool damaged(const char* where) {
        // where is UTF-8 like every literal here ("Wände").
        error =
            QStringLiteral("beschädigt (%1, Byte %2).").arg(QString::fromUtf8(where)).arg(r.pos());
        return false;
    }
    bool text(quint32& ref) { return r.u32(ref) && ref < strings.size(); }
};

Decoder::Decoder(const QByteArray& bytes, qsizetype from, qsizetype end, qint32 countX,
                 qint32 countY, qint32 countL)
    : d_(std::make_unique<State>(bytes, from, end, countX, countY, countL)) {}
Decoder::Decoder(ByteSource& source, qsizetype from, qsizetype end, qint32 countX, qint32 countY,
                 qint32 countL)
    : d_(std::make_unique<State>(source, from, end, countX, countY, countL)) {}
Decoder::~Decoder() = default;

const QString& Decoder::Error() const {
    return d_->error;
}

std::unique_ptr<MapStorage> Decoder::TakeSquares() {
    return std::move(d_->next);
}

bool Decoder::ReadDimensions() {
    State& d = *d_;
    qint32 cx = 0, cy = 0, cl = 0;
    if (!d.r.i32(cx) || !d.r.i32(cy) || !d.r.i32(cl) || cx != d.countX || cy != d.countY ||
        cl != d.countL) {
        d.error = QStringLiteral("Größe %1 x %2 x %3 passt nicht zur Karte (%4 x %5 x %6).")
                      .arg(cx)
                      .arg(cy)
                      .arg(cl)
                      .arg(d.countX)
                      .arg(d.countY)
                      .arg(d.countL);
        return false;
    }
    return true;
}

// Every table size is checked against the bytes left before anything is reserved for it.
bool Decoder::ReadStrings() {
    State& d = *d_;
    quint32 n;
    if (!d.r.u32(n) || n > d.r.remaining() / 4) return d.damaged("Texte");
    d.strings.reserve(n);
    for (quint32 i = 0; i < n; ++i) {
        quint32 len;
        if (!d.r.u32(len) || len > d.r.remaining() || !d.r.need(len)) return d.damaged("Texte");
        d.strings.push_back(QString::fromUtf8(d.r.here(), len));
        d.r.skip(len);
    }
    return true;
}

bool Decoder::ReadSectorNames() {
    State& d = *d_;
    quint32 n;
    if (!d.r.u32(n) || n > d.r.remaining() / 4) return d.damaged("Sektornamen");
    d.next->sectorNames.reserve(n);
    for (quint32 i = 0; i < n; ++i) {
        quint32 ref;
        if (!d.text(ref)) return d.damaged("Sektornamen");
        d.next->sectorNames.append(d.strings[ref]);
    }
    return true;
}

bool Decoder::ReadSquareTexts() {
    State& d = *d_;
    quint32 n;
    if (!d.r.u32(n) || n > d.r.remaining() / 8) return d.damaged("Feldtexte");
    d.next->texts.reserve(n);
    for (quint32 i = 0; i < n; ++i) {
        quint32 label, script;
        if (!d.text(label) || !d.text(script)) return d.damaged("Feldtexte");
        d.next->texts.append(SquareTexts{d.strings[label], d.strings[script]});
    }
    return true;
}

// The file's settings follow the default wall, which keeps id 0, so their ids are their
// indices plus one; walls of a setting equal to the default take id 0 itself.
bool Decoder::ReadWalls() {
    State& d = *d_;
    Reader& r = d.r;
    WallTable& walls = d.next->walls;
    quint32 n;
    if (!r.u32(n) || n > r.remaining() / kWallRecordSize) return d.damaged("Wände");
    walls.reserve(qsizetype(n) + 1);
    std::vector<quint32> wallTexts(d.strings.size(), kUnused);
    const auto wallText = [&](quint32 ref) {
        if (wallTexts[ref] == kUnused) wallTexts[ref] = walls.internText(d.strings[ref]);
        return wallTexts[ref];
    };
    quint32 defaultAt = kUnused;
    for (quint32 i = 0; i < n; ++i) {
        if (!r.need(kWallRecordSize)) return d.damaged("Wände");
        const char* p = r.here();
        r.skip(kWallRecordSize);
        const auto u32At = [p](int at) { return qFromLittleEndian<quint32>(p + at); };
        const quint8 enabled = static_cast<quint8>(p[0]);
        const quint32 color = u32At(5), texture = u32At(21);
        if (enabled > 1 || color >= d.strings.size() || texture >= d.strings.size()) {
            return d.damaged("Wände");
        }
        WallRecord record{static_cast<qint32>(u32At(1)),
                          static_cast<qint32>(u32At(9)),
                          static_cast<qint32>(u32At(13)),
                          static_cast<qint32>(u32At(17)),
                          wallText(color),
                          wallText(texture) | (enabled ? WallRecord::kEnabledBit : 0u),
                          0,
                          0};
        if (defaultAt == kUnused && record.sameSetting(walls.record(0))) defaultAt = i;
        walls.appendLoaded(record);
    }
    d.wallCount = n;
    d.wallIds = IdMapping{1, defaultAt == kUnused ? 0 : defaultAt + 1};
    return true;
}

bool Decoder::ReadColumn(int column, ProgressMeter& meter) {
    State& d = *d_;
    MapStorage& next = *d.next;
    const qint64 count = next.count;
    if (column == 0) {
        const quint32 sectorCount = next.sectorNames.size();
        return readColumn(d.r, next.sector, count, sectorCount, sectorCount, meter) ||
               d.damaged("Sektoren");
    }
    if (column == 1) {
        const quint32 textCount = next.texts.size();
        return readColumn(d.r, next.text, count, textCount, textCount, meter) ||
               d.damaged("Feldtexte");
    }
    IndexColumn& wallColumn = next.wall[column - 2];
    std::vector<quint64> uses(d.wallCount);
    if (!readColumn(d.r, wallColumn, count, d.wallCount, d.wallCount + 1, meter, d.wallIds,
                    uses.data())) {
        return d.damaged("Wände");
    }
    for (quint32 v = 0; v < d.wallCount; ++v) next.walls.addUses(d.wallIds(v), uses[v]);
    return true;
}

bool Decoder::ReadEnd() {
    return d_->r.remaining() == 0 || d_->damaged("Dateiende");
}

namespace {

// The bytes of the open file before its checksum, summed as they pass.
class SummedFile : public ByteSource {
public:
    SummedFile(RegularFile::Stream& file, qint64 limit) : file_(file), limit_(limit) {}
    qsizetype Fill(char* to, qsizetype n) override {
        n = qMin(n, qsizetype(limit_ - done_));
        if (n <= 0 || failed_) return 0;
        const qint64 got = file_.read(to, n, &error_);
        if (got <= 0) {
            failed_ = true;  // a read error, or the file was cut short meanwhile
            return 0;
        }
        sum_ = GeometryChecksum(to, qsizetype(got), sum_);
        done_ += got;
        return qsizetype(got);
    }
    // Reads and sums what the decoder left, then the stored sum. The reason when the file
    // cannot be read to its end or its sum is wrong.
    std::optional<QString> Finish() {
        std::vector<char> rest(qMin(limit_ - done_, qint64(1) << 20) + 4);
        while (Fill(rest.data(), qsizetype(rest.size())) > 0) {
        }
        qint64 tail = 0;
        while (!failed_ && done_ == limit_ && tail < 4) {
            const qint64 got = file_.read(rest.data() + tail, 4 - tail, &error_);
            if (got <= 0) break;
            tail += got;
        }
        if (!error_.isEmpty()) return error_;
        if (done_ < limit_ || tail < 4) return tooShort();
        if (sum_ != qFromLittleEndian<quint32>(rest.data())) return wrongChecksum();
        return std::nullopt;
    }

private:
    RegularFile::Stream& file_;
    const qint64 limit_;
    qint64 done_ = 0;
    quint32 sum_ = 0;
    bool failed_ = false;
    QString error_;
};

}  // namespace

bool Load(Map& map, const QString& path, QString* error, Progress* progress) {
    const auto fail = [&](const QString& what) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, what);
        return false;
    };
    const MapStorage* present = map.SquareStorage();
    if (!present) return fail(QStringLiteral("Die Karte hat keine Felder (CreateSquares)."));
    const qint64 count = present->count;

    // No file the editor writes for this map is larger unless its texts are long: per square
    // at most four wall entries (100 bytes), a text and a sector entry (12), six indices with
    // their run headers (54) and the lengths of eleven texts (44). The bound keeps a huge file
    // from being read.
    const qint64 maxSize = 256 * count + (qint64(64) << 20);
    // Read, not mapped: a mapped file cut short by another program would end the editor. Read
    // a window at a time as it is decoded, so the file is never held beside the new squares.
    RegularFile::Stream file;
    QString why;
    if (!file.open(path, maxSize, &why)) return fail(why);
    if (file.size() < kHeaderSize + 4) return fail(tooShort());
    ProgressMeter meter(progress);
    meter.Phase(0, kLoadTexts, 1);
    SummedFile source(file, file.size() - 4);
    char head[kFrameHead];
    if (source.Fill(head, kFrameHead) != kFrameHead) {
        if (const auto unread = source.Finish()) return fail(*unread);
        return fail(tooShort());
    }
    if (const auto refused = headProblem(head)) return fail(*refused);

    // A damaged file is refused for its sum first, as the sum covers every byte: the decoder's
    // reason counts only when the sum is right.
    Decoder decoder(source, kFrameHead, file.size() - 4, map.CountX(), map.CountY(), map.CountL());
    bool decoded = decoder.ReadDimensions() && decoder.ReadStrings();
    if (decoded) {
        meter.At(1);
        meter.Phase(kLoadTexts, kLoadTables, 1);
        decoded = decoder.ReadSectorNames() && decoder.ReadSquareTexts() && decoder.ReadWalls();
    }
    if (decoded) meter.At(1);
    for (int column = 0; decoded && column < kColumns; ++column) {
        const qint64 span = ProgressMeter::kScale - kLoadTables;
        meter.Phase(kLoadTables + span * column / kColumns,
                    kLoadTables + span * (column + 1) / kColumns, count);
        decoded = decoder.ReadColumn(column, meter);
    }
    decoded = decoded && decoder.ReadEnd();
    if (const auto refused = source.Finish()) return fail(*refused);
    if (!decoded) return fail(decoder.Error());
    map.AdoptSquares(decoder.TakeSquares());
    return true;
}

}  // namespace GeometryFile

}  // namespace mapedit
