/*
 * Copies a transition and describes it in text. describe() starts from the base animation's
 * description and then sets the kind, type and subtype, so the base call must come first.
 */
#include "Platform/Toolkit/Transition.h"

namespace toolkit {

namespace {
const char* typeName(TransitionType type)
{
    switch (type) {
    case TransitionType::Fade: return "fade";
    case TransitionType::Push: return "push";
    case TransitionType::MoveIn: return "moveIn";
    case TransitionType::Reveal: return "reveal";
    case TransitionType::FlipFromLeft: return "flipFromLeft";
    case TransitionType::FlipFromRight: return "flipFromRight";
    case TransitionType::CurlUp: return "curlUp";
    case TransitionType::CurlDown: return "curlDown";
    }
    // Reached only by a value outside the enum, which then counts as a fade.
    return "fade";
}

const char* subtypeName(TransitionSubtype subtype)
{
    switch (subtype) {
    case TransitionSubtype::None: return "";
    case TransitionSubtype::FromRight: return "fromRight";
    case TransitionSubtype::FromLeft: return "fromLeft";
    case TransitionSubtype::FromTop: return "fromTop";
    case TransitionSubtype::FromBottom: return "fromBottom";
    }
    return "";
}
} // namespace

Ref<Animation> Transition::clone() const
{
    auto copy = makeRef<Transition>(m_type, m_subtype);
    // The constructor takes just the type and subtype; the timing has to be copied separately or
    // the clone would not keep it.
    copy->copyTimingFrom(*this);
    return copy;
}

AnimationInfo Transition::describe() const
{
    AnimationInfo info = Animation::describe();
    info.kind = "transition";
    info.type = typeName(m_type);
    info.subtype = subtypeName(m_subtype);
    return info;
}

} // namespace toolkit
