#include "app/platform/RunningApps.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <set>
#include <utility>

namespace clarivo {
namespace {

bool addable(const RunningApplication& app, const std::string& ownBundleID, const AppAllowlist& allowlist) {
    if (!app.isRegular || !app.bundleID || app.bundleID->empty())
        return false;
    const std::string& bundleID = *app.bundleID;
    if (!ownBundleID.empty() && bundleID == ownBundleID)
        return false;
    return AppAllowlist::canBeAllowed(bundleID) && !allowlist.isAllowed(bundleID, std::nullopt);
}

} // namespace

std::vector<AppAllowlist::App> runningApps(Workspace& workspace, const AppAllowlist& allowlist) {
    const std::string ownBundleID = workspace.ownBundleID();
    std::vector<AppAllowlist::App> apps;
    std::set<std::string> listed;
    for (const RunningApplication& running : workspace.runningApplications()) {
        // One row per application, however many processes it runs.
        if (!addable(running, ownBundleID, allowlist) || !listed.insert(*running.bundleID).second)
            continue;
        const bool named = running.localizedName && !running.localizedName->empty();
        apps.push_back({*running.bundleID, named ? *running.localizedName : *running.bundleID});
    }

    // Names are converted once; the comparison runs many times.
    std::vector<std::pair<QString, AppAllowlist::App>> keyed;
    keyed.reserve(apps.size());
    for (AppAllowlist::App& app : apps)
        keyed.emplace_back(QString::fromStdString(app.name), std::move(app));
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(keyed.begin(), keyed.end(), [&collator](const auto& a, const auto& b) {
        return collator.compare(a.first, b.first) < 0;
    });
    apps.clear();
    for (auto& [name, app] : keyed)
        apps.push_back(std::move(app));
    return apps;
}

} // namespace clarivo
