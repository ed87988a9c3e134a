// The transfer worker against a simulated receiver: block and dump download,
// upload with its erase and skipped tail, cancel at any point, lost lines and
// the online listener.
#include "link/messagequeue.h"
#include "link/receiverlink.h"
#include "model/apppaths.h"
#include "protocol/transferworker.h"
#include "protocol/transferquestions.h"
#include "protocol/receiversession.h"
#include "sim/simpresets.h"
#include "support/testpaths.h"
#include "tst_linkrig.h"

#include <QElapsedTimer>
#include <QTest>

#include <QSet>

#include <atomic>
#include <functional>

namespace {

// Entry i reads "Ei", so a message rendered through this table names the entries it used, such as
// "E110 E118" for entries 110 and 118.
QStringList languageTable()
{
    QStringList table;
    for (int i = 0; i < 310; ++i)
        table << QStringLiteral("E%1").arg(i);
    return table;
}

// A typeId missing from the test data gives a default SimPreset. A recordCount of 0 keeps the
// preset's own count, and any positive count replaces it.
SimPreset preset(const QString &typeId, int recordCount = 0)
{
    auto p = SimPresets::find(TestPaths::dataDir(), typeId);
    SimPreset out = p ? *p : SimPreset{};
    if (recordCount > 0)
        out.recordCount = recordCount;
    return out;
}

// Bytes that are never FF, so no record looks empty.
QByteArray fullMemory(int size, int seed = 1)
{
    QByteArray bytes(size, '\0');
    // The values run from 0 to 0xEF. For example, i = 2 with seed 1 gives 15. A different seed
    // gives a different image, which the upload tests use to tell old content from new.
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + seed) % 0xF0);
    return bytes;
}

QString hexOf(const QByteArray &bytes)
{
    // Each byte becomes two upper-case hex digits, so an image string is twice as long as the
    // memory it holds.
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// Stands in for the user's answer to a cancel question, always giving the fixed m_stop. askCancel
// runs on the worker thread while the test reads the count and the entry, hence the atomics. onAsk
// runs at the moment of asking.
class Answers final : public TransferQuestions
{
public:
    explicit Answers(bool stop) : m_stop(stop) {}
    bool askCancel(const UserMessage &question) override
    {
        asked.fetch_add(1);
        entry = question.entry;
        if (onAsk)
            onAsk();
        return m_stop;
    }
    std::function<void()> onAsk;
    std::atomic<int> asked{0};
    std::atomic<int> entry{-1};

private:
    bool m_stop;
};

// A logged-in session with its worker.
struct Session {
    // Members are built in declaration order (rig, link, rx), so rx gets an already built link.
    // The rig configures the link before the session opens it.
    explicit Session(Transport transport, const SimPreset &p)
        : rig(transport, p)
        , rx(link, AppPaths(TestPaths::dataDir()))
    {
        rig.configure(link);
        rx.setTexts(languageTable());
    }
    bool init()
    {
        // Fails when the simulated rig is not ready or the session cannot open over the link.
        if (!rig.ready() || !rx.open())
            return false;
        // DirectConnection runs the lambda on the emitting worker thread, so progress is atomic.
        // onProgress also runs there, which lets a test change the simulated receiver at an exact
        // step of the transfer.
        QObject::connect(rx.worker.get(), &TransferWorker::progressChanged, rx.worker.get(), [this](int p) {
            progress = p;
            if (onProgress)
                onProgress(p);
        }, Qt::DirectConnection);
        // Reset after the open, so the read, write and erase counts cover only the transfer and
        // not the login.
        rig.receiver.resetStats();
        return true;
    }
    // Runs an order on the worker thread and waits for its end.
    bool run(TransferWorker::Order order, int timeoutMs = 60000)
    {
        rx.worker->start(order);
        const bool idle = rx.worker->waitIdle(QDeadlineTimer(timeoutMs));
        // A timeout counts as failure, like a false result from the worker.
        return idle && rx.worker->result();
    }
    QStringList messages()
    {
        QStringList list;
        // take() empties the queue, so each call sees only the messages raised since the last one.
        for (const UserMessage &m : link.messages.take())
            list << m.text(languageTable());
        return list;
    }

    LinkRig rig;
    ReceiverLink link;
    ReceiverSession rx;
    // Stays -1 until the first progressChanged.
    std::atomic<int> progress{-1};
    std::function<void(int)> onProgress;
};

} // namespace

