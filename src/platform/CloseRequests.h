#pragma once
// Termination requests from outside the windows (a session ending, kill,
// Ctrl+C in the terminal) turned into one Qt signal on the GUI thread, so
// they reach the console's close question like its close box does.
#include <QObject>

class QSocketNotifier;

class CloseRequests : public QObject
{
    Q_OBJECT
public:
    // Catches SIGTERM, SIGINT and SIGHUP for as long as the object lives.
    explicit CloseRequests(QObject *parent = nullptr);
    ~CloseRequests() override;

signals:
    void closeRequested();

private:
    QSocketNotifier *m_notifier = nullptr;
};
