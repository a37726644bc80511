// The demo installation that `make run` starts the editor on: every folder and file the editor
// looks for, the formats of the class, description, template and event files, the textures,
// and the registry hives that tools/make-run-config.sh writes for it.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <optional>

#include "support/tempdir.h"
#include "toolkit/textcodec.h"

using namespace mapedit;

namespace {

// The source tree comes from the MAPEDIT_SOURCE_DIR macro, so the tests read the checked-in demo
// folder and scripts, not a copy.
const QString kSource = QStringLiteral(MAPEDIT_SOURCE_DIR);
const QString kDemo = kSource + QStringLiteral("/demo");
const QString kScript = kSource + QStringLiteral("/tools/make-run-config.sh");

// An unreadable or missing file gives empty bytes, so the checks that follow fail on content
// instead of stopping the test.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QStringList readLines(const QString& path) {
    return TextCodec::splitLines(TextCodec::decode(readBytes(path)));
}

// Key=Value lines in file order; a line without "=" gives an empty value.
QList<std::pair<QString, QString>> keyLines(const QString& path) {
    // Splits at the first "=" only, so a value may itself hold "=". Duplicate keys are kept in
    // file order.
    QList<std::pair<QString, QString>> result;
    for (const QString& line : readLines(path)) {
        const qsizetype eq = line.indexOf(u'=');
        result.append(eq < 0 ? std::pair(line, QString())
                             : std::pair(line.left(eq), line.mid(eq + 1)));
    }
    return result;
}

// The first matching key wins, compared with case. An absent key and an empty value both give an
// empty string.
QString valueOf(const QList<std::pair<QString, QString>>& lines, const QString& key) {
    for (const auto& [k, v] : lines) {
        if (k == key) return v;
    }
    return {};
}

// The value of key in [section], both compared without regard to case; nullopt when absent.
std::optional<QString> iniValue(const QString& path, const QString& section, const QString& key) {
    // Every "[" line switches the section, so a key counts only until the next header. Requiring
    // "=" keeps a bare line that equals the key from matching.
    bool inSection = false;
    for (const QString& line : readLines(path)) {
        if (line.startsWith(u'[')) {
            inSection = line.compare(u'[' + section + u']', Qt::CaseInsensitive) == 0;
        } else if (inSection && line.section(u'=', 0, 0).compare(key, Qt::CaseInsensitive) == 0 &&
                   line.contains(u'=')) {
            // section(u'=', 1) returns everything after the first "=", later "=" included.
            return line.section(u'=', 1);
        }
    }
    return std::nullopt;
}

// Fields separated by "|"; a field in double quotes may hold "|".
QStringList splitFields(const QString& line) {
    // Starts with one empty field, so an empty line gives one empty field, not none. Quote
    // characters are dropped and only toggle the state, so an unclosed quote makes the rest of the
    // line one field.
    QStringList fields{QString()};
    bool quoted = false;
    for (QChar c : line) {
        if (c == u'"') {
            quoted = !quoted;
        } else if (c == u'|' && !quoted) {
            fields.append(QString());
        } else {
            fields.last() += c;
        }
    }
    return fields;
}

// Hidden files are included so entries like .gitkeep are seen. Folders are left out, and names are
// sorted.
QStringList fileNames(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

struct ClassKind {
    const char* folder;  // relative to the demo folder
    const char* prefix;
    const char* props;  // description file in Resources; empty for floor and ceiling textures
};

// Two creature folders exist, one for the game and one shared, and both use the cc_ prefix and the
// same description file.
const ClassKind kKinds[] = {
    {"Shared/Data/Bottoms", "b_", ""},
    {"Shared/Data/Ceilings", "c_", ""},
    {"Games/Demo/Data/HClasses", "hc_", "hcprops.txt"},
    {"Games/Demo/Data/CClasses", "cc_", "ccprops.txt"},
    {"Shared/Data/CClasses", "cc_", "ccprops.txt"},
    {"Shared/Data/IClasses", "ic_", "icprops.txt"},
    {"Shared/Data/SClasses", "sc_", "scprops.txt"},
};

// The first field of each description line is a setting name. Class files must list these names in
// this order.
QStringList propNames(const QString& propsFile) {
    QStringList names;
    for (const QString& line : readLines(kDemo + "/Resources/" + propsFile)) {
        names.append(splitFields(line).value(0));
    }
    return names;
}

// A class file without a Key line adds an empty string to the set.
QSet<QString> classKeys(const char* folder) {
    QSet<QString> keys;
    for (const QString& name : fileNames(kDemo + u'/' + QLatin1String(folder))) {
        keys.insert(valueOf(keyLines(kDemo + u'/' + QLatin1String(folder) + u'/' + name), "Key"));
    }
    return keys;
}

}  // namespace

