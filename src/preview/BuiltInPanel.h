#pragma once
// The built-in panel picture: the face of the fare display the counters,
// labels and stop-name line are drawn over, 522 x 237 pixels. Drawn when the
// program is built (tools/panel-picture) and carried in it as its pixels.
#include <QImage>

namespace BuiltInPanel {

constexpr int Width = 522;
constexpr int Height = 237;

QImage picture();

}
