#pragma once
// What the console hands the display model for each row it shows: the row's
// fares, from which ticket on they apply, late night, the highest ticket
// issued so far and the information digits written over the places.
#include <QList>
#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>
#include <utility>

struct ShownRow
{
    static constexpr int Tickets = 150;

    int16_t row = 1;
    // Tickets from section on take the row's fares; those before it keep
    // what they show.
    int section = 1;
    // Every fare but -1 doubled.
    bool lateNight = false;
    // Values(1..150) of the row; [0] unused.
    std::array<int16_t, Tickets + 1> values{};
    // The highest ticket issued up to this row: places of tickets beyond it
    // stay blank once the tickets need more than one page.
    int lastTicket = 0;
    // Information digits: a place position (0 is the first place) and the
    // value written over it, in the order written (a later one wins).
    QList<std::pair<int, QVariant>> infoDigits;
    // The route as entered and its last stop, for a display that names them.
    QString route, destination;
};
