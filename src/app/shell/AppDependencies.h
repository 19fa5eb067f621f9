#pragma once

#include "app/panel/Pasteboard.h"
#include "app/panel/ScreenLayout.h"
#include "app/platform/GlobalShortcutInterface.h"
#include "app/platform/LoginItemInterface.h"
#include "app/platform/ServiceProcess.h"
#include "app/platform/SpeechInterface.h"
#include "app/shell/BundledService.h"
#include "capture/AccessibilityEvents.h"
#include "capture/AccessibilityInterface.h"
#include "capture/Workspace.h"
#include "core/HTTPTransport.h"
#include "core/KeyValueStore.h"
#include "core/MainLoop.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace clarivo {

// What the application controller reaches the desktop through: real services in the program,
// simulators in tests. Everything referenced must outlive the controller.
struct AppDependencies {
    MainLoop& loop;
    KeyValueStore& store;
    // The system's preferred languages, most preferred first.
    std::vector<std::string> preferredLanguages;
    AccessibilityInterface& accessibility;
    Workspace& workspace;
    std::shared_ptr<HTTPTransport> transport;
    Pasteboard& pasteboard;
    GlobalShortcutInterface& shortcuts;
    SpeechInterface& speech;
    LoginItemInterface& loginItem;
    // Opens the desktop's accessibility settings.
    std::function<void()> openAccessibilitySettings;
    // Ends the application's event loop.
    std::function<void()> quit;
    std::function<ScreenLayout()> screens = &ScreenLayout::current;
    // The bundled local service, used when no other service address is stored: the process that
    // runs it, whether something answers at the default address, and its program (empty when it
    // was not found). Without a process nothing is started.
    ServiceProcess* serviceProcess = nullptr;
    BundledService::Probe serviceProbe = {};
    std::string serviceProgram = {};
    // The accessibility interface's change announcements; without them the monitor reads on
    // every tick.
    AccessibilityEvents* accessibilityEvents = nullptr;
    // Keys claimed only while the pointer is over the panel (Escape hides it); none where the desktop
    // gives no way to claim a key for a moment.
    GlobalShortcutInterface* panelKeys = nullptr;
};

} // namespace clarivo
