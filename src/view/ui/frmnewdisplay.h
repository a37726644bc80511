#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace mapedit {

// "Neue grafische Ansicht": the engine, view mode, view style and name of a new graphic view.
// "OK" and "Abbrechen" set Apply and hide the dialog; the caller reads the controls after.
class frmNewDisplay : public QDialog {
    Q_OBJECT
public:
    // engines: the engine names, the first selected; with engineLoaded the list shows only
    // "(Engine bereits geladen)" and is disabled, since the loaded engine makes the view.
    frmNewDisplay(const QStringList& engines, bool engineLoaded, QWidget* parent = nullptr);

    bool Apply = false;

    QComboBox* cmbEngine() const { return cmbEngine_; }
    QComboBox* cmbViewMode() const { return cmbViewMode_; }
    QComboBox* cmbViewStyle() const { return cmbViewStyle_; }
    QLineEdit* txtDisplayName() const { return txtDisplayName_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    // The window's close box answers as "Abbrechen" does.
    void reject() override;

private:
    QComboBox* cmbEngine_;
    QComboBox* cmbViewMode_;
    QComboBox* cmbViewStyle_;
    QLineEdit* txtDisplayName_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
};

}  // namespace mapedit
