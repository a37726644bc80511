/*
 * Checks ReadMap on an info file and a geometry file. Each case saves a valid 3 x 2 x 1 map, then
 * replaces or removes one file. Success gives a map with the saved sizes and wall and an empty
 * error. Each failure gives its Failure value, a null map and an error naming the failing file's
 * path. No case may produce warnings.
 */
#include "document/mapreader.h"

#include <gtest/gtest.h>

#include <QFile>

#include "document/mapgeometryfile.h"
#include "document/mapinfofile.h"
#include "support/tempdir.h"

namespace mapedit {
namespace {

// A 3 x 2 x 1 map with one wall on, written in the current format, then spoiled per case.
TEST(ReadMap, GivesTheMapOrWhichFileFailedAndChangesNothingElse) {
    struct Case {
        const char* what;
        QByteArray info;  // replaces the info file; empty keeps it
        QByteArray geo;   // replaces the geometry file; empty keeps it, "-" removes it
        MapRead::Failure failure;
    };
    const Case cases[] = {
        {"both files good", {}, {}, MapRead::Failure::None},
        {"no geometry file", {}, "-", MapRead::Failure::GeometryMissing},
        {"info file without sizes",
         "[General]\r\nVersion=1.25\r\n",
         {},
         MapRead::Failure::InfoFile},
        {"geometry file cut short", {}, "xyz", MapRead::Failure::GeometryFile},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        const QString info = dir.file(QStringLiteral("Burg.inf"));
        const QString geo = dir.file(QStringLiteral("Burg.dat"));
        {
            Map map;
            map.SetCountX(3);
            map.SetCountY(2);
            map.SetCountL(1);
            map.SetNewMapDefaults();
            ASSERT_TRUE(map.CreateSquares());
            map.Sectors().Add(QStringLiteral("default"));
            // The one wall switched on lets the success check tell read squares from fresh ones:
            // 2,1,1 on, 1,1,1 off.
            map.Square(2, 1, 1).Wall(1).SetEnabled(true);
            ASSERT_TRUE(InfoFile::Save(map, info) && GeometryFile::Save(map, geo));
        }
        // Each case spoils at most one file.
        if (!c.info.isEmpty()) dir.write(QStringLiteral("Burg.inf"), c.info);
        if (c.geo == "-") {
            QFile::remove(geo);
        } else if (!c.geo.isEmpty()) {
            dir.write(QStringLiteral("Burg.dat"), c.geo);
        }

        const MapRead read = ReadMap(info, geo);
        EXPECT_EQ(read.failure, c.failure) << c.what;
        EXPECT_EQ(read.ok(), c.failure == MapRead::Failure::None) << c.what;
        EXPECT_TRUE(read.warnings.isEmpty()) << c.what;
        if (read.ok()) {
            ASSERT_NE(read.map, nullptr);
            EXPECT_EQ(read.map->CountX(), 3);
            EXPECT_EQ(read.map->CountY(), 2);
            EXPECT_TRUE(read.map->Square(2, 1, 1).Wall(1).Enabled());
            EXPECT_FALSE(read.map->Square(1, 1, 1).Wall(1).Enabled());
            EXPECT_TRUE(read.error.isEmpty());
        } else {
            EXPECT_EQ(read.map, nullptr) << c.what;
            // The error names the info file for an info failure, and the geometry file for both
            // geometry failures.
            EXPECT_TRUE(read.error.contains(c.failure == MapRead::Failure::InfoFile ? info : geo))
                << c.what << ": " << read.error.toStdString();
        }
    }
}

}  // namespace
}  // namespace mapedit
