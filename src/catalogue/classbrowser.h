#pragma once

#include <QList>
#include <QString>

#include "catalogue/classfiles.h"

namespace mapedit {

// One class as the browser shows it: a child of the tree or an item of the large-icon list.
struct ClassNode {
    QString text;      // key, "(derived name)", or key + six blanks + "(title)"
    QString tag;       // the class's source file
    QString imageKey;  // its picture: picture letter + "_" + class key
};

// The browser's view of the catalogue, built without widgets so that both views share it.
namespace ClassBrowser {

// The file name without folder, without ".inf" and without the kind's prefix ("b_", "hc_").
QString DerivedName(const QString& file, ClassKind kind);

// The classes of one kind in catalogue order, with the texts and picture keys of the tree.
// forList gives the picture keys of the large-icon list instead: floors and humans there use
// the shown text after the letter (the key, or the bracketed derived name).
QList<ClassNode> Nodes(const ClassCatalogue& catalogue, ClassKind kind, bool forList = false);

// The text a dragged class carries: its node text up to the first blank (the class key).
QString DragText(const QString& nodeText);

}  // namespace ClassBrowser

}  // namespace mapedit
