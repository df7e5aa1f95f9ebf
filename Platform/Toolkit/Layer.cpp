/*
 * Keeps a view's transform and running animations, and tells animation delegates about starts and
 * stops. Adding an animation clones it, posts the start callback and schedules a one-shot timer;
 * that timer or a removal leads to stopRunning, which takes the entry out and posts the stop
 * callback. Until that stop is delivered the copy stays in awaitingStop, through which the
 * destructor reaches tasks still in the queue. The position is not stored here but read from and
 * written to the view's centre.
 */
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
    if (!m_extras)
        return;
    // The timer callbacks capture this layer, so they must not fire once it is gone.
    for (Running& running : m_extras->running)
        running.stopTimer->invalidate();
    // Posted tasks hold their own reference to the copy and can outlive the layer; they check this
    // flag before using it. Copies already stopped are marked too, though they have left the
    // running list.
    for (Ref<Animation>& animation : m_extras->awaitingStop)
        animation->m_orphaned = true;
}

std::span<const Layer::Running> Layer::running() const
{
    if (!m_extras)
        return {};
    return m_extras->running;
}

Point Layer::position() const
{
    return m_view.center();
}

void Layer::setPosition(Point position)
{
    m_view.setCenter(position);
}

Layer::Extras& Layer::extras()
{
    if (!m_extras)
        m_extras = std::make_unique<Extras>();
    return *m_extras;
}

void Layer::setTransform(AffineTransform transform)
{
    // Setting the identity on a layer without extras ends here, so it allocates nothing.
    if (transform == this->transform())
        return;
    extras().transform = transform;
    m_view.propertyChanged("transform");
}

void Layer::addAnimation(const Animation& animation, std::string key)
{
    RunLoop* loop = RunLoop::current();
    if (!loop) {
        std::fprintf(stderr, "toolkit: animation \"%s\" dropped: no run loop\n", key.c_str());
        return;
    }
    // Keeps a key to one running animation at most, and posts the old one's stop ahead of the new
    // one's start.
    removeAnimation(key);
    Ref<Animation> copy = animation.clone();
    copy->m_startTime = toSeconds(loop->now());
    extras().awaitingStop.push_back(copy);
    loop->post([copy] {
        if (!copy->m_orphaned && copy->delegate())
            copy->delegate()->animationDidStart(*copy);
    });
    // Taken before the copy is moved into its entry below. The timer finds the entry by this
    // pointer, because an index would shift when earlier entries are erased.
    Animation* running = copy.get();
    Ref<Timer> stopTimer = Timer::schedule(*loop, seconds(copy->activeDuration()), Repeats::No, [this, running](Timer&) {
        const std::span<const Running> all = this->running();
        auto it = std::find_if(all.begin(), all.end(),
                               [running](const Running& entry) { return entry.animation.get() == running; });
        if (it != all.end())
            stopRunning(static_cast<std::size_t>(it - all.begin()), true);
    });
    m_extras->running.push_back({std::move(key), std::move(copy), std::move(stopTimer)});
    m_view.propertyChanged("animations");
}

void Layer::removeAnimation(std::string_view key)
{
    const std::span<const Running> all = running();
    auto it = std::find_if(all.begin(), all.end(), [key](const Running& entry) { return entry.key == key; });
    if (it != all.end())
        stopRunning(static_cast<std::size_t>(it - all.begin()), false);
}

void Layer::removeAllAnimations()
{
    // The list is read afresh on each pass, as stopRunning shrinks it; stops are posted newest
    // first.
    while (!running().empty())
        stopRunning(running().size() - 1, false);
}

Animation* Layer::animation(std::string_view key) const
{
    for (const Running& entry : running())
        if (entry.key == key)
            return entry.animation.get();
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const
{
    std::vector<std::string> keys;
    for (const Running& entry : running())
        keys.push_back(entry.key);
    return keys;
}

std::vector<AnimationInfo> Layer::animationInfos() const
{
    std::vector<AnimationInfo> infos;
    for (const Running& entry : running()) {
        AnimationInfo info = entry.animation->describe();
        // The key belongs to the entry, not to the animation, so it is filled in here.
        info.key = entry.key;
        infos.push_back(std::move(info));
    }
    return infos;
}

void Layer::stopRunning(std::size_t index, bool finished)
{
    // Only a running animation is stopped, so the extras exist.
    std::vector<Running>& all = m_extras->running;
    // Moved out first, so that the timer and the animation outlast the erased entry.
    Running running = std::move(all[index]);
    all.erase(all.begin() + static_cast<std::ptrdiff_t>(index));
    running.stopTimer->invalidate();
    m_view.propertyChanged("animations");
    // Posted even when the time is up, so the stop always follows the start,
    // which was posted when the animation was added.
    RunLoop* loop = RunLoop::current();
    if (!loop) {
        // Without a loop the stop cannot be posted: the copy is forgotten and its delegate hears
        // nothing.
        std::erase(m_extras->awaitingStop, running.animation);
        return;
    }
    loop->post([this, animation = std::move(running.animation), finished] {
        if (!animation->m_orphaned)
            deliverStop(animation, finished);
    });
}

void Layer::deliverStop(const Ref<Animation>& animation, bool finished)
{
    // Erased before the callback, since the delegate may destroy this layer; no member is touched
    // afterwards.
    std::erase(m_extras->awaitingStop, animation);
    if (AnimationDelegate* delegate = animation->delegate())
        delegate->animationDidStop(*animation, finished);
}

} // namespace toolkit
