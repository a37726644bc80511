/*
 * Runs the resize command without a window. It parses the options and the five positional
 * arguments and checks the requested size. It then builds the same editing state the editor uses:
 * a non-interactive prompter on stderr, an in-memory settings store and a headless menu host.
 * Loading, planning, resizing and saving therefore go through MapMenuController and the resize
 * plan as they do in the editor. The steps run in a fixed order (size, name and info file, format,
 * load, plan, loss check, resize, save), and the first failure ends the run with its exit code.
 */
#include "app/resizecommand.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include "app/mapmenucontroller.h"
#include "document/convert.h"
#include "document/mapresizecommand.h"
#include "document/modmapedit.h"
#include "toolkit/consoleprompter.h"
#include "toolkit/conv.h"
#include "toolkit/filetools.h"
#include "toolkit/settingsstore.h"

namespace mapedit {

const char kResizeUsage[] =
    "  orvo-mapedit resize MAPDIR NAME X Y L [--anchor nw|n|ne|w|c|e|sw|s|se] [--yes]\n"
    "                                                 ändert die Größe einer Karte\n";

namespace {

// These are the exit codes the header documents: 0 for success, 1 for a failed run, and 2 for
// wrong usage, which also prints the usage text.
constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsage = 2;

// positional holds MAPDIR, NAME, X, Y and L in the order given. The anchor defaults to north-west,
// and yes accepts a resize that loses something.
struct ResizeArguments {
    QStringList positional;
    ResizeAnchor anchor = ResizeAnchor::NorthWest;
    bool yes = false;
};

// Options may stand anywhere among the positional arguments. Any other argument starting with --
// is refused, and there must be exactly five positional arguments. On failure *problem holds the
// message and the result is false.
bool Parse(const QStringList& args, ResizeArguments& out, QString* problem) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--yes")) {
            out.yes = true;
        } else if (arg == QLatin1String("--anchor") ||
                   arg.startsWith(QLatin1String("--anchor="))) {
            QString value;
            if (arg.contains(u'=')) {
                // section(u'=', 1) keeps everything after the first '=', so --anchor=se yields se.
                // An empty value goes to ResizeAnchorFromName like any other.
                value = arg.section(u'=', 1);
            } else if (i + 1 < args.size()) {
                // This consumes the next argument as the value, so it is not counted as
                // positional.
                value = args[++i];
            } else {
                *problem = QStringLiteral("--anchor erwartet nw, n, ne, w, c, e, sw, s oder se");
                return false;
            }
            const std::optional<ResizeAnchor> anchor = ResizeAnchorFromName(value);
            if (!anchor) {
                *problem = QStringLiteral(
                               "unbekannter Anker: %1 (erlaubt: nw, n, ne, w, c, e, "
                               "sw, s, se)")
                               .arg(value);
                return false;
            }
            out.anchor = *anchor;
        } else if (arg.startsWith(QLatin1String("--"))) {
            *problem = QStringLiteral("unbekannte Option für resize: ") + arg;
            return false;
        } else {
            out.positional << arg;
        }
    }
    if (out.positional.size() != 5) {
        *problem = QStringLiteral("resize erwartet MAPDIR NAME X Y L");
        return false;
    }
    return true;
}

// A size given on the command line: a whole number, nothing else.
std::optional<qint32> Count(const QString& text) {
    // toInt fails on text that is not a whole number in int range, such as "12x" or "", and that
    // gives nullopt. Negative numbers pass here and are left to Map::DimensionsAllowed.
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<qint32>(value) : std::nullopt;
}

}  // namespace

