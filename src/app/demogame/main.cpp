#include <QApplication>

#include "app/ui/demogameapp.h"
#include "toolkit/ui/translations.h"

// orvo-demogame [GAME]: the demo game hosting the editor on a registered game.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvo! Demo"));
    mapedit::InstallGermanQtTranslations(app);
    return mapedit::RunDemoGameApp(app, QApplication::arguments());
}
