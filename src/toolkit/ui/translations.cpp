/*
 * Installs the German Qt translation once per application. The translator is marked by objectName
 * so that a later call finds it as a direct child and returns true without loading again.
 */
#include "toolkit/ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace mapedit {

bool InstallGermanQtTranslations(QCoreApplication& app) {
    static constexpr char kName[] = "mapedit-qtbase-de";
    if (app.findChild<QTranslator*>(QLatin1String(kName), Qt::FindDirectChildrenOnly)) {
        return true;
    }
    auto* translator = new QTranslator(&app);
    translator->setObjectName(QLatin1String(kName));
    if (!translator->load(QStringLiteral("qtbase_de"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

}  // namespace mapedit
