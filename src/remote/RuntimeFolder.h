#pragma once
// The folder of this user's command channel socket and its lock: the
// user's runtime folder when it is one of this user's own that nobody else
// may enter, else "fernoa4/run" under the user's cache folder, made and
// kept so (0700). Never a folder that others share, such as "/".
#include <QString>

namespace RuntimeFolder {

// runtime: the runtime folder as the toolkit finds it ($XDG_RUNTIME_DIR),
// possibly empty; cacheHome: the user's cache folder (~/.cache). Empty when
// neither gives a private folder.
QString For(const QString &runtime, const QString &cacheHome);

}
