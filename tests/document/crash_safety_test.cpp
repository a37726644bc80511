// Saves, "Neu..." and the conversion steps against a full disk, a kill at every rename and a
// second writer: the map is always the old one or the new one, never a mix, and nothing is
// left behind.
#include <gmock/gmock.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <map>

#include "app/mapmenucontroller.h"
#include "document/convert.h"
#include "document/convert_support.h"
#include "document/exportmap.h"
#include "document/filereplacement.h"
#include "document/map.h"
#include "document/maplock.h"
#include "document/modmapedit.h"
#include "support/killpoints.h"
#include "support/mapsession.h"
#include "toolkit/atomicfile.h"
#include "toolkit/progress.h"
#include "toolkit/prompter.h"
#include "toolkit/settingsstore.h"

namespace mapedit {
namespace {

using test::CopyConvertFixture;
using test::KilledAtRename;
using test::TempDir;
using ::testing::HasSubstr;

QString operator""_s(const char* text, std::size_t size) {
    return QString::fromUtf8(text, static_cast<qsizetype>(size));
}

// Every file below a folder (hidden ones too) with its bytes.
using Snapshot = std::map<QString, QByteArray>;

Snapshot Take(const QString& root) {
    Snapshot files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        files[QDir(root).relativeFilePath(path)] =
            file.open(QIODevice::ReadOnly) ? file.readAll() : "<unreadable>";
    }
    return files;
}

QString Names(const Snapshot& files) {
    QStringList names;
    for (const auto& [name, bytes] : files) names << name;
    return names.join(u' ');
}

using Session = test::MapSession;

// The export of a map as a fresh load reads it: the user's view of the map.
QByteArray ExportOf(const QString& mapDir, const QString& name) {
    Session s(mapDir);
    if (!s.commands.LoadMap(name, false))
        return "<not loaded: " + s.prompter.texts().join(u'|').toUtf8() + '>';
    QTemporaryDir out;
    NoProgress progress;
    QString error;
    const QString path = out.path() + QStringLiteral("/map.2xe");
    if (!WriteExportFile(*s.state.Document.map(), path, progress, &error)) return error.toUtf8();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void MakeMap(const QString& mapDir, const QString& name, int x, int y, int l) {
    Session s(mapDir);
    ASSERT_TRUE(s.commands.CreateMap(name, x, y, l))
        << s.prompter.texts().join(u'|').toStdString();
}

// A small tmpfs mounted for one test; only root may mount.
class SmallDisk {
public:
    explicit SmallDisk(const char* size) {
        if (::geteuid() != 0) {
            why_ = "needs root to mount a small tmpfs";
            return;
        }
        const QByteArray options = QByteArray("size=") + size;
        if (::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0,
                    options.constData()) != 0) {
            why_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    QString path() const { return dir_.path(); }
    // Fills every free byte with one hidden file outside the maps folder.
    void Fill() const {
        QFile filler(dir_.path() + QStringLiteral("/.filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        // Whatever did not fit a whole block.
        while (filler.write("x", 1) == 1) {
        }
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    std::string why_;
};

TEST(CheckedWrites, FullDiskKeepsTheOldFileAndSaysWhy) {
    SmallDisk disk("256k");
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const QString path = disk.path() + QStringLiteral("/settings.ini");
    ASSERT_TRUE(AtomicFile::write(path, "old=1\r\n"));
    disk.Fill();

    QString error;
    EXPECT_FALSE(AtomicFile::write(path, QByteArray(64 * 1024, 'n'), &error));
    EXPECT_EQ(error, "Nicht genügend Speicherplatz"_s);
    {
        AtomicFile::Writer writer(path);
        ASSERT_TRUE(writer.open());
        writer.append(QByteArray(64 * 1024, 'n'));
        EXPECT_FALSE(writer.commit(false, &error));
        EXPECT_EQ(error, "Nicht genügend Speicherplatz"_s);
    }

    EXPECT_EQ(Names(Take(disk.path())), ".filler settings.ini"_s);
    EXPECT_EQ(Take(disk.path())["settings.ini"_s], "old=1\r\n");
}

// The reasons the user reads for the failures a save meets most.
TEST(CheckedWrites, ReasonsAreGerman) {
    TempDir dir;
    QString error;
    EXPECT_FALSE(AtomicFile::write(dir.file("missing/x.inf"), "x", &error));
    EXPECT_EQ(error, "Datei oder Ordner nicht gefunden"_s);
    QDir().mkpath(dir.file("folder.inf"));
    EXPECT_FALSE(AtomicFile::write(dir.file("folder.inf"), "x", &error));
    EXPECT_EQ(error, "Ein Ordner steht an Stelle der Datei"_s);
    if (::geteuid() != 0) {
        QDir().mkpath(dir.file("ro"));
        QFile::setPermissions(dir.file("ro"), QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_FALSE(AtomicFile::write(dir.file("ro/x.inf"), "x", &error));
        EXPECT_EQ(error, "Zugriff verweigert"_s);
    }
}

// A file the user may not write is never replaced, though the folder would let a rename do it:
// a file without any write bit counts as protected for root too. The write and a map save are
// refused with the reason and leave every file as it was.
TEST(CheckedWrites, WriteProtectedFilesAreNotReplaced) {
    TempDir dir;
    const QString settings = dir.file("settings.ini");
    ASSERT_TRUE(AtomicFile::write(settings, "old=1\r\n"));
    ASSERT_TRUE(QFile::setPermissions(settings, QFile::ReadOwner | QFile::ReadGroup));
    QString error;
    EXPECT_FALSE(AtomicFile::write(settings, "new=1\r\n", &error));
    EXPECT_EQ(error, "Zugriff verweigert"_s);
    EXPECT_EQ(Names(Take(dir.path())), "settings.ini"_s);
    EXPECT_EQ(Take(dir.path())["settings.ini"_s], "old=1\r\n");

    TempDir maps;
    MakeMap(maps.path(), "Halle"_s, 3, 3, 1);
    for (const char* file : {"Halle.inf", "Halle/Halle.dat"}) {
        SCOPED_TRACE(file);
        const QString path = maps.file(QString::fromUtf8(file));
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
        const Snapshot before = Take(maps.path());
        {
            Session s(maps.path());
            ASSERT_TRUE(s.commands.LoadMap("Halle"_s, false));
            s.state.Document.map()->Title = "Neuer Titel"_s;
            EXPECT_FALSE(s.commands.SaveMap());
            EXPECT_EQ(s.prompter.texts().join(u'|'),
                      "Die Karte konnte nicht gespeichert werden:\n"_s + path +
                          "\nZugriff verweigert"_s);
        }
        EXPECT_TRUE(Take(maps.path()) == before) << Names(Take(maps.path())).toStdString();
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    }
}

// The journal of a change is written last, after every new file: when the disk fills just
// then, the message still names the reason, and nothing has changed.
TEST(CheckedWrites, AJournalThatCannotBeWrittenSaysWhy) {
    SmallDisk disk("256k");
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const QString target = disk.path() + "/Halle.inf"_s;
    const QString journal = MapJournalPath(disk.path(), "Halle"_s);
    ASSERT_TRUE(AtomicFile::write(target, "old\r\n"));
    FileReplacement replacement(journal);
    QString error;
    ASSERT_FALSE(replacement.stageBytes(target, "new\r\n", &error).isEmpty());
    disk.Fill();

    EXPECT_FALSE(replacement.commit(&error));
    EXPECT_EQ(error, journal + ": Nicht genügend Speicherplatz"_s);
    EXPECT_EQ(Take(disk.path())["Halle.inf"_s], "old\r\n");
}

// Save, export, "Neu..." over a map and each conversion step on a full disk: the map's files stay
// byte for byte, the user reads the reason, and no temporary file is left.
TEST(CrashSafety, FullDiskChangesNothingAndSaysWhy) {
    struct Case {
        const char* what;
        std::function<void(const QString& maps)> prepare;
        const char* name;
        bool open;  // the map is open in the window before the disk fills
        // The reason reported, empty when the operation claims success.
        std::function<QString(Session&)> run;
    };
    const auto convert = [](Session& s, const QString& name) {
        const auto results = s.commands.ConvertMaps({name});
        return results.front().run.outcome == ConversionRun::Outcome::Converted
                   ? QString()
                   : results.front().run.message;
    };
    const auto fixture = [](const char* fixture, const char* name) {
        return [=](const QString& maps) {
            TempDir src;
            CopyConvertFixture(QString::fromUtf8(fixture), src);
            const QString inf = QString::fromUtf8(name) + ".inf"_s;
            ASSERT_TRUE(QFile::copy(src.file(inf), maps + u'/' + inf));
            const QString folder = src.file(QString::fromUtf8(name));
            QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString to = maps + u'/' + QString::fromUtf8(name) + u'/' +
                                   QDir(folder).relativeFilePath(it.next());
                QDir().mkpath(QFileInfo(to).path());
                ASSERT_TRUE(QFile::copy(it.filePath(), to));
            }
        };
    };
    const auto shown = [](Session& s) { return s.prompter.texts().join(u'|'); };
    const std::vector<Case> cases = {
        {"save", [](const QString& maps) { MakeMap(maps, "Halle"_s, 30, 30, 2); }, "Halle", true,
         [&](Session& s) {
             s.state.Document.map()->Title = "Neuer Titel"_s;
             s.state.Document.map()->Square(2, 2, 1).Wall(0).SetEnabled(true);
             return s.commands.SaveMap() ? QString() : shown(s);
         }},
        {"export", [](const QString& maps) { MakeMap(maps, "Halle"_s, 30, 30, 2); }, "Halle", true,
         [&](Session& s) { return s.commands.Export() ? QString() : shown(s); }},
        {"new over a map", [](const QString& maps) { MakeMap(maps, "Halle"_s, 3, 3, 1); }, "Halle",
         false,
         [&](Session& s) {
             return s.commands.CreateMap("Halle"_s, 200, 200, 1) ? QString() : shown(s);
         }},
        {"before 1.1", fixture("pre11_german", "Burg"), "Burg", false,
         [&](Session& s) { return convert(s, "Burg"_s); }},
        {"1.1 to 1.2", fixture("v11_sectors", "Cave"), "Cave", false,
         [&](Session& s) { return convert(s, "Cave"_s); }},
        {"1.2 to 1.25", fixture("v12_objects", "Town"), "Town", false,
         [&](Session& s) { return convert(s, "Town"_s); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmallDisk disk("1m");
        if (!disk.mounted()) GTEST_SKIP() << disk.why();
        const QString maps = disk.path() + "/Maps"_s;
        ASSERT_TRUE(QDir().mkpath(maps));
        c.prepare(maps);
        const Snapshot before = Take(maps);
        const QString name = QString::fromUtf8(c.name);
        {
            Session s(maps);
            // The map is locked before the disk fills (as an open window has it), so the
            // writes themselves meet the full disk.
            MapLock lock(maps, name);
            ASSERT_EQ(lock.tryLock(nullptr), MapLock::Result::Locked);
            if (c.open) {
                ASSERT_TRUE(s.commands.LoadMap(name, false));
            }
            disk.Fill();

            const QString reason = c.run(s);

            EXPECT_THAT(reason.toStdString(), HasSubstr("Nicht genügend Speicherplatz"));
        }
        const Snapshot after = Take(maps);
        EXPECT_EQ(Names(after), Names(before));
        EXPECT_TRUE(after == before);
    }
}

// A conversion of several steps that runs out of space after its first step takes that step
// back: the map stays the old one, byte for byte, and the user reads why.
TEST(CrashSafety, ConversionOutOfSpaceHalfWayLeavesTheOldMap) {
    SmallDisk disk("2m");
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const QString maps = disk.path() + "/Maps"_s;
    ASSERT_TRUE(QDir().mkpath(maps));
    // A sector is a line in the old file but a dozen in the 1.2 info file: room for the first
    // step is no room for the second.
    QByteArray old = "countx=2\r\ncounty=2\r\ncountl=1\r\n";
    for (int i = 1; i <= 3000; ++i) old += "[sector:s" + QByteArray::number(i) + "]\r\n";
    ASSERT_TRUE(AtomicFile::write(maps + "/Weit.inf"_s, old));
    const Snapshot before = Take(maps);
    {
        Session s(maps);
        MapLock lock(maps, "Weit"_s);
        ASSERT_EQ(lock.tryLock(nullptr), MapLock::Result::Locked);
        disk.Fill();
        const QString filler = disk.path() + "/.filler"_s;
        ASSERT_TRUE(QFile::resize(filler, QFileInfo(filler).size() - 256 * 1024));

        const auto results = s.commands.ConvertMaps({"Weit"_s});

        EXPECT_EQ(results.front().run.outcome, ConversionRun::Outcome::Failed);
        EXPECT_EQ(results.front().run.message,
                  "Die Karten-Datei kann nicht geschrieben werden: "_s + maps + "/Weit.inf ("_s +
                      maps + "/Weit.inf: Nicht genügend Speicherplatz)"_s);
    }
    const Snapshot after = Take(maps);
    EXPECT_EQ(Names(after), Names(before));
    EXPECT_TRUE(after == before);
}

// A kill at every rename of a save, of "Neu..." over a map and of each conversion step,
// followed by the normal retry, ends with the old or the new map, byte for byte, and nothing
// else in the folder.
TEST(CrashSafety, KillAtEveryRenameThenRetryEndsWithOldOrNewMap) {
    struct Case {
        const char* what;
        const char* fixture;  // a conversion fixture, or nullptr for a map made here
        const char* name;
        std::function<void(const QString& maps)> op;
        // The normal retry: opening the map again, or converting it again.
        bool retryConverts;
    };
    const auto convert = [](const char* name) {
        return [=](const QString& maps) {
            Session s(maps);
            s.commands.ConvertMaps({QString::fromUtf8(name)});
        };
    };
    const std::vector<Case> cases = {
        {"save", nullptr, "Halle",
         [](const QString& maps) {
             Session s(maps);
             if (!s.commands.LoadMap("Halle"_s, false)) return;
             s.state.Document.map()->Title = "Neuer Titel"_s;
             s.state.Document.map()->Square(2, 3, 1).Wall(1).SetEnabled(true);
             s.commands.SaveMap();
         },
         false},
        {"new over a map", nullptr, "Halle",
         [](const QString& maps) {
             Session s(maps);
             s.commands.CreateMap("Halle"_s, 5, 2, 2);
         },
         false},
        {"before 1.1", "pre11_english", "Field", convert("Field"), true},
        {"1.1 to 1.2", "v11_sectors", "Cave", convert("Cave"), true},
        {"1.2 to 1.25", "v12_objects", "Town", convert("Town"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QString::fromUtf8(c.name);
        const auto prepare = [&](const TempDir& dir) {
            if (c.fixture) {
                CopyConvertFixture(QString::fromUtf8(c.fixture), dir);
            } else {
                MakeMap(dir.path(), name, 4, 3, 1);
            }
        };
        TempDir clean;
        prepare(clean);
        const Snapshot oldFiles = Take(clean.path());
        const QByteArray oldExport = c.fixture ? QByteArray() : ExportOf(clean.path(), name);
        c.op(clean.path());
        const Snapshot newFiles = Take(clean.path());
        const QByteArray newExport = ExportOf(clean.path(), name);
        ASSERT_NE(oldFiles, newFiles);

        int killed = 0;
        for (int n = 1; n < 100; ++n) {
            SCOPED_TRACE(n);
            TempDir dir;
            prepare(dir);
            if (!KilledAtRename(n, [&] { c.op(dir.path()); })) break;
            ++killed;
            if (c.retryConverts) c.op(dir.path());
            const QByteArray exported = ExportOf(dir.path(), name);
            const Snapshot files = Take(dir.path());
            if (c.retryConverts) {
                // A fixture without geometry gives no export; its files still compare.
                if (!newExport.startsWith("<not loaded")) {
                    EXPECT_EQ(exported, newExport);
                }
                EXPECT_EQ(Names(files), Names(newFiles));
                EXPECT_TRUE(files == newFiles);
            } else {
                EXPECT_TRUE(exported == oldExport || exported == newExport)
                    << exported.left(200).toStdString();
                EXPECT_TRUE(files == oldFiles || files == newFiles) << Names(files).toStdString();
            }
        }
        // Every run had renames to be killed at: the journal, each file, the journal's removal.
        EXPECT_GE(killed, 4);
    }
}

// A journal whose new files are not all whole (a disk that lost data after the crash) is rolled
// back: the new files go, the old map stays as it was.
TEST(CrashSafety, JournalWithAnIncompleteNewFileIsRolledBack) {
    TempDir dir;
    MakeMap(dir.path(), "Halle"_s, 3, 3, 1);
    const Snapshot before = Take(dir.path());
    // Killed after the journal is in place, before the first file takes its target's place.
    ASSERT_TRUE(KilledAtRename(2, [&] {
        Session s(dir.path());
        s.commands.CreateMap("Halle"_s, 4, 4, 1);
    }));
    ASSERT_TRUE(QFile::exists(MapJournalPath(dir.path(), "Halle"_s)));
    QString staged;
    for (const auto& [name, bytes] : Take(dir.path())) {
        if (name.startsWith("Halle/Halle.dat.new-"_s)) staged = dir.file(name);
    }
    ASSERT_FALSE(staged.isEmpty()) << Names(Take(dir.path())).toStdString();
    ASSERT_TRUE(QFile::resize(staged, 10));

    const MapRecovery recovery = RecoverMapFiles(dir.path(), "Halle"_s);

    EXPECT_TRUE(recovery.ok);
    EXPECT_TRUE(recovery.rolledBack);
    EXPECT_FALSE(recovery.finished);
    EXPECT_TRUE(Take(dir.path()) == before) << Names(Take(dir.path())).toStdString();
}

// A step that the runner takes back (here: the caller names a geometry file the step does not
// write, so the map does not read as one version further) is undone through the journal too:
// a kill anywhere on the way there and back leaves the old map or the converted one.
TEST(CrashSafety, KillWhileAStepIsUndoneLeavesOldOrNewMap) {
    const auto run = [](const QString& dir) {
        test::Converter conv;
        return ConvertToCurrent(dir + "/Field.inf"_s, dir + "/elsewhere.dat"_s, "Field"_s,
                                conv.ctx);
    };
    TempDir clean;
    CopyConvertFixture("pre11_english", clean);
    const Snapshot oldFiles = Take(clean.path());
    ASSERT_EQ(run(clean.path()).outcome, ConversionRun::Outcome::Failed);
    ASSERT_TRUE(Take(clean.path()) == oldFiles) << Names(Take(clean.path())).toStdString();
    // What the step writes when it is kept.
    TempDir kept;
    CopyConvertFixture("pre11_english", kept);
    test::Converter conv;
    ASSERT_TRUE(ConvertPre11(kept.file("Field.inf"), conv.ctx).ok);
    const Snapshot newFiles = Take(kept.path());

    int killed = 0;
    for (int n = 1; n < 30; ++n) {
        SCOPED_TRACE(n);
        TempDir dir;
        CopyConvertFixture("pre11_english", dir);
        if (!KilledAtRename(n, [&] { run(dir.path()); })) break;
        ++killed;
        ASSERT_TRUE(RecoverMapFiles(dir.path(), "Field"_s).ok);
        const Snapshot files = Take(dir.path());
        EXPECT_TRUE(files == oldFiles || files == newFiles) << Names(files).toStdString();
    }
    // Forward: journal, three renames; back: journal, three renames.
    EXPECT_GE(killed, 8);
}

// Another process that holds a map's lock until told to go on, then runs its own work.
class OtherWriter {
public:
    OtherWriter(const QString& mapDir, const QString& name, std::function<void()> then) {
        int ready[2], go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            {
                MapLock lock(mapDir, name);
                char byte = lock.tryLock(nullptr) == MapLock::Result::Locked ? 'y' : 'n';
                (void)!::write(ready[1], &byte, 1);
                (void)!::read(go[0], &byte, 1);
                if (byte == 'k') ::kill(::getpid(), SIGKILL);  // dies with its lock file there
                then();
            }
            ::_exit(0);
        }
        char byte = 0;
        locked_ = ::read(ready[0], &byte, 1) == 1 && byte == 'y';
        go_ = go[1];
        ::close(ready[0]);
        ::close(ready[1]);
        ::close(go[0]);
    }
    ~OtherWriter() { Finish(); }
    bool locked() const { return locked_; }
    qint64 pid() const { return pid_; }
    // Lets it do its work and end (kill: end at once, leaving a stale lock file).
    void Finish(bool kill = false) {
        if (pid_ <= 0) return;
        const char byte = kill ? 'k' : 'g';
        (void)!::write(go_, &byte, 1);
        ::close(go_);
        ::waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
    int go_ = -1;
    bool locked_ = false;
};

// One writer per map: while another process has the map, "Neu..." over it, a conversion and
// opening it are refused with a clear message and change nothing; two conversions at once end
// with one converted map and one refusal.
TEST(MapLocks, SecondWriterIsRefusedAndChangesNothing) {
    TempDir dir;
    CopyConvertFixture("v11_sectors", dir);
    OtherWriter other(dir.path(), "Cave"_s, [&] {
        Session s(dir.path());
        s.commands.ConvertMaps({"Cave"_s});
    });
    ASSERT_TRUE(other.locked());
    const Snapshot before = Take(dir.path());
    const QString busy =
        "Die Karte \"Cave\" wird gerade an anderer Stelle bearbeitet (Prozess "_s +
        QString::number(other.pid()) + " auf "_s + QSysInfo::machineHostName() +
        "). Sie wurde nicht verändert."_s;

    Session s(dir.path());
    const auto results = s.commands.ConvertMaps({"Cave"_s});
    EXPECT_EQ(results.front().run.outcome, ConversionRun::Outcome::Failed);
    EXPECT_EQ(results.front().run.message, busy);
    EXPECT_FALSE(s.commands.CreateMap("Cave"_s, 2, 2, 1));
    EXPECT_FALSE(s.commands.LoadMap("Cave"_s, false));
    EXPECT_EQ(s.prompter.texts(), QStringList({busy, busy}));
    EXPECT_TRUE(Take(dir.path()) == before);

    other.Finish();
    const Snapshot converted = Take(dir.path());
    EXPECT_EQ(Names(converted),
              "Cave.inf Cave/Cave.dat Cave/Cave.dat.bak.v1.1 Cave/Map_Cave.pck"_s);
    EXPECT_EQ(s.commands.ConvertMaps({"Cave"_s}).front().run.outcome,
              ConversionRun::Outcome::AlreadyCurrent);
    EXPECT_TRUE(Take(dir.path()) == converted);
}

// A lock left by a process that was killed is taken over.
TEST(MapLocks, StaleLockOfADeadProcessIsTakenOver) {
    TempDir dir;
    MakeMap(dir.path(), "Halle"_s, 2, 2, 1);
    OtherWriter other(dir.path(), "Halle"_s, [] {});
    ASSERT_TRUE(other.locked());
    other.Finish(true);
    ASSERT_TRUE(QFile::exists(MapLockPath(dir.path(), "Halle"_s)));

    Session s(dir.path());
    EXPECT_TRUE(s.commands.LoadMap("Halle"_s, false))
        << s.prompter.texts().join(u'|').toStdString();
    EXPECT_TRUE(s.commands.SaveMap());
}

// The lock goes by the map's files, not by how a command spells the name: while another
// process has "HALLE", every spelling of the map Halle is refused and named as its files are.
TEST(MapLocks, LockGoesByTheFilesNotTheSpelling) {
    TempDir dir;
    MakeMap(dir.path(), "Halle"_s, 2, 2, 1);
    OtherWriter other(dir.path(), "HALLE"_s, [] {});
    ASSERT_TRUE(other.locked());
    const Snapshot before = Take(dir.path());
    const QString busy =
        "Die Karte \"Halle\" wird gerade an anderer Stelle bearbeitet (Prozess "_s +
        QString::number(other.pid()) + " auf "_s + QSysInfo::machineHostName() +
        "). Sie wurde nicht verändert."_s;

    Session s(dir.path());
    EXPECT_FALSE(s.commands.CreateMap("halle"_s, 5, 7, 1));
    EXPECT_FALSE(s.commands.LoadMap("hAlLe"_s, false));
    const auto results = s.commands.ConvertMaps({"HALLE"_s});
    EXPECT_EQ(results.front().run.message, busy);
    EXPECT_EQ(s.prompter.texts(), QStringList({busy, busy}));
    EXPECT_TRUE(Take(dir.path()) == before);
}

// A lock file that no running process holds is taken over, whatever it holds: nothing (a kill
// at its first write), a process that is gone, or no process at all; a removal lock that an
// earlier version left is cleaned up with it.
TEST(MapLocks, LockFileThatNobodyHoldsIsTakenOver) {
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const struct {
        const char* what;
        QByteArray lock;
        bool removalLock;
    } cases[] = {
        {"empty", "", false},
        {"a process that is gone",
         QByteArray::number(gone) + "\norvo-mapedit\n" + QSysInfo::machineHostName().toUtf8() +
             "\n",
         false},
        {"no process", "kaputt\n", false},
        {"empty, with a removal lock left", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        MakeMap(dir.path(), "Halle"_s, 2, 2, 1);
        const QString lock = MapLockPath(dir.path(), "Halle"_s);
        dir.write(".Halle.lock"_s, c.lock);
        if (c.removalLock) dir.write(".Halle.lock.rmlock"_s, "");
        {
            Session s(dir.path());
            EXPECT_TRUE(s.commands.CreateMap("Halle"_s, 3, 2, 1))
                << s.prompter.texts().join(u'|').toStdString();
            EXPECT_TRUE(s.commands.LoadMap("Halle"_s, false))
                << s.prompter.texts().join(u'|').toStdString();
            EXPECT_TRUE(s.commands.SaveMap());
            EXPECT_EQ(s.state.Document.map()->CountX(), 3);
        }
        EXPECT_EQ(Names(Take(dir.path())), "Halle.inf Halle/Halle.dat Halle/Map_Halle.pck"_s);
    }
}

// A FIFO in place of the lock file makes nobody wait: the map opens for reading, and a save,
// which needs the lock, is refused with what stands there.
TEST(MapLocks, FifoInPlaceOfTheLockFileIsRefusedNotWaitedFor) {
    TempDir dir;
    MakeMap(dir.path(), "Halle"_s, 2, 2, 1);
    const QString lock = MapLockPath(dir.path(), "Halle"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0);

    Session s(dir.path());
    ASSERT_TRUE(s.commands.LoadMap("Halle"_s, false));
    EXPECT_FALSE(s.commands.SaveMap());
    EXPECT_EQ(s.prompter.texts(),
              QStringList({"Die Sperrdatei der Karte kann nicht angelegt werden: "_s + lock +
                           ": keine gewöhnliche Datei (Gerät, FIFO oder Socket)"_s}));
}

// A map whose info file or folder is a link into another maps folder is refused by every
// writer, with a message naming the link, and neither folder changes: writing one file in
// place of its link and the other through its link would split the shared map.
TEST(MapLinks, MapWhoseFilesAreLinksIsRefused) {
    struct Case {
        const char* what;
        const char* link;  // the entry of "maps" that is a link into "other"
    };
    const Case cases[] = {{"info file", "M.inf"}, {"map folder", "M"}};
    // Each gives the reason it was refused with, empty when it went through.
    const auto shown = [](Session& s) { return s.prompter.texts().join(u'|'); };
    const struct {
        const char* what;
        std::function<QString(Session&)> run;
    } ops[] = {
        {"new over it",
         [&](Session& s) { return s.commands.CreateMap("M"_s, 3, 3, 1) ? QString() : shown(s); }},
        {"open",
         [&](Session& s) { return s.commands.LoadMap("M"_s, false) ? QString() : shown(s); }},
        {"convert",
         [](Session& s) { return s.commands.ConvertMaps({"M"_s}).front().run.message; }},
    };
    for (const Case& c : cases) {
        for (const auto& op : ops) {
            SCOPED_TRACE(std::string(c.what) + ", " + op.what);
            TempDir dir;
            const QString maps = dir.file("maps"_s);
            const QString other = dir.file("other"_s);
            MakeMap(maps, "M"_s, 2, 2, 1);
            MakeMap(other, "M"_s, 4, 1, 1);
            const QString link = maps + u'/' + QString::fromUtf8(c.link);
            const QString target = other + u'/' + QString::fromUtf8(c.link);
            if (QFileInfo(link).isDir()) {
                ASSERT_TRUE(QDir(link).removeRecursively());
            } else {
                ASSERT_TRUE(QFile::remove(link));
            }
            ASSERT_TRUE(QFile::link(target, link));
            const Snapshot before = Take(dir.path());

            Session s(maps);
            EXPECT_EQ(op.run(s), "Die Karte \"M\" kann nicht bearbeitet werden: "_s + link +
                                     " ist eine Verknüpfung (auf "_s + target +
                                     "). Karten, deren Dateien oder Ordner Verknüpfungen sind, "
                                     "verändert der Editor nicht."_s);
            EXPECT_TRUE(QFileInfo(link).isSymLink());
            EXPECT_TRUE(Take(dir.path()) == before);
        }
    }
}

// A save of a map whose file became a link while it was open is refused the same way.
TEST(MapLinks, SaveThroughALinkIsRefused) {
    for (const char* entry : {"M.inf", "M"}) {
        SCOPED_TRACE(entry);
        TempDir dir;
        const QString maps = dir.file("maps"_s);
        const QString other = dir.file("other"_s);
        MakeMap(maps, "M"_s, 2, 2, 1);
        MakeMap(other, "M"_s, 4, 1, 1);
        Session s(maps);
        ASSERT_TRUE(s.commands.LoadMap("M"_s, false));
        const QString link = maps + u'/' + QString::fromUtf8(entry);
        QDir(link).removeRecursively();
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(other + u'/' + QString::fromUtf8(entry), link));
        const Snapshot before = Take(dir.path());
        s.state.Document.map()->Title = "Neu"_s;

        EXPECT_FALSE(s.commands.SaveMap());

        EXPECT_THAT(s.prompter.texts().join(u'|').toStdString(),
                    HasSubstr((link + " ist eine Verknüpfung"_s).toStdString()));
        EXPECT_TRUE(Take(dir.path()) == before);
    }
}

}  // namespace
}  // namespace mapedit
