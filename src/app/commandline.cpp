/*
 * Runs the editor's batch commands. Parse splits argv into a command word, positional arguments
 * and "--" options, and RunCommandLine sends the run to one Run function per command. For render,
 * check, objects, resize and recover, it passes the raw arguments after the command word to that
 * command's own parser instead. Commands that work on a map build a Session. A Session wires a
 * non-interactive ConsolePrompter, in-memory settings and a headless host into a MapMenuController
 * over a fresh editor state for the maps folder. Output goes through Console. Exit codes are 0, 1
 * and 2; for diff they mean equal, different and trouble.
 */
#include "app/commandline.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <memory>
#include <utility>

#include "app/checkcommand.h"
#include "app/mapmenucontroller.h"
#include "app/objectscommand.h"
#include "app/recovercommand.h"
#include "app/recoveryoffer.h"
#include "app/rendercommand.h"
#include "app/resizecommand.h"
#include "document/convert.h"
#include "document/filereplacement.h"
#include "document/map.h"
#include "document/mapdiff.h"
#include "document/mapdump.h"
#include "document/mapreader.h"
#include "document/mapsnapshot.h"
#include "document/modmapedit.h"
#include "toolkit/consoleprompter.h"
#include "toolkit/conv.h"
#include "toolkit/filetools.h"
#include "toolkit/progress.h"
#include "toolkit/settingsstore.h"
#include "version.h"

namespace mapedit {

namespace {

// The same values as the own-parse commands use, so every command exits 0 on success, 1 on failure
// and 2 on wrong usage.
constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsage = 2;

// The usage text is these two parts with the render command's own usage between them.
const char kUsageHead[] =
    "Aufruf:\n"
    "  orvo-mapedit                                   startet den Karten-Editor\n"
    "  orvo-mapedit new MAPDIR NAME X Y L [--force]   legt eine neue Karte an\n"
    "  orvo-mapedit info MAPDIR NAME                  zeigt Version, Größe, Titel, Sektoren\n"
    "  orvo-mapedit convert MAPDIR [NAME...] [--yes]  bringt Karten ins neuste Format\n"
    "  orvo-mapedit export MAPDIR NAME                schreibt die Export-Datei (.2xe)\n"
    "  orvo-mapedit diff OLD NEW [--stat]             zeigt, was sich zwischen zwei Karten\n"
    "                                                 geändert hat\n"
    "  orvo-mapedit dump MAPDIR NAME | dump DATEI.dat schreibt die Karte als Text\n";
const char kUsageTail[] =
    "  orvo-mapedit --help | --version\n"
    "\n"
    "MAPDIR ist der Kartenordner eines Spiels, NAME der Kartenname ohne Endung.\n"
    "convert ohne NAME bringt alle Karten des Ordners ins neuste Format.\n"
    "--force  ersetzt eine vorhandene Karte gleichen Namens\n"
    "--yes    beantwortet Fragen der Konvertierung mit Ja (sonst Nein)\n"
    "OLD und NEW sind MAPDIR/NAME oder der Pfad der Info-Datei (MAPDIR/NAME.inf).\n"
    "--stat   zählt die Änderungen jeder Art, statt sie aufzuführen\n"
    "Exit-Code: 0 Erfolg, 1 Fehler, 2 falscher Aufruf.\n"
    "diff: 0 gleich, 1 verschieden, 2 falscher Aufruf oder Karte nicht lesbar.\n";

// Both streams are flushed after each line, so output and errors appear in the order they were
// written, even when both go to one terminal.
class Console {
public:
    Console() : out_(stdout), err_(stderr) {}
    void print(const QString& line) { out_ << line << '\n' << Qt::flush; }
    void error(const QString& line) {
        err_ << QStringLiteral("orvo-mapedit: ") << line << '\n' << Qt::flush;
    }
    // Writes text as it is, with no prefix or added newline; used for the usage parts, which bring
    // their own line ends.
    void raw(QTextStream& stream, const char* text) { stream << text << Qt::flush; }
    QTextStream& out() { return out_; }
    QTextStream& err() { return err_; }

private:
    QTextStream out_;
    QTextStream err_;
};

// Notes that only inform ("Karte erstellt.", the export's success) are the result of the run
// and go to standard output; warnings, errors and questions to the error stream through the
// console prompter, which also answers the questions.
class CommandLinePrompter : public Prompter {
public:
    CommandLinePrompter(ConsolePrompter& console, Console& io) : console_(console), io_(io) {}

