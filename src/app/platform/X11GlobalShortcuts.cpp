#include "app/platform/X11GlobalShortcuts.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace clarivo {
namespace {

constexpr std::uint32_t keySymNumLock = 0xff7f;
constexpr std::uint32_t keySymScrollLock = 0xff14;
constexpr std::uint8_t eventTypeMask = 0x7f; // drops the sent-by-SendEvent bit

template <typename Reply> struct ReplyDeleter {
    void operator()(Reply* reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, ReplyDeleter<Reply>>;

std::uint8_t eventType(const void* event) {
    return static_cast<const xcb_generic_event_t*>(event)->response_type & eventTypeMask;
}

} // namespace

void X11GlobalShortcuts::EventDeleter::operator()(void* event) const {
    std::free(event);
}

std::unique_ptr<X11GlobalShortcuts> X11GlobalShortcuts::connect(const char* displayName) {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(displayName, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<X11GlobalShortcuts>(new X11GlobalShortcuts(connection, screens.data->root));
}

X11GlobalShortcuts::X11GlobalShortcuts(xcb_connection_t* connection, std::uint32_t root)
    : connection_(connection), root_(root) {
    readKeyboardMapping();
}

X11GlobalShortcuts::~X11GlobalShortcuts() {
    for (const auto& [registration, entry] : entries_)
        ungrab(entry);
    xcb_flush(connection_);
    xcb_disconnect(connection_);
}

int X11GlobalShortcuts::fileDescriptor() const {
    return xcb_get_file_descriptor(connection_);
}

bool X11GlobalShortcuts::connectionLost() const {
    return xcb_connection_has_error(connection_) != 0;
}

GlobalShortcutInterface::Registration X11GlobalShortcuts::add(std::uint32_t keySym, std::uint32_t modifiers,
                                                              Callback onPress) {
    const Registration registration = nextRegistration_++;
    Entry& entry = entries_[registration];
    entry = Entry{keySym, modifiers, keyCodesFor(keySym), std::move(onPress)};
    grab(entry);
    // A reply means the server has taken the grabs: once `add` returns the combination is ours or
    // another client's, whichever asked first, and not whichever socket the server happens to read
    // first.
    ReplyPtr<xcb_get_input_focus_reply_t> processed(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    return registration;
}

void X11GlobalShortcuts::remove(Registration registration) {
    const auto found = entries_.find(registration);
    if (found == entries_.end())
        return;
    ungrab(found->second);
    xcb_flush(connection_);
    if (pressed_ && pressed_->registration == registration)
        pressed_.reset();
    entries_.erase(found);
}

void X11GlobalShortcuts::readKeyboardMapping() {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    minKeyCode_ = setup->min_keycode;
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    ReplyPtr<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        connection_, xcb_get_keyboard_mapping(connection_, minKeyCode_, count), nullptr));
    keySyms_.clear();
    keySymsPerKeyCode_ = 0;
    if (mapping) {
        keySymsPerKeyCode_ = mapping->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
        keySyms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(mapping.get()));
    }

    // NumLock and ScrollLock sit on whichever modifier the keyboard map gives them.
    numLockMask_ = 0;
    scrollLockMask_ = 0;
    ReplyPtr<xcb_get_modifier_mapping_reply_t> modifiers(
        xcb_get_modifier_mapping_reply(connection_, xcb_get_modifier_mapping(connection_), nullptr));
    if (!modifiers)
        return;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(modifiers.get());
    const int perModifier = modifiers->keycodes_per_modifier;
    const std::vector<std::uint8_t> numLock = keyCodesFor(keySymNumLock);
    const std::vector<std::uint8_t> scrollLock = keyCodesFor(keySymScrollLock);
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t code = codes[modifier * perModifier + i];
            const auto mask = static_cast<std::uint16_t>(1U << modifier);
            if (code != 0 && std::find(numLock.begin(), numLock.end(), code) != numLock.end())
                numLockMask_ = mask;
            if (code != 0 && std::find(scrollLock.begin(), scrollLock.end(), code) != scrollLock.end())
                scrollLockMask_ = mask;
        }
    }
}

std::vector<std::uint8_t> X11GlobalShortcuts::keyCodesFor(std::uint32_t keySym) const {
    std::vector<std::uint8_t> codes;
    if (keySymsPerKeyCode_ == 0)
        return codes;
    for (std::size_t index = 0; index < keySyms_.size(); ++index) {
        if (keySyms_[index] != keySym)
            continue;
        const auto code = static_cast<std::uint8_t>(minKeyCode_ + index / keySymsPerKeyCode_);
        if (std::find(codes.begin(), codes.end(), code) == codes.end())
            codes.push_back(code);
    }
    return codes;
}

