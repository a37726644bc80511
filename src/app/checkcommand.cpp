/*
 * Implements the "check" command. Parse turns the arguments after "check" into CheckOptions.
 * RunCheck then picks the maps: the one named, or every map that ListMapNames finds in the folder.
 * It loads the game's catalogue when --game asks for one, builds the lookups once and runs
 * CheckOne for each map in turn. CheckOne reads a map without its objects, opens it in a fresh
 * ModMapEdit and passes the map, the objects collected from that state and the --only set to
 * CheckMap. Findings go to out, either as lines or gathered into one JSON document printed at the
 * end. Read failures go to err in both modes.
 */
#include "app/checkcommand.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTextStream>

#include "app/mapmenucontroller.h"
#include "app/rendercommand.h"
#include "catalogue/checklookups.h"
#include "catalogue/classcatalogue.h"
#include "document/map.h"
#include "document/mapcheck.h"
#include "document/mapsnapshot.h"
#include "document/modmapedit.h"
#include "toolkit/filetools.h"

namespace mapedit {

// The command-line help also prints this text between the other commands' parts, so it keeps their
// column layout.
const char kCheckUsage[] =
    "  orvo-mapedit check MAPDIR [NAME] [--game SPIEL] [--json] [--only ID,...]\n"
    "                                                 prüft eine Karte (ohne NAME alle\n"
    "                                                 Karten des Ordners)\n";

namespace {

// Exit codes: 0 when no finding is a "Fehler", 1 when one is or a map cannot be read, 2 for wrong
// usage.
constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsage = 2;

struct CheckOptions {
    QString mapDir;
    QString name;  // empty: every map of the folder
    QString game;
    bool json = false;
    // Trimmed check ids, each one confirmed by Parse to be in MapCheckIds(); repeated --only
    // options add to the same set.
    QSet<QString> only;
};

// Options may come before, between or after MAPDIR and NAME. The first problem found stops the
// parse and is put into problem for the usage message.
bool Parse(const QStringList& args, CheckOptions& o, QString* problem) {
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == u"--json") {
            o.json = true;
        } else if (arg == u"--game" || arg == u"--only") {
            // The value is the next argument taken as it stands. It only has to be non-empty, so
            // "--game --json" takes "--json" as the game.
            if (i + 1 >= args.size() || args[i + 1].isEmpty()) {
                *problem = arg + QStringLiteral(" erwartet einen Wert");
                return false;
            }
            const QString value = args[++i];
            if (arg == u"--game") {
                o.game = value;
                continue;
            }
            // "--only a, b" splits at commas and trims each piece. One unknown id fails the whole
            // parse and lists every known id.
            for (const QString& id : value.split(u',')) {
                if (!MapCheckIds().contains(id.trimmed())) {
                    *problem = QStringLiteral("unbekannte Prüfung: %1 (bekannt: %2)")
                                   .arg(id.trimmed(), MapCheckIds().join(QStringLiteral(", ")));
                    return false;
                }
                o.only.insert(id.trimmed());
            }
        } else if (arg.startsWith(QStringLiteral("--"))) {
            *problem = QStringLiteral("unbekannte Option für check: ") + arg;
            return false;
        } else {
            positional.append(arg);
        }
    }
    // Exactly one or two positional arguments. cleanPath turns, for example, "maps/./x/" into
    // "maps/x" before the folder is used.
    if (positional.isEmpty() || positional.size() > 2) {
        *problem = QStringLiteral("check erwartet MAPDIR [NAME]");
        return false;
    }
    o.mapDir = QDir::cleanPath(positional[0]);
    if (positional.size() == 2) o.name = positional[1];
    return true;
}

struct MapResult {
    QString name;
    // When error is set, findings stays empty.
    QString error;  // the map could not be read
    std::vector<CheckFinding> findings;
};

