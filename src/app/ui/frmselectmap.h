#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QPushButton;

namespace mapedit {

// The map-choice dialog of "Öffnen...": lists the maps (info files) of a folder in an editable
// combo box. The caller sets LookWhere, calls Ready, shows it modally and reads SelectedMap,
// which stays empty unless the user confirmed with "OK" or a double click.
class frmSelectMap : public QDialog {
    Q_OBJECT
public:
    explicit frmSelectMap(QWidget* parent = nullptr);

    QString LookWhere;
    QString SelectedMap;

    // Fills cmbMaps with the names of the "*.inf" files in LookWhere.
    void Ready();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdOK_Click();

    QComboBox* cmbMaps_;
    QPushButton* cmdOK_;
};

// Shows frmSelectMap on mapDir and returns the chosen name, or "" when nothing was chosen.
QString SelectMapDialog(QWidget* parent, const QString& mapDir);

}  // namespace mapedit
