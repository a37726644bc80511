/*
 * Builds the "Gruft" test map in memory and writes it, its object files and a matching class
 * catalogue into folders the test names. MakeCheckMap shapes the map. WriteCheckMap saves the
 * map's info and geometry files and then calls WriteCheckObjects for the map's own folder.
 * WriteCheckClasses fills the installation's game and shared data folders. The clean flag turns
 * every planted problem off, so one fixture serves both the failing and the passing run of the map
 * checks, and a failed file write throws std::runtime_error.
 */
#include "support/checkfixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <stdexcept>

#include "document/mapgeometryfile.h"
#include "document/mapinfofile.h"
#include "support/installation.h"

namespace mapedit::test {

namespace {

// Creates the parent folders first, so callers can name a file deep inside a fresh folder; a
// failed open or a short write throws.
void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
}

// Enables wall number `wall` (0 to 3) of square (x, y, l).
void SetWall(Map& map, qint32 x, qint32 y, qint32 l, int wall) {
    map.Square(x, y, l).Wall(wall).SetEnabled(true);
}

// Gives one object file as CRLF-ended key=value lines with the layer fixed at 1; Object("HID",
// "wache", "soldat", 5, 2) yields HID=wache, Class=soldat, PosX=5, PosY=2, PosL=1.
QByteArray Object(const char* idKey, const QString& id, const char* cls, int x, int y) {
    return QStringLiteral("%1=%2\r\nClass=%3\r\nPosX=%4\r\nPosY=%5\r\nPosL=1\r\n")
        .arg(QLatin1String(idKey), id, QLatin1String(cls))
        .arg(x)
        .arg(y)
        .toUtf8();
}

}  // namespace

std::unique_ptr<Map> MakeCheckMap(bool clean) {
    auto map = std::make_unique<Map>();
    // WriteCheckMap writes to "Gruft.inf" and the "Gruft" folder under this same name.
    map->Name = map->Title = QStringLiteral("Gruft");
    map->SetCountX(10);
    map->SetCountY(8);
    map->SetCountL(2);
    map->SetNewMapDefaults();
    map->CreateNewMapSquares();
    Sector& hall = map->Sectors().Add(QStringLiteral("halle"));
    // WriteCheckClasses writes a floor class file for "marmor" but none for "marmorx".
    hall.Bottom = clean ? QStringLiteral("marmor") : QStringLiteral("marmorx");
    // No square is given "keller", so the sector goes unused.
    if (!clean) map->Sectors().Add(QStringLiteral("keller"));
    map->Square(8, 6, 1).SetSector(QStringLiteral("halle"));
    map->Square(9, 6, 1).SetSector(QStringLiteral("halle"));
    if (!clean) {
        // "gruft" is never added to Sectors(), so these squares name an undefined sector.
        map->Square(3, 4, 1).SetSector(QStringLiteral("gruft"));
        map->Square(4, 4, 1).SetSector(QStringLiteral("gruft"));
        // All four walls of 8,2,1 plus the facing wall of each neighbour (8,1; 8,3; 9,2; 7,2)
        // close the square from both sides; WriteCheckObjects puts sprite s0001 there.
        for (int w = 0; w < 4; ++w) SetWall(*map, 8, 2, 1, w);
        SetWall(*map, 8, 1, 1, 1);
        SetWall(*map, 8, 3, 1, 0);
        SetWall(*map, 9, 2, 1, 3);
        SetWall(*map, 7, 2, 1, 2);
    }
    // Wall 2 of 2,6,1 stands alone on the unclean map; the clean map adds wall 3 on its neighbour
    // 3,6,1.
    SetWall(*map, 2, 6, 1, 2);
    if (clean) SetWall(*map, 3, 6, 1, 3);
    // X 12 is past CountX 10, which puts the start off the map; 2,2,1 lies inside.
    map->CustomStartX = clean ? 2 : 12;
    map->CustomStartY = clean ? 2 : 3;
    map->CustomStartL = 1;
    return map;
}

void WriteCheckObjects(const QString& mapFolder, bool clean) {
    // No CClasses file is written for "drache", but one is written for "ratte".
    Write(mapFolder + QStringLiteral("/Creatures/c0001.inf"),
          Object("CID", QStringLiteral("ratte1"), clean ? "ratte" : "drache", 2, 2));
    // X 25 is past the map's 10 columns.
    Write(mapFolder + QStringLiteral("/Items/i0001.inf"),
          Object("IID", QStringLiteral("fackel1"), "fackel", clean ? 5 : 25, 3));
    Write(mapFolder + QStringLiteral("/Humans/h0001.inf"),
          Object("HID", QStringLiteral("wache"), "soldat", 5, 2));
    // On the unclean map this repeats the HID "wache" of h0001.
    Write(
        mapFolder + QStringLiteral("/Humans/h0002.inf"),
        Object("HID", clean ? QStringLiteral("wache2") : QStringLiteral("wache"), "soldat", 6, 2));
    Write(mapFolder + QStringLiteral("/Sprites/s0001.inf"),
          Object("SID", QStringLiteral("fass1"), "fass", 8, 2));
}

void WriteCheckMap(const QString& mapDir, bool clean) {
    const std::unique_ptr<Map> map = MakeCheckMap(clean);
    // Creates the map folder that receives the geometry file and the object files.
    QDir().mkpath(mapDir + QStringLiteral("/Gruft"));
    QString error;
    // The || short-circuits, so the geometry file is saved only after the info file has been
    // saved; either failure leaves its text in error.
    if (!InfoFile::Save(*map, mapDir + QStringLiteral("/Gruft.inf"), &error) ||
        !GeometryFile::Save(*map, mapDir + QStringLiteral("/Gruft/Gruft.dat"), &error)) {
        throw std::runtime_error(error.toStdString());
    }
    WriteCheckObjects(mapDir + QStringLiteral("/Gruft"), clean);
}

void WriteCheckClasses(const Installation& inst) {
    // One game class file for each class the clean map's objects use; "drache" gets none.
    const QString data = inst.gamePath() + QStringLiteral("/Data/");
    Write(data + QStringLiteral("HClasses/hc_soldat.inf"), "Key=soldat\r\n");
    Write(data + QStringLiteral("CClasses/cc_ratte.inf"), "Key=ratte\r\n");
    Write(data + QStringLiteral("IClasses/ic_fackel.inf"), "Key=fackel\r\n");
    Write(data + QStringLiteral("SClasses/sc_fass.inf"), "Key=fass\r\n");
    const QString shared = inst.sharedPath();
    // Floor classes "default" and "marmor" and ceiling class "default"; their Icon values name the
    // pictures written below.
    Write(shared + QStringLiteral("/Data/Bottoms/b_default.inf"),
          "Key=default\r\nIcon=0001.bmp\r\n");
    Write(shared + QStringLiteral("/Data/Bottoms/b_marmor.inf"),
          "Key=marmor\r\nIcon=0002.bmp\r\n");
    Write(shared + QStringLiteral("/Data/Ceilings/c_default.inf"),
          "Key=default\r\nIcon=0001.bmp\r\n");
    // The same 4 x 4 blue image is saved under both texture names.
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 255));
    QDir().mkpath(shared + QStringLiteral("/Images/Textures"));
    for (const char* name : {"0001.bmp", "0002.bmp"}) {
        if (!picture.save(shared + QStringLiteral("/Images/Textures/") + QLatin1String(name),
                          "BMP")) {
            throw std::runtime_error("cannot write a texture");
        }
    }
}

}  // namespace mapedit::test
