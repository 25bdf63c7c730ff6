// The page "運賃データと放送用データ": the two data folders, each with its
// chooser and the button that opens it.
#include "settings/OptionBinder.h"
#include "settings/OptionLayout.h"
#include "settings/OptionStore.h"
#include "settings/frmOption.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace OptionLayout;

// One pass of the loop builds a folder's whole block. The index n ties together caption, path box,
// both buttons and store field, so the three arrays must keep the same order: 0 the fare data, 1
// the broadcast data.
void frmOption::buildPage0()
{
    QGroupBox *page = Frame1[0];
    auto *layout = column(page);
    static const std::array<QString, 2> labels{QStringLiteral("運賃データ(*.hy3)のあるフォルダー："),
                                               QStringLiteral("放送用データ(*****Tp.csv)のあるフォルダー：")};
    static const std::array<QString, 2> open{QStringLiteral("上記運賃データの場所をエクスプローラで開く"),
                                             QStringLiteral("上記放送用データの場所をエクスプローラで開く")};
    static const std::array<QString OptionStore::*, 2> fields{&OptionStore::FareDataFolder,
                                                              &OptionStore::BroadcastDataFolder};
    for (int n = 0; n < 2; ++n) {
        // A gap between the two blocks, none above the first.
        if (n == 1)
            layout->addSpacing(12);
        layout->addWidget(label(labels[size_t(n)], page));
        auto *line = row();
        Text2[size_t(n)] = pathBox(page);
        Command3[size_t(n)] = chooserButton(page);
        line->addWidget(Text2[size_t(n)]);
        line->addWidget(Command3[size_t(n)]);
        layout->addLayout(line);
        auto *openLine = row();
        Command10[size_t(n)] = button(open[size_t(n)], page);
        // The stretch comes first and pushes the button to the right edge.
        openLine->addStretch();
        openLine->addWidget(Command10[size_t(n)]);
        layout->addLayout(openLine);
        // textChanged fires for text set by code as well as typed, so a path put into the box by
        // either way reaches the store.
        m_binder.bind(Text2[size_t(n)], fields[size_t(n)]);
        // n is copied into each handler, which runs long after the loop has ended.
        connect(Command3[size_t(n)], &QPushButton::clicked, this, [this, n] { Command3_Click(n); });
        connect(Command10[size_t(n)], &QPushButton::clicked, this, [this, n] { Command10_Click(n); });
    }
    layout->addStretch();
}
