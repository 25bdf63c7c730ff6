/*
 * Builds the form from the given settings and the list of found voices, and reads the widgets back
 * into a VoiceSettings on request. The voice box is editable, so its text can name a found voice
 * or any other file, and Settings() has to tell the two apart. Nothing is stored here: the caller
 * reads Settings(), and a preview is only a signal that leaves the dialog open.
 */
#include "sound/VoiceDialog.h"

#include "platform/Dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// "自動" stands for no choice: the first voice found is used.
constexpr int kAutomatic = 0;

QSlider *slider(int minimum, int maximum, int value)
{
    // No parent is given here; the sliders get one when the form's layout is installed in the
    // dialog.
    auto *s = new QSlider(Qt::Horizontal);
    s->setRange(minimum, maximum);
    s->setValue(value);
    return s;
}

} // namespace

VoiceDialog::VoiceDialog(QWidget *owner, const QString &title, const VoiceSettings &settings, const QStringList &voices,
                         Dialogs &dialogs)
    : QDialog(owner)
{
    setWindowTitle(title);

    // Each item shows the path with native separators and carries the plain path as its data. The
    // automatic entry carries an empty string, which is what an empty VoiceFile stands for.
    cboVoice = new QComboBox;
    cboVoice->setEditable(true);
    cboVoice->addItem(QStringLiteral("自動"), QString());
    for (const QString &voice : voices)
        cboVoice->addItem(QDir::toNativeSeparators(voice), voice);
    if (settings.VoiceFile.isEmpty()) {
        cboVoice->setCurrentIndex(kAutomatic);
    } else {
        // The lookup goes by the stored path, not by the shown text. A file that was not among the
        // found voices is put in as free text, so it survives opening the dialog and accepting it.
        const int at = cboVoice->findData(settings.VoiceFile);
        if (at >= 0)
            cboVoice->setCurrentIndex(at);
        else
            cboVoice->setEditText(settings.VoiceFile);
    }
    cmdBrowse = new QPushButton(QStringLiteral("参照..."));
    // The lambda keeps a reference to dialogs, so that object must outlive this dialog. An empty
    // answer leaves the earlier choice as it was.
    connect(cmdBrowse, &QPushButton::clicked, this, [this, &dialogs] {
        const QString file = dialogs.Nr3FileDlg(this, 0, {QStringLiteral("HTS音声(*.htsvoice)"), QStringLiteral("*.htsvoice")},
                                                QString(), QStringLiteral("音声ファイル"));
        if (!file.isEmpty())
            cboVoice->setEditText(file);
    });
    auto *voiceRow = new QHBoxLayout;
    voiceRow->addWidget(cboVoice, 1);
    voiceRow->addWidget(cmdBrowse);

    sldSpeed = slider(VoiceSettings::MinSpeed, VoiceSettings::MaxSpeed, settings.Speed);
    sldPitch = slider(VoiceSettings::MinPitch, VoiceSettings::MaxPitch, settings.Pitch);
    sldVolume = slider(0, 100, settings.Volume);
    lblSpeed = new QLabel;
    lblPitch = new QLabel;
    lblVolume = new QLabel;
    const auto showValues = [this] {
        lblSpeed->setText(QStringLiteral("%1 %").arg(sldSpeed->value()));
        lblPitch->setText(QString::asprintf("%+d", sldPitch->value()));
        lblVolume->setText(QStringLiteral("%1 %").arg(sldVolume->value()));
    };
    // valueChanged comes only when a value changes, so the labels need this first call to show the
    // starting values.
    showValues();
    for (QSlider *s : {sldSpeed, sldPitch, sldVolume})
        connect(s, &QSlider::valueChanged, this, showValues);
    const auto row = [](QSlider *s, QLabel *value) {
        auto *l = new QHBoxLayout;
        value->setMinimumWidth(48);
        l->addWidget(s, 1);
        l->addWidget(value);
        return l;
    };

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("音声ファイル："), voiceRow);
    form->addRow(QStringLiteral("速さ："), row(sldSpeed, lblSpeed));
    form->addRow(QStringLiteral("高さ："), row(sldPitch, lblPitch));
    form->addRow(QStringLiteral("音量："), row(sldVolume, lblVolume));

    cmdPreview = new QPushButton(QStringLiteral("試聴"));
    connect(cmdPreview, &QPushButton::clicked, this, &VoiceDialog::previewRequested);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // A button with the action role neither accepts nor rejects, so the dialog stays open during a
    // preview.
    buttons->addButton(cmdPreview, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(520, sizeHint().height());
}

VoiceSettings VoiceDialog::Settings() const
{
    VoiceSettings v;
    // Typing, or setEditText, changes the text but not the current index, so the index counts only
    // while its item's text is still the one shown. With the automatic entry current and
    // "/a/b.htsvoice" typed, the index is still 0 but the texts differ, and the typed path is
    // taken, trimmed.
    const int at = cboVoice->currentIndex();
    const QString text = cboVoice->currentText();
    if (at >= 0 && cboVoice->itemText(at) == text)
        v.VoiceFile = cboVoice->itemData(at).toString();
    else
        v.VoiceFile = QDir::fromNativeSeparators(text.trimmed());
    v.Speed = sldSpeed->value();
    v.Pitch = sldPitch->value();
    v.Volume = sldVolume->value();
    return v;
}