TEST(DemoInstallTest, EveryFolderAndFileTheEditorLooksForExists) {
    const char* folders[] = {
        "Shared/Data/Bottoms",
        "Shared/Data/Ceilings",
        "Shared/Data/CClasses",
        "Shared/Data/IClasses",
        "Shared/Data/SClasses",
        "Shared/Images/Textures",
        "Resources",
        "Games/Demo/Data/HClasses",
        "Games/Demo/Maps",
        "Games/Demo/Scripts",
    };
    // The editor looks for these folders under the demo root; the test only checks that each is a
    // folder.
    for (const char* f : folders) EXPECT_TRUE(QFileInfo(kDemo + u'/' + f).isDir()) << f;

    const char* files[] = {
        "Games/Demo/orvoengine.inf",
        "Games/Demo/Maps/.gitkeep",
        "Resources/hcprops.txt",
        "Resources/ccprops.txt",
        "Resources/icprops.txt",
        "Resources/scprops.txt",
        "Resources/mapprops.txt",
        "Resources/HIDtpl.txt",
        "Resources/CIDtpl.txt",
        "Resources/IIDtpl.txt",
        "Resources/SIDtpl.txt",
        "Resources/events.txt",
        "Resources/evntdesc.txt",
        // a new map's sector "default" names the floor and ceiling "default"
        "Shared/Data/Bottoms/b_default.inf",
        "Shared/Data/Ceilings/c_default.inf",
    };
    // The two default files are needed because a new map's default sector refers to the floor and
    // ceiling named default.
    for (const char* f : files) EXPECT_TRUE(QFileInfo(kDemo + u'/' + f).isFile()) << f;
}

TEST(DemoInstallTest, TextFilesAreWindows1252WithCrLf) {
    // A byte from C2 to F4 followed by one from 80 to BF is how a UTF-8 multi-byte character
    // starts. Reading the bytes as Latin-1 keeps one character per byte, so the pattern sees raw
    // bytes.
    static const QRegularExpression utf8Pair("[\\xC2-\\xF4][\\x80-\\xBF]");
    int checked = 0;
    QDirIterator it(kDemo, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = it.fileName();
        // map files are the map component's own formats, the geometry file binary
        if (name.endsWith(".bmp") || name == ".gitkeep" || name == ".gitattributes" ||
            name == "README.md" || path.startsWith(kDemo + "/Games/Demo/Maps/")) {
            continue;
        }
        // The count guards against the iterator finding no files at all, which would let every
        // check pass.
        ++checked;
        const QByteArray bytes = readBytes(path);
        // The file must end in CR LF, which also refuses an empty file.
        ASSERT_TRUE(bytes.endsWith("\r\n")) << path.toStdString();
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const char c = bytes[i];
            // every line ends with exactly one CR LF: no lone LF, no lone CR, no CR CR LF
            const bool lf = c == '\n', cr = c == '\r';
            ASSERT_FALSE(lf && (i == 0 || bytes[i - 1] != '\r')) << path.toStdString();
            ASSERT_FALSE(cr && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))
                << path.toStdString();
            // Besides CR and LF, no byte below 0x20 may appear, tabs included.
            ASSERT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\r' && c != '\n')
                << path.toStdString();
        }
        // An umlaut saved as UTF-8 would show as two characters ("Ã¼") in the editor.
        EXPECT_FALSE(QString::fromLatin1(bytes).contains(utf8Pair)) << path.toStdString();
    }
    // More than 40 text files are expected, so a wrong root or too broad a skip list fails here.
    EXPECT_GT(checked, 40);
    // The ü in the first line must be the single Windows-1252 byte FC.
    EXPECT_TRUE(
        readBytes(kDemo + "/Resources/hcprops.txt").startsWith("Key|Schl\xFCssel|string||"));
}

