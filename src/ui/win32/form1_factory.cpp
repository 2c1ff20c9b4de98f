#include "ui/win32/form1_factory.h"

#include "sound/multimedia_control.h"
#include "sound/win32/wave_out_device.h"

namespace ui {

std::unique_ptr<Form1Window> createForm1(platform::EventLoop& eventLoop) {
  // The chimes' device is made at the first chime; it posts to the loop, which outlives the window.
  return std::make_unique<Form1Window>(
      std::make_unique<sound::MultimediaControl>(sound::waveOutDeviceMaker(eventLoop)));
}

}  // namespace ui
