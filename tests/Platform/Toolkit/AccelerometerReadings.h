// An accelerometer delegate that keeps every reading it is handed.
#pragma once

#include "Platform/Toolkit/Accelerometer.h"

#include <vector>

struct AccelerometerReadings : toolkit::AccelerometerDelegate {
    void accelerometerDidAccelerate(const toolkit::Acceleration& a) override { received.push_back(a); }
    std::vector<toolkit::Acceleration> received;
};
