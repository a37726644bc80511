#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

namespace mapedit {

// An engine class object of the demo game, made from one class file: the properties "Key",
// "Icon" and "SourceDataFile" and every setting of the file under its own name (texts).
QObject* NewEngineClass(const QString& classFile, QObject* parent);

// The demo game's game object, which hosts the editor: its key and folder, its maps, its class
// packages (one per class list of the engine hook), the pictures of its classes, and the calls
// the editor makes by name. What needs windows (the play window of a test run, the class
// manager) is handed in as functions, so the game itself needs none.
class DemoGame : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString GameKey READ GameKey CONSTANT)
    Q_PROPERTY(QString GamePath READ GamePath CONSTANT)
    Q_PROPERTY(QVariantList Maps READ Maps)

public:
    // The six packages, in the engine hook's member names.
    static const QStringList& PackageNames();

    DemoGame(const QString& gameKey, const QString& gamePath, const QString& sharedPath,
             QObject* parent = nullptr);

    QString GameKey() const { return gameKey_; }
    QString GamePath() const { return gamePath_; }
    // GamePath + "/Maps", where the hosted editor keeps the maps.
    QString MapDir() const;
    // One object with the property "MapName" per map of the maps folder, in the folder's order.
    QVariantList Maps();

    // The classes of one package ("HClasses", ...); empty for any other name.
    QList<QObject*> Package(const QString& name) const;
    // The class of a package with that key (any case); nullptr when there is none.
    QObject* FindClass(const QString& package, const QString& key) const;

    // Where the game reads a package's class files: GamePath + "/Data/" + name, and for every
    // package but "HClasses" also SharedPath + "/Data/" + name ("Bottoms" and "Ceilings" only
    // there, sub-folders included).
    QStringList PackageFolders(const QString& name) const;

    // The picture file of a class picture key of the catalogue: "b_" + floor key, "d_" +
    // ceiling key, "h_", "c_", "i_", "s_" + class key; the class's "Icon" through GetPckFile.
    // Empty when there is no such class or picture.
    QString PictureFile(const QString& pictureKey);

    // Gives the engine hook the game object and the six lists.
    void FillHook(QObject* hook);

    // StartTestGame(map, x, y, l): the play window; returns when the test ends.
    using PlayFunction = std::function<void(const QString& map, qint32 x, qint32 y, qint32 l)>;
    void SetPlayFunction(PlayFunction play) { play_ = std::move(play); }
    // ShowClassMgr(modal).
    using ClassManagerFunction = std::function<void(bool modal)>;
    void SetClassManagerFunction(ClassManagerFunction show) { classManager_ = std::move(show); }

    // The editor's calls. StartTestGame(map, mode, view, x, y, l) plays the saved map from the
    // square (x, y, l); the two numbers between are the engine's and mean nothing here.
    Q_INVOKABLE QVariant StartTestGame(const QVariant& map, const QVariant& mode,
                                       const QVariant& view, const QVariant& x, const QVariant& y,
                                       const QVariant& l);
    // The picture file icon of category ("HumanIcons", "Textures", ...): found without regard
    // to case in SharedPath + "/Images/" + category, then GamePath + "/Data/Images/" + category;
    // empty when there is none or icon is not a plain file name.
    Q_INVOKABLE QVariant GetPckFile(const QVariant& category, const QVariant& icon);
    // Reads a package's class files again; false for an unknown name.
    Q_INVOKABLE QVariant ReloadPackage(const QVariant& name);
    // Hands the packages as read now to the hook that FillHook was given.
    Q_INVOKABLE QVariant ReloadClasses();
    Q_INVOKABLE QVariant ShowClassMgr(const QVariant& modal, const QVariant& unused);
    // The folder new classes of a package go to: GamePath + "/Data/" + name; empty for an
    // unknown name.
    Q_INVOKABLE QVariant GetPackageDefaultDir(const QVariant& name);

private:
    void LoadPackage(const QString& name);

    QString gameKey_, gamePath_, sharedPath_;
    QHash<QString, QList<QObject*>> packages_;
    QList<QObject*> maps_;
    QPointer<QObject> hook_;
    PlayFunction play_;
    ClassManagerFunction classManager_;
};

}  // namespace mapedit