// Every combination of the lock modifiers, so that the shortcut works whichever of them is on.
std::vector<std::uint16_t> X11GlobalShortcuts::lockVariants() const {
    std::vector<std::uint16_t> variants{0};
    for (const std::uint16_t lock : {std::uint16_t{XCB_MOD_MASK_LOCK}, numLockMask_, scrollLockMask_}) {
        if (lock == 0)
            continue;
        const std::size_t count = variants.size();
        for (std::size_t i = 0; i < count; ++i)
            variants.push_back(static_cast<std::uint16_t>(variants[i] | lock));
    }
    return variants;
}

// Unchecked requests: when another client holds the combination the server answers BadAccess as an
// error event, which dispatchEvents drops. The shortcut then simply never fires.
void X11GlobalShortcuts::grab(const Entry& entry) {
    for (const std::uint8_t code : entry.keyCodes)
        for (const std::uint16_t locks : lockVariants())
            xcb_grab_key(connection_, 1, root_, static_cast<std::uint16_t>(entry.modifiers | locks), code,
                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
}

void X11GlobalShortcuts::ungrab(const Entry& entry) {
    for (const std::uint8_t code : entry.keyCodes)
        for (const std::uint16_t locks : lockVariants())
            xcb_ungrab_key(connection_, code, root_, static_cast<std::uint16_t>(entry.modifiers | locks));
}

void X11GlobalShortcuts::dispatchEvents() {
    while (Event event = Event(xcb_poll_for_event(connection_)))
        handle(std::move(event));
}

void X11GlobalShortcuts::handle(Event event) {
    switch (eventType(event.get())) {
    case XCB_KEY_PRESS: {
        const auto* press = static_cast<const xcb_key_press_event_t*>(event.get());
        handlePress(press->detail, press->state);
        break;
    }
    case XCB_KEY_RELEASE: {
        const auto* release = static_cast<const xcb_key_release_event_t*>(event.get());
        handleRelease(release->detail);
        break;
    }
    case XCB_MAPPING_NOTIFY: {
        // The keyboard map changed: the same keysyms may now sit on other keys.
        for (const auto& [registration, entry] : entries_)
            ungrab(entry);
        readKeyboardMapping();
        for (auto& [registration, entry] : entries_) {
            entry.keyCodes = keyCodesFor(entry.keySym);
            grab(entry);
        }
        xcb_flush(connection_);
        break;
    }
    default: // errors (BadAccess from a taken combination) and events we did not ask for
        break;
    }
}

void X11GlobalShortcuts::handlePress(std::uint8_t keyCode, std::uint16_t state) {
    if (pressed_)
        return; // held down: the keyboard's own repeat, or another key while the grab lasts
    const auto locks = static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | numLockMask_ | scrollLockMask_);
    const auto modifiers = static_cast<std::uint32_t>(state & ~locks);
    for (const auto& [registration, entry] : entries_) {
        const bool key =
            std::find(entry.keyCodes.begin(), entry.keyCodes.end(), keyCode) != entry.keyCodes.end();
        if (key && entry.modifiers == modifiers) {
            pressed_ = Pressed{keyCode, registration};
            return;
        }
    }
}

// The press counts when its key comes up, which also ends the grab and gives the focused application
// its keyboard back. While the key stays down the keyboard's repeat sends a release and a press
// together, which are no presses of their own: the server still holds the key down after such a
// release. (Looking for the paired press among the queued events missed it whenever it had not
// reached this client yet.)
void X11GlobalShortcuts::handleRelease(std::uint8_t keyCode) {
    if (!pressed_ || pressed_->keyCode != keyCode || isDown(keyCode))
        return;
    const Registration registration = pressed_->registration;
    pressed_.reset();
    const auto found = entries_.find(registration);
    if (found != entries_.end() && found->second.onPress)
        found->second.onPress();
}

bool X11GlobalShortcuts::isDown(std::uint8_t keyCode) {
    constexpr unsigned keysPerByte = 8;
    ReplyPtr<xcb_query_keymap_reply_t> keymap(
        xcb_query_keymap_reply(connection_, xcb_query_keymap(connection_), nullptr));
    return keymap && (keymap->keys[keyCode / keysPerByte] & (1u << (keyCode % keysPerByte))) != 0;
}

} // namespace clarivo
