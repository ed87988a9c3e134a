#pragma once

#include "views/findsearch.h"

#include <QDialog>
#include <QStringList>

class QButtonGroup;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;

// The find dialog and the search state that Find and Find next share.
class FindDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FindDialog)

public:
    explicit FindDialog(const QStringList &texts, QWidget *parent = nullptr);

    // The column list of the active tab: entry 0 (all columns) first; empty
    // when the tab cannot be searched.
    void setColumnList(const QStringList &entries);
    int columnEntryCount() const { return int(m_entries.size()); }

    FindSearch::State &state() { return m_state; }
    const FindSearch::State &state() const { return m_state; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void acceptIfValid();

    const QStringList &m_texts;
    FindSearch::State m_state;
    QStringList m_entries;
    QLabel *m_findLabel = nullptr;
    QComboBox *m_findCombo = nullptr;
    QGroupBox *m_columnGroup = nullptr;
    QGridLayout *m_columnLayout = nullptr;
    QButtonGroup *m_columnButtons = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
