#pragma once
// The built-in face of an LED display model: the picture the counters,
// labels and stop-name line are drawn over, drawn for the model's layout.
// The sixteen-place face is drawn once when the program is built
// (tools/panel-picture) and carried in it; the larger faces are drawn when
// the model is chosen.
#include <QImage>

struct PanelLayout;

namespace PanelFace {

QImage draw(const PanelLayout &layout);

}
