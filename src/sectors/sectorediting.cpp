/*
 * Describes the twelve settings the sector editor shows as rows, checks sector names and text
 * values, and turns the editor's actions into undoable commands. SectorRows gives each row key its
 * value type and its display text. The two checks return a German message, or an empty text when
 * the input passes. SectorEditing asks through the prompter, refuses bad input with that message,
 * and builds one command per edit with the Make… factories. It pushes that command onto the
 * document and returns what changed.
 */
#include "sectors/sectorediting.h"

#include "document/modmapedit.h"
#include "document/sectorcommands.h"
#include "toolkit/conv.h"
#include "toolkit/prompter.h"
#include "toolkit/textcodec.h"

namespace mapedit {

namespace {

// The standard sector's name, compared exactly (case-sensitive) by RemoveSector and RenameSector.
const QString kDefault = QStringLiteral("default");

// Either a CR or an LF counts, so both Windows and Unix breaks are refused.
bool HasLineBreak(const QString& text) {
    return text.contains(u'\r') || text.contains(u'\n');
}

QString InvalidDataText() {
    return QStringLiteral("Ungültige Daten.");
}

}  // namespace

// ---- rows ----------------------------------------------------------------------------------

namespace SectorRows {

// Built once on first use; FillLists adds the rows in this order.
const QStringList& Keys() {
    static const QStringList keys = {
        QStringLiteral("WeatherTemperature"),
        QStringLiteral("WeatherRain"),
        QStringLiteral("WeatherWind"),
        QStringLiteral("WeatherSnow"),
        QStringLiteral("Bottom"),
        QStringLiteral("Ceiling"),
        QStringLiteral("Title"),
        QStringLiteral("AudioEnv"),
        QStringLiteral("Visibility"),
        QStringLiteral("Lighting"),
        QStringLiteral("CanEnter"),
        QStringLiteral("IsSecret"),
    };
    return keys;
}

Type TypeOf(const QString& key) {
    if (key == u"CanEnter" || key == u"IsSecret") return Type::Flag;
    if (key == u"Bottom" || key == u"Ceiling" || key == u"Title" || key == u"AudioEnv")
        return Type::Text;
    // The remaining keys of the list are numbers, for example "Visibility" and "Lighting".
    return Keys().contains(key) ? Type::Number : Type::Text;
}

QString ValueText(const Sector& s, const QString& key) {
    const Weather& w = s.Weather;
    if (key == u"WeatherTemperature") return QString::number(w.WeatherTemperature);
    // Kind 1 is read as rain and kind 2 as snow. For example, kind 2 with amount 5 shows rain "0"
    // and snow "5".
    if (key == u"WeatherRain")
        return QString::number(w.PrecipitationKind == 1 ? w.PrecipitationAmount : 0);
    if (key == u"WeatherWind") return QString::number(w.WeatherWind);
    if (key == u"WeatherSnow")
        return QString::number(w.PrecipitationKind == 2 ? w.PrecipitationAmount : 0);
    if (key == u"Bottom") return s.Bottom;
    if (key == u"Ceiling") return s.Ceiling;
    if (key == u"Title") return s.Title;
    if (key == u"AudioEnv") return s.AudioEnv;
    if (key == u"Visibility") return QString::number(s.Visibility);
    if (key == u"Lighting") return QString::number(s.Lighting);
    if (key == u"CanEnter") return Conv::flagText(s.CanEnter);
    if (key == u"IsSecret") return Conv::flagText(s.IsSecret);
    // A key that is no row reads as an empty text.
    return {};
}

}  // namespace SectorRows

// ---- checks --------------------------------------------------------------------------------

QString SectorNameProblem(const Sectors& sectors, const QString& name, int self) {
    // Trimming is used only for the test, so a whitespace-only name is refused but an accepted
    // name keeps its spaces.
    if (name.trimmed().isEmpty()) return QStringLiteral("Der Sektorname darf nicht leer sein.");
    if (HasLineBreak(name))
        return QStringLiteral("Der Sektorname darf keinen Zeilenumbruch enthalten.");
    // bad holds the characters the code page cannot store, quoted in the message.
    if (const QString bad = TextCodec::unencodable(name); !bad.isEmpty()) {
        return QStringLiteral(
                   "Der Sektorname enthält Zeichen, die die Info-Datei nicht "
                   "speichern kann: %1")
            .arg(bad);
    }
    // Sectors are 1-based. Skipping self lets sector 3 "Cave" be renamed to "CAVE", while "cave"
    // is refused when another sector is "Cave". The message quotes the existing spelling.
    for (int i = 1; i <= sectors.Count(); ++i) {
        if (i == self) continue;
        const QString& other = sectors.Item(i).Name;
        if (other.compare(name, Qt::CaseInsensitive) == 0)
            return QStringLiteral("Es gibt bereits einen Sektor namens \"%1\".").arg(other);
    }
    return {};
}

QString SectorTextProblem(const QString& text) {
    // Same line-break and code-page checks as for names, but an empty value is allowed.
    if (HasLineBreak(text)) return QStringLiteral("Der Wert darf keinen Zeilenumbruch enthalten.");
    if (const QString bad = TextCodec::unencodable(text); !bad.isEmpty()) {
        return QStringLiteral(
                   "Der Wert enthält Zeichen, die die Info-Datei nicht speichern "
                   "kann: %1")
            .arg(bad);
    }
    return {};
}

// ---- edits ---------------------------------------------------------------------------------

QString SectorEditing::DefaultRemoveText() {
    return QStringLiteral("Standard-Sektor kann nicht gelöscht werden!");
}

QString SectorEditing::DefaultRenameText() {
    return QStringLiteral("Standard-Sektor kann nicht umbenannt werden!");
}

QString SectorEditing::NewNamePrompt() {
    return QStringLiteral("Name des neuen Sektors:");
}

QString SectorEditing::AddTitle() {
    return QStringLiteral("Sektor hinzufügen");
}

QString SectorEditing::RenamePrompt() {
    return QStringLiteral("Neuer Name des Sektors:");
}

QString SectorEditing::RenameTitle() {
    return QStringLiteral("Sektor umbenennen");
}

SectorEditing::SectorEditing(ModMapEdit& state, Prompter& prompter)
    : state_(state), prompter_(prompter) {}

// Loops until a name passes or the user cancels. The first prompt shows the preset, and after a
// refusal it shows the refused answer again so the user can correct it.
std::optional<QString> SectorEditing::AskName(const QString& prompt, const QString& title,
                                              const QString& preset, int self) {
    QString typed = preset;
    for (;;) {
        const std::optional<QString> answer = prompter_.input(prompt, title, typed);
        if (!answer) return std::nullopt;
        Map* map = state_.Document.map();
        // The map is fetched again after each answer; with no map the loop ends as a cancel.
        if (!map) return std::nullopt;
        const QString problem = SectorNameProblem(map->Sectors(), *answer, self);
        if (problem.isEmpty()) return *answer;
        prompter_.message(problem, MsgStyle::Exclamation, title);
        typed = *answer;
    }
}

QString SectorEditing::AddSector() {
    if (!state_.Document.map()) return {};
    // self 0 makes every existing name a clash.
    const std::optional<QString> name = AskName(NewNamePrompt(), AddTitle(), QString(), 0);
    if (!name) return {};
    auto command = MakeAddSector(state_.Document, *name);
    // A factory that yields no command leaves the document untouched and reports nothing added.
    if (!command) return {};
    // release() hands the pointer to Push, so the unique pointer does not delete the command here.
    state_.Document.Push(command.release());
    return *name;
}

bool SectorEditing::RemoveSector(const QString& name) {
    Map* map = state_.Document.map();
    if (!map || name.isEmpty()) return false;
    // Only the exact spelling "default" is refused here.
    if (name == kDefault) {
        prompter_.message(DefaultRemoveText(), MsgStyle::OkOnly, QString());
        return false;
    }
    auto command = MakeRemoveSector(state_.Document, name);
    if (!command) return false;
    state_.Document.Push(command.release());
    return true;
}

QString SectorEditing::RenameSector(const QString& name) {
    Map* map = state_.Document.map();
    if (!map || name.isEmpty()) return {};
    if (name == kDefault) {
        prompter_.message(DefaultRenameText(), MsgStyle::OkOnly, QString());
        return {};
    }
    // The exact name is looked for first; IndexOf is asked only when no sector matches it exactly.
    // A result of 0 means unknown, and nothing happens.
    int self = 0;
    for (int i = 1; i <= map->Sectors().Count() && self == 0; ++i) {
        if (map->Sectors().Item(i).Name == name) self = i;
    }
    if (self == 0) self = map->Sectors().IndexOf(name);
    if (self == 0) return {};
    // The old name is the preset, and self lets it pass unchanged or in another case.
    const std::optional<QString> newName = AskName(RenamePrompt(), RenameTitle(), name, self);
    if (!newName) return {};
    auto command = MakeRenameSector(state_.Document, name, *newName);
    if (!command) return {};
    state_.Document.Push(command.release());
    return *newName;
}

// The sector is found as in RenameSector. after is a copy that takes the new value and is handed
// to the command as the sector's new state.
bool SectorEditing::SetValue(const QString& name, const QString& key, const QString& text) {
    Map* map = state_.Document.map();
    if (!map) return false;
    const Sector* found = nullptr;
    for (int i = 1; i <= map->Sectors().Count() && !found; ++i) {
        if (map->Sectors().Item(i).Name == name) found = &map->Sectors().Item(i);
    }
    if (!found) found = map->Sectors().Find(name);
    // An unknown key or sector is refused without a message.
    if (!found || !SectorRows::Keys().contains(key)) return false;
    Sector after = *found;

    switch (SectorRows::TypeOf(key)) {
        case SectorRows::Type::Number: {
            const std::optional<qint32> n = Conv::parseWholeNumber(text);
            if (!n) {
                prompter_.message(InvalidDataText(), MsgStyle::Exclamation,
                                  QStringLiteral("Fehler"));
                return false;
            }
            Weather& w = after.Weather;
            // Exactly one of these key tests matches, so only the row's own field changes.
            if (key == u"WeatherTemperature") w.WeatherTemperature = *n;
            if (key == u"WeatherWind") w.WeatherWind = *n;
            // A sector holds one precipitation, so the row of the other kind shows 0: taking
            // that 0 as it stands must not wipe the precipitation the sector has.
            if ((key == u"WeatherRain" || key == u"WeatherSnow") &&
                QString::number(*n) != SectorRows::ValueText(*found, key)) {
                // Example: a sector with kind 2 and amount 5. Entering 0 for rain matches the
                // shown "0", so nothing changes. Entering 3 sets kind 1 and amount 3, and the snow
                // row then shows 0.
                w.PrecipitationKind = key == u"WeatherRain" ? 1 : 2;
                w.PrecipitationAmount = *n;
            }
            if (key == u"Visibility") after.Visibility = *n;
            if (key == u"Lighting") after.Lighting = *n;
            break;
        }
        case SectorRows::Type::Flag: {
            const std::optional<bool> flag = Conv::toFlag(text);
            if (!flag) {
                prompter_.message(InvalidDataText(), MsgStyle::Exclamation,
                                  QStringLiteral("Fehler"));
                return false;
            }
            (key == u"CanEnter" ? after.CanEnter : after.IsSecret) = *flag;
            break;
        }
        case SectorRows::Type::Text: {
            if (const QString problem = SectorTextProblem(text); !problem.isEmpty()) {
                prompter_.message(problem, MsgStyle::Exclamation, QStringLiteral("Fehler"));
                return false;
            }
            // The text is stored as typed, untrimmed.
            if (key == u"Bottom") after.Bottom = text;
            if (key == u"Ceiling") after.Ceiling = text;
            if (key == u"Title") after.Title = text;
            if (key == u"AudioEnv") after.AudioEnv = text;
            break;
        }
    }
    auto command =
        MakeSectorValues(state_.Document, found->Name, after, SectorValueText(found->Name, key));
    // Without a command, false is returned and nothing is pushed; CommitValue then restores the
    // row from the sector.
    if (!command) return false;
    state_.Document.Push(command.release());
    return true;
}

}  // namespace mapedit
