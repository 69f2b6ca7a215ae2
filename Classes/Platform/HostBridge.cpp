/*
 * Chooses the bridge: an installed one wins, otherwise the shared desktop host.
 */
#include "HostBridge.h"

#include "DesktopHost.h"

namespace {
HostBridge* g_installed = nullptr;
}

HostBridge* HostBridge::current() { return g_installed ? g_installed : DesktopHost::shared(); }

void HostBridge::install(HostBridge* bridge) { g_installed = bridge; }
