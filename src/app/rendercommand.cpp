/*
 * Implements the render command. Parse turns the arguments into RenderOptions, and ReadForRender
 * checks and reads a map of the current format. RunRender opens the map in a fresh ModMapEdit so
 * the placed objects come from the map's folders. Pictures use the configured installation's
 * texture folder and, when a configuration exists, its class catalogue. One level is drawn as a
 * top-down 2D picture or as a 3D view from a position, and WriteImage encodes it in memory before
 * writing the file atomically.
 */
#include "app/rendercommand.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QTextStream>
#include <algorithm>
#include <cmath>

#include "app/mapmenucontroller.h"
#include "catalogue/classcatalogue.h"
#include "document/convert.h"
#include "document/filereplacement.h"
#include "document/map.h"
#include "document/mapreader.h"
#include "document/modmapedit.h"
#include "toolkit/atomicfile.h"
#include "toolkit/configpaths.h"
#include "toolkit/consoleprompter.h"
#include "toolkit/filetools.h"
#include "toolkit/launcher.h"
#include "toolkit/registry.h"
#include "toolkit/settingskeys.h"
#include "toolkit/systools.h"
#include "view/gfxcatalogue.h"
#include "view/gfxpictures.h"
#include "view/gfxplacedobjects.h"
#include "view/gfxrender2d.h"
#include "view/gfxrender3d.h"

