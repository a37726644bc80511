/*
 * Reads, writes and edits placed-object files through IniFile, and picks free file names for new
 * objects. Read and SetPosition parse the bytes with IniFile and look keys up with flatValue.
 * Bytes builds a new file's head as text and encodes it through TextCodec before the template's
 * bytes. NewFileName lists the folder once and checks case-folded names against both the .inf and
 * the .bak form of each number.
 */
#include "document/objectfile.h"

#include <QDir>
#include <QSet>
#include <optional>

#include "toolkit/conv.h"
#include "toolkit/filetools.h"
#include "toolkit/inifile.h"
#include "toolkit/systools.h"
#include "toolkit/textcodec.h"

namespace mapedit::ObjectFile {

namespace {

// A position key: the leading number of its text, rounded half to even; 0 when there is none
// or it does not fit.
qint32 Position(const IniFile& file, const QString& key) {
    // A missing key is read as the text "0", and toInt32Or gives 0 for text it cannot convert, so
    // both cases come out as 0.
    return Conv::toInt32Or(file.flatValue(key).value_or(QStringLiteral("0")), 0);
}

}  // namespace

Fields Read(const QByteArray& bytes, const QString& idKey) {
    const IniFile file = IniFile::parse(bytes);
    Fields fields;
    fields.l = Position(file, QStringLiteral("PosL"));
    fields.x = Position(file, QStringLiteral("PosX"));
    fields.y = Position(file, QStringLiteral("PosY"));
    fields.className = file.flatValue(QStringLiteral("Class")).value_or(QStringLiteral("?"));
    fields.id = file.flatValue(idKey).value_or(QStringLiteral("?"));
    return fields;
}

QByteArray Bytes(const QString& idKey, const QString& id, const QString& className, qint32 x,
                 qint32 y, qint32 l, const QByteArray& templateBytes) {
    // Bytes("HID", "Guard1", "Knight", 3, 4, 0, t) gives
    // "HID=Guard1\r\nClass=Knight\r\nPosX=3\r\nPosY=4\r\nPosL=0\r\n" followed by t.
    const QString head = idKey + u'=' + id + QStringLiteral("\r\nClass=") + className +
                         QStringLiteral("\r\nPosX=") + QString::number(x) +
                         QStringLiteral("\r\nPosY=") + QString::number(y) +
                         QStringLiteral("\r\nPosL=") + QString::number(l) + QStringLiteral("\r\n");
    // Only the head is encoded; the template's bytes are appended exactly as they are.
    return TextCodec::encode(head) + templateBytes;
}

bool IsValidText(const QString& text) {
    if (text.startsWith(u'=')) return false;
    for (QChar c : text) {
        // Tab, CR and LF are all below 0x20, so each of them is refused here.
        if (c.unicode() < 0x20) return false;
    }
    return TextCodec::canEncode(text);
}

bool SetPosition(QByteArray* bytes, const QString& path, const QString& x, const QString& y,
                 QString* oldX, QString* oldY, QString* error) {
    IniFile file = IniFile::parse(*bytes);
    const std::optional<QString> beforeX = file.flatValue(QStringLiteral("PosX"));
    const std::optional<QString> beforeY = file.flatValue(QStringLiteral("PosY"));
    // Both keys must already exist before anything changes, so a file that names no square is left
    // untouched.
    if (!beforeX || !beforeY) {
        if (error) {
            *error =
                QStringLiteral("Die Datei \"%1\" nennt kein Kartenfeld (PosX, PosY).").arg(path);
        }
        return false;
    }
    // If either write fails, *bytes is never assigned, so the caller's buffer keeps its original
    // content even when PosX was already set in the parsed copy.
    if (!file.setFlatValue(QStringLiteral("PosX"), x) ||
        !file.setFlatValue(QStringLiteral("PosY"), y)) {
        if (error) *error = QStringLiteral("Ungültige Daten.");
        return false;
    }
    *bytes = file.bytes();
    // The old texts are handed out only after success.
    if (oldX) *oldX = *beforeX;
    if (oldY) *oldY = *beforeY;
    return true;
}

QString NewFileName(const QString& folder, QChar letter) {
    QSet<QString> none;
    return NewFileName(folder, letter, &none);
}

QString NewFileName(const QString& folder, QChar letter, QSet<QString>* alsoTaken) {
    // One listing, compared without regard to case: a game on a platform that ignores case
    // would take "H0001.INF" and "h0001.inf" for one file.
    QSet<QString> taken = *alsoTaken;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                      QDir::System | QDir::NoDotAndDotDot)) {
        taken.insert(name.toCaseFolded());
    }
    for (int n = 1; n <= 999; ++n) {
        // With letter 'H' and n = 12 the stem is "H0012".
        const QString stem = QString(letter) + FileTools::PadNumber(QString::number(n), 4);
        // A number is free only when neither "h0012.inf" nor "h0012.bak", case-folded, is taken.
        if (!taken.contains((stem + QStringLiteral(".inf")).toCaseFolded()) &&
            !taken.contains((stem + QStringLiteral(".bak")).toCaseFolded())) {
            alsoTaken->insert((stem + QStringLiteral(".inf")).toCaseFolded());
            return folder + u'/' + stem + QStringLiteral(".inf");
        }
    }
    // Past 0999 a unique name takes the number's place; it is still recorded in alsoTaken.
    const QString name = letter + SysTools::UniqueName() + QStringLiteral(".inf");
    alsoTaken->insert(name.toCaseFolded());
    return folder + u'/' + name;
}

QString BackupName(const QString& path) {
    // "maps/a/H0001.inf" becomes "maps/a/H0001.bak"; the last three characters are dropped
    // whatever they are.
    return FileTools::CutRight(path, 3) + QStringLiteral("bak");
}

}  // namespace mapedit::ObjectFile
