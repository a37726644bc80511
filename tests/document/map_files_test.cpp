/*
 * Tests the two files a map is stored in: a line-based info file with a [General] section and
 * numbered [SectorN] sections, and a binary geometry file. The geometry file holds a header, a
 * text table, sector names, square texts, a wall table, six columns and a trailing CRC-32. Helpers
 * build a sample map, render any map as a text snapshot and rewrite a file's checksum so damaged
 * structures get past the sum. MapFilesTest saves and loads real files, loading the info file
 * first, then creating squares, then the geometry file. GeometryFileStepsTest drives CheckFrame,
 * the Decoder's table reads and the Encoder's MarkUsed, WriteTables and WriteColumn on bytes in
 * memory.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <random>
#include <vector>

#include "document/map.h"
#include "document/mapgeometryfile.h"
#include "document/mapinfofile.h"
#include "document/mapstorage.h"
#include "support/tempdir.h"
#include "toolkit/progress.h"
#include "toolkit/textcodec.h"

using namespace mapedit;
using mapedit::test::TempDir;

namespace {

// Reads a golden file from the test data folder. It returns an empty array when the file cannot be
// opened, so a caller asserts non-empty to tell a missing fixture apart from a content mismatch.
QByteArray fixture(const char* name) {
    QFile f(QStringLiteral(MAPEDIT_TEST_DATA "/document/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Builds info-file bytes from lines through TextCodec's own line joining and encoding, so the
// bad-file cases differ only in the lines they hold.
QByteArray crlf(std::initializer_list<const char*> lines) {
    QStringList list;
    for (const char* line : lines) list << QString::fromUtf8(line);
    return TextCodec::encode(TextCodec::joinLines(list));
}

// Everything a map holds, as text, to compare two maps or a map before and after a call.
std::string snapshot(Map& map) {
    // The first line holds the three dimensions and whether squares exist, so maps of different
    // sizes or without squares never compare equal.
    QString s = QStringLiteral("%1x%2x%3 squares=%4\n")
                    .arg(map.CountX())
                    .arg(map.CountY())
                    .arg(map.CountL())
                    .arg(map.HasSquares());
    s += map.Name + u'\n';
    // Properties follow PropertyNames' order, and each listed name is dereferenced without a null
    // check.
    for (const QString& key : map.PropertyNames()) s += key + u'=' + *map.Property(key) + u'\n';
    // Sectors are numbered from 1, as are the square coordinates below.
    for (int i = 1; i <= map.Sectors().Count(); ++i)
        s += SectorText(map.Sectors().Item(i)) + u'\n';
    // A map without squares is compared on its header data alone; this lets the refusal tests
    // snapshot a map that has none.
    if (!map.HasSquares()) return s.toStdString();
    // x runs innermost, then y, then layer, so every square gives one line holding its sector,
    // label, script and the seven fields of each of its four walls.
    for (int l = 1; l <= map.CountL(); ++l) {
        for (int y = 1; y <= map.CountY(); ++y) {
            for (int x = 1; x <= map.CountX(); ++x) {
                Square sq = map.Square(x, y, l);
                s += sq.Sector() + u'|' + sq.Label() + u'|' + sq.Script();
                for (int i = 0; i < 4; ++i) {
                    const WallData d = sq.Wall(i).Data();
                    s += QStringLiteral("|%1,%2,%3,%4,%5,%6,%7")
                             .arg(d.Enabled)
                             .arg(d.Thickness)
                             .arg(d.Color)
                             .arg(d.NameID)
                             .arg(d.Stability)
                             .arg(d.Heat)
                             .arg(d.Texture);
                }
                s += u'\n';
            }
        }
    }
    return s.toStdString();
}

// A 3 x 2 x 2 map whose every property differs from its default.
void fillSample(Map& map) {
    // 3 x 2 x 2 gives 12 squares; the dimensions are set before CreateSquares, which sizes the
    // square storage from them.
    map.SetCountX(3);
    map.SetCountY(2);
    map.SetCountL(2);
    // Being an ASSERT inside a void helper, a failure here only leaves fillSample; the calling
    // test goes on with a map lacking squares.
    ASSERT_TRUE(map.CreateSquares(1));
    // The title holds non-ASCII letters and an '=', and the region has leading and trailing
    // spaces, so a round trip must keep both.
    map.Title = QStringLiteral("Höhle = Tür");
    map.Region = QStringLiteral(" Nordmark ");
    map.RegionPoint = "Furt";
    map.Ambience = "wind";
    map.AllowTravel = true;
    map.BGImage = "sky.bmp";
    map.IsIndoor = true;
    map.CustomStartX = 3;
    map.CustomStartY = -2;
    map.CustomStartL = 2;
    // The sector has a name with 'ß', and most of its fields, including an empty Ceiling, are set
    // away from their defaults.
    Sector& a = map.Sectors().Add("Straße");
    a.Title = "Große Straße";
    a.Bottom = "cobble";
    a.Ceiling = "";
    a.AudioEnv = "street";
    a.Visibility = 80;
    a.Lighting = -4;
    a.CanEnter = false;
    a.IsSecret = true;
    // The weather's first field is negative, so signed values must survive both writers.
    a.Weather = Weather{-300, 55, 2, 7};
    map.Sectors().Add("default");
    // k counts squares 0 to 11 in x, y, layer order. For example k = 1 is square (2,1,1), spelled
    // "STRASSE", and k = 4 is (2,2,1), the only labelled square. The two spellings let the round
    // trip check that each square keeps its own.
    int k = 0;
    for (int l = 1; l <= 2; ++l) {
        for (int y = 1; y <= 2; ++y) {
            for (int x = 1; x <= 3; ++x, ++k) {
                Square sq = map.Square(x, y, l);
                sq.SetSector(k % 2 ? QStringLiteral("STRASSE") : QStringLiteral("Straße"));
                sq.SetLabel(k == 4 ? QStringLiteral("Quelle ĉ") : QString());
                // Scripts go on the squares where k is a multiple of 3 (k = 0, 3, 6, 9), giving
                // "OnEnter0", "OnEnter3" and so on; the rest get an empty script.
                sq.SetScript(k % 3 ? QString() : QStringLiteral("OnEnter%1").arg(k));
                for (int i = 0; i < 4; ++i) {
                    // Every field comes from k and the wall index i, so nearly every wall has a
                    // setting of its own. For k = 5 and i = 1: enabled because 6 % 3 == 0,
                    // thickness 6, colour "20480", NameID -5, stability 2, heat 4, no texture.
                    // Only wall 0 gets the texture "brick".
                    sq.Wall(i).SetData(WallData{(k + i) % 3 == 0, k + i, QString::number(k * 4096),
                                                -k, 2 * i, k - i, i ? QString() : "brick"});
                }
            }
        }
    }
}

// Follows the order a map is opened in: info file, then squares sized from its dimensions, then
// geometry into those squares. CreateSquares runs even when expectOk is false.
void loadInto(Map& map, const QString& info, const QString& geo, bool expectOk = true) {
    QString fileError;
    ASSERT_EQ(InfoFile::Load(map, info, &fileError), expectOk) << fileError.toStdString();
    ASSERT_TRUE(map.CreateSquares(1));
    ASSERT_EQ(GeometryFile::Load(map, geo, &fileError), expectOk) << fileError.toStdString();
}

// Bitwise reflected CRC-32 with an all-ones start and a final inversion, the reference the
// checksum tests compare against. 0u - (c & 1) is all ones when the low bit is set and zero
// otherwise, so the polynomial is mixed in only on a set bit.
quint32 crc32(const QByteArray& data) {
    quint32 c = 0xFFFFFFFFu;
    for (char ch : data) {
        c ^= static_cast<quint8>(ch);
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

// Replaces the trailing checksum so a test can reach the checks behind it.
QByteArray withCrc(QByteArray data) {
    // The checksum is the last four bytes, low byte first. Input of four bytes or fewer chops to
    // empty, whose CRC-32 is 0, so the result is four zero bytes.
    data.chop(4);
    const quint32 c = crc32(data);
    for (int i = 0; i < 4; ++i) data.append(static_cast<char>((c >> (8 * i)) & 0xFF));
    return data;
}

}  // namespace

TEST(MapFilesTest, SaveAndLoadKeepEveryProperty) {
    QString fileError;
    TempDir dir;
    Map map;
    fillSample(map);
    // Writing a file inside "Cave 1/Humans" makes the folder "Cave 1" exist before the geometry
    // file is saved into it.
    dir.write("Cave 1/Humans/.keep", "");
    ASSERT_TRUE(InfoFile::Save(map, dir.file("Cave 1.inf"), &fileError));
    ASSERT_TRUE(GeometryFile::Save(map, dir.file("Cave 1/Cave 1.dat"), &fileError))
        << fileError.toStdString();

    Map loaded;
    loadInto(loaded, dir.file("Cave 1.inf"), dir.file("Cave 1/Cave 1.dat"));
    map.Name = "Cave 1";  // the name comes from the info file's name
    EXPECT_EQ(snapshot(loaded), snapshot(map));
    // Square (2,1,1) is k = 1 in fillSample, so it spells the sector "STRASSE" while the sector
    // itself is listed as "Straße".
    EXPECT_EQ(loaded.Square(2, 1, 1).Sector(), "STRASSE");  // case kept as the square had it
    EXPECT_EQ(loaded.Square(2, 2, 1).Label(), "Quelle ĉ");  // beyond Windows-1252
}

TEST(MapFilesTest, OneSquareMapRoundTrips) {
    TempDir dir;
    Map map;
    map.SetCountX(1);
    map.SetCountY(1);
    map.SetCountL(1);
    ASSERT_TRUE(map.CreateSquares(1));
    map.Square(1, 1, 1).SetSector("default");
    // Only the last of the four walls is enabled, so the file holds one setting besides the
    // default.
    map.Square(1, 1, 1).Wall(3).SetEnabled(true);
    ASSERT_TRUE(InfoFile::Save(map, dir.file("m.inf")));
    ASSERT_TRUE(GeometryFile::Save(map, dir.file("m.dat")));
    Map loaded;
    loadInto(loaded, dir.file("m.inf"), dir.file("m.dat"));
    map.Name = "m";
    EXPECT_EQ(snapshot(loaded), snapshot(map));
}

// The saved file must match the golden fixture byte for byte. This pins key order, number
// formatting and line ends, not just readability.
TEST(MapFilesTest, InfoFileOfTenSectorsIsExact) {
    TempDir dir;
    Map map;
    map.SetCountX(12);
    map.SetCountY(8);
    map.SetCountL(2);
    // The defaults go in first so that the fields not set below have known values in the golden
    // file.
    map.SetNewMapDefaults();
    map.Title = "Zehn Sektoren";
    map.Region = "Nordmark";
    map.RegionPoint = "Furt";
    map.BGImage = "sky.bmp";
    map.CustomStartX = 3;
    map.CustomStartY = 4;
    map.CustomStartL = 2;
    for (int i = 1; i <= 10; ++i) {
        Sector& s = map.Sectors().Add(QStringLiteral("s%1").arg(i));
        s.Title = QStringLiteral("Sektor %1").arg(i);
        s.Bottom = QStringLiteral("floor%1").arg(i);
        s.Visibility = i * 10;
        // Sector 10 is the only one that cannot be entered and sector 9 the only secret one; these
        // two are compared whole after loading.
        s.CanEnter = i != 10;
        s.IsSecret = i == 9;
        s.Weather.PrecipitationKind = i % 2 ? 1 : 2;
        s.Weather.PrecipitationAmount = i;
    }
    ASSERT_TRUE(InfoFile::Save(map, dir.file("ten.inf")));
    const QByteArray golden = fixture("ten_sectors.inf");
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(dir.read("ten.inf"), golden);

    Map loaded;
    ASSERT_TRUE(InfoFile::Load(loaded, dir.file("ten.inf")));
    ASSERT_EQ(loaded.Sectors().Count(), 10);
    EXPECT_EQ(loaded.Sectors().Item(10), map.Sectors().Item(10));
    EXPECT_EQ(loaded.Sectors().Item(9), map.Sectors().Item(9));
}

TEST(MapFilesTest, LoadInfoTakesWhatTheConvertersWrite) {
    QString fileError;
    // "[General]" + the 1.1 key lines, sectors, and "Version" added later by an INI write;
    // keys in any case and order, LF line ends, unknown keys and sections ignored.
    TempDir dir;
    dir.write("old.inf",
              "[General]\ncountx=4\nCountY=3\nCOUNTL=1\nTitle=Alt\nAmbience=rain\n"
              "AllowTravel=0\nBGImage=\nFoo=bar\nSectors=2\nVersion=1.2\n\n"
              "[Sector1]\nName=Wald\nVisibility=50\nweathersnow=3\n\n"
              "[Extra]\nCountX=99\n\n"
              "[Sector2]\ncanenter=0\nname=See\n");
    Map map;
    // Set before loading so the assertion below can see that a key absent from the file leaves the
    // field untouched.
    map.CustomStartX = 9;
    ASSERT_TRUE(InfoFile::Load(map, dir.file("old.inf"), &fileError)) << fileError.toStdString();
    // The [Extra] section's CountX=99 is ignored, as the value stays 4 from [General].
    EXPECT_EQ(map.CountX(), 4);
    EXPECT_EQ(map.CountY(), 3);
    EXPECT_EQ(map.CountL(), 1);
    EXPECT_EQ(map.Title, "Alt");
    EXPECT_EQ(map.Ambience, "rain");
    EXPECT_FALSE(map.AllowTravel);
    EXPECT_EQ(map.CustomStartX, 9);  // missing keys leave the value alone
    EXPECT_EQ(map.Name, "old");
    ASSERT_EQ(map.Sectors().Count(), 2);
    // A default Sector with only Name and Visibility set must equal the loaded one, so
    // "weathersnow=3" does not change any field the comparison covers.
    Sector wald;
    wald.Name = "Wald";
    wald.Visibility = 50;
    EXPECT_EQ(map.Sectors().Item(1), wald);
    EXPECT_EQ(map.Sectors().Item(2).Name, "See");
    // The keys of [Sector2] are lower case and in reverse order, and the section appears after an
    // unrelated one, yet it is still read as sector 2.
    EXPECT_FALSE(map.Sectors().Item(2).CanEnter);
}

TEST(MapFilesTest, BadInfoFilesFailAndLeaveTheMapAsItWas) {
    QString fileError;
    TempDir dir;
    Map map;
    fillSample(map);
    // Each bad file must leave this snapshot unchanged, so Load has to check everything before it
    // writes any field of the map.
    const std::string before = snapshot(map);
    // error: what the refusal says after the file's name.
    struct Case {
        const char* why;
        QByteArray text;
        const char* error;
    } cases[] = {
        {"CountX=0", crlf({"[General]", "CountX=0", "CountY=2", "CountL=1", "Sectors=0"}),
         ": ungültige Kartengröße 0 x 2 x 1."},
        {"CountX=-5", crlf({"[General]", "CountX=-5", "CountY=2", "CountL=1", "Sectors=0"}),
         ": ungültige Kartengröße -5 x 2 x 1."},
        {"CountX huge", crlf({"[General]", "CountX=99999999999", "CountY=2", "CountL=1"}),
         ", Zeile 2: ungültiger Wert für CountX: \"99999999999\"."},
        {"too many squares", crlf({"[General]", "CountX=1000000", "CountY=1000", "CountL=1"}),
         ": ungültige Kartengröße 1000000 x 1000 x 1."},
        {"CountX missing", crlf({"[General]", "CountY=2", "CountL=1", "Sectors=0"}),
         ": CountX, CountY oder CountL fehlt."},
        {"CountX not a number", crlf({"[General]", "CountX=zwei", "CountY=2", "CountL=1"}),
         ", Zeile 2: ungültiger Wert für CountX: \"zwei\"."},
        {"CountX trailing text", crlf({"[General]", "CountX=2x", "CountY=2", "CountL=1"}),
         ", Zeile 2: ungültiger Wert für CountX: \"2x\"."},
        {"flag word", crlf({"[General]", "CountX=2", "CountY=2", "CountL=1", "AllowTravel=ja"}),
         ", Zeile 5: ungültiger Wert für AllowTravel: \"ja\"."},
        {"more sectors counted",
         crlf({"[General]", "CountX=2", "CountY=2", "CountL=1", "Sectors=3", "", "[Sector1]",
               "Name=a", "", "[Sector2]", "Name=b"}),
         ": Sectors=3 passt nicht zu 2 Sektor-Abschnitten."},
        {"fewer sectors counted",
         crlf({"[General]", "CountX=2", "CountY=2", "CountL=1", "Sectors=1", "", "[Sector1]",
               "Name=a", "", "[Sector2]", "Name=b"}),
         ": Sectors=1 passt nicht zu 2 Sektor-Abschnitten."},
        {"count missing", crlf({"[General]", "CountX=2", "CountY=2", "CountL=1", "[Sector1]"}),
         ": Sectors=0 passt nicht zu 1 Sektor-Abschnitten."},
        {"gap in numbers",
         crlf({"[General]", "CountX=2", "CountY=2", "CountL=1", "Sectors=2", "[Sector1]",
               "[Sector3]"}),
         ": Sectors=2 passt nicht zu 2 Sektor-Abschnitten."},
        {"section twice",
         crlf({"[General]", "CountX=2", "CountY=2", "CountL=1", "Sectors=2", "[Sector1]",
               "[Sector1]"}),
         ", Zeile 7: Abschnitt [Sector1] doppelt."},
        {"huge count",
         crlf({"[General]", "CountX=2", "CountY=2", "CountL=1", "Sectors=2000000000"}),
         ": mehr als 65535 Sektoren."},
        {"negative count", crlf({"[General]", "CountX=2", "CountY=2", "CountL=1", "Sectors=-1"}),
         ": Sectors=-1 passt nicht zu 0 Sektor-Abschnitten."},
        {"sector number",
         crlf({"[General]", "CountX=2", "CountY=2", "CountL=1", "Sectors=1", "[Sector1]",
               "Lighting=99999999999"}),
         ", Zeile 7: ungültiger Wert für Lighting: \"99999999999\"."},
        {"empty file", QByteArray(), ": CountX, CountY oder CountL fehlt."},
    };
    // The same file name is rewritten for each case and the error is cleared first, so a stale
    // message cannot pass for the current one.
    for (const auto& c : cases) {
        dir.write("bad.inf", c.text);
        fileError.clear();
        EXPECT_FALSE(InfoFile::Load(map, dir.file("bad.inf"), &fileError)) << c.why;
        EXPECT_EQ(fileError.toStdString(), dir.file("bad.inf").toStdString() + c.error) << c.why;
        EXPECT_EQ(snapshot(map), before) << c.why;
    }
    // A file that does not exist fails the same way and also leaves the map unchanged.
    EXPECT_FALSE(InfoFile::Load(map, dir.file("missing.inf"), &fileError));
    EXPECT_EQ(snapshot(map), before);
}

TEST(MapFilesTest, GeometryLayoutBytes) {
    // Two squares of sector "a"; the second has a north wall of its own.
    TempDir dir;
    Map map;
    map.SetCountX(2);
    map.SetCountY(1);
    map.SetCountL(1);
    ASSERT_TRUE(map.CreateSquares(1));
    map.Square(1, 1, 1).SetSector("a");
    map.Square(2, 1, 1).SetSector("a");
    // Only this square's north wall differs, so the wall table holds the default setting and this
    // one.
    map.Square(2, 1, 1).Wall(0).SetData(WallData{true, 2, "255", 7, 0, 0, ""});
    // The whole file is pinned in hex, so any change to the header, to the order of the text table
    // or to the column encoding shows up as a readable hex diff.
    ASSERT_TRUE(GeometryFile::Save(map, dir.file("g.dat")));
    // clang-format off
    const QByteArray expected = QByteArray("ORVOGEO\x1A", 8) + QByteArray::fromHex(
        "0100" "0000" "02000000" "01000000" "01000000"              // version, flags, 2 x 1 x 1
        "04000000" "01000000" "61" "00000000" "01000000" "30"       // texts "a", "", "0",
        "03000000" "323535"                                         // "255"
        "01000000" "00000000"                                       // sector names: "a"
        "01000000" "01000000" "01000000"                            // square texts: "", ""
        "02000000"                                                  // walls: the default one
        "00" "01000000" "02000000" "00000000" "00000000" "00000000" "01000000"
        "01" "02000000" "03000000" "07000000" "00000000" "00000000" "01000000"
        "0500" "0500" "040001" "0500" "0500" "0500"                 // columns
        "1d619a35");                                                // CRC-32
    // clang-format on
    EXPECT_EQ(dir.read("g.dat").toHex().toStdString(), expected.toHex().toStdString());
}

TEST(MapFilesTest, DamagedGeometryIsRefusedAndTheMapStaysAsItWas) {
    QString fileError;
    TempDir dir;
    Map source;
    fillSample(source);
    ASSERT_TRUE(InfoFile::Save(source, dir.file("m.inf"), &fileError));
    ASSERT_TRUE(GeometryFile::Save(source, dir.file("m.dat"), &fileError));
    const QByteArray good = dir.read("m.dat");

    Map map;
    // The map is loaded from the good files, so "before" is what a correct load gives and every
    // refusal below must keep it.
    loadInto(map, dir.file("m.inf"), dir.file("m.dat"));
    const std::string before = snapshot(map);

    // message: the reason the refusal gives after the file's name, where the case checks it.
    const auto refused = [&](const QByteArray& bytes, const std::string& why,
                             const char* message = nullptr) {
        dir.write("bad.dat", bytes);
        EXPECT_FALSE(GeometryFile::Load(map, dir.file("bad.dat"), &fileError)) << why;
        if (message) {
            EXPECT_EQ(fileError.toStdString(),
                      (dir.file("bad.dat") + ": ").toStdString() + message)
                << why;
        }
        EXPECT_EQ(snapshot(map), before) << why;
    };
    refused(QByteArray(), "zero length", "Datei zu kurz.");
    // 4 bytes is shorter than any frame and 27 is one short of the smallest one. Each cut is tried
    // with its stale sum and with a fresh one, so the length and structure checks must catch the
    // cut and not just the sum.
    for (qsizetype n : {qsizetype(4), qsizetype(27), good.size() / 2, good.size() - 1}) {
        refused(good.left(n), "truncated to " + std::to_string(n));
        refused(withCrc(good.left(n)), "truncated with checksum " + std::to_string(n));
    }
    refused(good + '\0', "one byte more");
    // The four zeros are chopped again and the sum is taken over good including its old checksum.
    // The result is the good file with four extra bytes after the columns, behind a correct sum.
    refused(withCrc(good + QByteArray(4, '\0')), "trailing bytes with checksum");
    // Every bit of the file is flipped on its own, including the checksum bytes, and each copy
    // must be refused. ASSERT stops at the first copy that loads.
    for (qsizetype i = 0; i < good.size() * 8; ++i) {
        QByteArray flipped = good;
        flipped[i / 8] = static_cast<char>(flipped[i / 8] ^ (1 << (i % 8)));
        const QString name = QStringLiteral("flip%1.dat").arg(i);  // new files: no flush on close
        dir.write(name, flipped);
        ASSERT_FALSE(GeometryFile::Load(map, dir.file(name), &fileError))
            << "bit " << i % 8 << " of byte " << i / 8;
    }
    EXPECT_EQ(snapshot(map), before);

    // Damage behind a correct checksum: each must be found by the structure checks.
    const auto patched = [&](qsizetype at, const QByteArray& bytes) {
        QByteArray b = good;
        b.replace(at, bytes.size(), bytes);
        return withCrc(b);
    };
    // The header is 8 bytes of magic, a 2-byte version at offset 8, 2 bytes of flags, then the
    // three 4-byte dimensions from offset 12, so the text count sits at offset 24.
    refused(patched(8, QByteArray::fromHex("0200")), "layout version 2",
            "unbekannte Version 2 des Formats.");
    refused(patched(12, QByteArray::fromHex("04000000")), "other CountX",
            "Größe 4 x 2 x 2 passt nicht zur Karte (3 x 2 x 2).");
    // The refusal names byte 28, just past the 4-byte count at 24 that was read. The length
    // patched at 28 is likewise reported at 32.
    refused(patched(24, QByteArray::fromHex("ffffffff")), "string count beyond the file",
            "beschädigt (Texte, Byte 28).");
    refused(patched(28, QByteArray::fromHex("ffffff7f")), "string length beyond the file",
            "beschädigt (Texte, Byte 32).");
    // The columns end the file: sector column, text column, four wall columns, checksum.
    refused(patched(good.size() - 5, QByteArray::fromHex("ff")), "last wall index out of range");

    // A 3 x 2 x 1 map against the saved 3 x 2 x 2 file. A missing file and a map without squares
    // must also fail.
    Map other;
    other.SetCountX(3);
    other.SetCountY(2);
    other.SetCountL(1);
    ASSERT_TRUE(other.CreateSquares(1));
    EXPECT_FALSE(
        GeometryFile::Load(other, dir.file("m.dat"), &fileError));  // a file of other dimensions
    EXPECT_FALSE(GeometryFile::Load(other, dir.file("none.dat"), &fileError));
    Map noSquares;
    EXPECT_FALSE(GeometryFile::Load(noSquares, dir.file("m.dat"), &fileError));
}

// A geometry file of several megabytes is summed and written piece by piece; its checksum is
// still the CRC-32 of everything before it, and it reads back.
TEST(MapFilesTest, LargeGeometryCarriesTheChecksumOfTheWholeFile) {
    QString fileError;
    TempDir dir;
    Map map;
    map.SetCountX(1100);
    map.SetCountY(1000);
    map.SetCountL(1);
    ASSERT_TRUE(map.CreateSquares(1));
    std::vector<WallSettingId> ids;
    for (int i = 0; i < 40; ++i) {
        ids.push_back(
            map.InternWallSetting(WallData{i % 2 == 0, 1, QString::number(i), i, 0, 0, ""}));
    }
    // A fixed-seed linear congruential sequence spreads the 40 settings over every wall, so the
    // file is large and the test repeats exactly on every run.
    quint32 random = 12345;
    for (qint32 y = 1; y <= 1000; ++y) {
        for (qint32 x = 1; x <= 1100; ++x) {
            for (int w = 0; w < 4; ++w) {
                random = random * 1103515245u + 12345u;
                map.SetWallSettingAt(x, y, 1, w, ids[(random >> 16) % ids.size()]);
            }
        }
    }
    ASSERT_TRUE(GeometryFile::Save(map, dir.file("g.dat"), &fileError)) << fileError.toStdString();
    const QByteArray bytes = dir.read("g.dat");
    ASSERT_GT(bytes.size(), qsizetype(4) << 20);  // more than one piece
    // The top byte is widened to quint32 before the 24-bit shift, so it never shifts into the sign
    // bit of an int.
    const quint32 stored = static_cast<quint8>(bytes[bytes.size() - 4]) |
                           static_cast<quint8>(bytes[bytes.size() - 3]) << 8 |
                           static_cast<quint8>(bytes[bytes.size() - 2]) << 16 |
                           quint32(static_cast<quint8>(bytes[bytes.size() - 1])) << 24;
    EXPECT_EQ(stored, crc32(bytes.left(bytes.size() - 4)));

    Map back;
    back.SetCountX(1100);
    back.SetCountY(1000);
    back.SetCountL(1);
    ASSERT_TRUE(back.CreateSquares(1));
    ASSERT_TRUE(GeometryFile::Load(back, dir.file("g.dat"), &fileError))
        << fileError.toStdString();
    // Nine squares, spread over the corners and the middle, are sampled. They are compared by
    // setting data, not by id, because ids may be numbered differently after a load.
    for (qint32 y : {1, 500, 1000}) {
        for (qint32 x : {1, 777, 1100}) {
            for (int w = 0; w < 4; ++w) {
                EXPECT_TRUE(back.WallSettingData(back.WallSettingAt(x, y, 1, w)) ==
                            map.WallSettingData(map.WallSettingAt(x, y, 1, w)));
            }
        }
    }
}

// The reader holds a window of the file at a time: a text longer than the window, literals
// running across its edges and damage far behind its first fill all read as in one piece.
TEST(MapFilesTest, GeometryReadsTheSameAcrossTheReadersWindow) {
    QString fileError;
    TempDir dir;
    Map map;
    map.SetCountX(300);
    map.SetCountY(300);
    map.SetCountL(2);
    ASSERT_TRUE(map.CreateSquares(1));
    std::vector<WallSettingId> ids;
    for (int i = 0; i < 300; ++i) {  // two-byte indices, so a window edge may split one
        ids.push_back(
            map.InternWallSetting(WallData{i % 2 == 0, 1, QString::number(i), i, 0, 0, ""}));
    }
    quint32 random = 777;
    for (qint32 l = 1; l <= 2; ++l) {
        for (qint32 y = 1; y <= 300; ++y) {
            for (qint32 x = 1; x <= 300; ++x) {
                for (int w = 0; w < 4; ++w) {
                    random = random * 1103515245u + 12345u;
                    map.SetWallSettingAt(x, y, l, w, ids[(random >> 16) % ids.size()]);
                }
            }
        }
    }
    map.Square(1, 1, 1).SetLabel(QString(300000, u'ä'));  // 600,000 bytes of UTF-8
    map.Square(300, 300, 2).SetScript(QStringLiteral("ende"));
    ASSERT_TRUE(GeometryFile::Save(map, dir.file("w.dat"), &fileError));
    const QByteArray good = dir.read("w.dat");
    ASSERT_GT(good.size(), qsizetype(1) << 20);

    // Each call gives a fresh 300 x 300 x 2 map with squares, so the refused load is checked
    // against a map no earlier load has touched.
    const auto fresh = [] {
        auto m = std::make_unique<Map>();
        m->SetCountX(300);
        m->SetCountY(300);
        m->SetCountL(2);
        m->CreateSquares(1);
        return m;
    };
    auto back = fresh();
    ASSERT_TRUE(GeometryFile::Load(*back, dir.file("w.dat"), &fileError))
        << fileError.toStdString();
    EXPECT_EQ(snapshot(*back), snapshot(map));

    // One bit near the end, past every window but the last: the sum finds it.
    QByteArray flipped = good;
    // A bit flipped 1000 bytes before the end lies past every window but the last. The expected
    // message is the checksum one, so the sum is judged over the whole file before the structure.
    flipped[good.size() - 1000] = static_cast<char>(flipped[good.size() - 1000] ^ 0x10);
    dir.write("flip.dat", flipped);
    auto other = fresh();
    const std::string before = snapshot(*other);
    EXPECT_FALSE(GeometryFile::Load(*other, dir.file("flip.dat"), &fileError));
    EXPECT_EQ(fileError, dir.file("flip.dat") + ": Prüfsumme falsch; die Datei ist beschädigt.");
    EXPECT_EQ(snapshot(*other), before);
}

TEST(MapFilesTest, CorruptColumnsBehindAValidChecksum) {
    QString fileError;
    // Hand-made variants of the two-square layout above, checksum corrected.
    TempDir dir;
    Map map;
    map.SetCountX(2);
    map.SetCountY(1);
    map.SetCountL(1);
    ASSERT_TRUE(map.CreateSquares(1));
    // clang-format off
    const QByteArray head = QByteArray("ORVOGEO\x1A", 8) + QByteArray::fromHex(
        "0100" "0000" "02000000" "01000000" "01000000"
        "02000000" "01000000" "61" "00000000"                       // texts "a", ""
        "01000000" "00000000" "01000000" "01000000" "01000000");    // names, square texts
    // A single wall record is 25 bytes: the enabled byte followed by six 4-byte fields.
    const QByteArray wall0 = QByteArray::fromHex(
        "00" "01000000" "01000000" "00000000" "00000000" "00000000" "01000000");
    // clang-format on
    const auto file = [&](const QByteArray& walls, const QByteArray& columns) {
        return withCrc(head + QByteArray::fromHex(walls) + QByteArray::fromHex(columns) +
                       QByteArray(4, '\0'));
    };
    // The walls are hex text that file() decodes. A count of 4 bytes plus wall0's 25 end the
    // tables at byte 86, where the six columns begin.
    const QByteArray goodWalls = QByteArray("01000000") + wall0.toHex();
    dir.write("ok.dat", file(goodWalls,
                             "0500"
                             "0500"
                             "0500"
                             "0500"
                             "0500"
                             "0500"));
    ASSERT_TRUE(GeometryFile::Load(map, dir.file("ok.dat"), &fileError))
        << fileError.toStdString();
    // The sector is then changed to "keep" so that a bad file which still wrote into the map would
    // show up in the snapshot.
    EXPECT_EQ(map.Square(1, 1, 1).Sector(), "a");
    map.Square(1, 1, 1).SetSector("keep");
    const std::string before = snapshot(map);

    // Each refusal names the table and the byte where the damage was found.
    struct Case {
        const char* why;
        QByteArray walls;
        const char* columns;
        const char* message;
    } cases[] = {
        {"run longer than the map", goodWalls,
         "0700"
         "0500"
         "0500"
         "0500"
         "0500"
         "0500",
         "beschädigt (Sektoren, Byte 87)."},
        {"run of length zero", goodWalls,
         "0100"
         "0500"
         "0500"
         "0500"
         "0500"
         "0500",
         "beschädigt (Sektoren, Byte 87)."},
        {"literal longer than the map", goodWalls,
         "060000"
         "0500"
         "0500"
         "0500"
         "0500"
         "0500",
         "beschädigt (Sektoren, Byte 87)."},
        {"index beyond the table", goodWalls,
         "0501"
         "0500"
         "0500"
         "0500"
         "0500"
         "0500",
         "beschädigt (Sektoren, Byte 88)."},
        {"literal index beyond", goodWalls,
         "040001"
         "0500"
         "0500"
         "0500"
         "0500"
         "0500",
         "beschädigt (Sektoren, Byte 87)."},
        {"column missing", goodWalls,
         "0500"
         "0500"
         "0500"
         "0500"
         "0500",
         "beschädigt (Wände, Byte 96)."},
        {"varint without end", goodWalls, "ffffffffff", "beschädigt (Sektoren, Byte 91)."},
        {"enabled neither 0 nor 1", QByteArray("01000000") + "02" + wall0.toHex().mid(2),
         "0500"
         "0500"
         "0500"
         "0500"
         "0500"
         "0500",
         "beschädigt (Wände, Byte 86)."},
        {"no walls at all", "00000000",
         "0500"
         "0500"
         "0500"
         "0500"
         "0500"
         "0500",
         "beschädigt (Wände, Byte 65)."},
        {"wall table beyond the file", "ffffff0f", "0500", "beschädigt (Wände, Byte 61)."},
        {"a byte after the columns", goodWalls,
         "0500"
         "0500"
         "0500"
         "0500"
         "0500"
         "0500"
         "00",
         "beschädigt (Dateiende, Byte 98)."},
    };
    for (const auto& c : cases) {
        dir.write("bad.dat", file(c.walls, c.columns));
        EXPECT_FALSE(GeometryFile::Load(map, dir.file("bad.dat"), &fileError)) << c.why;
        EXPECT_EQ(fileError.toStdString(), (dir.file("bad.dat") + ": ").toStdString() + c.message)
            << c.why;
        EXPECT_EQ(snapshot(map), before) << c.why;
    }
}

TEST(MapFilesTest, UniformMapIsTinyOnDiskAndInMemory) {
    TempDir dir;
    Map map;
    map.SetCountX(1000);
    map.SetCountY(1000);
    map.SetCountL(1);
    ASSERT_TRUE(map.CreateSquares(1));
    for (int y = 1; y <= 1000; ++y) {
        for (int x = 1; x <= 1000; ++x) map.Square(x, y, 1).SetSector("default");
    }
    map.Square(500, 500, 1).Wall(1).SetEnabled(true);
    ASSERT_TRUE(GeometryFile::Save(map, dir.file("u.dat")));
    // A million squares with one sector and one differing wall must compress below 200 bytes, so
    // runs are taken across the whole map.
    EXPECT_LT(dir.read("u.dat").size(), 200);

    Map loaded;
    loaded.SetCountX(1000);
    loaded.SetCountY(1000);
    loaded.SetCountL(1);
    ASSERT_TRUE(loaded.CreateSquares(1));
    ASSERT_TRUE(GeometryFile::Load(loaded, dir.file("u.dat")));
    // One byte per square: after this load, only a single wall column is held per square in
    // memory.
    EXPECT_EQ(loaded.SquareMemoryBytes(), 1000 * 1000);  // only the south walls vary
    EXPECT_TRUE(loaded.Square(500, 500, 1).Wall(1).Enabled());
    EXPECT_FALSE(loaded.Square(501, 500, 1).Wall(1).Enabled());
    EXPECT_EQ(loaded.Square(1, 1000, 1).Sector(), "default");
}

TEST(MapFilesTest, FailedSavesReportFailureAndKeepTheOldFile) {
    QString fileError;
    TempDir dir;
    Map map;
    fillSample(map);
    ASSERT_TRUE(InfoFile::Save(map, dir.file("m.inf"), &fileError));
    const QByteArray old = dir.read("m.inf");

    // Line breaks in a field are refused before anything is written, and the message names the
    // field.
    map.Title = "zwei\r\nZeilen";  // would break the file into a line of its own
    EXPECT_FALSE(InfoFile::Save(map, dir.file("m.inf"), &fileError));
    EXPECT_EQ(fileError,
              dir.file("m.inf") + ": Title enthält einen Zeilenumbruch; nicht gespeichert.");
    map.Title = "ok";
    // Sector 2 is "default" from fillSample; the message numbers sectors from 1.
    map.Sectors().Item(2).Name = "a\nb";
    EXPECT_FALSE(InfoFile::Save(map, dir.file("m.inf"), &fileError));
    EXPECT_EQ(fileError,
              dir.file("m.inf") + ": Sektor 2 enthält einen Zeilenumbruch; nicht gespeichert.");
    // Both refused saves left the earlier file byte for byte as it was.
    EXPECT_EQ(dir.read("m.inf"), old);

    dir.write("file", "x");
    fileError.clear();
    // "file" is a plain file, so the folder part of the path cannot exist; only the leading path
    // of the message is checked, since the reason may vary.
    EXPECT_FALSE(GeometryFile::Save(map, dir.file("file/m.dat"), &fileError));  // folder is a file
    EXPECT_TRUE(fileError.startsWith(dir.file("file/m.dat") + ": ")) << fileError.toStdString();
    // The dimensions change without new squares, so the save is refused and no file is created.
    map.SetCountX(4);  // squares no longer match the dimensions
    EXPECT_FALSE(GeometryFile::Save(map, dir.file("m.dat"), &fileError));
    EXPECT_FALSE(dir.exists("m.dat"));
}

// ---- The steps of the geometry file, each on bytes in memory ----

// The sum folds 64 and 16 bytes at a time where the processor can and takes the rest byte
// by byte: every length around those steps, from any start and summed in two pieces, gives
// the plain CRC-32.
TEST(GeometryFileStepsTest, ChecksumIsTheCrc32AtEveryLengthAndSplit) {
    // 1000 bytes of fixed-seed noise, each the top byte of the generator's state.
    QByteArray bytes(1000, Qt::Uninitialized);
    quint32 random = 99;
    for (char& b : bytes) {
        random = random * 1103515245u + 12345u;
        b = static_cast<char>(random >> 24);
    }
    EXPECT_EQ(GeometryChecksum("123456789", 9), 0xCBF43926u);  // the CRC-32 check value
    // The sum of zero bytes from the default start is 0, as for the CRC-32 of an empty input.
    EXPECT_EQ(GeometryChecksum(bytes.constData(), 0), 0u);
    // Starts 0, 1 and 7 vary the alignment, and lengths up to 300 cover the 16- and 64-byte steps
    // with every remainder.
    for (qsizetype start : {0, 1, 7}) {
        for (qsizetype n = 0; n <= 300; ++n) {
            const QByteArray piece = bytes.mid(start, n);
            const quint32 expected = crc32(piece);
            ASSERT_EQ(GeometryChecksum(piece.constData(), n), expected) << start << "+" << n;
            // The third argument carries the first piece's sum into the second call, so summing in
            // two pieces must equal summing in one.
            const qsizetype half = n / 3;
            ASSERT_EQ(GeometryChecksum(piece.constData() + half, n - half,
                                       GeometryChecksum(piece.constData(), half)),
                      expected)
                << start << "+" << n << " split at " << half;
        }
    }
    EXPECT_EQ(GeometryChecksum(bytes.constData(), bytes.size()), crc32(bytes));
}

TEST(GeometryFileStepsTest, FrameIsCheckedBeforeTheBody) {
    // The smallest accepted frame: 8 magic, 2 version, 2 flags, 12 zero bytes in place of the
    // dimensions and the checksum, 28 bytes in all. CheckFrame thus looks at none of the body.
    const QByteArray good = withCrc(QByteArray("ORVOGEO\x1A", 8) +
                                    QByteArray::fromHex("0100"
                                                        "0000") +
                                    QByteArray(12 + 4, '\0'));
    const auto patched = [&](qsizetype at, const QByteArray& bytes) {
        QByteArray b = good;
        b.replace(at, bytes.size(), bytes);
        return withCrc(b);
    };
    QByteArray wrongSum = good;
    // The last checksum bit is flipped; every other case has a correct sum, so each is refused for
    // its own reason.
    wrongSum[good.size() - 1] = static_cast<char>(wrongSum[good.size() - 1] ^ 1);
    struct Case {
        const char* why;
        QByteArray bytes;
        const char* error;  // nullptr: accepted
    } cases[] = {
        {"header and checksum", good, nullptr},
        {"one byte short", withCrc(good.left(good.size() - 1)), "Datei zu kurz."},
        {"other magic", patched(7, "!"), "keine Geometrie-Datei."},
        {"layout version 2", patched(8, QByteArray::fromHex("0200")),
         "unbekannte Version 2 des Formats."},
        {"flags set", patched(10, QByteArray::fromHex("0100")),
         "unbekannte Version 1 des Formats."},
        {"checksum off by a bit", wrongSum, "Prüfsumme falsch; die Datei ist beschädigt."},
    };
    for (const auto& c : cases) {
        ProgressMeter meter(nullptr);
        // ProgressMeter gets no target; CheckFrame returns an error text, or nothing on
        // acceptance, which compares as an empty string.
        const auto refused = GeometryFile::CheckFrame(c.bytes, meter);
        EXPECT_EQ(refused.value_or(QString()).toStdString(), c.error ? c.error : "") << c.why;
    }
}

// Each table's records refer to the strings before them, and a table's count must fit the
// bytes left. The decoder reads the strings "a" and "", then the table under test, alone.
TEST(GeometryFileStepsTest, TableRecordsOutsideTheirTablesAreRefused) {
    using Decoder = GeometryFile::Decoder;
    // Index 0 is "a" and index 1 is "". The table under test starts at byte 13, so 17 is just past
    // its count and 21 just past its first entry.
    const QByteArray strings = QByteArray::fromHex(
        "02000000"
        "01000000"
        "61"
        "00000000");  // 13 bytes
    // One wall record: enabled, thickness 1, colour, name id, stability, heat, texture.
    const auto wall = [](const char* enabled, const char* color, const char* texture) {
        // Count 1, the enabled byte, thickness 1, the colour index, 12 zero bytes for name id,
        // stability and heat, then the texture index: a record ending at byte 42.
        return QByteArray("01000000") + enabled + "01000000" + color + "000000000000000000000000" +
               texture;
    };
    struct Case {
        const char* why;
        bool (Decoder::*step)();
        QByteArray table;   // hex
        const char* error;  // nullptr: accepted
    } cases[] = {
        {"sector name of the last text", &Decoder::ReadSectorNames, "0100000001000000", nullptr},
        {"sector name past the texts", &Decoder::ReadSectorNames, "0100000002000000",
         "beschädigt (Sektornamen, Byte 21)."},
        {"sector names past the end", &Decoder::ReadSectorNames, "0200000000000000",
         "beschädigt (Sektornamen, Byte 17)."},
        {"square texts of the last text", &Decoder::ReadSquareTexts, "010000000100000001000000",
         nullptr},
        {"label past the texts", &Decoder::ReadSquareTexts, "010000000200000000000000",
         "beschädigt (Feldtexte, Byte 21)."},
        {"script past the texts", &Decoder::ReadSquareTexts, "010000000000000002000000",
         "beschädigt (Feldtexte, Byte 25)."},
        {"square texts past the end", &Decoder::ReadSquareTexts, "020000000000000000000000",
         "beschädigt (Feldtexte, Byte 17)."},
        {"wall of the last texts", &Decoder::ReadWalls, wall("01", "01000000", "01000000"),
         nullptr},
        {"wall colour past the texts", &Decoder::ReadWalls, wall("01", "02000000", "00000000"),
         "beschädigt (Wände, Byte 42)."},
        {"wall colour far past", &Decoder::ReadWalls, wall("00", "ffffffff", "00000000"),
         "beschädigt (Wände, Byte 42)."},
        {"wall texture past the texts", &Decoder::ReadWalls, wall("00", "00000000", "02000000"),
         "beschädigt (Wände, Byte 42)."},
        {"wall enabled 2", &Decoder::ReadWalls, wall("02", "00000000", "00000000"),
         "beschädigt (Wände, Byte 42)."},
        {"wall record cut short", &Decoder::ReadWalls, wall("00", "00000000", "000000"),
         "beschädigt (Wände, Byte 17)."},
    };
    for (const auto& c : cases) {
        const QByteArray bytes = strings + QByteArray::fromHex(c.table);
        // Every case gets a fresh decoder over the whole buffer. ReadStrings runs first because
        // every table refers to the texts it reads.
        Decoder decoder(bytes, 0, bytes.size(), 1, 1, 1);
        ASSERT_TRUE(decoder.ReadStrings()) << c.why;
        // The step is called through a member pointer; it must return true exactly when no error
        // is expected, and Error() must then be empty.
        EXPECT_EQ((decoder.*c.step)(), c.error == nullptr) << c.why;
        EXPECT_EQ(decoder.Error().toStdString(), c.error ? c.error : "") << c.why;
    }
}

// Entries that edits left behind and no square uses are not written; the rest are numbered in
// order of first use.
TEST(GeometryFileStepsTest, EncoderWritesOnlyTheEntriesInUse) {
    Map map;
    map.SetCountX(2);
    map.SetCountY(1);
    map.SetCountL(1);
    ASSERT_TRUE(map.CreateSquares(1));
    // "alt" is replaced at once, and the first wall setting likewise, so the tables hold entries
    // no square uses.
    map.Square(1, 1, 1).SetSector("alt");
    map.Square(1, 1, 1).SetSector("b");
    map.Square(2, 1, 1).SetSector("a");
    map.Square(2, 1, 1).Wall(1).SetData(WallData{true, 5, "7", 0, 0, 0, "alt"});
    map.Square(2, 1, 1).Wall(1).SetData(WallData{true, 2, "9", 0, 0, 0, ""});
    ProgressMeter meter(nullptr);
    GeometryFile::Encoder encoder(*map.SquareStorage());
    // MarkUsed runs before WriteTables, so the tables hold only the entries squares use, numbered
    // in order of first use.
    encoder.MarkUsed(meter);
    encoder.WriteTables();
    // clang-format off
    const QByteArray expected = QByteArray("ORVOGEO\x1A", 8) + QByteArray::fromHex(
        "0100" "0000" "02000000" "01000000" "01000000"
        "05000000" "01000000" "62" "01000000" "61" "00000000"      // texts "b", "a", "",
        "01000000" "30" "01000000" "39"                             // "0", "9"
        "02000000" "00000000" "01000000"                            // sector names: b, a
        "01000000" "02000000" "02000000"                            // square texts: "", ""
        "02000000"                                                  // walls: the default one,
        "00" "01000000" "03000000" "00000000" "00000000" "00000000" "02000000"
        "01" "02000000" "04000000" "00000000" "00000000" "00000000" "02000000");  // the new one
    // clang-format on
    EXPECT_EQ(encoder.Bytes().toHex().toStdString(), expected.toHex().toStdString());
    // WriteColumn(0) appends the sector column after the tables.
    encoder.WriteColumn(0, meter);
    EXPECT_EQ(encoder.Bytes().mid(expected.size()).toHex().toStdString(), "040001");
}

namespace {

// The file Save writes for map without its checksum, after checking that the encoder's steps
// with every table numbered before the columns give the same bytes.
QByteArray savedBody(const Map& map) {
    TempDir dir;
    // The failure texts are returned in place of a body, and the callers compare against them.
    if (!GeometryFile::Save(map, dir.file("g.dat"))) return "save failed";
    const QByteArray body = dir.read("g.dat").chopped(4);
    ProgressMeter meter(nullptr);
    GeometryFile::Encoder encoder(*map.SquareStorage());
    encoder.MarkUsed(meter);
    encoder.WriteTables();
    // The six columns are written one by one with indices 0 to 5, after the full numbering.
    for (int c = 0; c < 6; ++c) encoder.WriteColumn(c, meter);
    return encoder.Bytes() == body ? body : "the steps wrote other bytes";
}

}  // namespace

// Sector tables of 100 entries and around 256: one-byte indices up to FF, two-byte ones
// beyond, and a table of 257 entries of which 256 are in use, whose indices fit one byte again.
TEST(GeometryFileStepsTest, SectorIndicesAroundTheOneByteLimit) {
    struct Case {
        int squares;
        bool lastBackToEmpty;  // the last square's name is then left over in the table
        const char* literalHead;
        const char* constantHead;  // of the five other columns
        int width;
    };
    // With N squares, square 1 keeps the empty name and the others name themselves, giving N
    // names. For 257 with the last set back to empty, the name "257" stays unused, leaving 256 in
    // use and one-byte indices.
    const Case cases[] = {{100, false, "c801", "c901", 1},
                          {255, false, "fe03", "ff03", 1},
                          {256, false, "8004", "8104", 1},
                          {257, false, "8204", "8304", 2},
                          {257, true, "8204", "8304", 1}};
    for (const Case& c : cases) {
        Map map;
        map.SetCountX(c.squares);
        map.SetCountY(1);
        map.SetCountL(1);
        ASSERT_TRUE(map.CreateSquares(1));
        // Square 1 keeps the empty name; each other square gets a name of its own.
        for (int x = 2; x <= c.squares; ++x) map.Square(x, 1, 1).SetSector(QString::number(x));
        if (c.lastBackToEmpty) map.Square(c.squares, 1, 1).SetSector(QString());
        QByteArray expected = QByteArray::fromHex(c.literalHead);
        for (int x = 0; x < c.squares; ++x) {
            // The last square then points again at the empty name, which square 1 first used and
            // so numbered 0.
            const int index = c.lastBackToEmpty && x == c.squares - 1 ? 0 : x;
            expected += char(index & 0xFF);
            // Two-byte indices are written low byte first.
            if (c.width == 2) expected += char(index >> 8);
        }
        for (int column = 1; column < 6; ++column)
            expected += QByteArray::fromHex(c.constantHead) + '\0';
        const QByteArray body = savedBody(map);
        EXPECT_EQ(body.right(expected.size()).toHex().toStdString(),
                  expected.toHex().toStdString())
            << c.squares << " squares";
    }
}

// Wall settings are numbered in order of first use even where one first appears far into a
// long literal, and long runs and runs of exactly three are found wherever they start.
TEST(GeometryFileStepsTest, WallsAreNumberedWhereTheyFirstAppearInLongColumns) {
    const WallData settings[] = {
        WallData{}, WallData{true, 1, "a", 0, 0, 0, ""}, WallData{true, 2, "b", 0, 0, 0, ""},
        WallData{true, 3, "c", 0, 0, 0, ""}, WallData{true, 4, "d", 0, 0, 0, ""}};
    // 1 2 1 2 ... (20000), 3, 4 x 100, 1 2, the default x 3, 3
    std::vector<int> pattern;
    // The squares total 20000 + 1 + 100 + 2 + 3 + 1 = 20107. The default is first met near the end
    // of column 0, so it is numbered last, 4.
    for (int i = 0; i < 20000; ++i) pattern.push_back(1 + i % 2);
    pattern.push_back(3);
    pattern.insert(pattern.end(), 100, 4);
    pattern.insert(pattern.end(), {1, 2, 0, 0, 0, 3});
    Map map;
    map.SetCountX(int(pattern.size()));
    map.SetCountY(1);
    map.SetCountL(1);
    ASSERT_TRUE(map.CreateSquares(1));
    for (size_t x = 0; x < pattern.size(); ++x) {
        if (pattern[x] != 0) map.Square(int(x) + 1, 1, 1).Wall(0).SetData(settings[pattern[x]]);
    }
    // New indices: 1 -> 0, 2 -> 1, 3 -> 2, 4 -> 3, the default -> 4.
    QByteArray expected = QByteArray::fromHex("c2b802");  // a literal of 20001
    for (int i = 0; i < 10000; ++i) expected += QByteArray::fromHex("0001");
    expected += QByteArray::fromHex(
        "02"
        "c90103"
        "040001"
        "0704"
        "0202");
    // Only wall 0 was set, so each of the other three wall columns holds the default on every
    // square.
    expected += QByteArray::fromHex("97ba0204").repeated(3);  // the other walls: default
    const QByteArray body = savedBody(map);
    EXPECT_EQ(body.right(expected.size()).toHex().toStdString(), expected.toHex().toStdString());
}

// The save that streams its columns writes what the step-by-step encoder writes after reading
// every column whole, for maps of few and of many sectors, texts and wall settings (across the
// one-byte limit), in long runs and in noise, and after edits that left settings unused.
TEST(GeometryFileStepsTest, StreamedSaveEqualsTheWholeReadingOnVariedMaps) {
    struct Case {
        int sectors, texts, settings;
        int runLength;     // squares in a row that share their values before they may change
        bool leaveUnused;  // the walls of the first rows are switched back to the default
    };
    // Each case mixes counts below and above 256 with run lengths from 1 to 40. A fixed-seed
    // generator keeps the maps the same from run to run.
    const Case cases[] = {{3, 1, 5, 40, false},   {16, 2, 36, 1, false},
                          {200, 5, 250, 3, true}, {300, 40, 300, 2, false},
                          {2, 1, 600, 7, true},   {255, 255, 255, 1, true}};
    std::mt19937 random(7);
    for (const Case& c : cases) {
        Map map;
        map.SetCountX(120);
        map.SetCountY(90);
        map.SetCountL(2);
        ASSERT_TRUE(map.CreateSquares(1));
        std::vector<WallData> settings;
        for (int i = 0; i < c.settings; ++i) {
            settings.push_back(WallData{i % 3 != 0, i % 5, QString::number(i % 7), i, 0, 0,
                                        i % 4 ? QString() : QStringLiteral("t%1").arg(i % 9)});
        }
        int sector = 0, text = 0, wall[4] = {};
        int square = 0;
        for (int l = 1; l <= 2; ++l) {
            for (int y = 1; y <= 90; ++y) {
                for (int x = 1; x <= 120; ++x, ++square) {
                    if (square % c.runLength == 0) {
                        sector = int(random() % unsigned(c.sectors));
                        text = int(random() % unsigned(c.texts));
                        // A value of -1 leaves that wall at its default, so the default setting is
                        // mixed in with the rest.
                        for (int& w : wall) w = int(random() % unsigned(c.settings + 1)) - 1;
                    }
                    Square s = map.Square(x, y, l);
                    if (sector > 0) s.SetSector(QStringLiteral("s%1").arg(sector));
                    if (text > 0) s.SetLabel(QStringLiteral("L%1").arg(text));
                    for (int k = 0; k < 4; ++k) {
                        if (wall[k] >= 0) s.Wall(k).SetData(settings[size_t(wall[k])]);
                    }
                }
            }
        }
        // Resetting the first ten rows of layer 1 can leave some settings interned but no longer
        // used.
        if (c.leaveUnused) {
            for (int y = 1; y <= 10; ++y) {
                for (int x = 1; x <= 120; ++x) {
                    for (int k = 0; k < 4; ++k) map.Square(x, y, 1).Wall(k).SetData(WallData{});
                }
            }
        }
        const QByteArray body = savedBody(map);
        EXPECT_NE(body, "save failed") << c.settings << " settings";
        EXPECT_NE(body, "the steps wrote other bytes") << c.settings << " settings";
    }
}

// A save numbers the wall settings before it writes the columns and reads them only as far as
// the settings' counts of walls lead it to expect. Counts that drifted from the walls (short,
// so a setting is met only after the numbering stopped, or over) still give the same file.
TEST(GeometryFileStepsTest, WallCountsThatDriftedFromTheWallsSaveTheSameFile) {
    const WallData a{true, 1, "a", 0, 0, 0, ""}, b{true, 2, "b", 0, 0, 0, ""},
        late{true, 3, "c", 0, 0, 0, ""}, unused{true, 4, "d", 0, 0, 0, ""};
    enum class Drift { None, Short, Over };
    for (const Drift drift : {Drift::None, Drift::Short, Drift::Over}) {
        Map map;
        map.SetCountX(3000);
        map.SetCountY(1);
        map.SetCountL(1);
        ASSERT_TRUE(map.CreateSquares(1));
        // Every square gets a or b on wall 0, so a and b are numbered 0 and 1 in column 0.
        for (int x = 1; x <= 3000; ++x) map.Square(x, 1, 1).Wall(0).SetData(x % 2 ? a : b);
        // First met in the third wall column, on the last square.
        map.Square(3000, 1, 1).Wall(2).SetData(late);
        // The wall store's use counts are changed directly, bypassing the squares.
        auto& walls = const_cast<MapStorage*>(map.SquareStorage())->walls;
        // Short drops one use from the id that intern gives for late while a wall still holds it.
        // Over adds a use for a setting no wall holds.
        if (drift == Drift::Short) walls.removeUses(walls.intern(late), 1);
        if (drift == Drift::Over) walls.addUses(walls.intern(unused), 1);

        // a -> 0, b -> 1, the default -> 2, late -> 3.
        const QByteArray body = savedBody(map);
        ASSERT_NE(body, "save failed");
        ASSERT_NE(body, "the steps wrote other bytes") << int(drift);
        // The third column: a run of 2999 defaults, a literal of late; the fourth: all default.
        const QByteArray tail = QByteArray::fromHex(
            "ef2e02"
            "0203"
            "f12e02");
        // The tail is the same in all three cases, so drifting counts change neither the numbering
        // nor the columns.
        EXPECT_EQ(body.right(tail.size()).toHex().toStdString(), tail.toHex().toStdString())
            << int(drift);
    }
}
