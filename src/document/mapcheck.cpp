/*
 * Runs consistency checks over a map and the objects placed on it, and gives each problem as a
 * finding with a severity, a message and, where it applies, a square, sector, wall or object.
 * CollectCheckObjects reads each placed object file into a CheckObject; when reading fails it
 * records the reason in place of the id, class and position. CheckMap runs the checks of
 * MapCheckIds, in that order, through one Checker. Counts of sector names, per-level wall masks
 * and enterability worked out by one check are therefore reused by later ones. HasCheckErrors
 * reduces the findings to yes or no, and CheckFindingsJson turns them into JSON whose line text
 * comes from CheckFinding::Line.
 */
#include "document/mapcheck.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <algorithm>
#include <array>

#include "document/map.h"
#include "document/mapstorage.h"
#include "toolkit/regularfile.h"

namespace mapedit {

namespace {

// Check ids. MapCheckIds lists them in run order, SeverityOfCheck gives each its severity and
// Checker::Run dispatches on them; every finding's check field holds one of them.
const QString kSectorUndefined = QStringLiteral("sector-undefined");
const QString kSectorUnused = QStringLiteral("sector-unused");
const QString kClassMissing = QStringLiteral("object-class-missing");
const QString kOffMap = QStringLiteral("object-off-map");
const QString kIdDuplicate = QStringLiteral("object-id-duplicate");
const QString kTextureMissing = QStringLiteral("texture-missing");
const QString kUnreachable = QStringLiteral("unreachable");
const QString kWallOneSided = QStringLiteral("wall-one-sided");
const QString kWalledIn = QStringLiteral("walled-in");
const QString kStartInvalid = QStringLiteral("start-invalid");

// Wall bits of a square: 1 north, 2 south, 4 east, 8 west (the wall index as a bit).
constexpr quint8 kNorth = 1, kSouth = 2, kEast = 4, kWest = 8;

// Precondition: wall is 0 to 3, the order of Square::Wall (north, south, east, west).
QString WallName(int wall) {
    static const char* const names[] = {"Norden", "Süden", "Osten", "Westen"};
    return QString::fromUtf8(names[wall]);
}

// A square as "x,y,l", the form used in finding lines and messages.
QString SquareText(const CheckSquare& s) {
    return QStringLiteral("%1,%2,%3").arg(s.x).arg(s.y).arg(s.l);
}

// A count with the singular noun for exactly 1; any other count, 0 included, gets the plural with
// its number.
QString Squares(qint64 n) {
    return n == 1 ? QStringLiteral("1 Feld") : QStringLiteral("%1 Felder").arg(n);
}

// The dimensions as "X x Y x L", for example "10 x 8 x 2", shown in off-map messages.
QString MapSize(const Map& map) {
    return QStringLiteral("%1 x %2 x %3").arg(map.CountX()).arg(map.CountY()).arg(map.CountL());
}

// The object file's name without ".inf": "c0001".
QString Stem(const CheckObject& o) {
    // Only the file-name part of the path is kept. The suffix test ignores case, so "C0001.INF"
    // gives "C0001".
    QString stem = QFileInfo(o.path).fileName();
    if (stem.endsWith(QStringLiteral(".inf"), Qt::CaseInsensitive)) stem.chop(4);
    return stem;
}

// "Kreatur c0001 (wolf)": the object's kind, file name without ".inf" and class, as the
// comparison of two maps names it.
QString ObjectLabel(const CheckObject& o) {
    QString label = ObjectKindName(o.kind) + u' ' + Stem(o);
    // An unreadable object has no class to show, so only its kind and stem appear.
    if (o.readError.isEmpty()) label += QStringLiteral(" (") + o.className + u')';
    return label;
}

// The setting ids whose wall is on.
std::vector<quint8> EnabledWalls(const MapStorage& s) {
    // Indexed by setting id over every slot of the table. Slots the table does not hold stay 0,
    // which counts as off.
    std::vector<quint8> on(s.walls.size(), 0);
    for (quint32 id = 0; id < s.walls.size(); ++id) {
        if (s.walls.holds(id)) on[id] = s.walls.record(id).enabled() ? 1 : 0;
    }
    return on;
}

// Calls f(i, value) for the squares first..first+n-1 of a column, reading its array directly.
template <typename F>
void ForColumn(const IndexColumn& column, qint64 first, qint64 n, F&& f) {
    // Width 0 means the column keeps one value for every square: it is read once with get(0)
    // instead of through an array.
    if (column.width() == 0) {
        const quint32 v = column.get(0);
        for (qint64 i = 0; i < n; ++i) f(i, v);
        return;
    }
    // visit passes the typed array of the column's width, and each element is widened to quint32.
    // Offsets are absolute square indices, so first must be the index of the first square wanted,
    // for example (level - 1) * CountX * CountY for a whole level.
    column.visit([&](const auto* data) {
        for (qint64 i = 0; i < n; ++i) f(i, quint32(data[first + i]));
    });
}

// Holds references to the map, objects and lookups, so it must not outlive them. Its caches fill
// on first use and are shared by the checks of one run. s_ is null when the map has no squares of
// its dimensions: the checks that walk squares then return early, and SectorUnused reports every
// sector but "default".
class Checker {
public:
    Checker(const Map& map, const std::vector<CheckObject>& objects,
            const MapCheckLookups& lookups)
        : map_(map), objects_(objects), lookups_(lookups), s_(map.SquareStorage()) {}

