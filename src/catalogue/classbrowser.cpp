#include "catalogue/classbrowser.h"

#include "catalogue/classcatalogue.h"
#include "toolkit/atomicfile.h"
#include "toolkit/filetools.h"
#include "toolkit/inifile.h"

namespace mapedit::ClassBrowser {

namespace {

const QStringList& ListOf(const ClassCatalogue& catalogue, ClassKind kind) {
    switch (kind) {
        case ClassKind::Bottom:
            return catalogue.Bottoms;
        case ClassKind::Ceiling:
            return catalogue.Ceilings;
        case ClassKind::Human:
            return catalogue.HClasses;
        case ClassKind::Creature:
            return catalogue.CClasses;
        case ClassKind::Item:
            return catalogue.IClasses;
        case ClassKind::Sprite:
            break;
    }
    return catalogue.SClasses;
}

struct ClassSettings {
    QString key;
    QString title;
};

// Key and title from one read of the class file; a file that cannot be read has neither.
ClassSettings ReadSettings(const QString& file, bool withTitle) {
    QByteArray bytes;
    if (!AtomicFile::read(file, &bytes)) return {};
    const IniFile ini = IniFile::parse(bytes);
    ClassSettings settings;
    settings.key = ini.flatValue(QStringLiteral("Key")).value_or(QString());
    if (withTitle) settings.title = ini.flatValue(QStringLiteral("Title")).value_or(QString());
    return settings;
}

}  // namespace

QString DerivedName(const QString& file, ClassKind kind) {
    const int prefix = static_cast<int>(qstrlen(BrowserKind(kind).filePrefix));
    return FileTools::TextAfter(FileTools::CutRight(FileTools::FileNameOf(file), 4), prefix);
}

QList<ClassNode> Nodes(const ClassCatalogue& catalogue, ClassKind kind, bool forList) {
    const BrowserKindInfo& info = BrowserKind(kind);
    const QString letter = QLatin1String(info.pictureLetter) + u'_';
    const bool titled =
        kind == ClassKind::Creature || kind == ClassKind::Item || kind == ClassKind::Sprite;
    const QStringList& entries = ListOf(catalogue, kind);
    QList<ClassNode> nodes;
    nodes.reserve(entries.size());
    for (const QString& entry : entries) {
        const ClassSettings settings = ReadSettings(entry, titled);
        ClassNode node;
        node.tag = entry;
        if (titled) {
            const QString name = settings.key.isEmpty() ? DerivedName(entry, kind) : settings.key;
            node.text = name + QStringLiteral("      (") + settings.title + u')';
            node.imageKey = letter + settings.key;
        } else {
            node.text =
                settings.key.isEmpty() ? u'(' + DerivedName(entry, kind) + u')' : settings.key;
            node.imageKey = letter + (forList ? node.text : settings.key);
        }
        nodes.append(std::move(node));
    }
    return nodes;
}

QString DragText(const QString& nodeText) {
    const qsizetype blank = nodeText.indexOf(u' ');
    return blank < 0 ? nodeText : nodeText.left(blank);
}

}  // namespace mapedit::ClassBrowser
