// The console's preview side: the ticket preview pane picSeirikenPrev, the
// company list Combo1, the copy menu and the pane's fitting.
#include "app/frmCtl.h"

#include "app/ConsoleLook.h"
#include "app/TicketPreview.h"
#include "platform/Units.h"
#include "preview/PreviewPane.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <limits>

using namespace ConsoleLook;
using Units::px;

void frmCtl::buildPreviewPane()
{
    Check4 = new QPushButton(QStringLiteral(">>"), this);
    place(Check4, 4935, 45, 330, 300);
    Check4->setCheckable(true);
    Check4->setToolTip(QStringLiteral("整理券プレビューを開きます"));
    connect(Check4, &QPushButton::toggled, this, &frmCtl::Check4_Click);
    Label4 = label(this, QStringLiteral("整理券プレビュー"), 5370, 135, 1350, 225);
    picSeirikenPrev = new PreviewPane(this);
    place(picSeirikenPrev, 5415, 390, 3300, 1395);
    connect(picSeirikenPrev, &PreviewPane::MouseDown, this, &frmCtl::picSeirikenPrev_MouseDown);
    connect(picSeirikenPrev, &PreviewPane::PaneSizeChanged, this, &frmCtl::fitPreviewPane);
    Combo1 = new QComboBox(this);
    place(Combo1, 5430, 2160, 3000, 300);
    MnuHide = new QMenu(this);
    connect(MnuHide->addAction(QStringLiteral("コピー(&C)")), &QAction::triggered, this, &frmCtl::MnuHideCopy_Click);
    m_preview = std::make_unique<TicketPreview>(*picSeirikenPrev, *Combo1, m_options, m_data);
}

void frmCtl::SetPlugins(PluginBridge *plugins)
{
    m_preview->SetPlugins(plugins);
}

void frmCtl::picSeirikenPrev_MouseDown(Qt::MouseButton button, const QPoint &globalPos)
{
    if (button == Qt::RightButton)
        MnuHide->popup(globalPos);
}

void frmCtl::MnuHideCopy_Click()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(picSeirikenPrev->Image());
}

void frmCtl::Check4_Click()
{
    if (Check4->isChecked()) {
        Check4->setText(QStringLiteral("<<"));
        Check4->setToolTip(QStringLiteral("整理券プレビューを隠します"));
    } else {
        Check4->setText(QStringLiteral(">>"));
        Check4->setToolTip(QStringLiteral("整理券プレビューを開きます"));
    }
    fitPreviewPane();
}

void frmCtl::fitPreviewPane()
{
    // Outer widths of 9000 and 5385 twips; the frame takes what the client
    // area of 5295 twips leaves. Widened, the console grows beyond 9000
    // twips wide and its usual height as far as the ticket needs and the
    // screen allows; a ticket larger than that is shown scaled down whole.
    // The company list stays below the ticket.
    const int frame = px(5385) - px(5295);
    const int right = px(195), bottom = px(135), gap = 4;
    const QRect pane = picSeirikenPrev->geometry();
    QSize most(std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    const QScreen *s = screen();
    if (s) {
        const QSize border = frameGeometry().size() - size();
        most = QSize(s->availableGeometry().width() - border.width() - pane.x() - right,
                     s->availableGeometry().height() - border.height() - pane.y() - gap - Combo1->height() - bottom);
    }
    picSeirikenPrev->ShowWithin(most.expandedTo(QSize(16, 16)));
    Combo1->move(Combo1->x(), std::max(px(2160), picSeirikenPrev->geometry().bottom() + 1 + gap));
    if (!Check4->isChecked()) {
        setFixedSize(px(5385) - frame, px(2595));
        return;
    }
    setFixedSize(std::max(px(9000) - frame, picSeirikenPrev->geometry().right() + 1 + right),
                 std::max(px(2595), Combo1->geometry().bottom() + 1 + bottom));
    // At the screen's right or bottom edge the widened console moves in, so
    // the pane it opens shows.
    if (s) {
        const QRect shown = s->availableGeometry();
        const int beyondRight = frameGeometry().right() - shown.right();
        const int beyondBottom = frameGeometry().bottom() - shown.bottom();
        if (beyondRight > 0 || beyondBottom > 0)
            move(std::max(shown.left(), x() - std::max(0, beyondRight)),
                 std::max(shown.top(), y() - std::max(0, beyondBottom)));
    }
}