    // Each id matches at most one test, and an unknown id adds nothing. Findings come out in the
    // order CheckMap calls Run.
    void Run(const QString& id, std::vector<CheckFinding>& out) {
        if (id == kSectorUndefined) SectorUndefined(out);
        if (id == kSectorUnused) SectorUnused(out);
        if (id == kClassMissing) ClassMissing(out);
        if (id == kOffMap) OffMap(out);
        if (id == kIdDuplicate) IdDuplicate(out);
        if (id == kTextureMissing) TextureMissing(out);
        if (id == kUnreachable) Unreachable(out);
        if (id == kWallOneSided) WallOneSided(out);
        if (id == kWalledIn) WalledIn(out);
        if (id == kStartInvalid) StartInvalid(out);
    }

private:
    // The severity always follows from the check id. The message may be left empty here and filled
    // in later.
    CheckFinding Make(const QString& check, const QString& message) const {
        CheckFinding f;
        f.check = check;
        f.severity = SeverityOfCheck(check);
        f.message = message;
        return f;
    }

    // Inverse of the square index ((l-1)*CountY + (y-1))*CountX + (x-1), using the storage's
    // dimensions. With countX 10 and countY 8, index 95 gives x = 5 + 1 = 6, rest 9, y = 9 % 8 + 1
    // = 2 and l = 9 / 8 + 1 = 2.
    CheckSquare SquareOf(qint64 index) const {
        const qint64 x = index % s_->countX, rest = index / s_->countX;
        return {qint32(x + 1), qint32(rest % s_->countY + 1), qint32(rest / s_->countY + 1)};
    }

    // How many squares hold each sector name id, counted once for both sector checks.
    const std::vector<qint64>& NameCounts() {
        // Empty means not yet counted. A map without squares leaves it empty, and the caller gets
        // an empty vector.
        if (!nameCounts_.empty() || !s_) return nameCounts_;
        nameCounts_.assign(s_->sectorNames.size(), 0);
        // A single-value column puts all s_->count squares on one name id, with no pass over the
        // squares.
        if (s_->sector.width() == 0) {
            nameCounts_[s_->sector.get(0)] = s_->count;
        } else {
            ForColumn(s_->sector, 0, s_->count, [&](qint64, quint32 v) { ++nameCounts_[v]; });
        }
        return nameCounts_;
    }

