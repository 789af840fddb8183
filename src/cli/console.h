// The terminal the command line prints to.
#pragma once

namespace velmora::cli {

// Makes what the program prints arrive as the UTF-8 bytes it writes: on Windows the console
// shows UTF-8 (it starts in the OEM code page) and nothing turns "\n" into "\r\n", so a
// redirected output holds the same bytes as on Linux. Nothing to do elsewhere.
void PrepareConsole();

}  // namespace velmora::cli
