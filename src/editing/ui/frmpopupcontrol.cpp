/*
 * Builds the toolbox window and its level selector. UpDown keeps min_ <= value_ <= max_, writes
 * every value it takes into its buddy line edit, and raises Change only from Commit (an arrow or
 * finished typing); the toolbox turns that into LevelChangeRequested, while SetLevelRange,
 * ResetLevel and ShowLevel move the selector silently. The frameless window is dragged by
 * DragEvent, fed from its own mouse handlers and from the event filter on the title strip, all
 * sharing grab_ and dragging_. The document's squaresChanged and wallsChanged notices refresh the
 * sector panel and wall toggles for the selection the main window owns. Load runs after
 * construction to place the window and give the tool bar its pictures.
 */
#include "editing/ui/frmpopupcontrol.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "document/map.h"
#include "document/mapdocument.h"
#include "document/selection.h"
#include "editing/ui/tooltoolbar.h"
#include "toolkit/ui/windowposition.h"
#include "view/boardmodel.h"

namespace mapedit {

// With auto-repeat a held arrow emits clicked again and again, so each repeat is a separate Commit
// and may raise its own Change.
UpDown::UpDown(QWidget* parent) : QWidget(parent) {
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    up_->setAutoRepeat(true);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    down_->setAutoRepeat(true);
    for (QToolButton* b : {up_, down_}) b->setFixedSize(16, 11);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up_);
    layout->addWidget(down_);
    connect(up_, &QToolButton::clicked, this, &UpDown::StepUp);
    connect(down_, &QToolButton::clicked, this, &UpDown::StepDown);
}

// A raised minimum drags max_ and value_ along so the order min_ <= value_ <= max_ still holds:
// with 1..3 at value 2, SetMin(5) gives 5..5 at 5. The clamp goes through SetValue, so the buddy
// shows it but no Change is raised.
void UpDown::SetMin(int value) {
    min_ = value;
    if (max_ < min_) max_ = min_;
    if (value_ < min_) SetValue(min_);
}

// A maximum below min_ is taken as min_, so with min 1 SetMax(0) leaves the one-value range 1..1;
// a value above the new maximum is pulled down silently.
void UpDown::SetMax(int value) {
    max_ = value < min_ ? min_ : value;
    if (value_ > max_) SetValue(max_);
}

// qBound needs min_ <= max_, which SetMin and SetMax keep.
void UpDown::SetValue(int value) {
    value_ = qBound(min_, value, max_);
    if (buddy_) buddy_->setText(QString::number(value_));
}

// The base is the buddy's text, not value_, so a typed but unconfirmed number counts: typing 4
// over a value of 2 in 1..5 and pressing Up gives 5. Without a buddy value_ is the base.
void UpDown::Commit(int delta) {
    int typed = value_;
    if (buddy_) {
        bool ok = false;
        typed = buddy_->text().trimmed().toInt(&ok);
        // Refused text is overwritten with the current value and the arrow's step is dropped too:
        // "9" in 1..5 with Up leaves value_ unchanged and shows it again.
        if (!ok || typed < min_ || typed > max_) {
            SetValue(value_);
            return;
        }
    }
    // The step is clamped rather than refused, so Up at the maximum gives next == value_ and no
    // Change.
    const int next = qBound(min_, typed + delta, max_);
    const bool changed = next != value_;
    SetValue(next);
    // Confirming an unchanged text raises nothing, so leaving the box does not ask the board to
    // reload its level.
    if (changed) emit Change();
}

