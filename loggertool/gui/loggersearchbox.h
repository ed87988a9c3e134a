#pragma once

#include "loggertool/loggerdevice.h"

#include <QList>
#include <QWidget>

class QPushButton;
class QTableWidget;

// The device search: "Připojit" and "Hledat" above the list of devices that answered.
class LoggerSearchBox final : public QWidget
{
    Q_OBJECT

public:
    explicit LoggerSearchBox(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(LoggerSearchBox)

    QPushButton *connectButton = nullptr;
    QPushButton *findButton = nullptr;
    QTableWidget *loggerGrid = nullptr;

    // Row n: number n, MAC, IP, mask and gateway; an empty list leaves one empty row.
    void showDevices(const QList<LoggerDevice> &devices);
    // The MAC cell of the selected row (empty when none).
    QString selectedMac() const;

Q_SIGNALS:
    // The IP cell of a row was chosen.
    void addressChosen(const QString &ip);
};