TEST(DemoInstallTest, ClassFilesNameTheirClassAndHoldTheDescribedSettings) {
    const QStringList textureList = fileNames(kDemo + "/Shared/Images/Textures");
    const QSet<QString> textures(textureList.begin(), textureList.end());
    const QSet<QString> items = classKeys("Shared/Data/IClasses");
    // Keys must be lower-case ASCII letters, digits and underscores, because they become part of
    // the file name.
    static const QRegularExpression keyPattern("^[a-z0-9_]+$");
    // Creature keys are collected across both cc_ folders; kKinds lists them one after the other.
    QSet<QString> creatureKeys;
    for (const ClassKind& kind : kKinds) {
        const QString folder = kDemo + u'/' + QLatin1String(kind.folder);
        const QStringList names = fileNames(folder);
        EXPECT_FALSE(names.isEmpty()) << kind.folder;
        // Floors and ceilings have the fixed settings Key, Title and Icon; every other kind
        // follows its description file. The list comparison requires the same names, count and
        // order.
        const QStringList expectedSettings =
            *kind.props ? propNames(kind.props) : QStringList{"Key", "Title", "Icon"};
        for (const QString& name : names) {
            SCOPED_TRACE((QLatin1String(kind.folder) + u'/' + name).toStdString());
            const auto lines = keyLines(folder + u'/' + name);
            QStringList settings;
            for (const auto& line : lines) settings.append(line.first);
            EXPECT_EQ(settings, expectedSettings);

            const QString key = valueOf(lines, "Key");
            EXPECT_TRUE(keyPattern.match(key).hasMatch()) << key.toStdString();
            // The file name is derived from the key, for example prefix hc_ and key ritter give
            // hc_ritter.inf.
            EXPECT_EQ(name, QLatin1String(kind.prefix) + key + ".inf");
            EXPECT_FALSE(valueOf(lines, "Title").isEmpty());
            if (!*kind.props) {
                // For floors and ceilings only, Icon names a file in the texture folder, extension
                // included.
                EXPECT_TRUE(textures.contains(valueOf(lines, "Icon")));
            }
            if (QLatin1String(kind.prefix) == "cc_") {
                // one key in both creature folders would list the class twice
                EXPECT_FALSE(creatureKeys.contains(key));
                creatureKeys.insert(key);
                const QString loot = valueOf(lines, "Loot");
                // Loot may be empty; otherwise it must be the key of an item class.
                EXPECT_TRUE(loot.isEmpty() || items.contains(loot)) << loot.toStdString();
            }
        }
    }
}

