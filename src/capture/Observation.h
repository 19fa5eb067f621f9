#pragma once

#include "core/FieldDecision.h"
#include "core/Outcome.h"

#include <string>
#include <variant>

namespace clarivo {

// What the focus monitor sees on one tick; reported only when it changes.
struct Observation {
    // Monitoring is off or the user has not agreed yet.
    struct Paused {
        friend bool operator==(const Paused&, const Paused&) = default;
    };
    struct NoPermission {
        friend bool operator==(const NoPermission&, const NoPermission&) = default;
    };
    // Clarivo itself is in front.
    struct OwnApp {
        friend bool operator==(const OwnApp&, const OwnApp&) = default;
    };
    struct AppNotAllowed {
        std::string name;
        std::string bundleID;
        friend bool operator==(const AppNotAllowed&, const AppNotAllowed&) = default;
    };
    // A focused element that is not read, and why.
    struct Field {
        FieldDecision decision;
        friend bool operator==(const Field&, const Field&) = default;
    };
    struct Text {
        Outcome outcome;
        friend bool operator==(const Text&, const Text&) = default;
    };

    using Value = std::variant<Paused, NoPermission, OwnApp, AppNotAllowed, Field, Text>;
    Value value;

    static Observation paused() { return {Paused{}}; }
    static Observation noPermission() { return {NoPermission{}}; }
    static Observation ownApp() { return {OwnApp{}}; }
    static Observation appNotAllowed(std::string name, std::string bundleID) {
        return {AppNotAllowed{std::move(name), std::move(bundleID)}};
    }
    static Observation field(FieldDecision decision) { return {Field{decision}}; }
    static Observation text(Outcome outcome) { return {Text{std::move(outcome)}}; }

    template <class Case> const Case* as() const { return std::get_if<Case>(&value); }

    friend bool operator==(const Observation&, const Observation&) = default;
};

} // namespace clarivo
