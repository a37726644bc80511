/*
 * Drives the fixture's main window: it opens a map in the window and turns square coordinates and
 * toolbox keys into clicks in widget coordinates.
 */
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

// The window is loaded and shown before the document opens. The auto-update timer is stopped only
// after MapOpened, and the prompter is cleared last, so a test's checks see only the questions the
// test itself causes.
void MapWindowTest::OpenMapWindow(std::unique_ptr<Map> map) {
    window = std::make_unique<frmMapEditMain>(state, inst.platform());
    window->Load();
    window->resize(600, 500);
    window->show();
    state.Document.Open(std::move(map), QStringLiteral("Burg"));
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
    // The 12-pixel offset puts the click in the middle of a 24-pixel cell.
    Click(View().lblSquare(), CellAt(x, y) + QPoint(12, 12));
}

void MapWindowTest::ClickTool(const char* key) {
    ToolBar& bar = window->PopupControl().tbrOne();
    auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(bar.Button(key)));
    // Returns from the function when the key has no button, so no click is sent.
    ASSERT_NE(button, nullptr) << key;
    Click(button, QPoint(4, 4));
}

}  // namespace mapedit::test
