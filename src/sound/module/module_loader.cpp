/*
 * Finds the audio module as a shared library and turns its exported factory into the multimedia
 * control's device maker. defaultModulePaths gives candidate paths from where the running program
 * lies, and audioModuleLoader keeps them with the event loop, trying them in order each time the
 * maker is called.
 */
#include "sound/module/module_loader.h"

#include <dlfcn.h>

#include <string>
#include <system_error>
#include <utility>

#include "sound/module/audio_module.h"

namespace sound {

std::vector<std::filesystem::path> defaultModulePaths() {
  std::error_code failed;
  // /proc/self/exe names the running program's file; if it cannot be read there are no paths, and
  // the maker reports only that nothing loaded.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (failed) return {};
  const std::filesystem::path folder = program.parent_path();
  return {
      folder / COLLATZ_AUDIO_MODULE_FILE,
      (folder / COLLATZ_AUDIO_MODULE_FROM_PROGRAM / COLLATZ_AUDIO_MODULE_FILE).lexically_normal()};
}

DeviceMaker audioModuleLoader(std::shared_ptr<platform::EventLoop> loop,
                              std::vector<std::filesystem::path> paths) {
  return [loop = std::move(loop), paths = std::move(paths)]() -> MadeDevice {
    std::string problems;
    for (const std::filesystem::path& path : paths) {
      void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      const auto factory =
          module == nullptr
              ? nullptr
              : reinterpret_cast<AudioModuleFactory>(::dlsym(module, kAudioModuleFactory));
      if (factory != nullptr) return {std::unique_ptr<AudioDevice>(factory(*loop)), {}};
      if (!problems.empty()) problems += "; ";
      // dlerror describes a failed dlopen; a library that opened but lacks the factory symbol is
      // named by its path instead.
      problems += module == nullptr ? std::string(::dlerror())
                                    : path.string() + " is not the program's audio module";
    }
    return {nullptr, "The audio module could not be loaded" +
                         (problems.empty() ? std::string() : ": " + problems)};
  };
}

}  // namespace sound
