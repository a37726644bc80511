#include "document/modmapedit.h"

namespace mapedit {

bool ModMapEdit::IsPlainName(const QString& name) {
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(QChar(0));
}

QString ModMapEdit::MapFolderFor(const QString& name) const {
    if (!IsPlainName(name)) return {};
    return MapDir.isEmpty() ? name : MapDir + u'/' + name;
}

QString ModMapEdit::InfoFileFor(const QString& name) const {
    if (!IsPlainName(name)) return {};
    return (MapDir.isEmpty() ? QString() : MapDir + u'/') + name + QStringLiteral(".inf");
}

QString ModMapEdit::GeoFileFor(const QString& name) const {
    if (!IsPlainName(name)) return {};
    return MapFolderFor(name) + u'/' + name + QStringLiteral(".dat");
}

}  // namespace mapedit
