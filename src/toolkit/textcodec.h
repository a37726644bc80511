#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace mapedit {

// All text files the editor reads or writes are Windows-1252, as the game's files are.
// The five bytes that code page leaves undefined map to U+0081.. so that any file read and
// written back keeps its bytes; a character the code page cannot hold is written as "?".
namespace TextCodec {

QString decode(const QByteArray& bytes);
QByteArray encode(const QString& text);
// True when encode keeps every character of text (none becomes "?").
bool canEncode(const QString& text);

// The characters of text the code page cannot hold, each once, in the order they first come
// (a character outside the basic plane as its surrogate pair); empty when it can hold them all.
QString unencodable(const QString& text);
// The one check for every text written into a file of this code page: empty when the text can
// be stored, else "Ungültige Daten." and, on a line of its own, the characters it cannot hold.
// Writers refuse such a text before anything is written, rather than store "?" in its place.
QString refusal(const QString& text);

// Splits text into lines at CR LF, LF or a lone CR; a final line end adds no empty line.
QStringList splitLines(const QString& text);

// Joins lines with CR LF and ends the last one with CR LF too.
QString joinLines(const QStringList& lines);

inline constexpr const char* kLineEnd = "\r\n";

}  // namespace TextCodec

}  // namespace mapedit
