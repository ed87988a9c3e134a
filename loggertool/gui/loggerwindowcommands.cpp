// The memory group's commands, the settings writes and the firmware upload of LoggerWindow.
#include "loggertool/gui/loggerwindow.h"

#include "loggertool/eventexport.h"
#include "loggertool/gui/loggermemorybox.h"
#include "loggertool/gui/loggersettingsbox.h"
#include "loggertool/deviceinput.h"
#include "loggertool/intelhexreader.h"
#include "loggertool/loggerguitexts.h"
#include "loggertool/loggertexts.h"
#include "loggertool/namefile.h"
#include "loggertool/pathshortener.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

namespace {

QString chooseFile(QWidget *parent, const QString &filter, const QString &start, bool save)
{
    QFileDialog dialog(parent, QString(), start, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save)
        dialog.setDefaultSuffix(QStringLiteral("xls"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace

void LoggerWindow::setDataFile(const QString &path)
{
    m_dataFile = path;
    m_memory->tvdFileEdit->setText(PathShortener::shorten(path));
    m_memory->tvdFileEdit->setToolTip(path);
}

void LoggerWindow::chooseDataFile()
{
    const QString path = chooseFile(this, tr("Tavrel Files (*.tvd)"), QFileInfo(m_dataFile).absolutePath(), false);
    if (!path.isEmpty())
        setDataFile(path);
}

void LoggerWindow::downloadEvents()
{
    m_exportPending = false;
    m_session.download(false, m_settings->ipEdit->text());
}

void LoggerWindow::eraseEvents()
{
    if (QMessageBox::question(this, LoggerTexts::title(), LoggerTexts::eraseQuestion(), QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No)
        != QMessageBox::Yes)
        return;
    m_exportPending = false;
    m_session.download(true, m_settings->ipEdit->text());
}

void LoggerWindow::exportEvents()
{
    if (!m_dataFile.isEmpty() && QFileInfo::exists(m_dataFile)) {
        NameFile::Result names = NameFile::read(m_dataFile, m_paths.rxDef());
        for (const QString &message : std::as_const(names.messages))
            showMessage(message, LoggerSession::MessageKind::Error);
        // A file that could not be read leaves the names of the last one.
        if (names.read)
            m_records = std::move(names.records);
    }
    m_exportPending = true;
    m_session.download(false, m_settings->ipEdit->text());
    if (!m_session.isBusy() && m_session.connectionState() == LoggerConnection::State::Disconnected)
        m_exportPending = false;
}

void LoggerWindow::finishExport(bool complete)
{
    m_exportPending = false;
    // A download that stopped half way is not the device's memory: nothing is written.
    if (!complete || !m_session.isConnected())
        return;
    const QString path = chooseFile(this, tr("Excel Files (*.xls)"), QFileInfo(m_dataFile).absolutePath(), true);
    if (path.isEmpty())
        return;
    if (const std::optional<QString> failed = EventExport::writeFile(path, m_session.eventLines(), m_records, m_session.eventRecords())) {
        showMessage(*failed, LoggerSession::MessageKind::Error);
        return;
    }
    // The file is written; without a program for it the user still learns where it is.
    if (!m_openFile(path))
        showMessage(LoggerTexts::cannotOpenFile() + QStringLiteral(" - ") + QDir::toNativeSeparators(path),
                    LoggerSession::MessageKind::Error);
}

void LoggerWindow::writeConfig()
{
    // A made-up 0.0.0.0 would leave the device unreachable.
    QLineEdit *bad = nullptr;
    const std::optional<ConfigRecord> config = m_settings->editedConfig(&bad);
    if (!config) {
        refuseField(bad, LoggerGuiTexts::badAddress(m_settings->fieldName(bad)));
        return;
    }
    m_session.writeConfig(*config);
}

void LoggerWindow::refuseField(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    showMessage(text, LoggerSession::MessageKind::Error);
}

void LoggerWindow::writeMac()
{
    // Whatever is not six pairs of digits would reach the device as FF bytes.
    const std::optional<QByteArray> mac = DeviceInput::mac(m_settings->macEdit->text());
    if (!mac) {
        refuseField(m_settings->macEdit, LoggerGuiTexts::badMac(m_settings->fieldName(m_settings->macEdit)));
        return;
    }
    m_session.writeMac(*mac);
}

void LoggerWindow::uploadFirmware()
{
    const QString path = chooseFile(this, tr("Hex Files (*.hex)"), QString(), false);
    if (path.isEmpty())
        return;
    // The whole file is checked before the first block goes out.
    const IntelHexReader::Result hex = IntelHexReader::readFile(path);
    if (!hex.image) {
        showMessage(hex.message(), LoggerSession::MessageKind::Error);
        return;
    }
    // A file straight from a build carries the device's own area too: it is left
    // out, and the user hears how much before anything is sent.
    if (hex.leftOutBytes > 0
        && QMessageBox::question(this, LoggerTexts::title(),
                                 hex.leftOutMessage() + QLatin1Char('\n') + LoggerTexts::firmwareUploadRest(),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
               != QMessageBox::Yes)
        return;
    m_session.uploadFirmware(*hex.image);
}
