#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>

namespace mapedit {

class SettingsStore;
class SysTools;

// Every registry and settings-store key the editor uses, with its default, and small readers and
// writers for them. Registry keys are written with Windows' "\" separator; folder
// defaults are joined with "/" because they name files on disk.
namespace SettingsKeys {

// Machine-wide registry (HKEY_LOCAL_MACHINE).
inline constexpr const char* kEngineKey = "Software\\Vorlan-Games\\OrvoEngine";
inline constexpr const char* kSharedPath = "SharedPath";
inline constexpr const char* kResPath = "ResPath";
inline constexpr const char* kGamesKey = "Software\\Vorlan-Games\\OrvoEngine\\Games";
inline constexpr const char* kGamePath = "Path";
inline constexpr const char* kGamePathDefault = "?";
// Under the game's key; the other three databases under kEngineClassDbKey.
inline constexpr const char* kGameClassDbSubKey = "Dev\\ClassDB";
inline constexpr const char* kEngineClassDbKey =
    "Software\\Vorlan-Games\\OrvoEngine\\Dev\\ClassDB";
inline constexpr const char* kHumans = "Humans";
inline constexpr const char* kCreatures = "Creatures";
inline constexpr const char* kItems = "Items";
inline constexpr const char* kSprites = "Sprites";

// Per-user registry (HKEY_CURRENT_USER). The misspelt key name is the one the tools share.
inline constexpr const char* kMapEditorKey =
    "Software\\Vorlan-Games\\OrvoEngine\\DevTools\\Map Edior";
inline constexpr const char* kScrollingMode = "ScrollingMode";
inline constexpr const char* kScrollingModeDefault = "1";

// Settings store: application and section of every editor setting.
inline constexpr const char* kApp = "OrvoEngine";
inline constexpr const char* kSection = "MapEdit";
inline constexpr const char* kLastMap = "LastMap";
inline constexpr const char* kMarkSelectedField = "MarkSelectedField";
inline constexpr const char* kSectorColors = "SectorColors";
inline constexpr const char* kZoom = "Zoom";  // the board's zoom in percent
inline constexpr const char* kZoomDefault = "100";
// The maps last opened in a game, newest first: the key followed by the game's key.
inline constexpr const char* kRecentMaps = "RecentMaps.";
inline constexpr const char* kFlagDefault = "0";
// Window positions: form name + suffix.
inline constexpr const char* kLeft = ".Left";
inline constexpr const char* kTop = ".Top";
inline constexpr const char* kWidth = ".Width";
inline constexpr const char* kHeight = ".Height";
inline constexpr const char* kPositionDefault = "-1";

// "SharedPath" and "ResPath"; empty when missing.
QString ReadSharedPath(const SysTools& sys);
QString ReadResPath(const SysTools& sys);

// The registered games: the sub-keys of the games key, in stored order.
QStringList ListGames(const SysTools& sys);
// The key of one game: kGamesKey + "\" + gameKey.
QString GameRegistryKey(const QString& gameKey);
// The game's "Path"; "?" when it is not registered.
QString ReadGamePath(const SysTools& sys, const QString& gameKey);
// Registers a game (creating its key) or replaces its folder. False for an empty name or one
// holding "\", which would register a different, nested key.
bool WriteGamePath(SysTools& sys, const QString& gameKey, const QString& path);

// The four class-database documents, in the order of the "Klassen-Datenbank" menu.
struct ClassDbPaths {
    QString humans;
    QString creatures;
    QString items;
    QString sprites;
    std::array<QString, 4> inMenuOrder() const { return {humans, creatures, items, sprites}; }
};
ClassDbPaths ReadClassDbPaths(const SysTools& sys, const QString& gameKey, const QString& gamePath,
                              const QString& resPath);

// "ScrollingMode" as a 16-bit number (0 for a text that is no number or out of range), written
// back at once as its decimal text so that the value exists from then on.
qint16 ReadScrollingMode(SysTools& sys);

bool WriteLastMap(SettingsStore& store, const QString& mapName);
bool ReadMarkSelectedField(const SettingsStore& store);
bool WriteMarkSelectedField(SettingsStore& store, bool on);
bool ReadSectorColors(const SettingsStore& store);
bool WriteSectorColors(SettingsStore& store, bool on);
// The stored zoom as a number (100 when absent or no number); the view checks it is a step.
qint32 ReadZoom(const SettingsStore& store);
bool WriteZoom(SettingsStore& store, qint32 percent);
// The recent maps of a game, newest first, names separated by "|" (which no map name holds).
QStringList ReadRecentMaps(const SettingsStore& store, const QString& gameKey);
bool WriteRecentMaps(SettingsStore& store, const QString& gameKey, const QStringList& names);

}  // namespace SettingsKeys

// The tolerant reading of a flag word in old map files: the German or French word for true or
// false becomes the English one, the English word the German one; any other text comes back as
// it was given, blanks and case included.
QString NormalizeBoolText(const QString& text);

}  // namespace mapedit
