#include "document/filereplacement.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "document/maplock.h"
#include "toolkit/atomicfile.h"
#include "toolkit/filetools.h"
#include "toolkit/regularfile.h"
#include "toolkit/syserror.h"

namespace mapedit {

namespace {

const QByteArray kJournalHeader = "ORVO-MAPEDIT-JOURNAL 1";

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

bool isThere(const QString& path) {
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0;
}

qint64 sizeOf(const QString& path) {
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 ? qint64(st.st_size) : -1;
}

QString folderOf(const QString& path) {
    return QFileInfo(path).path();
}

// Renames without ever replacing what carries the new name.
bool renameNoReplace(const QString& from, const QString& to) {
    if (::renameat2(AT_FDCWD, native(from).constData(), AT_FDCWD, native(to).constData(),
                    RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a second name, then the first one goes.
    if (::link(native(from).constData(), native(to).constData()) != 0) return false;
    return ::unlink(native(from).constData()) == 0;
}

QString encodePath(const QString& base, const QString& path) {
    return QString::fromLatin1(
        QUrl::toPercentEncoding(QDir(base).relativeFilePath(path), "/", " \t\r\n%"));
}

// A journal path: relative, inside its folder.
bool decodePath(const QString& base, const QByteArray& field, QString* path) {
    const QString rel = QUrl::fromPercentEncoding(field);
    if (rel.isEmpty() || rel.startsWith(u'/')) return false;
    for (const QString& part : rel.split(u'/')) {
        if (part.isEmpty() || part == u"." || part == u"..") return false;
    }
    *path = base + u'/' + rel;
    return true;
}

}  // namespace

void CrashPointForTests() {
    static int counted = 0;
    AtomicFile::killAtCountedPoint("MAPEDIT_KILL_AT_RENAME", counted);
}

QString MapJournalPath(const QString& mapDir, const QString& name) {
    return mapDir + QStringLiteral("/.") + name + QStringLiteral(".journal");
}

QString MapLockPath(const QString& mapDir, const QString& name) {
    return mapDir + QStringLiteral("/.") + name + QStringLiteral(".lock");
}

FileReplacement::~FileReplacement() {
    if (held_) keep();
    for (const Entry& e : entries_) {
        if (!e.placed && !e.move && !e.temp.isEmpty()) QFile::remove(e.temp);
        if (!e.aside.isEmpty()) QFile::remove(e.aside);
    }
}

QString FileReplacement::stage(const QString& target, QString* error) {
    if (QFileInfo(target).isDir()) {
        if (error) *error = SystemErrorFor(target, EISDIR);
        return {};
    }
    if (const int why = AtomicFile::replaceProblem(target)) {
        if (error) *error = SystemErrorFor(target, why);
        return {};
    }
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString temp = AtomicFile::siblingName(target, "new");
        struct stat old {};
        const bool existed = ::stat(native(target).constData(), &old) == 0;
        const int fd = ::open(native(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              existed ? (old.st_mode & 07777) : 0666);
        if (fd >= 0) {
            if (existed) ::fchmod(fd, old.st_mode & 07777);
            ::close(fd);
            entries_.push_back(Entry{target, temp, false, -1, {}, false, false});
            return temp;
        }
        if (errno != EEXIST) {
            if (error) *error = SystemErrorFor(target);
            return {};
        }
    }
    if (error) *error = SystemErrorFor(target, EEXIST);
    return {};
}

QString FileReplacement::stageBytes(const QString& target, const QByteArray& bytes,
                                    QString* error) {
    const QString temp = stage(target, error);
    if (temp.isEmpty()) return {};
    // The reserved name is itself written like any file: checked, synced, never half written.
    QString why;
    if (!AtomicFile::write(temp, bytes, &why)) {
        if (error) *error = target + QStringLiteral(": ") + why;
        return {};
    }
    return temp;
}

bool FileReplacement::stageCopyOf(const QString& target, const QString& source, QString* error) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString temp = AtomicFile::siblingName(target, "new");
        if (::link(native(source).constData(), native(temp).constData()) == 0) {
            entries_.push_back(Entry{target, temp, false, -1, {}, false, false});
            return true;
        }
        if (errno == EEXIST) continue;  // the random name is taken; draw another
        const int why = errno;
        if (QFile::copy(source, temp)) {  // a file system without links
            entries_.push_back(Entry{target, temp, false, -1, {}, false, false});
            const int fd = ::open(native(temp).constData(), O_RDONLY | O_CLOEXEC);
            const bool synced = fd >= 0 && ::fsync(fd) == 0;
            if (fd >= 0) ::close(fd);
            if (synced) return true;
            if (error) *error = SystemErrorFor(target);
            return false;
        }
        QFile::remove(temp);
        if (error) *error = SystemErrorFor(source, why);
        return false;
    }
    if (error) *error = SystemErrorFor(target, EEXIST);
    return false;
}

void FileReplacement::stageMove(const QString& from, const QString& to) {
    Entry e;
    e.target = to;
    e.temp = from;
    e.move = true;
    entries_.push_back(e);
}

QString FileReplacement::stagedFor(const QString& target) const {
    for (const Entry& e : entries_) {
        if (!e.move && e.target == target) return e.temp;
    }
    return {};
}

bool FileReplacement::writeJournal(QString* error) {
    std::vector<JournalLine> lines;
    for (const Entry& e : entries_) lines.push_back({e.move, e.size, e.temp, e.target});
    return writeJournal(lines, error);
}

bool FileReplacement::writeJournal(const std::vector<JournalLine>& lines, QString* error) {
    const QString base = folderOf(journal_);
    QByteArray text = kJournalHeader + '\n';
    for (const JournalLine& l : lines) {
        text += (l.move ? "move " : "replace ") + QByteArray::number(l.size) + ' ' +
                encodePath(base, l.from).toLatin1() + ' ' + encodePath(base, l.to).toLatin1() +
                '\n';
    }
    text += "end " + QByteArray::number(static_cast<qint64>(lines.size())) + '\n';
    AtomicFile::Writer writer(journal_);
    QString why;
    if (!writer.open(&why)) {
        if (error) *error = journal_ + QStringLiteral(": ") + why;
        return false;
    }
    // A failed append keeps its reason for the commit, which then reports it.
    writer.append(text);
    CrashPointForTests();
    if (!writer.commit(true, &why)) {
        if (error) *error = journal_ + QStringLiteral(": ") + why;
        return false;
    }
    journalWritten_ = true;
    return true;
}

void FileReplacement::removeJournal() {
    if (!journalWritten_) return;
    // Not synced: a journal that comes back after a crash names only renames that are done, and
    // the next load removes it again.
    ::unlink(native(journal_).constData());
    journalWritten_ = false;
}

bool FileReplacement::commit(QString* error) {
    if (!commitHeld(error)) return false;
    keep();
    return true;
}

void FileReplacement::keep() {
    held_ = false;
    for (Entry& e : entries_) {
        if (!e.aside.isEmpty()) QFile::remove(e.aside);
        e.aside.clear();
    }
    CrashPointForTests();
    removeJournal();
}

void FileReplacement::undo() {
    if (!held_) return;
    held_ = false;
    rollBack();
}

bool FileReplacement::commitHeld(QString* error) {
    // Everything is checked before the first rename, so a commit fails before it starts
    // rather than half way.
    QSet<QString> tempFolders;
    QSet<QString> movedAway;  // sources of earlier moves: their names are free by then
    for (Entry& e : entries_) {
        e.size = sizeOf(e.temp);
        if (e.size < 0) {
            if (error) *error = SystemErrorFor(e.move ? e.temp : e.target, ENOENT);
            return false;
        }
        if (QFileInfo(e.target).isDir()) {
            if (error) *error = SystemErrorFor(e.target, EISDIR);
            return false;
        }
        if (e.move && isThere(e.target) && !movedAway.contains(e.target)) {
            if (error) *error = SystemErrorFor(e.target, EEXIST);
            return false;
        }
        if (e.move) movedAway.insert(e.temp);
        tempFolders.insert(folderOf(e.temp));
    }
    for (const QString& folder : tempFolders) {
        QString why;
        if (!AtomicFile::syncFolder(folder, &why)) {
            if (error) *error = folder + QStringLiteral(": ") + why;
            return false;
        }
    }
    if (!journal_.isEmpty() && !writeJournal(error)) return false;

    QSet<QString> targetFolders;
    for (Entry& e : entries_) {
        CrashPointForTests();
        const QByteArray target = native(e.target);
        if (e.move) {
            if (!renameNoReplace(e.temp, e.target)) {
                if (error) *error = SystemErrorFor(e.temp);
                rollBack();
                return false;
            }
            e.placed = true;
            targetFolders.insert(folderOf(e.target));
            continue;
        }
        e.existed = isThere(e.target);
        if (e.existed) {
            // A second name for the old target lets a failed commit put it back, and the target
            // never goes missing meanwhile.
            e.aside = AtomicFile::siblingName(e.target, "old");
            if (::link(target.constData(), native(e.aside).constData()) != 0 &&
                !QFile::copy(e.target, e.aside)) {  // copy where links are unknown
                const int why = errno;
                e.aside.clear();
                if (error) *error = SystemErrorFor(e.target, why);
                rollBack();
                return false;
            }
        }
        if (std::rename(native(e.temp).constData(), target.constData()) != 0) {
            if (error) *error = SystemErrorFor(e.target);
            rollBack();
            return false;
        }
        e.placed = true;
        targetFolders.insert(folderOf(e.target));
    }
    for (const Entry& e : entries_) {
        if (sizeOf(e.target) != e.size) {
            if (error) *error = SystemErrorFor(e.target, EIO);
            rollBack();
            return false;
        }
    }
    for (const QString& folder : targetFolders) {
        QString why;
        if (!AtomicFile::syncFolder(folder, &why)) {
            if (error) *error = folder + QStringLiteral(": ") + why;
            rollBack();
            return false;
        }
    }
    held_ = true;
    return true;
}

void FileReplacement::rollBack() {
    // The way back is a change of its own: recorded first, so a crash half way is finished by
    // the next load as well. A new file that had no old one is renamed aside and removed.
    std::vector<JournalLine> back;
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (!it->placed) continue;
        if (it->move) {
            back.push_back({true, it->size, it->target, it->temp});
        } else if (it->existed) {
            back.push_back({false, sizeOf(it->aside), it->aside, it->target});
        } else {
            back.push_back(
                {true, it->size, it->target, AtomicFile::siblingName(it->target, "old")});
        }
    }
    if (journalWritten_ && !back.empty()) writeJournal(back, nullptr);
    for (const JournalLine& l : back) {
        CrashPointForTests();
        if (l.move) {
            renameNoReplace(l.from, l.to);
        } else {
            std::rename(native(l.from).constData(), native(l.to).constData());
        }
    }
    // Only once every line is carried out, so a recovery still finds them where it expects.
    for (const JournalLine& l : back) {
        if (l.move && AtomicFile::isSiblingName(l.to)) QFile::remove(l.to);
    }
    for (Entry& e : entries_) {
        if (!e.placed) continue;
        e.placed = false;
        if (!e.move) {
            e.aside.clear();
            e.temp.clear();  // it became the target and is gone or replaced again
        }
    }
    removeJournal();
}

