#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QPushButton;
class QStatusBar;
class QToolButton;

namespace mapedit {

class MapDocument;
class SettingsStore;
class ToolBar;
struct Selection;

// An up-down control bound to a text box: its arrows step Value between Min and Max and write
// the value into the buddy. The arrows and Commit raise Change; setting the value from code
// does not, so resetting the level selector never asks the board to change its level.
class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(QWidget* parent = nullptr);

    void SetBuddy(QLineEdit* buddy) { buddy_ = buddy; }
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Value() const { return value_; }
    void SetMin(int value);
    void SetMax(int value);
    // Clamps into Min..Max and shows the value in the buddy.
    void SetValue(int value);

    void StepUp() { Commit(1); }
    void StepDown() { Commit(-1); }
    // Takes the number typed into the buddy, moved by delta and kept within Min..Max, as the
    // new value, raising Change when it differs. A text that is not a whole number within
    // Min..Max is refused: the buddy shows Value again and nothing changes.
    void Commit(int delta = 0);

signals:
    void Change();

private:
    QLineEdit* buddy_ = nullptr;
    QToolButton* up_;
    QToolButton* down_;
    int min_ = 1;
    int max_ = 1;
    int value_ = 1;
};

// The toolbox: a small floating window beside the main window with the tool bar tbrOne whose
// buttons edit the selected square, the level chooser, a redraw button and the status bar sbrOne
// whose four panels report the square under the pointer, the selected square, its sector and the
// prompts and results of the commands. Dragging the title area, or the window itself, moves it.
// The wall toggles and the sector panel follow the document's notices for the selected square.
class frmPopupControl : public QWidget {
    Q_OBJECT
public:
    // `selection` is the main window's; the toolbox only reads it.
    frmPopupControl(MapDocument& document, const Selection& selection, QWidget* mainWindow);
    ~frmPopupControl() override;

    // Places the window where it was last time, or, the first time, directly below the main
    // window at its left edge; gives the tool buttons their pictures.
    void Load(SettingsStore& settings);
    // Remembers the position for the next run.
    void Unload(SettingsStore& settings);

    // Panels are numbered 1 to 4.
    QString PanelText(int panel) const;
    void SetPanelText(int panel, const QString& text);
    // Empties all four panels (the map was closed: no square, selection or prompt is left).
    void ClearPanels();
    // Panels 1 and 2 wide enough for the largest square of a countX x countY map; the window
    // grows to hold them and stays on the screen.
    void FitPanelsToMap(qint32 countX, qint32 countY);

    // A map was opened: levels 1 to countL, level 1 shown.
    void SetLevelRange(int countL);
    // The map was closed: the selector back at its lowest value, shown in its text.
    void ResetLevel();
    QString LevelText() const;
    // The board shows `level` (chosen elsewhere, by key): the selector follows without asking.
    void ShowLevel(int level);
    // The level the selector stands at: the board's level.
    int Level() const;

    ToolBar& tbrOne() { return *tbrOne_; }
    // The checkable "Wände zeichnen" as a button beside the level ("cmdPaintWalls"); it shares
    // the action's state with the menu item.
    void SetPaintWallsAction(QAction* action);

signals:
    // Another level was chosen: with the arrows, or typed and confirmed with Enter, Tab or
    // by leaving the box.
    void LevelChangeRequested(int level);
    void UpdateRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The window follows the pointer by exactly its movement since the button went down.
    bool DragEvent(QEvent* event);
    // Squares of `level` changed: the selected square's sector and walls are shown afresh when
    // it is among them.
    void SquaresChanged(qint32 level, const QRect& squares);

    MapDocument& document_;
    const Selection& selection_;
    QWidget* mainWindow_;
    QLabel* Label1_;
    ToolBar* tbrOne_;
    QPushButton* cmdClose_;
    QLineEdit* txtLevel_;
    UpDown* updLevel_;
    QPushButton* cmdUpdate_;
    QStatusBar* sbrOne_;
    QLabel* panels_[4];
    QPoint grab_;
    bool dragging_ = false;
};

}  // namespace mapedit
