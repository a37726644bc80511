/*
 * Runs one test walk through a saved map. Open checks the name, finishes any half-done save, reads
 * the map and picks the start square. It then hands the map to a ModMapEdit document, whose map
 * the session keeps only as a pointer. Step and Turn move the viewer, and Step notes when a move
 * crosses into another sector so that TakeEntered can report its title once. Render draws the 3D
 * view together with the document's placed objects.
 */
#include "app/demoplay.h"

#include "document/filereplacement.h"
#include "document/mapreader.h"
#include "document/modmapedit.h"
#include "toolkit/filetools.h"
#include "view/gfxpictures.h"
#include "view/gfxplacedobjects.h"

namespace mapedit {

std::unique_ptr<DemoPlay> DemoPlay::Open(const QString& mapDir, const QString& name, qint32 x,
                                         qint32 y, qint32 l, QString* error) {
    if (!FileTools::IsPlainName(name)) {
        if (error) *error = QStringLiteral("Ungültiger Kartenname: ") + name;
        return nullptr;
    }
    // A save the editor left half done is finished (or undone) first, as every reader does.
    RecoverMapFiles(mapDir, name);
    const QString info = FileTools::FindAnyCase(mapDir, name + QStringLiteral(".inf"));
    const QString geo = FileTools::FindAnyCase(FileTools::FindAnyCase(mapDir, name),
                                               name + QStringLiteral(".dat"));
    MapRead read = ReadMap(info, geo);
    if (!read.ok()) {
        if (error) *error = read.error;
        return nullptr;
    }
    const Map& map = *read.map;
    ViewerPos at;
    // The requested square counts only if all three numbers are non-zero and inside the map. For
    // example, (5, 0, 1) falls through to the custom start, and if that is outside too, the
    // default ViewerPos is used.
    if (x != 0 && y != 0 && l != 0 && map.Contains(x, y, l)) {
        at.x = x, at.y = y, at.l = l;
    } else if (map.Contains(map.CustomStartX, map.CustomStartY, map.CustomStartL)) {
        at.x = map.CustomStartX, at.y = map.CustomStartY, at.l = map.CustomStartL;
    }
    return std::unique_ptr<DemoPlay>(new DemoPlay(std::move(read.map), at, mapDir, name));
}

DemoPlay::DemoPlay(std::unique_ptr<Map> map, ViewerPos at, const QString& mapDir,
                   const QString& name)
    : files_(std::make_unique<ModMapEdit>()), at_(at) {
    files_->MapDir = mapDir;
    files_->Document.Open(std::move(map), name);
    // map_ points into the document, which owns the map once it is moved there.
    map_ = files_->Document.map();
    sector_ = SectorNameAt(at);
    // Built after Open, so it sees the objects loaded along with the map.
    objects_ = std::make_unique<GfxPlacedObjects>(files_->Objects);
}

DemoPlay::~DemoPlay() = default;

QString DemoPlay::SectorNameAt(const ViewerPos& at) const {
    // Outside the map the sector is empty.
    if (!map_->Contains(at.x, at.y, at.l)) return {};
    return map_->Square(at.x, at.y, at.l).Sector();
}

bool DemoPlay::Step(bool forward) {
    // Stepping backwards keeps the facing.
    const GfxFacing direction = forward ? at_.facing : Opposite(at_.facing);
    if (!CanMove(*map_, at_, direction)) return false;
    at_ = Stepped(at_, direction);
    const QString sector = SectorNameAt(at_);
    // A case-insensitive change counts, including a step into an unnamed sector. The flag stays
    // set until TakeEntered clears it.
    if (sector.compare(sector_, Qt::CaseInsensitive) != 0) entered_ = true;
    sector_ = sector;
    return true;
}

void DemoPlay::Turn(bool left) {
    at_.facing = left ? TurnedLeft(at_.facing) : TurnedRight(at_.facing);
}

QString DemoPlay::SectorTitle() const {
    const Sector* sector = map_->Sectors().Find(sector_);
    return sector ? sector->Title : QString();
}

QString DemoPlay::TakeEntered() {
    entered_ = false;
    // Returns the current title whether or not a sector was entered.
    return SectorTitle();
}

void DemoPlay::Render(const GfxPictures& pictures, QImage& out) const {
    Render3DOptions options;
    options.Objects = objects_.get();
    Render3D(*map_, pictures, at_, out, options);
}

}  // namespace mapedit
