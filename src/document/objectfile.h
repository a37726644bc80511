#pragma once

#include <QByteArray>
#include <QChar>
#include <QSet>
#include <QString>

namespace mapedit {

// The one place that knows an object file's format: a placed object's small text file, lines
// separated by CR LF, each a key, "=" and a value. The first five lines are the id under the
// kind's id key ("HID=Guard1"), "Class=", "PosX=", "PosY=" and "PosL="; the kind's template
// follows unchanged. Readers take the first line of a key, as the game does.
namespace ObjectFile {

// What a reader takes from an object file: id and class as written ("?" when the key is
// missing), the square and level as numbers (0 when missing or not a number, so such an object
// lies on no square of the board).
struct Fields {
    QString id;
    QString className;
    qint32 x = 0;
    qint32 y = 0;
    qint32 l = 0;
};
Fields Read(const QByteArray& bytes, const QString& idKey);

// A new object file: the five lines (CR LF) and then the template's bytes unchanged.
QByteArray Bytes(const QString& idKey, const QString& id, const QString& className, qint32 x,
                 qint32 y, qint32 l, const QByteArray& templateBytes);

// Whether an id or class can stand in an object file's line: no line break or other control
// character, no "=" at its start and every character in the file's code page.
bool IsValidText(const QString& text);

// Gives the "PosX" and "PosY" lines of the file's bytes the values x and y, keeping every other
// byte. The old values come back in *oldX and *oldY when given. False, with the reason in
// *error, when one of the two lines is missing (path names the file in the reason).
bool SetPosition(QByteArray* bytes, const QString& path, const QString& x, const QString& y,
                 QString* oldX = nullptr, QString* oldY = nullptr, QString* error = nullptr);

// The first free name of the folder for the kind's letter: letter + 0001..0999 + ".inf",
// taking no number whose object file or backup is there, so a new object never takes the name
// a deleted one would be restored under; after 0999 letter + UniqueName + ".inf".
QString NewFileName(const QString& folder, QChar letter);
// The same, also taking no name in `alsoTaken` (case-folded file names, "h0001.inf"): names
// given to files not written yet. The name given is added to it.
QString NewFileName(const QString& folder, QChar letter, QSet<QString>* alsoTaken);

// The backup of an object file: its name without the last three characters, then "bak".
QString BackupName(const QString& path);

}  // namespace ObjectFile

}  // namespace mapedit