    void SectorUndefined(std::vector<CheckFinding>& out) {
        if (!s_) return;
        const std::vector<qint64>& counts = NameCounts();
        // Names that differ only in case name the same sector: one finding per name.
        QHash<QString, int> groupOf;
        std::vector<int> group(counts.size(), -1);
        std::vector<CheckFinding> found;
        // Only ids that some square holds and that no sector matches become findings (Find
        // compares in lower case). Spellings that differ only in case, such as "Cave" and "cave",
        // add their counts to one finding keyed by the lower-case name.
        for (quint32 id = 0; id < counts.size(); ++id) {
            if (counts[id] == 0) continue;
            const QString& name = s_->sectorNames.at(id);
            if (map_.Sectors().Find(name)) continue;
            const QString key = name.toLower();
            auto it = groupOf.constFind(key);
            if (it == groupOf.constEnd()) {
                it = groupOf.insert(key, int(found.size()));
                CheckFinding f = Make(kSectorUndefined, {});
                f.sector = name;
                found.push_back(f);
            }
            // group maps each id to its finding, or -1 for ids not reported, so the square pass
            // below needs one lookup per square.
            group[id] = *it;
            found[size_t(*it)].count += counts[id];
        }
        if (found.empty()) return;
        // A second pass in square order collects the first kCheckFirstSquares squares of each
        // finding. full counts the findings whose list is complete, so the pass stops once all are
        // full instead of walking the whole map.
        size_t full = 0;
        for (qint64 i = 0; i < s_->count && full < found.size(); ++i) {
            const int g = group[s_->sector.get(i)];
            if (g < 0) continue;
            auto& squares = found[size_t(g)].squares;
            if (squares.size() >= size_t(kCheckFirstSquares)) continue;
            // The name as the first square spells it.
            if (squares.empty()) found[size_t(g)].sector = s_->sectorNames.at(s_->sector.get(i));
            squares.push_back(SquareOf(i));
            if (squares.size() == size_t(kCheckFirstSquares)) ++full;
        }
        // Findings are ordered by where their first square lies in the map. front() always exists,
        // because every finding's count is above 0 and so at least one square holds one of its
        // ids.
        std::sort(found.begin(), found.end(),
                  [this](const CheckFinding& a, const CheckFinding& b) {
                      return Order(a.squares.front()) < Order(b.squares.front());
                  });
        for (CheckFinding& f : found) {
            // The finding points at that first square; its count is the total over all spellings
            // of the name.
            f.at = f.squares.front();
            f.message = QStringLiteral("Sektor \"%1\" ist nicht definiert (%2)")
                            .arg(f.sector, Squares(f.count));
            out.push_back(std::move(f));
        }
    }

    // Square index of a position under the map's dimensions. Used as a sort key, so findings
    // follow the map's storage order.
    qint64 Order(const CheckSquare& s) const {
        return ((qint64(s.l) - 1) * map_.CountY() + (s.y - 1)) * map_.CountX() + (s.x - 1);
    }

    // Squares per lower-case name: a sector counts as used when at least one square holds any case
    // spelling of its name.
    void SectorUnused(std::vector<CheckFinding>& out) {
        QHash<QString, qint64> used;
        if (s_) {
            const std::vector<qint64>& counts = NameCounts();
            for (quint32 id = 0; id < counts.size(); ++id) {
                if (counts[id] > 0) used[s_->sectorNames.at(id).toLower()] += counts[id];
            }
        }
        const Sectors& sectors = map_.Sectors();
        for (int i = 1; i <= sectors.Count(); ++i) {
            const QString& name = sectors.Item(i).Name;
            // The standard sector "default" is never reported, in any case spelling, even when no
            // square holds it.
            if (name.compare(QStringLiteral("default"), Qt::CaseInsensitive) == 0) continue;
            if (used.value(name.toLower()) > 0) continue;
            CheckFinding f =
                Make(kSectorUnused,
                     QStringLiteral("Sektor \"%1\" wird von keinem Feld benutzt").arg(name));
            f.sector = name;
            out.push_back(std::move(f));
        }
    }

    // Builds an object finding whose message starts with ObjectLabel. withSquare decides whether
    // it points at the object's position; callers pass false or a Contains result, so no finding
    // points off the map.
    CheckFinding ForObject(const QString& check, const CheckObject& o, const QString& text,
                           bool withSquare) const {
        CheckFinding f = Make(check, ObjectLabel(o) + QStringLiteral(": ") + text);
        f.hasObject = true;
        f.object = o;
        if (withSquare) f.at = {o.x, o.y, o.l};
        return f;
    }

    void ClassMissing(std::vector<CheckFinding>& out) {
        // Without a class lookup this check reports nothing. Unreadable objects are left to
        // OffMap, which reports them.
        if (!lookups_.classExists) return;
        for (const CheckObject& o : objects_) {
            if (!o.readError.isEmpty() || lookups_.classExists(o.kind, o.className)) continue;
            out.push_back(ForObject(kClassMissing, o,
                                    QStringLiteral("Klasse fehlt im Katalog des Spiels"),
                                    map_.Contains(o.x, o.y, o.l)));
        }
    }

