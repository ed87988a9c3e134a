#pragma once

#include "shell/aboutinfo.h"

#include <QDialog>
#include <QStringList>
#include <QUrl>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The About dialog: the program's version, the receivers of the receiver
// definition file and the web and support addresses.
class AboutDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AboutDialog)

public:
    // openUrl: asks the desktop to open an address.
    AboutDialog(const QStringList &texts, std::function<void(const QUrl &)> openUrl, QWidget *parent = nullptr);

    // Before showing: the version text, the definition file and the addresses.
    void prepare(const QString &version, const QString &rxDefPath, const AboutInfo::Addresses &addresses);
    const QList<AboutInfo::Receiver> &receivers() const { return m_receivers; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void readReceivers();

    const QStringList &m_texts;
    std::function<void(const QUrl &)> m_openUrl;
    QString m_rxDefPath;
    AboutInfo::Addresses m_addresses;
    QList<AboutInfo::Receiver> m_receivers;
    QLabel *m_productLabel;
    QLabel *m_versionLabel;
    QLabel *m_numberLabel;
    QLabel *m_supportLabel;
    QPlainTextEdit *m_receiverList;
    QLabel *m_webLabel;
    QLabel *m_mailLabel;
    QPushButton *m_closeButton;
};