TEST(DemoInstallTest, PropertyDescriptionsHaveFiveFieldsOfKnownTypes) {
    static const QRegularExpression integer("^-?[0-9]+$");
    const char* files[] = {"hcprops.txt", "ccprops.txt", "icprops.txt", "scprops.txt",
                           "mapprops.txt"};
    for (const char* file : files) {
        // Setting names are compared in lower case, so names that differ only in case count as
        // duplicates.
        QSet<QString> seen;
        for (const QString& line : readLines(kDemo + "/Resources/" + file)) {
            SCOPED_TRACE(std::string(file) + ": " + line.toStdString());
            const QStringList f = splitFields(line);
            ASSERT_EQ(f.size(), 5);
            EXPECT_FALSE(f[0].isEmpty());
            EXPECT_FALSE(seen.contains(f[0].toLower()));
            seen.insert(f[0].toLower());
            EXPECT_FALSE(f[1].isEmpty());
            EXPECT_FALSE(f[4].isEmpty());
            // A bool default must be 0 or 1, an int default an optional minus and digits; every
            // other type must be string.
            if (f[2] == "bool") {
                EXPECT_TRUE(f[3] == "0" || f[3] == "1");
            } else if (f[2] == "int") {
                EXPECT_TRUE(integer.match(f[3]).hasMatch());
            } else {
                EXPECT_EQ(f[2], "string");
            }
        }
        if (QLatin1String(file) != "mapprops.txt") {
            const QStringList first =
                splitFields(readLines(kDemo + "/Resources/" + file).value(0));
            EXPECT_EQ(first.value(0), "Key") << file;
            // Every class description file starts with Key, and its default field is left empty.
            EXPECT_EQ(first.value(3), "") << file;  // a new class gets its own key there
        }
    }
    // The map's own properties, by the names of its [General] keys; the two flags are "bool" so
    // the dialog shows them as numbers.
    QStringList mapLines;
    for (const QString& line : readLines(kDemo + "/Resources/mapprops.txt")) {
        const QStringList f = splitFields(line);
        // Only name, type and default are compared, so titles and help texts may change without
        // breaking the test.
        mapLines.append(f[0] + u'|' + f[2] + u'|' + f[3]);
    }
    EXPECT_EQ(mapLines, QStringList({"Title|string|", "Region|string|", "RegionPoint|string|",
                                     "Ambience|string|default", "AllowTravel|bool|1",
                                     "BGImage|string|", "IsIndoor|bool|0", "CustomStartX|int|0",
                                     "CustomStartY|int|0", "CustomStartL|int|0"}));
}

TEST(DemoInstallTest, ObjectTemplatesAreKeyLinesBelowTheObjectHeader) {
    // The object file's own header lines come first and win, so a template repeating one of
    // them would carry a dead value.
    const QSet<QString> header{"hid", "cid", "iid", "sid", "class", "posx", "posy", "posl"};
    // Each template must have at least one line, each line a key before an "=". Keys are compared
    // in lower case against the header keys.
    for (const char* file : {"HIDtpl.txt", "CIDtpl.txt", "IIDtpl.txt", "SIDtpl.txt"}) {
        const QStringList lines = readLines(kDemo + "/Resources/" + file);
        EXPECT_FALSE(lines.isEmpty()) << file;
        for (const QString& line : lines) {
            const qsizetype eq = line.indexOf(u'=');
            // indexOf gives -1 without "=" and 0 for an empty key; both fail here.
            EXPECT_GT(eq, 0) << file << ": " << line.toStdString();
            EXPECT_FALSE(header.contains(line.left(eq).toLower())) << file;
        }
    }
}

TEST(DemoInstallTest, EveryEventHasANumberATypeAndADescription) {
    QStringList types;
    QSet<QString> typeKeys, numbers;
    for (const QString& line : readLines(kDemo + "/Resources/events.txt")) {
        SCOPED_TRACE(line.toStdString());
        const QStringList f = splitFields(line);
        ASSERT_EQ(f.size(), 3);
        // Event numbers are positive decimals without leading zeros, and each may occur only once.
        EXPECT_TRUE(QRegularExpression("^[1-9][0-9]*$").match(f[0]).hasMatch());
        EXPECT_FALSE(numbers.contains(f[0]));
        numbers.insert(f[0]);
        // Type names are compared trimmed and in lower case. The first spelling is kept, so types
        // lists each type once in order of first appearance.
        if (!typeKeys.contains(f[1].trimmed().toLower())) {
            typeKeys.insert(f[1].trimmed().toLower());
            types.append(f[1].trimmed());
        }
        // the description's first field names the event, so a shifted number shows here
        const auto desc = keyLines(kDemo + "/Resources/evntdesc.txt");
        // The description line is found by the event's number. It splits into three fields, and
        // the first must equal the event's name.
        const QStringList d = splitFields(valueOf(desc, f[0]));
        ASSERT_EQ(d.size(), 3);
        EXPECT_EQ(d[0], f[2]);
        EXPECT_FALSE(d[1].isEmpty());
        EXPECT_FALSE(d[2].isEmpty());
    }
    EXPECT_EQ(types, QStringList({"Map", "Human", "Creature", "Item", "Sprite"}));
    // Every event number has a description and the counts are equal, so there is exactly one
    // description line per event.
    EXPECT_EQ(keyLines(kDemo + "/Resources/evntdesc.txt").size(), numbers.size());
}

