#include "remote/WebRemoteDialog.h"

#include "preview/ZintLibrary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <memory>
#include <zint.h>

WebRemoteDialog::WebRemoteDialog(QWidget *parent, const WebRemoteSettings &settings, const QStringList &lanAddresses)
    : QDialog(parent), m_settings(settings)
{
    setWindowTitle(QStringLiteral("リモート操作"));
    if (m_settings.token.isEmpty())
        m_settings.token = WebRemoteSettings::NewToken();
    auto *layout = new QVBoxLayout(this);
    m_enabled = new QCheckBox(QStringLiteral("ブラウザーからの操作を受け付ける"), this);
    m_enabled->setChecked(settings.enabled);
    layout->addWidget(m_enabled);

    auto *whom = new QGroupBox(QStringLiteral("受け付ける相手"), this);
    auto *whomLayout = new QVBoxLayout(whom);
    m_local = new QRadioButton(QStringLiteral("このコンピューターのみ (%1)").arg(WebRemoteSettings::DefaultAddress()), whom);
    m_lan = new QRadioButton(QStringLiteral("LAN の機器からも"), whom);
    m_lanAddress = new QComboBox(whom);
    m_lanAddress->addItems(lanAddresses);
    auto *lanRow = new QHBoxLayout;
    lanRow->addWidget(m_lan);
    lanRow->addWidget(m_lanAddress, 1);
    whomLayout->addWidget(m_local);
    whomLayout->addLayout(lanRow);
    m_warning = new QLabel(QStringLiteral("同じ LAN にあってトークンを知る機器は、だれでも操作できます。"), whom);
    m_warning->setWordWrap(true);
    whomLayout->addWidget(m_warning);
    const bool onLan = settings.address != WebRemoteSettings::DefaultAddress() && lanAddresses.contains(settings.address);
    m_lan->setEnabled(!lanAddresses.isEmpty());
    (onLan ? m_lan : m_local)->setChecked(true);
    if (onLan)
        m_lanAddress->setCurrentText(settings.address);
    layout->addWidget(whom);

    auto *form = new QFormLayout;
    m_port = new QSpinBox(this);
    m_port->setRange(1024, 65535);
    m_port->setValue(settings.port < 1024 ? WebRemoteSettings::DefaultPort : settings.port);
    form->addRow(QStringLiteral("ポート"), m_port);
    m_token = new QLineEdit(QString::fromLatin1(m_settings.token), this);
    m_token->setReadOnly(true);
    auto *renew = new QPushButton(QStringLiteral("作り直す"), this);
    auto *tokenRow = new QHBoxLayout;
    tokenRow->addWidget(m_token, 1);
    tokenRow->addWidget(renew);
    form->addRow(QStringLiteral("トークン"), tokenRow);
    layout->addLayout(form);

    layout->addWidget(new QLabel(QStringLiteral("電話やタブレットのブラウザーで開くアドレス:"), this));
    m_link = new QLabel(this);
    m_link->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_link->setWordWrap(true);
    layout->addWidget(m_link);
    m_code = new QLabel(this);
    m_code->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_code);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(renew, &QPushButton::clicked, this, [this] {
        m_settings.token = WebRemoteSettings::NewToken();
        m_token->setText(QString::fromLatin1(m_settings.token));
        update();
    });
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(m_enabled), static_cast<QAbstractButton *>(m_local),
                               static_cast<QAbstractButton *>(m_lan)})
        connect(b, &QAbstractButton::toggled, this, &WebRemoteDialog::update);
    connect(m_lanAddress, &QComboBox::currentTextChanged, this, &WebRemoteDialog::update);
    connect(m_port, &QSpinBox::valueChanged, this, &WebRemoteDialog::update);
    update();
}

WebRemoteSettings WebRemoteDialog::Settings() const
{
    WebRemoteSettings s = m_settings;
    s.enabled = m_enabled->isChecked();
    s.address = m_lan->isChecked() && !m_lanAddress->currentText().isEmpty() ? m_lanAddress->currentText()
                                                                             : WebRemoteSettings::DefaultAddress();
    s.port = quint16(m_port->value());
    return s;
}

void WebRemoteDialog::update()
{
    const WebRemoteSettings s = Settings();
    m_lanAddress->setEnabled(m_lan->isChecked());
    m_warning->setVisible(m_lan->isChecked());
    m_link->setText(s.enabled ? s.PairingLink() : QStringLiteral("（受け付けていません）"));
    const QImage code = s.enabled ? QrCode(s.PairingLink().toUtf8(), 4) : QImage();
    m_code->setPixmap(QPixmap::fromImage(code));
    m_code->setVisible(!code.isNull());
    adjustSize();
}

QImage WebRemoteDialog::QrCode(const QByteArray &text, int module)
{
    if (!ZintLibrary::Load())
        return {};
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol)
        return {};
    symbol->symbology = BARCODE_QRCODE;
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(text.constData()), int(text.size())) >= ZINT_ERROR)
        return {};
    const int rows = symbol->rows, columns = symbol->width;
    if (rows < 21 || columns < 21 || rows > 177 || columns > 177)
        return {};
    const int quiet = 4;
    QImage image((columns + 2 * quiet) * module, (rows + 2 * quiet) * module, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if ((symbol->encoded_data[r][c >> 3] >> (c & 7)) & 1)
                p.fillRect((quiet + c) * module, (quiet + r) * module, module, module, Qt::black);
    return image;
}