// ---- recovery ----------------------------------------------------------------------------

namespace {

struct JournalEntry {
    bool move = false;
    qint64 size = -1;
    QString from;  // the new file, or the file to rename
    QString to;
};

bool parseJournal(const QString& journal, std::vector<JournalEntry>* entries, QString* why) {
    // A journal is a few lines per file of a map; anything much larger is not ours. A FIFO or
    // a device in its place is refused before a byte is read, so no load waits on it.
    QByteArray bytes;
    QString error;
    if (!RegularFile::read(journal, &bytes, &error, qint64(1) << 20)) {
        *why = journal + QStringLiteral(": ") + error;
        return false;
    }
    const QList<QByteArray> lines = bytes.split('\n');
    const QString base = folderOf(journal);
    const auto bad = [&] {
        *why = journal + QStringLiteral(": Das Änderungsprotokoll ist beschädigt");
        return false;
    };
    if (lines.size() < 3 || lines.first() != kJournalHeader) return bad();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].split(' ');
        if (f.size() == 2 && f[0] == "end") {
            bool ok = false;
            const qint64 count = f[1].toLongLong(&ok);
            // The end line closes the journal: nothing after it but the last line break.
            if (!ok || count != qint64(entries->size()) || i + 2 != lines.size() ||
                !lines.last().isEmpty()) {
                return bad();
            }
            return true;
        }
        JournalEntry e;
        bool ok = false;
        if (f.size() != 4 || (f[0] != "move" && f[0] != "replace")) return bad();
        e.move = f[0] == "move";
        e.size = f[1].toLongLong(&ok);
        if (!ok || e.size < 0 || !decodePath(base, f[2], &e.from) ||
            !decodePath(base, f[3], &e.to)) {
            return bad();
        }
        // New files (and old ones kept for the way back) sit next to their targets under a
        // temporary name; moves stay in a folder.
        if (e.move ? folderOf(e.from) != folderOf(e.to)
                   : !AtomicFile::isSiblingName(e.from) ||
                         (!e.from.startsWith(e.to + QStringLiteral(".new-")) &&
                          !e.from.startsWith(e.to + QStringLiteral(".old-")))) {
            return bad();
        }
        entries->push_back(e);
    }
    return bad();
}

