/*
 * Builds the demo game's class manager dialog. It has one top-level tree node per package name,
 * with one row per class object under it, read through the object's Key and Title properties, and
 * a Close button that rejects the dialog.
 */
#include "app/ui/frmclassmgr.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/demogame.h"
#include "toolkit/ui/windowposition.h"

namespace mapedit {

frmClassMgr::frmClassMgr(const DemoGame& game, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmClassMgr"));
    setWindowTitle(QStringLiteral("Klassen-Manager - ") + game.GameKey());
    resize(420, 480);
    trvClasses_ = new QTreeWidget(this);
    trvClasses_->setObjectName(QStringLiteral("trvClasses"));
    trvClasses_->setHeaderHidden(true);
    for (const QString& package : DemoGame::PackageNames()) {
        auto* node = new QTreeWidgetItem(trvClasses_, {package});
        for (QObject* object : game.Package(package)) {
            QString text = object->property("Key").toString();
            const QString title = object->property("Title").toString();
            // A class with an empty Title shows its key alone.
            if (!title.isEmpty()) text += QStringLiteral(" - ") + title;
            new QTreeWidgetItem(node, {text});
        }
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close emits rejected, so exec returns in the modal case and the window closes otherwise.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(trvClasses_);
    layout->addWidget(buttons);
    KeepOnScreen(*this);
}

}  // namespace mapedit
