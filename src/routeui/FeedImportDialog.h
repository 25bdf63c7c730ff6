#pragma once
// "路線の取り込み...": a route of a route feed (a .zip or a folder) made into
// a route of the panel. The user picks the feed, a route and one of its stop
// patterns, sees the stops with their ticket numbers, fares and readings and
// every warning, chooses the route number and imports: the fare data goes
// into the fare data folder, the tape, the names and the readings into the
// broadcast folder. Reading the feed runs on a worker thread with progress;
// the dialog stays responsive and a new choice cancels the reading before it.
#include "routes/FeedImport.h"
#include "routes/FeedRoutes.h"

#include <QDialog>
#include <atomic>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QThread;

class FeedImportDialog : public QDialog
{
    Q_OBJECT

public:
    FeedImportDialog(QWidget *parent, QString fareFolder, QString broadcastFolder);
    ~FeedImportDialog() override;

    // Reads the feed at path, as choosing it does.
    void OpenFeed(const QString &path);

    // Called with the route number after an import when the user chooses to
    // set the route at once.
    void SetRouteSetter(std::function<void(int number)> setter) { m_setRoute = std::move(setter); }

private:
    void chooseFile();
    void chooseFolder();
    void showRoutes();
    void showPatterns();
    void readPattern();
    void showImport();
    void importRoute();
    void showError(const QString &text);
    // Runs work on a worker thread, then done on this thread unless
    // cancelled; a job still running is cancelled first.
    void run(std::function<void()> work, std::function<void()> done);
    void stopWorker();
    void progress(double done);

    QString m_fareFolder, m_broadcastFolder;
    std::function<void(int)> m_setRoute;

    QLineEdit *m_feedPath;
    QComboBox *m_routes, *m_patterns;
    QTableWidget *m_stops;
    QPlainTextEdit *m_warnings;
    QLabel *m_status;
    QSpinBox *m_number;
    QProgressBar *m_progress;
    QPushButton *m_import;

    QThread *m_worker = nullptr;
    std::atomic_bool m_cancel{false};
    QString m_error;  // set by the worker
    FeedRoutes::Feed m_feed;
    FeedImport::Import m_imported;
    bool m_haveImport = false;
};