    // The low three bits of style pick the buttons and bits 0x70 the icon. An OkOnly note with an
    // information icon is printed as "Title: text" on standard output and answered Ok. A Critical
    // or Exclamation note, or any style with more buttons (a Yes/No question, say), goes to the
    // console prompter on the error stream.
    int message(const QString& text, int style, const QString& title) override {
        const int icon = style & 0x70;
        const bool onlyInforms = (style & 7) == MsgStyle::OkOnly && icon != MsgStyle::Critical &&
                                 icon != MsgStyle::Exclamation;
        if (!onlyInforms) return console_.message(text, style, title);
        const QString shownTitle =
            title.isEmpty() ? QString::fromUtf8(ConsolePrompter::kApplicationTitle) : title;
        io_.print(shownTitle + QStringLiteral(": ") + text);
        return MsgAnswer::Ok;
    }
    int messageWithSilence(const QString& text, int style, const QString& title,
                           bool* silence) override {
        return console_.messageWithSilence(text, style, title, silence);
    }
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& preset) override {
        return console_.input(prompt, title, preset);
    }
    std::optional<quint32> pickColor(quint32 bgr) override { return console_.pickColor(bgr); }
    QString browseForFolder(const QString& prompt) override {
        return console_.browseForFolder(prompt);
    }
    int showBusy(const QString& text) override { return console_.showBusy(text); }
    void closeBusy(int handle) override { console_.closeBusy(handle); }
    // A batch run makes no sound.
    void beep() override {}

private:
    ConsolePrompter& console_;
    Console& io_;
};

struct Arguments {
    QString command;
    QStringList positional;
    QStringList options;
};

// argv[1] is always the command, even when it starts with "--"; this is how --help and --version
// reach RunCommandLine. Later words starting with "--" become options and the rest stay positional
// in their given order, so "-x" counts as positional.
Arguments Parse(int argc, char** argv) {
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (i == 1) {
            args.command = arg;
        } else if (arg.startsWith(QStringLiteral("--"))) {
            args.options.append(arg);
        } else {
            args.positional.append(arg);
        }
    }
    return args;
}

// Everything one run needs: the editor state of the maps folder and the commands on it.
struct Session {
    // Members are built in the order they are declared. errorStream must exist before console,
    // console before prompter, and state, prompter, settings and host before commands, which keeps
    // references to all four. Reordering the declarations would hand out references to objects not
    // yet built. MapDir is set only after commands has been built.
    Session(const QString& mapDir, bool assumeYes, Console& io)
        : errorStream(OpenErrorStream()),
          console(nullptr, errorStream.get(), false, assumeYes),
          prompter(console, io),
          commands(state, prompter, settings, host) {
        state.MapDir = mapDir;
    }
    static std::unique_ptr<QFile> OpenErrorStream() {
        auto file = std::make_unique<QFile>();
        // stderr is opened unbuffered, so the prompter's warnings and questions appear at once and
        // not after later output.
        file->open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
        return file;
    }
    ModMapEdit state;
    std::unique_ptr<QFile> errorStream;
    // Never interactive, even on a terminal: a batch run answers the same way every time, No
    // unless --yes, and says so on the error stream.
    ConsolePrompter console;
    CommandLinePrompter prompter;
    // A batch run leaves the settings of the user's editor alone ("LastMap").
    MemorySettingsStore settings;
    HeadlessMapMenuHost host;
    MapMenuController commands;
};

// Normalises the folder argument, for example "maps//x/." becomes "maps/x", before the state
// builds file paths from it.
QString MapDirArgument(const QString& arg) {
    return QDir::cleanPath(arg);
}

// OlderFormat is neither success nor failure; each caller decides: info reports it, export refuses
// it.
enum class LoadResult { Loaded, OlderFormat, Failed };

