#pragma once

#include "core/FieldPolicy.h"

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <optional>
#include <ranges>
#include <string>
#include <utility>
#include <vector>

// Finds the text box from the element that reports focus, which is often a container around it
// (web content) or a piece of static text inside it. The tree is reached only through the
// functions the caller passes, so the same code runs on the accessibility tree and on a
// synthetic one; every such call may be a request to another process, so the limits bound them.
namespace clarivo::FocusResolver {

template <class F, class E>
concept RoleFunction = std::invocable<F&, const E&> &&
    std::convertible_to<std::invoke_result_t<F&, const E&>, std::optional<std::string>>;
template <class F, class E>
concept ElementPredicate = std::predicate<F&, const E&>;
template <class F, class E>
concept ChildrenFunction =
    std::invocable<F&, const E&> && std::ranges::range<std::invoke_result_t<F&, const E&>>;
template <class F, class E>
concept ParentFunction =
    std::invocable<F&, const E&> && std::convertible_to<std::invoke_result_t<F&, const E&>, std::optional<E>>;

// Roles of elements that may hold the real text box.
inline const FieldPolicy::RoleSet& containerRoles() {
    static const FieldPolicy::RoleSet roles{"AXWebArea",    "AXScrollArea", "AXGroup",      "AXSplitGroup",
                                            "AXLayoutArea", "AXWindow",     "AXApplication"};
    return roles;
}

// Editable roles and secure markers: a password field is found here so that the field policy
// can refuse it.
inline bool isTextRole(const std::optional<std::string>& role) {
    return role &&
           (FieldPolicy::editableRoles().contains(*role) || FieldPolicy::secureMarkers().contains(*role));
}

inline bool isContainer(const std::optional<std::string>& role) {
    return role && containerRoles().contains(*role);
}

// The first element with a text role or, failing that test, that is an editable root.
template <class E, RoleFunction<E> Role, ElementPredicate<E> IsEditableRoot>
std::optional<E> firstTextBox(const std::vector<E>& elements, Role role, IsEditableRoot isEditableRoot) {
    for (const E& element : elements) {
        if (isTextRole(role(element)) || isEditableRoot(element))
            return element;
    }
    return std::nullopt;
}

// Breadth-first below `of` (never `of` itself) for a focused element with a text role; the first
// focused element of another kind is the fallback. Visits at most `maxNodes` elements, asks no
// children of an element at `maxDepth`, and asks the role only of focused elements.
template <class E, ChildrenFunction<E> Children, ElementPredicate<E> IsFocused, RoleFunction<E> Role>
std::optional<E> focusedDescendant(const E& of, int maxNodes, int maxDepth, Children children,
                                   IsFocused isFocused, Role role) {
    if (maxNodes < 1)
        return std::nullopt;
    const auto limit = static_cast<std::size_t>(maxNodes);
    // Entries past `limit` would never be visited, so the queue stops there and no children are
    // asked for once it is full.
    std::vector<std::pair<E, int>> queue;
    queue.reserve(std::min<std::size_t>(limit, 64));
    queue.emplace_back(of, 0);
    std::optional<E> fallback;
    for (std::size_t i = 0; i < queue.size() && i < limit; ++i) {
        E node = queue[i].first;
        const int depth = queue[i].second;
        if (depth > 0 && isFocused(node)) {
            if (isTextRole(role(node)))
                return node;
            if (!fallback)
                fallback = node;
        }
        if (depth >= maxDepth || queue.size() >= limit)
            continue;
        for (auto&& child : children(node)) {
            if (queue.size() >= limit)
                break;
            queue.emplace_back(std::forward<decltype(child)>(child), depth + 1);
        }
    }
    return fallback;
}

// The nearest text box at or above `of`, examining at most `maxSteps` + 1 elements. The walk
// stops at the top of a web page's content unless that web area is itself an editable root.
template <class E, ParentFunction<E> Parent, RoleFunction<E> Role, ElementPredicate<E> IsEditableRoot>
std::optional<E> textBoxAncestor(const E& of, int maxSteps, Parent parent, Role role,
                                 IsEditableRoot isEditableRoot) {
    E current = of;
    for (int steps = 0; steps <= maxSteps; ++steps) {
        const std::optional<std::string> currentRole = role(current);
        if (isTextRole(currentRole) || isEditableRoot(current))
            return current;
        if (currentRole == "AXWebArea")
            return std::nullopt;
        std::optional<E> up = parent(current);
        if (!up)
            return std::nullopt;
        current = std::move(*up);
    }
    return std::nullopt;
}

} // namespace clarivo::FocusResolver
