/*
 * Wraps a native segmented control and reports a picked segment to the parent view. The peer is
 * its own value-changed target; on a change it reads its index, asks the wrapper for the title and
 * sends both as a command. The wrapper's calls that take a segment's index for a width or title go
 * through one shared range check.
 */
#include "iPhoneLib/OS2X/SegmentButton.h"

#include "SysLib/util/cpLog.h"

void PSegmentButton::setView(CView* view)
{
    pSegmentButton = dynamic_cast<CSegmentButton*>(view);
}

void PSegmentButton::controlEvent(toolkit::Control&, toolkit::ControlEvent event)
{
    if (event == toolkit::ControlEvent::ValueChanged)
        segmentSelected();
}

void PSegmentButton::segmentSelected()
{
    CView* parent = pSegmentButton ? pSegmentButton->getParent() : nullptr;
    if (!parent)
        return;
    // If nothing is selected, -1 gives an empty title and goes out as the unsigned word
    // 4294967295. Here the index is the first word and the id the second.
    const int index = selectedSegmentIndex();
    // The second word tells this control from others: the low 32 bits of its
    // process-unique toolkit id (an address would not fit a command word).
    parent->OnCommand("SegmentSelected", std::vector<StringData>{pSegmentButton->getTitleFromSegmentIndex(index)},
                      static_cast<unsigned>(index), static_cast<unsigned>(id()));
}

bool CSegmentButton::create(const TRECT& rect, std::vector<StringData> titles, CView* parent)
{
    m_rect = rect;
    std::vector<std::string> items;
    for (const StringData& title : titles)
        items.emplace_back(title.getData());
    auto peer = toolkit::makeRef<PSegmentButton>(std::move(items));
    peer->setSegmentButton(this);
    peer->addTarget(peer.get(), toolkit::ControlEvent::ValueChanged);
    peer->setBackgroundColor(toolkit::Color::clear());
    // Fitting comes before setFrame, since in the reverse order the fitted size would replace the
    // given one.
    peer->sizeToFit();
    // The given rectangle wins over the fitted size.
    peer->setFrame(frameFromRect(rect));
    m_nSelectedIndex = -1;
    peer->setSelectedSegmentIndex(-1);
    m_pSegmentView = peer.get();
    m_pNativeView = peer;
    if (parent)
        parent->addChildView(this);
    return true;
}

void CSegmentButton::setSegmentButtonStyle(toolkit::SegmentedControlStyle style)
{
    m_nSegmentStyle = style;
    if (m_pSegmentView)
        m_pSegmentView->setControlStyle(style);
}

void CSegmentButton::setSelectedSegmentIndex(int index)
{
    // Only create and this setter write the stored index; a pick by the user changes the peer's
    // selection alone.
    m_nSelectedIndex = index;
    if (m_pSegmentView)
        m_pSegmentView->setSelectedSegmentIndex(index);
}

void CSegmentButton::setTintColor(float r, float g, float b, float a)
{
    m_pSegmentTint = toolkit::Color::rgba(r, g, b, a);
    if (m_pSegmentView)
        m_pSegmentView->setTintColor(m_pSegmentTint);
}

bool CSegmentButton::hasSegment(int index) const
{
    if (!m_pSegmentView)
        return false;
    // Negative values are ruled out before the cast, which would turn them into huge numbers. With
    // three segments, 0 to 2 pass while -1 and 3 are logged; a missing control fails without a log
    // entry.
    if (index < 0 || static_cast<std::size_t>(index) >= m_pSegmentView->numberOfSegments()) {
        cpLog(7, "nIndex big than number of segments");
        return false;
    }
    return true;
}

void CSegmentButton::setWidthForSegmentIndex(int index, float width)
{
    if (hasSegment(index))
        m_pSegmentView->setWidthForSegment(index, width);
}

StringData CSegmentButton::getTitleFromSegmentIndex(int index)
{
    if (!hasSegment(index))
        return StringData();
    // A segment without a title yields an empty string. The temporary string lives until the end
    // of the statement, so c_str() stays valid while the result is built.
    return StringData(m_pSegmentView->titleForSegment(index).value_or("").c_str());
}
