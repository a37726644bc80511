#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace mapedit {

// Everything the editor starts outside itself: the text editor, documents, the file manager and
// programs. The editor never waits for what it starts.
class Launcher {
public:
    virtual ~Launcher() = default;
    virtual bool openInTextEditor(const QString& file) = 0;
    // The desktop's default application for the document.
    virtual bool openDocument(const QString& path) = 0;
    virtual bool openFolder(const QString& folder) = 0;
    // An empty workingDir keeps the editor's own.
    virtual bool startDetached(const QString& program, const QStringList& arguments,
                               const QString& workingDir) = 0;
};

// A program and its arguments.
struct LaunchCommand {
    QString program;
    QStringList arguments;
    bool operator==(const LaunchCommand&) const = default;
};

// The desktop: $VISUAL or $EDITOR in a terminal window for text files (the terminal from
// $TERMINAL, else x-terminal-emulator, else xterm), the default application through the desktop
// otherwise, QProcess for programs.
class DesktopLauncher : public Launcher {
public:
    explicit DesktopLauncher(QProcessEnvironment env = QProcessEnvironment::systemEnvironment());

    bool openInTextEditor(const QString& file) override;
    bool openDocument(const QString& path) override;
    bool openFolder(const QString& folder) override;
    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingDir) override;

    // The terminal command that runs the user's editor on file; nullopt when no editor is set
    // or no terminal is found, and the desktop's default application has to do.
    std::optional<LaunchCommand> editorCommand(const QString& file) const;

private:
    QString findProgram(const QString& name) const;

    QProcessEnvironment env_;
};

// Test double: records every request and answers with result.
class RecordingLauncher : public Launcher {
public:
    struct Call {
        enum class Kind { TextEditor, Document, Folder, Program };
        Kind kind;
        QString target;  // file, document, folder or program
        QStringList arguments;
        QString workingDir;
        bool operator==(const Call&) const = default;
    };

    bool openInTextEditor(const QString& file) override;
    bool openDocument(const QString& path) override;
    bool openFolder(const QString& folder) override;
    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingDir) override;

    std::vector<Call> calls;
    bool result = true;
};

}  // namespace mapedit
