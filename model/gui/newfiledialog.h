#pragma once

#include "model/receivertype.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;

// The new-file dialog: the user picks the receiver type of a new data file.
class NewFileDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewFileDialog)

public:
    explicit NewFileDialog(const QStringList &texts, QWidget *parent = nullptr);

    // The receiver types of Rx.def in file order.
    void setTypes(const QList<ReceiverTypeEntry> &types);
    // The type identifier chosen with OK.
    QString chosenTypeId() const { return m_chosen; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void acceptIfValid();

    const QStringList &m_texts;
    QList<ReceiverTypeEntry> m_types;
    QString m_chosen;
    QLabel *m_label = nullptr;
    QComboBox *m_typeCombo = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
