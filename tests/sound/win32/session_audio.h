#pragma once

#include <cstdlib>
#include <string_view>

namespace sound_test {

// Whether the Wine session the test runs in has no audio server to play into
// (scripts/wine_run.sh sets COLLATZ_WINE_AUDIO to "none" where PulseAudio is not installed).
inline bool sessionHasNoAudio() {
  const char* audio = std::getenv("COLLATZ_WINE_AUDIO");
  return audio != nullptr && std::string_view(audio) == "none";
}

}  // namespace sound_test
