#include <QApplication>

#include "app/commandline.h"
#include "app/ui/entryroutine.h"
#include "toolkit/ui/translations.h"

int main(int argc, char** argv) {
    // A subcommand or option runs the command line, which needs no display.
    if (mapedit::WantsCommandLine(argc, argv)) return mapedit::RunCommandLine(argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvo! Map Editor"));
    mapedit::InstallGermanQtTranslations(app);
    return mapedit::RunEditor(app);
}
