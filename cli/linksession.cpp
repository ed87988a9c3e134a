/*
 * Wraps one ReceiverLink and its ReceiverSession for a link subcommand. login applies the options,
 * opens the session and checks the password. print, printMessages and failed empty the link's
 * message queue to stderr, and failed also maps the outcome to an exit code. The destructor closes
 * the session.
 */
#include "cli/linksession.h"

#include "cli/clioutput.h"
#include "link/linkerror.h"

namespace {

constexpr int kPasswordTooLong = 133;
constexpr int kWrongPassword = 134;
constexpr int kMaxPassword = 16;
constexpr int kCannotOpenEntry = 80;
constexpr int kWrongFormatEntry = 82;

} // namespace

LinkSession::LinkSession(const CliContext &context)
    : m_context(context)
    , m_rx(m_link, context.paths)
{
    m_rx.setTexts(context.texts);
}

LinkSession::~LinkSession()
{
    m_rx.close();
}

int LinkSession::login(const LinkOptions &options)
{
    options.apply(m_link);
    if (!m_rx.open())
        return failed();
    const QString &expected = m_rx.receiverType.password;
    // When the receiver type has no password, any --password given is not checked.
    if (expected.isEmpty())
        return CliExit::Success;
    const QString given = options.password.value_or(QString());
    // A given password longer than 16 characters gets its own message before any comparison.
    if (given.size() > kMaxPassword) {
        print(UserMessage::fromEntry(kPasswordTooLong));
        return CliExit::Refused;
    }
    if (given != expected) {
        print(UserMessage::fromEntry(kWrongPassword));
        return CliExit::Refused;
    }
    return CliExit::Success;
}

void LinkSession::print(const UserMessage &message) const
{
    QString text = message.text(m_context.texts);
    // When the texts have no wording for the entry, the entry number is printed so the message is
    // not blank.
    if (text.isEmpty())
        text = QStringLiteral("message %1").arg(message.entry);
    Cli::printError(text);
}

void LinkSession::printMessages()
{
    const QList<UserMessage> messages = m_link.messages.take();
    for (const UserMessage &m : messages)
        print(m);
}

int LinkSession::failed()
{
    // take empties the queue, so a later printMessages does not repeat these messages.
    const QList<UserMessage> messages = m_link.messages.take();
    bool definitionFile = false;
    for (const UserMessage &m : messages) {
        print(m);
        // "Rx.def" missing or broken is a file error, not one of the link.
        definitionFile = definitionFile || ((m.entry == kCannotOpenEntry || m.entry == kWrongFormatEntry)
                                            && m.detail == QLatin1String("Rx.def"));
    }
    if (definitionFile)
        return CliExit::FileError;
    const int error = m_link.lastError();
    // Refused and Busy mean the receiver answered and said no; every other error counts as a link
    // failure.
    return error == LinkError::Refused || error == LinkError::Busy ? CliExit::Refused : CliExit::LinkFailure;
}
