#pragma once

#include "link/receiverlink.h"
#include "model/apppaths.h"
#include "model/receivermemory.h"
#include "model/recordhistory.h"
#include "model/relayfunctions.h"
#include "model/userrecord.h"
#include "protocol/receiversession.h"
#include "settings/gridconfig.h"
#include "settings/languagetable.h"
#include "settings/settingsfile.h"
#include "settings/tavrelsettings.h"
#include "settings/userlabels.h"
#include "shell/mainwindowstate.h"

#include <QString>
#include <QStringList>

// Everything the parts of the main window share, owned once by MainWindow:
// the language table, the settings, the state, the receiver link and session
// and the one record list.
struct MainContext {
    explicit MainContext(const AppPaths &appPaths)
        : paths(appPaths)
        , settingsFile(appPaths.settingsFile())
        , language(appPaths)
    {
    }

    AppPaths paths;
    SettingsFile settingsFile;
    QString languageCode = QStringLiteral("US");
    LanguageTable language;
    // Entry k is language entry k; every dialog refers to this one list.
    const QStringList &texts = language.texts();
    // File name of the relay function definitions chosen for the language.
    QString relayFunctionFileName = QStringLiteral("RxFncUS.def");
    UserLabels labels;
    UserLabels labelDefaults;
    MainWindowState state;
    ReceiverLink link;
    ReceiverSession session{link, paths};
    // The receiver type and memory images in use: the session's own, which a
    // data file shares.
    ReceiverMemory &memory = session;
    RecordList records;
    // Undo and redo of the changes to the record list.
    RecordHistory history{state.document, memory, records};
    RelayFunctions functions;
    TavrelSettings settings;
    GridConfig gridConfig;

    QString text(int entry) const { return texts.value(entry); }
    QStringList userLabelList() const { return QStringList(labels.begin(), labels.end()); }
};
