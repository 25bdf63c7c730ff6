#pragma once
// "リモート操作...": the browser remote switched on or off, to whom it
// answers (this computer, or also the local network, as a second choice),
// its port and token, and the phone page's pairing link with its QR code.
#include "remote/WebRemoteSettings.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

class WebRemoteDialog : public QDialog
{
    Q_OBJECT
public:
    // lanAddresses: this machine's addresses on its local networks.
    WebRemoteDialog(QWidget *parent, const WebRemoteSettings &settings, const QStringList &lanAddresses);

    WebRemoteSettings Settings() const;

    // The QR code of text, module pixels a module with a quiet zone of four
    // modules; a null image when zint cannot be loaded or refuses the text.
    static QImage QrCode(const QByteArray &text, int module);

private:
    void update();

    WebRemoteSettings m_settings;
    QCheckBox *m_enabled;
    QRadioButton *m_local, *m_lan;
    QComboBox *m_lanAddress;
    QSpinBox *m_port;
    QLineEdit *m_token;
    QLabel *m_link, *m_code, *m_warning;
};
