/*
 * Shows modal message boxes through one helper that sets the object name, the default button and
 * plain-text display. error and information always use the title Tavrel with only an OK button,
 * while question takes its title and buttons from the caller.
 */
#include "model/gui/messages.h"

namespace Messages {

namespace {

QMessageBox::StandardButton run(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setDefaultButton(defaultButton);
    // Plain text keeps file names or reasons that contain markup characters from being read as
    // rich text.
    box.setTextFormat(Qt::PlainText);
    return QMessageBox::StandardButton(box.exec());
}

} // namespace

void error(QWidget *parent, const QString &text)
{
    run(parent, QMessageBox::Critical, QStringLiteral("Tavrel"), text, QMessageBox::Ok, QMessageBox::Ok);
}

void information(QWidget *parent, const QString &text)
{
    run(parent, QMessageBox::NoIcon, QStringLiteral("Tavrel"), text, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    return run(parent, QMessageBox::Question, title, text, buttons, defaultButton);
}

} // namespace Messages
