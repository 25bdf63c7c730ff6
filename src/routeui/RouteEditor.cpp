#include "routeui/RouteEditor.h"

#include "platform/Dialogs.h"
#include "routeui/CsvImportDialog.h"
#include "routeui/RouteGrid.h"
#include "platform/RouteFolders.h"
#include "platform/RunTimeError.h"
#include "platform/WholeFile.h"
#include "routes/FareFile.h"
#include "routes/FareTriangle.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString Title = QStringLiteral("路線データの編集");

// A route file's name: the route number, then ".hy3".
bool isRouteName(const QFileInfo &file)
{
    // "12.hy3" passes. "012.hy3" fails, as 12 turned back into text is "12" and not "012";
    // "100000.hy3" is past the range, and "12.HY3" fails because the suffix is compared with its
    // case.
    bool ok = false;
    const int route = file.completeBaseName().toInt(&ok);
    return ok && route >= 1 && route <= 99999 && file.suffix() == QLatin1String("hy3")
           && file.completeBaseName() == QString::number(route);
}

}

RouteEditor::RouteEditor(Dialogs &dialogs, std::function<QString()> fareFolder, std::function<bool(const QString &)> setRoute,
                         QWidget *parent)
    : QMainWindow(parent), m_dialogs(dialogs), m_fareFolder(std::move(fareFolder)), m_setRoute(std::move(setRoute))
{
    m_grid = new RouteGrid(m_table);
    m_grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_grid->horizontalHeader()->setDefaultSectionSize(56);
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(&m_table, &QAbstractItemModel::modelReset, this, [this] {
        m_grid->setColumnWidth(RouteTable::NameColumn, 160);
        m_grid->setColumnWidth(RouteTable::TicketColumn, 96);  // "0 (乗車なし)" whole
    });
    m_problems = new QListWidget;
    // One line each: the list lays out only what it shows.
    m_problems->setUniformItemSizes(true);
    m_summary = new QLabel;
    auto *lower = new QWidget;
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(m_summary);
    lowerLayout->addWidget(m_problems);
    auto *split = new QSplitter(Qt::Vertical);
    split->addWidget(m_grid);
    split->addWidget(lower);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    setCentralWidget(split);
    resize(900, 600);

    buildActions();
    connect(&m_table, &QAbstractItemModel::dataChanged, this, &RouteEditor::recheck);
    connect(&m_table, &QAbstractItemModel::modelReset, this, &RouteEditor::recheck);
    connect(&m_table.undoStack(), &QUndoStack::cleanChanged, this, &RouteEditor::showTitle);
    connect(m_problems, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) { selectProblem(m_problems->row(item)); });
    connect(m_problems, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { selectProblem(m_problems->row(item)); });
    newRoute();
}

RouteEditor::~RouteEditor()
{
    // The route is destroyed after the path and the check it would update
    // with its last signals.
    m_table.undoStack().disconnect(this);
    m_table.disconnect(this);
}