TEST(DemoInstallTest, TexturesAreNumbered32x32TrueColourBitmaps) {
    const QString folder = kDemo + "/Shared/Images/Textures";
    QStringList expectedNames;
    // four digits: the image grid looks a number up padded to four characters first
    for (int i = 1; i <= 12; ++i)
        expectedNames.append(QString("%1.bmp").arg(i, 4, 10, QChar(u'0')));
    // The listing must equal the list exactly, so no other file may lie in the texture folder.
    ASSERT_EQ(fileNames(folder), expectedNames);

    const QByteArray header = QByteArray::fromHex(
        "424d360c000000000000360000002800000020000000200000000100180000000000000c0000"
        "130b0000130b00000000000000000000");
    QList<QImage> images;
    for (const QString& name : expectedNames) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = readBytes(folder + u'/' + name);
        // 54 header bytes plus 32 × 32 × 3 pixel bytes make 3126. A 96-byte row is already a
        // multiple of four, so no row padding is added.
        ASSERT_EQ(bytes.size(), 54 + 32 * 32 * 3);
        EXPECT_EQ(bytes.left(54), header);
        QImage image;
        ASSERT_TRUE(image.loadFromData(bytes, "BMP"));
        ASSERT_EQ(image.size(), QSize(32, 32));
        // rows are stored bottom-up in BGR order
        EXPECT_EQ(image.pixel(0, 31), qRgb(uchar(bytes[56]), uchar(bytes[55]), uchar(bytes[54])));
        QSet<QRgb> colours;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) colours.insert(image.pixel(x, y));
        }
        EXPECT_GT(colours.size(), 1);
        // Each texture must differ from every earlier one as an image, not only by file name.
        for (const QImage& other : images) EXPECT_NE(image, other);
        images.append(image);
    }
}

TEST(DemoInstallTest, MapsFolderIsTheGamesMapsFolder) {
    const QString gamePath = kDemo + "/Games/Demo";
    // The engine file names the data file through AppData in [Engine1.0], with %app% standing for
    // the game folder.
    const auto appData = iniValue(gamePath + "/orvoengine.inf", "Engine1.0", "AppData");
    ASSERT_EQ(appData, QString("%app%\\Demo.ini"));
    // For example, %app%\Demo.ini becomes <demo>/Games/Demo/Demo.ini once %app% is replaced and
    // the backslash turned into a slash.
    const QString dataIni = QString(*appData).replace("%app%", gamePath).replace(u'\\', u'/');
    ASSERT_TRUE(QFileInfo(dataIni).isFile());
    // No MapEditDir: the maps folder defaults to the game's Maps folder wherever the tree lies.
    EXPECT_TRUE(readLines(dataIni).contains("[Linker]"));
    EXPECT_EQ(iniValue(dataIni, "Linker", "MapEditDir"), std::nullopt);
    EXPECT_TRUE(QFileInfo(gamePath + "/Maps").isDir());
}

