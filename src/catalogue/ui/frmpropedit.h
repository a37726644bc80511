#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "catalogue/propsetting.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace mapedit {

class Prompter;
struct ModMapEdit;

// The property editor: one setting at a time of a class file (file mode, each saved value
// written at once) or of a live object (object mode, the values assigned when it is left). What
// settings there are comes from the description file ResPath + "/" + ObjType + "props.txt".
//
// Callers make one, set its caption, call one Init method, exec() it and then Unload() it,
// which runs Leave. The close box only hides the dialog. Values with a line break, and in object
// mode "bool" and "int" values the type cannot take, are refused with "Ungültige Daten."; so is
// a class key that cannot be a file name in file mode, and a value with characters that
// Windows-1252 cannot hold (TextCodec::refusal names them). A refused value stays in the box.
class frmPropEdit : public QDialog {
    Q_OBJECT
public:
    frmPropEdit(ModMapEdit& state, Prompter& prompter, QWidget* parent = nullptr);
    ~frmPropEdit() override;

    // With AutoSaveChanges a file that is gone is reported (ReportMissingClassFile) and the
    // dialog shows no settings: nothing is written.
    void InitFromFile(const QString& FileName, const QString& INISection, const QString& ObjType,
                      bool AutoSaveChanges);
    // Obj stays the caller's; it must outlive the dialog's Unload. While an engine hosts the
    // editor and ObjType is "hc", "cc", "ic" or "sc", the catalogue's class object of that
    // key is edited instead.
    void InitFromObject(PropertyObject& Obj, const QString& ObjType, const QString& Key);
    void UpdVal();
    // Applies and persists what was saved; runs once, from Unload (or the destructor).
    void Leave();
    void Unload();
    QString GetValue(const QString& PropKey) const;

    QString EditFile() const { return EditFile_; }
    QString EditKey() const { return EditKey_; }
    bool Changed() const { return Changed_; }
    bool KeyChanged() const { return KeyChanged_; }
    const QList<PropSetting>& PropSettings() const { return PropSettings_; }

    static QString InvalidDataText() { return QStringLiteral("Ungültige Daten."); }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Reads the description file; false (after the message) when it is missing.
    bool ReadDescriptions(const QString& ObjType);
    void cmdSave_Click();
    // Why text cannot be saved into setting i (the message to show); empty when it can.
    QString Problem(int i, const QString& text) const;
    void ClearState();

    ModMapEdit& state_;
    Prompter& prompter_;

    QStringList PropLabels;
    QStringList PropNames;
    QStringList PropDescriptions;
    QStringList PropDefaults;
    QList<PropSetting> PropSettings_;
    QStringList PropTypes;
    QString EditFile_;
    PropertyObject* EditObject_ = nullptr;
    std::unique_ptr<PropertyObject> ownObject_;  // the catalogue's class object, when hosted
    QString EditKey_;
    bool Changed_ = false;
    bool KeyChanged_ = false;
    bool AutoSaveChanges_ = false;
    bool left_ = false;

    QGroupBox* Frame1_;
    QLabel* lblPropName_;
    QComboBox* cmbProperty_;
    QPlainTextEdit* txtDesc_;
    QGroupBox* fraValue_;
    QLineEdit* txtValue_;
    QPushButton* cmdSave_;
};

// "Die Klassendatei "<file>" wurde nicht gefunden. ...", title "Fehler": a class whose file was
// deleted after the catalogue was loaded is opened.
void ReportMissingClassFile(Prompter& prompter, const QString& file);

}  // namespace mapedit