// Checks one map from scratch. The state is local, so nothing opened for one map is still open
// when the next is checked.
MapResult CheckOne(const CheckOptions& o, const QString& name, const MapCheckLookups& lookups) {
    MapResult result;
    result.name = name;
    // Only the map here: the objects are read through the document's object cache below.
    MapSnapshot snapshot = ReadMapSnapshot(o.mapDir, name, false);
    if (!snapshot.ok()) {
        result.error = snapshot.error;
        return result;
    }
    ModMapEdit state;
    state.MapDir = o.mapDir;
    state.Document.Open(std::move(snapshot.map), name);
    const std::vector<CheckObject> objects = CollectCheckObjects(state.Objects);
    result.findings = CheckMap(*state.Document.map(), objects, lookups, o.only);
    return result;
}

}  // namespace

// Wrong usage is reported before any file is touched. After that, the exit code goes to 1 for any
// unreadable map or error finding, and every map is still checked.
int RunCheck(const QStringList& args, QTextStream& out, QTextStream& err) {
    CheckOptions o;
    QString problem;
    if (!Parse(args, o, &problem)) {
        err << QStringLiteral("orvo-mapedit: ") << problem << '\n'
            << QStringLiteral("Aufruf:\n") << kCheckUsage << Qt::flush;
        return kUsage;
    }
    auto fail = [&](const QString& message) {
        err << QStringLiteral("orvo-mapedit: ") << message << '\n' << Qt::flush;
        return kFailure;
    };
    QStringList names;
    // Without NAME the folder must exist. An empty folder gives no maps, no lines (or {"maps": []}
    // with --json) and exit 0.
    if (o.name.isEmpty()) {
        if (!FileTools::FolderExists(o.mapDir)) {
            return fail(QStringLiteral("Kartenordner nicht gefunden: ") + o.mapDir);
        }
        names = ListMapNames(o.mapDir);
    } else {
        names = {o.name};
    }

    ClassCatalogue catalogue;
    QString why;
    // A failure to load the installation catalogue only stops the run when --game was given.
    // Otherwise the lookups are built without a catalogue.
    const bool installed = LoadInstallationCatalogue(o.game, catalogue, &why);
    if (!installed && !o.game.isEmpty()) return fail(why);
    MapCheckLookups lookups =
        MakeCheckLookups(installed ? &catalogue : nullptr, InstallationTextureFolder());
    // The classes a map may name are the chosen game's: without one nothing is missing.
    if (o.game.isEmpty()) lookups.classExists = nullptr;

    int code = kSuccess;
    // When the whole folder is checked, each line is prefixed with the map's name so lines from
    // different maps can be told apart.
    const bool many = o.name.isEmpty();
    QJsonArray maps;
    for (const QString& name : names) {
        const MapResult result = CheckOne(o, name, lookups);
        if (!result.error.isEmpty()) {
            code = kFailure;
            // The error always goes to err; with --json it is also recorded in the document so the
            // "maps" array names every map.
            err << QStringLiteral("orvo-mapedit: ") << (many ? name + QStringLiteral(": ") : "")
                << result.error << '\n';
            if (o.json) {
                maps.append(QJsonObject{{QStringLiteral("map"), name},
                                        {QStringLiteral("error"), result.error}});
            }
            continue;
        }
        // Only findings that HasCheckErrors counts change the exit code; other findings are
        // printed but leave it at 0.
        if (HasCheckErrors(result.findings)) code = kFailure;
        if (o.json) {
            maps.append(CheckFindingsJson(name, result.findings));
            continue;
        }
        for (const CheckFinding& f : result.findings) {
            out << (many ? name + QStringLiteral(": ") : QString()) << f.Line() << '\n';
        }
    }
    if (o.json) {
        // The JSON is written once, after every map, so out holds a single document even when
        // there are many maps.
        out << QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("maps"), maps}})
                                     .toJson(QJsonDocument::Indented));
    }
    out << Qt::flush;
    err << Qt::flush;
    return code;
}

}  // namespace mapedit