    // Reports objects whose file could not be read, with the reading error and no square. It also
    // reports readable objects whose position lies outside the map, with the map size in the
    // message.
    void OffMap(std::vector<CheckFinding>& out) {
        for (const CheckObject& o : objects_) {
            if (!o.readError.isEmpty()) {
                out.push_back(
                    ForObject(kOffMap, o, QStringLiteral("nicht lesbar: ") + o.readError, false));
            } else if (!map_.Contains(o.x, o.y, o.l)) {
                out.push_back(
                    ForObject(kOffMap, o,
                              QStringLiteral("liegt auf %1,%2,%3 außerhalb der Karte (%4)")
                                  .arg(o.x)
                                  .arg(o.y)
                                  .arg(o.l)
                                  .arg(MapSize(map_)),
                              false));
            }
        }
    }

    void IdDuplicate(std::vector<CheckFinding>& out) {
        // One table per object kind, so equal ids of different kinds do not clash. Precondition:
        // kind values are 0 to 3, since they index this array.
        std::array<QHash<QString, const CheckObject*>, 4> first;
        for (const CheckObject& o : objects_) {
            // An object without an id has no id to share.
            if (!o.readError.isEmpty() || o.id == u"?") continue;
            auto& seen = first[size_t(o.kind)];
            // Ids compare without regard to case. The first object with an id keeps it, and each
            // later one is reported against that first object's stem, so three holders of one id
            // give two findings.
            const QString key = o.id.toLower();
            const auto it = seen.constFind(key);
            if (it == seen.constEnd()) {
                seen.insert(key, &o);
                continue;
            }
            const QString other = Stem(**it);
            out.push_back(ForObject(kIdDuplicate, o,
                                    QStringLiteral("Kennung \"%1\" hat auch %2").arg(o.id, other),
                                    map_.Contains(o.x, o.y, o.l)));
        }
    }

    void TextureMissing(std::vector<CheckFinding>& out) {
        if (!lookups_.textureExists) return;
        const Sectors& sectors = map_.Sectors();
        for (int i = 1; i <= sectors.Count(); ++i) {
            const Sector& sector = sectors.Item(i);
            // A sector's floor and ceiling are looked up separately, the flag telling the lookup
            // which surface it is, so one sector can give two findings.
            const std::pair<bool, const QString*> surfaces[] = {{false, &sector.Bottom},
                                                                {true, &sector.Ceiling}};
            for (const auto& [ceiling, name] : surfaces) {
                if (lookups_.textureExists(ceiling, *name)) continue;
                CheckFinding f = Make(
                    kTextureMissing,
                    QStringLiteral("Sektor \"%1\": %2 \"%3\" hat kein Bild")
                        .arg(sector.Name,
                             ceiling ? QStringLiteral("Decke") : QStringLiteral("Boden"), *name));
                f.sector = sector.Name;
                out.push_back(std::move(f));
            }
        }
    }

    // The start the game uses: the custom start point when it lies on the map, else (1, 1, 1).
    CheckSquare Start() const {
        if (map_.Contains(map_.CustomStartX, map_.CustomStartY, map_.CustomStartL)) {
            return {map_.CustomStartX, map_.CustomStartY, map_.CustomStartL};
        }
        return {1, 1, 1};
    }

    // The wall bits of every square of a level (its own walls only), made once per check run.
    const std::vector<quint8>& LevelWalls(qint32 level) {
        // Masks are cached per level for the run. Unreachable copies them and WallOneSided reads
        // them, so each level's walls are scanned once.
        if (masks_.empty()) masks_.resize(size_t(s_->countL));
        std::vector<quint8>& mask = masks_[size_t(level - 1)];
        if (!mask.empty()) return mask;
        // n squares per level, starting at absolute index first; in a 10 x 8 map, level 3 starts
        // at index 160.
        const qint64 n = qint64(s_->countX) * s_->countY;
        const qint64 first = (qint64(level) - 1) * n;
        mask.assign(size_t(n), 0);
        if (enabled_.empty()) enabled_ = EnabledWalls(*s_);
        // Bit w is set when wall w's setting is on. Ids index enabled_ directly, so every id a
        // wall column holds must be below the table's size.
        for (int w = 0; w < 4; ++w) {
            const quint8 bit = quint8(1u << w);
            ForColumn(s_->wall[w], first, n, [&](qint64 i, quint32 id) {
                if (enabled_[id]) mask[size_t(i)] |= bit;
            });
        }
        return mask;
    }

