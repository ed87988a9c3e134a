#pragma once

#include "cli/clicontext.h"
#include "cli/linkoptions.h"
#include "link/receiverlink.h"
#include "protocol/receiversession.h"

#include "model/usermessage.h"

// One logged-in receiver for a link subcommand: the link, the session and the
// messages they raise, printed on stderr in the language of the context.
class LinkSession final
{
public:
    explicit LinkSession(const CliContext &context);
    ~LinkSession();
    Q_DISABLE_COPY_MOVE(LinkSession)

    // Opens the link, identifies the receiver and checks the password; an exit code (0 on success).
    int login(const LinkOptions &options);

    ReceiverLink &link() { return m_link; }
    ReceiverSession &rx() { return m_rx; }

    void print(const UserMessage &message) const;
    // Prints what the link and session queued.
    void printMessages();
    // Prints the queued messages and gives the exit code: a missing or broken
    // "Rx.def" is a file error, a refusal by the receiver is told from a broken link.
    int failed();

private:
    const CliContext &m_context;
    ReceiverLink m_link;
    ReceiverSession m_rx;
};