// Each test builds its own Session on a simulated receiver, runs a worker order and checks the
// receiver's memory, its read, write and erase counts, the user messages and the session's image
// strings.
class TestTransferWorker final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void download_data() { addTransportRows(); }
    void download()
    {
        QFETCH(Transport, transport);
        Session s(transport, preset(QStringLiteral("VR8BOX-K"), 40));
        // The whole memory is non-FF, so the download cannot stop early at an empty record.
        s.rig.receiver.setMemory(s.rig.receiver.preset().memoryStart, fullMemory(s.rig.receiver.preset().memorySize()));
        QVERIFY(s.init());
        QVERIFY(s.run(TransferWorker::Order::Download));
        QCOMPARE(s.rx.memoryImage, hexOf(s.rig.receiver.userMemory()));
        QCOMPARE(int(s.progress), 100);
        // No user message is raised on success. Block mode reads 40 × 32 / 16 = 80 times, and dump
        // mode reads once per pass, two in all.
        QVERIFY(s.messages().isEmpty());
        // Block mode: one read per 16 bytes; dump mode: one streamed read per pass.
        QCOMPARE(s.rig.receiver.stats().reads, transport == Transport::Dump ? 2 : 40 * 32 / 16);
    }

    // Each row gives a receiver type, how many leading bytes hold data, and the expected number of
    // reads. A negative count is handled by blockStops.
    void blockStops_data()
    {
        QTest::addColumn<QString>("typeId");
        QTest::addColumn<int>("filledBytes");
        QTest::addColumn<int>("reads");
        // 16-byte records, the first all FF: two blocks, then the whole memory reads FF.
        QTest::newRow("first record empty") << QStringLiteral("VR1BOX-K") << 0 << 2;
        // Records 0 and 1 hold data, and the first empty record starts at byte 32.
        QTest::newRow("third record empty") << QStringLiteral("VR1BOX-K") << 32 << 4;
        // 12-byte records: the empty record at 24 ends inside block 3, examined after it.
        QTest::newRow("12-byte records") << QStringLiteral("RK4-P") << 24 << 3;
        // A record FF only in its first half is not empty.
        QTest::newRow("half FF") << QStringLiteral("VR1BOX-K") << -8 << 64 * 16 / 16;
    }
    // With filledBytes ≥ 0, the first filledBytes bytes hold data and the rest is FF. With a
    // negative count, all of memory holds data except the first -filledBytes bytes. So -8 leaves
    // record 0 FF only in its first half, and the expected 64 × 16 / 16 = 64 reads cover the whole
    // memory.
    void blockStops()
    {
        QFETCH(QString, typeId);
        QFETCH(int, filledBytes);
        QFETCH(int, reads);
        // Always block mode (TCP) with 64 records, so the read count is per 16-byte block.
        Session s(Transport::Tcp, preset(typeId, 64));
        const SimPreset p = s.rig.receiver.preset();
        QByteArray memory(p.memorySize(), '\xFF');
        if (filledBytes >= 0) {
            memory.replace(0, filledBytes, fullMemory(filledBytes));
        } else {
            memory = fullMemory(p.memorySize());
            memory.replace(0, -filledBytes, QByteArray(-filledBytes, '\xFF'));
        }
        s.rig.receiver.setMemory(p.memoryStart, memory);
        QVERIFY(s.init());
        QVERIFY(s.run(TransferWorker::Order::Download));
        // Even when the reads stop early, the image spans the whole memory, with the unread tail
        // as FF.
        QCOMPARE(s.rx.memoryImage, hexOf(memory));
        QCOMPARE(s.rig.receiver.stats().reads, reads);
    }

    // One block-mode row and one dump-mode row.
    void oddSizes_data()
    {
        QTest::addColumn<Transport>("transport");
        QTest::newRow("block") << Transport::Tcp;
        QTest::newRow("dump") << Transport::Dump;
    }
    void oddSizes()
    {
        // 5 records of 12 bytes: the last block covers exactly the remaining 12 bytes.
        QFETCH(Transport, transport);
        Session s(transport, preset(QStringLiteral("RK4-P"), 5));
        const SimPreset p = s.rig.receiver.preset();
        // 5 × 12 = 60 bytes: three 16-byte blocks make 48, and a fourth block of 12 bytes follows.
        QCOMPARE(p.memorySize(), 60);
        s.rig.receiver.setMemory(p.memoryStart, fullMemory(60));
        QVERIFY(s.init());
        QVERIFY(s.run(TransferWorker::Order::Download));
        QCOMPARE(s.rx.memoryImage, hexOf(fullMemory(60)));
    }

    // 16 records of 16 bytes make the 256 bytes filled here.
    void dumpRetries()
    {
        // Line 7 of pass 1 carries a wrong address: the next try asks from line 7.
        Session s(Transport::Dump, preset(QStringLiteral("VR1BOX-K"), 16));
        s.rig.receiver.setMemory(s.rig.receiver.preset().memoryStart, fullMemory(256));
        QVERIFY(s.init());
        s.rig.receiver.setFault(SimFault::BadLineAddress, 1, 6);
        QVERIFY(s.run(TransferWorker::Order::Download));
        QCOMPARE(s.rx.memoryImage, hexOf(fullMemory(256)));
        QCOMPARE(s.rig.receiver.stats().reads, 3);
    }

    void dumpPassesDiffer()
    {
        Session s(Transport::Dump, preset(QStringLiteral("VR1BOX-K"), 16));
        const int start = s.rig.receiver.preset().memoryStart;
        s.rig.receiver.setMemory(start, fullMemory(256));
        QVERIFY(s.init());
        // A marker value that shows a failed download leaves the previous image in place.
        s.rx.memoryImage = QStringLiteral("previous");
        // Runs on the worker thread between the passes, so only pass 2 sees the changed byte at
        // start + 100.
        s.onProgress = [&s, start](int p) {
            if (p == 50) // pass 1 complete; pass 2 sees one digit changed
                s.rig.receiver.setMemory(start + 100, QByteArray(1, '\x01'));
        };
        QVERIFY(!s.run(TransferWorker::Order::Download));
        // The failure raises one message made of two entries.
        QCOMPARE(s.messages(), QStringList{QStringLiteral("E110 E118")});
        QCOMPARE(s.rx.memoryImage, QStringLiteral("previous"));
    }

    void upload_data() { addTransportRows(); }
    // Old content uses seed 3 and the new image seed 9. With usedCount at all 40 records, the
    // whole image is to be written.
    void upload()
    {
        QFETCH(Transport, transport);
        Session s(transport, preset(QStringLiteral("VR8BOX-K"), 40));
        const SimPreset p = s.rig.receiver.preset();
        s.rig.receiver.setMemory(p.memoryStart, fullMemory(p.memorySize(), 3)); // old content
        QVERIFY(s.init());
        s.rx.uploadImage = hexOf(fullMemory(p.memorySize(), 9));
        s.rx.receiverType.usedCount = 40;
        QVERIFY(s.run(TransferWorker::Order::Upload));
        QCOMPARE(hexOf(s.rig.receiver.userMemory()), s.rx.uploadImage);
        // Ceiling division: for example, 1280 bytes in 512-byte erase blocks would need 3 erases.
        // Writes go in 32-byte pieces, 1280 / 32 = 40 here.
        QCOMPARE(s.rig.receiver.stats().erases, (p.memorySize() + p.eraseBlock - 1) / p.eraseBlock);
        QCOMPARE(s.rig.receiver.stats().writes, p.memorySize() / 32);
        QCOMPARE(int(s.progress), 100);
        // The round trip: what was written downloads back.
        s.rx.memoryImage.clear();
        QVERIFY(s.run(TransferWorker::Order::Download));
        QCOMPARE(s.rx.memoryImage, s.rx.uploadImage);
    }

    // Each row gives a receiver type, its record count, how many records the image uses, and the
    // expected number of 32-byte writes.
    void uploadTail_data()
    {
        QTest::addColumn<QString>("typeId");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("used");
        QTest::addColumn<int>("writes");
        // Nothing used, 16-byte records: the whole memory erased, two 32-byte pieces written.
        QTest::newRow("none used") << QStringLiteral("VR1BOX-K") << 64 << 0 << 2;
        // Three 16-byte records are 48 bytes, more than one 32-byte piece holds.
        QTest::newRow("3 used") << QStringLiteral("VR1BOX-K") << 64 << 3 << 3;
        // 60 bytes: one 32-byte piece and a last piece of 28 bytes.
        QTest::newRow("short last piece") << QStringLiteral("RK4-P") << 5 << 5 << 2;
    }
    // The image holds used records of seed-11 data followed by FF, written over seed-5 content. So
    // the final comparison shows that none of the old bytes survive past the used records.
    void uploadTail()
    {
        QFETCH(QString, typeId);
        QFETCH(int, records);
        QFETCH(int, used);
        QFETCH(int, writes);
        Session s(Transport::Tcp, preset(typeId, records));
        const SimPreset p = s.rig.receiver.preset();
        s.rig.receiver.setMemory(p.memoryStart, fullMemory(p.memorySize(), 5));
        QVERIFY(s.init());
        QByteArray image(p.memorySize(), '\xFF');
        const int usedBytes = used * p.recordLength;
        image.replace(0, usedBytes, fullMemory(usedBytes, 11));
        s.rx.uploadImage = hexOf(image);
        s.rx.receiverType.usedCount = used;
        QVERIFY(s.run(TransferWorker::Order::Upload));
        QCOMPARE(s.rig.receiver.stats().writes, writes);
        // The whole memory is erased whatever the used count.
        QCOMPARE(s.rig.receiver.stats().erases, (p.memorySize() + p.eraseBlock - 1) / p.eraseBlock);
        QCOMPARE(s.rig.receiver.userMemory(), image);
    }

    void uploadRefused()
    {
        Session s(Transport::Tcp, preset(QStringLiteral("VR1BOX-K"), 64));
        QVERIFY(s.init());
        const int size = s.rig.receiver.preset().memorySize();
        // An image that does not fit the memory is not sent at all.
        s.rx.uploadImage = hexOf(fullMemory(size + 16));
        QVERIFY(!s.run(TransferWorker::Order::Upload));
        QCOMPARE(s.messages(), QStringList{QStringLiteral("E110 E114")});
        // No record at all reached the receiver.
        QCOMPARE(s.rig.receiver.stats().records, 0);

        s.rx.uploadImage = hexOf(fullMemory(size));
        // A full-size image with all 64 records used, so this failure comes from the receiver's
        // refusal rather than from the size. Both failures give the same message.
        s.rx.receiverType.usedCount = 64;
        s.rig.receiver.setFault(SimFault::RefuseWrite, -1, 5);
        QVERIFY(!s.run(TransferWorker::Order::Upload));
        QCOMPARE(s.messages(), QStringList{QStringLiteral("E110 E114")});
    }

    void cancelDownload_data() { addTransportRows(); }
    // 200 records at 9600 baud keep the download running long enough to cancel it part way.
    void cancelDownload()
    {
        QFETCH(Transport, transport);
        Session s(transport, preset(QStringLiteral("VR8BOX-K"), 200));
        s.rig.receiver.setMemory(s.rig.receiver.preset().memoryStart, fullMemory(s.rig.receiver.preset().memorySize()));
        QVERIFY(s.init());
        s.rig.receiver.setBaudRate(9600); // slow enough to cancel half way
        s.rx.memoryImage = QStringLiteral("previous");
        s.rx.worker->start(TransferWorker::Order::Download);
        // QTRY_VERIFY spins the event loop until the worker reports at least 5 %.
        QTRY_VERIFY(s.progress >= 5);
        QElapsedTimer timer;
        timer.start();
        s.rx.worker->requestCancel();
        QVERIFY(s.rx.worker->waitIdle(QDeadlineTimer(5000)));
        // The cancel must take effect well within the waitIdle limit, not after the transfer ends.
        QVERIFY2(timer.elapsed() < 1500, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(!s.rx.worker->result());
        // A cancelled download raises no message and keeps the previous image.
        QVERIFY(s.messages().isEmpty());
        QCOMPARE(s.rx.memoryImage, QStringLiteral("previous"));
        // The link is usable again, without the cancel.
        QVERIFY(!s.link.cancel);
        s.rig.receiver.setBaudRate(0);
        // A password check succeeds afterwards, so the session can still talk to the receiver.
        QVERIFY(s.rx.verifyPassword());
    }

    void cancelUpload_data()
    {
        QTest::addColumn<Transport>("transport");
        QTest::addColumn<bool>("stop");
        QTest::newRow("tcp, go on") << Transport::Tcp << false;
        QTest::newRow("tcp, stop") << Transport::Tcp << true;
        QTest::newRow("wake-up, go on") << Transport::WakeUp << false;
        QTest::newRow("wake-up, stop") << Transport::WakeUp << true;
    }
    // The upload runs at 9600 baud and is cancelled once progress reaches 30 %. The question must
    // be asked exactly once, while the link's own cancel flag is already clear. The result follows
    // the answer.
    void cancelUpload()
    {
        // Cancel pressed while a record is on its way: that record is finished
        // with its echo, the question comes before the next one, and no record
        // ever reaches the receiver twice.
        QFETCH(Transport, transport);
        QFETCH(bool, stop);
        Session s(transport, preset(QStringLiteral("VR1BOX-K"), 24));
        const SimPreset p = s.rig.receiver.preset();
        QVERIFY(s.init());
        Answers answers(stop);
        std::atomic<bool> linkCancelSeen{false};
        // Records the link's cancel flag at the moment of asking; it must be clear then.
        answers.onAsk = [&s, &linkCancelSeen] { linkCancelSeen = bool(s.link.cancel); };
        s.rx.worker->setQuestions(&answers);
        s.rx.uploadImage = hexOf(fullMemory(p.memorySize(), 4));
        s.rx.receiverType.usedCount = 24;
        s.rig.receiver.setBaudRate(9600); // records long enough to be caught in flight
        // Emptied before the upload, so the log holds only this upload's records.
        s.rig.receiver.takeRecordLog();
        s.rx.worker->start(TransferWorker::Order::Upload);
        QTRY_VERIFY_WITH_TIMEOUT(s.progress >= 30, 20000);
        s.rx.worker->requestCancel();
        QVERIFY(s.rx.worker->waitIdle(QDeadlineTimer(30000)));
        QCOMPARE(s.rx.worker->result(), !stop);
        QCOMPARE(int(answers.asked), 1);
        // Entry 98 of the language table is the question asked.
        QCOMPARE(int(answers.entry), 98);
        QVERIFY(!linkCancelSeen);
        QVERIFY(s.messages().isEmpty());
        QVERIFY(!s.link.cancel);

        const QList<QByteArray> log = s.rig.receiver.takeRecordLog();
        QSet<QByteArray> unique;
        // A record seen twice fails the test, with its bytes printed.
        for (const QByteArray &record : log) {
            QVERIFY2(!unique.contains(record), record.constData());
            unique.insert(record);
        }
        const SimStats stats = s.rig.receiver.stats();
        QCOMPARE(stats.refused, 0);
        // Every logged record is an erase or a write, and none was refused.
        QCOMPARE(int(log.size()), stats.erases + stats.writes);
        QCOMPARE(stats.erases, (p.memorySize() + p.eraseBlock - 1) / p.eraseBlock);
        // Every write that arrived was whole: its bytes are in the memory.
        const QByteArray memory = s.rig.receiver.userMemory();
        const QByteArray image = fullMemory(p.memorySize(), 4);
        // Writes fill memory from the start in 32-byte pieces, so n writes cover the first 32 × n
        // bytes.
        QCOMPARE(memory.left(32 * stats.writes), image.left(32 * stats.writes));
        if (stop) {
            QVERIFY(stats.writes < p.memorySize() / 32);
        } else {
            // Going on finishes all 24 × 16 / 32 = 12 pieces.
            QCOMPARE(stats.writes, p.memorySize() / 32);
            QCOMPARE(memory, image);
        }
    }

    // Four transports times two orders give eight rows.
    void lineLost_data()
    {
        QTest::addColumn<Transport>("transport");
        QTest::addColumn<TransferWorker::Order>("order");
        for (Transport t : {Transport::Tcp, Transport::Logger, Transport::WakeUp, Transport::Dump}) {
            QTest::addRow("%s download", transportName(t)) << t << TransferWorker::Order::Download;
            QTest::addRow("%s upload", transportName(t)) << t << TransferWorker::Order::Upload;
        }
    }
    // The line drops part way through the transfer. The worker must fail within 3 s rather than
    // wait for its 60 s limit, raise the message for its order and leave the link closed. On
    // transports that are not serial, a reopened link downloads the whole memory afresh.
    void lineLost()
    {
        QFETCH(Transport, transport);
        QFETCH(TransferWorker::Order, order);
        Session s(transport, preset(QStringLiteral("VR1BOX-K"), 64));
        const SimPreset p = s.rig.receiver.preset();
        s.rig.receiver.setMemory(p.memoryStart, fullMemory(p.memorySize()));
        QVERIFY(s.init());
        s.rx.memoryImage = QStringLiteral("previous");
        s.rx.uploadImage = hexOf(fullMemory(p.memorySize(), 2));
        s.rx.receiverType.usedCount = 64;
        // A dump download is one streamed record; anything else is many.
        s.rig.receiver.setFault(SimFault::Disconnect, 1, transport == Transport::Dump && order == TransferWorker::Order::Download ? 0 : 10);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!s.run(order));
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
        // Download and upload failures end with different messages.
        QCOMPARE(s.messages().last(), order == TransferWorker::Order::Download ? QStringLiteral("E110 E118") : QStringLiteral("E110 E114"));
        QCOMPARE(s.rx.memoryImage, QStringLiteral("previous"));
        QVERIFY(!s.link.isConnected());
        if (!isSerial(transport)) {
            // Reconnecting starts afresh.
            QVERIFY(s.link.open());
            QVERIFY(s.run(TransferWorker::Order::Download));
            // 64 × 16 = 1024 bytes give 2048 hex characters, the whole memory.
            QCOMPARE(s.rx.memoryImage.size(), 2 * p.memorySize());
        }
    }

    // The wake-up transport's pty disappears during the download. The worker must fail within 5 s,
    // and the link cannot be opened again.
    void ptyVanishes()
    {
        Session s(Transport::WakeUp, preset(QStringLiteral("VR8BOX-K"), 200));
        s.rig.receiver.setMemory(s.rig.receiver.preset().memoryStart, fullMemory(s.rig.receiver.preset().memorySize()));
        QVERIFY(s.init());
        s.onProgress = [&s](int p) {
            // Progress keeps being reported, so vanish is called only while the pty is still open.
            if (p >= 20 && s.rig.pty->isOpen())
                s.rig.pty->vanish();
        };
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!s.run(TransferWorker::Order::Download));
        QVERIFY(timer.elapsed() < 5000);
        QVERIFY(!s.link.isConnected());
        QVERIFY(!s.link.open());
    }

    void online_data() { addTransportRows(); }
    // Each start of Online follows the waitIdle of the one before. Both counters are atomic
    // because the DirectConnection slots run on the worker thread.
    void online()
    {
        QFETCH(Transport, transport);
        Session s(transport, preset(QStringLiteral("VR8BOX-K")));
        QVERIFY(s.init());
        std::atomic<int> polls{0};
        std::atomic<int> relays{-1};
        QObject::connect(s.rx.worker.get(), &TransferWorker::backToPolling, s.rx.worker.get(), [&polls] { ++polls; }, Qt::DirectConnection);
        QObject::connect(s.rx.worker.get(), &TransferWorker::relayStatesReceived, s.rx.worker.get(), [&relays](quint8 r) { relays = r; },
                         Qt::DirectConnection);
        TransferWorker &worker = *s.rx.worker;

        worker.start(TransferWorker::Order::Online);
        s.rig.receiver.setRelays(0x81, true);
        QTRY_COMPARE(int(relays), 0x81);
        // Relay states alone do not end the listener, and no poll follows them.
        QCOMPARE(worker.state(), TransferWorker::Order::Online); // relay states keep it listening
        QCOMPARE(int(polls), 0);

        SimEvent event;
        event.announce = SimAnnounce::R;
        s.rig.receiver.injectEvent(event);
        QTRY_COMPARE(int(polls), 1);
        // An announcement ends the listener after one backToPolling, so the worker goes idle.
        QVERIFY(worker.waitIdle(QDeadlineTimer(1000)));

        worker.start(TransferWorker::Order::Online);
        event.announce = SimAnnounce::U9;
        s.rig.receiver.injectEvent(event);
        QTRY_COMPARE(int(polls), 2);
        QVERIFY(worker.waitIdle(QDeadlineTimer(1000)));
        // The nine characters after "U" were taken with it.
        quint8 b = 0;
        // No unsolicited byte is left over.
        QVERIFY(!s.link.takeUnsolicitedByte(b));

        // Told to stop, the listener ends at once.
        worker.start(TransferWorker::Order::Online);
        QElapsedTimer timer;
        timer.start();
        worker.stopOnline();
        QVERIFY(worker.waitIdle(QDeadlineTimer(1000)));
        // 200 ms is far below the 1 s waitIdle limit, so waiting out a timeout would fail this
        // check.
        QVERIFY(timer.elapsed() < 200);

        // The line goes away while listening: back to the poll, which finds the link closed.
        worker.start(TransferWorker::Order::Online);
        s.rig.cut();
        QTRY_COMPARE(int(polls), 3);
        QVERIFY(worker.waitIdle(QDeadlineTimer(1000)));
        QVERIFY(!s.link.isConnected());
    }

    // Closing the session while a slow download runs must return within 1 s, drop the worker,
    // disconnect the link and leave the cancel flag clear.
    void deInitDuringTransfer()
    {
        Session s(Transport::Tcp, preset(QStringLiteral("VR8BOX-K"), 200));
        s.rig.receiver.setMemory(s.rig.receiver.preset().memoryStart, fullMemory(s.rig.receiver.preset().memorySize()));
        QVERIFY(s.init());
        s.rig.receiver.setBaudRate(9600);
        s.rx.worker->start(TransferWorker::Order::Download);
        QTRY_VERIFY(s.progress >= 5);
        QElapsedTimer timer;
        timer.start();
        s.rx.close();
        QVERIFY(timer.elapsed() < 1000);
        QVERIFY(!s.rx.worker);
        QVERIFY(!s.link.isConnected());
        QVERIFY(!s.link.cancel);
    }
};

// A QCoreApplication without a GUI gives the event loop that QTRY_ macros and queued work need.
QTEST_GUILESS_MAIN(TestTransferWorker)
#include "tst_transferworker.moc"
