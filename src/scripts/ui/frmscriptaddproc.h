#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace mapedit {

struct ModMapEdit;
struct Platform;

// "Skriptprozedur hinzufügen": the object type, object and event of a new event procedure,
// whose empty frame OK appends to the open map's script before opening it in the text editor.
// The lists come afresh from the resource folder's event list and descriptions; while a game
// hosts the editor, the objects of type "map" are the game's maps.
class frmScriptAddProc : public QDialog {
    Q_OBJECT
public:
    frmScriptAddProc(ModMapEdit& state, Platform& platform, QWidget* parent = nullptr);

    void UpdateObjectTypes();
    void UpdateObjects();
    void UpdateEvents();
    void UpdateEvent();

    QString EventsFile;
    QString EventDescFile;
    QString ProcParams;  // the parameter list of the chosen event

    QComboBox& cmbObjectType() { return *cmbObjectType_; }
    QComboBox& cmbObject() { return *cmbObject_; }
    QComboBox& cmbEvent() { return *cmbEvent_; }
    QPlainTextEdit& txtDesc() { return *txtDesc_; }

private:
    void cmdOK_Click();

    ModMapEdit& state_;
    Platform& platform_;
    QComboBox* cmbObjectType_;
    QComboBox* cmbObject_;
    QComboBox* cmbEvent_;
    QPlainTextEdit* txtDesc_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
};

}  // namespace mapedit
