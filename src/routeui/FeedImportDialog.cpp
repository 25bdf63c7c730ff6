#include "routeui/FeedImportDialog.h"

#include "platform/RouteFolders.h"
#include "routes/FeedError.h"
#include "routes/FeedFiles.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

namespace {

// A reading the user cancelled by a new choice.
struct Cancelled
{
};

// The fare counters the panel shows.
constexpr int ShownTickets = 16;

// The lowest number that none of the folders' routes has, nor an installed
// demo route, which a route of that number would hide.
int firstFree(const QString &fareFolder, const QString &broadcastFolder)
{
    const RouteFolders::Installed &demo = RouteFolders::installed();
    const auto taken = [&](int number) {
        return !FeedImport::Existing(number, fareFolder, broadcastFolder).isEmpty()
               || (!demo.demoFares.isEmpty() && !FeedImport::Existing(number, demo.demoFares, demo.demoBroadcast).isEmpty());
    };
    int number = FeedImport::FirstFree(fareFolder, broadcastFolder);
    while (number < FeedImport::MostRouteNumber && taken(number))
        ++number;
    return number;
}

}

FeedImportDialog::FeedImportDialog(QWidget *parent, QString fareFolder, QString broadcastFolder)
    : QDialog(parent), m_fareFolder(RouteFolders::WritableFolder(fareFolder)),
      m_broadcastFolder(RouteFolders::WritableFolder(broadcastFolder))
{
    setWindowTitle(QStringLiteral("路線の取り込み"));
    m_feedPath = new QLineEdit;
    m_feedPath->setPlaceholderText(QStringLiteral("GTFS-JP のデータ (.zip またはフォルダー)"));
    auto *file = new QPushButton(QStringLiteral("ファイル..."));
    auto *folder = new QPushButton(QStringLiteral("フォルダー..."));
    // Enter in the path box reads the feed; no button is the default, so it
    // neither opens a chooser nor closes the dialog.
    file->setAutoDefault(false);
    folder->setAutoDefault(false);
    auto *feedRow = new QHBoxLayout;
    feedRow->addWidget(m_feedPath, 1);
    feedRow->addWidget(file);
    feedRow->addWidget(folder);

    m_routes = new QComboBox;
    m_patterns = new QComboBox;
    m_number = new QSpinBox;
    m_number->setRange(0, FeedImport::MostRouteNumber);
    // A number no route of the folders has yet.
    m_number->setValue(firstFree(m_fareFolder, m_broadcastFolder));
    m_number->setObjectName(QStringLiteral("number"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("データ:"), feedRow);
    form->addRow(QStringLiteral("路線:"), m_routes);
    form->addRow(QStringLiteral("運行パターン:"), m_patterns);

    m_stops = new QTableWidget;
    m_stops->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_stops->verticalHeader()->setDefaultSectionSize(m_stops->fontMetrics().height() + 4);
    m_warnings = new QPlainTextEdit;
    m_warnings->setReadOnly(true);
    m_warnings->setMaximumHeight(m_warnings->fontMetrics().height() * 5);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_progress = new QProgressBar;
    m_progress->setRange(0, 100);
    m_progress->hide();

    m_import = new QPushButton(QStringLiteral("取り込み(&I)"));
    m_import->setEnabled(false);
    m_import->setAutoDefault(false);
    m_import->setObjectName(QStringLiteral("import"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("閉じる"));
    buttons->button(QDialogButtonBox::Close)->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    auto *numberLabel = new QLabel(QStringLiteral("系統番号(&N):"));
    numberLabel->setBuddy(m_number);
    bottom->addWidget(numberLabel);
    bottom->addWidget(m_number);
    bottom->addWidget(m_import);
    bottom->addStretch(1);
    bottom->addWidget(buttons);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_stops, 1);
    layout->addWidget(new QLabel(QStringLiteral("注意:")));
    layout->addWidget(m_warnings);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addLayout(bottom);
    resize(900, 640);

    connect(m_feedPath, &QLineEdit::returnPressed, this, [this] { OpenFeed(m_feedPath->text()); });
    connect(file, &QPushButton::clicked, this, &FeedImportDialog::chooseFile);
    connect(folder, &QPushButton::clicked, this, &FeedImportDialog::chooseFolder);
    connect(m_routes, &QComboBox::currentIndexChanged, this, &FeedImportDialog::showPatterns);
    connect(m_patterns, &QComboBox::currentIndexChanged, this, &FeedImportDialog::readPattern);
    connect(m_import, &QPushButton::clicked, this, &FeedImportDialog::importRoute);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

FeedImportDialog::~FeedImportDialog()
{
    // The worker writes members of this dialog, so it must have ended before they are destroyed.
    stopWorker();
}

void FeedImportDialog::chooseFile()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("データを選択"), m_feedPath->text(),
                                                      QStringLiteral("GTFS-JP (*.zip);;すべてのファイル (*)"));
    if (!path.isEmpty())
        OpenFeed(path);
}