enum class State { Pending, Done, Broken };

State stateOf(const JournalEntry& e) {
    const bool from = isThere(e.from);
    const bool to = isThere(e.to);
    if (e.move) {
        if (from && !to) return sizeOf(e.from) == e.size ? State::Pending : State::Broken;
        if (!from && to) return State::Done;
        if (from && to) {
            // Killed between the second name and the removal of the first.
            struct stat a {
            }, b{};
            if (::lstat(native(e.from).constData(), &a) == 0 &&
                ::lstat(native(e.to).constData(), &b) == 0 && a.st_ino == b.st_ino &&
                a.st_dev == b.st_dev && ::unlink(native(e.from).constData()) == 0) {
                return State::Done;
            }
        }
        return State::Broken;
    }
    if (from) return sizeOf(e.from) == e.size ? State::Pending : State::Broken;
    return to ? State::Done : State::Broken;
}

bool carryOut(const JournalEntry& e) {
    CrashPointForTests();
    if (e.move) return renameNoReplace(e.from, e.to);
    return std::rename(native(e.from).constData(), native(e.to).constData()) == 0;
}

// Temporary files of this map that a killed run left: beside the info file, the backup and
// the journal, and anywhere in the map folder.
int removeLeftovers(const QString& mapDir, const QString& name) {
    int removed = 0;
    const auto sweep = [&removed](const QString& folder, const auto& belongs) {
        const QDir dir(folder);
        const QStringList files =
            dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& file : files) {
            if (AtomicFile::isSiblingName(file) && belongs(file) &&
                QFile::remove(dir.filePath(file))) {
                ++removed;
            }
        }
    };
    const QString prefix = name + u'.';
    const QString hidden = u'.' + name + u'.';
    sweep(mapDir, [&](const QString& file) {
        if (file.startsWith(prefix)) {
            const QString rest = file.mid(prefix.size()).toLower();
            return rest.startsWith(u"inf.") || rest.startsWith(u"bak.");
        }
        if (!file.startsWith(hidden)) return false;
        const QString rest = file.mid(hidden.size());
        return rest.startsWith(u"journal.") || rest.startsWith(u"lock.");
    });
    // A map folder that is a link is not swept: what lies behind it belongs to another place,
    // and such a map is refused by every writer (MapLinkProblem).
    const QString mapFolder = FileTools::FindAnyCase(mapDir, name);
    const auto any = [](const QString&) { return true; };
    if (QFileInfo(mapFolder).isDir() && !QFileInfo(mapFolder).isSymLink()) {
        sweep(mapFolder, any);
        for (const QString& sub : QDir(mapFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            sweep(mapFolder + u'/' + sub, any);
        }
    }
    return removed;
}

}  // namespace

