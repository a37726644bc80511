#include "app/ui/frmmapeditmain.h"

#include <QAction>
#include <QCloseEvent>
#include <QProgressBar>
#include <QVBoxLayout>

#include "app/ui/progressbar.h"
#include "document/map.h"
#include "document/modmapedit.h"
#include "editing/ui/frmpopupcontrol.h"
#include "toolkit/fileseek.h"
#include "toolkit/filetools.h"
#include "toolkit/platform.h"
#include "toolkit/prompter.h"
#include "toolkit/settingskeys.h"
#include "toolkit/systools.h"
#include "toolkit/ui/windowposition.h"

namespace mapedit {

namespace {

// Paths inside the game's INI files are written with "\" as on the original platform.
QString LocalPath(QString path) {
    return path.replace(u'\\', u'/');
}

}  // namespace

frmMapEditMain::frmMapEditMain(ModMapEdit& state, Platform& platform, QWidget* parent)
    : QMainWindow(parent),
      state_(state),
      platform_(platform),
      fileTools_(std::make_unique<FileTools>(platform.prompter, platform.settings)),
      commands_(
          std::make_unique<MapCommands>(state, platform.prompter, platform.settings, *this)) {
    setObjectName(QStringLiteral("frmMapEditMain"));
    setWindowTitle(QString::fromLatin1(kCaption));
    resize(800, 600);

    // The board takes the area above the progress bar.
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch(1);
    pbrOp_ = new QProgressBar(central);
    pbrOp_->setObjectName(QStringLiteral("pbrOp"));
    pbrOp_->setTextVisible(false);
    pbrOp_->hide();
    layout->addWidget(pbrOp_);
    setCentralWidget(central);
    progress_ = std::make_unique<ProgressBarProgress>(*pbrOp_);

    BuildMenus();
    ConnectMenus();
}

frmMapEditMain::~frmMapEditMain() = default;

void frmMapEditMain::Load() {
    for (const char* name : {"mnuEdit", "mnuUpdate", "mnuView", "mnuToolsScript", "mnuTestMap"}) {
        Action(QString::fromLatin1(name))->setEnabled(false);
    }
    FileSeek_ = std::make_unique<FileSeek>();
    if (state_.EngineHooked) Action(QStringLiteral("mnuClassManager"))->setEnabled(true);

    ResolveMapDir();
    if (!FileTools::FolderExists(state_.MapDir)) {
        const int answer = platform_.prompter.message(
            QStringLiteral("Das Kartenverzeichnis ") + state_.MapDir +
                QStringLiteral(" existiert nicht. Soll es erstellt werden?"),
            MsgStyle::YesNo, QStringLiteral("Map path"));
        if (answer == MsgAnswer::Yes) FileTools::EnsureDirectory(state_.MapDir);
    }

    UpdateMenuView();
    MarkSelectedField = SettingsKeys::ReadMarkSelectedField(platform_.settings);
    SectorColors = SettingsKeys::ReadSectorColors(platform_.settings);
    RestoreWindowPosition(*this, platform_.settings, false);
    StoreClassDBPaths();
    EnableDisableClassDBMenus();
}

void frmMapEditMain::ResolveMapDir() {
    // "AppData" names the game's data INI file, "%app%" standing for the game's folder (only in
    // exactly this spelling); its "MapEditDir" is the maps folder.
    QString dataFile = FileTools::ReadIniValue(state_.GameInfFile, QStringLiteral("Engine1.0"),
                                               QStringLiteral("AppData"), QString());
    dataFile.replace(QStringLiteral("%app%"), state_.GamePath, Qt::CaseSensitive);
    const QString fallback = state_.GamePath + QStringLiteral("/Maps");
    // An empty name reads no file: the maps folder is then the default.
    const QString mapDir =
        dataFile.isEmpty() ? fallback
                           : FileTools::ReadIniValue(LocalPath(dataFile), QStringLiteral("Linker"),
                                                     QStringLiteral("MapEditDir"), fallback);
    state_.MapDir = LocalPath(mapDir);
}

void frmMapEditMain::StoreClassDBPaths() {
    const auto paths = SettingsKeys::ReadClassDbPaths(platform_.sysTools, state_.GameKey,
                                                      state_.GamePath, state_.ResPath)
                           .inMenuOrder();
    for (int i = 0; i < 4; ++i) {
        MenuElement(QStringLiteral("mnuShowClassDB"), i)->setData(paths[static_cast<size_t>(i)]);
    }
}

frmPopupControl& frmMapEditMain::PopupControl() {
    if (!popup_) {
        popup_ = new frmPopupControl(this);
        popup_->Load(platform_.settings);
    }
    return *popup_;
}

void frmMapEditMain::closeEvent(QCloseEvent* event) {
    // Only the window system's close (title bar, system menu) is the user's; the program's own
    // closing asks nothing.
    if (!QueryUnload(event->spontaneous())) {
        event->ignore();
        return;
    }
    Unload();
    event->accept();
}

bool frmMapEditMain::QueryUnload(bool byUser) {
    if (!byUser) return true;
    if (platform_.prompter.message(QStringLiteral("Beenden?"),
                                   MsgStyle::YesNo | MsgStyle::Question,
                                   QStringLiteral("Beenden")) != MsgAnswer::Yes) {
        return false;
    }
    if (state_.IsMapOpen() && commands_->Modified() &&
        !commands_->ConfirmDiscard(QString::fromUtf8("Schließen"))) {
        return false;
    }
    if (state_.EngineHooked) {
        // The hosting engine decides when the editor ends; closing only hides the window.
        hide();
        return false;
    }
    return true;
}

void frmMapEditMain::Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    SaveWindowPosition(*this, platform_.settings);
    if (popup_) {
        popup_->Unload(platform_.settings);
        delete popup_;
        popup_ = nullptr;
    }
    SettingsKeys::WriteMarkSelectedField(platform_.settings, MarkSelectedField);
    SettingsKeys::WriteSectorColors(platform_.settings, SectorColors);
    FileSeek_.reset();
}

void frmMapEditMain::SetStatusText(const QString& text) {
    PopupControl().SetPanelText(4, text);
}

Progress& frmMapEditMain::MapProgress() {
    return *progress_;
}

void frmMapEditMain::MapOpened() {
    OriginX = 1;
    OriginY = 1;
    Level = 1;
    frmPopupControl& popup = PopupControl();
    popup.show();
    popup.SetLevelRange(state_.CurrentMap ? state_.CurrentMap->CountL() : 1);
    UpdateTitle();
}

void frmMapEditMain::MapClosed() {
    SelX = SelY = SelL = 0;
    CfgWall = 0;
    SelectionMode = 0;
    ViewMode = PreviousViewMode = 0;
    UpdateMenuView();
    UndoFile.clear();
    UndoBakFile.clear();
    UndoCaption.clear();
    // Nothing is left to restore once the map is gone.
    Action(QStringLiteral("mnuUndoLast"))->setEnabled(false);
    UpdateBusy = false;
    if (popup_) popup_->ResetLevel();
    UpdateTitle();
}

void frmMapEditMain::MapModifiedChanged(bool) {
    UpdateTitle();
}

void frmMapEditMain::UpdateTitle() {
    QString title = QString::fromLatin1(kCaption);
    if (state_.IsMapOpen()) {
        title += QStringLiteral(" - ") + state_.MapName;
        if (commands_->Modified()) title += QStringLiteral(" *");
    }
    setWindowTitle(title);
}

}  // namespace mapedit