// Opens a map of the current format in state's document; every failure names its file.
LoadResult LoadForReading(ModMapEdit& state, const QString& name, QString* version, Console& io) {
    // The name is checked before any path is built from it.
    if (FileTools::IsInvalidFileName(name)) {
        io.error(QStringLiteral("Ungültiger Kartenname: ") + name);
        return LoadResult::Failed;
    }
    const QString infoFile = state.InfoFileFor(name);
    const QString geoFile = state.GeoFileFor(name);
    if (!FileTools::FileExists(infoFile)) {
        io.error(FileMissingText(infoFile) + infoFile);
        return LoadResult::Failed;
    }
    // A save or conversion that a crash interrupted is finished before anything is read.
    const MapRecovery recovery = RecoverMapFiles(state.MapDir, name);
    if (!recovery.ok) {
        io.error(recovery.message);
        return LoadResult::Failed;
    }
    *version = FileTools::ReadFileValue(infoFile, QStringLiteral("Version"), QString());
    // The version is checked before the geometry file, so an older map is reported as older even
    // when it has no geometry file under the current name.
    if (!IsCurrentMapVersion(*version)) return LoadResult::OlderFormat;
    if (!FileTools::FileExists(geoFile)) {
        io.error(FileMissingText(geoFile) + geoFile);
        return LoadResult::Failed;
    }
    MapRead read = ReadMap(infoFile, geoFile);
    if (!read.ok()) {
        // The message tells the info file apart from the geometry file so the user knows which one
        // failed to read.
        if (read.failure == MapRead::Failure::InfoFile) {
            io.error(QStringLiteral("Fehler beim Lesen der Karten-Informationen: ") + read.error);
        } else {
            io.error(QStringLiteral("Fehler beim Lesen der Karten-Geometrie: ") + read.error);
        }
        return LoadResult::Failed;
    }
    // The state's file paths are set only once the map has been read, so a failed load leaves them
    // as they were.
    state.InfoFile = infoFile;
    state.GeoFile = geoFile;
    state.Document.Open(std::move(read.map), name);
    return LoadResult::Loaded;
}

// A map without a Version value shows "(keine)" and not an empty field.
QString VersionText(const QString& version) {
    return version.isEmpty() ? QStringLiteral("(keine)") : version;
}

// The head, then each command's own usage, then the tail; the order is the one the help shows.
void PrintUsage(Console& io, QTextStream& stream) {
    io.raw(stream, kUsageHead);
    io.raw(stream, kRenderUsage);
    io.raw(stream, kCheckUsage);
    io.raw(stream, kObjectsUsage);
    io.raw(stream, kResizeUsage);
    io.raw(stream, kRecoverUsage);
    io.raw(stream, kUsageTail);
}

// Prints the problem, then the full usage on the error stream, and returns the usage exit code so
// callers can return it straight away.
int Usage(Console& io, const QString& problem) {
    io.error(problem);
    PrintUsage(io, io.err());
    return kUsage;
}

// Every option a command accepts; anything else is wrong usage.
bool OptionsAllowed(const Arguments& args, const QStringList& allowed, Console& io) {
    for (const QString& option : args.options) {
        if (!allowed.contains(option)) {
            Usage(io, QStringLiteral("unbekannte Option für %1: %2").arg(args.command, option));
            return false;
        }
    }
    return true;
}

int RunNew(const Arguments& args, Console& io) {
    if (!OptionsAllowed(args, {QStringLiteral("--force")}, io)) return kUsage;
    // Exactly MAPDIR, NAME and the three dimensions; fewer or more is wrong usage.
    if (args.positional.size() != 5) {
        return Usage(io, QStringLiteral("new erwartet MAPDIR NAME X Y L"));
    }
    Session session(MapDirArgument(args.positional[0]), false, io);
    const QString& name = args.positional[1];
    const QString infoFile = session.state.InfoFileFor(name);
    // An existing map of the same name is kept unless --force is given. An empty info path skips
    // this test and leaves the name to CreateMap.
    if (!infoFile.isEmpty() && FileTools::FileExists(infoFile) &&
        !args.options.contains(QStringLiteral("--force"))) {
        io.error(QStringLiteral("Eine Karte mit diesem Namen existiert bereits: ") + infoFile +
                 QStringLiteral(" (--force ersetzt sie)"));
        return kFailure;
    }
    // Read as the dialog reads them: the leading number, else 0, which the check refuses.
    auto dimension = [](const QString& text) { return Conv::toInt32Or(text, 0); };
    const bool created =
        session.commands.CreateMap(name, dimension(args.positional[2]),
                                   dimension(args.positional[3]), dimension(args.positional[4]));
    // CreateMap reports its own problems through the prompter, so only the exit code is set here.
    return created ? kSuccess : kFailure;
}

