// The page "整理券プレビュー": the preview on or off, the ticket plug-in
// with its properties and remarks, and the date its tickets print.
#include "platform/Units.h"
#include "settings/OptionBinder.h"
#include "settings/OptionLayout.h"
#include "settings/OptionStore.h"
#include "settings/frmOption.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace OptionLayout;

namespace {

// The plug-in's path with its chooser and the button that forgets it.
QHBoxLayout *pluginPath(frmOption &d)
{
    // Everything here is made as a child of d.fraPlugin, so pluginFrame has to create that frame
    // before it calls this.
    auto *path = row();
    d.txtSeiriPlgDir = pathBox(d.fraPlugin);
    d.Command1 = chooserButton(d.fraPlugin);
    // A cross: the symbol face of the design is not installed.
    d.Command11 = button(QStringLiteral("\u00D7"), d.fraPlugin);
    d.Command11->setFixedSize(22, RowHeight);
    path->addWidget(d.txtSeiriPlgDir);
    path->addWidget(d.Command1);
    path->addWidget(d.Command11);
    return path;
}

// The plug-in's property list beside its remarks.
QGridLayout *pluginDescription(frmOption &d)
{
    auto *about = new QGridLayout;
    about->setSpacing(Spacing);
    d.List1 = new QListWidget(d.fraPlugin);
    d.txtPlginComment = new QPlainTextEdit(d.fraPlugin);
    d.txtPlginComment->setReadOnly(true);
    d.txtPlginComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // palette returns a copy: only its Base colour, the text background, is changed before it is
    // set back. The three bytes of the grey are equal, so their order makes no difference.
    QPalette grey = d.txtPlginComment->palette();
    grey.setColor(QPalette::Base, Units::toQColor(0xC0C0C0));
    d.txtPlginComment->setPalette(grey);
    about->addWidget(label(QStringLiteral("上記プラグインのプロパティ："), d.fraPlugin), 0, 0);
    about->addWidget(label(QStringLiteral("上記プラグインの特記事項："), d.fraPlugin), 0, 1);
    about->addWidget(d.List1, 1, 0);
    about->addWidget(d.txtPlginComment, 1, 1);
    // Row 0 holds the captions, row 1 the list and the remarks; the minimum keeps row 1 readable
    // when the page is short of height.
    about->setRowMinimumHeight(1, 76);
    return about;
}

// The lines of a frame the preview's check shows and hides; hidden, it
// keeps its place.
QVBoxLayout *shownWithPreview(QGroupBox *frame)
{
    keepPlaceWhenHidden(frame);
    auto *lines = column(frame);
    // Replaces the margins column has just set: the top goes from 6 to 2, the other sides stay at
    // 6.
    lines->setContentsMargins(Margin, 2, Margin, Margin);
    return lines;
}

QGroupBox *pluginFrame(frmOption &d, QWidget *page)
{
    // The frame comes first because pluginPath and pluginDescription read it from d as the parent
    // of their widgets. The layouts they return have no parent until they are added below.
    d.fraPlugin = new QGroupBox(QStringLiteral("整理券プラグイン設定"), page);
    auto *plugin = shownWithPreview(d.fraPlugin);
    plugin->addWidget(label(QStringLiteral("整理券プラグイン（整理券プレビューを使用しない場合は、何も入れないでください）："),
                            d.fraPlugin));
    plugin->addLayout(pluginPath(d));
    plugin->addLayout(pluginDescription(d));
    return d.fraPlugin;
}

// "右記の日付に固定" with the fixed date and its chooser.
QHBoxLayout *fixedDate(frmOption &d)
{
    // Takes Option4[2] from d, so dateFrame must have made that button, and d.fraDate, before the
    // call.
    auto *fixed = row();
    // Left empty here; the text comes from the refresh step that buildPage5 registers.
    d.Label10 = new QLabel(d.fraDate);
    d.Label10->setFrameShape(QFrame::Box);
    d.Label10->setFrameShadow(QFrame::Sunken);
    d.Label10->setAlignment(Qt::AlignCenter);
    d.Label10->setMinimumWidth(90);
    d.Command7 = button(QStringLiteral("日付選択..."), d.fraDate);
    fixed->addWidget(d.Option4[2]);
    fixed->addWidget(d.Label10);
    fixed->addWidget(d.Command7);
    fixed->addStretch();
    return fixed;
}

QGroupBox *dateFrame(frmOption &d, QWidget *page)
{
    d.fraDate = new QGroupBox(QStringLiteral("日付の設定（整理券プラグインが日付の印字をサポートしているときに有効）"), page);
    auto *date = shownWithPreview(d.fraDate);
    // Tighter than the 3 pixels column sets, for this frame only.
    date->setSpacing(1);
    d.Option4[0] = new QRadioButton(QStringLiteral("システムの日付を使用（整理券印字と同時に日付を更新、デフォルト）"), d.fraDate);
    d.Option4[1] = new QRadioButton(QStringLiteral("システムの日付を使用（系統設定した時点の日付を保持）"), d.fraDate);
    d.Option4[2] = new QRadioButton(QStringLiteral("右記の日付に固定"), d.fraDate);
    date->addWidget(d.Option4[0]);
    date->addWidget(d.Option4[1]);
    // The explanation belongs to Option4[1] above it. It gets a row of its own because the 20
    // pixel indent has to run sideways, and in the column it would be a gap in height.
    auto *explained = row();
    explained->addSpacing(20);
    explained->addWidget(label(QStringLiteral("系統設定した際の日付が保持され、日付が途中で変わっても次回系統設定するまで整理券の日付変更を行いません。"),
                               d.fraDate, true));
    date->addLayout(explained);
    // Comes last for its place in the frame, and because Option4[2] must exist by now.
    date->addLayout(fixedDate(d));
    return d.fraDate;
}

}

