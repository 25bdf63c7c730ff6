#pragma once
// A message about a route in both its languages: English where hy3tool
// prints it, Japanese where the program shows it.
#include <QString>

struct Message
{
    QString english, japanese;
};
