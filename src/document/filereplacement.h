#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace mapedit {

// Replaces several files all or nothing. Each new content is first written to a temporary file
// next to its target; only when every one is on disk do they take their targets' places, and a
// rename that fails on the way puts back the files already replaced. Until commit nothing the
// user sees has changed; temporaries left over are removed with the object.
class FileReplacement {
public:
    FileReplacement() = default;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement();

    // A fresh temporary file next to target for a writer that takes a path; it replaces target
    // on commit. Empty (with the reason in *error) when the folder takes no new file.
    QString stage(const QString& target, QString* error);
    // Writes bytes to a fresh temporary file next to target; returns its path, empty on failure.
    QString stageBytes(const QString& target, const QByteArray& bytes, QString* error);

    // Stages the present contents of source to take target's place as well (a backup):
    // a second name for the file where the file system allows it, else a copy.
    bool stageCopyOf(const QString& target, const QString& source, QString* error);

    // Puts every staged file in place of its target, in the order staged. False when one could
    // not be placed; every target is then as it was before.
    bool commit(QString* error);

private:
    struct Entry {
        QString target;
        QString temp;
        QString aside;  // the old target kept until commit succeeds
        bool existed = false;
        bool placed = false;
    };
    void rollBack();
    std::vector<Entry> entries_;
};

}  // namespace mapedit
