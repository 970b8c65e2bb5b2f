#include "gui/settings/AdminDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <QApplication>

#include "core/db/Paths.h"
#include "core/maintenance/MusicCheck.h"
#include "core/maintenance/Relationships.h"
#include "gui/common/DialogKit.h"
#include "gui/editors/ChartEditorDlg.h"
#include "gui/editors/NumberOneEditorDlg.h"
#include "gui/editors/PlaylistEditorDlg.h"
#include "gui/maintenance/AnalyseDlg.h"
#include "gui/maintenance/ImportCDDlg.h"
#include "gui/maintenance/ImportLibraryDlg.h"
#include "gui/settings/AppIcon.h"
#include "gui/settings/LogOptionsDlg.h"
#include "gui/updates/ChartUpdatesDlg.h"

namespace velvane {

namespace {

const char* const kCommandIdProperty = "commandId";

// Size of the form under the menu bar, in dialog units.
constexpr int kFormWidth = 330;
constexpr int kFormHeight = 389;

}  // namespace

CAdminDlg::CAdminDlg(RadioCore& core, const DialogPorts& ports, QWidget* pParent)
    : QDialog(pParent), m_core(core), m_ports(ports) {
  setWindowTitle(QStringLiteral("Velvane Admin"));
  BuildControls();
  BuildMenu();
  m_fields = FillAdminFields(m_core.GetSettings());
  UpdateData(false);
}

bool CAdminDlg::Run(RadioCore& core, const DialogPorts& ports, QWidget* pParent) {
  CAdminDlg dialog(core, ports, pParent);
  return dialog.exec() == QDialog::Accepted;
}

void CAdminDlg::BuildControls() {
  // The controls sit at fixed dialog-unit positions on a form below the menu bar; the layout
  // only stacks the two.
  m_pForm = new QWidget(this);
  DialogBuilder kit(m_pForm);
  kit.SetFixedSize(kFormWidth, kFormHeight);
  auto* pLayout = new QVBoxLayout(this);
  pLayout->setContentsMargins(0, 0, 0, 0);
  pLayout->setSizeConstraint(QLayout::SetFixedSize);
  pLayout->addWidget(m_pForm);

  // Group boxes first, so the controls placed over them stay on top.
  kit.Group(QStringLiteral("Basic Settings"), {7, 3, 316, 142});
  kit.Group(QStringLiteral("Timers"), {15, 57, 156, 82});
  kit.Group(QStringLiteral("Advanced Settings"), {7, 150, 316, 78});
  kit.Group(QStringLiteral("Sound"), {7, 232, 316, 44});
  kit.Group(QStringLiteral("Now Playing"), {7, 280, 316, 70});

  // Folders, each with its folder browser.
  m_pMusicDir = kit.Edit(kIdMusicDir, {90, 21, 180, 12});
  kit.Label(QStringLiteral("Music File Directory:"), kNoId, {15, 23, 74, 8})->setBuddy(m_pMusicDir);
  QPushButton* pBrowseMusic =
      kit.Button(QStringLiteral("Browse"), kIdBrowseMusicDir, {274, 20, 42, 14});
  m_pFilesDir = kit.Edit(kIdFilesDir, {90, 39, 180, 12});
  kit.Label(QStringLiteral("Database Directory:"), kNoId, {15, 41, 74, 8})->setBuddy(m_pFilesDir);
  QPushButton* pBrowseFiles =
      kit.Button(QStringLiteral("Browse"), kIdBrowseFilesDir, {274, 38, 42, 14});
  connect(pBrowseMusic, &QPushButton::clicked, this, &CAdminDlg::OnBrowseMusicDir);
  connect(pBrowseFiles, &QPushButton::clicked, this, &CAdminDlg::OnBrowseFilesDir);

  // Timers.
  m_pFadeTime = kit.Edit(kIdFadeTime, {80, 73, 36, 12});
  kit.Label(QStringLiteral("Auto Fade"), kNoId, {23, 75, 55, 8})->setBuddy(m_pFadeTime);
  m_pAutoTime = kit.Edit(kIdAutoTime, {80, 89, 36, 12});
  kit.Label(QStringLiteral("Auto Change"), kNoId, {23, 91, 55, 8})->setBuddy(m_pAutoTime);
  m_pSystemTimer = kit.Edit(kIdSystemTimer, {80, 105, 36, 12});
  kit.Label(QStringLiteral("System Clock"), kNoId, {23, 107, 55, 8})->setBuddy(m_pSystemTimer);
  kit.Label(QStringLiteral("System Clock change requires a restart"), kNoId, {23, 121, 144, 16})
      ->setWordWrap(true);

  // Volume and play mode, beside the timers.
  m_pInitVolume = kit.Edit(kIdInitVolume, {240, 73, 36, 12});
  kit.Label(QStringLiteral("Initial Volume"), kNoId, {184, 75, 54, 8})->setBuddy(m_pInitVolume);
  kit.Label(QStringLiteral("0 to 1000"), kNoId, {240, 87, 70, 8});
  m_pAutoChanger =
      kit.CheckBox(QStringLiteral("Auto Changer"), kIdAutoChanger, {184, 106, 100, 10});

  // The icon keeps its own size in pixels, centred on its place.
  auto* pIcon = new QLabel(m_pForm);
  pIcon->setPixmap(DrawAppIcon(32));
  pIcon->setGeometry(kit.Units().X(296) - 16, kit.Units().Y(126) - 16, 32, 32);

  // Database sizes and the update server.
  kit.Label(QStringLiteral("Maximum size of databases"), kNoId, {15, 166, 150, 8});
  m_pPlaySize = kit.Edit(kIdPlaySize, {72, 179, 50, 12});
  kit.Label(QStringLiteral("Playlist Size"), kNoId, {15, 181, 55, 8})->setBuddy(m_pPlaySize);
  m_pChartSize = kit.Edit(kIdChartSize, {72, 195, 50, 12});
  kit.Label(QStringLiteral("Charts Size"), kNoId, {15, 197, 55, 8})->setBuddy(m_pChartSize);
  kit.Label(QStringLiteral("Changing Sizes requires a restart"), kNoId, {15, 213, 150, 8});
  m_pUpdateServer = kit.Edit(kIdUpdateServer, {184, 179, 132, 12});
  kit.Label(QStringLiteral("Update Server"), kNoId, {184, 166, 132, 8})->setBuddy(m_pUpdateServer);
  m_pUpdateServer->setPlaceholderText(QStringLiteral("host or host:port"));

  // Sound from the analysis of the music files.
  m_pEvenLoudness =
      kit.CheckBox(QStringLiteral("Even loudness"), kIdEvenLoudness, {15, 245, 80, 10});
  kit.Label(QStringLiteral("Target"), kNoId, {104, 246, 26, 8});
  m_pLoudnessTarget = kit.Edit(kIdLoudnessTarget, {132, 244, 30, 12});
  kit.Label(QStringLiteral("LUFS (-40 to -5)"), kNoId, {166, 246, 80, 8});
  m_pChangeAtMusicEnd = kit.CheckBox(QStringLiteral("Auto change at the end of the music"),
                                     kIdChangeAtMusicEnd, {15, 259, 200, 10});

  // What is on air, told to the listeners; an empty field leaves its output off.
  const auto row = [&kit](const char* pszLabel, int nId, int nY) {
    QLineEdit* pEdit = kit.Edit(nId, {70, nY, 246, 12});
    kit.Label(QString::fromUtf8(pszLabel), kNoId, {15, nY + 2, 54, 8})->setBuddy(pEdit);
    return pEdit;
  };
  m_pNowPlayingFile = row("Text file", kIdNowPlayingFile, 292);
  m_pNowPlayingFile->setPlaceholderText(QStringLiteral("a path; nowplaying.json goes beside it"));
  m_pNowPlayingTemplate = row("Template", kIdNowPlayingTemplate, 306);
  m_pNowPlayingTemplate->setPlaceholderText(QString::fromUtf8(kDefaultNowPlayingTemplate));
  m_pNowPlayingTemplate->setToolTip(
      QStringLiteral("%artist% %title% %cd% %track% %next_artist% %next_title%"));
  m_pStreamServer = row("Stream server", kIdStreamServer, 320);
  m_pStreamServer->setPlaceholderText(QStringLiteral("http://source:password@localhost:8000/live"));
  m_pWebHook = row("Web hook", kIdWebHook, 334);
  m_pWebHook->setPlaceholderText(QStringLiteral("an address the JSON is posted to"));

  m_pStatus = kit.Label(QString(), kIdStatus, {7, 354, 316, 11});
  m_pStatus->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);

