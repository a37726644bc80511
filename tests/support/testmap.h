#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "document/map.h"

namespace mapedit::test {

// The squares of a test map, every wall off.
struct TestMapShape {
    qint32 countX = 10;
    qint32 countY = 10;
    qint32 countL = 2;
    QStringList sectors = {};      // listed after "default"
    bool squaresInDefault = true;  // false: the squares name no sector
    QString wallColor = {};        // every wall's colour; empty: a new map's
};

std::unique_ptr<Map> MakeTestMap(const TestMapShape& shape);

}  // namespace mapedit::test
