/*
 * Holds the pump hook atomically; a null hook makes process_pending_events do nothing.
 */
#include "web/pump.h"

#include <atomic>

namespace pelvaro {
namespace {
std::atomic<PumpHook> installed_hook{nullptr};
}

void set_pump_hook(PumpHook hook) { installed_hook.store(hook); }

void process_pending_events() {
    if (PumpHook hook = installed_hook.load()) hook();
}

}  // namespace pelvaro
