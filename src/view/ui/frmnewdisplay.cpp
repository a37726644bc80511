/*
 * Builds the dialog for a new graphic view in code: three combo boxes and a name field, each with
 * a buddy label, in a grid, and OK and Cancel right-aligned in the last row. Both buttons set
 * Apply and hide the dialog, which also ends a running exec, instead of calling accept. Closing
 * the window or Escape goes through reject, which clears Apply. The caller runs the dialog, then
 * reads Apply and the controls.
 */
#include "view/ui/frmnewdisplay.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace mapedit {

namespace {

QLabel* Label(const char* name, const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(buddy);
    return label;
}

}  // namespace

frmNewDisplay::frmNewDisplay(const QStringList& engines, bool engineLoaded, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmNewDisplay"));
    setWindowTitle(QStringLiteral("Neue grafische Ansicht"));
    setModal(true);

    cmbEngine_ = new QComboBox(this);
    cmbEngine_->setObjectName(QStringLiteral("cmbEngine"));
    // With an engine loaded only the placeholder is listed and the box is disabled, so its text is
    // no engine name; the caller reads it only when no engine is loaded.
    if (engineLoaded) {
        cmbEngine_->addItem(QStringLiteral("(Engine bereits geladen)"));
        cmbEngine_->setEnabled(false);
    } else {
        cmbEngine_->addItems(engines);
    }
    // With an empty engine list the index stays -1 and the current text is empty.
    cmbEngine_->setCurrentIndex(0);

    cmbViewMode_ = new QComboBox(this);
    cmbViewMode_->setObjectName(QStringLiteral("cmbViewMode"));
    // The caller adds one to the index: 0 gives view mode 1 (2D), 1 gives mode 2 (3D); the style
    // box maps the same way to 1 standard or 2 mini map.
    cmbViewMode_->addItems({QStringLiteral("2D Modus"), QStringLiteral("3D Modus")});
    cmbViewMode_->setCurrentIndex(0);

    cmbViewStyle_ = new QComboBox(this);
    cmbViewStyle_->setObjectName(QStringLiteral("cmbViewStyle"));
    cmbViewStyle_->addItems({QStringLiteral("Standard"), QStringLiteral("Mini-Karte")});
    cmbViewStyle_->setCurrentIndex(0);

    // The default name becomes the new window's title unless the user changes it.
    txtDisplayName_ = new QLineEdit(QStringLiteral("Grafische Ansicht"), this);
    txtDisplayName_->setObjectName(QStringLiteral("txtDisplayName"));

    cmdOK_ = new QPushButton(QStringLiteral("OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setDefault(true);
    cmdCancel_ = new QPushButton(QStringLiteral("Abbrechen"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdOK_, &QPushButton::clicked, this, &frmNewDisplay::cmdOK_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmNewDisplay::cmdCancel_Click);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label("lblEngine", QStringLiteral("Grafikengine:"), cmbEngine_, this), 0, 0);
    grid->addWidget(cmbEngine_, 0, 1);
    grid->addWidget(Label("lblViewMode", QStringLiteral("Sichtmodus:"), cmbViewMode_, this), 1, 0);
    grid->addWidget(cmbViewMode_, 1, 1);
    grid->addWidget(Label("lblViewStyle", QStringLiteral("Ansichtsstil:"), cmbViewStyle_, this), 2,
                    0);
    grid->addWidget(cmbViewStyle_, 2, 1);
    grid->addWidget(Label("lblDisplayName", QStringLiteral("Fenstername:"), txtDisplayName_, this),
                    3, 0);
    grid->addWidget(txtDisplayName_, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    // The button row spans both columns, the stretch pushing the buttons to the right.
    grid->addLayout(buttons, 4, 0, 1, 2);
}

void frmNewDisplay::cmdOK_Click() {
    Apply = true;
    hide();
}

void frmNewDisplay::cmdCancel_Click() {
    Apply = false;
    hide();
}

// Apply is cleared before the base reject hides the dialog, so a close after an earlier OK still
// reads as cancelled.
void frmNewDisplay::reject() {
    Apply = false;
    QDialog::reject();
}

}  // namespace mapedit
