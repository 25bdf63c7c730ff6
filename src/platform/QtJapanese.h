#pragma once
// Japanese captions for the toolkit's own dialogs (file, folder and colour
// choosers, standard buttons), from the Qt translations installed with Qt.
class QCoreApplication;

// Loads and installs the Japanese translation of the toolkit into app;
// false when it is not installed (the dialogs then keep English captions).
bool installQtJapanese(QCoreApplication &app);
