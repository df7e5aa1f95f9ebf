/*
 * Holds the one shared device and passes its orientation changes on to the registered observers.
 */
#include "Platform/Toolkit/Device.h"

#include <algorithm>

namespace toolkit {

Device& Device::current()
{
    static Device device;
    return device;
}

void Device::addOrientationObserver(OrientationObserver* observer)
{
    // Null and repeated observers are ignored, so each hears of a change once.
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void Device::removeOrientationObserver(OrientationObserver* observer)
{
    std::erase(m_observers, observer);
}

void Device::changeOrientation(DeviceOrientation orientation)
{
    if (orientation == m_orientation)
        return;
    // Stored before the observers are told, so orientation() already gives them the new value.
    m_orientation = orientation;
    // An observer may remove itself or others while told.
    const auto observers = m_observers;
    for (OrientationObserver* observer : observers)
        if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
            observer->orientationDidChange(orientation);
}

} // namespace toolkit
