#pragma once

#include <QRect>
#include <QSize>

#include "ui/form1_layout.h"

// The layout in Qt's device-independent pixels, which are 96 to the inch at any screen scale: the
// window scales with the screen like any Qt window.
namespace ui {

inline constexpr int kQtLogicalDpi = 96;

constexpr QSize clientSizePixels() {
  const PixelRect client = clientPixels(kQtLogicalDpi);
  return {client.width, client.height};
}

constexpr QRect geometryPixels(const ControlLayout& control) {
  const PixelRect place = controlPixels(control, kQtLogicalDpi);
  return {place.left, place.top, place.width, place.height};
}

}  // namespace ui
