/*
 * Turns a catalogue's classes of one kind into the browser's nodes. Each class's key, and for
 * creatures, items and sprites also its title, is read from the engine object or from the class
 * file. An empty key falls back to the name derived from the file name. The node's text and
 * picture key are built from these, and the drag text later cuts the key back out of the node
 * text.
 */
#include "catalogue/classbrowser.h"

#include "catalogue/classcatalogue.h"
#include "toolkit/atomicfile.h"
#include "toolkit/filetools.h"
#include "toolkit/inifile.h"

namespace mapedit::ClassBrowser {

namespace {

struct ClassSettings {
    QString key;
    QString title;
};

// Key and title of a class. A class file is read once for both; a file that cannot be read
// has neither.
ClassSettings ReadSettings(const ClassRef& ref, bool withTitle) {
    // Engine objects are asked through GetClassSetting; the title is fetched only when withTitle
    // is set.
    if (ref.IsEngineObject()) {
        return {GetClassSetting(ref, QStringLiteral("Key"), QString()),
                withTitle ? GetClassSetting(ref, QStringLiteral("Title"), QString()) : QString()};
    }
    QByteArray bytes;
    // An unreadable file yields an empty key and title, so its node shows the derived name.
    if (!AtomicFile::read(ref.File, &bytes)) return {};
    const IniFile ini = IniFile::parse(bytes);
    ClassSettings settings;
    settings.key = ini.flatValue(QStringLiteral("Key")).value_or(QString());
    if (withTitle) settings.title = ini.flatValue(QStringLiteral("Title")).value_or(QString());
    return settings;
}

}  // namespace

QString DerivedName(const QString& file, ClassKind kind) {
    const int prefix = static_cast<int>(qstrlen(KindInfo(kind).filePrefix));
    // The last 4 characters (".inf") and then the prefix's length are cut away. For example, a
    // floor file ".../b_grass.inf" with prefix "b_" gives "grass".
    return FileTools::TextAfter(FileTools::CutRight(FileTools::FileNameOf(file), 4), prefix);
}

QList<ClassNode> Nodes(const ClassCatalogue& catalogue, ClassKind kind, bool forList) {
    const QString letter = QLatin1String(KindInfo(kind).pictureLetter);
    const bool titled =
        kind == ClassKind::Creature || kind == ClassKind::Item || kind == ClassKind::Sprite;
    const ClassList& entries = catalogue.List(kind);
    QList<ClassNode> nodes;
    nodes.reserve(entries.Count());
    for (const ClassRef& entry : entries) {
        const ClassSettings settings = ReadSettings(entry, titled);
        const QString file = GetClassSourceFile(entry);
        ClassNode node;
        node.tag = file;
        if (titled) {
            // Titled classes show the derived name without brackets when the key is empty,
            // followed by six blanks and the bracketed title.
            const QString name = settings.key.isEmpty() ? DerivedName(file, kind) : settings.key;
            node.text = name + QStringLiteral("      (") + settings.title + u')';
            node.imageKey = ClassPictureKey(letter, settings.key);
        } else {
            node.text =
                settings.key.isEmpty() ? u'(' + DerivedName(file, kind) + u')' : settings.key;
            // In the tree the picture key always uses the class key. In the list it uses the shown
            // text, so an unkeyed floor "(grass)" gets the picture key "b_(grass)".
            node.imageKey = ClassPictureKey(letter, forList ? node.text : settings.key);
        }
        nodes.append(std::move(node));
    }
    return nodes;
}

QString DragText(const QString& nodeText) {
    const qsizetype blank = nodeText.indexOf(u' ');
    // For example, "troll      (Troll)" gives "troll"; a text without blanks is returned whole.
    return blank < 0 ? nodeText : nodeText.left(blank);
}

}  // namespace mapedit::ClassBrowser
