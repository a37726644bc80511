/*
 * Turns undo commands into compact byte records for a recovery journal and rebuilds commands from
 * those records on the open map. ByteWriter and ByteReader give base-128 variable-length integers,
 * zigzag signed values, length-prefixed bytes and UTF-8 text. Each command kind has a write/read
 * pair in the kKinds table; WriteCommand and ReadCommand dispatch through it by tag, and groups
 * recurse into their parts. Wall settings get journal numbers that carry across records through
 * the encoder's seen_ table, and the decoder appends each definition to settings_ in the same
 * order, so push records must be decoded in the order they were written. Forget rolls back the
 * numbering when a record is replaced by a stop record.
 */
#include "document/journalrecords.h"

#include <QDir>
#include <QHash>
#include <QUndoCommand>
#include <typeinfo>

#include "document/groupcommand.h"
#include "document/mapdocument.h"
#include "document/mappropertiescommand.h"
#include "document/mapresizecommand.h"
#include "document/objectcommands.h"
#include "document/sectorcommands.h"
#include "document/wallcommand.h"

namespace mapedit {

namespace {

// ---- bytes ---------------------------------------------------------------------------------

class ByteWriter {
public:
    // Appends straight to the caller's array, which must outlive the writer; nothing is buffered.
    explicit ByteWriter(QByteArray& out) : out_(out) {}
    void Byte(quint8 b) { out_.append(static_cast<char>(b)); }
    // Seven bits per byte, low bits first, with the high bit set on every byte but the last: 300
    // (0x12C) becomes 0xAC 0x02. A 64-bit value needs at most ten bytes, hence buf[10].
    void Unsigned(quint64 v) {
        char buf[10];
        int n = 0;
        while (v >= 0x80) {
            buf[n++] = static_cast<char>((v & 0x7F) | 0x80);
            v >>= 7;
        }
        buf[n++] = static_cast<char>(v);
        out_.append(buf, n);
    }
    // Zigzag maps 0, -1, 1, -2 to 0, 1, 2, 3 so small negative numbers stay one byte: -3 gives
    // (-6) ^ (-1) = 5.
    void Signed(qint64 v) {
        Unsigned((static_cast<quint64>(v) << 1) ^ static_cast<quint64>(v >> 63));
    }
    // Length prefix, then the raw bytes; an empty array is a single zero byte.
    void Bytes(const QByteArray& b) {
        Unsigned(static_cast<quint64>(b.size()));
        out_.append(b);
    }
    void Text(const QString& s) { Bytes(s.toUtf8()); }
    // Stored as origin and size, not as corners; ByteReader::Rect reads the same four values in
    // the same order.
    void Rect(const QRect& r) {
        Signed(r.x());
        Signed(r.y());
        Signed(r.width());
        Signed(r.height());
    }

private:
    QByteArray& out_;
};

// Reads what ByteWriter wrote; every read is checked against the end, and after the first
// failure every read gives zero and ok() stays false.
class ByteReader {
public:
    // Keeps raw pointers into `in`, so the array must stay alive and unchanged while reading.
    explicit ByteReader(const QByteArray& in) : p_(in.constData()), end_(p_ + in.size()) {}
    bool ok() const { return ok_; }
    bool AtEnd() const { return p_ == end_; }
    quint8 Byte() {
        if (!ok_ || p_ == end_) return Fail();
        return static_cast<quint8>(*p_++);
    }
    // Accepts at most ten byte groups (shifts 0 to 63); a tenth byte that still has its high bit
    // set counts as damage.
    quint64 Unsigned() {
        quint64 v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (!ok_ || p_ == end_) return Fail();
            const auto b = static_cast<quint8>(*p_++);
            v |= quint64(b & 0x7F) << shift;
            if ((b & 0x80) == 0) return v;
        }
        return Fail();
    }
    // Undoes the zigzag: 5 gives (5 >> 1) ^ -(1) = 2 ^ -1 = -3.
    qint64 Signed() {
        const quint64 v = Unsigned();
        return static_cast<qint64>(v >> 1) ^ -static_cast<qint64>(v & 1);
    }
    // Every signed field is written from a 32-bit value, so a value outside that range can only
    // come from damaged data and fails the reader.
    qint32 Int() {
        const qint64 v = Signed();
        if (v < INT32_MIN || v > INT32_MAX) return static_cast<qint32>(Fail());
        return static_cast<qint32>(v);
    }
    // A count of items each at least `least` bytes long, checked against what is left.
    quint32 Count(qsizetype least = 1) {
        const quint64 n = Unsigned();
        // Dividing what is left, rather than multiplying n, cannot overflow: with 10 bytes left
        // and least 3, at most 3 items pass. This keeps a damaged count from driving large
        // allocations or long loops.
        if (!ok_ || n > quint64(end_ - p_) / quint64(least)) return static_cast<quint32>(Fail());
        return static_cast<quint32>(n);
    }
    QByteArray Bytes() {
        // Count with least 1 bounds n by the bytes left, so the copy below never reads past end_.
        const quint32 n = Count();
        if (!ok_) return {};
        QByteArray b(p_, n);
        p_ += n;
        return b;
    }
    QString Text() { return QString::fromUtf8(Bytes()); }
    QRect Rect() {
        // Each declarator is its own full-expression, so the four reads happen in order x, y, w,
        // h.
        const qint32 x = Int(), y = Int(), w = Int(), h = Int();
        return QRect(x, y, w, h);
    }

private:
    // Moving p_ to end_ makes every later read fail at once; AtEnd turns true as well, so callers
    // check ok() before AtEnd.
    quint8 Fail() {
        ok_ = false;
        p_ = end_;
        return 0;
    }
    const char* p_;
    const char* end_;
    bool ok_ = true;
};

// The field order must match ReadSector exactly; the booleans are one byte each, 0 or 1.
void WriteSector(ByteWriter& w, const Sector& s) {
    for (const QString* t : {&s.Name, &s.Title, &s.Bottom, &s.Ceiling, &s.AudioEnv}) w.Text(*t);
    w.Signed(s.Visibility);
    w.Signed(s.Lighting);
    w.Byte(s.CanEnter ? 1 : 0);
    w.Byte(s.IsSecret ? 1 : 0);
    w.Signed(s.Weather.WeatherTemperature);
    w.Signed(s.Weather.WeatherWind);
    w.Signed(s.Weather.PrecipitationKind);
    w.Signed(s.Weather.PrecipitationAmount);
}

// Any nonzero byte reads as true. A failed read leaves zeros and shows only in r.ok(), which each
// caller checks after the whole sector.
Sector ReadSector(ByteReader& r) {
    Sector s;
    for (QString* t : {&s.Name, &s.Title, &s.Bottom, &s.Ceiling, &s.AudioEnv}) *t = r.Text();
    s.Visibility = r.Int();
    s.Lighting = r.Int();
    s.CanEnter = r.Byte() != 0;
    s.IsSecret = r.Byte() != 0;
    s.Weather.WeatherTemperature = r.Int();
    s.Weather.WeatherWind = r.Int();
    s.Weather.PrecipitationKind = r.Int();
    s.Weather.PrecipitationAmount = r.Int();
    return s;
}

// Field order must match ReadWallData exactly.
void WriteWallData(ByteWriter& w, const WallData& d) {
    w.Byte(d.Enabled ? 1 : 0);
    w.Signed(d.Thickness);
    w.Text(d.Color);
    w.Signed(d.NameID);
    w.Signed(d.Stability);
    w.Signed(d.Heat);
    w.Text(d.Texture);
}

// Like ReadSector, errors show only in the reader's ok(), checked by the caller.
WallData ReadWallData(ByteReader& r) {
    WallData d;
    d.Enabled = r.Byte() != 0;
    d.Thickness = r.Int();
    d.Color = r.Text();
    d.NameID = r.Int();
    d.Stability = r.Int();
    d.Heat = r.Int();
    d.Texture = r.Text();
    return d;
}

// A composite step rebuilt from the journal: its parts in order, undone backwards, as a
// parent command does with its children.
class JournalGroupCommand : public QUndoCommand {
public:
    // The group owns its parts itself rather than as QUndoCommand children; WriteGroup reads them
    // back through Count and Part so a rebuilt group can be journaled again.
    JournalGroupCommand(const QString& text, std::vector<std::unique_ptr<QUndoCommand>> parts)
        : QUndoCommand(text), parts_(std::move(parts)) {}
    void redo() override {
        for (auto& part : parts_) part->redo();
    }
    void undo() override {
        for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) (*it)->undo();
    }
    qsizetype Count() const { return static_cast<qsizetype>(parts_.size()); }
    const QUndoCommand& Part(qsizetype i) const { return *parts_[size_t(i)]; }

private:
    std::vector<std::unique_ptr<QUndoCommand>> parts_;
};