    // Whether squares of each sector name can be entered: every name but one of a sector
    // whose CanEnter is off (an undefined sector stops nobody).
    const std::vector<quint8>& Enterable() {
        if (!enterable_.empty()) return enterable_;
        enterable_.assign(s_->sectorNames.size(), 1);
        for (quint32 id = 0; id < s_->sectorNames.size(); ++id) {
            // Names without a sector stay enterable. Find ignores case, so every spelling of a
            // closed sector's name is blocked.
            const Sector* sector = map_.Sectors().Find(s_->sectorNames.at(id));
            if (sector && !sector->CanEnter) enterable_[id] = 0;
        }
        return enterable_;
    }

    void Unreachable(std::vector<CheckFinding>& out) {
        if (!s_) return;
        const qint32 cx = s_->countX, cy = s_->countY;
        const qint64 n = qint64(cx) * cy;
        const CheckSquare start = Start();
        const std::vector<quint8>& enter = Enterable();
        // Per square: its walls, the map's edges as walls, and kSeen once it belongs to a
        // region or nobody can enter it.
        constexpr quint8 kSeen = 16;
        std::vector<quint8> work;
        std::vector<quint32> stack;
        for (qint32 level = 1; level <= s_->countL; ++level) {
            // A copy of the cached mask, so the seen and edge bits added below do not reach
            // WallOneSided's reads.
            work = LevelWalls(level);
            const qint64 first = (qint64(level) - 1) * n;
            // Squares of closed sectors are marked seen from the start, so no flood enters or
            // starts from them and they belong to no region.
            ForColumn(s_->sector, first, n, [&](qint64 i, quint32 id) {
                if (!enter[id]) work[size_t(i)] |= kSeen;
            });
            // The outer edges count as walls. This also keeps the flood inside the level: stepping
            // north from the top row or east from a row's last square would otherwise wrap to
            // another row or leave the array.
            for (qint32 x = 0; x < cx; ++x) {
                work[size_t(x)] |= kNorth;
                work[size_t(n - cx + x)] |= kSouth;
            }
            for (qint64 row = 0; row < n; row += cx) {
                work[size_t(row)] |= kWest;
                work[size_t(row + cx - 1)] |= kEast;
            }
            // The start square is where the player stands, whatever its sector says.
            qint64 startIndex = -1;
            // startIndex stays -1 on other levels. The start square is unmarked even when its
            // sector is closed, so the start's region is flooded first and becomes regions[0].
            if (level == start.l) {
                startIndex = qint64(start.y - 1) * cx + (start.x - 1);
                work[size_t(startIndex)] &= quint8(~kSeen);
            }
            struct Region {
                qint64 first;
                qint64 size;
            };
            std::vector<Region> regions;
            quint8* const w = work.data();
            // Iterative depth-first fill with an explicit stack. A square is marked when pushed,
            // so each is counted once. A neighbour is entered only when this square's side is open
            // and the neighbour's facing wall is off, so a wall on either side blocks: an east
            // wall at i or a west wall at i + 1 each stop the step east.
            auto flood = [&](qint64 seed) {
                qint64 size = 0;
                w[seed] |= kSeen;
                stack.push_back(quint32(seed));
                while (!stack.empty()) {
                    const quint32 i = stack.back();
                    stack.pop_back();
                    ++size;
                    const quint8 m = w[i];
                    auto step = [&](quint32 j, quint8 facing) {
                        if (w[j] & (kSeen | facing)) return;
                        w[j] |= kSeen;
                        stack.push_back(j);
                    };
                    if (!(m & kNorth)) step(i - quint32(cx), kSouth);
                    if (!(m & kSouth)) step(i + quint32(cx), kNorth);
                    if (!(m & kEast)) step(i + 1, kWest);
                    if (!(m & kWest)) step(i - 1, kEast);
                }
                // Outside the start's region the seed is the region's lowest index, because the
                // scan below reaches that square first.
                regions.push_back({seed, size});
            };
            if (startIndex >= 0) flood(startIndex);
            for (qint64 i = 0; i < n; ++i) {
                if (!(w[i] & kSeen)) flood(i);
            }
            if (regions.empty()) continue;
            // On the start's level the start's region is the reachable one; elsewhere the
            // largest (the first of equal ones), since how levels connect is the game's.
            size_t reached = 0;
            // Without a start on this level, regions[0] stays chosen unless a later region is
            // strictly larger.
            if (startIndex < 0) {
                for (size_t r = 1; r < regions.size(); ++r) {
                    if (regions[r].size > regions[reached].size) reached = r;
                }
            }
            std::vector<size_t> others;
            for (size_t r = 0; r < regions.size(); ++r) {
                if (r != reached) others.push_back(r);
            }
            // Reported regions are sorted by seed, and each finding points at its seed square with
            // the region's size as count. On level 1 of a 5-wide map, a region of 3 squares seeded
            // at index 7 gives square 3,2,1 and count 3.
            std::sort(others.begin(), others.end(),
                      [&](size_t a, size_t b) { return regions[a].first < regions[b].first; });
            for (size_t r : others) {
                const qint64 size = regions[r].size;
                const QString from =
                    startIndex >= 0
                        ? QStringLiteral("vom Startpunkt %1 aus").arg(SquareText(start))
                        : QStringLiteral("vom größten Bereich der Ebene %1 aus").arg(level);
                CheckFinding f = Make(
                    kUnreachable,
                    QStringLiteral("%1 %2 %3 nicht erreichbar")
                        .arg(Squares(size),
                             size == 1 ? QStringLiteral("ist") : QStringLiteral("sind"), from));
                f.at = SquareOf(first + regions[r].first);
                f.count = size;
                out.push_back(std::move(f));
            }
        }
    }

