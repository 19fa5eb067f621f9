#pragma once

#include "capture/Workspace.h"
#include "core/AppAllowlist.h"

#include <vector>

namespace clarivo {

// The running applications that could be added to the allowlist: ordinary applications with an
// identifier that is neither Clarivo's own, nor blocked, nor already allowed, named by their
// localised name (or identifier), each once however many processes it runs, sorted case-insensitively in the
// user's locale. Applications whose names compare equal keep the workspace's order.
std::vector<AppAllowlist::App> runningApps(Workspace& workspace, const AppAllowlist& allowlist);

} // namespace clarivo
