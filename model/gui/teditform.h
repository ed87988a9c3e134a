#pragma once

#include "model/tdata.h"
#include "model/trxfnc.h"
#include "model/ttx.h"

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
class TEditForm final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TEditForm)

public:
    // texts: the language table, read each time the dialog is shown.
    explicit TEditForm(const QStringList &texts, QWidget *parent = nullptr);

    // What the record commands hand over before showing the dialog.
    void prepare(const QString &txDefPath, const TRxFnc &functions, int relayCount, TData *record);
    // Labels of the user number and the four comments.
    void setUserLabels(const QStringList &labels);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void setCaptions();
    void fillTypeList();
    void setKodText(const QString &text);
    QString text(int entry) const;
    void error(int entry);

    void FormShow();
    void showTransmitter();
    void chooseFunctionList();
    void applyFunction();
    void loadTime();
    void normaliseTime();
    void switchRelay();
    bool checkSerial();
    int timeUnitsOfEdits() const;
    int foundType() const;

    void TypComboChange();
    void BtnComboChange();
    void BtnBoxClick();
    void InputRadioClick();
    void FunkceComboChange();
    void OKButtonClick();

    const QStringList &m_texts;
    QString m_txDefPath;
    const TRxFnc *m_functions = nullptr;
    int m_relayCount = 0;
    TData *m_record = nullptr;

    QList<TTx> m_types;
    int m_typeIndex = 0;
    QString m_workCode;
    QString m_workTime;
    int m_currentRelay = 1;
    bool m_closing = false;

    QGroupBox *m_userGroup = nullptr;
    QLabel *m_userIDLabel = nullptr;
    std::array<QLabel *, 4> m_userLabels{};
    QSpinBox *m_editID = nullptr;
    std::array<QLineEdit *, 4> m_edits{};
    QLabel *m_memLabel = nullptr;
    QLineEdit *m_mistoEdit = nullptr;
    QLabel *m_serialLabel = nullptr;
    QLineEdit *m_kodEdit = nullptr;
    QLabel *m_txTypeLabel = nullptr;
    QComboBox *m_typCombo = nullptr;
    QLabel *m_buttonLabel = nullptr;
    QComboBox *m_btnCombo = nullptr;
    QGroupBox *m_btnGroup = nullptr;
    std::array<QFrame *, 4> m_btnShapes{};
    std::array<QCheckBox *, 4> m_btnBoxes{};
    QGroupBox *m_inputRadio = nullptr;
    QVBoxLayout *m_inputLayout = nullptr;
    QButtonGroup *m_inputButtons = nullptr;
    QLabel *m_releLabel = nullptr;
    QComboBox *m_releCombo = nullptr;
    QLabel *m_funkceLabel = nullptr;
    QComboBox *m_funkceCombo = nullptr;
    QGroupBox *m_chanelsGroup = nullptr;
    std::array<QCheckBox *, 8> m_chBoxes{};
    QGroupBox *m_timeGroup = nullptr;
    QSpinBox *m_minEdit = nullptr;
    QSpinBox *m_secEdit = nullptr;
    QSpinBox *m_milEdit = nullptr;
    QList<QLabel *> m_timeLabels;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_stornoButton = nullptr;
};