    void WallOneSided(std::vector<CheckFinding>& out) {
        if (!s_) return;
        const qint32 cx = s_->countX, cy = s_->countY;
        const qint64 n = qint64(cx) * cy;
        for (qint32 level = 1; level <= s_->countL; ++level) {
            const std::vector<quint8>& mask = LevelWalls(level);
            for (qint64 i = 0; i < n; ++i) {
                const quint8 m = mask[size_t(i)];
                // Only squares with some wall on are examined. Walls on the map's edge have no
                // neighbour across them and are skipped.
                if (!m) continue;
                const qint32 x = qint32(i % cx), y = qint32(i / cx);
                // Per wall: the neighbour across it and the bit of its facing wall.
                const struct {
                    bool there;
                    qint64 j;
                    quint8 facing;
                } across[4] = {{y > 0, i - cx, kSouth},
                               {y + 1 < cy, i + cx, kNorth},
                               {x + 1 < cx, i + 1, kWest},
                               {x > 0, i - 1, kEast}};
                for (int w = 0; w < 4; ++w) {
                    if (!(m & (1u << w)) || !across[w].there) continue;
                    // A wall without its twin is reported only from the side that has it, so it
                    // gives one finding. The finding carries the wall index and names the
                    // neighbour square in its message.
                    if (mask[size_t(across[w].j)] & across[w].facing) continue;
                    const CheckSquare other{qint32(across[w].j % cx + 1),
                                            qint32(across[w].j / cx + 1), level};
                    CheckFinding f =
                        Make(kWallOneSided, QStringLiteral("Wand %1 ohne Gegenstück auf %2")
                                                .arg(WallName(w), SquareText(other)));
                    f.at = {x + 1, y + 1, level};
                    f.wall = w;
                    out.push_back(std::move(f));
                }
            }
        }
    }

    // Whether the side `wall` of a square is closed, by its own wall or its neighbour's.
    bool Closed(qint32 x, qint32 y, qint32 l, int wall) const {
        // Reads walls through the map's accessors, not the cached masks, since only squares
        // holding objects are tested. A side on the map's edge counts as open here, unlike in
        // Unreachable.
        if (map_.WallSettingData(map_.WallSettingAt(x, y, l, wall)).Enabled) return true;
        // Per wall index, the neighbour's offset and its facing wall: north (0) looks at y - 1 and
        // that square's south wall (1).
        static const int dx[] = {0, 0, 1, -1}, dy[] = {-1, 1, 0, 0}, facing[] = {1, 0, 3, 2};
        const qint32 nx = x + dx[wall], ny = y + dy[wall];
        if (!map_.Contains(nx, ny, l)) return false;
        return map_.WallSettingData(map_.WallSettingAt(nx, ny, l, facing[wall])).Enabled;
    }