void RouteEditor::buildActions()
{
    const auto add = [this](QMenu *menu, const QString &text, const QKeySequence &keys, auto slot) {
        QAction *a = menu->addAction(text);
        a->setShortcut(keys);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu *file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    add(file, QStringLiteral("新規作成(&N)"), QKeySequence::New, [this] {
        if (askToSave())
            newRoute();
    });
    add(file, QStringLiteral("開く(&O)..."), QKeySequence::Open, [this] {
        if (!askToSave())
            return;
        const QString path = m_dialogs.Nr3FileDlg(this, 0, {QStringLiteral("運賃データ"), QStringLiteral("*.hy3")}, m_fareFolder(), QStringLiteral("開く"));
        if (!path.isEmpty())
            open(path);
    });
    add(file, QStringLiteral("CSVを取り込む(&I)..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I), [this] {
        const QString path = m_dialogs.Nr3FileDlg(this, 0, {QStringLiteral("運賃表 (CSV)"), QStringLiteral("*.csv;*.txt;*.tsv")}, QString(),
                                                  QStringLiteral("CSVを取り込む"));
        if (!path.isEmpty())
            importCsv(path);
    });
    add(file, QStringLiteral("上書き保存(&S)"), QKeySequence::Save, [this] { save(); });
    add(file, QStringLiteral("名前を付けて保存(&A)..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { saveAs(); });
    file->addSeparator();
    QAction *set = add(file, QStringLiteral("この路線を設定"), QKeySequence(Qt::CTRL | Qt::Key_R), [this] { setOnConsole(); });
    file->addSeparator();
    add(file, QStringLiteral("閉じる(&C)"), QKeySequence::Close, [this] { close(); });

    QMenu *edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    QAction *undo = m_table.undoStack().createUndoAction(this, QStringLiteral("元に戻す"));
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = m_table.undoStack().createRedoAction(this, QStringLiteral("やり直し"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    // The same actions in the grid's right-click menu.
    const auto both = [this](QAction *a) {
        a->setShortcutContext(Qt::WindowShortcut);
        m_grid->addAction(a);
        return a;
    };
    both(add(edit, QStringLiteral("切り取り(&T)"), QKeySequence::Cut, [this] { cutCells(); }));
    both(add(edit, QStringLiteral("コピー(&C)"), QKeySequence::Copy, [this] { copyCells(); }));
    both(add(edit, QStringLiteral("貼り付け(&P)"), QKeySequence::Paste, [this] { pasteCells(); }));
    both(add(edit, QStringLiteral("消去"), QKeySequence::Delete, [this] { clearCells(); }));
    both(add(edit, QStringLiteral("下へコピー"), QKeySequence(Qt::CTRL | Qt::Key_D), [this] { fillDown(); }));
    edit->addSeparator();
    const auto current = [this] { return m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : m_table.rowCount() - 1; };
    both(add(edit, QStringLiteral("停留所を挿入(&I)"), QKeySequence(Qt::CTRL | Qt::Key_I), [this, current] {
        const int row = current() + 1;
        m_table.insertStop(row);
        m_grid->goTo(row, RouteTable::NameColumn);
    }));
    both(add(edit, QStringLiteral("停留所を削除(&D)"), QKeySequence(Qt::CTRL | Qt::Key_Delete), [this, current] {
        if (m_table.rowCount() > 0)
            m_table.removeStop(current());
    }));
    add(edit, QStringLiteral("停留所を上へ"), QKeySequence(Qt::ALT | Qt::Key_Up), [this, current] {
        const int row = current();
        if (row > 0) {
            m_table.moveStop(row, row - 1);
            m_grid->goTo(row - 1, RouteTable::NameColumn);
        }
    });
    add(edit, QStringLiteral("停留所を下へ"), QKeySequence(Qt::ALT | Qt::Key_Down), [this, current] {
        const int row = current();
        if (row >= 0 && row + 1 < m_table.rowCount()) {
            m_table.moveStop(row, row + 1);
            m_grid->goTo(row + 1, RouteTable::NameColumn);
        }
    });

    QToolBar *bar = addToolBar(QStringLiteral("路線"));
    bar->addAction(undo);
    bar->addAction(redo);
    bar->addAction(set);
}

void RouteEditor::newRoute()
{
    m_path.clear();
    m_table.reset({{QString(), QStringLiteral("1"), {}}, {QString(), QStringLiteral("2"), {QString()}}});
    // Typing goes into the first stop's name at once.
    m_grid->goTo(0, RouteTable::NameColumn);
    showTitle();
}

bool RouteEditor::edit(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (absolute == m_path)
        return true;  // open already, with its edits
    if (!askToSave())
        return false;
    if (QFileInfo::exists(path))
        return open(path);
    newRoute();
    m_path = absolute;
    showTitle();
    return true;
}

bool RouteEditor::open(const QString &path)
{
    try {
        const QByteArray file = FareFile::Read(path);
        const std::vector<Hy3Format::Row> rows = Hy3Format::ReadRows(file, Hy3Format::ReadRowCount(file));
        m_table.reset(RouteTable::fromRows(rows));
        m_grid->goTo(0, RouteTable::NameColumn);
    } catch (const FareCsv::RowError &e) {
        m_dialogs.MsgBox(this, QStringLiteral("%1 は運賃表として開けません (バイト位置 %2): %3").arg(path).arg(e.offset()).arg(e.japanese()),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation, Title);
        return false;
    } catch (RunTimeError &e) {
        // A file cut short is named as one that cannot be read.
        if (e.file().isEmpty())
            e.setFile(path);
        m_dialogs.ShowError(this, e);
        return false;
    }
    m_path = QFileInfo(path).absoluteFilePath();
    showTitle();
    return true;
}

void RouteEditor::importCsv(const QString &path)
{
    // The largest table: 301 stops of long names and 300 fares.
    constexpr qint64 MostBytes = 16 * 1024 * 1024;
    QByteArray bytes;
    try {
        bytes = WholeFile::Read(path, MostBytes);
    } catch (const RunTimeError &e) {
        m_dialogs.ShowError(this, e);
        return;
    }
    CsvImportDialog dialog(bytes, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // One undo step; a new route, saved under a name of its own, so that
    // Ctrl+S does not write it over the file that was open.
    m_table.replace(dialog.stops());
    m_path.clear();
    showTitle();
}

bool RouteEditor::save()
{
    return m_path.isEmpty() ? saveAs() : saveTo(m_path);
}

// False when the dialog is cancelled as well as when writing fails; askToSave passes that on, so a
// cancelled name also stops a close or a new route.
bool RouteEditor::saveAs()
{
    const QString start = m_path.isEmpty() ? m_fareFolder() : m_path;
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("名前を付けて保存"), start, QStringLiteral("運賃データ (*.hy3)"));
    return !path.isEmpty() && saveTo(path);
}

bool RouteEditor::saveTo(const QString &path)
{
    if (m_check.failed()) {
        m_dialogs.MsgBox(this, QStringLiteral("エラーがあるため保存できません。一覧のエラーを直して下さい。"), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Exclamation, Title);
        return false;
    }
    // An installed demo route is saved as the user's own route of that name.
    const QString target = RouteFolders::WritablePath(path);
    try {
        RouteFolders::MakeReady(QFileInfo(target).absolutePath());
        WholeFile::Replace(target, Hy3Format::Write(FareTriangle::rows(m_check.stops)));
    } catch (RunTimeError &e) {
        // A file cut short is named as one that cannot be read.
        if (e.file().isEmpty())
            e.setFile(target);
        m_dialogs.ShowError(this, e);
        return false;
    }
    m_path = QFileInfo(target).absoluteFilePath();
    m_table.undoStack().setClean();
    showTitle();
    return true;
}

void RouteEditor::setOnConsole()
{
    const QString folder = RouteFolders::WritableFolder(m_fareFolder().isEmpty() ? QDir::currentPath() : m_fareFolder());
    // An installed demo route is set as the user's copy, saved first.
    const QFileInfo file(RouteFolders::WritablePath(m_path));
    if (m_path.isEmpty() || !isRouteName(file) || QDir(file.absolutePath()).canonicalPath() != QDir(folder).canonicalPath()) {
        m_dialogs.MsgBox(this, QStringLiteral("路線を設定するには、運賃データのフォルダ %1 に「系統番号.hy3」(例: 12.hy3) の名前で保存して下さい。").arg(folder),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Information, Title);
        return;
    }
    if ((!m_table.undoStack().isClean() || file.absoluteFilePath() != m_path) && !save())
        return;
    if (!m_setRoute(file.completeBaseName()))
        m_dialogs.MsgBox(this, QStringLiteral("表示消去中は路線を設定できません。操作盤の「表示消去」を解除して下さい。"), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Information, Title);
}

// True means the caller may drop the present route: nothing was changed, it has been saved, or the
// user gave it up. Yes returns the result of the save, so an error in the table or a cancelled
// file dialog counts as a cancel.
bool RouteEditor::askToSave()
{
    if (m_table.undoStack().isClean())
        return true;
    switch (m_dialogs.MsgBox(this, QStringLiteral("路線データは変更されています。保存しますか?"), Dialogs::Buttons::YesNoCancel,
                             Dialogs::Icon::Question, Title)) {
    case Dialogs::Answer::Yes:
        return save();
    case Dialogs::Answer::No:
        return true;
    default:
        return false;
    }
}

void RouteEditor::closeEvent(QCloseEvent *event)
{
    if (askToSave())
        event->accept();
    else
        event->ignore();
}

void RouteEditor::closeBefore(QWidget &window)
{
    window.installEventFilter(this);
}

bool RouteEditor::eventFilter(QObject *watched, QEvent *event)
{
    // close() sends this editor its own close event, where the question is asked, and returns
    // false on a cancel. The watched window's event is then ignored and held back from it, so both
    // stay open; otherwise it goes on to the window. A hidden editor is passed over.
    if (event->type() == QEvent::Close && isVisible() && !close()) {
        event->ignore();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void RouteEditor::showTitle()
{
    // Qt shows the "[*]" as a star while the window is marked modified, and hides it otherwise. A
    // change of path sends no signal, so the methods that set m_path call this themselves.
    setWindowTitle(Title + QStringLiteral(" - ") + (m_path.isEmpty() ? QStringLiteral("新しい路線") : QFileInfo(m_path).fileName()) + QStringLiteral("[*]"));
    setWindowModified(!m_table.undoStack().isClean());
}

void RouteEditor::recheck()
{
    m_check = FareCheck::table(m_table.records(), FareCheck::Headers::None);
    m_problems->clear();
    // The list shows the first problems (a route of empty fares has one a
    // cell); the count says how many there are, the grid marks them all.
    constexpr size_t MostListed = 500;
    int errors = 0;
    for (size_t n = 0; n < m_check.problems.size(); ++n) {
        const FareCheck::Problem &p = m_check.problems[n];
        errors += p.error;
        if (n >= MostListed)
            continue;
        auto *item = new QListWidgetItem(m_table.problemText(p));
        item->setForeground(p.error ? Qt::darkRed : Qt::darkYellow);
        m_problems->addItem(item);
    }
    if (m_check.problems.size() > MostListed)
        m_problems->addItem(QStringLiteral("ほか %1 件 (格子の色の付いたセルで分かります)").arg(m_check.problems.size() - MostListed));
    m_table.setMarks(&m_check.problems);
    m_grid->viewport()->update();
    const int warnings = int(m_check.problems.size()) - errors;
    m_summary->setText(m_check.problems.empty() ? QStringLiteral("問題はありません。")
                                                : QStringLiteral("エラー %1 件、警告 %2 件").arg(errors).arg(warnings));
}

void RouteEditor::selectProblem(int row)
{
    if (row < 0 || size_t(row) >= m_check.problems.size())
        return;
    const QModelIndex cell = m_table.cellOf(m_check.problems[size_t(row)]);
    m_grid->setCurrentIndex(cell);
    m_grid->scrollTo(cell);
    m_grid->setFocus();
}

bool RouteEditor::selectedBlock(int &top, int &left, int &bottom, int &right) const
{
    const QModelIndexList cells = m_grid->selectionModel()->selectedIndexes();
    if (cells.isEmpty())
        return false;
    top = INT_MAX, left = INT_MAX, bottom = 0, right = 0;
    for (const QModelIndex &i : cells) {
        top = std::min(top, i.row());
        left = std::min(left, i.column());
        bottom = std::max(bottom, i.row());
        right = std::max(right, i.column());
    }
    return true;
}

void RouteEditor::copyCells()
{
    int top, left, bottom, right;
    if (selectedBlock(top, left, bottom, right))
        QApplication::clipboard()->setText(m_table.copy(top, left, bottom, right));
}

void RouteEditor::cutCells()
{
    copyCells();
    clearCells();
}

void RouteEditor::pasteCells()
{
    const QModelIndex at = m_grid->currentIndex();
    if (!at.isValid())
        return;
    const QString text = QApplication::clipboard()->text();
    const int more = at.row() + RouteTable::rowsOf(text) - m_table.rowCount();
    bool add = false;
    if (more > 0) {
        switch (m_dialogs.MsgBox(this,
                                 QStringLiteral("貼り付ける内容は停留所 %1 から %2 行あり、路線の停留所より %3 行多くなっています。"
                                                "停留所を %3 つ追加して貼り付けますか?\n(「いいえ」は入る分だけ貼り付けます)")
                                     .arg(at.row() + 1).arg(RouteTable::rowsOf(text)).arg(more),
                                 Dialogs::Buttons::YesNoCancel, Dialogs::Icon::Question, Title)) {
        case Dialogs::Answer::Yes:
            add = true;
            break;
        case Dialogs::Answer::No:
            break;
        default:
            return;
        }
    }
    const int row = at.row(), column = at.column();
    m_table.undoStack().beginMacro(QStringLiteral("貼り付け"));
    if (add)
        m_table.addStops(more);
    m_table.paste(row, column, text);
    m_table.undoStack().endMacro();
    m_grid->goTo(row, column);
}

void RouteEditor::fillDown()
{
    int top, left, bottom, right;
    if (!selectedBlock(top, left, bottom, right))
        return;
    m_table.undoStack().beginMacro(QStringLiteral("下へコピー"));
    for (int column = left; column <= right; ++column)
        m_table.fillDown(top, bottom, column);
    m_table.undoStack().endMacro();
}

void RouteEditor::clearCells()
{
    const QModelIndexList cells = m_grid->selectionModel()->selectedIndexes();
    // The macro joins the single cell changes into one undo step. Each change still signals by
    // itself, so the route is checked again after each cleared cell.
    m_table.undoStack().beginMacro(QStringLiteral("消去"));
    for (const QModelIndex &i : cells)
        m_table.setData(i, QString(), Qt::EditRole);
    m_table.undoStack().endMacro();
}
