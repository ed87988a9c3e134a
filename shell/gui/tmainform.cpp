// Start-up and shut-down of the main window, in the order the program keeps:
// create, show, first activation, close query, close, destroy.
#include "shell/gui/tmainform.h"

#include "model/datafilecommands.h"
#include "model/gui/messages.h"
#include "model/gui/teditform.h"
#include "model/gui/tnewform.h"
#include "shell/gui/filecommandsui.h"
#include "shell/gui/findcommands.h"
#include "shell/gui/mainactions.h"
#include "shell/gui/recordcommands.h"
#include "shell/gui/recordviews.h"
#include "shell/gui/tinfoform.h"
#include "shell/gui/tstatus.h"
#include "shell/linksettings.h"
#include "shell/statusrefresh.h"
#include "views/gui/tfindform.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

// The window is built first, and `FormCreate` then fills the state. A failed language load sets
// `m_createFailed`, which makes `showEvent` skip the rest of the start-up.
TMainForm::TMainForm(const AppPaths &paths, const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent)
    , m_context(paths)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Tavrel"));
    buildWindow();
    FormCreate(arguments);
}

TMainForm::~TMainForm()
{
    // FormDestroy: freeing the status refresher waits for its thread to end.
    m_status.reset();
    // The views and dialogs read the record list and the language table, which
    // are members and go before the window's children would: they go first.
    delete m_views;
    delete m_pageControl;
    delete m_editForm;
    delete m_newForm;
    delete m_findForm;
    delete m_infoForm;
}

