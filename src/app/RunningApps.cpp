#include "app/RunningApps.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <algorithm>

namespace clarivo {
namespace {

bool addable(const RunningApplication& app, const std::string& ownBundleID, const AppAllowlist& allowlist) {
    if (!app.isRegular || !app.bundleID || app.bundleID->empty())
        return false;
    const std::string& bundleID = *app.bundleID;
    if (!ownBundleID.empty() && bundleID == ownBundleID)
        return false;
    return !AppAllowlist::blocked().contains(bundleID) && !allowlist.isAllowed(bundleID, std::nullopt);
}

} // namespace

std::vector<AppAllowlist::App> runningApps(Workspace& workspace, const AppAllowlist& allowlist) {
    const std::string ownBundleID = workspace.ownBundleID();
    std::vector<AppAllowlist::App> apps;
    for (const RunningApplication& running : workspace.runningApplications()) {
        if (!addable(running, ownBundleID, allowlist))
            continue;
        const bool named = running.localizedName && !running.localizedName->empty();
        apps.push_back({*running.bundleID, named ? *running.localizedName : *running.bundleID});
    }

    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(
        apps.begin(), apps.end(), [&collator](const AppAllowlist::App& a, const AppAllowlist::App& b) {
            return collator.compare(QString::fromStdString(a.name), QString::fromStdString(b.name)) < 0;
        });
    return apps;
}

} // namespace clarivo