// As a Qt::Tool child of the main window it floats above it; the frameless hint is why the title
// strip, close box and dragging are built here.
frmPopupControl::frmPopupControl(MapDocument& document, const Selection& selection,
                                 QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint),
      document_(document),
      selection_(selection),
      mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("frmPopupControl"));
    setWindowTitle(QStringLiteral("Tools"));

    // The title area with its own close box: the window has no frame of the window system.
    auto* Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAutoFillBackground(true);
    Picture1->setBackgroundRole(QPalette::Highlight);
    Label1_ = new QLabel(QStringLiteral("Tools"), Picture1);
    Label1_->setObjectName(QStringLiteral("Label1"));
    Label1_->setForegroundRole(QPalette::HighlightedText);
    cmdClose_ = new QPushButton(QStringLiteral("X"), Picture1);
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    cmdClose_->setFixedSize(18, 16);
    auto* titleLayout = new QHBoxLayout(Picture1);
    titleLayout->setContentsMargins(4, 1, 1, 1);
    titleLayout->addWidget(Label1_, 1);
    titleLayout->addWidget(cmdClose_);
    // Closing only hides the window, so its panels, level and position survive until it is shown
    // again.
    connect(cmdClose_, &QPushButton::clicked, this, &QWidget::hide);
    // Presses on the title strip and on its label reach eventFilter first, so dragging there moves
    // the window; the close button is not filtered and keeps its click.
    Picture1->installEventFilter(this);
    Label1_->installEventFilter(this);

    auto* cobTools = new QFrame(this);
    cobTools->setObjectName(QStringLiteral("cobTools"));
    cobTools->setFrameShape(QFrame::StyledPanel);

    tbrOne_ = new ToolBar(cobTools);

    auto* picLevel = new QWidget(cobTools);
    picLevel->setObjectName(QStringLiteral("picLevel"));
    auto* Label2 = new QLabel(QStringLiteral("Ebene:"), picLevel);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtLevel_ = new QLineEdit(QStringLiteral("1"), picLevel);
    txtLevel_->setObjectName(QStringLiteral("txtLevel"));
    txtLevel_->setMaximumWidth(48);
    updLevel_ = new UpDown(picLevel);
    updLevel_->setObjectName(QStringLiteral("updLevel"));
    // The buddy must be known before values are set, since SetValue writes into it only then.
    updLevel_->SetBuddy(txtLevel_);
    cmdUpdate_ = new QPushButton(QStringLiteral("Update"), picLevel);
    cmdUpdate_->setObjectName(QStringLiteral("cmdUpdate"));
    auto* levelLayout = new QHBoxLayout(picLevel);
    levelLayout->setContentsMargins(4, 2, 4, 2);
    levelLayout->addWidget(Label2);
    levelLayout->addWidget(txtLevel_);
    levelLayout->addWidget(updLevel_);
    levelLayout->addStretch(1);
    levelLayout->addWidget(cmdUpdate_);
    // The signal carries Level(), the value Commit has just clamped and stored, not the raw text.
    connect(updLevel_, &UpDown::Change, this, [this] { emit LevelChangeRequested(Level()); });
    // Enter, Tab and a click elsewhere all end the editing; the typed level is applied then.
    connect(txtLevel_, &QLineEdit::editingFinished, updLevel_, [this] { updLevel_->Commit(); });
    connect(cmdUpdate_, &QPushButton::clicked, this, &frmPopupControl::UpdateRequested);

    sbrOne_ = new QStatusBar(cobTools);
    sbrOne_->setObjectName(QStringLiteral("sbrOne"));
    sbrOne_->setSizeGripEnabled(false);
    static const char* const kPanelTips[4] = {
        "Kartenfeld unter dem Mauszeiger",
        "Ausgewähltes Kartenfeld",
        "Sektor des gewählten Kartenfeldes",
        "Modus",
    };
    // Panel i here is panel i + 1 for PanelText and SetPanelText. Stretch 0 keeps the two
    // coordinate panels at their minimum; spare width goes to the sector and mode panels in the
    // ratio 2:3.
    static const int kPanelStretch[4] = {0, 0, 2, 3};
    for (int i = 0; i < 4; ++i) {
        panels_[i] = new QLabel(sbrOne_);
        panels_[i]->setObjectName(QStringLiteral("sbrOnePanel%1").arg(i + 1));
        panels_[i]->setToolTip(QString::fromUtf8(kPanelTips[i]));
        // Sunken panels: their edges are the separators, whatever the style paints between.
        panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panels_[i]->setLineWidth(1);
        panels_[i]->setMargin(1);
        panels_[i]->setMinimumWidth(40);
        sbrOne_->addWidget(panels_[i], kPanelStretch[i]);
    }
    // The fourth panel reports what the map commands did; their longest report stays whole.
    QLabel* mode = panels_[3];
    // Text width plus frame and margin on each side plus 4 pixels of slack: with frame width 1 and
    // margin 1 that is the text plus 2*(1+1)+4 = 8.
    mode->setMinimumWidth(
        mode->fontMetrics().horizontalAdvance(QStringLiteral("Karte gespeichert.")) +
        2 * (mode->frameWidth() + mode->margin()) + 4);

    auto* bandLayout = new QVBoxLayout(cobTools);
    bandLayout->setContentsMargins(0, 0, 0, 0);
    bandLayout->setSpacing(0);
    bandLayout->addWidget(tbrOne_);
    bandLayout->addWidget(picLevel);
    bandLayout->addWidget(sbrOne_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(Picture1);
    layout->addWidget(cobTools);
    // Width 360, height just what the layout asks for; the coordinate panels start sized for a 999
    // x 999 map until a real map calls FitPanelsToMap.
    resize(360, sizeHint().height());
    FitPanelsToMap(999, 999);

    // Both notices take the same path because a wall change also alters the selected square's wall
    // toggles.
    connect(&document_, &MapDocument::squaresChanged, this, &frmPopupControl::SquaresChanged);
    connect(&document_, &MapDocument::wallsChanged, this, &frmPopupControl::SquaresChanged);
}

