// Animates one numeric layer property between two values; the toolkit uses
// it for opacity fades.
#pragma once

#include "Platform/Toolkit/Animation.h"

#include <string>

namespace toolkit {

class BasicAnimation : public Animation {
public:
    explicit BasicAnimation(std::string keyPath) : m_keyPath(std::move(keyPath)) {}

    const char* kindName() const override { return "BasicAnimation"; }
    const std::string& keyPath() const { return m_keyPath; }
    float fromValue() const { return m_from; }
    float toValue() const { return m_to; }
    void setFromValue(float value) { m_from = value; }
    void setToValue(float value) { m_to = value; }

    Ref<Animation> clone() const override;
    AnimationInfo describe() const override;

private:
    std::string m_keyPath;
    float m_from = 0;
    float m_to = 0;
};

} // namespace toolkit
