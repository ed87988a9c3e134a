#pragma once

#include "settings/profilelist.h"

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class RadioGroup;

// The Connections page of the application settings: the grid of saved
// connection profiles and the fields to add, change and delete them. Its edits
// change the program's profile list at once, whether the dialog ends with OK or not.
class AppSetupConnectionsPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppSetupConnectionsPage)

public:
    AppSetupConnectionsPage(const QStringList &texts, QList<ConnectionProfile> &profiles, QWidget *parent = nullptr);

    // languageCode chooses the texts that the language table lacks.
    void applyTexts(const QString &languageCode);
    // Fills the grid and selects its first row.
    void load();
    ProfileList::Fields fields() const;
    void setFields(const ProfileList::Fields &fields);
    int selectedRow() const;

    void addProfile();
    void saveProfile();
    void deleteProfile();

Q_SIGNALS:
    // The saved profiles changed: lists of their names follow.
    void profilesChanged();

private:
    void fillGrid(int select);
    void rowSelected();
    void showConnectionType(int type);
    void enableFileFields();
    void report(const ProfileList::Problem &problem);

    const QStringList &m_texts;
    QString m_languageCode;
    ProfileList m_list;
    QTableWidget *m_grid;
    RadioGroup *m_typeRadio;
    QLabel *m_numLabel;
    QComboBox *m_portCombo;
    QLabel *m_speedLabel;
    QComboBox *m_speedCombo;
    QLabel *m_unitLabel;
    QLabel *m_addressLabel;
    QLineEdit *m_addressEdit;
    QLabel *m_ipPortLabel;
    QLineEdit *m_ipPortEdit;
    QLabel *m_nameLabel;
    QLineEdit *m_nameEdit;
    QCheckBox *m_downloadBox;
    QCheckBox *m_onlineBox;
    QCheckBox *m_monitorBox;
    QCheckBox *m_dataBox;
    QLineEdit *m_dataEdit;
    QPushButton *m_dataButton;
    QCheckBox *m_monitorFileBox;
    QLineEdit *m_monitorEdit;
    QPushButton *m_monitorButton;
    QPushButton *m_addButton;
    QPushButton *m_saveButton;
    QPushButton *m_deleteButton;
};
