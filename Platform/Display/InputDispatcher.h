#pragma once
// Hands the browsers' input to the toolkit's input path (UserInput), the
// one way in for a user's actions. Each event names an object by id; input
// for an object that does not exist or is of another kind is dropped here,
// and input the toolkit refuses (not on the screen, covered, disabled,
// behind a dialog) changes nothing: a browser's message is never trusted.

#include "Platform/Server/InputEvent.h"
#include "Platform/Server/PageAddresses.h"

namespace server {
class ResourceResolver;
}

namespace display {

class InputDispatcher {
public:
    explicit InputDispatcher(const server::ResourceResolver& resources) : m_addresses(resources) {}

    // Returns whether the toolkit took the input.
    bool dispatch(const server::InputEvent& event);

private:
    bool dispatchToView(const server::InputEvent& event);

    server::PageAddresses m_addresses;
};

}  // namespace display