MapRecovery RecoverMapFiles(const QString& mapDir, const QString& givenName) {
    MapRecovery result;
    MapLock lock(mapDir, givenName);
    QString lockMessage;
    const MapLock::Result locked = lock.tryLock(&lockMessage);
    // The journal and the leftovers carry the name as the map's files spell it.
    const QString name = lock.name();
    const QString journal = MapJournalPath(mapDir, name);
    if (locked != MapLock::Result::Locked) {
        // Another process is writing the map and will finish its own journal; a folder that
        // takes no lock file takes no renames either, so a journal there is beyond repair.
        if (locked == MapLock::Result::HeldByOther || isThere(journal)) {
            result.ok = !isThere(journal);
            if (!result.ok) result.message = lockMessage;
        }
        return result;
    }

    if (isThere(journal)) {
        std::vector<JournalEntry> entries;
        if (!parseJournal(journal, &entries, &result.message)) {
            result.ok = false;
            return result;
        }
        std::vector<State> states;
        bool anyDone = false, anyBroken = false;
        for (const JournalEntry& e : entries) {
            states.push_back(stateOf(e));
            anyDone = anyDone || states.back() == State::Done;
            anyBroken = anyBroken || states.back() == State::Broken;
        }
        if (anyBroken && !anyDone) {
            // Nothing was renamed yet: the old map is whole; the new files go.
            for (std::size_t i = 0; i < entries.size(); ++i) {
                if (!entries[i].move && states[i] == State::Pending)
                    QFile::remove(entries[i].from);
            }
            result.rolledBack = true;
        } else {
            QSet<QString> folders;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                if (states[i] != State::Pending) continue;
                if (!carryOut(entries[i])) {
                    result.ok = false;
                    result.message = SystemErrorFor(entries[i].to);
                    return result;
                }
                folders.insert(folderOf(entries[i].to));
            }
            for (const QString& folder : folders) AtomicFile::syncFolder(folder);
            if (anyBroken) {
                result.ok = false;
                result.message = journal + QStringLiteral(
                                               ": Nicht alle Dateien der unterbrochenen Änderung "
                                               "sind vorhanden");
                return result;
            }
            result.finished = true;
        }
        CrashPointForTests();
        if (::unlink(native(journal).constData()) != 0) {
            result.ok = false;
            result.message = SystemErrorFor(journal);
            return result;
        }
        AtomicFile::syncFolder(mapDir);
    }
    result.removedLeftovers = removeLeftovers(mapDir, name);
    return result;
}

}  // namespace mapedit
