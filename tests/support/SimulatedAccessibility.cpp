#include "support/SimulatedAccessibility.h"

#include <algorithm>

namespace clarivo::testing_support {

SimulatedAccessibility::SimulatedAccessibility() : systemWideID_(add(std::nullopt).identity()) {}

AXElement SimulatedAccessibility::add(std::optional<ProcessID> processID) {
    std::string id = "e" + std::to_string(nextID_++);
    nodes_[id].processID = processID;
    return AXElement(id);
}

AXElement SimulatedAccessibility::addApplication(ProcessID processID) {
    AXElement app = add(processID);
    nodes_[app.identity()].attributes.insert_or_assign("AXRole", std::string("AXApplication"));
    applications_[processID] = app.identity();
    return app;
}

AXElement SimulatedAccessibility::addChild(const AXElement& parent, const std::string& role) {
    Node* parentNode = find(parent);
    AXElement child = add(parentNode ? parentNode->processID : std::nullopt);
    Node& node = nodes_[child.identity()];
    node.attributes.insert_or_assign("AXRole", role);
    node.attributes.insert_or_assign("AXParent", parent);
    if (parentNode) {
        auto [entry, inserted] = parentNode->attributes.try_emplace("AXChildren", std::vector<AXElement>{});
        std::get<std::vector<AXElement>>(entry->second).push_back(child);
    }
    return child;
}

void SimulatedAccessibility::set(const AXElement& element, const std::string& attribute, AXValue value) {
    if (Node* node = find(element))
        node->attributes.insert_or_assign(attribute, std::move(value));
}

void SimulatedAccessibility::unset(const AXElement& element, const std::string& attribute) {
    if (Node* node = find(element))
        node->attributes.erase(attribute);
}

void SimulatedAccessibility::setSettable(const AXElement& element, const std::string& attribute,
                                         bool settable) {
    if (Node* node = find(element)) {
        if (settable)
            node->settable.insert(attribute);
        else
            node->settable.erase(attribute);
    }
}

void SimulatedAccessibility::setParameterized(const AXElement& element, const std::string& attribute,
                                              ParameterizedHandler handler) {
    if (Node* node = find(element))
        node->parameterized.insert_or_assign(attribute, std::move(handler));
}

void SimulatedAccessibility::fail(const AXElement& element, const std::string& attribute, AXError error) {
    if (Node* node = find(element))
        node->failures.insert_or_assign(attribute, error);
}

void SimulatedAccessibility::focus(const AXElement& element) {
    Node* node = find(element);
    if (!node)
        return;
    if (std::optional<AXValue> previous = valueOf(AXElement(systemWideID_), "AXFocusedUIElement")) {
        if (const AXElement* before = std::get_if<AXElement>(&*previous))
            set(*before, "AXFocused", false);
    }
    node->attributes.insert_or_assign("AXFocused", true);
    set(AXElement(systemWideID_), "AXFocusedUIElement", element);
    if (node->processID) {
        if (auto app = applications_.find(*node->processID); app != applications_.end())
            set(AXElement(app->second), "AXFocusedUIElement", element);
    }
}

std::size_t SimulatedAccessibility::countCalls(const std::string& prefix) const {
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(), [&prefix](const std::string& call) {
            return call.compare(0, prefix.size(), prefix) == 0;
        }));
}

std::optional<AXValue> SimulatedAccessibility::valueOf(const AXElement& element,
                                                       const std::string& attribute) const {
    const Node* node = find(element);
    if (!node)
        return std::nullopt;
    auto found = node->attributes.find(attribute);
    return found == node->attributes.end() ? std::nullopt : std::optional<AXValue>(found->second);
}

SimulatedAccessibility::Node* SimulatedAccessibility::find(const AXElement& element) {
    auto found = nodes_.find(element.identity());
    return found == nodes_.end() ? nullptr : &found->second;
}

const SimulatedAccessibility::Node* SimulatedAccessibility::find(const AXElement& element) const {
    auto found = nodes_.find(element.identity());
    return found == nodes_.end() ? nullptr : &found->second;
}

void SimulatedAccessibility::log(std::string_view operation, const AXElement& element,
                                 std::string_view attribute) {
    std::string call(operation);
    call.append(" ").append(element.identity());
    if (!attribute.empty())
        call.append(" ").append(attribute);
    calls_.push_back(std::move(call));
}

std::optional<AXError> SimulatedAccessibility::failureOf(const Node& node, std::string_view attribute) const {
    auto found = node.failures.find(attribute);
    return found == node.failures.end() ? std::nullopt : std::optional<AXError>(found->second);
}

bool SimulatedAccessibility::isProcessTrusted() {
    calls_.emplace_back("trusted");
    return trusted_;
}

void SimulatedAccessibility::requestTrust() {
    calls_.emplace_back("requestTrust");
    ++trustRequests_;
}

AXElement SimulatedAccessibility::systemWide() {
    return AXElement(systemWideID_);
}

AXElement SimulatedAccessibility::application(ProcessID processID) {
    auto found = applications_.find(processID);
    if (found != applications_.end())
        return AXElement(found->second);
    return addApplication(processID);
}

void SimulatedAccessibility::setMessagingTimeout(const AXElement& element, Seconds timeout) {
    log("timeout", element);
    timeouts_[element.identity()] = timeout;
}

AXReply SimulatedAccessibility::copyAttributeValue(const AXElement& element, std::string_view attribute) {
    log("attr", element, attribute);
    const Node* node = find(element);
    if (!node)
        return {AXError::invalidElement, std::nullopt};
    if (std::optional<AXError> failure = failureOf(*node, attribute))
        return {*failure, std::nullopt};
    auto found = node->attributes.find(attribute);
    if (found == node->attributes.end())
        return {AXError::noValue, std::nullopt};
    return {AXError::success, found->second};
}

AXReply SimulatedAccessibility::copyParameterizedAttributeValue(const AXElement& element,
                                                                std::string_view attribute,
                                                                const AXValue& parameter) {
    log("param", element, attribute);
    const Node* node = find(element);
    if (!node)
        return {AXError::invalidElement, std::nullopt};
    if (std::optional<AXError> failure = failureOf(*node, attribute))
        return {*failure, std::nullopt};
    auto found = node->parameterized.find(attribute);
    if (found == node->parameterized.end())
        return {AXError::attributeUnsupported, std::nullopt};
    return found->second(parameter);
}

bool SimulatedAccessibility::isAttributeSettable(const AXElement& element, std::string_view attribute) {
    log("settable", element, attribute);
    const Node* node = find(element);
    return node && !failureOf(*node, attribute) && node->settable.contains(attribute);
}

AXError SimulatedAccessibility::setAttributeValue(const AXElement& element, std::string_view attribute,
                                                  bool value) {
    log("setAttr", element, attribute);
    Node* node = find(element);
    if (!node)
        return AXError::invalidElement;
    if (std::optional<AXError> failure = failureOf(*node, attribute))
        return *failure;
    node->attributes.insert_or_assign(std::string(attribute), value);
    return AXError::success;
}

std::optional<ProcessID> SimulatedAccessibility::processID(const AXElement& element) {
    log("pid", element);
    const Node* node = find(element);
    return node ? node->processID : std::nullopt;
}

std::optional<std::vector<std::string>> SimulatedAccessibility::attributeNames(const AXElement& element) {
    log("names", element);
    const Node* node = find(element);
    if (!node)
        return std::nullopt;
    std::vector<std::string> names;
    for (const auto& [name, value] : node->attributes)
        names.push_back(name);
    return names;
}

} // namespace clarivo::testing_support
