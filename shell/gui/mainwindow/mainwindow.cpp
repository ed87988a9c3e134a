// Start-up and shut-down of the main window, in the order the program keeps:
// create, show, first activation, close query, close, destroy.
#include "shell/gui/mainwindow/mainwindow.h"

#include "model/datafilecommands.h"
#include "model/gui/messages.h"
#include "model/gui/newfiledialog.h"
#include "model/gui/recordeditdialog.h"
#include "model/heapreuse.h"
#include "monitor/gui/monitorfilecommands.h"
#include "monitor/gui/monitoringmode.h"
#include "monitor/gui/monitorui.h"
#include "online/gui/onlineui.h"
#include "protocol/sessionoperations.h"
#include "settings/linksettings.h"
#include "shell/gui/mainwindow/mainactions.h"
#include "shell/gui/mainwindow/mainonlinehost.h"
#include "shell/gui/mainwindow/shellcommands.h"
#include "shell/gui/mainwindow/statusnote.h"
#include "shell/gui/mainwindow/statusrefreshthread.h"
#include "shell/gui/output/tracecommands.h"
#include "shell/gui/records/filecommandsui.h"
#include "shell/gui/records/findcommands.h"
#include "shell/gui/records/recordcommands.h"
#include "shell/gui/records/recordviews.h"
#include "shell/gui/records/undocommands.h"
#include "shell/gui/session/infowindow.h"
#include "shell/gui/session/sessioncommandsui.h"
#include "shell/gui/settings/connectionsetupdialog.h"
#include "shell/gui/settings/settingswritereport.h"
#include "shell/gui/start/startupcommands.h"
#include "shell/statusrefresh.h"
#include "views/gui/finddialog.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

MainWindow::MainWindow(const AppPaths &paths, const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent)
    , m_context(paths)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Tavrel"));
    buildWindow();
    createObjects(arguments);
    // Once the window is up: the start's temporaries are not needed again soon.
    QTimer::singleShot(0, this, [] { HeapReuse::giveBackFreed(); });
}

MainWindow::~MainWindow()
{
    // FormDestroy: freeing the status refresher waits for its thread to end.
    m_status.reset();
    m_monitorUi.reset();
    // Online mode ends before the session it listens to.
    delete m_online;
    // A session left open (a window that was never closed) ends here.
    m_context.session.close();
    m_session.reset();
    // The views and dialogs read the record list and the language table, which
    // are members and go before the window's children would: they go first.
    delete m_views;
    delete m_pageControl;
    delete m_editForm;
    delete m_newForm;
    delete m_findForm;
    delete m_commSetupForm;
    delete m_sessionUi;
    delete m_infoForm;
}

