/*
 * Lets the user pick one sector by name. Prepare fills the editable combo from the sectors in list
 * order and presets the text; UpdateOK enables OK only while SectorNamed finds the current text;
 * cmdOK_Click stores SectorNamed's result before accepting. SelectSector runs that sequence
 * modally and hands back Result only on acceptance.
 */
#include "editing/ui/frmsectorselect.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "document/map.h"
#include "editing/sectorassign.h"
#include "toolkit/ui/windowposition.h"

namespace mapedit {

frmSectorSelect::frmSectorSelect(const Sectors& sectors, std::function<QString()> addSector,
                                 QWidget* parent)
    : QDialog(parent), sectors_(sectors), addSector_(std::move(addSector)) {
    setObjectName(QStringLiteral("frmSectorSelect"));
    setWindowTitle(QStringLiteral("Sektor auswählen"));
    setModal(true);

    Label1 = new QLabel(
        QStringLiteral("Bitte einen Sektor für das gewählte Kartenfeld auswählen:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Kartenfeld:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtMapSquare = new QLineEdit(this);
    txtMapSquare->setObjectName(QStringLiteral("txtMapSquare"));
    txtMapSquare->setReadOnly(true);
    Label3 = new QLabel(QStringLiteral("Sektor:"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    cmbSector = new QComboBox(this);
    cmbSector->setObjectName(QStringLiteral("cmbSector"));
    // Text may be typed to name a sector, but NoInsert keeps Enter from adding it as an item: only
    // the sectors and names from cmdNewSector_Click enter the list.
    cmbSector->setEditable(true);
    cmbSector->setInsertPolicy(QComboBox::NoInsert);
    cmbSector->setMinimumContentsLength(24);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // OK as default takes Enter; "Neuer Sektor..." is kept from becoming default when it has the
    // focus.
    cmdOK->setDefault(true);
    cmdNewSector = new QPushButton(QStringLiteral("Neuer Sektor..."), this);
    cmdNewSector->setObjectName(QStringLiteral("cmdNewSector"));
    cmdNewSector->setAutoDefault(false);
    cmdNewSector->hide();

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(txtMapSquare, 1, 1);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(cmbSector, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdNewSector);
    buttons->addWidget(cmdOK);
    grid->addLayout(buttons, 3, 0, 1, 2);

    // Every typed character and every selection checks OK again.
    connect(cmbSector, &QComboBox::currentTextChanged, this, [this] { UpdateOK(); });
    connect(cmdOK, &QPushButton::clicked, this, &frmSectorSelect::cmdOK_Click);
    connect(cmdNewSector, &QPushButton::clicked, this, &frmSectorSelect::cmdNewSector_Click);
    UpdateOK();
}

void frmSectorSelect::Prepare(const QString& square, const QString& preset, bool showNewSector) {
    txtMapSquare->setText(square);
    cmbSector->clear();
    for (int i = 1; i <= sectors_.Count(); ++i) cmbSector->addItem(sectors_.Item(i).Name);
    // An exact, case-sensitive match selects that item; otherwise no item is current and the
    // preset stays as typed text, and OK then depends on what SectorNamed makes of it.
    const int found = cmbSector->findText(preset, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (found >= 0) {
        cmbSector->setCurrentIndex(found);
    } else {
        cmbSector->setCurrentIndex(-1);
        cmbSector->setEditText(preset);
    }
    cmdNewSector->setVisible(showNewSector);
    UpdateOK();
}

void frmSectorSelect::UpdateOK() {
    cmdOK->setEnabled(SectorNamed(sectors_, cmbSector->currentText()).has_value());
}

void frmSectorSelect::cmdOK_Click() {
    // The result is SectorNamed's value rather than the typed text; the check is repeated because
    // the handler is public and may be called while OK is disabled.
    result_ = SectorNamed(sectors_, cmbSector->currentText());
    if (!result_) return;
    accept();
}

void frmSectorSelect::cmdNewSector_Click() {
    // No callback, or an empty name from it, means nothing was added. Selecting the appended item
    // raises currentTextChanged, so UpdateOK runs before OK takes the focus.
    const QString name = addSector_ ? addSector_() : QString();
    if (name.isEmpty()) return;
    cmbSector->addItem(name);
    cmbSector->setCurrentIndex(cmbSector->count() - 1);
    cmdOK->setFocus();
}

std::optional<QString> SelectSector(const Sectors& sectors, const QString& square,
                                    const QString& preset, bool showNewSector,
                                    std::function<QString()> addSector, QWidget* parent) {
    frmSectorSelect dialog(sectors, std::move(addSector), parent);
    dialog.Prepare(square, preset, showNewSector);
    // Sized to its contents first so KeepOnScreen checks the final size.
    dialog.adjustSize();
    KeepOnScreen(dialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Result();
}

}  // namespace mapedit
