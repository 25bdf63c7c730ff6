#include "panel/PanelZoom.h"

#include "panel/Form1.h"
#include "panel/PixelBlocks.h"
#include "controls/ChimeiCtl_MX.h"
#include "platform/AdditionsFile.h"
#include "platform/Dialogs.h"
#include "platform/RunTimeError.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

// The holder of the controls sits this far outside the window while the
// panel is scaled: never on screen, still drawn when asked.
const QPoint HolderPlace(-20000, -20000);

const QString Group = QStringLiteral("Panel");
const QString ZoomKey = QStringLiteral("Zoom");
const QString FullScreenKey = QStringLiteral("FullScreen");

// The bounding rectangle of the pixels that differ, in the images' logical
// coordinates; all of it when the sizes differ.
QRect changedRect(const QImage &before, const QImage &after)
{
    const qreal dpr = after.devicePixelRatio();
    const QSize logical(qRound(after.width() / dpr), qRound(after.height() / dpr));
    if (before.size() != after.size() || before.format() != after.format())
        return QRect(QPoint(), logical);
    int left = after.width(), right = -1, top = after.height(), bottom = -1;
    for (int y = 0; y < after.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(before.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(after.constScanLine(y));
        for (int x = 0; x < after.width(); ++x) {
            if (a[x] != b[x]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = y;
            }
        }
    }
    if (right < 0)
        return QRect();
    const int x0 = int(std::floor(left / dpr)), y0 = int(std::floor(top / dpr));
    const int x1 = int(std::ceil((right + 1) / dpr)), y1 = int(std::ceil((bottom + 1) / dpr));
    return QRect(x0, y0, x1 - x0, y1 - y0);
}


}

PanelZoom::PanelZoom(Form1 &panel, AdditionsFile &additions, Dialogs &dialogs)
    : m_panel(panel), m_additions(additions), m_dialogs(dialogs), m_baseSize(panel.size())
{
    connect(m_panel.ChimeiCtl, &ChimeiCtl_MX::ShownChanged, this, &PanelZoom::lineChanged);
    m_panel.installEventFilter(this);
}

QScreen *PanelZoom::screen() const
{
    QScreen *s = QGuiApplication::screenAt(m_panel.geometry().center());
    return s ? s : m_panel.screen();
}

int PanelZoom::LargestFitting() const
{
    const QRect area = screen()->availableGeometry();
    const int n = std::min(area.width() / m_baseSize.width(), area.height() / m_baseSize.height());
    return std::clamp(n, 1, MaxZoom);
}

qsizetype PanelZoom::MatchScreen(const QList<QPair<QString, QRect>> &screens, const QString &name, const QRect &geometry)
{
    qsizetype named = -1;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        if (screens[i].first != name)
            continue;
        if (screens[i].second == geometry)
            return i;
        if (named < 0)
            named = i;
    }
    return named;
}

QScreen *PanelZoom::FindScreen(const QString &name, const QRect &geometry)
{
    const QList<QScreen *> all = QGuiApplication::screens();
    QList<QPair<QString, QRect>> screens;
    for (const QScreen *s : all)
        screens.append({s->name(), s->geometry()});
    const qsizetype i = MatchScreen(screens, name, geometry);
    return i < 0 ? nullptr : all[i];
}

QScreen *PanelZoom::fullScreenScreen() const
{
    if (m_screenName.isEmpty())
        return screen();
    QScreen *s = FindScreen(m_screenName, m_screenGeometry);
    return s ? s : QGuiApplication::primaryScreen();
}

int PanelZoom::fullScreenScale() const
{
    const QRect area = fullScreenScreen()->geometry();
    return std::max(1, std::min(area.width() / m_baseSize.width(), area.height() / m_baseSize.height()));
}

void PanelZoom::SetZoom(int zoom)
{
    m_zoom = std::clamp(zoom, 1, LargestFitting());
    m_fullScreen = false;
    apply();
    save();
}

