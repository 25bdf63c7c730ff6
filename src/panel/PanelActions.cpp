#include "panel/PanelActions.h"

#include "panel/PanelStream.h"
#include "panel/PanelZoom.h"

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QScreen>

// Size(n) stands for zoom n, so a larger zoom limit would leave sizes without an action, and a
// smaller one actions that cannot be reached.
static_assert(PanelActions::Sizes == PanelZoom::MaxZoom);

PanelActions::PanelActions(PanelZoom &zoom, PanelStream &stream) : m_zoom(zoom), m_stream(stream)
{
    auto *sizes = new QActionGroup(this);
    for (int n = 1; n <= Sizes; ++n) {
        QAction *a = new QAction(QStringLiteral("%1倍").arg(n), this);
        a->setCheckable(true);
        sizes->addAction(a);
        connect(a, &QAction::triggered, this, [this, n] { m_zoom.SetZoom(n); });
        m_sizes.at(size_t(n - 1)) = a;
    }
    // The part after the tab is only text for the menu's shortcut column. No shortcut is set on
    // the action; PanelKeys acts on the key.
    m_enlarge = new QAction(QStringLiteral("拡大\tCtrl++"), this);
    // SetZoom brings the number into the range from 1 to the largest size that fits, so neither
    // step needs a check here: shrinking at 1 asks for 0 and stays at 1. It also ends full screen.
    connect(m_enlarge, &QAction::triggered, this, [this] { m_zoom.SetZoom(m_zoom.Zoom() + 1); });
    m_shrink = new QAction(QStringLiteral("縮小\tCtrl+-"), this);
    connect(m_shrink, &QAction::triggered, this, [this] { m_zoom.SetZoom(m_zoom.Zoom() - 1); });
    m_fullScreen = new QAction(QStringLiteral("全画面表示\tF11"), this);
    m_fullScreen->setCheckable(true);
    connect(m_fullScreen, &QAction::triggered, this, [this](bool on) { m_zoom.SetFullScreen(on); });

    m_onTop = new QAction(QStringLiteral("常に手前に表示"), this);
    m_onTop->setCheckable(true);
    connect(m_onTop, &QAction::triggered, this, [this](bool on) { m_stream.SetOnTop(on); });

    auto *surrounds = new QActionGroup(this);
    // An action made with a group as its parent joins that group by itself, so no addAction is
    // needed.
    m_surroundBlack = new QAction(QStringLiteral("黒"), surrounds);
    connect(m_surroundBlack, &QAction::triggered, this, [this] { m_stream.SetSurround(Qt::black); });
    m_surroundGreen = new QAction(QStringLiteral("クロマキー緑"), surrounds);
    connect(m_surroundGreen, &QAction::triggered, this, [this] { m_stream.SetSurround(PanelStream::ChromaGreen()); });
    m_surroundOther = new QAction(QStringLiteral("その他の色..."), surrounds);
    // Cancelled, the check goes back to the colour in use.
    connect(m_surroundOther, &QAction::triggered, this, [this] {
        // A colour chosen reaches Update through Changed; a cancelled dialog emits nothing, though
        // the click has already moved the check.
        if (!m_stream.ChooseSurround())
            Update();
    });
    for (QAction *a : surrounds->actions())
        a->setCheckable(true);

    m_screens = new QActionGroup(this);

    connect(&m_zoom, &PanelZoom::Changed, this, &PanelActions::Update);
    connect(&m_stream, &PanelStream::Changed, this, &PanelActions::Update);
    Update();
}

QList<QAction *> PanelActions::Screens() const
{
    return m_screens->actions();
}

void PanelActions::Update()
{
    const int largest = m_zoom.LargestFitting();
    for (int n = 1; n <= Sizes; ++n) {
        QAction *a = Size(n);
        a->setChecked(n == m_zoom.Zoom() && !m_zoom.FullScreen());
        a->setEnabled(n <= largest);
    }
    m_fullScreen->setChecked(m_zoom.FullScreen());

    m_onTop->setChecked(m_stream.OnTop());
    const QColor surround = m_stream.Surround();
    m_surroundBlack->setChecked(surround == QColor(Qt::black));
    m_surroundGreen->setChecked(surround == PanelStream::ChromaGreen());
    m_surroundOther->setChecked(!m_surroundBlack->isChecked() && !m_surroundGreen->isChecked());

    // The screens as they are now, made again only when they have changed;
    // a chosen screen that has gone is replaced by the primary one.
    // A screen is told by its name and its place: two may share a name.
    struct Entry
    {
        QString caption, name;
        QRect geometry;
        bool operator==(const Entry &) const = default;
    };
    QList<Entry> entries{{QStringLiteral("パネルのある画面"), QString(), QRect()}};
    for (const QScreen *s : QGuiApplication::screens()) {
        const QSize size = s->geometry().size();
        entries.append({QStringLiteral("%1 (%2 × %3)").arg(s->name()).arg(size.width()).arg(size.height()), s->name(),
                        s->geometry()});
    }
    QList<Entry> shown;
    for (const QAction *a : m_screens->actions())
        shown.append({a->text(), a->data().toString(), a->property("screenGeometry").toRect()});
    if (shown != entries) {
        for (QAction *a : m_screens->actions()) {
            m_screens->removeAction(a);
            a->deleteLater();
        }
        for (const Entry &e : entries) {
            QAction *a = new QAction(e.caption, m_screens);
            a->setCheckable(true);
            a->setData(e.name);
            a->setProperty("screenGeometry", e.geometry);
            connect(a, &QAction::triggered, this, [this, e] { m_stream.SetScreen(e.name, e.geometry); });
        }
    }
    const QString chosen = m_stream.Screen();
    const QScreen *found = chosen.isEmpty() ? nullptr : PanelZoom::FindScreen(chosen, m_stream.ScreenGeometry());
    if (!chosen.isEmpty() && !found)
        found = QGuiApplication::primaryScreen();
    for (QAction *a : m_screens->actions())
        a->setChecked(found ? a->data().toString() == found->name() && a->property("screenGeometry").toRect() == found->geometry()
                            : a->data().toString().isEmpty());
}