void FeedImportDialog::chooseFolder()
{
    const QString path = QFileDialog::getExistingDirectory(this, QStringLiteral("データのフォルダーを選択"), m_feedPath->text());
    if (!path.isEmpty())
        OpenFeed(path);
}

void FeedImportDialog::progress(double done)
{
    // Runs on the worker thread. The throw unwinds the reading up to the catch in run(), so a
    // reading can be cancelled only where it reports progress.
    if (m_cancel)
        throw Cancelled{};
    // Widgets belong to the dialog's thread, so the update is queued there; 0.5 shows as 50.
    QMetaObject::invokeMethod(m_progress, [bar = m_progress, done] { bar->setValue(int(done * 100)); }, Qt::QueuedConnection);
}

void FeedImportDialog::stopWorker()
{
    if (!m_worker)
        return;
    m_cancel = true;
    // Blocks the dialog until the reading next calls progress() or ends. A QThread must not be
    // deleted while it runs.
    m_worker->wait();
    delete m_worker;
    m_worker = nullptr;
}

void FeedImportDialog::run(std::function<void()> work, std::function<void()> done)
{
    stopWorker();
    m_cancel = false;
    m_error.clear();
    m_progress->setValue(0);
    m_progress->show();
    m_status->setText(QStringLiteral("読み込み中..."));
    m_worker = QThread::create([this, work = std::move(work)] {
        try {
            work();
        } catch (const FeedError &e) {
            m_error = e.japaneseText();
        } catch (const Cancelled &) {
        } catch (const std::bad_alloc &) {
            m_error = QStringLiteral("メモリーが足りません");
        }
    });
    QThread *worker = m_worker;
    connect(worker, &QThread::finished, this, [this, worker, done = std::move(done)] {
        if (worker != m_worker || m_cancel)
            return;
        m_worker->deleteLater();
        m_worker = nullptr;
        m_progress->hide();
        if (!m_error.isEmpty())
            showError(m_error);
        else
            done();
    });
    worker->start();
}

void FeedImportDialog::showError(const QString &text)
{
    m_status->setText(QStringLiteral("読めません: ") + text);
}

void FeedImportDialog::OpenFeed(const QString &path)
{
    if (m_feedPath->text() != path)
        m_feedPath->setText(path);
    // Emptied before the reading starts: with no route to choose, showPatterns() does not look
    // into m_feed while the worker fills it.
    m_routes->clear();
    m_patterns->clear();
    m_stops->clear();
    m_stops->setRowCount(0);
    m_warnings->clear();
    m_haveImport = false;
    m_import->setEnabled(false);
    run([this, path] {
        // Opened on the worker, so that a FeedError from opening is caught in run() too.
        const FeedFiles files(path);
        m_feed = FeedRoutes::Read(files, {}, [this](double d) { progress(d); });
    }, [this] { showRoutes(); });
}

void FeedImportDialog::showRoutes()
{
    m_status->clear();
    // The first item added becomes current and would signal showPatterns() with one route in the
    // box. Blocked, it runs once, at the end.
    const QSignalBlocker block(m_routes);
    for (const FeedRoutes::Route &r : m_feed.routes) {
        QStringList parts{r.id};
        if (!r.shortName.isEmpty())
            parts << r.shortName;
        if (!r.longName.isEmpty())
            parts << r.longName;
        m_routes->addItem(parts.join(QStringLiteral("  ")), r.id);
    }
    if (m_feed.routes.empty())
        m_status->setText(QStringLiteral("路線がありません"));
    showPatterns();
}

void FeedImportDialog::showPatterns()
{
    // Blocked as in showRoutes(), so that filling the box starts one reading and not two.
    const QSignalBlocker block(m_patterns);
    m_patterns->clear();
    const int index = m_routes->currentIndex();
    if (index < 0 || size_t(index) >= m_feed.routes.size())
        return;
    const FeedRoutes::Route &route = m_feed.routes[size_t(index)];
    for (size_t p = 0; p < route.patterns.size(); ++p) {
        const FeedRoutes::Pattern &pattern = route.patterns[p];
        // front() and back() need a pattern of at least one stop. The number shown, p + 1, is the
        // one readPattern() passes on as currentIndex() + 1.
        m_patterns->addItem(QStringLiteral("%1: %2 → %3 (%4 停留所, %5 便)")
                                .arg(p + 1)
                                .arg(m_feed.named(pattern.stops.front()).name, m_feed.named(pattern.stops.back()).name)
                                .arg(pattern.stops.size())
                                .arg(pattern.trips.size()));
    }
    readPattern();
}

