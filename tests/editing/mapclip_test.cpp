// The clipboard's text form of a copied rectangle: written exactly as docs/formats.md gives
// it, read back unchanged, and refused with the line named when it is damaged.
#include "editing/mapclip.h"

#include <gtest/gtest.h>

#include "support/printing.h"

namespace mapedit {
namespace {

QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// 3 x 2 squares: a red north wall with a texture holding a comma on the third square of the
// first row, that square in the sector Keller (Visibility 40), a human on the second square.
MapClip SmallClip() {
    MapClip clip;
    clip.width = 3;
    clip.height = 2;
    clip.walls.push_back({true, 3, QStringLiteral("255"), 7, 8, 9, QStringLiteral("St,ein%")});
    clip.names = {QStringLiteral("default"), QStringLiteral("Keller")};
    Sector keller;
    keller.Name = QStringLiteral("Keller");
    keller.Visibility = 40;
    clip.sectors = {std::nullopt, keller};
    clip.runs = {{2, 0, {0, 0, 0, 0}}, {1, 1, {1, 0, 0, 0}}, {3, 0, {0, 0, 0, 0}}};
    clip.objects.push_back({ObjectKind::Human, 1, 0, QByteArray("HID=A\r\nName=M\xfc%\r\n")});
    return clip;
}

const char* const kSmallClipText =
    "OrvoMapEdit-Ausschnitt 1\r\n"
    "Größe 3 2\r\n"
    "Wand 1 1,3,255,7,8,9,St%2Cein%25\r\n"
    "Name 0 default\r\n"
    "Name 1 Keller\r\n"
    "Sektor 1 Title=unknown\r\n"
    "Sektor 1 Bottom=default\r\n"
    "Sektor 1 Ceiling=default\r\n"
    "Sektor 1 AudioEnv=default\r\n"
    "Sektor 1 Visibility=40\r\n"
    "Sektor 1 Lighting=1\r\n"
    "Sektor 1 CanEnter=1\r\n"
    "Sektor 1 IsSecret=0\r\n"
    "Sektor 1 WeatherTemperature=1500\r\n"
    "Sektor 1 WeatherWind=10\r\n"
    "Sektor 1 PrecipitationKind=1\r\n"
    "Sektor 1 PrecipitationAmount=0\r\n"
    "Reihe 2*0.0.0.0.0 1.1.0.0.0\r\n"
    "Reihe 3*0.0.0.0.0\r\n"
    "Objekt h 1 0 HID=A%0D%0AName=M%FC%25%0D%0A\r\n";

TEST(MapClip, TheTextIsWrittenAsDocumentedAndReadsBackUnchanged) {
    const QString text = ClipText(SmallClip());
    EXPECT_EQ(text.toStdString(), std::string(kSmallClipText));
    QString error;
    const std::optional<MapClip> back = ParseClip(text, &error);
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(ClipText(*back), text);
    EXPECT_EQ(back->walls[1].Texture, "St,ein%");
    EXPECT_EQ(back->sectors[1]->Visibility, 40);
    EXPECT_EQ(back->objects[0].bytes, QByteArray("HID=A\r\nName=M\xfc%\r\n"));
    // LF line ends, as another program may leave them, read alike.
    EXPECT_TRUE(ParseClip(QString(text).replace("\r\n", "\n"), &error));
}

TEST(MapClip, ADamagedTextIsRefusedNamingItsLine) {
    const struct {
        const char* from;
        const char* to;
        const char* error;
    } cases[] = {
        {"Reihe 3*0.0.0.0.0", "Reihe 2*0.0.0.0.0", "(Zeile 19)"},   // a row too short
        {"Reihe 3*0.0.0.0.0", "Reihe 4*0.0.0.0.0", "(Zeile 19)"},   // too long
        {"1.1.0.0.0", "2.1.0.0.0", "(Zeile 18)"},                   // no such name
        {"1.1.0.0.0", "1.2.0.0.0", "(Zeile 18)"},                   // no such wall
        {"Größe 3 2", "Größe 3 3", "(Zeile 21)"},                   // a row missing
        {"Objekt h 1 0", "Objekt h 3 0", "(Zeile 20)"},             // outside the clip
        {"Objekt h", "Objekt q", "(Zeile 20)"},                     // no such kind
        {"HID=A%0D", "HID=A%0", "(Zeile 20)"},                      // a cut escape
        {"Wand 1 1,3", "Wand 2 1,3", "(Zeile 3)"},                  // out of order
        {"Sektor 1 Lighting=1", "Sektor 1 Licht=1", "(Zeile 11)"},  // no such value
    };
    for (const auto& c : cases) {
        QString text = U(kSmallClipText);
        ASSERT_TRUE(text.contains(U(c.from))) << c.from;
        text.replace(U(c.from), U(c.to));
        QString error;
        EXPECT_FALSE(ParseClip(text, &error)) << c.to;
        EXPECT_EQ(error, U("Der Kartenausschnitt in der Zwischenablage ist beschädigt ") +
                             U(c.error) + u'.')
            << c.to;
    }
    QString error;
    EXPECT_FALSE(ParseClip("Hallo", &error));
    EXPECT_EQ(error, U("Die Zwischenablage enthält keinen Kartenausschnitt."));
}

TEST(MapClip, AnObjectValueIsSetInItsFirstLineOrAddedFirst) {
    QByteArray bytes("HID=A\r\nposx=4\r\nPosX=9\nClass=c");
    SetObjectValue(&bytes, "PosX", "12");
    SetObjectValue(&bytes, "Class", "neu");
    SetObjectValue(&bytes, "PosL", "2");
    EXPECT_EQ(bytes, QByteArray("PosL=2\r\nHID=A\r\nposx=12\r\nPosX=9\nClass=neu"));
}

}  // namespace
}  // namespace mapedit
