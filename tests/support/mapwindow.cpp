#include "support/mapwindow.h"

#include <QTimer>
#include <QToolButton>

#include "document/map.h"
#include "editing/ui/frmpopupcontrol.h"
#include "editing/ui/tooltoolbar.h"
#include "support/mouse.h"
#include "view/ui/boardwidget.h"
#include "view/ui/mapview.h"

namespace mapedit::test {

std::unique_ptr<Map> MakeTestMap(const TestMapShape& shape) {
    auto map = std::make_unique<Map>();
    map->SetCountX(shape.countX);
    map->SetCountY(shape.countY);
    map->SetCountL(shape.countL);
    map->CreateSquares();
    map->Sectors().Add(QStringLiteral("default"));
    for (const QString& name : shape.sectors) map->Sectors().Add(name);
    for (qint32 l = 1; l <= shape.countL; ++l) {
        for (qint32 y = 1; y <= shape.countY; ++y) {
            for (qint32 x = 1; x <= shape.countX; ++x) {
                Square square = map->Square(x, y, l);
                if (shape.squaresInDefault) square.SetSector(QStringLiteral("default"));
                if (shape.wallColor.isEmpty()) continue;
                for (int i = 0; i < 4; ++i) square.Wall(i).SetColor(shape.wallColor);
            }
        }
    }
    return map;
}

void MapWindowTest::OpenMapWindow(std::unique_ptr<Map> map) {
    window = std::make_unique<frmMapEditMain>(state, inst.platform());
    window->Load();
    window->resize(600, 500);
    window->show();
    state.CurrentMap = std::move(map);
    state.MapName = QStringLiteral("Burg");
    window->SetMapMenus(true);
    window->MapOpened();
    View().tmrAutoUpdate()->stop();
    inst.prompter.clear();
}

QPoint MapWindowTest::CellAt(qint32 x, qint32 y) {
    const BoardCell& cell = View().Board().Cell(View().GetSquareIndexFromCoords(x, y));
    return QPoint(cell.Left, cell.Top);
}

void MapWindowTest::ClickSquare(qint32 x, qint32 y) {
    Click(View().lblSquare(), CellAt(x, y) + QPoint(12, 12));
}

void MapWindowTest::ClickTool(const char* key) {
    ToolBar& bar = window->PopupControl().tbrOne();
    auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(bar.Button(key)));
    ASSERT_NE(button, nullptr) << key;
    Click(button, QPoint(4, 4));
}

}  // namespace mapedit::test
