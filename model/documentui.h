#pragma once

#include "model/receivertype.h"
#include "model/usermessage.h"

#include <QList>
#include <QString>

#include <optional>

// What the data file commands need from the window that runs them: questions,
// file choices and the refreshes that follow a change. The main window
// implements it; tests answer it directly.
class DocumentUi
{
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~DocumentUi() = default;

    // A Yes/No/Cancel question; titledWithCaption: titled with the main window caption, else "Tavrel".
    virtual Answer askYesNoCancel(const UserMessage &question, bool titledWithCaption) = 0;
    // A Yes/No question whose default button is No.
    virtual Answer askYesNoDefaultNo(const UserMessage &question) = 0;
    virtual void showError(const UserMessage &message) = 0;

    // File dialogs of data files; an empty result means cancelled.
    virtual QString chooseOpenFile(const QString &startDir) = 0;
    virtual QString chooseSaveFile(const QString &proposed) = 0;
    // The new-file dialog; the chosen type identifier, or nullopt when cancelled.
    virtual std::optional<QString> chooseReceiverType(const QList<ReceiverTypeEntry> &types) = 0;

    virtual void refreshViews() = 0;
    // Battery list, history and the comments of the monitoring events.
    virtual void refreshRecordLists() = 0;
    virtual void showFileView() = 0;
    virtual void showMemoryView() = 0;
    virtual void storeFileViewWidths() = 0;
    virtual void loadFileViewWidths() = 0;
    virtual void saveSettings() = 0;
    // Saves the monitoring when one is present (asking for a file name when it has none).
    virtual void saveMonitoring() = 0;
};
