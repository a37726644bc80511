#pragma once

class QCoreApplication;

namespace mapedit {

// Installs Qt's own German texts (qtbase_de from Qt's translations folder), so that standard
// buttons read "Ja", "Nein", "Abbrechen". False when the translation file could not be loaded;
// Qt's buttons then stay English. Installing twice does nothing more.
bool InstallGermanQtTranslations(QCoreApplication& app);

}  // namespace mapedit