void FeedImportDialog::readPattern()
{
    // Cleared first, since the worker is about to overwrite m_imported, which importRoute() uses
    // only while m_haveImport is true.
    m_haveImport = false;
    m_import->setEnabled(false);
    m_stops->setRowCount(0);
    m_warnings->clear();
    if (m_routes->currentIndex() < 0 || m_patterns->currentIndex() < 0)
        return;
    const FeedImport::Choice choice{m_routes->currentData().toString(), m_patterns->currentIndex() + 1, {}};
    const QString path = m_feedPath->text();
    // path and choice are captured by value, as the boxes may change while the worker reads.
    run([this, path, choice] {
        const FeedFiles files(path);
        m_imported = FeedImport::Read(files, choice, [this](double d) { progress(d); });
    }, [this] { showImport(); });
}

void FeedImportDialog::showImport()
{
    m_haveImport = true;
    m_import->setEnabled(true);
    m_status->setText(QStringLiteral("%1 停留所").arg(m_imported.stops.size()));
    int tickets = 0;
    for (const FeedImport::ImportedStop &s : m_imported.stops)
        tickets = std::max(tickets, s.ticket);
    const int shown = std::min(tickets, ShownTickets);
    QStringList headers{QStringLiteral("停留所"), QStringLiteral("読み"), QStringLiteral("整理券")};
    for (int k = 1; k <= shown; ++k)
        headers << QString::number(k);
    m_stops->setColumnCount(int(headers.size()));
    m_stops->setHorizontalHeaderLabels(headers);
    m_stops->setRowCount(int(m_imported.stops.size()));
    for (size_t j = 0; j < m_imported.stops.size(); ++j) {
        const FeedImport::ImportedStop &s = m_imported.stops[j];
        const int row = int(j);
        m_stops->setItem(row, 0, new QTableWidgetItem(s.name));
        m_stops->setItem(row, 1, new QTableWidgetItem(s.reading));
        m_stops->setItem(row, 2, new QTableWidgetItem(s.ticket ? QString::number(s.ticket) : QStringLiteral("-")));
        for (int k = 1; k <= shown; ++k) {
            const int16_t value = m_imported.rows[j].Values[size_t(k - 1)];
            auto *item = new QTableWidgetItem(value ? QString::number(value) : QString());
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_stops->setItem(row, 2 + k, item);
        }
    }
    m_stops->resizeColumnsToContents();
    QStringList warnings;
    for (const Message &w : m_imported.warnings)
        warnings << w.japanese;
    m_warnings->setPlainText(warnings.isEmpty() ? QStringLiteral("なし") : warnings.join(u'\n'));
    // Said before the import, where it is seen first.
    if (m_imported.noFares)
        m_status->setText(QStringLiteral("%1 停留所。%2").arg(m_imported.stops.size()).arg(m_imported.warnings.front().japanese));
}

void FeedImportDialog::importRoute()
{
    if (!m_haveImport)
        return;
    const int number = m_number->value();
    if (const QStringList there = FeedImport::Existing(number, m_fareFolder, m_broadcastFolder); !there.isEmpty()) {
        QStringList shown;
        for (const QString &path : there)
            shown << QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
        if (QMessageBox::question(this, windowTitle(),
                                  QStringLiteral("系統 %1 のファイルがすでにあります。\n\n%2\n\n置き換えますか？").arg(number).arg(shown.join(u'\n')),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes)
            return;
    }
    try {
        RouteFolders::MakeReady(m_fareFolder);
        RouteFolders::MakeReady(m_broadcastFolder);
        FeedImport::Write(m_imported, number, m_fareFolder, m_broadcastFolder);
    } catch (const FeedError &e) {
        QMessageBox::warning(this, windowTitle(), e.japaneseText());
        return;
    }
    m_status->setText(QStringLiteral("系統 %1 を取り込みました").arg(number));
    if (m_setRoute
        && QMessageBox::question(this, windowTitle(), QStringLiteral("系統 %1 を取り込みました。今すぐ設定しますか？").arg(number))
               == QMessageBox::Yes) {
        m_setRoute(number);
        accept();
    }
}
