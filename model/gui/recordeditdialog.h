#pragma once

#include "model/userrecord.h"
#include "model/relayfunctions.h"
#include "model/transmittertype.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

// The record edit dialog: changes one user record by hand, adapting to the
// relay layout of the receiver type and to the transmitter type of Tx.def.
// It works on a copy and writes the record back only after every rule passed.
class RecordEditDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordEditDialog)

public:
    // texts: the language table, read each time the dialog is shown.
    explicit RecordEditDialog(const QStringList &texts, QWidget *parent = nullptr);

    // What the record commands hand over before showing the dialog.
    void prepare(const QString &txDefPath, const RelayFunctions &functions, int relayCount, UserRecord *record);
    // Labels of the user number and the four comments.
    void setUserLabels(const QStringList &labels);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void setCaptions();
    void fillTypeList();
    void setSerialText(const QString &text);
    QString text(int entry) const;
    void error(int entry);

    void prepareShow();
    void showTransmitter();
    void chooseFunctionList();
    void applyFunction();
    void loadTime();
    void normaliseTime();
    void switchRelay();
    bool checkSerial();
    int timeUnitsOfEdits() const;
    int foundType() const;

    void onTypeChanged();
    void onButtonCodeChanged();
    void onButtonBoxClicked();
    void onInputChosen();
    void onFunctionChanged();
    void acceptIfValid();

    const QStringList &m_texts;
    QString m_txDefPath;
    const RelayFunctions *m_functions = nullptr;
    int m_relayCount = 0;
    UserRecord *m_record = nullptr;

    QList<TransmitterType> m_types;
    int m_typeIndex = 0;
    QString m_workCode;
    QString m_workTime;
    int m_currentRelay = 1;
    bool m_closing = false;

    QGroupBox *m_userGroup = nullptr;
    QLabel *m_userIdLabel = nullptr;
    std::array<QLabel *, 4> m_userLabels{};
    QSpinBox *m_userIdEdit = nullptr;
    std::array<QLineEdit *, 4> m_edits{};
    QLabel *m_memLabel = nullptr;
    QLineEdit *m_positionEdit = nullptr;
    QLabel *m_serialLabel = nullptr;
    QLineEdit *m_serialEdit = nullptr;
    QLabel *m_txTypeLabel = nullptr;
    QComboBox *m_typeCombo = nullptr;
    QLabel *m_buttonLabel = nullptr;
    QComboBox *m_buttonCombo = nullptr;
    QGroupBox *m_buttonGroup = nullptr;
    std::array<QFrame *, 4> m_buttonShapes{};
    std::array<QCheckBox *, 4> m_buttonBoxes{};
    QGroupBox *m_inputRadio = nullptr;
    QVBoxLayout *m_inputLayout = nullptr;
    QButtonGroup *m_inputButtons = nullptr;
    QLabel *m_relayLabel = nullptr;
    QComboBox *m_relayCombo = nullptr;
    QLabel *m_functionLabel = nullptr;
    QComboBox *m_functionCombo = nullptr;
    QGroupBox *m_relaysGroup = nullptr;
    std::array<QCheckBox *, 8> m_relayBoxes{};
    QGroupBox *m_timeGroup = nullptr;
    QSpinBox *m_minEdit = nullptr;
    QSpinBox *m_secEdit = nullptr;
    QSpinBox *m_msEdit = nullptr;
    QList<QLabel *> m_timeLabels;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