  QPushButton* pSave = kit.Button(QStringLiteral("Save And Exit"), 1, {183, 370, 68, 14});
  QPushButton* pQuit = kit.Button(QStringLiteral("Quit"), 2, {255, 370, 68, 14});
  pSave->setDefault(true);
  connect(pSave, &QPushButton::clicked, this, &CAdminDlg::accept);
  connect(pQuit, &QPushButton::clicked, this, &CAdminDlg::reject);
}

void CAdminDlg::BuildMenu() {
  auto* pMenuBar = new QMenuBar(this);
  layout()->setMenuBar(pMenuBar);
  auto addCommand = [](QMenu* pMenu, const QString& text, int nCommand) {
    QAction* pAction = pMenu->addAction(text);
    pAction->setProperty(kCommandIdProperty, nCommand);
    return pAction;
  };

  QMenu* pDatabases = pMenuBar->addMenu(QStringLiteral("&Databases"));
  connect(addCommand(pDatabases, QStringLiteral("Edit Playlist"), kCmdEditPlaylist),
          &QAction::triggered, this, &CAdminDlg::OnEditPlaylist);
  connect(addCommand(pDatabases, QStringLiteral("Edit Charts"), kCmdEditCharts),
          &QAction::triggered, this, &CAdminDlg::OnEditCharts);
  connect(addCommand(pDatabases, QStringLiteral("Edit No. 1 Database"), kCmdEditNumberOne),
          &QAction::triggered, this, &CAdminDlg::OnEditNumberOne);

  QMenu* pHousekeeping = pMenuBar->addMenu(QStringLiteral("&Housekeeping"));
  connect(addCommand(pHousekeeping, QStringLiteral("Build Playlist References"),
                     kCmdBuildPlaylistReferences),
          &QAction::triggered, this, &CAdminDlg::OnBuildPlaylistReferences);
  pHousekeeping->addSeparator();
  connect(addCommand(pHousekeeping, QStringLiteral("Build All Relationships"),
                     kCmdBuildAllRelationships),
          &QAction::triggered, this, &CAdminDlg::OnBuildAllRelationships);

  QMenu* pLogs = pMenuBar->addMenu(QStringLiteral("&Logs"));
  QAction* pSetLogFile = addCommand(pLogs, QStringLiteral("Set Log File"), kCmdSetLogFile);
  connect(pSetLogFile, &QAction::triggered, this, &CAdminDlg::OnSetLogFile);

  QMenu* pImport = pMenuBar->addMenu(QStringLiteral("&Import"));
  connect(addCommand(pImport, QStringLiteral("New Chart Listing"), kCmdNewChartListing),
          &QAction::triggered, this, &CAdminDlg::OnNewChartListing);
  connect(addCommand(pImport, QStringLiteral("Folder"), kCmdImportFolder), &QAction::triggered,
          this, &CAdminDlg::OnImportFolder);
  connect(addCommand(pImport, QStringLiteral("Import Music Library..."), kCmdImportMusicLibrary),
          &QAction::triggered, this, &CAdminDlg::OnImportMusicLibrary);

  QMenu* pTroubleshooting = pMenuBar->addMenu(QStringLiteral("&Troubleshooting"));
  connect(addCommand(pTroubleshooting, QStringLiteral("Check Music Files"), kCmdCheckMusicFiles),
          &QAction::triggered, this, &CAdminDlg::OnCheckMusicFiles);
  connect(
      addCommand(pTroubleshooting, QStringLiteral("Analyse Music Files"), kCmdAnalyseMusicFiles),
      &QAction::triggered, this, &CAdminDlg::OnAnalyseMusicFiles);
}

