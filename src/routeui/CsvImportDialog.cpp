#include "routeui/CsvImportDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

CsvImportDialog::CsvImportDialog(QByteArray bytes, QWidget *parent) : QDialog(parent), m_bytes(std::move(bytes))
{
    setWindowTitle(QStringLiteral("CSVの取り込み"));
    m_encoding = new QComboBox;
    m_encoding->addItem(QStringLiteral("UTF-8"), int(FareCsv::Encoding::Utf8));
    m_encoding->addItem(QStringLiteral("CP932 (シフトJIS)"), int(FareCsv::Encoding::Cp932));
    m_separator = new QComboBox;
    m_separator->addItem(QStringLiteral("カンマ ( , )"), int(','));
    m_separator->addItem(QStringLiteral("タブ"), int('\t'));
    m_separator->addItem(QStringLiteral("セミコロン ( ; )"), int(';'));
    m_headerLines = new QSpinBox;
    m_headerLines->setRange(0, 99);
    m_table = new QTableView;
    m_table->setModel(&m_preview);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_problems = new QListWidget;
    m_problems->setWordWrap(true);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("取り込む"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("文字コード"), m_encoding);
    form->addRow(QStringLiteral("区切り文字"), m_separator);
    form->addRow(QStringLiteral("読み飛ばす見出し行"), m_headerLines);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_table, 3);
    layout->addWidget(m_problems, 1);
    layout->addWidget(m_status);
    layout->addWidget(m_buttons);
    resize(760, 520);

    const CsvImport::Settings guessed = CsvImport::guess(m_bytes);
    m_encoding->setCurrentIndex(m_encoding->findData(int(guessed.encoding)));
    m_separator->setCurrentIndex(m_separator->findData(int(guessed.separator)));
    m_headerLines->setValue(guessed.headerLines);
    connect(m_encoding, &QComboBox::currentIndexChanged, this, &CsvImportDialog::refresh);
    connect(m_separator, &QComboBox::currentIndexChanged, this, &CsvImportDialog::refresh);
    connect(m_headerLines, &QSpinBox::valueChanged, this, &CsvImportDialog::refresh);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    refresh();
}

CsvImport::Settings CsvImportDialog::settings() const
{
    return {FareCsv::Encoding(m_encoding->currentData().toInt()), char(m_separator->currentData().toInt()), m_headerLines->value()};
}

void CsvImportDialog::refresh()
{
    m_problems->clear();
    m_preview.setMarks(nullptr);
    m_check = {};
    try {
        const std::vector<FareCsv::Record> records = CsvImport::records(m_bytes, settings());
        m_preview.reset(RouteTable::fromRecords(records));
        m_check = CsvImport::check(records);
        // The first problems listed, as in the editor; the grid marks them all.
        constexpr size_t MostListed = 200;
        int errors = 0;
        for (size_t n = 0; n < m_check.problems.size(); ++n) {
            const FareCheck::Problem &p = m_check.problems[n];
            errors += p.error;
            if (n >= MostListed)
                continue;
            auto *item = new QListWidgetItem(m_preview.problemText(p));
            item->setForeground(p.error ? Qt::darkRed : Qt::darkYellow);
            m_problems->addItem(item);
        }
        m_preview.setMarks(&m_check.problems);
        m_status->setText(QStringLiteral("停留所 %1、エラー %2 件、警告 %3 件。問題は取り込んだ後の一覧で直せます。")
                              .arg(m_preview.rowCount()).arg(errors).arg(int(m_check.problems.size()) - errors));
    } catch (const FareCsv::Error &e) {
        m_preview.reset({});
        m_status->setText(QStringLiteral("%1 行 %2 列: %3").arg(e.line()).arg(e.column()).arg(e.japanese()));
    }
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(m_preview.rowCount() > 0);
}