int RunInfo(const Arguments& args, Console& io) {
    if (!OptionsAllowed(args, {}, io)) return kUsage;
    if (args.positional.size() != 2) return Usage(io, QStringLiteral("info erwartet MAPDIR NAME"));
    Session session(MapDirArgument(args.positional[0]), false, io);
    QString version;
    switch (LoadForReading(session.state, args.positional[1], &version, io)) {
        case LoadResult::Failed:
            return kFailure;
        // An older map is not an error for info: it prints its version and the hint to convert,
        // then exits 0.
        case LoadResult::OlderFormat:
            io.print(QStringLiteral("Version: ") + VersionText(version));
            io.print(
                QStringLiteral("Die Karte liegt in einem älteren Format vor und muss "
                               "konvertiert werden (orvo-mapedit convert)."));
            return kSuccess;
        case LoadResult::Loaded:
            break;
    }
    const Map& map = *session.state.Document.map();
    io.print(QStringLiteral("Version: ") + version);
    io.print(QStringLiteral("CountX: %1").arg(map.CountX()));
    io.print(QStringLiteral("CountY: %1").arg(map.CountY()));
    io.print(QStringLiteral("CountL: %1").arg(map.CountL()));
    io.print(QStringLiteral("Title: ") + map.Title);
    // Sectors are numbered from 1, and the printed keys follow that numbering: Sector1, Sector2,
    // and so on.
    for (int i = 1; i <= map.Sectors().Count(); ++i) {
        io.print(QStringLiteral("Sector%1: ").arg(i) + map.Sectors().Item(i).Name);
    }
    // Mentions recovery data still waiting for this map, if there is any; nothing is printed
    // otherwise.
    const QString pending = RecoveryOffer::PendingText(
        session.state.MapDir, args.positional[1], session.state.InfoFile, session.state.GeoFile);
    if (!pending.isEmpty()) io.print(pending);
    return kSuccess;
}

int RunConvert(const Arguments& args, Console& io) {
    if (!OptionsAllowed(args, {QStringLiteral("--yes")}, io)) return kUsage;
    if (args.positional.isEmpty()) {
        return Usage(io, QStringLiteral("convert erwartet MAPDIR [NAME...]"));
    }
    // --yes makes the console answer the conversion's questions with Yes; without it every
    // question is answered No.
    Session session(MapDirArgument(args.positional[0]),
                    args.options.contains(QStringLiteral("--yes")), io);
    QStringList names = args.positional.mid(1);
    // Without names every map in the folder is converted. The folder must exist, and an empty
    // folder is a success with a note.
    if (names.isEmpty()) {
        if (!FileTools::FolderExists(session.state.MapDir)) {
            io.error(QStringLiteral("Kartenordner nicht gefunden: ") + session.state.MapDir);
            return kFailure;
        }
        names = ListMapNames(session.state.MapDir);
        if (names.isEmpty()) {
            io.print(QStringLiteral("Keine Karten in ") + session.state.MapDir);
            return kSuccess;
        }
    }
    int exitCode = kSuccess;
    // ConvertMaps calls this once per map. Warnings go to err, "already current" and "converted"
    // go to out, and a declined or failed conversion goes to err and sets exit 1 for the whole
    // run.
    auto report = [&](const MapMenuController::ConvertResult& result) {
        for (const ConversionWarning& warning : result.warnings) {
            io.error(result.name + QStringLiteral(": Warnung: ") + warning.toString());
        }
        switch (result.run.outcome) {
            case ConversionRun::Outcome::AlreadyCurrent:
                io.print(result.name + QStringLiteral(": bereits im neusten Format (") +
                         kCurrentMapVersion + u')');
                return;
            case ConversionRun::Outcome::Converted:
                io.print(result.name + QStringLiteral(": konvertiert von ") +
                         (result.oldVersion.isEmpty() ? QStringLiteral("einem Format ohne Version")
                                                      : result.oldVersion) +
                         QStringLiteral(" nach ") + kCurrentMapVersion);
                return;
            case ConversionRun::Outcome::Declined:
            case ConversionRun::Outcome::Failed:
                io.error(result.name + QStringLiteral(": nicht konvertiert: ") +
                         result.run.message);
                exitCode = kFailure;
                return;
        }
    };
    // A named map that is not there is told once here rather than as the editor's message box.
    QStringList present;
    // A named map that is missing, or whose name yields no info path, is reported and sets exit 1.
    // The remaining maps are still converted.
    for (const QString& name : names) {
        const QString infoFile = session.state.InfoFileFor(name);
        if (infoFile.isEmpty() || !FileTools::FileExists(infoFile)) {
            io.error(name + QStringLiteral(": nicht konvertiert: ") +
                     (infoFile.isEmpty() ? QStringLiteral("Ungültiger Kartenname: ") + name
                                         : FileMissingText(infoFile) + infoFile));
            exitCode = kFailure;
        } else {
            present.append(name);
        }
    }
    session.commands.ConvertMaps(present, report);
    return exitCode;
}

