#pragma once
// The toolkit's screen as the display server sees it: the key window's tree
// encoded for browsers, and their input handed to the toolkit.

#include "Platform/Display/InputDispatcher.h"
#include "Platform/Display/ScreenEncoder.h"
#include "Platform/Display/ScreenSource.h"

namespace display {

class ToolkitScreen final : public ScreenSource {
public:
    explicit ToolkitScreen(const ResourceResolver& resources) : m_encoder(resources), m_input(resources) {}

    std::string encodeTree() override;
    void deliver(const InputEvent& event) override { m_input.dispatch(event); }

    std::string encodeChanges(const toolkit::ChangeBatch& batch) { return m_encoder.changesMessage(batch); }

private:
    ScreenEncoder m_encoder;
    InputDispatcher m_input;
};

}  // namespace display