// The demo's README tells how `make run` uses the demo folder and what it holds: it names the
// scripts the Makefile's run target calls, the run folder they prepare, and every demo map.
TEST(DemoInstallTest, ReadmeNamesWhatMakeRunUsesAndEveryDemoMap) {
    const QString readme = QString::fromUtf8(readBytes(kDemo + "/README.md"));
    const QString makefile = QString::fromUtf8(readBytes(kSource + "/Makefile"));
    ASSERT_FALSE(readme.isEmpty());
    // The run target is taken as the text after "\nrun:" up to the first blank line, so a blank
    // line inside the recipe would cut it short.
    const QString runTarget = makefile.section(QStringLiteral("\nrun:"), 1).section("\n\n", 0, 0);
    ASSERT_FALSE(runTarget.isEmpty());
    const QRegularExpression script(QStringLiteral("tools/[\\w.-]+\\.sh"));
    int scripts = 0;
    for (const auto& match : script.globalMatch(runTarget)) {
        ++scripts;
        EXPECT_TRUE(readme.contains(match.captured())) << match.captured().toStdString();
    }
    EXPECT_GT(scripts, 0);

    // MultilineOption lets ^ and $ match at each line. A pattern that matches nothing gives an
    // empty capture.
    const auto makeVariable = [&](const char* pattern) {
        return QRegularExpression(QString::fromLatin1(pattern),
                                  QRegularExpression::MultilineOption)
            .match(makefile)
            .captured(1);
    };
    // BUILD_DIR ?= build and RUN_DIR = $(BUILD_DIR)/run combine to build/run, which the README
    // must name with /demo and /config.
    const QString runDir = makeVariable("^BUILD_DIR \\?= (\\S+)$") + u'/' +
                           makeVariable("^RUN_DIR = \\$\\(BUILD_DIR\\)/(\\S+)$");
    EXPECT_EQ(runDir, "build/run");
    EXPECT_TRUE(readme.contains(runDir + "/demo"));
    EXPECT_TRUE(readme.contains(runDir + "/config"));

    const QStringList maps =
        QDir(kDemo + "/Games/Demo/Maps").entryList({QStringLiteral("*.inf")}, QDir::Files);
    // Exactly four demo maps are expected. completeBaseName drops only the final .inf, so the
    // README must name each map without it.
    EXPECT_EQ(maps.size(), 4);
    for (const QString& map : maps) {
        EXPECT_TRUE(readme.contains(QFileInfo(map).completeBaseName())) << map.toStdString();
    }
}

