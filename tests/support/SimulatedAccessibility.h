#pragma once

#include "capture/AccessibilityInterface.h"

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace clarivo::testing_support {

// A simulated accessibility tree: elements with attribute maps, settable flags and process ids,
// failures injected per attribute, and a log of every call made through the interface.
class SimulatedAccessibility final : public AccessibilityInterface {
public:
    using ParameterizedHandler = std::function<AXReply(const AXValue& parameter)>;

    SimulatedAccessibility();

    // Building the tree.
    AXElement addApplication(ProcessID processID);
    // A child appended to `parent`'s "AXChildren", with "AXParent" and "AXRole" set.
    AXElement addChild(const AXElement& parent, const std::string& role);
    void set(const AXElement& element, const std::string& attribute, AXValue value);
    void unset(const AXElement& element, const std::string& attribute);
    void setSettable(const AXElement& element, const std::string& attribute, bool settable = true);
    void setParameterized(const AXElement& element, const std::string& attribute,
                          ParameterizedHandler handler);
    // Every later call on this attribute of this element fails with `error`.
    void fail(const AXElement& element, const std::string& attribute, AXError error);
    // Moves keyboard focus: the "AXFocusedUIElement" of the element's application and of the
    // system-wide element, and "AXFocused" of the element and of the one focused before.
    void focus(const AXElement& element);
    void setTrusted(bool trusted) { trusted_ = trusted; }

    // Observing the calls.
    const std::vector<std::string>& calls() const { return calls_; }
    std::size_t callCount() const { return calls_.size(); }
    void clearCalls() { calls_.clear(); }
    std::size_t countCalls(const std::string& prefix) const;
    std::optional<AXValue> valueOf(const AXElement& element, const std::string& attribute) const;
    const std::map<std::string, Seconds>& timeouts() const { return timeouts_; }
    int trustRequests() const { return trustRequests_; }

    // The interface.
    bool isProcessTrusted() override;
    void requestTrust() override;
    AXElement systemWide() override;
    AXElement application(ProcessID processID) override;
    void setMessagingTimeout(const AXElement& element, Seconds timeout) override;
    AXReply copyAttributeValue(const AXElement& element, std::string_view attribute) override;
    AXReply copyParameterizedAttributeValue(const AXElement& element, std::string_view attribute,
                                            const AXValue& parameter) override;
    bool isAttributeSettable(const AXElement& element, std::string_view attribute) override;
    AXError setAttributeValue(const AXElement& element, std::string_view attribute, bool value) override;
    std::optional<ProcessID> processID(const AXElement& element) override;
    std::optional<std::vector<std::string>> attributeNames(const AXElement& element) override;

private:
    struct Node {
        std::optional<ProcessID> processID;
        std::map<std::string, AXValue, std::less<>> attributes;
        std::set<std::string, std::less<>> settable;
        std::map<std::string, ParameterizedHandler, std::less<>> parameterized;
        std::map<std::string, AXError, std::less<>> failures;
    };

    AXElement add(std::optional<ProcessID> processID);
    Node* find(const AXElement& element);
    const Node* find(const AXElement& element) const;
    void log(std::string_view operation, const AXElement& element, std::string_view attribute = {});
    std::optional<AXError> failureOf(const Node& node, std::string_view attribute) const;

    std::map<std::string, Node, std::less<>> nodes_;
    std::map<ProcessID, std::string> applications_;
    std::size_t nextID_ = 0;
    std::string systemWideID_;
    bool trusted_ = true;
    int trustRequests_ = 0;
    std::vector<std::string> calls_;
    std::map<std::string, Seconds> timeouts_;
};

} // namespace clarivo::testing_support
