#include "app/about.h"

#include <QStringList>

#include "toolkit/prompter.h"
#include "version.h"

namespace mapedit {

QString AboutText(const QString& gameKey) {
    const QString version = QStringLiteral("%1.%2.%3")
                                .arg(MAPEDIT_VERSION_MAJOR)
                                .arg(MAPEDIT_VERSION_MINOR)
                                .arg(MAPEDIT_VERSION_PATCH);
    // Six lines; the last two are empty, which leaves a blank line under the game.
    const QStringList lines = {
        QStringLiteral("Orvo!Engine Map Editor (Karten-Editor)"),
        QString(),
        QStringLiteral("Version: ") + version,
        QStringLiteral("Game: ") + gameKey,
        QString(),
        QString(),
    };
    return lines.join(QStringLiteral("\r\n"));
}

void ShowAbout(Prompter& prompter, const QString& gameKey) {
    prompter.message(AboutText(gameKey), MsgStyle::Information, QStringLiteral("Info"));
}

}  // namespace mapedit