// Adds the button once: a missing action, a missing level row or an existing cmdPaintWalls ends
// the call. The row holds Label2, txtLevel_, updLevel_, the stretch and cmdUpdate_, so count() - 1
// = 4 puts the button after the stretch, just left of Update.
void frmPopupControl::SetPaintWallsAction(QAction* action) {
    auto* picLevel = findChild<QWidget*>(QStringLiteral("picLevel"));
    auto* layout = picLevel ? qobject_cast<QHBoxLayout*>(picLevel->layout()) : nullptr;
    if (!action || !layout || findChild<QToolButton*>(QStringLiteral("cmdPaintWalls"))) return;
    auto* button = new QToolButton(picLevel);
    button->setObjectName(QStringLiteral("cmdPaintWalls"));
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->insertWidget(layout->count() - 1, button);
}

// Only a notice for the selected square's level whose rectangle contains it matters; without a map
// or a selected square nothing is shown.
void frmPopupControl::SquaresChanged(qint32 level, const QRect& squares) {
    Map* map = document_.map();
    if (!map || !selection_.HasSquare() || selection_.SelL != level ||
        !squares.contains(selection_.SelX, selection_.SelY)) {
        return;
    }
    const Square square = map->Square(selection_.SelX, selection_.SelY, level);
    // Panel 3 is the sector panel; the walls 0 to 3 set the tool bar values "Wall0" to "Wall3" to
    // 1 when enabled, else 0.
    SetPanelText(3, square.Sector());
    for (int i = 0; i < 4; ++i) {
        tbrOne_->SetValue(QStringLiteral("Wall%1").arg(i), square.Wall(i).Enabled() ? 1 : 0);
    }
}

frmPopupControl::~frmPopupControl() {
    // The QWidget part of the destruction hides the window, which takes the focus from the
    // level box; its editingFinished must not reach a toolbox that is already half gone.
    disconnect(txtLevel_, nullptr, nullptr, nullptr);
    disconnect(updLevel_, nullptr, nullptr, nullptr);
}

void frmPopupControl::Load(SettingsStore& settings) {
    // False means no stored position, so the first placement is worked out here.
    if (!RestoreWindowPosition(*this, settings, true)) {
        const QRect main = mainWindow_->frameGeometry();
        move(main.left(), main.top() + main.height());
        // Where the screen ends below the main window, keeping it on screen would push it over
        // the main window's status line; it then sits just above that line, over the board.
        // Not shown yet, it has no frame: the main window's tells how tall its own will be.
        const int frame = main.height() - mainWindow_->height();
        const QScreen* screen = mainWindow_->screen();
        const auto* status = mainWindow_->findChild<QStatusBar*>();
        // Lifted only when the main window's status bar is visible and the toolbox, frame
        // included, would pass the screen's usable bottom: main frame at top 0 and 700 high,
        // toolbox 120 high, frame 30, usable bottom 799 gives 0+700+120+30 = 850 > 800.
        if (screen && status && status->isVisibleTo(mainWindow_) &&
            main.top() + main.height() + height() + frame >
                screen->availableGeometry().bottom() + 1) {
            const int statusTop = status->mapToGlobal(QPoint(0, 0)).y();
            // The window's top is set so that its frame's bottom edge, height() + frame below that
            // top, meets the status bar's top.
            move(main.left(), statusTop - height() - frame);
        }
    }
    // Below a maximised main window, or stored on a larger screen, it would be out of reach.
    KeepOnScreen(*this);
    // The pictures are set here, after construction, once the settings and images are available to
    // the window.
    tbrOne_->SetImages(ToolImages());
}

