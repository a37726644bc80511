/*
 * Reads numbers and flags from user and file text in the manner of a Basic Val, and writes them
 * back. leadingNumber is the lenient reader: it drops blanks, reads &H and &O literals through
 * radixNumber, or collects a decimal prefix for from_chars; the rounding functions then fit the
 * double into 16 or 32 bits or refuse it. isNumberText is the strict check that a whole text is
 * one number, used by toWholeInt32 and toFlag. parseWholeNumber is a separate, exact decimal
 * parser with its own range check.
 */
#include "toolkit/conv.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace mapedit::Conv {

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Hex letters count in either case; a digit not below the base gives -1, so "8" fails in base 8
// and "a" in base 10.
int digitValue(QChar c, int base) {
    int v = -1;
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        v = u - '0';
    else if (u >= 'a' && u <= 'f')
        v = u - 'a' + 10;
    else if (u >= 'A' && u <= 'F')
        v = u - 'A' + 10;
    return v < base ? v : -1;
}

// Reads from pos up to the first non-digit; a value beyond 32 bits gives infinity, which the
// rounding functions refuse.
double radixNumber(const QString& text, qsizetype pos, int base) {
    quint64 value = 0;
    int digits = 0;
    while (pos < text.size()) {
        const int d = digitValue(text[pos], base);
        if (d < 0) break;
        value = value * base + d;
        ++digits;
        ++pos;
        if (value > 0xFFFFFFFFull) return std::numeric_limits<double>::infinity();
    }
    // A prefix with no digits after it, as in "&H", gives 0.
    if (digits == 0) return 0;
    // Short literals are 16-bit, longer ones 32-bit, both in two's complement.
    if (value <= 0xFFFF && (base == 16 ? digits <= 4 : digits <= 6)) {
        return static_cast<double>(static_cast<qint16>(static_cast<quint16>(value)));
    }
    return static_cast<double>(static_cast<qint32>(static_cast<quint32>(value)));
}

// Tells an underflow such as 1e-400 from an overflow, since from_chars reports both as out of
// range.
bool exponentIsNegative(const QByteArray& number) {
    const qsizetype e = number.indexOf('e');
    return e >= 0 && e + 1 < number.size() && number[e + 1] == '-';
}

}  // namespace

double leadingNumber(const QString& input) {
    // Blanks, tabs and line ends are dropped wherever they stand, so " 1 2 3" reads as 123.
    QString text;
    text.reserve(input.size());
    for (QChar c : input) {
        if (!isBlank(c)) text += c;
    }
    qsizetype i = 0;
    const qsizetype n = text.size();
    // "&" followed by another letter, e.g. "&X1", reads as 0.
    if (i + 1 < n && text[i] == u'&') {
        const QChar k = text[i + 1].toUpper();
        if (k == u'H') return radixNumber(text, i + 2, 16);
        if (k == u'O') return radixNumber(text, i + 2, 8);
        return 0;
    }
    QByteArray number;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        number += static_cast<char>(text[i++].unicode());
    bool digits = false;
    // Only ASCII digits are taken, because from_chars reads no other digits.
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        number += static_cast<char>(text[i++].unicode());
        digits = true;
    }
    if (i < n && text[i] == u'.') {
        number += '.';
        ++i;
        while (i < n && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
            number += static_cast<char>(text[i++].unicode());
            digits = true;
        }
    }
    // A sign or point without a digit, as in "-." or "abc", reads as 0; text after the number is
    // ignored, so "12abc" reads 12.
    if (!digits) return 0;
    // D counts as an exponent like E and is written as "e", so "1.5D2" reads 150; an exponent
    // without digits is dropped and "2e" reads 2.
    if (i < n && (text[i] == u'e' || text[i] == u'E' || text[i] == u'd' || text[i] == u'D')) {
        qsizetype j = i + 1;
        QByteArray exponent = "e";
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            exponent += static_cast<char>(text[j++].unicode());
        bool expDigits = false;
        while (j < n && text[j].unicode() >= '0' && text[j].unicode() <= '9') {
            exponent += static_cast<char>(text[j++].unicode());
            expDigits = true;
        }
        if (expDigits) number += exponent;
    }
    // from_chars ignores the process locale (Qt sets it from the environment); an overflowing
    // exponent becomes infinity, which the rounding then refuses.
    const char* first = number.constData();
    // from_chars takes no leading plus sign, so it is skipped.
    if (*first == '+') ++first;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(first, number.constData() + number.size(), value);
    if (ec == std::errc::result_out_of_range) {
        const bool tiny = exponentIsNegative(number);
        if (tiny) return 0;
        return number.startsWith('-') ? -std::numeric_limits<double>::infinity()
                                      : std::numeric_limits<double>::infinity();
    }
    return ec == std::errc() ? value : 0;
}

