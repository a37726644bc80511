#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace mapedit {

// Conversions of texts read from files and dialogs into numbers and flags, by the rules of the
// Windows runtime that writes the game's files, so such a file reads the same here.
namespace Conv {

// The leading numeric part of a text, with blanks, tabs and line ends dropped wherever they
// stand (" 1 2 3" is 123, "- 3" is -3): an optional sign, digits, a decimal point ("."
// whatever the locale), an exponent ("E" or "D"), or "&H" hexadecimal ("&O" octal), up to the
// first character that fits none of these. A text without one gives 0. Hexadecimal of up to 4
// digits is a 16-bit value, of up to 8 digits a 32-bit value (so "&HFFFF" is -1 and "&H80000000"
// the least integer).
double leadingNumber(const QString& text);

// Rounds half to even into a 32-bit (16-bit) integer; nullopt when out of range or not finite.
std::optional<qint32> roundToInt32(double value);
std::optional<qint16> roundToInt16(double value);

// leadingNumber followed by the rounding above.
std::optional<qint32> toInt32(const QString& text);
std::optional<qint16> toInt16(const QString& text);
// Whether the whole text (blanks around it allowed) is one number of the kinds leadingNumber
// reads, so that "12abc" can be refused where a value must be a number and nothing else.
bool isNumberText(const QString& text);
// toInt32 of a text that isNumberText accepts; nullopt for any other text or out of range.
std::optional<qint32> toWholeInt32(const QString& text);

// As toInt32, with a fallback for a value out of range.
qint32 toInt32Or(const QString& text, qint32 fallback);

// A whole number as typed into an input box: blanks (spaces, tabs) around it, an optional "+"
// or "-", then one or more digits 0-9, and nothing else; the value must fit a signed 32-bit
// integer. Anything else ("1.5", "1e3", "&H10", "12abc", "", "2147483648") is nullopt.
std::optional<qint32> parseWholeNumber(const QString& text);

// A flag word: "True"/"False", "Wahr"/"Falsch", "Vrai"/"Faux" in any case, the file form
// "#TRUE#"/"#FALSE#" (upper case only), or a number, blanks around it allowed (0 is false, any
// other number true). A word with blanks around it (" True ") and any other text: nullopt.
std::optional<bool> toFlag(const QString& text);

// The text of a flag as the platform writes it: "True" or "False".
QString flagText(bool value);

// The decimal text of a number without exponent or trailing zeros ("12", "-3.5").
QString numberText(double value);

}  // namespace Conv

}  // namespace mapedit
