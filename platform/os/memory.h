// The process's memory, asked of the operating system: the app calls this; nothing calls back.
#pragma once

namespace platform::os {

// Hands memory the process freed but still holds back to the system, where the C library can
// (after a mission, whose level and enemies leave the heap full of holes). Costs a few ms.
void ReturnFreedMemory();

}  // namespace platform::os
