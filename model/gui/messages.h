#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// The program's modal message boxes: titled "Tavrel" unless a question names
// the main window caption, error icon for errors, question icon for questions.
namespace Messages {

void error(QWidget *parent, const QString &text);
// A plain notice without an icon.
void information(QWidget *parent, const QString &text);
QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton);

} // namespace Messages