void TMainForm::buildWindow()
{
    m_actions = new MainActions(this);
    m_pageControl = new QTabWidget(this);
    m_pageControl->setObjectName(QStringLiteral("PageControl"));
    m_pageControl->setDocumentMode(true);
    // The two arrays run in parallel. Each entry's position is its page index, and StatusRefresh's
    // page constants look pages up by that index below.
    const std::array<const char *, 6> pageNames = {"MemoryPage", "UserPage", "HistoryPage",
                                                   "BatteryPage", "MonitorPage", "DirectControlPage"};
    const std::array<const char *, 6> formTexts = {"Memory view", "File view", "History view",
                                                   "Battery view", "Monitoring", "Direct Control"};
    for (size_t i = 0; i < pageNames.size(); ++i) {
        m_pages[i] = new QWidget(m_pageControl);
        m_pages[i]->setObjectName(QLatin1String(pageNames[i]));
        m_pageControl->addTab(m_pages[i], QLatin1String(formTexts[i]));
    }
    setCentralWidget(m_pageControl);

    // Minimum widths of the five status panels. Only the last one, added with stretch 1, takes up
    // the width left over.
    const std::array<int, 5> widths = {110, 150, 60, 60, 50};
    for (int i = 0; i < 5; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        // The widths are the least each panel takes; a longer text widens it.
        m_panels[i]->setMinimumWidth(widths[i]);
        m_panels[i]->setFrameShape(QFrame::StyledPanel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
        statusBar()->addWidget(m_panels[i], i == 4 ? 1 : 0);
    }
    statusBar()->setSizeGripEnabled(true);

    m_infoForm = new TInfoForm(this);
    m_newForm = new TNewForm(m_context.texts, this);
    m_editForm = new TEditForm(m_context.texts, this);
    m_findForm = new TFindForm(m_context.texts, this);
    // The record views live on the memory and user pages, and use the info form for their notices.
    m_views = new RecordViews(m_context, m_pages[StatusRefresh::MemoryPage], m_pages[StatusRefresh::UserPage],
                              m_infoForm);
    // The notice of a long rebuild would cover a dialog the user is working in.
    m_views->setNoticeAllowed([this] { return !m_editForm->isVisible(); });

    // Order matters: each object is created after the ones passed to it by reference. The file UI
    // needs the new-file form made above, and the data file commands need the file UI.
    m_fileUi = std::make_unique<FileCommandsUi>(m_context, *this, *m_newForm);
    m_files = std::make_unique<DataFileCommands>(m_context.state.Document, m_context.memory, m_context.records,
                                                 m_context.functions, m_context.paths, *m_fileUi);
    m_recordCommands = std::make_unique<RecordCommands>(m_context, *m_views, *m_editForm, *this);
    m_findCommands = std::make_unique<FindCommands>(m_context, *m_views, *m_findForm, *this);

    // A single-shot 300 ms pause. Its timeout only stops it, so the timer being active means the
    // pause is still running.
    TimeOutTimer = new QTimer(this);
    TimeOutTimer->setObjectName(QStringLiteral("TimeOutTimer"));
    TimeOutTimer->setSingleShot(true);
    TimeOutTimer->setInterval(300);
    // A pause is never shorter than asked for.
    TimeOutTimer->setTimerType(Qt::PreciseTimer);
    connect(TimeOutTimer, &QTimer::timeout, TimeOutTimer, &QTimer::stop);

    // The commands are connected only after every form and command object they use exists.
    connectCommands();
    resize(710, 550);
}

// The saved language is tried first, then "US". For example, a saved "DE" that fails to load is
// replaced by "US". A failing "US" is not tried twice. If nothing loads, creation stops with the
// state left unset.
void TMainForm::FormCreate(const QStringList &arguments)
{
    m_context.languageCode = m_context.settingsFile.readLanguage();
    if (!LoadLanguage(m_context.languageCode)) {
        if (m_context.languageCode == QStringLiteral("US") || !LoadLanguage(QStringLiteral("US"))) {
            m_createFailed = true;
            return;
        }
        m_context.languageCode = QStringLiteral("US");
    }
    MainWindowState &state = m_context.state;
    // `FirstActivation` lets `FormActivate` run the start-up commands only once. `StartupDone`
    // stays false until `FormShow` has finished.
    state.FirstActivation = true;
    state.StartupDone = false;
    state.Document.LoggedIn = false;
    state.Document.FileOpen = false;
    state.Document.FileSaved = true;
    state.Document.Downloaded = false;
    state.CommandLineFile = false;
    state.Document.CurrentFile.clear();
    // Only the first argument counts, and only if it is an existing regular file. It is stored as
    // an absolute path.
    if (!arguments.isEmpty() && QFileInfo(arguments.constFirst()).isFile()) {
        state.Document.CurrentFile = QFileInfo(arguments.constFirst()).absoluteFilePath();
        state.CommandLineFile = true;
    }
    const QString backup = m_context.paths.backupDir();
    // `mkpath` also creates missing parent folders. A failure is only reported, and the start-up
    // goes on.
    if (!QFileInfo(backup).isDir() && !QDir().mkpath(backup))
        Messages::error(nullptr, QStringLiteral("Cannot create ") + QDir::toNativeSeparators(backup));
    m_context.functions.FileName = m_context.paths.dataFile(m_context.relayFunctionFileName);
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // `FormShow` runs only on the first show, not on later ones such as a restore from minimised,
    // and never after a failed creation.
    if (m_formShown || m_createFailed)
        return;
    m_formShown = true;
    FormShow();
}

bool TMainForm::definitionFilesPresent()
{
    // The files are checked in this order; the first one missing is reported by name and ends the
    // check.
    for (const QString &name : {QStringLiteral("Rx.def"), m_context.relayFunctionFileName, QStringLiteral("Tx.def")}) {
        if (!QFileInfo::exists(m_context.paths.dataFile(name))) {
            Messages::error(this, m_context.text(80) + QStringLiteral(" - ") + name);
            return false;
        }
    }
    return true;
}

void TMainForm::FormShow()
{
    if (!definitionFilesPresent()) {
        // The close is queued so that it happens after `showEvent` has returned.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    m_context.settings = m_context.settingsFile.load();
    const int page = m_context.settings.PageControl;
    // A saved page must be at least 0 and below the direct control page; anything else opens page
    // 0. The direct control tab is hidden below.
    m_pageControl->setCurrentIndex(page >= 0 && page < StatusRefresh::DirectControlPage ? page : 0);
    m_context.state.RecentFile = m_context.settings.LastFile;
    applyWindowSettings();
    m_context.gridConfig = m_context.settingsFile.loadGridConfig();

    // The status refresher is started only after the settings are loaded, because its callback
    // reads them.
    m_status = std::make_unique<TStatus>(this, [this] { RefreshStatus(); });
    m_status->start();

    m_context.functions.FileName = m_context.paths.dataFile(m_context.relayFunctionFileName);
    EnableLinkCommands();
    // From here on, `FormActivate` runs the start-up commands and `FormClose` saves the settings.
    m_context.state.StartupDone = true;
    m_pageControl->setTabVisible(StatusRefresh::DirectControlPage, false);
    setWindowTitle(QStringLiteral("Tavrel"));

    // No login happens on this path, so the session starts with full rights.
    m_context.state.FullRights = true;
    if (!m_context.settings.Welcome || m_context.state.CommandLineFile)
        captionFromProfiles();
    MainWindowState &state = m_context.state;
    // The data file from the settings is used only without a command-line file. It becomes the
    // current file even when missing, but is opened only if it exists.
    if (m_context.settings.OpenDataFile && !state.CommandLineFile) {
        state.Document.CurrentFile = m_context.settings.OpenDataPath;
        if (QFileInfo::exists(state.Document.CurrentFile) && m_files->OtevriBackup(state.Document.CurrentFile))
            state.Document.FileSaved = true;
    }
    if (state.CommandLineFile && m_files->OtevriBackup(state.Document.CurrentFile))
        state.Document.FileSaved = true;
    requestStatusRefresh();
}

// Searches every profile, so the last one whose title matches the current connection text names
// the window. With no match, the title stays as it is.
void TMainForm::captionFromProfiles()
{
    const QString current = connectionText(m_context.settings.Link);
    QString name;
    for (const TConnection &profile : std::as_const(m_context.settings.Connections)) {
        if (profile.Title == current)
            name = profile.Name;
    }
    if (!name.isEmpty())
        setWindowTitle(QStringLiteral("Tavrel - ") + name);
}

void TMainForm::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Reacts only when the window has become active, not when it loses activation.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TMainForm::FormActivate()
{
    // The info form is brought forward on every activation; the code after the checks runs only
    // once.
    if (m_infoForm->isVisible())
        m_infoForm->activateWindow();
    if (!m_context.state.FirstActivation || !m_context.state.StartupDone)
        return;
    m_context.state.FirstActivation = false;
    // With a command-line file, the start-up commands are skipped, and `FirstActivation` is
    // already cleared so they never run later.
    if (m_context.state.CommandLineFile)
        return;
    // Each start-up command runs after the previous one has returned; a
    // command that this build does not offer yet stays disabled and is skipped.
    const QList<std::pair<bool, QAction *>> commands = {{m_context.settings.Download, m_actions->MenuDownload},
                                                        {m_context.settings.Online, m_actions->MenuOnline},
                                                        {m_context.settings.Monitor, m_actions->MenuMonitor}};
    for (const auto &[wanted, action] : commands) {
        if (wanted && action->isEnabled())
            action->trigger();
    }
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        // Ignoring the event keeps the window open.
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

bool TMainForm::FormCloseQuery()
{
    const DocumentState &document = m_context.state.Document;
    // No question is asked when no file is open or the open file is saved. Otherwise No closes
    // without saving, and Cancel keeps the window open.
    if (!document.FileOpen || document.FileSaved)
        return true;
    const DocumentUi::Answer answer = m_fileUi->askYesNoCancel(UserMessage::fromEntry(84), true);
    if (answer == DocumentUi::Answer::Cancel)
        return false;
    if (answer == DocumentUi::Answer::Yes) {
        // Save writes the current file or asks for a name; a save that did not
        // happen keeps the program open so that nothing is lost.
        if (!m_files->Save())
            return false;
    }
    return true;
}

// `StartupDone` is cleared after the first save, so the settings and column widths are stored at
// most once. They are not stored at all if start-up never finished.
void TMainForm::FormClose()
{
    if (m_context.state.StartupDone) {
        saveSettings();
        if (m_context.state.Document.LoggedIn)
            m_views->storeMemoryWidths();
        if (m_context.state.Document.FileOpen)
            m_views->storeFileWidths();
        m_context.state.StartupDone = false;
    }
    // Only a stop request: the destructor's reset waits for the refresher's thread.
    if (m_status)
        m_status->requestStop();
    m_infoForm->closeNotice();
}

void TMainForm::applyWindowSettings()
{
    const WindowSettings &window = m_context.settings.Window;
    // A zero width or a missing settings file counts as a first start. The window then takes 90%
    // of the screen, up to 980 by 640, and is centred. For example, a 1024 by 600 screen gives 921
    // by 540.
    if (!m_context.settings.Window.Width || !QFileInfo::exists(m_context.settingsFile.path())) {
        // First start: wide enough for the file view's columns, within the screen.
        const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
        resize(std::min(980, screen.width() * 9 / 10), std::min(640, screen.height() * 9 / 10));
        move(screen.center() - rect().center());
        return;
    }
    // Geometry is applied before the state, so a window restored from maximised returns to the
    // saved size.
    if (window.Width > 0 && window.Height > 0) {
        resize(window.Width, window.Height);
        move(window.Left, window.Top);
    }
    if (window.State == WindowSettings::Maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
    else if (window.State == WindowSettings::Minimised)
        setWindowState(windowState() | Qt::WindowMinimized);
}

void TMainForm::storeWindowSettings()
{
    WindowSettings &window = m_context.settings.Window;
    // Geometry is stored only in the normal state, so a maximised or minimised window keeps the
    // last normal size. The stored size is the client area and the position is the frame's, which
    // is the pair that `resize` and `move` take back.
    if (isMaximized()) {
        window.State = WindowSettings::Maximised;
    } else if (isMinimized()) {
        window.State = WindowSettings::Minimised;
    } else {
        window.State = WindowSettings::Normal;
        const QRect frame = frameGeometry();
        window.Width = width();
        window.Height = height();
        window.Left = frame.left();
        window.Top = frame.top();
    }
}

void TMainForm::saveSettings()
{
    TavrelSettings &settings = m_context.settings;
    settings.Language = m_context.languageCode;
    const int page = activeTab();
    // The direct control page is saved as page 0.
    settings.PageControl = page == StatusRefresh::DirectControlPage ? 0 : page;
    storeWindowSettings();
    m_context.settingsFile.save(settings, m_context.labels, m_context.labelDefaults,
                                m_context.state.Document.CurrentFile);
    // An empty current file leaves `LastFile` as it was.
    if (!m_context.state.Document.CurrentFile.isEmpty())
        settings.LastFile = m_context.state.Document.CurrentFile;
}

void TMainForm::saveMonitoring()
{
    // Only emits the request; the receiver of `monitoringSaveRequested` does the saving.
    Q_EMIT monitoringSaveRequested();
}