// Builds first, then binds, then connects. The frames' builders fill in the pointers that the
// binder and the connections below take from the dialog, so neither can move up.
void frmOption::buildPage5()
{
    QGroupBox *page = Frame1[5];
    auto *layout = column(page);
    chkUseSeiriPrev = new QCheckBox(QStringLiteral("整理券プレビュー機能を使用する"), page);
    layout->addWidget(chkUseSeiriPrev);
    // The stretch gives this frame the spare height, which its list and remarks can use; the date
    // frame keeps the height it needs.
    layout->addWidget(pluginFrame(*this, page), 1);
    layout->addWidget(dateFrame(*this, page));

    m_binder.bind(chkUseSeiriPrev, &OptionStore::TicketPreviewOn);
    m_binder.bind(txtSeiriPlgDir, &OptionStore::TicketPluginFile);
    // One group for all three buttons, though the third sits in a nested row: the checked button's
    // id is the value stored in TicketDateMode.
    m_binder.bind(group(this, {{Option4[0], OptionStore::DateRenewed},
                               {Option4[1], OptionStore::DateKeptFromRouteSet},
                               {Option4[2], OptionStore::DateFixed}}),
                  &OptionStore::TicketDateMode);
    // A label has no input to bind, so this goes one way only. Code that changes TicketFixedDate
    // has to set the label itself or call Refresh, or the old date stays on show.
    m_binder.onRefresh([this] { Label10->setText(m_options.TicketFixedDate); });

    // After the binding above, so TicketPreviewOn already has the new value when
    // chkUseSeiriPrev_Click runs. A change made by Refresh calls the handler too, but a refresh
    // that leaves the check as it was does not.
    connect(chkUseSeiriPrev, &QCheckBox::toggled, this, &frmOption::chkUseSeiriPrev_Click);
    connect(Command1, &QPushButton::clicked, this, &frmOption::Command1_Click);
    connect(Command11, &QPushButton::clicked, this, &frmOption::Command11_Click);
    connect(Command7, &QPushButton::clicked, this, &frmOption::Command7_Click);
}
