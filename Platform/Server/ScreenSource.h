#pragma once
// What the screen server needs from the screen it mirrors: the whole tree
// for a browser that connects, and a way in for the user's input.

#include "Platform/Server/InputEvent.h"

#include <string>

namespace server {

class ScreenSource {
public:
    virtual ~ScreenSource() = default;
    // The "tree" message: every object as it is now.
    virtual std::string encodeTree() = 0;
    // Acts on one well-formed input; input that names no object or that the
    // object cannot take is ignored.
    virtual void deliver(const InputEvent& event) = 0;
};

}  // namespace server
