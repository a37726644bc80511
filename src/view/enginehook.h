#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace mapedit {

struct ModMapEdit;

// What the hook needs of the editor's windows, which live in the window library: its splash
// window, the class catalogue from the engine's lists, the main window and the about box.
class HookEditor {
public:
    virtual ~HookEditor() = default;
    // The splash window frmLoading, non-modal, with text as its status line.
    virtual void ShowSplash(const QString& text) = 0;
    virtual void HideSplash() = 0;
    // The catalogue from the hook's lists, with the class pictures.
    virtual void LoadCatalogueFromEngine() = 0;
    // Makes, loads and shows the main window (non-modal).
    virtual void ShowMainWindow() = 0;
    virtual bool MainWindowVisible() const = 0;
    // Unloads the main window and drops it.
    virtual void UnloadMainWindow() = 0;
    // The about box ("Über...") for the game the hook runs.
    virtual void ShowAbout() = 0;
};

// The object a running game engine creates to host the editor: it fills the members below and
// calls HookProc, which runs the editor until its main window is hidden. The engine reaches
// every member by name, so members and methods are Q_PROPERTYs and Q_INVOKABLEs taking and
// giving QVariant.
class EngineHook : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Characters MEMBER Characters)
    Q_PROPERTY(QVariantList HClasses MEMBER HClasses)
    Q_PROPERTY(QVariantList CClasses MEMBER CClasses)
    Q_PROPERTY(QVariantList IClasses MEMBER IClasses)
    Q_PROPERTY(QVariantList SClasses MEMBER SClasses)
    Q_PROPERTY(QVariantList Bottoms MEMBER Bottoms)
    Q_PROPERTY(QVariantList Ceilings MEMBER Ceilings)
    Q_PROPERTY(QVariant AnyMap MEMBER AnyMap)
    Q_PROPERTY(QObject* OrvoGame READ orvoGame WRITE setOrvoGame)
    Q_PROPERTY(QString Players READ Players CONSTANT)

public:
    // The splash window is made with the hook (hidden until DebugMsg) and unloaded with it.
    EngineHook(ModMapEdit& state, HookEditor& editor, QObject* parent = nullptr);
    ~EngineHook() override;

    QString Characters;  // set by the engine; not used by the editor
    QVariantList HClasses, CClasses, IClasses, SClasses;  // the engine's class objects
    QVariantList Bottoms, Ceilings;                       // its floor and ceiling textures
    QVariant AnyMap;                                      // set by the engine; not read
    // The game object; forgotten when the game drops it.
    QObject* orvoGame() const { return game_.data(); }
    void setOrvoGame(QObject* game) { game_ = game; }

    QString Players() const { return QStringLiteral("1"); }

    // Shows the splash window with text as its status line and lets pending events run.
    Q_INVOKABLE QVariant DebugMsg(const QVariant& text);
    // Runs the editor hosted: takes the game's key and folder and its catalogue, shows the main
    // window and returns once that is hidden. True when it ran; false when it is already
    // running (a second call from inside the editor would nest two main windows).
    Q_INVOKABLE QVariant HookProc();
    // 0: "1" (the number of functions); 1: "Über..."; otherwise "".
    Q_INVOKABLE QVariant GetGameFunctions(const QVariant& index);
    // 1: the about box; other indices do nothing.
    Q_INVOKABLE QVariant CallGameFunction(const QVariant& index);
    // Hides the splash window (after a test run, after the classes were reloaded).
    Q_INVOKABLE QVariant HideSplash();

    bool Running() const { return running_; }

private:
    ModMapEdit& state_;
    HookEditor& editor_;
    QPointer<QObject> game_;
    bool running_ = false;
};

// The game object of the hook (CurrentHook's "OrvoGame"); nullptr without one.
QObject* HookedGame(QObject* hook);

// The names of the hosted game's maps ("Maps", each item's "MapName"), in the game's order;
// none without a game.
QStringList GameMapNames(QObject* hook);

}  // namespace mapedit
