#pragma once

#include "settings/linksettings.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The Communication Setup dialog: a serial port with its speed, or a TCP
// address and port. It works on its own copy of the link settings; OK checks
// them and hands them back, Cancel changes nothing.
class ConnectionSetupDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConnectionSetupDialog)

public:
    explicit ConnectionSetupDialog(const QStringList &texts, QWidget *parent = nullptr);

    // Fills the port list with the ports that can be opened now (and those that
    // exist but may not be opened) and the speed list.
    void fillLists();
    // Shows the dialog modally with a copy of link; on OK link takes the
    // confirmed values and the result is true.
    bool edit(LinkSettings &link);

private:
    void showType(int type);
    void updatePortLine();
    void confirm();
    void setComboText(QComboBox *combo, const QString &text);

    const QStringList &m_texts;
    LinkSettings m_values;
    QGroupBox *m_typeBox = nullptr;
    QButtonGroup *m_typeGroup = nullptr;
    QLabel *m_numLabel = nullptr;
    QComboBox *m_portCombo = nullptr;
    QLabel *m_portLine = nullptr;
    QLabel *m_speedLabel = nullptr;
    QComboBox *m_speedCombo = nullptr;
    QLabel *m_unitLabel = nullptr;
    QLabel *m_addressLabel = nullptr;
    QLineEdit *m_addressEdit = nullptr;
    QLabel *m_ipPortLabel = nullptr;
    QLineEdit *m_ipPortEdit = nullptr;
    QLabel *m_modeLabel = nullptr;
    QCheckBox *m_dumpReadBox = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