void PanelZoom::SetFullScreen(bool on)
{
    m_fullScreen = on;
    apply();
    save();
}

void PanelZoom::Restore()
{
    const QVariantHash file = m_additions.Values(Group);
    m_zoom = std::clamp(file.value(ZoomKey, 1).toInt(), 1, LargestFitting());
    m_fullScreen = file.value(FullScreenKey, false).toBool();
    apply();
}

void PanelZoom::SetSurround(const QColor &colour)
{
    m_surround = colour;
    if (m_shownFullScreen)
        m_panel.update();
}

void PanelZoom::SetFullScreenScreen(const QString &name, const QRect &geometry)
{
    m_screenName = name;
    m_screenGeometry = geometry;
    if (m_shownFullScreen)
        apply();
}

void PanelZoom::save()
{
    try {
        m_additions.Write(Group, {{ZoomKey, m_zoom}, {FullScreenKey, m_fullScreen}});
        m_saveFailing = false;
    } catch (const RunTimeError &e) {
        // Told once; the sizes chosen meanwhile still apply to this run.
        if (!m_saveFailing)
            m_dialogs.ShowError(&m_panel, e);
        m_saveFailing = true;
    }
}

void PanelZoom::apply()
{
    const bool wasFullScreen = m_shownFullScreen;
    if (m_fullScreen && !wasFullScreen)
        m_normalPos = m_panel.pos();
    m_shownFullScreen = m_fullScreen;
    m_panel.SetPlaceOutsideFullScreen(m_fullScreen ? std::optional<QPoint>(m_normalPos) : std::nullopt);
    m_scale = m_fullScreen ? fullScreenScale() : m_zoom;

    if (m_panel.Layout().native) {
        applyNative(wasFullScreen);
    } else if (m_scale == 1 && !m_fullScreen) {
        disengage();
        m_panel.setFixedSize(m_baseSize);
        if (wasFullScreen)
            m_panel.move(m_normalPos);
    } else {
        engage();
        if (m_fullScreen) {
            const QRect area = fullScreenScreen()->geometry();
            m_panel.setFixedSize(area.size());
            m_panel.move(area.topLeft());
            m_offset = QPoint((area.width() - m_baseSize.width() * m_scale) / 2,
                              (area.height() - m_baseSize.height() * m_scale) / 2);
            m_panel.clearMask();
            m_panel.raise();
            m_panel.activateWindow();
        } else {
            const QSize size = m_baseSize * m_scale;
            m_panel.setFixedSize(size);
            // The grown panel stays on its screen.
            m_panel.move(keptOnScreen(size, wasFullScreen));
            m_offset = QPoint();
            if (m_baseMask.isEmpty())
                m_panel.clearMask();
            else
                m_panel.setMask(QTransform::fromScale(m_scale, m_scale).map(m_baseMask));
        }
        // Only the full-screen panel shows what is outside its cut corners;
        // the window's outline hides it otherwise.
        const QRect scaled(m_offset, m_baseSize * m_scale);
        m_inside = m_baseMask.isEmpty() || !m_fullScreen
                       ? QRegion(scaled)
                       : QTransform::fromScale(m_scale, m_scale).map(m_baseMask).translated(m_offset);
        m_shown = QImage();
        refresh();
        m_panel.update();
    }
    emit Changed();
    TellCovered();
}

void PanelZoom::applyNative(bool wasFullScreen)
{
    // A face drawn at any size takes the window's: n times its size, or the
    // whole screen; nothing is scaled.
    disengage();
    m_offset = QPoint();
    if (m_fullScreen) {
        const QRect area = fullScreenScreen()->geometry();
        m_panel.setFixedSize(area.size());
        m_panel.move(area.topLeft());
        m_panel.raise();
        m_panel.activateWindow();
        return;
    }
    const QSize size = m_baseSize * m_zoom;
    m_panel.setFixedSize(size);
    m_panel.move(keptOnScreen(size, wasFullScreen));
}

