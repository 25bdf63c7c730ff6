#pragma once
// The name of the operating system this program runs on.
#include <QString>

QString GetOsInfo();
