#pragma once
// The speech engine as the program finds it on this machine: the tests that
// need it are skipped where the set-up step has not fetched a voice, and
// fail when it did but the engine does not find it.
#include "sound/SpeechRenderer.h"
#include "sound/VoiceLocator.h"

#include <QFile>
#include <QTest>

inline bool engineHere(SpeechRenderer::Voice &voice)
{
    const VoiceLocator places;
    voice.Command = VoiceLocator::Command();
    voice.Dictionary = places.Dictionary;
    voice.VoiceFile = places.FindVoice(QString());
    return !voice.Command.isEmpty() && places.HasDictionary() && !voice.VoiceFile.isEmpty();
}

#define REQUIRE_ENGINE(voice)                                                                                     \
    SpeechRenderer::Voice voice;                                                                                  \
    if (!engineHere(voice)) {                                                                                     \
        QVERIFY2(!QFile::exists(VoiceLocator::DefaultCacheFolder() + QStringLiteral("/mei/mei_normal.htsvoice")), \
                 "the cached voice is there but not found");                                                     \
        QSKIP("no speech engine here: run scripts/fetch-voice.sh");                                              \
    }
