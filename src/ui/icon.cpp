/*
 * Turns the table of 0x00RRGGBB icon pixels into a 32-bit Qt image and wraps it as the program's
 * icon.
 */
#include "ui/icon.h"

#include "ui/icon_pixels.h"

namespace ui {

QImage iconImage() {
  QImage image(kIconSide, kIconSide, QImage::Format_RGB32);
  const auto pixels = iconPixels();
  for (int row = 0; row < kIconSide; ++row) {
    for (int column = 0; column < kIconSide; ++column) {
      // Format_RGB32 expects a top byte of 0xFF, which the table leaves at zero.
      image.setPixel(column, row, 0xFF000000u | pixels[std::size_t(row * kIconSide + column)]);
    }
  }
  return image;
}

QIcon programIcon() { return QIcon(QPixmap::fromImage(iconImage())); }

}  // namespace ui