// The command when it is exactly of class T: a subclass may add state the row does not write.
template <typename T>
const T* Exactly(const QUndoCommand& command) {
    // typeid of a polymorphic reference gives the dynamic type, so a subclass yields nullptr; such
    // a command matches no row and becomes a stop record.
    return typeid(command) == typeid(T) ? static_cast<const T*>(&command) : nullptr;
}

}  // namespace

// What a kind's writer may use besides the command: the map and the settings' numbers.
struct JournalWriteContext {
    // Gives Number access to the encoder's private seen_, nextNumber_ and undo_ through the friend
    // declaration.
    JournalEncoder& encoder;
    const Map& map;
    // The journal number of a wall setting, written out by value (into defs) the first time.
    QHash<quint32, quint32> numbers;  // this command's ids
    QByteArray defs;
    quint32 defCount = 0;
    bool unknown = false;  // a part no row of the table knows

    // Looks first in this command's cache, then in the encoder's seen_ indexed by the map's id.
    // Example: id 7 met first with nextNumber_ 1 gets number 1 and one definition in defs; a later
    // command meeting id 7 with equal data gets 1 again and writes no definition.
    quint32 Number(quint32 id) {
        if (auto it = numbers.constFind(id); it != numbers.constEnd()) return it.value();
        auto& seen = encoder.seen_;
        // Grows seen_ so that id is a valid index; new entries have number 0, meaning not written.
        if (seen.size() <= id) seen.resize(size_t(id) + 1);
        const WallData data = map.WallSettingData(id);
        // An id reclaimed and used again holds other values: it gets a new number.
        if (seen[id].number == 0 || !(seen[id].data == data)) {
            // The previous entry is saved first so Forget can put it back if this record is
            // discarded.
            encoder.undo_.emplace_back(id, seen[id]);
            seen[id] = {encoder.nextNumber_++, data};
            ByteWriter w(defs);
            WriteWallData(w, data);
            ++defCount;
        }
        // Caches the number so repeated ids in this command skip the map lookup and the
        // comparison.
        numbers.insert(id, seen[id].number);
        return seen[id].number;
    }
};

