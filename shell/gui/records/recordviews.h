#pragma once

#include "settings/settingsfile.h"
#include "views/fileviewlayout.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class RecordCells;
class RecordGrid;
class RecordTableModel;
class InfoWindow;
class QWidget;
struct MainContext;

// The memory view and the file view over the one record list: building their
// columns from the receiver type and the stored layout, sorting, column moves,
// user column visibility and the column widths kept in the settings file.
class RecordViews final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordViews)

public:
    RecordViews(MainContext &context, QWidget *memoryPage, QWidget *userPage, InfoWindow *info);
    ~RecordViews() override;

    RecordGrid *memoryGrid = nullptr;
    RecordGrid *fileGrid = nullptr;
    RecordTableModel *memoryModel() const { return m_memoryModel; }
    RecordTableModel *fileModel() const { return m_fileModel; }

    // Rebuilds both views from the record list; false when the relay function
    // definitions could not be loaded (the views then stay as they were).
    bool refresh();
    // True while nothing shows the notice of a long rebuild (an open dialog does).
    void setNoticeAllowed(std::function<bool()> allowed) { m_noticeAllowed = std::move(allowed); }

    bool memoryEmpty() const;
    bool fileEmpty() const;

    void storeFileWidths();
    void loadFileWidths();
    void storeMemoryWidths();
    // At logout: stores the memory view's widths, hides it and empties its cells.
    void clearMemoryView();

    // Display column of a kind in the file view, or -1.
    int fileColumnOfKind(int kind) const;
    // The settings dialog shows or hides a user column (kinds 7 to 11).
    void showUserColumn(int kind);
    void hideUserColumn(int kind);

    // A header click on the file view: sort by that column or reverse it.
    void sortByColumn(int column);
    // A header drag on the file view.
    void moveColumn(int from, int to);

Q_SIGNALS:
    // The sort order of the file view changed; the views need a refresh.
    void fileOrderChanged();
    // The file view shows its rows and columns, with their widths.
    void fileViewFilled();
    void rowDoubleClicked(RecordGrid *grid, int row);
    // Report a message that the language table holds.
    void errorMessage(const QString &text);

private:
    bool perRelay() const;
    FileViewLayout currentLayout() const;
    void storeLayout(const FileViewLayout &layout);
    void fillFileView(const std::shared_ptr<const RecordCells> &cells);
    void fillMemoryView(const std::shared_ptr<const RecordCells> &cells);
    int &sortColumnSetting();
    bool &sortUpSetting();

    MainContext &m_context;
    InfoWindow *m_info;
    RecordTableModel *m_memoryModel;
    RecordTableModel *m_fileModel;
    std::function<bool()> m_noticeAllowed;
    // The settings section the widths on screen belong to; none while hidden.
    std::optional<SettingsFile::RecordGrid> m_fileWidthsOf;
    std::optional<SettingsFile::RecordGrid> m_memoryWidthsOf;
};
