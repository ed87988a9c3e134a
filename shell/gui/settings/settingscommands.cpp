/*
 * Handles the application settings command. run builds an AppSetupValues snapshot from the main
 * window's context, shows the shared AppSetupDialog and, after OK, calls apply. apply writes the
 * settings and labels, moves the user columns whose visibility changed, updates the history and
 * saves. It then switches the language and refreshes the views and the monitoring, in that order,
 * and emits applied last. The constructor wires the history signals and applied to the online
 * view, so these changes reach it through the signals.
 */
#include "shell/gui/settings/settingscommands.h"

#include "monitor/gui/monitorui.h"
#include "online/gui/onlineui.h"
#include "online/history.h"
#include "settings/profilelist.h"
#include "shell/appsetupvalues.h"
#include "shell/gui/mainwindow/mainactions.h"
#include "shell/gui/mainwindow/mainwindow.h"
#include "shell/gui/records/recordviews.h"
#include "shell/gui/settings/appsetupdialog.h"
#include "views/columnkind.h"
#include "views/recordtablemodel.h"

#include <QAction>

namespace {

// Per-relay mode and single mode keep separate visibility arrays for the five user fields; the
// reference lets callers read or write the one in use.
std::array<bool, 5> &visibleOf(GridConfig &config, bool perRelay)
{
    return perRelay ? config.multiVisible : config.singleVisible;
}

} // namespace

SettingsCommands::SettingsCommands(MainWindow &window)
    : QObject(&window)
    , m_window(window)
{
    setObjectName(QStringLiteral("SettingsCommands"));
    MainActions &actions = window.actions();
    actions.setAvailable(actions.settingsAction, true);
    actions.settingsAction->setEnabled(true);
    connect(actions.settingsAction, &QAction::triggered, this, [this] { run(); });
    // The history follows its new length at once and is emptied when asked; the
    // history and battery views take the user field labels and columns.
    OnlineUi &online = window.online();
    connect(this, &SettingsCommands::historyLengthChanged, &online, [&online](int length) {
        online.history().setCapacity(length);
        online.history().trim();
    });
    connect(this, &SettingsCommands::historyClearRequested, &online, [&online] { online.history().clear(); });
    connect(this, &SettingsCommands::applied, &online, &OnlineUi::refreshColumns);
}

bool SettingsCommands::run()
{
    MainContext &context = m_window.context();
    const bool perRelay = context.functions.perRelay();
    AppSetupValues values = AppSetupValues::fromSettings(context.settings, perRelay, context.labels,
                                                         visibleOf(context.gridConfig, perRelay));
    values.language = context.languageCode;
    QStringList columns;
    const RecordTableModel *file = m_window.views().fileModel();
    // The dialog gets the current header texts of the file view's columns.
    for (int c = 0; c < file->columnCount(); ++c)
        columns.append(file->headerData(c, Qt::Horizontal).toString());
    // The connection profiles get the link in use as their current link before the dialog shows
    // them.
    ProfileList(context.settings.connections).setCurrentLink(context.settings.link);

    // Made on first use: a window that never opens its settings does not pay for the dialog.
    if (!m_dialog)
        m_dialog = new AppSetupDialog(context.texts, context.settings.connections, context.paths, &m_window);
    // The values are set again on every run, so an earlier cancelled run leaves nothing behind.
    m_dialog->setValues(values, columns);
    if (m_dialog->exec() != QDialog::Accepted)
        return false;
    apply();
    return true;
}

void SettingsCommands::apply()
{
    MainContext &context = m_window.context();
    const AppSetupValues &values = m_dialog->values();
    const bool perRelay = context.functions.perRelay();
    values.applyTo(context.settings, perRelay);
    context.labels = values.labels;

    // Each column that changed its visibility moves, as a column move of the file view does.
    const std::array<bool, 5> before = visibleOf(context.gridConfig, perRelay);
    for (int field = 0; field < 5; ++field) {
        // Only a field whose visibility changed moves a column; field i maps to the column kind
        // UserId + i, so field 2 is UserId + 2.
        if (values.visible[field] == before[field])
            continue;
        if (values.visible[field])
            m_window.views().showUserColumn(ColumnKind::UserId + field);
        else
            m_window.views().hideUserColumn(ColumnKind::UserId + field);
    }
    // The new visibility is stored only after the loop, which compares against the old array.
    visibleOf(context.gridConfig, perRelay) = values.visible;

    // Emitted on every apply, even when the length is unchanged.
    Q_EMIT historyLengthChanged(values.historyLength);
    if (values.clearHistory)
        Q_EMIT historyClearRequested();
    // The grid configuration goes into the settings file of the document only while a document is
    // open.
    if (context.state.document.fileOpen)
        context.settingsFile.saveGridConfig(context.gridConfig, perRelay);
    // The language written here is still the one in use; the new one is taken over below.
    m_window.saveSettings();

    if (values.language != context.languageCode) {
        const QString previous = context.languageCode;
        // If the new language fails to load, languageCode keeps the previous code; on success the
        // relay function file name is rebuilt through the paths.
        if (m_window.loadLanguage(values.language)) {
            context.languageCode = values.language;
            context.functions.fileName = context.paths.dataFile(context.relayFunctionFileName);
        } else {
            context.languageCode = previous;
        }
    }
    // Refreshed last, so the views and the monitoring see the settings, columns and language
    // applied above.
    m_window.refreshViews();
    m_window.monitoring().followSettings(context.settings);
    Q_EMIT applied();
}
