#pragma once

#include "model/apppaths.h"
#include "model/receivermemory.h"
#include "model/usermessage.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class TransferWorker;
class ReceiverLink;
class MessageQueue;

// The session with the receiver behind the link: identification, the type
// definition, the memory images and the block-read and password primitives.
// Messages go to the link's message queue; the caller shows them. Runs on the
// thread that uses the link.
class ReceiverSession final : public ReceiverMemory
{
public:
    ReceiverSession(ReceiverLink &link, const AppPaths &paths);
    ~ReceiverSession();
    Q_DISABLE_COPY_MOVE(ReceiverSession)

    // The language table, for messages joined from two entries.
    void setTexts(const QStringList &texts) { m_texts = texts; }

    // Opens the link if needed, identifies the receiver and creates the transfer worker.
    // On failure the link stays as it is; the caller closes it.
    bool open();
    // Stops and frees the transfer worker and closes the link.
    void close();
    // Reads the identification block, type identifier and password and loads
    // the type definition. Device changes only when everything succeeded.
    bool identify();
    // Loads the definition of receiverType.typeId from Rx.def into receiverType.
    bool loadCurrentType();
    // The receiver still has the identified type and password.
    bool verifyPassword();
    bool readTypeId(QString &text);
    bool readPassword(QString &text);
    bool changePassword(const QString &password);
    // One block read (type 1, 7 or 9): `count` bytes as 2 * count digits.
    // A failed try is repeated unless the link's cancel or `stop` is set.
    bool readBlock(QChar type, int address, int count, QString &hex, const std::atomic<bool> *stop = nullptr);
    // A relay record, sent up to 3 times until accepted.
    bool sendRelayRecord(const QString &record);

    // Up to 8 hexadecimal digits of either case; the empty text is 0. On failure
    // value is left unchanged.
    static bool hexToInt(const QString &text, int &value);
    // Byte pairs to text: 00 and FF read as blanks, trailing blanks are dropped.
    static QString hexToText(const QString &hex);

    ReceiverLink &link() { return m_link; }
    const AppPaths &paths() const { return m_paths; }
    MessageQueue &messages();
    // entry a + separator + entry b, as one message.
    UserMessage joined(int a, int b, const QString &separator) const;

    std::unique_ptr<TransferWorker> worker;

private:
    bool readText(int address, int bytes, QString &text);
    bool loadType(ReceiverType &device);

    ReceiverLink &m_link;
    AppPaths m_paths;
    QStringList m_texts;
};