void frmPopupControl::Unload(SettingsStore& settings) {
    SaveWindowPosition(*this, settings);
}

// Numbers outside 1..4 give an empty text; SetPanelText ignores them.
QString frmPopupControl::PanelText(int panel) const {
    if (panel < 1 || panel > 4) return {};
    return panels_[panel - 1]->text();
}

void frmPopupControl::SetPanelText(int panel, const QString& text) {
    if (panel < 1 || panel > 4) return;
    panels_[panel - 1]->setText(text);
}

void frmPopupControl::ClearPanels() {
    for (QLabel* panel : panels_) panel->clear();
}

// Panels 1 and 2 get CoordText for the map's counts plus frame and margin on both sides and 4
// pixels, never less than 40.
void frmPopupControl::FitPanelsToMap(qint32 countX, qint32 countY) {
    const QString widest = CoordText(countX, countY);
    for (int i = 0; i < 2; ++i) {
        QLabel* panel = panels_[i];
        const int frame = 2 * (panel->frameWidth() + panel->margin());
        const int text = panel->fontMetrics().horizontalAdvance(widest);
        panel->setMinimumWidth(std::max(40, text + frame + 4));
    }
    // The layout's minimum grows with the panels; the window must follow before it is shown.
    layout()->activate();
    // Only grows: a window already wider than the new minimum keeps its width.
    if (width() < minimumWidth()) resize(minimumWidth(), height());
    KeepOnScreen(*this);
}

// The minimum is set before the maximum so SetMax clamps against 1; a countL below 1 gives 1..1.
// None of these calls raises Change, so the board is not asked to switch level.
void frmPopupControl::SetLevelRange(int countL) {
    updLevel_->SetMin(1);
    updLevel_->SetMax(countL);
    updLevel_->SetValue(1);
    txtLevel_->setText(QStringLiteral("1"));
}

void frmPopupControl::ResetLevel() {
    // Silent like ShowLevel: SetValue raises no Change.
    updLevel_->SetValue(updLevel_->Min());
}

void frmPopupControl::ShowLevel(int level) {
    // A level outside the range is shown as the nearest bound.
    updLevel_->SetValue(level);
}

QString frmPopupControl::LevelText() const {
    // The raw text, which may hold typing not yet confirmed and so differ from Level().
    return txtLevel_->text();
}

int frmPopupControl::Level() const {
    return updLevel_->Value();
}

bool frmPopupControl::eventFilter(QObject* watched, QEvent* event) {
    // Picture1 is matched by object name since no pointer to it is kept. Events DragEvent takes
    // are consumed, so the strip and label do not handle them as well.
    if ((watched == Label1_ || watched->objectName() == QLatin1String("Picture1")) &&
        DragEvent(event)) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmPopupControl::mousePressEvent(QMouseEvent* event) {
    // Presses on the window's own background, outside its child widgets, drag it too; other
    // buttons fall through to QWidget.
    if (!DragEvent(event)) QWidget::mousePressEvent(event);
}

void frmPopupControl::mouseMoveEvent(QMouseEvent* event) {
    if (!DragEvent(event)) QWidget::mouseMoveEvent(event);
}

void frmPopupControl::mouseReleaseEvent(QMouseEvent* event) {
    if (!DragEvent(event)) QWidget::mouseReleaseEvent(event);
}

bool frmPopupControl::DragEvent(QEvent* event) {
    // Global pointer positions: the window moves under the pointer, so positions in its own
    // coordinates would shift with every step.
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton) return false;
            // grab_ is the pointer's offset from the window's top-left: pointer at (500, 300) and
            // window at (480, 290) give (20, 10); the pointer at (520, 310) then moves the window
            // to (500, 300).
            grab_ = e->globalPosition().toPoint() - pos();
            dragging_ = true;
            return true;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (!dragging_) return false;
            // A move without the left button is still consumed while dragging_ is set, but does
            // not move the window.
            if (e->buttons() & Qt::LeftButton) {
                const QPoint to = e->globalPosition().toPoint() - grab_;
                if (to != pos()) move(to);
            }
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (!dragging_) return false;
            // Only a release after a taken press ends the drag; others pass on.
            dragging_ = false;
            return true;
        default:
            return false;
    }
}

}  // namespace mapedit
