// Ref<T>: the smart holder of a reference-counted toolkit object. Copying
// retains, destruction releases; makeRef creates an object it owns alone.
#pragma once

#include <cstddef>
#include <utility>

namespace toolkit {

template <class T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    // Retains the object: the caller keeps its own reference.
    explicit Ref(T* object) noexcept : m_object(object)
    {
        if (m_object)
            m_object->retain();
    }
    // Takes over a reference the caller already holds (a fresh `new`).
    static Ref adopt(T* object) noexcept
    {
        Ref ref;
        ref.m_object = object;
        return ref;
    }

    Ref(const Ref& other) noexcept : Ref(other.m_object) {}
    Ref(Ref&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <class U>
    Ref(const Ref<U>& other) noexcept : Ref(other.get()) {}
    template <class U>
    Ref(Ref<U>&& other) noexcept : m_object(other.leak()) {}

    Ref& operator=(Ref other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~Ref()
    {
        if (m_object)
            m_object->release();
    }

    T* get() const noexcept { return m_object; }
    T* operator->() const noexcept { return m_object; }
    T& operator*() const noexcept { return *m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }
    void reset() noexcept { Ref().swap(*this); }
    void swap(Ref& other) noexcept { std::swap(m_object, other.m_object); }
    // Gives up ownership without releasing; the caller now holds the reference.
    [[nodiscard]] T* leak() noexcept { return std::exchange(m_object, nullptr); }

    friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.m_object == b.m_object; }
    friend bool operator==(const Ref& a, const T* b) noexcept { return a.m_object == b; }

private:
    T* m_object = nullptr;
};

template <class T, class... Args>
Ref<T> makeRef(Args&&... args)
{
    return Ref<T>::adopt(new T(std::forward<Args>(args)...));
}

} // namespace toolkit