QAction* CAdminDlg::CommandAction(int nCommand) const {
  for (QAction* pAction : findChildren<QAction*>()) {
    if (pAction->property(kCommandIdProperty).toInt() == nCommand) {
      return pAction;
    }
  }
  return nullptr;
}

void CAdminDlg::SetStatus(const std::string& strText) {
  m_pStatus->setText(ToDisplay(strText));
}

void CAdminDlg::ShowStatusNow(const std::string& strText) {
  SetStatus(strText);
  m_pStatus->repaint();  // seen before the long piece of work that follows
}

// The playlist and chart editors act on the main window's records at once: a saved edit
// stays, whatever way this dialog is left afterwards.
void CAdminDlg::EditRecords(const char* pszLoading, bool (*runEditor)(RadioCore&, QWidget*)) {
  if (!m_core.ConfirmEditingWithoutFolder()) {
    return;
  }
  ShowStatusNow(pszLoading);
  if (runEditor(m_core, this)) {
    ShowStatusNow("Saving...");
    m_core.SaveEditedDatabases();
  }
  SetStatus("");
}

void CAdminDlg::OnEditPlaylist() {
  EditRecords("Loading the playlist, please wait.", &CPlaylistEditorDlg::Run);
}

void CAdminDlg::OnEditCharts() {
  EditRecords("Loading the charts database, please wait.", &CChartEditorDlg::Run);
}

