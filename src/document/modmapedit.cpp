#include "document/modmapedit.h"

#include "toolkit/filetools.h"

namespace mapedit {

bool ModMapEdit::IsPlainName(const QString& name) {
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(QChar(0));
}

QString ModMapEdit::MapFolderFor(const QString& name) const {
    if (!IsPlainName(name)) return {};
    return FileTools::FindAnyCase(MapDir, name);
}

QString ModMapEdit::InfoFileFor(const QString& name) const {
    if (!IsPlainName(name)) return {};
    return FileTools::FindAnyCase(MapDir, name + QStringLiteral(".inf"));
}

QString ModMapEdit::GeoFileFor(const QString& name) const {
    if (!IsPlainName(name)) return {};
    return FileTools::FindAnyCase(MapFolderFor(name), name + QStringLiteral(".dat"));
}

}  // namespace mapedit
