#pragma once

#include <gtest/gtest.h>

#include <QPoint>
#include <QString>
#include <QStringList>
#include <memory>

#include "app/ui/frmmapeditmain.h"
#include "document/map.h"
#include "document/modmapedit.h"
#include "support/installation.h"
#include "support/printing.h"
#include "support/testmap.h"

namespace mapedit::test {

// The main window of a test installation with the map "Burg" held open on its board of
// 24-pixel cells from square (1, 1), 600 x 500 pixels, its deferred rebuild stopped (a resize's
// rebuild is not under test) and the prompter's record cleared.
class MapWindowTest : public ::testing::Test {
protected:
    // Shows the window and opens the map; the state's game and folders are filled in before.
    void OpenMapWindow(std::unique_ptr<Map> map);
    void OpenMapWindow(const TestMapShape& shape = {}) { OpenMapWindow(MakeTestMap(shape)); }

    Map& map() { return *state.Document.map(); }
    MapView& View() { return window->View(); }
    // The top-left pixel of the cell that shows square (x, y).
    QPoint CellAt(qint32 x, qint32 y);
    void ClickSquare(qint32 x, qint32 y);
    // A click on the toolbox button with the key ("Wall0").
    void ClickTool(const char* key);

    Installation inst;
    ModMapEdit state;
    std::unique_ptr<frmMapEditMain> window;
};

}  // namespace mapedit::test
