#pragma once

#include <QObject>
#include <QString>

namespace mapedit {

// The file seeker: reports every file of a folder whose name matches a wildcard pattern ("*" and
// "?", any case, as FileTools::ListFiles) through FoundFile, synchronously, before StartSearch
// returns. Path is the file's folder with a trailing "/", so Path + FileName is the full path.
class FileSeek : public QObject {
    Q_OBJECT
public:
    explicit FileSeek(QObject* parent = nullptr);

    // With recurse, sub-folders are searched too, depth first: a folder's own files (sorted by
    // name, any case) come before its sub-folders (in the same order). Linked folders are not
    // followed, so a link loop cannot make the search endless. A missing folder finds nothing.
    // The last argument is unused, kept for the callers' argument shape. Returns the number of
    // files reported.
    int StartSearch(const QString& folder, const QString& pattern, bool recurse, int unused = 0);

signals:
    void FoundFile(const QString& FileName, const QString& Path);

private:
    int searchFolder(const QString& folder, const QString& pattern, bool recurse);
};

}  // namespace mapedit
