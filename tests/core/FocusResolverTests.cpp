#include "core/FocusResolver.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <set>

namespace clarivo {
namespace {

using Element = int;

// An element tree addressed by index that counts every question asked of it.
class CountingTree {
public:
    struct Node {
        std::optional<std::string> role{};
        bool focused = false;
        bool editableRoot = false;
        std::optional<Element> parent{};
        std::vector<Element> children{};
    };

    CountingTree() { nodes_.push_back(Node{.role = "AXWindow"}); }

    static constexpr Element root = 0;

    Element add(Element parent, std::optional<std::string> role, bool focused = false,
                bool editableRoot = false) {
        const auto index = static_cast<Element>(nodes_.size());
        nodes_.push_back(Node{
            .role = std::move(role), .focused = focused, .editableRoot = editableRoot, .parent = parent});
        node(parent).children.push_back(index);
        return index;
    }

    // A line of `length` groups below `from`; returns the deepest.
    Element chain(Element from, int length) {
        for (int i = 0; i < length; ++i)
            from = add(from, "AXGroup");
        return from;
    }

    Node& node(Element element) { return nodes_.at(static_cast<std::size_t>(element)); }

    auto role() {
        return [this](const Element& e) {
            ++roleCalls;
            roleAskedOf.insert(e);
            return node(e).role;
        };
    }
    auto children() {
        return [this](const Element& e) {
            ++childrenCalls;
            childrenAskedOf.insert(e);
            return node(e).children;
        };
    }
    auto parent() {
        return [this](const Element& e) {
            ++parentCalls;
            return node(e).parent;
        };
    }
    auto isFocused() {
        return [this](const Element& e) {
            ++focusedCalls;
            focusAskedOf.insert(e);
            return node(e).focused;
        };
    }
    auto isEditableRoot() {
        return [this](const Element& e) {
            ++editableRootCalls;
            return node(e).editableRoot;
        };
    }

    std::optional<Element> focusedDescendant(int maxNodes = 400, int maxDepth = 40) {
        return FocusResolver::focusedDescendant(root, maxNodes, maxDepth, children(), isFocused(), role());
    }
    std::optional<Element> textBoxAncestor(Element from, int maxSteps = 12) {
        return FocusResolver::textBoxAncestor(from, maxSteps, parent(), role(), isEditableRoot());
    }