QPoint PanelZoom::keptOnScreen(QSize size, bool wasFullScreen) const
{
    const QRect area = screen()->availableGeometry();
    QPoint at = wasFullScreen ? m_normalPos : m_panel.pos();
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - size.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - size.height())));
    return at;
}

void PanelZoom::Relayout(const std::function<void()> &change)
{
    disengage();
    change();
    m_baseSize = m_panel.size();
    m_baseMask = QRegion();
    m_zoom = std::clamp(m_zoom, 1, LargestFitting());
    apply();
}

void PanelZoom::TellCovered()
{
    const QRect panel = m_fullScreen ? QRect(m_panel.pos() + m_offset, m_baseSize * m_scale) : m_panel.frameGeometry();
    emit Covers(panel, screen()->availableGeometry(), m_fullScreen);
}

void PanelZoom::engage()
{
    if (m_face)
        return;
    m_baseMask = m_panel.mask();
    m_face = new QWidget(&m_panel);
    m_face->setGeometry(QRect(HolderPlace, m_baseSize));
    // In their order, so they stack as before.
    for (QWidget *w : m_panel.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w == m_face || w->isWindow())
            continue;
        const bool hidden = w->isHidden();
        w->setParent(m_face);
        if (!hidden)
            w->show();
    }
    m_face->show();
    // The line's frames are drawn by lineChanged().
    m_panel.ChimeiCtl->setUpdatesEnabled(false);
}

void PanelZoom::disengage()
{
    if (!m_face)
        return;
    m_panel.ChimeiCtl->setUpdatesEnabled(true);
    for (QWidget *w : m_face->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const bool hidden = w->isHidden();
        w->setParent(&m_panel);
        if (!hidden)
            w->show();
    }
    delete m_face;
    m_face = nullptr;
    m_shown = QImage();
    if (m_baseMask.isEmpty())
        m_panel.clearMask();
    else
        m_panel.setMask(m_baseMask);
}

void PanelZoom::refresh()
{
    // The panel at 1x as it draws itself: its face, then its controls.
    const qreal dpr = m_panel.devicePixelRatioF();
    QImage image(m_baseSize * dpr, QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::black);
    m_rendering = true;
    m_panel.render(&image, QPoint(), QRegion(QRect(QPoint(), m_baseSize)), QWidget::IgnoreMask);
    m_face->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    m_rendering = false;
    // The line's updates are off, so it draws itself here.
    QPainter p(&image);
    p.translate(m_panel.ChimeiCtl->pos());
    m_panel.ChimeiCtl->Draw(p);
    p.end();
    const QRect changed = changedRect(m_shown, image);
    m_shown = image;
    m_lineBehind = false;
    if (!changed.isEmpty())
        m_panel.update(QRect(m_offset + changed.topLeft() * m_scale, changed.size() * m_scale));
}

void PanelZoom::lineChanged()
{
    if (!m_face || m_shown.isNull())
        return;
    // Shown by the X server from the line's own picture, scaled there: the
    // 1x panel takes the line's rows when it is next painted.
    const QRect line = m_panel.ChimeiCtl->geometry();
    if (m_panel.ChimeiCtl->ShowByServer(m_panel, m_offset + line.topLeft() * m_scale, m_scale)) {
        m_lineBehind = true;
        return;
    }
    const QRegion changed = takeLine();
    if (changed.isEmpty())
        return;
    // The blocks straight into the window, or by a repaint where it takes none.
    const bool written = m_shown.devicePixelRatio() == 1.0 && m_pixels.Write(m_panel, changed, [&](QImage &buffer) {
        for (const QRect &r : changed)
            PixelBlocks::fill(buffer, r, m_shown, m_offset, m_scale);
    });
    if (written)
        return;
    m_drawingLine = true;
    m_panel.repaint(changed);
    m_drawingLine = false;
}

