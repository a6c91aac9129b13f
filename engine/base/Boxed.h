#pragma once
// Small reference-counted boxes for values passed as notification payloads or user objects.
#include <string>

#include "engine/base/Ref.h"

namespace eng {

template <class T>
class Boxed : public Ref {
public:
    static Boxed* create(T v) { return makeAutoreleased<Boxed>(std::move(v)); }
    explicit Boxed(T v) : value(std::move(v)) {}
    T value;
};
using BoxedFloat = Boxed<float>;
using BoxedInt = Boxed<int>;
using BoxedString = Boxed<std::string>;

}  // namespace eng