int RunExport(const Arguments& args, Console& io) {
    if (!OptionsAllowed(args, {}, io)) return kUsage;
    if (args.positional.size() != 2) {
        return Usage(io, QStringLiteral("export erwartet MAPDIR NAME"));
    }
    Session session(MapDirArgument(args.positional[0]), false, io);
    const QString& name = args.positional[1];
    QString version;
    switch (LoadForReading(session.state, name, &version, io)) {
        case LoadResult::Failed:
            return kFailure;
        // Unlike info, export treats an older format as a failure, since only a map in the current
        // format is opened.
        case LoadResult::OlderFormat:
            io.error(QStringLiteral("Die Karte liegt in einem älteren Format vor (") +
                     VersionText(version) +
                     QStringLiteral(") und muss zuerst konvertiert werden (orvo-mapedit "
                                    "convert)."));
            return kFailure;
        case LoadResult::Loaded:
            break;
    }
    // Export reports success and problems itself through the prompter; a success note reaches
    // standard output.
    return session.commands.Export() ? kSuccess : kFailure;
}

// Reads one side of a comparison or the map of a dump; reports what keeps it from being read
// and what was left out of it.
MapSnapshot ReadSnapshot(const QString& mapDir, const QString& name, Console& io) {
    MapSnapshot snapshot = ReadMapSnapshot(mapDir, name);
    for (const QString& warning : snapshot.warnings) {
        io.error(QStringLiteral("Warnung: ") + warning);
    }
    if (!snapshot.ok()) io.error(snapshot.error);
    return snapshot;
}

// Exit codes as diff's: 0 equal, 1 different, 2 wrong usage or a map that cannot be read.
int RunDiff(const Arguments& args, Console& io) {
    // A map that cannot be read gives 2 here, not 1, because 1 already means "different".
    constexpr int kDiffers = 1;
    constexpr int kTrouble = 2;
    if (!OptionsAllowed(args, {QStringLiteral("--stat")}, io)) return kUsage;
    if (args.positional.size() != 2) return Usage(io, QStringLiteral("diff erwartet OLD NEW"));
    MapSnapshot sides[2];
    for (int i = 0; i < 2; ++i) {
        QString mapDir, name;
        SplitMapArgument(args.positional[i], &mapDir, &name);
        sides[i] = ReadSnapshot(mapDir, name, io);
        // The first side that cannot be read stops the comparison, so the second side is not read
        // at all.
        if (!sides[i].ok()) return kTrouble;
    }
    const MapDiff diff =
        DiffMaps(*sides[0].map, &sides[0].objects, *sides[1].map, &sides[1].objects);
    // --stat prints the counts per kind of change; otherwise every change is printed as its own
    // text.
    const QStringList lines =
        args.options.contains(QStringLiteral("--stat")) ? diff.counts.Lines() : diff.Texts();
    for (const QString& line : lines) io.out() << line << '\n';
    io.out() << Qt::flush;
    return diff.Equal() ? kSuccess : kDiffers;
}

