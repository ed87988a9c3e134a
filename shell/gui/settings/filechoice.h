#pragma once

#include <QString>

class QAbstractButton;
class QLineEdit;
class QWidget;

// The open dialogs of the settings pages that fill a file name into an edit.
namespace FileChoice {

enum class Kind { DataFile, MonitorFile };

// The chosen file, or an empty text when the user cancelled.
QString open(QWidget *parent, Kind kind, const QString &current);
// A click on button asks for a file and puts it into edit.
void connectButton(QAbstractButton *button, QLineEdit *edit, Kind kind);

} // namespace FileChoice
