#pragma once
// What watchers of the program's state are told: MayHaveChanged() is
// connected to every signal after which the state may read otherwise (the
// composition root keeps that list in one place); once the events of the
// moment have run, the state is read again and Changed() carries it. Each
// watcher sends it on only when it differs from what that watcher sent
// last. Nothing is read while nothing is connected to Changed().
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class StateFeed : public QObject
{
    Q_OBJECT
public:
    // state: the state as one line of JSON, as the "state" command tells it.
    explicit StateFeed(std::function<QString()> state, QObject *parent = nullptr);

    QString State() const { return m_state(); }

    // The state may have changed: read again soon, once for many calls.
    void MayHaveChanged();

signals:
    void Changed(const QString &state);

private:
    std::function<QString()> m_state;
    QTimer m_later;
};
