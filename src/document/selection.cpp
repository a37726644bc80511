/*
 * Writes a square's x and y as the status bar shows them.
 */
#include "document/selection.h"

namespace mapedit {

QString CoordText(qint32 x, qint32 y) {
    return QString::number(x) + QStringLiteral(" - ") + QString::number(y);
}

}  // namespace mapedit
