/*
 * Implements the objects command. RunObjects gathers its options into an ObjectFilter plus an id
 * text, checks the map folder, and takes either the one named map or every map MapNamesIn finds.
 * One ObjectFileScanner then scans each map's folder in turn. Each entry is either reported on err
 * as unreadable (the result becomes 1 and listing goes on), dropped by the filters, written as a
 * tab-separated line, or collected into a JSON array that is written only after all maps are done.
 */
#include "app/objectscommand.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <cstdio>

#include "document/objectscan.h"
#include "toolkit/filetools.h"

namespace mapedit {

// One entry for the program's help listing; the message Usage prints gives the same syntax.
const char kObjectsUsage[] =
    "  orvo-mapedit objects MAPDIR [NAME] [--class KEY] [--id TEXT] [--kind h|c|i|s] [--json]\n"
    "                                                 listet die Objekte einer oder aller "
    "Karten\n";

namespace {

// Exit codes: 0 when everything was listed, 1 when a map, an object file or the output failed, 2
// for wrong usage.
constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsage = 2;

// Writes the problem and the call syntax to err and flushes at once. It returns kUsage so callers
// can return its result directly.
int Usage(QTextStream& err, const QString& problem) {
    err << QStringLiteral("orvo-mapedit: ") << problem << '\n'
        << QStringLiteral(
               "Aufruf: orvo-mapedit objects MAPDIR [NAME] [--class KEY] [--id TEXT] "
               "[--kind h|c|i|s] [--json]")
        << '\n'
        << Qt::flush;
    return kUsage;
}

}  // namespace

int RunObjects(const QStringList& args, QTextStream& out, QTextStream& err) {
    QStringList positional;
    ObjectFilter filter;
    QString idText;
    bool json = false;
    // Options may stand anywhere among the positional arguments. A value option takes the next
    // argument whatever it is, so "--id --json" makes "--json" the id text.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == u"--json") {
            json = true;
            continue;
        }
        if (arg == u"--class" || arg == u"--id" || arg == u"--kind") {
            // A value option given as the last argument is a usage error, not ignored.
            if (i + 1 >= args.size())
                return Usage(err, arg + QStringLiteral(" erwartet einen Wert"));
            const QString value = args[++i];
            if (arg == u"--class") {
                filter.classKey = value;
            } else if (arg == u"--id") {
                idText = value;
            } else {
                // Only a one-letter value can name a kind, and KindForLetter decides which letters
                // count. An empty or longer value is a usage error.
                const std::optional<ObjectKind> kind =
                    value.size() == 1 ? KindForLetter(value[0]) : std::nullopt;
                if (!kind) return Usage(err, QStringLiteral("--kind erwartet h, c, i oder s"));
                filter.kind = kind;
            }
            continue;
        }
        // Every other argument beginning with "--" is rejected, so such a text can never be taken
        // as MAPDIR or NAME.
        if (arg.startsWith(QStringLiteral("--"))) {
            return Usage(err, QStringLiteral("unbekannte Option für objects: ") + arg);
        }
        positional.append(arg);
    }
    // MAPDIR is required and NAME is optional; a third positional argument is an error.
    if (positional.isEmpty() || positional.size() > 2) {
        return Usage(err, QStringLiteral("objects erwartet MAPDIR [NAME]"));
    }
    const QString mapDir = positional[0];
    if (!FileTools::FolderExists(mapDir)) {
        err << QStringLiteral("orvo-mapedit: Kartenordner nicht gefunden: ") << mapDir << '\n'
            << Qt::flush;
        return kFailure;
    }
    QStringList names;
    if (positional.size() == 2) {
        const QString& name = positional[1];
        // A named map must be a plain name and have its .inf file in MAPDIR, found without regard
        // to case. Otherwise the command fails with 1 before printing anything, naming the file as
        // typed.
        if (!FileTools::IsPlainName(name) || !FileTools::FileExists(FileTools::FindAnyCase(
                                                 mapDir, name + QStringLiteral(".inf")))) {
            err << QStringLiteral("orvo-mapedit: Datei für diese Karte nicht gefunden: ") << mapDir
                << u'/' << name << QStringLiteral(".inf") << '\n'
                << Qt::flush;
            return kFailure;
        }
        names.append(name);
    } else {
        names = MapNamesIn(mapDir);
    }

    int result = kSuccess;
    ObjectFileScanner scanner;
    QJsonArray array;
    for (const QString& name : names) {
        // Names from MapNamesIn are checked again, and any name that is not plain is skipped
        // silently.
        if (!FileTools::IsPlainName(name)) continue;
        const QString folder = FileTools::FindAnyCase(mapDir, name);
        for (const ObjectEntry& entry : scanner.ScanMapFolder(folder, name)) {
            const PlacedObject& object = entry.object;
            // An unreadable file is still held against --kind, so "--kind h" does not report
            // broken files of other kinds. The class and id filters cannot apply because the
            // object was not read.
            if (!entry.error.isEmpty()) {
                if (filter.kind && *filter.kind != object.kind) continue;
                err << QStringLiteral("orvo-mapedit: Objektdatei nicht lesbar: ") << object.path
                    << QStringLiteral(": ") << entry.error << '\n'
                    << Qt::flush;
                result = kFailure;
                continue;
            }
            if (!filter.Accepts(entry)) continue;
            // The id filter is a case-insensitive substring test applied after filter.Accepts; an
            // empty --id value keeps every object.
            if (!idText.isEmpty() && !object.id.contains(idText, Qt::CaseInsensitive)) continue;
            // JSON gives the kind as its single letter where the text line uses KindWord; x, y and
            // level stay numbers.
            if (json) {
                array.append(QJsonObject{
                    {QStringLiteral("map"), name},
                    {QStringLiteral("kind"), QString(KindInfo(object.kind).letter)},
                    {QStringLiteral("id"), object.id},
                    {QStringLiteral("class"), object.className},
                    {QStringLiteral("x"), object.x},
                    {QStringLiteral("y"), object.y},
                    {QStringLiteral("level"), object.l},
                });
            } else {
                out << name << u'\t' << KindWord(object.kind) << u'\t' << object.id << u'\t'
                    << object.className << u'\t' << object.x << u'\t' << object.y << u'\t'
                    << object.l << '\n';
            }
        }
    }
    // With nothing matched, the JSON output is still one document, an empty array.
    if (json) out << QJsonDocument(array).toJson(QJsonDocument::Indented);
    out.flush();
    // Both the stream's status and a flush of C's stdout must succeed. A failure here returns 1
    // even when every object was listed.
    if (out.status() != QTextStream::Ok || std::fflush(stdout) != 0) {
        err << QStringLiteral("orvo-mapedit: Die Ausgabe konnte nicht geschrieben werden.") << '\n'
            << Qt::flush;
        return kFailure;
    }
    return result;
}

}  // namespace mapedit
