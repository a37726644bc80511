/*
 * Keeps a crash-recovery journal for the open map and reads it back. RecoveryJournal writes a
 * framed header holding two saved-file stamps, then appends each record as its own unbuffered
 * write of one length-and-CRC frame. ReadRecoveryJournal walks the frames and stops at the first
 * one that is short, fails its checksum or carries an unknown type. After a crash,
 * RestoreJournalObjectFiles puts the kept object files back to their saved bytes.
 * ReplayRecoveryJournal then rebuilds and pushes the recorded commands onto the document's undo
 * stack, on a map whose object files are as at the save, so the restore comes first.
 */
#include "document/recoveryjournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUndoCommand>
#include <array>
#include <cerrno>
#include <cstdlib>

#include "document/mapdocument.h"
#include "toolkit/atomicfile.h"
#include "toolkit/filetools.h"
#include "toolkit/syserror.h"

namespace mapedit {

namespace {

// The first eight bytes of every journal; reading refuses a file that does not start with them.
constexpr char kMagic[] = "ORVOREC1";
constexpr qsizetype kMagicSize = 8;
// Each frame is a little-endian 32-bit payload length, then the CRC-32 of the payload, then the
// payload itself: a 3-byte record takes 11 bytes.
constexpr qsizetype kFrameSize = 8;                   // length and checksum
// 2 GiB; a larger file is reported as damaged without being read.
constexpr qint64 kMaxJournalBytes = qint64(1) << 31;  // far above any real journal

// The standard reflected CRC-32 (polynomial 0xEDB88320, start value and final xor all ones); the
// 256-entry table is built once, on the first call.
quint32 Crc32(const char* data, qsizetype size) {
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i) {
        crc = table[(crc ^ static_cast<quint8>(data[i])) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

// Little-endian: the low byte goes first, so 0x11223344 is written as 44 33 22 11.
void PutU32(QByteArray& out, quint32 v) {
    for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

quint32 GetU32(const char* p) {
    quint32 v = 0;
    // Builds the value from the last byte down, the mirror of PutU32: bytes 44 33 22 11 give
    // 0x11223344.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<quint8>(p[i]);
    return v;
}

// Low 32 bits first, then the high ones; -1 becomes eight FF bytes and reads back as -1 through
// GetI64.
void PutI64(QByteArray& out, qint64 v) {
    PutU32(out, quint32(quint64(v) & 0xFFFFFFFFu));
    PutU32(out, quint32(quint64(v) >> 32));
}

qint64 GetI64(const char* p) {
    return qint64(quint64(GetU32(p)) | (quint64(GetU32(p + 4)) << 32));
}

// The payload size is stored in 32 bits, so a payload must stay below 4 GiB to be framed whole.
QByteArray Framed(const QByteArray& payload) {
    QByteArray out;
    out.reserve(payload.size() + kFrameSize);
    PutU32(out, quint32(payload.size()));
    PutU32(out, Crc32(payload.constData(), payload.size()));
    out.append(payload);
    return out;
}

// Size, modification time in milliseconds, and a 20-byte checksum, the size of a SHA-1 digest.
constexpr qsizetype kStampSize = 8 + 8 + 20;

void PutStamp(QByteArray& out, const SavedFileStamp& stamp) {
    PutI64(out, stamp.size);
    PutI64(out, stamp.modifiedMs);
    // The checksum is cut or padded with zero bytes to exactly 20, so every stamp takes kStampSize
    // bytes and the header payload is always 72 bytes.
    QByteArray sum = stamp.checksum.left(20);
    sum.resize(20, '\0');
    out.append(sum);
}

SavedFileStamp GetStamp(const char* p) {
    SavedFileStamp stamp;
    stamp.size = GetI64(p);
    stamp.modifiedMs = GetI64(p + 8);
    stamp.checksum = QByteArray(p + 16, 20);
    return stamp;
}

// Tests: MAPEDIT_RECOVERY_FAULT="N:ERRNO" makes the Nth write of a journal (1: its header) and
// every later one fail with ERRNO, as a full disk or a read-only folder would;
// MAPEDIT_KILL_AT_JOURNAL_WRITE=N kills the process just before the Nth journal write.
int FaultAt(int write) {
    // Example: "2:5" leaves write 1 alone and makes write 2 and every later one fail with errno 5;
    // a value without a colon, or with a count of 0 or below, disables the fault.
    const char* value = std::getenv("MAPEDIT_RECOVERY_FAULT");
    if (!value) return 0;
    const QByteArray fault(value);
    const qsizetype colon = fault.indexOf(':');
    if (colon < 0) return 0;
    const int from = fault.left(colon).toInt();
    return from > 0 && write >= from ? fault.mid(colon + 1).toInt() : 0;
}

// Counts over every journal of the process, unlike writes_, which starts again at each Start.
int g_journalWrites = 0;  // of this process, for the kill point

}  // namespace

// A missing, non-regular or unreadable file gives a stamp with size -1 and an empty checksum; size
// and time are set only after the whole content has been hashed.
SavedFileStamp StampOfFile(const QString& path) {
    SavedFileStamp stamp;
    QFile file(path);
    const QFileInfo info(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) return stamp;
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!hash.addData(&file)) return stamp;
    stamp.size = info.size();
    stamp.modifiedMs = info.lastModified().toMSecsSinceEpoch();
    stamp.checksum = hash.result();
    return stamp;
}

// An empty map folder stands for the current directory, so the journal of "Dorf" lands at
// "./Dorf.recovery".
QString RecoveryJournalPath(const QString& mapDir, const QString& name) {
    return QDir(mapDir.isEmpty() ? QStringLiteral(".") : mapDir)
        .filePath(name + QStringLiteral(".recovery"));
}

QString SetAsidePath(const QString& journalPath) {
    return journalPath + QStringLiteral(".old");
}

// ---- writing -------------------------------------------------------------------------------

RecoveryJournal::~RecoveryJournal() {
    if (fd_ >= 0) ::close(fd_);
}

bool RecoveryJournal::WriteAll(const QByteArray& bytes, QString* error) {
    AtomicFile::killAtCountedPoint("MAPEDIT_KILL_AT_JOURNAL_WRITE", g_journalWrites);
    // writes_ counts from 1 at the header, so the fault count follows the journal's own write
    // order.
    if (const int fault = FaultAt(++writes_)) {
        *error = SystemErrorText(fault);
        return false;
    }
    // The end offset before this write is where a failed write is cut back to.
    const off_t before = ::lseek(fd_, 0, SEEK_END);
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, size_t(left));
        // A write interrupted by a signal before any byte is retried; a short write loops on with
        // the rest.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 wrote nothing and is reported as a full disk.
            const int err = n < 0 ? errno : ENOSPC;
            // A half record would only be dropped on reading; cut it off all the same.
            // Should the cut fail too, the record's checksum still tells it apart.
            const int cut = before >= 0 ? ::ftruncate(fd_, before) : 0;
            (void)cut;
            *error = SystemErrorText(err);
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

bool RecoveryJournal::Start(const QString& path, const SavedFileStamp& info,
                            const SavedFileStamp& geo, QString* error) {
    // Closes and deletes any journal this object was keeping, before the new one takes its place.
    Remove();
    writes_ = 0;
    const QString temp = AtomicFile::siblingName(path, "new");
    const QByteArray tempName = QFile::encodeName(temp);
    // Checked before the open, so a fault at write 1 leaves no temporary file behind.
    if (const int fault = FaultAt(1)) {
        *error = SystemErrorText(fault);
        return false;
    }
    // O_EXCL makes the open fail when a temporary from an earlier attempt is still there, instead
    // of writing into it.
    fd_ = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        *error = SystemErrorText(errno);
        return false;
    }
    QByteArray header(kMagic, kMagicSize);
    QByteArray stamps;
    PutStamp(stamps, info);
    PutStamp(stamps, geo);
    header.append(Framed(stamps));
    // The header reaches the disk before the name: a journal is whole or not there.
    bool ok = WriteAll(header, error);
    // Flushes the header's data first, so the rename below never publishes the name over a header
    // not yet on disk.
    if (ok && ::fdatasync(fd_) != 0) {
        *error = SystemErrorText(errno);
        ok = false;
    }
    if (ok && !AtomicFile::renameSynced(temp, path, true)) {
        *error = SystemErrorText(errno);
        ok = false;
    }
    // On any failure the temporary is closed and unlinked and path_ stays empty, so a later Remove
    // touches no file.
    if (!ok) {
        ::close(fd_);
        fd_ = -1;
        ::unlink(tempName.constData());
        return false;
    }
    // Set only once the journal is in place under its final name.
    path_ = path;
    return true;
}

bool RecoveryJournal::Append(const QByteArray& record, QString* error) {
    if (fd_ < 0) {
        *error = QStringLiteral("Die Datei ist nicht geöffnet.");
        return false;
    }
    // Each record is framed and handed to a single WriteAll, which cuts a failed record back off
    // the end.
    return WriteAll(Framed(record), error);
}

void RecoveryJournal::Stop() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void RecoveryJournal::Remove() {
    Stop();
    // path_ is cleared afterwards, so a second Remove deletes nothing.
    if (!path_.isEmpty()) AtomicFile::removeSynced(path_);
    path_.clear();
}

// ---- reading -------------------------------------------------------------------------------

int JournalContents::Steps() const {
    int steps = 0;
    for (const JournalRecord& record : records) {
        // Each Index record (a move in the history) counts as one step; a push counts only when
        // PushStartsStep says its body begins a new step.
        if (record.type == JournalRecordType::Index ||
            (record.type == JournalRecordType::Push && PushStartsStep(record.body))) {
            ++steps;
        }
    }
    return steps;
}

JournalReadResult ReadRecoveryJournal(const QString& path, JournalContents* contents,
                                      QString* error) {
    *contents = JournalContents{};
    const QFileInfo info(path);
    // A dangling link is not missing: it falls to the next check and is reported as damaged.
    if (!info.exists() && !info.isSymLink()) return JournalReadResult::Missing;
    QFile file(path);
    if (!info.isFile() || info.size() > kMaxJournalBytes || !file.open(QIODevice::ReadOnly)) {
        *error = info.isFile() && info.size() <= kMaxJournalBytes
                     ? SystemErrorFor(path, EACCES)
                     : path + QStringLiteral(": keine lesbare Datei");
        return JournalReadResult::Damaged;
    }
    const QByteArray bytes = file.readAll();
    contents->lastWritten = info.lastModified();
    const char* p = bytes.constData();
    const qsizetype size = bytes.size();
    // Returns the offset just past the frame at `at`, or -1 when fewer than 8 bytes remain, the
    // stored length runs past the end, or the checksum fails; the length is compared in 64 bits so
    // a huge stored value cannot overflow.
    const auto frameAt = [&](qsizetype at, QByteArray* payload) -> qsizetype {
        if (size - at < kFrameSize) return -1;
        const quint32 length = GetU32(p + at);
        if (quint64(length) > quint64(size - at - kFrameSize)) return -1;
        const char* body = p + at + kFrameSize;
        if (Crc32(body, length) != GetU32(p + at + 4)) return -1;
        *payload = QByteArray(body, length);
        return at + kFrameSize + length;
    };
    QByteArray header;
    qsizetype at = -1;
    if (size >= kMagicSize && QByteArray(p, kMagicSize) == QByteArray(kMagic, kMagicSize)) {
        at = frameAt(kMagicSize, &header);
    }
    // The header frame must hold exactly two stamps, 72 bytes; anything else fails the whole file.
    if (at < 0 || header.size() != 2 * kStampSize) {
        *error = path + QStringLiteral(": Kopf der Datei beschädigt");
        return JournalReadResult::Damaged;
    }
    contents->info = GetStamp(header.constData());
    contents->geo = GetStamp(header.constData() + kStampSize);
    while (at < size) {
        QByteArray payload;
        const qsizetype next = frameAt(at, &payload);
        // An empty payload has no type byte, so it ends the records like a broken frame.
        if (next < 0 || payload.isEmpty()) break;
        const auto type = static_cast<quint8>(payload.at(0));
        // The first payload byte is the record type; a value outside the enum's Push to Keep span
        // ends reading, and the record's body is the payload without that byte.
        if (type < quint8(JournalRecordType::Push) || type > quint8(JournalRecordType::Keep))
            break;
        contents->records.push_back({JournalRecordType(type), payload.mid(1)});
        at = next;
    }
    // Everything after the last whole record; 0 for an intact journal.
    contents->trailingBytes = size - at;
    return JournalReadResult::Read;
}

bool RestoreJournalObjectFiles(const JournalContents& contents, const QString& mapDir,
                               QStringList* failures) {
    QStringList done;
    for (const JournalRecord& record : contents.records) {
        if (record.type != JournalRecordType::Keep) continue;
        QString stored;
        std::optional<QByteArray> bytes;
        if (!ReadKeepRecord(record.body, &stored, &bytes)) continue;
        // Cleaning folds "Humans/../x.inf" to "x.inf", which stays inside the map folder, while
        // "a/../../x" becomes "../x" and is refused.
        const QString clean = QDir::cleanPath(stored);
        if (QDir::isAbsolutePath(clean) || clean == QStringLiteral("..") ||
            clean.startsWith(QStringLiteral("../"))) {
            failures->append(stored + QStringLiteral(": außerhalb des Kartenordners"));
            continue;
        }
        const QString path = QDir(mapDir.isEmpty() ? QStringLiteral(".") : mapDir).filePath(clean);
        if (done.contains(path)) continue;  // the first keep is the saved state
        done.append(path);
        if (!bytes) {
            // Cleared so that only an ENOENT set by this removal counts as the file being gone
            // already.
            errno = 0;
            if (!FileTools::RemoveFile(path) && errno != ENOENT) {
                failures->append(SystemErrorFor(path, errno));
            }
            continue;
        }
        QByteArray now;
        // A file that already holds the saved bytes is left untouched.
        if (QFileInfo(path).isFile() && AtomicFile::read(path, &now) && now == *bytes) continue;
        QString error;
        if (!AtomicFile::write(path, *bytes, &error)) {
            failures->append(path + QStringLiteral(": ") + error);
        }
    }
    // Tests the whole list, so entries the caller put in beforehand also make the result false.
    return failures->isEmpty();
}

// ---- replay --------------------------------------------------------------------------------

JournalReplay ReplayRecoveryJournal(const JournalContents& contents, MapDocument& document,
                                    Prompter& prompter, const QString& mapDir) {
    JournalReplay replay;
    JournalDecoder decoder(document, prompter, mapDir);
    QUndoStack& stack = document.UndoStack();
    // Returns a copy of the result so far, with the steps already replayed.
    const auto stop = [&](const QString& why) {
        replay.complete = false;
        replay.problem = why;
        return replay;
    };
    for (const JournalRecord& record : contents.records) {
        switch (record.type) {
            case JournalRecordType::Keep:
                break;  // the commands keep the saved bytes again as they replay
            case JournalRecordType::Push: {
                bool merged = false;
                QString problem;
                std::unique_ptr<QUndoCommand> command =
                    decoder.Command(record.body, &merged, &problem);
                // A record the decoder cannot turn into a command ends the replay with the
                // decoder's reason; the commands pushed before it stay on the stack.
                if (!command) return stop(problem);
                // The text is taken before the push, since the undo stack takes ownership and may
                // delete a command it merges into the previous one.
                const QString text = command->text();
                document.Push(command.release());
                // The decoder reports here a failure of the work the pushed command did; the
                // command stays pushed and the replay ends.
                const QString failure = decoder.TakeFailure();
                if (!failure.isEmpty()) {
                    return stop(QStringLiteral("Der Schritt \"%1\" ist fehlgeschlagen: %2")
                                    .arg(text, failure));
                }
                // A push merged into the previous command adds to that step instead of making a
                // new one.
                if (!merged) ++replay.steps;
                break;
            }
            case JournalRecordType::Index: {
                int index = 0;
                // An index beyond the commands pushed so far cannot be reached and marks the
                // record as damaged.
                if (!ReadIndexRecord(record.body, &index) || index > stack.count()) {
                    return stop(QStringLiteral("Eintrag beschädigt"));
                }
                // Moving the index undoes or redoes commands down or up to it, as the recorded
                // undo or redo did.
                stack.setIndex(index);
                ++replay.steps;
                break;
            }
        }
    }
    return replay;
}

}  // namespace mapedit