namespace {

struct ScriptRun {
    int exitCode;
    QString stderrText;
};

// A run that times out after 30 seconds or crashes gives exit code -1 with empty error text, so it
// fails every check on the code.
ScriptRun runConfigScript(const QStringList& args, const QString& workDir = kSource) {
    QProcess p;
    p.setWorkingDirectory(workDir);
    p.start(kScript, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit) return {-1, {}};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

// The hive text goes through TextCodec::encode, the coder the tests read with, so an umlaut path
// gives the bytes the script must write.
QByteArray expectedMachineHive(const QString& demoPath) {
    return TextCodec::encode(
        "[Software\\Vorlan-Games\\OrvoEngine]\r\n"
        "SharedPath=" +
        demoPath +
        "/Shared\r\n"
        "ResPath=" +
        demoPath +
        "/Resources\r\n"
        "[Software\\Vorlan-Games\\OrvoEngine\\Games\\Demo]\r\n"
        "Path=" +
        demoPath + "/Games/Demo\r\n");
}

// Shared, Resources and Games/Demo are the folders the script requires; a root lacking Games/Demo
// is refused in the bad-input test.
void makeDemoSkeleton(const QString& root) {
    for (const char* sub : {"Shared", "Resources", "Games/Demo"}) QDir().mkpath(root + u'/' + sub);
}

}  // namespace

TEST(DemoInstallTest, RunConfigRegistersTheDemoWithItsAbsolutePath) {
    test::TempDir tmp;
    // The canonical path is expected whether the script got an absolute path, a relative path or
    // one with "..".
    const QString demo = QFileInfo(kDemo).canonicalFilePath();
    const QByteArray userHive =
        "[Software\\Vorlan-Games\\OrvoEngine\\DevTools\\Map Edior]\r\nScrollingMode=1\r\n";
    struct Case {
        QString config, demoArg, workDir;
    } cases[] = {
        {tmp.file("abs"), kDemo, kSource},
        {tmp.file("rel"), "demo", kSource},
        {tmp.file("up"), "../demo", kSource + "/tools"},
    };
    // Only the up case's config folder exists beforehand; the other two cases let the script
    // create it.
    QDir().mkpath(tmp.file("up"));  // an existing empty folder is taken as it is
    for (const Case& c : cases) {
        SCOPED_TRACE(c.demoArg.toStdString());
        // Relative demo arguments resolve against the working directory, so ../demo from tools
        // reaches the same folder as demo from the source root.
        const ScriptRun run = runConfigScript({c.config, c.demoArg}, c.workDir);
        ASSERT_EQ(run.exitCode, 0) << run.stderrText.toStdString();
        EXPECT_EQ(run.stderrText, "");
        EXPECT_EQ(fileNames(c.config + "/registry"),
                  QStringList({"HKEY_CURRENT_USER.ini", "HKEY_LOCAL_MACHINE.ini"}));
        EXPECT_EQ(readBytes(c.config + "/registry/HKEY_LOCAL_MACHINE.ini"),
                  expectedMachineHive(demo));
        EXPECT_EQ(readBytes(c.config + "/registry/HKEY_CURRENT_USER.ini"), userHive);
    }
}

TEST(DemoInstallTest, RunConfigWritesAnUmlautPathAsWindows1252) {
    test::TempDir tmp;
    // The path is canonical so that the hive, which holds the absolute path, can be compared byte
    // for byte.
    const QString demo =
        QFileInfo(tmp.path()).canonicalFilePath() + QString::fromUtf8("/Spielstätte");
    makeDemoSkeleton(demo);
    ASSERT_EQ(runConfigScript({tmp.file("config"), demo}).exitCode, 0);
    const QByteArray hive = readBytes(tmp.file("config/registry/HKEY_LOCAL_MACHINE.ini"));
    EXPECT_EQ(hive, expectedMachineHive(demo));
    // The ä must be the single byte E4, not a UTF-8 pair.
    EXPECT_TRUE(hive.contains("/Spielst\xE4tte/Shared\r\n"));
}

TEST(DemoInstallTest, RunConfigRefusesBadInputAndWritesNothing) {
    test::TempDir tmp;
    const QString root = QFileInfo(tmp.path()).canonicalFilePath();
    const QString config = root + "/config";
    makeDemoSkeleton(root + QString::fromUtf8("/日本"));
    makeDemoSkeleton(root + "/zwei\nZeilen");
    makeDemoSkeleton(root + "/tab\tstop");
    makeDemoSkeleton(root + "/back\\new");
    QDir().mkpath(root + "/incomplete/Shared");
    QDir().mkpath(root + "/incomplete/Resources");
    // A valid demo is set up so that the two CONFIGDIR cases fail on the config folder, not on the
    // demo.
    makeDemoSkeleton(root + "/demo");
    tmp.write("full/keep.txt", "old");

    const QString prefix = "make-run-config.sh: ";
    struct Case {
        QStringList args;
        QString message;
    } cases[] = {
        {{}, "usage: make-run-config.sh CONFIGDIR DEMODIR"},
        {{config, root + "/missing"}, "demo folder not found: " + root + "/missing"},
        {{config, root + "/incomplete"},
         "not a demo installation, folder missing: " + root + "/incomplete/Games/Demo"},
        {{config, root + QString::fromUtf8("/日本")},
         "the demo folder's path cannot be written in Windows-1252: " + root +
             QString::fromUtf8("/日本")},
        {{config, root + "/zwei\nZeilen"},
         "the demo folder's path contains a control character: " + root + "/zwei\nZeilen"},
        {{config, root + "/tab\tstop"},
         "the demo folder's path contains a control character: " + root + "/tab\tstop"},
        {{config, root + "/back\\new"},
         "the demo folder's path contains a backslash: " + root + "/back\\new"},
        {{tmp.file("full"), root + "/demo"},
         "CONFIGDIR exists and is not empty: " + tmp.file("full")},
        {{tmp.file("full/keep.txt"), root + "/demo"},
         "CONFIGDIR exists and is not a folder: " + tmp.file("full/keep.txt")},
    };
    // Each case must exit with 1 and print exactly the prefixed message with one newline. The
    // shared config folder must never appear and full must never gain a registry folder.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        const ScriptRun run = runConfigScript(c.args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.stderrText, prefix + c.message + u'\n');
        EXPECT_FALSE(QFileInfo::exists(config));
        EXPECT_FALSE(tmp.exists("full/registry"));
    }
    // The non-empty config folder keeps its file untouched after every refusal.
    EXPECT_EQ(tmp.read("full/keep.txt"), "old");
}

