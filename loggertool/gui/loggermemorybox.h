#pragma once

#include <QGroupBox>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

// The group "Paměť": the data file for names, the download, erase and export
// buttons, the list of events under its column titles and the progress bar.
class LoggerMemoryBox final : public QGroupBox
{
    Q_OBJECT

public:
    explicit LoggerMemoryBox(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(LoggerMemoryBox)

    QLineEdit *tvdFileEdit = nullptr;
    QPushButton *openFileButton = nullptr;
    QPushButton *downloadButton = nullptr;
    QPushButton *clearButton = nullptr;
    QPushButton *exportButton = nullptr;
    QLabel *listHeader = nullptr;
    QListWidget *listBox = nullptr;
    QProgressBar *bar = nullptr;

    void setMemoryButtonsEnabled(bool enabled);
};
