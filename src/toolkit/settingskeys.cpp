/*
 * Reads and writes the editor's settings in two places: registry values through SysTools and
 * application settings through a SettingsStore, each call naming one key constant from the header
 * with its default. Registry key paths are joined with "\", default file paths with "/". Stored
 * text is parsed through Conv and falls back to a fixed value when it does not parse. Of the
 * readers, only ReadScrollingMode also writes.
 */
#include "toolkit/settingskeys.h"

#include "toolkit/conv.h"
#include "toolkit/registry.h"
#include "toolkit/settingsstore.h"
#include "toolkit/systools.h"

namespace mapedit {

namespace SettingsKeys {

namespace {

QString s(const char* text) {
    return QString::fromLatin1(text);
}

// An absent key comes back as kFlagDefault, and the result is Conv::toFlag's value, or false when
// it gives none.
bool readFlag(const SettingsStore& store, const char* key) {
    // A text that is no flag word reads like the default, as any setting that cannot be read.
    return Conv::toFlag(store.get(s(kApp), s(kSection), s(key), s(kFlagDefault))).value_or(false);
}

bool writeFlag(SettingsStore& store, const char* key, bool on) {
    return store.set(s(kApp), s(kSection), s(key), Conv::flagText(on));
}

}  // namespace

QString ReadSharedPath(const SysTools& sys) {
    return sys.ReadRegistryValue(Hive::LocalMachine, s(kEngineKey), s(kSharedPath), {});
}

QString ReadResPath(const SysTools& sys) {
    return sys.ReadRegistryValue(Hive::LocalMachine, s(kEngineKey), s(kResPath), {});
}

QStringList ListGames(const SysTools& sys) {
    return sys.ListRegistryKeys(Hive::LocalMachine, s(kGamesKey));
}

// For "Foo" this gives "Software\Vorlan-Games\OrvoEngine\Games\Foo". The name is not checked here;
// WriteGamePath refuses the ones holding a separator.
QString GameRegistryKey(const QString& gameKey) {
    return s(kGamesKey) + u'\\' + gameKey;
}

QString ReadGamePath(const SysTools& sys, const QString& gameKey) {
    // An empty key would address the games key followed by a bare "\", so it gets the default
    // without a lookup.
    if (gameKey.isEmpty()) return s(kGamePathDefault);
    return sys.ReadRegistryValue(Hive::LocalMachine, GameRegistryKey(gameKey), s(kGamePath),
                                 s(kGamePathDefault));
}

bool WriteGamePath(SysTools& sys, const QString& gameKey, const QString& path) {
    // A name of blanks only is refused as well, but a name that passes is used untrimmed.
    if (gameKey.trimmed().isEmpty() || gameKey.contains(u'\\')) return false;
    // The key is created first so the value has a key to go into, and && skips the write when
    // creation fails.
    return sys.CreateRegistryKey(Hive::LocalMachine, GameRegistryKey(gameKey)) &&
           sys.WriteRegistryValue(Hive::LocalMachine, GameRegistryKey(gameKey), s(kGamePath),
                                  path);
}

// Humans sits under the game's own Dev\ClassDB key and defaults to the game folder. The other
// three sit under the engine's key and default to the resource folder, e.g. Items to resPath +
// "/Information/Items.xls".
ClassDbPaths ReadClassDbPaths(const SysTools& sys, const QString& gameKey, const QString& gamePath,
                              const QString& resPath) {
    const QString engineKey = s(kEngineClassDbKey);
    auto engineDb = [&](const char* name) {
        return sys.ReadRegistryValue(
            Hive::LocalMachine, engineKey, s(name),
            resPath + QLatin1String("/Information/") + s(name) + QLatin1String(".xls"));
    };
    ClassDbPaths paths;
    paths.humans = sys.ReadRegistryValue(
        Hive::LocalMachine, GameRegistryKey(gameKey) + u'\\' + s(kGameClassDbSubKey), s(kHumans),
        gamePath + QLatin1String("/Information/Humans.xls"));
    paths.creatures = engineDb(kCreatures);
    paths.items = engineDb(kItems);
    paths.sprites = engineDb(kSprites);
    return paths;
}

// A missing value reads as "1", but a stored text that Conv cannot make a 16-bit number reads as 0
// and is written back as "0".
qint16 ReadScrollingMode(SysTools& sys) {
    const QString key = s(kMapEditorKey);
    const QString text =
        sys.ReadRegistryValue(Hive::CurrentUser, key, s(kScrollingMode), s(kScrollingModeDefault));
    const qint16 mode = Conv::toInt16(text).value_or(0);
    // A failed write only means the value is missing again at the next start.
    sys.WriteRegistryValue(Hive::CurrentUser, key, s(kScrollingMode), QString::number(mode));
    return mode;
}

bool WriteLastMap(SettingsStore& store, const QString& mapName) {
    return store.set(s(kApp), s(kSection), s(kLastMap), mapName);
}

bool ReadMarkSelectedField(const SettingsStore& store) {
    return readFlag(store, kMarkSelectedField);
}

bool WriteMarkSelectedField(SettingsStore& store, bool on) {
    return writeFlag(store, kMarkSelectedField, on);
}

qint32 ReadZoom(const SettingsStore& store) {
    return Conv::toWholeInt32(store.get(s(kApp), s(kSection), s(kZoom), s(kZoomDefault)))
        .value_or(100);
}

bool WriteZoom(SettingsStore& store, qint32 percent) {
    return store.set(s(kApp), s(kSection), s(kZoom), QString::number(percent));
}

// The key is "RecentMaps." plus the game's key, e.g. "RecentMaps.Foo". SkipEmptyParts turns an
// absent value into an empty list rather than one empty name.
QStringList ReadRecentMaps(const SettingsStore& store, const QString& gameKey) {
    const QString text = store.get(s(kApp), s(kSection), s(kRecentMaps) + gameKey, QString());
    return text.split(u'|', Qt::SkipEmptyParts);
}

bool WriteRecentMaps(SettingsStore& store, const QString& gameKey, const QStringList& names) {
    return store.set(s(kApp), s(kSection), s(kRecentMaps) + gameKey, names.join(u'|'));
}

bool ReadSectorColors(const SettingsStore& store) {
    return readFlag(store, kSectorColors);
}

bool WriteSectorColors(SettingsStore& store, bool on) {
    return writeFlag(store, kSectorColors, on);
}

}  // namespace SettingsKeys

// Case is ignored and only spaces are trimmed: " WAHR " gives "True" and "TRUE" gives "Wahr", but
// "\tWahr" matches nothing and comes back unchanged, tab included.
QString NormalizeBoolText(const QString& text) {
    // Only blanks are trimmed; a tab stays.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ') ++begin;
    while (end > begin && text[end - 1] == u' ') --end;
    const QString word = text.mid(begin, end - begin).toLower();
    if (word == QLatin1String("wahr") || word == QLatin1String("juste")) {
        return QStringLiteral("True");
    }
    if (word == QLatin1String("falsch") || word == QLatin1String("faux")) {
        return QStringLiteral("False");
    }
    if (word == QLatin1String("true")) return QStringLiteral("Wahr");
    if (word == QLatin1String("false")) return QStringLiteral("Falsch");
    return text;
}

}  // namespace mapedit
