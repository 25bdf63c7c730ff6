#include "remote/WebRemoteModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <dlfcn.h>
#include <mutex>

namespace {

const QString FileName = QStringLiteral("fernoa4-webremote.so");

struct Loaded
{
    WebRemoteFactory create = nullptr;
    QString error;
};

// Once a run: a module that failed to load stays failed.
const Loaded &load()
{
    static Loaded loaded;
    static std::once_flag once;
    std::call_once(once, [] {
        const QString path = WebRemoteModule::Path();
        void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            loaded.error = QString::fromLocal8Bit(dlerror());
            return;
        }
        loaded.create = reinterpret_cast<WebRemoteFactory>(dlsym(handle, WebRemoteFactoryName));
        if (!loaded.create)
            loaded.error = path + QStringLiteral(": no ") + QString::fromLatin1(WebRemoteFactoryName);
    });
    return loaded;
}

}

QString WebRemoteModule::Path()
{
    const QString folder = QCoreApplication::applicationDirPath();
    if (const QString beside = folder + u'/' + FileName; QFile::exists(beside))
        return beside;
    return QDir::cleanPath(folder + QStringLiteral("/" FERNOA_MODULE_FOLDER "/") + FileName);
}

std::unique_ptr<WebRemoteService> WebRemoteModule::Create(WebRemoteService::Run run, WebRemoteService::State state, QString *why)
{
    const Loaded &loaded = load();
    if (!loaded.create) {
        *why = loaded.error;
        return nullptr;
    }
    return std::unique_ptr<WebRemoteService>(loaded.create(std::move(run), std::move(state)));
}