struct JournalReadContext {
    JournalDecoder& decoder;
    MapDocument& document;
    Prompter& prompter;
    std::vector<WallData>& settings;
    QString& failure;  // an object command's first redo says here why it failed
    Map& map;
    // Only the first reason is kept; later failures while unwinding do not overwrite it.
    QString problem;
    int depth = 0;  // nesting of groups
    // Returns nullptr so readers can write `return ctx.Fail(...)`.
    std::unique_ptr<QUndoCommand> Fail(const QString& why) {
        if (problem.isEmpty()) problem = why;
        return nullptr;
    }
};

namespace {

using WriteFn = bool (*)(const QUndoCommand&, ByteWriter&, JournalWriteContext&);
using ReadFn = std::unique_ptr<QUndoCommand> (*)(ByteReader&, JournalReadContext&);

struct CommandKind {
    quint8 tag;
    WriteFn write;  // false: the command is not of this kind
    ReadFn read;
};

// No row of kKinds uses tag 0, so a stop record can never be read as a command.
constexpr quint8 kStopTag = 0;

void WriteCommand(const QUndoCommand& command, ByteWriter& w, JournalWriteContext& ctx);
std::unique_ptr<QUndoCommand> ReadCommand(ByteReader& r, JournalReadContext& ctx, int depth);

QString Damaged() {
    return QStringLiteral("Eintrag beschädigt");
}

// Field order must match ReadObject; the path is stored relative to the maps folder.
void WriteObject(ByteWriter& w, const PlacedObject& o, const JournalEncoder& encoder) {
    w.Byte(static_cast<quint8>(o.kind));
    w.Text(o.id);
    w.Text(o.className);
    w.Signed(o.x);
    w.Signed(o.y);
    w.Signed(o.l);
    w.Text(encoder.StoredPath(o.path));
}

// Every field is read even when the kind is out of range, so the reader stays in step. Returns
// false for a kind past Sprite, damaged data, or a path ResolvedPath refused; the caller then
// discards the object.
bool ReadObject(ByteReader& r, JournalReadContext& ctx, PlacedObject* o) {
    const quint8 kind = r.Byte();
    o->kind = static_cast<ObjectKind>(kind);
    o->id = r.Text();
    o->className = r.Text();
    o->x = r.Int();
    o->y = r.Int();
    o->l = r.Int();
    o->path = ctx.decoder.ResolvedPath(r.Text());
    return r.ok() && kind <= static_cast<quint8>(ObjectKind::Sprite) && !o->path.isEmpty();
}

// ---- the kinds -----------------------------------------------------------------------------

bool WriteWalls(const QUndoCommand& command, ByteWriter& w, JournalWriteContext& ctx) {
    // Payload: text, level, squares, merge key, definition count and bytes, run count and run
    // bytes.
    const auto* c = Exactly<WallCommand>(command);
    if (!c) return false;
    w.Text(c->text());
    w.Signed(c->Level());
    w.Rect(c->Squares());
    w.Unsigned(c->MergeKey());
    // The cache and definitions belong to this record only; a group holding several wall commands
    // resets them for each one.
    ctx.numbers.clear();
    ctx.defs.clear();
    ctx.defCount = 0;
    // Runs of changes alike: the same step from the place before, the same old and new setting.
    // A range of one setting costs a few bytes a row.
    QByteArray runs;
    ByteWriter rw(runs);
    quint64 runCount = 0;
    qint64 prevPlace = 0, runDelta = 0;
    quint32 runOld = 0, runNew = 0, runLength = 0;
    quint32 lastOldId = 0, lastOldNo = 0, lastNewId = 0, lastNewNo = 0;
    bool haveOld = false, haveNew = false;
    // One run is its place step, old number, new number and length; a length of zero means nothing
    // is pending.
    const auto flush = [&] {
        if (runLength == 0) return;
        rw.Signed(runDelta);
        rw.Unsigned(runOld);
        rw.Unsigned(runNew);
        rw.Unsigned(runLength);
        ++runCount;
    };
    // Example: places 10, 12, 14, each with numbers old 1 and new 2, give steps 10, 2, 2: the
    // first starts run (10,1,2,1), the second starts run (2,1,2,1) and the third extends it to
    // length 2, so two runs are written.
    for (const WallCommand::Change& change : c->Changes()) {
        // Number is called only when the id differs from the previous change's, sparing lookups
        // over long stretches of one setting.
        if (!haveOld || change.oldId != lastOldId) {
            lastOldId = change.oldId;
            lastOldNo = ctx.Number(change.oldId);
            haveOld = true;
        }
        if (!haveNew || change.newId != lastNewId) {
            lastNewId = change.newId;
            lastNewNo = ctx.Number(change.newId);
            haveNew = true;
        }
        // The step can be negative when the changes are not in ascending place order; Signed
        // handles that.
        const qint64 delta = qint64(change.place) - prevPlace;
        prevPlace = change.place;
        if (runLength > 0 && delta == runDelta && lastOldNo == runOld && lastNewNo == runNew) {
            ++runLength;
            continue;
        }
        flush();
        runDelta = delta;
        runOld = lastOldNo;
        runNew = lastNewNo;
        runLength = 1;
    }
    flush();
    // Definitions come before the runs because the reader must append them to settings before it
    // resolves any number.
    w.Unsigned(ctx.defCount);
    // The settings this command meets first: numbered in order after those written before.
    w.Bytes(ctx.defs);
    w.Unsigned(runCount);
    w.Bytes(runs);
    return true;
}

// Definitions are appended to the decoder's shared settings before the runs are checked, so later
// records can refer to them by number.
std::unique_ptr<QUndoCommand> ReadWalls(ByteReader& r, JournalReadContext& ctx) {
    const QString text = r.Text();
    const qint32 level = r.Int();
    const QRect squares = r.Rect();
    const auto mergeKey = static_cast<quint32>(r.Unsigned());
    const quint32 defCount = r.Count();
    const QByteArray defs = r.Bytes();
    const quint64 runCount = r.Count();
    const QByteArray runBytes = r.Bytes();
    if (!r.ok()) return ctx.Fail(Damaged());
    std::vector<WallData>& settings = ctx.settings;
    ByteReader dr(defs);
    for (quint32 i = 0; i < defCount; ++i) settings.push_back(ReadWallData(dr));
    // The definition bytes must be consumed exactly, or the numbering would drift from the
    // encoder's.
    if (!dr.ok() || !dr.AtEnd()) return ctx.Fail(Damaged());

    Map& map = ctx.map;
    // Four wall places per square: a 10×10 map with 2 levels has 800 places.
    const quint64 places =
        quint64(map.CountX()) * quint64(map.CountY()) * quint64(map.CountL()) * 4u;
    // Each journal number is interned on the map at most once per record.
    QHash<quint32, quint32> ids;  // journal number -> the map's id now
    // Number 0 is never given out, and number n is settings[n - 1]; a number past the definitions
    // read so far is refused.
    const auto idOf = [&](quint64 number, quint32* id) {
        if (number == 0 || number > settings.size()) return false;
        auto it = ids.constFind(quint32(number));
        if (it == ids.constEnd()) {
            it = ids.insert(quint32(number), map.InternWallSetting(settings[number - 1]));
        }
        *id = it.value();
        return true;
    };
    std::vector<WallCommand::Change> changes;
    ByteReader rr(runBytes);
    qint64 place = 0;
    for (quint64 i = 0; i < runCount; ++i) {
        const qint64 delta = rr.Signed();
        quint32 oldId = 0, newId = 0;
        // If the old number is unknown, && skips reading the new one, so rr falls out of step, but
        // known is false and the record fails anyway.
        const bool known = idOf(rr.Unsigned(), &oldId) && idOf(rr.Unsigned(), &newId);
        const quint64 length = rr.Unsigned();
        // Bounding length by places stops a damaged run from looping billions of times before the
        // per-place check below.
        if (!rr.ok() || !known || length == 0 || length > places) return ctx.Fail(Damaged());
        for (quint64 k = 0; k < length; ++k) {
            place += delta;
            // Every place is checked against the map's current size, so a change never addresses a
            // place outside the map.
            if (place < 0 || quint64(place) >= places) return ctx.Fail(Damaged());
            changes.push_back({quint32(place), oldId, newId});
        }
    }
    // Levels are 1-based: 1 up to CountL.
    if (!rr.AtEnd() || changes.empty() || level < 1 || level > map.CountL()) {
        return ctx.Fail(Damaged());
    }
    auto command =
        std::make_unique<WallCommand>(ctx.document, text, level, squares, std::move(changes));
    command->SetMergeKey(mergeKey);
    return command;
}

// Add is written as 0 and Remove as 1; the reader accepts only those two.
bool WriteSectorList(const QUndoCommand& command, ByteWriter& w, JournalWriteContext&) {
    const auto* c = Exactly<SectorListCommand>(command);
    if (!c) return false;
    w.Byte(c->ListKind() == SectorListCommand::Kind::Add ? 0 : 1);
    w.Signed(c->Index());
    WriteSector(w, c->Values());
    return true;
}

std::unique_ptr<QUndoCommand> ReadSectorList(ByteReader& r, JournalReadContext& ctx) {
    const quint8 kind = r.Byte();
    const qint32 index = r.Int();
    Sector sector = ReadSector(r);
    // A kind byte above 1 counts as damage rather than defaulting to either kind.
    if (!r.ok() || kind > 1) return ctx.Fail(Damaged());
    return std::make_unique<SectorListCommand>(
        ctx.document, kind == 0 ? SectorListCommand::Kind::Add : SectorListCommand::Kind::Remove,
        index, std::move(sector));
}

bool WriteSectorRename(const QUndoCommand& command, ByteWriter& w, JournalWriteContext&) {
    const auto* c = Exactly<SectorRenameCommand>(command);
    if (!c) return false;
    w.Signed(c->Index());
    w.Text(c->NewName());
    return true;
}

std::unique_ptr<QUndoCommand> ReadSectorRename(ByteReader& r, JournalReadContext& ctx) {
    const qint32 index = r.Int();
    const QString name = r.Text();
    if (!r.ok()) return ctx.Fail(Damaged());
    // Made on the map as it is now, so it finds the same squares to relabel as it did then.
    return std::make_unique<SectorRenameCommand>(ctx.document, index, name);
}

bool WriteSectorValues(const QUndoCommand& command, ByteWriter& w, JournalWriteContext&) {
    const auto* c = Exactly<SectorValueCommand>(command);
    if (!c) return false;
    w.Text(c->text());
    w.Signed(c->Index());
    WriteSector(w, c->Before());
    WriteSector(w, c->After());
    return true;
}

std::unique_ptr<QUndoCommand> ReadSectorValues(ByteReader& r, JournalReadContext& ctx) {
    const QString text = r.Text();
    const qint32 index = r.Int();
    Sector before = ReadSector(r);
    Sector after = ReadSector(r);
    if (!r.ok()) return ctx.Fail(Damaged());
    return std::make_unique<SectorValueCommand>(ctx.document, text, index, std::move(before),
                                                std::move(after));
}

// Names are written as text because the map's name ids are interned per run. Old names go into a
// per-record table; each run is square step, length and table index. Example: runs (5,3,A),
// (20,2,B), (30,1,A) write names [A,B] and runs (5,3,0), (15,2,1), (10,1,0).
bool WriteSectorAssign(const QUndoCommand& command, ByteWriter& w, JournalWriteContext& ctx) {
    const auto* c = Exactly<SectorAssignCommand>(command);
    if (!c) return false;
    w.Signed(c->Level());
    w.Rect(c->Squares());
    w.Text(ctx.map.SectorNameText(c->NewId()));
    // The squares' old names by number in a table of this record.
    QHash<Map::SectorNameId, quint32> numbers;
    QStringList names;
    QByteArray runs;
    ByteWriter rw(runs);
    qint64 prev = 0;
    for (const SectorAssignCommand::Run& run : c->Runs()) {
        auto it = numbers.constFind(run.oldId);
        if (it == numbers.constEnd()) {
            it = numbers.insert(run.oldId, quint32(names.size()));
            names.append(ctx.map.SectorNameText(run.oldId));
        }
        rw.Signed(qint64(run.square) - prev);
        rw.Unsigned(run.length);
        rw.Unsigned(it.value());
        prev = run.square;
    }
    w.Unsigned(quint64(names.size()));
    for (const QString& name : names) w.Text(name);
    w.Unsigned(c->Runs().size());
    w.Bytes(runs);
    return true;
}

std::unique_ptr<QUndoCommand> ReadSectorAssign(ByteReader& r, JournalReadContext& ctx) {
    const qint32 level = r.Int();
    const QRect squares = r.Rect();
    const QString newName = r.Text();
    // Count bounds the name count by the bytes left, and the loop stops as soon as the reader
    // fails.
    const quint32 nameCount = r.Count();
    std::vector<QString> names;
    for (quint32 i = 0; i < nameCount && r.ok(); ++i) names.push_back(r.Text());
    const quint32 runCount = r.Count();
    const QByteArray runBytes = r.Bytes();
    Map& map = ctx.map;
    if (!r.ok() || !map.HasSquares() || level < 1 || level > map.CountL()) {
        return ctx.Fail(Damaged());
    }
    // Squares, not wall places: no factor of four here.
    const quint64 squareCount =
        quint64(map.CountX()) * quint64(map.CountY()) * quint64(map.CountL());
    std::vector<Map::SectorNameId> ids;
    // Every table name is interned before the runs are checked.
    for (const QString& name : names) ids.push_back(map.InternSectorName(name));
    std::vector<SectorAssignCommand::Run> runs;
    ByteReader rr(runBytes);
    qint64 square = 0;
    for (quint32 i = 0; i < runCount; ++i) {
        square += rr.Signed();
        const quint64 length = rr.Unsigned();
        const quint64 name = rr.Unsigned();
        // Each run must lie inside the map's square count, and its table index must exist.
        if (!rr.ok() || square < 0 || length == 0 || name >= ids.size() ||
            quint64(square) + length > squareCount) {
            return ctx.Fail(Damaged());
        }
        runs.push_back({quint32(square), quint32(length), ids[name]});
    }
    // The run bytes must be used up exactly, and a record without runs is damaged.
    if (!rr.AtEnd() || runs.empty()) return ctx.Fail(Damaged());
    return std::make_unique<SectorAssignCommand>(ctx.document, level, squares,
                                                 map.InternSectorName(newName), std::move(runs));
}

bool WriteProperties(const QUndoCommand& command, ByteWriter& w, JournalWriteContext&) {
    const auto* c = Exactly<MapPropertiesCommand>(command);
    if (!c) return false;
    w.Text(c->text());
    w.Unsigned(quint64(c->Changes().size()));
    for (const MapPropertiesCommand::Change& change : c->Changes()) {
        w.Text(change.name);
        w.Text(change.oldValue);
        w.Text(change.newValue);
    }
    return true;
}

std::unique_ptr<QUndoCommand> ReadProperties(ByteReader& r, JournalReadContext& ctx) {
    const QString text = r.Text();
    // Each change has three texts of at least one length byte each, so the count is bounded by a
    // third of the bytes left.
    const quint32 count = r.Count(3);
    QList<MapPropertiesCommand::Change> changes;
    for (quint32 i = 0; i < count && r.ok(); ++i) {
        MapPropertiesCommand::Change change;
        change.name = r.Text();
        change.oldValue = r.Text();
        change.newValue = r.Text();
        changes.append(change);
    }
    // A properties step with no changes counts as damage.
    if (!r.ok() || changes.isEmpty()) return ctx.Fail(Damaged());
    return std::make_unique<MapPropertiesCommand>(ctx.document, text, changes);
}

bool WriteObjectFile(const QUndoCommand& command, ByteWriter& w, JournalWriteContext& ctx) {
    const auto* c = Exactly<ObjectFileCommand>(command);
    if (!c) return false;
    w.Byte(static_cast<quint8>(c->Kind()));
    WriteObject(w, c->Object(), ctx.encoder);
    // An empty backup is written as empty text; ReadObjectFile accepts that only for an insert.
    w.Text(c->Backup().isEmpty() ? QString() : ctx.encoder.StoredPath(c->Backup()));
    w.Bytes(c->Bytes());
    return true;
}

std::unique_ptr<QUndoCommand> ReadObjectFile(ByteReader& r, JournalReadContext& ctx) {
    const quint8 change = r.Byte();
    PlacedObject object;
    const bool objectOk = ReadObject(r, ctx, &object);
    const QString storedBackup = r.Text();
    const QString backup = ctx.decoder.ResolvedPath(storedBackup);
    const QByteArray bytes = r.Bytes();
    // Only a new object has no backup name; any other one must stay in the maps folder.
    const bool backupOk = storedBackup.isEmpty()
                              ? change == static_cast<quint8>(ObjectFileCommand::Change::Insert)
                              : !backup.isEmpty();
    // The change byte must not exceed Restore, the last accepted value.
    if (!r.ok() || !objectOk || !backupOk ||
        change > static_cast<quint8>(ObjectFileCommand::Change::Restore)) {
        return ctx.Fail(Damaged());
    }
    // The command reports its first redo failure into the decoder's failure_, which TakeFailure
    // hands out.
    return std::make_unique<ObjectFileCommand>(ctx.document, ctx.prompter,
                                               static_cast<ObjectFileCommand::Change>(change),
                                               object, backup, bytes, &ctx.failure);
}

bool WriteMoveObject(const QUndoCommand& command, ByteWriter& w, JournalWriteContext& ctx) {
    const auto* c = Exactly<MoveObjectCommand>(command);
    if (!c) return false;
    WriteObject(w, c->Object(), ctx.encoder);
    w.Signed(c->NewX());
    w.Signed(c->NewY());
    return true;
}

std::unique_ptr<QUndoCommand> ReadMoveObject(ByteReader& r, JournalReadContext& ctx) {
    PlacedObject object;
    const bool objectOk = ReadObject(r, ctx, &object);
    const qint32 x = r.Int(), y = r.Int();
    if (!r.ok() || !objectOk) return ctx.Fail(Damaged());
    return std::make_unique<MoveObjectCommand>(ctx.document, ctx.prompter, object, x, y,
                                               &ctx.failure);
}

// A plain parent command whose children do the work (or one this journal rebuilt).
bool WriteGroup(const QUndoCommand& command, ByteWriter& w, JournalWriteContext& ctx) {
    // Three cases: a rebuilt JournalGroupCommand, or a plain QUndoCommand or GroupCommand with at
    // least one child; anything else, including a childless one, is not a group here. A
    // GroupCommand's failure mode is not written, and it is rebuilt as a JournalGroupCommand.
    std::vector<const QUndoCommand*> parts;
    if (const auto* g = dynamic_cast<const JournalGroupCommand*>(&command)) {
        for (qsizetype i = 0; i < g->Count(); ++i) parts.push_back(&g->Part(i));
    } else if ((typeid(command) == typeid(QUndoCommand) ||
                typeid(command) == typeid(GroupCommand)) &&
               command.childCount() > 0) {
        for (int i = 0; i < command.childCount(); ++i) parts.push_back(command.child(i));
    } else {
        return false;
    }
    w.Text(command.text());
    // Never zero: both accepted cases have parts, which ReadGroup requires.
    w.Unsigned(parts.size());
    // A part no row knows writes nothing but sets ctx.unknown; PushRecord then throws the whole
    // record away.
    for (const QUndoCommand* part : parts) WriteCommand(*part, w, ctx);
    return true;
}

std::unique_ptr<QUndoCommand> ReadGroup(ByteReader& r, JournalReadContext& ctx);

// A resize is written as the size and anchor asked for: replayed on the map as it stands at
// that step, it removes and moves the same squares and objects again.
bool WriteResize(const QUndoCommand& command, ByteWriter& w, JournalWriteContext&) {
    const auto* c = Exactly<ResizeMapCommand>(command);
    if (!c) return false;
    const MapResizePlan& plan = c->Plan();
    w.Signed(plan.newX);
    w.Signed(plan.newY);
    w.Signed(plan.newL);
    w.Byte(static_cast<quint8>(plan.anchor));
    return true;
}

// The plan is worked out again on the document's current state; a plan error becomes the problem
// text.
std::unique_ptr<QUndoCommand> ReadResize(ByteReader& r, JournalReadContext& ctx) {
    const qint32 x = r.Int(), y = r.Int(), l = r.Int();
    const quint8 anchor = r.Byte();
    if (!r.ok() || anchor > static_cast<quint8>(ResizeAnchor::SouthEast)) {
        return ctx.Fail(Damaged());
    }
    QString error;
    const std::optional<MapResizePlan> plan =
        PlanMapResize(ctx.document.State(), x, y, l, static_cast<ResizeAnchor>(anchor), &error);
    if (!plan) return ctx.Fail(error);
    return std::make_unique<ResizeMapCommand>(ctx.document.State(), ctx.prompter, *plan,
                                              &ctx.failure);
}

// The kinds the journal knows, by tag. A new command kind is one row here.
const CommandKind kKinds[] = {
    {1, WriteWalls, ReadWalls},
    {2, WriteSectorList, ReadSectorList},
    {3, WriteSectorRename, ReadSectorRename},
    {4, WriteSectorValues, ReadSectorValues},
    {5, WriteSectorAssign, ReadSectorAssign},
    {6, WriteProperties, ReadProperties},
    {7, WriteObjectFile, ReadObjectFile},
    {8, WriteMoveObject, ReadMoveObject},
    {9, WriteGroup, ReadGroup},
    {10, WriteResize, ReadResize},
};

// ReadCommand refuses depths above this, so commands may sit at depths 0 to 16 and damaged nesting
// cannot exhaust the stack.
constexpr int kMaxDepth = 16;

// If any part fails, the whole group is abandoned; the parts read so far are destroyed without
// running.
std::unique_ptr<QUndoCommand> ReadGroup(ByteReader& r, JournalReadContext& ctx) {
    const QString text = r.Text();
    const quint32 count = r.Count();
    if (!r.ok() || count == 0) return ctx.Fail(Damaged());
    std::vector<std::unique_ptr<QUndoCommand>> parts;
    for (quint32 i = 0; i < count; ++i) {
        auto part = ReadCommand(r, ctx, ctx.depth + 1);
        // The failing part has already stored its reason in ctx.
        if (!part) return nullptr;
        parts.push_back(std::move(part));
    }
    return std::make_unique<JournalGroupCommand>(text, std::move(parts));
}

// Writes tag and payload; a command no row knows (or a group holding one) is a stop record.
void WriteCommand(const QUndoCommand& command, ByteWriter& w, JournalWriteContext& ctx) {
    for (const CommandKind& kind : kKinds) {
        QByteArray payload;
        ByteWriter pw(payload);
        if (!kind.write(command, pw, ctx)) continue;
        w.Byte(kind.tag);
        w.Bytes(payload);
        return;
    }
    // Nothing is written for an unknown command; the caller learns of it only through ctx.unknown.
    ctx.unknown = true;
}

std::unique_ptr<QUndoCommand> ReadCommand(ByteReader& r, JournalReadContext& ctx, int depth) {
    const quint8 tag = r.Byte();
    const QByteArray payload = r.Bytes();
    // Depth is checked before dispatch, so over-deep nesting fails whatever its tag.
    if (!r.ok() || depth > kMaxDepth) return ctx.Fail(Damaged());
    if (tag == kStopTag) {
        // A stop record's payload is the step's text, as PushRecord writes it.
        return ctx.Fail(QStringLiteral("Der Schritt \"%1\" kann nicht wiederhergestellt werden")
                            .arg(QString::fromUtf8(payload)));
    }
    for (const CommandKind& kind : kKinds) {
        if (kind.tag != tag) continue;
        ByteReader pr(payload);
        // The depth is saved and restored so that after a nested group, its enclosing reader sees
        // its own depth again.
        const int outer = ctx.depth;
        ctx.depth = depth;
        auto command = kind.read(pr, ctx);
        ctx.depth = outer;
        // A reader that leaves bytes unread counts as damage, even if it built a command.
        if (command && !pr.AtEnd()) return ctx.Fail(Damaged());
        return command;
    }
    // A tag beyond the table's rows is named in the message.
    return ctx.Fail(QStringLiteral("Unbekannte Art von Schritt (%1)").arg(tag));
}

}  // namespace

