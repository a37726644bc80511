/*
 * Builds an in-memory map of the shape's size with a "default" sector and the shape's extra
 * sectors. It can put every square in "default" and give all four walls of each square one color.
 */
#include "support/testmap.h"

namespace mapedit::test {

std::unique_ptr<Map> MakeTestMap(const TestMapShape& shape) {
    auto map = std::make_unique<Map>();
    map->SetCountX(shape.countX);
    map->SetCountY(shape.countY);
    map->SetCountL(shape.countL);
    map->CreateSquares();
    map->Sectors().Add(QStringLiteral("default"));
    for (const QString& name : shape.sectors) map->Sectors().Add(name);
    // Coordinates run from 1 up to the count inclusive, so countX 3 visits x = 1, 2 and 3.
    for (qint32 l = 1; l <= shape.countL; ++l) {
        for (qint32 y = 1; y <= shape.countY; ++y) {
            for (qint32 x = 1; x <= shape.countX; ++x) {
                Square square = map->Square(x, y, l);
                if (shape.squaresInDefault) square.SetSector(QStringLiteral("default"));
                // An empty wallColor leaves the walls as CreateSquares made them.
                if (shape.wallColor.isEmpty()) continue;
                for (int i = 0; i < 4; ++i) square.Wall(i).SetColor(shape.wallColor);
            }
        }
    }
    return map;
}

}  // namespace mapedit::test
