/*
 * Turns errno values into German messages for the user, with several codes sharing one text, and
 * puts a file's path in front of them.
 */
#include "toolkit/syserror.h"

#include <cerrno>

namespace mapedit {

QString SystemErrorText(int error) {
    switch (error) {
        case ENOSPC:
            return QStringLiteral("Nicht genügend Speicherplatz");
        case EDQUOT:
            return QStringLiteral("Speicherkontingent überschritten");
        case EACCES:
        case EPERM:
            return QStringLiteral("Zugriff verweigert");
        case EROFS:
            return QStringLiteral("Der Datenträger ist schreibgeschützt");
        case ENOENT:
            return QStringLiteral("Datei oder Ordner nicht gefunden");
        case ENOTDIR:
            return QStringLiteral("Ein Teil des Pfades ist kein Ordner");
        case EISDIR:
            return QStringLiteral("Ein Ordner steht an Stelle der Datei");
        case ENAMETOOLONG:
            return QStringLiteral("Der Dateiname ist zu lang");
        case EEXIST:
            return QStringLiteral("Die Datei existiert bereits");
        case EIO:
            return QStringLiteral("Ein-/Ausgabefehler des Datenträgers");
        case EBUSY:
        case ETXTBSY:
            return QStringLiteral("Die Datei ist in Benutzung");
        case EMFILE:
        case ENFILE:
            return QStringLiteral("Zu viele offene Dateien");
        case EFBIG:
            return QStringLiteral("Die Datei ist zu groß");
        case EXDEV:
            return QStringLiteral("Verschieben zwischen Datenträgern ist nicht möglich");
        case ELOOP:
            return QStringLiteral("Zu viele symbolische Verknüpfungen");
        case ENOTEMPTY:
            return QStringLiteral("Der Ordner ist nicht leer");
        case ENOMEM:
            return QStringLiteral("Nicht genügend Arbeitsspeicher");
        // Zero gets its own text instead of "Systemfehler 0".
        case 0:
            return QStringLiteral("Unbekannter Fehler");
        default:
            // Any unlisted code shows its number, e.g. 9999 gives "Systemfehler 9999".
            return QStringLiteral("Systemfehler %1").arg(error);
    }
}

// For "/maps/a.map" and ENOSPC this gives "/maps/a.map: Nicht genügend Speicherplatz".
QString SystemErrorFor(const QString& path, int error) {
    return path + QStringLiteral(": ") + SystemErrorText(error);
}

QString SystemErrorFor(const QString& path) {
    // errno is read as the argument, before any string work in the call, so calling this right
    // after the failed call keeps its value.
    return SystemErrorFor(path, errno);
}

}  // namespace mapedit