// ---- encoder -------------------------------------------------------------------------------

JournalEncoder::JournalEncoder(QString mapDir) : mapDir_(std::move(mapDir)) {}
JournalEncoder::~JournalEncoder() = default;

// Layout: type byte, merged byte, then one command record. undo_ is cleared and undoNext_ saved so
// that Forget undoes only this record's numbering.
QByteArray JournalEncoder::PushRecord(const QUndoCommand& command, const Map& map, bool merged) {
    QByteArray out;
    ByteWriter w(out);
    w.Byte(static_cast<quint8>(JournalRecordType::Push));
    w.Byte(merged ? 1 : 0);
    undo_.clear();
    undoNext_ = nextNumber_;
    JournalWriteContext ctx{*this, map, {}, {}, 0};
    WriteCommand(command, w, ctx);
    if (ctx.unknown) {
        // A kind this journal cannot rebuild, or a group holding one: replay stops here.
        Forget();
        // Keeps the type and merged bytes; the stop tag and the step's text replace the partial
        // command.
        out.truncate(2);
        w.Byte(kStopTag);
        w.Bytes(command.text().toUtf8());
    }
    return out;
}

void JournalEncoder::Forget() {
    // Going in reverse matters: one id may be renumbered twice in a record, since each wall
    // command resets the cache, and the earliest saved entry must win.
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) seen_[it->first] = it->second;
    undo_.clear();
    nextNumber_ = undoNext_;
}