std::optional<qint32> roundToInt32(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    // 2.5 rounds to 2 and 3.5 to 4; a result such as 2147483648 gives nullopt instead of wrapping.
    const double r = std::nearbyint(value);  // default rounding mode: half to even
    if (r < -2147483648.0 || r > 2147483647.0) return std::nullopt;
    return static_cast<qint32>(r);
}

std::optional<qint16> roundToInt16(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    const double r = std::nearbyint(value);
    if (r < -32768.0 || r > 32767.0) return std::nullopt;
    return static_cast<qint16>(r);
}

std::optional<qint32> toInt32(const QString& text) {
    return roundToInt32(leadingNumber(text));
}

std::optional<qint16> toInt16(const QString& text) {
    return roundToInt16(leadingNumber(text));
}

// Only blanks at the ends are skipped, so " 12 " passes while "1 2", "&H" and "1e" do not.
bool isNumberText(const QString& text) {
    qsizetype i = 0, n = text.size();
    while (i < n && isBlank(text[i])) ++i;
    while (n > i && isBlank(text[n - 1])) --n;
    if (i == n) return false;
    if (text[i] == u'&') {
        const QChar kind = i + 1 < n ? text[i + 1].toUpper() : QChar();
        const int base = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
        // "&H" alone or "&Z1" fail; every following character must be a digit of the base.
        if (base == 0 || i + 2 >= n) return false;
        for (qsizetype j = i + 2; j < n; ++j) {
            if (digitValue(text[j], base) < 0) return false;
        }
        return true;
    }
    const auto isDigit = [&](qsizetype k) { return digitValue(text[k], 10) >= 0; };
    if (text[i] == u'+' || text[i] == u'-') ++i;
    bool digits = false;
    while (i < n && isDigit(i)) ++i, digits = true;
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isDigit(i)) ++i, digits = true;
    }
    if (!digits) return false;
    if (i < n && QStringLiteral("eEdD").contains(text[i])) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
        bool expDigits = false;
        while (i < n && isDigit(i)) ++i, expDigits = true;
        if (!expDigits) return false;
    }
    // Anything after the number, such as the x in "12x", makes the text no number.
    return i == n;
}

// "12x", which toInt32 reads as 12, gives nullopt here.
std::optional<qint32> toWholeInt32(const QString& text) {
    if (!isNumberText(text)) return std::nullopt;
    return toInt32(text);
}

qint32 toInt32Or(const QString& text, qint32 fallback) {
    return toInt32(text).value_or(fallback);
}

std::optional<qint32> parseWholeNumber(const QString& text) {
    // Only spaces and tabs: a line break inside an answer is no blank here.
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype begin = 0, end = text.size();
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    bool negative = false;
    if (begin < end && (text[begin] == u'+' || text[begin] == u'-')) {
        negative = text[begin] == u'-';
        ++begin;
    }
    if (begin == end) return std::nullopt;
    // Accumulate the magnitude in 64 bits and stop as soon as it leaves the 32-bit range, so
    // any number of digits is safe.
    const qint64 limit = negative ? -qint64(std::numeric_limits<qint32>::min())
                                  : qint64(std::numeric_limits<qint32>::max());
    qint64 magnitude = 0;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = text[i].unicode();
        // Any non-digit, an inner blank or a second sign, refuses the whole text.
        if (c < u'0' || c > u'9') return std::nullopt;
        magnitude = magnitude * 10 + (c - u'0');
        if (magnitude > limit) return std::nullopt;
    }
    return static_cast<qint32>(negative ? -magnitude : magnitude);
}

std::optional<bool> toFlag(const QString& text) {
    // The words stand alone: " true " is no flag. The file form "#TRUE#" is upper case only.
    if (text == u"#TRUE#") return true;
    if (text == u"#FALSE#") return false;
    // The words compare without case, so "WAHR" and "False" both count.
    const QString t = text.toLower();
    if (t == u"true" || t == u"wahr" || t == u"vrai") return true;
    if (t == u"false" || t == u"falsch" || t == u"faux") return false;
    // A number: the whole text must be numeric, blanks around it allowed.
    if (isNumberText(t)) return leadingNumber(t) != 0;
    return std::nullopt;
}

QString flagText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString numberText(double value) {
    // Whole values below 1e15 print without a point, e.g. 3.0 as "3"; others use 15 significant
    // digits, so 0.1 prints as "0.1".
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        return QString::number(static_cast<qint64>(value));
    }
    return QString::number(value, 'g', 15);
}

}  // namespace mapedit::Conv