    int roleCalls = 0;
    int childrenCalls = 0;
    int parentCalls = 0;
    int focusedCalls = 0;
    int editableRootCalls = 0;
    std::set<Element> roleAskedOf;
    std::set<Element> childrenAskedOf;
    std::set<Element> focusAskedOf;

private:
    std::vector<Node> nodes_;
};

struct RoleCase {
    const char* name;
    std::optional<std::string> role;
    bool textRole;
    bool container;
};

class FocusResolverRoleTest : public testing::TestWithParam<RoleCase> {};

TEST_P(FocusResolverRoleTest, ClassifiesRoles) {
    EXPECT_EQ(FocusResolver::isTextRole(GetParam().role), GetParam().textRole);
    EXPECT_EQ(FocusResolver::isContainer(GetParam().role), GetParam().container);
}

INSTANTIATE_TEST_SUITE_P(Cases, FocusResolverRoleTest,
                         testing::Values(RoleCase{"absent", std::nullopt, false, false},
                                         RoleCase{"secureField", "AXSecureTextField", true, false},
                                         RoleCase{"textArea", "AXTextArea", true, false},
                                         RoleCase{"searchField", "AXSearchField", true, false},
                                         RoleCase{"group", "AXGroup", false, true},
                                         RoleCase{"application", "AXApplication", false, true},
                                         RoleCase{"staticText", "AXStaticText", false, false},
                                         RoleCase{"comparedExactly", "axgroup", false, false}),
                         testing_support::CaseName());

TEST(FocusResolverRoleTest, HasSevenContainerRoles) {
    EXPECT_EQ(FocusResolver::containerRoles().size(), 7u);
}

TEST(FirstTextBoxTest, TakesTheFirstElementMeetingEitherTest) {
    CountingTree tree;
    const Element button = tree.add(CountingTree::root, "AXButton");
    const Element editor = tree.add(CountingTree::root, "AXGroup", false, true);
    const Element field = tree.add(CountingTree::root, "AXTextField");
    EXPECT_EQ(FocusResolver::firstTextBox(std::vector<Element>{button, editor, field}, tree.role(),
                                          tree.isEditableRoot()),
              editor);
    EXPECT_EQ(FocusResolver::firstTextBox(std::vector<Element>{}, tree.role(), tree.isEditableRoot()),
              std::nullopt);
}

TEST(FirstTextBoxTest, AsksEditableRootOnlyWhenTheRoleIsNoTextRole) {
    CountingTree tree;
    const Element field = tree.add(CountingTree::root, "AXSecureTextField");
    EXPECT_EQ(FocusResolver::firstTextBox(std::vector<Element>{field}, tree.role(), tree.isEditableRoot()),
              field);
    EXPECT_EQ(tree.editableRootCalls, 0);
}

TEST(FocusedDescendantTest, NeverReturnsOrAsksAboutTheRoot) {
    CountingTree tree;
    tree.node(CountingTree::root) = {.role = "AXTextField", .focused = true};
    tree.add(CountingTree::root, "AXTextField");
    EXPECT_EQ(tree.focusedDescendant(), std::nullopt);
    EXPECT_FALSE(tree.focusAskedOf.contains(CountingTree::root));
}

TEST(FocusedDescendantTest, PrefersAFocusedTextBoxToAShallowerFallback) {
    CountingTree tree;
    const Element group = tree.add(CountingTree::root, "AXGroup", true);
    const Element field = tree.add(tree.chain(group, 1), "AXTextField", true);
    EXPECT_EQ(tree.focusedDescendant(), field);

    tree.node(field).focused = false;
    EXPECT_EQ(tree.focusedDescendant(), group);
}

TEST(FocusedDescendantTest, ShallowestFocusedTextBoxWins) {
    CountingTree tree;
    const Element deep = tree.add(tree.chain(CountingTree::root, 2), "AXTextArea", true);
    const Element shallow = tree.add(tree.chain(CountingTree::root, 1), "AXTextField", true);
    EXPECT_EQ(tree.focusedDescendant(), shallow);
    EXPECT_NE(deep, shallow);
}

TEST(FocusedDescendantTest, AsksTheRoleOnlyOfFocusedElements) {
    CountingTree tree;
    const Element focusedGroup = tree.add(CountingTree::root, "AXGroup", true);
    for (int i = 0; i < 5; ++i)
        tree.add(focusedGroup, "AXStaticText");
    EXPECT_EQ(tree.focusedDescendant(), focusedGroup);
    EXPECT_EQ(tree.roleAskedOf, std::set<Element>{focusedGroup});
}

TEST(FocusedDescendantTest, FindsDepthFortyButNotFortyOne) {
    CountingTree tree;
    const Element atForty = tree.add(tree.chain(CountingTree::root, 39), "AXTextField", true);
    EXPECT_EQ(tree.focusedDescendant(), atForty);

    tree.node(atForty).focused = false;
    const Element atFortyOne = tree.add(atForty, "AXTextField", true);
    EXPECT_EQ(tree.focusedDescendant(), std::nullopt);
    EXPECT_FALSE(tree.childrenAskedOf.contains(atForty));
    EXPECT_FALSE(tree.focusAskedOf.contains(atFortyOne));
}

TEST(FocusedDescendantTest, VisitsAtMostMaxNodesElements) {
    CountingTree tree;
    const Element fallback = tree.add(CountingTree::root, "AXButton", true);
    for (int i = 0; i < 398; ++i)
        tree.add(CountingTree::root, "AXStaticText");
    const Element the401st = tree.add(CountingTree::root, "AXTextField", true);

    EXPECT_EQ(tree.focusedDescendant(), fallback);
    EXPECT_EQ(tree.focusedCalls, 399); // the root is visited but not asked
    EXPECT_EQ(tree.focusedDescendant(401), the401st);
}

TEST(FocusedDescendantTest, StopsAskingForChildrenOnceTheQueueIsFull) {
    CountingTree tree;
    for (int i = 0; i < 450; ++i)
        tree.add(tree.add(CountingTree::root, "AXGroup"), "AXTextField", true);
    EXPECT_EQ(tree.focusedDescendant(), std::nullopt);
    EXPECT_EQ(tree.childrenCalls, 1);
    EXPECT_EQ(tree.focusedCalls, 399);
}

TEST(FocusedDescendantTest, NoNodesMeansNoQuestions) {
    CountingTree tree;
    tree.add(CountingTree::root, "AXTextField", true);
    EXPECT_EQ(tree.focusedDescendant(0), std::nullopt);
    EXPECT_EQ(tree.focusedDescendant(-1), std::nullopt);
    EXPECT_EQ(tree.childrenCalls + tree.focusedCalls + tree.roleCalls, 0);
}

TEST(TextBoxAncestorTest, ReturnsATextBoxItselfWithoutAskingForItsParent) {
    CountingTree tree;
    const Element field = tree.add(CountingTree::root, "AXTextField");
    EXPECT_EQ(tree.textBoxAncestor(field), field);
    EXPECT_EQ(tree.parentCalls, 0);
}

TEST(TextBoxAncestorTest, ClimbsFromStaticTextToItsTextArea) {
    CountingTree tree;
    const Element area = tree.add(CountingTree::root, "AXTextArea");
    EXPECT_EQ(tree.textBoxAncestor(tree.add(area, "AXStaticText")), area);
}

TEST(TextBoxAncestorTest, AcceptsAnEditableRootOfAnyRole) {
    CountingTree tree;
    const Element editor = tree.add(CountingTree::root, "AXGroup", false, true);
    const Element editableWebArea = tree.add(editor, "AXWebArea", false, true);
    EXPECT_EQ(tree.textBoxAncestor(tree.add(editor, std::nullopt)), editor);
    EXPECT_EQ(tree.textBoxAncestor(editableWebArea), editableWebArea);
}

TEST(TextBoxAncestorTest, NeverLeavesAWebPage) {
    CountingTree tree;
    const Element area = tree.add(CountingTree::root, "AXTextArea");
    const Element inner = tree.add(tree.add(area, "AXWebArea"), "AXStaticText");
    EXPECT_EQ(tree.textBoxAncestor(inner), std::nullopt);
}

TEST(TextBoxAncestorTest, ClimbsAtMostMaxStepsAncestors) {
    CountingTree tree;
    const Element area = tree.add(CountingTree::root, "AXTextArea");
    EXPECT_EQ(tree.textBoxAncestor(tree.chain(area, 12)), area);
    EXPECT_EQ(tree.roleCalls, 13);

    tree.roleCalls = 0;
    EXPECT_EQ(tree.textBoxAncestor(tree.chain(area, 13)), std::nullopt);
    EXPECT_EQ(tree.roleCalls, 13);
}

TEST(TextBoxAncestorTest, StopsAtTheTop) {
    CountingTree tree;
    EXPECT_EQ(tree.textBoxAncestor(tree.chain(CountingTree::root, 3)), std::nullopt);
    EXPECT_EQ(tree.textBoxAncestor(CountingTree::root, -1), std::nullopt);
}

} // namespace
} // namespace clarivo