// Type byte, then the history index as an unsigned number.
QByteArray JournalEncoder::IndexRecord(int index) {
    QByteArray out;
    ByteWriter w(out);
    w.Byte(static_cast<quint8>(JournalRecordType::Index));
    w.Unsigned(quint64(index));
    return out;
}

// Type, stored path, presence byte, then the bytes; the presence byte tells a missing file apart
// from an empty one.
QByteArray JournalEncoder::KeepRecord(const QString& path,
                                      const std::optional<QByteArray>& bytes) const {
    QByteArray out;
    ByteWriter w(out);
    w.Byte(static_cast<quint8>(JournalRecordType::Keep));
    w.Text(StoredPath(path));
    w.Byte(bytes ? 1 : 0);
    w.Bytes(bytes.value_or(QByteArray()));
    return out;
}

// An object file inside the maps folder becomes relative to it, so the journal does not depend on
// where that folder lies.
QString JournalEncoder::StoredPath(const QString& path) const {
    // Objects live in the map's folders; one elsewhere is stored as it is and refused on replay.
    return QDir(mapDir_).relativeFilePath(path);
}

// ---- decoder -------------------------------------------------------------------------------

JournalDecoder::JournalDecoder(MapDocument& document, Prompter& prompter, QString mapDir)
    : document_(document), prompter_(prompter), mapDir_(std::move(mapDir)) {}