int RunDump(const Arguments& args, Console& io) {
    if (!OptionsAllowed(args, {}, io)) return kUsage;
    if (args.positional.isEmpty() || args.positional.size() > 2) {
        return Usage(io, QStringLiteral("dump erwartet MAPDIR NAME oder eine Geometrie-Datei"));
    }
    // One argument: a geometry file on its own, as git hands a file to a text conversion.
    MapSnapshot snapshot =
        args.positional.size() == 1
            ? ReadGeometrySnapshot(args.positional[0])
            : ReadSnapshot(MapDirArgument(args.positional[0]), args.positional[1], io);
    if (!snapshot.ok()) {
        if (args.positional.size() == 1) io.error(snapshot.error);
        return kFailure;
    }
    // The Qt stream is flushed before the dump is written straight to stdout, so nothing written
    // earlier lands after it.
    io.out() << Qt::flush;
    bool written = true;
    WriteMapDump(*snapshot.map, !snapshot.withObjects,
                 snapshot.withObjects ? &snapshot.objects : nullptr, [&](const QByteArray& piece) {
                     if (written) {
                         written = std::fwrite(piece.constData(), 1, size_t(piece.size()),
                                               stdout) == size_t(piece.size());
                     }
                 });
    if (std::fflush(stdout) != 0) written = false;
    if (!written) {
        io.error(QStringLiteral("Die Ausgabe konnte nicht geschrieben werden."));
        return kFailure;
    }
    return kSuccess;
}

}  // namespace

// Any argument at all, even an empty one, leads to RunCommandLine and not to the windowed editor.
bool WantsCommandLine(int argc, char** /*argv*/) {
    // Any argument at all: an unknown word must be reported as wrong usage, not open windows.
    return argc >= 2;
}

int RunCommandLine(int argc, char** argv) {
    std::unique_ptr<QCoreApplication> app;
    // An application that already exists is reused; one is created, and destroyed on return, only
    // when none exists.
    if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
    Console io;
    const Arguments args = Parse(argc, argv);
    // Help and version refuse extra arguments so that a mistyped command line is not taken for
    // success.
    if (args.command == QLatin1String("--help") || args.command == QLatin1String("-h")) {
        if (!args.positional.isEmpty() || !args.options.isEmpty()) {
            return Usage(io, QStringLiteral("--help erwartet keine Argumente"));
        }
        PrintUsage(io, io.out());
        return kSuccess;
    }
    if (args.command == QLatin1String("--version")) {
        if (!args.positional.isEmpty() || !args.options.isEmpty()) {
            return Usage(io, QStringLiteral("--version erwartet keine Argumente"));
        }
        io.print(QStringLiteral("orvo-mapedit " MAPEDIT_VERSION));
        return kSuccess;
    }
    if (args.command == QLatin1String("new")) return RunNew(args, io);
    if (args.command == QLatin1String("info")) return RunInfo(args, io);
    if (args.command == QLatin1String("convert")) return RunConvert(args, io);
    if (args.command == QLatin1String("export")) return RunExport(args, io);
    if (args.command == QLatin1String("diff")) return RunDiff(args, io);
    if (args.command == QLatin1String("dump")) return RunDump(args, io);
    // These commands parse their own arguments: their options take values, which the common
    // parse would take for names.
    using OwnParse = int (*)(const QStringList&, QTextStream&, QTextStream&);
    // These commands parse their own options, which take values; the common parse would have filed
    // those values as positional names.
    static constexpr std::pair<const char*, OwnParse> kOwnParse[] = {
        {"render", RunRender}, {"check", RunCheck},     {"objects", RunObjects},
        {"resize", RunResize}, {"recover", RunRecover},
    };
    for (const auto& [name, run] : kOwnParse) {
        if (args.command != QLatin1String(name)) continue;
        QStringList rest;
        // The rest is rebuilt from argv[2] on, in its original order, because Parse has already
        // pulled the options apart from their values.
        for (int i = 2; i < argc; ++i) rest << QString::fromLocal8Bit(argv[i]);
        return run(rest, io.out(), io.err());
    }
    // Reached when the first argument is empty or missing altogether.
    if (args.command.isEmpty()) return Usage(io, QStringLiteral("kein Befehl angegeben"));
    return Usage(io, QStringLiteral("unbekannter Befehl: ") + args.command);
}

}  // namespace mapedit
