/*
 * Reads a pipe-separated description file into PropDescription records. The bytes are decoded and
 * split into lines, and each non-blank line is split on "|", with double quotes guarding a field;
 * a line of fewer than five fields becomes a warning instead of a record.
 */
#include "catalogue/propdescriptions.h"

#include <QtDebug>

#include "toolkit/filetools.h"
#include "toolkit/regularfile.h"
#include "toolkit/textcodec.h"

namespace mapedit {

QString ShortDescriptionWarning(const QString& path, int line) {
    return QStringLiteral("%1, Zeile %2: weniger als fünf Felder, Zeile übersprungen.")
        .arg(path)
        .arg(line);
}

PropDescriptions ReadPropDescriptions(const QString& path) {
    PropDescriptions result;
    QByteArray bytes;
    // An empty path or an unreadable file returns Found false, with no lines and no warnings.
    if (path.isEmpty() || !RegularFile::read(path, &bytes)) return result;
    result.Found = true;
    const QStringList lines = TextCodec::splitLines(TextCodec::decode(bytes));
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty()) continue;
        const QStringList fields =
            FileTools::SplitFields(lines[i], QStringLiteral("|"), false, 0, QChar(u'"'));
        if (fields.size() < 5) {
            // i + 1 makes the number 1-based and counts blank lines too, so it matches the line as
            // the file shows it.
            result.Warnings << ShortDescriptionWarning(path, i + 1);
            qWarning().noquote() << result.Warnings.last();
            continue;
        }
        result.Lines.append(
            PropDescription{fields[0], fields[1], fields[2], fields[3], fields[4]});
    }
    return result;
}

}  // namespace mapedit