void CAdminDlg::OnEditNumberOne() {
  // The editor writes hits.dat itself.
  if (!m_core.ConfirmEditingWithoutFolder()) {
    return;
  }
  ShowStatusNow("Loading the Number 1 database, please wait.");
  CNumberOneEditorDlg::Run(m_core, this);
  SetStatus("");
}

void CAdminDlg::OnCheckMusicFiles() {
  // Each CD folder is listed once, so even a large library is checked in a fraction of a
  // second; the status line is painted before the work starts.
  ShowStatusNow(kCheckingMusicFiles);
  const Settings& settings = m_core.GetSettings();
  const MusicCheckResult result = CheckMusicFiles(m_core.Store(), settings.strMusicDir,
                                                  settings.strFilesDir, m_core.GetClock());
  SetStatus(result.Status());
  if (!result.strUnusable.empty()) {
    m_core.GetPrompter().Show("The music files were not checked: " + result.strUnusable + ".",
                              m_core.Title(), PromptIcon::Exclamation, PromptButtons::Ok);
  }
}

void CAdminDlg::OnAnalyseMusicFiles() {
  SetStatus(CAnalyseDlg::Run(m_core, m_ports.analyser, this));
}

void CAdminDlg::OnImportFolder() {
  CImportCDDlg dialog(m_core, m_ports.chooser, m_ports.tags, this);
  dialog.exec();
}

void CAdminDlg::OnImportMusicLibrary() {
  SetStatus(CImportLibraryDlg::Run(m_core, m_ports.chooser, m_ports.tags, this));
}

void CAdminDlg::OnBuildAllRelationships() {
  RunBuild(
      "Warning - Building the relationships can take a very long time and cannot be "
      "cancelled.\n\nDo you want to continue?",
      &BuildAllRelationships, kRelationshipsRebuilt);
}

void CAdminDlg::OnBuildPlaylistReferences() {
  RunBuild(
      "Warning - Building the playlist references can take a very long time\nand cannot "
      "be cancelled.\n\nDo you want to continue?",
      &BuildPlaylistReferences, kReferencesRebuilt);
}

void CAdminDlg::RunBuild(const std::string& strWarning,
                         void (*build)(TrackStore&, const std::function<void(const std::string&)>&),
                         const std::string& strDone) {
  if (m_core.GetPrompter().Show(strWarning, m_core.Title(), PromptIcon::Exclamation,
                                PromptButtons::OkCancel) != PromptAnswer::Ok) {
    return;
  }
  QWidget* pMain = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
  const bool bWasMaximized = pMain != nullptr && pMain->isMaximized();
  if (pMain != nullptr) {
    // Minimised alone: window managers put a window asked to be both maximised and minimised
    // back to maximised. The state it had comes back at the end.
    pMain->setWindowState(Qt::WindowMinimized);
  }
  // The work runs here between event rounds: each new percentage is painted as the caption
  // (user input waits, so nothing starts a second build meanwhile).
  build(m_core.Store(), [pMain](const std::string& strCaption) {
    if (pMain != nullptr) {
      pMain->setWindowTitle(ToDisplay(strCaption));
    }
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  });
  ShowStatusNow("Saving...");
  m_core.SaveEditedDatabases();
  SetStatus("");
  if (pMain != nullptr) {
    pMain->setWindowTitle(ToDisplay(m_core.Title()));
  }
  UpdateData(false);
  SetStatus(strDone);
  setWindowTitle(QStringLiteral("Velvane Admin"));
  if (pMain != nullptr && bWasMaximized) {
    pMain->showMaximized();
  } else if (pMain != nullptr) {
    pMain->showNormal();
  }
}

