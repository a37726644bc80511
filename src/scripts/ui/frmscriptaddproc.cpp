/*
 * Dialog that builds the empty frame of a new event procedure in the open map's script from a
 * chosen object type, object and event. The constructor lays out three combo boxes and a read-only
 * description, takes the event-list and description paths from the resource folder, then fills the
 * lists. Filling cascades: UpdateObjectTypes, UpdateObjects, UpdateEvents and UpdateEvent each
 * select the first entry and call the next step. OK runs its checks in order, appends the frame to
 * the map's script file, opens that file in the text editor and closes the dialog.
 */
#include "scripts/ui/frmscriptaddproc.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "document/modmapedit.h"
#include "scripts/mapscript.h"
#include "toolkit/filetools.h"
#include "toolkit/platform.h"
#include "toolkit/prompter.h"
#include "toolkit/textcodec.h"
#include "view/enginehook.h"

namespace mapedit {

namespace {

// The caption is decoded as UTF-8 so umlauts survive, while the object name is Latin-1. The parent
// owns the label.
QLabel* NewLabel(const char* name, const char* caption, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

}  // namespace

frmScriptAddProc::frmScriptAddProc(ModMapEdit& state, Platform& platform, QWidget* parent)
    : QDialog(parent), state_(state), platform_(platform) {
    setObjectName(QStringLiteral("frmScriptAddProc"));
    setWindowTitle(QStringLiteral("Skriptprozedur hinzufügen"));
    setModal(true);

    cmbObjectType_ = new QComboBox(this);
    cmbObjectType_->setObjectName(QStringLiteral("cmbObjectType"));
    cmbObject_ = new QComboBox(this);
    cmbObject_->setObjectName(QStringLiteral("cmbObject"));
    cmbObject_->setEditable(true);  // the user may type an object the list does not hold
    // Typed text is never added to the list, so count() keeps reflecting only the filled objects,
    // which cmdOK_Click tests.
    cmbObject_->setInsertPolicy(QComboBox::NoInsert);
    cmbEvent_ = new QComboBox(this);
    cmbEvent_->setObjectName(QStringLiteral("cmbEvent"));
    txtDesc_ = new QPlainTextEdit(this);
    txtDesc_->setObjectName(QStringLiteral("txtDesc"));
    txtDesc_->setReadOnly(true);
    cmdOK_ = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    // Enter in the dialog presses OK.
    cmdOK_->setDefault(true);
    cmdCancel_ = new QPushButton(QStringLiteral("&Abbrechen"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(NewLabel("Label1", "Objekttyp:", this), 0, 0);
    grid->addWidget(cmbObjectType_, 0, 1);
    grid->addWidget(NewLabel("Label2", "Objekt:", this), 1, 0);
    grid->addWidget(cmbObject_, 1, 1);
    grid->addWidget(NewLabel("Label3", "Ereignis:", this), 2, 0);
    grid->addWidget(cmbEvent_, 2, 1);
    grid->addWidget(NewLabel("Label4", "Beschreibung:", this), 3, 0, Qt::AlignTop);
    grid->addWidget(txtDesc_, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    grid->addLayout(buttons, 4, 0, 1, 2);

    // activated fires only on a user's choice, not on setCurrentIndex, so the programmatic cascade
    // below is driven by explicit calls rather than by these signals.
    connect(cmbObjectType_, &QComboBox::activated, this, [this] { UpdateObjects(); });
    connect(cmbEvent_, &QComboBox::activated, this, [this] { UpdateEvent(); });
    connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { reject(); });

    // The dialog's load.
    EventsFile = MapScript::EventsFile(state_.ResPath);
    // Both paths must be set before UpdateObjectTypes, which reads EventsFile and, further down
    // the cascade, EventDescFile.
    EventDescFile = MapScript::EventDescFile(state_.ResPath);
    UpdateObjectTypes();
}

void frmScriptAddProc::UpdateObjectTypes() {
    cmbObjectType_->clear();
    cmbObjectType_->addItems(MapScript::ObjectTypes(EventsFile));
    // With no types, the other lists are left as they are.
    if (cmbObjectType_->count() > 0) {
        cmbObjectType_->setCurrentIndex(0);
        UpdateObjects();
    }
}

void frmScriptAddProc::UpdateObjects() {
    // The type is lowercased and trimmed, so a listed "Map" matches the "map" test below.
    const QString type = cmbObjectType_->currentText().toLower().trimmed();
    if (type.isEmpty()) return;
    cmbEvent_->clear();
    cmbObject_->clear();
    // Hosted, only the type "map" gets objects, taken from the game; for any other type the object
    // list stays empty and the events stay cleared.
    if (state_.EngineHooked) {
        if (type == QLatin1String("map")) cmbObject_->addItems(GameMapNames(state_.CurrentHook));
        // No objects means no events either, so OK refuses this case later.
        if (cmbObject_->count() > 0) {
            cmbObject_->setCurrentIndex(0);
            UpdateEvents();
        }
        return;
    }
    // Not hosted, the object is left blank for the user to type, and the events of the type are
    // offered anyway.
    cmbObject_->setEditText(QString());
    UpdateEvents();
}

void frmScriptAddProc::UpdateEvents() {
    const QString type = cmbObjectType_->currentText().toLower().trimmed();
    if (type.isEmpty()) return;
    cmbEvent_->clear();
    for (const MapScript::Event& event : MapScript::EventsOf(EventsFile, type)) {
        // Each entry carries the event's number as item data; UpdateEvent looks the description up
        // by that number, not by the shown name.
        cmbEvent_->addItem(event.name, event.number);
    }
    if (cmbEvent_->count() > 0) {
        cmbEvent_->setCurrentIndex(0);
        UpdateEvent();
    }
}

void frmScriptAddProc::UpdateEvent() {
    // An empty event list gives index -1. ProcParams is cleared too, so a previous event's
    // parameters cannot reach the next header.
    if (cmbEvent_->currentIndex() < 0) {
        txtDesc_->clear();
        ProcParams.clear();
        return;
    }
    const MapScript::EventDescription description =
        MapScript::DescribeEvent(EventDescFile, cmbEvent_->currentData().toInt());
    ProcParams = description.params;
    txtDesc_->setPlainText(description.description);
}

void frmScriptAddProc::cmdOK_Click() {
    // The texts are taken as shown, untrimmed; only the message below trims the type.
    const QString type = cmbObjectType_->currentText();
    const QString object = cmbObject_->currentText();
    const QString event = cmbEvent_->currentText();
    Prompter& prompter = platform_.prompter;
    // Each failed check shows a message and returns with the dialog still open.
    if (state_.EngineHooked && cmbObject_->count() == 0) {
        // Hosted, the objects come from the game; a type it has none of offers no events.
        prompter.message(
            QStringLiteral("Es gibt keine Objekte vom Typ \"%1\".").arg(type.trimmed()),
            MsgStyle::OkOnly | MsgStyle::Exclamation, windowTitle());
        return;
    }
    // The header is built before the checks, so the code-page refusal covers the whole text,
    // parameters included.
    const QString header = MapScript::ProcedureHeader(type, object, event, ProcParams);
    if (const QString refused = TextCodec::refusal(header); !refused.isEmpty()) {
        prompter.message(refused, MsgStyle::OkOnly | MsgStyle::Exclamation, windowTitle());
        return;
    }
    if (!MapScript::IsValidProcedureName(type, object, event)) {
        prompter.message(QStringLiteral("Ungültige Daten."),
                         MsgStyle::OkOnly | MsgStyle::Exclamation, windowTitle());
        return;
    }
    // The script folder is derived from the game path; a missing folder gets its own message
    // rather than a write error.
    const QString folder = MapScript::ScriptFolder(state_.GamePath);
    if (!FileTools::FolderExists(folder)) {
        MapScript::ShowFolderMissing(prompter, folder);
        return;
    }
    const QString file = MapScript::ScriptFile(state_.GamePath, state_.MapName);
    QString error;
    // On failure, error receives the reason, which is appended to the message.
    if (!MapScript::AppendProcedure(file, header, &error)) {
        prompter.message(QStringLiteral("Das Skript konnte nicht geschrieben werden:\r\n") + error,
                         MsgStyle::OkOnly | MsgStyle::Exclamation, QStringLiteral("Skript"));
        return;
    }
    MapScript::OpenInTextEditor(file, platform_.sysTools, prompter, QStringLiteral("Skript"));
    // The dialog is accepted only after the file has been written and handed to the editor.
    accept();
}

}  // namespace mapedit