    void WalledIn(std::vector<CheckFinding>& out) {
        if (!s_) return;
        // Objects per square index, counting only readable objects on the map. The pairs are
        // sorted afterwards because QHash iteration order varies, so findings follow map order.
        QHash<qint64, int> onSquare;
        for (const CheckObject& o : objects_) {
            if (o.readError.isEmpty() && map_.Contains(o.x, o.y, o.l)) {
                ++onSquare[map_.SquareIndex(o.x, o.y, o.l)];
            }
        }
        std::vector<std::pair<qint64, int>> squares;
        for (auto it = onSquare.cbegin(); it != onSquare.cend(); ++it) {
            squares.emplace_back(it.key(), it.value());
        }
        std::sort(squares.begin(), squares.end());
        for (const auto& [index, count] : squares) {
            const CheckSquare at = SquareOf(index);
            bool closed = true;
            // Stops at the first open side; a square is reported only when all four sides are
            // closed.
            for (int w = 0; w < 4 && closed; ++w) closed = Closed(at.x, at.y, at.l, w);
            if (!closed) continue;
            CheckFinding f =
                Make(kWalledIn, QStringLiteral("Feld ist auf allen vier Seiten "
                                               "zugemauert, mit %1")
                                    .arg(count == 1 ? QStringLiteral("1 Objekt")
                                                    : QStringLiteral("%1 Objekten").arg(count)));
            f.at = at;
            f.count = count;
            out.push_back(std::move(f));
        }
    }

    void StartInvalid(std::vector<CheckFinding>& out) {
        const qint32 x = map_.CustomStartX, y = map_.CustomStartY, l = map_.CustomStartL;
        // All zero means no custom start. Any other triple is checked, even one that is only
        // partly zero.
        if (x == 0 && y == 0 && l == 0) return;  // no custom start point
        CheckFinding f = Make(kStartInvalid, {});
        f.at = {x, y, l};
        if (!map_.Contains(x, y, l)) {
            f.message =
                QStringLiteral("Startpunkt liegt außerhalb der Karte (%1)").arg(MapSize(map_));
        } else {
            // The square's sector is looked up by name, ignoring case. An undefined sector, or one
            // that can be entered, gives no finding.
            const QString name = map_.SectorNameAt(map_.SectorNameIndexAt(x, y, l));
            const Sector* sector = map_.Sectors().Find(name);
            if (!sector || sector->CanEnter) return;
            f.message = QStringLiteral(
                            "Startpunkt liegt im Sektor \"%1\", der nicht betreten "
                            "werden kann")
                            .arg(sector->Name);
            f.sector = sector->Name;
        }
        out.push_back(std::move(f));
    }