void CAdminDlg::OnNewChartListing() {
  ShowStatusNow("Connecting to the internet...");
  UpdateData(true);  // the server as typed, saved or not
  const bool bAccepted =
      CChartUpdatesDlg::Run(m_core, m_ports.http, m_fields.strUpdateServer, this);
  SetStatus(bAccepted ? "" : kConnectionFailedText);
}

void CAdminDlg::UpdateData(bool bSaveAndValidate) {
  struct Binding {
    QLineEdit* pEdit;
    std::string* pValue;
  };
  const Binding bindings[] = {{m_pMusicDir, &m_fields.strMusicDir},
                              {m_pFilesDir, &m_fields.strFilesDir},
                              {m_pFadeTime, &m_fields.strFadeTime},
                              {m_pAutoTime, &m_fields.strAutoTime},
                              {m_pSystemTimer, &m_fields.strSystemTimer},
                              {m_pInitVolume, &m_fields.strInitVolume},
                              {m_pPlaySize, &m_fields.strPlaySize},
                              {m_pChartSize, &m_fields.strChartSize},
                              {m_pUpdateServer, &m_fields.strUpdateServer},
                              {m_pLoudnessTarget, &m_fields.strLoudnessTarget},
                              {m_pNowPlayingFile, &m_fields.strNowPlayingFile},
                              {m_pNowPlayingTemplate, &m_fields.strNowPlayingTemplate},
                              {m_pStreamServer, &m_fields.strStreamServer},
                              {m_pWebHook, &m_fields.strWebHook}};
  for (const Binding& binding : bindings) {
    if (bSaveAndValidate) {
      *binding.pValue = FromTyped(binding.pEdit->text());
    } else {
      binding.pEdit->setText(ToDisplay(*binding.pValue));
    }
  }
  const std::pair<QCheckBox*, bool*> checks[] = {
      {m_pAutoChanger, &m_fields.bAutoChanger},
      {m_pEvenLoudness, &m_fields.bEvenLoudness},
      {m_pChangeAtMusicEnd, &m_fields.bChangeAtMusicEnd}};
  for (const auto& [pBox, pValue] : checks) {
    if (bSaveAndValidate) {
      *pValue = pBox->isChecked();
    } else {
      pBox->setChecked(*pValue);
    }
  }
}

void CAdminDlg::accept() {
  UpdateData(true);
  if (m_core.OnAdminSaveAndExit(m_fields)) {
    QDialog::accept();
  }
}

void CAdminDlg::OnBrowseMusicDir() {
  BrowseInto("Select the top level folder for the music files", m_fields.strMusicDir);
}

void CAdminDlg::OnBrowseFilesDir() {
  BrowseInto("Select a folder for the database files", m_fields.strFilesDir);
}

void CAdminDlg::BrowseInto(const std::string& strTitle, std::string& strFolder) {
  std::string strPath;
  if (m_ports.chooser.ChooseFolder(strTitle, strPath)) {
    strFolder = strPath + kPathSeparator;
  }
  // Pushed without reading first: fields typed since the last read go back to their values.
  UpdateData(false);
}

void CAdminDlg::OnSetLogFile() {
  const Settings& settings = m_core.GetSettings();
  CLogOptionsDlg dialog(settings.strLogFile, settings.nLogEnabled != 0, this);
  // A cancel leaves the start values, so there is nothing to take back; taking them only on
  // OK also keeps a stored flag other than 1 as it is.
  if (dialog.exec() == QDialog::Accepted) {
    m_core.OnLogOptions(dialog.LogFile(), dialog.LogEnabled());
  }
}

}  // namespace velvane
