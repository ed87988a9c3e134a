/*
 * Runs the Help Index and About actions and an application-wide F1 filter. Addresses go through
 * one process-wide opener, which defaults to QDesktopServices and can be replaced by setUrlOpener;
 * when it returns false, the address is named in an error box. F1 finds a help context number by
 * walking up from the focused widget or open menu, then opens HelpTopics' address for it.
 */
#include "shell/gui/output/helpcommands.h"

#include "model/gui/messages.h"
#include "shell/appversion.h"
#include "shell/gui/mainwindow/mainactions.h"
#include "shell/gui/mainwindow/maincontext.h"
#include "shell/gui/output/aboutdialog.h"
#include "shell/helptopics.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QStatusBar>

namespace {

bool openOnDesktop(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

// A function-local static, so every HelpCommands instance shares one opener.
HelpCommands::UrlOpener &opener()
{
    static HelpCommands::UrlOpener open = openOnDesktop;
    return open;
}

} // namespace

HelpCommands::HelpCommands(const MainContext &context, MainActions &actions, QWidget &window)
    : QObject(&window)
    , m_context(context)
    , m_window(window)
    , m_about(new AboutDialog(context.texts, [this](const QUrl &url) { openUrl(url); }, &window))
{
    setObjectName(QStringLiteral("HelpCommands"));
    for (QAction *action : {actions.helpIndexAction, actions.aboutAction}) {
        actions.setAvailable(action, true);
        action->setEnabled(true);
    }
    // F1 is the context help of whatever has the focus; the contents page has the menu.
    actions.helpIndexAction->setShortcut({});
    // The contents page is context 0.
    connect(actions.helpIndexAction, &QAction::triggered, this, [this] { showContents(); });
    connect(actions.aboutAction, &QAction::triggered, this, [this] { showAbout(); });
    // Installed on the application, the filter sees key presses for every object. The destructor
    // removes it.
    qApp->installEventFilter(this);
}

HelpCommands::~HelpCommands()
{
    qApp->removeEventFilter(this);
}

void HelpCommands::setUrlOpener(UrlOpener open)
{
    // An empty function restores the desktop opener.
    opener() = open ? std::move(open) : UrlOpener(openOnDesktop);
}

void HelpCommands::openUrl(const QUrl &url) const
{
    if (opener()(url))
        return;
    // Without a browser or mail program the user still learns where the page or address is.
    const QString where = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString();
    // When a modal dialog such as About is active, it parents the message so the box appears above
    // it.
    QWidget *parent = QApplication::activeModalWidget();
    Messages::error(parent ? parent : &m_window, m_context.text(80) + QStringLiteral(" - ") + where);
}

void HelpCommands::showContents()
{
    showContext(0);
}

void HelpCommands::showContext(int context)
{
    openUrl(HelpTopics::url(m_context.language.helpFile(), context));
}

void HelpCommands::showAbout()
{
    const MainContext &context = m_context;
    m_about->prepare(AppVersion::text(), context.paths.rxDef(), AboutInfo::readAddresses(context.paths.settingsFile()));
    m_about->exec();
}

// At each level, from the widget up through its parents, checks in turn an open menu's active
// action, the widget's own name, and then a status bar. The first nonzero context wins. When
// nothing matches, the result is 0, which opens the contents page.
int HelpCommands::contextOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (const auto *menu = qobject_cast<const QMenu *>(w); menu && menu->activeAction()) {
            if (const int own = HelpTopics::contextOf(menu->activeAction()->objectName()))
                return own;
        }
        if (const int own = HelpTopics::contextOf(w->objectName()))
            return own;
        if (qobject_cast<const QStatusBar *>(w))
            return HelpTopics::contextOf(QStringLiteral("StatusBar"));
    }
    return 0;
}

bool HelpCommands::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on widgets are examined. Only F1 without modifiers is taken; Shift+F1 and
    // other keys pass on.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
        return QObject::eventFilter(watched, event);
    // An open menu takes the keys itself; elsewhere the focused control tells the topic.
    const QWidget *target = static_cast<QWidget *>(watched);
    if (!qobject_cast<const QMenu *>(target) && QApplication::focusWidget())
        target = QApplication::focusWidget();
    showContext(contextOf(target));
    // The key is consumed, so the widget never sees this F1.
    return true;
}