namespace mapedit {

// One entry for the program's help listing; a usage error prints it whole.
const char kRenderUsage[] =
    "  orvo-mapedit render MAPDIR NAME OUT [--level L] [--size N] [--view 2d|3d]\n"
    "                      [--at X,Y[,L]] [--facing n|e|s|w] [--game SPIEL]\n"
    "                                                 zeichnet eine Ebene als Bild, OUT endet\n"
    "                                                 auf .png, .jpg, .jpeg oder .bmp\n";

namespace {

// Exit codes: 0 for a written picture, 1 when reading, loading or writing failed, 2 for wrong
// usage.
constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsage = 2;

constexpr int kNaturalScale = 8;  // pixels per square of a 2D picture without --size
// The largest side in pixels, both for --size and for the natural 2D size. A 2000-square map at 8
// pixels a square would need 16000 and is capped here.
constexpr int kMaxSide = 8192;

struct RenderOptions {
    QString mapDir, name, out;
    // Levels count from 1; RunRender checks the value against the map.
    qint32 level = 1;
    int size = 0;  // 0: the natural size
    bool view3d = false;
    bool at = false;
    qint32 atX = 0, atY = 0, atL = 0;  // atL 0: the --level
    bool facingGiven = false;
    GfxFacing facing = GfxFacing::North;
    QString game;  // a registered game whose class pictures the objects show; empty: none
};

// On failure *value keeps its default, and the caller reports the text as given.
bool ParseNumber(const QString& text, qint32* value) {
    bool ok = false;
    const int n = text.toInt(&ok);
    if (ok) *value = n;
    return ok;
}

// Reads the arguments; on wrong usage *problem says what is wrong.
bool Parse(const QStringList& args, RenderOptions& o, QString* problem) {
    QStringList positional;
    // Options take "--opt=value" or "--opt value". A value after a space is taken even when it
    // begins with "--". Positional arguments may stand anywhere.
    for (int i = 0; i < args.size(); ++i) {
        QString arg = args[i];
        if (!arg.startsWith(QStringLiteral("--"))) {
            positional << arg;
            continue;
        }
        QString value;
        // Only the first '=' splits, so "--game=a=b" gives the value "a=b".
        const qsizetype equals = arg.indexOf(u'=');
        if (equals >= 0) {
            value = arg.mid(equals + 1);
            arg = arg.left(equals);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            *problem = QStringLiteral("render: %1 erwartet einen Wert").arg(arg);
            return false;
        }
        // Reports the option as split off, with its value.
        auto bad = [&] {
            *problem = QStringLiteral("render: ungültiger Wert für %1: %2").arg(arg, value);
            return false;
        };
        if (arg == u"--level") {
            if (!ParseNumber(value, &o.level)) return bad();
        } else if (arg == u"--size") {
            // --size must lie from 1 to kMaxSide.
            if (!ParseNumber(value, &o.size) || o.size < 1 || o.size > kMaxSide) return bad();
        } else if (arg == u"--view") {
            if (value.compare(u"2d", Qt::CaseInsensitive) == 0) {
                o.view3d = false;
            } else if (value.compare(u"3d", Qt::CaseInsensitive) == 0) {
                o.view3d = true;
            } else {
                return bad();
            }
        } else if (arg == u"--at") {
            // Two or three comma-separated integers. "3,4" leaves atL at 0, which means the
            // --level, and "3,4,2" picks level 2. RunRender checks the position against the map.
            const QStringList parts = value.split(u',');
            if (parts.size() < 2 || parts.size() > 3 || !ParseNumber(parts[0], &o.atX) ||
                !ParseNumber(parts[1], &o.atY) ||
                (parts.size() == 3 && !ParseNumber(parts[2], &o.atL))) {
                return bad();
            }
            o.at = true;
        } else if (arg == u"--facing") {
            // The facing letter may be given in either case.
            const QString f = value.toLower();
            if (f == u"n") {
                o.facing = GfxFacing::North;
            } else if (f == u"e") {
                o.facing = GfxFacing::East;
            } else if (f == u"s") {
                o.facing = GfxFacing::South;
            } else if (f == u"w") {
                o.facing = GfxFacing::West;
            } else {
                return bad();
            }
            o.facingGiven = true;
        } else if (arg == u"--game") {
            // "--game=" with nothing after it is rejected.
            if (value.isEmpty()) return bad();
            o.game = value;
        } else {
            *problem = QStringLiteral("render: unbekannte Option: ") + arg;
            return false;
        }
    }
    // Exactly MAPDIR, NAME and OUT are needed.
    if (positional.size() != 3) {
        *problem = QStringLiteral("render erwartet MAPDIR NAME OUT");
        return false;
    }
    // The 3D-only options are rejected in 2D, not ignored. The test runs after all arguments, so
    // their order does not matter.
    if (!o.view3d && (o.at || o.facingGiven)) {
        *problem = QStringLiteral("render: --at und --facing gelten nur mit --view 3d");
        return false;
    }
    o.mapDir = QDir::cleanPath(positional[0]);
    o.name = positional[1];
    o.out = positional[2];
    return true;
}

// The map of the current format; every failure names its file.
std::unique_ptr<Map> ReadForRender(const RenderOptions& o, QTextStream& err) {
    // Returns nullptr, which becomes an empty unique_ptr for the caller.
    auto fail = [&](const QString& message) {
        err << QStringLiteral("orvo-mapedit: ") << message << '\n' << Qt::flush;
        return nullptr;
    };
    // This state serves only to build the map's file paths.
    ModMapEdit state;
    state.MapDir = o.mapDir;
    if (FileTools::IsInvalidFileName(o.name)) {
        return fail(QStringLiteral("Ungültiger Kartenname: ") + o.name);
    }
    const QString infoFile = state.InfoFileFor(o.name), geoFile = state.GeoFileFor(o.name);
    if (!FileTools::FileExists(infoFile)) return fail(FileMissingText(infoFile) + infoFile);
    // Must succeed before the version and geometry are read; its message is reported as it stands.
    const MapRecovery recovery = RecoverMapFiles(state.MapDir, o.name);
    if (!recovery.ok) return fail(recovery.message);
    const QString version = FileTools::ReadFileValue(infoFile, QStringLiteral("Version"), {});
    // An older map is refused, not converted, and a missing version shows as "(keine)".
    if (!IsCurrentMapVersion(version)) {
        return fail(QStringLiteral("Die Karte liegt in einem älteren Format vor (") +
                    (version.isEmpty() ? QStringLiteral("(keine)") : version) +
                    QStringLiteral(") und muss zuerst konvertiert werden (orvo-mapedit "
                                   "convert)."));
    }
    // The geometry file is checked only after the version, so an older map gets the conversion
    // message first.
    if (!FileTools::FileExists(geoFile)) return fail(FileMissingText(geoFile) + geoFile);
    MapRead read = ReadMap(infoFile, geoFile);
    if (!read.ok()) {
        // The message tells whether the info file or the geometry failed.
        return fail(read.failure == MapRead::Failure::InfoFile
                        ? QStringLiteral("Fehler beim Lesen der Karten-Informationen: ") +
                              read.error
                        : QStringLiteral("Fehler beim Lesen der Karten-Geometrie: ") + read.error);
    }
    return std::move(read.map);
}

// The picture format the output's suffix names ("png", "jpeg", "bmp", any case); empty for
// any other suffix.
QByteArray FormatOf(const QString& out) {
    // The suffix after the last dot is compared in lower case, so "Bild.JPG" gives "jpeg" and
    // "out.png.tmp" gives nothing.
    const QString suffix = QFileInfo(out).suffix().toLower();
    if (suffix == u"png") return "png";
    if (suffix == u"jpg" || suffix == u"jpeg") return "jpeg";
    if (suffix == u"bmp") return "bmp";
    return {};
}

// A configuration needs a config folder and its registry folder.
bool HasConfiguration(const ConfigPaths& paths) {
    return !paths.configDir.isEmpty() && QDir(paths.registryDir()).exists();
}

// The texture folder of the configured installation; empty without one.
QString ConfiguredTextureFolder() {
    const ConfigPaths paths = ConfigPaths::fromEnvironment();
    if (!HasConfiguration(paths)) return {};
    const Registry registry(paths.configDir);
    // The engine's shared path from the registry; without one there is no texture folder.
    const QString shared =
        registry.ReadValue(Hive::LocalMachine, QString::fromLatin1(SettingsKeys::kEngineKey),
                           QString::fromLatin1(SettingsKeys::kSharedPath), {});
    return shared.isEmpty() ? QString() : shared + QStringLiteral("/Images/Textures");
}

// The class catalogue of the configured installation with its pictures, as the editor loads
// it: the shared classes (floors and ceilings among them), and with a game the classes of that
// registered game too. False with the reason in *why; without a configuration *why is empty
// unless a game was asked for.
bool LoadCatalogue(const QString& game, ClassCatalogue& catalogue, QString* why) {
    // Without a configuration, rendering goes on without a catalogue unless a game was asked for.
    const ConfigPaths paths = ConfigPaths::fromEnvironment();
    if (!HasConfiguration(paths)) {
        if (!game.isEmpty()) {
            *why = QStringLiteral("Keine Installation eingerichtet: Spiel %1 nicht gefunden.")
                       .arg(game);
        }
        return false;
    }
    Registry registry(paths.configDir);
    // Loading the catalogue starts no program and asks nothing.
    DesktopLauncher launcher;
    ConsolePrompter prompter;
    SysTools sys(registry, launcher, prompter, paths);
    ModMapEdit state;
    if (!game.isEmpty()) {
        state.GameKey = game;
        state.GamePath = SettingsKeys::ReadGamePath(sys, game);
        // Getting the default value back from ReadGamePath means the game key is not registered.
        if (state.GamePath == QLatin1String(SettingsKeys::kGamePathDefault)) {
            *why = QStringLiteral("Das Spiel ist nicht registriert: ") + game;
            return false;
        }
    }
    LoadClassCatalogue(state, sys, catalogue, false, true);
    return true;
}

bool WriteImage(const QImage& image, const QString& path, const QByteArray& format,
                QString* error) {
    // Encoding into memory first means a failed encoding leaves any existing output file
    // untouched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // Light compression: a map picture is mostly flat runs, which compress well anyway.
    if (format == "png") writer.setCompression(1);
    // JPEG at quality 90.
    if (format == "jpeg") writer.setQuality(90);
    if (!writer.write(image)) {
        *error = writer.errorString();
        return false;
    }
    AtomicFile::Writer file(path);
    if (!file.open(error)) return false;
    // A failed append keeps its reason for the commit, which then reports it.
    file.append(bytes);
    return file.commit(false, error);
}

}  // namespace

int RunRender(const QStringList& args, QTextStream& out, QTextStream& err) {
    RenderOptions o;
    QString problem;
    if (!Parse(args, o, &problem)) {
        err << QStringLiteral("orvo-mapedit: ") << problem << '\n'
            << QStringLiteral("Aufruf:\n") << kRenderUsage << Qt::flush;
        return kUsage;
    }
    auto fail = [&](const QString& message) {
        err << QStringLiteral("orvo-mapedit: ") << message << '\n' << Qt::flush;
        return kFailure;
    };
    // Checked before the map is read, so a wrong suffix fails without touching the map.
    const QByteArray format = FormatOf(o.out);
    if (format.isEmpty()) {
        return fail(QStringLiteral("Unbekanntes Bildformat: %1 (erlaubt: .png, .jpg, .jpeg, "
                                   ".bmp)")
                        .arg(o.out));
    }
    std::unique_ptr<Map> read = ReadForRender(o, err);
    if (!read) return kFailure;
    // The map is open in a state of its own: the placed objects are the files in its folders.
    ModMapEdit state;
    state.MapDir = o.mapDir;
    // The document takes ownership of the map and hands out the pointer used below.
    state.Document.Open(std::move(read), o.name);
    const Map* map = state.Document.map();
    // The level must lie from 1 to the map's level count.
    if (o.level < 1 || o.level > map->CountL()) {
        return fail(QStringLiteral("Die Karte hat keine Ebene %1 (Ebenen 1 bis %2).")
                        .arg(o.level)
                        .arg(map->CountL()));
    }

    GfxPictureFiles pictures;
    // An empty folder when there is no configuration.
    pictures.SetTextureFolder(ConfiguredTextureFolder());
    ClassCatalogue catalogue;
    QString why;
    // False with an empty reason means no configuration: the picture is drawn without a catalogue.
    if (LoadCatalogue(o.game, catalogue, &why)) {
        // Floor and ceiling names are class keys ("gras" stands for its texture file); placed
        // objects show their class pictures only with a game, their kind's colour otherwise.
        const bool classPictures = !o.game.isEmpty();
        // The lambda holds the catalogue by reference; the catalogue lives until RunRender
        // returns, after drawing. Without --game only keys beginning "b_" or "d_" get a picture,
        // and every other key gets a null image.
        pictures.SetCatalogue([&catalogue, classPictures](const QString& key) {
            if (!classPictures && !key.startsWith(u"b_") && !key.startsWith(u"d_")) {
                return QImage();
            }
            return GfxCataloguePicture(catalogue, key);
        });
    } else if (!why.isEmpty()) {
        return fail(why);
    }
    // The placed objects come from the state's object files.
    const GfxPlacedObjects objects(state.Objects);
    QImage image;
    if (o.view3d) {
        // Square 1,1 on the chosen level by default. The map's custom start is used instead only
        // when it lies on the map and on that level, and --at overrides both.
        ViewerPos at{1, 1, o.level, o.facing};
        if (o.at) {
            at = ViewerPos{o.atX, o.atY, o.atL > 0 ? o.atL : o.level, o.facing};
        } else if (map->Contains(map->CustomStartX, map->CustomStartY, map->CustomStartL) &&
                   map->CustomStartL == o.level) {
            at = ViewerPos{map->CustomStartX, map->CustomStartY, map->CustomStartL, o.facing};
        }
        // Any chosen position, an --at from the user included, must lie on the map.
        if (!map->Contains(at.x, at.y, at.l)) {
            return fail(QStringLiteral("Das Feld %1, %2 auf Ebene %3 liegt nicht auf der Karte.")
                            .arg(at.x)
                            .arg(at.y)
                            .arg(at.l));
        }
        // Without --size the view is 640 wide, and the height is three quarters of the width:
        // --size 100 gives 100 x 75, and --size 1 still gives height 1.
        const int width = o.size > 0 ? o.size : 640;
        image = QImage(width, std::max(1, width * 3 / 4), QImage::Format_RGB32);
        Render3DOptions options;
        options.Objects = &objects;
        Render3D(*map, pictures, at, image, options);
    } else {
        // The scale comes from the longer side. A 100 x 50 map gives side 800 and scale 8, so 800
        // x 400; with --size 200 it is 200 x 100. A 5000 x 10 map is capped at 8192 and drawn 8192
        // x 16.
        const qint32 longest = std::max(map->CountX(), map->CountY());
        const int side =
            o.size > 0
                ? o.size
                : static_cast<int>(std::min<qint64>(qint64(longest) * kNaturalScale, kMaxSide));
        View2D view;
        view.Level = o.level;
        view.Scale = double(side) / longest;
        const int width = std::max(1, static_cast<int>(std::lround(map->CountX() * view.Scale)));
        const int height = std::max(1, static_cast<int>(std::lround(map->CountY() * view.Scale)));
        image = QImage(width, height, QImage::Format_RGB32);
        // A null image means the pixels could not be allocated.
        if (image.isNull()) return fail(QStringLiteral("Zu wenig Speicher für das Bild."));
        Render2D(*map, pictures, view, image, &objects);
    }
    QString error;
    if (!WriteImage(image, o.out, format, &error)) {
        return fail(QStringLiteral("Konnte das Bild nicht schreiben: ") + o.out +
                    QStringLiteral(": ") + error);
    }
    // Reports the real pixel size of the picture written.
    out << QStringLiteral("Bild geschrieben: %1 (%2 x %3)")
               .arg(o.out)
               .arg(image.width())
               .arg(image.height())
        << '\n'
        << Qt::flush;
    return kSuccess;
}

// Makes the installation's texture folder available outside this file.
QString InstallationTextureFolder() {
    return ConfiguredTextureFolder();
}

// Makes the catalogue loading, with its rules on configuration and game, available outside this
// file.
bool LoadInstallationCatalogue(const QString& game, ClassCatalogue& catalogue, QString* why) {
    return LoadCatalogue(game, catalogue, why);
}

}  // namespace mapedit