// `make run` prepares its run folder once: the demo is copied, the configuration made for the
// copy, and a later run keeps both, with whatever the editor wrote into them.
TEST(DemoInstallTest, PrepareRunCopiesTheDemoOnceAndKeepsTheConfiguration) {
    test::TempDir tmp;
    const QString demo = QFileInfo(tmp.path()).canonicalFilePath() + "/source";
    makeDemoSkeleton(demo);
    tmp.write("source/Games/Demo/Maps/Burg.inf", "[General]\r\nVersion=1.2\r\n");
    // The run folder sits inside the temp folder, so the test never touches the source tree's
    // build folder.
    const QString run = QFileInfo(tmp.path()).canonicalFilePath() + "/build/run";
    auto entries = [](const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                      QDir::Name);
    };
    // prepare-run.sh takes the run folder and the demo source. Its error output is shown when it
    // fails.
    auto prepare = [&] {
        QProcess p;
        p.start(kSource + "/tools/prepare-run.sh", {run, demo});
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    };

    prepare();
    EXPECT_EQ(entries(run), QStringList({"config", "demo"}));
    // The first run copies the demo and makes the configuration for the copy's path, not the
    // source's.
    EXPECT_EQ(readBytes(run + "/demo/Games/Demo/Maps/Burg.inf"), "[General]\r\nVersion=1.2\r\n");
    EXPECT_EQ(readBytes(run + "/config/registry/HKEY_LOCAL_MACHINE.ini"),
              expectedMachineHive(run + "/demo"));

    // What the editor changed in the first run: a converted map and its settings.
    tmp.write("build/run/demo/Games/Demo/Maps/Burg.inf", "[General]\r\nVersion=1.25\r\n");
    tmp.write("build/run/config/settings.ini", "[MapEdit]\r\nSectorColors=True\r\n");
    // A second run must leave both the edited map and the new settings file as the editor left
    // them.
    prepare();
    EXPECT_EQ(readBytes(run + "/demo/Games/Demo/Maps/Burg.inf"), "[General]\r\nVersion=1.25\r\n");
    EXPECT_EQ(readBytes(run + "/config/settings.ini"), "[MapEdit]\r\nSectorColors=True\r\n");
    // The edits went to the copy only; the source demo still holds the original map.
    EXPECT_EQ(readBytes(demo + "/Games/Demo/Maps/Burg.inf"), "[General]\r\nVersion=1.2\r\n");
    EXPECT_EQ(entries(run), QStringList({"config", "demo"}));

    // Removing the copy alone brings a fresh one at the next run, for the same configuration.
    QDir(run + "/demo").removeRecursively();
    prepare();
    EXPECT_EQ(readBytes(run + "/demo/Games/Demo/Maps/Burg.inf"), "[General]\r\nVersion=1.2\r\n");
    // A fresh copy brings back the source's map, while the existing configuration, settings
    // included, stays.
    EXPECT_EQ(readBytes(run + "/config/settings.ini"), "[MapEdit]\r\nSectorColors=True\r\n");
}
