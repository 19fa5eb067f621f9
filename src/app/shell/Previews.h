#pragma once

#include "app/platform/QtClipboard.h"
#include "app/platform/QtMainLoop.h"
#include "core/KeyValueStore.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace clarivo {

// Renders the panel in its characteristic states, and the welcome view, to PNG files named
// NAME-LANGUAGE.png, printing "rendered FILE" for each. Errors are skipped, never reported.
class Previews {
public:
    // `store` is read (never written) by the settings the welcome view shows.
    Previews(KeyValueStore& store, std::vector<std::string> preferredLanguages, std::ostream& out);

    void render(std::string_view to, std::string_view language);

private:
    void save(std::unique_ptr<QWidget> view, std::string_view name, bool dark);

    KeyValueStore& store_;
    std::vector<std::string> preferredLanguages_;
    std::ostream& out_;
    std::string directory_;
    std::string language_;
    QtMainLoop loop_;
    QtClipboard clipboard_;
};

} // namespace clarivo