JournalDecoder::~JournalDecoder() = default;

// The body is the record after its type byte, so the merged flag comes first.
std::unique_ptr<QUndoCommand> JournalDecoder::Command(const QByteArray& body, bool* merged,
                                                      QString* problem) {
    Map* map = document_.map();
    if (!map) {
        *problem = QStringLiteral("Keine Karte geöffnet");
        return nullptr;
    }
    ByteReader r(body);
    *merged = r.Byte() != 0;
    JournalReadContext ctx{*this, document_, prompter_, settings_, failure_, *map, {}};
    auto command = ReadCommand(r, ctx, 0);
    // A command that parses but leaves trailing bytes is dropped as damaged.
    if (command && !r.AtEnd()) command.reset();
    // Falls back to the generic damage message when no reader gave a reason.
    if (!command) *problem = ctx.problem.isEmpty() ? Damaged() : ctx.problem;
    return command;
}

// Swapping leaves failure_ empty, ready for the next command's first redo.
QString JournalDecoder::TakeFailure() {
    QString failure;
    failure.swap(failure_);
    return failure;
}

// An empty or absolute name, or one that climbs out, gives empty, which callers take as refused.
// Example: "a/../x.obj" cleans to "x.obj" and resolves; "a/../../x.obj" cleans to "../x.obj" and
// is refused.
QString JournalDecoder::ResolvedPath(const QString& stored) const {
    if (stored.isEmpty() || QDir::isAbsolutePath(stored)) return {};
    const QString clean = QDir::cleanPath(stored);
    // A journal is read like any file: a name in it never leads out of the maps folder.
    if (clean == QStringLiteral("..") || clean.startsWith(QStringLiteral("../"))) return {};
    return QDir(mapDir_).filePath(clean);
}

// The body is the record after its type byte; an index above INT32_MAX counts as damaged.
bool ReadIndexRecord(const QByteArray& body, int* index) {
    ByteReader r(body);
    const quint64 v = r.Unsigned();
    if (!r.ok() || !r.AtEnd() || v > quint64(INT32_MAX)) return false;
    *index = int(v);
    return true;
}

// Mirrors KeepRecord; a presence byte above 1, an empty path or trailing bytes count as damage.
bool ReadKeepRecord(const QByteArray& body, QString* path, std::optional<QByteArray>* bytes) {
    ByteReader r(body);
    *path = r.Text();
    const quint8 present = r.Byte();
    const QByteArray content = r.Bytes();
    if (!r.ok() || !r.AtEnd() || present > 1 || path->isEmpty()) return false;
    *bytes = present ? std::optional<QByteArray>(content) : std::nullopt;
    return true;
}

// The first byte of a push body is the merged flag: 0 starts a new step, and an empty body counts
// as not starting one.
bool PushStartsStep(const QByteArray& body) {
    return !body.isEmpty() && body.at(0) == 0;
}

}  // namespace mapedit
