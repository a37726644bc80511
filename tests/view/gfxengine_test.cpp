/*
 * Checks the engine registry and the software engine's 2D and 3D views without any window.
 * FakeHost supplies the map and board state and records the board scrolls it is asked for.
 * FakeSurface keeps the last presented image and counts invalidations. StartedEngine makes the
 * registry's second standard engine and starts it on the host the way the displays do. The tests
 * cover registry lookup, when views can be made, 3D movement against walls and levels, 2D zoom and
 * drag, and how the mini-map redraws and scrolls the board.
 */
#include "view/gfxengine.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "document/map.h"
#include "view/boardfixture.h"
#include "view/gfxlookup.h"
#include "view/gfxregistry.h"
#include "view/gfxsoftware.h"

namespace mapedit::test {
namespace {

class FakeHost : public GfxHost {
public:
    std::unique_ptr<Map> map;
    GfxBoardState board;
    GfxNoPictures pictures;
    std::vector<QPoint> scrolls;

    const Map* OpenMap() const override { return map.get(); }
    GfxBoardState BoardState() const override { return board; }
    const GfxPictures& Pictures() const override { return pictures; }
    const GfxObjects* Objects() const override { return nullptr; }
    // Each mini-map click that lands on a square adds one entry here.
    void ScrollBoardTo(qint32 x, qint32 y) override { scrolls.emplace_back(x, y); }
};

class FakeSurface : public GfxSurface {
public:
    QImage shown;
    int invalidated = 0;
    // The last image presented is kept, so pixels can be checked after RenderView.
    void Present(const QImage& image) override { shown = image; }
    // Counts requests to repaint; the tests use it to tell which inputs changed the view.
    void Invalidate() override { ++invalidated; }
};

// An engine made by the standard registry, started on the host.
std::unique_ptr<GfxEngine> StartedEngine(GfxHost& host) {
    auto engine = GfxRegistry::Standard().Create(GfxRegistry::DXG8Name());
    bool ok = false;
    // The same setup numbers the main window passes.
    engine->SetupEngine(nullptr, 36, 36, 100, 100, 150);
    engine->InitEngine(&host, QStringLiteral("SOFTWARE\\x\\GE"), ok);
    EXPECT_TRUE(ok);
    return engine;
}

// Names match exactly, so a different letter case or an empty name gives null. A factory that
// throws also gives null, yet its name is still listed, making three.
TEST(GfxRegistryTest, NamesCreateEnginesAndUnknownOnesFail) {
    GfxRegistry registry = GfxRegistry::Standard();
    EXPECT_EQ(registry.Names(), QStringList({QStringLiteral("OrvoGE_DDraw7.Engine"),
                                             QStringLiteral("OrvoGE_DXG8.Engine")}));
    EXPECT_NE(registry.Create(QStringLiteral("OrvoGE_DDraw7.Engine")), nullptr);
    EXPECT_NE(registry.Create(QStringLiteral("OrvoGE_DXG8.Engine")), nullptr);
    EXPECT_EQ(registry.Create(QStringLiteral("OrvoGE_DDraw7.engine")), nullptr);
    EXPECT_EQ(registry.Create(QString()), nullptr);

    registry.Register(QStringLiteral("Kaputt.Engine"),
                      []() -> std::unique_ptr<GfxEngine> { throw std::runtime_error("no"); });
    EXPECT_EQ(registry.Create(QStringLiteral("Kaputt.Engine")), nullptr);
    EXPECT_EQ(registry.Names().size(), 3);
}

// Views are made only between a successful InitEngine and ShutdownEngine, and only for mode 1 (2D)
// or mode 2 (3D); a null host makes InitEngine fail.
TEST(GfxSoftwareEngineTest, MakesViewsOnlyWhileStartedAndOfKnownModes) {
    FakeHost host;
    GfxSoftwareEngine engine;
    EXPECT_EQ(engine.CreateView(QStringLiteral("a"), 1), nullptr);
    bool ok = true;
    engine.InitEngine(nullptr, QString(), ok);
    EXPECT_FALSE(ok);
    engine.InitEngine(&host, QString(), ok);
    EXPECT_TRUE(ok);
    EXPECT_NE(dynamic_cast<GfxView2D*>(engine.CreateView(QStringLiteral("a"), 1).get()), nullptr);
    EXPECT_NE(dynamic_cast<GfxView3D*>(engine.CreateView(QStringLiteral("b"), 2).get()), nullptr);
    EXPECT_EQ(engine.CreateView(QStringLiteral("c"), 3), nullptr);
    engine.ShutdownEngine();
    EXPECT_EQ(engine.CreateView(QStringLiteral("d"), 1), nullptr);
}

// With no selection the view starts at the map's custom start, facing north; a selected square
// takes its place. The wall on the square's side 0 blocks W without a repaint. Right, Up, S, A,
// PageUp and PageDown each repaint, giving 6. The second PageUp has no level 3 to reach and does
// not repaint, and X is not handled at all.
TEST(GfxView3DTest, StartsAtTheSelectionElseTheCustomStartAndWallsStopSteps) {
    FakeHost host;
    host.map = MakeMap(4, 4, 2);
    host.map->CustomStartX = 3;
    host.map->CustomStartY = 4;
    host.map->CustomStartL = 2;
    auto engine = StartedEngine(host);
    FakeSurface surface;
    bool ok = false;

    auto fromStart = engine->CreateView(QStringLiteral("a"), 2);
    fromStart->InitView(64, 48, &surface, nullptr, 1, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(static_cast<GfxView3D&>(*fromStart).Position(),
              (ViewerPos{3, 4, 2, GfxFacing::North}));

    host.board.SelX = 2;
    host.board.SelY = 2;
    host.board.SelL = 1;
    auto view = engine->CreateView(QStringLiteral("b"), 2);
    view->InitView(64, 48, &surface, nullptr, 2, ok);
    auto& v3 = static_cast<GfxView3D&>(*view);
    EXPECT_EQ(v3.Position(), (ViewerPos{2, 2, 1, GfxFacing::North}));

    SetWall(*host.map, 2, 2, 1, 0, true, 1, QStringLiteral("0"));
    EXPECT_TRUE(view->KeyPress(Qt::Key_W));
    EXPECT_EQ(v3.Position(), (ViewerPos{2, 2, 1, GfxFacing::North})) << "wall ahead";
    EXPECT_EQ(surface.invalidated, 0);
    EXPECT_TRUE(view->KeyPress(Qt::Key_Right));
    EXPECT_TRUE(view->KeyPress(Qt::Key_Up));
    EXPECT_EQ(v3.Position(), (ViewerPos{3, 2, 1, GfxFacing::East}));
    EXPECT_TRUE(view->KeyPress(Qt::Key_S));
    EXPECT_TRUE(view->KeyPress(Qt::Key_A));
    EXPECT_TRUE(view->KeyPress(Qt::Key_PageUp));
    EXPECT_EQ(v3.Position(), (ViewerPos{2, 2, 2, GfxFacing::North}));
    EXPECT_TRUE(view->KeyPress(Qt::Key_PageUp));  // no level 3
    EXPECT_TRUE(view->KeyPress(Qt::Key_PageDown));
    EXPECT_EQ(v3.Position(), (ViewerPos{2, 2, 1, GfxFacing::North}));
    EXPECT_EQ(surface.invalidated, 6);
    EXPECT_FALSE(view->KeyPress(Qt::Key_X));

    view->RenderView();
    ASSERT_EQ(surface.shown.size(), QSize(64, 48));
    // The blocking wall was given colour "0", which renders black in the middle of the frame.
    EXPECT_EQ(surface.shown.pixel(32, 24), 0xFF000000u) << "the black wall ahead";
}

// The view starts at the top-left of the board's visible rectangle, square (3, 2), and pixel (0,
// 0) carries the mark for the board's visible area.
TEST(GfxView2DTest, StandardStyleStartsAtTheBoardsOriginAndZoomsAboutThePointer) {
    FakeHost host;
    host.map = MakeMap(10, 10);
    host.board.Visible = QRect(3, 2, 4, 4);
    auto engine = StartedEngine(host);
    FakeSurface surface;
    bool ok = false;
    auto view = engine->CreateView(QStringLiteral("a"), 1);
    view->InitView(96, 96, &surface, nullptr, 1, ok);
    ASSERT_TRUE(ok);
    auto& v2 = static_cast<GfxView2D&>(*view);
    EXPECT_EQ(v2.CurrentView().SquareX(0), 3);
    EXPECT_EQ(v2.CurrentView().SquareY(0), 2);
    view->RenderView();
    EXPECT_EQ(surface.shown.pixel(0, 0), kGfxVisibleMark);

    view->Wheel(QPoint(36, 36), 120);  // 30 pixels per square, square 4, 3 stays under 36, 36
    EXPECT_EQ(v2.CurrentView().Scale, 30.0);
    EXPECT_EQ(v2.CurrentView().SquareX(36), 4);
    // Square 4 starts at pixel 21, so at 30 pixels per square it covers 21 to 50, which holds x
    // 36.
    EXPECT_EQ(v2.CurrentView().PixelX(4), 21);
    view->MousePress(QPoint(50, 50), Qt::LeftButton);
    view->MouseMove(QPoint(20, 50), Qt::LeftButton);  // dragged one square to the left
    // Dragging 30 pixels left shifts the view by one square, so square 5 now starts where square 4
    // did. Only the zoom and the drag repainted, giving 2.
    EXPECT_EQ(v2.CurrentView().PixelX(5), 21);
    EXPECT_EQ(surface.invalidated, 2);
}

// The 4 x 2 map fills 80 pixels across, 20 per square, starting at y 20. Pixel (10, 30) is
// therefore square (1, 1) and pixel (10, 10) is above the map.
TEST(GfxView2DTest, MiniMapRedrawsOnlyChangedSquaresAndClicksScrollTheBoard) {
    FakeHost host;
    host.map = MakeMap(4, 2);
    auto engine = StartedEngine(host);
    FakeSurface surface;
    bool ok = false;
    auto view = engine->CreateView(QStringLiteral("a"), 1);
    view->InitView(80, 80, &surface, nullptr, 2, ok);  // 20 pixels per square from y 20
    view->RenderView();
    EXPECT_EQ(surface.shown.pixel(10, 30), 0xFFFFFFFFu);
    EXPECT_EQ(surface.shown.pixel(10, 10), kGfx2DBackground);

    SetWall(*host.map, 1, 1, 1, 3, true, 1, QStringLiteral("255"));
    SetWall(*host.map, 4, 2, 1, 1, true, 1, QStringLiteral("255"));
    // Only the announced square is redrawn and repainted once, so its red wall shows while the
    // other wall stays out of the kept picture.
    view->MapChanged({GfxChange::Kind::Walls, 1, QRect(1, 1, 1, 1)});
    EXPECT_EQ(surface.invalidated, 1);
    view->RenderView();
    EXPECT_EQ(surface.shown.pixel(0, 30), 0xFFFF0000u);
    // The other wall was not announced, so the kept picture does not show it yet.
    EXPECT_EQ(surface.shown.pixel(70, 59), 0xFFFFFFFFu);
    // A change on level 2 does not touch this level-1 view and does not repaint.
    view->MapChanged({GfxChange::Kind::Walls, 2, QRect(4, 2, 1, 1)});  // another level
    EXPECT_EQ(surface.invalidated, 1);

    // Pixel (65, 45) is column 65 / 20 = 3 and row (45 - 20) / 20 = 1 counted from 0, so the board
    // scrolls to square (4, 2). A click above the map scrolls nothing.
    view->MousePress(QPoint(65, 45), Qt::LeftButton);
    view->MousePress(QPoint(65, 5), Qt::LeftButton);  // off the map: nothing
    EXPECT_EQ(host.scrolls, std::vector<QPoint>({QPoint(4, 2)}));
}

}  // namespace
}  // namespace mapedit::test
