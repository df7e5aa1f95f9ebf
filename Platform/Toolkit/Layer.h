// The layer behind each view: its position (the centre of the view's frame),
// its affine transform, and the animations running on it under string keys.
// Adding an animation changes no model value; the caller sets the final
// state itself, as the animation only shows the way there.
#pragma once

#include "Platform/Toolkit/AnimationInfo.h"
#include "Platform/Toolkit/Geometry.h"
#include "Platform/Toolkit/Ref.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

class Animation;
class Timer;
class View;

class Layer {
public:
    explicit Layer(View& view);
    ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    View& view() const { return m_view; }

    Point position() const;
    void setPosition(Point position);
    AffineTransform transform() const { return m_extras ? m_extras->transform : AffineTransform{}; }
    void setTransform(AffineTransform transform);

    // Runs a copy of `animation` under `key`, replacing (and stopping) one
    // already running under it. Needs the main run loop for its callbacks.
    void addAnimation(const Animation& animation, std::string key);
    // Stops the animation early; its delegate hears it stop unfinished.
    void removeAnimation(std::string_view key);
    void removeAllAnimations();
    // The running copy under `key`, or nullptr.
    Animation* animation(std::string_view key) const;
    std::vector<std::string> animationKeys() const;
    std::vector<AnimationInfo> animationInfos() const;

private:
    struct Running {
        std::string key;
        Ref<Animation> animation;
        Ref<Timer> stopTimer;
    };
    // Made by the first transform or animation: most layers never have
    // either, and a long list has thousands of layers.
    struct Extras {
        AffineTransform transform;
        std::vector<Running> running;
        // Copies whose stop callback has not been delivered yet, running or not.
        std::vector<Ref<Animation>> awaitingStop;
    };
    // The layer's running animations; empty when it has never had one.
    std::span<const Running> running() const;
    void stopRunning(std::size_t index, bool finished);
    void deliverStop(const Ref<Animation>& animation, bool finished);

    Extras& extras();

    View& m_view;
    std::unique_ptr<Extras> m_extras;
};

} // namespace toolkit
