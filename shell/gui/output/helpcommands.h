#pragma once

#include <QObject>
#include <QUrl>

#include <functional>

class AboutDialog;
class MainActions;
struct MainContext;
class QWidget;

// The Help menu (help pages, About) and context help: F1 opens the help page
// of the focused control or of the window that holds it, in the desktop's browser;
// what the desktop cannot open is named in a message box.
class HelpCommands final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HelpCommands)

public:
    // Returns false when nothing could open the address.
    using UrlOpener = std::function<bool(const QUrl &)>;

    // window parents the About dialog and the message boxes.
    HelpCommands(const MainContext &context, MainActions &actions, QWidget &window);
    ~HelpCommands() override;

    AboutDialog *aboutDialog() const { return m_about; }

    void showContents();
    void showContext(int context);
    void showAbout();
    // The help context of a widget: its own or that of the nearest window or control around it.
    static int contextOf(const QWidget *widget);

    // Where addresses go; the desktop's opener unless a test says otherwise.
    static void setUrlOpener(UrlOpener opener);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openUrl(const QUrl &url) const;

    const MainContext &m_context;
    QWidget &m_window;
    AboutDialog *m_about;
};
