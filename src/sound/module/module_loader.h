#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/event_loop.h"
#include "sound/multimedia_control.h"

namespace sound {

// Where the program looks for the audio module: beside itself, then where it is installed.
std::vector<std::filesystem::path> defaultModulePaths();

// The multimedia control's device maker on Linux: loads the audio module from the first of the
// paths that holds it, on the calling thread, and makes its device on `loop`, which the maker
// keeps as long as it lives. The module stays loaded: unloading code that queued calls might
// still reach gains nothing. Where none loads, no device, with what each path said.
DeviceMaker audioModuleLoader(std::shared_ptr<platform::EventLoop> loop,
                              std::vector<std::filesystem::path> paths = defaultModulePaths());

}  // namespace sound
