#pragma once
// Hands the browsers' input to the toolkit through its testing driver, the
// one way in for a user's actions. Each event names an object by id; input
// for an object that does not exist, is not on the screen, is of another
// kind, or cannot take the action (the driver says so) is dropped: a
// browser's message is never trusted.

#include "Platform/Display/InputEvent.h"
#include "Platform/Display/PageAddresses.h"

namespace display {

class ResourceResolver;

class InputDispatcher {
public:
    explicit InputDispatcher(const ResourceResolver& resources) : m_addresses(resources) {}

    // Returns whether the toolkit took the input.
    bool dispatch(const InputEvent& event);

private:
    bool dispatchToView(const InputEvent& event);

    PageAddresses m_addresses;
};

}  // namespace display
