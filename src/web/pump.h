#pragma once

namespace pelvaro {

// Long loops let the calling thread's waiting events through by calling
// process_pending_events(). This library knows nothing of the GUI, so the
// program installs the real routine at start; until then the call does nothing.
using PumpHook = void (*)();

void set_pump_hook(PumpHook hook);
void process_pending_events();

}  // namespace pelvaro
