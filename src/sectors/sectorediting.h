#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "document/map.h"

namespace mapedit {

class Prompter;
struct ModMapEdit;

// The twelve settings the sector editor lists for a sector, by the row's key.
namespace SectorRows {

enum class Type { Number, Text, Flag };

// "WeatherTemperature", "WeatherRain", "WeatherWind", "WeatherSnow", "Bottom", "Ceiling",
// "Title", "AudioEnv", "Visibility", "Lighting", "CanEnter", "IsSecret".
const QStringList& Keys();
// The row's value type; Text for a key that is no row.
Type TypeOf(const QString& key);
// The "Wert" column: decimal numbers, the texts as they are, "True" or "False". A sector holds
// one precipitation: "WeatherRain" reads its amount while the kind is rain and 0 otherwise, and
// "WeatherSnow" likewise for snow.
QString ValueText(const Sector& sector, const QString& key);

}  // namespace SectorRows

// Why `name` cannot name a sector of `sectors`, or an empty text when it can: empty, a line
// break, a character the info file's code page cannot hold, or the name of another sector
// (compared without regard to case, as squares find their sector). `self` is the 1-based
// position of the sector being renamed, which may keep its name in another case; 0 for none.
QString SectorNameProblem(const Sectors& sectors, const QString& name, int self = 0);

// Why `text` cannot be a sector's text value, or an empty text when it can.
QString SectorTextProblem(const QString& text);

// The sector editor's edits of the open map: each asks what it needs through the prompter,
// refuses bad input with a message and pushes one command onto the document's undo stack.
class SectorEditing {
public:
    SectorEditing(ModMapEdit& state, Prompter& prompter);

    // "Name des neuen Sektors:" (title "Sektor hinzufügen"), asked again after a refused
    // name; the new sector has the defaults of a new map's "default". The name added, or an
    // empty text when the user cancelled or no map is open.
    QString AddSector();
    // "Entfernen": the sector "default" is refused with "Standard-Sektor kann nicht gelöscht
    // werden!"; an empty name does nothing. True when a sector was removed.
    bool RemoveSector(const QString& name);
    // "Umbenennen...": asks for the new name preset with the old one; the squares that named
    // the old sector follow. "default" is refused as it is for removal. The new name, or an
    // empty text when nothing was renamed.
    QString RenameSector(const QString& name);
    // Sets row `key` of the sector to `text`: whole 32-bit numbers for the number rows
    // ("Ungültige Daten." otherwise), "True"/"False" (or another flag word) for the flags, a
    // text without line break the info file can hold for the text rows. A value equal to the
    // one the row shows is no edit. True when the sector changed.
    bool SetValue(const QString& sector, const QString& key, const QString& text);

    // The message texts and titles.
    static QString DefaultRemoveText();  // "Standard-Sektor kann nicht gelöscht werden!"
    static QString DefaultRenameText();  // "Standard-Sektor kann nicht umbenannt werden!"
    static QString NewNamePrompt();      // "Name des neuen Sektors:"
    static QString AddTitle();           // "Sektor hinzufügen"
    static QString RenamePrompt();       // "Neuer Name des Sektors:"
    static QString RenameTitle();        // "Sektor umbenennen"

private:
    // Asks for a name until one passes or the user cancels.
    std::optional<QString> AskName(const QString& prompt, const QString& title,
                                   const QString& preset, int self);

    ModMapEdit& state_;
    Prompter& prompter_;
};

}  // namespace mapedit
