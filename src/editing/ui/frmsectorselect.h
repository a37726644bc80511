#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mapedit {

class Sectors;

// "Sektor auswählen": the sector for the selected square or a range, chosen from a drop-down
// list of every sector in list order. "OK" is enabled only while the text names a sector; the
// close box and Escape cancel. "Neuer Sektor..." (shown for a range) adds a sector through the
// sector editor and selects it.
class frmSectorSelect : public QDialog {
    Q_OBJECT
public:
    // addSector: the sector editor's AddSector, the new name or an empty text.
    frmSectorSelect(const Sectors& sectors, std::function<QString()> addSector,
                    QWidget* parent = nullptr);

    // Fills the list from the sectors and shows what is assigned; the text preset as given.
    void Prepare(const QString& square, const QString& preset, bool showNewSector);
    // The sector chosen (its own name, as the list holds it) once "OK" closed the dialog.
    std::optional<QString> Result() const { return result_; }

    void cmdOK_Click();
    void cmdNewSector_Click();

    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* txtMapSquare;
    QLabel* Label3;
    QComboBox* cmbSector;
    QPushButton* cmdOK;
    QPushButton* cmdNewSector;

private:
    void UpdateOK();

    const Sectors& sectors_;
    std::function<QString()> addSector_;
    std::optional<QString> result_;
};

// Shows the dialog modally; the chosen sector, or nullopt when it was cancelled.
std::optional<QString> SelectSector(const Sectors& sectors, const QString& square,
                                    const QString& preset, bool showNewSector,
                                    std::function<QString()> addSector, QWidget* parent);

}  // namespace mapedit
