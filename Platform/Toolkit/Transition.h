// Replaces a layer's content with an animated transition: the layer
// transitions (push, fade, ...) with a direction, and the view transitions
// (flip, curl) that ViewAnimation starts.
#pragma once

#include "Platform/Toolkit/Animation.h"

namespace toolkit {

enum class TransitionType { Fade, Push, MoveIn, Reveal, FlipFromLeft, FlipFromRight, CurlUp, CurlDown };
enum class TransitionSubtype { None, FromRight, FromLeft, FromTop, FromBottom };

class Transition : public Animation {
public:
    explicit Transition(TransitionType type = TransitionType::Fade,
                        TransitionSubtype subtype = TransitionSubtype::None)
        : m_type(type), m_subtype(subtype) {}

    const char* kindName() const override { return "Transition"; }
    TransitionType type() const { return m_type; }
    TransitionSubtype subtype() const { return m_subtype; }

    Ref<Animation> clone() const override;
    AnimationInfo describe() const override;

private:
    TransitionType m_type;
    TransitionSubtype m_subtype;
};

} // namespace toolkit
