#pragma once
// The toolkit's screen as the display server sees it: the key window's tree
// encoded for browsers, and their input handed to the toolkit.

#include "Platform/Display/InputDispatcher.h"
#include "Platform/Display/ScreenEncoder.h"
#include "Platform/Server/ScreenSource.h"

namespace display {

class ToolkitScreen final : public server::ScreenSource {
public:
    explicit ToolkitScreen(const server::ResourceResolver& resources) : m_encoder(resources), m_input(resources) {}

    std::string encodeTree() override;
    void deliver(const server::InputEvent& event) override { m_input.dispatch(event); }

    std::string encodeChanges(const toolkit::ChangeBatch& batch) { return m_encoder.changesMessage(batch); }

private:
    ScreenEncoder m_encoder;
    InputDispatcher m_input;
};

}  // namespace display
