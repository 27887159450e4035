#pragma once

#include <QPixmap>

/// The product's pictures, drawn at start-up: no image files to ship or keep in step with the texts.
namespace keplo::app::art {

/// The product box of the welcome page, 542 x 542 on a transparent ground.
QPixmap BoxPicture();
/// The product logo of the installing, finish and download pages, 400 x 400 on a transparent ground.
QPixmap Logo();
/// The close icon of the top bar, 48 x 48, white on a transparent ground.
QPixmap CloseIcon();

}  // namespace keplo::app::art