    const Map& map_;
    const std::vector<CheckObject>& objects_;
    const MapCheckLookups& lookups_;
    const MapStorage* s_;
    std::vector<qint64> nameCounts_;
    std::vector<quint8> enabled_;
    std::vector<std::vector<quint8>> masks_;  // per level, see LevelWalls
    std::vector<quint8> enterable_;
};

QJsonArray SquareJson(const CheckSquare& s) {
    return QJsonArray{s.x, s.y, s.l};
}

}  // namespace

// Hint falls through to the text returned after the switch.
QString SeverityText(CheckSeverity severity) {
    switch (severity) {
        case CheckSeverity::Error:
            return QStringLiteral("Fehler");
        case CheckSeverity::Warning:
            return QStringLiteral("Warnung");
        case CheckSeverity::Hint:
            break;
    }
    return QStringLiteral("Hinweis");
}

// CheckMap's run order, and so the order of findings: sector checks, object checks, textures, then
// the wall and region checks and the start.
const QStringList& MapCheckIds() {
    static const QStringList ids = {
        kSectorUndefined, kSectorUnused, kClassMissing, kOffMap,   kIdDuplicate,
        kTextureMissing,  kUnreachable,  kWallOneSided, kWalledIn, kStartInvalid};
    return ids;
}

// Errors for undefined sectors, missing classes, off-map or unreadable objects and a bad start.
// Warnings for duplicate ids, missing textures and unreachable regions. Hints for the rest,
// unknown ids included.
CheckSeverity SeverityOfCheck(const QString& id) {
    if (id == kSectorUndefined || id == kClassMissing || id == kOffMap || id == kStartInvalid) {
        return CheckSeverity::Error;
    }
    if (id == kIdDuplicate || id == kTextureMissing || id == kUnreachable) {
        return CheckSeverity::Warning;
    }
    return CheckSeverity::Hint;
}

// "severity check [x,y,l]: message"; for example, an unreachable warning at 3,2,1 begins with the
// warning text, then "unreachable 3,2,1: ".
QString CheckFinding::Line() const {
    QString line = SeverityText(severity) + u' ' + check;
    if (HasSquare()) line += u' ' + SquareText(at);
    return line + QStringLiteral(": ") + message;
}

std::vector<CheckFinding> CheckMap(const Map& map, const std::vector<CheckObject>& objects,
                                   const MapCheckLookups& lookups, const QSet<QString>& only) {
    std::vector<CheckFinding> findings;
    Checker checker(map, objects, lookups);
    for (const QString& id : MapCheckIds()) {
        // An empty only runs every check. Otherwise only the ids it lists run; entries that are no
        // check id are ignored.
        if (only.isEmpty() || only.contains(id)) checker.Run(id, findings);
    }
    return findings;
}

std::vector<CheckObject> CollectCheckObjects(PlacedObjects& placed) {
    std::vector<CheckObject> objects;
    for (ObjectKind kind : kObjectKinds) {
        QStringList files = placed.FindFiles(kind);
        // By file name, so a check lists the same map the same way every time.
        std::sort(files.begin(), files.end());
        for (const QString& path : files) {
            CheckObject o;
            o.kind = kind;
            o.path = path;
            // A successful read fills the id, class and position; after a failure the file is read
            // again only to learn why.
            if (const std::optional<PlacedObject> read = placed.Read(kind, path)) {
                o.id = read->id;
                o.className = read->className;
                o.x = read->x;
                o.y = read->y;
                o.l = read->l;
            } else {
                QByteArray bytes;
                QString error;
                // If the raw read succeeds, or fails without a message, the object could not be
                // parsed, and the generic unreadable text is used.
                if (RegularFile::read(path, &bytes, &error, kObjectFileCaps) || error.isEmpty()) {
                    error = QStringLiteral("Datei nicht lesbar");
                }
                o.readError = error;
            }
            objects.push_back(std::move(o));
        }
    }
    return objects;
}

bool HasCheckErrors(const std::vector<CheckFinding>& findings) {
    // True when at least one finding has Error severity; an empty list gives false.
    return std::any_of(findings.begin(), findings.end(),
                       [](const CheckFinding& f) { return f.severity == CheckSeverity::Error; });
}

// errors counts the Error findings. The optional keys appear only when set: count above 0, a
// non-empty squares list or sector, wall 0 or more, and an object.
QJsonObject CheckFindingsJson(const QString& mapName, const std::vector<CheckFinding>& findings) {
    QJsonArray list;
    int errors = 0;
    for (const CheckFinding& f : findings) {
        if (f.severity == CheckSeverity::Error) ++errors;
        QJsonObject o;
        o.insert(QStringLiteral("severity"), SeverityText(f.severity));
        o.insert(QStringLiteral("check"), f.check);
        o.insert(QStringLiteral("square"),
                 f.HasSquare() ? QJsonValue(SquareJson(f.at)) : QJsonValue(QJsonValue::Null));
        o.insert(QStringLiteral("message"), f.message);
        o.insert(QStringLiteral("line"), f.Line());
        if (f.count > 0) o.insert(QStringLiteral("count"), f.count);
        if (!f.squares.empty()) {
            QJsonArray squares;
            for (const CheckSquare& s : f.squares) squares.append(SquareJson(s));
            o.insert(QStringLiteral("squares"), squares);
        }
        if (!f.sector.isEmpty()) o.insert(QStringLiteral("sector"), f.sector);
        if (f.wall >= 0) o.insert(QStringLiteral("wall"), f.wall);
        if (f.hasObject) {
            // The object entry always has the kind and file name. Readable objects add the id,
            // class and position; unreadable ones add the read error.
            QJsonObject object{{QStringLiteral("kind"), ObjectKindName(f.object.kind)},
                               {QStringLiteral("file"), QFileInfo(f.object.path).fileName()}};
            if (f.object.readError.isEmpty()) {
                object.insert(QStringLiteral("id"), f.object.id);
                object.insert(QStringLiteral("class"), f.object.className);
                object.insert(QStringLiteral("square"),
                              SquareJson({f.object.x, f.object.y, f.object.l}));
            } else {
                object.insert(QStringLiteral("error"), f.object.readError);
            }
            o.insert(QStringLiteral("object"), object);
        }
        list.append(o);
    }
    return QJsonObject{{QStringLiteral("map"), mapName},
                       {QStringLiteral("errors"), errors},
                       {QStringLiteral("findings"), list}};
}

}  // namespace mapedit
