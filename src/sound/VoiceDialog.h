#pragma once
// The speech engine's voice dialog: the voice file, speed, pitch and volume
// of the announcements, and "試聴" to hear a sample sentence with them.
#include "sound/VoiceSettings.h"

#include <QDialog>

class Dialogs;
class QComboBox;
class QPushButton;
class QSlider;
class QLabel;

class VoiceDialog : public QDialog
{
    Q_OBJECT
public:
    // "参照..." chooses a voice file through dialogs.
    VoiceDialog(QWidget *owner, const QString &title, const VoiceSettings &settings, const QStringList &voices,
                Dialogs &dialogs);

    // The values the dialog shows.
    VoiceSettings Settings() const;

    static QString SampleText() { return QStringLiteral("次は、市役所前です。お降りの方はお知らせください。"); }

    QComboBox *cboVoice = nullptr;  // found voices; editable for any other file
    QPushButton *cmdBrowse = nullptr;
    QSlider *sldSpeed = nullptr, *sldPitch = nullptr, *sldVolume = nullptr;
    QLabel *lblSpeed = nullptr, *lblPitch = nullptr, *lblVolume = nullptr;
    QPushButton *cmdPreview = nullptr;  // "試聴"

signals:
    void previewRequested();
};
