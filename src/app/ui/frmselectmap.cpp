/*
 * Asks for a map name from an editable list of the maps found in a folder. SelectMapDialog sets
 * LookWhere before Ready fills the list, then runs the dialog modally and returns SelectedMap.
 * Only OK or a double click in the text field sets SelectedMap.
 */
#include "app/ui/frmselectmap.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "app/mapmenucontroller.h"

namespace mapedit {

frmSelectMap::frmSelectMap(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSelectMap"));
    setWindowTitle(QStringLiteral("Karte auswählen"));

    cmbMaps_ = new QComboBox(this);
    cmbMaps_->setObjectName(QStringLiteral("cmbMaps"));
    cmbMaps_->setEditable(true);  // a name may also be typed
    // Typed names are not added to the list; they are read back through currentText.
    cmbMaps_->setInsertPolicy(QComboBox::NoInsert);
    cmbMaps_->setMinimumWidth(220);
    cmbMaps_->lineEdit()->installEventFilter(this);

    cmdOK_ = new QPushButton(QStringLiteral("OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setDefault(true);
    connect(cmdOK_, &QPushButton::clicked, this, &frmSelectMap::cmdOK_Click);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(cmbMaps_, 1);
    layout->addWidget(cmdOK_);
}

void frmSelectMap::Ready() {
    cmbMaps_->clear();
    cmbMaps_->addItems(ListMapNames(LookWhere));
}

void frmSelectMap::cmdOK_Click() {
    SelectedMap = cmbMaps_->currentText();
    accept();
}

bool frmSelectMap::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cmbMaps_->lineEdit() && event->type() == QEvent::MouseButtonDblClick) {
        cmdOK_Click();
        // The double click is consumed so the line edit does not also select a word.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

QString SelectMapDialog(QWidget* parent, const QString& mapDir) {
    frmSelectMap dialog(parent);
    dialog.LookWhere = mapDir;
    dialog.Ready();
    dialog.exec();
    return dialog.SelectedMap;
}

}  // namespace mapedit