void MainWindow::buildWindow()
{
    m_settingsReport = new SettingsWriteReport(this, m_context.texts, m_context.settingsFile.path());
    m_context.settingsFile.setWriteFailureHandler([report = m_settingsReport](const QString &) { report->failed(); });
    m_actions = new MainActions(this);
    m_traceCommands = new TraceCommands(this, m_actions->saveTraceAction);
    m_pageControl = new QTabWidget(this);
    m_pageControl->setObjectName(QStringLiteral("PageControl"));
    m_pageControl->setDocumentMode(true);
    const std::array<const char *, 6> pageNames = {"MemoryPage", "UserPage", "HistoryPage",
                                                   "BatteryPage", "MonitorPage", "DirectControlPage"};
    const std::array<const char *, 6> formTexts = {"Memory view", "File view", "History view",
                                                   "Battery view", "Monitoring", "Direct Control"};
    for (size_t i = 0; i < pageNames.size(); ++i) {
        m_pages[i] = new QWidget(m_pageControl);
        m_pages[i]->setObjectName(QLatin1String(pageNames[i]));
        m_pageControl->addTab(m_pages[i], QLatin1String(formTexts[i]));
    }
    // The last-Tx panel is a strip below the pages.
    auto *central = new QWidget(this);
    auto *centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);
    centralLayout->addWidget(m_pageControl, 1);
    setCentralWidget(central);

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
    m_statusNote = new StatusNote(this);
    statusBar()->addPermanentWidget(m_statusNote);

    m_infoForm = new InfoWindow(this);
    m_newForm = new NewFileDialog(m_context.texts, this);
    m_editForm = new RecordEditDialog(m_context.texts, this);
    m_findForm = new FindDialog(m_context.texts, this);
    m_views = new RecordViews(m_context, m_pages[StatusRefresh::MemoryPage], m_pages[StatusRefresh::UserPage],
                              m_infoForm);
    // The notice of a long rebuild would cover a dialog the user is working in.
    m_views->setNoticeAllowed([this] { return !m_editForm->isVisible(); });

    m_fileUi = std::make_unique<FileCommandsUi>(m_context, *this, *m_newForm);
    m_files = std::make_unique<DataFileCommands>(m_context.state.document, m_context.memory, m_context.records,
                                                 m_context.functions, m_context.paths, *m_fileUi);
    m_files->setHistory(&m_context.history);
    m_recordCommands = std::make_unique<RecordCommands>(m_context, *m_views, *m_editForm, *this);
    m_findCommands = std::make_unique<FindCommands>(m_context, *m_views, *m_findForm, *this);
    buildSession();
    buildOnline(centralLayout);
    m_undoCommands = new UndoCommands(m_context, *m_views, *this, m_actions->undoAction, m_actions->redoAction, this);

    pauseTimer = new QTimer(this);
    pauseTimer->setObjectName(QStringLiteral("TimeOutTimer"));
    pauseTimer->setSingleShot(true);
    pauseTimer->setInterval(300);
    // A pause is never shorter than asked for.
    pauseTimer->setTimerType(Qt::PreciseTimer);
    connect(pauseTimer, &QTimer::timeout, pauseTimer, &QTimer::stop);

    connectCommands();
    setUpMonitoring();
    resize(710, 550);
}

void MainWindow::createObjects(const QStringList &arguments)
{
    const QString missingData = m_context.paths.missingDataMessage();
    if (!missingData.isEmpty()) {
        Messages::error(nullptr, missingData);
        m_createFailed = true;
        return;
    }
    m_context.languageCode = m_context.settingsFile.readLanguage();
    if (!loadLanguage(m_context.languageCode)) {
        if (m_context.languageCode == QStringLiteral("US") || !loadLanguage(QStringLiteral("US"))) {
            m_createFailed = true;
            return;
        }
        m_context.languageCode = QStringLiteral("US");
    }
    MainWindowState &state = m_context.state;
    state.firstActivation = true;
    state.startupDone = false;
    state.document.loggedIn = false;
    state.document.fileOpen = false;
    state.document.fileSaved = true;
    state.document.downloaded = false;
    state.commandLineFile = false;
    state.document.currentFile.clear();
    if (!arguments.isEmpty() && QFileInfo(arguments.constFirst()).isFile()) {
        state.document.currentFile = QFileInfo(arguments.constFirst()).absoluteFilePath();
        state.commandLineFile = true;
    }
    for (const QString &folder : m_context.paths.createUserFolders())
        Messages::error(nullptr, QStringLiteral("Cannot create ") + QDir::toNativeSeparators(folder));
    m_context.functions.fileName = m_context.paths.dataFile(m_context.relayFunctionFileName);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_formShown || m_createFailed)
        return;
    m_formShown = true;
    prepareShow();
}

bool MainWindow::definitionFilesPresent()
{
    for (const QString &name : {QStringLiteral("Rx.def"), m_context.relayFunctionFileName, QStringLiteral("Tx.def")}) {
        if (!QFileInfo::exists(m_context.paths.dataFile(name))) {
            Messages::error(this, m_context.text(80) + QStringLiteral(" - ") + name);
            return false;
        }
    }
    return true;
}

