#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QTimer;

// The add dialog: stays on top while the operator picks transmitters in the
// memory view, the file view or the history; OK (or a double-click in that
// view) adds the picked rows as events. Its instruction blinks.
class AddDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddDialog)

public:
    static constexpr int kBlinkMs = 500;
    static constexpr int kOffset = 30;

    AddDialog(const QStringList &texts, QWidget *mainWindow);

    // Shows it at the main window's top right corner, for picking from page.
    void open(int page);
    int page() const { return m_page; }
    bool underlined() const;

Q_SIGNALS:
    // OK: the rows picked on page are to be added; the dialog closes after.
    void picked(int page);
    // The dialog closed, by OK, Cancel or the main window.
    void closed();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    const QStringList &m_texts;
    QWidget *m_mainWindow;
    QLabel *m_label;
    QTimer *m_blink;
    int m_page = 0;
};
