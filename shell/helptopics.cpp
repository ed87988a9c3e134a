/*
 * Turns the object name of a window or control into a help context number, and a context number
 * into a help page with an anchor where it has one, then into a file URL beside a language's
 * contents page. Both lookups use fixed tables. Several names share one context, and an unknown
 * name gives 0. Like any number missing from the page table, 0 leads to index.html.
 */
#include "shell/helptopics.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace {

// Built once, on the first call, and shared by every later call.
const QHash<int, QString> &pages()
{
    static const QHash<int, QString> map = {
        {100, QStringLiteral("index.html#window")},
        {110, QStringLiteral("memory.html")},
        {120, QStringLiteral("file.html")},
        {130, QStringLiteral("battery.html")},
        {140, QStringLiteral("history.html")},
        {150, QStringLiteral("monitoring.html")},
        {170, QStringLiteral("index.html#status")},
        {180, QStringLiteral("direct.html")},
        {210, QStringLiteral("index.html#menu-file")},
        {220, QStringLiteral("index.html#menu-edit")},
        {230, QStringLiteral("index.html#menu-communication")},
        {240, QStringLiteral("settings.html")},
        {250, QStringLiteral("communication.html#connection")},
        {260, QStringLiteral("communication.html#login")},
        {300, QStringLiteral("records.html#edit")},
        {310, QStringLiteral("welcome.html")},
        {320, QStringLiteral("records.html#find")},
        {330, QStringLiteral("monitoring.html#message")},
        {340, QStringLiteral("monitoring.html#event")},
        {410, QStringLiteral("settings.html#basic")},
        {420, QStringLiteral("settings.html#online")},
        {430, QStringLiteral("settings.html#startup")},
        {440, QStringLiteral("settings.html#connections")},
        {450, QStringLiteral("settings.html#accounts")},
    };
    return map;
}

// Names that share a number lead to the same page: MonitorMessageForm opens the monitoring page
// just as MonitorPage does.
const QHash<QString, int> &contexts()
{
    static const QHash<QString, int> map = {
        {QStringLiteral("MainForm"), 100},
        {QStringLiteral("PageControl"), 100},
        {QStringLiteral("ToolBar"), 100},
        {QStringLiteral("NewForm"), 100},
        {QStringLiteral("MemoryPage"), 110},
        {QStringLiteral("UserPage"), 120},
        {QStringLiteral("BatteryPage"), 130},
        {QStringLiteral("HistoryPage"), 140},
        {QStringLiteral("MonitorPage"), 150},
        {QStringLiteral("MonitorMessageForm"), 150},
        {QStringLiteral("StatusBar"), 170},
        {QStringLiteral("DirectControlPage"), 180},
        {QStringLiteral("MFile"), 210},
        {QStringLiteral("MEdit"), 220},
        {QStringLiteral("MCommunication"), 230},
        {QStringLiteral("MSettings"), 240},
        {QStringLiteral("AppSetupForm"), 240},
        {QStringLiteral("MenuCommSetup"), 250},
        {QStringLiteral("CommSetupForm"), 250},
        {QStringLiteral("LoginForm"), 260},
        {QStringLiteral("ChangePassForm"), 260},
        {QStringLiteral("EditForm"), 300},
        {QStringLiteral("MonitorAddForm"), 300},
        {QStringLiteral("WelcomeForm"), 310},
        {QStringLiteral("FindForm"), 320},
        {QStringLiteral("MonitorEditForm"), 330},
        {QStringLiteral("MonitorEventEditForm"), 340},
        {QStringLiteral("BasicPage"), 410},
        {QStringLiteral("OnlinePage"), 420},
        {QStringLiteral("StartUpPage"), 430},
        {QStringLiteral("ConnectionsPage"), 440},
        {QStringLiteral("AccPage"), 450},
        {QStringLiteral("UserLoginForm"), 450},
    };
    return map;
}

} // namespace

namespace HelpTopics {

QString pageFor(int context)
{
    return pages().value(context, QStringLiteral("index.html"));
}

int contextOf(const QString &objectName)
{
    return contexts().value(objectName, 0);
}

// Example: indexFile "/help/en/index.html" and context 410 give "settings.html#basic", so the
// address is the local file /help/en/settings.html with fragment "basic".
QUrl url(const QString &indexFile, int context)
{
    const QString page = pageFor(context);
    const qsizetype hash = page.indexOf(QLatin1Char('#'));
    // Without a '#' the index is -1, left(-1) keeps the whole page name, and no fragment is set.
    QUrl address = QUrl::fromLocalFile(QFileInfo(indexFile).absoluteDir().filePath(page.left(hash)));
    if (hash >= 0)
        address.setFragment(page.mid(hash + 1));
    return address;
}

} // namespace HelpTopics
