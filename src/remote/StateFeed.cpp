#include "remote/StateFeed.h"

#include <QMetaMethod>

StateFeed::StateFeed(std::function<QString()> state, QObject *parent) : QObject(parent), m_state(std::move(state))
{
    // A step sets sixteen counters, the row and the stop name one after the
    // other: read once they are all set.
    m_later.setSingleShot(true);
    m_later.setInterval(0);
    connect(&m_later, &QTimer::timeout, this, [this] { emit Changed(m_state()); });
}

void StateFeed::MayHaveChanged()
{
    if (isSignalConnected(QMetaMethod::fromSignal(&StateFeed::Changed)) && !m_later.isActive())
        m_later.start();
}
