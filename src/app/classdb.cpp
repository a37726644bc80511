/*
 * Backs the class items of the Extras menu. AskPaths collects four paths from the prompter,
 * StorePaths writes them to the local-machine registry through SysTools, and ShowClassManager
 * reaches the game's class manager by late-bound calls on the hook object.
 */
#include "app/classdb.h"

#include <QObject>
#include <QVariant>

#include "toolkit/latebinding.h"
#include "toolkit/prompter.h"
#include "toolkit/registry.h"
#include "toolkit/settingskeys.h"
#include "toolkit/systools.h"

namespace mapedit::ClassDb {

Paths AskPaths(Prompter& prompter, const Paths& captions, const Paths& paths) {
    Paths answers;
    // Paths has a fixed size of four, so captions, paths and answers are indexed in step.
    for (size_t i = 0; i < answers.size(); ++i) {
        answers[i] = prompter.input(captions[i], QStringLiteral("Klassen-DB"), paths[i])
                         .value_or(QString());
    }
    return answers;
}

bool StorePaths(SysTools& sys, const QString& gameKey, const Paths& paths) {
    const QString engineDb = QString::fromLatin1(SettingsKeys::kEngineClassDbKey);
    const QString game = SettingsKeys::GameRegistryKey(gameKey);
    const QString gameDb = game + u'\\' + QString::fromLatin1(SettingsKeys::kGameClassDbSubKey);
    const QString keys[] = {
        QStringLiteral("Software\\Vorlan-Games"),
        QString::fromLatin1(SettingsKeys::kEngineKey),
        QString::fromLatin1(SettingsKeys::kEngineKey) + QStringLiteral("\\Dev"),
        engineDb,
        QString::fromLatin1(SettingsKeys::kGamesKey),
        game,
        game + QStringLiteral("\\Dev"),
        gameDb,
    };
    bool ok = true;
    // "&& ok" comes after the call, so every key is still tried after a failure. Parent keys are
    // listed before their children.
    for (const QString& key : keys) ok = sys.CreateRegistryKey(Hive::LocalMachine, key) && ok;
    const QString names[] = {
        QString::fromLatin1(SettingsKeys::kHumans), QString::fromLatin1(SettingsKeys::kCreatures),
        QString::fromLatin1(SettingsKeys::kItems), QString::fromLatin1(SettingsKeys::kSprites)};
    for (size_t i = 0; i < paths.size(); ++i) {
        // Index 0 (Humans) goes under the game's ClassDB key, the other three under the engine's.
        // The names array is in the same order as paths.
        ok = sys.WriteRegistryValue(Hive::LocalMachine, i == 0 ? gameDb : engineDb, names[i],
                                    paths[i]) &&
             ok;
    }
    return ok;
}

bool ShowClassManager(QObject* hook) {
    if (!hook) return false;
    bool ok = false;
    // OrvoGame must return an object for the next call; a failed call or a null result stops here
    // with false.
    QObject* game = CallByName(hook, "OrvoGame", {}, &ok).value<QObject*>();
    if (!ok || !game) return false;
    CallByName(game, "ShowClassMgr", {1, true}, &ok);
    return ok;
}

}  // namespace mapedit::ClassDb
