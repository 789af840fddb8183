// The real Qt window under Qt's offscreen platform.
#pragma once

namespace velmora::bench {

// The benchmark program started with this argument starts the editor's window the way the
// editor's main does, shows it and ends at once: the start-up the window benchmark times.
inline constexpr const char* kFirstWindowArgument = "--first-window";
int ShowFirstWindow(int argc, char** argv);

}  // namespace velmora::bench
