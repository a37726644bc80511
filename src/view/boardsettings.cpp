/*
 * Reads and writes the board display options as text values in one application section of the
 * settings store. Every read goes through Get, which returns a control-character marker for keys
 * never written. That lets a missing key be told apart from an empty or unreadable value.
 */
#include "view/boardsettings.h"

#include "toolkit/conv.h"
#include "toolkit/settingskeys.h"
#include "toolkit/settingsstore.h"

namespace mapedit {

namespace {

const QString kShowObjects = QStringLiteral("ShowObjects");
const QString kShowLevelBelow = QStringLiteral("ShowLevelBelow");
const QString kShowGrid = QStringLiteral("ShowGrid");
const QString kBoardWallWidth = QStringLiteral("BoardWallWidth");
// No stored value holds a control character: a value read as this was never written.
const QString kAbsent = QStringLiteral("\x01");

QString Get(const SettingsStore& store, const QString& key) {
    return store.get(QString::fromLatin1(SettingsKeys::kApp),
                     QString::fromLatin1(SettingsKeys::kSection), key, kAbsent);
}

bool Set(SettingsStore& store, const QString& key, const QString& value) {
    return store.set(QString::fromLatin1(SettingsKeys::kApp),
                     QString::fromLatin1(SettingsKeys::kSection), key, value);
}

// A missing key yields the given default; a value that is present but that Conv::toFlag cannot
// read counts as off.
bool Flag(const SettingsStore& store, const QString& key, bool absent) {
    const QString text = Get(store, key);
    if (text == kAbsent) return absent;
    return Conv::toFlag(text).value_or(false);
}

}  // namespace

BoardOptions ReadBoardOptions(const SettingsStore& store) {
    BoardOptions options;
    options.ShowObjects = Flag(store, kShowObjects, false);
    options.ShowLevelBelow = Flag(store, kShowLevelBelow, false);
    // A configuration counts as new only when both the selected-field and the sector-colour keys
    // are missing. Only then does a missing grid flag default to on.
    const bool newConfiguration =
        Get(store, QString::fromLatin1(SettingsKeys::kMarkSelectedField)) == kAbsent &&
        Get(store, QString::fromLatin1(SettingsKeys::kSectorColors)) == kAbsent;
    options.ShowGrid = Flag(store, kShowGrid, newConfiguration);
    // Unparsable text gives 1, and numbers outside 1–3 also fall back to 1: "5" reads as 1, "2" as
    // 2.
    const qint32 width = Conv::toWholeInt32(Get(store, kBoardWallWidth)).value_or(1);
    options.WallWidth = width >= 1 && width <= 3 ? width : 1;
    return options;
}

bool WriteBoardOptions(SettingsStore& store, const BoardOptions& options) {
    // Each value is written even after one failed, so as much as can be kept is.
    bool ok = Set(store, kShowObjects, Conv::flagText(options.ShowObjects));
    ok = Set(store, kShowLevelBelow, Conv::flagText(options.ShowLevelBelow)) && ok;
    ok = Set(store, kShowGrid, Conv::flagText(options.ShowGrid)) && ok;
    ok = Set(store, kBoardWallWidth, QString::number(options.WallWidth)) && ok;
    return ok;
}

}  // namespace mapedit
