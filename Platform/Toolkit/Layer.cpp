#include "Platform/Toolkit/Layer.h"

#include "Platform/Toolkit/Animation.h"
#include "Platform/Toolkit/AnimationDelegate.h"
#include "Platform/Toolkit/RunLoop.h"
#include "Platform/Toolkit/Timer.h"
#include "Platform/Toolkit/View.h"

#include <algorithm>
#include <cstdio>

namespace toolkit {

Layer::Layer(View& view) : m_view(view) {}

Layer::~Layer()
{
    for (Running& running : m_running)
        running.stopTimer->invalidate();
    for (Ref<Animation>& animation : m_awaitingStop)
        animation->m_orphaned = true;
}

Point Layer::position() const
{
    return m_view.center();
}

void Layer::setPosition(Point position)
{
    m_view.setCenter(position);
}

void Layer::setTransform(AffineTransform transform)
{
    if (transform == m_transform)
        return;
    m_transform = transform;
    m_view.propertyChanged("transform");
}

void Layer::addAnimation(const Animation& animation, std::string key)
{
    RunLoop* loop = RunLoop::current();
    if (!loop) {
        std::fprintf(stderr, "toolkit: animation \"%s\" dropped: no run loop\n", key.c_str());
        return;
    }
    removeAnimation(key);
    Ref<Animation> copy = animation.clone();
    copy->m_startTime = toSeconds(loop->now());
    m_awaitingStop.push_back(copy);
    loop->post([copy] {
        if (!copy->m_orphaned && copy->delegate())
            copy->delegate()->animationDidStart(*copy);
    });
    Animation* running = copy.get();
    Ref<Timer> stopTimer = Timer::schedule(*loop, seconds(copy->activeDuration()), Repeats::No, [this, running](Timer&) {
        auto it = std::find_if(m_running.begin(), m_running.end(),
                               [running](const Running& entry) { return entry.animation.get() == running; });
        if (it != m_running.end())
            stopRunning(static_cast<std::size_t>(it - m_running.begin()), true);
    });
    m_running.push_back({std::move(key), std::move(copy), std::move(stopTimer)});
    m_view.propertyChanged("animations");
}

void Layer::removeAnimation(std::string_view key)
{
    auto it = std::find_if(m_running.begin(), m_running.end(), [key](const Running& entry) { return entry.key == key; });
    if (it != m_running.end())
        stopRunning(static_cast<std::size_t>(it - m_running.begin()), false);
}

void Layer::removeAllAnimations()
{
    while (!m_running.empty())
        stopRunning(m_running.size() - 1, false);
}

Animation* Layer::animation(std::string_view key) const
{
    for (const Running& running : m_running)
        if (running.key == key)
            return running.animation.get();
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const
{
    std::vector<std::string> keys;
    for (const Running& running : m_running)
        keys.push_back(running.key);
    return keys;
}

std::vector<AnimationInfo> Layer::animationInfos() const
{
    std::vector<AnimationInfo> infos;
    for (const Running& running : m_running) {
        AnimationInfo info = running.animation->describe();
        info.key = running.key;
        infos.push_back(std::move(info));
    }
    return infos;
}

void Layer::stopRunning(std::size_t index, bool finished)
{
    Running running = std::move(m_running[index]);
    m_running.erase(m_running.begin() + static_cast<std::ptrdiff_t>(index));
    running.stopTimer->invalidate();
    m_view.propertyChanged("animations");
    // Posted even when the time is up, so the stop always follows the start,
    // which was posted when the animation was added.
    RunLoop* loop = RunLoop::current();
    if (!loop) {
        std::erase(m_awaitingStop, running.animation);
        return;
    }
    loop->post([this, animation = std::move(running.animation), finished] {
        if (!animation->m_orphaned)
            deliverStop(animation, finished);
    });
}

void Layer::deliverStop(const Ref<Animation>& animation, bool finished)
{
    std::erase(m_awaitingStop, animation);
    if (AnimationDelegate* delegate = animation->delegate())
        delegate->animationDidStop(*animation, finished);
}

} // namespace toolkit
