#pragma once

#include <memory>

#include "platform/event_loop.h"
#include "ui/win32/form1_window.h"

namespace ui {

// The program's start-up window: Form1 with the multimedia control that plays the chimes.
std::unique_ptr<Form1Window> createForm1(platform::EventLoop& eventLoop);

}  // namespace ui
