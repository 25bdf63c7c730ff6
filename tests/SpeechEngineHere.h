#pragma once
// The speech engine as the program finds it, for the tests that need the
// real one: they skip where there is none at all, and fail where the set-up
// step left a voice in the cache but the engine does not find it, or where
// ./test has fetched it.
#include "sound/SpeechRenderer.h"
#include "sound/VoiceLocator.h"
#include "SetUpByTest.h"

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
        SKIP_UNLESS_SET_UP("voice", "no speech engine here: run scripts/fetch-voice.sh");                        \
    }
