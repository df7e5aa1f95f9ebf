/*
 * Encodes the tree of whichever window is key when called.
 */
#include "Platform/Display/ToolkitScreen.h"

#include "Platform/Toolkit/Window.h"

namespace display {

std::string ToolkitScreen::encodeTree() { return m_encoder.treeMessage(toolkit::Window::keyWindow()); }

}  // namespace display
