/*
 * Starts from a default-made SettingsRecords and overwrites only the fields named here, so the
 * rest keep their defaults. The folders are made absolute first and the sample file names joined
 * to them; no file is looked for, so a path may name one that does not exist.
 */
#include "settings/DemoSettings.h"

#include <QDate>
#include <QDir>

SettingsRecords DemoSettings(const DemoFolders &folders)
{
    const QDir sounds(QDir(folders.sounds).absolutePath());
    const QDir plugins(QDir(folders.plugins).absolutePath());
    SettingsRecords r;
    OptionStore &o = r.options;
    // An empty name would make QDir mean the current folder and store that; the default is kept
    // instead.
    if (!folders.routes.isEmpty())
        o.FareDataFolder = QDir(folders.routes).absolutePath();
    o.RouteSetSound = sounds.filePath(QStringLiteral("routeset.wav"));
    o.ResetSound = sounds.filePath(QStringLiteral("click.wav"));
    o.StepSoundAlways = sounds.filePath(QStringLiteral("step.mp3"));
    o.StepSound1 = sounds.filePath(QStringLiteral("step1.mid"));
    o.StepSound2 = sounds.filePath(QStringLiteral("step2.mid"));
    o.StepSound3 = sounds.filePath(QStringLiteral("step3.mid"));
    o.BroadcastDataFolder = QDir(folders.broadcast).absolutePath();
    o.PreBroadcastSoundSource = OptionStore::SoundByData;
    o.PreBroadcastSound1 = sounds.filePath(QStringLiteral("announce1.wav"));
    o.PreBroadcastSound2 = sounds.filePath(QStringLiteral("announce2.wav"));
    o.PreBroadcastSound3 = sounds.filePath(QStringLiteral("announce3.wav"));
    // Stored as text: the day of the call, month and day with two digits.
    o.TicketFixedDate = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
    o.TicketPreviewOn = 1;
    o.TicketPluginFile = plugins.filePath(QStringLiteral("plain.4SP"));
    r.console.PreviewPaneOpen = 1;
    r.console.ConsoleLeft = 0;
    r.console.ConsoleTop = 15 * 260;
    r.panel.PanelLeft = r.panel.PanelTop = -15 * 100000;
    return r;
}