int RunResize(const QStringList& args, QTextStream& out, QTextStream& err) {
    ResizeArguments a;
    QString problem;
    if (!Parse(args, a, &problem)) {
        err << QStringLiteral("orvo-mapedit: ") << problem << '\n'
            << QStringLiteral("Aufruf:\n") << kResizeUsage << Qt::flush;
        return kUsage;
    }
    auto fail = [&](const QString& message) {
        err << QStringLiteral("orvo-mapedit: ") << message << '\n' << Qt::flush;
        return kFailure;
    };
    // positional[2] to [4] are X, Y and L. All three are checked before any file is touched, so a
    // bad size fails without reading the map.
    const std::optional<qint32> x = Count(a.positional[2]);
    const std::optional<qint32> y = Count(a.positional[3]);
    const std::optional<qint32> l = Count(a.positional[4]);
    if (!x || !y || !l || !Map::DimensionsAllowed(*x, *y, *l)) {
        return fail(QStringLiteral("Ungültige Kartengröße %1 x %2 x %3.")
                        .arg(a.positional[2], a.positional[3], a.positional[4]));
    }

    QFile errorFile;
    // Unbuffered, so the prompter's messages reach stderr at once rather than when the file is
    // closed.
    errorFile.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
    // Never interactive: questions of loading and saving are answered No, as in every batch run.
    ConsolePrompter prompter(nullptr, &errorFile, false, false);
    ModMapEdit state;
    // cleanPath removes a trailing slash or "./" from the folder before the info file's path is
    // derived from it.
    state.MapDir = QDir::cleanPath(a.positional[0]);
    MemorySettingsStore settings;
    HeadlessMapMenuHost host;
    MapMenuController commands(state, prompter, settings, host);

    const QString& name = a.positional[1];
    if (FileTools::IsInvalidFileName(name))
        return fail(QStringLiteral("Ungültiger Kartenname: ") + name);
    // The name and the info file are checked before LoadMap, so a bad name or a missing map gets
    // its own message on err.
    const QString infoFile = state.InfoFileFor(name);
    if (!FileTools::FileExists(infoFile)) return fail(FileMissingText(infoFile) + infoFile);
    const QString version =
        FileTools::ReadFileValue(infoFile, QStringLiteral("Version"), QString());
    // A map in an older format is refused rather than loaded. An empty Version is shown as
    // "(keine)".
    if (!IsCurrentMapVersion(version)) {
        return fail(QStringLiteral("Die Karte liegt in einem älteren Format vor (%1) und muss "
                                   "zuerst konvertiert werden (orvo-mapedit convert).")
                        .arg(version.isEmpty() ? QStringLiteral("(keine)") : version));
    }
    // Loading reports its own failures through the prompter.
    if (!commands.LoadMap(name, false)) return kFailure;

    QString error;
    // PlanMapResize works out, from the loaded map and the anchor, what the resize keeps and
    // loses. When it returns nullopt, error holds the reason.
    const std::optional<MapResizePlan> plan = PlanMapResize(state, *x, *y, *l, a.anchor, &error);
    if (!plan) return fail(error);
    const QString size = QStringLiteral("%1 x %2 x %3").arg(*x).arg(*y).arg(*l);
    // A size equal to the current one, for example 32 x 32 x 2 on a 32 x 32 x 2 map, succeeds with
    // code 0 and saves nothing.
    if (!plan->Changes()) {
        out << QStringLiteral("Die Karte hat schon die Größe ") << size << QStringLiteral(".\n")
            << Qt::flush;
        return kSuccess;
    }
    // Without --yes, any loss refuses the run with code 1 before the open map is changed. The
    // message lists what would be lost.
    if (plan->LosesAnything() && !a.yes) {
        return fail(ResizeLossText(*plan) +
                    QStringLiteral(" Nichts geändert (--yes ändert die Größe trotzdem)."));
    }
    if (!ResizeOpenMap(state, prompter, *plan, &error)) {
        return fail(QStringLiteral("Die Kartengröße konnte nicht geändert werden: ") + error);
    }
    if (!commands.SaveMap()) {
        // The objects already moved go back with the map's other changes.
        commands.DiscardObjectChanges();
        return kFailure;
    }
    out << QStringLiteral("Kartengröße geändert: ") << size << QStringLiteral(".\n") << Qt::flush;
    return kSuccess;
}

}  // namespace mapedit
