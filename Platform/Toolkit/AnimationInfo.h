// What the display needs to play a running animation for the eye.
#pragma once

#include <string>

namespace toolkit {

struct AnimationInfo {
    std::string key;      // the key it was added under
    std::string kind;     // "basic" or "transition"
    std::string keyPath;  // basic: the animated property ("opacity")
    float fromValue = 0;  // basic
    float toValue = 0;    // basic
    std::string type;     // transition: "push", "fade", "flipFromLeft", "curlUp", ...
    std::string subtype;  // transition: "fromRight", ... or empty
    std::string timing;   // "linear" or "easeInEaseOut"
    double duration = 0;  // seconds, one repetition
    float repeatCount = 1;
    bool autoreverses = false;
    double startTime = 0; // seconds on the run loop's clock
    friend bool operator==(const AnimationInfo&, const AnimationInfo&) = default;
};

} // namespace toolkit