void MainWindow::prepareShow()
{
    if (!definitionFilesPresent()) {
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    m_context.settings = m_context.settingsFile.load();
    const int page = m_context.settings.pageIndex;
    m_pageControl->setCurrentIndex(page >= 0 && page < StatusRefresh::DirectControlPage ? page : 0);
    m_context.state.recentFile = m_context.settings.lastFile;
    applyWindowSettings();
    m_context.gridConfig = m_context.settingsFile.loadGridConfig();
    // The battery list and the history as stored.
    m_online->loadLists();
    m_monitorUi->start(m_context.settings);

    m_status = std::make_unique<StatusRefreshThread>(this, [this] { refreshStatus(); });
    m_status->start();

    m_context.functions.fileName = m_context.paths.dataFile(m_context.relayFunctionFileName);
    enableLinkCommands();
    m_context.state.startupDone = true;
    m_pageControl->setTabVisible(StatusRefresh::DirectControlPage, false);
    setWindowTitle(QStringLiteral("Tavrel"));

    // The user login or the welcome window, then the files the settings or the command line name.
    m_shellCommands->startup().run();
    requestStatusRefresh();
}

void MainWindow::captionFromProfiles()
{
    const QString current = connectionText(m_context.settings.link);
    QString name;
    for (const ConnectionProfile &profile : std::as_const(m_context.settings.connections)) {
        if (profile.title == current)
            name = profile.name;
    }
    setWindowTitle(name.isEmpty() ? QStringLiteral("Tavrel") : QStringLiteral("Tavrel - ") + name);
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        activateFirstTime();
}

void MainWindow::activateFirstTime()
{
    if (m_infoForm->isVisible())
        m_infoForm->activateWindow();
    if (!m_context.state.firstActivation || !m_context.state.startupDone)
        return;
    m_context.state.firstActivation = false;
    if (m_context.state.commandLineFile)
        return;
    // Each start-up command runs after the previous one has returned; a
    // command that this build does not offer yet stays disabled and is skipped.
    const QList<std::pair<bool, QAction *>> commands = {{m_context.settings.download, m_actions->downloadAction},
                                                        {m_context.settings.online, m_actions->onlineAction},
                                                        {m_context.settings.monitor, m_actions->monitorAction}};
    for (const auto &[wanted, action] : commands) {
        if (wanted && action->isEnabled())
            action->trigger();
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // A receiver command in progress ends first; its Cancel is in its own window.
    if (m_session->busy() || !confirmClose()) {
        event->ignore();
        return;
    }
    shutDown();
    event->accept();
}

bool MainWindow::confirmClose()
{
    const DocumentState &document = m_context.state.document;
    if (!document.fileOpen || document.fileSaved)
        return m_monitorUi->files().confirmClose();
    const DocumentUi::Answer answer = m_fileUi->askYesNoCancel(UserMessage::fromEntry(84), true);
    if (answer == DocumentUi::Answer::Cancel)
        return false;
    if (answer == DocumentUi::Answer::Yes) {
        // Save writes the current file or asks for a name; a save that did not
        // happen keeps the program open so that nothing is lost.
        if (!m_files->save())
            return false;
    }
    return m_monitorUi->files().confirmClose();
}

void MainWindow::shutDown()
{
    if (m_context.state.startupDone) {
        saveSettings();
        if (m_context.state.document.loggedIn)
            m_views->storeMemoryWidths();
        if (m_context.state.document.fileOpen)
            m_views->storeFileWidths();
        m_context.state.startupDone = false;
        // The program ends: a failed write is told now, once for all three.
        m_settingsReport->flush();
    }
    // Monitoring ends before online mode does, so that the end is no lost receiver.
    if (m_monitorUi)
        m_monitorUi->mode().stop();
    // Logging out also stops online mode.
    m_session->logout();
    // The last history and battery stores reach the disk before the program ends.
    if (m_online)
        m_online->finishStores();
    if (m_status)
        m_status->requestStop();
    m_infoForm->closeNotice();
}

void MainWindow::saveSettings()
{
    TavrelSettings &settings = m_context.settings;
    settings.language = m_context.languageCode;
    const int page = activeTab();
    settings.pageIndex = page == StatusRefresh::DirectControlPage ? 0 : page;
    storeWindowSettings();
    m_monitorUi->storeSettings(settings);
    m_online->storeWidths();
    m_context.settingsFile.save(settings, m_context.labels, m_context.labelDefaults,
                                m_context.state.document.currentFile);
    if (!m_context.state.document.currentFile.isEmpty())
        settings.lastFile = m_context.state.document.currentFile;
}

void MainWindow::saveMonitoring()
{
    Q_EMIT monitoringSaveRequested();
}
