// A fresh toolkit context and a main run loop on a test clock for each test,
// and the change batches the end-of-turn flushes deliver.
#pragma once

#include "Platform/Toolkit/ChangeTracker.h"
#include "Platform/Toolkit/Context.h"
#include "Platform/Toolkit/RunLoop.h"
#include "Platform/Toolkit/Testing/TestClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class ToolkitFixture : public ::testing::Test {
    // First, so that it outlives the run loop and all the test makes.
    toolkit::Context m_context;

protected:
    ToolkitFixture()
    {
        auto clock = std::make_unique<toolkit::TestClock>();
        m_clock = clock.get();
        m_loop = std::make_unique<toolkit::RunLoop>(std::move(clock));
        m_loop->makeMain();
        m_context.changeTracker().setListener(
            [this](const toolkit::ChangeBatch& batch) { m_batches.push_back(batch); });
    }

    toolkit::RunLoop& loop() { return *m_loop; }
    toolkit::TestClock& clock() { return *m_clock; }
    // Runs the turn: posted work, then the flush that collects the changes.
    void turn() { m_loop->runUntilIdle(); }

    std::vector<toolkit::ChangeBatch> m_batches;

private:
    toolkit::TestClock* m_clock = nullptr;
    std::unique_ptr<toolkit::RunLoop> m_loop;
};
