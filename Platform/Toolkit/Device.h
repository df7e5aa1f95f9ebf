// The handheld itself: its orientation, with observers told of each change.
#pragma once

#include <vector>

namespace toolkit {

// Values as the handheld numbers them.
enum class DeviceOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3,
                               LandscapeRight = 4, FaceUp = 5, FaceDown = 6 };

class OrientationObserver {
public:
    virtual void orientationDidChange(DeviceOrientation orientation) = 0;

protected:
    ~OrientationObserver() = default;
};

class Device {
public:
    static Device& current();

    DeviceOrientation orientation() const { return m_orientation; }
    // Observers are not owned; remove one before it goes away.
    void addOrientationObserver(OrientationObserver* observer);
    void removeOrientationObserver(OrientationObserver* observer);

    // The device turned (the display or a test says so); observers hear of
    // it only when the orientation really changed.
    void changeOrientation(DeviceOrientation orientation);

private:
    DeviceOrientation m_orientation = DeviceOrientation::Portrait;
    std::vector<OrientationObserver*> m_observers;
};

} // namespace toolkit
