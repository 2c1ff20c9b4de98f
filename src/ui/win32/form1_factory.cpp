#include "ui/win32/form1_factory.h"

#include "sound/multimedia_control.h"

namespace ui {

std::unique_ptr<Form1Window> createForm1(platform::EventLoop&) {
  // No device yet: the control accepts its commands and stays silent.
  return std::make_unique<Form1Window>(
      std::make_unique<sound::MultimediaControl>(std::unique_ptr<sound::AudioDevice>{}));
}

}  // namespace ui
