/*
 * Declares the main window's implementation of the document interface: the yes/no questions, the
 * open and save file choices, the receiver type choice, and the view and settings refreshes that
 * the file commands call.
 */
#pragma once

#include "model/documentui.h"

class MainWindow;
class NewFileDialog;
struct MainContext;

// The questions, file choices and refreshes that the data file commands ask
// of the main window.
class FileCommandsUi final : public DocumentUi
{
public:
    // Keeps references to all three arguments, which must outlive it.
    FileCommandsUi(MainContext &context, MainWindow &window, NewFileDialog &newForm);
    Q_DISABLE_COPY_MOVE(FileCommandsUi)

    Answer askYesNoCancel(const UserMessage &question, bool titledWithCaption) override;
    // No is the default button, and any answer but Yes returns No.
    Answer askYesNoDefaultNo(const UserMessage &question) override;
    void showError(const UserMessage &message) override;
    QString chooseOpenFile(const QString &startDir) override;
    QString chooseSaveFile(const QString &proposed) override;
    // Empty when the new-file form is cancelled.
    std::optional<QString> chooseReceiverType(const QList<ReceiverTypeEntry> &types) override;
    void refreshViews() override;
    void refreshRecordLists() override;
    void showFileView() override;
    void showMemoryView() override;
    void storeFileViewWidths() override;
    void loadFileViewWidths() override;
    void saveSettings() override;
    void saveMonitoring() override;

private:
    MainContext &m_context;
    MainWindow &m_window;
    NewFileDialog &m_newForm;
};
