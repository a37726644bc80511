/*
 * Converts between Windows-1252 bytes and QString one unit at a time, so the byte count always
 * equals the UTF-16 length. decode and encode both go through kHigh for the range 0x80..0x9F.
 * canEncode, unencodable and refusal reuse encodeChar to find characters that would become '?'
 * before any write.
 */
#include "toolkit/textcodec.h"

#include <array>

namespace mapedit::TextCodec {

namespace {

// Code points of bytes 0x80..0x9F; the undefined ones keep their C1 control value.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Code points below 0x80 and 0xA0..0xFF are the same byte. Others are searched in kHigh, so U+20AC
// gives 0x80 + 0 = 0x80 and U+0081 gives 0x81, while U+0080 and anything outside the table give
// '?'.
char encodeChar(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == c) return static_cast<char>(0x80 + i);
    }
    return '?';
}

}  // namespace

QString decode(const QByteArray& bytes) {
    QString out;
    out.resize(bytes.size());
    QChar* dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        dst[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(b);
    }
    return out;
}

QByteArray encode(const QString& text) {
    QByteArray out;
    out.resize(text.size());
    char* dst = out.data();
    const QChar* src = text.constData();
    // This works on UTF-16 units, so each half of a surrogate pair gives its own '?' and the byte
    // count stays text.size().
    for (qsizetype i = 0; i < text.size(); ++i) dst[i] = encodeChar(src[i].unicode());
    return out;
}

bool canEncode(const QString& text) {
    for (const QChar c : text) {
        // A '?' already in the text encodes as itself, so only other characters that come out as
        // '?' fail.
        if (c != u'?' && encodeChar(c.unicode()) == '?') return false;
    }
    return true;
}

QString unencodable(const QString& text) {
    QString found;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate followed by another unit is taken as a pair and the loop skips its
        // second half; a lone one at the end is taken alone.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString c = text.mid(i, n);
        if (!canEncode(c) && !found.contains(c)) found += c;
        i += n - 1;
    }
    return found;
}

QString refusal(const QString& text) {
    if (canEncode(text)) return {};
    return QStringLiteral("Ungültige Daten.\r\nDiese Zeichen können nicht gespeichert werden: ") +
           unencodable(text);
}

QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\n' || c == u'\r') {
            lines.append(text.mid(start, i - start));
            // CR LF counts as one line end, so "a\r\nb\n\nc" gives a, b, an empty line and c; an
            // empty text gives no lines.
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
            start = i + 1;
        }
    }
    if (start < n) lines.append(text.mid(start));
    return lines;
}

QString joinLines(const QStringList& lines) {
    QString out;
    for (const QString& line : lines) {
        // Every line, the last included, gets kLineEnd, so an empty list gives an empty string.
        out += line;
        out += QLatin1String(kLineEnd);
    }
    return out;
}

}  // namespace mapedit::TextCodec
