#pragma once

#include "model/extratexts.h"
#include "settings/connectionprofile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The saved connection profiles as the settings dialog edits them: the rows of
// the profile grid, the checks of the fields, Add, Save and Delete. Edits change
// the list at once (it belongs to the program, not to the dialog). Rows are data
// rows of the grid counted from 0; row r shows place r + 1, place 0 being the
// current link ("Default"), which has no row of its own.
class ProfileList final
{
public:
    // What the fields of the connections page hold.
    struct Fields {
        QString name;
        int connectionType = LinkSettings::Serial;
        QString portText; // "COM 12"
        QString speedText;
        QString ipAddress;
        QString ipPort;
        bool goDownload = false;
        bool goOnline = false;
        bool goMonitor = false;
        bool openData = false;
        QString dataFile;
        bool openMonitor = false;
        QString monitorFile;

        bool operator==(const Fields &) const = default;
    };
    enum class Field { Name, IpAddress, IpPort, Port, Speed };
    struct Problem {
        int entry; // language entry of the error box; 0 when ownText says it
        Field field;
        std::optional<ExtraTexts::Id> ownText = std::nullopt;
    };
    struct Result {
        int row = 0;
        std::optional<Problem> problem;
    };

    explicit ProfileList(QList<ConnectionProfile> &profiles);

    // Place 0 takes the current link; the list gets it when it was empty.
    void setCurrentLink(const LinkSettings &link);

    int rowCount() const { return std::max<int>(1, int(m_profiles.size()) - 1); }
    bool rowHasProfile(int row) const { return row >= 0 && row + 1 < m_profiles.size(); }
    // Number, name, connection text, start actions, data file name, monitoring file name.
    QStringList rowTexts(int row) const;
    // Names of the saved profiles, in order.
    QStringList savedNames() const;

    // The fields after selecting a row: a row without a profile shows the current link
    // and keeps the start options of current.
    Fields fieldsOf(int row, const Fields &current) const;

    // The name must come back from the settings file: the name that ends the list there is refused.
    static std::optional<Problem> check(const Fields &fields);
    static ConnectionProfile toProfile(const Fields &fields);
    static QString portText(int portNumber);

    Result add(const Fields &fields, int selectedRow);
    Result save(const Fields &fields, int selectedRow);
    void remove(int row);

private:
    QList<ConnectionProfile> &m_profiles;
};

// The file name part of a path written with either kind of separator.
QString fileNamePart(const QString &path);
