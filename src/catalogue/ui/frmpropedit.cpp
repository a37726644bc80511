/*
 * Edits the settings of a class file or of a live object one at a time, using a description file
 * that lists each setting's name, label, description, default and type. An Init method fills
 * PropSettings_ and the parallel string lists, which share one index with the combo box entries.
 * UpdVal shows the selected setting, and cmdSave_Click checks the box text with Problem before
 * storing it through PropSetting::SetValue. Leave, run once from Unload or the destructor, assigns
 * every value to the object; in file mode after a key change it renames the class file and
 * refreshes the classes. ClearState then resets the edit state.
 */
#include "catalogue/ui/frmpropedit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalogue/classcatalogue.h"
#include "catalogue/propdescriptions.h"
#include "document/modmapedit.h"
#include "toolkit/conv.h"
#include "toolkit/filetools.h"
#include "toolkit/prompter.h"
#include "toolkit/textcodec.h"
#include "toolkit/ui/windowposition.h"

namespace mapedit {

namespace {

// Asked before a key setting is saved. Any answer but Yes keeps the old key.
const char* const kKeyQuestion =
    "Bedenken Sie:\r\nWenn Sie den Schlüssel (Key) einer Klasse ändern, werden alle Instanzen "
    "der Klasse, die sich auf irgendeiner Karte befinden, nicht mehr funktionieren! Sie müssen "
    "diese Objekte dann manuell entfernen oder die Klasse aktualisieren.\r\n\r\nMöchten Sie "
    "fortfahren?";
// Shown by Leave when the renamed class file's name is already taken in any case.
const char* const kRenameExists =
    "Die Datei konnte nicht umbenannt werden, da eine Datei mit dem neuen Namen bereits "
    "existiert. Möglicherweise existiert auch eine Klasse mit diesem Namen schon, was zu "
    "Konflikten führt. Sie sollten dies überprüfen.";

bool IsKeySetting(const QString& name) {
    // Setting names compare without case, so "Key" and "KEY" both count.
    return name.toLower() == u"key";
}

}  // namespace

void ReportMissingClassFile(Prompter& prompter, const QString& file) {
    prompter.message(QStringLiteral("Die Klassendatei \"") + file +
                         QStringLiteral("\" wurde nicht gefunden. Die Klasse wurde "
                                        "möglicherweise gelöscht."),
                     MsgStyle::OkOnly | MsgStyle::Exclamation, QStringLiteral("Fehler"));
}

frmPropEdit::frmPropEdit(ModMapEdit& state, Prompter& prompter, QWidget* parent)
    : QDialog(parent), state_(state), prompter_(prompter) {
    setObjectName(QStringLiteral("frmPropEdit"));
    setWindowTitle(QStringLiteral("Eigenschaften bearbeiten"));
    setModal(true);

    Frame1_ = new QGroupBox(QStringLiteral("Eigenschaft"), this);
    Frame1_->setObjectName(QStringLiteral("Frame1"));
    auto* label1 = new QLabel(QStringLiteral("Name:"), Frame1_);
    label1->setObjectName(QStringLiteral("Label1"));
    lblPropName_ = new QLabel(Frame1_);
    lblPropName_->setObjectName(QStringLiteral("lblPropName"));
    cmbProperty_ = new QComboBox(Frame1_);
    cmbProperty_->setObjectName(QStringLiteral("cmbProperty"));
    auto* label2 = new QLabel(QStringLiteral("Beschreibung:"), Frame1_);
    label2->setObjectName(QStringLiteral("Label2"));
    txtDesc_ = new QPlainTextEdit(Frame1_);
    txtDesc_->setObjectName(QStringLiteral("txtDesc"));
    txtDesc_->setReadOnly(true);
    auto* grid = new QGridLayout(Frame1_);
    grid->addWidget(label1, 0, 0);
    grid->addWidget(lblPropName_, 0, 1);
    grid->addWidget(cmbProperty_, 1, 0, 1, 2);
    grid->addWidget(label2, 2, 0, 1, 2);
    grid->addWidget(txtDesc_, 3, 0, 1, 2);

    fraValue_ = new QGroupBox(QStringLiteral("Wert"), this);
    fraValue_->setObjectName(QStringLiteral("fraValue"));
    txtValue_ = new QLineEdit(fraValue_);
    txtValue_->setObjectName(QStringLiteral("txtValue"));
    cmdSave_ = new QPushButton(QStringLiteral("Speichern"), fraValue_);
    cmdSave_->setObjectName(QStringLiteral("cmdSave"));
    // Enter in the value box saves through the event filter, never through a default button.
    cmdSave_->setAutoDefault(false);
    auto* row = new QHBoxLayout(fraValue_);
    row->addWidget(txtValue_, 1);
    row->addWidget(cmdSave_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1_, 1);
    layout->addWidget(fraValue_);
    resize(420, 300);

    // The filter on the value box turns Enter into a click on the save button.
    txtValue_->installEventFilter(this);
    // Any change of the selection shows that setting, whether the user or the program made it.
    connect(cmbProperty_, &QComboBox::currentIndexChanged, this, [this] { UpdVal(); });
    connect(cmdSave_, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    KeepOnScreen(*this);
}

frmPropEdit::~frmPropEdit() {
    // Unloading is what applies the values; a dialog dropped without Unload still does.
    if (!left_) Leave();
}

bool frmPropEdit::ReadDescriptions(const QString& ObjType) {
    // The path of the description file for ObjType comes from PropsFileFor.
    const QString path = PropsFileFor(state_, ObjType);
    const mapedit::PropDescriptions descriptions = ReadPropDescriptions(path);
    if (!descriptions.Found) {
        prompter_.message(QStringLiteral("Prop-file not found: \r\n") + path, MsgStyle::OkOnly,
                          QString());
        return false;
    }
    QStringList entries;
    // Each description line appends to every list in the same order. Index i of PropNames,
    // PropLabels, PropDescriptions, PropDefaults, PropTypes, PropSettings_ and combo entry i
    // therefore all name one setting.
    for (const PropDescription& d : descriptions.Lines) {
        PropNames << d.Name;
        // A setting named "Speed" with label "Tempo" shows as "Speed (Tempo)".
        entries << d.Name + QStringLiteral(" (") + d.Label + u')';
        PropLabels << d.Label;
        PropDescriptions << d.Description;
        PropDefaults << d.Default;
        PropTypes << d.Type;
        PropSetting setting;
        // Only the name and default are set here; InitFromFile adds the file, section and save
        // flag.
        setting.DefaultValue = d.Default;
        setting.Setting = d.Name;
        PropSettings_ << setting;
    }
    cmbProperty_->addItems(entries);
    return true;
}

void frmPropEdit::InitFromFile(const QString& FileName, const QString& INISection,
                               const QString& ObjType, bool AutoSaveChanges) {
    // The flag is stored even on the early return below.
    AutoSaveChanges_ = AutoSaveChanges;
    // Writing through would make a file of defaults in place of one that was deleted.
    if (AutoSaveChanges && !FileTools::FileExists(FileName)) {
        ReportMissingClassFile(prompter_, FileName);
        return;
    }
    if (!ReadDescriptions(ObjType)) return;
    for (PropSetting& s : PropSettings_) {
        s.File = FileName;
        s.Section = INISection;
        s.SaveChanges = AutoSaveChanges;
    }
    // A failed load is reported as a failed write, but the dialog still shows the settings.
    if (!LoadPropSettings(PropSettings_)) {
        prompter_.message(QStringLiteral("Die Datei \"") + FileName +
                              QStringLiteral("\" konnte nicht geschrieben werden."),
                          MsgStyle::OkOnly | MsgStyle::Exclamation, QStringLiteral("Fehler"));
    }
    // EditFile_ is set only after a successful start. After an early return it stays empty, so
    // Leave never writes or renames.
    EditFile_ = FileName;
    // addItems on an empty combo usually leaves index 0 selected already, so no signal fires; the
    // explicit UpdVal shows the first setting either way.
    if (cmbProperty_->count() > 0) cmbProperty_->setCurrentIndex(0);
    UpdVal();
}

void frmPropEdit::InitFromObject(PropertyObject& Obj, const QString& ObjType, const QString& Key) {
    // With no description file there are no settings, but the object still becomes the edit
    // target.
    if (ReadDescriptions(ObjType)) {
        for (int i = 0; i < PropSettings_.size(); ++i) {
            // A property the object lacks keeps an empty value and is skipped when assigned.
            const std::optional<QVariant> value = Obj.Read(PropNames[i]);
            if (!value) continue;
            if (PropTypes[i].toLower() == u"bool") {
                // A bool setting is stored as an integer flag. A bool variant is used directly,
                // other values go through Conv::toFlag, and unreadable text counts as false.
                const bool flag = value->typeId() == QMetaType::Bool
                                      ? value->toBool()
                                      : Conv::toFlag(value->toString()).value_or(false);
                PropSettings_[i].SetInitialValue(FileTools::BoolToInt(flag));
            } else {
                PropSettings_[i].SetInitialValue(*value);
            }
        }
    }
    EditKey_ = Key;
    EditObject_ = &Obj;
    // With an engine attached, a class of a known kind is edited through a wrapper around the
    // catalogue's object, owned by ownObject_. The values shown were still read from Obj.
    if (state_.EngineHooked) {
        const QString kind = ObjType.toLower();
        // Any other ObjType, or a key not in the list, leaves Obj as the target.
        const ClassList* list = kind == u"hc"   ? &CatalogueOf(state_).HClasses
                                : kind == u"cc" ? &CatalogueOf(state_).CClasses
                                : kind == u"ic" ? &CatalogueOf(state_).IClasses
                                : kind == u"sc" ? &CatalogueOf(state_).SClasses
                                                : nullptr;
        const ClassRef* ref = list ? list->Find(Key) : nullptr;
        if (ref && ref->Object) {
            ownObject_ = std::make_unique<LateBoundProperties>(ref->Object);
            EditObject_ = ownObject_.get();
        }
    }
    if (cmbProperty_->count() > 0) cmbProperty_->setCurrentIndex(0);
    UpdVal();
}

void frmPropEdit::UpdVal() {
    const int i = cmbProperty_->currentIndex();
    // Guards the -1 of an empty combo box.
    if (i < 0 || i >= PropSettings_.size()) return;
    lblPropName_->setText(PropLabels[i]);
    txtDesc_->setPlainText(PropDescriptions[i]);
    // A default of "5" gives the title "Wert (Standard = 5)".
    fraValue_->setTitle(PropDefaults[i].isEmpty()
                            ? QStringLiteral("Wert")
                            : QStringLiteral("Wert (Standard = ") + PropDefaults[i] + u')');
    txtValue_->setText(PropSettings_[i].Value().toString());
    // Selecting everything and focusing lets typing replace the current value.
    txtValue_->selectAll();
    txtValue_->setFocus();
    // Resets the "Gespeichert!" text left over from an earlier save.
    cmdSave_->setText(QStringLiteral("Speichern"));
}

QString frmPropEdit::Problem(int i, const QString& text) const {
    // The class file, the map's info file and the engine's class files are all Windows-1252.
    if (const QString refused = TextCodec::refusal(text); !refused.isEmpty()) return refused;
    // A line break would add lines to the file, or a setting to the object.
    if (text.contains(u'\r') || text.contains(u'\n')) return InvalidDataText();
    // The type checks apply only in object mode; a class file takes any text that passes the
    // checks above.
    if (EditObject_) {
        const QString type = PropTypes[i].toLower();
        if (type == u"bool" && !Conv::toFlag(text)) return InvalidDataText();
        if (type == u"int" && !Conv::toWholeInt32(text)) return InvalidDataText();
    }
    // The file-name checks apply only in file mode, where EditFile_ is set.
    if (IsKeySetting(PropNames[i]) && !EditFile_.isEmpty()) {
        // The key names the class file: it must give a file name inside the class folder.
        const QString fileName = FileTools::FileNameOf(EditFile_);
        // The new name keeps the first three characters of the old file name: "cc_wolf.inf" with
        // key "Bear" gives "cc_Bear.inf".
        const QString newName =
            fileName.left(3) + text.trimmed() + u'.' + FileTools::ExtensionOf(EditFile_);
        if (text.trimmed().isEmpty() || FileTools::IsInvalidFileName(text.trimmed()) ||
            FileTools::IsInvalidFileName(newName)) {
            return InvalidDataText();
        }
    }
    return {};
}

void frmPropEdit::cmdSave_Click() {
    const int i = cmbProperty_->currentIndex();
    if (i < 0 || i >= PropSettings_.size()) return;
    const QString text = txtValue_->text();
    // A refused value stays in the box, and focus goes back to it.
    if (const QString problem = Problem(i, text); !problem.isEmpty()) {
        prompter_.message(problem, MsgStyle::OkOnly | MsgStyle::Exclamation, QString());
        txtValue_->setFocus();
        return;
    }
    const bool isKey = IsKeySetting(PropNames[i]);
    if (isKey &&
        prompter_.message(QString::fromUtf8(kKeyQuestion), MsgStyle::YesNo | MsgStyle::Question,
                          QStringLiteral("Klasse umbenennen")) != MsgAnswer::Yes) {
        return;
    }
    // On a failed write, Changed_ and the key stay as they were.
    if (!PropSettings_[i].SetValue(text)) {
        prompter_.message(
            QStringLiteral("Der Wert konnte nicht gespeichert werden, da die Datei \"") +
                PropSettings_[i].File + QStringLiteral("\" nicht geschrieben werden konnte."),
            MsgStyle::OkOnly | MsgStyle::Exclamation, QStringLiteral("Fehler"));
        return;
    }
    if (isKey) {
        KeyChanged_ = true;
        // The trimmed key is what Leave uses to build the new file name.
        EditKey_ = text.trimmed();
    }
    cmdSave_->setText(QStringLiteral("Gespeichert!"));
    // Changed_ is what makes Leave apply anything at all.
    Changed_ = true;
}

QString frmPropEdit::GetValue(const QString& PropKey) const {
    // The lookup ignores case; an unknown name gives an empty string.
    const QString wanted = PropKey.toLower();
    for (int i = 0; i < PropNames.size(); ++i) {
        if (PropNames[i].toLower() == wanted) return PropSettings_[i].Value().toString();
    }
    return QString();
}

void frmPropEdit::Leave() {
    // Set first, so a later Unload or the destructor does not run Leave again.
    left_ = true;
    if (!Changed_) {
        ClearState();
        return;
    }
    if (EditObject_) {
        QList<QPair<QString, QString>> values;
        // Every setting is assigned, not only the saved ones, as name and text pairs in
        // description order.
        for (int i = 0; i < PropSettings_.size(); ++i) {
            values.append({PropNames[i], PropSettings_[i].Value().toString()});
        }
        EditObject_->Assign(values);
    }
    // Object mode, and file mode without auto-save, stop here with no file work and no catalogue
    // refresh.
    if (EditFile_.isEmpty() || !AutoSaveChanges_) {
        ClearState();
        return;
    }
    // A missing file is reported and not renamed, but the classes are still refreshed below.
    const bool fileGone = !FileTools::FileExists(EditFile_);
    if (fileGone) {
        prompter_.message(QStringLiteral("Änderungen konnten nicht gespeichert werden, da die "
                                         "Datei \"") +
                              EditFile_ + QStringLiteral("\" nicht gefunden wurde."),
                          MsgStyle::OkOnly | MsgStyle::Exclamation, QStringLiteral("Fehler"));
    }
    if (KeyChanged_) {
        // Built the same way as the name that Problem checked.
        const QString newFile = FileTools::FolderOf(EditFile_) + u'/' +
                                FileTools::FileNameOf(EditFile_).left(3) + EditKey_ + u'.' +
                                FileTools::ExtensionOf(EditFile_);
        // A change that differs only in case, such as "wolf" to "Wolf", is not renamed.
        if (newFile.compare(EditFile_, Qt::CaseInsensitive) != 0 && !fileGone) {
            // Class keys compare without case: "cc_Wolf.inf" beside "cc_wolf.inf" is taken.
            const QString taken = FileTools::FindAnyCase(FileTools::FolderOf(newFile),
                                                         FileTools::FileNameOf(newFile));
            // The symlink test also catches a dangling link, which exists() reports as absent.
            if (QFileInfo::exists(taken) || QFileInfo(taken).isSymLink()) {
                prompter_.message(QString::fromUtf8(kRenameExists),
                                  MsgStyle::OkOnly | MsgStyle::Exclamation,
                                  QStringLiteral("Warnung"));
            } else if (!FileTools::MoveFile(EditFile_, newFile, true)) {
                prompter_.message(QStringLiteral("Die Datei \"") + EditFile_ +
                                      QStringLiteral("\" konnte nicht in \"") + newFile +
                                      QStringLiteral("\" umbenannt werden."),
                                  MsgStyle::OkOnly | MsgStyle::Exclamation,
                                  QStringLiteral("Fehler"));
            }
        }
        // After a key change the classes are reloaded whatever became of the rename; otherwise
        // only the view is asked to update.
        OnClassesChanged(state_, prompter_);
    } else {
        emit CatalogueOf(state_).UpdateViewRequested();
    }
    ClearState();
}

void frmPropEdit::Unload() {
    // Leave runs before hide, so the values are applied even if the dialog was already hidden by
    // its close box.
    if (!left_) Leave();
    hide();
}

void frmPropEdit::ClearState() {
    Changed_ = false;
    KeyChanged_ = false;
    EditFile_.clear();
    EditKey_.clear();
}

void frmPropEdit::closeEvent(QCloseEvent* event) {
    // The close box hides; the caller's modal show returns and the caller unloads.
    event->ignore();
    hide();
}

bool frmPropEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtValue_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // click() goes through the clicked signal, so Enter and the button share one path.
            // Returning true keeps the line edit from also handling Enter.
            cmdSave_->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace mapedit