QRegion PanelZoom::takeLine()
{
    // The line drawn alone; its rows that differ from the 1x panel are
    // taken into it. No other control has changed for it, so nothing else
    // is drawn or compared, and rows that stay as they were (between the
    // rows of dots, a row with no dot lit) are not shown again: at full
    // screen a frame of the whole line is megabytes. The scaled area of the
    // rows taken.
    m_lineBehind = false;
    const QRect line = m_panel.ChimeiCtl->geometry();
    const qreal dpr = m_shown.devicePixelRatio();
    if (m_lineDrawn.size() != line.size() * dpr) {
        m_lineDrawn = QImage(line.size() * dpr, QImage::Format_RGB32);
        m_lineDrawn.setDevicePixelRatio(dpr);
    }
    m_panel.ChimeiCtl->Draw(m_lineDrawn, QPoint());
    const QPoint at = (QPointF(line.topLeft()) * dpr).toPoint();
    const qsizetype bytes = qsizetype(m_lineDrawn.width()) * 4;
    QRegion changed;
    for (int y = 0; y < m_lineDrawn.height(); ++y) {
        uchar *shown = m_shown.scanLine(at.y() + y) + at.x() * 4;
        if (std::memcmp(shown, m_lineDrawn.constScanLine(y), size_t(bytes)) == 0)
            continue;
        std::memcpy(shown, m_lineDrawn.constScanLine(y), size_t(bytes));
        const int top = int(std::floor(y / dpr)), bottom = int(std::ceil((y + 1) / dpr));
        changed += QRect(m_offset + QPoint(line.left(), line.top() + top) * m_scale,
                         QSize(line.width(), bottom - top) * m_scale);
    }
    return changed;
}

void PanelZoom::paintScaled(const QRegion &region)
{
    // Whole pixels: each pixel of the 1x panel becomes a block. Around the
    // full-screen panel, outside its cut corners too, only the surround.
    QPainter p(&m_panel);
    for (const QRect &r : region & m_inside)
        PixelBlocks::fill(p, r, m_shown, m_offset, m_scale);
    if (m_fullScreen)
        for (const QRect &r : region - m_inside)
            p.fillRect(r, m_surround);
}

bool PanelZoom::forwardMouse(QEvent *event)
{
    const auto *me = static_cast<QMouseEvent *>(event);
    const QPointF at = (me->position() - QPointF(m_offset)) / m_scale;
    // Around the full-screen panel there is only the surround.
    if (!QRectF(QPointF(), QSizeF(m_baseSize)).contains(at))
        return true;
    QWidget *control = m_face->childAt(QPoint(int(at.x()), int(at.y())));
    // The face itself drags the panel, unless it fills the screen.
    if (!control)
        return m_fullScreen;
    // From the same device at the same time, as the window system's own
    // events, so the next press still makes a double-click.
    QMouseEvent forwarded(me->type(), control->mapFrom(m_face, at), at, me->globalPosition(), me->button(), me->buttons(),
                          me->modifiers(), me->pointingDevice());
    forwarded.setTimestamp(me->timestamp());
    m_forwarding = true;
    QCoreApplication::sendEvent(control, &forwarded);
    m_forwarding = false;
    return true;
}

bool PanelZoom::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_panel)
        return false;
    switch (event->type()) {
    case QEvent::UpdateRequest:
        // A control or the face changed: draw the 1x panel again.
        if (m_face && !m_rendering && !m_drawingLine)
            refresh();
        return false;
    case QEvent::Paint:
        if (!m_face || m_rendering)
            return false;
        if (m_lineBehind)
            takeLine();
        paintScaled(static_cast<QPaintEvent *>(event)->region());
        return true;
    case QEvent::WindowActivate:
        // Clicked, the full-screen panel comes to the front.
        if (m_fullScreen)
            emit FullScreenActivated();
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return m_face && !m_forwarding && forwardMouse(event);
    default:
        return false;
    }
}
