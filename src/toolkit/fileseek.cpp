/*
 * Walks a folder tree depth first and emits FoundFile for each matching file before StartSearch
 * returns. StartSearch checks the folder and trims trailing slashes, then searchFolder reports the
 * folder's own matches from FileTools::ListFiles and recurses into sub-folders, adding up the
 * counts.
 */
#include "toolkit/fileseek.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "toolkit/filetools.h"

namespace mapedit {

FileSeek::FileSeek(QObject* parent) : QObject(parent) {}

int FileSeek::StartSearch(const QString& folder, const QString& pattern, bool recurse, int) {
    if (!FileTools::FolderExists(folder)) return 0;
    QString start = folder;
    while (start.size() > 1 && start.endsWith(u'/')) start.chop(1);
    return searchFolder(start, pattern, recurse);
}

int FileSeek::searchFolder(const QString& folder, const QString& pattern, bool recurse) {
    const QString path = folder.endsWith(u'/') ? folder : folder + u'/';
    int found = 0;
    for (const QString& name : FileTools::ListFiles(folder, pattern)) {
        emit FoundFile(name, path);
        ++found;
    }
    if (!recurse) return found;
    QStringList subfolders =
        QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort);
    std::sort(subfolders.begin(), subfolders.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        // Names equal apart from case fall back to an exact comparison, so the order is total and
        // repeatable ("B" before "b").
        return c != 0 ? c < 0 : a < b;
    });
    for (const QString& name : subfolders) {
        const QString sub = path + name;
        // Linked folders are skipped, so a link loop cannot recurse forever.
        if (QFileInfo(sub).isSymLink()) continue;
        found += searchFolder(sub, pattern, recurse);
    }
    return found;
}

}  // namespace mapedit
