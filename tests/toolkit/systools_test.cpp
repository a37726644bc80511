/*
 * Tests SysTools, through which the editor reaches files, the registry, program launching and
 * prompts, along with ConfigPaths and DesktopLauncher. The Fixture wires SysTools to a
 * RecordingLauncher and a ScriptedPrompter, so launches and prompts are recorded instead of
 * carried out. The temporary directory serves as the config dir. Only the user-name and
 * DesktopLauncher tests start real processes.
 */
#include "toolkit/systools.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include "support/tempdir.h"
#include "toolkit/launcher.h"
#include "toolkit/prompter.h"
#include "toolkit/registry.h"

using namespace mapedit;
using mapedit::test::TempDir;
using Kind = RecordingLauncher::Call::Kind;

namespace {

// Writes a /bin/sh script and makes it executable by its owner, so RunProgram and the launcher
// find a runnable file. The permission set replaces the old one, leaving group and others with
// none.
void writeScript(const TempDir& dir, const QString& name, const QByteArray& body) {
    dir.write(name, "#!/bin/sh\n" + body);
    QFile::setPermissions(dir.file(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

struct Fixture {
    TempDir dir;
    Registry registry{dir.path()};
    RecordingLauncher launcher;
    ScriptedPrompter prompter;
    // paths is declared before sys because sys takes it at construction.
    ConfigPaths paths{dir.path(), dir.file("appdata"), "/usr/bin"};
    SysTools sys{registry, launcher, prompter, paths};
};

}  // namespace

TEST(SysToolsTest, UniqueNameIsABracedUpperCaseGuid) {
    // Matches five uppercase hex groups of 8, 4, 4, 4 and 12 digits inside braces. The two calls
    // must also differ.
    const QRegularExpression guid(
        "^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$");
    const QString a = SysTools::UniqueName();
    const QString b = SysTools::UniqueName();
    EXPECT_TRUE(guid.match(a).hasMatch()) << a.toStdString();
    EXPECT_TRUE(guid.match(b).hasMatch()) << b.toStdString();
    EXPECT_NE(a, b);
}

// MAPEDIT_CONFIG_DIR wins, loses its trailing slash, and gets "appdata" beneath it. Otherwise
// XDG_CONFIG_HOME plus the fixed two-level subfolder is used, with XDG_DATA_HOME as the data
// folder. Otherwise HOME/.config and HOME/.local/share are used, and relative XDG values fall
// through to HOME.
TEST(SysToolsTest, ConfigurationFoldersFollowTheEnvironment) {
    struct Case {
        QStringList env;
        QString config, appData;
    } cases[] = {
        {{"MAPEDIT_CONFIG_DIR=/tmp/cfg/", "XDG_CONFIG_HOME=/x", "HOME=/home/u"},
         "/tmp/cfg",
         "/tmp/cfg/appdata"},
        {{"XDG_CONFIG_HOME=/x/conf", "XDG_DATA_HOME=/x/data", "HOME=/home/u"},
         "/x/conf/Vorlan-Games/OrvoEngine",
         "/x/data"},
        {{"HOME=/home/u"}, "/home/u/.config/Vorlan-Games/OrvoEngine", "/home/u/.local/share"},
        // Relative XDG paths are to be ignored.
        {{"XDG_CONFIG_HOME=rel", "XDG_DATA_HOME=rel", "HOME=/home/u"},
         "/home/u/.config/Vorlan-Games/OrvoEngine",
         "/home/u/.local/share"},
    };
    for (const auto& c : cases) {
        QProcessEnvironment env;
        for (const QString& pair : c.env)
            env.insert(pair.section('=', 0, 0), pair.section('=', 1));
        const ConfigPaths paths = ConfigPaths::fromEnvironment(env);
        EXPECT_EQ(paths.configDir, c.config) << c.env.join(' ').toStdString();
        EXPECT_EQ(paths.appDataDir, c.appData) << c.env.join(' ').toStdString();
        EXPECT_EQ(paths.settingsFile(), c.config + "/settings.ini");
        EXPECT_EQ(paths.registryDir(), c.config + "/registry");
    }
    // Folder 26 is the appdata dir, 36 is the third ConfigPaths entry, and any other number gives
    // an empty string.
    Fixture f;
    EXPECT_EQ(f.sys.GetSpecialFolder(26), f.dir.file("appdata"));
    EXPECT_EQ(f.sys.GetSpecialFolder(36), "/usr/bin");
    EXPECT_EQ(f.sys.GetSpecialFolder(5), "");
}

TEST(SysToolsTest, PathHelpers) {
    struct Trailing {
        QString in, out;
    } trailing[] = {{"/a/b", "/a/b/"}, {"/a/b/", "/a/b/"}, {"/", "/"}, {"", ""}};
    // A '/' is appended unless one is already last; an empty string stays empty.
    for (const auto& c : trailing) EXPECT_EQ(SysTools::WithTrailingBackslash(c.in), c.out);

    // Only paths with spaces or quotes are wrapped in quotes. An embedded quote becomes three
    // quotes, which QProcess::splitCommand reads back as one literal quote.
    struct Quoted {
        QString in, out;
    } quoted[] = {
        {"/maps/Demo.txt", "/maps/Demo.txt"},
        {"/my maps/Demo 1.txt", "\"/my maps/Demo 1.txt\""},
        {"/a\"b", "\"/a\"\"\"b\""},
    };
    for (const auto& c : quoted) {
        EXPECT_EQ(SysTools::CommandLinePath(c.in), c.out);
        // Whatever the path, it comes back as exactly one argument.
        EXPECT_EQ(QProcess::splitCommand(SysTools::CommandLinePath(c.in) + " next"),
                  QStringList({c.in, "next"}))
            << c.in.toStdString();
    }
    // An empty path stays empty rather than becoming a pair of quotes.
    EXPECT_EQ(SysTools::CommandLinePath(""), "");
}

// CreateFolder makes every missing level and succeeds on an existing folder, but fails on an empty
// path. DeleteFile fails on a folder and on a file that is already gone.
TEST(SysToolsTest, FoldersAndFiles) {
    Fixture f;
    EXPECT_TRUE(f.sys.CreateFolder(f.dir.file("a/b c/d")));
    EXPECT_TRUE(f.dir.exists("a/b c/d"));
    EXPECT_TRUE(f.sys.CreateFolder(f.dir.file("a")));
    EXPECT_FALSE(f.sys.CreateFolder(""));

    f.dir.write("a/file.inf", "x");
    EXPECT_FALSE(f.sys.DeleteFile(f.dir.file("a/b c")));  // a folder is never deleted
    EXPECT_TRUE(f.dir.exists("a/b c"));
    EXPECT_TRUE(f.sys.DeleteFile(f.dir.file("a/file.inf")));
    EXPECT_FALSE(f.dir.exists("a/file.inf"));
    EXPECT_FALSE(f.sys.DeleteFile(f.dir.file("a/file.inf")));
}

// RunProgram turns requests with a file, operation, parameters and folder into launcher calls.
// notepad.exe, whether in folder 36 or as the Windows path in any case, opens its parameter text
// in the text editor. Documents open as Document, "explore" opens a Folder, and "edit" forces the
// text editor. Runnable files start as a Program.
TEST(SysToolsTest, RunProgramChoosesEditorDocumentFolderOrProgram) {
    Fixture f;
    f.dir.write("Information/Humans.xls", "doc");
    writeScript(f.dir, "tools/Orvo RegionEdit", "exit 0\n");
    writeScript(f.dir, "tools/run.sh", "exit 0\n");
    // In this Fixture, folder 36 is "/usr/bin".
    const QString notepad = f.sys.GetSpecialFolder(36) + "/notepad.exe";

    // A backslash in a file name becomes '/'. "Orvo RegionEdit.exe" finds the script without
    // ".exe", and its parameters split like a command line. A bare "run.sh" is found in the folder
    // argument, which also becomes the working directory. notepad.exe with no parameter, a missing
    // program and "print" all fail without any call.
    struct Case {
        QString file, operation, parameters, folder;
        bool result;
        std::vector<RecordingLauncher::Call> calls;
    } cases[] = {
        {notepad,
         "",
         "\"/my maps/Demo.txt\"",
         "",
         true,
         {{Kind::TextEditor, "/my maps/Demo.txt", {}, {}}}},
        // Without quotes the whole parameter text is the file, as Windows' notepad reads it.
        {"C:\\WINDOWS\\NOTEPAD.EXE",
         "",
         " /maps/h 0007.inf ",
         "",
         true,
         {{Kind::TextEditor, "/maps/h 0007.inf", {}, {}}}},
        {notepad, "", "", "", false, {}},
        {f.dir.file("Information/Humans.xls"),
         "",
         "",
         "",
         true,
         {{Kind::Document, f.dir.file("Information/Humans.xls"), {}, {}}}},
        {f.dir.file("Information\\Humans.xls"),
         "open",
         "",
         "",
         true,
         {{Kind::Document, f.dir.file("Information/Humans.xls"), {}, {}}}},
        {f.dir.file("tools/Orvo RegionEdit.exe"),
         "",
         "Demo \"Mein Spiel\"",
         "",
         true,
         {{Kind::Program, f.dir.file("tools/Orvo RegionEdit"), {"Demo", "Mein Spiel"}, ""}}},
        {"run.sh",
         "",
         "",
         f.dir.file("tools"),
         true,
         {{Kind::Program, f.dir.file("tools/run.sh"), {}, f.dir.file("tools")}}},
        {f.dir.file("Information"),
         "explore",
         "",
         "",
         true,
         {{Kind::Folder, f.dir.file("Information"), {}, {}}}},
        {f.dir.file("x.txt"),
         "edit",
         "",
         "",
         true,
         {{Kind::TextEditor, f.dir.file("x.txt"), {}, {}}}},
        {f.dir.file("tools/Orvo DevCenter.exe"), "", "", "", false, {}},
        {f.dir.file("Information/Humans.xls"), "print", "", "", false, {}},
    };
    for (const auto& c : cases) {
        // The Fixture and its files are shared by every case, so only the calls are reset between
        // cases.
        f.launcher.calls.clear();
        EXPECT_EQ(f.sys.RunProgram(c.file, 0, c.operation, c.parameters, c.folder, 1), c.result)
            << c.file.toStdString();
        EXPECT_EQ(f.launcher.calls, c.calls) << c.file.toStdString();
    }
    // The launcher's failure is the caller's failure.
    f.launcher.result = false;
    EXPECT_FALSE(f.sys.RunProgram(f.dir.file("Information/Humans.xls"), 0, "", "", "", 1));
}

// ExploreFolder records a Folder call, and an empty path fails without a call, which is why one
// call is recorded. BrowseForFolder shows its text, returns the queued answer, and returns "" once
// the queue is empty.
TEST(SysToolsTest, ExploreAndBrowseGoThroughLauncherAndPrompter) {
    Fixture f;
    EXPECT_TRUE(f.sys.ExploreFolder("/srv/Res"));
    EXPECT_FALSE(f.sys.ExploreFolder(""));
    ASSERT_EQ(f.launcher.calls.size(), 1u);
    EXPECT_EQ(f.launcher.calls[0], (RecordingLauncher::Call{Kind::Folder, "/srv/Res", {}, {}}));

    f.prompter.queueText("/games/Demo");
    EXPECT_EQ(
        f.sys.BrowseForFolder("Game path? (must be where game's .inf file is located)", 17, 1),
        "/games/Demo");
    EXPECT_EQ(f.sys.BrowseForFolder("again"), "");
    EXPECT_EQ(f.prompter.texts(),
              QStringList({"Game path? (must be where game's .inf file is located)", "again"}));
}

// Compares against the output of `id -un`, with its newline trimmed.
TEST(SysToolsTest, UserNameIsTheLoginName) {
    QProcess id;
    id.start("id", {"-un"});
    ASSERT_TRUE(id.waitForFinished());
    EXPECT_EQ(SysTools::GetUserName(),
              QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed());
}

// VISUAL is chosen over EDITOR and may carry its own arguments. TERMINAL is resolved through PATH
// to the full program path. The file reaches the editor as its own argument, so "seen" holds
// "--flag|" followed by the unchanged name.
TEST(DesktopLauncherTest, EditorRunsInATerminalWithTheFileAsOneArgument) {
    TempDir dir;
    writeScript(dir, "bin/myterm", "shift\nexec \"$@\"\n");  // drops "-e" and runs the rest
    writeScript(dir, "bin/myedit",
                "printf '%s|%s' \"$1\" \"$2\" > \"$(dirname \"$0\")/../seen\"\n");
    // The name holds a command substitution and quotes. If it were pasted into shell text, touch
    // would create "pwned".
    const QString file = "/maps/Demo $(touch " + dir.file("pwned") + ") 'x'.txt";

    QProcessEnvironment env;
    env.insert("PATH", dir.file("bin"));
    env.insert("EDITOR", "other-editor");
    env.insert("VISUAL", dir.file("bin/myedit") + " --flag");
    env.insert("TERMINAL", "myterm");
    DesktopLauncher launcher(env);
    const auto command = launcher.editorCommand(file);
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(command->program, dir.file("bin/myterm"));

    ASSERT_TRUE(launcher.openInTextEditor(file));
    // The launch does not wait for the editor, so the test polls up to 10 s for "seen". It then
    // waits 50 ms more so that printf has finished writing.
    const QDeadlineTimer deadline(10000);
    while (!dir.exists("seen") && !deadline.hasExpired()) QThread::msleep(20);
    QThread::msleep(50);
    EXPECT_EQ(dir.read("seen"), ("--flag|" + file).toUtf8());
    EXPECT_FALSE(dir.exists("pwned"));

    // Without an editor, or without a terminal to run it in, the desktop's default applies.
    QProcessEnvironment bare;
    bare.insert("PATH", dir.file("bin"));
    EXPECT_EQ(DesktopLauncher(bare).editorCommand(file), std::nullopt);
    bare.insert("EDITOR", "vi");
    EXPECT_EQ(DesktopLauncher(bare).editorCommand(file), std::nullopt);
    bare.insert("TERMINAL", "myterm");
    EXPECT_EQ(DesktopLauncher(bare).editorCommand(file)->arguments,
              QStringList({"-e", "sh", "-c", "vi \"$1\"", "mapedit-editor", file}));
}
