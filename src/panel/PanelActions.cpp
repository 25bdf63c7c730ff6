#include "panel/PanelActions.h"

#include "panel/PanelZoom.h"

#include <QAction>
#include <QActionGroup>

static_assert(PanelActions::Sizes == PanelZoom::MaxZoom);

PanelActions::PanelActions(PanelZoom &zoom) : m_zoom(zoom)
{
    auto *sizes = new QActionGroup(this);
    for (int n = 1; n <= Sizes; ++n) {
        QAction *a = new QAction(QStringLiteral("%1倍").arg(n), this);
        a->setCheckable(true);
        sizes->addAction(a);
        connect(a, &QAction::triggered, this, [this, n] { m_zoom.SetZoom(n); });
        m_sizes.at(size_t(n - 1)) = a;
    }
    m_enlarge = new QAction(QStringLiteral("拡大\tCtrl++"), this);
    connect(m_enlarge, &QAction::triggered, this, [this] { m_zoom.SetZoom(m_zoom.Zoom() + 1); });
    m_shrink = new QAction(QStringLiteral("縮小\tCtrl+-"), this);
    connect(m_shrink, &QAction::triggered, this, [this] { m_zoom.SetZoom(m_zoom.Zoom() - 1); });
    m_fullScreen = new QAction(QStringLiteral("全画面表示\tF11"), this);
    m_fullScreen->setCheckable(true);
    connect(m_fullScreen, &QAction::triggered, this, [this](bool on) { m_zoom.SetFullScreen(on); });
    connect(&m_zoom, &PanelZoom::Changed, this, &PanelActions::Update);
    Update();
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
}
