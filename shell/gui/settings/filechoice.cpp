/*
 * Runs a file-open dialog for a data file or a monitor file, and wires browse buttons to it: after
 * connectButton, each click opens the dialog in the folder of the edit's current path and writes
 * the chosen file back into the edit.
 */
#include "shell/gui/settings/filechoice.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

namespace FileChoice {

QString open(QWidget *parent, Kind kind, const QString &current)
{
    const bool data = kind == Kind::DataFile;
    // An empty current path gives no start folder; otherwise the dialog opens in the folder of
    // that path, whether or not the file is there.
    QFileDialog dialog(parent, QString(), current.isEmpty() ? QString() : QFileInfo(current).absolutePath(),
                       data ? QStringLiteral("Data files (*.tvd)") : QStringLiteral("Monitor files (*.mon)"));
    dialog.setObjectName(data ? QStringLiteral("OpenDataDialog") : QStringLiteral("OpenMonitorDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Cancel, or an accept with nothing selected, returns an empty text.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void connectButton(QAbstractButton *button, QLineEdit *edit, Kind kind)
{
    // The connection's context object is the edit, so the connection ends when the edit is
    // destroyed; the dialog is parented to the button's window.
    QObject::connect(button, &QAbstractButton::clicked, edit, [button, edit, kind] {
        const QString chosen = open(button->window(), kind, edit->text());
        // An empty result leaves the edit as it was.
        if (!chosen.isEmpty())
            edit->setText(chosen);
    });
}

} // namespace FileChoice
