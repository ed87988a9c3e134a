#pragma once

#include <QRandomGenerator>

// The wait before the next try to reach a lost receiver: 1 s, doubling after
// every failed try up to 60 s, each wait shortened by up to a fifth at random
// so that many services that lost their receivers together do not retry together.
class ReconnectBackoff final
{
public:
    static constexpr int kFirstMs = 1000;
    static constexpr int kCapMs = 60000;

    explicit ReconnectBackoff(quint32 seed = QRandomGenerator::global()->generate());

    // The wait before the next try; each call counts one more failed try.
    int nextDelayMs();
    // The receiver answered: the next loss starts again at the first wait.
    void reset() { m_baseMs = kFirstMs; }

private:
    int m_baseMs = kFirstMs;
    QRandomGenerator m_random;
};
